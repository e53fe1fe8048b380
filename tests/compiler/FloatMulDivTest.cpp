// The float "*" and "/" generators: both member tables, the exponent shortcuts for powers of two
// (a zero float staying zero), 0, 0.25, 0.5 and 1, the routine path, the word product converted
// unsigned, operands in A or B read before they are overwritten, and two constants with the
// divisor 0 reported through the dispatcher.
#include <functional>
#include <set>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// The generators are called directly with operand names, and the assembly lines they emit are
// compared with expected text. SetUp gives the names addresses, Run resets the shared compiler
// state before each call and returns the lines, and Cat, Copy and Mantissa build the expected
// sequences. The two constants index RequiredRoutineFlags, which shows whether a call asked for
// the library routine. The dispatcher cases bypass Run: they fill the global OperationRecord, call
// GenerateBinaryOperation and look at the message and code lists.
constexpr size_t kSlotMultiply = 1183, kSlotDivide = 1182;

class FloatMulDivText : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        // Each name stands for four consecutive bytes, so FA is 0x28 and FAHHH is 0x2B. In a float
        // the name without a suffix is the exponent byte.
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (const auto& [name, a] : std::vector<std::pair<std::string, int>>{
                 {"XX", 0x10}, {"YY", 0x18}, {"RR", 0x20}, {"FA", 0x28}, {"FB", 0x2C}, {"FR", 0x30},
                 {"PP_AARG", 0x40}, {"PP_BARG", 0x44}, {"PPZ", 0x48}, {"_FP_FLAGS", 0x4C}})
            for (int k = 0; k < 4; ++k) Symbol(name + parts[k], a + k);
    }

    static Lines Run(const std::function<void()>& call) {
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        // Labels are numbered from this counter, so the first is E@LB7 and the next E@LB8 in each
        // run. Without the reset, two runs that emit the same code would differ in their label
        // numbers and could not be compared.
        GeneratorLabelCounter = 7;
        // Cleared so that a flag read after Run was set by that one call.
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        call();
        return Code();
    }
};

Lines Cat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// The four moves run from the highest byte down, with the exponent byte last; Mantissa depends on
// that order.
Lines Copy(const std::string& from, const std::string& to) {
    return {"\tMovff " + from + "HHH," + to + "HHH", "\tMovff " + from + "HH," + to + "HH",
            "\tMovff " + from + "H," + to + "H", "\tMovff " + from + "," + to};
}
// Drops the last move of Copy, leaving the three bytes that hold the sign and the mantissa. The
// exponent shortcuts write the remaining byte themselves.
Lines Mantissa(const std::string& from, const std::string& to) {
    Lines c = Copy(from, to);
    c.pop_back();
    return c;
}

TEST_F(FloatMulDivText, BothTablesHoldEveryFloatTripleOnce) {
    for (const FloatFamily* f : {&FloatMultiplicationFamily(), &FloatDivisionFamily()}) {
        std::set<std::string> seen;
        for (const auto& row : f->rows()) {
            EXPECT_TRUE(seen.insert(row.triple).second) << f->unit() << " " << row.triple;
            // A row without a rule of its own is served by the triple with its two operands
            // swapped, as CFF is by FCF, so that triple must be in the same table.
            if (row.rule == nullptr) {
                ASSERT_TRUE(f->Has(row.mirrored)) << row.triple;
                EXPECT_EQ(row.triple[0], row.mirrored[1]);
                EXPECT_EQ(row.triple[1], row.mirrored[0]);
            }
        }
        EXPECT_EQ(seen.size(), 91u) << f->unit();
    }
    // Division does not commute, so no row may fall back on swapped operands.
    for (const auto& row : FloatDivisionFamily().rows()) EXPECT_NE(row.rule, nullptr) << row.triple;
}

