// Editor Options in the real TarvelIDE on a private Xvfb display with a window manager (openbox),
// reached from its menu with keys typed through XTest by the test, another X client; a file
// dropped on the editor by the test as an XDND drag source; a register of the code explorer
// clicked with the mouse. Skipped where Xvfb or openbox is not installed.
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyA = 0x61, kKeyE = 0x65, kKeyF = 0x66, kKeyS = 0x73, kKeyV = 0x76, kKeyX = 0x78, kKeyTab = 0xff09,
                        kKeySpace = 0x20, kKeyEscape = 0xff1b, kKeyReturn = 0xff0d, kKeyRight = 0xff53, kKeyHome = 0xff50,
                        kKeyF5 = 0xffc2, kKeyBack = 0x1008ff26;

// The IDE started on a file of its own folder, its main window active.
struct Ide {
    DesktopRun& run;
    platform::Process process;
    WindowId main = kNoWindow;

    Desktop& desk() { return run.desk(); }
    long pid() { return process.pid(); }
    ::testing::AssertionResult Start(const fs::path& work, const std::string& text = "dim a as byte\n") {
        testsupport::WriteFile(work / "prog.bas", text);
        if (!process.Start(testsupport::DistFolder() / "TarvelIDE", {"prog.bas"}, platform::ChildOutput::Null, work))
            return ::testing::AssertionFailure() << "TarvelIDE does not start";
        if (!WaitFor([&] { return (main = desk().MainWindowOf(pid())) != kNoWindow && desk().Title(main) == "Tarvel IDE - prog.bas"; }))
            return ::testing::AssertionFailure() << "no main window; title " << desk().Title(main);
        if (!ActivateWindow(desk(), main)) return ::testing::AssertionFailure() << "never active";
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
    // View > Editor Options..., with keys typed into the main window.
    ::testing::AssertionResult OpenOptions() {
        if (auto typed = Press(desk(), main, kKeyV, false, true); !typed) return typed;
        return Press(desk(), main, kKeyE);
    }
    // Started on `work`, then View > Editor Options..., with keys: the Options dialog in `options`.
    ::testing::AssertionResult StartWithOptions(const fs::path& work, WindowId& options) {
        if (auto started = Start(work); !started) return started;
        if (auto menu = OpenOptions(); !menu) return menu;
        if ((options = Box("Options")) == kNoWindow)
            return ::testing::AssertionFailure() << "View > Editor Options... showed no Options dialog";
        return ::testing::AssertionSuccess();
    }
    // Options opens with the focus on OK; Tab walks on through Cancel and Help to the page tabs,
    // and from there `steps` more through the page's controls (20 reach the General page's
    // "Change...").
    ::testing::AssertionResult TabFromOk(WindowId options, int steps) {
        for (int i = 0; i < kTabsFromOkToPageTabs + steps; ++i)
            if (auto typed = Press(desk(), options, kKeyTab); !typed) return typed;
        return ::testing::AssertionSuccess();
    }
    static constexpr int kTabsFromOkToPageTabs = 3;
    bool Gone(WindowId w) {
        return WaitFor([&] { return !BoxShown(desk(), pid(), w); });
    }
    // Types `key` into box `w` until it goes. A key typed the moment a dialog over `w` has closed
    // can reach Qt before it has moved its own keyboard focus back to `w`, and is then lost:
    // TypeUntil types it again once Qt has read it and the box stays; the box going is the proof.
    bool TypeUntilGone(unsigned long key, WindowId w) {
        return TypeUntil(desk(), w, {{key}}, [&] { return !BoxShown(desk(), pid(), w); });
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
    // Tab walks from OK over the page tabs and the General page's check boxes and number fields
    // down to "Change...".
    ASSERT_TRUE(ide.TabFromOk(options, 20));
    ASSERT_TRUE(Press(desk, options, kKeySpace));
    const WindowId folders = ide.Box("Default Source Folder");
    ASSERT_NE(folders, kNoWindow) << "Change... was not reached with Tab; " << desk.Describe();
    ASSERT_TRUE(Write(desk, folders, chosen.string() + "\n"));
    ASSERT_TRUE(ide.Gone(folders)) << "the folder dialog did not take the typed folder";
    // The window manager hands the activation back to Options once the folder dialog is gone, not
    // necessarily before the test sees it go.
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == options; })) << "Options did not come back";
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, options)) << "Escape did not cancel the options";
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    ASSERT_TRUE(Press(desk, ide.main, kKeyF, false, true));
    ASSERT_TRUE(Press(desk, ide.main, kKeyX));
    ASSERT_TRUE(ide.process.WaitFor(testsupport::kEventWaitMs)) << "File > Exit did not end the IDE";
    EXPECT_TRUE(ide.process.status().Succeeded()) << ide.process.status().Describe();
    platform::Registry reg("TarvelIDE", run.home() / ".config" / "VernadelUK" / "TarvelIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Options", "DefaultSourceFolder"), std::optional<std::string>(chosen.string()));
}

