// Whether the line being compiled has met an error, in any pass. Errors are reported in pass 3
// only, but the line loop must treat the rest of a faulty line (its continued lines, a closing
// word after the fault) alike in every pass, or the passes would see different blocks.
#pragma once

#include <cstdint>
#include <string>

namespace compiler {

extern uint8_t LineFaulted;

// The lines (file, line number from 1) where an error has been reported in this compile. A block
// whose opening line was refused, and so never found its closing word, gets no second error
// there: one fault, one error.
void NoteReportedErrorLine(const std::string& file, int32_t linePlus1);
bool ErrorReportedAtLine(const std::string& file, int32_t linePlus1);
void ForgetReportedErrorLines();

}  // namespace compiler
