// The waiting routines of the library.
//
// The microsecond routine is counted in instruction cycles, so each oscillator frequency has its
// own hand-timed version; they are kept below as text in the writer's short notation (B2: a
// two-cycle "Bra $ + 2"; N: one "Nop", or "Clrwdt" under WATCHDOG; N2: two cycles, two "Clrwdt"
// under WATCHDOG). No relative branch spans an N2, so the branches hold with the watchdog on.
#include "compiler/library/Library_18_delays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2

// Flags of the family.
constexpr int kSleepSlot = 784, kNapSlot = 785, kDelaymsSlot = 786, kDelayusSlot = 787;
constexpr int kSleepInclude = 1038, kNapInclude = 1039, kDelaymsInclude = 1040, kDelayusInclude = 1041;

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The versions, from the line after "dlus@w" to the end of the routine.
const std::map<int32_t, std::string>& Variants() {
    static const std::map<int32_t, std::string> v = [] {
        std::map<int32_t, std::string> m;
        m[3] = "Movwf PP0;Movlw 226;Bra dl@h;dlus@lp:;Movlw 246;dl@h:;N;Addwf PP0,F;Movlw 255;"
               "Btfss 4056,0;Addwf PP0H,F;Btfsc 4056,0;Bra dlus@lp;Return";
        m[4] = "Addlw 233;Movwf PP0;Movlw 252;Bnc $ + 12;N;N;Addwf PP0,F;Bc $ - 4;N;Addwf PP0,F;"
               "Decf PP0H,F;Bc $ - 12;Btfsc PP0,0;B2;Btfss PP0,1;Bra $ + 6;B2;N;Return";
        m[7] = "Addlw 245;Movwf PP0;Comf PP0H,F;Movlw 254;Bnc dl@h;dlus@lp:;Addwf PP0,F;Btfsc 4056,0;"
               "Bra dlus@lp;dl@h:;Addwf PP0,F;N;Incfsz PP0H,F;Bra dlus@lp;Btfsc PP0,0;B2;Btfss PP0,1;"
               "Bra dlus@d;B2;dlus@d:;Return";
        m[8] = "Addlw 245;Movwf PP0;Movlw 254;Bnc $ + 10;B2;N;Addwf PP0,F;Bc $ - 4;N;Addwf PP0,F;"
               "Decf PP0H,F;Bc $ - 12;Btfss PP0,0;Bra $ + 6;B2;N;Return";
        m[10] = "Addlw 247;Movwf PP0;Movlw 254;Bnc $ + 10;B2;B2;Addwf PP0,F;Btfss 4056,0;Decf PP0H,F;"
                "Bc $ - 6;N;Btfss PP0,0;Bra $ + 6;B2;B2;Return";
        m[11] = "Addlw 245;Movwf PP0;Comf PP0H,F;Btfss 4056,0;Bra dl@h;dlus@lp0:;Movlw 254;dlus@lp:;B2;"
                "Addwf PP0,F;Btfsc 4056,0;Bra dlus@lp;Addwf PP0,F;dl@h:;N2;Incfsz PP0H,F;Bra dlus@lp0;B2;"
                "Btfss PP0,0;Bra dlus@rt;B2;B2;dlus@rt:;Return";
        m[12] = "Addlw 250;Movwf PP0;N;Bnc dl@h;B2;Decf PP0,F;Bc $ - 2;dl@h:;Decf PP0,F;Decf PP0H,F;"
                "Bc $ - 8;N;Return";
        m[14] = "Addlw 242;Movwf PP0;Comf PP0H,F;Btfss 4056,0;Bra dl@h;dlus@lp0:;Movlw 255;dlus@lp:;"
                "Addwf PP0,F;Btfsc 4056,0;Bra dlus@lp;Addwf PP0,F;dl@h:;N;Incfsz PP0H,F;Bra dlus@lp0;"
                "Btfss PP0,0;B2;Return";
        m[16] = "Addlw 251;Movwf PP0;B2;Clrf 4072;Bra $ + 4;Decf PP0,F;Subwfb PP0H,F;Bc $ - 4;N;Return";
        m[19] = "Addlw 252;Movwf PP0;Comf PP0H,F;Btfss 4056,0;Bra dl@h;dlus@lp0:;Movlw 255;dlus@lp:;N;"
                "Addwf PP0,F;Btfsc 4056,0;Bra dlus@lp;Addwf PP0,F;dl@h:;N;Incfsz PP0H,F;Bra dlus@lp0;Return";
        m[20] = "Addlw 252;Movwf PP0;N;Clrf 4072;Bra $ + 4;Decf PP0,F;N;Subwfb PP0H,F;Bc $ - 6;Return";
        m[21] = "Addlw 245;Movwf PP0;Comf PP0H,F;Btfss 4056,0;Bra dl@h;dlus@lp0:;Movlw 254;dlus@lp:;B2;B2;"
                "B2;N;Addwf PP0,F;Btfsc 4056,0;Bra dlus@lp;Addwf PP0,F;dl@h:;B2;B2;B2;N;Incfsz PP0H,F;"
                "Bra dlus@lp0;Return";
        m[22] = "Addlw 253;Movwf PP0;Movlw 255;Bra dlus@lp;dlus@lp0:;Addwf PP0,F;dlus@lp:;B2;Addwfc PP0H,F;"
                "Btfss 4056,0;Return;N;Addwf PP0,F;Addwfc PP0H,F;Btfss 4056,0;Return;N;Addwf PP0,F;"
                "Addwfc PP0H,F;Btfss 4056,0;Return;Addwf PP0,F;N;Addwfc PP0H,F;Btfss 4056,0;Return;"
                "Bra dlus@lp0";
        m[24] = "Addlw 253;Movwf PP0;Clrf 4072;Subwfb PP0H,F;Bc $ + 6;N;Return;Decf PP0,F;Bra $ - 10";
        const std::string step25 = "Addwf PP0,F;Btfss 4056,0;Addwf PP0H,F;Btfss 4056,0;Return;";
        m[25] = "Addlw 253;Movwf PP0;Movlw 255;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;N;Btfss 4056,0;"
                "Addwf PP0H,F;Btfss 4056,0;Return;N;" + step25 + "N;" + step25 + step25 + "Bra dlus@lp";
        m[26] = "Addlw 253;Movwf PP0;Movlw 255;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;N;Btfss 4056,0;"
                "Addwf PP0H,F;Btfss 4056,0;Return;N;" + step25 + "N;" + step25 + "N;" + step25 + "Bra dlus@lp";
        const std::string step28 = "Addwf PP0,F;Addwfc PP0H,F;Btfss 4056,0;Return;";
        m[28] = "Addlw 253;Movwf PP0;Movlw 255;N;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;B2;Addwfc PP0H,F;"
                "Btfss 4056,0;Return;" + Repeat("B2;" + step28, 3) + "N2;Bra dlus@lp";
        m[29] = "Addlw 253;Movwf PP0;Movlw 255;N;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;B2;N;Addwfc PP0H,F;"
                "Btfss 4056,0;Return;" + Repeat("B2;" + step28, 3) + "B2;Bra dlus@lp";
        m[32] = "Addlw 253;Movwf PP0;Bra $ + 4;Decf PP0,F;dl@h:;N;B2;Clrf 4072;Subwfb PP0H,F;Bc $ - 10;Return";
        m[34] = "Addlw 253;Movwf PP0;Movlw 255;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;B2;B2;Addwfc PP0H,F;"
                "Btfss 4056,0;Return;" + Repeat("B2;N;" + step28, 3) + "B2;N;Bra dlus@lp";
        m[40] = "Addlw 254;Movwf PP0;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Return;N;Decf PP0,F;B2;Bra $ - 14";
        m[44] = "Addlw 253;Movwf PP0;Movlw 255;B2;B2;B2;N;Bra dl@h;dlus@lp:;Addwf PP0,F;dl@h:;B2;B2;N2;"
                "Addwfc PP0H,F;Btfss 4056,0;Return;" + Repeat("B2;B2;N;" + step28, 3) + "B2;B2;N;Bra dlus@lp";
        m[48] = "Addlw 254;Movwf PP0;N;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Return;Decf PP0,F;B2;B2;Bra $ - 16";
        m[56] = "Addlw 253;Movwf PP0;Movlw 255;B2;B2;B2;N;Bra $ + 4;dl@h:;Addwf PP0,F;B2;B2;B2;N2;"
                "Addwfc PP0H,F;Btfss 4056,0;Return;Bra dl@h";
        m[64] = "Addlw 254;Movwf PP0;N;B2;B2;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Return;Decf PP0,F;B2;B2;"
                "Bra $ - 20";
        m[80] = "Addlw 254;Movwf PP0;B2;B2;B2;B2;N;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Return;Decf PP0,F;"
                "B2;B2;Bra $ - 24";
        m[88] = "Addlw 254;Movwf PP0;B2;B2;B2;B2;B2;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Bra $ + 12;"
                "Decf PP0,F;B2;B2;N;Bra $ - 26;Return";
        m[96] = "Addlw 254;Movwf PP0;B2;B2;B2;B2;B2;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Bra $ + 14;"
                "Decf PP0,F;B2;B2;B2;N;Bra $ - 28;N;Return";
        m[100] = "Addlw 254;Movwf PP0;B2;B2;B2;B2;B2;Clrf 4072;Subwfb PP0H,F;Btfss 4056,0;Bra $ + 14;"
                 "Decf PP0,F;B2;B2;B2;B2;Bra $ - 28;N;Return";
        return m;
    }();
    return v;
}

