#pragma once
// The shared argument reading and result stores of the integer function compilers
// (Integer_functions.cpp, Bit_functions.cpp).
#include <cstdint>
#include <functional>
#include <string>

namespace compiler {

struct FunctionArgument {
    bool Expression = false;   // more than one operand: the compiler compiles it itself
    bool HasDword = false, HasFloat = false;  // the expression's scan flags
    bool AcceptStrings = false;  // SIZEOF: a STRING or quoted string is an operand like any other
    char Prefix = ' ';         // '-' or '~' written before the argument (where taken)
    std::string Text;          // the operand as written
    std::string Name;          // its value text (assembler name or constant)
    uint8_t Type = 0;          // its type code
    int32_t Size = 0;          // the symbol's Size (bit number, element count)
    uint8_t Bit = 0;
    uint64_t Value = 0;        // an integer constant's value
};

// Reads one argument (a macro name is error 34, nothing error 15; a bracketed argument is read as
// the bracket's content alone) and calls `compile` while the scan position is at the argument, for
// an expression, or after it, for a single classified operand. False after an error or when the
// closing bracket is missing.
bool ReadFunctionArgument(FunctionArgument& a, bool takePrefix, const std::function<void(FunctionArgument&)>& compile);
// Reads and classifies the single operand at the scan position into `a` (a sign written on it is
// error 21: the argument reader takes signs before it; a string is error 21, a quoted string error
// 47 unless accepted).
bool ReadSingleArgument(FunctionArgument& a);

// Loads of a single argument into W, a WORD or a DWORD register (error 21 for a kind that holds no
// number); false after the error.
bool LoadArgumentToWreg(const FunctionArgument& a);
bool LoadArgumentToWord(const FunctionArgument& a, const std::string& reg);
bool LoadArgumentToDword(const FunctionArgument& a, const std::string& reg);

// Stores of a result into the target by its type (error 21 for a target that holds no number):
// W, the word or dword in a work register, a constant, or a bit argument itself.
bool StoreWResult(uint8_t type, const std::string& name, uint8_t bit);
bool StoreWordResult(const std::string& accum, uint8_t type, const std::string& name, uint8_t bit);
bool StoreDwordResult(const std::string& accum, uint8_t type, const std::string& name, uint8_t bit);
bool StoreConstantResult(uint64_t value, uint8_t type, const std::string& name, uint8_t bit);
bool StoreBitItself(const FunctionArgument& a, uint8_t type, const std::string& name, uint8_t bit);

// The integer square root into a target (ISQR, and SQR under STAMP_COMPATIBLE_SQR).
void CompileSquareRoot(uint8_t type, const std::string& name, uint8_t bit);

}  // namespace compiler
