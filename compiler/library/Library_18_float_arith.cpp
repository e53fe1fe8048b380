// The float addition and subtraction of the run-time library (Library_18_float.h). Both take A
// (PP_AARG..PP_AARGHHH) and B (PP_BARG..PP_BARGHHH), leave the sum or difference in A and its
// last mantissa byte in W; B and the work registers _AEXP, _BEXP, _SIGN and _FP_TEMP are changed.
// "FPM@32" and "FPD@32" take the same registers; besides those they use PPZ..PPZHH for the low
// half of the product or the remainder, and PP_BARG as the high byte of a 16-bit exponent.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

using namespace floatlib;

constexpr int kOverflowBit = 1;  // of _FP_FLAGS

constexpr LibraryRoutine kSubtract{1180, 995, "Float32Subtract_Req = 1"};
constexpr LibraryRoutine kAdd{1181, 994, "Float32Add_Req = 1"};
constexpr LibraryRoutine kDivide{1182, 993, "Float32Divide_Req = 1"};
constexpr LibraryRoutine kMultiply{1183, 992, "Float32Multiply_Req = 1"};

// A = A + B. The operand with the larger exponent goes to A; B's mantissa is shifted down to it,
// its last eight bits kept in _AEXP as a guard byte below A's mantissa. The signed sum of the
// two 32-bit quantities (mantissa and guard) is normalised, then truncated, or with rounding on
// (the rounding code present and _FP_FLAGS bit 6 set) rounded half up on the magnitude by the
// guard's top bit. A result below the smallest exponent, and an exact cancellation, give zero
// (four zero bytes); a result beyond the largest saturates to 2^128 with its sign and sets
// _FP_FLAGS bit 1.
void WriteAddition(LibraryWriter& w) {
    const bool rounding = FloatRoundingCode != 0;
    const std::string guard = Sys("_AEXP"), shift = Sys("_BEXP"), differ = Sys("_SIGN");
    const std::string sign = Sys("_FP_TEMP"), flags = Sys("_FP_FLAGS");

    w.Line("FPA@32");
    w.Movf(B(0), 0);
    w.Subwf(A(0), 0);  // W = A's exponent - B's
    w.Movwf(shift);
    w.Bc("fl@add_1");
    // B is the larger one: it becomes A.
    w.Negf(shift);
    for (int k = 0; k < 4; ++k) {
        w.Movf(A(k), 0);
        w.Movff(B(k), A(k));
        w.Movwf(B(k));
    }

    // From 26 places down B cannot reach the guard's top bit, and a zero B changes nothing; A
    // (a zero or not) is the answer as it stands.
    w.Line("fl@add_1");
    w.Movlw(26);
    w.Cpfslt(shift);
    w.Bra("fl@add_ret");
    w.Movf(B(0), 1);
    w.Bz("fl@add_ret");
    w.Clrf(guard);
    w.Movf(A(1), 0);
    w.Movwf(sign);
    w.Xorwf(B(1), 0);
    w.Movwf(differ);
    w.Bsf(A(1), 7);  // the implied ones
    w.Bsf(B(1), 7);

    // B down to A's exponent: whole bytes first, then single bits, zeros entering at the top.
    w.Line("fl@add_2");
    w.Movlw(8);
    w.Subwf(shift, 0);
    w.Bnc("fl@add_3");
    w.Movwf(shift);
    w.Movff(B(3), guard);
    w.Movff(B(2), B(3));
    w.Movff(B(1), B(2));
    w.Clrf(B(1));
    w.Bra("fl@add_2");
    w.Line("fl@add_3");
    w.Movf(shift, 1);
    w.Bz("fl@add_5");
    w.Line("fl@add_4");
    w.ClearCarry();
    for (int k = 1; k < 4; ++k) w.Rrcf(B(k), 1);
    w.Rrcf(guard, 1);
    w.Decfsz(shift, 1);
    w.Bra("fl@add_4");

    w.Line("fl@add_5");
    w.Btfss(differ, 7);
    w.Bra("fl@add_11");

    // Signs differ: (A's mantissa, guard 0) - (B's mantissa, guard), the guard first. A borrow
    // out of the top byte happens only for equal exponents, where the guard is 0: B's magnitude
    // was the larger, so the difference is negated and takes B's sign.
    w.Movf(guard, 0);
    w.Sublw(0);
    w.Movwf(guard);
    for (int k = 3; k >= 1; --k) {
        w.Movf(B(k), 0);
        w.Subwfb(A(k), 1);
    }
    w.Bc("fl@add_6");
    w.SetCarry();
    w.Movlw(0);
    for (int k = 3; k >= 1; --k) w.Subfwb(A(k), 1);
    w.Btg(sign, 7);
    w.Line("fl@add_6");
    // Nothing left: an exact cancellation.
    w.Movf(A(1), 0);
    w.Iorwf(A(2), 0);
    w.Iorwf(A(3), 0);
    w.Iorwf(guard, 0);
    w.Bz("fl@add_RES0");

    // Up to the top bit again: whole bytes (three at most), then single bits; an exponent that
    // reaches 0 leaves nothing to show.
    w.Line("fl@add_7");
    w.Movf(A(1), 1);
    w.Bnz("fl@add_8");
    w.Movff(A(2), A(1));
    w.Movff(A(3), A(2));
    w.Movff(guard, A(3));
    w.Clrf(guard);
    w.Movlw(8);
    w.Subwf(A(0), 1);
    w.Bnc("fl@add_RES0");
    w.Bz("fl@add_RES0");
    w.Bra("fl@add_7");
    w.Line("fl@add_8");
    w.Btfsc(A(1), 7);
    w.Bra("fl@add_10");
    w.Line("fl@add_9");
    w.ClearCarry();
    w.Rlcf(guard, 1);
    for (int k = 3; k >= 1; --k) w.Rlcf(A(k), 1);
    w.Decf(A(0), 1);
    w.Bz("fl@add_RES0");
    w.Btfss(A(1), 7);
    w.Bra("fl@add_9");
    w.Line("fl@add_10");
    w.Bra(rounding ? "fl@add_13" : "fl@add_SET_SIGN");

    // Signs agree: the mantissas add; a carry out is taken back in from the top.
    w.Line("fl@add_11");
    w.Movf(B(3), 0);
    w.Addwf(A(3), 1);
    for (int k = 2; k >= 1; --k) {
        w.Movf(B(k), 0);
        w.Addwfc(A(k), 1);
    }
    w.Bnc("fl@add_13");
    w.Line("fl@add_ADJUST_RIGHT");
    for (int k = 1; k < 4; ++k) w.Rrcf(A(k), 1);
    w.Rrcf(guard, 1);
    w.Incf(A(0), 1);
    w.Bz("fl@add_OVERFLOW");

    w.Line("fl@add_13");
    if (rounding) {
        w.Btfss(flags, kRoundingBit);
        w.Bra("fl@add_SET_SIGN");
        w.Btfss(guard, 7);
        w.Bra("fl@add_SET_SIGN");
    }
    w.Line("fl@add_INCREMENT");
    if (rounding) {
        // A mantissa of all ones wraps to 0 with the carry set: back through the right shift it
        // becomes 1.0 one exponent higher (its guard bit is then 0, so it rounds only once).
        w.Incf(A(3), 1);
        w.Movlw(0);
        w.Addwfc(A(2), 1);
        w.Addwfc(A(1), 1);
        w.Bc("fl@add_ADJUST_RIGHT");
    }
    w.Bra("fl@add_SET_SIGN");

    // Zero is written without a sign, whichever operand was the larger.
    w.Line("fl@add_RES0");
    w.Clrf(A(0));
    w.Clrf(sign);
    w.Bra("fl@add_MANTISSA");
    w.Line("fl@add_OVERFLOW");
    w.Bsf(flags, kOverflowBit);
    w.Setf(A(0));
    w.Line("fl@add_MANTISSA");
    w.Clrf(A(3));
    w.Clrf(A(2));
    w.Movlw(128);
    w.Movwf(A(1));

    // The implied one's place takes the sign.
    w.Line("fl@add_SET_SIGN");
    w.Btfss(sign, 7);
    w.Bcf(A(1), 7);
    w.Line("fl@add_ret");
    w.Movf(A(3), 0);
    w.Return();
}

