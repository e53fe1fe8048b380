// The 8.8 fixed-point multiplication and division of the run-time library ("fix8@mult",
// "fix8@div"; the compilers call them "Fix8@Mult" and "Fix8@Div", the assembler ignores case). A
// fixed-point value is a signed 16-bit word worth value / 256. Both work on the magnitudes and
// put the sign back at the end; results are truncated toward zero and kept to 16 bits.
#include <string>

#include "compiler/library/Library_18_float.h"
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kCarry = 0, kProdl = 4083, kProdh = 4084;

// lo:hi = -(lo:hi).
void Negate(LibraryWriter& w, const std::string& lo, const std::string& hi) {
    w.SetCarry();
    w.Movlw(0);
    w.Subfwb(lo, 1);
    w.Subfwb(hi, 1);
}

// PP0:PP0H = PP1:PP1H x PP2:PP2H / 256: the middle 16 bits of the magnitudes' 32-bit product
// from four hardware multiplications, then the sign (GEN bit 7).
void WriteMultiply(LibraryWriter& w) {
    const std::string a0 = Sys("PP1"), a1 = Sys("PP1H"), b0 = Sys("PP2"), b1 = Sys("PP2H");
    const std::string r0 = Sys("PP0"), r1 = Sys("PP0H"), sign = Sys("GEN");
    w.Line("fix8@mult");
    w.Movf(b1, 0);
    w.Xorwf(a1, 0);
    w.Movwf(sign);
    w.Btfss(a1, 7);
    w.Bra("f8m@sk1");
    Negate(w, a0, a1);
    w.Line("f8m@sk1");
    w.Btfss(b1, 7);
    w.Bra("f8m@sk2");
    Negate(w, b0, b1);
    w.Line("f8m@sk2");
    w.Movf(a0, 0);
    w.Mulwf(b0);
    w.Movff(kProdh, r0);
    w.Clrf(r1);
    auto addProduct = [&](const std::string& x, const std::string& y) {
        w.Movf(x, 0);
        w.Mulwf(y);
        w.Movf(kProdl, 0);
        w.Addwf(r0, 1);
        w.Movf(kProdh, 0);
        w.Addwfc(r1, 1);
    };
    addProduct(a1, b0);
    addProduct(a0, b1);
    w.Movf(a1, 0);
    w.Mulwf(b1);
    w.Movf(kProdl, 0);
    w.Addwf(r1, 1);
    w.Btfss(sign, 7);
    w.Bra("f8m@nn");
    Negate(w, r0, r1);
    w.Line("f8m@nn");
    w.Movf(r0, 0);
    w.Return();
}

// PP1:PP1H = PP1:PP1H x 256 / PP2:PP2H by shift and subtract over 24 quotient bits, the dividend
// register taking the quotient; PP0:PP0H is the remainder, GEN counts the passes and PRODH the
// phase (from the 17th pass zeros follow the dividend's 16 bits), PRODL bit 7 is the sign. A
// divisor of 0 gives the largest magnitude with the dividend's sign, $7FFF or $8000.
void WriteDivide(LibraryWriter& w) {
    const std::string a0 = Sys("PP1"), a1 = Sys("PP1H"), b0 = Sys("PP2"), b1 = Sys("PP2H");
    const std::string r0 = Sys("PP0"), r1 = Sys("PP0H"), count = Sys("GEN");
    w.Line("fix8@div");
    w.Movf(b0, 0);
    w.Iorwf(b1, 0);
    w.Bnz("f8d@go");
    w.Movlw(127);
    w.Btfsc(a1, 7);
    w.Movlw(128);
    w.Movwf(a1);
    w.Setf(a0);
    w.Btfsc(a1, 7);
    w.Clrf(a0);
    w.Bra("f8d@ex");
    w.Line("f8d@go");
    w.Clrf(r0);
    w.Clrf(r1);
    w.Movlw(25);
    w.Movwf(count);
    w.Movlw(17);
    w.Movwf(kProdh);
    w.Movf(b1, 0);
    w.Xorwf(a1, 0);
    w.Movwf(kProdl);
    w.Btfss(a1, 7);
    w.Bra("f8d@skp");
    w.Line("f8d@iv");
    Negate(w, a0, a1);
    w.Btfsc(kProdh, 7);
    w.Bra("f8d@ex");
    w.Line("f8d@skp");
    w.Btfss(b1, 7);
    w.Bra("f8d@en");
    Negate(w, b0, b1);
    w.Bra("f8d@en");
    w.Line("f8d@lp");
    w.Decfsz(kProdh, 1);
    w.Btfsc(kProdh, 7);
    w.Bcf(kStatus, kCarry);
    w.Rlcf(r0, 1);
    w.Rlcf(r1, 1);
    w.Movf(b0, 0);
    w.Subwf(r0, 0);
    w.Movf(b1, 0);
    w.Subwfb(r1, 0);
    w.Bnc("f8d@en");
    w.Movwf(r1);
    w.Movf(b0, 0);
    w.Subwf(r0, 1);
    w.SetCarry();
    w.Line("f8d@en");
    w.Rlcf(a0, 1);
    w.Rlcf(a1, 1);
    w.Decfsz(count, 1);
    w.Bra("f8d@lp");
    w.Btfsc(kProdl, 7);
    w.Bra("f8d@iv");
    w.Line("f8d@ex");
    w.Movf(a0, 0);
    w.Return();
}

}  // namespace

void WriteFixedPointBlock(LibraryWriter& w) {
    if (RoutineRequired(953)) WriteMultiply(w);
    if (RoutineRequired(954)) WriteDivide(w);
}

}  // namespace compiler
