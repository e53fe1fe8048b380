// CF_INIT, CF_SECTOR, CF_WRITE and CF_READ: a compact-flash card on a data port, an address port
// and the WE, OE and RDY lines. A byte goes through the card include's "cf#wr" (W) or "CF#rd"
// (W), or with DECLARE CF_READ_WRITE_INLINE through an inline handshake on the pins.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// Indexes into RequiredRoutineFlags. kCfInit is raised by CF_INIT, CF_SECTOR, CF_WRITE and CF_READ
// alike, while kCfWrite and kCfRead are left unset by an inline CF_WRITE or CF_READ, which emits
// no call to those routines.
constexpr int kCfRead = 66, kCfSector = 67, kCfWrite = 68, kCfInit = 69;

LineScanStateRecord& S() { return LineScanState; }
const LibrarySettingsRecord& L() { return LibrarySettings; }
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }
bool Inline() { return L().CfReadWriteInline != 0; }
const std::string& DataPort() { return L().CfDtPort.Port; }

// Emits a two-instruction polling loop: BTFSS skips the branch once RDY reads 1, otherwise the
// branch goes back 2 bytes, which is one instruction word, to the test. The offset holds only
// while the branch directly follows the test.
void WaitReady() {
    EmitBtfss(L().CfRdy.Port, static_cast<uint8_t>(L().CfRdy.Pin));
    EmitBra("$ - 2");
}

// The byte already on the data port, strobed in by WE once the card is ready.
void InlineWriteStrobe() {
    WaitReady();
    EmitBcf(L().CfWe.Port, static_cast<uint8_t>(L().CfWe.Pin));
    // A branch to the next instruction changes nothing but takes two instruction cycles, which
    // stretches the low time of WE before it rises again.
    EmitBra("$ + 2");
    EmitBsf(L().CfWe.Port, static_cast<uint8_t>(L().CfWe.Pin));
}

// One byte to the card: from W, from a byte variable or as a constant.
void WriteW() {
    if (Inline()) {
        // The data port must hold the byte before the strobe starts, since InlineWriteStrobe only
        // drives WE and never touches the data.
        EmitMovwf(DataPort());
        InlineWriteStrobe();
    } else {
        EmitLibraryCall("cf#wr");
    }
}
void WriteByteOf(const std::string& name) {
    if (Inline()) {
        MoveByteToByte(name, DataPort());
        InlineWriteStrobe();
    } else {
        // The library route passes its byte in W, so the variable is loaded there rather than into
        // the data port.
        MoveByteToByte(name, "WREG");
        EmitLibraryCall("cf#wr");
    }
}
void WriteConstant(uint32_t value) {
    if (Inline()) {
        // The mask lets callers pass a value shifted but not trimmed: WriteItem hands over v >> 8
        // for the second byte, and only its low eight bits are used here.
        StoreConstantToByte(Dec(value & 255), DataPort());
        InlineWriteStrobe();
    } else {
        StoreConstantToWreg(Dec(value & 255));
        EmitLibraryCall("cf#wr");
    }
}

// The bytes of a multi-byte variable, lowest first.
void WriteBytes(const std::string& name, int count) {
    // Byte n of a variable is addressed by its name plus a suffix, so a DWORD X is sent as X, XH,
    // XHH, XHHH. The table has four entries, which makes 4 the largest valid count.
    const char* suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < count; ++i) WriteByteOf(name + suffix[i]);
}

}  // namespace

