// The compile road of the IDE shell: the runner, the compiler object and the result reader, on
// fixtures and on the real driver of this build.
#include "ide/shell/WinConsole.h"
#include "ide/shell/cCompiler.h"
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/cUtilities.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace ide;
using testsupport::WriteFile;

// Stands in for a driver or another program. The execute bit is needed because the runner starts
// the file itself, and the first line hands the body to the shell.
fs::path MakeScript(const fs::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

// ---------- result reading ----------

TEST(CompileResults, ErrorFileWithFreeTextAndDriverLine) {
    TCompilerResults r;
    r.ParseText("ERROR\nCannot run the optimiser\nError at Line [3] In file [/Src/A.bas] *** Bad thing! ***\n");
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Items[0].Message, "Cannot run the optimiser");
    EXPECT_EQ(r.Items[0].LineNumber, 0);
    EXPECT_EQ(r.Items[0].FileName, "");
    EXPECT_EQ(r.Items[1].LineNumber, 3);
    EXPECT_EQ(r.Items[1].FileName, "/Src/A.bas");  // as written, never lower-cased
    EXPECT_EQ(r.Items[1].Message, "Bad thing!");
    EXPECT_TRUE(r.HasErrors);
}

// Runs each result text through a new TCompilerResults and checks the flags, the item count and
// the first item. A `kind0` of -1 marks a text that must give no items.
TEST(CompileResults, LineRulesTable) {
    struct Case {
        const char* text;
        int count;
        bool errors, warnings, cancelled;
        int kind0;
        const char* message0;
        int line0;
    };
    // Free text becomes an item only under an ERROR heading, so the stray line after a warning is
    // dropped. A cancel sets neither errors nor items, though ERROR stands above it. A reminder
    // keeps kind 3 but counts as a warning. Under ASSEMBLER ERRORS the two lines after the heading
    // become two items, their line number left at 0 even where the text holds one.
    const Case cases[] = {
        {"ERROR\n\tCompilation Cancelled!\n", 0, false, false, true, -1, "", 0},
        {"Warning! Line [4]\tIn file [/a.bas]\t*** Unused ***\nstray text\n", 1, false, true, false, 1, "Unused", 4},
        {"\tWarning!\t*** No position ***\n", 1, false, true, false, 1, "No position", 0},
        {"Reminder! Line [2]\tIn file [/a.bas]\t*** Tidy up ***\n", 1, false, true, false, 3, "Tidy up", 2},
        {"Warning at Line [3] In file [/x/b.bas] Value truncated\n", 1, false, true, false, 1, "Value truncated", 3},
        {"ASSEMBLER ERROR\n", 0, true, false, false, -1, "", 0},
        {"ASSEMBLER ERRORS\nError[181] x.asm 3 : Unknown opcode\nASSEMBLER ERRORS. HEX file not Created\n", 2, true,
         false, false, 4, "Error[181] x.asm 3 : Unknown opcode", 0},
        {"18F25K20,138,12,64\n\tPROGRAM COMPILED OK.\n", 0, false, false, false, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCompilerResults r;
        // ParseText is called here without Load, so the test marks the result as read itself. The
        // Success() check below then depends on errors and cancelling alone.
        r.ResultRead = true;
        r.ParseText(c.text);
        EXPECT_EQ(r.Count(), c.count);
        EXPECT_EQ(r.HasErrors, c.errors);
        EXPECT_EQ(r.HasWarnings, c.warnings);
        EXPECT_EQ(r.Cancelled, c.cancelled);
        EXPECT_EQ(r.Success(), !c.errors && !c.cancelled);
        if (c.kind0 >= 0 && r.Count() > 0) {
            EXPECT_EQ(r.Items[0].Kind, c.kind0);
            EXPECT_EQ(r.Items[0].Message, c.message0);
            EXPECT_EQ(r.Items[0].LineNumber, c.line0);
        }
    }
}

TEST(CompileResults, DisplayTextAndKinds) {
    // The display text shows only the file's name, not its folder. SetKind also sets the image and
    // colour, and must replace them when an item changes from error to warning.
    TResultsItem i;
    i.SetKind(rkError);
    i.LineNumber = 12;
    i.FileName = "/src/prog.bas";
    i.Message = "Bad syntax";
    EXPECT_EQ(i.GetDisplayText(), "ERROR [Line 12] : Bad syntax (prog.bas)");
    EXPECT_EQ(i.LineColour, 0x000080u);
    i.SetKind(rkWarning);
    EXPECT_EQ(i.ImageIndex, 1);
    EXPECT_EQ(i.LineColour, 0x00FFFFu);
}

TEST(CompileResults, SummaryAndAsmSizes) {
    platform::TempFolder tmp;
    const fs::path src = WriteFile(tmp.path() / "p.bas", "");
    WriteFile(tmp.path() / "p.kve", "18F25K20,64\n\tPROGRAM COMPILED OK.\n");
    // Leading blanks before `#define` are accepted, and the first definition of a name wins: _CORE
    // is 16, not the later 99. The summary line above has just two fields, so 64 is read as the
    // clock and the code size stays 0.
    WriteFile(tmp.path() / "p.asm", "  #define _MAXRAM 1536\n#define _MAXMEM 32768\n#define _CORE 16\n#define _CORE 99\n");
    TCompilerResults r;
    r.Load(src);
    EXPECT_TRUE(r.Success());
    EXPECT_EQ(r.Device, "18F25K20");
    EXPECT_EQ(r.CodeBytes, 0);
    EXPECT_EQ(r.XtalMHz, 64);
    EXPECT_EQ(r.MaxRam, 1536);
    EXPECT_EQ(r.MaxMem, 32768);
    EXPECT_EQ(r.Core, 16);
    EXPECT_TRUE(r.HasSummary());
    EXPECT_EQ(r.HexFileDate, 0);  // no HEX file
}

// A debug build keeps the top of RAM for the monitor: the compiler's own limit in the result file
// wins over the device's _MAXRAM.
TEST(CompileResults, TheCompilersRamLimitWinsOverMaxRam) {
    platform::TempFolder tmp;
    const fs::path src = WriteFile(tmp.path() / "p.bas", "");
    // The four summary fields are device, code bytes, data bytes and clock. The `possible 1525` of
    // the variables line must replace the 1536 that the .asm file gives.
    WriteFile(tmp.path() / "p.kve", "18F25K20,200,12,64\n\tPROGRAM COMPILED OK. 200 Bytes used from a possible 32768\n"
                                    "\t12 Variables used in the Tarvel18 from a possible 1525\n");
    WriteFile(tmp.path() / "p.asm", "#define _MAXRAM 1536\n#define _MAXMEM 32768\n#define _CORE 16\n");
    TCompilerResults r;
    r.Load(src);
    EXPECT_TRUE(r.Success());
    EXPECT_EQ(r.MaxRam, 1525);
    EXPECT_EQ(r.MaxMem, 32768);
    EXPECT_EQ(r.DataBytes, 12);
}

TEST(CompileResults, MissingResultFileIsNotSuccess) {
    platform::TempFolder tmp;
    TCompilerResults r;
    // A leftover date from an earlier load must be cleared even when there is no result file to
    // read.
    r.HexFileDate = 12345;
    r.Load(tmp.path() / "none.bas");
    EXPECT_FALSE(r.Success());
    EXPECT_FALSE(r.HasSummary());
    EXPECT_EQ(r.HexFileDate, 0);
}

TEST(CompileResults, ResultFoundCaseBlind) {
    platform::TempFolder tmp;
    // The source is Q.bas and the result Q.KVE, so on a case-sensitive file system a lookup of
    // plain `Q.kve` would miss it.
    WriteFile(tmp.path() / "Q.KVE", "ERROR\nError at Line [1]\tIn file [/q.bas]\t*** X! ***\n");
    TCompilerResults r;
    r.Load(tmp.path() / "Q.bas");
    EXPECT_EQ(r.Count(), 1);
    EXPECT_FALSE(r.Success());
}

TEST(CompileResults, CopyToIncludesOnlyBesideIncludes) {
    platform::TempFolder tmp;
    const fs::path inc = WriteFile(tmp.path() / "lib" / "inc.bas", "");
    const fs::path elsewhere = WriteFile(tmp.path() / "other" / "x.bas", "");
    WriteFile(tmp.path() / "main.kve", "ERROR\nError at Line [1]\tIn file [" + inc.string() + "]\t*** A! ***\n" +
                                           "Error at Line [2]\tIn file [" + elsewhere.string() + "]\t*** B! ***\n");
    TCompilerResults r;
    r.Load(tmp.path() / "main.bas");
    ASSERT_EQ(r.Count(), 2);
    // Both errors lie outside the main file, but only inc.bas is in the list passed in. The result
    // is copied beside it as inc.kve, and the answer 1 is the number of copies made.
    EXPECT_EQ(r.CopyToIncludes({inc}), 1);
    EXPECT_TRUE(fs::exists(tmp.path() / "lib" / "inc.kve"));
    EXPECT_FALSE(fs::exists(tmp.path() / "other" / "x.kve"));
}

// ---------- runner ----------

TEST(Console, ProgressTicksEveryFifthPoll) {
    // The quick script ends before the first tick is due, so `ticks` is still 0 when the slow run
    // starts and needs no reset. The slow one lasts 1.25 seconds; the range of 2 to 3 leaves room
    // for timing on a busy machine.
    platform::TempFolder tmp;
    MakeScript(tmp.path() / "quick", "exit 0\n");
    MakeScript(tmp.path() / "slow", "sleep 1.25\n");
    TConsole c;
    int ticks = 0;
    c.OnProgress = [&](TConsole&) { ++ticks; };
    auto r = c.Run(tmp.path(), "quick", tmp.path() / "x.bas");
    EXPECT_TRUE(r.status.Succeeded());
    EXPECT_EQ(ticks, 0);
    r = c.Run(tmp.path(), "slow", tmp.path() / "x.bas");
    EXPECT_TRUE(r.status.Succeeded());
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 3);
}

