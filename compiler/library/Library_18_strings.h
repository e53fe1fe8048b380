#pragma once
// The string routines of the library: the comparisons of a RAM string with a code-memory string
// ("cdst@cmp", "cdst@cmpe", "cdst@cmpne") and of two code-memory strings ("cdcd@cmp",
// "cdcd@cmpeq", "cdcd@cmpne") and the row's copying and case routines.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteStringFunctionsBlock(LibraryWriter& w);

}  // namespace compiler
