// The LOOKUPL value reader (Library_18_lookup.h). A bit entry shifts its byte down by the bit
// number itself, so the reader needs no bit-mask table.
#include "compiler/library/Library_18_lookup.h"

namespace compiler {

namespace {
constexpr int kStatus = 4056;  // Z is bit 2
constexpr int kFsr0l = 4073, kFsr0h = 4074, kPostinc0 = 4078, kIndf0 = 4079;
constexpr int kReaderSlot = 849;
}  // namespace

void WriteLookuplBlock(LibraryWriter& w) {
    if (!RoutineRequired(kReaderSlot)) return;
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp4 = Sys("PP4");
    w.Line("l@kl");
    w.Iorlw(0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Movwf(pp4);
    w.Movff(pp0, kFsr0l);
    w.Movff(pp0h, kFsr0h);
    w.Clrf(pp0h);
    w.Btfsc(pp4, 7);
    w.Bra("lk@b");
    w.Movf(kPostinc0, 0);
    w.Movwf(pp0);
    w.Btfss(pp4, 1);
    w.Return();
    w.Movf(kIndf0, 0);
    w.Movwf(pp0h);
    w.Return();
    w.Line("lk@b");
    w.Movf(kIndf0, 0);
    w.Movwf(pp0);
    w.Movf(pp4, 0);
    w.Andlw(7);
    w.Bz("lk@c");
    w.Movwf(pp4);
    w.Line("lk@r");
    w.Rrncf(pp0, 1);
    w.Decfsz(pp4, 1);
    w.Bra("lk@r");
    w.Line("lk@c");
    w.Movlw(1);
    w.Andwf(pp0, 1);
    w.Return();
}

}  // namespace compiler
