// SHIN (SHIFTIN) and SHOUT (SHIFTOUT): bits clocked in from or out to a data pin with a clock pin
// the program drives. The pins go into GEN/GENH and GEN2/GEN2H, the mode into GPR, each value
// through PP0 (PP0:PP0H for more than 8 bits); "\" and a constant after a value give its number
// of bits, 8 when absent, at most the 16 that PP0:PP0H hold.
#include <string>
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18_shift.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

constexpr int kMostBits = 16;

// The pins and the mode; false after a reported error.
bool ShiftHead(bool input) {
    EmitSourceLineMarker();
    UseSystemVariables({"GEN2", "GEN2H", "GPR", "GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP3"});
    if (input) UseSystemVariables({"PP3H"});
    RequiredRoutineFlags[input ? shift::Shin : shift::Shout] = 1;
    if (!CompilePinOperand(false) || !ExpectComma() || !CompilePinOperand(true) || !ExpectComma()) return false;
    static const std::unordered_map<std::string, int> kInModes = {
        {"MSBPRE", 0}, {"MSBPRE_L", 0}, {"LSBPRE", 1}, {"LSBPRE_L", 1}, {"MSBPOST", 2}, {"MSBPOST_L", 2},
        {"LSBPOST", 3}, {"LSBPOST_L", 3}, {"MSBPRE_H", 4}, {"LSBPRE_H", 5}, {"MSBPOST_H", 6}, {"LSBPOST_H", 7}};
    static const std::unordered_map<std::string, int> kOutModes = {
        {"LSBFIRST", 0}, {"LSBFIRST_L", 0}, {"MSBFIRST", 1}, {"MSBFIRST_L", 1}, {"LSBFIRST_H", 4}, {"MSBFIRST_H", 5}};
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return false;
    }
    const auto& modes = input ? kInModes : kOutModes;
    uint32_t mode = 0;
    if (const auto it = modes.find(word); it != modes.end()) {
        mode = static_cast<uint32_t>(it->second);
    } else {
        ClassifyOperand(1, word);
        if (DiagnosticState.LineHasError) return false;
        if (CurrentSymbol.Type != TypeCode::IntConstant) {
            ReportError(1, "Must be a CONSTANT declaration for the MODE");
            return false;
        }
        mode = ParseNumber(CurrentSymbol.Value);
        // The mode is one byte, as the other buses' modes are: 300 was taken as 44 in silence.
        WarnConstantOverflow(TypeCode::Byte, mode);
    }
    StoreConstantToByte(Dec(mode & 255), "GPR");
    return true;
}

// The optional "\" count at the scan position: 8 when absent, -1 after a reported error.
int ReadBitCount() {
    if (SkipBlanks() != '\\') return 8;
    ++S().Pos;
    std::string word;
    if (!ReadClassifiedOperand(word)) return -1;
    if (DiagnosticState.LineHasError) return -1;
    if (CurrentSymbol.Type != TypeCode::IntConstant) {
        ReportError(84, "");
        return -1;
    }
    const uint32_t count = ParseNumber(CurrentSymbol.Value);
    // The routines shift through PP0:PP0H: more bits would be lost, not sent or stored.
    if (count > kMostBits) {
        ReportError(1, "Maximum amount of shift bits is 16, you may need to split the variable");
        return -1;
    }
    return static_cast<int>(count);
}

// The end of the item that starts at the scan position: the first "\", "," or "]" outside
// brackets and parentheses, or the end of the statement.
int32_t ItemEnd() {
    int depth = 0;
    for (int32_t p = S().Pos; p < S().Length; ++p) {
        const char c = S().UpperLine[static_cast<size_t>(p)];
        if (c == '"') {
            while (++p < S().Length && S().UpperLine[static_cast<size_t>(p)] != '"') {
            }
            continue;
        }
        if (c == '[' || c == '(') ++depth;
        if ((c == ']' || c == ')') && depth > 0) {
            --depth;
            continue;
        }
        if (depth == 0 && (c == '\\' || c == ',' || c == ']' || IsStatementEnd(c))) return p;
    }
    return S().Length;
}

