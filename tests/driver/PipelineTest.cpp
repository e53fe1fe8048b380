// The built driver run end to end, from a copy beside a temporary Includes folder whose
// Tv18PrPrc and Tarvel18App are small shell scripts playing each outcome.
#include "platform/Process.h"
#include "platform/TextList.h"
#include "tests/driver/DriverFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace drivertest;

namespace {

// Saves what it was given beside the file, then plays its part.
const char* const kPreprocessorHead =
    "#!/bin/sh\n"
    "for a; do f=$a; done\n"
    "printf '%s\\n' \"$@\" > \"$f.pre-args\"\n"
    "cp \"$f\" \"$f.seen\"\n";

// Saves its arguments and the file list, then plays its part. $b is the path without ".bin".
const char* const kCompilerHead =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$1.args\"\n"
    "b=${1%.bin}\n"
    "cp \"$b.fil\" \"$b.fil.seen\" 2>/dev/null\n";

// Relies on $b, so it works only after kCompilerHead, which has also copied the file list before
// it is removed here. The first line of the result is the summary that marks success; the second
// is text for the user.
const char* const kCompilerSucceeds =
    "printf '18F25K20,10,2,64\\n\\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768\\n' > \"$b.kve\"\n"
    "rm -f \"$1\" \"$b.fil\"\n"
    "exit 0\n";

// exitCode keeps -1 until a run has ended. A driver killed by a signal shows as 128 plus the
// signal number, so it can't be mistaken for the driver's own exit code 1.
struct TarvelRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Each test gets its own tree, with the built driver in bin, an empty Includes folder and a
// two-line program in work. A test installs the tools it needs with Preprocessor and Compiler,
// runs the driver with Tarvel, then looks at the files left in work.
class DriverPipeline : public ::testing::Test {
protected:
    // Must stay the first member: root, bin and work are built from it, and members are
    // initialised in the order they are declared.
    platform::TempFolder tmp{"tarvel-drv-"};
    fs::path root = tmp.path();
    fs::path bin = root / "bin";
    fs::path work = root / "work";

    void SetUp() override {
        fs::create_directories(bin / "Includes");
        // A real copy: the driver finds its Includes folder beside its own file.
        fs::copy_file(testsupport::DistFolder() / "tarvel", bin / "tarvel");
        WriteFile(work / "Main.bas", "' program\nx = 1\n");
    }

    // A second call with the same name replaces the script, which lets one test play several
    // outcomes in turn. The execute permission is added because the driver starts the script as a
    // program.
    void Tool(const std::string& name, const std::string& script) {
        fs::path p = WriteFile(bin / "Includes" / name, script);
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
    }
    // The body runs after the head, so the input has been saved under "$f.seen" before the body
    // can fail, hang or kill the process. That file therefore also tells whether the preprocessor
    // ran at all.
    void Preprocessor(const std::string& body) { Tool("Tv18PrPrc", kPreprocessorHead + body); }
    // The body can use $1, the merged source, and $b, the same path without ".bin", on which the
    // names of the result file and the file list are built.
    void Compiler(const std::string& body) { Tool("Tarvel18App", kCompilerHead + body); }