// The exponent of a product or quotient is carried as a signed 16-bit number, PP_BARG (B's
// exponent, no longer needed) above PP_AARG, and judged only once the mantissa is normalised and
// rounded: 1 to 255 stands, 0 or below is an underflow (zero, bit 2), 256 or more an overflow
// (2^128 with the sign, bit 1). Judging it before the last shift would lose results that land on
// 255 and keep some that fall to 0.
void WriteExponentCheck(LibraryWriter& w, const std::string& p) {
    w.Line(p + "CHECK");
    w.Btfsc(B(0), 7);
    w.Bra(p + "UNDERFLOW");
    w.Movf(B(0), 1);
    w.Bnz(p + "OVERFLOW");
    w.Movf(A(0), 1);
    w.Bnz(p + "SET_SIGN");
}

// The exits both share: underflow to a signed zero, overflow (or division by zero) to 2^128, the
// sign from bit 7 of _SIGN over the implied one.
void WriteMulDivExits(LibraryWriter& w, const std::string& p, bool divide) {
    const std::string flags = Sys("_FP_FLAGS"), sign = Sys("_SIGN");
    w.Line(p + "UNDERFLOW");
    w.Bsf(flags, 2);
    w.Line(p + "RES0");
    w.Clrf(A(0));
    w.Bra(p + "MANTISSA");
    w.Line(p + "OVERFLOW");
    w.Bsf(flags, kOverflowBit);
    if (divide) w.Line(p + "SATURATE");
    w.Setf(A(0));
    w.Line(p + "MANTISSA");
    w.Clrf(A(3));
    w.Clrf(A(2));
    w.Movlw(128);
    w.Movwf(A(1));
    w.Line(p + "SET_SIGN");
    w.Btfss(sign, 7);
    w.Bcf(A(1), 7);
    w.Movf(A(3), 0);
    w.Return();
    if (divide) {
        w.Line(p + "Div0");
        w.Bsf(flags, 3);
        w.Bra(p + "SATURATE");
    }
}

