#pragma once
// The one check of a constant bit number, for every statement that takes one (SETBIT, CLEARBIT,
// GETBIT, LOADBIT, the typed moves NUM_BIT, BIT_BYTE, BYTE_BIT ..., and the bit instructions BSF,
// BCF, BTG, BTFSC, BTFSS written in BASIC): a number below 0 or above the variable's last bit
// names no bit, and is refused at its line. A bit number in a variable is the program's to keep
// in range.
#include <cstdint>
#include <optional>
#include <string>

namespace compiler {

// The value of a bit number written as `text` when it is a constant: a number or a constant's
// name, either of them after "-" (negated) or "~" (complemented). Nothing for anything else.
std::optional<int64_t> ConstantBitNumberText(std::string text);

// True when `n` lies in 0 to `highest`; else reports at the line: naming `variable` when given
// ("Bit number -1 is beyond the variable 'A' (bits 0 to 7)"), else the numbered error 72.
bool BitNumberInRange(int64_t n, int32_t highest, const std::string& variable);

}  // namespace compiler
