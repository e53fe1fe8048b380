#pragma once
// The run-time routines of the integer functions ABS, NCD, DCD and ISQR, the negations they share,
// and RANDOM's "rn@dm". Each works on the work registers PP0.. (value in, result out) and leaves
// the low byte of its result in W.
#include "compiler/library/Library_18_function_slots.h"
#include "compiler/library/Library_18_writer.h"

namespace compiler {


// ABS, negation, NCD, DCD and ISQR (the routines of those the program needs).
void WriteArithmeticFunctionRoutines(LibraryWriter& w);
// The "SOUND, SOUND2, RANDOM" row: "noise", "snd@2", then "rn@dm", which SOUND calls.
void WriteRandomBlock(LibraryWriter& w);

// The "cosine and sine" row: "cos" (a quarter turn on) falls into "sin", then the 65-byte table.
void WriteSineBlock(LibraryWriter& w);

// The "bit array access" row: "a@bit" (FSR0 to the byte of a 9-bit bit index, its mask into PP4)
// and "c2@fb" (the carry into that bit), which LOADBIT calls.
void WriteBitArrayBlock(LibraryWriter& w);

// The single groups, for tests.
void WriteAbsRoutines(LibraryWriter& w);
void WriteNcdRoutines(LibraryWriter& w);
void WriteDcdRoutine(LibraryWriter& w);
void WriteSquareRootRoutines(LibraryWriter& w);
void WriteRandomRoutine(LibraryWriter& w);

}  // namespace compiler
