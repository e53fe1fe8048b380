/*
 * Runs the library search, the first-run copying and the folder table against real files, since
 * links, letter case and missing folders matter here. The first two tests build a tree below an
 * Env's private folder, call one function and look at what it found or left on disk. The third
 * sets environment variables for the whole process and reads the table anew after each change.
 */
#include "ide/source-model/Library.h"

#include "IdeFixtures.h"

#include <gtest/gtest.h>

using namespace ide;
using idetest::Env;

TEST(Library, FolderWalksDoNotFollowLinkedFolders) {
    Env s;
    fs::path lib = s.folders.GetLibraryFolder();
    testsupport::WriteFile(lib / "x" / "a.qbd", "");
    testsupport::WriteFile(lib / "y.QBD", "");
    // This link leads back to an ancestor, so a walk that followed it would not end; the next one
    // would list a.qbd a second time under z.
    fs::create_directory_symlink(lib, lib / "x" / "loop");
    fs::create_directory_symlink(lib / "x", lib / "z");
    std::vector<fs::path> found;
    TCompilerLibrary::FindLibraryFiles(lib, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], lib / "x" / "a.qbd");
    EXPECT_EQ(found[1], lib / "y.QBD");
    found.clear();
    // A folder that does not exist gives no files and no exception.
    TCompilerLibrary::FindLibraryFiles(s.tmp.path() / "none", found);
    EXPECT_TRUE(found.empty());
}

TEST(Library, FirstRunSetupCopiesWhatTheUserLacks) {
    Env s;
    fs::path shared = s.folders.GetAllUsersFolder();
    testsupport::WriteFile(shared / "Plugin" / "p.ini", "plugin");
    testsupport::WriteFile(shared / "samples" / "blink.bas", "new");
    testsupport::WriteFile(shared / "samples" / "sub" / "x.INC", "inc");
    testsupport::WriteFile(shared / "samples" / "guide.pdf", "pdf");
    testsupport::WriteFile(shared / "samples" / "notes.txt", "txt");
    fs::create_directories(shared / "samples" / "empty");
    testsupport::WriteFile(shared / "library" / "lib.bas", "bas");
    testsupport::WriteFile(shared / "library" / "lib.qbd", "qbd");
    fs::path samples = s.folders.GetUserHomeFolder() / "Samples";
    // The user's blink.bas is there before the set-up runs, so finding "mine" afterwards proves
    // that it was not overwritten.
    testsupport::WriteFile(samples / "blink.bas", "mine");
    RunFirstRunSetup(s.folders);
    EXPECT_EQ(testsupport::ReadFile(s.folders.GetUserPluginFolder() / "p.ini"), "plugin");
    EXPECT_EQ(testsupport::ReadFile(samples / "blink.bas"), "mine");
    EXPECT_TRUE(fs::exists(samples / "sub" / "x.INC"));
    EXPECT_TRUE(fs::exists(samples / "guide.pdf"));
    // Samples are filtered by extension, in either letter case, while an empty folder is still
    // made.
    EXPECT_FALSE(fs::exists(samples / "notes.txt"));
    EXPECT_TRUE(fs::is_directory(samples / "empty"));
    EXPECT_TRUE(fs::exists(s.folders.GetLibraryFolder() / "lib.bas"));
    EXPECT_FALSE(fs::exists(s.folders.GetLibraryFolder() / "lib.qbd"));
    EXPECT_TRUE(fs::is_directory(s.folders.GetUserFolder()));
    EXPECT_TRUE(fs::is_directory(s.folders.GetDatabaseFolder()));
}

TEST(Library, FolderTableFromTheEnvironment) {
    setenv("XDG_DATA_HOME", "/d/data", 1);
    setenv("HOME", "/h/user", 1);
    OSFolders f = OSFolders::FromEnvironment();
    EXPECT_EQ(f.GetDatabaseFolder(), fs::path("/d/data/Tarvel/Database"));
    EXPECT_EQ(f.GetUserPluginFolder(), fs::path("/d/data/Tarvel/Plugin"));
    EXPECT_EQ(f.GetLibraryFolder(), fs::path("/h/user/Tarvel/Library"));
    EXPECT_EQ(f.GetUserFolder(), fs::path("/h/user/Tarvel/User"));
    EXPECT_EQ(f.GetAllUsersFolder(), f.GetAppFolder() / "share" / "tarvel");
    // A relative XDG_DATA_HOME is ignored and the path falls back to .local/share below HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(OSFolders::FromEnvironment().GetDatabaseFolder(), fs::path("/h/user/.local/share/Tarvel/Database"));
}