// Runs `body` with the line cut at `end`, so that an operand reader stops before a bit count.
template <typename Body>
bool WithLineEndingAt(int32_t end, Body body) {
    const int32_t length = S().Length;
    S().Length = end;
    const bool ok = body();
    S().Length = length;
    return ok;
}

void CallShift(bool input, int count) {
    if (count == 8) {
        EmitLibraryCall(input ? "Sh@in8" : "Sh@ot8");
        return;
    }
    StoreConstantToWreg(Dec(count));
    EmitLibraryCall(input ? "Sh@in" : "Sh@ot");
}

// The bit count after the item that starts at the scan position, the position kept.
int PeekBitCount(int32_t& after) {
    const int32_t start = S().Pos;
    S().Pos = ItemEnd();
    const int count = ReadBitCount();
    after = S().Pos;
    S().Pos = start;
    return count;
}

// A STRING target takes 8-bit characters until a carriage return or a zero arrives and is ended
// with its zero; a longer line stops at the string's last character (the rest is not clocked in),
// so nothing past the string is written. The shift routine moves both FSRs: the place is kept as
// an index instead.
void ShinString(const std::string& name, int size) {
    const int room = size > 1 && size <= 256 ? size - 1 : 0;
    UseSystemVariables({"PP0"});
    const std::string index = PushTempVariable(TypeCode::Byte);
    EmitClrf(index);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    if (room > 0) {
        MakeUniqueLabel();  // the loop's label, here
        const std::string loop = TempLabelBuffer;
        EmitLibraryCall("Sh@in8");
        EmitMovf("PP0", false);
        EmitBz(done);
        EmitXorlw("13");
        EmitBz(done);
        StoreByteElement_Byte_ByteIndex("PP0", name, index);
        EmitIncf(index, true);
        EmitMovf(index, false);
        EmitXorlw(Dec(room));
        EmitBnz(loop);
    }
    EmitLabel(done);
    EmitClrf("PP0");
    StoreByteElement_Byte_ByteIndex("PP0", name, index);
    PopTempVariable();
    WValueUnknown = 1;
}

bool ShinItem() {
    PeekWord();
    if (S().WordBuffer == "STR") {
        std::string array;
        int count = 0;
        return ReadStrArray(array, count) && EmitByteArrayInput(array, count, "Sh@in8", "Sh@in8", "PP0");
    }
    int32_t after = 0;
    const int count = PeekBitCount(after);
    if (count < 0) return false;
    int32_t operands = 0;
    const int32_t end = ItemEnd();
    WithLineEndingAt(end, [&operands] {
        operands = CountOperands();
        return true;
    });
    if (operands == 0) {
        ReportErrorCode(15);
        return false;
    }
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    if (word.empty() || operands > 1) {
        ReportError(1, "Expressions cannot be used in this position");
        return false;
    }
    ClassifyOperand(1, word);
    if (DiagnosticState.LineHasError) return false;
    const SymbolRecord target = CurrentSymbol;
    const uint8_t valueType = count > 8 ? TypeCode::Word : TypeCode::Byte;
    bool ok = true;
    switch (target.Type) {
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            if (SkipBlanks() != '[') {
                ReportError(21, word);
                return false;
            }
            CallShift(true, count);
            CurrentSymbol = target;
            if (target.Type == TypeCode::ByteArray)
                StoreByteArrayElement(TypeCode::Byte, "PP0", 0);
            else
                StoreWordArrayElement(valueType, "PP0", 0);
            break;
        case TypeCode::IntConstant: return RefuseConstantTarget(word);
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
        case TypeCode::Bit:
            CallShift(true, count);
            ok = MoveValue({valueType, "PP0", 0}, {target.Type, target.Value, static_cast<uint8_t>(target.Size)});
            break;
        case TypeCode::String: ShinString(target.Value, target.Size); break;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, word); return false;
    }
    // The target is read whole: a word or ')' left after it ("[B JUNK]") is refused, not passed
    // over with the bit count.
    if (!WithLineEndingAt(end, [] { return !CheckStatementEnd(); })) return false;
    S().Pos = after;
    return ok;
}

