#pragma once
#include <cstdint>
#include <string>

#include "compiler/bitwise/Float_arith_rules.h"

namespace compiler {
// Reserves the float work registers of the float divide routine and sets its required-routine
// slot; appends no lines; works in every pass.
void Float_divide_Require();

// The member table of "/" on the triples that hold a float.
const FloatFamily& FloatDivisionFamily();

// Every member: Float_divide_BFA ... Float_divide_FFF, arguments in the order operand 1
// [, its bit], operand 2 [, its bit] [, result [, its bit]].
#define X(triple, shape) TARVEL_DECLARE_MEMBER(Float_divide, triple, shape)
#include "compiler/bitwise/Float_triples.def"
#undef X
}  // namespace compiler
