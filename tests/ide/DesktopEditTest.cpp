// The real TarvelIDE on a private Xvfb display with openbox, driven with keys typed through XTest
// by the test, another X client: Replace All, Save As onto a file another tab holds, the check for
// files changed on disk after a dialog, the window's close during a compile. Skipped where Xvfb or
// openbox is not installed.
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopIde.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyA = 0x61, kKeyE = 0x65, kKeyF = 0x66, kKeyN = 0x6e, kKeyQ = 0x71, kKeyR = 0x72, kKeyS = 0x73,
                        kKeyV = 0x76, kKeyZ = 0x7a, kKeyTab = 0xff09, kKeyEscape = 0xff1b,
                        kKeyReturn = 0xff0d, kKeyF9 = 0xffc6, kKeyY = 0x79, kKeySpace = 0x20;

// The box of the IDE titled `title`, kNoWindow when there is none.
WindowId BoxNow(Ide& ide, const std::string& title) {
    for (WindowId w : ide.desk().BoxesOf(ide.pid()))
        if (ide.desk().Title(w) == title) return w;
    return kNoWindow;
}

// The box of the IDE titled `title`, once it is there and active.
WindowId BoxTitled(Ide& ide, const std::string& title) {
    WindowId box = kNoWindow;
    WaitFor([&] { return (box = BoxNow(ide, title)) != kNoWindow && ide.desk().Active() == box; });
    return box;
}

// Keys typed into the main window until they open the box titled `title` (a key typed while the
// toolkit is still taking the activation in is lost): the box once it is active.
WindowId OpenBox(Ide& ide, const std::vector<Stroke>& keys, const std::string& title) {
    if (!TypeUntil(ide.desk(), ide.main, keys, [&] { return BoxNow(ide, title) != kNoWindow; })) return kNoWindow;
    return BoxTitled(ide, title);
}

