/*
 * Checks the keyword database from loading to use: which file wins, what a faulty file leaves
 * behind, and how lookups depend on the current core. Each test builds its own Env, writes files
 * into its folders and then loads, so the files must be on disk before LoadDatabases or Scan runs.
 * Further tests cover the options kept in the registry and the preamble file a project writes
 * beside its source. The last group holds the shipped database against the compiler's own word
 * lists and the pages of the built guide, partly through the loaded table and partly through the
 * raw text.
 */
#include "compiler/core/Keyword_list.h"
#include "ide/source-model/HelpLink.h"
#include "ide/source-model/Library.h"
#include "ide/source-model/Project.h"
#include "ide/source-model/SymDatabase.h"
#include "platform/Registry.h"

#include "IdeFixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <regex>
#include <set>

using namespace ide;
using idetest::Env;

namespace {

// The body goes between the two frame lines, so callers pass only KEY blocks and settings; Key
// ends its block with a newline so that blocks and settings can be joined with +.
std::string Db(const std::string& body) { return "DATABASE\n" + body + "\nEND DATABASE\n"; }
std::string Key(const std::string& name, const std::string& attrs = "HIGHLIGHTER = keyword") {
    return "KEY (\"" + name + "\") " + attrs + " ENDKEY\n";
}
// One whole block, then one cut off after its bracket: the load fails, but only after "half" has
// been delivered. Finding "half" later shows that the words read before the fault were kept.
const std::string kBroken = "DATABASE\nKEY (\"half\") HIGHLIGHTER = keyword ENDKEY\nKEY (";

}  // namespace

TEST(SymDatabase, TheReferenceFixture) {
    Env s;
    s.Write("app/database.qbd",
            "DATABASE\nCORE = DC16\nDEVICE = \"18f25k20\"\nOSC = 20\nOVERRIDE = True\n"
            "KEY (\"HIGH\",\"LOW\") HIGHLIGHTER = KEYWORD HINT = \"h\" DEVICECORE = [DC16] ENDKEY\n"
            "KEY (\"Print\") HIGHLIGHTER = keywordimportant ENDKEY\nEND DATABASE\n");
    s.db.LoadDatabases();
    EXPECT_FALSE(s.db.DatabaseLoadFailed);
    // The parser hands the device on as written; the database stores it in upper case.
    EXPECT_EQ(s.db.DefaultDevice, "18F25K20");
    EXPECT_EQ(s.db.DefaultOsc, 20);
    EXPECT_TRUE(s.db.Override);
    ASSERT_TRUE(s.db.FindItem("high"));
    EXPECT_EQ(s.db.FindItem("high")->Kind, tkKey);
    EXPECT_EQ(s.db.FindItem("LOW")->Cores, CoreBit(2));
    EXPECT_EQ(s.db.GetTokenKind("print"), tkImportant);
    EXPECT_EQ(s.db.GetKeywordSpelling("print"), "Print");
    // Appending "" to a path adds the closing separator, which SourceFolder carries.
    EXPECT_EQ(s.db.FindItem("high")->SourceFolder, (s.folders.GetAppFolder() / "").string());
    // HIGH is limited to core 2, so on core 1 its kind and item disappear, while its spelling is
    // still found. Print has no DEVICECORE and stays visible.
    s.db.Core = 1;
    EXPECT_EQ(s.db.GetTokenKind("high"), tkUnknown);
    EXPECT_EQ(s.db.FindItem("high"), nullptr);
    EXPECT_EQ(s.db.GetKeywordSpelling("high"), "HIGH");
    EXPECT_EQ(s.db.GetTokenKind("print"), tkImportant);
}

TEST(SymDatabase, CoreFifteenStopsTheLoad) {
    Env s;
    std::vector<int> cores;
    s.Write("app/database.qbd", Db("CORE = DC15\n" + Key("Later")));
    s.db.LoadDatabases();
    EXPECT_TRUE(s.db.DatabaseLoadFailed);
    // The core is stored before the error ends the load, so the default has changed although the
    // key after it was never read.
    EXPECT_EQ(s.db.DefaultCore, 1);
    EXPECT_EQ(s.db.FindKeyword("Later"), nullptr);
}

