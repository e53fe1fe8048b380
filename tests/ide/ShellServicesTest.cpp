// The IDE shell's services beside the compile road: programmers and the MPLAB project, plug-in
// descriptions and the plug-in host with a real plug-in process, the shared block, drawing
// arithmetic, the BASIC tokenizer and the folder search.
#include "ide/shell/Drawing.h"
#include "ide/shell/FolderSearch.h"
#include "ide/shell/SynRavenel.h"
#include "ide/shell/Tokenizers.h"
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/cMPLAB.h"
#include "ide/shell/cPlugin.h"
#include "ide/shell/cPluginMgr.h"
#include "ide/shell/cProgrammers.h"
#include "ide/source-model/SymDatabase.h"
#include "ide/source-model/SymTable.h"
#include "loader/cMMObject.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace ide;
using testsupport::ReadFile;
using testsupport::WriteFile;

// ---------- programmers ----------

TEST(Programmers, DefaultEntryAndArgs) {
    // A new TProgrammer already holds one built-in entry and makes it current. Its path stays the
    // placeholder text "[not-defined]" until SetPath gives a folder.
    TProgrammer p("/ide");
    ASSERT_EQ(p.List.size(), 1u);
    EXPECT_EQ(p.Current.DisplayName, "Tarvel Loader");
    EXPECT_EQ(p.Current.Path, "[not-defined]");
    p.SetPath("/opt/loader dir");
    p.HexFile = "/work/it's \"q\" dir/Blink Led.hex";
    p.Device = "18F25K20";
    // GetLaunch joins the folder and the program name and hands the arguments over as a list. The
    // blanks and quotes in the hex file name therefore need no escaping: the whole name stays one
    // element.
    const ProgrammerLaunch l = p.GetLaunch();
    EXPECT_EQ(l.program, fs::path("/opt/loader dir/Tarvel18_Loader"));
    EXPECT_EQ(l.args, (std::vector<std::string>{p.HexFile, "-iprogram"}));
    EXPECT_EQ(l.workingFolder, fs::path("/opt/loader dir"));
}

TEST(Programmers, MacrosKeystrokesAndHook) {
    TProgrammer p("/ide");
    // The template covers three rules at once. $target-device$ is replaced inside a word, only the
    // first $hex-filename$ is replaced while the second stays as plain text, and the bracketed
    // tail is cut off as keystrokes and never becomes an argument.
    p.Add("Other", "/prog", "p", "-pPIC$target-device$ $hex-filename$ $hex-filename$ [alt+p]", "");
    // The name lookup ignores case but does not trim, so "OTHER" matches and " other" does not.
    ASSERT_TRUE(p.SelectByName("OTHER"));
    EXPECT_FALSE(p.SelectByName(" other"));
    p.HexFile = "/w/a b.hex";
    p.Device = "18F25K20";
    EXPECT_EQ(p.GetParamsArgs(), (std::vector<std::string>{"-pPIC18F25K20", "/w/a b.hex", "$hex-filename$"}));
    EXPECT_EQ(p.GetKeystrokes(), "alt+p");
    std::string before, keys;
    // Blanks are trimmed around both halves, but those between the brackets' own entries are kept
    // as typed.
    TProgrammer::SplitParams(" x [ alt+f , ctrl+p ] ", before, keys);
    EXPECT_EQ(before, "x");
    EXPECT_EQ(keys, "alt+f , ctrl+p");
    // Without a closing bracket the text is not split at all, and the "[" stays in the parameters.
    TProgrammer::SplitParams("a [b", before, keys);
    EXPECT_EQ(before, "a [b");
    EXPECT_EQ(keys, "");
    // A "]" before the last "[" closes nothing: the text is still cut at that "[", giving "a ] b",
    // but the keystrokes come out empty.
    TProgrammer::SplitParams("a ] b [c", before, keys);
    EXPECT_EQ(before, "a ] b");
    EXPECT_EQ(keys, "");

    // A non-empty hook name changes the launch. The hook under the IDE's ProgrammerHook folder is
    // started instead, and $long-hex-filename$ expands to two arguments, the real programmer's
    // path and then the hex file.
    p.Add("Hooked", "/Prog", "p", "$long-hex-filename$", "hook");
    p.SelectByName("Hooked");
    EXPECT_EQ(p.GetParamsArgs(), (std::vector<std::string>{"/Prog/p", "/w/a b.hex"}));
    EXPECT_EQ(p.GetLaunch().program, fs::path("/ide/ProgrammerHook/hook"));
    // As text, the same macro comes with a leading blank and quotes around each path.
    // GetParamsArgs above gives the two paths without those quotes, so "/w/a b.hex" survives as
    // one argument.
    EXPECT_EQ(p.ExpandMacros("$long-hex-filename$"), " \"/Prog/p\" \"/w/a b.hex\"");
    // Removing the entry that is current must leave a valid selection, so Current goes back to the
    // built-in entry. The name is matched without case here too.
    p.Remove("hooked");
    EXPECT_EQ(p.Current.DisplayName, "Tarvel Loader");
}

