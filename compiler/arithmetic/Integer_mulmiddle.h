#pragma once
// The "*/" family: bits 8 to 23 of the unsigned 16 x 16-bit product, one member per triple of
// operands B, C, T, W and results A, B, T, W (Integer_mulmiddle_BBA ... Integer_mulmiddle_WWW). A dword
// result is the dispatcher's: it clears the upper word and calls the word member.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

const GeneratorFamily& MulmiddleFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_mulmiddle, triple, shape)
#include "compiler/arithmetic/Integer_mulhigh_triples.def"
#undef X

}  // namespace compiler
