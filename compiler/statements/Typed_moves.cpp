// The typed-move statements (NUM_BYTE, BYTE_WORD, FLOAT_DWORD ... LABEL_WORD, NUM_SFR) and
// LOADPARAMETER. They compile to no instructions of their own: each writes a line that calls a
// macro of the library's assembler include file, and LOADPARAMETER writes conditional-assembly
// blocks that choose one such macro by the kind the macro call wrote for a parameter.
#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "compiler/core/Bit_number.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// Accumulator: the macro returns through the float accumulator's bytes (PP_AARGH ...), which
// exist in a program only when something reserves them.
enum class FloatUse : uint8_t { None, Conversion, FromFloat, Accumulator };

struct TypedMove {
    const char* word;
    bool bankReset;   // the macro ends with bank 0 selected
    FloatUse floats;  // reserves the float work variables
    size_t routine;   // the conversion routine it calls (with FloatUse::Conversion)
};

constexpr size_t kNoRoutine = 0;

// Every typed-move word except the NUM_FSR forms; the macro is the word in lower case.
constexpr std::array<TypedMove, 49> kTypedMoves{{
    {"NUM_WREG", false, FloatUse::None, kNoRoutine},
    {"NUM_BYTE", true, FloatUse::None, kNoRoutine},
    {"NUM_WORD", true, FloatUse::None, kNoRoutine},
    {"NUM_BIT", true, FloatUse::None, kNoRoutine},
    {"BYTE_WREG", false, FloatUse::None, kNoRoutine},
    {"BYTE_BYTE", false, FloatUse::None, kNoRoutine},
    {"BYTE_WORD", true, FloatUse::None, kNoRoutine},
    {"BYTE_BIT", true, FloatUse::None, kNoRoutine},
    {"WORD_WREG", false, FloatUse::None, kNoRoutine},
    {"WORD_BYTE", false, FloatUse::None, kNoRoutine},
    {"WORD_WORD", false, FloatUse::None, kNoRoutine},
    {"WORD_BIT", true, FloatUse::None, kNoRoutine},
    {"BIT_WREG", true, FloatUse::None, kNoRoutine},
    {"BIT_BYTE", true, FloatUse::None, kNoRoutine},
    {"BIT_WORD", true, FloatUse::None, kNoRoutine},
    {"BIT_BIT", true, FloatUse::None, kNoRoutine},
    {"WREG_BYTE", false, FloatUse::None, kNoRoutine},
    {"WREG_WORD", true, FloatUse::None, kNoRoutine},
    {"WREG_BIT", true, FloatUse::None, kNoRoutine},
    {"NUM_DWORD", true, FloatUse::None, kNoRoutine},
    {"BYTE_DWORD", true, FloatUse::None, kNoRoutine},
    {"WORD_DWORD", true, FloatUse::None, kNoRoutine},
    {"BIT_DWORD", true, FloatUse::None, kNoRoutine},
    {"WREG_DWORD", true, FloatUse::None, kNoRoutine},
    {"DWORD_WREG", false, FloatUse::None, kNoRoutine},
    {"DWORD_BYTE", false, FloatUse::None, kNoRoutine},
    {"DWORD_WORD", false, FloatUse::None, kNoRoutine},
    {"DWORD_DWORD", false, FloatUse::None, kNoRoutine},
    {"DWORD_BIT", true, FloatUse::None, kNoRoutine},
    {"NUM_FLOAT", true, FloatUse::None, kNoRoutine},
    {"BYTE_FLOAT", false, FloatUse::Conversion, RoutineSlot::Int08ToFloat},
    {"DWORD_FLOAT", false, FloatUse::Conversion, RoutineSlot::Int32ToFloat},
    {"WORD_FLOAT", false, FloatUse::Conversion, RoutineSlot::Int16ToFloat},
    {"BIT_FLOAT", true, FloatUse::Conversion, RoutineSlot::Int08ToFloat},
    {"WREG_FLOAT", false, FloatUse::Conversion, RoutineSlot::Int08ToFloat},
    {"FLOAT_WREG", false, FloatUse::FromFloat, kNoRoutine},
    {"FLOAT_BYTE", false, FloatUse::FromFloat, kNoRoutine},
    {"FLOAT_WORD", false, FloatUse::FromFloat, kNoRoutine},
    {"FLOAT_DWORD", false, FloatUse::FromFloat, kNoRoutine},
    {"FLOAT_FLOAT", false, FloatUse::None, kNoRoutine},
    {"FLOAT_BIT", true, FloatUse::FromFloat, kNoRoutine},
    {"LABEL_WORD", false, FloatUse::None, kNoRoutine},
    {"RETURN_WREG", false, FloatUse::None, kNoRoutine},
    {"RETURN_BIT", false, FloatUse::None, kNoRoutine},
    {"RETURN_BYTE", false, FloatUse::None, kNoRoutine},
    {"RETURN_WORD", false, FloatUse::Accumulator, kNoRoutine},
    {"RETURN_DWORD", false, FloatUse::Accumulator, kNoRoutine},
    {"RETURN_FLOAT", false, FloatUse::Accumulator, kNoRoutine},
    {"NUM_SFR", false, FloatUse::None, kNoRoutine},
}};

