#pragma once
// The vocabulary shared by the product and quotient families ("*", "**", "*/", "/", "//"): byte
// names, operands loaded into the work registers of the run-time routines by their type letter,
// results taken back out of those registers by the result letter, and the loop and label makers.
//
// Rule bodies are templates over the two operand letters (B byte, C constant, T bit, W word,
// D dword), so a member table row names the body and the letters of its own triple
// (`WordDivision<'B', 'W'>` for BWA, BWB, BWT, BWW); the result letter arrives in op.result.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"
#include "compiler/arithmetic/Integer_mulhigh.h"
#include "compiler/emitter/Float_registers.h"

namespace compiler::muldiv {

inline std::string H(const std::string& n) { return n + "H"; }
inline std::string HH(const std::string& n) { return n + "HH"; }
inline std::string HHH(const std::string& n) { return n + "HHH"; }
inline std::string Lit(uint32_t v) { return Dec(v); }

// Row makers of the member tables.
inline FamilyRow Rule(const char* triple, GeneratorRule rule) { return {triple, RowKind::Rule, nullptr, rule}; }
inline FamilyRow Forward(const char* triple, const char* target) {
    return {triple, RowKind::Forward, target, nullptr};
}
inline FamilyRow Swapped(const char* triple, const char* target) {
    return {triple, RowKind::Swapped, target, nullptr};
}

// W (the low byte of a value) into the result: nothing for A, a byte, bit 0, the byte widened.
void StoreWResult(const GeneratorOperation& op);
// W holds the low byte, accumulator + "H" the high byte of a word value (W for A, B, T results).
void StoreWAccumResult(const GeneratorOperation& op, const std::string& accumulator);
// The result from a byte work register (its word for W and D results) or from a dword one.
void StoreFromWordRegister(const GeneratorOperation& op, const std::string& reg);
void StoreFromDwordRegister(const GeneratorOperation& op, const std::string& reg);

// The slot of the operation that holds letter L: the constant of a C member, the bit of a T one.
template <char A, char B, char L>
const GeneratorSlot& SlotOf(const GeneratorOperation& op) {
    static_assert(A == L || B == L);
    if constexpr (A == L) return op.x; else return op.y;
}
template <char A, char B, char L>
const GeneratorSlot& OtherSlotOf(const GeneratorOperation& op) {
    if constexpr (A == L) return op.y; else return op.x;
}

// An operand of letter L widened into a word or dword work register (a constant by its text, a
// bit as 0 or 1, a dword by its low word where a word is asked for).
template <char L>
void LoadWord(const GeneratorSlot& s, const std::string& reg) {
    if constexpr (L == 'B') MoveByteToWord(s.name, reg);
    else if constexpr (L == 'W') MoveWordToWord(s.name, reg);
    else if constexpr (L == 'C') StoreConstantToWord(s.name, reg);
    else if constexpr (L == 'T') MoveBitToWord(s.name, s.bit, reg);
    else MoveDwordToWord(s.name, reg);
}
template <char L>
void LoadDword(const GeneratorSlot& s, const std::string& reg) {
    if constexpr (L == 'B') MoveByteToDword(s.name, reg);
    else if constexpr (L == 'W') MoveWordToDword(s.name, reg);
    else if constexpr (L == 'C') StoreConstantToDword(s.name, reg);
    else if constexpr (L == 'T') MoveBitToDword(s.name, s.bit, reg);
    else MoveDwordToDword(s.name, reg);
}
// A byte operand or a constant's low byte into W.
template <char L>
void LoadByteToWreg(const GeneratorSlot& s) {
    if constexpr (L == 'C') StoreConstantToWreg(s.name); else MoveByteToWreg(s.name);
}

// The operand itself as the result (a remainder equal to the dividend).
template <char L>
void StoreOperandAsResult(const GeneratorSlot& s, const GeneratorOperation& op) {
    const std::string& r = op.r.name;
    if constexpr (L == 'T') {
        switch (op.result) {
            case 'A': MoveBitToWreg(s.name, s.bit); break;
            case 'B': MoveBitToByte(s.name, s.bit, r); break;
            case 'T': MoveBitToBit(s.name, s.bit, r, op.r.bit); break;
            case 'W': MoveBitToWord(s.name, s.bit, r); break;
            default: MoveBitToDword(s.name, s.bit, r); break;
        }
    } else if constexpr (L == 'B') {
        switch (op.result) {
            case 'A': MoveByteToWreg(s.name); break;
            case 'B': MoveByteToByte(s.name, r); break;
            case 'T': MoveByteToBit(s.name, r, op.r.bit); break;
            case 'W': MoveByteToWord(s.name, r); break;
            default: MoveByteToDword(s.name, r); break;
        }
    } else if constexpr (L == 'D') {
        StoreFromDwordRegister(op, s.name);
    } else {
        static_assert(L == 'W');
        switch (op.result) {
            case 'A': MoveWordToWreg(s.name); break;
            case 'B': MoveWordToByte(s.name, r); break;
            case 'T': MoveWordToBit(s.name, r, op.r.bit); break;
            case 'W': MoveWordToWord(s.name, r); break;
            default: MoveWordToDword(s.name, r); break;
        }
    }
}

// A bit result of a bit times a constant: the bit itself when the constant is odd, else 0.
void BitTimesParity(const GeneratorSlot& t, const GeneratorOperation& op, bool odd);

// A fresh inner label: prefix + GeneratorLabelCounter, which then advances.
std::string MakeLabel(const char* prefix);
// Movlw n; label; the body; Decfsz WREG,F; Bra label (a loop counted in W).
template <typename Body>
void CountedLoop(const std::string& label, uint32_t rounds, Body body) {
    EmitMovlw(Lit(rounds));
    EmitInnerLabel(label);
    body();
    EmitDecfsz("WREG", true);
    EmitBra(label);
}

// k when k is 2^n with n in [low, high], else -1.
int PowerOfTwo(uint32_t k, int low = 0, int high = 31);

// The program uses the DIV32 function somewhere (its flags survive from pass to pass).
bool Div32Mode();

// Work-register reservations and routine flags.
void ReserveNames(std::initializer_list<const char*> names);
void ReserveDwordNames(std::initializer_list<const char*> names);

// Required-routine slots of the integer multiply and divide routines.
namespace Slot {
inline constexpr int FullProduct = 4;       // "m@py" leaves its whole 32-bit product
inline constexpr int Multiply = 944;        // "m@py"
inline constexpr int Divide = 945;          // "d@vd"
inline constexpr int ByteDivideEntry = 946; // "bd@vd" in front of "d@vd"
inline constexpr int Div32 = 947;           // "dv@32"
inline constexpr int Div32Word = 948;       // "dv@32w", "dv@32p"
inline constexpr int LongSignedDivide = 949;    // "l@div", "l@mod"
inline constexpr int LongUnsignedDivide = 950;  // "lu@div", "lu@mod"
inline constexpr int LongMultiply = 952;    // "al@mul"
inline constexpr int Divide8x8 = 957;       // "dvd@8x8"
inline constexpr int MultiplyByInclude = 1019;
inline constexpr int DivideByInclude = 1020;
inline constexpr int Divide8x8ByInclude = 1021;
}  // namespace Slot

// Error 64, "Division by Zero", when a constant divisor is 0; true when reported.
bool RefuseZeroDivisor(const std::string& constantText);

// The checks of a constant divisor, before any code: 0 is error 64; a divisor beyond the range of
// a byte, word or bit dividend makes the quotient 0 and the remainder the dividend itself, with
// no division at all (never a division by the divisor's low bytes). True when handled.
template <char A, char B, bool Remainder>
bool ConstantDivisorHandled(const GeneratorOperation& op) {
    if constexpr (B != 'C') {
        return false;
    } else {
        if (RefuseZeroDivisor(op.y.name)) return true;
        if constexpr (A == 'B' || A == 'W' || A == 'T') {
            constexpr uint32_t limit = A == 'B' ? 255u : A == 'W' ? 65535u : 1u;
            if (ConstantValue(op.y.name) <= limit) return false;
            if constexpr (Remainder)
                StoreOperandAsResult<A>(op.x, op);
            else
                StoreFoldedConstant(op, 0);
            return true;
        }
        return false;
    }
}

// "**" and "*/": op1 into PP3 and op2 into PP1 as words, then the full product of "m@py" (bits 0
// to 15 in PP2:PP2H, bits 16 to 31 in PP0:PP0H).
template <char A, char B>
void CallWordMultiply(const GeneratorOperation& op) {
    LoadWord<A>(op.x, "PP3");
    LoadWord<B>(op.y, "PP1");
    EmitLibraryCall("m@py");
}
template <char A, char B>
void FullProduct(const GeneratorOperation& op) {
    Integer_mulhigh_Require();
    CallWordMultiply<A, B>(op);
}

// A constant folded at compile time into the result; a bit takes bit 0 of the value, as it
// does from every computed result.
inline void StoreFoldedResult(const GeneratorOperation& op, uint64_t value) {
    StoreFoldedConstant(op, static_cast<int64_t>(op.result == 'T' ? value & 1 : value & 0xFFFFFFFFu));
}

// A refused combination: the numbered error and no code.
template <int Code>
void Refuse(const GeneratorOperation&) {
    ReportErrorCode(Code);
}

}  // namespace compiler::muldiv
