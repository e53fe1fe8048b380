// The "+" family over the integer type triples: the member table and the rule bodies. A sum is
// formed from the low byte upwards with the carry passed on by Addwfc (or a rotate through the
// carry), only as many bytes as the result has; bits count as 0 or 1; a result at the address of
// an operand is added into in place.
#include "compiler/arithmetic/Integer_addition.h"

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

namespace {

// Emits PIC18 instructions for integer sums, one body for each group of operand and result kinds.
// AdditionFamily ties a three-letter key (operand 1, operand 2, result) to a body or to another
// row. In the keys B, W and D are one, two and four bytes, C is a constant, T a bit and A a result
// left in W. The bodies work together only through the machine state that the emitted code leaves,
// above all W and the carry, so the order of the Emit calls is the order in which the program
// runs. Several bodies with a constant call Fractional first and stop when it returns true.
std::string H(const std::string& n) { return n + "H"; }
std::string HH(const std::string& n) { return n + "HH"; }
std::string HHH(const std::string& n) { return n + "HHH"; }
// Names byte k of a variable by appending k letters H: Byte("r", 2) is "rHH", and k = 0 gives the
// plain name, the low byte. k must not be negative, as it is cast to an unsigned count.
std::string Byte(const std::string& n, int k) { return n + std::string(static_cast<size_t>(k), 'H'); }
std::string Lit(uint32_t v) { return Dec(v); }

// True means the float path has taken over the whole operation, so a caller has to return without
// emitting anything more.
bool Fractional(const GeneratorOperation& op) { return TakeFloatPath(op, '+'); }

// Load x; Addwf y,W; the byte result.
void AddLowBytes(const GeneratorOperation& op) {
    // Only low bytes are read, whatever the width of x and y, because the low byte of a sum
    // depends on no higher byte: 0x01F0 + 0x0020 gives 0x10. Both operands are read before the
    // result is stored, so r may lie on either of them.
    MoveByteToWreg(op.x.name);
    EmitAddwf(op.y.name, false);
    FinishByteResult(op);
}

// BBB: in place on x, else the load of y added to x.
void AddBytesIntoByte(const GeneratorOperation& op) {
    MoveByteToWreg(op.y.name);
    if (SameAddress(op.r.name, op.x.name)) {
        EmitAddwf(op.r.name, true);
        return;
    }
    // A result at y's address also ends up here: y is already in W when r is overwritten, so no
    // separate case is needed.
    EmitAddwf(op.x.name, false);
    StoreWToByte(op.r.name);
}

// BWB: in place on the byte x, else as AddLowBytes.
void AddWordLowIntoByte(const GeneratorOperation& op) {
    if (SameAddress(op.r.name, op.x.name)) {
        MoveByteToWreg(op.y.name);
        EmitAddwf(op.r.name, true);
        return;
    }
    AddLowBytes(op);
}

// BBW: the carry rotated into the high byte.
void AddBytesIntoWord(const GeneratorOperation& op) {
    EmitMovf(op.x.name, false);
    EmitAddwf(op.y.name, false);
    EmitMovwf(op.r.name);
    // Movwf and Clrf leave the carry alone, so the ninth bit of the sum is still there for the
    // rotate. 200 + 100 leaves 44 with the carry set, the high byte becomes 1, and 256 + 44 = 300.
    EmitClrf(H(op.r.name));
    EmitRlcf(H(op.r.name), true);
}

void AddBytesIntoDword(const GeneratorOperation& op) {
    AddBytesIntoWord(op);
    // Two bytes add up to 510 at most, so the word form already holds the whole sum and the upper
    // half is plain zeros.
    EmitClrf(HH(op.r.name));
    EmitClrf(HHH(op.r.name));
}

// BCA, BCB: short forms for 0, 1 and 255.
void AddConstantToByte(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c0 = ConstantByte(op.y.name, 0);
    const std::string& x = op.x.name;
    if (op.result == 'B' && SameAddress(op.r.name, x)) {
        if (c0 == 1) {
            EmitIncf(op.r.name, true);
        } else if (c0 == 255) {
            // Modulo 256, adding 255 is the same as taking 1 away: 10 + 255 = 265, kept as 9.
            EmitDecf(op.r.name, true);
        } else if (c0 != 0) {
            EmitMovlw(Lit(c0));
            EmitAddwf(op.r.name, true);
        }
        // A constant whose low byte is 0 reaches this return with nothing emitted, since x already
        // holds the result.
        return;
    }
    if (c0 == 0) {
        if (op.result == 'B')
            MoveByteToByte(x, op.r.name);
        else
            MoveByteToWreg(x);
        return;
    }
    if (c0 == 1) {
        EmitIncf(x, false);
    } else if (c0 == 255) {
        EmitDecf(x, false);
    } else {
        EmitMovlw(Lit(c0));
        EmitAddwf(x, false);
    }
    FinishByteResult(op);
}

// A variable plus a constant into a bit: an even constant leaves bit 0 as it is, an odd one
// inverts it (through the carry, so the result's bank is selected before the skips).
void AddConstantParityOfVariable(const std::string& variable, const std::string& constant, const GeneratorSlot& r) {
    if ((ConstantValue(constant) & 1) == 0) {
        MoveByteToBit(variable, r.name, r.bit);
        return;
    }
    // The rotate goes to W, so the variable keeps its value and only its bit 0 lands in the carry.
    // For 5 + 3 the carry is 1: Bcf runs, Bsf is skipped, and the result is 0, the lowest bit of
    // 8.
    EmitRrcf(variable, false);
    SelectRamBank(r.name);
    EmitSkipIfNoCarry();
    EmitBcf(r.name, r.bit);
    EmitSkipIfCarry();
    EmitBsf(r.name, r.bit);
}
void AddConstantToByteIntoBit(const GeneratorOperation& op) {
    if (!Fractional(op)) AddConstantParityOfVariable(op.x.name, op.y.name, op.r);
}
void AddConstantToWordIntoBit(const GeneratorOperation& op) {
    // In the CW rows the constant is operand 1, so the names are passed the other way round than
    // for BCT.
    if (!Fractional(op)) AddConstantParityOfVariable(op.y.name, op.x.name, op.r);
}

// BCW: the constant modulo 65536 into a word.
void AddConstantToByteIntoWord(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c = ConstantValue(op.y.name) & 0xFFFF, c0 = c & 0xFF, c1 = c >> 8;
    const std::string &x = op.x.name, &r = op.r.name;
    if (c == 0) {
        MoveByteToWord(x, r);
    } else if (c0 == 0) {
        // With a zero low byte in the constant no carry can arise, so the sum is just two byte
        // stores: x + 512 is x with a high byte of 2.
        MoveByteToByte(x, r);
        StoreConstantToByte(Lit(c1), H(r));
    } else if (c == 1) {
        EmitIncf(x, false);
        EmitMovwf(r);
        EmitMovlw("0");
        EmitClrf(H(r));
        // On PIC18 Incf sets the carry when 255 wraps to 0. Adding the 0 in W plus that carry to
        // the cleared high byte gives 1 then, and 0 for any other x.
        EmitAddwfc(H(r), true);
    } else {
        if (c0 == 1) {
            EmitIncf(x, false);
        } else {
            EmitMovlw(Lit(c0));
            EmitAddwf(x, false);
        }
        // Both branches below rely on the high byte being 0 and the carry of the low add surviving
        // this store. For 250 + 300 the low add 250 + 44 leaves 38 with a carry, the high byte
        // becomes 0 + 1 + 1 = 2, and 2 * 256 + 38 = 550.
        StoreWToWord(r);
        if (c1 == 0) {
            EmitRlcf(H(r), true);
        } else {
            EmitMovlw(Lit(c1));
            EmitAddwfc(H(r), true);
        }
    }
}

// BCD: the constant as an unsigned 32-bit value into a dword.
void AddConstantToByteIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c = ConstantValue(op.y.name);
    const std::string &x = op.x.name, &r = op.r.name;
    if (c == 0) {
        MoveByteToDword(x, r);
        return;
    }
    if (c <= 255) {
        // Here the sum is 510 at most, so bytes 2 and 3 are zero and can be cleared before the add
        // without waiting for a carry.
        EmitClrf(HH(r));
        EmitClrf(HHH(r));
        if (c == 1) {
            EmitIncf(x, false);
        } else {
            EmitMovlw(Lit(c));
            EmitAddwf(x, false);
        }
        EmitMovwf(r);
        EmitMovlw("0");
        EmitClrf(H(r));
        EmitAddwfc(H(r), true);
        return;
    }
    EmitMovlw(Lit(c & 0xFF));
    EmitAddwf(x, false);
    EmitMovwf(r);
    EmitMovlw(Lit((c >> 8) & 0xFF));
    EmitClrf(H(r));
    EmitAddwfc(H(r), true);
    // 255 + 65535 = 65790 is 0x100FE, so byte 2 can take nothing but a carry and byte 3 stays 0.
    if (c <= 65535) {
        EmitMovlw("0");
        EmitClrf(HH(r));
        EmitAddwfc(HH(r), true);
        EmitClrf(HHH(r));
        return;
    }
    for (int k = 2; k <= 3; ++k) {
        EmitMovlw(Lit((c >> (8 * k)) & 0xFF));
        // Clearing the byte first makes Addwfc produce the constant's byte plus the carry from
        // below. The carry out of byte 3 is dropped, so the sum wraps at 2 to the power of 32.
        EmitClrf(Byte(r, k));
        EmitAddwfc(Byte(r, k), true);
    }
}

