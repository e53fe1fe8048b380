// The GreaterOrEqual and LessOrEqual branch members: each jumps to the label when left >= right
// (left <= right) and falls through otherwise. Most LessOrEqual members are the GreaterOrEqual
// member of the mirrored pair, reached through the named member so that the checks in front of
// every member (Compares.cpp) run for the exchanged operands too.
//
// Idioms: "Movf y,W; Subwf x,W" leaves the carry set when x >= y; Subwfb carries the borrow into
// the next byte; Movf, Movlw and bank selects keep the carry, so they may stand between steps.
// Dwords compare signed unless UNSIGNED_DWORDS; the steps marked "signed" below are left out
// when dwords are unsigned.
#include "compiler/control/Compare_rules.h"

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler::compare_rules {

namespace {

using Label = const std::string&;

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// x - literal bytes, lowest byte first: Movlw b0; Subwf x0,W; Movlw b1; Subwfb x1,W ...
void SubtractLiterals(std::initializer_list<std::pair<std::string, std::string>> steps) {
    bool first = true;
    for (const auto& [name, literal] : steps) {
        EmitMovlw(literal);
        first ? EmitSubwf(name, false) : EmitSubwfb(name, false);
        first = false;
    }
}

// x - y over `bytes` bytes: Movf y,W; Subwf x,W; Movf yH,W; Subwfb xH,W ...
void SubtractVariables(const std::string& x, const std::string& y, int bytes) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < bytes; ++i) {
        EmitMovf(y + suffix[i], false);
        i == 0 ? EmitSubwf(x + suffix[i], false) : EmitSubwfb(x + suffix[i], false);
    }
}

// Byte n (0 the lowest) of a 32-bit value as a literal.
std::string ByteOf(uint32_t value, int n) { return Lit((value >> (8 * n)) & 255); }

// signed: Btfsc x,7; Bra cp (a negative dword leaves the comparison at cp).
void SignedLeaveIfNegative(const std::string& name, Label cp) {
    if (!SignedDwords()) return;
    EmitBtfscBanked(name, 7);
    EmitBra(cp);
}

// signed: jump if x,7 set.
void SignedJumpIfNegative(const std::string& name, Label label) {
    if (SignedDwords()) JumpIfBitSet(name, 7, label);
}

// The bytes of a float pattern plus one, the carry running from the low mantissa byte upwards.
FloatPattern PatternPlusOne(const FloatPattern& p) {
    uint32_t v = (p.E << 24 | p.S << 16 | p.M << 8 | p.N) + 1;
    return FloatPattern{v >> 24 & 255, v >> 16 & 255, v >> 8 & 255, v & 255};
}

// x - pattern over a float's four bytes, the exponent as the top byte.
void SubtractFloatPattern(const std::string& x, const std::string& lowLiteral, const FloatPattern& p) {
    SubtractLiterals({{HHH(x), lowLiteral}, {HH(x), Lit(p.M)}, {H(x), Lit(p.S)}, {x, Lit(p.E)}});
}

// A bit against a dword: the bit as a dword in PP2..PP2HHH, the bytes compared from the top;
// `bitLeft` says whether the bit is the left operand.
void BitAgainstDword(const Op& bit, const Op& dword, bool bitLeft, Label label) {
    MoveBitToDword(bit.name, bit.bit, "PP2");
    const std::string cp = NewLocalLabel();
    DwordBytesFromTop(bitLeft ? "PP2" : dword.name, bitLeft ? dword.name : "PP2", cp);
    JumpIfCarry(label);
}

// The low words of a word and a dword whose upper bytes are 0: Movf LH,W; Subwf RH,W; jump if
// NC; Bnz cp; Movf R,W; Subwf L,W; jump if C; cp:, then bank 0.
void WordBytesDecide(const Op& l, const Op& r, Label cp, Label label) {
    EmitMovf(H(l.name), false);
    EmitSubwf(H(r.name), false);
    JumpIfNoCarry(label);
    EmitBnz(cp);
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    JumpIfCarry(label);
    PlaceLocalLabel(cp);
    ResetRamBank();
}

