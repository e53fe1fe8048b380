// Golden text for a few rows of the "&", "|", "^", "<<", ">>", MAX, MIN, DIG and REV tables, the
// completeness of the tables, the refusals in the message format, and the float-result forms.
#include "compiler/bitwise/Float_integer_results.h"
#include "compiler/bitwise/Integer_and.h"
#include "compiler/bitwise/Integer_dig.h"
#include "compiler/bitwise/Integer_maximum.h"
#include "compiler/bitwise/Integer_minimum.h"
#include "compiler/bitwise/Integer_or.h"
#include "compiler/bitwise/Integer_reversebits.h"
#include "compiler/bitwise/Integer_shiftleft.h"
#include "compiler/bitwise/Integer_shiftright.h"
#include "compiler/bitwise/Integer_xor.h"
#include "compiler/emitter/Float_registers.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FamilyTableCheck.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// Fixture for comparing emitted assembly with golden lines. SetUp defines the operand symbols the
// rows name, and Run makes one generator call from a fixed starting state and returns the lines it
// wrote. The expected lists are exact: one extra, missing or reordered instruction fails a row.
class BitwiseGolden : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        // Each operand gets four consecutive byte symbols, low byte first: XX is 0x10, XXH 0x11,
        // XXHH 0x12, XXHHH 0x13, so one name can serve as a byte, word or dword. XX, YY and RR sit
        // low in bank 0, while B1 (0x1A0) is in bank 1 and B2 (0x2A0) in bank 2, which is what
        // makes a row using B1 need a Movlb.
        for (const auto& [name, a] : std::vector<std::pair<std::string, int>>{
                 {"XX", 0x10}, {"YY", 0x18}, {"RR", 0x20}, {"B1", 0x1A0}, {"B2", 0x2A0}, {"LATB", 0xF8A}}) {
            const char* parts[] = {"", "H", "HH", "HHH"};
            for (int k = 0; k < 4; ++k) Symbol(name + parts[k], a + k);
        }
        // The address is 0x40 plus the length of the name, so several names share one: PP0, PP1
        // and GPR all land on 0x43. The golden rows compare names, not addresses, so the symbols
        // need to exist here but not to be distinct.
        for (const char* n : {"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP2HH", "PP2HHH", "PP3", "PP3H", "GPR"})
            Symbol(n, 0x40 + static_cast<int>(std::string(n).size()));
        Symbol("PP_AARG", 0x50);
        Symbol("PP_AARGH", 0x51);
        Symbol("PP_AARGHH", 0x52);
        Symbol("PP_AARGHHH", 0x53);
    }

    // Resets the code list, bank, W tracking and label counter, so a row's text does not depend on
    // the rows run before it. Messages and RequiredRoutineFlags are left alone: a test that checks
    // them must clear them itself before calling.
    Lines Run(const std::function<void()>& call) {
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        GeneratorLabelCounter = 1;
        call();
        return Code();
    }
};

// Holds addresses of the objects the accessors return by reference, so those objects must live as
// long as this array. The modulus operation, op 3 in the later tests, has no table in this list.
const GeneratorFamily* const kFamilies[] = {&AndFamily(),     &OrFamily(),      &XorFamily(),
                                            &ShiftLeftFamily(), &ShiftRightFamily(), &MaximumFamily(),
                                            &MinimumFamily(), &DigFamily(),     &ReverseFamily()};

TEST_F(BitwiseGolden, EveryTableHasEveryIntegerTripleOnceAndForwardsWithinTheSameResult) {
    for (const GeneratorFamily* f : kFamilies) ExpectCompleteFamilyTable(*f);
}

