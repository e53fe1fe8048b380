// The Equal and NotEqual branch members.
//
// Every Equal member jumps to the label when the two operands are equal and falls through
// otherwise; every NotEqual member jumps when they differ. The two relations share a body where
// only the final jump's sense differs (Equal jumps on Z, NotEqual on NZ). A member with the
// operands the other way round forwards to the named member, so it passes the checks of
// BranchIf once more (Compare_rules.h).
#include <cstdint>
#include <string>

#include "compiler/control/Compare_rules.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler::compare_rules {

namespace {

// The final jump of a shared body: on Z for Equal, on NZ for NotEqual.
void JumpOnResult(bool equal, const std::string& label) {
    equal ? JumpIfZero(label) : JumpIfNotZero(label);
}

// ---------------------------------------------------------------------------------------------
// Bodies both relations use
// ---------------------------------------------------------------------------------------------

// Byte against bit: W becomes 1 - L when the bit is set and stays L when it is clear.
void ByteAgainstBit(const Op& l, const Op& r, const std::string& label, bool equal) {
    EmitMovf(l.name, false);             // Movf L,W
    EmitBtfscBanked(r.name, r.bit);      // Btfsc R,rb
    EmitSublw("1");                      // Sublw 1
    JumpOnResult(equal, label);
}

// Two bits: one mask when they have the same number, else W = bit L, then 1 - W when bit R is set.
void BitAgainstBit(const Op& l, const Op& r, const std::string& label, bool equal) {
    if (l.bit == r.bit) {                // Movf L,W; Xorwf R,W; Andlw m
        EmitMovf(l.name, false);
        EmitXorwf(r.name, false);
        EmitAndlw(Lit(1LL << l.bit));
    } else {                             // Clrf WREG; Btfsc L,lb; Addlw 1; Btfsc R,rb; Sublw 1
        EmitClrfWreg();
        EmitBtfscBanked(l.name, l.bit);
        EmitAddlw("1");
        EmitBtfscBanked(r.name, r.bit);
        EmitSublw("1");
    }
    JumpOnResult(equal, label);
}

// An integer against a float: the integer converted into A, the float into B, TAEQB@32.
void IntegerAgainstFloat(const Op& l, const Op& r, const std::string& label, bool equal) {
    FloatCall(FloatRoutine::Equal, [&] { ConvertToAarg(l); }, [&] { FloatToBarg(r); });
    JumpOnResult(equal, label);
}

// Two constants are read as floating-point values and decided now.
void ConstantAgainstConstant(const Op& l, const Op& r, const std::string& label, bool equal) {
    if ((RealOf(l.name) == RealOf(r.name)) == equal) AlwaysJump(label);
}

// A constant against a float: zero is told by the exponent byte alone; any other value by the
// four bytes of its encoding, compared as a dword constant.
void ConstantAgainstFloat(const Op& l, const Op& r, const std::string& label, bool equal) {
    if (RealOf(l.name) == 0.0) {
        EmitMovf(r.name, true);          // Movf R,F
        JumpOnResult(equal, label);
        return;
    }
    const std::string pattern = Lit(FloatPatternOf(l.name).AsDword());
    equal ? BranchIfEqual_CD(pattern, r.name, label) : BranchIfNotEqual_CD(pattern, r.name, label);
}

// ---------------------------------------------------------------------------------------------
// Equal
// ---------------------------------------------------------------------------------------------

void EqualBB(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(l.name, false);             // Movf L,W; Subwf R,W; jump if Z
    EmitSubwf(r.name, false);
    JumpIfZero(label);
}

void EqualBC(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(r.name);
    if (IsWregByAddress(l.name)) {       // Xorlw k (W against a constant is tested in place)
        EmitXorlw(Lit(c.k));
    } else if (c.k == 0) {               // Movf L,F
        EmitMovf(l.name, true);
    } else if (c.k == 255) {             // Incf L,W
        EmitIncf(l.name, false);
    } else if (c.k > 255) {              // a byte never equals it
        return;
    } else {                             // Movlw k; Subwf L,W
        EmitMovlw(Lit(c.k));
        EmitSubwf(l.name, false);
    }
    JumpIfZero(label);
}

void EqualBT(const Op& l, const Op& r, const std::string& label) { ByteAgainstBit(l, r, label, true); }

void EqualBW(const Op& l, const Op& r, const std::string& label) {
    const std::string cp = NewLocalLabel();
    if (BankZeroForms()) {               // Movf R,W; Cpfseq L; Bra cp; Movf RH,W; jump if Z
        EmitMovf(r.name, false);
        EmitCpfseq(l.name);
        EmitBra(cp);
        EmitMovf(H(r.name), false);
        JumpIfZero(label);
    } else {                             // Movf RH,F; jump if NZ to cp; Movf R,W; Subwf L,W; jump if Z
        EmitMovf(H(r.name), true);
        JumpIfNotZero(cp);
        EmitMovf(r.name, false);
        EmitSubwf(l.name, false);
        JumpIfZero(label);
    }
    PlaceLocalLabel(cp);
}

void EqualBD(const Op& l, const Op& r, const std::string& label) {
    const std::string cp = NewLocalLabel();
    EmitMovf(HH(r.name), false);         // Movf RHH,W; Iorwf RHHH,W; Bnz cp
    EmitIorwf(HHH(r.name), false);
    EmitBnz(cp);
    EmitMovf(H(r.name), false);          // Movf RH,W; Iorwf RHH,W; Bnz cp
    EmitIorwf(HH(r.name), false);
    EmitBnz(cp);
    EmitMovf(r.name, false);             // Movf R,W; Xorwf L,W; jump if Z
    EmitXorwf(l.name, false);
    JumpIfZero(label);
    PlaceLocalLabel(cp);
}

void EqualBF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, true); }

