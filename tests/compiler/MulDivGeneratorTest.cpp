// The "*", "/", "//", "**" and "*/" generators as text: golden lines for a few table rows, the
// routine each path calls and the flags it sets, the refused combinations, and the run-time
// routines' text.
#include <algorithm>
#include <sstream>

#include "tests/compiler/MulDivHarness.h"

namespace compilertest {
namespace {

using namespace compiler;

// Compares the text the generators write, without running it. All operands and work registers lie
// in the access bank, which keeps bank selects out of the expected lines.
class MulDivText : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        SetDeviceConstants();
        CompilePass = 4;
        OptimiserLevel = 0;
        for (const auto& [name, address] : std::vector<std::pair<std::string, int32_t>>{
                 {"WREG", 0xFE8}, {"STATUS", 0xFD8}, {"PRODL", 0xFF3}, {"PRODH", 0xFF4}})
            Symbol(name, address);
        // Variables in the access bank, so the lines carry ",0" and no bank selects.
        int32_t at = 0x20;
        // The addresses run on from 0x20, so the order of the names matters: the parts of a
        // variable must follow each other, low byte first, as W1 at 0x22 and W1H at 0x23. The last
        // name lands on 0x42, still in access RAM.
        for (const char* v : {"B1", "B2", "W1", "W1H", "W2", "W2H", "D1", "D1H", "D1HH", "D1HHH", "D2", "D2H",
                              "D2HH", "D2HHH", "PP0", "PP0H", "PP0HH", "PP0HHH", "PP1", "PP1H", "PP1HH", "PP1HHH",
                              "PP2", "PP2H", "PP2HH", "PP2HHH", "PP3", "PP3H", "PP4", "PP4H", "PP6H", "PPZ",
                              "PPZH", "PPZHH", "PPZHHH"})
            Symbol(v, at++);
    }
    // Errors are reported in pass 3 and code is written in pass 4, so a refused operation has to
    // go through both. The callers can then check that there is one message in all and no code.
    // The pass is left at 4, as SetUp set it.
    static std::vector<std::string> ErrorsOf(void (*generate)()) {
        CompilePass = 3;
        generate();
        CompilePass = 4;
        generate();
        return Messages();
    }
};

TEST_F(MulDivText, WordByPowerOfTwoIsAnInlineShiftLoop) {
    // Fixes the number in the expected label D@LB7. The loop takes one number, so the counter is 8
    // afterwards.
    GeneratorLabelCounter = 7;
    // 16 is 2 to the 4th, so W counts four passes. Each clears the carry first, so that a 0 enters
    // at the top, then shifts the high byte before the low one, so that the bit that falls out of
    // W2H goes through the carry into W2. The shifts work on the copy and W1 keeps its value.
    Integer_divide_WCW("W1", "16", "W2");
    const std::vector<std::string> expected = {
        "\tMovff W1,W2",       "\tMovff W1H,W2H",  "\tMovlw 4",       "D@LB7",
        "\tBcf STATUS,0,0",    "\tRrcf W2H,F,0",   "\tRrcf W2,F,0",   "\tDecfsz WREG,F,0",
        "\tBra D@LB7"};
    EXPECT_EQ(Code(), expected);
    EXPECT_EQ(GeneratorLabelCounter, 8);
    // Slot 945 asks the library for the 16-bit division; a set flag would add a routine that this
    // code never calls.
    EXPECT_EQ(RequiredRoutineFlags[945], 0) << "no division routine";
}

TEST_F(MulDivText, WordByThreeCallsTheWordRoutine) {
    // The dividend goes into PP0 and the divisor into PP1. The routine returns the low byte of the
    // quotient in W and the high byte in PP0H, so W has to be stored directly after the call.
    Integer_divide_WCW("W1", "3", "W2");
    const std::vector<std::string> expected = {
        "\tMovff W1,PP0", "\tMovff W1H,PP0H", "\tMovlw 3", "\tMovwf PP1,0", "\tClrf PP1H,0",
        "\tF@Call d@vd",  "\tMovwf W2,0",     "\tMovff PP0H,W2H"};
    EXPECT_EQ(Code(), expected);
    // The flag is what makes the library block write d@vd; a call without it would have no target.
    EXPECT_EQ(RequiredRoutineFlags[945], 1);
}

