#pragma once
// The character output of the library: the number and string output routines, the float output
// routine, the alphanumeric (HD44780) display routines and the character dispatchers "ch@snd" and
// "ch@rcv" that send every character to the device BPFH selects.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

inline constexpr int kChSndSlot = 921;
inline constexpr int kChRcvSlot = 920;
inline constexpr int kSeroutTimeoutSlot = 697;  // "sro@t": characters report success in the carry

// With the SEROUT time-out routine in the library every character output reports success in the
// carry: the routines give up at once when it is clear, and set it on every normal return.
bool SeroutTimeoutInLibrary();
// An input routine that can time out is in the library (SERIN with a time-out, with or without a
// flow pin, HRSIN and RSIN with one): "ch@rcv" then reports a delivered character in the carry,
// and the number readers end a number that timed out.
bool CharacterInputCanTimeOut();
void WriteCarryTest(LibraryWriter& w);    // "Btfss 4056,0" / "Return " (time-out routine only)
void WriteCarryReturn(LibraryWriter& w);  // "Bsf" of the carry (time-out routine only), "Return "

void WriteNumberOutputBlock(LibraryWriter& w);  // out@*, send@it, h@dig, out@float, sb@strout, rep
void WriteFloatOutput(LibraryWriter& w);        // out@float in the form FLOAT_DISPLAY_TYPE chose
void WriteLcdTextBlock(LibraryWriter& w);       // lcd@cls/cls, lcd@crs/curs@, lcd@cur/cursor, print@mstr
void WritePrintBlock(LibraryWriter& w);         // print (HD44780)
void WriteCharacterDispatchersBlock(LibraryWriter& w);  // ch@snd, ch@rcv

}  // namespace compiler
