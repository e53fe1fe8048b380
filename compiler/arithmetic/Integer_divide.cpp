// The "/" family: the member table and its rule bodies. A quotient comes from one of the library
// divisions ("dvd@8x8" or the byte entry "bd@vd" for bytes, "d@vd" for words, "l@div"/"lu@div" for
// dwords) or, for constant divisors that are powers of two, from inline shifts.
#include "compiler/arithmetic/Integer_divide.h"

#include "compiler/arithmetic/Integer_multiply_rules.h"
#include "compiler/statements/Declare.h"

namespace compiler {

// Emits code for integer quotients, with a rule body chosen by the kinds of the two operands and
// the result. These bodies call Handled first, then try shifts for suitable constant divisors, and
// otherwise load the PP registers, call a library routine and store its result.
// RequiredRoutineFlags is shared by all divisions: asking for a routine sets its flag, and a byte
// division reads the Divide flag to pick its routine, so its code can depend on divisions compiled
// earlier. UnsignedDwords selects the dword routine and decides whether dword shifts may be used.
// Registers and flags are requested before the operands are loaded.
void Integer_divide_RequireWord() {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H"});
    RequiredRoutineFlags[muldiv::Slot::Divide] = 1;
}

// The flag set and the name returned come from the same test, so the routine called is the one
// requested. Callers should use the returned name and not write one out themselves.
std::string Integer_divide_RequireLong() {
    muldiv::ReserveDwordNames({"PP0", "PP1", "PP2", "PPZ"});
    const bool unsignedDwords = UnsignedDwords == 1;
    RequiredRoutineFlags[unsignedDwords ? muldiv::Slot::LongUnsignedDivide : muldiv::Slot::LongSignedDivide] = 1;
    return unsignedDwords ? "lu@div" : "l@div";
}

namespace divide {

using namespace muldiv;

// A constant with a fraction beside a variable takes the whole quotient through the float
// routines; then a constant divisor is checked.
template <char A, char B>
bool Handled(const GeneratorOperation& op) {
    // True when exactly one operand is a constant. Two constants are folded elsewhere, and two
    // variables have no fraction to look at. The test is made at compile time, so other instances
    // contain no float code.
    if constexpr ((A == 'C') != (B == 'C')) {
        if (TakeFloatPath(op, '/')) return true;
    }
    // A true result means the operation is finished and the rule must return at once; after false
    // the rule goes on with its own code.
    return ConstantDivisorHandled<A, B, false>(op);
}

template <char A, char B>
void CallDwordRoutine(const GeneratorOperation& op) {
    // This comes first because it reserves the PP registers that the loads below write to. The
    // dividend goes to PP0 and the divisor to PP2, each widened to a dword according to its kind,
    // and the quotient is read back from PP0.
    const std::string routine = Integer_divide_RequireLong();
    LoadDword<A>(op.x, "PP0");
    LoadDword<B>(op.y, "PP2");
    EmitLibraryCall(routine);
    StoreFromDwordRegister(op, "PP0");
}

// Every member with a dword operand or result, and a byte or word dividend divided by a dword:
// the whole divisor takes part.
template <char A, char B>
void DwordQuotient(const GeneratorOperation& op) {
    if (!Handled<A, B>(op)) CallDwordRoutine<A, B>(op);
}

// Expects the dividend in PP0, the divisor in PP1 and the word routine already requested; it emits
// only the call and the store.
void CallWordRoutine(const GeneratorOperation& op) {
    EmitLibraryCall("d@vd");
    StoreWAccumResult(op, "PP0");
}

template <char A, char B>
void WordQuotient(const GeneratorOperation& op) {
    if (Handled<A, B>(op)) return;
    if constexpr (A == 'C') {
        // A dividend of 0 still goes through the routine: a divisor that holds 0 gives the
        // width's largest value (0 / W of W = 0 is 65535, as 5 / W is), not 0.
        const uint32_t dividend = ConstantValue(op.x.name);
        // A dividend beyond 16 bits would lose its upper bytes in the word routine.
        if (dividend > 65535) {
            // 70000 / 10 is 7000, but cut to 16 bits the dividend would be 4464 and the quotient
            // 446.
            CallDwordRoutine<A, B>(op);
            return;
        }
    }
    Integer_divide_RequireWord();
    LoadWord<A>(op.x, "PP0");
    LoadWord<B>(op.y, "PP1");
    CallWordRoutine(op);
}

// A byte by a byte or a constant: the byte entry of the 16-bit routine when that routine is in
// the program anyway, else the 8-bit routine.
void CallByteEntry(const GeneratorOperation& op, const GeneratorSlot& divisor, bool constant) {
    RequiredRoutineFlags[Slot::Divide8x8] = 0;
    RequiredRoutineFlags[Slot::ByteDivideEntry] = 1;
    Integer_divide_RequireWord();
    MoveByteToByte(op.x.name, "PP0");
    // The divisor is loaded into W last, directly before the call, so that copying the dividend
    // cannot overwrite it.
    if (constant) StoreConstantToWreg(divisor.name); else MoveByteToWreg(divisor.name);
    EmitLibraryCall("bd@vd");
    StoreWAccumResult(op, "PP0");
}

template <char B>
void ByteQuotientUnchecked(const GeneratorOperation& op) {
    constexpr bool constant = B == 'C';
    // Into a WORD the quotient by a byte that holds 0 is the 16-bit routine's 65535, as the guide
    // has it: the 8-bit routine's 255 came out only where no other division had brought the
    // 16-bit routine into the program.
    if (RequiredRoutineFlags[Slot::Divide] != 0 || (!constant && op.result == 'W')) {
        // Two byte variables with an A result use the word entry with both operands widened, and
        // nothing is emitted after the call: the result is left where the routine puts it.
        if (B == 'B' && op.result == 'A') {
            Integer_divide_RequireWord();
            LoadWord<'B'>(op.x, "PP0");
            LoadWord<'B'>(op.y, "PP1");
            EmitLibraryCall("d@vd");
            return;
        }
        CallByteEntry(op, op.y, constant);
        return;
    }
    ReserveNames({"PP0", "PP1", "PP1H"});
    RequiredRoutineFlags[Slot::Divide8x8] = 1;
    // The 8-bit routine takes the dividend in PP0 and the divisor in W, so W is again loaded last.
    MoveByteToByte(op.x.name, "PP0");
    LoadByteToWreg<B>(op.y);
    EmitLibraryCall("dvd@8x8");
    StoreWResult(op);
}

template <char B>
void ByteQuotient(const GeneratorOperation& op) {
    // The checks are kept apart from the division so that ByteByConstantIntoByte, which has
    // already made them, can call the unchecked part directly.
    if (!Handled<'B', B>(op)) ByteQuotientUnchecked<B>(op);
}

// Two constants with their signs, rounded towards zero as the constant evaluator and a DWORD do
// (-32767 / 128 is -255; read as unsigned 32-bit values it was 33554176).
void FoldConstants(const GeneratorOperation& op) {
    if (Handled<'C', 'C'>(op)) return;
    // The cast keeps the two's complement pattern of a negative quotient, so -255 stored into a
    // word is 0xFF01.
    StoreFoldedResult(op, static_cast<uint64_t>(ReadIntegerText(op.x.name) / ReadIntegerText(op.y.name)));
}

// ---------------------------------------------------------------------------------------------
// Constant divisors done inline (the divisor is 1 .. the dividend's range here)
// ---------------------------------------------------------------------------------------------

void ByteByConstantIntoW(const GeneratorOperation& op) {
    if (Handled<'B', 'C'>(op)) return;
    const std::string& x = op.x.name;
    const uint32_t v = ConstantValue(op.y.name);
    if (v == 1) {
        MoveByteToWreg(x);
    } else if (v == 2) {
        // The carry becomes the top bit of the rotated byte, so without clearing it a leftover 1
        // would add 128 to the quotient.
        EmitClearCarry();
        EmitRrcf(x, false);
    } else if (v == 16) {
        // Swapping the nibbles and keeping the lower one divides by 16: 183 is 0xB7, swapped 0x7B,
        // masked 0x0B, which is 11.
        EmitSwapf(x, false);
        EmitAndlw("15");
    } else {
        CallByteEntry(op, op.y, true);
    }
}

// With clearCarry each round is a true halving. Without it old carry bits enter at the top, and
// the caller has to mask them off afterwards. A count of 0 emits nothing, which callers use when
// one shift is already done.
void RotateRight(const std::string& r, int times, bool clearCarry) {
    for (int i = 0; i < times; ++i) {
        if (clearCarry) EmitClearCarry();
        EmitRrcf(r, true);
    }
}

// Brings the top bits round through the carry into the low end. The other bits are leftovers, so
// callers follow it with MaskResult.
void RotateLeft(const std::string& r, int times) {
    for (int i = 0; i < times; ++i) EmitRlcf(r, true);
}

// Overwrites W, so nothing still needed may be kept there.
void MaskResult(const std::string& r, uint32_t mask) {
    EmitMovlw(Lit(mask));
    EmitAndwf(r, true);
}

// BCB, and BCW with its high byte cleared afterwards.
void ByteByConstantIntoByte(const GeneratorOperation& op) {
    if (Handled<'B', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const bool same = SameAddress(r, x);
    // n is the exponent of a power of two from 2 to 128, so 8 gives 3; other divisors fall through
    // to the last branch.
    const int n = PowerOfTwo(v, 1, 7);
    if (v == 1) {
        MoveByteToByte(x, r);
    } else if (n >= 1 && n <= 3 && same) {
        if (n == 3) {
            // Three rotations without clearing the carry leave three stray bits at the top, and
            // one mask with 31 removes them together: 200 / 8 keeps 25.
            RotateRight(r, 3, false);
            MaskResult(r, 31);
        } else {
            RotateRight(r, n, true);
        }
    } else if (n >= 1 && n <= 3) {
        EmitClearCarry();
        EmitRrcf(x, false);
        EmitMovwf(r);
        RotateRight(r, n - 1, true);
    } else if (n == 4 || n == 5) {
        EmitSwapf(same ? r : x, false);
        EmitAndlw("15");
        EmitMovwf(r);
        // Dividing by 32 is dividing by 16 and halving once more; for 16 the count is 0 and
        // nothing is added.
        RotateRight(r, n - 4, true);
    } else if ((n == 6 || n == 7) && same) {
        // For 64 three left rotations bring bits 7 and 6 down to bits 1 and 0, and for 128 two
        // bring bit 7 down to bit 0. The mask drops the rest: 200 / 64 gives 3.
        RotateLeft(r, n == 6 ? 3 : 2);
        MaskResult(r, n == 6 ? 3 : 1);
    } else if (n == 6 || n == 7) {
        EmitRlcf(x, false);
        // For 128 only the carry matters, as it already holds bit 7 of x. W is not stored, and
        // whatever r held before is shifted up and masked away.
        if (n == 6) EmitMovwf(r);
        RotateLeft(r, n == 6 ? 2 : 1);
        MaskResult(r, n == 6 ? 3 : 1);
    } else {
        GeneratorOperation byteOp = op;
        // A word result is treated as a byte for the call, because the high byte is cleared below
        // for every branch.
        byteOp.result = op.result == 'W' ? 'B' : op.result;
        ByteQuotientUnchecked<'C'>(byteOp);
    }
    if (op.result == 'W') EmitClrf(H(r));
}

void WordByConstantIntoW(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string& x = op.x.name;
    const uint32_t v = ConstantValue(op.y.name);
    if (v == 1) {
        MoveWordToWreg(x);
    } else if (v == 2) {
        // This rotate serves only to put bit 8 of x into the carry. The bit that enters at its top
        // is discarded with W, so the carry needs no clearing: 259 / 2 gives 129.
        EmitRrcf(H(x), false);
        EmitRrcf(x, false);
    } else if (v == 256) {
        // The quotient by 256 is simply the high byte.
        EmitMovf(H(x), false);
    } else {
        WordQuotient<'W', 'C'>(op);
    }
}

void WordByConstantIntoByte(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const int n = PowerOfTwo(v, 1, 15);
    if (v == 1) {
        MoveByteToByte(x, r);
    } else if (n == 1) {
        EmitRrcf(H(x), false);
        EmitRrcf(x, false);
        EmitMovwf(r);
    } else if (n == 2) {
        EmitRrcf(H(x), false);
        // PRODL serves as a scratch copy of the high byte, so x is left unchanged. After the
        // second pair of rotations r holds bits 2 to 9 of x.
        EmitMovwf("PRODL");
        EmitRrcf(x, false);
        EmitMovwf(r);
        EmitRrcf("PRODL", true);
        EmitRrcf(r, true);
    } else if (n >= 3 && n <= 7) {
        // No carry is cleared: r only receives bits of x and xH; what enters PRODL stays there.
        const std::string label = MakeLabel("D@LB");
        EmitMovff(x, r);
        EmitMovff(H(x), "PRODL");
        // At most seven bits move from PRODL into r, and stray bits enter PRODL at its top, so
        // they cannot get as far as r within the loop.
        CountedLoop(label, static_cast<uint32_t>(n), [&] {
            EmitRrcf("PRODL", true);
            EmitRrcf(r, true);
        });
    } else if (n >= 8 && n <= 11) {
        EmitMovf(H(x), false);
        EmitMovwf(r);
        // From 256 upwards the low byte of x has no part in the quotient, so the high byte is
        // divided by what is left: for 1024 it is halved twice.
        RotateRight(r, n - 8, true);
    } else if (n == 12 || n == 13) {
        // 0xA123 / 4096: the high byte 0xA1 becomes 0x1A when swapped, and the mask leaves 10.
        EmitSwapf(H(x), false);
        EmitAndlw("15");
        EmitMovwf(r);
        RotateRight(r, n - 12, true);
    } else if (n == 14 || n == 15) {
        EmitRlcf(H(x), false);
        if (n == 14) EmitMovwf(r);
        RotateLeft(r, n == 14 ? 2 : 1);
        MaskResult(r, n == 14 ? 3 : 1);
    } else {
        WordQuotient<'W', 'C'>(op);
    }
}

void WordByConstantIntoWord(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const bool same = SameAddress(r, x);
    const std::string s = same ? H(r) : H(x);  // the dividend's high byte
    const int n = PowerOfTwo(v, 1, 15);
    // Halves the result word in place. The high byte goes first, so that its lowest bit passes
    // through the carry into the top of the low byte.
    auto halve = [&] {
        EmitClearCarry();
        EmitRrcf(H(r), true);
        EmitRrcf(r, true);
    };
    if (v == 1) {
        MoveWordToWord(x, r);
    } else if ((n == 1 || n == 2) && same) {
        halve();
        if (n == 2) halve();
    } else if (n == 1 || n == 2) {
        EmitClearCarry();
        EmitRrcf(H(x), false);
        // Movwf changes no flags, so the bit shifted out of the high byte is still in the carry
        // for the low byte.
        EmitMovwf(H(r));
        EmitRrcf(x, false);
        EmitMovwf(r);
        if (n == 2) halve();
    } else if (n == 3 && same) {
        for (int i = 0; i < 3; ++i) {
            EmitRrcf(H(r), true);
            EmitRrcf(r, true);
        }
        // The rotations did not clear the carry, so the top three bits of the high byte are stray
        // and are removed here.
        MaskResult(H(r), 31);
    } else if (n >= 3 && n <= 7) {
        const std::string label = MakeLabel("D@LB");
        if (n == 3) {
            MoveByteToByte(x, r);
            MoveByteToByte(H(x), H(r));
        } else {
            MoveWordToWord(x, r);
        }
        CountedLoop(label, static_cast<uint32_t>(n), halve);
    } else if (n >= 8 && n <= 11) {
        // The high byte is copied down before H(r) is cleared, because in place the two are the
        // same register and the dividend would be lost.
        MoveByteToByte(s, r);
        EmitClrf(H(r));
        if (n == 11) {
            // The swap and one left rotation without the carry turn the byte right by three
            // places, which is shorter than three halvings. 200 is 0xC8, then 0x8C, then 0x19, and
            // the mask keeps 25.
            EmitSwapf(r, true);
            EmitRlncf(r, true);
            MaskResult(r, 31);
        } else {
            RotateRight(r, n - 8, true);
        }
    } else if (n == 12 || n == 13) {
        EmitSwapf(s, false);
        EmitAndlw("15");
        EmitMovwf(r);
        RotateRight(r, n - 12, true);
        EmitClrf(H(r));
    } else if (n == 14 || n == 15) {
        EmitRlcf(s, false);
        if (n == 14) EmitMovwf(r);
        RotateLeft(r, n == 14 ? 2 : 1);
        MaskResult(r, n == 14 ? 3 : 1);
        // Cleared last, because s may be this very byte.
        EmitClrf(H(r));
    } else {
        WordQuotient<'W', 'C'>(op);
    }
}

// BCD, DCA, DCB: 1 is a move, any other divisor the dword routine.
template <char A>
void DivideByOneOrDwordRoutine(const GeneratorOperation& op) {
    // Handled comes before the test for 1, so an operation it has dealt with gets no second set of
    // code.
    if (Handled<A, 'C'>(op)) return;
    if (ConstantValue(op.y.name) == 1)
        StoreOperandAsResult<A>(op.x, op);
    else
        CallDwordRoutine<A, 'C'>(op);
}

void WordByConstantIntoDword(const GeneratorOperation& op) {
    if (Handled<'W', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    if (v == 1) {
        MoveWordToDword(x, r);
    } else if (v == 2 && UnsignedDwords == 1) {
        // A word divided by 2 or 256 leaves the upper half 0. In these two cases the shortcuts
        // apply only to unsigned dwords; otherwise the signed routine is called.
        EmitClrf(HHH(r));
        EmitClrf(HH(r));
        EmitClearCarry();
        EmitRrcf(H(x), false);
        EmitMovwf(H(r));
        EmitRrcf(x, false);
        EmitMovwf(r);
    } else if (v == 256 && UnsignedDwords == 1) {
        // The high byte moves down before H(r) is cleared, so the order also holds when r lies on
        // x.
        MoveByteToByte(H(x), r);
        EmitClrf(H(r));
        EmitClrf(HH(r));
        EmitClrf(HHH(r));
    } else {
        CallDwordRoutine<'W', 'C'>(op);
    }
}

void DwordByConstantIntoWord(const GeneratorOperation& op) {
    if (Handled<'D', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    if (v == 1) {
        MoveDwordToWord(x, r);
    } else if (v == 2 && UnsignedDwords == 1) {
        // Only bit 16 is wanted from the third byte; it enters the top of the word through the
        // carry. Higher bits do not fit the result, so the carry needs no clearing first.
        EmitRrcf(HH(x), false);
        EmitRrcf(H(x), false);
        EmitMovwf(H(r));
        EmitRrcf(x, false);
        EmitMovwf(r);
    } else if ((v == 256 || v == 512) && UnsignedDwords == 1) {
        EmitMovf(H(x), false);
        EmitMovwf(r);
        EmitMovf(HH(x), false);
        EmitMovwf(H(r));
        if (v == 512) {
            // For 512 the word taken at byte 1 is halved once more, and its new top bit is bit 24
            // of x. The top byte is rotated in W, so x is not changed by it.
            EmitMovf(HHH(x), false);
            EmitRrcf("WREG", true);
            EmitRrcf(H(r), true);
            EmitRrcf(r, true);
        }
    } else {
        CallDwordRoutine<'D', 'C'>(op);
    }
}

// DCD: Shift4 / Shift3 halve the result's four / three low bytes.
void ShiftRight(const std::string& r, int bytes) {
    EmitClearCarry();
    // Runs from the highest of the given bytes down to byte 0, each passing its lowest bit on.
    // With three bytes the fourth is not touched, so it must already be 0.
    for (int b = bytes - 1; b >= 0; --b) EmitRrcf(r + std::string(static_cast<size_t>(b), 'H'), true);
}

void DwordByConstantIntoDword(const GeneratorOperation& op) {
    if (Handled<'D', 'C'>(op)) return;
    const std::string &x = op.x.name, &r = op.r.name;
    const uint32_t v = ConstantValue(op.y.name);
    const bool same = SameAddress(r, x);
    auto byteOf = [](const std::string& n, int b) { return n + std::string(static_cast<size_t>(b), 'H'); };
    auto copy = [&] {
        for (int b = 0; b < 4; ++b) MoveByteToByte(byteOf(x, b), byteOf(r, b));
    };
    auto downOne = [&] {
        // Dividing by 256 moves every byte one place down: 0x12345678 becomes 0x00123456. Going
        // upwards from byte 0 reads each byte before it is overwritten, which makes it work in
        // place.
        for (int b = 0; b < 3; ++b) MoveByteToByte(byteOf(x, b + 1), byteOf(r, b));
        EmitClrf(HHH(r));
    };
    auto loop = [&](int rounds, int bytes) {
        CountedLoop(MakeLabel("D@LB"), static_cast<uint32_t>(rounds), [&] { ShiftRight(r, bytes); });
    };
    const int n = PowerOfTwo(v, 1, 16);
    if (v == 1) {
        MoveDwordToDword(x, r);
    } else if (UnsignedDwords != 1 || n < 0) {
        CallDwordRoutine<'D', 'C'>(op);
    } else if (n == 1 && same) {
        ShiftRight(r, 4);
    } else if (n == 1) {
        EmitClearCarry();
        for (int b = 3; b >= 0; --b) {
            EmitRrcf(byteOf(x, b), false);
            EmitMovwf(byteOf(r, b));
        }
    } else if (n == 2) {
        if (same) {
            for (int i = 0; i < 2; ++i)
                for (int b = 3; b >= 0; --b) EmitRrcf(byteOf(r, b), true);
        } else {
            for (int b = 3; b >= 0; --b) {
                EmitRrcf(byteOf(x, b), false);
                EmitMovwf(byteOf(r, b));
            }
            for (int b = 3; b >= 0; --b) EmitRrcf(byteOf(r, b), true);
        }
        // Two rounds without clearing the carry leave two stray bits at the very top, and 63 keeps
        // the six valid ones.
        MaskResult(HHH(r), 63);
    } else if (n >= 3 && n <= 7) {
        const std::string label = MakeLabel("D@LB");
        if (!same) copy();
        CountedLoop(label, static_cast<uint32_t>(n), [&] { ShiftRight(r, 4); });
    } else if (n == 8) {
        downOne();
    } else if (n == 9 && same) {
        downOne();
        // The byte move has divided by 256, so one halving completes 512.
        ShiftRight(r, 4);
    } else if (n == 9) {
        EmitClearCarry();
        EmitClrf(HHH(r));
        for (int b = 3; b >= 1; --b) {
            // Writing byte b of x to byte b - 1 of r shifts by eight places and by one more in a
            // single pass. The lowest byte of x is not read, as it cannot affect the quotient.
            EmitRrcf(byteOf(x, b), false);
            EmitMovwf(byteOf(r, b - 1));
        }
    } else if (n == 10 && !same) {
        MakeLabel("D@LB");  // a label number is used up although no loop is written
        downOne();
        ShiftRight(r, 3);
        ShiftRight(r, 3);
    } else if (n <= 15 && same) {
        loop(n, 4);
    } else if (n <= 15) {
        downOne();
        // The byte move covers eight of the n places and leaves a zero top byte, so the rest needs
        // only three-byte shifts: 4096 takes four rounds.
        loop(n - 8, 3);
    } else {  // 65536
        // Bytes 2 and 3 are copied down before they are cleared, which keeps the dividend intact
        // when r lies on x.
        MoveByteToByte(HH(x), r);
        MoveByteToByte(HHH(x), H(r));
        EmitClrf(HH(r));
        EmitClrf(HHH(r));
    }
}

}  // namespace divide

// ---------------------------------------------------------------------------------------------
// The member table, row for row
// ---------------------------------------------------------------------------------------------

const GeneratorFamily& DivideFamily() {
    using namespace divide;
    using muldiv::Rule;
    using muldiv::Refuse;
    // Operand order matters in a division, so every row has its own rule and none borrows from a
    // mirrored one. A bit as divisor goes to Refuse unless a dword is involved, as in BTD or DTA.
    // BCT and WCT use the general quotients, since the inline forms do not write to a bit.
    static const GeneratorFamily family("Integer_divide", {
        Rule("BBA", ByteQuotient<'B'>),
        Rule("BBB", ByteQuotient<'B'>),
        Rule("BBT", ByteQuotient<'B'>),
        Rule("BBW", ByteQuotient<'B'>),
        Rule("BBD", DwordQuotient<'B', 'B'>),
        Rule("BCA", ByteByConstantIntoW),
        Rule("BCB", ByteByConstantIntoByte),
        Rule("BCT", ByteQuotient<'C'>),
        Rule("BCW", ByteByConstantIntoByte),
        Rule("BCD", DivideByOneOrDwordRoutine<'B'>),
        Rule("BTA", Refuse<49>),
        Rule("BTB", Refuse<49>),
        Rule("BTT", Refuse<49>),
        Rule("BTW", Refuse<49>),
        Rule("BTD", DwordQuotient<'B', 'T'>),
        Rule("BWA", WordQuotient<'B', 'W'>),
        Rule("BWB", WordQuotient<'B', 'W'>),
        Rule("BWT", WordQuotient<'B', 'W'>),
        Rule("BWW", WordQuotient<'B', 'W'>),
        Rule("BWD", DwordQuotient<'B', 'W'>),
        Rule("BDA", DwordQuotient<'B', 'D'>),
        Rule("BDB", DwordQuotient<'B', 'D'>),
        Rule("BDT", DwordQuotient<'B', 'D'>),
        Rule("BDW", DwordQuotient<'B', 'D'>),
        Rule("BDD", DwordQuotient<'B', 'D'>),

        Rule("CBA", WordQuotient<'C', 'B'>),
        Rule("CBB", WordQuotient<'C', 'B'>),
        Rule("CBT", WordQuotient<'C', 'B'>),
        Rule("CBW", WordQuotient<'C', 'B'>),
        Rule("CBD", DwordQuotient<'C', 'B'>),
        Rule("CCA", FoldConstants),
        Rule("CCB", FoldConstants),
        Rule("CCT", FoldConstants),
        Rule("CCW", FoldConstants),
        Rule("CCD", FoldConstants),
        Rule("CTA", Refuse<49>),
        Rule("CTB", Refuse<49>),
        Rule("CTT", Refuse<49>),
        Rule("CTW", Refuse<49>),
        Rule("CTD", DwordQuotient<'C', 'T'>),
        Rule("CWA", WordQuotient<'C', 'W'>),
        Rule("CWB", WordQuotient<'C', 'W'>),
        Rule("CWT", WordQuotient<'C', 'W'>),
        Rule("CWW", WordQuotient<'C', 'W'>),
        Rule("CWD", DwordQuotient<'C', 'W'>),
        Rule("CDA", DwordQuotient<'C', 'D'>),
        Rule("CDB", DwordQuotient<'C', 'D'>),
        Rule("CDT", DwordQuotient<'C', 'D'>),
        Rule("CDW", DwordQuotient<'C', 'D'>),
        Rule("CDD", DwordQuotient<'C', 'D'>),

        Rule("TBA", WordQuotient<'T', 'B'>),
        Rule("TBB", WordQuotient<'T', 'B'>),
        Rule("TBT", WordQuotient<'T', 'B'>),
        Rule("TBW", WordQuotient<'T', 'B'>),
        Rule("TBD", DwordQuotient<'T', 'B'>),
        Rule("TCA", WordQuotient<'T', 'C'>),
        Rule("TCB", WordQuotient<'T', 'C'>),
        Rule("TCT", WordQuotient<'T', 'C'>),
        Rule("TCW", WordQuotient<'T', 'C'>),
        Rule("TCD", DwordQuotient<'T', 'C'>),
        Rule("TTA", Refuse<49>),
        Rule("TTB", Refuse<49>),
        Rule("TTT", Refuse<49>),
        Rule("TTW", Refuse<49>),
        Rule("TTD", DwordQuotient<'T', 'T'>),
        Rule("TWA", WordQuotient<'T', 'W'>),
        Rule("TWB", WordQuotient<'T', 'W'>),
        Rule("TWT", WordQuotient<'T', 'W'>),
        Rule("TWW", WordQuotient<'T', 'W'>),
        Rule("TWD", DwordQuotient<'T', 'W'>),
        Rule("TDA", DwordQuotient<'T', 'D'>),
        Rule("TDB", DwordQuotient<'T', 'D'>),
        Rule("TDT", DwordQuotient<'T', 'D'>),
        Rule("TDW", DwordQuotient<'T', 'D'>),
        Rule("TDD", DwordQuotient<'T', 'D'>),

        Rule("WBA", WordQuotient<'W', 'B'>),
        Rule("WBB", WordQuotient<'W', 'B'>),
        Rule("WBT", WordQuotient<'W', 'B'>),
        Rule("WBW", WordQuotient<'W', 'B'>),
        Rule("WBD", DwordQuotient<'W', 'B'>),
        Rule("WCA", WordByConstantIntoW),
        Rule("WCB", WordByConstantIntoByte),
        Rule("WCT", WordQuotient<'W', 'C'>),
        Rule("WCW", WordByConstantIntoWord),
        Rule("WCD", WordByConstantIntoDword),
        Rule("WTA", Refuse<49>),
        Rule("WTB", Refuse<49>),
        Rule("WTT", Refuse<49>),
        Rule("WTW", Refuse<49>),
        Rule("WTD", DwordQuotient<'W', 'T'>),
        Rule("WWA", WordQuotient<'W', 'W'>),
        Rule("WWB", WordQuotient<'W', 'W'>),
        Rule("WWT", WordQuotient<'W', 'W'>),
        Rule("WWW", WordQuotient<'W', 'W'>),
        Rule("WWD", DwordQuotient<'W', 'W'>),
        Rule("WDA", DwordQuotient<'W', 'D'>),
        Rule("WDB", DwordQuotient<'W', 'D'>),
        Rule("WDT", DwordQuotient<'W', 'D'>),
        Rule("WDW", DwordQuotient<'W', 'D'>),
        Rule("WDD", DwordQuotient<'W', 'D'>),

        Rule("DBA", DwordQuotient<'D', 'B'>),
        Rule("DBB", DwordQuotient<'D', 'B'>),
        Rule("DBT", DwordQuotient<'D', 'B'>),
        Rule("DBW", DwordQuotient<'D', 'B'>),
        Rule("DBD", DwordQuotient<'D', 'B'>),
        Rule("DCA", DivideByOneOrDwordRoutine<'D'>),
        Rule("DCB", DivideByOneOrDwordRoutine<'D'>),
        Rule("DCT", DwordQuotient<'D', 'C'>),
        Rule("DCW", DwordByConstantIntoWord),
        Rule("DCD", DwordByConstantIntoDword),
        Rule("DTA", DwordQuotient<'D', 'T'>),
        Rule("DTB", DwordQuotient<'D', 'T'>),
        Rule("DTT", DwordQuotient<'D', 'T'>),
        Rule("DTW", DwordQuotient<'D', 'T'>),
        Rule("DTD", DwordQuotient<'D', 'T'>),
        Rule("DWA", DwordQuotient<'D', 'W'>),
        Rule("DWB", DwordQuotient<'D', 'W'>),
        Rule("DWT", DwordQuotient<'D', 'W'>),
        Rule("DWW", DwordQuotient<'D', 'W'>),
        Rule("DWD", DwordQuotient<'D', 'W'>),
        Rule("DDA", DwordQuotient<'D', 'D'>),
        Rule("DDB", DwordQuotient<'D', 'D'>),
        Rule("DDT", DwordQuotient<'D', 'D'>),
        Rule("DDW", DwordQuotient<'D', 'D'>),
        Rule("DDD", DwordQuotient<'D', 'D'>),
    });
    return family;
}

// Generates the members from the same list of triples that the addition family uses, so each
// triple in that list needs a row in the table above.
#define X(triple, shape) TARVEL_DEFINE_MEMBER(Integer_divide, DivideFamily, triple, shape)
#include "compiler/arithmetic/Integer_triples.def"
#undef X

}  // namespace compiler
