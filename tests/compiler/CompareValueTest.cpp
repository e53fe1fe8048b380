// The value members (W = 1 when the relation holds, 0 when not): golden text of the rows of every
// rule family, then their code run in gpsim against the C++ reference on edge values around every
// constant row, in the three RAM layouts and with signed and unsigned dwords.
#include <algorithm>

#include "compiler/control/Compares.h"
#include "compiler/library/Library_18.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;
using Lines = std::vector<std::string>;

// One comparison: a relation, an operand letter for each side (B byte, T bit, W word, D dword, C
// constant, F float) and a text for each side. The text of a constant ends up in the code, while a
// variable is always reached as OPL or OPR, so its text in a golden row changes nothing: "OPL" and
// "0" on the left of a byte row give the same names.
struct Row {
    Relation rel;
    char l, r;
    std::string lv, rv;
};

// The code is the whole output of the member line by line, with leading tabs, bank lines and local
// labels, because it is compared for equality.
struct GoldenRow {
    Row row;
    Lines code;
};

// Setting valueForm is what selects the members that leave 0 or 1 in W instead of those that
// branch. The signedness of dwords keeps the default of Case.
Case ValueCase(const Row& row, Layout layout = Layout::BankZero) {
    Case c;
    c.rel = row.rel;
    c.l = row.l;
    c.r = row.r;
    c.lv = row.lv;
    c.rv = row.rv;
    c.valueForm = true;
    c.layout = layout;
    return c;
}

// Compares whole line lists, so an extra, missing or reordered instruction fails the row. A
// mismatch does not stop the loop, and the description tells which row it was.
void ExpectRows(const std::vector<GoldenRow>& rows, Layout layout = Layout::BankZero) {
    for (const auto& g : rows) {
        const Case c = ValueCase(g.row, layout);
        EXPECT_EQ(CodeOf(c), g.code) << c.Describe();
    }
}

// The compiler keeps its code list, bank and routine flags in globals. The base class resets them
// before and after each test, so a test cannot inherit them from the one before.
class CompareValue : public CompilerTest {};

