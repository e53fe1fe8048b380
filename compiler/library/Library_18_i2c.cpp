// The run-time routines of the three I2C masters (see Library_18_i2c.h for the transfer protocol):
// the bit-banged master of BUSIN and BUSOUT, the same on pins given at run time (I2CIN, I2COUT)
// and the MSSP module's (HBUSIN, HBUSOUT). What their routines have in common is written once,
// from each master's label set.
//
// The bit-banged lines are open-drain: a line is released high by making its pin an input (the bus pull-up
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

// ---------------------------------------------------------------------------------------------
// What the three masters share
// ---------------------------------------------------------------------------------------------
//
// Each master is one set of labels; every routine text the masters have in common is written by
// one function below from that set.

struct MasterLabels {
    const char* Prefix;         // of the failed-transfer labels: "bus" gives bus@fail, bus@fld, bus@fd
    const char* Fin;            // the result helper a call ends in ("" for a plain Return)
    const char* Stop;           // the stop routine
    const char* SendLast;       // "busout2"
    const char* Send;           // "busout"
    const char* SendLater;      // a later call of a transfer
    const char* SendOpen;       // the transfer is open
    const char* Start;          // start and control byte
    const char* Write;          // the byte in W
    const char* ReceiveLast;    // "busin2"
    const char* Receive;        // "busin"
    const char* ReceiveLater;   // a later call of a reading transfer
    const char* OpenSend;       // the open-bus writer ("busoutb"), nullptr where there is none
    const char* OpenReceive;    // the open-bus reader ("businb")
    const char* OpenReceiveInto;  // where the open-bus reader enters the reader's loop
};

constexpr MasterLabels kBus = {.Prefix = "bus", .Fin = "i2c@fin", .Stop = "bus@stp",
                               .SendLast = "busout2", .Send = "busout", .SendLater = "bso@aw",
                               .SendOpen = "bso@aw2", .Start = "i2c@start", .Write = "b@wrtc",
                               .ReceiveLast = "busin2", .Receive = "busin", .ReceiveLater = "bsi@aw",
                               .OpenSend = "busoutb", .OpenReceive = "businb", .OpenReceiveInto = "bus@ina"};
constexpr MasterLabels kPinBus = {.Prefix = "i2c", .Fin = "", .Stop = "i2c@stp",
                                  .SendLast = "i2cout2", .Send = "i2cout", .SendLater = "i2c@outc",
                                  .SendOpen = "i2cout@i", .Start = "i2c@stt", .Write = "i2c@ob",
                                  .ReceiveLast = "i2cin2", .Receive = "i2cin", .ReceiveLater = "i2cin@i",
                                  .OpenSend = nullptr, .OpenReceive = nullptr, .OpenReceiveInto = nullptr};
constexpr MasterLabels kMssp = {.Prefix = "hbus", .Fin = "hi2c@fin", .Stop = "hbus@stp",
                                .SendLast = "hbusout2", .Send = "hbusout", .SendLater = "hbus@arw",
                                .SendOpen = "hbus@ssc", .Start = "hbus@st", .Write = "hbus@wrc",
                                .ReceiveLast = "hbusin2", .Receive = "hbusin", .ReceiveLater = "hbus@arr",
                                .OpenSend = "hbusoutb", .OpenReceive = "hbusinb", .OpenReceiveInto = "hbus@ina"};

std::string Label(const MasterLabels& m, const char* suffix) { return std::string(m.Prefix) + suffix; }

// Bcf of each bit in `clear`, then Bsf of each in `set`, in the order given.
void WriteBits(LibraryWriter& w, const std::string& reg, std::initializer_list<int> clear,
               std::initializer_list<int> set) {
    for (int bit : clear) w.Bcf(reg, bit);
    for (int bit : set) w.Bsf(reg, bit);
}

// A call's end: the carry is its result.
void WriteFinish(LibraryWriter& w, const MasterLabels& m) {
    if (*m.Fin == 0)
        w.Return();
    else
        w.Bra(m.Fin);
}

// The result helper: PP4 bit 0 copies the carry.
void WriteResultHelper(LibraryWriter& w, const MasterLabels& m) {
    const std::string pp4 = Sys("PP4");
    w.Line(m.Fin);
    w.Bsf(pp4, 0);
    w.Btfss(kStatus, 0);
    w.Bcf(pp4, 0);
    w.Return();
}

