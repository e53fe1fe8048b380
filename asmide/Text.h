#pragma once
// Small text helpers of the assembler IDE (ASCII letter case, trimming, line splitting).
#include <string>
#include <string_view>
#include <vector>

namespace asmide {

std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
std::string Trim(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Splits on LF, CR LF or CR; a final line break yields no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace asmide
