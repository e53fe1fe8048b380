#pragma once
// The MIN family: the smaller of two unsigned operands, by the "min@b"/"min@w"/"mi@n" entries.
#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& MinimumFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_minimum, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
