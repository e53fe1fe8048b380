// The "*" family: the member table and its rule bodies. Byte and word products use the hardware
// multiplier (Mulwf, Mullw: PRODH:PRODL = W x operand) and only the partial products that reach
// the result's width; a program that uses DIV32 gets the library multiply "m@py" instead, because
// DIV32 divides the product that "m@py" leaves behind. Dword products go through "al@mul", except
// for the constant factors with short forms of their own.
#include "compiler/arithmetic/Integer_multiply.h"

#include "compiler/arithmetic/Integer_multiply_rules.h"
#include "compiler/statements/Declare.h"

namespace compiler {

// Emits the PIC18 code for integer products, keeping just as many low bytes as the result type
// needs. A table maps the types of both factors and the result to a rule, and many rows forward to
// a narrower rule or exchange the factors. Rules pick between shifts, the 8 x 8 hardware
// multiplier and the library routines, and most of the care goes into results that share an
// address with a factor. Div32Mode overrides many short forms, since a later DIV32 depends on
// registers that just the library product fills. The two functions here reserve those registers
// and must run before operands are loaded.
void Integer_multiply_RequireWord() {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H", "PP6H"});
    RequiredRoutineFlags[muldiv::Slot::Multiply] = 1;
    // DIV32 reads the whole 32-bit product of the last multiplication.
    if (muldiv::Div32Mode()) RequiredRoutineFlags[muldiv::Slot::FullProduct] = 1;
}

// LibraryLongProduct calls this after its DIV32 branch has been ruled out, so a product that
// "m@py" can deliver does not pull in "al@mul" as well.
void Integer_multiply_RequireLong() {
    muldiv::ReserveDwordNames({"PP0", "PP2"});
    muldiv::ReserveNames({"PP3"});
    muldiv::ReserveDwordNames({"PPZ"});
    RequiredRoutineFlags[muldiv::Slot::LongMultiply] = 1;
}

namespace multiply {

using namespace muldiv;

// A fractional constant takes the whole product through the float routines.
bool Fractional(const GeneratorOperation& op) { return TakeFloatPath(op, '*'); }

// ---------------------------------------------------------------------------------------------
// Library forms
// ---------------------------------------------------------------------------------------------

// "m@py": op1 into PP3, op2 into PP1 as words; the product's low byte comes back in W, its high
// byte in PP2H.
template <char A, char B>
void LibraryWordProduct(const GeneratorOperation& op) {
    // The routine and its registers are claimed before the operands are loaded. The store then
    // takes the low byte from W, so nothing that changes W may come between the call and the
    // store.
    Integer_multiply_RequireWord();
    CallWordMultiply<A, B>(op);
    StoreWAccumResult(op, "PP2");
}

// WCT, CWT: the word-by-constant bit results always take the library form.
template <char A, char B>
void LibraryWordProductOfConstant(const GeneratorOperation& op) {
    // A true result from Fractional means that the float routines have taken the product over, and
    // nothing more may be emitted. The other rules that use this check follow the same order.
    if (Fractional(op)) return;
    LibraryWordProduct<A, B>(op);
}

// "al@mul": both operands widened into PP0 and PP2; the product modulo 2^32 comes back in PP0.
// In a program that uses DIV32 a product of bytes and words into a DWORD is the full product of
// "m@py" (low word PP2:PP2H, high word PP0:PP0H), which DIV32 divides next: through "al@mul" it
// left other registers behind, and m@py's full form found PP3H unreserved (an internal error).
// A constant factor counts as a word here when it fits one: "m@py" multiplies two words.
template <char A, char B>
bool FullProductFits(const GeneratorOperation& op) {
    // A factor of 70000 has to be turned away: its low word is 4464, and "m@py" would multiply by
    // that instead.
    if constexpr (A == 'C') return ConstantValue(op.x.name) <= 0xFFFF;
    if constexpr (B == 'C') return ConstantValue(op.y.name) <= 0xFFFF;
    return true;
}

template <char A, char B>
void LibraryLongProduct(const GeneratorOperation& op) {
    // The compile-time test drops pairs with a bit or a dword factor, and pairs of two constants.
    // The test inside then asks for DIV32, a dword result and a constant that fits in a word; if
    // one of these fails, the general path below is taken.
    if constexpr ((A == 'B' || A == 'W' || A == 'C') && (B == 'B' || B == 'W' || B == 'C') && !(A == 'C' && B == 'C')) {
        if (Div32Mode() && op.result == 'D' && FullProductFits<A, B>(op)) {
            FullProduct<A, B>(op);
            const std::string& r = op.r.name;
            // The four bytes are copied rather than moved away, so the product remains in PP2 and
            // PP0 for the DIV32 that may follow.
            MoveByteToByte("PP2", r);
            MoveByteToByte("PP2H", H(r));
            MoveByteToByte("PP0", HH(r));
            MoveByteToByte("PP0H", HHH(r));
            return;
        }
    }
    Integer_multiply_RequireLong();
    LoadDword<A>(op.x, "PP0");
    LoadDword<B>(op.y, "PP2");
    EmitLibraryCall("al@mul");
    // The result must be stored before the DIV32 block below, which overwrites PP0 and PP0H with
    // the upper half of the product.
    StoreFromDwordRegister(op, "PP0");
    if (Div32Mode()) {
        // DIV32 divides PP0H:PP0:PP2H:PP2, where "m@py" leaves its product.
        MoveByteToByte("PP0", "PP2");
        // The low half leaves PP0 before the upper half moves in. With the product hex 12345678,
        // PP2 and PP2H receive 78 and 56, and then PP0 and PP0H receive 34 and 12. In the opposite
        // order the low half would be lost.
        MoveByteToByte("PP0H", "PP2H");
        MoveByteToByte("PP0HH", "PP0");
        MoveByteToByte("PP0HHH", "PP0H");
    }
}

// ---------------------------------------------------------------------------------------------
// Products of variables
// ---------------------------------------------------------------------------------------------

// BBA, BBB, BBT, BWA, BWB: only the low bytes decide the low byte of a product.
template <char A, char B>
void LowByteProduct(const GeneratorOperation& op) {
    // DIV32 needs the registers of "m@py", so the hardware multiplier is passed over even though
    // one Mulwf would give the right byte.
    if (Div32Mode()) {
        LibraryWordProduct<A, B>(op);
        return;
    }
    // A product is the same in either order, so for a word as second factor its low byte is loaded
    // into W and the byte x is the operand in memory.
    if constexpr (B == 'W') {
        MoveByteToWreg(op.y.name);
        EmitMulwf(op.x.name);
    } else {
        MoveByteToWreg(op.x.name);
        EmitMulwf(op.y.name);
    }
    // PRODH is dropped here: 200 times 3 is 600, hex 0258, and a byte result keeps hex 58, which
    // is 88.
    if (op.result == 'A')
        EmitMovf("PRODL", false);
    else if (op.result == 'B')
        MoveByteToByte("PRODL", op.r.name);
    else
        MoveByteToBit("PRODL", op.r.name, op.r.bit);
}

// Several callers go on using W after this call, ByteTimesWord for one, so the two moves must
// leave W as it is.
void ProductIntoWord(const std::string& r) {
    MoveByteToByte("PRODL", r);
    MoveByteToByte("PRODH", H(r));
}

void BytesIntoWord(const GeneratorOperation& op) {
    if (Div32Mode()) {
        LibraryWordProduct<'B', 'B'>(op);
        return;
    }
    // Two bytes give at most 255 times 255, which is 65025, so a single multiplication fills the
    // word without loss.
    MoveByteToWreg(op.x.name);
    EmitMulwf(op.y.name);
    ProductIntoWord(op.r.name);
}

// BWW: x times both bytes of y; W keeps x across the Movff lines. When the result is y, its high
// byte is saved in PP0 before the low product overwrites it.
void ByteTimesWord(const GeneratorOperation& op) {
    if (Div32Mode()) {
        LibraryWordProduct<'B', 'W'>(op);
        return;
    }
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    std::string yHigh = H(y);
    if (SameAddress(r, y)) {
        // PP0 is claimed just in this case, so a program without an in-place product does not pay
        // for the register.
        UseSystemVariable("PP0");
        EmitMovff(H(y), "PP0");
        yHigh = "PP0";
    }
    EmitMovf(x, false);
    EmitMulwf(y);
    ProductIntoWord(r);
    // W still holds x from before the first multiplication, which also covers a result that
    // overlies x. For 3 times hex 0180, the low product gives hex 0180, then 3 times 1 is added to
    // the high byte, and the result is hex 0480.
    EmitMulwf(yHigh);
    EmitMovf("PRODL", false);
    // The carry out of this addition belongs to bit 16 and is dropped, as a word result demands.
    EmitAddwf(H(r), true);
}

// r = a x b modulo 65536: a.b (both bytes) plus the low bytes of aH.b and a.bH. With wHoldsA the
// first Movf is left out (W already holds a's low byte).
void WordProduct(const std::string& a, const std::string& b, const std::string& r, bool wHoldsA) {
    // The result must not share an address with a or b, because both are read again after r has
    // been written. For 300 times 500, hex 012C and 01F4, the first product is hex 29F0; adding F4
    // and 2C to its high byte modulo 256 gives hex 49F0, which is 150000 modulo 65536. The product
    // of the two high bytes would start at bit 16 and is left out.
    if (!wHoldsA) EmitMovf(a, false);
    EmitMulwf(b);
    ProductIntoWord(r);
    EmitMovf(H(a), false);
    EmitMulwf(b);
    EmitMovf("PRODL", false);
    EmitAddwf(H(r), true);
    EmitMovf(a, false);
    EmitMulwf(H(b));
    EmitMovf("PRODL", false);
    EmitAddwf(H(r), true);
}

// WWW. In place the overwritten factor is saved in PP2/PP2H first; a word squared in place
// (w = w * w) takes the saved copy for both factors, since the result overwrites both.
void WordTimesWord(const GeneratorOperation& op) {
    if (Div32Mode()) {
        LibraryWordProduct<'W', 'W'>(op);
        return;
    }
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    // Both comparisons are needed, since a result can overlie one factor, the other, or both at
    // once.
    const bool intoX = SameAddress(r, x), intoY = SameAddress(r, y);
    if (!intoX && !intoY) {
        WordProduct(x, y, r, false);
        return;
    }
    ReservePP2Word();
    // The high byte is saved with a Movff, which bypasses W. The low byte then goes through W and
    // stays there, which is why WordProduct is told that W already holds its first factor.
    EmitMovff(H(r), "PP2H");
    EmitMovf(r, false);
    EmitMovwf("PP2");
    const std::string other = intoX && intoY ? "PP2" : intoX ? y : x;
    WordProduct("PP2", other, r, true);
}

// ---------------------------------------------------------------------------------------------
// Constant factors into W, a byte or a bit
// ---------------------------------------------------------------------------------------------

void ByteTimesConstantIntoW(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name;
    if (Fractional(op)) return;
    if (Div32Mode()) {
        LibraryWordProduct<'B', 'C'>(op);
        return;
    }
    EmitMovf(x, false);
    // One byte of the constant is enough, as the higher ones would affect bits from 8 upwards. The
    // rows for word and dword factors that forward here rely on the same fact and read just the
    // low byte of x.
    EmitMullw(Lit(ConstantByte(k, 0)));
    EmitMovf("PRODL", false);
}

// BCB. Only the constant's low byte reaches the low byte of the product, so the table is read
// with k modulo 256 (b * 257 leaves b).
void ByteTimesConstantIntoByte(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name, &r = op.r.name;
    if (Fractional(op)) return;
    if (Div32Mode()) {
        LibraryWordProduct<'B', 'C'>(op);
        return;
    }
    const uint32_t k0 = ConstantByte(k, 0);
    const bool inPlace = SameAddress(r, x);
    if (k0 == 0) {
        EmitClrf(r);
    } else if (k0 == 1) {
        MoveByteToByte(x, r);
    } else if (k0 == 2 && inPlace) {
        // Rlcf rotates through the carry flag, so a carry left by earlier code would end up in bit
        // 0. That is why the doubling rows clear it first.
        EmitClearCarry();
        EmitRlcf(r, true);
    } else if (k0 == 2) {
        EmitClearCarry();
        EmitRlcf(x, false);
        EmitMovwf(r);
    } else if (k0 == 3 && inPlace) {
        EmitClearCarry();
        // W receives twice r while r keeps its old value, and the addition then makes three times
        // r. Rotating r itself would lose the single copy that has to be added.
        EmitRlcf(r, false);
        EmitAddwf(r, true);
    } else if (k0 == 3) {
        EmitClearCarry();
        EmitRlcf(x, false);
        EmitAddwf(x, false);
        EmitMovwf(r);
    } else if (k0 == 16) {
        // Swapping the nibbles moves the low one up by four bits, and the mask removes the other.
        // For x = hex 3A the swap gives A3 and the mask leaves A0, the low byte of hex 3A0. It
        // goes through W, so r may be x.
        EmitSwapf(x, false);
        EmitAndlw("240");
        EmitMovwf(r);
    } else {
        EmitMovf(x, false);
        EmitMullw(Lit(k0));
        MoveByteToByte("PRODL", r);
    }
}

void ByteTimesConstantIntoBit(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name;
    if (Fractional(op)) return;
    // The full constant is compared here, not its low byte, so 257 goes to the library where the
    // byte rule would treat it as 1.
    const uint32_t v = ConstantValue(k);
    if (v == 0)
        StoreConstantToBit("0", op.r.name, op.r.bit);
    else if (v == 1)
        MoveByteToBit(x, op.r.name, op.r.bit);
    else
        LibraryWordProduct<'B', 'C'>(op);
}

// ---------------------------------------------------------------------------------------------
// Constant factors into a word (k taken modulo 65536: nothing above reaches a word)
// ---------------------------------------------------------------------------------------------

void ByteTimesConstantIntoWordByLibrary(const GeneratorOperation& op, uint32_t k) {
    // Reached in programs that use DIV32, with k already cut to 16 bits and neither 0 nor 1.
    // Powers of two up to 2048 are shifted, and other constants go to "m@py".
    const std::string &x = op.x.name, &r = op.r.name;
    if (k == 2) {
        EmitClearCarry();
        EmitRlcf(x, false);
        EmitMovwf(r);
        EmitClrf(H(r));
        // The bit that left the low byte waits in the carry, which Movwf and Clrf do not change.
        // For x = 200 the low byte becomes 144, the carry 1, and the word 400.
        EmitRlcf(H(r), true);
    } else if (int n = PowerOfTwo(k, 2, 3); n > 0) {
        EmitMovf(x, false);
        EmitMovwf(r);
        EmitClrf(H(r));
        // One clear is enough for all rounds: the high byte starts at 0, so what leaves it in up
        // to three rotations is 0, and the next round begins with a clear carry.
        EmitClearCarry();
        for (int i = 0; i < n; ++i) {
            EmitRlcf(r, true);
            EmitRlcf(H(r), true);
        }
    } else if (k == 16) {
        // Both bytes get the swapped value and then keep one nibble each. For x = hex 3A, the low
        // byte is A0 and the high byte 03, together hex 03A0.
        EmitSwapf(x, false);
        EmitMovwf(r);
        EmitMovwf(H(r));
        EmitMovlw("240");
        EmitAndwf(r, true);
        EmitMovlw("15");
        EmitAndwf(H(r), true);
    } else if (int m = PowerOfTwo(k, 5, 6); m > 0) {
        EmitMovf(x, false);
        EmitMovwf(H(r));
        EmitClrf(r);
        EmitClearCarry();
        // x in the high byte stands for 256 times x, and moving right 8 - m times brings that down
        // to 32 or 64 times x. This needs two or three rounds instead of five or six to the left.
        // The bits leaving the low byte are zeros, so the carry stays clear between rounds.
        for (int i = 0; i < 8 - m; ++i) {
            EmitRrcf(H(r), true);
            EmitRrcf(r, true);
        }
    } else if (k == 128) {
        EmitClearCarry();
        // 128 times x is 256 times x moved right once: x / 2 goes into the high byte and bit 0,
        // caught in the carry, becomes bit 7 of the low byte. For x = 5 this gives hex 0280, which
        // is 640.
        EmitRrcf(x, false);
        EmitMovwf(H(r));
        EmitClrf(r);
        EmitRrcf(r, true);
    } else if (int s = PowerOfTwo(k, 8, 11); s > 0) {
        EmitMovf(x, false);
        EmitMovwf(H(r));
        EmitClrf(r);
        for (int i = 8; i < s; ++i) {
            // Here the carry is cleared in each round, because set bits of x can leave the top of
            // the high byte and would come back in at the bottom.
            EmitClearCarry();
            EmitRlcf(H(r), true);
        }
    } else {
        LibraryWordProduct<'B', 'C'>(op);
    }
}

void ByteTimesConstantIntoWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name, &r = op.r.name;
    if (Fractional(op)) return;
    // The tests below are ordered: 0 and 1 are settled before DIV32 is considered, and the later
    // rows may assume a value of at least 2.
    const uint32_t v = ConstantValue(k) & 0xFFFF;
    if (v == 0) {
        EmitClrf(r);
        EmitClrf(H(r));
    } else if (v == 1) {
        MoveByteToWord(x, r);
    } else if (Div32Mode()) {
        ByteTimesConstantIntoWordByLibrary(op, v);
    } else if (v < 256) {
        EmitMovf(x, false);
        EmitMullw(Lit(v));
        ProductIntoWord(r);
    } else if (v == 256 || v == 512) {
        // x is copied up before r is cleared, since r may lie at the same address as x.
        EmitMovff(x, H(r));
        EmitClrf(r);
        if (v == 512) {
            EmitClearCarry();
            EmitRlcf(H(r), true);
        }
    } else if (int n = PowerOfTwo(v, 10, 14); n > 0) {
        EmitMovf(x, false);
        // The factor is the constant without its lower eight zero bits, and the product lands one
        // byte higher. For 1024 and x = 100, 4 times 100 is hex 0190; its low byte 90 becomes the
        // high byte, giving hex 9000, which is 102400 modulo 65536.
        EmitMullw(Lit(1u << (n - 8)));
        MoveByteToByte("PRODL", H(r));
        EmitClrf(r);
    } else if (v == 32768) {
        // Just bit 0 of x survives a product with 32768, as bit 15. It passes through the carry
        // into bit 7 of the high byte, and the mask then clears the old contents that were rotated
        // along with it.
        EmitRrcf(x, false);
        EmitRrcf(H(r), true);
        EmitMovlw("128");
        EmitAndwf(H(r), true);
        EmitClrf(r);
    } else {
        EmitMovf(x, false);
        EmitMullw(Lit(v & 0xFF));
        ProductIntoWord(r);
        // Values below 256 have been taken above, so the high byte of v is 1 here. With x = 10 and
        // v = 300, 10 times 44 is hex 01B8, and adding 10 to the high byte gives hex 0BB8, which
        // is 3000.
        if (v < 512) {
            EmitAddwf(H(r), true);  // W still holds x: x times a high byte of 1
        } else {
            EmitMullw(Lit(v >> 8));
            EmitMovf("PRODL", false);
            EmitAddwf(H(r), true);
        }
    }
}

// The high byte's share of x times k's high byte: W holds x's low byte.
void AddLowByteTimesHighByte(const std::string& r, uint32_t k1) {
    // A high byte of 1 needs no multiplication, since W already holds the value to be added. The
    // addition is made modulo 256, because a carry would lie beyond the word.
    if (k1 != 1) {
        EmitMullw(Lit(k1));
        EmitMovf("PRODL", false);
    }
    EmitAddwf(H(r), true);
}

// WCW. The rotate rows without a Bcf let carry bits in where the final Andwf clears them.
void WordTimesConstantIntoWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name, &r = op.r.name;
    if (Fractional(op)) return;
    if (Div32Mode()) {
        LibraryWordProduct<'W', 'C'>(op);
        return;
    }
    // Rows are tried from the top, and several overlap: 128 is also below 256, and 4096 also fits
    // the power-of-two row. Moving a row can therefore change the code that is emitted.
    const uint32_t v = ConstantValue(k) & 0xFFFF;
    const bool inPlace = SameAddress(r, x);
    auto rotateResult = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            EmitRlcf(r, true);
            EmitRlcf(H(r), true);
        }
    };
    auto doubleInto = [&] {
        // The low byte goes first, so that its top bit reaches the high byte through the carry;
        // the Movwf in between leaves the flag alone. Afterwards the carry holds bit 15 of x.
        EmitClearCarry();
        EmitRlcf(x, false);
        EmitMovwf(r);
        EmitRlcf(H(x), false);
        EmitMovwf(H(r));
    };
    if (v == 0) {
        EmitClrf(r);
        EmitClrf(H(r));
    } else if (v == 1) {
        MoveWordToWord(x, r);
    } else if (v == 2 && inPlace) {
        EmitClearCarry();
        rotateResult(1);
    } else if (v == 2) {
        doubleInto();
    } else if ((v == 4 || v == 8) && inPlace) {
        rotateResult(v == 4 ? 2 : 3);
        // Two rounds leave two foreign bits at the bottom of the low byte, three rounds leave
        // three. 252 clears bits 0 and 1, and 248 clears bits 0 to 2.
        EmitMovlw(v == 4 ? "252" : "248");
        EmitAndwf(r, true);
    } else if (v == 4) {
        doubleInto();
        // doubleInto has left bit 15 of x in the carry, and no mask follows in this row, so it
        // must be cleared before the second rotation.
        EmitClearCarry();
        rotateResult(1);
    } else if (v == 8) {
        EmitRlcf(x, false);
        EmitMovwf(r);
        EmitRlcf(H(x), false);
        EmitMovwf(H(r));
        rotateResult(2);
        EmitMovlw("248");
        EmitAndwf(r, true);
    } else if (v == 128) {
        // The first rotation serves just to bring bit 8 of x into the carry; its value in W is
        // overwritten at once. For x = hex 0103 the second gives hex 81 with bit 0 in the carry,
        // and the result is hex 8180, which is 259 times 128.
        EmitRrcf(H(x), false);
        EmitRrcf(x, false);
        EmitMovwf(H(r));
        EmitClrf(r);
        EmitRrcf(r, true);
    } else if (v < 256) {
        // The high byte is multiplied first, so in place the low byte is still intact when its
        // turn comes. PRODH of the low product is then added to the high byte.
        EmitMovf(H(x), false);
        EmitMullw(Lit(v));
        MoveByteToByte("PRODL", H(r));
        EmitMovf(x, false);
        EmitMullw(Lit(v));
        MoveByteToByte("PRODL", r);
        EmitMovf("PRODH", false);
        EmitAddwf(H(r), true);
    } else if (v == 256 || v == 512) {
        EmitMovff(inPlace ? r : x, H(r));
        EmitClrf(r);
        if (v == 512) {
            EmitClearCarry();
            EmitRlcf(H(r), true);
        }
    } else if (v == 4096) {
        // Of x just the low nibble reaches the word, as bits 12 to 15. The swap puts it there
        // without the multiplier.
        EmitSwapf(x, false);
        EmitAndlw("240");
        EmitMovwf(H(r));
        EmitClrf(r);
    } else if (int n = PowerOfTwo(v, 10, 14); n > 0) {
        EmitMovf(x, false);
        EmitMullw(Lit(1u << (n - 8)));
        MoveByteToByte("PRODL", H(r));
        EmitClrf(r);
    } else if (v == 32768) {
        EmitRrcf(inPlace ? r : x, false);
        EmitRrcf(H(r), true);
        EmitMovlw("128");
        EmitAndwf(H(r), true);
        EmitClrf(r);
    } else if (inPlace) {
        UseSystemVariable("PP4");
        UseSystemVariable("PP4H");
        // ProductIntoWord overwrites both bytes of r, which are also x, so both are saved
        // beforehand. After the Movwf, W still holds the low byte and can be multiplied at once.
        EmitMovff(H(r), "PP4H");
        EmitMovf(r, false);
        EmitMovwf("PP4");
        EmitMullw(Lit(v & 0xFF));
        ProductIntoWord(r);
        EmitMovf("PP4H", false);
        EmitMullw(Lit(v & 0xFF));
        EmitMovf("PRODL", false);
        EmitAddwf(H(r), true);
        // AddLowByteTimesHighByte expects x's low byte in W, so it is fetched again after the
        // additions, from the saved copy because r has changed by now.
        EmitMovf("PP4", false);
        AddLowByteTimesHighByte(r, v >> 8);
    } else {
        // Same three partial products as in the branch above, but x stays readable throughout, so
        // no copy is needed.
        EmitMovf(x, false);
        EmitMullw(Lit(v & 0xFF));
        ProductIntoWord(r);
        EmitMovf(H(x), false);
        EmitMullw(Lit(v & 0xFF));
        EmitMovf("PRODL", false);
        EmitAddwf(H(r), true);
        EmitMovf(x, false);
        AddLowByteTimesHighByte(r, v >> 8);
    }
}

