#pragma once
// The "/" family: one member per integer type triple, Integer_divide_BBA ... Integer_divide_DDD,
// each leaving the quotient op1 / op2 in the result or in W. Bytes and words are unsigned; a
// division with a dword operand or result is signed unless UNSIGNED_DWORDS is on.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// Reserves the registers of the 16-bit division "d@vd" and marks it required.
void Integer_divide_RequireWord();
// Reserves the registers of the dword division and marks it required; returns its name,
// "lu@div" under UNSIGNED_DWORDS, else "l@div".
std::string Integer_divide_RequireLong();

const GeneratorFamily& DivideFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_divide, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
