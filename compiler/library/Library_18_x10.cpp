// XIN and XOUT's routines (see Library_18_x10.h). Both directions pace themselves by the
// zero-crossing pin, read through FSR1 by "x@zn"; the data pin is reached through FSR0.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/library/Library_18_x10.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071, kFsr0l = 4073, kFsr0h = 4074,
              kPreinc0 = 4076, kIndf0 = 4079;

// Returns at the next change of the zero-crossing pin, which it first makes an input.
void WriteZeroCrossingWait(LibraryWriter& w) {
    const std::string gen2 = Sys("GEN2"), gen2h = Sys("GEN2H"), pp0 = Sys("PP0");
    w.Line("x@zn");
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr1h);
    w.Movf(gen2, 0);
    w.Addlw(18);  // its direction register
    w.Movwf(kFsr1l);
    w.Movf(gen2h, 0);
    w.Iorwf(kIndf1, 1);
    w.Movff(gen2, kFsr1l);
    w.Andwf(kIndf1, 0);
    w.Movwf(pp0);
    w.Movf(gen2h, 0);
    w.Andwf(kIndf1, 0);
    w.Xorwf(pp0, 0);
    w.Bz("$ - 6");
    w.Return();
}

void WriteReceiver(LibraryWriter& w, bool timeout, bool plain) {
    const std::string gpr = Sys("GPR"), gen = Sys("GEN"), genh = Sys("GENH");
    const std::string pp0 = Sys("PP0"), pp1 = Sys("PP1"), pp1h = Sys("PP1H"), pp2 = Sys("PP2"), pp2h = Sys("PP2H");
    // With both entries GPR bit 4 tells them apart: only "x@in2" counts the searches.
    if (timeout) {
        w.Line("x@in2");
        if (plain) {
            w.Bsf(gpr, 4);
            w.Btfss(gpr, 4);
        }
    }
    if (plain) {
        w.Line("x@in");
        if (timeout) w.Bcf(gpr, 4);
    }
    if (timeout) {
        w.Movff(Sys("PP6"), pp1);
        w.Movff(Sys("PP6H"), pp1h);
    }
    // The start code: three half-cycles with a burst, then one without; any other starts over.
    w.Line("x@insl");
    w.Movlw(3);
    w.Movwf(pp2);
    if (timeout) {
        if (plain) {
            w.Btfss(gpr, 4);
            w.Bra("xi@sk1");
        }
        // One search less; none left: carry clear.
        w.Movlw(255);
        w.Addwf(pp1, 1);
        w.Btfss(kStatus, 0);
        w.Addwf(pp1h, 1);
        w.Btfss(kStatus, 0);
        w.Return();
    }
    w.Line("xi@sk1");
    w.Rcall("x@ingb");
    w.Btfss(kStatus, 0);
    w.Bra("x@insl");
    w.Decfsz(pp2, 1);
    w.Bra("$ - 8");
    w.Rcall("x@ingb");
    w.Btfsc(kStatus, 0);
    w.Bra("x@insl");
    w.Rcall("x@nr");
    w.Movwf(pp1h);
    w.Rcall("x@nr");
    w.Movwf(pp1);
    // The fifth key bit, then its complement's crossing.
    w.Rcall("x@ingb");
    w.Btfsc(kStatus, 0);
    w.Bsf(pp1, 4);
    w.Rcall("x@zn");
    w.Movf(pp1, 0);
    if (timeout) w.Bsf(kStatus, 0);
    w.Return();

    // One half-cycle: 250 µs after its crossing the data pin (made an input) is sampled; carry set
    // when it reads low, a burst on the line.
    w.Line("x@ingb");
    w.Rcall("x@zn");
    w.Movlw(250);
    w.CallText("dl@us");
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Movff(gen, kFsr0l);
    w.Movf(genh, 0);
    w.Bsf(kFsr0l, 4);
    w.Incf(kFsr0l, 1);
    w.Iorwf(kPreinc0, 1);
    w.Movff(gen, kFsr0l);
    w.Andwf(kIndf0, 0);
    w.Xorwf(genh, 0);
    w.Addlw(255);
    w.Return();

    // Four bits, each read in its half-cycle with the complement's half-cycle passed over; the
    // first bit ends in bit 0.
    w.Line("x@nr");
    w.Movlw(4);
    w.Movwf(pp2h);
    w.Rcall("x@ingb");
    w.Rrcf(pp2, 1);
    w.Rcall("x@zn");
    w.Decfsz(pp2h, 1);
    w.Bra("$ - 8");
    w.Swapf(pp2, 0);
    if (LibrarySettings.XinTranslate != 0) {
        // The house letters' codes to 0 (A) .. 15 (P): the inverse of "x@otlt".
        w.Addlw(252);
        w.Movwf(pp0);
        w.Btfss(pp0, 2);
        w.Xorlw(2);
    }
    w.Andlw(15);
    w.Return();
}

