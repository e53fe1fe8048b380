// The float comparisons and conversions of the run-time library (Library_18_float.h). A float in
// A (PP_AARG..PP_AARGHHH) or B (PP_BARG..PP_BARGHHH) is exponent first, then the sign with the
// mantissa's top seven bits, then the two lower mantissa bytes; an integer in A is little-endian.
#include "compiler/library/Library_18_float.h"

#include <string>

#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

using namespace floatlib;

constexpr int kOverflowBit = 5;  // of _FP_FLAGS: argument out of range

bool RoundingCode() { return FloatRoundingCode != 0; }

constexpr LibraryRoutine kNotEqual{1174, 1001, "Float32NotEqual_Req = 1"};
constexpr LibraryRoutine kEqual{1175, 1000, "Float32Equal_Req = 1"};
constexpr LibraryRoutine kGreaterOrEqual{1176, 999, "Float32GreaterOrEqual_Req = 1"};
constexpr LibraryRoutine kLessOrEqual{1177, 998, "Float32LessOrEqual_Req = 1"};
constexpr LibraryRoutine kGreater{1178, 997, "Float32GreaterThan_Req = 1"};
constexpr LibraryRoutine kLess{1179, 996, "Float32LessThan_Req = 1"};
constexpr LibraryRoutine kFloatToInt32{1184, 991, "Float32ToInt32_Req = 1"};
constexpr LibraryRoutine kInt08ToFloat{1185, 990, "Int08ToFloat32_Req = 1"};
constexpr LibraryRoutine kInt16ToFloat{1186, 989, "Int16ToFloat32_Req = 1"};
constexpr LibraryRoutine kInt32ToFloat{1187, 988, "Int32ToFloat32_Req = 1"};

// x := -x over the four bytes of A (two's complement, the borrow passed upwards).
void NegateA(LibraryWriter& w) {
    w.Bsf(kStatus, kCarry);
    w.Movlw(0);
    for (int k = 0; k < 4; ++k) w.Subfwb(A(k), 1);
}

// ---------------------------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------------------------

// Equality of the four bytes; a zero (exponent 0) equals every other zero whatever its sign and
// mantissa bytes hold, so 0 * -3.0 (a zero carrying the sign) still tests equal to 0.
void WriteEquality(LibraryWriter& w, const char* label, int whenEqual) {
    w.Line(label);
    for (int k = 0; k < 4; ++k) {
        w.Movf(A(k), 0);
        w.Cpfseq(B(k));
        w.Retlw(1 - whenEqual);
        if (k == 0) {
            w.Btfsc(kStatus, kZero);  // Z still from the Movf: both exponents 0
            w.Retlw(whenEqual);
        }
    }
    w.Retlw(whenEqual);
}

// first - second byte by byte, exponent first: the magnitudes of two floats of one sign. A borrow
// answers 0, a difference 1, equality of all four bytes `whenEqual`.
void WriteMagnitudes(LibraryWriter& w, std::string (*first)(int), std::string (*second)(int), int whenEqual) {
    for (int k = 0; k < 4; ++k) {
        w.Movf(second(k), 0);
        w.Subwf(first(k), 0);
        w.Btfss(kStatus, kCarry);
        w.Retlw(0);
        if (k < 3) {
            w.Btfss(kStatus, kZero);
            w.Retlw(1);
        } else if (whenEqual == 0) {
            w.Btfsc(kStatus, kZero);
            w.Retlw(0);
        }
    }
    w.Retlw(1);
}

// "x >= y" (whenEqual 1) or "x > y" (0), where x is A and y is B for the GE/GT routines and the
// other way round for LE/LT. Signs that differ decide alone; for one sign the magnitudes decide,
// x - y when both are positive ("P") and y - x when both are negative ("N").
void WriteOrdered(LibraryWriter& w, const std::string& label, bool aIsX, int whenEqual) {
    std::string (*x)(int) = aIsX ? A : B;
    std::string (*y)(int) = aIsX ? B : A;
    w.Line(label);
    // Two zeros are equal whatever their sign bits: +0 >= -0 and -0 >= +0 alike.
    w.Movf(A(0), 0);
    w.Iorwf(B(0), 0);
    w.Btfsc(kStatus, kZero);
    w.Retlw(whenEqual);
    w.Movf(y(1), 0);
    w.Xorwf(x(1), 0);
    w.Movwf(Sys("_FP_TEMPB0"));
    w.Btfsc(Sys("_FP_TEMPB0"), 7);
    w.Bra(label + "O");
    w.Btfsc(y(1), 7);
    w.Bra(label + "N");
    w.Line(label + "P");
    WriteMagnitudes(w, x, y, whenEqual);
    w.Line(label + "N");
    WriteMagnitudes(w, y, x, whenEqual);
    w.Line(label + "O");
    w.Btfss(x(1), 7);
    w.Retlw(1);
    w.Retlw(0);
}

