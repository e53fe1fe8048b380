// What DECLARE STACK_SIZE checks of the declarations before it.
#pragma once

#include <cstdint>
#include <string>

namespace compiler {

// The error of a variable AT an address whose bytes from `first` lie in the stack.
std::string StackOverlapMessage(const std::string& name, int32_t first);
// A variable declared AT an address while no stack is placed yet (pass 3, where errors are
// reported): a STACK_SIZE line further on checks it against the stack it places, and reports it at
// the variable's own line. Forgotten at the start of every pass.
void NoteAtVariableBeforeStack(const std::string& name, int32_t first, int32_t last);
void ForgetAtVariablesBeforeStack();

}  // namespace compiler
