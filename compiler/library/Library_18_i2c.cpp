// The software I2C master of BUSIN and BUSOUT (see Library_18_i2c.h for the transfer protocol).
//
// The lines are open-drain: a line is released high by making its pin an input (the bus pull-up
// raises it) and pulled low by clearing the latch and making the pin an output. With BUS_SCL the
// clock is driven high instead, for a bus without a pull-up on SCL. With SLOW_BUS every bit-level
// step ends in a delay that grows with the oscillator, so a 100 kHz slave keeps up at 64 MHz.
// The bit-level routines use only Bsf, Bcf, Bra and Return, so the carry survives them.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_i2c.h"

namespace compiler {

namespace {

constexpr const char* kStatus = "4056";

// A transfer that failed (a byte not acknowledged, a module that timed out) is stopped at once;
// BPF bit 3 then makes the rest of the statement's calls return the failure without touching the
// bus, until its last call (a "2" entry, with BPF bit 4 set) or the stop routine clears it. Without
// it the next call would take its byte for a new control byte and report success.
// `fin` ends a call with the carry as its result ("" for a plain Return).
void WriteFailedTransfer(LibraryWriter& w, const std::string& bpf, const std::string& prefix,
                         const std::string& stop, const std::string& fin) {
    auto finish = [&] {
        if (fin.empty())
            w.Return();
        else
            w.Bra(fin);
    };
    w.Line(prefix + "@fail");
    w.Rcall(stop);
    w.Btfss(bpf, 4);
    w.Bsf(bpf, 3);
    w.Bsf(kStatus, 0);
    finish();
    w.Line(prefix + "@fld");
    w.Btfsc(bpf, 4);
    w.Line(prefix + "@fd");
    w.Bcf(bpf, 3);
    w.Bsf(kStatus, 0);
    finish();
}

// The first lines of a per-byte entry and of the stop routine in a failed transfer.
void WriteFailedCheck(LibraryWriter& w, const std::string& bpf, const std::string& target) {
    w.Btfsc(bpf, 3);
    w.Bra(target);
}

// The per-byte send entries every master shares: the "2" entry and the plain one; the first call
// of a transfer keeps the control byte (bit 0 cleared) in GPR; later calls send the start and the
// control byte first when the transfer is not open yet, then their byte. `fin` ends a call with
// the carry as its result ("" for a plain Return); after the last byte the stop routine follows.
struct SendEntryLabels {
    const char* Last;     // "busout2"
    const char* Entry;    // "busout"
    const char* Later;    // a later call
    const char* Open;     // the transfer is open
    const char* Start;    // start and control byte
    const char* Write;    // the byte in W
    const char* Prefix;   // of the failed-transfer labels
    const char* Fin;
};

void WriteSendEntries(LibraryWriter& w, const std::string& bpf, const SendEntryLabels& l) {
    const std::string gpr = Sys("GPR"), pp3 = Sys("PP3"), fail = std::string(l.Prefix) + "@fail";
    auto finish = [&] {
        if (*l.Fin == 0)
            w.Return();
        else
            w.Bra(l.Fin);
    };
    w.Line(l.Last);
    w.Bsf(bpf, 4);
    w.Btfss(bpf, 4);
    w.Line(l.Entry);
    w.Bcf(bpf, 4);
    WriteFailedCheck(w, bpf, std::string(l.Prefix) + "@fld");
    w.Btfsc(bpf, 6);
    w.Bra(l.Later);
    w.Andlw(254);
    w.Movwf(gpr);
    w.Bsf(bpf, 6);
    w.Bcf(kStatus, 0);
    finish();
    w.Line(l.Later);
    w.Btfsc(bpf, 7);
    w.Bra(l.Open);
    w.Movwf(pp3);
    w.Bsf(bpf, 7);
    w.Rcall(l.Start);
    w.Bc(fail);
    w.Movf(pp3, 0);
    w.Line(l.Open);
    w.Rcall(l.Write);
    w.Bc(fail);
    w.Btfss(bpf, 4);
    finish();
}

struct Lines {
    std::string sdaPort, sdaTris, sclLat, sclTris, sda, scl;
};

Lines BusLines() {
    const LibrarySettingsRecord& s = LibrarySettings;
    return {s.Sda.Port, TrisRegisterOf(s.Sda.Port), LatchRegisterOf(s.Scl.Port), TrisRegisterOf(s.Scl.Port),
            std::to_string(s.Sda.Pin), std::to_string(s.Scl.Pin)};
}

void WriteHeaderLines(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    w.Line("SDA_PORT = " + s.Sda.Port);
    w.Line("SDA_PIN = " + std::to_string(s.Sda.Pin));
    w.Line("SCL_PORT = " + s.Scl.Port);
    w.Line("SCL_PIN = " + std::to_string(s.Scl.Pin));
}

// SLOW_BUS: two cycles more per step for each oscillator threshold passed.
void WriteSlowBusDelay(LibraryWriter& w) {
    if (LibrarySettings.SlowBus == 0) return;
    const int32_t xi = XtalMHz;
    const bool steps[] = {xi > 12, xi > 16, xi > 19, xi > 30, xi > 40, xi >= 64};
    for (bool s : steps)
        if (s) w.Bra("$ + 2");
}

void WriteBusinb(LibraryWriter& w, const std::string& bpf) {
    w.Line("businb");
    w.Bcf(bpf, 3);
    w.Bcf(bpf, 4);
    w.Bsf(bpf, 5);
    w.Bsf(bpf, 6);
    w.Bsf(bpf, 7);
    w.Bsf(bpf, 2);
    w.Bra("bus@ina");
}

void WriteBusin(LibraryWriter& w, const std::string& bpf) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    w.Line("busin2");
    w.Bsf(bpf, 4);
    w.Btfss(bpf, 4);
    w.Line("busin");
    w.Bcf(bpf, 4);
    WriteFailedCheck(w, bpf, "bus@fld");
    w.Btfsc(bpf, 5);
    w.Bra("bsi@aw");
    w.Bsf(bpf, 5);
    w.Rcall("i2c@start");
    w.Bc("bus@fail");
    w.Line("bsi@aw");
    w.Bcf(bpf, 2);
    w.Line("bus@ina");
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line("bsi@lp0");
    w.Rcall("b@gb");
    w.Rlcf(pp1, 1);
    w.Decfsz(pp1h, 1);
    w.Bra("bsi@lp0");
    w.Btfsc(bpf, 2);
    w.Bra("bsi@sk2");
    w.Btfsc(bpf, 4);
    w.Bra("bsi@ska");
    w.Line("bus@ack");
    w.Rcall("b@dal");
    w.Line("bsi@ska");
    w.Rcall("b@ckh");
    w.Rcall("b@ckl");
    w.Btfsc(bpf, 4);
    w.Rcall("bus@stp");
    w.Line("bsi@sk2");
    w.Rcall("b@dah");
    w.Bcf(kStatus, 0);
    w.Movf(pp1, 0);
    w.Bra("i2c@fin");
}

void WriteBusoutb(LibraryWriter& w, const std::string& bpf) {
    w.Line("busoutb");
    w.Bcf(bpf, 3);
    w.Bsf(bpf, 5);
    w.Bsf(bpf, 6);
    w.Bsf(bpf, 7);
    w.Bra("busout");
}

void WriteBusout(LibraryWriter& w, const std::string& bpf) {
    const std::string gpr = Sys("GPR"), pp1 = Sys("PP1"), pp1h = Sys("PP1H"), pp4 = Sys("PP4");
    const Lines l = BusLines();
    WriteSendEntries(w, bpf, {"busout2", "busout", "bso@aw", "bso@aw2", "i2c@start", "b@wrtc", "bus", "i2c@fin"});
    // Stop: SDA rises while SCL is high.
    w.Line("bus@stp");
    WriteFailedCheck(w, bpf, "bus@fd");
    w.Rcall("b@dal");
    w.Rcall("b@ckh");
    w.Bcf(bpf, 6);
    w.Bcf(bpf, 7);
    w.Bcf(bpf, 5);
    w.Bcf(bpf, 2);
    w.Rcall("b@dah");
    w.Line("i2c@fin");
    w.Bsf(pp4, 0);
    w.Btfss(kStatus, 0);
    w.Bcf(pp4, 0);
    w.Return();
    WriteFailedTransfer(w, bpf, "bus", "bus@stp", "i2c@fin");
    // Start, then the control byte with the read bit when reading, falling into the byte writer.
    w.Line("i2c@start");
    w.Rcall("bus@strt");
    w.Movf(gpr, 0);
    w.Btfsc(bpf, 5);
    w.Iorlw(1);
    w.Line("b@wrtc");
    w.Movwf(pp1);
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line("bso@gb");
    w.Rlcf(pp1, 1);
    w.Rcall("b@dah");
    w.Bc("bso@ch");
    w.Rcall("b@dal");
    w.Line("bso@ch");
    w.Rcall("b@ckh");
    w.Rcall("b@ckl");
    w.Decfsz(pp1h, 1);
    w.Bra("bso@gb");
    w.Rcall("b@dah");
    // One bit read on a clock pulse: the carry after a written byte is the slave's NACK.
    w.Line("b@gb");
    w.Rcall("b@ckh");
    w.Bra("$ + 2");
    w.ClrwdtOrNop();
    w.Bcf(kStatus, 0);
    w.Btfsc(l.sdaPort, l.sda);
    w.Bsf(kStatus, 0);
    w.Rcall("b@ckl");
    w.Return();
    // Start: SDA falls while SCL is high, then SCL low.
    w.Line("bus@strt");
    w.Rcall("b@dah");
    w.Rcall("b@ckh");
    w.Rcall("b@dal");
    w.Line("b@ckl");
    w.Bcf(l.sclLat, l.scl);
    w.Bcf(l.sclTris, l.scl);
    w.Bra("b@rst");
    w.Line("b@ckh");
    if (LibrarySettings.BusScl != 0) {
        w.Bsf(l.sclLat, l.scl);
        w.Bcf(l.sclTris, l.scl);
        w.Return();
    } else {
        w.Bsf(l.sclTris, l.scl);
        w.Bra("b@rst");
    }
    w.Line("b@dah");
    w.Bsf(l.sdaTris, l.sda);
    w.Bra("b@rst");
    w.Line("b@dal");
    w.Bcf(l.sdaPort, l.sda);
    w.Bcf(l.sdaTris, l.sda);
    w.Line("b@rst");
    WriteSlowBusDelay(w);
    w.Return();
}

void WriteBusNack(LibraryWriter& w) {
    const Lines l = BusLines();
    const bool driven = LibrarySettings.BusScl != 0;
    w.Line("bus@nack");
    w.Bsf(l.sdaTris, l.sda);
    if (driven) {
        w.Bsf(l.sclLat, l.scl);
        w.Bcf(l.sclTris, l.scl);
    } else {
        w.Bsf(l.sclTris, l.scl);
    }
    WriteSlowBusDelay(w);
    w.Bcf(l.sclLat, l.scl);
    if (!driven) w.Bcf(l.sclTris, l.scl);
    w.Bra("$ + 2");
    w.Bsf(l.sclTris, l.scl);
    w.Return();
}


// ---------------------------------------------------------------------------------------------
// I2CIN and I2COUT: the same master on pins given at run time
// ---------------------------------------------------------------------------------------------
//
// GEN/GENH name the data pin and GEN2/GEN2H the clock pin (the port register's low address byte
// and the bit mask). The routines reach a pin's port register through FSR1 with FSR1H = 255 and
// its direction register 18 bytes higher: (port + 1) with bit 4 set, then pre-incremented. The
// incrementing Incfsz keeps the status bits, so the carry survives every bit-level routine.

constexpr int kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071, kPostinc1 = 4070, kPreinc1 = 4068;
constexpr int kFsr0l = 4073, kFsr0h = 4074, kIndf0 = 4079;

void WriteI2cSlowDelay(LibraryWriter& w) {
    if (LibrarySettings.I2cSlowBus == 0) return;
    const int32_t xi = XtalMHz;
    const std::pair<bool, int> steps[] = {{xi > 16, 2}, {xi > 20, 2}, {xi > 25, 4}, {xi > 33, 2}, {xi > 40, 2}, {xi > 64, 2}};
    for (const auto& [on, count] : steps)
        if (on)
            for (int i = 0; i < count; ++i) w.Bra("$ + 2");
}

void WriteI2cStrout(LibraryWriter& w) {
    const std::string pp2 = Sys("PP2"), pp2h = Sys("PP2H"), gen4 = Sys("GEN4");
    w.Line("i2c@strout");
    w.Movwf(pp2);
    w.Line("i2c@stroutlp");
    w.Movf(gen4, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Movff(pp2, kFsr0l);
    w.Movff(pp2h, kFsr0h);
    w.Movf(kIndf0, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    w.Rcall("i2cout");
    w.Infsnz(pp2, 1);
    w.Incf(pp2h, 1);
    w.Decf(gen4, 1);
    w.Bra("i2c@stroutlp");
}

void WriteI2cin(LibraryWriter& w, const std::string& bpf) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    w.Line("i2cin2");
    w.Bsf(bpf, 4);
    w.Btfss(bpf, 4);
    w.Line("i2cin");
    w.Bcf(bpf, 4);
    WriteFailedCheck(w, bpf, "i2c@fld");
    w.Btfsc(bpf, 5);
    w.Bra("i2cin@i");
    w.Bsf(bpf, 5);
    w.Rcall("i2c@stt");
    w.Bc("i2c@fail");
    w.Line("i2cin@i");
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line("i2cin@lp");
    w.Rcall("i2c@gb");
    w.Rlcf(pp1, 1);
    w.Decfsz(pp1h, 1);
    w.Bra("i2cin@lp");
    w.Btfss(bpf, 4);
    w.Rcall("i2c@dl");
    w.Rcall("i2c@ch");
    w.Rcall("i2c@cl");
    w.Btfsc(bpf, 4);
    w.Rcall("i2c@stp");
    w.Rcall("i2c@dh");
    w.Movf(pp1, 0);
    w.Bcf(kStatus, 0);
    w.Return();
}

void WriteI2cout(LibraryWriter& w, const std::string& bpf) {
    const std::string gpr = Sys("GPR"), pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    const std::string gen = Sys("GEN"), genh = Sys("GENH"), gen2 = Sys("GEN2"), gen2h = Sys("GEN2H");
    WriteSendEntries(w, bpf, {"i2cout2", "i2cout", "i2c@outc", "i2cout@i", "i2c@stt", "i2c@ob", "i2c", ""});
    w.Line("i2c@stp");
    WriteFailedCheck(w, bpf, "i2c@fd");
    w.Rcall("i2c@dl");
    w.Rcall("i2c@ch");
    w.Bcf(bpf, 6);
    w.Bcf(bpf, 7);
    w.Bcf(bpf, 5);
    w.Rcall("i2c@dh");
    w.Return();
    WriteFailedTransfer(w, bpf, "i2c", "i2c@stp", "");
    // SDA released.
    w.Line("i2c@dh");
    w.Setf(kFsr1h);
    w.Incfsz(gen, 0);
    w.Movwf(kFsr1l);
    w.Bsf(kFsr1l, 4);
    w.Movf(genh, 0);
    w.Line("i2c@hh");
    w.Iorwf(kPreinc1, 1);
    w.Bra("i2c@lh");
    // SDA driven low: the port bit cleared, then the pin made an output.
    w.Line("i2c@dl");
    w.Setf(kFsr1h);
    w.Movff(gen, kFsr1l);
    w.Comf(genh, 0);
    w.Line("i2c@wl");
    w.Andwf(kPostinc1, 1);
    w.Bsf(kFsr1l, 4);
    w.Andwf(kPreinc1, 1);
    w.Line("i2c@lh");
    WriteI2cSlowDelay(w);
    w.Return();
    // Start, then the control byte, falling into the byte writer.
    w.Line("i2c@stt");
    w.Rcall("i2c@dh");
    w.Rcall("i2c@ch");
    w.Rcall("i2c@dl");
    w.Rcall("i2c@cl");
    w.Movf(gpr, 0);
    w.Btfsc(bpf, 5);
    w.Iorlw(1);
    w.Line("i2c@ob");
    w.Movwf(pp1);
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line("i2cout@lp");
    w.Rlcf(pp1, 1);
    w.Btfsc(kStatus, 0);
    w.Rcall("i2c@dh");
    w.Btfss(kStatus, 0);
    w.Rcall("i2c@dl");
    w.Rcall("i2c@ch");
    w.Rcall("i2c@cl");
    w.Decfsz(pp1h, 1);
    w.Bra("i2cout@lp");
    w.Rcall("i2c@dh");
    // One bit read on a clock pulse: the carry is the SDA level.
    w.Line("i2c@gb");
    w.Rcall("i2c@ch");
    w.Setf(kFsr1h);
    w.Movff(gen, kFsr1l);
    w.Movf(genh, 0);
    w.Andwf(kIndf1, 0);
    w.Addlw(255);
    w.Line("i2c@cl");
    w.Setf(kFsr1h);
    w.Movff(gen2, kFsr1l);
    w.Comf(gen2h, 0);
    w.Bra("i2c@wl");
    w.Line("i2c@ch");
    w.Setf(kFsr1h);
    if (LibrarySettings.I2cBusScl == 0) {
        w.Line("i2c@hd");
        w.Incfsz(gen2, 0);
        w.Movwf(kFsr1l);
        w.Bsf(kFsr1l, 4);
        w.Movf(gen2h, 0);
        w.Bra("i2c@hh");
    } else {
        w.Movff(gen2, kFsr1l);
        w.Movf(gen2h, 0);
        w.Iorwf(kPostinc1, 1);
        w.Bsf(kFsr1l, 4);
        w.Comf(gen2h, 0);
        w.Andwf(kPreinc1, 1);
        w.Bra("i2c@lh");
    }
}

}  // namespace

void WriteSoftwareI2cBlock(LibraryWriter& w) {
    using namespace i2c;
    // The entries of one family lean on each other: the open-bus reader enters BUSIN's loop, and
    // BUSIN and the open-bus writer use BUSOUT's bit-level routines.
    if (RoutineRequired(Businb)) RequireRoutine(Busin);
    if (RoutineRequired(Busoutb)) RequireRoutine(Busout);
    const std::string bpf = Sys("BPF");
    const bool busin = RoutineRequired(Busin);
    if (busin) WriteHeaderLines(w);
    if (Place(w, {Businb, BusinbInclude, "BUSINB#REQ = 1"}) == Placement::Body) WriteBusinb(w, bpf);
    if (busin && Place(w, {Busin, BusinInclude, "BUSIN#REQ = 1"}) == Placement::Body) {
        RequireRoutine(Busout);
        WriteBusin(w, bpf);
    }
    if (Place(w, {Busoutb, BusoutbInclude, "BUSOUTB#REQ = 1"}) == Placement::Body) WriteBusoutb(w, bpf);
    if (RoutineRequired(Busout)) {
        if (!busin) WriteHeaderLines(w);
        if (SuppliedByInclude(BusoutInclude)) {
            if (LibrarySettings.SlowBus != 0) w.Line("SLOW#BUS = 1");
            if (LibrarySettings.BusScl != 0) w.Line("BUS#SCL = 1");
            w.Line("BUSOUT#REQ = 1");
        } else {
            WriteBusout(w, bpf);
        }
    }
    if (Place(w, {BusNack, BusNackInclude, "BUSNACK#REQ = 1"}) == Placement::Body) WriteBusNack(w);
    if (RoutineRequired(I2cStrout)) {
        RequireRoutine(I2cout);
        WriteI2cStrout(w);
    }
    if (RoutineRequired(I2cin)) {
        RequireRoutine(I2cout);
        WriteI2cin(w, bpf);
    }
    if (RoutineRequired(I2cout)) WriteI2cout(w, bpf);
}

}  // namespace compiler

