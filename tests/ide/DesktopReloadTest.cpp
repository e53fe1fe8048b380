// The real TarvelIDE on a private Xvfb display with a window manager (openbox), the way a user's
// desktop runs it. The test is a second X client: it maps a window of its own, which takes the
// focus from the IDE, and destroys it, so that the window manager gives the focus back. Keys are
// typed through XTest. Skipped where Xvfb or openbox is not installed (`make deps` installs both).
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using desktoptest::Desktop;
using desktoptest::WindowId;
using desktoptest::kNoWindow;

namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyZ = 0x7a, kKeyS = 0x73, kKeyEscape = 0xff1b;

bool WaitFor(const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

// The environment a started program inherits, put back when the test ends.
class Environment {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A file changed on disk by another program while the IDE holds unsaved edits of it: the user
// goes to another program and comes back, is asked "The date or time stamp ... has changed.
// Reload?" and answers No. The box's own closing and the window manager giving the focus back
// ask nothing more, nor do later returns: the question comes once per change on disk. The edits
// stay in the editor, and Ctrl+S writes them.
TEST(DesktopReload, NoIsAskedOncePerChangeOnDiskAndKeepsTheEdits) {
    const fs::path xvfb = "/usr/bin/Xvfb", openbox = "/usr/bin/openbox";
    if (!fs::exists(xvfb) || !fs::exists(openbox)) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-reload-");
    const fs::path home = tmp.path() / "home", runtime = tmp.path() / "run";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path source = testsupport::WriteFile(tmp.path() / "prog.bas", "a = 1\n");

    // A display of its own: a number no server holds, and the server's lock file naming our
    // server (another test may take the same number at the same moment: then the next one).
    std::string display;
    std::unique_ptr<platform::Process> server;
    for (int n = 300 + ::getpid() % 500, tries = 0; display.empty() && tries < 100; ++n, ++tries) {
        const std::string number = std::to_string(n), lock = "/tmp/.X" + number + "-lock";
        if (fs::exists(lock) || fs::exists("/tmp/.X11-unix/X" + number)) continue;
        server = std::make_unique<platform::Process>();
        ASSERT_TRUE(server->Start(xvfb, {":" + number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                  platform::ChildOutput::Null));
        const auto ours = [&] {
            const std::string holder = testsupport::ReadFile(lock);
            return holder.find_first_not_of(" \n") != std::string::npos &&
                   std::stol(holder) == static_cast<long>(server->pid()) && fs::exists("/tmp/.X11-unix/X" + number);
        };
        ASSERT_TRUE(WaitFor([&] { return ours() || server->WaitFor(0); }));
        if (ours()) display = ":" + number;
    }
    ASSERT_FALSE(display.empty()) << "no free display number";
    platform::Process manager, ide;
    Environment env;
    env.Set("DISPLAY", display);
    env.Set("QT_QPA_PLATFORM", "xcb");
    env.Set("HOME", home.string());
    env.Set("XDG_CONFIG_HOME", (home / ".config").string());
    env.Set("XDG_DATA_HOME", (home / ".local/share").string());
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    env.Set("XDG_CURRENT_DESKTOP", "");
    auto session = std::make_unique<Desktop>(display);
    Desktop& desk = *session;
    ASSERT_TRUE(WaitFor([&] { return desk.Open(); }));
    ASSERT_TRUE(manager.Start(openbox, {"--sm-disable"}, platform::ChildOutput::Null));
    ASSERT_TRUE(WaitFor([&] { return desk.WindowManagerRuns(); }));

    ASSERT_TRUE(ide.Start(testsupport::DistFolder() / "TarvelIDE", {source.string()}, platform::ChildOutput::Null));
    const long pid = ide.pid();
    // Every box the IDE shows is counted by its window, whenever a look finds it.
    std::set<WindowId> boxesSeen;
    const auto look = [&] {
        for (WindowId w : desk.BoxesOf(pid)) boxesSeen.insert(w);
    };
    const auto mainActive = [&] {
        look();
        const WindowId main = desk.MainWindowOf(pid);
        return main != kNoWindow && desk.Active() == main;
    };
    ASSERT_TRUE(WaitFor(mainActive)) << "the IDE's window never had the focus";
    ASSERT_TRUE(boxesSeen.empty()) << "a box at start-up";
    // "zz" typed at the caret (the start of the file) and saved with Ctrl+S shows that the keys
    // reach the editor. Then "z" more: the edit that is not saved.
    desk.Type(kKeyZ);
    desk.Type(kKeyZ);
    desk.Type(kKeyS, true);
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadFile(source) == "zza = 1\n"; })) << testsupport::ReadFile(source);
    desk.Type(kKeyZ);
    // Another program takes the focus, keeps it for `holdMs` (the toolkit takes a short absence
    // for none) and gives it back. Boxes are looked for all the while.
    const auto goAndReturn = [&](int holdMs) {
        const WindowId other = desk.MapOtherWindow();
        EXPECT_TRUE(WaitFor([&] {
            look();
            return desk.Active() == other;
        })) << "the other program never had the focus";
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
        while (std::chrono::steady_clock::now() < until) {
            look();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        desk.Destroy(other);
    };
    const auto boxActive = [&] {
        look();
        const auto boxes = desk.BoxesOf(pid);
        return boxes.size() == 1 && desk.Active() == boxes.front();
    };
    // The user goes away and comes back until the question comes: a longer absence each time, so
    // that a slow machine cannot make the absence too short to count.
    const auto awayUntilAsked = [&] {
        for (int holdMs = 1000; holdMs <= 64000; holdMs *= 2) {
            goAndReturn(holdMs);
            if (WaitFor(boxActive, 5 * holdMs)) return true;
        }
        return false;
    };
    const auto answerNo = [&] {
        desk.Type(kKeyEscape);  // the box's No
        ASSERT_TRUE(WaitFor([&] { return desk.BoxesOf(pid).empty(); }));
    };
    const auto changeOnDisk = [&](const std::string& text, int seconds) {
        testsupport::WriteFile(source, text);
        fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(seconds));
    };
    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE("change " + std::to_string(change));
        changeOnDisk("a = " + std::to_string(change + 1) + "\n", 10 * change);
        ASSERT_TRUE(awayUntilAsked()) << "no Reload question; file " << testsupport::ReadFile(source);
        answerNo();
        // The window manager gives the focus back to the main window; two more returns.
        for (int back = 0; back < 2; ++back) {
            ASSERT_TRUE(WaitFor(mainActive)) << "return " << back << ": the main window never came back";
            goAndReturn(2000);
        }
        ASSERT_TRUE(WaitFor(mainActive));
        EXPECT_EQ(boxesSeen.size(), static_cast<size_t>(change)) << "the question came back";
    }
    // The edits are still there: Ctrl+S writes them over the changed file.
    desk.Type(kKeyS, true);
    EXPECT_TRUE(WaitFor([&] {
        look();
        return testsupport::ReadFile(source) == "zzza = 1\n";
    })) << testsupport::ReadFile(source);
    // The IDE's own save is no change on disk to ask about.
    goAndReturn(2000);
    ASSERT_TRUE(WaitFor(mainActive));
    EXPECT_EQ(boxesSeen.size(), 2u);
    ide.Terminate();
    ide.Wait();
    session.reset();  // before the display goes
    manager.Terminate();
    manager.Wait();
    server->Terminate();
    server->Wait();
}

}  // namespace
