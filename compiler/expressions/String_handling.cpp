// The string functions: LEFT$, RIGHT$, MID$, TOUPPER, TOLOWER, LEN, STRCMP and VAL.
//
// Every write into a RAM string is bounded by the room the destination has left: the compiler
// knows the address of the destination's last byte (the place of its terminator, `end`), and the
// count handed to a copying routine is the smaller of the count asked for and end - FSR0. The
// routines themselves stop at their source's terminator, so no count reads past a source either.
#include <algorithm>
#include <optional>
#include <string>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

constexpr int kMid = 205, kLeft = 206, kRight = 207, kMidCode = 208, kLeftCode = 209, kRightCode = 210,
              kLenCode = 212, kLoadCode = 213, kRamCodeCompare = 217, kUpperCode = 224, kUpperSelf = 225,
              kUpper = 226, kLowerCode = 227, kLower = 228, kLowerSelf = 229;
constexpr int kValDec = 708, kValHex = 709, kValBin = 710;

void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

void OpenBracket() {
    const char c = SkipBlanks();
    if (c == '(' || c == '[') ++S().Pos;
}

void CloseBracket() {
    const char c = SkipBlanks();
    if (c == ')' || c == ']') ++S().Pos;
}

// A variable's name as the program writes it: a one-letter name has an "_" in the code.
std::string WrittenName(const std::string& name) {
    if (name.size() >= 2 && name[0] == '_' && NeedsShortNamePrefix(name.substr(1))) return name.substr(1);
    return name;
}

}  // namespace

std::string StringEnd(const std::string& name, int32_t size) {
    return name + " + " + std::to_string(size > 0 ? size - 1 : 0);
}

void EmitRoomToW(const std::string& end) {
    EmitMovfToW("FSR0L");
    EmitSublw("low (" + end + ")");
}

void EmitClampCountToRoom(const std::string& end) {
    EmitMovwf("PRODH");
    EmitRoomToW(end);
    EmitCpfsgt("PRODH");
    EmitMovfToW("PRODH");
}

bool LoadStringSource(const std::string& fsr, bool saveFsr0, StringSource& out) {
    out = StringSource{};
    OpenBracket();
    PeekWord();
    const std::string peeked = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(34, peeked);
        return false;
    }
    if (!peeked.empty() && LookupKeyword(peeked) >= 0) {
        ReportErrorCode(68);
        return false;
    }
    const std::string pointer = "FSR" + fsr + "L";
    if (CountOperands() > 1) {
        if (saveFsr0) {
            out.savedFsr0 = PushTempVariable(TypeCode::Word);
            MoveWordToWord("FSR0L", out.savedFsr0);
        }
        CompileExpressionInto(TypeCode::Word, pointer, 0);
        out.place = StringPlace::Ram;
        out.tempSize = 100;
        return true;
    }
    SkipBlanks();
    const int32_t start = S().Pos;
    ReadWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, word);
    const uint8_t type = CurrentSymbol.Type;
    const std::string value = CurrentSymbol.Value;
    switch (type) {
        case TypeCode::QuotedString: {
            const std::string text = ReadQuotedTextAt(start).text;
            const std::string label = NextStringLabel();
            EmitStringConstant(text, static_cast<int32_t>(text.size()));
            StoreLabelAddressWord(label, "TBLPTRL");
            out.place = StringPlace::Code;
            out.tempSize = static_cast<uint16_t>(text.size() + 1);
            return true;
        }
        case TypeCode::IntConstant: {
            // A one-character literal arrives as its code: it stands for that character.
            const int64_t n = ParseNumber(value);
            if (n < 0 || n > 255) {
                ReportError(1, "Only values 0 to 255 allowed within a String");
                return false;
            }
            const std::string label = NextStringLabel();
            EmitCharacterConstant(static_cast<uint8_t>(n));
            StoreLabelAddressWord(label, "TBLPTRL");
            out.place = StringPlace::Code;
            out.tempSize = 2;
            return true;
        }
        case TypeCode::Label:
            StoreLabelAddressWord(value, "TBLPTRL");
            out.place = StringPlace::Code;
            out.tempSize = 100;
            return true;
        case TypeCode::String:
        case TypeCode::ByteArray:
            if (UpperAt(S().Pos) == '[') break;  // one element is no string
            EmitLfsr(fsr, value);
            out.place = StringPlace::Ram;
            out.name = value;
            out.size = CurrentSymbol.Size;
            out.tempSize = static_cast<uint16_t>(CurrentSymbol.Size);
            return true;
        case TypeCode::WordArray:
            if (fsr != "1") break;
            if (saveFsr0) {
                out.savedFsr0 = PushTempVariable(TypeCode::Word);
                MoveWordToWord("FSR0L", out.savedFsr0);
            }
            LoadWordArrayElement(TypeCode::Word, pointer, 0);
            out.place = StringPlace::Ram;
            out.tempSize = 50;
            return true;
        case TypeCode::Byte:
            MoveByteToWord(value, pointer);
            out.place = StringPlace::Ram;
            out.tempSize = 50;
            return true;
        case TypeCode::Word:
            MoveWordToWord(value, pointer);
            out.place = StringPlace::Ram;
            out.tempSize = 50;
            return true;
        case TypeCode::Dword:
            MoveDwordToWord(value, pointer);
            out.place = StringPlace::Ram;
            out.tempSize = 50;
            return true;
        case TypeCode::None: return false;  // undeclared: reported by the classifier
        default: break;
    }
    ReportError(21, word);
    return false;
}

