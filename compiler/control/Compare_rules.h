#pragma once
// The notation the comparison members are written in, and their tables.
//
// A member is one function per relation and pair of operand letters (B byte, C constant, T bit,
// W word, D dword, F float). Branch members jump to the label when the relation holds and fall
// through otherwise; value members leave 1 in W when it holds and 0 when not. Members reach
// other members only through the named members of Compares.h (BranchIfEqual_BC ...), so every
// call, also a forward with the operands exchanged, passes the same checks in BranchIf/SetWregIf
// first: a constant outside the other operand's range and an unsigned operand against 0 are
// decided there, before any member runs (see Compares.cpp).
//
// Writing a member (every instruction selects its variable's bank itself):
//   void NotEqualBB(const Op& l, const Op& r, const std::string& label) {
//       if (BankZeroForms()) {                 // Movf L,W; Cpfseq R; far jump
//           EmitMovf(l.name, false);
//           EmitCpfseq(r.name);
//           FarJump(label);
//           return;
//       }
//       EmitMovf(l.name, false);               // Movf L,W; Subwf R,W; jump if NZ
//       EmitSubwf(r.name, false);
//       JumpIfNotZero(label);
//   }
#include <cstdint>
#include <functional>
#include <string>

#include "compiler/control/Compares.h"

