// Expression services that are not built yet, and their per-pass state. Delete a line when its
// operation is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"

namespace compiler {

FunctionOperandFlagsRecord FunctionOperandFlags;
ExpressionScanFlagsRecord ExpressionScanFlags;
int32_t ExpressionScanEnd = 0;

}  // namespace compiler
