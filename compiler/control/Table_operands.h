#pragma once
// What the table statements share: BRANCH, ON GOTO/GOTOL/GOSUB, LOOKUP, LOOKUPL, LOOKDOWN and
// LOOKDOWNL read one index or value operand, a list, and jump through or read from a table that
// stands in program memory right after their code.
//
// An index is checked against the table's length at its full width: a WORD or DWORD index whose
// upper bytes are not zero, or whose low byte is at or beyond the count, leaves the statement, so
// 256 never selects entry 0. Computed indexes (expressions, array elements) go through a WORD or
// DWORD temporary for the same reason, never through W.
#include <cstdint>
#include <string>
#include <vector>

namespace compiler {

// Labels of the table statements: the prefix followed by the shared table counter, which then
// goes up by one ("jp@lb3", "Je@lb4" ...). The counter restarts at 1 in every pass.
std::string NextTableLabel(const char* prefix);

struct TableOperand {
    char kind = 0;     // 'B' byte, 'W' word, 'D' dword, 'T' bit, 'C' constant, 'R' a byte already
                       // in W; 0 after an error
    std::string name;  // a variable, a temporary, or the constant's decimal text
    uint8_t bit = 0;   // for 'T'
};

// Where the operand ends: at the first "," outside brackets and quotes, or (for ON) at the word
// GOTO, GOTOL or GOSUB.
enum class OperandStop { Comma, JumpWord, ListEntry };
// The end of the operand at the scan position (blanks before it left out); ListEntry stops at
// "," or at the "]" that closes the list.
int32_t OperandExtent(OperandStop stop);

// The readers of an operand see the line cut at the operand's end, so an expression never reads
// into what follows it. CutLineAt keeps the scan position; RestoreLine brings the whole line back
// with the scan at `end`, or at the line's end after an error.
struct CutLine {
    std::string upper, original;
    int32_t length = 0;
};
CutLine CutLineAt(int32_t end);
void RestoreLine(const CutLine& saved, int32_t end, bool failed);

// Reads the index or value at the scan position. `statement` names it in error 61 ("Floating
// point not supported with ..."). Temporaries stay reserved: the caller puts TempVariableCounter
// back when the statement is done. Errors: 34 macro, 15 missing, 21 (a string, WREG, a label, a
// signed constant), 47 quoted string, 61 float.
TableOperand ReadTableOperand(OperandStop stop, const std::string& statement);

// Leaves an index below `count` in W (and in `keep`) and jumps to `exit` for any other value.
// `count` is 1 to 256; a constant index is the caller's.
void LoadCheckedIndex(const TableOperand& index, int count, const std::string& exit,
                      const std::string& keep);

// keep:high = keep * scale + address of `table` (scale 2 or 4), high cleared first.
void ScaleAndAddTable(const std::string& low, const std::string& high, int scale,
                      const std::string& table);

// A list element of a long table: a constant's text or a variable, with the kind byte that
// tells the value reader what the two address bytes mean.
struct LongTableEntry {
    std::string text;
    int kindByte = 0;  // 0 constant, 1 BYTE, 2 WORD (or DWORD), 128 + bit for a BIT
};

// The result variable of a LOOKUP or LOOKDOWN statement.
struct TableResult {
    uint8_t type = 0;        // 0 BYTE, 1 WORD, 4 DWORD, 8 BIT; 20/21 an array element
    std::string name;
    uint8_t bit = 0;
    int32_t elementPos = 0;  // the scan position of the array's name, for the element store
};

}  // namespace compiler
