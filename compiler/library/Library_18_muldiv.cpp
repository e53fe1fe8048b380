// The integer multiply and divide routines of the run-time library. Registers are written as
// decimal addresses: the special function registers by their fixed addresses, the work registers
// PP0 .. PPZHHH where the program's variable allocation put them.
#include "compiler/library/Library_18_muldiv.h"

#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
constexpr int kWreg = 4072;
constexpr int kProdl = 4083;
constexpr int kProdh = 4084;

constexpr int kFullProductSlot = 4;
constexpr int kMultiplySlot = 944, kDivideSlot = 945, kByteDivideEntrySlot = 946, kDiv32Slot = 947,
              kDiv32WordSlot = 948, kHpwmSlot = 901, kSignedLongSlot = 949, kUnsignedLongSlot = 950,
              kLongMultiplySlot = 952, kByteDivideSlot = 957;
// The three routines "#DISABLE" may hand to the include file.
constexpr LibraryRoutine kMultiply{kMultiplySlot, 1019, "MULTIPLY#REQ = 1"};
constexpr LibraryRoutine kDivide{kDivideSlot, 1020, "DIVIDE#REQ = 1"};
constexpr LibraryRoutine kByteDivide{kByteDivideSlot, 1021, "DIVIDE8X8#REQ = 1"};

// Byte k (0 = lowest) of a work register: "PP0", "PP0H", "PP0HH", "PP0HHH".
std::string Reg(const std::string& base, int k = 0) { return Sys(base + std::string(static_cast<size_t>(k), 'H')); }

// Two's-complement negation of a dword in place: 0 - x with the borrow passed upwards.
void NegateDword(LibraryWriter& w, const std::string& base) {
    w.Bsf(kStatus, 0);
    w.Movlw(0);
    for (int k = 0; k < 4; ++k) w.Subfwb(Reg(base, k), 1);
}

// W := the high-byte difference of a - b over `bytes` bytes (C clear: a < b); a is unchanged.
void CompareInto(LibraryWriter& w, const std::string& a, const std::string& b, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        w.Movf(Reg(b, k), 0);
        if (k == 0) w.Subwf(Reg(a, k), 0); else w.Subwfb(Reg(a, k), 0);
    }
}

// a -= b over `bytes` bytes, starting at byte `from`.
void SubtractFrom(LibraryWriter& w, const std::string& a, const std::string& b, int bytes, int from = 0) {
    for (int k = from; k < bytes; ++k) {
        w.Movf(Reg(b, k), 0);
        if (k == from) w.Subwf(Reg(a, k), 1); else w.Subwfb(Reg(a, k), 1);
    }
}

void RotateLeft(LibraryWriter& w, const std::string& base, int bytes) {
    for (int k = 0; k < bytes; ++k) w.Rlcf(Reg(base, k), 1);
}

// PRODH:PRODL = W x f, then the product's low byte added into `to` (W is left holding it).
void AddLowProduct(LibraryWriter& w, const std::string& x, const std::string& y, const std::string& to) {
    w.Movf(x, 0);
    w.Mulwf(y);
    w.Movf(kProdl, 0);
    w.Addwf(to, 1);
}

}  // namespace