TEST(SymDatabase, LoadSituations) {
    struct Case {
        const char* what;
        const char* database;  // nullptr: missing
        const char* databaseBackup;
        const char* user;
        const char* userBackup;
        bool dbFailed, dbRestored, userFailed, userRestored;
        std::set<std::string> present;  // of lib, db, dbbak, user, userbak, half
        // Whether user.~qbd exists once the load is over, be it newly made, kept or removed.
        bool userBackupAfter;
    };
    // Each text defines a word of its own, so the words found afterwards tell which files were
    // read. The strings must live as long as cases, which holds only their c_str() pointers.
    const std::string db = Db(Key("db") + "OSC = 8"), dbBak = Db(Key("dbbak")), user = Db(Key("user"));
    const std::string userBak = Db(Key("userbak"));
    // A good user file is copied to its backup, and a missing one takes an old backup away with
    // it. A faulty user file keeps the words read so far and adds those of the backup: "half" and
    // "userbak" are both present.
    const Case cases[] = {
        {"all good", db.c_str(), nullptr, user.c_str(), nullptr, false, false, false, false,
         {"lib", "db", "user"}, true},
        {"no user file", db.c_str(), nullptr, nullptr, userBak.c_str(), false, false, false, false,
         {"lib", "db"}, false},
        {"faulty user, backup", db.c_str(), nullptr, kBroken.c_str(), userBak.c_str(), false, false, true, true,
         {"lib", "db", "half", "userbak"}, true},
        {"faulty user, no backup", db.c_str(), nullptr, kBroken.c_str(), nullptr, false, false, true, false,
         {"lib", "db", "half"}, false},
        {"faulty database, backup", kBroken.c_str(), dbBak.c_str(), user.c_str(), nullptr, true, true, false, false,
         {"dbbak"}, false},
        {"faulty database, no backup", kBroken.c_str(), nullptr, user.c_str(), nullptr, true, false, false, false,
         {"lib", "half"}, false},
        {"missing database, backup", nullptr, dbBak.c_str(), nullptr, nullptr, true, true, false, false, {"dbbak"},
         false},
    };
    // A faulty or missing database with a backup drops everything loaded so far, library words
    // included, and leaves just "dbbak". Without a backup the words read up to the fault stay
    // beside the library's. In both situations the user file is not read, so "user" is absent and
    // no backup of it appears.
    for (const auto& c : cases) {
        Env s;
        fs::path dbf = s.folders.GetDatabaseFolder();
        if (c.database) s.Write("app/database.qbd", c.database);
        if (c.databaseBackup) testsupport::WriteFile(dbf / "database.~qbd", c.databaseBackup);
        if (c.user) testsupport::WriteFile(dbf / "user.qbd", c.user);
        if (c.userBackup) testsupport::WriteFile(dbf / "user.~qbd", c.userBackup);
        testsupport::WriteFile(s.folders.GetLibraryFolder() / "l.qbd", Db(Key("lib")));
        TCompilerLibrary lib;
        // The scan runs before LoadDatabases, so "lib" shows whether library words outlast a
        // restore.
        lib.Scan(s.db, s.folders.GetLibraryFolder());
        s.db.LoadDatabases();
        EXPECT_EQ(s.db.DatabaseLoadFailed, c.dbFailed) << c.what;
        EXPECT_EQ(s.db.DatabaseRestored, c.dbRestored) << c.what;
        EXPECT_EQ(s.db.UserLoadFailed, c.userFailed) << c.what;
        EXPECT_EQ(s.db.UserRestored, c.userRestored) << c.what;
        std::set<std::string> present;
        for (const char* k : {"lib", "db", "dbbak", "user", "userbak", "half"})
            if (s.db.FindKeyword(k)) present.insert(k);
        EXPECT_EQ(present, c.present) << c.what;
        EXPECT_EQ(fs::exists(dbf / "user.~qbd"), c.userBackupAfter) << c.what;
        // A database that loaded is backed up byte for byte. One that failed must not become its
        // own backup, so without an earlier backup there is still none afterwards.
        if (!c.dbFailed) {
            EXPECT_EQ(testsupport::ReadFile(dbf / "database.~qbd"), c.database) << c.what;
        } else if (!c.databaseBackup) {
            EXPECT_FALSE(fs::exists(dbf / "database.~qbd")) << c.what;
        }
        // OSC = 8 stands only in the good database, so only rows that loaded it can be checked.
        // The rows with a faulty user file are among them and show that its failure leaves the
        // default alone.
        if (c.userFailed || !c.dbFailed) {
            EXPECT_EQ(s.db.DefaultOsc, 8) << c.what;
        }
    }
}

