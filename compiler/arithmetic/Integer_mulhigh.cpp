// The "**" family: the member table and its rule bodies. Every product of variables goes through
// the full form of "m@py"; the high word is PP0:PP0H. A bit operand is refused (error 53).
#include "compiler/arithmetic/Integer_mulhigh.h"

#include "compiler/arithmetic/Integer_multiply_rules.h"

namespace compiler {

// Emits the code for the upper 16 bits of an unsigned 16 x 16-bit product. Variables go through
// the full library multiply, after which the rule copies the high word out of PP0, while two
// constants are multiplied during compilation. The function here reserves the registers that
// multiply works in and sets two flags: one for the routine, one for its 32-bit form, without
// which the upper bytes could not be relied on.
void Integer_mulhigh_Require() {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H", "PP6H"});
    RequiredRoutineFlags[muldiv::Slot::Multiply] = 1;
    RequiredRoutineFlags[muldiv::Slot::FullProduct] = 1;
}

namespace mulhigh {

using namespace muldiv;

// The product has to be complete before PP0 is read, because its high word appears there as a
// result of the call. For 300 and 500 the product is 150000, hex 000249F0, so PP0 holds 2 and PP0H
// holds 0.
template <char A, char B>
void HighWord(const GeneratorOperation& op) {
    FullProduct<A, B>(op);
    StoreFromWordRegister(op, "PP0");
}

// Two factors of 16 bits have a product that fits in 32 unsigned bits: 65535 times 65535 is
// 4294836225, and the shift by 16 leaves 65534.
void FoldConstants(const GeneratorOperation& op) {
    StoreFoldedResult(op, (ConstantValue(op.x.name) * ConstantValue(op.y.name)) >> 16);
}

}  // namespace mulhigh

// Returns the one shared table, which is constructed on the first call and lives until the program
// ends.
const GeneratorFamily& MulhighFamily() {
    using namespace mulhigh;
    using muldiv::Rule;
    using muldiv::Refuse;
    // The operand letters are B, C, T and W, so the table has no rows with D. Either order of
    // operands gets its own HighWord instance, since the template letters tell FullProduct how to
    // load op.x and op.y.
    static const GeneratorFamily family("Integer_mulhigh", {
        Rule("BBA", HighWord<'B', 'B'>),
        Rule("BBB", HighWord<'B', 'B'>),
        Rule("BBT", HighWord<'B', 'B'>),
        Rule("BBW", HighWord<'B', 'B'>),
        Rule("BCA", HighWord<'B', 'C'>),
        Rule("BCB", HighWord<'B', 'C'>),
        Rule("BCT", HighWord<'B', 'C'>),
        Rule("BCW", HighWord<'B', 'C'>),
        Rule("BTA", Refuse<53>),
        Rule("BTB", Refuse<53>),
        Rule("BTT", Refuse<53>),
        Rule("BTW", Refuse<53>),
        Rule("BWA", HighWord<'B', 'W'>),
        Rule("BWB", HighWord<'B', 'W'>),
        Rule("BWT", HighWord<'B', 'W'>),
        Rule("BWW", HighWord<'B', 'W'>),

        Rule("CBA", HighWord<'C', 'B'>),
        Rule("CBB", HighWord<'C', 'B'>),
        Rule("CBT", HighWord<'C', 'B'>),
        Rule("CBW", HighWord<'C', 'B'>),
        Rule("CCA", FoldConstants),
        Rule("CCB", FoldConstants),
        Rule("CCT", FoldConstants),
        Rule("CCW", FoldConstants),
        Rule("CTA", Refuse<53>),
        Rule("CTB", Refuse<53>),
        Rule("CTT", Refuse<53>),
        Rule("CTW", Refuse<53>),
        Rule("CWA", HighWord<'C', 'W'>),
        Rule("CWB", HighWord<'C', 'W'>),
        Rule("CWT", HighWord<'C', 'W'>),
        Rule("CWW", HighWord<'C', 'W'>),

        Rule("TBA", Refuse<53>),
        Rule("TBB", Refuse<53>),
        Rule("TBT", Refuse<53>),
        Rule("TBW", Refuse<53>),
        Rule("TCA", Refuse<53>),
        Rule("TCB", Refuse<53>),
        Rule("TCT", Refuse<53>),
        Rule("TCW", Refuse<53>),
        Rule("TTA", Refuse<53>),
        Rule("TTB", Refuse<53>),
        Rule("TTT", Refuse<53>),
        Rule("TTW", Refuse<53>),
        Rule("TWA", Refuse<53>),
        Rule("TWB", Refuse<53>),
        Rule("TWT", Refuse<53>),
        Rule("TWW", Refuse<53>),

        Rule("WBA", HighWord<'W', 'B'>),
        Rule("WBB", HighWord<'W', 'B'>),
        Rule("WBT", HighWord<'W', 'B'>),
        Rule("WBW", HighWord<'W', 'B'>),
        Rule("WCA", HighWord<'W', 'C'>),
        Rule("WCB", HighWord<'W', 'C'>),
        Rule("WCT", HighWord<'W', 'C'>),
        Rule("WCW", HighWord<'W', 'C'>),
        Rule("WTA", Refuse<53>),
        Rule("WTB", Refuse<53>),
        Rule("WTT", Refuse<53>),
        Rule("WTW", Refuse<53>),
        Rule("WWA", HighWord<'W', 'W'>),
        Rule("WWB", HighWord<'W', 'W'>),
        Rule("WWT", HighWord<'W', 'W'>),
        Rule("WWW", HighWord<'W', 'W'>),
    });
    return family;
}

// The list included here is the one without dword triples, in step with the table above. It is
// shared with the family of the middle word.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_mulhigh, MulhighFamily, triple, shape)
#include "compiler/arithmetic/Integer_mulhigh_triples.def"
#undef X

}  // namespace compiler