void WriteSignedLongDivide(LibraryWriter& w) {
    // The quotient's sign, then both operands made positive: the loop divides magnitudes.
    w.Line("l@div");
    w.Line("l@mod");
    w.Movf(Reg("PP0", 3), 0);
    w.Xorwf(Reg("PP2", 3), 0);
    w.Andlw(128);
    w.Movwf(kProdh);
    w.Btfss(Reg("PP0", 3), 7);
    w.Bra("divs@32X32SKIP1");
    NegateDword(w, "PP0");
    w.Line("divs@32X32SKIP1");
    w.Btfss(Reg("PP2", 3), 7);
    w.Bra("divs@32X32SKIP2");
    NegateDword(w, "PP2");
    w.Line("divs@32X32SKIP2");
    for (int k = 0; k < 4; ++k) w.Clrf(Reg("PP1", k));
    for (int k = 0; k < 4; ++k) w.Clrf(Reg("PPZ", k));
    // A zero divisor skips the loop: quotient and remainder stay 0.
    w.Movf(Reg("PP2"), 0);
    for (int k = 1; k < 4; ++k) w.Iorwf(Reg("PP2", k), 0);
    w.Bz("divs@32X32SKIP5");
    w.Movlw(32);
    w.Movwf(kProdl);
    w.Line("divs@32X32LOOP");
    w.Bcf(kStatus, 0);
    RotateLeft(w, "PP0", 4);
    RotateLeft(w, "PPZ", 4);
    CompareInto(w, "PPZ", "PP2", 4);
    w.Bnc("divs@32X32SKIP4");
    SubtractFrom(w, "PPZ", "PP2", 4);
    w.Bsf(kStatus, 0);
    w.Line("divs@32X32SKIP4");
    RotateLeft(w, "PP1", 4);
    w.Decfsz(kProdl, 1);
    w.Bra("divs@32X32LOOP");
    w.Line("divs@32X32SKIP5");
    w.Btfss(kProdh, 7);
    w.Bra("divs@32X32EXIT");
    NegateDword(w, "PP1");
    w.Line("divs@32X32EXIT");
    for (int k = 0; k < 4; ++k) w.Movff(Reg("PP1", k), Reg("PP0", k));
    for (int k = 0; k < 4; ++k) w.Movff(Reg("PPZ", k), Reg("PP2", k));
    w.Return();
}

void WriteUnsignedLongDivide(LibraryWriter& w) {
    // 33 passes, the first entered at the quotient shift: the bit the carry holds at the call
    // leaves the quotient again after the 32 later shifts.
    w.Line("lu@div");
    w.Line("lu@mod");
    for (int k = 0; k < 4; ++k) w.Clrf(Reg("PPZ", k));
    w.Movlw(33);
    w.Movwf(Reg("PP1", 2));
    w.Bra("div@32X32SKIP1");
    w.Line("div@32X32LOOP");
    RotateLeft(w, "PPZ", 4);
    CompareInto(w, "PPZ", "PP2", 4);
    w.Bnc("div@32X32SKIP1");
    w.Movwf(Reg("PPZ", 3));
    SubtractFrom(w, "PPZ", "PP2", 3);
    w.Bsf(kStatus, 0);
    w.Line("div@32X32SKIP1");
    RotateLeft(w, "PP0", 4);
    w.Decfsz(Reg("PP1", 2), 1);
    w.Bra("div@32X32LOOP");
    for (int k = 3; k >= 1; --k) w.Movff(Reg("PPZ", k), Reg("PP2", k));
    w.Movf(Reg("PPZ"), 0);
    w.Movwf(Reg("PP2"));
    w.Return();
}

void WriteByteDivide(LibraryWriter& w) {
    w.Line("dvd@8x8");
    w.Clrf(Reg("PP1", 1));
    w.Movwf(Reg("PP1"));
    w.Clrf(kProdl);
    w.Movlw(8);
    w.Movwf(kProdh);
    w.Rlcf(Reg("PP0"), 1);
    w.Rlcf(kProdl, 1);
    w.Movf(Reg("PP1"), 0);
    w.Subwf(kProdl, 0);
    w.Bnc("$ + 8");
    w.Movf(Reg("PP1"), 0);
    w.Subwf(kProdl, 1);
    w.Bsf(kStatus, 0);
    w.Rlcf(Reg("PP1", 1), 1);
    w.Decfsz(kProdh, 1);
    w.Bra("$ - 20");
    w.Movf(Reg("PP1", 1), 0);
    w.Return();
}

