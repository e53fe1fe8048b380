// The output items shared by PRINT and the serial and bus output statements: number items, STR,
// REP and a plain character. See Output_items.h.
#include "compiler/statements/Output_items.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_effects.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"

namespace compiler {

bool ChannelCodeLoaded = false;

void LoadChannelCode(int code) {
    UseSystemVariable("BPFH");
    if (ChannelCodeLoaded) return;
    StoreConstantToByte(Dec(code), "BPFH");
    ChannelCodeLoaded = true;
}

namespace {

LineScanStateRecord& S() { return LineScanState; }

void Use(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}
void UseParts(const std::string& base) {
    for (const char* part : {"", "H", "HH", "HHH"}) UseSystemVariable(base + part);
}

// The flag of each entry: a byte entry sets its own and its word routine's.
int EntryFlag(const std::string& entry) {
    static const std::pair<const char*, int> flags[] = {
        {"out@bin", 299},    {"out@hex", 300},    {"out@dec", 301},    {"out@dec32", 302},  {"out@bin32", 303},
        {"out@hex32", 304},  {"out@sbin", 305},   {"out@shex", 306},   {"out@sbinb", 307},  {"out@sbinc", 307},
        {"out@shexb", 308},  {"out@shexc", 308},  {"out@sdecb", 309},  {"out@sdecc", 309},  {"out@sdec", 310},
        {"out@decb", 311},   {"out@decc", 311},   {"out@hexb", 312},   {"out@hexc", 312},   {"out@binb", 313},
        {"out@binc", 313},   {"out@sdec32", 315}, {"out@sbin32", 316}, {"out@shex32", 317}, {"out@float", 1188},
    };
    for (const auto& [name, flag] : flags)
        if (entry == name) return flag;
    return -1;
}

void RequireFlag(int flag) {
    if (flag >= 0) RequiredRoutineFlags[static_cast<size_t>(flag)] = 1;
}

void TimeoutJump(bool timeoutWanted, const std::string& timeoutLabel) {
    if (timeoutWanted) EmitJumpOnBit(0, "STATUS", 0, timeoutLabel);
}

// The set-up of the caller (NumberCallSetUp) written for the item on its way to its routine.
bool gItemSetUpWritten = false;
void WriteItemSetUp();

void CallEntry(const std::string& entry, bool timeoutWanted, const std::string& timeoutLabel) {
    // Every number item reaches its routine here: one whose path wrote no set-up of its caller
    // (the STR$ string's channel and end) gets it now, W kept, rather than sending its digits to
    // wherever the statement before left BPFH and RPFH.
    WriteItemSetUp();
    RequireFlag(EntryFlag(entry));
    const size_t n = entry.size();
    if (n > 1 && (entry[n - 1] == 'b' || entry[n - 1] == 'c') && entry.compare(0, 4, "out@") == 0)
        RequireFlag(EntryFlag(entry.substr(0, n - 1)));
    if (entry == "out@dec32" || entry == "out@sdec32") {
        // The digits always come from an unsigned division: a dword with its top bit set is a
        // large number for DEC (SDEC has made it positive before).
        RequireFlag(950);
        Use({"PP1HH"});
    }
    EmitLibraryCall(entry);
    TimeoutJump(timeoutWanted, timeoutLabel);
}

// The open set-up of the caller (NumberCallSetUp), or none.
struct CallSetUp {
    void (*setUp)(const std::string&) = nullptr;
    std::string argument;
    bool written = false;
};
CallSetUp gCallSetUp;

// The caller's set-up, once an item, W kept: the item's value may be in W already.
void WriteItemSetUp() {
    if (!gCallSetUp.setUp || gItemSetUpWritten) return;
    const std::string saved = PushTempVariable(TypeCode::Byte);
    EmitMovwf(saved);
    gCallSetUp.setUp(gCallSetUp.argument);
    EmitMovfToW(saved);
    PopTempVariable();
    gItemSetUpWritten = true;
}

void CountStep(uint8_t count) {
    UseSystemVariable("GEN4H");
    if (count == 255)
        EmitClrf("GEN4H");
    else
        StoreConstantToByte(Dec(count), "GEN4H");
}

// Reads the digit count written right after a modifier of `letters` characters; 255 when none.
// False after the error for a count out of range.
bool ReadModifierCount(const std::string& keyword, size_t letters, int maxChars, int maxCount, uint8_t& count) {
    count = 255;
    const int32_t at = S().Pos + static_cast<int32_t>(letters);
    if (at >= S().Length || !IsNumberStart(S().UpperLine[static_cast<size_t>(at)])) return true;
    int value = 0, read = 0;
    for (int32_t p = at; p < S().Length && read < maxChars && std::isdigit(static_cast<unsigned char>(S().UpperLine[static_cast<size_t>(p)]));
         ++p, ++read)
        value = value * 10 + (S().UpperLine[static_cast<size_t>(p)] - '0');
    // A digit beyond the count characters makes a modifier no table row has (HEX12).
    const size_t after = static_cast<size_t>(at + read);
    const bool extraDigit = after < S().UpperLine.size() && std::isdigit(static_cast<unsigned char>(S().UpperLine[after]));
    if (read == 0 || value == 0 || value > maxCount || extraDigit) {
        ReportError(75, keyword);
        return false;
    }
    count = static_cast<uint8_t>(value);
    return true;
}

// Peeks the operand's first word; false after the error for a macro name without braces.
bool PeekOperandWord(std::string& peeked) {
    PeekWord();
    peeked = S().WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(59, peeked);
        return false;
    }
    return true;
}

enum class Family { Dec, Hex, Bin };

bool NumberItem(Family family, bool isSigned, bool timeoutWanted, const std::string& timeoutLabel,
                const std::string& destination) {
    static const char* const names[] = {"DEC", "HEX", "BIN"};
    const int f = static_cast<int>(family);
    const std::string keyword = std::string(isSigned ? "S" : "") + names[f];
    const int maxChars = family == Family::Hex ? 1 : 2;
    const int maxCount = family == Family::Dec ? 10 : family == Family::Hex ? 8 : 32;
    uint8_t count = 255;
    if (!ReadModifierCount(keyword, keyword.size(), maxChars, maxCount, count)) return false;
    // send@it parks each digit in PP0, and the decimal digits are divided out of PP0/PP0H.
    Use({"BPF", "BPFH", "GEN4", "GEN4H", "PP0", "PP0H", "PP2", "PP2H"});
    if (family == Family::Dec) {
        Use({"PP1", "PP1H"});
        if (LibrarySettings.LcdType == 2) Use({"PP3"});
    }
    ReadWord();
    static const char* const bases[] = {"out@dec", "out@hex", "out@bin"};
    const std::string base = std::string(isSigned ? "out@s" : "out@") + (bases[f] + 4);
    return isSigned ? EmitSignedNumberOutputOperand(base, timeoutWanted, timeoutLabel, destination, count)
                    : EmitNumberOutputOperand(base, timeoutWanted, timeoutLabel, destination, count);
}

enum class Size { Byte, Word, Dword, Float, Function, ByteFunction };

void UseDwordWork() {
    UseParts("PP7");
}

void UseFloatOutputWork() {
    // PP_CARG: the digits of a FLOAT of 2^32 and more (the standard display form).
    for (const char* base : {"PP7", "PPZ", "PP_AARG", "PP_BARG", "PP_CARG", "PP0", "PP1", "PP2"}) UseParts(base);
    Use({"_AEXP", "_BEXP", "_SIGN", "_FP_TEMP", "_FP_FLAGS", "PP3", "PP3H", "PP6", "GEN4", "GEN4H", "BPF"});
}

// The value of a macro in braces, by the macro's return type: a FLOAT into the float output's
// register, a DWORD into PP7, anything else into PP2 (a BIT as 0 or 1); the destination is loaded
// again afterwards, since the macro's own code may have sent elsewhere.
bool MacroNumberOperand(const std::string& base, bool timeoutWanted, const std::string& timeoutLabel,
                        const std::string& destination, uint8_t count) {
    std::string name;
    if (!ReadBracedMacroName(name)) return false;
    const uint8_t type = CurrentMacroReturnType;
    const bool isDec = base.find("dec") != std::string::npos;
    if (type == TypeCode::String) {
        ReportError(1, "Macro call " + name + " cannot return a String type variable at this position");
        return false;
    }
    if (type == TypeCode::Float && !isDec) {
        ReportError(86, base.find("hex") != std::string::npos ? "HEX" : "BINARY");
        return false;
    }
    if (type == TypeCode::Float && count != 255 && count > 8) {
        ReportErrorCode(89);
        return false;
    }
    std::string target = "PP2";
    if (type == TypeCode::Float) {
        UseFloatOutputWork();
        target = FloatDisplayLarge ? "PP_AARG" : "PP7";
    } else if (type == TypeCode::Dword) {
        UseDwordWork();
        if (isDec) {
            for (const char* b : {"PP0", "PP1", "PP2", "PPZ"}) UseParts(b);
            Use({"PP3", "PP3H"});
        }
        target = "PP7";
    } else {
        Use({"PP2", "PP2H"});
        if (type == TypeCode::Bit) EmitClrf("PP2");
    }
    if (!ExpandBracedMacro(name, type == TypeCode::Bit || type == TypeCode::Dword || type == TypeCode::Float
                                     ? type
                                     : type == TypeCode::Byte ? TypeCode::Byte : TypeCode::Word,
                           target))
        return false;
    if (!destination.empty()) StoreConstantToByte(destination, "BPFH");
    // The caller's set-up too (the STR$ string's end), after the macro's code as the channel is.
    if (gCallSetUp.setUp) {
        gCallSetUp.setUp(gCallSetUp.argument);
        gItemSetUpWritten = true;
    }
    switch (type) {
        case TypeCode::Float:
            StoreConstantToWreg(Dec(count == 255 ? 3 : count));
            CallEntry("out@float", timeoutWanted, timeoutLabel);
            return true;
        case TypeCode::Dword:
            CountStep(count);
            CallEntry(base + "32", timeoutWanted, timeoutLabel);
            return true;
        case TypeCode::Byte:
        case TypeCode::Bit:
            if (count != 255) CountStep(count);
            MoveByteToWreg("PP2");
            CallEntry(base + (count == 255 ? "b" : "c"), timeoutWanted, timeoutLabel);
            return true;
        default:
            CountStep(count);
            CallEntry(base, timeoutWanted, timeoutLabel);
            return true;
    }
}

// The common part of both families.
bool NumberOperandLoaded(const std::string& base, bool isSigned, bool timeoutWanted, const std::string& timeoutLabel,
                         const std::string& destination, uint8_t count);

// The digit count (GEN4H) and the caller's set-up are written after the operand's code when a
// function stands among its words: a function's routine may use the same registers (VAL leaves
// GEN4H and RPFH changed: STR$(DEC VAL(T, DEC)) gave "3" without its count, "00123" with it).
bool gLateSetUp = false;
bool gSetUpDone = false;

void EarlySetUp(uint8_t count, bool withCount) {
    gSetUpDone = false;
    if (gLateSetUp) return;
    if (withCount) CountStep(count);
    if (gCallSetUp.setUp && !gCallSetUp.written) gCallSetUp.setUp(gCallSetUp.argument);
    gItemSetUpWritten = true;
    gSetUpDone = true;
}

// After the operand's code; `inW`: the operand's value is in W, kept across the set-up.
void LateSetUp(uint8_t count, bool withCount, bool inW) {
    if (gSetUpDone || !gLateSetUp) return;
    std::string saved;
    if (inW) {
        saved = PushTempVariable(TypeCode::Byte);
        EmitMovwf(saved);
    }
    if (withCount) CountStep(count);
    if (gCallSetUp.setUp) gCallSetUp.setUp(gCallSetUp.argument);
    gItemSetUpWritten = true;
    if (inW) {
        EmitMovfToW(saved);
        PopTempVariable();
    }
    gSetUpDone = true;
}

bool NumberOperand(const std::string& base, bool isSigned, bool timeoutWanted, const std::string& timeoutLabel,
                   const std::string& destination, uint8_t count) {
    const bool outerLate = gLateSetUp, outerDone = gSetUpDone, outerWritten = gItemSetUpWritten;
    // A set-up written before the item (the prefix character's channel) counts as the item's.
    gItemSetUpWritten = gCallSetUp.written;
    const bool ok = NumberOperandLoaded(base, isSigned, timeoutWanted, timeoutLabel, destination, count);
    gLateSetUp = outerLate;
    gSetUpDone = outerDone;
    gItemSetUpWritten = outerWritten;
    return ok;
}

bool NumberOperandLoaded(const std::string& base, bool isSigned, bool timeoutWanted, const std::string& timeoutLabel,
                         const std::string& destination, uint8_t count) {
    if (SkipBlanks() == ',') ++S().Pos;
    if (SkipBlanks() == '{') return MacroNumberOperand(base, timeoutWanted, timeoutLabel, destination, count);
    std::string peeked;
    if (!PeekOperandWord(peeked)) return false;
    const bool isDec = base.find("dec") != std::string::npos;
    const bool isHex = base.find("hex") != std::string::npos;
    Size size = Size::Word;
    bool floatVariable = false;
    if (!peeked.empty() && !std::isdigit(static_cast<unsigned char>(peeked[0])) && peeked[0] != '"' &&
        peeked[0] != '$' && peeked[0] != '%' && IsProtectedKeyword(peeked)) {
        ReportProtectedUse(peeked);
        return false;
    }
    // A bracketed call followed by an operator (ABS(W) + 1) is printed as the expression it is.
    if (!peeked.empty() && LookupKeyword(peeked) >= 0 && !CallFollowedByOperator()) {
        // A function is printed from a WORD, or from a DWORD when its value needs one (ABS of a
        // DWORD or of a constant beyond a WORD, VAL, LREAD32): ABS(-70000) printed 4464.
        const int32_t start = S().Pos;
        CountOperands();
        S().Pos = start;
        // A function item reads its value in its own width: a FLOAT function (SQR, SIN, POW ...,
        // ABS of a FLOAT) prints as a FLOAT (STR$(DEC SQR(FA)) was "1", rounded into a WORD), and
        // EREAD and CREAD read one byte, as no target says how many (EREAD 1 read 2 bytes: "7700"
        // for the bytes 20 and 30). The rest print from a WORD, or a DWORD as above.
        const bool floatResult =
            !ScannedOperands.empty() && (ScannedOperands.back().TypeCode == TypeCode::Float ||
                                         (peeked == "ABS" && ExpressionScanFlags.HasFloat));
        if (floatResult)
            size = Size::Float;
        else if (peeked == "EREAD" || peeked == "CREAD")
            size = Size::ByteFunction;
        else
            size = NeedsDwordWidth(ExpressionScanFlags) ? Size::Dword : Size::Function;
    } else {
        const int32_t start = S().Pos;
        SkipSignPrefix();
        const int32_t operands = CountOperands();
        WeighSignedConstantExpression(start, operands);
        if (operands > 1) {
            switch (WorkingType(ExpressionScanFlags, TypeCode::Word)) {
                case TypeCode::Float: size = Size::Float; break;
                case TypeCode::Dword: size = Size::Dword; break;
                default: size = Size::Word;
            }
        } else {
            ReadDottedWord();
            const std::string word = S().WordBuffer;
            if (word.empty()) {
                S().Pos = start;
                ReportErrorCode(15);
                return false;
            }
            ClassifyOperand(1, word);
            switch (CurrentSymbol.Type) {
                case TypeCode::String: ReportError(21, word); return false;
                case TypeCode::QuotedString: ReportErrorCode(47); return false;
                case TypeCode::Byte: case TypeCode::Bit: case TypeCode::ByteArray: size = Size::Byte; break;
                case TypeCode::Word: case TypeCode::WordArray: case TypeCode::Label: size = Size::Word; break;
                case TypeCode::Dword: size = Size::Dword; break;
                case TypeCode::Float: size = Size::Float; floatVariable = true; break;
                case TypeCode::FloatConstant: size = Size::Float; break;
                case TypeCode::IntConstant: {
                    const uint32_t v = ParseNumber(CurrentSymbol.Value);
                    size = v <= 255 ? Size::Byte : v <= 65535 ? Size::Word : Size::Dword;
                    break;
                }
                default: ReportError(21, word); return false;
            }
        }
        S().Pos = start;
    }

    gLateSetUp = size == Size::Function || size == Size::ByteFunction || ExpressionScanFlags.UnfoldableFunction != 0;
    switch (size) {
        case Size::Function: {
            EarlySetUp(count, true);
            Use({"PP2", "PP2H"});
            ReadWord();
            if (!CompileFunctionCall(peeked, TypeCode::Word, "PP2", 0)) {
                ReportError(1, "Incorrect use of command " + peeked);
                return false;
            }
            LateSetUp(count, true, false);
            CallEntry(base, timeoutWanted, timeoutLabel);
            return true;
        }
        case Size::ByteFunction: {
            // EREAD and CREAD: the digit count and the caller's set-up (the STR$ string's channel
            // and end) after the read, as for any function (they were never written: the digits
            // went where the statement before had left BPFH and RPFH).
            EarlySetUp(count, count != 255);
            Use({"PP2", "PP2H"});
            ReadWord();
            if (!CompileFunctionCall(peeked, TypeCode::Byte, "PP2", 0)) {
                ReportError(1, "Incorrect use of command " + peeked);
                return false;
            }
            LateSetUp(count, count != 255, false);
            MoveByteToWreg("PP2");
            CallEntry(base + (count == 255 ? "b" : "c"), timeoutWanted, timeoutLabel);
            return true;
        }
        case Size::Byte:
            EarlySetUp(count, count != 255);
            if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
            LateSetUp(count, count != 255, true);
            CallEntry(base + (count == 255 ? "b" : "c"), timeoutWanted, timeoutLabel);
            return true;
        case Size::Word: {
            const bool lowByteOnly = count != 255 && ((isHex && count <= 2) || (!isHex && !isDec && count <= 8));
            if (lowByteOnly) {
                // The digits asked for lie in the low byte: the byte entry is enough. The signed
                // entries take the sign of that byte, so they print without a width.
                EarlySetUp(count, !isSigned);
                if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
                LateSetUp(count, !isSigned, true);
                CallEntry(base + (isSigned ? "b" : "c"), timeoutWanted, timeoutLabel);
                return true;
            }
            EarlySetUp(count, true);
            if (!LoadCommandArgument(TypeCode::Word, "PP2", 0)) return false;
            LateSetUp(count, true, false);
            CallEntry(base, timeoutWanted, timeoutLabel);
            return true;
        }
        case Size::Dword:
            EarlySetUp(count, true);
            UseDwordWork();
            if (isDec) {
                for (const char* b : {"PP0", "PP1", "PP2", "PPZ"}) UseParts(b);
                Use({"PP3", "PP3H"});
            }
            if (!LoadCommandArgument(TypeCode::Dword, "PP7", 0)) return false;
            LateSetUp(count, true, false);
            CallEntry(base + "32", timeoutWanted, timeoutLabel);
            return true;
        case Size::Float:
            break;
    }
    if (!isDec) {
        if (!floatVariable) {
            ReportError(86, isHex ? "HEX" : "BINARY");
            return false;
        }
        // A float variable under HEX or BIN shows its bit pattern ("-": the negated value as an
        // integer, "~": the complemented pattern).
        gLateSetUp = false;
        EarlySetUp(count, true);
        UseDwordWork();
        const char sign = SkipSignPrefix();
        ReadDottedWord();
        ClassifyOperand(1, S().WordBuffer);
        const std::string name = CurrentSymbol.Value;
        if (sign == '-') {
            if (!UnaryValue('-', ValueRef{TypeCode::Float, name, 0}, ValueRef{TypeCode::Dword, "PP7", 0})) return false;
        } else {
            MoveDwordToDword(name, "PP7");
            if (sign == '~')
                for (const char* part : {"", "H", "HH", "HHH"}) EmitComf(std::string("PP7") + part, true);
        }
        CallEntry(base + "32", timeoutWanted, timeoutLabel);
        return true;
    }
    if (count != 255 && count > 8) {
        ReportErrorCode(89);
        return false;
    }
    UseFloatOutputWork();
    const std::string target = FloatDisplayLarge ? "PP_AARG" : "PP7";
    {
        const int32_t start = S().Pos;
        const char sign = SkipSignPrefix();
        if (sign == '~') {
            ReportErrorCode(74);
            return false;
        }
        S().Pos = start;
    }
    EarlySetUp(count, false);
    if (!LoadCommandArgument(TypeCode::Float, target, 0)) return false;
    LateSetUp(count, false, false);
    StoreConstantToWreg(Dec(count == 255 ? 3 : count));
    CallEntry("out@float", timeoutWanted, timeoutLabel);
    return true;
}

}  // namespace