TEST(Console, SourceInCompilerFolderPassedByBareName) {
    platform::TempFolder tmp;
    fs::create_directories(tmp.path() / "src dir");
    // The script writes its first argument and its working folder to arg.txt beside itself. A
    // source in the compiler's folder arrives as a bare name, any other with its full path, and
    // the working folder is the compiler's both times. The blank, apostrophe and quotes in the
    // second path must arrive as one unbroken argument. The expected folder is made canonical
    // because the temp path may run through a link.
    MakeScript(tmp.path() / "echoarg", "printf '%s|%s' \"$1\" \"$PWD\" > \"$(dirname \"$0\")/arg.txt\"\n");
    TConsole c;
    c.Run(tmp.path(), "echoarg", tmp.path() / "prog.bas");
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "arg.txt"), "prog.bas|" + fs::canonical(tmp.path()).string());
    c.Run(tmp.path(), "echoarg", tmp.path() / "src dir" / "it's \"q\".bas");
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "arg.txt"),
              (tmp.path() / "src dir" / "it's \"q\".bas").string() + "|" + fs::canonical(tmp.path()).string());
}

TEST(Console, CancelSendsInterrupt) {
    platform::TempFolder tmp;
    // The trap writes c.txt, which shows that the script got an interrupt it could handle rather
    // than a plain kill. A shell runs a trap only after its current command ends, hence the many
    // short sleeps. 100 turns of 0.05 seconds end the script after about five seconds if no signal
    // comes.
    MakeScript(tmp.path() / "waiter", "trap 'echo cancelled > \"$(dirname \"$0\")/c.txt\"; exit 0' INT\n"
                                      "i=0; while [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n");
    TConsole c;
    c.OnProgress = [](TConsole& self) { self.Cancel(); };
    auto r = c.Run(tmp.path(), "waiter", tmp.path() / "x.bas");
    // The script exits with 0 after the interrupt, so the exit code alone would look like success;
    // the flag tells the two apart.
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "c.txt"), "cancelled\n");
}

