#pragma once
// The listing readers, the passes and the pass driver of the optimiser.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace optimiser {

using LineList = std::vector<std::string>;

// Readers of ListingFileName (fill ListingLines / SymbolValues). ReadSymbolTable gives false for
// a listing without a symbol table and for one that ends before its closing summary (truncated).
bool ReadListingFile();
bool ReadSymbolTable();

// Forms a distance-chosen branch can take, with their sizes in program-memory bytes.
enum class BranchForm {
    Relative,     // RCALL / BRA                      2
    Absolute,     // CALL / GOTO                      4
    Skip,         // BTFSC / BTFSS over one instruction 2
    FlagBranch,   // BC, BNC, BZ ...                  2
    TestAndBra,   // inverted bit test + BRA          4
    TestAndGoto,  // inverted bit test + GOTO         6
};
int FormSize(BranchForm form);

// The choice by listing distance (lineAddress: the placeholder's LOC; targetAddress: the label's
// value, -1 when the label is not in the symbol table).
BranchForm CallOrJumpForm(int32_t lineAddress, int32_t targetAddress);
BranchForm BitJumpForm(int32_t lineAddress, int32_t targetAddress, int sense, std::string_view reg, int bit);

// Writers: append the lines of one form to `out`.
void WriteCallForm(LineList& out, BranchForm form, std::string_view label);
void WriteJumpForm(LineList& out, BranchForm form, std::string_view label);
void WriteBitJump(LineList& out, BranchForm form, int sense, std::string_view reg, int bit,
                  std::string_view label);

// Choice and writing in one step, by the listing's addresses as they stand.
void SelectCallForm(LineList& out, int32_t lineAddress, int32_t targetAddress, std::string_view label);
void SelectJumpForm(LineList& out, int32_t lineAddress, int32_t targetAddress, std::string_view label);
void ExpandBitJump(LineList& out, int32_t lineAddress, int32_t targetAddress, int sense, std::string_view reg,
                   int bit, std::string_view label);

// Passes. RebuildSource turns ListingLines into the new source (placeholders resolved, ending
// with "        END"); MergeBankSelects drops redundant MOVLBs from it; TightenConditions builds
// the source anew from the listing of the first re-assembly. They work on line lists: the driver
// writes the file once, complete, so a failed pass never leaves half a source behind.
bool RebuildSource(LineList& out);
void MergeBankSelects(LineList& lines);
bool TightenConditions(LineList& out);

// Rewrites ListingFileName into the cleaned listing the compiler and the user get.
bool CleanUpListing();

// The whole job, in the order set by OptimisationLevel.
bool OptimiseListing();

// Writes lines ended by CR LF over a file, through a temporary file renamed into place.
bool WriteLinesCrLf(const std::string& path, const LineList& lines, std::string* error);

}  // namespace optimiser
