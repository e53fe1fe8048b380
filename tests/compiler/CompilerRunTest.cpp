// The built Tarvel18App run on merged sources, as the driver runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

class CompilerRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        dir_ = temp_.path();
        includes_ = dir_ / "Includes";
        WriteFile(includes_ / "sources" / "P18F25K20.tvl", "; device\n[REGSTART]\n[REGEND]\n");
    }

    // A merged source of program file 1 with its markers; line numbers from 0.
    fs::path MergedSource(const std::string& name, const std::vector<std::string>& lines) {
        fs::path bas = dir_ / (name + ".BAS");
        std::string text = "[1,0]_TP_FRF S 1," + bas.string() + "\n";
        for (size_t i = 0; i < lines.size(); ++i)
            text += "[1," + std::to_string(i) + "]" + lines[i] + "\n";
        text += "[1," + std::to_string(lines.size()) + "]\n";
        text += "[1,0]_TP_FRF E 1," + bas.string() + "\n";
        return WriteFile(dir_ / (name + ".bin"), text);
    }

    platform::ProcessStatus Run(const std::vector<std::string>& args) {
        return platform::RunProcess(testsupport::IncludesFolder() / "Tarvel18App", args,
                                    platform::ChildOutput::Null);
    }

    platform::ProcessStatus Compile(const fs::path& bin) {
        return Run({bin.string(), "-I" + includes_.string() + "/", "-A" + dir_.string() + "/",
                    "-P18F25K20"});
    }

    std::vector<std::string> Result(const std::string& name) {
        platform::TextList t;
        t.LoadFromFile(dir_ / (name + ".kve"));
        return t.lines;
    }

    platform::TempFolder temp_{"tarvel-compiler-test-"};
    fs::path dir_;
    fs::path includes_;
};

TEST_F(CompilerRun, TopLevelEndifIsAMisplacedBlockWord) {
    fs::path bin = MergedSource("PROG", {"' a program", "", "ENDIF"});
    auto status = Compile(bin);
    ASSERT_TRUE(status.Succeeded()) << status.Describe();
    EXPECT_FALSE(fs::exists(bin));  // the merged source is consumed
    std::vector<std::string> expected = {
        "ERROR",
        "Error at Line [3]\tIn file [" + (dir_ / "PROG.BAS").string() +
            "]\t*** Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command! ***"};
    EXPECT_EQ(Result("PROG"), expected);
}

TEST_F(CompilerRun, MissingSourceIsReportedInTheResultFile) {
    auto status = Compile(dir_ / "NONE.bin");
    ASSERT_TRUE(status.Succeeded()) << status.Describe();
    EXPECT_EQ(Result("NONE"), (std::vector<std::string>{"ERROR", "\tBASIC File Cannot be Found!"}));
}

// Without a usable device description the compiler cannot know a register: it says so and stops.
TEST_F(CompilerRun, MissingOrBrokenDeviceFileIsReported) {
    const std::vector<std::string> expected = {"ERROR", "\t'Error in SFR section of the Tvl file.!"};
    struct Case { const char* what; const char* text; };
    for (const Case& c : {Case{"missing", nullptr}, Case{"no register section", "; device\n"},
                          Case{"register section never closed", "[REGSTART]\nPORTA EQU 0XF80\n"}}) {
        fs::path tvl = includes_ / "sources" / "P18F25K20.tvl";
        fs::remove(tvl);
        if (c.text) WriteFile(tvl, c.text);
        auto status = Compile(MergedSource("DEV", {"DIM A AS BYTE", "A = 1"}));
        ASSERT_TRUE(status.Succeeded()) << status.Describe();
        EXPECT_EQ(Result("DEV"), expected) << c.what;
    }
}

TEST_F(CompilerRun, RefusedInputLeavesTheUsersFilesAlone) {
    for (const char* ext : {".hex", ".kve", ".fil", ".asm", ".lst"})
        WriteFile(dir_ / (std::string("PROG") + ext), std::string("old") + ext);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{(dir_ / "PROG.bas").string(), "-I" + includes_.string() + "/"},
          std::vector<std::string>{"-I" + includes_.string() + "/"}}) {
        auto status = Run(args);
        ASSERT_TRUE(status.Succeeded()) << status.Describe();
        for (const char* ext : {".hex", ".kve", ".fil", ".asm", ".lst"})
            EXPECT_EQ(ReadFile(dir_ / (std::string("PROG") + ext)), std::string("old") + ext) << ext;
    }
}

