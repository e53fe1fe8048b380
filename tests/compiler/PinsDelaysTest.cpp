// Pins, delays and sleep: every version of the microsecond routine timed in gpsim (watchdog off
// and on), the bit-mask routine placed across a 256-byte page, the cycle-delay lines of DELAYCS,
// and the failure texts of the statements through the installed driver.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_delays.h"
#include "compiler/library/Library_18_pins.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Device_io.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace {

namespace gs = compilertest::gpsim;

// The cycles of the routine from "dl@us" up to and including its return, for W = 1, 10, 100 and
// 255, and of "dlus@w" with 1000, for every oscillator that has a version.
struct VariantTiming {
    int mhz;
    int c1, c10, c100, c255, w1000;
};
const VariantTiming kTimings[] = {
    {3, 14, 14, 86, 221, 895},        {4, 18, 19, 97, 252, 996},        {7, 18, 19, 197, 508, 1996},
    {8, 15, 17, 197, 507, 1996},      {10, 14, 22, 247, 634, 2496},     {11, 18, 21, 291, 756, 2990},
    {12, 12, 27, 297, 762, 2996},     {14, 14, 15, 363, 983, 3965},     {16, 13, 37, 397, 1017, 3996},
    {19, 12, 47, 497, 1272, 4996},    {20, 12, 47, 497, 1272, 4996},    {21, 18, 18, 513, 1371, 5462},
    {22, 12, 58, 574, 1466, 5748},    {24, 9, 57, 597, 1527, 5996},     {25, 12, 62, 624, 1593, 6248},
    {26, 12, 64, 648, 1656, 6497},    {28, 13, 69, 697, 1783, 6996},    {29, 14, 72, 722, 1847, 7246},
    {32, 13, 77, 797, 2037, 7996},    {34, 14, 82, 844, 2163, 8493},    {40, 8, 98, 998, 2548, 9997},
    {44, 23, 111, 1097, 2804, 10996}, {48, 9, 117, 1197, 3057, 11996},  {56, 25, 137, 1397, 3567, 13996},
    {64, 13, 157, 1597, 4077, 15996}, {80, 17, 197, 1997, 5097, 19996}, {88, 20, 218, 2198, 5608, 21997},
    {96, 21, 237, 2397, 6117, 23996}, {100, 21, 246, 2496, 6371, 24995},
};

struct VariantCase {
    VariantTiming timing;
    bool watchdog;
    std::string Describe() const {
        return "XTAL " + std::to_string(timing.mhz) + (watchdog ? " with WATCHDOG" : "");
    }
};

// PP0 and PP0H of the routine at 0x10 and 0x11.
std::string VariantProgram(const VariantCase& c) {
    compiler::WatchdogEnabled = c.watchdog ? 1 : 0;
    std::ostringstream routine;
    compiler::LibraryWriter w(routine);
    EXPECT_TRUE(compiler::WriteMicrosecondDelay(w, c.timing.mhz, "16", "17"));
    compiler::WatchdogEnabled = 0;
    std::ostringstream code;
    // A breakpoint where the run starts would not stop it: the first label comes after a nop.
    code << gs::kHead << " org 0\n\tnop\n";
    const int counts[] = {1, 10, 100, 255};
    const int cycles[] = {c.timing.c1, c.timing.c10, c.timing.c100, c.timing.c255};
    // Each measured stretch: the load of W (1), the call (2) and the routine.
    for (int k = 0; k < 4; ++k) {
        code << "; EXPECT CYCLES FROM M" << k << " TO E" << k << " = " << cycles[k] + 3 << "\n";
        code << "M" << k << "\n\tmovlw " << counts[k] << "\n\tcall dl@us\nE" << k << "\n";
    }
    code << "; EXPECT CYCLES FROM MW TO EW = " << c.timing.w1000 + 3 << "\n";
    code << "\tmovlw 3\n\tmovwf 17\nMW\n\tmovlw 232\n\tcall dlus@w\nEW\n";
    code << "; EXPECT END\n\tsleep\n" << routine.str() << "__EOF\n END\n";
    return code.str();
}

