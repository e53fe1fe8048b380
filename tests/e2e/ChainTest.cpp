// The whole installed chain (driver, preprocessor, compiler, MPASMWIN, gpasm) on what a user's
// file system and sources can throw at it: any file name, a source that makes the assembler run
// away, and failures that must not leave the outputs of an earlier compile behind.
#include "platform/AnsiText.h"
#include "platform/AssemblerRunner.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/e2e/E2eRunner.h"
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Compiled {
    platform::ProcessStatus status;
    std::string output;
    std::string result;  // the .kve file
    double seconds = 0;
};

Compiled Compile(const fs::path& source, std::vector<std::string> switches = {}) {
    Compiled c;
    switches.push_back("--");
    switches.push_back(source.string());
    const auto start = std::chrono::steady_clock::now();
    c.status = platform::RunProcess(testsupport::DistFolder() / "tarvel", switches, platform::ChildOutput::Pipe,
                                    &c.output);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    const fs::path kve = fs::path(source).replace_extension(".kve");
    if (fs::exists(kve, ec)) c.result = testsupport::ReadFile(kve);
    return c;
}

// Sets an environment variable for one scope (the chain's programs inherit it).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(name_); }

private:
    const char* name_;
};

class ChainTest : public ::testing::Test {
protected:
    platform::TempFolder tmp_{"e2e-chain-"};
};

const char* const kProgram =
    "DIM A AS BYTE\n"
    "INCLUDE \"part.inc\"\n"
    "A = 5\n"
    "END\n";

TEST_F(ChainTest, EveryCharacterOfAFileNameReachesTheCompiler) {
    // Each name is a folder and, with ".bas", the program in it; an include file beside it puts
    // the folder into a second marker too.
    const std::vector<std::string> names = {
        "a\"b",        "a'b",       "two  blanks ", "back\\slash", "cost$5",   "semi;colon", "co:lon",
        "caf\xc3\xa9", "raw\xff\x80", "-leading",   "h'FF'd'1'",   "tab\there", "quote\"'mix;$x:\\",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path folder = tmp_.path() / name;
        const fs::path source = folder / (name + ".bas");
        testsupport::WriteFile(folder / "part.inc", "DIM B AS BYTE\nB = 7\n");
        testsupport::WriteFile(source, kProgram);
        Compiled good = Compile(source);
        EXPECT_TRUE(good.status.Succeeded()) << good.output << good.result;
        EXPECT_EQ(good.result.rfind("18F25K20,", 0), 0u) << good.result;
        EXPECT_TRUE(fs::exists(folder / (name + ".hex")));

        // A compiler error names both files with their paths as they are on disk.
        testsupport::WriteFile(folder / "part.inc", "DIM B AS BYTE\nB = \n");
        testsupport::WriteFile(source, std::string(kProgram) + "A = \n");
        Compiled bad = Compile(source);
        EXPECT_FALSE(bad.status.Succeeded());
        EXPECT_NE(bad.result.find("In file [" + source.string() + "]"), std::string::npos) << bad.result;
        EXPECT_NE(bad.result.find("In file [" + (folder / "part.inc").string() + "]"), std::string::npos)
            << bad.result;
        EXPECT_FALSE(fs::exists(folder / (name + ".hex")));
    }
}

// A macro that calls itself: gpasm would expand it until the machine gives out. Each bound is
// made small through its variable; the compile must end soon with the bound named.
TEST_F(ChainTest, AnAssemblyThatRunsAwayIsStoppedAtItsBound) {
    struct Case {
        const char* variable;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {platform::kAssemblyTimeVariable, "2", "the assembler did not finish within its time limit of 2 seconds"},
        {platform::kAssemblyMemoryVariable, "40", "the assembler did not finish within its memory limit of 40 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const fs::path source = testsupport::WriteFile(
            tmp_.path() / "runaway.bas", "DIM A AS BYTE\nA = 1\nASM\nREC@M macro\nREC@M\nendm\nREC@M\nENDASM\nEND\n");
        ScopedVariable bound(c.variable, c.value);
        Compiled r = Compile(source);
        EXPECT_FALSE(r.status.Succeeded());
        // The message names the bound that acted; this only says the compile did not run on to
        // the default one, with a margin far above any load.
        EXPECT_LT(r.seconds, 300.0);
        EXPECT_EQ(r.result.rfind("ASSEMBLER ERROR", 0), 0u) << r.result;
        EXPECT_NE(r.result.find(c.message), std::string::npos) << r.result;
        EXPECT_FALSE(fs::exists(tmp_.path() / "runaway.hex"));
    }
}