TEST_F(BitwiseGolden, ShortFormsOfConstantMasks) {
    // The suffix of a generator name gives the types of first operand, second operand and result:
    // B byte, W word, D dword, T bit, C constant. Constants are passed as decimal text, and a bit
    // operand or result takes its bit number as an extra argument.
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
    };
    // A mask that changes nothing emits no code only when source and result are the same variable;
    // with RR as the result it is still a move. A mask that changes one bit becomes a single Bcf
    // or Bsf on the byte holding it: 256 is bit 0 of XXH. For d >> 12, loading bytes 1 and 2
    // already shifts by 8 and four rotates do the rest, each after clearing the carry so that a
    // zero enters at the top: 0x00345678 gives 0x3456, then 0x345, stored as 0x45. In w << 8 the
    // low byte must be copied up before it is cleared.
    const std::vector<Row> rows = {
        {"b = b & 127", [] { Integer_and_BCB("XX", "127", "XX"); }, {"\tBcf XX,7,0"}},
        {"b = b & 255", [] { Integer_and_BCB("XX", "255", "XX"); }, {}},
        {"b = b | 0", [] { Integer_or_BCB("XX", "0", "XX"); }, {}},
        {"b = b | 8", [] { Integer_or_BCB("XX", "8", "XX"); }, {"\tBsf XX,3,0"}},
        {"w = w | 256", [] { Integer_or_WCW("XX", "256", "XX"); }, {"\tBsf XXH,0,0"}},
        {"w = w & $7FFF", [] { Integer_and_WCW("XX", "32767", "XX"); }, {"\tBcf XXH,7,0"}},
        {"w = w & 65535", [] { Integer_and_WCW("XX", "65535", "XX"); }, {}},
        {"d = d | 4", [] { Integer_or_DCD("XX", "4", "XX"); }, {"\tBsf XX,2,0"}},
        {"b = b ^ 255", [] { Integer_xor_BCB("XX", "255", "XX"); }, {"\tMovlw 255", "\tXorwf XX,F,0"}},
        {"b2 = b & 255 is a move", [] { Integer_and_BCB("XX", "255", "RR"); }, {"\tMovff XX,RR"}},
        {"t = b & 4 copies bit 2", [] { Integer_and_BCT("XX", "4", "RR", 1); },
         {"\tBsf RR,1,0", "\tBtfss XX,2,0", "\tBcf RR,1,0"}},
        {"t = b | 3 sets the bit", [] { Integer_or_BCT("XX", "3", "RR", 1); }, {"\tBsf RR,1,0"}},
        {"b = 12 & 10 folds", [] { Integer_and_CCB("12", "10", "RR"); }, {"\tMovlw 8", "\tMovwf RR,0"}},
        {"b = d >> 12 works in PRODL/PRODH", [] { Integer_shiftright_DCB("XX", "12", "RR"); },
         {"\tMovff XXH,PRODL", "\tMovff XXHH,PRODH", "\tBcf STATUS,0,0", "\tRrcf PRODH,F,0", "\tRrcf PRODL,F,0",
          "\tBcf STATUS,0,0", "\tRrcf PRODH,F,0", "\tRrcf PRODL,F,0", "\tBcf STATUS,0,0", "\tRrcf PRODH,F,0",
          "\tRrcf PRODL,F,0", "\tBcf STATUS,0,0", "\tRrcf PRODH,F,0", "\tRrcf PRODL,F,0", "\tMovff PRODL,RR"}},
        {"w = w << 8 is a byte move", [] { Integer_shiftleft_WCW("XX", "8", "XX"); }, {"\tMovff XX,XXH", "\tClrf XX,0"}},
        {"w = w >> 16 clears", [] { Integer_shiftright_WCW("XX", "16", "RR"); }, {"\tClrf RR,0", "\tClrf RRH,0"}},
    };
    for (const auto& row : rows) EXPECT_EQ(Run(row.call), row.lines) << row.what;
}

TEST_F(BitwiseGolden, ABitCombinedInPlaceWithABitOfItsBankIsOneTestAndOneChange) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
    };
    // In place, AND only has to clear the target when the other bit is 0, and OR only has to set
    // it when the other bit is 1. XOR flips it with the mask 1 << 3 = 8, loaded before the test
    // because Btfsc can skip just one instruction. With B1 in another bank the value is built as 0
    // or 1 in W. The last Andlw 1 is needed because Movlw leaves the flags alone: it sets the zero
    // flag, STATUS bit 2, which then picks Bsf or Bcf.
    const std::vector<Row> rows = {
        {"t = t & t2", [] { Integer_and_TTT("XX", 1, "YY", 2, "XX", 1); }, {"\tBtfss YY,2,0", "\tBcf XX,1,0"}},
        {"t = t2 & t", [] { Integer_and_TTT("YY", 2, "XX", 1, "XX", 1); }, {"\tBtfss YY,2,0", "\tBcf XX,1,0"}},
        {"t = t | t2", [] { Integer_or_TTT("XX", 1, "YY", 2, "XX", 1); }, {"\tBtfsc YY,2,0", "\tBsf XX,1,0"}},
        {"t = t ^ t2", [] { Integer_xor_TTT("XX", 3, "YY", 2, "XX", 3); },
         {"\tMovlw 8", "\tBtfsc YY,2,0", "\tXorwf XX,F,0"}},
        {"t = t & t2, another bank: the result written once from W", [] { Integer_and_TTT("XX", 1, "B1", 2, "XX", 1); },
         {"\tClrf WREG,0", "\tBtfsc XX,1,0", "\tMovlw 1", "\tAndlw 1", "\tMovlb 1", "ram_bank = 1", "\tBtfss B1,2", "\tAndlw 0",
          "\tAndlw 1", "\tBtfss STATUS,2,0", "\tBsf XX,1,0", "\tBtfsc STATUS,2,0", "\tBcf XX,1,0"}},
        {"t = t & t, another bit of the same byte", [] { Integer_and_TTT("XX", 1, "XX", 2, "XX", 1); },
         {"\tBtfss XX,2,0", "\tBcf XX,1,0"}},
    };
    for (const auto& row : rows) EXPECT_EQ(Run(row.call), row.lines) << row.what;
}