// The inline read of one byte into `destination`; `position` 0 for a lone byte, 1 for the first
// of several, 2 and 3 for the middle ones and 4 for the last: the data port turns to an input
// before the first and back to an output after the last.
void EmitCfReadByte(int position, const std::string& destination) {
    // On PIC18 the TRIS register lies 0x12 above its PORT, and setting all its bits makes the
    // whole port an input. Positions 2 to 4 skip this because position 1 has already done it, so a
    // sequence must begin with 1 and finish with 4 to leave the port an output again.
    if (position <= 1) EmitLine("\tSetf CF#DTPORT + 0x12");
    WaitReady();
    EmitBcf(L().CfOe.Port, static_cast<uint8_t>(L().CfOe.Pin));
    EmitBra("$ + 2");
    // The port is read while OE is still low, with a two-cycle branch on each side: the card gets
    // time to drive the data, and OE rises only after the copy.
    MoveByteToByte(DataPort(), destination);
    EmitBra("$ + 2");
    EmitBsf(L().CfOe.Port, static_cast<uint8_t>(L().CfOe.Pin));
    EmitBra("$ + 2");
    if (position == 0 || position == 4) EmitLine("\tClrf CF#DTPORT + 0x12");
}

void CompileCfInit() {
    EmitSourceLineMarker();
    Require(kCfInit);
    EmitLibraryCall("cf#init");
    CheckStatementEnd();
}

void CompileCfSector() {
    EmitSourceLineMarker();
    // These are reserved before any operand is compiled, because the arguments below are loaded
    // straight into them: the sector number in PP7 to PP7HHH, the command in PP0H and the optional
    // last argument in PP0.
    UseSystemVariables({"PP7", "PP7H", "PP7HH", "PP7HHH", "PP0", "PP0H", "PP1"});
    Require(kCfInit);
    Require(kCfSector);
    // Raised whatever Inline() says, unlike in CompileCfWrite, where the inline setting leaves
    // this flag alone.
    Require(kCfWrite);
    if (!LoadCommandArgument(TypeCode::Dword, "PP7", 0) || !ExpectComma()) return;
    SkipBlanks();
    // The word is only peeked at, so when it is no command keyword the scan position still stands
    // at the operand, and LoadCommandArgument can compile it as an ordinary byte expression.
    // ReadWord consumes it only on a match.
    PeekWord();
    const std::string word = S().WordBuffer;
    const int command = word == "READ" ? 32 : word == "WRITE" ? 48 : word == "IDENTIFY" ? 236 : -1;
    if (command >= 0) {
        ReadWord();
        StoreConstantToByte(Dec(command), "PP0H");
    } else if (!LoadCommandArgument(TypeCode::Byte, "PP0H", 0)) {
        return;
    }
    // The third argument selects the entry point: with it PP0 is loaded and "set#cf#sct" is
    // called, without it PP0 is not loaded and "set#cf#sct2" is called.
    if (SkipBlanks() == ',') {
        ++S().Pos;
        if (!LoadCommandArgument(TypeCode::Byte, "PP0", 0)) return;
        EmitLibraryCall("set#cf#sct");
    } else {
        EmitLibraryCall("set#cf#sct2");
    }
    CheckStatementEnd();
}

