#pragma once
// The REV family: the low operand-2 bits of operand 1 in reverse order, by "r@bs" (16 bits)
// or "r@bs32" (32 bits).
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& ReverseFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_reversebits, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