// Two constants into a bit: "&", "|", "^", the shifts and MAX store the folded value as a
// constant assignment does (set by any nonzero low byte, with the warning above 1); MIN, DIG and
// REV keep bit 0, as their routines leave it.
TEST_F(BitwiseGolden, TwoConstantsIntoABit) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
        bool warns;
    };
    // 2 & 2 is 2, a nonzero low byte, so the bit is set and the warning is given. 256 ^ 0 is above
    // 1 too, but its low byte is 0, so the bit is cleared without a warning. 2 MIN 3 is also 2,
    // yet bit 0 of 2 is 0, so that bit is cleared, again silently.
    const std::vector<Row> rows = {
        {"t = 2 & 2", [] { Integer_and_CCT("2", "2", "RR", 1); }, {"\tBsf RR,1,0"}, true},
        {"t = 3 & 7", [] { Integer_and_CCT("3", "7", "RR", 1); }, {"\tBsf RR,1,0"}, true},
        {"t = 2 & 1", [] { Integer_and_CCT("2", "1", "RR", 1); }, {"\tBcf RR,1,0"}, false},
        {"t = 1 | 0", [] { Integer_or_CCT("1", "0", "RR", 1); }, {"\tBsf RR,1,0"}, false},
        {"t = 256 ^ 0", [] { Integer_xor_CCT("256", "0", "RR", 1); }, {"\tBcf RR,1,0"}, false},
        {"t = 1 << 1", [] { Integer_shiftleft_CCT("1", "1", "RR", 1); }, {"\tBsf RR,1,0"}, true},
        {"t = 2 MAX 1", [] { Integer_maximum_CCT("2", "1", "RR", 1); }, {"\tBsf RR,1,0"}, true},
        {"t = 2 MIN 3", [] { Integer_minimum_CCT("2", "3", "RR", 1); }, {"\tBcf RR,1,0"}, false},
        {"t = 12 DIG 0", [] { Integer_dig_CCT("12", "0", "RR", 1); }, {"\tBcf RR,1,0"}, false},
        {"t = 70001 DIG 0 reads the word 4465", [] { Integer_dig_CCT("70001", "0", "RR", 1); }, {"\tBsf RR,1,0"},
         false},
    };
    for (const auto& row : rows) {
        // Run does not clear messages, and the count below is for this row alone.
        MessageList.Clear();
        EXPECT_EQ(Run(row.call), row.lines) << row.what;
        EXPECT_EQ(Messages().size(), row.warns ? 1u : 0u) << row.what;
        if (row.warns && !Messages().empty()) {
            EXPECT_NE(Messages()[0].find("Values larger than 1 may not always be treated as 1"), std::string::npos);
        }
    }
}

TEST_F(BitwiseGolden, AFloatShiftedByAnIntegerCountIsShiftedAsItsFourBytes) {
    // Ops 10 and 11 are shift left and shift right. The loops cover 40 combinations of operator,
    // count type and result type, where result A is W.
    for (int op : {10, 11})
        for (char count : std::string("BCWD"))
            for (char result : std::string("ABWDF")) {
                MessageList.Clear();
                const std::string y = count == 'C' ? "12" : "YY";
                const Lines asFloat = Run([&] { Dispatch(op, "XX", 'F', y, count, "RR", result); });
                // Checked before the dword run, so that a message here can only come from the
                // float form.
                EXPECT_TRUE(Messages().empty()) << op << " F" << count << result;
                const Lines asDword = Run([&] { Dispatch(op, "XX", 'D', y, count, "RR", result); });
                EXPECT_EQ(asFloat, asDword) << op << " F" << count << result;
                // Two empty listings would also compare equal, so this is what gives the
                // comparison above its meaning.
                EXPECT_FALSE(asFloat.empty()) << op << " F" << count << result;
            }
}