// ---------------------------------------------------------------------------------------------
// MSSP master
// ---------------------------------------------------------------------------------------------
//
// The routines start the module's sequences and poll it. Every poll is bounded by a 16-bit count
// in PP1/PP1H, long enough for a byte at the slowest bit rate the module can be given, so a bus
// held low or a missing pull-up ends in a reported failure instead of a hung program. The received
// byte stays in SSPBUF until the next reception, which frees PP1 for the count.

namespace compiler {

namespace {

constexpr int kSspcon2 = 4037, kSspstat = 4039, kSspbuf = 4041;

// A poll of `sfr` until `bit` is clear (or, for SSPCON2, until no sequence is running), bounded.
void WriteIdleWaits(LibraryWriter& w) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    const int32_t xi = XtalMHz;
    const bool dog = LibraryWatchdogOn();
    auto counter = [&] {
        w.Setf(pp1);
        w.Setf(pp1h);
    };
    auto countDown = [&](const char* loop) {
        w.Decfsz(pp1, 1);
        w.Bra(loop);
        w.Decfsz(pp1h, 1);
        w.Bra(loop);
        w.Bsf(kStatus, 0);
        w.Return();
    };
    // The transmit bit of SSPSTAT: set while a written byte is still going out.
    w.Line("hbus@wait_for_idle_with_write");
    counter();
    w.Line("hbus@lpw");
    w.Btfss(kSspstat, 2);
    w.Bra("hbus@wait_for_idle");
    w.ClrwdtOrNop();
    countDown("hbus@lpw");
    // SEN, RSEN, PEN, RCEN and ACKEN all clear: the module is idle.
    w.Line("hbus@wait_for_idle");
    counter();
    w.Line("hbus@lp1");
    w.Movf(kSspcon2, 0);
    w.Andlw(31);
    if (xi <= 4) {
        w.ClrwdtOrNop();
    } else if (xi <= 10) {
        if (dog) {
            w.Clrwdt();
            w.ClrwdtOrNop();
        } else {
            w.Bra("$ + 2");
        }
    } else if (dog) {
        w.Clrwdt();
        w.ClrwdtOrNop();
        w.Bra("$ + 2");
    } else {
        w.Bra("$ + 2");
        w.Bra("$ + 2");
    }
    w.Bcf(kStatus, 0);
    w.Btfsc(kStatus, 2);
    w.Return();
    countDown("hbus@lp1");
}

void WriteHbusinb(LibraryWriter& w, const std::string& bpf) {
    w.Line("hbusinb");
    w.Bcf(bpf, 3);
    w.Bcf(bpf, 4);
    w.Bsf(bpf, 5);
    w.Bsf(bpf, 6);
    w.Bsf(bpf, 7);
    w.Bsf(bpf, 2);
    w.Bra("hbus@ina");
}

// A byte read; the last one of a transfer gets a not-acknowledge sequence and then the stop.
void WriteHbusin(LibraryWriter& w, const std::string& bpf) {
    const std::string pp1 = Sys("PP1");
    w.Line("hbusin2");
    w.Bsf(bpf, 4);
    w.Btfss(bpf, 4);
    w.Line("hbusin");
    w.Bcf(bpf, 4);
    WriteFailedCheck(w, bpf, "hbus@fld");
    w.Btfsc(bpf, 5);
    w.Bra("hbus@arr");
    w.Bsf(bpf, 5);
    // A start on an idle bus, a repeated start after the address was written.
    w.Btfsc(bpf, 7);
    w.Bra("hbus@rrs");
    w.Bsf(bpf, 7);
    w.Rcall("hbus@st");
    w.Bra("hbus@rck");
    w.Line("hbus@rrs");
    w.Rcall("hbus@rst");
    w.Line("hbus@rck");
    w.Bc("hbus@fail");
    w.Line("hbus@arr");
    w.Bcf(bpf, 2);
    w.Line("hbus@ina");
    w.Bsf(kSspcon2, 3);
    w.Rcall("hbus@wait_for_idle");
    w.Bc("hbus@fail");
    w.Btfsc(bpf, 2);
    w.Bra("hi2c@ex");
    w.Btfsc(bpf, 4);
    w.Bra("hbus@nak");
    w.Line("hbus@ack");
    w.Bcf(kSspcon2, 5);
    w.Bra("hbus@akq");
    w.Line("hbus@nak");
    w.Bsf(kSspcon2, 5);
    w.Line("hbus@akq");
    w.Bsf(kSspcon2, 4);
    w.Rcall("hbus@wait_for_idle");
    w.Bc("hbus@fail");
    w.Btfss(bpf, 4);
    w.Bra("hi2c@ex");
    w.Rcall("hbus@stp");  // its carry: the stop timed out
    w.Movf(kSspbuf, 0);
    w.Movwf(pp1);
    w.Bra("hi2c@fin");
    w.Line("hi2c@ex");
    w.Bcf(kStatus, 0);
    w.Movf(kSspbuf, 0);
    w.Movwf(pp1);
    w.Bra("hi2c@fin");
}

void WriteHbusoutb(LibraryWriter& w, const std::string& bpf) {
    w.Line("hbusoutb");
    w.Bcf(bpf, 3);
    w.Bsf(bpf, 5);
    w.Bsf(bpf, 6);
    w.Bsf(bpf, 7);
    w.Bra("hbusout");
}

void WriteHbusout(LibraryWriter& w, const std::string& bpf) {
    const std::string gpr = Sys("GPR"), pp4 = Sys("PP4");
    WriteSendEntries(w, bpf, {"hbusout2", "hbusout", "hbus@arw", "hbus@ssc", "hbus@st", "hbus@wrc", "hbus", "hi2c@fin"});
    // Stop; the carry tells whether it completed.
    w.Line("hbus@stp");
    WriteFailedCheck(w, bpf, "hbus@fd");
    w.Bsf(kSspcon2, 2);
    w.Rcall("hbus@wait_for_idle");
    w.Bcf(bpf, 6);
    w.Bcf(bpf, 7);
    w.Bcf(bpf, 5);
    w.Bcf(bpf, 2);
    w.Bra("hi2c@fin");
    // A sequence that timed out or a byte not acknowledged: stop, and report the failure.
    WriteFailedTransfer(w, bpf, "hbus", "hbus@stp", "hi2c@fin");
    w.Line("hi2c@fin");
    w.Bsf(pp4, 0);
    w.Btfss(kStatus, 0);
    w.Bcf(pp4, 0);
    w.Return();
    // Start or repeated start, then the control byte with the read bit when reading.
    w.Line("hbus@rst");
    w.Rcall("hbus@restrt");
    w.Bra("hbus@ctl");
    w.Line("hbus@st");
    w.Rcall("hbus@strt");
    w.Line("hbus@ctl");
    w.Btfsc(kStatus, 0);
    w.Return();
    w.Movf(gpr, 0);
    w.Btfsc(bpf, 5);
    w.Iorlw(1);
    // One byte out; the carry is set when it timed out or the slave did not acknowledge (ACKSTAT).
    w.Line("hbus@wrc");
    w.Movwf(kSspbuf);
    w.Rcall("hbus@wait_for_idle_with_write");
    w.Line("hbus@ackst");
    w.Btfss(kStatus, 0);
    w.Btfsc(kSspcon2, 6);
    w.Bsf(kStatus, 0);
    w.Return();
}

}  // namespace