// ---------------------------------------------------------------------------------------------
// Float to integer
// ---------------------------------------------------------------------------------------------

// A's float becomes a signed 32-bit integer, truncated toward zero, or with rounding on (the
// rounding code present and _FP_FLAGS bit 6 set) rounded half away from zero, 0.5 to 1 included
// (+-1; below 0.5 gives 0). Magnitudes that a signed dword cannot hold (2^31 and more, -2^31 itself excepted) give -1 and set _FP_FLAGS bit 5.
// While it works, A holds the magnitude big-endian (PP_AARG the top byte) and PPZ the bits shifted
// out below it.
void WriteFloatToInt32(LibraryWriter& w) {
    const bool rounding = RoundingCode();
    const std::string temp = Sys("_FP_TEMP"), sign = Sys("_SIGN"), flags = Sys("_FP_FLAGS"), guard = Sys("PPZ");
    w.Line("Fl32@ToInt32");
    w.Movf(A(1), 0);
    w.Movwf(sign);
    // Below 1 the result is 0, or with rounding on +-1 from 0.5 on (k = -1): rounded half away
    // from zero as every other value is (0.75 gave 0 while 1.75 gave 2).
    w.Movlw(127);
    w.Subwf(A(0), 0);  // W = k for the value 1.m x 2^k
    w.Bc("FI@L3");
    if (rounding) {
        w.Btfss(flags, kRoundingBit);
        w.Bra("FI@L2");
        w.Movlw(126);
        w.Xorwf(A(0), 0);
        w.Bnz("FI@L2");
        w.Movlw(1);
        w.Movwf(A(0));
        for (int k = 1; k < 4; ++k) w.Clrf(A(k));
        w.Bra("FI@L31");
        w.Line("FI@L2");
    }
    w.Movlw(0);
    w.Bra("FI@ASSIGNW");

    w.Line("FI@L3");
    w.Bsf(A(1), 7);  // the implied one: A(1..3) is now the 24-bit mantissa M, value M x 2^(k-23)
    w.Clrf(A(0));
    if (rounding) w.Clrf(guard);
    w.Sublw(23);  // W = 23 - k, the right shift; no borrow while k <= 23
    w.Movwf(temp);
    w.Bc("FI@L9");
    // k of 24 and more: a byte to the left, then 31 - k to the right; k of 32 and more overflows.
    w.Addlw(8);
    w.Movwf(temp);
    w.Andlw(248);
    w.Bnz("FI@OVERFLOW");
    w.Line("FI@L7");
    for (int k = 0; k < 3; ++k) w.Movff(A(k + 1), A(k));
    w.Clrf(A(3));
    w.Bra("FI@L8");

    // Whole bytes to the right first, the last byte out kept below as the rounding guard.
    w.Line("FI@L9");
    w.Line("FI@L10");
    w.Movlw(8);
    w.Subwf(temp, 0);
    w.Bnc("FI@L8");
    w.Line("FI@L12");
    w.Movwf(temp);
    if (rounding) w.Movff(A(3), guard);
    for (int k = 3; k > 1; --k) w.Movff(A(k - 1), A(k));
    w.Clrf(A(1));
    w.Bra("FI@L10");

    // The remaining 0 to 7 single bits, zeros entering at the top.
    w.Line("FI@L8");
    w.Movf(temp, 1);
    w.Bz("FI@L16");
    w.Line("FI@L15");
    w.Bcf(kStatus, kCarry);
    for (int k = 0; k < 4; ++k) w.Rrcf(A(k), 1);
    if (rounding) w.Rrcf(guard, 1);
    w.Decfsz(temp, 1);
    w.Bra("FI@L15");

    // Only k = 31 reaches bit 31: a positive value there does not fit, a negative one only as
    // exactly 2^31 (-2^31).
    w.Line("FI@L16");
    w.Btfss(A(0), 7);
    w.Bra("FI@L18");
    w.Btfss(sign, 7);
    w.Bra("FI@OVERFLOW");
    w.Movlw(128);
    w.Xorwf(A(0), 0);
    for (int k = 1; k < 4; ++k) w.Iorwf(A(k), 0);
    w.Bnz("FI@OVERFLOW");

    w.Line("FI@L18");
    if (rounding) {
        // Half up on the magnitude: the first bit below decides. Values with a fraction stay below
        // 2^24, so the increment cannot reach the overflow.
        w.Btfss(flags, kRoundingBit);
        w.Bra("FI@L30");
        w.Btfss(guard, 7);
        w.Bra("FI@L30");
        w.Incf(A(3), 1);
        w.Movlw(0);
        for (int k = 2; k >= 0; --k) w.Addwfc(A(k), 1);
        w.Line("FI@L30");
    }
    // Little-endian, then the sign.
    w.Movf(A(0), 0);
    w.Movff(A(3), A(0));
    w.Movwf(A(3));
    w.Movf(A(1), 0);
    w.Movff(A(2), A(1));
    w.Movwf(A(2));
    w.Line("FI@L31");
    w.Btfss(sign, 7);
    w.Bra("FI@L32");
    NegateA(w);
    w.Line("FI@L32");
    w.Movf(A(0), 0);
    w.Return();

    w.Line("FI@OVERFLOW");
    w.Bsf(flags, kOverflowBit);
    w.Movlw(255);
    w.Line("FI@ASSIGNW");
    for (int k = 0; k < 4; ++k) w.Movwf(A(k));
    w.Return();
}

