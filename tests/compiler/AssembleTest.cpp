// The assembling stage and the result file: the outcomes the IDE and the driver read, produced
// with stand-ins for MPASMWIN and Tv18Opt that leave a chosen error file, listing and HEX file,
// and once with the real assembler of the installed tree.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "platform/Progress.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace compiler;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Copies what the scenario folder holds beside the source it is given, records its arguments,
// and ends with the scenario's exit code; "cancel" sends the compiler the Ctrl-C of a user.
constexpr const char* kAssemblerStandIn = R"(#!/bin/sh
for a in "$@"; do src="$a"; done
base="${src%.*}"
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/mpasm.args"
sc="$here/scenario"
for x in err lst hex; do [ -f "$sc/$x" ] && cp "$sc/$x" "$base.$x"; done
[ -f "$sc/cancel" ] && kill -INT $PPID
exit $(cat "$sc/exit" 2>/dev/null || echo 0)
)";

constexpr const char* kOptimiserStandIn = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/opt.args"
base="${1%.*}"
sc="$here/optscenario"
for x in s err lst hex; do [ -f "$sc/$x" ] && cp "$sc/$x" "$base.$x"; done
[ -f "$sc/say" ] && cat "$sc/say"
exit $(cat "$sc/exit" 2>/dev/null || echo 0)
)";

constexpr const char* kErrHeader = "MPASMWIN error file of a.s\n";

// A listing in gpasm's layout whose "__EOF" label stands at `eof` on source line `eofLine` (gpasm
// widens the line-number field past 99999); the source marker of a statement that quotes the
// label's name comes first. A negative `eofLine` leaves the label out.
std::string Listing(int eof, int eofLine) {
    char address[64] = "";
    if (eofLine >= 0) std::snprintf(address, sizeof address, "%06X                %05d __EOF\n", eof, eofLine);
    return std::string("gpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:34:02        PAGE  1\n\n\n") +
           "LOC    OBJECT CODE    LINE  SOURCE TEXT\n  VALUE\n\n" +
           "000000                00001         ORG 0\n" +
           "000000 0E05           00002         movlw 5\n" +
           "000002                00003 F1_000003 equ $ ; in [PROG.BAS] PRINT \"__EOF\"\n" + address +
           "                      00004         END\n";
}

// The file names of one compilation in `work`, with the assembler programs in `includes`.
void PrepareClosing(const fs::path& work, const fs::path& includes, uint32_t optimiserLevel) {
    ResetCompilerState();
    IncludesFolder = includes.string() + "/";
    TempFolder = work.string() + "/";
    TempAsmFile = TempFolder + "a.s";
    SourceFile = (work / "prog.bas").string();
    ResultFile = ChangeFileExt(SourceFile, ".kve");
    CompilePass = 4;
    OptimiserLevel = optimiserLevel;
}

// The closing of a compilation as the program runs it after its passes; the result file's lines.
std::vector<std::string> CloseAndCollect() {
    if (!AssembleAndClose()) ReportAssemblerErrors();
    CopyOutputFiles(TempAsmFile);
    platform::TextList result;
    result.LoadFromFile(ResultFile);
    return result.lines;
}

struct Scenario {
    std::optional<std::string> err = std::string(kErrHeader);
    int eof = 10;          // address of __EOF in the listing; -1 for no listing
    int eofLine = 3;       // source line of the __EOF label; -1 for a listing without it
    bool hex = true;
    int exit = 0;
    bool cancel = false;
};

class AssembleTest : public ::testing::Test {
protected:
    platform::TempFolder work{"asmtest-"};
    fs::path inc, tmp, source;

    void SetUp() override {
        platform::InstallCancelHandlers();
        inc = work.path() / "Includes";
        tmp = work.path() / "tmp";
        fs::create_directories(tmp);
        PrepareClosing(tmp, inc, 0);
        // The program lives beside the temporary folder, not in it, as in a real run.
        SourceFile = (work.path() / "prog.bas").string();
        ResultFile = ChangeFileExt(SourceFile, ".kve");
        RamBytesUsed = 15;
        ArrangedRamBytes = 5;
        ReservedRamSize = 4;
        WriteFile(TempAsmFile, "\tORG 0\n\tMovlw 5\n__EOF\n\tEND\n");
        InstallProgram("MPASMWIN", kAssemblerStandIn);
    }

