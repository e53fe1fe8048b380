// The MAX family: the larger of two unsigned operands, by the "max@b"/"max@w"/"ma@x" entries.
#include "compiler/bitwise/Integer_maximum.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& MaximumFamily() {
    static const GeneratorFamily family("Integer_maximum", ExtremeRows(Extreme::Max));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_maximum, MaximumFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