// One line of the notation into the library file.
void WriteNotationLine(LibraryWriter& w, const std::string& item, const std::string& pp0, const std::string& pp0h) {
    if (item == "B2") return w.Line("\tBra $ + 2");
    if (item == "N") return w.ClrwdtOrNop();
    if (item == "N2") {
        if (!LibraryWatchdogOn()) return w.Line("\tBra $ + 2");
        w.Clrwdt();
        return w.Clrwdt();
    }
    if (item == "Return") return w.Return();
    if (!item.empty() && item.back() == ':') return w.Line(item.substr(0, item.size() - 1));
    // An instruction: the work registers by their addresses ("PP0H" before "PP0").
    std::string text = item;
    for (const auto& [name, address] : {std::pair<std::string, std::string>{"PP0H", pp0h}, {"PP0", pp0}}) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + address.size()))
            text.replace(at, name.size(), address);
    }
    w.Line("\t" + text);
}

constexpr int kWreg = 4072, kProdl = 4083, kProdh = 4084;

// How many instruction cycles a version takes for n µs: Rate * n + Excess, counting the Movlw
// and the call (gpsim, n from 100 to 10000). Most count the whole-MHz rate exactly; these were
// timed for a nearby faster or slower clock, or come out some cycles short.
struct VariantRate {
    double Rate;
    double Excess;
};
VariantRate VariantCycles(int32_t mhz) {
    switch (mhz) {
        case 3: return {0.9, 0.0};
        case 7: return {2.0, 0.0};
        case 11: return {3.0, -6.0};
        case 14: return {4.0, -33.0};
        case 19: return {5.0, 0.0};
        case 21: return {5.5, -31.0};
        case 22: return {5.75, 2.0};
        default: return {mhz / 4.0, 0.0};
    }
}

}  // namespace

