#pragma once
// The waiting routines of the library: the microsecond delay "dl@us"/"dlus@w" in one hand-timed
// version per oscillator frequency, the millisecond delay "dl@ms"/"dly@w"/"dly@p" built on it,
// and the sleeps "sn@ze" (one watchdog period) and "dl@s"/"dl@sw"/"dl@sp" (whole seconds).
#include <cstdint>
#include <string>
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

// "dl@us", "dlus@w" and the version for `mhz` with the work registers PP0 and PP0H as given
// (addresses or names); false, with nothing written, when no version exists.
bool WriteMicrosecondDelay(LibraryWriter& w, int32_t mhz, const std::string& pp0, const std::string& pp0h);

// The watchdog period that the library's sleeps count with: 4 ms times the postscaler of the
// default configuration (WDTPS = 128).
inline constexpr int32_t kWatchdogPeriodMs = 512;

}  // namespace compiler
