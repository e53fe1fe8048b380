#pragma once
// The library compare entries: "t@eb", "t@ew", "t@e" and their sisters for >=, >, <=, < and <>,
// one slot each (LibrarySlot::CompareEntryFirst ..), with their common tail "t@st".
#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteCompareEntriesBlock(LibraryWriter& w);

}  // namespace compiler
