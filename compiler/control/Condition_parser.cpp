// Condition_parser: the conditions of IF, ELSEIF, WHILE and UNTIL. Each comparison is reduced to
// two operands with type letters and a relation and handed to CompileComparison; operands that
// are more than a variable or a constant are computed into KVP#VAR temporaries first.
//
// An operand is found by its extent: from its first character to the next relational operator,
// logical word (AND, OR, XOR, NOT, NAND, NOR, THEN) or statement end outside brackets. The
// operand compilers then see a line that ends there, so an expression never reads into the
// relation that follows it.
#include "compiler/control/Condition_parser.h"

#include <array>
#include <cstring>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/control/Compares.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"

namespace compiler {

int32_t ConditionCompilerState = 7;
ConditionStateRecord ConditionState;

namespace {

// Temporary strings that LEFT$, RIGHT$ and MID$ operands took: given back with the temporaries.
int32_t savedTempStrings = 0;

ConditionStateRecord& CS() { return ConditionState; }
LineScanStateRecord& S() { return LineScanState; }

bool IsLogicalWord(const std::string& w) {
    return w == "AND" || w == "OR" || w == "XOR" || w == "NOT" || w == "NAND" || w == "NOR" ||
           w == "THEN";
}

bool IsWordChar(char c) { return IsIdentifierChar(c) || c == '.' || c == '#'; }

// A CASE value ends at the word TO of a range as well.
bool gStopAtTo = false;

// Both sides of the relation being compiled are worked out in 32 bits (see RelationNeedsDword).
bool gRelationDword = false;
// The same look-ahead's finding that the relation works in at least 16 bits: a side holds a WORD,
// an expression or a constant above 255.
bool gRelationWord = false;

// The word starting at i (identifier characters, '.', '#'), upper case.
std::string WordAt(int32_t i) {
    std::string w;
    while (i < S().Length && IsWordChar(UpperAt(i))) w += UpperAt(i++);
    return w;
}

// The next token without moving the scan position: a word, or one or two operator characters.
std::string PeekToken(int32_t* end = nullptr) {
    const int32_t line = SourceLineIndex;
    int32_t saved = S().Pos;
    char c = SkipBlanks();
    int32_t i = S().Pos;
    // A continuation mark has joined the next line: the condition goes on there.
    if (SourceLineIndex != line) saved = 0;
    S().Pos = saved;
    std::string t;
    if (i >= S().Length || c == 0) {
        if (end) *end = i;
        return t;
    }
    if (IsIdentifierStart(c)) {
        t = WordAt(i);
    } else if (c == '<' || c == '>' || c == '=' || c == '!') {
        t = c;
        char d = UpperAt(i + 1);
        if ((d == '=' ) || (c == '<' && d == '>')) t += d;
    } else {
        t = c;
    }
    if (end) *end = i + static_cast<int32_t>(t.size());
    return t;
}

std::string ReadToken() {
    int32_t end = 0;
    std::string t = PeekToken(&end);
    CS().TokenStart = S().Pos;
    S().Pos = end;
    return t;
}

// LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL: a value, a comma (LOOKDOWNL also a relation) and a
// bracketed list, all of it one operand.
bool IsListFunction(const std::string& w) {
    return w == "LOOKUP" || w == "LOOKUPL" || w == "LOOKDOWN" || w == "LOOKDOWNL";
}

// The end of the operand that starts at the scan position (blanks before it trimmed).
int32_t OperandEnd() {
    int32_t i = S().Pos;
    while (i < S().Length && IsBlank(UpperAt(i))) ++i;
    // A macro call's parameters and a function word's arguments written without brackets
    // (GETBIT X, K; DIG W, 1) are separated by commas that belong to the operand.
    const uint8_t macroReturnType = CurrentMacroReturnType;
    const bool macroCall = FindMacro(0, WordAt(i));
    CurrentMacroReturnType = macroReturnType;
    // A function's value may carry a sign (-DIG W, 1): its commas are still its own.
    int32_t word = i;
    if (word < S().Length && (UpperAt(word) == '-' || UpperAt(word) == '~')) {
        ++word;
        while (word < S().Length && IsBlank(UpperAt(word))) ++word;
    }
    const bool functionCall = LookupKeyword(WordAt(word)) >= 0 && KeywordClass == 1;
    // A list function's commas and relation belong to it up to the end of its list.
    bool inListCall = IsListFunction(WordAt(i));
    // A continuation mark ends the operand; the blank scanner joins the next line there.
    const int32_t mark = ContinuationMarkIndex();
    i = S().Pos;
    int depth = 0;
    bool quoted = false;
    bool atWordStart = true;
    int32_t lastNonBlank = i;
    while (i < S().Length) {
        char c = UpperAt(i);
        if (i == mark && !inListCall) break;
        if (quoted) {
            if (c == '"') quoted = false;
            lastNonBlank = ++i;
            continue;
        }
        if (c == '"') {
            quoted = true;
            lastNonBlank = ++i;
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) {
            --depth;
            if (c == ']' && depth == 0 && inListCall) {
                inListCall = false;
                lastNonBlank = ++i;
                atWordStart = true;
                continue;
            }
        }
        if (depth == 0 && inListCall) {
            if (IsStatementEnd(c)) break;
        } else if (depth == 0) {
            // "<<" and ">>" are shifts, which bind more strongly than a comparison: part of the operand.
            if ((c == '<' || c == '>') && UpperAt(i + 1) == c) {
                i += 2;
                lastNonBlank = i;
                atWordStart = true;
                continue;
            }
            if (c == '=' || c == '<' || c == '>' || c == '!' || IsStatementEnd(c) || (c == ',' && !macroCall && !functionCall)) break;
            if (atWordStart && IsIdentifierStart(c)) {
                std::string w = WordAt(i);
                if ((IsLogicalWord(w) || (gStopAtTo && w == "TO")) && i > S().Pos) break;
                i += static_cast<int32_t>(w.size());
                lastNonBlank = i;
                atWordStart = false;
                continue;
            }
        }
        atWordStart = !IsWordChar(c);
        if (!IsBlank(c)) lastNonBlank = i + 1;
        ++i;
    }
    return lastNonBlank;
}

// What the brackets in the operand text from `from` to `end` show. Groups: they hold a comparison
// or a logical word, an attempt to group comparisons, which a condition does not do (AND is worked
// out before OR and XOR instead); an expression in brackets holds neither. Stray: a ")" closes no
// bracket opened there (`stray` its index), text that belongs to no operand.
enum class Brackets { Fine, Groups, Stray };

Brackets CheckBrackets(int32_t from, int32_t end, int32_t& stray) {
    int depth = 0;
    bool quoted = false;
    for (int32_t i = from; i < end; ++i) {
        const char c = UpperAt(i);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')') {
            if (depth == 0) {
                stray = i;
                return Brackets::Stray;
            }
            --depth;
        }
        if (depth == 0) continue;
        if (c == '=' || c == '!') return Brackets::Groups;
        if (c == '<' || c == '>') {
            if (UpperAt(i + 1) != c) return Brackets::Groups;  // "<<" and ">>" are shifts
            ++i;
            continue;
        }
        if (IsIdentifierStart(c) && (i == from || !IsWordChar(UpperAt(i - 1)))) {
            const std::string w = WordAt(i);
            if (IsLogicalWord(w)) return Brackets::Groups;
            i += static_cast<int32_t>(w.size()) - 1;
        }
    }
    return Brackets::Fine;
}

// Text after an operand that belongs to none (a stray ")"): the statement-end check's message
// for the text from `at` to the operand's end, as an assignment gives it for `R = A)`.
void ReportTextAfterOperand(int32_t at, int32_t end) {
    const LineScanStateRecord saved = S();
    CutCurrentLine(end);
    S().Pos = at;
    CheckStatementEnd();
    S() = saved;
    S().Pos = S().Length;
}

char LetterOfType(uint8_t type) {
    switch (type) {
        case TypeCode::Byte: return 'B';
        case TypeCode::Word: return 'W';
        case TypeCode::Dword: return 'D';
        case TypeCode::Float: return 'F';
        case TypeCode::Bit: return 'T';
        case TypeCode::IntConstant: case TypeCode::FloatConstant: return 'C';
        case TypeCode::QuotedString: return 'Q';
        case TypeCode::String: return 'Z';
        case TypeCode::Label: return 'L';
        default: return 0;
    }
}

// The temporary type of a built-in function used as an operand: the type that holds the value
// the function gives in an assignment, so that the comparison sees that value. ABS keeps the kind
// of its argument (`argument`: the operand's pre-scan): the magnitude of a FLOAT is a FLOAT (a
// WORD compared 0.25 as 0) and that of a DWORD, or of a constant above 65535, a DWORD (a WORD cut
// ABS(-70000) to 4464). SIN and COS under their
// STAMP_COMPATIBLE setting are the integer sine, a BYTE as an assignment to a BYTE has it (as a
// FLOAT it read -127 where the BYTE holds 129). SIZEOF is a WORD: a byte array holds 256
// elements.
uint8_t FunctionTemporaryType(const std::string& w, const ExpressionScanFlagsRecord& argument) {
    if (w == "ABS")
        return WorkingType(argument, TypeCode::Word);
    if ((w == "SIN" && StampCompatibleSin) || (w == "COS" && StampCompatibleCos)) return TypeCode::Byte;
    static const std::array<const char*, 14> words = {"RANDOM", "DCD", "ISQR", "DIV32", "CREAD", "LREAD16",
                                                      "LOOKUPL", "LOOKDOWNL", "ADIN", "PULSIN", "COUNTER", "RCIN",
                                                      "VARPTR", "SIZEOF"};
    for (const char* x : words)
        if (w == x) return TypeCode::Word;
    if (w == "VAL" || w == "LREAD32") return TypeCode::Dword;
    for (const char* x : {"TAN", "LOG", "LOG10", "ATAN", "ASIN", "ACOS", "EXP", "POW", "COS", "SIN", "SQR"})
        if (w == x) return TypeCode::Float;
    return TypeCode::Byte;
}

void Record(uint8_t slot, const std::string& name, char letter, uint8_t bit, char sign) {
    CS().OperandName[slot] = name;
    CS().TypeLetter[slot] = std::string(1, letter);
    CS().OperandBit[slot] = bit;
    CS().OperandSign[slot] = sign;
    if (sign == '-') CS().Sign = '-';
}

// A temporary of the type for an operand computed at run time.
std::string OperandTemporary(uint8_t type) { return PushTempVariable(type); }

// A '-' or '~' before a single value: the value negated or complemented into `result` (the
// value's own temporary for an array element). False after the error for '~' before a float.
bool ApplySign(char sign, uint8_t type, const std::string& source, uint8_t bit, const std::string& result) {
    const bool negate = sign == '-';
    switch (type) {
        case TypeCode::Bit: negate ? Negate_TB(source, bit, result) : Complement_TB(source, bit, result); return true;
        case TypeCode::Word: negate ? Negate_WW(source, result) : Complement_WW(source, result); return true;
        case TypeCode::Dword: negate ? Negate_DD(source, result) : Complement_DD(source, result); return true;
        case TypeCode::Float:
            if (!negate) {
                ReportFloatComplementError();
                return false;
            }
            Negate_FF(source, result);
            return true;
        default: negate ? Negate_BB(source, result) : Complement_BB(source, result); return true;
    }
}

// The width a '-' or '~' on a single value of `type` is applied in: the relation's. 32 bits where
// it works in 32 (IF -V < E of the word 5 compares -5; in the word's own width it was 65531), 16
// where the other side is a WORD, an expression or a constant above 255 (IF W = -B of the byte 5
// holds for W = 65531, as IF W = 0 - B does; in the byte's width -B was 251), a CASE value by its
// selector's kind. Beside a byte or a byte constant a byte stays a byte: IF -B = 251. Every kind
// of single value takes it: a variable, an array or STRING element, a function's value
// (IF W = -A[K], IF D = -ABS(W2)).
uint8_t SignedValueWidth(uint8_t type, uint8_t slot) {
    const bool caseValue = gStopAtTo && slot == 2;
    const bool dwordRelation = gRelationDword || (caseValue && CS().LeftKind == TypeCode::Dword);
    const bool wordRelation = gRelationWord || (caseValue && CS().LeftKind == TypeCode::Word);
    if (dwordRelation && (type == TypeCode::Byte || type == TypeCode::Word)) return TypeCode::Dword;
    if (wordRelation && type == TypeCode::Byte) return TypeCode::Word;
    return type;
}

// Compiles the operand text between the scan position and `end` into slot `slot`.
void CompileOperandText(uint8_t slot, int32_t end) {
    LineScanStateRecord saved = S();
    int32_t start = S().Pos;
    CutCurrentLine(end);
    S().Pos = start;
    uint8_t cast = CS().CastType;
    int32_t count = CountOperands();
    const ExpressionScanFlagsRecord scanned = ExpressionScanFlags;
    S().Pos = start;
    // A list function is one operand whatever its list holds.
    {
        int32_t i = start;
        while (i < S().Length && IsBlank(UpperAt(i))) ++i;
        if (IsListFunction(WordAt(i))) count = 1;
    }
    // A constant in brackets ((-160), (~5)) is a constant expression: the single operand's reader
    // takes no bracket before a sign, and said the value was missing.
    int32_t first = start;
    while (first < S().Length && IsBlank(UpperAt(first))) ++first;
    const bool bracketedConstant = scanned.AllIntegerConstants && first < S().Length && UpperAt(first) == '(';

    if (count <= 1 && !bracketedConstant) {
        int32_t wordStart = S().Pos;
        char sign = SkipSignPrefix();
        if (sign != '-' && sign != '~') sign = 0;
        const int32_t wordPos = S().Pos;
        ReadDottedWord();
        std::string word = S().WordBuffer;
        if (word.empty()) {
            ReportErrorCode(15);
        } else if (gStopAtTo && slot == 2 && FindMacro(0, word)) {
            // The commas of a macro call's parameters cannot be told from those of a CASE line's
            // value list; its value goes into a variable first.
            ReportError(34, word);
        } else if (sign == 0 && FindMacro(0, word)) {
            uint8_t type = cast != 255 ? cast : CurrentMacroReturnType;
            std::string temp = OperandTemporary(type);
            ExpandMacroCall(1, word, type, temp, 0);
            Record(slot, temp, LetterOfType(type) ? LetterOfType(type) : 'B', 0, ' ');
        } else if (QuotedStringRead == 0 && LookupKeyword(word) >= 0) {
            if (KeywordClass == 0 || KeywordClass == 1) {
                if (word == "TOUPPER" || word == "TOLOWER") {
                    ReportConditionError(word + " not supported in comparisons", CS().ErrorFile, CS().ErrorLine);
                } else if (sign == 0 && (word == "LEFT$" || word == "RIGHT$" || word == "MID$") && !(gStopAtTo && slot == 2)) {
                    // The substring goes into a temporary string, compared like a STRING variable.
                    const Substring kind =
                        word == "MID$" ? Substring::Mid : word == "LEFT$" ? Substring::Left : Substring::Right;
                    std::string temp;
                    if (CompileSubstring(kind, 1, false, "", &temp)) Record(slot, temp, 'Z', 0, ' ');
                } else if (gStopAtTo && slot == 2) {
                    // A CASE value is compared once per CASE line against a selector computed
                    // once: a function there has no place to run. Reported at the CASE line.
                    ReportErrorCode(68);
                } else {
                    uint8_t type = FunctionTemporaryType(word, scanned);
                    // A sign before the function is applied to its value in the relation's width
                    // (IF W = -LEN(S), IF D = -ABS(W2)): it was dropped.
                    if (sign != 0 && cast == 255) type = SignedValueWidth(type, slot);
                    std::string temp = OperandTemporary(type);
                    if (IsListFunction(word)) {
                        // An index beyond the list or a value no entry matches leaves the target
                        // as it was: the temporary compares as 0 then, not as an earlier value.
                        EmitClrf(temp);
                        if (type == TypeCode::Word) EmitClrf(temp + "H");
                    }
                    S().Pos = wordPos;  // the dispatcher reads the word itself
                    if (CompileFunctionCall(word, type, temp, 0)) {
                        if (sign == 0 || ApplySign(sign, type, temp, 0, temp)) {
                            Record(slot, temp, LetterOfType(type), 0, ' ');
                            if (sign != 0 && slot == 1) CS().LeftKind = type;
                        }
                    } else  // a statement word (THEN, PRINT ...): no value to compare
                        ReportConditionError(word + " Keyword cannot be used at this position", CS().ErrorFile,
                                             CS().ErrorLine);
                }
            } else {
                ReportConditionError(word + " Keyword cannot be used at this position", CS().ErrorFile, CS().ErrorLine);
            }
        } else {
            ClassifyOperand(1, word);
            uint8_t type = CurrentSymbol.Type;
            if (type == TypeCode::String && UpperAt(S().Pos) == '[') type = TypeCode::ByteArray;
            if (type == TypeCode::Label && gStopAtTo) {
                // A label as a selector or CASE value stands for its address, a WORD.
                if (sign != 0) {
                    ReportError(1, "Cannot precede a label name with a sign or compliment");
                } else {
                    const std::string label = CurrentSymbol.Value;
                    const std::string temp = OperandTemporary(TypeCode::Word);
                    StoreLabelAddressWord(label, temp);
                    Record(slot, temp, 'W', 0, ' ');
                }
            } else if (type == TypeCode::ByteArray || type == TypeCode::WordArray) {
                uint8_t t = cast != 255 ? cast : (type == TypeCode::ByteArray ? TypeCode::Byte : TypeCode::Word);
                // The element is loaded into a temporary of the width its sign is applied in.
                if (sign != 0 && cast == 255) t = SignedValueWidth(t, slot);
                if (sign != 0 && slot == 1) CS().LeftKind = t;
                std::string temp = OperandTemporary(t);
                if (type == TypeCode::ByteArray)
                    LoadByteArrayElement(t, temp, 0);
                else
                    LoadWordArrayElement(t, temp, 0);
                if (sign == 0 || ApplySign(sign, t, temp, 0, temp)) Record(slot, temp, LetterOfType(t), 0, ' ');
            } else if (type == TypeCode::IntConstant && sign == '~') {
                // ~N is the negative constant -(N + 1), as a constant expression folds it: it was
                // compared as N, the complement dropped.
                const std::string& text = CurrentSymbol.Value;
                const int64_t n = !text.empty() && text[0] == '-' ? -static_cast<int64_t>(ParseNumber(text.substr(1)))
                                                                  : static_cast<int64_t>(ParseNumber(text));
                int64_t v = -n - 1;
                if (v < -2147483648LL) v = static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFFF));
                Record(slot, std::to_string(v < 0 ? -v : v), 'C', 0, v < 0 ? '-' : ' ');
            } else if (type == TypeCode::FloatConstant && sign == '~') {
                ReportErrorCode(74);
            } else if (type == TypeCode::IntConstant || type == TypeCode::FloatConstant) {
                // The magnitude is the operand; the minus reaches the dispatcher as the sign.
                Record(slot, CurrentSymbol.Value, 'C', 0, sign == '-' ? '-' : ' ');
            } else {
                if (cast != 255) {
                    bool widens = type == TypeCode::Bit ||
                                  (type == TypeCode::Byte && cast != TypeCode::Byte) ||
                                  (type == TypeCode::Word && (cast == TypeCode::Dword || cast == TypeCode::Float));
                    if (widens) {
                        ReportError(1, "Cannot Cast Up a single variable type");
                    } else {
                        type = cast;
                    }
                }
                char letter = LetterOfType(type);
                if (sign != 0 && letter != 0) {
                    // The signed value goes into a temporary of the variable's type (a BIT's into
                    // a BYTE one), which is then the operand.
                    uint8_t tempType = type == TypeCode::Bit ? TypeCode::Byte : type;
                    // The sign is applied in the relation's width (SignedValueWidth).
                    const uint8_t width = type == TypeCode::Bit ? type : SignedValueWidth(type, slot);
                    const bool widen = width != type;
                    if (widen) tempType = width;
                    std::string temp = OperandTemporary(tempType);
                    if (widen) {
                        MoveValue(ValueRef{type, CurrentSymbol.Value, 0}, ValueRef{width, temp, 0});
                        type = width;
                    }
                    if (ApplySign(sign, type, widen ? temp : CurrentSymbol.Value,
                                  static_cast<uint8_t>(CurrentSymbol.Size & 0xFF), temp)) {
                        Record(slot, temp, LetterOfType(tempType), 0, ' ');
                        if (slot == 1) CS().LeftKind = tempType;
                    }
                } else if (letter == 0) {
                    ReportError(21, word);
                } else {
                    Record(slot, CurrentSymbol.Value, letter, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF), ' ');
                    if (slot == 1) CS().LeftKind = type;
                }
            }
        }
        (void)wordStart;
    } else {
        uint8_t type;
        if (cast != 255) {
            type = cast;
        } else if (ExpressionScanFlags.AllIntegerConstants) {
            // The value with its sign, as a written constant is read: 5 - 10 is -5 (read unsigned
            // it was 4294967291, never equal to -5).
            const int64_t v = EvaluateSignedConstantExpression();
            Record(slot, std::to_string(v < 0 ? -v : v), 'C', 0, v < 0 ? '-' : ' ');
            type = 255;
        } else if (ExpressionScanFlags.FloatConstantExpression) {
            EvaluateFloatConstantExpression();
            Record(slot, CurrentSymbol.Value, 'C', 0, ' ');
            type = 255;
        } else if (ExpressionScanFlags.HasFloat || NeedsDwordWidth(ExpressionScanFlags)) {
            type = WorkingType(ExpressionScanFlags, TypeCode::Word);
        } else if (gRelationDword) {
            type = TypeCode::Dword;
        } else if (slot >= 2) {
            switch (CS().LeftKind) {
                case TypeCode::Bit: type = TypeCode::Byte; break;
                case TypeCode::Dword: type = TypeCode::Dword; break;
                case TypeCode::Float: type = TypeCode::Float; break;
                default: type = TypeCode::Word;
            }
        } else {
            type = TypeCode::Word;
        }
        if (type != 255) {
            std::string temp = OperandTemporary(type);
            CompileExpressionInto(type, temp, 0);
            Record(slot, temp, LetterOfType(type), 0, ' ');
            if (slot == 1) CS().LeftKind = type;
        }
    }
    CS().CastType = 255;

    bool failed = DiagnosticState.LineHasError != 0 || CS().TypeLetter[slot].empty();
    // The operand's reader must have taken the whole span: words it left ("B = 2 5", "B junk",
    // "B = B[1]" with B a BYTE) are reported, not passed over.
    if (!failed && SkipBlanks() != 0 && S().Pos < S().Length) {
        // A statement word after the operand is the statement's to judge ("IF X = 1 INC X":
        // THEN is missing): the scan stops there. So is any word after the operand that ends a
        // comparison, where the condition is complete ("IF B = 1 B = 2" lacks its THEN, "UNTIL
        // Q = 3 JUNK" its ':').
        const int32_t left = S().Pos;
        const bool wordAfterComparison = slot >= 2 && IsIdentifierStart(UpperAt(left));
        PeekWord();
        if (!QuotedStringRead && !S().WordBuffer.empty() &&
            (wordAfterComparison || (LookupKeyword(S().WordBuffer) >= 0 && KeywordClass == 0))) {
            end = left;
        } else {
            S().Pos = left;
            if (!CheckStatementEnd()) ReportErrorCode(2);
            failed = true;
        }
    }
    std::string word = S().WordBuffer;
    S().UpperLine = saved.UpperLine;
    S().OriginalLine = saved.OriginalLine;
    S().Length = saved.Length;
    S().WordBuffer = word;
    S().Pos = failed ? S().Length : end;
    if (failed) CS().Failed = 1;
}

