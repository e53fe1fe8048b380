// The settings store: typed values, case-blind keys, atomic saves, damaged files.
#include "platform/Registry.h"

#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using platform::Registry;

namespace {

// Gives each test a temporary folder of its own. File() only builds a path: neither the folder nor
// the file exists until a test saves or writes there, so a first Save() has to create the folder
// as well.
class RegistryTest : public ::testing::Test {
protected:
    platform::TempFolder tmp_{"reg-"};
    std::filesystem::path File() const { return tmp_.path() / "VernadelUK" / "CorvidIDE.ini"; }
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAcrossASave) {
    Registry reg("CorvidIDE", File());
    reg.WriteBool("Plugin\\QBAssembler\\MainWindow", "Maximized", true);
    reg.WriteInt("Plugin\\QBAssembler\\MainWindow", "Top", -12);
    reg.WriteString("Plugin\\QBAssembler\\Editor", "LastFile", "/w/My.Proj/Bad=1.asm");
    // Every character here could be mistaken for syntax: the newline would end the entry, and a
    // literal %41 must not come back as the letter A.
    reg.WriteString("Odd", "Text", "line1\nline2 %41 [x] ;=");
    ASSERT_TRUE(reg.Save());

    // A second object on the same path, so what it reads can only have come through the disk.
    Registry back("CorvidIDE", File());
    ASSERT_TRUE(back.Load());
    // Slashes stand for backslashes in a key, and neither the key nor the value name depends on
    // case.
    EXPECT_EQ(back.ReadBool("plugin/qbassembler/MAINWINDOW", "maximized"), std::optional<bool>(true));
    EXPECT_EQ(back.ReadInt("Plugin\\QBAssembler\\MainWindow", "Top"), std::optional<int>(-12));
    EXPECT_EQ(back.ReadString("Plugin\\QBAssembler\\Editor", "LastFile"), std::optional<std::string>("/w/My.Proj/Bad=1.asm"));
    EXPECT_EQ(back.ReadString("Odd", "Text"), std::optional<std::string>("line1\nline2 %41 [x] ;="));
    // A read of the other type fails, as the registry's does.
    EXPECT_FALSE(back.ReadString("Plugin\\QBAssembler\\MainWindow", "Top"));
    EXPECT_FALSE(back.ReadDword("Plugin\\QBAssembler\\Editor", "LastFile"));
    EXPECT_FALSE(back.ReadDword("Missing", "Top"));
}

TEST_F(RegistryTest, TheRootKeyKeepsItsOwnValues) {
    Registry reg("TarvelIDE", File());
    // The empty key name is the root key. Its values must come back apart from those of a named
    // key such as Editor.
    reg.WriteBool("", "QBSFTU", false);
    reg.WriteString("Editor", "LastFile", "/w/a.bas");
    ASSERT_TRUE(reg.Save());
    Registry back("TarvelIDE", File());
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.ReadBool("", "QBSFTU"), std::optional<bool>(false));
    EXPECT_EQ(back.ReadString("Editor", "LastFile"), std::optional<std::string>("/w/a.bas"));
    // Lines before the first section header still belong to no key.
    back.Parse("QBSFTU=dword:1\n[Editor]\nX=sz:y\n");
    // Tests for absence, not for the value false: an optional holding false would itself count as
    // true here. Since QBSFTU was readable before Parse(), this also shows that Parse() drops the
    // earlier contents instead of adding to them.
    EXPECT_FALSE(back.ReadBool("", "QBSFTU"));
}

