#pragma once
// The rule bodies shared by the bitwise, shift, MAX/MIN, DIG and REV families. Twins share one
// body parameterised by what differs: AND, OR and XOR by their `Logic`, the shifts by their
// direction, MAX and MIN by their routine entries. Bodies are templates over the two operand
// letters (B byte, C constant, T bit, W word, D dword), so a member table row names the body and
// the letters of its own triple; the result letter arrives in op.result.
#include <cstdint>
#include <string>

#include "compiler/arithmetic/Integer_family.h"
#include "compiler/arithmetic/Integer_multiply_rules.h"

namespace compiler::bitwise {

using muldiv::Forward;
using muldiv::Refuse;
using muldiv::Rule;
using muldiv::Swapped;

// ---------------------------------------------------------------------------------------------
// Operand loads and result stores by letter
// ---------------------------------------------------------------------------------------------

// "XHH" for byte 2 of X.
std::string ByteName(const std::string& name, int n);
// The bytes a result letter holds (A and T: one).
int ResultWidth(char result);
// An operand widened into a word or dword work register by its letter (see muldiv::LoadWord).
void LoadWordOf(char letter, const GeneratorSlot& s, const std::string& reg);
void LoadDwordOf(char letter, const GeneratorSlot& s, const std::string& reg);
// The low byte of an operand into W by its letter (a count, a digit number, a second operand).
void LoadLowByteToWreg(char letter, const GeneratorSlot& s);
// A word result in PP0:PP0H with its low byte in W into the result of the operation's letter.
void StoreWordResult(const GeneratorOperation& op);
// A value known while compiling into the result; a bit takes bit 0, as from every computed result.
inline void StoreFolded(const GeneratorOperation& op, uint32_t value) { muldiv::StoreFoldedResult(op, value); }
// Two constants folded into the result as a constant assignment would store them: a bit is set by
// any value with a nonzero low byte, with the warning for values above 1.
inline void StoreFoldedAsConstant(const GeneratorOperation& op, uint32_t value) { StoreFoldedConstant(op, value); }

// ---------------------------------------------------------------------------------------------
// AND, OR, XOR
// ---------------------------------------------------------------------------------------------

enum class Logic { And, Or, Xor };

// Every result byte n is operand byte n combined with operand byte n (a constant by its byte, a
// bit as 0 or 1 in byte 0, 0 beyond an operand's width): computed in W, or in place with the file
// form when the result byte is an operand byte, with single Bcf/Bsf for one-bit masks and nothing
// for masks that change nothing. A bit result is bit 0 of the low byte, written once.
void CombineBytes(Logic logic, char a, char b, const GeneratorOperation& op);

template <Logic L, char A, char B>
void Bytewise(const GeneratorOperation& op) {
    CombineBytes(L, A, B, op);
}

// The rows of a logic family: one per triple of Integer_triples.def.
std::vector<FamilyRow> LogicRows(Logic logic);

// ---------------------------------------------------------------------------------------------
// Shifts
// ---------------------------------------------------------------------------------------------

enum class Direction { Left, Right };

// Constant count: whole-byte moves, then single-place Rlcf/Rrcf runs, in the result itself or in
// scratch registers when the result is narrower than what must be shifted. Run-time count: the
// value in PP0:PP0H ("l@sh"/"r@sh") or PP2..PP2HHH ("ll@sll"/"ll@slr") and the count's low byte in W.
void Shift(Direction direction, char a, char b, const GeneratorOperation& op);

template <Direction D, char A, char B>
void ShiftRule(const GeneratorOperation& op) {
    Shift(D, A, B, op);
}

std::vector<FamilyRow> ShiftRows(Direction direction);

// Required-routine slots of the shift, MAX/MIN, DIG and REV routines.
namespace Slot {
inline constexpr int MaxByte = 817, MaxWord = 818, Max = 819, MaxMinBranch = 820, MaxMinTail = 821;
inline constexpr int MinByte = 822, MinWord = 823, Min = 824;
// The word comparison entries "t@lt" and "t@gt" that "ma@x" and "mi@n" call.
inline constexpr int CompareLess = 1215, CompareGreater = 1209;
inline constexpr int Dig = 860, Dig32 = 861, Dig32Unsigned = 3;  // "dig@32" through "lu@div"
inline constexpr int Reverse = 935, Reverse32 = 936;
inline constexpr int LeftShift = 940, RightShift = 941, LeftShift32 = 942, RightShift32 = 943;
}  // namespace Slot

// ---------------------------------------------------------------------------------------------
// MAX and MIN
// ---------------------------------------------------------------------------------------------

enum class Extreme { Max, Min };

void Integer_maximum_Require();
void Integer_minimum_Require();
void SelectExtreme(Extreme extreme, char a, char b, const GeneratorOperation& op);

template <Extreme E, char A, char B>
void ExtremeRule(const GeneratorOperation& op) {
    SelectExtreme(E, A, B, op);
}

std::vector<FamilyRow> ExtremeRows(Extreme extreme);

// ---------------------------------------------------------------------------------------------
// DIG and REV
// ---------------------------------------------------------------------------------------------

void Integer_dig_Require();
void Integer_dig_RequireLong();
void Integer_reversebits_RequireWord();
void Integer_reversebits_RequireLong();

std::vector<FamilyRow> DigRows();
std::vector<FamilyRow> ReverseRows();

}  // namespace compiler::bitwise