// An optional cast word before an operand.
void ReadCast() {
    std::string t = PeekToken();
    uint8_t cast = 255;
    if (t == "BYTE") cast = TypeCode::Byte;
    else if (t == "WORD") cast = TypeCode::Word;
    else if (t == "DWORD") cast = TypeCode::Dword;
    else if (t == "FLOAT") cast = TypeCode::Float;
    else if (t == "BIT" || t == "STRING") {
        ReadToken();
        ReportError(1, "Invalid Condition CAST");
        CS().Failed = 1;
        return;
    }
    if (cast == 255) return;
    // A cast word followed by a relational operator is the operand itself (a variable so named).
    ReadToken();
    CS().CastType = cast;
}

void CompileOperand(uint8_t slot) {
    CS().TypeLetter[slot].clear();
    CS().OperandName[slot] = " ";
    SkipBlanks();
    int32_t end = OperandEnd();
    if (end <= S().Pos) {
        ReportErrorCode(15);
        CS().Failed = 1;
        return;
    }
    int32_t stray = 0;
    switch (CheckBrackets(S().Pos, end, stray)) {
        case Brackets::Groups:
            ReportError(1, "Brackets cannot group comparisons in a condition");
            CS().Failed = 1;
            return;
        case Brackets::Stray:
            ReportTextAfterOperand(stray, end);
            CS().Failed = 1;
            return;
        case Brackets::Fine: break;
    }
    CompileOperandText(slot, end);
}