void EqualCC(const Op& l, const Op& r, const std::string& label) { ConstantAgainstConstant(l, r, label, true); }

// Any constant other than 0 stands for a set bit.
void EqualCT(const Op& l, const Op& r, const std::string& label) {
    ConstantOf(l.name).k != 0 ? JumpIfBitSet(r.name, r.bit, label) : JumpIfBitClear(r.name, r.bit, label);
}

// A constant against a dword: the first row whose condition holds writes the code.
struct ConstantRow {
    bool (*applies)(const Constant& c);
    void (*emit)(const Constant& c, const std::string& r, const std::string& label);
};

template <size_t N>
void FirstRow(const ConstantRow (&rows)[N], const Op& constant, const Op& variable, const std::string& label) {
    const Constant c = ConstantOf(constant.name);
    for (const ConstantRow& row : rows)
        if (row.applies(c)) {
            row.emit(c, variable.name, label);
            return;
        }
}

// Rows shared by the word and dword tables: the low bytes tested first, then the upper bytes
// or'ed in (upper: 1 for a word, 3 for a dword).
void OrUpperBytes(const std::string& r, int from, int upper) {
    const std::string names[] = {r, H(r), HH(r), HHH(r)};
    for (int i = from; i <= upper; ++i) EmitIorwf(names[i], false);
}

// Zero, 1, 2 to 254, 255 and 256 against a word (upper 1) or dword (upper 3); W ends zero exactly
// when they are equal.
void SmallConstantRow(const Constant& c, const std::string& r, int upper) {
    if (c.k == 0) {                      // Movf R.top,W; Iorwf ... R,W (from the top down)
        const std::string names[] = {r, H(r), HH(r), HHH(r)};
        EmitMovf(names[upper], false);
        for (int i = upper - 1; i >= 0; --i) EmitIorwf(names[i], false);
        return;
    }
    if (c.k == 256) {                    // Decf RH,W; Iorwf R,W; Iorwf RHH,W; Iorwf RHHH,W
        EmitDecf(H(r), false);
        EmitIorwf(r, false);
        OrUpperBytes(r, 2, upper);
        return;
    }
    if (c.k == 1) {                      // Decf R,W; Iorwf RH,W ...
        EmitDecf(r, false);
    } else if (c.k == 255) {             // Incf R,W; Iorwf RH,W ...
        EmitIncf(r, false);
    } else {                             // Movf R,W; Xorlw k; Iorwf RH,W ...
        EmitMovf(r, false);
        EmitXorlw(Lit(c.k));
    }
    OrUpperBytes(r, 1, upper);
}

bool IsSmallConstant(const Constant& c) { return c.k <= 256; }

// Decf R,W for k0 = 1, Incf R,W for k0 = 255: Z set when the low byte matches.
void LowByteOneOr255(const Constant& c, const std::string& r) {
    c.k0 == 1 ? EmitDecf(r, false) : EmitIncf(r, false);
}

// The word table. Each row leaves Z set exactly when R = k, and the member adds its jump; the
// relations differ only in the 65535 row, where Equal guards the second Incf and NotEqual always
// branches around it. A Movlw between a test and its guarded Xorwf leaves Z as the test set it;
// when the test failed, W holds a literal that is not zero, so Z stays clear.
struct WordRow {
    bool (*applies)(const Constant& c);
    void (*test)(const Constant& c, const std::string& r, bool equal);
};

