#pragma once
namespace compiler {
// Reserves the float work registers of the float divide routine and sets its required-routine
// slot; appends no lines; works in every pass.
void Float_divide_Require();
}  // namespace compiler