TEST_F(CompilerRun, ErrorsAreReportedAndNothingClaimsSuccess) {
    Compile(MergedSource("TWO", {"HRSOUT2 5 : SKPZ", "HSEROUT2 [1]"}));
    std::vector<std::string> r = Result("TWO");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "ERROR");
    EXPECT_NE(r[1].find("Error at Line [1]"), std::string::npos);
    EXPECT_NE(r[1].find("No 2nd USART on this Tarvel18 hardware"), std::string::npos);
    EXPECT_NE(r[2].find("Device does not contain a 2nd USART"), std::string::npos);

    Compile(MergedSource("EMPTY", {"' nothing but a comment"}));
    r = Result("EMPTY");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], "ERROR");  // until the program can be assembled, never a success summary
    for (const std::string& line : r) EXPECT_EQ(line.find("PROGRAM COMPILED"), std::string::npos);
}

TEST_F(CompilerRun, TwoCompilesAtOnceKeepTheirOwnFiles) {
    fs::path tmp = dir_ / "tmp";
    fs::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    std::vector<fs::path> bins;
    for (int i = 0; i < 6; ++i) {
        std::vector<std::string> lines(static_cast<size_t>(i) + 1, "' filler");
        lines.push_back(i % 2 ? "WEND" : "NEXT");
        bins.push_back(MergedSource("P" + std::to_string(i), lines));
    }
    std::vector<std::thread> runs;
    for (const fs::path& b : bins) runs.emplace_back([this, b] { Compile(b); });
    for (std::thread& t : runs) t.join();
    unsetenv("TMPDIR");
    for (int i = 0; i < 6; ++i) {
        std::vector<std::string> r = Result("P" + std::to_string(i));
        ASSERT_EQ(r.size(), 2u) << i;
        EXPECT_NE(r[1].find("Error at Line [" + std::to_string(i + 2) + "]"), std::string::npos) << r[1];
        EXPECT_NE(r[1].find(i % 2 ? "'WEND'. Also check its corresponding WHILE" : "'NEXT'. Also check its corresponding FOR"),
                  std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(tmp));  // every private folder is removed at the end of its run
}

TEST_F(CompilerRun, TooLongStatementAndBadTagAreReported) {
    fs::path bin = dir_ / "BAD.bin";
    std::string bas = (dir_ / "BAD.BAS").string();
    WriteFile(bin, "[1,0]_TP_FRF S 1," + bas + "\n[1,0]' ok\n[1,1]" + std::string(250, 'X') +
                       "\n[300,2]' folded?\n[1,3]\n[1,0]_TP_FRF E 1," + bas + "\n");
    Compile(bin);
    std::vector<std::string> r = Result("BAD");
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[1], "Error at Line [2]\tIn file [" + bas + "]\t*** Line longer than 250 characters! ***");
    EXPECT_NE(r[2].find("Unknown file number '300'"), std::string::npos);
}

TEST_F(CompilerRun, NinetySevenSystemBytesDoNotFitTheAccessRam) {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i) lines.push_back("DIM SYS" + std::to_string(i) + " AS DWORD SYSTEM");
    lines.push_back("DIM SYSLAST AS BYTE SYSTEM ' a comment");
    Compile(MergedSource("SYS97", lines));
    EXPECT_EQ(Result("SYS97"),
              (std::vector<std::string>{"ERROR", "\t'Too many Compiler System variables. 96 available. 97 used.'"}));

    lines.pop_back();  // 96 bytes fit: the compile goes on past the RAM allocation
    Compile(MergedSource("SYS96", lines));
    std::vector<std::string> r = Result("SYS96");
    ASSERT_FALSE(r.empty());
    for (const std::string& line : r) EXPECT_EQ(line.find("Too many Compiler System variables"), std::string::npos);
}

