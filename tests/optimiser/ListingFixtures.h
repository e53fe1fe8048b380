#pragma once
// Small builders for listings in gpasm's layout, and a stand-in for the MPASMWIN adapter, so the
// optimiser's tests need no other program of the suite.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace opttest {

namespace fs = std::filesystem;

// A code line: LOC in column 1, the source text from column 29.
std::string Code(int address, const std::string& source);
// A line without LOC (directives, comments, macro definitions).
std::string NoCode(const std::string& source);
// A macro expansion line as gpasm writes it ("M" in place of the line number).
std::string Expansion(int address, const std::string& source);

// A whole listing: page header, column header, the lines, then the symbol table and the summary.
std::string Listing(const std::vector<std::string>& lines,
                    const std::vector<std::pair<std::string, int>>& symbols);

// Writes <folder>/MPASMWIN: runs gpasm on its last argument beside it, as the adapter does.
void WriteStandInAssembler(const fs::path& folder);
// Writes <folder>/MPASMWIN that fails with exit code 1.
void WriteFailingAssembler(const fs::path& folder);

// Puts the optimiser's module state back and sets the level and file names for a pass test.
void PrepareRun(const fs::path& listing, uint8_t level);

std::string Joined(const std::vector<std::string>& lines);

}  // namespace opttest
