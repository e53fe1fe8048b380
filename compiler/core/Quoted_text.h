#pragma once
// The one reader of a quoted text of a BASIC line: every statement that takes a text in double
// quotes (an assignment, a join, LEN, a condition, CASE, an output item, a table, LOOKUP ...)
// reads its characters here, so an escape means the same one character wherever it stands.
//
// Escapes: \\ a backslash, \n 10, \r 13, \t 9, \b 8, \f 12, \a 7, \v 11. A backslash before any
// other character stands for itself. \" is refused at its line ("The escape \" ..."): the statements
// find the end of a quoted text at its next double quote, so a quote inside one cannot be written;
// a double quote is the number item 34.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

struct QuotedTextRead {
    std::string text;           // the characters, each escape the one character it stands for
    size_t close = 0;           // the index of the closing quote (the line's length when none)
    bool closed = false;        // a closing quote was found
    bool escapedQuote = false;  // the text holds \" (its quote is taken as the closing one)
};

// The quoted text whose opening quote is at `open` in `line` (the line as written).
QuotedTextRead DecodeQuotedText(std::string_view line, size_t open);

// The same for the current line (as written) at `open`; \" is reported at the line.
QuotedTextRead ReadQuotedTextAt(int32_t open);

// The message of a refused \".
extern const char* const kEscapedQuoteMessage;

}  // namespace compiler