// The system bytes are placed around the bytes a program declares AT an address in the access
// RAM; when that leaves them too little room the error stands at the AT declaration's line.
TEST_F(CompilerRun, SystemBytesPushedOutOfTheAccessRamByAnAtByteAreReportedAtItsLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i) lines.push_back("DIM SYS" + std::to_string(i) + " AS DWORD SYSTEM");
    lines.push_back("DIM G AS BYTE AT $05");
    Compile(MergedSource("SYSAT", lines));
    EXPECT_EQ(Result("SYSAT"),
              (std::vector<std::string>{
                  "ERROR", "Error at Line [25]\tIn file [" + (dir_ / "SYSAT.BAS").string() +
                               "]\t*** G AT 5 takes access RAM the compiler's system variables need (96 bytes, 96 in "
                               "the access RAM). Declare it above 95! ***"}));

    lines.back() = "DIM G AS BYTE AT $60";  // above the access RAM the system bytes fit
    Compile(MergedSource("SYSAT60", lines));
    std::vector<std::string> r = Result("SYSAT60");
    ASSERT_FALSE(r.empty());
    for (const std::string& line : r) EXPECT_EQ(line.find("system variables"), std::string::npos) << line;
}

// An interrupt section's save area is sized for the whole context its handler's code reaches
// (the registers and every work register); when the variables leave less room than that, the
// error stands at the section's line, once, and one byte more room compiles.
TEST_F(CompilerRun, AContextAreaTheVariablesLeaveNoRoomForIsReportedAtItsSectionLine) {
    struct Case {
        const char* kind;  // HIGH or LOW
        int arrayBytes;
        std::string error;  // empty: compiles
    };
    const std::vector<Case> cases = {
        {"HIGH", 804, "The High Interrupt Context needs 23 bytes (15 registers and 8 work registers its handler's "
                      "code reaches), but only 22 are free above the variables (0 to 1513)"},
        {"HIGH", 803, ""},
        {"LOW", 801, "The Low Interrupt Context needs 26 bytes (18 registers and 8 work registers its handler's "
                     "code reaches), but only 25 are free above the variables (0 to 1510)"},
        {"LOW", 800, ""},
    };
    for (const Case& c : cases) {
        const std::string kind = c.kind, name = "CTX" + kind + std::to_string(c.arrayBytes);
        SCOPED_TRACE(name);
        Compile(MergedSource(name, {"DIM BIG[700] AS BYTE", "DIM BIG2[" + std::to_string(c.arrayBytes) + "] AS BYTE",
                                    "DIM T AS WORD", kind == "HIGH" ? "ON_INTERRUPT GOTO ISR" : "ON_LOW_INTERRUPT GOTO ISR",
                                    "GOTO MAIN", kind + "_INT_SUB_START", "ISR:", "CONTEXT SAVE", "T = T * 7 / 3",
                                    "INTCON.2 = 0", "CONTEXT RESTORE", kind + "_INT_SUB_END", "MAIN:", "END"}));
        const std::vector<std::string> r = Result(name);
        ASSERT_FALSE(r.empty());
        std::vector<std::string> errors;
        for (const std::string& line : r)
            if (line.find("Error") != std::string::npos || line.find("RAM layout") != std::string::npos) errors.push_back(line);
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Error at Line [6]\tIn file [" + (dir_ / (name + ".BAS")).string() + "]\t*** " + c.error + "! ***");
    }
}

