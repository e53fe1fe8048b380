/*
 * Names the bytes of multi-byte operands and declares one emitter per operand shape, each writing
 * code for op.x minus op.y into op.r from the low byte up, so the borrow reaches the higher bytes.
 */
#pragma once
// The rule bodies of the "-" family, shared by its two source files.
#include <string>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler::subtraction {

inline std::string H(const std::string& n) { return n + "H"; }
inline std::string HH(const std::string& n) { return n + "HH"; }
inline std::string HHH(const std::string& n) { return n + "HHH"; }
// Byte 0 is the bare name, and Byte("r", 2) is "rHH"; a negative k would become a huge length in
// the cast.
inline std::string Byte(const std::string& n, int k) { return n + std::string(static_cast<size_t>(k), 'H'); }
inline std::string Lit(uint32_t v) { return Dec(v); }
// When true, the constant rules return before emitting anything themselves.
inline bool Fractional(const GeneratorOperation& op) { return TakeFloatPath(op, '-'); }

// Dword results.
void SubBytesIntoDword(const GeneratorOperation& op);
void SubWordFromByteIntoDword(const GeneratorOperation& op);
void SubByteFromWordIntoDword(const GeneratorOperation& op);
void SubWordsIntoDword(const GeneratorOperation& op);
void SubDwordFromByte(const GeneratorOperation& op);
void SubDwordFromWord(const GeneratorOperation& op);
void SubByteFromDword(const GeneratorOperation& op);
void SubWordFromDword(const GeneratorOperation& op);
void SubDwords(const GeneratorOperation& op);
void SubByteFromConstantIntoDword(const GeneratorOperation& op);
void SubWordFromConstantIntoDword(const GeneratorOperation& op);
void SubDwordFromConstant(const GeneratorOperation& op);
void SubConstantFromByteIntoDword(const GeneratorOperation& op);
void SubConstantFromWordIntoDword(const GeneratorOperation& op);
// For 255 the low byte is incremented and its carry serves as "no borrow": 256 - 255 leaves low
// byte 1 without carry, so the next byte drops from 1 to 0.
void SubConstantFromDword(const GeneratorOperation& op);

// Word results used by the dword rules.
void SubWords(const GeneratorOperation& op);

}  // namespace compiler::subtraction