// Ctrl-C sent to tarvel alone (not to its process group: the IDE's Cancel, a kill of its pid) while
// gpasm runs: the compile ends with "Compilation Cancelled!" and gpasm ends with it. gpasm here
// reads an include file that is a named pipe nobody writes a line to, under a time bound of days,
// so nothing but the Cancel can end it; the Cancel used to wait for the assembly's time bound.
TEST_F(ChainTest, ACancelOfTheDriverAloneEndsTheRunningAssembly) {
    const fs::path pipe = tmp_.path() / "wait.inc";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path source =
        testsupport::WriteFile(tmp_.path() / "wait.bas", "DIM A AS BYTE\nA = 1\nASM\n#include \"wait.inc\"\nENDASM\nEND\n");
    ScopedVariable bound(platform::kAssemblyTimeVariable, "1000000");
    platform::Process tarvel;
    ASSERT_TRUE(tarvel.Start(testsupport::DistFolder() / "tarvel", {"--", source.string()}, platform::ChildOutput::Null));
    // gpasm has the pipe open once it can be opened for writing without waiting; the pipe stays
    // open here, empty, so gpasm waits on its first read.
    int writer = -1;
    for (int look = 0; look < 30000 && writer < 0 && tarvel.Poll(); ++look) {
        writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) tarvel.WaitFor(10);
    }
    ASSERT_GE(writer, 0) << "gpasm never opened the include file";
    ::kill(tarvel.pid(), SIGINT);
    // A bound far above any load: without the Cancel reaching gpasm, only the end of the pipe ends it.
    const bool ended = tarvel.WaitFor(300000);
    // Whatever happened, gpasm is let go: each opening of the pipe for writing, closed at once,
    // gives one of its openings (one an assembler pass) an empty file.
    ::close(writer);
    while (!tarvel.WaitFor(50)) {
        const int w = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    }
    ASSERT_TRUE(ended) << "tarvel still waited for the assembly after Ctrl-C";
    EXPECT_FALSE(tarvel.status().Succeeded());
    EXPECT_EQ(testsupport::ReadFile(tmp_.path() / "wait.kve"), "ERROR\n\tCompilation Cancelled!\n");
    // Nobody reads the pipe any more: gpasm has ended.
    const int again = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    const int why = errno;
    if (again >= 0) ::close(again);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(why, ENXIO);
    EXPECT_FALSE(fs::exists(tmp_.path() / "wait.hex"));
}

// A memory bound too small for the assembler to start, or to get through its first allocations,
// ends it by a crash rather than by its own "out of dynamic memory": still the bound is named.
TEST_F(ChainTest, AMemoryBoundTooSmallForTheAssemblerIsNamed) {
    const fs::path source = testsupport::WriteFile(tmp_.path() / "small.bas", "DIM A AS BYTE\nA = 1\nEND\n");
    for (const char* megabytes : {"1", "4"}) {
        SCOPED_TRACE(std::string(megabytes) + " MB");
        ScopedVariable bound(platform::kAssemblyMemoryVariable, megabytes);
        Compiled r = Compile(source);
        EXPECT_FALSE(r.status.Succeeded());
        EXPECT_EQ(r.result.rfind("ASSEMBLER ERROR", 0), 0u) << r.result;
        EXPECT_NE(r.result.find(std::string("the assembler did not finish within its memory limit of ") + megabytes +
                                " MB"),
                  std::string::npos)
            << r.result;
        EXPECT_FALSE(fs::exists(tmp_.path() / "small.hex"));
    }
}

