#pragma once
// The names the library's assembler include defines with EQU in every program (Global_functions_
// keywords.cpp): the instruction operands the generated code writes by name and the parameter
// kinds of the typed-move macros. The assembler reads names case-blind, so a variable, alias or
// label of one of these names is a second definition there; the compiler refuses them as
// protected words. The one-letter names (F, A) are left out: the compiler writes a one-letter
// variable with a leading "_".
#include <string>
#include <string_view>
#include <vector>

namespace compiler {

const std::vector<std::string>& LibraryIncludeEquates();
bool IsLibraryIncludeEquate(std::string_view word);

}  // namespace compiler