// Whether the relation at the scan position needs 32 bits on both sides: one side has a DWORD,
// a constant a WORD cannot hold, or a constant expression whose value a WORD cannot hold. A
// comparison and its mirror then agree: IF W + 1 = D and IF D = W + 1 both work W + 1 out in 32
// bits (the left side used to take the width of its own operands alone, so W + 1 wrapped to 0
// there and not on the right), and a sign on a single variable (IF -V < E) is applied in 32 bits.
// A FLOAT on either side keeps each side's own reading. Nothing is compiled; the scan position
// and the pre-scan's record are put back. A relation continued on the next line is not looked
// ahead across the mark.
// What one side of a comparison asks of the width both sides are worked in.
struct SideWidth {
    bool dword = false;     // a DWORD, or a constant (or constant expression) a WORD cannot hold
    bool word = false;      // a WORD, an expression or a constant above 255
    bool floating = false;  // a FLOAT
};

// Weighs the operand at the scan position (up to its end, not across the continuation mark
// `mark`) into `w`, and leaves the scan at its end. False when no operand stands there.
bool WeighSide(int32_t mark, SideWidth& w) {
    int32_t i = S().Pos;
    while (i < S().Length && IsBlank(UpperAt(i))) ++i;
    if (i >= S().Length || (mark >= 0 && i >= mark)) return false;
    const int32_t end = OperandEnd();
    if (end <= i) return false;
    int32_t stray = 0;
    if (CheckBrackets(i, end, stray) != Brackets::Fine) return false;
    const LineScanStateRecord whole = S();
    CutCurrentLine(end);
    S().Pos = i;
    const int32_t operands = CountOperands();
    w.dword = w.dword || NeedsDwordWidth(ExpressionScanFlags);
    w.word = w.word || operands > 1;
    for (const ScannedOperand& o : ScannedOperands)
        w.word = w.word || o.TypeCode == TypeCode::Word || o.TypeCode == TypeCode::WordArray ||
                 (o.TypeCode == TypeCode::IntConstant &&
                  ParseNumber(!o.Name.empty() && o.Name[0] == '-' ? o.Name.substr(1) : o.Name) > 255);
    w.floating = w.floating || ExpressionScanFlags.HasFloat;
    S() = whole;
    S().Pos = end;
    return true;
}