// For a power of two the remainder is the value ANDed with the divisor less 1: 16 gives 15. 4096
// gives 0x0FFF, whose low byte is all ones, so the low byte is copied unchanged and only the high
// byte is masked, with 15. In place, the low byte needs no code at all.
TEST_F(MulDivText, RemainderByPowersOfTwoIsAMask) {
    auto lines = [](void (*generate)()) {
        CodeList.Clear();
        // The second row ends with 15 still in W. Without this reset the Movlw 15 of the next row
        // could be left out as already loaded.
        WValueUnknown = 1;
        generate();
        return Code();
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(lines([] { Integer_modulus_BCB("B1", "16", "B2"); }), (V{"\tMovlw 15", "\tAndwf B1,W,0", "\tMovwf B2,0"}));
    EXPECT_EQ(lines([] { Integer_modulus_BCB("B1", "16", "B1"); }), (V{"\tMovlw 15", "\tAndwf B1,F,0"}));
    EXPECT_EQ(lines([] { Integer_modulus_WCW("W1", "4096", "W2"); }),
              (V{"\tMovff W1,W2", "\tMovlw 15", "\tAndwf W1H,W,0", "\tMovwf W2H,0"}));
    EXPECT_EQ(lines([] { Integer_modulus_WCW("W1", "4096", "W1"); }), (V{"\tMovlw 15", "\tAndwf W1H,F,0"}));
}

TEST_F(MulDivText, ByteByConstantTakesOnlyTheLowByteOfTheConstant) {
    // The list is not cleared between the calls, so the expected lines are those of all three
    // together. 256 leaves 0 and clears the result. 771 is 3 * 256 + 3, so it multiplies by 3: B1
    // shifted left once, plus B1.
    Integer_multiply_BCB("B1", "257", "B1");  // x 1 in place: nothing
    Integer_multiply_BCB("B1", "256", "B2");
    Integer_multiply_BCB("B1", "771", "B2");  // 3 modulo 256
    const std::vector<std::string> expected = {
        "\tClrf B2,0",
        "\tBcf STATUS,0,0", "\tRlcf B1,W,0", "\tAddwf B1,W,0", "\tMovwf B2,0"};
    EXPECT_EQ(Code(), expected);
}

TEST_F(MulDivText, WordSquaredInPlaceMultipliesTheSavedCopyByItself) {
    // The first product is stored in W1 while the factors are still needed, so both bytes are
    // saved in PP2 and PP2H beforehand. The product of the two high bytes lies wholly above 16
    // bits and is left out. With W1 = 0x0102 the low product is 4 and each cross product adds 2 to
    // the high byte, giving 0x0404 = 1028, which is 258 * 258 modulo 65536.
    Integer_multiply_WWW("W1", "W1", "W1");
    const std::vector<std::string> expected = {
        "\tMovff W1H,PP2H", "\tMovf W1,W,0",      "\tMovwf PP2,0",
        "\tMulwf PP2,0",    "\tMovff PRODL,W1",   "\tMovff PRODH,W1H",
        "\tMovf PP2H,W,0",  "\tMulwf PP2,0",      "\tMovf PRODL,W,0",  "\tAddwf W1H,F,0",
        "\tMovf PP2,W,0",   "\tMulwf PP2H,0",     "\tMovf PRODL,W,0",  "\tAddwf W1H,F,0"};
    EXPECT_EQ(Code(), expected);
}

// Covers quotients and remainders, results in W and in variables, and divisions of two constants.
// Each must end in the same error.
TEST_F(MulDivText, ConstantDivisorZeroIsAlwaysError64) {
    using Gen = void (*)();
    const std::vector<std::pair<const char*, Gen>> members = {
        {"BCB /", [] { Integer_divide_BCB("B1", "0", "B2"); }},
        {"BCA /", [] { Integer_divide_BCA("B1", "0"); }},
        {"WCW /", [] { Integer_divide_WCW("W1", "0", "W2"); }},
        {"WCD /", [] { Integer_divide_WCD("W1", "0", "D2"); }},
        {"DCT /", [] { Integer_divide_DCT("D1", "0", "B2", 3); }},
        {"TCB /", [] { Integer_divide_TCB("B1", 2, "0", "B2"); }},
        {"CCW /", [] { Integer_divide_CCW("100", "0", "W2"); }},
        {"BCB //", [] { Integer_modulus_BCB("B1", "0", "B2"); }},
        {"WCA //", [] { Integer_modulus_WCA("W1", "0"); }},
        {"DCD //", [] { Integer_modulus_DCD("D1", "0", "D2"); }},
        {"CCD //", [] { Integer_modulus_CCD("17", "0", "D2"); }},
    };
    for (const auto& [what, generate] : members) {
        MessageList.Clear();
        CodeList.Clear();
        // The error of one member marks the line as faulty. The mark and the count are cleared so
        // that every member starts like the first.
        DiagnosticState.LineHasError = 0;
        DiagnosticState.ErrorCount = 0;
        auto messages = ErrorsOf(generate);
        // One message for the two passes together: pass 4 must not repeat what pass 3 reported.
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_NE(messages[0].find("Division by Zero"), std::string::npos) << what << ": " << messages[0];
        EXPECT_TRUE(Code().empty()) << what;
    }
}

// These combinations have a function of their own to call, but it answers with an error that names
// the operation and writes no code.
TEST_F(MulDivText, RefusedOperandCombinations) {
    struct Row {
        const char* what;
        void (*generate)();
        const char* text;
    };
    const std::vector<Row> rows = {
        {"B / T", [] { Integer_divide_BTB("B1", "B2", 1, "B2"); }, "Unsupported Divide operation"},
        {"T // B", [] { Integer_modulus_TBW("B1", 1, "B2", "W2"); }, "Unsupported Modulus operation"},
        {"T ** W", [] { Integer_mulhigh_TWW("B1", 1, "W1", "W2"); }, "Unsupported Multiply High operation"},
    };
    for (const auto& row : rows) {
        MessageList.Clear();
        CodeList.Clear();
        DiagnosticState.LineHasError = 0;
        auto messages = ErrorsOf(row.generate);
        ASSERT_EQ(messages.size(), 1u) << row.what;
        EXPECT_NE(messages[0].find(row.text), std::string::npos) << messages[0];
        EXPECT_TRUE(Code().empty()) << row.what;
    }
}

// A fractional constant is never truncated: the product or quotient is formed in float.
TEST_F(MulDivText, FractionalConstantComputesInFloat) {
    // Only the marks of the floating path are checked: the multiply or divide routine, the
    // conversion back to an integer, and the store. With B1 = 4 the product is 10, where a
    // constant cut to 2 would give 8.
    for (bool divide : {false, true}) {
        CodeList.Clear();
        MessageList.Clear();
        if (divide)
            Integer_divide_BCB("B1", "2.5", "B2");
        else
            Integer_multiply_BCB("B1", "2.5", "B2");
        EXPECT_TRUE(Messages().empty());
        const auto& code = Code();
        EXPECT_NE(std::find(code.begin(), code.end(), divide ? "\tF@Call FPD@32" : "\tF@Call FPM@32"), code.end());
        EXPECT_NE(std::find(code.begin(), code.end(), "\tF@Call Fl32@ToInt32"), code.end());
        // The low byte of the converted integer arrives in W, which is all that a byte result
        // needs.
        EXPECT_EQ(code.back(), "\tMovwf B2,0");
    }
}

TEST_F(MulDivText, ByteDivisionPicksTheRoutineByWhatTheProgramHas) {
    // Nothing else needs the 16-bit division yet, so the byte division asks for its own routine,
    // dvd@8x8, through slot 957.
    Integer_divide_BBB("B1", "B2", "B2");
    EXPECT_EQ(RequiredRoutineFlags[957], 1);
    EXPECT_EQ(Code().back(), "\tMovwf B2,0");
    EXPECT_NE(std::find(Code().begin(), Code().end(), "\tF@Call dvd@8x8"), Code().end());
    CodeList.Clear();
    RequiredRoutineFlags[945] = 1;  // a word division elsewhere in the program
    Integer_divide_BBB("B1", "B2", "B2");
    // With d@vd in the program anyway, its byte entry bd@vd serves instead, through slot 946. The
    // flag that the first division set for the separate routine is taken back.
    EXPECT_EQ(RequiredRoutineFlags[957], 0);
    EXPECT_EQ(RequiredRoutineFlags[946], 1);
    EXPECT_NE(std::find(Code().begin(), Code().end(), "\tF@Call bd@vd"), Code().end());
}

// The signed routine is the default and UnsignedDwords switches to the unsigned one. The two have
// separate slots, 949 and 950.
TEST_F(MulDivText, DwordDivisionFollowsUnsignedDwords) {
    Integer_divide_DCD("D1", "7", "D2");
    EXPECT_EQ(RequiredRoutineFlags[949], 1);
    EXPECT_NE(std::find(Code().begin(), Code().end(), "\tF@Call l@div"), Code().end());
    CodeList.Clear();
    UnsignedDwords = 1;
    Integer_modulus_DWB("D1", "W1", "B2");
    EXPECT_EQ(RequiredRoutineFlags[950], 1);
    EXPECT_NE(std::find(Code().begin(), Code().end(), "\tF@Call lu@mod"), Code().end());
    // The remainder is returned in PPZ and up; a byte result copies just the lowest byte.
    EXPECT_EQ(Code().back(), "\tMovff PPZ,B2");
}

// Goes through the dispatcher and not through a generator directly, so the whole record has to be
// filled in, and TypeTriple must agree with the three letters. "**" yields the product shifted
// right by 16 bits, which fits in a word: 65535 * 1000 gives 999. The upper half of the dword is
// therefore 0.
TEST_F(MulDivText, HighWordIntoADwordClearsTheUpperWordFirst) {
    OperationRecord.Operand1 = {"W1", 1, 0};
    OperationRecord.Operand2 = {"1000", 11, 0};
    OperationRecord.Result = {"D2", 4, 0};
    OperationRecord.Operand1Letter = "W";
    OperationRecord.Operand2Letter = "C";
    OperationRecord.ResultLetter = "D";
    OperationRecord.TypeTriple = "WCD";
    OperationRecord.OperatorNumber = 5;  // "**"
    GenerateBinaryOperation();
    ASSERT_GE(Code().size(), 2u);
    EXPECT_EQ(Code()[0], "\tClrf D2HH,0");
    EXPECT_EQ(Code()[1], "\tClrf D2HHH,0");
    EXPECT_EQ(RequiredRoutineFlags[4], 1) << "m@py in its full form";
}

// ---------------------------------------------------------------------------------------------
// The routines' text
// ---------------------------------------------------------------------------------------------

std::vector<std::string> LibraryLines() {
    // Must come before the writer, because the routines name their registers by numeric address.
    // The block is chosen by RequiredRoutineFlags, so callers set their slots before they call
    // this.
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    WriteIntegerMulDivBlock(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}

TEST_F(MulDivText, WordDivisionRoutineWithItsByteEntry) {
    // Slot 945 asks for the division and 946 for its byte entry in front of it. The entry clears
    // both high bytes, puts the divisor from W into PP1 and runs on into d@vd without a jump, so
    // nothing may come between them.
    RequiredRoutineFlags[945] = RequiredRoutineFlags[946] = 1;
    const auto lines = LibraryLines();
    const std::string pp0 = Dec(AddressOf("PP0")), pp1h = Dec(AddressOf("PP1H")), pp1 = Dec(AddressOf("PP1"));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "bd@vd");
    EXPECT_EQ(lines[1], "\tClrf " + Dec(AddressOf("PP0H")));
    EXPECT_EQ(lines[2], "\tClrf " + pp1h);
    EXPECT_EQ(lines[3], "\tMovwf " + pp1);
    EXPECT_EQ(lines[4], "d@vd");
    EXPECT_EQ(lines.back(), "\tReturn ");
    // The quotient's low byte is loaded into W just before the return; the generated code stores W
    // right after the call and relies on this.
    EXPECT_EQ(lines[lines.size() - 2], "\tMovf " + pp0 + ",W");
}

// The 16-bit division's partial remainder never reaches bit 16, so its loop has no branch for
// one that does; that branch (a cycle a pass) belongs to the 32-bit dividend's loop alone, which
// is written only for its callers (DIV32, HPWM).
TEST_F(MulDivText, OnlyTheWideDividendLoopBranchesOnARemainderOutOf16Bits) {
    struct Case {
        std::vector<int> slots;
        // Whether the loop for a 32-bit dividend, d@vd2, is expected next to d@vd.
        bool wide;
    };
    for (const Case& c : {Case{{945}, false}, Case{{945, 946}, false}, Case{{948}, true}, Case{{945, 901}, true}}) {
        // The slots of the case before must not leak into this one: a wide case would otherwise
        // leave d@vd2 in a narrow one.
        std::fill(std::begin(RequiredRoutineFlags), std::end(RequiredRoutineFlags), 0);
        for (int slot : c.slots) RequiredRoutineFlags[slot] = 1;
        const auto lines = LibraryLines();
        // Counts exact lines, so a routine written twice fails as well as one left out.
        const auto has = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
        EXPECT_EQ(has("d@vd"), 1) << c.slots.front();
        EXPECT_EQ(has("d@vd2"), c.wide ? 1 : 0) << c.slots.back();
        EXPECT_EQ(has("\tBc dv@sb"), c.wide ? 1 : 0) << c.slots.back();
        // The 16-bit loop: from its label to its back branch, no Bc.
        const auto from = std::find(lines.begin(), lines.end(), "dv@lp");
        const auto to = std::find(from, lines.end(), "\tBra dv@lp");
        // Also catches a missing dv@lp label: the search for the branch then starts at the end and
        // finds nothing.
        ASSERT_NE(to, lines.end());
        // The blank after Bc keeps Bcf, which the prefix would otherwise match, out of the count.
        EXPECT_EQ(std::count_if(from, to, [](const std::string& l) { return l.rfind("\tBc ", 0) == 0; }), 0);
    }
}

TEST_F(MulDivText, RoutinesComeInTheirFixedOrderAndDiv32PullsInTheDivision) {
    // The order of these slots has no influence on the output. Neither 945 nor 948 is set, yet
    // d@vd and d@vd2 are expected, since the DIV32 routine of slot 947 needs the division.
    for (int slot : {944, 947, 949, 950, 952, 957}) RequiredRoutineFlags[slot] = 1;
    const auto lines = LibraryLines();
    std::vector<std::string> labels;
    // Collects the labels: lines that start without a tab and contain "@". Those with "32X32" in
    // them are passed over.
    for (const auto& l : lines)
        if (!l.empty() && l[0] != '\t' && l.find('@') != std::string::npos && l.find("32X32") == std::string::npos)
            labels.push_back(l);
    const std::vector<std::string> expected = {"l@div", "l@mod", "lu@div", "lu@mod", "dvd@8x8", "dv@32", "dv@32w",
                                               "dv@32p", "d@vd", "dv@lp", "d@k", "d@vd2", "dv@lp2", "dv@sb", "d@k2",
                                               "al@mul", "m@py"};
    EXPECT_EQ(labels, expected);
}

TEST_F(MulDivText, RoutinesSuppliedByTheIncludeFileLeaveOnlyTheirMarkers) {
    // The first three slots ask for routines and the last three say that the include file has
    // them. The markers keep the library's order, the byte division before the word division and
    // the multiply last.
    for (int slot : {944, 945, 957, 1019, 1020, 1021}) RequiredRoutineFlags[slot] = 1;
    const std::vector<std::string> expected = {"DIVIDE8X8#REQ = 1", "DIVIDE#REQ = 1", "MULTIPLY#REQ = 1"};
    EXPECT_EQ(LibraryLines(), expected);
}

}  // namespace
}  // namespace compilertest
