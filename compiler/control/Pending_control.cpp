// Conditions and control-flow statements that are not built yet, and their per-pass state.
// Delete a line when its compiler is written.
#include "compiler/control/Branch_branchl.h"
#include "compiler/control/Compares.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/control/Lookup_lookdown.h"
#include "compiler/control/On_gosub.h"
#include "compiler/core/Not_built_yet.h"

namespace compiler {

int32_t ConditionCompilerState = 7;
ControlFlowLabelCountersRecord ControlFlowLabelCounters;
NameBytesRecord NameBytes3;
NameBytesRecord NameBytes4;

void BuildNameBytes3(const std::string& name) { NameBytes3 = {name + "H", name + "HH", name + "HHH"}; }
void BuildNameBytes4(const std::string& name) { NameBytes4 = {name + "H", name + "HH", name + "HHH"}; }

void CompileSelectCase(int32_t, const std::string&, const std::string&) { ReportStatementNotSupported(); }
TARVEL_PENDING_STATEMENT(CompileBranch)
TARVEL_PENDING_STATEMENT(CompileOnGotoGosub)
TARVEL_PENDING_FUNCTION_FORM(CompileLookup)
TARVEL_PENDING_FUNCTION_FORM(CompileLookupl)
TARVEL_PENDING_FUNCTION_FORM(CompileLookdown)
TARVEL_PENDING_FUNCTION_FORM(CompileLookdownl)

}  // namespace compiler