TEST_F(ChainTest, AFailedCompileLeavesNoOutputOfAnEarlierOne) {
    const fs::path source = tmp_.path() / "prog.bas";
    const std::vector<std::string> outputs = {".hex", ".asm", ".lst"};
    struct Case {
        const char* what;
        std::string program;
    };
    const Case cases[] = {
        {"a preprocessor error", "DIM A AS BYTE\n$error stop here\nA = 1\nEND\n"},
        {"an include that is missing", "INCLUDE \"nowhere.inc\"\nEND\n"},
        {"a compiler error", "DIM A AS BYTE\nA = \nEND\n"},
        {"an assembler error", "DIM A AS BYTE\nA = 1\nASM\n nosuchop 1\nENDASM\nEND\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(source, "DIM A AS BYTE\nA = 1\nEND\n");
        ASSERT_TRUE(Compile(source).status.Succeeded());
        for (const std::string& ext : outputs) ASSERT_TRUE(fs::exists(tmp_.path() / ("prog" + ext))) << ext;
        testsupport::WriteFile(source, c.program);
        Compiled r = Compile(source);
        EXPECT_FALSE(r.status.Succeeded());
        EXPECT_FALSE(fs::exists(tmp_.path() / "prog.hex"));
        // The listing and its source copy are there only when this compile got as far as them.
        if (r.result.rfind("ASSEMBLER ERROR", 0) != 0) {
            EXPECT_FALSE(fs::exists(tmp_.path() / "prog.asm"));
            EXPECT_FALSE(fs::exists(tmp_.path() / "prog.lst"));
        }
    }
    // -H keeps the previous HEX file on purpose.
    testsupport::WriteFile(source, "DIM A AS BYTE\nA = 1\nEND\n");
    ASSERT_TRUE(Compile(source).status.Succeeded());
    testsupport::WriteFile(source, "DIM A AS BYTE\n$error stop here\nEND\n");
    EXPECT_FALSE(Compile(source, {"-H"}).status.Succeeded());
    EXPECT_TRUE(fs::exists(tmp_.path() / "prog.hex"));
}

// A "_" at the end of a program's last line (with or without a line end) or of an included file's:
// the one error names that line, in that file. The driver's end marker follows every file, and
// the mark used to run on into it: "IF I = 1 THEN _" compiled, "GOSUB _" was "Label 'RF' not
// found" at the marker's line.
TEST_F(ChainTest, ALineContinuationAtTheEndOfAFileIsOneErrorAtItsLine) {
    const fs::path source = tmp_.path() / "prog.bas";
    const fs::path include = tmp_.path() / "part.inc";
    struct Case {
        std::string program, include;
        std::string where;  // "Error at Line [N]\tIn file [path]"
    };
    const std::string inSource = "\tIn file [" + source.string() + "]";
    const Case cases[] = {
        {"DIM I AS BYTE\nI = 1\nIF I = 1 THEN _\n", "", "Error at Line [3]" + inSource},
        {"DIM I AS BYTE\nI = 1\nIF I = 1 THEN _", "", "Error at Line [3]" + inSource},
        {"DIM I AS BYTE\nGOSUB _\n", "", "Error at Line [2]" + inSource},
        {"DIM I AS BYTE\nPRINT _\n", "", "Error at Line [2]" + inSource},
        {"DIM I AS BYTE\nINCLUDE \"part.inc\"\nI = 1\nEND\n", "I = 2\nGOSUB _\n",
         "Error at Line [2]\tIn file [" + include.string() + "]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        testsupport::WriteFile(source, c.program);
        if (!c.include.empty()) testsupport::WriteFile(include, c.include);
        Compiled r = Compile(source);
        EXPECT_FALSE(r.status.Succeeded());
        const std::string message = c.where + "\t*** Line continuation '_' without a line after it! ***";
        EXPECT_EQ(r.output, message + "\n") << r.result;
    }
}

// The assembler input holds only the macros and registers a program names, but an assembler
// include of the user's own file may use others the program's text never shows: they are all
// written then.
TEST_F(ChainTest, AnAssemblerIncludeGetsEveryMacroAndRegister) {
    const fs::path include = tmp_.path() / "mine.inc";
    testsupport::WriteFile(include, "\tnum_byte 7, COUNTV\n\tmovlw 0x0F\n\tmovwf ADCON1, 0\n\tbsf TRISA, RA1, 0\n");
    const fs::path source = tmp_.path() / "prog.bas";
    testsupport::WriteFile(source, "DIM COUNTV AS BYTE\nCOUNTV = 1\nASM\n#include \"" + include.string() +
                                       "\"\nENDASM\nEND\n");
    Compiled r = Compile(source);
    ASSERT_TRUE(r.status.Succeeded()) << r.output << r.result;
    const std::string text = testsupport::ReadFile(tmp_.path() / "prog.asm");
    EXPECT_NE(text.find("ADCON1 EQU"), std::string::npos);
    EXPECT_NE(text.find("RA1=1"), std::string::npos);
    // Without the include the program names none of them.
    testsupport::WriteFile(source, "DIM COUNTV AS BYTE\nCOUNTV = 1\nEND\n");
    ASSERT_TRUE(Compile(source).status.Succeeded());
    const std::string plain = testsupport::ReadFile(tmp_.path() / "prog.asm");
    EXPECT_EQ(plain.find("ADCON1 EQU"), std::string::npos);
    EXPECT_EQ(plain.find("RA1=1"), std::string::npos);
}

// INCLUDE inside an ASM block: the driver merges the file's lines in, between file marks; the
// block passes on the lines and the marks' labels, not the INCLUDE line or the raw marks (which
// the assembler could not read).
TEST_F(ChainTest, AnIncludeInsideAnAsmBlockBecomesTheFilesLines) {
    testsupport::WriteFile(tmp_.path() / "part.inc", "\tmovlw 0x5A\n\tmovwf COUNTV, 0\n");
    const fs::path source = tmp_.path() / "prog.bas";
    testsupport::WriteFile(source, "DIM COUNTV AS BYTE\nCOUNTV = 1\nASM\n\tINCLUDE \"part.inc\"\nENDASM\nEND\n");
    Compiled r = Compile(source);
    ASSERT_TRUE(r.status.Succeeded()) << r.output << r.result;
    const std::string text = testsupport::ReadFile(tmp_.path() / "prog.asm");
    EXPECT_EQ(text.find("_TP_FRF"), std::string::npos);
    EXPECT_EQ(platform::AnsiUpperCase(text).find("INCLUDE"), std::string::npos);
    EXPECT_NE(platform::AnsiUpperCase(text).find("MOVLW 0X5A"), std::string::npos);
    EXPECT_NE(testsupport::ReadFile(tmp_.path() / "prog.hex").find("5A0E"), std::string::npos);  // movlw 0x5A
}

}  // namespace

// "prog.bas" in `folder` at the optimiser level: COUNTV = 1, then `lines`.
fs::path WriteIncludingProgram(const fs::path& folder, const char* level, const std::string& lines) {
    const fs::path source = folder / "prog.bas";
    testsupport::WriteFile(source, std::string("DECLARE OPTIMISER_LEVEL = ") + level +
                                       "\nDIM COUNTV AS BYTE\nCOUNTV = 1\n" + lines + "END\n");
    return source;
}

size_t Occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// The assembler's own include of a file beside the program, below it or by its full path, from an
// ASM block, an "@" line or "#INCLUDE": the assembler runs in a folder of its own and letter case
// counts here, so the compiler hands it the file it finds as the INCLUDE statement would. Each
// file holds a label, so a file read twice (the optimiser copying its listed lines while the
// directive stays) cannot assemble, and a value whose instruction must be in the HEX once.
TEST_F(ChainTest, AnAssemblerIncludeIsFoundWhateverItsLetterCase) {
    const fs::path folder = tmp_.path() / "Prog";
    testsupport::WriteFile(folder / "mine.inc", "\tmovlw 0xA7\nmine@lab\n\tmovwf COUNTV, 0\n");
    testsupport::WriteFile(folder / "Parts" / "sub.inc", "\tmovlw 0xA7\nsub@lab\n\tmovwf COUNTV, 0\n");
    const std::string full = (folder / "mine.inc").string();
    struct Case {
        const char* what;
        std::string lines;
    };
    const Case cases[] = {
        {"ASM block, the name in other letter case", "ASM\n#include \"MINE.INC\"\nENDASM\n"},
        {"#INCLUDE, the name in other letter case", "#INCLUDE \"Mine.Inc\"\n"},
        {"an @ line, angle brackets", "@ #include <mine.INC>\n"},
        {"ASM block, a folder below the program", "ASM\n\t#include \"parts/SUB.inc\" ; the values\nENDASM\n"},
        {"#INCLUDE, a folder below the program", "#INCLUDE \"PARTS/sub.inc\"\n"},
        {"ASM block, the full path", "ASM\n#include \"" + full + "\"\nENDASM\n"},
        {"#INCLUDE, the full path", "#INCLUDE \"" + full + "\"\n"},
    };
    for (const char* level : {"0", "1", "3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", level " + level);
            const fs::path source = WriteIncludingProgram(folder, level, c.lines);
            Compiled r = Compile(source);
            ASSERT_TRUE(r.status.Succeeded()) << r.output << r.result;
            const std::string hex = testsupport::ReadFile(folder / "prog.hex");
            EXPECT_EQ(Occurrences(hex, "A70E"), 1u) << hex;  // movlw 0xA7, once
            // The user's path reaches the assembler as written, not in capitals.
            const std::string asmText = testsupport::ReadFile(folder / "prog.asm");
            EXPECT_EQ(asmText.find("PROG/"), std::string::npos);
        }
    }
}

// A file an assembler include file includes in turn: looked for beside the program and beside the
// including file, at every level and with a COF file. The assembler runs on a copy of the program
// in a folder of its own, so it used to answer "Include file ... not found". Each file's value
// must be in the HEX once.
TEST_F(ChainTest, AnIncludeFilesOwnIncludesAreFoundBesideTheProgramAndBesideIt) {
    const fs::path folder = tmp_.path() / "Prog";
    testsupport::WriteFile(folder / "inner.inc", "\tmovlw 0xB3\ninner@lab\n\tmovwf COUNTV, 0\n");
    testsupport::WriteFile(folder / "outer.inc", "\tmovlw 0xA7\n\tmovwf COUNTV, 0\n#include \"inner.inc\"\n");
    testsupport::WriteFile(folder / "Parts" / "deep.inc",
                           "\tmovlw 0xA7\n\tmovwf COUNTV, 0\n\tinclude near.inc\n#include \"inner.inc\"\n");
    testsupport::WriteFile(folder / "Parts" / "near.inc", "\tmovlw 0xC5\n\tmovwf COUNTV, 0\n");
    struct Case {
        const char* what;
        std::string lines;
        std::vector<std::string> values;  // the instructions' words in the HEX, once each
    };
    const Case cases[] = {
        {"ASM block", "ASM\n#include \"outer.inc\"\nENDASM\n", {"A70E", "B30E"}},
        {"#INCLUDE, the name in other letter case", "#INCLUDE \"OUTER.inc\"\n", {"A70E", "B30E"}},
        {"an @ line, a folder below the program", "@ #include \"parts/deep.inc\"\n", {"A70E", "B30E", "C50E"}},
    };
    for (const char* level : {"0", "1", "3"}) {
        for (const bool cof : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + ", level " + level + (cof ? ", COF file" : ""));
                const fs::path source = WriteIncludingProgram(folder, level, c.lines);
                std::error_code ec;
                fs::remove(folder / "prog.cof", ec);
                Compiled r = Compile(source, cof ? std::vector<std::string>{"-Z"} : std::vector<std::string>{});
                ASSERT_TRUE(r.status.Succeeded()) << r.output << r.result;
                ASSERT_TRUE(r.result.find("PROGRAM COMPILED OK") != std::string::npos) << r.result;
                const std::string hex = testsupport::ReadFile(folder / "prog.hex");
                for (const std::string& value : c.values) EXPECT_EQ(Occurrences(hex, value), 1u) << value << "\n" << hex;
                EXPECT_EQ(cof, fs::exists(folder / "prog.cof", ec));
            }
        }
    }
}