// A failed transfer (a byte not acknowledged, a module that timed out) is stopped at once; the
// failed mark then makes the rest of the statement's calls return the failure without touching
// the bus, until its last call (a "2" entry, with BPF bit 4 set) or the stop routine clears it.
// Without it the next call would take its byte for a new control byte and report success.
// The mark is bit 0 of GPR (the stored control byte's read bit, stored clear) with BPF bit 6 (the
// control byte stored) kept set. It is not a bit of BPF: the number routines that DEC, HEX ...
// items run between the per-byte calls keep their leading-zero flag in BPF bit 3, and a mark there
// was cleared by the next number item, whose digits then went out as a new transfer. GPR is a
// work register of other routines too, so its bit 0 counts only while BPF bit 6 is set: a
// statement's first call (bit 6 clear) stores its control byte over whatever GPR held.
void WriteFailedTransfer(LibraryWriter& w, const std::string& bpf, const MasterLabels& m) {
    const std::string gpr = Sys("GPR");
    w.Line(Label(m, "@fail"));
    w.Rcall(m.Stop);
    w.Btfss(bpf, 4);
    w.Bsf(gpr, 0);
    w.Btfss(bpf, 4);
    w.Bsf(bpf, 6);
    w.Bsf(kStatus, 0);
    WriteFinish(w, m);
    // A later call: the statement's last one (a "2" entry) and the stop end the failed transfer.
    w.Line(Label(m, "@fld"));
    w.Btfss(bpf, 4);
    w.Bra(Label(m, "@fl1"));
    w.Line(Label(m, "@fd"));
    w.Bcf(gpr, 0);
    w.Bcf(bpf, 6);
    w.Line(Label(m, "@fl1"));
    w.Bsf(kStatus, 0);
    WriteFinish(w, m);
}

// The first lines of a per-byte entry and of the stop routine: to `target` in a failed transfer
// (BPF bit 6 and GPR bit 0 both set).
void WriteFailedCheck(LibraryWriter& w, const std::string& bpf, const std::string& target) {
    w.Btfsc(bpf, 6);
    w.Btfss(Sys("GPR"), 0);
    w.Bra("$ + 4");
    w.Bra(target);
}

// A per-byte entry pair: the "2" entry marks the transfer's last byte, the plain one clears that.
void WriteEntryPair(LibraryWriter& w, const std::string& bpf, const MasterLabels& m, const char* last,
                    const char* entry) {
    w.Line(last);
    w.Bsf(bpf, 4);
    w.Btfss(bpf, 4);
    w.Line(entry);
    w.Bcf(bpf, 4);
    WriteFailedCheck(w, bpf, Label(m, "@fld"));
}

// The per-byte send entries: the first call of a transfer keeps the control byte (bit 0 cleared)
// in GPR; later calls send the start and the control byte first when the transfer is not open
// yet, then their byte. After the last byte the stop routine follows.
void WriteSendEntries(LibraryWriter& w, const std::string& bpf, const MasterLabels& m) {
    const std::string gpr = Sys("GPR"), pp3 = Sys("PP3"), fail = Label(m, "@fail");
    WriteEntryPair(w, bpf, m, m.SendLast, m.Send);
    w.Btfsc(bpf, 6);
    w.Bra(m.SendLater);
    w.Andlw(254);
    w.Movwf(gpr);
    w.Bsf(bpf, 6);
    w.Bcf(kStatus, 0);
    WriteFinish(w, m);
    w.Line(m.SendLater);
    w.Btfsc(bpf, 7);
    w.Bra(m.SendOpen);
    w.Movwf(pp3);
    w.Bsf(bpf, 7);
    w.Rcall(m.Start);
    w.Bc(fail);
    w.Movf(pp3, 0);
    w.Line(m.SendOpen);
    w.Rcall(m.Write);
    w.Bc(fail);
    w.Btfss(bpf, 4);
    WriteFinish(w, m);
}

// The per-byte receive entries up to the byte's reception: the first call of a transfer sends the
// start and the control byte with its read bit (`start`, which leaves the carry set on failure).
// The open-bus reader enters after the later-call label, reading without an acknowledge cycle.
template <typename Start>
void WriteReceiveEntries(LibraryWriter& w, const std::string& bpf, const MasterLabels& m, Start start) {
    WriteEntryPair(w, bpf, m, m.ReceiveLast, m.Receive);
    w.Btfsc(bpf, 5);
    w.Bra(m.ReceiveLater);
    w.Bsf(bpf, 5);
    start();
    w.Bc(Label(m, "@fail"));
    w.Line(m.ReceiveLater);
    if (m.OpenReceiveInto == nullptr) return;
    w.Bcf(bpf, 2);
    w.Line(m.OpenReceiveInto);
}

