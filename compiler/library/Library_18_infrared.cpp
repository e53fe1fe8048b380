// The infrared decoders SONYIN "sny@in" and RC5IN "rc5@in", the library's last blocks. Both poll:
// with no frame starting they return at once with 255 in both result bytes. The receiver module's
// output is low while it sees the carrier.
//
// sny@in times each low pulse with the PULSIN routine "p@in" (10 cycles a count): a start pulse
// of 2.0 to 2.7 ms, then twelve bits, 0.9 ms or more a one, sent least significant first: seven
// command bits, then five address bits.
// rc5@in samples the line blind every 886 us from the middle of the first start bit's second
// half, then decodes the samples as Manchester pairs (a high half then a low half is a one).
#include "compiler/library/Library_18_infrared.h"

#include <cmath>

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kIndf0 = 4079, kPostinc0 = 4078;
constexpr int Sonyin = 198, Rc5in = 197, SonyinInclude = 1003, Rc5inInclude = 1004, Rc5inExtended = 202;

const LibrarySettingsRecord& L() { return LibrarySettings; }

// The 16-bit compare of the width in PP0:PP0H with a constant: the carry clear when it is less.
void CompareWidth(LibraryWriter& w, int32_t limit) {
    w.Movlw(limit & 255);
    w.Subwf(Sys("PP0"), 0);
    w.Movlw((limit >> 8) & 255);
    w.Subwfb(Sys("PP0H"), 0);
}

void BranchIfBelow(LibraryWriter& w, int32_t limit, const std::string& below) {
    CompareWidth(w, limit);
    w.Bnc(below);
}

// The width of the next low pulse into PP0:PP0H (PP0 = 0 asks "p@in" for a low level).
void TimeLowPulse(LibraryWriter& w) {
    w.Clrf(Sys("PP0"));
    w.CallText("p@in");
}

void WriteSonyin(LibraryWriter& w) {
    const SonyinLimits limits = SonyinLimitsFor(XtalMHz, Xtal);
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp2 = Sys("PP2"), pp2h = Sys("PP2H"), gpr = Sys("GPR");
    const PinSetting& pin = L().Sonyin;
    const int mask = static_cast<int8_t>(static_cast<uint8_t>(1u << (pin.Pin & 7)));
    w.Line("sny@in");
    w.Clrf(pp0);
    w.Movlw(pin.Port);
    w.Movwf(Sys("GEN"));
    w.Movlw(mask);
    w.Movwf(Sys("GENH"));
    w.CallText("p@in");  // PP0 already asks for a low level
    BranchIfBelow(w, limits.StartMinimum, "snyin@LL7");
    BranchIfBelow(w, limits.StartLimit, "snyin@LL6");
    w.Line("snyin@LL7");
    w.Setf(pp0h);
    w.Setf(pp0);
    w.Bra("ext@snyin");
    // Twelve bits, each entering at bit 12 of PP2:PP2H and moving down one place a bit, so the
    // first one received ends as bit 0. The word starts clear, so nothing left over in PP2H
    // reaches the address.
    w.Line("snyin@LL6");
    w.Clrf(pp2);
    w.Clrf(pp2h);
    w.Movlw(12);
    w.Movwf(gpr);
    w.Line("snyin@rpt");
    w.Bcf(pp2h, 4);
    TimeLowPulse(w);
    CompareWidth(w, limits.BitThreshold);
    w.Btfsc(kStatus, 0);
    w.Bsf(pp2h, 4);
    w.ClearCarry();
    w.Rrcf(pp2h, 1);
    w.Rrcf(pp2, 1);
    w.Decfsz(gpr, 1);
    w.Bra("snyin@rpt");
    w.Movlw(127);
    w.Andwf(pp2, 0);
    w.Movwf(pp0);
    w.ClearCarry();
    w.Rlcf(pp2, 1);
    w.Rlcf(pp2h, 0);
    w.Andlw(31);
    w.Movwf(pp0h);
    w.Line("ext@snyin");
    w.Movf(pp0, 0);
    w.Return();
}

