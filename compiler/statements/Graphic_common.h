#pragma once
// What every graphic LCD statement (PLOT, UNPLOT, LINE, LINETO, BOX, CIRCLE, LCDWRITE, the PIXEL
// and LCDREAD functions, TOSHIBA_COMMAND, TOSHIBA_UDG) shares: the display check at its start and
// the widths of its coordinates, which follow the declared resolution (an axis of 256 pixels or
// more takes word coordinates).

namespace compiler {

enum class GraphicAxes {
    XWide,  // LCD_X_RES >= 256, LCD_Y_RES < 256
    YWide,  // LCD_Y_RES >= 256, LCD_X_RES < 256
    Both,   // both axes wide
    None,   // neither
};

GraphicAxes GraphicResolution();

// LCD_TYPE 0 reports "Graphic LCD not Declared" and gives false (the statement emits nothing);
// LCD_TYPE SED (no routines) is refused as PRINT refuses it; otherwise the source-line marker is written and the statement goes on.
bool BeginGraphicStatement();
// The two refusals on their own, true after the report: `RefuseNonGraphicType` for LCD_TYPE 0
// and SED (graphic routines, also when #ENABLE names them), `RefuseSedType` for SED only (PRINT,
// CLS and CURSOR, which have the alphanumeric routines on LCD_TYPE 0).
bool RefuseNonGraphicType();
bool RefuseSedType();

}  // namespace compiler