MicrosecondScale MicrosecondDelayScale(int32_t mhz, double clockMhz) {
    MicrosecondScale scale;
    if (MicrosecondDelayVariant(mhz).empty() || clockMhz <= 0.0) return scale;
    const VariantRate version = VariantCycles(mhz);
    const double ratio = clockMhz / 4.0 / version.Rate;
    // Within 0.75 % the scaling's own rounding (a step of 1/256 and its Offset) would gain little.
    if (std::fabs(1.0 - ratio) <= 0.0075) return scale;
    scale.Step = static_cast<int32_t>(std::lround(std::fabs(1.0 - ratio) * 256.0));
    scale.Longer = ratio > 1.0;
    // The scaling itself, and the test and branch of the short counts in front of it.
    scale.Cycles = (scale.Longer ? 24 : 22) + 3;
    // The scaling's cycles and the version's own excess, in the version's µs (negative: added).
    scale.Offset = static_cast<int32_t>(std::lround((scale.Cycles + version.Excess) / version.Rate));
    return scale;
}

// Short passes are counted from PRODH + 1 (Incf, then passes to 0: one extra pass, a cycle short),
// long ones from PRODH with a test of 0 first (Movf, Bra, and two cycles at the end).
static bool ShortPassesCountedFromOne(int32_t passCycles) { return passCycles <= 4; }

std::vector<std::pair<int32_t, int32_t>> ShortMicrosecondTail(int32_t passCycles) {
    // Three cycles a pass: a half and a quarter of a pass both come out as one cycle.
    if (passCycles == 3) return {{7, 1}, {6, 1}};
    std::vector<std::pair<int32_t, int32_t>> tail;
    for (int32_t bit = 7, cycles = passCycles / 2; cycles >= 1; --bit, cycles /= 2) tail.push_back({bit, cycles});
    return tail;
}