TEST(Console, ProgrammerStartAndClose) {
    platform::TempFolder tmp;
    // `exec` replaces the shell with sleep, so the process that is started and closed is the sleep
    // itself and no child outlives it.
    const fs::path sleeper = MakeScript(tmp.path() / "sleeper", "exec sleep 30\n");
    TProcess p;
    ASSERT_TRUE(StartProcess(sleeper, {}, p));
    EXPECT_TRUE(IsProcessRunning(p));
    EXPECT_EQ(CloseProcess(p), 0);
    EXPECT_TRUE(p.Empty());
    // A failed start must leave the process object empty, and closing an empty one answers 0 just
    // as a real close does.
    EXPECT_FALSE(StartProcess(tmp.path() / "missing", {}, p));
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(CloseProcess(p), 0);
}

TEST(Console, KeyListsAndMPLABOptions) {
    // Ctrl gives modifier 4, alt 2, and a bare key 0. The key code is the character as written, so
    // `P` and `p` differ: 0x50 against 0x70.
    auto keys = ParseKeyList("ctrl+P, alt+F, X");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].keyCode, 'P');
    EXPECT_EQ(keys[0].modifiers, 4u);
    EXPECT_TRUE(keys[0].extended);
    EXPECT_EQ(keys[1].modifiers, 2u);
    EXPECT_EQ(keys[2].keyCode, 'X');
    EXPECT_EQ(keys[2].modifiers, 0u);
    EXPECT_EQ(ParseKeyList("ctrl+p")[0].keyCode, 0x70);
    // Blanks and letter case are ignored, and the codes come in the order of the list: maximize
    // 1026, then start 1025. A value other than true, or an unknown name, adds nothing.
    EXPECT_EQ(ParseMPLABOptions(" Maximize = TRUE ,start=true"), (std::vector<int>{1026, 1025}));
    EXPECT_TRUE(ParseMPLABOptions("maximize=yes,bogus").empty());
}

