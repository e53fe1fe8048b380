// The main window's rules that need no display: case commands, comment arithmetic, the header
// block, version rollover, side files, the recent list, the options' settings groups, the
// programmer list file and the single-instance hand-over.
#include "ide/shell/cProgrammerIni.h"
#include "ide/shell/cApplicationMutex.h"
#include "ide/shell/cEditText.h"
#include "ide/shell/cExplorerHistory.h"
#include "ide/shell/cEditorOptions.h"
#include "ide/shell/cFileItem.h"
#include "ide/shell/cIniFile.h"
#include "ide/shell/cPluginMgr.h"
#include "ide/shell/cPluginToolbar.h"
#include "platform/Registry.h"
#include "platform/SharedMemory.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace ide;
namespace fs = std::filesystem;

// The rows fix where a capital may start. In sentence case the first character after the stop and
// blank uses up the chance, so the b in "(b" stays small; two dots end no sentence, three do. In
// word case an underscore or a dot starts a new word, but a bracket, a digit or a tab does not.
// Bytes outside ASCII pass through unchanged, so UTF-8 letters are not broken.
TEST(MainEditText, CaseCommands) {
    struct Row {
        const char* in;
        CaseCommand cmd;
        const char* out;
    } rows[] = {
        {"hello. world! is it? yes", CaseCommand::Sentence, "Hello. World! Is it? Yes"},
        {"' note: start. next", CaseCommand::Sentence, "' Note: start. Next"},
        {"a. (b", CaseCommand::Sentence, "A. (b"},
        {"end.. next", CaseCommand::Sentence, "End.. next"},
        {"end... next", CaseCommand::Sentence, "End... Next"},
        {"ADC_READ(chan)", CaseCommand::Words, "Adc_Read(chan)"},
        {"my_var.value", CaseCommand::Words, "My_Var.Value"},
        {"x1y", CaseCommand::Words, "X1y"},
        {"a\tb", CaseCommand::Words, "A\tb"},
        {"\xC3\xA9t\xC3\xA9 abc", CaseCommand::Upper, "\xC3\xA9T\xC3\xA9 ABC"},
        {"MiXeD 12", CaseCommand::Lower, "mixed 12"},
    };
    for (const Row& r : rows) EXPECT_EQ(ChangeCase(r.in, r.cmd), r.out) << r.in;
}

TEST(MainEditText, SelectedLinesAndCommentArithmetic) {
    // Positions from 1; each line break counts two.
    const std::vector<std::string> text{"abc", "", "de"};
    // line 0: 1..4, line 1: 6..6, line 2: 8..10
    EXPECT_EQ(GetSelectedLines(text, 2, 2), (std::vector<int>{0}));
    // "abc" ends at caret position 4, so the blank line sits at 6 and the last line starts at 8. A
    // selection that ends at column 1 of a line includes that line, though none of its characters
    // are selected.
    EXPECT_EQ(GetSelectedLines(text, 2, 8), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(GetSelectedLines(text, 8, 8), (std::vector<int>{2}));  // column 1 of the last line
    EXPECT_EQ(GetSelectedLines(text, 1, 6), (std::vector<int>{0, 1}));

    // In the first row the lines start at 1, 8 and 10, so 1..10 reaches all three. The start moves
    // past one new mark, from 1 to 2, and the end past two, from 10 to 12. In the second row the
    // mark goes to column 1, before the indentation.
    struct Row {
        std::vector<std::string> in;
        int s, e;
        std::vector<std::string> out;
        int selStart, selEnd;
        std::size_t changed;
    } rows[] = {
        // three lines, blank middle: two change, the end moves by two
        {{"a = 1", "", "b = 2"}, 1, 10, {"'a = 1", "", "'b = 2"}, 2, 12, 2},
        // no selection: the caret moves one to the right
        {{"  x"}, 3, 3, {"'  x"}, 4, 4, 1},
        // nothing to comment: positions stay
        {{"   "}, 2, 2, {"   "}, 2, 2, 0},
    };
    for (auto& r : rows) {
        // CommentLines edits the lines in place, so it gets a copy and the row keeps its input.
        auto lines = r.in;
        const CommentResult c = CommentLines(lines, r.s, r.e);
        EXPECT_EQ(lines, r.out);
        EXPECT_EQ(c.selStart, r.selStart);
        EXPECT_EQ(c.selEnd, r.selEnd);
        // The count covers lines that got a mark, not lines selected: three are selected in the
        // first row, two are changed.
        EXPECT_EQ(c.changedLines.size(), r.changed);
    }
}

// A mark is removed only where it is the first character after blanks or tabs, so a trailing note
// stays. The indentation and the blank behind the mark are kept: "  ' x" becomes three blanks and
// x.
TEST(MainEditText, Uncomment) {
    struct Row {
        std::string in, out;
        bool changed;
    } rows[] = {
        {"  ' x", "   x", true},
        {"x = 1 ' note", "x = 1 ' note", false},
        {"'dim a", "dim a", true},
        {"\t'a", "\ta", true},
        {"no comment", "no comment", false},
    };
    for (const Row& r : rows) {
        std::string line = r.in;
        EXPECT_EQ(RemoveLeadingToken(line, '\''), r.changed) << r.in;
        EXPECT_EQ(line, r.out);
    }
    // "'a" starts at 1 and "'b" at 5, so the end at 6 lies in the second line. Removing two marks
    // takes the end to 4, and the start moves back by one even from the first position, giving 0.
    std::vector<std::string> lines{"'a", "'b"};
    const CommentResult c = UncommentLines(lines, 1, 6);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.selStart, 0);
    EXPECT_EQ(c.selEnd, 4);
}