TEST(SymDatabase, FirstDefinitionWinsAndLibraryPrecedence) {
    Env s;
    fs::path lib = s.folders.GetLibraryFolder();
    // The same word is defined in two library folders and in the database, each time with another
    // kind, so the kind found names the winner.
    testsupport::WriteFile(lib / "a" / "Lib.QBD", Db(Key("W", "HIGHLIGHTER = keywordasm")));
    testsupport::WriteFile(lib / "b" / "lib.qbd", Db(Key("W", "HIGHLIGHTER = keyworduser") + Key("B")));
    testsupport::WriteFile(lib / "b" / ".qbd", Db(Key("Dot") + "OSC = 99"));
    testsupport::WriteFile(lib / "c.txt", Db(Key("Txt")));
    s.Write("app/database.qbd", Db(Key("W", "HIGHLIGHTER = keyword") + Key("D", "HINT = \"db\"") + "OSC = 10"));
    testsupport::WriteFile(s.folders.GetDatabaseFolder() / "user.qbd",
                           Db(Key("D", "HINT = \"user\"") + "OSC = 20\nOVERRIDE = YES"));
    TCompilerLibrary library;
    library.Scan(s.db, lib);
    // The extension is matched without regard to case and a bare ".qbd" counts as well, which
    // gives three files; c.txt is left out. Folder a comes before b, and that order decides which
    // W is first.
    ASSERT_EQ(library.Files.size(), 3u);
    EXPECT_EQ(library.Files[0].filename(), "Lib.QBD");
    s.db.LoadDatabases();
    EXPECT_EQ(s.db.GetTokenKind("w"), tkKeyASM);
    EXPECT_EQ(s.db.FindItem("W")->SourceFolder, ((lib / "a") / "").string());
    EXPECT_TRUE(s.db.FindKeyword("B"));
    EXPECT_TRUE(s.db.FindKeyword("Dot"));
    EXPECT_FALSE(s.db.FindKeyword("Txt"));
    // For keywords the first definition wins, so the database's D beats the user's. Defaults work
    // the other way round: the user's OSC = 20 replaces the database's 10.
    EXPECT_EQ(s.db.FindItem("D")->Hint, "db");
    EXPECT_EQ(s.db.DefaultOsc, 20);  // library files never change the defaults
    // YES does not switch the override on, whereas True does in the fixture above.
    EXPECT_FALSE(s.db.Override);
}

