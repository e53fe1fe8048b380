#pragma once
// Values by type: the typed move, constant store or unary generator that brings a source of any
// kind into a target of any kind, and the loading of a command's argument into a work register,
// W or a flag bit.
#include <cstdint>
#include <string>

namespace compiler {

// A source or target: its TypeCode, its name (a constant's text for 11 and 13; empty for WREG) and
// the bit number of a BIT.
struct ValueRef {
    uint8_t Type = 0;
    std::string Name;
    uint8_t Bit = 0;
};

// The generator letter of a type code: B (BYTE, BYTE array element), W (WORD, WORD array element),
// D, T (BIT), F (FLOAT), A (WREG), C (integer constant); 0 for any other.
char KindLetter(uint8_t typeCode);

// Brings the source's value into the target with the typed moves and constant stores. False, with
// nothing emitted, when no move serves the pair (labels, arrays, strings, unknown kinds).
bool MoveValue(const ValueRef& source, const ValueRef& target);
// The Negate_ ('-') or Complement_ ('~') member for the source and target; false when there is
// none (a float operand of "~", unknown kinds).
bool UnaryValue(char sign, const ValueRef& source, const ValueRef& target);
bool HasUnaryMember(char sign, char operandLetter, char resultLetter);
// The sign applied to a value that is already in the target (same name and bit as source and
// destination). False when the target's kind has no such member (FLOAT with "~").
bool ApplySignInPlace(char sign, const ValueRef& target);

// Compiles the next argument of a command (a constant, a variable, an array element, a label, an
// expression or an embedded function, with an optional "-" or "~") into the target. True on
// success; false after an error it reported.
bool LoadCommandArgument(uint8_t targetType, const std::string& targetName, uint8_t targetBit);

}  // namespace compiler
