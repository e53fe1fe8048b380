// "*" with a float operand or a float result. The product is formed by "FPM@32"; two constants
// and two integer operands without a DWORD need no call, and a float times a constant power of
// two (or 0, 0.25, 0.5, 1) into a float works on the exponent byte alone. Multiplication
// commutes, so a triple whose float (or constant) comes second forwards to its mirror with the
// operands exchanged.
#include "compiler/bitwise/Float_multiply.h"

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/arithmetic/Integer_multiply.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_exponent.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

const FloatRoutine kMultiply{Float_multiply_Require, "FPM@32", true};

void IntegerAndFloat(const FloatOperation& op) { RoutinePath(op, kMultiply, LoadIntegerIntoAFloatIntoB); }
void TwoFloats(const FloatOperation& op) { RoutinePath(op, kMultiply, LoadTwoFloatsEitherWay); }
void ConstantAndFloat(const FloatOperation& op) { RoutinePath(op, kMultiply, LoadConstantAndFloatEitherWay); }
void ConstantAndInteger(const FloatOperation& op) {
    if (op.first() == 'C') UseFloatConversionVariables();
    RoutinePath(op, kMultiply, LoadIntegerIntoAConstantIntoB);
}

// A constant times a float into a float: exponent arithmetic where the constant allows it.
void ConstantTimesFloat(const FloatOperation& op) {
    const double k = ConstantAsDouble(op.x.name);
    const std::string& f = op.y.name;
    const std::string& r = op.r.name;
    if (k == 0) return StoreConstantToDword("0", r);
    if (k == 0.25) return Float_divide_FCF(f, "4", r);
    if (k == 0.5) return Float_divide_FCF(f, "2", r);
    if (k == 1) {
        if (!IsSameAddress(f, r)) MoveFloatToFloatMantissaFirst(f, r);
        return;
    }
    if (const int power = PowerOfTwo(k)) return RaiseExponent(f, power, r);
    RoutinePath(op, kMultiply, LoadConstantAndFloatEitherWay);
}

void TwoConstants(const FloatOperation& op) {
    FoldConstantsIntoFloat(op, ConstantAsDouble(op.x.name) * ConstantAsDouble(op.y.name));
}

// Two words: their product reaches 2^32 - 2^17 + 1, beyond what the signed dword conversion
// reads, so both are converted (as the unsigned words they are) and multiplied in float.
void WordTimesWord(const FloatOperation& op) {
    RoutinePath(op, kMultiply, [](const FloatOperation& o) {
        ConvertToBarg('W', o.y);
        ConvertToAarg('W', o.x);
    });
}

// Two integer or bit operands without a DWORD: the product at a width that holds it, converted
// once (the value the two conversions and one FLOAT product give).
const std::vector<IntegerStepRow>& IntegerProducts() {
    static const std::vector<IntegerStepRow> rows = {
        {"BBF", TARVEL_FLOAT_STEP_NN(Integer_multiply_BBW), IntegerWidth::Word},
        {"BTF", TARVEL_FLOAT_STEP_NT(Integer_multiply_BTW), IntegerWidth::Word},
        {"BWF", TARVEL_FLOAT_STEP_NN(Integer_multiply_BWD), IntegerWidth::Dword},
        {"TTF", [](const FloatOperation& o) { Integer_multiply_TTA(o.x.name, o.x.bit, o.y.name, o.y.bit); },
         IntegerWidth::Byte},
        {"TWF", TARVEL_FLOAT_STEP_TN(Integer_multiply_TWW), IntegerWidth::Word},
    };
    return rows;
}
void IntegerProduct(const FloatOperation& op) {
    IntegerStepThenConvert(op, *FindIntegerStep(IntegerProducts(), op.triple));
}

// A DWORD beside an integer or bit operand: each converted (the DWORD with its sign) and
// multiplied in FLOAT. In 32 bits the product wrapped first: 40000 * 100000 became -294967296.0.
void ConvertedProduct(const FloatOperation& op) { RoutinePath(op, kMultiply, LoadTwoIntegers); }

}  // namespace

#define RULE TARVEL_FLOAT_RULE
#define MIRROR TARVEL_FLOAT_MIRROR
#define RESULTS TARVEL_FLOAT_RESULTS
#define MIRRORS TARVEL_FLOAT_MIRRORS

const FloatFamily& FloatMultiplicationFamily() {
    static const FloatFamily family("Float_multiply", {
        RESULTS(BF, IntegerAndFloat), RESULTS(TF, IntegerAndFloat), RESULTS(WF, IntegerAndFloat),
        RESULTS(DF, IntegerAndFloat), RESULTS(FF, TwoFloats),
        RULE(CFA, ConstantAndFloat), RULE(CFB, ConstantAndFloat), RULE(CFT, ConstantAndFloat),
        RULE(CFW, ConstantAndFloat), RULE(CFD, ConstantAndFloat), RULE(CFF, ConstantTimesFloat),
        RULE(BCF, ConstantAndInteger), RULE(CTF, ConstantAndInteger), RULE(CWF, ConstantAndInteger),
        RULE(CDF, ConstantAndInteger), RULE(CCF, TwoConstants), RULE(BBF, IntegerProduct), RULE(BTF, IntegerProduct),
        RULE(BWF, IntegerProduct), RULE(BDF, ConvertedProduct), RULE(TTF, IntegerProduct), RULE(TWF, IntegerProduct),
        RULE(TDF, ConvertedProduct), RULE(WWF, WordTimesWord), RULE(WDF, ConvertedProduct), RULE(DBF, ConvertedProduct),
        RULE(DTF, ConvertedProduct), RULE(DWF, ConvertedProduct), RULE(DDF, ConvertedProduct), MIRROR(CBF, BCF),
        MIRROR(TBF, BTF), MIRROR(TCF, CTF), MIRROR(WBF, BWF), MIRROR(WCF, CWF), MIRROR(WTF, TWF),
        MIRROR(DCF, CDF), MIRRORS(FB, BF), MIRRORS(FC, CF), MIRRORS(FT, TF), MIRRORS(FW, WF), MIRRORS(FD, DF),
    });
    return family;
}

#undef RULE
#undef MIRROR
#undef RESULTS
#undef MIRRORS

#define X(triple, shape) TARVEL_DEFINE_FLOAT_MEMBER(Float_multiply, FloatMultiplicationFamily, triple, shape)
#include "compiler/bitwise/Float_triples.def"
#undef X

}  // namespace compiler
