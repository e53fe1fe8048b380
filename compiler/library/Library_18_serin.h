#pragma once
// The routines of SERIN and SEROUT (any pin, run-time mode word).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// srin@f, srin@ft, srin@t, serin, srin@s/srin@b, sro@t, sro@f, serout, sro@x/sro@b, sro@gf,
// srin@sd/srin@d.
void WriteSerinSeroutBlock(LibraryWriter& w);
// The routines that SERIN's and SEROUT's routines call, asked for (with the flag settling before
// any block is written).
void SettleSerinSeroutNeeds();

}  // namespace compiler
