// Keystrokes typed into a started program's window through XTest, on a private Xvfb display
// (skipped where Xvfb is not installed), and the clear answers where no X11 display exists.
#include "platform/DesktopKeys.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::DesktopKey;
using platform::DesktopKeysResult;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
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
    const fs::path xvfb = "/usr/bin/Xvfb";
    if (!fs::exists(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
    platform::TempFolder tmp("keys-");
    const std::string display = ":" + std::to_string(40 + ::getpid() % 200);
    platform::Process server;
    ASSERT_TRUE(server.Start(xvfb, {display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + display.substr(1)); }, 5000));
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    const char* oldPlatform = std::getenv("QT_QPA_PLATFORM");
    const std::string savedPlatform = oldPlatform ? oldPlatform : "";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const fs::path report = tmp.path() / "keys.txt";
    platform::Process sink;
    ASSERT_TRUE(sink.Start(KEY_SINK_PATH, {report.string()}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(report) && testsupport::ReadFile(report).find("ready") != std::string::npos; }, 10000));
    // ctrl+P, alt+F, X and "p" (0x70, which is F1).
    const DesktopKeysResult r = platform::SendDesktopKeys(sink.pid(), {{'P', true, false}, {'F', false, true}, {'X'}, {0x70}}, 2000);
    EXPECT_EQ(r, DesktopKeysResult::Sent) << platform::DescribeDesktopKeysResult(r);
    const std::string expected = "ready\nkey 0x50 ctrl\nkey 0x46 alt\nkey 0x58\nkey 0x1000030\n";
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(report) == expected; }, 5000)) << testsupport::ReadFile(report);
    // A process without a window: nothing to type into.
    EXPECT_EQ(platform::SendDesktopKeys(server.pid() + 100000, {{'X'}}, 300), DesktopKeysResult::NoWindow);
    sink.Terminate();
    sink.Wait();
    server.Terminate();
    server.Wait();
    if (savedDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (savedPlatform.empty()) unsetenv("QT_QPA_PLATFORM");
    else setenv("QT_QPA_PLATFORM", savedPlatform.c_str(), 1);
}

}  // namespace