// Assembler include files from more folders than gpasm takes "-I" switches (99): only the folders
// in which a file included in turn is found are handed on, so any number of include files
// compiles (98 or more used to fail every assembly with "too many -I paths"). The include file of
// the last folder includes a file beside it, which must still be found.
TEST_F(ChainTest, IncludeFilesFromAnyNumberOfFoldersCompile) {
    const fs::path folder = tmp_.path() / "Many";
    constexpr int kFolders = 120;
    std::string lines = "ASM\n";
    for (int i = 1; i <= kFolders; ++i) {
        const std::string part = "d" + std::to_string(i) + "/m" + std::to_string(i) + ".inc";
        testsupport::WriteFile(folder / part, i == kFolders ? "\tmovlw 0x5C\n#include \"near.inc\"\n" : "\tnop\n");
        lines += "#include \"" + part + "\"\n";
    }
    testsupport::WriteFile(folder / ("d" + std::to_string(kFolders)) / "near.inc", "\tmovlw 0xC5\n\tmovwf COUNTV, 0\n");
    lines += "ENDASM\n";
    for (const char* level : {"0", "1", "3"}) {
        SCOPED_TRACE(std::string("level ") + level);
        const fs::path source = WriteIncludingProgram(folder, level, lines);
        Compiled r = Compile(source);
        ASSERT_TRUE(r.status.Succeeded()) << r.output << r.result;
        const std::string hex = testsupport::ReadFile(folder / "prog.hex");
        EXPECT_EQ(Occurrences(hex, "5C0E"), 1u) << hex;  // movlw 0x5C
        EXPECT_EQ(Occurrences(hex, "C50E"), 1u) << hex;  // movlw 0xC5, from the file beside it
    }
}

