#pragma once
// The dialect's words as lists, for readers outside the compiler (the IDE's keyword database is
// made from them).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace compiler {

// Every word of the keyword table with its token and class, in table order.
void ForEachKeyword(const std::function<void(std::string_view word, int32_t token, int32_t keywordClass)>& f);

// True for a setting keyword DECLARE knows.
bool IsDeclareSetting(const std::string& keyword);

}  // namespace compiler
