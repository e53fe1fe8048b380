// Golden text for a few rows of the "+" and "-" member tables and of the operator dispatcher, the
// completeness of both tables, and the dispatcher's folding, routing and refusals.
#include <set>

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/arithmetic/Integer_divide.h"
#include "compiler/arithmetic/Integer_subtraction.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FamilyTableCheck.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

class ArithGolden : public CompilerTest {
protected:
    // The base set-up comes first, since the emitter state and the symbols are laid over it. The
    // tests then call generators directly and read the emitted lines through Code().
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        // XX, YY and RR in the access bank; B1 in bank 1, B2 in bank 2; SPLIT's bytes cross from
        // bank 1 into bank 2.
        for (const auto& [name, a] : std::vector<std::pair<std::string, int>>{
                 {"XX", 0x10}, {"YY", 0x18}, {"RR", 0x20}, {"B1", 0x1A0}, {"B2", 0x2A0}, {"SPLIT", 0x1FF}, {"SPLIT3", 0x1FD}}) {
            // Each name gets four consecutive bytes, so XX is followed by XXH, XXHH and XXHHH. A
            // bank is 256 bytes: SPLIT at 0x1FF has its second byte at 0x200, and SPLIT3 at 0x1FD
            // has only its fourth byte there.
            const char* parts[] = {"", "H", "HH", "HHH"};
            for (int k = 0; k < 4; ++k) Symbol(name + parts[k], a + k);
        }
        // Lets a row show that "in place" is decided by address: adding 0 to XX with the result in
        // RX emits nothing.
        Symbol("RX", 0x10);  // another name of XX's address
        // The scratch byte into which the bit operands of the TBD and DTD rows are widened.
        Symbol("PP3", 0x30);
    }
};

TEST_F(ArithGolden, BothTablesHaveEveryIntegerTripleAndForwardsToRowsOfTheSameResult) {
    for (const GeneratorFamily* f : {&AdditionFamily(), &SubtractionFamily()}) ExpectCompleteFamilyTable(*f);
}

// The three letters of a generator name stand for the first operand, the second operand and the
// result. Going by the rows, B is a byte, W a word, D a dword, T a bit, C a constant, and A a
// result left in the W register.
TEST_F(ArithGolden, AdditionRows) {
    struct Row {
        const char* what;
        // Wrapped in a function so that the generator runs after the loop has reset the emitter,
        // not while the table is being built.
        std::function<void()> call;
        Lines lines;
    };
    // Carry handling explains most of the sequences. After Incf the moves and Clrf leave carry
    // alone, so Addwfc still adds it to the high byte. Infsnz skips a single instruction, so it
    // serves only when both bytes share a bank; across two banks the skip would hit the Movlb, and
    // the carry is added with WREG at 0 instead. In 65535 the low two bytes are both 255, so W is
    // loaded once for them.
    const std::vector<Row> rows = {
        {"BCB in place with 0", [] { Integer_addition_BCB("XX", "0", "RX"); }, {}},
        {"BCB in place with 256", [] { Integer_addition_BCB("XX", "256", "XX"); }, {}},
        {"BCA with 255", [] { Integer_addition_BCA("XX", "255"); }, {"\tDecf XX,W,0"}},
        {"BCA with -1", [] { Integer_addition_BCA("XX", "-1"); }, {"\tDecf XX,W,0"}},
        {"BCW with 1", [] { Integer_addition_BCW("XX", "1", "RR"); },
         {"\tIncf XX,W,0", "\tMovwf RR,0", "\tMovlw 0", "\tClrf RRH,0", "\tAddwfc RRH,F,0"}},
        {"BCW with 257", [] { Integer_addition_BCW("XX", "257", "RR"); },
         {"\tIncf XX,W,0", "\tMovwf RR,0", "\tClrf RRH,0", "\tMovlw 1", "\tAddwfc RRH,F,0"}},
        {"CBW is BCW with the operands swapped", [] { Integer_addition_CBW("1", "XX", "RR"); },
         {"\tIncf XX,W,0", "\tMovwf RR,0", "\tMovlw 0", "\tClrf RRH,0", "\tAddwfc RRH,F,0"}},
        {"CWW in place with 1, one bank", [] { Integer_addition_CWW("1", "B1", "B1"); },
         {"\tMovlb 1", "ram_bank = 1", "\tInfsnz B1,F", "\tIncf B1H,F"}},
        {"CWW in place with 1, two banks", [] { Integer_addition_CWW("1", "SPLIT", "SPLIT"); },
         {"\tMovlb 1", "ram_bank = 1", "\tIncf SPLIT,F", "\tClrf WREG,0", "\tMovlb 2", "ram_bank = 2",
          "\tAddwfc SPLITH,F"}},
        {"CDD in place with 65535", [] { Integer_addition_CDD("65535", "RR", "RR"); },
         {"\tMovlw 255", "\tAddwf RR,F,0", "\tAddwfc RRH,F,0", "\tMovlw 0", "\tAddwfc RRHH,F,0",
          "\tAddwfc RRHHH,F,0"}},
        {"TTT: the exclusive or of two bits", [] { Integer_addition_TTT("XX", 1, "YY", 2, "RR", 3); },
         {"\tClrf WREG,0", "\tBtfsc XX,1,0", "\tAddlw 1", "\tBtfsc YY,2,0", "\tXorlw 1", "\tBtfsc STATUS,2,0",
          "\tBcf RR,3,0", "\tBtfss STATUS,2,0", "\tBsf RR,3,0"}},
        {"CCB hands the literal sum to the byte store", [] { Integer_addition_CCB("200", "100", "RR"); },
         {"\tMovlw 300", "\tMovwf RR,0"}},
        {"TBD widens the bit into PP3 first", [] { Integer_addition_TBD("XX", 4, "YY", "RR"); },
         {"\tClrf PP3,0", "\tBtfsc XX,4,0", "\tIncf PP3,F,0", "\tMovf PP3,W,0", "\tAddwf YY,W,0", "\tMovwf RR,0",
          "\tClrf RRH,0", "\tRlcf RRH,F,0", "\tClrf RRHH,0", "\tClrf RRHHH,0"}},
    };
    for (const auto& row : rows) {
        // Rows must not depend on each other. The old code is dropped, bank 0 is selected so that
        // a row outside it has to emit its own Movlb, and W is marked unknown so that nothing is
        // assumed about a value from the row before.
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        row.call();
        EXPECT_EQ(Code(), row.lines) << row.what;
    }
}