ShortMicrosecond ShortMicrosecondDelay(double clockMhz) {
    ShortMicrosecond s;
    const double perUs = clockMhz / 4.0;
    // The shortest pass whose share of a µs fits the multiplier's byte.
    for (int32_t pass : {3, 4, 8, 16, 32, 64}) {
        s.PassCycles = pass;
        s.Multiplier = static_cast<int32_t>(std::lround(256.0 * perUs / pass));
        if (s.Multiplier <= 255) break;
    }
    // The caller's load and call, Clrf, Tstfsz, Addlw, the limit, Mullw, the loop's entry and
    // exit beyond its passes, the tail's tests and the Return.
    int32_t fixed = 12 + (ShortPassesCountedFromOne(s.PassCycles) ? s.PassCycles : 5);
    for (const auto& [bit, cycles] : ShortMicrosecondTail(s.PassCycles)) fixed += cycles == 1 ? 2 : 3;
    // The tail drops the rest of a cycle, half a cycle on average: the pad makes it up.
    s.Counts = static_cast<int32_t>(std::ceil((fixed - 1) / perUs));
    s.Pad = std::max<int32_t>(0, static_cast<int32_t>(std::lround(s.Counts * perUs - fixed + 0.5)));
    return s;
}

std::vector<std::string> MicrosecondDelayVariant(int32_t mhz) {
    std::vector<std::string> out;
    auto it = Variants().find(mhz);
    if (it == Variants().end()) return out;
    std::istringstream items(it->second);
    std::string item;
    while (std::getline(items, item, ';')) out.push_back(item);
    return out;
}

void WriteDelayusBlock(LibraryWriter& w) {
    // The include file that supplies the routine is told so whether or not anything here calls it.
    if (SuppliedByInclude(kDelayusInclude)) {
        w.Line("DELAYUS#REQ = 1");
        return;
    }
    if (!RoutineRequired(kDelayusSlot)) return;
    const std::vector<std::string> lines = MicrosecondDelayVariant(XtalMHz);
    if (lines.empty()) {
        // Without its own version the routine would be a label the assembler cannot find; say
        // which frequency lacks one instead, at the line that set it (only PLL_REQ reaches a
        // frequency with no version: every crystal XTAL takes has one).
        ReportErrorAtLine(ClockDeclaredFile, ClockDeclaredLine,
                          "The microsecond delay routine (dl@us, dlus@w) has no version for an oscillator of " +
                              Dec(XtalMHz) + "MHz; choose a crystal (with or without PLL_REQ) of 3, 4, 7, 8, 10, "
                              "11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26, 28, 29, 32, 34, 40, 44, 48, 56, 64, 80, "
                              "88, 96 or 100MHz");
        return;
    }
    WriteMicrosecondDelay(w, MicrosecondDelayVersion(XtalMHz), Sys("PP0"), Sys("PP0H"), Xtal);
}

int32_t MicrosecondDelayVersion(int32_t mhz) {
    // The 3 MHz version counts in steps of 10 µs and loses part of a count's last digit (255 µs
    // take 224 cycles for 228); XTAL 3 runs the 4 MHz version, one cycle a µs, scaled instead.
    return mhz == 3 ? 4 : mhz;
}

MicrosecondDelayTiming MicrosecondDelayTimingOf(int32_t mhz, double clockMhz) {
    MicrosecondDelayTiming t;
    if (MicrosecondDelayVariant(mhz).empty() || clockMhz <= 0.0) return t;
    if (MicrosecondDelayScale(mhz, clockMhz).Step != 0) {
        t.Shortest = ShortMicrosecondDelay(clockMhz).Counts;
        t.CyclesPerUs = clockMhz / 4.0;
        return t;
    }
    // The versions as timed: the count from which each counts its rate (below it the tails of
    // the loops are not in order), else the cycles of a count of 1 with the caller's load and
    // call; and the cycles by which the versions that spread a fraction of a cycle a µs over four
    // µs stray from the rate.
    static const std::map<int32_t, int32_t> kShortestCount = {
        {4, 19}, {8, 9}, {10, 7}, {12, 5}, {16, 4}, {20, 3}, {24, 2}, {32, 2}, {56, 2},
        {48, 1}, {64, 1}, {80, 1}, {96, 1}};
    static const std::map<int32_t, int32_t> kShortestCycles = {
        {25, 12}, {26, 12}, {28, 13}, {29, 14}, {34, 14}, {40, 8}, {44, 23}, {88, 20}, {100, 21}};
    static const std::map<int32_t, double> kSpread = {{25, 2.5}, {26, 2.0}, {28, 2.0}, {29, 2.5}, {34, 4.5},
                                                      {44, 4.0}};
    const VariantRate version = VariantCycles(mhz);
    t.CyclesPerUs = version.Rate;
    if (const auto it = kShortestCount.find(mhz); it != kShortestCount.end()) t.Shortest = it->second;
    if (const auto it = kShortestCycles.find(mhz); it != kShortestCycles.end())
        t.Shortest = std::ceil(it->second / version.Rate);
    if (const auto it = kSpread.find(mhz); it != kSpread.end()) t.SpreadCycles = it->second;
    return t;
}

