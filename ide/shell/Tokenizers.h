#pragma once
// The BASIC highlighter's scanner as a pure function of one line and the state the previous line
// left (4 normal, 2 inside a "(* ... *)" comment), classifying words through the symbol database.
// The editor's lexer and the commit exporter both run on it.
#include "ide/source-model/SymDatabaseItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace ide {

class TSymDatabase;

inline constexpr int kRangeNormal = 4;
inline constexpr int kRangeComment = 2;

struct BasicToken {
    int pos = 0, length = 0;
    TTokenKind kind = tkNull;
};

// The characters a word runs on through once it has begun (with a letter, "_" or "#"): letters,
// digits, "_", "#", "$", "*", "+", "-" and "@". So STR$ and ASM- are words, and so is x+1.
bool IsBasicWordChar(char c);

// The end of the string that opens with the double quote at `quote`: after its closing quote
// ("" inside stands for one quote), or at the line end when it is not closed.
size_t EndOfBasicString(std::string_view line, size_t quote);

// Scans `line`; `range` is the state in, and on return the state at the end of the line. `db`
// may be null (every word is then an identifier).
std::vector<BasicToken> TokenizeBasicLine(std::string_view line, int& range, const TSymDatabase* db);

// The token's text as the highlighter formats it: keyword spelling (format 1), lower (2) or
// upper case (3) for keyword kinds; user spelling for identifiers when `autoChange` is on.
std::string FormatTokenText(std::string_view text, TTokenKind kind, int symbolFormat, bool autoChange,
                            const TSymDatabase* db);

// The commit exporter: the lines with every token formatted, so that saved text carries the
// case the editor shows.
std::vector<std::string> CommitFormat(const std::vector<std::string>& lines, int symbolFormat, bool autoChange,
                                      const TSymDatabase* db);

}  // namespace ide
