#pragma once
// Main: the compiler program's start-up, the compile driver with its four passes, the line loop,
// the statement dispatcher and the closing step that writes the result file.
//
// The progress window of the original is a one-line progress display on stderr
// (platform::ProgressLine); SIGINT/SIGTERM play its Cancel button and are polled wherever the
// original let window messages be processed (ProcessMessages).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class TextList;
class TextLines;
}

namespace compiler {

// ---------------------------------------------------------------------------------------------
// Start-up and progress window
// ---------------------------------------------------------------------------------------------

// Runs one whole compiler process on its arguments (argv without argv[0]): reads the command line,
// compiles, writes the result file and copies the outputs. Returns the exit code, always 0.
int RunCompiler(const std::vector<std::string>& args);

// Reads the command line into SourceFile, IncludesFolder, KeepHexFile, CofRequested and the
// derived names (FormCreate). Does not create the temporary folder.
void ReadCommandLine(const std::vector<std::string>& args);

// Brings every piece of the compiler's global state back to its start value (all units).
void ResetCompilerState();

// The progress window: phase text, gauge and the Cancel button.
void SetPhaseText(const std::string& text);  // "Processing", "Compiling Pass 1" ...
void SetGaugeMaximum(int32_t maximum);
void SetGaugePosition(int32_t position);
// Lets the "window" handle its messages: redraws the progress line and acts on a cancel request
// (SIGINT/SIGTERM) the way the Cancel button does.
void ProcessMessages();
void CancelButtonClick();
void WaitMilliseconds(int ms);

// ---------------------------------------------------------------------------------------------
// Compile driver and passes
// ---------------------------------------------------------------------------------------------

bool CompileProgram();
void ResetPassState();
void FilterSystemDims();
void ReplayDimLines();
bool InsertLibraryCode();

// ---------------------------------------------------------------------------------------------
// Line loop and block nesting
// ---------------------------------------------------------------------------------------------

// Blocks (FOR, IF, WHILE, REPEAT) nest through the recursion of the line loop; more than this many
// open at once is an error, far beyond what a program needs and far within the process's stack.
inline constexpr int32_t kMaxBlockNesting = 200;
struct BlockNestingRecord {
    int32_t Depth = 0;     // CompileLine calls open: the blocks open around the current line, plus one
    uint8_t Exceeded = 0;  // the limit was passed in this pass: the rest of the source is skipped
};
extern BlockNestingRecord BlockNesting;
// Called by a block statement before it opens its block: true (and the error reported, the rest of
// the source skipped) when that block would be one too many.
bool BlockNestingTooDeep();
bool CompileLinesUntilTerminator(const std::string& blockLabel);
// On the line of a misplaced continuation mark ("IF B = 1 AND _ JUNK"): its next line goes on the
// statement, so it is read here (the current line then), unless it starts with a closing word.
// True when it was read.
bool TakeLineAfterMisplacedMark();
void CompileLine(const std::string& blockLabel);

// ---------------------------------------------------------------------------------------------
// Statement dispatcher
// ---------------------------------------------------------------------------------------------

void DispatchStatement(const std::string& blockLabel);
// One dispatcher row for words of the table (used by tests to check that every word reaches a
// statement compiler): true when the word is a statement, setting or directive word that the
// dispatcher hands to a compiler of its own chain before the assignment fallback.
bool IsDispatchedWord(const std::string& word);
// The inline PIC18 mnemonics and pseudo-instructions compiled in place by the dispatcher (core/
// Inline_mnemonics.cpp): the words of step 18, and RESET_BANK, SET_BANK, the counting jumps and
// the typed-move words after the software-interrupt check.
void CompileInlineMnemonic();
void CompileLateMnemonic();

// ---------------------------------------------------------------------------------------------
// Assembling, optimising and the result file
// ---------------------------------------------------------------------------------------------

extern int32_t CodeSize;

// The assembling stage after the passes (assembler, listing, optimiser, COFF, summary) and the
// closing step that saves MessageList as the result file. Returns CompileProgram's result.
bool AssembleAndClose();
// The closing step alone (also the target of the driver's early exits).
bool CloseCompilation();
// Steps 2 to 8 of the assembling stage (assembler, listing, size check, optimiser, COFF file,
// summary lines), run when the passes ended without errors.
void RunAssemblingStage();

bool RunAssembler();
// True, with the message that the program does not fit, when the assembler text `code` holds
// more instructions than the code memory takes (counted before the assembler runs).
bool CodeCannotFit(const platform::TextList& code);
int CountAssemblerErrors();
// The code size from the "__EOF" label's line of the listing beside TempAsmFile (or of a listing
// already read).
bool ReadListing();
bool ReadListing(const platform::TextLines& listing);
bool RunOptimiser();
bool ReportAssemblerErrors();
bool CopyOutputFiles(const std::string& tempAsmFile);
bool DeleteOldOutputs(bool deleteAsm, bool deleteLst);
bool DeleteTempOutputs(const std::string& file, bool deleteItself, bool deleteLst, bool deleteErr);

}  // namespace compiler
