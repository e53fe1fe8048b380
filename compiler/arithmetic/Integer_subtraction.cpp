// The "-" family over the integer type triples: the member table and the rule bodies for W, byte,
// bit and word results (the dword results are in Integer_subtraction_dword.cpp). The difference
// is op1 - op2, formed from the low byte upwards with the borrow passed on (C = 0 after a
// subtraction means a borrow); a negative word difference is left in two's complement.
#include "compiler/arithmetic/Integer_subtraction.h"

#include "compiler/arithmetic/Integer_subtraction_rules.h"

namespace compiler {

namespace subtraction {

// Byte rule: W = x - y from the low bytes, then the byte result.
void SubLowBytes(const GeneratorOperation& op) {
    // Subwf computes the file register minus W, so the subtrahend y goes into W and x stays in
    // memory: with x = 9 and y = 4, W ends as 5.
    MoveByteToWreg(op.y.name);
    EmitSubwf(op.x.name, false);
    FinishByteResult(op);
}

// BBB, BWB: in place on x.
void SubLowBytesInPlace(const GeneratorOperation& op) {
    // With r and x at different addresses a separate store is needed, so SubLowBytes does the
    // work. When they are the same, Subwf writes the difference straight back and no store
    // follows.
    if (!SameAddress(op.r.name, op.x.name)) {
        SubLowBytes(op);
        return;
    }
    MoveByteToWreg(op.y.name);
    EmitSubwf(op.r.name, true);
}

// The high byte from the borrow: Clrf has selected its bank before the skip.
void HighByteFromBorrow(const std::string& r) {
    // Clrf leaves the carry alone, so the borrow of the low byte is still there to test. For 3 - 5
    // the low byte is 254 with C = 0, and Decf turns the cleared high byte into 255, giving 65534,
    // which is -2. With C = 1 the Decf is skipped and the high byte stays 0.
    EmitClrf(H(r));
    EmitSkipIfCarry();
    EmitDecf(H(r), true);
}

// BBW. The carry of Subwf has to reach HighByteFromBorrow unchanged, and the Movwf between them
// touches no flags. Both operands are read before r is written, so r may share its address with
// either.
void SubBytesIntoWord(const GeneratorOperation& op) {
    MoveByteToWreg(op.y.name);
    EmitSubwf(op.x.name, false);
    EmitMovwf(op.r.name);
    HighByteFromBorrow(op.r.name);
}

// BWW. x has no high byte, so the high result is 0 - H(y) - borrow. Subfwb subtracts the register
// from W, which is why the 0 is loaded into W. For 5 - 259 the low byte is 5 - 3 = 2 without a
// borrow and the high byte 0 - 1 = 255, giving 65282, which is -254.
void SubWordFromByte(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitSubwf(x, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitSubfwb(H(y), false);
    EmitMovwf(H(r));
}

// WBW. y has no high byte, so the high byte of x loses the borrow and nothing else: 256 - 1 gives
// 255 with a borrow, then 1 - 0 - 1 = 0, so the word is 255.
void SubByteFromWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    if (SameAddress(r, x)) {
        EmitSubwf(r, true);
        EmitMovlw("0");
        EmitSubwfb(H(r), true);
        return;
    }
    EmitSubwf(x, false);
    EmitMovwf(r);
    EmitMovlw("0");
    // Movwf and Movlw leave the carry as Subwf set it; a flag-changing instruction put between the
    // two subtractions would lose the borrow.
    EmitSubwfb(H(x), false);
    EmitMovwf(H(r));
}

void SubWords(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    if (SameAddress(r, x)) {
        EmitSubwf(r, true);
        EmitMovf(H(y), false);
        EmitSubwfb(H(r), true);
        return;
    }
    EmitSubwf(x, false);
    EmitMovwf(r);
    EmitMovf(H(y), false);
    EmitSubwfb(H(x), false);
    EmitMovwf(H(r));
}

// W = x - k0 without touching x; when x is W itself the literal cannot be loaded first.
void VariableMinusLiteral(const std::string& x, uint32_t k0) {
    // Loading a literal would overwrite x here, so k0 - W is formed and then negated: with W = 7
    // and k0 = 3, 3 - 7 leaves 252 and its negative is 4. The carry is then that of Negf, not of x
    // - k0, so this helper suits byte and bit results but not a borrow into a high byte.
    if (IsWregByAddress(x)) {
        EmitSublw(Lit(k0));
        EmitNegf("WREG");
        return;
    }
    EmitMovlw(Lit(k0));
    EmitSubwf(x, false);
}

// BCA, BCB: short forms for 0, 1 and 255 of the low constant byte.
void SubConstantFromByte(const GeneratorOperation& op) {
    // When Fractional(op) is true the rule ends before it emits an instruction; the other rules
    // that open with this test do the same.
    if (Fractional(op)) return;
    const uint32_t k0 = ConstantByte(op.y.name, 0);
    const std::string &x = op.x.name, &r = op.r.name;
    if (op.result == 'B' && SameAddress(r, x)) {
        if (k0 == 0) return;
        if (k0 == 1) {
            EmitDecf(r, true);
        } else if (k0 == 255) {
            // Modulo 256, subtracting 255 is adding 1: 10 - 255 and 10 + 1 both leave 11, so one
            // instruction replaces two.
            EmitIncf(r, true);
        } else if (IsWregByAddress(x)) {
            // Here W is both operand and result, so the value left in W needs no store.
            VariableMinusLiteral(x, k0);
        } else {
            EmitMovlw(Lit(k0));
            EmitSubwf(r, true);
        }
        return;
    }
    if (op.result == 'B' && k0 == 0) {
        MoveByteToByte(x, r);
        return;
    }
    // FinishByteResult expects the value in W, so Decf and Incf are directed to W and x keeps its
    // value.
    if (k0 == 1)
        EmitDecf(x, false);
    else if (k0 == 255)
        EmitIncf(x, false);
    else
        VariableMinusLiteral(x, k0);
    FinishByteResult(op);
}

// BCT, WCT: bit 0 of x - k0.
void SubConstantIntoBit(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    // Higher bytes cannot affect bit 0, so the low constant byte is enough: 6 - 259 is formed as 6
    // - 3 = 3, and bit 0 is 1.
    VariableMinusLiteral(op.x.name, ConstantByte(op.y.name, 0));
    StoreWToBit(op.r.name, op.r.bit);
}

// WCA, WCB: the whole constant decides the short form.
void SubConstantFromWordLow(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.y.name), k0 = k & 0xFF;
    const std::string& x = op.x.name;
    // A constant such as 256 or 512 has a low byte of 0 and leaves the low byte of x as it is, so
    // a plain move is enough.
    if (k0 == 0) {
        if (op.result == 'B')
            MoveByteToByte(x, op.r.name);
        else
            MoveByteToWreg(x);
        return;
    }
    // The test is on k, not k0: 257 also has k0 = 1 but takes the literal route, which leaves the
    // same byte.
    if (k == 1)
        EmitDecf(x, false);
    else if (k == 255)
        EmitIncf(x, false);
    else
        VariableMinusLiteral(x, k0);
    FinishByteResult(op);
}

// BCW: adds 65536 - k (k modulo 65536).
void SubConstantFromByteIntoWord(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    // n is -k in 16 bits, and the outer mask turns 65536 back into 0 for k = 0. For k = 3, n is
    // 65533: low byte 253, high byte 255.
    const uint32_t k = ConstantValue(op.y.name) & 0xFFFF, n = (65536 - k) & 0xFFFF;
    const std::string &x = op.x.name, &r = op.r.name;
    if (k == 0) {
        MoveByteToWord(x, r);
    } else if ((k & 0xFF) != 0) {
        EmitMovlw(Lit(n & 0xFF));
        // With k = 3 and x = 5, 5 + 253 leaves 2 with a carry, and the high byte is 0 + 255 + 1 =
        // 0. With x = 1 the sum 254 has no carry, the high byte becomes 255 and the word is -2.
        // Clrf and Movlw keep the carry for Addwfc.
        EmitAddwf(x, false);
        EmitMovwf(r);
        EmitClrf(H(r));
        EmitMovlw(Lit(n >> 8));
        EmitAddwfc(H(r), true);
    } else {
        // The low byte of k is 0, so x passes through and the high byte is the negated high byte
        // of k: 256 stores 255. k >> 8 is between 1 and 255 here, so the literal fits a byte.
        MoveByteToByte(x, r);
        StoreConstantToByte(Lit(256 - (k >> 8)), H(r));
    }
}

// WCW: the constant taken modulo 65536, so a constant of 65536 or more (or a negative one)
// subtracts what it means for a word.
void SubConstantFromWord(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.y.name) & 0xFFFF, k0 = k & 0xFF, k1 = k >> 8;
    const std::string &x = op.x.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, x);
    // With k0 = 0 no borrow can arise and the low byte stays as it is, so one subtraction on the
    // high byte is enough. This covers 512, 1024 and so on up to 32768; 256 is tested apart
    // because Decf needs no literal.
    const bool powerOfTwoHigh = k0 == 0 && k1 >= 2 && (k1 & (k1 - 1)) == 0;
    if (k == 0) {
        if (!inPlace) MoveWordToWord(x, r);
        return;
    }
    if (inPlace) {
        if (k == 256) {
            EmitDecf(H(r), true);
        } else if (powerOfTwoHigh) {
            EmitMovlw(Lit(k1));
            EmitSubwf(H(r), true);
        } else if (k == 1 || k == 255 || k == 257 || k == 65535) {
            (k == 255 || k == 65535) ? EmitIncf(r, true) : EmitDecf(r, true);
            // On PIC18, Decf and Incf set the carry, which serves as the borrow flag here. x - 255
            // equals x + 1 - 256: for x = 272 the low byte 16 becomes 17 without a carry, so
            // Subwfb with 0 takes 1 from the high byte and leaves 17. For 257 the literal 1 is its
            // own high byte.
            EmitMovlw(k == 257 ? "1" : "0");
            // Subtracting 65535 is adding 1, so the carry is added to the high byte: 255 turns
            // into 0 with a carry, and the word becomes 256.
            k == 65535 ? EmitAddwfc(H(r), true) : EmitSubwfb(H(r), true);
        } else {
            EmitMovlw(Lit(k0));
            EmitSubwf(r, true);
            EmitMovlw(Lit(k1));
            EmitSubwfb(H(r), true);
        }
        return;
    }
    if (k == 256 || powerOfTwoHigh) {
        EmitMovf(x, false);
        EmitMovwf(r);
        if (k == 256) {
            EmitDecf(H(x), false);
        } else {
            EmitMovlw(Lit(k1));
            EmitSubwf(H(x), false);
        }
        EmitMovwf(H(r));
    } else if (k == 1 || k == 255 || k == 65535) {
        k == 1 ? EmitDecf(x, false) : EmitIncf(x, false);
        EmitMovwf(r);
        EmitMovlw("0");
        // The carry is used as in the in-place forms, but the high byte is formed in W so that x
        // keeps its value.
        k == 65535 ? EmitAddwfc(H(x), false) : EmitSubwfb(H(x), false);
        EmitMovwf(H(r));
    } else {
        EmitMovlw(Lit(k0));
        EmitSubwf(x, false);
        EmitMovwf(r);
        EmitMovlw(Lit(k1));
        EmitSubwfb(H(x), false);
        EmitMovwf(H(r));
    }
}

