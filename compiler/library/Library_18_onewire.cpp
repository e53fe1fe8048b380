// The one-wire routines (see Library_18_onewire.h). Slots are timed by the microsecond routines;
// the short pulses that start a slot are a few instructions. "b@lo" pulls the pin low and leaves
// FSR0 at its direction register, so an Iorwf INDF0 with the mask releases it again.
#include <algorithm>
#include <cmath>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_onewire.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kFsr0l = 4073, kFsr0h = 4074, kIndf0 = 4079;

// A slot starts with the line low for at least 1 µs (devices miss a shorter pulse): a cycle is
// 4 / XTAL µs. The line goes low as "o@bi" writes the direction register and is released by the
// Iorwf after the slot start: in between lie o@bi's Return (2 cycles), this delay, the Movf and
// the Iorwf itself (1 each), so the delay gives the rest of the microsecond's cycles, rounded up
// (a crystal such as 18.432 MHz has a cycle count that is no whole number).
constexpr int32_t kSlotStartFixedCycles = 4;

int32_t SlotStartDelayCycles() {
    const double perMicrosecond = (Xtal > 0 ? Xtal : XtalMHz) / 4.0;
    const int32_t needed = static_cast<int32_t>(std::ceil(perMicrosecond - 1e-9));
    return std::max(0, needed - kSlotStartFixedCycles);
}

void WriteSlotStartDelay(LibraryWriter& w) {
    const int32_t cycles = SlotStartDelayCycles();
    for (int32_t i = 0; i < cycles / 2 + cycles % 2; ++i) w.Bra("$ + 2");
}

// The bits a call moves: 8, or 1 in bit mode (GPR bit 2).
void WriteBitCount(LibraryWriter& w) {
    w.Movlw(8);
    w.Btfsc(Sys("GPR"), 2);
    w.Movlw(1);
    w.Movwf(Sys("PP1H"));
}

// FSR0 at the pin's port register.
void WritePinPointer(LibraryWriter& w) {
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Movff(Sys("GEN"), kFsr0l);
}

// A slot's start: the line low for the minimum pulse; W holds the pin's mask for its release.
void WriteSlotStart(LibraryWriter& w) {
    const std::string genh = Sys("GENH");
    w.Movf(genh, 0);
    w.CallText("b@lo");
    WriteSlotStartDelay(w);
    w.Movf(genh, 0);
}

// A delay of 256 to 511 µs through the word-count routine (`jump`: as the routine's last step).
void WriteLongDelay(LibraryWriter& w, int us, bool jump) {
    w.Movlw(1);
    w.Movwf(Sys("PP0H"));
    w.Movlw(us - 256);
    if (jump)
        w.GotoText("dlus@w");
    else
        w.CallText("dlus@w");
}

void WriteOwIn(LibraryWriter& w) {
    const std::string gpr = Sys("GPR"), pp1 = Sys("PP1"), pp1h = Sys("PP1H"), gen = Sys("GEN"), genh = Sys("GENH");
    w.Line("ow@in");
    WriteBitCount(w);
    w.Clrf(pp1);
    WritePinPointer(w);
    w.Line("or@lp");
    WriteSlotStart(w);
    w.Iorwf(kIndf0, 1);
    // The sample comes a short, oscillator-dependent time after the release.
    const int32_t xi = XtalMHz;
    if (xi >= 8) {
        w.Movlw(12 - 48 / xi);
        w.CallText("dl@us");
        w.Movf(genh, 0);
    } else if (xi >= 5) {
        w.ClrwdtOrNop();
        w.Movlw(4);
        w.Decfsz(4072, 1);  // WREG
        w.Bra("$ - 2");
        w.Movf(genh, 0);
    }
    w.Movff(gen, kFsr0l);
    w.Andwf(kIndf0, 0);
    w.Addlw(255);
    w.Btfss(gpr, 2);
    w.Rrcf(pp1, 1);
    w.Btfsc(gpr, 2);
    w.Rlcf(pp1, 1);
    w.Movlw(60);
    w.CallText("dl@us");
    w.Decfsz(pp1h, 1);
    w.Bra("or@lp");
    w.Movf(pp1, 0);
    w.Bsf(kStatus, 0);
    w.Return();
}

