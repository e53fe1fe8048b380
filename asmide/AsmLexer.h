#pragma once
// The editor's highlighter: a QScintilla custom lexer over TokenizeLine, one style per token kind.
#include "asmide/Options.h"

#include <Qsci/qscilexercustom.h>

namespace asmide {

class SymDatabase;

class AsmLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    AsmLexer(const SymDatabase* db, QObject* parent = nullptr);

    const char* language() const override { return "CORVID"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // Colours, styles and the font; the letter case of keywords follows the database's format.
    void ApplyStyle(const HighlighterStyle& style, const QFont& font);
    void ApplyKeywordCase();
    const HighlighterStyle& style() const { return style_; }

private:
    const SymDatabase* db_;
    HighlighterStyle style_;
};

}  // namespace asmide