    void InstallProgram(const std::string& name, const char* script) {
        fs::path p = WriteFile(inc / name, script);
        fs::permissions(p, fs::perms::owner_all);
    }

    static void Lay(const fs::path& folder, const Scenario& s) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (s.err) WriteFile(folder / "err", *s.err);
        if (s.eof >= 0) WriteFile(folder / "lst", Listing(s.eof, s.eofLine));
        if (s.hex) WriteFile(folder / "hex", ":00000001FF\n");
        WriteFile(folder / "exit", std::to_string(s.exit));
        if (s.cancel) WriteFile(folder / "cancel", "");
    }

    std::vector<std::string> Run(const Scenario& s) {
        Lay(inc / "scenario", s);
        return CloseAndCollect();
    }

    bool HexDelivered() const { return fs::exists(ChangeFileExt(SourceFile, ".hex")); }

    std::vector<std::string> Args(const std::string& file) const {
        platform::TextList l;
        l.LoadFromFile(inc / file);
        return l.lines;
    }
};

const std::string kOk10 = "\tPROGRAM COMPILED OK. 10 Bytes used from a possible 32768";
const std::string kVars = "\t24 Variables used in the Tarvel18 from a possible 1536";

struct Outcome {
    const char* name;
    Scenario scenario;
    std::vector<std::string> result;
    bool hex;
};

TEST_F(AssembleTest, ResultFileOutcomes) {
    const std::string fits = "\tPROGRAM COMPILED OK. 32768 Bytes used from a possible 32768";
    const std::vector<Outcome> table = {
        {"success", {}, {"18F25K20,10,20,64", kOk10, kVars}, true},
        {"one byte", {.eof = 1}, {"18F25K20,1,20,64", "\tPROGRAM COMPILED OK. 1 Byte used from a possible 32768", kVars}, true},
        {"warning lines only", {.err = std::string(kErrHeader) + "Warning[215] a.s 1 : Processor superseded\nMessage[302] a.s 4 : Bank\n"},
         {"18F25K20,10,20,64", kOk10, kVars}, true},
        {"exactly 32768 bytes fit", {.eof = 0x8000}, {"18F25K20,32768,20,64", fits, kVars}, true},
        {"32769 bytes do not", {.eof = 0x8001},
         {"ERROR", "The program code does not fit in the Tarvel18. Reduce the program size."}, false},
        {"label past source line 99999", {.eof = 0x432E4, .eofLine = 156897},
         {"ERROR", "The program code does not fit in the Tarvel18. Reduce the program size."}, false},
        {"small program past source line 99999", {.eof = 10, .eofLine = 100000},
         {"18F25K20,10,20,64", kOk10, kVars}, true},
        {"listing without the end label", {.eofLine = -1},
         {"ERROR", "The program size could not be read from the assembler listing. HEX file NOT created"}, false},
        {"error lines, exit 1",
         {.err = std::string(kErrHeader) + "Error[113]   a.s 2 : Symbol not previously defined (X)\n", .eof = -1, .hex = false, .exit = 1},
         {"ASSEMBLER ERRORS", "Error[113]   a.s 2 : Symbol not previously defined (X)", "ASSEMBLER ERRORS. HEX file not Created"}, false},
        {"error lines, exit 0",
         {.err = std::string(kErrHeader) + "Error[113]   a.s 2 : Symbol not previously defined (X)\nWarning[215] a.s 1 : x\n"},
         {"ASSEMBLER ERRORS", "Error[113]   a.s 2 : Symbol not previously defined (X)", "Warning[215] a.s 1 : x",
          "ASSEMBLER ERRORS. HEX file not Created"}, false},
        {"missing error file", {.err = std::nullopt},
         {"ASSEMBLER ERROR", "ERROR", "The Code Failed to Assemble."}, false},
        {"empty error file", {.err = std::string()},
         {"ASSEMBLER ERROR", "ERROR", "The Code Failed to Assemble."}, false},
        {"no error lines but exit 1", {.eof = -1, .exit = 1},
         {"ASSEMBLER ERRORS", "ASSEMBLER ERRORS. HEX file not Created"}, false},
        {"cancel", {.cancel = true}, {"ERROR", "\tCompilation Cancelled!"}, false},
    };
    for (const Outcome& o : table) {
        SCOPED_TRACE(o.name);
        SetUp();
        EXPECT_EQ(Run(o.scenario), o.result);
        EXPECT_EQ(HexDelivered(), o.hex);
        // The temporary files never outlive the run.
        EXPECT_FALSE(fs::exists(TempAsmFile));
        EXPECT_FALSE(fs::exists(TempFolder + "a.hex"));
    }
}

