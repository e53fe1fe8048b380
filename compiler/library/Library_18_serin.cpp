// The routines of SERIN and SEROUT: a bit-banged line on any pin, with the pin, an optional
// flow-control pin, the bit time and the line options chosen at run time.
//
// Arguments (loaded by the statements): GEN/GENH the data pin (port address low byte, bit mask),
// GEN2/GEN2H the flow-control pin, PP5:PP5H the mode word (bits 0-12 the bit time in µs less 20;
// PP5H bit 5 seven data bits and a parity bit, bit 6 inverted, bit 7 open drive), GEN3:GEN3H the
// receive time-out or the send pace in ms, PP8:PP8H the send time-out in ms (the number items'
// routines write PP7, where the time-out used to be kept), W the character.
// The data bits per character and the parity sense are the SERIAL_DATA and SERIAL_PARITY settings.
//
// The wait loops (start bit, flow pin) are 20 cycles a pass: Cycles50us passes make a
// millisecond.
#include "compiler/library/Library_18_serin.h"

#include <string>

#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_delays.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kFsr0l = 4073, kFsr0h = 4074, kIndf0 = 4079;
constexpr int kFsr1l = 4065, kFsr1h = 4066, kIndf1 = 4071;
constexpr int kPortHigh = 15;    // the high byte of every port register's address
constexpr int kTrisOffset = 18;  // a port's direction register lies 18 above it

constexpr int kSerinFlow = 684, kSerinFlowTimeout = 685, kSerinTimeout = 686, kSerin = 687;
constexpr int kReceiveCore = 688, kSeroutFlowTimeout = 697, kFlowReader = 698, kSendCore = 699;
constexpr int kSeroutFlow = 700, kSerout = 701, kBitDelay = 689;
constexpr int kPinLow = 932, kPinHigh = 933, kDelayMs = 786, kDelayUs = 787, kShiftRight = 941;

std::string R(const std::string& name) { return Sys(name); }

int DataBits() { return LibrarySettings.SerialDataBits == 0 ? 8 : LibrarySettings.SerialDataBits; }
bool ParityOdd() { return LibrarySettings.SerialParityOdd != 0; }

}  // namespace

// Each routine asks for the routines it calls. They are settled with every other routine's needs
// before any block is written: the blocks written before this one ask what it holds (the number
// readers write the time-out protocol when "srin@t" is in, which the flow pin's "srin@ft" calls).
void SettleSerinSeroutNeeds() {
    if (RoutineRequired(kSerinFlow))
        for (int s : {kPinHigh, kPinLow, kSerin}) RequireRoutine(s);
    if (RoutineRequired(kSerinFlowTimeout))
        for (int s : {kPinHigh, kPinLow, kSerinTimeout}) RequireRoutine(s);
    if (RoutineRequired(kSerinTimeout) || RoutineRequired(kSerin)) RequireRoutine(kReceiveCore);
    if (RoutineRequired(kReceiveCore)) RequireRoutine(kBitDelay);
    if (RoutineRequired(kSeroutFlowTimeout) || RoutineRequired(kSeroutFlow))
        for (int s : {kFlowReader, kSendCore}) RequireRoutine(s);
    if (RoutineRequired(kSerout)) RequireRoutine(kSendCore);
    if (RoutineRequired(kSendCore))
        for (int s : {kDelayMs, kBitDelay}) RequireRoutine(s);
    if (RoutineRequired(kBitDelay)) RequireRoutine(kDelayUs);
    if (RoutineRequired(kBitDelay) && RoutineRequired(kReceiveCore)) RequireRoutine(kShiftRight);
}

