#pragma once
// The keyword database of the assembler IDE: "database.qbd" from the program's (or the plug-in
// description's) folder and "user.qbd" from the per-user database folder, one case-blind keyword
// table, the processor core that decides which keywords are in force, and three display settings
// kept in the settings store.
#include "asmide/TokenKind.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform { class Registry; }

namespace asmide {

namespace fs = std::filesystem;

struct KeywordItem {
    std::string name;
    TokenKind kind = TokenKind::Unknown;
    std::string hint, helpFile, helpTopic, sourceFolder;
    std::uint8_t cores = 7;  // bit 0: 12-bit core, bit 1: 14-bit, bit 2: 16-bit
};

// Events of one keyword-file parse.
struct KeywordFileEvents {
    std::function<void(KeywordItem)> keyItem;
    std::function<void(int)> defaultCore;
    std::function<void(const std::string&)> defaultDevice, defaultOsc, defaultOverride;
};

// Parses the text of a ".qbd" keyword file; true when it had no syntax error. Keyword blocks read
// before an error are delivered all the same.
bool ParseKeywordFile(const std::string& text, const KeywordFileEvents& events,
                      std::string* firstError = nullptr);

// The token kind of a HIGHLIGHTER class in this program (unknown classes, the preprocessor's among
// them, give Unknown).
TokenKind KindOfHighlighterClass(const std::string& cls);

// Where a stand-alone QBAssembler finds its "database.qbd": the IDE keeps its own "database.qbd" in
// the same installed folder, so the assembler IDE's lives in a folder of its own below it.
inline fs::path KeywordFolder(const fs::path& programFolder) {
    return programFolder / "share" / "qbassembler";
}

class SymDatabase {
public:
    // `programFolder`: the folder of "database.qbd" until SetAppFolder; `databaseFolder`: where
    // "user.qbd" and the backups live (created, one level, when missing).
    SymDatabase(fs::path programFolder, fs::path databaseFolder);

    // 0 as typed, 1 as written in the keyword table, 2 lower case, 3 upper case.
    int symbolFormat = 1;
    bool symbolAutoChange = true;
    bool symbolAutoHighlightMacro = true;

    std::string defaultDevice = "16F84";
    int defaultCore = 1;
    int defaultOsc = 4;
    bool overrideFlag = false;
    std::string device = "16F84";
    int osc = 4;

    bool databaseLoadError = false, databaseRestored = false;
    bool userLoadError = false, userRestored = false;

    std::function<void()> onCoreChange;
    // The folder recorded into each keyword as it loads, which its HELP file names are relative
    // to: the program's folder (the guide's Docs/ lies there); by default the folder given first.
    fs::path sourceFolder;

    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;

    // Takes a trimmed, existing folder as the folder of "database.qbd"; anything else is ignored.
    void SetAppFolder(const std::string& folder);
    const fs::path& appFolder() const { return appFolder_; }
    const fs::path& databaseFolder() const { return databaseFolder_; }

    void LoadDatabases();
    bool LoadFromFile(const fs::path& file);
    void Clear();

    int core() const { return core_; }
    void SetCore(int value);
    // 12, 14, 16 select the cores 0, 1, 2; other numbers are ignored.
    void SetCoreNumber(int number);

    const KeywordItem* FindItem(const std::string& word) const;
    TokenKind GetTokenKind(const std::string& word) const;
    std::string GetKeywordSpelling(const std::string& word) const;
    std::size_t size() const { return items_.size(); }

private:
    void AddItem(KeywordItem item);

    fs::path programFolder_, appFolder_, databaseFolder_;
    std::unordered_map<std::string, KeywordItem> items_;  // lower-cased name -> item
    int core_ = 1;
};

}  // namespace asmide