// A bit added to the low byte of a variable: BT members (v = x) and TW members (v = y).
void AddBitToVariable(const GeneratorSlot& v, const GeneratorSlot& t, const GeneratorOperation& op) {
    MoveByteToWreg(v.name);
    EmitBtfscBanked(t.name, t.bit);
    // Addlw works on W and needs no bank select, so the bit test has exactly one instruction to
    // skip. Any instruction added between the two would be skipped in its place.
    EmitAddlw("1");
    FinishByteResult(op);
}
void AddBitToByte(const GeneratorOperation& op) { AddBitToVariable(op.x, op.y, op); }
void AddBitToWordLow(const GeneratorOperation& op) { AddBitToVariable(op.y, op.x, op); }

// BTW: the carry is cleared first, so a skipped Addlw leaves no carry behind.
void AddBitToByteIntoWord(const GeneratorOperation& op) {
    MoveByteToWreg(op.x.name);
    EmitClearCarry();
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("1");
    StoreWToByte(op.r.name);
    EmitClrf(H(op.r.name));
    // With x = 255 and the bit set, Addlw leaves 0 in W and sets the carry; the rotate turns that
    // into a high byte of 1, which is 256.
    EmitRlcf(H(op.r.name), true);
}

// CTA, CTB.
void AddBitToConstant(const GeneratorOperation& op) {
    EmitMovlw(Lit(ConstantByte(op.x.name, 0)));
    // The constant is already in W, so a clear bit needs no other path: the skip leaves it as it
    // is. 255 plus a set bit wraps to 0.
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("1");
    FinishByteResult(op);
}

