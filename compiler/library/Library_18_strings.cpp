// The string routines of the library. Registers are written by their addresses; TBLPTRU is left
// alone, since every string of a program on this device lies below 64 KB.
#include "compiler/library/Library_18_strings.h"

#include <algorithm>
#include <tuple>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // Z is bit 2
constexpr int kProdl = 4083, kProdh = 4084;
constexpr int kFsr0l = 4073, kPostinc0 = 4078;
constexpr int kFsr1l = 4065, kFsr1h = 4066;
constexpr int kTablat = 4085, kTblptrl = 4086, kTblptrh = 4087;

constexpr int kFirstCompareSlot = 214, kLastCompareSlot = 219;

// A RAM string (FSR0) against a code-memory string (TBLPTR). The plain entry leaves Z set when
// they match; the value entries answer in W through their two Retlw lines (`onEqual` first).
void WriteRamCodeCompare(LibraryWriter& w, const char* label, bool valueForm, int onEqual) {
    w.Line(label);
    w.Line(std::string(label) + "L");
    w.Movf(kPostinc0, 0);
    w.Tblrd("*+");
    w.Subwf(kTablat, 0);
    w.Bnz(valueForm ? "$ + 8" : "$ + 6");
    w.Tstfsz(kTablat);
    w.Bra("$ - 10");
    if (!valueForm) {
        w.Return();
        return;
    }
    w.Retlw(onEqual);
    w.Retlw(1 - onEqual);
}

// Two code-memory strings: A at TBLPTR, B's address in FSR1H and W. Each pointer lives in a pair
// of registers between characters (A in PRODL:PRODH, B in FSR1L:FSR1H) and is moved into TBLPTR
// for its read; FSR0L holds A's character. `onEqual` < 0: the answer is Z; else W = onEqual when
// the strings match and 1 - onEqual when not.
void WriteCodeCodeCompare(LibraryWriter& w, const std::string& label, const std::string& loop,
                          const std::string& exit, int onEqual) {
    w.Line(label);
    w.Movff(kTblptrl, kProdl);
    w.Movff(kTblptrh, kProdh);
    w.Movwf(kFsr1l);
    w.Clrf(kFsr0l);
    w.Line(loop);
    w.Movff(kProdl, kTblptrl);
    w.Movff(kProdh, kTblptrh);
    w.Tblrd("*+");
    w.Movff(kTablat, kFsr0l);
    w.Movff(kTblptrl, kProdl);
    w.Movff(kTblptrh, kProdh);
    w.Movff(kFsr1l, kTblptrl);
    w.Movff(kFsr1h, kTblptrh);
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.Subwf(kFsr0l, 1);
    w.Bnz(exit);
    w.Andlw(255);  // both strings end here when B's character is 0
    w.Bz(exit);
    w.Movff(kTblptrl, kFsr1l);
    w.Movff(kTblptrh, kFsr1h);
    w.Bra(loop);
    w.Line(exit);
    if (onEqual >= 0) {
        // Movlw leaves Z as the loop set it.
        w.Movlw(1 - onEqual);
        w.Btfsc(kStatus, 2);
        w.Movlw(onEqual);
    }
    w.Return();
}

constexpr int kWreg = 4072, kIndf0 = 4079, kPostinc1 = 4070, kPostdec1 = 4069;

// Slots of the copying routines.
constexpr int kMid = 205, kLeft = 206, kRight = 207, kMidCode = 208, kLeftCode = 209, kRightCode = 210,
              kLenCode = 212, kLoadCode = 213, kUpperCode = 224, kUpperSelf = 225, kUpper = 226,
              kLowerCode = 227, kLower = 228, kLowerSelf = 229;

// Every copy below takes in W the most characters it may write (0: none) and stops at the
// source's terminator, so a count larger than the source or the room left never reads or writes
// past either; the caller passes the smaller of the count asked for and the room. None writes a
// terminator except the case conversions, which leave FSR0 on it.

// Where a copy reads its characters: a RAM string at FSR1, or code memory at TBLPTR.
enum class Source { Ram, Code };