// A variable placed AT a number inside an area kept at the top of RAM is refused at its DIM line,
// whichever line comes first: the STACK and the RESERVE_RAM block (placed in the pass that reads
// the DIMs), the handlers' contexts and ICD_REQ's bytes (placed in the last pass, once the
// contexts' sizes are known), and the stack where the last pass moves it under a context. A
// variable right under the areas compiles. Every optimiser level.
TEST_F(CompilerRun, AVariableAtAnAddressInsideAnAreaAtTheTopOfRamIsRefusedAtItsLine) {
    auto handler = [](const std::string& kind, const std::string& label) {
        return std::vector<std::string>{kind + "_INT_SUB_START", label + ":", "CONTEXT SAVE", "INTCON.2 = 0",
                                        "CONTEXT RESTORE", kind + "_INT_SUB_END"};
    };
    auto program = [&](std::vector<std::string> top, const std::vector<std::string>& sections) {
        top.push_back("GOTO MAIN");
        for (const std::string& kind : sections) {
            const std::vector<std::string> h = handler(kind, kind + "ISR");
            top.insert(top.end(), h.begin(), h.end());
        }
        top.insert(top.end(), {"MAIN:", "END"});
        return top;
    };
    const std::string high = "ON_INTERRUPT GOTO HIGHISR", low = "ON_LOW_INTERRUPT GOTO LOWISR";
    // OPTIMISER_LEVEL looks for the optimiser beside the compiler.
    fs::create_symlink(testsupport::IncludesFolder() / "Tv18Opt", includes_ / "Tv18Opt");
    struct Case {
        std::vector<std::string> lines;
        int line;             // of the error, counted from 1 without the level's line
        std::string message;  // empty: compiles
    };
    const std::vector<Case> cases = {
        // The high context: 15 bytes, 1521 to 1535.
        {program({"DIM D AS DWORD AT $5F0", high}, {"HIGH"}), 1,
         "D AT 1520 reaches into the High Interrupt Context (1521 to 1535)"},
        {program({"DIM D AS DWORD AT $5ED", high}, {"HIGH"}), 0, ""},
        // The low context: 18 bytes, 1518 to 1535.
        {program({"DIM W AS WORD AT $5ED", low}, {"LOW"}), 1, "W AT 1517 reaches into the Low Interrupt Context (1518 to 1535)"},
        {program({"DIM W AS WORD AT $5EC", low}, {"LOW"}), 0, ""},
        // Both: the section whose line comes first at the top, the other under it.
        {program({"DIM B AS BYTE AT $5E0", high, low}, {"HIGH", "LOW"}), 1,
         "B AT 1504 reaches into the Low Interrupt Context (1503 to 1520)"},
        {program({"DIM B AS BYTE AT $5DE", high, low}, {"HIGH", "LOW"}), 0, ""},
        // RESERVE_RAM before the DIM and after it.
        {program({"DECLARE RESERVE_RAM = 10", "DIM X AS BYTE AT $5FA"}, {}), 2,
         "X AT 1530 reaches into the RESERVE_RAM block (1526 to 1535)"},
        {program({"DIM X AS WORD AT $5F5", "DECLARE RESERVE_RAM = 10"}, {}), 1,
         "X AT 1525 reaches into the RESERVE_RAM block (1526 to 1535)"},
        {program({"DIM X AS BYTE AT $5F5", "DECLARE RESERVE_RAM = 10"}, {}), 0, ""},
        // A stack under a block, and a context under both.
        {program({"DECLARE STACK_SIZE = 16", "DECLARE RESERVE_RAM = 8", "DIM X AS BYTE AT $5E8", high}, {"HIGH"}), 3,
         "X AT 1512 reaches into the RESERVE_RAM block (1512 to 1519)"},
        {program({"DECLARE STACK_SIZE = 16", "DECLARE RESERVE_RAM = 8", "DIM X AS BYTE AT $5E0", high}, {"HIGH"}), 3,
         "X AT 1504 reaches into the High Interrupt Context (1497 to 1511)"},
        {program({"DECLARE STACK_SIZE = 16", "DECLARE RESERVE_RAM = 8", "DIM X AS BYTE AT $5D8", high}, {"HIGH"}), 0, ""},
        // A STACK_SIZE line after the section goes under the context in the last pass: the DIM
        // outside the stack of the pass before is inside the stack as it stands.
        {program({high, "DIM X AS BYTE AT $5EC"}, {"HIGH"}), 0, ""},
        {[&] {
             std::vector<std::string> lines = program({high, "DIM X AS BYTE AT $5EC"}, {"HIGH"});
             lines.insert(lines.end() - 2, "DECLARE STACK_SIZE = 10");
             return lines;
         }(),
         2, "X AT 1516 reaches into the STACK (1511 to 1520)"},
        // ICD_REQ's 11 bytes, 1525 to 1535.
        {program({"DECLARE ICD_REQ ON", "DIM X AS BYTE AT $5F5"}, {}), 2, "X AT 1525 reaches into the ICD area (1525 to 1535)"},
        {program({"DECLARE ICD_REQ ON", "DIM X AS BYTE AT $5F4"}, {}), 0, ""},
    };
    for (const int level : {0, 1, 2, 3}) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const std::string name = "TOPAT" + std::to_string(level) + "_" + std::to_string(i);
            SCOPED_TRACE(name + ": " + c.lines.front() + " / " + c.lines[1]);
            std::vector<std::string> lines = c.lines;
            lines.insert(lines.begin(), "DECLARE OPTIMISER_LEVEL = " + std::to_string(level));
            Compile(MergedSource(name, lines));
            const std::vector<std::string> r = Result(name);
            ASSERT_FALSE(r.empty());
            std::vector<std::string> errors;
            for (const std::string& line : r)
                if (line.find("rror") != std::string::npos || line.find("RAM layout") != std::string::npos)
                    errors.push_back(line);
            if (c.message.empty()) {
                EXPECT_TRUE(errors.empty()) << errors.front();
                continue;
            }
            ASSERT_EQ(errors.size(), 1u) << errors.front();
            EXPECT_EQ(errors[0], "Error at Line [" + std::to_string(c.line + 1) + "]\tIn file [" +
                                     (dir_ / (name + ".BAS")).string() + "]\t*** " + c.message + "! ***");
        }
    }
}

