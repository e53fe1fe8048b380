// The Greater and Less branch members.
//
// Greater members jump when left > right; most Less members are the Greater member of the
// mirrored pair with the operands exchanged. Byte and word operands compare unsigned, dwords
// signed unless UNSIGNED_DWORDS (the steps marked "signed" below). The sign tests that some rows
// use for a byte or word against the constant 0 never run: an unsigned operand against 0 is
// rewritten or decided in BranchIf before a member is called.
#include "compiler/control/Compare_rules.h"

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler::compare_rules {

namespace {

// Byte i (0 the lowest) of a multi-byte variable.
std::string ByteOf(const std::string& x, int i) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    return x + suffix[i];
}

// Byte i of a 32-bit value.
uint32_t ByteOf(uint32_t v, int i) { return (v >> (8 * i)) & 255; }

// A negative dword skips the rest: Btfsc xHHH,7; Bra cp (only while dwords are signed).
void SignedGuard(const std::string& x, const std::string& cp) {
    if (!SignedDwords()) return;
    EmitBtfscBanked(HHH(x), 7);
    EmitBra(cp);
}

// The end of a chain: the local label, then bank 0 again when asked.
void EndChain(const std::string& cp, bool reset) {
    PlaceLocalLabel(cp);
    if (reset) ResetRamBank();
}

// W = x - j over the bytes from the lowest nonzero byte of j up to byte `top`; the carry is set
// when x (those bytes) >= j. The bytes of j below the first nonzero one are 0 and cannot borrow.
void SubtractFromLowestNonzero(const std::string& x, uint32_t j, int top) {
    int first = 0;
    while (first < top && ByteOf(j, first) == 0) ++first;
    for (int i = first; i <= top; ++i) {
        EmitMovlw(Lit(ByteOf(j, i)));
        i == first ? EmitSubwf(ByteOf(x, i), false) : EmitSubwfb(ByteOf(x, i), false);
    }
}

// W = x - k over the bytes 0 to `top`, Movlw k.i; Subwf / Subwfb x.i,W; carry set when x >= k.
void SubtractConstant(const std::string& x, uint32_t k, int top) {
    for (int i = 0; i <= top; ++i) {
        EmitMovlw(Lit(ByteOf(k, i)));
        i == 0 ? EmitSubwf(ByteOf(x, i), false) : EmitSubwfb(ByteOf(x, i), false);
    }
}

// One byte pair: W = R - L borrows when L > R.
void ByteGreater(const std::string& l, const std::string& r, const std::string& label) {
    EmitMovf(l, false);
    EmitSubwf(r, false);
    JumpIfNoCarry(label);
}

// Two bytes of L > R: the high bytes decide unless they are equal (L below R there goes to cp),
// then the low bytes.
void WordGreater(const std::string& l, const std::string& r, const std::string& cp, const std::string& label) {
    ByteGreater(H(l), H(r), label);
    EmitBnz(cp);
    ByteGreater(l, r, label);
}

void GreaterFloat(const std::function<void()>& loadA, const std::function<void()>& loadB,
                  const std::string& label) {
    FloatCall(FloatRoutine::Greater, loadA, loadB);
    JumpIfZero(label);
}

bool HoldsAtCompileTime(Relation rel, const Op& l, const Op& r) {
    double a = RealOf(l.name), b = RealOf(r.name);
    return rel == Relation::Greater ? a > b : a < b;
}

// ---------------------------------------------------------------------------------------------
// Greater
// ---------------------------------------------------------------------------------------------

void GreaterBB(const Op& l, const Op& r, const std::string& label) { ByteGreater(l.name, r.name, label); }

void GreaterBC(const Op& l, const Op& r, const std::string& label) {
    // k = 0 (a sign test) never arrives: an unsigned byte > 0 is rewritten to <> 0.
    const Constant c = ConstantOf(r.name);
    if (c.k >= 255) return;  // no byte is above 255
    EmitMovlw(Lit(c.k + 1));
    if (BankZeroForms()) {  // Cpfslt L; far jump
        EmitCpfslt(l.name);
        FarJump(label);
        return;
    }
    EmitSubwf(l.name, false);  // L - (k + 1) leaves the carry when L > k
    JumpIfCarry(label);
}

void GreaterBT(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    MoveBitToWreg(r.name, r.bit);
    EmitSubwf(l.name, false);
    EmitBz(cp);
    JumpIfCarry(label);
    PlaceLocalLabel(cp);
}

void GreaterBW(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    EmitMovf(H(r.name), true);  // a word of 256 or more is above any byte
    EmitBnz(cp);
    ByteGreater(l.name, r.name, label);
    EndChain(cp, true);
}

void GreaterBD(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    if (SignedDwords()) JumpIfBitSet(HHH(r.name), 7, label);  // a negative dword is below any byte
    for (int i = 3; i >= 1; --i) {
        EmitMovf(ByteOf(r.name, i), false);
        EmitBnz(cp);
    }
    ByteGreater(l.name, r.name, label);
    EndChain(cp, true);
}

void GreaterCB(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(l.name);
    // k = 0 (a sign test) never arrives: 0 > an unsigned byte is decided in front.
    if (c.k == 0) return;
    if (c.k == 1) {  // 1 > R: R = 0
        EmitMovf(r.name, true);
        JumpIfZero(label);
        return;
    }
    if (c.k > 255) {
        AlwaysJump(label);
        return;
    }
    if (BankZeroForms()) {
        if (c.k == 255) {  // Incfsz R,W skips only for R = 255
            EmitIncfsz(r.name, false);
        } else {
            EmitMovlw(Lit(c.k - 1));
            EmitCpfsgt(r.name);
        }
        FarJump(label);
        return;
    }
    EmitMovlw(Lit(c.k));  // R - k borrows when R < k
    EmitSubwf(r.name, false);
    JumpIfNoCarry(label);
}

void GreaterCC(const Op& l, const Op& r, const std::string& label) {
    if (HoldsAtCompileTime(Relation::Greater, l, r)) AlwaysJump(label);
}

void GreaterCT(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(l.name);
    if (c.k == 0) return;  // 0 is above no bit
    if (c.k == 1)
        JumpIfBitClear(r.name, r.bit, label);
    else
        AlwaysJump(label);
}

// Constant > word.
void GreaterCW(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(l.name);
    const uint32_t k = c.k;
    // k = 0 (a sign test) never arrives: 0 > an unsigned word is decided in front.
    if (k == 0) return;
    if (k == 1) {  // R = 0
        EmitMovf(r.name, false);
        EmitIorwf(H(r.name), false);
        JumpIfZero(label);
        return;
    }
    if (k == 256) {  // R below 256: RH = 0
        EmitMovf(H(r.name), true);
        JumpIfZero(label);
        return;
    }
    if (BankZeroForms()) {
        if (k <= 255) {
            std::string cp = NewLocalLabel();
            EmitMovf(H(r.name), true);
            k == 255 ? EmitBnz(cp) : JumpIfNotZero(cp);
            if (k == 255) {
                EmitIncfsz(r.name, false);
            } else {
                EmitMovlw(Lit(k - 1));
                EmitCpfsgt(r.name);
            }
            FarJump(label);
            PlaceLocalLabel(cp);
            return;
        }
        EmitMovlw(Lit(c.k0));  // R - k over two bytes borrows when R < k
        EmitSubwf(r.name, false);
        EmitMovlw(Lit(c.k1));
        EmitSubwfb(H(r.name), false);
        JumpIfNoCarry(label);
        return;
    }
    std::string cp = NewLocalLabel();
    if (k <= 255) {
        EmitMovf(H(r.name), true);
        JumpIfNotZero(cp);
    } else {
        EmitMovlw(Lit(c.k1));  // the high bytes decide unless they are equal
        EmitSubwf(H(r.name), false);
        JumpIfNoCarry(label);
        JumpIfNotZero(cp);
        EmitMovlw(Lit(c.k0));
        EmitSubwf(r.name, false);
        JumpIfNoCarry(label);
        PlaceLocalLabel(cp);
        return;
    }
    EmitMovlw(Lit(k));
    EmitSubwf(r.name, false);
    JumpIfNoCarry(label);
    PlaceLocalLabel(cp);
}

// Constant > dword: from the top byte down, the first byte that differs decides.
void GreaterCD(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(l.name);
    std::string cp = NewLocalLabel();
    if (SignedDwords()) {
        if (c.Negative()) {  // a non-negative dword is never below a negative constant
            EmitBtfssBanked(HHH(r.name), 7);
            EmitBra(cp);
        } else {
            JumpIfBitSet(HHH(r.name), 7, label);
        }
    }
    for (int i = 3; i >= 0; --i) {
        EmitMovlw(Lit(ByteOf(c.k, i)));
        EmitSubwf(ByteOf(r.name, i), false);
        JumpIfNoCarry(label);
        if (i > 0) EmitBnz(cp);
    }
    EndChain(cp, true);
}

void GreaterTB(const Op& l, const Op& r, const std::string& label) {
    MoveBitToWreg(l.name, l.bit);  // R - L borrows when L > R
    EmitSubwf(r.name, false);
    JumpIfNoCarry(label);
}

void GreaterTC(const Op& l, const Op& r, const std::string& label) {
    // A bit is above 0 when set and above no other constant.
    if (ConstantOf(r.name).k == 0) JumpIfBitSet(l.name, l.bit, label);
}

void GreaterTT(const Op& l, const Op& r, const std::string& label) {
    std::string p = NewLocalLabel("P@LB");  // L set and R clear
    JumpIfBitClear(l.name, l.bit, p);
    JumpIfBitClear(r.name, r.bit, label);
    PlaceLocalLabel(p);
}

void GreaterTW(const Op& l, const Op& r, const std::string& label) {
    UseSystemVariable("PP0");
    std::string cp = NewLocalLabel();
    MoveBitToWreg(l.name, l.bit);
    EmitMovwf("PP0");
    EmitMovf(H(r.name), true);
    EmitBnz(cp);
    EmitMovf(r.name, false);  // PP0 - R: equal is not greater, no borrow is
    EmitSubwf("PP0", false);
    EmitBz(cp);
    JumpIfCarry(label);
    EndChain(cp, !BankZeroForms());
}

void GreaterTD(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    MoveBitToDword(l.name, l.bit, "PP2");
    DwordBytesFromTop(r.name, "PP2", cp);  // R - L borrows when L > R
    JumpIfNoCarry(label);
}

void GreaterWB(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(H(l.name), true);  // a word of 256 or more is above any byte
    JumpIfNotZero(label);
    ByteGreater(l.name, r.name, label);
}

// Word > constant; the rows for k = 255 and below look at the high byte first.
void GreaterWC(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(r.name);
    const uint32_t k = c.k;
    // k = 0 (a sign test) never arrives: an unsigned word > 0 is rewritten to <> 0.
    if (k >= 65535) return;
    const std::string L = l.name, LH = H(l.name);
    if (k <= 255) {
        if (k == 255) {  // any nonzero high byte
            if (BankZeroForms()) {
                EmitTstfsz(LH);
                FarJump(label);
            } else {
                EmitMovf(LH, true);
                JumpIfNotZero(label);
            }
            return;
        }
        EmitMovf(LH, true);
        JumpIfNotZero(label);
        if (k == 254) {  // only L = 255 is above 254
            if (BankZeroForms()) {
                EmitInfsnzToW(L);
                FarJump(label);
            } else {
                EmitIncf(L, false);
                JumpIfZero(label);
            }
            return;
        }
        EmitMovlw(Lit(k + 1));
        if (BankZeroForms()) {
            EmitCpfslt(L);
            FarJump(label);
        } else {
            EmitSubwf(L, false);
            JumpIfCarry(label);
        }
        return;
    }
    if (c.k0 == 255) {  // L > kh * 256 + 255: LH > kh
        EmitMovlw(Lit(c.kh + 1));
        EmitSubwf(LH, false);
        JumpIfCarry(label);
        return;
    }
    if (BankZeroForms()) {  // L - (k + 1) over two bytes
        EmitMovlw(Lit(c.k0 + 1));
        EmitSubwf(L, false);
        EmitMovlw(Lit(c.kh));
        EmitSubwfb(LH, false);
        JumpIfCarry(label);
        return;
    }
    std::string cp = NewLocalLabel();
    EmitMovlw(Lit(c.kh));  // the high bytes decide unless they are equal
    EmitSubwf(LH, false);
    JumpIfNoCarry(cp);
    JumpIfNotZero(label);
    if (c.k0 == 0) {
        EmitMovf(L, false);
        JumpIfNotZero(label);
    } else {
        EmitMovlw(Lit(c.k0 + 1));
        EmitSubwf(L, false);
        JumpIfCarry(label);
    }
    EndChain(cp, true);
}

void GreaterWT(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    EmitMovf(H(l.name), true);
    JumpIfNotZero(label);
    MoveBitToWreg(r.name, r.bit);
    EmitSubwf(l.name, false);
    EmitBz(cp);
    JumpIfCarry(label);
    EndChain(cp, !BankZeroForms());
}

void GreaterWW(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(l.name, false);  // R - L borrows when L > R
    EmitSubwf(r.name, false);
    EmitMovf(H(l.name), false);
    EmitSubwfb(H(r.name), false);
    JumpIfNoCarry(label);
}

void GreaterWD(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    if (SignedDwords()) JumpIfBitSet(HHH(r.name), 7, label);
    EmitMovf(HHH(r.name), false);
    EmitBnz(cp);
    EmitMovf(HH(r.name), false);
    EmitBnz(cp);
    WordGreater(l.name, r.name, cp, label);
    EndChain(cp, true);
}

void GreaterDB(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    SignedGuard(l.name, cp);
    EmitMovf(HHH(l.name), true);
    JumpIfNotZero(label);
    EmitMovf(HH(l.name), false);
    JumpIfNotZero(label);
    EmitMovf(H(l.name), false);
    JumpIfNotZero(label);
    ByteGreater(l.name, r.name, label);
    EndChain(cp, true);
}

// Dword > constant. The subtraction rows subtract j = k + 1 and jump when no borrow is left.
void GreaterDC(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(r.name);
    const uint32_t k = c.k, j = k + 1;
    const std::string L = l.name;
    if (k == 0xFFFFFFFFu) {  // the constant -1: every non-negative dword is above it
        if (SignedDwords()) JumpIfBitClear(HHH(L), 7, label);
        return;
    }
    std::string cp = NewLocalLabel();
    if (k > 0xFFFFFF && c.Negative() && SignedDwords())
        JumpIfBitClear(HHH(L), 7, label);
    else
        SignedGuard(L, cp);
    bool reset = true;
    if (k == 0) {
        EmitMovf(L, false);
        for (int i = 1; i <= 3; ++i) EmitIorwf(ByteOf(L, i), false);
        JumpIfNotZero(label);
    } else if (k <= 254) {
        EmitMovf(H(L), false);
        EmitIorwf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        EmitMovlw(Lit(k + 1));
        EmitSubwf(L, false);
        JumpIfCarry(label);
    } else if (k == 255) {
        EmitMovf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        EmitMovf(H(L), true);
        JumpIfNotZero(label);
    } else if (k <= 65534) {
        EmitMovf(HH(L), false);
        EmitIorwf(HHH(L), false);
        JumpIfNotZero(label);
        SubtractFromLowestNonzero(L, j, 1);
        JumpIfCarry(label);
        reset = c.k0 != 255 || !BankZeroForms();
    } else if (k == 65535) {
        EmitMovf(HHH(L), true);
        JumpIfNotZero(label);
        EmitMovf(HH(L), true);
        JumpIfNotZero(label);
    } else if (k <= 16777214) {
        EmitMovf(HHH(L), true);
        JumpIfNotZero(label);
        SubtractFromLowestNonzero(L, j, 2);
        JumpIfCarry(label);
    } else if (k == 16777215) {
        EmitMovf(HHH(L), true);
        JumpIfNotZero(label);
    } else {
        SubtractFromLowestNonzero(L, j, 3);
        JumpIfCarry(label);
        reset = !BankZeroForms();
    }
    EndChain(cp, reset);
}

void GreaterDT(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    MoveBitToDword(r.name, r.bit, "PP2");
    DwordBytesFromTop("PP2", l.name, cp);  // R - L borrows when L > R
    JumpIfNoCarry(label);
}

void GreaterDW(const Op& l, const Op& r, const std::string& label) {
    std::string cp = NewLocalLabel();
    SignedGuard(l.name, cp);
    EmitMovf(HHH(l.name), true);
    JumpIfNotZero(label);
    EmitMovf(HH(l.name), false);
    JumpIfNotZero(label);
    WordGreater(l.name, r.name, cp, label);
    EndChain(cp, true);
}

void GreaterDD(const Op& l, const Op& r, const std::string& label) {
    DwordSubtractionJump(l.name, r.name, false, false, label);  // R - L borrows when L > R
}

// Integer > float: the integer converted into A, the float into B.
void GreaterXF(const Op& l, const Op& r, const std::string& label) {
    GreaterFloat([&] { ConvertToAarg(l); }, [&] { FloatToBarg(r); }, label);
}

// Float or constant > float or constant (at least one of them a float).
void GreaterFF(const Op& l, const Op& r, const std::string& label) {
    GreaterFloat([&] { FloatToAarg(l); }, [&] { FloatToBarg(r); }, label);
}

// Float > integer: the integer goes into B first, its conversion passes through A.
void GreaterFX(const Op& l, const Op& r, const std::string& label) {
    GreaterFloat([&] { ConvertToBarg(r); }, [&] { FloatToAarg(l); }, label);
}

void GreaterFC(const Op& l, const Op& r, const std::string& label) {
    if (RealOf(r.name) == 0.0) {  // nonzero exponent and the sign clear
        std::string cp = NewLocalLabel();
        EmitMovf(l.name, true);
        EmitBz(cp);
        JumpIfBitClear(H(l.name), 7, label);
        PlaceLocalLabel(cp);
        return;
    }
    GreaterFF(l, r, label);
}

// ---------------------------------------------------------------------------------------------
// Less
// ---------------------------------------------------------------------------------------------

void LessBB(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(r.name, false);  // L - R borrows when L < R
    EmitSubwf(l.name, false);
    JumpIfNoCarry(label);
}

void LessBC(const Op& l, const Op& r, const std::string& label) {
    if (ConstantOf(r.name).k == 0) return;  // no byte is below 0
    BranchIfGreater_CB(r.name, l.name, label);
}

void LessCB(const Op& l, const Op& r, const std::string& label) {
    if (ConstantOf(l.name).k == 0) {  // 0 - R borrows for any R but 0
        EmitMovf(r.name, false);
        EmitSublw("0");
        JumpIfNoCarry(label);
        return;
    }
    BranchIfGreater_BC(r.name, l.name, label);
}

void LessCC(const Op& l, const Op& r, const std::string& label) {
    if (HoldsAtCompileTime(Relation::Less, l, r)) AlwaysJump(label);
}

void LessCW(const Op& l, const Op& r, const std::string& label) {
    if (ConstantOf(l.name).k == 0) {  // any word but 0
        EmitMovf(H(r.name), true);
        JumpIfNotZero(label);
        EmitMovf(r.name, false);
        EmitSublw("0");
        JumpIfNoCarry(label);
        return;
    }
    BranchIfGreater_WC(r.name, l.name, label);
}

void LessWC(const Op& l, const Op& r, const std::string& label) {
    if (ConstantOf(r.name).k == 0) return;  // no word is below 0
    BranchIfGreater_CW(r.name, l.name, label);
}

void LessTT(const Op& l, const Op& r, const std::string& label) {
    BranchIfGreater_TT(r.name, r.bit, l.name, l.bit, label);
}

void LessWW(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(r.name, false);  // L - R borrows when L < R
    EmitSubwf(l.name, false);
    EmitMovf(H(r.name), false);
    EmitSubwfb(H(l.name), false);
    JumpIfNoCarry(label);
}

// Dword < constant: a negative dword is below every constant from 0 up (signed dwords).
void LessDC(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(r.name);
    const uint32_t k = c.k;
    const std::string L = l.name;
    if (k > 0xFFFFFF) {
        std::string p;
        if (SignedDwords()) {
            if (c.Negative()) {  // a non-negative dword is never below a negative constant
                p = NewLocalLabel("P@LB");
                EmitBtfssBanked(HHH(L), 7);
                EmitBra(p);
            } else {
                JumpIfBitSet(HHH(L), 7, label);
            }
        }
        SubtractConstant(L, k, 3);
        JumpIfNoCarry(label);
        if (!p.empty()) PlaceLocalLabel(p);
        return;
    }
    if (SignedDwords()) JumpIfBitSet(HHH(L), 7, label);
    if (k == 0) return;
    std::string p = NewLocalLabel("P@LB");
    if (k <= 255) {
        EmitMovf(H(L), false);
        EmitIorwf(HH(L), false);
        EmitIorwf(HHH(L), false);
        EmitBnz(p);
        if (k < 255) {
            EmitMovlw(Lit(k));
            EmitSubwf(L, false);
            JumpIfNoCarry(label);
        } else if (BankZeroForms()) {  // any low byte but 255
            EmitIncfsz(L, false);
            FarJump(label);
        } else {
            EmitIncf(L, false);
            JumpIfNotZero(label);
        }
    } else if (k <= 65535) {
        EmitMovf(HH(L), false);
        EmitIorwf(HHH(L), false);
        EmitBnz(p);
        SubtractConstant(L, k, 1);
        JumpIfNoCarry(label);
    } else {
        EmitMovf(HHH(L), true);
        EmitBnz(p);
        SubtractConstant(L, k, 2);
        JumpIfNoCarry(label);
    }
    EndChain(p, true);
}

void LessDD(const Op& l, const Op& r, const std::string& label) {
    DwordSubtractionJump(l.name, r.name, true, false, label);  // L - R borrows when L < R
}

// The forwards: Greater with the operands exchanged, through the named members.

}  // namespace