// The mantissa one up (rounding): a wrap from all ones gives 1.0 one exponent higher.
void WriteRoundUp(LibraryWriter& w, const std::string& p) {
    w.Incf(A(3), 1);
    w.Movlw(0);
    w.Addwfc(A(2), 1);
    w.Addwfc(A(1), 1);
    w.Bnc(p + "CHECK");
    w.Bsf(A(1), 7);
    w.Incf(A(0), 1);
    w.SkipIfZero();
    w.Incf(B(0), 1);
}

// "…_2": A's mantissa with its implied one into PPZHH:PPZH:PPZ (multiplier or remainder), B's
// implied one set, A's mantissa cleared for the result, 24 passes counted in _FP_TEMP.
void WriteMantissaSetUp(LibraryWriter& w, const std::string& p) {
    w.Line(p + "2");
    w.Movff(A(3), Sys("PPZ"));
    w.Movff(A(2), Sys("PPZH"));
    w.Movf(A(1), 0);
    w.Iorlw(128);
    w.Movwf(Sys("PPZHH"));
    w.Bsf(B(1), 7);
    for (int k = 1; k < 4; ++k) w.Clrf(A(k));
    w.Movlw(24);
    w.Movwf(Sys("_FP_TEMP"));
}

// A = A x B. The 24-bit mantissas (implied ones set) multiply by shift and add into a 48-bit
// product, A's mantissa above PPZHH:PPZH:PPZ; the top 24 bits after at most one left shift are
// the result, the first bit below them decides the rounding.
void WriteMultiplication(LibraryWriter& w) {
    const std::string p = "fp@mul_";
    const std::string sign = Sys("_SIGN"), count = Sys("_FP_TEMP"), flags = Sys("_FP_FLAGS");
    const std::string z0 = Sys("PPZ"), z1 = Sys("PPZH"), z2 = Sys("PPZHH");
    w.Line("FPM@32");
    w.Movf(A(1), 0);
    w.Xorwf(B(1), 0);
    w.Movwf(sign);
    w.Movf(A(0), 1);
    w.Bz(p + "RES0");
    w.Movf(B(0), 1);
    w.Bz(p + "RES0");
    // Exponent: A's + B's - 126 over 16 bits, B's exponent byte becoming the high byte.
    w.Movf(B(0), 0);
    w.Addwf(A(0), 1);
    w.Clrf(B(0));
    w.Rlcf(B(0), 1);
    w.Movlw(126);
    w.Subwf(A(0), 1);
    w.Movlw(0);
    w.Subwfb(B(0), 1);
    WriteMantissaSetUp(w, p);
    w.Line(p + "3");
    w.ClearCarry();
    w.Btfss(z0, 0);
    w.Bra(p + "4");
    w.Movf(B(3), 0);
    w.Addwf(A(3), 1);
    w.Movf(B(2), 0);
    w.Addwfc(A(2), 1);
    w.Movf(B(1), 0);
    w.Addwfc(A(1), 1);
    w.Line(p + "4");
    for (int k = 1; k < 4; ++k) w.Rrcf(A(k), 1);
    w.Rrcf(z2, 1);
    w.Rrcf(z1, 1);
    w.Rrcf(z0, 1);
    w.Decfsz(count, 1);
    w.Bra(p + "3");
    // A product below 2 has its top bit one place lower: shift it up, one exponent less.
    w.Btfsc(A(1), 7);
    w.Bra(p + "5");
    w.Rlcf(z2, 1);
    for (int k = 3; k >= 1; --k) w.Rlcf(A(k), 1);
    w.Decf(A(0), 1);
    w.Btfss(kStatus, kCarry);
    w.Decf(B(0), 1);
    w.Line(p + "5");
    if (FloatRoundingCode != 0) {
        w.Btfss(flags, kRoundingBit);
        w.Bra(p + "CHECK");
        w.Btfss(z2, 7);
        w.Bra(p + "CHECK");
        WriteRoundUp(w, p);
    }
    WriteExponentCheck(w, p);
    WriteMulDivExits(w, p, false);
}