// Ctrl+S in the main window (again while Qt lost it, typed as the focus came back from a box),
// and the file holding `text` once it has been written.
::testing::AssertionResult SaveAndRead(Ide& ide, const fs::path& file, const std::string& text) {
    const auto written = [&] { return testsupport::ReadFile(file) == text || ide.AnyBox(); };
    if (TypeUntil(ide.desk(), ide.main, {{kKeyS, true}}, written, 60000) && !ide.AnyBox()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testing::PrintToString(testsupport::ReadFile(file)) << "; " << ide.desk().Describe();
}

// Edit > Replace (Ctrl+R) with the caret on the word to find, which the dialog proposes; the
// replacement typed into its second field, then Replace All and Cancel (Escape): true once the
// dialog has gone. Replace All is pressed with Space, six Tabs on from the second field (past the
// three check boxes, Find Next and Replace): a button clicks as Space is released. Its mnemonic
// (Alt+A) clicks only 100 ms later (Qt shows the button pressed meanwhile), and an Escape typed
// before then closes the dialog with nothing replaced. Each key is typed once the dialog has read
// those before (its pings answered), so none goes to a field before Qt has given it the focus.
::testing::AssertionResult ReplaceAll(Ide& ide, const std::string& replacement) {
    Desktop& desk = ide.desk();
    const WindowId dialog = OpenBox(ide, {{kKeyR, true}}, "Replace");
    if (dialog == kNoWindow) return ::testing::AssertionFailure() << "Ctrl+R showed no Replace dialog; " << desk.Describe();
    std::vector<Stroke> keys{{kKeyTab}};
    for (const Stroke& k : Strokes(replacement)) keys.push_back(k);
    for (int tab = 0; tab < 6; ++tab) keys.push_back({kKeyTab});
    keys.push_back({kKeySpace});
    for (const Stroke& k : keys) {
        if (!desk.Ping(dialog, testsupport::kEventWaitMs)) return ::testing::AssertionFailure() << "the dialog does not answer";
        if (auto typed = Press(desk, dialog, k.keysym, k.ctrl, k.alt, k.shift); !typed) return typed;
    }
    // A Replace All that never ends leaves the dialog unanswered: Escape never closes it.
    if (!TypeUntil(desk, dialog, {{kKeyEscape}}, [&] { return !BoxShown(desk, ide.pid(), dialog); }))
        return ::testing::AssertionFailure() << "the Replace dialog stayed (Replace All never ended?); " << desk.Describe();
    if (!WaitFor([&] { return desk.Active() == ide.main; })) return ::testing::AssertionFailure() << "the main window never came back";
    return ::testing::AssertionSuccess();
}

// Replace All, typed in the real dialog, comes to an end: "led" by "LED" with Match case off
// (whole words, as the dialog opens), "x" by "x - 1"; Escape then closes the dialog and the window
// answers. Before, each search started again at the top and found the replacement: the IDE looped
// for ever, its memory growing, and every unsaved edit was lost when it was ended. (The text each
// replacement leaves is checked in MainFormsTest.ReplaceAllReplacesEachOccurrenceOnce.)
TEST(DesktopEdit, ReplaceAllReplacesEachOccurrenceOnce) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    const struct {
        const char* text;
        const char* replacement;
    } cases[] = {{"led = 1\nb = led + led\nledx = 2\n", "LED"}, {"x = 1\ny = x * x\n", "x - 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        platform::TempFolder tmp("desktop-replace-");
        const fs::path work = tmp.path() / "w";
        testsupport::WriteFile(work / "r.bas", c.text);
        DesktopRun run;
        ASSERT_EQ(run.Start(tmp.path()), "");
        Desktop& desk = run.desk();
        Ide ide{run, {}, kNoWindow};
        ASSERT_TRUE(ide.Start(work, "r.bas"));
        ASSERT_TRUE(ReplaceAll(ide, c.replacement));
        EXPECT_TRUE(desk.Ping(ide.main, testsupport::kEventWaitMs)) << "the window stopped answering";
        ide.process.Terminate();
        ide.process.Wait();
    }
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// With "Commit formatting changes" on (as installed), a Replace All that changes only the case of
// a declared word ("led" by "LED", its declaration included), saved at once: the file holds "LED"
// everywhere. Before, the save spelled each word as the last parse handed over had seen it
// declared, and that parse was of the text before the Replace All: "led" was written back, and the
// replacement was lost. First, a save shows the parse of the text as opened is in ("LED = 1"
// written as declared, "led"): a blank typed before the text and Ctrl+S, again until then.
TEST(DesktopEdit, ACaseOnlyReplaceAllSavedAtOnceIsWrittenAsReplaced) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-commitcase-");
    const fs::path work = tmp.path() / "w";
    const std::string text = "LED = 1\nDim led As Byte\nInclude \"slow.inc\"\n";
    const fs::path file = testsupport::WriteFile(work / "c.bas", text);
    // The include holds each parse up for a while (each of its lines looks for a file that is not
    // there in a folder of 2,000), so that the save comes before the parse of the replaced text.
    std::string slow;
    for (int i = 0; i < 300; ++i) slow += "Include \"many/NotThere.inc\"\n";
    testsupport::WriteFile(work / "slow.inc", slow);
    for (int i = 0; i < 2000; ++i) testsupport::WriteFile(work / "many" / ("f" + std::to_string(i) + ".inc"), "");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.Start(work, "c.bas"));
    Desktop& desk = run.desk();
    std::string saved;
    const auto readSaved = [&] { return (saved = testsupport::ReadFile(file)) != text || ide.AnyBox(); };
    ASSERT_TRUE(RepeatUntil(
        [&] {
            const std::string before = testsupport::ReadFile(file);
            if (Press(desk, ide.main, kKeySpace) && Press(desk, ide.main, kKeyS, true))
                WaitFor([&] { return testsupport::ReadFile(file) != before || ide.AnyBox(); });
        },
        [&] { return readSaved() && Lines(saved).size() == 3 && Lines(saved)[0].find("led = 1") != std::string::npos; }))
        << testing::PrintToString(saved) << "; " << desk.Describe();
    ASSERT_FALSE(ide.AnyBox()) << desk.Describe();
    const std::string blanks = Lines(saved)[0].substr(0, Lines(saved)[0].find('l'));
    // The caret stands after the blanks, on "led": the word the Replace dialog proposes.
    ASSERT_TRUE(ReplaceAll(ide, "LED"));
    // Written once its time has changed: the text may be the one it held.
    const auto before = fs::last_write_time(file);
    // The window has taken its activation in once it has answered two pings: the first Ctrl+S is
    // not lost then, and comes before the parse of the replaced text is handed over.
    ASSERT_TRUE(desk.Ping(ide.main, testsupport::kEventWaitMs) && desk.Ping(ide.main, testsupport::kEventWaitMs));
    ASSERT_TRUE(TypeUntil(desk, ide.main, {{kKeyS, true}}, [&] { return fs::last_write_time(file) != before || ide.AnyBox(); }))
        << desk.Describe();
    EXPECT_EQ(testsupport::ReadFile(file), blanks + "LED = 1\nDIM LED AS BYTE\n" + Lines(saved)[2] + "\n");
    EXPECT_FALSE(ide.AnyBox()) << desk.Describe();
    ide.process.Terminate();
    ide.process.Wait();
}