// Bit 0 of the sum depends only on whether the constant is odd and on the bit, so no addition is
// emitted here.
void AddConstantAndBitIntoBit(const GeneratorOperation& op) { ConstantParityIntoBit(op.x.name, op.y, op.r); }

// CTW: the constant modulo 65536.
void AddBitToConstantIntoWord(const GeneratorOperation& op) {
    const uint32_t c = ConstantValue(op.x.name) & 0xFFFF;
    EmitClrfWreg();
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitMovlw("1");
    // The bit is turned into 0 or 1 in W first, and the constant is added whether the bit was set
    // or not. The carry is therefore defined on both paths and needs no clearing beforehand,
    // unlike in BTW.
    EmitAddlw(Lit(c & 0xFF));
    StoreWToWord(op.r.name);
    if ((c >> 8) == 0) {
        EmitRlcf(H(op.r.name), true);
    } else {
        EmitMovlw(Lit(c >> 8));
        EmitAddwfc(H(op.r.name), true);
    }
}

// BWW: in place on the word, else through W.
void AddByteToWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &w = op.y.name, &r = op.r.name;
    EmitMovf(x, false);
    if (SameAddress(r, w)) {
        EmitAddwf(r, true);
        // Movlw changes no flags, so the carry of the low add is still valid and Addwfc adds that
        // carry alone to the high byte.
        EmitMovlw("0");
        EmitAddwfc(H(r), true);
        return;
    }
    // x is in W by now, so r may also lie at the address of x.
    EmitAddwf(w, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitAddwfc(H(w), false);
    EmitMovwf(H(r));
}

