// The dead-code passes judged by running the code: each fixture program is assembled with gpasm
// before and after its pass and run in gpsim; the RAM (with W and STATUS saved into it at the end)
// must come out the same. Where a pass refuses a rewrite, the rewrite it refused is run as well and
// must come out different, so each refusal is shown to matter.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Optimiser.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

namespace fs = std::filesystem;
using namespace compiler;
using Lines = std::vector<std::string>;

using gpsim::kGpasm;
using gpsim::kGpsim;

// A whole program around a fixture: register names, the fixture from address 0, then W and STATUS
// kept in RAM and a stop at 0x1000. The fixture jumps to FINISH when it is done.
Lines Program(const Lines& body) {
    Lines p = {"\tLIST P=18F25K20, R=DEC", "STATUS EQU 0XFD8", "POSTINC0 EQU 0XFEE", "W EQU 0",
               "F EQU 1", "Z EQU 2", "\tORG 0"};
    p.insert(p.end(), body.begin(), body.end());
    for (const char* l : {"FINISH", "\tMOVWF 0X5F,0", "\tMOVFF STATUS,0X5E", "\tGOTO 0X1000",
                          "\tORG 0X1000", "\tBRA $", "\tEND"})
        p.push_back(l);
    return p;
}

struct RunCase {
    const char* name;
    bool (*pass)();
    Lines body;
    Lines refusedRewrite;  // empty: the pass rewrites; else the pass must leave the body alone
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class DeadCodeRun : public CompilerTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DeadCodeRun, BehaviourIsKept) {
    if (!fs::exists(kGpasm) || !fs::exists(kGpsim)) GTEST_FAIL() << "gpasm or gpsim is not installed (make deps)";
    const RunCase& c = GetParam();
    const Lines before = Program(c.body);
    CodeList.lines = before;
    ASSERT_TRUE(c.pass());
    const Lines after = CodeList.lines;
    if (c.refusedRewrite.empty()) {
        ASSERT_LT(after.size(), before.size()) << "the pass was expected to rewrite this fixture";
    } else {
        Lines unchanged;
        for (const std::string& l : before) unchanged.push_back(UpperCaseCode(l));
        ASSERT_EQ(after, unchanged) << "the pass must refuse this fixture";
    }
    std::string why;
    std::vector<uint8_t> ramBefore = gpsim::SimulateToRam(before, why);
    ASSERT_TRUE(why.empty()) << why;
    std::vector<uint8_t> ramAfter = gpsim::SimulateToRam(after, why);
    ASSERT_TRUE(why.empty()) << why;
    EXPECT_EQ(ramAfter, ramBefore);
    if (!c.refusedRewrite.empty()) {
        std::vector<uint8_t> ramRefused = gpsim::SimulateToRam(Program(c.refusedRewrite), why);
        ASSERT_TRUE(why.empty()) << why;
        EXPECT_NE(ramRefused, ramBefore) << "the refused rewrite would have behaved the same";
    }
}

