// The operand pre-scan: walks an expression once with the grammar of the expression compiler,
// counts its operands and notes what kinds they are, so a statement can choose between a single
// move, compile-time folding and the expression compiler. It emits nothing.
#include "compiler/expressions/Variable_counter.h"

#include <algorithm>
#include <unordered_map>

#include "compiler/core/Line_faults.h"
#include "compiler/core/Quoted_text.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser_internal.h"
#include "compiler/expressions/Wreg_keeper.h"

namespace compiler {

ExpressionScanFlagsRecord ExpressionScanFlags;
int32_t ExpressionScanEnd = 0;
int32_t ExpressionScanLast = 0;
std::vector<ScannedOperand> ScannedOperands;
std::vector<ConstantPartRecord> ScannedConstantParts;
uint64_t DispatchedStatements = 0;

bool NeedsDwordWidth(const ExpressionScanFlagsRecord& f) { return f.HasDword != 0 || f.WideConstant != 0; }

uint8_t WorkingType(const ExpressionScanFlagsRecord& f, uint8_t narrow) {
    return f.HasFloat ? TypeCode::Float : NeedsDwordWidth(f) ? TypeCode::Dword : narrow;
}

namespace {

int32_t gCount = 1;  // operands of the expression being scanned
int32_t gScanDepth = 0;  // scans in progress: the word readers leave the line alone inside one

// Brackets and function arguments the scan is inside; 0 at the expression's own level.
int32_t gNesting = 0;

// The expression's first factor when it is a bracket at the expression's own level: where it
// opens and closes (close stays -1 unless the ")" was found), and where the "-" or "~" in front
// of it stands (-1: none).
struct LeadingBracket {
    int32_t open = -1;
    int32_t close = -1;
    int32_t sign = -1;
};
LeadingBracket gLeading;

// A unit of the grammar the scan has read (a factor, term, sum or shift): where it starts (its
// sign included) and how many integer constants it holds when it holds nothing else (-1: a
// variable, function, floating constant or anything else stands in it).
struct Unit {
    int32_t from = 0;
    int32_t constants = -1;
};

Unit PrescanShift();

// Where the scan stands: the line index of the expression character.
int32_t Here() { return LineScanState.Pos - 1; }

void Record(const std::string& name, int32_t type, int32_t bit) {
    if (type == TypeCode::IntConstant) {
        const std::string_view magnitude = !name.empty() && name[0] == '-' ? std::string_view(name).substr(1) : name;
        if (ParseNumber(magnitude) > 65535) ExpressionScanFlags.WideConstant = 1;
    }
    ScannedOperands.push_back({name, type, bit});
}

// How a function word's arguments are written.
// TableRead: the table-read words (LREAD, LREAD8/16/32), whose own readers report a missing label,
// address or index with their own messages; the scan steps over what stands there and reports nothing.
enum class Args { Bracketed1, Bracketed2, Plain1, Plain2, ShiftCount, Words1, Words2, Words3, TableRead, None };

struct FunctionWord {
    Args args;
    const char* result;
    int32_t type;
    uint8_t floatResult;  // sets HasFloat
    uint8_t dwordResult;  // sets HasDword
};

const std::unordered_map<std::string, FunctionWord>& FunctionWords() {
    static const std::unordered_map<std::string, FunctionWord> table = [] {
        std::unordered_map<std::string, FunctionWord> t;
        const FunctionWord floatFn{Args::Bracketed1, "PP_AARG", TypeCode::Float, 1, 0};
        for (const char* w : {"ATAN", "ASIN", "ACOS", "LOG", "LOG10", "EXP", "TAN", "FIX8_8TOFLOAT"}) t[w] = floatFn;
        t["POW"] = {Args::Bracketed2, "PP_AARG", TypeCode::Float, 1, 0};
        for (const char* w : {"ISIN", "ICOS", "ISQR", "ABS", "FLOATTOFIX8_8", "FIX8_8TOINT", "INTTOFIX8_8"})
            t[w] = {Args::Bracketed1, "PP0", TypeCode::Word, 0, 0};
        t["LEN"] = {Args::Words1, "PP2", TypeCode::Byte, 0, 0};
        t["VAL"] = {Args::Words2, "PP2", TypeCode::Dword, 0, 0};
        t["VARPTR"] = {Args::Words1, "PP2", TypeCode::Word, 0, 0};
        t["SIZEOF"] = {Args::Words1, "PP0", TypeCode::Word, 0, 0};
        t["STRCMP"] = {Args::Words3, "PP2", TypeCode::Byte, 0, 0};
        t["RANDOM"] = {Args::None, "PP0", TypeCode::Word, 0, 0};
        t["DCD"] = t["NCD"] = {Args::Bracketed1, "PP0", TypeCode::Word, 0, 0};
        t["SHIN"] = t["SHIFTIN"] = {Args::ShiftCount, "PP0", TypeCode::Byte, 0, 0};
        t["BUSIN"] = t["HBUSIN"] = {Args::None, "PP1", TypeCode::Byte, 0, 0};
        t["OREAD"] = {Args::Plain2, "PP0", TypeCode::Byte, 0, 0};
        t["CREAD"] = {Args::Plain1, "EEDAT", TypeCode::Word, 0, 0};
        t["EREAD"] = {Args::Plain1, "EEDAT", TypeCode::Byte, 0, 0};
        t["LREAD"] = {Args::TableRead, "PP0", TypeCode::Byte, 0, 0};
        t["LREAD8"] = {Args::TableRead, "PP0", TypeCode::Byte, 0, 0};
        t["LREAD16"] = {Args::TableRead, "PP0", TypeCode::Word, 0, 0};
        t["LREAD32"] = {Args::TableRead, "PP0", TypeCode::Dword, 0, 1};
        t["ADIN"] = {Args::Plain1, "PP7", TypeCode::Word, 0, 0};
        t["DIG"] = {Args::Plain2, "PP2", TypeCode::Byte, 0, 0};
        t["DIV32"] = {Args::Plain1, "PP1", TypeCode::Word, 0, 0};
        t["GETBIT"] = {Args::Plain2, "PP0", TypeCode::Byte, 0, 0};
        t["INKEY"] = {Args::None, "PP7", TypeCode::Byte, 0, 0};
        t["MOUSE_IN"] = t["KEYBOARD_IN"] = {Args::None, "PP0", TypeCode::Byte, 0, 0};
        t["POT"] = {Args::Plain2, "PP0H", TypeCode::Byte, 0, 0};
        t["RCIN"] = t["COUNTER"] = t["PULSIN"] = {Args::Plain2, "PP0", TypeCode::Word, 0, 0};
        for (const char* w : {"CF_READ", "IRIN", "RC5IN", "SONYIN"}) t[w] = {Args::None, "PP0", TypeCode::Byte, 0, 0};
        t["RSIN"] = {Args::None, "PP1", TypeCode::Byte, 0, 0};
        t["HRSIN"] = {Args::None, "RCREG", TypeCode::Byte, 0, 0};
        t["PIXEL"] = t["LCDREAD"] = {Args::Plain2, "PP7", TypeCode::Byte, 0, 0};
        for (const char* w : {"FIX8_8ADD", "FIX8_8SUB", "FIX8_8MUL", "FIX8_8DIV"})
            t[w] = {Args::Bracketed2, "PP0", TypeCode::Word, 0, 0};
        for (const char* w : {"LOOKUP", "LOOKUPL", "LOOKDOWN", "LOOKDOWNL"})
            t[w] = {Args::Plain1, "PP0", TypeCode::Byte, 1, 0};
        return t;
    }();
    return table;
}

// A function's arguments in brackets or bare: the closing bracket is taken only after an opening
// one, so that "(ABS A)" leaves its ")" to the bracket it closes.
bool OptionalOpen() {
    if (ExprChar != '(' && ExprChar != '[') return false;
    NextExprChar();
    SkipExprBlanks();
    return true;
}

void OptionalClose(bool opened) {
    if (opened && (ExprChar == ')' || ExprChar == ']')) {
        NextExprChar();
        SkipExprBlanks();
    }
}

void SubExpressions(int n) {
    for (int i = 0; i < n && ExprChar != 0; ++i) {
        if (i > 0) {
            // Only a comma separates: without it ("POW W 2") the function's own compiler reports
            // the missing comma, and the scan does not read past the arguments.
            if (ExprChar != ',') return;
            NextExprChar();
            SkipExprBlanks();
        }
        // An empty argument (POW(2, ), POW(, 2), SIN()) is a missing value, as the functions'
        // own compilers say of it, not a value the operand scan expected to read.
        if (ExprChar == 0 || ExprChar == ',' || ExprChar == ')' || ExprChar == ']' || IsStatementEnd(ExprChar)) {
            ReportErrorCode(15);
            SyncAfterReport();
            return;
        }
        CountSubexpressionOperands();
    }
}

// Arguments read as words by the statement scanner, brackets and commas included.
void Words(int n) {
    LineScanState.Pos -= 1;
    bool bracket = SkipBlanks() == '(';
    if (bracket) ++LineScanState.Pos;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && SkipBlanks() == ',') ++LineScanState.Pos;
        ReadWord();
    }
    if (bracket && SkipBlanks() == ')') ++LineScanState.Pos;
    NextExprChar();
    SkipExprBlanks();
}

