// A small hand-written program in the compiler's style (placeholder lines, bank selects, bit
// tests), assembled with gpasm, optimised by the installed Tv18Opt, assembled again and run in
// gpsim: the values it leaves in RAM show that every rewrite kept the program's meaning.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/optimiser/ListingFixtures.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const char* kProgram =
    R"( LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON
STATUS EQU 0xFD8
A EQU 0
F EQU 1
RES1 EQU 0x20
RES2 EQU 0x21
RES3 EQU 0x22
RES4 EQU 0x24
FLAGS EQU 0x23
RES5 EQU 0x25
Count@up macro pReg
        INCF pReg, F, A
        endm
        ORG 0
F1_000001 EQU $ ; [1,1]
        MOVLB 1
        MOVLB 2
        CLRF RES1, A
        CLRF RES2, A
        CLRF RES4, A
        CLRF RES5, A
        CLRF FLAGS, A
        MOVLW 'a'
        MOVWF RES3, A
NOP;[CALL@] Near
NOP;@USE@_CALL Near
NOP;@USE@_CALL Far
        MOVLW 5
        XORLW 5
NOP;@USE@_TGOTO 1,STATUS,2,ZSet
        INCF RES1, F, A
ZSet
        BSF FLAGS, 3, A
NOP;@USE@_TGOTO 1,FLAGS,3,Skip1
        INCF RES2, F, A
Skip1
NOLIST
        Count@up RES5
LIST
        BTFSC FLAGS, 4, A
        MOVLB 3
        MOVLB 4
        MOVLW 1
        XORLW 1
        BTFSC STATUS,2,A
        BRA ZTaken
        INCF RES1, F, A
ZTaken
        MOVLW 1
        XORLW 2
        BTFSS FLAGS,3,A
        BTFSC STATUS,2,A
        BRA Taken2
        INCF RES4, F, A
Taken2
NOP;@USE@_GOTO Finish
        INCF RES1, F, A
Near
        INCF RES1, F, A
        RETURN
Greeting
        DB "Hello", 0
Finish
        BRA Finish
        ORG 0x1000
Far
        INCF RES2, F, A
        RETURN
__EOF
        END
)";

bool Assemble(const fs::path& folder) {
    auto st = platform::RunProcess(
        folder / "MPASMWIN", {"/e+", "/l+", "/x-", "/w2", "/c-", "/m+", "/q+", (folder / "a.s").string()});
    return st.Succeeded();
}

// Runs the HEX image as a PIC18F2520 for a few thousand cycles and reads some registers.
std::map<std::string, int> Simulate(const fs::path& folder) {
    auto script = testsupport::WriteFile(
        folder / "run.stc", "processor p18f2520\nload " + (folder / "a.hex").string() +
                                "\nbreak c 3000\nrun\nreg(0x20)\nreg(0x21)\nreg(0x22)\nreg(0x24)\nreg(0x25)\n"
                                "bsr\nquit\n");
    std::string output;
    platform::RunProcess("/usr/bin/gpsim", {"-i", script.string()}, platform::ChildOutput::Pipe, &output);
    std::map<std::string, int> values;
    std::smatch m;
    std::regex reg(R"(REG0([0-9A-F]{2})\[[^\]]*\] = \$([0-9A-F]{2}))"), bsr(R"(bsr = 0x([0-9a-fA-F]+))");
    for (auto it = output.cbegin(); std::regex_search(it, output.cend(), m, reg); it = m.suffix().first)
        values["0x" + m[1].str()] = std::stoi(m[2].str(), nullptr, 16);
    if (std::regex_search(output, m, bsr)) values["BSR"] = std::stoi(m[1].str(), nullptr, 16);
    return values;
}

}  // namespace