// W = the next source character, Z set when it is the terminator.
void ReadSource(LibraryWriter& w, Source from) {
    if (from == Source::Ram) {
        w.Movf(kPostinc1, 0);
        return;
    }
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
}

// "left@str" / "left@mstr" (also the plain copies): up to W characters.
void WriteCopy(LibraryWriter& w, const std::vector<std::string>& labels, Source from) {
    for (const std::string& l : labels) w.Line(l);
    const std::string loop = labels.front() + "lp", done = labels.front() + "x";
    w.Iorlw(0);
    w.Bz(done);
    w.Movwf(kProdl);
    w.Line(loop);
    ReadSource(w, from);
    w.Bz(done);
    w.Movwf(kPostinc0);
    w.Decfsz(kProdl, 1);
    w.Bra(loop);
    w.Line(done);
    w.Return();
}

// "mid@str" / "mid@mstr": PRODL = the first position (0 counts as 1), W = the count. A start
// beyond the source's end copies nothing.
void WriteMid(LibraryWriter& w, const std::string& label, Source from, const std::string& copy) {
    w.Line(label);
    if (from == Source::Code) w.Line(label + "L");
    w.Movwf(kProdh);
    w.Movf(kProdl, 1);
    w.Btfss(kStatus, 2);
    w.Decf(kProdl, 1);
    w.Line(label + "sk");
    w.Movf(kProdl, 1);
    w.Bz(label + "cp");
    ReadSource(w, from);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Decf(kProdl, 1);
    w.Bra(label + "sk");
    w.Line(label + "cp");
    w.Movf(kProdh, 0);
    w.Bra(copy);
}

// "right@str" / "right@mstr": FSR1 (TBLPTR) onto the first of the last W characters, all of them
// when the source is shorter, and W = how many those are. It copies nothing: the caller cuts W to
// the room it has and copies with "left@str" ("load@mstr"), so a text longer than its target keeps
// its start, as every other text does.
void WriteRight(LibraryWriter& w, const std::string& label, Source from) {
    w.Line(label);
    if (from == Source::Code) w.Line(label + "L");
    w.Movwf(kProdh);
    w.Clrf(kProdl);  // the source's length
    w.Line(label + "ln");
    ReadSource(w, from);
    w.Bz(label + "ed");
    w.Incf(kProdl, 1);
    w.Bra(label + "ln");
    w.Line(label + "ed");
    // Back onto the terminator, then the number of characters to take back.
    if (from == Source::Ram)
        w.Movf(kPostdec1, 1);
    else
        w.Tblrd("*-");
    w.Movf(kProdl, 0);
    w.Cpfsgt(kProdh);
    w.Movf(kProdh, 0);
    w.Movwf(kProdh);
    const int low = from == Source::Ram ? kFsr1l : kTblptrl, high = from == Source::Ram ? kFsr1h : kTblptrh;
    w.Subwf(low, 1);
    w.Movlw(0);
    w.Subwfb(high, 1);
    w.Movf(kProdh, 0);
    w.Return();
}

// "len@mstr": W = the characters before the terminator (255 at most).
void WriteCodeLength(LibraryWriter& w) {
    w.Line("len@mstr");
    w.Line("len@mstrL");
    w.Clrf(kWreg);
    w.Line("len@mstrlp");
    w.Tblrd("*+");
    w.Movf(kTablat, 1);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Incfsz(kWreg, 1);
    w.Bra("len@mstrlp");
    w.Decf(kWreg, 1);
    w.Return();
}

// The case conversions: up to W characters of the source, letters of the one case turned into
// the other, then the terminator (FSR0 left on it). The source stays as it was.
void WriteCaseConversion(LibraryWriter& w, const std::vector<std::string>& labels, Source from, bool upper) {
    for (const std::string& l : labels) w.Line(l);
    const std::string base = labels.back();
    w.Movwf(kProdh);
    w.Line(base + "lp");
    w.Movf(kProdh, 1);
    w.Bz(base + "x");
    ReadSource(w, from);
    w.Bz(base + "x");
    w.Movwf(kProdl);
    w.Addlw(upper ? 159 : 191);  // carry from "a" ("A") upward
    w.Btfss(kStatus, 0);
    w.Bra(base + "k");
    w.Addlw(230);  // carry 26 letters on
    w.Btfsc(kStatus, 0);
    w.Bra(base + "k");
    if (upper)
        w.Bcf(kProdl, 5);
    else
        w.Bsf(kProdl, 5);
    w.Line(base + "k");
    w.Movff(kProdl, kPostinc0);
    w.Decf(kProdh, 1);
    w.Bra(base + "lp");
    w.Line(base + "x");
    w.Clrf(kIndf0);
    w.Return();
}

