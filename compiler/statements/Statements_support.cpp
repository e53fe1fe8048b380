// The small services of the statement units that the compile driver and the dispatcher need
// before those units are complete, and their per-pass state.
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {

int32_t ReadDataState = 0;
uint8_t MacroParamsState = 1;
uint8_t LcdStatementState = 0;
HserialBaudWorkRecord HserialBaudWork;

void MakeUniqueLabel() {
    ++LabelCounter;
    TempLabelBuffer = "Kv@lb" + Dec(LabelCounter);
    EmitLabel(TempLabelBuffer);
}

void EmitSoftwareInterruptCheck() {
    if ((CompilePass == 3 || CompilePass == 4) && SoftInterruptEnabled == 1)
        EmitLibraryCall(SoftInterruptRoutine);
}

}  // namespace compiler