TEST_F(AssembleTest, WarningsKeepTheirLinesBetweenSummaryAndTotals) {
    const std::string warning = "Warning! Line [3]\tIn file [PROG.BAS]\t*** Something odd! ***";
    MessageList.Add(warning);
    DiagnosticState.WarningIssued = 1;
    EXPECT_EQ(Run({}), (std::vector<std::string>{
                           "18F25K20,10,20,64", warning,
                           "\tPROGRAM COMPILED WITH WARNINGS. 10 Bytes used from a possible 32768", kVars,
                           "\tTHERE ARE WARNINGS!"}));
}

TEST_F(AssembleTest, OversizeDropsEveryOtherMessage) {
    MessageList.Add("Warning! Line [3]\tIn file [PROG.BAS]\t*** Something odd! ***");
    DiagnosticState.WarningIssued = 1;
    EXPECT_EQ(Run({.eof = 0x9000}),
              (std::vector<std::string>{"ERROR", "The program code does not fit in the Tarvel18. Reduce the program size."}));
}

TEST_F(AssembleTest, AssemblerSwitchesFollowOptimiserAndCof) {
    Run({});
    EXPECT_EQ(Args("mpasm.args"),
              (std::vector<std::string>{"/e+", "/l+", "/x-", "/w2", "/c-", "/m-", "/q+", TempFolder + "a.s"}));
}

TEST_F(AssembleTest, MissingAssemblerIsReported) {
    fs::remove(inc / "MPASMWIN");
    EXPECT_EQ(Run({}), (std::vector<std::string>{"ASSEMBLER ERROR", "Unable to find MpasmWin.exe",
                                                 "Make sure it's located in the Includes folder",
                                                 "ASSEMBLER ERROR/s! HEX file NOT created"}));
}