TEST(Programmers, RegistryRoundTrip) {
    platform::TempFolder tmp;
    platform::Registry reg("TarvelIDE", tmp.path() / "r.ini");
    {
        TProgrammer p("/ide");
        p.Add("A", "/a", "a", "x", "");
        p.Add("B", "/b", "b", "y", "h");
        p.SelectByName("B");
        p.PluginRedirect = true;
        p.PluginRedirectName = "Scope";
        p.SaveToRegistry(reg);
    }
    // The saved keys are 0 for the built-in entry, 1 for A and 2 for B. Deleting key 1 leaves a
    // gap that loading has to step over instead of stopping there.
    reg.DeleteKey("AvailableProgrammer\\1");
    TProgrammer q("/ide");
    q.LoadFromRegistry(reg);
    ASSERT_EQ(q.List.size(), 2u);  // entries 0 and 2
    EXPECT_EQ(q.List[1].DisplayName, "B");
    EXPECT_EQ(q.Current.DisplayName, "B");
    EXPECT_TRUE(q.PluginRedirect);
    EXPECT_EQ(q.PluginRedirectName, "Scope");
    // Saving again numbers the two entries left as 0 and 1. The old key 2 has to go as well, or B
    // would be stored twice.
    q.SaveToRegistry(reg);
    EXPECT_FALSE(reg.KeyExists("AvailableProgrammer\\2"));
    EXPECT_EQ(reg.ReadInt("AvailableProgrammer", "Count").value_or(-1), 2);
}

TEST(MPLAB, ProjectFile) {
    platform::TempFolder tmp;
    TMPLAB m(tmp.path());
    m.Options = "maximize=false, start=true, mode=3";
    const std::string project = m.CreateProjectFile(tmp.path() / "Long Name.hex", "18F25K20");
    EXPECT_EQ(project, (tmp.path() / "Long Name.pjt").string());
    const std::string text = ReadFile(project);
    // Each line of the project file ends in CR LF, on this platform too, so the searches include
    // both characters.
    EXPECT_NE(text.find("Processor=0x0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Development_Mode=3\r\n"), std::string::npos);
    EXPECT_NE(text.find("Target=Long Name.hex\r\n"), std::string::npos);
    m.Clear();
    m.AddDefaultDevices();
    EXPECT_EQ(m.Devices.size(), 154u);
    // The device name is trimmed and compared without case before the lookup.
    EXPECT_EQ(m.GetDeviceID(" 12c508A "), "0x508A");
    // When an option is repeated the last one wins, here 5. A value that is not a number, as in
    // the next case, falls back to mode 1.
    m.Options = "mode=2, mode=5";
    EXPECT_EQ(m.GetDevMode(), 5);
    m.Options = "mode=x";
    EXPECT_EQ(m.GetDevMode(), 1);
    // An empty device file is still a device file: 12C508A, which has the ID 0x508A in the default
    // list above, now gets 0x0000 in the project.
    WriteFile(tmp.path() / "mplab-device.tpl", "");
    m.BuildProject("x.hex", "12C508A");
    EXPECT_EQ(m.Template[3], "Processor=0x0000");
}

// ---------- shared block ----------

TEST(SharedBlock, IntegersBytesStringsBounded) {
    // The process number in the name keeps test runs that go on at the same time from sharing one
    // block.
    const std::string name = "tarvel-test-block-" + std::to_string(::getpid());
    loader::TMMObject a(name), b(name);
    a.Open(16);
    b.Open(16);
    ASSERT_TRUE(a.IsOpen());
    // A new block reads as zero. This read also moves b four bytes on, which is why b is reset
    // before it reads what a has written; each object keeps its own Position over the same memory.
    EXPECT_EQ(b.ReadInteger(), 0);
    a.WriteInteger(-2);
    a.WriteByte(7);
    a.WriteString("abc");
    // Four bytes for the integer, one for the byte, and four for "abc", whose three characters
    // take one byte more: 4 + 1 + 4 = 9.
    EXPECT_EQ(a.Position, 9);
    b.Reset();
    EXPECT_EQ(b.ReadInteger(), -2);
    EXPECT_EQ(b.ReadByte(), 7);
    EXPECT_EQ(b.ReadString(), "abc");
    // An integer at 14 would end at 18, past the 16 bytes of the block. Such a read gives 0, sets
    // Overrun and leaves Position where it was.
    b.Position = 14;
    EXPECT_EQ(b.ReadInteger(), 0);  // would pass the end
    EXPECT_TRUE(b.Overrun);
    EXPECT_EQ(b.Position, 14);
    loader::TMMObject closed("never-opened");
    EXPECT_EQ(closed.ReadInteger(), 0);
    EXPECT_EQ(closed.Position, 0);
    // The block is known to the system by its name, so the name is removed at the end and does not
    // outlast the test.
    platform::SharedMemory::Remove(name);
}

// ---------- plug-in descriptions ----------

