#pragma once
// The pin-number routines of the library. A pin number (0 to 7: port B bits 0 to 7; 8 to 15:
// port A bits 0 to 7) in W becomes the port in FSR0 and the bit mask in W ("c@pin", with the mask
// from "c@bt"); "p@gen"/"p@gen2" hand both to the routines that take a pin in GEN/GENH; "t@gl",
// "high@n", "low@n", "input" and "output" act on the pin.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// "p@gen", "p@gen2", "t@gl", "c@pin", "c@bt".
void WritePinNumberBlock(LibraryWriter& w);
// "high@n"/"b@hi", "low@n"/"b@lo", "input"/"i@bi", "output"/"out@t"/"o@bi".
void WritePinHelpersBlock(LibraryWriter& w);

}  // namespace compiler

namespace compiler {

// "pop@4", "pop@2": the software stack's multi-byte pops.
void WriteSoftwareStackBlock(LibraryWriter& w);

}  // namespace compiler