TEST(PinsDelaysRun, EveryMicrosecondVersionTakesItsCycles) {
    compiler::ResetCompilerState();
    std::vector<VariantCase> cases;
    for (const VariantTiming& t : kTimings)
        for (bool wdt : {false, true}) cases.push_back({t, wdt});
    const gs::RunRules rules{"usdelay", "TARVEL_KEEP_USDELAY", {}};
    auto failures = gs::RunInBatches<VariantCase>(
        cases, rules, 1, 4, [](const VariantCase& c) { return c.Describe(); },
        [](const std::vector<VariantCase>& list) {
            gs::Batch b;
            b.text = VariantProgram(list[0]);
            return b;
        });
    gs::ExpectNoFailures(failures, 20);
}

// The library's in-line cycle delay (the serial bit delays) takes exactly the cycles asked for,
// from the fillers alone through the W loop to the outer loop over 256 passes of its low count,
// with the watchdog cleared in it or not.
TEST(PinsDelaysRun, CycleDelayTakesExactlyItsCycles) {
    compiler::ResetCompilerState();
    const std::vector<int64_t> counts = {1,   2,   3,    5,    8,    9,    10,   11,     12,     13,     100,
                                         767, 768, 769,  770,  776,  777,  778,  779,    1000,   1544,   1547,
                                         1548, 5000, 83322, 197381, 197382, 197383, 198155, 198156, 1000000};
    for (bool wdt : {false, true}) {
        compiler::WatchdogEnabled = wdt ? 1 : 0;
        std::ostringstream code;
        code << gs::kHead << " org 0\n\tnop\n";
        for (size_t k = 0; k < counts.size(); ++k) {
            std::ostringstream block;
            compiler::LibraryWriter w(block);
            compiler::WriteCycleDelay(w, counts[k], "16", "17");
            code << "; EXPECT CYCLES FROM C" << k << " TO D" << k << " = " << counts[k] << "\n";
            code << "C" << k << "\n" << block.str() << "D" << k << "\n";
        }
        code << "; E2E-CYCLES 10000000\n\tsleep\n__EOF\n END\n";
        compiler::WatchdogEnabled = 0;
        std::string out;
        const gs::RunRules rules{"cycledelay", "TARVEL_KEEP_CYCLEDELAY", {}};
        EXPECT_TRUE(gs::RunWrapped(code.str(), rules, out)) << (wdt ? "WATCHDOG\n" : "") << out.substr(0, 3000);
    }
}

// The microsecond routine scales its count only where its version counts another clock than the
// real one by more than 0.75 %: the crystals off the whole MHz (alone or behind the PLL) and 21
// MHz, whose version counts 22 MHz's rate; every exact whole-MHz version is left as timed.
TEST(PinsDelaysLibrary, MicrosecondScalingWhereTheVersionCountsAnotherClock) {
    struct Case {
        int mhz;
        double clock;
        int step;
        bool longer;
        int offset;
    };
    const Case cases[] = {
        {7, 7.3, 22, false, 13},         {11, 11.0592, 20, false, 6},  {14, 14.32, 27, false, -2},
        {19, 19.66, 4, false, 5},        {21, 21.0, 12, false, -1},    {22, 22.1184, 10, false, 5},
        {4, 3.579545, 27, false, 25},    {28, 29.2, 11, true, 4},      {56, 57.28, 6, true, 2},
        {14, 14.31818, 27, false, -2},   {44, 44.2368, 0, false, 0},   {88, 88.4736, 0, false, 0},
    };
    for (const Case& c : cases) {
        const compiler::MicrosecondScale s = compiler::MicrosecondDelayScale(c.mhz, c.clock);
        EXPECT_EQ(s.Step, c.step) << c.mhz << " at " << c.clock;
        EXPECT_EQ(s.Longer, c.longer) << c.mhz << " at " << c.clock;
        EXPECT_EQ(s.Offset, c.offset) << c.mhz << " at " << c.clock;
    }
    for (int mhz : {4, 8, 10, 12, 16, 20, 24, 25, 26, 29, 32, 34, 40, 48, 64, 80, 96, 100})
        EXPECT_EQ(compiler::MicrosecondDelayScale(mhz, mhz).Step, 0) << mhz;
}