TEST(PluginFile, ResultCodes) {
    platform::TempFolder tmp;
    TPlugin p;
    // 300 characters do not fit a length of one byte, so Serialize has to use the long string
    // form, which starts with the byte 12.
    p.Name = std::string(300, 'n');
    p.Target = "$PLUGIN/tool";
    p.AutoRun = true;
    const std::string bytes = p.Serialize();
    EXPECT_EQ(bytes[10 + 2], 12);  // after the magic (10 bytes) and the version (2): the long Name
    const fs::path file = WriteFile(tmp.path() / "a.qbp", bytes);
    TPlugin q;
    // The result codes are told apart below: 0 for a good file, 1 for one that cannot be read, 2
    // for a wrong magic word, 3 for a wrong version and 4 for data that ends too early.
    EXPECT_EQ(q.LoadFromFile(file), 0);
    EXPECT_EQ(q.Name, p.Name);
    EXPECT_TRUE(q.AutoRun);
    EXPECT_EQ(q.LoadFromFile(tmp.path() / "none.qbp"), 1);

    // The magic word is compared with case. The version here is a good one, so code 2 can come
    // only from the lower-case letters.
    QbpWriter lower;
    lower.String("qbplugin");
    lower.Integer(2);
    EXPECT_EQ(q.Parse(lower.out), 2);
    QbpWriter v3;
    v3.String("QBPLUGIN");
    v3.Integer(3);
    EXPECT_EQ(q.Parse(v3.out), 3);
    EXPECT_EQ(q.Parse(bytes.substr(0, bytes.size() - 5)), 4);  // cut after Parameters
    // A long string whose length passes the end of the file.
    std::string lying = v3.out.substr(0, 10);
    QbpWriter v2;
    v2.Integer(2);
    lying += v2.out;
    // The length bytes are low byte first, so they read as 0x7FFFFFFF while only five characters
    // follow. The parser has to check the length against what is left before it takes the string.
    lying += std::string("\x0c\xff\xff\xff\x7f", 5) + "short";
    EXPECT_EQ(q.Parse(lying), 4);
}

TEST(PluginFile, ResolveTarget) {
    platform::TempFolder tmp;
    PluginFolders f{"/app/Plugin", "/app", "/comp"};
    TPlugin p;
    // A web address is recognised after leading blanks and in any case, and is passed on exactly
    // as it stands, blanks included.
    p.Target = "  HTTP://example.org";
    EXPECT_TRUE(p.ResolveExecutable(f));
    EXPECT_EQ(p.Executable, p.Target);
    // $PLUGIN is replaced in the middle of the target too, while $IDE stays as text here. The
    // result is true although no such file exists, so true does not promise a file that can be
    // started.
    p.Target = "$IDE/x/$PLUGIN/y";
    EXPECT_TRUE(p.ResolveExecutable(f));
    EXPECT_EQ(p.Executable, "$IDE/x//app/Plugin/y");
    WriteFile(tmp.path() / "tool", "");
    p.FileName = (tmp.path() / "d.qbp").string();
    // The target does not exist, but a file of the same name lies beside the description.
    // Executable is set to that file and the result is still false, so a caller has to look at
    // both.
    p.Target = "/elsewhere/tool";
    EXPECT_FALSE(p.ResolveExecutable(f));
    EXPECT_EQ(p.Executable, (tmp.path() / "tool").string());
}

TEST(PluginProcess, HandoverFilesExclusive) {
    platform::TempFolder tmp;
    // The first call creates the file, so the second finds the name taken and puts a number before
    // the extension. No two calls get the same file.
    const std::string a = TPluginProcess::MakeHandoverFile(tmp.path(), "ASCII Table", "ini");
    const std::string b = TPluginProcess::MakeHandoverFile(tmp.path(), "ASCII Table", "ini");
    EXPECT_EQ(fs::path(a).filename(), "ASCII Table.ini");
    EXPECT_EQ(fs::path(b).filename(), "ASCII Table0.ini");
    // The part after the last dot of the plug-in's name gives way to the wanted extension, and in
    // the next case the folders of a full path are dropped.
    EXPECT_EQ(fs::path(TPluginProcess::MakeHandoverFile(tmp.path(), "Scope.Tool", "data")).filename(), "Scope.data");
    EXPECT_EQ(fs::path(TPluginProcess::MakeHandoverFile(tmp.path(), "/opt/tools/QBAssembler", "ini")).filename(), "QBAssembler.ini");
    // Never a name that is only the extension, which reads as a hidden file without one.
    for (const char* odd : {"", "/", "dir/"}) {
        const fs::path p = TPluginProcess::MakeHandoverFile(tmp.path(), odd, "ini");
        EXPECT_EQ(p.extension(), ".ini") << odd;
        EXPECT_EQ(p.filename().string().front(), 'p') << odd;
    }
}