// ---------------------------------------------------------------------------------------------
// GreaterOrEqual
// ---------------------------------------------------------------------------------------------

void GeBB(const Op& l, const Op& r, Label label) {
    EmitMovf(r.name, false);
    if (BankZeroForms()) {  // Movf R,W; Cpfslt L; far jump
        EmitCpfslt(l.name);
        FarJump(label);
        return;
    }
    EmitSubwf(l.name, false);  // Movf R,W; Subwf L,W; jump if C
    JumpIfCarry(label);
}

void GeBC(const Op& l, const Op& r, Label label) {
    // k = 0 never gets here: a byte is always at least 0.
    const Constant c = ConstantOf(r.name);
    if (c.k > 255) return;  // no byte reaches such a constant
    if (BankZeroForms()) {
        if (c.k == 255) {  // Infsnz L,W; far jump
            EmitInfsnzToW(l.name);
        } else {  // Movlw k; Cpfslt L; far jump
            EmitMovlw(Lit(c.k));
            EmitCpfslt(l.name);
        }
        FarJump(label);
        return;
    }
    StoreConstantToWreg(r.name);  // Movlw k; Subwf L,W; jump if C
    EmitSubwf(l.name, false);
    JumpIfCarry(label);
}

void GeBT(const Op& l, const Op& r, Label label) {
    // Bsf STATUS,0; Movf L,W; Btfsc R,rb; Addlw 255; jump if C: with the bit set the carry
    // survives only when L >= 1.
    EmitSetCarry();
    EmitMovf(l.name, false);
    EmitBtfscBanked(r.name, r.bit);
    EmitAddlw("255");
    JumpIfCarry(label);
}

void GeBW(const Op& l, const Op& r, Label label) {
    // Movf RH,F; Bnz cp; Movf R,W; then Cpfslt L; far jump, or Subwf L,W; jump if C; cp:
    const std::string cp = NewLocalLabel();
    EmitMovf(H(r.name), true);
    EmitBnz(cp);
    EmitMovf(r.name, false);
    if (BankZeroForms()) {
        EmitCpfslt(l.name);
        FarJump(label);
    } else {
        EmitSubwf(l.name, false);
        JumpIfCarry(label);
    }
    PlaceLocalLabel(cp);
}

void GeBD(const Op& l, const Op& r, Label label) {
    // signed: jump if RHHH,7 set. Then any upper byte of R set means R > L.
    const std::string cp = NewLocalLabel();
    SignedJumpIfNegative(HHH(r.name), label);
    for (auto part : {HHH, HH, H}) {
        EmitMovf(part(r.name), true);
        EmitBnz(cp);
    }
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    JumpIfCarry(label);
    PlaceLocalLabel(cp);
    if (!BankZeroForms()) ResetRamBank();
}

// float call "TAGEB@32" with the integer left converted into A and the float right in B.
void GeIntegerFloat(const Op& l, const Op& r, Label label) {
    FloatCall(FloatRoutine::GreaterOrEqual, [&] { ConvertToAarg(l); }, [&] { FloatToBarg(r); });
    JumpIfZero(label);
}

void GeCB(const Op& l, const Op& r, Label label) {
    // k = 0 never gets here: it is "byte = 0" by then.
    const Constant c = ConstantOf(l.name);
    if (c.k >= 255) {
        AlwaysJump(label);
        return;
    }
    EmitMovlw(Lit(c.k + 1));  // Movlw k+1; Subwf R,W; jump if NC
    EmitSubwf(r.name, false);
    JumpIfNoCarry(label);
}

void GeCC(const Op& l, const Op& r, Label label) {
    if (RealOf(l.name) >= RealOf(r.name)) AlwaysJump(label);
}

