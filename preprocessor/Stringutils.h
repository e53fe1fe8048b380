#pragma once
// Text helpers of the preprocessor: case-blind name comparison, trimmed comparison, wildcard
// matching, and the quote-aware replacement used when the merged source is normalised.
#include <string>
#include <string_view>

namespace preprocessor {

// Blank, tab and newline: what the engine calls white.
inline bool IsWhiteChar(int c) { return c == ' ' || c == '\t' || c == '\n'; }

// Everything that cannot be part of a name. Letters, digits, "_" and every byte from 0x80 on
// belong to names; the set is fixed and does not follow "$mode charset id".
inline bool IsNonIdentifierChar(int c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) return false;
    return !((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_');
}

inline char LowerAZ(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string LowerAZ(std::string_view text);

// 1 when `name` has exactly `text`'s length and equals it with A-Z taken as a-z.
int EqualTextNoCase(std::string_view text, std::string_view name);
// 0 when equal with A-Z taken as a-z, else -1 or 1.
int CompareTextNoCase(std::string_view a, std::string_view b);
// 0 when the two texts are equal once white characters at both ends of each are ignored.
int CompareTrimmed(std::string_view a, std::string_view b);
// 0 when the whole text matches the pattern ("*", "?", "[...]", backslash escapes), else 1.
int WildcardMatch(std::string_view pattern, std::string_view text);

// Trims blanks and control characters (every byte of code 32 and below) from both ends.
std::string TrimControl(std::string_view text);

// Replaces every occurrence of `pattern` (letters compared case-blind) that lies outside double
// quotes by `replacement`. A replaced piece is not examined for quotes.
std::string ReplaceOutsideQuotes(std::string_view text, std::string_view pattern,
                                 std::string_view replacement);

}  // namespace preprocessor
