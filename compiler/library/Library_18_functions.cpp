// ABS, NCD, DCD, ISQR and RANDOM at run time. Entries fall into one another: a byte entry widens
// its value and falls into the word entry, which stores W and falls into the entry that takes the
// value already in the work registers.
#include "compiler/library/Library_18_functions.h"
#include "compiler/library/Library_18_sound.h"

#include <cmath>
#include <string>

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
constexpr int kWreg = 4072;

std::string Reg(const std::string& base, int k = 0) { return Sys(base + std::string(static_cast<size_t>(k), 'H')); }

}  // namespace

void WriteAbsRoutines(LibraryWriter& w) {
    using namespace funcslots;
    if (RoutineRequired(AbsByte)) RequireRoutine(AbsWord);
    if (RoutineRequired(AbsWord)) RequireRoutine(Negate);
    if (RoutineRequired(AbsDword)) RequireRoutine(Negate32);
    if (RoutineRequired(AbsDword)) {
        w.Line("abs@w32");
        w.Movwf(Reg("PP0"));
        w.Line("abs@p32");
        w.Btfsc(Reg("PP0", 3), 7);
        w.CallText("n@gt32");
        w.Movf(Reg("PP0"), 0);
        w.Return();
    }
    if (RoutineRequired(Negate32)) {
        w.Line("n@gt32");
        for (int k = 0; k < 4; ++k) w.Comf(Reg("PP0", k), 1);
        w.Incf(Reg("PP0"), 1);
        for (int k = 1; k < 4; ++k) {
            w.Btfsc(kStatus, 0);
            w.Incf(Reg("PP0", k), 1);
        }
        w.Return();
    }
    if (RoutineRequired(AbsWord)) {
        // A byte is copied into both halves: the word's magnitude then has the byte's in its low half.
        if (RoutineRequired(AbsByte)) {
            w.Line("ab@s");
            w.Movwf(Reg("PP0", 1));
        }
        w.Line("abs@w");
        w.Movwf(Reg("PP0"));
        w.Line("abs@p");
        w.Btfsc(Reg("PP0", 1), 7);
        w.CallText("n@gt");
        w.Movf(Reg("PP0"), 0);
        w.Return();
    }
    if (RoutineRequired(Negate)) {
        w.Line("n@gt");
        w.Comf(Reg("PP0"), 1);
        w.Comf(Reg("PP0", 1), 1);
        w.Infsnz(Reg("PP0"), 1);
        w.Incf(Reg("PP0", 1), 1);
        w.Return();
    }
}

void WriteNcdRoutines(LibraryWriter& w) {
    using namespace funcslots;
    if (RoutineRequired(NcdByte)) RequireRoutine(NcdWord);
    if (!RoutineRequired(NcdWord)) return;
    // The count starts at 17 and falls by one per pass; the carry of Addlw (set while the count
    // was not 0) enters at the bottom, so a value of 0 ends with the count at 0.
    if (RoutineRequired(NcdByte)) {
        w.Line("nc@d");
        w.Clrf(Reg("PP0", 1));
    }
    w.Line("ncd@w");
    w.Movwf(Reg("PP0"));
    w.Line("ncd@p");
    w.Movlw(17);
    w.Line("nc@lp");
    w.Addlw(255);
    w.Rlcf(Reg("PP0"), 1);
    w.Rlcf(Reg("PP0", 1), 1);
    w.Bnc("nc@lp");
    w.Movwf(Reg("PP0"));
    w.Return();
}

void WriteDcdRoutine(LibraryWriter& w) {
    using namespace funcslots;
    if (!RoutineRequired(Dcd)) return;
    RequireRoutine(BitTable);  // "c@bt": W = 1 shifted left by PP4 AND 7
    w.Line("dc@d");
    w.Movwf(Reg("PP4"));
    w.CallText("c@bt");
    w.Clrf(Reg("PP0"));
    w.Clrf(Reg("PP0", 1));
    w.Btfss(Reg("PP4"), 3);
    w.Movwf(Reg("PP0"));
    w.Btfsc(Reg("PP4"), 3);
    w.Movwf(Reg("PP0", 1));
    w.Movf(Reg("PP0"), 0);
    w.Return();
}

