#pragma once
// The "&" family: one member per integer type triple, each result byte the AND of the same
// bytes of both operands (bytes beyond the narrower operand are 0).
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& AndFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_and, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