const WordRow kWordRows[] = {
    {IsSmallConstant, [](const Constant& c, const std::string& r, bool) { SmallConstantRow(c, r, 1); }},
    {[](const Constant& c) { return c.k == 65534; },
     [](const Constant&, const std::string& r, bool) {
         EmitIncf(r, false);             // Incf R,W; Andwf RH,W; Xorlw 255
         EmitAndwf(H(r), false);
         EmitXorlw("255");
     }},
    {[](const Constant& c) { return c.k == 65535; },
     [](const Constant&, const std::string& r, bool equal) {
         EmitIncf(r, false);             // Incf R,W; guard(R, RH) Incf RH,W (NotEqual: Bnz cp; Incf RH,W; cp:)
         const auto second = [&] { EmitIncf(H(r), false); };
         if (equal) {
             Guard(r, H(r), second);
             return;
         }
         const std::string cp = NewLocalLabel();
         EmitBnz(cp);
         second();
         PlaceLocalLabel(cp);
     }},
    {[](const Constant& c) { return c.k0 == 0; },
     [](const Constant& c, const std::string& r, bool) {
         EmitMovf(H(r), false);          // Movf RH,W; Xorlw kh; Iorwf R,W
         EmitXorlw(Lit(c.kh));
         EmitIorwf(r, false);
     }},
    {[](const Constant& c) { return c.k0 == 1 || c.k0 == 255; },
     [](const Constant& c, const std::string& r, bool) {
         LowByteOneOr255(c, r);          // Decf/Incf R,W; Movlw kh; guard(RH, R) Xorwf RH,W
         EmitMovlw(Lit(c.kh));
         Guard(H(r), r, [&] { EmitXorwf(H(r), false); });
     }},
    {[](const Constant&) { return true; },
     [](const Constant& c, const std::string& r, bool) {
         EmitMovf(H(r), false);          // Movf RH,W; Xorlw kh; Movlw k0; guard(RH, R) Xorwf R,W
         EmitXorlw(Lit(c.kh));
         EmitMovlw(Lit(c.k0));
         Guard(H(r), r, [&] { EmitXorwf(r, false); });
     }},
};

void ConstantAgainstWord(const Op& constant, const Op& word, const std::string& label, bool equal) {
    const Constant c = ConstantOf(constant.name);
    for (const WordRow& row : kWordRows)
        if (row.applies(c)) {
            row.test(c, word.name, equal);
            break;
        }
    JumpOnResult(equal, label);
}

void EqualCW(const Op& l, const Op& r, const std::string& label) { ConstantAgainstWord(l, r, label, true); }

// Movlw k2; Cpfseq RHH; Bra cp; Movf RHHH,W; Xorlw k3; jump if Z; cp: (the top two bytes).
void EqualTopTwoBytes(const Constant& c, const std::string& r, const std::string& label, const std::string& cp) {
    EmitMovlw(Lit(c.k2));
    EmitCpfseq(HH(r));
    EmitBra(cp);
    EmitMovf(HHH(r), false);
    EmitXorlw(Lit(c.k3));
    JumpIfZero(label);
    PlaceLocalLabel(cp);
}

