#pragma once
// What the line-number margin must hold, measured in the margin's own font (whatever font the
// machine has): the width of the widest number of `digits` digits.
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <string>

namespace idetest {

inline int WidestLineNumber(QsciScintilla& editor, int digits) {
    int most = 0;
    for (char d = '0'; d <= '9'; ++d)
        most = std::max(most, int(editor.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER,
                                                         std::string(digits, d).c_str())));
    return most;
}

// The editor draws the numbers right-aligned this many pixels in from the margin's right edge.
inline constexpr int kLineNumberPadding = 3;

}  // namespace idetest