// ---------------------------------------------------------------------------------------------
// Bit operands
// ---------------------------------------------------------------------------------------------

// The variable's low byte, or 0 when the bit is clear; a word result takes the high byte the
// same way when the variable is a word.
template <char A, char B>
void VariableMaskedByBit(const GeneratorOperation& op) {
    const GeneratorSlot &t = SlotOf<A, B, 'T'>(op), &v = OtherSlotOf<A, B, 'T'>(op);
    MoveByteToWreg(v.name);
    // Btfss skips the next instruction when the bit is set, so W is cleared just for a clear bit.
    // The clear must remain a single instruction directly after the test.
    EmitBtfssBanked(t.name, t.bit);
    EmitClrfWreg();
    if (op.result == 'W' && (A == 'W' || B == 'W')) {
        EmitMovwf(op.r.name);
        EmitMovf(H(v.name), false);
        // The bit is tested again for the high byte, because W has been reloaded and the first
        // test affected the low byte alone.
        EmitBtfssBanked(t.name, t.bit);
        EmitClrfWreg();
        EmitMovwf(H(op.r.name));
        return;
    }
    StoreWResult(op);
}

// The choice between constant and 0 is made while the program runs, by a test of the bit. For a
// bit result just the constant's lowest bit matters: 6 has none set there, so the product's bit 0
// is 0 whatever the bit holds.
template <char A, char B>
void ConstantMaskedByBit(const GeneratorOperation& op) {
    const GeneratorSlot &t = SlotOf<A, B, 'T'>(op), &k = SlotOf<A, B, 'C'>(op);
    const uint32_t v = ConstantValue(k.name);
    if (op.result == 'T') {
        BitTimesParity(t, op, (v & 1) != 0);
        return;
    }
    auto masked = [&](uint32_t byteValue, const std::string& destination) {
        StoreConstantToWreg(Lit(byteValue));
        EmitBtfssBanked(t.name, t.bit);
        EmitClrfWreg();
        // Without a destination the byte stays in W, which is what the result type A calls for.
        if (!destination.empty()) EmitMovwf(destination);
    };
    masked(v & 0xFF, op.result == 'A' ? std::string() : op.r.name);
    if (op.result == 'W') masked((v >> 8) & 0xFF, H(op.r.name));
}

