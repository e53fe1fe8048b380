#pragma once
// Where a statement ends on its line, for the line loop and the statements that pass over their
// own text in one pass (a refused FOR head, the declarations in the last pass).
#include <cstdint>

namespace compiler {

// Where the next statement of the line starts: its ':' outside a quoted string from `pos` on, or
// the line's end (a comment ends it too).
int32_t NextStatementAfter(int32_t pos);

}  // namespace compiler
