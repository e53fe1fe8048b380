#pragma once
// What PUSH and RETURN share of the software stack's statements.

namespace compiler {

// Nothing but the end of the statement at the scan position (blanks skipped): PUSH and RETURN
// without a value. A value that does not start as a word ("(B)", "-B") is a value.
bool NoOperand();

}  // namespace compiler
