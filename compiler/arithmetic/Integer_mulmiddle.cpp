// The "*/" family: the member table and its rule bodies. Products of variables go through the
// full form of "m@py"; the middle word is PP2H (low byte) and PP0 (high byte). A bit operand is 0
// or 1, so a product with a bit is the other operand shifted right by 8, or 0, written inline.
#include "compiler/arithmetic/Integer_mulmiddle.h"

#include "compiler/arithmetic/Integer_multiply_rules.h"

namespace compiler {

namespace mulmiddle {

using namespace muldiv;

template <char A, char B>
void MiddleWord(const GeneratorOperation& op) {
    FullProduct<A, B>(op);
    if (op.result == 'W') {
        MoveByteToByte("PP2H", op.r.name);
        MoveByteToByte("PP0", H(op.r.name));
    } else {
        StoreFromWordRegister(op, "PP2H");
    }
}

void FoldConstants(const GeneratorOperation& op) {
    StoreFoldedResult(op, (ConstantValue(op.x.name) * ConstantValue(op.y.name)) >> 8);
}

// A bit with a byte or a bit: the product is below 256, its middle word 0.
void ZeroWithBit(const GeneratorOperation& op) {
    switch (op.result) {
        case 'A': EmitClrfWreg(); break;
        case 'B': EmitClrf(op.r.name); break;
        case 'T': EmitBcfBanked(op.r.name, op.r.bit); break;
        default: StoreConstantToWord("0", op.r.name); break;
    }
}

// A bit with a constant c (a 16-bit factor): c >> 8 when the bit is set, else 0.
template <char A, char B>
void BitWithConstant(const GeneratorOperation& op) {
    const GeneratorSlot &t = SlotOf<A, B, 'T'>(op), &c = SlotOf<A, B, 'C'>(op);
    const uint32_t v = (ConstantValue(c.name) & 0xFFFF) >> 8;
    if (op.result == 'T') {
        BitTimesParity(t, op, (v & 1) != 0);
        return;
    }
    EmitMovlw(Lit(v));
    EmitBtfssBanked(t.name, t.bit);
    EmitClrfWreg();
    StoreWResult(op);
}

// A bit with a word: the word's high byte when the bit is set, else 0.
template <char A, char B>
void BitWithWord(const GeneratorOperation& op) {
    const GeneratorSlot &t = SlotOf<A, B, 'T'>(op), &w = OtherSlotOf<A, B, 'T'>(op);
    EmitMovf(H(w.name), false);
    EmitBtfssBanked(t.name, t.bit);
    EmitClrfWreg();
    StoreWResult(op);
}

}  // namespace mulmiddle

const GeneratorFamily& MulmiddleFamily() {
    using namespace mulmiddle;
    using muldiv::Rule;
    static const GeneratorFamily family("Integer_mulmiddle", {
        Rule("BBA", MiddleWord<'B', 'B'>),
        Rule("BBB", MiddleWord<'B', 'B'>),
        Rule("BBT", MiddleWord<'B', 'B'>),
        Rule("BBW", MiddleWord<'B', 'B'>),
        Rule("BCA", MiddleWord<'B', 'C'>),
        Rule("BCB", MiddleWord<'B', 'C'>),
        Rule("BCT", MiddleWord<'B', 'C'>),
        Rule("BCW", MiddleWord<'B', 'C'>),
        Rule("BTA", ZeroWithBit),
        Rule("BTB", ZeroWithBit),
        Rule("BTT", ZeroWithBit),
        Rule("BTW", ZeroWithBit),
        Rule("BWA", MiddleWord<'B', 'W'>),
        Rule("BWB", MiddleWord<'B', 'W'>),
        Rule("BWT", MiddleWord<'B', 'W'>),
        Rule("BWW", MiddleWord<'B', 'W'>),

        Rule("CBA", MiddleWord<'C', 'B'>),
        Rule("CBB", MiddleWord<'C', 'B'>),
        Rule("CBT", MiddleWord<'C', 'B'>),
        Rule("CBW", MiddleWord<'C', 'B'>),
        Rule("CCA", FoldConstants),
        Rule("CCB", FoldConstants),
        Rule("CCT", FoldConstants),
        Rule("CCW", FoldConstants),
        Rule("CTA", BitWithConstant<'C', 'T'>),
        Rule("CTB", BitWithConstant<'C', 'T'>),
        Rule("CTT", BitWithConstant<'C', 'T'>),
        Rule("CTW", BitWithConstant<'C', 'T'>),
        Rule("CWA", MiddleWord<'C', 'W'>),
        Rule("CWB", MiddleWord<'C', 'W'>),
        Rule("CWT", MiddleWord<'C', 'W'>),
        Rule("CWW", MiddleWord<'C', 'W'>),

        Rule("TBA", ZeroWithBit),
        Rule("TBB", ZeroWithBit),
        Rule("TBT", ZeroWithBit),
        Rule("TBW", ZeroWithBit),
        Rule("TCA", BitWithConstant<'T', 'C'>),
        Rule("TCB", BitWithConstant<'T', 'C'>),
        Rule("TCT", BitWithConstant<'T', 'C'>),
        Rule("TCW", BitWithConstant<'T', 'C'>),
        Rule("TTA", ZeroWithBit),
        Rule("TTB", ZeroWithBit),
        Rule("TTT", ZeroWithBit),
        Rule("TTW", ZeroWithBit),
        Rule("TWA", BitWithWord<'T', 'W'>),
        Rule("TWB", BitWithWord<'T', 'W'>),
        Rule("TWT", BitWithWord<'T', 'W'>),
        Rule("TWW", BitWithWord<'T', 'W'>),

        Rule("WBA", MiddleWord<'W', 'B'>),
        Rule("WBB", MiddleWord<'W', 'B'>),
        Rule("WBT", MiddleWord<'W', 'B'>),
        Rule("WBW", MiddleWord<'W', 'B'>),
        Rule("WCA", MiddleWord<'W', 'C'>),
        Rule("WCB", MiddleWord<'W', 'C'>),
        Rule("WCT", MiddleWord<'W', 'C'>),
        Rule("WCW", MiddleWord<'W', 'C'>),
        Rule("WTA", BitWithWord<'W', 'T'>),
        Rule("WTB", BitWithWord<'W', 'T'>),
        Rule("WTT", BitWithWord<'W', 'T'>),
        Rule("WTW", BitWithWord<'W', 'T'>),
        Rule("WWA", MiddleWord<'W', 'W'>),
        Rule("WWB", MiddleWord<'W', 'W'>),
        Rule("WWT", MiddleWord<'W', 'W'>),
        Rule("WWW", MiddleWord<'W', 'W'>),
    });
    return family;
}

#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_mulmiddle, MulmiddleFamily, triple, shape)
#include "compiler/arithmetic/Integer_mulhigh_triples.def"
#undef X

}  // namespace compiler
