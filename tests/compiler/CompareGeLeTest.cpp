// The greater-or-equal and less-or-equal branch members: the exact lines of representative rows
// (every row of the constant tables, both compare forms, a guard with and without a bank
// crossing), and runs in gpsim of every row with values on both sides of each constant, both
// forms, signed and unsigned dwords and the inline float forms.
#include <cmath>
#include <cstdio>
#include <set>

#include "compiler/control/Compares.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;
using Lines = std::vector<std::string>;

// The two relations mirror each other, and the expected rows show it: for a byte <= a byte the
// generator loads OPL and tests OPR, which is the >= row with its operands exchanged. In both, lbl
// is reached when the relation holds, so a row can be read as the answer to which values jump.
constexpr Relation kGe = Relation::GreaterOrEqual, kLe = Relation::LessOrEqual;

// ---------------------------------------------------------------------------------------------
// Golden text
// ---------------------------------------------------------------------------------------------

Case SmallMicro(Case c) {
    // The parameter is a copy, so the flag changes this row alone. With it the jump that follows a
    // skip becomes a short Bra; the compare before it stays the same, as the first two byte rows
    // show.
    c.smallMicro = true;
    return c;
}

// To read a row, remember that Subwf computes the register minus W and leaves the carry (STATUS
// bit 0) set when there was no borrow, so carry set means register >= W. The opposite test,
// register <= k, has no flag of its own here and is made as register < k + 1 with a jump on carry
// clear. Movlw and Movlb change no flags, which is why they can stand between a compare and the
// test of its result.
struct GoldenRow {
    Case c;
    // The full text in order, with the leading tabs and the "ram_bank = n" lines that follow each
    // Movlb. A changed, missing, added or moved line makes the row fail, so an intended change in
    // the generator needs the matching rows updated here.
    Lines lines;
};

class CompareGeLeGolden : public CompilerTest {
protected:
    // Protected and static is enough, because each TEST_F body is a member of a class derived from
    // this fixture.
    static void Check(const std::vector<GoldenRow>& rows) {
        // EXPECT_EQ does not stop the test, so one run lists every row that differs, and
        // Describe() tells which row each mismatch belongs to.
        for (const auto& row : rows) EXPECT_EQ(CodeOf(row.c), row.lines) << row.c.Describe();
    }
};

// In the expected lines kSpread puts the right operand in bank 1 and the left one in bank 0, kZero
// needs no Movlb at all, and kCross splits a word, with OPR in bank 1 and OPRH in bank 2. The
// layout also changes the form of the compare: several byte and word rows use compare-and-skip
// instructions under kZero and a subtraction with a flag test otherwise. Rows that name no layout
// show the same banks as kSpread.
constexpr Layout kSpread = Layout::Spread, kZero = Layout::BankZero, kCross = Layout::Crossing;