    // An empty list stands for compiling Main.bas, so this helper can't run the driver with no
    // arguments at all; a test of a missing program passes a lone switch instead.
    TarvelRun Tarvel(std::vector<std::string> args = {}) {
        if (args.empty()) args = {(work / "Main.bas").string()};
        TarvelRun r;
        auto st = platform::RunProcess(bin / "tarvel", args, platform::ChildOutput::Pipe, &r.output);
        r.exitCode = st.exited ? st.exitCode : 128 + st.signal;
        return r;
    }
    std::string Result() const { return testsupport::ReadFile(work / "Main.kve"); }
    bool Exists(const std::string& name) const { return fs::exists(work / name); }
    std::string Path(const std::string& name) const { return (work / name).string(); }
};

// The two scripts decide the outcome, and the result file, the printed text and the exit code are
// compared whole. The printed text is the result file without its first line, which is either the
// summary or "ERROR"; a result file of one line therefore prints nothing.
TEST_F(DriverPipeline, EveryOutcomeGivesItsResultFileOutputAndExitCode) {
    const std::string main = Path("Main.bas");
    struct Case {
        const char* what;
        std::string preprocessor, compiler;
        int exitCode;
        std::string result;  // the whole result file
        // Compared with TarvelRun::output, which includes standard error, so a stray word there
        // fails the case as well.
        std::string output;  // the whole standard output
    };
    // Warnings go between the summary and the compiler's own text, so the summary stays the first
    // line. The cases that fail in the preprocessor still install a compiler that would succeed:
    // if the driver went on to run it, a summary could take the place of "ERROR". In the
    // Windows-1252 case one line mixes both encodings, so the byte \351 becomes \xc3\xa9 while the
    // pair \303\251 in the path is left as it is.
    const Case cases[] = {
        {"success", "exit 0\n", kCompilerSucceeds, 0,
         "18F25K20,10,2,64\n\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768\n",
         "\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768\n"},
        {"warnings of a successful preprocessor run join the compiler's result",
         "echo 'warning: 1:1, Think twice' >&2\necho 'warning: 0:0, In the prelude' >&2\nexit 0\n",
         kCompilerSucceeds, 0,
         "18F25K20,10,2,64\nWarning at Line [2]\tIn file [" + main +
             "]\t*** Think twice! ***\nWarning!\t*** Preprocessor: In the prelude (in the board prelude) ***\n"
             "\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768\n",
         "Warning at Line [2]\tIn file [" + main +
             "]\t*** Think twice! ***\nWarning!\t*** Preprocessor: In the prelude (in the board prelude) ***\n"
             "\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768\n"},
        {"a result file of its summary alone prints nothing", "exit 0\n",
         "printf '18F25K20,1,0,16\\n' > \"$b.kve\"\nexit 0\n", 0, "18F25K20,1,0,16\n", ""},
        {"the compiler reports errors", "exit 0\n",
         "printf 'ERROR\\nError at Line [2]\\tIn file [x]\\t*** Bad! ***\\n' > \"$b.kve\"\nexit 0\n", 1,
         "ERROR\nError at Line [2]\tIn file [x]\t*** Bad! ***\n", "Error at Line [2]\tIn file [x]\t*** Bad! ***\n"},
        {"preprocessor error", "echo 'warning: 1:0, First' >&2\necho 'error: 1:1, Unknown directive' >&2\nexit 1\n",
         kCompilerSucceeds, 1,
         "ERROR\nWarning at Line [1]\tIn file [" + main + "]\t*** First! ***\nError at Line [2]\tIn file [" + main +
             "]\t*** Unknown directive! ***\n",
         "Warning at Line [1]\tIn file [" + main + "]\t*** First! ***\nError at Line [2]\tIn file [" + main +
             "]\t*** Unknown directive! ***\n"},
        {"an error of the prelude is not lost", "echo 'error: 0:0, Bad board file' >&2\nexit 1\n", kCompilerSucceeds,
         1, "ERROR\n*** Preprocessor: Bad board file (in the board prelude) ***\n",
         "*** Preprocessor: Bad board file (in the board prelude) ***\n"},
        {"a preprocessor that fails without a word", "exit 1\n", kCompilerSucceeds, 1,
         "ERROR\nThe Tarvel18 Preprocessor failed without reporting an error (exit code 1)\n",
         "The Tarvel18 Preprocessor failed without reporting an error (exit code 1)\n"},
        {"an error line with exit code 0 is still a failure", "echo 'error: 1:0, Oops' >&2\nexit 0\n",
         kCompilerSucceeds, 1, "ERROR\nError at Line [1]\tIn file [" + main + "]\t*** Oops! ***\n",
         "Error at Line [1]\tIn file [" + main + "]\t*** Oops! ***\n"},
        {"compiler exit code", "echo 'warning: 1:0, Kept' >&2\nexit 0\n", "exit 3\n", 1,
         "ERROR\nWarning at Line [1]\tIn file [" + main +
             "]\t*** Kept! ***\nThe compiler stopped before the end of its run (exit code 3)\n",
         "Warning at Line [1]\tIn file [" + main +
             "]\t*** Kept! ***\nThe compiler stopped before the end of its run (exit code 3)\n"},
        // One encoding in the result file: the compiler's quotes of a Windows-1252 source become
        // UTF-8, a path and the suite's own words that are UTF-8 already stay as they are.
        {"the compiler quotes its source in Windows-1252", "exit 0\n",
         "printf 'ERROR\\nError at Line [2]\\tIn file [\\303\\251]\\t*** \"caf\\351\" \\316\\251! ***\\n' > \"$b.kve\"\nexit 0\n", 1,
         "ERROR\nError at Line [2]\tIn file [\xc3\xa9]\t*** \"caf\xc3\xa9\" \xce\xa9! ***\n",
         "Error at Line [2]\tIn file [\xc3\xa9]\t*** \"caf\xc3\xa9\" \xce\xa9! ***\n"},
        {"a preprocessor error quotes its source in Windows-1252", "printf 'error: 1:1, \"caf\\351\"\\n' >&2\nexit 1\n",
         kCompilerSucceeds, 1, "ERROR\nError at Line [2]\tIn file [" + main + "]\t*** \"caf\xc3\xa9\"! ***\n",
         "Error at Line [2]\tIn file [" + main + "]\t*** \"caf\xc3\xa9\"! ***\n"},
        {"a compiler that writes no result file", "exit 0\n", "exit 0\n", 1,
         "ERROR\nThe compiler ended without writing its result file\n",
         "The compiler ended without writing its result file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's result, so that a run which writes none can't pass on an old
        // file.
        fs::remove(work / "Main.kve");
        Preprocessor(c.preprocessor);
        Compiler(c.compiler);
        TarvelRun r = Tarvel();
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(r.output, c.output);
    }
}

// The compiler's death must not become the driver's: the exit code is a plain 1, not 128 + 11 =
// 139. $$ is the process number of the script itself, so the driver sees its direct child end by
// the signal.
TEST_F(DriverPipeline, ACompilerKilledByASignalGivesAnErrorResultWithTheReason) {
    WriteFile(work / "Main.kvr", "' *** CORVID IDE Project File ***\n");
    Preprocessor("exit 0\n");
    Compiler("kill -SEGV $$\n");
    TarvelRun r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\nThe compiler stopped before the end of its run (ended by signal 11 (Segmentation fault))\n");
    // Once the compiler has run, nothing of the driver's is left beside the source.
    EXPECT_FALSE(Exists("Main.bin"));
    // This compiler script dies without removing anything, unlike kCompilerSucceeds, so the
    // clearing up seen here is the driver's work.
    EXPECT_FALSE(Exists("Main.fil"));
    EXPECT_FALSE(Exists("Main.kvr"));
}

TEST_F(DriverPipeline, APreprocessorKilledByASignalGivesAnErrorResultWithTheReason) {
    WriteFile(work / "Main.kvr", "' *** CORVID IDE Project File ***\n");
    // The warning is written before the crash and must still reach the result file, ahead of the
    // reason for the failure.
    Preprocessor("echo 'warning: 1:0, before the crash' >&2\nkill -SEGV $$\n");
    Compiler(kCompilerSucceeds);
    TarvelRun r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\nWarning at Line [1]\tIn file [" + Path("Main.bas") +
                            "]\t*** before the crash! ***\nThe Tarvel18 Preprocessor ended abnormally (ended by signal 11 "
                            "(Segmentation fault))\n");
    // The compiler never ran; the merged source and file list are gone, the preamble stays.
    EXPECT_FALSE(Exists("Main.bin.args"));
    EXPECT_FALSE(Exists("Main.bin"));
    EXPECT_FALSE(Exists("Main.fil"));
    EXPECT_TRUE(Exists("Main.kvr"));
}

// Guards against losing or cutting lines when the output arrives in arbitrary pieces. The pauses
// in the script make it likely that "warn" and "last wo" are read apart from their endings.
TEST_F(DriverPipeline, EveryLineThePreprocessorPrintsIsReadWhateverHowItArrives) {
    // Thousands of lines, written in pieces that end in the middle of a line, the last one without a
    // line end, and the process gone before the driver has read them all.
    Preprocessor(
        "i=0\n"
        "while [ $i -lt 3000 ]; do printf 'warning: 1:%d, number %d\\n' $i $i; i=$((i+1)); done >&2\n"
        "printf 'warn' >&2; sleep 0.2; printf 'ing: 1:7, split\\nerror: 1:8, last wo' >&2; sleep 0.2\n"
        "printf 'rds' >&2\n"
        "exit 1\n");
    Compiler(kCompilerSucceeds);
    TarvelRun r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    platform::TextList result;
    result.SetText(Result());
    // One "ERROR" line, the 3000 numbered warnings, then the split warning and the last error.
    // ASSERT, because the checks below index up to 3002.
    ASSERT_EQ(result.size(), 1u + 3000u + 2u);
    const std::string in = "\tIn file [" + Path("Main.bas") + "]\t*** ";
    EXPECT_EQ(result[1], "Warning at Line [1]" + in + "number 0! ***");
    // Number i stands at index i + 1, after "ERROR", and its line is reported one higher than
    // printed: number 2999 is at index 3000 and reads "Line [3000]".
    EXPECT_EQ(result[3000], "Warning at Line [3000]" + in + "number 2999! ***");
    EXPECT_EQ(result[3001], "Warning at Line [8]" + in + "split! ***");
    EXPECT_EQ(result[3002], "Error at Line [9]" + in + "last words! ***");
}

// Compares the copies the scripts took, since the merged source and the file list are gone by the
// end of a successful run. The preprocessor gets only the device and the file; "-z" and "-H" go to
// the compiler alone, in capitals and after its fixed arguments.
TEST_F(DriverPipeline, ThePreprocessorAndTheCompilerGetTheMergedSourceAndTheFileList) {
    WriteGoldenProgram(root);
    WriteFile(work / "Main.err", "an old assembler error file\n");
    Preprocessor("exit 0\n");
    Compiler(kCompilerSucceeds);
    TarvelRun r = Tarvel({"-z", "-H", (work / "Main.bas").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(testsupport::ReadFile(work / "Main.bin.seen"), Golden("nested.bin", root));
    EXPECT_EQ(testsupport::ReadFile(work / "Main.fil.seen"), Golden("nested.fil", root));
    EXPECT_EQ(testsupport::ReadFile(work / "Main.bin.pre-args"), "-P18F25K20\n" + Path("Main.bin") + "\n");
    EXPECT_EQ(testsupport::ReadFile(work / "Main.bin.args"),
              Path("Main.bin") + "\n-I" + (bin / "Includes").string() + "/\n-A" + work.string() +
                  "\n-P18F25K20\n-Z\n-H\n");
    // A successful compile leaves no preamble and no error file beside the source.
    EXPECT_FALSE(Exists("Main.kvr"));
    EXPECT_FALSE(Exists("Main.err"));
}

// The include stands on the third line, after an empty one, so the message shows that lines are
// counted from 1 and empty lines are counted too.
TEST_F(DriverPipeline, AMissingIncludeIsAnErrorAtItsLineAndThePreprocessorDoesNotRun) {
    WriteFile(work / "Main.bas", "' program\n\nInclude \"Missing.inc\"\n");
    Preprocessor("exit 0\n");
    Compiler(kCompilerSucceeds);
    TarvelRun r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    const std::string message =
        "Error at Line [3]\tIn file [" + Path("Main.bas") + "]\t*** Include file Missing.inc Cannot be found! ***";
    EXPECT_EQ(Result(), "ERROR\n" + message + "\n");
    EXPECT_EQ(r.output, message + "\n");
    // The preprocessor script copies its input before doing anything else, so without this copy it
    // was not started.
    EXPECT_FALSE(Exists("Main.bin.seen"));
    EXPECT_FALSE(Exists("Main.bin"));
}

// SetUp installs no tools, so the first run stops at the preprocessor. The second has a
// preprocessor but no compiler: the warning already collected must still come before the message
// about the missing compiler.
TEST_F(DriverPipeline, MissingToolsAreNamed) {
    TarvelRun r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\nUnable to Find Tv18PrPrc\nMake sure it's located in the Includes folder\n");

    Preprocessor("echo 'warning: 1:0, Noted' >&2\nexit 0\n");
    r = Tarvel();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\nWarning at Line [1]\tIn file [" + Path("Main.bas") +
                            "]\t*** Noted! ***\nUnable to Find the Compiler's executable\nMake sure the installation "
                            "is correct.\n");
}

TEST_F(DriverPipeline, BadCommandLinesAndSources) {
    Preprocessor("exit 0\n");
    Compiler(kCompilerSucceeds);

    // A switch alone, because an empty list would make Tarvel compile Main.bas. With no program
    // there is no name for a result file, so only the output is searched.
    TarvelRun r = Tarvel({"-H"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("No BASIC File Loaded\n"), std::string::npos);

    // The result file takes its name from the program asked for, even though that program does not
    // exist.
    r = Tarvel({Path("Nothing.bas")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testsupport::ReadFile(work / "Nothing.kve"), "ERROR\nFile " + Path("Nothing.bas") + " cannot be found\n");

    WriteFile(work / "Notes.txt", "x\n");
    r = Tarvel({Path("Notes.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testsupport::ReadFile(work / "Notes.kve"), "ERROR\nIncorrect file type for compiler\n");

    // An unknown option and a second program do not stop the compile, but each is named on
    // standard error; only the last program is compiled.
    WriteFile(work / "First.bas", "x = 1\n");
    WriteFile(work / "Second.bas", "x = 1\n");
    r = Tarvel({"-q", Path("First.bas"), Path("Second.bas")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("tarvel: option -q ignored"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tarvel: one program at a time: " + Path("First.bas") + " is not compiled, " +
                            Path("Second.bas") + " is"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(work / "Second.kve"));
    EXPECT_FALSE(fs::exists(work / "First.kve"));

    // A source that is itself named like a result file is never overwritten.
    WriteFile(work / "Keep.kve", "precious\n");
    // The result file's name would be that of the source itself, so the refusal shows only in the
    // exit code.
    r = Tarvel({Path("Keep.kve")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testsupport::ReadFile(work / "Keep.kve"), "precious\n");

    // The extension is compared without regard to case, and the name is found in its case on disk.
    WriteFile(work / "Upper.BAS", "x = 1\n");
    // Asked for as "upper.bas" but stored as "Upper.BAS": the result file takes the spelling found
    // on disk, hence "Upper.kve".
    r = Tarvel({Path("upper.bas")});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(work / "Upper.kve"));
}

// The signal goes to the driver alone, whereas a terminal would send it to the whole foreground
// group. The driver therefore has to end the preprocessor itself, or it would wait out the sleep.
TEST_F(DriverPipeline, CtrlCCancelsAPreprocessorRun) {
    // exec puts sleep in the place of the shell; otherwise ending the shell could leave the sleep
    // running on its own.
    Preprocessor("exec sleep 600\n");
    Compiler(kCompilerSucceeds);
    platform::Process p;
    ASSERT_TRUE(p.Start(bin / "tarvel", {Path("Main.bas")}, platform::ChildOutput::Null));
    // Wait until the preprocessor has its input, then press Ctrl-C.
    for (int i = 0; i < testsupport::kEventWaitMs / 20 && !Exists("Main.bin.seen"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto start = std::chrono::steady_clock::now();
    ::kill(p.pid(), SIGINT);
    platform::ProcessStatus st = p.Wait();
    auto took = std::chrono::steady_clock::now() - start;
    // The preprocessor would sleep on for ten minutes: a bound far above any load, and below that.
    EXPECT_LT(took, testsupport::kEventWait);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\nCompilation Cancelled\n");
    EXPECT_FALSE(Exists("Main.bin"));
}

// The driver must wait for the compiler after passing the signal on, because the compiler still
// has to write its result. The script then exits with 0, yet the driver returns 1: the "ERROR" in
// the result file decides.
TEST_F(DriverPipeline, CtrlCDuringTheCompileIsPassedOnToTheCompiler) {
    Preprocessor("exit 0\n");
    // A compiler that ends its run the way its Cancel button does.
    Compiler("trap 'printf \"ERROR\\n\\tCompilation Cancelled!\\n\" > \"$b.kve\"; exit 0' TERM\n"
             "touch \"$b.running\"\nwhile :; do sleep 0.05; done\n");
    platform::Process p;
    ASSERT_TRUE(p.Start(bin / "tarvel", {Path("Main.bas")}, platform::ChildOutput::Null));
    // The script creates this file after setting its trap, so a signal sent from here on can't
    // arrive before the trap is ready. Its sleeps are short because a shell runs a trap only once
    // the current command has ended.
    for (int i = 0; i < testsupport::kEventWaitMs / 20 && !Exists("Main.running"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(p.pid(), SIGTERM);
    platform::ProcessStatus st = p.Wait();
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.exitCode, 1);
    EXPECT_EQ(Result(), "ERROR\n\tCompilation Cancelled!\n");
}

// Old outputs left after a failed compile could be taken for the new program's. Each case plants
// the files, fails at a different stage and expects them gone; "-H" spares the HEX file only.
TEST_F(DriverPipeline, NoOutputOfAnEarlierCompileOutlivesAFailedOne) {
    const std::vector<std::string> outputs = {"Main.hex", "Main.asm", "Main.lst", "Main.cof", "Main.cod"};
    // The compiler's private folder (it makes it under $TMPDIR) is named beside the source.
    const std::string makesTemp = "t=$(mktemp -d \"${TMPDIR:-/tmp}/tarvel18app-XXXXXX\")\necho \"$t\" > \"$b.temp\"\n";
    struct Case {
        const char* what;
        std::string program, preprocessor, compiler;
        bool keepHex;
    };
    const Case cases[] = {
        {"a missing include", "Include \"Missing.inc\"\n", "exit 0\n", kCompilerSucceeds, false},
        {"a preprocessor error", "x = 1\n", "echo 'error: 1:0, Bad' >&2\nexit 1\n", kCompilerSucceeds, false},
        {"a preprocessor crash", "x = 1\n", "kill -SEGV $$\n", kCompilerSucceeds, false},
        {"a compiler crash", "x = 1\n", "exit 0\n", makesTemp + "kill -SEGV $$\n", false},
        {"a compiler exit code", "x = 1\n", "exit 0\n", makesTemp + "exit 3\n", false},
        {"a compiler without a result file", "x = 1\n", "exit 0\n", makesTemp + "exit 0\n", false},
        {"-H keeps the HEX file", "x = 1\n", "exit 0\n", makesTemp + "kill -SEGV $$\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : outputs) WriteFile(work / name, "from an earlier compile\n");
        // Cases that fail before the compiler runs write no Main.temp; an old one would make them
        // check a folder of an earlier case.
        fs::remove(work / "Main.temp");
        WriteFile(work / "Main.bas", c.program);
        Preprocessor(c.preprocessor);
        Compiler(c.compiler);
        TarvelRun r = Tarvel(c.keepHex ? std::vector<std::string>{"-H", Path("Main.bas")} : std::vector<std::string>{});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(Result().rfind("ERROR\n", 0), 0u) << Result();
        for (const std::string& name : outputs)
            EXPECT_EQ(Exists(name), c.keepHex && name == "Main.hex") << name;
        if (Exists("Main.temp")) {
            std::string temp = testsupport::ReadFile(work / "Main.temp");
            // Drops the line end that echo added. If nothing but line ends was recorded,
            // find_last_not_of gives npos, npos + 1 wraps to 0 and the whole text is erased, which
            // the next line catches.
            temp.erase(temp.find_last_not_of("\n") + 1);
            // An empty path names nothing that exists, so without this stop the two checks below
            // would pass without proving anything.
            ASSERT_FALSE(temp.empty());
            EXPECT_FALSE(fs::exists(temp)) << temp;
            // The parent is $TMPDIR as the script saw it. It must be gone too, so the driver has
            // to give the compiler a temporary folder of its own; with the shared /tmp as parent
            // this check would fail.
            EXPECT_FALSE(fs::exists(fs::path(temp).parent_path())) << temp;
        }
    }
    // Another program's outputs in the same folder are left alone.
    WriteFile(work / "Other.hex", "x\n");
    Preprocessor("exit 1\n");
    // The compiler script of the last case is still installed but is not reached, as the
    // preprocessor now fails first.
    Tarvel();
    EXPECT_TRUE(Exists("Other.hex"));
}

// Calls RunProcess directly because the name is relative and the driver must start in the work
// folder, which Tarvel has no parameter for.
TEST_F(DriverPipeline, ASourceNamedLikeASwitchFollowsTwoDashes) {
    WriteFile(work / "-odd.bas", "x = 1\n");
    Preprocessor("exit 0\n");
    Compiler(kCompilerSucceeds);
    std::string output;
    const auto st = platform::RunProcess(bin / "tarvel", {"-H", "--", "-odd.bas"}, platform::ChildOutput::Pipe,
                                         &output, work);
    EXPECT_TRUE(st.Succeeded()) << output;
    EXPECT_TRUE(Exists("-odd.kve"));
    // The first argument is the full path, so the compiler can't take the leading dash of the name
    // for a switch. rfind with position 0 tests only the start of the text.
    EXPECT_EQ(testsupport::ReadFile(work / "-odd.bin.args").rfind(Path("-odd.bin") + "\n", 0), 0u);
}

}  // namespace
