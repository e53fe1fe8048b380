#pragma once
namespace compiler {
// Reserves the float work registers of the float subtraction routine and sets its required-routine
// slot; appends no lines; works in every pass.
void Float_subtraction_Require();
}  // namespace compiler
