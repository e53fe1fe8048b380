// The serial-line routines. The bit-banged line is timed by instruction counting: each bit is
// the routine's own work (kSoftwareSerialBitWork cycles, the same in the send and the receive
// loop) and a delay block of whole cycles counted in line, so that the bit is the nearest whole
// number of cycles to the exact bit time at the real oscillator frequency (ComputeSoftwareBaud).
// The hardware port's routines poll RCIF and TXIF; its baud-rate registers are loaded by the
// start-up code (slot 659).
//
// The received byte of the hardware port is left in PP0 as well as in W, so that a statement
// storing it later (into an array element, a string) reads the byte the routine returned and not
// the port's receive register a second time, which would take the next byte from its FIFO.
#include "compiler/library/Library_18_serial.h"

#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_delays.h"
#include "compiler/library/Library_18_lcd.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Usart_baud.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kTablat = 4085, kWreg = 4072;
constexpr int kPir1 = 3998, kRcsta = 4011, kTxreg = 4013, kRcreg = 4014;
constexpr int kRcif = 5, kTxif = 4;

constexpr int kRsoutMstrSlot = 221, kRsoutSlot = 600, kRsoutInclude = 1054;
constexpr int kRsinTimeoutSlot = 598, kRsinTimeoutInclude = 1052;
constexpr int kRsinSlot = 599, kRsinInclude = 1053;
constexpr int kRsinTailSlot = 923, kSerialDelaySlot = 924, kDelayusSlot = 787;
constexpr int kSerinTimeoutSlot = 686;  // SERIN with a time-out (its own block)

constexpr int kHrsinTimeoutSlot = 653, kHrsinTimeoutInclude = 1055;
constexpr int kHrsinSlot = 652, kHrsinInclude = 1056;
constexpr int kHrsinTailSlot = 654, kHrsoutMstrSlot = 222, kHrsoutSlot = 658, kHrsoutInclude = 1058;
constexpr int kParitySlot = 656;

std::string R(const std::string& name) { return Sys(name); }
const LibrarySettingsRecord& S() { return LibrarySettings; }

void ReportLibraryError(const std::string& message) {
    MessageList.Add(message);
    ++DiagnosticState.ErrorCount;
}

// A delay of `us` microseconds: up to 255 through "dl@us" with W, else through "dlus@w" with
// PP0H:W. `jump` ends the routine there (a goto) instead of calling.
void WriteDelay(LibraryWriter& w, int32_t us, bool jump) {
    if (us >= 0 && us <= 255) {
        w.Movlw(us);
        jump ? w.GotoText("dl@us") : w.CallText("dl@us");
    } else {
        w.LoadByte((us >> 8) & 255, R("PP0H"));
        w.Movlw(us & 255);
        jump ? w.GotoText("dlus@w") : w.CallText("dlus@w");
    }
    RequireRoutine(kDelayusSlot);
}