void WriteMsspI2cBlock(LibraryWriter& w) {
    using namespace mssp;
    if (RoutineRequired(Hbusinb)) RequireRoutine(Hbusin);
    if (RoutineRequired(Hbusoutb)) RequireRoutine(Hbusout);
    const std::string bpf = Sys("BPF");
    bool waits = false;
    if (Place(w, {Hbusinb, HbusinbInclude, "HBUSINB#REQ = 1"}) == Placement::Body) WriteHbusinb(w, bpf);
    if (Place(w, {Hbusin, HbusinInclude, "HBUSIN#REQ = 1"}) == Placement::Body) {
        RequireRoutine(Hbusout);
        WriteHbusin(w, bpf);
        waits = true;
    }
    if (RoutineRequired(Hbusoutb)) {
        if (SuppliedByInclude(HbusoutbInclude)) {
            w.Line("HBUSOUTB#REQ = 1");
            w.Line("HBUSOUT#REQ = 1");
        } else {
            WriteHbusoutb(w, bpf);
        }
    }
    if (RoutineRequired(Hbusout)) {
        if (SuppliedByInclude(HbusoutInclude)) {
            w.Line("HBUSOUT#REQ = 1");
            w.Line("HBRESTART#REQ = 1");
        } else {
            RequireRoutine(Start);
            RequireRoutine(Restart);
            WriteHbusout(w, bpf);
            waits = true;
        }
    }
    if (Place(w, {Start, StartInclude, "HBSTART#REQ = 1"}) == Placement::Body) {
        w.Line("hbus@strt");
        w.Line("\tBsf TRISC,3");
        w.Line("\tBsf TRISC,4");
        w.Bsf(kSspcon2, 0);
        w.Bra("hbus@wait_for_idle");
        waits = true;
    }
    if (Place(w, {Restart, RestartInclude, "HBRESTART#REQ = 1"}) == Placement::Body) {
        w.Line("hbus@restrt");
        w.Bsf(kSspcon2, 1);
        w.Bra("hbus@wait_for_idle");
        waits = true;
    }
    if (Place(w, {Nack, NackInclude, "HBUSNACK#REQ = 1"}) == Placement::Body) {
        w.Line("hbus@nack");
        w.Bsf(kSspcon2, 5);
        w.Bsf(kSspcon2, 4);
        w.Bra("hbus@wait_for_idle");
        waits = true;
    }
    if (waits) WriteIdleWaits(w);
}

}  // namespace compiler
