#pragma once
// The hardware serial port's baud-rate registers, chosen at compile time from the oscillator
// frequency and the wanted baud rate.
#include <cstdint>

namespace compiler {

// The choice for one baud rate: the divisor n for SPBRG (and SPBRGH with the 16-bit generator),
// TXSTA with or without BRGH, and whether BAUDCON's BRG16 is set. Valid is false when no clock
// division of the port reaches the rate (too high for the oscillator, or too low for the
// generator's width).
struct UsartBaudChoice {
    bool Valid = false;
    int32_t Spbrg = 0;
    int32_t Txsta = 0;
    uint8_t Brg16 = 0;
    double ErrorPercent = 0.0;  // how far the rate reached is from the one asked for
};

// The divisor and error of one clock division m (64, 16 or 4 oscillator periods per bit) at
// `mhz`. Valid is false when the divisor comes out negative or wider than `maxDivisor`.
UsartBaudChoice ComputeBaudDivisor(double mhz, uint32_t baud, uint32_t periodsPerBit, int32_t maxDivisor);

// The best of the port's four modes for `baud` at `mhz`: the smallest error; on equal errors the
// mode with more periods per bit (64, then 16, then 4); the 8-bit generator only for a divisor
// that fits in SPBRG.
UsartBaudChoice ChooseUsartBaud(double mhz, uint32_t baud);

// Sets LibrarySettings' HserialSpbrg/Txsta/Rcsta/Brg16 for `baud` at the oscillator frequency in
// force (Xtal), then puts back any register HSERIAL_SPBRG/TXSTA/RCSTA gave outright. With
// `report`, a rate that cannot be reached is an error and one more than 2% off a warning.
void ComputeUsartBaud(uint32_t baud, bool report);

// The bit-banged line (RSOUT, RSIN) at `baud` and `mhz`: the whole instruction cycles of a bit
// (the nearest to the exact bit time), the cycles left for the routines' bit delay after their
// own work (negative: the rate is beyond the routines), and how far the bit is from the exact
// one in percent.
struct SoftwareBaudTiming {
    int32_t BitCycles = 0;
    int32_t DelayCycles = 0;
    double ErrorPercent = 0.0;
};
SoftwareBaudTiming ComputeSoftwareBaud(double mhz, uint32_t baud);

// For the DECLARE of SERIAL_BAUD or RSOUT_BAUD (`setting`): an error when the bit-banged line
// cannot run at `baud` with the oscillator in force, a warning when it runs more than 2% off.
void CheckSoftwareBaud(const char* setting, uint32_t baud);

// The bit time in cycles that SERIN/SEROUT's routines make of a mode word (bits 0..12: the bit
// time less 20 µs) at a real clock of `mhz` whose microsecond routine is version `version`: the
// routines' own work, then the bit delay, which is never shorter than the routine's shortest
// count. Negative when the bit time is shorter than the routines' own work (the delay's count
// would pass below 0 and wrap around to some 65 ms).
double SeroutBitCycles(double mhz, int32_t version, uint32_t mode);
// A warning, in the form of the baud rate settings', for a constant SEROUT mode that the crystal
// cannot time within 2 %.
void CheckSeroutMode(uint32_t mode);

}  // namespace compiler
