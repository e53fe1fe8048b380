#pragma once
// The "|" family: one member per integer type triple, each result byte the OR of the same bytes
// of both operands (bytes beyond the narrower operand come from the wider one).
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& OrFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_or, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
