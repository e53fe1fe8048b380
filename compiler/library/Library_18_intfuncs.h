#pragma once
// The run-time routines of the integer operators: "dig" (with "d@b", "dig@lp"), "r@bs", "r@bs32",
// the MAX/MIN entries "max@b", "max@w", "ma@x", "min@b", "min@w", "mi@n" with their shared tail
// "max@min", and the shifts "l@sh", "r@sh", "ll@sll", "ll@slr".
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace intfuncs {
inline constexpr int MaxByte = 817, MaxWord = 818, Max = 819, MaxMinBranch = 820, MaxMinTail = 821;
inline constexpr int MinByte = 822, MinWord = 823, Min = 824;
inline constexpr int Dig = 860, Dig32 = 861, Divide = 945, SignedLongDivide = 949, UnsignedLongDivide = 950;
// Set with "dig@32" by a DIG of a dword compiled under UNSIGNED_DWORDS ON: the routine then divides
// through "lu@div" (the digits of the unsigned value) instead of "l@div" (those of the magnitude).
inline constexpr int Dig32Unsigned = 3;
inline constexpr int Reverse = 935, Reverse32 = 936;
inline constexpr int LeftShift = 940, RightShift = 941, LeftShift32 = 942, RightShift32 = 943;
}  // namespace intfuncs

// The "integer functions" row: ABS, NCD, DCD, ISQR (Library_18_functions.cpp), REV, MAX/MIN and
// the shifts.
void WriteIntegerFunctionsBlock(LibraryWriter& w);
// The "DIG" row: "dig", which calls the word division "d@vd", and "dig@32", which calls "l@div" or
// "lu@div".
void WriteDigBlock(LibraryWriter& w);

// The single groups, for tests.
void WriteReverseRoutines(LibraryWriter& w);
void WriteMaxMinRoutines(LibraryWriter& w);
void WriteShiftRoutines(LibraryWriter& w);
void WriteDigitRoutine(LibraryWriter& w);

}  // namespace compiler