bool ReadBracedMacroName(std::string& name) {
    ++S().Pos;  // "{"
    ReadWord();
    name = S().WordBuffer;
    if (name.empty()) {
        ReportErrorCode(15);
        return false;
    }
    return FindMacro(1, name);
}

bool ExpandBracedMacro(const std::string& name, uint8_t type, const std::string& target) {
    ExpandMacroCall(1, name, type, target, 0);
    if (SkipBlanks() != '}') {
        ReportErrorCode(58);
        return false;
    }
    ++S().Pos;
    return true;
}

bool EmitNumberOutputOperand(const std::string& routineBase, bool timeoutWanted, const std::string& timeoutLabel,
                             const std::string& destination, uint8_t count) {
    return NumberOperand(routineBase, false, timeoutWanted, timeoutLabel, destination, count);
}

bool EmitSignedNumberOutputOperand(const std::string& routineBase, bool timeoutWanted,
                                   const std::string& timeoutLabel, const std::string& destination,
                                   uint8_t count) {
    return NumberOperand(routineBase, true, timeoutWanted, timeoutLabel, destination, count);
}

bool EmitDecNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Dec, false, t, l, d); }
bool EmitSignedDecNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Dec, true, t, l, d); }
bool EmitHexNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Hex, false, t, l, d); }
bool EmitSignedHexNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Hex, true, t, l, d); }
bool EmitBinNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Bin, false, t, l, d); }
bool EmitSignedBinNumberOutput(bool t, const std::string& l, const std::string& d) { return NumberItem(Family::Bin, true, t, l, d); }

