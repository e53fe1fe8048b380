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
// The assembler source delivered beside the program: TempAsmFile, the source that was
// assembled last, replaced by itself without the compiler's marker lines, the variable listing
// and the listing switches. It assembles to the same HEX file. False when TempAsmFile is missing.
bool TidyListing();
// The listing pass reads the listing beside TempAsmFile; the form with a listing takes it as
// already read (the assembling stage reads it once for all of its steps).
bool CleanListing();
bool CleanListing(const platform::TextLines& listing);
}  // namespace compiler
