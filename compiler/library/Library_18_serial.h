#pragma once
// The serial-line routines of the library: the bit-banged RSOUT/RSIN line and the hardware serial
// port (HRSOUT, HSEROUT, HRSIN, HSERIN).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// rsout@mstr, rsout (rso@bit), rsin2, rsin, rsin@st, sr@dly.
void WriteSoftwareSerialBlock(LibraryWriter& w);
// hrsin2, hrsin, h@rsin, hrsout@mstr, hrsout, hs@par.
void WriteHardwareSerialBlock(LibraryWriter& w);

// The shortest bit delay the bit-banged routines can time: a baud rate whose bit time is less
// than the routines' own per-bit work cannot be sent.
inline constexpr int32_t kMinimumSerialBitDelay = 1;

}  // namespace compiler
