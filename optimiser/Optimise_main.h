#pragma once
// The optimiser program's frame: its settings from the command line, the one routine that runs
// the assembler, progress display and the end of the run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace optimiser {

namespace fs = std::filesystem;

// Settings, read once from the command line.
extern uint8_t OptimisationLevel;  // "-L": default 1; 255 does nothing; 3+ adds tightening
extern fs::path AssemblerFolder;   // "-I": the folder that holds MPASMWIN
extern fs::path ExtraFolder;       // "-A": kept, never used
extern fs::path ListingFileName;   // the last argument not beginning with "-"
extern fs::path OutputFileName;    // the source that belongs to the listing ("a.s")

// Brings every setting back to its default (tests run many command lines in one process).
void ResetSettings();

// Reads the arguments (argv without the program name) into the settings and derives the defaults.
// Each argv element is one argument; double quotes inside an element are dropped, so a command
// line written for the Windows tool (quoted paths) reads the same.
void ReadCommandLine(const std::vector<std::string>& args);

// The assembler source that belongs to a listing: the listing's name with the extension ".s".
// When such a file exists in any letter case its exact name is used, so the compiler's own
// temporary source is replaced, never a second file created beside it.
fs::path SourceNameForListing(const fs::path& listing);

// Runs MPASMWIN on OutputFileName; true when it ended with exit code 0 and its error file holds
// no error line.
bool AssembleOptimisedSource();

// The first failure of the run, in words, for the report on stderr ("" when none).
extern std::string FailureMessage;
void ReportFailure(const std::string& text);

// Progress display ("Optimising", "Tightening Conditions") on stderr when it is a terminal.
void ShowPhase(const std::string& text);
void ShowProgress(uint32_t position, uint32_t maximum);

// The whole program after start-up: checks the listing name, runs the job and gives the exit
// code: 0 on success (and for level 255), 1 when the job failed, 2 for an invalid entry point.
int RunOptimiserProgram(const std::vector<std::string>& args);

}  // namespace optimiser