const ConstantRow kEqualDwordRows[] = {
    {IsSmallConstant, [](const Constant& c, const std::string& r, const std::string& label) {
         SmallConstantRow(c, r, 3);
         JumpIfZero(label);
     }},
    {[](const Constant& c) { return c.k <= 65535 && c.k0 == 0; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         const std::string cp = NewLocalLabel();
         EmitMovf(r, false);             // Movf R,W; Iorwf RHH,W; Iorwf RHHH,W; jump if NZ to cp
         EmitIorwf(HH(r), false);
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(cp);
         EmitMovf(H(r), false);          // Movf RH,W; Xorlw k1; jump if Z; cp:
         EmitXorlw(Lit(c.k1));
         JumpIfZero(label);
         PlaceLocalLabel(cp);
     }},
    {[](const Constant& c) { return c.k <= 65535; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         EmitMovf(H(r), false);          // Movf RH,W; Xorlw k1; Movlw k0
         EmitXorlw(Lit(c.k1));
         EmitMovlw(Lit(c.k0));
         if (InSameBank(H(r), r)) {      // Btfsc STATUS,2; Xorwf R,W
             EmitBtfsc("STATUS", 2);
             EmitXorwf(r, false);
         } else {                        // jump if NZ to cp; Xorwf R,W; cp:
             const std::string cp = NewLocalLabel();
             JumpIfNotZero(cp);
             EmitXorwf(r, false);
             PlaceLocalLabel(cp);
         }
         EmitIorwf(HH(r), false);        // Iorwf RHH,W; Iorwf RHHH,W; jump if Z
         EmitIorwf(HHH(r), false);
         JumpIfZero(label);
     }},
    {[](const Constant& c) { return c.k == 65536; },
     [](const Constant&, const std::string& r, const std::string& label) {
         EmitDecf(HH(r), false);         // Decf RHH,W; Iorwf R,W; Iorwf RH,W; Iorwf RHHH,W
         EmitIorwf(r, false);
         EmitIorwf(H(r), false);
         EmitIorwf(HHH(r), false);
         JumpIfZero(label);
     }},
    {[](const Constant& c) { return (c.k & 0xFFFFFFu) == 0xFFFFFFu; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         const std::string cp = NewLocalLabel();
         EmitMovf(r, false);             // Movf R,W; Andwf RH,W; Andwf RHH,W; Xorlw 255; Bnz cp
         EmitAndwf(H(r), false);
         EmitAndwf(HH(r), false);
         EmitXorlw("255");
         EmitBnz(cp);
         EmitMovf(HHH(r), false);        // Movf RHHH,W; Xorlw k3; jump if Z; cp:
         EmitXorlw(Lit(c.k3));
         JumpIfZero(label);
         PlaceLocalLabel(cp);
     }},
    {[](const Constant& c) { return (c.k & 0xFFFFu) == 0xFFFFu; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         const std::string cp = NewLocalLabel();
         EmitMovf(r, false);             // Movf R,W; Andwf RH,W; Xorlw 255; Bnz cp
         EmitAndwf(H(r), false);
         EmitXorlw("255");
         EmitBnz(cp);
         EqualTopTwoBytes(c, r, label, cp);
     }},
    {[](const Constant& c) { return c.k0 == 255; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         const std::string cp = NewLocalLabel();
         EmitIncfsz(r, false);           // Incfsz R,W; Bra cp
         EmitBra(cp);
         EmitMovf(H(r), false);          // Movf RH,W; Xorlw k1; Bnz cp
         EmitXorlw(Lit(c.k1));
         EmitBnz(cp);
         EmitMovf(HH(r), false);         // Movf RHH,W; Xorlw k2; Bnz cp
         EmitXorlw(Lit(c.k2));
         EmitBnz(cp);
         EmitMovf(HHH(r), false);        // Movf RHHH,W; Xorlw k3; jump if Z; cp:
         EmitXorlw(Lit(c.k3));
         JumpIfZero(label);
         PlaceLocalLabel(cp);
     }},
    {[](const Constant&) { return true; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         const std::string cp = NewLocalLabel();
         EmitMovlw(Lit(c.k0));           // Movlw k0; Cpfseq R; Bra cp
         EmitCpfseq(r);
         EmitBra(cp);
         EmitMovlw(Lit(c.k1));           // Movlw k1; Cpfseq RH; Bra cp
         EmitCpfseq(H(r));
         EmitBra(cp);
         EqualTopTwoBytes(c, r, label, cp);
         if (!BankZeroForms()) ResetRamBank();
     }},
};

void EqualCD(const Op& l, const Op& r, const std::string& label) { FirstRow(kEqualDwordRows, l, r, label); }

void EqualCF(const Op& l, const Op& r, const std::string& label) { ConstantAgainstFloat(l, r, label, true); }

void EqualTT(const Op& l, const Op& r, const std::string& label) { BitAgainstBit(l, r, label, true); }

// W = the bit (Clrf WREG; Btfsc L,lb; Movlw 1); every byte of the other operand above its low
// byte must be zero (Movf x,F), and then the low byte must equal W (Subwf R,W). A word has one
// such byte; a dword has three, so a bit never equals a dword whose upper word is not zero.
void BitAgainstWide(const Op& l, const Op& r, const std::string& label, bool equal, int upper) {
    const std::string names[] = {r.name, H(r.name), HH(r.name), HHH(r.name)};
    const std::string cp = equal ? NewLocalLabel() : std::string();
    EmitClrfWreg();
    EmitBtfscBanked(l.name, l.bit);
    EmitMovlw("1");
    for (int i = 1; i <= upper; ++i) {
        EmitMovf(names[i], true);
        equal ? EmitBnz(cp) : JumpIfNotZero(label);
    }
    EmitSubwf(r.name, false);
    JumpOnResult(equal, label);
    if (equal) PlaceLocalLabel(cp);
}

void EqualTW(const Op& l, const Op& r, const std::string& label) { BitAgainstWide(l, r, label, true, 1); }

void EqualTD(const Op& l, const Op& r, const std::string& label) { BitAgainstWide(l, r, label, true, 3); }

void EqualTF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, true); }

