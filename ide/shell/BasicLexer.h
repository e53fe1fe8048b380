#pragma once
// The IDE editor's BASIC highlighter: a QScintilla custom lexer over TokenizeBasicLine, one style
// per token kind, the comment state kept per line. The editor paints its buffer, so a word is
// shown in the highlighter's spelling (keyword case format, the user's spelling of a symbol)
// through two case-forcing copies of each style, chosen character by character.
#include "ide/shell/Tokenizers.h"

#include <Qsci/qscilexercustom.h>

namespace ide {

class TSymDatabase;

class BasicLexer : public QsciLexerCustom {
public:
    explicit BasicLexer(const TSymDatabase* db, QObject* parent = nullptr);
    const char* language() const override { return "CORVID"; }
    QString description(int style) const override;
    // The highlighter's word characters, for the editor's own word commands (double click,
    // whole-word search, the word at the caret).
    const char* wordCharacters() const override;
    void styleText(int start, int end) override;
    // Copies every style into its upper- and lower-case variants; call after the styles' colours or
    // fonts change. The case format itself is read from the database at each styling.
    void ApplyKeywordCase(int symbolFormat);

    // Style numbers of the variants: kind + kUpperStyle shows upper case, kind + kLowerStyle lower.
    static constexpr int kUpperStyle = 40;
    static constexpr int kLowerStyle = 64;

private:
    void StyleToken(std::string_view text, TTokenKind kind);

    const TSymDatabase* db_;
};

}  // namespace ide