// A = A / B by restoring division of the mantissas: the remainder PPZHH:PPZH:PPZ (with a 25th
// bit kept in bit 0 of _SIGN) gives one quotient bit per pass, 24 passes; a dividend mantissa
// smaller than the divisor's is doubled first (one exponent less), so the quotient's top bit is
// always set. The next bit, the remainder against the divisor, decides the rounding.
void WriteDivision(LibraryWriter& w) {
    const std::string p = "fl@div_";
    const std::string sign = Sys("_SIGN"), count = Sys("_FP_TEMP"), flags = Sys("_FP_FLAGS");
    const std::string z0 = Sys("PPZ"), z1 = Sys("PPZH"), z2 = Sys("PPZHH");
    // Carry set when the remainder (with its 25th bit) is not below B's mantissa.
    auto compare = [&](const std::string& yes) {
        w.Btfsc(sign, 0);
        w.Bra(yes);
        w.Movf(B(3), 0);
        w.Subwf(z0, 0);
        w.Movf(B(2), 0);
        w.Subwfb(z1, 0);
        w.Movf(B(1), 0);
        w.Subwfb(z2, 0);
    };
    auto shiftRemainder = [&] {
        w.Bcf(sign, 0);
        w.ClearCarry();
        w.Rlcf(z0, 1);
        w.Rlcf(z1, 1);
        w.Rlcf(z2, 1);
        w.Btfsc(kStatus, kCarry);
        w.Bsf(sign, 0);
    };
    w.Line("FPD@32");
    w.Movf(A(1), 0);
    w.Xorwf(B(1), 0);
    w.Andlw(128);
    w.Movwf(sign);
    w.Movf(B(0), 1);
    w.Bz(p + "Div0");
    w.Movf(A(0), 1);
    w.Bz(p + "RES0");
    // Exponent: A's - B's + 127 over 16 bits, B's exponent byte becoming the high byte.
    w.Movf(B(0), 0);
    w.Subwf(A(0), 1);
    w.Clrf(B(0));
    w.Btfss(kStatus, kCarry);
    w.Setf(B(0));
    w.Movlw(127);
    w.Addwf(A(0), 1);
    w.Movlw(0);
    w.Addwfc(B(0), 1);
    WriteMantissaSetUp(w, p);
    compare(p + "LOOP");
    w.Bc(p + "LOOP");
    shiftRemainder();
    w.Decf(A(0), 1);
    w.Btfss(kStatus, kCarry);
    w.Decf(B(0), 1);
    w.Line(p + "LOOP");
    compare(p + "SET_AND_SHIFT_IN_C");
    w.Bnc(p + "SHIFT_IN_C");
    w.Line(p + "SET_AND_SHIFT_IN_C");
    w.Movf(B(3), 0);
    w.Subwf(z0, 1);
    w.Movf(B(2), 0);
    w.Subwfb(z1, 1);
    w.Movf(B(1), 0);
    w.Subwfb(z2, 1);
    w.SetCarry();
    w.Line(p + "SHIFT_IN_C");
    for (int k = 3; k >= 1; --k) w.Rlcf(A(k), 1);
    shiftRemainder();
    w.Decfsz(count, 1);
    w.Bra(p + "LOOP");
    w.Line(p + "9");
    if (FloatRoundingCode != 0) {
        w.Btfss(flags, kRoundingBit);
        w.Bra(p + "CHECK");
        compare(p + "10");
        w.Bnc(p + "CHECK");
        w.Line(p + "10");
        WriteRoundUp(w, p);
    }
    WriteExponentCheck(w, p);
    WriteMulDivExits(w, p, true);
}

}  // namespace

void WriteFloatArithmeticBlock(LibraryWriter& w) {
    // The subtraction flips B's sign and falls into the addition.
    if (RoutineRequired(kSubtract.slot)) RequireRoutine(kAdd.slot);
    const bool additionHere = RoutineRequired(kAdd.slot) && !SuppliedByInclude(kAdd.includeSlot);
    if (Place(w, kSubtract) == Placement::Body) {
        w.Line("FPS@32");
        w.Movlw(128);
        w.Xorwf(B(1), 1);
        if (!additionHere) w.GotoText("FPA@32");
    }
    if (Place(w, kAdd) == Placement::Body) WriteAddition(w);

    if (Place(w, kDivide) == Placement::Body) WriteDivision(w);
    if (Place(w, kMultiply) == Placement::Body) WriteMultiplication(w);
}

}  // namespace compiler