void WriteTransmitter(LibraryWriter& w) {
    const std::string gen = Sys("GEN"), genh = Sys("GENH"), pp0h = Sys("PP0H"), pp2 = Sys("PP2"),
                      pp2h = Sys("PP2H"), pp3 = Sys("PP3"), pp3h = Sys("PP3H"), pp5 = Sys("PP5"),
                      pp5h = Sys("PP5H");
    const bool translate = LibrarySettings.XoutTranslate != 0;
    // The W's low `count` bits, least significant first, each as two half-cycles.
    auto sendBits = [&](int count) {
        w.Movwf(pp3);
        w.Movlw(count);
        w.Movwf(pp2h);
        w.Rrcf(pp3, 1);
        w.Rcall("x@ots");
        w.Decfsz(pp2h, 1);
        w.Bra("$ - 6");
    };
    w.Line("x@out2");
    w.Movlw(2);
    w.Line("x@out");
    w.Movwf(pp2);
    // The data pin low as an output, then three mains cycles of silence.
    w.Movlw(LibraryTiming.PortAddressHigh);
    w.Movwf(kFsr0h);
    w.Movff(gen, kFsr0l);
    w.Movf(genh, 0);
    w.CallText("b@lo");
    w.Movff(gen, kFsr0l);
    w.Movlw(6);
    w.Movwf(pp2h);
    w.Rcall("x@zn");
    w.Decfsz(pp2h, 1);
    w.Bra("$ - 4");

    w.Line("x@otst");
    w.Rcall("x@ot1");
    w.Rcall("x@ot1");
    w.Rcall("x@ot10");
    // House code: four bits, least significant first.
    w.Movf(pp5h, 0);
    if (translate) w.Rcall("x@otlt");
    sendBits(4);
    // Key code: the low four bits (translated) and bit 4 as it stands.
    w.Movf(pp5, 0);
    if (translate) w.Rcall("x@otlt");
    w.Andlw(15);
    w.Btfsc(pp5, 4);
    w.Iorlw(16);
    sendBits(5);
    w.Decfsz(pp2, 1);
    w.Bra("x@otst");
    w.Return();

    // The carry as two half-cycles: 1 = burst, silence; 0 = silence, burst.
    w.Line("x@ots");
    w.Btfss(kStatus, 0);
    w.Bra("$ + 6");
    w.Line("x@ot10");
    w.Rcall("x@ot1");
    w.Bra("x@zn");
    w.Rcall("x@zn");
    // A burst half-cycle: three bursts of 1000 µs from the crossing on, 1770 µs apart. The pin
    // goes high at the top of the loop, so every burst drives the line.
    w.Line("x@ot1");
    w.Rcall("x@zn");
    w.Movlw(3);
    w.Movwf(pp3h);
    w.Line("x@ot2");
    w.Movf(genh, 0);
    w.Iorwf(kIndf0, 1);
    w.Movlw(3);
    w.Movwf(pp0h);
    w.Movlw(232);
    w.CallText("dlus@w");
    w.Comf(genh, 0);
    w.Andwf(kIndf0, 1);
    w.Decf(pp3h, 1);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Movlw(6);
    w.Movwf(pp0h);
    w.Movlw(234);
    w.CallText("dlus@w");
    w.Bra("x@ot2");
}

// The number 0 .. 15 in W to its house letter's code.
void WriteTranslate(LibraryWriter& w) {
    const std::string pp0 = Sys("PP0");
    w.Line("x@otlt");
    w.Addlw(4);
    w.Movwf(pp0);
    w.Btfsc(pp0, 2);
    w.Xorlw(2);
    w.Return();
}

}  // namespace

void WriteX10Block(LibraryWriter& w) {
    using namespace x10;
    const bool timeout = RoutineRequired(InTimeout), plain = RoutineRequired(In);
    bool receiver = false, transmitter = false;
    if (SuppliedByInclude(InInclude)) {
        if (LibrarySettings.XinTranslate != 0) w.Line("XIN_TRANSLATE#REQ = 1");
        if (timeout) w.Line("XINTO#REQ = 1");
        w.Line("XIN#REQ = 1");
    } else if (timeout || plain) {
        WriteReceiver(w, timeout, plain);
        RequireRoutine(Delayus);
        receiver = true;
    }
    if (SuppliedByInclude(OutInclude)) {
        if (LibrarySettings.XoutTranslate != 0) w.Line("XOUT_TRANSLATE#REQ = 1");
        w.Line("XOUT#REQ = 1");
    } else if (RoutineRequired(Out)) {
        WriteTransmitter(w);
        RequireRoutine(PinLow);
        RequireRoutine(Delayus);
        transmitter = true;
    }
    if (transmitter && LibrarySettings.XoutTranslate != 0) WriteTranslate(w);
    if (receiver || transmitter) WriteZeroCrossingWait(w);
}

}  // namespace compiler