// After "Change..." of the default source folder, with a folder chosen or the folder dialog
// cancelled, the focus is back on OK: Return closes Options. Before, it stayed on Change..., and
// Return opened the folder dialog again.
TEST(DesktopOptions, AfterChangeReturnPressesOk) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-options-ok-");
    const fs::path chosen = tmp.path() / "Picked";
    fs::create_directories(chosen);
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(tmp.path() / "work"));
    Desktop& desk = run.desk();
    const auto folderDialog = [&] {
        for (WindowId w : desk.BoxesOf(ide.pid()))
            if (desk.Title(w) == "Default Source Folder") return w;
        return kNoWindow;
    };
    const struct {
        const char* what;
        bool choose;
    } cases[] = {{"a folder chosen", true}, {"the folder dialog cancelled", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ide.OpenOptions());
        const WindowId options = ide.Box("Options");
        ASSERT_NE(options, kNoWindow) << "View > Editor Options... showed no Options dialog; " << desk.Describe();
        ASSERT_TRUE(ide.TabFromOk(options, 20));
        ASSERT_TRUE(Press(desk, options, kKeySpace));
        const WindowId folders = ide.Box("Default Source Folder");
        ASSERT_NE(folders, kNoWindow) << "Change... was not reached with Tab; " << desk.Describe();
        if (c.choose) ASSERT_TRUE(Write(desk, folders, chosen.string() + "\n"));
        else ASSERT_TRUE(Press(desk, folders, kKeyEscape));
        ASSERT_TRUE(ide.Gone(folders));
        ASSERT_TRUE(WaitFor([&] { return desk.Active() == options; })) << "Options did not come back";
        // Return, again while Options stays and no folder dialog came (a key typed before Qt has
        // given Options its focus back is lost): the dialog going is the proof.
        const auto open = [&] { return BoxShown(desk, ide.pid(), options); };
        ASSERT_TRUE(TypeUntil(desk, options, {{kKeyReturn}}, [&] { return !open() || folderDialog() != kNoWindow; }));
        ASSERT_EQ(folderDialog(), kNoWindow) << "Return opened the folder dialog again";
        ASSERT_FALSE(open()) << "Return did not close Options";
        ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    }
    ide.process.Terminate();
    ide.process.Wait();
}

// Editor Options opens with the focus on OK, on whatever page it opens: Space presses OK (the
// options are accepted and written to the settings). Before, the focus was on the "General" page
// tab, where Space did nothing.
TEST(DesktopOptions, EditorOptionsOpensOnOkAndSpacePressesIt) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-options-space-");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    WindowId options = kNoWindow;
    ASSERT_TRUE(ide.StartWithOptions(tmp.path() / "work", options));
    // OK writes the options into the settings at once: the file is made anew by it.
    const fs::path settings = run.home() / ".config" / "VernadelUK" / "TarvelIDE.ini";
    fs::remove(settings);
    ASSERT_TRUE(ide.TypeUntilGone(kKeySpace, options)) << "Space did not close Options";
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(settings).find("[Options]") != std::string::npos; }))
        << "Space closed Options without OK";
    ide.process.Terminate();
    ide.process.Wait();
}

