#pragma once
// The operand pre-scan of an expression.
#include <cstdint>
#include <string>
#include <vector>

namespace compiler {

struct ExpressionScanFlagsRecord {
    uint8_t AllIntegerConstants = 0;      // every operand an integer constant, no function
    uint8_t FloatConstantExpression = 0;  // every operand a constant, one floating, no function
    uint8_t HasDword = 0;                 // a DWORD variable or LREAD32
    uint8_t HasFloat = 0;                 // a FLOAT variable, floating constant or float function
    uint8_t UnfoldableFunction = 0;       // a function word occurred
    uint8_t LabelPresent = 0;             // set by a scan, cleared only by the caller
    uint8_t WideConstant = 0;             // an integer constant beyond a WORD (either sign), inside a function's arguments too
};
extern ExpressionScanFlagsRecord ExpressionScanFlags;

// The one rule for the width an expression is worked out in, from all its operands: a DWORD
// operand, or an integer constant that a WORD cannot hold (judged by its value: 65536, 70000,
// -70000), needs 32 bits.
bool NeedsDwordWidth(const ExpressionScanFlagsRecord& f);
// The working type by that rule: FLOAT with a FLOAT operand, DWORD as above, else `narrow` (the
// width the statement would use for BYTE and WORD operands).
uint8_t WorkingType(const ExpressionScanFlagsRecord& f, uint8_t narrow);
// Line index one past the character that ended the last scanned expression.
extern int32_t ExpressionScanEnd;
// Line index of that character.
extern int32_t ExpressionScanLast;

// The operands the last scan recorded (functions stand for their result register); the lists grow
// as needed.
struct ScannedOperand {
    std::string Name;
    int32_t TypeCode = 0;
    int32_t Bit = 0;
};
extern std::vector<ScannedOperand> ScannedOperands;
// The constant parts of two constants or more the last scan weighed (a bracket, a run at a level's
// start, a term of constants), each from its first character (its sign) up to, not including, the
// character that follows it, with the number of constants in it. The parser takes each one whole
// as its folded value.
struct ConstantPartRecord {
    int32_t From = 0;
    int32_t To = 0;
    int32_t Constants = 0;
};
extern std::vector<ConstantPartRecord> ScannedConstantParts;

// Statements handed to the dispatcher so far (nested ones included): a count made in one statement
// is never taken for one of another.
extern uint64_t DispatchedStatements;

// Number of operands of the expression at the scan position (1 for a single operand); the scan
// position is put back; ExpressionScanEnd and ExpressionScanFlags are set.
int32_t CountOperands();
// Keeps the count just made for the next one: a statement that counted the expression it hands to
// the expression compiler calls it, and the compiler's own count at the same place takes the kept
// answer when nothing has changed since (else it scans). A count that reported anything is not kept.
void KeepCountForNext();
// After a count of the expression that follows a sign read apart from it (an output item or an
// EEPROM item takes its "-" or "~" first): a constant expression's value with that sign decides
// its width, as it does where the scan sees the sign: -255 * 2 is -510 and needs 32 bits, and
// -65535 >> 3 is 536862720. `signAt` is the sign's line index; `operands` the count.
void WeighSignedConstantExpression(int32_t signAt, int32_t operands);
// Counts the operands of the sub-expression that begins at the expression scanner's current
// character and leaves the scanner on the character that ended it; keeps the outer count. A
// single operand that is a function counts 2.
int32_t CountSubexpressionOperands();

// A lone function call in brackets at the scan position, "(ABS A)" as a whole operand, is its call
// written bare: the brackets are taken out of the line (as the pre-scan does for any lone
// bracketed operand), so that a statement that looks at its operand's first word sees the
// function's word. The statement scanner's word readers ask for it; nothing happens inside a
// scan, or when the brackets hold more than the call, or a sign stands inside them.
void TakeOffLoneCallBrackets();
// A signed operand alone in brackets at the scan position, "(-B)" or "(~5)" as a whole operand, is
// that signed operand: the brackets are taken out of the line, so that a statement reading its
// operand's sign first finds it (it found "(" and then no value). Called where the statements
// read their sign; nothing happens inside a scan or when the brackets hold more than that.
void TakeOffLoneSignedBrackets();
// A function call in brackets at the scan position followed by an operator ("ABS(W) + 1", "ABS (W)
// << 11", and a table read, whose operand ends at its index's bracket: "LREAD16 TBL[I] + 1"): an
// expression, not the call alone, for the readers that take a function's word as the whole
// operand, as it is inside an expression or a condition. A comparison after the call ends the
// operand. Moves nothing.
bool CallFollowedByOperator();
// The same for a call whose word starts at the line index `from`.
bool CallFollowedByOperatorAt(int32_t from);
// A floating constant (or constant expression) at the scan position where a whole number is
// needed, a DECLARE value or a DIM size: error 21 with the text as written, and true. Moves nothing.
bool RefusedFloatingConstant();
// True for a character an operand can start with (a name, a number, a quoted character, a bracket
// or a sign): where none stands, the operand is missing.
bool IsOperandStart(char c);
// True for a word the pre-scan reads as a function call (ABS, ISQR, GETBIT, LOOKUP ...).
bool IsFunctionWord(const std::string& word);

}  // namespace compiler
