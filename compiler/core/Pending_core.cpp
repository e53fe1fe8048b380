// Parts of the compiler core that are not built yet. Each reports through the normal error path
// when a program reaches it. Delete an entry when its unit is written.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Not_built_yet.h"
#include "compiler/core/Optimiser.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "compiler/core/Variable_arranger.h"

namespace compiler {

// The listing passes work on an assembled program, and no program can be assembled before the
// assembling stage exists (which says so in the result file).

}  // namespace compiler
