// The Greater and Less branch members: their code run in gpsim against a C++ reference (every
// row of every constant table with values on both sides of the constant and values differing
// only in a high byte, both RAM forms, signed and unsigned dwords), and the exact text of
// representative rows.
#include <cstdint>
#include <tuple>
#include <utility>

#include "compiler/control/Compare_rules.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;
using Lines = std::vector<std::string>;
using Values = std::vector<std::string>;

// The two layouts for which several constant rows have different code. In Spread the right operand
// needs a bank select and the left one does not; in BankZero neither does, and rows such as byte >
// 100 use Cpfslt in place of a subtraction and a carry test.
constexpr Layout kBothForms[] = {Layout::Spread, Layout::BankZero};

// Greater and Less, branch form, of every value pair.
void AddOrderings(std::vector<Case>& out, char l, char r, const Values& lvs, const Values& rvs, Layout layout,
                  bool unsignedDwords = false) {
    // Combine gives cases of other relations too, and the filter keeps the two this suite is
    // about. Cases are appended, so a test can collect many calls in one vector and run them
    // together.
    for (const Case& c : Combine(l, r, lvs, rvs, false, layout, unsignedDwords))
        if (c.rel == Relation::Greater || c.rel == Relation::Less) out.push_back(c);
}

// The variable on one side of the constant k and the constant on the other, both orders.
void AddAroundConstant(std::vector<Case>& out, char var, const std::string& k, const Values& values, Layout layout,
                       bool unsignedDwords = false) {
    // With both orders and both relations, one constant k is run as x > k, x < k, k > x and k < x,
    // so the k + 1 rows and the rows that use k itself are both reached.
    AddOrderings(out, var, 'C', values, {k}, layout, unsignedDwords);
    AddOrderings(out, 'C', var, {k}, values, layout, unsignedDwords);
}

// The 64-bit parameter keeps a signed constant and an unsigned dword pattern apart: -5 prints as
// "-5", while the same bits held as a uint32_t print as "4294967291".
std::string Text(int64_t v) { return std::to_string(v); }

// k - 1, k, k + 1 and the values that differ from k in one higher byte, inside `mask`.
Values Around(int64_t k, uint32_t mask, std::initializer_list<uint32_t> flips) {
    // The arithmetic wraps inside the mask, so no value leaves the operand's range. For k = 255
    // and mask 0xFF the three neighbours are 254, 255 and 0; for k = 0 with a dword mask, k - 1
    // becomes 4294967295, which is -1 when the dword is signed. Values may repeat.
    Values v;
    for (int64_t d : {-1, 0, 1}) v.push_back(Text(static_cast<int64_t>(static_cast<uint32_t>(k + d) & mask)));
    // The exclusive or changes just the given bits, so the other bytes stay equal to those of k.
    // For k = 4660 (0x1234), 0x100 gives 4916 (0x1334): a row that looked at the low byte alone
    // would take the two for equal.
    for (uint32_t f : flips) v.push_back(Text(static_cast<int64_t>((static_cast<uint32_t>(k) ^ f) & mask)));
    return v;
}

class CompareGtLt : public CompilerTest {};

// The long sweeps, each split into parts that ctest runs side by side.
class CompareGtLtPart : public gpsim::PartsOf<CompareGtLt, 3> {};

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------

