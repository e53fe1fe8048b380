#pragma once
// Optimiser_global_functions: the listing clean-up passes.
#include <cstdint>
#include <string>

#include "platform/TextList.h"

namespace compiler {
// Drops trailing characters below 33 from every line and removes the lines left empty.
bool RemoveBlankLines(platform::TextList& list);
bool RestoreBranchMarkers();
// Every branch and call placeholder of a line turned into the instruction it stands for
// ("NOP;[BNN@] L" becomes "\tBnn L"); the line is expected upper-case.
std::string ReplaceBranchPlaceholders(std::string line);
// LineScanState.Pos = offset; the text of UpperLine from there to its end into WordBuffer;
// Pos ends at Length.
void ReadLineFrom(int32_t offset);
// The listing passes read the listing beside TempAsmFile; the forms with a listing take it as
// already read (the assembling stage reads it once for all of them).
bool TidyListing();
bool TidyListing(const platform::TextLines& listing);
bool CleanListing();
bool CleanListing(const platform::TextLines& listing);
}  // namespace compiler
