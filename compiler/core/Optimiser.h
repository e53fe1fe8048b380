#pragma once
// Optimiser: the in-compiler dead-code removal that runs on the code list after an error-free
// compilation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compiler {
bool RemoveDeadCode();

// The five peephole passes, in the order RemoveDeadCode runs them. Each reads CodeList once from
// top to bottom, writes a new list (every line upper-cased, quoted literals kept as written) and
// puts it in place; each returns true. Lines between ";[S@I@ASM]" and ";[E@I@ASM]" are copied.
// No rule touches an instruction that a skip instruction just before it may skip.
bool ReplaceTailCalls();    // call + return -> jump
bool DropStoreAfterLoad();  // MOVF R,W + MOVWF R -> MOVF R,W
bool DropLoadAfterStore();  // MOVWF R + MOVF R,W -> MOVWF R, when the MOVF's Z/N are not used
bool MergeAndlwPairs();     // ANDLW k + ANDLW k -> ANDLW k
bool MergeMovlbPairs();     // MOVLB a + MOVLB b -> MOVLB b

// Scanners of the listing passes over LineScanState (UpperLine, Length, Pos, WordBuffer). A word
// ends at a space or a comma; a tab ends no word (tabs are blanks only where blanks are skipped).
// PeekNonBlank: steps Pos over blanks and returns the character there (not consumed); a space,
// with Pos on the last character, when only blanks remain; '\0' at the end of the line.
char PeekNonBlank();
// The next word into WordBuffer; Pos is left on the character that ended it.
void ReadOperandWord();
// Everything from the next non-blank character to the end of the line into WordBuffer.
void ReadLineRest();

// ----- line knowledge shared by the passes (Optimiser_lines.cpp) -----

// The line with the letters a-z upper-cased, except inside '...' and "..." before a comment:
// character and string literals keep their case (they are data, not names).
std::string UpperCaseCode(std::string_view line);
void UpperCaseCodeInPlace(std::string& line);

// Status bits whose use the passes track (the two that MOVF changes).
inline constexpr uint8_t kFlagZ = 1;
inline constexpr uint8_t kFlagN = 2;
inline constexpr uint8_t kFlagsAll = kFlagZ | kFlagN;

// What one code-list line means at run time, as far as the passes need to know.
struct CodeLineInfo {
    bool code = false;   // assembles to an instruction (false: label, marker, note, comment)
    bool skip = false;   // may skip the instruction after it (unknown macros count as such)
    uint8_t reads = 0;   // status bits it may read, or whose value may be needed where it goes
    uint8_t writes = 0;  // status bits it always sets
};
CodeLineInfo ClassifyCodeLine(std::string_view upperLine);

// ClassifyCodeLine for many lines while the symbol table stays as it is: what the table says of
// the status register's names is read once, when the classifier is made.
class CodeLineClassifier {
public:
    CodeLineClassifier();
    CodeLineInfo operator()(std::string_view upperLine) const;

private:
    bool IsStatusName(std::string_view name) const;
    std::vector<std::string> statusNames_;
};

// A register whose reads or writes do more than a RAM byte's: the indirect registers, the ports
// and the SFRs with access side effects (by name, or by the address the symbol table gives).
bool IsVolatileRegister(const std::string& name);
}  // namespace compiler
