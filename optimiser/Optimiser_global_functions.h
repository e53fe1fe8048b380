#pragma once
// The optimiser's listing model and the small line scanner every pass uses to take listing lines
// apart. All of it is module state: one listing is worked on at a time, pass after pass.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Pic18Instructions.h"

namespace optimiser {

// The kept code lines of the listing, in file order. Unlike the original tool we keep the letter
// case of each line (the user's character literals and DB strings must survive); every rule that
// looks at a line compares an upper-cased copy. The line-number field is normalised so that the
// source text always starts in column 29 (see NormaliseListingLine).
extern std::vector<std::string> ListingLines;
extern uint32_t ListingLineCount;

// Entry 0 is always empty; then "NAME,VALUE" with the value in decimal, in symbol-table order.
extern std::vector<std::string> SymbolValues;

extern uint32_t CurrentLineIndex;
extern int32_t CurrentAddress;  // LOC of the line loaded last, -1 when it has none
extern std::string LineBuffer;
extern size_t LinePosition;  // 0-based
extern std::string TokenBuffer;
extern int32_t LookedUpValue;
extern bool TighteningEnabled;

// Empties every list and the scanner (so one process can run many optimisations: tests).
void ResetListingState();

// 1-based column of the first whole word of `line` equal to `word`, or 0. Words are separated by
// blanks only; the comparison is exact.
size_t FindWord(std::string_view word, std::string_view line);
// True when FindWord(word, line) is from `first` to `last`. Only the start of the line up to
// `last` is searched: most rules ask for a word at one column, and most lines have none there.
bool FindWordWithinSearched(std::string_view word, std::string_view line, size_t first, size_t last);
// A word asked for at one column can only be found where the line holds it at that column: most
// rules ask so, and most lines fail at the first character, here without a call.
inline bool FindWordWithin(std::string_view word, std::string_view line, size_t first, size_t last) {
    if (first == last && first >= 1 && !word.empty() &&
        (line.size() < first - 1 + word.size() || line[first - 1] != word[0] ||
         line.compare(first - 1, word.size(), word) != 0))
        return false;
    return FindWordWithinSearched(word, line, first, last);
}

// Value of the hexadecimal digits at the start of `text` (0 when there are none).
uint32_t HexValue(std::string_view text);

// Scanner steps over LineBuffer/LinePosition/TokenBuffer.
char SkipWhite();
void ReadToken();
void ReadLineRest();

// Symbol table: AddSymbol appends an entry; LookupSymbol finds the first entry whose name equals
// `name` case-blind (gpasm prints symbols in source case, the listing is compared upper-cased) and
// gives its value or -1. The result is also left in LookedUpValue. Hash-indexed.
void ClearSymbols();
void AddSymbol(std::string_view name, int32_t value);
int32_t LookupSymbol(std::string_view name);

// Loads ListingLines[CurrentLineIndex] into LineBuffer and sets CurrentAddress.
// Throws std::out_of_range when the index is outside the list.
void LoadListingLine();
// As LoadListingLine, then keeps only the source text (column 29 on).
void LoadSourceField();

// Listing-format helpers.
// gpasm widens the line-number field past line 99999, which moves the source text one column to
// the right. This gives the line back with a 5-character number field, so column 29 holds.
std::string NormaliseListingLine(std::string line);
// How many digits NormaliseListingLine takes out of the line-number field (0: the line stays).
size_t SurplusLineNumberDigits(std::string_view line);
// A line of a macro expansion: gpasm writes "M" in place of the line number. Copying such a line
// into the rebuilt source would assemble the macro's body twice.
bool IsMacroExpansionLine(std::string_view line);
// The source text of a (normalised) listing line: column 29 on, empty for shorter lines.
std::string_view SourceFieldOf(std::string_view line);

// Instruction view of one source line (platform/Pic18Instructions.h).
using platform::InstructionWord;
// BTFSC, BTFSS, CPFSEQ and the other instructions that may skip the next one.
bool IsSkipInstruction(std::string_view word);
// True for PIC18 instructions and the data directives (platform/Pic18Instructions.h).
using platform::OccupiesProgramMemory;

// Tracks, over lines appended in order, whether the last instruction seen may skip the next one.
// Lines that hold no code (labels, comments, EQU markers, directives, macro lines) leave it alone,
// which errs on the side of not changing code after a skip.
class SkipTracker {
public:
    void See(std::string_view sourceLine);
    bool AfterSkip() const { return afterSkip_; }

private:
    bool afterSkip_ = false;
};

}  // namespace optimiser
