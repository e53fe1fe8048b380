// Nexts: the NEXT step generators, one per direction, counter type and step type. The loop's end
// test stands at its head; these only add or subtract the step and leave the loop when the
// counter wraps, so a loop up to the largest value of its type still ends.
#include "compiler/control/Nexts.h"

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/control/Compares.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

std::string NextLabel() {
    ++ControlFlowLabelCounters.Next;
    return "n@lb" + Dec(ControlFlowLabelCounters.Next);
}

uint32_t StepValue(const std::string& step) { return static_cast<uint32_t>(ReadIntegerText(step)); }

void JumpIfCarryClear(const std::string& l) { EmitJumpOnBit(0, "STATUS", 0, l); }
void JumpIfCarrySet(const std::string& l) { EmitJumpOnBit(1, "STATUS", 0, l); }
void JumpIfZeroClear(const std::string& l) { EmitJumpOnBit(0, "STATUS", 2, l); }

std::string H(const std::string& name) { return name + "H"; }

// The loop's exit follows an internal label that paths from different banks reach.
void PlaceNextLabel(const std::string& label) {
    EmitInnerLabel(label);
    if (CompilePass == 4) CurrentRamBank = 255;
    ResetRamBank();
}

// counter +/- step in place over four bytes; the carry (no-borrow) of the top byte stays in C.
// A step narrower than a dword takes part with zeros above its own bytes.
void DwordStep(bool up, const std::string& counter, const std::string& step, int stepWidth) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    bool constant = stepWidth == 0;
    uint32_t k = constant ? StepValue(step) : 0;
    for (int i = 0; i < 4; ++i) {
        if (constant)
            EmitMovlw(Dec((k >> (8 * i)) & 0xFF));
        else if (i < stepWidth)
            EmitMovf(step + suffix[i], false);
        else
            EmitMovlw("0");
        std::string c = counter + suffix[i];
        if (up)
            i == 0 ? EmitAddwf(c, true) : EmitAddwfc(c, true);
        else
            i == 0 ? EmitSubwf(c, true) : EmitSubwfb(c, true);
    }
}

// counter +/- step in place, then back to the loop unless the counter left its type's range. An
// unsigned counter left it when the top byte carried (up) or borrowed (down). A signed counter is
// stepped with its sign bit flipped, which maps -2^31..2^31-1 in order onto 0..2^32-1, so the same
// carry or borrow tells its overflow without reading OV (whose setting by a multi-byte add or
// subtract chain differs between the chip and the simulator). Btg changes no flag.
void DwordNext(bool up, const std::string& counter, const std::string& step, int stepWidth, const std::string& l) {
    const bool biased = UnsignedDwords == 0;
    if (biased) EmitBtg(counter + "HHH", 7);
    DwordStep(up, counter, step, stepWidth);
    if (biased) EmitBtg(counter + "HHH", 7);
    up ? JumpIfCarryClear(l) : JumpIfCarrySet(l);
}

// The twins: an up member adds and loops back while nothing carried out; a down member subtracts
// and loops back while nothing borrowed.
struct Direction {
    void (*apply)(const std::string&, bool);
    void (*loopBack)(const std::string&);
};
const Direction kUp{EmitAddwf, JumpIfCarryClear};
const Direction kDown{EmitSubwf, JumpIfCarrySet};

void ByteByByte(const Direction& d, const std::string& c, const std::string& s, const std::string& l) {
    MoveByteToWreg(s);
    d.apply(c, true);
    d.loopBack(l);
}

// A word step on a byte counter: a step whose byte 1 is not zero leaves the loop at once.
void ByteByWord(const Direction& d, const std::string& c, const std::string& s, const std::string& l) {
    std::string n = NextLabel();
    MoveWordToWreg(s);
    d.apply(c, true);
    EmitMovf(H(s), false);
    EmitBnz(n);
    d.loopBack(l);
    PlaceNextLabel(n);
}

}  // namespace

// ---- up ----------------------------------------------------------------------------------------

void NextUp_BB(const std::string& c, const std::string& s, const std::string& l) { ByteByByte(kUp, c, s, l); }

void NextUp_BC(const std::string& c, const std::string& s, const std::string& l) {
    uint32_t v = StepValue(s) & 0xFF;
    if (v == 1) {
        EmitIncf(c, true);
        JumpIfZeroClear(l);
        return;
    }
    EmitMovlw(Dec(v));
    EmitAddwf(c, true);
    JumpIfCarryClear(l);
}

void NextUp_BW(const std::string& c, const std::string& s, const std::string& l) { ByteByWord(kUp, c, s, l); }

void NextUp_BD(const std::string& c, const std::string& s, const std::string& l) { NextUp_BW(c, s, l); }

void NextUp_WB(const std::string& c, const std::string& s, const std::string& l) {
    MoveByteToWreg(s);
    EmitAddwf(c, true);
    JumpIfCarryClear(l);
    EmitIncf(H(c), true);
    JumpIfZeroClear(l);
}

