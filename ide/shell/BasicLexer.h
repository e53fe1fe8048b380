#pragma once
// The IDE editor's BASIC highlighter: a QScintilla custom lexer over TokenizeBasicLine, one style
// per token kind, the comment state kept per line. Keyword case formats 2 and 3 show through the
// styles' case; format 1 and the user-spelling change cannot be painted (the editor paints its
// buffer) and are put into the text by the commit exporter instead.
#include "ide/shell/Tokenizers.h"

#include <Qsci/qscilexercustom.h>

namespace ide {

class TSymDatabase;

class BasicLexer : public QsciLexerCustom {
public:
    explicit BasicLexer(const TSymDatabase* db, QObject* parent = nullptr);
    const char* language() const override { return "CORVID"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    // Letter case of the keyword kinds: 0 as typed, 2 lower, 3 upper (1 behaves as 0 on screen).
    void ApplyKeywordCase(int symbolFormat);

private:
    const TSymDatabase* db_;
};

}  // namespace ide
