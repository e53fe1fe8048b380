#pragma once
// The driver's second stage: the merged source is saved as the ".bin" file, the preprocessor
// Tv18PrPrc rewrites it in place, and every diagnostic it prints becomes a message in the
// compiler's format. Also the driver's message list, which every stage reports through.
#include "platform/Process.h"
#include "platform/TextList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

namespace fs = std::filesystem;

// The driver's messages in the order they were added; they follow "ERROR" in the result file
// when a driver step fails.
extern std::vector<std::string> DriverMessages;
// The translated warnings of the last preprocessor run. The compiler writes its own result file,
// so the pipeline adds these to it: a warning is never lost because the compile went on.
extern std::vector<std::string> PreprocessorWarnings;

// Appends a message; a text with line breaks becomes one message per line.
void AddError(const std::string& text);
void ResetMessages();

// Cuts what a child prints into lines. A line may arrive in pieces over several reads: the piece
// after the last line end is kept for the next read, and Finish keeps an unterminated last line.
class OutputLineSplitter {
public:
    void Feed(std::string_view bytes);
    void Finish();
    std::vector<std::string> lines;

private:
    std::string partial_;
};

// One diagnostic line of the preprocessor: "error: <file>:<line>, <text>" or
// "warning: <file>:<line>, <text>" (the kind in any letter case).
struct PreprocessorDiagnostic {
    bool isError = false;
    std::string fileField;  // as printed: a file number, "0" for the prelude, or empty
    std::string lineField;  // as printed: a 0-based line number, or empty
    std::string text;
};
std::optional<PreprocessorDiagnostic> ReadDiagnostic(const std::string& line);

// The message for one diagnostic: positioned at the user's file and line when the file number
// names a file of this compilation; otherwise a message without position that still says what the
// preprocessor said (file 0 is the preprocessor's own prelude).
std::string TranslateDiagnostic(const PreprocessorDiagnostic& d);

// Adds one message per diagnostic (warnings also to PreprocessorWarnings). Lines that are not
// diagnostics are added only when `runFailed`: then they may be all there is to explain the failure.
// Returns the number of error diagnostics.
int ParsePreprocessorMessages(const std::vector<std::string>& collected, bool runFailed);

// Waits for a child without a time limit; a cancel request (Ctrl-C, SIGTERM) is passed on to it
// once as SIGTERM and `cancelled` is set. The child is always reaped.
platform::ProcessStatus WaitForChild(platform::Process& child, bool& cancelled);

// Saves the lines as the merged source file, runs the preprocessor on it and empties the list.
// True when the preprocessor succeeded.
bool Preprocess(const fs::path& path, platform::TextList& lines);

// Runs ToolsFolder/Tv18PrPrc on the file, reads everything it prints until end of file, translates
// its diagnostics and judges the run: it succeeded when it ended by itself with exit code 0 and
// reported no error.
bool RunPreprocessor(const fs::path& path);

}  // namespace driver
