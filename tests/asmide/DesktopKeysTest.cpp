// Keystrokes typed into a started program's window through XTest, on a private Xvfb display
// (skipped where Xvfb is not installed), and the clear answers where no X11 display exists.
#include "platform/DesktopKeys.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::DesktopKey;
using platform::DesktopKeysResult;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

TEST(DesktopKeys, VirtualKeysBecomeKeySymbols) {
    const std::pair<int, unsigned long> table[] = {
        {'P', 'p'}, {'X', 'x'}, {'7', '7'}, {0x70, 0xFFBE} /* "p": F1 */, {0x7B, 0xFFC9} /* F12 */,
        {0x60, 0xFFB0}, {0x0D, 0xFF0D}, {0x1B, 0xFF1B}, {' ', ' '}, {'$', 0xFF50} /* VK_HOME */, {0x07, 0}, {0, 0}};
    for (const auto& [vk, sym] : table) EXPECT_EQ(platform::KeysymForVirtualKey(vk), sym) << vk;
}

TEST(DesktopKeys, WithoutADisplayNothingIsSentAndTheReasonIsGiven) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(platform::SendDesktopKeys(::getpid(), {{'X'}}, 0), DesktopKeysResult::NoDisplay);
    setenv("DISPLAY", ":4711", 1);  // no server there
    EXPECT_EQ(platform::SendDesktopKeys(::getpid(), {{'X'}}, 0), DesktopKeysResult::NoDisplay);
    EXPECT_NE(platform::DescribeDesktopKeysResult(DesktopKeysResult::NoDisplay).find("X11 desktop"), std::string::npos);
    if (saved.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", saved.c_str(), 1);
}

TEST(DesktopKeys, TheListIsTypedIntoTheProgramsWindow) {
    if (!desktoptest::DesktopRun::DisplayAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    platform::TempFolder tmp("keys-");
    // A display of its own, with no window manager: the keys' own focus is what is tested.
    desktoptest::DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path(), false), "");
    const fs::path report = tmp.path() / "keys.txt";
    platform::Process sink;
    ASSERT_TRUE(sink.Start(KEY_SINK_PATH, {report.string()}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(report) && testsupport::ReadFile(report).find("ready") != std::string::npos; }));
    // ctrl+P, alt+F, X and "p" (0x70, which is F1).
    const DesktopKeysResult r = platform::SendDesktopKeys(sink.pid(), {{'P', true, false}, {'F', false, true}, {'X'}, {0x70}}, testsupport::kEventWaitMs);
    EXPECT_EQ(r, DesktopKeysResult::Sent) << platform::DescribeDesktopKeysResult(r);
    const std::string expected = "ready\nkey 0x50 ctrl\nkey 0x46 alt\nkey 0x58\nkey 0x1000030\n";
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(report) == expected; })) << testsupport::ReadFile(report);
    // A process without a window: nothing to type into.
    EXPECT_EQ(platform::SendDesktopKeys(sink.pid() + 100000, {{'X'}}, 300), DesktopKeysResult::NoWindow);
    sink.Terminate();
    sink.Wait();
}

}  // namespace

// The real QBAssembler on a private Xvfb display: "delayms" and F1 typed through XTest as a user
// types them. The first F1 shows the word's hint, the second opens its section of the built
// guide with the desktop's opener (here a stand-in xdg-open that writes down what it was given).
TEST(DesktopKeys, F1InTheRunningQBAssemblerOpensTheWordsSection) {
    if (!desktoptest::DesktopRun::DisplayAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    platform::TempFolder tmp("asmf1-");
    const fs::path home = tmp.path() / "home";
    testsupport::WriteFile(home / ".local/share/Tarvel/KVX/Database/user.qbd",
                           "DATABASE\nKEY (\"DELAYMS\") HIGHLIGHTER = keyword HINT = \"<b>DELAYMS</b> milliseconds\"\n"
                           "  HELP = \"Docs/devices.html\" -> \"delayms-pause\" DEVICECORE = [DCALL] ENDKEY\nEND DATABASE\n");
    const fs::path opened = tmp.path() / "opened.txt";
    const fs::path opener = testsupport::WriteFile(tmp.path() / "bin" / "xdg-open", "#!/bin/sh\necho \"$1\" >> " + opened.string() + "\n");
    fs::permissions(opener, fs::perms::owner_all);
    // A display of its own (the home is `tmp`/home), with no window manager.
    desktoptest::DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path(), false), "");
    desktoptest::Environment env;
    env.Set("PATH", (tmp.path() / "bin").string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    platform::Process program;
    ASSERT_TRUE(program.Start(testsupport::DistFolder() / "QBAssembler", {}, platform::ChildOutput::Null));
    // 'D' ... 'S' are the letter keys (typed in lower case); 0x70 is F1, 0x0D Enter.
    std::vector<DesktopKey> word;
    for (char c : std::string("DELAYMS")) word.push_back({c});
    DesktopKeysResult r = platform::SendDesktopKeys(program.pid(), word, testsupport::kEventWaitMs);
    EXPECT_EQ(r, DesktopKeysResult::Sent) << platform::DescribeDesktopKeysResult(r);
    r = platform::SendDesktopKeys(program.pid(), {{0x70}}, testsupport::kEventWaitMs);
    EXPECT_EQ(r, DesktopKeysResult::Sent);
    // The first F1 shows the hint (a window no window manager would handle), and opens nothing.
    EXPECT_TRUE(WaitFor([&] { return run.desk().ShowsUnmanagedWindow(program.pid()) || fs::exists(opened); }))
        << "the first F1 showed no hint";
    EXPECT_FALSE(fs::exists(opened)) << "the first F1 shows the hint: " << testsupport::ReadFile(opened);
    r = platform::SendDesktopKeys(program.pid(), {{0x70}}, testsupport::kEventWaitMs);
    const std::string expected = "file://" + (testsupport::DistFolder() / "Docs" / "devices.html").string() + "#delayms-pause\n";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(opened) && testsupport::ReadFile(opened) == expected; }))
        << (fs::exists(opened) ? testsupport::ReadFile(opened) : std::string("nothing opened"));
    program.Terminate();
    program.Wait();
}