// A table read's argument. LREAD takes an address, which may be an expression and is scanned as
// one when it is there; LREAD8/16/32 take label[index], stepped over as a whole (the index, like an
// array's, is no operand of the expression). Nothing is read when no operand starts here: the
// function then reports "LABEL Missing" or its address reader's message at the line, where the
// scan would have said "Value Expected" before the function was reached.
void ScanTableRead(const std::string& word) {
    if (!IsOperandStart(ExprChar)) return;
    if (word == "LREAD") {
        SubExpressions(1);
        return;
    }
    while (IsIdentifierChar(ExprChar)) NextExprChar();
    SkipExprBlanks();
    if (ExprChar != '[') return;
    for (int depth = 0; ExprChar != 0 && !IsStatementEnd(ExprChar);) {
        if (ExprChar == '[') ++depth;
        if (ExprChar == ']' && --depth == 0) {
            NextExprChar();
            break;
        }
        NextExprChar();
    }
    SkipExprBlanks();
}

void ScanFunction(const std::string& word, FunctionWord fn) {
    if (word == "SIN" || word == "COS" || word == "SQR") {
        const uint8_t stamp = word == "SIN" ? StampCompatibleSin : word == "COS" ? StampCompatibleCos : StampCompatibleSqr;
        fn = stamp ? FunctionWord{Args::Bracketed1, "PP0", TypeCode::Word, 0, 0}
                   : FunctionWord{Args::Bracketed1, "PP_AARG", TypeCode::Float, 1, 0};
    }
    if (word == "LCDREAD") {
        // LCDREAD TEXT y, x (a Toshiba display's text area): the word is no operand.
        const int32_t at = LineScanState.Pos;
        LineScanState.Pos -= 1;
        PeekWord();
        if (!QuotedStringRead && LineScanState.WordBuffer == "TEXT") {
            ReadWord();
            NextExprChar();
            SkipExprBlanks();
        } else {
            LineScanState.Pos = at;
        }
    }
    switch (fn.args) {
        case Args::Bracketed1:
        case Args::Bracketed2: {
            const bool opened = OptionalOpen();
            SubExpressions(fn.args == Args::Bracketed1 ? 1 : 2);
            OptionalClose(opened);
            break;
        }
        case Args::Plain1: SubExpressions(1); break;
        case Args::Plain2: SubExpressions(2); break;
        case Args::ShiftCount:
            // Two pins and a mode, then the bit count, which may stand in square brackets.
            SubExpressions(3);
            if (ExprChar == ',') {
                NextExprChar();
                SkipExprBlanks();
                const bool square = ExprChar == '[' && OptionalOpen();
                CountSubexpressionOperands();
                if (ExprChar == ']') OptionalClose(square);
            }
            break;
        case Args::Words1: Words(1); break;
        case Args::Words2: Words(2); break;
        case Args::Words3: Words(3); break;
        case Args::TableRead: ScanTableRead(word); break;
        case Args::None: break;
    }
    ExpressionScanFlags.UnfoldableFunction = 1;
    if (fn.floatResult) ExpressionScanFlags.HasFloat = 1;
    if (fn.dwordResult) ExpressionScanFlags.HasDword = 1;
    Record(fn.result, fn.type, 0);
}

