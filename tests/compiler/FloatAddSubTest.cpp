// The float "+" and "-" generators: golden text of every rule (the routine path for each result
// letter, operand placement around PP_AARG and PP_BARG, the zero constant, two constants, every
// integer step), the mirrored forwards of "+", the completeness of both member tables, the
// required-routine flags, and the dispatcher and INC/DEC routing.
#include <functional>
#include <set>

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/arithmetic/Integer_subtraction.h"
#include "compiler/bitwise/Float_addition.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/bitwise/Float_subtraction.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// Index in RequiredRoutineFlags that a generator sets when its text calls FPA@32. The tests read
// it as 1 after a real sum, and as 0 where a sum must be folded, copied or formed in integers.
constexpr size_t kSlotAdd = 1181;
// The same for FPS@32. The two slots are separate, so a sum that called the subtraction routine by
// mistake would leave kSlotAdd at 0.
constexpr size_t kSlotSubtract = 1180;

// One golden case: the generator call is stored, not run, so that Check can reset the emitter
// state just before it. An empty list of lines is a real expectation, meaning that the call must
// emit nothing.
struct Row {
    const char* what;
    std::function<void()> call;
    Lines lines;
};

// Fixture shared by all tests here. It supplies fixed symbol addresses and a way to run one
// generator from a known emitter state, so the text of one call doesn't depend on the calls before
// it.
class FloatAddSub : public CompilerTest {
protected:
    // The base set-up has to come first, as the symbols are added to the state it prepares. The
    // ",0" that ends many expected lines selects the access bank, so these addresses and the
    // golden text belong together.
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        // Suffixes in address order: with k = 0 to 3, XX is 0x10, XXH 0x11, XXHH 0x12 and XXHHH
        // 0x13. The bare name is the low byte of an integer, but the exponent byte of a float.
        const char* parts[] = {"", "H", "HH", "HHH"};
        // Integer and float variables in the access bank; the float registers and the save area
        // where the allocator would put them; AA is another name of PP_AARG's address.
        for (const auto& [name, a] : std::vector<std::pair<std::string, int>>{{"XX", 0x10},
                                                                              {"YY", 0x18},
                                                                              {"RR", 0x20},
                                                                              {"FA", 0x28},
                                                                              {"FB", 0x2C},
                                                                              {"FR", 0x30},
                                                                              {"PP_AARG", 0x40},
                                                                              {"PP_BARG", 0x44},
                                                                              {"PPZ", 0x48},
                                                                              {"AA", 0x40}})
            for (int k = 0; k < 4; ++k) Symbol(name + parts[k], a + k);
    }

    // Runs one generator alone and returns its lines. The flags are cleared before the call and
    // not after it, so a test may read them once Run returns, but only for the latest call.
    // GeneratorLabelCounter isn't reset here: a test that compares two texts holding numbered
    // labels must set it itself before each run.
    static Lines Run(const std::function<void()>& call) {
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        call();
        return Code();
    }

    // Compares each row and carries on after a mismatch, so that one run shows every wrong row.
    // Afterwards RequiredRoutineFlags reflects the last row only, which is why the tests call Run
    // again before they look at a flag.
    static void Check(const std::vector<Row>& rows) {
        for (const auto& row : rows) {
            const Lines got = Run(row.call);
            EXPECT_EQ(got, row.lines) << row.what << "\n" << Printed(got);
        }
    }

    // Writes the lines in the form of a C++ initialiser, to be read beside the expected list or
    // pasted into it. Only tabs are escaped; a quote or backslash in a line would come out as it
    // is.
    static std::string Printed(const Lines& lines) {
        std::string s = "{";
        for (const auto& l : lines) {
            std::string e;
            for (char c : l) e += c == '\t' ? std::string("\\t") : std::string(1, c);
            s += "\"" + e + "\", ";
        }
        return s + "}";
    }
};

