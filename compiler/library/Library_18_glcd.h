#pragma once
// The graphic LCD's run-time routines. The row "graphic LCD" has one writer: first the figure
// routines shared by every display kind (b@ox, cir@cle, plot@8, l@ne), which call "plot@it",
// then the driver of the declared kind behind the common labels (KS0108: setup@lcd, check@page,
// tg@l, plot@it, p@xl, glcd@g, glcd@p, glcd@cur, glcd@cls ...; Toshiba T6963: its own routines
// under the same labels). The Toshiba interface routines (busy check, strobes, the parameter and
// command senders) form the later row "Toshiba LCD", so every caller stands before them.
//
//   Library_18_glcd.cpp       the row writer, the KS0108 driver and its text output
//   Library_18_glcd_draw.cpp  the figure routines
//   Library_18_toshiba.cpp    the T6963 display and interface routines and its text output
#include <string>

#include "compiler/library/Library_18_writer.h"

namespace compiler {

void WriteGraphicLcdBlock(LibraryWriter& w);         // row "graphic LCD"
void WriteGlcdDrawingRoutines(LibraryWriter& w);     // b@ox, cir@cle, plot@8, l@ne
// l@ne in its wide form, with 16-bit differences: a display above 128 pixels on either axis. The
// narrow form is shorter and faster but needs every difference of two coordinates, and its double,
// to fit a byte (a KS0108 declared wider than 128 pixels takes the wide form as well, or its
// lines could walk past their end).
bool GlcdWideLineForm();
// A display of 256 or more pixels on an axis: the figures take word coordinates (the statements'
// places) and walk in words, and draw the points whose coordinates fit a byte.
bool GlcdWordFigures();
// A display above 8192 pixels on an axis: l@ne walks with three-byte running values (its 2dx,
// K and E pass 32767 there), and plot@8 keeps a point past 65535 from coming round to 0.
bool GlcdLongFigures();
// The registers l@ne adds for that walk.
inline constexpr const char* kGlcdLongLineRegisters[] = {"PP0HH", "PP0HHH", "PP1HH", "PP1HHH", "PP2HH", "PP6HH"};
// PLOT, UNPLOT and PIXEL on such a display give a wide axis's coordinate as a word (y in GEN:GENH,
// x in GEN2:GEN2H instead of W). Written at the head of the driver's pixel routine: returns (a
// reader with 0 in W and PP7) when a high byte is set, since no driver shows a pixel at 256 or
// more, else leaves x in W and y in GEN as the routine takes them. Nothing on a narrower display.
// LCDREAD's column is in GEN2 (a byte or a word) on such a display whichever axis is wide:
// `columnInGen2` loads it into W in every case.
void WriteWidePixelEntry(LibraryWriter& w, bool reader, bool columnInGen2 = false);
bool GlcdWidePixels();
// LCDWRITE's byte routine (glcd@p) on such a display takes the places the statement fills: the
// column in GEN2 (GEN2:GEN2H when x is wide), the row or page in GEN (GEN:GENH when y is wide);
// on a narrower one the column is GENH. `GlcdByteColumn` names the column's (low) byte.
// `WriteWideByteEntry` returns, writing nothing, when a word's high byte is set (no driver shows
// a byte at 256 or more, and a wrapped address would write somewhere else; the column is left
// where it was, as the narrow routine leaves it at a column off the display).
// `WriteByteColumnStep` moves the column on by one after the byte: the value in `column` plus 1
// into the column's place, carried into GEN2H on a wide x axis so that a run of bytes never wraps
// round to column 0. Nothing of this changes the narrow display's routines.
std::string GlcdByteColumn();
void WriteWideByteEntry(LibraryWriter& w);
void WriteByteColumnStep(LibraryWriter& w, const std::string& column);
// "c@stlcd": eight bytes (or a count) of a code-memory table through glcd@p, for either driver.
void WriteGlcdCodeTable(LibraryWriter& w);
// The registers the word figures keep their points in.
inline constexpr const char* kGlcdWordFigureRegisters[] = {"PP9", "PP9H", "PP10", "PP10H", "PP11", "PP11H", "PP12", "PP12H"};
void WriteToshibaDisplayRoutines(LibraryWriter& w);  // the type-2 routines behind the common labels
void WriteToshibaBlock(LibraryWriter& w);            // row "Toshiba LCD"
void WriteGraphicPrint(LibraryWriter& w);            // "print" on a graphic LCD (PRINT row)
void WriteToshibaPrint(LibraryWriter& w);            // "print" on the T6963

}  // namespace compiler
