// The MPASMWIN stand-in: its command line, its error file and real runs of gpasm through it.
#include "platform/tools/Mpasmwin.h"
#include "platform/AssemblerRunner.h"

#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Splits at spaces only, and the space added to the input flushes the last word. Runs of spaces
// yield no empty words. Quotes mean nothing here, so a path holding a space has to be passed as a
// ready-made list instead.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s + " ") {
        if (c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    return out;
}

// Puts one space between words, so {"a", "b c"} and {"a", "b", "c"} give the same text. Where the
// argument boundaries matter, compare the vectors themselves.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& w : v) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Each row goes through ParseCommandLine, then GpasmArguments, and the result is compared as one
// joined string. The default "-p p18f25k20" appears only when neither the source nor a /p switch
// names a processor, and -I only when the source path has a folder: "a.s" gets none. /l, /x and /q
// leave no trace in gpasm's arguments.
TEST(MpasmwinSwitches, MapToGpasmArguments) {
    struct Case {
        std::string commandLine;
        bool sourceNamesProcessor;
        std::string gpasm;
    };
    const Case cases[] = {
        // the compiler with optimisation or COFF, and without
        {"/e+ /l+ /x- /w2 /c- /m+ /q+ /t/a.s", false, "-k -w 2 -i -e ON -p p18f25k20 -I /t /t/a.s"},
        {"/e+ /l+ /x- /w2 /c- /m- /q+ /t/a.s", true, "-k -w 2 -i -e OFF -I /t /t/a.s"},
        // the optimiser and the assembler IDE
        {"/e+ /l+ /x- /w2 /c- /m+ /q /t/a.s", true, "-k -w 2 -i -e ON -I /t /t/a.s"},
        // MPASM's defaults: error file, case sensitive, gpasm's warning level
        {"a.s", false, "-k -p p18f25k20 a.s"},
        {"/e- /c+ /w0 a.s", false, "-w 0 -p p18f25k20 a.s"},
        {"/p18F2520 /rDEC /aINHX8M /dDEBUG=1 -y+ a.s", true,
         "-k -p p18f2520 -r DEC -a inhx8m -D DEBUG=1 -y a.s"},
        // quotes around the path, as the Windows callers wrote it
        {"/q \"/t/my prog.asm\"", false, "-k -p p18f25k20 -I /t /t/my prog.asm"},
    };
    for (const auto& c : cases) {
        tools::MpasmOptions o;
        std::string error;
        std::vector<std::string> args = Words(c.commandLine);
        // Words would cut this path at its space, so the one quoted row gets its arguments by
        // hand, with the quote marks still inside the second one: the parser has to strip them. A
        // further quoted row would need a list of its own here.
        if (c.commandLine.find('"') != std::string::npos) args = {"/q", "\"/t/my prog.asm\""};
        ASSERT_TRUE(tools::ParseCommandLine(args, o, error)) << c.commandLine << ": " << error;
        EXPECT_EQ(Join(tools::GpasmArguments(o, c.sourceNamesProcessor)), c.gpasm) << c.commandLine;
    }
}

TEST(MpasmwinSwitches, QuietAndListingFlags) {
    tools::MpasmOptions o;
    std::string error;
    ASSERT_TRUE(tools::ParseCommandLine({"/q", "/l-", "a.s"}, o, error));
    EXPECT_TRUE(o.quiet);
    EXPECT_FALSE(o.listing);
    // The same options object is parsed into again on purpose. The first call left listing false
    // and this one has no /l switch, yet listing must come back true, so a parse starts from the
    // defaults and does not add to what was there.
    ASSERT_TRUE(tools::ParseCommandLine({"/q-", "a.s"}, o, error));
    EXPECT_FALSE(o.quiet);
    EXPECT_TRUE(o.listing);
}

TEST(MpasmwinSwitches, BadCommandLinesAreRefused) {
    // In order: a warning level out of range (/w0 and /w2 pass elsewhere), an unknown letter, a
    // bad flag sign, another unaccepted switch, an unaccepted radix, two sources, switches without
    // a source, and nothing at all.
    const std::vector<std::vector<std::string>> bad = {
        {"/w3", "a.s"}, {"/k", "a.s"}, {"/e*", "a.s"}, {"/o+", "a.s"}, {"/rBIN", "a.s"},
        {"a.s", "b.s"}, {"/e+"}, {},
    };
    for (const auto& args : bad) {
        tools::MpasmOptions o;
        std::string error;
        EXPECT_FALSE(tools::ParseCommandLine(args, o, error)) << Join(args);
        // A refusal must come with a text, because that text is what ends up in the error file
        // when the real program is given a bad switch.
        EXPECT_FALSE(error.empty());
    }
}

