// The figure routines of the graphic LCDs: b@ox, cir@cle, their eight-way plotter plot@8, l@ne.
#include "compiler/library/Library_18_glcd.h"

namespace compiler {

void WriteGlcdDrawingRoutines(LibraryWriter&) {
    for (int slot : {592, 593, 594})
        if (RoutineRequired(slot)) {
            ReportRoutinesNotAvailable("graphic LCD figures", "cir@cle, b@ox, l@ne");
            return;
        }
}

}  // namespace compiler
