// The pin-number routines. The port register's direction register lies 18 above it (PORTA 0xF80
// -> TRISA 0xF92, PORTB 0xF81 -> TRISB 0xF93): setting bit 4 of FSR0L, one increment and a
// pre-incremented access reach it.
#include "compiler/library/Library_18_pins.h"

#include <string>

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

constexpr int kFsr0l = 4073, kPreinc0 = 4076, kIndf0 = 4079, kWreg = 4072;

namespace Slot {
constexpr int PinGen = 851, PinGen2 = 852, Toggle = 848, PinNumber = 929, BitTable = 850;
constexpr int HighN = 938, High = 933, LowN = 937, Low = 932, InputN = 939, Input = 931,
              OutputN = 928, OutputMask = 930, Output = 927;
}  // namespace Slot

void WritePinGen(LibraryWriter& w, const char* label, const char* gen, const char* genh) {
    w.Line(label);
    w.CallText("c@pin");
    w.Movwf(Sys(genh));
    w.Movff(kFsr0l, Sys(gen));
    w.Return();
}

}  // namespace

void WritePinNumberBlock(LibraryWriter& w) {
    using namespace Slot;
    if (RoutineRequired(PinGen)) {
        WritePinGen(w, "p@gen", "GEN", "GENH");
        RequireRoutine(PinNumber);
    }
    if (RoutineRequired(PinGen2)) {
        WritePinGen(w, "p@gen2", "GEN2", "GEN2H");
        RequireRoutine(PinNumber);
    }
    if (RoutineRequired(Toggle)) {
        w.Line("t@gl");
        w.CallText("c@pin");
        w.Xorwf(kIndf0, 1);
        // The helpers stand further on in the library, maybe beyond a relative branch's reach.
        w.GotoText("out@t");
        RequireRoutine(PinNumber);
        RequireRoutine(OutputMask);
        RequireRoutine(Output);
    }
    if (RoutineRequired(PinNumber)) {
        w.Line("c@pin");
        w.Movwf(Sys("PP4"));
        w.Lfsr(0, "PORTB");
        w.Btfsc(Sys("PP4"), 3);
        w.Lfsr(0, "PORTA");
        RequireRoutine(BitTable);  // falls into it
    }
    if (RoutineRequired(BitTable)) {
        // 1 << (PP4 AND 7) by three tests instead of a computed jump into a table: the same time
        // for every bit, and no table that must stay inside one 256-byte page of program memory.
        const std::string pp4 = Sys("PP4");
        w.Line("c@bt");
        w.Movlw(1);
        w.Btfsc(pp4, 1);
        w.Movlw(4);
        w.Btfsc(pp4, 0);
        w.Addwf(kWreg, 0);
        w.Btfsc(pp4, 2);
        w.Swapf(kWreg, 0);
        w.Return();
    }
}

void WritePinHelpersBlock(LibraryWriter& w) {
    using namespace Slot;
    // Which entries are written follows from what falls into what.
    if (RoutineRequired(HighN)) RequireRoutine(High);
    if (RoutineRequired(High)) {
        RequireRoutine(OutputMask);
        RequireRoutine(Output);
    }
    if (RoutineRequired(LowN)) RequireRoutine(Low);
    if (RoutineRequired(Low)) RequireRoutine(Output);
    if (RoutineRequired(InputN)) RequireRoutine(Input);
    if (RoutineRequired(OutputN)) RequireRoutine(OutputMask);
    if (RoutineRequired(OutputMask)) RequireRoutine(Output);

    // The port bit changes before the direction, so a pin that becomes an output starts at its
    // new level.
    if (RoutineRequired(HighN)) {
        w.Line("high@n");
        w.CallText("c@pin");
    }
    if (RoutineRequired(High)) {
        w.Line("b@hi");
        w.Iorwf(kIndf0, 1);
        w.Bra("out@t");
    }
    if (RoutineRequired(LowN)) {
        w.Line("low@n");
        w.CallText("c@pin");
    }
    if (RoutineRequired(Low)) {
        w.Line("b@lo");
        w.Xorlw(255);
        w.Andwf(kIndf0, 1);
        w.Bra("o@bi");
    }
    if (RoutineRequired(InputN)) {
        w.Line("input");
        w.CallText("c@pin");
    }
    if (RoutineRequired(Input)) {
        w.Line("i@bi");
        w.Bsf(kFsr0l, 4);
        w.Incf(kFsr0l, 1);
        w.Iorwf(kPreinc0, 1);
        w.Return();
    }
    if (RoutineRequired(OutputN)) {
        w.Line("output");
        w.CallText("c@pin");
    }
    if (RoutineRequired(OutputMask)) {
        w.Line("out@t");
        w.Xorlw(255);
    }
    if (RoutineRequired(Output)) {
        w.Line("o@bi");
        w.Bsf(kFsr0l, 4);
        w.Incf(kFsr0l, 1);
        w.Andwf(kPreinc0, 1);
        w.Return();
    }
}

}  // namespace compiler