// Ctrl+Shift+F5 (Edit > Change Case > Lowercase) typed into the editor lowercases the selection.
// Its key was Ctrl+Alt+F5, which X11 never hands to a program (the switch to text console 5).
TEST(DesktopEditor, CtrlShiftF5LowercasesTheSelection) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-lowercase-");
    const fs::path work = tmp.path() / "work";
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(work, "ABC = 1\nXYZ = 2\n"));
    Desktop& desk = run.desk();
    ASSERT_TRUE(Press(desk, ide.main, kKeyA, true));               // Select All
    ASSERT_TRUE(Press(desk, ide.main, kKeyF5, true, false, true));  // Ctrl+Shift+F5
    ASSERT_TRUE(Press(desk, ide.main, kKeyS, true));
    const fs::path source = work / "prog.bas";
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(source) != "ABC = 1\nXYZ = 2\n"; }));
    EXPECT_EQ(testsupport::ReadFile(source), "abc = 1\nxyz = 2\n");
    EXPECT_TRUE(desk.BoxesOf(ide.pid()).empty());
    ide.process.Terminate();
    ide.process.Wait();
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
    // To the page tabs, then Ctrl+Tab twice: Highlighter, then Program Header.
    ASSERT_TRUE(ide.TabFromOk(options, 0));
    ASSERT_TRUE(Press(desk, options, kKeyTab, true));
    ASSERT_TRUE(Press(desk, options, kKeyTab, true));
    EXPECT_TRUE(WaitFor([&] { return navyPixels() > 20; })) << "no text of the comment colour; found " << navyPixels();
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, options));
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
    ASSERT_TRUE(Press(desk, ide.main, kKeyBack));
    EXPECT_TRUE(WaitFor([&] { return desk.Title(ide.main) == "Tarvel IDE - prog.bas"; })) << desk.Title(ide.main);
    EXPECT_TRUE(desk.BoxesOf(ide.pid()).empty());
    ide.process.Terminate();
    ide.process.Wait();
}

// The explorer's images in a grab: each is found by the flat fill of its colour, rows of 10 to 16
// pixels of that exact colour (no font draws such a run), and stands at the left end of those
// rows and the top of the first. The rows of one image lie within 15 pixel rows; the images of a
// tree's level share their left end. Positions come from the program's own drawing, not from a
// font's size.
struct Spot {
    unsigned x = 0, y = 0;
};
std::vector<Spot> ImagesOfColour(const Desktop::Image& image, std::initializer_list<unsigned long> colours) {
    std::map<unsigned, std::vector<unsigned>> rowsAt;  // left end -> pixel rows
    for (unsigned y = 0; y < image.height; ++y) {
        const unsigned long* row = &image.pixels[static_cast<size_t>(y) * image.width];
        for (unsigned x = 0; x < image.width;) {
            unsigned end = x + 1;
            while (end < image.width && row[end] == row[x]) ++end;
            if (end - x >= 10 && end - x <= 16 && std::find(colours.begin(), colours.end(), row[x]) != colours.end())
                rowsAt[x].push_back(y);
            x = end;
        }
    }
    std::vector<Spot> out;
    for (const auto& [x, rows] : rowsAt)
        for (size_t i = 0; i < rows.size();) {
            const unsigned top = rows[i];
            while (i < rows.size() && rows[i] < top + 15) ++i;
            out.push_back({x, top});
        }
    return out;
}

// The place of register `name` among the device's registers, in the order of the device file,
// which is the order the explorer lists them in; -1 when it is not there.
int RegisterPlace(const std::string& name) {
    std::istringstream in(testsupport::ReadFile(testsupport::DistFolder() / "Includes/sources/P18F25K20.tvl"));
    std::string line;
    bool inside = false;
    int place = 0;
    while (std::getline(in, line)) {
        if (line.rfind("[REGSTART]", 0) == 0) inside = true;
        else if (line.rfind("[REGEND]", 0) == 0) break;
        else if (inside && line.find(" EQU ") != std::string::npos) {
            if (line.substr(0, line.find(' ')) == name) return place;
            ++place;
        }
    }
    return -1;
}