bool EmitPrefixedDecNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination) {
    Use({"BPF", "BPFH", "GEN4", "GEN4H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H"});
    return EmitNumberOutputOperand("out@dec", timeoutWanted, timeoutLabel, destination, 255);
}

// ---------------------------------------------------------------------------------------------
// STR
// ---------------------------------------------------------------------------------------------

bool ReadStrArray(std::string& array, int& count) {
    ReadWord();  // STR
    ReadDottedWord();
    const std::string name = S().WordBuffer;
    if (name.empty()) {
        ReportErrorCode(22);
        return false;
    }
    ClassifyOperand(1, name);
    if (CurrentSymbol.Type != TypeCode::ByteArray && CurrentSymbol.Type != TypeCode::String) {
        ReportErrorCode(26);
        return false;
    }
    array = CurrentSymbol.Value;
    const int declared = CurrentSymbol.Size;
    count = declared;
    if (SkipBlanks() != '\\') return true;
    ++S().Pos;
    ReadDottedWord();
    if (S().WordBuffer.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, S().WordBuffer);
    if (CurrentSymbol.Type != TypeCode::IntConstant) {
        ReportErrorCode(27);
        return false;
    }
    count = static_cast<int>(ParseNumber(CurrentSymbol.Value));
    // Bytes beyond the array belong to other variables.
    if (declared > 0 && count > declared) {
        ReportError(1, "STR length " + Dec(count) + " is larger than the " + Dec(declared) + " bytes of " + name);
        return false;
    }
    return true;
}