namespace compiler::compare_rules {

using Op = CompareOperand;

// Byte 1, 2 and 3 of a word or dword: the variables named x+"H", x+"HH", x+"HHH".
inline std::string H(const std::string& x) { return x + "H"; }
inline std::string HH(const std::string& x) { return x + "HH"; }
inline std::string HHH(const std::string& x) { return x + "HHH"; }

// A constant operand as the members read it: k is the 32-bit pattern of the text (a negative text
// in two's complement), k0..k3 its bytes from the lowest, kh = k >> 8 without a mask.
struct Constant {
    uint32_t k = 0;
    uint32_t k0 = 0, k1 = 0, k2 = 0, k3 = 0, kh = 0;
    bool Negative() const { return (k & 0x80000000u) != 0; }  // a negative dword constant
    int64_t Signed() const { return static_cast<int32_t>(k); }
};
Constant ConstantOf(const std::string& text);
// A constant's text as a signed number: an optional sign and decimal digits, any other text
// through the compiler's number reader.
int64_t IntegerOf(const std::string& text);
// The constant text read as a floating-point value.
double RealOf(const std::string& text);
// A floating constant's four bytes in the variable layout: E the exponent (0 for zero), S the
// sign and the top seven mantissa bits, M the middle and N the low mantissa byte.
struct FloatPattern {
    uint32_t E = 0, S = 0, M = 0, N = 0;
    uint32_t AsDword() const { return N << 24 | M << 16 | S << 8 | E; }
};
FloatPattern FloatPatternOf(const std::string& text);

// Decimal text of a number, as every literal is written (Movlw 255).
std::string Lit(int64_t value);

// The settings the members read.
bool BankZeroForms();   // VariablesInBankZero: compare-and-skip forms
bool SignedDwords();    // dwords compare signed (UNSIGNED_DWORDS off): the "signed:" steps
bool SmallMicro();      // SMALL_MICRO_MODEL

// Local labels: "cp@lb" (or "P@LB") followed by the next value of the comparison label counter.
std::string NewLocalLabel(const char* prefix = "cp@lb");
// Places a local label; paths from different banks may meet there, so the bank is unknown after.
void PlaceLocalLabel(const std::string& label);

// Jumps to the generator's label (or a local one).
void JumpIfZero(const std::string& label);       // jump if Z
void JumpIfNotZero(const std::string& label);    // jump if NZ
void JumpIfCarry(const std::string& label);      // jump if C
void JumpIfNoCarry(const std::string& label);    // jump if NC
void JumpIfNegative(const std::string& label);   // jump if N
void JumpIfNotNegative(const std::string& label);  // jump if N clear
void JumpIfBitSet(const std::string& name, uint8_t bit, const std::string& label);
void JumpIfBitClear(const std::string& name, uint8_t bit, const std::string& label);
void FarJump(const std::string& label);          // only right after a skip instruction
void AlwaysJump(const std::string& label);

// guard(A, B) I: I runs only when Z is set. With A and B in one bank: Btfsc STATUS,2; I.
// Otherwise: Bnz cp; I; cp: (a bank select may not fall between a skip and I).
void Guard(const std::string& a, const std::string& b, const std::function<void()>& instruction);

// The dwords L and R subtracted over four bytes (L - R with `leftFirst`, else R - L), then a
// jump: with `whenAtLeast` when the difference did not borrow, otherwise when it did. Unsigned,
// the carry decides; signed, N takes the carry exclusive-or the difference of the two sign bits
// (Movf LHHH,W; Xorwf RHHH,W; Btfsc STATUS,0; Xorlw 128), the carry of the signed subtraction.
void DwordSubtractionJump(const std::string& l, const std::string& r, bool leftFirst, bool whenAtLeast,
                          const std::string& label);
// The dwords a and b (one of them the bit of a bit-against-dword rule, moved into PP2..PP2HHH
// first) compared byte by byte from the top, signed dwords with both sign bits inverted: at `cp`,
// placed here, the carry is set when a >= b.
void DwordBytesFromTop(const std::string& a, const std::string& b, const std::string& cp);

// W := C (Clrf WREG; Btfsc STATUS,0; Movlw 1).
void CarryToWreg();

// The via-branch value form: a local label, the branch member of the relation with it, then
// Movlw 0; Bra $ + 4; label; Movlw 1.
void ValueViaBranch(Relation rel, const Op& l, const Op& r);

// The library compare routines ("t@eb" ... "t@ne"): slot of an entry; `width` 0 the byte entry,
// 1 the word-by-byte entry, 2 the word entry.
int CompareEntrySlot(Relation rel, int width);
const char* CompareEntryName(Relation rel, int width);
// Library call X with A and B: the work registers reserved, the entry's flag set, loadA, loadB,
// the call.
void LibraryCompare(Relation rel, int width, const std::function<void()>& loadA,
                    const std::function<void()>& loadB);

// Float operands. An integer operand converted into A or B (a conversion into B passes through
// A), a float or constant loaded into A or B.
void ConvertToAarg(const Op& op);
void ConvertToBarg(const Op& op);
void FloatToAarg(const Op& op);   // F: LoadFloatToAarg, C: LoadFloatConstantToAarg
void FloatToBarg(const Op& op);
// The float compare routines: reservation and required flag, then the call.
enum class FloatRoutine { Equal, GreaterOrEqual, Greater, Less };
void RequireFloatRoutine(FloatRoutine routine);
const char* FloatRoutineName(FloatRoutine routine);  // "TAEQB@32" ...
// float call X: reservation; loadA; loadB; the call; Sublw 1 (Z set when the relation holds).
// `withSublw` false leaves the routine's W (0 or 1) as it is, for the value members.
void FloatCall(FloatRoutine routine, const std::function<void()>& loadA,
               const std::function<void()>& loadB, bool withSublw = true);

// ---------------------------------------------------------------------------------------------
// Member tables: [left][right], letters in the order B C T W D F; every entry is set.
// ---------------------------------------------------------------------------------------------
using BranchMember = void (*)(const Op& l, const Op& r, const std::string& label);
using ValueMember = void (*)(const Op& l, const Op& r);
struct BranchTable {
    BranchMember at[6][6] = {};
};
struct ValueTable {
    ValueMember at[6][6] = {};
};
int LetterIndex(char letter);  // B 0, C 1, T 2, W 3, D 4, F 5; -1 for any other

// Forwards: a member that is another relation's (or its own) member with the operands exchanged
// calls the named member, so that the call passes the front check once more.
using NamedMember = void (*)(const std::string&, const std::string&, const std::string&);
using NamedMemberBitRight = void (*)(const std::string&, const std::string&, uint8_t, const std::string&);
using NamedMemberBitLeft = void (*)(const std::string&, uint8_t, const std::string&, const std::string&);

template <NamedMember member>
void Swapped(const Op& l, const Op& r, const std::string& label) { member(r.name, l.name, label); }
// TB, TC: the left bit becomes the right operand (BT(R, L, lb)).
template <NamedMemberBitRight member>
void SwappedBitToRight(const Op& l, const Op& r, const std::string& label) { member(r.name, l.name, l.bit, label); }
// WT, DT, FT: the right bit becomes the left operand (TW(R, rb, L)).
template <NamedMemberBitLeft member>
void SwappedBitToLeft(const Op& l, const Op& r, const std::string& label) { member(r.name, r.bit, l.name, label); }


const BranchTable& EqualBranches();            // Compares_equal.cpp
const BranchTable& NotEqualBranches();         // Compares_equal.cpp
const BranchTable& GreaterOrEqualBranches();   // Compares_ge_le.cpp
const BranchTable& LessOrEqualBranches();      // Compares_ge_le.cpp
const BranchTable& GreaterBranches();          // Compares_gt_lt.cpp
const BranchTable& LessBranches();             // Compares_gt_lt.cpp
const ValueTable& ValueMembers(Relation rel);  // Compares_values.cpp

}  // namespace compiler::compare_rules