TEST_F(CompilerRun, DuplicateLabelsAreReportedAtTheEnd) {
    Compile(MergedSource("DUP", {"LOOP1:", "' between", "LOOP1:"}));
    std::vector<std::string> r = Result("DUP");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], "Error at Line [3]\tIn file [" + (dir_ / "DUP.BAS").string() +
                        "]\t*** Duplicate Label Name Found ' LOOP1'! ***");
}

TEST_F(CompilerRun, CancelEndsTheCompileWithTheCancelledResult) {
    fs::path bin = MergedSource("CANCEL", {"' one", "' two"});
    compiler::ResetCompilerState();
    compiler::ReadCommandLine({bin.string(), "-I" + includes_.string() + "/"});
    compiler::TempFolder = dir_.string() + "/";
    compiler::TempAsmFile = compiler::TempFolder + "a.s";
    platform::RequestCancel();  // what SIGINT or SIGTERM does
    EXPECT_FALSE(compiler::CompileProgram());
    compiler::ResetCompilerState();
    EXPECT_EQ(Result("CANCEL"), (std::vector<std::string>{"ERROR", "\tCompilation Cancelled!"}));
}

// A block opened after others on the same line, where the nesting limit stops the compile: the
// enclosing blocks run past the end of the source, where no line is left to read again. The
// compile ends with the one nesting error, within a time bound.
TEST_F(CompilerRun, BlocksPastTheEndOfTheSourceEndTheCompile) {
    struct Case {
        const char* name;
        std::string line;
        int count;
    };
    const std::vector<Case> cases = {{"FORPAIRS", "FOR I = 1 TO 2 : FOR J = 1 TO 2", 101},
                                     {"FORTHREES", "FOR I = 1 TO 2 : FOR J = 1 TO 2 : FOR I = 1 TO 2", 67},
                                     {"WHILEPAIRS", "WHILE I = 1 : WHILE J = 1", 101}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = {"DIM I AS BYTE", "DIM J AS BYTE"};
        for (int i = 0; i < c.count; ++i) lines.push_back(c.line);
        const fs::path bin = MergedSource(c.name, lines);
        const platform::ProcessStatus status = platform::RunProcessUntil(
            testsupport::IncludesFolder() / "Tarvel18App",
            {bin.string(), "-I" + includes_.string() + "/", "-A" + dir_.string() + "/", "-P18F25K20"},
            platform::AfterTimeLimit(testsupport::kEventWait));
        ASSERT_FALSE(status.stopped) << c.name << ": the compile did not end";
        EXPECT_TRUE(status.Succeeded()) << c.name << ": " << status.Describe();
        const std::vector<std::string> r = Result(c.name);
        ASSERT_EQ(r.size(), 2u) << c.name;
        EXPECT_EQ(r[0], "ERROR");
        EXPECT_NE(r[1].find("*** Blocks nested too deeply."), std::string::npos) << r[1];
    }
}

