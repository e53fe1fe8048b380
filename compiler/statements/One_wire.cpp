// OREAD (OWIN) and OWRITE (OWOUT): bytes or bits to and from a one-wire bus on a pin. The pin goes
// into GEN/GENH and the mode's low byte into GPR (bit 0 a reset before the transfer, bit 1 after
// it, bit 2 single bits). A presence label makes each reset jump to it when no device answers.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18_onewire.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

struct Transfer {
    uint32_t Mode = 0;
    std::string Presence;  // the presence label, "" when none
};

// Pin and mode; false after a reported error.
bool Head(const char* word, Transfer& t) {
    UseSystemVariables({"GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "GPR"});
    EmitSourceLineMarker();
    if (!CompilePinOperand(false) || !ExpectComma()) return false;
    const int32_t operands = CountOperands();
    if (operands > 1) {
        ReportErrorCode(12);
        return false;
    }
    std::string mode;
    if (!ReadClassifiedOperand(mode)) return false;
    if (DiagnosticState.LineHasError) return false;
    if (CurrentSymbol.Type != TypeCode::IntConstant) {
        ReportError(1, std::string("Must be a constant declaration for ") + word + " mode");
        return false;
    }
    WarnConstantOverflow(TypeCode::Byte, ParseNumber(CurrentSymbol.Value));
    t.Mode = ParseNumber(CurrentSymbol.Value) & 255;
    StoreConstantToByte(Dec(t.Mode), "GPR");
    return true;
}

// The reset before the transfer: with a presence label always, with a jump to it when no device
// answered; otherwise when the mode asks for it.
void ResetBefore(const Transfer& t, const char* routine) {
    if (t.Presence.empty() && (t.Mode & 1) == 0) return;
    if (!t.Presence.empty()) Require(onewire::Presence);
    Require(onewire::ResetBefore);
    StoreConstantToWreg(Dec(t.Mode));  // the routine takes the mode in W
    EmitLibraryCall(routine);
    if (!t.Presence.empty()) EmitJumpOnBit(0, "STATUS", 0, t.Presence);
}

void ResetAfter(const Transfer& t, const char* routine) {
    if (t.Presence.empty() && (t.Mode & 2) == 0) return;
    if (!t.Presence.empty()) Require(onewire::Presence);
    Require(onewire::ResetAfter);
    EmitLibraryCall(routine);
    if (!t.Presence.empty()) EmitJumpOnBit(0, "STATUS", 0, t.Presence);
}

// After the mode's comma: a name that is not "[" is the presence label, followed by a comma in
// the statements.
bool ReadPresenceLabel(Transfer& t, const char* notFound, bool commaAfter) {
    if (SkipBlanks() == '[') return true;
    ReadWord();
    const std::string name = S().WordBuffer;
    if (name.empty()) return true;
    if (!FindLabel(0, name)) {
        ReportError(1, notFound);
        return false;
    }
    t.Presence = name;
    return !commaAfter || ExpectComma();
}

// A STRING filled from the bus up to a carriage return or a zero, never beyond its declared size;
// the string always ends in a zero.
void ReadStringVariable(const std::string& name, int size) {
    const std::string counter = PushTempVariable(TypeCode::Byte);
    EmitLfsr("1", name);
    StoreConstantToByte(Dec(size > 1 && size <= 256 ? size - 1 : 1), counter);
    MakeUniqueLabel();  // the loop's label, here
    const std::string loop = TempLabelBuffer;
    ++LabelCounter;
    const std::string end = "Kv@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    EmitLibraryCall("Ow@in");
    EmitSublw("13");
    EmitBz(end);
    EmitMovf("PP1", false);
    EmitMovwf("POSTINC1");
    EmitBz(done);
    EmitDecfsz(counter, true);
    EmitBra(loop);
    EmitLabel(end);
    EmitClrf("INDF1");
    EmitLabel(done);
    PopTempVariable();
}

bool OreadItem() {
    PeekWord();
    const std::string keyword = S().WordBuffer;
    if (keyword == "STR") {
        std::string array;
        int count = 0;
        return ReadStrArray(array, count) && EmitByteArrayInput(array, count, "Ow@in", "Ow@in", "PP1");
    }
    if (keyword == "SKIP") {
        ReadWord();
        UseSystemVariables({"GEN4H"});
        if (!LoadCommandArgument(TypeCode::Byte, "GEN4H", 0)) return false;
        // A count of 0 skips nothing (the loop would otherwise run 256 times).
        ++LabelCounter;
        const std::string done = "Kv@lb" + Dec(LabelCounter);
        EmitMovf("GEN4H", true);
        EmitBz(done);
        MakeUniqueLabel();
        const std::string loop = TempLabelBuffer;
        EmitLibraryCall("Ow@in");
        EmitDecfsz("GEN4H", true);
        EmitBra(loop);
        EmitLabel(done);
        return true;
    }
    if (CountOperands() > 1) {
        ReportError(1, "Expressions cannot be used in this position");
        return false;
    }
    std::string word;
    if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
    const SymbolRecord target = CurrentSymbol;
    switch (target.Type) {
        case TypeCode::String:
            if (SkipBlanks() != '[') {
                ReadStringVariable(target.Value, target.Size);
                return true;
            }
            [[fallthrough]];
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            if (SkipBlanks() != '[') break;
            EmitLibraryCall("Ow@in");
            CurrentSymbol = target;
            if (target.Type == TypeCode::WordArray)
                StoreWordArrayElement(TypeCode::Byte, "PP1", 0);
            else
                StoreByteArrayElement(TypeCode::Byte, "PP1", 0);
            return true;
        case TypeCode::IntConstant: return RefuseConstantTarget(word);
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
        case TypeCode::Bit:
            EmitLibraryCall("Ow@in");
            return MoveValue({TypeCode::Wreg, "", 0}, {target.Type, target.Value, static_cast<uint8_t>(target.Size)});
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: break;
    }
    ReportError(21, word);
    return false;
}

bool OwriteItem() {
    const char first = SkipBlanks();
    PeekWord();
    const std::string keyword = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;
    if (keyword == "STR") {
        std::string array;
        int count = 0;
        return ReadStrArray(array, count) &&
               EmitByteArrayOutput(false, array, "ow@out", "WREG", TypeCode::Wreg, count);
    }
    for (const char* m : {"SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC", "HEX", "BIN",
                          "DEC", "REP", "LEFT$", "RIGHT$", "MID$"}) {
        if (letters == m || keyword == m) {
            ReportError(62, m);
            return false;
        }
    }
    if (first == '#' || first == '@') {
        ReportError(62, "ASCII");
        return false;
    }
    const int32_t operands = CountOperands();
    if (operands == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (operands == 1) {
        const int32_t start = S().Pos;
        ReadDottedWord();
        const std::string word = S().WordBuffer;
        ClassifyOperand(1, word);
        if (DiagnosticState.LineHasError) return false;
        if (CurrentSymbol.Type == TypeCode::String && SkipBlanks() != '[') {
            EmitStringVariableOutput(CurrentSymbol.Value, CurrentSymbol.Size, "ow@out");
            return true;
        }
        // A quoted string or a label has no byte the bus could take.
        if (CurrentSymbol.Type == TypeCode::QuotedString) {
            ReportErrorCode(47);
            return false;
        }
        if (CurrentSymbol.Type == TypeCode::Label) {
            ReportError(21, word);
            return false;
        }
        S().Pos = start;
    }
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
    EmitLibraryCall("ow@out");
    return true;
}

bool ItemList(bool (*item)()) {
    if (!ExpectOpenSquare()) return false;
    return CompileBracketItems(item);
}

}  // namespace

void CompileOread() {
    Transfer t;
    if (!Head("OREAD", t) || !ExpectComma() || !ReadPresenceLabel(t, "Invalid LABEL name", true)) return;
    ResetBefore(t, "Ow@rst2");
    Require(onewire::In);
    if (!ItemList(OreadItem)) return;
    ResetAfter(t, "Ow@rst1");
    CheckStatementEnd();
}

void CompileOwrite() {
    Transfer t;
    if (!Head("OWRITE", t) || !ExpectComma() || !ReadPresenceLabel(t, "Presence LABEL not found", true)) return;
    ResetBefore(t, t.Presence.empty() ? "Ow@rst2" : "ow@rst2");
    Require(onewire::Out);
    if (!ItemList(OwriteItem)) return;
    ResetAfter(t, "ow@rst1");
    CheckStatementEnd();
}

// The value of OREAD pin, mode [, label] into the caller's target.
void CompileOreadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    Transfer t;
    bool ok = Head("OREAD", t);
    if (ok && SkipBlanks() == ',') {
        ++S().Pos;
        ok = ReadPresenceLabel(t, "Presence LABEL not found", false);
        // A comma with no label after it asks for no reset at all.
        if (t.Presence.empty()) t.Mode &= ~3u;
    }
    if (ok) {
        ResetBefore(t, "Ow@rst2");
        Require(onewire::In);
        EmitLibraryCall("Ow@in");
        const bool stores = typeCode == TypeCode::Byte || typeCode == TypeCode::Word || typeCode == TypeCode::Dword ||
                            typeCode == TypeCode::Float || typeCode == TypeCode::Bit;
        if (stores) {
            MoveValue({TypeCode::Wreg, "", 0}, {typeCode, targetName, bitNumber});
        } else {
            // W itself or an array element: the caller stores the byte, which survives the reset in PP1.
        }
        ResetAfter(t, "Ow@rst1");
        if (!stores) EmitMovf("PP1", false);
        SkipBlanks();
    }
    CurrentSymbol.Type = savedType;
}

}  // namespace compiler