bool ShoutItem() {
    PeekWord();
    if (S().WordBuffer == "STR") {
        std::string array;
        int count = 0;
        if (!ReadStrArray(array, count)) return false;
        return EmitByteArrayOutput(false, array, "Sh@ot8", "PP0", TypeCode::Byte, count);
    }
    int32_t after = 0;
    const int count = PeekBitCount(after);
    if (count < 0) return false;
    const int32_t end = ItemEnd();
    const char first = SkipBlanks();
    if (S().Pos >= end || first == ',' || first == ']') {
        ReportErrorCode(15);
        return false;
    }
    // A single name that cannot be a value is refused before the typed loads see it.
    const int32_t start = S().Pos;
    int32_t operands = 0;
    WithLineEndingAt(end, [&operands] {
        operands = CountOperands();
        return true;
    });
    if (operands == 1) {
        ReadDottedWord();
        const std::string word = S().WordBuffer;
        ClassifyOperand(1, word);
        if (DiagnosticState.LineHasError) return false;
        if (CurrentSymbol.Type == TypeCode::QuotedString) {
            ReportErrorCode(47);
            return false;
        }
        if (CurrentSymbol.Type == TypeCode::String || CurrentSymbol.Type == TypeCode::Label) {
            ReportError(21, word);
            return false;
        }
        S().Pos = start;
    }
    const uint8_t valueType = count > 8 ? TypeCode::Word : TypeCode::Byte;
    // The item is read whole: a word left in it ("[B JUNK]") is refused, not passed over.
    if (!WithLineEndingAt(end, [valueType] { return LoadCommandArgument(valueType, "PP0", 0) && !CheckStatementEnd(); }))
        return false;
    CallShift(false, count);
    S().Pos = after;
    return true;
}

template <typename Item>
void ShiftList(Item item) {
    if (!ExpectComma() || !ExpectOpenSquare()) return;
    if (CompileBracketItems(item)) CheckStatementEnd();
}

}  // namespace

void CompileShin() {
    if (ShiftHead(true)) ShiftList(ShinItem);
}

void CompileShout() {
    if (ShiftHead(false)) ShiftList(ShoutItem);
}

// The value of SHIN pins, mode, count into the caller's target.
void CompileShinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    if (ShiftHead(true) && ExpectComma()) {
        const bool bracket = SkipBlanks() == '[';
        if (bracket) ++S().Pos;
        ReadDottedWord();
        ClassifyOperand(1, S().WordBuffer);
        if (!DiagnosticState.LineHasError) {
            if (CurrentSymbol.Type != TypeCode::IntConstant) {
                ReportError(84, "");
            } else if (ParseNumber(CurrentSymbol.Value) > kMostBits) {
                ReportError(1, "Maximum amount of shift bits is 16, you may need to split the variable");
            } else {
                const int count = static_cast<int>(ParseNumber(CurrentSymbol.Value));
                if (bracket && SkipBlanks() == ']') ++S().Pos;
                CallShift(true, count);
                const uint8_t valueType = count > 8 ? TypeCode::Word : TypeCode::Byte;
                const bool stores = typeCode == TypeCode::Byte || typeCode == TypeCode::Word ||
                                    typeCode == TypeCode::Dword || typeCode == TypeCode::Float ||
                                    typeCode == TypeCode::Bit;
                // Any other target (W, an array element) takes the low byte in W.
                if (stores) MoveValue({valueType, "PP0", 0}, {typeCode, targetName, bitNumber});
                else EmitMovf("PP0", false);
                SkipBlanks();
            }
        }
    }
    CurrentSymbol.Type = savedType;
}

}  // namespace compiler
