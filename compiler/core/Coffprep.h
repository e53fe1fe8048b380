#pragma once
// Coffprep: the COFF debug file of a compiled program. The listing is prepared (every literal
// instruction carries its literal as a plain number, every ORG its address) and handed to the
// outside builder `mkCoff` of the Includes folder, which leaves "a.cof" beside it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compiler {

// Rewrites the listing beside TempAsmFile in place; false, with nothing done, when it does not
// exist. Each line keeps its letter case; only the rewritten operand changes.
bool PrepareCoffListing();
// One listing line as PrepareCoffListing leaves it.
std::string PrepareCoffLine(std::string_view line);
// Runs <Includes>/mkCoff on the listing and waits for it (Ctrl-C stops it). True only when it
// ended by itself with exit code 0 and left the listing's name with ".cof" beside the listing.
bool RunCoffBuilder(const std::string& listingPath);
// RunCoffBuilder on the listing the assembler really wrote ("A.LST", looked up case-blind).
bool BuildCofFile();
// What the last failed builder run said (a few lines), for the result file.
const std::vector<std::string>& CoffBuilderReport();
// The first n characters of the current line as written (LineScanState.OriginalLine, the whole
// line when shorter) into LineScanState.WordBuffer.
void CopyLinePrefix(int32_t n);
// The value of the hexadecimal digits at the start of `text` (0 when there are none).
uint32_t HexValue(std::string_view text);

}  // namespace compiler