void WriteDiv32Entries(LibraryWriter& w, bool byteDivisorEntry) {
    if (byteDivisorEntry) {
        w.Line("dv@32");
        w.Clrf(Reg("PP1", 1));
    }
    w.Line("dv@32w");
    w.Movwf(Reg("PP1"));
    // The 32-bit dividend as "m@py" leaves it (upper word in PP0) becomes the division's layout
    // (upper word in PP2, the partial remainder).
    w.Line("dv@32p");
    w.Movff(Reg("PP0"), Reg("PP3"));
    w.Movff(Reg("PP2"), Reg("PP0"));
    w.Movff(Reg("PP3"), Reg("PP2"));
    w.Movff(Reg("PP0", 1), Reg("PP3"));
    w.Movff(Reg("PP2", 1), Reg("PP0", 1));
    w.Movff(Reg("PP3"), Reg("PP2", 1));
    w.Bra("d@vd2");
}

// One loop of the shift-and-subtract division: 16 quotient bits into PP0, the remainder in PP2.
// From the 16-bit entry the partial remainder is below 2^15 before every shift (it holds no more
// than the dividend bits shifted in so far), so only the 32-bit dividend's loop needs the branch
// for a remainder shifted out of 16 bits; the 16-bit loop is a cycle a pass shorter without it.
void WriteDivideLoop(LibraryWriter& w, bool wide) {
    const std::string loop = wide ? "dv@lp2" : "dv@lp", kept = wide ? "d@k2" : "d@k";
    w.Movlw(16);
    w.Movwf(kProdl);
    w.Line(loop);
    w.Rlcf(Reg("PP0", 1), 0);  // only the dividend's top bit, into the carry
    w.Rlcf(Reg("PP2"), 1);
    w.Rlcf(Reg("PP2", 1), 1);
    // A partial remainder shifted out of 16 bits (a 32-bit dividend over a divisor of 32768 or
    // more) is above any divisor: subtract without comparing.
    if (wide) w.Bc("dv@sb");
    CompareInto(w, "PP2", "PP1", 2);
    w.Bnc(kept);
    if (wide) w.Line("dv@sb");
    SubtractFrom(w, "PP2", "PP1", 2);
    w.Bsf(kStatus, 0);
    w.Line(kept);
    w.Rlcf(Reg("PP0"), 1);
    w.Rlcf(Reg("PP0", 1), 1);
    w.Decfsz(kProdl, 1);
    w.Bra(loop);
    w.Movf(Reg("PP0"), 0);
    w.Return();
}

// "d@vd2" (the 32-bit dividend's entry) is written with its own loop only when something calls it.
void WriteWordDivide(LibraryWriter& w, bool byteEntry, bool wideEntry) {
    if (byteEntry) {
        w.Line("bd@vd");
        w.Clrf(Reg("PP0", 1));
        w.Clrf(Reg("PP1", 1));
        w.Movwf(Reg("PP1"));
    }
    w.Line("d@vd");
    w.Clrf(Reg("PP2", 1));
    w.Clrf(Reg("PP2"));
    WriteDivideLoop(w, false);
    if (!wideEntry) return;
    w.Line("d@vd2");
    WriteDivideLoop(w, true);
}

