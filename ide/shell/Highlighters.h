#pragma once
// The editor's highlighters: the list of the ones a window can place (by language name, with their
// default file filter and a maker), and the keyword-table highlighter's QScintilla lexer. The
// main window and the editor options use the dialect highlighter (BasicLexer); RavenelLexer is
// the second one, which needs no symbol database.
#include "ide/shell/SynRavenel.h"

#include <Qsci/qscilexercustom.h>

#include <functional>
#include <vector>

namespace ide {

class TSymDatabase;

class RavenelLexer : public QsciLexerCustom {
public:
    // Styles, one per attribute, in the attributes' order.
    enum Style { Assembler, Comment, Identifier, ReservedWord, Number, Space, String, Symbol, StyleCount };

    explicit RavenelLexer(QObject* parent = nullptr);
    const char* language() const override { return TSynRavenel::LanguageName(); }
    QString description(int style) const override;
    void styleText(int start, int end) override;
    // The scanner: its keyword sets and keyword case. Call ApplySettings after changing them.
    TSynRavenel& Scanner() { return scanner_; }
    void ApplySettings();
    // The style a token kind is painted with.
    static int StyleOf(std::uint8_t kind);

private:
    TSynRavenel scanner_;
};

struct HighlighterEntry {
    const char* language;
    const char* filter;
    std::function<QsciLexer*(const TSymDatabase* db, QObject* parent)> make;
};

// Every highlighter a window may place: "CORVID" (the dialect highlighter) and "Ravenel".
const std::vector<HighlighterEntry>& EditorHighlighters();

}  // namespace ide
