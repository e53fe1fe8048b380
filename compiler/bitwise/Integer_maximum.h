#pragma once
// The MAX family: the larger of two unsigned operands, by the "max@b"/"max@w"/"ma@x" entries.
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& MaximumFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_maximum, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
