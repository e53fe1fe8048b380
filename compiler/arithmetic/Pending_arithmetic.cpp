// State and helpers of the operator generators that the core resets or calls.
#include "compiler/arithmetic/Integer_maths.h"

namespace compiler {

int32_t GeneratorLabelCounter = 1;

}  // namespace compiler