TEST(MainEditText, HeaderLinesAreSixtyFiveWide) {
    const auto lines = ProgramHeaderLines("first.bas", "Ann Author", "Vernadel", "14/12/2026", 2026);
    ASSERT_EQ(lines.size(), 10u);
    for (const auto& l : lines) EXPECT_EQ(l.size(), 65u) << l;
    // The file name is put in upper case, and the padding is worked out so that the closing star
    // lands in column 65.
    EXPECT_EQ(lines[1], "'*  Name    : FIRST.BAS                                         *");
    EXPECT_EQ(lines[3].substr(0, 38), "'*  Notice  : Copyright (c) 2026 Verna");
    EXPECT_EQ(PadRight("abc", 2), "abc");  // never cut
    // The optional third argument replaces the blank as filler; the width is a minimum.
    EXPECT_EQ(PadRight("ab", 5, "-"), "ab---");
    // A value longer than its field makes a longer line rather than losing text.
    const auto longer = ProgramHeaderLines(std::string(60, 'n'), "a", "c", "d", 2026);
    EXPECT_GT(longer[1].size(), 65u);
}

TEST(MainFileItem, VersionRollover) {
    TFileItem item;
    item.VersionRollover = 9;
    item.VersionBuild = 9;
    item.AdvanceBuild();
    EXPECT_EQ(item.GetVersionText(), "0.0.1.0");
    // With every field at its limit the carry runs through all four and is dropped after the major
    // number, so the version starts again from zero.
    item.VersionMajor = item.VersionMinor = item.VersionRelease = item.VersionBuild = 9;
    item.AdvanceBuild();
    EXPECT_EQ(item.GetVersionText(), "0.0.0.0");
    // With versioning off the build stays as it is; otherwise this call would give 0.0.0.1.
    item.VersionEnable = false;
    item.AdvanceBuild();
    EXPECT_EQ(item.GetVersionText(), "0.0.0.0");
    // The result lies in 0..255. Empty, negative and non-numeric text gives 0, while a number with
    // too many digits for an integer type counts as too large and gives 255.
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"12", "12"}, {"", "0"}, {"-3", "0"}, {"300", "255"}, {"x", "0"}, {"99999999999999999999", "255"}})
        EXPECT_EQ(ClampVersionNumber(in), out) << in;
}

// View is stored one higher than it is held: 1 and 2 become views 0 and 1, and 0 hides the pane
// even with Visible=1. A rollover that is missing, negative or above 255 becomes 255, unlike a
// version number, where a negative value becomes 0. An image outside 0..4 becomes 0.
TEST(MainFileItem, SideFileReadsAndKeepsOtherSections) {
    struct Row {
        const char* text;
        bool visible;
        int view, rollover, image;
    } rows[] = {
        {"[Results]\nVisible=1\nView=0\n[Version]\nRollover=300\n[Status]\nImage=7\n", false, 0, 255, 0},
        {"[Results]\nVisible=1\nView=2\n[Version]\nRollover=9\n[Status]\nImage=3\n", true, 1, 9, 3},
        {"[Results]\nVisible=1\n", false, 0, 255, 0},  // no View key hides the pane
        {"[Results]\nVisible=1\nView=1\n[Version]\nRollover=-1\n", true, 0, 255, 0},
    };
    for (const Row& r : rows) {
        TIniFile ini;
        ini.Parse(r.text);
        TFileItem item;
        item.ReadSideFile(ini);
        EXPECT_EQ(item.ResultsVisible, r.visible) << r.text;
        EXPECT_EQ(item.ResultsView, r.view) << r.text;
        EXPECT_EQ(item.VersionRollover, r.rollover) << r.text;
        EXPECT_EQ(item.StatusImage, r.image) << r.text;
    }

    // The name has two dots to show that just the last suffix is replaced: a.b.bas goes with
    // a.b.qbi and a.b.kve.
    platform::TempFolder tmp("qbi-");
    const fs::path src = testsupport::WriteFile(tmp.path() / "a.b.bas", "x = 1\n");
    testsupport::WriteFile(tmp.path() / "a.b.qbi", "[MyPlugin]\nParam0=$IDE/x\n");
    TFileItem item;
    ASSERT_TRUE(item.LoadFromFile(src.string()));
    item.VersionBuild = 4;
    item.SaveSideFile();  // no result file: nothing written
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "a.b.qbi"), "[MyPlugin]\nParam0=$IDE/x\n");
    // The existence of the .kve file is what lets the side file be written; its content does not
    // matter, so an empty one will do.
    testsupport::WriteFile(tmp.path() / "a.b.kve", "");
    item.SaveSideFile();
    const std::string qbi = testsupport::ReadFile(tmp.path() / "a.b.qbi");
    // Searching backwards from position 0 is a test for "starts with": the foreign section must
    // still come first, byte for byte, with the IDE's own sections after it.
    EXPECT_EQ(qbi.rfind("[MyPlugin]\nParam0=$IDE/x\n", 0), 0u) << qbi;
    EXPECT_NE(qbi.find("[Version]\nEnable=1\nRollover=255\nMajor=0\nMinor=0\nRelease=0\nBuild=4\n"), std::string::npos) << qbi;
    // A new item shows that the build number comes from disk and not from memory. LoadSideFile
    // takes no path, so the source has to be loaded first.
    TFileItem back;
    back.LoadFromFile(src.string());
    back.LoadSideFile();
    EXPECT_EQ(back.VersionBuild, 4);
}

