#pragma once
// The serial-line routines of the library: the bit-banged RSOUT/RSIN line and the hardware serial
// port (HRSOUT, HSEROUT, HRSIN, HSERIN).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// rsout@mstr, rsout (rso@bit), rsin2, rsin, rsin@st, sr@dly.
void WriteSoftwareSerialBlock(LibraryWriter& w);
// hrsin2, hrsin, h@rsin, hrsout@mstr, hrsout, hs@par.
void WriteHardwareSerialBlock(LibraryWriter& w);

// The bit-banged routines' own work in a bit, in instruction cycles: from one bit's pin change
// (or sample) to the next, everything but the bit delay block ("sr@dly", "rsout_sr@dly", which
// ends in the Return). The send and the receive loop are made to take the same.
inline constexpr int32_t kSoftwareSerialBitWork = 11;

// The shortest bit delay block the routines can time (its Return): a baud rate whose bit is
// shorter than the work and this cannot be sent.
inline constexpr int32_t kMinimumSerialBitDelay = 2;

}  // namespace compiler
