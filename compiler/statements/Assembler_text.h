// The program's own assembler text (ASM blocks, "@" lines) as a source of names the assembler
// knows and the compiler does not.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

// Takes in the words of one line of the program's assembler text.
void NoteAssemblerText(std::string_view line);
// True for a name that text holds, and for every name once that text includes a file (whose names
// the compiler does not read). Kept from pass to pass, so that a line sees the names of assembler
// text further on; forgotten with the include folders (ForgetAssemblerIncludeFolders) at the start
// of a compilation.
bool AssemblerTextMayDeclare(const std::string& name);

}  // namespace compiler
