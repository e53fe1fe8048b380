#pragma once
// String assignment and the STR$ conversion item.
#include <cstdint>
#include <string>

namespace compiler {

// S = item + item ...: the scan position behind the target (a STRING of `size` bytes). False
// when the "=" is missing.
bool CompileStringAssignment(const std::string& target, int32_t size);

// STR$(DEC value) and the other conversions, with the scan position behind "STR$": the text goes
// to FSR0 onward, never past `end` (the address of the destination's last byte). No terminator.
// With a `destination` (its name as written, and its `size`), a destination shorter than the
// longest text the conversion can give is reminded of.
bool CompileStrConversion(const std::string& end, const std::string& destination = "", int32_t size = 0);

}  // namespace compiler