TEST(MpasmwinSource, ProcessorNamedBySource) {
    // The match ignores case and blanks around the equals sign, and P may follow other LIST
    // options. What comes after a semicolon does not count, nor does a longer name such as PP. A
    // wrong false would make GpasmArguments add its default -p although the source has chosen.
    const std::pair<const char*, bool> cases[] = {
        {" LIST  P = 18F25K20, f = INHX32, r = DEC\n", true},
        {"\tlist p=18f25k20\n", true},
        {"\tLIST r = DEC, p=18F2520\n", true},
        {"\tprocessor 18f25k20\n", true},
        {"\tLIST r = DEC, mm = ON\n", false},
        {"; LIST P = 18F25K20\n\tnop\n", false},
        {"\tLIST PP = 3\n", false},
        {"\tmovlw 3 ; processor\n", false},
    };
    for (const auto& [text, named] : cases) EXPECT_EQ(tools::SourceNamesProcessor(text), named) << text;
}

TEST(MpasmwinErrorFile, HeaderThenDiagnostics) {
    // The third argument is the failure as the caller saw it, or nullopt when there was none. It
    // is offered here along with a diagnostic that already is an error.
    auto lines = tools::ErrorFileLines("/t/a.s",
                                       "Error[113]   /t/a.s 3 : Symbol not previously defined: \"F\"\n"
                                       "Warning[202]   /t/a.s 4 : Argument out of range.\n",
                                       std::string("gpasm failed (exit code 1)"));
    // One header and two diagnostics make three: the failure text adds no line, since gpasm's own
    // Error[113] already accounts for it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(tools::IsErrorLine(lines[0]));
    EXPECT_EQ(lines[1], "Error[113]   /t/a.s 3 : Symbol not previously defined: \"F\"");
    EXPECT_EQ(lines[2], "Warning[202]   /t/a.s 4 : Argument out of range.");

    // A failure that gpasm did not report itself becomes an error line of its own.
    lines = tools::ErrorFileLines("/t/a.s", "", std::string("gpasm failed (ended by signal 11)"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(tools::IsErrorLine(lines[1]));
    EXPECT_NE(lines[1].find("signal 11"), std::string::npos);

    // Stray text is kept but can never read as an error or as the header.
    lines = tools::ErrorFileLines("/t/a.s", "something odd\n", std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("Message[000]"));
}

// Real runs of the installed program.
class MpasmwinRun : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test gets its own folder and may
    // reuse names such as a.s without meeting another test's output.
    platform::TempFolder temp{"mpasmwin-test-"};
    fs::path exe = testsupport::IncludesFolder() / "MPASMWIN";

    // The child gets no working directory or extra environment from here, but variables set with
    // setenv in the test reach it by inheritance. Tests that care about console text pass out; the
    // others judge by the status and the files left beside the source.
    platform::ProcessStatus Run(const std::vector<std::string>& args, std::string* out = nullptr) {
        return platform::RunProcess(exe, args, platform::ChildOutput::Pipe, out);
    }
    // The result of the load is not passed on, so callers assert the number of lines before they
    // index into the list. Keep that order in new tests, as err[1] on a shorter list is undefined
    // behaviour.
    static std::vector<std::string> Lines(const fs::path& p) {
        platform::TextList t;
        t.LoadFromFile(p);
        return t.lines;
    }
};

// Names its own processor, so no default is needed. Labels must start in the first column and
// everything else is indented; losing a leading tab or blank would change the meaning of the line.
const char* kGood =
    " LIST  P = 18F25K20, r = DEC\n"
    "\tORG 0\n"
    "Start\n"
    "\tmovlw 5\n"
    "\tbra Start\n"
    "\tEND\n";

TEST_F(MpasmwinRun, GoodSourceLeavesHeaderOnlyErrorFileListingAndHex) {
    fs::path src = WriteFile(temp.path() / "a.s", kGood);
    auto st = Run({"/e+", "/l+", "/x-", "/w2", "/c-", "/m+", "/q+", src.string()});
    EXPECT_TRUE(st.Succeeded()) << st.Describe();
    auto err = Lines(temp.path() / "a.err");
    ASSERT_EQ(err.size(), 1u);  // the readers take diagnostics from the second line on
    EXPECT_FALSE(tools::IsErrorLine(err[0]));
    EXPECT_TRUE(fs::exists(temp.path() / "a.lst"));
    std::string hex = ReadFile(temp.path() / "a.hex");
    // This is the end-of-file record of Intel HEX: no data, address 0000, type 01, checksum FF.
    // Finding it shows that the file was written to its end.
    EXPECT_NE(hex.find(":00000001FF"), std::string::npos);
    // The instruction word is 0x0E05 and HEX files hold the low byte first, hence 05 0E.
    EXPECT_NE(hex.find("050E"), std::string::npos);  // movlw 5
}

TEST_F(MpasmwinRun, ErrorsInMpasmFormAndNoHex) {
    // A HEX of an earlier run must not survive a failed one.
    WriteFile(temp.path() / "bad.hex", ":00000001FF\n");
    // The two faults sit on the fourth and fifth lines, the undefined label and the unknown
    // instruction. The checks below depend on these positions, so adding a line above them means
    // changing the expected numbers too.
    fs::path src = WriteFile(temp.path() / "bad.asm",
                             " LIST P = 18F25K20\n\tORG 0\n\tmovlw 5\n\tgoto Nowhere\n\tbogus 3\n\tEND\n");
    auto st = Run({"/e+", "/l+", "/x-", "/w2", "/c-", "/m-", "/q", src.string()});
    // Asserted apart from the failure itself, so that a program that could not be launched is not
    // mistaken for one that ran and rejected the source.
    ASSERT_TRUE(st.started);
    EXPECT_FALSE(st.Succeeded());
    auto err = Lines(temp.path() / "bad.err");
    ASSERT_EQ(err.size(), 3u);
    // The form is Error, three digits in brackets, path, line number, colon, text. The path is
    // matched by \S+, so a temporary folder with a space in its name would not match.
    const std::regex form(R"(^Error\[\d{3}\] +\S+ \d+ : .+$)");
    EXPECT_TRUE(std::regex_match(err[1], form)) << err[1];
    EXPECT_TRUE(std::regex_match(err[2], form)) << err[2];
    EXPECT_NE(err[1].find(" 4 : "), std::string::npos) << err[1];
    EXPECT_NE(err[2].find(" 5 : "), std::string::npos) << err[2];
    EXPECT_FALSE(fs::exists(temp.path() / "bad.hex"));
}

TEST_F(MpasmwinRun, IncludeBesideTheSourceFoundFromAnyFolder) {
    // The test never changes into the sub folder. The include is found because GpasmArguments
    // passes the source's own folder with -I.
    WriteFile(temp.path() / "sub" / "DEFS.INC", "Counter EQU 0x20\n");
    fs::path src = WriteFile(temp.path() / "sub" / "m.s",
                             " LIST P = 18F25K20\n include \"DEFS.INC\"\n\tORG 0\n\tclrf Counter,0\n\tEND\n");
    auto st = Run({"/e+", "/q", src.string()});
    EXPECT_TRUE(st.Succeeded()) << ReadFile(temp.path() / "sub" / "m.err");
    EXPECT_TRUE(fs::exists(temp.path() / "sub" / "m.hex"));
}

// The folders the compiler gives in the environment are searched after the source's own folder,
// also for a file an include file includes; MPASMWIN's command line stays MPASM's.
TEST_F(MpasmwinRun, IncludeFoldersFromTheEnvironmentComeAfterTheSourcesFolder) {
    // Two folders are set up: prog holds the three include files, work holds the source and a
    // second both.inc. The two both.inc files load different literals, 0xD1 and 0xE2, so the HEX
    // tells which one was taken. The source reaches outer.inc by its full path, but outer.inc
    // names the others by bare name.
    const fs::path program = temp.path() / "prog";
    WriteFile(program / "outer.inc", "\tmovlw 0xA7\n include \"inner.inc\"\n include \"both.inc\"\n");
    WriteFile(program / "inner.inc", "\tmovlw 0xB3\n");
    WriteFile(program / "both.inc", "\tmovlw 0xD1\n");
    WriteFile(temp.path() / "work" / "both.inc", "\tmovlw 0xE2\n");
    const fs::path src = WriteFile(temp.path() / "work" / "a.s",
                                   " LIST P = 18F25K20\n\tORG 0\n include \"" + (program / "outer.inc").string() +
                                       "\"\n\tEND\n");
    const std::string switches = " /e+ /l+ /x- /w2 /c- /m+ /q+ ";
    const fs::path includes = testsupport::IncludesFolder();
    // Without the folder the inner file is nowhere.
    EXPECT_FALSE(platform::RunMpasmwin(includes, switches, src).Succeeded());
    EXPECT_NE(ReadFile(temp.path() / "work" / "a.err").find("inner.inc"), std::string::npos);
    // The second folder is never created: an entry that does not exist must not spoil the run.
    const auto environment = platform::AssemblyIncludeEnvironment({program, temp.path() / "elsewhere"});
    ASSERT_TRUE(platform::RunMpasmwin(includes, switches, src, environment).Succeeded())
        << ReadFile(temp.path() / "work" / "a.err");
    const std::string hex = ReadFile(temp.path() / "work" / "a.hex");
    // Three movlw instructions in a row, low byte first: A7 from outer.inc, B3 from inner.inc and
    // E2 from the both.inc in work. Had prog been searched first, the last pair would be D10E.
    EXPECT_NE(hex.find("A70EB30EE20E"), std::string::npos) << hex;  // the source's folder first
}

TEST(AssemblyIncludeFolders, TheSettingReadsBackAsWritten) {
    // Folders are joined by newlines, so an entry that contains one cannot be represented and is
    // left out, as is the empty entry. Spaces and semicolons need no escaping. Three of the five
    // folders remain.
    const auto environment = platform::AssemblyIncludeEnvironment(
        {"/home/u/My Programs", "", "/odd\nname", "/usr/share/x", "/with;semi:colon"});
    ASSERT_EQ(environment.size(), 1u);
    EXPECT_EQ(environment[0].first, platform::kAssemblyIncludeVariable);
    EXPECT_EQ(environment[0].second, "/home/u/My Programs\n/usr/share/x\n/with;semi:colon");
    const std::vector<fs::path> back = platform::SplitIncludeFolders(environment[0].second);
    EXPECT_EQ(back, (std::vector<fs::path>{"/home/u/My Programs", "/usr/share/x", "/with;semi:colon"}));
    // Splitting is more lenient than joining: blank lines, a lone carriage return and a carriage
    // return at the end of a line all disappear.
    EXPECT_EQ(platform::SplitIncludeFolders("\n/a\r\n\n/b\n"), (std::vector<fs::path>{"/a", "/b"}));
    EXPECT_TRUE(platform::SplitIncludeFolders("").empty());
    tools::MpasmOptions o;
    o.source = "/t/a.s";
    o.includeFolders = {"/p", "/q r"};
    // The source's folder comes first, then the given folders in their order, and the source last.
    // The vectors are compared directly, so "/q r" is shown to stay one argument without quotes.
    EXPECT_EQ(tools::GpasmArguments(o, true), (std::vector<std::string>{"-k", "-I", "/t", "-I", "/p", "-I", "/q r", "/t/a.s"}));
}

TEST_F(MpasmwinRun, CaseBlindLabelsOnlyWithCMinus) {
    fs::path src = WriteFile(temp.path() / "c.s", " LIST P = 18F25K20\n\tORG 0\nLoop\n\tbra LOOP\n\tEND\n");
    // /c- becomes gpasm's -i, which lets LOOP find the label Loop. The second run takes the same
    // source with /c+, and the error file read afterwards is the one it left.
    EXPECT_TRUE(Run({"/c-", "/q", src.string()}).Succeeded()) << ReadFile(temp.path() / "c.err");
    EXPECT_FALSE(Run({"/c+", "/q", src.string()}).Succeeded());
    auto err = Lines(temp.path() / "c.err");
    ASSERT_GE(err.size(), 2u);
    EXPECT_TRUE(tools::IsErrorLine(err[1]));
}

TEST_F(MpasmwinRun, QuietDiscardsGpasmOutput) {
    fs::path src = WriteFile(temp.path() / "q.s", " LIST P = 18F25K20\n\tORG 0\n\tbogus\n\tEND\n");
    std::string loud, quiet;
    Run({"/q-", src.string()}, &loud);
    Run({"/q", src.string()}, &quiet);
    EXPECT_NE(loud.find("bogus"), std::string::npos) << loud;
    EXPECT_EQ(quiet.find("bogus"), std::string::npos) << quiet;
    // Quiet never empties the error file.
    EXPECT_EQ(Lines(temp.path() / "q.err").size(), 2u);
}

TEST_F(MpasmwinRun, WarningsAloneAreNoFailure) {
    fs::path src = WriteFile(temp.path() / "w.s", " LIST P = 18F25K20\n\tORG 0\n\tmovwf 0x20\n\tEND\n");
    auto st = Run({"/w0", "/q", src.string()});
    EXPECT_TRUE(st.Succeeded()) << st.Describe();
    auto err = Lines(temp.path() / "w.err");
    // At least one diagnostic has to be there, or the loop below would pass without having checked
    // anything. It starts at 1 to skip the header.
    ASSERT_GE(err.size(), 2u);
    for (size_t i = 1; i < err.size(); ++i) EXPECT_FALSE(tools::IsErrorLine(err[i])) << err[i];
    EXPECT_TRUE(fs::exists(temp.path() / "w.hex"));
}

TEST_F(MpasmwinRun, MissingSourceStillWritesAnErrorFile) {
    // The file is deliberately not created. The error file's place is derived from the source's
    // name alone, so the caller still finds a header and one error there.
    fs::path src = temp.path() / "missing.s";
    auto st = Run({"/e+", "/q", src.string()});
    ASSERT_TRUE(st.started);
    EXPECT_FALSE(st.Succeeded());
    auto err = Lines(temp.path() / "missing.err");
    ASSERT_EQ(err.size(), 2u);
    EXPECT_TRUE(tools::IsErrorLine(err[1]));
}

TEST_F(MpasmwinRun, BadSwitchFailsInTheErrorFileToo) {
    fs::path src = WriteFile(temp.path() / "s.s", kGood);
    // Parsing fails on /w9, yet the source's name must still be picked out of the arguments, since
    // it decides where s.err goes.
    auto st = Run({"/w9", src.string()});
    EXPECT_FALSE(st.Succeeded());
    auto err = Lines(temp.path() / "s.err");
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[1].find("/w9"), std::string::npos);
}

}  // namespace

