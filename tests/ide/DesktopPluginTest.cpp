// The real TarvelIDE and QBAssembler, as the IDE's plug-in, side by side on a private Xvfb display
// with a window manager (openbox). The test is another X client: it moves the focus through the
// window manager and types through XTest. Skipped where Xvfb or openbox is not installed.
#include "ide/shell/cPlugin.h"
#include "platform/MessageBus.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// BuildNumber (DesktopRun.h) reads the program's side file. The IDE writes it last in each
// compile that succeeds, after its window, disabled while it compiles (the keys typed then are
// lost), has been enabled again; -1 while there is none.

// TarvelIDE started on a program with QBAssembler as its plug-in, the two windows side by side.
struct SideBySide {
    explicit SideBySide(Desktop& d) : desk(d) {}
    Desktop& desk;
    platform::Process ide;
    long idePid = 0, asmPid = 0;
    WindowId ideMain = kNoWindow, asmMain = kNoWindow;

    // Empty when both windows stand, else what went wrong.
    std::string Start(const fs::path& work, const std::string& program) {
        if (!ide.Start(testsupport::DistFolder() / "TarvelIDE", {program}, platform::ChildOutput::Null, work))
            return "TarvelIDE does not start";
        idePid = ide.pid();
        if (!WaitFor([&] { return (asmPid = ChildNamed(idePid, "QBAssembler")) != 0; })) return "QBAssembler never started";
        if (!WaitFor([&] {
                ideMain = desk.MainWindowOf(idePid);
                asmMain = desk.MainWindowOf(asmPid);
                return ideMain != kNoWindow && asmMain != kNoWindow;
            }))
            return "no windows";
        desk.Place(ideMain, 0, 0, 508, 700);
        desk.Place(asmMain, 516, 0, 508, 700);
        // QBAssembler has opened the program's assembly (and taken what focus it takes then):
        // keys typed into the IDE from now on stay the IDE's.
        const std::string assembly = fs::path(program).replace_extension(".asm").filename().string();
        if (!WaitFor([&] { return desk.Title(asmMain) == "Assembler - " + assembly; }))
            return "QBAssembler shows " + desk.Title(asmMain);
        return {};
    }
    ::testing::AssertionResult Activate(WindowId w) { return ActivateWindow(desk, w); }
};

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
// would close it and ends at once: QBAssembler, in a session of its own, asks "Do you want to save
// the changes made to ...?" about the edit it holds, on its own once the IDE has gone. Cancel
// keeps it open; its own exit then saves on Yes. Before, the IDE's exit ended it with SIGTERM and
// the edit was lost (later, after 10 s without an answer).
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

    SideBySide both{desk};
    ASSERT_EQ(both.Start(work, "prog.bas"), "");
    platform::Process& ide = both.ide;
    const long idePid = both.idePid, asmPid = both.asmPid;
    const WindowId ideMain = both.ideMain, asmMain = both.asmMain;
    const auto activate = [&](WindowId w) { return both.Activate(w); };
    bool asmWasActive = false;
    const auto look = [&] {
        if (desk.Active() == asmMain) asmWasActive = true;
    };
    const auto noBoxes = [&] { return desk.BoxesOf(idePid).empty() && desk.BoxesOf(asmPid).empty(); };
    ASSERT_TRUE(activate(ideMain)) << "the IDE's window never had the focus";
    ASSERT_TRUE(noBoxes()) << "a box at start-up";

    // F9 with QBAssembler beside, not active: the new assembly text comes in without a question.
    // The compile is over when its result file is new and tells of success; its time is read
    // before the key, as an idle machine may finish the compile before the next line runs.
    const fs::path result = work / "prog.kve", sideFile = work / "prog.qbi";
    auto resultTime = fs::last_write_time(result);
    asmWasActive = false;
    // The line typed and saved (the keys shown to reach the IDE), then F9.
    ASSERT_TRUE(Write(desk, ideMain, "dim b as byte\n"));
    ASSERT_TRUE(Press(desk, ideMain, kKeyS, true));
    // (The save writes the keywords in the case the editor shows them.)
    ASSERT_TRUE(WaitFor([&] {
        std::string text = testsupport::ReadFile(source);
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text.rfind("dim b as byte\n", 0) == 0;
    })) << testsupport::ReadFile(source) << "; " << desk.Describe();
    const long build = BuildNumber(sideFile);
    ASSERT_TRUE(Press(desk, ideMain, kKeyF9));
    // A new result that tells of success or of an error ends the wait: an error fails at once.
    const auto compiled = [&] {
        std::error_code ec;
        const auto t = fs::last_write_time(result, ec);
        if (ec || t == resultTime) return false;
        const std::string text = testsupport::ReadFile(result);
        return text.find(',') != std::string::npos || text.find("Error at Line") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] {
        look();
        return compiled();
    })) << "F9 compiled nothing: " << testsupport::ReadFile(result);
    ASSERT_NE(testsupport::ReadFile(result).find(','), std::string::npos)
        << "F9's compile failed: " << testsupport::ReadFile(result) << testsupport::ReadFile(work / "prog.bas");
    // The result is written while the IDE still compiles: the keys typed into it next wait for the
    // end of its compile.
    ASSERT_TRUE(WaitFor([&] {
        look();
        return BuildNumber(sideFile) != build;
    })) << "the IDE's compile never ended; build " << BuildNumber(sideFile) << "; " << desk.Describe();
    resultTime = fs::last_write_time(result);
    const std::string secondAsm = testsupport::ReadFile(assembly);
    ASSERT_NE(secondAsm, firstAsm);
    EXPECT_TRUE(noBoxes());
    EXPECT_FALSE(asmWasActive) << "QBAssembler was made active";

    // An edit in QBAssembler ("x" at the start of its file), then the next F9 in the IDE: the
    // question whether to reload over the edit comes while QBAssembler is still not active.
    ASSERT_TRUE(activate(asmMain));
    ASSERT_TRUE(Press(desk, asmMain, kKeyX));
    ASSERT_TRUE(activate(ideMain));
    asmWasActive = false;
    ASSERT_TRUE(Write(desk, ideMain, "dim c as byte\n"));
    ASSERT_TRUE(Press(desk, ideMain, kKeyF9));
    WindowId reloadQuestion = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        look();
        const auto boxes = desk.BoxesOf(asmPid);
        reloadQuestion = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return reloadQuestion != kNoWindow;
    })) << "QBAssembler was not told of the compile; " << desk.Describe() << "; compiled again: "
                << (fs::last_write_time(result) != resultTime) << "; the assembly new: " << (testsupport::ReadFile(assembly) != secondAsm)
                << "; QBAssembler running: " << Alive(asmPid);
    EXPECT_NE(testsupport::ReadFile(assembly), secondAsm);
    EXPECT_FALSE(asmWasActive) << "QBAssembler's window was made active before it asked";
    // No: the edit stays.
    ASSERT_TRUE(AnswerBox(desk, asmPid, reloadQuestion, kKeyEscape)) << "running: " << Alive(asmPid);
    ASSERT_TRUE(WaitFor([&] { return desk.BoxesOf(asmPid).empty(); }));

    // File > Exit of the IDE: QBAssembler asks about its edit.
    ASSERT_TRUE(activate(ideMain));
    ASSERT_TRUE(Press(desk, ideMain, kKeyF, false, true));
    ASSERT_TRUE(Press(desk, ideMain, kKeyX));
    WindowId question = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        const auto boxes = desk.BoxesOf(asmPid);
        question = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return question != kNoWindow;
    })) << "QBAssembler asked nothing; running: " << Alive(asmPid);
    // The IDE does not wait for the answer; QBAssembler, in a session of its own, lives on.
    EXPECT_TRUE(ide.WaitFor(testsupport::kEventWaitMs)) << "the IDE waited for QBAssembler's question";
    EXPECT_TRUE(ide.status().Succeeded()) << ide.status().Describe();
    ASSERT_TRUE(Alive(asmPid)) << "QBAssembler ended with the IDE";
    EXPECT_EQ(desk.BoxesOf(asmPid), std::vector<WindowId>{question});
    // Cancel: QBAssembler stays open, on its own.
    ASSERT_TRUE(AnswerBox(desk, asmPid, question, kKeyEscape));
    ASSERT_TRUE(WaitFor([&] { return desk.BoxesOf(asmPid).empty(); }));
    ASSERT_TRUE(Alive(asmPid)) << "QBAssembler was ended although its user kept it open";
    // Its own File > Exit asks again; Yes saves and ends it.
    ASSERT_TRUE(activate(asmMain));
    ASSERT_TRUE(Press(desk, asmMain, kKeyF, false, true));
    ASSERT_TRUE(Press(desk, asmMain, kKeyX));
    ASSERT_TRUE(WaitFor([&] {
        const auto boxes = desk.BoxesOf(asmPid);
        question = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return question != kNoWindow;
    })) << "QBAssembler's own exit asked nothing";
    ASSERT_TRUE(AnswerBox(desk, asmPid, question, kKeyReturn));  // Yes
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
// typed in keeps its own (CR LF among LF lines). A second start that finds the IDE maximised, then
// minimised, brings it back maximised (before, showNormal() gave the default size).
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
        EXPECT_TRUE(ActivateWindow(desk, main));
        for (unsigned long key : keys) EXPECT_TRUE(Press(desk, main, key));
        EXPECT_TRUE(Press(desk, main, kKeyS, true));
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
    // Maximised, then minimised: the next second start brings it back maximised.
    desk.Maximise(main);
    ASSERT_TRUE(WaitFor([&] { return desk.Maximised(main); }));
    desk.Minimise(main);
    ASSERT_TRUE(WaitFor([&] { return desk.Minimised(main); }));
    secondStart("two.bas");
    EXPECT_TRUE(WaitFor([&] { return !desk.Minimised(main); })) << "not brought back";
    EXPECT_TRUE(WaitFor([&] { return desk.Maximised(main); })) << "brought back un-maximised";
    ide.Terminate();
    ide.Wait();
}

