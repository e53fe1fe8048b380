#pragma once
// Splits one line of PIC assembly into tokens for colouring. Every line is scanned from the same
// state: there are no block comments.
#include "asmide/TokenKind.h"

#include <string>
#include <string_view>
#include <vector>

namespace asmide {

class SymDatabase;

struct Token {
    TokenKind kind;
    std::size_t start;
    std::size_t length;
};

// True for the characters that may continue a word: '#', '$', '*', '+', '-', digits, '@',
// letters and '_'.
bool IsIdentifierChar(unsigned char c);

// The tokens of one line. A line that is empty, or the end of any line, gives a final Null token
// of length 0. `db` may be null (every word is then an identifier).
std::vector<Token> TokenizeLine(std::string_view line, const SymDatabase* db);

// True when the text before the caret ends inside a comment: after ";" or "'", or after a
// "rem " that starts the text or follows a blank.
bool IsInLineComment(std::string_view textBeforeCaret);

// True for the tokens the symbol format re-cases: the keyword kinds (IsRecasedKind), and "asm" in
// any letter case whatever its kind.
bool IsRecasedKind(TokenKind kind);
bool IsRecasedToken(std::string_view text, TokenKind kind);

// The text a token is shown with: keywords re-cased by the database's symbol format. The length
// never changes.
std::string PresentToken(std::string_view text, TokenKind kind, const SymDatabase* db);

}  // namespace asmide
