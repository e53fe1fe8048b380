// The software stack's pops of two and four bytes. FSR2 points at the next free byte and FSR1 at
// the destination's lowest byte: the bytes below FSR2 are read in rising order (W = -4 .. -1 for
// PLUSW2), so the byte pushed first lands lowest, and FSR2 is lowered afterwards.
#include "compiler/library/Library_18_pins.h"

namespace compiler {

namespace {

constexpr int kPlusw2 = 4059, kPostdec2 = 4061, kPostinc1 = 4070;
constexpr int kPop4 = 972, kPop2 = 973;

void WritePop(LibraryWriter& w, const char* label, int bytes) {
    w.Line(label);
    for (int k = bytes; k >= 1; --k) {
        w.Movlw(256 - k);
        w.Movff(kPlusw2, kPostinc1);
    }
    for (int k = 0; k < bytes; ++k) w.Movf(kPostdec2, 1);
    w.Return();
}

}  // namespace

void WriteSoftwareStackBlock(LibraryWriter& w) {
    if (RoutineRequired(kPop4)) WritePop(w, "pop@4", 4);
    if (RoutineRequired(kPop2)) WritePop(w, "pop@2", 2);
}

}  // namespace compiler