TEST_F(MpasmwinRun, ARunawayAssemblyIsStoppedAtItsTimeBound) {
    // The macro calls itself with no end condition, so without a bound the expansion has no
    // natural end.
    fs::path src = WriteFile(temp.path() / "rec.asm", " LIST P = 18F25K20\nREC@M macro\n REC@M\n endm\n REC@M\n END\n");
    ::setenv(platform::kAssemblyTimeVariable, "1", 1);
    const auto start = std::chrono::steady_clock::now();
    auto st = Run({"/e+", "/l+", "/q+", src.string()});
    ::unsetenv(platform::kAssemblyTimeVariable);
    // The bound is one second; the rest of the ten is slack for starting processes on a loaded
    // machine. No ASSERT stands between setenv and unsetenv, because a fatal failure returns at
    // once and would leave the bound set for later tests.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    // Exit code 1 is MPASMWIN's own: it outlives the assembler it stopped and reports the failure
    // in the usual way.
    EXPECT_EQ(st.exitCode, 1);
    auto err = Lines(temp.path() / "rec.err");
    ASSERT_EQ(err.size(), 2u);
    EXPECT_TRUE(tools::IsErrorLine(err[1]));
    EXPECT_NE(err[1].find("the assembler did not finish within its time limit of 1 seconds"), std::string::npos)
        << err[1];
    EXPECT_FALSE(fs::exists(temp.path() / "rec.hex"));
}