void GeCT(const Op& l, const Op& r, Label label) {
    if (ConstantOf(l.name).k == 0)
        JumpIfBitClear(r.name, r.bit, label);
    else
        AlwaysJump(label);
}

void GeCW(const Op& l, const Op& r, Label label) {
    // k = 0 never gets here: it is "word = 0" by then.
    const Constant c = ConstantOf(l.name);
    const std::string& R = r.name;
    if (c.k >= 65535) {
        AlwaysJump(label);
        return;
    }
    if (BankZeroForms()) {
        if (c.k <= 254) {  // Movf RH,F; Bnz cp; Movlw k; Cpfsgt R (or Incfsz R,W); far jump; cp:
            const std::string cp = NewLocalLabel();
            EmitMovf(H(R), true);
            EmitBnz(cp);
            if (c.k == 254) {
                EmitIncfsz(R, false);
            } else {
                EmitMovlw(Lit(c.k));
                EmitCpfsgt(R);
            }
            FarJump(label);
            PlaceLocalLabel(cp);
        } else if (c.k == 255) {  // Movf RH,F; jump if Z
            EmitMovf(H(R), true);
            JumpIfZero(label);
        } else if (c.k0 == 255) {  // Movlw k1; Cpfsgt RH; far jump
            EmitMovlw(Lit(c.k1));
            EmitCpfsgt(H(R));
            FarJump(label);
        } else {  // R - (k+1) borrows when R <= k
            SubtractLiterals({{R, Lit(c.k0 + 1)}, {H(R), Lit(c.k1)}});
            JumpIfNoCarry(label);
        }
        return;
    }
    if (c.k <= 254) {  // Movf RH,F; Bnz cp; Movlw k+1; Subwf R,W; jump if NC; cp:
        const std::string cp = NewLocalLabel();
        EmitMovf(H(R), true);
        EmitBnz(cp);
        EmitMovlw(Lit(c.k + 1));
        EmitSubwf(R, false);
        JumpIfNoCarry(label);
        PlaceLocalLabel(cp);
    } else if (c.k0 == 255) {  // Movlw k1+1; Subwf RH,W; jump if NC
        EmitMovlw(Lit(c.k1 + 1));
        EmitSubwf(H(R), false);
        JumpIfNoCarry(label);
    } else if (c.k1 == 255) {  // Incf RH,W; jump if NZ; Movlw k0+1; Subwf R,W; jump if NC
        EmitIncf(H(R), false);
        JumpIfNotZero(label);
        EmitMovlw(Lit(c.k0 + 1));
        EmitSubwf(R, false);
        JumpIfNoCarry(label);
    } else {  // high bytes first; equal high bytes leave it to the low bytes
        const std::string cp = NewLocalLabel();
        EmitMovlw(Lit(c.k1));
        EmitSubwf(H(R), false);
        JumpIfNoCarry(label);
        EmitBnz(cp);
        EmitMovlw(Lit(c.k0 + 1));
        EmitSubwf(R, false);
        JumpIfNoCarry(label);
        PlaceLocalLabel(cp);
    }
}