void WriteCopyingRoutines(LibraryWriter& w) {
    // What each routine falls back on.
    if (RoutineRequired(kMid)) RequireRoutine(kLeft);
    if (RoutineRequired(kRight)) RequireRoutine(kLeft);
    if (RoutineRequired(kMidCode) || RoutineRequired(kRightCode)) RequireRoutine(kLoadCode);
    if (RoutineRequired(kLeftCode)) RequireRoutine(kLoadCode);
    if (RoutineRequired(kUpperSelf)) RequireRoutine(kUpper);
    if (RoutineRequired(kLowerSelf)) RequireRoutine(kLower);

    if (RoutineRequired(kMid)) WriteMid(w, "mid@str", Source::Ram, "left@str");
    if (RoutineRequired(kRight)) WriteRight(w, "right@str", Source::Ram);
    if (RoutineRequired(kLeft)) WriteCopy(w, {"left@str"}, Source::Ram);
    if (RoutineRequired(kMidCode)) WriteMid(w, "mid@mstr", Source::Code, "load@mstr");
    if (RoutineRequired(kRightCode)) WriteRight(w, "right@mstr", Source::Code);
    if (RoutineRequired(kLoadCode)) {
        std::vector<std::string> labels;
        if (RoutineRequired(kLeftCode)) labels = {"left@mstr", "left@mstrL"};
        labels.insert(labels.end(), {"load@mstr", "load@mstrL"});
        WriteCopy(w, labels, Source::Code);
    }
    if (RoutineRequired(kLenCode)) WriteCodeLength(w);
    if (RoutineRequired(kUpperCode)) WriteCaseConversion(w, {"mto@upper", "mto@upperL"}, Source::Code, true);
    if (RoutineRequired(kLowerCode)) WriteCaseConversion(w, {"mto@lower", "mto@lowerL"}, Source::Code, false);
    for (auto [self, plain, selfLabel, label, upper] :
         {std::tuple{kUpperSelf, kUpper, "to@upperself", "to@upper", true},
          std::tuple{kLowerSelf, kLower, "to@lowerself", "to@lower", false}}) {
        if (!RoutineRequired(plain)) continue;
        if (RoutineRequired(self)) {
            // In place: the source is the destination.
            w.Line(selfLabel);
            w.Movff(kFsr0l, kFsr1l);
            w.Movff(kFsr0l + 1, kFsr1h);
        }
        WriteCaseConversion(w, {label}, Source::Ram, upper);
    }
}

}  // namespace

void WriteStringFunctionsBlock(LibraryWriter& w) {
    WriteCopyingRoutines(w);
    if (RoutineRequired(214)) WriteCodeCodeCompare(w, "cdcd@cmp", "cdcd@cmplp1", "cdcd@cmpext", -1);
    if (RoutineRequired(215)) WriteCodeCodeCompare(w, "cdcd@cmpeq", "cdcd@cmpelp1", "cdcd@cmpeext", 1);
    if (RoutineRequired(216)) WriteCodeCodeCompare(w, "cdcd@cmpne", "cdcd@cmpnlp1", "cdcd@cmpnext", 0);
    if (RoutineRequired(217)) WriteRamCodeCompare(w, "cdst@cmp", false, 0);
    if (RoutineRequired(218)) WriteRamCodeCompare(w, "cdst@cmpe", true, 1);
    if (RoutineRequired(219)) WriteRamCodeCompare(w, "cdst@cmpne", true, 0);
}

}  // namespace compiler