// W = b1 AND b2.
void BitAndBitIntoW(const GeneratorOperation& op) {
    // W starts as 1 and survives if both tests skip their clear. The same value also serves byte
    // and word results through StoreWResult.
    EmitMovlw("1");
    EmitBtfssBanked(op.x.name, op.x.bit);
    EmitClrfWreg();
    EmitBtfssBanked(op.y.name, op.y.bit);
    EmitClrfWreg();
    StoreWResult(op);
}

// Z is set when either bit is clear; the result bit takes NOT Z.
void BitAndBitIntoBit(const GeneratorOperation& op) {
    EmitClearZero();
    EmitBtfssBanked(op.x.name, op.x.bit);
    EmitSetZero();
    EmitBtfssBanked(op.y.name, op.y.bit);
    EmitSetZero();
    // The bank is selected before the skips, because a skip jumps over one instruction: a bank
    // switch placed between a skip and its Bcf or Bsf would be skipped in its place. Both factors
    // have been read by now, so the result bit may be one of them.
    SelectRamBank(op.r.name);
    EmitSkipIfNotZero();
    EmitBcf(op.r.name, op.r.bit);
    EmitSkipIfZero();
    EmitBsf(op.r.name, op.r.bit);
}

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

void FoldConstants(const GeneratorOperation& op) {
    // The product is kept modulo 2^32: 70000 times 70000 is 4900000000 and becomes 605032704.
    const uint32_t product = ConstantValue(op.x.name) * ConstantValue(op.y.name);
    StoreFoldedResult(op, product);
}

