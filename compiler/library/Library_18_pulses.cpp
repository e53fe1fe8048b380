// BUTTON, PWM, POT, PULSIN, PULSOUT and RCIN routines and the edge timer. Their counts are
// instruction cycles, not scaled by the oscillator: a PULSIN/RCIN/PULSOUT count is 10 cycles, a
// PWM pass 19; only POT's discharge pulse grows with the oscillator.
#include "compiler/library/Library_18_pulses.h"

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

using namespace pulses;

constexpr int kStatus = 4056, kFsr0l = 4073, kFsr0h = 4074, kPreinc0 = 4076, kIndf0 = 4079;
constexpr int kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071;

const LibrarySettingsRecord& L() { return LibrarySettings; }

// FSR0 at the pin's port register (FSR0H 15, FSR0L from GEN).
void PointAtPort(LibraryWriter& w) {
    w.Movlw(15);
    w.Movwf(kFsr0h);
    w.Movff(Sys("GEN"), kFsr0l);
}

// The TRIS register is the port address + 18: W combined into it through PREINC0.
void ToTris(LibraryWriter& w) {
    w.Bsf(kFsr0l, 4);
    w.Incf(kFsr0l, 1);
}

// The "n" entry, written when its own flag is set: converts the pin number and falls into the
// main routine, which the caller writes next.
void WriteNumberEntry(LibraryWriter& w, int flag, const char* label) {
    if (!RoutineRequired(flag)) return;
    w.Line(label);
    w.CallText("p@gen");
    RequireRoutine(PinGen);
}

// A command's two entries, or its include marker; false when neither is wanted or the include
// supplies them.
bool BeginCommand(LibraryWriter& w, int mainFlag, int numberFlag, int includeFlag, const char* marker,
                  const char* numberLabel) {
    if (!RoutineRequired(mainFlag) && !RoutineRequired(numberFlag)) return false;
    if (SuppliedByInclude(includeFlag)) {
        if (mainFlag == Pulsin) w.Line("PULSIN#MAX = " + Dec(static_cast<int64_t>(L().PulsinMaximum)));
        w.Line(marker);
        return false;
    }
    WriteNumberEntry(w, numberFlag, numberLabel);
    return true;
}

void WriteButton(LibraryWriter& w) {
    if (!RoutineRequired(Button)) return;
    const std::string pp2 = Sys("PP2"), pp5 = Sys("PP5"), pp5h = Sys("PP5H"), pp6 = Sys("PP6"), pp6h = Sys("PP6H");
    const std::string gen = Sys("GEN"), genh = Sys("GENH");
    w.Line("but@n");
    w.Movwf(pp2);
    w.Movlw(15);
    w.Movwf(kFsr0h);
    w.Movf(gen, 0);
    w.Addlw(18);
    w.Movwf(kFsr0l);
    w.Movf(genh, 0);
    w.Iorwf(kIndf0, 1);  // the pin an input
    w.Movff(gen, kFsr0l);
    w.Andwf(kIndf0, 0);
    w.Btfss(pp6, 0);
    w.Xorwf(genh, 0);  // W non-zero exactly when the button is down
    w.Bz("bt@up");
    w.Tstfsz(pp2);
    w.Bra("bt@rp");
    w.Movf(pp5, 0);
    w.Addlw(255);
    w.Bnc("bt@dn");
    w.Movlw(L().ButtonDelay);
    w.CallText("dl@ms");
    RequireRoutine(DelayMs);
    w.Movf(pp5, 0);
    w.Bra("bt@dn");
    w.Line("bt@rp");
    w.Incf(pp2, 0);
    w.Movlw(255);
    w.Bz("bt@up");
    w.Decfsz(pp2, 0);
    w.Bra("bt@up");
    w.Movf(pp5h, 0);
    w.Bra("bt@dn");
    w.Line("bt@up");
    w.Comf(pp6h, 1);
    w.Line("bt@dn");
    w.Rrcf(pp6h, 1);
    w.Return();
}