// ---------------------------------------------------------------------------------------------
// Integer to float
// ---------------------------------------------------------------------------------------------

// Shifts the low `bytes` bytes of A left, zeros entering, until the top byte's bit 7 is set,
// counting the exponent in _FP_TEMP down; the value is not 0.
void ShiftUpToTopBit(LibraryWriter& w, const std::string& loop, const std::string& done, int bytes) {
    w.Line(loop);
    w.Btfsc(A(bytes - 1), 7);
    w.Bra(done);
    w.Bcf(kStatus, kCarry);
    for (int k = 0; k < bytes; ++k) w.Rlcf(A(k), 1);
    w.Decf(Sys("_FP_TEMP"), 1);
    w.Bra(loop);
}

// A's signed 32-bit integer becomes a float. Magnitudes below 2^24 convert exactly. From 2^24 on
// the top bit is brought to bit 31 and the mantissa is the upper three bytes: truncated, or with
// rounding on raised by one when the first bit below them is set, so every value a FLOAT holds
// converts exactly (17850000, 2^24 + 2) and the others go to the nearest (123456789 gives
// 123456792; 2^24 + 1 gives 2^24 + 2 rounded).
// While it works, _FP_TEMP is the exponent and the mantissa stands in
// PP_AARGHH:PP_AARGH:PP_AARG, its top byte first.
void WriteInt32ToFloat(LibraryWriter& w) {
    const bool rounding = RoundingCode();
    const std::string temp = Sys("_FP_TEMP"), sign = Sys("_SIGN"), flags = Sys("_FP_FLAGS");
    w.Line("Int32@ToFl32");
    w.Movlw(150);  // 127 + 23: a mantissa in the low three bytes as it stands
    w.Movwf(temp);
    w.Bcf(sign, 7);
    w.Btfss(A(3), 7);
    w.Bra("IF@L5");
    NegateA(w);  // -2^31 stays 2^31, read unsigned from here on
    w.Bsf(sign, 7);

    w.Line("IF@L5");
    w.Movf(A(3), 1);
    w.Bz("IF@L7");
    // More than 24 bits: the top bit goes up to bit 31 first (at most 7 shifts), so the upper
    // three bytes are the mantissa and the low byte holds exactly the bits below it (dropping the
    // low byte first lost up to 7 mantissa bits: 17850000 became 17850112).
    w.Movlw(8);
    w.Addwf(temp, 1);
    ShiftUpToTopBit(w, "IF@L6", "IF@L16", 4);
    w.Line("IF@L16");
    if (rounding) {
        // The upper three bytes raised by the first bit below them; when they wrap to 0 they
        // were all ones and the carry becomes the new top bit, one exponent higher.
        w.Btfss(flags, kRoundingBit);
        w.Bra("IF@L17");
        w.Btfss(A(0), 7);
        w.Bra("IF@L17");
        w.Incf(A(1), 1);
        w.Movlw(0);
        w.Addwfc(A(2), 1);
        w.Addwfc(A(3), 1);
        w.Bnc("IF@L17");
        for (int k = 3; k >= 1; --k) w.Rrcf(A(k), 1);
        w.Incf(temp, 1);
        w.Line("IF@L17");
    }
    for (int k = 0; k < 3; ++k) w.Movff(A(k + 1), A(k));
    w.Bra("IF@L18");

    // 24 bits or fewer: whole bytes up first, then single bits.
    w.Line("IF@L7");
    w.Movf(A(2), 1);
    w.Bnz("IF@L18");
    w.Movlw(8);
    w.Subwf(temp, 1);
    w.Movf(A(1), 0);
    w.Bnz("IF@L20");
    w.Movlw(8);
    w.Subwf(temp, 1);
    w.Movf(A(0), 0);
    w.Bnz("IF@L22");
    w.Bra("IF@EXIT");  // the value 0: W = 0 and every byte 0
    w.Line("IF@L22");
    w.Clrf(A(0));
    w.Line("IF@L20");
    w.Movwf(A(2));
    w.Movff(A(0), A(1));
    w.Clrf(A(0));
    ShiftUpToTopBit(w, "IF@L18", "IF@L24", 3);

    // The implied one's place takes the sign.
    w.Line("IF@L24");
    w.Btfss(sign, 7);
    w.Bcf(A(2), 7);
    w.Line("IF@L26");
    w.Movf(temp, 0);
    w.Line("IF@EXIT");
    w.Movff(A(0), A(3));
    w.Movwf(A(0));
    w.Movf(A(1), 0);
    w.Movff(A(2), A(1));
    w.Movwf(A(2));
    w.Return();
}

}  // namespace

