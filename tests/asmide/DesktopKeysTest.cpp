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
    const fs::path xvfb = "/usr/bin/Xvfb";
    if (!fs::exists(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
    platform::TempFolder tmp("keys-");
    const std::string display = ":" + std::to_string(40 + ::getpid() % 200);
    platform::Process server;
    ASSERT_TRUE(server.Start(xvfb, {display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + display.substr(1)); }));
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    const char* oldPlatform = std::getenv("QT_QPA_PLATFORM");
    const std::string savedPlatform = oldPlatform ? oldPlatform : "";
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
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

// The real QBAssembler on a private Xvfb display: "delayms" and F1 typed through XTest as a user
// types them. The first F1 shows the word's hint, the second opens its section of the built
// guide with the desktop's opener (here a stand-in xdg-open that writes down what it was given).
TEST(DesktopKeys, F1InTheRunningQBAssemblerOpensTheWordsSection) {
    const fs::path xvfb = "/usr/bin/Xvfb";
    if (!fs::exists(xvfb)) GTEST_SKIP() << "Xvfb is not installed";
    platform::TempFolder tmp("asmf1-");
    const fs::path home = tmp.path() / "home";
    testsupport::WriteFile(home / ".local/share/Tarvel/KVX/Database/user.qbd",
                           "DATABASE\nKEY (\"DELAYMS\") HIGHLIGHTER = keyword HINT = \"<b>DELAYMS</b> milliseconds\"\n"
                           "  HELP = \"Docs/devices.html\" -> \"delayms-pause\" DEVICECORE = [DCALL] ENDKEY\nEND DATABASE\n");
    const fs::path opened = tmp.path() / "opened.txt";
    const fs::path opener = testsupport::WriteFile(tmp.path() / "bin" / "xdg-open", "#!/bin/sh\necho \"$1\" >> " + opened.string() + "\n");
    fs::permissions(opener, fs::perms::owner_all);
    const std::string display = ":" + std::to_string(40 + (::getpid() + 97) % 200);
    platform::Process server;
    ASSERT_TRUE(server.Start(xvfb, {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return fs::exists("/tmp/.X11-unix/X" + display.substr(1)); }));
    std::vector<std::pair<std::string, std::string>> saved;
    const auto set = [&](const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? old : std::string("\x01"));
        setenv(name, value.c_str(), 1);
    };
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", "xcb");
    set("HOME", home.string());
    set("XDG_CONFIG_HOME", (home / ".config").string());
    set("XDG_DATA_HOME", (home / ".local/share").string());
    set("XDG_CURRENT_DESKTOP", "");
    set("PATH", (tmp.path() / "bin").string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    platform::Process program;
    ASSERT_TRUE(program.Start(testsupport::DistFolder() / "QBAssembler", {}, platform::ChildOutput::Null));
    // 'D' ... 'S' are the letter keys (typed in lower case); 0x70 is F1, 0x0D Enter.
    std::vector<DesktopKey> word;
    for (char c : std::string("DELAYMS")) word.push_back({c});
    DesktopKeysResult r = platform::SendDesktopKeys(program.pid(), word, testsupport::kEventWaitMs);
    EXPECT_EQ(r, DesktopKeysResult::Sent) << platform::DescribeDesktopKeysResult(r);
    r = platform::SendDesktopKeys(program.pid(), {{0x70}}, testsupport::kEventWaitMs);
    EXPECT_EQ(r, DesktopKeysResult::Sent);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(opened)) << "the first F1 shows the hint: " << testsupport::ReadFile(opened);
    r = platform::SendDesktopKeys(program.pid(), {{0x70}}, testsupport::kEventWaitMs);
    const std::string expected = "file://" + (testsupport::DistFolder() / "Docs" / "devices.html").string() + "#delayms-pause\n";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(opened) && testsupport::ReadFile(opened) == expected; }))
        << (fs::exists(opened) ? testsupport::ReadFile(opened) : std::string("nothing opened"));
    program.Terminate();
    program.Wait();
    server.Terminate();
    server.Wait();
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second == "\x01") unsetenv(it->first.c_str());
        else setenv(it->first.c_str(), it->second.c_str(), 1);
    }
}
