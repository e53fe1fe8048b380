#pragma once
// The waiting routines of the library: the microsecond delay "dl@us"/"dlus@w" in one hand-timed
// version per oscillator frequency, the millisecond delay "dl@ms"/"dly@w"/"dly@p" built on it,
// and the sleeps "sn@ze" (one watchdog period) and "dl@s"/"dl@sw"/"dl@sp" (whole seconds).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteSleepBlock(LibraryWriter& w);
void WriteDelaymsBlock(LibraryWriter& w);
void WriteDelayusBlock(LibraryWriter& w);

// The lines of the microsecond routine after "dlus@w" for an oscillator of `mhz` (the whole-MHz
// XTAL setting), in the notation of the writer: "B2", "N", "N2", "label:" and instructions with
// PP0/PP0H as names. Empty when no version exists for that frequency.
std::vector<std::string> MicrosecondDelayVariant(int32_t mhz);

// "dl@us", "dlus@w" and the version for `mhz` as it was timed, with the work registers PP0 and
// PP0H as given (addresses or names); false, with nothing written, when no version exists.
bool WriteMicrosecondDelay(LibraryWriter& w, int32_t mhz, const std::string& pp0, const std::string& pp0h);
// The same for a real clock of `clockMhz`: where the version counts another rate (a crystal of
// 7.3 or 14.32 MHz runs the 7 or 14 MHz version, or one timed for a nearby rate), the count is
// first scaled to the version's microseconds (MicrosecondDelayScale). A clock of 0: no scaling.
bool WriteMicrosecondDelay(LibraryWriter& w, int32_t mhz, const std::string& pp0, const std::string& pp0h,
                           double clockMhz);

// How "dlus@w" scales its count for a clock its version was not timed for: n' = n - round(n *
// Step / 256) - Offset (n + ... when Longer), Cycles the cost of the scaling. Step 0: no scaling.
struct MicrosecondScale {
    int32_t Step = 0;
    bool Longer = false;
    int32_t Cycles = 0;
    int32_t Offset = 0;
};
MicrosecondScale MicrosecondDelayScale(int32_t mhz, double clockMhz);

// The path of "dlus@w" for counts below 256 at such a clock (see WriteMicrosecondDelay): passes of
// PassCycles cycles, Multiplier / 256 of a pass per µs, Counts µs of the path's own cycles taken
// off the count first (shorter counts take the path's shortest time, about Counts µs) and Pad
// cycles that round the path's own cycles up to those Counts.
struct ShortMicrosecond {
    int32_t PassCycles = 0;
    int32_t Multiplier = 0;
    int32_t Counts = 0;
    int32_t Pad = 0;
};
ShortMicrosecond ShortMicrosecondDelay(double clockMhz);
// The single cycles that pay for the part of a pass left over: the bit of PRODL and its cycles.
std::vector<std::pair<int32_t, int32_t>> ShortMicrosecondTail(int32_t passCycles);

// How "dlus@w" times its counts at a real clock of `clockMhz` with the version for `mhz`: from
// Shortest µs on CyclesPerUs cycles a µs (the clock's own where the count is scaled), give or take
// SpreadCycles; shorter counts take about as long as Shortest. All 0 when no version exists.
struct MicrosecondDelayTiming {
    double Shortest = 0.0;
    double CyclesPerUs = 0.0;
    double SpreadCycles = 0.0;
};
MicrosecondDelayTiming MicrosecondDelayTimingOf(int32_t mhz, double clockMhz);
// The version that the library writes for the whole-MHz setting `mhz`.
int32_t MicrosecondDelayVersion(int32_t mhz);

// `cycles` instruction cycles of two-cycle branches and a Nop (Clrwdt under WATCHDOG); W and the
// status bits untouched.
void WriteCycleFill(LibraryWriter& w, int64_t cycles);

// Exactly `cycles` instruction cycles in line (nothing for 0 or less), counted in W, with PP0 and
// PP0H as the outer loop's count when they are more than 776: up to about 50 million cycles.
// Leaves W at 0; the carry and the other status bits as they were.
void WriteCycleDelay(LibraryWriter& w, int64_t cycles, const std::string& pp0, const std::string& pp0h);

// The watchdog period that the library's sleeps count with: 4 ms times the postscaler of the
// default configuration (WDTPS = 128).
inline constexpr int32_t kWatchdogPeriodMs = 512;

}  // namespace compiler
