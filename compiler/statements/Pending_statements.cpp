// Statement compilers of declarations, directives, data and device I/O that are not built yet.
// Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {


TARVEL_PENDING_STATEMENT(CompileLcdwrite)
TARVEL_PENDING_STATEMENT(CompileToshibaUdg)
TARVEL_PENDING_STATEMENT(CompileToshibaCommand)
void CompilePlot(int) { ReportStatementNotSupported(); }
TARVEL_PENDING_STATEMENT(CompileSerin)
TARVEL_PENDING_STATEMENT(CompileSerout)
TARVEL_PENDING_STATEMENT(CompileXin)
TARVEL_PENDING_STATEMENT(CompileXout)
TARVEL_PENDING_STATEMENT(CompileCfInit)
TARVEL_PENDING_STATEMENT(CompileCfSector)
TARVEL_PENDING_STATEMENT(CompileCfWrite)

}  // namespace compiler
