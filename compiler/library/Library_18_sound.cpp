// FREQOUT, DTMFOUT, SOUND, SOUND2, COUNTER and INKEY routines. The sound routines time their loops
// by counting instructions, so each loop's cycle count is fixed whichever way its branches go.
#include "compiler/library/Library_18_sound.h"

#include <cmath>
#include <cstdlib>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/library/Library_18_function_slots.h"
#include "compiler/library/Library_18_functions.h"

namespace compiler {

namespace {

using namespace sound;

constexpr int kStatus = 4056, kWreg = 4072, kFsr0l = 4073, kFsr0h = 4074, kPreinc0 = 4076, kIndf0 = 4079;
constexpr int kIntcon2 = 4081, kTablat = 4085, kTblptrl = 4086, kTblptrh = 4087, kTblptru = 4088;

// The loop of "fre@lp" without padding, with the sine routine's 21 cycles counted twice.
constexpr int32_t kFreqoutBaseCycles = 78;

// FSR0L from the port register to its TRIS register (the port address + 18).
void StepToTris(LibraryWriter& w) {
    w.Bsf(kFsr0l, 4);
    w.Incf(kFsr0l, 1);
}

// FSR0 at the pin's port register and the pin made an output (mask = the GEN/GENH pair given).
void MakePinOutput(LibraryWriter& w, const std::string& gen, const std::string& genh) {
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Movff(gen, kFsr0l);
    w.Comf(genh, 0);
    StepToTris(w);
    w.Andwf(kPreinc0, 1);
    w.Movff(gen, kFsr0l);
}

// `cycles` of padding, two-cycle branches first.
void WritePadding(LibraryWriter& w, int32_t cycles) {
    for (; cycles >= 2; cycles -= 2) w.Bra("$ + 2");
    if (cycles == 1) w.Nop();
}

// The frequency in `from` (and its "H" byte) turned into the phase step of one pass, left in `to`:
// PP1 * PP3 (the factor, already loaded) through the 32-bit product of "m@py", of which the step
// is the word at byte 2 (shift 16) or byte 1 (shift 8). The product overwrites PP2 and PP0.
void ScaleFrequency(LibraryWriter& w, const std::string& from, const std::string& to, int32_t shift) {
    w.Movff(Sys(from), Sys("PP1"));
    w.Movff(Sys(from + "H"), Sys("PP1H"));
    w.CallText("m@py");
    if (shift == 16) {
        w.Movff(Sys("PP0"), Sys(to));
        w.Movff(Sys("PP0H"), Sys(to + "H"));
    } else {
        w.Movff(Sys("PP2H"), Sys(to));
        w.Movff(Sys("PP0"), Sys(to + "H"));
    }
}

void WriteSound(LibraryWriter& w) {
    if (!RoutineRequired(Noise)) return;
    RequireRoutine(Random);
    if (XtalMHz > 4) RequireRoutine(Delayus);
    if (SuppliedByInclude(NoiseInclude)) {
        w.Line("SOUND#DELAY = " + std::to_string(LibraryTiming.SoundDelay));
        w.Line("SOUND#REQ = 1");
        return;
    }
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H"), pp2 = Sys("PP2"), pp2h = Sys("PP2H");
    const std::string gen = Sys("GEN"), genh = Sys("GENH");
    w.Line("noise");
    w.Movwf(pp1h);
    MakePinOutput(w, gen, genh);
    w.Movf(pp1h, 0);
    w.Btfsc(kStatus, 2);
    w.Bra("snd@exit");
    w.Movlw(240);
    w.Movwf(pp2h);
    w.Line("snd@lp");
    w.Movf(pp1, 0);
    w.Iorlw(128);
    w.Movwf(pp2);
    w.Line("snd@lp1");
    // 240 passes to a unit of duration; both ways through the test take the same time.
    w.Movlw(240);
    w.Decf(pp2h, 1);
    w.Btfsc(kStatus, 2);
    w.Movwf(pp2h);
    w.Btfsc(kStatus, 2);
    w.Decf(pp1h, 1);
    w.Btfsc(kStatus, 2);
    w.Bra("snd@exit");
    if (XtalMHz <= 4) {
        w.Bra("$ + 2");
    } else {
        w.Movlw(LibraryTiming.SoundDelay);
        w.CallText("dl@us");
    }
    // The toggle mask: a tone always toggles, noise on a random half of its turns, silence never.
    w.Rcall("rn@dm");
    w.Bra("$ + 2");
    w.Clrf(kWreg);
    w.Btfsc(Sys("KVP#RND"), 0);
    w.Movf(genh, 0);
    w.Btfss(pp1, 7);
    w.Movf(genh, 0);
    w.Movf(pp1, 1);
    w.Btfsc(kStatus, 2);
    w.Clrf(kWreg);
    w.Incfsz(pp2, 1);
    w.Bra("$ + 6");
    w.Xorwf(kIndf0, 1);
    w.Bra("snd@lp");
    w.Bra("$ + 2");
    w.ClrwdtOrNop();
    w.Bra("snd@lp1");
    w.Line("snd@exit");
    w.Movf(genh, 0);
    StepToTris(w);
    w.Iorwf(kPreinc0, 1);
    w.Return();
}

// Two cycles of filler: the watchdog is kept quiet only when it runs.
void WriteTwoCycles(LibraryWriter& w) {
    if (LibraryWatchdogOn()) {
        w.Clrwdt();
        w.Clrwdt();
    } else {
        w.Bra("$ + 2");
    }
}

// The SOUND2 filler; writes it when `w` is given and returns its cycles.
int32_t Sound2Filler(LibraryWriter* w, int32_t xtalMHz) {
    const int32_t r0 = xtalMHz <= 4 ? 33333 : 66666;
    int32_t k = static_cast<int32_t>((static_cast<uint32_t>(xtalMHz) * 1000000u >> 2) / static_cast<uint32_t>(r0));
    if (k <= 0) return 0;
    const int32_t a = 5000000 / k, b = 5000000 / (k + 1);
    if (std::abs(r0 - b) < std::abs(r0 - a)) ++k;
    const int32_t p = k - 28;
    const bool watchdog = w != nullptr && LibraryWatchdogOn();
    int32_t cycles = 0, rest = 0;
    if (p >= 6) {
        const int32_t q = p - 6, n = q / 6;
        if (w) {
            w->Bra("$ + 2");
            w->Movlw(n & 255);
            w->Movwf(Sys("PP7"));
            w->Movlw(n >> 8);
            w->Movwf(Sys("PP7H"));
            WriteTwoCycles(*w);
            if (q >= 1536) {
                w->Decfsz(Sys("PP7"), 1);
                w->Incf(Sys("PP7H"), 1);
                w->Decfsz(Sys("PP7H"), 1);
                w->Bra(watchdog ? "$ - 10" : "$ - 8");
            }
            if (q >= 6) {
                w->Bra("$ + 2");
                w->Decfsz(Sys("PP7"), 1);
                w->Bra(watchdog ? "$ - 8" : "$ - 6");
            }
        }
        cycles = q >= 6 ? 5 + 7 * n : 8;
        rest = q % 6;
    } else if (p > 0) {
        rest = p % 6;
    }
    if (w) {
        if (rest >= 2) w->Bra("$ + 2");
        if (rest >= 4) w->Bra("$ + 2");
        if (rest % 2 == 1) w->ClrwdtOrNop();
    }
    return cycles + rest;
}

void WriteSound2(LibraryWriter& w) {
    if (!RoutineRequired(Sound2)) return;
    if (SuppliedByInclude(Sound2Include)) {
        w.Line("SOUND2#REQ = 1");
        return;
    }
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp3 = Sys("PP3"), pp3h = Sys("PP3H");
    w.Line("snd@2");
    // A duration of 0 plays nothing (the count below would run 65536 times round).
    w.Movf(pp0, 0);
    w.Iorwf(pp0h, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Movlw(67);
    w.Movwf(Sys("PP4"));
    // The count runs down its low byte, then its high byte each time the low one reaches 0: the
    // high byte is one more only when the low byte has a first round of its own to run.
    w.Tstfsz(pp0);
    w.Incf(pp0h, 1);
    w.Movff(pp0, pp3);
    w.Movff(pp0h, pp3h);
    for (int i = 0; i < (XtalMHz <= 4 ? 2 : 1); ++i)
        for (const char* note : {"PP1", "PP2"}) {
            w.Bcf(kStatus, 0);
            w.Rlcf(Sys(note), 1);
            w.Rlcf(Sys(std::string(note) + "H"), 1);
        }
    for (const char* g : {"GEN", "GEN2"}) {
        w.Movlw(LibraryTiming.PortAddressHigh);
        w.Movwf(kFsr0h);
        w.Movff(Sys(g), kFsr0l);
        w.Movf(Sys(std::string(g) + "H"), 0);
        StepToTris(w);
        w.Xorlw(255);
        w.Andwf(kPreinc0, 1);
    }
    w.Line("snd2@skp");
    w.Rcall("snd2@clrg");
    w.Line("snd2@lp");
    w.Clrwdt();
    // Each note's phase accumulator; its carry toggles the note's pin.
    for (auto [note, phase, gen] : {std::tuple{"PP1", "PP5", "GEN"}, std::tuple{"PP2", "PP6", "GEN2"}}) {
        w.Movf(Sys(note), 0);
        w.Addwf(Sys(phase), 1);
        w.Movf(Sys(std::string(note) + "H"), 0);
        w.Btfsc(kStatus, 0);
        w.Addlw(1);
        w.Addwf(Sys(std::string(phase) + "H"), 1);
        w.Movlw(LibraryTiming.PortAddressHigh);
        w.Movwf(kFsr0h);
        w.Movff(Sys(gen), kFsr0l);
        w.Movf(Sys(std::string(gen) + "H"), 0);
        w.Btfsc(kStatus, 0);
        w.Xorwf(kIndf0, 1);
    }
    Sound2Filler(&w, XtalMHz);
    w.Dcfsnz(pp0, 1);
    w.Decfsz(pp0h, 1);
    w.Bra("snd2@lp");
    w.Movff(pp3, pp0);
    w.Movff(pp3h, pp0h);
    w.Decfsz(Sys("PP4"), 1);
    w.Bra("snd2@lp");
    w.Return();
    w.Line("snd2@clrg");
    for (const char* r : {"PP5", "PP5H", "PP6", "PP6H"}) w.Clrf(Sys(r));
    w.Return();
}

}  // namespace

FreqoutTiming ComputeFreqoutTiming(double xtalMHz) {
    const double perMs = xtalMHz * 250.0;  // instruction cycles in a millisecond
    // The loop is padded to the length whose whole number of passes comes nearest a millisecond,
    // with at most 255 passes (the counter is a byte).
    int32_t first = kFreqoutBaseCycles;
    while (perMs / first > 255.5) ++first;
    int32_t best = first, bestN = 1;
    double bestError = 1e30;
    for (int32_t l = first; l < first + 32; ++l) {
        const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(std::lround(perMs / l)));
        if (n > 255) continue;
        const double error = std::fabs(n * static_cast<double>(l) - perMs);
        if (error < bestError) {
            bestError = error;
            best = l;
            bestN = n;
        }
    }
    const double passesPerSecond = xtalMHz * 1e6 / 4.0 / best;
    FreqoutTiming t{best, bestN, 0, 16};
    const double factor16 = 4294967296.0 / passesPerSecond;
    if (factor16 <= 65535.0) {
        t.Factor = static_cast<uint32_t>(std::lround(factor16));
    } else {
        t.Shift = 8;
        t.Factor = static_cast<uint32_t>(std::min(65535L, std::lround(16777216.0 / passesPerSecond)));
    }
    return t;
}

int32_t Sound2FillerCycles(int32_t xtalMHz) { return Sound2Filler(nullptr, xtalMHz); }

void WriteFreqoutBlock(LibraryWriter& w) {
    if (!RoutineRequired(Freqout) && !RoutineRequired(FreqoutOne)) return;
    if (SuppliedByInclude(FreqoutInclude)) {
        w.Line("FREQOUT#DELAY = " + std::to_string(LibraryTiming.FreqoutLoopsPerMs));
        w.Line("FREQOUT#REQ = 1");
        return;
    }
    RequireRoutine(funcslots::Sine);
    RequireRoutine(Multiply);
    RequireRoutine(FullProduct);
    const FreqoutTiming t = ComputeFreqoutTiming(Xtal);
    const std::string pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H"), pp2 = Sys("PP2"), pp2h = Sys("PP2H");
    const std::string pp4 = Sys("PP4"), pp4h = Sys("PP4H"), pp5 = Sys("PP5"), pp5h = Sys("PP5H");
    const std::string pp6 = Sys("PP6"), pp6h = Sys("PP6H"), pp7 = Sys("PP7"), pp7h = Sys("PP7H");
    const std::string gen = Sys("GEN"), genh = Sys("GENH"), gen2 = Sys("GEN2"), gen2h = Sys("GEN2H");
    if (RoutineRequired(FreqoutOne)) {
        w.Line("fr@out1");
        w.Clrf(pp7);
        w.Clrf(pp7h);
        w.Bra("fr@outc");
    }
    w.Line("fr@out");
    w.Movwf(pp2);
    w.Line("fr@outc");
    // Each frequency becomes the phase step of one pass of the loop below.
    w.LoadWord(t.Factor, SysAddress("PP3"));
    w.Movff(pp2, pp4);  // the product of the first scaling overwrites PP2
    w.Movff(pp2h, pp4h);
    ScaleFrequency(w, "PP7", "PP7", t.Shift);
    ScaleFrequency(w, "PP4", "PP2", t.Shift);
    // PP1:PP1H = -duration, counted up once a millisecond.
    w.Comf(gen2, 0);
    w.Movwf(pp1);
    w.Comf(gen2h, 0);
    w.Movwf(pp1h);
    w.Incf(pp1, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp1h, 1);
    MakePinOutput(w, gen, genh);
    w.Movf(gen2, 0);
    w.Iorwf(gen2h, 0);
    w.Btfsc(kStatus, 2);
    w.Return();  // 0 ms: nothing to play
    w.Movlw(t.PassesPerMs);
    w.Movwf(pp4h);
    for (const std::string& r : {pp4, pp5, pp5h, pp6, pp6h}) w.Clrf(r);
    // One pass: both phases advance, the two sines (offset to 1..255) are averaged, and the carry
    // out of the running sum of averages is the pin's level (a first-order sigma-delta bit).
    w.Line("fre@lp");
    w.ClrwdtOrNop();
    for (auto [step, phase] : {std::pair{pp2, pp5}, std::pair{pp7, pp6}}) {
        w.Movf(step, 0);
        w.Addwf(phase, 1);
        w.Movf(step == pp2 ? pp2h : pp7h, 0);
        w.Addwfc(phase == pp5 ? pp5h : pp6h, 1);
    }
    w.Movf(pp5h, 0);
    w.CallText("sin");
    w.Addlw(128);
    w.Movwf(pp0h);
    w.Movf(pp6h, 0);
    w.CallText("sin");
    w.Addlw(128);
    w.Addwf(pp0h, 1);
    w.Rrcf(pp0h, 0);
    w.Addwf(pp4, 1);
    w.Movf(kIndf0, 0);
    w.Iorwf(genh, 0);
    w.Btfss(kStatus, 0);
    w.Xorwf(genh, 0);
    w.Movwf(kIndf0);
    WritePadding(w, t.LoopCycles - kFreqoutBaseCycles);
    // The pass counter of one millisecond; both ways through take the same time.
    w.Decf(pp4h, 0);
    w.Btfsc(kStatus, 2);
    w.Movlw(t.PassesPerMs);
    w.Movwf(pp4h);
    w.Btfsc(kStatus, 2);
    w.Incf(pp1, 1);
    w.Btfsc(kStatus, 2);
    w.Incfsz(pp1h, 1);
    w.Bra("fre@lp");
    w.Return();
}

void WriteDtmfoutBlock(LibraryWriter& w) {
    if (!RoutineRequired(Dtmfout)) return;
    if (SuppliedByInclude(DtmfoutInclude)) {
        w.Line("DTMFOUT#REQ = 1");
        return;
    }
    RequireRoutine(Freqout);
    RequireRoutine(DelayMs);
    const std::string pp0 = Sys("PP0");
    // A key's code holds the offsets of its row frequency (low nibble) and column frequency (high
    // nibble) among the frequencies that follow the codes.
    auto frequencyByte = [&](int second) {
        w.Movf(pp0, 0);
        w.Andlw(15);
        w.Addlw(16 + second);
        w.Rcall("dtf@rd");
    };
    w.Line("dtmf@o");
    w.Andlw(15);
    w.Rcall("dtf@rd");
    w.Movwf(pp0);
    frequencyByte(0);
    w.Movwf(Sys("PP7H"));
    frequencyByte(1);
    w.Movwf(Sys("PP7"));
    w.Swapf(pp0, 1);
    frequencyByte(0);
    w.Movwf(Sys("PP2H"));
    frequencyByte(1);
    w.CallText("fr@out");
    w.Movf(Sys("GEN4H"), 0);
    w.Movwf(Sys("PP1H"));
    w.Movf(Sys("GEN4"), 0);
    w.GotoText("dly@w");
    // The table is read from its full address, so it may lie anywhere, across any page.
    w.Line("dtf@rd");
    w.Addlw(std::string("low (dtf@tbl)"));
    w.Movwf(kTblptrl);
    w.Movlw(std::string("high (dtf@tbl)"));
    w.Movwf(kTblptrh);
    w.Movlw(std::string("upper (dtf@tbl)"));
    w.Movwf(kTblptru);
    w.Btfsc(kStatus, 0);
    w.Incf(kTblptrh, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(kTblptru, 1);
    w.Tblrd("*");
    w.Movf(kTablat, 0);
    w.Return();
    w.Line("dtf@tbl");
    w.Line("\tdb 166,128,160,192,130,162,194,132");
    w.Line("\tdb 164,196,134,198,224,226,228,230");
    // 697, 770, 852, 941, 1209, 1336, 1477 and 1633 Hz, high byte first.
    w.Line("\tdb 2,185,3,2,3,84,3,173");
    w.Line("\tdb 4,185,5,56,5,197,6,97");
}

void WriteInkeyBlock(LibraryWriter& w) {
    if (!RoutineRequired(Inkey)) return;
    const std::string port = LibrarySettings.KeypadPort.empty() ? "PORTB" : LibrarySettings.KeypadPort;
    if (SuppliedByInclude(InkeyInclude)) {
        w.Line("KEYPAD#PORT = " + port);
        w.Line("INKEY#REQ = 1");
        return;
    }
    const std::string pp7 = Sys("PP7");
    // The low nibble drives the rows, one low at a time; the high nibble reads the columns, where
    // a pressed key reads 0.
    w.Line("inkey");
    w.Movlw(240);
    w.Movwf(TrisRegisterOf(port));
    if (port == "PORTB" && VariableDeclared("INTCON2")) w.Bcf(kIntcon2, 7);  // the pull-ups on
    w.Clrf(pp7);
    for (int row : {14, 13, 11, 7}) {
        w.Movlw(row);
        w.Rcall("scan@row");
        if (row != 7) w.Bc("ink@ex");
    }
    w.Line("ink@ex");
    w.Movf(pp7, 0);
    w.Return();
    w.Line("scan@row");
    w.Clrwdt();
    w.Bsf(kStatus, 0);
    w.Movwf(LatchRegisterOf(port));
    if (XtalMHz >= 32) w.Bra("$ + 2");
    if (XtalMHz >= 64) w.Bra("$ + 2");
    for (int column = 4; column <= 7; ++column) {
        w.Btfss(port, column);
        w.Bra("setc@ret");
        w.Incf(pp7, 1);
    }
    w.Bcf(kStatus, 0);
    w.Return();
    w.Line("setc@ret");
    w.Bsf(kStatus, 0);
    w.Return();
}

void WriteCountBlock(LibraryWriter& w) {
    if (!RoutineRequired(Count) && !RoutineRequired(CountN)) return;
    if (SuppliedByInclude(CountInclude)) {
        w.Line("COUNT#REQ = 1");
        return;
    }
    RequireRoutine(Multiply);
    RequireRoutine(FullProduct);
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    const std::string pp2 = Sys("PP2"), pp2h = Sys("PP2H"), pp3 = Sys("PP3"), gen = Sys("GEN"), genh = Sys("GENH");
    if (RoutineRequired(CountN)) {
        w.Line("c@ntn");
        w.CallText("p@gen");
        RequireRoutine(PinGen);
    }
    w.Line("c@nt");
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Movff(gen, kFsr0l);
    w.Movf(genh, 0);
    StepToTris(w);
    w.Iorwf(kPreinc0, 1);  // the pin an input
    w.Movff(gen, kFsr0l);
    // passes = time x passes per millisecond, as a 32-bit count negated and counted up to 0: every
    // product, including those whose low byte is 0, gives exactly its number of passes.
    w.LoadWord(LibraryTiming.Cycles50us, SysAddress("PP3"));
    w.CallText("m@py");
    w.Clrf(pp1);
    w.Clrf(pp1h);
    for (const std::string& r : {pp2, pp2h, pp0, pp0h}) w.Comf(r, 1);
    w.Incf(pp2, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp2h, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp0, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp0h, 1);
    w.Bz("cnt@ex");  // a time of 0 counts nothing
    w.Movf(kIndf0, 0);
    w.Andwf(genh, 0);
    w.Movwf(pp3);
    // 20 cycles a pass. PP3 keeps the last level; a pass that finds the pin high after a low
    // level counts one edge.
    w.Line("cnt@lp");
    w.ClrwdtOrNop();
    w.Movf(kIndf0, 0);
    w.Andwf(genh, 0);
    w.Xorwf(genh, 0);
    w.Iorwf(pp3, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp1, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp1h, 1);
    w.Xorwf(genh, 0);
    w.Movwf(pp3);
    w.Incf(pp2, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp2h, 1);
    w.Btfsc(kStatus, 2);
    w.Incf(pp0, 1);
    w.Btfsc(kStatus, 2);
    w.Incfsz(pp0h, 1);
    w.Bra("cnt@lp");
    w.Line("cnt@ex");
    w.Movf(pp1, 0);
    w.Return();
}

void WriteSoundRoutines(LibraryWriter& w) {
    WriteSound(w);
    WriteSound2(w);
}

}  // namespace compiler
