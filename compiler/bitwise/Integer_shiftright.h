#pragma once
// The ">>" family: one member per integer type triple; operand 2 is the count, the shift is
// logical for every type (zeros enter at the top).
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& ShiftRightFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_shiftright, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