// BCD, CBD, CWD, CDD: 0 and 1 are moves, any other constant goes to "al@mul".
template <char A, char B>
void ConstantTimesIntoDword(const GeneratorOperation& op) {
    const GeneratorSlot &k = SlotOf<A, B, 'C'>(op), &v = OtherSlotOf<A, B, 'C'>(op);
    if (Fractional(op)) return;
    // Serves the constant on either side: SlotOf finds it and OtherSlotOf finds the variable. Just
    // the values 0 and 1 avoid the library here, other powers of two do not.
    const uint32_t value = ConstantValue(k.name);
    if (value == 0)
        StoreConstantToDword("0", op.r.name);
    else if (value == 1)
        StoreOperandAsResult<A == 'C' ? B : A>(v, op);
    else
        LibraryLongProduct<A, B>(op);
}

// ---------------------------------------------------------------------------------------------
// Dword results with constants and DBD
// ---------------------------------------------------------------------------------------------

void ShiftDwordLeft(const std::string& r, int fromByte) {
    // The carry is cleared once and then links the bytes from low to high. fromByte leaves out low
    // bytes that the caller knows to be 0; each further H in a name means one byte higher.
    EmitClearCarry();
    for (int b = fromByte; b < 4; ++b) EmitRlcf(r + std::string(static_cast<size_t>(b), 'H'), true);
}

