// Compile-time evaluation of integer constant expressions: the grammar and precedence of the
// expression compiler. Every value is a signed number (a negated constant is negative, 4294967295
// is not -1); a result that leaves -2147483648 to 4294967295 wraps to its signed 32-bit value, the
// DWORD that holds its bits. Division, remainder, MAX and MIN work on the signed values, as a
// DWORD does at run time (100000 / -5 is -20000; read unsigned it was 0).
#include "compiler/expressions/Interpreter.h"

#include <cmath>
#include <string_view>

#include "compiler/expressions/Parser_internal.h"

namespace compiler {

namespace {

using Value = int64_t;

// Set while the pre-scan weighs a constant expression: nothing is reported then (the compile
// reports it).
bool gQuiet = false;

Value EvalShift();

// A result kept in the range a DWORD holds in either reading.
Value Wrap(__int128 v) {
    if (v >= -2147483648LL && v <= 4294967295LL) return static_cast<Value>(v);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned __int128>(v) & 0xFFFFFFFFu));
}

// A number's text with its sign: "-5" is -5.
Value SignedNumber(std::string_view text) {
    if (!text.empty() && text[0] == '-') return -static_cast<Value>(ParseNumber(text.substr(1)));
    return ParseNumber(text);
}

Value EvalPrimary() {
    if (IsExprIdentifierStart(ExprChar)) {
        ReadExprVariableName();
        const std::string word = LineScanState.WordBuffer;
        ClassifyOperand(1, word);
        if (CurrentSymbol.Type == TypeCode::Label) {
            ReportError(1, "Labels not allowed within a constant expression");
            return 0;
        }
        if (CurrentSymbol.Type == TypeCode::IntConstant) return SignedNumber(CurrentSymbol.Value);
        if (CurrentSymbol.Type == TypeCode::FloatConstant)
            return Wrap(static_cast<__int128>(std::trunc(std::strtod(CurrentSymbol.Value.c_str(), nullptr))));
        // A variable, register or alias stands for its RAM address.
        uint32_t address = AddressOf(word);
        CurrentSymbol.Type = TypeCode::IntConstant;
        return address;
    }
    ReadExprValue();
    return SignedNumber(ExprValueText);
}

Value EvalBracket() {
    if (ExprChar == '(') {
        ExpectExprChar('(');
        Value v = EvalShift();
        ExpectExprChar(')');
        return v;
    }
    return EvalPrimary();
}

Value EvalUnary() {
    char sign = ' ';
    if (ExprChar == '-' || ExprChar == '~') {
        sign = ExprChar;
        NextExprChar();
        SkipExprBlanks();
    }
    const Value v = EvalBracket();
    if (sign == '-') return Wrap(-static_cast<__int128>(v));
    if (sign == '~') return Wrap(~static_cast<__int128>(v));
    return v;
}

// The divide-like operators refuse a zero right operand and leave 0 as the value so far.
bool DivisorZero(Value b) {
    if (b != 0) return false;
    if (gQuiet) return true;
    ReportErrorCode(64);
    SyncAfterReport();
    return true;
}

Value EvalTerm() {
    Value a = EvalUnary();
    for (;;) {
        if (ExprChar == '*') {
            NextExprChar();
            char second = ExprChar;
            if (second == '/' || second == '*') NextExprChar();
            SkipExprBlanks();
            const Value b = EvalUnary();
            const __int128 product = static_cast<__int128>(a) * b;
            // */ and ** take the middle and high words of the 32-bit product, as the run-time
            // multiplier has it.
            const uint32_t low = static_cast<uint32_t>(static_cast<unsigned __int128>(product) & 0xFFFFFFFFu);
            if (second == '/')
                a = DivisorZero(b) ? 0 : low >> 8;
            else if (second == '*')
                a = DivisorZero(b) ? 0 : low >> 16;
            else
                a = Wrap(product);
        } else if (ExprChar == '/') {
            NextExprChar();
            bool remainder = ExprChar == '/';
            if (remainder) NextExprChar();
            SkipExprBlanks();
            const Value b = EvalUnary();
            // Both round towards zero; the remainder takes the dividend's sign.
            if (DivisorZero(b))
                a = 0;
            else if (remainder)
                a = a % b;
            else
                a = a / b;
        } else if (ExprChar == '&') {
            ExpectExprChar('&');
            a = Wrap(a & EvalUnary());
        } else {
            return a;
        }
    }
}