// Operands are OPL (bit 3) and OPR (bit 6), both in bank 0, so no bank selects appear.
TEST_F(CompareValue, EqualRows) {
    // The tail Movlw 1, Btfss STATUS,2,0, Movlw 0 works because Movlw leaves STATUS alone: the
    // zero flag of the compare survives, and W drops to 0 only when that flag is clear. Against
    // 255 an increment is enough, since 255 + 1 wraps to 0. For two bits W counts the left one,
    // and a set right one turns it into 1 - W: 1 and 1 give 0, 0 and 1 give 1, so zero means
    // equal.
    ExpectRows({
    {{Relation::Equal, 'B', 'C', "OPL", "0"}, {"\tMovf OPL,F", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}},
    {{Relation::Equal, 'B', 'C', "OPL", "255"}, {"\tIncf OPL,W", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}},
    {{Relation::Equal, 'B', 'C', "OPL", "77"}, {"\tMovlw 77", "\tSubwf OPL,W", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}},
    {{Relation::Equal, 'B', 'B', "0", "0"}, {"\tMovff OPL,PP0", "\tMovf OPR,W", "\tF@Call t@eb"}},
    {{Relation::Equal, 'B', 'T', "0", "0"}, {"\tMovff OPL,PP0", "\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1", "\tF@Call t@eb"}},
    {{Relation::Equal, 'B', 'W', "0", "0"}, {"\tMovff OPR,PP0", "\tMovff OPRH,PP0H", "\tMovf OPL,W", "\tF@Call t@ew"}},
    {{Relation::Equal, 'W', 'B', "0", "0"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovf OPR,W", "\tF@Call t@ew"}},
    {{Relation::Equal, 'C', 'B', "77", "0"}, {"\tMovlw 77", "\tSubwf OPR,W", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}},
    {{Relation::Equal, 'C', 'T', "0", "0"}, {"\tMovlw 1", "\tBtfsc OPR,6", "\tClrf WREG,0"}},
    {{Relation::Equal, 'C', 'T', "1", "0"}, {"\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1"}},
    {{Relation::Equal, 'T', 'C', "0", "1"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1"}},
    {{Relation::Equal, 'T', 'T', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tAddlw 1", "\tBtfsc OPR,6", "\tSublw 1", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}},
    {{Relation::Equal, 'C', 'C', "3", "3.0"}, {"\tMovlw 1"}},
    {{Relation::Equal, 'C', 'C', "3", "2.5"}, {"\tMovlw 0"}},
    });
}

// Many of these rows have no Movlw 0, because the subtract, xor or or has already left 0 in W when
// the operands are equal, and Movlw 1 replaces only a nonzero result. A test that writes back to
// the file register, such as Movf OPL,F, leaves W alone, so there the 0 is loaded first.
TEST_F(CompareValue, NotEqualRowsWithEveryConstantRowOfTheWordTable) {
    // The word constants choose a row by their two bytes. 256 is high 1, low 0: Decf OPRH,W gives
    // 0 and or-ing the low byte keeps it 0 only on a match. 65534 is 255 and 254: Incf OPRH,W is 0
    // for 255, Movlw 254 keeps that flag, and Bnz skips the low byte test once the high byte
    // differs. 4660 is 18 * 256 + 52, so neither byte has a shortcut and both are xored. At cp@lb2
    // the zero flag means equal on both paths.
    ExpectRows({
    {{Relation::NotEqual, 'B', 'B', "0", "0"}, {"\tMovf OPL,W", "\tSubwf OPR,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'B', 'C', "OPL", "0"}, {"\tMovlw 0", "\tMovf OPL,F", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'B', 'C', "OPL", "255"}, {"\tIncf OPL,W", "\tMovlw 0", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'B', 'C', "OPL", "77"}, {"\tMovlw 77", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'B', 'T', "0", "0"}, {"\tMovf OPL,W", "\tBtfsc OPR,6", "\tSublw 1", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'B', 'W', "0", "0"}, {"\tMovf OPRH,F", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovf OPR,W", "\tSubwf OPL,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'C', "3", "3.0"}, {"\tClrf WREG,0"}},
    {{Relation::NotEqual, 'C', 'C', "3", "2"}, {"\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'T', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'T', "1", "0"}, {"\tMovlw 1", "\tBtfsc OPR,6", "\tClrf WREG,0"}},
    {{Relation::NotEqual, 'C', 'W', "0", "0"}, {"\tMovf OPRH,W", "\tIorwf OPR,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "1", "0"}, {"\tDecf OPR,W", "\tIorwf OPRH,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "77", "0"}, {"\tMovf OPR,W", "\tXorlw 77", "\tIorwf OPRH,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "255", "0"}, {"\tIncf OPR,W", "\tIorwf OPRH,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "256", "0"}, {"\tDecf OPRH,W", "\tIorwf OPR,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "65534", "0"}, {"\tIncf OPRH,W", "\tMovlw 254", "\tBnz cp@lb2", "\tXorwf OPR,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "65535", "0"}, {"\tIncf OPR,W", "\tBnz cp@lb2", "\tIncf OPRH,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "4608", "0"}, {"\tMovf OPRH,W", "\tXorlw 18", "\tIorwf OPR,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "13313", "0"}, {"\tDecf OPR,W", "\tMovlw 52", "\tBnz cp@lb2", "\tXorwf OPRH,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "13567", "0"}, {"\tIncf OPR,W", "\tMovlw 52", "\tBnz cp@lb2", "\tXorwf OPRH,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'C', 'W', "4660", "0"}, {"\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tBnz cp@lb2", "\tXorwf OPR,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'W', 'C', "0", "77"}, {"\tMovf OPL,W", "\tXorlw 77", "\tIorwf OPLH,W", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'T', 'T', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tAddlw 1", "\tBtfsc OPR,6", "\tSublw 1", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'T', 'W', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovf OPRH,F", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tSubwf OPR,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    {{Relation::NotEqual, 'W', 'W', "0", "0"}, {"\tMovf OPRH,W", "\tSubwf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovf OPR,W", "\tSubwf OPL,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
    });
}

// Subwf computes the file register minus W and sets carry when there is no borrow, so carry means
// register >= W. Clrf WREG and Movlw do not touch carry, which lets W be prepared between the
// subtract and the test.
TEST_F(CompareValue, GreaterOrEqualRows) {
    // 7 >= OPR is turned round into OPR < 8: the row subtracts 8, and OPR = 7 borrows and keeps
    // the 1 while OPR = 8 sets carry and clears W. Byte against bit starts with carry set, as the
    // byte is always >= 0; a set bit adds 255, which carries for 1 and above but not for 0. Byte
    // against word clears W first and leaves with that 0 when the high byte of the word is not
    // zero.
    ExpectRows({
    {{Relation::GreaterOrEqual, 'B', 'B', "0", "0"}, {"\tMovf OPR,W", "\tSubwf OPL,W", "\tClrf WREG,0", "\tBtfsc STATUS,0,0", "\tMovlw 1"}},
    {{Relation::GreaterOrEqual, 'B', 'C', "OPL", "77"}, {"\tMovlw 77", "\tSubwf OPL,W", "\tClrf WREG,0", "\tBtfsc STATUS,0,0", "\tMovlw 1"}},
    {{Relation::GreaterOrEqual, 'B', 'T', "0", "0"}, {"\tBsf STATUS,0,0", "\tMovf OPL,W", "\tBtfsc OPR,6", "\tAddlw 255", "\tClrf WREG,0", "\tBtfsc STATUS,0,0", "\tMovlw 1"}},
    {{Relation::GreaterOrEqual, 'B', 'W', "0", "0"}, {"\tClrf WREG,0", "\tMovf OPRH,F", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovf OPR,W", "\tSubwf OPL,W", "\tClrf WREG,0", "\tBtfsc STATUS,0,0", "\tMovlw 1", "cp@lb2"}},
    {{Relation::GreaterOrEqual, 'C', 'B', "7", "0"}, {"\tMovlw 8", "\tSubwf OPR,W", "\tMovlw 1", "\tBtfsc STATUS,0,0", "\tClrf WREG,0"}},
    {{Relation::GreaterOrEqual, 'C', 'C', "2", "2.5"}, {"\tClrf WREG,0"}},
    {{Relation::GreaterOrEqual, 'C', 'C', "2.5", "2"}, {"\tMovlw 1"}},
    {{Relation::GreaterOrEqual, 'T', 'B', "0", "0"}, {"\tClrf PP0,0", "\tBtfsc OPL,3", "\tIncf PP0,F,0", "\tMovf OPR,W", "\tF@Call t@geb"}},
    {{Relation::GreaterOrEqual, 'T', 'C', "0", "1"}, {"\tClrf PP0,0", "\tBtfsc OPL,3", "\tIncf PP0,F,0", "\tMovlw 1", "\tF@Call t@geb"}},
    {{Relation::GreaterOrEqual, 'T', 'T', "0", "0"}, {"\tClrf PP0,0", "\tBtfsc OPL,3", "\tIncf PP0,F,0", "\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1", "\tF@Call t@geb"}},
    {{Relation::GreaterOrEqual, 'T', 'W', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tClrf PP0H,0", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@ge"}},
    {{Relation::GreaterOrEqual, 'W', 'B', "0", "0"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovf OPR,W", "\tF@Call t@gew"}},
    {{Relation::GreaterOrEqual, 'W', 'T', "0", "0"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1", "\tF@Call t@gew"}},
    {{Relation::GreaterOrEqual, 'W', 'W', "0", "0"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@ge"}},
    {{Relation::GreaterOrEqual, 'W', 'C', "0", "4660"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovlw 18", "\tMovwf PP1H,0", "\tMovlw 52", "\tF@Call t@ge"}},
    });
}

// The library entries take the left operand in PP0 and PP0H, the high byte of the right one in
// PP1H and its low byte in W. W is filled last, because a constant or bit bound for PP0 or PP1H
// passes through it. 300 is 1 * 256 + 44 and 4660 is 18 * 256 + 52, which is where the loaded
// bytes come from. A byte or bit facing a word is widened with Clrf PP0H.
TEST_F(CompareValue, LessOrEqualGreaterAndLessRows) {
    ExpectRows({
    {{Relation::LessOrEqual, 'B', 'B', "0", "0"}, {"\tMovff OPL,PP0", "\tMovf OPR,W", "\tF@Call t@leb"}},
    {{Relation::LessOrEqual, 'B', 'C', "OPL", "77"}, {"\tMovff OPL,PP0", "\tMovlw 77", "\tF@Call t@leb"}},
    {{Relation::LessOrEqual, 'C', 'B', "77", "0"}, {"\tMovlw 77", "\tMovwf PP0,0", "\tMovf OPR,W", "\tF@Call t@leb"}},
    {{Relation::LessOrEqual, 'C', 'W', "300", "0"}, {"\tMovlw 44", "\tMovwf PP0,0", "\tMovlw 1", "\tMovwf PP0H,0", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@le"}},
    {{Relation::LessOrEqual, 'W', 'C', "0", "300"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovlw 1", "\tMovwf PP1H,0", "\tMovlw 44", "\tF@Call t@le"}},
    {{Relation::LessOrEqual, 'C', 'T', "1", "0"}, {"\tMovlw 1", "\tMovwf PP0,0", "\tClrf WREG,0", "\tBtfsc OPR,6", "\tMovlw 1", "\tF@Call t@leb"}},
    {{Relation::LessOrEqual, 'B', 'W', "0", "0"}, {"\tMovff OPL,PP0", "\tClrf PP0H,0", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@le"}},
    {{Relation::LessOrEqual, 'C', 'C', "2", "2.5"}, {"\tMovlw 1"}},
    {{Relation::LessOrEqual, 'C', 'C', "2.5", "2"}, {"\tClrf WREG,0"}},
    {{Relation::Greater, 'B', 'B', "0", "0"}, {"\tMovff OPL,PP0", "\tMovf OPR,W", "\tF@Call t@gtb"}},
    {{Relation::Greater, 'B', 'C', "OPL", "77"}, {"\tMovff OPL,PP0", "\tMovlw 77", "\tF@Call t@gtb"}},
    {{Relation::Greater, 'C', 'B', "77", "0"}, {"\tMovlw 77", "\tMovwf PP0,0", "\tMovf OPR,W", "\tF@Call t@gtb"}},
    {{Relation::Greater, 'W', 'C', "0", "4660"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovlw 18", "\tMovwf PP1H,0", "\tMovlw 52", "\tF@Call t@gt"}},
    {{Relation::Greater, 'C', 'W', "4660", "0"}, {"\tMovlw 52", "\tMovwf PP0,0", "\tMovlw 18", "\tMovwf PP0H,0", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@gt"}},
    {{Relation::Greater, 'C', 'C', "2.5", "2"}, {"\tMovlw 1"}},
    {{Relation::Greater, 'C', 'C', "2", "2"}, {"\tClrf WREG,0"}},
    {{Relation::Less, 'B', 'B', "0", "0"}, {"\tMovf OPR,W", "\tSubwf OPL,W", "\tMovlw 1", "\tBtfsc STATUS,0,0", "\tClrf WREG,0"}},
    {{Relation::Less, 'B', 'C', "OPL", "77"}, {"\tMovlw 77", "\tSubwf OPL,W", "\tMovlw 1", "\tBtfsc STATUS,0,0", "\tClrf WREG,0"}},
    {{Relation::Less, 'C', 'B', "77", "0"}, {"\tMovlw 77", "\tMovwf PP0,0", "\tMovf OPR,W", "\tF@Call t@ltb"}},
    {{Relation::Less, 'W', 'C', "0", "4660"}, {"\tMovff OPL,PP0", "\tMovff OPLH,PP0H", "\tMovlw 18", "\tMovwf PP1H,0", "\tMovlw 52", "\tF@Call t@lt"}},
    {{Relation::Less, 'T', 'W', "0", "0"}, {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovwf PP0,0", "\tClrf PP0H,0", "\tMovff OPRH,PP1H", "\tMovf OPR,W", "\tF@Call t@lt"}},
    {{Relation::Less, 'C', 'C', "2", "2.5"}, {"\tMovlw 1"}},
    {{Relation::Less, 'C', 'C', "2", "2"}, {"\tClrf WREG,0"}},
    });
}

// Operands in different banks, the high byte of OPR in a third: every byte selects its own bank,
// also on the path past a local label.
TEST_F(CompareValue, RowsAcrossBankBoundaries) {
    // Movlb leaves STATUS alone, so a bank change may stand between Movf OPRH,F and the test of
    // its zero flag. In the first row Movlb 0 comes before the jump, so both paths reach cp@lb2
    // with bank 0 selected. The STATUS tests carry the access operand 0 and need no bank.
    ExpectRows({{{Relation::NotEqual, 'B', 'W', "0", "0"},
                 {"\tMovlb 2", "ram_bank = 2", "\tMovf OPRH,F", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,2,0",
                  "\tGo@to cp@lb2", "\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0",
                  "\tSubwf OPL,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
                {{Relation::NotEqual, 'C', 'W', "65534", "0"},
                 {"\tMovlb 2", "ram_bank = 2", "\tIncf OPRH,W", "\tMovlw 254", "\tBnz cp@lb2", "\tMovlb 1",
                  "ram_bank = 1", "\tXorwf OPR,W", "cp@lb2", "\tBtfss STATUS,2,0", "\tMovlw 1"}},
                {{Relation::Less, 'B', 'B', "0", "0"},
                 {"\tMovlb 1", "ram_bank = 1", "\tMovf OPR,W", "\tMovlb 0", "ram_bank = 0", "\tSubwf OPL,W",
                  "\tMovlw 1", "\tBtfsc STATUS,0,0", "\tClrf WREG,0"}}},
               Layout::Crossing);
}

// Two bits with the same bit number differ exactly where their bytes' exclusive or has that bit.
TEST_F(CompareValue, SameBitNumberInequalityIsOneXorAndAMask) {
    // The golden rows fix the operands at bits 3 and 6, so this form is reached only by calling
    // the member directly, with bit 3 for both. The list is emptied and the bank set to 0 by hand
    // to get exactly the member's own lines.
    Program program(ValueCase({Relation::NotEqual, 'T', 'T', "0", "0"}));
    compiler::CodeList.Clear();
    compiler::CurrentRamBank = 0;
    compiler::WValueUnknown = 1;
    compiler::SetWregIfNotEqual_TT("OPL", 3, "OPR", 3);
    // The mask 8 is 1 << 3. With OPL = 8 and OPR = 0 the masked xor is 8, and Movlw 1 turns it
    // into the truth value; with equal bits Andlw has already left 0.
    EXPECT_EQ(compiler::CodeList.lines,
              (Lines{"\tMovf OPL,W", "\tXorwf OPR,W", "\tAndlw 8", "\tBtfss STATUS,2,0", "\tMovlw 1"}));
}

// Pairs with a dword (and equality of a constant or bit with a word) take the branch member with
// a local label and end in Movlw 0; Bra $ + 4; label; Movlw 1.
TEST_F(CompareValue, ViaBranchRowsEndInTheTruthTail) {
    const std::vector<Row> rows = {
        {Relation::Equal, 'B', 'D', "0", "0"},          {Relation::Equal, 'C', 'W', "300", "0"},
        {Relation::Equal, 'T', 'W', "0", "0"},          {Relation::Equal, 'W', 'W', "0", "0"},
        {Relation::NotEqual, 'D', 'T', "0", "0"},       {Relation::GreaterOrEqual, 'C', 'W', "300", "0"},
        {Relation::GreaterOrEqual, 'D', 'C', "0", "5"}, {Relation::LessOrEqual, 'W', 'D', "0", "0"},
        {Relation::Greater, 'D', 'D', "0", "0"},        {Relation::Less, 'C', 'D', "5", "0"},
    };
    for (const Row& row : rows) {
        const Lines code = CodeOf(ValueCase(row));
        // Stops here on a short list, because the iterators below step back four lines from the
        // end. Five is the four lines of the tail and at least one line of comparison.
        ASSERT_GE(code.size(), 5u) << ValueCase(row).Describe();
        // When the relation fails, the code falls into Movlw 0 and Bra $ + 4 passes over the
        // two-byte Movlw 1. When it holds, the branch member jumps to cp@lb2 and W becomes 1.
        EXPECT_EQ(Lines(code.end() - 4, code.end()), (Lines{"\tMovlw 0", "\tBra $ + 4", "cp@lb2", "\tMovlw 1"}))
            << ValueCase(row).Describe();
        // Searches only in front of the tail and with a leading space, so it finds the label as
        // the operand of a jump and not the definition, which stands at the start of its line.
        EXPECT_TRUE(std::any_of(code.begin(), code.end() - 4,
                                [](const std::string& l) { return l.find(" cp@lb2") != std::string::npos; }))
            << ValueCase(row).Describe();
    }
}

// A library member asks for its entry; the writer supplies the wider entries and the tail.
TEST_F(CompareValue, LibraryMembersAskForTheirEntry) {
    struct LibraryRow {
        Row row;
        int slot;
    };
    // The expected slots are offsets from the first entry, so the order of the entries from there
    // on is part of what this test fixes.
    const int first = compiler::LibrarySlot::CompareEntryFirst;
    const std::vector<LibraryRow> rows = {
        {{Relation::Equal, 'B', 'B', "0", "0"}, first + 0},         {{Relation::Equal, 'W', 'B', "0", "0"}, first + 1},
        {{Relation::GreaterOrEqual, 'T', 'W', "0", "0"}, first + 5}, {{Relation::Greater, 'C', 'T', "1", "0"}, first + 6},
        {{Relation::LessOrEqual, 'W', 'T', "0", "0"}, first + 10},  {{Relation::Less, 'W', 'C', "0", "9"}, first + 14},
    };
    for (const auto& lr : rows) {
        // The flags only tell about one row if they start at 0; a flag left by the row before
        // would look like a second request.
        std::fill(compiler::RequiredRoutineFlags.begin(), compiler::RequiredRoutineFlags.end(), 0);
        // Called for its effect on the flags; the text is checked by the golden rows.
        CodeOf(ValueCase(lr.row));
        // Runs through CompareTail inclusive, so a member that asked for a wider entry or the tail
        // itself would fail as well.
        for (int slot = first; slot <= compiler::LibrarySlot::CompareTail; ++slot)
            EXPECT_EQ(compiler::RequiredRoutineFlags[static_cast<size_t>(slot)], slot == lr.slot ? 1 : 0)
                << ValueCase(lr.row).Describe() << " slot " << slot;
    }
}

// Float members: the routine's value as it is (W = 0 or 1), inverted with Xorlw 1 for NotEqual and
// LessOrEqual; an integer on the right of a float goes into B before the float goes into A.
TEST_F(CompareValue, FloatRowsCallTheRoutineAndInvertWhereTheyMust) {
    // The expected routine and whether its answer is flipped. There is no routine of its own for
    // two relations: a <= b is the inverse of TAGTB@32 and a != b the inverse of TAEQB@32.
    struct FloatRow {
        Row row;
        const char* routine;
        bool inverted;
    };
    const std::vector<FloatRow> rows = {
        {{Relation::Equal, 'B', 'F', "0", "0"}, "TAEQB@32", false},
        {{Relation::Equal, 'F', 'W', "0", "0"}, "TAEQB@32", false},
        {{Relation::Equal, 'C', 'F', "2.5", "0"}, "TAEQB@32", false},
        {{Relation::NotEqual, 'F', 'F', "0", "0"}, "TAEQB@32", true},
        {{Relation::NotEqual, 'T', 'F', "0", "0"}, "TAEQB@32", true},
        {{Relation::GreaterOrEqual, 'F', 'W', "0", "0"}, "TAGEB@32", false},
        {{Relation::GreaterOrEqual, 'D', 'F', "0", "0"}, "TAGEB@32", false},
        {{Relation::LessOrEqual, 'F', 'T', "0", "0"}, "TAGTB@32", true},
        {{Relation::LessOrEqual, 'C', 'F', "2.5", "0"}, "TAGTB@32", true},
        {{Relation::Greater, 'F', 'B', "0", "0"}, "TAGTB@32", false},
        {{Relation::Greater, 'F', 'C', "0", "2.5"}, "TAGTB@32", false},
        {{Relation::Less, 'D', 'F', "0", "0"}, "TALTB@32", false},
        {{Relation::Less, 'F', 'D', "0", "0"}, "TALTB@32", false},
    };
    for (const auto& fr : rows) {
        const Case c = ValueCase(fr.row);
        const Lines code = CodeOf(c);
        // The call must be the last line, or the last but one when Xorlw 1 follows to swap 0 and
        // 1.
        Lines tail{std::string("\tF@Call ") + fr.routine};
        if (fr.inverted) tail.push_back("\tXorlw 1");
        // Strictly more lines than the tail, since the operands have to be loaded before the call;
        // it also keeps the iterator below inside the list.
        ASSERT_GT(code.size(), tail.size()) << c.Describe();
        EXPECT_EQ(Lines(code.end() - static_cast<long>(tail.size()), code.end()), tail) << c.Describe();
        // Where the conversion stands against the float's load.
        const auto at = [&](const std::string& text) {
            // Index of the first line that contains the text, or the size of the list when there
            // is none. A conversion that was not emitted therefore gives the largest index and
            // fails the comparisons below.
            return std::find_if(code.begin(), code.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
                   code.begin();
        };
        // True only for a byte, bit, word or dword on the right of a float. Rows of two floats, or
        // of a float and a constant, match neither branch and have no order to check.
        const bool integerRight = fr.row.l == 'F' && fr.row.r != 'F' && fr.row.r != 'C';
        if (integerRight) {
            EXPECT_LT(at("ToFl32"), at("OPL,PP_AARG")) << c.Describe();
        } else if (fr.row.l != 'F' && fr.row.l != 'C') {
            // With the integer on the left, it is converted first and the float goes into B
            // afterwards.
            EXPECT_LT(at("ToFl32"), at("OPR,PP_BARG")) << c.Describe();
        }
        // The result of the call depends on the operands, so the compiler must not go on treating
        // W as holding a known constant.
        EXPECT_EQ(compiler::WValueUnknown, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------

void Add(std::vector<Case>& all, const std::vector<Case>& more) { all.insert(all.end(), more.begin(), more.end()); }

// k - 1, k, k + 1 and k with another high byte, inside 0..limit.
std::vector<std::string> Around(int64_t k, int64_t limit, bool otherHighByte) {
    // For k = 77 and a limit of 65535 this gives 76, 77, 78 and 333. The last has the same low
    // byte and another high byte, which shows up a row that tests the low byte alone.
    std::vector<std::string> out;
    // The -1 stands for no value and is dropped by the range test, as are neighbours outside the
    // limit: k = 0 gives 0, 1 and 256, and k = 65535 gives 65534, 65535 and 65279.
    for (int64_t v : {k - 1, k, k + 1, otherHighByte ? (k ^ 0x0100) : -1})
        if (v >= 0 && v <= limit) out.push_back(std::to_string(v));
    return out;
}

// Every row of the constant tables (byte, bit and word constants on either side), with values on
// both sides of each constant.
TEST_F(CompareValue, RunsEveryConstantRow) {
    std::vector<Case> all;
    // Includes each word constant of the golden NotEqual table, so every row shape there is also
    // executed. A new shape in that table needs its constant here too.
    for (int64_t k : {0, 1, 2, 77, 254, 255, 256, 4608, 13313, 13567, 4660, 65534, 65535}) {
        const auto values = Around(k, 65535, true);
        const std::string kt = std::to_string(k);
        Add(all, Combine('C', 'W', {kt}, values, true));
        Add(all, Combine('W', 'C', values, {kt}, true));
        // Only equality and inequality are repeated with the operand bytes in different banks,
        // where the high and low byte of the word each need their own bank select.
        for (auto& c : Combine('C', 'W', {kt}, values, true, Layout::Crossing))
            if (c.rel == Relation::NotEqual || c.rel == Relation::Equal) all.push_back(c);
    }
    // 7 runs the row that compares with constant + 1, and 255 is the constant for which that sum
    // no longer fits in a byte.
    for (int64_t k : {0, 1, 7, 77, 128, 254, 255}) {
        const auto values = Around(k, 255, false);
        const std::string kt = std::to_string(k);
        Add(all, Combine('C', 'B', {kt}, values, true));
        Add(all, Combine('B', 'C', values, {kt}, true));
    }
    Add(all, Combine('C', 'T', {"0", "1"}, {"0", "1"}, true));
    Add(all, Combine('T', 'C', {"0", "1"}, {"0", "1"}, true));
    // 3 and 3.0 differ as text but must compare as equal, and 2.5 shows that the fraction is not
    // cut off when two constants are folded.
    Add(all, Combine('C', 'C', {"3", "3.0", "2.5", "0"}, {"3", "2.5", "0"}, true));
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// Every pair of byte, bit and word variables; the inline rows also across bank boundaries.
TEST_F(CompareValue, RunsEveryVariablePair) {
    // 128 and 32768 have the top bit set: a signed comparison would put them below 0, so they tell
    // it apart from the unsigned one made with carry.
    const std::map<char, std::vector<std::string>> values = {
        {'B', {"0", "1", "128", "255"}},
        {'T', {"0", "1"}},
        {'W', {"0", "1", "255", "256", "32768", "65535"}},
    };
    std::vector<Case> all;
    for (char l : {'B', 'T', 'W'})
        for (char r : {'B', 'T', 'W'}) {
            Add(all, Combine(l, r, values.at(l), values.at(r), true));
            // These are the relations whose byte pairs are compared in line according to the
            // golden rows; for the other three, a byte pair calls a library entry.
            for (auto& c : Combine(l, r, values.at(l), values.at(r), true, Layout::Crossing))
                if (c.rel == Relation::NotEqual || c.rel == Relation::GreaterOrEqual || c.rel == Relation::Less)
                    all.push_back(c);
        }
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// The dword pairs go through the branch members: signed, and a bit against a dword also unsigned.
TEST_F(CompareValue, RunsDwordPairs) {
    // Read as signed, 2147483648 is the lowest dword and 4294967295 is -1, so both lie below 1;
    // read as unsigned they lie above it. The constant -1 has the same four bytes as 4294967295.
    const std::map<char, std::vector<std::string>> values = {
        {'B', {"0", "255"}},
        {'T', {"0", "1"}},
        {'W', {"1", "65535"}},
        {'C', {"0", "65536", "-1"}},
        {'D', {"1", "65536", "2147483648", "4294967295"}},
    };
    std::vector<Case> all;
    for (char other : {'B', 'T', 'W', 'C', 'D'}) {
        Add(all, Combine('D', other, values.at('D'), values.at(other), true));
        // Without this condition the pair of two dwords would be added twice.
        if (other != 'D') Add(all, Combine(other, 'D', values.at(other), values.at('D'), true));
    }
    // The layout is spelled out only to reach the last argument, which makes the dwords unsigned.
    Add(all, Combine('T', 'D', values.at('T'), values.at('D'), true, Layout::Spread, true));
    Add(all, Combine('D', 'T', values.at('D'), values.at('T'), true, Layout::Spread, true));
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// An operand that is W itself on either side: the byte WREG or its bit 3 (WREG.3). The rows keep
// its value instead of loading over it. Each case loads W and the other operand, runs the member
// and keeps W; a program holds one batch of cases.
struct WCase {
    Relation rel;
    char wLetter;  // B (WREG) or T (WREG.3)
    bool wOnLeft;
    // The whole byte put in W. For a bit operand only bit 3 counts, so 0xF7 stands for 0 and 0x08
    // for 1.
    uint32_t w;
    char other;  // B, C, T or W
    std::string value;  // the other operand's value or constant
};

// Puts all cases into one assembler program, runs it once and returns an empty string on success
// or the output of the run on failure. Each case leaves its W in a cell of its own, which is
// compared with the C++ reference.
std::string RunWCases(const std::vector<WCase>& cases) {
    // The relation and letters of this case are not used below; its layout has to match the
    // addresses taken on the next line.
    Program program(ValueCase({Relation::Equal, 'B', 'B', "0", "0"}, Layout::Spread));
    const Addresses at = AddressesOf(Layout::Spread);
    // Collects the routines that all cases ask for, because the flags are cleared for each case
    // but the library is written once for the whole program.
    std::vector<uint8_t> flags(compiler::RequiredRoutineFlags.size(), 0);
    gpsim::Cells cells;
    std::ostringstream code;
    for (size_t n = 0; n < cases.size(); ++n) {
        const WCase& c = cases[n];
        std::fill(compiler::RequiredRoutineFlags.begin(), compiler::RequiredRoutineFlags.end(), 0);
        const uint8_t otherBit = c.wOnLeft ? kRightBit : kLeftBit;
        const compiler::CompareOperand inW{"WREG", c.wLetter, 3};
        const compiler::CompareOperand other{c.other == 'C' ? c.value : (c.wOnLeft ? "OPR" : "OPL"), c.other, otherBit};
        // The reference needs the operand's value and not the raw byte: for a bit, 0xFF becomes 1
        // and 0xF7 becomes 0.
        const std::string wValue = std::to_string(c.wLetter == 'T' ? (c.w >> 3) & 1 : c.w);
        Case ref;  // the same comparison with values, for the reference
        ref.rel = c.rel;
        ref.valueForm = true;
        ref.l = c.wOnLeft ? c.wLetter : c.other;
        ref.r = c.wOnLeft ? c.other : c.wLetter;
        ref.lv = c.wOnLeft ? wValue : c.value;
        ref.rv = c.wOnLeft ? c.value : wValue;
        if (c.other != 'C') {
            const uint64_t v = std::stoul(c.value);
            // A bit operand is set inside the pattern 0xA5, so its neighbours are a mix of ones
            // and zeros: bit 6 as 1 gives 0xE5 and as 0 gives 0xA5. A constant needs no load, as
            // it is part of the member's code.
            gpsim::LoadBytes(code, c.wOnLeft ? at.right : at.left, c.other == 'W' ? 2 : 1,
                             c.other == 'T' ? (0xA5u & ~(1u << otherBit)) | (v << otherBit) : v);
        }
        code << "; case " << n << ": " << ref.Describe() << " with W " << (c.wOnLeft ? "left" : "right") << "\n";
        // W is loaded last, after the other operand and the bank select, since it is itself an
        // operand of the comparison. The starting bank goes round 0, 1 and 2 from case to case.
        code << "\tmovlb " << (n % 3) << "\n\tmovlw " << c.w << "\n";
        compiler::CodeList.Clear();
        // No bank has the number 255, so the member cannot take its operand's bank as already
        // selected and has to emit its own Movlb.
        compiler::CurrentRamBank = 255;
        compiler::WValueUnknown = 1;
        // The sides must not be swapped, since the order relations give another answer with the
        // operands exchanged.
        if (c.wOnLeft)
            compiler::SetWregIf(c.rel, inW, other);
        else
            compiler::SetWregIf(c.rel, other, inW);
        for (const auto& line : compiler::CodeList.lines) code << line << "\n";
        const uint32_t out = 0x300 + static_cast<uint32_t>(n);
        // Movff holds full addresses, so it stores W whatever bank the member left selected.
        code << "\tmovff WREG, " << gpsim::Hex(out) << "\n";
        cells.Add("OUT" + std::to_string(n), out, 1, Reference(ref));
        for (size_t i = 0; i < flags.size(); ++i) flags[i] |= compiler::RequiredRoutineFlags[i];
    }
    // The collected flags must be back in place before the library is written, or it would lack
    // routines that earlier cases call.
    compiler::RequiredRoutineFlags = flags;
    compiler::LookUpSystemAddresses();
    std::ostringstream library;
    compiler::LibraryWriter w(library);
    compiler::WriteRoutineBlocks(w, compiler::RoutineBlocks());
    std::ostringstream head;
    head << gpsim::kHead << " #include \"" << (testsupport::IncludesFolder() / "sources" / "REG_LD16.INC").string() << "\"\n";
    for (const auto& [name, address] : SystemRegisters()) head << name << " EQU " << gpsim::Hex(address) << "\n";
    head << "PP5 EQU 0x050\n";  // the byte move out of W passes through it
    head << "OPL EQU " << gpsim::Hex(at.left) << "\nOPLH EQU " << gpsim::Hex(at.left + 1) << "\n";
    head << "OPR EQU " << gpsim::Hex(at.right) << "\nOPRH EQU " << gpsim::Hex(at.right + 1) << "\n";
    // Execution starts at 0 and jumps over the library, which stands between the goto and the
    // cases and must only be entered by calls.
    const std::string text =
        cells.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library.str() + "tst@cases\n" + code.str() + gpsim::kTail);
    std::string out;
    return gpsim::RunWrapped(text, {"cmpw", "TARVEL_KEEP_CMP", {}}, out) ? std::string() : out;
}

TEST_F(CompareValue, RunsWithAnOperandInW) {
    const std::map<char, std::vector<std::string>> others = {
        {'B', {"0", "77", "255"}}, {'T', {"0", "1"}}, {'W', {"0", "77", "256", "65535"}}};
    std::vector<WCase> cases;
    for (char wLetter : {'B', 'T'}) {
        // For bytes, 76, 77 and 78 lie around the value 77 used on the other side. For bits, 0x08
        // and 0xF7 have bit 3 opposite to all the others, so a row that looks at the whole byte
        // gives a wrong answer.
        const std::vector<uint32_t> ws = wLetter == 'B' ? std::vector<uint32_t>{0, 76, 77, 78, 255}
                                                        : std::vector<uint32_t>{0x00, 0x08, 0xF7, 0xFF};
        const std::vector<std::string> constants =
            wLetter == 'B' ? std::vector<std::string>{"0", "1", "77", "255"} : std::vector<std::string>{"0", "1"};
        for (Relation rel : kRelations)
            for (bool left : {true, false})
                for (uint32_t w : ws) {
                    for (const auto& k : constants) cases.push_back({rel, wLetter, left, w, 'C', k});
                    for (const auto& [letter, values] : others)
                        for (const auto& v : values) cases.push_back({rel, wLetter, left, w, letter, v});
                }
    }
    // A batch of 400 takes one result byte per case, from 0x300 to 0x48F. The last batch is cut to
    // what is left.
    for (size_t from = 0; from < cases.size(); from += 400) {
        const std::vector<WCase> batch(cases.begin() + static_cast<long>(from),
                                       cases.begin() + static_cast<long>(std::min(cases.size(), from + 400)));
        // A failing batch prints the output of its run, and the batches after it still run.
        EXPECT_EQ(RunWCases(batch), "");
    }
}

}  // namespace
}  // namespace compilertest
