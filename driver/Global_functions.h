#pragma once
// The driver's first stage: the file names every stage derives from the source path, and the scan
// that turns the program, its preamble and its include files into the merged source and the file
// list. Also the small line reader the scan reads INCLUDE lines with.
#include "platform/TextList.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class ProgressLine;
}

namespace driver {

namespace fs = std::filesystem;

// The compiler keeps file names for the numbers 0 to 49, and number 0 belongs to the
// preprocessor's prelude: a compilation can number at most 49 files of its own.
inline constexpr int kMaxFileNumber = 49;

// The marker word of the file marker lines ("_TP_FRF S ..." and "_TP_FRF E ...").
inline constexpr const char* kFileMarkerWord = "_TP_FRF";

// Every name is computed once at start-up (ComputeFileNames) and read by every stage. Paths keep
// the letter case the user gave them; the extensions we derive are written in lower case.
struct DriverFileNames {
    std::string SourcePathAsGiven;  // the argument (with -Z: the current folder and the argument)
    fs::path SourcePath;            // the absolute source path, letter case kept
    fs::path ProgramFolder;         // the folder of the driver program
    fs::path ToolsFolder;           // ProgramFolder/Includes: holds Tv18PrPrc and Tarvel18App
    fs::path SourceFolder;          // the folder of SourcePath
    fs::path MergedSourcePath;      // ".bin"
    fs::path ResultFilePath;        // ".kve"
    fs::path FileListPath;          // ".fil"
    fs::path ListingPath;           // ".lst"
    fs::path PreamblePath;          // ".kvr"
    fs::path ErrorFilePath;         // ".err"
};
extern DriverFileNames FileNames;

// Fills FileNames. `relativeToCurrentFolder` is the -Z switch. The source path is always made
// absolute, so the compiler and the IDE can name the files in messages whatever their current folder.
void ComputeFileNames(const std::string& sourceArgument, bool relativeToCurrentFolder,
                      const fs::path& programFolder);

// Working state of one run.
extern platform::TextList MergedSource;  // the merged source being built
extern platform::TextList FileList;      // the ".fil" lines ("\tLIST", ";{", ";FILE F..." ...)
extern std::vector<std::string> FilePaths;  // FilePaths[k]: the path of file k (index 0 unused)
extern int FileCounter;                  // the last file number given
extern std::string ScanErrorText;        // why the scan failed: one message per line
extern platform::ProgressLine* ScanProgress;  // where the scan shows its progress; may be null

// Clears the working state of a run (the file names stay).
void ResetScanState();

// Builds MergedSource and the ";FILE F" entries of FileList from FileNames. Expects FileList to
// hold "\tLIST" and ";{" already. False when the scan failed or was cancelled (ScanErrorText).
bool ScanProgram();

// The text of a source-line tag: "[k,j]".
std::string LineTag(int file, long line);

// A message positioned at a line of one of the program's files, in the compiler's format:
// "Error at Line [n]\tIn file [path]\t*** text! ***" (n is the 0-based line plus one).
std::string PositionedError(const std::string& path, long line, const std::string& text);
std::string PositionedWarning(const std::string& path, long line, const std::string& text);

// Removes every character of code 32 or less from the end of a line.
std::string TrimRight(const std::string& s);
// Removes blanks and control characters at both ends.
std::string Trim(const std::string& s);

// The line reader: one line of text and the position of the next character.
struct LineReaderState {
    std::string LineBuffer;
    size_t LinePos = 0;
};
extern LineReaderState LineReader;

bool IsNumberChar(unsigned char c);  // 0-9, "$", "%"
bool IsAlphaChar(unsigned char c);   // A-Z, a-z, "_"
bool IsWordChar(unsigned char c);

// Skips blanks and tabs from LinePos; returns the character it stopped on (a tab as a blank), or
// 0 at the end of the line. The character returned is not consumed.
char SkipLineBlanks();
// The next word (word characters after blanks); possibly empty.
std::string GetWord();
// Everything from the next non-blank to the end of the line.
std::string GetRestOfLine();
// Loads a line into the reader, positioned at its start.
void LoadLine(const std::string& text);

}  // namespace driver