// ---------- compiler object ----------

TEST(Compiler, FolderRegistryAndMachineKey) {
    // Folder c1 has a driver and an `Includes` folder, c2 neither. Setting a folder that does not
    // exist leaves the earlier one in place. For c2 the include folder falls back to `inc`, though
    // that does not exist either.
    platform::TempFolder tmp;
    fs::create_directories(tmp.path() / "c1" / "Includes");
    MakeScript(tmp.path() / "c1" / "tarvel", "exit 0\n");
    fs::create_directories(tmp.path() / "c2");
    TCompiler c(tmp.path() / "app");
    c.SetFolder(tmp.path() / "nowhere");
    EXPECT_EQ(c.Folder, tmp.path() / "app");
    c.SetFolder(tmp.path() / "c2");
    EXPECT_EQ(c.IncludeFolder, tmp.path() / "c2" / "inc");
    EXPECT_FALSE(c.Exists());
    platform::Registry reg("TarvelIDE", tmp.path() / "reg.ini");
    reg.WriteString("Compiler", "Path", (tmp.path() / "c1").string());
    TCompiler d(tmp.path() / "app");
    d.LoadFromRegistry(reg);
    EXPECT_EQ(d.Folder, tmp.path() / "c1");
    EXPECT_EQ(d.IncludeFolder, tmp.path() / "c1" / "Includes");
    EXPECT_TRUE(d.Exists());
    d.SaveToRegistry(reg);
    ASSERT_TRUE(reg.Save());
    // A second registry object reads the file again, which shows that the path reached the disk
    // and not just the first object's memory.
    platform::Registry back("TarvelIDE", tmp.path() / "reg.ini");
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.ReadString("Compiler", "Path").value_or(""), (tmp.path() / "c1").string());

    TCompiler e(tmp.path() / "app");
    // The quotes around the path in the key file must be stripped, or the folder would not be
    // found.
    e.MachineKeyFile = WriteFile(tmp.path() / "machine.conf", "[TarvelCompiler]\npath=\"" + (tmp.path() / "c1").string() + "\"\n");
    EXPECT_TRUE(e.LocateInstalled());
    EXPECT_EQ(e.Folder, tmp.path() / "c1");
    // The base name ends at the first dot, so `prog.old.bas` gives `prog` and not `prog.old`.
    EXPECT_EQ(TCompiler::GetBaseName("/a/prog.old.bas"), "prog");
    EXPECT_EQ(TCompiler::GetExeName(7), "");
    EXPECT_EQ(e.GetVersionOf(7), "");
}