void LoopShiftDwordLeft(const std::string& r, uint32_t rounds, int fromByte = 0) {
    // Shifts by one bit per round, with a label made anew for this loop. Callers that have already
    // moved whole bytes pass fromByte to leave the empty low byte out.
    CountedLoop(MakeLabel("M@LB"), rounds, [&] { ShiftDwordLeft(r, fromByte); });
}

void WordTimesConstantIntoDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name, &r = op.r.name;
    if (Fractional(op)) return;
    const uint32_t v = ConstantValue(k);
    // DIV32 divides the product "m@py" leaves behind: the short forms below leave none.
    if (Div32Mode() && v > 1) {
        LibraryLongProduct<'W', 'C'>(op);
        return;
    }
    // The hardware-multiplier rows write the result's low word before they read x's high byte.
    const bool inPlace = SameAddress(r, x);
    auto upOneByte = [&] {
        // The bytes are written from the top down, so that with r at x's address each one is read
        // before it is replaced.
        EmitClrf(HHH(r));
        MoveByteToByte(H(x), HH(r));
        MoveByteToByte(x, H(r));
        EmitClrf(r);
    };
    if (v == 0) {
        StoreConstantToDword("0", r);
    } else if (v == 1) {
        MoveWordToDword(x, r);
    } else if (v == 2 || v == 4) {
        EmitClearCarry();
        EmitRlcf(x, false);
        EmitMovwf(r);
        EmitRlcf(H(x), false);
        EmitMovwf(H(r));
        EmitClrf(HH(r));
        // The third byte was cleared without touching the carry, so this rotation places bit 16 of
        // the doubled word in it.
        EmitRlcf(HH(r), true);
        EmitClrf(HHH(r));
        if (v == 4) {
            EmitClearCarry();
            EmitRlcf(r, true);
            EmitRlcf(H(r), true);
            // The top byte needs no rotation, since four times a word stays below 2^18.
            EmitRlcf(HH(r), true);
        }
    } else if (PowerOfTwo(v, 3, 7) > 0 && !inPlace) {
        EmitMovf(x, false);
        EmitMullw(Lit(v));
        ProductIntoWord(r);
        EmitClrf(HH(r));
        EmitClrf(HHH(r));
        EmitMovf(H(x), false);
        EmitMullw(Lit(v));
        EmitMovf("PRODL", false);
        EmitAddwf(H(r), true);
        EmitMovf("PRODH", false);
        // Movf leaves the carry alone, so the carry of the addition before is still there. With x
        // = 1000 and v = 8, the low product is hex 0740, 3 times 8 adds hex 18, and the result is
        // hex 1F40, which is 8000.
        EmitAddwfc(HH(r), true);
        EmitMovlw("0");
        EmitAddwfc(HHH(r), true);
    } else if (v == 256 || v == 512) {
        upOneByte();
        if (v == 512) ShiftDwordLeft(r, 1);
    } else if (v == 4096) {
        upOneByte();
        LoopShiftDwordLeft(r, 4, 1);
    } else if (PowerOfTwo(v, 10, 15) > 0 && !inPlace) {
        // The product with v / 256 is built one byte higher. For x = 1000 and v = 1024, m is 4:
        // hex E8 gives 03A0, hex 03 adds 0C to the third byte, and the dword is hex 000FA000.
        const std::string m = Lit(v >> 8);
        EmitMovf(x, false);
        EmitMullw(m);
        MoveByteToByte("PRODL", H(r));
        MoveByteToByte("PRODH", HH(r));
        EmitClrf(HHH(r));
        EmitMovf(H(x), false);
        EmitMullw(m);
        EmitMovf("PRODL", false);
        EmitAddwf(HH(r), true);
        EmitMovf("PRODH", false);
        EmitAddwfc(HHH(r), true);
        EmitClrf(r);
    } else {
        LibraryLongProduct<'W', 'C'>(op);
    }
}

