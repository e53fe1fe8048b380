// The real TarvelIDE on a private Xvfb display with openbox: second starts that hand files over
// during a compile and during File > Exit's question, the compiler found beside the IDE when the
// settings name a wrong folder, and both IDEs' exit under the undefined-behaviour sanitizer (a
// build with it writes its reports where UBSAN_OPTIONS says; a plain build writes none). The test
// is another X client: it types through XTest and starts the second TarvelIDE as a shell would.
// Skipped where Xvfb or openbox is not installed.
#include "ide/shell/cApplicationMutex.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopIde.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyF = 0x66, kKeyN = 0x6e, kKeyX = 0x78, kKeyZ = 0x7a,
                        kKeyF9 = 0xffc6;

// A later start of TarvelIDE in `work` on `file`.
bool StartSecond(platform::Process& second, const fs::path& work, const std::string& file) {
    return second.Start(testsupport::DistFolder() / "TarvelIDE", {file}, platform::ChildOutput::Null, work);
}

// A second start while F9's compile runs (the driver held until the test lets it go, and the
// hand-over seen waiting in the block): the compile's outcome stays with the file compiled, whose
// build number advances, and the handed-over file is opened once the compile is over; the second
// start ends with success only then. Before, the hand-over switched the tab during the compile,
// and the outcome (the build number, the status, the undo history cleared) landed on the file
// handed over.
TEST(DesktopHandOver, AFileHandedOverDuringACompileOpensAfterIt) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-handcompile-");
    const fs::path work = tmp.path() / "w";
    testsupport::WriteFile(work / "one.bas", "dim a as byte\na = 1\n");
    testsupport::WriteFile(work / "two.bas", "b = 2\n");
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
    const long build = BuildNumber(work / "one.qbi");
    ASSERT_TRUE(Press(ide.desk(), ide.main, kKeyF9));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(tmp.path() / "started"); })) << "F9 did not start the driver; " << ide.desk().Describe();
    platform::Process second;
    ASSERT_TRUE(StartSecond(second, work, "two.bas"));
    ::ide::TApplicationInstance block;  // the block of this display's runtime folder, only looked at
    ASSERT_TRUE(WaitFor([&] { return block.HandOverWaiting() || second.WaitFor(0); }));
    EXPECT_EQ(ide.desk().Title(ide.main), "Tarvel IDE - one.bas") << "the hand-over was taken during the compile";
    testsupport::WriteFile(tmp.path() / "go", "");
    ASSERT_TRUE(ide.Shows("two.bas")) << "two.bas was not opened after the compile; " << ide.desk().Describe();
    ASSERT_TRUE(second.WaitFor(testsupport::kEventWaitMs));
    EXPECT_TRUE(second.status().Succeeded()) << second.status().Describe();
    EXPECT_TRUE(fs::exists(work / "one.hex"));
    EXPECT_FALSE(fs::exists(work / "two.hex"));
    EXPECT_GT(BuildNumber(work / "one.qbi"), std::max(build, 0L)) << testsupport::ReadFile(work / "one.qbi");
    EXPECT_FALSE(ide.AnyBox()) << ide.desk().Describe();
    ide.process.Terminate();
    ide.process.Wait();
}

// Two second starts while File > Exit asks whether to save: both wait for the IDE to take their
// files, and both are opened once the question is answered No (the close is cancelled for them);
// both starts then end with success. Before, the second start overwrote the first's name after
// 2 s, only one file was opened, and both ended with success at once.
TEST(DesktopHandOver, TwoStartsDuringExitsQuestionBothOpenTheirFiles) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    IdeOnSavedFile saved("desktop-handexit-", "one.bas");
    const fs::path& work = saved.work;
    testsupport::WriteFile(work / "two.bas", "b = 2\n");
    testsupport::WriteFile(work / "three.bas", "c = 3\n");
    ASSERT_TRUE(saved.Start());
    Ide& ide = saved.ide;
    Desktop& desk = saved.run.desk();
    // "z" more is the edit Exit asks about.
    ASSERT_TRUE(Press(desk, ide.main, kKeyZ));
    const WindowId question = ide.Exit();
    ASSERT_NE(question, kNoWindow) << "Exit asked nothing";
    platform::Process second, third;
    ASSERT_TRUE(StartSecond(second, work, "two.bas"));
    ASSERT_TRUE(StartSecond(third, work, "three.bas"));
    // Neither is taken while the question is up: both starts wait for it.
    ::ide::TApplicationInstance block;
    ASSERT_TRUE(WaitFor([&] { return block.HandOverWaiting(); }));
    EXPECT_FALSE(second.WaitFor(0)) << "the second start ended before its file was taken";
    ASSERT_TRUE(AnswerBox(desk, ide.pid(), question, kKeyN));
    ASSERT_TRUE(second.WaitFor(testsupport::kEventWaitMs));
    ASSERT_TRUE(third.WaitFor(testsupport::kEventWaitMs));
    EXPECT_TRUE(second.status().Succeeded()) << second.status().Describe();
    EXPECT_TRUE(third.status().Succeeded()) << third.status().Describe();
    EXPECT_FALSE(ide.process.WaitFor(0)) << "the IDE ended; the files were handed over to nothing";
    ASSERT_TRUE(WaitFor([&] { return !ide.AnyBox() && desk.Title(ide.main) != "Tarvel IDE - one.bas"; })) << desk.Describe();
    ASSERT_TRUE(ActivateWindow(desk, ide.main));
    // one.bas's tab went with the No (its close had begun); the two files handed over are open.
    const std::set<std::string> handed{"Tarvel IDE - two.bas", "Tarvel IDE - three.bas"};
    EXPECT_EQ(ide.TabFiles(handed), handed);
    ide.process.Terminate();
    ide.process.Wait();
}

