// The update manager binding against the stand-in library (tests/ide/DupMgrStandIn.cpp), a
// stand-in without most entry points, and no library at all; and the check of the program a
// pending update names.
#include "ide/shell/cDupManager.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

using namespace ide;
namespace fs = std::filesystem;

namespace {

// The callback carries a code and no context pointer, so the codes land in a global. SetUp empties
// it, or one test would see the codes of the test before.
std::vector<std::uint32_t> g_codes;
extern "C" void RecordStatus(std::uint32_t code) { g_codes.push_back(code); }

class UpdateManager : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = tmp_.path() / "dup.log";
        setenv("DUPMGR_LOG", log_.c_str(), 1);
        // The environment belongs to the whole process, so a value set by one test would still be
        // there in the next one.
        for (const char* v : {"DUPMGR_AVAILABLE", "DUPMGR_PENDING", "DUPMGR_FILE", "DUPMGR_PARAMS", "DUPMGR_STATUS"}) unsetenv(v);
        g_codes.clear();
    }
    // Gives an empty text while no call has created the log, so a test can compare it without
    // checking for the file first.
    std::string Log() { return fs::exists(log_) ? testsupport::ReadFile(log_) : std::string(); }
    platform::TempFolder tmp_{"dupmgr-"};
    fs::path log_;
};