// Saving goes through a temporary file next to the source, so a failure before the exchange leaves
// the old text whole. Taking away write permission would not stop a run as root, which is why a
// folder blocks the temporary name instead.
TEST(MainFileItem, AFailedWriteKeepsModifiedAndTheOldFile) {
    platform::TempFolder tmp("save-");
    const fs::path dir = tmp.path() / "ro";
    fs::create_directories(dir);
    const fs::path src = testsupport::WriteFile(dir / "p.bas", "old\n");
    TFileItem item;
    ASSERT_TRUE(item.LoadFromFile(src.string()));
    item.Text = "new\n";
    item.Modified = true;
    // The save's temporary file cannot be made (a folder holds its name), as for any user.
    fs::create_directories(dir / "p.bas.tarvel-save");
    const bool ok = item.SaveToFile();
    EXPECT_FALSE(ok);
    // The flag has to survive the failure, or the unsaved edit would look as if it were on disk.
    EXPECT_TRUE(item.Modified);
    EXPECT_FALSE(item.LastError.empty());
    EXPECT_EQ(testsupport::ReadFile(src), "old\n");
}

TEST(MainFileItem, LoadTakesAnyLineEnd) {
    platform::TempFolder tmp("load-");
    const fs::path src = testsupport::WriteFile(tmp.path() / "x.bas", "a\r\nb\rc\n");
    TFileItem item;
    ASSERT_TRUE(item.LoadFromFile(src.string()));
    // CR LF counts as one break and a lone CR as one too, so the text in memory has LF alone.
    EXPECT_EQ(item.Text, "a\nb\nc\n");
    EXPECT_EQ(item.Name, "x.bas");
    EXPECT_EQ(item.CompanionFile(".hex"), (tmp.path() / "x.hex").string());
    // Text now differs from the bytes on disk, but converting line ends must not count as a change
    // made from outside.
    EXPECT_FALSE(item.ChangedOnDisk());
    TFileItem missing;
    // A missing file loads successfully as an empty text, so a true result does not mean that the
    // file exists.
    EXPECT_TRUE(missing.LoadFromFile((tmp.path() / "none.bas").string()));
    EXPECT_TRUE(missing.Text.empty());
}

// A file goes back to disk in the form it came in: Windows-1252 with CR LF ends byte for byte
// (the editor's text is UTF-8 with LF), also under a new name; a missing file starts as UTF-8 with LF.
TEST(MainFileItem, SaveWritesTheFormTheFileWasReadIn) {
    platform::TempFolder tmp("form-");
    // The byte E9 is é in Windows-1252. In UTF-8 it would need continuation bytes after it, and a
    // CR follows, so this file cannot be read as UTF-8.
    const std::string bytes = "' caf\xe9\r\nx = 1\r\n";
    const fs::path src = testsupport::WriteFile(tmp.path() / "w.bas", bytes);
    TFileItem item;
    ASSERT_TRUE(item.LoadFromFile(src.string()));
    EXPECT_EQ(item.Text, "' caf\xc3\xa9\nx = 1\n");
    ASSERT_TRUE(item.SaveToFile());
    EXPECT_EQ(testsupport::ReadFile(src), bytes);
    item.Text += "' \xc3\xa9\n";
    // The new name inherits the form of the file that was loaded: the added é goes out as the one
    // byte E9 and its LF as CR LF.
    ASSERT_TRUE(item.SaveAs((tmp.path() / "copy.bas").string()));
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "copy.bas"), bytes + "' \xe9\r\n");
    TFileItem fresh;
    ASSERT_TRUE(fresh.LoadFromFile((tmp.path() / "new.bas").string()));
    fresh.Text = "' \xc3\xa9\n";
    ASSERT_TRUE(fresh.SaveToFile());
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "new.bas"), "' \xc3\xa9\n");
}

