#pragma once
// The synchronous shift routines of SHIN and SHOUT: "sh@in8"/"sh@in" read W bits (8 at the "8"
// entry) from the data pin GEN/GENH into PP0:PP0H, "sh@ot8"/"sh@ot" send W bits of PP0:PP0H, each
// bit with one pulse of the clock pin GEN2/GEN2H made by "b@sht". GPR is the mode: bit 0 reverses
// the bit order, bit 1 (SHIN) pulses the clock before the data pin is read, bit 2 idles the clock
// high. The pulse is as wide as SHIFT_DELAYUS, or a few cycles that grow with the oscillator.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace shift {
inline constexpr int Shout = 780, Shin = 781, ClockPulse = 934;
inline constexpr int ShoutInclude = 1036, ShinInclude = 1037;
inline constexpr int PinHigh = 933, PinLow = 932, Reverse = 935, Delayus = 787;
}  // namespace shift

void WriteShiftBlock(LibraryWriter& w);

}  // namespace compiler