// CWA, CWB.
void AddConstantToWordLow(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    // CDB is forwarded to CWB, so y can be a dword here as well; only its low byte is read.
    const uint32_t c0 = ConstantByte(op.x.name, 0);
    if (c0 == 1) {
        EmitIncf(op.y.name, false);
    } else {
        EmitMovlw(Lit(c0));
        EmitAddwf(op.y.name, false);
    }
    FinishByteResult(op);
}

// CWW: the constant modulo 65536 into a word.
void AddConstantToWord(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c = ConstantValue(op.x.name) & 0xFFFF, c0 = c & 0xFF, c1 = c >> 8;
    const std::string &w = op.y.name, &r = op.r.name;
    if (c == 0) {
        MoveWordToWord(w, r);
        return;
    }
    if (SameAddress(r, w)) {
        if (c == 256) {
            // 256 does not touch the low byte, so one increment of the high byte is the whole sum.
            EmitIncf(H(r), true);
        } else if (c0 == 0) {
            EmitMovlw(Lit(c1));
            EmitAddwf(H(r), true);
        } else if (c == 1) {
            if (InSameBank(r, H(r))) {
                // Infsnz skips the next instruction unless the low byte has become 0, so the high
                // byte rises only on a wrap: 0x00FF becomes 0x0100. The Incf must follow directly;
                // a bank select between them would be what gets skipped, hence the test that both
                // bytes share a bank.
                EmitInfsnz(r, true);
                EmitIncf(H(r), true);
            } else {
                // With the bytes in different banks the carry is used instead of a skip, as it
                // survives both a bank select and the clearing of W.
                EmitIncf(r, true);
                EmitClrfWreg();
                EmitAddwfc(H(r), true);
            }
        } else {
            EmitMovlw(Lit(c0));
            EmitAddwf(r, true);
            EmitMovlw(Lit(c1));
            EmitAddwfc(H(r), true);
        }
        return;
    }
    // Each byte goes through W into r and the carry out of the high byte is dropped: 0xFFFF + 2
    // gives 1 for the low byte with a carry, then 255 + 0 + 1 wraps to 0, so the word is 1.
    EmitMovlw(Lit(c0));
    EmitAddwf(w, false);
    EmitMovwf(r);
    EmitMovlw(Lit(c1));
    EmitAddwfc(H(w), false);
    EmitMovwf(H(r));
}

// CWD: the constant as an unsigned 32-bit value.
void AddConstantToWordIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c = ConstantValue(op.x.name);
    const std::string &w = op.y.name, &r = op.r.name;
    if (c == 0) {
        MoveWordToDword(w, r);
        return;
    }
    if (c <= 256) {
        if (c == 256) {
            EmitMovf(w, false);
            EmitMovwf(r);
            // The increment can carry into the third byte: 0xFF05 + 256 turns the high byte into 0
            // and sets the carry, which the shared tail below turns into 0x10005.
            EmitIncf(H(w), false);
            EmitMovwf(H(r));
        } else {
            if (c == 1) {
                EmitIncf(w, false);
            } else {
                EmitMovlw(Lit(c));
                EmitAddwf(w, false);
            }
            EmitMovwf(r);
            EmitMovlw("0");
            EmitAddwfc(H(w), false);
            EmitMovwf(H(r));
        }
        // W still holds the second byte of the sum, so it has to become 0 before the carry is
        // added to the upper bytes.
        EmitMovlw("0");
        EmitClrf(HH(r));
        EmitAddwfc(HH(r), true);
        EmitClrf(HHH(r));
        // The third byte is 0 or 1 at this point and its add cannot overflow, so this one leaves
        // 0.
        EmitAddwfc(HHH(r), true);
        return;
    }
    EmitMovlw(Lit(c & 0xFF));
    EmitAddwf(w, false);
    EmitMovwf(r);
    EmitMovlw(Lit((c >> 8) & 0xFF));
    EmitAddwfc(H(w), false);
    EmitMovwf(H(r));
    for (int k = 2; k <= 3; ++k) {
        EmitMovlw(Lit((c >> (8 * k)) & 0xFF));
        EmitClrf(Byte(r, k));
        EmitAddwfc(Byte(r, k), true);
    }
}

