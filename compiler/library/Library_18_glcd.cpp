// The graphic LCD row and the KS0108 (two-controller, 128 x 64) driver.
#include "compiler/library/Library_18_glcd.h"

#include "compiler/library/Library_18.h"

namespace compiler {

void WriteGraphicLcdBlock(LibraryWriter& w) {
    WriteGlcdDrawingRoutines(w);
    if (LibrarySettings.LcdType == 2) {
        WriteToshibaDisplayRoutines(w);
        return;
    }
    ReportRoutinesNotAvailable("graphic LCD", "tg@l, check@page, setup@lcd, glcd@cls, glcd@cur, plot@it, p@xl, glcd@g, glcd@p");
}

void WriteGraphicPrint(LibraryWriter& w) {
    if (LibrarySettings.LcdType == 2) {
        WriteToshibaPrint(w);
        return;
    }
    ReportRoutinesNotAvailable("PRINT on a graphic LCD", "print");
}

}  // namespace compiler
