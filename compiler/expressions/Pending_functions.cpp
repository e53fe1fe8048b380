// Function compilers that are not built yet: each reports "'WORD' is not supported yet" at the
// function word. Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"

namespace compiler {

// Integer maths.


// Strings and text.

// Data tables, code memory and EEPROM.

// Devices.
TARVEL_PENDING_TARGET_FUNCTION(CompileHrsin2Function)

}  // namespace compiler