TEST_F(BitwiseGolden, RunTimeCountsAndFunctionsCallTheirRoutines) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
        int slot;
    };
    // The first operand's bytes go to PP0/PP0H, or to PP2 and up for a dword, and the low byte of
    // the second operand is loaded into W last, just before the call. A word or byte result
    // returns its low byte in W and its high byte in PP0H; a dword comes back in PP2. The slot is
    // the index of the flag that the call must raise.
    const std::vector<Row> rows = {
        {"w = w << n", [] { Integer_shiftleft_WBW("XX", "YY", "RR"); },
         {"\tMovff XX,PP0", "\tMovff XXH,PP0H", "\tMovf YY,W,0", "\tF@Call l@sh", "\tMovwf RR,0", "\tMovff PP0H,RRH"},
         940},
        {"d = d >> n", [] { Integer_shiftright_DBD("XX", "YY", "RR"); },
         {"\tMovff XXHHH,PP2HHH", "\tMovff XXHH,PP2HH", "\tMovff XXH,PP2H", "\tMovff XX,PP2", "\tMovf YY,W,0",
          "\tF@Call ll@slr", "\tMovff PP2HHH,RRHHH", "\tMovff PP2HH,RRHH", "\tMovff PP2H,RRH", "\tMovff PP2,RR"},
         943},
        {"w = w max w", [] { Integer_maximum_WWW("XX", "YY", "RR"); },
         {"\tMovff XX,PP0", "\tMovff XXH,PP0H", "\tMovff YYH,PP1H", "\tMovf YY,W,0", "\tF@Call ma@x", "\tMovwf RR,0",
          "\tMovff PP0H,RRH"},
         819},
        {"b = b min b", [] { Integer_minimum_BBB("XX", "YY", "RR"); },
         {"\tMovff XX,PP0", "\tMovf YY,W,0", "\tF@Call min@b", "\tMovwf RR,0"}, 822},
        {"b = w dig b", [] { Integer_dig_WBB("XX", "YY", "RR"); },
         {"\tMovff XX,PP0", "\tMovff XXH,PP0H", "\tMovf YY,W,0", "\tF@Call dig", "\tMovwf RR,0"}, 860},
        {"w = w rev b", [] { Integer_reversebits_WBW("XX", "YY", "RR"); },
         {"\tMovff XX,PP0", "\tMovff XXH,PP0H", "\tMovf YY,W,0", "\tF@Call r@bs", "\tMovwf RR,0", "\tMovff PP0H,RRH"},
         935},
    };
    for (const auto& row : rows) {
        // Without this, a flag raised by an earlier row could hide a call that fails to request
        // its routine.
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        EXPECT_EQ(Run(row.call), row.lines) << row.what;
        EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(row.slot)], 1) << row.what;
    }
    // MAX or MIN of two constants, and with a constant beyond a word, is settled while compiling.
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    EXPECT_EQ(Run([] { Integer_minimum_CCB("300", "7", "RR"); }), (Lines{"\tMovlw 7", "\tMovwf RR,0"}));
    // A byte can never exceed 70000, so the maximum is the constant itself, whatever XX holds.
    // 70000 is 0x00011170, stored from the top byte down as 0, 1, 17 and 112.
    EXPECT_EQ(Run([] { Integer_maximum_BCD("XX", "70000", "RR"); }),
              (Lines{"\tClrf RRHHH,0", "\tMovlw 1", "\tMovwf RRHH,0", "\tMovlw 17", "\tMovwf RRH,0", "\tMovlw 112", "\tMovwf RR,0"}));
    // A word is at most 65535, so the minimum with 70000 is the word, and the code is two moves.
    EXPECT_EQ(Run([] { Integer_minimum_WCW("XX", "70000", "RR"); }), (Lines{"\tMovff XX,RR", "\tMovff XXH,RRH"}));
    // Slot 819 is the one the word MAX row above raises. The flags were cleared before the three
    // calls, so a routine request from any of them would show here.
    EXPECT_EQ(RequiredRoutineFlags[819], 0);
    EXPECT_EQ(RequiredRoutineFlags[824], 0);
}

