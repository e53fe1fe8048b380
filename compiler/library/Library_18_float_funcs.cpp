// The float functions of the run-time library: "FPPOW@32", "FPLOG10@32", "FPLOG@32",
// "FPACOS@32", "FPASIN@32", "FPATAN@32", "FPTAN@32", "FPCOS@32", "FPSIN@32", the shared sine and
// cosine core "cosin@32", "FPSQR@32" and "FPEXP@32" (with its step "EXP32@CALC"). Each takes its
// argument in A and leaves the result in A (W = PP_AARGHHH), built from the four arithmetic
// routines and the conversions with fixed polynomial and rational approximations: no tables, no
// loops. Intermediate values are parked in PP0, PP1, PP2, PP7 and PP_CARG (four bytes each,
// exponent first, as A); PPZ..PPZHH belong to the multiplication and division and are never
// parked in.
//
// LOG, LOG10, SQR and the sine/cosine core set _FP_FLAGS bit 6 while they work, so that every
// step rounds (when the rounding code is present), and give the bit its entry value back.
#include <cstdint>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_float.h"

namespace compiler {

namespace {

using namespace floatlib;

constexpr int kRangeBit = 5;      // of _FP_FLAGS: argument outside the function's domain
constexpr int kOverflowBit = 1;   // result too large
constexpr int kUnderflowBit = 2;  // result too small
constexpr int kPostinc1 = 4070;

constexpr LibraryRoutine kPow{1200, 974, "Float32Pow_Req = 1"};
constexpr LibraryRoutine kLog10{1196, 975, "Float32Log10_Req = 1"};
constexpr LibraryRoutine kLog{1195, 976, "Float32Log_Req = 1"};
constexpr LibraryRoutine kAcos{1199, 977, "Float32Acos_Req = 1"};
constexpr LibraryRoutine kAsin{1198, 978, "Float32Asin_Req = 1"};
constexpr LibraryRoutine kAtan{1194, 979, "Float32Atan_Req = 1"};
constexpr LibraryRoutine kTan{1193, 980, "Float32Tan_Req = 1"};
constexpr LibraryRoutine kCos{1192, 981, "Float32Cosine_Req = 1"};
constexpr LibraryRoutine kSin{1191, 982, "Float32Sine_Req = 1"};
constexpr LibraryRoutine kCosin{984, 983, "Float32CoSinus_Req = 1"};
constexpr LibraryRoutine kSqr{1190, 985, "Float32Sqr_Req = 1"};
constexpr LibraryRoutine kExp{1197, 986, "Float32Exp_Req = 1"};

constexpr int kSubtractSlot = 1180, kAddSlot = 1181, kDivideSlot = 1182, kMultiplySlot = 1183;
constexpr int kToIntSlot = 1184, kInt08Slot = 1185, kInt32Slot = 1187;

constexpr uint32_t kOne = 0x7F000000;  // 1.0

bool Written(const LibraryRoutine& r) { return RoutineRequired(r.slot) && !SuppliedByInclude(r.includeSlot); }

// Byte k of a four-byte float register (exponent first).
std::string R(const std::string& stem, int k) { return Sys(stem + std::string(static_cast<size_t>(k), 'H')); }

class FunctionWriter {
public:
    explicit FunctionWriter(LibraryWriter& w) : w_(w) {}
    LibraryWriter& w() { return w_; }

