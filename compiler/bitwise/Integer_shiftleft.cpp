// The "<<" family: one member per integer type triple; operand 2 is the count, zeros enter
// at bit 0 and bits beyond the result are lost.
#include "compiler/bitwise/Integer_shiftleft.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& ShiftLeftFamily() {
    static const GeneratorFamily family("Integer_shiftleft", ShiftRows(Direction::Left));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_shiftleft, ShiftLeftFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