// Blocks nested past the limit: one error at the line that opens one block too many, the compile
// ends at once with its result file, and no block left open by it complains as well. Deep enough
// to overflow the stack of a compiler without the limit.
TEST_F(CompilerRun, BlocksNestedTooDeeplyAreOneErrorNotACrash) {
    struct Nest {
        const char* name;
        int depth;
        std::string open, close;
    };
    const std::vector<Nest> nests = {{"FORS", 15000, "FOR I = 1 TO 2", "NEXT"},
                                     {"IFS", 30000, "IF I = 1 THEN", "ENDIF"},
                                     {"WHILES", 30000, "WHILE I = 1", "WEND"},
                                     {"REPEATS", 30000, "REPEAT", "UNTIL I = 1"},
                                     {"SELECTS", 10000, "SELECT I\nCASE 1", "ENDSELECT"},
                                     {"SELECTS201", 201, "SELECT I\nCASE 1", "ENDSELECT"}};
    auto push = [](std::vector<std::string>& lines, const std::string& text) {
        for (size_t from = 0;;) {
            const size_t end = text.find('\n', from);
            lines.push_back(text.substr(from, end - from));
            if (end == std::string::npos) return;
            from = end + 1;
        }
    };
    for (const Nest& n : nests) {
        std::vector<std::string> lines = {"DIM I AS BYTE"};
        for (int i = 0; i < n.depth; ++i) push(lines, n.open);
        lines.push_back("INC I");
        for (int i = 0; i < n.depth; ++i) push(lines, n.close);
        // Line 1 declares I; the 201st block opens on the line after the first 200.
        const long opening = 2 + 200 * static_cast<long>(std::count(n.open.begin(), n.open.end(), '\n') + 1);
        const fs::path bin = MergedSource(n.name, lines);
        const auto start = std::chrono::steady_clock::now();
        const platform::ProcessStatus status = Compile(bin);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(status.Succeeded()) << n.name << ": " << status.Describe();
        EXPECT_LT(seconds, 300.0) << n.name;  // ends at all: far above any load
        const std::vector<std::string> r = Result(n.name);
        ASSERT_EQ(r.size(), 2u) << n.name;
        EXPECT_EQ(r[0], "ERROR");
        EXPECT_EQ(r[1], "Error at Line [" + std::to_string(opening) + "]\tIn file [" +
                            (dir_ / (std::string(n.name) + ".BAS")).string() +
                            "]\t*** Blocks nested too deeply. At most 200 FOR, IF, WHILE, REPEAT and SELECT blocks "
                            "may be open at once! ***")
            << n.name;
    }
    // At the limit itself the program compiles past the nesting check.
    std::vector<std::string> lines = {"DIM I AS BYTE"};
    for (int i = 0; i < 200; ++i) lines.push_back("FOR I = 1 TO 2");
    for (int i = 0; i < 200; ++i) lines.push_back("NEXT");
    Compile(MergedSource("FORS200", lines));
    for (const std::string& line : Result("FORS200")) EXPECT_EQ(line.find("nested too deeply"), std::string::npos) << line;
}

