// The float addition and subtraction of the run-time library (Library_18_float.h). Both take A
// (PP_AARG..PP_AARGHHH) and B (PP_BARG..PP_BARGHHH), leave the sum or difference in A and its
// last mantissa byte in W; B and the work registers _AEXP, _BEXP, _SIGN and _FP_TEMP are changed.
// Multiplication and division are not written yet: a program that needs them gets an error.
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

    // Division and multiplication are not written yet: say which routine the program needs.
    std::string missing;
    for (const auto& [routine, label] : {std::pair{kDivide, "FPD@32"}, std::pair{kMultiply, "FPM@32"}}) {
        if (Place(w, routine) != Placement::Body) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(label);
    }
    if (!missing.empty()) ReportRoutinesNotAvailable("float arithmetic", missing);
}

}  // namespace compiler
