// Statement compilers of declarations, directives, data and device I/O that are not built yet.
// Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {


TARVEL_PENDING_STATEMENT(CompileCircle)
TARVEL_PENDING_STATEMENT(CompileBox)
TARVEL_PENDING_STATEMENT(CompileLineCommand)
TARVEL_PENDING_STATEMENT(CompileLineto)

}  // namespace compiler
