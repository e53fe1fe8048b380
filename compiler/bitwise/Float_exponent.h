#pragma once
// Multiplying or dividing a float by a power of two changes only its exponent byte (the byte at
// the variable's own name); the sign and mantissa are copied unchanged.
#include <string>

namespace compiler {

// The three mantissa bytes (HHH, HH, H) and then the exponent byte of `source` into `result`.
void MoveFloatToFloatMantissaFirst(const std::string& source, const std::string& result);
// result = f x 2^k (k = 1 to 22). A zero float (exponent 0) stays zero; an exponent carried past
// 255 is held at 255 and sets _FP_FLAGS bit 1.
void RaiseExponent(const std::string& f, int k, const std::string& result);
// result = f / 2^k (k = 1 to 22). An exponent that falls to 0 or below gives zero and sets
// _FP_FLAGS bit 2 (so does a zero float).
void LowerExponent(const std::string& f, int k, const std::string& result);
// The power k (1 to 22) when `value` is exactly 2^k, else 0.
int PowerOfTwo(double value);

}  // namespace compiler
