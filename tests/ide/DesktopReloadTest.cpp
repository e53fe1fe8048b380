// The real TarvelIDE on a private Xvfb display with a window manager (openbox), the way a user's
// desktop runs it. The test is a second X client: it maps a window of its own, which takes the
// focus from the IDE, and destroys it, so that the window manager gives the focus back. Keys are
// typed through XTest. Skipped where Xvfb or openbox is not installed (`make deps` installs both).
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace fs = std::filesystem;

using desktoptest::Desktop;
using desktoptest::WaitFor;
using desktoptest::WindowId;
using desktoptest::kNoWindow;

namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyZ = 0x7a, kKeyS = 0x73, kKeyEscape = 0xff1b;

// A file changed on disk by another program while the IDE holds unsaved edits of it: the user
// goes to another program and comes back, is asked "The date or time stamp ... has changed.
// Reload?" and answers No. The box's own closing and the window manager giving the focus back
// ask nothing more, nor do later returns: the question comes once per change on disk. The edits
// stay in the editor, and Ctrl+S writes them.
TEST(DesktopReload, NoIsAskedOncePerChangeOnDiskAndKeepsTheEdits) {
    if (!desktoptest::DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-reload-");
    const fs::path source = testsupport::WriteFile(tmp.path() / "prog.bas", "a = 1\n");
    desktoptest::DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Desktop& desk = run.desk();
    platform::Process ide;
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
    const WindowId main = desk.MainWindowOf(pid);
    // "zz" typed at the caret (the start of the file) and saved with Ctrl+S shows that the keys
    // reach the editor. Then "z" more: the edit that is not saved.
    ASSERT_TRUE(desktoptest::Press(desk, main, kKeyZ));
    ASSERT_TRUE(desktoptest::Press(desk, main, kKeyZ));
    ASSERT_TRUE(desktoptest::Press(desk, main, kKeyS, true));
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadFile(source) == "zza = 1\n"; })) << testsupport::ReadFile(source);
    ASSERT_TRUE(desktoptest::Press(desk, main, kKeyZ));
    // Another program takes the focus, keeps it for `holdMs` (the toolkit takes a short absence
    // for none) and gives it back. Boxes are looked for all the while.
    const auto goAndReturn = [&](int holdMs) {
        EXPECT_TRUE(desktoptest::GoAwayAndReturn(desk, holdMs, look)) << "the other program never had the focus";
    };
    const auto boxActive = [&] {
        look();
        const auto boxes = desk.BoxesOf(pid);
        return boxes.size() == 1 && desk.Active() == boxes.front();
    };
    const auto awayUntilAsked = [&] { return desktoptest::AwayUntil(desk, boxActive, look); };
    const auto answerNo = [&] {
        const auto boxes = desk.BoxesOf(pid);
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_TRUE(desktoptest::AnswerBox(desk, pid, boxes.front(), kKeyEscape));  // the box's No
        ASSERT_TRUE(WaitFor([&] { return desk.BoxesOf(pid).empty(); }));
    };
    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE("change " + std::to_string(change));
        desktoptest::ChangeOnDisk(source, "a = " + std::to_string(change + 1) + "\n", std::chrono::seconds(10 * change));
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
    ASSERT_TRUE(desktoptest::Press(desk, main, kKeyS, true));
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
}

}  // namespace