// With a settings folder that holds no driver, and no machine key (or one naming a folder
// without it), the driver beside the IDE is taken for the compiles while the folder set keeps
// giving the include folder; with none there either, everything stays as it was. SetFolder goes
// back to the folder's own driver.
TEST(Compiler, TheDriverBesideTheIdeIsFoundWhenTheSetFolderIsWrong) {
    platform::TempFolder tmp;
    fs::create_directories(tmp.path() / "app" / "Includes");
    // The odd spelling `TarVel` checks that the driver is found whatever its case, and that
    // ExeName takes the spelling on disk, which is needed to start it on a case-sensitive file
    // system.
    MakeScript(tmp.path() / "app" / "TarVel", "exit 0\n");
    fs::create_directories(tmp.path() / "wrong" / "Includes");
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "a machine key naming a folder without the driver" : "no machine key");
        TCompiler c(tmp.path() / "app");
        // The key names a folder that exists but holds no driver, so a check for the folder alone
        // would stop the search too early. This file has no section line and no quotes.
        c.MachineKeyFile = key ? WriteFile(tmp.path() / "machine.conf", "path=" + (tmp.path() / "app" / "Includes").string() + "\n")
                               : tmp.path() / "none.conf";
        c.SetFolder(tmp.path() / "wrong");
        ASSERT_FALSE(c.Exists());
        EXPECT_TRUE(c.LocateInstalled());
        EXPECT_EQ(c.Folder, tmp.path() / "wrong");
        EXPECT_EQ(c.IncludeFolder, tmp.path() / "wrong" / "Includes");
        EXPECT_EQ(c.DriverFolder(), tmp.path() / "app");
        EXPECT_EQ(c.ExeName, "TarVel");
        EXPECT_TRUE(c.Exists());
        // Setting the same folder again must still drop the driver found elsewhere, so Exists()
        // turns false.
        c.SetFolder(tmp.path() / "wrong");
        EXPECT_EQ(c.DriverFolder(), tmp.path() / "wrong");
        EXPECT_FALSE(c.Exists());
    }
    TCompiler none(tmp.path() / "empty");
    none.MachineKeyFile = tmp.path() / "none.conf";
    none.SetFolder(tmp.path() / "wrong");
    EXPECT_FALSE(none.LocateInstalled());
    EXPECT_EQ(none.Folder, tmp.path() / "wrong");
    EXPECT_EQ(none.DriverFolder(), tmp.path() / "wrong");
}

// The compile runs the driver beside the IDE in its own folder when LocateInstalled took it there.
TEST(Compiler, ACompileRunsTheDriverBesideTheIde) {
    platform::TempFolder tmp;
    const fs::path src = WriteFile(tmp.path() / "w" / "p.bas", "");
    // The script notes its working folder in a file given by full path, so the note lands in the
    // same place wherever the script runs.
    MakeScript(tmp.path() / "app" / "tarvel", "printf '%s' \"$PWD\" > '" + (tmp.path() / "ran").string() + "'\nexit 0\n");
    fs::create_directories(tmp.path() / "wrong");
    TCompiler c(tmp.path() / "app");
    c.MachineKeyFile = tmp.path() / "none.conf";
    c.SetFolder(tmp.path() / "wrong");
    ASSERT_TRUE(c.LocateInstalled());
    // The answer is not checked, because this script leaves no result file; only where it ran
    // matters here.
    c.Compile(src);
    ASSERT_TRUE(fs::exists(tmp.path() / "ran")) << c.LastError;
    EXPECT_EQ(testsupport::ReadFile(tmp.path() / "ran"), fs::canonical(tmp.path() / "app").string());
}

TEST(Compiler, MissingDriverFailsWithReason) {
    platform::TempFolder tmp;
    const fs::path src = WriteFile(tmp.path() / "p.bas", "");
    // Read as it stands, this file would pass for a good compile. Compile must therefore delete it
    // even though the driver cannot be started, and the failure is listed as one item.
    WriteFile(tmp.path() / "p.kve", "18F25K20,10,1,64\n");  // stale: must not count
    TCompiler c(tmp.path() / "nodriver");
    EXPECT_FALSE(c.Compile(src));
    EXPECT_NE(c.LastError.find("Unable to start compiler"), std::string::npos);
    EXPECT_FALSE(fs::exists(tmp.path() / "p.kve"));
    ASSERT_EQ(c.Results->Count(), 1);
}

