#pragma once
#include <cstdint>
#include <vector>

namespace compiler {

// The names of a variable's upper bytes, its name followed by each suffix: "H" for a WORD, "H",
// "HH" and "HHH" for a DWORD or FLOAT, none for anything else. Every one of them is a BYTE wherever
// it is declared (a variable, an alias, a temporary) and so wherever it is read or written: XHH of
// a DWORD is its byte 2 alone, never bytes 2 and 3.
std::vector<const char*> ByteNameSuffixes(uint8_t type);

}  // namespace compiler
