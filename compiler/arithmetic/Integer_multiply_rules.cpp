// The vocabulary shared by the product and quotient families.
#include "compiler/arithmetic/Integer_multiply_rules.h"

namespace compiler::muldiv {

void StoreWResult(const GeneratorOperation& op) {
    switch (op.result) {
        case 'A': break;
        case 'B': StoreWToByte(op.r.name); break;
        case 'T': StoreWToBit(op.r.name, op.r.bit); break;
        case 'W': StoreWToWord(op.r.name); break;
        default: StoreWToDword(op.r.name); break;
    }
}

void StoreWAccumResult(const GeneratorOperation& op, const std::string& accumulator) {
    if (op.result == 'W')
        StoreAccumToWord(accumulator, op.r.name);
    else
        StoreWResult(op);
}

void StoreFromWordRegister(const GeneratorOperation& op, const std::string& reg) {
    const std::string& r = op.r.name;
    switch (op.result) {
        case 'A': MoveByteToWreg(reg); break;
        case 'B': MoveByteToByte(reg, r); break;
        case 'T': MoveByteToBit(reg, r, op.r.bit); break;
        case 'W': MoveWordToWord(reg, r); break;
        default: MoveWordToDword(reg, r); break;
    }
}

void StoreFromDwordRegister(const GeneratorOperation& op, const std::string& reg) {
    const std::string& r = op.r.name;
    switch (op.result) {
        case 'A': MoveDwordToWreg(reg); break;
        case 'B': MoveDwordToByte(reg, r); break;
        case 'T': MoveDwordToBit(reg, r, op.r.bit); break;
        case 'W': MoveDwordToWord(reg, r); break;
        default: MoveDwordToDword(reg, r); break;
    }
}

// Bit 0 of the product is all that is kept: 1 times 3 is 3, whose bit 0 is 1, so an odd constant
// copies t. An even constant gives 0 whatever t holds, so t is not even read.
void BitTimesParity(const GeneratorSlot& t, const GeneratorOperation& op, bool odd) {
    if (odd)
        MoveBitToBit(t.name, t.bit, op.r.name, op.r.bit);
    else
        EmitBcfBanked(op.r.name, op.r.bit);
}

std::string MakeLabel(const char* prefix) { return prefix + Dec(GeneratorLabelCounter++); }

int PowerOfTwo(uint32_t k, int low, int high) {
    // The zero test must stay in front, because the loop below would find no n for k = 0. k & (k -
    // 1) drops the lowest set bit, so anything left means a second set bit: 12 & 11 = 8 returns
    // -1.
    if (k == 0 || (k & (k - 1)) != 0) return -1;
    int n = 0;
    while ((1u << n) != k) ++n;
    // k = 8 gives n = 3, which passes the default range but becomes -1 when high is 2.
    return n >= low && n <= high ? n : -1;
}

bool Div32Mode() {
    return RequiredRoutineFlags[Slot::Div32] != 0 || RequiredRoutineFlags[Slot::Div32Word] != 0;
}

void ReserveNames(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}

void ReserveDwordNames(std::initializer_list<const char*> names) {
    // A base name R reserves R, RH, RHH and RHHH, from the lowest byte to the highest.
    for (const char* n : names) {
        const std::string base(n);
        for (const std::string& b : {base, H(base), HH(base), HHH(base)}) UseSystemVariable(b);
    }
}

bool RefuseZeroDivisor(const std::string& constantText) {
    if (ConstantValue(constantText) != 0) return false;
    // A constant divisor of 0 is a mistake in the program: no replacement value is right.
    ReportErrorCode(64);
    // True tells the caller to stop before emitting a division, as ConstantDivisorHandled does.
    return true;
}

}  // namespace compiler::muldiv
