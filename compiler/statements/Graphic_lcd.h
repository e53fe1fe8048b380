#pragma once
// Where PLOT, UNPLOT, PIXEL, LCDREAD and LCDWRITE put their two coordinates (y first, then x), by
// the declared resolution; and LCDWRITE's byte list, which TOSHIBA_UDG parses the same way with
// its own per-byte routine.
#include <string>

#include "compiler/statements/Graphic_common.h"

namespace compiler {

enum class CoordinateKind { Byte, Word, W };  // a word place is Name and Name + "H"

struct CoordinatePlace {
    const char* Name;
    CoordinateKind Kind;
};

struct CoordinatePair {
    CoordinatePlace Y, X;
};

enum class GraphicOperands {
    Pixel,  // PLOT, UNPLOT, PIXEL
    Read,   // LCDREAD
    Write,  // LCDWRITE
};

CoordinatePair GraphicCoordinatePlaces(GraphicOperands operands, GraphicAxes axes);

// ", [" items "]" from the scan position: every byte of the list into W and a call of `routine`.
// False after a reported error.
bool CompileDisplayByteList(const std::string& routine);

}  // namespace compiler