const TypedMove* FindTypedMove(const std::string& word) {
    for (const TypedMove& m : kTypedMoves)
        if (word == m.word) return &m;
    return nullptr;
}

// The FSR number of a NUM_FSR form, or -1.
int FsrNumber(const std::string& word) {
    if (word == "NUM_FSR" || word == "NUM_FSR0") return 0;
    if (word == "NUM_FSR1") return 1;
    if (word == "NUM_FSR2") return 2;
    return -1;
}

std::string MacroText(const std::string& word) {
    if (word == "LABEL_WORD") return "\tLabel_Word ";
    std::string text = "\t";
    for (char c : word) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text + " ";
}

// Every line of LOADPARAMETER stands alone between the listing switches.
void EmitSwitched(const std::string& line) {
    EmitNolistDirective();
    EmitLine(line);
    EmitListDirective();
}

// LOADPARAMETER's blocks, in order: the if-line (S is the kind symbol) and the macro line per
// destination type (empty: the block has none).
enum Dest : size_t { DByte, DWord, DDword, DFloat, DBit };

// The text one operand word has in the generated code. A name the program defines that the
// generated code writes with a leading "_" (a one-letter name, or one of the device's bit names
// such as OV, which the assembler knows as bit numbers) becomes what it stands for: a variable
// its assembler name, a constant its value, and a BIT or a bit alias its byte and bit number
// ("_B#VR1,0", "PORTB,0") when `withBit` is set, else its byte alone. Other names are the
// assembler's own symbols already. Inside a macro body the body's parameter and #LOCAL names
// stand for what the call passes and stay as written, while the program's variables there are
// mapped as anywhere else.
std::string OperandPlace(const std::string& word, bool withBit) {
    const size_t b = word.find_first_not_of(" \t");
    const size_t e = word.find_last_not_of(" \t");
    if (b == std::string::npos || !IsIdentifierStart(word[b])) return word;
    std::string name = word.substr(b, e - b + 1);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return word;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (IsMacroBodyName(name)) return word;
    std::string prefixed = name;
    PrefixShortName(prefixed);
    if (prefixed == name || !FindVariable(0, prefixed)) return word;
    std::string place = CurrentSymbol.Value;
    if (CurrentSymbol.Type == TypeCode::Bit && withBit) place += "," + Dec(static_cast<uint32_t>(CurrentSymbol.Size));
    return word.substr(0, b) + place + word.substr(e + 1);
}