// An address-space bound too small for gpasm ends it before a word of its own: the exec or the
// C library does not fit (SIGSEGV, the loader's exit 127). That is the bound as much as "out of
// dynamic memory" is. (Under a few megabytes more an allocation that gpasm does not check comes
// back empty and it crashes: see ACrashIsTheBoundOnlyWhenRoomChangesTheEnd.)
TEST_F(MpasmwinRun, AnAssemblerEndedByItsMemoryBoundBeforeAWordOfItsOwnNamesTheBound) {
    fs::path src = WriteFile(temp.path() / "m.s", kGood);
    for (const char* megabytes : {"1", "2"}) {
        SCOPED_TRACE(std::string(megabytes) + " MB");
        ::setenv(platform::kAssemblyMemoryVariable, megabytes, 1);
        auto st = Run({"/e+", "/l+", "/q+", src.string()});
        ::unsetenv(platform::kAssemblyMemoryVariable);
        EXPECT_EQ(st.exitCode, 1);
        auto err = Lines(temp.path() / "m.err");
        ASSERT_EQ(err.size(), 2u);
        EXPECT_EQ(err[1], "Error[000]   " + src.string() + " 0 : the assembler did not finish within its memory limit of " +
                              megabytes + " MB and was stopped (a macro that calls itself?)");
        EXPECT_FALSE(fs::exists(temp.path() / "m.hex"));
    }
}