// The scan state and the pre-scan's record, put back at the end of a look-ahead that compiles
// nothing and reports nothing (the compile that follows reports what is wrong).
class LookAhead {
public:
    LookAhead()
        : scan_(S()), flags_(ExpressionScanFlags), operands_(ScannedOperands), end_(ExpressionScanEnd),
          last_(ExpressionScanLast), symbol_(CurrentSymbol), hadError_(DiagnosticState.LineHasError) {
        DiagnosticState.LineHasError = 1;
    }
    ~LookAhead() {
        S() = scan_;
        ExpressionScanFlags = flags_;
        ScannedOperands = operands_;
        ExpressionScanEnd = end_;
        ExpressionScanLast = last_;
        CurrentSymbol = symbol_;
        DiagnosticState.LineHasError = hadError_;
    }
    LookAhead(const LookAhead&) = delete;
    LookAhead& operator=(const LookAhead&) = delete;

private:
    const LineScanStateRecord scan_;
    const ExpressionScanFlagsRecord flags_;
    const std::vector<ScannedOperand> operands_;
    const int32_t end_, last_;
    const SymbolRecord symbol_;
    const uint8_t hadError_;
};

// The selector's side of a SELECT: a CASE value that a comparison of its own would work in 16
// bits (IF -B = W, IF -B = 65531) makes the selector's sign applied in 16 bits too.
bool gSelectorWord = false;