bool LookupFunctionWord(const std::string& word, FunctionWord& fn) {
    if (word == "SIN" || word == "COS" || word == "SQR") return true;
    auto it = FunctionWords().find(word);
    if (it == FunctionWords().end()) return false;
    fn = it->second;
    return true;
}

// An array's "[index]" is stepped over; the index does not count as an operand.
void SkipArrayIndex(std::string word) {
    PrefixShortName(word);
    int32_t type = CurrentSymbol.Type;
    if (type == TypeCode::String) type = TypeCode::ByteArray;
    if ((type == TypeCode::ByteArray || type == TypeCode::WordArray) && ExprChar == '[') {
        PrescanExpectChar('[');
        while (ExprChar != 0 && !IsDelimiterChar(ExprChar) && !IsStatementEnd(ExprChar)) NextExprChar();
        SkipExprBlanks();
        PrescanExpectChar(']');
    }
    Record(CurrentSymbol.Value, type, CurrentSymbol.Size);
}

Unit PrescanFactor() {
    const Unit variable{Here(), -1};
    const Unit constant{Here(), 1};
    AccumulatedOperand.Sign = ' ';
    int32_t sign = -1;
    if (ExprChar == '-' || ExprChar == '~') {
        AccumulatedOperand.Sign = ExprChar;
        sign = LineScanState.Pos - 1;
        NextExprChar();
        SkipExprBlanks();
    }
    if (ExprChar == '(') {
        const bool leading = gNesting == 0 && gCount == 1 && ScannedOperands.empty();
        const int32_t open = LineScanState.Pos - 1;
        PrescanExpectChar('(');
        ++gNesting;
        const Unit inside = PrescanShift();
        --gNesting;
        if (leading && ExprChar == ')') gLeading = {open, LineScanState.Pos - 1, sign};
        PrescanExpectChar(')');
        return {variable.from, inside.constants};
    }
    if (!IsExprIdentifierStart(ExprChar)) {
        if (ExprChar == '"') {
            const QuotedTextRead q = DecodeQuotedText(
                std::string_view(LineScanState.OriginalLine)
                    .substr(0, std::min(LineScanState.OriginalLine.size(), static_cast<size_t>(LineScanState.Length))),
                static_cast<size_t>(LineScanState.Pos - 1));
            if (q.text.size() >= 2) {
                LineScanState.Pos = static_cast<int32_t>(q.closed ? q.close + 1 : q.close);
                NextExprChar();
                SkipExprBlanks();
                Record("", TypeCode::QuotedString, 0);
                return variable;
            }
        }
        ReadExprValue();
        if (CurrentSymbol.Type == TypeCode::FloatConstant) ExpressionScanFlags.HasFloat = 1;
        Record(CurrentSymbol.Value, CurrentSymbol.Type, 0);
        return CurrentSymbol.Type == TypeCode::IntConstant ? constant : variable;
    }
    ReadExprVariableName();
    const std::string word = LineScanState.WordBuffer;
    FunctionWord fn{};
    if (LookupFunctionWord(word, fn)) {
        ScanFunction(word, fn);
        return variable;
    }
    if (FindLabel(0, word)) {
        ExpressionScanFlags.LabelPresent = 1;
        Record(word, TypeCode::Word, 0);
        return variable;
    }
    if (FindMacro(0, word)) {
        // A macro call is one operand. A sign right after its name starts its first parameter, as
        // the call's own reader has it ("WCOPY -5" was counted as WCOPY minus 5, two operands, and
        // refused as a macro inside an expression); the parameters are stepped over.
        Record(word, CurrentMacroReturnType, 0);
        if (ExprChar == '-' || ExprChar == '~') {
            for (;;) {
                CountSubexpressionOperands();
                if (ExprChar != ',') break;
                NextExprChar();
                SkipExprBlanks();
            }
        }
        return variable;
    }
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(0, word);
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant:
            ExprValueText = CurrentSymbol.Value;
            Record(CurrentSymbol.Value, TypeCode::IntConstant, 0);
            return constant;
        case TypeCode::FloatConstant:
            ExpressionScanFlags.HasFloat = 1;
            Record(CurrentSymbol.Value, TypeCode::FloatConstant, 0);
            return variable;
        case TypeCode::Dword: ExpressionScanFlags.HasDword = 1; break;
        case TypeCode::Float: ExpressionScanFlags.HasFloat = 1; break;
        default: break;
    }
    SkipArrayIndex(word);
    return variable;
}