TEST(MainFileItem, LineColoursFirstEntryWins) {
    TLineColorList list;
    list.Add(3, 0x0000FF, 0xFFFFFF);
    list.Add(3, 0x00FF00, 0);
    EXPECT_EQ(list.Find(3)->Background, 0x0000FFu);
    list.Remove(3);
    EXPECT_EQ(list.Find(3)->Background, 0x00FF00u);
    list.Remove(7);
    EXPECT_EQ(list.Count(), 1);
}

TEST(MainEditText, RecentListKeepsTen) {
    TFileHistory h;
    // Eleven names go into a list of ten, newest first, so f0 drops off the end and f1 becomes the
    // last.
    for (int i = 0; i < 11; ++i) h.Add("/w/f" + std::to_string(i) + ".bas");
    ASSERT_EQ(h.Items().size(), 10u);
    EXPECT_EQ(h.Items().front(), "/w/f10.bas");
    EXPECT_EQ(h.Items().back(), "/w/f1.bas");
    h.Add("/w/f5.bas");
    EXPECT_EQ(h.Items().front(), "/w/f5.bas");
    EXPECT_EQ(h.Items().size(), 10u);
    h.Add("/w/F5.bas");  // another file on this system
    // Had F5 been taken for the same file as f5, it would have replaced that entry and f10 would
    // stand here.
    EXPECT_EQ(h.Items()[1], "/w/f5.bas");
    EXPECT_EQ(MainCaption("/w/blink.bas", false), "Tarvel IDE - blink.bas");
    EXPECT_EQ(MainCaption("/w/blink.bas", true), "Tarvel IDE - /w/blink.bas");
    // A name without a folder gives the same caption whether or not the full path is asked for.
    EXPECT_EQ(MainCaption("Untitled.bas", true), "Tarvel IDE - Untitled.bas");
}

TEST(MainOptions, GuardedGroups) {
    platform::TempFolder tmp("opt-");
    const std::string home = tmp.path().string();
    {
        // A missing value in the long group: what came before stays, the rest keeps its
        // defaults, and the toolbar settings fall back as a group.
        platform::Registry reg("TarvelIDE", tmp.path() / "a.ini");
        reg.WriteBool(kOptionsKey, "AutoError", false);
        reg.WriteBool(kOptionsKey, "ClearUndo", false);
        reg.WriteBool(kOptionsKey, "HeaderAuto", false);
        // An author made up of blanks counts as not set and is replaced by the placeholder.
        reg.WriteString(kOptionsKey, "Author", "  ");
        reg.WriteString(kOptionsKey, "Copyright", "Vernadel");
        reg.WriteBool(kOptionsKey, "ShowLineNumbers", true);
        // Text where a number is expected makes this read fail, just as a missing value would, and
        // that ends the reading of the group. Values stored for later settings are then not looked
        // at.
        reg.WriteString(kOptionsKey, "ShowParamHint", "not a dword");
        reg.WriteBool(kOptionsKey, "FullTitleFilename", true);
        reg.WriteBool(kOptionsKey, "LockToolbar", true);
        TEditorOptions o;
        o.LoadFromRegistry(reg, home);
        EXPECT_FALSE(o.AutoError);
        // OpenLastFile was not stored, yet the settings checked after it have their stored values,
        // so its absence does not end the reading; it keeps its default.
        EXPECT_TRUE(o.OpenLastFile);
        EXPECT_FALSE(o.ClearUndo);
        EXPECT_FALSE(o.HeaderAuto);
        EXPECT_EQ(o.Author, kHeaderPlaceholder);
        EXPECT_EQ(o.Copyright, "Vernadel");
        EXPECT_TRUE(o.ShowLineNumbers);
        EXPECT_TRUE(o.ShowParamHint);
        EXPECT_FALSE(o.FullTitleFilename);  // after the failing read
        EXPECT_FALSE(o.LockToolbar);        // the group's fallback
        // The source folder was not stored either and takes the home folder passed to the call.
        EXPECT_EQ(o.DefaultSourceFolder, home);
    }
    {
        // Everything written comes back.
        platform::Registry reg("TarvelIDE", tmp.path() / "b.ini");
        TEditorOptions o;
        o.TabWidth = 8;
        o.FullTitleFilename = true;
        o.KVXShowCaptions = false;
        o.LockToolbar = true;
        o.Author = "A";
        o.FindAttribute("KeywordCorvid")->colour = 0xFF0000;
        o.FindAttribute("Comment")->style = fsBold | fsUnderline;
        o.SaveToRegistry(reg);
        ASSERT_TRUE(reg.Save());
        EXPECT_EQ(reg.ReadDword(kHighlighterKey, "KeywordCorvidColor").value_or(0), 16711680u);
        // Styles are stored as letters, B before U, whatever order the flags were joined in.
        EXPECT_EQ(reg.ReadString(kHighlighterKey, "CommentStyle").value_or(""), "BU");
        // A second Registry object on the same file shows that the values reached the disk and did
        // not just stay in the first object's memory.
        platform::Registry again("TarvelIDE", tmp.path() / "b.ini");
        ASSERT_TRUE(again.Load());
        TEditorOptions p;
        p.LoadFromRegistry(again, home);
        EXPECT_EQ(p.TabWidth, 8);
        EXPECT_TRUE(p.FullTitleFilename);
        EXPECT_FALSE(p.KVXShowCaptions);
        EXPECT_TRUE(p.LockToolbar);
        EXPECT_EQ(p.Author, "A");
        EXPECT_EQ(p.FindAttribute("KeywordCorvid")->colour, 0xFF0000u);
    }
}