bool WriteMicrosecondDelay(LibraryWriter& w, int32_t mhz, const std::string& pp0, const std::string& pp0h) {
    return WriteMicrosecondDelay(w, mhz, pp0, pp0h, 0.0);  // the version as it was timed
}

// The count n in PP0H:W becomes n' = n -/+ round(n * Step / 256) - Offset (at least 0, at most
// 65535 when it grows; a negative Offset is added): the hardware multiplier gives n's low byte times Step (its high byte,
// rounded, is the part below one count) and its high byte times Step; the Offset pays for these
// Cycles, which are the same for every n.
void WriteMicrosecondPrescale(LibraryWriter& w, const MicrosecondScale& scale, const std::string& pp0,
                              const std::string& pp0h) {
    const bool longer = scale.Longer;
    w.Movwf(pp0);
    w.Mullw(scale.Step);
    w.Movf(kProdh, 0);
    w.Btfsc(kProdl, 7);
    w.Addlw(1);
    longer ? w.Addwf(pp0, 1) : w.Subwf(pp0, 1);
    w.Movf(pp0h, 0);
    w.Mullw(scale.Step);  // the carry (or borrow) of the low byte survives Movf and Mullw
    longer ? w.Btfsc(kStatus, 0) : w.Btfss(kStatus, 0);
    w.Incf(kProdh, 1);
    w.Movf(kProdl, 0);
    longer ? w.Addwf(pp0, 1) : w.Subwf(pp0, 1);
    w.Movf(kProdh, 0);
    longer ? w.Addwfc(pp0h, 1) : w.Subwfb(pp0h, 1);
    w.Movlw(std::abs(scale.Offset));
    if (longer) {
        // Past 65535: the longest count there is.
        w.Btfsc(kStatus, 0);
        w.Setf(pp0h);
    }
    if (scale.Offset >= 0) {
        // Below 0: no wait beyond the version's shortest.
        w.Subwf(pp0, 1);
        w.Clrf(kWreg);
        w.Subwfb(pp0h, 1);
        w.Bc("$ + 6");
        w.Clrf(pp0);
        w.Clrf(pp0h);
    } else {
        // The same cycles: past 65535, the longest count there is.
        w.Addwf(pp0, 1);
        w.Clrf(kWreg);
        w.Addwfc(pp0h, 1);
        w.Btfsc(kStatus, 0);
        w.Setf(pp0h);
    }
    w.Movf(pp0, 0);
}

static int32_t FillWords(int64_t cycles) { return static_cast<int32_t>(cycles / 2 + cycles % 2); }

