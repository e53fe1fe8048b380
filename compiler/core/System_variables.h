#pragma once
// The names of the library's work registers (GEN, PP0 ... PP12 with their H, HH and HHH bytes, the
// float routines' registers ...), as IsSystemVariable knows them: a name of them declared by DIM
// is the register itself, which the library's routines overwrite. The user's guide lists them.
#include <string>
#include <vector>

namespace compiler {

const std::vector<std::string>& SystemVariableNames();

}  // namespace compiler
