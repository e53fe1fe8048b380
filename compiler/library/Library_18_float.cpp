// The float comparisons and conversions of the run-time library (Library_18_float.h).
#include "compiler/library/Library_18_float.h"

#include "compiler/core/Global_functions.h"

namespace compiler {

void WriteFloatCompareBlock(LibraryWriter&) {
    MessageList.Add("Run-time library routine float comparisons is not available in this compiler yet");
    ++DiagnosticState.ErrorCount;
}

void WriteFloatConversionBlock(LibraryWriter&) {
    MessageList.Add("Run-time library routine float conversions is not available in this compiler yet");
    ++DiagnosticState.ErrorCount;
}

}  // namespace compiler