// A constant part of two constants or more, worked out while compiling, decides the width by its
// value as a whole constant expression does: outside 0 to 65535 it needs 32 bits. Only the largest
// parts count ("2 * -3 + 10" in brackets is 4, a WORD, though its term 2 * -3 is -6).
void WeighConstantPart(const Unit& part, int32_t to) {
    if (part.constants < 2) return;
    ScannedConstantParts.push_back({part.from, to, part.constants});
    const int64_t v = WeighConstantRange(part.from, to);
    if (v < 0 || v > 65535) ExpressionScanFlags.WideConstant = 1;
}

// The units of one level of the grammar, joined by that level's operators (left to right). The
// constants at the level's start form one part while nothing else comes between them
// ("65535 ^ -5" in 65535 ^ -5 ^ W, "-3 & -32767" in -3 & -32767 * W); it is weighed when a unit
// that is no constant ends it. A later unit of constants is a part of its own ("32767 * 26" in
// W + 32767 * 26, "(3 << 15)" in W | (3 << 15)). A level of constants alone is handed up whole,
// a part of the level above.
class LevelParts {
public:
    explicit LevelParts(const Unit& first) : run_(first), runEnd_(Here()) {}

    void Next(const Unit& unit) {
        const int32_t end = Here();
        if (run_.constants >= 0 && unit.constants >= 0) {
            run_.constants += unit.constants;
            runEnd_ = end;
            return;
        }
        if (run_.constants >= 0) WeighConstantPart(run_, runEnd_);
        run_.constants = -1;
        WeighConstantPart(unit, end);
    }

    Unit Whole() const { return run_; }

private:
    Unit run_;
    int32_t runEnd_;
};

Unit PrescanTerm() {
    LevelParts parts(PrescanFactor());
    for (;;) {
        if (ExprChar == '*' || ExprChar == '/') {
            const char op = ExprChar;
            NextExprChar();
            if ((op == '*' && (ExprChar == '/' || ExprChar == '*')) || (op == '/' && ExprChar == '/'))
                PrescanExpectChar(ExprChar);
            else
                SkipExprBlanks();
        } else if (ExprChar == '&') {
            PrescanExpectChar('&');
        } else {
            return parts.Whole();
        }
        parts.Next(PrescanFactor());
        ++gCount;
    }
}

Unit PrescanSum() {
    LevelParts parts(PrescanTerm());
    for (;;) {
        const char c = ExprChar;
        if (c == '+' || c == '-' || c == '^' || c == '|') {
            PrescanExpectChar(c);
        } else if (!(c == 'M' && (TakeOperatorWord("MAX") || TakeOperatorWord("MIN"))) &&
                   !(c == 'R' && TakeOperatorWord("REV")) && !(c == 'D' && TakeOperatorWord("DIG"))) {
            return parts.Whole();
        }
        parts.Next(PrescanTerm());
        ++gCount;
    }
}

