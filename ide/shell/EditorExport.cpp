#include "ide/shell/EditorExport.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace ide {

namespace {

struct ShownStyle {
    platform::RunStyle run;
    int letterCase = QsciScintillaBase::SC_CASE_MIXED;
};

// The style as the editor paints it (the lexer's case variants of a style live only in the editor).
ShownStyle StyleOf(QsciScintilla& editor, int style) {
    const auto get = [&](unsigned int message) {
        return static_cast<long>(editor.SendScintilla(message, static_cast<unsigned long>(style)));
    };
    ShownStyle s;
    if (editor.lexer()) {
        const long bgr = get(QsciScintillaBase::SCI_STYLEGETFORE);
        s.run.colour = platform::RgbOfBgr(bgr);
        // QScintilla keeps Qt's font weights as negative numbers, which Scintilla's own bold test
        // does not take for bold.
        s.run.bold = std::abs(get(QsciScintillaBase::SCI_STYLEGETWEIGHT)) > QsciScintillaBase::SC_WEIGHT_NORMAL;
        s.run.italic = get(QsciScintillaBase::SCI_STYLEGETITALIC) != 0;
        s.run.underline = get(QsciScintillaBase::SCI_STYLEGETUNDERLINE) != 0;
    }
    s.letterCase = static_cast<int>(get(QsciScintillaBase::SCI_STYLEGETCASE));
    return s;
}

char Shown(char c, int letterCase) {
    if (letterCase == QsciScintillaBase::SC_CASE_UPPER && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (letterCase == QsciScintillaBase::SC_CASE_LOWER && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

}  // namespace

std::vector<platform::StyledLine> StyledLinesOf(QsciScintilla& editor, int from, int to) {
    const int length = editor.length();
    if (to < 0 || to > length) to = length;
    from = std::clamp(from, 0, to);
    // The lexer styles lazily, up to what has been shown: style the whole range now.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(from), static_cast<long>(to));
    const QByteArray bytes = editor.bytes(from, to);

    std::array<std::optional<ShownStyle>, 256> styles;
    std::vector<platform::StyledLine> lines(1);
    std::string pending;  // characters of one style not yet added
    int pendingStyle = -1;
    auto flush = [&] {
        if (pendingStyle >= 0) platform::AddRun(lines.back(), std::move(pending), styles[pendingStyle]->run);
        pending.clear();
        pendingStyle = -1;
    };
    const int n = static_cast<int>(bytes.size()) - 1;  // bytes() adds a terminating NUL
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            flush();
            lines.emplace_back();
            continue;
        }
        const int style = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(from + i))) & 0xFF;
        if (!styles[style]) styles[style] = StyleOf(editor, style);
        if (style != pendingStyle) {
            flush();
            pendingStyle = style;
        }
        pending += Shown(c, styles[style]->letterCase);
    }
    flush();
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();
    return lines;
}

}  // namespace ide