void GeCD(const Op& l, const Op& r, Label label) {
    const Constant c = ConstantOf(l.name);
    const int64_t k = c.Signed();
    const uint32_t j = c.k + 1;
    const std::string& R = r.name;
    if (k == -1) {  // in both settings
        JumpIfBitSet(HHH(R), 7, label);
        return;
    }
    if (k < 0) {  // R - (k+1) over four bytes borrows when R <= k
        const std::string cp = NewLocalLabel();
        if (SignedDwords()) {  // a dword that is not negative is above k
            EmitBtfssBanked(HHH(R), 7);
            EmitBra(cp);
        }
        SubtractLiterals({{R, ByteOf(j, 0)}, {H(R), ByteOf(j, 1)}, {HH(R), ByteOf(j, 2)}, {HHH(R), ByteOf(j, 3)}});
        JumpIfNoCarry(label);
        if (SignedDwords()) PlaceLocalLabel(cp);
        ResetRamBank();
        return;
    }
    SignedJumpIfNegative(HHH(R), label);
    if (k == 0) {  // Movf R,W; Iorwf RH,W; Iorwf RHH,W; Iorwf RHHH,W; jump if Z
        EmitMovf(R, false);
        for (auto part : {H, HH, HHH}) EmitIorwf(part(R), false);
        JumpIfZero(label);
    } else if (k <= 255) {  // the upper bytes zero, then the low byte decides
        const std::string cp = NewLocalLabel();
        if (k == 255) {
            EmitMovf(HH(R), false);
            EmitIorwf(HHH(R), false);
            EmitBnz(cp);
            EmitMovf(H(R), true);
            JumpIfZero(label);
        } else {
            EmitMovf(H(R), false);
            EmitIorwf(HH(R), false);
            EmitIorwf(HHH(R), false);
            EmitBnz(cp);
            EmitMovlw(Lit(k + 1));
            EmitSubwf(R, false);
            JumpIfNoCarry(label);
        }
        PlaceLocalLabel(cp);
        ResetRamBank();
    } else if (k <= 65534) {  // the two upper bytes zero, then R - j over two bytes
        const std::string cp = NewLocalLabel();
        EmitMovf(HH(R), false);
        EmitIorwf(HHH(R), false);
        EmitBnz(cp);
        SubtractLiterals({{R, ByteOf(j, 0)}, {H(R), ByteOf(j, 1)}});
        JumpIfNoCarry(label);
        PlaceLocalLabel(cp);
        ResetRamBank();
    } else if (k == 65535) {  // Movf RHHH,F; Bnz cp; Movf RHH,W; jump if Z; cp:
        const std::string cp = NewLocalLabel();
        EmitMovf(HHH(R), true);
        EmitBnz(cp);
        EmitMovf(HH(R), false);
        JumpIfZero(label);
        PlaceLocalLabel(cp);
        ResetRamBank();
    } else if (k == 0xFFFFFF) {  // Movf RHHH,F; jump if Z
        EmitMovf(HHH(R), true);
        JumpIfZero(label);
    } else if ((c.k & 0xFFFFFF) == 0xFFFFFF) {  // Movlw j3; Subwf RHHH,W; jump if NC
        SubtractLiterals({{HHH(R), ByteOf(j, 3)}});
        JumpIfNoCarry(label);
    } else if ((c.k & 0xFFFF) == 0xFFFF) {  // Movlw j2; Subwf RHH,W; Movlw j3; Subwfb RHHH,W
        SubtractLiterals({{HH(R), ByteOf(j, 2)}, {HHH(R), ByteOf(j, 3)}});
        JumpIfNoCarry(label);
    } else {
        SubtractLiterals({{R, ByteOf(j, 0)}, {H(R), ByteOf(j, 1)}, {HH(R), ByteOf(j, 2)}, {HHH(R), ByteOf(j, 3)}});
        JumpIfNoCarry(label);
    }
}

void GeFF(const Op& l, const Op& r, Label label);

void GeCF(const Op& l, const Op& r, Label label) {
    const double K = RealOf(l.name);
    const std::string& R = r.name;
    if (K == 0) {  // Movf R,F; jump if Z; jump if RH,7 set
        EmitMovf(R, true);
        JumpIfZero(label);
        JumpIfBitSet(H(R), 7, label);
        return;
    }
    if (K > 0) {  // a negative R is below K; else R - (K's pattern + 1) borrows when R <= K
        const FloatPattern p = FloatPatternOf(l.name);
        JumpIfBitSet(H(R), 7, label);
        // The assembler adds one to the low mantissa byte; a low byte of 255 carries into the
        // bytes above, which the compiler works out itself.
        if (p.N == 255)
            SubtractFloatPattern(R, "0", PatternPlusOne(p));
        else
            SubtractFloatPattern(R, Lit(p.N) + " + 1", p);
        JumpIfNoCarry(label);
        return;
    }
    GeFF(l, r, label);  // below 0: the constant into A, the float into B, "TAGEB@32"
}

