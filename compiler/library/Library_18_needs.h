#pragma once
// What each run-time routine needs besides itself: the routines it calls and the work registers
// it names that are not among the ones every library routine may use (GPR, BPF, GEN ... PP_CARG,
// which #ENABLE reserves as a whole). One table, walked to a fixed point, so that a routine asked
// for by a statement, by #ENABLE or by another routine brings in everything below it, wherever
// its callees stand in the library's order.
#include <vector>

namespace compiler {

struct RoutineNeeds {
    int slot;                              // the routine's required flag
    int includeSlot;                       // its "#DISABLE" flag (0: none): supplied, it needs nothing here
    std::vector<int> routines;             // the routines it calls
    std::vector<const char*> registers;    // work registers beyond the common ones
    bool (*applies)();                     // nullptr: always; else only when it answers true
};

const std::vector<RoutineNeeds>& RoutineNeedsTable();

// Sets the required flag of every routine that a required routine needs (and that is not supplied
// by the include file), and of what those need, until nothing changes. Run before the blocks are
// written, so a callee standing earlier in the order than its caller is written too.
void SettleRoutineNeeds();

// The routines `slots` stand for together with every routine they need, directly or not (the
// include flags are not consulted: the directive that sets them may come later).
std::vector<int> RoutineClosure(const std::vector<int>& slots);

// Declares the work registers of the table of every routine in the closure of `slots`: for
// routines forced in by #ENABLE, whose callers (assembler code) declare nothing.
void ReserveRoutineRegisters(const std::vector<int>& slots);

}  // namespace compiler