TEST_F(RegistryTest, KeysExistThroughTheirSubkeysAndDeleteWithThem) {
    Registry reg("CorvidIDE", File());
    reg.WriteString("AvailableProgrammer\\0", "DisplayName", "A");
    reg.WriteString("AvailableProgrammer\\1", "DisplayName", "B");
    reg.WriteInt("AvailableProgrammer", "Count", 2);
    EXPECT_TRUE(reg.KeyExists("AvailableProgrammer"));
    EXPECT_EQ(reg.SubKeys("AvailableProgrammer"), (std::vector<std::string>{"0", "1"}));
    // Removes only the subkey 0; its sibling 1 and the parent stay.
    reg.DeleteKey("AvailableProgrammer\\0");
    EXPECT_EQ(reg.SubKeys("AvailableProgrammer"), (std::vector<std::string>{"1"}));
    // Deleting the parent, here in another case, takes the remaining subkey 1 and the parent's own
    // Count value with it.
    reg.DeleteKey("availableprogrammer");
    EXPECT_FALSE(reg.KeyExists("AvailableProgrammer\\1"));
    EXPECT_FALSE(reg.KeyExists("AvailableProgrammer"));
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestRead) {
    // One kind of damage a line: "[Options" lacks its closing bracket, 99999999999 is above the
    // 32-bit limit of 4294967295, "=sz:x" has no name and "D=other" has no type. B and C, standing
    // between damaged lines, must still be read, and the lone percent sign at the end of C is kept
    // as text. The header "[]" ends the Options section, so E must not turn up there.
    testsupport::WriteFile(File(), "garbage\n[Options\nName=dword:1\n[Options]\nA=dword:99999999999\nB=dword:7\n"
                                   "C=sz:ok%\n=sz:x\nD=other\n[]\nE=dword:1\n");
    Registry reg("CorvidIDE", File());
    ASSERT_TRUE(reg.Load());
    EXPECT_FALSE(reg.ValueExists("Options", "A"));
    EXPECT_EQ(reg.ReadDword("Options", "B"), std::optional<std::uint32_t>(7));
    EXPECT_EQ(reg.ReadString("Options", "C"), std::optional<std::string>("ok%"));
    EXPECT_FALSE(reg.ValueExists("Options", "D"));
    EXPECT_FALSE(reg.ValueExists("Options", "E"));
}

TEST_F(RegistryTest, TheDefaultFileFollowsXdgConfigHome) {
    // The variable belongs to the whole process, so it is set before the call and removed after
    // it, lest later tests see this temporary folder.
    setenv("XDG_CONFIG_HOME", tmp_.path().c_str(), 1);
    EXPECT_EQ(Registry::DefaultFile("CorvidIDE"), tmp_.path() / "VernadelUK" / "CorvidIDE.ini");
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegistryTest, ASaveThatCannotBeWrittenFailsAndLeavesTheOldFile) {
    testsupport::WriteFile(File(), "[K]\nV=dword:1\n");
    Registry reg("CorvidIDE", File() / "sub" / "x.ini");  // a file stands where a folder must be
    reg.WriteInt("K", "V", 2);
    std::string error;
    EXPECT_FALSE(reg.Save(&error));
    EXPECT_FALSE(error.empty());
    // The failed save went to a path below this file, which therefore has to keep its bytes: V is
    // still 1, not the 2 held in memory.
    EXPECT_EQ(testsupport::ReadFile(File()), "[K]\nV=dword:1\n");
}

}  // namespace

namespace {

// Any text a value holds, and any damaged file, comes back from the writer as it was read.
TEST(RegistryText, AnyValueTextSurvivesARoundTrip) {
    // Neither object loads or saves, so the path is never opened; the text goes from Serialize()
    // to Parse() in memory.
    Registry reg("X", "/nonexistent/X.ini");
    const std::string texts[] = {" lead", "trail ", "a=b", "line\nbreak\r", "back\\slash", "\ttab",
                                 "[not a section]", ";not a comment", "", "50%", "%41"};
    // The loop variable must be a reference into the array: its address minus the start gives the
    // index, so the values are named v0 to v10 and the reading loop finds the same names.
    for (const auto& t : texts) reg.WriteString("Options\\Highlighter", "v" + std::to_string(&t - texts), t);
    Registry back("X", "/nonexistent/X.ini");
    back.Parse(reg.Serialize());
    for (const auto& t : texts)
        EXPECT_EQ(back.ReadString("Options\\Highlighter", "v" + std::to_string(&t - texts)), t);
}

TEST(RegistryText, RandomTextNeverBreaksTheReader) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string text(rng() % 200, '\0');
        // The set has 23 characters, d counted twice, mostly ones the format gives a meaning to.
        // The modulus has to follow the length of the literal when either changes.
        for (auto& c : text) c = "[]=\\\n\r ;#%:abcKVdwordsz"[rng() % 23];
        Registry once("X", "/nonexistent/X.ini");
        once.Parse(text);
        Registry twice("X", "/nonexistent/X.ini");
        twice.Parse(once.Serialize());
        // The random text itself need not come back, since damaged lines are dropped. What the
        // first reading kept must be stable, though: writing it, reading it and writing it again
        // gives the same text.
        EXPECT_EQ(twice.Serialize(), once.Serialize()) << text;
    }
}

}  // namespace
