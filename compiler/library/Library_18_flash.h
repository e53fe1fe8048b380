#pragma once
// The EEPROM and code-memory routines and the zero-ended string routines over both memories.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// ESTR and CSTR, to the output ("e@strout", "c@strout") and into a RAM string ("e@strstr",
// "c@strstr", each taking in W the most characters it may write); the output forms send through
// "ch@snd".
void WriteStringOutputBlock(LibraryWriter& w);
// "Ee@rd", "ee@wr", "c@read", "c@write", "c@erase".
void WriteFlashEepromBlock(LibraryWriter& w);

}  // namespace compiler