// The Save As dialog of the Untitled tab (Ctrl+S), `file` typed as its name and Return; true once
// the dialog has gone (it may have asked itself whether to replace the file: Yes, Alt+Y).
::testing::AssertionResult SaveUntitledAs(Ide& ide, const fs::path& file) {
    Desktop& desk = ide.desk();
    const WindowId dialog = OpenBox(ide, {{kKeyS, true}}, "Save As");
    if (dialog == kNoWindow) return ::testing::AssertionFailure() << "Ctrl+S showed no Save As; " << desk.Describe();
    const auto dialogGone = [&] { return !BoxShown(desk, ide.pid(), dialog); };
    std::vector<Stroke> keys{{kKeyA, true}};
    for (const Stroke& k : Strokes(file.string() + "\n")) keys.push_back(k);
    if (auto typed = TypeUntil(desk, dialog, keys, [&] { return dialogGone() || desk.BoxesOf(ide.pid()).size() > 1; }); !typed)
        return typed << " (Save As " << file << ")";
    WindowId replace = kNoWindow;
    WaitFor([&] {
        for (WindowId w : desk.BoxesOf(ide.pid()))
            if (w != dialog) replace = w;
        return dialogGone() || replace != kNoWindow;
    });
    if (replace != kNoWindow && !dialogGone() && !AnswerBox(desk, ide.pid(), replace, kKeyY, false, true))
        return ::testing::AssertionFailure() << "the dialog's replace question stayed; " << desk.Describe();
    if (!WaitFor(dialogGone)) return ::testing::AssertionFailure() << "Save As did not take the name; " << desk.Describe();
    return ::testing::AssertionSuccess();
}

// p.bas edited in its tab and not saved; File > New, a letter typed, Ctrl+S and the name p.bas:
// the Save As is refused with a box (one file has one tab, as in QBAssembler), nothing more is
// asked, and p.bas's tab keeps its text and its edit, which Ctrl+S then writes. Before, two tabs
// held p.bas: F9 saved both to it, and the edit typed in the first was in no tab and no file.
TEST(DesktopEdit, SaveAsOntoAFileThatAnotherTabHoldsIsRefused) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    IdeOnSavedFile saved("desktop-idesaveas-", "p.bas");
    ASSERT_TRUE(saved.Start());
    Ide& ide = saved.ide;
    Desktop& desk = saved.run.desk();
    const fs::path& file = saved.file;
    // "q" more is the edit the refusal must keep.
    ASSERT_TRUE(Press(desk, ide.main, kKeyQ));
    ASSERT_TRUE(Press(desk, ide.main, kKeyN, true));
    ASSERT_TRUE(ide.Shows("Untitled.bas")) << "Ctrl+N made no new tab";
    ASSERT_TRUE(Press(desk, ide.main, kKeyN));
    ASSERT_TRUE(SaveUntitledAs(ide, file));
    const WindowId refusal = WaitForBox(desk, ide.pid());
    ASSERT_NE(refusal, kNoWindow) << "no box told why the name was refused";
    ASSERT_TRUE(AnswerBox(desk, ide.pid(), refusal, kKeyReturn));
    EXPECT_EQ(WaitForBox(desk, ide.pid(), kNoWindow, 0), kNoWindow) << "a question after the refusal: " << desk.Describe();
    EXPECT_EQ(testsupport::ReadFile(file), "za = 1\n") << "the Save As wrote over p.bas";
    ASSERT_TRUE(ide.Shows("Untitled.bas"));
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
    ASSERT_TRUE(TypeUntil(desk, ide.main, {{kKeyTab, true}}, [&] { return desk.Title(ide.main) == "Tarvel IDE - p.bas"; }));
    EXPECT_TRUE(SaveAndRead(ide, file, "zqa = 1\n"));
    ide.process.Terminate();
    ide.process.Wait();
}