std::string Mhz() {
    std::string text = std::to_string(Xtal);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// A bit time shorter than the routine's own work per bit cannot be timed: the delay would come
// out negative and the line would run at some other rate. The DECLARE reports it at its line
// when XTAL came first; this catches an XTAL declared after the baud rate.
bool CheckBitDelay(const char* setting, int32_t baud) {
    if (ComputeSoftwareBaud(Xtal, static_cast<uint32_t>(baud)).DelayCycles >= kMinimumSerialBitDelay) return true;
    ReportLibraryError(std::string(setting) + " " + Dec(baud) + " is too fast for XTAL " + Mhz() +
                       "MHz: the bit time is shorter than the serial routine's own work");
    return false;
}

// A bit delay block: the cycles of a bit at `baud` less the routine's own work, ending in the
// Return to the bit loop.
void WriteBitDelayBlock(LibraryWriter& w, int32_t baud) {
    const SoftwareBaudTiming t = ComputeSoftwareBaud(Xtal, static_cast<uint32_t>(baud));
    WriteCycleDelay(w, t.DelayCycles - 2, R("PP0"), R("PP0H"));
    w.Return();
}

bool RsoutOwnBaud() { return S().RsoutBaud >= 2; }

// "<name>@mstr": sends the zero-terminated string at TBLPTR in code memory through `routine`.
void WriteCodeStringSender(LibraryWriter& w, const std::string& name, const std::string& routine, int includeSlot) {
    w.Line(name + "@mstr");
    w.Line(name + "@mstrL");
    w.Line(name + "@mstrlp1");
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.Bz(name + "@mstr@ret");
    if (SuppliedByInclude(includeSlot))
        w.CallText(routine);
    else
        w.Rcall(routine);
    w.Bra(name + "@mstrlp1");
    w.Line(name + "@mstr@ret");
    w.Return();
}

void WriteRsout(LibraryWriter& w) {
    const LibrarySettingsRecord& s = S();
    w.Line("RSOUT_PORT = " + s.RsoutPin.Port);
    w.Line("RSOUT_PIN = " + Dec(s.RsoutPin.Pin));
    w.Line("RSOUT_MODE = " + Dec(s.RsoutMode));
    if (RsoutOwnBaud())
        w.Line("RSOUT_BAUD = " + Dec(s.RsoutBaud));
    else
        w.Line("SERIAL_BAUD = " + Dec(s.SerialBaud));
    const int32_t delay = RsoutOwnBaud() ? LibraryTiming.RsoutBitDelay : LibraryTiming.SerialBitDelay;
    const int32_t baud = RsoutOwnBaud() ? s.RsoutBaud : s.SerialBaud;
    if (!CheckBitDelay(RsoutOwnBaud() ? "RSOUT_BAUD" : "SERIAL_BAUD", baud)) return;
    if (SuppliedByInclude(kRsoutInclude)) {
        w.Line("RSOUT#DELAY = " + Dec(delay));
        w.Line("RSOUT#PACE = " + Dec(s.RsoutPace));
        w.Line("RSOUT#REQ = 1");
        return;
    }
    RequireRoutine(kChSndSlot);
    const std::string tris = TrisRegisterOf(s.RsoutPin.Port), lat = LatchRegisterOf(s.RsoutPin.Port);
    const int pin = s.RsoutPin.Pin;
    const bool inverted = s.RsoutMode != 0;
    w.Line("rsout");
    w.Movwf(R("GPR"));
    w.Movwf(R("PP1"));
    w.Bcf(tris, pin);
    w.Movlw(9);
    w.Movwf(R("PP1H"));
    w.Bcf(kStatus, 0);
    // Nine passes: the start bit (the cleared carry), then the eight data bits, lowest first,
    // each rotated into the carry by the pass before.
    w.Line("rso@lp");
    w.Rcall("rso@bit");
    w.Rrcf(R("PP1"), 1);
    w.Decfsz(R("PP1H"), 1);
    w.Bra("rso@lp");
    w.Bsf(kStatus, 0);
    w.Rcall("rso@bit");  // the stop bit
    if (s.RsoutPace != 0) WriteDelay(w, s.RsoutPace, false);
    w.Movf(R("GPR"), 0);
    if (SeroutTimeoutInLibrary()) w.SetCarry();
    w.Return();
    // Both paths change the pin on the third cycle after the Bc and reach the delay block two
    // cycles later, so a 0 bit and a 1 bit last the same.
    w.Line("rso@bit");
    w.Bc("rso@bh");
    w.ClrwdtOrNop();
    inverted ? w.Bsf(lat, pin) : w.Bcf(lat, pin);
    if (RsoutOwnBaud()) {
        w.Bra("rsout_sr@dly");
    } else {
        w.Bra("sr@dly");
        RequireRoutine(kSerialDelaySlot);
    }
    w.Line("rso@bh");
    inverted ? w.Bcf(lat, pin) : w.Bsf(lat, pin);
    if (RsoutOwnBaud()) {
        w.Line("\tBra $ + 2");
        w.Line("rsout_sr@dly");
        WriteBitDelayBlock(w, baud);
    } else {
        w.Bra("sr@dly");
    }
}

void WriteRsinHeader(LibraryWriter& w) {
    const LibrarySettingsRecord& s = S();
    w.Line("RSIN_PORT = " + s.RsinPin.Port);
    w.Line("RSIN_PIN = " + Dec(s.RsinPin.Pin));
    w.Line("RSIN_MODE = " + Dec(s.RsinMode));
    w.Line("SERIAL_BAUD = " + Dec(s.SerialBaud));
}

// The line's levels: a true line idles high and sends a 0 bit low, an inverted one the reverse.
// SkipIfSpace skips the next instruction while the line is at its 0-bit level (a start bit),
// SkipIfMark while it is at its idle (1-bit) level.
void SkipIfSpace(LibraryWriter& w) {
    S().RsinMode == 0 ? w.Btfsc(S().RsinPin.Port, S().RsinPin.Pin) : w.Btfss(S().RsinPin.Port, S().RsinPin.Pin);
}
void SkipIfMark(LibraryWriter& w) {
    S().RsinMode == 0 ? w.Btfss(S().RsinPin.Port, S().RsinPin.Pin) : w.Btfsc(S().RsinPin.Port, S().RsinPin.Pin);
}

// One step of a receive time-out, W = 255: the 32-bit count PP0H:PP0:PP1H:PP1 goes down by one;
// a borrow out of the top ends the wait (return with the carry clear); the wait goes on at `next`,
// or, when the low word has just wrapped to $FFFF, at `afterReload` once it is reloaded with the
// passes of one millisecond.
void WriteTimeoutStep(LibraryWriter& w, const char* next, const char* afterReload) {
    w.Addwf(R("PP1"), 1);
    w.Addwfc(R("PP1H"), 1);
    w.Addwfc(R("PP0"), 1);
    w.Addwfc(R("PP0H"), 1);
    w.Btfss(kStatus, 0);
    w.Return();
    w.Infsnz(R("PP1"), 0);
    w.Incfsz(R("PP1H"), 0);
    w.Bra(next);
    w.LoadWord(LibraryTiming.Cycles61us, SysAddress("PP1"));
    w.Bra(afterReload);
}

void WriteRsinTimeout(LibraryWriter& w) {
    const LibrarySettingsRecord& s = S();
    WriteRsinHeader(w);
    if (SuppliedByInclude(kRsinTimeoutInclude)) {
        w.Line("RSIN#TIMEOUT = " + Dec(static_cast<uint32_t>(s.RsinTimeout)));
        w.Line("RSIN#DELAY = " + Dec(LibraryTiming.SerialBitDelay));
        w.Line("RSINTO#REQ = 1");
        return;
    }
    RequireRoutine(kRsinTailSlot);
    w.Line("rsin2");
    w.LoadWord(s.RsinTimeout, SysAddress("PP0"));
    w.Clrf(R("PP1"));
    w.Clrf(R("PP1H"));
    w.Bsf(TrisRegisterOf(s.RsinPin.Port), s.RsinPin.Pin);
    // 17 cycles a pass; the 32-bit count PP0H:PP0:PP1H:PP1 starts at the time-out times 65536 and
    // its low word is reloaded with the passes of one millisecond each time it wraps.
    w.Line("rsi@lp0");
    w.Line("\tBra $ + 2");
    w.ClrwdtOrNop();
    w.Line("rsi@lp");
    w.ClrwdtOrNop();
    SkipIfMark(w);
    w.Bra("rsin@st");
    w.Movlw(255);
    WriteTimeoutStep(w, "rsi@lp0", "rsi@lp");
}

void WriteRsin(LibraryWriter& w) {
    if (SuppliedByInclude(kRsinInclude)) {
        w.Line("RSIN#DELAY = " + Dec(LibraryTiming.SerialBitDelay));
        w.Line("RSIN#REQ = 1");
        return;
    }
    RequireRoutine(kRsinTailSlot);
    w.Line("rsin");
    w.Bsf(TrisRegisterOf(S().RsinPin.Port), S().RsinPin.Pin);
    w.Line("rss@l");
    w.ClrwdtOrNop();
    SkipIfSpace(w);
    w.Bra("rss@l");
    // Falls into rsin@st.
}

// Half a bit after the start edge, the middle of the start bit, then each data bit one bit time
// later, lowest first: each sample falls in the middle of its bit. The last delay waits through
// the stop bit.
void WriteRsinTail(LibraryWriter& w) {
    RequireRoutine(kSerialDelaySlot);
    const SoftwareBaudTiming t = ComputeSoftwareBaud(Xtal, static_cast<uint32_t>(S().SerialBaud));
    w.Line("rsin@st");
    // From the sample that saw the start bit (its skip, 2 cycles, about 2 cycles after the edge
    // in rsin's 4-cycle wait) to the first data bit's sample: this block, the count load (2), the
    // Rcall (2), the delay block and the Bcf (1), one and a half bits in all.
    WriteCycleDelay(w, (t.BitCycles * 3 + 1) / 2 - 2 - 2 - 5 - t.DelayCycles, R("PP0"), R("PP0H"));
    w.Movlw(8);
    w.Movwf(R("PP1H"));
    w.Line("rx@l");
    w.Rcall("sr@dly");
    w.Bcf(kStatus, 0);
    SkipIfSpace(w);
    w.Bsf(kStatus, 0);
    w.Rrcf(R("PP1"), 1);
    w.ClrwdtOrNop();
    w.ClrwdtOrNop();
    w.Decfsz(R("PP1H"), 1);
    w.Bra("rx@l");
    w.Rcall("sr@dly");
    // With any input that can time out in the program, the number routines read the carry after
    // every character, so a delivered byte must leave it set whichever entry read it.
    if (RoutineRequired(kRsinTimeoutSlot) || RoutineRequired(kSerinTimeoutSlot) ||
        RoutineRequired(kHrsinTimeoutSlot))
        w.SetCarry();
    w.Movf(R("PP1"), 0);
    w.Return();
}

// ---------------------------------------------------------------------------------------------
// Hardware serial port
// ---------------------------------------------------------------------------------------------

bool ParityInUse() { return RoutineRequired(kParitySlot); }
bool ParityEven() { return S().HserialParityEven != 0; }

// Waits until the SFR's bit is set.
void WriteWaitForBit(LibraryWriter& w, int sfr, int bit) {
    if (LibraryWatchdogOn()) {
        w.Clrwdt();
        w.Btfss(sfr, bit);
        w.Line("\tBra $ - 4");
    } else {
        w.Btfss(sfr, bit);
        w.Line("\tBra $ - 2");
    }
}

// An overrun stops the receiver until CREN is cleared; CREN is set again in every case.
void WriteOverrunClear(LibraryWriter& w) {
    if (!S().HserialClear) return;
    w.Btfsc(kRcsta, 1);
    w.Bcf(kRcsta, 4);
    w.Bsf(kRcsta, 4);
}

void WriteHrsinIncludeMarkers(LibraryWriter& w, bool timeout) {
    RequireRoutine(LibrarySlot::HserialBlockWritten);
    if (timeout) w.Line("HRSINTO#REQ = 1");
    else w.Line("HRSIN#REQ = 1");
    w.Line("HRSINX#REQ = 1");
    if (S().HserialClear) w.Line("HRSIN#CLROERR = 1");
    if (timeout) w.Line("HRSIN#TIMEOUT = " + Dec(static_cast<uint32_t>(LibraryTiming.Cycles61us)));
    if (ParityInUse() && ParityEven()) w.Line("HRSIN#PARITY = 1");
}

void WriteHrsinTimeout(LibraryWriter& w) {
    if (SuppliedByInclude(kHrsinTimeoutInclude)) {
        WriteHrsinIncludeMarkers(w, true);
        return;
    }
    RequireRoutine(kHrsinTailSlot);
    w.Line("hrsin2");
    WriteOverrunClear(w);
    w.Movff(R("GEN"), R("PP0"));
    w.Movff(R("GENH"), R("PP0H"));
    w.Clrf(R("PP1"));
    w.Clrf(R("PP1H"));
    w.Line("hri@l0");
    w.ClrwdtOrNop();
    w.Line("\tBra $ + 2");
    w.Line("hri@l");
    w.ClrwdtOrNop();
    w.Btfsc(kPir1, kRcif);
    w.Bra("h@rsin");
    w.Setf(kWreg);
    WriteTimeoutStep(w, "hri@l0", "hri@l");
}

void WriteHrsin(LibraryWriter& w) {
    if (SuppliedByInclude(kHrsinInclude)) {
        WriteHrsinIncludeMarkers(w, false);
        return;
    }
    RequireRoutine(kHrsinTailSlot);
    w.Line("hrsin");
    WriteOverrunClear(w);
    WriteWaitForBit(w, kPir1, kRcif);
    // Falls into h@rsin.
}

void WriteHrsinTail(LibraryWriter& w) {
    RequireRoutine(LibrarySlot::HserialBlockWritten);
    w.Line("h@rsin");
    w.Movf(kRcreg, 0);
    if (ParityInUse()) {
        // PP4 counts the 1 bits; with odd parity one more makes a right byte's count even.
        w.Rcall("hs@par");
        if (!ParityEven()) w.Incf(R("PP4"), 1);
        w.Andlw(127);
    }
    w.Movwf(R("PP0"));
    w.SetCarry();
    w.Return();
}

void WriteHrsout(LibraryWriter& w) {
    RequireRoutine(LibrarySlot::HserialBlockWritten);
    if (SuppliedByInclude(kHrsoutInclude)) {
        w.Line("HRSOUT#REQ = 1");
        if (ParityInUse() && ParityEven()) w.Line("HRSOUT#PARITY = 1");
        return;
    }
    w.Line("hrsout");
    if (ParityInUse()) {
        // Seven data bits; bit 7 carries the parity.
        w.Andlw(127);
        w.Rcall("hs@par");
        ParityEven() ? w.Btfsc(R("PP4"), 0) : w.Btfss(R("PP4"), 0);
        w.Iorlw(128);
    }
    WriteWaitForBit(w, kPir1, kTxif);
    w.Movwf(kTxreg);
    w.SetCarry();
    w.Return();
}

// PP4 = the number of 1 bits of W; W unchanged.
void WriteParityCounter(LibraryWriter& w) {
    w.Line("hs@par");
    w.Movwf(R("PP0"));
    w.Movlw(8);
    w.Movwf(R("PP0H"));
    w.Movf(R("PP0"), 0);
    w.Clrf(R("PP4"));
    w.Rrcf(R("PP0"), 1);
    w.Btfsc(kStatus, 0);
    w.Incf(R("PP4"), 1);
    w.Decfsz(R("PP0H"), 1);
    w.Line("\tBra $ - 8");
    w.Return();
}

}  // namespace