// The process id's session (field 6 of /proc/<pid>/stat), 0 when it cannot be read.
long SessionOf(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long ppid = 0, group = 0, session = 0;
    rest >> state >> ppid >> group >> session;
    return session;
}

// QBAssembler, following the IDE's edits, holds an edit of prog.asm behind the tab of two.asm. prog.asm
// changes on disk; F9 in the IDE tells QBAssembler of a compile, and QBAssembler, walking its
// tabs, asks whether to reload prog.asm. What comes meanwhile waits for the answer: a "compiled"
// notice and a WM_NULL that wants an answer, sent while the IDE has taken third.bas from a second
// start, are handled once No is given, not inside the question: third.asm then opens in a new
// tab, and the WM_NULL is answered. With the same question up again QBAssembler is stopped
// (SIGSTOP), and the IDE's File > Exit ends the IDE at once; given SIGCONT, QBAssembler asks its
// own question only once, and then, for the IDE's close, whether to save: Yes saves the edit
// over the text it kept. Before, the notices were handled inside the question: the new tab
// moved the tab list under the question's loop (a use after free; a crash on No), the IDE's close
// asked the question a second time, and a stopped QBAssembler was ended after 10 s with its edit.
TEST(DesktopPlugin, AQuestionHoldsTheIdesNoticesAndAStoppedPluginKeepsItsEdit) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-hold-");
    const fs::path work = tmp.path() / "w1";
    const fs::path source = testsupport::WriteFile(work / "prog.bas", "dim a as byte\na = 1\n"), assembly = work / "prog.asm";
    for (const char* name : {"two", "third"})
        testsupport::WriteFile(work / (std::string(name) + ".bas"), std::string("dim t as byte\nt = 2\n"));
    for (const char* name : {"prog.bas", "two.bas", "third.bas"})
        ASSERT_TRUE(platform::RunProcess(testsupport::DistFolder() / "tarvel", {(work / name).string()}).Succeeded()) << name;
    const std::string keptAsm = testsupport::ReadFile(assembly);
    ASSERT_FALSE(keptAsm.empty());
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Desktop& desk = run.desk();
    InstallAssemblerPlugin(run.home());

    SideBySide both{desk};
    ASSERT_EQ(both.Start(work, "prog.bas"), "");
    platform::Process& ide = both.ide;
    const long idePid = both.idePid, asmPid = both.asmPid;
    const WindowId ideMain = both.ideMain, asmMain = both.asmMain;
    const auto activate = [&](WindowId w) { return both.Activate(w); };
    // A session of its own: nothing that ends the IDE's session reaches it.
    EXPECT_EQ(SessionOf(asmPid), asmPid);
    EXPECT_NE(SessionOf(asmPid), SessionOf(idePid));
    const auto asmShows = [&](const std::string& file) {
        return WaitFor([&] { return desk.Title(asmMain) == "Assembler - " + file; });
    };
    const auto secondStart = [&](const std::string& name) {
        platform::Process second;
        EXPECT_TRUE(second.Start(testsupport::DistFolder() / "TarvelIDE", {name}, platform::ChildOutput::Null, work));
        EXPECT_TRUE(second.WaitFor(testsupport::kEventWaitMs));
        EXPECT_TRUE(WaitFor([&] { return desk.Title(ideMain) == "Tarvel IDE - " + name; })) << desk.Title(ideMain);
    };
    ASSERT_TRUE(asmShows("prog.asm")) << desk.Title(asmMain);
    // The edit: "x" at the start of prog.asm. Then the IDE goes to two.bas, and QBAssembler, told
    // of it, to two.asm.
    ASSERT_TRUE(activate(asmMain));
    ASSERT_TRUE(Press(desk, asmMain, kKeyX));
    // The IDE tells its plug-ins of a parse after an edit.
    const auto typeInIde = [&](const std::string& line) {
        EXPECT_TRUE(activate(ideMain));
        EXPECT_TRUE(Write(desk, ideMain, line));
    };
    secondStart("two.bas");
    typeInIde("dim w as byte\n");
    ASSERT_TRUE(asmShows("two.asm")) << desk.Title(asmMain);
    // prog.asm changes on disk (as a compile outside both programs writes it); F9 in the IDE.
    int change = 0;
    const auto changeOnDisk = [&] { ChangeOnDisk(assembly, keptAsm + "; change " + std::to_string(++change) + "\n"); };
    const auto compileInIde = [&] {
        WindowId question = kNoWindow;
        typeInIde("dim u" + std::to_string(change) + " as byte\n");
        EXPECT_TRUE(Press(desk, ideMain, kKeyF9));
        EXPECT_TRUE(WaitFor([&] {
            const auto boxes = desk.BoxesOf(asmPid);
            question = boxes.size() == 1 ? boxes.front() : kNoWindow;
            return question != kNoWindow;
        })) << "QBAssembler did not ask; " << desk.Describe();
        return question;
    };
    changeOnDisk();
    const WindowId firstQuestion = compileInIde();
    ASSERT_NE(firstQuestion, kNoWindow);

    // Under the question: the IDE takes third.bas from a second start, and QBAssembler is told of
    // a compile, as the IDE tells it, with a WM_NULL behind. (Nothing is typed into the IDE here:
    // its window takes no keys until the end of its compile, which the question does not show.)
    secondStart("third.bas");
    platform::MessageEndpoint bus;
    ASSERT_TRUE(bus.Open());
    const std::vector<std::uint64_t> asmEndpoints = bus.EndpointsOfProcess(static_cast<std::uint32_t>(asmPid));
    ASSERT_FALSE(asmEndpoints.empty());
    ASSERT_TRUE(bus.Post(asmEndpoints.front(), platform::BusMessage{"WM_USER+12", 0, 0}));
    const auto ping = bus.Ask(asmEndpoints.front(), platform::BusMessage{"WM_NULL", 0, 0});
    ASSERT_TRUE(ping.has_value());
    // Nothing is handled while the question is up (a check that can only miss, never fail, on a
    // slow machine): no answer, no second question, no new tab.
    EXPECT_FALSE(bus.NextReply(1500).has_value()) << "a message was handled inside the question";
    EXPECT_EQ(desk.BoxesOf(asmPid), std::vector<WindowId>{firstQuestion});
    EXPECT_EQ(desk.Title(asmMain), "Assembler - two.asm");
    // No: the edit stays; then the waiting messages are handled: the notice asks the IDE for its
    // current program and third.asm opens; the WM_NULL is answered.
    ASSERT_TRUE(AnswerBox(desk, asmPid, firstQuestion, kKeyEscape));
    const auto answer = bus.NextReply(testsupport::kEventWaitMs);
    ASSERT_TRUE(answer.has_value()) << "the waiting messages were never handled";
    EXPECT_EQ(answer->sequence, *ping);
    EXPECT_TRUE(asmShows("third.asm")) << desk.Title(asmMain);
    EXPECT_TRUE(WaitFor([&] { return desk.BoxesOf(asmPid).empty(); }));
    ASSERT_TRUE(Alive(asmPid)) << "QBAssembler ended after No";

    // The same question again (the notice from the test: File > Exit must find the IDE idle), and
    // QBAssembler stopped under it: the IDE's exit does not wait.
    changeOnDisk();
    ASSERT_TRUE(bus.Post(asmEndpoints.front(), platform::BusMessage{"WM_USER+12", 0, 0}));
    WindowId secondQuestion = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        const auto boxes = desk.BoxesOf(asmPid);
        secondQuestion = boxes.size() == 1 ? boxes.front() : kNoWindow;
        return secondQuestion != kNoWindow;
    })) << "QBAssembler did not ask";
    ASSERT_EQ(::kill(static_cast<pid_t>(asmPid), SIGSTOP), 0);
    ASSERT_TRUE(activate(ideMain));
    ASSERT_TRUE(Press(desk, ideMain, kKeyF, false, true));
    ASSERT_TRUE(Press(desk, ideMain, kKeyX));
    EXPECT_TRUE(ide.WaitFor(testsupport::kEventWaitMs)) << "the IDE waited for a stopped plug-in";
    EXPECT_TRUE(ide.status().Succeeded()) << ide.status().Describe();
    ASSERT_TRUE(Alive(asmPid)) << "the stopped plug-in was ended";
    ASSERT_EQ(::kill(static_cast<pid_t>(asmPid), SIGCONT), 0);
    // Its own question first (No), then, for the IDE's close, whether to save (Yes): two
    // questions in all, one at a time.
    int questions = 0;
    const unsigned long answers[] = {kKeyEscape, kKeyReturn};
    WindowId asked = secondQuestion;
    while (questions < 2) {
        ASSERT_EQ(desk.BoxesOf(asmPid), std::vector<WindowId>{asked}) << "question " << questions + 1;
        ASSERT_TRUE(AnswerBox(desk, asmPid, asked, answers[questions++])) << "question " << questions;
        if (questions == 2) break;
        ASSERT_TRUE(WaitFor([&] {
            const auto boxes = desk.BoxesOf(asmPid);
            asked = boxes.size() == 1 && boxes.front() != secondQuestion ? boxes.front() : kNoWindow;
            return asked != kNoWindow || !Alive(asmPid);
        })) << "QBAssembler did not ask whether to save";
        ASSERT_NE(asked, kNoWindow) << "QBAssembler ended without asking whether to save";
    }
    EXPECT_TRUE(WaitFor([&] { return !Alive(asmPid); })) << "QBAssembler did not end";
    // The edit, saved over the text QBAssembler kept (neither change on disk was taken in).
    EXPECT_EQ(testsupport::ReadFile(assembly), "x" + keptAsm);
}

}  // namespace
}  // namespace desktoptest