// An assembler that is there but cannot be started: the system's reason follows the message,
// since "make sure it's located in the Includes folder" does not explain it.
TEST_F(AssembleTest, AnAssemblerThatCannotStartIsReportedWithTheReason) {
    const std::string program = (inc / "MPASMWIN").string();
    struct Case {
        const char* name;
        std::function<int()> spoil;  // returns a descriptor to close afterwards, or -1
        std::string reason;
    };
    const Case cases[] = {
        {"not executable",
         [&] {
             fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
             return -1;
         },
         program + ": Permission denied"},
        {"open for writing elsewhere", [&] { return ::open(program.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); },
         program + ": Text file busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int fd = c.spoil();
        EXPECT_EQ(Run({}), (std::vector<std::string>{"ASSEMBLER ERROR", "Unable to Run MpasmWin",
                                                     "Make sure it's located in the Includes folder", c.reason,
                                                     "ASSEMBLER ERROR/s! HEX file NOT created"}));
        if (fd >= 0) ::close(fd);
        EXPECT_FALSE(HexDelivered());
    }
}

TEST_F(AssembleTest, PreviousHexStaysOnlyWhenKept) {
    const fs::path hex = ChangeFileExt(SourceFile, ".hex");
    WriteFile(hex, "old");
    Run({.eof = 0x9000});
    EXPECT_FALSE(fs::exists(hex));

    SetUp();
    WriteFile(hex, "old");
    KeepHexFile = 1;
    Run({.eof = 0x9000});
    EXPECT_EQ(ReadFile(hex), "old");
}

// --- the optimiser -----------------------------------------------------------------------------

class OptimiserStageTest : public AssembleTest {
protected:
    void SetUp() override {
        AssembleTest::SetUp();
        OptimiserLevel = 1;
        WriteFile(TempAsmFile, "\tORG 0\nStart\nNOP;[BRA@] Start\n__EOF\n\tEND\n");
        InstallProgram("Tv18Opt", kOptimiserStandIn);
    }
    void Optimiser(const Scenario& s, const std::string& rewritten, const std::string& say = "") {
        Lay(inc / "optscenario", s);
        WriteFile(inc / "optscenario" / "s", rewritten);
        if (!say.empty()) WriteFile(inc / "optscenario" / "say", say);
    }
};

const char* kRewritten = "\tORG 0\nStart\n\tBra Start\n__EOF\n\tEND\n";

TEST_F(OptimiserStageTest, SizeComesFromTheOptimisedListing) {
    Optimiser({.eof = 6}, kRewritten);
    EXPECT_EQ(Run({.eof = 10}),
              (std::vector<std::string>{"18F25K20,6,20,64", "\tPROGRAM COMPILED OK. 6 Bytes used from a possible 32768", kVars}));
    EXPECT_TRUE(HexDelivered());
    EXPECT_EQ(Args("opt.args"),
              (std::vector<std::string>{TempFolder + "a.lst", "-C18", "-P2", "-I" + IncludesFolder, "-A" + TempFolder,
                                        "-L1", "-W10"}));
    EXPECT_EQ(Args("mpasm.args")[5], "/m+");
    // The assembler source beside the program is the one the optimiser rewrote and assembled
    // last, not a text rebuilt from the listing (which shows "movlw 5" here).
    const std::string asmText = ReadFile(ChangeFileExt(SourceFile, ".asm"));
    // The listing is switched on before the label the size is read from (a macro's NOLIST would
    // otherwise hide it).
    EXPECT_NE(asmText.find("\n\tORG 0\nStart\n\tBra Start\n\tLIST\n__EOF\n\tEND\n"), std::string::npos) << asmText;
    EXPECT_EQ(asmText.find("movlw 5"), std::string::npos) << asmText;
    EXPECT_EQ(asmText.find("NOP;["), std::string::npos);
}

TEST_F(OptimiserStageTest, FailuresNeverDeliverThePlaceholderImage) {
    struct Case {
        const char* name;
        bool installed;
        Scenario opt;
        const char* rewritten;
        std::string say;
        std::vector<std::string> result;
    };
    const std::vector<Case> table = {
        {"missing", false, {}, kRewritten, "",
         {"ERROR", "Unable to Find Tv18Opt.exe", "Make sure it's located in the Includes folder"}},
        {"non-zero exit", true, {.exit = 3}, kRewritten, "Tv18Opt: the listing a.lst is truncated\n",
         {"ERROR", "Tv18Opt failed to optimise the program (exit code 3). HEX file NOT created",
          "\tTv18Opt: the listing a.lst is truncated"}},
        {"placeholders left", true, {}, "\tORG 0\nStart\nNOP;[BRA@] Start\n\tEND\n", "",
         {"ERROR", "Tv18Opt left branch placeholders in the program. HEX file NOT created"}},
        {"second assembly fails", true, {.err = std::string(kErrHeader) + "Error[151] a.s 3 : bad\n", .eof = -1, .hex = false, .exit = 1},
         kRewritten, "", {"ASSEMBLER ERRORS", "Error[151] a.s 3 : bad", "ASSEMBLER ERRORS. HEX file not Created"}},
        {"second error file empty", true, {.err = std::string()}, kRewritten, "",
         {"ASSEMBLER ERROR", "ERROR", "The Code Failed to Assemble after optimisation."}},
        // An optimiser that rewrites the source but never assembles it leaves no error file.
        {"no second assembly", true, {.err = std::nullopt, .eof = -1, .hex = false}, kRewritten, "",
         {"ASSEMBLER ERROR", "ERROR", "The Code Failed to Assemble after optimisation."}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.installed) fs::remove(inc / "Tv18Opt");
        Optimiser(c.opt, c.rewritten, c.say);
        EXPECT_EQ(Run({}), c.result);
        EXPECT_FALSE(HexDelivered());
        // The assembler source kept beside the program assembles by itself: no placeholders.
        EXPECT_EQ(ReadFile(ChangeFileExt(SourceFile, ".asm")).find("NOP;["), std::string::npos);
    }
}

// Leaves "<listing>.cof" when told to, says a line, and ends with the scenario's exit code.
constexpr const char* kCoffBuilderStandIn = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/cof.args"
[ -f "$here/cofscenario/write" ] && echo COFF > "${1%.*}.cof"
echo "stand-in says why"
exit $(cat "$here/cofscenario/exit" 2>/dev/null || echo 0)
)";