// The open-bus entries (a byte to or from a bus the program opened itself): a fresh transfer
// state, then the per-byte routine.
void WriteOpenReceiveEntry(LibraryWriter& w, const std::string& bpf, const MasterLabels& m) {
    w.Line(m.OpenReceive);
    w.Bcf(Sys("GPR"), 0);
    WriteBits(w, bpf, {4}, {5, 6, 7, 2});
    w.Bra(m.OpenReceiveInto);
}

void WriteOpenSendEntry(LibraryWriter& w, const std::string& bpf, const MasterLabels& m) {
    w.Line(m.OpenSend);
    w.Bcf(Sys("GPR"), 0);
    WriteBits(w, bpf, {}, {5, 6, 7});
    w.Bra(m.Send);
}

// The stop's end of the transfer state; BPF bit 2 belongs to the masters with an open-bus reader.
void WriteTransferClosed(LibraryWriter& w, const std::string& bpf, const MasterLabels& m) {
    WriteBits(w, bpf, {6, 7, 5}, {});
    if (m.OpenReceive != nullptr) w.Bcf(bpf, 2);
}

// The control byte from GPR, with the read bit when reading.
void WriteControlByte(LibraryWriter& w, const std::string& bpf) {
    w.Movf(Sys("GPR"), 0);
    w.Btfsc(bpf, 5);
    w.Iorlw(1);
}

// ---------------------------------------------------------------------------------------------
// The two bit-banged masters
// ---------------------------------------------------------------------------------------------

// Their bit-level routines: clock high and low, data released and driven low, one bit read.
struct LineLabels {
    const char* ClockHigh;
    const char* ClockLow;
    const char* DataHigh;
    const char* DataLow;
    const char* GetBit;
};

constexpr LineLabels kBusLines = {"b@ckh", "b@ckl", "b@dah", "b@dal", "b@gb"};
constexpr LineLabels kPinLines = {"i2c@ch", "i2c@cl", "i2c@dh", "i2c@dl", "i2c@gb"};

void WriteClockPulse(LibraryWriter& w, const LineLabels& l) {
    w.Rcall(l.ClockHigh);
    w.Rcall(l.ClockLow);
}

// Start: SDA falls while SCL is high (SCL low follows).
void WriteStartCondition(LibraryWriter& w, const LineLabels& l) {
    w.Rcall(l.DataHigh);
    w.Rcall(l.ClockHigh);
    w.Rcall(l.DataLow);
}

// Stop: SDA rises while SCL is high. A transfer that ends here went through, so the carry is
// cleared: a statement whose last item is a STR array calls the stop after its loop, whose compare
// leaves the carry set (a failed transfer goes to the "@fd" exit, which sets it).
void WriteBitBangStop(LibraryWriter& w, const std::string& bpf, const MasterLabels& m, const LineLabels& l) {
    w.Line(m.Stop);
    WriteFailedCheck(w, bpf, Label(m, "@fd"));
    w.Rcall(l.DataLow);
    w.Rcall(l.ClockHigh);
    WriteTransferClosed(w, bpf, m);
    w.Rcall(l.DataHigh);
    w.Bcf(kStatus, 0);
}

// Eight bits into PP1, MSB first.
void WriteByteIn(LibraryWriter& w, const char* loop, const LineLabels& l) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line(loop);
    w.Rcall(l.GetBit);
    w.Rlcf(pp1, 1);
    w.Decfsz(pp1h, 1);
    w.Bra(loop);
}

// The byte in W out MSB first (`dataBit` puts the carry on SDA), then SDA released for the
// slave's acknowledge, which the bit reader that follows takes.
template <typename DataBit>
void WriteByteOut(LibraryWriter& w, const MasterLabels& m, const char* loop, const LineLabels& l, DataBit dataBit) {
    const std::string pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    w.Line(m.Write);
    w.Movwf(pp1);
    w.Movlw(8);
    w.Movwf(pp1h);
    w.Line(loop);
    w.Rlcf(pp1, 1);
    dataBit();
    WriteClockPulse(w, l);
    w.Decfsz(pp1h, 1);
    w.Bra(loop);
    w.Rcall(l.DataHigh);
}

// The acknowledge clock of a byte read, then the stop after the transfer's last byte.
void WriteAcknowledgeClock(LibraryWriter& w, const std::string& bpf, const MasterLabels& m, const LineLabels& l) {
    WriteClockPulse(w, l);
    w.Btfsc(bpf, 4);
    w.Rcall(m.Stop);
}

// A delay of `Bra $ + 2` steps for each oscillator threshold passed.
void WriteStepDelays(LibraryWriter& w, bool on, std::initializer_list<std::pair<bool, int>> steps) {
    if (!on) return;
    for (const auto& [passed, count] : steps)
        if (passed)
            for (int i = 0; i < count; ++i) w.Bra("$ + 2");
}

