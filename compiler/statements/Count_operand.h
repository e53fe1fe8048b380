#pragma once
// The count operand that DELAYUS, DELAYMS and SLEEP share: a constant, a variable, an array
// element or an expression, handed to a run-time routine either as a byte in W, as a 16-bit value
// with its high byte in a work register and its low byte in W, or as a WORD work register.
#include <cstdint>
#include <functional>
#include <string>

namespace compiler {

struct CountRoutines {
    int Flag;                 // required-routine flag of the routines
    const char* ByteEntry;    // count 0..255 in W
    const char* WordEntry;    // high byte in Register + "H", low byte in W
    const char* RegisterEntry;// count in the WORD Register; nullptr: W <- low byte, WordEntry
    const char* Register;     // "PP0", "PP1", "PP3"
};

// Calls the routine for a constant count (the 16-bit value), when no inline form takes it.
void CallWithConstantCount(const CountRoutines& r, uint32_t value);

// Reads the operand at the scan position and compiles the call. `inlineConstant`, when given, may
// take a constant itself (`fromExpression` tells a folded expression from a single constant) and
// returns true when it did. False after a reported error.
bool CompileCountOperand(const CountRoutines& r,
                         const std::function<bool(uint32_t value, bool fromExpression)>& inlineConstant);

// The start of a device statement's operand: a macro name there is error 34 and nothing at all
// error 15. False after the error.
bool CheckOperandStart();
// Reads the operand as one dotted word (PORTB.3 is one) into `text` and classifies it into
// CurrentSymbol; error 15 when there is none, error 21 when it is written with a sign (which
// these readers do not apply). False after the error.
bool ReadClassifiedOperand(std::string& text);
// The type of a single operand written with a sign at the scan position ("-B", "~5"), classified
// without the sign and without a report; TypeCode::None when no sign stands there. Moves nothing.
// `sign`, when given, gets the '-' or '~' written. A reader that takes signed operands loads them
// with LoadCommandArgument, which applies the sign.
uint8_t SignedOperandType(std::string* value = nullptr, char* sign = nullptr);
// A single operand written with a sign, loaded with the sign applied in the operand's own width
// (-B of the byte 5 is 251): a byte-wide one (BYTE, BIT, byte element, constant up to 255) into
// W, a wider one into `holder` (a WORD, a DWORD, or a FLOAT for a FLOAT or floating constant);
// "~" before a FLOAT is error 74. Returns the bytes loaded (1 for W, 2 or 4), 0 after an error.
int LoadSignedOperand(const std::string& holder);
// A constant written with a sign ("-5", "~1"), which no pin, count or variable operand takes.
inline bool HasSignPrefix(const std::string& text) { return !text.empty() && (text[0] == '-' || text[0] == '~'); }

// A constant operand's value: an integer constant's, or a floating constant's truncated toward
// zero (CurrentSymbol holds the classified operand), with the warning FloatCount gives.
uint32_t ConstantOperandValue();
// A floating count made whole: truncated toward zero, 0 below 1, 4294967295 at most. A value that
// changes on the way (2.5 is 2) is warned about at the line: "Value will be truncated to 2".
uint32_t FloatCount(double v);

}  // namespace compiler
