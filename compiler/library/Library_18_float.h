#pragma once
// The float routines of the run-time library: the comparisons ("TANEB@32", "TAEQB@32",
// "TAGEB@32", "TALEB@32", "TAGTB@32", "TALTB@32"), the four operations ("FPA@32", "FPS@32",
// "FPM@32", "FPD@32") and the conversions between
// integers and floats ("Fl32@ToInt32", "Int08@ToFl32", "Int16@ToFl32", "Int32@ToFl32").
#include <string>

#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteFloatCompareBlock(LibraryWriter& w);
void WriteFloatArithmeticBlock(LibraryWriter& w);
// SQR, EXP, LOG, LOG10, SIN, COS, TAN, ATAN, ASIN, ACOS and POW (Library_18_float_funcs.cpp).
void WriteFloatFunctionsBlock(LibraryWriter& w);
// "fix8@mult" and "fix8@div", the 8.8 fixed-point multiply and divide (Library_18_fixed.cpp).
void WriteFixedPointBlock(LibraryWriter& w);
void WriteFloatConversionBlock(LibraryWriter& w);

// What the float blocks share.
namespace floatlib {

inline constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
inline constexpr int kCarry = 0, kZero = 2;
// Of _FP_FLAGS: the rounding the routines apply now. The program sets it (FLOAT_ROUNDING, the
// start-up), and LOG, LOG10, SQR, the sine core and EXP change it for their own steps.
inline constexpr int kRoundingBit = 6;
// Of _FP_FLAGS: the program's own setting, set with bit 6 and changed by no routine. A hardware
// handler's save copies it into bit 6: the routine it interrupted may hold bit 6 for itself.
inline constexpr int kRoundingSettingBit = 7;

// Byte k of A or B: 0 the exponent (or an integer's low byte), 3 the last mantissa byte.
inline std::string A(int k) { return Sys("PP_AARG" + std::string(static_cast<size_t>(k), 'H')); }
inline std::string B(int k) { return Sys("PP_BARG" + std::string(static_cast<size_t>(k), 'H')); }

}  // namespace floatlib

}  // namespace compiler