TEST(OptimiserEndToEnd, OptimisedProgramRunsLikeItsMeaning) {
    if (!fs::exists("/usr/bin/gpasm") || !fs::exists("/usr/bin/gpsim"))
        GTEST_FAIL() << "gputils and gpsim are needed";
    const fs::path optimiser = testsupport::IncludesFolder() / "Tv18Opt";
    ASSERT_TRUE(fs::exists(optimiser));
    const std::map<std::string, int> expected{{"0x20", 2}, {"0x21", 1}, {"0x22", 0x61},
                                              {"0x24", 0}, {"0x25", 1}, {"BSR", 4}};

    // The listing may be handed over under a name in another letter case than the one the
    // assembler writes (a.Lst against a.lst): the optimiser must still read the listing of each
    // new assembly, not the first one again, and leave the result under the name it was given.
    for (const char* listingName : {"a.lst", "a.Lst"})
    for (int level : {1, 3}) {
        SCOPED_TRACE(std::string(listingName) + " level " + std::to_string(level));
        platform::TempFolder tmp;
        opttest::WriteStandInAssembler(tmp.path());
        testsupport::WriteFile(tmp.path() / "a.s", kProgram);
        ASSERT_TRUE(Assemble(tmp.path()));
        if (std::string(listingName) != "a.lst") fs::rename(tmp.path() / "a.lst", tmp.path() / listingName);
        // The first image holds a NOP for every placeholder: it must not compute the result.
        EXPECT_NE(Simulate(tmp.path()), expected);

        std::string folderArg = "-I\"" + tmp.path().string() + "/\"";
        auto st = platform::RunProcess(
            optimiser, {"\"" + (tmp.path() / listingName).string() + "\"", "-C18", "-P2", folderArg,
                        "-A\"" + tmp.path().string() + "/\"", "-L" + std::to_string(level), "-W100"});
        ASSERT_TRUE(st.Succeeded()) << "level " << level << ": " << st.Describe();
        EXPECT_FALSE(fs::exists(tmp.path() / "a.S"));

        std::string source = testsupport::ReadFile(tmp.path() / "a.s");
        EXPECT_EQ(source.find("NOP;"), std::string::npos) << source;
        std::vector<std::string> texts{
            "        RCALL Near\r\n",
            "        CALL Far\r\n",
            "        CALL Near\r\n",
            "        BRA Finish\r\n",
            "        MOVLW 'a'\r\n",
            "        DB \"Hello\", 0\r\n",
            "        Count@up RES5\r\n",
            "        BTFSC FLAGS, 4, A\r\n        MOVLB 3\r\n        MOVLB 4\r\n",
            "        BTFSS FLAGS,3,A\r\n        BTFSC STATUS,2,A\r\n        BRA Taken2\r\n"};
        if (level >= 2) {
            // One instruction to jump over: the skip forms.
            texts.push_back("        BTFSS STATUS,2\r\n        INCF RES1, F, A\r\n");
            texts.push_back("        BTFSS FLAGS,3\r\n        INCF RES2, F, A\r\n");
        } else {
            texts.push_back("        BZ ZSet\r\n");
            texts.push_back("        BTFSC FLAGS,3\r\n        BRA Skip1\r\n");
        }
        for (const auto& text : texts)
            EXPECT_NE(source.find(text), std::string::npos)
                << "level " << level << " lacks " << text << source;
        EXPECT_EQ(source.find("MOVLB 1"), std::string::npos);
        bool tightened = source.find("        BZ ZTaken\r\n") != std::string::npos;
        EXPECT_EQ(tightened, level >= 3) << source;

        if (std::string(listingName) != "a.lst") {
            EXPECT_FALSE(fs::exists(tmp.path() / "a.lst"));
        }
        std::string listing = testsupport::ReadFile(tmp.path() / listingName);
        EXPECT_EQ(listing.find("NOP;"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("gpasm-"), std::string::npos);
        EXPECT_NE(listing.find("__EOF"), std::string::npos);
        EXPECT_EQ(Simulate(tmp.path()), expected) << "level " << level;
    }
}