// One Manchester pair into GEN (first sample x 2 + second), counted in PP3, and decoded.
void TakePair(LibraryWriter& w) {
    const std::string gen = Sys("GEN");
    for (int i = 0; i < 2; ++i) {
        w.Rlcf(kIndf0, 1);
        w.Rlcf(gen, 1);
    }
    w.Incf(Sys("PP3"), 1);
    w.Rcall("rc5@dcde");
    w.Btfsc(Sys("GPR"), 2);
    w.Bra("rc5@extfalse");
}

// `count` pairs into `target`, most significant bit first; the buffer pointer moves on after
// every four pairs (one buffer byte).
void DecodeField(LibraryWriter& w, int count, const char* loop, const char* skip, const std::string& target) {
    const std::string pp3 = Sys("PP3"), genh = Sys("GENH");
    w.Movlw(count);
    w.Movwf(genh);
    w.Line(loop);
    w.Btfss(pp3, 2);
    w.Bra(skip);
    w.Movf(kPostinc0, 1);
    w.Clrf(pp3);
    w.Line(skip);
    TakePair(w);
    w.Rrcf(Sys("GPR"), 1);
    w.Rlcf(target, 1);
    w.Decfsz(genh, 1);
    w.Bra(loop);
}

void WriteRc5in(LibraryWriter& w) {
    const PinSetting& pin = L().Rc5in;
    const std::string port = pin.Port, bit = std::to_string(pin.Pin);
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp3 = Sys("PP3"), pp3h = Sys("PP3H");
    const std::string gen = Sys("GEN"), gpr = Sys("GPR"), buffer = Sys("PP2");
    w.Line("rc5@in");
    w.Bsf(TrisRegisterOf(port), bit);
    w.Clrf(pp3h);
    w.Clrf(pp3);
    w.Lfsr(0, buffer);
    w.Movlw(1);  // 442 us: into the low half of the first start bit
    w.Movwf(pp0h);
    w.Movlw(186);
    w.CallText("dlus@w");
    w.Btfsc(port, bit);
    w.Bra("rc5@extfalse");
    w.Line("rc5@LL7");
    w.Movlw(3);  // 886 us: one half bit less the loop's own cycles
    w.Movwf(pp0h);
    w.Movlw(118);
    w.CallText("dlus@w");
    w.Incf(pp3h, 1);
    w.Movlw(32);
    w.Cpfsgt(pp3h);
    w.Bra("rc5@LL10");
    w.Bra("rc5@prse");
    w.Line("rc5@LL10");
    w.SetCarry();
    w.Btfsc(port, bit);
    w.ClearCarry();
    w.Rlcf(kIndf0, 1);
    w.Incf(pp3, 1);
    w.Btfss(pp3, 3);
    w.Bra("rc5@LL14");
    w.Movf(kPostinc0, 1);
    w.Clrf(pp3);
    w.Line("rc5@LL14");
    w.Bra("rc5@LL7");
    // The samples, pair by pair: the second start bit, the toggle bit, five address and six
    // command bits. In the extended command set the second start bit is the seventh command bit,
    // inverted: it goes into PP1 bit 1 (the toggle bit into bit 0) and sets the command's bit 6
    // when it is 0.
    const bool extended = RoutineRequired(Rc5inExtended);
    w.Line("rc5@prse");
    w.Lfsr(0, buffer);
    for (const std::string& r : {gen, pp3, pp1, pp0h, pp0}) w.Clrf(r);
    TakePair(w);
    if (extended) {
        w.Rrcf(gpr, 1);
        w.Rlcf(pp1, 1);
    }
    TakePair(w);
    w.Rrcf(gpr, 1);
    w.Rlcf(pp1, 1);
    DecodeField(w, 5, "rc5@sysrpt", "rc5@LL20", pp0h);
    DecodeField(w, 6, "rc5@cmdrpt", "rc5@LL24", pp0);
    if (extended) {
        w.Btfss(pp1, 1);
        w.Bsf(pp0, 6);
    }
    w.Line("rc5@LL28");
    w.Movf(pp0, 0);
    w.ClearCarry();
    w.Return();
    w.Line("rc5@extfalse");
    w.Movlw(255);
    w.Movwf(pp0);
    w.Movwf(pp0h);
    w.SetCarry();
    w.Return();
    // GPR bit 0 the pair's bit, bit 2 set for an invalid pair (two equal halves).
    w.Line("rc5@dcde");
    w.Clrf(gpr);
    w.Movf(gen, 0);
    w.Andlw(3);
    w.Xorlw(1);
    w.Btfsc(kStatus, 2);
    w.Bsf(gpr, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Xorlw(3);  // 2: low then high
    w.Btfss(kStatus, 2);
    w.Bsf(gpr, 2);
    w.Return();
}

}  // namespace