void WriteBitArrayBlock(LibraryWriter& w) {
    using namespace funcslots;
    constexpr int kStatus = 4056, kWreg = 4072, kFsr0L = 4073, kFsr0H = 4074, kIndf0 = 4079;
    if (RoutineRequired(BitArrayRead)) {
        RequireRoutine(BitTable);
        // FSR0 += the 9-bit index (carry:W) / 8, the mask of bit (index AND 7) into PP4.
        w.Line("a@bit");
        w.Movwf(Reg("PP4"));
        w.Andlw(248);
        w.Rrcf(kWreg, 1);
        w.Rrcf(kWreg, 1);
        w.Rrcf(kWreg, 1);
        w.Addwf(kFsr0L, 1);
        // The carry goes on into FSR0H: a variable across a 256-byte boundary gets its own byte
        // written, not one 256 bytes below it.
        w.Btfsc(kStatus, 0);
        w.Incf(kFsr0H, 1);
        w.CallText("c@bt");
        w.Movwf(Reg("PP4"));
        w.Andwf(kIndf0, 0);
        w.Return();
    }
    if (RoutineRequired(BitArrayWrite)) {
        // The carry into the bit of PP4's mask: INDF0 ^= (INDF0 ^ (carry ? mask : 0)) AND mask.
        w.Line("c2@fb");
        w.Movf(Reg("PP4"), 0);
        w.Btfss(kStatus, 0);
        w.Clrf(kWreg);
        w.Xorwf(kIndf0, 0);
        w.Andwf(Reg("PP4"), 0);
        w.Xorwf(kIndf0, 1);
        w.Return();
    }
}

void WriteSquareRootRoutines(LibraryWriter& w) {
    using namespace funcslots;
    // Restoring square root, two radicand bits per pass: PP1 holds twice the root so far, shifted
    // with a 1 it is the trial 4r + 1 that the remainder in PP2 is measured against.
    if (RoutineRequired(Sqr32)) {
        w.Line("sqr@32");
        w.Movwf(Reg("PP0"));
        w.Line("sqr@32l");
        for (int k = 0; k < 3; ++k) w.Clrf(Reg("PP1", k));
        for (int k = 0; k < 3; ++k) w.Clrf(Reg("PP2", k));
        w.Movlw(16);
        w.Movwf(Reg("PP3"));
        w.Line("sq32@lp");
        w.ClrwdtOrNop();
        w.SetCarry();
        for (int k = 0; k < 3; ++k) w.Rlcf(Reg("PP1", k), 1);
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < 4; ++k) w.Rlcf(Reg("PP0", k), 1);
            for (int k = 0; k < 3; ++k) w.Rlcf(Reg("PP2", k), 1);
        }
        w.Movf(Reg("PP1"), 0);
        w.Subwf(Reg("PP2"), 1);
        for (int k = 1; k < 3; ++k) {
            w.Movf(Reg("PP1", k), 0);
            w.Subwfb(Reg("PP2", k), 1);
        }
        w.Bc("sq32@ok");
        w.Movf(Reg("PP1"), 0);
        w.Addwf(Reg("PP2"), 1);
        for (int k = 1; k < 3; ++k) {
            w.Movf(Reg("PP1", k), 0);
            w.Addwfc(Reg("PP2", k), 1);
        }
        w.Bcf(Reg("PP1"), 0);  // 4r: the root's new bit is 0
        w.Bra("sq32@nx");
        w.Line("sq32@ok");
        w.Bcf(Reg("PP1"), 0);  // 4r + 2: the root's new bit is 1
        w.Bsf(Reg("PP1"), 1);
        w.Line("sq32@nx");
        w.Decfsz(Reg("PP3"), 1);
        w.Bra("sq32@lp");
        w.ClearCarry();
        for (int k = 2; k >= 0; --k) w.Rrcf(Reg("PP1", k), 1);
        w.Clrf(Reg("PP1", 3));
        w.Movf(Reg("PP1"), 0);
        w.Return();
    }
    if (RoutineRequired(SqrByte)) RequireRoutine(SqrWord);
    if (!RoutineRequired(SqrWord)) return;
    if (RoutineRequired(SqrByte)) {
        w.Line("sq@r");
        w.Clrf(Reg("PP0", 1));
    }
    w.Line("sqr@w");
    w.Movwf(Reg("PP0"));
    w.Line("sqr@p");
    w.Clrf(Reg("PP1"));
    w.Clrf(Reg("PP1", 1));
    w.Clrf(Reg("PP2"));
    w.Clrf(Reg("PP2", 1));
    w.ClrwdtOrNop();
    w.Movlw(8);
    w.Movwf(Reg("PP3"));
    w.Line("sq@lp");
    w.SetCarry();
    w.Rlcf(Reg("PP1"), 1);
    w.Rlcf(Reg("PP1", 1), 1);
    for (int pass = 0; pass < 2; ++pass) {
        w.Rlcf(Reg("PP0"), 1);
        w.Rlcf(Reg("PP0", 1), 1);
        w.Rlcf(Reg("PP2"), 1);
        w.Rlcf(Reg("PP2", 1), 1);
    }
    // Remainder against trial without changing either: C clear when the remainder is smaller.
    w.Movf(Reg("PP1"), 0);
    w.Subwf(Reg("PP2"), 0);
    w.Movf(Reg("PP1", 1), 0);
    w.Btfss(kStatus, 0);
    w.Incfsz(Reg("PP1", 1), 0);
    w.Subwf(Reg("PP2", 1), 0);
    w.Bnc("sq@e");
    w.Movwf(Reg("PP2", 1));
    w.Movf(Reg("PP1"), 0);
    w.Subwf(Reg("PP2"), 1);
    w.Infsnz(Reg("PP1"), 1);
    w.Incf(Reg("PP1", 1), 1);
    w.Bra("sq@i");
    w.Line("sq@e");
    w.Movlw(1);
    w.Subwf(Reg("PP1"), 1);
    w.Btfss(kStatus, 0);
    w.Subwf(Reg("PP1", 1), 1);
    w.Line("sq@i");
    w.Decfsz(Reg("PP3"), 1);
    w.Bra("sq@lp");
    w.Rrcf(Reg("PP1", 1), 0);
    w.Rrcf(Reg("PP1"), 0);
    w.Return();
}