namespace {

// A gpasm that ends by SIGSEGV: always, or only under an address space below 200 MB.
void InstallCrashingGpasm(const fs::path& at, bool always) {
    // ulimit -v prints kilobytes, and 204800 of them are 200 MB. A 64 MB bound prints 65536, so
    // the script kills itself. When it prints "unlimited" the comparison fails, its complaint goes
    // to /dev/null, and the script goes on to exit 0. The ulimit -c 0 keeps the crashes from
    // leaving core files.
    WriteFile(at, std::string("#!/bin/sh\nulimit -c 0\n") +
                      (always ? "kill -SEGV $$\n" : "[ \"$(ulimit -v)\" -lt 204800 ] 2>/dev/null && kill -SEGV $$\n") +
                      "exit 0\n");
    // The script is run as a program, so it needs the execute permission.
    fs::permissions(at, fs::perms::owner_all);
}

}  // namespace

// A crash under the bound is the bound's only when the run goes otherwise with room; a gpasm that
// crashes with room as well is reported as the crash it is.
TEST(MpasmwinBounds, ACrashIsTheBoundOnlyWhenRoomChangesTheEnd) {
    platform::TempFolder temp("mpasmwin-crash-");
    const fs::path src = WriteFile(temp.path() / "a.s", kGood);
    struct Case {
        bool alwaysCrashes;
        std::string failure;
    };
    const Case cases[] = {
        {false, "the assembler did not finish within its memory limit of 64 MB and was stopped (a macro that calls itself?)"},
        {true, "gpasm failed (ended by signal 11 (Segmentation fault))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        const fs::path gpasm = temp.path() / "gpasm";
        InstallCrashingGpasm(gpasm, c.alwaysCrashes);
        tools::MpasmOptions options;
        options.source = src;
        options.quiet = true;
        ::setenv(platform::kAssemblyMemoryVariable, "64", 1);
        std::string console;
        // Assemble is called in this process instead of through the installed program, which is
        // what lets the test supply its own gpasm. The memory variable must therefore be set in
        // this process before the call.
        const int rc = tools::Assemble(options, gpasm, console);
        ::unsetenv(platform::kAssemblyMemoryVariable);
        EXPECT_EQ(rc, 1);
        platform::TextList err;
        ASSERT_TRUE(err.LoadFromFile(temp.path() / "a.err"));
        ASSERT_EQ(err.size(), 2u);
        EXPECT_EQ(err[1], "Error[000]   " + src.string() + " 0 : " + c.failure);
        // Quiet is on, but the failure still reaches the console text: only gpasm's own output is
        // held back.
        EXPECT_EQ(console, "MPASMWIN: " + c.failure + "\n");
        EXPECT_FALSE(fs::exists(temp.path() / "a.hex"));
    }
}

TEST(AssemblyBounds, TheEnvironmentChangesThemWithinReason) {
    struct Case {
        // A null pointer stands for a variable that is not set at all, as opposed to "", which is
        // set but empty.
        const char* seconds;
        const char* megabytes;
        long expectSeconds;
        unsigned long long expectMegabytes;
    };
    // Zero, negative numbers, trailing letters, "1e3", an empty value and a number too large to
    // hold all give the defaults, 30 seconds and 1024 MB. Each variable is judged alone: in the
    // last row the time falls back to 30 while the memory stays 7.
    const Case cases[] = {
        {nullptr, nullptr, 30, 1024}, {"5", "64", 5, 64},     {"0", "0", 30, 1024},
        {"-3", "1e3", 30, 1024},      {"2x", "", 30, 1024},    {"99999999999999999999", "7", 30, 7},
    };
    for (const Case& c : cases) {
        c.seconds ? ::setenv(platform::kAssemblyTimeVariable, c.seconds, 1) : ::unsetenv(platform::kAssemblyTimeVariable);
        c.megabytes ? ::setenv(platform::kAssemblyMemoryVariable, c.megabytes, 1)
                    : ::unsetenv(platform::kAssemblyMemoryVariable);
        // The bounds are read from the environment at each call; a value cached from the first row
        // would fail the second.
        const platform::AssemblyBounds b = platform::CurrentAssemblyBounds();
        EXPECT_EQ(b.time.count(), c.expectSeconds);
        EXPECT_EQ(b.memoryMegabytes, c.expectMegabytes);
    }
    ::unsetenv(platform::kAssemblyTimeVariable);
    ::unsetenv(platform::kAssemblyMemoryVariable);
}