void GeTB(const Op& l, const Op& r, Label label) {
    // Clrf WREG; Btfsc L,lb; Movlw 1; Subwf R,W; jump if Z; jump if NC
    MoveBitToWreg(l.name, l.bit);
    EmitSubwf(r.name, false);
    JumpIfZero(label);
    JumpIfNoCarry(label);
}

void GeTC(const Op& l, const Op& r, Label label) {
    if (ConstantOf(r.name).k == 0)
        AlwaysJump(label);
    else
        JumpIfBitSet(l.name, l.bit, label);
}

void GeTT(const Op& l, const Op& r, Label label) {
    JumpIfBitSet(l.name, l.bit, label);
    JumpIfBitClear(r.name, r.bit, label);
}

void GeTW(const Op& l, const Op& r, Label label) {
    // the bit into PP0; a word with a high byte is above it, else PP0 - R decides
    UseSystemVariable("PP0");
    const std::string cp = NewLocalLabel();
    MoveBitToWreg(l.name, l.bit);
    EmitMovwf("PP0");
    EmitMovf(H(r.name), false);
    EmitBnz(cp);
    EmitMovf(r.name, false);
    EmitSubwf("PP0", false);
    JumpIfCarry(label);
    PlaceLocalLabel(cp);
}

void GeTD(const Op& l, const Op& r, Label label) { BitAgainstDword(l, r, true, label); }

void GeWB(const Op& l, const Op& r, Label label) {
    EmitMovf(H(l.name), true);  // Movf LH,F; jump if NZ
    JumpIfNotZero(label);
    GeBB(l, r, label);  // the low bytes as two bytes
}

void GeWC(const Op& l, const Op& r, Label label) {
    // k = 0 never gets here: a word is always at least 0.
    const Constant c = ConstantOf(r.name);
    const std::string& L = l.name;
    if (c.k == 65535) {  // only 65535 itself
        BranchIfEqual_CW(r.name, L, label);
        return;
    }
    if (c.k == 1) {  // Movf L,W; Iorwf LH,W; jump if NZ
        EmitMovf(L, false);
        EmitIorwf(H(L), false);
        JumpIfNotZero(label);
        return;
    }
    if (c.k <= 255) {  // a high byte means above; else the low byte decides
        EmitMovf(H(L), true);
        JumpIfNotZero(label);
        if (BankZeroForms()) {
            if (c.k == 255) {
                EmitInfsnzToW(L);
            } else {
                EmitMovlw(Lit(c.k));
                EmitCpfslt(L);
            }
            FarJump(label);
        } else if (c.k == 255) {
            EmitIncf(L, false);
            JumpIfZero(label);
        } else {
            EmitMovlw(Lit(c.k));
            EmitSubwf(L, false);
            JumpIfCarry(label);
        }
        return;
    }
    if (c.k == 256) {  // any high byte
        if (BankZeroForms()) {
            EmitTstfsz(H(L));
            FarJump(label);
        } else {
            EmitMovf(H(L), true);
            JumpIfNotZero(label);
        }
        return;
    }
    if (BankZeroForms()) {  // L - k over two bytes
        SubtractLiterals({{L, Lit(c.k0)}, {H(L), Lit(c.k1)}});
        JumpIfCarry(label);
        return;
    }
    // Movlw k1; Subwf LH,W; Movlw k0; guard(LH, L) Subwf L,W; jump if C: equal high bytes
    // leave it to the low bytes.
    EmitMovlw(Lit(c.k1));
    EmitSubwf(H(L), false);
    EmitMovlw(Lit(c.k0));
    Guard(H(L), L, [&] { EmitSubwf(L, false); });
    JumpIfCarry(label);
}