TEST(MainOptions, HighlighterGroup) {
    platform::TempFolder tmp("hl-");
    struct Case {
        const char* what;
        std::function<void(platform::Registry&)> fill;
        std::function<void(const TEditorOptions&)> check;
    } cases[] = {
        {"empty key: defaults", [](platform::Registry& r) { r.CreateKey(kHighlighterKey); },
         [](const TEditorOptions& o) {
             // The key exists but holds no values, so Comment keeps its italic default.
             EXPECT_EQ(o.FindAttribute("Comment")->style, unsigned(fsItalic));
             EXPECT_EQ(o.FontName, "Courier New");
             EXPECT_EQ(o.FontSize, 10);
         }},
        {"colour without style: no style",
         [](platform::Registry& r) {
             r.WriteInt(kHighlighterKey, "FontSize", 12);
             r.WriteDword(kHighlighterKey, "CommentColor", 0x808080);
         },
         [](const TEditorOptions& o) {
             EXPECT_EQ(o.FontSize, 12);
             EXPECT_EQ(o.FindAttribute("Comment")->colour, 0x808080u);
             // Once a colour is stored, a missing style means no style; the italic default is not
             // brought back.
             EXPECT_EQ(o.FindAttribute("Comment")->style, 0u);
         }},
        {"missing DeviceName colour ends the group",
         [](platform::Registry& r) {
             r.WriteInt(kHighlighterKey, "FontSize", 9);
             r.WriteDword(kHighlighterKey, "CommentColor", 1);
             r.WriteDword(kHighlighterKey, "DeclareColor", 2);
             r.WriteDword(kHighlighterKey, "IdentifierColor", 3);
             r.WriteString(kHighlighterKey, "DeclareStyle", "UB");
         },
         [](const TEditorOptions& o) {
             EXPECT_EQ(o.FindAttribute("Comment")->colour, 1u);
             EXPECT_EQ(o.FindAttribute("Declare")->colour, 2u);
             EXPECT_EQ(o.FindAttribute("Declare")->style, unsigned(fsBold | fsUnderline));
             // Comment and Declare are read before DeviceName and keep what was stored. Identifier
             // comes after it, so its stored 3 is not reached. Moving an attribute in the read
             // order changes which settings survive a gap.
             EXPECT_EQ(o.FindAttribute("Identifier")->colour, 0u);  // default, not 3
             EXPECT_EQ(o.FindAttribute("DeviceName")->colour, 0x800000u);
         }},
        {"lower-case style letters set nothing",
         [](platform::Registry& r) {
             r.WriteInt(kHighlighterKey, "FontSize", 10);
             r.WriteDword(kHighlighterKey, "CommentColor", 0);
             r.WriteString(kHighlighterKey, "CommentStyle", "bi");
         },
         [](const TEditorOptions& o) { EXPECT_EQ(o.FindAttribute("Comment")->style, 0u); }},
    };
    int n = 0;
    for (auto& c : cases) {
        // Each case has its own file, so values from one case cannot fill the gaps another depends
        // on.
        platform::Registry reg("TarvelIDE", tmp.path() / (std::to_string(n++) + ".ini"));
        c.fill(reg);
        TEditorOptions o;
        o.LoadFromRegistry(reg, tmp.path().string());
        SCOPED_TRACE(c.what);
        c.check(o);
    }
    // Unknown letters are skipped and the text comes back in fixed order, so "UxB" becomes "BU".
    EXPECT_EQ(StyleToText(TextToStyle("UxB")), "BU");
    EXPECT_EQ(ColourIndex(0xFF0000), 11);
    // A colour has to match a palette entry exactly; there is no nearest match, and -1 stands for
    // none.
    EXPECT_EQ(ColourIndex(0x123456), -1);
}

