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
// The same for the constant part of a longer expression that stands from line index `from` up to
// (not including) `to`: a bracket, a run of constants at the start of a level ("65535 ^ -5" in
// 65535 ^ -5 ^ W) or a term of constants ("32767 * 26" in W + 32767 * 26).
int64_t WeighConstantRange(int32_t from, int32_t to);
// The same value read as a part of the expression being compiled: a division by 0 in it is
// reported (error 64). The scan is put back.
int64_t EvaluateConstantRange(int32_t from, int32_t to);
}  // namespace compiler