void WritePwm(LibraryWriter& w) {
    if (!BeginCommand(w, Pwm, PwmN, PwmInclude, "PWM#REQ = 1", "pwm@n")) return;
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H"), pp2 = Sys("PP2");
    const std::string genh = Sys("GENH");
    w.Line("pwm");
    w.Movf(pp0, 0);
    w.Iorwf(pp0h, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.CallText("n@gt");
    RequireRoutine(Negate);
    w.Clrf(pp1h);
    w.Clrf(pp2);
    PointAtPort(w);
    w.Comf(genh, 0);
    ToTris(w);
    w.Andwf(kPreinc0, 1);  // the pin an output
    w.Movff(Sys("GEN"), kFsr0l);
    w.Line("pwm@loop");
    w.Bra("$ + 2");
    w.Bra("$ + 2");
    w.ClrwdtOrNop();
    // The duty added into the accumulator; its carry is the pin's level for this pass.
    w.Movf(pp1, 0);
    w.Addwf(pp1h, 1);
    w.Movf(kIndf0, 0);
    w.Iorwf(genh, 0);
    w.Btfss(kStatus, 0);
    w.Xorwf(genh, 0);
    w.Movwf(kIndf0);
    w.Incf(pp2, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp0, 1);
    w.Btfsc(kStatus, 2);
    w.Incfsz(pp0h, 1);
    w.Bra("pwm@loop");
    w.Movf(genh, 0);
    ToTris(w);
    w.Iorwf(kPreinc0, 1);  // the pin an input again
    w.Return();
}

void WritePot(LibraryWriter& w) {
    if (!BeginCommand(w, Pot, PotN, PotInclude, "POT#REQ = 1", "potn")) return;
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), genh = Sys("GENH");
    w.Line("pot");
    PointAtPort(w);
    w.Movf(genh, 0);
    w.CallText("b@hi");  // charges the capacitor
    RequireRoutine(PinHigh);
    w.Movlw(10);
    w.CallText("dl@ms");
    RequireRoutine(DelayMs);
    w.Movf(genh, 0);
    w.Iorwf(kIndf0, 1);  // FSR0 at the TRIS register: the pin an input
    w.Movff(kFsr0h, kFsr1h);
    w.Movff(Sys("GEN"), kFsr1l);
    w.Xorwf(kIndf1, 1);  // the latch bit from 1 to 0
    w.Clrf(pp0);
    w.Clrf(pp0h);
    w.Line("pt@lp");
    w.Movf(genh, 0);
    w.Xorwf(kIndf0, 1);  // output low: a short discharge
    const int32_t xi = XtalMHz;
    w.ClrwdtOrNop();
    if (xi > 4) w.Bra("$ + 2");
    if (xi == 10) w.ClrwdtOrNop();
    for (int32_t from : {12, 16, 19, 25})
        if (xi >= from) w.Bra("$ + 2");
    for (int32_t from : {32, 40, 64})
        if (xi >= from) {
            w.Bra("$ + 2");
            w.Bra("$ + 2");
        }
    w.Xorwf(kIndf0, 1);  // input again
    w.Andwf(kIndf1, 0);
    w.Bz("$ + 14");
    w.Movf(Sys("PP2"), 0);
    w.Addwf(pp0, 1);
    w.Btfsc(kStatus, 0);
    w.Incfsz(pp0h, 1);
    w.Bra("pt@lp");
    w.Decf(pp0h, 1);
    w.Movf(pp0h, 0);
    w.Return();
}

// The lines PULSIN and RCIN share: the pin an input, FSR0 at its port, PP1 the complement of the
// level to time.
void WriteTimedInputHead(LibraryWriter& w) {
    const std::string genh = Sys("GENH"), pp1 = Sys("PP1");
    PointAtPort(w);
    w.Movf(genh, 0);
    ToTris(w);
    w.Iorwf(kPreinc0, 1);
    w.Movff(Sys("GEN"), kFsr0l);
    w.Clrf(pp1);
    w.Btfss(Sys("PP0"), 0);
    w.Movwf(pp1);
    RequireRoutine(EdgeTimer);
}