void WriteOwOut(LibraryWriter& w) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H"), gen = Sys("GEN"), genh = Sys("GENH");
    w.Line("ow@out");
    w.Movwf(pp1);
    WriteBitCount(w);
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Line("ow@lp");
    w.Movff(gen, kFsr0l);
    WriteSlotStart(w);
    w.Rrcf(pp1, 1);
    w.Btfsc(kStatus, 0);
    w.Iorwf(kIndf0, 1);  // a 1 releases the line at once
    w.Movlw(60);
    w.CallText("dl@us");
    w.Movf(genh, 0);
    w.Iorwf(kIndf0, 1);  // a 0 is released after the slot
    // The line stays released a little before the next slot starts: right after a 0 the
    // device would otherwise take the next slot's falling edge for part of this one.
    w.Movlw(2);
    w.CallText("dl@us");
    w.Decfsz(pp1h, 1);
    w.Bra("ow@lp");
    w.Bsf(kStatus, 0);
    w.Return();
}

void WriteOwReset(LibraryWriter& w, bool presence) {
    const std::string gen = Sys("GEN"), genh = Sys("GENH");
    w.Line("ow@rst");
    WritePinPointer(w);
    w.Movf(genh, 0);
    w.CallText("b@lo");
    WriteLongDelay(w, 500, false);  // low
    w.Movf(genh, 0);
    w.Iorwf(kIndf0, 1);
    if (!presence) {
        WriteLongDelay(w, 500, true);
        return;
    }
    // The presence pulse: a device pulls the line low 15 to 60 µs after the release for 60 to
    // 240 µs, so it is certain to be there 70 µs after the release (at 100 µs a quick device has
    // already let go), and the reset ends 430 µs later.
    w.Movlw(70);
    w.CallText("dl@us");
    w.Movff(gen, kFsr0l);
    w.Movf(kIndf0, 0);
    w.Andwf(genh, 0);
    w.Bcf(kStatus, 0);
    w.Btfss(kStatus, 2);
    w.Return();
    WriteLongDelay(w, 430, false);
    w.Line("ow@fin");
    w.Bsf(kStatus, 0);
    w.Return();
}

}  // namespace

void WriteOneWireBlock(LibraryWriter& w) {
    using namespace onewire;
    const bool presence = RoutineRequired(Presence);
    const std::string gpr = Sys("GPR");
    auto needsHelpers = [] {
        RequireRoutine(PinLow);
        RequireRoutine(Delayus);
    };
    if (RoutineRequired(In)) {
        needsHelpers();
        if (Place(w, {In, InInclude, "OWIN#REQ = 1"}) == Placement::Body) WriteOwIn(w);
    }
    if (RoutineRequired(Out)) {
        needsHelpers();
        if (Place(w, {Out, OutInclude, "OWOUT#REQ = 1"}) == Placement::Body) WriteOwOut(w);
    }
    if (RoutineRequired(ResetAfter) || RoutineRequired(ResetBefore)) RequireRoutine(Reset);
    if (Place(w, {ResetAfter, ResetAfterInclude, "OWRESET_1#REQ = 1"}) == Placement::Body) {
        w.Line("ow@rst1");
        w.Btfss(gpr, 1);
        if (presence) w.Bra("ow@fin"); else w.Return();
        w.Bra("ow@rst");
    }
    // The reset before a transfer falls into the reset itself, written next.
    if (Place(w, {ResetBefore, ResetBeforeInclude, "OWRESET_2#REQ = 1"}) == Placement::Body) {
        w.Line("ow@rst2");
        w.Movwf(gpr);
        w.Btfss(gpr, 0);
        if (presence) w.Bra("ow@fin"); else w.Return();
    }
    if (RoutineRequired(Reset)) {
        needsHelpers();
        WriteOwReset(w, presence);
    }
}

}  // namespace compiler