TEST_F(BitwiseGolden, RefusalsInTheMessageFormat) {
    CompilePass = 3;
    struct Row {
        int op;
        std::string triple;
        const char* text;
    };
    // The triple's letters are the two operand types and the result type, with F for float. The
    // wording can depend on more than the operator: MAX with a float operand is "Unsupported
    // Maximum operation", but MAX of a bit and a byte into a float is "not supported in MAX".
    const std::vector<Row> rows = {
        {7, "FCB", "This type of expression not supported in BITWISE AND"},
        {8, "BFB", "This type of expression not supported in BITWISE OR"},
        {9, "FFW", "This type of expression not supported in BITWISE XOR"},
        {10, "TCB", "Unsupported Shift Left operation"},
        {11, "BTB", "Unsupported Shift Right operation"},
        {15, "FCB", "Unsupported Maximum operation"},
        {16, "WDW", "Unsupported Minimum operation"},
        {18, "WDW", "Unsupported Digit operation"},
        {17, "TDD", "Unsupported Reverse operation"},
        {15, "TBF", "This type of expression not supported in MAX"},
        {17, "TCF", "This type of expression not supported in REVERSE"},
        {18, "DBF", "Unsupported Digit operation"},
        {3, "TBF", "Unsupported Modulus operation"},
        {10, "FTD", "Unsupported Shift Left operation"},
        {11, "FFW", "Unsupported Shift Right operation"},
    };
    for (const auto& row : rows) {
        MessageList.Clear();
        // Clearing the error mark along with the messages lets each row start like a fresh source
        // line.
        DiagnosticState.LineHasError = 0;
        Dispatch(row.op, "XX", row.triple[0], "YY", row.triple[1], "RR", row.triple[2]);
        // An ASSERT, because the next line reads the first message and must not run on an empty
        // list.
        ASSERT_EQ(Messages().size(), 1u) << row.op << " " << row.triple;
        EXPECT_NE(Messages()[0].find(row.text), std::string::npos) << Messages()[0];
    }
    // A constant beyond a word shifted by a dword count into W; a word-sized one is shifted.
    for (int op : {10, 11})
        for (const char* constant : {"65536", "-1", "65535"}) {
            MessageList.Clear();
            DiagnosticState.LineHasError = 0;
            Dispatch(op, constant, 'C', "YY", 'D', "RR", 'A');
            // 65535 is the largest constant that still fits a word; 65536 and -1 both count as
            // beyond it.
            const bool refused = std::string(constant) != "65535";
            ASSERT_EQ(Messages().size(), refused ? 1u : 0u) << op << " " << constant;
            if (refused) {
                EXPECT_NE(Messages()[0].find("Arithmetic overflow in expression"), std::string::npos);
            }
        }
}

TEST_F(BitwiseGolden, FloatResultsConvertAWordOrADwordIntermediate) {
    // The intermediate is the integer type in which the operation is worked out before conversion
    // to float. 0 means there is none, as for MAX of a bit and a byte, which the refusal test
    // expects to be rejected.
    struct Row {
        int op;
        const char* triple;
        char intermediate;
    };
    // The intermediate is not simply the wider operand: a byte and a dword give D for OR, but W
    // for shift left and MIN.
    const std::vector<Row> rows = {
        {8, "BWF", 'W'},  {8, "BDF", 'D'},  {8, "CCF", 'D'}, {7, "WBF", 'W'},  {10, "BDF", 'W'}, {11, "WDF", 'D'},
        {15, "CBF", 'W'}, {16, "BDF", 'W'}, {17, "BWF", 'W'}, {18, "CCF", 'D'}, {18, "WDF", 0},  {3, "CBF", 'W'},
        {15, "TBF", 0},   {9, "TTF", 'W'},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FloatResultIntermediate(row.op, row.triple), row.intermediate) << row.op << " " << row.triple;
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    // A byte ORed with a word has a word intermediate, so the code must call the 16-bit conversion
    // and raise that routine's flag.
    const Lines code = Run([] { Dispatch(8, "XX", 'B', "YY", 'W', "RR", 'F'); });
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int16ToFloat], 1);
    ASSERT_FALSE(code.empty());
    EXPECT_NE(std::find(code.begin(), code.end(), "\tF@Call Int16@ToFl32"), code.end());
}

}  // namespace
}  // namespace compilertest