// An assembler include file that includes itself, at once or through another file, would make
// gpasm read it until its time bound ends the compile with a message about macros: the compile
// ends before the assembly with the cycle named at the program's line, as for INCLUDE. An include
// the file only makes under a condition or inside a macro's body is no cycle: gpasm decides it.
TEST_F(ChainTest, AnAssemblerIncludeThatIncludesItselfIsNamed) {
    const fs::path folder = tmp_.path() / "Cycle";
    testsupport::WriteFile(folder / "a.inc", " nop\n #include \"a.inc\"\n");
    testsupport::WriteFile(folder / "Parts" / "b.inc", "\tnop\n\tinclude c.inc ; then c\n");
    testsupport::WriteFile(folder / "Parts" / "c.inc", "; c\n#include <B.INC>\n");
    testsupport::WriteFile(folder / "guarded.inc",
                           " ifndef GUARDED@INC\n#define GUARDED@INC\n movlw 0x6B\n #include \"guarded.inc\"\n endif\n");
    testsupport::WriteFile(folder / "inmacro.inc",
                           "INMAC macro\n #include \"inmacro.inc\"\n endm\n movlw 0x7D\n");
    // A cycle the chain missed would run into the assembler's bound and end there, not hang the
    // test; the bound leaves the guarded include, which assembles in a fraction of a second, a
    // margin that no load on the machine uses up (5 s did, at six times the cores).
    ScopedVariable bound(platform::kAssemblyTimeVariable, "120");
    const std::string a = (folder / "a.inc").string(), b = (folder / "Parts" / "b.inc").string(),
                      c = (folder / "Parts" / "c.inc").string();
    struct Case {
        const char* what;
        std::string lines;
        std::string error;  // the result file's error line; empty: the program compiles
    };
    const Case cases[] = {
        {"a file that includes itself, from an ASM block", "ASM\n#include \"a.inc\"\nENDASM\n",
         "Error at Line [5]\tIn file [$P]\t*** Include file a.inc includes itself ($P -> " + a + " -> " + a + ")! ***"},
        {"the same from an @ line", "@ #include \"A.INC\"\n",
         "Error at Line [4]\tIn file [$P]\t*** Include file a.inc includes itself ($P -> " + a + " -> " + a + ")! ***"},
        {"a cycle through two files, by #INCLUDE", "#INCLUDE \"parts/b.inc\"\n",
         "Error at Line [4]\tIn file [$P]\t*** Include file B.INC includes itself ($P -> " + b + " -> " + c + " -> " +
             b + ")! ***"},
        {"a guarded include", "ASM\n#include \"guarded.inc\"\nENDASM\n", ""},
        {"an include inside a macro's body", "ASM\n#include \"inmacro.inc\"\nENDASM\n", ""},
    };
    for (const char* level : {"0", "1", "3"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + ", level " + level);
            const fs::path source = WriteIncludingProgram(folder, level, k.lines);
            Compiled r = Compile(source);
            if (k.error.empty()) {
                EXPECT_TRUE(r.status.Succeeded()) << r.output << r.result;
                continue;
            }
            std::string error = k.error;
            for (size_t at = error.find("$P"); at != std::string::npos; at = error.find("$P"))
                error.replace(at, 2, source.string());
            EXPECT_FALSE(r.status.Succeeded());
            EXPECT_EQ(r.result, "ERROR\n" + error + "\n");
        }
    }
}