// With the settings naming a folder without the driver, F9 finds the driver beside the IDE and
// compiles: no box, and the HEX is written. Before, the search did not look there, and the user
// got "Unable to locate compiler". The settings still name the folder set.
TEST(DesktopHandOver, AWrongCompilerFolderFindsTheDriverBesideTheIde) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-wrongc-");
    const fs::path work = tmp.path() / "w";
    testsupport::WriteFile(work / "one.bas", "dim a as byte\na = 1\n");
    const fs::path wrong = tmp.path() / "wrong";
    fs::create_directories(wrong);
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Ide ide{run, {}, kNoWindow};
    ASSERT_TRUE(ide.SetCompilerFolder(wrong));
    ASSERT_TRUE(ide.Start(work, "one.bas"));
    const long build = BuildNumber(work / "one.qbi");
    ASSERT_TRUE(Press(ide.desk(), ide.main, kKeyF9));
    // The build number advances in the side file once the compile is over and the window takes
    // keys again (the HEX comes before that, from the driver).
    const auto compiled = [&] { return BuildNumber(work / "one.qbi") > std::max(build, 0L); };
    ASSERT_TRUE(WaitFor([&] { return compiled() || ide.AnyBox(); })) << "F9 did nothing";
    EXPECT_FALSE(ide.AnyBox()) << "F9 asked: " << ide.desk().Describe();
    ASSERT_TRUE(WaitFor(compiled)) << ide.desk().Describe();
    EXPECT_TRUE(fs::exists(work / "one.hex"));
    // File > Exit asks nothing (nothing was edited) and keeps the folder set in the settings.
    ASSERT_EQ(ide.Exit(), kNoWindow) << ide.desk().Describe();
    ASSERT_TRUE(ide.process.WaitFor(testsupport::kEventWaitMs)) << ide.desk().Describe();
    platform::Registry reg("TarvelIDE", run.home() / ".config" / "VernadelUK" / "TarvelIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Compiler", "Path").value_or(""), wrong.string());
}

// TarvelIDE (its Code Explorer and results trees among its windows) and QBAssembler each started
// and ended with File > Exit: neither leaves a report of the undefined-behaviour sanitizer. In a
// build without it nothing is written either way; tests/ide/ubsan_exit.sh makes that build and
// runs this test in it (by hand: the whole build is too long for every CI run). Before,
// TarvelIDE's exit reported a call into the Code Explorer's tree while that tree was being
// destroyed.
TEST(DesktopHandOver, ExitLeavesNoUndefinedBehaviourReport) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-ubsan-");
    const fs::path work = tmp.path() / "w";
    testsupport::WriteFile(work / "one.bas", "dim a as byte\na = 1\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    const fs::path reports = tmp.path() / "reports";
    fs::create_directories(reports);
    struct Program {
        const char* name;
        std::string title;
    };
    for (const Program& p : {Program{"TarvelIDE", "Tarvel IDE - one.bas"}, Program{"QBAssembler", "Assembler - Untitled.asm"}}) {
        SCOPED_TRACE(p.name);
        platform::Process process;
        process.SetEnvironment("UBSAN_OPTIONS", "print_stacktrace=1:log_path=" + (reports / p.name).string());
        const std::vector<std::string> args = std::string(p.name) == "TarvelIDE" ? std::vector<std::string>{"one.bas"}
                                                                                 : std::vector<std::string>{};
        ASSERT_TRUE(process.Start(testsupport::DistFolder() / p.name, args, platform::ChildOutput::Null, work));
        WindowId main = kNoWindow;
        ASSERT_TRUE(WaitFor([&] {
            main = run.desk().MainWindowOf(process.pid());
            return main != kNoWindow && run.desk().Title(main) == p.title;
        })) << run.desk().Describe();
        ASSERT_TRUE(ActivateWindow(run.desk(), main));
        ASSERT_TRUE(Press(run.desk(), main, kKeyF, false, true));
        ASSERT_TRUE(Press(run.desk(), main, kKeyX));
        ASSERT_TRUE(process.WaitFor(testsupport::kEventWaitMs)) << "File > Exit did not end it; " << run.desk().Describe();
        EXPECT_TRUE(process.status().Succeeded()) << process.status().Describe();
    }
    for (const auto& entry : fs::directory_iterator(reports))
        ADD_FAILURE() << entry.path().filename().string() << ":\n" << testsupport::ReadFile(entry.path());
}

}  // namespace
}  // namespace desktoptest