// Builders of the expected text, in the emitter's own forms.
Lines Cat(std::initializer_list<Lines> parts) {
    // The parts are joined in the order given, which is the order of emission: swapping two parts
    // expects different code, even where both orders would compute the same value.
    Lines all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// A four-byte move runs from the HHH byte down to the bare name. The order is part of the golden
// text, so a generator that copies upwards fails although the result in memory is equal.
Lines Copy(const std::string& from, const std::string& to) {
    return {"\tMovff " + from + "HHH," + to + "HHH", "\tMovff " + from + "HH," + to + "HH",
            "\tMovff " + from + "H," + to + "H", "\tMovff " + from + "," + to};
}
Lines Call(const std::string& routine) { return {"\tF@Call " + routine}; }
// Converts the float in PP_AARG to an integer in the same four bytes, low byte at the bare name.
// The stores expected after it take as many of these bytes as the result letter needs.
const Lines kToInt = Call("Fl32@ToInt32");
// Frees A for the next conversion. The integer conversions leave their float in A, so an integer
// operand bound for B is converted in A first and then moved with these lines.
const Lines kAtoB = Copy("PP_AARG", "PP_BARG");
Lines ByteIntoA(const std::string& x) { return {"\tMovf " + x + ",W,0", "\tF@Call Int08@ToFl32"}; }
// W becomes the bit's value before the byte conversion: it is cleared, and Btfsc skips the Movlw
// when the bit is 0. A set bit therefore converts 1 and a clear bit converts 0.
Lines BitIntoA(const std::string& x, int b) {
    return {"\tClrf WREG,0", "\tBtfsc " + x + "," + std::to_string(b) + ",0", "\tMovlw 1", "\tF@Call Int08@ToFl32"};
}
// Unlike a byte, which is handed over in W, a word is handed over in the two low bytes of PP_AARG.
// Whatever float was in A is lost, so it must be moved away beforehand.
Lines WordIntoA(const std::string& x) {
    return {"\tMovff " + x + ",PP_AARG", "\tMovff " + x + "H,PP_AARGH", "\tF@Call Int16@ToFl32"};
}
Lines DwordIntoA(const std::string& x) { return Cat({Copy(x, "PP_AARG"), Call("Int32@ToFl32")}); }
// The constant 2 (exponent 128, mantissa 0) into A or B.
Lines TwoInto(const std::string& reg) {
    // The exponent sits in the byte with the bare name and has a bias of 127, so 2 = 1.0 * 2^(128
    // - 127). The constant 1 differs only in its exponent, 127, as the INC and DEC rows show.
    return {"\tClrf " + reg + "HHH,0", "\tClrf " + reg + "HH,0", "\tClrf " + reg + "H,0", "\tMovlw 128",
            "\tMovwf " + reg + ",0"};
}
// Zero needs no Movlw, since its exponent byte is cleared like the others. It is expected only
// where 0 is the first operand of a difference and so has to be loaded.
const Lines kZeroIntoA = {"\tClrf PP_AARGHHH,0", "\tClrf PP_AARGHH,0", "\tClrf PP_AARGH,0", "\tClrf PP_AARG,0"};

// Checks the tables themselves rather than emitted text, so that a missing, doubled or wrongly
// forwarded member is found even if no golden row uses it.
TEST_F(FloatAddSub, BothTablesHoldEveryFloatTripleOnce) {
    for (const FloatFamily* f : {&FloatAdditionFamily(), &FloatSubtractionFamily()}) {
        std::set<std::string> seen;
        for (const auto& row : f->rows()) {
            const std::string t = row.triple;
            // insert reports false for a triple already in the set. Without this check a doubled
            // row could be missed, because the count at the end is taken from the set and not from
            // the table.
            EXPECT_TRUE(seen.insert(t).second) << f->unit() << " lists " << t << " twice";
            EXPECT_NE(t.find('F'), std::string::npos) << f->unit() << " " << t;
            // A row without a rule forwards to the member named in mirrored; the checks below
            // apply to such rows only.
            if (row.rule != nullptr) continue;
            // The target has to exist in the same family before its letters are compared. This
            // assertion ends the test at the first dangling name, while the other checks carry on.
            ASSERT_TRUE(f->Has(row.mirrored)) << f->unit() << " " << t << " -> " << row.mirrored;
            const std::string m = row.mirrored;
            // A mirror exchanges the operand letters and keeps the result letter: TBF may forward
            // to BTF, but not to BTW or to itself.
            EXPECT_EQ(t[0], m[1]) << t;
            EXPECT_EQ(t[1], m[0]) << t;
            EXPECT_EQ(t[2], m[2]) << t;
        }
        // The count follows from six operand letters (B, T, W, D, F, C) and six result letters (F,
        // A, B, T, W, D). Eleven operand pairs contain an F and take all six results, giving 66;
        // the other 25 pairs take only the result F. Together that is 91.
        EXPECT_EQ(seen.size(), 91u) << f->unit();
    }
    // Exchanging the operands of a difference changes its sign, so each row needs a rule of its
    // own; a null rule here would mean a forward that computes b - a.
    for (const auto& row : FloatSubtractionFamily().rows())
        EXPECT_NE(row.rule, nullptr) << "a difference never mirrors: " << row.triple;
}

// Every mirrored "+" member emits exactly what its target emits with the operands exchanged.
TEST_F(FloatAddSub, MirroredSumsEmitTheirTargetWithOperandsSwapped) {
    // Picks an operand by its letter and its place k. The two places never get the same text, as
    // equal operands would hide a forward that forgot to exchange them.
    const auto name = [](char letter, int k) {
        return std::string(letter == 'C' ? (k ? "2" : "1.5") : k ? "FB" : "XX");
    };
    int mirrors = 0;
    for (const auto& row : FloatAdditionFamily().rows()) {
        if (row.rule != nullptr) continue;
        ++mirrors;
        const std::string t = row.triple;
        const std::string a = t[0] == 'F' ? "FA" : name(t[0], 0), b = t[1] == 'F' ? "FB" : name(t[1], 1);
        // The bit numbers 3, 6 and 2 all differ for the same reason as the names: a forward that
        // exchanged the variables but left the bit numbers behind would emit different lines.
        const GeneratorSlot x{a, 3}, y{b, 6}, r{"RR", 2};
        const Lines direct = Run([&] { FloatAdditionFamily().Run(t, x, y, r); });
        // The target gets y before x, while the result slot stays in place. For TBF this runs BTF
        // with the byte first and the bit second.
        const Lines target = Run([&] { FloatAdditionFamily().Run(row.mirrored, y, x, r); });
        // Two empty lists would compare equal, so a pair of members that emit nothing must not
        // count as a match.
        EXPECT_FALSE(direct.empty()) << t;
        EXPECT_EQ(direct, target) << t << " -> " << row.mirrored;
    }
    // Guards the loop itself: if rows lost their mirrors and gained rules, the comparison above
    // would skip them silently. Turning a forward into a rule, or the reverse, means changing this
    // number.
    EXPECT_EQ(mirrors, 37);
}

TEST_F(FloatAddSub, SumRoutinePathForEveryResultLetter) {
    // Operand 1 goes to B and operand 2 to A, which a sum may do because the order of its operands
    // doesn't matter. The difference can't use this placement. In the rows below only the tail
    // after FPA@32 varies. For a bit result the tail sets the bit and clears it again if bit 0 of
    // the integer is 0, so a sum of 2 stores 0 and a sum of 3 stores 1.
    const Lines loads = Cat({Copy("FA", "PP_BARG"), Copy("FB", "PP_AARG"), Call("FPA@32")});
    Check({
        {"FFF", [] { Float_addition_FFF("FA", "FB", "FR"); }, Cat({loads, Copy("PP_AARG", "FR")})},
        {"FFA leaves the low byte in W", [] { Float_addition_FFA("FA", "FB"); }, Cat({loads, kToInt})},
        {"FFB", [] { Float_addition_FFB("FA", "FB", "RR"); }, Cat({loads, kToInt, {"\tMovwf RR,0"}})},
        {"FFT", [] { Float_addition_FFT("FA", "FB", "RR", 5); },
         Cat({loads, kToInt, {"\tBsf RR,5,0", "\tBtfss WREG,0,0", "\tBcf RR,5,0"}})},
        {"FFW", [] { Float_addition_FFW("FA", "FB", "RR"); },
         Cat({loads, kToInt, {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH"}})},
        {"FFD", [] { Float_addition_FFD("FA", "FB", "RR"); },
         Cat({loads,
              kToInt,
              {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH", "\tMovff PP_AARGHH,RRHH", "\tMovff PP_AARGHHH,RRHHH"}})},
        {"a byte result in PP_AARG needs no store", [] { Float_addition_FFB("FA", "FB", "PP_AARG"); },
         Cat({loads, kToInt})},
        {"a word result in PP_AARG", [] { Float_addition_FFW("FA", "FB", "PP_AARG"); }, Cat({loads, kToInt})},
        {"a dword result in PP_AARG", [] { Float_addition_FFD("FA", "FB", "AA"); }, Cat({loads, kToInt})},
    });
    // Run again on its own, because the last row of the table decides what the flags hold. A byte
    // result needs two routines, the addition and the conversion back to an integer, and both must
    // be marked as required.
    Run([] { Float_addition_FFB("FA", "FB", "RR"); });
    EXPECT_EQ(RequiredRoutineFlags[kSlotAdd], 1);
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::FloatToInt32], 1);
}

// The rows follow from two constraints: integers are converted in A, and a float already in A or B
// should not be copied needlessly. A float in A beside an integer must therefore leave for B
// before the conversion overwrites it, while a constant can be loaded straight into whichever
// register is free. AA stands in for PP_AARG in some rows to show that the match goes by address
// and not by name.
TEST_F(FloatAddSub, SumOperandPlacement) {
    const Lines add = Call("FPA@32");
    const Lines store = Copy("PP_AARG", "FR");
    Check({
        {"BF: byte into A, float into B", [] { Float_addition_BFF("XX", "FA", "FR"); },
         Cat({ByteIntoA("XX"), Copy("FA", "PP_BARG"), add, store})},
        {"TF", [] { Float_addition_TFF("XX", 4, "FA", "FR"); },
         Cat({BitIntoA("XX", 4), Copy("FA", "PP_BARG"), add, store})},
        {"WF", [] { Float_addition_WFF("XX", "FA", "FR"); }, Cat({WordIntoA("XX"), Copy("FA", "PP_BARG"), add, store})},
        {"DF", [] { Float_addition_DFF("XX", "FA", "FR"); },
         Cat({DwordIntoA("XX"), Copy("FA", "PP_BARG"), add, store})},
        {"BF with the float in A: the float moves to B before the conversion",
         [] { Float_addition_BFF("XX", "PP_AARG", "FR"); }, Cat({kAtoB, ByteIntoA("XX"), add, store})},
        {"FF with operand 1 in A", [] { Float_addition_FFF("AA", "FB", "FR"); },
         Cat({Copy("FB", "PP_BARG"), add, store})},
        {"FF with operand 2 in A", [] { Float_addition_FFB("FA", "PP_AARG", "RR"); },
         Cat({Copy("FA", "PP_BARG"), add, kToInt, {"\tMovwf RR,0"}})},
        {"FF with operand 2 in B stays there", [] { Float_addition_FFF("FA", "PP_BARG", "FR"); },
         Cat({Copy("FA", "PP_AARG"), add, store})},
        {"FF with both in place", [] { Float_addition_FFF("PP_BARG", "PP_AARG", "FR"); }, Cat({add, store})},
        {"CF: constant into A, float into B", [] { Float_addition_CFF("2", "FA", "FR"); },
         Cat({TwoInto("PP_AARG"), Copy("FA", "PP_BARG"), add, store})},
        {"CF with the float in A: constant into B", [] { Float_addition_CFF("2", "AA", "FR"); },
         Cat({TwoInto("PP_BARG"), add, store})},
        {"CF into a byte with the float in A keeps it there too", [] { Float_addition_CFB("2", "PP_AARG", "RR"); },
         Cat({TwoInto("PP_BARG"), add, kToInt, {"\tMovwf RR,0"}})},
        {"BCF: byte into A, constant into B", [] { Float_addition_BCF("XX", "2", "FR"); },
         Cat({ByteIntoA("XX"), TwoInto("PP_BARG"), add, store})},
        {"CTF", [] { Float_addition_CTF("2", "XX", 1, "FR"); },
         Cat({BitIntoA("XX", 1), TwoInto("PP_BARG"), add, store})},
        {"CWF", [] { Float_addition_CWF("2", "XX", "FR"); }, Cat({WordIntoA("XX"), TwoInto("PP_BARG"), add, store})},
        {"CDF", [] { Float_addition_CDF("2", "XX", "FR"); }, Cat({DwordIntoA("XX"), TwoInto("PP_BARG"), add, store})},
        {"FTW runs TFW with the bit first", [] { Float_addition_FTW("FA", "XX", 7, "RR"); },
         Cat({BitIntoA("XX", 7), Copy("FA", "PP_BARG"), add, kToInt, {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH"}})},
        {"INC of a float: FCF with 1", [] { Float_addition_FCF("FA", "1", "FA"); },
         Cat({{"\tClrf PP_AARGHHH,0", "\tClrf PP_AARGHH,0", "\tClrf PP_AARGH,0", "\tMovlw 127", "\tMovwf PP_AARG,0"},
              Copy("FA", "PP_BARG"),
              add,
              Copy("PP_AARG", "FA")})},
    });
}

// A zero constant reduces the sum to a move or a conversion of the other operand, and two
// constants are added while compiling. The zero is written as 0, -0, 0.0 and 0.000, so its value
// has to be recognised and not its spelling. When source and result are the same address nothing
// is left to emit, as in the first two rows.
TEST_F(FloatAddSub, SumWithZeroOrTwoConstantsCallsNoArithmetic) {
    Check({
        {"0 plus a float into itself", [] { Float_addition_CFF("0", "FA", "FA"); }, {}},
        {"a float plus 0.0 into itself", [] { Float_addition_FCF("AA", "0.0", "PP_AARG"); }, {}},
        {"0 plus a float into another", [] { Float_addition_CFF("-0", "FA", "FR"); }, Copy("FA", "FR")},
        {"0 plus a float into a byte", [] { Float_addition_CFB("0", "FA", "RR"); },
         Cat({Copy("FA", "PP_AARG"), kToInt, {"\tMovwf RR,0"}})},
        {"a float plus 0 into W", [] { Float_addition_FCA("FA", "0"); }, Cat({Copy("FA", "PP_AARG"), kToInt})},
        {"a byte plus 0", [] { Float_addition_BCF("XX", "0", "FR"); }, Cat({ByteIntoA("XX"), Copy("PP_AARG", "FR")})},
        {"0 plus a bit", [] { Float_addition_TCF("XX", 2, "0.000", "FR"); },
         Cat({BitIntoA("XX", 2), Copy("PP_AARG", "FR")})},
        {"0 plus a word", [] { Float_addition_WCF("XX", "0", "FR"); }, Cat({WordIntoA("XX"), Copy("PP_AARG", "FR")})},
        {"0 plus a dword", [] { Float_addition_DCF("XX", "0", "FR"); }, Cat({DwordIntoA("XX"), Copy("PP_AARG", "FR")})},
        // 3.75 = 1.875 * 2^1: exponent 128, mantissa bytes 0x70 0 0.
        {"1.5 plus 2.25",
         [] { Float_addition_CCF("1.5", "2.25", "FR"); },
         {"\tClrf FRHHH,0", "\tClrf FRHH,0", "\tMovlw 112", "\tMovwf FRH,0", "\tMovlw 128", "\tMovwf FR,0"}},
    });
    // The rows above compare text only. A flag left set without a call would still ask for the
    // addition routine, so the flag is checked separately for a plain copy, a converted byte, a
    // word result and two constants.
    for (const auto& call : std::vector<std::function<void()>>{
             [] { Float_addition_CFF("0", "FA", "FR"); }, [] { Float_addition_BCF("XX", "0", "FR"); },
             [] { Float_addition_CFW("0.0", "FA", "RR"); }, [] { Float_addition_CCF("1", "2", "FR"); }}) {
        Run(call);
        EXPECT_EQ(RequiredRoutineFlags[kSlotAdd], 0);
    }
    // Skipping the addition must not skip the conversion: the byte still goes through
    // Int08@ToFl32, and that routine has to be marked.
    Run([] { Float_addition_BCF("XX", "0", "FR"); });
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int08ToFloat], 1);
    // 0.5 is no zero: the sum goes through the routine.
    Run([] { Float_addition_FCF("FA", "0.5", "FA"); });
    EXPECT_EQ(RequiredRoutineFlags[kSlotAdd], 1);
}

// Two integer or bit operands: the integer member into PP_AARG (W for two bits), one conversion,
// the copy into the result. Differences are formed as dwords so that the conversion reads them
// signed; a word minus a word is widened first because its dword member does not sign-extend.
// Without a DWORD the integer step holds the exact value, which one conversion rounds as the FLOAT
// sum or difference of the converted operands would.
TEST_F(FloatAddSub, IntegerOperandsAreCombinedFirstAndConvertedOnce) {
    // Pairs a float generator with the integer call that should make up its first half. The
    // expected text comes from the integer generator itself, so a change there doesn't break this
    // test. The leading + or - of triple only labels the failure message.
    struct Case {
        const char* triple;
        std::function<void()> generator, integerStep;
        const char* conversion;
        size_t slot;
    };
    // The lambdas below capture this string by reference, which holds because they are run before
    // the test returns.
    const std::string A = "PP_AARG";
    const char* w = "Int16@ToFl32";
    const char* d = "Int32@ToFl32";
    const size_t sw = RoutineSlot::Int16ToFloat, sd = RoutineSlot::Int32ToFloat;
    // The width of each step follows from its largest value. Two bytes give at most 255 + 255 =
    // 510, which fits a word, but a byte and a word reach 255 + 65535 = 65790 and need a dword.
    // Two bits give at most 2, so W is enough. A difference can be negative, such as 0 - 255 =
    // -255, hence the dword throughout.
    const std::vector<Case> cases = {
        {"+BBF", [] { Float_addition_BBF("XX", "YY", "FR"); }, [&] { Integer_addition_BBW("XX", "YY", A); }, w, sw},
        {"+BTF", [] { Float_addition_BTF("XX", "YY", 3, "FR"); }, [&] { Integer_addition_BTW("XX", "YY", 3, A); }, w,
         sw},
        {"+BWF", [] { Float_addition_BWF("XX", "YY", "FR"); }, [&] { Integer_addition_BWD("XX", "YY", A); }, d, sd},
        {"+TTF", [] { Float_addition_TTF("XX", 1, "YY", 2, "FR"); }, [] { Integer_addition_TTA("XX", 1, "YY", 2); },
         "Int08@ToFl32", RoutineSlot::Int08ToFloat},
        {"+TWF", [] { Float_addition_TWF("XX", 1, "YY", "FR"); }, [&] { Integer_addition_TWD("XX", 1, "YY", A); }, d,
         sd},
        {"+WWF", [] { Float_addition_WWF("XX", "YY", "FR"); }, [&] { Integer_addition_WWD("XX", "YY", A); }, d, sd},
        {"+TBF mirrors BTF", [] { Float_addition_TBF("XX", 3, "YY", "FR"); },
         [&] { Integer_addition_BTW("YY", "XX", 3, A); }, w, sw},
        {"-BBF", [] { Float_subtraction_BBF("XX", "YY", "FR"); }, [&] { Integer_subtraction_BBD("XX", "YY", A); }, d,
         sd},
        {"-BTF", [] { Float_subtraction_BTF("XX", "YY", 3, "FR"); }, [&] { Integer_subtraction_BTD("XX", "YY", 3, A); },
         d, sd},
        {"-BWF", [] { Float_subtraction_BWF("XX", "YY", "FR"); }, [&] { Integer_subtraction_BWD("XX", "YY", A); }, d,
         sd},
        {"-TBF", [] { Float_subtraction_TBF("XX", 1, "YY", "FR"); }, [&] { Integer_subtraction_TBD("XX", 1, "YY", A); },
         d, sd},
        {"-TTF", [] { Float_subtraction_TTF("XX", 1, "YY", 2, "FR"); },
         [&] { Integer_subtraction_TTD("XX", 1, "YY", 2, A); }, d, sd},
        {"-TWF", [] { Float_subtraction_TWF("XX", 1, "YY", "FR"); }, [&] { Integer_subtraction_TWD("XX", 1, "YY", A); },
         d, sd},
        {"-WBF", [] { Float_subtraction_WBF("XX", "YY", "FR"); }, [&] { Integer_subtraction_WBD("XX", "YY", A); }, d,
         sd},
        {"-WTF", [] { Float_subtraction_WTF("XX", "YY", 3, "FR"); }, [&] { Integer_subtraction_WTD("XX", "YY", 3, A); },
         d, sd},
        {"-WWF", [] { Float_subtraction_WWF("XX", "YY", "FR"); },
         [&] {
             MoveWordToDword("XX", A);
             Integer_subtraction_DWD(A, "YY", A);
         },
         d, sd},
    };
    for (const auto& c : cases) {
        // Integer steps may emit numbered labels. Both runs start from the same counter, or the
        // texts would differ in label numbers alone.
        GeneratorLabelCounter = 1;
        const Lines got = Run(c.generator);
        // The flags have to be read here, since the Run of the integer step further down clears
        // them.
        EXPECT_EQ(RequiredRoutineFlags[c.slot], 1) << c.triple;
        // The sum of both flags is 0 only if neither FPA@32 nor FPS@32 was requested, as the whole
        // operation has to be done in integers.
        EXPECT_EQ(RequiredRoutineFlags[kSlotAdd] + RequiredRoutineFlags[kSlotSubtract], 0) << c.triple;
        GeneratorLabelCounter = 1;
        const Lines step = Run(c.integerStep);
        // An empty step would make the comparison below pass for a generator that converts PP_AARG
        // without having computed anything.
        EXPECT_FALSE(step.empty()) << c.triple;
        EXPECT_EQ(got, Cat({step, Call(c.conversion), Copy("PP_AARG", "FR")})) << c.triple << "\n" << Printed(got);
    }
}

// A DWORD beside an integer or bit operand: each is converted (operand 2 into B through A, then
// operand 1 into A) and the routine works in FLOAT. Summed in 32 bits first, 2147483647 + 200
// wrapped to -2147483449 before its conversion.
TEST_F(FloatAddSub, ADwordBesideAnIntegerIsConvertedFirstAndWorkedInFloat) {
    const Lines add = Call("FPA@32"), sub = Call("FPS@32"), store = Copy("PP_AARG", "FR");
    // Operand 2 as a DWORD on its way to B. It has to come first in each row: converted after
    // operand 1, it would overwrite the float waiting in A.
    const Lines dwordB = Cat({DwordIntoA("YY"), kAtoB});
    Check({
        {"+BDF", [] { Float_addition_BDF("XX", "YY", "FR"); }, Cat({dwordB, ByteIntoA("XX"), add, store})},
        {"+WDF", [] { Float_addition_WDF("XX", "YY", "FR"); }, Cat({dwordB, WordIntoA("XX"), add, store})},
        {"+TDF", [] { Float_addition_TDF("XX", 1, "YY", "FR"); }, Cat({dwordB, BitIntoA("XX", 1), add, store})},
        {"+DDF", [] { Float_addition_DDF("XX", "YY", "FR"); }, Cat({dwordB, DwordIntoA("XX"), add, store})},
        {"+DBF", [] { Float_addition_DBF("XX", "YY", "FR"); },
         Cat({ByteIntoA("YY"), kAtoB, DwordIntoA("XX"), add, store})},
        {"+DWF", [] { Float_addition_DWF("XX", "YY", "FR"); },
         Cat({WordIntoA("YY"), kAtoB, DwordIntoA("XX"), add, store})},
        {"-BDF", [] { Float_subtraction_BDF("XX", "YY", "FR"); }, Cat({dwordB, ByteIntoA("XX"), sub, store})},
        {"-DBF keeps the DWORD in A", [] { Float_subtraction_DBF("XX", "YY", "FR"); },
         Cat({ByteIntoA("YY"), kAtoB, DwordIntoA("XX"), sub, store})},
        {"-DTF", [] { Float_subtraction_DTF("XX", "YY", 6, "FR"); },
         Cat({BitIntoA("YY", 6), kAtoB, DwordIntoA("XX"), sub, store})},
        {"-WDF", [] { Float_subtraction_WDF("XX", "YY", "FR"); }, Cat({dwordB, WordIntoA("XX"), sub, store})},
        {"-DDF", [] { Float_subtraction_DDF("XX", "YY", "FR"); }, Cat({dwordB, DwordIntoA("XX"), sub, store})},
    });
    // This mix needs two different conversions besides the subtraction. Missing any one of the
    // three flags would leave the program calling a routine that was never requested.
    Run([] { Float_subtraction_DWF("XX", "YY", "FR"); });
    EXPECT_EQ(RequiredRoutineFlags[kSlotSubtract], 1);
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int32ToFloat], 1);
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int16ToFloat], 1);
}

// FPS@32 flips the sign of B and adds, so it computes A - B and operand 1 must end up in A.
// Anything that needs A on the way, such as converting operand 2, therefore happens before operand
// 1 is placed. If operand 1 already sits in A it waits in PPZ meanwhile, and two floats in each
// other's registers are exchanged through PPZ, since two direct copies would lose one of them.
TEST_F(FloatAddSub, DifferenceKeepsOperandOneInA) {
    const Lines sub = Call("FPS@32");
    const Lines store = Copy("PP_AARG", "FR");
    Check({
        {"FFA reads the low byte back from PP_AARG", [] { Float_subtraction_FFA("FA", "FB"); },
         Cat({Copy("FA", "PP_AARG"), Copy("FB", "PP_BARG"), sub, kToInt, {"\tMovf PP_AARG,W,0"}})},
        {"FFF", [] { Float_subtraction_FFF("FA", "FB", "FR"); },
         Cat({Copy("FA", "PP_AARG"), Copy("FB", "PP_BARG"), sub, store})},
        {"FFF the wrong way round parks operand 2 in PPZ", [] { Float_subtraction_FFF("PP_BARG", "PP_AARG", "FR"); },
         Cat({Copy("PP_AARG", "PPZ"), Copy("PP_BARG", "PP_AARG"), Copy("PPZ", "PP_BARG"), sub, store})},
        {"FFA the wrong way round too", [] { Float_subtraction_FFA("PP_BARG", "AA"); },
         Cat({Copy("AA", "PPZ"),
              Copy("PP_BARG", "PP_AARG"),
              Copy("PPZ", "PP_BARG"),
              sub,
              kToInt,
              {"\tMovf PP_AARG,W,0"}})},
        {"FF with operand 2 in A moves it to B first", [] { Float_subtraction_FFW("FA", "PP_AARG", "RR"); },
         Cat({kAtoB, Copy("FA", "PP_AARG"), sub, kToInt, {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH"}})},
        {"FBB converts the byte into B first", [] { Float_subtraction_FBB("FA", "XX", "RR"); },
         Cat({ByteIntoA("XX"), kAtoB, Copy("FA", "PP_AARG"), sub, kToInt, {"\tMovwf RR,0"}})},
        {"FTT", [] { Float_subtraction_FTT("FA", "XX", 2, "RR", 4); },
         Cat({BitIntoA("XX", 2),
              kAtoB,
              Copy("FA", "PP_AARG"),
              sub,
              kToInt,
              {"\tBsf RR,4,0", "\tBtfss WREG,0,0", "\tBcf RR,4,0"}})},
        {"FWD", [] { Float_subtraction_FWD("FA", "XX", "RR"); },
         Cat({WordIntoA("XX"),
              kAtoB,
              Copy("FA", "PP_AARG"),
              sub,
              kToInt,
              {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH", "\tMovff PP_AARGHH,RRHH", "\tMovff PP_AARGHHH,RRHHH"}})},
        {"FDF with the float in A saves it in PPZ", [] { Float_subtraction_FDF("PP_AARG", "XX", "FR"); },
         Cat({Copy("PP_AARG", "PPZ"), DwordIntoA("XX"), kAtoB, Copy("PPZ", "PP_AARG"), sub, store})},
        {"BFF", [] { Float_subtraction_BFF("XX", "FA", "FR"); },
         Cat({ByteIntoA("XX"), Copy("FA", "PP_BARG"), sub, store})},
        {"DFB with the float in A", [] { Float_subtraction_DFB("XX", "AA", "RR"); },
         Cat({Copy("AA", "PP_BARG"), DwordIntoA("XX"), sub, kToInt, {"\tMovwf RR,0"}})},
        {"CFF with 0 is a real difference", [] { Float_subtraction_CFF("0", "FA", "FR"); },
         Cat({kZeroIntoA, Copy("FA", "PP_BARG"), sub, store})},
        {"CFB with the float in A", [] { Float_subtraction_CFB("2", "PP_AARG", "RR"); },
         Cat({kAtoB, TwoInto("PP_AARG"), sub, kToInt, {"\tMovwf RR,0"}})},
        {"FCF: constant into B, then the float into A", [] { Float_subtraction_FCF("FA", "2", "FR"); },
         Cat({TwoInto("PP_BARG"), Copy("FA", "PP_AARG"), sub, store})},
        {"FCF with the float in A", [] { Float_subtraction_FCF("AA", "2", "AA"); }, Cat({TwoInto("PP_BARG"), sub})},
        {"FCB with the float in B places it first", [] { Float_subtraction_FCB("PP_BARG", "2", "RR"); },
         Cat({Copy("PP_BARG", "PP_AARG"), TwoInto("PP_BARG"), sub, kToInt, {"\tMovwf RR,0"}})},
        {"CWF: the word into B first, then the constant into A", [] { Float_subtraction_CWF("2", "XX", "FR"); },
         Cat({WordIntoA("XX"), kAtoB, TwoInto("PP_AARG"), sub, store})},
        {"TCF", [] { Float_subtraction_TCF("XX", 5, "2", "FR"); },
         Cat({BitIntoA("XX", 5), TwoInto("PP_BARG"), sub, store})},
        {"DEC of a float: FCF with 1", [] { Float_subtraction_FCF("FA", "1", "FA"); },
         Cat({{"\tClrf PP_BARGHHH,0", "\tClrf PP_BARGHH,0", "\tClrf PP_BARGH,0", "\tMovlw 127", "\tMovwf PP_BARG,0"},
              Copy("FA", "PP_AARG"),
              sub,
              Copy("PP_AARG", "FA")})},
    });
    // The exchanged operands take the longest placement, and the routine must still be marked as
    // required after it. A fresh Run is needed because the last table row left its own flags.
    Run([] { Float_subtraction_FFF("PP_BARG", "PP_AARG", "FR"); });
    EXPECT_EQ(RequiredRoutineFlags[kSlotSubtract], 1);
}

// Only a zero in second place can be dropped, since x - 0 is x but 0 - x changes the sign; a zero
// in first place is loaded and subtracted like any other constant. The result in W still ends with
// a read of PP_AARG, as it does after a real subtraction.
TEST_F(FloatAddSub, DifferenceWithZeroSecondOrTwoConstants) {
    Check({
        {"a float minus 0 into itself", [] { Float_subtraction_FCF("FA", "0", "FA"); }, {}},
        {"a float minus 0 into another", [] { Float_subtraction_FCF("FA", "0.0", "FR"); }, Copy("FA", "FR")},
        {"a float minus 0 into W", [] { Float_subtraction_FCA("FA", "0"); },
         Cat({Copy("FA", "PP_AARG"), kToInt, {"\tMovf PP_AARG,W,0"}})},
        {"a float minus 0 into a word", [] { Float_subtraction_FCW("FA", "0", "RR"); },
         Cat({Copy("FA", "PP_AARG"), kToInt, {"\tMovwf RR,0", "\tMovff PP_AARGH,RRH"}})},
        {"a word minus 0", [] { Float_subtraction_WCF("XX", "0", "FR"); },
         Cat({WordIntoA("XX"), Copy("PP_AARG", "FR")})},
        {"a bit minus 0", [] { Float_subtraction_TCF("XX", 6, "0", "FR"); },
         Cat({BitIntoA("XX", 6), Copy("PP_AARG", "FR")})},
        // -2.5 = -1.25 * 2^1: exponent 128, sign and mantissa 0xA0.
        {"5 minus 7.5",
         [] { Float_subtraction_CCF("5", "7.5", "FR"); },
         {"\tClrf FRHHH,0", "\tClrf FRHH,0", "\tMovlw 160", "\tMovwf FRH,0", "\tMovlw 128", "\tMovwf FR,0"}},
    });
    // The conversions may still set their own flags here; only the subtraction slot has to stay 0.
    // The DWORD and byte-result members are included because they emit code and could request the
    // routine along with it.
    for (const auto& call : std::vector<std::function<void()>>{
             [] { Float_subtraction_FCF("FA", "0", "FR"); }, [] { Float_subtraction_DCF("XX", "0", "FR"); },
             [] { Float_subtraction_FCB("FA", "0", "RR"); }, [] { Float_subtraction_CCF("1", "2", "FR"); }}) {
        Run(call);
        EXPECT_EQ(RequiredRoutineFlags[kSlotSubtract], 0);
    }
}

// Adds nothing to the fixture; the separate type gives the dispatcher tests a suite name of their
// own, while symbols and Run are inherited.
class FloatDispatch : public FloatAddSub {};

// The first argument of Dispatch selects the operator: 0 is "+", 1 is "-", 2 is "/" and 4 is "*".
// The letter after each name selects the member, so B, F and W under 0 must reach
// Float_addition_BFW.
TEST_F(FloatDispatch, PlusAndMinusReachTheFloatGenerators) {
    // Both sides are produced by Run, which resets the emitter and returns its own list, so it
    // doesn't matter which argument is evaluated first. Golden text isn't repeated here, as the
    // tests above already fix what the generators emit.
    EXPECT_EQ(Run([] { Dispatch(0, "XX", 'B', "FA", 'F', "RR", 'W'); }),
              Run([] { Float_addition_BFW("XX", "FA", "RR"); }));
    // The byte is the second operand here. An exchange in the dispatcher would show, because XX -
    // FA and FA - XX place their operands differently.
    EXPECT_EQ(Run([] { Dispatch(1, "FA", 'F', "XX", 'B', "FR", 'F'); }),
              Run([] { Float_subtraction_FBF("FA", "XX", "FR"); }));
    // Two constants have to reach the float member as text, with their fractions intact; 1.5 and
    // 2.25 cut to integers would sum to 3 and not to 3.75.
    EXPECT_EQ(Run([] { Dispatch(0, "1.5", 'C', "2.25", 'C', "FR", 'F'); }),
              Run([] { Float_addition_CCF("1.5", "2.25", "FR"); }));
    // "*" and "/" reach their own families.
    EXPECT_EQ(Run([] { Dispatch(4, "FA", 'F', "XX", 'B', "FR", 'F'); }),
              Run([] { Float_multiply_FBF("FA", "XX", "FR"); }));
    // Mixed letters in both places and a word result check that division, too, gets its operands
    // in the written order.
    EXPECT_EQ(Run([] { Dispatch(2, "XX", 'B', "FA", 'F', "RR", 'W'); }),
              Run([] { Float_divide_BFW("XX", "FA", "RR"); }));
}

}  // namespace
}  // namespace compilertest
