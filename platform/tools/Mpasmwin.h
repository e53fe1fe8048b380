#pragma once
// The MPASMWIN stand-in: takes MPASM's switches and source file, runs gpasm on it and leaves
// the error file, listing and HEX file beside the source under MPASM's names.
//
// The compiler, the optimiser and the assembler IDE treat a missing or empty error file as a
// failed assembly and read its diagnostics from the second line on, so the error file always
// starts with one header line (never beginning with "Er") followed by one line per diagnostic in
// MPASM's form: "Error[113]   file 12 : text" (warnings and messages alike).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr const char* kGpasmPath = "/usr/bin/gpasm";
inline constexpr const char* kDefaultProcessor = "p18f25k20";

struct MpasmOptions {
    bool errorFile = true;           // /e+ (default) or /e-
    bool listing = true;             // /l+ (default) or /l-
    bool caseBlind = false;          // /c- ; MPASM is case sensitive unless told otherwise
    std::optional<bool> macroExpansion;  // /m+ or /m-; gpasm's own default when absent
    std::optional<int> warningLevel;     // /w0, /w1, /w2
    bool quiet = false;              // /q or /q+: gpasm's console output is discarded
    bool extended = false;           // /y+
    std::string processor;           // /p18f25k20
    std::string radix;               // /rDEC
    std::string hexFormat;           // /aINHX32
    std::vector<std::string> defines;  // /dNAME or /dNAME=value
    bool help = false;               // /? or /h
    std::filesystem::path source;
    // Searched for include files after the source's folder; MpasmwinMain takes them from the
    // environment (platform::kAssemblyIncludeVariable), not from the command line.
    std::vector<std::filesystem::path> includeFolders;
};

// Reads MPASM's command line (switches begin with "/" or "-"; the one other word is the source,
// surrounding double quotes removed). False with `error` set for an unknown or malformed switch,
// a missing source or more than one source.
bool ParseCommandLine(const std::vector<std::string>& args, MpasmOptions& options, std::string& error);

// True when the source text names its processor itself (LIST P=... or PROCESSOR), so that the
// command line must not override it.
bool SourceNamesProcessor(std::string_view sourceText);

// gpasm's argument list for the options (the source path last).
std::vector<std::string> GpasmArguments(const MpasmOptions& options, bool sourceNamesProcessor);

// The error file's lines: the header, then gpasm's diagnostics in MPASM's form. `failure`, when
// set, is appended as an error line unless gpasm already reported an error.
std::vector<std::string> ErrorFileLines(const std::filesystem::path& source, std::string_view gpasmErrors,
                                        const std::optional<std::string>& failure);

// True when a line of an error file reports an error (begins with "Er", as the readers test it).
bool IsErrorLine(std::string_view line);

// The whole run: prepares the folder, runs gpasm (the program at `gpasm`), writes the error file,
// removes what MPASM would not have left. Returns the exit code: 0 when the source assembled
// without errors, 1 otherwise. Messages for the user go to `console` unless quiet.
int Assemble(const MpasmOptions& options, const std::filesystem::path& gpasm, std::string& console);

// main() of the program.
int MpasmwinMain(const std::vector<std::string>& args);

}  // namespace tools
