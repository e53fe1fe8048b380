// The "//" family: the member table and its rule bodies. There is no byte routine and no float
// path: byte and word remainders come from "d@vd" (PP2:PP2H), dword ones from "l@mod" (PP2..) or
// "lu@mod" (PPZ..), and constant divisors that are powers of two are masks.
#include "compiler/arithmetic/Integer_modulus.h"

#include "compiler/arithmetic/Integer_divide.h"
#include "compiler/arithmetic/Integer_multiply_rules.h"
#include "compiler/statements/Declare.h"

namespace compiler {

// Emits the PIC18 code for an integer remainder, choosing one rule body per combination of
// dividend, divisor and result type. A rule first lets Handled deal with special constant
// divisors, then tries a short inline mask, and falls back to a library division whose remainder
// register it stores. The word path and the dword path share the PP registers, so each path
// reserves its names and flags its routine before it loads an operand. The choice between signed
// and unsigned dword division hangs on the global UnsignedDwords, which also decides the register
// that holds the remainder.
std::string Integer_modulus_RequireLong() {
    muldiv::ReserveDwordNames({"PP0", "PP1", "PP2", "PPZ"});
    const bool unsignedDwords = UnsignedDwords == 1;
    RequiredRoutineFlags[unsignedDwords ? muldiv::Slot::LongUnsignedDivide : muldiv::Slot::LongSignedDivide] = 1;
    return unsignedDwords ? "lu@mod" : "l@mod";
}

namespace modulus {

using namespace muldiv;

// A true result means that the operation is finished, and callers must return without emitting
// more. The inline rules ask here first and may then fall back to WordRemainder, which asks again
// for the same operation.
template <char A, char B>
bool Handled(const GeneratorOperation& op) {
    return ConstantDivisorHandled<A, B, true>(op);
}

// The reservation comes before the loads, because PP0 and PP2 must exist as dwords by the time the
// operands are widened into them. The store comes straight after the call, while the remainder
// register still holds its value.
template <char A, char B>
void CallDwordRoutine(const GeneratorOperation& op) {
    const std::string routine = Integer_modulus_RequireLong();
    LoadDword<A>(op.x, "PP0");
    LoadDword<B>(op.y, "PP2");
    EmitLibraryCall(routine);
    // UnsignedDwords is read again: the routine's name and the register agree within one call.
    StoreFromDwordRegister(op, UnsignedDwords == 1 ? "PPZ" : "PP2");
}

// Every member with a dword operand or result, a byte or word divided by a dword included.
template <char A, char B>
void DwordRemainder(const GeneratorOperation& op) {
    // No inline mask is tried on this path: a divisor that Handled leaves alone costs a full
    // library division, even when it is a power of two.
    if (!Handled<A, B>(op)) CallDwordRoutine<A, B>(op);
}

// Serves byte and word dividends, and is also the fallback of the inline rules below. It stores
// the complete result in the form that op.result asks for, so a caller has nothing to add
// afterwards.
template <char A, char B>
void WordRemainder(const GeneratorOperation& op) {
    if (Handled<A, B>(op)) return;
    // The value is read just for a constant dividend, since the name of a variable is no number.
    // As an example, 70000 modulo 100 is 0, but the low word of 70000 is 4464, which would give
    // 64.
    if constexpr (A == 'C') {
        // A dividend beyond 16 bits would lose its upper bytes in the word routine.
        if (ConstantValue(op.x.name) > 65535) {
            CallDwordRoutine<A, B>(op);
            return;
        }
    }
    // From here on both operands are known to go through 16-bit registers, so the word division is
    // reserved and flagged. Doing this earlier would demand it even for operations that Handled or
    // the dword routine completes.
    Integer_divide_RequireWord();
    LoadWord<A>(op.x, "PP0");
    LoadWord<B>(op.y, "PP1");
    EmitLibraryCall("d@vd");
    StoreFromWordRegister(op, "PP2");
}

// Two constants with their signs, rounded towards zero as the constant evaluator and a DWORD do
// (-32767 / 128 is -255; read as unsigned 32-bit values it was 33554176).
void FoldConstants(const GeneratorOperation& op) {
    // The remainder below is computed while compiling, by the C++ operator, which has no defined
    // result for a zero divisor. The check therefore has to stay in front of it.
    if (Handled<'C', 'C'>(op)) return;
    // The C++ remainder takes the sign of the dividend: -32767 modulo 128 is -127. The cast turns
    // this into its two's complement pattern, so a byte result receives 129 (hex 81).
    StoreFoldedResult(op, static_cast<uint64_t>(ReadIntegerText(op.x.name) % ReadIntegerText(op.y.name)));
}

// ---------------------------------------------------------------------------------------------
// Constant divisors done inline (1 .. the dividend's range here)
// ---------------------------------------------------------------------------------------------

// x AND m into the result byte r (in place on r when it is x).
void MaskInto(const std::string& x, const std::string& r, uint32_t mask) {
    // The mask goes into W first, since the PIC18 can AND a register just with W. For a divisor of
    // 8 the mask is 7, and a dividend of 29 leaves 5.
    EmitMovlw(Lit(mask));
    if (SameAddress(r, x)) {
        // The second argument picks the destination: true writes back to the register, false
        // leaves the result in W. In place, one instruction thus replaces the AND and the separate
        // store.
        EmitAndwf(r, true);
    } else {
        EmitAndwf(x, false);
        EmitMovwf(r);
    }
}

// PowerOfTwo yields the exponent when it lies within the given bounds, here 1 to 7, and a negative
// number is taken as no match. A divisor of 32 gives n = 5 and the mask 31.
void ByteByConstantIntoW(const GeneratorOperation& op) {
    if (Handled<'B', 'C'>(op)) return;
    const int n = PowerOfTwo(ConstantValue(op.y.name), 1, 7);
    if (n < 0) {
        WordRemainder<'B', 'C'>(op);
        return;
    }
    // The result type A is the W register itself, so the masked value simply stays there and no
    // store follows.
    EmitMovf(op.x.name, false);
    EmitAndlw(Lit((1u << n) - 1));
}

// BCB, and BCW whose inline rows end with the high byte cleared.
void ByteByConstantIntoByte(const GeneratorOperation& op) {
    // One body serves the byte and the word result, because the remainder of a byte dividend fits
    // in one byte. The two differ in the high byte alone, which is settled at the end.
    if (Handled<'B', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const int n = PowerOfTwo(v, 1, 7);
    if (v == 1) {
        EmitClrf(r);
    } else if (n > 0) {
        MaskInto(x, r, (1u << n) - 1);
    } else {
        // WordRemainder writes the whole result, high byte included, so the method leaves here and
        // skips the clear below.
        WordRemainder<'B', 'C'>(op);
        return;
    }
    // For a byte result H(r) is not part of the variable and must stay untouched. The clear also
    // comes after x has been read.
    if (op.result == 'W') EmitClrf(H(r));
}

// Just the divisors 1 and 2 are inline here. Larger powers of two, such as 4, take the library
// division, unlike in the two word rules that follow.
void WordByConstantIntoW(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const uint32_t v = ConstantValue(op.y.name);
    if (v == 1) {
        EmitClrfWreg();
    } else if (v == 2) {
        // The remainder by 2 is bit 0 of the low byte, so the high byte of the word need not be
        // read.
        EmitMovf(op.x.name, false);
        EmitAndlw("1");
    } else {
        WordRemainder<'W', 'C'>(op);
    }
}

// With masks of at most 127 the remainder lies in the low byte, so x's high byte is ignored.
// Divisors from 256 up fall through to the library, although their remainder is cut to a byte as
// well.
void WordByConstantIntoByte(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const int n = PowerOfTwo(v, 1, 7);
    if (v == 1) {
        EmitClrf(r);
    } else if (n > 0) {
        // The masked value travels through W, so the same three instructions work whether or not r
        // is x.
        EmitMovlw(Lit((1u << n) - 1));
        EmitAndwf(x, false);
        EmitMovwf(r);
    } else {
        WordRemainder<'W', 'C'>(op);
    }
}

// The exponent n splits the work by byte: up to 7 the mask falls in the low byte, at 8 the low
// byte is the remainder, and from 9 to 15 the low byte is kept and the high byte masked. When r is
// x, the copy of the low byte is left out.
void WordByConstantIntoWord(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const bool same = SameAddress(r, x);
    const int n = PowerOfTwo(v, 1, 16);
    if (v == 1) {
        EmitClrf(r);
        EmitClrf(H(r));
    } else if (n >= 1 && n <= 7) {
        MaskInto(x, r, (1u << n) - 1);
        EmitClrf(H(r));
    } else if (n == 8) {
        if (!same) MoveByteToByte(x, r);
        EmitClrf(H(r));
    } else if (n >= 9 && n <= 15) {
        if (!same) MoveByteToByte(x, r);
        // For the divisor 1024, n is 10 and the high byte is masked with 3. The dividend 5000 is
        // hex 1388, so hex 13 becomes 3 and the result is hex 0388, which is 904.
        MaskInto(H(x), H(r), (1u << (n - 8)) - 1);
    } else if (n == 16) {
        // A word is below 65536, so the dividend is its own remainder.
        MoveWordToWord(x, r);
    } else {
        WordRemainder<'W', 'C'>(op);
    }
}

}  // namespace modulus

// ---------------------------------------------------------------------------------------------
// The member table, row for row
// ---------------------------------------------------------------------------------------------

const GeneratorFamily& ModulusFamily() {
    using namespace modulus;
    using muldiv::Rule;
    using muldiv::Refuse;
    // The three letters of a key are dividend, divisor and result. Unlike a product, a remainder
    // does not allow its operands to be exchanged, so CB and BC need rule bodies of their own. BTA
    // is refused while BTD is not, because the dword path widens a bit like any other operand. The
    // table is built on the first call and then shared.
    static const GeneratorFamily family("Integer_modulus", {
        Rule("BBA", WordRemainder<'B', 'B'>),
        Rule("BBB", WordRemainder<'B', 'B'>),
        Rule("BBT", WordRemainder<'B', 'B'>),
        Rule("BBW", WordRemainder<'B', 'B'>),
        Rule("BBD", DwordRemainder<'B', 'B'>),
        Rule("BCA", ByteByConstantIntoW),
        Rule("BCB", ByteByConstantIntoByte),
        Rule("BCT", WordRemainder<'B', 'C'>),
        Rule("BCW", ByteByConstantIntoByte),
        Rule("BCD", DwordRemainder<'B', 'C'>),
        Rule("BTA", Refuse<52>),
        Rule("BTB", Refuse<52>),
        Rule("BTT", Refuse<52>),
        Rule("BTW", Refuse<52>),
        Rule("BTD", DwordRemainder<'B', 'T'>),
        Rule("BWA", WordRemainder<'B', 'W'>),
        Rule("BWB", WordRemainder<'B', 'W'>),
        Rule("BWT", WordRemainder<'B', 'W'>),
        Rule("BWW", WordRemainder<'B', 'W'>),
        Rule("BWD", DwordRemainder<'B', 'W'>),
        Rule("BDA", DwordRemainder<'B', 'D'>),
        Rule("BDB", DwordRemainder<'B', 'D'>),
        Rule("BDT", DwordRemainder<'B', 'D'>),
        Rule("BDW", DwordRemainder<'B', 'D'>),
        Rule("BDD", DwordRemainder<'B', 'D'>),

        Rule("CBA", WordRemainder<'C', 'B'>),
        Rule("CBB", WordRemainder<'C', 'B'>),
        Rule("CBT", WordRemainder<'C', 'B'>),
        Rule("CBW", WordRemainder<'C', 'B'>),
        Rule("CBD", DwordRemainder<'C', 'B'>),
        Rule("CCA", FoldConstants),
        Rule("CCB", FoldConstants),
        Rule("CCT", FoldConstants),
        Rule("CCW", FoldConstants),
        Rule("CCD", FoldConstants),
        Rule("CTA", Refuse<52>),
        Rule("CTB", Refuse<52>),
        Rule("CTT", Refuse<52>),
        Rule("CTW", Refuse<52>),
        Rule("CTD", DwordRemainder<'C', 'T'>),
        Rule("CWA", WordRemainder<'C', 'W'>),
        Rule("CWB", WordRemainder<'C', 'W'>),
        Rule("CWT", WordRemainder<'C', 'W'>),
        Rule("CWW", WordRemainder<'C', 'W'>),
        Rule("CWD", DwordRemainder<'C', 'W'>),
        Rule("CDA", DwordRemainder<'C', 'D'>),
        Rule("CDB", DwordRemainder<'C', 'D'>),
        Rule("CDT", DwordRemainder<'C', 'D'>),
        Rule("CDW", DwordRemainder<'C', 'D'>),
        Rule("CDD", DwordRemainder<'C', 'D'>),

        Rule("TBA", Refuse<52>),
        Rule("TBB", Refuse<52>),
        Rule("TBT", Refuse<52>),
        Rule("TBW", Refuse<52>),
        Rule("TBD", DwordRemainder<'T', 'B'>),
        Rule("TCA", Refuse<52>),
        Rule("TCB", Refuse<52>),
        Rule("TCT", Refuse<52>),
        Rule("TCW", Refuse<52>),
        Rule("TCD", DwordRemainder<'T', 'C'>),
        Rule("TTA", Refuse<52>),
        Rule("TTB", Refuse<52>),
        Rule("TTT", Refuse<52>),
        Rule("TTW", Refuse<52>),
        Rule("TTD", DwordRemainder<'T', 'T'>),
        Rule("TWA", Refuse<52>),
        Rule("TWB", Refuse<52>),
        Rule("TWT", Refuse<52>),
        Rule("TWW", Refuse<52>),
        Rule("TWD", DwordRemainder<'T', 'W'>),
        Rule("TDA", DwordRemainder<'T', 'D'>),
        Rule("TDB", DwordRemainder<'T', 'D'>),
        Rule("TDT", DwordRemainder<'T', 'D'>),
        Rule("TDW", DwordRemainder<'T', 'D'>),
        Rule("TDD", DwordRemainder<'T', 'D'>),

        Rule("WBA", WordRemainder<'W', 'B'>),
        Rule("WBB", WordRemainder<'W', 'B'>),
        Rule("WBT", WordRemainder<'W', 'B'>),
        Rule("WBW", WordRemainder<'W', 'B'>),
        Rule("WBD", DwordRemainder<'W', 'B'>),
        Rule("WCA", WordByConstantIntoW),
        Rule("WCB", WordByConstantIntoByte),
        Rule("WCT", WordRemainder<'W', 'C'>),
        Rule("WCW", WordByConstantIntoWord),
        Rule("WCD", DwordRemainder<'W', 'C'>),
        Rule("WTA", WordRemainder<'W', 'T'>),
        Rule("WTB", Refuse<52>),
        Rule("WTT", Refuse<52>),
        Rule("WTW", Refuse<52>),
        Rule("WTD", DwordRemainder<'W', 'T'>),
        Rule("WWA", WordRemainder<'W', 'W'>),
        Rule("WWB", WordRemainder<'W', 'W'>),
        Rule("WWT", WordRemainder<'W', 'W'>),
        Rule("WWW", WordRemainder<'W', 'W'>),
        Rule("WWD", DwordRemainder<'W', 'W'>),
        Rule("WDA", DwordRemainder<'W', 'D'>),
        Rule("WDB", DwordRemainder<'W', 'D'>),
        Rule("WDT", DwordRemainder<'W', 'D'>),
        Rule("WDW", DwordRemainder<'W', 'D'>),
        Rule("WDD", DwordRemainder<'W', 'D'>),

        Rule("DBA", DwordRemainder<'D', 'B'>),
        Rule("DBB", DwordRemainder<'D', 'B'>),
        Rule("DBT", DwordRemainder<'D', 'B'>),
        Rule("DBW", DwordRemainder<'D', 'B'>),
        Rule("DBD", DwordRemainder<'D', 'B'>),
        Rule("DCA", DwordRemainder<'D', 'C'>),
        Rule("DCB", DwordRemainder<'D', 'C'>),
        Rule("DCT", DwordRemainder<'D', 'C'>),
        Rule("DCW", DwordRemainder<'D', 'C'>),
        Rule("DCD", DwordRemainder<'D', 'C'>),
        Rule("DTA", DwordRemainder<'D', 'T'>),
        Rule("DTB", DwordRemainder<'D', 'T'>),
        Rule("DTT", DwordRemainder<'D', 'T'>),
        Rule("DTW", DwordRemainder<'D', 'T'>),
        Rule("DTD", DwordRemainder<'D', 'T'>),
        Rule("DWA", DwordRemainder<'D', 'W'>),
        Rule("DWB", DwordRemainder<'D', 'W'>),
        Rule("DWT", DwordRemainder<'D', 'W'>),
        Rule("DWW", DwordRemainder<'D', 'W'>),
        Rule("DWD", DwordRemainder<'D', 'W'>),
        Rule("DDA", DwordRemainder<'D', 'D'>),
        Rule("DDB", DwordRemainder<'D', 'D'>),
        Rule("DDT", DwordRemainder<'D', 'D'>),
        Rule("DDW", DwordRemainder<'D', 'D'>),
        Rule("DDD", DwordRemainder<'D', 'D'>),
    });
    return family;
}

// X exists just for this include, so that the same list of triples can serve the header with a
// declaring X. A new triple needs an entry in that list besides its row above.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_modulus, ModulusFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
