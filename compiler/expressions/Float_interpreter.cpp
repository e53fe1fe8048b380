// Compile-time evaluation of floating constant expressions in double precision, with the grammar of
// the expression compiler. The bitwise, shift and word operators have no floating meaning and are
// refused; in an expression of integer constants worked out for a FLOAT they take whole values as
// the 32-bit integers the run-time code would give them.
#include "compiler/expressions/Float_interpreter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "compiler/expressions/Parser_internal.h"

namespace compiler {

namespace {

double FloatEvalShift();

// Floating constants read so far: "~" before a bracket that read one has no meaning.
int32_t gFloatsRead = 0;

// Set while an expression of integer constants is worked out for a FLOAT: "&", "|", "^", the
// shifts, "*/", "**", MAX and MIN then take whole values (the integers of the expression), and
// only a fraction made by "/" has no bits to give them.
bool gIntegerOperators = false;

bool IsFloatText(const std::string& text) {
    return text.find('.') != std::string::npos || DecimalExponentMark(text) != std::string::npos;
}

// Refuses an operator without a floating meaning; the report ends the line, so the value so far
// is the result.
void Unavailable(const char* detail) {
    ReportError(61, detail);
    ExprChar = 0;
}

double ConvertValueText() { return std::strtod(ExprValueText.c_str(), nullptr); }

bool IsWhole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

// A whole value as the 32 bits of the integer that holds it (-1 and 4294967295 are all ones).
uint32_t Bits32(double v) {
    if (!(std::fabs(v) < 9.0e18)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// A 32-bit result as the value the conversion to FLOAT gives it: a signed integer.
double SignedValue(uint32_t bits) { return static_cast<double>(static_cast<int32_t>(bits)); }

// An integer operator on two values: both must be whole, else the operator is refused as it is
// for a floating constant. False after the report.
bool WholeOperands(double a, double b, const char* detail) {
    if (gIntegerOperators && IsWhole(a) && IsWhole(b)) return true;
    Unavailable(detail);
    return false;
}

double ReadFloatValueText() {
    ExprValueText.clear();
    if (!(std::isdigit(static_cast<unsigned char>(ExprChar)) || ExprChar == '"' || ExprChar == '$' ||
          ExprChar == '%' || ExprChar == '.')) {
        ReportError(1, "Integer Expected");
        ExprChar = 0;
        return 0;
    }
    if (ExprChar == '"') {
        ExprValueText = Dec(ReadCharacterConstant());
        return ConvertValueText();
    }
    if (!ReadNumberText(true)) {
        ExprChar = 0;
        return 0;
    }
    SkipExprBlanks();
    // "$" and "%" numbers keep their integer meaning rather than reading as 0.
    if (!ExprValueText.empty() && (ExprValueText[0] == '$' || ExprValueText[0] == '%'))
        return static_cast<double>(ParseNumber(ExprValueText));
    if (IsFloatText(ExprValueText)) ++gFloatsRead;
    return ConvertValueText();
}

double FloatEvalPrimary() {
    if (!IsExprIdentifierStart(ExprChar)) return ReadFloatValueText();
    ReadExprVariableName();
    ClassifyOperand(1, LineScanState.WordBuffer);
    if (CurrentSymbol.Type == TypeCode::Label) {
        ReportError(1, "Labels not allowed within a constant expression");
        return 0;
    }
    if (CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant) {
        ExprValueText = CurrentSymbol.Value;
        if (CurrentSymbol.Type == TypeCode::IntConstant)
            return static_cast<double>(static_cast<int32_t>(ParseNumber(ExprValueText)));
        ++gFloatsRead;
        return ConvertValueText();
    }
    ReportErrorCode(2);
    return 0;
}

double FloatEvalBracket() {
    if (ExprChar == '(') {
        ExpectExprChar('(');
        double v = FloatEvalShift();
        ExpectExprChar(')');
        return v;
    }
    return FloatEvalPrimary();
}

double FloatEvalUnary() {
    char sign = ' ';
    if (ExprChar == '-' || ExprChar == '~') {
        sign = ExprChar;
        NextExprChar();
        SkipExprBlanks();
    }
    const int32_t floatsBefore = gFloatsRead;
    const bool bracket = ExprChar == '(';
    double v = FloatEvalBracket();
    if (sign == '-') return -v;
    if (sign == '~') {
        // ~(2.5) has no meaning, as ~2.5 has none (the pre-scan refuses that one before the
        // evaluator runs); ~(2) * 1.5 complements the integer. So has ~(1 / 2).
        if ((bracket && gFloatsRead != floatsBefore) || (gIntegerOperators && !IsWhole(v))) {
            ReportErrorCode(74);
            ExprChar = 0;
            return 0;
        }
        // Among integers the complement is the 32-bit one, signed as the conversion reads it:
        // F = ~5 + 1 is -5.0, as F = ~5 is -6.0.
        if (gIntegerOperators) return SignedValue(~Bits32(v));
        return 4294967295.0 - v;
    }
    return v;
}

double FloatEvalTerm() {
    double a = FloatEvalUnary();
    for (;;) {
        if (ExprChar == '*') {
            NextExprChar();
            if (ExprChar == '/' || ExprChar == '*') {
                const bool middle = ExprChar == '/';
                const char* detail = middle ? "*/" : "**";
                if (!gIntegerOperators) {
                    Unavailable(detail);
                    return a;
                }
                NextExprChar();
                SkipExprBlanks();
                const double b = FloatEvalUnary();
                if (!WholeOperands(a, b, detail)) return a;
                if (b == 0.0) {
                    ReportErrorCode(64);
                    a = 0;
                } else {
                    a = static_cast<double>((Bits32(a) * Bits32(b)) >> (middle ? 8 : 16));
                }
                continue;
            }
            SkipExprBlanks();
            a *= FloatEvalUnary();
        } else if (ExprChar == '/') {
            NextExprChar();
            const bool remainder = ExprChar == '/';
            if (remainder) NextExprChar();
            SkipExprBlanks();
            double b = FloatEvalUnary();
            if (b == 0.0) {
                ReportErrorCode(64);
                a = 0;
            } else {
                a = remainder ? std::fmod(a, b) : a / b;
            }
        } else if (ExprChar == '&') {
            if (!gIntegerOperators) {
                Unavailable("AND");
                return a;
            }
            ExpectExprChar('&');
            const double b = FloatEvalUnary();
            if (!WholeOperands(a, b, "AND")) return a;
            a = SignedValue(Bits32(a) & Bits32(b));
        } else {
            return a;
        }
    }
}

double FloatEvalSum() {
    double a = FloatEvalTerm();
    for (;;) {
        switch (ExprChar) {
            case '+': ExpectExprChar('+'); a += FloatEvalTerm(); break;
            case '-': ExpectExprChar('-'); a -= FloatEvalTerm(); break;
            case '^':
            case '|': {
                const bool orOp = ExprChar == '|';
                if (!gIntegerOperators) {
                    Unavailable(orOp ? "OR" : "XOR");
                    return a;
                }
                ExpectExprChar(ExprChar);
                const double b = FloatEvalTerm();
                if (!WholeOperands(a, b, orOp ? "OR" : "XOR")) return a;
                a = SignedValue(orOp ? Bits32(a) | Bits32(b) : Bits32(a) ^ Bits32(b));
                break;
            }
            case 'M':
            case 'D':
            case 'R':
                if (!gIntegerOperators) {
                    Unavailable(ExprChar == 'M' ? "MIN/MAX" : ExprChar == 'D' ? "DIG" : "REV");
                    return a;
                }
                // Values compared as numbers: -1 MAX 5 is 5.
                if (!TakeConstantWordOperator(a, FloatEvalTerm)) return a;
                break;
            default: return a;
        }
    }
}

double FloatEvalShift() {
    double a = FloatEvalSum();
    while (ExprChar == '<' || ExprChar == '>') {
        const char op = ExprChar;
        if (UpperAt(LineScanState.Pos) != op) {
            ExprChar = ',';
            return a;
        }
        const char* detail = op == '<' ? "Shift Left" : "Shift Right";
        if (!gIntegerOperators) {
            Unavailable(detail);
            return a;
        }
        NextExprChar();
        ExpectExprChar(op);
        const double b = FloatEvalSum();
        if (!WholeOperands(a, b, detail)) return a;
        const uint32_t count = Bits32(b) & 31u;
        a = SignedValue(op == '<' ? Bits32(a) << count : Bits32(a) >> count);
    }
    return a;
}

}  // namespace

std::string FloatConstantText(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    std::string s = text;
    // A whole number keeps a decimal point, so that the text reads back as a floating constant.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

double EvaluateFloatConstantExpression() {
    NextExprChar();
    SkipExprBlanks();
    double v = FloatEvalShift();
    CurrentSymbol.Value = FloatConstantText(v, 7);
    return v;
}

double EvaluateIntegerConstantsAsFloat() {
    gIntegerOperators = true;
    const double v = EvaluateFloatConstantExpression();
    gIntegerOperators = false;
    return v;
}

}  // namespace compiler
