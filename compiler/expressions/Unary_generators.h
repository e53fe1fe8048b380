/*
 * Declares one free function for each supported pairing of operand and result kind, so the choice
 * of conversion is made by the caller when it picks a name and not by overload resolution. Operand
 * and result travel as text, with a separate bit number wherever a BIT is involved, and WREG is
 * implied by the name and never passed. All of them return void, so a caller learns nothing from
 * the call itself. The two families follow the same pattern, except that only negation accepts a
 * FLOAT operand.
 */
#pragma once
// The unary "-" (Negate) and "~" (Complement) generators, one per operand letter and result letter
// (A WREG, B BYTE, C constant text, T BIT, W WORD, D DWORD, F FLOAT). They are defined with the
// operator generators of the Integer_maths unit; the expression compiler, the assignment and the
// command-argument loader call them by name.
#include <cstdint>
#include <string>

namespace compiler {

// WREG is both operand and result, so nothing is passed. This is the only form with WREG as the
// operand: no Negate_AB or Negate_AW exists to store the result elsewhere.
void Negate_AA();
void Negate_BA(const std::string& source);
// Both parameters have the same type, so swapped arguments still compile; the operand comes first,
// the result second.
void Negate_BB(const std::string& source, const std::string& result);
// The bit number follows the name it belongs to, here the result. It is a uint8_t, so a wider
// integer is cut to its low 8 bits: 256 would arrive as 0.
void Negate_BT(const std::string& source, const std::string& result, uint8_t resultBit);
void Negate_BW(const std::string& source, const std::string& result);
void Negate_BD(const std::string& source, const std::string& result);
void Negate_BF(const std::string& source, const std::string& result);
// The constant arrives as text, not as a number, and C appears only as an operand letter, since a
// constant cannot be a result.
void Negate_CA(const std::string& source);
void Negate_CB(const std::string& source, const std::string& result);
void Negate_CT(const std::string& source, const std::string& result, uint8_t resultBit);
void Negate_CW(const std::string& source, const std::string& result);
void Negate_CD(const std::string& source, const std::string& result);
void Negate_CF(const std::string& source, const std::string& result);
void Negate_TA(const std::string& source, uint8_t sourceBit);
// Compare Negate_BT: the same three values, but the bit number stands second because it belongs to
// the operand.
void Negate_TB(const std::string& source, uint8_t sourceBit, const std::string& result);
void Negate_TT(const std::string& source, uint8_t sourceBit, const std::string& result, uint8_t resultBit);
void Negate_TW(const std::string& source, uint8_t sourceBit, const std::string& result);
void Negate_TD(const std::string& source, uint8_t sourceBit, const std::string& result);
void Negate_TF(const std::string& source, uint8_t sourceBit, const std::string& result);
void Negate_WA(const std::string& source);
// Same signature as Negate_BW, so the compiler cannot catch exchanged letters. A WORD operand with
// a BYTE result needs this one, a BYTE operand with a WORD result the other.
void Negate_WB(const std::string& source, const std::string& result);
void Negate_WT(const std::string& source, const std::string& result, uint8_t resultBit);
void Negate_WW(const std::string& source, const std::string& result);
void Negate_WD(const std::string& source, const std::string& result);
void Negate_WF(const std::string& source, const std::string& result);
void Negate_DA(const std::string& source);
void Negate_DB(const std::string& source, const std::string& result);
void Negate_DT(const std::string& source, const std::string& result, uint8_t resultBit);
void Negate_DW(const std::string& source, const std::string& result);
void Negate_DD(const std::string& source, const std::string& result);
void Negate_DF(const std::string& source, const std::string& result);
// The FLOAT operand forms exist for negation only; the complement list below ends with DWORD
// operands.
void Negate_FA(const std::string& source);
void Negate_FB(const std::string& source, const std::string& result);
void Negate_FT(const std::string& source, const std::string& result, uint8_t resultBit);
void Negate_FW(const std::string& source, const std::string& result);
void Negate_FD(const std::string& source, const std::string& result);
void Negate_FF(const std::string& source, const std::string& result);
// As with Negate_AA, operand and result are both WREG, and no other complement form takes WREG as
// its operand.
void Complement_AA();
void Complement_BA(const std::string& source);
void Complement_BB(const std::string& source, const std::string& result);
void Complement_BT(const std::string& source, const std::string& result, uint8_t resultBit);
void Complement_BW(const std::string& source, const std::string& result);
void Complement_BD(const std::string& source, const std::string& result);
// FLOAT is allowed here as the result, although not as the operand: the operand itself is a BYTE.
void Complement_BF(const std::string& source, const std::string& result);
void Complement_CA(const std::string& source);
void Complement_CB(const std::string& source, const std::string& result);
void Complement_CT(const std::string& source, const std::string& result, uint8_t resultBit);
void Complement_CW(const std::string& source, const std::string& result);
void Complement_CD(const std::string& source, const std::string& result);
void Complement_CF(const std::string& source, const std::string& result);
void Complement_TA(const std::string& source, uint8_t sourceBit);
void Complement_TB(const std::string& source, uint8_t sourceBit, const std::string& result);
// Each name is followed directly by its own bit number, so the order is operand, its bit, result,
// its bit.
void Complement_TT(const std::string& source, uint8_t sourceBit, const std::string& result, uint8_t resultBit);
void Complement_TW(const std::string& source, uint8_t sourceBit, const std::string& result);
void Complement_TD(const std::string& source, uint8_t sourceBit, const std::string& result);
void Complement_TF(const std::string& source, uint8_t sourceBit, const std::string& result);
void Complement_WA(const std::string& source);
void Complement_WB(const std::string& source, const std::string& result);
void Complement_WT(const std::string& source, const std::string& result, uint8_t resultBit);
void Complement_WW(const std::string& source, const std::string& result);
void Complement_WD(const std::string& source, const std::string& result);
void Complement_WF(const std::string& source, const std::string& result);
void Complement_DA(const std::string& source);
void Complement_DB(const std::string& source, const std::string& result);
void Complement_DT(const std::string& source, const std::string& result, uint8_t resultBit);
void Complement_DW(const std::string& source, const std::string& result);
void Complement_DD(const std::string& source, const std::string& result);
// Last of the family: no Complement_FA to Complement_FF follows, as a FLOAT has no complement.
// Code that picks a generator by operand letter must turn a FLOAT operand away before it gets
// here; the operand scan leaves "(~F)" in its brackets for that refusal.
void Complement_DF(const std::string& source, const std::string& result);

}  // namespace compiler