void RestoreFsr0(StringSource& source) {
    if (source.savedFsr0.empty()) return;
    MoveWordToWord(source.savedFsr0, "FSR0L");
    PopTempVariable();
    source.savedFsr0.clear();
}

namespace {

// A function in the start or the count of LEFT$, RIGHT$ or MID$ (LEFT$(S, LEN(S) - 1)): its code
// runs while the source's pointer waits in FSR1 or TBLPTR, which the function's own code uses, so
// the part came out wrong ("ef" of "abcdef"). Refused (error 68), nothing moved.
bool RefusedFunctionInCount() {
    const int32_t start = S().Pos;
    CountOperands();
    S().Pos = start;
    if (!ExpressionScanFlags.UnfoldableFunction) return false;
    ReportErrorCode(68);
    return true;
}

// The argument from the reading place to its end (a comma or closing bracket outside brackets
// and quotes) holds a multiplication ("*", "**", "*/").
bool ArgumentMultiplies() {
    const std::string& line = S().UpperLine;
    int depth = 0;
    bool quoted = false;
    const size_t end = std::min(line.size(), static_cast<size_t>(S().Length));
    for (size_t i = static_cast<size_t>(S().Pos); i < end; ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth-- == 0) break;
        if (c == ',' && depth == 0) break;
        if (c == ':' && depth == 0) break;
        if (c == '*') return true;
    }
    return false;
}

}  // namespace

