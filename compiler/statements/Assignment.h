#pragma once
// The assignment statement's helpers that other units call. CompileLet itself is declared with the
// other statement compilers in Statements.h.
#include <string>

namespace compiler {

// "name VAR type" and "name CON value": the old declaration forms, called by CompileLet with the
// scan position on the keyword. Creates the symbol in passes 1 to 3; emits nothing.
void CompileVarConDeclaration(const std::string& name, const std::string& keyword);

}  // namespace compiler