Unit PrescanShift() {
    LevelParts parts(PrescanSum());
    while (ExprChar == '<' || ExprChar == '>') {
        const char op = ExprChar;
        if (UpperAt(LineScanState.Pos) != op) {
            ExprChar = ',';
            break;
        }
        NextExprChar();
        PrescanExpectChar(op);
        parts.Next(PrescanSum());
        ++gCount;
    }
    return parts.Whole();
}

// A single operand in brackets, "(B)" or "-(B)", means the operand itself, but a statement reads a
// single operand as a word, which a bracket does not start. So the brackets are taken out of the
// line: the operand moves right to end where the ")" stood, blanks in front of it, which keeps the
// length of the line and every position after the ")" and leaves no blank after the operand (a
// blank that is the last character of the line is where the scanner stops, and the statement
// would take it for text after its operand: "PRINT DEC (B )"). A sign in front of the brackets
// moves with the operand, right before it: "-(B)" becomes the bare "-B" and is read wherever and
// however "-B" is read (a statement that takes its sign before it counts never sees it here).
// A lone function call in brackets, "(ABS(A - 10))", is its call written bare, and is read as
// one, but not with a sign in front of the brackets ("-(ABS B)" is no "-ABS B"). A signed operand
// inside ("(-B)") becomes the bare "-B" as well; the statements that read their sign before they
// count take such brackets off first (TakeOffLoneSignedBrackets), so they find the sign.
bool UnwrapLeadingBracket() {
    const LeadingBracket b = gLeading;
    if (gCount != 1 || b.close < 0 || ScannedOperands.size() != 1 ||
        (ExpressionScanFlags.UnfoldableFunction && b.sign >= 0))
        return false;
    for (int32_t i = b.close + 1; i < ExpressionScanLast; ++i)
        if (!IsBlank(UpperAt(i))) return false;
    int32_t inner = b.open + 1;
    while (inner < b.close && IsBlank(UpperAt(inner))) ++inner;
    // A signed operand alone in brackets is that signed operand ("(-B)" is "-B"). The same sign
    // before the bracket undoes it ("-(-B)" and "~(~B)" are B, in any width); two different ones
    // are left to the expression.
    bool cancelled = false;
    // A FLOAT has no complement: "(~F)" keeps its brackets for the refusal that names it.
    const int32_t kind = ScannedOperands.front().TypeCode;
    if (UpperAt(inner) == '~' && (kind == TypeCode::Float || kind == TypeCode::FloatConstant)) return false;
    if (UpperAt(inner) == '-' || UpperAt(inner) == '~') {
        if (b.sign >= 0 && UpperAt(b.sign) != UpperAt(inner)) return false;
        if (b.sign >= 0) {
            cancelled = true;
            ++inner;
            while (inner < b.close && IsBlank(UpperAt(inner))) ++inner;
        }
    }
    int32_t last = b.close;
    while (last > inner && IsBlank(UpperAt(last - 1))) --last;
    const int32_t from = b.sign >= 0 ? b.sign : b.open;
    const auto take = [&](std::string& line) {
        if (static_cast<int32_t>(line.size()) <= b.close) return;
        const size_t width = static_cast<size_t>(b.close - from + 1);
        std::string operand = line.substr(static_cast<size_t>(inner), static_cast<size_t>(last - inner));
        if (b.sign >= 0 && !cancelled) operand.insert(operand.begin(), line[static_cast<size_t>(b.sign)]);
        line.replace(static_cast<size_t>(from), width, std::string(width - operand.size(), ' ') + operand);
    };
    take(LineScanState.UpperLine);
    take(LineScanState.OriginalLine);
    return true;
}

}  // namespace

int32_t CountSubexpressionOperands() {
    ++gScanDepth;
    struct Leave {
        ~Leave() { --gScanDepth; }
    } leave;
    const int32_t outerCount = gCount;
    const size_t outerRecorded = ScannedOperands.size();
    ExpressionScanFlags.UnfoldableFunction = 0;
    gCount = 1;
    SkipExprBlanks();
    ++gNesting;
    // A function's argument of constants alone is a constant part of the expression around it
    // (ABS(32767 * -32767) / 63).
    const Unit whole = PrescanShift();
    WeighConstantPart(whole, Here());
    --gNesting;
    int32_t n = gCount;
    if (n == 1 && ExpressionScanFlags.UnfoldableFunction) n = 2;
    gCount = outerCount;
    ScannedOperands.resize(outerRecorded);
    return n;
}

bool CallFollowedByOperator() { return CallFollowedByOperatorAt(LineScanState.Pos); }

