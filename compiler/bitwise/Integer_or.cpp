// The "|" family: one member per integer type triple, each result byte the OR of the same bytes
// of both operands (bytes beyond the narrower operand come from the wider one).
#include "compiler/bitwise/Integer_or.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& OrFamily() {
    static const GeneratorFamily family("Integer_or", LogicRows(Logic::Or));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_or, OrFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