// P(m), P1(m), P2(m) of DCD: the dword's bytes times m (at most 128), the product moved up by
// `up` bytes (0, 1 or 2), the carries added; x is read before the bytes it overwrites.
void DwordBytesTimes(const std::string& x, const std::string& r, uint32_t m, int up, bool inPlace) {
    const std::string lit = Lit(m);
    auto rb = [&](int b) { return r + std::string(static_cast<size_t>(b), 'H'); };
    auto xb = [&](int b) { return x + std::string(static_cast<size_t>(b), 'H'); };
    const int top = 3 - up;  // the highest byte of x that reaches the result
    if (inPlace) {
        // From the top byte down, so that every byte is read before it is overwritten.
        for (int b = top; b >= 0; --b) {
            EmitMovf(rb(b), false);
            EmitMullw(lit);
            MoveByteToByte("PRODL", rb(b + up));
            // The upper half of the top product lies beyond bit 31 and is dropped.
            if (b == top) continue;
            EmitMovf("PRODH", false);
            EmitAddwf(rb(b + up + 1), true);
            // The carry can run on through all higher bytes, so 0 is added with carry up to byte
            // 3. When no byte is left above, nothing is emitted.
            if (b + up + 2 <= 3) {
                EmitMovlw("0");
                for (int c = b + up + 2; c <= 3; ++c) EmitAddwfc(rb(c), true);
            }
        }
    } else {
        // Pairs of bytes: the upper pair first, then the lower pair with its carry into the upper.
        if (up == 0) {
            EmitMovf(xb(2), false);
            EmitMullw(lit);
            ProductIntoWord(rb(2));
            EmitMovf(xb(3), false);
            EmitMullw(lit);
            EmitMovf("PRODL", false);
            EmitAddwf(rb(3), true);
        } else if (up == 1) {
            // With a shift of one byte, byte 3 of x falls out and byte 2 fills the top of the
            // result. With a shift of two, both fall out and the upper pair has no work.
            EmitMovf(xb(2), false);
            EmitMullw(lit);
            MoveByteToByte("PRODL", rb(3));
        }
        EmitMovf(xb(0), false);
        EmitMullw(lit);
        MoveByteToByte("PRODL", rb(up));
        MoveByteToByte("PRODH", rb(up + 1));
        EmitMovf(xb(1), false);
        EmitMullw(lit);
        EmitMovf("PRODL", false);
        EmitAddwf(rb(up + 1), true);
        // For a shift of two bytes the addition above has already reached byte 3, and what it
        // carries out is lost by design of a 32-bit result.
        if (up < 2) {
            EmitMovf("PRODH", false);
            EmitAddwfc(rb(up + 2), true);
            if (up == 0) {
                EmitMovlw("0");
                EmitAddwfc(rb(3), true);
            }
        }
    }
    // The vacated low bytes are cleared last, because in place they still hold bytes of x until
    // then.
    for (int b = up - 1; b >= 0; --b) EmitClrf(rb(b));
}

