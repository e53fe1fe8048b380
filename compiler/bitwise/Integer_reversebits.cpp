// The REV family: the low operand-2 bits of operand 1 in reverse order, by "r@bs" (16 bits)
// or "r@bs32" (32 bits).
#include "compiler/bitwise/Integer_reversebits.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& ReverseFamily() {
    static const GeneratorFamily family("Integer_reversebits", ReverseRows());
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_reversebits, ReverseFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
