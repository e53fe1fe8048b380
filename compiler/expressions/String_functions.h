#pragma once
// String constants and string handling.
#include <cstdint>

namespace compiler {
extern uint8_t StringDataPresent;      // 0 every pass
extern int32_t StringLabelCounter;     // "str@lb" numbers; 1 every pass
// Writes the "str@lb" label and "\tDB " lines of the string constant just read into StringDataLines.
void EmitStringConstant();
}  // namespace compiler
