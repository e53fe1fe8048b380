// The "&" family: one member per integer type triple, each result byte the AND of the same
// bytes of both operands (bytes beyond the narrower operand are 0).
#include "compiler/bitwise/Integer_and.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& AndFamily() {
    static const GeneratorFamily family("Integer_and", LogicRows(Logic::And));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_and, AndFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
