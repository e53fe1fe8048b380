// Constants that the cycle-counting routines take from the oscillator frequency and the baud
// settings. They are worked out in 80-bit extended precision and truncated once at the end, so
// every accepted XTAL gives the loop counts the routines were tuned for.
#include <cmath>
#include <cstdint>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"

namespace compiler {

LibraryTimingRecord LibraryTiming;

namespace {

using Extended = long double;

int32_t Trunc(Extended v) {
    if (!std::isfinite(static_cast<double>(v))) return 0;
    if (v >= 2147483647.0L) return 2147483647;
    if (v <= -2147483648.0L) return -2147483647 - 1;
    return static_cast<int32_t>(v);  // toward zero
}

// 1000000 div baud as an unsigned 32-bit division; a baud of 0 would divide by zero, so it counts
// as 1 (the slowest rate the formula can express).
Extended MicrosecondsPerBit(int32_t baud) {
    uint32_t b = static_cast<uint32_t>(baud);
    if (b == 0) b = 1;
    return static_cast<Extended>(1000000u / b);
}

}  // namespace

int32_t ComputeSspaddReload() {
    const Extended x = static_cast<Extended>(Xtal);
    const int32_t bitrate = LibrarySettings.HbusBitrate;
    if (RequiredRoutineFlags[LibrarySlot::HbusBitrateDeclared] != 0 && bitrate > 0) {
        const Extended divisor = static_cast<Extended>(static_cast<int64_t>(bitrate) * 4);
        return Trunc(x * 1000.0L / divisor - 1.0L);
    }
    // 100 kHz, the bus's standard rate (also where a declared rate of 0 would divide by zero).
    return Trunc(x * 1000.0L * 0.0025L - 1.0L);
}

void ComputeLibraryTiming() {
    const Extended x = static_cast<Extended>(Xtal);
    if (LibrarySettings.SerialBaud == 0) LibrarySettings.SerialBaud = 1;
    LibraryTimingRecord& t = LibraryTiming;
    t.PortAddressHigh = (0xF80 >> 8) & 255;
    if (x == 0.0L) {
        // No oscillator to divide by: the routines would never be timed right, so every count is 0.
        t = LibraryTimingRecord{};
        t.SspaddReload = ComputeSspaddReload();
        return;
    }
    t.DelayMsTiming = Trunc(1000.0L - (0.5L * x + 36.0L) / x);
    t.SoundDelay = Trunc(50.0L - 224.0L / x);
    // The mode word's bit time less 20 µs is delayed in whole µs: the 20 µs less the routines'
    // own work, rounded down, and the part of a µs left over as whole cycles of padding.
    const Extended cyclesPerUs = x / 4.0L;
    t.SerialDelayAdjust = static_cast<int32_t>(std::floor(20.0L - kSerinSeroutBitWork / cyclesPerUs));
    t.SerialDelayPad = static_cast<int32_t>(
        std::llround((20.0L - t.SerialDelayAdjust) * cyclesPerUs - kSerinSeroutBitWork));
    t.Cycles50us = Trunc(50.0L * x * 0.25L);
    t.Cycles61us = Trunc(61.0L * x * 0.25L);
    t.SerialBitDelay = Trunc(MicrosecondsPerBit(LibrarySettings.SerialBaud) - (0.5L * x + 52.0L) / x);
    t.RsoutBitDelay = Trunc(MicrosecondsPerBit(LibrarySettings.RsoutBaud) - (0.5L * x + 52.0L) / x);
    t.FreqoutLoopsPerMs = Trunc(250.0L * x * (1.0L / 76.0L));
    t.FoscDiv1024 = Trunc(x * 1000000.0L * (1.0L / 1024.0L));
    t.InstructionRateHz = Trunc(x * 1000000.0L * 0.25L);
    t.SspaddReload = ComputeSspaddReload();
}

}  // namespace compiler