// Counts below 256 at a clock the version was not timed for. The scaling in front of the version
// costs some 40 cycles with the version's own shortest count, which made every count up to about
// 24 µs at 7.3 MHz equally long; this path counts the clock's own cycles instead: n less Counts
// (the path's fixed cycles, at least 0) times Multiplier / 256 gives whole passes of PassCycles
// (PRODH) and the part of a pass left over (the top bits of PRODL), paid as single cycles.
static void WriteShortMicrosecondDelay(LibraryWriter& w, const ShortMicrosecond& s, const std::string& pp0h) {
    w.Tstfsz(pp0h);
    w.Bra("dlus@s");  // 256 µs or more: the scaled version
    if (s.Pad > 0) WriteCycleFill(w, s.Pad);
    w.Addlw((256 - s.Counts) & 255);
    w.Btfss(kStatus, 0);
    w.Movlw(0);  // shorter than the path itself: its shortest time
    w.Mullw(s.Multiplier);
    if (ShortPassesCountedFromOne(s.PassCycles)) {
        // One pass more than PRODH, the last a cycle short: no test of 0 passes.
        w.Incf(kProdh, 0);
        w.Line("dlus@fl");
        WriteCycleFill(w, s.PassCycles - 3);
        w.Addlw(255);
        w.Bnz("dlus@fl");
    } else {
        w.Movf(kProdh, 0);
        w.Bra("dlus@ft");
        w.Line("dlus@fl");
        WriteCycleFill(w, s.PassCycles - 3);
        w.Line("dlus@ft");
        w.Addlw(255);
        w.Bc("dlus@fl");
    }
    for (const auto& [bit, cycles] : ShortMicrosecondTail(s.PassCycles)) {
        if (cycles == 1) {
            w.Btfsc(kProdl, bit);
            w.Line("\tBra $ + 2");
        } else {
            // Clear: Btfss, Bra over the filler (3 cycles); set: the skip and the filler.
            w.Btfss(kProdl, bit);
            w.Bra("$ + " + Dec(2 + 2 * FillWords(cycles + 1)));
            WriteCycleFill(w, cycles + 1);
        }
    }
    w.Return();
}

bool WriteMicrosecondDelay(LibraryWriter& w, int32_t mhz, const std::string& pp0, const std::string& pp0h,
                           double clockMhz) {
    const std::vector<std::string> lines = MicrosecondDelayVariant(mhz);
    if (lines.empty()) return false;
    w.Line("dl@us");
    w.Clrf(pp0h);
    w.Line("dlus@w");
    const MicrosecondScale scale = MicrosecondDelayScale(mhz, clockMhz);
    if (scale.Step != 0) {
        WriteShortMicrosecondDelay(w, ShortMicrosecondDelay(clockMhz), pp0h);
        w.Line("dlus@s");
        WriteMicrosecondPrescale(w, scale, pp0, pp0h);
    }
    for (const std::string& item : lines) WriteNotationLine(w, item, pp0, pp0h);
    return true;
}

void WriteCycleFill(LibraryWriter& w, int64_t cycles) {
    for (int64_t i = 0; i < cycles / 2; ++i) w.Line("\tBra $ + 2");
    if (cycles % 2) w.ClrwdtOrNop();
}

namespace {

// The cycles of the outer loop of WriteCycleDelay for `passes` passes of 772 cycles (the W loop of
// 768, a filler, the count's step), with its loads: PP0 counts the passes within 256, PP0H the
// times PP0 runs out, which costs two more each time but the last.
int64_t OuterLoopCycles(int64_t passes) { return 772 * passes + 2 * ((passes + 255) / 256) + 3; }

}  // namespace

void WriteCycleDelay(LibraryWriter& w, int64_t cycles, const std::string& pp0, const std::string& pp0h) {
    if (cycles <= 0) return;
    int64_t rest = cycles;
    if (rest > 776) {
        int64_t passes = (rest - 3) / 772;
        while (passes > 1 && OuterLoopCycles(passes) > rest - 3) --passes;
        passes = std::min<int64_t>(passes, 65536);
        const int64_t highCount = (passes + 255) / 256, lowCount = passes - 256 * (highCount - 1);
        w.Movlw(static_cast<int32_t>(lowCount & 255));
        w.Movwf(pp0);
        w.Movlw(static_cast<int32_t>(highCount & 255));
        w.Movwf(pp0h);
        w.Movlw(0);  // 256 passes of the W loop
        w.Decfsz(kWreg, 1);
        w.Line("\tBra $ - 2");
        w.ClrwdtOrNop();  // the watchdog is cleared on the long waits too
        w.Decfsz(pp0, 1);
        w.Line("\tBra $ - 10");
        w.Decfsz(pp0h, 1);
        w.Line("\tBra $ - 14");
        rest -= OuterLoopCycles(passes);
    }
    if (rest > 8) {
        // Movlw m, then m passes of three cycles but the last, which skips in two.
        const int64_t m = std::min<int64_t>(256, rest / 3);
        w.Movlw(static_cast<int32_t>(m & 255));
        w.Decfsz(kWreg, 1);
        w.Line("\tBra $ - 2");
        rest -= 3 * m;
    }
    WriteCycleFill(w, rest);
}