// The hand-over files are the plug-in's and the IDE's alone: made 0600, and still 0600 after the
// IDE has written them again (they took the umask's mode, 0644, at the first rewrite).
TEST(PluginProcess, HandoverFilesStayPrivateWhenWritten) {
    platform::TempFolder tmp;
    // Under this mask a file made in the ordinary way gets 0644, so the check below fails if a
    // rewrite replaces the file without setting its mode. The mask belongs to the whole process
    // and is put back at the end.
    const mode_t mask = ::umask(022);
    TPlugin d;
    d.Name = "Probe";
    d.Target = d.Executable = "/bin/true";
    {
        TPluginProcess p(&d, tmp.path());
        p.SetDataText("data");
        p.SetSelectionText("selection");
        p.WriteIniFile();
        p.SendData();
        p.SendSelection();
        for (const std::string* f : {&p.IniFile, &p.DataFile, &p.SelectionFile}) {
            ASSERT_FALSE(f->empty());
            EXPECT_EQ(fs::status(*f).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << *f;
        }
        EXPECT_EQ(testsupport::ReadFile(p.DataFile), "data");
    }
    ::umask(mask);
}

// ---------- the plug-in host with a real plug-in ----------

class PluginHost : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp.path() / "bus", ec);
        fs::permissions(tmp.path() / "bus", fs::perms::owner_all, ec);
        fs::create_directories(tmp.path() / "plugins");
    }
    // Describes the test plug-in. The mode goes to it as the last parameter and is also part of
    // the report file's name, so each mode writes a report of its own. That name holds a blank, so
    // the path is quoted in Parameters.
    TPlugin Describe(const std::string& mode) {
        TPlugin p;
        p.Name = "Probe.plug";
        p.Target = TEST_PLUGIN_PATH;
        p.Executable = TEST_PLUGIN_PATH;
        p.Parameters = "$PLUGIN \"" + (tmp.path() / ("report " + mode)).string() + "\" " + mode;
        p.InstanceMode = 2;
        return p;
    }
    // Handles requests until `done` or the time is up (by default a bound far above any load).
    bool PumpUntil(TPluginMgr& mgr, const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            // Requests are handled only inside this call, on the test's own thread. A plug-in that
            // waits for an answer gets it here, so a test that needs one has to keep pumping
            // rather than just sleep.
            mgr.ProcessMessages();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    platform::TempFolder tmp;
    std::error_code ec;
};

TEST_F(PluginHost, RegistersAsksModalAndGetsNotice) {
    TPluginMgr mgr(tmp.path() / "plugins", {});
    int disabled = 0;
    mgr.OnSetRequest = [&](std::uint32_t code, TPluginProcess*) {
        if (code == 0x7000) ++disabled;
    };
    const TPlugin d = Describe("answer");
    TPluginProcess* p = mgr.Execute(d, false);
    ASSERT_NE(p, nullptr);
    const fs::path report = tmp.path() / "report answer";
    // The plug-in writes "ready" after its questions have been answered, so the window and the
    // modal count can be checked without a race once this wait is over.
    ASSERT_TRUE(PumpUntil(mgr, [&] { return ReadFile(report).find("ready") != std::string::npos; }));
    EXPECT_NE(p->PluginWindow, 0u);
    EXPECT_EQ(mgr.ModalCount, 1);
    EXPECT_EQ(disabled, 1);
    mgr.Notify(4);
    ASSERT_TRUE(PumpUntil(mgr, [&] { return ReadFile(report).find("notice 4") != std::string::npos; }));
    // Comparing the whole report fixes the order of the answers and shows that the notice came
    // exactly once.
    EXPECT_EQ(ReadFile(report), "ide 1\nmodal 1\nmodal 0\nready\nnotice 4\n");
    // Once it has ended, the watch removes it and gives the modal count back.
    PumpUntil(mgr, [&] { return !p->IsRunning(); });
    // This takes the ended process out of Processes, so p is not to be used from here on.
    mgr.CheckPlugins();
    EXPECT_TRUE(mgr.Processes.empty());
    EXPECT_EQ(mgr.ModalCount, 0);
}

TEST_F(PluginHost, SilentPluginReleasesSendNotify) {
    TPluginMgr mgr(tmp.path() / "plugins", {});
    TPluginProcess* p = mgr.Execute(Describe("silent"), false);
    ASSERT_NE(p, nullptr);
    // A plug-in has registered once its window is set. SendNotify before that would have nobody to
    // wait for and could return at once, which would break the lower bound below.
    ASSERT_TRUE(PumpUntil(mgr, [&] { return p->PluginWindow != 0; }));
    const auto t0 = std::chrono::steady_clock::now();
    mgr.SendNotify(256);
    const auto waited = std::chrono::steady_clock::now() - t0;
    // The notice gives up after its 2 s; the plug-in stays silent for 60 s, so a wait that never
    // gave up would last that long. Far above any load, and far below that.
    EXPECT_LT(waited, std::chrono::seconds(40));
    // The lower bound shows that the call really waited for an answer. It lies a little under the
    // 2 s to leave room for timer rounding.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    // Asked to close, it answers nothing (its endpoint is there, its loop takes no message): it is
    // let go as it is, never waited for nor ended by force, in a session of its own.
    const auto pid = static_cast<pid_t>(p->ProcessInfo.dwProcessId);
    // A process whose session number equals its own number leads that session.
    EXPECT_EQ(::getsid(pid), pid) << "the plug-in shares the IDE's session";
    const auto s0 = std::chrono::steady_clock::now();
    mgr.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - s0, std::chrono::seconds(40));
    // Signal 0 is not delivered; the call only tells whether the process still exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the silent plug-in was ended";
    // The test ends what it started (the IDE never does).
    ::kill(pid, SIGKILL);
}

