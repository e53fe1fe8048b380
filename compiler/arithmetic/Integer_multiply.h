#pragma once
// The "*" family: one member per integer type triple, Integer_multiply_BBA ... Integer_multiply_DDD,
// each leaving op1 x op2 in the result (reduced to its width) or in W for an A result.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// Reserves the registers of the 16-bit library multiply "m@py" and marks it required.
void Integer_multiply_RequireWord();
// Reserves the registers of the 32-bit library multiply "al@mul" and marks it required.
void Integer_multiply_RequireLong();

const GeneratorFamily& MultiplyFamily();

// Arguments in the order operand 1 [, its bit], operand 2 [, its bit] [, result [, its bit]].
#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_multiply, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
