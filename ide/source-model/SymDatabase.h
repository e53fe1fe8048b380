#pragma once
// The IDE's knowledge of its language's words: the keyword table loaded from the ".qbd" files
// (the shipped database.qbd, the user's user.qbd, library files), with backups and restore; the
// user-symbol table of the active file; the database defaults and the active file's device,
// core and oscillator; three display options kept in the settings store.
#include "ide/source-model/OSFolders.h"
#include "ide/source-model/SymTable.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Registry;
}

namespace ide {

class TSymDatabase {
public:
    // `folders` gives the app folder (database.qbd) and the database folder (user.qbd and the
    // backups); the database folder is created when missing (a failure is ignored).
    explicit TSymDatabase(const OSFolders& folders);

    uint8_t SymbolFormat = 1;  // 0 as typed, 1 database form, 2 lower, 3 upper
    bool SymbolAutoChange = true;
    bool SymbolAutoHighlightMacro = true;

    TSymTable Keywords{6151};
    TSymTable* UserSymbols = nullptr;  // the active file's table, not owned

    std::string DefaultDevice = "18F25K20";
    uint8_t DefaultCore = 2;
    int32_t DefaultOsc = 4;
    std::string Device = DefaultDevice;
    uint8_t Core = DefaultCore;
    int32_t Osc = DefaultOsc;
    bool Override = false;

    std::function<void()> OnDeviceChange;
    std::function<void()> OnCoreChange;

    fs::path AppFolder;
    fs::path DatabaseFolder;
    bool DatabaseLoadFailed = false;
    bool DatabaseRestored = false;
    bool UserLoadFailed = false;
    bool UserRestored = false;
    std::string SourceFolder;
    // Written by the background parse, read by the preamble writer on the main thread.
    std::atomic<bool> XtalDeclared{false};
    std::atomic<bool> DeviceDeclared{false};

    // The three options under the key "SymDatabase". A missing or mistyped value resets all three.
    void LoadFromRegistry(const platform::Registry& reg);
    // Writes the three options and saves the store; false (with the reason) when it cannot be saved.
    bool SaveToRegistry(platform::Registry& reg, std::string* error = nullptr) const;

    void LoadDatabases();
    bool LoadFromFile(const fs::path& path);
    bool LoadLibraryFile(const fs::path& folder, const std::string& name);

    TSymData* FindKeyword(std::string_view word) const { return Keywords.Find(word); }
    const TSymDatabaseItem* FindItem(std::string_view word) const;
    TTokenKind GetTokenKind(std::string_view word) const;
    // As GetTokenKind, from the keyword table alone. The background parse asks this: the user
    // table belongs to the main thread, which refills and repoints it at any time.
    TTokenKind GetKeywordKind(std::string_view word) const;
    std::string GetKeywordSpelling(std::string_view word) const;
    std::string GetUserSpelling(std::string_view word) const;

    void AddSymbol(std::string_view name, TTokenKind kind);
    // Enters a word into a table as AddSymbol does: a word already there keeps its first entry.
    static void AddSymbolTo(TSymTable& table, std::string_view name, TTokenKind kind);
    void AddUserSymbol(std::string_view name, TTokenKind kind);
    void ClearUserSymbols();

    void SetDevice(const std::string& name);
    void SetCore(uint8_t core);

    // The status-bar text for the outcome of LoadDatabases; empty when all went well.
    std::string LoadStatusText() const;

private:
    bool LoadDatabaseFile(const std::string& name);
    bool LoadUserFile(const std::string& name);
    void BackupFile(const fs::path& file, const std::string& backupName);
    bool RestoreBackup(const std::string& backupName);
    bool Parse(const fs::path& path, bool allEvents);
    void ItemParsed(std::unique_ptr<TSymDatabaseItem> item);
};

}  // namespace ide
