// The value members: W = 1 when the relation holds, 0 when not. Four shapes: a STATUS flag turned
// into 0/1 inline, a call of a library compare entry (which returns 0/1 in W), the branch member
// of the same relation followed by the 0/1 tail, and a float compare routine.
//
// An integer variable against a constant outside its range, and an unsigned variable against 0,
// never reach these members (SetWregIf decides or rewrites them first); where a rule below has a
// row only for such constants, the row is left out and says so.
#include "compiler/control/Compare_rules.h"

#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler::compare_rules {

namespace {

// ---------------------------------------------------------------------------------------------
// Endings that turn a flag into W = 0 or 1 (Movlw leaves Z and C as they are)
// ---------------------------------------------------------------------------------------------

// Movlw 1; Btfss STATUS,2; Movlw 0
void OneIfZero() {
    EmitMovlw("1");
    EmitBtfss("STATUS", 2);
    EmitMovlw("0");
}

// Btfss STATUS,2; Movlw 1 (W is 0 already when Z is set)
void OneIfNotZero() {
    EmitBtfss("STATUS", 2);
    EmitMovlw("1");
}

// Movlw 1; Btfsc STATUS,0; Clrf WREG
void OneIfNoCarry() {
    EmitMovlw("1");
    EmitBtfsc("STATUS", 0);
    EmitClrfWreg();
}

// Movlw 1 or Clrf WREG for a result known at compile time.
void Fixed(bool holds, bool zeroByClrf) {
    if (holds)
        EmitMovlw("1");
    else if (zeroByClrf)
        EmitClrfWreg();
    else
        EmitMovlw("0");
}

// ---------------------------------------------------------------------------------------------
// Library calls: A into PP0 (PP0H), B into W (PP1H)
// ---------------------------------------------------------------------------------------------

// The entry a pair uses: the word entry when B is a word or A is a word against a constant (a
// word constant), the word-by-byte entry for a word A against a byte or bit, else the byte entry.
int EntryWidth(const Op& a, const Op& b) {
    if (b.letter == 'W' || (a.letter == 'W' && b.letter == 'C')) return 2;
    return a.letter == 'W' ? 1 : 0;
}

void LoadA(const Op& a, int width) {
    const bool word = width == 2;
    switch (a.letter) {
        case 'B': word ? MoveByteToWord(a.name, "PP0") : MoveByteToByte(a.name, "PP0"); break;
        case 'T': word ? MoveBitToWord(a.name, a.bit, "PP0") : MoveBitToByte(a.name, a.bit, "PP0"); break;
        case 'W': MoveWordToWord(a.name, "PP0"); break;
        default: {
            const Constant c = ConstantOf(a.name);
            word ? StoreConstantToWord(Lit(c.k & 0xFFFF), "PP0") : StoreConstantToByte(Lit(c.k0), "PP0");
        }
    }
}

void LoadB(const Op& b, int width) {
    switch (b.letter) {
        case 'B': MoveByteToWreg(b.name); break;
        case 'T': MoveBitToWreg(b.name, b.bit); break;
        case 'W': LoadWordToAccum(b.name, "PP1"); break;
        default: {
            const Constant c = ConstantOf(b.name);
            if (width == 2) StoreConstantToByte(Lit(c.k1), "PP1H");
            StoreConstantToWreg(Lit(c.k0));
        }
    }
}

// Library call of the relation's entry with A = a and B = b.
void LibraryValue(Relation rel, const Op& a, const Op& b) {
    const int width = EntryWidth(a, b);
    LibraryCompare(rel, width, [&] { LoadA(a, width); }, [&] { LoadB(b, width); });
}

template <Relation Rel>
void Library(const Op& l, const Op& r) {
    LibraryValue(Rel, l, r);
}

template <Relation Rel>
void ViaBranch(const Op& l, const Op& r) {
    ValueViaBranch(Rel, l, r);
}

// ---------------------------------------------------------------------------------------------
// Floats: A = L, B = R; an integer on the right is converted into B first (the conversion passes
// through PP_AARG), every other pair loads A first.
// ---------------------------------------------------------------------------------------------

template <FloatRoutine Routine>
void FloatValue(const Op& l, const Op& r) {
    if (l.letter == 'F' && r.letter != 'F' && r.letter != 'C') {
        FloatCall(Routine, [&] { ConvertToBarg(r); }, [&] { FloatToAarg(l); }, false);
        return;
    }
    FloatCall(
        Routine, [&] { l.letter == 'F' || l.letter == 'C' ? FloatToAarg(l) : ConvertToAarg(l); },
        [&] { FloatToBarg(r); }, false);
}

// The member of `Rel` on the same operands with its value inverted (W is exactly 0 or 1).
template <Relation Rel>
void Inverted(const Op& l, const Op& r) {
    SetWregIf(Rel, l, r);
    EmitXorlw("1");
}

// ---------------------------------------------------------------------------------------------
// Equal
// ---------------------------------------------------------------------------------------------

void EqualBB(const Op& l, const Op& r) { LibraryValue(Relation::Equal, l, r); }

void EqualBC(const Op& l, const Op& r) {
    const Constant c = ConstantOf(r.name);
    // (constants above 255 are decided before the member)
    if (c.k == 0) {  // Movf L,F; Movlw 1; Btfss STATUS,2; Movlw 0 (Movlw keeps the Z of Movf)
        EmitMovf(l.name, true);
        OneIfZero();
        return;
    }
    if (c.k == 255) {  // Incf L,W; Movlw 1; Btfss STATUS,2; Movlw 0
        EmitIncf(l.name, false);
        OneIfZero();
        return;
    }
    EmitMovlw(Lit(c.k0));  // Movlw k; Subwf L,W; Movlw 1; Btfss STATUS,2; Movlw 0
    EmitSubwf(l.name, false);
    OneIfZero();
}

void EqualBT(const Op& l, const Op& r) { LibraryValue(Relation::Equal, l, r); }

// The word R against the byte L: A = R, B = L.
void EqualBW(const Op& l, const Op& r) { LibraryValue(Relation::Equal, r, l); }

void EqualCC(const Op& l, const Op& r) { Fixed(RealOf(l.name) == RealOf(r.name), false); }

void EqualCT(const Op& l, const Op& r) {
    // (constants above 1 are decided before the member)
    if (ConstantOf(l.name).k == 0) {  // Movlw 1; Btfsc R,rb; Clrf WREG
        EmitMovlw("1");
        EmitBtfscBanked(r.name, r.bit);
        EmitClrfWreg();
        return;
    }
    MoveBitToWreg(r.name, r.bit);  // Clrf WREG; Btfsc R,rb; Movlw 1
}

// W = bit L; W = 1 - W when bit R is set: W is then the exclusive or of the two bits, and Z is set
// exactly when it is 0 (Clrf sets Z, Addlw and Sublw set it from their result).
void BitDifferenceToWreg(const Op& l, const Op& r) {
    EmitClrfWreg();
    EmitBtfscBanked(l.name, l.bit);
    EmitAddlw("1");
    EmitBtfscBanked(r.name, r.bit);
    EmitSublw("1");
}

void EqualTT(const Op& l, const Op& r) {
    BitDifferenceToWreg(l, r);
    OneIfZero();
}

void EqualCB(const Op& l, const Op& r) { SetWregIfEqual_BC(r.name, l.name); }
void EqualTB(const Op& l, const Op& r) { SetWregIfEqual_BT(r.name, l.name, l.bit); }
void EqualTC(const Op& l, const Op& r) { SetWregIfEqual_CT(r.name, l.name, l.bit); }
void EqualWB(const Op& l, const Op& r) { SetWregIfEqual_BW(r.name, l.name); }
void EqualWC(const Op& l, const Op& r) { SetWregIfEqual_CW(r.name, l.name); }
void EqualWT(const Op& l, const Op& r) { SetWregIfEqual_TW(r.name, r.bit, l.name); }
void EqualFB(const Op& l, const Op& r) { SetWregIfEqual_BF(r.name, l.name); }
void EqualFC(const Op& l, const Op& r) { SetWregIfEqual_CF(r.name, l.name); }
void EqualFT(const Op& l, const Op& r) { SetWregIfEqual_TF(r.name, r.bit, l.name); }
void EqualFW(const Op& l, const Op& r) { SetWregIfEqual_WF(r.name, l.name); }
void EqualFD(const Op& l, const Op& r) { SetWregIfEqual_DF(r.name, l.name); }

// ---------------------------------------------------------------------------------------------
// NotEqual: most sequences leave W = 0 with Z set for "equal" and end in Btfss STATUS,2; Movlw 1
// ---------------------------------------------------------------------------------------------

void NotEqualBB(const Op& l, const Op& r) {  // Movf L,W; Subwf R,W
    EmitMovf(l.name, false);
    EmitSubwf(r.name, false);
    OneIfNotZero();
}

void NotEqualBC(const Op& l, const Op& r) {
    const Constant c = ConstantOf(r.name);
    // (constants above 255 are decided before the member)
    if (c.k == 0) {  // Movlw 0; Movf L,F
        EmitMovlw("0");
        EmitMovf(l.name, true);
    } else if (c.k == 255) {  // Incf L,W; Movlw 0
        EmitIncf(l.name, false);
        EmitMovlw("0");
    } else {  // Movlw k; Subwf L,W
        EmitMovlw(Lit(c.k0));
        EmitSubwf(l.name, false);
    }
    OneIfNotZero();
}

void NotEqualBT(const Op& l, const Op& r) {  // Movf L,W; Btfsc R,rb; Sublw 1
    EmitMovf(l.name, false);
    EmitBtfscBanked(r.name, r.bit);
    EmitSublw("1");
    OneIfNotZero();
}

// A word with a nonzero high byte differs from any byte: Z is clear at cp.
void NotEqualBW(const Op& l, const Op& r) {  // Movf RH,F; jump if NZ cp; Movf R,W; Subwf L,W; cp:
    const std::string cp = NewLocalLabel();
    EmitMovf(H(r.name), true);
    JumpIfNotZero(cp);
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    PlaceLocalLabel(cp);
    OneIfNotZero();
}

void NotEqualCC(const Op& l, const Op& r) { Fixed(RealOf(l.name) != RealOf(r.name), true); }

void NotEqualCT(const Op& l, const Op& r) {
    // (constants above 1 are decided before the member)
    if (ConstantOf(l.name).k == 0) {  // Clrf WREG; Btfsc R,rb; Movlw 1
        MoveBitToWreg(r.name, r.bit);
        return;
    }
    EmitMovlw("1");  // Movlw 1; Btfsc R,rb; Clrf WREG
    EmitBtfscBanked(r.name, r.bit);
    EmitClrfWreg();
}

// The constant k against the word R: the rows leave Z set exactly when R = k; in the rows with
// Bnz a differing first byte arrives at cp with Z clear and a nonzero literal in W.
void NotEqualCW(const Op& l, const Op& r) {
    const Constant c = ConstantOf(l.name);
    const std::string& R = r.name;
    const std::string RH = H(r.name);
    // Bnz cp; <last>; cp:
    auto lastByteUnlessDiffers = [](const std::function<void()>& last) {
        const std::string cp = NewLocalLabel();
        EmitBnz(cp);
        last();
        PlaceLocalLabel(cp);
    };
    if (c.k == 0) {  // Movf RH,W; Iorwf R,W
        EmitMovf(RH, false);
        EmitIorwf(R, false);
    } else if (c.k == 1) {  // Decf R,W; Iorwf RH,W
        EmitDecf(R, false);
        EmitIorwf(RH, false);
    } else if (c.k <= 254) {  // Movf R,W; Xorlw k; Iorwf RH,W
        EmitMovf(R, false);
        EmitXorlw(Lit(c.k));
        EmitIorwf(RH, false);
    } else if (c.k == 255) {  // Incf R,W; Iorwf RH,W
        EmitIncf(R, false);
        EmitIorwf(RH, false);
    } else if (c.k == 256) {  // Decf RH,W; Iorwf R,W
        EmitDecf(RH, false);
        EmitIorwf(R, false);
    } else if (c.k == 65534) {  // Incf RH,W; Movlw 254; Bnz cp; Xorwf R,W; cp:
        EmitIncf(RH, false);
        EmitMovlw("254");
        lastByteUnlessDiffers([&] { EmitXorwf(R, false); });
    } else if (c.k == 65535) {  // Incf R,W; Bnz cp; Incf RH,W; cp:
        EmitIncf(R, false);
        lastByteUnlessDiffers([&] { EmitIncf(RH, false); });
    } else if (c.k0 == 0) {  // Movf RH,W; Xorlw kh; Iorwf R,W
        EmitMovf(RH, false);
        EmitXorlw(Lit(c.kh));
        EmitIorwf(R, false);
    } else if (c.k0 == 1 || c.k0 == 255) {  // Decf/Incf R,W; Movlw kh; Bnz cp; Xorwf RH,W; cp:
        c.k0 == 1 ? EmitDecf(R, false) : EmitIncf(R, false);
        EmitMovlw(Lit(c.kh));
        lastByteUnlessDiffers([&] { EmitXorwf(RH, false); });
    } else {  // Movf RH,W; Xorlw kh; Movlw k0; Bnz cp; Xorwf R,W; cp:
        EmitMovf(RH, false);
        EmitXorlw(Lit(c.kh));
        EmitMovlw(Lit(c.k0));
        lastByteUnlessDiffers([&] { EmitXorwf(R, false); });
    }
    OneIfNotZero();
}

void NotEqualTT(const Op& l, const Op& r) {
    if (l.bit == r.bit) {  // Movf L,W; Xorwf R,W; Andlw 2^bit
        EmitMovf(l.name, false);
        EmitXorwf(r.name, false);
        EmitAndlw(Lit(1 << l.bit));
    } else {
        BitDifferenceToWreg(l, r);
    }
    OneIfNotZero();
}

// W = bit L, then R - W unless the high byte already differs.
void NotEqualTW(const Op& l, const Op& r) {
    const std::string cp = NewLocalLabel();
    MoveBitToWreg(l.name, l.bit);  // Clrf WREG; Btfsc L,lb; Movlw 1
    EmitMovf(H(r.name), true);     // Movf RH,F; jump if NZ cp; Subwf R,W; cp:
    JumpIfNotZero(cp);
    EmitSubwf(r.name, false);
    PlaceLocalLabel(cp);
    OneIfNotZero();
}

void NotEqualWW(const Op& l, const Op& r) {  // Movf RH,W; Subwf LH,W; jump if NZ cp; Movf R,W; Subwf L,W; cp:
    const std::string cp = NewLocalLabel();
    EmitMovf(H(r.name), false);
    EmitSubwf(H(l.name), false);
    JumpIfNotZero(cp);
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    PlaceLocalLabel(cp);
    OneIfNotZero();
}

void NotEqualCB(const Op& l, const Op& r) { SetWregIfNotEqual_BC(r.name, l.name); }
void NotEqualTB(const Op& l, const Op& r) { SetWregIfNotEqual_BT(r.name, l.name, l.bit); }
void NotEqualTC(const Op& l, const Op& r) { SetWregIfNotEqual_CT(r.name, l.name, l.bit); }
void NotEqualWB(const Op& l, const Op& r) { SetWregIfNotEqual_BW(r.name, l.name); }
void NotEqualWC(const Op& l, const Op& r) { SetWregIfNotEqual_CW(r.name, l.name); }
void NotEqualWT(const Op& l, const Op& r) { SetWregIfNotEqual_TW(r.name, r.bit, l.name); }

// ---------------------------------------------------------------------------------------------
// GreaterOrEqual (bytes and words unsigned: the carry of L - R)
// ---------------------------------------------------------------------------------------------

void GreaterOrEqualBB(const Op& l, const Op& r) {  // Movf R,W; Subwf L,W; W := C
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    CarryToWreg();
}

void GreaterOrEqualBC(const Op& l, const Op& r) {
    // (k = 0 always holds and k above 255 never: both decided before the member)
    const uint32_t k = ConstantOf(r.name).k0;
    StoreConstantToWreg(Lit(k));  // Movlw k; Subwf L,W; W := C
    EmitSubwf(l.name, false);
    CarryToWreg();
}

// With the bit set, L + 255 carries exactly when L is at least 1; with it clear C stays set.
void GreaterOrEqualBT(const Op& l, const Op& r) {  // Bsf STATUS,0; Movf L,W; Btfsc R,rb; Addlw 255; W := C
    EmitSetCarry();
    EmitMovf(l.name, false);
    EmitBtfscBanked(r.name, r.bit);
    EmitAddlw("255");
    CarryToWreg();
}

// A word with a nonzero high byte is above any byte: W is still 0 at cp.
void GreaterOrEqualBW(const Op& l, const Op& r) {  // Clrf WREG; Movf RH,F; jump if NZ cp; Movf R,W; Subwf L,W; W := C; cp:
    const std::string cp = NewLocalLabel();
    EmitClrfWreg();
    EmitMovf(H(r.name), true);
    JumpIfNotZero(cp);
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    CarryToWreg();
    PlaceLocalLabel(cp);
}

// k >= R fails exactly when R - (k + 1) does not borrow.
void GreaterOrEqualCB(const Op& l, const Op& r) {  // Movlw k+1; Subwf R,W; Movlw 1; Btfsc STATUS,0; Clrf WREG
    // (k of 255 or more always holds and k = 0 becomes "R = 0": both settled before the member)
    const uint32_t k = ConstantOf(l.name).k0;
    EmitMovlw(Lit(k + 1));
    EmitSubwf(r.name, false);
    OneIfNoCarry();
}

void GreaterOrEqualCC(const Op& l, const Op& r) { Fixed(!(RealOf(l.name) < RealOf(r.name)), true); }

void GreaterOrEqualCT(const Op& l, const Op& r) {
    // (settled before the member for every k: k = 0 becomes "R = 0", k >= 1 always holds)
    if (ConstantOf(l.name).k == 0) {  // Movlw 1; Btfsc R,rb; Clrf WREG
        EmitMovlw("1");
        EmitBtfscBanked(r.name, r.bit);
        EmitClrfWreg();
        return;
    }
    EmitMovlw("1");
}

// ---------------------------------------------------------------------------------------------
// LessOrEqual, Greater, Less: library entries, with a few rows of their own
// ---------------------------------------------------------------------------------------------

void LessOrEqualCC(const Op& l, const Op& r) { Fixed(!(RealOf(l.name) > RealOf(r.name)), true); }

void GreaterCC(const Op& l, const Op& r) { Fixed(RealOf(l.name) > RealOf(r.name), true); }

void LessBB(const Op& l, const Op& r) {  // Movf R,W; Subwf L,W; Movlw 1; Btfsc STATUS,0; Clrf WREG
    EmitMovf(r.name, false);
    EmitSubwf(l.name, false);
    OneIfNoCarry();
}

void LessBC(const Op& l, const Op& r) {
    // (k = 0 never reaches the member: a byte is never below 0)
    StoreConstantToWreg(Lit(ConstantOf(r.name).k0));  // Movlw k; Subwf L,W; Movlw 1; Btfsc STATUS,0; Clrf WREG
    EmitSubwf(l.name, false);
    OneIfNoCarry();
}

void LessCC(const Op& l, const Op& r) { Fixed(RealOf(l.name) < RealOf(r.name), true); }

// ---------------------------------------------------------------------------------------------
// The tables, [left][right] in the letter order B C T W D F
// ---------------------------------------------------------------------------------------------

constexpr int B = 0, C = 1, T = 2, W = 3, D = 4, F = 5;

// The via-branch members of a relation: every pair with a dword that is not a float pair.
template <Relation Rel>
void DwordRowsViaBranch(ValueTable& t) {
    for (int i = B; i <= D; ++i) {
        t.at[i][D] = ViaBranch<Rel>;
        t.at[D][i] = ViaBranch<Rel>;
    }
}

// The float pairs of a relation: one routine for all eleven.
void FloatRows(ValueTable& t, ValueMember member) {
    for (int i : {B, C, T, W, D}) {
        t.at[i][F] = member;
        t.at[F][i] = member;
    }
    t.at[F][F] = member;
}

ValueTable EqualTable() {
    ValueTable t;
    DwordRowsViaBranch<Relation::Equal>(t);
    t.at[B][B] = EqualBB;
    t.at[B][C] = EqualBC;
    t.at[B][T] = EqualBT;
    t.at[B][W] = EqualBW;
    t.at[C][B] = EqualCB;
    t.at[C][C] = EqualCC;
    t.at[C][T] = EqualCT;
    t.at[C][W] = ViaBranch<Relation::Equal>;
    t.at[T][B] = EqualTB;
    t.at[T][C] = EqualTC;
    t.at[T][T] = EqualTT;
    t.at[T][W] = ViaBranch<Relation::Equal>;
    t.at[W][B] = EqualWB;
    t.at[W][C] = EqualWC;
    t.at[W][T] = EqualWT;
    t.at[W][W] = ViaBranch<Relation::Equal>;
    // Integer or constant against a float: the routine; a float on the left: exchanged.
    for (int i : {B, C, T, W, D, F}) t.at[i][F] = FloatValue<FloatRoutine::Equal>;
    t.at[F][B] = EqualFB;
    t.at[F][C] = EqualFC;
    t.at[F][T] = EqualFT;
    t.at[F][W] = EqualFW;
    t.at[F][D] = EqualFD;
    return t;
}

ValueTable NotEqualTable() {
    ValueTable t;
    DwordRowsViaBranch<Relation::NotEqual>(t);
    t.at[B][B] = NotEqualBB;
    t.at[B][C] = NotEqualBC;
    t.at[B][T] = NotEqualBT;
    t.at[B][W] = NotEqualBW;
    t.at[C][B] = NotEqualCB;
    t.at[C][C] = NotEqualCC;
    t.at[C][T] = NotEqualCT;
    t.at[C][W] = NotEqualCW;
    t.at[T][B] = NotEqualTB;
    t.at[T][C] = NotEqualTC;
    t.at[T][T] = NotEqualTT;
    t.at[T][W] = NotEqualTW;
    t.at[W][B] = NotEqualWB;
    t.at[W][C] = NotEqualWC;
    t.at[W][T] = NotEqualWT;
    t.at[W][W] = NotEqualWW;
    FloatRows(t, Inverted<Relation::Equal>);
    return t;
}

// The library members of the ordering relations: every pair of B, C, T, W except constant
// against constant; a table then puts its own rows over them.
template <Relation Rel>
ValueTable OrderingTable() {
    ValueTable t;
    for (int i : {B, C, T, W})
        for (int j : {B, C, T, W}) t.at[i][j] = Library<Rel>;
    DwordRowsViaBranch<Rel>(t);
    return t;
}

ValueTable GreaterOrEqualTable() {
    ValueTable t = OrderingTable<Relation::GreaterOrEqual>();
    t.at[B][B] = GreaterOrEqualBB;
    t.at[B][C] = GreaterOrEqualBC;
    t.at[B][T] = GreaterOrEqualBT;
    t.at[B][W] = GreaterOrEqualBW;
    t.at[C][B] = GreaterOrEqualCB;
    t.at[C][C] = GreaterOrEqualCC;
    t.at[C][T] = GreaterOrEqualCT;
    t.at[C][W] = ViaBranch<Relation::GreaterOrEqual>;
    FloatRows(t, FloatValue<FloatRoutine::GreaterOrEqual>);
    return t;
}

ValueTable LessOrEqualTable() {
    ValueTable t = OrderingTable<Relation::LessOrEqual>();
    // (BC above 255 and CB above 255 are settled before the member)
    t.at[B][C] = Library<Relation::LessOrEqual>;
    t.at[C][B] = Library<Relation::LessOrEqual>;
    t.at[C][W] = Library<Relation::LessOrEqual>;
    t.at[W][C] = Library<Relation::LessOrEqual>;
    t.at[C][C] = LessOrEqualCC;
    FloatRows(t, Inverted<Relation::Greater>);
    return t;
}

ValueTable GreaterTable() {
    ValueTable t = OrderingTable<Relation::Greater>();
    // (BC with k of 255 or more and CB above 255 are settled before the member)
    t.at[C][C] = GreaterCC;
    FloatRows(t, FloatValue<FloatRoutine::Greater>);
    return t;
}

ValueTable LessTable() {
    ValueTable t = OrderingTable<Relation::Less>();
    t.at[B][B] = LessBB;
    t.at[B][C] = LessBC;
    t.at[C][B] = Library<Relation::Less>;
    t.at[C][W] = Library<Relation::Less>;
    t.at[W][C] = Library<Relation::Less>;
    t.at[C][C] = LessCC;
    FloatRows(t, FloatValue<FloatRoutine::Less>);
    return t;
}

// The rows as written, per relation (in the order of Relation).
const ValueTable& Rows(Relation rel) {
    static const ValueTable rows[6] = {EqualTable(), NotEqualTable(),       GreaterTable(),
                                       LessTable(),  GreaterOrEqualTable(), LessOrEqualTable()};
    return rows[static_cast<int>(rel)];
}

}  // namespace

const ValueTable& ValueMembers(Relation rel) {
    return Rows(rel);
}

}  // namespace compiler::compare_rules
