#pragma once
// What the serial statements share: the output item of RSOUT, HRSOUT and HSEROUT, and the
// bounded loops over a STRING variable.
#include <cstdint>
#include <string>

namespace compiler {

// One item of a serial output list, sent through `routine` (W = the byte) or, for the formatting
// items, through "ch@snd" with BPFH = `destination`. False after a reported error.
bool CompileOutputItem(const std::string& destinationText, uint8_t destination, const std::string& routine);
// Loads BPFH with the destination once per statement.
void SetOutputChannel(uint8_t destination);

// Sends a STRING variable's characters up to its zero, and never more than its declared size.
void EmitStringSendLoop(const std::string& name, int size, const std::string& routine);

}  // namespace compiler
