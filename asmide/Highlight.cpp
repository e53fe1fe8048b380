/*
 * Cuts a line into tokens and decides how keywords are spelled when shown. TokenizeLine picks a
 * branch by the first character of each token and asks the database only about words.
 * IsRecasedKind and IsRecasedToken choose which tokens follow the symbol format, and PresentToken
 * applies it. IsInLineComment works on raw text, apart from the tokenizer.
 */
#include "asmide/Highlight.h"

#include "asmide/SymDatabase.h"
#include "asmide/Text.h"

#include <array>

namespace asmide {

namespace {

// Characters that may continue a word, which is a wider set than those that may start one. "A+1"
// is therefore a single word, while a "+" at the start of a token is a symbol.
const std::array<bool, 256> kIdentChars = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("#$*+-@_")) t[c] = true;
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    return t;
}();

bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsSingleSymbol(unsigned char c) {
    switch (c) {
    case '&': case '(': case ')': case '*': case '+': case ',': case '-': case '.': case '/':
    case ':': case '=': case '[': case ']': case '^': case '|': case '~':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool IsIdentifierChar(unsigned char c) { return kIdentChars[c]; }

// Tokens lie end to end from position 0 with no gaps, and the last is always a Null token, placed
// at the first NUL or at the end. Each branch advances run by at least one character, which is
// what makes the loop end.
std::vector<Token> TokenizeLine(std::string_view line, const SymDatabase* db) {
    std::vector<Token> tokens;
    std::size_t run = 0;
    const std::size_t n = line.size();
    // Reads past the end give 0, so the branches can look ahead without checking the length.
    auto at = [&](std::size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(line[i]) : 0; };
    TokenKind previous = TokenKind::Null;
    while (true) {
        const std::size_t start = run;
        const unsigned char c = at(run);
        TokenKind kind;
        if (run >= n || c == 0) {
            tokens.push_back({TokenKind::Null, start, 0});
            break;
        }
        if (c == '\n') {
            kind = TokenKind::Space;
            ++run;
        } else if (c == '\r') {
            kind = TokenKind::Space;
            ++run;
            if (at(run) == '\n') ++run;
        } else if ((c >= 1 && c <= 9) || c == 11 || c == 12 || (c >= 14 && c <= 32)) {
            kind = TokenKind::Space;
            while (run < n && ((at(run) >= 1 && at(run) <= 9) || at(run) == 11 || at(run) == 12 ||
                               (at(run) >= 14 && at(run) <= 32)))
                ++run;
        } else if (c == '"') {
            kind = TokenKind::String;
            ++run;
            while (run < n) {
                if (at(run) == '"') {
                    // A doubled quote stands for a quote inside the string, so "a""b" with its
                    // outer quotes is one token of six characters.
                    if (at(run + 1) == '"') {
                        run += 2;
                        continue;
                    }
                    ++run;
                    break;
                }
                if (at(run) == 0) break;
                ++run;
            }
        } else if (c == '#' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            while (run < n && kIdentChars[at(run)]) ++run;
            // The whole word is looked up, including any "+" or "-" within it. A word the database
            // does not know becomes an Identifier, which leaves Unknown for characters that fit no
            // branch.
            kind = db ? db->GetTokenKind(std::string(line.substr(start, run - start))) : TokenKind::Unknown;
            if (kind == TokenKind::Unknown) kind = TokenKind::Identifier;
        } else if (c == '$') {
            kind = TokenKind::NumberHex;
            ++run;
            while (run < n && IsHexDigit(at(run))) ++run;
        } else if (c == '%') {
            // Stops at the first character that is not 0 or 1: "%102" gives the binary token "%10"
            // and then the number "2".
            kind = TokenKind::NumberBin;
            ++run;
            while (run < n && (at(run) == '0' || at(run) == '1')) ++run;
        } else if (c >= '0' && c <= '9') {
            kind = TokenKind::Number;
            ++run;
            while (run < n && IsHexDigit(at(run))) ++run;
        } else if (c == ';' || c == '\'') {
            kind = TokenKind::Comment;
            while (run < n && at(run) != '\r' && at(run) != '\n' && at(run) != 0) ++run;
        } else if (c == '<') {
            kind = TokenKind::Symbol;
            ++run;
            if (at(run) == '=' || at(run) == '>') ++run;
        } else if (c == '>') {
            kind = TokenKind::Symbol;
            ++run;
            if (at(run) == '=') ++run;
        } else if (IsSingleSymbol(c)) {
            kind = TokenKind::Symbol;
            ++run;
        } else if (c == '@') {
            // In the first column "@" marks everything up to ";" as Asm. Further on it takes the
            // kind of the token before it, and one that follows word characters has already been
            // taken into that word.
            if (start == 0) {
                kind = TokenKind::Asm;
                while (run < n && at(run) != ';' && at(run) != 0) ++run;
            } else {
                kind = previous;
                ++run;
            }
        } else {
            // One byte at a time, so a UTF-8 character beyond ASCII gives several Unknown tokens.
            kind = TokenKind::Unknown;
            ++run;
        }
        tokens.push_back({kind, start, run - start});
        previous = kind;
    }
    return tokens;
}

bool IsInLineComment(std::string_view text) {
    if (text.find(';') != std::string_view::npos || text.find('\'') != std::string_view::npos) return true;
    const std::string lower = Lower(text);
    const std::size_t rem = lower.find("rem ");
    // The blank is required so that a word ending in "rem" does not count: "nop REM x" is a
    // comment, "theorem x" is not.
    return rem != std::string::npos && (rem == 0 || lower[rem - 1] == ' ');
}

bool IsRecasedKind(TokenKind k) {
    return k == TokenKind::Key || k == TokenKind::KeyASM || k == TokenKind::User || k == TokenKind::Device ||
           k == TokenKind::Declare || k == TokenKind::InternalVar;
}

// Tests the text as well, since "asm" is re-cased even when its kind is not one of the keyword
// kinds.
bool IsRecasedToken(std::string_view text, TokenKind kind) { return IsRecasedKind(kind) || EqualsNoCase(text, "asm"); }

std::string PresentToken(std::string_view text, TokenKind kind, const SymDatabase* db) {
    // Format 0, or no database, shows the text as typed.
    if (!db || db->symbolFormat == 0 || !IsRecasedToken(text, kind)) return std::string(text);
    switch (db->symbolFormat) {
    case 1: {
        std::string spelled = db->GetKeywordSpelling(std::string(text));
        // A spelling of another length is refused, because the shown text must keep the token's
        // length.
        return spelled.size() == text.size() ? spelled : std::string(text);
    }
    case 2: return Lower(text);
    default: return Upper(text);
    }
}

}  // namespace asmide
