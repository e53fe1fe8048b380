#pragma once
// The expression and assignment compiler: what the core and the emitter need of it.
#include <cstdint>
#include <string>

namespace compiler {

// Two flags set while a function operand is compiled; both cleared every pass.
struct FunctionOperandFlagsRecord {
    uint8_t InFunctionOperand = 0;
    uint8_t FunctionResultPending = 0;
};
extern FunctionOperandFlagsRecord FunctionOperandFlags;

// Compiles the expression at the scan position so that its value ends up in the target (type codes
// 0, 1, 4, 8, 12 the W register, 22). Code in pass 4 only; the scan is left after the expression.
void CompileExpressionInto(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
// True (and the call compiled, result in the target) when the word is a value-returning built-in
// function; false with nothing appended otherwise. A call in brackets followed by an operator is
// compiled with the rest of the expression, unless `callAlone` (an item among string items, where
// a "+" joins the next item).
bool CompileFunctionCall(const std::string& word, uint8_t typeCode, const std::string& targetName,
                         uint8_t bitNumber, bool callAlone = false);
void CompileSeed();

}  // namespace compiler
