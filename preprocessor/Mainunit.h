#pragma once
// The Tv18PrPrc program around the engine: the board prelude put in front of the merged source,
// the normalisation of each source line, the clean-up of the engine's output lines, and the run
// with its command line, diagnostics and exit code.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace preprocessor {

// The board definitions file the prelude includes: <program folder>/Sources/Tarvel18.def, the
// folder and file names looked up case-blind.
std::filesystem::path DefinitionsPath(const std::filesystem::path& programFolder);

// The prelude lines followed by every source line normalised (tabs to blanks, trimmed, number
// literals rewritten, the blank before a comment normalised, a guard block before an "xtal"
// setting, one leading blank so that the line's tag is its second character).
std::vector<std::string> ApplyPrelude(const std::vector<std::string>& sourceLines,
                                      const std::filesystem::path& definitionsPath);

// Rewrites the assembler-style literals of the code part of a line: d'10' -> 10, h'FF' -> 0xFF,
// b'1111 0000' -> 240 (blanks in a binary literal only separate digit groups). A literal is
// rewritten whole, closing quote included; one that is not well formed is left as written.
std::string RewriteNumberLiterals(const std::string& line);
// The code part without trailing blanks, one blank, then the comment part ("'" outside quotes on).
std::string SplitLineComment(const std::string& line);
// The line up to and including its first "'" outside double quotes.
std::string CodePartOf(const std::string& line);
// The value of "key = value" or "key value" after the line's tag, lower-cased; empty when the
// line is no such setting.
std::string FindSettingValue(const std::string& line, const std::string& key);

// Turns the engine's output lines into the preprocessed source: every line begins with its
// tag ("[f,l]") or, when the engine produced it without one, with "{" and the last tag's fields.
void PostProcessOutput(std::vector<std::string>& lines);

// The driver's file markers ("[f,l]_TP_FRF S n,<path>" and "... E n,<path>") carry a path that
// may hold any character a file name can: quotes, apostrophes, semicolons, macro names, literal
// look-alikes. The path is taken out of the line before the engine runs (the marker keeps
// "[f,l]_TP_FRF S n,") and put back after it: it never goes through comment, string, macro or
// literal handling.
struct MarkerPaths {
    std::vector<std::pair<std::string, std::string>> byMarker;  // "S 3" -> path
};
MarkerPaths TakeMarkerPaths(std::vector<std::string>& sourceLines);
void RestoreMarkerPaths(std::vector<std::string>& outputLines, const MarkerPaths& paths);

// One run of the program. `args` are the command-line arguments without the program name;
// diagnostics go to `err`. Returns the exit code.
int PreprocessFile(const std::vector<std::string>& args, const std::filesystem::path& programFolder,
                   std::ostream& err);

}  // namespace preprocessor