TEST(SymDatabase, UserSymbolsAndSetters) {
    Env s;
    TSymTable user(769);
    s.db.AddSymbol("Only", tkKey);
    auto* hidden = s.db.Keywords.Add("Hidden");
    // The entry is filled by hand to limit it to cores 0 and 1, while the database stands on core
    // 2.
    hidden->Item = std::make_unique<TSymDatabaseItem>();
    hidden->Item->Cores = CoreBit(0) | CoreBit(1);
    hidden->Item->Kind = tkKey;
    s.db.AddUserSymbol("mine", tkIdentifier);  // no user table yet: nothing
    s.db.UserSymbols = &user;
    s.db.AddUserSymbol("Mine", tkUser);
    // A second symbol of the same name does not displace the first: kind and spelling stay those
    // of "Mine".
    s.db.AddUserSymbol("MINE", tkKey);
    s.db.AddUserSymbol("hidden", tkUser);
    EXPECT_EQ(s.db.GetTokenKind("mine"), tkUser);
    EXPECT_EQ(s.db.GetUserSpelling("mine"), "Mine");
    EXPECT_EQ(s.db.GetTokenKind("hidden"), tkUnknown);  // a keyword of other cores hides it
    EXPECT_EQ(s.db.GetTokenKind("nothing"), tkUnknown);
    s.db.ClearUserSymbols();
    EXPECT_EQ(s.db.GetTokenKind("mine"), tkUnknown);
    // The database holds a plain pointer to the table. user is declared after s and so is
    // destroyed first; clearing the pointer keeps it from dangling meanwhile.
    s.db.UserSymbols = nullptr;

    int deviceChanges = 0, coreChanges = 0;
    s.db.OnDeviceChange = [&] { ++deviceChanges; };
    s.db.OnCoreChange = [&] { ++coreChanges; };
    // A new database already stands on this device and on core 2, so setting them again fires
    // nothing. Both counters can only grow, so a sum of zero proves that neither moved.
    s.db.SetDevice("18f25k20");
    s.db.SetCore(2);
    EXPECT_EQ(deviceChanges + coreChanges, 0);
    s.db.SetDevice("18f4520");
    s.db.SetCore(1);
    EXPECT_EQ(s.db.Device, "18f4520");
    EXPECT_EQ(deviceChanges, 1);
    EXPECT_EQ(coreChanges, 1);
}

TEST(SymDatabase, RegistryOptions) {
    Env s;
    platform::Registry reg("TarvelIDE", s.tmp.path() / "config" / "TarvelIDE.ini");
    s.db.SymbolFormat = 3;
    s.db.LoadFromRegistry(reg);  // no key: nothing changes
    EXPECT_EQ(s.db.SymbolFormat, 3);
    reg.WriteInt("SymDatabase", "SymbolAutoChange", 0);
    reg.WriteInt("SymDatabase", "SymbolFormat", 3);
    s.db.LoadFromRegistry(reg);  // one value missing: all three back to their first values
    EXPECT_EQ(s.db.SymbolFormat, 1);
    EXPECT_TRUE(s.db.SymbolAutoChange);
    reg.WriteInt("SymDatabase", "SymbolAutoHighlightMacro", 0);
    s.db.LoadFromRegistry(reg);
    // The stored number is one higher than the one in memory: 3 is read as 2, and further down 1
    // is saved as 2. Both directions must keep this offset, or the format would shift with each
    // save and load.
    EXPECT_EQ(s.db.SymbolFormat, 2);
    EXPECT_FALSE(s.db.SymbolAutoChange);
    EXPECT_FALSE(s.db.SymbolAutoHighlightMacro);
    reg.WriteInt("SymDatabase", "SymbolFormat", 7);
    s.db.LoadFromRegistry(reg);
    // A stored 7 is out of range and gives the first value, 1.
    EXPECT_EQ(s.db.SymbolFormat, 1);
    ASSERT_TRUE(s.db.SaveToRegistry(reg));
    EXPECT_EQ(reg.ReadInt("SymDatabase", "SymbolFormat"), 2);
    // Text where a number belongs does not count as a value: after the load both flags are true.
    reg.WriteString("SymDatabase", "SymbolAutoChange", "yes");
    s.db.LoadFromRegistry(reg);
    EXPECT_TRUE(s.db.SymbolAutoChange);
    EXPECT_TRUE(s.db.SymbolAutoHighlightMacro);
}