void WriteArithmeticFunctionRoutines(LibraryWriter& w) {
    WriteAbsRoutines(w);
    WriteNcdRoutines(w);
    WriteDcdRoutine(w);
    WriteSquareRootRoutines(w);
}

void WriteRandomRoutine(LibraryWriter& w) {
    // A 16-bit linear feedback shift register; a seed of 0 is moved off the one state it would
    // never leave.
    const std::string lo = Sys("KVP#RND"), hi = Sys("KVP#RNDH");
    w.Line("rn@dm");
    w.Movf(hi, 0);
    w.Iorwf(lo, 0);
    w.Btfsc(kStatus, 2);
    w.Incf(lo, 1);
    w.Rlcf(hi, 0);
    w.Xorwf(hi, 0);
    w.Rlcf(kWreg, 1);
    w.Swapf(hi, 1);
    w.Swapf(lo, 0);
    w.Rlncf(kWreg, 1);
    w.Xorwf(hi, 0);
    w.Swapf(hi, 1);
    w.Andlw(1);
    w.Rlcf(lo, 1);
    w.Xorwf(lo, 1);
    w.Rlcf(hi, 1);
    w.Movf(lo, 0);
    w.Return();
}

void WriteRandomBlock(LibraryWriter& w) {
    using namespace funcslots;
    WriteSoundRoutines(w);
    if (Place(w, {Random, RandomInclude, "RANDOM#REQ = 1"}) == Placement::Body) WriteRandomRoutine(w);
}

}  // namespace compiler

namespace compiler {

void WriteSineBlock(LibraryWriter& w) {
    using namespace funcslots;
    // "#DISABLE COS" / "#DISABLE SIN" hand a routine to the program's include file: its marker
    // ("COS#REQ = 1", "SIN#REQ = 1") stands in its place. A cosine written here needs the sine,
    // its own or the include file's.
    const Placement cosine = Place(w, {Cosine, CosineInclude, "COS#REQ = 1"});
    if (cosine == Placement::Body) RequireRoutine(Sine);
    const Placement sine = Place(w, {Sine, SineInclude, "SIN#REQ = 1"});
    if (cosine == Placement::Body) {
        w.Line("cos");
        w.Addlw(64);  // a quarter turn on, then the sine
        if (sine != Placement::Body) w.GotoText("sin");
    }
    if (sine != Placement::Body) return;
    // The angle modulo 128 mirrored in the second quarter gives the index 0 to 64; the value is
    // negated in the second half turn. The table is read wherever it lies: the index's carry goes
    // into TBLPTRH and TBLPTRU.
    w.Line("sin");
    w.Movwf(Sys("PP0"));
    w.Line("sin@");
    w.Andlw(127);
    w.Btfsc(Sys("PP0"), 6);
    w.Sublw(128);
    w.Addlw(std::string("low (si@g)"));
    w.Movwf(4086);
    w.Movlw(std::string("high (si@g)"));
    w.Movwf(4087);
    w.Movlw(std::string("upper (si@g)"));
    w.Movwf(4088);
    w.Btfsc(kStatus, 0);
    w.Incf(4087, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(4088, 1);
    w.Tblrd("*");
    w.Movf(4085, 0);
    w.Btfsc(Sys("PP0"), 7);
    w.Sublw(0);
    w.Return();
    w.Line("si@g");
    std::string row;
    for (int i = 0; i <= 64; ++i) {
        row += (row.empty() ? "\tdb " : ",") + std::to_string(SineTableEntry(i));
        if (i % 8 == 7 && i < 63) {
            w.Line(row);
            row.clear();
        }
    }
    w.Line(row);
}

int SineTableEntry(int i) { return static_cast<int>(std::lround(127.0 * std::sin(3.14159265358979323846 * i / 128.0))); }

}  // namespace compiler