bool CallFollowedByOperatorAt(int32_t from) {
    const int32_t length = LineScanState.Length;
    int32_t i = from;
    const auto blanks = [&] {
        while (i < length && IsBlank(UpperAt(i))) ++i;
    };
    const auto name = [&] {
        std::string word;
        while (i < length && IsIdentifierChar(UpperAt(i))) word += UpperAt(i++);
        return word;
    };
    blanks();
    if (i >= length || !IsIdentifierStart(UpperAt(i))) return false;
    const std::string function = name();
    blanks();
    // The call ends at the bracket that closes its operand: the brackets round it ("ABS(W)"), or
    // those of a table word's index ("LREAD16 TBL[I]": the label and its index are the whole
    // operand, an expression cannot follow the label inside it).
    char open = '(', close = ')';
    if (function == "LREAD8" || function == "LREAD16" || function == "LREAD32") {
        if (i >= length || !IsIdentifierStart(UpperAt(i))) return false;
        name();
        blanks();
        open = '[';
        close = ']';
    }
    if (i >= length || UpperAt(i) != open) return false;
    int depth = 0;
    bool quoted = false;
    for (; i < length; ++i) {
        const char c = UpperAt(i);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == open) ++depth;
        if (c == close && --depth == 0) break;
    }
    if (i >= length) return false;
    ++i;
    blanks();
    if (i >= length) return false;
    // An operator of the expression: a single '<', '>' or '=' after the call is a comparison
    // (IF ABS(W) = 5), which ends the operand.
    const char c = UpperAt(i);
    if (c == '<' || c == '>') return i + 1 < length && UpperAt(i + 1) == c;
    if (c != '=' && IsOperatorChar(c)) return true;
    const std::string word = name();
    return word == "MAX" || word == "MIN" || word == "DIG" || word == "REV";
}

bool RefusedFloatingConstant() {
    const int32_t from = LineScanState.Pos;
    CountOperands();
    if (ExpressionScanFlags.AllIntegerConstants || !ExpressionScanFlags.FloatConstantExpression) return false;
    const int32_t to = std::clamp(ExpressionScanEnd, from, LineScanState.Length);
    std::string text = LineScanState.OriginalLine.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t,]");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    ReportError(21, text);
    return true;
}

namespace {

int32_t ScanOperands();

// A statement may count the expression it compiles before the expression compiler counts it
// again (an assignment chooses its form by the count). KeepCountForNext keeps the count just made
// with all it read and left; the next count takes it back in place of a scan when it starts in
// the same statement and every part of that state stands as the kept count left it. A scan from
// the state it left itself finds what it found before (its inputs are what they were, and what it
// writes it writes again), so the answer is the scan's own.
struct KeptCount {
    bool valid = false;
    // What the count read.
    uint64_t statement = 0, table = 0;
    uint8_t pass = 0;
    uint8_t stamp[3] = {0, 0, 0};
    bool redirect = false;
    std::string keeper;
    LineScanStateRecord scan;
    char sign = ' ';
    uint8_t labelPresent = 0;
    uint8_t quotedRead = 0;
    uint16_t quotedLength = 0;
    // What it left, besides the above.
    SymbolRecord symbol;
    std::string valueText;
    std::string operandName;
    int32_t operandType = 0, operandBit = 0;
    LastClassifiedRecord classified;
    uint32_t number = 0;
    uint8_t macroType = 0;
    int32_t floatBytes[4] = {0, 0, 0, 0};
    std::string floatTexts[4];
    char exprChar = 0;
    ExpressionScanFlagsRecord flags;
    int32_t end = 0, last = 0;
    std::vector<ScannedOperand> operands;
    std::vector<ConstantPartRecord> parts;
    int32_t count = 0;
};
KeptCount gKept;

// The last count: its answer, and whether it may be kept (it reported nothing and left the
// pending quoted text as it found it).
int32_t gLastCount = 0;
bool gLastCountClean = false;

bool SameSymbol(const SymbolRecord& a, const SymbolRecord& b) {
    return a.FixedAddress == b.FixedAddress && a.Type == b.Type && a.Address == b.Address && a.Size == b.Size &&
           a.StorageClass == b.StorageClass && a.Listed == b.Listed && a.Index == b.Index && a.Name == b.Name &&
           a.Value == b.Value;
}

bool SameScan(const LineScanStateRecord& a, const LineScanStateRecord& b) {
    return a.Length == b.Length && a.Pos == b.Pos && a.ItemCount == b.ItemCount && a.LabelOnly == b.LabelOnly &&
           a.LabelPrefix == b.LabelPrefix && a.MarkerPending == b.MarkerPending && a.WordBuffer == b.WordBuffer &&
           a.UpperLine == b.UpperLine && a.OriginalLine == b.OriginalLine;
}

// The keeper of WREG in this statement, or WREG itself.
std::string WregStandsFor(bool& redirect) {
    std::string keeper = "WREG";
    redirect = RedirectWreg(keeper);
    return keeper;
}

bool KeptCountStands() {
    const KeptCount& k = gKept;
    if (k.statement != DispatchedStatements || k.table != SymbolTable.Generation() || k.pass != CompilePass ||
        k.stamp[0] != StampCompatibleSin || k.stamp[1] != StampCompatibleCos || k.stamp[2] != StampCompatibleSqr ||
        k.sign != AccumulatedOperand.Sign || k.labelPresent != ExpressionScanFlags.LabelPresent ||
        k.quotedRead != QuotedStringRead || k.quotedLength != QuotedStringLength ||
        k.operandType != AccumulatedOperand.TypeCode || k.operandBit != AccumulatedOperand.Bit ||
        k.number != LastNumberValue || k.macroType != CurrentMacroReturnType)
        return false;
    for (int i = 0; i < 4; ++i)
        if (k.floatBytes[i] != FloatConstantBytes[i] || k.floatTexts[i] != FloatConstantTexts[i]) return false;
    bool redirect = false;
    const std::string keeper = WregStandsFor(redirect);
    return redirect == k.redirect && keeper == k.keeper && SameScan(k.scan, LineScanState) &&
           SameSymbol(k.symbol, CurrentSymbol) && k.valueText == ExprValueText &&
           k.operandName == AccumulatedOperand.Name && k.classified.written == LastClassified.written &&
           k.classified.value == LastClassified.value;
}

}  // namespace