// The compiler keeps a file's path in a table of 199 characters a name: a program or INCLUDE file
// whose path (the folder with it) is longer is refused with one message that names the file, at
// its first line. The message used to come twice, the second (or both) with an empty "In file []".
// A path up to the limit compiles at every level and with a COF file: the file list's lines in
// the assembler's listing used to be cut at its 132 columns, the rest of a path of more than about
// 90 characters read as code ("Parser error: syntax error" at levels 1 to 3, a cut name in the COF).
TEST_F(ChainTest, AFilePathOfMoreThan199CharactersIsRefusedOnce) {
    // The folder part that makes a path of `length` characters for a file called `name`.
    auto pathOf = [&](size_t length, const std::string& name) {
        const std::string base = tmp_.path().string() + "/";
        const size_t fill = length - base.size() - name.size() - 1;
        return fs::path(base + std::string(fill, 'f')) / name;
    };
    // 199 characters, a program and an include file: compiles.
    const fs::path fits = pathOf(199, "prog.bas");
    const fs::path fitsPart = pathOf(199, "p.inc");
    testsupport::WriteFile(fitsPart, "DIM B AS BYTE\nB = 7\n");
    for (const char* level : {"0", "1", "3"}) {
        SCOPED_TRACE(std::string("level ") + level);
        testsupport::WriteFile(fits, std::string("DECLARE OPTIMISER_LEVEL = ") + level + "\nDIM A AS BYTE\nINCLUDE \"" +
                                         fitsPart.string() + "\"\nA = 1\nEND\n");
        Compiled good = Compile(fits, {"-Z"});
        EXPECT_TRUE(good.status.Succeeded()) << good.result;
        const std::string cof = testsupport::ReadFile(fs::path(fits).replace_extension(".cof"));
        EXPECT_NE(cof.find(fits.string()), std::string::npos);
        EXPECT_NE(cof.find(fitsPart.string()), std::string::npos);
    }
    // 200: refused, once, the file named in the message and as the file of its line.
    const fs::path tooLong = pathOf(200, "prog.bas");
    testsupport::WriteFile(tooLong, "DIM A AS BYTE\nA = 1\nEND\n");
    Compiled bad = Compile(tooLong);
    EXPECT_FALSE(bad.status.Succeeded());
    EXPECT_EQ(bad.result, "ERROR\nError at Line [1]\tIn file [" + tooLong.string() +
                              "]\t*** File path longer than 199 characters: " + tooLong.string() + "! ***\n");
    // An INCLUDE file of 200 characters from a program with a short path: at the file's first line.
    const fs::path part = pathOf(200, "part.inc");
    testsupport::WriteFile(part, "DIM B AS BYTE\nB = 7\n");
    const fs::path source = testsupport::WriteFile(tmp_.path() / "short.bas",
                                                   "DIM A AS BYTE\nINCLUDE \"" + part.string() + "\"\nA = 5\nEND\n");
    Compiled included = Compile(source);
    EXPECT_FALSE(included.status.Succeeded());
    EXPECT_EQ(included.result, "ERROR\nError at Line [1]\tIn file [" + part.string() +
                                   "]\t*** File path longer than 199 characters: " + part.string() + "! ***\n");
    // Longer still, the file's marker line is longer than a line may be: the same one refusal, at
    // once. It was "Line longer than 250 characters" in an empty "In file []", over which the
    // driver's message conversion stood still for ever (full processor, deaf to SIGTERM).
    for (size_t length : {size_t{228}, size_t{236}, size_t{250}}) {
        SCOPED_TRACE(length);
        const fs::path program = pathOf(length, "prog.bas");
        testsupport::WriteFile(program, "DIM A AS BYTE\nA = 1\nEND\n");
        Compiled c = Compile(program);
        EXPECT_EQ(c.status.exitCode, 1);
        EXPECT_EQ(c.result, "ERROR\nError at Line [1]\tIn file [" + program.string() +
                                "]\t*** File path longer than 199 characters: " + program.string() + "! ***\n");
        if (length > 236) continue;  // the INCLUDE line itself would be longer than a line may be
        const fs::path longPart = pathOf(length, "part.inc");
        testsupport::WriteFile(longPart, "DIM B AS BYTE\nB = 7\n");
        testsupport::WriteFile(source, "DIM A AS BYTE\nINCLUDE \"" + longPart.string() + "\"\nA = 5\nEND\n");
        Compiled inc = Compile(source);
        EXPECT_EQ(inc.status.exitCode, 1);
        EXPECT_EQ(inc.result, "ERROR\nError at Line [1]\tIn file [" + longPart.string() +
                                  "]\t*** File path longer than 199 characters: " + longPart.string() + "! ***\n");
    }
}

