// The real TarvelIDE and QBAssembler, as the IDE's plug-in, side by side on a private Xvfb display
// with a window manager (openbox). The test is another X client: it moves the focus through the
// window manager and types through XTest. Skipped where Xvfb or openbox is not installed.
#include "ide/shell/cPlugin.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

// The desktop helpers' own namespace: Desktop, WindowId, WaitFor ... without qualification.
namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyF = 0x66, kKeyX = 0x78, kKeyS = 0x73, kKeyF9 = 0xffc6, kKeyEscape = 0xff1b,
                        kKeyReturn = 0xff0d, kKeyDown = 0xff54;

// The child of `parent` running `program`, 0 while there is none.
long ChildNamed(long parent, const std::string& program) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.substr(open + 1, close - open - 1) == program) return std::stol(name);
    }
    return 0;
}

bool Alive(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// QBAssembler described as a plug-in that starts with the IDE, re-started anew (mode 0).
void InstallAssemblerPlugin(const fs::path& home) {
    const fs::path folder = home / ".local/share/Tarvel/Plugin/QB Assembler";
    fs::create_directories(folder);
    ide::TPlugin p;
    p.Name = "QB Assembler";
    p.Target = p.Executable = (testsupport::DistFolder() / "QBAssembler").string();
    p.Parameters = "$PLUGIN";
    p.AutoRun = true;
    p.InstanceMode = 0;
    ASSERT_TRUE(p.SaveToFile(folder / "QB Assembler.qbp"));
}

// The two programs side by side: File > Exit of the IDE asks QBAssembler to close as a user
// would close it, and waits: QBAssembler asks "Do you want to save the changes made to ...?"
// about the edit it holds and is left alone while it asks (longer than the IDE gives a program
// that answers nothing). Cancel keeps it open, on its own, when the IDE has gone; its own exit
// then saves on Yes. Before, the IDE's exit ended it with SIGTERM and the edit was lost.
// On the way, each F9 of the IDE reaches QBAssembler, which is never made active: the first
// brings the new assembly text in without a question, the second, over an edit, asks whether to
// reload.
TEST(DesktopPlugin, TheIdesExitLetsQBAssemblerSaveItsEditAndF9ReachesIt) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-plugin-");
    const fs::path work = tmp.path() / "w1";
    const fs::path source = testsupport::WriteFile(work / "prog.bas", "dim a as byte\na = 1\n"), assembly = work / "prog.asm";
    ASSERT_TRUE(platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}).Succeeded());
    const std::string firstAsm = testsupport::ReadFile(assembly);
    ASSERT_FALSE(firstAsm.empty());
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Desktop& desk = run.desk();
    InstallAssemblerPlugin(run.home());

    platform::Process ide;
    ASSERT_TRUE(ide.Start(testsupport::DistFolder() / "TarvelIDE", {"prog.bas"}, platform::ChildOutput::Null, work));
    const long idePid = ide.pid();
    long asmPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (asmPid = ChildNamed(idePid, "QBAssembler")) != 0; })) << "QBAssembler never started";
    WindowId ideMain = kNoWindow, asmMain = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        ideMain = desk.MainWindowOf(idePid);
        asmMain = desk.MainWindowOf(asmPid);
        return ideMain != kNoWindow && asmMain != kNoWindow;
    }));
    desk.Place(ideMain, 0, 0, 508, 700);
    desk.Place(asmMain, 516, 0, 508, 700);
    bool asmWasActive = false;
    const auto look = [&] {
        if (desk.Active() == asmMain) asmWasActive = true;
    };
    const auto activate = [&](WindowId w) {
        desk.Activate(w);
        return WaitFor([&] { return desk.Active() == w; });
    };
    const auto noBoxes = [&] { return desk.BoxesOf(idePid).empty() && desk.BoxesOf(asmPid).empty(); };
    ASSERT_TRUE(activate(ideMain)) << "the IDE's window never had the focus";
    ASSERT_TRUE(noBoxes()) << "a box at start-up";

    // F9 with QBAssembler beside, not active: the new assembly text comes in without a question.
    asmWasActive = false;
    desk.TypeText("dim b as byte\n");
    desk.Type(kKeyF9);
    // The compile is over when its result file is new and tells of success.
    const fs::path result = work / "prog.kve";
    auto resultTime = fs::last_write_time(result);
    const auto compiled = [&] {
        std::error_code ec;
        const auto t = fs::last_write_time(result, ec);
        return !ec && t != resultTime && testsupport::ReadFile(result).find(',') != std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] {
        look();
        return compiled();
    })) << "F9 compiled nothing: " << testsupport::ReadFile(result);
    resultTime = fs::last_write_time(result);
    const std::string secondAsm = testsupport::ReadFile(assembly);
    ASSERT_NE(secondAsm, firstAsm);
    EXPECT_TRUE(noBoxes());
    EXPECT_FALSE(asmWasActive) << "QBAssembler was made active";

    // An edit in QBAssembler ("x" at the start of its file), then the next F9 in the IDE: the
    // question whether to reload over the edit comes while QBAssembler is still not active.
    ASSERT_TRUE(activate(asmMain));
    desk.Type(kKeyX);
    ASSERT_TRUE(activate(ideMain));
    asmWasActive = false;
    desk.TypeText("dim c as byte\n");
    desk.Type(kKeyF9);
    WindowId reloadQuestion = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        look();
        const auto boxes = desk.BoxesOf(asmPid);
        reloadQuestion = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return reloadQuestion != kNoWindow;
    })) << "QBAssembler was not told of the compile";
    EXPECT_NE(testsupport::ReadFile(assembly), secondAsm);
    EXPECT_FALSE(asmWasActive) << "QBAssembler's window was made active before it asked";
    // No: the edit stays.
    ASSERT_TRUE(activate(reloadQuestion)) << "the question went; running: " << Alive(asmPid);
    desk.Type(kKeyEscape);
    ASSERT_TRUE(WaitFor([&] { return desk.BoxesOf(asmPid).empty(); }));

    // File > Exit of the IDE: QBAssembler asks about its edit.
    ASSERT_TRUE(activate(ideMain));
    desk.Type(kKeyF, false, true);
    desk.Type(kKeyX);
    WindowId question = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        const auto boxes = desk.BoxesOf(asmPid);
        question = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return question != kNoWindow;
    })) << "QBAssembler asked nothing; running: " << Alive(asmPid);
    // The user thinks it over for longer than the IDE gives a program that answers nothing: a
    // program that answers while it asks is never ended by force.
    const auto thinking = std::chrono::steady_clock::now() + std::chrono::seconds(13);
    while (std::chrono::steady_clock::now() < thinking) {
        ASSERT_TRUE(Alive(asmPid)) << "QBAssembler was ended while its user answered";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Cancel: QBAssembler stays open, on its own; the IDE ends.
    ASSERT_TRUE(activate(question));
    desk.Type(kKeyEscape);
    EXPECT_TRUE(ide.WaitFor(testsupport::kEventWaitMs)) << "the IDE did not end";
    EXPECT_TRUE(ide.status().Succeeded()) << ide.status().Describe();
    ASSERT_TRUE(Alive(asmPid)) << "QBAssembler was ended although its user kept it open";
    EXPECT_TRUE(desk.BoxesOf(asmPid).empty());
    // Its own File > Exit asks again; Yes saves and ends it.
    ASSERT_TRUE(activate(asmMain));
    desk.Type(kKeyF, false, true);
    desk.Type(kKeyX);
    ASSERT_TRUE(WaitFor([&] {
        const auto boxes = desk.BoxesOf(asmPid);
        question = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return question != kNoWindow;
    })) << "QBAssembler's own exit asked nothing";
    ASSERT_TRUE(activate(question));
    desk.Type(kKeyReturn);  // Yes
    EXPECT_TRUE(WaitFor([&] { return !Alive(asmPid); })) << "QBAssembler did not end";
    // The edit was saved over the text of the first F9 (the second was not reloaded).
    EXPECT_EQ(testsupport::ReadFile(assembly), "x" + secondAsm);
    // QBAssembler ended as a user's close ends it: its settings written, its endpoint gone.
    platform::Registry reg("CorvidIDE", run.home() / ".config" / "VernadelUK" / "CorvidIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\FileHistory", "1"), std::optional<std::string>(fs::canonical(assembly).string()));
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ep-%08lx", static_cast<unsigned long>(asmPid));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(run.runtime() / "tarvel", ec))
        EXPECT_NE(e.path().filename().string().rfind(prefix, 0), 0u) << "left: " << e.path();
}