TEST(Compiler, KilledOrSilentDriverIsNotSuccess) {
    platform::TempFolder tmp;
    const fs::path src = WriteFile(tmp.path() / "p.bas", "");
    // The shell kills itself, so the driver ends by a signal and not with an exit code, which
    // LastError must tell. The script is then rewritten in place to exit with 0 but write nothing,
    // which is a failure with a different reason.
    MakeScript(tmp.path() / "tarvel", "kill -9 $$\n");
    TCompiler c(tmp.path());
    c.SetFolder(tmp.path());
    EXPECT_FALSE(c.Compile(src));
    EXPECT_NE(c.LastError.find("abnormally"), std::string::npos);
    MakeScript(tmp.path() / "tarvel", "exit 0\n");
    EXPECT_FALSE(c.Compile(src));
    EXPECT_EQ(c.LastError, "The compiler left no result file");
    // A driver cancelled from the IDE writes the cancel lines: never success.
    MakeScript(tmp.path() / "tarvel", "printf 'ERROR\\n\\tCompilation Cancelled!\\n' > \"${1%.bas}.kve\"\n");
    // The source lies in the compiler's folder, so the script gets `p.bas`, cuts the ending and
    // writes p.kve there. The cancel sets its own flag and adds no item.
    EXPECT_FALSE(c.Compile(src));
    EXPECT_TRUE(c.Results->Cancelled);
    EXPECT_EQ(c.Results->Count(), 0);
}

// ---------- the real driver of this build ----------

class RealChain : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so a build without the driver reports these
        // tests as skipped and not as failed.
        if (!fs::exists(testsupport::DistFolder() / "tarvel")) GTEST_SKIP() << "driver not built";
        compiler.SetFolder(testsupport::DistFolder());
    }
    platform::TempFolder tmp;
    TCompiler compiler{testsupport::DistFolder()};
};

TEST_F(RealChain, FirstExampleSucceedsWithSummary) {
    const fs::path src = tmp.path() / "first.bas";
    // The compile leaves its results beside the source, so the example is copied to keep them out
    // of the source tree.
    fs::copy_file(testsupport::SourceFolder() / "examples" / "first.bas", src);
    ASSERT_TRUE(compiler.Compile(src)) << compiler.LastError;
    const TCompilerResults& r = *compiler.Results;
    // The byte counts are whatever the result file says today.
    std::string kve = testsupport::ReadFile(tmp.path() / "first.kve");
    const std::string first = kve.substr(0, kve.find('\n'));
    // The counts are compared with the file's own first line, so a change in code size does not
    // break the test, while the device and clock are fixed. The check for more than 0 bytes below
    // is still needed, as a zero on both sides would match.
    EXPECT_EQ(first, "18F25K20," + std::to_string(r.CodeBytes) + "," + std::to_string(r.DataBytes) + ",64");
    EXPECT_GT(r.CodeBytes, 0);
    EXPECT_EQ(r.Device, "18F25K20");
    EXPECT_EQ(r.MaxMem, 32768);
    EXPECT_EQ(r.MaxRam, 1536);
    EXPECT_EQ(r.Core, 16);
    EXPECT_EQ(r.XtalMHz, 64);
    EXPECT_TRUE(r.HasSummary());
    EXPECT_GT(r.HexFileDate, 0);
    // The driver's version block, read from its file.
    EXPECT_EQ(compiler.GetVersion().rfind(TARVEL_VERSION, 0), 0u) << compiler.GetVersion();
    EXPECT_EQ(compiler.GetProductName(1), "Tarvel");
}

TEST_F(RealChain, MissingLabelGivesOneErrorItem) {
    const fs::path src = WriteFile(tmp.path() / "Mixed Case" / "Bad.bas", "DIM A AS BYTE\nA = 1\nGOTO Nowhere\n");
    EXPECT_FALSE(compiler.Compile(src));
    const TCompilerResults& r = *compiler.Results;
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Items[0].Kind, rkError);
    EXPECT_EQ(r.Items[0].LineNumber, 3);
    EXPECT_EQ(r.Items[0].Message, "Label 'NOWHERE' not found!");
    EXPECT_EQ(r.Items[0].FileName, src.string());
}

TEST_F(RealChain, AssemblerErrorsBecomeAsmItems) {
    const fs::path src = WriteFile(tmp.path() / "asm.bas", "DIM A AS BYTE\nA = 1\n@ bogus\n");
    EXPECT_FALSE(compiler.Compile(src));
    const TCompilerResults& r = *compiler.Results;
    // The number of assembler messages is left open. Each item must be an assembler error, and at
    // least one must name the bad word, which the message gives in capitals.
    ASSERT_GE(r.Count(), 1);
    bool sawOpcode = false;
    for (const auto& item : r.Items) {
        EXPECT_EQ(item.Kind, rkAsmError);
        if (item.Message.find("BOGUS") != std::string::npos) sawOpcode = true;
    }
    EXPECT_TRUE(sawOpcode);
}

}  // namespace
