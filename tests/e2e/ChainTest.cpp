// The whole installed chain (driver, preprocessor, compiler, MPASMWIN, gpasm) on what a user's
// file system and sources can throw at it: any file name, a source that makes the assembler run
// away, and failures that must not leave the outputs of an earlier compile behind.
#include "platform/AnsiText.h"
#include "platform/AssemblerRunner.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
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
        EXPECT_LT(r.seconds, 20.0);
        EXPECT_EQ(r.result.rfind("ASSEMBLER ERROR", 0), 0u) << r.result;
        EXPECT_NE(r.result.find(c.message), std::string::npos) << r.result;
        EXPECT_FALSE(fs::exists(tmp_.path() / "runaway.hex"));
    }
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