// CDA: the constant's own text as the literal.
void AddConstantToDwordLow(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    if (ConstantValue(op.x.name) == 1) {
        // Both branches leave the sum in W and store nothing, which is all an A result asks for.
        EmitIncf(op.y.name, false);
    } else {
        EmitMovlw(op.x.name);
        EmitAddwf(op.y.name, false);
    }
}

// CDD: the constant as an unsigned 32-bit value into a dword.
void AddConstantToDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t c = ConstantValue(op.x.name);
    const std::string &d = op.y.name, &r = op.r.name;
    if (SameAddress(r, d)) {
        // Adding 0 in place needs no code at all.
        if (c == 0) return;
        int from = 1;  // the first byte that only takes the carry
        if (c == 1) {
            EmitIncf(r, true);
        } else if (c <= 255) {
            EmitMovlw(Lit(c));
            EmitAddwf(r, true);
        } else if (c == 256) {
            // 256 is a 1 in the second byte, so the low byte is left alone and the carry starts to
            // travel at byte 2.
            EmitIncf(H(r), true);
            from = 2;
        } else if (c == 65535) {
            EmitMovlw("255");
            EmitAddwf(r, true);
            // W still holds 255, so a single Movlw serves both low bytes of 65535.
            EmitAddwfc(H(r), true);
            from = 2;
        } else {
            EmitMovlw(Lit(c & 0xFF));
            EmitAddwf(r, true);
            for (int k = 1; k <= 3; ++k) {
                EmitMovlw(Lit((c >> (8 * k)) & 0xFF));
                EmitAddwfc(Byte(r, k), true);
            }
            return;
        }
        EmitMovlw("0");
        // Addwfc writes to the variable and not to W, so the 0 loaded once serves every round.
        // 0x0000FFFF + 1 travels through bytes 1 and 2 this way and ends as 0x00010000.
        for (int k = from; k <= 3; ++k) EmitAddwfc(Byte(r, k), true);
        return;
    }
    if (c == 0) {
        MoveDwordToDword(d, r);
        return;
    }
    int from = 1;
    if (c == 1) {
        EmitIncf(d, false);
        EmitMovwf(r);
    } else if (c == 256) {
        EmitMovf(d, false);
        EmitMovwf(r);
        EmitIncf(H(d), false);
        EmitMovwf(H(r));
        from = 2;
    } else {
        EmitMovlw(Lit(c & 0xFF));
        EmitAddwf(d, false);
        EmitMovwf(r);
    }
    const bool general = c != 1 && c != 256;
    for (int k = from; k <= 3; ++k) {
        // For 1 and 256 the constant is used up before the loop, so the remaining bytes take 0
        // plus the carry. W is reloaded each round because it carried the previous byte of the sum
        // to r.
        EmitMovlw(Lit(general ? (c >> (8 * k)) & 0xFF : 0));
        EmitAddwfc(Byte(d, k), false);
        EmitMovwf(Byte(r, k));
    }
}

// TTA, TTB, TTW: 0, 1 or 2 in W.
void AddBits(const GeneratorOperation& op) {
    EmitClrfWreg();
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitAddlw("1");
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitAddlw("1");
    // The sum is 2 at most, so a word result needs a zero high byte and no carry.
    if (op.result == 'W')
        StoreWToWord(op.r.name);
    else
        FinishByteResult(op);
}

