// The exponent-only forms of a float times or over a constant power of two.
#include "compiler/bitwise/Float_exponent.h"

#include <cmath>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

void CopyMantissa(const std::string& f, const std::string& result) {
    if (IsSameAddress(f, result)) return;
    for (const char* part : {"HHH", "HH", "H"}) MoveByteToByte(f + part, result + part);
}

}  // namespace

void MoveFloatToFloatMantissaFirst(const std::string& source, const std::string& result) {
    CopyMantissa(source, result);
    MoveByteToByte(source, result);
}

int PowerOfTwo(double value) {
    int power = 0;
    if (!(value > 0) || std::frexp(value, &power) != 0.5) return 0;
    return power - 1 >= 1 && power - 1 <= 22 ? power - 1 : 0;
}

// Movf f,W; Bz L; Addlw k; Bnc L; Bsf _FP_FLAGS,1; Movlw 255; L: Movwf result. The zero test keeps
// a zero a zero (its exponent 0 must not become k).
void RaiseExponent(const std::string& f, int k, const std::string& result) {
    UseSystemVariable("_FP_FLAGS");
    const std::string done = MakeExpressionLabels(1);
    CopyMantissa(f, result);
    EmitMovf(f, false);
    EmitBz(done);
    EmitAddlw(Dec(k));
    EmitBnc(done);
    EmitBsf("_FP_FLAGS", 1);
    EmitMovlw("255");
    EmitInnerLabel(done);
    ResetRamBank();
    EmitMovwf(result);
}

// Movlw k; Subwf f,W; Bz U; Bc L; U: Bsf _FP_FLAGS,2; Movlw 0; L: Movwf result. An exponent equal
// to k would end on 0, which stands for zero: it is an underflow like one below it.
void LowerExponent(const std::string& f, int k, const std::string& result) {
    UseSystemVariable("_FP_FLAGS");
    MakeExpressionLabels(2);
    const std::string under = ExpressionLabels[0], done = ExpressionLabels[1];
    CopyMantissa(f, result);
    EmitMovlw(Dec(k));
    EmitSubwf(f, false);
    EmitBz(under);
    EmitBc(done);
    EmitInnerLabel(under);
    EmitBsf("_FP_FLAGS", 2);
    EmitMovlw("0");
    EmitInnerLabel(done);
    ResetRamBank();
    EmitMovwf(result);
}

}  // namespace compiler
