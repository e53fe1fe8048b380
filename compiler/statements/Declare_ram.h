// The areas the DECLARE settings keep at the top of RAM, and what they check of the variables
// declared AT a number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compiler {

// An area at the top of RAM as it stands now: the STACK and the RESERVE_RAM block (from pass 3),
// the interrupt contexts and ICD_REQ's bytes (placed in the last pass only).
struct TopRamArea {
    std::string name;  // "the STACK", "the High Interrupt Context" ...
    int32_t first = 0;
    int32_t size = 0;
    bool reportedAtItsLine = false;  // a context area too small for its handler, named at its line
};
std::vector<TopRamArea> TopRamAreas();
// The first of them that holds a byte of `first` to `last`: true, with it in `area`.
bool TopRamAreaReached(int32_t first, int32_t last, TopRamArea& area);

// The error of a variable AT a number whose bytes from `first` lie in `area`.
std::string TopAreaOverlapMessage(const std::string& name, int32_t first, const TopRamArea& area);
// A variable declared AT a number (pass 3, where the DIMs are read): each area placed after it
// (a STACK_SIZE or RESERVE_RAM line further on, the contexts and the debugger's bytes of the last
// pass) is checked against it, and an overlap is reported at the variable's own line. Forgotten at
// the start of every pass but the last, which reads no DIM.
void NoteAtVariable(const std::string& name, int32_t first, int32_t last);
void ForgetAtVariables();

}  // namespace compiler