bool EmitStrArrayOutput(bool inlineForm, const std::string& routine) {
    std::string arrayName;
    int count = 0;
    if (!ReadStrArray(arrayName, count)) return false;
    return EmitByteArrayOutput(inlineForm, arrayName, routine, "WREG", TypeCode::Wreg, count);
}

bool EmitByteArrayOutput(bool inlineForm, const std::string& arrayName, const std::string& routine,
                         const std::string& argumentName, uint8_t argumentType, int count) {
    if (inlineForm) {
        // The count is a word in GEN4:GEN4H: a 256-byte array's 256 was loaded as 0 into a byte
        // and sent nothing.
        Use({"GEN3H", "GEN4", "GEN4H", "PP2", "PP2H", "PP3", "PP3H", "PP6", "PP6H", "BPFH"});
        StoreConstantToByte(Dec(count & 255), "GEN4");
        StoreConstantToByte(Dec((count >> 8) & 255), "GEN4H");
        EmitMovlw("high (" + arrayName + ")");
        EmitMovwf("PP2H");
        EmitMovlw("low (" + arrayName + ")");
        RequiredRoutineFlags[842] = 1;
        EmitLibraryCall("sb@strout");
        return true;
    }
    // The loop counts in a byte: 256 bytes at most (a count of 256 ends when the index wraps to
    // 0), and a count of 0 sends nothing.
    if (count > 256) {
        ReportError(1, "STR of " + Dec(count) + " bytes: this statement sends at most 256");
        return false;
    }
    if (count <= 0) return true;
    const std::string index = PushTempVariable(TypeCode::Byte);
    EmitClrf(index);
    MakeUniqueLabel();  // the loop's label, here
    const std::string loop = TempLabelBuffer;
    LoadByteElement_Wreg_ByteIndex(arrayName, index);
    switch (argumentType) {
        case TypeCode::Byte: EmitMovwf(argumentName); break;
        case TypeCode::Word: StoreWToWord(argumentName); break;
        case TypeCode::Dword: StoreWToDword(argumentName); break;
        default: break;
    }
    EmitLibraryCall(routine);
    EmitIncf(index, true);
    EmitMovf(index, false);
    EmitSublw(Dec(count & 255));
    EmitBnz(loop);
    PopTempVariable();
    return true;
}