// A label named like a bit of the device file would be defined twice in the assembly, which the
// assembler refuses: the compiler names the line and the clash. Variables (defined with "=", which
// the assembler lets redefine the name), constants and aliases keep working.
TEST_F(CompilerRun, NamesOfDeviceBitsAreRefusedForLabels) {
    WriteFile(includes_ / "sources" / "P18F25K20.tvl",
              "; device\n[REGSTART]\n[REGEND]\n[BITSTART]\nDONE = 1 ; ADCON0\nGO=1\nC = 0\n[BITEND]\n");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string message;  // empty: no clash reported
    };
    const std::vector<Case> cases = {
        {"LBL", {"DIM A AS BYTE", "A = 1", "Done:", "A = 2"}, "Error at Line [3]\tIn file [%]\t*** Label 'DONE' has the name"},
        {"CLBL", {"DIM A AS BYTE", "C:", "A = 2"}, "Error at Line [2]\tIn file [%]\t*** Label 'C' has the name"},
        {"GOTO", {"DIM A AS BYTE", "GO:", "A = 2", "GOTO GO"}, "Error at Line [2]\tIn file [%]\t*** Label 'GO' has the name"},
        {"VAR", {"DIM A AS BYTE", "DIM GO AS WORD", "GO = 1"}, ""},
        {"CONST", {"DIM DONE AS 5", "DIM A AS BYTE", "A = DONE"}, ""},
        {"SHORT", {"DIM C AS BYTE", "C = 1"}, ""},  // one-letter variables are renamed
    };
    for (const Case& c : cases) {
        Compile(MergedSource(c.name, c.lines));
        std::string all;
        for (const std::string& line : Result(c.name)) all += line + "\n";
        const std::string file = (dir_ / (std::string(c.name) + ".BAS")).string();
        if (c.message.empty()) {
            EXPECT_EQ(all.find("has the name of a bit"), std::string::npos) << c.name << ": " << all;
            continue;
        }
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, file);
        EXPECT_NE(all.find(expected + " of a bit of the device's registers, which the assembler knows already. "
                                      "Choose another name! ***"),
                  std::string::npos)
            << c.name << ": " << all;
    }
}

// A macro named like a setting of the device's configuration stopped the assembler at the library's
// CONFIG line, called or not: it is refused at its MACRO line, for every name the device file's
// default configuration sets (the real device file), with one error; the body is still read as a
// body, so its ENDM says nothing.
TEST_F(CompilerRun, MacrosNamedLikeConfigurationSettingsAreRefused) {
    const std::string device = ReadFile(testsupport::SourceFolder() / "includes" / "sources" / "P18F25K20.tvl");
    WriteFile(includes_ / "sources" / "P18F25K20.tvl", device);
    for (const char* name : {"CP0", "CP3", "CPB", "CPD", "WRT0", "WRTD", "EBTR0", "EBTRB", "MCLRE", "XINST", "LVP",
                             "FOSC", "fosc", "Wdtps", "PBADEN", "CCP2MX"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("CFG") + name;
        Compile(MergedSource(file, {"DIM A AS BYTE", std::string(name) + " MACRO", "NOP", "ENDM", "A = 1"}));
        std::string all;
        size_t errors = 0;
        for (const std::string& line : Result(file)) {
            all += line + "\n";
            if (line.find("Error at Line") != std::string::npos) ++errors;
        }
        EXPECT_NE(all.find("Error at Line [2]"), std::string::npos) << all;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(all.find("Macro '" + upper + "' has the name of a configuration setting of the device"),
                  std::string::npos)
            << all;
        EXPECT_EQ(errors, 1u) << all;
    }
    // Other names, and a configuration word as a variable, are not touched.
    Compile(MergedSource("OTHER", {"DIM CP AS BYTE", "MYCP MACRO", "NOP", "ENDM", "CP = 1"}));
    std::string all;
    for (const std::string& line : Result("OTHER")) all += line + "\n";
    EXPECT_EQ(all.find("configuration setting"), std::string::npos) << all;
}

// Every register of the device file's register section is defined by the assembly, so none of
// them can be declared as a variable: the register table of the compiler does not name them all.
TEST_F(CompilerRun, RegistersOfTheDeviceFileCannotBeDeclared) {
    WriteFile(includes_ / "sources" / "P18F25K20.tvl",
              "; device\n[REGSTART]\nPROD EQU 0X0FF3\nPRODL EQU 0X0FF3 ; low byte\n  TMR3 EQU 0X0FB2\n[REGEND]\n");
    for (const char* name : {"PROD", "TMR3", "PRODL"}) {
        Compile(MergedSource("REG", {"DIM " + std::string(name) + " AS BYTE", std::string(name) + " = 1"}));
        const std::vector<std::string> r = Result("REG");
        ASSERT_EQ(r.size(), 2u) << name;
        EXPECT_EQ(r[0], "ERROR");
        EXPECT_NE(r[1].find("Error at Line [1]"), std::string::npos) << r[1];
        EXPECT_NE(r[1].find("Duplicate Variable '" + std::string(name) + "'"), std::string::npos) << r[1];
    }
}

}  // namespace
}  // namespace compilertest
