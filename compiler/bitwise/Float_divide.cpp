// "/" with a float operand or a float result. The quotient is formed by "FPD@32" with the
// dividend in A and the divisor in B; nothing is mirrored. Two integer operands are converted and
// divided in float, so the quotient keeps its fraction. A float over a constant 0, 0.5 or a power
// of two into a float works on the exponent byte; two constants fold.
#include "compiler/bitwise/Float_divide.h"

#include "compiler/bitwise/Float_exponent.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

const FloatRoutine kDivide{Float_divide_Require, "FPD@32", true};

void IntegerOverFloat(const FloatOperation& op) { RoutinePath(op, kDivide, LoadIntegerIntoAFloatIntoB); }
void FloatOverInteger(const FloatOperation& op) { RoutinePath(op, kDivide, LoadFloatThenInteger); }
void TwoFloats(const FloatOperation& op) { RoutinePath(op, kDivide, LoadTwoFloats); }
void ConstantOverFloat(const FloatOperation& op) { RoutinePath(op, kDivide, LoadConstantThenFloat); }
void FloatOverConstant(const FloatOperation& op) { RoutinePath(op, kDivide, LoadFloatThenConstant); }
void ConstantOverInteger(const FloatOperation& op) { RoutinePath(op, kDivide, LoadConstantThenInteger); }
void IntegerOverConstant(const FloatOperation& op) { RoutinePath(op, kDivide, LoadIntegerThenConstant); }

// A float over a constant into a float.
void FloatOverConstantIntoFloat(const FloatOperation& op) {
    const double k = ConstantAsDouble(op.y.name);
    const std::string& f = op.x.name;
    const std::string& r = op.r.name;
    UseSystemVariable("_FP_FLAGS");
    if (k == 0) {
        StoreConstantToFloat("0", r);
        StoreConstantToBit("1", "_FP_FLAGS", 3);
        return;
    }
    if (k == 0.5) return Float_multiply_CFF("2", f, r);
    if (const int power = PowerOfTwo(k)) return LowerExponent(f, power, r);
    RoutinePath(op, kDivide, LoadFloatThenConstant);
}

// Two constants: the quotient folds; a divisor 0 is an error, as for integers.
void TwoConstants(const FloatOperation& op) {
    const double divisor = ConstantAsDouble(op.y.name);
    if (divisor == 0) return ReportErrorCode(64);
    FoldConstantsIntoFloat(op, ConstantAsDouble(op.x.name) / divisor);
}

// Two integer or bit operands, both converted: the quotient keeps its fraction.
void TwoIntegers(const FloatOperation& op) { RoutinePath(op, kDivide, LoadTwoIntegers); }

}  // namespace

#define RULE TARVEL_FLOAT_RULE
#define RESULTS TARVEL_FLOAT_RESULTS

const FloatFamily& FloatDivisionFamily() {
    static const FloatFamily family("Float_divide", {
        RESULTS(BF, IntegerOverFloat), RESULTS(TF, IntegerOverFloat), RESULTS(WF, IntegerOverFloat),
        RESULTS(DF, IntegerOverFloat), RESULTS(FB, FloatOverInteger), RESULTS(FT, FloatOverInteger),
        RESULTS(FW, FloatOverInteger), RESULTS(FD, FloatOverInteger), RESULTS(FF, TwoFloats),
        RESULTS(CF, ConstantOverFloat),
        RULE(FCA, FloatOverConstant), RULE(FCB, FloatOverConstant), RULE(FCT, FloatOverConstant),
        RULE(FCW, FloatOverConstant), RULE(FCD, FloatOverConstant), RULE(FCF, FloatOverConstantIntoFloat),
        RULE(CCF, TwoConstants),
        RULE(CBF, ConstantOverInteger), RULE(CTF, ConstantOverInteger), RULE(CWF, ConstantOverInteger),
        RULE(CDF, ConstantOverInteger), RULE(BCF, IntegerOverConstant), RULE(TCF, IntegerOverConstant),
        RULE(WCF, IntegerOverConstant), RULE(DCF, IntegerOverConstant),
        RULE(BBF, TwoIntegers), RULE(BTF, TwoIntegers), RULE(BWF, TwoIntegers), RULE(BDF, TwoIntegers),
        RULE(TBF, TwoIntegers), RULE(TTF, TwoIntegers), RULE(TWF, TwoIntegers), RULE(TDF, TwoIntegers),
        RULE(WBF, TwoIntegers), RULE(WTF, TwoIntegers), RULE(WWF, TwoIntegers), RULE(WDF, TwoIntegers),
        RULE(DBF, TwoIntegers), RULE(DTF, TwoIntegers), RULE(DWF, TwoIntegers), RULE(DDF, TwoIntegers),
    });
    return family;
}

#undef RULE
#undef RESULTS

#define X(triple, shape) TARVEL_DEFINE_FLOAT_MEMBER(Float_divide, FloatDivisionFamily, triple, shape)
#include "compiler/bitwise/Float_triples.def"
#undef X

}  // namespace compiler
