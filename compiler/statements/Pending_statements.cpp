// Statement compilers of declarations, directives, data and device I/O that are not built yet.
// Delete a line when its compiler is written.
#include "compiler/core/Not_built_yet.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {

TARVEL_PENDING_STATEMENT(CompileOnSoftwareInterrupt)
TARVEL_PENDING_STATEMENT(CompileOnHardwareInterrupt)
TARVEL_PENDING_STATEMENT(CompileOnLowInterrupt)
TARVEL_PENDING_STATEMENT(CompileOnDebug)
TARVEL_PENDING_STATEMENT(CompileEnableDirective)
TARVEL_PENDING_STATEMENT(CompileDisableDirective)
void CompileMacroDefinition(const std::string&, int32_t) { ReportStatementNotSupported(); }
void ExpandMacroCall(int, const std::string&, uint8_t, const std::string&, uint8_t) {
    ReportStatementNotSupported();
}
TARVEL_PENDING_STATEMENT(CompileMacroParams)
void CompilePush(uint8_t) { ReportStatementNotSupported(); }
TARVEL_PENDING_STATEMENT(CompilePop)
TARVEL_PENDING_STATEMENT(CompileSetOsccal)
TARVEL_PENDING_STATEMENT(CompileOrg)
TARVEL_PENDING_STATEMENT(CompileContext)
void CompileConfig(int32_t) { ReportStatementNotSupported(); }
TARVEL_PENDING_STATEMENT(CompileLocalDirective)
TARVEL_PENDING_STATEMENT(CompileStr)
TARVEL_PENDING_STATEMENT(CompileStrn)
TARVEL_PENDING_STATEMENT(CompileCerase)
TARVEL_PENDING_STATEMENT(CompileCwrite)
TARVEL_PENDING_STATEMENT(CompileEwrite)
TARVEL_PENDING_STATEMENT(CompileRemarks)
TARVEL_PENDING_STATEMENT(CompileDefine)
TARVEL_PENDING_STATEMENT(CompileCdata)
TARVEL_PENDING_STATEMENT(CompileEdata)
TARVEL_PENDING_STATEMENT(CompileLdata)
TARVEL_PENDING_STATEMENT(CompileLoadParameter)

TARVEL_PENDING_STATEMENT(CompileButton)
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
TARVEL_PENDING_FUNCTION_FORM(CompilePulsin)
TARVEL_PENDING_FUNCTION_FORM(CompilePot)
TARVEL_PENDING_FUNCTION_FORM(CompileRcin)
TARVEL_PENDING_FUNCTION_FORM(CompileCounter)
TARVEL_PENDING_STATEMENT(CompilePulsout)
TARVEL_PENDING_STATEMENT(CompileHpwm)
TARVEL_PENDING_STATEMENT(CompilePwm)
TARVEL_PENDING_STATEMENT(CompileLcdwrite)
TARVEL_PENDING_STATEMENT(CompilePrint)
TARVEL_PENDING_STATEMENT(CompileCls)
TARVEL_PENDING_STATEMENT(CompileCursor)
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
TARVEL_PENDING_STATEMENT(CompileServo)
TARVEL_PENDING_STATEMENT(CompileXin)
TARVEL_PENDING_STATEMENT(CompileXout)
TARVEL_PENDING_STATEMENT(CompileCfInit)
TARVEL_PENDING_STATEMENT(CompileCfSector)
TARVEL_PENDING_STATEMENT(CompileCfWrite)

}  // namespace compiler
