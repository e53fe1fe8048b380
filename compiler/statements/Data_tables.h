#pragma once
// Constant tables in program memory (CDATA, LDATA) and EEPROM data (EDATA), and their readers.
#include <cstdint>
#include <string>
#include <vector>

namespace compiler {

// Reads the item list of CDATA, LDATA or EDATA from the scan position into `items`, one text per
// byte ("0" to "255", or "low(L)", "high(L)", "upper(L)" for a label L). Returns the byte count,
// 0 when the table is empty or an error was reported (and then `items` may hold a partial list
// that the caller must not use).
uint32_t ParseDataTable(std::vector<std::string>& items);

// The DB lines of a program-memory table: six bytes to a line.
std::vector<std::string> DataTableLines(const std::vector<std::string>& items);

// The EEPROM has 256 bytes: more EDATA than that would be lost at load time.
inline constexpr uint32_t kEepromSize = 256;

// The operand at the scan position, as the address and item readers of these statements take it:
// an expression of more than one operand (scan position unchanged), or one operand read and
// classified into CurrentSymbol (its text in `text`), or a failure already reported (an empty
// operand is message 15).
enum class OperandForm { Failed, Expression, Single };
OperandForm ReadOperandForm(std::string& text, bool expressionAllowed = true);

// With the table pointer loaded, reads the byte or bytes there into a target of the given type.
void TableReadSequence(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);

}  // namespace compiler
