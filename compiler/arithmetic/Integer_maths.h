#pragma once
// The binary-operator dispatcher and the helpers of the operator generators that the core and the
// emitter use.
#include <cstdint>
#include <string>

namespace compiler {

extern int32_t GeneratorLabelCounter;  // labels of multiply, divide and shift code; 1 every pass

// Byte-name buffers 1 and 2: the name followed by "H".
std::string BuildNameH1(const std::string& name);
std::string BuildNameH2(const std::string& name);

// ---------------------------------------------------------------------------------------------
// The operation record: one binary operation of an expression, filled by the expression compiler
// and read by GenerateBinaryOperation. Names are plain strings; the dispatcher reports a name
// longer than a symbol may be instead of cutting it.
// ---------------------------------------------------------------------------------------------

struct OperandSlotRecord {
    std::string Name;       // a variable, register or temporary, or a constant's text
    int32_t TypeCode = 0;
    int32_t Bit = 0;        // bit number of a BIT operand
};

struct OperationRecordType {
    OperandSlotRecord Operand1;
    OperandSlotRecord Operand2;
    OperandSlotRecord Result;
    std::string TargetName;
    std::string ResultLetter;    // one letter: A, B, T, W, D, F
    std::string Operand2Letter;  // B, C, T, W, D, F (S, N before folding)
    std::string Operand1Letter;
    std::string OperatorText;    // "a", "s", "d" ...
    std::string TypeTriple;      // Operand1Letter + Operand2Letter + ResultLetter
    int32_t OperandCount = 0;
    int32_t OperationIndex = 0;
    int32_t OperatorNumber = 0;  // 0 "+", 1 "-", 2 "/", 3 "//", 4 "*", 5 "**", 6 "*/", 7 "&" ...
    // The width in bits the whole expression is worked out in (8 under BYTE_MATH into a BYTE, 16,
    // 32), from the expression compiler: a sign on a constant operand is applied in it, also where
    // the operation's own operands and result are bytes. 0: the operation's letters alone decide.
    int32_t WorkingWidth = 0;
};
extern OperationRecordType OperationRecord;

// Folds "-" and "~" constants of the record into plain constants, then calls the one generator of
// the operator and type triple, or reports the error of a refused combination.
void GenerateBinaryOperation();

// Byte-name buffer sets 1 to 6 ("H", "HH", "HHH" appended); each builder returns its buffer.
std::string BuildNameH3(const std::string& name);
std::string BuildNameH4(const std::string& name);
std::string BuildNameH5(const std::string& name);
std::string BuildNameH6(const std::string& name);
std::string BuildNameHH3(const std::string& name);
std::string BuildNameHH4(const std::string& name);
std::string BuildNameHH5(const std::string& name);
std::string BuildNameHH6(const std::string& name);
std::string BuildNameHHH3(const std::string& name);
std::string BuildNameHHH4(const std::string& name);
std::string BuildNameHHH5(const std::string& name);
std::string BuildNameHHH6(const std::string& name);
std::string BuildNameBytes5(const std::string& name);
std::string BuildNameBytes6(const std::string& name);

// The byte texts of a constant (SplitConstantBytes): the high part (value >> 8, not masked) and
// the low byte.
struct ConstantByteTextsRecord {
    std::string HighText;
    std::string LowText;
    int32_t Low = 0;
    int32_t High = 0;
};
extern ConstantByteTextsRecord ConstantByteTexts;
void SplitConstantBytes(const std::string& text);

void ReservePP2Word();
void ReservePP2Dword();

// Makes `count` (0 to 6) inner labels "E@LB" + GeneratorLabelCounter, advancing the counter;
// returns the last one made ("E@LB" alone for 0).
std::string MakeExpressionLabels(int count);
extern std::string ExpressionLabels[6];

// Unary helpers (the Complement_ and Negate_ members are declared in
// compiler/expressions/Unary_generators.h).
void ToggleFloatSign(const std::string& floatHighByte);  // Btg on bit 7
void ReportFloatComplementError();                        // error 61, "Compliment"
// "~" or "-" of an operand into PP0, then converted into the float accumulator.
void ComplementIntoAarg_T(const std::string& operand, uint8_t bit);
void ComplementIntoAarg_B(const std::string& operand);
void ComplementIntoAarg_W(const std::string& operand);
void ComplementIntoAarg_D(const std::string& operand);
void NegateIntoAarg_T(const std::string& operand, uint8_t bit);
void NegateIntoAarg_B(const std::string& operand);
void NegateIntoAarg_W(const std::string& operand);
void NegateIntoAarg_D(const std::string& operand);

}  // namespace compiler