TEST(Preamble, Bytes) {
    Env s;
    // The source has to exist on disk, even if empty, because Save writes nothing for a missing
    // one.
    auto src = s.Write("w/blink.bas", "");
    TCompilerProject p(s.db);
    p.SourceFile = src.string();
    // Lines are added only with the override on, and each only while its declared flag is false:
    // {true, false, true, 20} writes DEVICE but no XTAL. A negative oscillator is written as it
    // stands.
    const struct { bool override_, device, xtal; int32_t osc; const char* text; } cases[] = {
        {false, false, false, 20, "' *** CORVID IDE Project File ***\r\n\r\n"},
        {true, false, true, 20, "' *** CORVID IDE Project File ***\r\n\r\nDEVICE = 18F25K20\r\n"},
        {true, true, false, 20, "' *** CORVID IDE Project File ***\r\n\r\nXTAL   = 20\r\n"},
        {true, false, false, -3,
         "' *** CORVID IDE Project File ***\r\n\r\nDEVICE = 18F25K20\r\nXTAL   = -3\r\n"},
        {true, true, true, 0, "' *** CORVID IDE Project File ***\r\n\r\n"},
    };
    for (const auto& c : cases) {
        s.db.Override = c.override_;
        s.db.DeviceDeclared = c.device;
        s.db.XtalDeclared = c.xtal;
        s.db.Osc = c.osc;
        ASSERT_TRUE(p.Save());
        // Every row saves to the same file, so comparing its whole content also shows that Save
        // replaces the old text and does not append.
        EXPECT_EQ(testsupport::ReadFile(src.parent_path() / "blink.kvr"), c.text);
    }
    // The heading line has 33 characters and is followed by two CR LF pairs: 33 + 4 = 37.
    EXPECT_EQ(std::string("' *** CORVID IDE Project File ***\r\n\r\n").size(), 37u);
}

TEST(Preamble, NamesAndFailures) {
    Env s;
    TCompilerProject p(s.db);
    // The folder name has a dot and the file name none. The extension must be sought in the last
    // part of the path only; otherwise "My.Work/blink" would turn into "My.kvr".
    p.SourceFile = (s.tmp.path() / "My.Work" / "blink").string();
    EXPECT_TRUE(p.Save());  // a missing source writes nothing
    EXPECT_FALSE(fs::exists(s.tmp.path() / "My.Work" / "blink.kvr"));
    s.Write("My.Work/blink", "");
    EXPECT_EQ(p.PreamblePath(), s.tmp.path() / "My.Work" / "blink.kvr");
    ASSERT_TRUE(p.Save());
    EXPECT_TRUE(fs::exists(s.tmp.path() / "My.Work" / "blink.kvr"));
    EXPECT_EQ(ReplaceFileExt("/d/prog.bas", ".kvr"), fs::path("/d/prog.kvr"));
    EXPECT_EQ(RemoveFileExt("/my.dir/file"), fs::path("/my.dir/file"));
    // A folder (not empty) where the preamble goes: the save fails with its reason, also for root,
    // and leaves the folder and no temporary behind.
    fs::remove(s.tmp.path() / "My.Work" / "blink.kvr");
    s.Write("My.Work/blink.kvr/keep", "x");
    std::string error;
    EXPECT_FALSE(p.Save(&error));
    EXPECT_EQ(error, "Cannot create file \"" + p.PreamblePath().string() + "\". " + std::strerror(EISDIR)) << error;
    EXPECT_TRUE(fs::is_directory(s.tmp.path() / "My.Work" / "blink.kvr"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(s.tmp.path() / "My.Work")) ++entries;
    EXPECT_EQ(entries, 2u);  // blink and blink.kvr
}

TEST(ShippedDatabase, LoadsCleanlyAndHoldsTheCompilersStatements) {
    Env s;
    ASSERT_TRUE(s.db.LoadFromFile(testsupport::DistFolder() / "database.qbd"));
    int statements = 0;
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        // ASSERT inside the lambda returns from the lambda only, so the walk goes on and each
        // missing word is reported.
        ASSERT_TRUE(s.db.FindKeyword(word)) << word;
        if (keywordClass == 0) ++statements;
    });
    // Guards against a walk that visits nothing, which would let the check above pass unseen.
    EXPECT_GT(statements, 300);
    EXPECT_EQ(s.db.GetTokenKind("print"), tkKey);
    EXPECT_EQ(s.db.GetTokenKind("Lcd_DtPin"), tkDeclare);
    EXPECT_EQ(s.db.GetTokenKind("movlw"), tkKeyASM);
    EXPECT_EQ(s.db.GetTokenKind("$ifdef"), tkKeyPre);
    // Words the compiler knows outside its keyword table are keywords too.
    for (const char* word : {"macro", "AS", "Endm"}) EXPECT_EQ(s.db.GetTokenKind(word), tkKey) << word;
    EXPECT_EQ(s.db.DefaultDevice, "18F25K20");
}