void EqualWW(const Op& l, const Op& r, const std::string& label) {
    const std::string cp = NewLocalLabel();
    if (BankZeroForms()) {               // Movf L,W; Cpfseq R; Bra cp; Movf LH,W; Xorwf RH,W; jump if Z
        EmitMovf(l.name, false);
        EmitCpfseq(r.name);
        EmitBra(cp);
        EmitMovf(H(l.name), false);
        EmitXorwf(H(r.name), false);
        JumpIfZero(label);
        PlaceLocalLabel(cp);
        return;
    }
    EmitMovf(H(r.name), false);          // Movf RH,W; Subwf LH,W; jump if NZ to cp
    EmitSubwf(H(l.name), false);
    JumpIfNotZero(cp);
    EmitMovf(r.name, false);             // Movf R,W; Subwf L,W; jump if Z; cp:
    EmitSubwf(l.name, false);
    JumpIfZero(label);
    PlaceLocalLabel(cp);
    ResetRamBank();
}

void EqualWD(const Op& l, const Op& r, const std::string& label) {
    const std::string cp = NewLocalLabel();
    if (BankZeroForms()) {
        EmitMovf(r.name, false);         // Movf R,W; Cpfseq L; Bra cp
        EmitCpfseq(l.name);
        EmitBra(cp);
        EmitMovf(H(r.name), false);      // Movf RH,W; Cpfseq LH; Bra cp
        EmitCpfseq(H(l.name));
        EmitBra(cp);
        EmitMovf(HH(r.name), false);     // Movf RHH,W; Bnz cp; Movf RHHH,W; jump if Z
        EmitBnz(cp);
        EmitMovf(HHH(r.name), false);
    } else {
        EmitMovf(r.name, false);         // Movf R,W; Subwf L,W; Bnz cp
        EmitSubwf(l.name, false);
        EmitBnz(cp);
        EmitMovf(H(r.name), false);      // Movf RH,W; Subwf LH,W; Bnz cp
        EmitSubwf(H(l.name), false);
        EmitBnz(cp);
        EmitMovf(HH(r.name), true);      // Movf RHH,F; Bnz cp; Movf RHHH,F; jump if Z
        EmitBnz(cp);
        EmitMovf(HHH(r.name), true);
    }
    JumpIfZero(label);
    PlaceLocalLabel(cp);
}

void EqualWF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, true); }

void EqualDD(const Op& l, const Op& r, const std::string& label) {
    const std::string cp = NewLocalLabel();
    const std::string ln[] = {l.name, H(l.name), HH(l.name), HHH(l.name)};
    const std::string rn[] = {r.name, H(r.name), HH(r.name), HHH(r.name)};
    if (BankZeroForms()) {               // bytes 0 to 2: Movf L.n,W; Cpfseq R.n; Bra cp
        for (int i = 0; i < 3; ++i) {
            EmitMovf(ln[i], false);
            EmitCpfseq(rn[i]);
            EmitBra(cp);
        }
        EmitMovf(ln[3], false);          // Movf LHHH,W; Xorwf RHHH,W; jump if Z
        EmitXorwf(rn[3], false);
    } else {                             // bytes 0 to 3: Movf R.n,W; Subwf L.n,W; Bnz cp (not after the last)
        for (int i = 0; i < 4; ++i) {
            EmitMovf(rn[i], false);
            EmitSubwf(ln[i], false);
            if (i < 3) EmitBnz(cp);
        }
    }
    JumpIfZero(label);
    PlaceLocalLabel(cp);
}

void EqualDF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, true); }

// ---------------------------------------------------------------------------------------------
// NotEqual
// ---------------------------------------------------------------------------------------------

void NotEqualBB(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(l.name, false);
    if (BankZeroForms()) {               // Movf L,W; Cpfseq R; far jump
        EmitCpfseq(r.name);
        FarJump(label);
        return;
    }
    EmitSubwf(r.name, false);            // Movf L,W; Subwf R,W; jump if NZ
    JumpIfNotZero(label);
}

void NotEqualBC(const Op& l, const Op& r, const std::string& label) {
    const Constant c = ConstantOf(r.name);
    if (IsWregByAddress(l.name)) {       // Xorlw k; jump if NZ
        EmitXorlw(Lit(c.k));
    } else if (c.k == 0) {               // Movf L,F; jump if NZ
        EmitMovf(l.name, true);
    } else if (c.k == 1 && BankZeroForms()) {  // Decfsz L,W; far jump
        EmitDecfsz(l.name, false);
        FarJump(label);
        return;
    } else if (c.k == 255) {
        if (BankZeroForms()) {           // Incfsz L,W; far jump
            EmitIncfsz(l.name, false);
            FarJump(label);
            return;
        }
        EmitIncf(l.name, false);         // Incf L,W; jump if NZ
    } else if (c.k > 255) {              // a byte never equals it
        AlwaysJump(label);
        return;
    } else if (BankZeroForms()) {        // Movlw k; Cpfseq L; far jump
        EmitMovlw(Lit(c.k));
        EmitCpfseq(l.name);
        FarJump(label);
        return;
    } else {                             // Movlw k; Subwf L,W; jump if NZ
        EmitMovlw(Lit(c.k));
        EmitSubwf(l.name, false);
    }
    JumpIfNotZero(label);
}