bool RelationNeedsDword() {
    const LookAhead keep;
    const int32_t mark = ContinuationMarkIndex();
    SideWidth w;
    if (WeighSide(mark, w)) {
        int32_t i = S().Pos;
        while (i < S().Length && IsBlank(UpperAt(i))) ++i;
        if (i < S().Length && (mark < 0 || i < mark)) {
            S().Pos = i;
            const char c = UpperAt(i), d = UpperAt(i + 1);
            if (c == '=' || c == '<' || c == '>' || c == '!') {
                S().Pos = i + 1;
                if (d == '=' || d == '>') ++S().Pos;
                if (c == '<' && d == '>' && UpperAt(i + 2) == '=') ++S().Pos;
                int32_t j = S().Pos;
                while (j < S().Length && IsBlank(UpperAt(j))) ++j;
                const std::string cast = WordAt(j);
                if (cast == "BYTE" || cast == "WORD" || cast == "DWORD" || cast == "FLOAT")
                    S().Pos = j + static_cast<int32_t>(cast.size());
                WeighSide(mark, w);
            }
        }
    }
    gRelationWord = w.word && !w.floating;
    return w.dword && !w.floating;
}

}  // namespace

bool CaseLineNeedsWord(const std::string& line) {
    const LookAhead keep;
    const bool stopAtTo = gStopAtTo;
    gStopAtTo = true;
    SetCurrentLine(line);
    // The values start after the line's CASE or TCASE word.
    bool found = false;
    for (int32_t i = 0; i < S().Length && !found; ++i) {
        if (!IsIdentifierStart(UpperAt(i)) || (i > 0 && IsWordChar(UpperAt(i - 1)))) continue;
        const std::string w = WordAt(i);
        if (w == "CASE" || w == "TCASE") {
            S().Pos = i + static_cast<int32_t>(w.size());
            found = true;
        }
        i += static_cast<int32_t>(w.size());
    }
    // Each value is weighed on its own, as the comparison of the selector with it would be.
    bool word = false;
    while (found) {
        while (S().Pos < S().Length && (IsBlank(UpperAt(S().Pos)) || std::strchr("=<>!", UpperAt(S().Pos))))
            ++S().Pos;
        if (S().Pos >= S().Length || WordAt(S().Pos) == "ELSE") break;
        SideWidth w;
        if (!WeighSide(-1, w)) break;
        word = word || (w.word && !w.floating);
        while (S().Pos < S().Length && IsBlank(UpperAt(S().Pos))) ++S().Pos;
        if (UpperAt(S().Pos) == ',')
            ++S().Pos;
        else if (WordAt(S().Pos) == "TO")
            S().Pos += 2;
        else
            break;
    }
    gStopAtTo = stopAtTo;
    return word;
}