TEST_F(UpdateManager, WithoutTheLibraryEveryCallGivesItsFallback) {
    TDupManagerInterface dup({tmp_.path() / "libdupmgr.so", "libdupmgr-not-here.so"});
    EXPECT_FALSE(dup.Loaded());
    EXPECT_FALSE(dup.IsAvailable());
    dup.SetStatusCallback(&RecordStatus);
    dup.SetConnectionMode(0xE000);
    // The mode set on the line before is not remembered: 0xE000 went in, and the fallback 0xA000
    // comes out.
    EXPECT_EQ(dup.GetConnectionMode(), 0xA000u);
    EXPECT_FALSE(dup.GetUpdateIsPending());
    // Filled beforehand, so that the empty results below prove that the call clears both texts.
    std::string file = "x", params = "y";
    dup.GetUpdateInformation(file, params);
    EXPECT_EQ(file, "");
    EXPECT_EQ(params, "");
    dup.SetManualUpdateCall(true);
    dup.SaveUpdateFile();
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(UpdateManager, TheLibraryIsCalledAndAnswers) {
    setenv("DUPMGR_AVAILABLE", "1", 1);
    setenv("DUPMGR_PENDING", "1", 1);
    setenv("DUPMGR_FILE", "/opt/tarvel/update.sh", 1);
    setenv("DUPMGR_PARAMS", "--quiet now", 1);
    setenv("DUPMGR_STATUS", "4,5,0xFFFF", 1);
    // A candidate that is not there is passed over.
    TDupManagerInterface dup({tmp_.path() / "libdupmgr.so", DUPMGR_STANDIN});
    ASSERT_TRUE(dup.Loaded());
    EXPECT_TRUE(dup.IsAvailable());
    dup.SetStatusCallback(&RecordStatus);
    // The codes are compared straight after the callback is set, so all three must have arrived by
    // the time that call returns.
    EXPECT_EQ(g_codes, (std::vector<std::uint32_t>{4, 5, 0xFFFF}));
    dup.SetConnectionMode(0xE000);
    // 0xC000 is neither the mode just set nor the fallback 0xA000, so it can only have come from
    // the library.
    EXPECT_EQ(dup.GetConnectionMode(), 0xC000u);
    EXPECT_TRUE(dup.GetUpdateIsPending());
    dup.SetManualUpdateCall(true);
    dup.SetManualUpdateCall(false);
    std::string file, params;
    dup.GetUpdateInformation(file, params);
    EXPECT_EQ(file, "/opt/tarvel/update.sh");
    EXPECT_EQ(params, "--quiet now");
    dup.SaveUpdateFile();
    // Comparing the whole log checks the order and number of the calls as well. True reaches the
    // library as -1, false as 0.
    EXPECT_EQ(Log(), "IsAvailable\nSetStatusCallback\nSetConnectionMode 0xe000\nGetConnectionMode\nGetUpdateIsPending\n"
                     "SetManualUpdateCall -1\nSetManualUpdateCall 0\nGetUpdateInformation\nSaveUpdateFile\n");
}

TEST_F(UpdateManager, AFullBufferEndsAtItsSize) {
    setenv("DUPMGR_FILE", "long", 1);
    TDupManagerInterface dup({DUPMGR_STANDIN});
    std::string file, params;
    dup.GetUpdateInformation(file, params);
    // The text must stop at 261 characters: when the name fills the buffer, the buffer's size has
    // to bound it.
    EXPECT_EQ(file, std::string(261, 'x'));
}

TEST_F(UpdateManager, AMissingEntryPointGivesItsFallbackAlone) {
    TDupManagerInterface dup({DUPMGR_PARTIAL});
    ASSERT_TRUE(dup.Loaded());
    EXPECT_FALSE(dup.IsAvailable());
    EXPECT_EQ(dup.GetConnectionMode(), 0xC000u);  // there
    EXPECT_FALSE(dup.GetUpdateIsPending());        // missing
    dup.SetStatusCallback(&RecordStatus);
    dup.SetConnectionMode(0xA000);
    dup.SaveUpdateFile();
    std::string file = "x", params = "y";
    dup.GetUpdateInformation(file, params);
    EXPECT_EQ(file + params, "");
    // Two calls leave a line, so the false from IsAvailable above was the library's own answer,
    // while the other results were fallbacks.
    EXPECT_EQ(Log(), "IsAvailable\nGetConnectionMode\n");
}

TEST_F(UpdateManager, StatusTexts) {
    // Codes with no text of their own, such as 13 just past the last named one, must give an empty
    // text and not a neighbour's.
    const std::pair<std::uint32_t, const char*> table[] = {
        {0, ""}, {1, "No new updates"}, {2, "New updates found, select VIEW...ONLINE UPDATES to access"},
        {3, "New updates found"}, {4, "Connecting to update server..."}, {7, "Downloading, please wait..."},
        {12, "Update cancelled by user"}, {13, ""}, {99, ""}, {0xFFFE, ""}};
    for (const auto& [code, text] : table) EXPECT_EQ(DupStatusText(code), text) << code;
}

TEST_F(UpdateManager, OnlyAnExecutableInsideTheIdesFoldersIsStarted) {
    const fs::path app = tmp_.path() / "app", user = tmp_.path() / "user", other = tmp_.path() / "other";
    const fs::path inApp = testsupport::WriteFile(app / "Update" / "setup.sh", "#!/bin/sh\n");
    const fs::path inUser = testsupport::WriteFile(user / "setup.sh", "#!/bin/sh\n");
    const fs::path outside = testsupport::WriteFile(other / "setup.sh", "#!/bin/sh\n");
    const fs::path plain = testsupport::WriteFile(app / "readme.txt", "text\n");
    // readme.txt is left without the execute bit, so its refusal below is due to that and not to
    // its folder.
    for (const fs::path& p : {inApp, inUser, outside}) ::chmod(p.c_str(), 0755);
    // The link lies inside an allowed folder but its target does not, so links must be resolved
    // before the folder is compared.
    fs::create_symlink(outside, app / "link.sh");
    fs::create_directories(tmp_.path() / "app2");
    // The path of app2 begins with the text of app. A plain prefix comparison would accept it;
    // whole path components must match.
    const fs::path lookalike = testsupport::WriteFile(tmp_.path() / "app2" / "setup.sh", "#!/bin/sh\n");
    ::chmod(lookalike.c_str(), 0755);
    const std::vector<fs::path> folders{app, user};
    EXPECT_EQ(ResolveUpdateProgram(inApp.string(), folders), fs::canonical(inApp));
    // A relative name is looked up below the given folders, here found in app.
    EXPECT_EQ(ResolveUpdateProgram("Update/setup.sh", folders), fs::canonical(inApp));
    EXPECT_EQ(ResolveUpdateProgram(inUser.string(), folders), fs::canonical(inUser));
    for (const std::string& refused :
         {outside.string(), (app / ".." / "other" / "setup.sh").string(), (app / "link.sh").string(), plain.string(),
          lookalike.string(), (app / "none.sh").string(), std::string(), app.string(), std::string("/bin/sh")})
        EXPECT_EQ(ResolveUpdateProgram(refused, folders), fs::path()) << refused;
    // The program accepted above is refused here: an empty folder list allows nothing.
    EXPECT_EQ(ResolveUpdateProgram(inApp.string(), {}), fs::path());
}

}  // namespace