// A word with an entry in the user's guide shows the entry's syntax line under its class, as HTML
// in a .qbd string (no raw double quote, which would end the string; each form kept unbroken when
// the hint wraps); other words keep the class.
TEST(ShippedDatabase, HintsShowTheGuidesSyntaxLines) {
    Env s;
    ASSERT_TRUE(s.db.LoadFromFile(testsupport::DistFolder() / "database.qbd"));
    // Looks in the table itself and not through FindItem, which hides words of other cores. A
    // missing word gives a marker text, so the comparison fails with a message and no null pointer
    // is followed.
    auto hint = [&](const char* word) {
        const auto* found = s.db.Keywords.Find(word);
        return found ? found->Item->Hint : std::string("(no such word)");
    };
    // PUSH and POP share one entry in the guide, so each shows the forms of both.
    EXPECT_EQ(hint("PUSH"), "<b>PUSH</b> &mdash; statement<br><nobr><code>PUSH item {, item}</code></nobr> &middot; "
                            "<nobr><code>POP variable {, variable}</code></nobr>");
    EXPECT_EQ(hint("POP"), "<b>POP</b> &mdash; statement<br><nobr><code>PUSH item {, item}</code></nobr> &middot; "
                           "<nobr><code>POP variable {, variable}</code></nobr>");
    EXPECT_EQ(hint("LEN"), "<b>LEN</b> &mdash; function<br><nobr><code>LEN(s)</code></nobr> &middot; "
                           "<nobr><code>LEN s</code></nobr> &middot; <nobr><code>LEN &quot;text&quot;</code></nobr>");
    EXPECT_EQ(hint("INCLUDE"),
              "<b>INCLUDE</b> &mdash; statement<br><nobr><code>INCLUDE &quot;file.bas&quot;</code></nobr>");
    EXPECT_EQ(hint("$include"), "<b>$include</b> &mdash; preprocessor directive<br><nobr><code>$include "
                                "&quot;file&quot;</code></nobr>");
    EXPECT_NE(hint("MAX").find("<nobr><code>a MAX b</code></nobr>"), std::string::npos);
    EXPECT_EQ(hint("MOVLW"), "<b>MOVLW</b> &mdash; assembler word");
    // A setting's form comes from its row in the settings reference.
    EXPECT_EQ(hint("XTAL"), "<b>XTAL</b> &mdash; compiler setting<br><nobr><code>XTAL n</code></nobr>");
}

namespace {

// The KEY blocks of the shipped database as written: word -> the block's text.
std::map<std::string, std::string> ShippedBlocks() {
    const std::string text = testsupport::ReadFile(testsupport::DistFolder() / "database.qbd");
    std::map<std::string, std::string> blocks;
    // The raw text is cut up without the parser. For KEY ("LEN") at 0 the name starts at 6, its
    // closing quote is at 9 and the block's text begins at 12, past the quote, bracket and
    // newline. This relies on one name to a block and a line break right after the bracket.
    for (size_t at = 0; (at = text.find("KEY (\"", at)) != std::string::npos;) {
        const size_t nameEnd = text.find("\")\n", at + 6);
        const size_t end = text.find("ENDKEY\n", nameEnd);
        if (nameEnd == std::string::npos || end == std::string::npos) break;
        // emplace keeps the first block if a word occurs twice.
        blocks.emplace(text.substr(at + 6, nameEnd - at - 6), text.substr(nameEnd + 3, end - nameEnd - 3));
        at = end;
    }
    return blocks;
}

}  // namespace

