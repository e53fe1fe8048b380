#pragma once
// Compile-time evaluation of floating constant expressions.
#include <string>

namespace compiler {
// Evaluates the floating constant expression at the scan position, returns its value and leaves
// it as text (general format, seven significant digits) in CurrentSymbol.Value. The scan is left
// one character past its end.
double EvaluateFloatConstantExpression();
// The same for an expression of integer constants whose value goes to a FLOAT: worked out in
// double precision (1 / 3 keeps its fraction, 2147483648 + 255 stays positive), the bitwise,
// shift, "*/", "**", MAX and MIN operators on whole values as 32-bit integers (a result read
// signed, as the conversion to FLOAT reads it). A fraction given to one of them is error 61.
double EvaluateIntegerConstantsAsFloat();
// The text of a floating value with `digits` significant digits, '.' as decimal point; a whole
// number keeps ".0" so that it reads back as a floating constant.
std::string FloatConstantText(double value, int digits);
}  // namespace compiler
