#pragma once
// The float argument registers PP_AARG and PP_BARG: loads, integer-to-float conversions, the
// stores of an integer result that "Fl32@ToInt32" leaves in W and PP_AARGH..PP_AARGHHH, the
// accumulator moves of word and dword results, and the typed moves to and from FLOAT variables
// that are built on them. Reservations and required-routine slots are set in every pass; lines are
// written in pass 4 only.
#include <cstdint>
#include <string>

namespace compiler {

// Required-routine slots of the conversion routines.
namespace RoutineSlot {
inline constexpr size_t FloatToInt32 = 1184;  // "Fl32@ToInt32", FLOAT_TO_DWORD
inline constexpr size_t Int08ToFloat = 1185;  // "Int08@ToFl32", BYTE_TO_FLOAT
inline constexpr size_t Int16ToFloat = 1186;  // "Int16@ToFl32", WORD_TO_FLOAT
inline constexpr size_t Int32ToFloat = 1187;  // "Int32@ToFl32", DWORD_TO_FLOAT
inline constexpr size_t Multiply = 944;       // "m@py"
inline constexpr size_t Div32 = 947;          // "dv@32"
inline constexpr size_t Div32Word = 948;      // "dv@32w"
}  // namespace RoutineSlot

void LoadFloatToAarg(const std::string& name);
void LoadFloatToBarg(const std::string& name);
void StoreAargToFloat(const std::string& name);
void LoadFloatConstantToAarg(const std::string& text);
void LoadFloatConstantToBarg(const std::string& text);

void ConvertByteToAarg(const std::string& name);
void ConvertBitToAarg(const std::string& name, uint8_t bit);
void ConvertWordToAarg(const std::string& name);
void ConvertDwordToAarg(const std::string& name);
void ConvertByteToBarg(const std::string& name);
void ConvertBitToBarg(const std::string& name, uint8_t bit);
void ConvertWordToBarg(const std::string& name);
void ConvertDwordToBarg(const std::string& name);
// The conversion of an integer operand by its letter: T a bit (with its number), W a word, D a
// dword, anything else a byte.
void ConvertIntegerToAarg(char letter, const std::string& name, uint8_t bit);
void ConvertIntegerToBarg(char letter, const std::string& name, uint8_t bit);

void StoreResultToWreg();
void StoreResultToByte(const std::string& name);
void StoreResultToBit(const std::string& name, uint8_t bit);
void StoreResultToWord(const std::string& name);
void StoreResultTo24Bit(const std::string& name);
void StoreResultToDword(const std::string& name);

void StoreAccumToWord(const std::string& accumulator, const std::string& word);
void LoadWordToAccum(const std::string& word, const std::string& accumulator);
void StoreAccumWordToDword(const std::string& accumulator, const std::string& dword);
void StoreAccumToDword(const std::string& accumulator, const std::string& dword);
void LoadDwordToAccum(const std::string& dword, const std::string& accumulator);

// Typed moves into and out of FLOAT variables (through the conversion routines).
void StoreWToFloat(const std::string& destination);
void MoveByteToFloat(const std::string& source, const std::string& destination);
void MoveWordToFloat(const std::string& source, const std::string& destination);
void MoveDwordToFloat(const std::string& source, const std::string& destination);
void MoveBitToFloat(const std::string& source, uint8_t bit, const std::string& destination);
void MoveFloatToWreg(const std::string& source);
void MoveFloatToByte(const std::string& source, const std::string& destination);
void MoveFloatToBit(const std::string& source, const std::string& destination, uint8_t bit);
void MoveFloatToWord(const std::string& source, const std::string& destination);
void MoveFloatToDword(const std::string& source, const std::string& destination);
void MoveFloatTo24Bit(const std::string& source, const std::string& destination);

}  // namespace compiler