void WriteFloatCompareBlock(LibraryWriter& w) {
    if (Place(w, kNotEqual) == Placement::Body) WriteEquality(w, "TANEB@32", 0);
    if (Place(w, kEqual) == Placement::Body) WriteEquality(w, "TAEQB@32", 1);
    if (Place(w, kGreaterOrEqual) == Placement::Body) WriteOrdered(w, "TAGEB@32", true, 1);
    if (Place(w, kLessOrEqual) == Placement::Body) WriteOrdered(w, "TALEB@32", false, 1);
    if (Place(w, kGreater) == Placement::Body) WriteOrdered(w, "TAGTB@32", true, 0);
    if (Place(w, kLess) == Placement::Body) WriteOrdered(w, "TALTB@32", false, 0);
}

void WriteFloatConversionBlock(LibraryWriter& w) {
    // The byte entry falls into the word entry, which falls into the dword routine.
    if (RoutineRequired(kInt08ToFloat.slot)) RequireRoutine(kInt16ToFloat.slot);
    if (RoutineRequired(kInt16ToFloat.slot)) RequireRoutine(kInt32ToFloat.slot);

    if (Place(w, kFloatToInt32) == Placement::Body) WriteFloatToInt32(w);
    // An entry written here whose successor the include file supplies jumps to it instead of
    // falling into whatever the library writes next.
    const bool wordHere = RoutineRequired(kInt16ToFloat.slot) && !SuppliedByInclude(kInt16ToFloat.includeSlot);
    const bool dwordHere = RoutineRequired(kInt32ToFloat.slot) && !SuppliedByInclude(kInt32ToFloat.includeSlot);
    if (Place(w, kInt08ToFloat) == Placement::Body) {
        w.Line("Int08@ToFl32");
        w.Movwf(A(0));
        w.Clrf(A(1));
        if (!wordHere) w.GotoText("Int16@ToFl32");
    }
    if (Place(w, kInt16ToFloat) == Placement::Body) {
        w.Line("Int16@ToFl32");
        w.Clrf(A(2));
        w.Clrf(A(3));
        if (!dwordHere) w.GotoText("Int32@ToFl32");
    }
    if (Place(w, kInt32ToFloat) == Placement::Body) WriteInt32ToFloat(w);
}

}  // namespace compiler
