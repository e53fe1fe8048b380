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

// Every setting name DECLARE knows, in alphabetical order.
void ForEachDeclareSetting(const std::function<void(const std::string& keyword)>& f);

// Every text of the numbered message table: kind 'E', 'W' or 'R', the number, and the text
// before and after the detail the message takes (withDetail false: `before` is the whole text).
// Number 1 of each kind has no text of its own: the detail is the message.
void ForEachNumberedMessage(const std::function<void(char kind, int code, const std::string& before,
                                                     const std::string& after, bool withDetail)>& f);

}  // namespace compiler
