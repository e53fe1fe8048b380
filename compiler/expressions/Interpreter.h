#pragma once
// Compile-time evaluation of integer constant expressions.
#include <cstdint>

namespace compiler {
// Evaluates the integer constant expression at the scan position; the scan is left one character
// past its end.
uint32_t EvaluateConstantExpression();
// The same value with its sign: -2147483648 to 4294967295 (5 - 10 is -5, 4294967295 stays
// positive). The places that compare or widen a constant expression's value read this one.
int64_t EvaluateSignedConstantExpression();
// The signed value of the constant expression at the scan position, with nothing reported and the
// scan, the scanner's character and the current symbol put back (for the operand pre-scan).
int64_t WeighConstantExpression();
// The same for the one term (operands joined by *, /, //, **, */, &) that starts at line index
// `at`: a constant part of a longer expression.
int64_t WeighConstantTerm(int32_t at);
}  // namespace compiler
