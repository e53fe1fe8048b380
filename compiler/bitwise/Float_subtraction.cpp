// "-" with a float operand or a float result. The difference is formed by "FPS@32", which takes
// operand 1 in A and operand 2 in B; nothing is mirrored. A zero second constant, two constants
// and two integer operands without a DWORD need no call.
#include "compiler/bitwise/Float_subtraction.h"

#include "compiler/arithmetic/Integer_subtraction.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

const FloatRoutine kSubtract{Float_subtraction_Require, "FPS@32", true};

void IntegerMinusFloat(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadIntegerIntoAFloatIntoB); }

void FloatMinusInteger(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadFloatThenInteger); }

void TwoFloats(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadTwoFloats); }

void ConstantMinusFloat(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadConstantThenFloat); }

void FloatMinusConstant(const FloatOperation& op) {
    if (IsZeroConstant(op.y.name)) return FloatUnchanged(op, kSubtract, op.x);
    RoutinePath(op, kSubtract, LoadFloatThenConstant);
}

void ConstantMinusInteger(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadConstantThenInteger); }

void IntegerMinusConstant(const FloatOperation& op) {
    if (IsZeroConstant(op.y.name)) return MoveIntegerToFloat(op.first(), op.x, op.r.name);
    RoutinePath(op, kSubtract, LoadIntegerThenConstant);
}

void TwoConstants(const FloatOperation& op) {
    FoldConstantsIntoFloat(op, ConstantAsDouble(op.x.name) - ConstantAsDouble(op.y.name));
}


// Operand 1 is widened into PP_AARG first and the dword-minus-word member subtracts in place,
// leaving the signed dword the conversion reads.
void WordMinusWord(const FloatOperation& o) {
    MoveWordToDword(o.x.name, kAarg);
    Integer_subtraction_DWD(kAarg, o.y.name, kAarg);
}

// Two integer or bit operands without a DWORD: the difference is formed as a dword, whatever the
// operands' widths, because only the dword conversion reads its integer as signed: 10 - 20 must
// become -10, not the unsigned reading of a byte or word that wrapped.
const std::vector<IntegerStepRow>& IntegerDifferences() {
    static const std::vector<IntegerStepRow> rows = {
        {"BBF", TARVEL_FLOAT_STEP_NN(Integer_subtraction_BBD), IntegerWidth::Dword},
        {"BTF", TARVEL_FLOAT_STEP_NT(Integer_subtraction_BTD), IntegerWidth::Dword},
        {"BWF", TARVEL_FLOAT_STEP_NN(Integer_subtraction_BWD), IntegerWidth::Dword},
        {"TBF", TARVEL_FLOAT_STEP_TN(Integer_subtraction_TBD), IntegerWidth::Dword},
        {"TTF", TARVEL_FLOAT_STEP_TT(Integer_subtraction_TTD), IntegerWidth::Dword},
        {"TWF", TARVEL_FLOAT_STEP_TN(Integer_subtraction_TWD), IntegerWidth::Dword},
        {"WBF", TARVEL_FLOAT_STEP_NN(Integer_subtraction_WBD), IntegerWidth::Dword},
        {"WTF", TARVEL_FLOAT_STEP_NT(Integer_subtraction_WTD), IntegerWidth::Dword},
        {"WWF", WordMinusWord, IntegerWidth::Dword},
    };
    return rows;
}
void IntegerDifference(const FloatOperation& op) {
    IntegerStepThenConvert(op, *FindIntegerStep(IntegerDifferences(), op.triple));
}

// A DWORD beside an integer or bit operand: each converted (the DWORD with its sign) and
// subtracted in FLOAT. In 32 bits the difference wrapped first: -2147483648 - 200 became
// 2147483448.0.
void ConvertedDifference(const FloatOperation& op) { RoutinePath(op, kSubtract, LoadTwoIntegers); }


}  // namespace

// Short names for the rows of the table below.
#define RULE TARVEL_FLOAT_RULE
#define MIRROR TARVEL_FLOAT_MIRROR
#define RESULTS TARVEL_FLOAT_RESULTS

const FloatFamily& FloatSubtractionFamily() {
    static const FloatFamily family("Float_subtraction", {
        RESULTS(BF, IntegerMinusFloat), RESULTS(TF, IntegerMinusFloat), RESULTS(WF, IntegerMinusFloat),
        RESULTS(DF, IntegerMinusFloat), RESULTS(FB, FloatMinusInteger), RESULTS(FT, FloatMinusInteger),
        RESULTS(FW, FloatMinusInteger), RESULTS(FD, FloatMinusInteger), RESULTS(FF, TwoFloats),
        RESULTS(CF, ConstantMinusFloat), RESULTS(FC, FloatMinusConstant), RULE(CCF, TwoConstants),
        RULE(CBF, ConstantMinusInteger), RULE(CTF, ConstantMinusInteger), RULE(CWF, ConstantMinusInteger),
        RULE(CDF, ConstantMinusInteger), RULE(BCF, IntegerMinusConstant), RULE(TCF, IntegerMinusConstant),
        RULE(WCF, IntegerMinusConstant), RULE(DCF, IntegerMinusConstant), RULE(BBF, IntegerDifference),
        RULE(BTF, IntegerDifference), RULE(BWF, IntegerDifference), RULE(BDF, ConvertedDifference),
        RULE(TBF, IntegerDifference), RULE(TTF, IntegerDifference), RULE(TWF, IntegerDifference),
        RULE(TDF, ConvertedDifference), RULE(WBF, IntegerDifference), RULE(WTF, IntegerDifference),
        RULE(WWF, IntegerDifference), RULE(WDF, ConvertedDifference), RULE(DBF, ConvertedDifference),
        RULE(DTF, ConvertedDifference), RULE(DWF, ConvertedDifference), RULE(DDF, ConvertedDifference),
    });
    return family;
}

#undef RULE
#undef MIRROR
#undef RESULTS

#define X(triple, shape) TARVEL_DEFINE_FLOAT_MEMBER(Float_subtraction, FloatSubtractionFamily, triple, shape)
#include "compiler/bitwise/Float_triples.def"
#undef X

}  // namespace compiler