void DwordTimesConstant(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &k = op.y.name, &r = op.r.name;
    if (Fractional(op)) return;
    const uint32_t v = ConstantValue(k);
    const bool inPlace = SameAddress(r, x);
    auto copy = [&] {
        MoveByteToByte(HHH(x), HHH(r));
        MoveByteToByte(HH(x), HH(r));
        MoveByteToByte(H(x), H(r));
        MoveByteToByte(x, r);
    };
    auto upOne = [&] {
        MoveByteToByte(HH(x), HHH(r));
        MoveByteToByte(H(x), HH(r));
        MoveByteToByte(x, H(r));
        EmitClrf(r);
    };
    auto upTwo = [&] {
        MoveByteToByte(H(x), HHH(r));
        MoveByteToByte(x, HH(r));
        EmitClrf(H(r));
        EmitClrf(r);
    };
    // n is the exponent when v is a power of two. The rows below test v or n, whichever is
    // shorter, and a constant that matches none of them ends in the library row.
    const int n = PowerOfTwo(v);
    if (v == 0) {
        StoreConstantToDword("0", r);
    } else if (v == 1) {
        MoveDwordToDword(x, r);
    } else if ((v == 2 || v == 4) && inPlace) {
        ShiftDwordLeft(r, 0);
        if (v == 4) ShiftDwordLeft(r, 0);
    } else if (v == 2 || v == 4) {
        EmitClearCarry();
        for (int b = 0; b < 4; ++b) {
            EmitRlcf(x + std::string(static_cast<size_t>(b), 'H'), false);
            EmitMovwf(r + std::string(static_cast<size_t>(b), 'H'));
        }
        if (v == 4) ShiftDwordLeft(r, 0);
    } else if (v == 8 || v == 128) {
        // When r is x the value is already in position. Otherwise it is copied first, and the loop
        // then shifts r by 3 or 7 bits, so x keeps its value.
        if (!inPlace) copy();
        LoopShiftDwordLeft(r, static_cast<uint32_t>(n));
    } else if (n >= 4 && n <= 6) {
        DwordBytesTimes(x, r, v, 0, inPlace);
    } else if (v == 256) {
        upOne();
    } else if ((v == 512 || v == 32768) && inPlace) {
        // In place the loop shifts all four bytes by the full 9 or 15 bits, where the rows below
        // first move whole bytes and shift the rest.
        LoopShiftDwordLeft(r, static_cast<uint32_t>(n));
    } else if (v == 512) {
        upOne();
        ShiftDwordLeft(r, 1);
    } else if (v == 32768) {
        upOne();
        // Eight of the fifteen bits are covered by the byte move, and the low byte is then 0, so
        // seven rounds over the upper three bytes remain.
        LoopShiftDwordLeft(r, 7, 1);
    } else if (n >= 10 && n <= 14) {
        DwordBytesTimes(x, r, v >> 8, 1, inPlace);
    } else if (v == 65536 || v == 131072) {
        upTwo();
        if (v == 131072) ShiftDwordLeft(r, 2);
    } else if (n >= 18 && n <= 22) {
        DwordBytesTimes(x, r, v >> 16, 2, inPlace);
    } else if (n == 23) {
        // Nine bits of x survive a shift by 23. Bit 8 enters through the carry, bits 8 to 1 form
        // the top byte, and bit 0 becomes bit 7 of the byte below. For x = 3 the result is hex
        // 01800000.
        EmitRrcf(H(x), false);
        EmitRrcf(x, false);
        EmitMovwf(HHH(r));
        EmitClrf(HH(r));
        EmitRrcf(HH(r), true);
        EmitClrf(H(r));
        EmitClrf(r);
    } else if (n == 24 || n == 25) {
        MoveByteToByte(x, HHH(r));
        EmitClrf(HH(r));
        EmitClrf(H(r));
        EmitClrf(r);
        if (n == 25) {
            EmitClearCarry();
            EmitRlcf(HHH(r), true);
        }
    } else if (n == 26 || n == 27) {
        EmitMovf(x, false);
        // The byte move stands for 24 of the bits, so a factor of 4 or 8 supplies the remaining
        // two or three.
        EmitMullw(n == 26 ? "4" : "8");
        MoveByteToByte("PRODL", HHH(r));
        EmitClrf(HH(r));
        EmitClrf(H(r));
        EmitClrf(r);
    } else if (n == 28) {
        EmitSwapf(x, false);
        EmitAndlw("240");
        EmitMovwf(HHH(r));
        EmitClrf(r);
        EmitClrf(H(r));
        EmitClrf(HH(r));
    } else {
        // Left for the library are constants that are not powers of two, and the powers from 2^29
        // up.
        LibraryLongProduct<'D', 'C'>(op);
    }
}

// DBD: with UNSIGNED_DWORDS the dword's bytes times the byte on the hardware multiplier.
void DwordTimesByte(const GeneratorOperation& op) {
    if (UnsignedDwords != 1) {
        LibraryLongProduct<'D', 'B'>(op);
        return;
    }
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    if (SameAddress(r, x)) {
        // In place the bytes are worked from the top down, so each is read before its product
        // replaces it. The upper half of each product is added to the byte above, and the carry
        // runs on to byte 3.
        for (int b = 3; b >= 0; --b) {
            const std::string rb = r + std::string(static_cast<size_t>(b), 'H');
            EmitMovf(rb, false);
            EmitMulwf(y);
            MoveByteToByte("PRODL", rb);
            if (b == 3) continue;
            EmitMovf("PRODH", false);
            EmitAddwf(r + std::string(static_cast<size_t>(b + 1), 'H'), true);
            if (b + 2 <= 3) {
                EmitMovlw("0");
                for (int c = b + 2; c <= 3; ++c) EmitAddwfc(r + std::string(static_cast<size_t>(c), 'H'), true);
            }
        }
        return;
    }
    EmitMovf(y, false);
    // W keeps y across the stores of ProductIntoWord, so it serves two multiplications in a row.
    // It is loaded again for the lower pair, because fetching PRODL has replaced it. The upper
    // pair comes first so that the lower pair can add its carry to finished bytes.
    EmitMulwf(HH(x));
    ProductIntoWord(HH(r));
    EmitMulwf(HHH(x));
    EmitMovf("PRODL", false);
    EmitAddwf(HHH(r), true);
    EmitMovf(y, false);
    EmitMulwf(x);
    ProductIntoWord(r);
    EmitMulwf(H(x));
    EmitMovf("PRODL", false);
    EmitAddwf(H(r), true);
    EmitMovf("PRODH", false);
    EmitAddwfc(HH(r), true);
    EmitMovlw("0");
    EmitAddwfc(HHH(r), true);
}

}  // namespace multiply

// ---------------------------------------------------------------------------------------------
// The member table, row for row
// ---------------------------------------------------------------------------------------------

