#pragma once
// The expression scanner and the parser state shared by the expression compiler, the operand
// pre-scan and the constant evaluators. Not for statement compilers: they go through Parser.h,
// Variable_counter.h and Interpreter.h.
#include <cstdint>
#include <string>
#include <type_traits>

#include "compiler/core/Global_functions.h"
#include "compiler/statements/Declare.h"

namespace compiler {

// The character the expression scanner looks at; LineScanState.Pos is one past it.
extern char ExprChar;
// Text of the last number or constant read (decimal text, or a floating constant as written).
extern std::string ExprValueText;

// The operand most recently parsed, or the result of the last operation.
struct AccumulatedOperandRecord {
    std::string Name;
    int32_t TypeCode = 0;
    int32_t Bit = 0;
    // ' ' no sign pending, '-' or '~' read and not yet applied, '*' taken into a constant or
    // reported, '!' applied to a variable.
    char Sign = ' ';
};
extern AccumulatedOperandRecord AccumulatedOperand;

// After a report the line position is at the end of the line: the scanner then sees only the
// end, so every parse loop finishes without a second message.
void SyncAfterReport();
// ExprChar := the character at Pos of the upper-cased line; Pos + 1.
void NextExprChar();
// While ExprChar is a space or a tab, NextExprChar.
void SkipExprBlanks();
// Consumes c (reporting when it is not there) and the blanks after it; true when c was there.
bool ExpectExprChar(char c);
// The same with the pre-scan's message texts.
bool PrescanExpectChar(char c);
// A name (letters, digits, '_', '"', '$', '%', '.', '#') into LineScanState.WordBuffer.
void ReadExprVariableName();
// The character constant whose opening quote is ExprChar: its code (the character as written,
// taken as a signed byte); the scan moves past the closing quote.
int32_t ReadCharacterConstant();
// A number or character constant into ExprValueText (decimal text for integers), classified into
// CurrentSymbol; applies a pending sign of AccumulatedOperand to a floating constant.
void ReadExprValue();
// Copies the characters of a number or name at ExprChar into ExprValueText (the double quote among
// them when `quoteIsPart`). The sign of a decimal exponent belongs to the number; a decimal
// exponent without digits is reported. False after a report.
bool ReadNumberText(bool quoteIsPart);
bool IsExprIdentifierStart(char c);
// An operator word (MAX, MIN, REV, DIG) at ExprChar: true, with the word and the blanks after it
// consumed, when the letters spell it; nothing consumed otherwise, so that a keyword after an
// expression ends it.
bool TakeOperatorWord(const char* word);
bool IsExprDigitStart(char c);

// The constant evaluators' word operators, with the term after them read by `readTerm`. MAX and
// MIN: `a` becomes the larger or the smaller. Whole values compare without a sign, in the 32 bits
// a constant is worked in, as MAX and MIN compare variables at run time (3 MAX -5 is -5, as
// B MAX -5 is for the byte 3; compared with their signs the fold gave 3); the floating evaluator's
// values compare as numbers. DIG and REV of two constants are reported and give 0. False when the
// letters spell none of them.
template <typename T, typename ReadTerm>
bool TakeConstantWordOperator(T& a, ReadTerm readTerm, bool report = true) {
    auto greater = [](const T& x, const T& y) {
        if constexpr (std::is_integral_v<T>)
            return static_cast<uint32_t>(x) > static_cast<uint32_t>(y);
        else
            return x > y;
    };
    if (TakeOperatorWord("MAX")) {
        const T b = readTerm();
        a = greater(a, b) ? a : b;
        return true;
    }
    if (TakeOperatorWord("MIN")) {
        const T b = readTerm();
        a = greater(b, a) ? a : b;
        return true;
    }
    const bool dig = ExprChar == 'D';
    if (!TakeOperatorWord(dig ? "DIG" : "REV")) return false;
    readTerm();
    if (report) ReportError(1, std::string("Unnecessary ") + (dig ? "DIG" : "REV") + " expression of two constant values");
    a = 0;
    return true;
}

// The expression temporaries "PP7" to "PP12": the counter of the one to take next.
inline constexpr int32_t kFirstExpressionTemp = 7;
inline constexpr int32_t kLastExpressionTemp = 12;
extern int32_t ExpressionTempCounter;

// One-letter type of an operand slot ("B", "W", "D", "F", "C", "S", "N", "T", "A", "Z"); empty
// for a type code without a letter.
std::string TypeLetterOf(int32_t typeCode);
// Declares "PP" + counter (with its byte parts by the type code) and returns the name.
std::string AllocateExpressionTemp(int32_t typeCode);
// Completes the operation record (type triple, comment line) and calls the dispatcher.
void GenerateOperation();
bool ParenthesesBalanced();

// The loaders an array element operand goes through (LoadByteArrayElement and
// LoadWordArrayElement unless replaced, as the tests of nested expressions do).
using ArrayElementLoader = void (*)(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
extern ArrayElementLoader ByteElementLoader;
extern ArrayElementLoader WordElementLoader;

}  // namespace compiler