Value EvalSum() {
    Value a = EvalTerm();
    for (;;) {
        switch (ExprChar) {
            case '+': ExpectExprChar('+'); a = Wrap(static_cast<__int128>(a) + EvalTerm()); break;
            case '-': ExpectExprChar('-'); a = Wrap(static_cast<__int128>(a) - EvalTerm()); break;
            case '^': ExpectExprChar('^'); a = Wrap(a ^ EvalTerm()); break;
            case '|': ExpectExprChar('|'); a = Wrap(a | EvalTerm()); break;
            case 'M':
            case 'D':
            case 'R':
                if (!TakeConstantWordOperator(a, EvalTerm, !gQuiet)) return a;
                break;
            default: return a;
        }
    }
}

Value EvalShift() {
    Value a = EvalSum();
    while (ExprChar == '<' || ExprChar == '>') {
        const char op = ExprChar;
        if (UpperAt(LineScanState.Pos) != op) {
            ExprChar = ',';  // a comparison follows: the caller takes it
            break;
        }
        NextExprChar();
        ExpectExprChar(op);
        // A shift moves the 32 bits of the value. `<<` keeps the sign as the product by 2^count
        // does (-5 << 5 is -160, a negative constant as 0 - 160 is; read unsigned it was
        // 4294967136, and IF W > (-5 << 5) was never true, with no message); `>>` shifts zeros in,
        // so a shifted negative value is positive, and a count of 0 leaves the value as it is.
        const uint32_t count = static_cast<uint32_t>(EvalSum()) & 31u;
        const uint32_t bits = static_cast<uint32_t>(a);
        if (count == 0) continue;
        a = op == '<' ? Wrap(static_cast<__int128>(a) * (static_cast<__int128>(1) << count)) : bits >> count;
    }
    return a;
}

}  // namespace

int64_t EvaluateSignedConstantExpression() {
    NextExprChar();
    SkipExprBlanks();
    return EvalShift();
}

uint32_t EvaluateConstantExpression() { return static_cast<uint32_t>(EvaluateSignedConstantExpression()); }

namespace {
// Works `evaluate` out quietly and leaves the scan where it was: a weighing, not a reading.
template <typename Evaluate>
int64_t Weigh(Evaluate evaluate) {
    const LineScanStateRecord scan = LineScanState;
    const char exprChar = ExprChar;
    const SymbolRecord symbol = CurrentSymbol;
    gQuiet = true;
    const int64_t v = evaluate();
    gQuiet = false;
    LineScanState = scan;
    ExprChar = exprChar;
    CurrentSymbol = symbol;
    return v;
}
}  // namespace

int64_t WeighConstantExpression() { return Weigh([] { return EvaluateSignedConstantExpression(); }); }

namespace {
// The constant part from `from` up to `to` evaluated with the line cut there, so the evaluator
// stops where the part does whatever follows.
int64_t EvaluateCut(int32_t from, int32_t to) {
    if (to < LineScanState.Length) {
        LineScanState.Length = to;
        LineScanState.UpperLine.resize(static_cast<size_t>(to));
    }
    LineScanState.Pos = from;
    return EvaluateSignedConstantExpression();
}
}  // namespace

int64_t EvaluateConstantRange(int32_t from, int32_t to) {
    const LineScanStateRecord scan = LineScanState;
    const char exprChar = ExprChar;
    const SymbolRecord symbol = CurrentSymbol;
    const int64_t v = EvaluateCut(from, to);
    LineScanState = scan;
    ExprChar = exprChar;
    CurrentSymbol = symbol;
    return v;
}

int64_t WeighConstantRange(int32_t from, int32_t to) {
    return Weigh([from, to] {
        // The line ends where the part does, so the evaluator stops there whatever follows.
        if (to < LineScanState.Length) {
            LineScanState.Length = to;
            LineScanState.UpperLine.resize(static_cast<size_t>(to));
        }
        LineScanState.Pos = from;
        return EvaluateSignedConstantExpression();
    });
}

}  // namespace compiler