void EmitStringVariableOutput(const std::string& name, int size, const std::string& routine,
                              LoopLabels labels, const std::string& timeoutLabel) {
    const auto label = [labels](const std::string& text) {
        if (labels == LoopLabels::BankZero)
            EmitLabel(text);
        else
            EmitInnerLabel(text);
    };
    const std::string counter = PushTempVariable(TypeCode::Byte);
    EmitLfsr("0", name);
    StoreConstantToByte(Dec(size > 0 && size < 256 ? size : 0), counter);
    ++LabelCounter;
    const std::string loop = "Kv@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    label(loop);
    EmitMovfToW("POSTINC0");
    EmitBz(done);
    {
        // FSR0 is the place of the string's next character across the call: a routine whose row
        // says it moves FSR0 (the one-wire and bit-banged senders point it at their pin's port)
        // gets it kept, or the loop went on reading wherever the routine left it.
        ResourceHold reading(Resource::Fsr0, "the place of the string's next character");
        const Changes* changes = DeclaredChanges(routine.data(), routine.size());
        std::optional<ResourceKeep> keep;
        if (changes == nullptr || (changes->Bits & Leaves::Fsr0) != 0) keep.emplace(Resource::Fsr0);
        EmitLibraryCall(routine);
    }
    if (!timeoutLabel.empty()) EmitJumpOnBit(0, "STATUS", 0, timeoutLabel);
    EmitDecfsz(counter, true);
    EmitBra(loop);
    label(done);
    PopTempVariable();
}