// CBA, CBB, CBT, CWA, CWB, CWT: k0 - the low byte of y.
void SubVariableFromConstant(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    MoveByteToWreg(op.y.name);
    // Sublw computes the literal minus W, so y is the part to load: 10 - 3 leaves 7. The results
    // served here are at most a byte wide, so the high byte of a word y is not needed.
    EmitSublw(Lit(ConstantByte(op.x.name, 0)));
    FinishByteResult(op);
}

// CBW: k modulo 65536 minus a byte.
void SubByteFromConstantIntoWord(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.x.name) & 0xFFFF;
    MoveByteToWreg(op.y.name);
    EmitSublw(Lit(k & 0xFF));
    EmitMovwf(op.r.name);
    EmitMovlw(Lit(k >> 8));
    EmitSkipIfCarry();
    // Adding 255 takes 1 from the high byte modulo 256. For 256 - 1 the low byte is 0 - 1 = 255
    // with a borrow, and W goes from 1 to 0, giving 255. The skip covers a single literal
    // instruction that needs no bank.
    EmitAddlw("255");
    EmitMovwf(H(op.r.name));
}

// CWW.
void SubWordFromConstant(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.x.name) & 0xFFFF;
    const std::string &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitSublw(Lit(k & 0xFF));
    EmitMovwf(r);
    EmitMovlw(Lit(k >> 8));
    // Subfwb gives W - H(y) - borrow, so the high byte of k must be in W. For 1000 - 496, 232 -
    // 240 leaves 248 with a borrow, then 3 - 1 - 1 = 1, giving 504.
    EmitSubfwb(H(y), false);
    EmitMovwf(H(r));
}