// A line of a $include file that begins like a source-line tag of a file no marker opened is
// refused in the program, at the line before the $include (the preprocessor keeps no line of
// the $include itself): it was compiled as a line of a file without a name, and with an error
// in it ("X =") its message named no file ("In file []") and the driver never ended.
TEST_F(ChainTest, ATagOfNoFileIsRefusedInTheIncludingFile) {
    const fs::path part = testsupport::WriteFile(tmp_.path() / "tagged.inc", "[7,5]X =\n");
    const fs::path source = testsupport::WriteFile(
        tmp_.path() / "tagged.bas", "DIM X AS BYTE\n$include \"" + part.string() + "\"\nEND\n");
    Compiled c = Compile(source);
    EXPECT_EQ(c.status.exitCode, 1);
    EXPECT_EQ(c.result, "ERROR\nError at Line [1]\tIn file [" + source.string() +
                            "]\t*** Unknown file number '7' in the source-line tag! ***\n");
}

namespace {

// The runner's account of one program, printed on its standard output.
std::string RunnerAccount(const fs::path& program) {
    e2e::RunOptions o;
    o.program = program;
    o.dist = testsupport::DistFolder();
    o.timeoutSeconds = 600;
    ::testing::internal::CaptureStdout();
    e2e::RunProgram(o);
    return ::testing::internal::GetCapturedStdout();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Each level's run reports the program's own line numbers: the level's DECLARE used to be a line
// in front of the program at levels 0, 2 and 3, which then named line 4 here.
TEST_F(ChainTest, TheRunnerReportsTheProgramsLineNumbersAtEveryLevel) {
    const fs::path program = testsupport::WriteFile(tmp_.path() / "lines.bas",
                                                    "' a remark first\nDIM A AS BYTE\nB = 2\n' EXPECT A = 1\n");
    const std::string account = RunnerAccount(program);
    EXPECT_EQ(Count(account, "Error at Line [3]"), 4u) << account;
    EXPECT_EQ(Count(account, "Error at Line [4]"), 0u) << account;
}

// A Latin-1 letter of the source that a message quotes reaches the runner's account as its
// character: the result file is UTF-8.
TEST_F(ChainTest, TheRunnerShowsAQuotedLatin1LetterAsItsCharacter) {
    const fs::path program = testsupport::WriteFile(tmp_.path() / "latin.bas",
                                                    "DIM A AS BYTE\nA = 5 \xE9\xE9\n' EXPECT A = 5\n");
    const std::string account = RunnerAccount(program);
    EXPECT_EQ(Count(account, "Error at Line [2]"), 4u) << account;
    EXPECT_EQ(Count(account, "character found ' \xc3\x89 '"), 4u) << account;
    EXPECT_EQ(e2e::ValidUtf8(account), account) << "the account holds bytes that are no UTF-8";
}
