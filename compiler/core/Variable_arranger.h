#pragma once
// Variable_arranger: places the program's variables in RAM at the start of passes 2, 3 and 4.
#include <cstdint>
#include <optional>
#include <string>

namespace compiler {

extern uint16_t SystemVariableCount;  // entries placed in the access RAM by the last run
extern uint8_t VariablesInBankZero;     // 1 when no variable lies above address 255
// 1 when the variables, moved past the bytes of variables AT an address, end beyond RAM
extern uint8_t VariablesPastRamLimit;
extern int32_t VariablesEnd;  // where the variables placed around the AT ones end, when past the RAM
// The declaration AT an address whose bytes left the compiler system variables too little of the
// access RAM (set with a false result, when moving the system bytes past the AT ranges was what
// pushed them out): the error stands at its line.
struct SystemAreaBlock {
    std::string name;
    int32_t address = 0;
    int32_t line = 0;
    std::string file;
};
extern std::optional<SystemAreaBlock> SystemAreaBlocker;
// Rewrites the addresses of every RAM-taking entry of the symbol table; false when the compiler
// system variables do not fit in the access RAM, or (`VariablesPastRamLimit`) the variables do not
// fit in RAM once placed around the AT variables (the driver reports it after the pass-4 call).
bool ArrangeVariables();
}  // namespace compiler
