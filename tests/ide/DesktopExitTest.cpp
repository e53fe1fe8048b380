// File > Exit of the real TarvelIDE on a private Xvfb display with openbox, while a second start
// hands a file over. The test is another X client: it types through XTest and starts the second
// `TarvelIDE` as a shell would. Skipped where Xvfb or openbox is not installed.
#include "ide/shell/cApplicationMutex.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyF = 0x66, kKeyN = 0x6e, kKeyS = 0x73, kKeyX = 0x78, kKeyY = 0x79, kKeyZ = 0x7a;

// Exit asks its questions (the save question of an edited file; before it, for a file changed on
// disk under the edit, whether to reload). While the first is up a second start hands two.bas
// over; every question is answered No. The window stays whole and opens two.bas: an edit typed
// into it makes the next Exit ask about it, and Yes saves it. Before, the close was accepted
// under the questions and the hand-over then opened two.bas into the half-closed window: its
// next Exit closed at once, with no question, and the edit was lost.
TEST(DesktopExit, AFileHandedOverDuringExitsQuestionsKeepsTheWindowAndItsQuestions) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    struct Case {
        const char* name;
        bool changedOnDisk;  // one.bas changes on disk under the edit: the reload question comes first
        int questions;       // questions Exit asks about one.bas
    };
    for (const Case& c : {Case{"save question", false, 1}, Case{"reload question", true, 2}}) {
        SCOPED_TRACE(c.name);
        platform::TempFolder tmp("desktop-exit-");
        const fs::path work = tmp.path() / "w";
        const fs::path one = testsupport::WriteFile(work / "one.bas", "a = 1\n");
        const fs::path two = testsupport::WriteFile(work / "two.bas", "b = 2\n");
        DesktopRun run;
        ASSERT_EQ(run.Start(tmp.path()), "");
        Desktop& desk = run.desk();
        platform::Process ide;
        ASSERT_TRUE(ide.Start(testsupport::DistFolder() / "TarvelIDE", {"one.bas"}, platform::ChildOutput::Null, work));
        const long pid = ide.pid();
        WindowId main = kNoWindow;
        ASSERT_TRUE(WaitFor([&] { return (main = desk.MainWindowOf(pid)) != kNoWindow; }));
        ASSERT_TRUE(WaitFor([&] { return desk.Title(main) == "Tarvel IDE - one.bas"; })) << desk.Title(main);
        ASSERT_TRUE(ActivateWindow(desk, main));
        // "z" saved shows that the keys reach the editor; "z" more is the edit Exit asks about.
        ASSERT_TRUE(Press(desk, main, kKeyZ));
        ASSERT_TRUE(Press(desk, main, kKeyS, true));
        ASSERT_TRUE(WaitFor([&] { return testsupport::ReadFile(one) == "za = 1\n"; })) << testsupport::ReadFile(one);
        ASSERT_TRUE(Press(desk, main, kKeyZ));
        if (c.changedOnDisk) {
            ChangeOnDisk(one, "a = 3\n");
        }
        ASSERT_TRUE(Press(desk, main, kKeyF, false, true));
        ASSERT_TRUE(Press(desk, main, kKeyX));
        WindowId box = WaitForBox(desk, pid);
        ASSERT_NE(box, kNoWindow) << "Exit asked nothing; " << desk.Describe();
        // The hand-over, under the first question.
        platform::Process second;
        ASSERT_TRUE(second.Start(testsupport::DistFolder() / "TarvelIDE", {"two.bas"}, platform::ChildOutput::Null, work));
        // The second start waits until its file is taken, which is after the questions; its
        // name is in the block before they are answered.
        ::ide::TApplicationInstance block;
        ASSERT_TRUE(WaitFor([&] { return block.HandOverWaiting() || second.WaitFor(0); }));
        for (int q = 1; q <= c.questions; ++q) {
            ASSERT_TRUE(AnswerBox(desk, pid, box, kKeyN)) << "question " << q << " stayed";
            if (q < c.questions) {
                box = WaitForBox(desk, pid, box);
                ASSERT_NE(box, kNoWindow) << "question " << q + 1 << " never came; " << desk.Describe();
            }
        }
        ASSERT_TRUE(second.WaitFor(testsupport::kEventWaitMs)) << "the second start never ended";
        EXPECT_TRUE(second.status().Succeeded()) << second.status().Describe();
        // The window stays, on two.bas, with nothing more to ask.
        ASSERT_TRUE(WaitFor([&] { return desk.Title(main) == "Tarvel IDE - two.bas"; })) << desk.Title(main);
        EXPECT_FALSE(ide.WaitFor(0)) << "the IDE ended; two.bas was handed over to nothing";
        EXPECT_TRUE(desk.BoxesOf(pid).empty());
        EXPECT_EQ(testsupport::ReadFile(one), c.changedOnDisk ? "a = 3\n" : "za = 1\n") << "No wrote one.bas";
        // An edit of two.bas (keys shown to arrive by a save first), then Exit: it is asked about.
        ASSERT_TRUE(ActivateWindow(desk, main));
        ASSERT_TRUE(Press(desk, main, kKeyX));
        ASSERT_TRUE(Press(desk, main, kKeyS, true));
        ASSERT_TRUE(WaitFor([&] { return testsupport::ReadFile(two) == "xb = 2\n"; })) << testsupport::ReadFile(two);
        ASSERT_TRUE(Press(desk, main, kKeyY));
        ASSERT_TRUE(Press(desk, main, kKeyF, false, true));
        ASSERT_TRUE(Press(desk, main, kKeyX));
        bool ended = false;
        ASSERT_TRUE(WaitFor([&] {
            box = WaitForBox(desk, pid, kNoWindow, 0);
            return box != kNoWindow || (ended = ide.WaitFor(0));
        }));
        ASSERT_FALSE(ended) << "Exit ended the IDE without asking about the edit of two.bas";
        ASSERT_TRUE(AnswerBox(desk, pid, box, kKeyY));
        EXPECT_TRUE(ide.WaitFor(testsupport::kEventWaitMs)) << "Yes did not end the IDE";
        EXPECT_EQ(testsupport::ReadFile(two), "xyb = 2\n");
    }
}

}  // namespace
}  // namespace desktoptest