TEST_F(AssembleTest, CofFileOnlyFromABuilderThatSucceeded) {
    struct Case {
        const char* name;
        bool installed;
        bool writes;
        int exit;
        std::vector<std::string> result;
    };
    const std::vector<std::string> failed = {"ERROR", "COFF Failure. No COF File produced"};
    const std::vector<Case> table = {
        {"builder missing", false, false, 0, {"ERROR", "COFF Failure. No COF File produced",
                                              "\tmkCoff was not found in the Includes folder"}},
        {"builder succeeds", true, true, 0, {"18F25K20,10,20,64", kOk10, kVars}},
        {"a COF file from a failed run", true, true, 1,
         {"ERROR", "COFF Failure. No COF File produced", "\tstand-in says why", "\tmkCoff exit code 1"}},
        {"exit 0 without a COF file", true, false, 0,
         {"ERROR", "COFF Failure. No COF File produced", "\tstand-in says why", "\tmkCoff left no COF file"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        SetUp();
        CofWanted = 1;
        if (c.installed) InstallProgram("mkCoff", kCoffBuilderStandIn);
        fs::remove_all(inc / "cofscenario");
        fs::create_directories(inc / "cofscenario");
        if (c.writes) WriteFile(inc / "cofscenario" / "write", "");
        WriteFile(inc / "cofscenario" / "exit", std::to_string(c.exit));
        WriteFile(TempFolder + "a.cof", "left by an earlier run");
        EXPECT_EQ(Run({}), c.result);
        const bool ok = c.result[0] != "ERROR";
        EXPECT_EQ(HexDelivered(), ok);
        EXPECT_EQ(fs::exists(ChangeFileExt(SourceFile, ".cof")), ok);
        // The listing is cleaned and delivered whatever the builder did.
        EXPECT_TRUE(fs::exists(ChangeFileExt(SourceFile, ".lst")));
        EXPECT_EQ(Args("mpasm.args")[5], "/m+");
        if (c.installed) {
            EXPECT_EQ(Args("cof.args"), std::vector<std::string>{TempFolder + "a.lst"});
        }
    }
}

// --- with the real assembler --------------------------------------------------------------------

TEST(AssembleWithGpasm, ProgramAssemblesAndReportsItsSize) {
    const fs::path real = testsupport::IncludesFolder() / "MPASMWIN";
    if (!fs::exists(real)) GTEST_FAIL() << "the installed tree has no MPASMWIN";
    platform::TempFolder work("asmreal-");
    PrepareClosing(work.path(), testsupport::IncludesFolder(), 0);
    RamBytesUsed = 3;
    // The shape of the compiler's output around the program code: three instructions, six bytes.
    WriteFile(TempAsmFile,
              "\tLIST P=18F25K20, R = DEC\n\tORG 0\nSTART\n\tMovlw 5\n\tMovwf 0x20,0\n\tBra START\nLIST\n__EOF\n\tEND\n");
    const std::vector<std::string> result = CloseAndCollect();
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result[0], "18F25K20,6,3,64");
    EXPECT_TRUE(fs::exists(ChangeFileExt(SourceFile, ".hex")));
    EXPECT_NE(ReadFile(ChangeFileExt(SourceFile, ".hex")).find(":06000000"), std::string::npos);
}

// The whole hand-over with the real optimiser: placeholders in, a program of real branches out.
TEST(AssembleWithGpasm, OptimiserTurnsPlaceholdersIntoBranches) {
    const fs::path includes = testsupport::IncludesFolder();
    if (!fs::exists(includes / "MPASMWIN") || !fs::exists(includes / "Tv18Opt"))
        GTEST_FAIL() << "the installed tree has no MPASMWIN or Tv18Opt";
    platform::TempFolder work("asmopt-");
    PrepareClosing(work.path(), includes, 1);
    WriteFile(TempAsmFile,
              "\tLIST P=18F25K20, R = DEC\n\tORG 0\nSTART\n\tMovlw 5\nNOP;[BRA@] START\nNOP;[CALL@] SUB1\n"
              "SUB1\n\tReturn 0\nLIST\n__EOF\nAsm@End@\n\tEND\n");
    const std::vector<std::string> result = CloseAndCollect();
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result[0].rfind("18F25K20,", 0), 0u) << result[0];
    EXPECT_TRUE(fs::exists(ChangeFileExt(SourceFile, ".hex")));
    const std::string asmText = ReadFile(ChangeFileExt(SourceFile, ".asm"));
    EXPECT_EQ(asmText.find("NOP;"), std::string::npos) << asmText;
    // Movlw 5 (0E05) and a short branch back to it: no NOP (0000) where a branch belongs.
    const std::string hex = ReadFile(ChangeFileExt(SourceFile, ".hex"));
    EXPECT_NE(hex.find("050E"), std::string::npos) << hex;
}

}  // namespace