namespace {

bool NextIsLogicalContinuation() {
    std::string t = PeekToken();
    return t == "AND" || t == "OR" || t == "XOR" || t == "NAND" || t == "NOR";
}

// One relation: operand [relop [cast] operand]. Leaves the truth value in W (mode 1) or, for a
// single comparison, branches to the false label (mode 2). True when W holds the value.
bool ParseRelation(const std::string& falseLabel, bool negated) {
    gRelationWord = false;
    gRelationDword = !gStopAtTo && CS().CastType == 255 && RelationNeedsDword();
    CompileOperand(1);
    if (CS().Failed) return true;
    std::string op = PeekToken();
    std::string rel;
    if (op == "=" || op == "==") rel = "E";
    else if (op == "<") rel = "L";
    else if (op == "<=") rel = "LE";
    else if (op == "<>" || op == "!" || op == "!=") rel = "NE";
    else if (op == ">") rel = "G";
    else if (op == ">=") rel = "GE";
    if (rel.empty()) {
        // A lone operand: true when it is not zero.
        rel = "NE";
        Record(2, "0", 'C', 0, ' ');
    } else {
        ReadToken();
        if (op == "<>" && UpperAt(S().Pos) == '=') ++S().Pos;  // "<>=" reads as "<>"
        ReadCast();
        if (CS().Failed) return true;
        CompileOperand(2);
        if (CS().Failed) return true;
    }
    ++CS().ComparisonCount;
    CS().Relation = rel;
    CS().ComparisonCode = rel + CS().TypeLetter[1] + CS().TypeLetter[2];
    bool single = CS().ComparisonCount == 1 && !negated && !NextIsLogicalContinuation();
    CompileComparison(single ? 2 : 1, CS().ComparisonCode, CS().OperandName[1], CS().OperandBit[1],
                      CS().OperandName[2], CS().OperandBit[2], falseLabel);
    TempVariableCounter = CS().SavedTempCounter;
    TempStringCounter = savedTempStrings;
    CS().LeftKind = 1;
    CS().OperandSign[1] = CS().OperandSign[2] = ' ';
    return !single;
}

bool ParseUnary(const std::string& falseLabel) {
    CS().CastType = 255;
    ReadCast();
    if (CS().Failed) return true;
    std::string t = PeekToken();
    bool negated = t == "NOT" || t == "!";
    if (negated) {
        ReadToken();
        CS().NotSeen = 1;
    }
    bool inW = ParseRelation(falseLabel, negated);
    if (negated && !CS().Failed) EmitXorlw("1");  // W is 0 or 1; Z set when NOT ... is false
    return inW;
}

std::string Temporary(int offset) {
    std::string name = "SP#P" + Dec(CS().TempIndex + offset);
    UseSystemVariable(name);
    return name;
}

bool ParseAnd(const std::string& falseLabel) {
    bool inW = ParseUnary(falseLabel);
    while (!CS().Failed && PeekToken() == "AND") {
        ReadToken();
        std::string t = Temporary(1);
        EmitMovwf(t);
        ParseUnary(falseLabel);
        if (CS().Failed) break;
        EmitAndwf(t, false);
        inW = true;
    }
    return inW;
}

}  // namespace

