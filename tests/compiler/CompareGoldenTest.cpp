// Golden text of a few rows per comparison and NEXT-step table: the short byte forms, the cases a
// constant decides at compile time, the multi-byte forms with their local labels, and the value
// forms that leave 0 or 1 in W.
#include "compiler/control/Compare_rules.h"
#include "compiler/control/Compares.h"
#include "compiler/control/Nexts.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// A test calls one compare or Next member and reads the result through Take(), so emissions in a
// row share whatever Take() does not reset. VX to VXHHH fill 0x20 to 0x23, so VX can serve as
// byte, word or dword; VY at 0x160 lies in bank 1 and brings in the bank selects.
class CompareGolden : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        for (const char* p : {"", "H", "HH", "HHH"}) Symbol(std::string("VX") + p, 0x20 + static_cast<int>(std::string(p).size()));
        Symbol("VY", 0x160);
        Symbol("VYH", 0x161);
        Symbol("VF", 0x30);
        Symbol("PP4", 0x31);
        WValueUnknown = 1;
    }
    // Hands over the emitted lines and forgets W and the bank, so that the next emission starts as
    // if nothing ran before it. The local label counter is left alone, which is why a second word
    // compare in the same test gets cp@lb3 after cp@lb2.
    static Lines Take() {
        Lines l = CodeList.lines;
        CodeList.Clear();
        WValueUnknown = 1;
        CurrentRamBank = 0;
        return l;
    }
};

TEST_F(CompareGolden, ByteAgainstConstantShortForms) {
    // Movf VX,F writes the byte back to itself just to set Z. For 255 the increment goes to W, so
    // VX keeps its value, and Z is set for 255 alone because 255 + 1 wraps to 0.
    BranchIfEqual_BC("VX", "0", "L");
    EXPECT_EQ(Take(), (Lines{"\tMovf VX,F,0", "\tBtfsc STATUS,2,0", "\tGo@to L"}));
    BranchIfEqual_BC("VX", "255", "L");
    EXPECT_EQ(Take(), (Lines{"\tIncf VX,W,0", "\tBtfsc STATUS,2,0", "\tGo@to L"}));
    BranchIfGreater_BC("VX", "0", "L");  // X > 0 is X <> 0: unsigned, whatever bit 7 says
    EXPECT_EQ(Take(), (Lines{"\tMovf VX,F,0", "\tBtfss STATUS,2,0", "\tGo@to L"}));
}

TEST_F(CompareGolden, ConstantsOutsideTheRangeDecideAtCompileTime) {
    BranchIfEqual_BC("VX", "300", "L");
    EXPECT_TRUE(Take().empty());
    BranchIfNotEqual_BC("VX", "300", "L");
    EXPECT_EQ(Take(), (Lines{"\tF@Jump L"}));
    BranchIfGreaterOrEqual_BC("VX", "0", "L");  // a byte is never below 0
    EXPECT_EQ(Take(), (Lines{"\tF@Jump L"}));
    BranchIfLess_BC("VX", "0", "L");
    EXPECT_TRUE(Take().empty());
    BranchIfLessOrEqual_CB("0", "VX", "L");
    EXPECT_EQ(Take(), (Lines{"\tF@Jump L"}));
    SetWregIfLess_BC("VX", "0");
    EXPECT_EQ(Take(), (Lines{"\tMovlw 0"}));
}

TEST_F(CompareGolden, WordEqualityChainsThroughALocalLabel) {
    VariablesInBankZero = 0;  // VY lies in bank 1: the subtraction form
    // The high bytes are compared first and a difference leaves through the local label. Only
    // equal high bytes reach the low compare, whose Z decides the jump to L.
    BranchIfEqual_WW("VX", "VY", "L");
    EXPECT_EQ(Take(), (Lines{"\tMovlb 1", "ram_bank = 1", "\tMovf VYH,W", "\tSubwf VXH,W,0", "\tMovlb 0",
                             "ram_bank = 0", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlb 1", "ram_bank = 1",
                             "\tMovf VY,W", "\tSubwf VX,W,0", "\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0",
                             "\tGo@to L", "cp@lb2", "\tMovlb 0", "ram_bank = 0"}));
    BranchIfEqual_WW("VX", "VY", "L");
    EXPECT_EQ(Take()[7], "\tGo@to cp@lb3");  // the next pair draws the next local label
}

TEST_F(CompareGolden, BitsWithTheSameNumberCompareThroughOneMask) {
    BranchIfEqual_TT("VX", 7, "VF", 7, "L");
    EXPECT_EQ(Take(), (Lines{"\tMovf VX,W,0", "\tXorwf VF,W,0", "\tAndlw 128", "\tBtfsc STATUS,2,0", "\tGo@to L"}));
}

