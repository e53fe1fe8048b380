#pragma once
// A statement's "[ ... ]" list whose items are compiled one after another (SOUND, SOUND2, DTMFOUT,
// CWRITE, EWRITE).
#include "compiler/core/Global_functions.h"

namespace compiler {

// The items of the list, the scan position on the first one: each is compiled by `item` (false
// ends the statement, its error reported), then "]" and the end of the statement are checked.
template <typename Item>
void CompileBracketList(Item item) {
    LineScanStateRecord& s = LineScanState;
    s.ItemCount = 0;
    char c = 0;
    for (;;) {
        if (!item()) return;
        c = SkipBlanks();
        if (!SkipBracketListComma()) return;
        if (c == ']' || c == 0 || s.Pos >= s.Length) break;
    }
    if (!ExpectCloseSquare(c)) return;
    ++s.Pos;
    CheckStatementEnd();
}

}  // namespace compiler