TEST_F(PluginHost, RequestsFromOtherProcessesIgnoredAndBadFileReportedOnce) {
    TPluginMgr mgr(tmp.path() / "plugins", {});
    TPluginProcess* p = mgr.Execute(Describe("silent"), false);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(PumpUntil(mgr, [&] { return p->PluginWindow != 0; }));
    // Let go when the manager goes, it is ended here by the test that started it.
    struct EndAtExit {
        // The object is declared after mgr, so its destructor runs before mgr's, and it also runs
        // when a failed ASSERT leaves the test early.
        pid_t pid;
        ~EndAtExit() { ::kill(pid, SIGKILL); }
    } endAtExit{static_cast<pid_t>(p->ProcessInfo.dwProcessId)};
    // This test process is not the plug-in: its modal request must not count.
    platform::MessageEndpoint intruder;
    ASSERT_TRUE(intruder.Open());
    // Send waits up to 3 s for an answer, so it needs a thread of its own while this one pumps.
    // The message carries the plug-in's true PluginID, which leaves the sending process as the
    // only thing that is wrong with it.
    std::thread t([&] { intruder.Send(mgr.Endpoint.handle(), {kPlgUpdateSetMessage, p->PluginID, 0x7000}, 3000); });
    // The condition is never true, so this simply pumps for the full 300 ms and gives the request
    // time to be taken.
    PumpUntil(mgr, [] { return false; }, 300);
    t.join();
    EXPECT_EQ(mgr.ModalCount, 0);

    int changes = 0;
    mgr.OnPluginsChanged = [&](TPluginMgr&) { ++changes; };
    // The file lies in a subfolder and has an upper-case extension, so the watch has to search
    // below the plug-in folder and ignore case to see it.
    WriteFile(tmp.path() / "plugins" / "sub" / "BAD.QBP", "not a plug-in");
    // The first check finds the new file and reports it. The other two find the same state, so the
    // count stays at 1 even though the file can never be loaded.
    mgr.CheckPlugins();
    mgr.CheckPlugins();
    mgr.CheckPlugins();
    EXPECT_EQ(changes, 1);
    mgr.Reload();
    EXPECT_EQ(mgr.PluginCount(), 0);
}

// ---------- drawing ----------

TEST(Drawing, AlphaEnginesAndDesaturate) {
    Image32 src(1, 1, MakePixel(255, 255, 255, 255));
    // Opaque white over black should give 255, but the MMX engine gives 254, the value 255 * 255 /
    // 256 is cut down to. The engines are therefore not equal to the last bit, and the difference
    // is part of what is tested.
    for (auto [engine, expect] : {std::pair{AlphaEngine::MMX, 254}, {AlphaEngine::Software, 255}, {AlphaEngine::System, 255}}) {
        Image32 dst(1, 1, MakePixel(0, 0, 0, 255));
        AlphaDrawBitmap(src, dst, 0, 0, engine);
        EXPECT_EQ(Red(dst.at(0, 0)), expect);
    }
    Image32 clear(1, 1, MakePixel(200, 10, 10, 0)), dst(1, 1, MakePixel(1, 2, 3, 255));
    AlphaDrawBitmap(clear, dst, 0, 0, AlphaEngine::MMX);
    // Only the colour is compared; the mask removes the top byte, which holds alpha. A source
    // pixel with alpha 0 must leave the colour below it untouched.
    EXPECT_EQ(dst.at(0, 0) & 0xFFFFFF, MakePixel(1, 2, 3) & 0xFFFFFF);
    Image32 red(1, 1, MakePixel(255, 0, 0, 255));
    DesaturateBitmap(red);
    // Equal channels make the result a grey. The value is fixed here on purpose: the common red
    // weight of 0.299 would give about 76 instead of 143.
    EXPECT_EQ(Red(red.at(0, 0)), 143);
    EXPECT_EQ(Blue(red.at(0, 0)), 143);
}