void StartCondition(int32_t lineNumberPlus1, const std::string& fileName) {
    ConditionStateRecord& c = CS();
    c.ErrorFile = fileName;
    c.ErrorLine = lineNumberPlus1;
    c.OperandName[1] = c.OperandName[2] = " ";
    c.OperandSlot = 1;
    c.TempIndex = 9;
    c.ComparisonCount = 0;
    c.NotSeen = 0;
    c.Sign = ' ';
    c.CastType = 255;
    c.LeftKind = 1;
    c.Failed = 0;
    c.Token.clear();
}

bool ParseCondition(const std::string& falseLabel) {
    CS().SavedTempCounter = TempVariableCounter;
    savedTempStrings = TempStringCounter;
    CS().ComparisonCount = 0;
    CS().NotSeen = 0;
    CS().Failed = 0;
    bool inW = ParseAnd(falseLabel);
    while (!CS().Failed) {
        std::string t = PeekToken();
        if (t != "OR" && t != "XOR") break;
        ReadToken();
        std::string temp = Temporary(0);
        EmitMovwf(temp);
        ParseAnd(falseLabel);
        if (CS().Failed) break;
        t == "OR" ? EmitIorwf(temp, false) : EmitXorwf(temp, false);
        inW = true;
    }
    TempVariableCounter = CS().SavedTempCounter;
    TempStringCounter = savedTempStrings;
    CS().Token = CS().Failed ? std::string() : ReadToken();
    // Stopped at a continuation mark with no line after it (reported by the blank scanner).
    if (CS().Token.empty() && ReportContinuationWithoutLine()) CS().Failed = 1;
    return inW && !CS().Failed;
}