// A click of the mouse on register `name` in the code explorer of `ide` (its file uses the name):
// the register view it shows, kNoWindow when none came. The row is found in the window's pixels:
// the device's group is the first folder image (a click on it gives the tree the focus and does
// nothing else; Right opens it), and the register is the register image at its place in the
// device's list.
::testing::AssertionResult ShowRegisterView(Ide& ide, const std::string& name, WindowId& view) {
    view = kNoWindow;
    const int place = RegisterPlace(name);
    if (place < 0) return ::testing::AssertionFailure() << name << " is no register of the device";
    Desktop& desk = ide.desk();
    // The explorer's colours: a group's folder, a register with its bits described, one without.
    constexpr unsigned long kFolder = 0xF0C850, kRegister = 0x2060C0, kBareRegister = 0xB0B0B0;
    Desktop::Image image;
    const auto click = [&](const Spot& s) {
        // The middle of the 16-pixel image: the fill's rows start 2 pixels in.
        desk.Click(ide.main, (s.x + 6 + 0.5) / image.width, (s.y + 6 + 0.5) / image.height);
    };
    Spot group;
    const auto groupShown = [&] {
        image = desk.Grab(ide.main);
        const auto folders = ImagesOfColour(image, {kFolder});
        if (folders.empty()) return false;
        group = *std::min_element(folders.begin(), folders.end(), [](const Spot& a, const Spot& b) { return a.y < b.y; });
        return true;
    };
    // The registers: the level right of the group with the most images below it, top to bottom.
    std::vector<Spot> registers;
    const auto registersShown = [&] {
        image = desk.Grab(ide.main);
        std::map<unsigned, std::vector<Spot>> levels;
        for (const Spot& s : ImagesOfColour(image, {kRegister, kBareRegister}))
            if (s.x > group.x && s.y > group.y) levels[s.x].push_back(s);
        registers.clear();
        for (auto& [x, spots] : levels)
            if (spots.size() > registers.size()) registers = spots;
        std::sort(registers.begin(), registers.end(), [](const Spot& a, const Spot& b) { return a.y < b.y; });
        return static_cast<int>(registers.size()) > place;
    };
    // A click on the group and Right, again each few seconds until the group is open (within the
    // usual bound): the tree is built again when a parse ends, and a tree built after the click
    // has lost the click's node; the registers shown are the proof, not a time.
    const auto until = std::chrono::steady_clock::now() + testsupport::kEventWait;
    while (!registersShown() && std::chrono::steady_clock::now() < until) {
        if (!WaitFor(groupShown, 3000)) continue;
        click(group);
        if (auto typed = Press(desk, ide.main, kKeyRight); !typed) return typed;
        WaitFor(registersShown, 3000);
    }
    if (static_cast<int>(registers.size()) <= place)
        return ::testing::AssertionFailure() << "the device's group did not open down to " << name << "; registers shown "
                                             << registers.size();
    click(registers[static_cast<size_t>(place)]);
    if (!WaitFor([&] {
            for (WindowId w : desk.BoxesOf(ide.pid()))
                if (desk.Title(w) == "Quillbox SFR View") view = w;
            return view != kNoWindow;
        }))
        return ::testing::AssertionFailure() << "the register view was not shown";
    return ::testing::AssertionSuccess();
}

// A click of the mouse on PORTB in the code explorer shows its register view beside the editor,
// and the keys typed next still reach the program: "x" and Ctrl+S save it. Before, the window
// manager made the register view active after the editor had taken the focus, and the keys went
// to the view.
TEST(DesktopExplorer, AClickOnARegisterShowsItsViewAndTheEditorKeepsTheKeys) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-register-");
    const fs::path work = tmp.path() / "work";
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(work, "PORTB = 1\n"));
    Desktop& desk = run.desk();
    WindowId view = kNoWindow;
    ASSERT_TRUE(ShowRegisterView(ide, "PORTB", view));
    // Whatever the window manager does on mapping the view (the focus it would give) is done.
    ASSERT_TRUE(desk.SyncWithWindowManager(testsupport::kEventWaitMs));
    // The keys go to the main window, unless the view has taken the focus (the fault looked for).
    ASSERT_TRUE(WaitFor([&] { return desk.Focus() == ide.main || desk.Active() == view; })) << desk.Describe();
    ASSERT_NE(desk.Active(), view) << "the register view was made active";
    // Ctrl+Home first: a Right that reached the editor before the tree had the click moved the caret.
    ASSERT_TRUE(Press(desk, ide.main, kKeyHome, true));
    ASSERT_TRUE(Press(desk, ide.main, kKeyX));
    ASSERT_TRUE(Press(desk, ide.main, kKeyS, true));
    const fs::path source = work / "prog.bas";
    const auto saved = [&] { return testsupport::ReadFile(source) == "xPORTB = 1\n"; };
    WaitFor([&] { return saved() || desk.Active() == view; });
    EXPECT_NE(desk.Active(), view) << "the register view was made active";
    EXPECT_TRUE(saved()) << testing::PrintToString(testsupport::ReadFile(source));
    EXPECT_EQ(desk.Active(), ide.main);
    ide.process.Terminate();
    ide.process.Wait();
}

