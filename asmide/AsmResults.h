#pragma once
// Reading the assembler's error file (MPASM's line form "Error[113]   <file> 4 : text") into a
// list of result items, and the processor core from the library file beside the source.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace asmide {

namespace fs = std::filesystem;
class SymDatabase;

enum class ResultKind { Error = 1, Warning = 2, Other = 3 };

struct ResultItem {
    ResultKind kind = ResultKind::Error;
    int line = 0;          // 1-based; 0 when the line names none
    std::string message;   // the whole line as read
    std::string file;      // as written in the line; empty when it names none
    int ImageIndex() const { return kind == ResultKind::Error ? 0 : kind == ResultKind::Warning ? 1 : 2; }
};

// The companion file of a source: its path up to the last "." of the file name, then `ext`
// (a name without "." simply gets `ext`).
fs::path CompanionFile(const fs::path& source, const std::string& ext);

class AsmResults {
public:
    // Reads the results of one run of `source`: "<base>.ERR" (found exactly, then case-blind) and
    // the core of "<base>.KVP". `db` may be null.
    void Load(const fs::path& source, SymDatabase* db);
    // One line of an error file; lines that are neither errors nor warnings are skipped.
    void ParseLine(std::string_view line);
    void Clear();
    // An item that did not come from the error file (why the assembler did not run).
    void AddMessage(ResultKind kind, const std::string& message);

    bool Succeeded() const { return !hasErrors; }
    bool HasMessages() const { return hasErrors || hasWarnings; }
    const std::vector<ResultItem>& items() const { return items_; }
    // The index of the first error item, or -1.
    int FirstError() const;
    // The file an item refers to: relative names are taken from the source's folder.
    fs::path ResolveFile(const ResultItem& item) const;

    bool hasErrors = false;
    bool hasWarnings = false;
    bool errorFileFound = false;
    fs::path source;

private:
    std::vector<ResultItem> items_;
};

// The "#define _core N" number of a library file's text, or 0.
int CoreNumberOfLibraryText(std::string_view text);

}  // namespace asmide
