// The DIG family: decimal digit operand 2 (0 = units) of operand 1, by the routine "dig".
#include "compiler/bitwise/Integer_dig.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& DigFamily() {
    static const GeneratorFamily family("Integer_dig", DigRows());
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_dig, DigFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
