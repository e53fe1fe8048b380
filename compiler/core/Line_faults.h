// Whether the line being compiled has met an error, in any pass. Errors are reported in pass 3
// only, but the line loop must treat the rest of a faulty line (its continued lines, a closing
// word after the fault) alike in every pass, or the passes would see different blocks.
#pragma once

#include <cstdint>
#include <string>

namespace compiler {

extern uint8_t LineFaulted;

// Set for the line after a continuation mark that had text after it: that line is the rest of the
// statement the mark meant to continue, so an error there is the same fault as the mark's, which
// has been reported. The line is compiled as any other (its blocks open and close), but its error
// gives no message of its own.
extern uint8_t QuietLine;

// The lines (file, line number from 1) where an error has been reported in this compile. A block
// whose opening line was refused, and so never found its closing word, gets no second error
// there: one fault, one error.
void NoteReportedErrorLine(const std::string& file, int32_t linePlus1);
bool ErrorReportedAtLine(const std::string& file, int32_t linePlus1);
void ForgetReportedErrorLines();

// The names a DIM or SYMBOL line meant to declare when the line was refused. A later use of such a
// name ends its statement without a message of its own (each use was one more error of the one
// fault), with the error of the declaration's line standing for them all.
void NoteRefusedDeclaration(const std::string& name);
bool IsRefusedDeclaration(const std::string& name);
// The statement stops as after an error, but nothing is reported: an error stands for it already.
void EndStatementQuietly();
// A use of a name noted above, once the error of its declaration's line has been reported (in
// pass 3, where errors are reported, only after that error): true after the statement was ended
// quietly.
bool QuietUseOfRefusedDeclaration(const std::string& name);
// A protected word used where a name is read: error 14 at the line, or nothing more when the word
// is the name of a refused declaration (DIM F1_SOF AS BYTE, then F1_SOF = 1).
void ReportProtectedUse(const std::string& word);

}  // namespace compiler