void KeepCountForNext() {
    KeptCount& k = gKept;
    k.valid = gLastCountClean && gScanDepth == 0;
    if (!k.valid) return;
    k.statement = DispatchedStatements;
    k.table = SymbolTable.Generation();
    k.pass = CompilePass;
    k.stamp[0] = StampCompatibleSin;
    k.stamp[1] = StampCompatibleCos;
    k.stamp[2] = StampCompatibleSqr;
    k.keeper = WregStandsFor(k.redirect);
    k.scan = LineScanState;
    k.sign = AccumulatedOperand.Sign;
    k.labelPresent = ExpressionScanFlags.LabelPresent;
    k.quotedRead = QuotedStringRead;
    k.quotedLength = QuotedStringLength;
    k.symbol = CurrentSymbol;
    k.valueText = ExprValueText;
    k.operandName = AccumulatedOperand.Name;
    k.operandType = AccumulatedOperand.TypeCode;
    k.operandBit = AccumulatedOperand.Bit;
    k.classified = LastClassified;
    k.number = LastNumberValue;
    k.macroType = CurrentMacroReturnType;
    for (int i = 0; i < 4; ++i) {
        k.floatBytes[i] = FloatConstantBytes[i];
        k.floatTexts[i] = FloatConstantTexts[i];
    }
    k.exprChar = ExprChar;
    k.flags = ExpressionScanFlags;
    k.end = ExpressionScanEnd;
    k.last = ExpressionScanLast;
    k.operands = ScannedOperands;
    k.parts = ScannedConstantParts;
    k.count = gLastCount;
}

int32_t CountOperands() {
    // A count inside a scan (a look-ahead of a word reader) is the scan's own business.
    if (gScanDepth > 0) return ScanOperands();
    if (gKept.valid) {
        gKept.valid = false;
        if (KeptCountStands()) {
            // Everything the scan writes first (its record, its flags, where it ended) as it wrote it.
            ExprChar = gKept.exprChar;
            ExpressionScanFlags = gKept.flags;
            ExpressionScanEnd = gKept.end;
            ExpressionScanLast = gKept.last;
            ScannedOperands = gKept.operands;
            ScannedConstantParts = gKept.parts;
            gLastCount = gKept.count;
            gLastCountClean = true;
            return gLastCount;
        }
    }
    const uint8_t faulted = LineFaulted, warned = DiagnosticState.WarningIssued;
    const uint8_t quotedRead = QuotedStringRead;
    const uint16_t quotedLength = QuotedStringLength;
    const size_t messages = MessageList.size();
    LineFaulted = 0;
    DiagnosticState.WarningIssued = 2;
    gLastCount = ScanOperands();
    gLastCountClean = LineFaulted == 0 && DiagnosticState.WarningIssued == 2 && MessageList.size() == messages &&
                      QuotedStringRead == quotedRead && QuotedStringLength == quotedLength;
    if (LineFaulted == 0) LineFaulted = faulted;
    if (DiagnosticState.WarningIssued == 2) DiagnosticState.WarningIssued = warned;
    return gLastCount;
}

