#pragma once
// The "**" family: the high word of the unsigned 16 x 16-bit product, one member per triple of
// operands B, C, T, W and results A, B, T, W (Integer_mulhigh_BBA ... Integer_mulhigh_WWW). A dword
// result is the dispatcher's: it clears the upper word and calls the word member.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// Reserves the registers of "m@py" and marks it required in its full 32-bit form ("**" and
// "*/" read the product's upper bytes).
void Integer_mulhigh_Require();

const GeneratorFamily& MulhighFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_mulhigh, triple, shape)
#include "compiler/arithmetic/Integer_mulhigh_triples.def"
#undef X

}  // namespace compiler