TEST(MainProgrammerIni, SectionsInFileOrder) {
    TIniFile ini;
    ini.Parse("; comment\n[Zeta]\nFilename = z.exe \nParams=$hex-filename$\n[alpha]\nDisplay=Alpha One\nFilename=a\n"
              "HookFilename=hook\n[ mplab-development-mode ]\nNone=0\nSim=x\n[Broken]\nDisplay=B\n");
    const auto t = ReadProgrammerIni(ini);
    // Three of the four sections are programmers. The development modes have a section of their
    // own, recognised despite the blanks inside its brackets, and it is kept out of this list.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].Section, "Zeta");
    // Without a Display key the section name is shown. Blanks around the key, the equals sign and
    // the value are dropped, as "z.exe" shows.
    EXPECT_EQ(t[0].Display, "Zeta");
    EXPECT_EQ(t[0].Filename, "z.exe");
    EXPECT_EQ(t[1].Display, "Alpha One");
    EXPECT_EQ(t[1].HookFilename, "hook");
    // A section without a Filename is still listed, with the field empty, so callers have to check
    // it before starting anything.
    EXPECT_TRUE(t[2].Filename.empty());
    const auto modes = ReadDevelopmentModes(ini);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], (std::pair<std::string, int>{"None", 0}));
    EXPECT_EQ(modes[1].second, 1);  // not a number
    // The file the IDE ships.
    TIniFile shipped(testsupport::DistFolder() / "programmer.ini");
    ASSERT_TRUE(shipped.Load());
    const auto list = ReadProgrammerIni(shipped);
    ASSERT_FALSE(list.empty());
    // These checks tie the test to the first section of the shipped file; changing that section
    // means changing them too.
    EXPECT_EQ(list[0].Display, "Tarvel Loader");
    EXPECT_EQ(list[0].Filename, "Tarvel18_Loader");
    EXPECT_EQ(list[0].Params, "$long-hex-filename$ -iprogram");
}

TEST(MainInstance, OnlyAHeldLockMakesASecondStart) {
    platform::TempFolder tmp("inst-");
    const fs::path bus = tmp.path() / "bus";
    TApplicationInstance first(bus);
    ASSERT_TRUE(first.Detect());
    // Both objects live in one process, so the lock has to conflict between two openings of the
    // file. A record lock from fcntl belongs to the process and would let the second one in.
    TApplicationInstance second(bus);
    EXPECT_FALSE(second.Detect());
    // A lock file that cannot even be made is no reason to stay without a window.
    TApplicationInstance broken(tmp.path() / "no" / "such" / "\x01");
    // The parent folder is made and then loses its write permission, so nothing can be created
    // below it. Root ignores permission bits, hence the check of the user below, and the
    // permission is given back afterwards so that the folder can be cleaned up.
    fs::create_directories(tmp.path() / "no");
    ::chmod((tmp.path() / "no").c_str(), 0500);
    if (::geteuid() != 0) {
        EXPECT_TRUE(broken.Detect());
    }
    ::chmod((tmp.path() / "no").c_str(), 0700);
}

// Names handed over wait in the block in their order, none overwritten: each start learns that
// its own was taken. A name not taken in the time given is withdrawn; when the IDE ends without
// taking it, it is withdrawn too and the start, trying again, is the first. A name that cannot fit
// is refused, with nothing written.
TEST(MainInstance, EveryNameHandedOverIsTakenOrGivenBack) {
    platform::TempFolder tmp("inst-");
    const fs::path bus = tmp.path() / "bus";
    // Held by pointer so that the test can end the first instance while another one is still
    // waiting for it.
    auto first = std::make_unique<TApplicationInstance>(bus);
    ASSERT_TRUE(first->Detect());
    // Listening comes after Detect has won the lock and before any start hands over a name.
    ASSERT_TRUE(first->Listen());
    TApplicationInstance second(bus), third(bus);
    ASSERT_FALSE(second.Detect());
    ASSERT_FALSE(third.Detect());
    ASSERT_TRUE(second.HandOver("/w/two.bas", 0));
    ASSERT_TRUE(third.HandOver("/w/three.bas", 0));
    EXPECT_EQ(first->TakeHandOver(), std::optional<std::string>("/w/two.bas"));
    // The name was taken before this call, so even a wait of 0 reports Taken. The third start's
    // name is still in the block, as the next check shows.
    EXPECT_EQ(second.AwaitTaken(0), TApplicationInstance::Fate::Taken);
    EXPECT_TRUE(first->HandOverWaiting());
    EXPECT_EQ(first->TakeHandOver(), std::optional<std::string>("/w/three.bas"));
    EXPECT_EQ(third.AwaitTaken(0), TApplicationInstance::Fate::Taken);
    EXPECT_EQ(first->TakeHandOver(), std::nullopt);

    // Not taken in time: withdrawn, the later name stays.
    ASSERT_TRUE(second.HandOver("/w/late.bas", 0));
    ASSERT_TRUE(third.HandOver("/w/kept.bas", 0));
    // With no time left the start withdraws its own name, though it was the earlier of the two;
    // the next take therefore gives kept.bas.
    EXPECT_EQ(second.AwaitTaken(0), TApplicationInstance::Fate::NotTaken);
    EXPECT_EQ(first->TakeHandOver(), std::optional<std::string>("/w/kept.bas"));
    EXPECT_FALSE(first->HandOverWaiting());

    // A name too long for the block is refused; a block full of waiting names refuses a new one.
    EXPECT_FALSE(second.HandOver("/" + std::string(600, 'x'), 0));
    EXPECT_NE(second.error().find("too long"), std::string::npos) << second.error();
    const std::string long200 = "/" + std::string(199, 'y');
    ASSERT_TRUE(second.HandOver(long200, 0));
    // The same text is handed over twice and stays two entries, because each start waits for its
    // own.
    ASSERT_TRUE(third.HandOver(long200, 0));
    TApplicationInstance fourth(bus);
    ASSERT_FALSE(fourth.Detect());
    // Two names of 200 characters fill the block so far that a third is refused. The takes below
    // return the first two whole and then nothing, so the refusal left no trace.
    EXPECT_FALSE(fourth.HandOver(long200, 0));
    EXPECT_EQ(first->TakeHandOver(), std::optional<std::string>(long200));
    EXPECT_EQ(first->TakeHandOver(), std::optional<std::string>(long200));
    EXPECT_EQ(first->TakeHandOver(), std::nullopt);

    // The IDE ends without taking the name: withdrawn, and the start is now the first.
    ASSERT_TRUE(second.HandOver("/w/after.bas", 0));
    // Ending the first instance gives up the lock. The waiting start notices this and returns
    // HolderGone, and its next Detect wins the lock.
    first.reset();
    EXPECT_EQ(second.AwaitTaken(5000), TApplicationInstance::Fate::HolderGone);
    EXPECT_TRUE(second.Detect());
}