// Where `w` stands among the windows of the desktop, bottom to top; -1 when it is not there.
int StackPlace(Desktop& desk, WindowId w) {
    const auto order = desk.Stacking();
    const auto at = std::find(order.begin(), order.end(), w);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// With the register view open, every question of the IDE comes up as the topmost window of the
// desktop, above the view: Editor Options, its Change... folder dialog, the question whether to
// reload a file changed on disk, and the save question of File > Exit. The view itself stays above the main window when the main window is activated
// again. The order is the X server's stacking of the window manager's frames. Before, the view
// stood in the always-on-top layer: the questions opened under it.
TEST(DesktopExplorer, TheIdesQuestionsStandAboveTheRegisterView) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-register-stack-");
    const fs::path work = tmp.path() / "work";
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(work, "PORTB = 1\n"));
    Desktop& desk = run.desk();
    WindowId view = kNoWindow;
    ASSERT_TRUE(ShowRegisterView(ide, "PORTB", view));
    ASSERT_TRUE(desk.SyncWithWindowManager(testsupport::kEventWaitMs));
    ASSERT_GT(StackPlace(desk, view), StackPlace(desk, ide.main)) << "the view stands under the main window";
    const auto topmost = [&](WindowId box) {
        const auto order = desk.Stacking();
        return !order.empty() && order.back() == box;
    };
    // Editor Options, from the menu with keys.
    ASSERT_TRUE(ide.OpenOptions());
    const WindowId options = ide.Box("Options");
    ASSERT_NE(options, kNoWindow) << "View > Editor Options... showed no Options dialog; " << desk.Describe();
    EXPECT_TRUE(topmost(options)) << "Options at " << StackPlace(desk, options) << ", the view at " << StackPlace(desk, view);
    // Its Change... (Tab walks from OK down the General page to it).
    ASSERT_TRUE(ide.TabFromOk(options, 20));
    ASSERT_TRUE(Press(desk, options, kKeySpace));
    const WindowId folders = ide.Box("Default Source Folder");
    ASSERT_NE(folders, kNoWindow) << "Change... was not reached with Tab; " << desk.Describe();
    EXPECT_TRUE(topmost(folders)) << "the folder dialog at " << StackPlace(desk, folders) << ", the view at "
                                  << StackPlace(desk, view);
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, folders));
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == options; })) << "Options did not come back";
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, options));
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    // The main window active again: the view is still above it.
    desk.Activate(ide.main);
    EXPECT_GT(StackPlace(desk, view), StackPlace(desk, ide.main)) << "the view went under the main window";
    // The one box of the IDE other than the view, once it is active.
    WindowId question = kNoWindow;
    const auto asked = [&] {
        question = kNoWindow;
        for (WindowId w : desk.BoxesOf(ide.pid()))
            if (w != view) question = w;
        return question != kNoWindow && desk.Active() == question;
    };
    // An edit, and the file changed on disk meanwhile: the user goes to another program and comes
    // back, and is asked whether to reload. No keeps the edit.
    ASSERT_TRUE(Press(desk, ide.main, kKeyX));
    const fs::path source = work / "prog.bas";
    ChangeOnDisk(source, "PORTB = 2\n");
    ASSERT_TRUE(AwayUntil(desk, asked, [] {})) << "no reload question";
    EXPECT_TRUE(topmost(question)) << "the reload question at " << StackPlace(desk, question) << ", the view at "
                                   << StackPlace(desk, view);
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, question));  // No
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    // File > Exit: the save question.
    ASSERT_TRUE(Press(desk, ide.main, kKeyF, false, true));
    ASSERT_TRUE(Press(desk, ide.main, kKeyX));
    ASSERT_TRUE(WaitFor(asked)) << "File > Exit asked nothing";
    EXPECT_TRUE(topmost(question)) << "the save question at " << StackPlace(desk, question) << ", the view at "
                                   << StackPlace(desk, view);
    ASSERT_TRUE(ide.TypeUntilGone(kKeyEscape, question));  // Cancel: the IDE stays
    EXPECT_FALSE(ide.process.WaitFor(0));
    ide.process.Terminate();
    ide.process.Wait();
}

}  // namespace
}  // namespace desktoptest
