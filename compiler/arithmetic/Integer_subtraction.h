#pragma once
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {
// BYTE minus an integer constant into a BYTE.
void Integer_subtraction_BCB(const std::string& operand1, const std::string& operand2,
                             const std::string& result);

// Every member of the "-" family: Integer_subtraction_BBA ... Integer_subtraction_DDD, arguments
// in the order operand 1 [, its bit], operand 2 [, its bit] [, result [, its bit]].
#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_subtraction, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X
}  // namespace compiler
