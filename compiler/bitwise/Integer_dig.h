#pragma once
// The DIG family: decimal digit operand 2 (0 = units) of operand 1, by the routine "dig".
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& DigFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_dig, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
