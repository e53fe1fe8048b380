#pragma once
// LOADBIT with a bit number known only at run time: FSR0 to the variable, the bit number into W,
// "a@bit" selects the byte and the mask, the value goes into the carry, and "c2@fb" writes the
// carry into the selected bit.
//
// Member names: LoadBit, the value part (Byte: bit 0 of a byte variable; Const: a constant,
// 0 clears, anything else sets; Bit: a bit variable) and the index part (VarIndex: the low byte of
// a variable; BitIndex: a bit variable, 0 or 1). Arguments: the value, the target T, an offset o
// added to the bit number (the statement passes 0), the index, and T's width in bytes.
//
// A bit number from a variable that lies at or beyond T's width writes nothing: the routine would
// otherwise change the RAM after T. A bit variable's number (0 or 1) always lies inside T.
// The members emit in pass 4 only and leave FSR0, W, the carry, the bank selection and PP4 changed.
#include <cstdint>
#include <string>

namespace compiler {

// Declares PP4 and requires "a@bit" and "c2@fb" (and "c@bt", which "a@bit" calls).
void LoadBit_Require();

void LoadBit_Byte_VarIndex(const std::string& s, const std::string& t, uint32_t o, const std::string& x, int bytes);
void LoadBit_Byte_BitIndex(const std::string& s, const std::string& t, uint32_t o, const std::string& b, uint8_t n,
                           int bytes);
void LoadBit_Const_VarIndex(const std::string& c, const std::string& t, uint32_t o, const std::string& x, int bytes);
void LoadBit_Const_BitIndex(const std::string& c, const std::string& t, uint32_t o, const std::string& b, uint8_t n,
                            int bytes);
void LoadBit_Bit_VarIndex(const std::string& v, uint8_t m, const std::string& t, uint32_t o, const std::string& x,
                          int bytes);
void LoadBit_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& t, uint32_t o, const std::string& b,
                          uint8_t n, int bytes);

}  // namespace compiler
