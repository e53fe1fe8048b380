/*
 * Decides whether a graphic statement may compile and how wide its coordinates are.
 * BeginGraphicStatement refuses display types 0 and 3 before it emits the source-line marker,
 * while GraphicResolution reduces the two declared resolutions to one of four cases.
 */
#include "compiler/statements/Graphic_common.h"

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18.h"

namespace compiler {

GraphicAxes GraphicResolution() {
    // The limit is inclusive: 255 counts as narrow, 256 as wide.
    const bool xWide = LibrarySettings.LcdXRes.Value >= 256;
    const bool yWide = LibrarySettings.LcdYRes.Value >= 256;
    if (xWide && yWide) return GraphicAxes::Both;
    if (xWide) return GraphicAxes::XWide;
    if (yWide) return GraphicAxes::YWide;
    return GraphicAxes::None;
}

bool RefuseSedType() {
    // The SED type has no routines: its calls could never be resolved.
    if (LibrarySettings.LcdType != 3) return false;
    ReportError(1, "LCD_TYPE SED is not supported");
    return true;
}

bool RefuseNonGraphicType() {
    if (LibrarySettings.LcdType == 0) {
        ReportError(1, "Graphic LCD not Declared");
        return true;
    }
    return RefuseSedType();
}

bool BeginGraphicStatement() {
    if (RefuseNonGraphicType()) return false;
    EmitSourceLineMarker();
    return true;
}

}  // namespace compiler
