// The float argument registers: constant loads, integer-to-float conversions, integer results and
// the required-routine slots they set.
#include "compiler/emitter/Float_registers.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

class FloatRegisters : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        // Pass 4 is the one that writes lines, and optimiser level 0 keeps calls in the plain
        // F@Call form the tests compare against.
        CompilePass = 4;
        OptimiserLevel = 0;
        Symbol("PP_AARG", 0x10);
        Symbol("PP_AARGH", 0x11);
        Symbol("PP_AARGHH", 0x12);
        Symbol("PP_AARGHHH", 0x13);
        Symbol("PP_BARG", 0x14);
        Symbol("PP_BARGH", 0x15);
        Symbol("PP_BARGHH", 0x16);
        Symbol("PP_BARGHHH", 0x17);
        Symbol("CNT", 0x20);
        // 0x160 lies in bank 1, outside the access bank, so a direct write to WV needs a Movlb 1
        // first; the PP_ registers and CNT need none.
        Symbol("WV", 0x160, TypeCode::Word);
        Symbol("WVH", 0x161);
    }
};

TEST_F(FloatRegisters, LoadsAConstantsEncodingMostSignificantFirst) {
    // 1.5 is 1.1 binary times 2^0: exponent byte 127 goes to PP_AARG, fraction byte 64 to
    // PP_AARGH, and the two zero bytes are cleared without loading W.
    LoadFloatConstantToAarg("1.5");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tClrf PP_AARGHHH,0", "\tClrf PP_AARGHH,0", "\tMovlw 64",
                                                "\tMovwf PP_AARGH,0", "\tMovlw 127", "\tMovwf PP_AARG,0"}));
    CodeList.Clear();
    LoadFloatConstantToBarg("0.0");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tClrf PP_BARGHHH,0", "\tClrf PP_BARGHH,0", "\tClrf PP_BARGH,0",
                                                "\tClrf PP_BARG,0"}));
}

TEST_F(FloatRegisters, ConvertsIntoBThroughAAndMarksTheRoutine) {
    // The routine leaves its result in the A registers, so four Movff copies must follow the call
    // to fill B.
    ConvertByteToBarg("CNT");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tMovf CNT,W,0", "\tF@Call Int08@ToFl32", "\tMovff PP_AARGHHH,PP_BARGHHH",
                                                "\tMovff PP_AARGHH,PP_BARGHH", "\tMovff PP_AARGH,PP_BARGH",
                                                "\tMovff PP_AARG,PP_BARG"}));
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int08ToFloat], 1);
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int16ToFloat], 0);
    // Outside the code-emitting pass: the slot and the registers, no lines.
    ResetCompilerState();
    CompilePass = 2;
    ConvertWordToAarg("WV");
    EXPECT_TRUE(Code().empty());
    EXPECT_EQ(RequiredRoutineFlags[RoutineSlot::Int16ToFloat], 1);
    // SetUp is not run again after the reset, so the conversion itself must have declared this
    // register.
    EXPECT_NE(SymbolTable.Find("PP_AARGHHH"), -1);
}

TEST_F(FloatRegisters, StoresIntegerResultsUnlessTheyAreAlreadyThere) {
    StoreResultToWord("PP_AARG");
    StoreResultToDword("PP_AARG");
    EXPECT_TRUE(Code().empty());
    // The low byte is taken from W, not PP_AARG, so W must still hold it here; Movlb leaves W
    // alone.
    StoreResultToWord("WV");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tMovlb 1", "ram_bank = 1", "\tMovwf WV", "\tMovff PP_AARGH,WVH"}));
}

}  // namespace
}  // namespace compilertest