void WritePulsin(LibraryWriter& w) {
    if (!BeginCommand(w, Pulsin, PulsinN, PulsinInclude, "PULSIN#REQ = 1", "p@inn")) return;
    w.Line("p@in");
    WriteTimedInputHead(w);
    // Wait out a pulse already running, wait for the pulse to start, then time it.
    for (int i = 0; i < 2; ++i) {
        w.CallText("fl@st");
        w.Btfsc(kStatus, 2);
        w.Return();
    }
    w.CallText("fl@st");
    w.Return();
}

void WritePulsout(LibraryWriter& w) {
    if (!BeginCommand(w, Pulsout, PulsoutN, PulsoutInclude, "PULSOUT#REQ = 1", "p@outn")) return;
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), genh = Sys("GENH");
    w.Line("p@out");
    PointAtPort(w);
    w.Comf(genh, 0);
    ToTris(w);
    w.Andwf(kPreinc0, 1);  // the pin an output
    w.Movf(pp0, 0);
    w.Iorwf(pp0h, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.CallText("n@gt");
    RequireRoutine(Negate);
    w.Movff(Sys("GEN"), kFsr0l);
    w.Movf(genh, 0);
    w.Xorwf(kIndf0, 1);  // the pulse starts
    w.ClrwdtOrNop();
    w.Bra("$ + 2");
    w.Bra("$ + 2");
    w.Incf(pp0, 1);
    w.Btfsc(kStatus, 2);
    w.Incfsz(pp0h, 1);
    w.Bra("$ - 12");
    w.Xorwf(kIndf0, 1);  // and ends
    w.Return();
}

void WriteRcin(LibraryWriter& w) {
    if (!BeginCommand(w, Rcin, RcinN, RcinInclude, "RCIN#REQ = 1", "rc@inn")) return;
    w.Line("rc@in");
    WriteTimedInputHead(w);
    w.Rcall("fl@st");
    w.Return();
}

void WriteEdgeTimer(LibraryWriter& w) {
    if (!RoutineRequired(EdgeTimer)) return;
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H");
    const int32_t m = L().PulsinMaximum;
    w.Line("fl@st");
    w.Movf(Sys("GENH"), 0);
    w.Xorwf(Sys("PP1"), 1);  // the level waited out
    if (m != 0) {
        const int32_t start = 1 - m;
        w.Movlw(start & 255);
        w.Movwf(pp0);
        w.Movlw((start >> 8) & 255);
        w.Movwf(pp0h);
    } else {
        w.Movlw(1);
        w.Movwf(pp0);
        w.Clrf(pp0h);
    }
    w.Movf(kIndf0, 0);
    w.Andwf(Sys("GENH"), 0);
    w.Xorwf(Sys("PP1"), 0);
    w.Btfss(kStatus, 2);
    if (m != 0)
        w.Bra("$ + 12");
    else
        w.Return();
    w.Incf(pp0, 1);
    w.Btfsc(kStatus, 2);
    w.Incfsz(pp0h, 1);
    w.Bra("$ - 16");
    w.Return();
    if (m != 0) {
        // The bias undone: the count of passes + 1.
        w.Line("fl@ex");
        w.Movlw(m & 255);
        w.Addwf(pp0, 1);
        w.Movlw((m >> 8) & 255);
        w.Addwfc(pp0h, 1);
        w.Bcf(kStatus, 2);
        w.Return();
    }
}

}  // namespace

void WritePulseRoutinesBlock(LibraryWriter& w) {
    WriteButton(w);
    WritePwm(w);
    WritePot(w);
    WritePulsin(w);
    WritePulsout(w);
    WriteRcin(w);
    WriteEdgeTimer(w);
}

}  // namespace compiler