TEST_F(CompareGolden, SignedDwordOrderingInvertsTheSignBits) {
    // Xorwf leaves the difference of the sign bits in bit 7 and Xorlw flips it when the carry is
    // set, so N = 1 means L >= R. For 1 against -1 the subtraction borrows, the signs differ,
    // nothing is flipped and N stays 1: the jump is taken.
    BranchIfGreaterOrEqual_DD("VX", "VX", "L");
    Lines l = Take();
    ASSERT_GE(l.size(), 4u);
    // L - R over four bytes, then N = the carry against the difference of the sign bits.
    EXPECT_EQ((Lines(l.end() - 5, l.end())),
              (Lines{"\tXorwf VXHHH,W,0", "\tBtfsc STATUS,0,0", "\tXorlw 128", "\tBtfsc STATUS,4,0", "\tGo@to L"}));
    UnsignedDwords = 1;
    BranchIfGreaterOrEqual_DD("VX", "VX", "L");
    l = Take();
    EXPECT_EQ(std::count(l.begin(), l.end(), "\tXorlw 128"), 0);
}

TEST_F(CompareGolden, ValueFormsLeaveZeroOrOneAndForgetW) {
    // When the bytes are equal the difference has already left 0 in W, so a single Movlw 1,
    // skipped on Z, completes the answer.
    SetWregIfNotEqual_BB("VX", "VY");
    EXPECT_EQ(Take(), (Lines{"\tMovf VX,W,0", "\tMovlb 1", "ram_bank = 1", "\tSubwf VY,W", "\tBtfss STATUS,2,0",
                             "\tMovlw 1"}));
    SetWregIfEqual_BC("VX", "0");
    EXPECT_EQ(Take(), (Lines{"\tMovf VX,F,0", "\tMovlw 1", "\tBtfss STATUS,2,0", "\tMovlw 0"}));
    EXPECT_EQ(WValueUnknown, 1);
    // The next Movlw 1 must be written although the last line was one.
    SetWregIfEqual_BC("VX", "0");
    // The value form itself ends in Movlw 0, so a Movlw 1 at the back can come from this call
    // alone.
    EmitMovlw("1");
    EXPECT_EQ(Take().back(), "\tMovlw 1");
}

TEST_F(CompareGolden, FloatAgainstIntegerConvertsTheIntegerIntoBFirst) {
    SetWregIfGreater_FW("VY", "VX");
    Lines l = Take();
    auto at = [&](const std::string& t) { return std::find(l.begin(), l.end(), t) - l.begin(); };
    // A text that does not occur gives the index l.size(), so this check must come before the
    // order of the two calls is compared.
    ASSERT_LT(at("\tF@Call Int16@ToFl32"), static_cast<long>(l.size()));
    EXPECT_LT(at("\tF@Call Int16@ToFl32"), at("\tF@Call TAGTB@32"));
    EXPECT_EQ(l.back(), "\tF@Call TAGTB@32");
    EXPECT_EQ(RequiredRoutineFlags[1178], 1);
    SetWregIfNotEqual_FF("VY", "VY");
    EXPECT_EQ(Take().back(), "\tXorlw 1");
}

TEST_F(CompareGolden, EveryRelationHasAMemberForEveryPair) {
    using namespace compare_rules;
    const Relation relations[] = {Relation::Equal, Relation::NotEqual, Relation::Greater,
                                  Relation::Less, Relation::GreaterOrEqual, Relation::LessOrEqual};
    const BranchTable* branches[] = {&EqualBranches(), &NotEqualBranches(), &GreaterBranches(),
                                     &LessBranches(), &GreaterOrEqualBranches(), &LessOrEqualBranches()};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                EXPECT_NE(branches[k]->at[i][j], nullptr) << RelationName(relations[k]) << " " << i << j;
                EXPECT_NE(ValueMembers(relations[k]).at[i][j], nullptr) << RelationName(relations[k]) << " " << i << j;
            }
}

TEST_F(CompareGolden, NextStepRows) {
    NextUp_BC("VX", "1", "L");
    EXPECT_EQ(Take(), (Lines{"\tIncf VX,F,0", "\tBtfss STATUS,2,0", "\tGo@to L"}));
    NextUp_BC("VX", "257", "L");  // the low byte of the step counts
    EXPECT_EQ(Take().front(), "\tIncf VX,F,0");
    NextUp_WC("VX", "70000", "L");
    Lines l = Take();
    EXPECT_EQ(l[0], "\tMovlw 112");
    EXPECT_EQ(l[2], "\tMovlw 273");
    // W still holds 1 when the low byte borrows, so the same W takes the borrow from VXH. From 256
    // the bytes become 255 and 0 with the carry set, and the loop goes on; from 0 both
    // subtractions borrow, the carry is clear and the loop ends.
    NextDown_WC("VX", "1", "L");
    EXPECT_EQ(Take(), (Lines{"\tMovlw 1", "\tSubwf VX,F,0", "\tBc n@lb3", "\tSubwf VXH,F,0", "n@lb3",
                             "\tBtfsc STATUS,0,0", "\tGo@to L"}));
}

}  // namespace
}  // namespace compilertest
