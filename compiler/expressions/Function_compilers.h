#pragma once
// The built-in function compilers. Each compiles one function word whose value goes into a target
// (type code, name, bit number): a variable when the function is assigned or passed straight to a
// command, a temporary when it stands inside an expression. They are reached through
// CompileFunctionCall (a function whose result goes straight into a variable) and
// CompileFunctionOperand (a function inside an expression); both are called with the scan position
// just after the function word, and the compiler reads its own arguments and leaves the scan
// position after the last of them.
//
// Three call forms:
// - a leading value and the target: the mode (1 function form, 0 statement form, for the words
//   that are statements as well: RANDOM, ADIN, POT, RCIN, COUNTER, PULSIN, the LOOKUP family) or
//   the width in bits (LREAD8/16/32); the pure functions ignore it;
// - the target only;
// - the target name only (the conversions to 8.8 fixed point, whose result is always a WORD).
#include <cstdint>
#include <string>

namespace compiler {

using LeadingFunctionCompiler = void (*)(int leading, uint8_t typeCode, const std::string& targetName,
                                         uint8_t bitNumber);
using TargetFunctionCompiler = void (*)(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
using NameFunctionCompiler = void (*)(const std::string& targetName);

// How a function word reaches its compiler: exactly one of the three pointers is set, or
// `unsupported` for a known word that has no code of its own.
struct FunctionRoute {
    LeadingFunctionCompiler leading = nullptr;  // called with `value` first
    TargetFunctionCompiler target = nullptr;
    NameFunctionCompiler name = nullptr;
    int value = 0;
    bool unsupported = false;
};
inline FunctionRoute LeadingRoute(LeadingFunctionCompiler f, int value) { return {f, nullptr, nullptr, value, false}; }
inline FunctionRoute TargetRoute(TargetFunctionCompiler f) { return {nullptr, f, nullptr, 0, false}; }
inline FunctionRoute NameRoute(NameFunctionCompiler f) { return {nullptr, nullptr, f, 0, false}; }
void CompileRoutedFunction(const FunctionRoute& route, const std::string& word, uint8_t typeCode,
                           const std::string& targetName, uint8_t bitNumber);

// The function word being compiled (upper case), for the messages of compilers that serve
// several words; empty outside a function.
extern std::string FunctionWordInProgress;

#define TARVEL_LEADING_FUNCTION(name) \
    void name(int leading, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
#define TARVEL_TARGET_FUNCTION(name) void name(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);

// Integer maths.
TARVEL_TARGET_FUNCTION(CompileAbsFunction)
TARVEL_TARGET_FUNCTION(CompileNcdFunction)
TARVEL_TARGET_FUNCTION(CompileDcdFunction)
TARVEL_TARGET_FUNCTION(CompileDiv32Function)
TARVEL_LEADING_FUNCTION(CompileIsqrFunction)
TARVEL_LEADING_FUNCTION(CompileIsinFunction)
TARVEL_LEADING_FUNCTION(CompileIcosFunction)
TARVEL_LEADING_FUNCTION(CompileDigFunction)
TARVEL_LEADING_FUNCTION(CompileRandom)
TARVEL_TARGET_FUNCTION(CompileVarptrFunction)
TARVEL_TARGET_FUNCTION(CompileSizeofFunction)
TARVEL_TARGET_FUNCTION(CompileGetbitFunction)

// Float maths (SIN, COS and SQR compile their integer forms under STAMP_COMPATIBLE_*).
TARVEL_LEADING_FUNCTION(CompileSinFunction)
TARVEL_LEADING_FUNCTION(CompileCosFunction)
TARVEL_LEADING_FUNCTION(CompileSqrFunction)
TARVEL_LEADING_FUNCTION(CompileTanFunction)
TARVEL_LEADING_FUNCTION(CompileAtanFunction)
TARVEL_LEADING_FUNCTION(CompileAsinFunction)
TARVEL_LEADING_FUNCTION(CompileAcosFunction)
TARVEL_LEADING_FUNCTION(CompileLogFunction)
TARVEL_LEADING_FUNCTION(CompileLog10Function)
TARVEL_LEADING_FUNCTION(CompileExpFunction)
TARVEL_LEADING_FUNCTION(CompilePowFunction)

// 8.8 fixed point.
void CompileToFix8Function(const std::string& targetName);
TARVEL_TARGET_FUNCTION(CompileFromFix8Function)
TARVEL_TARGET_FUNCTION(CompileFix8MulFunction)
TARVEL_TARGET_FUNCTION(CompileFix8DivFunction)

// Strings and text.
TARVEL_TARGET_FUNCTION(CompileValFunction)
TARVEL_TARGET_FUNCTION(CompileLen)
TARVEL_TARGET_FUNCTION(CompileStrcmp)

// Data tables, code memory and EEPROM.
TARVEL_TARGET_FUNCTION(CompileCreadFunction)
TARVEL_TARGET_FUNCTION(CompileEreadFunction)
TARVEL_TARGET_FUNCTION(CompileLreadFunction)
TARVEL_LEADING_FUNCTION(CompileLreadNFunction)
TARVEL_TARGET_FUNCTION(CompileRead)

// Devices. ADIN, POT, RCIN, COUNTER and PULSIN are statements as well (Device_io.h declares the
// last four).
TARVEL_LEADING_FUNCTION(CompileAdinFunction)
TARVEL_TARGET_FUNCTION(CompileInkeyFunction)
TARVEL_TARGET_FUNCTION(CompileBusinFunction)
TARVEL_TARGET_FUNCTION(CompileHbusinFunction)
TARVEL_TARGET_FUNCTION(CompileShinFunction)
TARVEL_TARGET_FUNCTION(CompileOreadFunction)
TARVEL_TARGET_FUNCTION(CompileRsinFunction)
TARVEL_TARGET_FUNCTION(CompileHrsinFunction)
TARVEL_TARGET_FUNCTION(CompileHrsin2Function)
TARVEL_TARGET_FUNCTION(CompileLcdreadFunction)
TARVEL_TARGET_FUNCTION(CompilePixelFunction)
TARVEL_TARGET_FUNCTION(CompileKeyboardInFunction)
TARVEL_TARGET_FUNCTION(CompileMouseInFunction)
TARVEL_TARGET_FUNCTION(CompileCfReadFunction)
TARVEL_TARGET_FUNCTION(CompileIrinFunction)
TARVEL_TARGET_FUNCTION(CompileRc5inFunction)
TARVEL_TARGET_FUNCTION(CompileSonyinFunction)

#undef TARVEL_LEADING_FUNCTION
#undef TARVEL_TARGET_FUNCTION

}  // namespace compiler