const GeneratorFamily& MultiplyFamily() {
    using namespace multiply;
    using muldiv::Rule;
    using muldiv::Forward;
    using muldiv::Swapped;
    // Forward hands the operation to another row, and Swapped does so with the factors exchanged,
    // which a product allows. A word result depends on the low words alone, so a dword factor may
    // be treated as a word. Rows can chain: DBW goes swapped to BDW and from there to BWW.
    static const GeneratorFamily family("Integer_multiply", {
        Rule("BBA", LowByteProduct<'B', 'B'>),
        Rule("BBB", LowByteProduct<'B', 'B'>),
        Rule("BBT", LowByteProduct<'B', 'B'>),
        Rule("BBW", BytesIntoWord),
        Rule("BBD", LibraryLongProduct<'B', 'B'>),
        Rule("BCA", ByteTimesConstantIntoW),
        Rule("BCB", ByteTimesConstantIntoByte),
        Rule("BCT", ByteTimesConstantIntoBit),
        Rule("BCW", ByteTimesConstantIntoWord),
        Rule("BCD", ConstantTimesIntoDword<'B', 'C'>),
        Rule("BTA", VariableMaskedByBit<'B', 'T'>),
        Rule("BTB", VariableMaskedByBit<'B', 'T'>),
        Rule("BTT", VariableMaskedByBit<'B', 'T'>),
        Rule("BTW", VariableMaskedByBit<'B', 'T'>),
        Rule("BTD", LibraryLongProduct<'B', 'T'>),
        Rule("BWA", LowByteProduct<'B', 'W'>),
        Rule("BWB", LowByteProduct<'B', 'W'>),
        Rule("BWT", LibraryWordProduct<'B', 'W'>),
        Rule("BWW", ByteTimesWord),
        Rule("BWD", LibraryLongProduct<'B', 'W'>),
        Forward("BDA", "BWA"),
        Forward("BDB", "BWB"),
        Forward("BDT", "BWT"),
        Forward("BDW", "BWW"),
        Rule("BDD", LibraryLongProduct<'B', 'D'>),

        Swapped("CBA", "BCA"),
        Swapped("CBB", "BCB"),
        Swapped("CBT", "BCT"),
        Swapped("CBW", "BCW"),
        Rule("CBD", ConstantTimesIntoDword<'C', 'B'>),
        Rule("CCA", FoldConstants),
        Rule("CCB", FoldConstants),
        Rule("CCT", FoldConstants),
        Rule("CCW", FoldConstants),
        Rule("CCD", FoldConstants),
        Rule("CTA", ConstantMaskedByBit<'C', 'T'>),
        Rule("CTB", ConstantMaskedByBit<'C', 'T'>),
        Rule("CTT", ConstantMaskedByBit<'C', 'T'>),
        Rule("CTW", ConstantMaskedByBit<'C', 'T'>),
        Rule("CTD", LibraryLongProduct<'C', 'T'>),
        Swapped("CWA", "WCA"),
        Swapped("CWB", "WCB"),
        Rule("CWT", LibraryWordProductOfConstant<'C', 'W'>),
        Swapped("CWW", "WCW"),
        Rule("CWD", ConstantTimesIntoDword<'C', 'W'>),
        Forward("CDA", "CWA"),
        Forward("CDB", "CWB"),
        Forward("CDT", "CWT"),
        Forward("CDW", "CWW"),
        Rule("CDD", ConstantTimesIntoDword<'C', 'D'>),

        Rule("TBA", VariableMaskedByBit<'T', 'B'>),
        Rule("TBB", VariableMaskedByBit<'T', 'B'>),
        Rule("TBT", VariableMaskedByBit<'T', 'B'>),
        Rule("TBW", VariableMaskedByBit<'T', 'B'>),
        Rule("TBD", LibraryLongProduct<'T', 'B'>),
        Rule("TCA", ConstantMaskedByBit<'T', 'C'>),
        Rule("TCB", ConstantMaskedByBit<'T', 'C'>),
        Rule("TCT", ConstantMaskedByBit<'T', 'C'>),
        Rule("TCW", ConstantMaskedByBit<'T', 'C'>),
        Rule("TCD", LibraryLongProduct<'T', 'C'>),
        Rule("TTA", BitAndBitIntoW),
        Rule("TTB", BitAndBitIntoW),
        Rule("TTT", BitAndBitIntoBit),
        Rule("TTW", BitAndBitIntoW),
        Rule("TTD", LibraryLongProduct<'T', 'T'>),
        Rule("TWA", VariableMaskedByBit<'T', 'W'>),
        Rule("TWB", VariableMaskedByBit<'T', 'W'>),
        Rule("TWT", VariableMaskedByBit<'T', 'W'>),
        Rule("TWW", VariableMaskedByBit<'T', 'W'>),
        Rule("TWD", LibraryLongProduct<'T', 'W'>),
        Rule("TDA", LibraryLongProduct<'T', 'D'>),
        Rule("TDB", LibraryLongProduct<'T', 'D'>),
        Rule("TDT", LibraryLongProduct<'T', 'D'>),
        Rule("TDW", LibraryLongProduct<'T', 'D'>),
        Rule("TDD", LibraryLongProduct<'T', 'D'>),

        Forward("WBA", "BBA"),
        Swapped("WBB", "BWB"),
        Forward("WBT", "BBT"),
        Swapped("WBW", "BWW"),
        Rule("WBD", LibraryLongProduct<'W', 'B'>),
        Forward("WCA", "BCA"),
        Forward("WCB", "BCB"),
        Rule("WCT", LibraryWordProductOfConstant<'W', 'C'>),
        Rule("WCW", WordTimesConstantIntoWord),
        Rule("WCD", WordTimesConstantIntoDword),
        Rule("WTA", VariableMaskedByBit<'W', 'T'>),
        Rule("WTB", VariableMaskedByBit<'W', 'T'>),
        Rule("WTT", VariableMaskedByBit<'W', 'T'>),
        Rule("WTW", VariableMaskedByBit<'W', 'T'>),
        Rule("WTD", LibraryLongProduct<'W', 'T'>),
        Forward("WWA", "BBA"),
        Forward("WWB", "BBB"),
        Forward("WWT", "BBT"),
        Rule("WWW", WordTimesWord),
        Rule("WWD", LibraryLongProduct<'W', 'W'>),
        Forward("WDA", "WWA"),
        Forward("WDB", "WWB"),
        Forward("WDT", "WWT"),
        Forward("WDW", "WWW"),
        Rule("WDD", LibraryLongProduct<'W', 'D'>),

        Forward("DBA", "WBA"),
        Forward("DBB", "WBB"),
        Swapped("DBT", "WBT"),
        Swapped("DBW", "BDW"),
        Rule("DBD", DwordTimesByte),
        Forward("DCA", "WCA"),
        Forward("DCB", "WCB"),
        Forward("DCT", "WCT"),
        Forward("DCW", "WCW"),
        Rule("DCD", DwordTimesConstant),
        Rule("DTA", LibraryLongProduct<'D', 'T'>),
        Rule("DTB", LibraryLongProduct<'D', 'T'>),
        Rule("DTT", LibraryLongProduct<'D', 'T'>),
        Rule("DTW", LibraryLongProduct<'D', 'T'>),
        Rule("DTD", LibraryLongProduct<'D', 'T'>),
        Forward("DWA", "WWA"),
        Forward("DWB", "WWB"),
        Forward("DWT", "WWT"),
        Forward("DWW", "WWW"),
        Rule("DWD", LibraryLongProduct<'D', 'W'>),
        Forward("DDA", "WWA"),
        Forward("DDB", "WWB"),
        Forward("DDT", "WWT"),
        Forward("DDW", "WWW"),
        Rule("DDD", LibraryLongProduct<'D', 'D'>),
    });
    return family;
}

// Expands the shared list of triples into the member definitions, each tied to the table above.
// The list includes the dword triples, unlike the one for the high and middle words.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_multiply, MultiplyFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
