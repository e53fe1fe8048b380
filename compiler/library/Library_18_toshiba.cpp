// The Toshiba T6963 graphic LCD: its display routines behind the common graphic labels, its
// text output and its interface routines.
#include "compiler/library/Library_18_glcd.h"

namespace compiler {

void WriteToshibaDisplayRoutines(LibraryWriter&) {
    ReportRoutinesNotAvailable("Toshiba LCD display", "setup@lcd, plot@it, p@xl, glcd@g, glcd@p, glcd@cur, glcd@cls");
}

void WriteToshibaBlock(LibraryWriter&) {
    ReportRoutinesNotAvailable("Toshiba LCD", "send_toshiba@params, send_single_tosh@param, send_tosh@command, calc@toshudg");
}

void WriteToshibaPrint(LibraryWriter&) { ReportRoutinesNotAvailable("PRINT on a Toshiba LCD", "print"); }

}  // namespace compiler
