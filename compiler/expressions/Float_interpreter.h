#pragma once
// Compile-time evaluation of floating constant expressions.
#include <string>

namespace compiler {
// Evaluates the floating constant expression at the scan position, returns its value and leaves
// it as text (general format, seven significant digits) in CurrentSymbol.Value. The scan is left
// one character past its end.
double EvaluateFloatConstantExpression();
// The text of a floating value with `digits` significant digits, '.' as decimal point; a whole
// number keeps ".0" so that it reads back as a floating constant.
std::string FloatConstantText(double value, int digits);
}  // namespace compiler