void GeWT(const Op& l, const Op& r, Label label) {
    UseSystemVariable("PP0");
    MoveBitToWreg(r.name, r.bit);  // the bit into PP0
    EmitMovwf("PP0");
    EmitMovf(H(l.name), true);  // Movf LH,F; jump if NZ
    JumpIfNotZero(label);
    EmitMovf("PP0", false);  // Movf PP0,W; Subwf L,W; jump if C
    EmitSubwf(l.name, false);
    JumpIfCarry(label);
}

void GeWW(const Op& l, const Op& r, Label label) {
    SubtractVariables(l.name, r.name, 2);
    JumpIfCarry(label);
}

void GeWD(const Op& l, const Op& r, Label label) {
    // signed: a negative R is below L; upper bytes of R set mean R > L; then the word bytes.
    const std::string cp = NewLocalLabel();
    SignedJumpIfNegative(HHH(r.name), label);
    for (auto part : {HHH, HH}) {
        EmitMovf(part(r.name), true);
        EmitBnz(cp);
    }
    WordBytesDecide(l, r, cp, label);
}

void GeDB(const Op& l, const Op& r, Label label) {
    // signed: a negative L is below any byte; an upper byte of L set means L > R.
    const std::string cp = NewLocalLabel();
    SignedLeaveIfNegative(HHH(l.name), cp);
    for (auto part : {HHH, HH, H}) {
        EmitMovf(part(l.name), true);
        JumpIfNotZero(label);
    }
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    JumpIfCarry(label);
    if (SignedDwords()) PlaceLocalLabel(cp);
    ResetRamBank();
}

void GeDC(const Op& l, const Op& r, Label label) {
    const Constant c = ConstantOf(r.name);
    const int64_t k = c.Signed();
    const std::string& L = l.name;
    if (k < 0 && SignedDwords()) {  // a dword that is not negative is above k; else L - k
        JumpIfBitClear(HHH(L), 7, label);
        SubtractLiterals({{L, Lit(c.k0)}, {H(L), Lit(c.k1)}, {HH(L), Lit(c.k2)}, {HHH(L), Lit(c.k3)}});
        JumpIfCarry(label);
        return;
    }
    if (k == 0) {  // in both settings
        JumpIfBitClear(HHH(L), 7, label);
        return;
    }
    const std::string cp = NewLocalLabel();
    SignedLeaveIfNegative(HHH(L), cp);
    if (k == 1) {  // any byte set
        EmitMovf(L, false);
        for (auto part : {H, HH, HHH}) EmitIorwf(part(L), false);
        JumpIfNotZero(label);
    } else if (k == 255) {  // an upper byte set, or the low byte 255
        EmitMovf(H(L), false);
        EmitIorwf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        EmitIncf(L, false);
        JumpIfZero(label);
    } else if (k >= 2 && k <= 254) {  // an upper byte set, or (k-1) - L borrows
        for (auto part : {HHH, HH, H}) {
            EmitMovf(part(L), true);
            JumpIfNotZero(label);
        }
        EmitMovf(L, false);
        EmitSublw(Lit(k - 1));
        JumpIfNoCarry(label);
    } else if (k == 256) {  // any byte above the lowest
        EmitMovf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        EmitMovf(H(L), false);
        JumpIfNotZero(label);
    } else if (k >= 257 && k <= 65534) {  // the upper bytes, then L - k over two bytes
        EmitMovf(HHH(L), true);
        JumpIfNotZero(label);
        EmitMovf(HH(L), false);
        JumpIfNotZero(label);
        SubtractLiterals({{L, Lit(c.k0)}, {H(L), Lit(c.k1)}});
        JumpIfCarry(label);
    } else if (k == 65535) {
        EmitMovf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        SubtractLiterals({{L, "255"}, {H(L), "255"}});
        JumpIfCarry(label);
    } else if (k == 65536) {  // the top byte, then 0 - LHH borrows when LHH is not 0
        EmitMovf(HHH(L), true);
        JumpIfNotZero(label);
        EmitMovf(HH(L), false);
        EmitSublw("0");
        JumpIfNoCarry(label);
    } else {
        SubtractLiterals({{L, Lit(c.k0)}, {H(L), Lit(c.k1)}, {HH(L), Lit(c.k2)}, {HHH(L), Lit(c.k3)}});
        JumpIfCarry(label);
    }
    if (SignedDwords()) PlaceLocalLabel(cp);
    ResetRamBank();
}

