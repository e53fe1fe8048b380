#pragma once
// The X-10 power-line routines of XIN and XOUT. The interface has a data pin GEN/GENH (carrier out,
// or carrier detected: low while a burst is on the line) and a zero-crossing pin GEN2/GEN2H that
// changes level at every crossing of the mains. One bit is one half-cycle: a 1 carries three 1 ms
// bursts, 2770 µs apart, the first at the crossing; a 0 is silent. A frame is the start code
// 1110, then the four house bits and the five key bits, each as the bit and its complement,
// least significant first.
//   "x@in"  waits for a frame: PP1H = house code, PP1 = key code, W = PP1.
//   "x@in2" the same, giving up after PP6:PP6H start-code searches: carry clear on time-out.
//   "x@out2"/"x@out" send house PP5H and key PP5 twice (W times at "x@out").
// DECLARE XIN_TRANSLATE / XOUT_TRANSLATE map the house letters' codes to the numbers 0 to 15.

namespace compiler {

namespace x10 {
inline constexpr int InTimeout = 804, In = 805, Out = 806;
inline constexpr int InInclude = 1044, OutInclude = 1045;
inline constexpr int PinLow = 932, Delayus = 787;
}  // namespace x10

class LibraryWriter;
void WriteX10Block(LibraryWriter& w);

}  // namespace compiler
