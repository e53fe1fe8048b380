// The small services of the statement units that the compile driver and the dispatcher need
// before those units are complete, and their per-pass state.
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Macros.h"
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

// The bank the `@` lines since the last BASIC statement run in (SET_BANK's, or the one a macro
// whose body set it left), -1 none: a check between two of them selects it again.
int32_t AsmLinesBank = -1;

// The handler may run inside the call and returns with bank 0 selected (RESUME): bank 0 is
// selected before the call, and W is unknown after it. The bank the code was in is selected
// again after it, and before an `@` line the bank its lines run in: the tracker does not know the
// bank after an `@` line, but SET_BANK's holds for the lines that follow it, with a check before
// each of them.
void EmitSoftwareInterruptCheck() {
    // Right after a skip instruction ("@ infsnz X, F" before "@ incf X + 1, F") a check would be
    // the instruction skipped, or its bank select would: the next check runs the handler instead.
    if ((CompilePass == 3 || CompilePass == 4) && SoftInterruptEnabled == 1 && LastWasSkip == 0) {
        const bool asmLine = CommandWord == "S_ASM";
        int32_t bank = CurrentRamBank != 255 ? CurrentRamBank : asmLine ? AsmLinesBank : -1;
        if (bank == 0) bank = -1;
        AsmLinesBank = asmLine ? bank : -1;
        // In a macro body the check runs only at the uses that stand where checks are written.
        const std::string condition = MacroBodyCheckCondition();
        const bool unknown = CurrentRamBank == 255 && bank < 0;
        if (!condition.empty()) EmitLine("\tif " + condition);
        ResetRamBank();
        EmitLibraryCall(SoftInterruptRoutine);
        if (bank > 0) {
            EmitMovlb(Dec(bank));
            CurrentRamBank = bank;
        }
        if (!condition.empty()) {
            EmitLine("\tendif");
            // Where the check did not run, an unknown bank is still unknown.
            if (unknown) CurrentRamBank = 255;
        }
        if (CompilePass == 4) WValueUnknown = 1;
    }
}

}  // namespace compiler