void GeDT(const Op& l, const Op& r, Label label) { BitAgainstDword(r, l, false, label); }

void GeDW(const Op& l, const Op& r, Label label) {
    // signed: a negative L is below any word; upper bytes of L set mean L > R; then the words.
    const std::string cp = NewLocalLabel();
    SignedLeaveIfNegative(HHH(l.name), cp);
    for (auto part : {HHH, HH}) {
        EmitMovf(part(l.name), true);
        JumpIfNotZero(label);
    }
    WordBytesDecide(l, r, cp, label);
}

void GeDD(const Op& l, const Op& r, Label label) {
    DwordSubtractionJump(l.name, r.name, true, true, label);  // L - R over four bytes
}

void GeFC(const Op& l, const Op& r, Label label) {
    const double K = RealOf(r.name);
    const std::string& L = l.name;
    if (K == 0) {  // Movf L,F; jump if Z; jump if LH,7 clear
        EmitMovf(L, true);
        JumpIfZero(label);
        JumpIfBitClear(H(L), 7, label);
        return;
    }
    const FloatPattern p = FloatPatternOf(r.name);
    if (K > 0 && p.S == 0 && p.M == 0 && p.N == 0) {
        // A power of two: a positive L reaches it when its exponent does.
        const std::string cp = NewLocalLabel();
        JumpIfBitSet(H(L), 7, cp);
        BranchIfLessOrEqual_CB(Lit(p.E), L, label);
        PlaceLocalLabel(cp);
        return;
    }
    if (K < 0) {  // a positive L is above K; of two negatives the smaller magnitude is above
        JumpIfBitClear(H(L), 7, label);
        const FloatPattern q = PatternPlusOne(p);
        SubtractFloatPattern(L, Lit(q.N), q);
        JumpIfNoCarry(label);
        return;
    }
    // Btfsc LH,7; Bra cp; L - K over the four bytes; jump if C; cp:
    const std::string cp = NewLocalLabel();
    EmitBtfscBanked(H(L), 7);
    EmitBra(cp);
    SubtractFloatPattern(L, Lit(p.N), p);
    JumpIfCarry(label);
    PlaceLocalLabel(cp);
}

void GeFF(const Op& l, const Op& r, Label label) {
    FloatCall(FloatRoutine::GreaterOrEqual, [&] { FloatToAarg(l); }, [&] { FloatToBarg(r); });
    JumpIfZero(label);
}

// FB, FT, FW, FD: the integer is converted into B first, because a conversion passes through A.
void GeFloatInteger(const Op& l, const Op& r, Label label) {
    FloatCall(FloatRoutine::GreaterOrEqual, [&] { ConvertToBarg(r); }, [&] { FloatToAarg(l); });
    JumpIfZero(label);
}

// ---------------------------------------------------------------------------------------------
// LessOrEqual: the members with rules of their own; the others are forwards.
// ---------------------------------------------------------------------------------------------

void LeBB(const Op& l, const Op& r, Label label) {
    EmitMovf(l.name, false);
    if (BankZeroForms()) {  // Movf L,W; Cpfslt R; far jump
        EmitCpfslt(r.name);
        FarJump(label);
        return;
    }
    EmitSubwf(r.name, false);  // Movf L,W; Subwf R,W; jump if C
    JumpIfCarry(label);
}

// Against 0 these never get here: "byte <= 0" is "byte = 0" by then, and "0 <= x" always holds.