bool EmitSubstringTemp(std::string& temp, int& size) {
    ReadWord();
    const std::string word = S().WordBuffer;
    const Substring kind = word == "MID$" ? Substring::Mid : word == "LEFT$" ? Substring::Left : Substring::Right;
    // The temporary's number is given back at once: the caller sends it before any other
    // temporary string can be taken.
    if (!CompileSubstring(kind, 1, true, "", &temp)) return false;
    FindVariable(0, temp);
    size = CurrentSymbol.Size;
    return true;
}

bool EmitSubstringOutput(const std::string& routine) {
    std::string temp;
    int size = 0;
    if (!EmitSubstringTemp(temp, size)) return false;
    EmitStringVariableOutput(temp, size, routine);
    return true;
}

// ---------------------------------------------------------------------------------------------
// REP
// ---------------------------------------------------------------------------------------------

bool EmitRepOutput(bool timeoutWanted, const std::string& timeoutLabel) {
    ReadWord();  // REP
    Use({"BPFH", "GEN4", "GEN4H"});
    SkipBlanks();
    const int32_t charStart = S().Pos;
    int quotedCode = -1;
    size_t backslash = std::string::npos;
    if (S().Pos < S().Length && S().UpperLine[static_cast<size_t>(S().Pos)] == '"') {
        const QuotedTextRead q = ReadQuotedTextAt(S().Pos);
        if (q.escapedQuote) return false;
        if (!q.closed || q.text.size() != 1) {
            ReportError(1, "Missing Quote");
            return false;
        }
        quotedCode = static_cast<unsigned char>(q.text[0]);
        S().Pos = static_cast<int32_t>(q.close) + 1;
        if (SkipBlanks() == '\\') backslash = static_cast<size_t>(S().Pos);
    } else {
        for (int32_t p = S().Pos; p < S().Length && !IsStatementEnd(S().UpperLine[static_cast<size_t>(p)]); ++p)
            if (S().UpperLine[static_cast<size_t>(p)] == '\\') {
                backslash = static_cast<size_t>(p);
                break;
            }
    }
    if (backslash == std::string::npos) {
        ReportError(75, "REP");
        return false;
    }
    S().Pos = static_cast<int32_t>(backslash) + 1;
    PeekWord();
    if (!S().WordBuffer.empty() && !FindMacro(0, S().WordBuffer) && LookupKeyword(S().WordBuffer) < 0) {
        const int32_t at = S().Pos;
        ReadDottedWord();
        ClassifyOperand(0, S().WordBuffer);
        S().Pos = at;
        const uint8_t t = CurrentSymbol.Type;
        if (t == TypeCode::String || ((t == TypeCode::ByteArray || t == TypeCode::WordArray) &&
                                      S().UpperLine.find('[', static_cast<size_t>(at)) == std::string::npos)) {
            ReportError(1, "ARRAY or STRING variables not supported by REP");
            return false;
        }
    }
    if (!LoadCommandArgument(TypeCode::Byte, "GEN4H", 0)) return false;
    const int32_t after = S().Pos;
    if (quotedCode >= 0) {
        StoreConstantToWreg(Dec(quotedCode));
    } else {
        // The character operand ends at the "\": read it on its own.
        std::string& upper = S().UpperLine;
        const char saved = upper[backslash];
        upper[backslash] = ',';
        S().Pos = charStart;
        const bool ok = LoadCommandArgument(TypeCode::Wreg, "", 0);
        upper[backslash] = saved;
        if (!ok) return false;
    }
    S().Pos = after;
    RequiredRoutineFlags[840] = 1;
    EmitLibraryCall("Rep");
    TimeoutJump(timeoutWanted, timeoutLabel);
    return true;
}