// Powers of two work on the exponent byte: a zero exponent is left alone, a carry saturates.
TEST_F(FloatMulDivText, PowersOfTwoChangeOnlyTheExponent) {
    // Multiplying by 8 adds 3 to the exponent byte. A zero exponent branches past the addition and
    // is stored back as 0. An exponent of 252 becomes 255 without a carry, while 253 carries,
    // which sets flag bit 1 and stores 255.
    const Lines timesEight = Cat({Mantissa("FA", "FR"),
                                  {"\tMovf FA,W,0", "\tBz E@LB7", "\tAddlw 3", "\tBnc E@LB7", "\tBsf _FP_FLAGS,1,0",
                                   "\tMovlw 255", "E@LB7", "\tMovwf FR,0"}});
    EXPECT_EQ(Run([] { Float_multiply_CFF("8", "FA", "FR"); }), timesEight);
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "8", "FR"); }), timesEight);
    // With the result in the operand's own place the mantissa moves disappear and only the
    // exponent byte is rewritten.
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "2", "FA"); }),
              (Lines{"\tMovf FA,W,0", "\tBz E@LB7", "\tAddlw 1", "\tBnc E@LB7", "\tBsf _FP_FLAGS,1,0",
                     "\tMovlw 255", "E@LB7", "\tMovwf FA,0"}));
    // Dividing by 16 subtracts 4 from the exponent byte. An exponent of 5 leaves 1 and is stored
    // as it is; 4 leaves 0 and 3 borrows, and both go through E@LB7, which sets flag bit 2 and
    // stores 0.
    const Lines overSixteen = Cat({Mantissa("FA", "FR"),
                                   {"\tMovlw 4", "\tSubwf FA,W,0", "\tBz E@LB7", "\tBc E@LB8", "E@LB7",
                                    "\tBsf _FP_FLAGS,2,0", "\tMovlw 0", "E@LB8", "\tMovwf FR,0"}});
    EXPECT_EQ(Run([] { Float_divide_FCF("FA", "16", "FR"); }), overSixteen);
    EXPECT_NE(Run([] { Float_multiply_CFF("0.0625", "FA", "FR"); }), Run([] { Float_divide_FCF("FA", "16", "FR"); }))
        << "0.0625 is not a shortcut of \"*\": it takes the routine";
    // A factor below one is expected to give the very lines of the matching division, and dividing
    // by 0.5 those of doubling.
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "0.25", "FR"); }), Run([] { Float_divide_FCF("FA", "4", "FR"); }));
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "0.5", "FR"); }), Run([] { Float_divide_FCF("FA", "2", "FR"); }));
    EXPECT_EQ(Run([] { Float_divide_FCF("FA", "0.5", "FR"); }), Run([] { Float_multiply_FCF("FA", "2", "FR"); }));
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "1", "FA"); }), Lines{});
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "1", "FR"); }), Copy("FA", "FR"));
    EXPECT_EQ(Run([] { Float_multiply_FCF("FA", "0", "FR"); }),
              (Lines{"\tClrf FRHHH,0", "\tClrf FRHH,0", "\tClrf FRH,0", "\tClrf FR,0"}));
    // Only the flag is checked here: bit 3 is the 0x08 that the run-time model reports for a
    // division by zero. The next line makes sure the routine is not requested for it.
    Lines overZero = Run([] { Float_divide_FCF("FA", "0", "FR"); });
    EXPECT_EQ(overZero.back(), "\tBsf _FP_FLAGS,3,0");
    EXPECT_EQ(RequiredRoutineFlags[kSlotDivide], 0);
    // 4194304 is 2^22 and still a shortcut, while 8388608, 2^23, already takes the routine. -2 is
    // a power of two as well, but its sign lies outside the exponent byte, so changing that byte
    // alone cannot give the product.
    for (const char* routine : {"4194304", "8388608", "3", "-2", "1.5"}) {
        const bool shortcut = std::string(routine) == "4194304";
        const Lines got = Run([&] { Float_multiply_FCF("FA", routine, "FR"); });
        EXPECT_EQ(RequiredRoutineFlags[kSlotMultiply], shortcut ? 0 : 1) << routine;
        EXPECT_EQ(std::find(got.begin(), got.end(), "\tF@Call FPM@32") != got.end(), !shortcut) << routine;
    }
    // 1 and 0.25 are shortcuts for "*" but not for "/". The last line is the exponent byte because
    // the result is copied out of A from the highest byte down.
    for (const char* routine : {"1", "0.25", "3", "-4", "8388608"}) {
        const Lines got = Run([&] { Float_divide_FCF("FA", routine, "FR"); });
        EXPECT_EQ(RequiredRoutineFlags[kSlotDivide], 1) << routine;
        EXPECT_EQ(got.back(), "\tMovff PP_AARG,FR") << routine;
    }
}

