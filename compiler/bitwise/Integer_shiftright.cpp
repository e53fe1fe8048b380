// The ">>" family: one member per integer type triple; operand 2 is the count, the shift is
// logical for every type (zeros enter at the top).
#include "compiler/bitwise/Integer_shiftright.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& ShiftRightFamily() {
    static const GeneratorFamily family("Integer_shiftright", ShiftRows(Direction::Right));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_shiftright, ShiftRightFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