// The operand text of a typed-move statement with each comma-separated word mapped.
std::string AssemblerOperands(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out += OperandPlace(text.substr(start, comma - start), true);
        if (comma == std::string::npos) return out;
        out += ',';
        start = comma + 1;
    }
}

// NUM_FLOAT's value written as a number (or a constant's name) is a FLOAT's value: its float
// image, which "num_float" stores. The integer as written would land in the bytes as they stand
// (NUM_FLOAT 2 gave 2.35E-38). Anything else goes through as written.
std::string FloatMoveOperands(const std::string& text) {
    const size_t comma = text.find(',');
    const std::string value = text.substr(0, comma);
    const size_t b = value.find_first_not_of(" \t");
    if (b == std::string::npos) return text;
    const size_t e = value.find_last_not_of(" \t");
    std::string word = value.substr(b, e - b + 1);
    const bool negative = word[0] == '-';
    if (negative) word.erase(0, 1);
    if (word.empty() || IsMacroBodyName(word)) return text;
    std::string name = word;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (IsIdentifierStart(name[0])) PrefixShortName(name);
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(IsIdentifierStart(name[0]) ? 0 : 1, name);
    // An integer constant counts as signed, as a SYMBOL of -1 is written.
    std::string number;
    if (CurrentSymbol.Type == TypeCode::FloatConstant)
        number = CurrentSymbol.Value;
    else if (CurrentSymbol.Type == TypeCode::IntConstant)
        number = Dec(static_cast<int32_t>(ParseNumber(CurrentSymbol.Value)));
    else
        return text;
    const bool below = number[0] == '-';
    if (below) number.erase(0, 1);
    if (below != negative) number = "-" + number;
    return value.substr(0, b) + Dec(FloatConstantImage(number)) + (comma == std::string::npos ? "" : text.substr(comma));
}

// How many operands the macro of a typed move takes: a BIT is two (its byte and its bit number),
// W none, anything else one.
size_t OperandCount(const std::string& word, int fsr) {
    if (fsr >= 0) return 1;
    auto part = [](const std::string& kind) -> size_t {
        if (kind == "WREG") return 0;
        if (kind == "BIT") return 2;
        return 1;
    };
    const size_t bar = word.find('_');
    const std::string source = word.substr(0, bar), destination = word.substr(bar + 1);
    if (source == "RETURN") return part(destination);
    return part(source) + part(destination);
}

// One operand item of a typed move: a name, a number (a float's exponent signed too, which the
// check of malformed numbers then judges) or a quoted character, a sign before it allowed. The item is checked here since the assembler's message
// would name no line of the program.
bool PlainOperandItem(const std::string& item) {
    if (item.size() >= 2 && item.front() == '"') return item.back() == '"' && item.find('"', 1) == item.size() - 1;
    size_t i = item[0] == '-' || item[0] == '~' ? 1 : 0;
    if (i >= item.size()) return false;
    const bool number = std::isdigit(static_cast<unsigned char>(item[i])) || item[i] == '.';
    for (const size_t from = i; i < item.size(); ++i) {
        const char c = item[i];
        const bool exponentSign = number && (c == '-' || c == '+') && i > from && (item[i - 1] == 'E' || item[i - 1] == 'e');
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '%' && c != '.' && !exponentSign)
            return false;
    }
    return item != "_";
}

