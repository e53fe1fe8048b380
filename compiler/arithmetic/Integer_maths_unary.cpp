// The unary generators of "~" (Complement_) and "-" (Negate_), one per operand letter and result
// letter, and their variants that leave the result in the float accumulator.
#include "compiler/arithmetic/Integer_family.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/expressions/Unary_generators.h"

namespace compiler {

namespace {

// These two build the names of a variable's bytes. Byte(n, k) appends k letters, so Byte("PP0", 2)
// is "PP0HH" and k = 0 gives the low byte's own name.
std::string H(const std::string& n) { return n + "H"; }
std::string Byte(const std::string& n, int k) { return n + std::string(static_cast<size_t>(k), 'H'); }

// The constant's text as an integer: the low 32 bits of a 64-bit reading.
int32_t ConstantInteger(const std::string& text) {
    // Going through unsigned types drops the upper half without signed overflow, so the texts
    // 4294967295 and -1 both give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ReadIntegerText(text))));
}

// The WORD and DWORD complements to float use these four bytes as an integer scratch area before
// converting.
void ReserveAarg() {
    for (const char* part : {"", "H", "HH", "HHH"}) UseSystemVariable(std::string("PP_AARG") + part);
}

// The count has to cover the width that the caller stores into PP0 and then converts: 1 for a bit
// or byte, 2 for a WORD, 4 for a DWORD.
void ReservePP0(int bytes) {
    for (int k = 0; k < bytes; ++k) UseSystemVariable(Byte("PP0", k));
}

// Sets or clears a bit by a constant's bit 0.
void StoreBitConstant(bool set, const std::string& r, uint8_t bit) {
    if (set)
        EmitBsfBanked(r, bit);
    else
        EmitBcfBanked(r, bit);
}

// A wider result negates the operand in the result's width: the unsigned BYTE or WORD is widened
// first, so -245 of a byte is 65291 in a WORD and -245 in a DWORD (negated in its own width and
// sign-extended it was 11). The negation leaves the carry set only for the value 0, so the upper
// bytes are 0 then and 255 otherwise; the fill goes through W, so no bank switch falls between
// the skip and its target.
void BorrowFill(const std::vector<std::string>& bytes) {
    // Must follow the subtraction with nothing in between that changes the carry; the loads and
    // stores here leave it alone. For a byte of 245 the caller stored 11 with the carry clear, so
    // W becomes 255 and the WORD reads 255 * 256 + 11 = 65291.
    EmitMovlw("0");
    EmitSkipIfCarry();
    EmitMovlw("255");
    for (const auto& b : bytes) EmitMovwf(b);
}

}  // namespace

void ToggleFloatSign(const std::string& name) { EmitBtg(name, 7); }

void ReportFloatComplementError() { ReportError(61, "Compliment"); }

// ---------------------------------------------------------------------------------------------
// Complement
// ---------------------------------------------------------------------------------------------

void Complement_AA() { EmitComf("WREG", false); }
void Complement_BA(const std::string& x) { EmitComf(x, false); }
// W holds eight bits, so for WORD and DWORD operands the low byte, which bears the plain name, is
// enough.
void Complement_WA(const std::string& x) { EmitComf(x, false); }
void Complement_DA(const std::string& x) { EmitComf(x, false); }

void Complement_BB(const std::string& x, const std::string& r) {
    // In place one instruction does it. Otherwise the result goes through W, which leaves the
    // operand unchanged.
    if (SameAddress(x, r)) {
        EmitComf(r, true);
        return;
    }
    EmitComf(x, false);
    StoreWToByte(r);
}

void Complement_BT(const std::string& x, const std::string& r, uint8_t bit) {
    EmitComf(x, false);
    StoreWToBit(r, bit);
}

void Complement_BW(const std::string& x, const std::string& r) {
    EmitComf(x, false);
    StoreWToByte(r);
    // The byte counts as unsigned, so its missing high byte is 0 and complements to 255: 5 gives
    // 250 and 255, which is 65530.
    EmitSetf(H(r));
}

void Complement_BD(const std::string& x, const std::string& r) {
    EmitComf(x, false);
    StoreWToByte(r);
    for (int k = 1; k <= 3; ++k) EmitSetf(Byte(r, k));
}

void Complement_BF(const std::string& x, const std::string& r) {
    // Eight complemented bits go into the conversion, without the upper ones that the WORD and
    // DWORD results get.
    EmitComf(x, false);
    StoreWToFloat(r);
}

void Complement_CA(const std::string& c) { EmitMovlw(Dec(~ConstantInteger(c))); }
// Constants are folded here in 32 bits, so no complement is emitted: "5" reaches the store helper
// as -6.
void Complement_CB(const std::string& c, const std::string& r) { StoreConstantToByte(Dec(~ConstantInteger(c)), r); }
void Complement_CW(const std::string& c, const std::string& r) { StoreConstantToWord(Dec(~ConstantInteger(c)), r); }
void Complement_CD(const std::string& c, const std::string& r) { StoreConstantToDword(Dec(~ConstantInteger(c)), r); }
void Complement_CF(const std::string& c, const std::string& r) { StoreConstantToFloat(Dec(~ConstantInteger(c)), r); }
void Complement_CT(const std::string& c, const std::string& r, uint8_t bit) {
    // Bit 0 decides, inverted: the constant 4 sets the target bit and 5 clears it.
    StoreBitConstant((ConstantInteger(c) & 1) == 0, r, bit);
}

// A bit counts as a byte of 0 or 1: its complement is 255 or 254.
void Complement_TA(const std::string& x, uint8_t xb) {
    // W is loaded with the answer for a clear bit first; the test skips the second load unless the
    // bit is set.
    EmitMovlw("255");
    EmitBtfscBanked(x, xb);
    EmitMovlw("254");
}

void Complement_TB(const std::string& x, uint8_t xb, const std::string& r) {
    Complement_TA(x, xb);
    StoreWToByte(r);
}

void Complement_TW(const std::string& x, uint8_t xb, const std::string& r) {
    Complement_TB(x, xb, r);
    // The bit's upper bits are zeros and complement to ones, so a set bit gives 254 and 255, the
    // WORD 65534.
    EmitMovlw("255");
    EmitMovwf(H(r));
}

void Complement_TD(const std::string& x, uint8_t xb, const std::string& r) {
    Complement_TB(x, xb, r);
    for (int k = 1; k <= 3; ++k) EmitSetf(Byte(r, k));
}

void Complement_TF(const std::string& x, uint8_t xb, const std::string& r) {
    Complement_TA(x, xb);
    StoreWToFloat(r);
}

void Complement_TT(const std::string& x, uint8_t xb, const std::string& r, uint8_t rb) {
    // Both the address and the bit number must match, since two different bits of one byte need
    // the copying path below.
    if (SameAddress(x, r) && xb == rb) {
        EmitBtg(r, rb);
        return;
    }
    // Clearing W sets the zero flag. If the source bit is clear, the addition makes W 1 and clears
    // the flag; if it is set, the addition is skipped. The zero flag therefore equals the source
    // bit.
    EmitClrfWreg();
    EmitBtfssBanked(x, xb);
    EmitAddlw("1");
    // The bank is chosen before the skips because a skip passes over a single instruction; a bank
    // switch inside would be skipped in place of the bit operation. Selecting a bank leaves the
    // zero flag alone, and just one of the two bit writes runs.
    SelectRamBank(r);
    EmitSkipIfNotZero();
    EmitBcf(r, rb);
    EmitSkipIfZero();
    EmitBsf(r, rb);
}

void Complement_WB(const std::string& x, const std::string& r) {
    EmitComf(x, false);
    EmitMovwf(r);
}

void Complement_WT(const std::string& x, const std::string& r, uint8_t bit) {
    EmitComf(x, false);
    StoreWToBit(r, bit);
}

void Complement_WW(const std::string& x, const std::string& r) {
    if (SameAddress(x, r)) {
        EmitComf(r, true);
        EmitComf(H(r), true);
        return;
    }
    EmitComf(x, false);
    StoreWToByte(r);
    EmitComf(H(x), false);
    StoreWToByte(H(r));
}

void Complement_WD(const std::string& x, const std::string& r) {
    // The upper half of an unsigned WORD is zero, so its complement is all ones whatever the
    // operand holds.
    Complement_WW(x, r);
    EmitSetf(Byte(r, 2));
    EmitSetf(Byte(r, 3));
}

void Complement_WF(const std::string& x, const std::string& r) {
    // The complement is widened to four bytes in PP_AARG before the conversion, so a WORD of 0 is
    // converted from four bytes of 255.
    ReserveAarg();
    Complement_WD(x, "PP_AARG");
    MoveDwordToFloat("PP_AARG", r);
}

// Bytes are named from the low end up, so a narrower result can treat the DWORD's name as that of
// a WORD.
void Complement_DB(const std::string& x, const std::string& r) { Complement_WB(x, r); }
void Complement_DT(const std::string& x, const std::string& r, uint8_t bit) { Complement_WT(x, r, bit); }
void Complement_DW(const std::string& x, const std::string& r) { Complement_WW(x, r); }

void Complement_DD(const std::string& x, const std::string& r) {
    const bool inPlace = SameAddress(x, r);
    for (int k = 0; k <= 3; ++k) {
        if (inPlace) {
            EmitComf(Byte(r, k), true);
        } else {
            EmitComf(Byte(x, k), false);
            StoreWToByte(Byte(r, k));
        }
    }
}

void Complement_DF(const std::string& x, const std::string& r) {
    ReserveAarg();
    Complement_DD(x, "PP_AARG");
    MoveDwordToFloat("PP_AARG", r);
}

void ComplementIntoAarg_T(const std::string& x, uint8_t xb) {
    // PP0 takes the complement so that the operand itself stays unchanged, and the conversion then
    // reads it from there in the operand's own width.
    ReservePP0(1);
    Complement_TB(x, xb, "PP0");
    ConvertByteToAarg("PP0");
}

void ComplementIntoAarg_B(const std::string& x) {
    ReservePP0(1);
    Complement_BB(x, "PP0");
    ConvertByteToAarg("PP0");
}

void ComplementIntoAarg_W(const std::string& x) {
    ReservePP0(2);
    Complement_WW(x, "PP0");
    ConvertWordToAarg("PP0");
}

void ComplementIntoAarg_D(const std::string& x) {
    ReservePP0(4);
    for (int k = 0; k <= 3; ++k) {
        EmitComf(Byte(x, k), false);
        StoreWToByte(Byte("PP0", k));
    }
    ConvertDwordToAarg("PP0");
}

// ---------------------------------------------------------------------------------------------
// Negate
// ---------------------------------------------------------------------------------------------

void Negate_AA() { EmitNegf("WREG"); }

void Negate_BA(const std::string& x) {
    // The operand is copied first, so the negation changes W and not the variable.
    MoveByteToWreg(x);
    Negate_AA();
}

void Negate_BB(const std::string& x, const std::string& r) {
    if (SameAddress(x, r)) {
        EmitNegf(r);
        return;
    }
    // Complement plus one is the negation modulo 256: 5 gives 250 + 1 = 251, and 0 gives 255 + 1,
    // which wraps to 0.
    EmitComf(x, false);
    EmitAddlw("1");
    StoreWToByte(r);
}

// Negation never changes bit 0 (3 and -3 are both odd), so a bit result needs a plain move and no
// arithmetic.
void Negate_BT(const std::string& x, const std::string& r, uint8_t bit) { MoveByteToBit(x, r, bit); }
void Negate_WT(const std::string& x, const std::string& r, uint8_t bit) { MoveWordToBit(x, r, bit); }
void Negate_DT(const std::string& x, const std::string& r, uint8_t bit) { Negate_WT(x, r, bit); }

void Negate_BW(const std::string& x, const std::string& r) {
    MoveByteToWreg(x);
    // Computes 0 - x, which leaves the carry that BorrowFill reads; storing W does not disturb it.
    // The operand is already in W, so x and r may be the same byte.
    EmitSublw("0");
    EmitMovwf(r);
    BorrowFill({H(r)});
}

void Negate_BD(const std::string& x, const std::string& r) {
    MoveByteToWreg(x);
    EmitSublw("0");
    EmitMovwf(r);
    BorrowFill({H(r), Byte(r, 2), Byte(r, 3)});
}

void Negate_FF(const std::string& x, const std::string& r) {
    // The sign is bit 7 of the byte named with one "H", so in place a single toggle negates the
    // number.
    if (SameAddress(x, r)) {
        ToggleFloatSign(H(r));
        return;
    }
    for (int k = 3; k >= 1; --k) MoveByteToByte(Byte(x, k), Byte(r, k));
    // The toggle has to come after that byte is copied, and it acts on the copy, so x keeps its
    // sign.
    ToggleFloatSign(H(r));
    MoveByteToByte(x, r);
}

void Negate_BF(const std::string& x, const std::string& r) {
    // Converting first and flipping the sign afterwards keeps the full magnitude: 245 becomes
    // -245, where negating the byte first would leave 11.
    MoveByteToFloat(x, r);
    Negate_FF(r, r);
}
void Negate_WF(const std::string& x, const std::string& r) {
    MoveWordToFloat(x, r);
    Negate_FF(r, r);
}
void Negate_TF(const std::string& x, uint8_t xb, const std::string& r) {
    MoveBitToFloat(x, xb, r);
    Negate_FF(r, r);
}
void Negate_DF(const std::string& x, const std::string& r) {
    // Flipping the sign after the conversion also serves -2147483648, whose negation does not fit
    // in a signed 32-bit integer.
    MoveDwordToFloat(x, r);
    Negate_FF(r, r);
}

// The outer mask is for a low byte of 0, where 256 - 0 would not fit in a byte: 5 gives 251, while
// 0 and 256 both give 0.
void Negate_CA(const std::string& c) { EmitMovlw(Dec((256 - (static_cast<uint32_t>(ConstantInteger(c)) & 0xFF)) & 0xFF)); }
void Negate_CB(const std::string& c, const std::string& r) {
    Negate_CA(c);
    StoreWToByte(r);
}
void Negate_CW(const std::string& c, const std::string& r) {
    // The unsigned subtraction wraps instead of overflowing, so -2147483648 yields itself and 5
    // yields -5.
    StoreConstantToWord(Dec(static_cast<int32_t>(0u - static_cast<uint32_t>(ConstantInteger(c)))), r);
}
void Negate_CD(const std::string& c, const std::string& r) {
    StoreConstantToDword(Dec(static_cast<int32_t>(0u - static_cast<uint32_t>(ConstantInteger(c)))), r);
}
void Negate_CF(const std::string& c, const std::string& r) {
    StoreConstantToFloat(Dec(static_cast<int32_t>(0u - static_cast<uint32_t>(ConstantInteger(c)))), r);
}
void Negate_CT(const std::string& c, const std::string& r, uint8_t bit) {
    // Bit 0 is taken as it stands, the opposite of Complement_CT: 5 sets the target bit and 4
    // clears it.
    StoreBitConstant((ConstantInteger(c) & 1) != 0, r, bit);
}

// A bit negated is 0 or all ones.
void Negate_TA(const std::string& x, uint8_t xb) {
    EmitClrfWreg();
    EmitBtfscBanked(x, xb);
    EmitMovlw("255");
}
void Negate_TB(const std::string& x, uint8_t xb, const std::string& r) {
    Negate_TA(x, xb);
    StoreWToByte(r);
}
void Negate_TW(const std::string& x, uint8_t xb, const std::string& r) {
    Negate_TB(x, xb, r);
    // Reuses the 0 or 255 still in W, so StoreWToByte must leave W intact; Negate_TD relies on the
    // same.
    EmitMovwf(H(r));
}
void Negate_TD(const std::string& x, uint8_t xb, const std::string& r) {
    Negate_TB(x, xb, r);
    for (int k = 1; k <= 3; ++k) EmitMovwf(Byte(r, k));
}
void Negate_TT(const std::string& x, uint8_t xb, const std::string& r, uint8_t rb) { MoveBitToBit(x, xb, r, rb); }

void Negate_WA(const std::string& x) {
    // The low byte of a negation depends on the operand's low byte alone, so the upper bytes need
    // not be read.
    EmitComf(x, false);
    EmitAddlw("1");
}
void Negate_DA(const std::string& x) { Negate_WA(x); }
void Negate_WB(const std::string& x, const std::string& r) {
    Negate_WA(x);
    StoreWToByte(r);
}
void Negate_DB(const std::string& x, const std::string& r) { Negate_WB(x, r); }

// Two's complement from the low byte up, the borrow running through the upper bytes.
void NegateBytes(const std::string& x, const std::string& r, int bytes) {
    if (SameAddress(x, r)) {
        // A set carry means no borrow yet. Results go to the registers and W stays 0, so one load
        // serves the whole loop. The WORD 256 has bytes 0 and 1: the low byte stays 0 without a
        // borrow and the high byte becomes 255, giving 65280.
        EmitSetCarry();
        EmitMovlw("0");
        for (int k = 0; k < bytes; ++k) EmitSubfwb(Byte(r, k), true);
        return;
    }
    EmitMovf(x, false);
    // This subtraction takes no incoming borrow, so the carry needs no preparation here.
    EmitSublw("0");
    EmitMovwf(r);
    for (int k = 1; k < bytes; ++k) {
        // W held the previous result and must be 0 again; neither the load nor the store touches
        // the borrow in the carry. For the WORD 1 the low byte gives 255 with a borrow, then 0 - 0
        // - 1 gives 255.
        EmitMovlw("0");
        EmitSubfwb(Byte(x, k), false);
        EmitMovwf(Byte(r, k));
    }
}
void Negate_WW(const std::string& x, const std::string& r) { NegateBytes(x, r, 2); }
void Negate_DW(const std::string& x, const std::string& r) { Negate_WW(x, r); }
void Negate_DD(const std::string& x, const std::string& r) { NegateBytes(x, r, 4); }

void Negate_WD(const std::string& x, const std::string& r) {
    Negate_WW(x, r);
    // The last subtraction leaves the carry set only if the whole WORD was 0, so the fill must
    // follow directly: 300 gets 255 in both upper bytes, 0 gets 0.
    BorrowFill({Byte(r, 2), Byte(r, 3)});
}

void Negate_FA(const std::string& x) {
    UseFloatVariables();
    LoadFloatToAarg(x);
    // The sign is flipped on the loaded copy before the library call, so the variable is unchanged
    // and the integer comes out already negated.
    ToggleFloatSign("PP_AARGH");
    EmitLibraryCall("Fl32@ToInt32");
}
void Negate_FB(const std::string& x, const std::string& r) {
    Negate_FA(x);
    // Relies on the conversion routine returning the integer's low byte in W, as does Negate_FT.
    StoreWToByte(r);
}
void Negate_FT(const std::string& x, const std::string& r, uint8_t bit) {
    Negate_FA(x);
    StoreWToBit(r, bit);
}
void Negate_FW(const std::string& x, const std::string& r) {
    Negate_FA(x);
    StoreResultToWord(r);
}
void Negate_FD(const std::string& x, const std::string& r) {
    Negate_FA(x);
    StoreResultToDword(r);
}

void NegateIntoAarg_T(const std::string& x, uint8_t xb) {
    ReservePP0(1);
    Negate_TB(x, xb, "PP0");
    ConvertByteToAarg("PP0");
}

void NegateIntoAarg_B(const std::string& x) {
    ReservePP0(1);
    Negate_BB(x, "PP0");
    ConvertByteToAarg("PP0");
}

void NegateIntoAarg_W(const std::string& x) {
    ReservePP0(2);
    Negate_WW(x, "PP0");
    ConvertWordToAarg("PP0");
}

void NegateIntoAarg_D(const std::string& x) {
    ReservePP0(4);
    // Adding 1 to the complemented low byte carries out only if that byte of the operand was 0.
    EmitComf(x, false);
    EmitAddlw("1");
    StoreWToByte("PP0");
    for (int k = 1; k <= 3; ++k) {
        EmitComf(Byte(x, k), false);
        // The 1 moves up only while the carry is set; complementing and storing must not change
        // it. For 256 the low byte gives 255 + 1 = 0 with a carry, the next 254 + 1 = 255 without
        // one, and the last two stay 255, which is -256.
        EmitSkipIfNoCarry();
        EmitAddlw("1");
        StoreWToByte(Byte("PP0", k));
    }
    ConvertDwordToAarg("PP0");
}

}  // namespace compiler
