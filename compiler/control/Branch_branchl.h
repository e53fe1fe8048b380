#pragma once
// BRANCH and BRANCHL.
namespace compiler {
void CompileBranch();
}  // namespace compiler
