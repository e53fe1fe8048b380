/*
 * Checks the file helpers against real files: case-blind lookup, replacing a file in one step,
 * private temporary folders, and name handling. Each test that touches the disk builds its own
 * TempFolder and fills it through testsupport::WriteFile, so the tests share no state and need no
 * order. The path WriteFile returns then serves as the reference for what a helper found or left
 * alone.
 */
#include "platform/Files.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(Files, FindFileCaseBlindPrefersTheExactName) {
    platform::TempFolder tmp;
    testsupport::WriteFile(tmp.path() / "A.LST", "upper");
    EXPECT_EQ(platform::FindFileCaseBlind(tmp.path(), "a.lst")->filename(), "A.LST");
    // Needs a file system that tells case apart. With both spellings present, each request must
    // get its own file, although "a.lst" was answered with A.LST a moment ago.
    testsupport::WriteFile(tmp.path() / "a.lst", "lower");
    EXPECT_EQ(platform::FindFileCaseBlind(tmp.path(), "a.lst")->filename(), "a.lst");
    EXPECT_EQ(platform::FindFileCaseBlind(tmp.path(), "A.LST")->filename(), "A.LST");
    EXPECT_FALSE(platform::FindFileCaseBlind(tmp.path(), "b.lst"));
    // A folder that does not exist gives an empty result, not an exception.
    EXPECT_FALSE(platform::FindFileCaseBlind(tmp.path() / "missing", "a.lst"));
}

TEST(Files, ReplaceFileReplacesALinkInsteadOfFollowingIt) {
    platform::TempFolder tmp;
    auto victim = testsupport::WriteFile(tmp.path() / "victim.txt", "precious");
    auto link = tmp.path() / "out.hex";
    // Writing through the link would change victim.txt. The checks below need the link itself to
    // be gone and a plain file to stand under its name.
    fs::create_symlink(victim, link);
    ASSERT_TRUE(platform::ReplaceFile(link, "new"));
    EXPECT_EQ(testsupport::ReadFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(testsupport::ReadFile(link), "new");
}

TEST(Files, ReplaceFileFailureLeavesNothingBehind) {
    platform::TempFolder tmp;
    auto dir = tmp.path() / "ro";
    fs::create_directory(dir);
    auto target = testsupport::WriteFile(dir / "f.txt", "old");
    // Renaming a file over a folder fails: the old contents stay and no temporary remains.
    fs::create_directory(dir / "sub");
    std::string err;
    EXPECT_FALSE(platform::ReplaceFile(dir / "sub", "x", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) { (void)e; ++n; }
    // The two entries are f.txt and sub; a temporary file left by the failed call would make
    // three.
    EXPECT_EQ(n, 2);
}

TEST(Files, TempFolderIsPrivateAndRemoved) {
    // Declared outside the block so that the path outlives the folder, whose destructor runs at
    // the inner closing brace.
    fs::path p;
    {
        platform::TempFolder a, b;
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a.path(), b.path());
        struct stat st {};
        ASSERT_EQ(stat(a.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        testsupport::WriteFile(a.path() / "a.s", "x");
        p = a.path();
    }
    EXPECT_FALSE(fs::exists(p));
}

TEST(Files, WithExtensionAndCaseBlindCompare) {
    EXPECT_EQ(platform::WithExtension("/x/prog.bas", ".kve"), fs::path("/x/prog.kve"));
    // The dot in the folder name x.y must not be taken for the start of an extension: prog has
    // none, so .asm is added to it.
    EXPECT_EQ(platform::WithExtension("/x.y/prog", ".asm"), fs::path("/x.y/prog.asm"));
    EXPECT_TRUE(platform::EqualsCaseBlind("a.LsT", "A.lst"));
    EXPECT_FALSE(platform::EqualsCaseBlind("a.lst", "a.ls"));
}

TEST(Files, FindRegularFileCaseBlindWalksEachComponent) {
    platform::TempFolder tmp;
    auto file = testsupport::WriteFile(tmp.path() / "Defs" / "Lcd.INC", "x");
    fs::create_directory(tmp.path() / "lib");
    struct Case { const char* name; bool found; };
    // Backslashes separate components as slashes do, and ".." is walked too. "defs" and "lib"
    // match existing entries, but these are folders, so nothing is found.
    for (const Case& c : {Case{"Defs/Lcd.INC", true}, Case{"defs/lcd.inc", true}, Case{"DEFS\\LCD.INC", true},
                          Case{"lib/../defs/lcd.inc", true}, Case{"defs", false}, Case{"lib", false},
                          Case{"defs/other.inc", false}, Case{"none/lcd.inc", false}}) {
        auto found = platform::FindRegularFileCaseBlind(tmp.path(), c.name);
        EXPECT_EQ(found.has_value(), c.found) << c.name;
        if (found && c.found) {
            // Compares the files themselves, not their spelling, as the found path may be written
            // differently from the reference.
            EXPECT_TRUE(fs::equivalent(*found, file)) << c.name;
        }
    }
    // An absolute name is walked from its root.
    std::string upper = (tmp.path() / "DEFS" / "LCD.INC").string();
    auto found = platform::FindRegularFileCaseBlind({}, upper);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(fs::equivalent(*found, file));
}
