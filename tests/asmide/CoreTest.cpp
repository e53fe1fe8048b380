// The assembler IDE's logic that needs no display: tokens, keyword files, error files, settings,
// programmer entries, the plug-in start-up file, the assembler runs.
#include "asmide/AsmResults.h"
#include "asmide/Assembler.h"
#include "asmide/Export.h"
#include "asmide/Highlight.h"
#include "asmide/History.h"
#include "asmide/Options.h"
#include "asmide/PluginClient.h"
#include "asmide/Programmers.h"
#include "asmide/SymDatabase.h"
#include "platform/Registry.h"
#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace asmide;
namespace fs = std::filesystem;

namespace {

// Shared keyword file for the tests. MOVLW comes first as KEYWORDASM and again, in lower case, as
// KEYWORD, so a loader that let the later entry win would be noticed. BRA is tied to DC16 while
// the default core is DC14, so it stays off until a test switches the core. The first KEY names
// two words that share one hint.
const char* kSmallDatabase = R"(; test keywords
DATABASE
  CORE = DC14
  DEVICE = "18f25k20"
  OSC = 20
  OVERRIDE = True
KEY("MOVLW", "movwf")
  HIGHLIGHTER = KEYWORDASM
  HINT = "<b>MOVLW</b> k"
ENDKEY
KEY("BRA")
  HIGHLIGHTER = keywordasm
  DEVICECORE = [DC16]
ENDKEY
KEY("Org")
  HIGHLIGHTER = KEYWORD
  HELP = "asm.chm" -> "org.htm"
ENDKEY
KEY("movlw")
  HIGHLIGHTER = KEYWORD
ENDKEY
KEY("Important1")
  HIGHLIGHTER = KEYWORDIMPORTANT
ENDKEY
KEY("pre")
  HIGHLIGHTER = KEYWORDPREPROCESSOR
ENDKEY
END DATABASE
)";

// gtest builds a new fixture object for each test, so each one works in its own temporary folder
// and no keyword file, backup or registry file passes from one test to the next.
class CoreTest : public ::testing::Test {
protected:
    platform::TempFolder tmp_{"asmcore-"};
    fs::path Program() const { return tmp_.path() / "prog"; }
    fs::path Data() const { return tmp_.path() / "data" / "Database"; }
    // Writes the main keyword file anew and loads from the folders as they stand. A user.qbd or
    // backup already in Data() is left alone, so calling this again acts like a restart over the
    // same files, which the backup tests depend on. The folder Data() itself is not created here,
    // just its parent.
    std::unique_ptr<SymDatabase> MakeDatabase(const std::string& text = kSmallDatabase) {
        testsupport::WriteFile(Program() / "database.qbd", text);
        fs::create_directories(Data().parent_path());
        auto db = std::make_unique<SymDatabase>(Program(), Data());
        db->LoadDatabases();
        return db;
    }
};

// ------------------------------------------------------------------------ highlighter

std::string Kinds(const std::string& line, const SymDatabase* db) {
    // Indexed by the numeric value of TokenKind, so the names must stand in the order of that enum
    // and there must be one for each kind. A kind added to the enum without a name here shifts the
    // labels or reads past the array.
    static const char* names[] = {"Asm", "Comment", "Ident", "Key", "KeyPre", "Null", "Num", "Hex", "Bin",
                                  "Space", "Str", "Sym", "Unknown", "KeyASM", "SFR", "Bit", "User", "Device",
                                  "Declare", "Macro", "Important", "Internal"};
    std::string out;
    for (const Token& t : TokenizeLine(line, db)) {
        if (!out.empty()) out += ' ';
        out += names[static_cast<int>(t.kind)];
        // Shows the exact slice of the line a token covers, so a gap or an overlap between tokens
        // appears in the result. The closing Null token has length zero and prints as "Null()";
        // its start may equal the line length, but substr throws if it lies beyond.
        out += '(' + line.substr(t.start, t.length) + ')';
    }
    return out;
}

// The cases fix where a token ends. "0x1F" is no hex number, which needs "$", so it splits into
// Num(0) and Ident(x1F); "%1012" stops at the first digit that is not binary. A doubled quote
// stays inside the string, and ">=" is one symbol while "=>" is two. "@" opens assembler text at
// the start of a line but not after "1 ".
TEST_F(CoreTest, LinesSplitIntoTheTokensTheEditorColours) {
    auto db = MakeDatabase();
    struct Case {
        std::string line, expected;
    } cases[] = {
        {"", "Null()"},
        {"movlw 0x1F ; c", "KeyASM(movlw) Space( ) Num(0) Ident(x1F) Space( ) Comment(; c) Null()"},
        {"$FF", "Hex($FF) Null()"},
        {"$ ", "Hex($) Space( ) Null()"},
        {"%1012", "Bin(%101) Num(2) Null()"},
        {"@ asm line ; c", "Asm(@ asm line ) Comment(; c) Null()"},
        {"x@y", "Ident(x@y) Null()"},
        {"1 @", "Num(1) Space( ) Space(@) Null()"},
        {"\"a\"\"b\" x", "Str(\"a\"\"b\") Space( ) Ident(x) Null()"},
        {"\"open", "Str(\"open) Null()"},
        {"<>", "Sym(<>) Null()"},
        {">=", "Sym(>=) Null()"},
        {"=>", "Sym(=) Sym(>) Null()"},
        {"(*", "Sym(() Sym(*) Null()"},
        {"'c", "Comment('c) Null()"},
        {"a!\\", "Ident(a) Unknown(!) Unknown(\\) Null()"},
        {"pre Org", "Ident(pre) Space( ) Key(Org) Null()"},
        {"bra", "Ident(bra) Null()"},  // enabled for the 16-bit core only
        {"\t  x", "Space(\t  ) Ident(x) Null()"},
    };
    for (const auto& c : cases) EXPECT_EQ(Kinds(c.line, db.get()), c.expected) << c.line;
    // SetCore takes the core's index, not its bit width: 2 is the 16-bit core, the one BRA is
    // limited to. The same word is then classified differently without a reload.
    db->SetCore(2);
    EXPECT_EQ(Kinds("bra", db.get()), "KeyASM(bra) Null()");
}

