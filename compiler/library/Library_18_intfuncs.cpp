// The run-time routines of the integer operators DIG, REV, MAX, MIN, "<<" and ">>". Each is a
// short counted loop (or one comparison) on the work registers, written as decimal addresses.
#include "compiler/library/Library_18_intfuncs.h"

#include <string>

#include "compiler/library/Library_18_functions.h"

namespace compiler {

namespace {

constexpr int kWreg = 4072;

// Byte k (0 = lowest) of a work register: "PP0", "PP0H", "PP0HH", "PP0HHH".
std::string Reg(const std::string& base, int k = 0) { return Sys(base + std::string(static_cast<size_t>(k), 'H')); }

bool Any(std::initializer_list<int> slots) {
    for (int s : slots)
        if (RoutineRequired(s)) return true;
    return false;
}

}  // namespace

void WriteReverseRoutines(LibraryWriter& w) {
    // The value leaves at the bottom through the carry and enters the result at the bottom; the
    // carry is cleared first, so counts beyond the width bring zeros, not earlier result bits.
    if (RoutineRequired(intfuncs::Reverse32)) {
        w.Line("r@bs32");
        for (int k = 0; k < 4; ++k) w.Clrf(Reg("PP0", k));
        w.Bra("$ + 20");
        w.ClearCarry();
        for (int k = 3; k >= 0; --k) w.Rrcf(Reg("PP2", k), 1);
        for (int k = 0; k < 4; ++k) w.Rlcf(Reg("PP0", k), 1);
        w.Addlw(255);
        w.Bc("$ - 20");
        w.Movf(Reg("PP0"), 0);
        w.Return();
    }
    if (RoutineRequired(intfuncs::Reverse)) {
        w.Line("r@bs");
        w.Clrf(Reg("PP1"));
        w.Clrf(Reg("PP1", 1));
        w.Bra("$ + 12");
        w.ClearCarry();
        w.Rrcf(Reg("PP0", 1), 1);
        w.Rrcf(Reg("PP0"), 1);
        w.Rlcf(Reg("PP1"), 1);
        w.Rlcf(Reg("PP1", 1), 1);
        w.Addlw(255);
        w.Bc("$ - 12");
        w.Movff(Reg("PP1", 1), Reg("PP0", 1));
        w.Movf(Reg("PP1"), 0);
        w.Movwf(Reg("PP0"));
        w.Return();
    }
}

void WriteMaxMinRoutines(LibraryWriter& w) {
    using namespace intfuncs;
    const bool max = Any({MaxByte, MaxWord, Max});
    const bool min = Any({MinByte, MinWord, Min});
    if (!max && !min) return;
    // Each entry widens one operand and falls into the next; the comparison helper stores W in
    // PP1 and answers Z clear when the second operand is to replace the first.
    struct Twin {
        bool needed;
        int byteSlot, wordSlot;
        const char* labels[3];
        const char* compare;
    };
    const Twin twins[] = {{max, MaxByte, MaxWord, {"max@b", "max@w", "ma@x"}, "t@lt"},
                          {min, MinByte, MinWord, {"min@b", "min@w", "mi@n"}, "t@gt"}};
    for (const Twin& t : twins) {
        if (!t.needed) continue;
        if (RoutineRequired(t.byteSlot)) {
            w.Line(t.labels[0]);
            w.Clrf(Reg("PP0", 1));
        }
        if (Any({t.byteSlot, t.wordSlot})) {
            w.Line(t.labels[1]);
            w.Clrf(Reg("PP1", 1));
        }
        w.Line(t.labels[2]);
        w.CallText(t.compare);
        // MAX jumps over the MIN entries to the shared tail.
        if (&t == &twins[0] && min) {
            RequireRoutine(MaxMinBranch);
            w.Bra("max@min");
        }
    }
    RequireRoutine(MaxMinTail);
    w.Line("max@min");
    w.Bz("mx@x");
    w.Movff(Reg("PP1", 1), Reg("PP0", 1));
    w.Movff(Reg("PP1"), Reg("PP0"));
    w.Line("mx@x");
    w.Movf(Reg("PP0"), 0);
    w.Return();
}

void WriteShiftRoutines(LibraryWriter& w) {
    using namespace intfuncs;
    // The dword shifts: one place per unit of W, W is 0 on return.
    for (const bool left : {true, false}) {
        if (!RoutineRequired(left ? LeftShift32 : RightShift32)) continue;
        w.Line(left ? "ll@sll" : "ll@slr");
        w.Incf(kWreg, 1);
        w.Decf(kWreg, 1);  // the loop comes back here: W - 1, Z when done
        w.SkipIfZero();
        w.Return();
        w.ClearCarry();
        for (int k = 0; k < 4; ++k) {
            if (left)
                w.Rlcf(Reg("PP2", k), 1);
            else
                w.Rrcf(Reg("PP2", 3 - k), 1);
        }
        w.Bra("$ - 16");
    }
    // The word shifts: the entry counts W down (C set while it was not 0), the loop sits in front.
    for (const bool left : {true, false}) {
        if (!RoutineRequired(left ? LeftShift : RightShift)) continue;
        w.Line(left ? "sh@lp" : "sr@lp");
        w.ClearCarry();
        if (left) {
            w.Rlcf(Reg("PP0"), 1);
            w.Rlcf(Reg("PP0", 1), 1);
        } else {
            w.Rrcf(Reg("PP0", 1), 1);
            w.Rrcf(Reg("PP0"), 1);
        }
        w.Line(left ? "l@sh" : "r@sh");
        w.Addlw(255);
        w.Bc(left ? "sh@lp" : "sr@lp");
        w.Movf(Reg("PP0"), 0);
        w.Return();
    }
}

void WriteIntegerFunctionsBlock(LibraryWriter& w) {
    WriteArithmeticFunctionRoutines(w);
    WriteReverseRoutines(w);
    WriteMaxMinRoutines(w);
    WriteShiftRoutines(w);
}

void WriteDigitRoutine(LibraryWriter& w) {
    // n + 1 divisions by 10; the remainder of the last one is the digit.
    w.Line("dig");
    w.Addlw(1);
    w.Movwf(Reg("PP3", 1));
    w.Movlw(10);
    w.Line("d@b");
    w.Movwf(Reg("PP1"));
    w.Clrf(Reg("PP1", 1));
    w.Line("dig@lp");
    w.CallText("d@vd");
    w.Decfsz(Reg("PP3", 1), 1);
    w.Bra("dig@lp");
    w.Movf(Reg("PP2"), 0);
    w.Return();
}

void WriteDigBlock(LibraryWriter& w) {
    if (RoutineRequired(intfuncs::Dig)) {
        RequireRoutine(intfuncs::Divide);
        WriteDigitRoutine(w);
    }
    if (RoutineRequired(intfuncs::Dig32)) {
        // n + 1 dword divisions by 10; the divisor is loaded again each pass because the division
        // leaves its remainder there. Signed dwords divide through "l@div" (digits of the magnitude).
        const bool unsignedDwords = RoutineRequired(intfuncs::Dig32Unsigned);
        const int division = unsignedDwords ? intfuncs::UnsignedLongDivide : intfuncs::SignedLongDivide;
        RequireRoutine(division);
        w.Line("dig@32");
        w.Addlw(1);
        w.Movwf(Reg("GEN3", 1));
        w.Line("dig@lp32");
        w.Movlw(10);
        w.Line("d@b32");
        w.Movwf(Reg("PP2"));
        for (int k = 1; k < 4; ++k) w.Clrf(Reg("PP2", k));
        w.CallText(unsignedDwords ? "lu@div" : "l@div");
        w.Decfsz(Reg("GEN3", 1), 1);
        w.Bra("dig@lp32");
        w.Movf(Reg("PP2"), 0);
        w.Return();
    }
}

}  // namespace compiler