// Reads the operands of a typed move up to the end of the statement (a line ending in "_" goes on
// with the next), each item checked; false after an error at the line. A comma with no item
// before or after it, a word or bracket left after an item and an item of any other form are
// refused here: they reached only the assembler. `written` is the operands' text as written on
// the line (items joined by ", " when they went on over continued lines).
bool ReadTypedMoveOperands(std::vector<std::string>& items, std::string& written) {
    LineScanStateRecord& s = LineScanState;
    char c = SkipBlanks();
    if (c == 0 || IsStatementEnd(c) || s.Pos >= s.Length) return true;
    const int32_t line = SourceLineIndex, first = s.Pos;
    int32_t end = first;
    for (;;) {
        c = SkipBlanks();
        if (c == ',') {
            ReportErrorCode(78);
            return false;
        }
        const int32_t start = s.Pos;
        std::string item;
        bool quoted = false;
        while (s.Pos < s.Length) {
            const char k = OriginalAt(s.Pos);
            if (!quoted && (IsBlank(k) || k == ',' || IsStatementEnd(k))) break;
            if (k == '"') quoted = !quoted;
            item += k;
            ++s.Pos;
        }
        if (item.empty() || !PlainOperandItem(item)) {
            s.Pos = start;
            if (!CheckStatementEnd()) ReportErrorCode(15);
            return false;
        }
        items.push_back(item);
        end = s.Pos;
        c = SkipBlanks();
        if (c != ',' || s.Pos >= s.Length) break;
        ++s.Pos;
        if (CommaEndsStatement()) return false;
    }
    if (CheckStatementEnd()) return false;
    if (SourceLineIndex == line) {
        written = s.OriginalLine.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
    } else {
        for (const std::string& item : items) written += (written.empty() ? "" : ", ") + item;
    }
    return true;
}

// A BIT's bit number given as a constant below 0 or above 7, reported at the line: the macro's
// instruction keeps three bits of it (NUM_BIT 1, Q, 9 set bit 1; NUM_BIT 1, Q, -1 bit 7). `operands` are the assembler's, a BIT as its byte and bit number.
bool BitNumberBeyondByte(const std::string& word, const std::string& operands) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t comma = operands.find(',', start);
        std::string part = operands.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
        parts.push_back(b == std::string::npos ? std::string() : part.substr(b, e - b + 1));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const auto beyond = [](const std::string& bit) {
        const std::optional<int64_t> n = ConstantBitNumberText(bit);
        return n && !BitNumberInRange(*n, 7, "");
    };
    const bool sourceBit = word.rfind("BIT_", 0) == 0;
    const bool destinationBit = word.size() > 4 && word.compare(word.size() - 4, 4, "_BIT") == 0;
    return (sourceBit && parts.size() >= 2 && beyond(parts[1])) || (destinationBit && beyond(parts.back()));
}

}  // namespace

bool IsTypedMoveWord(const std::string& word) { return FindTypedMove(word) || FsrNumber(word) >= 0; }

void CompileTypedMove() {
    const std::string word = CommandWord;
    if (OptimiserLevel != 0) EmitSourceLineMarker();
    const int fsr = FsrNumber(word);
    const TypedMove* move = FindTypedMove(word);
    if (fsr < 0) WValueUnknown = 1;
    if (move && move->floats == FloatUse::Conversion) {
        UseFloatConversionVariables();
        RequiredRoutineFlags[move->routine] = 1;
    } else if (move && move->floats == FloatUse::FromFloat) {
        UseFloatVariables();
    } else if (move && move->floats == FloatUse::Accumulator) {
        for (const char* part : {"PP_AARG", "PP_AARGH", "PP_AARGHH", "PP_AARGHHH"}) UseSystemVariable(part);
    }
    std::vector<std::string> items;
    std::string text;
    if (!ReadTypedMoveOperands(items, text)) return;
    // A malformed number went to the assembler as written, whose errors name no line of the
    // program: refused here at its line.
    bool bodyName = false;
    for (const std::string& item : items) {
        if (IsNumberStart(item[0]) && item[0] != '"' && !WellFormedNumber(item))
            return ReportError(1, "Malformed number '" + item + "'");
        bodyName = bodyName || IsMacroBodyName(item);
    }
    const std::string operands = AssemblerOperands(word == "NUM_FLOAT" ? FloatMoveOperands(text) : text);
    // The operands the macro takes, a BIT variable counting as its byte and bit number. A macro
    // parameter may stand for either, so a body's own names are not counted.
    if (!bodyName) {
        const size_t wanted = OperandCount(word, fsr);
        const size_t given = operands.empty() ? 0 : static_cast<size_t>(std::count(operands.begin(), operands.end(), ',')) + 1;
        if (given < wanted) return ReportErrorCode(15);
        if (given > wanted)
            return ReportError(1, word + " takes " + Dec(static_cast<uint32_t>(wanted)) + " operand" +
                                      (wanted == 1 ? "" : "s") + " (a BIT as its byte and bit number): " +
                                      Dec(static_cast<uint32_t>(given)) + " given");
        if (BitNumberBeyondByte(word, operands)) return;
    } else if (items.empty()) {
        return ReportErrorCode(15);
    }
    if (fsr >= 0) {
        EmitLine("\tLfsr " + Dec(fsr) + "," + operands);
        return;
    }
    EmitNolistDirective();
    EmitLine(MacroText(word) + operands);
    EmitListDirective();
    if (move && move->bankReset) {
        CurrentRamBank = 0;
        EmitLine("ram_bank = 0");
    }
}

