#pragma once
// The device programmer entries of the assembler IDE: the list and the selected entry in the
// settings store, macro expansion into an argument vector, and the program to start.
#include <filesystem>
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace asmide {

namespace fs = std::filesystem;

struct ProgrammerEntry {
    std::string displayName, filename, hook, path, params;
};

// The program to start and its arguments, or why it cannot start.
struct LaunchPlan {
    bool ok = false;
    std::string error;       // status text when !ok ("Unable to locate programmer" ...)
    fs::path program;        // absolute
    std::vector<std::string> args;
    fs::path workingFolder;  // the entry's folder
    std::vector<std::string> keystrokes;  // the bracketed list, typed into the started program
};

class Programmers {
public:
    Programmers();  // the default entry, selected

    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;

    const std::vector<ProgrammerEntry>& entries() const { return entries_; }
    const ProgrammerEntry& current() const { return current_; }
    // Selects the entry of that display name (case-blind); false when there is none.
    bool SelectProgrammer(const std::string& displayName);
    // The display names offered in the dropdown (at most `limit`).
    std::vector<std::string> DropdownNames(std::size_t limit = 15) const;

    std::string comText = "1";

    // The parameter template before any "[", split into words (double quotes group a word and are
    // removed), each macro expanded inside its word so that a file name stays one argument.
    std::vector<std::string> ExpandParams(const std::string& hexFile, const std::string& device) const;
    // The keystrokes between "[" and "]", split at commas.
    std::vector<std::string> BracketKeystrokes() const;

    // Finds the current entry's program: its Path, then the assembler folder, then the program's
    // own folder (names compared exactly, then case-blind); a folder found is kept in the entry.
    LaunchPlan Plan(const std::string& hexFile, const std::string& device, const fs::path& assemblerFolder,
                    const fs::path& programFolder);

private:
    std::vector<ProgrammerEntry> entries_;
    ProgrammerEntry current_;
};

}  // namespace asmide