void CompileConditionJump(const std::string& falseLabel) {
    if (ParseCondition(falseLabel)) JumpIfConditionZero(falseLabel);
}

std::string MakeConditionLabel() {
    std::string label = "bc@LL" + Dec(LabelCounter);
    ++LabelCounter;
    return label;
}

void EmitConditionLabel(const std::string& label) {
    // Every jump here resets the bank first, so bank 0 holds on every path after the reset.
    EmitInnerLabel(label);
    ResetRamBank();
}

void EmitConditionJump(const std::string& label) { EmitJumpToLabel(label); }
void JumpIfConditionZero(const std::string& label) { EmitJumpOnBit(1, "STATUS", 2, label); }
void JumpIfConditionNotZero(const std::string& label) { EmitJumpOnBit(0, "STATUS", 2, label); }

bool SelectorWidthIsDword(bool caseValuesNeedDword, bool caseValuesNeedWord) {
    gRelationDword = caseValuesNeedDword || RelationNeedsDword();
    gSelectorWord = caseValuesNeedWord;
    return gRelationDword;
}

void SetCaseWidth(bool dword) { gRelationDword = dword; }

bool CompileCaseOperand(uint8_t slot) {
    CS().Failed = 0;
    CS().CastType = 255;
    // A sign on the selector is applied in the width of its comparisons with the CASE values, as
    // a sign on a CASE value is in the selector's (SELECT -B against CASE W or CASE 65531 kept
    // -B in 8 bits and took CASE ELSE).
    gRelationWord = slot == 1 && gSelectorWord;
    gStopAtTo = true;
    CompileOperand(slot);
    gStopAtTo = false;
    return CS().Failed == 0;
}

void ReportConditionError(const std::string& text, const std::string& file, int32_t line) {
    LineScanState.Pos = LineScanState.Length;
    CS().Failed = 1;
    DiagnosticStateRecord& d = DiagnosticState;
    // A block left open because the nesting limit skipped the rest of the source has that one
    // error already.
    if (BlockNesting.Exceeded) return;
    if (CompilePass != 3 || d.LineHasError != 0 || d.ErrorCount > kErrorLineLimit) return;
    // The opening line's own error left the block without its end: that error stands for both.
    if (ErrorReportedAtLine(file, line)) return;
    NoteReportedErrorLine(file, line);
    MessageList.Add("Error at Line [" + Dec(line) + "]\tIn file [" + file + "]\t*** " + text + " ! ***");
    ++d.ErrorCount;
    d.LineHasError = 1;
}

}  // namespace compiler