// ---------------------------------------------------------------------------------------------
// A plain character
// ---------------------------------------------------------------------------------------------

bool SkipEmptyQuotedItem() {
    const int32_t at = S().Pos;
    if (SkipBlanks() != '"' || S().Pos + 1 >= S().Length || S().OriginalLine[static_cast<size_t>(S().Pos + 1)] != '"') {
        S().Pos = at;
        return false;
    }
    S().Pos += 2;
    const char next = SkipBlanks();
    if (next == ',' || next == ']' || next == '\0' || IsStatementEnd(next) || S().Pos >= S().Length) return true;
    S().Pos = at;
    return false;
}

bool EmitCharacterOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination,
                         const std::string& routine) {
    Use({"PP2", "PP2H", "BPFH"});
    if (SkipBlanks() == '{') {
        // A macro's value as the character: a byte in PP2, sent to the destination loaded again
        // after the macro's own code.
        std::string name;
        if (!ReadBracedMacroName(name) || !ExpandBracedMacro(name, TypeCode::Byte, "PP2")) return false;
        if (!destination.empty()) StoreConstantToByte(destination, "BPFH");
        MoveByteToWreg("PP2");
        EmitLibraryCall(routine);
        TimeoutJump(timeoutWanted, timeoutLabel);
        return true;
    }
    std::string peeked;
    if (!PeekOperandWord(peeked)) return false;
    if (!peeked.empty() && peeked[0] == '"') {
        ReportErrorCode(47);
        return false;
    }
    // Whatever the operand (a variable's low byte, a constant, an element, an expression), the
    // character reaches the routine in W.
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
    EmitLibraryCall(routine);
    TimeoutJump(timeoutWanted, timeoutLabel);
    return true;
}

NumberCallSetUp::NumberCallSetUp(void (*setUp)(const std::string&), std::string argument, bool written) {
    gCallSetUp = {setUp, std::move(argument), written};
}

NumberCallSetUp::~NumberCallSetUp() { gCallSetUp = {}; }

}  // namespace compiler