namespace {

// CF_WRITE's address: the register the following bytes go to.
bool WriteAddress() {
    if (!CheckOperandStart()) return false;
    if (SkipBlanks() == '"') {
        ReportErrorCode(47);
        return false;
    }
    const std::string port = L().CfAdPort.Port;
    const int32_t start = S().Pos;
    std::string word;
    // A lone operand is classified first so that strings and labels are refused with their own
    // error and constants can be folded. Expressions skip this and go to LoadCommandArgument
    // directly.
    bool single = CountOperands() == 1;
    uint8_t type = 0;
    if (single) {
        if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
        type = CurrentSymbol.Type;
        switch (type) {
            case TypeCode::String: ReportError(21, word); return false;
            case TypeCode::QuotedString: ReportErrorCode(47); return false;
            case TypeCode::Label: ReportErrorCode(87); return false;
            default: break;
        }
    }
    const bool constant = single && (type == TypeCode::IntConstant || type == TypeCode::FloatConstant);
    if (L().CfAdportMask == 0) {
        // With no mask the operand owns the whole port. The scan goes back to its start, because
        // classifying a lone operand has already read past it.
        S().Pos = start;
        return LoadCommandArgument(TypeCode::Byte, port, 0);
    }
    // Only the three address lines change.
    if (constant) {
        const uint32_t value = ConstantOperandValue();
        WarnConstantOverflow(TypeCode::Byte, value);
        // Small constants are written bit by bit, which leaves W and the other port bits alone: 5
        // sets bit 0, clears bit 1 and sets bit 2.
        if (value >= 1 && value <= 7) {
            for (uint8_t bit = 0; bit < 3; ++bit)
                StoreConstantToBit(((value >> bit) & 1) ? "1" : "0", port, bit);
            return true;
        }
        // 248 is binary 11111000, so the AND clears the three low bits and keeps the upper five.
        // For an address of 0 that is already the full result, hence the early return.
        EmitMovlw("248");
        EmitAndwf(port, true);
        if (value == 0) return true;
        EmitMovlw(Dec(value & 255));
        EmitIorwf(port, true);
        return true;
    }
    S().Pos = start;
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
    // The address arrives in W, but W is needed for the mask, so the value waits in a temporary.
    // It is pushed only after the load has succeeded, so the failure return above has nothing to
    // pop.
    const std::string held = PushTempVariable(TypeCode::Byte);
    EmitMovwf(held);
    EmitMovlw("248");
    EmitAndwf(port, true);
    EmitMovf(held, false);
    EmitIorwf(port, true);
    PopTempVariable();
    return true;
}

bool WriteQuoted() {
    const int32_t length = ReadQuotedString();
    const std::string text = S().WordBuffer;
    int previous = -1;
    // An empty string emits nothing and still succeeds. The loop is bounded by the reported length
    // and by the buffer size, whichever is smaller.
    for (int32_t i = 0; i < length && static_cast<size_t>(i) < text.size(); ++i) {
        // The unsigned cast keeps each character in 0 to 255, so none can equal the starting -1 of
        // previous and the first one gets its load. "AAB" becomes a load of 65, two calls, a load
        // of 66 and one call.
        const int c = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        if (Inline()) {
            WriteConstant(static_cast<uint32_t>(c));
            continue;
        }
        // W keeps its value through "cf#wr": a repeated character needs no new load.
        if (c != previous) EmitMovlw(Dec(c));
        EmitLibraryCall("cf#wr");
        previous = c;
    }
    return true;
}

// A whole STRING: its characters up to the terminating zero.
void WriteString(const std::string& name) {
    EmitLfsr("0", name);
    if (Inline()) {
        EmitMovf("POSTINC0", false);
        // Both offsets count bytes over nine one-word instructions: MOVF at 0, this branch at 2,
        // MOVWF at 4, the five of InlineWriteStrobe at 6 to 14 and the closing branch at 16. So 2
        // + 16 leaves the loop at 18, and 16 - 16 returns to 0. Any change to the length of
        // InlineWriteStrobe or WaitReady must be carried into both.
        EmitBz("$ + 16");
        EmitMovwf(DataPort());
        InlineWriteStrobe();
        EmitBra("$ - 16");
        return;
    }
    // The library route uses named labels instead of fixed offsets, so it does not depend on how
    // many words the call takes. LabelCounter advances once for each label to keep the names
    // unique.
    ++LabelCounter;
    const std::string loop = "Kv@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    EmitLabel(loop);
    EmitMovf("POSTINC0", false);
    EmitBz(done);
    EmitLibraryCall("cf#wr");
    EmitBra(loop);
    EmitLabel(done);
}

// Compiles one entry of the CF_WRITE list, as the callback of CompileBracketItems; false means the
// statement is abandoned. A lone operand is sent by type, and array elements and expressions are
// evaluated first, into W, a temporary or PP7.
bool WriteItem() {
    const char first = SkipBlanks();
    if (first == '"') return WriteQuoted();
    const int32_t start = S().Pos;
    if (CountOperands() == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (CountOperands() == 1) {
        std::string word;
        if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
        // A copy, because CurrentSymbol is shared and may be overwritten by the helpers called
        // below; name refers into this copy.
        const SymbolRecord item = CurrentSymbol;
        const std::string& name = item.Value;
        const bool element = SkipBlanks() == '[';
        switch (item.Type) {
            case TypeCode::QuotedString: return WriteQuoted();
            case TypeCode::String:
                if (element) break;
                WriteString(name);
                return true;
            case TypeCode::IntConstant: {
                const uint32_t v = ParseNumber(item.Value);
                // The constant's size decides how many bytes go out, 1, 2 or 4 but never 3: 200
                // sends one byte, while 70000 sends 112, 17, 1 and 0.
                const int count = v <= 255 ? 1 : v <= 65535 ? 2 : 4;
                for (int i = 0; i < count; ++i) WriteConstant(v >> (8 * i));
                return true;
            }
            case TypeCode::FloatConstant: {
                EncodeFloatConstant(item.Value);
                for (int i = 3; i >= 0; --i) WriteConstant(static_cast<uint32_t>(FloatConstantBytes[i]));
                return true;
            }
            case TypeCode::Byte: WriteByteOf(name); return true;
            case TypeCode::Word: WriteBytes(name, 2); return true;
            case TypeCode::Dword:
            case TypeCode::Float: WriteBytes(name, 4); return true;
            case TypeCode::Bit:
                if (Inline()) {
                    MoveBitToByte(name, static_cast<uint8_t>(item.Size), DataPort());
                    InlineWriteStrobe();
                } else {
                    MoveBitToByte(name, static_cast<uint8_t>(item.Size), "WREG");
                    EmitLibraryCall("cf#wr");
                }
                return true;
            case TypeCode::Label:
                // Its address: inline low byte first, through the routine high byte first.
                for (int i = 0; i < 2; ++i) {
                    // The comparison flips the order with the mode: inline gives low then high,
                    // the library route gives high then low.
                    const bool low = (i == 0) == Inline();
                    EmitMovlw(std::string(low ? "low (" : "high (") + name + ")");
                    WriteW();
                }
                return true;
            default: break;
        }
        if (item.Type == TypeCode::ByteArray || item.Type == TypeCode::String) {
            // An array element needs its index evaluated, so the scan returns to the name and the
            // whole operand is compiled again, ending in W.
            S().Pos = start;
            if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
            WriteW();
            return true;
        }
        if (item.Type == TypeCode::WordArray) {
            S().Pos = start;
            const std::string temp = PushTempVariable(TypeCode::Word);
            const bool ok = LoadCommandArgument(TypeCode::Word, temp, 0);
            if (ok) WriteBytes(temp, 2);
            // The temporary is released on failure too, so pushes and pops stay paired.
            PopTempVariable();
            return ok;
        }
        if (item.Type == TypeCode::Wreg) {
            WriteW();
            return true;
        }
        ReportError(21, word);
        return false;
    }
    // An expression: a WORD, or a DWORD when one of its operands is.
    S().Pos = start;
    // Counting again from the start refreshes ExpressionScanFlags, which the width decision on the
    // next line reads.
    CountOperands();
    const bool wide = NeedsDwordWidth(ExpressionScanFlags);
    UseSystemVariables({"PP7", "PP7H", "PP7HH", "PP7HHH"});
    if (!LoadCommandArgument(wide ? TypeCode::Dword : TypeCode::Word, "PP7", 0)) return false;
    WriteBytes("PP7", wide ? 4 : 2);
    return true;
}

}  // namespace

// The address is optional: a statement that opens with '[' goes straight to its data and leaves
// the address port as it was. An empty list "[]" is accepted and writes nothing.
void CompileCfWrite() {
    EmitSourceLineMarker();
    Require(kCfInit);
    if (!Inline()) Require(kCfWrite);
    if (SkipBlanks() != '[') {
        if (!WriteAddress() || !ExpectComma()) return;
    }
    if (!ExpectOpenSquare()) return;
    if (SkipBlanks() == ']') {
        ++S().Pos;
    } else if (!CompileBracketItems(WriteItem)) {
        return;
    }
    CheckStatementEnd();
}

void CompileCfReadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    // The helpers below may reclassify CurrentSymbol, so the type the caller had there is kept and
    // put back at the end.
    const uint8_t savedType = CurrentSymbol.Type;
    EmitSourceLineMarker();
    Require(kCfInit);
    if (!Inline()) Require(kCfRead);
    const bool inlined = Inline();
    // The bytes of the target, lowest first.
    auto readInto = [&](int count) {
        const char* suffix[] = {"", "H", "HH", "HHH"};
        for (int i = 0; i < count; ++i) {
            const std::string byte = targetName + suffix[i];
            if (inlined) {
                // Maps the loop index to the positions of EmitCfReadByte: one byte gives 0, two
                // give 1 and 4, four give 1, 2, 2 and 4. The port direction therefore changes only
                // once each way per target.
                EmitCfReadByte(count == 1 ? 0 : i == 0 ? 1 : i == count - 1 ? 4 : 2, byte);
            } else {
                EmitLibraryCall("CF#rd");
                StoreWToByte(byte);
            }
        }
    };
    auto readW = [&] {
        if (inlined)
            EmitCfReadByte(0, "WREG");
        else
            EmitLibraryCall("CF#rd");
    };
    switch (typeCode) {
        case TypeCode::Byte: readInto(1); break;
        case TypeCode::Word:
        case TypeCode::WordArray: readInto(2); break;
        case TypeCode::Dword:
        case TypeCode::Float: readInto(4); break;
        case TypeCode::Bit:
            readW();
            StoreWToBit(targetName, bitNumber);
            break;
        case TypeCode::Wreg:
        case TypeCode::ByteArray: readW(); break;
        case TypeCode::String: {
            // Characters until a zero has been stored, never beyond the declared length: the
            // string always ends in a zero.
            std::string name = targetName;
            int size = 0;
            const SymbolRecord kept = CurrentSymbol;
            if (FindVariable(0, name)) size = CurrentSymbol.Size;
            // The lookup of the declared size goes through CurrentSymbol, so the earlier contents
            // are restored at once.
            CurrentSymbol = kept;
            const std::string counter = PushTempVariable(TypeCode::Byte);
            EmitLfsr("0", targetName);
            // One place is kept back for the terminating zero: a size of 10 gives a count of 9,
            // and the upper limit of 256 gives 255, the most a BYTE counter holds.
            StoreConstantToByte(Dec(size > 1 && size <= 256 ? size - 1 : 1), counter);
            if (inlined) EmitLine("\tSetf CF#DTPORT + 0x12");
            // The pointer, the counter and the port direction are set up ahead of this label,
            // because the loop must not repeat them.
            MakeUniqueLabel();
            const std::string loop = TempLabelBuffer;
            ++LabelCounter;
            const std::string full = "Kv@lb" + Dec(LabelCounter);
            ++LabelCounter;
            const std::string done = "Kv@lb" + Dec(LabelCounter);
            if (inlined) {
                WaitReady();
                EmitBcf(L().CfOe.Port, static_cast<uint8_t>(L().CfOe.Pin));
                EmitBra("$ + 2");
                EmitMovf(DataPort(), false);
                EmitBsf(L().CfOe.Port, static_cast<uint8_t>(L().CfOe.Pin));
            } else {
                EmitLibraryCall("CF#rd");
            }
            // The store comes before the test, so a zero from the card is itself written as the
            // terminator. MOVWF and BSF leave the Z flag alone, so the branch sees the result of
            // the MOVF inline, or the Z flag as "CF#rd" returns it.
            EmitMovwf("POSTINC0");
            EmitBz(done);
            // DECFSZ skips the branch back when the counter reaches zero. Control then falls
            // through to the CLRF, which puts a zero just after the last stored character.
            EmitDecfsz(counter, true);
            EmitBra(loop);
            EmitLabel(full);
            EmitClrf("INDF0");
            EmitLabel(done);
            if (inlined) EmitLine("\tClrf CF#DTPORT + 0x12");
            PopTempVariable();
            break;
        }
        default: break;
    }
    SkipBlanks();
    CurrentSymbol.Type = savedType;
}

}  // namespace compiler
