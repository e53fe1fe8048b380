#pragma once
// BRANCH, BRANCHL and ON index GOTO / GOTOL / GOSUB: a jump through a table of "Goto label"
// lines that follows the statement's code.
//
// Every table entry is one plain two-word Goto (never an optimiser placeholder, which could
// shrink to one word), so entry k is the table label plus 4 * k at every optimiser level. The
// jump writes PCLATH before PCL, so the table may stand anywhere and cross 256-byte pages.
#include <string>

#include "compiler/control/Table_operands.h"

namespace compiler {

void CompileBranch();

// The index check and the computed jump into the table that follows; ends with the table's
// label (drawn here from the table counter). An index at or beyond `count`, whatever its width,
// jumps to `exit`. With `gosub` the exit label is pushed as the return address first, so the
// selected subroutine's RETURN comes back there.
void GenerateComputedJump(const TableOperand& index, int count, const std::string& exit, bool gosub);

// The named members, by index kind (B byte, or W already holding a byte index when inW is 1;
// C constant text; T bit; W word; D dword). ON GOTO and ON GOTOL use the same four-byte
// entries as BRANCH, so the GenerateOnGoto members are the GenerateBranchL ones.
void GenerateBranchL_B(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateBranchL_C(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateBranchL_T(int inW, const std::string& index, uint8_t bit, const std::string& count,
                       const std::string& exit);
void GenerateBranchL_W(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateBranchL_D(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGoto_B(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGoto_C(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGoto_T(int inW, const std::string& index, uint8_t bit, const std::string& count,
                      const std::string& exit);
void GenerateOnGoto_W(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGoto_D(int inW, const std::string& index, const std::string& count, const std::string& exit);

}  // namespace compiler