// The user goes to another program and comes back while Find (Ctrl+F), or Editor Options (View >
// Editor Options...), is open, a file with unsaved edits having changed on disk meanwhile: no
// question while the dialog is open, and "Reload?" once it has gone (Escape). No keeps the edits,
// which Ctrl+S then writes over the other program's text, as the user chose. Before, the check
// waited for the dialog but ran only if the main window was already active again, which under a
// window manager it is not yet: nothing asked, and Ctrl+S wrote over the change unasked.
TEST(DesktopEdit, AReturnDuringADialogIsCheckedOnceTheDialogHasGone) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    const struct {
        const char* title;
        std::vector<Stroke> keys;
    } dialogs[] = {{"Find", {{kKeyF, true}}}, {"Options", {{kKeyV, false, true}, {kKeyE}}}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        IdeOnSavedFile saved("desktop-dlgreload-", "c.bas");
        ASSERT_TRUE(saved.Start());
        Ide& ide = saved.ide;
        Desktop& desk = saved.run.desk();
        const fs::path& file = saved.file;
        // "z" more is the edit not saved.
        ASSERT_TRUE(Press(desk, ide.main, kKeyZ));
        const WindowId dialog = OpenBox(ide, d.keys, d.title);
        ASSERT_NE(dialog, kNoWindow) << desk.Describe();
        ChangeOnDisk(file, "b = 2\n");
        // Away long enough for the toolkit to count it, and back: the dialog is active again, and
        // it is the IDE's only box.
        ASSERT_TRUE(GoAwayAndReturn(desk, 2000, [] {}));
        ASSERT_TRUE(WaitFor([&] { return desk.Active() == dialog; })) << desk.Describe();
        ASSERT_TRUE(desk.Ping(dialog, testsupport::kEventWaitMs));
        EXPECT_EQ(desk.BoxesOf(ide.pid()).size(), 1u) << "asked while the dialog was open: " << desk.Describe();
        ASSERT_TRUE(TypeUntil(desk, dialog, {{kKeyEscape}}, [&] { return !BoxShown(desk, ide.pid(), dialog); }));
        const WindowId question = WaitForBox(desk, ide.pid());
        ASSERT_NE(question, kNoWindow) << "no Reload question once the dialog had gone; " << desk.Describe();
        ASSERT_TRUE(AnswerBox(desk, ide.pid(), question, kKeyEscape));  // No
        ASSERT_TRUE(WaitFor([&] { return desk.Active() == ide.main; }));
        EXPECT_TRUE(SaveAndRead(ide, file, "zza = 1\n"));
        ide.process.Terminate();
        ide.process.Wait();
    }
}

// The window closed through the window manager (the title bar's close, as Alt+F4) while F9's
// compile runs: the close is refused, as the disabled window refuses other input; the compile
// ends in its own tab (its side file's build number advances) and the IDE runs on, and File >
// Exit then ends it with success. Before, the tabs went under the compile, whose end used the
// current file item that was gone: SIGSEGV, and no side file.
TEST(DesktopEdit, AWindowCloseDuringACompileIsRefused) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-closecompile-");
    const fs::path work = tmp.path() / "w";
    testsupport::WriteFile(work / "one.bas", "dim a as byte\na = 1\n");
    // The driver, held: it starts the real one once "go" exists.
    const fs::path held = tmp.path() / "held";
    const fs::path driver = testsupport::WriteFile(
        held / "tarvel", "#!/bin/sh\n: > '" + (tmp.path() / "started").string() + "'\nwhile [ ! -e '" + (tmp.path() / "go").string() +
                             "' ]; do sleep 0.05; done\nexec '" + (testsupport::DistFolder() / "tarvel").string() + "' \"$@\"\n");
    fs::permissions(driver, fs::perms::owner_all);
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.SetCompilerFolder(held));
    ASSERT_TRUE(ide.Start(work, "one.bas"));
    Desktop& desk = run.desk();
    const long build = BuildNumber(work / "one.qbi");
    ASSERT_TRUE(Press(desk, ide.main, kKeyF9));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(tmp.path() / "started"); })) << "F9 did not start the driver; " << desk.Describe();
    desk.Close(ide.main);
    // The window manager has sent the close once it has answered; the IDE has read it once it has
    // answered two pings after that (it reads its events during the compile).
    ASSERT_TRUE(desk.SyncWithWindowManager(testsupport::kEventWaitMs));
    ASSERT_TRUE(desk.Ping(ide.main, testsupport::kEventWaitMs) && desk.Ping(ide.main, testsupport::kEventWaitMs))
        << "the IDE ended or stopped answering: " << ide.process.status().Describe();
    testsupport::WriteFile(tmp.path() / "go", "");
    const auto compiled = [&] { return BuildNumber(work / "one.qbi") > std::max(build, 0L); };
    ASSERT_TRUE(WaitFor([&] { return compiled() || ide.process.WaitFor(0); }));
    ASSERT_FALSE(ide.process.WaitFor(0)) << "the IDE ended: " << ide.process.status().Describe();
    EXPECT_TRUE(fs::exists(work / "one.hex"));
    EXPECT_EQ(desk.MainWindowOf(ide.pid()), ide.main);
    ASSERT_TRUE(ActivateWindow(desk, ide.main));
    ASSERT_EQ(ide.Exit(), kNoWindow) << desk.Describe();
    ASSERT_TRUE(ide.process.WaitFor(testsupport::kEventWaitMs)) << desk.Describe();
    EXPECT_TRUE(ide.process.status().Succeeded()) << ide.process.status().Describe();
}

}  // namespace
}  // namespace desktoptest
