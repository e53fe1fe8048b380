#pragma once
// Compile-time evaluation of integer constant expressions.
#include <cstdint>

namespace compiler {
// Evaluates the integer constant expression at the scan position; the scan is left one character
// past its end.
uint32_t EvaluateConstantExpression();
}  // namespace compiler