namespace {

int32_t ScanOperands() {
    ++gScanDepth;
    struct Leave {
        ~Leave() { --gScanDepth; }
    } leave;
    const int32_t start = LineScanState.Pos;
    const uint8_t label = ExpressionScanFlags.LabelPresent;
    ExpressionScanFlags = ExpressionScanFlagsRecord();
    ExpressionScanFlags.LabelPresent = label;
    ScannedOperands.clear();
    ScannedConstantParts.clear();
    gCount = 1;
    gNesting = 0;
    gLeading = LeadingBracket();
    const char savedSign = AccumulatedOperand.Sign;
    NextExprChar();
    SkipExprBlanks();
    PrescanShift();
    ExpressionScanLast = LineScanState.Pos - 1;
    ExpressionScanEnd = LineScanState.Pos;
    LineScanState.Pos = start;
    AccumulatedOperand.Sign = savedSign;

    int32_t integers = 0, floats = 0;
    for (const ScannedOperand& op : ScannedOperands) {
        if (op.TypeCode == TypeCode::IntConstant) ++integers;
        if (op.TypeCode == TypeCode::FloatConstant) ++floats;
    }
    // ScanFunction sets UnfoldableFunction, which a nested argument count clears: the recorded
    // result registers (never constants) keep the folding decision right regardless.
    if (!ExpressionScanFlags.UnfoldableFunction) {
        const int32_t recorded = static_cast<int32_t>(ScannedOperands.size());
        if (recorded == gCount && floats > 0 && integers + floats == gCount)
            ExpressionScanFlags.FloatConstantExpression = 1;
        else if (recorded == gCount && integers == gCount)
            ExpressionScanFlags.AllIntegerConstants = 1;
    }
    // A constant expression is folded before it is placed, so its value decides its width, not
    // the size of each constant: 65535 + 1 and 128 | -300 (-300) need 32 bits (they were cut to
    // 16: 0 and 65236).
    if (ExpressionScanFlags.AllIntegerConstants && gCount > 1) {
        const int64_t v = WeighConstantExpression();
        if (v < 0 || v > 65535) ExpressionScanFlags.WideConstant = 1;
    }
    if (UnwrapLeadingBracket()) return ScanOperands();
    return gCount;
}

}  // namespace

namespace {
// Runs the operand count from `from` as a look-ahead: everything the scan records (its flags,
// end, operands, the expression character and the position) is put back, so the statement's own
// scan stands as it was. Returns the flags the look-ahead found.
ExpressionScanFlagsRecord ScanAheadFrom(int32_t from) {
    const ExpressionScanFlagsRecord flags = ExpressionScanFlags;
    const int32_t end = ExpressionScanEnd, last = ExpressionScanLast;
    const std::vector<ScannedOperand> scanned = ScannedOperands;
    const char exprChar = ExprChar;
    const int32_t at = LineScanState.Pos;
    LineScanState.Pos = from;
    CountOperands();
    const ExpressionScanFlagsRecord found = ExpressionScanFlags;
    LineScanState.Pos = at;
    ExpressionScanFlags = flags;
    ExpressionScanEnd = end;
    ExpressionScanLast = last;
    ScannedOperands = scanned;
    ExprChar = exprChar;
    return found;
}
}  // namespace

void WeighSignedConstantExpression(int32_t signAt, int32_t operands) {
    if (operands < 2) return;
    // The scan again from the sign weighs the whole constant expression and a leading constant
    // part (-255 * 2 + W, -3 & -32767 * W) with it; the rest of what the first scan found stays
    // the item's own. Its word on the width is the whole answer: without its sign a leading part
    // can weigh otherwise (-1 * -1 + W is 1 + W, where 1 * -1 is -1).
    ExpressionScanFlags.WideConstant = ScanAheadFrom(signAt).WideConstant;
}

void TakeOffLoneCallBrackets() {
    if (gScanDepth > 0) return;
    LineScanStateRecord& s = LineScanState;
    int32_t open = s.Pos;
    while (open < s.Length && IsBlank(UpperAt(open))) ++open;
    if (open >= s.Length || UpperAt(open) != '(') return;
    int32_t w = open + 1;
    while (w < s.Length && IsBlank(UpperAt(w))) ++w;
    int32_t e = w;
    while (e < s.Length && IsIdentifierChar(UpperAt(e))) ++e;
    FunctionWord fn{};
    if (e == w || !LookupFunctionWord(s.UpperLine.substr(static_cast<size_t>(w), static_cast<size_t>(e - w)), fn)) return;
    // The scan takes the brackets out when they hold the whole operand; what it found is the
    // statement's own business, so its results are put back.
    ScanAheadFrom(open);
}

void TakeOffLoneSignedBrackets() {
    if (gScanDepth > 0) return;
    LineScanStateRecord& s = LineScanState;
    int32_t open = s.Pos;
    while (open < s.Length && IsBlank(UpperAt(open))) ++open;
    if (open >= s.Length || UpperAt(open) != '(') return;
    // Brackets in brackets too: "((-B))".
    int32_t inner = open + 1;
    while (inner < s.Length && (IsBlank(UpperAt(inner)) || UpperAt(inner) == '(')) ++inner;
    if (inner >= s.Length || (UpperAt(inner) != '-' && UpperAt(inner) != '~')) return;
    ScanAheadFrom(open);
}

bool IsOperandStart(char c) {
    return IsExprIdentifierStart(c) || IsExprDigitStart(c) || c == '(' || c == '-' || c == '~';
}

bool IsFunctionWord(const std::string& word) {
    FunctionWord fn{};
    return LookupFunctionWord(word, fn);
}

}  // namespace compiler
