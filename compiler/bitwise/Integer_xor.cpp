// The "^" family: one member per integer type triple, each result byte the exclusive or of the
// same bytes of both operands (bytes beyond the narrower operand come from the wider one).
#include "compiler/bitwise/Integer_xor.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& XorFamily() {
    static const GeneratorFamily family("Integer_xor", LogicRows(Logic::Xor));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_xor, XorFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
