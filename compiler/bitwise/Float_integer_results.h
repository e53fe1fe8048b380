#pragma once
// The float-result forms of the integer-only operators ("&", "|", "^", "<<", ">>", MAX, MIN, REV,
// DIG and "//"): the integer member of the same operand pair computes a word or a dword into
// PP_AARG, "Int16@ToFl32" or "Int32@ToFl32" converts it there, and the float is stored.
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// `triple` ends in F and has no float operand; `operatorNumber` is the dispatcher's. Reports the
// refusals of bit first operands itself.
void RunFloatResultForm(int operatorNumber, const GeneratorFamily& family, const std::string& triple,
                        const GeneratorOperation& op);

// The result letter of the integer member a float-result form uses ('W' or 'D'), or 0 when the
// form is refused.
char FloatResultIntermediate(int operatorNumber, const std::string& triple);

}  // namespace compiler
