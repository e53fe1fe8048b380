#pragma once
namespace compiler {
// Reserves the float work registers of the float addition routine and sets its required-routine
// slot; appends no lines; works in every pass.
void Float_addition_Require();
}  // namespace compiler
