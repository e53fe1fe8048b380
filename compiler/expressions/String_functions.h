#pragma once
// String constants and string handling.
#include <cstdint>
#include <string>

namespace compiler {
extern uint8_t StringDataPresent;      // 0 every pass
extern int32_t StringLabelCounter;     // "str@lb" numbers; 1 every pass

// The label the next string-constant table gets: "str@lb" and the counter's current value.
std::string NextStringLabel();

// Writes one string-constant table into StringDataLines: the label "str@lb" with the counter's
// current value, then the characters as "\tDB " lines of at most 20 byte values and the 0 that
// ends the string. A count of 0 or 1 writes the single line "\tDB " + characters + ",0", for
// callers that pass a one-character constant as the decimal text of its code. Counts the label
// on and sets StringDataPresent; emits no code. Always true.
bool EmitStringConstant(const std::string& characters, int32_t count);

// The inline comparison of the RAM strings at FSR0 and FSR1: ends with Z set and W = 0 when they
// are equal, else Z clear and W = the first string's character minus the second's.
void EmitStringCompareLoop();
}  // namespace compiler