void WriteLongMultiply(LibraryWriter& w) {
    // a = PPZ (a copy of PP0), b = PP2; the product's four bytes are rebuilt in PP0 from the ten
    // partial products that reach them, carries out of the top byte dropped.
    w.Line("al@mul");
    for (int k = 0; k < 4; ++k) w.Movff(Reg("PP0", k), Reg("PPZ", k));
    auto a = [](int k) { return Reg("PPZ", k); };
    auto b = [](int k) { return Reg("PP2", k); };
    auto r = [](int k) { return Reg("PP0", k); };
    w.Movf(a(2), 0);
    w.Mulwf(b(0));
    w.Movff(kProdl, r(2));
    w.Movff(kProdh, r(3));
    for (auto [i, j] : {std::pair{1, 1}, std::pair{0, 2}}) {
        w.Movf(a(i), 0);
        w.Mulwf(b(j));
        w.Movf(kProdl, 0);
        w.Addwf(r(2), 1);
        w.Movf(kProdh, 0);
        w.Addwfc(r(3), 1);
    }
    for (auto [i, j] : {std::pair{3, 0}, std::pair{2, 1}, std::pair{1, 2}, std::pair{0, 3}})
        AddLowProduct(w, a(i), b(j), r(3));
    w.Movf(a(0), 0);
    w.Mulwf(b(0));
    w.Movff(kProdl, r(0));
    w.Movff(kProdh, r(1));
    for (auto [i, j] : {std::pair{1, 0}, std::pair{0, 1}}) {
        w.Movf(a(i), 0);
        w.Mulwf(b(j));
        w.Movf(kProdl, 0);
        w.Addwf(r(1), 1);
        w.Movf(kProdh, 0);
        w.Addwfc(r(2), 1);
        w.Clrf(kWreg);
        w.Addwfc(r(3), 1);
    }
    w.Return();
}

void WriteWordMultiply(LibraryWriter& w, bool fullProduct) {
    w.Line("m@py");
    w.Movf(Reg("PP1"), 0);
    w.Mulwf(Reg("PP3"));
    w.Movff(kProdl, Reg("PP2"));
    w.Movff(kProdh, Reg("PP2", 1));
    if (!fullProduct) {
        AddLowProduct(w, Reg("PP1", 1), Reg("PP3"), Reg("PP2", 1));
        AddLowProduct(w, Reg("PP1"), Reg("PP3", 1), Reg("PP2", 1));
    } else {
        w.Movf(Reg("PP1", 1), 0);
        w.Mulwf(Reg("PP3", 1));
        w.Movff(kProdl, Reg("PP0"));
        w.Movff(kProdh, Reg("PP0", 1));
        for (auto [i, j] : {std::pair{0, 1}, std::pair{1, 0}}) {
            w.Movf(Reg("PP1", i), 0);
            w.Mulwf(Reg("PP3", j));
            w.Movf(kProdl, 0);
            w.Addwf(Reg("PP2", 1), 1);
            w.Movf(kProdh, 0);
            w.Addwfc(Reg("PP0"), 1);
            w.Clrf(kWreg);
            w.Addwfc(Reg("PP0", 1), 1);
        }
    }
    w.Movf(Reg("PP2"), 0);
    w.Return();
}

void WriteIntegerMulDivBlock(LibraryWriter& w) {
    // The DIV32 entries branch into the 16-bit division: each needed block marks the next one.
    if (RoutineRequired(kDiv32Slot)) RequireRoutine(kDiv32WordSlot);
    if (RoutineRequired(kDiv32WordSlot)) RequireRoutine(kDivideSlot);

    if (RoutineRequired(kSignedLongSlot)) WriteSignedLongDivide(w);
    if (RoutineRequired(kUnsignedLongSlot)) WriteUnsignedLongDivide(w);
    if (Place(w, kByteDivide) == Placement::Body) WriteByteDivide(w);
    if (RoutineRequired(kDiv32WordSlot)) WriteDiv32Entries(w, RoutineRequired(kDiv32Slot));
    // HPWM divides the oscillator's 32-bit instruction rate through "d@vd2" as well.
    const bool wideEntry = RoutineRequired(kDiv32WordSlot) || RoutineRequired(kHpwmSlot);
    if (Place(w, kDivide) == Placement::Body)
        WriteWordDivide(w, RoutineRequired(kByteDivideEntrySlot), wideEntry);
    if (RoutineRequired(kLongMultiplySlot)) WriteLongMultiply(w);
    if (Place(w, kMultiply) == Placement::Body) WriteWordMultiply(w, RoutineRequired(kFullProductSlot));
}

}  // namespace compiler