TEST(Drawing, GradientBands) {
    auto b = GradientBands(100, 0x000000, 0x0000FF, 0, 10);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b[0].colour, 0x000000u);
    EXPECT_EQ(b[9].colour, 0x0000FFu);
    EXPECT_EQ(b[9].start, 90);
    // 103 pixels in 10 bands make bands of 10 and leave 3 over. These become an eleventh band at
    // 100, painted in the end colour so that no strip stays bare.
    b = GradientBands(103, 0x000000, 0x0000FF, 0, 10);
    ASSERT_EQ(b.size(), 11u);
    EXPECT_EQ(b[10].start, 100);
    EXPECT_EQ(b[10].size, 3);
    EXPECT_EQ(b[10].colour, 0x0000FFu);
    // With direction 1 the colours run the other way, and the band left over takes the start
    // colour.
    b = GradientBands(103, 0x000000, 0x0000FF, 1, 10);
    EXPECT_EQ(b[0].colour, 0x0000FFu);
    EXPECT_EQ(b[10].colour, 0x000000u);
    // With more bands asked for than there are pixels, the count drops to the 5 pixels, so no band
    // is empty.
    EXPECT_EQ(GradientBands(5, 1, 2, 0, 50).size(), 5u);
    const HSL h = RGBToHSL(0x0000FF);
    EXPECT_EQ(HSLToRGB(h), 0x0000FFu);
}

// ---------- tokens and commit export ----------

TEST(Tokenizer, MixedLineEndsInComment) {
    // The folder does not exist, so the database gets nothing from the machine and knows only the
    // symbols added here.
    TSymDatabase db(OSFolders::Below("/nonexistent"));
    TSymTable user{193};
    // The database is only pointed at this table, so this has to come before AddUserSymbol, and
    // the table has to live as long as it is used.
    db.UserSymbols = &user;
    db.AddUserSymbol("18F25K20", tkDevice);
    int range = kRangeNormal;
    // Numbers end in different ways: the Z makes "$FFZ" no hex number, so "$" stands alone before
    // a word, while "%102" is binary up to "%10" and goes on as the number 2. The open comment at
    // the end is passed to the next line through range.
    const std::string line = "x+1 $FFZ %102 18F25K20 (* c";
    const auto tokens = TokenizeBasicLine(line, range, &db);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& t : tokens) got.emplace_back(line.substr(t.pos, t.length), t.kind);
    const std::vector<std::pair<std::string, int>> want = {
        {"x+1", tkIdentifier}, {" ", tkSpace},   {"$", tkNumberHex},
        {"FFZ", tkIdentifier}, {" ", tkSpace},   {"%10", tkNumberBin}, {"2", tkNumber}, {" ", tkSpace},
        {"18F25K20", tkDevice}, {" ", tkSpace},  {"(* c", tkComment}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(range, kRangeComment);
    const auto next = TokenizeBasicLine("still *) y", range, &db);
    // "still *)" is 8 characters long: the comment token includes its closing mark, and only then
    // does the state return to normal.
    EXPECT_EQ(next[0].length, 8);
    EXPECT_EQ(range, kRangeNormal);
}

// A word runs on through the identifier characters "#", "$", "*", "+", "-" and "@", so keywords
// such as STR$ and ASM- are words of their own, and x+1 is one word, looked up whole.
TEST(Tokenizer, WordsRunOnThroughTheIdentifierCharacters) {
    TSymDatabase db(OSFolders::Below("/nonexistent"));
    db.AddSymbol("STR$", tkKey);
    db.AddSymbol("ASM-", tkKey);
    db.AddSymbol("18F25K20", tkDevice);
    // A plain number also runs on through the hex letters, so "12AB" is one token while "25K"
    // breaks before the K, and "1.5" makes three. A doubled quote stays inside its string, and "@"
    // starts assembler text only at the beginning of a line.
    const struct {
        std::string line;
        std::vector<std::pair<std::string, int>> tokens;
    } cases[] = {
        {"x + 1", {{"x", tkIdentifier}, {" ", tkSpace}, {"+", tkSymbol}, {" ", tkSpace}, {"1", tkNumber}}},
        {"a*b-c@d", {{"a*b-c@d", tkIdentifier}}},
        {"str$(x)", {{"str$", tkKey}, {"(", tkSymbol}, {"x", tkIdentifier}, {")", tkSymbol}}},
        {"ASM-", {{"ASM-", tkKey}}},
        {"25K 12AB 1.5", {{"25", tkNumber}, {"K", tkIdentifier}, {" ", tkSpace}, {"12AB", tkNumber}, {" ", tkSpace},
                          {"1", tkNumber}, {".", tkSymbol}, {"5", tkNumber}}},
        {"$FF % \"a\"\"b\" \"open", {{"$FF", tkNumberHex}, {" ", tkSpace}, {"%", tkNumberBin}, {" ", tkSpace},
                                   {"\"a\"\"b\"", tkString}, {" ", tkSpace}, {"\"open", tkString}}},
        {"@ movlw 1 ; w", {{"@ movlw 1 ", tkAsm}, {"; w", tkComment}}},
        {"x @y", {{"x", tkIdentifier}, {" ", tkSpace}, {"@", tkSymbol}, {"y", tkIdentifier}}},
        {"\r\n", {{"\r\n", tkSpace}}},
    };
    for (const auto& c : cases) {
        int range = kRangeNormal;
        std::vector<std::pair<std::string, int>> got;
        for (const auto& t : TokenizeBasicLine(c.line, range, &db)) got.emplace_back(c.line.substr(t.pos, t.length), t.kind);
        EXPECT_EQ(got, c.tokens) << c.line;
    }
}

