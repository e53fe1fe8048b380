// The expression scanner: one character of look-ahead (ExprChar) over the upper-cased line, shared
// by the expression compiler, the operand pre-scan and both constant evaluators.
#include <cctype>

#include "compiler/core/Quoted_text.h"
#include "compiler/expressions/Parser_internal.h"

namespace compiler {

char ExprChar = 0;
std::string ExprValueText;
AccumulatedOperandRecord AccumulatedOperand;

namespace {

LineScanStateRecord& S() { return LineScanState; }

}  // namespace

void SyncAfterReport() {
    if (S().Pos >= S().Length) {
        S().Pos = S().Length + 1;
        ExprChar = 0;
    }
}

namespace {

void ReportExpected(char c, bool prescan) {
    const std::string tail = ". If the line is an expression, try simplifying or seperating it";
    if (static_cast<unsigned char>(ExprChar) > 31)
        ReportError(1, std::string(prescan ? "!" : "") + "Syntax Error" + tail);
    else
        ReportError(1, std::string("Character '") + c + "' Expected But 'End Of Line' Found Instead" + tail);
    SyncAfterReport();
}

bool Expect(char c, bool prescan) {
    bool found = ExprChar == c;
    if (!found) ReportExpected(c, prescan);
    NextExprChar();
    SkipExprBlanks();
    return found;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '"' || c == '$' || c == '%' ||
           c == '.' || c == '#';
}

}  // namespace

bool IsExprIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

bool IsExprDigitStart(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '"' || c == '$' || c == '%' || c == '.';
}

bool TakeOperatorWord(const char* word) {
    const int32_t at = S().Pos - 1;
    for (int32_t i = 0; word[i] != 0; ++i)
        if (UpperAt(at + i) != word[i]) return false;
    for (int32_t i = 0; word[i] != 0; ++i) NextExprChar();
    SkipExprBlanks();
    return true;
}

void NextExprChar() {
    // The position never runs further than one past the terminating NUL.
    if (S().Pos > S().Length) {
        ExprChar = 0;
        return;
    }
    ExprChar = UpperAt(S().Pos);
    ++S().Pos;
}

void SkipExprBlanks() {
    while (ExprChar == ' ' || ExprChar == '\t') NextExprChar();
}

bool ExpectExprChar(char c) { return Expect(c, false); }
bool PrescanExpectChar(char c) { return Expect(c, true); }

void ReadExprVariableName() {
    S().WordBuffer.clear();
    if (!IsExprIdentifierStart(ExprChar)) {
        ReportError(1, "Variable Expected");
        SyncAfterReport();
        return;
    }
    while (IsNameChar(ExprChar)) {
        S().WordBuffer += ExprChar;
        NextExprChar();
    }
    SkipExprBlanks();
}

int32_t ReadCharacterConstant() {
    // The character after the quote, from the line as written: its code, 0 to 255 (a Latin-1 letter
    // above 127 is that byte, never a negative number).
    // An escape is the one character it stands for ("\t" is 9), as in every other quoted text.
    const int32_t at = S().Pos;
    const QuotedTextRead q = ReadQuotedTextAt(at - 1);
    int32_t code = q.text.empty() ? 0 : static_cast<unsigned char>(q.text[0]);  // "" holds no character
    if (q.text.size() <= 1)
        S().Pos = static_cast<int32_t>(q.closed ? q.close + 1 : q.close);
    else
        S().Pos = at + 1;
    NextExprChar();
    SkipExprBlanks();
    return code;
}

bool ReadNumberText(bool quoteIsPart) {
    auto numberChar = [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '%' || c == '.' ||
               (quoteIsPart && c == '"');
    };
    for (;;) {
        while (numberChar(ExprChar)) {
            ExprValueText += ExprChar;
            NextExprChar();
        }
        // "1.5E-2" is one number: without this the "-" would be read as a subtraction.
        if ((ExprChar == '-' || ExprChar == '+') && DecimalExponentMark(ExprValueText) + 1 == ExprValueText.size()) {
            ExprValueText += ExprChar;
            NextExprChar();
            continue;
        }
        break;
    }
    const size_t mark = DecimalExponentMark(ExprValueText);
    if (mark != std::string::npos && !IsCompleteExponent(ExprValueText, mark)) {
        ReportError(1, "Malformed number '" + ExprValueText + "'");
        SyncAfterReport();
        return false;
    }
    return true;
}

void ReadExprValue() {
    ExprValueText.clear();
    if (!IsExprDigitStart(ExprChar)) {
        ReportError(1, "Value Expected");
        SyncAfterReport();
        ExprValueText = "0";
        CurrentSymbol.Type = TypeCode::IntConstant;
        CurrentSymbol.Value = "0";
        return;
    }
    if (ExprChar == '"') {
        ExprValueText = Dec(ReadCharacterConstant());
        CurrentSymbol.Type = TypeCode::IntConstant;
        CurrentSymbol.Value = ExprValueText;
        CurrentSymbol.Size = 0;
        return;
    }
    if (!ReadNumberText(false)) {
        ExprValueText = "0";
        CurrentSymbol.Type = TypeCode::IntConstant;
        CurrentSymbol.Value = "0";
        return;
    }
    SkipExprBlanks();
    // The number reader's own check, before the look at what the text is: "12AB" is no number.
    if (DecimalExponentMark(ExprValueText) == std::string::npos && !WellFormedNumber(ExprValueText)) {
        ReportError(1, "Malformed number '" + ExprValueText + "'");
        SyncAfterReport();
        ExprValueText = "0";
    }
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(0, ExprValueText);
    if (CurrentSymbol.Type == TypeCode::FloatConstant) {
        char& sign = AccumulatedOperand.Sign;
        if (sign == '-') {
            ExprValueText = "-" + ExprValueText;
            sign = '*';
        } else if (sign == '~') {
            ReportErrorCode(74);
            SyncAfterReport();
            ExprValueText = "0";
            sign = '*';
        }
        CurrentSymbol.Value = ExprValueText;
        return;
    }
    // A part of a number ("$1234.HIGHBYTE") is the value the classification worked out.
    ExprValueText = Dec(ParseNumber(CurrentSymbol.Type == TypeCode::IntConstant ? CurrentSymbol.Value : ExprValueText));
    CurrentSymbol.Type = TypeCode::IntConstant;
    CurrentSymbol.Value = ExprValueText;
    CurrentSymbol.Size = 0;
}

}  // namespace compiler
