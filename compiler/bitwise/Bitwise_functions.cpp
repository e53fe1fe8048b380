// The bodies of MAX, MIN, DIG and REV: operands into the work registers of their library routine,
// the call, and the result taken from W, PP0/PP0H or PP0..PP0HHH by the result letter.
#include <array>

#include "compiler/bitwise/Bitwise_rules.h"
#include "compiler/statements/Declare.h"

namespace compiler::bitwise {

namespace {

void StoreOperandOf(char letter, const GeneratorSlot& s, const GeneratorOperation& op) {
    switch (letter) {
        case 'B': muldiv::StoreOperandAsResult<'B'>(s, op); break;
        case 'T': muldiv::StoreOperandAsResult<'T'>(s, op); break;
        case 'W': muldiv::StoreOperandAsResult<'W'>(s, op); break;
        default: muldiv::StoreOperandAsResult<'D'>(s, op); break;
    }
}

// The rows of DIG that read a dword digit number as a word: beside a byte value.
const char* WordForward(std::string_view triple) {
    static constexpr std::array<std::array<const char*, 2>, 3> kForwards{{{"BDA", "BWA"}, {"BDT", "BWT"}, {"BDW", "BWW"}}};
    for (const auto& f : kForwards)
        if (triple == f[0]) return f[1];
    return nullptr;
}

bool HasDword(std::string_view triple) { return triple[0] == 'D' || triple[1] == 'D'; }

// A row of DIG: the rule, the word forward of a dword operand, or the refusal.
FamilyRow WordFunctionRow(const char* triple, GeneratorRule rule, GeneratorRule refusal) {
    if (!HasDword(triple)) return Rule(triple, rule);
    if (const char* target = WordForward(triple)) return Forward(triple, target);
    return Rule(triple, refusal);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MAX and MIN
// ---------------------------------------------------------------------------------------------

namespace {

struct ExtremeEntries {
    const char* labels[3];  // byte with byte, word with byte, word with word
    int slots[3];
    int routineFlag;
    int compareFlag;
};

const ExtremeEntries& EntriesOf(Extreme e) {
    static const ExtremeEntries kMax{{"max@b", "max@w", "ma@x"}, {Slot::MaxByte, Slot::MaxWord, Slot::Max}, Slot::Max,
                                     Slot::CompareLess};
    static const ExtremeEntries kMin{{"min@b", "min@w", "mi@n"}, {Slot::MinByte, Slot::MinWord, Slot::Min}, Slot::Min,
                                     Slot::CompareGreater};
    return e == Extreme::Max ? kMax : kMin;
}

void RequireExtreme(Extreme e) {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H", "GPR"});
    RequiredRoutineFlags[EntriesOf(e).routineFlag] = 1;
    RequiredRoutineFlags[EntriesOf(e).compareFlag] = 1;
}

bool Narrow(char letter, const GeneratorSlot& s) {
    return letter == 'B' || letter == 'T' || (letter == 'C' && ConstantValue(s.name) <= 255);
}

}  // namespace

void Integer_maximum_Require() { RequireExtreme(Extreme::Max); }
void Integer_minimum_Require() { RequireExtreme(Extreme::Min); }

void SelectExtreme(Extreme extreme, char a, char b, const GeneratorOperation& op) {
    const bool max = extreme == Extreme::Max;
    if (a == 'C' && b == 'C') {
        // MAX stores the larger constant as an assignment would; MIN gives what its routine
        // would leave, so a bit result is bit 0.
        const uint32_t x = ConstantValue(op.x.name), y = ConstantValue(op.y.name);
        if (max)
            StoreFoldedAsConstant(op, std::max(x, y));
        else
            StoreFolded(op, std::min(x, y));
        return;
    }
    // A constant beyond 16 bits is larger than any byte, bit or word: settled while compiling,
    // never compared by its low word.
    if (a == 'C' || b == 'C') {
        const GeneratorSlot& constant = a == 'C' ? op.x : op.y;
        if (ConstantValue(constant.name) > 65535) {
            if (max)
                StoreFolded(op, ConstantValue(constant.name));
            else
                StoreOperandOf(a == 'C' ? b : a, a == 'C' ? op.y : op.x, op);
            return;
        }
    }
    RequireExtreme(extreme);
    const int entry = !Narrow(b, op.y) ? 2 : !Narrow(a, op.x) ? 1 : 0;
    if (entry == 0) {
        switch (a) {
            case 'T': MoveBitToByte(op.x.name, op.x.bit, "PP0"); break;
            case 'C': StoreConstantToByte(Dec(ConstantValue(op.x.name)), "PP0"); break;
            default: MoveByteToByte(op.x.name, "PP0"); break;
        }
    } else {
        LoadWordOf(a, op.x, "PP0");
    }
    if (entry == 2) {
        if (b == 'C')
            StoreConstantToByte(Dec(ConstantByte(op.y.name, 1)), "PP1H");
        else
            MoveByteToByte(op.y.name + "H", "PP1H");
    }
    LoadLowByteToWreg(b, op.y);
    const ExtremeEntries& entries = EntriesOf(extreme);
    RequiredRoutineFlags[entries.slots[entry]] = 1;
    EmitLibraryCall(entries.labels[entry]);
    StoreWordResult(op);
}

namespace {

// Every row with a DWORD operand is refused. Read as its low word, as a DWORD beside a BYTE once
// was, it gave the extreme of another number: B MIN D was 5 for B = 200 and D = 65541, and a wide
// intermediate ((B + 65536) MIN B2) was cut the same way.
template <Extreme E>
std::vector<FamilyRow> MakeExtremeRows() {
    constexpr GeneratorRule refusal = &Refuse<E == Extreme::Max ? 50 : 51>;
    return {
#define X(triple, shape) Rule(#triple, HasDword(#triple) ? refusal : &ExtremeRule<E, #triple[0], #triple[1]>),
#include "compiler/arithmetic/Integer_triples.def"
#undef X
    };
}

}  // namespace

std::vector<FamilyRow> ExtremeRows(Extreme extreme) {
    return extreme == Extreme::Max ? MakeExtremeRows<Extreme::Max>() : MakeExtremeRows<Extreme::Min>();
}

// ---------------------------------------------------------------------------------------------
// DIG
// ---------------------------------------------------------------------------------------------

void Integer_dig_Require() {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H"});
    RequiredRoutineFlags[Slot::Dig] = 1;
}

void Integer_dig_RequireLong() {
    // "dig@32" counts its passes in GEN3H and divides PP0..PP0HHH through the dword division.
    muldiv::ReserveNames({"PP3", "PP3H", "GEN3H"});
    muldiv::ReserveDwordNames({"PP0", "PP1", "PP2", "PPZ"});
    RequiredRoutineFlags[Slot::Dig32] = 1;
    if (UnsignedDwords == 1) RequiredRoutineFlags[Slot::Dig32Unsigned] = 1;
}

namespace {

// A value wider than a word: a dword, or a constant above 65535.
template <char A>
bool DwordValue(const GeneratorSlot& s) {
    if constexpr (A == 'D')
        return true;
    else if constexpr (A == 'C')
        return ConstantValue(s.name) > 0xFFFFu;
    else
        return false;
}

template <char A, char B>
void Digit(const GeneratorOperation& op) {
    if constexpr (A == 'C' && B == 'C') {
        // Two constants: the digit is known while compiling. A dword constant gives the digits of
        // its magnitude unless dwords are unsigned, as "dig@32" does at run time.
        uint32_t v = ConstantValue(op.x.name);
        if (v > 0xFFFFu && UnsignedDwords != 1 && (v & 0x80000000u) != 0) v = 0u - v;
        for (uint32_t n = ConstantValue(op.y.name) & 0xFF; n > 0 && v != 0; --n) v /= 10;
        muldiv::StoreFoldedResult(op, v % 10);
    } else if (DwordValue<A>(op.x)) {
        // The whole dword: reading its low word would give a digit of another number.
        Integer_dig_RequireLong();
        LoadDwordOf(A, op.x, "PP0");
        LoadLowByteToWreg(B, op.y);
        EmitLibraryCall("dig@32");
        muldiv::StoreWResult(op);
    } else {
        Integer_dig_Require();
        LoadWordOf(A, op.x, "PP0");
        LoadLowByteToWreg(B, op.y);
        EmitLibraryCall("dig");
        muldiv::StoreWResult(op);
    }
}

// A dword value takes the 32-bit routine whatever the digit number's type (its low byte counts);
// a dword digit number of a smaller value is read as a word, or refused, as for MAX and MIN.
template <char A, char B>
FamilyRow DigitRow(const char* triple) {
    if constexpr (A == 'D')
        return Rule(triple, &Digit<A, B>);
    else
        return WordFunctionRow(triple, &Digit<A, B>, &Refuse<48>);
}

}  // namespace

std::vector<FamilyRow> DigRows() {
    return {
#define X(triple, shape) DigitRow<#triple[0], #triple[1]>(#triple),
#include "compiler/arithmetic/Integer_triples.def"
#undef X
    };
}

// ---------------------------------------------------------------------------------------------
// REV
// ---------------------------------------------------------------------------------------------

void Integer_reversebits_RequireWord() {
    muldiv::ReserveNames({"PP0", "PP0H", "PP1", "PP1H"});
    RequiredRoutineFlags[Slot::Reverse] = 1;
}

void Integer_reversebits_RequireLong() {
    muldiv::ReserveDwordNames({"PP0", "PP2"});
    RequiredRoutineFlags[Slot::Reverse32] = 1;
}

namespace {

template <char A, char B>
void Reverse16(const GeneratorOperation& op) {
    Integer_reversebits_RequireWord();
    LoadWordOf(A, op.x, "PP0");
    LoadLowByteToWreg(B, op.y);
    EmitLibraryCall("r@bs");
    StoreWordResult(op);
}

template <char A, char B>
void Reverse32(const GeneratorOperation& op) {
    Integer_reversebits_RequireLong();
    LoadDwordOf(A, op.x, "PP2");
    LoadLowByteToWreg(B, op.y);
    EmitLibraryCall("r@bs32");
    muldiv::StoreFromDwordRegister(op, "PP0");
}

// A dword value or a dword result takes the 32-bit routine (counts up to 32 reach all of it);
// everything else the 16-bit one. A bit reversed by a dword count into a dword is refused.
template <char A, char B, char R>
constexpr GeneratorRule ReverseRuleFor() {
    if constexpr (A == 'T' && B == 'D' && R == 'D')
        return &Refuse<57>;
    else if constexpr (A == 'D' || R == 'D')
        return &Reverse32<A, B>;
    else
        return &Reverse16<A, B>;
}

}  // namespace

std::vector<FamilyRow> ReverseRows() {
    return {
#define X(triple, shape) Rule(#triple, ReverseRuleFor<#triple[0], #triple[1], #triple[2]>()),
#include "compiler/arithmetic/Integer_triples.def"
#undef X
    };
}

}  // namespace compiler::bitwise
