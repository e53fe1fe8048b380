/*
 * Fills the keyword table from database files, answers word lookups and keeps the display options.
 * LoadDatabases reads the shipped file and then the user's, backs up a file that loaded and falls
 * back to the backup of one that did not. Loading goes through Parse, which connects a parser's
 * callbacks to this object, and ItemParsed enters each item that arrives. SourceFolder has to be
 * set before Parse, because ItemParsed copies it into the items.
 */
#include "ide/source-model/SymDatabase.h"

#include "ide/source-model/SymDatabaseParse.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/TextList.h"

#include <charconv>

namespace ide {

namespace {
const char kKey[] = "SymDatabase";
}

TSymDatabase::TSymDatabase(const OSFolders& folders)
    : AppFolder(folders.GetAppFolder()), DatabaseFolder(folders.GetDatabaseFolder()) {
    std::error_code ec;
    // Creates just the last folder of the path; with ec a failure is returned instead of thrown.
    fs::create_directory(DatabaseFolder, ec);
}

void TSymDatabase::LoadFromRegistry(const platform::Registry& reg) {
    if (!reg.KeyExists(kKey)) return;
    auto autoChange = reg.ReadBool(kKey, "SymbolAutoChange");
    auto format = reg.ReadInt(kKey, "SymbolFormat");
    auto macro = reg.ReadBool(kKey, "SymbolAutoHighlightMacro");
    if (!autoChange || !format || !macro) {
        SymbolFormat = 1;
        SymbolAutoChange = true;
        SymbolAutoHighlightMacro = true;
        return;
    }
    SymbolAutoChange = *autoChange;
    // The store holds 1 to 4 for the formats 0 to 3, and SaveToRegistry adds the 1 back. A stored
    // 3 becomes 2 (lower case), while a stored 9 is out of range and becomes 1.
    SymbolFormat = (*format >= 1 && *format <= 4) ? static_cast<uint8_t>(*format - 1) : 1;
    SymbolAutoHighlightMacro = *macro;
}

bool TSymDatabase::SaveToRegistry(platform::Registry& reg, std::string* error) const {
    reg.WriteBool(kKey, "SymbolAutoChange", SymbolAutoChange);
    reg.WriteBool(kKey, "SymbolAutoHighlightMacro", SymbolAutoHighlightMacro);
    reg.WriteInt(kKey, "SymbolFormat", SymbolFormat + 1);
    return reg.Save(error);
}

void TSymDatabase::LoadDatabases() {
    // The shipped file goes first because the first definition of a name wins, so the user's file
    // can add words but not replace shipped ones. The user's file is read only once this one has
    // loaded.
    DatabaseLoadFailed = !LoadDatabaseFile("database.qbd");
    if (!DatabaseLoadFailed) {
        // Copied only after a successful load, so a faulty file never overwrites a good backup.
        BackupFile(AppFolder / "database.qbd", "database.~qbd");
        UserLoadFailed = !LoadUserFile("user.qbd");
        if (!UserLoadFailed) {
            // No user file leaves no user backup either.
            fs::path user = DatabaseFolder / "user.qbd";
            if (fs::exists(user))
                BackupFile(user, "user.~qbd");
            else
                platform::RemoveFileQuietly(DatabaseFolder / "user.~qbd");
        } else {
            UserRestored = RestoreBackup("user.~qbd");
        }
    } else {
        DatabaseRestored = RestoreBackup("database.~qbd");
    }
}

bool TSymDatabase::LoadDatabaseFile(const std::string& name) { return LoadFromFile(AppFolder / name); }

bool TSymDatabase::LoadUserFile(const std::string& name) {
    fs::path p = DatabaseFolder / name;
    // The user file is optional, so its absence counts as success; a missing database.qbd is a
    // failure in LoadFromFile.
    if (!fs::exists(p)) return true;
    return LoadFromFile(p);
}

void TSymDatabase::BackupFile(const fs::path& file, const std::string& backupName) {
    // The copy replaces the old backup in one step, so a crash never leaves half a backup.
    platform::CopyFileReplacing(file, DatabaseFolder / backupName);
}

bool TSymDatabase::RestoreBackup(const std::string& backupName) {
    fs::path p = DatabaseFolder / backupName;
    if (!fs::exists(p)) return false;
    // The shipped database's backup stands in for the whole table. The user's backup is loaded
    // on top of what is there: the database and library keywords stay, and the faulty file's
    // own keywords (delivered before its error) keep their place as first definitions.
    if (backupName == "database.~qbd") Keywords.Clear();
    return LoadFromFile(p);
}

bool TSymDatabase::LoadFromFile(const fs::path& path) {
    if (!fs::exists(path)) return false;
    // Joining with an empty name leaves a separator at the end of the folder.
    SourceFolder = (AppFolder / "").string();
    return Parse(path, true);
}

bool TSymDatabase::LoadLibraryFile(const fs::path& folder, const std::string& name) {
    // The name comes with a lower-case ".qbd"; the file on disk may spell it otherwise.
    auto p = platform::FindFileCaseBlind(folder, name);
    if (!p) return false;
    SourceFolder = (folder / "").string();
    return Parse(*p, false);
}

// False means the file could not be read or had a syntax error, but items delivered before the
// error stay in the table. Library files pass allEvents as false, so their default settings are
// ignored.
bool TSymDatabase::Parse(const fs::path& path, bool allEvents) {
    platform::TextList lines;
    if (!lines.LoadFromFile(path)) return false;
    TSymDatabaseParse parser;
    parser.OnKeyItem = [this](std::unique_ptr<TSymDatabaseItem> item) { ItemParsed(std::move(item)); };
    if (allEvents) {
        parser.OnDefaultCore = [this](uint8_t core) { DefaultCore = core; };
        parser.OnDefaultDevice = [this](const std::string& text) { DefaultDevice = UpperAscii(text); };
        parser.OnDefaultOsc = [this](const std::string& text) {
            int32_t v = 0;
            // The whole text must be a number that fits 32 bits: "20" gives 20, while
            // "99999999999" overflows and gives 4.
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            DefaultOsc = (ec == std::errc() && p == text.data() + text.size()) ? v : 4;
        };
        parser.OnDefaultOverride = [this](const std::string& text) {
            std::string t = text;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            while (!t.empty() && t.front() == ' ') t.erase(0, 1);
            Override = LowerAscii(t) == "true";
        };
    }
    parser.SetSourceText(CocoGrammar::JoinLines(lines.lines));
    return parser.Execute();
}

void TSymDatabase::ItemParsed(std::unique_ptr<TSymDatabaseItem> item) {
    if (!item || Keywords.Find(item->Name)) return;  // the first definition of a name wins
    item->SourceFolder = SourceFolder;
    TSymData* d = Keywords.Add(item->Name);
    d->Item = std::move(item);
}

// The keyword table hides a user symbol of the same name, even when the keyword itself is rejected
// for the current core. With Cores 0b100 and Core 1 the test is 0b100 & 0b010, which is 0, so the
// result is null. The table keeps ownership of the returned item.
const TSymDatabaseItem* TSymDatabase::FindItem(std::string_view word) const {
    TSymData* d = Keywords.Find(word);
    if (!d && UserSymbols) d = UserSymbols->Find(word);
    if (!d || !d->Item) return nullptr;
    if (!HasCore(d->Item->Cores, Core)) return nullptr;
    return d->Item.get();
}

TTokenKind TSymDatabase::GetTokenKind(std::string_view word) const {
    const TSymDatabaseItem* item = FindItem(word);
    return item ? item->Kind : TTokenKind{tkUnknown};
}

TTokenKind TSymDatabase::GetKeywordKind(std::string_view word) const {
    TSymData* d = Keywords.Find(word);
    if (!d || !d->Item || !HasCore(d->Item->Cores, Core)) return tkUnknown;
    return d->Item->Kind;
}

// The core is not checked here, so a keyword of another core still gets its table spelling. An
// unknown word comes back as it was given.
std::string TSymDatabase::GetKeywordSpelling(std::string_view word) const {
    TSymData* d = Keywords.Find(word);
    return d ? d->Name : std::string(word);
}

std::string TSymDatabase::GetUserSpelling(std::string_view word) const {
    TSymData* d = UserSymbols ? UserSymbols->Find(word) : nullptr;
    return d ? d->Name : std::string(word);
}

void TSymDatabase::AddSymbolTo(TSymTable& table, std::string_view name, TTokenKind kind) {
    if (table.Find(name)) return;
    // The new item keeps the default kAllCores, so FindItem accepts it for cores 0 to 2.
    auto item = std::make_unique<TSymDatabaseItem>();
    item->Name = std::string(name);
    item->Kind = kind;
    table.Add(name)->Item = std::move(item);
}

void TSymDatabase::AddSymbol(std::string_view name, TTokenKind kind) { AddSymbolTo(Keywords, name, kind); }

void TSymDatabase::AddUserSymbol(std::string_view name, TTokenKind kind) {
    if (UserSymbols) AddSymbolTo(*UserSymbols, name, kind);
}

void TSymDatabase::ClearUserSymbols() {
    if (UserSymbols) UserSymbols->Clear();
}

void TSymDatabase::SetDevice(const std::string& name) {
    // Case is ignored: "18f25k20" after "18F25K20" neither fires the callback nor changes the
    // stored spelling.
    if (EqualsNoCase(name, Device)) return;
    Device = name;
    if (OnDeviceChange) OnDeviceChange();
}

void TSymDatabase::SetCore(uint8_t core) {
    if (core == Core) return;
    // Stored before the callback runs, so a handler that reads Core sees the new value.
    Core = core;
    if (OnCoreChange) OnCoreChange();
}

std::string TSymDatabase::LoadStatusText() const {
    std::string s;
    if (DatabaseLoadFailed)
        s += DatabaseRestored ? " Database load error - recovered from backup"
                              : " Critical database load error - unable to recover";
    if (UserLoadFailed)
        s += UserRestored ? " User database load error - recovered from backup"
                          : " Critical user database load error - unable to recover";
    return s;
}

}  // namespace ide
