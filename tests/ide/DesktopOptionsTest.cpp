// Editor Options in the real TarvelIDE on a private Xvfb display with a window manager (openbox),
// reached from its menu with keys typed through XTest by the test, another X client; and a file
// dropped on the editor by the test as an XDND drag source. Skipped where Xvfb or openbox is not
// installed.
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyE = 0x65, kKeyF = 0x66, kKeyV = 0x76, kKeyX = 0x78, kKeyTab = 0xff09, kKeySpace = 0x20,
                        kKeyEscape = 0xff1b, kKeyBack = 0x1008ff26;

// The IDE started on a file of its own folder, its main window active.
struct Ide {
    DesktopRun& run;
    platform::Process process;
    WindowId main = kNoWindow;

    Desktop& desk() { return run.desk(); }
    long pid() { return process.pid(); }
    ::testing::AssertionResult Start(const fs::path& work) {
        testsupport::WriteFile(work / "prog.bas", "dim a as byte\n");
        if (!process.Start(testsupport::DistFolder() / "TarvelIDE", {"prog.bas"}, platform::ChildOutput::Null, work))
            return ::testing::AssertionFailure() << "TarvelIDE does not start";
        if (!WaitFor([&] { return (main = desk().MainWindowOf(pid())) != kNoWindow && desk().Title(main) == "Tarvel IDE - prog.bas"; }))
            return ::testing::AssertionFailure() << "no main window; title " << desk().Title(main);
        desk().Activate(main);
        if (!WaitFor([&] { return desk().Active() == main; })) return ::testing::AssertionFailure() << "never active";
        return ::testing::AssertionSuccess();
    }
    // The one box of the IDE titled `title`, once it is there and active.
    WindowId Box(const std::string& title) {
        WindowId box = kNoWindow;
        WaitFor([&] {
            box = kNoWindow;
            for (WindowId w : desk().BoxesOf(pid()))
                if (desk().Title(w) == title) box = w;
            return box != kNoWindow && desk().Active() == box;
        });
        return box;
    }
    // Started on `work`, then View > Editor Options..., with keys: the Options dialog in `options`.
    ::testing::AssertionResult StartWithOptions(const fs::path& work, WindowId& options) {
        if (auto started = Start(work); !started) return started;
        desk().Type(kKeyV, false, true);
        desk().Type(kKeyE);
        if ((options = Box("Options")) == kNoWindow)
            return ::testing::AssertionFailure() << "View > Editor Options... showed no Options dialog";
        return ::testing::AssertionSuccess();
    }
    bool Gone(WindowId w) {
        return WaitFor([&] {
            const auto boxes = desk().BoxesOf(pid());
            return std::find(boxes.begin(), boxes.end(), w) == boxes.end();
        });
    }
    // Types `key` into box `w`, again each few seconds while it stays (within the usual bound).
    // A key typed the moment a dialog over `w` has closed can reach Qt before it has moved its
    // own keyboard focus back to `w`, and is then lost; the box going is the proof, not a time.
    bool TypeUntilGone(unsigned long key, WindowId w) {
        const auto until = std::chrono::steady_clock::now() + testsupport::kEventWait;
        const auto there = [&] {
            const auto boxes = desk().BoxesOf(pid());
            return std::find(boxes.begin(), boxes.end(), w) != boxes.end();
        };
        while (there() && std::chrono::steady_clock::now() < until) {
            if (desk().Active() == w) desk().Type(key);
            WaitFor([&] { return !there(); }, 3000);
        }
        return !there();
    }
};