TEST_F(CoreTest, KeywordsAreRecasedBySymbolFormatButImportantWordsKeepTheirCase) {
    auto db = MakeDatabase();
    // The formats tried below are 3 for upper case, 1 for the spelling in the keyword file, 2 for
    // lower case and 0 for the text as typed. A word such as "count", which has no entry, is left
    // alone, yet "Asm" is recased although its kind is Identifier.
    db->symbolFormat = 3;
    EXPECT_EQ(PresentToken("movlw", TokenKind::KeyASM, db.get()), "MOVLW");
    EXPECT_EQ(PresentToken("count", TokenKind::Identifier, db.get()), "count");
    EXPECT_EQ(PresentToken("important1", TokenKind::Important, db.get()), "important1");
    EXPECT_EQ(PresentToken("Asm", TokenKind::Identifier, db.get()), "ASM");
    db->symbolFormat = 1;
    EXPECT_EQ(PresentToken("ORG", TokenKind::Key, db.get()), "Org");
    db->symbolFormat = 2;
    EXPECT_EQ(PresentToken("MOVWF", TokenKind::KeyASM, db.get()), "movwf");
    db->symbolFormat = 0;
    EXPECT_EQ(PresentToken("MoVwF", TokenKind::KeyASM, db.get()), "MoVwF");
}

TEST_F(CoreTest, HintsStayOutOfComments) {
    // A semicolon or an apostrophe starts a comment, and so does "rem" in any case, but just as a
    // whole word: "arem" and "remx" must not suppress a hint.
    struct Case {
        const char* text;
        bool comment;
    } cases[] = {{"\tmovlw ", false}, {"; movlw ", true}, {"x ' y ", true}, {"rem movlw ", true},
                 {"a REM movlw ", true}, {"arem movlw ", false}, {"remx ", false}};
    for (const auto& c : cases) EXPECT_EQ(IsInLineComment(c.text), c.comment) << c.text;
}

// ------------------------------------------------------------------------ keyword database

TEST_F(CoreTest, KeywordFilesSetDefaultsAndTheFirstDefinitionWins) {
    auto db = MakeDatabase();
    EXPECT_FALSE(db->databaseLoadError);
    // The file says "18f25k20"; the device name is upper-cased on loading.
    EXPECT_EQ(db->defaultDevice, "18F25K20");
    // The default core is kept as an index, so DC14 becomes 1.
    EXPECT_EQ(db->defaultCore, 1);
    EXPECT_EQ(db->defaultOsc, 20);
    EXPECT_TRUE(db->overrideFlag);
    EXPECT_EQ(db->device, "16F84");  // defaults never change the current values
    EXPECT_EQ(db->core(), 1);
    EXPECT_EQ(db->GetTokenKind("MOVLW"), TokenKind::KeyASM);  // not the later KEYWORD entry
    // A KEYWORDPREPROCESSOR entry is not reported as a keyword by this look-up, which agrees with
    // "pre" coming out as Ident in the token test.
    EXPECT_EQ(db->GetTokenKind("pre"), TokenKind::Unknown);
    const KeywordItem* org = db->FindItem("org");
    ASSERT_NE(org, nullptr);
    EXPECT_EQ(org->helpFile, "asm.chm");
    EXPECT_EQ(org->helpTopic, "org.htm");
    EXPECT_EQ(org->sourceFolder, Program().string());
    // The hint was written once for KEY("MOVLW", "movwf") and must reach the second name as well.
    EXPECT_EQ(db->FindItem("movwf")->hint, "<b>MOVLW</b> k");
    // Look-up ignores case and returns the spelling of the file; a word without an entry comes
    // back unchanged, as the next line checks.
    EXPECT_EQ(db->GetKeywordSpelling("MOVWF"), "movwf");
    EXPECT_EQ(db->GetKeywordSpelling("nothing"), "nothing");
}

TEST_F(CoreTest, CoreNumbersSwitchKeywordsAndFireOnlyOnChange) {
    auto db = MakeDatabase();
    int fired = 0;
    db->onCoreChange = [&] { ++fired; };
    // The core starts at index 1. The number 18 leaves it there and 14 selects it again, so
    // neither call may fire the callback. Later 16 moves it to index 2 and 12 to index 0, one call
    // each.
    db->SetCoreNumber(18);
    db->SetCoreNumber(14);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(db->GetTokenKind("bra"), TokenKind::Unknown);
    db->SetCoreNumber(16);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(db->GetTokenKind("bra"), TokenKind::KeyASM);
    db->SetCoreNumber(12);
    EXPECT_EQ(db->core(), 0);
    EXPECT_EQ(fired, 2);
}

