#pragma once
// The "<<" family: one member per integer type triple; operand 2 is the count, zeros enter
// at bit 0 and bits beyond the result are lost.
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& ShiftLeftFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_shiftleft, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
