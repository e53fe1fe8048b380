// The hardware serial port's baud rate. The EUSART divides the oscillator by 64, 16 or 4 times
// (n + 1): 64 with the 8-bit generator and BRGH clear, 16 with the 8-bit generator and BRGH set
// or the 16-bit generator and BRGH clear, 4 with the 16-bit generator and BRGH set. Each division
// gives one divisor n; the one whose rate is nearest the asked one wins.
#include "compiler/statements/Usart_baud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_delays.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/library/Library_18_serial.h"

namespace compiler {

namespace {

constexpr int32_t kTxen = 32;           // TXSTA: transmitter on
constexpr int32_t kTxenBrgh = 36;       // TXSTA: transmitter on, high-speed divisions
constexpr int32_t kRcstaSpenCren = 144; // RCSTA: port on, receiver on

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Mhz(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

UsartBaudChoice ComputeBaudDivisor(double mhz, uint32_t baud, uint32_t periodsPerBit, int32_t maxDivisor) {
    UsartBaudChoice c;
    if (baud == 0) baud = 1;
    const long double f = static_cast<long double>(mhz) * 1000000.0L;
    const long double exact = f / baud / periodsPerBit - 1.0L;
    const double floored = std::floor(static_cast<double>(exact));
    // A negative divisor means the rate is beyond this division; one wider than the generator
    // would be cut to its low bits and give another rate altogether.
    if (floored < 0.0 || floored > maxDivisor) return c;
    c.Spbrg = static_cast<int32_t>(floored);
    const long double reached =
        std::floor(f / (static_cast<long double>(c.Spbrg + 1) * periodsPerBit));
    c.ErrorPercent = static_cast<double>(std::fabs((reached - baud) / static_cast<long double>(baud))) * 100.0;
    c.Valid = true;
    return c;
}

UsartBaudChoice ChooseUsartBaud(double mhz, uint32_t baud) {
    if (baud == 0) baud = 1;
    // In the order that wins a tie.
    UsartBaudChoice div64 = ComputeBaudDivisor(mhz, baud, 64, 255);
    div64.Txsta = kTxen;
    div64.Brg16 = 0;
    UsartBaudChoice div16 = ComputeBaudDivisor(mhz, baud, 16, 65535);
    if (div16.Spbrg <= 255) {
        div16.Txsta = kTxenBrgh;
        div16.Brg16 = 0;
    } else {
        div16.Txsta = kTxen;
        div16.Brg16 = 1;
    }
    UsartBaudChoice div4 = ComputeBaudDivisor(mhz, baud, 4, 65535);
    div4.Txsta = kTxenBrgh;
    div4.Brg16 = 1;
    UsartBaudChoice best;
    for (const UsartBaudChoice* c : {&div64, &div16, &div4}) {
        if (!c->Valid) continue;
        if (!best.Valid || c->ErrorPercent < best.ErrorPercent) best = *c;
    }
    return best;
}

void ComputeUsartBaud(uint32_t baud, bool report) {
    LibrarySettingsRecord& s = LibrarySettings;
    s.HserialRcsta = kRcstaSpenCren;
    const UsartBaudChoice c = ChooseUsartBaud(Xtal, baud);
    if (c.Valid) {
        s.HserialSpbrg = c.Spbrg;
        s.HserialTxsta = c.Txsta;
        s.HserialBrg16 = c.Brg16;
        if (report && c.ErrorPercent > 2.0)
            ReportWarning(1, "HSERIAL_BAUD " + Dec(baud) + " is " + Percent(c.ErrorPercent) + "% off with XTAL " +
                                 Mhz(Xtal) + "MHz");
    } else if (report) {
        ReportError(1, "HSERIAL_BAUD " + Dec(baud) + " cannot be reached with XTAL " + Mhz(Xtal) + "MHz");
    }
    // Registers given outright win over the calculation.
    if (s.HserialSpbrgGiven.Declared) {
        s.HserialSpbrg = s.HserialSpbrgGiven.Value;
        s.HserialBrg16 = s.HserialSpbrgGiven.Value > 255 ? 1 : 0;
    }
    if (s.HserialTxstaGiven.Declared) s.HserialTxsta = s.HserialTxstaGiven.Value & 255;
    if (s.HserialRcstaGiven.Declared) s.HserialRcsta = s.HserialRcstaGiven.Value & 255;
}

SoftwareBaudTiming ComputeSoftwareBaud(double mhz, uint32_t baud) {
    SoftwareBaudTiming t;
    if (baud == 0) baud = 1;
    const long double exact = static_cast<long double>(mhz) * 1000000.0L / 4.0L / baud;
    const long double whole = std::llround(exact);
    t.BitCycles = whole > 2147483647.0L ? 2147483647 : static_cast<int32_t>(whole);
    t.DelayCycles = t.BitCycles - kSoftwareSerialBitWork;
    t.ErrorPercent = exact > 0 ? static_cast<double>(std::fabs((whole - exact) / exact)) * 100.0 : 100.0;
    return t;
}

void CheckSoftwareBaud(const char* setting, uint32_t baud) {
    if (Xtal <= 0.0) return;
    const SoftwareBaudTiming t = ComputeSoftwareBaud(Xtal, baud);
    if (t.DelayCycles < kMinimumSerialBitDelay)
        ReportError(1, std::string(setting) + " " + Dec(baud) + " is too fast for XTAL " + Mhz(Xtal) +
                           "MHz: the bit time is shorter than the serial routine's own work");
    else if (t.ErrorPercent > 2.0)
        ReportWarning(1, std::string(setting) + " " + Dec(baud) + " is " + Percent(t.ErrorPercent) +
                             "% off with XTAL " + Mhz(Xtal) + "MHz");
}

double SeroutBitCycles(double mhz, int32_t version, uint32_t mode) {
    const double perUs = mhz / 4.0;
    // As the library times it: the whole µs of the bit delay are the mode's less the part of the
    // 20 µs that the routines' own work takes, rounded down, and some cycles of padding.
    const double adjust = std::floor(20.0 - kSerinSeroutBitWork / perUs);
    const double count = static_cast<double>(mode & 8191) + adjust;
    if (count < 0.0) return -1.0;
    const MicrosecondDelayTiming delay = MicrosecondDelayTimingOf(version, mhz);
    return (20.0 - adjust) * perUs + std::max(count, delay.Shortest) * delay.CyclesPerUs;
}

void CheckSeroutMode(uint32_t mode) {
    if (Xtal <= 0.0) return;
    const double cycles = SeroutBitCycles(Xtal, MicrosecondDelayVersion(XtalMHz), mode);
    const double exact = static_cast<double>((mode & 8191) + 20) * Xtal / 4.0;
    const std::string name = "SEROUT mode " + Dec(mode & 8191);
    // The versions that stray some cycles from their rate may be that much further off.
    const double spread = MicrosecondDelayTimingOf(MicrosecondDelayVersion(XtalMHz), Xtal).SpreadCycles;
    const double percent = (std::fabs(cycles - exact) + spread) / exact * 100.0;
    if (cycles < 0.0)
        ReportWarning(1, name + " is too fast for XTAL " + Mhz(Xtal) +
                             "MHz: the bit time is shorter than the serial routine's own work");
    else if (percent > 2.0)
        ReportWarning(1, name + " is " + Percent(percent) + "% off with XTAL " + Mhz(Xtal) + "MHz");
}

}  // namespace compiler
