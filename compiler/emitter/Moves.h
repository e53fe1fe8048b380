#pragma once
// Typed moves between variables of every integer size, and constant stores into W and into
// variables of every type. Operands are names; a multi-byte variable is its low byte's name and
// the names with "H", "HH" and "HHH" appended. Everything writes in pass 4 only.
#include <cstdint>
#include <string>

#include "compiler/emitter/Mnemonics.h"

namespace compiler {

// True when AddressOf gives the name the address of WREG (an alias of WREG counts too).
bool IsWregByAddress(const std::string& name);
// True when both names resolve to the same register.
bool IsSameAddress(const std::string& a, const std::string& b);

// Stores of W.
void StoreWToWord(const std::string& destination);
void StoreWToDword(const std::string& destination);

// Moves, by source type; the destination type is the last word of the name.
void MoveByteToWreg(const std::string& source);
void MoveByteToByte(const std::string& source, const std::string& destination);
void MoveByteToBit(const std::string& source, const std::string& destination, uint8_t bit);
void MoveByteToWord(const std::string& source, const std::string& destination);
void MoveByteToDword(const std::string& source, const std::string& destination);
void MoveWordToWreg(const std::string& source);
void MoveDwordToWreg(const std::string& source);
void MoveWordToByte(const std::string& source, const std::string& destination);
void MoveDwordToByte(const std::string& source, const std::string& destination);
void MoveWordToBit(const std::string& source, const std::string& destination, uint8_t bit);
void MoveDwordToBit(const std::string& source, const std::string& destination, uint8_t bit);
void MoveWordToWord(const std::string& source, const std::string& destination);
void MoveWordToDword(const std::string& source, const std::string& destination);
void MoveDwordToWord(const std::string& source, const std::string& destination);
void MoveDwordTo24Bit(const std::string& source, const std::string& destination);
void MoveDwordToDword(const std::string& source, const std::string& destination);
// W = 0 or 1; W is not a known literal afterwards.
void MoveBitToWreg(const std::string& source, uint8_t bit);
void MoveBitToByte(const std::string& source, uint8_t bit, const std::string& destination);
void MoveBitToBit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                  uint8_t destinationBit);
void MoveBitToWord(const std::string& source, uint8_t bit, const std::string& destination);
void MoveBitToDword(const std::string& source, uint8_t bit, const std::string& destination);
void MoveFloatToFloat(const std::string& source, const std::string& destination);

// Constant stores: an integer constant's text into W or a variable, byte by byte with the
// shortest instruction for each byte (Clrf for 0, Setf for 255, else Movlw and Movwf).
void StoreConstantToWreg(const std::string& text);
void StoreConstantToByte(const std::string& text, const std::string& destination);
void StoreConstantToBit(const std::string& text, const std::string& destination, uint8_t bit);
void StoreConstantToDword(const std::string& text, const std::string& destination);
void StoreConstantToFloat(const std::string& text, const std::string& destination);
// A floating constant truncated into an integer destination, with the truncation warning.
void StoreFloatConstantToWreg(const std::string& text);
void StoreFloatConstantToByte(const std::string& text, const std::string& destination);
void StoreFloatConstantToBit(const std::string& text, const std::string& destination, uint8_t bit);
void StoreFloatConstantToWord(const std::string& text, const std::string& destination);
void StoreFloatConstantToDword(const std::string& text, const std::string& destination);
void StoreFloatConstantToFloat(const std::string& text, const std::string& destination);
// The warning for a floating constant outside the FLOAT range (pass 4, while warnings are on).
void FloatRangeWarning(const std::string& text);

// The readings of a constant's text.
// Whole decimal number (sign, fraction, exponent, blanks around), truncated toward zero; 0 when
// the text is not wholly such a number.
int64_t ReadWholeNumber(const std::string& text);
// 64-bit integer: decimal, "$hex" or "0xhex", optional sign; 0 when not wholly an integer.
int64_t ReadIntegerText(const std::string& text);
// The decimal number at the start of the text, truncated toward zero, as a signed 32-bit value.
int32_t ReadLeadingNumber(const std::string& text);

}  // namespace compiler