void FoldDifference(const GeneratorOperation& op) {
    // Both operands are constants, so the difference is taken while generating and no run-time
    // subtraction is emitted.
    StoreFoldedConstant(op, static_cast<int64_t>(ConstantValue(op.x.name) - ConstantValue(op.y.name)));
}

// BTx, WTx (W = x's low byte) and CTA, CTB (W = k0); minus 1 when the bit is set.
void SubBitFromVariable(const GeneratorOperation& op) {
    MoveByteToWreg(op.x.name);
    // Btfsc skips the next instruction when the bit is clear, so x passes unchanged. When it is
    // set, adding 255 takes 1 off: 5 becomes 4 and 0 becomes 255.
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    FinishByteResult(op);
}

void SubBitFromConstant(const GeneratorOperation& op) {
    EmitMovlw(Lit(ConstantByte(op.x.name, 0)));
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    FinishByteResult(op);
}

// BTW: the carry is set first, so the skipped case (bit clear) counts as no borrow.
void SubBitFromByteIntoWord(const GeneratorOperation& op) {
    EmitSetCarry();
    MoveByteToWreg(op.x.name);
    EmitBtfscBanked(op.y.name, op.y.bit);
    // With x = 0 and the bit set, 0 + 255 has no carry, which counts as a borrow and makes the
    // word -1. With x = 5 the sum leaves 4 with a carry, so the high byte stays 0.
    EmitAddlw("255");
    EmitMovwf(op.r.name);
    HighByteFromBorrow(op.r.name);
}

void SubBitFromWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &r = op.r.name;
    // As in SubBitFromByteIntoWord, the carry must be set before the bit test, because with a
    // clear bit no addition runs to define it.
    EmitSetCarry();
    const bool inPlace = SameAddress(r, x);
    EmitMovf(inPlace ? r : x, false);
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    EmitMovwf(r);
    if (inPlace) {
        // The bank is selected before the skip, because a skip passes over one instruction: a bank
        // selection placed after it would be skipped instead of the Decf.
        SelectRamBank(H(r));
        EmitSkipIfCarry();
        EmitDecf(H(r), true);
        return;
    }
    // Loading H(x) before the test keeps the skipped part down to one Addlw, and Movf does not
    // disturb the carry. For 256 minus a set bit the low byte is 255 without a carry, then 1 + 255
    // = 0, giving 255.
    EmitMovf(H(x), false);
    EmitSkipIfCarry();
    EmitAddlw("255");
    EmitMovwf(H(r));
}

void SubBitFromConstantIntoWord(const GeneratorOperation& op) {
    const uint32_t k = ConstantValue(op.x.name);
    EmitSetCarry();
    EmitMovlw(Lit(k & 0xFF));
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    // StoreWToWord writes the whole word, so the real high byte has to be stored after it by the
    // closing Movwf.
    StoreWToWord(op.r.name);
    EmitMovlw(Lit(k >> 8));
    EmitSkipIfCarry();
    EmitAddlw("255");
    EmitMovwf(H(op.r.name));
}

// TBA, TBB, TWA, TWB, TDA, TDB: -y + bit.
void SubVariableFromBit(const GeneratorOperation& op) {
    // The complement plus 1 is -y, and a set bit adds 1 more: y = 3 goes through 252 and 253 to
    // 254, which is -2. The second addition replaces the carry of the first, so the word rules use
    // BitMinusLowByte instead.
    EmitComf(op.y.name, false);
    EmitAddlw("1");
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitAddlw("1");
    FinishByteResult(op);
}

// ~y + (1 + bit) in one addition, so the carry is that of the whole low byte.
void BitMinusLowByte(const GeneratorOperation& op) {
    EmitComf(op.y.name, false);
    // The two tests are opposites, so exactly one Addlw runs. With y = 0 and the bit set, 255 + 2
    // leaves 1 with a carry, meaning no borrow; two additions of 1 would leave the same byte but
    // end with the carry clear.
    EmitBtfssBanked(op.x.name, op.x.bit);
    EmitAddlw("1");
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitAddlw("2");
    EmitMovwf(op.r.name);
}