// Rows left B C T W D F, columns right B C T W D F.
const BranchTable& GreaterBranches() {
    static const BranchTable table{{
        {GreaterBB, GreaterBC, GreaterBT, GreaterBW, GreaterBD, GreaterXF},
        {GreaterCB, GreaterCC, GreaterCT, GreaterCW, GreaterCD, GreaterFF},
        {GreaterTB, GreaterTC, GreaterTT, GreaterTW, GreaterTD, GreaterXF},
        {GreaterWB, GreaterWC, GreaterWT, GreaterWW, GreaterWD, GreaterXF},
        {GreaterDB, GreaterDC, GreaterDT, GreaterDW, GreaterDD, GreaterXF},
        {GreaterFX, GreaterFC, GreaterFX, GreaterFX, GreaterFX, GreaterFF},
    }};
    return table;
}

const BranchTable& LessBranches() {
    static const BranchTable table{{
        {LessBB, LessBC, SwappedBitToLeft<BranchIfGreater_TB>, Swapped<BranchIfGreater_WB>,
         Swapped<BranchIfGreater_DB>, Swapped<BranchIfGreater_FB>},
        {LessCB, LessCC, SwappedBitToLeft<BranchIfGreater_TC>, LessCW, Swapped<BranchIfGreater_DC>,
         Swapped<BranchIfGreater_FC>},
        {SwappedBitToRight<BranchIfGreater_BT>, SwappedBitToRight<BranchIfGreater_CT>, LessTT,
         SwappedBitToRight<BranchIfGreater_WT>, SwappedBitToRight<BranchIfGreater_DT>,
         SwappedBitToRight<BranchIfGreater_FT>},
        {Swapped<BranchIfGreater_BW>, LessWC, SwappedBitToLeft<BranchIfGreater_TW>, LessWW,
         Swapped<BranchIfGreater_DW>, Swapped<BranchIfGreater_FW>},
        {Swapped<BranchIfGreater_BD>, LessDC, SwappedBitToLeft<BranchIfGreater_TD>,
         Swapped<BranchIfGreater_WD>, LessDD, Swapped<BranchIfGreater_FD>},
        {Swapped<BranchIfGreater_BF>, Swapped<BranchIfGreater_CF>, SwappedBitToLeft<BranchIfGreater_TF>,
         Swapped<BranchIfGreater_WF>, Swapped<BranchIfGreater_DF>, Swapped<BranchIfGreater_FF>},
    }};
    return table;
}

}  // namespace compiler::compare_rules
