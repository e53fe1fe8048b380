#pragma once
// The driver program `tarvel`: reads its command line, builds the merged source, runs the
// preprocessor and the compiler from the Includes folder beside it, and leaves a result file (".kve")
// beside the source in every outcome. The same lines go to standard output.
//
// Exit code: 0 when the compile succeeded (with or without warnings), 1 when it failed, was
// cancelled or could not be started. The result file tells the same.
#include <filesystem>
#include <string>
#include <vector>

namespace driver {

namespace fs = std::filesystem;

struct DriverCommandLine {
    std::string source;               // the last argument that is not a switch
    bool KeepHexFlag = false;         // -H: the compiler keeps the previous HEX file
    bool RelativeSourceFlag = false;  // -Z: source relative to the current folder; COF file wanted
    bool showVersion = false;         // --version
    bool showHelp = false;            // --help
    std::vector<std::string> notes;   // what was ignored or replaced, for standard error
};

// A switch is told by its second letter alone, in either case ("-h", "-Hex" mean -H); other
// switches, a lone "-" among them, are ignored. A later source argument replaces an earlier one.
// The IDE relies on both, so neither stops the compile; each is noted for the user instead.
DriverCommandLine ReadCommandLine(const std::vector<std::string>& args);

// The compiler's arguments: the merged source, "-I" with the Includes folder (ending in "/", the
// compiler puts file names right after it), "-A" with the source folder, "-P18F25K20", then "-Z"
// and "-H" when given.
std::vector<std::string> CompilerArguments(const DriverCommandLine& cmd);

// True when the first line of a result file is a compile summary ("18F25K20,<code>,<ram>,<MHz>"),
// false for "ERROR", "ASSEMBLER ERROR", "ASSEMBLER ERRORS" and anything else.
bool IsSuccessfulResult(const std::string& firstLine);

// Writes the "ERROR" form of the result file (the trimmed driver messages after "ERROR") and
// echoes the messages on standard output. Never writes over the source itself.
void WriteErrorFile();

// The whole run. `programFolder` is where the driver lives; its Includes folder holds the tools.
int RunDriver(const std::vector<std::string>& args, const fs::path& programFolder);

}  // namespace driver