TEST(Tokenizer, CommitExportCase) {
    TSymDatabase db(OSFolders::Below("/nonexistent"));
    // The stored spelling matters: format 3 writes keywords in capitals, while format 1 takes the
    // spelling from the database, which turns "PRINT" into "Print". Text in comments is left
    // alone.
    db.AddSymbol("Print", tkKey);
    const auto out = CommitFormat({"print x ' print", "@ movlw 1"}, 3, false, &db);
    EXPECT_EQ(out[0], "PRINT x ' print");
    EXPECT_EQ(out[1], "@ movlw 1");
    EXPECT_EQ(CommitFormat({"PRINT"}, 1, false, &db)[0], "Print");
    // The scanner ends a line at a zero byte; the rest of the line is kept, not dropped.
    EXPECT_EQ(CommitFormat({std::string("print a\0print b", 15)}, 3, false, &db)[0], std::string("PRINT a\0print b", 15));
}

// ---------- folder search ----------

TEST(FolderSearch, EndsInLinkLoop) {
    platform::TempFolder tmp;
    // The link points back to its own ancestor, so a search that followed it without noting
    // visited folders would go down a/b/loop/b/loop without end.
    fs::create_directories(tmp.path() / "a" / "b");
    fs::create_directory_symlink(tmp.path() / "a", tmp.path() / "a" / "b" / "loop");
    WriteFile(tmp.path() / "z" / "Tarvel", "");
    std::atomic<bool> cancel{false};
    auto r = SearchFolders({tmp.path() / "a"}, {"tarvel"}, cancel);
    EXPECT_FALSE(r.found);
    // The roots are searched in turn, and the first one has no match. The name is compared without
    // case, and the result is the folder that holds the file, not the file itself.
    r = SearchFolders({tmp.path() / "a", tmp.path()}, {"tarvel"}, cancel);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.folder, tmp.path() / "z");
    EXPECT_EQ(NormalizeFolderPath("/x/y//"), "/x/y");
    EXPECT_EQ(FitPathToWidth("/very/long/folder/name/file.bas", 20).size(), 20u);
}

}  // namespace

namespace {

// Random and mutated input through the two readers of outside files: no crash, no overread
// (run under the sanitizer build too).
TEST(RandomInput, QbpAndResultFilesSurvive) {
    // The fixed seed makes every run produce the same inputs, so a failure can be repeated.
    std::mt19937 rng(1234);
    ide::TPlugin good;
    good.Name = "Probe";
    good.Parameters = "$PLUGIN";
    // Starting from a valid description lets many of the changed inputs get past the magic word
    // and reach the deeper parts of the parser, which purely random bytes would hardly do.
    const std::string seed = good.Serialize();
    for (int i = 0; i < 3000; ++i) {
        std::string s = seed;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size. An insert then appends and a resize changes
            // nothing, but an overwrite has to be skipped, and that also covers a string already
            // cut to nothing.
            const size_t at = rng() % (s.size() + 1);
            switch (rng() % 3) {
                case 0: if (at < s.size()) s[at] = static_cast<char>(rng()); break;
                case 1: s.insert(at, 1, static_cast<char>(rng())); break;
                default: s.resize(at); break;
            }
        }
        ide::TPlugin p;
        const int code = p.Parse(s);
        // Code 1 is not allowed here, because Parse works on bytes in memory and has no file that
        // could be missing.
        EXPECT_TRUE(code == 0 || code == 2 || code == 3 || code == 4);
        ide::TCompilerResults r;
        r.ParseText(s);
        // Building the display text makes each item read back its own fields, including those
        // filled from damaged lines.
        for (const auto& item : r.Items) (void)item.GetDisplayText();
    }
}

}  // namespace