// ---------------------------------------------------------------------------------------------
// BUSIN and BUSOUT on SDA_PIN and SCL_PIN
// ---------------------------------------------------------------------------------------------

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
    const int32_t xi = XtalMHz;
    WriteStepDelays(w, LibrarySettings.SlowBus != 0,
                    {{xi > 12, 1}, {xi > 16, 1}, {xi > 19, 1}, {xi > 30, 1}, {xi > 40, 1}, {xi >= 64, 1}});
}

void WriteBusin(LibraryWriter& w, const std::string& bpf) {
    const std::string pp1 = Sys("PP1");
    WriteReceiveEntries(w, bpf, kBus, [&] { w.Rcall(kBus.Start); });
    WriteByteIn(w, "bsi@lp0", kBusLines);
    w.Btfsc(bpf, 2);
    w.Bra("bsi@sk2");
    w.Btfsc(bpf, 4);
    w.Bra("bsi@ska");
    w.Line("bus@ack");
    w.Rcall("b@dal");
    w.Line("bsi@ska");
    WriteAcknowledgeClock(w, bpf, kBus, kBusLines);
    w.Line("bsi@sk2");
    w.Rcall("b@dah");
    w.Bcf(kStatus, 0);
    w.Movf(pp1, 0);
    w.Bra(kBus.Fin);
}