void CompileLoadParameter() {
    LineScanStateRecord& s = LineScanState;
    auto operand = [&](bool dotted, bool commaAfter, std::string& out) {
        dotted ? ReadDottedWord() : ReadWord();
        out = s.WordBuffer;
        if (out.empty()) {
            ReportErrorCode(15);
            return false;
        }
        return !commaAfter || ExpectComma();
    };
    std::string S, T, V, D;
    if (!operand(false, true, S) || !operand(false, true, T) || !operand(true, true, V) ||
        !operand(true, false, D))
        return;
    // V and D each fill one operand place of the macros: a BIT stands there by its byte (a BIT
    // destination gets its bit number from the lookup below).
    V = OperandPlace(V, false);
    // The kind symbol is mapped as well: a program's SYMBOL named like a bit of the device (Z,
    // GIE) is a bit number to the assembler. Its "_Bit" companion keeps the name as written.
    const std::string kindName = S;
    S = OperandPlace(S, false);
    const std::string dText = D;
    D = OperandPlace(D, false);
    const std::array<const char*, 5> types{"BYTE", "WORD", "DWORD", "FLOAT", "BIT"};
    size_t dest = types.size();
    for (size_t i = 0; i < types.size(); ++i)
        if (T == types[i]) dest = i;

    // The blocks run the typed-move macros, some of which end in bank 0 and the rest of which
    // leave the bank as they found it: with bank 0 selected first, every way through ends there.
    ResetRamBank();

    std::string N;
    auto bitDestination = [&] {
        ClassifyOperand(1, dText);
        D = CurrentSymbol.Value;
        N = Dec(static_cast<uint32_t>(CurrentSymbol.Size));
    };
    const std::string bitValue = V + "," + kindName + "_Bit,";
    auto fsrRule = [&]() -> std::string {
        const uint32_t a = AddressOf(D);
        if (a == 0xFE9) return " num_FSR0 " + V;
        if (a == 0xFE1) return " num_FSR1 " + V;
        if (a == 0xFD9) return " num_FSR2 " + V;
        return " num_word " + V + "," + D;
    };
    struct Block {
        std::string ifLine;
        bool classifiesBit;
    };
    // SNum32 is the kind of a negative constant a macro call passes; only a body knows its name
    // (one of its Local kinds), so the test for it stands in a body's blocks alone.
    const Block blocks[9] = {
        {"if((" + S + "==Num8) || (" + S + "==Num16) || (" + S + "==Num32) || (" + S + "==SNum8) || (" + S +
             "==SNum16) || (" + S + (InMacroBody() ? "==SNum32) || (" + S : "") + "==FNum))",
         true},
        {"if(" + S + " == Byte)", true},
        {"if(" + S + " == Word)", true},
        {"if(" + S + " == Dword)", true},
        {"if(" + S + " == Float)", true},
        {"if(" + S + " == Bit)", true},
        {"if(" + S + " == String)", false},
        {"if((" + S + " == Byte_Array_Ptr) || (" + S + " == Word_Array_Ptr))", false},
        {"if((" + S + " == Label) || (" + S + " == Char))", false},
    };
    for (size_t b = 0; b < 9; ++b) {
        EmitSwitched(blocks[b].ifLine);
        if (dest == types.size()) {
            ReportError(1, "Unknown Destination Variable Type");
            return;
        }
        if (dest == DBit && blocks[b].classifiesBit) bitDestination();
        const std::string vd = V + "," + D;
        std::string line;
        switch (b) {
            case 0: {
                if (dest == DFloat) {
                    // A float constant arrives as its image; an integer one is converted, as an
                    // assignment of it to a FLOAT would be (its bytes as they stand are no float).
                    EmitSwitched("if(" + S + " == FNum)");
                    EmitSwitched(" num_float " + vd);
                    EmitSwitched("else");
                    EmitSwitched(" num_dword " + vd);
                    line = " dword_float " + D + "," + D;
                    UseFloatConversionVariables();
                    RequiredRoutineFlags[RoutineSlot::Int32ToFloat] = 1;
                    break;
                }
                static const char* m[] = {" num_byte ", " num_word ", " num_dword ", " num_float ", " num_bit "};
                line = m[dest] + vd + (dest == DBit ? "," + N : "");
                break;
            }
            case 1:
            case 2:
            case 3: {
                // Into a FLOAT the integer is converted (a BYTE or WORD without a sign, a DWORD
                // with its sign), as an assignment converts it: the block was empty and the
                // destination kept its old value.
                static const char* src[] = {"", " byte_", " word_", " dword_"};
                static const char* dst[] = {"byte ", "word ", "dword ", "float ", "bit "};
                line = src[b] + std::string(dst[dest]) + vd + (dest == DBit ? "," + N : "");
                if (dest == DFloat) {
                    static const size_t routine[] = {0, RoutineSlot::Int08ToFloat, RoutineSlot::Int16ToFloat,
                                                     RoutineSlot::Int32ToFloat};
                    UseFloatConversionVariables();
                    RequiredRoutineFlags[routine[b]] = 1;
                }
                break;
            }
            case 4: {
                // A FLOAT into an integer is converted as an assignment converts it (rounded to
                // the nearest whole number): the block was empty for every integer destination,
                // which kept its old value (a FLOAT function's value passed to a BYTE parameter).
                static const char* m[] = {" float_byte ", " float_word ", " float_dword ", " float_float ", ""};
                // (The call that passed the FLOAT has brought in the conversion and its registers.)
                line = dest == DBit ? " float_bit " + V + "," + D + "," + N : m[dest] + vd;
                break;
            }
            case 5: {
                static const char* m[] = {" bit_byte ", " bit_word ", " bit_dword ", " bit_float ", " bit_bit "};
                line = m[dest] + bitValue + D + (dest == DBit ? "," + N : "");
                if (dest == DFloat) {
                    UseFloatConversionVariables();
                    RequiredRoutineFlags[RoutineSlot::Int08ToFloat] = 1;
                }
                break;
            }
            default: {
                if (dest == DByte) line = " num_byte " + vd;
                if (dest == DWord) line = b == 8 ? " label_word " + vd : fsrRule();
                if (dest == DDword) line = b == 8 ? " label_Pointer " + V : " num_dword " + vd;
                if (dest == DFloat) line = " num_float " + vd;
                if (dest == DBit) line = " num_bit " + bitValue + D;
                break;
            }
        }
        if (!line.empty()) EmitSwitched(line);
        if (b == 0 && dest == DFloat) EmitSwitched("endif");
        EmitSwitched("endif");
    }
    CurrentRamBank = 0;
    EmitLine("ram_bank = 0");
    CheckStatementEnd();
}

}  // namespace compiler