void WriteDelaymsBlock(LibraryWriter& w) {
    if (!RoutineRequired(kDelaymsSlot)) return;
    const int32_t timing = LibraryTiming.DelayMsTiming;
    if (SuppliedByInclude(kDelaymsInclude)) {
        w.Line("DELAYMS#REQ = 1");
        w.Line("DELAYMS#TIMING = " + Dec(timing));
        return;
    }
    const std::string pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    w.Line("dl@ms");
    w.Clrf(pp1h);
    w.Line("dly@w");
    w.Movwf(pp1);
    w.Line("dly@p");
    // The count goes down by one each pass; a count that was 0 leaves the carry clear and ends it.
    w.Movlw(255);
    w.Addwf(pp1, 1);
    w.Addwfc(pp1h, 1);
    w.Line("\tBra $ + 2");
    w.Btfss(kStatus, 0);
    w.Return();
    const int32_t high = (timing >> 8) & 255;
    if (high == 0) {
        w.ClrwdtOrNop();
        w.Clrf(pp0h);
    } else {
        w.Movlw(high);
        w.Movwf(pp0h);
    }
    w.Movlw(timing & 255);
    w.Rcall("dlus@w");
    w.Bra("dly@p");
    RequireRoutine(kDelayusSlot);
}

// The sleeps count watchdog periods: the device wakes only when the watchdog runs out.
void WriteSleepBlock(LibraryWriter& w) {
    if (RoutineRequired(kNapSlot)) {
        if (SuppliedByInclude(kNapInclude)) {
            w.Line("SNOOZE#REQ = 1");
        } else {
            // NAP's period numbers 0 to 6 stand for 18, 36, 72, 144 and 288 ms, 1 s and 2 s (a
            // larger number counts as 2 s); each becomes the nearest whole number of watchdog
            // periods, at least one. The counts never fall with the number, so a chain of
            // thresholds picks the count.
            static constexpr int32_t kNapMs[7] = {18, 36, 72, 144, 288, 1000, 2000};
            int32_t counts[7];
            for (int n = 0; n < 7; ++n)
                counts[n] = std::max<int32_t>(1, (kNapMs[n] + kWatchdogPeriodMs / 2) / kWatchdogPeriodMs);
            const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H");
            w.Line("sn@ze");
            w.Movwf(pp0h);
            w.Movlw(counts[0]);
            w.Movwf(pp0);
            for (int n = 1; n < 7; ++n) {
                if (counts[n] == counts[n - 1]) continue;
                w.Movlw(n - 1);
                w.Cpfsgt(pp0h);  // the number is n - 1 or less: the count stands
                w.Bra("sn@go");
                w.Movlw(counts[n]);
                w.Movwf(pp0);
            }
            w.Line("sn@go");
            w.Sleep();
            w.Decfsz(pp0, 1);
            w.Bra("sn@go");
            w.Return();
        }
    }
    if (RoutineRequired(kSleepSlot)) {
        if (SuppliedByInclude(kSleepInclude)) {
            w.Line("SLEEP#REQ = 1");
        } else {
            // Seconds into periods without a multiplication: every second adds 1000/period to a
            // fraction counter (in reduced form), and every whole period in it is one sleep. The
            // counter starts at half a period, so the total is the nearest whole number of periods.
            constexpr int32_t g = std::gcd(1000, kWatchdogPeriodMs);
            constexpr int32_t perSecond = 1000 / g, perSleep = kWatchdogPeriodMs / g;
            static_assert(perSleep - 1 + perSecond <= 255, "the fraction counter is one byte");
            const std::string pp0 = Sys("PP0"), pp3 = Sys("PP3"), pp3h = Sys("PP3H");
            w.Line("dl@s");
            w.Clrf(pp3h);
            w.Line("dl@sw");
            w.Movwf(pp3);
            w.Line("dl@sp");
            w.Movlw(perSleep / 2);
            w.Movwf(pp0);
            w.Line("slp@lp");
            w.Movf(pp3, 0);
            w.Iorwf(pp3h, 0);
            w.Btfsc(kStatus, 2);
            w.Return();
            w.Decf(pp3, 1);
            w.Btfss(kStatus, 0);
            w.Decf(pp3h, 1);
            w.Movlw(perSecond);
            w.Addwf(pp0, 1);
            w.Line("slp@s");
            w.Movlw(perSleep);
            w.Subwf(pp0, 0);
            w.Bnc("slp@lp");
            w.Movwf(pp0);
            w.Sleep();
            w.Bra("slp@s");
        }
    }
}

}  // namespace compiler