void NotEqualBT(const Op& l, const Op& r, const std::string& label) { ByteAgainstBit(l, r, label, false); }

void NotEqualBW(const Op& l, const Op& r, const std::string& label) {
    if (BankZeroForms()) {               // Movf R,W; Cpfseq L; far jump; Tstfsz RH; far jump
        EmitMovf(r.name, false);
        EmitCpfseq(l.name);
        FarJump(label);
        EmitTstfsz(H(r.name));
        FarJump(label);
        return;
    }
    EmitMovf(H(r.name), true);           // Movf RH,F; jump if NZ
    JumpIfNotZero(label);
    EmitMovf(r.name, false);             // Movf R,W; Subwf L,W; jump if NZ
    EmitSubwf(l.name, false);
    JumpIfNotZero(label);
}

void NotEqualBD(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(r.name, false);             // Movf R,W; Subwf L,W; jump if NZ
    EmitSubwf(l.name, false);
    JumpIfNotZero(label);
    for (const std::string& upper : {H(r.name), HH(r.name), HHH(r.name)}) {
        EmitMovf(upper, true);           // Movf R.n,F; jump if NZ
        JumpIfNotZero(label);
    }
}

void NotEqualBF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, false); }

void NotEqualCC(const Op& l, const Op& r, const std::string& label) { ConstantAgainstConstant(l, r, label, false); }

// k = 0 jumps when the bit is set, any other k when it is clear. A bit outside the access bank
// at either end of its byte is rotated into the carry, which needs no bank select to test.
void NotEqualCT(const Op& l, const Op& r, const std::string& label) {
    const bool zero = ConstantOf(l.name).k == 0;
    const uint8_t rb = r.bit;
    if (!InAccessBank(r.name) && (rb == 0 || rb == 1 || rb == 6 || rb == 7)) {
        if (rb <= 1) {
            EmitRrcf(r.name, false);     // Rrcf R,W [; Rrcf WREG,F]
            if (rb == 1) EmitRrcf("WREG", true);
        } else {
            EmitRlcf(r.name, false);     // Rlcf R,W [; Rlcf WREG,F]
            if (rb == 6) EmitRlcf("WREG", true);
        }
        zero ? JumpIfCarry(label) : JumpIfNoCarry(label);
        return;
    }
    zero ? JumpIfBitSet(r.name, rb, label) : JumpIfBitClear(r.name, rb, label);
}

void NotEqualCW(const Op& l, const Op& r, const std::string& label) { ConstantAgainstWord(l, r, label, false); }

// Movf x,W; Xorlw n; jump if NZ: one byte against one constant byte.
void ByteDiffers(const std::string& x, uint32_t n, const std::string& label) {
    EmitMovf(x, false);
    EmitXorlw(Lit(n));
    JumpIfNotZero(label);
}