// The database's settings are the compiler's: every setting DECLARE takes is a "compiler setting"
// (coloured as one), and every word the database calls a setting is one DECLARE takes.
TEST(ShippedDatabase, ItsSettingsAreTheSettingsDeclareTakes) {
    Env s;
    ASSERT_TRUE(s.db.LoadFromFile(testsupport::DistFolder() / "database.qbd"));
    std::set<std::string> declared;
    compiler::ForEachDeclareSetting([&](const std::string& w) { declared.insert(w); });
    // An empty or short list would make the loop below pass without checking much.
    ASSERT_GT(declared.size(), 120u);
    for (const auto& w : declared) EXPECT_EQ(s.db.GetTokenKind(w), tkDeclare) << w;
    // The nine the keyword table does not list among them.
    for (const char* w : {"FSR_CONTEXT_SAVE", "GLCD_EXTERNAL_PRINT", "KEEP_HEX_FILE", "MAX_MACRO_PARAMS",
                          "STAMP_COMPATIBLE_SIN", "STAMP_COMPATIBLE_COS", "STAMP_COMPATIBLE_SQR", "XIN_TRANSLATE",
                          "XOUT_TRANSLATE"})
        EXPECT_EQ(s.db.GetTokenKind(w), tkDeclare) << w;
    std::set<std::string> settings;
    for (const auto& [word, block] : ShippedBlocks())
        if (block.find("HIGHLIGHTER = keyworddeclare") != std::string::npos) settings.insert(word);
    // DECLARE is coloured like a setting but is the statement that takes them, so it is removed
    // before the two sets are compared.
    settings.erase("DECLARE");
    EXPECT_EQ(settings, declared);
}

// Every word with an entry in the guide names its section: HELP = "Docs/<page>.html" -> "<id>",
// and that page of the built guide has a heading of that id, whose text holds the word (or, for a
// setting, the section of the settings reference whose table has the setting's row).
TEST(ShippedDatabase, HelpReferencesLeadToTheGuidesHeadings) {
    const fs::path dist = testsupport::DistFolder();
    // The pattern demands the exact layout, two spaces in front and a line break behind. A HELP
    // line written otherwise counts as none, which the check on the number of references would
    // show if many were affected.
    static const std::regex help("  HELP = \"([^\"]*)\" -> \"([^\"]*)\"\\n");
    std::map<std::string, std::string> pages;
    int references = 0;
    for (const auto& [word, block] : ShippedBlocks()) {
        std::smatch m;
        if (!std::regex_search(block, m, help)) continue;
        ++references;
        const std::string file = m[1].str(), id = m[2].str();
        EXPECT_EQ(file.rfind("Docs/", 0), 0u) << word << ": " << file;
        ASSERT_FALSE(id.empty()) << word;
        // The help opens as the editors open it.
        const auto page = KeywordHelpPage(dist, file, id);
        ASSERT_TRUE(page) << word << ": " << file << " is no page of the guide";
        // Many words lead to the same page, so each page is read once and kept.
        if (!pages.count(file)) pages[file] = testsupport::ReadFile(page->page);
        const std::string& html = pages[file];
        // The closing quote belongs to the search, so "include" does not match the heading
        // "include-1".
        const size_t at = html.find(" id=\"" + id + "\">");
        ASSERT_NE(at, std::string::npos) << word << ": no heading " << id << " in " << file;
        // at is the blank before id, so a heading tag such as <h4 starts three characters earlier.
        // With at below 3 there is no room for one, and the subtraction would wrap around.
        ASSERT_TRUE(at >= 3 && html.compare(at - 3, 2, "<h") == 0) << word << ": " << id << " is no heading's id";
        // Skips the five characters before the id and the two after it. For <h4
        // id="delayms-pause"> that is 3 + 13 + 7 = 23, the first character of the heading's text.
        const size_t textAt = at + id.size() + 7;
        const std::string headingText = html.substr(textAt, html.find("</h", textAt) - textAt);
        std::string key = word;
        // Headings show the words in upper case, so the word is raised to match. The cast is
        // needed because toupper is undefined for negative char values.
        for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (file != "Docs/settings.html") {
            EXPECT_NE(headingText.find(key), std::string::npos) << word << " -> " << file << "#" << id << ": " << headingText;
        }
        // One heading of that id on the page.
        EXPECT_EQ(html.find("id=\"" + id + "\"", html.find("id=\"" + id + "\"") + 1), std::string::npos) << id;
    }
    EXPECT_GT(references, 400);
    const auto blocks = ShippedBlocks();
    EXPECT_NE(blocks.at("DELAYMS").find("HELP = \"Docs/devices.html\" -> \"delayms-pause\""), std::string::npos);
    EXPECT_NE(blocks.at("XTAL").find("HELP = \"Docs/settings.html\" -> \"clock-and-device\""), std::string::npos);
    // The directive and the statement are two words with two headings on one page, told apart only
    // by the suffix of the id.
    EXPECT_NE(blocks.at("$include").find("HELP = \"Docs/advanced.html\" -> \"include\""), std::string::npos);
    EXPECT_NE(blocks.at("INCLUDE").find("HELP = \"Docs/advanced.html\" -> \"include-1\""), std::string::npos);
    // A word without an entry has no HELP.
    EXPECT_EQ(blocks.at("MOVLW").find("HELP"), std::string::npos);
    // Loaded, the item carries the reference.
    Env s;
    ASSERT_TRUE(s.db.LoadFromFile(dist / "database.qbd"));
    const TSymDatabaseItem* delayms = s.db.FindItem("delayms");
    ASSERT_TRUE(delayms);
    EXPECT_EQ(delayms->HelpFile, "Docs/devices.html");
    EXPECT_EQ(delayms->HelpTopic, "delayms-pause");
}

