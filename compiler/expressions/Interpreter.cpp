// Compile-time evaluation of integer constant expressions: the grammar and precedence of the
// expression compiler, in unsigned 32-bit arithmetic that wraps.
#include "compiler/expressions/Interpreter.h"

#include <cmath>

#include "compiler/expressions/Parser_internal.h"

namespace compiler {

namespace {

uint32_t EvalShift();

uint32_t EvalPrimary() {
    if (IsExprIdentifierStart(ExprChar)) {
        ReadExprVariableName();
        const std::string word = LineScanState.WordBuffer;
        ClassifyOperand(1, word);
        if (CurrentSymbol.Type == TypeCode::Label) {
            ReportError(1, "Labels not allowed within a constant expression");
            return 0;
        }
        if (CurrentSymbol.Type == TypeCode::IntConstant) return ParseNumber(CurrentSymbol.Value);
        if (CurrentSymbol.Type == TypeCode::FloatConstant)
            return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(std::strtod(CurrentSymbol.Value.c_str(), nullptr))));
        // A variable, register or alias stands for its RAM address.
        uint32_t address = AddressOf(word);
        CurrentSymbol.Type = TypeCode::IntConstant;
        return address;
    }
    ReadExprValue();
    return ParseNumber(ExprValueText);
}

uint32_t EvalBracket() {
    if (ExprChar == '(') {
        ExpectExprChar('(');
        uint32_t v = EvalShift();
        ExpectExprChar(')');
        return v;
    }
    return EvalPrimary();
}

uint32_t EvalUnary() {
    char sign = ' ';
    if (ExprChar == '-' || ExprChar == '~') {
        sign = ExprChar;
        NextExprChar();
        SkipExprBlanks();
    }
    uint32_t v = EvalBracket();
    if (sign == '-') return 0u - v;
    if (sign == '~') return ~v;
    return v;
}

// The divide-like operators refuse a zero right operand and leave 0 as the value so far.
bool DivisorZero(uint32_t b) {
    if (b != 0) return false;
    ReportErrorCode(64);
    SyncAfterReport();
    return true;
}

uint32_t EvalTerm() {
    uint32_t a = EvalUnary();
    for (;;) {
        if (ExprChar == '*') {
            NextExprChar();
            char second = ExprChar;
            if (second == '/' || second == '*') NextExprChar();
            SkipExprBlanks();
            uint32_t b = EvalUnary();
            uint32_t product = a * b;
            if (second == '/')
                a = DivisorZero(b) ? 0 : product >> 8;
            else if (second == '*')
                a = DivisorZero(b) ? 0 : product >> 16;
            else
                a = product;
        } else if (ExprChar == '/') {
            NextExprChar();
            bool remainder = ExprChar == '/';
            if (remainder) NextExprChar();
            SkipExprBlanks();
            uint32_t b = EvalUnary();
            if (DivisorZero(b))
                a = 0;
            else if (remainder)
                a = static_cast<uint32_t>(std::fmod(static_cast<double>(a), static_cast<double>(b)));
            else
                a = a / b;
        } else if (ExprChar == '&') {
            ExpectExprChar('&');
            a &= EvalUnary();
        } else {
            return a;
        }
    }
}

uint32_t EvalSum() {
    uint32_t a = EvalTerm();
    for (;;) {
        switch (ExprChar) {
            case '+': ExpectExprChar('+'); a += EvalTerm(); break;
            case '-': ExpectExprChar('-'); a -= EvalTerm(); break;
            case '^': ExpectExprChar('^'); a ^= EvalTerm(); break;
            case '|': ExpectExprChar('|'); a |= EvalTerm(); break;
            case 'M':
            case 'D':
            case 'R':
                if (!TakeConstantWordOperator(a, EvalTerm)) return a;
                break;
            default: return a;
        }
    }
}

uint32_t EvalShift() {
    uint32_t a = EvalSum();
    while (ExprChar == '<' || ExprChar == '>') {
        const char op = ExprChar;
        if (UpperAt(LineScanState.Pos) != op) {
            ExprChar = ',';  // a comparison follows: the caller takes it
            break;
        }
        NextExprChar();
        ExpectExprChar(op);
        uint32_t count = EvalSum() & 31u;
        a = op == '<' ? a << count : a >> count;
    }
    return a;
}

}  // namespace

uint32_t EvaluateConstantExpression() {
    NextExprChar();
    SkipExprBlanks();
    return EvalShift();
}

}  // namespace compiler