// TWW: a bit plus a word.
void AddBitToWord(const GeneratorOperation& op) {
    const std::string &t = op.x.name, &w = op.y.name, &r = op.r.name;
    EmitClrfWreg();
    EmitBtfscBanked(t, op.x.bit);
    // W is 0 beforehand and becomes 1 only when the bit is set, so a clear bit still goes through
    // the add below and leaves the carry at 0.
    EmitMovlw("1");
    if (SameAddress(r, w)) {
        EmitAddwf(r, true);
        // The Incf's bank is selected before the skip that guards it.
        SelectRamBank(H(r));
        EmitSkipIfNoCarry();
        EmitIncf(H(r), true);
        return;
    }
    EmitAddwf(w, false);
    StoreWToByte(r);
    MoveByteToWreg(H(w));
    // The carry tested here comes from the low add, so the store and the load between them must
    // not change it. 0x00FF plus a set bit stores 0 and then raises the high byte to 1.
    EmitSkipIfNoCarry();
    EmitAddlw("1");
    StoreWToByte(H(r));
}

// BWD.
void AddByteToWordIntoDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &w = op.y.name, &r = op.r.name;
    EmitClrf(HH(r));
    EmitClrf(HHH(r));
    EmitMovf(x, false);
    EmitAddwf(w, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitAddwfc(H(w), false);
    EmitMovwf(H(r));
    EmitMovlw("0");
    // The sum is 65790 at most, so the third byte ends as 0 or 1 and the fourth keeps the 0 it got
    // at the start.
    EmitAddwfc(HH(r), true);
}

// BDD.
void AddByteToDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &d = op.y.name, &r = op.r.name;
    EmitMovf(x, false);
    EmitAddwf(d, false);
    EmitMovwf(r);
    for (int k = 1; k <= 3; ++k) {
        // W held the previous byte of the sum, so the 0 is loaded again each round. Every byte of
        // d is read before the same byte of r is written, which lets r lie on d.
        EmitMovlw("0");
        EmitAddwfc(Byte(d, k), false);
        EmitMovwf(Byte(r, k));
    }
}

// WWW and DDD: byte by byte with the carry, in place on either operand.
void AddSameWidth(const GeneratorOperation& op, int bytes) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    // When r, x and y are all the same variable, onX wins and each byte of y is read just before
    // that byte of r changes, so r is doubled correctly.
    const bool onX = SameAddress(r, x), onY = !onX && SameAddress(r, y);
    for (int k = 0; k < bytes; ++k) {
        const bool first = k == 0;
        if (onX || onY) {
            EmitMovf(Byte(onX ? y : x, k), false);
            // The lowest byte is added without the carry, as a flag left by earlier code would
            // otherwise count as one more.
            first ? EmitAddwf(Byte(r, k), true) : EmitAddwfc(Byte(r, k), true);
        } else {
            EmitMovf(Byte(y, k), false);
            first ? EmitAddwf(Byte(x, k), false) : EmitAddwfc(Byte(x, k), false);
            EmitMovwf(Byte(r, k));
        }
    }
}
void AddWords(const GeneratorOperation& op) { AddSameWidth(op, 2); }
void AddDwords(const GeneratorOperation& op) { AddSameWidth(op, 4); }

// WWD: the word sum's carry into the third byte; the fourth stays 0.
void AddWordsIntoDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitAddwf(x, false);
    EmitMovwf(r);
    EmitMovf(H(y), false);
    EmitAddwfc(H(x), false);
    EmitMovwf(H(r));
    EmitMovlw("0");
    EmitClrf(HH(r));
    // 65535 + 65535 = 131070 is 0x1FFFE, so one bit in the third byte is enough for any two words.
    EmitAddwfc(HH(r), true);
    EmitClrf(HHH(r));
}

// WDD (w, d).
void AddWordAndDword(const std::string& w, const std::string& d, const std::string& r) {
    EmitMovf(w, false);
    EmitAddwf(d, false);
    EmitMovwf(r);
    EmitMovf(H(w), false);
    EmitAddwfc(H(d), false);
    EmitMovwf(H(r));
    for (int k = 2; k <= 3; ++k) {
        EmitMovlw("0");
        EmitAddwfc(Byte(d, k), false);
        EmitMovwf(Byte(r, k));
    }
}
void AddWordToDword(const GeneratorOperation& op) { AddWordAndDword(op.x.name, op.y.name, op.r.name); }