// Where a HELP reference leads: an HTML page inside the database's folder, never outside it.
TEST(KeywordHelpPage, OnlyHtmlPagesInsideTheFolder) {
    Env s;
    const fs::path app = s.tmp.path() / "app";
    s.Write("app/Docs/devices.html", "<h4 id=\"delayms-pause\">DELAYMS, PAUSE</h4>\n");
    s.Write("app/Docs/notes.txt", "x\n");
    // This file exists, so the paths leading to it below are refused for where it lies and not for
    // being missing.
    s.Write("outside.html", "x\n");
    // A link inside the folder that leads out of it: the path text looks harmless, so it must be
    // resolved before it is compared with the folder.
    fs::create_directory_symlink(s.tmp.path(), app / "link");
    // Blanks around the file and the section are dropped.
    const auto page = KeywordHelpPage(app, " Docs/devices.html ", " delayms-pause ");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->page, fs::canonical(app / "Docs" / "devices.html"));
    EXPECT_EQ(page->section, "delayms-pause");
    // The extension may be in any case, but whether DEVICES.HTML names the file depends on the
    // file system, so the expected result is taken from fs::exists.
    EXPECT_EQ(KeywordHelpPage(app, "Docs/DEVICES.HTML", "").has_value(), fs::exists(app / "Docs" / "DEVICES.HTML"));
    EXPECT_TRUE(KeywordHelpPage(app, "Docs/devices.html", "")->section.empty());
    // Refused in turn: an empty name, another extension, a missing page, three ways out of the
    // folder, a directory and a help file that is not HTML.
    for (const std::string& bad : std::vector<std::string>{"", "Docs/notes.txt", "Docs/missing.html", "../outside.html", "link/outside.html",
                                  (s.tmp.path() / "outside.html").string(), "Docs", "QBasic.chm"})
        EXPECT_FALSE(KeywordHelpPage(app, bad, "x")) << bad;
    EXPECT_FALSE(KeywordHelpPage(s.tmp.path() / "missing", "Docs/devices.html", "x"));
}
