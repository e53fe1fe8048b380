// The library compare entries (Library_18_compares.h).
#include "compiler/library/Library_18_compares.h"

#include "compiler/core/Global_functions.h"

namespace compiler {

void WriteCompareEntriesBlock(LibraryWriter&) {
    MessageList.Add("Run-time library routine comparison helpers (t@eb .. t@st) is not available in this compiler yet");
    ++DiagnosticState.ErrorCount;
}

}  // namespace compiler