// The hand-over block goes with the lock's folder: one block for every spelling of that folder
// (a link to it too), another for another folder; the first start removes it when it ends.
TEST(MainInstance, TheHandOverBlockBelongsToTheLocksFolder) {
    platform::TempFolder tmp("inst-");
    const fs::path bus = tmp.path() / "bus", other = tmp.path() / "other";
    for (const fs::path& f : {bus, other}) {
        fs::create_directories(f);
        fs::permissions(f, fs::perms::owner_all, fs::perm_options::replace);
    }
    // The folders have to exist before the link is made and the names are compared, since a link
    // can be resolved only on disk.
    fs::create_directory_symlink(bus, tmp.path() / "link");
    // The folder x is not there, so the ".." has to be worked out from the text of the path; the
    // link in the next check has to be resolved through the file system.
    EXPECT_EQ(InstanceBlockName(bus), InstanceBlockName(tmp.path() / "x" / ".." / "bus"));
    EXPECT_EQ(InstanceBlockName(bus), InstanceBlockName(tmp.path() / "link"));
    EXPECT_NE(InstanceBlockName(bus), InstanceBlockName(other));
    // The object name starts with a slash. Joined as it is, it would count as an absolute path and
    // replace /dev/shm, so the slash is cut off.
    const fs::path object = fs::path("/dev/shm") / platform::SharedObjectName(InstanceBlockName(bus)).substr(1);
    {
        // The inner block ends every instance before the last check, which needs the first one's
        // clean-up to have run.
        TApplicationInstance first(bus);
        ASSERT_TRUE(first.Detect());
        ASSERT_TRUE(first.Listen());
        TApplicationInstance second(tmp.path() / "link");
        EXPECT_FALSE(second.Detect());
        EXPECT_TRUE(second.HandOver("/w/a.bas", 0));
        EXPECT_EQ(first.TakeHandOver(), std::optional<std::string>("/w/a.bas"));
        // Another folder has another lock, so this instance is a first one too while the other
        // still runs, and the name handed over below must not reach it.
        TApplicationInstance elsewhere(other);
        ASSERT_TRUE(elsewhere.Detect());
        ASSERT_TRUE(elsewhere.Listen());
        EXPECT_TRUE(second.HandOver("/w/b.bas", 0));
        EXPECT_EQ(elsewhere.TakeHandOver(), std::nullopt);
        // Looking leaves the hand-over waiting; taking it ends the wait.
        EXPECT_FALSE(elsewhere.HandOverWaiting());
        EXPECT_TRUE(first.HandOverWaiting());
        EXPECT_TRUE(first.HandOverWaiting());
        EXPECT_EQ(first.TakeHandOver(), std::optional<std::string>("/w/b.bas"));
        EXPECT_FALSE(first.HandOverWaiting());
        // Linux shows shared memory objects as files in this folder; where it does not exist the
        // check is left out.
        if (fs::is_directory("/dev/shm")) {
            EXPECT_TRUE(fs::exists(object));
        }
    }
    if (fs::is_directory("/dev/shm")) {
        EXPECT_FALSE(fs::exists(object)) << object;
    }
}