void WriteBusout(LibraryWriter& w, const std::string& bpf) {
    const Lines l = BusLines();
    WriteSendEntries(w, bpf, kBus);
    WriteBitBangStop(w, bpf, kBus, kBusLines);
    WriteResultHelper(w, kBus);
    WriteFailedTransfer(w, bpf, kBus);
    // Start, then the control byte with the read bit when reading, falling into the byte writer.
    w.Line(kBus.Start);
    w.Rcall("bus@strt");
    WriteControlByte(w, bpf);
    WriteByteOut(w, kBus, "bso@gb", kBusLines, [&] {
        w.Rcall("b@dah");
        w.Bc("bso@ch");
        w.Rcall("b@dal");
        w.Line("bso@ch");
    });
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
    WriteStartCondition(w, kBusLines);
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
// carry survives every bit-level routine: the port's address goes into FSR1L by Movff, and a read
// of the port through POSTINC1 steps it on by one (an Incfsz of the address into W kept the carry
// as well, but on its skip path FSR1L kept what the caller had left there).

constexpr int kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071, kPostinc1 = 4070, kPreinc1 = 4068;
constexpr int kFsr0l = 4073, kFsr0h = 4074, kIndf0 = 4079;

void WriteI2cSlowDelay(LibraryWriter& w) {
    const int32_t xi = XtalMHz;
    WriteStepDelays(w, LibrarySettings.I2cSlowBus != 0,
                    {{xi > 16, 2}, {xi > 20, 2}, {xi > 25, 4}, {xi > 33, 2}, {xi > 40, 2}, {xi > 64, 2}});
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
    const std::string pp1 = Sys("PP1");
    WriteReceiveEntries(w, bpf, kPinBus, [&] { w.Rcall(kPinBus.Start); });
    WriteByteIn(w, "i2cin@lp", kPinLines);
    w.Btfss(bpf, 4);
    w.Rcall("i2c@dl");
    WriteAcknowledgeClock(w, bpf, kPinBus, kPinLines);
    w.Rcall("i2c@dh");
    w.Movf(pp1, 0);
    w.Bcf(kStatus, 0);
    w.Return();
}

void WriteI2cout(LibraryWriter& w, const std::string& bpf) {
    const std::string gen = Sys("GEN"), genh = Sys("GENH"), gen2 = Sys("GEN2"), gen2h = Sys("GEN2H");
    WriteSendEntries(w, bpf, kPinBus);
    WriteBitBangStop(w, bpf, kPinBus, kPinLines);
    w.Return();
    WriteFailedTransfer(w, bpf, kPinBus);
    // SDA released.
    w.Line("i2c@dh");
    w.Setf(kFsr1h);
    w.Movff(gen, kFsr1l);
    w.Movf(kPostinc1, 0);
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
    w.Line(kPinBus.Start);
    WriteStartCondition(w, kPinLines);
    w.Rcall("i2c@cl");
    WriteControlByte(w, bpf);
    WriteByteOut(w, kPinBus, "i2cout@lp", kPinLines, [&] {
        w.Btfsc(kStatus, 0);
        w.Rcall("i2c@dh");
        w.Btfss(kStatus, 0);
        w.Rcall("i2c@dl");
    });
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
        w.Movff(gen2, kFsr1l);
        w.Movf(kPostinc1, 0);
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
    if (Place(w, {Businb, BusinbInclude, "BUSINB#REQ = 1"}) == Placement::Body) WriteOpenReceiveEntry(w, bpf, kBus);
    if (busin && Place(w, {Busin, BusinInclude, "BUSIN#REQ = 1"}) == Placement::Body) {
        RequireRoutine(Busout);
        WriteBusin(w, bpf);
    }
    if (Place(w, {Busoutb, BusoutbInclude, "BUSOUTB#REQ = 1"}) == Placement::Body) WriteOpenSendEntry(w, bpf, kBus);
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

// A byte read; the last one of a transfer gets a not-acknowledge sequence and then the stop.
void WriteHbusin(LibraryWriter& w, const std::string& bpf) {
    const std::string pp1 = Sys("PP1");
    // A start on an idle bus, a repeated start after the address was written.
    WriteReceiveEntries(w, bpf, kMssp, [&] {
        w.Btfsc(bpf, 7);
        w.Bra("hbus@rrs");
        w.Bsf(bpf, 7);
        w.Rcall(kMssp.Start);
        w.Bra("hbus@rck");
        w.Line("hbus@rrs");
        w.Rcall("hbus@rst");
        w.Line("hbus@rck");
    });
    // A module sequence (SSPCON2 bit `enable`) run to its end; a time-out fails the transfer.
    auto sequence = [&](int enable) {
        w.Bsf(kSspcon2, enable);
        w.Rcall("hbus@wait_for_idle");
        w.Bc("hbus@fail");
    };
    // The received byte into PP1 and W.
    auto result = [&] {
        w.Movf(kSspbuf, 0);
        w.Movwf(pp1);
        w.Bra(kMssp.Fin);
    };
    sequence(3);  // RCEN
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
    sequence(4);  // ACKEN
    w.Btfss(bpf, 4);
    w.Bra("hi2c@ex");
    w.Rcall(kMssp.Stop);  // its carry: the stop timed out
    result();
    w.Line("hi2c@ex");
    w.Bcf(kStatus, 0);
    result();
}

void WriteHbusout(LibraryWriter& w, const std::string& bpf) {
    WriteSendEntries(w, bpf, kMssp);
    // Stop; the carry tells whether it completed.
    w.Line(kMssp.Stop);
    WriteFailedCheck(w, bpf, "hbus@fd");
    w.Bsf(kSspcon2, 2);
    w.Rcall("hbus@wait_for_idle");
    WriteTransferClosed(w, bpf, kMssp);
    w.Bra(kMssp.Fin);
    // A sequence that timed out or a byte not acknowledged: stop, and report the failure.
    WriteFailedTransfer(w, bpf, kMssp);
    WriteResultHelper(w, kMssp);
    // Start or repeated start, then the control byte with the read bit when reading.
    w.Line("hbus@rst");
    w.Rcall("hbus@restrt");
    w.Bra("hbus@ctl");
    w.Line(kMssp.Start);
    w.Rcall("hbus@strt");
    w.Line("hbus@ctl");
    w.Btfsc(kStatus, 0);
    w.Return();
    WriteControlByte(w, bpf);
    // One byte out; the carry is set when it timed out or the slave did not acknowledge (ACKSTAT).
    w.Line(kMssp.Write);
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
    if (Place(w, {Hbusinb, HbusinbInclude, "HBUSINB#REQ = 1"}) == Placement::Body) WriteOpenReceiveEntry(w, bpf, kMssp);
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
            WriteOpenSendEntry(w, bpf, kMssp);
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
    // The condition routines: the module's enable bits set, then the idle wait. The start first
    // releases both lines to the module.
    auto condition = [&](const LibraryRoutine& r, const char* label, std::initializer_list<int> enables) {
        if (Place(w, r) != Placement::Body) return;
        w.Line(label);
        if (r.slot == Start) {
            w.Line("\tBsf TRISC,3");
            w.Line("\tBsf TRISC,4");
        }
        for (int bit : enables) w.Bsf(kSspcon2, bit);
        w.Bra("hbus@wait_for_idle");
        waits = true;
    };
    condition({Start, StartInclude, "HBSTART#REQ = 1"}, "hbus@strt", {0});
    condition({Restart, RestartInclude, "HBRESTART#REQ = 1"}, "hbus@restrt", {1});
    condition({Nack, NackInclude, "HBUSNACK#REQ = 1"}, "hbus@nack", {5, 4});
    if (waits) WriteIdleWaits(w);
}

}  // namespace compiler
