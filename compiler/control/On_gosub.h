#pragma once
// ON index GOTO / GOTOL / GOSUB.
namespace compiler {
void CompileOnGotoGosub();
}  // namespace compiler
