// Function compilers that are not built yet: each reports "'WORD' is not supported yet" at the
// function word. Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"

namespace compiler {

// Integer maths.

// Float maths.
TARVEL_PENDING_LEADING_FUNCTION(CompileSinFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileCosFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileSqrFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileTanFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileAtanFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileAsinFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileAcosFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileLogFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompileLog10Function)
TARVEL_PENDING_LEADING_FUNCTION(CompileExpFunction)
TARVEL_PENDING_LEADING_FUNCTION(CompilePowFunction)

// 8.8 fixed point.
void CompileToFix8Function(const std::string&) { ReportFeatureNotSupported(FunctionWordInProgress); }
TARVEL_PENDING_TARGET_FUNCTION(CompileFromFix8Function)
TARVEL_PENDING_TARGET_FUNCTION(CompileFix8MulFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileFix8DivFunction)

// Strings and text.

// Data tables, code memory and EEPROM.

// Devices.
TARVEL_PENDING_TARGET_FUNCTION(CompileInkeyFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileBusinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileHbusinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileShinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileOreadFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileRsinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileHrsinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileHrsin2Function)
TARVEL_PENDING_TARGET_FUNCTION(CompileLcdreadFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompilePixelFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileKeyboardInFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileMouseInFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileCfReadFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileIrinFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileRc5inFunction)
TARVEL_PENDING_TARGET_FUNCTION(CompileSonyinFunction)

}  // namespace compiler