bool CompileSubstring(Substring kind, int mode, bool release, const std::string& directEnd, std::string* tempName) {
    const bool temporary = mode == 1;
    StringSource source;
    if (!LoadStringSource("1", !temporary, source)) return false;
    // The source's pointer (FSR1, or TBLPTR for text in code memory) and MID$'s start (PRODL)
    // wait there while the start and the count are compiled.
    const ResourceHold sourcePointer(source.place == StringPlace::Code ? Resource::Tblptr : Resource::Fsr1,
                                     "the source string of LEFT$, RIGHT$ or MID$");
    std::optional<ResourceHold> start;
    std::string temp;
    if (temporary) {
        uint16_t size = source.tempSize;
        if (source.place == StringPlace::Ram && source.name.empty())
            size = kind == Substring::Left ? 100 : 50;
        if (source.place == StringPlace::Code && size == 100 && kind != Substring::Left) size = 50;
        temp = PushTempString(size);
        if (tempName) *tempName = temp;
    }
    if (!ExpectComma()) return false;
    if (kind == Substring::Mid) {
        if (RefusedFunctionInCount() || !LoadCommandArgument(TypeCode::Byte, "PRODL", 0)) return false;
        start.emplace(Resource::Prod, "the start of MID$");
        if (!ExpectComma()) return false;
    }
    {
        // MID$'s start waits in PRODL while the count is worked out: a count that multiplies
        // (`(WA[I] * 2)`) keeps PROD around its code, or the start becomes the product.
        std::optional<StatementPart> part;
        std::optional<ResourceKeep> keep;
        if (start && ArgumentMultiplies()) {
            part.emplace("the count of MID$");
            keep.emplace(Resource::Prod);
        }
        if (RefusedFunctionInCount() || !LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
    }
    CloseBracket();
    std::string end = directEnd;
    if (temporary) {
        FindVariable(0, temp);
        end = StringEnd(temp, CurrentSymbol.Size);
        EmitLfsr("0", temp);
    } else {
        RestoreFsr0(source);
    }
    const bool code = source.place == StringPlace::Code;
    // RIGHT$ finds its text's start by the count asked for and only then cuts it to the room: its
    // start stays, as LEFT$ and MID$ keep theirs.
    if (kind != Substring::Right) EmitClampCountToRoom(end);
    if (code) EmitClrf("TBLPTRU");
    switch (kind) {
        case Substring::Left:
            Require(code ? kLeftCode : kLeft);
            EmitLibraryCall(code ? "left@mstr" : "left@str");
            break;
        case Substring::Right:
            Require(code ? kRightCode : kRight);
            EmitLibraryCall(code ? "right@mstr" : "right@str");
            EmitClampCountToRoom(end);
            Require(code ? kLoadCode : kLeft);
            EmitLibraryCall(code ? "load@mstr" : "left@str");
            break;
        case Substring::Mid:
            Require(code ? kMidCode : kMid);
            EmitLibraryCall(code ? "mid@mstr" : "mid@str");
            break;
    }
    WValueUnknown = 1;
    if (temporary) {
        EmitClrf("INDF0");
        if (release) PopTempString();
    }
    return true;
}

bool CompileCaseConversion(bool upper, const std::string& destination, const std::string& end) {
    const int32_t before = S().Pos;
    // The destination converted in place loads no pointer.
    OpenBracket();
    PeekWord();
    const std::string peeked = QuotedStringRead ? std::string() : S().WordBuffer;
    bool inPlace = false;
    if (!peeked.empty() && !FindMacro(0, peeked) && LookupKeyword(peeked) < 0) {
        ClassifyOperand(0, peeked);
        inPlace = CurrentSymbol.Type == TypeCode::String && CurrentSymbol.Value == destination &&
                  !destination.empty();
    }
    StringSource source;
    if (inPlace) {
        ReadWord();
        source.place = StringPlace::Ram;
    } else {
        S().Pos = before;
        if (!LoadStringSource("1", true, source)) return false;
    }
    CloseBracket();
    RestoreFsr0(source);
    EmitRoomToW(end);
    if (source.place == StringPlace::Code) {
        EmitClrf("TBLPTRU");
        Require(upper ? kUpperCode : kLowerCode);
        EmitLibraryCall(upper ? "mto@upper" : "mto@lower");
    } else if (inPlace) {
        Require(upper ? kUpper : kLower);
        Require(upper ? kUpperSelf : kLowerSelf);
        EmitLibraryCall(upper ? "to@upperself" : "to@lowerself");
    } else {
        Require(upper ? kUpper : kLower);
        EmitLibraryCall(upper ? "to@upper" : "to@lower");
    }
    WValueUnknown = 1;
    return true;
}

namespace {

// A LEN or STRCMP result into the target; error 42 for a string target.
void StoreStringResult(uint8_t type, const std::string& name, uint8_t bit) {
    if (type == TypeCode::String) {
        ReportErrorCode(42);
        return;
    }
    if (type == TypeCode::Wreg || type == TypeCode::ByteArray) return;
    StoreWResult(type, name, bit);
}

}  // namespace

namespace {

// LEN measures the string a STRING variable holds, or the one at the address an expression gives.
// An expression that starts with a STRING variable is neither, and is how LEN written without
// brackets reads `LEN S + 1`: it takes the whole rest of the expression (S + 1) as its string.
// That is refused here with the cure, rather than as an expression of an unsupported type.
bool StringVariableInLenExpression(int32_t start) {
    const bool bracketed = start < S().Length && (S().UpperLine[start] == '(' || S().UpperLine[start] == '[');
    OpenBracket();
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    bool refused = false;
    if (!word.empty() && CountOperands() > 1) {
        const SymbolRecord kept = CurrentSymbol;
        ClassifyOperand(0, word);
        const bool stringVariable = CurrentSymbol.Type == TypeCode::String;
        CurrentSymbol = kept;
        if (stringVariable) {
            const std::string written = AsWrittenInSource(word);
            ReportError(1, bracketed ? "LEN takes a string, not an expression of one: write LEN(" + written +
                                           ") for the length of " + written
                                     : "LEN without brackets takes the rest of the expression as its string: write "
                                       "LEN(" + written + ") to use the length of " + written + " in an expression");
            refused = true;
        }
    }
    S().Pos = start;
    return refused;
}

}  // namespace

void CompileLen(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    SkipBlanks();
    const int32_t start = S().Pos;
    OpenBracket();
    PeekWord();
    const int32_t wordAt = S().Pos;
    (void)wordAt;
    if (QuotedStringRead) {
        // A literal's length is known here.
        SkipBlanks();
        const int32_t q = S().Pos;
        ReadWord();
        const std::string text = ReadQuotedTextAt(q).text;
        EmitMovlw(std::to_string(text.size()));
        CloseBracket();
        StoreStringResult(type, name, bit);
        return;
    }
    S().Pos = start;
    if (StringVariableInLenExpression(start)) return;
    StringSource source;
    if (!LoadStringSource("0", false, source)) return;
    CloseBracket();
    if (source.place == StringPlace::Code) {
        EmitClrf("TBLPTRU");
        Require(kLenCode);
        EmitLibraryCall("len@mstr");
    } else {
        EmitClrfWreg();
        EmitMovf("POSTINC0", true);
        EmitBz("$ + 6");
        EmitIncfsz("WREG", true);
        EmitBra("$ - 6");
    }
    WValueUnknown = 1;
    StoreStringResult(type, name, bit);
}

void CompileStrcmp(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    StringSource first, second;
    if (!LoadStringSource("0", false, first)) return;
    if (!ExpectComma()) return;
    if (!LoadStringSource("1", false, second)) return;
    CloseBracket();
    const bool firstCode = first.place == StringPlace::Code, secondCode = second.place == StringPlace::Code;
    if (firstCode && secondCode) {
        ReportError(1, "Invalid comparison of two string constants");
    } else if (firstCode || secondCode) {
        // The code-memory operand was loaded last into TBLPTR when it was the second; the RAM one
        // goes to FSR0 for the routine.
        if (firstCode) MoveWordToWord("FSR1L", "FSR0L");
        EmitClrf("TBLPTRU");
        Require(kRamCodeCompare);
        EmitLibraryCall("cdst@cmp");
        // The routine answers in Z only: W = 0 when equal, 1 when not.
        EmitMovlw("1");
        EmitSkipIfNotZero();
        EmitMovlw("0");
    } else {
        EmitStringCompareLoop();
    }
    WValueUnknown = 1;
    StoreStringResult(type, name, bit);
}

void CompileValFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const char open = SkipBlanks();
    const bool bracketed = open == '(' || open == '[';
    OpenBracket();
    SkipBlanks();
    ReadWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) return ReportErrorCode(15);
    ClassifyOperand(1, word);
    if (CurrentSymbol.Type == TypeCode::None) return;
    if (CurrentSymbol.Type != TypeCode::String && CurrentSymbol.Type != TypeCode::ByteArray)
        return ReportError(21, word);
    const std::string source = CurrentSymbol.Value;
    const int32_t size = CurrentSymbol.Size;
    if (!ExpectComma()) return;
    SkipBlanks();
    ReadWord();
    const std::string base = S().WordBuffer;
    int slot = 0;
    const char* routine = "";
    if (base.empty()) return ReportError(1, "DEC, HEX, or BIN text expected in VAL");
    if (base == "DEC") slot = kValDec, routine = "valdec@32";
    else if (base == "HEX") slot = kValHex, routine = "valhex@32";
    else if (base == "BIN") slot = kValBin, routine = "valbin@32";
    else return ReportError(1, "Unknown Conversion type in VAL");
    // An opened bracket must close ("VAL(S, DEC" compiled as if it did).
    if (bracketed) {
        const char close = SkipBlanks();
        if (close != ')' && close != ']') return ReportError(1, "Closing parenthasis missing");
    }
    CloseBracket();
    // The number read is whole: a FLOAT target gets no fraction.
    if (type == TypeCode::Float)
        ReportReminder(1, "Value converted in " + WrittenName(name) + " will be rounded to the nearest whole number");
    UseSystemVariables({"PP0", "PP0H", "PP0HH", "PP0HHH", "PP1", "PP1H", "PP2", "PP2H", "PP2HH", "PP2HHH", "PPZ",
                        "PPZH", "PPZHH", "PPZHHH", "GPR", "GEN4", "GEN4H", "RPFH"});
    Require(slot);
    EmitLfsr("0", source);
    // The characters VAL may read: the whole variable (a byte array need not hold a terminator).
    EmitMovlw(std::to_string(size > 255 ? 255 : size));
    EmitLibraryCall(routine);
    WValueUnknown = 1;
    StoreDwordResult("PP2", type, name, bit);
}

}  // namespace compiler