TEST_F(CoreTest, BrokenKeywordFilesFallBackToTheirBackups) {
    // A good run leaves backups of both files.
    auto db = MakeDatabase();
    // A valid user file has to load once before it is broken below, because that load is what
    // leaves user.~qbd to fall back on.
    testsupport::WriteFile(Data() / "user.qbd", "DATABASE KEY(\"mine\") HIGHLIGHTER = KEYWORDUSER ENDKEY END DATABASE");
    db = MakeDatabase();
    EXPECT_FALSE(db->userLoadError);
    EXPECT_EQ(db->GetTokenKind("mine"), TokenKind::User);
    EXPECT_TRUE(fs::exists(Data() / "database.~qbd"));
    EXPECT_TRUE(fs::exists(Data() / "user.~qbd"));

    // A broken user file keeps the main keywords and adds the user backup.
    testsupport::WriteFile(Data() / "user.qbd", "DATABASE KEY(\"mine\" ENDKEY");
    db = MakeDatabase();
    EXPECT_TRUE(db->userLoadError);
    EXPECT_TRUE(db->userRestored);
    EXPECT_EQ(db->GetTokenKind("movlw"), TokenKind::KeyASM);
    EXPECT_EQ(db->GetTokenKind("mine"), TokenKind::User);  // not the broken file's half entry

    // A broken main file loads its backup and not the user file.
    db = MakeDatabase("DATABASE KEY(\"half\") HIGHLIGHTER = KEYWORD");
    // The text lacks ENDKEY and END DATABASE. The "half" entry read before the failure must not
    // survive beside the keywords taken from the backup.
    EXPECT_TRUE(db->databaseLoadError);
    EXPECT_TRUE(db->databaseRestored);
    EXPECT_EQ(db->GetTokenKind("half"), TokenKind::Unknown);
    EXPECT_EQ(db->GetTokenKind("movlw"), TokenKind::KeyASM);
}

// The user's keyword file must stand between DATABASE and END DATABASE: entries written without
// them (as a user may write them, after the keyword blocks of the guide) are not taken, and the
// main keywords stay.
TEST_F(CoreTest, AUserFileWithoutTheDatabaseLinesAddsNothing) {
    testsupport::WriteFile(Data() / "user.qbd", "KEY (\"mine\") HIGHLIGHTER = KEYWORDUSER ENDKEY\n");
    auto db = MakeDatabase();
    EXPECT_TRUE(db->userLoadError);
    // No user file has loaded successfully in this folder yet, so there is no backup to restore
    // and the error stands alone.
    EXPECT_FALSE(db->userRestored);
    EXPECT_EQ(db->GetTokenKind("mine"), TokenKind::Unknown);
    EXPECT_EQ(db->GetTokenKind("movlw"), TokenKind::KeyASM);
    testsupport::WriteFile(Data() / "user.qbd", "DATABASE\nKEY (\"mine\") HIGHLIGHTER = KEYWORDUSER ENDKEY\nEND DATABASE\n");
    db = MakeDatabase();
    EXPECT_FALSE(db->userLoadError);
    EXPECT_EQ(db->GetTokenKind("mine"), TokenKind::User);
}

TEST_F(CoreTest, NoUserFileWritesNoUserBackup) {
    auto db = MakeDatabase();
    // A missing user file is a normal state, not a load error.
    EXPECT_FALSE(db->userLoadError);
    EXPECT_FALSE(fs::exists(Data() / "user.~qbd"));
}

TEST_F(CoreTest, SymbolFormatIsReadAndWrittenInItsStoredNumbering) {
    platform::Registry reg("CorvidIDE", tmp_.path() / "r.ini");
    // The stored number is the format plus one: 4 loads as 3 and is written back as 4. A stored 7
    // fits no format, loads as the default 1 and is therefore written back as 2.
    struct Case {
        std::uint32_t stored;
        int format;
        std::uint32_t written;
    } cases[] = {{4, 3, 4}, {7, 1, 2}, {1, 0, 1}, {3, 2, 3}};
    for (const auto& c : cases) {
        // All three values are written on each pass because the loader takes them as a group; with
        // one absent, SymFormat would be ignored as well.
        reg.WriteBool("SymDatabase", "SymAutoChange", false);
        reg.WriteDword("SymDatabase", "SymFormat", c.stored);
        reg.WriteBool("SymDatabase", "SymbolAutoHighlightMacro", true);
        SymDatabase db(Program(), Data());
        db.LoadFromRegistry(reg);
        EXPECT_EQ(db.symbolFormat, c.format) << c.stored;
        EXPECT_FALSE(db.symbolAutoChange);
        db.SaveToRegistry(reg);
        EXPECT_EQ(reg.ReadDword("SymDatabase", "SymFormat"), std::optional<std::uint32_t>(c.written));
    }
    // One value missing: all three go back to their defaults.
    reg.DeleteValue("SymDatabase", "SymbolAutoHighlightMacro");
    SymDatabase db(Program(), Data());
    // Set away from the default on purpose: the result 1 then shows that loading resets the field
    // and does not merely leave it. SymAutoChange is likewise still stored as false, so reading
    // true means the stored value was dropped.
    db.symbolFormat = 3;
    db.LoadFromRegistry(reg);
    EXPECT_EQ(db.symbolFormat, 1);
    EXPECT_TRUE(db.symbolAutoChange);
}

