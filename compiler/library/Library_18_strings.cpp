// The string routines of the library. Registers are written by their addresses; TBLPTRU is left
// alone, since every string of a program on this device lies below 64 KB.
#include "compiler/library/Library_18_strings.h"

#include <algorithm>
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

// The labels of the row's routines that the program needs and this writer does not build.
std::string UnbuiltLabels(const RoutineBlock& row) {
    std::vector<std::string> labels;
    for (const RoutineSlot& s : row.Slots) {
        if (s.Slot >= kFirstCompareSlot && s.Slot <= kLastCompareSlot) continue;
        if (!RoutineRequired(s.Slot)) continue;
        if (std::find(labels.begin(), labels.end(), s.Label) == labels.end()) labels.emplace_back(s.Label);
    }
    std::string text;
    for (const std::string& l : labels) text += (text.empty() ? "" : ", ") + l;
    return text;
}

const RoutineBlock* StringRow() {
    for (const RoutineBlock& b : RoutineBlocks())
        if (b.Writer == WriteStringFunctionsBlock) return &b;
    return nullptr;
}

}  // namespace

void WriteStringFunctionsBlock(LibraryWriter& w) {
    if (const RoutineBlock* row = StringRow()) {
        const std::string missing = UnbuiltLabels(*row);
        if (!missing.empty()) ReportRoutinesNotAvailable(row->Family, missing);
    }
    if (RoutineRequired(214)) WriteCodeCodeCompare(w, "cdcd@cmp", "cdcd@cmplp1", "cdcd@cmpext", -1);
    if (RoutineRequired(215)) WriteCodeCodeCompare(w, "cdcd@cmpeq", "cdcd@cmpelp1", "cdcd@cmpeext", 1);
    if (RoutineRequired(216)) WriteCodeCodeCompare(w, "cdcd@cmpne", "cdcd@cmpnlp1", "cdcd@cmpnext", 0);
    if (RoutineRequired(217)) WriteRamCodeCompare(w, "cdst@cmp", false, 0);
    if (RoutineRequired(218)) WriteRamCodeCompare(w, "cdst@cmpe", true, 1);
    if (RoutineRequired(219)) WriteRamCodeCompare(w, "cdst@cmpne", true, 0);
}

}  // namespace compiler