TEST_F(CompareGtLt, ByteAndWordConstantRowsRun) {
    // The constants sit on the borders where the choice of row changes: 1 for a plain zero test,
    // 254 and 255 for the increment forms, 256 and 512 for a low byte of 0, 255 and 511 for a k +
    // 1 whose low byte is 0. The constant 0 is left to the test of the rows behind the front
    // check.
    std::vector<Case> all;
    for (Layout layout : kBothForms) {
        // Byte > k and k < byte (Movlw k+1 rows); k > byte and byte < k (Incfsz / Cpfsgt rows).
        for (int k : {1, 2, 100, 127, 128, 253, 254, 255}) {
            Values v = Around(k, 0xFF, {});
            // Both ends of the byte range are added, because values next to k alone would not show
            // a compare that goes wrong far from the constant or treats bit 7 as a sign.
            v.insert(v.end(), {"0", "255"});
            AddAroundConstant(all, 'B', Text(k), v, layout);
        }
        // Word against constant: every row of both word tables, with the neighbours of k and the
        // values that differ from k in the high byte only.
        for (int k : {1, 2, 100, 253, 254, 255, 256, 511, 512, 767, 4660, 65279, 65280, 65534}) {
            // 0x100 changes the lowest bit of the high byte and 0x8000 the top bit of the word.
            // The second one shows that words are ordered unsigned: 100 ^ 0x8000 is 32868 and has
            // to count as greater than 100.
            Values v = Around(k, 0xFFFF, {0x100, 0x8000});
            v.insert(v.end(), {"0", "65535"});
            AddAroundConstant(all, 'W', Text(k), v, layout);
        }
        // A bit against 1.
        AddAroundConstant(all, 'T', "1", {"0", "1"}, layout);
    }
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// Every constant runs with signed and with unsigned dwords, since the signed form tests bit 7 of
// the top byte ahead of the bytes and the unsigned one does not. The list covers each number of
// low bytes that k + 1 can have as 0: 100 has none, 255 one, 65535 two and 16777215 three.
TEST_P(CompareGtLtPart, DwordConstantRowsRunSignedAndUnsigned) {
    // Negative texts are large constants while dwords are unsigned.
    const Values constants = {"0",        "1",        "100",       "254",       "255",        "256",
                              "767",      "1000",     "65534",     "65535",     "65536",      "70000",
                              "131071",   "16777214", "16777215",  "16777216",  "20000000",   "318767103",
                              "-1",       "-2",       "-5",        "-256",      "-65536",     "-16777217",
                              "-2147483647"};
    std::vector<Case> all;
    for (Layout layout : kBothForms)
        for (bool u : {false, true})
            for (const auto& k : constants) {
                // The number is needed for the neighbours only; the constant goes into the case as
                // its original text, so "-5" reaches the compiler with its sign while the
                // variable's values are written as unsigned patterns such as 4294967291.
                const int64_t kv = std::strtoll(k.c_str(), nullptr, 10);
                // One flip for each of the three upper bytes, and one for the sign bit alone. The
                // last gives a value with the same lower 31 bits as k on the other side of zero,
                // where signed and unsigned order give opposite answers.
                Values v = Around(kv, 0xFFFFFFFFu, {0x100, 0x10000, 0x1000000, 0x80000000u});
                v.push_back("-1");
                AddOrderings(all, 'D', 'C', v, {k}, layout, u);  // Greater DC, Less DC
                // CD: Greater CD (one form for both layouts); Less CD is Greater DC again.
                if (layout == Layout::BankZero) continue;
                // The cases are filled in by hand because AddOrderings would add Less as well, and
                // constant < dword runs the dword > constant code that the call above already
                // covers.
                for (const auto& x : v) {
                    Case c;
                    c.rel = Relation::Greater;
                    c.l = 'C';
                    c.r = 'D';
                    c.lv = k;
                    c.rv = x;
                    c.layout = layout;
                    c.unsignedDwords = u;
                    all.push_back(c);
                }
            }
    // ThisPart() picks this instance's share of the cases. The whole vector is built in every
    // part, so the split relies on the parts building the same cases in the same order.
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

TEST_P(CompareGtLtPart, VariablePairsRunInEveryLayout) {
    const Values bytes = {"0", "1", "127", "128", "254", "255"};
    const Values bits = {"0", "1"};
    // 4660, 4661 and 4916 are 0x1234, 0x1235 and 0x1334: one pair differs in the low byte only,
    // another in the high byte only. 4661 against 4916 has the low bytes ordered the other way
    // round from the words, so the high byte must win.
    const Values words = {"0", "1", "255", "256", "4660", "4661", "4916", "32768", "65535"};
    std::vector<Case> all;
    for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing}) {
        // A word's two bytes in two banks: the crossing layout matters for the word pairs only.
        AddOrderings(all, 'W', 'W', words, words, layout);
        // Both tuples are swept in both orders, because the left and right members have different
        // code: byte > word can leave as soon as the word's high byte is not 0, while word > byte
        // jumps to the target at that point.
        for (auto [a, av, b, bv] : {std::tuple{'B', bytes, 'W', words}, std::tuple{'T', bits, 'W', words}}) {
            AddOrderings(all, a, b, av, bv, layout);
            AddOrderings(all, b, a, bv, av, layout);
        }
        // The pairs that contain a word must stay above this line, or the crossing layout would be
        // skipped for them. Bytes and bits occupy a single byte and have nothing to cross.
        if (layout == Layout::Crossing) continue;
        AddOrderings(all, 'B', 'B', bytes, bytes, layout);
        AddOrderings(all, 'T', 'T', bits, bits, layout);
        AddOrderings(all, 'B', 'T', bytes, bits, layout);
        AddOrderings(all, 'T', 'B', bits, bytes, layout);
    }
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

// The first value is 0x12345678, and the next four add 1 to one of its bytes each, from the lowest
// to the highest. 2452903544 is 0x92345678, the same number with the sign bit set: the largest but
// one here when unsigned, and negative when signed.
TEST_P(CompareGtLtPart, DwordPairsRunSignedAndUnsigned) {
    // Values that differ in one byte only, and the sign boundary.
    const Values dwords = {"0", "305419896", "305419897", "305420152", "305485432", "322197112",
                           "2147483647", "4294967295", "2452903544"};
    // The partners of the shorter operands. 65536 has 0 in both low bytes, so a compare that
    // ignored the upper half would take it for 0; 2147483648 and 4294967295 are below every byte,
    // word and bit when signed and above them all when unsigned.
    const Values small = {"0", "1", "255", "256", "4660", "65536", "2147483647", "2147483648", "4294967295"};
    const Values bytes = {"0", "1", "128", "255"};
    const Values words = {"0", "255", "256", "4660", "4916", "65535"};
    std::vector<Case> all;
    // These rows have one form for both layouts: bank 0 runs with signed dwords only.
    for (Layout layout : kBothForms)
        for (bool u : {false, true}) {
            if (layout == Layout::BankZero && u) continue;
            AddOrderings(all, 'D', 'D', dwords, dwords, layout, u);
            // The shorter operand is given on either side, since dword > byte jumps to the target
            // on a nonzero upper byte and byte > dword leaves without a jump. The sign of the
            // dword has to be settled before that test, or -1 would count as large.
            for (auto [a, av] : {std::pair{'B', bytes}, std::pair{'W', words}, std::pair{'T', Values{"0", "1"}}}) {
                AddOrderings(all, a, 'D', av, small, layout, u);
                AddOrderings(all, 'D', a, small, av, layout, u);
            }
        }
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

// SMALL_MICRO_MODEL turns the jumps into short branches (Bnz, Bra) in place of skip and jump.
TEST_F(CompareGtLt, SmallMicroModelRuns) {
    // The constants are a selection of those in the full sweeps, chosen so that rows with local
    // labels and rows with several exits are among them, which is where the kind of jump matters.
    std::vector<Case> all;
    for (Layout layout : kBothForms) {
        for (int k : {100, 254, 255, 512, 4660})
            AddAroundConstant(all, 'W', Text(k), Around(k, 0xFFFF, {0x100}), layout);
        // Each constant takes another path in the dword rows: 100 tests three upper bytes for 0,
        // 255 has a k + 1 with one zero byte, 767 compares a single byte, 70000 subtracts three,
        // 16777216 subtracts four, and -5 starts from the opposite sign test.
        for (int64_t k : {100, 255, 767, 70000, 16777216, -5}) {
            Values v = Around(k, 0xFFFFFFFFu, {0x10000, 0x80000000u});
            AddOrderings(all, 'D', 'C', v, {Text(k)}, layout);
            AddOrderings(all, 'C', 'D', {Text(k)}, v, layout);
        }
        AddOrderings(all, 'T', 'T', {"0", "1"}, {"0", "1"}, layout);
        AddOrderings(all, 'T', 'W', {"0", "1"}, {"0", "1", "256"}, layout);
        AddOrderings(all, 'D', 'D', {"0", "1", "4294967295"}, {"0", "1", "4294967295"}, layout);
    }
    // The flag is set once at the end, over all collected cases, because the helpers that build
    // them take no argument for it.
    for (auto& c : all) c.smallMicro = true;
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// Float against 0 is decided inline: a zero exponent, then the sign bit.
TEST_F(CompareGtLt, FloatAgainstZeroRunsInline) {
    // 1.5e-38 has the exponent byte 1 and 3.0e38 has 254, the two ends of the normal range, so a
    // test of the exponent that missed some of its bits would show. -0.0 has a zero exponent and
    // the sign bit set, and must be neither above nor below 0.
    const Values floats = {"0.0", "-0.0", "0.5", "-0.5", "1.5e-38", "-1.5e-38", "3.0e38", "-3.0e38", "1.0"};
    std::vector<Case> all;
    for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing})
        for (const auto& f : floats) {
            Case greater;
            greater.rel = Relation::Greater;
            greater.l = 'F';
            greater.r = 'C';
            greater.lv = f;
            greater.rv = "0";
            greater.layout = layout;
            // The copy keeps the float and the layout, and the swaps below put the constant on the
            // left with its text, so both cases must give the same answer for one value of F.
            Case less = greater;  // 0 < F is F > 0
            less.rel = Relation::Less;
            std::swap(less.l, less.r);
            std::swap(less.lv, less.rv);
            all.push_back(greater);
            all.push_back(less);
        }
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

constexpr Relation Gt = Relation::Greater, Lt = Relation::Less;
// Short names, so that a row of the tables below stays readable: S needs a bank select for the
// right operand, Z for none, and X puts OPR in bank 1 and OPRH in bank 2.
constexpr Layout S = Layout::Spread, Z = Layout::BankZero, X = Layout::Crossing;

// One member's case: the relation, the letters, a constant's text on its side, the layout.
struct Shape {
    // The members are filled by position in the tables, so their order is part of every row. A
    // variable operand has an empty text and only a constant carries one; the last member can be
    // left out, which means signed dwords.
    Relation rel;
    char l, r;
    std::string lv, rv;
    Layout layout;
    bool unsignedDwords = false;

    Case ToCase() const { return Make(rel, l, r, lv, rv, layout, unsignedDwords); }
};

// The expected code holds the bank selects but no "ram_bank =" lines, unlike the full listings
// that CompareGolden compares. The numbers of the local labels are part of the text.
struct Golden {
    Shape shape;
    Lines code;
};

// Every row is emitted as a case of its own, so each one counts its local labels from cp@lb2
// wherever it stands in the table, and rows can be added or moved freely. A mismatch does not stop
// the loop; the case's description tells which row differs.
void ExpectGoldens(const std::vector<Golden>& table) {
    for (const auto& g : table) {
        const Case c = g.shape.ToCase();
        EXPECT_EQ(InstructionsOf(c), g.code) << c.Describe();
    }
}

// Subwf f,W computes f - W and clears the carry on a borrow, so L > R is tested as R - L with a
// jump when the carry is clear. For 5 > 3 the result of 3 - 5 borrows and the jump is taken; for 3
// > 3 it does not, so equality needs no test of its own.
TEST_F(CompareGtLt, ByteBitAndWordPairsText) {
    // Where a bit is on the right, it is first turned into 0 or 1 in W and the subtraction is L -
    // R, so an equal pair also leaves the carry set and needs the Bz in front. In the word rows
    // Movlb and Movf stand between Subwf and Subwfb; neither changes the carry, so the borrow of
    // the low byte reaches the high one.
    ExpectGoldens({
        {{Gt, 'B', 'B', "", "", S},
         {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'B', 'T', "", "", S},
         {"\tClrf WREG,0", "\tMovlb 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tMovlb 0", "\tSubwf OPL,W",
          "\tBz cp@lb2", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'B', 'W', "", "", S},
         {"\tMovlb 1", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovlb 0", "\tMovf OPL,W", "\tMovlb 1",
          "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'T', 'B', "", "", S},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'T', 'T', "", "", S},
         {"\tBcf STATUS,3,0", "\tBtfss OPL,3", "\tBsf STATUS,3,0", "\tG@oto P@LB2", "\tBcf STATUS,3,0",
          "\tMovlb 1", "\tBtfss OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "\tG@oto lbl", "P@LB2"}},
        {{Gt, 'T', 'W', "", "", S},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tMovlb 1", "\tMovf OPRH,F",
          "\tBnz cp@lb2", "\tMovf OPR,W", "\tSubwf PP0,W,0", "\tBz cp@lb2", "\tMovlb 0",
          "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'T', 'W', "", "", Z},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tMovf OPRH,F", "\tBnz cp@lb2",
          "\tMovf OPR,W", "\tSubwf PP0,W,0", "\tBz cp@lb2", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'W', 'B', "", "", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W",
          "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'T', "", "", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tClrf WREG,0", "\tMovlb 1",
          "\tBtfsc OPR,6", "\tMovlw 1", "\tMovlb 0", "\tSubwf OPL,W", "\tBz cp@lb2", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'W', 'W', "", "", S},
         {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tMovf OPLH,W", "\tMovlb 1",
          "\tSubwfb OPRH,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Lt, 'B', 'B', "", "", S},
         {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Lt, 'W', 'W', "", "", S},
         {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tMovlb 1", "\tMovf OPRH,W",
          "\tMovlb 0", "\tSubwfb OPLH,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'T', 'W', "", "", X},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tMovlb 2", "\tMovf OPRH,F",
          "\tBnz cp@lb2", "\tMovlb 1", "\tMovf OPR,W", "\tSubwf PP0,W,0", "\tBz cp@lb2", "\tMovlb 0",
          "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
    });
}

// Greater than k is tested as not below k + 1: for k = 100, OPL - 101 leaves the carry set from
// 101 up. In bank 0 Cpfslt skips the jump when OPL is below 101, and k > byte uses Cpfsgt with k -
// 1 = 99. For 255 there is no k + 1 in a byte, so 255 > byte becomes an increment that gives 0 for
// 255 only.
TEST_F(CompareGtLt, ByteAndWordConstantRowsText) {
    // The word rows follow the bytes of k + 1. 511 becomes 512, whose low byte is 0, so comparing
    // OPLH with 2 is enough; 255 becomes 256, so any nonzero high byte decides. 4660 is 18 * 256 +
    // 52: in bank 0 the borrow runs through Subwfb, while the Spread form settles the high byte
    // first and looks at the low byte, against 53, only when the high bytes are equal.
    ExpectGoldens({
        {{Gt, 'B', 'C', "", "100", S},
         {"\tMovlw 101", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'B', 'C', "", "100", Z},
         {"\tMovlw 101", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {{Gt, 'C', 'B', "1", "", S},
         {"\tMovlb 1", "\tMovf OPR,F", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'B', "100", "", S},
         {"\tMovlw 100", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'B', "100", "", Z},
         {"\tMovlw 99", "\tCpfsgt OPR", "\tF@Jump lbl"}},
        {{Gt, 'C', 'B', "255", "", Z},
         {"\tIncfsz OPR,W", "\tF@Jump lbl"}},
        {{Gt, 'C', 'T', "1", "", S},
         {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfss OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "\tG@oto lbl"}},
        {{Gt, 'C', 'W', "1", "", S},
         {"\tMovlb 1", "\tMovf OPR,W", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'W', "100", "", Z},
         {"\tMovf OPRH,F", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlw 99", "\tCpfsgt OPR",
          "\tF@Jump lbl", "cp@lb2"}},
        {{Gt, 'C', 'W', "255", "", Z},
         {"\tMovf OPRH,F", "\tBnz cp@lb2", "\tIncfsz OPR,W", "\tF@Jump lbl", "cp@lb2"}},
        {{Gt, 'C', 'W', "256", "", Z},
         {"\tMovf OPRH,F", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'W', "4660", "", Z},
         {"\tMovlw 52", "\tSubwf OPR,W", "\tMovlw 18", "\tSubwfb OPRH,W", "\tBtfss STATUS,0,0",
          "\tGo@to lbl"}},
        {{Gt, 'C', 'W', "100", "", S},
         {"\tMovlb 1", "\tMovf OPRH,F", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlw 100",
          "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'C', 'W', "256", "", S},
         {"\tMovlb 1", "\tMovf OPRH,F", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'W', "4660", "", S},
         {"\tMovlw 18", "\tMovlb 1", "\tSubwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl",
          "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlw 52", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'W', 'C', "", "100", Z},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 101", "\tCpfslt OPL",
          "\tF@Jump lbl"}},
        {{Gt, 'W', 'C', "", "254", Z},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tInfsnz OPL,W", "\tF@Jump lbl"}},
        {{Gt, 'W', 'C', "", "255", Z},
         {"\tTstfsz OPLH", "\tF@Jump lbl"}},
        {{Gt, 'W', 'C', "", "511", Z},
         {"\tMovlw 2", "\tSubwf OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "4660", Z},
         {"\tMovlw 53", "\tSubwf OPL,W", "\tMovlw 18", "\tSubwfb OPLH,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "100", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 101", "\tSubwf OPL,W",
          "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "254", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tIncf OPL,W", "\tBtfsc STATUS,2,0",
          "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "255", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "511", S},
         {"\tMovlw 2", "\tSubwf OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'C', "", "512", S},
         {"\tMovlw 2", "\tSubwf OPLH,W", "\tBtfss STATUS,0,0", "\tGo@to cp@lb2", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'W', 'C', "", "4660", S},
         {"\tMovlw 18", "\tSubwf OPLH,W", "\tBtfss STATUS,0,0", "\tGo@to cp@lb2", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovlw 53", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2",
          "\tMovlb 0"}},
        {{Gt, 'W', 'C', "", "4660", X},
         {"\tMovlw 18", "\tSubwf OPLH,W", "\tBtfss STATUS,0,0", "\tGo@to cp@lb2", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovlw 53", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2",
          "\tMovlb 0"}},
    });
}

// Dword > constant subtracts j = k + 1 from its lowest nonzero byte up (767: j0 = 0; 16777216:
// the bytes 1, 0, 0, 1); constant > dword subtracts from the top byte down.
TEST_F(CompareGtLt, DwordConstantRowsText) {
    // Signed rows settle the sign first, after which both numbers have the same sign and their
    // bytes can be ordered as unsigned. For -5, k + 1 is -4 with the bytes 252, 255, 255, 255; for
    // -1 it is 0, so the sign bit alone decides. In the constant > dword rows a borrow at a byte
    // jumps to the target, a nonzero difference without one leaves, and equal bytes go on to the
    // next lower one.
    ExpectGoldens({
        {{Gt, 'C', 'D', "1000", "", S},
         {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
          "\tG@oto lbl", "\tMovlw 0", "\tMovlb 1", "\tSubwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 0", "\tMovlb 1", "\tSubwf OPRHH,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 3", "\tMovlb 1", "\tSubwf OPRH,W",
          "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 232", "\tMovlb 1",
          "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'C', 'D', "-5", "", S},
         {"\tMovlb 1", "\tBtfss OPRHHH,7", "\tBra cp@lb2", "\tMovlw 255", "\tSubwf OPRHHH,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 255", "\tMovlb 1", "\tSubwf OPRHH,W",
          "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 255", "\tMovlb 1",
          "\tSubwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 251",
          "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2",
          "\tMovlb 0"}},
        {{Gt, 'C', 'D', "1000", "", S, true},
         {"\tMovlw 0", "\tMovlb 1", "\tSubwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl",
          "\tBnz cp@lb2", "\tMovlw 0", "\tMovlb 1", "\tSubwf OPRHH,W", "\tMovlb 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 3", "\tMovlb 1", "\tSubwf OPRH,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 232", "\tMovlb 1", "\tSubwf OPR,W",
          "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "0", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPL,W", "\tIorwf OPLH,W", "\tIorwf OPLHH,W",
          "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "100", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLH,W", "\tIorwf OPLHH,W", "\tIorwf OPLHHH,W",
          "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 101", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "255", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "767", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovlw 3", "\tSubwf OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2",
          "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "767", Z},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovlw 3", "\tSubwf OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'D', 'C', "", "1000", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovlw 233", "\tSubwf OPL,W", "\tMovlw 3", "\tSubwfb OPLH,W",
          "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "65535", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "\tMovf OPLHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "70000", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "\tMovlw 113", "\tSubwf OPL,W", "\tMovlw 17", "\tSubwfb OPLH,W", "\tMovlw 1", "\tSubwfb OPLHH,W",
          "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "131071", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "\tMovlw 2", "\tSubwf OPLHH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "16777215", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "16777216", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovlw 1", "\tSubwf OPL,W", "\tMovlw 0", "\tSubwfb OPLH,W",
          "\tMovlw 0", "\tSubwfb OPLHH,W", "\tMovlw 1", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "16777216", Z},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovlw 1", "\tSubwf OPL,W", "\tMovlw 0", "\tSubwfb OPLH,W",
          "\tMovlw 0", "\tSubwfb OPLHH,W", "\tMovlw 1", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl", "cp@lb2"}},
        {{Gt, 'D', 'C', "", "318767103", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovlw 19", "\tSubwf OPLHHH,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "-1", S},
         {"\tBcf STATUS,3,0", "\tBtfss OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {{Gt, 'D', 'C', "", "-5", S},
         {"\tBcf STATUS,3,0", "\tBtfss OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovlw 252",
          "\tSubwf OPL,W", "\tMovlw 255", "\tSubwfb OPLH,W", "\tMovlw 255", "\tSubwfb OPLHH,W",
          "\tMovlw 255", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'C', "", "-5", S, true},
         {"\tMovlw 252", "\tSubwf OPL,W", "\tMovlw 255", "\tSubwfb OPLH,W", "\tMovlw 255",
          "\tSubwfb OPLHH,W", "\tMovlw 255", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl",
          "cp@lb2", "\tMovlb 0"}},
    });
}

// Less uses the bytes of k itself and jumps on a borrow, where Greater uses k + 1 and jumps
// without one. 20000000 has the bytes 0, 45, 49 and 1 from the lowest up, all four subtracted in
// one chain. The increment for 255 gives 0 for 255 alone, so with the upper bytes 0 any other
// value is less.
TEST_F(CompareGtLt, LessDwordConstantRowsText) {
    // Against 0 the signed row is a test of the sign bit, and the unsigned row expects no code at
    // all, because an unsigned dword cannot be below 0. For the negative constant a dword with a
    // clear sign bit leaves at once; the other positive constants jump to the target on a set sign
    // bit.
    ExpectGoldens({
        {{Lt, 'D', 'C', "", "0", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {{Lt, 'D', 'C', "", "0", S, true}, {}},
        {{Lt, 'D', 'C', "", "100", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovf OPLH,W",
          "\tIorwf OPLHH,W", "\tIorwf OPLHHH,W", "\tBnz P@LB2", "\tMovlw 100", "\tSubwf OPL,W",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "P@LB2", "\tMovlb 0"}},
        {{Lt, 'D', 'C', "", "255", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovf OPLH,W",
          "\tIorwf OPLHH,W", "\tIorwf OPLHHH,W", "\tBnz P@LB2", "\tIncf OPL,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "P@LB2", "\tMovlb 0"}},
        {{Lt, 'D', 'C', "", "255", Z},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovf OPLH,W",
          "\tIorwf OPLHH,W", "\tIorwf OPLHHH,W", "\tBnz P@LB2", "\tIncfsz OPL,W", "\tF@Jump lbl", "P@LB2",
          "\tMovlb 0"}},
        {{Lt, 'D', 'C', "", "1000", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovf OPLHH,W",
          "\tIorwf OPLHHH,W", "\tBnz P@LB2", "\tMovlw 232", "\tSubwf OPL,W", "\tMovlw 3", "\tSubwfb OPLH,W",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "P@LB2", "\tMovlb 0"}},
        {{Lt, 'D', 'C', "", "70000", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovf OPLHHH,F",
          "\tBnz P@LB2", "\tMovlw 112", "\tSubwf OPL,W", "\tMovlw 17", "\tSubwfb OPLH,W", "\tMovlw 1",
          "\tSubwfb OPLHH,W", "\tBtfss STATUS,0,0", "\tGo@to lbl", "P@LB2", "\tMovlb 0"}},
        {{Lt, 'D', 'C', "", "20000000", S},
         {"\tBcf STATUS,3,0", "\tBtfsc OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovlw 0",
          "\tSubwf OPL,W", "\tMovlw 45", "\tSubwfb OPLH,W", "\tMovlw 49", "\tSubwfb OPLHH,W", "\tMovlw 1",
          "\tSubwfb OPLHHH,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Lt, 'D', 'C', "", "20000000", S, true},
         {"\tMovlw 0", "\tSubwf OPL,W", "\tMovlw 45", "\tSubwfb OPLH,W", "\tMovlw 49", "\tSubwfb OPLHH,W",
          "\tMovlw 1", "\tSubwfb OPLHHH,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Lt, 'D', 'C', "", "-5", S},
         {"\tBtfss OPLHHH,7", "\tBra P@LB2", "\tMovlw 251", "\tSubwf OPL,W", "\tMovlw 255",
          "\tSubwfb OPLH,W", "\tMovlw 255", "\tSubwfb OPLHH,W", "\tMovlw 255", "\tSubwfb OPLHHH,W",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "P@LB2"}},
    });
}

// Bit against dword: signed with the sign bits inverted, unsigned under UNSIGNED_DWORDS.
TEST_F(CompareGtLt, DwordPairsText) {
    // The signed dword pair computes R - L and then corrects the carry by the sign bits, jumping
    // when N is clear. For 1 > -1 the subtraction 4294967295 - 1 does not borrow, the signs
    // differ, and the Xorlw 128 that runs on a set carry clears bit 7 again, so the jump is taken.
    // The unsigned form stops after the fourth byte and uses the carry as it is.
    ExpectGoldens({
        {{Gt, 'B', 'D', "", "", S},
         {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
          "\tG@oto lbl", "\tMovlb 1", "\tMovf OPRHHH,W", "\tBnz cp@lb2", "\tMovf OPRHH,W", "\tBnz cp@lb2",
          "\tMovf OPRH,W", "\tBnz cp@lb2", "\tMovlb 0", "\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W",
          "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'B', 'D', "", "", S, true},
         {"\tMovlb 1", "\tMovf OPRHHH,W", "\tBnz cp@lb2", "\tMovf OPRHH,W", "\tBnz cp@lb2", "\tMovf OPRH,W",
          "\tBnz cp@lb2", "\tMovlb 0", "\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'T', 'D', "", "", S},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tClrf PP2HHH,0", "\tClrf PP2HH,0",
          "\tClrf PP2H,0", "\tMovwf PP2,0", "\tMovlb 1", "\tMovf OPRHHH,W", "\tXorlw 128", "\tMovwf PP4,0",
          "\tMovf PP2HHH,W,0", "\tXorlw 128", "\tSubwf PP4,W,0", "\tBnz cp@lb2", "\tMovf PP2HH,W,0",
          "\tSubwf OPRHH,W", "\tBnz cp@lb2", "\tMovf PP2H,W,0", "\tSubwf OPRH,W", "\tBnz cp@lb2",
          "\tMovf PP2,W,0", "\tSubwf OPR,W", "cp@lb2", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'T', 'D', "", "", S, true},
         {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tClrf PP2HHH,0", "\tClrf PP2HH,0",
          "\tClrf PP2H,0", "\tMovwf PP2,0", "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovwf PP4,0",
          "\tMovf PP2HHH,W,0", "\tSubwf PP4,W,0", "\tBnz cp@lb2", "\tMovf PP2HH,W,0", "\tSubwf OPRHH,W",
          "\tBnz cp@lb2", "\tMovf PP2H,W,0", "\tSubwf OPRH,W", "\tBnz cp@lb2", "\tMovf PP2,W,0",
          "\tSubwf OPR,W", "cp@lb2", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'W', 'D', "", "", S},
         {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
          "\tG@oto lbl", "\tMovlb 1", "\tMovf OPRHHH,W", "\tBnz cp@lb2", "\tMovf OPRHH,W", "\tBnz cp@lb2",
          "\tMovlb 0", "\tMovf OPLH,W", "\tMovlb 1", "\tSubwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl", "\tBnz cp@lb2", "\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0",
          "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'B', "", "", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "\tMovf OPLHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'B', "", "", S, true},
         {"\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHH,W", "\tBtfss STATUS,2,0",
          "\tGo@to lbl", "\tMovf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPL,W", "\tMovlb 1",
          "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
        {{Gt, 'D', 'T', "", "", S},
         {"\tClrf WREG,0", "\tMovlb 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tClrf PP2HHH,0", "\tClrf PP2HH,0",
          "\tClrf PP2H,0", "\tMovwf PP2,0", "\tMovf PP2HHH,W,0", "\tXorlw 128", "\tMovwf PP4,0", "\tMovlb 0",
          "\tMovf OPLHHH,W", "\tXorlw 128", "\tSubwf PP4,W,0", "\tBnz cp@lb2", "\tMovf OPLHH,W",
          "\tSubwf PP2HH,W,0", "\tBnz cp@lb2", "\tMovf OPLH,W", "\tSubwf PP2H,W,0", "\tBnz cp@lb2",
          "\tMovf OPL,W", "\tSubwf PP2,W,0", "cp@lb2", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Gt, 'D', 'W', "", "", S},
         {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
          "\tMovf OPLHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLH,W", "\tMovlb 1",
          "\tSubwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovf OPL,W",
          "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2",
          "\tMovlb 0"}},
        {{Gt, 'D', 'D', "", "", S},
         {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tMovf OPLH,W", "\tMovlb 1",
          "\tSubwfb OPRH,W", "\tMovlb 0", "\tMovf OPLHH,W", "\tMovlb 1", "\tSubwfb OPRHH,W", "\tMovlb 0",
          "\tMovf OPLHHH,W", "\tMovlb 1", "\tSubwfb OPRHHH,W", "\tMovlb 0", "\tMovf OPLHHH,W", "\tMovlb 1",
          "\tXorwf OPRHHH,W", "\tBtfsc STATUS,0,0", "\tXorlw 128", "\tMovlb 0", "\tBtfss STATUS,4,0",
          "\tGo@to lbl"}},
        {{Gt, 'D', 'D', "", "", S, true},
         {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tMovf OPLH,W", "\tMovlb 1",
          "\tSubwfb OPRH,W", "\tMovlb 0", "\tMovf OPLHH,W", "\tMovlb 1", "\tSubwfb OPRHH,W", "\tMovlb 0",
          "\tMovf OPLHHH,W", "\tMovlb 1", "\tSubwfb OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl"}},
        {{Lt, 'D', 'D', "", "", S},
         {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tMovlb 1", "\tMovf OPRH,W",
          "\tMovlb 0", "\tSubwfb OPLH,W", "\tMovlb 1", "\tMovf OPRHH,W", "\tMovlb 0", "\tSubwfb OPLHH,W",
          "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovlb 0", "\tSubwfb OPLHHH,W", "\tMovf OPLHHH,W", "\tMovlb 1",
          "\tXorwf OPRHHH,W", "\tBtfsc STATUS,0,0", "\tXorlw 128", "\tMovlb 0", "\tBtfss STATUS,4,0",
          "\tGo@to lbl"}},
        {{Lt, 'D', 'D', "", "", S, true},
         {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tMovlb 1", "\tMovf OPRH,W",
          "\tMovlb 0", "\tSubwfb OPLH,W", "\tMovlb 1", "\tMovf OPRHH,W", "\tMovlb 0", "\tSubwfb OPLHH,W",
          "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovlb 0", "\tSubwfb OPLHHH,W", "\tBtfss STATUS,0,0",
          "\tGo@to lbl"}},
    });
}

// OPL holds the float's exponent and bit 7 of OPLH its sign. 0.5 is 1.0 * 2^-1, so its exponent
// byte is 127 - 1 = 126 and the other three are cleared; 2.5 is 1.25 * 2^1, which gives 128 and,
// for the fraction 0.25, 32 in the byte next to it.
TEST_F(CompareGtLt, FloatRowsText) {
    // Against 0 no routine is called: a zero exponent leaves first, so that neither 0.0 nor -0.0
    // counts as greater, and only then does the sign decide. The other rows load both arguments
    // with Movff, which names full addresses and so needs no bank select even for the operand in
    // bank 1.
    ExpectGoldens({
        {{Gt, 'F', 'C', "", "0", S},
         {"\tMovf OPL,F", "\tBz cp@lb2", "\tBcf STATUS,3,0", "\tBtfss OPLH,7", "\tBsf STATUS,3,0",
          "\tG@oto lbl", "cp@lb2"}},
        {{Gt, 'F', 'C', "", "0.5", S},
         {"\tMovff OPLHHH,PP_AARGHHH", "\tMovff OPLHH,PP_AARGHH", "\tMovff OPLH,PP_AARGH", "\tMovff OPL,PP_AARG",
          "\tClrf PP_BARGHHH,0", "\tClrf PP_BARGHH,0", "\tClrf PP_BARGH,0", "\tMovlw 126", "\tMovwf PP_BARG,0",
          "\tF@Call TAGTB@32", "\tSublw 1", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'C', 'F', "2.5", "", S},
         {"\tClrf PP_AARGHHH,0", "\tClrf PP_AARGHH,0", "\tMovlw 32", "\tMovwf PP_AARGH,0", "\tMovlw 128",
          "\tMovwf PP_AARG,0", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH",
          "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAGTB@32", "\tSublw 1",
          "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {{Gt, 'F', 'F', "", "", S},
         {"\tMovff OPLHHH,PP_AARGHHH", "\tMovff OPLHH,PP_AARGHH", "\tMovff OPLH,PP_AARGH",
          "\tMovff OPL,PP_AARG", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH",
          "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAGTB@32", "\tSublw 1",
          "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    });
    // Emitting the call is not enough: the routine must also be marked as required. The check
    // stands after the table, whose last rows contain the call.
    EXPECT_EQ(compiler::RequiredRoutineFlags[1178], 1);  // TAGTB@32
}

// Float against an integer: the integer is converted into B first (the conversion passes
// through A), then the float goes into A; the routine's answer decides through Sublw 1.
TEST_F(CompareGtLt, FloatAgainstIntegerLoadsBFirst) {
    // Sublw 1 computes 1 - W, so Z is set when the routine answered 1, and that is when the jump
    // is executed. The four lines are the same whichever side the float is on, because the order
    // of the arguments was settled when they were loaded.
    const Lines tail = {"\tF@Call TAGTB@32", "\tSublw 1", "\tBtfsc STATUS,2,0", "\tGo@to lbl"};
    for (char integer : {'B', 'T', 'W', 'D'}) {
        for (bool floatLeft : {true, false}) {
            Shape s{Gt, floatLeft ? 'F' : integer, floatLeft ? integer : 'F', "", "", S};
            const Case c = s.ToCase();
            // Dropping the bank selects lets one expected tail serve all eight combinations,
            // whichever operand lies in bank 1.
            Lines code;  // without the bank selects
            for (const auto& line : InstructionsOf(c))
                if (line.rfind("\tMovlb", 0) != 0) code.push_back(line);
            // The size must be known before the next line steps back four lines from the end; a
            // shorter listing ends the test here.
            ASSERT_GE(code.size(), tail.size()) << c.Describe();
            EXPECT_EQ(Lines(code.end() - 4, code.end()), tail) << c.Describe();
            // The operand that is converted is read before the float operand is.
            const std::string first = floatLeft ? "OPR" : "OPL", second = floatLeft ? "OPL" : "OPR";
            // Finds the last line that names the operand's lowest byte. "OPR" is also the
            // beginning of "OPRH" and "OPRHHH", so lines with an H after the name are passed over.
            // The result is -1 when there is no such line.
            auto lastOf = [&](const std::string& n) {
                long at = -1;
                for (size_t i = 0; i < code.size(); ++i)
                    if (code[i].find(n) != std::string::npos && code[i].find(n + "H") == std::string::npos) at = long(i);
                return at;
            };
            // Takes any byte of the operand, higher ones included, because the float counts as
            // being read from the first of its four bytes on.
            auto firstOf = [&](const std::string& n) {
                for (size_t i = 0; i < code.size(); ++i)
                    if (code[i].find(n) != std::string::npos) return long(i);
                return -1L;
            };
            // Without this check an operand that was not read would give -1, which is smaller than
            // any index and would satisfy the comparison below. A missing float gives -1 there and
            // fails it.
            EXPECT_GE(lastOf(first), 0) << c.Describe();
            EXPECT_LT(lastOf(first), firstOf(second)) << c.Describe();
        }
    }
}

// The rows that BranchIf decides or rewrites in front (an unsigned operand against 0), called
// through the member tables directly.
TEST_F(CompareGtLt, RowsBehindTheFrontCheckText) {
    using compiler::compare_rules::GreaterBranches;
    using compiler::compare_rules::LessBranches;
    using compiler::compare_rules::LetterIndex;
    // Pairs a case with its code as Golden does, but for rows that are emitted by a direct call of
    // the table member and not through the case's own emission.
    struct Direct {
        Shape shape;
        Lines code;
    };
    // In the rows with 0 on the left, Sublw 0 computes 0 - W and borrows for every W but 0, so the
    // jump on a clear carry means "not 0". Rows with an empty list are relations that cannot hold:
    // an unsigned byte or word below 0, a bit above 1.
    const std::vector<Direct> table = {
        {{Lt, 'C', 'B', "0", "", S}, {"\tMovlb 1", "\tMovf OPR,W", "\tSublw 0", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {{Lt, 'C', 'W', "0", "", Z},
         {"\tMovf OPRH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPR,W", "\tSublw 0", "\tBtfss STATUS,0,0",
          "\tGo@to lbl"}},
        {{Lt, 'B', 'C', "", "0", S}, {}},
        {{Lt, 'W', 'C', "", "0", S}, {}},
        {{Gt, 'T', 'C', "", "0", Z}, {"\tBcf STATUS,3,0", "\tBtfsc OPL,3", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {{Gt, 'T', 'C', "", "1", Z}, {}},
        // Byte > 0 and word > 0 in the general rows: unsigned, so any value but 0.
        {{Gt, 'B', 'C', "", "0", Z}, {"\tMovlw 1", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {{Gt, 'W', 'C', "", "0", S},
         {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 1", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0",
          "\tGo@to lbl"}},
    };
    for (const auto& d : table) {
        const Case c = d.shape.ToCase();
        // Called for its effects and not for its result: it puts OPL and OPR in place for this
        // layout. The code it emits on the way is cleared right after, and the bank is set back to
        // 0 because that emission may have left another one selected.
        CodeOf(c);  // the layout and the settings of the case
        compiler::CodeList.Clear();
        compiler::CurrentRamBank = 0;
        compiler::CompareOperand l{c.l == 'C' ? c.lv : "OPL", c.l, kLeftBit};
        compiler::CompareOperand r{c.r == 'C' ? c.rv : "OPR", c.r, kRightBit};
        const auto& members = c.rel == Gt ? GreaterBranches() : LessBranches();
        // The two letters pick the member, left operand first, and the call goes straight to it.
        // BranchIf would answer some of these rows itself or turn them into another relation, so
        // the member's own code would not be seen.
        members.at[LetterIndex(c.l)][LetterIndex(c.r)](l, r, "lbl");
        EXPECT_EQ(Instructions(compiler::CodeList.lines), d.code) << c.Describe();
    }
}

// Every Less member that the table forwards gives the code of the Greater member with the
// operands exchanged.
TEST_F(CompareGtLt, LessForwardsToGreaterWithTheOperandsExchanged) {
    // The pairs BB, WW, DD and dword against a constant on the right are not listed; the code of
    // their Less members is given in the text tables above. The constants and layouts are spread
    // over different rows, so that forwarding is also checked for unsigned dwords and for both
    // kinds of float constant, 0 and 2.5.
    const std::vector<Shape> forwards = {
        {Lt, 'B', 'T', "", "", S},     {Lt, 'B', 'W', "", "", S},    {Lt, 'B', 'D', "", "", S},
        {Lt, 'B', 'F', "", "", S},     {Lt, 'B', 'C', "", "100", Z}, {Lt, 'C', 'B', "100", "", S},
        {Lt, 'C', 'W', "4660", "", S}, {Lt, 'C', 'D', "70000", "", S},
        {Lt, 'C', 'F', "0", "", S},    {Lt, 'C', 'F', "2.5", "", S}, {Lt, 'T', 'B', "", "", S},
        {Lt, 'T', 'C', "", "1", S},    {Lt, 'T', 'T', "", "", S},    {Lt, 'T', 'W', "", "", Z},
        {Lt, 'T', 'D', "", "", S, true}, {Lt, 'T', 'F', "", "", S},  {Lt, 'W', 'B', "", "", S},
        {Lt, 'W', 'C', "", "512", S},  {Lt, 'W', 'T', "", "", S},    {Lt, 'W', 'D', "", "", S},
        {Lt, 'W', 'F', "", "", S},     {Lt, 'D', 'B', "", "", S},    {Lt, 'D', 'T', "", "", S},
        {Lt, 'D', 'W', "", "", S},     {Lt, 'D', 'F', "", "", S},    {Lt, 'F', 'B', "", "", S},
        {Lt, 'F', 'C', "", "2.5", S},  {Lt, 'F', 'T', "", "", S},    {Lt, 'F', 'W', "", "", S},
        {Lt, 'F', 'D', "", "", S},     {Lt, 'F', 'F', "", "", S},
    };
    for (const auto& s : forwards) {
        const Case c = s.ToCase();
        // Copied out before the code list is cleared for the second emission. CodeOf also leaves
        // the operands placed for this case, which the direct call below relies on.
        const Lines less = CodeOf(c);
        // A new code list, as a new pass has: the labels the first emission placed are gone, and
        // so is the bank recorded at each (a branch to one would select that bank again).
        compiler::CodeList.Clear();
        compiler::ForgetInnerLabelBanks();
        // Both emissions have to start at the same label number. If the counter ran on, a row with
        // a local label would have cp@lb2 in the first listing and cp@lb3 in the second, and the
        // texts would differ although the code is the same.
        compiler::ControlFlowLabelCounters = {};
        compiler::CurrentRamBank = 0;
        // The first emission ends with some value in W. If it were still taken as known, the
        // second emission could leave out a load that the first one had to write.
        compiler::WValueUnknown = 1;
        compiler::CompareOperand l{c.l == 'C' ? c.lv : "OPL", c.l, kLeftBit};
        compiler::CompareOperand r{c.r == 'C' ? c.rv : "OPR", c.r, kRightBit};
        // The operands are built in their places of the Less case and exchanged only here, as L <
        // R is the same as R > L. Each keeps its own letter, text and bit number, so the exchange
        // cannot mix them up.
        compiler::BranchIf(Gt, r, l, "lbl");
        // Two empty listings would be equal and prove nothing, so each row must be one that emits
        // code.
        EXPECT_FALSE(less.empty()) << c.Describe();
        // The complete listings are compared, "ram_bank =" lines included, so the forwarded call
        // must also leave the same bank selected at every point.
        EXPECT_EQ(less, compiler::CodeList.lines) << c.Describe();
    }
}

// Gives the parameterized tests their part numbers; Range leaves out its end, so they run from 0
// to kParts - 1. The bound has to stay tied to kParts: with a smaller one, the cases that belong
// to the last parts would not run, and no test would fail to show it.
INSTANTIATE_TEST_SUITE_P(Shard, CompareGtLtPart, ::testing::Range(0, CompareGtLtPart::kParts));

}  // namespace
}  // namespace compilertest
