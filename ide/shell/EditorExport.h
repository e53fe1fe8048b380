#pragma once
// An editor's text as it paints it, for the coloured HTML and RTF copies: each character
// with its style's colour, bold, italic and underline, and in the letter case the style shows it.
#include "platform/StyledExport.h"

#include <vector>

class QsciScintilla;

namespace ide {

// The lines of the editor's text between the byte positions `from` and `to` (-1: the end),
// styled through to `to` first. A line break ends a line; the text after the last one is a line
// only when it is not empty.
std::vector<platform::StyledLine> StyledLinesOf(QsciScintilla& editor, int from = 0, int to = -1);

}  // namespace ide