const ConstantRow kNotEqualDwordRows[] = {
    {IsSmallConstant, [](const Constant& c, const std::string& r, const std::string& label) {
         SmallConstantRow(c, r, 3);
         JumpIfNotZero(label);
     }},
    {[](const Constant& c) { return c.k <= 65534 && c.k0 == 0; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         EmitMovf(r, false);             // Movf R,W; Iorwf RHH,W; Iorwf RHHH,W; jump if NZ
         EmitIorwf(HH(r), false);
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(label);
         ByteDiffers(H(r), c.k1, label);  // Movf RH,W; Xorlw k1; jump if NZ
     }},
    {[](const Constant& c) { return c.k <= 65534; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         EmitMovf(HH(r), false);         // Movf RHH,W; Iorwf RHHH,W; jump if NZ
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(label);
         ByteDiffers(r, c.k0, label);    // Movf R,W; Xorlw k0; jump if NZ
         ByteDiffers(H(r), c.k1, label);  // Movf RH,W; Xorlw k1; jump if NZ
     }},
    {[](const Constant& c) { return c.k == 65535; },
     [](const Constant&, const std::string& r, const std::string& label) {
         EmitIncf(r, false);             // Incf R,W; Iorwf RHH,W; Iorwf RHHH,W; jump if NZ
         EmitIorwf(HH(r), false);
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(label);
         EmitIncf(H(r), false);          // Incf RH,W; jump if NZ
         JumpIfNotZero(label);
     }},
    {[](const Constant& c) { return c.k == 65536; },
     [](const Constant&, const std::string& r, const std::string& label) {
         EmitDecf(HH(r), false);         // Decf RHH,W; Iorwf R,W; Iorwf RH,W; Iorwf RHHH,W
         EmitIorwf(r, false);
         EmitIorwf(H(r), false);
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(label);
     }},
    {[](const Constant& c) { return c.k <= 16777214; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         ByteDiffers(r, c.k0, label);    // R, RH and RHH against k0, k1 and k2
         ByteDiffers(H(r), c.k1, label);
         ByteDiffers(HH(r), c.k2, label);
         EmitMovf(HHH(r), true);         // Movf RHHH,F; jump if NZ
         JumpIfNotZero(label);
     }},
    {[](const Constant& c) { return c.k == 16777215; },
     [](const Constant&, const std::string& r, const std::string& label) {
         EmitIncf(r, false);             // Incf R,W; Iorwf RHHH,W; jump if NZ
         EmitIorwf(HHH(r), false);
         JumpIfNotZero(label);
         EmitMovf(H(r), false);          // Movf RH,W; Andwf RHH,W; Xorlw 255; jump if NZ
         EmitAndwf(HH(r), false);
         EmitXorlw("255");
         JumpIfNotZero(label);
     }},
    {[](const Constant& c) { return (c.k & 0xFFFFFFu) == 0xFFFFFFu; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         EmitMovf(r, false);             // Movf R,W; Andwf RH,W; Andwf RHH,W; Xorlw 255; jump if NZ
         EmitAndwf(H(r), false);
         EmitAndwf(HH(r), false);
         EmitXorlw("255");
         JumpIfNotZero(label);
         ByteDiffers(HHH(r), c.k3, label);  // Movf RHHH,W; Xorlw k3; jump if NZ
     }},
    {[](const Constant& c) { return (c.k & 0xFFFFu) == 0xFFFFu; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         EmitMovf(r, false);             // Movf R,W; Andwf RH,W; Xorlw 255; jump if NZ
         EmitAndwf(H(r), false);
         EmitXorlw("255");
         JumpIfNotZero(label);
         ByteDiffers(HH(r), c.k2, label);   // Movf RHH,W; Xorlw k2; jump if NZ
         ByteDiffers(HHH(r), c.k3, label);  // Movf RHHH,W; Xorlw k3; jump if NZ
     }},
    {[](const Constant&) { return true; },
     [](const Constant& c, const std::string& r, const std::string& label) {
         ByteDiffers(r, c.k0, label);    // each byte against its constant byte
         ByteDiffers(H(r), c.k1, label);
         ByteDiffers(HH(r), c.k2, label);
         ByteDiffers(HHH(r), c.k3, label);
     }},
};

void NotEqualCD(const Op& l, const Op& r, const std::string& label) { FirstRow(kNotEqualDwordRows, l, r, label); }

void NotEqualCF(const Op& l, const Op& r, const std::string& label) { ConstantAgainstFloat(l, r, label, false); }

void NotEqualTT(const Op& l, const Op& r, const std::string& label) { BitAgainstBit(l, r, label, false); }

void NotEqualTW(const Op& l, const Op& r, const std::string& label) { BitAgainstWide(l, r, label, false, 1); }

void NotEqualTD(const Op& l, const Op& r, const std::string& label) { BitAgainstWide(l, r, label, false, 3); }

void NotEqualTF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, false); }

void NotEqualWW(const Op& l, const Op& r, const std::string& label) {
    if (BankZeroForms()) {               // Movf L,W; Cpfseq R; far jump; Movf LH,W; Cpfseq RH; far jump
        EmitMovf(l.name, false);
        EmitCpfseq(r.name);
        FarJump(label);
        EmitMovf(H(l.name), false);
        EmitCpfseq(H(r.name));
        FarJump(label);
        return;
    }
    EmitMovf(H(r.name), false);          // Movf RH,W; Subwf LH,W; jump if NZ
    EmitSubwf(H(l.name), false);
    JumpIfNotZero(label);
    EmitMovf(r.name, false);             // Movf R,W; Subwf L,W; jump if NZ
    EmitSubwf(l.name, false);
    JumpIfNotZero(label);
}

void NotEqualWD(const Op& l, const Op& r, const std::string& label) {
    EmitMovf(r.name, false);             // Movf R,W; Subwf L,W; jump if NZ
    EmitSubwf(l.name, false);
    JumpIfNotZero(label);
    EmitMovf(H(r.name), false);          // Movf RH,W; Subwf LH,W; jump if NZ
    EmitSubwf(H(l.name), false);
    JumpIfNotZero(label);
    EmitMovf(HH(r.name), true);          // Movf RHH,F; jump if NZ; Movf RHHH,F; jump if NZ
    JumpIfNotZero(label);
    EmitMovf(HHH(r.name), true);
    JumpIfNotZero(label);
}

void NotEqualWF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, false); }