// TBW. With y = 3 and the bit set the low byte is 252 + 2 = 254 without a carry, so the high byte
// becomes 255 and the word is -2.
void SubByteFromBitIntoWord(const GeneratorOperation& op) {
    BitMinusLowByte(op);
    HighByteFromBorrow(op.r.name);
}

void SubWordFromBit(const GeneratorOperation& op) {
    BitMinusLowByte(op);
    // The high byte is ~H(y) + 1 - borrow, and Comf leaves the carry of the low byte intact. The
    // test must precede both additions, since each sets the carry anew. For y = 258 and a clear
    // bit the low byte is 254 with a borrow; the high byte goes from 254 to 253 and back to 254,
    // giving 65278, which is -258.
    EmitComf(H(op.y.name), false);
    EmitSkipIfCarry();
    EmitAddlw("255");
    EmitAddlw("1");
    EmitMovwf(H(op.r.name));
}

// TBT, TWT: bit - y and bit + y have the same bit 0.
void ParityOfBitAndVariable(const GeneratorOperation& op) {
    MoveByteToWreg(op.y.name);
    EmitBtfscBanked(op.x.name, op.x.bit);
    // Adding 1 flips bit 0: y = 4 with the bit set gives 5 and a result of 1, and 1 - 4 = -3 is
    // odd as well.
    EmitAddlw("1");
    StoreWToBit(op.r.name, op.r.bit);
}

void SubDwordFromBitIntoBit(const GeneratorOperation& op) {
    MoveBitToWreg(op.x.name, op.x.bit);
    // This forms y - bit, the reverse of the wanted difference, but a change of sign does not
    // alter bit 0.
    EmitSubwf(op.y.name, false);
    StoreWToBit(op.r.name, op.r.bit);
}

// TCA, TCB: (256 - k) + bit.
void SubConstantFromBit(const GeneratorOperation& op) {
    const uint32_t k = ConstantValue(op.y.name);
    // The bit is at most 1, so with k above 1 the difference is negative for either bit value; the
    // warning is given for a byte result and not for W.
    if (op.result == 'B' && k > 1) ReportWarning(1, "Possible incorrect SUBTRACTION");
    // The outer mask turns 256 into 0 when the low byte of k is 0, which keeps the literal within
    // a byte. For k = 3 the literal is 253, or 254 after a set bit.
    EmitMovlw(Lit((256 - (k & 0xFF)) & 0xFF));
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitAddlw("1");
    FinishByteResult(op);
}

// TCW: the bytes of -k are left to the assembler.
void SubConstantFromBitIntoWord(const GeneratorOperation& op) {
    const std::string k = Lit(ConstantValue(op.y.name));
    EmitClrfWreg();
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitMovlw("1");
    // Here -k is added, so a carry means one more for the high byte, and the later skip is on no
    // carry, opposite to the borrow tests. For k = 1 and a set bit, 1 + 255 leaves 0 with a carry
    // and the high byte 255 + 1 is 0. For k = 256 the low byte is 1 without a carry and the high
    // byte stays 255: -255.
    EmitAddlw("low(-" + k + ")");
    EmitMovwf(op.r.name);
    EmitMovlw("low(-(" + k + ") >> 8)");
    EmitSkipIfNoCarry();
    EmitAddlw("1");
    EmitMovwf(H(op.r.name));
}

// Bit 0 of a difference does not depend on the order of the operands, so CTT and TCT hand the
// constant and the bit to the same helper.
void ConstantAndBitIntoBit(const GeneratorOperation& op) { ConstantParityIntoBit(op.x.name, op.y, op.r); }
void BitAndConstantIntoBit(const GeneratorOperation& op) { ConstantParityIntoBit(op.y.name, op.x, op.r); }

// TTA, TTB: 0, 1 or 255.
void SubBits(const GeneratorOperation& op) {
    // W becomes the first bit, then loses 1 if the second is set: both set gives 1 + 255 = 0, and
    // the second alone gives 255.
    EmitClrfWreg();
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitMovlw("1");
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    FinishByteResult(op);
}

void SubBitsIntoWord(const GeneratorOperation& op) {
    // Clrf and Movlw leave the carry set, so it is cleared only by 0 + 255, the case of 0 - 1, and
    // the word becomes 65535. With both bits set, 1 + 255 leaves 0 with a carry and the high byte
    // stays 0.
    EmitSetCarry();
    EmitClrfWreg();
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitMovlw("1");
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("255");
    EmitMovwf(op.r.name);
    HighByteFromBorrow(op.r.name);
}

}  // namespace subtraction

