#pragma once
// The ICD Explorer's arithmetic without widgets: the texts of a value, the edit panel's number
// syntax and the bytes a number or a string becomes when written to the target.
#include "ide/shell/cICDModel.h"

#include <string>

namespace ide {

struct TICDValueTexts {
    std::string Dec, Hex, Bin, Ascii;
};

// Dec; Hex with 4 digits for words, 2 for bytes, 1 for bits (more when the value needs them);
// Bin padded to 16, 8 or 1 digits; ASCII the character of the low byte.
TICDValueTexts ValueTexts(int value, std::uint8_t sizeCode);

// "$" and hexadecimal digits, "%" and binary digits, or decimal digits (blanks around allowed).
bool IsValidNumber(const std::string& text);

// The row being edited.
struct TICDEditTarget {
    int ViewKind = 0;        // 0 variables, 1 registers, 2 memory, 3 EEPROM
    std::uint8_t SizeCode = TICDVariable::Byte;
    int Address = 0;
    int ElementOffset = 0;   // bit arrays: the index; word arrays: 2 x index
    int BitNumber = -1;
};

// The bytes a valid number becomes for `target` (the current RAM byte decides the other bits of a
// bit target): a bit target's last character "1" sets the bit, anything else clears it.
std::string ParseEditValue(const std::string& text, const TICDEditTarget& target, const TICDModel& model);
// The address the bytes of ParseEditValue go to.
int EditWriteAddress(const TICDEditTarget& target);

// The bytes of "String Data": the text and the line terminator.
std::string StringDataBytes(const std::string& text, const std::string& terminator);
// Where the edit target moves after a string of `length` bytes was written at `address`: past the
// bytes, unless that is at or beyond the EEPROM's end (then it stays).
int NextStringTarget(int address, int length, int eepromSize);

}  // namespace ide