SonyinLimits SonyinLimitsFor(int32_t xtalMHz, double xtal) {
    static const struct {
        int32_t xtal;
        SonyinLimits limits;
    } rows[] = {
        {3, {178, 241, 80}},      {4, {200, 270, 90}},      {8, {400, 539, 179}},     {10, {499, 675, 224}},
        {12, {600, 810, 270}},    {14, {715, 966, 322}},    {16, {800, 1079, 360}},   {19, {1000, 1350, 450}},
        {20, {1000, 1350, 450}},  {24, {1200, 1620, 539}},  {32, {1600, 2160, 719}},  {40, {2000, 2699, 899}},
        {48, {2400, 3240, 1078}}, {64, {3200, 4320, 1438}},
    };
    for (const auto& r : rows)
        if (r.xtal == xtalMHz) return r.limits;
    // Any other oscillator: the same 2.0 ms, 2.7 ms and 0.9 ms in counts of ten instruction
    // cycles at its true frequency.
    const double countsPerMs = (xtal > 0 ? xtal : xtalMHz) * 1000.0 / 4.0 / 10.0;
    auto counts = [&](double ms) { return static_cast<int32_t>(std::lround(ms * countsPerMs)); };
    return {counts(2.0), counts(2.7), counts(0.9)};
}

void WriteIncludeReceiversBlock(LibraryWriter& w) {
    // The include file defines each receiver as a macro only when the header's "#REQ" define asks
    // for it; expanding it here puts the code after the vectors, where the routines belong.
    static const struct {
        int slot;
        const char* macro;
    } receivers[] = {{12, "kb@in#code"}, {38, "mse@in#code"}, {196, "ir@in#code"}};
    for (const auto& r : receivers)
        if (RoutineRequired(r.slot)) w.Line(std::string("\t") + r.macro + " 0");
}

void WriteInfraredBlock(LibraryWriter& w) {
    if (RoutineRequired(Sonyin)) {
        if (SuppliedByInclude(SonyinInclude)) {
            w.Line("SONYIN#REQ = 1");
            w.Line("SONYIN#PORT = " + L().Sonyin.Port);
            w.Line("SONYIN#PIN = " + std::to_string(L().Sonyin.Pin));
        } else {
            WriteSonyin(w);
        }
    }
    if (RoutineRequired(Rc5in)) {
        if (SuppliedByInclude(Rc5inInclude)) {
            if (RoutineRequired(Rc5inExtended)) w.Line("RC5IN#EXTENDED#REQ = 1");
            w.Line("RC5IN#REQ = 1");
            w.Line("RC5IN#PORT = " + L().Rc5in.Port);
            w.Line("RC5IN#PIN = " + std::to_string(L().Rc5in.Pin));
        } else {
            WriteRc5in(w);
        }
    }
}

}  // namespace compiler