TEST_F(CoreTest, TheAppFolderTakesOnlyExistingTrimmedFolders) {
    SymDatabase db(Program(), Data());
    fs::create_directories(tmp_.path() / "qbp");
    // A folder that does not exist is refused and the program folder stays in force. The second
    // call shows that blanks on both sides are removed before the folder is looked up.
    db.SetAppFolder("  " + (tmp_.path() / "missing").string());
    EXPECT_EQ(db.appFolder(), Program());
    db.SetAppFolder("  " + (tmp_.path() / "qbp").string() + " ");
    EXPECT_EQ(db.appFolder(), tmp_.path() / "qbp");
}

// ------------------------------------------------------------------------ error files

TEST_F(CoreTest, ErrorLinesGiveKindLineAndFileAsWritten) {
    // The file and line come from the text before the " : " separator, with the last word there
    // taken as the line number. The colon of "C:\" therefore does not split the line, and "a b.asm
    // 12" keeps its blank in the name. Without digits, or with a number too large for an int, the
    // line is 0 but the file is still given.
    struct Case {
        std::string line;
        bool listed;
        ResultKind kind;
        int number;
        std::string file;
    } cases[] = {
        {"Error[113]   /w/My.Proj/Bad.asm 4 : Symbol not previously defined: \"COUNT\"", true, ResultKind::Error, 4,
         "/w/My.Proj/Bad.asm"},
        {"Error[113]   C:\\PROJ\\MAIN.ASM 27 : Symbol not previously defined (COUNT)", true, ResultKind::Error, 27,
         "C:\\PROJ\\MAIN.ASM"},
        {"  WARNING[205] a b.asm 12 : Found directive in column 1", true, ResultKind::Warning, 12, "a b.asm"},
        {"Error x.asm 3 : no bracket", true, ResultKind::Error, 3, "Error x.asm"},
        {"Error[000] the assembler could not run", true, ResultKind::Error, 0, ""},
        {"Error[1] f.asm : no digits", true, ResultKind::Error, 0, "f.asm"},
        {"Error[1] : starts with the separator", true, ResultKind::Error, 0, ""},
        {"Message[302] f.asm 2 : bank", false, ResultKind::Error, 0, ""},
        {"MPASMWIN (gpasm) diagnostics for /w/Bad.asm", false, ResultKind::Error, 0, ""},
        {"Error[1] f.asm 99999999999 : huge", true, ResultKind::Error, 0, "f.asm"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so the item count belongs to this line alone. Lines that
        // are not errors or warnings add no item, and the item checks are skipped for them.
        AsmResults r;
        r.ParseLine(c.line);
        ASSERT_EQ(r.items().size(), c.listed ? 1u : 0u) << c.line;
        if (!c.listed) continue;
        EXPECT_EQ(r.items()[0].kind, c.kind) << c.line;
        EXPECT_EQ(r.items()[0].line, c.number) << c.line;
        EXPECT_EQ(r.items()[0].file, c.file) << c.line;
        // The whole line is kept as the message, including the parts already split off.
        EXPECT_EQ(r.items()[0].message, c.line);
    }
}

TEST_F(CoreTest, AWarningOnlyFileSucceedsAndTheCoreComesFromTheLibraryFile) {
    auto db = MakeDatabase();
    const fs::path src = tmp_.path() / "w.asm";
    // The source itself is never written: loading works from the companion files beside its path.
    // The header line is not listed, while the repeated warning is, twice, so duplicates are not
    // merged.
    testsupport::WriteFile(tmp_.path() / "w.err", "header\nWarning[205] w.asm 1 : col 1\nWarning[205] w.asm 1 : col 1\n");
    // The upper-case extension, the indented "#DEFINE" and "_CORE" check that case and leading
    // blanks do not matter. The first definition counts: 16 gives core index 2, whereas the later
    // 12 would give 0.
    testsupport::WriteFile(tmp_.path() / "w.KVP", "x\n   #DEFINE _CORE 16\n#define _core 12\n");
    AsmResults r;
    r.Load(src, db.get());
    EXPECT_TRUE(r.Succeeded());
    EXPECT_TRUE(r.hasWarnings);
    ASSERT_EQ(r.items().size(), 2u);
    EXPECT_EQ(r.items()[1].ImageIndex(), 1);
    EXPECT_EQ(r.FirstError(), -1);
    EXPECT_EQ(db->core(), 2);
    // A bare file name in an error line is resolved against the folder of the source.
    EXPECT_EQ(r.ResolveFile(r.items()[0]), tmp_.path() / "w.asm");
    EXPECT_EQ(CoreNumberOfLibraryText("#define _core 18"), 18);
    EXPECT_EQ(CoreNumberOfLibraryText("#define _core x"), 0);
}

TEST_F(CoreTest, CompanionFilesTakeTheLastDotOnly) {
    // The extension is replaced from the last dot of the file name. "a.b.asm" keeps "a.b", and the
    // dot in the folder "/w.x" is not mistaken for an extension, so there the new one is appended.
    EXPECT_EQ(CompanionFile("/w/a.b.asm", ".hex"), fs::path("/w/a.b.hex"));
    EXPECT_EQ(CompanionFile("/w.x/noext", ".ERR"), fs::path("/w.x/noext.ERR"));
}

// ------------------------------------------------------------------------ settings

TEST_F(CoreTest, OptionsDefaultsAndAGroupThatEndsEarly) {
    platform::Registry reg("CorvidIDE", tmp_.path() / "r.ini");
    EditorOptions first;
    // Loading from a registry without stored values must leave the defaults, with the folder
    // passed in used as the source folder.
    first.LoadFromRegistry(reg, "/prog");
    EXPECT_TRUE(first.showLineNumbers);
    EXPECT_TRUE(first.showRightGutter);
    EXPECT_EQ(first.rightGutterWidth, 80);
    EXPECT_FALSE(first.openLastFile);
    EXPECT_FALSE(first.stayOnTop);
    EXPECT_EQ(first.author, kPlaceholder);
    EXPECT_EQ(first.defaultSourceFolder, "/prog");

    // Everything up to LargeIcons is stored; LargeIcons and StayOnTop are not.
    EditorOptions stored;
    stored.clearUndo = false;
    stored.tabWidth = 8;
    stored.author = "Ann";
    stored.fullTitleFilename = true;
    stored.SaveToRegistry(reg);
    // Values are read in a fixed order and reading stops at the first one missing. StayOnTop comes
    // after LargeIcons, so the true stored next is never reached, while tabWidth and author, read
    // earlier, are taken.
    reg.DeleteValue(kOptionsKey, "LargeIcons");
    reg.WriteBool(kOptionsKey, "StayOnTop", true);
    EditorOptions read;
    read.LoadFromRegistry(reg, "/prog");
    EXPECT_FALSE(read.clearUndo);
    EXPECT_EQ(read.tabWidth, 8);
    EXPECT_EQ(read.author, "Ann");
    EXPECT_TRUE(read.fullTitleFilename);
    EXPECT_FALSE(read.stayOnTop);  // after the missing value: keeps its default

    // A mistyped value ends the group there.
    reg.WriteString(kOptionsKey, "ShowParamHint", "yes");
    reg.WriteBool(kOptionsKey, "SmartTab", true);
    EditorOptions cut;
    cut.LoadFromRegistry(reg, "/prog");
    EXPECT_FALSE(cut.smartTab);
}

TEST_F(CoreTest, HighlighterColoursAreReadUntilTheFirstMissingColour) {
    platform::Registry reg("CorvidIDE", tmp_.path() / "r.ini");
    reg.WriteInt(kHighlighterKey, "FontSize", 12);
    // An empty font name is replaced by the default font and not passed on.
    reg.WriteString(kHighlighterKey, "FontName", "");
    reg.WriteDword(kHighlighterKey, "CommentColor", 0x0000FF);
    reg.WriteDword(kHighlighterKey, "DeclareColor", 0x00FF00);
    reg.WriteString(kHighlighterKey, "DeclareStyle", "U");
    EditorOptions o;
    o.LoadFromRegistry(reg, "/prog");
    EXPECT_EQ(o.fontSize, 12);
    EXPECT_EQ(o.fontName, "Courier New");
    EXPECT_EQ(o.highlighter[TokenKind::Comment].foreground, 0x0000FF);
    // Comments are italic in the default style, so a colour stored without its style clears the
    // italic flag.
    EXPECT_FALSE(o.highlighter[TokenKind::Comment].italic);  // no style value: no style
    EXPECT_TRUE(o.highlighter[TokenKind::Declare].underline);
    // No colour is stored for Device, so its entry must equal the one in a newly built style.
    EXPECT_EQ(o.highlighter[TokenKind::Device], HighlighterStyle()[TokenKind::Device]);
}

TEST_F(CoreTest, TheProgramHeaderHasTenPaddedLinesAndAnEmptyOne) {
    // Date and year are passed in, which keeps the result independent of the clock.
    std::string h = ProgramHeader("Untitled.asm", kPlaceholder, kPlaceholder, "13/12/2026", 2026);
    // Splits at each newline and ignores text after the last one, so a count of 11 means 11
    // newlines: ten lines of the box and the empty one.
    auto lines = [&] {
        std::vector<std::string> v;
        std::size_t s = 0, e;
        while ((e = h.find('\n', s)) != std::string::npos) v.push_back(h.substr(s, e - s)), s = e + 1;
        return v;
    }();
    ASSERT_EQ(lines.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(lines[i].size(), 65u) << lines[i];
        EXPECT_EQ(lines[i][0], ';');
    }
    EXPECT_EQ(lines[1], ";*  Name    : UNTITLED.ASM                                      *");
    EXPECT_EQ(lines[3].substr(0, 45), ";*  Notice  : Copyright (c) 2026 [select VIEW");
    EXPECT_EQ(lines[10], "");
}

// ------------------------------------------------------------------------ programmers

TEST_F(CoreTest, ProgrammerParamsExpandIntoSeparateArguments) {
    Programmers p;
    EXPECT_EQ(p.current().displayName, "Quillbox Loader");
    // The blank in the path must not split it, as arguments are handed over as a list and not as
    // one command line.
    EXPECT_EQ(p.ExpandParams("/w/a b/ok.hex", "18F25K20"), (std::vector<std::string>{"/w/a b/ok.hex", "-iprogram"}));

    platform::Registry reg("CorvidIDE", tmp_.path() / "r.ini");
    // 17 entries are two more than the drop-down shows, and the current one, index 16, lies beyond
    // those 15. Loading also has to replace the built-in entry, or the count would be 18.
    reg.WriteInt("AvailableProgrammer", "Count", 17);
    for (int i = 0; i < 17; ++i) {
        std::string key = "AvailableProgrammer\\" + std::to_string(i);
        reg.WriteString(key, "DisplayName", "P" + std::to_string(i));
        reg.WriteString(key, "Filename", "prog");
        reg.WriteString(key, "Hook", "");
        reg.WriteString(key, "Path", "/x");
        // One string covers each kind of expansion. An empty device leaves just "-p", the quotes
        // around the source name are removed, and that name is derived from /h/ok.hex as
        // /h/ok.asm. The bracketed part is no argument at all: it is split at the comma into the
        // keystrokes "{ENTER}" and "x".
        reg.WriteString(key, "Params", "-p$target-device$ \"$long-asm-filename$\" com$com$ $hex-filename$ [ {ENTER}, x ]");
    }
    // The current programmer is stored by name and matched without regard to case; "p16" selects
    // the entry "P16".
    reg.WriteString("Plugin\\QBAssembler\\CurrentProgrammer", "DisplayName", "p16");
    p.LoadFromRegistry(reg);
    EXPECT_EQ(p.entries().size(), 17u);
    EXPECT_EQ(p.current().displayName, "P16");
    EXPECT_EQ(p.DropdownNames().size(), 15u);
    EXPECT_EQ(p.ExpandParams("/h/ok.hex", ""), (std::vector<std::string>{"-p", "/h/ok.asm", "com1", "/h/ok.hex"}));
    EXPECT_EQ(p.BracketKeystrokes(), (std::vector<std::string>{"{ENTER}", "x"}));

    p.SaveToRegistry(reg);
    // A second object reads back what was saved, so both the list and the current choice must
    // survive the round trip.
    Programmers back;
    back.LoadFromRegistry(reg);
    EXPECT_EQ(back.entries().size(), 17u);
    EXPECT_EQ(back.current().displayName, "P16");
}

TEST_F(CoreTest, TheProgrammerIsFoundInItsFolderThenTheAssemblersThenOurs) {
    const fs::path ours = tmp_.path() / "dist";
    testsupport::WriteFile(ours / "tarvel18_loader", "x");
    Programmers p;
    // The assembler folder given does not exist and the loader was written just to the last
    // folder, so the search has to go on to that one. The plan also starts the program with its
    // own folder as the working folder.
    LaunchPlan plan = p.Plan("/h/ok.hex", "", tmp_.path() / "none", ours);
    ASSERT_TRUE(plan.ok) << plan.error;
    EXPECT_EQ(plan.program, ours / "tarvel18_loader");
    EXPECT_EQ(plan.workingFolder, ours);
    EXPECT_EQ(p.current().path, ours.string());  // the fix is kept for the store
    // The corrected path must be in the list as well as in the current entry, since the list is
    // what gets stored.
    EXPECT_EQ(p.entries()[0].path, ours.string());

    Programmers missing;
    plan = missing.Plan("/h/ok.hex", "", tmp_.path() / "none", tmp_.path() / "none");
    EXPECT_FALSE(plan.ok);
    EXPECT_EQ(plan.error, "Unable to locate programmer");
}

// ------------------------------------------------------------------------ plug-in start-up

TEST_F(CoreTest, AStartUpFileMakesAPluginOnlyWhileTheIdesMutexExists) {
    const fs::path asmFile = testsupport::WriteFile(tmp_.path() / "p.asm", "nop\n");
    // The process number keeps test processes that run at the same time from seeing each other's
    // mutex, which would make the first check below fail.
    const std::string mutex = "Mutex_test_" + std::to_string(::getpid());
    const fs::path ini = testsupport::WriteFile(tmp_.path() / "QBAssembler.INI",
                                                "[STARTUP]\nMutexID=" + mutex + "\nManagerID=12\nPluginID=7\n"
                                                "[PROJECT]\nFileASM=" + asmFile.string() + "\n[IDE]\nPluginQBPFile=\n");
    {
        // This block must run before the mutex is opened: it stands for a start-up file left
        // behind by an IDE that is no longer running.
        PluginClient alone;
        alone.Detect({ini.string()});
        EXPECT_FALSE(alone.isPlugin);
        EXPECT_EQ(alone.fileASM, asmFile.string());  // kept: start-up still opens it
        EXPECT_EQ(alone.pluginID, 7u);
    }
    // Holding the mutex plays the part of the running IDE. It must stay open while the second
    // client detects it.
    platform::SharedMutex held;
    ASSERT_TRUE(held.Open(mutex));
    {
        PluginClient client;
        client.Detect({ini.string()});
        EXPECT_TRUE(client.isPlugin);
        EXPECT_EQ(client.managerID, 12u);
        EXPECT_EQ(client.mutexID, mutex);
    }
    // Detect reacts to an INI file alone; a source given directly neither makes a plug-in nor
    // fills fileASM.
    PluginClient notIni;
    notIni.Detect({asmFile.string()});
    EXPECT_FALSE(notIni.isPlugin);
    EXPECT_TRUE(notIni.fileASM.empty());
    // Closed first, then the shared name is removed, so the run does not leave the object behind.
    held.Close();
    platform::SharedMemory::Remove(mutex);
}

TEST_F(CoreTest, TheThreeNoticesAreConsumedAndOthersAreNot) {
    PluginClient client;
    int activate = 0, refresh = 0, reload = 0;
    client.onActivate = [&] { ++activate; };
    client.onRefresh = [&] { ++refresh; };
    client.onReload = [&] { ++reload; };
    platform::BusMessage m;
    // Reload is sent twice so that its counter differs from the other two.
    for (const char* name : {kMsgActivate, kMsgRefresh, kMsgReload, kMsgReload}) {
        m.name = name;
        EXPECT_TRUE(client.HandleMessage(m));
    }
    m.name = "WM_OTHER";
    EXPECT_FALSE(client.HandleMessage(m));
    // Packs the three counters into one number, a decimal digit each: 1 activate, 1 refresh and 2
    // reloads give 1 + 10 + 200 = 211. A callback wired to the wrong notice changes the sum.
    EXPECT_EQ(activate + refresh * 10 + reload * 100, 211);
    // No manager or plug-in number: nothing is asked.
    EXPECT_FALSE(client.RequestUpdate(100));
}

TEST_F(CoreTest, IniFilesReadCaseBlindAndSurviveOddLines) {
    IniFile ini;
    // Keys before the first section belong to the section with the empty name, and of "Key" and
    // "key" the first wins. The unclosed "[broken" sends the keys after it back to the nameless
    // section, where n is -5. "12x" is not a whole number, so ReadInt gives the default 3.
    ini.Parse("x=1\n[a]\nKey = v1\nkey=v2\n[broken\nn=-5\n=z\n[B]\nN=12x\n");
    EXPECT_EQ(ini.Read("A", "KEY"), "v1");
    EXPECT_EQ(ini.Read("", "x"), "1");
    EXPECT_EQ(ini.ReadInt("b", "n", 3), 3);
    EXPECT_EQ(ini.ReadInt("", "n", 0), -5);
}

TEST_F(CoreTest, RecentFilesAndNavigation) {
    RecentFiles r(3);
    // Adding "a" again moves it to the front instead of listing it twice: c, b, a becomes a, c, b.
    // Then "d" pushes out "b", the oldest of the three allowed.
    for (const char* p : {"a", "b", "c", "a", "d"}) r.Add(p);
    EXPECT_EQ(r.items(), (std::vector<std::string>{"d", "a", "c"}));
    NavigationHistory h;
    h.Push("a");
    h.Push("b");
    // Back takes the current place as its argument and keeps it for Forward. After two steps back
    // and one forward, "c" is still ahead; a new Push then discards it.
    EXPECT_EQ(h.Back("c"), "b");
    EXPECT_EQ(h.Back("b"), "a");
    EXPECT_EQ(h.Forward("a"), "b");
    EXPECT_TRUE(h.CanGoForward());
    h.Push("x");
    EXPECT_FALSE(h.CanGoForward());
}

// ------------------------------------------------------------------------ the assembler

TEST_F(CoreTest, TheAssemblerFolderPrefersBinIncIncludes) {
    Assembler a;
    platform::Registry reg("CorvidIDE", tmp_.path() / "r.ini");
    // Just INC exists at first, so it is chosen. Once bin is created, setting the same folder
    // again must prefer bin.
    fs::create_directories(tmp_.path() / "mplab" / "INC");
    reg.WriteString("Compiler", "Path", (tmp_.path() / "mplab").string());
    a.LoadFromRegistry(reg, tmp_.path());
    EXPECT_EQ(a.folder(), tmp_.path() / "mplab" / "INC");
    fs::create_directories(tmp_.path() / "mplab" / "bin");
    a.SetAssemblerFolder(tmp_.path() / "mplab");
    EXPECT_EQ(a.folder(), tmp_.path() / "mplab" / "bin");
    // The chosen bin folder is empty: a folder can be selected without an assembler being
    // available in it.
    EXPECT_FALSE(a.Available());

    Assembler dist;
    // The registry file does not exist, so there is no stored path and the search falls back to
    // the folder passed in.
    dist.LoadFromRegistry(platform::Registry("CorvidIDE", tmp_.path() / "none.ini"), testsupport::DistFolder());
    EXPECT_EQ(dist.folder(), testsupport::IncludesFolder());
    EXPECT_TRUE(dist.Available());
    EXPECT_EQ(Assembler::Arguments("/w/a.asm"),
              (std::vector<std::string>{"/w/a.asm", "/e+", "/l+", "/x-", "/w2", "/c-", "/m-", "/q"}));
}

TEST_F(CoreTest, RunsRemoveStaleOutputsAndKeepDottedSources) {
    Assembler a;
    a.SetAssemblerFolder(testsupport::DistFolder());
    const fs::path src = testsupport::WriteFile(tmp_.path() / "a.b.asm", "\tlist p=18f25k20\n\torg 0\n\tmovlw 5\n\tend\n");
    // Stale output in another letter case must go too, or it could be taken for the result of this
    // run. The checks on .hex and .HEX below need a case-sensitive file system, since elsewhere
    // both names mean the same file.
    testsupport::WriteFile(tmp_.path() / "a.b.HEX", "stale");
    int ticks = 0;
    auto outcome = a.Run(src, [&] { ++ticks; });
    ASSERT_TRUE(outcome.ran) << outcome.failure;
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(fs::exists(tmp_.path() / "a.b.hex"));
    EXPECT_FALSE(fs::exists(tmp_.path() / "a.b.HEX"));
    AsmResults r;
    // Without a database there is no core to update; the error file is still read.
    r.Load(src, nullptr);
    EXPECT_TRUE(r.errorFileFound);
    EXPECT_TRUE(r.Succeeded());

    // No assembler: the run fails with its reason, and the stale error file is gone.
    testsupport::WriteFile(tmp_.path() / "a.b.err", "Error[1] old");
    Assembler none;
    none.SetAssemblerFolder(tmp_.path());
    outcome = none.Run(src);
    EXPECT_FALSE(outcome.ran);
    EXPECT_NE(outcome.failure.find("Unable to start"), std::string::npos) << outcome.failure;
    // The old error file has to be removed even when the assembler cannot start, otherwise its
    // errors would be listed as the outcome of this run.
    EXPECT_FALSE(fs::exists(tmp_.path() / "a.b.err"));
}

// ------------------------------------------------------------------------ exports

// A keyword, a number, a comment and a string full of characters both formats must escape.
const std::vector<std::string> kExportLines = {
    "\tmovlw 5 ; load <5>",
    "msg\tdata \"a<b>&\"\"c\\{}\" ; caf\xC3\xA9 \xF0\x9F\x98\x80",
    "",
};

TEST_F(CoreTest, HtmlExportColoursAndEscapesLikeTheEditor) {
    auto db = MakeDatabase();
    ExportLook look;
    look.title = "demo <1>.htm";
    // "movlw" appears as MOVLW because the default symbol format uses the spelling of the keyword
    // file. Tokens in the plain style, such as the 5, get no span. Markup characters are escaped
    // in the title and the text alike, while UTF-8 bytes pass through unchanged.
    const std::string expected =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>demo &lt;1&gt;.htm</title>\n"
        "</head>\n<body>\n<pre style=\"font-family:&quot;Courier New&quot;,monospace;font-size:13px\"><font size=\"2\">"
        "\t<span style=\"color:#000080\"><b>MOVLW</b></span> 5 "
        "<span style=\"color:#000080\"><i>; load &lt;5&gt;</i></span>\n"
        "msg\tdata <span style=\"color:#008000\">&quot;a&lt;b&gt;&amp;&quot;&quot;c\\{}&quot;</span> "
        "<span style=\"color:#000080\"><i>; caf\xC3\xA9 \xF0\x9F\x98\x80</i></span>\n"
        "\n</font></pre>\n</body>\n</html>\n";
    EXPECT_EQ(ExportHtml(kExportLines, db.get(), HighlighterStyle(), look), expected);
}

TEST_F(CoreTest, RtfExportHasOneColourTableAndEscapesEveryCharacter) {
    auto db = MakeDatabase();
    HighlighterStyle style;
    style[TokenKind::Number].underline = true;
    ExportLook look;
    look.title = "demo.rtf";
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
        "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green128\\blue0;}\n"
        "{\\info{\\title demo.rtf}}\n\\f0\\fs16\n"
        "{\\cf0 \\tab }{\\cf1\\b MOVLW}{\\cf0  }{\\cf0\\ul 5}{\\cf0  }{\\cf1\\i ; load <5>}\\par\n"
        "{\\cf0 msg\\tab data }{\\cf2 \"a<b>&\"\"c\\\\\\{\\}\"}{\\cf0  }"
        "{\\cf1\\i ; caf\\u233? \\u-10179?\\u-8704?}\\par\n"
        "\\par\n}\n";
    EXPECT_EQ(ExportRtf(kExportLines, db.get(), style, look), expected);
}

TEST_F(CoreTest, ExportsSurviveNulsAndBrokenUtf8) {
    // The length 4 is needed because a string built from the bare literal would end at the NUL.
    // The other lines are a lead byte alone, a three-byte sequence cut after two bytes, and a byte
    // that never occurs in UTF-8.
    const std::vector<std::string> lines = {std::string("a\0<b", 4), "\xC3", "\xE2\x82", "\xFF{"};
    const std::string html = ExportHtml(lines, nullptr, HighlighterStyle(), ExportLook());
    EXPECT_NE(html.find("a&lt;b\n"), std::string::npos) << html;
    const std::string rtf = ExportRtf(lines, nullptr, HighlighterStyle(), ExportLook());
    EXPECT_NE(rtf.find("{\\cf0 a<b}\\par"), std::string::npos) << rtf;
    // A byte that belongs to no complete sequence is written as its own value: C3 is 195, and E2
    // 82 becomes 226 and 130. The brace after FF must still be escaped, so a bad byte may not
    // swallow the character behind it.
    EXPECT_NE(rtf.find("\\u195?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u226?\\u130?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u255?\\{"), std::string::npos) << rtf;
}

}  // namespace