TEST(PinsDelaysLibrary, NoVersionIsAnErrorNamingTheFrequency) {
    compiler::ResetCompilerState();
    for (int mhz : {76, 84, 104, 2}) EXPECT_TRUE(compiler::MicrosecondDelayVariant(mhz).empty()) << mhz;
    std::ostringstream out;
    compiler::LibraryWriter w(out);
    EXPECT_FALSE(compiler::WriteMicrosecondDelay(w, 76, "16", "17"));
    EXPECT_EQ(out.str(), "");
    compiler::RequiredRoutineFlags[787] = 1;
    compiler::XtalMHz = 76;
    const int32_t before = compiler::DiagnosticState.ErrorCount;
    compiler::WriteDelayusBlock(w);
    EXPECT_EQ(compiler::DiagnosticState.ErrorCount, before + 1);
    ASSERT_FALSE(compiler::MessageList.lines.empty());
    EXPECT_NE(compiler::MessageList.lines.back().find("76MHz"), std::string::npos) << compiler::MessageList.lines.back();
    compiler::ResetCompilerState();
}

TEST(PinsDelaysLibrary, TheVersionFor64MegahertzReadsAsWritten) {
    compiler::ResetCompilerState();
    std::ostringstream out;
    compiler::LibraryWriter w(out);
    ASSERT_TRUE(compiler::WriteMicrosecondDelay(w, 64, "16", "17"));
    EXPECT_EQ(out.str(),
              "dl@us\n\tClrf 17\ndlus@w\n\tAddlw 254\n\tMovwf 16\n\tNop\n\tBra $ + 2\n\tBra $ + 2\n\tClrf 4072\n"
              "\tSubwfb 17,F\n\tBtfss 4056,0\n\tReturn \n\tDecf 16,F\n\tBra $ + 2\n\tBra $ + 2\n\tBra $ - 20\n");
}

// The bit-mask routine straddling the page boundary at 0x100 still gives 1 << n for n = 0 to 7
// (PP4 is RAM address 0 here).
TEST(PinsDelaysRun, BitMaskAcrossAPageBoundary) {
    compiler::ResetCompilerState();
    compiler::RequiredRoutineFlags[850] = 1;
    std::ostringstream block;
    compiler::LibraryWriter w(block);
    compiler::WritePinNumberBlock(w);
    ASSERT_NE(block.str().find("c@bt"), std::string::npos);
    gs::Cells cells;
    std::ostringstream body;
    body << " org 0\n\tgoto main\n org 0xF8\n" << block.str() << " org 0x200\nmain\n";
    for (int n = 0; n < 8; ++n) {
        const uint32_t cell = 0x60 + static_cast<uint32_t>(n);
        cells.Add("MASK" + std::to_string(n), cell, 1, 1 << n);
        body << "\tmovlw " << n + 8 * (n % 2) << "\n\tmovwf 0\n\tcall c@bt\n\tmovwf " << gs::Hex(cell) << "\n";
    }
    body << gs::kTail;
    std::string out;
    EXPECT_TRUE(gs::RunWrapped(cells.Program(gs::kHead, body.str()), {"bitmask", "TARVEL_KEEP_BITMASK", {}}, out))
        << out;
}

// DELAYCS n: the loop count, its fillers and the rest, "nop" or "clrwdt" for single cycles.
TEST(PinsDelaysCode, DelaycsLines) {
    using statementtests::CodeLines;
    statementtests::CompilePasses({"DELAYCS 13"}, 0);
    EXPECT_EQ(CodeLines(), (std::vector<std::string>{"\tmovlw 4", "\tnop", "\tdecfsz WREG,f", "\tbra $ - 2"}));
    statementtests::CompilePasses({"DELAYCS 9"}, 0);
    EXPECT_EQ(CodeLines(), (std::vector<std::string>{"\tbra $ + 2", "\tbra $ + 2", "\tbra $ + 2", "\tbra $ + 2", "\tnop"}));
    statementtests::CompilePasses({"DECLARE WATCHDOG ON", "DELAYCS 1"}, 0);
    EXPECT_EQ(CodeLines().back(), "\tclrwdt");
    statementtests::CompilePasses({"DELAYCS 776"}, 0);
    EXPECT_EQ(CodeLines(), (std::vector<std::string>{"\tmovlw 255", "\tbra $ + 2", "\tbra $ + 2", "\tbra $ + 2",
                                                     "\tbra $ + 2", "\tdecfsz WREG,f", "\tbra $ - 2", "\tbra $ + 2",
                                                     "\tnop"}));
    compiler::ResetCompilerState();
}

