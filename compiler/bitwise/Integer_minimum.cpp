// The MIN family: the smaller of two unsigned operands, by the "min@b"/"min@w"/"mi@n" entries.
#include "compiler/bitwise/Integer_minimum.h"

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler {

using namespace bitwise;

const GeneratorFamily& MinimumFamily() {
    static const GeneratorFamily family("Integer_minimum", ExtremeRows(Extreme::Min));
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_minimum, MinimumFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