void LeCC(const Op& l, const Op& r, Label label) {
    if (RealOf(l.name) <= RealOf(r.name)) AlwaysJump(label);
}

void LeTT(const Op& l, const Op& r, Label label) {
    JumpIfBitClear(l.name, l.bit, label);
    JumpIfBitSet(r.name, r.bit, label);
}

void LeWW(const Op& l, const Op& r, Label label) {
    SubtractVariables(r.name, l.name, 2);
    JumpIfCarry(label);
}

void LeDD(const Op& l, const Op& r, Label label) {
    DwordSubtractionJump(l.name, r.name, false, true, label);  // R - L over four bytes
}

// Forwards with the operands exchanged, through the named GreaterOrEqual members.

}  // namespace

const BranchTable& GreaterOrEqualBranches() {
    // Rows: left B, C, T, W, D, F; columns: right B, C, T, W, D, F.
    static const BranchTable table{{
        {GeBB, GeBC, GeBT, GeBW, GeBD, GeIntegerFloat},
        {GeCB, GeCC, GeCT, GeCW, GeCD, GeCF},
        {GeTB, GeTC, GeTT, GeTW, GeTD, GeIntegerFloat},
        {GeWB, GeWC, GeWT, GeWW, GeWD, GeIntegerFloat},
        {GeDB, GeDC, GeDT, GeDW, GeDD, GeIntegerFloat},
        {GeFloatInteger, GeFC, GeFloatInteger, GeFloatInteger, GeFloatInteger, GeFF},
    }};
    return table;
}

const BranchTable& LessOrEqualBranches() {
    static const BranchTable table{{
        {LeBB, Swapped<BranchIfGreaterOrEqual_CB>, SwappedBitToLeft<BranchIfGreaterOrEqual_TB>,
         Swapped<BranchIfGreaterOrEqual_WB>, Swapped<BranchIfGreaterOrEqual_DB>,
         Swapped<BranchIfGreaterOrEqual_FB>},
        {Swapped<BranchIfGreaterOrEqual_BC>, LeCC, SwappedBitToLeft<BranchIfGreaterOrEqual_TC>,
         Swapped<BranchIfGreaterOrEqual_WC>, Swapped<BranchIfGreaterOrEqual_DC>,
         Swapped<BranchIfGreaterOrEqual_FC>},
        {SwappedBitToRight<BranchIfGreaterOrEqual_BT>, SwappedBitToRight<BranchIfGreaterOrEqual_CT>, LeTT,
         SwappedBitToRight<BranchIfGreaterOrEqual_WT>, SwappedBitToRight<BranchIfGreaterOrEqual_DT>,
         SwappedBitToRight<BranchIfGreaterOrEqual_FT>},
        {Swapped<BranchIfGreaterOrEqual_BW>, Swapped<BranchIfGreaterOrEqual_CW>,
         SwappedBitToLeft<BranchIfGreaterOrEqual_TW>, LeWW, Swapped<BranchIfGreaterOrEqual_DW>,
         Swapped<BranchIfGreaterOrEqual_FW>},
        {Swapped<BranchIfGreaterOrEqual_BD>, Swapped<BranchIfGreaterOrEqual_CD>,
         SwappedBitToLeft<BranchIfGreaterOrEqual_TD>, Swapped<BranchIfGreaterOrEqual_WD>, LeDD,
         Swapped<BranchIfGreaterOrEqual_FD>},
        {Swapped<BranchIfGreaterOrEqual_BF>, Swapped<BranchIfGreaterOrEqual_CF>,
         SwappedBitToLeft<BranchIfGreaterOrEqual_TF>, Swapped<BranchIfGreaterOrEqual_WF>,
         Swapped<BranchIfGreaterOrEqual_DF>, Swapped<BranchIfGreaterOrEqual_FF>},
    }};
    return table;
}

}  // namespace compiler::compare_rules