void NotEqualDD(const Op& l, const Op& r, const std::string& label) {
    const std::string ln[] = {l.name, H(l.name), HH(l.name), HHH(l.name)};
    const std::string rn[] = {r.name, H(r.name), HH(r.name), HHH(r.name)};
    // The short branch leaves with the bank of the byte just compared, and every path to the
    // label must arrive in bank 0: only with all variables in bank 0 may it jump straight there.
    if (SmallMicro() && BankZeroForms()) {  // Movf L.n,W; Cpfseq R.n; Bra label
        for (int i = 0; i < 4; ++i) {
            EmitMovf(ln[i], false);
            EmitCpfseq(rn[i]);
            EmitBra(label);
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {        // Movf R.n,W; Subwf L.n,W; jump if NZ
        EmitMovf(rn[i], false);
        EmitSubwf(ln[i], false);
        JumpIfNotZero(label);
    }
}

void NotEqualDF(const Op& l, const Op& r, const std::string& label) { IntegerAgainstFloat(l, r, label, false); }

// Two floats: equal when their four bytes are, and any two zeros are equal (a zero is told by its
// exponent byte alone; negating a zero leaves one with the sign bit set).
void FloatAgainstFloat(const Op& l, const Op& r, const std::string& label, bool equal) {
    EmitMovf(l.name, false);             // Movf L,W; Iorwf R,W: both exponents 0
    EmitIorwf(r.name, false);
    if (equal) {
        JumpIfZero(label);
        BranchIfEqual_DD(l.name, r.name, label);
        return;
    }
    const std::string cp = NewLocalLabel();
    JumpIfZero(cp);
    BranchIfNotEqual_DD(l.name, r.name, label);
    PlaceLocalLabel(cp);
}

void EqualFF(const Op& l, const Op& r, const std::string& label) { FloatAgainstFloat(l, r, label, true); }
void NotEqualFF(const Op& l, const Op& r, const std::string& label) { FloatAgainstFloat(l, r, label, false); }

}  // namespace

// Rows: left operand B C T W D F; columns: right operand in the same order.
const BranchTable& EqualBranches() {
    static const BranchTable table{{
        {EqualBB, EqualBC, EqualBT, EqualBW, EqualBD, EqualBF},
        {Swapped<BranchIfEqual_BC>, EqualCC, EqualCT, EqualCW, EqualCD, EqualCF},
        {SwappedBitToRight<BranchIfEqual_BT>, SwappedBitToRight<BranchIfEqual_CT>, EqualTT, EqualTW, EqualTD, EqualTF},
        {Swapped<BranchIfEqual_BW>, Swapped<BranchIfEqual_CW>, SwappedBitToLeft<BranchIfEqual_TW>, EqualWW, EqualWD,
         EqualWF},
        {Swapped<BranchIfEqual_BD>, Swapped<BranchIfEqual_CD>, SwappedBitToLeft<BranchIfEqual_TD>,
         Swapped<BranchIfEqual_WD>, EqualDD, EqualDF},
        {Swapped<BranchIfEqual_BF>, Swapped<BranchIfEqual_CF>, SwappedBitToLeft<BranchIfEqual_TF>,
         Swapped<BranchIfEqual_WF>, Swapped<BranchIfEqual_DF>, EqualFF},
    }};
    return table;
}

const BranchTable& NotEqualBranches() {
    static const BranchTable table{{
        {NotEqualBB, NotEqualBC, NotEqualBT, NotEqualBW, NotEqualBD, NotEqualBF},
        {Swapped<BranchIfNotEqual_BC>, NotEqualCC, NotEqualCT, NotEqualCW, NotEqualCD, NotEqualCF},
        {SwappedBitToRight<BranchIfNotEqual_BT>, SwappedBitToRight<BranchIfNotEqual_CT>, NotEqualTT, NotEqualTW,
         NotEqualTD, NotEqualTF},
        {Swapped<BranchIfNotEqual_BW>, Swapped<BranchIfNotEqual_CW>, SwappedBitToLeft<BranchIfNotEqual_TW>, NotEqualWW,
         NotEqualWD, NotEqualWF},
        {Swapped<BranchIfNotEqual_BD>, Swapped<BranchIfNotEqual_CD>, SwappedBitToLeft<BranchIfNotEqual_TD>,
         Swapped<BranchIfNotEqual_WD>, NotEqualDD, NotEqualDF},
        {Swapped<BranchIfNotEqual_BF>, Swapped<BranchIfNotEqual_CF>, SwappedBitToLeft<BranchIfNotEqual_TF>,
         Swapped<BranchIfNotEqual_WF>, Swapped<BranchIfNotEqual_DF>, NotEqualFF},
    }};
    return table;
}

}  // namespace compiler::compare_rules