// DWD: in place on the dword, else WDD.
void AddDwordAndWord(const GeneratorOperation& op) {
    const std::string &d = op.x.name, &w = op.y.name, &r = op.r.name;
    if (!SameAddress(r, d)) {
        AddWordAndDword(w, d, r);
        return;
    }
    EmitMovf(w, false);
    EmitAddwf(r, true);
    EmitMovf(H(w), false);
    EmitAddwfc(H(r), true);
    // One 0 in W serves both upper bytes, because these adds write to the variable.
    EmitMovlw("0");
    EmitAddwfc(HH(r), true);
    EmitAddwfc(HHH(r), true);
}

// CC members: the sum is known at compile time.
void FoldSum(const GeneratorOperation& op) {
    StoreFoldedConstant(op, static_cast<int64_t>(ConstantValue(op.x.name) + ConstantValue(op.y.name)));
}

using K = RowKind;
// The body given in rows that refer to another row and have no code of their own.
constexpr GeneratorRule None = nullptr;

}  // namespace

const GeneratorFamily& AdditionFamily() {
    static const GeneratorFamily family("Integer_addition", {
        {"BBA", K::Rule, "", AddLowBytes},
        {"BBB", K::Rule, "", AddBytesIntoByte},
        {"BBT", K::Rule, "", AddLowBytes},
        {"BBW", K::Rule, "", AddBytesIntoWord},
        {"BBD", K::Rule, "", AddBytesIntoDword},
        {"BCA", K::Rule, "", AddConstantToByte},
        {"BCB", K::Rule, "", AddConstantToByte},
        {"BCT", K::Rule, "", AddConstantToByteIntoBit},
        {"BCW", K::Rule, "", AddConstantToByteIntoWord},
        {"BCD", K::Rule, "", AddConstantToByteIntoDword},
        {"BTA", K::Rule, "", AddBitToByte},
        {"BTB", K::Rule, "", AddBitToByte},
        {"BTT", K::Rule, "", AddBitToByte},
        {"BTW", K::Rule, "", AddBitToByteIntoWord},
        {"BTD", K::WidenSwapped, "BBD", None},
        {"BWA", K::Rule, "", AddLowBytes},
        {"BWB", K::Rule, "", AddWordLowIntoByte},
        {"BWT", K::Rule, "", AddLowBytes},
        {"BWW", K::Rule, "", AddByteToWord},
        {"BWD", K::Rule, "", AddByteToWordIntoDword},
        {"BDA", K::Rule, "", AddLowBytes},
        {"BDB", K::Forward, "BBB", None},
        {"BDT", K::Forward, "BBT", None},
        {"BDW", K::Forward, "BWW", None},
        {"BDD", K::Rule, "", AddByteToDword},

        {"CBA", K::Swapped, "BCA", None},
        {"CBB", K::Swapped, "BCB", None},
        {"CBT", K::Swapped, "BCT", None},
        {"CBW", K::Swapped, "BCW", None},
        {"CBD", K::Swapped, "BCD", None},
        {"CCA", K::Rule, "", FoldSum},
        {"CCB", K::Rule, "", FoldSum},
        {"CCT", K::Rule, "", FoldSum},
        {"CCW", K::Rule, "", FoldSum},
        {"CCD", K::Rule, "", FoldSum},
        {"CTA", K::Rule, "", AddBitToConstant},
        {"CTB", K::Rule, "", AddBitToConstant},
        {"CTT", K::Rule, "", AddConstantAndBitIntoBit},
        {"CTW", K::Rule, "", AddBitToConstantIntoWord},
        {"CTD", K::Widen, "CBD", None},
        {"CWA", K::Rule, "", AddConstantToWordLow},
        {"CWB", K::Rule, "", AddConstantToWordLow},
        {"CWT", K::Rule, "", AddConstantToWordIntoBit},
        {"CWW", K::Rule, "", AddConstantToWord},
        {"CWD", K::Rule, "", AddConstantToWordIntoDword},
        {"CDA", K::Rule, "", AddConstantToDwordLow},
        {"CDB", K::Forward, "CWB", None},
        {"CDT", K::Forward, "CWT", None},
        {"CDW", K::Forward, "CWW", None},
        {"CDD", K::Rule, "", AddConstantToDword},

        {"TBA", K::Swapped, "BTA", None},
        {"TBB", K::Swapped, "BTB", None},
        {"TBT", K::Swapped, "BTT", None},
        {"TBW", K::Swapped, "BTW", None},
        {"TBD", K::Widen, "BBD", None},
        {"TCA", K::Swapped, "CTA", None},
        {"TCB", K::Swapped, "CTB", None},
        {"TCT", K::Swapped, "CTT", None},
        {"TCW", K::Swapped, "CTW", None},
        {"TCD", K::Widen, "BCD", None},
        {"TTA", K::Rule, "", AddBits},
        {"TTB", K::Rule, "", AddBits},
        {"TTT", K::Rule, "", BitsExclusiveOrIntoBit},
        {"TTW", K::Rule, "", AddBits},
        {"TTD", K::Widen, "BBD", None},
        {"TWA", K::Rule, "", AddBitToWordLow},
        {"TWB", K::Rule, "", AddBitToWordLow},
        {"TWT", K::Rule, "", AddBitToWordLow},
        {"TWW", K::Rule, "", AddBitToWord},
        {"TWD", K::Widen, "BWD", None},
        {"TDA", K::Forward, "TWA", None},
        {"TDB", K::Forward, "TWB", None},
        {"TDT", K::Forward, "TWT", None},
        {"TDW", K::Forward, "TWW", None},
        {"TDD", K::Widen, "BDD", None},

        {"WBA", K::Swapped, "BWA", None},
        {"WBB", K::Swapped, "BWB", None},
        {"WBT", K::Swapped, "BWT", None},
        {"WBW", K::Swapped, "BWW", None},
        {"WBD", K::Swapped, "BWD", None},
        {"WCA", K::Swapped, "CWA", None},
        {"WCB", K::Swapped, "CWB", None},
        {"WCT", K::Swapped, "CWT", None},
        {"WCW", K::Swapped, "CWW", None},
        {"WCD", K::Swapped, "CWD", None},
        {"WTA", K::Swapped, "TWA", None},
        {"WTB", K::Swapped, "TWB", None},
        {"WTT", K::Swapped, "TWT", None},
        {"WTW", K::Swapped, "TWW", None},
        {"WTD", K::Widen, "WBD", None},
        {"WWA", K::Rule, "", AddLowBytes},
        {"WWB", K::Rule, "", AddLowBytes},
        {"WWT", K::Rule, "", AddLowBytes},
        {"WWW", K::Rule, "", AddWords},
        {"WWD", K::Rule, "", AddWordsIntoDword},
        {"WDA", K::Rule, "", AddLowBytes},
        {"WDB", K::Forward, "WWB", None},
        {"WDT", K::Rule, "", AddLowBytes},
        {"WDW", K::Forward, "WWW", None},
        {"WDD", K::Rule, "", AddWordToDword},

        {"DBA", K::Swapped, "BDA", None},
        {"DBB", K::Swapped, "BDB", None},
        {"DBT", K::Swapped, "BDT", None},
        {"DBW", K::Swapped, "BDW", None},
        {"DBD", K::Swapped, "BDD", None},
        {"DCA", K::Swapped, "CDA", None},
        {"DCB", K::Swapped, "CDB", None},
        {"DCT", K::Swapped, "CDT", None},
        {"DCW", K::Swapped, "CDW", None},
        {"DCD", K::Swapped, "CDD", None},
        {"DTA", K::Forward, "WTA", None},
        {"DTB", K::Forward, "WTB", None},
        {"DTT", K::Forward, "WTT", None},
        {"DTW", K::Forward, "WTW", None},
        {"DTD", K::Widen, "DBD", None},
        {"DWA", K::Swapped, "WDA", None},
        {"DWB", K::Forward, "WWB", None},
        {"DWT", K::Forward, "WWT", None},
        {"DWW", K::Forward, "WWW", None},
        {"DWD", K::Rule, "", AddDwordAndWord},
        {"DDA", K::Rule, "", AddLowBytes},
        {"DDB", K::Forward, "WWB", None},
        {"DDT", K::Forward, "WWT", None},
        {"DDW", K::Forward, "WWW", None},
        {"DDD", K::Rule, "", AddDwords},
    });
    return family;
}

// The included list expands X for each triple, so the members defined here follow the same list as
// the declarations in the header; X is undefined afterwards so that it can be reused.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_addition, AdditionFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
