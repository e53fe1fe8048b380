#pragma once
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {
// BYTE plus an integer constant into a BYTE.
void Integer_addition_BCB(const std::string& operand1, const std::string& operand2,
                          const std::string& result);

// Every member of the "+" family: Integer_addition_BBA ... Integer_addition_DDD, arguments in the
// order operand 1 [, its bit], operand 2 [, its bit] [, result [, its bit]].
#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_addition, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X
}  // namespace compiler