void WriteSoftwareSerialBlock(LibraryWriter& w) {
    if (RoutineRequired(kRsoutMstrSlot)) {
        RequireRoutine(kRsoutSlot);
        WriteCodeStringSender(w, "rsout", "Rsout", kRsoutInclude);
    }
    if (RoutineRequired(kRsoutSlot)) WriteRsout(w);
    const bool rsin = RoutineRequired(kRsinTimeoutSlot) || RoutineRequired(kRsinSlot);
    if (rsin && !CheckBitDelay("SERIAL_BAUD", S().SerialBaud)) return;
    if (RoutineRequired(kRsinTimeoutSlot)) WriteRsinTimeout(w);
    if (RoutineRequired(kRsinSlot)) WriteRsin(w);
    if (RoutineRequired(kRsinTailSlot)) WriteRsinTail(w);
    if (RoutineRequired(kSerialDelaySlot)) {
        w.Line("sr@dly");
        WriteBitDelayBlock(w, S().SerialBaud);
    }
}

void WriteHardwareSerialBlock(LibraryWriter& w) {
    if (RoutineRequired(kHrsinTimeoutSlot)) WriteHrsinTimeout(w);
    if (RoutineRequired(kHrsinSlot)) WriteHrsin(w);
    if (RoutineRequired(kHrsinTailSlot)) WriteHrsinTail(w);
    if (RoutineRequired(kHrsoutMstrSlot)) {
        RequireRoutine(kHrsoutSlot);
        WriteCodeStringSender(w, "hrsout", "hrsout", kHrsoutInclude);
    }
    if (RoutineRequired(kHrsoutSlot)) WriteHrsout(w);
    // Written whenever a library routine of this block counts parity. The include file's
    // routines do their own counting, and a routine written here keeps the declared parity
    // even when the other direction comes from the include file.
    const bool libraryCounts = RoutineRequired(kHrsinTailSlot) ||
                               (RoutineRequired(kHrsoutSlot) && !SuppliedByInclude(kHrsoutInclude));
    if (ParityInUse() && libraryCounts) WriteParityCounter(w);
}

}  // namespace compiler