// "Change..." of the default source folder, reached with the keyboard alone, a folder typed into
// the folder dialog, then Cancel of the options: the folder stands, and File > Exit writes it to
// the settings. Before, Cancel threw it away with the rest of the dialog's copy.
TEST(DesktopOptions, AFolderChosenWithChangeStandsAfterCancelAndIsSavedAtExit) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-options-");
    const fs::path chosen = tmp.path() / "Picked Sources";
    fs::create_directories(chosen);
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    WindowId options = kNoWindow;
    ASSERT_TRUE(ide.StartWithOptions(tmp.path() / "work", options));
    Desktop& desk = run.desk();
    // The focus starts on the page tabs; Tab walks the General page's check boxes and number
    // fields down to "Change...".
    for (int i = 0; i < 20; ++i) desk.Type(kKeyTab);
    desk.Type(kKeySpace);
    const WindowId folders = ide.Box("Default Source Folder");
    ASSERT_NE(folders, kNoWindow) << "Change... was not reached with Tab";
    desk.TypeText(chosen.string() + "\n");
    ASSERT_TRUE(ide.Gone(folders)) << "the folder dialog did not take the typed folder";
    // The window manager hands the activation back to Options once the folder dialog is gone, not
    // necessarily before the test sees it go.
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == options; })) << "Options did not come back";
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, options)) << "Escape did not cancel the options";
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    desk.Type(kKeyF, false, true);
    desk.Type(kKeyX);
    ASSERT_TRUE(ide.process.WaitFor(testsupport::kEventWaitMs)) << "File > Exit did not end the IDE";
    EXPECT_TRUE(ide.process.status().Succeeded()) << ide.process.status().Describe();
    platform::Registry reg("TarvelIDE", run.home() / ".config" / "VernadelUK" / "TarvelIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Options", "DefaultSourceFolder"), std::optional<std::string>(chosen.string()));
}

// The Program Header page's example is drawn in the comment attribute's colour (navy at first):
// text of a blue hue (red and green even, blue well above them) shows in the dialog's pixels on
// that page, where the General page, with its black text, has none. Before, the example was
// black like the rest. No font is needed: any drawn stroke of the example carries the colour.
TEST(DesktopOptions, TheProgramHeaderExampleIsDrawnInTheCommentColour) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-header-");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    WindowId options = kNoWindow;
    ASSERT_TRUE(ide.StartWithOptions(tmp.path() / "work", options));
    Desktop& desk = run.desk();
    const auto navyPixels = [&] {
        const Desktop::Image image = desk.Grab(options);
        return std::count_if(image.pixels.begin(), image.pixels.end(), [](unsigned long p) {
            const int r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff), b = static_cast<int>(p & 0xff);
            return std::abs(r - g) <= 8 && b - std::max(r, g) >= 48;
        });
    };
    // The General page drawn (its pixels are readable), with nothing of that hue on it.
    ASSERT_TRUE(WaitFor([&] { return !desk.Grab(options).pixels.empty(); }));
    EXPECT_EQ(navyPixels(), 0);
    // Ctrl+Tab twice: Highlighter, then Program Header.
    desk.Type(kKeyTab, true);
    desk.Type(kKeyTab, true);
    EXPECT_TRUE(WaitFor([&] { return navyPixels() > 20; })) << "no text of the comment colour; found " << navyPixels();
    desk.Type(kKeyEscape);
    ASSERT_TRUE(ide.Gone(options));
    ide.process.Terminate();
    ide.process.Wait();
}

// A file dropped on the editor from another program (an XDND drag source) is opened, and the
// file that was showing goes on the explorer history: Back (the keyboard's Back key) returns to
// it. Before, the drop left the history as it was.
TEST(DesktopEditor, AFileDroppedOnTheEditorPutsTheShownFileOnTheHistory) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-drop-");
    const fs::path work = tmp.path() / "work";
    const fs::path dropped = testsupport::WriteFile(work / "dropped.bas", "dim b as byte\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(work));
    Desktop& desk = run.desk();
    ASSERT_EQ(desk.DropFiles(ide.main, 0.5, 0.5, {dropped.string()}, testsupport::kEventWaitMs), "");
    ASSERT_TRUE(WaitFor([&] { return desk.Title(ide.main) == "Tarvel IDE - dropped.bas"; })) << desk.Title(ide.main);
    desk.Type(kKeyBack);
    EXPECT_TRUE(WaitFor([&] { return desk.Title(ide.main) == "Tarvel IDE - prog.bas"; })) << desk.Title(ide.main);
    EXPECT_TRUE(desk.BoxesOf(ide.pid()).empty());
    ide.process.Terminate();
    ide.process.Wait();
}

}  // namespace
}  // namespace desktoptest