    // A float constant (exponent byte first) into a four-byte register.
    void Constant(const std::string& stem, uint32_t pattern) {
        for (int k = 0; k < 4; ++k) w_.LoadByte((pattern >> (24 - 8 * k)) & 0xFF, R(stem, k));
    }
    void Copy(const std::string& from, const std::string& to) {
        for (int k = 0; k < 4; ++k) w_.Movff(R(from, k), R(to, k));
    }
    void Call(const char* routine) { w_.CallText(routine); }
    // B = the register or constant, then A = A op B.
    void Op(const char* routine, const std::string& stem) {
        Copy(stem, "PP_BARG");
        Call(routine);
    }
    void Op(const char* routine, uint32_t pattern) {
        Constant("PP_BARG", pattern);
        Call(routine);
    }
    // A = 1 / the register.
    void OneOver(const std::string& stem) {
        Copy(stem, "PP_BARG");
        Constant("PP_AARG", kOne);
        Call("FPD@32");
    }
    void Mul(const std::string& s) { Op("FPM@32", s); }
    void Mul(uint32_t c) { Op("FPM@32", c); }
    void Add(const std::string& s) { Op("FPA@32", s); }
    void Add(uint32_t c) { Op("FPA@32", c); }
    // Copy of _FP_FLAGS in `save`, rounding on while the function works.
    void RoundingOn(const std::string& save) {
        w_.Movff(Sys("_FP_FLAGS"), save);
        w_.Bsf(Sys("_FP_FLAGS"), kRoundingBit);
    }
    void RoundingBack(const std::string& save) {
        w_.Btfss(save, kRoundingBit);
        w_.Bcf(Sys("_FP_FLAGS"), kRoundingBit);
    }
    // The register's float halved by its exponent (left alone at 0) into B.
    void HalfIntoB(const std::string& stem) {
        Copy(stem, "PP_BARG");
        w_.Tstfsz(B(0));
        w_.Decf(B(0), 1);
    }
    void ReturnWithW() {
        w_.Movf(A(3), 0);
        w_.Return();
    }

private:
    LibraryWriter& w_;
};

// x^y, the base addressed by FSR1 and the exponent in PP2. A base of 0 gives 0. A whole exponent
// of at most 24, or of at most 255 with a base that is a power of two, is worked by squaring and
// multiplying with rounding on, for a negative exponent the reciprocal taken last (or first, see
// below): a power of whole numbers that a FLOAT can hold comes out exact (2^-2 is 0.25, 3^15 is
// 14348907; no odd number from 3 on keeps within 24 bits past its 15th power). Any other
// exponent takes e^(y ln|x|). A negative base is raised as its magnitude; the result is negative
// when the exponent is a whole odd number, and an exponent with a fraction sets _FP_FLAGS bit 5
// (no real result). PP4 bit 7 carries the sign, bit 6 a negative whole exponent, bit 5 a base
// that is a power of two; PP0..PP0HHH hold the exponent's mantissa while it is judged (PP0HHH its
// whole value after), then PP1 holds the power so far and PP2 the base squared and squared
// again; PP3 keeps the entry flags.
void WritePow(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string sign = Sys("PP4"), flags = Sys("_FP_FLAGS");
    const std::string y0 = R("PP2", 0), y1 = R("PP2", 1), y2 = R("PP2", 2), y3 = R("PP2", 3);
    const std::string m0 = R("PP0", 3), m1 = R("PP0", 2), m2 = R("PP0", 1), count = R("PP0", 0);
    constexpr int kNegativeExponent = 6, kPowerOfTwo = 5;
    w.Line("FPPOW@32");
    w.Movf(kPostinc1, 0);
    w.Bnz("POW@32_1");
    for (int k = 0; k < 4; ++k) w.Clrf(A(k));
    w.Retlw(0);
    w.Line("POW@32_1");
    w.Movwf(A(0));
    w.Movff(kPostinc1, A(1));
    w.Movff(kPostinc1, A(2));
    w.Movff(kPostinc1, A(3));
    w.Clrf(sign);
    // A base with no mantissa bits is a power of two.
    w.Movf(A(3), 0);
    w.Iorwf(A(2), 0);
    w.Bnz("POW@32_15");
    w.Movf(A(1), 0);
    w.Andlw(0x7F);
    w.Bnz("POW@32_15");
    w.Bsf(sign, kPowerOfTwo);
    w.Line("POW@32_15");
    // Is y whole, and odd? y = 0 is whole (the power is 1); below 1 it has a fraction; from 2^24
    // on it is even; in between its mantissa is shifted down to the units bit, any one shifted
    // out being a fraction.
    w.Clrf(m0);
    w.Movf(y0, 0);
    w.Bz("POW@32_6");
    w.Sublw(150);  // W = 150 - exponent: the shifts down to the units bit
    w.Bz("POW@32_3");
    w.Bnc("POW@32_5");
    w.Movwf(count);
    w.Movlw(24);
    w.Cpfslt(count);
    w.Bra("POW@32_4");
    w.Movff(y3, m0);
    w.Movff(y2, m1);
    w.Movff(y1, m2);
    w.Bsf(m2, 7);
    w.Line("POW@32_2");
    w.ClearCarry();
    w.Rrcf(m2, 1);
    w.Rrcf(m1, 1);
    w.Rrcf(m0, 1);
    w.Btfsc(kStatus, kCarry);
    w.Bra("POW@32_4");
    w.Decfsz(count, 1);
    w.Bra("POW@32_2");
    // Whole, below 2^24: odd with a negative base gives a negative power.
    w.Btfss(m0, 0);
    w.Bra("POW@32_7");
    w.Btfsc(A(1), 7);
    w.Bsf(sign, 7);
    w.Line("POW@32_7");
    w.Movf(m2, 0);
    w.Iorwf(m1, 0);
    w.Bnz("POW@32_5");
    // Up to 24 it is squared out; from 25 to 255 only for a power of two.
    w.Movlw(25);
    w.Cpfslt(m0);
    w.Btfsc(sign, kPowerOfTwo);
    w.Bra("POW@32_6");
    w.Bra("POW@32_5");
    w.Line("POW@32_3");
    w.Btfss(y3, 0);
    w.Bra("POW@32_5");
    w.Btfsc(A(1), 7);
    w.Bsf(sign, 7);
    w.Bra("POW@32_5");
    w.Line("POW@32_4");
    w.Btfsc(A(1), 7);
    w.Bsf(flags, kRangeBit);
    w.Line("POW@32_5");
    w.Bcf(A(1), 7);
    f.Call("FPLOG@32");
    f.Copy("PP_AARG", "PP_BARG");
    f.Copy("PP2", "PP_AARG");
    f.Call("FPM@32");
    f.Call("FPEXP@32");
    w.Bra("POW@32_11");
    // The whole power PP0HHH of |x|: PP1 = 1, then for each bit of the power from the lowest,
    // PP1 *= PP2 when it is set and PP2 *= PP2 while higher bits remain.
    w.Line("POW@32_6");
    w.Btfsc(y1, 7);
    w.Bsf(sign, kNegativeExponent);
    w.Bcf(A(1), 7);
    f.RoundingOn(Sys("PP3"));
    // A negative power of a power of two below 1, or of a base below 2^-5, is the power of the
    // base's reciprocal (exact for a power of two): the powers then grow towards the result,
    // where the power itself could fall below the smallest FLOAT (0.5^-127, 0.025^-24). Any
    // other base keeps the one rounding of a reciprocal taken last.
    // (Below 2^-5 the base is below 1 as well: one test of the exponent byte against 127 serves.)
    w.Btfss(sign, kNegativeExponent);
    w.Bra("POW@32_14");
    w.Movlw(122);
    w.Cpfslt(A(0));
    w.Btfsc(sign, kPowerOfTwo);
    w.Bra("POW@32_16");
    w.Bra("POW@32_14");
    w.Line("POW@32_16");
    w.Movlw(127);
    w.Cpfslt(A(0));
    w.Bra("POW@32_14");
    f.OneOver("PP_AARG");
    w.Bcf(sign, kNegativeExponent);
    w.Line("POW@32_14");
    f.Copy("PP_AARG", "PP2");
    f.Constant("PP1", kOne);
    w.Line("POW@32_9");
    w.Btfss(m0, 0);
    w.Bra("POW@32_10");
    f.Copy("PP1", "PP_AARG");
    f.Mul("PP2");
    f.Copy("PP_AARG", "PP1");
    w.Line("POW@32_10");
    w.ClearCarry();
    w.Rrcf(m0, 1);
    w.Bz("POW@32_12");
    f.Copy("PP2", "PP_AARG");
    f.Mul("PP2");
    f.Copy("PP_AARG", "PP2");
    w.Bra("POW@32_9");
    w.Line("POW@32_12");
    f.Copy("PP1", "PP_AARG");
    w.Btfss(sign, kNegativeExponent);
    w.Bra("POW@32_13");
    f.OneOver("PP1");
    w.Line("POW@32_13");
    f.RoundingBack(Sys("PP3"));
    w.Line("POW@32_11");
    w.Btfsc(sign, 7);
    w.Btg(A(1), 7);
    f.ReturnWithW();
}

// log10 x = ln x x log10 e.
void WriteLog10(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    w.Line("FPLOG10@32");
    f.RoundingOn(Sys("PP4"));
    f.Call("FPLOG@32");
    f.Mul(0x7D5E5BD9);  // 0.434294492
    f.RoundingBack(Sys("PP4"));
    f.ReturnWithW();
}

// ln x: x = m 2^k with m in [sqrt(2)/2, sqrt(2)), f = m - 1, ln m = f - f^2/2 + f^3 R(f) with a
// rational R, ln x = ln m + k ln 2 (ln 2 in two parts, the first exact in few bits). A zero or
// negative x sets _FP_FLAGS bit 5 and comes back unchanged. k runs from -127 to 129: it is kept
// over 16 bits, PP3H its low byte and PPZHHH its high one. PP3 keeps the entry flags.
void WriteLog(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string k = Sys("PP3H"), kHigh = Sys("PPZHHH");
    w.Line("FPLOG@32");
    w.Movf(A(0), 1);
    w.Bz("LOG@32_4");
    w.Btfss(A(1), 7);
    w.Bra("LOG@32_1");
    w.Line("LOG@32_4");
    w.Bsf(Sys("_FP_FLAGS"), kRangeBit);
    f.ReturnWithW();
    w.Line("LOG@32_1");
    f.RoundingOn(Sys("PP3"));
    w.Movlw(126);
    w.Subwf(A(0), 0);
    w.Movwf(k);
    w.Clrf(kHigh);
    w.Btfss(kStatus, kCarry);
    w.Setf(kHigh);
    w.Movlw(126);
    w.Movwf(A(0));
    // m below sqrt(2)/2 (its mantissa below 3504F3): 2m, one k less.
    w.Movlw(0xF3);
    w.Subwf(A(3), 0);
    w.Movlw(0x04);
    w.Subwfb(A(2), 0);
    w.Movlw(0x35);
    w.Subwfb(A(1), 0);
    w.Bc("LOG@32_2");
    w.Incf(A(0), 1);
    w.Decf(k, 1);
    w.Btfss(kStatus, kCarry);
    w.Decf(kHigh, 1);
    w.Line("LOG@32_2");
    f.Op("FPS@32", kOne);
    w.Line("LOG@32_3");
    f.Copy("PP_AARG", "PP0");  // f
    f.Add(0x80555F71);         // 3.33395028
    f.Mul("PP0");
    f.Add(0x801FF5C6);  // 2.49937582
    f.Copy("PP_AARG", "PP1");  // Q
    f.Constant("PP_AARG", 0x7D79128A);  // 0.486469567
    f.Mul("PP0");
    f.Add(0x7E5546F6);  // 0.833114028
    f.Op("FPD@32", "PP1");
    f.Copy("PP_AARG", "PP1");  // R = P / Q
    f.Copy("PP0", "PP_AARG");
    f.Mul("PP0");
    f.Copy("PP_AARG", "PP7");  // f^2
    f.Mul("PP1");
    f.Mul("PP0");
    f.Copy("PP_AARG", "PP1");  // f^3 R
    f.HalfIntoB("PP7");
    f.Call("FPS@32");
    f.Add("PP0");
    // k ln 2, its small part first.
    w.Movf(k, 0);
    w.Iorwf(kHigh, 0);
    w.Bnz("LOG@32_6");
    w.Bra("LOG@32_5");
    w.Line("LOG@32_6");
    f.Copy("PP_AARG", "PP1");
    w.Movff(k, A(0));
    w.Movf(kHigh, 0);
    w.Movwf(A(1));
    w.Movwf(A(2));
    w.Movwf(A(3));
    f.Call("Int32@ToFl32");
    f.Copy("PP_AARG", "PP7");  // K
    f.Mul(0x72DE8083);         // -2.12194442e-4
    f.Add("PP1");
    f.Copy("PP_AARG", "PP1");
    f.Copy("PP7", "PP_AARG");
    f.Mul(0x7E318000);  // 0.693359375
    f.Add("PP1");
    w.Line("LOG@32_5");
    f.RoundingBack(Sys("PP3"));
    f.ReturnWithW();
}

// acos x = pi/2 - asin x, written |asin x - pi/2| with the float nearest pi/2.
void WriteAcos(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    w.Line("FPACOS@32");
    f.Call("FPASIN@32");
    f.Add(0x7FC90FDB);  // -pi/2
    w.Bcf(A(1), 7);
    f.ReturnWithW();
}

// asin x = atan(x / sqrt(1 - x^2)); it goes on into "FPATAN@32", which follows it.
void WriteAsin(FunctionWriter& f, bool atanFollows) {
    LibraryWriter& w = f.w();
    w.Line("FPASIN@32");
    f.Copy("PP_AARG", "PP_CARG");
    f.Mul("PP_AARG");
    f.Copy("PP_AARG", "PP_BARG");
    f.Constant("PP_AARG", kOne);
    f.Call("FPS@32");
    f.Call("FPSQR@32");
    f.Copy("PP_AARG", "PP_BARG");
    f.Copy("PP_CARG", "PP_AARG");
    f.Call("FPD@32");
    if (!atanFollows) w.GotoText("FPATAN@32");
}

// atan t for t in [0, 1] as t P(t^2) / Q(t^2); beyond 1 through pi/2 - atan(1/t); the sign put
// back at the end. PPZHHH bit 0: the argument was negative; bit 1: the reciprocal was taken.
void WriteAtan(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string state = Sys("PPZHHH");
    w.Line("FPATAN@32");
    w.Clrf(state);
    f.Copy("PP_AARG", "PP0");
    w.Movf(R("PP0", 0), 1);
    w.Bz("ATAN32@5");
    w.Btfss(R("PP0", 1), 7);
    w.Bra("ATAN32@5");
    w.Bsf(state, 0);
    w.Bcf(R("PP0", 1), 7);
    w.Line("ATAN32@5");
    // Above 1.0: the four bytes, read as one number, at least 7F000001.
    w.Movlw(1);
    w.Subwf(R("PP0", 3), 0);
    w.Movlw(0);
    w.Subwfb(R("PP0", 2), 0);
    w.Movlw(0);
    w.Subwfb(R("PP0", 1), 0);
    w.Movlw(0x7F);
    w.Subwfb(R("PP0", 0), 0);
    w.Bnc("ATAN32@6");
    f.OneOver("PP0");
    f.Copy("PP_AARG", "PP0");
    w.Bsf(state, 1);
    w.Line("ATAN32@6");
    auto timesT2 = [&] {
        f.Mul("PP0");
        f.Mul("PP0");
    };
    f.Constant("PP_AARG", 0x7C34890A);  // 0.176304013
    timesT2();
    f.Add(0x8135797C);  // 5.67107964
    timesT2();
    f.Add(0x8333023F);  // 22.3760967
    timesT2();
    f.Add(0x831E8C33);  // 19.8184566
    f.Mul("PP0");
    f.Copy("PP_AARG", "PP1");  // t P
    f.Copy("PP0", "PP_AARG");
    f.Mul("PP0");
    f.Add(0x8235E41B);  // 11.3681898
    timesT2();
    f.Add(0x8367DBA4);  // 28.9822464
    timesT2();
    f.Add(0x831E8C33);  // 19.8184566
    f.Copy("PP_AARG", "PP_BARG");
    f.Copy("PP1", "PP_AARG");
    f.Call("FPD@32");
    w.Btfss(state, 1);
    w.Bra("ATAN32@7");
    f.Copy("PP_AARG", "PP_BARG");
    f.Constant("PP_AARG", 0x7F490FDB);  // pi/2
    f.Call("FPS@32");
    w.Line("ATAN32@7");
    w.Btfsc(state, 0);
    w.Btg(A(1), 7);
    w.Line("ATAN32@8");
    f.ReturnWithW();
}

// tan x = sin x / cos x.
void WriteTan(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    w.Line("FPTAN@32");
    f.Copy("PP_AARG", "PP7");
    f.Call("FPCOS@32");
    f.Copy("PP_AARG", "PP_CARG");
    f.Copy("PP7", "PP_AARG");
    f.Call("FPSIN@32");
    f.Copy("PP_CARG", "PP_BARG");
    w.GotoText("FPD@32");
}

// The sine (W = 0) or cosine (W = 1) of A. |x| is reduced to an octant by j = |x| 4/pi (made
// even) and z = |x| - j pi/4 in three parts, z in [-pi/4, pi/4]; the octant chooses the sine or
// cosine polynomial of z and the sign. PP2 = which function, PP2H the octant, PP2HH the entry
// flags, PP2HHH bit 7 the sign of the result; PP0 |x| and then z, PP1 j and then z^2.
void WriteCosin(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string which = Sys("PP2"), octant = Sys("PP2H"), entry = Sys("PP2HH"), sign = Sys("PP2HHH");
    const std::string flags = Sys("_FP_FLAGS");
    w.Line("cosin@32");
    w.Movwf(which);
    f.RoundingOn(entry);
    w.Clrf(sign);
    w.Movf(which, 1);
    w.Bnz("FPSIN@32_7");
    w.Btfsc(A(1), 7);
    w.Bsf(sign, 7);
    w.Line("FPSIN@32_7");
    w.Bcf(A(1), 7);
    w.Movlw(136);  // 512 and more: no longer accurate
    w.Cpfslt(A(0));
    w.Bsf(flags, kRangeBit);
    f.Copy("PP_AARG", "PP0");
    f.Mul(0x7F22F983);  // 4/pi
    w.Bcf(flags, kRoundingBit);
    f.Call("Fl32@ToInt32");
    w.Bsf(flags, kRoundingBit);
    w.Btfss(A(0), 0);
    w.Bra("FPSIN@32_8");
    w.Incf(A(0), 1);
    w.Movlw(0);
    w.Addwfc(A(1), 1);
    w.Addwfc(A(2), 1);
    w.Line("FPSIN@32_8");
    w.Movf(A(0), 0);
    w.Andlw(7);
    w.Movwf(octant);
    w.Btfss(octant, 2);
    w.Bra("FPSIN@32_9");
    w.Btg(sign, 7);
    w.Bcf(octant, 2);
    w.Line("FPSIN@32_9");
    w.Clrf(A(3));
    f.Call("Int32@ToFl32");
    w.Movf(A(0), 1);
    w.Bnz("FPSIN@32_10");
    f.Copy("PP0", "PP_AARG");
    w.Bra("FPSIN@32_11");
    w.Line("FPSIN@32_10");
    f.Copy("PP_AARG", "PP1");  // J
    for (uint32_t part : {0x7EC90F00u, 0x6EDAA200u, 0x5C85A220u}) {  // -pi/4 in three parts
        f.Copy("PP1", "PP_AARG");
        f.Mul(part);
        f.Add("PP0");
        f.Copy("PP_AARG", "PP0");
    }
    w.Line("FPSIN@32_11");
    f.Copy("PP_AARG", "PP0");  // z
    f.Mul("PP0");
    f.Copy("PP_AARG", "PP1");  // z^2
    w.Rrncf(octant, 0);
    w.Xorwf(octant, 0);
    w.Xorwf(which, 0);
    w.Andlw(1);
    w.Bz("FPSIN@32_12");
    f.Constant("PP_AARG", 0x6F4CF5CE);  // 2.44331568e-5
    f.Mul("PP1");
    f.Add(0x75B6061A);  // -1.38873165e-3
    f.Mul("PP1");
    f.Add(0x7A2AAAA5);  // 4.16666456e-2
    f.Mul("PP1");
    f.Mul("PP1");
    f.HalfIntoB("PP1");
    f.Call("FPS@32");
    w.Bcf(flags, kRoundingBit);
    f.Add(kOne);
    w.Bra("FPSIN@32_13");
    w.Line("FPSIN@32_12");
    f.Constant("PP_AARG", 0x6C3668F9);  // 2.71812155e-6
    f.Mul("PP1");
    f.Add(0x72D007C0);  // -1.98393129e-4
    f.Mul("PP1");
    f.Add(0x78088884);  // 8.33332911e-3
    f.Mul("PP1");
    f.Add(0x7CAAAAAB);  // -0.166666672
    f.Mul("PP1");
    f.Mul("PP0");
    w.Bcf(flags, kRoundingBit);
    f.Add("PP0");
    w.Line("FPSIN@32_13");
    w.Movf(which, 1);
    w.Bz("FPSIN@32_14");
    w.Btfsc(octant, 1);
    w.Btg(sign, 7);
    w.Line("FPSIN@32_14");
    w.Btfsc(sign, 7);
    w.Btg(A(1), 7);
    w.Btfsc(entry, kRoundingBit);
    w.Bsf(flags, kRoundingBit);
    f.ReturnWithW();
}

// sqrt x: x = m 2^e with m in [1, 2), f = m - 1, sqrt m = 1 + f D(f)/N(f); for an exponent of
// odd power times sqrt 2; the exponent halved. A negative x sets _FP_FLAGS bit 5 and comes back
// unchanged, a zero comes back as it is. PP2H keeps the exponent, PP2HH the entry flags.
void WriteSqr(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string e = Sys("PP2H"), entry = Sys("PP2HH");
    w.Line("FPSQR@32");
    w.Movf(A(0), 1);
    w.Bz("FPSQRT@32_7");
    w.Btfss(A(1), 7);
    w.Bra("FPSQRT@32_1");
    w.Line("FPSQRT@32_6");
    w.Bsf(Sys("_FP_FLAGS"), kRangeBit);
    w.Line("FPSQRT@32_7");
    f.ReturnWithW();
    w.Line("FPSQRT@32_1");
    w.Movff(A(0), e);
    f.RoundingOn(entry);
    w.Movlw(127);
    w.Movwf(A(0));
    f.Op("FPS@32", kOne);
    f.Copy("PP_AARG", "PP0");  // f
    f.Add(0x8403CB13);         // 32.9483147
    f.Mul("PP0");
    f.Add(0x86055ABC);  // 133.354431
    f.Mul("PP0");
    f.Add(0x85723083);  // 121.094749
    f.Copy("PP_AARG", "PP1");  // N
    f.Constant("PP_AARG", 0x816BD78E);  // 7.37006283
    f.Mul("PP0");
    f.Add(0x844E29B5);  // 51.5407295
    f.Mul("PP0");
    f.Add(0x84723080);  // 60.5473633
    f.Op("FPD@32", "PP1");
    f.Mul("PP0");
    f.Add(kOne);
    w.Btfsc(e, 0);
    w.Bra("FPSQRT@32_5");
    f.Mul(0x7F3504F3);  // sqrt 2
    w.Line("FPSQRT@32_5");
    // (e + 127) / 2 over nine bits, moved onto the exponent of r (which is 127 unless the last
    // step rounded up to 2).
    w.Movlw(127);
    w.Addwf(e, 1);
    w.Rrcf(e, 0);
    w.Addwf(A(0), 1);
    w.Movlw(127);
    w.Subwf(A(0), 1);
    f.RoundingBack(entry);
    f.ReturnWithW();
}

// e^x = 2^(|x|/ln 2) = 2^n 2^r with n whole, 2^r by a polynomial in r in [0, 1); a negative x
// gives 1 / e^|x|. When 2^n is beyond the exponent byte the result is 2^128 with _FP_FLAGS bit 1,
// or for a negative x zero with bit 2. PP0 = n, PP0H bit 0 = x negative (bit 1 the rounding
// setting while n is cut), PP1 = 2^n, PP2 = |x| and then r, PP7 the constant of "EXP32@CALC".
void WriteExp(FunctionWriter& f) {
    LibraryWriter& w = f.w();
    const std::string n = Sys("PP0"), negative = Sys("PP0H"), flags = Sys("_FP_FLAGS");
    // A = A r + c; W = c's exponent byte, PP7H..PP7HHH its other bytes.
    w.Line("EXP32@CALC");
    w.Movwf(Sys("PP7"));
    f.Mul("PP2");
    f.Copy("PP7", "PP_BARG");
    w.GotoText("FPA@32");
    auto calc = [&](uint32_t c) {
        for (int k = 1; k < 4; ++k) w.LoadByte((c >> (24 - 8 * k)) & 0xFF, R("PP7", k));
        w.Movlw((c >> 24) & 0xFF);
        w.Rcall("EXP32@CALC");
    };
    w.Line("FPEXP@32");
    w.Clrf(negative);
    w.Movf(A(0), 1);
    w.Bz("EXP32@1");
    w.Btfsc(A(1), 7);
    w.Bsf(negative, 0);
    w.Line("EXP32@1");
    w.Bcf(A(1), 7);
    f.Copy("PP_AARG", "PP2");  // |x|
    f.Op("FPD@32", 0x7E317217);  // ln 2
    // n is the whole part, cut whatever the rounding setting: r then lies in [0, 1), where the
    // polynomial holds 2^r within 3e-8 (rounded to the nearest, r fell in [-0.5, 0) too, where
    // it is up to 9e-6 off: e^0.3466 was 1.4142258, not 1.4142136). PP0H bit 1 keeps the setting.
    w.Btfsc(flags, kRoundingBit);
    w.Bsf(negative, 1);
    w.Bcf(flags, kRoundingBit);
    f.Call("Fl32@ToInt32");
    w.Btfsc(negative, 1);
    w.Bsf(flags, kRoundingBit);
    // n from 0 to 128: 2^n still has an exponent byte.
    w.Movf(A(1), 0);
    w.Iorwf(A(2), 0);
    w.Iorwf(A(3), 0);
    w.Bnz("EXP32@RANGE");
    w.Movf(A(0), 0);
    w.Movwf(n);
    w.Sublw(128);
    w.Bc("EXP32@LP1");
    w.Line("EXP32@RANGE");
    for (int k = 0; k < 4; ++k) w.Clrf(A(k));
    w.Btfsc(negative, 0);
    w.Bra("EXP32@3");
    w.Setf(A(0));
    w.Bsf(flags, kOverflowBit);
    w.Retlw(0);
    w.Line("EXP32@3");
    w.Bsf(flags, kUnderflowBit);
    w.Retlw(0);
    w.Line("EXP32@LP1");
    w.Movf(n, 0);
    w.Addlw(127);
    w.Movwf(R("PP1", 0));
    for (int k = 1; k < 4; ++k) w.Clrf(R("PP1", k));
    w.Movf(n, 0);
    f.Call("Int08@ToFl32");
    f.Copy("PP_AARG", "PP7");  // n
    f.Copy("PP2", "PP_AARG");
    f.Op("FPD@32", 0x7E317217);
    f.Op("FPS@32", "PP7");
    f.Copy("PP_AARG", "PP2");  // r
    f.Constant("PP_AARG", 0x7259887D);  // 2.07455785e-4
    f.Mul("PP2");
    f.Add(0x752697E1);  // 1.27100584e-3
    for (uint32_t c : {0x781E1DC3u, 0x7A63505Du, 0x7C75FE1Bu, 0x7E317217u, kOne}) calc(c);
    f.Mul("PP1");
    w.Btfss(negative, 0);
    f.w().Bra("EXP32@2");
    f.Copy("PP_AARG", "PP_BARG");
    f.Constant("PP_AARG", kOne);
    w.GotoText("FPD@32");
    w.Line("EXP32@2");
    f.ReturnWithW();
}

}  // namespace

void WriteFloatFunctionsBlock(LibraryWriter& w) {
    FunctionWriter f(w);
    const int arithmetic[] = {kSubtractSlot, kAddSlot, kMultiplySlot, kDivideSlot};
    auto needs = [](std::initializer_list<int> slots) {
        for (int s : slots) RequireRoutine(s);
    };
    auto needsArithmetic = [&] {
        for (int s : arithmetic) RequireRoutine(s);
    };
    // Who calls whom: each callee stands later in this block, or in a later block.
    if (RoutineRequired(kPow.slot)) {
        needs({kExp.slot, kLog.slot});
        needsArithmetic();
    }
    if (RoutineRequired(kLog10.slot)) needs({kLog.slot});
    if (RoutineRequired(kAcos.slot)) needs({kAsin.slot, kAddSlot});
    if (RoutineRequired(kAsin.slot)) needs({kAtan.slot, kSqr.slot});
    if (RoutineRequired(kTan.slot)) needs({kCos.slot, kSin.slot, kDivideSlot});
    if (RoutineRequired(kCos.slot) || RoutineRequired(kSin.slot)) needs({kCosin.slot});
    if (RoutineRequired(kCosin.slot)) needs({kToIntSlot, kInt32Slot});
    if (RoutineRequired(kLog.slot)) needs({kInt32Slot});
    if (RoutineRequired(kExp.slot)) needs({kToIntSlot, kInt08Slot});
    for (const LibraryRoutine* r : {&kLog, &kAsin, &kAtan, &kTan, &kCosin, &kSqr, &kExp, &kPow, &kLog10, &kAcos})
        if (RoutineRequired(r->slot)) needsArithmetic();

    if (Place(w, kPow) == Placement::Body) WritePow(f);
    if (Place(w, kLog10) == Placement::Body) WriteLog10(f);
    if (Place(w, kLog) == Placement::Body) WriteLog(f);
    if (Place(w, kAcos) == Placement::Body) WriteAcos(f);
    if (Place(w, kAsin) == Placement::Body) WriteAsin(f, Written(kAtan));
    if (Place(w, kAtan) == Placement::Body) WriteAtan(f);
    if (Place(w, kTan) == Placement::Body) WriteTan(f);
    const bool sinWritten = Written(kSin), cosinWritten = Written(kCosin);
    if (Place(w, kCos) == Placement::Body) {
        w.Line("FPCOS@32");
        w.Movlw(1);
        if (sinWritten || !cosinWritten) w.GotoText("cosin@32");
    }
    if (Place(w, kSin) == Placement::Body) {
        w.Line("FPSIN@32");
        w.Movlw(0);
        if (!cosinWritten) w.GotoText("cosin@32");
    }
    if (Place(w, kCosin) == Placement::Body) WriteCosin(f);
    if (Place(w, kSqr) == Placement::Body) WriteSqr(f);
    if (Place(w, kExp) == Placement::Body) WriteExp(f);
}

}  // namespace compiler
