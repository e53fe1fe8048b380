#pragma once
// The upper-case rule of the compiler chain: the letters of the Western (Windows-1252) code page,
// not only a to z. Text that is valid UTF-8 keeps its encoding: its Latin-1 letters are mapped
// inside their two-byte form. Either way the length in bytes never changes, so scan positions hold.
#include <string>
#include <string_view>

namespace platform {

std::string AnsiUpperCase(std::string_view text);
void AnsiUpperCaseInPlace(std::string& text);
char AnsiUpperChar(char c);  // a single byte by the code-page rule

}  // namespace platform