// The failure texts (and the warning of a count made whole), each from a program compiled through
// the installed driver.
TEST(PinsDelaysMessages, FailureTexts) {
    struct Case {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"DELAYCS 1001", "A maximum of 1000 cycles allowed with DelayCs"},
        {"DELAYCS B", "Only a Constant parameter allowed with DelayCs"},
        {"DELAYCS B + 1", "Only a Constant parameter allowed with DelayCs"},
        {"HIGH", "Variable or Value is Missing"},
        {"DELAYMS", "Variable or Value is Missing"},
        {"INPUT B + 1", "Expressions not supported at this position"},
        {"HIGH S", "Arrays or Strings not allowed as a Pin declaration"},
        {"OUTPUT A", "Arrays or Strings not allowed as a Pin declaration"},
        {"TOGGLE A", "Array variables not supported in TOGGLE"},
        {"TOGGLE D", "D is an unsupported variable type/value at this position"},
        {"TOGGLE \"AB\"", "A Quoted character string is not supported at this position"},
        {"DELAYMS S", "S is an unsupported variable type/value at this position"},
        {"DELAYUS -5", "-5 is an unsupported variable type/value at this position"},
        {"SLEEP \"AB\"", "A Quoted character string is not supported at this position"},
        {"NAP", "Variable or Value is Missing"},
        {"SWAP B", "Comma missing, or command terminated incorrectly"},
        {"SWAP B,", "Variable or Value is Missing"},
        {"SWAP F, B", "FLOAT is an unsupported variable type/value at this position"},
        {"SWAP A, B", "A is an unsupported variable type/value at this position"},
        {"SET 5", "General Syntax Error"},
        {"CLEAR \"AB\"", "A Quoted character string is not supported at this position"},
        {"HIGH 16", "Pin number 16 does not exist; pins are numbered 0 to 15"},
        {"TOGGLE -1", "-1 is an unsupported variable type/value at this position"},
        {"HIGH PORTE.3", "Port E of the PIC18F25K20 has only the input pin RE3"},
        {"INPUT PORTE", "Port E of the PIC18F25K20 has only the input pin RE3"},
        {"DELAYMS 70000", "A value above 65535 is not allowed at this position"},
        // A count with a fraction is made whole with a warning, not in silence.
        {"DELAYMS 2.5", "Value will be truncated to 2"},
        {"DELAYUS 10.5", "Value will be truncated to 10"},
        {"DELAYCS 3.5", "Value will be truncated to 3"},
        {"DELAYCS 1.5 * 3", "Value will be truncated to 4"},
        {"SLEEP 1.5", "Value will be truncated to 1"},
        {"PAUSE 2.5 + 1", "Value will be truncated to 3"},
    };
    platform::TempFolder tmp("tarvel-pins-msg-");
    ASSERT_TRUE(tmp.ok());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string stem = "m" + std::to_string(n++);
        const std::string program = "DIM B AS BYTE\nDIM D AS DWORD\nDIM F AS FLOAT\nDIM S AS STRING * 5\n"
                                    "DIM A[4] AS BYTE\n" + std::string(c.line) + "\nEND\n";
        const auto source = testsupport::WriteFile(tmp.path() / (stem + ".bas"), program);
        std::string output;
        platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}, platform::ChildOutput::Pipe,
                             &output);
        platform::TextList result;
        ASSERT_TRUE(result.LoadFromFile(tmp.path() / (stem + ".kve")));
        EXPECT_NE(result.Text().find("Line [6]"), std::string::npos) << result.Text();
        EXPECT_NE(result.Text().find(c.text), std::string::npos) << result.Text();
    }
}

TEST(PinsDelaysMessages, SleepWithoutTheWatchdogIsReminded) {
    platform::TempFolder tmp("tarvel-pins-rem-");
    ASSERT_TRUE(tmp.ok());
    const auto source = testsupport::WriteFile(tmp.path() / "rem.bas", "SLEEP 60\nEND\n");
    std::string output;
    platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}, platform::ChildOutput::Pipe,
                         &output);
    platform::TextList result;
    ASSERT_TRUE(result.LoadFromFile(tmp.path() / "rem.kve"));
    EXPECT_NE(result.Text().find("The WatchDog fuse is disabled, so the TArvel18 will never wake up on its own"),
              std::string::npos)
        << result.Text();
}

}  // namespace