// Conversions leave their float in A, so operand 2 is converted first and copied to B, and operand
// 1 follows into A, where it stays for the call. Whatever already sits in A must be moved to PPZ
// before that. For a word result, Fl32@ToInt32 returns the low byte in W, which is why RR is
// stored from W and only RRH is read from A.
TEST_F(FloatMulDivText, RoutinePathAndOperandPlacement) {
    const Lines wordIntoA = {"\tMovff XX,PP_AARG", "\tMovff XXH,PP_AARGH", "\tF@Call Int16@ToFl32"};
    const Lines wordYIntoA = {"\tMovff YY,PP_AARG", "\tMovff YYH,PP_AARGH", "\tF@Call Int16@ToFl32"};
    // Two words multiply in float: each converted as the unsigned word it is.
    EXPECT_EQ(Run([] { Float_multiply_WWF("XX", "YY", "FR"); }),
              Cat({wordYIntoA, Copy("PP_AARG", "PP_BARG"), wordIntoA, {"\tF@Call FPM@32"}, Copy("PP_AARG", "FR")}));
    // Two bytes divide in float, the divisor first.
    EXPECT_EQ(Run([] { Float_divide_BBF("XX", "YY", "FR"); }),
              Cat({{"\tMovf YY,W,0", "\tF@Call Int08@ToFl32"}, Copy("PP_AARG", "PP_BARG"),
                   {"\tMovf XX,W,0", "\tF@Call Int08@ToFl32", "\tF@Call FPD@32"}, Copy("PP_AARG", "FR")}));
    // A float dividend in A is parked before the divisor's conversion passes through A.
    EXPECT_EQ(Run([] { Float_divide_FWW("PP_AARG", "XX", "RR"); }),
              Cat({Copy("PP_AARG", "PPZ"), wordIntoA, Copy("PP_AARG", "PP_BARG"), Copy("PPZ", "PP_AARG"),
                   {"\tF@Call FPD@32", "\tF@Call Fl32@ToInt32", "\tMovwf RR,0", "\tMovff PP_AARGH,RRH"}}));
    // Two floats the wrong way round: operand 2 parked, operand 1 into A, the saved copy into B.
    EXPECT_EQ(Run([] { Float_divide_FFF("PP_BARG", "PP_AARG", "FR"); }),
              Cat({Copy("PP_AARG", "PPZ"), Copy("PP_BARG", "PP_AARG"), Copy("PPZ", "PP_BARG"), {"\tF@Call FPD@32"},
                   Copy("PP_AARG", "FR")}));
    // A W result reads the low byte back.
    const Lines w = Run([] { Float_multiply_FFA("FA", "FB"); });
    EXPECT_EQ(w.back(), "\tMovf PP_AARG,W,0");
}

TEST_F(FloatMulDivText, TwoConstantsFoldAndTheDivisorZeroIsAnError) {
    // The product is worked out at compile time, so the code must equal that of simply storing 10.
    EXPECT_EQ(Run([] { Float_multiply_CCF("2.5", "4", "FR"); }), Run([] { StoreFloatConstantToFloat("10", "FR"); }));
    EXPECT_EQ(Run([] { Float_divide_CCF("7", "2", "FR"); }), Run([] { StoreFloatConstantToFloat("3.5", "FR"); }));
    MessageList.Clear();
    CompilePass = 3;
    // The dispatcher takes its input from this global record, so the names, the type triple and
    // the operator number all have to be set before the call.
    OperationRecord.Operand1.Name = "7";
    OperationRecord.Operand2.Name = "0";
    OperationRecord.Result.Name = "FR";
    OperationRecord.TypeTriple = "CCF";
    // Number 2 is "/" and 4 is "*", as the routine calls expected in the dispatcher test show.
    OperationRecord.OperatorNumber = 2;
    GenerateBinaryOperation();
    // Stops the test if there is no message, since the next line reads the first entry.
    ASSERT_EQ(MessageList.lines.size(), 1u);
    EXPECT_NE(MessageList.lines[0].find("*** Division by Zero error! ***"), std::string::npos) << MessageList.lines[0];
}

TEST_F(FloatMulDivText, DispatcherRoutesStarAndSlash) {
    CompilePass = 4;
    for (int number : {2, 4}) {
        // Run is not used here, so both lists are emptied by hand; otherwise the second round
        // would still find the call emitted by the first.
        CodeList.Clear();
        MessageList.Clear();
        OperationRecord.Operand1.Name = "FA";
        OperationRecord.Operand2.Name = "FB";
        OperationRecord.Result.Name = "FR";
        OperationRecord.TypeTriple = "FFF";
        OperationRecord.OperatorNumber = number;
        GenerateBinaryOperation();
        EXPECT_TRUE(MessageList.lines.empty()) << number;
        const Lines got = Code();
        EXPECT_NE(std::find(got.begin(), got.end(), number == 2 ? "\tF@Call FPD@32" : "\tF@Call FPM@32"), got.end());
    }
}

}  // namespace
}  // namespace compilertest