const RunCase kRunCases[] = {
    {"TailCall", ReplaceTailCalls,
     {"\tMOVLW 3", "\tCALL OUTER", "\tGOTO FINISH", "OUTER", "\tADDLW 2", "\tCALL INNER", "\tRETURN 0",
      "INNER", "\tMOVWF 0X20,0", "\tINCF 0X20,F,0", "\tRETURN 0"},
     {}},
    {"TailCallAfterSkip", ReplaceTailCalls,
     {"\tCLRF 0X10,0", "\tCALL OUTER", "\tGOTO FINISH", "OUTER", "\tBSF STATUS,Z", "\tBTFSS STATUS,Z",
      "\tCALL INNER", "\tRETURN 0", "INNER", "\tINCF 0X10,F,0", "\tRETURN 0"},
     {"\tCLRF 0X10,0", "\tCALL OUTER", "\tGOTO FINISH", "OUTER", "\tBSF STATUS,Z", "\tBTFSS STATUS,Z",
      "        GOTO INNER", "INNER", "\tINCF 0X10,F,0", "\tRETURN 0"}},
    {"LoadStore", DropStoreAfterLoad,
     {"\tMOVLW 9", "\tMOVWF 0X21,0", "\tMOVF 0X21,W,0", "\tMOVWF 0X21,0", "\tADDLW 1", "\tGOTO FINISH"}, {}},
    {"StoreLoad", DropLoadAfterStore,
     {"\tMOVLW 5", "\tMOVWF 0X22,0", "\tMOVF 0X22,W,0", "\tADDLW 1", "\tMOVWF 0X23,0", "\tGOTO FINISH"}, {}},
    {"StoreLoadFlagsUsed", DropLoadAfterStore,
     {"\tBCF STATUS,Z", "\tMOVLW 0", "\tMOVWF 0X24,0", "\tMOVF 0X24,W,0", "\tBTFSC STATUS,Z",
      "\tINCF 0X25,F,0", "\tGOTO FINISH"},
     {"\tBCF STATUS,Z", "\tMOVLW 0", "\tMOVWF 0X24,0", "\tBTFSC STATUS,Z", "\tINCF 0X25,F,0",
      "\tGOTO FINISH"}},
    {"StoreLoadIndirect", DropLoadAfterStore,
     {"\tLFSR 0,0X30", "\tMOVLW 7", "\tMOVWF POSTINC0,0", "\tMOVF POSTINC0,W,0", "\tIORLW 0",
      "\tMOVWF 0X40,0", "\tGOTO FINISH"},
     {"\tLFSR 0,0X30", "\tMOVLW 7", "\tMOVWF POSTINC0,0", "\tIORLW 0", "\tMOVWF 0X40,0", "\tGOTO FINISH"}},
    {"AndlwPair", MergeAndlwPairs,
     {"\tMOVLW 0XFF", "\tANDLW 0X3C", "\tANDLW 0X3C", "\tMOVWF 0X26,0", "\tGOTO FINISH"}, {}},
    {"MovlbPair", MergeMovlbPairs,
     {"\tMOVLB 1", "\tMOVLB 2", "\tMOVLW 4", "\tMOVWF 0X10,1", "\tGOTO FINISH"}, {}},
    {"MovlbAfterSkip", MergeMovlbPairs,
     {"\tSETF 0X27,0", "\tMOVLB 0", "\tBTFSS 0X27,0,0", "\tMOVLB 1", "\tMOVLB 2", "\tMOVLW 9",
      "\tMOVWF 0X10,1", "\tGOTO FINISH"},
     {"\tSETF 0X27,0", "\tMOVLB 0", "\tBTFSS 0X27,0,0", "        MOVLB 2", "\tMOVLW 9", "\tMOVWF 0X10,1",
      "\tGOTO FINISH"}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, DeadCodeRun, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// The removal as the compile driver runs it: on by default, and not at all with DEAD_CODE_REMOVE
// off. A load/store pair across two statements is the visible witness (the MOVWF goes).
class DeadCodeSwitch : public ::testing::Test {
protected:
    // Compiles the statements as program file 1 and returns the .asm lines, upper-cased and
    // trimmed.
    Lines CompileToAsm(const std::string& name, const Lines& statements) {
        fs::path bas = temp_.path() / (name + ".BAS");
        std::string text = "[1,0]_TP_FRF S 1," + bas.string() + "\n";
        for (size_t i = 0; i < statements.size(); ++i)
            text += "[1," + std::to_string(i) + "]" + statements[i] + "\n";
        text += "[1,0]_TP_FRF E 1," + bas.string() + "\n";
        fs::path bin = testsupport::WriteFile(temp_.path() / (name + ".bin"), text);
        // The file list the driver writes beside the merged source; the library copies it in.
        testsupport::WriteFile(temp_.path() / (name + ".fil"),
                               "\tLIST\n;{\n;FILE F1 = " + bas.string() + "\n;}\n");
        auto st = platform::RunProcess(testsupport::IncludesFolder() / "Tarvel18App",
                                       {bin.string(), "-I" + testsupport::IncludesFolder().string() + "/",
                                        "-A" + temp_.path().string() + "/", "-P18F25K20"});
        EXPECT_TRUE(st.Succeeded()) << st.Describe();
        platform::TextList result, asmText;
        result.LoadFromFile(temp_.path() / (name + ".kve"));
        if (result.empty() || result[0].rfind("18F25K20,", 0) != 0) {
            ADD_FAILURE() << "the compiler did not build the fixture:\n" << result.Text();
            return {};
        }
        EXPECT_TRUE(asmText.LoadFromFile(temp_.path() / (name + ".asm")));
        Lines out;
        for (const std::string& l : asmText.lines) {
            size_t b = l.find_first_not_of(" \t"), e = l.find_last_not_of(" \t\r");
            out.push_back(b == std::string::npos ? "" : UpperCaseCode(l.substr(b, e - b + 1)));
        }
        return out;
    }
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    platform::TempFolder temp_{"tarvel-deadcode-switch-"};
};

TEST_F(DeadCodeSwitch, OnByDefaultAndOffWhenDeclaredOff) {
    ASSERT_TRUE(temp_.ok());
    Lines on = CompileToAsm("ON", {"DECLARE OPTIMISER_LEVEL = 0", "MOVF PRODL,W", "MOVWF PRODL"});
    EXPECT_TRUE(Has(on, "MOVF PRODL,W"));
    EXPECT_FALSE(Has(on, "MOVWF PRODL"));
    Lines off = CompileToAsm("OFF", {"DECLARE OPTIMISER_LEVEL = 0", "DECLARE DEAD_CODE_REMOVE OFF",
                                     "MOVF PRODL,W", "MOVWF PRODL"});
    EXPECT_TRUE(Has(off, "MOVF PRODL,W"));
    EXPECT_TRUE(Has(off, "MOVWF PRODL"));
}

}  // namespace
}  // namespace compilertest
