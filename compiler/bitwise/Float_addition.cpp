// "+" with a float operand or a float result. The sum is formed by "FPA@32"; a zero constant, two
// constants and two integer operands without a DWORD need no call. Addition commutes, so a
// triple whose float (or constant) comes second forwards to its mirror with the operands exchanged.
#include "compiler/bitwise/Float_addition.h"

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

const FloatRoutine kAdd{Float_addition_Require, "FPA@32", false};

void IntegerAndFloat(const FloatOperation& op) { RoutinePath(op, kAdd, LoadIntegerIntoAFloatIntoB); }

void TwoFloats(const FloatOperation& op) { RoutinePath(op, kAdd, LoadTwoFloatsEitherWay); }

void ConstantAndFloat(const FloatOperation& op) {
    if (IsZeroConstant(op.x.name)) return FloatUnchanged(op, kAdd, op.y);
    RoutinePath(op, kAdd, LoadConstantAndFloatEitherWay);
}

void ConstantAndInteger(const FloatOperation& op) {
    const bool constantFirst = op.first() == 'C';
    if (IsZeroConstant(constantFirst ? op.x.name : op.y.name))
        return MoveIntegerToFloat(constantFirst ? op.second() : op.first(), constantFirst ? op.y : op.x, op.r.name);
    RoutinePath(op, kAdd, LoadIntegerIntoAConstantIntoB);
}

void TwoConstants(const FloatOperation& op) {
    FoldConstantsIntoFloat(op, ConstantAsDouble(op.x.name) + ConstantAsDouble(op.y.name));
}


// Two integer or bit operands without a DWORD: the sum at a width that holds it, converted once
// (the value the two conversions and one FLOAT sum give). A bit plus a word is summed as a dword:
// 65535 plus 1 does not fit in a word.
const std::vector<IntegerStepRow>& IntegerSums() {
    static const std::vector<IntegerStepRow> rows = {
        {"BBF", TARVEL_FLOAT_STEP_NN(Integer_addition_BBW), IntegerWidth::Word},
        {"BTF", TARVEL_FLOAT_STEP_NT(Integer_addition_BTW), IntegerWidth::Word},
        {"BWF", TARVEL_FLOAT_STEP_NN(Integer_addition_BWD), IntegerWidth::Dword},
        {"TTF", [](const FloatOperation& o) { Integer_addition_TTA(o.x.name, o.x.bit, o.y.name, o.y.bit); },
         IntegerWidth::Byte},
        {"TWF", TARVEL_FLOAT_STEP_TN(Integer_addition_TWD), IntegerWidth::Dword},
        {"WWF", TARVEL_FLOAT_STEP_NN(Integer_addition_WWD), IntegerWidth::Dword},
    };
    return rows;
}
void IntegerSum(const FloatOperation& op) { IntegerStepThenConvert(op, *FindIntegerStep(IntegerSums(), op.triple)); }

// A DWORD beside an integer or bit operand: each converted (the DWORD with its sign) and summed in
// FLOAT. A sum in 32 bits wrapped first: 2147483647 + 200 became -2147483449.0.
void ConvertedSum(const FloatOperation& op) { RoutinePath(op, kAdd, LoadTwoIntegers); }

}  // namespace

// Short names for the rows of the table below.
#define RULE TARVEL_FLOAT_RULE
#define MIRROR TARVEL_FLOAT_MIRROR
#define RESULTS TARVEL_FLOAT_RESULTS
#define MIRRORS TARVEL_FLOAT_MIRRORS

const FloatFamily& FloatAdditionFamily() {
    static const FloatFamily family("Float_addition", {
        RESULTS(BF, IntegerAndFloat), RESULTS(TF, IntegerAndFloat), RESULTS(WF, IntegerAndFloat),
        RESULTS(DF, IntegerAndFloat), RESULTS(FF, TwoFloats), RESULTS(CF, ConstantAndFloat),
        RULE(BCF, ConstantAndInteger), RULE(CTF, ConstantAndInteger), RULE(CWF, ConstantAndInteger),
        RULE(CDF, ConstantAndInteger), RULE(CCF, TwoConstants), RULE(BBF, IntegerSum), RULE(BTF, IntegerSum),
        RULE(BWF, IntegerSum), RULE(BDF, ConvertedSum), RULE(TTF, IntegerSum), RULE(TWF, IntegerSum),
        RULE(TDF, ConvertedSum), RULE(WWF, IntegerSum), RULE(WDF, ConvertedSum), RULE(DBF, ConvertedSum),
        RULE(DTF, ConvertedSum), RULE(DWF, ConvertedSum), RULE(DDF, ConvertedSum), MIRROR(CBF, BCF),
        MIRROR(TBF, BTF), MIRROR(TCF, CTF), MIRROR(WBF, BWF), MIRROR(WCF, CWF), MIRROR(WTF, TWF),
        MIRROR(DCF, CDF), MIRRORS(FB, BF), MIRRORS(FC, CF), MIRRORS(FT, TF), MIRRORS(FW, WF), MIRRORS(FD, DF),
    });
    return family;
}

#undef RULE
#undef MIRROR
#undef RESULTS
#undef MIRRORS

#define X(triple, shape) TARVEL_DEFINE_FLOAT_MEMBER(Float_addition, FloatAdditionFamily, triple, shape)
#include "compiler/bitwise/Float_triples.def"
#undef X

}  // namespace compiler
