#pragma once
// The one-wire routines of OREAD and OWRITE on the pin GEN/GENH: "ow@in" reads a byte (GPR bit 2:
// one bit) least significant bit first into W and PP1, "ow@out" writes W the same way, "ow@rst"
// resets the bus (500 µs low, 500 µs released), "ow@rst2" resets before a transfer when the mode
// in W has bit 0 set and "ow@rst1" after it when GPR bit 1 is set. With a presence label in the
// program (slot 723) the resets sample the presence pulse: carry clear when no device answered.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace onewire {
inline constexpr int In = 718, Out = 719, ResetAfter = 720, ResetBefore = 721, Reset = 722, Presence = 723;
inline constexpr int InInclude = 1046, OutInclude = 1047, ResetAfterInclude = 1048, ResetBeforeInclude = 1049;
inline constexpr int PinLow = 932, Delayus = 787;
}  // namespace onewire

void WriteOneWireBlock(LibraryWriter& w);

}  // namespace compiler