TEST_F(ArithGolden, SubtractionRows) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
    };
    // Sublw 5 gives 5 - W, so a negation follows: from 7 it makes -2 and then 2. 2048 is 8 * 256,
    // its low byte is 0, and only the high byte is touched. 4464 is 17 * 256 + 112, hence the two
    // literals for 70000. The BWD row extends the sign by hand: the top byte is cleared and then
    // decremented to 255 if bit 7 of the byte below is set, with bank switches between the two.
    const std::vector<Row> rows = {
        {"BCA of W with 1", [] { Integer_subtraction_BCA("WREG", "1"); }, {"\tDecf WREG,W,0"}},
        {"BCA of W with 5", [] { Integer_subtraction_BCA("WREG", "5"); }, {"\tSublw 5", "\tNegf WREG"}},
        {"BCB in place with 0", [] { Integer_subtraction_BCB("XX", "0", "XX"); }, {}},
        {"WCW in place with 2048", [] { Integer_subtraction_WCW("XX", "2048", "XX"); },
         {"\tMovlw 8", "\tSubwf XXH,F,0"}},
        {"WCW in place with 257", [] { Integer_subtraction_WCW("XX", "257", "XX"); },
         {"\tDecf XX,F,0", "\tMovlw 1", "\tSubwfb XXH,F,0"}},
        // A constant beyond a word counts modulo 65536: 70000 subtracts 4464.
        {"WCW in place with 70000", [] { Integer_subtraction_WCW("XX", "70000", "XX"); },
         {"\tMovlw 112", "\tSubwf XX,F,0", "\tMovlw 17", "\tSubwfb XXH,F,0"}},
        {"WCW in place with -1 adds 1", [] { Integer_subtraction_WCW("XX", "-1", "XX"); },
         {"\tIncf XX,F,0", "\tMovlw 0", "\tAddwfc XXH,F,0"}},
        {"WCW with 65536 copies", [] { Integer_subtraction_WCW("XX", "65536", "RR"); },
         {"\tMovff XX,RR", "\tMovff XXH,RRH"}},
        {"CCB hands the signed difference over", [] { Integer_subtraction_CCB("3", "5", "RR"); },
         {"\tMovlw -2", "\tMovwf RR,0"}},
        {"TCW leaves the bytes of -k to the assembler", [] { Integer_subtraction_TCW("XX", 1, "300", "RR"); },
         {"\tClrf WREG,0", "\tBtfsc XX,1,0", "\tMovlw 1", "\tAddlw low(-300)", "\tMovwf RR,0",
          "\tMovlw low(-(300) >> 8)", "\tBtfsc STATUS,0,0", "\tAddlw 1", "\tMovwf RRH,0"}},
        {"BWD with the upper result bytes in two banks", [] { Integer_subtraction_BWD("XX", "YY", "SPLIT3"); },
         {"\tMovf YY,W,0", "\tSubwf XX,W,0", "\tMovlb 1", "ram_bank = 1", "\tMovwf SPLIT3", "\tMovlw 0",
          "\tSubfwb YYH,W,0", "\tMovwf SPLIT3H", "\tMovlw 0", "\tClrf SPLIT3HH", "\tSubwfb SPLIT3HH,F",
          "\tMovlb 2", "ram_bank = 2", "\tClrf SPLIT3HHH", "\tMovlb 1", "ram_bank = 1", "\tBtfss SPLIT3HH,7",
          "\tBra E@LB1", "\tMovlb 2", "ram_bank = 2", "\tDecf SPLIT3HHH,F", "E@LB1", "\tMovlb 0",
          "ram_bank = 0"}},
        {"DTD subtracts the bit from the whole dword", [] { Integer_subtraction_DTD("XX", "YY", 2, "RR"); },
         {"\tClrf PP3,0", "\tBtfsc YY,2,0", "\tIncf PP3,F,0", "\tMovf PP3,W,0", "\tSubwf XX,W,0", "\tMovwf RR,0",
          "\tMovlw 0", "\tSubwfb XXH,W,0", "\tMovwf RRH,0", "\tMovlw 0", "\tSubwfb XXHH,W,0", "\tMovwf RRHH,0",
          "\tMovlw 0", "\tSubwfb XXHHH,W,0", "\tMovwf RRHHH,0"}},
    };
    for (const auto& row : rows) {
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        // Generated labels are numbered, so the counter is reset to make the BWD row's label E@LB1
        // whatever rows ran earlier.
        GeneratorLabelCounter = 1;
        row.call();
        EXPECT_EQ(Code(), row.lines) << row.what;
    }
}