TEST(MainPluginToolbar, MoveUpGoesTowardsTheStartAndTheOrderIsKept) {
    platform::TempFolder tmp("tb-");
    const fs::path folder = tmp.path() / "plugins";
    fs::create_directories(folder / "A");
    fs::create_directories(folder / "B");
    for (const char* n : {"A", "B"}) {
        TPlugin p;
        p.Name = std::string("Tool ") + n;
        p.Target = "/bin/true";
        p.OnToolbar = true;
        ASSERT_TRUE(p.SaveToFile(folder / n / (std::string(n) + ".qbp")));
    }
    TPluginMgr mgr(folder, {}, tmp.path() / "bus");
    mgr.Reload();
    ASSERT_EQ(mgr.PluginCount(), 2);
    TPluginToolbar bar(mgr);
    platform::Registry reg("TarvelIDE", tmp.path() / "r.ini");
    bar.LoadFromRegistry(reg);  // nothing stored: the defaults, then every OnToolbar plug-in
    ASSERT_EQ(bar.ButtonCount(), 2);
    // The names are copied in the order found, so the test does not depend on which plug-in comes
    // first, and later moves cannot change them.
    const std::string first = bar.Entries[0].PluginFile, second = bar.Entries[1].PluginFile;
    bar.AddSeparator();
    // The bar goes from first, second, separator to second, first, separator, and MoveDown(1) then
    // makes it second, separator, first. A move past either end returns false.
    EXPECT_TRUE(bar.MoveUp(1));
    EXPECT_EQ(bar.Entries[0].PluginFile, second);
    EXPECT_FALSE(bar.MoveUp(0));
    EXPECT_TRUE(bar.MoveDown(1));
    EXPECT_EQ(bar.Entries[2].PluginFile, first);
    EXPECT_FALSE(bar.MoveDown(2));
    bar.SaveToRegistry(reg);
    // Stored names count from 1, so the separator at index 1 is found under "2".
    EXPECT_EQ(reg.ReadString(kPluginToolbarKey, "2").value_or(""), "SEP");
    TPluginToolbar again(mgr);
    again.LoadFromRegistry(reg);
    // The plug-ins are still marked for the toolbar, but those already in the stored list are not
    // added again: three entries, not five.
    ASSERT_EQ(again.Entries.size(), 3u);
    EXPECT_EQ(again.Entries[0].PluginFile, second);
    EXPECT_EQ(again.Entries[1].Kind, 1);
    // Both captions lose their outer blanks; this one also loses its "v2" and gets a capital T.
    EXPECT_EQ(GetPluginButtonCaption(" ASCII table v2 "), "ASCII Table");
    EXPECT_EQ(GetPluginButtonCaption(" Mine "), "Mine");
}

TEST(MainRandomInput, IniReadersSurviveAnyBytes) {
    // The fixed seed makes the rounds repeatable, so a failing one comes back on the next run.
    std::mt19937 rng(20261214);
    const std::string alphabet = "[]=;\n\r \tABCxyz019-\x00\xff";
    // Even rounds draw on characters of ini syntax, so that sections and keys form often; odd
    // rounds use arbitrary bytes. The length runs from 0 to 299, so empty text is covered too.
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i)
            text += round % 2 ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        TIniFile ini;
        ini.Parse(text);
        TIniFile again;
        again.Parse(ini.Text());
        // The second output is compared with the first and not with the random input: what has
        // been written once must read back to the same text.
        ASSERT_EQ(again.Text(), ini.Text());
        TFileItem item;
        item.ReadSideFile(ini);
        // Whatever the bytes were, the fields must lie in the ranges the rest of the item relies
        // on: 0..255 for the rollover and 0..4 for the image.
        ASSERT_GE(item.VersionRollover, 0);
        ASSERT_LE(item.VersionRollover, 255);
        ASSERT_GE(item.StatusImage, 0);
        ASSERT_LE(item.StatusImage, 4);
        (void)ReadProgrammerIni(ini);
        (void)ReadDevelopmentModes(ini);
    }
}

}  // namespace

namespace {

// Back and Forward: a move pushes the file left and empties Forward; Back and Forward trade the
// current file for the last entry of one list; duplicates stay; empty lists give nothing.
TEST(ExplorerHistory, BackAndForwardTradeTheCurrentFile) {
    ide::TExplorerHistory h;
    EXPECT_FALSE(h.Back("/a.bas"));
    EXPECT_FALSE(h.CanGoBack());
    h.Push("/a.bas");
    h.Push("/b.bas");
    h.Push("/a.bas");
    EXPECT_EQ(h.BackList(), (std::vector<std::string>{"/a.bas", "/b.bas", "/a.bas"}));
    // The lists run from oldest to newest. Back from c takes the last a and puts c into Forward;
    // Back from a takes b and adds a, which leaves one a behind. Forward from b then returns a and
    // puts b back.
    EXPECT_EQ(h.Back("/c.bas"), "/a.bas");
    EXPECT_EQ(h.Back("/a.bas"), "/b.bas");
    EXPECT_EQ(h.ForwardList(), (std::vector<std::string>{"/c.bas", "/a.bas"}));
    EXPECT_EQ(h.Forward("/b.bas"), "/a.bas");
    EXPECT_TRUE(h.CanGoForward());
    h.Push("/a.bas");  // a new move forgets the way forward
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_FALSE(h.Forward("/d.bas"));
    // The failed Forward did not store /d.bas: a call that finds its list empty leaves both lists
    // as they were.
    EXPECT_EQ(h.BackList(), (std::vector<std::string>{"/a.bas", "/b.bas", "/a.bas"}));
}

}  // namespace
