#pragma once
// The number input routines: decimal, hexadecimal and binary numbers read one character at a
// time through "ch@rcv" (from a serial port, or from a string in RAM for VAL).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// Flags of the family.
inline constexpr int kInDecSlot = 702, kInHexSlot = 703, kInBinSlot = 704;
inline constexpr int kInDec32Slot = 705, kInHex32Slot = 706, kInBin32Slot = 707;
inline constexpr int kValDecSlot = 708, kValHexSlot = 709, kValBinSlot = 710;

// in@dec, in@hex, in@bin (16 bits), in@dec32, in@hex32, in@bin32 and the VAL entries
// valdec@32, valhex@32, valbin@32.
void WriteNumberInputBlock(LibraryWriter& w);

}  // namespace compiler