TEST_F(ArithGolden, BitMinusConstantWarnsIntoAByteOnly) {
    // Each test here that expects a message sets the pass to 3 first, because the fixture prepares
    // the emitter for pass 4.
    CompilePass = 3;
    for (const char* k : {"0", "1"}) Integer_subtraction_TCB("XX", 0, k, "RR");
    Integer_subtraction_TCA("XX", 0, "5");
    // Checked before the warning case, so that the one message counted below can come only from
    // the constant 2. Constants 0 and 1 stay quiet, and so does 5 when the result is left in W.
    EXPECT_TRUE(Messages().empty());
    Integer_subtraction_TCB("XX", 0, "2", "RR");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Possible incorrect SUBTRACTION"), std::string::npos) << Messages()[0];
}

// True when some line of the code holds the text.
bool CodeHas(const Lines& code, const std::string& text) {
    // Matches part of a line and minds the case, so a search for "Addwf" finds "Addwfc" too.
    for (const auto& line : code)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(ArithGolden, AFractionalConstantGoesThroughTheFloatRoutines) {
    // The operand is an integer and so is the result, so the float addition has to be followed by
    // a conversion back to an integer.
    Integer_addition_BCW("XX", "2.5", "RR");
    EXPECT_TRUE(CodeHas(Code(), "FPA@32"));
    EXPECT_TRUE(CodeHas(Code(), "Fl32@ToInt32"));
    // Rules out the integer byte addition in both its plain and its carry form.
    EXPECT_FALSE(CodeHas(Code(), "Addwf"));
    EXPECT_EQ(RequiredRoutineFlags[1181], 1);
    CodeList.Clear();
    Integer_subtraction_DCD("XX", "1.5", "RR");  // the dword converted whole
    EXPECT_TRUE(CodeHas(Code(), "FPS@32"));
    EXPECT_TRUE(CodeHas(Code(), "Int32@ToFl32"));
    CodeList.Clear();
    // A whole constant written with a point is a FLOAT constant too (100.0 / B of 127 is 0.787,
    // not the integer quotient 0); written without one it takes the integer path.
    for (const char* whole : {"2.0", "-2.0", "2E0", "1E3"}) {
        // Without this the division found for the previous constant would satisfy the search for
        // the next one.
        CodeList.Clear();
        Integer_divide_CBW(whole, "XX", "RR");
        EXPECT_TRUE(CodeHas(Code(), "FPD@32")) << whole;
        EXPECT_TRUE(CodeHas(Code(), "Fl32@ToInt32")) << whole;
    }
    CodeList.Clear();
    Integer_addition_BCW("XX", "2.0", "RR");
    EXPECT_TRUE(CodeHas(Code(), "FPA@32"));
    CodeList.Clear();
    // The same value as the row above but without the point: the spelling of the constant chooses
    // the path, not its value.
    Integer_addition_BCW("XX", "2", "RR");
    EXPECT_FALSE(CodeHas(Code(), "FPA@32"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ArithGolden, AFractionalConstantBesideABitConvertsTheBitByItsNumber) {
    // A member whose body takes the float path with a bit as the variable operand.
    static const GeneratorFamily family("test", {{"TCB", RowKind::Rule, nullptr, [](const GeneratorOperation& op) {
                                                       TakeFloatPath(op, '+');
                                                   }}});
    // The number beside each name is its bit, so the first operand is bit 5 of XX. The generated
    // code has to test that one bit and convert the resulting 0 or 1 as a byte.
    family.Run("TCB", {{"XX", 5}, {"2.5", 0}, {"RR", 0}, 'B'});
    EXPECT_TRUE(CodeHas(Code(), "Btfsc XX,5"));
    EXPECT_TRUE(CodeHas(Code(), "Int08@ToFl32"));
    EXPECT_FALSE(CodeHas(Code(), "Movf XX,W")) << "the bit's whole byte was converted";
    EXPECT_TRUE(CodeHas(Code(), "FPA@32"));
}

// ---------------------------------------------------------------------------------------------
// The dispatcher
// ---------------------------------------------------------------------------------------------

class OperatorDispatcher : public ArithGolden {};

TEST_F(OperatorDispatcher, FoldsConstantsWrittenWithMinusAndTildeByTheOtherOperandsWidthOrTheirOwn) {
    // The letter after each operand is its type: S is a constant written with a minus, N one
    // written with a tilde, and C a plain one. The names hold the digits without the sign.
    struct Row {
        std::string a;
        char la;
        std::string b;
        char lb;
        std::string wantA, wantB;
    };
    // Worked by width: -5 beside a byte is 256 - 5 = 251 and beside a word 65531. -300 does not
    // fit a byte, so it takes 16 bits, 65536 - 300 = 65236. ~5 is 250 in a byte, 65530 in a word
    // and -6 beside a dword.
    const std::vector<Row> rows = {
        {"XX", 'B', "5", 'S', "XX", "251"},          {"XX", 'W', "5", 'S', "XX", "65531"},
        // Beside another constant a negated one is its signed number in 32 bits, as the constant
        // evaluator has it ((-32767 / 128) + W was 32769 / 128 in 16 bits).
        {"XX", 'D', "5", 'S', "XX", "-5"},           {"5", 'C', "5", 'S', "5", "-5"},
        {"5", 'C', "300", 'S', "5", "-300"},       {"5", 'C', "70000", 'S', "5", "-70000"},
        // A negated constant wider than the other operand keeps its own width (B + -300 into a
        // WORD was B + 65492; B + -70000 lost the borrow into bits 8 to 15).
        {"XX", 'B', "300", 'S', "XX", "65236"},      {"XX", 'B', "70000", 'S', "XX", "-70000"},
        {"XX", 'W', "70000", 'S', "XX", "-70000"},   {"5", 'N', "XX", 'B', "250", "XX"},
        {"5", 'N', "XX", 'W', "65530", "XX"},        {"5", 'N', "XX", 'D', "-6", "XX"},
        // Two signed constants: each its signed number in 32 bits (-5 ^ ~3 beside a variable took
        // -5 as the byte 251, and -1 | -1 was refused as an unknown type).
        {"5", 'S', "3", 'N', "-5", "-4"},          {"3", 'N', "5", 'S', "-4", "-5"},
        {"1", 'S', "1", 'S', "-1", "-1"},          {"1", 'N', "2", 'N', "-2", "-3"},
    };
    for (const auto& row : rows) {
        // The returned record holds the operands as they stand after folding, which is what the
        // two expectations compare.
        auto& rec = Dispatch(17, row.a, row.la, row.b, row.lb, "RR", 'B');  // REV keeps both operands
        EXPECT_EQ(rec.Operand1.Name, row.wantA) << row.a << row.la << " " << row.b << row.lb;
        EXPECT_EQ(rec.Operand2.Name, row.wantB) << row.a << row.la << " " << row.b << row.lb;
    }
}

TEST_F(OperatorDispatcher, RoutesPlusAndMinusToTheirFamilies) {
    Dispatch(0, "XX", 'B', "5", 'S', "XX", 'B');  // XX + -5 into XX: BCB in place with 251
    EXPECT_EQ(Code(), (Lines{"\tMovlw 251", "\tAddwf XX,F,0"}));
    CodeList.Clear();
    // Subtracting 1 becomes a decrement. Movlw leaves the borrow from Decf untouched, so Subwfb
    // can take it from the high byte.
    Dispatch(1, "XX", 'W', "1", 'C', "XX", 'W');
    EXPECT_EQ(Code(), (Lines{"\tDecf XX,F,0", "\tMovlw 0", "\tSubwfb XXH,F,0"}));
    // The high word of two words' product into a dword: the upper word cleared first.
    CodeList.Clear();
    Dispatch(5, "XX", 'W', "YY", 'W', "RR", 'D');
    // Only the two leading clears are pinned; the code that forms the product after them is left
    // open.
    ASSERT_GE(Code().size(), 3u);
    EXPECT_EQ(Code()[0], "\tClrf RRHH,0");
    EXPECT_EQ(Code()[1], "\tClrf RRHHH,0");
}

TEST_F(OperatorDispatcher, RefusalsAndUnrecognisedTypes) {
    CompilePass = 3;
    struct Row {
        int op;
        // The type letters of the first operand, the second operand and the result, split up again
        // in the call below.
        std::string triple;
        const char* text;
    };
    const std::vector<Row> rows = {
        {0, "ZSB", "Unrecognised, or Unsupported Expression type"},
        {0, "ZBB", "Unrecognised, or Unsupported Expression type"},
        {3, "BFB", "Unsupported Modulus operation"},
        {5, "DBW", "Unsupported Multiply High operation"},
        // Integer operands of & into a FLOAT are worked as integers; a FLOAT operand is refused.
        {7, "BFB", "BITWISE AND"},
        // A float is shifted as its four bytes only by an integer count.
        {10, "FTB", "Unsupported Shift Left operation"},
        {11, "BFD", "Unsupported Shift Right operation"},
        {10, "FFF", "Unsupported Shift Left operation"},
        {18, "WDB", "Unsupported Digit operation"},
    };
    for (const auto& row : rows) {
        MessageList.Clear();
        // Reset together with the message list, so that each row reports as if it were on a fresh
        // line.
        DiagnosticState.LineHasError = 0;
        Dispatch(row.op, "XX", row.triple[0], "YY", row.triple[1], "RR", row.triple[2]);
        // Exactly one message is wanted; a second report for the same refusal would fail the row.
        ASSERT_EQ(Messages().size(), 1u) << row.op << " " << row.triple;
        EXPECT_NE(Messages()[0].find(row.text), std::string::npos) << Messages()[0];
    }
    MessageList.Clear();
    // Operation 12 on bytes is passed over without a message or code. The code list is not cleared
    // anywhere in this test, so the empty result also shows that none of the refused rows above
    // emitted anything.
    Dispatch(12, "XX", 'B', "YY", 'B', "RR", 'B');
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Code().empty());
}

TEST_F(OperatorDispatcher, ANameLongerThanASymbolIsAReportedError) {
    CompilePass = 3;
    // 40 characters is one more than the limit of 39 named in the message, so this is the shortest
    // name that is refused.
    Dispatch(0, std::string(40, 'A'), 'B', "YY", 'B', "RR", 'B');
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("longer than 39 characters"), std::string::npos) << Messages()[0];
}

}  // namespace
}  // namespace compilertest
