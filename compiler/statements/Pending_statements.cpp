// Statement compilers of declarations, directives, data and device I/O that are not built yet.
// Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {


TARVEL_PENDING_STATEMENT(CompileOread)
TARVEL_PENDING_STATEMENT(CompileOwrite)
TARVEL_PENDING_STATEMENT(CompileRsin)
TARVEL_PENDING_STATEMENT(CompileRsout)
TARVEL_PENDING_STATEMENT(CompileHrsin)
TARVEL_PENDING_STATEMENT(CompileHserin)
TARVEL_PENDING_STATEMENT(CompileHrsout)
TARVEL_PENDING_STATEMENT(CompileHserout)
TARVEL_PENDING_STATEMENT(CompileHrsin2)
TARVEL_PENDING_STATEMENT(CompileHserin2)
TARVEL_PENDING_STATEMENT(CompileHrsout2)
TARVEL_PENDING_STATEMENT(CompileHserout2)
TARVEL_PENDING_STATEMENT(CompileFreqout)
TARVEL_PENDING_STATEMENT(CompileDtmfout)
TARVEL_PENDING_STATEMENT(CompileSound)
TARVEL_PENDING_STATEMENT(CompileSound2)
TARVEL_PENDING_FUNCTION_FORM(CompileCounter)
TARVEL_PENDING_STATEMENT(CompileLcdwrite)
TARVEL_PENDING_STATEMENT(CompileToshibaUdg)
TARVEL_PENDING_STATEMENT(CompileToshibaCommand)
TARVEL_PENDING_STATEMENT(CompileCircle)
TARVEL_PENDING_STATEMENT(CompileBox)
TARVEL_PENDING_STATEMENT(CompileLineCommand)
TARVEL_PENDING_STATEMENT(CompileLineto)
void CompilePlot(int) { ReportStatementNotSupported(); }
TARVEL_PENDING_STATEMENT(CompileSerin)
TARVEL_PENDING_STATEMENT(CompileSerout)
TARVEL_PENDING_STATEMENT(CompileShin)
TARVEL_PENDING_STATEMENT(CompileShout)
TARVEL_PENDING_STATEMENT(CompileBusin)
TARVEL_PENDING_STATEMENT(CompileBusout)
TARVEL_PENDING_STATEMENT(CompileHbusin)
TARVEL_PENDING_STATEMENT(CompileHbusout)
TARVEL_PENDING_STATEMENT(CompileI2cin)
TARVEL_PENDING_STATEMENT(CompileI2cout)
TARVEL_PENDING_STATEMENT(CompileXin)
TARVEL_PENDING_STATEMENT(CompileXout)
TARVEL_PENDING_STATEMENT(CompileCfInit)
TARVEL_PENDING_STATEMENT(CompileCfSector)
TARVEL_PENDING_STATEMENT(CompileCfWrite)

}  // namespace compiler
