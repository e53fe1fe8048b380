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

// Listings are read line by line and mostly upper case already; these test and map eight bytes
// at a time. True when AnsiUpperCase could change the text (a letter a to z or a byte above 0x7F).
bool MayChangeInUpperCase(std::string_view text);
// Upper-cases a to z only, in place. For text searched only for ASCII words, blanks and control
// bytes it decides every comparison as AnsiUpperCase does, which never makes another byte one of
// those; the bytes above 0x7F stay as they are.
void AsciiUpperCaseInPlace(std::string& text);

}  // namespace platform