// Each Forward row replaces a dword operand by a word for a result no wider than a word, which
// holds because the low bytes of a difference depend on the low bytes of the operands alone. Each
// Widen row has a dword result and names the member with B in place of the bit operand.
const GeneratorFamily& SubtractionFamily() {
    using namespace subtraction;
    using K = RowKind;
    constexpr GeneratorRule None = nullptr;
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const GeneratorFamily family("Integer_subtraction", {
        {"BBA", K::Rule, "", SubLowBytes},
        {"BBB", K::Rule, "", SubLowBytesInPlace},
        {"BBT", K::Rule, "", SubLowBytes},
        {"BBW", K::Rule, "", SubBytesIntoWord},
        {"BBD", K::Rule, "", SubBytesIntoDword},
        {"BCA", K::Rule, "", SubConstantFromByte},
        {"BCB", K::Rule, "", SubConstantFromByte},
        {"BCT", K::Rule, "", SubConstantIntoBit},
        {"BCW", K::Rule, "", SubConstantFromByteIntoWord},
        {"BCD", K::Rule, "", SubConstantFromByteIntoDword},
        {"BTA", K::Rule, "", SubBitFromVariable},
        {"BTB", K::Rule, "", SubBitFromVariable},
        {"BTT", K::Rule, "", SubBitFromVariable},
        {"BTW", K::Rule, "", SubBitFromByteIntoWord},
        {"BTD", K::Widen, "BBD", None},
        {"BWA", K::Rule, "", SubLowBytes},
        {"BWB", K::Rule, "", SubLowBytesInPlace},
        {"BWT", K::Rule, "", SubLowBytes},
        {"BWW", K::Rule, "", SubWordFromByte},
        {"BWD", K::Rule, "", SubWordFromByteIntoDword},
        {"BDA", K::Forward, "BWA", None},
        {"BDB", K::Forward, "BWB", None},
        {"BDT", K::Forward, "BWT", None},
        {"BDW", K::Forward, "BWW", None},
        {"BDD", K::Rule, "", SubDwordFromByte},

        {"CBA", K::Rule, "", SubVariableFromConstant},
        {"CBB", K::Rule, "", SubVariableFromConstant},
        {"CBT", K::Rule, "", SubVariableFromConstant},
        {"CBW", K::Rule, "", SubByteFromConstantIntoWord},
        {"CBD", K::Rule, "", SubByteFromConstantIntoDword},
        {"CCA", K::Rule, "", FoldDifference},
        {"CCB", K::Rule, "", FoldDifference},
        {"CCT", K::Rule, "", FoldDifference},
        {"CCW", K::Rule, "", FoldDifference},
        {"CCD", K::Rule, "", FoldDifference},
        {"CTA", K::Rule, "", SubBitFromConstant},
        {"CTB", K::Rule, "", SubBitFromConstant},
        {"CTT", K::Rule, "", ConstantAndBitIntoBit},
        {"CTW", K::Rule, "", SubBitFromConstantIntoWord},
        {"CTD", K::Widen, "CBD", None},
        {"CWA", K::Rule, "", SubVariableFromConstant},
        {"CWB", K::Rule, "", SubVariableFromConstant},
        {"CWT", K::Rule, "", SubVariableFromConstant},
        {"CWW", K::Rule, "", SubWordFromConstant},
        {"CWD", K::Rule, "", SubWordFromConstantIntoDword},
        {"CDA", K::Forward, "CWA", None},
        {"CDB", K::Forward, "CWB", None},
        {"CDT", K::Forward, "CWT", None},
        {"CDW", K::Forward, "CWW", None},
        {"CDD", K::Rule, "", SubDwordFromConstant},

        {"TBA", K::Rule, "", SubVariableFromBit},
        {"TBB", K::Rule, "", SubVariableFromBit},
        {"TBT", K::Rule, "", ParityOfBitAndVariable},
        {"TBW", K::Rule, "", SubByteFromBitIntoWord},
        {"TBD", K::Widen, "BBD", None},
        {"TCA", K::Rule, "", SubConstantFromBit},
        {"TCB", K::Rule, "", SubConstantFromBit},
        {"TCT", K::Rule, "", BitAndConstantIntoBit},
        {"TCW", K::Rule, "", SubConstantFromBitIntoWord},
        {"TCD", K::Widen, "BCD", None},
        {"TTA", K::Rule, "", SubBits},
        {"TTB", K::Rule, "", SubBits},
        {"TTT", K::Rule, "", BitsExclusiveOrIntoBit},
        {"TTW", K::Rule, "", SubBitsIntoWord},
        {"TTD", K::Widen, "BBD", None},
        {"TWA", K::Rule, "", SubVariableFromBit},
        {"TWB", K::Rule, "", SubVariableFromBit},
        {"TWT", K::Rule, "", ParityOfBitAndVariable},
        {"TWW", K::Rule, "", SubWordFromBit},
        {"TWD", K::Widen, "BWD", None},
        {"TDA", K::Rule, "", SubVariableFromBit},
        {"TDB", K::Rule, "", SubVariableFromBit},
        {"TDT", K::Rule, "", SubDwordFromBitIntoBit},
        {"TDW", K::Forward, "TWW", None},
        {"TDD", K::Widen, "BDD", None},

        {"WBA", K::Rule, "", SubLowBytes},
        {"WBB", K::Rule, "", SubLowBytes},
        {"WBT", K::Rule, "", SubLowBytes},
        {"WBW", K::Rule, "", SubByteFromWord},
        {"WBD", K::Rule, "", SubByteFromWordIntoDword},
        {"WCA", K::Rule, "", SubConstantFromWordLow},
        {"WCB", K::Rule, "", SubConstantFromWordLow},
        {"WCT", K::Rule, "", SubConstantIntoBit},
        {"WCW", K::Rule, "", SubConstantFromWord},
        {"WCD", K::Rule, "", SubConstantFromWordIntoDword},
        {"WTA", K::Rule, "", SubBitFromVariable},
        {"WTB", K::Rule, "", SubBitFromVariable},
        {"WTT", K::Rule, "", SubBitFromVariable},
        {"WTW", K::Rule, "", SubBitFromWord},
        {"WTD", K::Widen, "WBD", None},
        {"WWA", K::Rule, "", SubLowBytes},
        {"WWB", K::Rule, "", SubLowBytes},
        {"WWT", K::Rule, "", SubLowBytes},
        {"WWW", K::Rule, "", SubWords},
        {"WWD", K::Rule, "", SubWordsIntoDword},
        {"WDA", K::Forward, "WWA", None},
        {"WDB", K::Forward, "WWB", None},
        {"WDT", K::Forward, "WWT", None},
        {"WDW", K::Forward, "WWW", None},
        {"WDD", K::Rule, "", SubDwordFromWord},

        {"DBA", K::Forward, "WBA", None},
        {"DBB", K::Forward, "WBB", None},
        {"DBT", K::Forward, "WBT", None},
        {"DBW", K::Forward, "WBW", None},
        {"DBD", K::Rule, "", SubByteFromDword},
        {"DCA", K::Forward, "WCA", None},
        {"DCB", K::Forward, "WCB", None},
        {"DCT", K::Forward, "WCT", None},
        {"DCW", K::Forward, "WCW", None},
        {"DCD", K::Rule, "", SubConstantFromDword},
        {"DTA", K::Forward, "WTA", None},
        {"DTB", K::Forward, "WTB", None},
        {"DTT", K::Forward, "WTT", None},
        {"DTW", K::Forward, "WTW", None},
        {"DTD", K::Widen, "DBD", None},
        {"DWA", K::Forward, "WWA", None},
        {"DWB", K::Forward, "WWB", None},
        {"DWT", K::Forward, "WWT", None},
        {"DWW", K::Forward, "WWW", None},
        {"DWD", K::Rule, "", SubWordFromDword},
        {"DDA", K::Forward, "WWA", None},
        {"DDB", K::Forward, "WWB", None},
        {"DDT", K::Forward, "WWT", None},
        {"DDW", K::Forward, "WWW", None},
        {"DDD", K::Rule, "", SubDwords},
    }, {"BCA", "BCB", "BCT"});
    return family;
}

// The members are tied to SubtractionFamily and not to the rule bodies, so a triple is given
// another rule by changing its table row.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_subtraction, SubtractionFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
