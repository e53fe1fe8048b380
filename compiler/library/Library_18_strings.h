#pragma once
// The string routines of the library: the comparisons of a RAM string with a code-memory string
// ("cdst@cmp", "cdst@cmpe", "cdst@cmpne") and of two code-memory strings ("cdcd@cmp",
// "cdcd@cmpeq", "cdcd@cmpne"). The row's other routines are reported as not available.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteStringFunctionsBlock(LibraryWriter& w);

}  // namespace compiler