// A second start with a relative name, made in another folder, opens the file of that folder,
// not the one of the same name in the running IDE's folder; a name missing there opens nothing,
// even when the running IDE's folder has it. The file opened has lines of mixed ends: the line
// typed in keeps its own (CR LF among LF lines).
TEST(DesktopPlugin, ASecondStartOpensTheFileOfItsOwnFolder) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-second-");
    const fs::path w1 = tmp.path() / "w1", w2 = tmp.path() / "w2";
    testsupport::WriteFile(w1 / "one.bas", "a = 1\n");
    const fs::path trap = testsupport::WriteFile(w1 / "two.bas", "a = 1\n");
    const fs::path two = testsupport::WriteFile(w2 / "two.bas", "a = 2\nb = 3\r\nc = 4\n");
    const fs::path gone = testsupport::WriteFile(w1 / "gone.bas", "a = 3\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Desktop& desk = run.desk();
    platform::Process ide;
    ASSERT_TRUE(ide.Start(testsupport::DistFolder() / "TarvelIDE", {"one.bas"}, platform::ChildOutput::Null, w1));
    WindowId main = kNoWindow;
    ASSERT_TRUE(WaitFor([&] { return (main = desk.MainWindowOf(ide.pid())) != kNoWindow; }));
    ASSERT_TRUE(WaitFor([&] { return desk.Title(main) == "Tarvel IDE - one.bas"; })) << desk.Title(main);
    const auto secondStart = [&](const std::string& name) {
        platform::Process second;
        EXPECT_TRUE(second.Start(testsupport::DistFolder() / "TarvelIDE", {name}, platform::ChildOutput::Null, w2));
        EXPECT_TRUE(second.WaitFor(testsupport::kEventWaitMs));
        EXPECT_TRUE(second.status().Succeeded()) << second.status().Describe();
    };
    const auto typeAndSave = [&](std::initializer_list<unsigned long> keys) {
        desk.Activate(main);
        EXPECT_TRUE(WaitFor([&] { return desk.Active() == main; }));
        for (unsigned long key : keys) desk.Type(key);
        desk.Type(kKeyS, true);
    };
    secondStart("two.bas");
    ASSERT_TRUE(WaitFor([&] { return desk.Title(main) == "Tarvel IDE - two.bas"; })) << desk.Title(main);
    typeAndSave({kKeyDown, kKeyX});
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(two) == "a = 2\nxb = 3\r\nc = 4\n"; }))
        << testing::PrintToString(testsupport::ReadFile(two));
    EXPECT_EQ(testsupport::ReadFile(trap), "a = 1\n");
    // gone.bas is not in w2: nothing opens, two.bas stays current.
    secondStart("gone.bas");
    typeAndSave({kKeyF});
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadFile(two) == "a = 2\nxfb = 3\r\nc = 4\n"; }))
        << testing::PrintToString(testsupport::ReadFile(two));
    EXPECT_EQ(desk.Title(main), "Tarvel IDE - two.bas");
    EXPECT_EQ(testsupport::ReadFile(gone), "a = 3\n");
    EXPECT_TRUE(desk.BoxesOf(ide.pid()).empty());
    ide.Terminate();
    ide.Wait();
}

}  // namespace
}  // namespace desktoptest