namespace {

// FSR0 at the port register whose low address byte `port` holds.
void PointAtPort(LibraryWriter& w, const std::string& port) {
    w.Movlw(kPortHigh);
    w.Movwf(kFsr0h);
    w.Movff(port, kFsr0l);
}

// `name`: makes the pin an input and reads it, FSR0 at its port register. The carry is 1 for the
// line's idle level (a 1 bit: high, or low when inverted) and 0 for a 0 bit. 12 cycles with the
// return.
void WritePinReader(LibraryWriter& w, const std::string& name, const std::string& port, const std::string& mask) {
    w.Line(name);
    w.Movlw(kTrisOffset);
    w.Addwf(kFsr0l, 1);
    w.Movf(mask, 0);
    w.Iorwf(kIndf0, 1);
    w.Movff(port, kFsr0l);
    w.Andwf(kIndf0, 0);
    w.Btfsc(R("PP5H"), 6);
    w.Xorwf(mask, 0);
    w.Addlw(255);
    w.Return();
}

// The time-out loop: polls the pin through `reader` until it shows a 0 bit (then on to `found`)
// or the milliseconds in timeout:timeoutH have passed (back with the carry clear). The first pass
// takes one millisecond off at once, so a time-out of 0 gives up after one pass.
void WriteTimeoutLoop(LibraryWriter& w, const std::string& loop, const std::string& reader, const std::string& found,
                      const std::string& timeout, const std::string& port) {
    w.Movff(R(timeout), R("PP0"));
    w.Movff(R(timeout + "H"), R("PP0H"));
    w.Movlw(1);
    w.Movwf(R("PP1"));
    w.Clrf(R("PP1H"));
    PointAtPort(w, R(port));
    w.Line(loop);
    w.ClrwdtOrNop();
    w.Rcall(reader);
    w.Btfss(kStatus, 0);
    w.Bra(found);
    w.Decfsz(R("PP1"), 1);
    w.Bra(loop);
    w.Movlw(255);
    w.Addwf(R("PP1H"), 1);
    w.Btfsc(kStatus, 0);
    w.Bra(loop);
    w.Addwf(R("PP0"), 1);
    w.Btfss(kStatus, 0);
    w.Addwf(R("PP0H"), 1);
    w.Btfss(kStatus, 0);
    w.Return();
    w.LoadWord(LibraryTiming.Cycles50us, SysAddress("PP1"));
    w.Bra(loop);
}

// srin@f / srin@ft: the flow pin driven to its active level (low on a true line, high on an
// inverted one) while waiting, toggled back after the byte; the carry of the receive is kept.
void WriteFlowReceive(LibraryWriter& w, const std::string& name, const std::string& receive) {
    w.Line(name);
    PointAtPort(w, R("GEN2"));
    w.Movf(R("GEN2H"), 0);
    w.Btfss(R("PP5H"), 6);
    w.CallText("b@lo");
    w.Btfsc(R("PP5H"), 6);
    w.CallText("b@hi");
    w.Rcall(receive);
    w.Movwf(R("PP0"));
    PointAtPort(w, R("GEN2"));
    w.Movf(R("GEN2H"), 0);
    w.Xorwf(kIndf0, 1);
    w.Movf(R("PP0"), 0);
    w.Return();
}

// srin@s: a quarter bit after the start edge, then each bit one bit time later, lowest first,
// counting the 1 bits in PP4; waits through the stop bit without sampling it.
void WriteReceiveCore(LibraryWriter& w) {
    const int bits = DataBits();
    w.Line("srin@s");
    w.Rcall("srin@sd");
    w.Clrf(R("PP4"));
    if (LibrarySettings.SerialDataBits == 0) {
        w.Movlw(8);
    } else {
        // Fewer than eight bits are shifted in from the top: zeros must come in above them.
        w.Clrf(R("PP1"));
        w.Movlw(bits);
    }
    w.Movwf(R("PP1H"));
    w.Line("srin@lp");
    w.Rcall("srin@d");
    w.Rcall("srin@b");
    w.ClrwdtOrNop();  // a bit takes as long as in the send loop
    // Incfsz counts a 1 bit without touching the carry Rrcf shifts in (the count never wraps).
    w.Btfsc(kStatus, 0);
    w.Incfsz(R("PP4"), 1);
    w.Rrcf(R("PP1"), 1);
    w.Decfsz(R("PP1H"), 1);
    w.Bra("srin@lp");
    // Without parity the count means nothing; with it the parity bit (the last one) is dropped.
    w.Btfss(R("PP5H"), 5);
    w.Clrf(R("PP4"));
    w.Btfsc(R("PP5H"), 5);
    w.Bcf(R("PP1"), 7);
    // Nine bits leave the first in the carry: it goes back in and the ninth is dropped.
    if (bits == 9) w.Rlcf(R("PP1"), 1);
    w.Rcall("srin@d");
    // PP4 bit 0 ends 0 for a right parity: an even count for EVEN, an odd one for ODD.
    if (ParityOdd()) w.Incf(R("PP4"), 1);
    if (bits < 8) {
        w.ClearCarry();
        for (int i = bits; i < 8; ++i) w.Rrcf(R("PP1"), 1);
    }
    if (RoutineRequired(kSerinTimeout)) w.SetCarry();
    w.Movf(R("PP1"), 0);
    w.Return();
}

void WriteReceiveRoutines(LibraryWriter& w) {
    if (RoutineRequired(kSerinFlow)) WriteFlowReceive(w, "srin@f", "serin");
    if (RoutineRequired(kSerinFlowTimeout)) WriteFlowReceive(w, "srin@ft", "srin@t");
    if (RoutineRequired(kSerinTimeout)) {
        w.Line("srin@t");
        WriteTimeoutLoop(w, "sn2t@lp", "srin@b", "srin@s", "GEN3", "GEN");
    }
    if (RoutineRequired(kSerin)) {
        w.Line("serin");
        PointAtPort(w, R("GEN"));
        w.Line("srnlp0");
        w.Clrwdt();  // waits for ever: the watchdog must not end it
        w.Rcall("srin@b");
        w.Bc("srnlp0");
        // Falls into srin@s.
    }
    if (RoutineRequired(kReceiveCore)) {
        WriteReceiveCore(w);
        WritePinReader(w, "srin@b", R("GEN"), R("GENH"));
    }
}

// sro@x: the start bit (the cleared carry), the data bits lowest first, each rotated into the
// carry by the pass before and counted in GPR bits 0-6 (bit 7 belongs to others), then the last
// data bit or the parity bit, the stop bit and the pace.
void WriteSendCore(LibraryWriter& w) {
    w.Line("sro@x");
    w.Movlw(kPortHigh);
    w.Movwf(kFsr0h);
    w.Movwf(kFsr1h);
    w.Movf(R("GEN"), 0);
    w.Movwf(kFsr0l);
    w.Addlw(kTrisOffset);
    w.Movwf(kFsr1l);
    w.Movlw(128);
    w.Andwf(R("GPR"), 1);
    w.Movlw(DataBits());
    w.Movwf(R("PP3H"));
    w.ClearCarry();
    w.Line("sro@lp2");
    w.Btfsc(kStatus, 0);
    w.Incfsz(R("GPR"), 1);
    w.Rcall("sro@b");
    w.Rrcf(R("PP3"), 1);
    w.Decfsz(R("PP3H"), 1);
    w.Bra("sro@lp2");
    // The carry now holds the last data bit: the odd sense flips the count's low bit with Btg,
    // which leaves the carry alone (an Incf here cleared it, and bit 7 always went out 0). Both
    // senses take one cycle.
    if (ParityOdd())
        w.Btg(R("GPR"), 0);
    else
        w.ClrwdtOrNop();
    w.Btfsc(R("PP5H"), 5);
    w.Rrcf(R("GPR"), 0);  // parity mode: the count's low bit becomes the parity bit
    w.Rcall("sro@b");
    // From the last data bit to the stop bit as many cycles as from one bit to the next in the
    // loop (8 with the Rcall): a third Bra made the last bit a cycle long, 2 % of the shortest bits.
    w.Line("\tBra $ + 2");
    w.Line("\tBra $ + 2");
    w.ClrwdtOrNop();
    w.SetCarry();
    w.Rcall("sro@b");  // the stop bit
    w.Movf(R("GEN3H"), 0);
    w.Movwf(R("PP1H"));
    w.Movf(R("GEN3"), 0);
    w.CallText("dly@w");  // the pace
    if (RoutineRequired(kSeroutFlowTimeout)) w.SetCarry();
    w.Return();
    // sro@b: the carry onto the pin (the port register, FSR0; its direction register, FSR1),
    // then one bit time.
    w.Line("sro@b");
    w.Btfss(R("PP5H"), 7);
    w.Bra("sro@nm");
    // Open drive: the latch holds the 0-bit level; a 1 bit releases the pin, a 0 bit drives it.
    w.Movf(kIndf0, 0);
    w.Iorwf(R("GENH"), 0);
    w.Btfss(R("PP5H"), 6);
    w.Xorwf(R("GENH"), 0);
    w.Movwf(kIndf0);
    w.Movf(kIndf1, 0);
    w.Iorwf(R("GENH"), 0);
    w.Btfss(kStatus, 0);
    w.Xorwf(R("GENH"), 0);
    w.Movwf(kIndf1);
    w.Bra("srin@d");
    w.Line("sro@nm");
    w.Movf(kIndf0, 0);
    w.Iorwf(R("GENH"), 0);
    w.Btfss(kStatus, 0);
    w.Xorwf(R("GENH"), 0);
    w.Btfsc(R("PP5H"), 6);
    w.Xorwf(R("GENH"), 0);
    w.Movwf(kIndf0);
    w.Comf(R("GENH"), 0);
    w.Andwf(kIndf1, 1);
    w.Bra("srin@d");
}

void WriteSendRoutines(LibraryWriter& w) {
    if (RoutineRequired(kSeroutFlowTimeout)) {
        w.Line("sro@t");
        w.Movwf(R("PP3"));
        WriteTimeoutLoop(w, "sro@tlp", "sro@gf", "sro@x", "PP8", "GEN2");
    }
    if (RoutineRequired(kSeroutFlow)) {
        // Waits for the flow pin's 0-bit level (low on a true line) for as long as it takes.
        w.Line("sro@f");
        w.Movwf(R("PP3"));
        PointAtPort(w, R("GEN2"));
        w.Line("sro@fl");
        w.ClrwdtOrNop();
        w.Rcall("sro@gf");
        w.Bc("sro@fl");
        w.Bra("sro@x");
    }
    if (RoutineRequired(kSerout)) {
        w.Line("serout");
        w.Movwf(R("PP3"));
        // Falls into sro@x.
    }
    if (RoutineRequired(kSendCore)) WriteSendCore(w);
    if (RoutineRequired(kFlowReader)) WritePinReader(w, "sro@gf", R("GEN2"), R("GEN2H"));
}

// srin@d: the mode's bit time plus SerialDelayAdjust (the 20 µs of the mode word less the code's
// own work, in 16-bit two's complement) and SerialDelayPad cycles, a quarter of it after srin@sd.
void WriteBitDelay(LibraryWriter& w) {
    const bool receive = RoutineRequired(kReceiveCore);
    const int32_t adjust = LibraryTiming.SerialDelayAdjust;
    if (receive) {
        w.Line("srin@sd");
        w.Bsf(R("GPR"), 6);
    }
    w.Line("srin@d");
    w.Movf(R("PP5H"), 0);
    w.Andlw(31);
    w.Addlw((adjust >> 8) & 255);
    w.Movwf(R("PP0H"));
    w.Movf(R("PP5"), 0);
    w.Addlw(adjust & 255);
    w.Btfsc(kStatus, 0);
    w.Incf(R("PP0H"), 1);
    WriteCycleFill(w, LibraryTiming.SerialDelayPad);  // W holds the count
    if (!receive) {
        w.ClrwdtOrNop();
        w.GotoText("dlus@w");
        return;
    }
    w.Btfss(R("GPR"), 6);
    w.GotoText("dlus@w");
    w.Bcf(R("GPR"), 6);
    w.Movwf(R("PP0"));
    w.Movlw(2);
    w.CallText("r@sh");
    w.GotoText("dlus@w");
}

}  // namespace

void WriteSerinSeroutBlock(LibraryWriter& w) {
    SettleSerinSeroutNeeds();  // settled already in a compile; asks nothing new then
    WriteReceiveRoutines(w);
    WriteSendRoutines(w);
    if (RoutineRequired(kBitDelay)) WriteBitDelay(w);
}

}  // namespace compiler
