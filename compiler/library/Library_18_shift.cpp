// SHIN and SHOUT's routines (see Library_18_shift.h). FSR1 stays at the clock pin's port register,
// where "b@sht" inverts the clock bit twice; FSR0 points at the data pin's.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_shift.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071, kFsr0l = 4073, kFsr0h = 4074,
              kPreinc0 = 4076, kIndf0 = 4079;

// An FSR at the port register of the pin named by `pin` (GEN: data, GEN2: clock).
void WritePortPointer(LibraryWriter& w, int fsrh, int fsrl, const char* pin) {
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(fsrh);
    w.Movff(Sys(pin), fsrl);
}

// The clock pin to its idle level (mode bit 2) as an output, FSR1 at its port register, then FSR0
// at the data pin's port register.
void WriteClockSetup(LibraryWriter& w) {
    const std::string gpr = Sys("GPR");
    WritePortPointer(w, kFsr0h, kFsr0l, "GEN2");
    w.Movf(Sys("GEN2H"), 0);
    w.Btfsc(gpr, 2);
    w.CallText("b@hi");
    w.Btfss(gpr, 2);
    w.CallText("b@lo");
    WritePortPointer(w, kFsr1h, kFsr1l, "GEN2");
    WritePortPointer(w, kFsr0h, kFsr0l, "GEN");
}

// The two entries of a routine: eight bits, or the count in W (kept in PP3, and in PP3H for the
// input's bit order). Then the clock set up and the data pin made an input or an output through
// its direction register (FSR0 + 18).
void WriteEntries(LibraryWriter& w, const char* eight, const char* counted, bool input) {
    const std::string genh = Sys("GENH");
    w.Line(eight);
    w.Movlw(8);
    w.Line(counted);
    w.Movwf(Sys("PP3"));
    if (input) w.Movwf(Sys("PP3H"));
    WriteClockSetup(w);
    if (input)
        w.Movf(genh, 0);
    else
        w.Comf(genh, 0);
    w.Bsf(kFsr0l, 4);
    w.Incf(kFsr0l, 1);
    if (input)
        w.Iorwf(kPreinc0, 1);
    else
        w.Andwf(kPreinc0, 1);
}

// A count of 0 shifts nothing.
void WriteReturnOnNoBits(LibraryWriter& w) {
    w.Movf(Sys("PP3"), 0);
    w.Btfsc(kStatus, 2);
    w.Return();
}

void WriteShin(LibraryWriter& w) {
    const std::string gpr = Sys("GPR"), pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp3 = Sys("PP3"), pp3h = Sys("PP3H");
    const std::string gen = Sys("GEN"), genh = Sys("GENH");
    WriteEntries(w, "sh@in8", "sh@in", true);
    w.Movff(gen, kFsr0l);
    w.Clrf(pp0);
    w.Clrf(pp0h);
    WriteReturnOnNoBits(w);
    w.Btfsc(gpr, 1);
    w.Rcall("b@sht");
    w.Movf(kIndf0, 0);
    w.Andwf(genh, 0);
    w.Addlw(255);
    w.Rlcf(pp0, 1);
    w.Rlcf(pp0h, 1);
    w.Btfss(gpr, 1);
    w.Rcall("b@sht");
    w.Decfsz(pp3, 1);
    w.Bra("$ - 20");
    w.Movf(pp3h, 0);
    w.Btfsc(gpr, 0);
    w.GotoText("r@bs");
    w.Movf(pp0, 0);
    w.Return();
}

void WriteShout(LibraryWriter& w) {
    const std::string gpr = Sys("GPR"), pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp3 = Sys("PP3");
    const std::string gen = Sys("GEN"), genh = Sys("GENH");
    WriteEntries(w, "sh@ot8", "sh@ot", false);
    WriteReturnOnNoBits(w);
    w.Btfsc(gpr, 0);
    w.CallText("r@bs");
    w.Movff(gen, kFsr0l);
    w.Line("sho@lp");
    w.Rrcf(pp0h, 1);
    w.Rrcf(pp0, 1);
    w.Movf(kIndf0, 0);
    w.Iorwf(genh, 0);
    w.Btfss(kStatus, 0);
    w.Xorwf(genh, 0);
    w.Movwf(kIndf0);
    w.Rcall("b@sht");
    w.Decfsz(pp3, 1);
    w.Bra("sho@lp");
    w.Return();
}

void WriteClockPulse(LibraryWriter& w) {
    const std::string gen2h = Sys("GEN2H");
    const uint32_t delay = static_cast<uint32_t>(LibrarySettings.ShiftDelayUs);
    w.Line("b@sht");
    w.Movf(gen2h, 0);
    w.Xorwf(kIndf1, 1);
    if (delay == 0) {
        const int32_t xi = XtalMHz;
        w.ClrwdtOrNop();
        const int bras = (xi > 4) + (xi > 8) + (xi > 12) + (xi > 16) + (xi > 19) + 2 * (xi >= 24) + 2 * (xi >= 32) +
                         2 * (xi >= 48);
        for (int i = 0; i < bras; ++i) w.Bra("$ + 2");
    } else {
        // The microsecond routines use PP0:PP0H, which hold the bits still to be shifted.
        const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H");
        RequireRoutine(shift::Delayus);
        w.Movff(pp0, pp1);
        w.Movff(pp0h, pp1h);
        if (delay <= 255) {
            w.Movlw(delay);
            w.CallText("dl@us");
        } else {
            w.LoadByte(delay >> 8, pp0h);
            w.Movlw(delay & 255);
            w.CallText("dlus@w");
        }
        w.Movff(pp1, pp0);
        w.Movff(pp1h, pp0h);
        w.Movf(gen2h, 0);
    }
    w.Xorwf(kIndf1, 1);
    w.Return();
}

void RequireHelpers() {
    for (int slot : {shift::PinHigh, shift::PinLow, shift::Reverse, shift::ClockPulse}) RequireRoutine(slot);
}

}  // namespace

void WriteShiftBlock(LibraryWriter& w) {
    using namespace shift;
    if (RoutineRequired(Shin)) {
        if (SuppliedByInclude(ShinInclude)) {
            w.Line("SHIFTIN#REQ = 1");
        } else {
            WriteShin(w);
        }
        RequireHelpers();
    }
    if (RoutineRequired(Shout)) {
        if (SuppliedByInclude(ShoutInclude)) {
            w.Line("SHIFT#DELAY = " + std::to_string(static_cast<uint32_t>(LibrarySettings.ShiftDelayUs)));
            w.Line("SHIFTOUT#REQ = 1");
        } else {
            WriteShout(w);
        }
        RequireHelpers();
    }
    if (RoutineRequired(ClockPulse)) WriteClockPulse(w);
}

}  // namespace compiler
