// Compile-time evaluation of floating constant expressions in double precision, with the grammar of
// the expression compiler. The bitwise, shift and word operators have no floating meaning and are
// refused.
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
        // evaluator runs); ~(2) * 1.5 complements the integer.
        if (bracket && gFloatsRead != floatsBefore) {
            ReportErrorCode(74);
            ExprChar = 0;
            return 0;
        }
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
                Unavailable(ExprChar == '/' ? "*/" : "**");
                return a;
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
            Unavailable("AND");
            return a;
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
            case '^': Unavailable("XOR"); return a;
            case '|': Unavailable("OR"); return a;
            case 'M': Unavailable("MIN/MAX"); return a;
            case 'D': Unavailable("DIG"); return a;
            case 'R': Unavailable("REV"); return a;
            default: return a;
        }
    }
}

double FloatEvalShift() {
    double a = FloatEvalSum();
    if (ExprChar == '<' || ExprChar == '>') {
        if (UpperAt(LineScanState.Pos) != ExprChar) {
            ExprChar = ',';
            return a;
        }
        Unavailable(ExprChar == '<' ? "Shift Left" : "Shift Right");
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

}  // namespace compiler
