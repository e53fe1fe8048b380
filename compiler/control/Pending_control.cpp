// Conditions and control-flow statements that are not built yet, and their per-pass state.
// Delete a line when its compiler is written.
#include "compiler/control/Compares.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/core/Not_built_yet.h"

namespace compiler {

int32_t ConditionCompilerState = 7;
ControlFlowLabelCountersRecord ControlFlowLabelCounters;
NameBytesRecord NameBytes3;
NameBytesRecord NameBytes4;

void BuildNameBytes3(const std::string& name) { NameBytes3 = {name + "H", name + "HH", name + "HHH"}; }
void BuildNameBytes4(const std::string& name) { NameBytes4 = {name + "H", name + "HH", name + "HHH"}; }


}  // namespace compiler