void NextUp_WC(const std::string& c, const std::string& s, const std::string& l) {
    std::string n = NextLabel();
    uint32_t k = StepValue(s);
    if (k == 1) {
        EmitIncf(c, true);
        SelectRamBank(H(c));
        EmitSkipIfNotZero();
        EmitIncf(H(c), true);
        JumpIfZeroClear(l);
    } else if (k <= 255) {
        StoreConstantToWreg(Dec(k));
        EmitAddwf(c, true);
        JumpIfCarryClear(l);
        EmitIncf(H(c), true);
        JumpIfZeroClear(l);
    } else {
        SelectRamBank(H(c));
        EmitMovlw(Dec(k & 0xFF));
        EmitAddwf(c, true);
        EmitMovlw(Dec(k >> 8));
        EmitSkipIfNoCarry();
        EmitAddlw("1");
        EmitBc(n);
        EmitAddwf(H(c), true);
        JumpIfCarryClear(l);
        PlaceNextLabel(n);
    }
}

void NextUp_WW(const std::string& c, const std::string& s, const std::string& l) {
    std::string n = NextLabel();
    EmitMovfToW(s);
    EmitAddwf(c, true);
    EmitMovf(H(s), false);
    EmitSkipIfNoCarry();
    EmitAddlw("1");
    EmitBc(n);
    EmitAddwf(H(c), true);
    JumpIfCarryClear(l);
    PlaceNextLabel(n);
}

void NextUp_WD(const std::string& c, const std::string& s, const std::string& l) { NextUp_WW(c, s, l); }

void NextUp_DB(const std::string& c, const std::string& s, const std::string& l) { DwordNext(true, c, s, 1, l); }
void NextUp_DC(const std::string& c, const std::string& s, const std::string& l) { DwordNext(true, c, s, 0, l); }
void NextUp_DW(const std::string& c, const std::string& s, const std::string& l) { DwordNext(true, c, s, 2, l); }
void NextUp_DD(const std::string& c, const std::string& s, const std::string& l) { DwordNext(true, c, s, 4, l); }

// ---- down --------------------------------------------------------------------------------------

void NextDown_BB(const std::string& c, const std::string& s, const std::string& l) { ByteByByte(kDown, c, s, l); }

void NextDown_BC(const std::string& c, const std::string& s, const std::string& l) {
    EmitMovlw(Dec(StepValue(s) & 0xFF));
    EmitSubwf(c, true);
    JumpIfCarrySet(l);
}

void NextDown_BW(const std::string& c, const std::string& s, const std::string& l) { ByteByWord(kDown, c, s, l); }

void NextDown_BD(const std::string& c, const std::string& s, const std::string& l) { NextDown_BW(c, s, l); }

void NextDown_WB(const std::string& c, const std::string& s, const std::string& l) {
    MoveByteToWreg(s);
    EmitSubwf(c, true);
    EmitMovlw("1");
    EmitSkipIfCarry();
    EmitSubwf(H(c), true);
    JumpIfCarrySet(l);
}

void NextDown_WC(const std::string& c, const std::string& s, const std::string& l) {
    std::string n1 = NextLabel();
    std::string n2 = NextLabel();
    uint32_t k = StepValue(s);
    if (k == 1) {
        EmitMovlw("1");
        EmitSubwf(c, true);
        EmitBc(n1);
        EmitSubwf(H(c), true);
        EmitInnerLabel(n1);
        JumpIfCarrySet(l);
        return;
    }
    EmitMovlw(Dec(k & 0xFF));
    EmitSubwf(c, true);
    EmitMovlw(Dec(k >> 8));
    EmitBc(n1);
    EmitAddlw("1");
    EmitBc(n2);
    EmitInnerLabel(n1);
    EmitSubwf(H(c), true);
    JumpIfCarrySet(l);
    PlaceNextLabel(n2);
}

void NextDown_WW(const std::string& c, const std::string& s, const std::string& l) {
    std::string n1 = NextLabel();
    std::string n2 = NextLabel();
    EmitMovfToW(s);
    EmitSubwf(c, true);
    EmitMovf(H(s), false);
    EmitBc(n1);
    EmitAddlw("1");
    JumpIfCarrySet(n2);
    EmitInnerLabel(n1);
    EmitSubwf(H(c), true);
    JumpIfCarrySet(l);
    PlaceNextLabel(n2);
}

void NextDown_WD(const std::string& c, const std::string& s, const std::string& l) { NextDown_WW(c, s, l); }

void NextDown_DB(const std::string& c, const std::string& s, const std::string& l) { DwordNext(false, c, s, 1, l); }
void NextDown_DC(const std::string& c, const std::string& s, const std::string& l) { DwordNext(false, c, s, 0, l); }
void NextDown_DW(const std::string& c, const std::string& s, const std::string& l) { DwordNext(false, c, s, 2, l); }
void NextDown_DD(const std::string& c, const std::string& s, const std::string& l) { DwordNext(false, c, s, 4, l); }

// ---- the member table ----------------------------------------------------------------------------

bool EmitNextStep(bool up, char counterLetter, char stepLetter, const std::string& counter,
                  const std::string& step, const std::string& label) {
    using Member = void (*)(const std::string&, const std::string&, const std::string&);
    struct Row {
        const char* pair;
        Member up, down;
    };
#define TARVEL_NEXT_ROW(pair) {#pair, NextUp_##pair, NextDown_##pair},
    static const Row rows[] = {TARVEL_NEXT_MEMBERS(TARVEL_NEXT_ROW)};
#undef TARVEL_NEXT_ROW
    for (const Row& r : rows) {
        if (r.pair[0] != counterLetter || r.pair[1] != stepLetter) continue;
        (up ? r.up : r.down)(counter, step, label);
        return true;
    }
    return false;
}

}  // namespace compiler
