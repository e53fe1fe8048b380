/*
 * Compares, matches, trims and rewrites text for the preprocessor, with no state kept between
 * calls. Case folding goes through the single-character LowerAZ, which touches only A-Z, so
 * results do not depend on the locale. Return conventions differ: EqualTextNoCase gives 1 for
 * equal, while the two Compare functions and WildcardMatch give 0 for success. WildcardMatch hands
 * each bracket class to MatchBracketClass, and ReplaceOutsideQuotes tests each position with
 * EqualTextNoCase.
 */
#include "preprocessor/Stringutils.h"

#include <optional>

namespace preprocessor {

std::string LowerAZ(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAZ(c);
    return out;
}

int EqualTextNoCase(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) return 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (LowerAZ(text[i]) != LowerAZ(name[i])) return 0;
    }
    return 1;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 on sort after ASCII whether or not plain char
        // is signed.
        unsigned char x = static_cast<unsigned char>(LowerAZ(a[i]));
        unsigned char y = static_cast<unsigned char>(LowerAZ(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // With a common prefix the shorter text sorts first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

int CompareTrimmed(std::string_view a, std::string_view b) {
    while (!a.empty() && IsWhiteChar(a.front())) a.remove_prefix(1);
    while (!b.empty() && IsWhiteChar(b.front())) b.remove_prefix(1);
    // A text of white characters alone is empty by now. If just one side is empty the two differ
    // already, so trimming the ends could not change the result.
    if (!a.empty() && !b.empty()) {
        while (!a.empty() && IsWhiteChar(a.back())) a.remove_suffix(1);
        while (!b.empty() && IsWhiteChar(b.back())) b.remove_suffix(1);
    }
    return a == b ? 0 : 1;
}

// One bracket class at pattern[p] (just after "["): the position after its "]" when `c` is in
// the class, nothing when it is not or when the class is never closed.
static std::optional<size_t> MatchBracketClass(std::string_view pattern, size_t p, unsigned char c) {
    bool negate = false;
    if (p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^')) {
        negate = true;
        ++p;
    }
    bool member = false;
    for (;;) {
        if (p >= pattern.size()) return std::nullopt;
        unsigned char x = static_cast<unsigned char>(pattern[p]);
        if (x == ']') break;  // "[]" right at the start is an empty class
        if (x == '\\') {
            if (++p >= pattern.size()) return std::nullopt;
            x = static_cast<unsigned char>(pattern[p]);
        }
        ++p;
        // A "-" right before "]" is no range: "[a-]" holds "a" and "-". A range written backwards,
        // such as "[z-a]", holds nothing.
        if (p + 1 < pattern.size() && pattern[p] == '-' && pattern[p + 1] != ']') {
            size_t q = p + 1;
            if (pattern[q] == '\\') {
                if (++q >= pattern.size()) return std::nullopt;
            }
            unsigned char y = static_cast<unsigned char>(pattern[q]);
            if (c >= x && c <= y) member = true;
            p = q + 1;
        } else if (c == x) {
            member = true;
        }
    }
    // Reached only at the closing "]", so an unclosed class fails even if the character was found
    // earlier, negated or not.
    if (member != negate) return p + 1;
    return std::nullopt;
}

int WildcardMatch(std::string_view pattern, std::string_view text) {
    // Iterative matching with backtracking to the last "*": the answer is the same as trying
    // the rest of the pattern at every position, without the exponential cost.
    size_t p = 0, t = 0;
    // Where to resume after a mismatch: the pattern just behind the last "*", and the text
    // position last tried for it.
    std::optional<size_t> starP, starT;
    while (true) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*') ++p;
            if (p == pattern.size()) return 0;
            starP = p;
            starT = t;
            continue;
        }
        bool ok = false;
        size_t np = p;
        if (p >= pattern.size()) {
            if (t == text.size()) return 0;
        } else if (t < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[t]);
            char pc = pattern[p];
            if (pc == '?') {
                ok = true;
                np = p + 1;
            } else if (pc == '[') {
                if (auto after = MatchBracketClass(pattern, p + 1, c)) {
                    ok = true;
                    np = *after;
                }
            } else if (pc == '\\') {
                // A backslash that ends the pattern stands for itself.
                unsigned char lit = p + 1 < pattern.size() ? static_cast<unsigned char>(pattern[p + 1]) : '\\';
                ok = c == lit;
                np = p + 1 < pattern.size() ? p + 2 : p + 1;
            } else {
                ok = c == static_cast<unsigned char>(pc);
                np = p + 1;
            }
        }
        if (ok) {
            p = np;
            ++t;
            continue;
        }
        // The last "*" takes one more character and the rest is retried. For "*ab" on "aab", "b"
        // fails at index 1, so the retry starts there and matches to the end.
        if (!starP || *starT >= text.size()) return 1;
        p = *starP;
        t = ++*starT;
    }
}

std::string TrimControl(std::string_view text) {
    // If every character is trimmed, a meets b and the result is empty.
    size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32) --b;
    return std::string(text.substr(a, b - a));
}

std::string ReplaceOutsideQuotes(std::string_view text, std::string_view pattern,
                                 std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    bool inQuotes = false;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') inQuotes = !inQuotes;
        // An empty pattern must be refused: it would match without advancing i and loop forever.
        // The output is not rescanned, so replacing " ." by "." turns two blanks before a dot into
        // one.
        if (!inQuotes && !pattern.empty() && i + pattern.size() <= text.size() &&
            EqualTextNoCase(text.substr(i, pattern.size()), pattern)) {
            out += replacement;
            i += pattern.size();
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace preprocessor