// Under kZero, Cpfslt skips the jump when the register is below W, so 100 jumps for 100 to 255.
// For 255 a single increment is enough: 255 + 1 wraps to 0, Infsnz does not skip, and the jump is
// taken for that value alone. With the constant on the left the limit moves up by one: 100 >= OPR
// loads 101, so OPR = 100 borrows and jumps, while OPR = 101 does not.
TEST_F(CompareGeLeGolden, ByteRows) {
    // In the byte against bit row the carry is set first and survives when the bit is 0, since a
    // byte is then at least the bit. When the bit is 1, adding 255 replaces the carry: OPL = 0
    // gives 255 without a carry, OPL = 1 gives 256 with one. Against a word or dword, a nonzero
    // upper byte means the right side is 256 or more, so the code leaves before the low bytes are
    // compared. A signed dword has its sign tested before that, because a negative one is below
    // each byte value.
    Check({
        {Make(kGe, 'B', 'C', "", "255", kZero),
             {"\tInfsnz OPL,W", "\tF@Jump lbl"}},
        {SmallMicro(Make(kGe, 'B', 'C', "", "255", kZero)),
             {"\tInfsnz OPL,W", "\tBra lbl"}},
        {Make(kGe, 'B', 'C', "", "100", kZero),
             {"\tMovlw 100", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {Make(kGe, 'B', 'C', "", "255"),
             {"\tMovlw 255", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'B', 'C', "", "100"),
             {"\tMovlw 100", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'B', "100", ""),
             {"\tMovlw 101", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'B', 'B', "", "", kZero),
             {"\tMovf OPR,W", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {Make(kGe, 'B', 'B', "", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kLe, 'B', 'B', "", "", kZero),
             {"\tMovf OPL,W", "\tCpfslt OPR", "\tF@Jump lbl"}},
        {Make(kLe, 'B', 'B', "", ""),
             {"\tMovf OPL,W", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kLe, 'C', 'B', "7", ""),
             {"\tMovlw 7", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'B', 'T', "", ""),
             {"\tBsf STATUS,0,0", "\tMovf OPL,W", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPR,6", "\tAddlw 255",
             "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'B', 'W', "", "", kZero),
             {"\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovf OPR,W", "\tCpfslt OPL", "\tF@Jump lbl", "cp@lb2"}},
        {Make(kGe, 'B', 'W', "", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovf OPR,W", "\tMovlb 0",
             "ram_bank = 0", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {Make(kGe, 'B', 'D', "", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,F", "\tBnz cp@lb2",
             "\tMovf OPRHH,F", "\tBnz cp@lb2", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovf OPR,W", "\tMovlb 0",
             "ram_bank = 0", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0",
             "ram_bank = 0"}},
        {Make(kGe, 'B', 'D', "", "", kZero, true),
             {"\tMovf OPRHHH,F", "\tBnz cp@lb2", "\tMovf OPRHH,F", "\tBnz cp@lb2", "\tMovf OPRH,F", "\tBnz cp@lb2",
             "\tMovf OPR,W", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
    });
}

// The rows are chosen by the bytes of the constant. A low byte of 255 needs no compare of the low
// byte: 4863 is 0x12FF, so the word is in range exactly when its high byte is at most 18. The same
// holds for 255, where a zero high byte settles it. For 254, Incfsz skips the jump just when the
// low byte is 255. In the general row 4660 is 0x1234, and the code subtracts 0x1235 (18 and 53)
// and jumps on a borrow.
TEST_F(CompareGeLeGolden, ConstantAgainstWordRows) {
    // Outside kZero the general row compares from the high byte down. For 4660 a high byte below
    // 18 jumps at once, one above 18 leaves through Bnz, and an equal one lets the low byte decide
    // against 53. The Bnz still sees the zero flag of the high-byte subtraction, so nothing that
    // changes flags may be put between them. For 65298 (0xFF12) the high byte can't exceed 255, so
    // an increment that doesn't give 0 already proves the word smaller.
    Check({
        {Make(kGe, 'C', 'W', "100", "", kZero),
             {"\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovlw 100", "\tCpfsgt OPR", "\tF@Jump lbl", "cp@lb2"}},
        {Make(kGe, 'C', 'W', "254", "", kZero),
             {"\tMovf OPRH,F", "\tBnz cp@lb2", "\tIncfsz OPR,W", "\tF@Jump lbl", "cp@lb2"}},
        {Make(kGe, 'C', 'W', "255", "", kZero),
             {"\tMovf OPRH,F", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'W', "4863", "", kZero),
             {"\tMovlw 18", "\tCpfsgt OPRH", "\tF@Jump lbl"}},
        {Make(kGe, 'C', 'W', "4660", "", kZero),
             {"\tMovlw 53", "\tSubwf OPR,W", "\tMovlw 18", "\tSubwfb OPRH,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'W', "100", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovlw 101", "\tSubwf OPR,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {Make(kGe, 'C', 'W', "4863", ""),
             {"\tMovlw 19", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRH,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'W', "65298", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tIncf OPRH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovlw 19", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'W', "4660", ""),
             {"\tMovlw 18", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRH,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlw 53", "\tMovlb 1", "ram_bank = 1",
             "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
    });
}

// Here the constant is the lower limit and is used as it is, without adding one. For 1 the test is
// that either byte is nonzero, for 256 that the high byte is nonzero, and for 65535 that both
// bytes wrap to 0 when incremented; if the low byte does not wrap, both skips pass over the
// instruction after them and no jump is made.
TEST_F(CompareGeLeGolden, WordAgainstConstantRows) {
    // In the spread row for 4660 the low byte is subtracted just when the high bytes are equal. If
    // they differ, the skip leaves the carry of the high-byte subtraction, and that carry is the
    // answer: 0x1300 sets it at 19 - 18, and 0x11FF clears it at 17 - 18. When the word crosses a
    // bank boundary, a bank switch must come before the low-byte subtraction. A skip passes over
    // one instruction, so a Bnz to the local label guards the pair instead.
    Check({
        {Make(kGe, 'W', 'C', "", "65535"),
             {"\tIncf OPL,W", "\tBtfsc STATUS,2,0", "\tIncf OPLH,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "1"),
             {"\tMovf OPL,W", "\tIorwf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "100", kZero),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 100", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {Make(kGe, 'W', 'C', "", "255", kZero),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tInfsnz OPL,W", "\tF@Jump lbl"}},
        {Make(kGe, 'W', 'C', "", "256", kZero),
             {"\tTstfsz OPLH", "\tF@Jump lbl"}},
        {Make(kGe, 'W', 'C', "", "4660", kZero),
             {"\tMovlw 52", "\tSubwf OPL,W", "\tMovlw 18", "\tSubwfb OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "100"),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 100", "\tSubwf OPL,W",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "255"),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tIncf OPL,W", "\tBtfsc STATUS,2,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "256"),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'C', "", "4660"),
             {"\tMovlw 18", "\tSubwf OPLH,W", "\tMovlw 52", "\tBtfsc STATUS,2,0", "\tSubwf OPL,W",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        // The guard across a bank boundary (the word's bytes in banks 1 and 2).
        {Make(kLe, 'C', 'W', "4660", "", kCross),
             {"\tMovlw 18", "\tMovlb 2", "ram_bank = 2", "\tSubwf OPRH,W", "\tMovlw 52", "\tBnz cp@lb2",
             "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "cp@lb2", "\tMovlb 0", "ram_bank = 0",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
    });
}

// For a signed dword and a constant of 0 or more, a negative value satisfies the relation, so its
// sign bit is copied to STATUS bit 3 for a jump before any magnitude is looked at. For -1 that is
// the whole test. For -5 a value with a clear sign bit leaves first, and the rest is an unsigned
// compare with 0xFFFFFFFC, the pattern of -5 plus one: -5 itself borrows and jumps, -4 does not.
// With unsigned dwords the same bytes are compared without the sign step.
TEST_F(CompareGeLeGolden, ConstantAgainstDwordRows) {
    // Trailing bytes of 255 drop out as in the word rows: 318767103 is 0x12FFFFFF and needs just
    // the top byte below 19, and 305463295 is 0x1234FFFF and needs the top two below 0x1235. Upper
    // bytes that are zero in the constant must be zero in the value, which is checked first. Where
    // early exits share the local label, some arrive with bank 1 selected and some with bank 0, so
    // Movlb 0 follows the label.
    Check({
        {Make(kGe, 'C', 'D', "0", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tIorwf OPRH,W",
             "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'C', 'D', "-1", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl"}},
        {Make(kGe, 'C', 'D', "-5", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tBtfss OPRHHH,7", "\tBra cp@lb2", "\tMovlw 252", "\tSubwf OPR,W",
             "\tMovlw 255", "\tSubwfb OPRH,W", "\tMovlw 255", "\tSubwfb OPRHH,W", "\tMovlw 255",
             "\tSubwfb OPRHHH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2",
             "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "4294967291", "", kSpread, true),
             {"\tMovlw 252", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlw 255", "\tSubwfb OPRH,W",
             "\tMovlw 255", "\tSubwfb OPRHH,W", "\tMovlw 255", "\tSubwfb OPRHHH,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'D', "100", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,W", "\tIorwf OPRHH,W",
             "\tIorwf OPRHHH,W", "\tBnz cp@lb2", "\tMovlw 101", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "100", "", kSpread, true),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tBnz cp@lb2",
             "\tMovlw 101", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl",
             "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "255", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHH,W", "\tIorwf OPRHHH,W",
             "\tBnz cp@lb2", "\tMovf OPRH,F", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl",
             "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "4660", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHH,W", "\tIorwf OPRHHH,W",
             "\tBnz cp@lb2", "\tMovlw 53", "\tSubwf OPR,W", "\tMovlw 18", "\tSubwfb OPRH,W", "\tMovlb 0",
             "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "65535", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,F", "\tBnz cp@lb2",
             "\tMovf OPRHH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2",
             "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'C', 'D', "16777215", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,F", "\tMovlb 0",
             "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'D', "318767103", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlw 19", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRHHH,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'D', "305463295", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlw 53", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRHH,W",
             "\tMovlw 18", "\tSubwfb OPRHHH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'D', "305419896", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlw 121", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W",
             "\tMovlw 86", "\tSubwfb OPRH,W", "\tMovlw 52", "\tSubwfb OPRHH,W", "\tMovlw 18", "\tSubwfb OPRHHH,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
    });
}

// The sign step is turned round here. For a constant above 0 a negative value leaves at once; for
// -5 a value with a clear sign bit jumps at once, and two negative values are then ordered
// correctly by an unsigned compare of their bytes. For 0 the sign bit is the whole answer. With
// unsigned dwords these steps are absent, and 4294967291 yields the same four subtracted bytes as
// -5.
TEST_F(CompareGeLeGolden, DwordAgainstConstantRows) {
    // Any nonzero byte above the constant's highest used byte proves the value larger, so those
    // bytes jump directly. In the row for 100 the low byte is then tested by Sublw 99, which
    // computes 99 minus W: 100 borrows and jumps, 99 does not. In the same way Sublw 0 for 65536
    // borrows for any nonzero third byte. Where several bytes are subtracted, Subwfb passes the
    // borrow upwards, so the order must stay from low byte to high.
    Check({
        {Make(kGe, 'D', 'C', "", "-5"),
             {"\tBcf STATUS,3,0", "\tBtfss OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovlw 251",
             "\tSubwf OPL,W", "\tMovlw 255", "\tSubwfb OPLH,W", "\tMovlw 255", "\tSubwfb OPLHH,W", "\tMovlw 255",
             "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'D', 'C', "", "4294967291", kSpread, true),
             {"\tMovlw 251", "\tSubwf OPL,W", "\tMovlw 255", "\tSubwfb OPLH,W", "\tMovlw 255", "\tSubwfb OPLHH,W",
             "\tMovlw 255", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'D', 'C', "", "0"),
             {"\tBcf STATUS,3,0", "\tBtfss OPLHHH,7", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {Make(kGe, 'D', 'C', "", "1"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPL,W", "\tIorwf OPLH,W", "\tIorwf OPLHH,W",
             "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "255"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLH,W", "\tIorwf OPLHH,W", "\tIorwf OPLHHH,W",
             "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tIncf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2",
             "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "100"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
             "\tMovf OPLHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLH,F", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovf OPL,W", "\tSublw 99", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2",
             "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "100", kSpread, true),
             {"\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHH,F", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPL,W", "\tSublw 99",
             "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'D', 'C', "", "256"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0",
             "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "4660"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
             "\tMovf OPLHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlw 52", "\tSubwf OPL,W", "\tMovlw 18",
             "\tSubwfb OPLH,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "65535"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHH,W", "\tIorwf OPLHHH,W", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovlw 255", "\tSubwf OPL,W", "\tMovlw 255", "\tSubwfb OPLH,W", "\tBtfsc STATUS,0,0",
             "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "65536"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
             "\tMovf OPLHH,W", "\tSublw 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0",
             "ram_bank = 0"}},
        {Make(kGe, 'D', 'C', "", "305419896"),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovlw 120", "\tSubwf OPL,W", "\tMovlw 86", "\tSubwfb OPLH,W",
             "\tMovlw 52", "\tSubwfb OPLHH,W", "\tMovlw 18", "\tSubwfb OPLHHH,W", "\tBtfsc STATUS,0,0",
             "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
    });
}

// A bit has no byte to subtract from, so it is first turned into 0 or 1 in W, and in rows that
// need W again it is saved in PP0 or widened to four bytes in PP2. Two bits need no arithmetic:
// left >= right holds if the left one is set or the right one is clear, which gives two separate
// jumps. Bit against byte subtracts the bit from the byte and jumps on zero or on a borrow.
TEST_F(CompareGeLeGolden, BitWordAndDwordRows) {
    // Signed dwords are ordered in two ways. Against a bit, both top bytes are XORed with 128, so
    // an unsigned compare gives signed order: 0 becomes 128 and the top byte of -1 becomes 127.
    // For two dwords the carry of the full subtraction is right when the signs agree and wrong
    // when they differ, so the XOR of the top bytes, flipped if the carry is set, puts the answer
    // in the negative flag. For 1 >= -1 the subtraction borrows, 0 XOR 255 has bit 7 set, and the
    // jump is taken.
    Check({
        {Make(kGe, 'T', 'B', "", ""),
             {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'T', 'C', "", "1"),
             {"\tBcf STATUS,3,0", "\tBtfsc OPL,3", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {Make(kGe, 'T', 'T', "", ""),
             {"\tBcf STATUS,3,0", "\tBtfsc OPL,3", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tBcf STATUS,3,0",
             "\tMovlb 1", "ram_bank = 1", "\tBtfss OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "ram_bank = 0",
             "\tG@oto lbl"}},
        {Make(kLe, 'T', 'T', "", ""),
             {"\tBcf STATUS,3,0", "\tBtfss OPL,3", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tBcf STATUS,3,0",
             "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "ram_bank = 0",
             "\tG@oto lbl"}},
        {Make(kGe, 'T', 'W', "", ""),
             {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tMovlb 1", "ram_bank = 1",
             "\tMovf OPRH,W", "\tBnz cp@lb2", "\tMovf OPR,W", "\tSubwf PP0,W,0", "\tMovlb 0", "ram_bank = 0",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {Make(kGe, 'T', 'D', "", ""),
             {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tClrf PP2HHH,0", "\tClrf PP2HH,0", "\tClrf PP2H,0",
             "\tMovwf PP2,0", "\tMovf PP2HHH,W,0", "\tXorlw 128", "\tMovwf PP4,0", "\tMovlb 1", "ram_bank = 1",
             "\tMovf OPRHHH,W", "\tXorlw 128", "\tSubwf PP4,W,0", "\tBnz cp@lb2", "\tMovf OPRHH,W",
             "\tSubwf PP2HH,W,0", "\tBnz cp@lb2", "\tMovf OPRH,W", "\tSubwf PP2H,W,0", "\tBnz cp@lb2",
             "\tMovf OPR,W", "\tSubwf PP2,W,0", "cp@lb2", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,0,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'D', 'T', "", "", kSpread, true),
             {"\tClrf WREG,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tClrf PP2HHH,0",
             "\tClrf PP2HH,0", "\tClrf PP2H,0", "\tMovwf PP2,0", "\tMovlb 0", "ram_bank = 0", "\tMovf OPLHHH,W",
             "\tMovwf PP4,0", "\tMovf PP2HHH,W,0", "\tSubwf PP4,W,0", "\tBnz cp@lb2", "\tMovf PP2HH,W,0",
             "\tSubwf OPLHH,W", "\tBnz cp@lb2", "\tMovf PP2H,W,0", "\tSubwf OPLH,W", "\tBnz cp@lb2",
             "\tMovf PP2,W,0", "\tSubwf OPL,W", "cp@lb2", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,0,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'W', 'B', "", "", kZero),
             {"\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPR,W", "\tCpfslt OPL", "\tF@Jump lbl"}},
        {Make(kGe, 'W', 'T', "", ""),
             {"\tClrf WREG,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tMovwf PP0,0",
             "\tMovlb 0", "ram_bank = 0", "\tMovf OPLH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf PP0,W,0",
             "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'W', "", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLH,W",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kLe, 'W', 'W', "", ""),
             {"\tMovf OPL,W", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tMovf OPLH,W", "\tMovlb 1", "ram_bank = 1", "\tSubwfb OPRH,W", "\tMovlb 0", "ram_bank = 0",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'W', 'D', "", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRHHH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,F", "\tBnz cp@lb2",
             "\tMovf OPRHH,F", "\tBnz cp@lb2", "\tMovlb 0", "ram_bank = 0", "\tMovf OPLH,W", "\tMovlb 1",
             "ram_bank = 1", "\tSubwf OPRH,W", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl",
             "\tBnz cp@lb2", "\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'B', "", ""),
             {"\tBtfsc OPLHHH,7", "\tBra cp@lb2", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl",
             "\tMovf OPLHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLH,F", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'W', "", "", kSpread, true),
             {"\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHH,F", "\tBtfss STATUS,2,0",
             "\tGo@to lbl", "\tMovf OPLH,W", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRH,W", "\tMovlb 0",
             "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl", "\tBnz cp@lb2", "\tMovlb 1", "ram_bank = 1",
             "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl",
             "cp@lb2", "\tMovlb 0", "ram_bank = 0"}},
        {Make(kGe, 'D', 'D', "", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLH,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLHH,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLHHH,W",
             "\tMovf OPLHHH,W", "\tMovlb 1", "ram_bank = 1", "\tXorwf OPRHHH,W", "\tBtfsc STATUS,0,0",
             "\tXorlw 128", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,4,0", "\tGo@to lbl"}},
        {Make(kGe, 'D', 'D', "", "", kSpread, true),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLH,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLHH,W",
             "\tMovlb 1", "ram_bank = 1", "\tMovf OPRHHH,W", "\tMovlb 0", "ram_bank = 0", "\tSubwfb OPLHHH,W",
             "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
        {Make(kLe, 'D', 'D', "", ""),
             {"\tMovf OPL,W", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPR,W", "\tMovlb 0", "ram_bank = 0",
             "\tMovf OPLH,W", "\tMovlb 1", "ram_bank = 1", "\tSubwfb OPRH,W", "\tMovlb 0", "ram_bank = 0",
             "\tMovf OPLHH,W", "\tMovlb 1", "ram_bank = 1", "\tSubwfb OPRHH,W", "\tMovlb 0", "ram_bank = 0",
             "\tMovf OPLHHH,W", "\tMovlb 1", "ram_bank = 1", "\tSubwfb OPRHHH,W", "\tMovlb 0", "ram_bank = 0",
             "\tMovf OPLHHH,W", "\tMovlb 1", "ram_bank = 1", "\tXorwf OPRHHH,W", "\tBtfsc STATUS,0,0", "\tXorlw 128",
             "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,4,0", "\tGo@to lbl"}},
    });
}

// In a float operand the exponent is in the first byte (OPR), the sign in bit 7 of OPRH and the
// lowest mantissa byte in OPRHHH, the reverse of the integer order. The borrow chain therefore
// starts at OPRHHH. For 2.5 the bytes are 128, 32, 0, 0 from the exponent down, and for two
// positive floats an unsigned compare of these bytes gives the order of the values. A power of two
// such as 4 has a zero mantissa, so comparing the exponent with 129 is enough.
TEST_F(CompareGeLeGolden, FloatRows) {
    // For a negative constant on the right, a larger magnitude means a smaller value, so the
    // compare is reversed: F >= -2.5 jumps for a clear sign, else when the bytes are below those
    // of -2.5 plus one. The remaining rows convert the integer side and call TAGEB@32, jumping
    // when it returns 1 in W. It takes the greater side in AARG, so <= loads the operands
    // exchanged. A converted right operand has to be moved from AARG to BARG before the left one
    // is loaded, or it would be overwritten.
    Check({
        {Make(kGe, 'C', 'F', "0", ""),
             {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,F", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0",
             "\tGo@to lbl", "\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRH,7", "\tBsf STATUS,3,0",
             "\tMovlb 0", "ram_bank = 0", "\tG@oto lbl"}},
        {Make(kGe, 'C', 'F', "2.5", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlw 0 + 1", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRHHH,W",
             "\tMovlw 0", "\tSubwfb OPRHH,W", "\tMovlw 32", "\tSubwfb OPRH,W", "\tMovlw 128", "\tSubwfb OPR,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        // A low mantissa byte of 255: the one added to it carries into the bytes above.
        {Make(kGe, 'C', 'F', "1.00003039836883544921875", ""),
             {"\tBcf STATUS,3,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPRH,7", "\tBsf STATUS,3,0", "\tMovlb 0",
             "ram_bank = 0", "\tG@oto lbl", "\tMovlw 0", "\tMovlb 1", "ram_bank = 1", "\tSubwf OPRHHH,W",
             "\tMovlw 1", "\tSubwfb OPRHH,W", "\tMovlw 0", "\tSubwfb OPRH,W", "\tMovlw 127", "\tSubwfb OPR,W",
             "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'C', 'F', "-2.5", ""),
             {"\tClrf PP_AARGHHH,0", "\tClrf PP_AARGHH,0", "\tMovlw 160", "\tMovwf PP_AARGH,0", "\tMovlw 128",
             "\tMovwf PP_AARG,0", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH", "\tMovff OPRH,PP_BARGH",
             "\tMovff OPR,PP_BARG", "\tF@Call TAGEB@32", "\tSublw 1", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {Make(kGe, 'F', 'C', "", "0"),
             {"\tMovf OPL,F", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "\tBcf STATUS,3,0", "\tBtfss OPLH,7",
             "\tBsf STATUS,3,0", "\tG@oto lbl"}},
        {Make(kGe, 'F', 'C', "", "4"),
             {"\tBcf STATUS,3,0", "\tBtfsc OPLH,7", "\tBsf STATUS,3,0", "\tG@oto cp@lb2", "\tMovlw 129",
             "\tSubwf OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl", "cp@lb2"}},
        {Make(kGe, 'F', 'C', "", "2.5"),
             {"\tBtfsc OPLH,7", "\tBra cp@lb2", "\tMovlw 0", "\tSubwf OPLHHH,W", "\tMovlw 0", "\tSubwfb OPLHH,W",
             "\tMovlw 32", "\tSubwfb OPLH,W", "\tMovlw 128", "\tSubwfb OPL,W", "\tBtfsc STATUS,0,0", "\tGo@to lbl",
             "cp@lb2"}},
        {Make(kGe, 'F', 'C', "", "-2.5"),
             {"\tBcf STATUS,3,0", "\tBtfss OPLH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovlw 1",
             "\tSubwf OPLHHH,W", "\tMovlw 0", "\tSubwfb OPLHH,W", "\tMovlw 160", "\tSubwfb OPLH,W", "\tMovlw 128",
             "\tSubwfb OPL,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        // The same carry for a constant below 0.
        {Make(kGe, 'F', 'C', "", "-1.00003039836883544921875"),
             {"\tBcf STATUS,3,0", "\tBtfss OPLH,7", "\tBsf STATUS,3,0", "\tG@oto lbl", "\tMovlw 0",
             "\tSubwf OPLHHH,W", "\tMovlw 1", "\tSubwfb OPLHH,W", "\tMovlw 128", "\tSubwfb OPLH,W", "\tMovlw 127",
             "\tSubwfb OPL,W", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
        {Make(kGe, 'B', 'F', "", ""),
             {"\tMovf OPL,W", "\tF@Call Int08@ToFl32", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH",
             "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAGEB@32", "\tSublw 1", "\tBtfsc STATUS,2,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'F', 'W', "", ""),
             {"\tMovff OPR,PP_AARG", "\tMovff OPRH,PP_AARGH", "\tF@Call Int16@ToFl32",
             "\tMovff PP_AARGHHH,PP_BARGHHH", "\tMovff PP_AARGHH,PP_BARGHH", "\tMovff PP_AARGH,PP_BARGH",
             "\tMovff PP_AARG,PP_BARG", "\tMovff OPLHHH,PP_AARGHHH", "\tMovff OPLHH,PP_AARGHH",
             "\tMovff OPLH,PP_AARGH", "\tMovff OPL,PP_AARG", "\tF@Call TAGEB@32", "\tSublw 1", "\tBtfsc STATUS,2,0",
             "\tGo@to lbl"}},
        {Make(kGe, 'F', 'F', "", ""),
             {"\tMovff OPLHHH,PP_AARGHHH", "\tMovff OPLHH,PP_AARGHH", "\tMovff OPLH,PP_AARGH",
             "\tMovff OPL,PP_AARG", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH", "\tMovff OPRH,PP_BARGH",
             "\tMovff OPR,PP_BARG", "\tF@Call TAGEB@32", "\tSublw 1", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
        {Make(kLe, 'F', 'T', "", ""),
             {"\tClrf WREG,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tF@Call Int08@ToFl32",
             "\tMovff OPLHHH,PP_BARGHHH", "\tMovff OPLHH,PP_BARGHH", "\tMovff OPLH,PP_BARGH", "\tMovff OPL,PP_BARG",
             "\tF@Call TAGEB@32", "\tSublw 1", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    });
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------

// Values v + s for the steps s that stay within [lo, hi], as decimal texts, without repeats.
std::vector<std::string> Around(int64_t v, std::initializer_list<int64_t> steps, int64_t lo, int64_t hi) {
    // The vector keeps the values in the order of the steps; the set serves just to find repeats.
    std::vector<std::string> out;
    std::set<int64_t> seen;
    for (int64_t s : steps) {
        // The sum is taken in 64 bits, so a step past either end of the dword range, such as
        // 4294967295 + 1, gives a true value that the range test can drop instead of wrapping back
        // into range.
        const int64_t x = v + s;
        // For v = 255, steps -1, 0, 1, -128, 128 and the range 0 to 255, the result is 254, 255,
        // 127; 256 and 383 are dropped. Since v is fixed, a repeat can arise just from a step
        // listed twice.
        if (x < lo || x > hi || !seen.insert(x).second) continue;
        out.push_back(std::to_string(x));
    }
    return out;
}

// A variable of letter `var` against each constant, both relations, the constant on either side.
void AddConstantCases(std::vector<Case>& out, char var, const std::vector<int64_t>& constants,
                      std::initializer_list<int64_t> steps, int64_t lo, int64_t hi, Layout layout,
                      bool unsignedDwords = false) {
    // Each constant and nearby value yields four cases: two relations times two operand orders.
    // The constant 1 with the byte steps below keeps 0, 1, 2 and 129, which makes 16 cases.
    for (int64_t k : constants)
        for (const auto& v : Around(k, steps, lo, hi))
            for (Relation rel : {kGe, kLe}) {
                out.push_back(Make(rel, var, 'C', v, std::to_string(k), layout, unsignedDwords));
                // The exchanged order is a different relation, k >= v instead of v >= k, so it
                // reaches the rows with the constant on the left and their k + 1 limits.
                out.push_back(Make(rel, 'C', var, std::to_string(k), v, layout, unsignedDwords));
            }
}

// Every pair of the two value lists, both relations.
void AddPairs(std::vector<Case>& out, char l, char r, const std::vector<std::string>& lvs,
              const std::vector<std::string>& rvs, Layout layout, bool unsignedDwords = false) {
    // The operands are not exchanged here; a caller that wants both orders has to pass the letters
    // both ways round, as the loop over all letter pairs at the end does.
    for (const auto& a : lvs)
        for (const auto& b : rvs)
            for (Relation rel : {kGe, kLe}) out.push_back(Make(rel, l, r, a, b, layout, unsignedDwords));
}

class CompareGeLeRun : public CompilerTest {};

// The longest sweep is split into parts that ctest runs side by side.
class CompareGeLeRunPart : public gpsim::PartsOf<CompareGeLeRun, 3> {};

// The steps of one find limits that are off by one. The step of 256 changes just the high byte of
// a word: 100 + 256 = 356 still has the low byte 100, so a row that forgot the high byte would
// give the wrong answer for it.
TEST_F(CompareGeLeRun, ByteAndWordConstantRowsInEveryForm) {
    std::vector<Case> all;
    const std::vector<int64_t> bytes = {1, 2, 100, 254, 255};
    // Word rows: 1; 2..253; 254; 255; 256; k0 = 255; k1 = 255; both; any other; 65534; 65535.
    const std::vector<int64_t> words = {1, 2, 100, 253, 254, 255, 256, 257, 4660, 4863, 65298, 65280, 65534, 65535};
    // All three layouts are needed because the golden rows show that the layout selects different
    // instruction sequences, not just different bank switches.
    for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing}) {
        AddConstantCases(all, 'B', bytes, {-1, 0, 1, -128, 128}, 0, 255, layout);
        AddConstantCases(all, 'W', words, {-1, 0, 1, -256, 256}, 0, 65535, layout);
    }
    // With SMALL_MICRO_MODEL the jump after a skip is a short branch.
    std::vector<Case> small;
    AddConstantCases(small, 'B', {255, 100}, {-1, 0, 1}, 0, 255, Layout::BankZero);
    AddConstantCases(small, 'W', {100, 254, 255, 256, 4863}, {-1, 0, 1, 256}, 0, 65535, Layout::BankZero);
    // AddConstantCases has no parameter for this flag, so the cases are built in their own list
    // and marked before they join the others.
    for (auto& c : small) c.smallMicro = true;
    all.insert(all.end(), small.begin(), small.end());
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

TEST_F(CompareGeLeRun, DwordConstantRowsSignedAndUnsigned) {
    std::vector<Case> all;
    // One or more constants per row of both dword tables, negative ones read as signed.
    const std::vector<int64_t> signedRows = {0,       -1,       -5,       -256,     -65536,  -16777217, 1,
                                             2,       100,      254,      255,      256,     257,       4660,
                                             65534,   65535,    65536,    65537,    16777215, 0x12FFFFFF, 0x1234FFFF,
                                             0x12345678, 16777216, 0x7FFFFFFE};
    // 65536 and 16777216 leave the lower bytes alone and move the third or fourth byte, so each
    // early exit on an upper byte gets values on both sides. For 100, the value 65636 still ends
    // in the byte 100 and must be told apart by its third byte.
    const std::initializer_list<int64_t> steps = {-1, 0, 1, -65536, 65536, -16777216, 16777216};
    // The limits are those of a signed 32-bit value. At 0x7FFFFFFE the step +1 still gives the
    // largest dword, while +65536 falls outside and is dropped.
    AddConstantCases(all, 'D', signedRows, steps, -2147483648LL, 2147483647LL, Layout::Spread);
    // With UNSIGNED_DWORDS the texts of 2^31 and more are the negative rows.
    const std::vector<int64_t> unsignedRows = {1, 100, 255, 256, 4660, 65535, 65536, 16777215, 0x12FFFFFF, 0x1234FFFF,
                                               0x12345678, 0x80000000LL, 0x87654321LL, 0xFFFFFFFELL, 0xFFFF00FFLL};
    // Around 0x80000000 the step -1 gives 0x7FFFFFFF, a pair whose order a signed compare would
    // reverse, so a sign test left in the unsigned code would show up here.
    AddConstantCases(all, 'D', unsignedRows, steps, 0, 4294967295LL, Layout::Spread, true);
    // The compare-and-skip layout changes only the bank resets.
    AddConstantCases(all, 'D', {-5, 100, 255, 4660}, {-1, 0, 1, 65536}, -2147483648LL, 2147483647LL, Layout::BankZero);
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// The decimal text of a float that reads back as exactly that float.
std::string FloatText(float f) {
    char buf[40];
    // Nine significant digits are enough to identify any 32-bit float, so neighbouring values get
    // different texts. The longest results, such as -1.17549435e-38, fit well within the buffer.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

TEST_F(CompareGeLeRun, InlineFloatConstantRows) {
    std::vector<Case> all;
    // Zero, powers of two, other values, and low mantissa bytes of 255 (the carry into the byte
    // above when one is added).
    const float lowByte255 = 1.0f + 255.0f / 8388608.0f;
    // 65535 fills the two low mantissa bytes with ones, so adding one carries through both into
    // the third byte, one byte further than with lowByte255.
    const float twoBytes255 = 1.0f + 65535.0f / 8388608.0f;
    // All 23 mantissa bits are ones here, so adding one turns the exponent 127 into 128 and the
    // mantissa into 0, the bytes of 2.0.
    const float belowTwo = std::nextafter(2.0f, 0.0f);  // the carry runs into the exponent
    const std::vector<float> constants = {0.0f,       4.0f,        0.5f,        2.5f,         1.5f,     -2.5f, -4.0f,
                                          lowByte255, -lowByte255, twoBytes255, -twoBytes255, belowTwo, -belowTwo};
    for (float k : constants) {
        // k itself tests equality, -k a wrong sign with the same magnitude, and 2 * k and k / 2 a
        // change in the exponent alone. For k = 0 the first five entries are all zeros, one of
        // them minus zero, and just 1 and -1 lie to either side.
        std::vector<float> values = {0.0f, k, -k, 2 * k, k / 2, 1.0f, -1.0f};
        // The neighbours of 0 are subnormal numbers with an exponent byte of 0. The inline rows
        // for 0 test that byte alone and take such a value for zero, so it would not compare as
        // its decimal text does.
        if (k != 0) {
            values.push_back(std::nextafter(k, 1e30f));
            values.push_back(std::nextafter(k, -1e30f));
            // Almost the magnitude of k with the opposite sign, for instance -2.5000002 for 2.5;
            // it gives a wrong answer if the bytes are compared before the signs are told apart.
            values.push_back(-std::nextafter(k, 1e30f));
        }
        for (float v : values)
            for (Relation rel : {kGe, kLe}) {
                // Both texts come from the same function, so a value equal to the constant also
                // has the same text, and the equal case is tested exactly.
                const std::string kt = FloatText(k), vt = FloatText(v);
                all.push_back(Make(rel, 'F', 'C', vt, kt));
                // A constant below 0 on the left of >= is the library routine's: not inline.
                if (!(k < 0 && rel == kGe)) all.push_back(Make(rel, 'C', 'F', kt, vt));
            }
    }
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

TEST_P(CompareGeLeRunPart, VariablePairsAtTheirEdges) {
    // The lists sit on the byte borders: 255 and 256 differ in the carry into the second byte,
    // 65535 and 65536 in the third, and 2147483647 and 2147483648 in the sign bit. The same dword
    // texts serve the signed and the unsigned runs, where that last pair has opposite orders.
    const std::map<char, std::vector<std::string>> values = {
        {'B', {"0", "1", "127", "128", "255"}},
        {'T', {"0", "1"}},
        {'W', {"0", "1", "255", "256", "257", "4660", "65535"}},
        {'D', {"0", "1", "255", "256", "65535", "65536", "2147483647", "2147483648", "4294967295", "4294967040",
               "305419896"}},
    };
    std::vector<Case> all;
    const std::string letters = "BTWD";
    for (char l : letters)
        for (char r : letters) {
            // Either side being a dword is enough, since the unsigned setting changes the rows of
            // mixed pairs too, such as byte against dword.
            const bool dword = l == 'D' || r == 'D';
            // A dword's rows differ between the layouts only in their bank resets.
            for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing}) {
                if (dword && layout == Layout::Crossing) continue;
                for (bool u : {false, true}) {
                    // Together with the check above this leaves three passes for each pair of
                    // letters: three layouts without a dword; with one, the spread layout signed
                    // and unsigned and the bank 0 layout signed. The lists hold 25 values in all,
                    // so the sweep has 25 * 25 * 2 * 3 = 3750 cases.
                    if (u && (!dword || layout != Layout::Spread)) continue;
                    // values is const, so at() is needed; it throws for a letter without a list,
                    // where adding a letter to the string alone would otherwise go unnoticed.
                    AddPairs(all, l, r, values.at(l), values.at(r), layout, u);
                }
            }
        }
    // Each part builds the same complete list and passes its own part to RunCases, so the list
    // must not depend on the part or on anything that changes between runs.
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

// Range excludes its end, so the parts are numbered 0 to kParts - 1. Taking the end from the class
// keeps the number of instances in step with the split; without this line the TEST_P above would
// have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Shard, CompareGeLeRunPart, ::testing::Range(0, CompareGeLeRunPart::kParts));

}  // namespace
}  // namespace compilertest
