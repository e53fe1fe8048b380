// The small services of the statement units that the compile driver and the dispatcher need
// before those units are complete, and their per-pass state.
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {

int32_t ReadDataState = 0;
uint8_t MacroParamsState = 1;
uint8_t LcdStatementState = 0;

void EndBlockScan(bool closed, int32_t openingLine, const std::string& message) {
    if (!closed) {
        const int32_t current = CurrentLineNumber;
        CurrentLineNumber = openingLine;
        ReportError(1, message);
        CurrentLineNumber = current;
    }
    --SourceLineIndex;
    if (LineScanState.Pos > LineScanState.Length) LineScanState.Pos = LineScanState.Length;
}

void MakeUniqueLabel() {
    ++LabelCounter;
    TempLabelBuffer = "Kv@lb" + Dec(LabelCounter);
    EmitLabel(TempLabelBuffer);
}

// The handler may run inside the call and returns with bank 0 selected (RESUME): bank 0 is
// selected before the call, and W is unknown after it.
void EmitSoftwareInterruptCheck() {
    if ((CompilePass == 3 || CompilePass == 4) && SoftInterruptEnabled == 1) {
        ResetRamBank();
        EmitLibraryCall(SoftInterruptRoutine);
        if (CompilePass == 4) WValueUnknown = 1;
    }
}

}  // namespace compiler