namespace {

// The keyword-table highlighter's tokens of one line as "text:kind" pairs (spaces left out).
std::string RavenelTokens(const TSynRavenel& h, const std::string& line, int& range) {
    std::string out;
    for (const RavenelToken& t : h.TokenizeLine(line, range)) {
        // Only separate blank tokens are dropped. Blanks inside a comment, a string or an "@" line
        // belong to their token and stay in the text.
        if (t.kind == rkSpaceToken || t.kind == rkEndOfLine) continue;
        if (!out.empty()) out += ' ';
        out += line.substr(static_cast<size_t>(t.pos), static_cast<size_t>(t.length)) + ":" + std::to_string(t.kind);
    }
    return out;
}

TEST(RavenelHighlighter, KeywordsNumbersSymbolsAndComments) {
    const TSynRavenel h;
    // By default "serout2" and "bin16" are keywords and "bin32" is not. A digit or an underscore
    // continues a word, so "high2" is looked up whole and is no keyword, and "print" is not in
    // this table at all.
    struct Case {
        const char* line;
        const char* tokens;
    } cases[] = {
        {"High HIGH high", "High:3 HIGH:3 high:3"},
        {"high2 high_x _high", "high2:2 high_x:2 _high:2"},
        {"serout2 serout bin32 bin16", "serout2:3 serout:3 bin32:2 bin16:3"},
        {"# $FF %11111111 255", "#:9 $FF:5 %11111111:5 255:5"},  // "#" has no rule: symbol paint
        {"x = (a + b) ' note", "x:2 =:8 (:8 a:2 +:8 b:2 ):8 ' note:1"},
        {"gosub x ; note", "gosub:3 x:2 ; note:1"},
        {"print \"a \"\"b\"\"\" ?", "print:2 \"a \"\"b\"\"\":7 ?:9"},
        {"a <= b <> c >= d", "a:2 <=:8 b:2 <>:8 c:2 >=:8 d:2"},
        {"@ movlw 5 ; x", "@ movlw 5 :0 ; x:1"},
        {"rem a remark", "rem:3  a remark:1"},
    };
    for (const Case& c : cases) {
        int range = TSynRavenel::kNormal;
        EXPECT_EQ(RavenelTokens(h, c.line, range), c.tokens) << c.line;
        EXPECT_EQ(range, TSynRavenel::kNormal) << c.line;
    }
}

TEST(RavenelHighlighter, AssemblerBlocksAndRemLines) {
    const TSynRavenel h;
    // One state runs through the whole test, so the order of the lines matters: each call starts
    // where the line before it ended.
    int range = TSynRavenel::kNormal;
    EXPECT_EQ(RavenelTokens(h, "asm\n", range), "asm:3");
    EXPECT_EQ(range, TSynRavenel::kAsmBlock);
    // Inside: words, numbers, symbols and an apostrophe are assembler text; ";" comments stay.
    EXPECT_EQ(RavenelTokens(h, "  movlw 'A' ; high\n", range), "movlw:0 ':0 A:0 ':0 ; high:1");
    // Both lines inside the block hold the keyword "high", but here it is painted as assembler
    // text, because the state is checked before the keyword table.
    EXPECT_EQ(RavenelTokens(h, "  high 5, usbservice\n", range), "high:0 5:0 ,:0 usbservice:0");
    EXPECT_EQ(range, TSynRavenel::kAsmBlock);
    EXPECT_EQ(RavenelTokens(h, "ENDASM\n", range), "ENDASM:3");
    EXPECT_EQ(range, TSynRavenel::kNormal);
    // "endasm" without an open block is still a keyword and leaves the state normal.
    EXPECT_EQ(RavenelTokens(h, "endasm high", range), "endasm:3 high:3");
    // A line that ends with "rem" leaves the next line alone.
    EXPECT_EQ(RavenelTokens(h, "x = 1 : rem\n", range), "x:2 =:8 1:5 ::8 rem:3");
    EXPECT_EQ(range, TSynRavenel::kNormal);
    EXPECT_EQ(RavenelTokens(h, "high x", range), "high:3 x:2");
}

TEST(RavenelHighlighter, KeywordSetsAndCase) {
    TSynRavenel h;
    int range = TSynRavenel::kNormal;
    h.LongKeywords = true;
    EXPECT_EQ(RavenelTokens(h, "bin32 bit31 highword word2", range), "bin32:3 bit31:3 highword:3 word2:2");
    // LongKeywords is still on here. Switching off the extended set takes away "serout2" but keeps
    // "serout", so the two switches work independently.
    h.ExtendedKeywords = false;
    EXPECT_EQ(RavenelTokens(h, "serout2 serout sbin16 sbin15", range), "serout2:2 serout:3 sbin16:3 sbin15:2");

    TSynRavenel f;
    // Format 0, the default, gives capitals, 1 a capital first letter and 2 small letters. Only
    // keywords are changed; "Value" below keeps its spelling under format 2.
    EXPECT_EQ(f.GetToken("gosub", TSynRavenel::kNormal), "GOSUB");
    f.KeywordFormat = 1;
    EXPECT_EQ(f.GetToken("GOSUB", TSynRavenel::kNormal), "Gosub");
    f.KeywordFormat = 2;
    EXPECT_EQ(f.GetToken("GoSub", TSynRavenel::kNormal), "gosub");
    EXPECT_EQ(f.GetToken("ASM", TSynRavenel::kAsmBlock), "asm");  // the opening "asm" stands inside its block
    EXPECT_EQ(f.GetToken("Value", TSynRavenel::kNormal), "Value");
    // Words that are no keyword go through the handler, outside assembler blocks only.
    f.OnIdentifierToken = [](std::string& t) { t = "[" + t + "]"; };
    EXPECT_EQ(f.GetToken("Value", TSynRavenel::kNormal), "[Value]");
    EXPECT_EQ(f.GetToken("Value", TSynRavenel::kAsmBlock), "Value");
    EXPECT_EQ(f.GetToken("REM", TSynRavenel::kRemLine), "[REM]");  // in its own comment state
    // The handler is still set here, but numbers do not go through it.
    EXPECT_EQ(f.GetToken("255", TSynRavenel::kNormal), "255");
}

}  // namespace
