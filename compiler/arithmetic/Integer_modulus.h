#pragma once
// The "//" family: one member per integer type triple, Integer_modulus_BBA ... Integer_modulus_DDD,
// each leaving the remainder of op1 / op2 in the result or in W. The remainder comes from the same
// library divisions as the quotient of "/" ("d@vd", "l@mod"/"lu@mod"); powers of two are masks.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// Reserves the registers of the dword division and marks it required; returns its remainder
// entry, "lu@mod" under UNSIGNED_DWORDS, else "l@mod".
std::string Integer_modulus_RequireLong();

const GeneratorFamily& ModulusFamily();

#define X(triple, shape) TARVEL_DECLARE_MEMBER(Integer_modulus, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
