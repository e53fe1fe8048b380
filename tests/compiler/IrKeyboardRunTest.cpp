// KEYBOARD_IN, MOUSE_IN, SONYIN, RC5IN and IRIN run in gpsim against device waveforms made here,
// cycle by cycle, from the protocols: a keyboard's frames, a mouse that clocks a command in and
// answers, a Sony, an RC5 and a pulse-distance remote control. One program holds every case, so
// the waveforms follow one another in time; each function waits for (or polls until) its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/library/Library_18_infrared.h"
#include "platform/TempFolder.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCyclesPerUs = 16;  // 64 MHz

uint64_t Us(double us) { return static_cast<uint64_t>(us * kCyclesPerUs + 0.5); }

// One input line: its level before the first change and its changes (cycle, level), in order.
class Wave {
public:
    explicit Wave(int initial) : initial_(initial), level_(initial) {}
    // The line at `level` from cycle `at` on (nothing when it is there already).
    void Set(uint64_t at, int level) {
        if (level == level_) return;
        edges_.emplace_back(at, level);
        level_ = level;
    }
    // The gpsim lines of an asynchronous stimulus named `name` on the pin `pin`.
    std::string Gpsim(const std::string& name, const std::string& pin) const {
        std::ostringstream s;
        s << "' E2E-GPSIM stimulus asynchronous_stimulus\n' E2E-GPSIM initial_state " << initial_
          << "\n' E2E-GPSIM start_cycle 0\n' E2E-GPSIM period 0\n";
        for (size_t i = 0; i < edges_.size(); ++i)
            s << "' E2E-GPSIM " << (i == 0 ? "{ " : "  ") << edges_[i].first << ", " << edges_[i].second
              << (i + 1 == edges_.size() ? " }" : ",") << "\n";
        s << "' E2E-GPSIM name " << name << "\n' E2E-GPSIM end\n' E2E-GPSIM node n" << name
          << "\n' E2E-GPSIM attach n" << name << " " << pin << " " << name << "\n";
        return s.str();
    }

private:
    int initial_, level_;
    std::vector<std::pair<uint64_t, int>> edges_;
};

// A two-wire device clock: each bit is set on the data line 20 us before the clock falls and held
// until the clock has risen again, 80 us a bit.
constexpr double kBitUs = 80, kLowFromUs = 20, kLowUs = 40;

// The eleven bits of a device's frame: start 0, the byte least significant first, the parity bit
// (odd parity unless `badParity`), stop 1.
std::vector<int> FrameBits(uint8_t byte, bool badParity = false) {
    std::vector<int> bits{0};
    int ones = 0;
    for (int i = 0; i < 8; ++i) {
        bits.push_back((byte >> i) & 1);
        ones += (byte >> i) & 1;
    }
    bits.push_back(((ones & 1) == 0) != badParity ? 1 : 0);
    bits.push_back(1);
    return bits;
}

// Clocks `bits` out from `startUs` (nullptr data: the clock only); returns the end in us.
double ClockOut(Wave& clock, Wave* data, double startUs, const std::vector<int>& bits) {
    double t = startUs;
    for (int b : bits) {
        if (data) data->Set(Us(t), b);
        clock.Set(Us(t + kLowFromUs), 0);
        clock.Set(Us(t + kLowFromUs + kLowUs), 1);
        t += kBitUs;
    }
    if (data) data->Set(Us(t), 1);
    return t;
}

// Sony: a 2.4 ms start mark, then twelve bits least significant first (seven command bits, five
// address bits), each a 0.6 ms space and a mark of 1.2 ms (1) or 0.6 ms (0). Low is a mark.
double SonyFrame(Wave& w, double t, int command, int address) {
    w.Set(Us(t), 0);
    t += 2400;
    const int word = (command & 127) | ((address & 31) << 7);
    for (int i = 0; i < 12; ++i) {
        w.Set(Us(t), 1);
        t += 600;
        w.Set(Us(t), 0);
        t += (word >> i) & 1 ? 1200 : 600;
    }
    w.Set(Us(t), 1);
    return t;
}

// RC5: fourteen bits of 1778 us, most significant first: two start bits (1), the toggle bit, five
// address and six command bits; a 1 is a space then a mark (high then low at the receiver). The
// bit `broken` (counted from 0) keeps its first half's level through its second half.
double Rc5Frame(Wave& w, double t, int toggle, int address, int command, int broken = -1) {
    std::vector<int> bits{1, 1, toggle};
    for (int i = 4; i >= 0; --i) bits.push_back((address >> i) & 1);
    for (int i = 5; i >= 0; --i) bits.push_back((command >> i) & 1);
    for (size_t i = 0; i < bits.size(); ++i) {
        const int b = bits[i];
        w.Set(Us(t), b ? 1 : 0);
        if (static_cast<int>(i) != broken) w.Set(Us(t + 889), b ? 0 : 1);
        t += 1778;
    }
    w.Set(Us(t), 1);
    return t;
}

// Pulse distance: a 9 ms mark, a 4.5 ms space, 32 bits least significant first (address, its
// complement, command, its complement), each a 562.5 us mark and a space of 562.5 us (0) or
// 1687.5 us (1), then a closing mark.
double PulseDistanceFrame(Wave& w, double t, int address, int command) {
    w.Set(Us(t), 0);
    t += 9000;
    w.Set(Us(t), 1);
    t += 4500;
    const uint32_t word = static_cast<uint32_t>(address) | static_cast<uint32_t>(~address & 255) << 8 |
                          static_cast<uint32_t>(command) << 16 | static_cast<uint32_t>(~command & 255) << 24;
    for (int i = 0; i < 32; ++i) {
        w.Set(Us(t), 0);
        t += 562.5;
        w.Set(Us(t), 1);
        t += (word >> i) & 1 ? 1687.5 : 562.5;
    }
    w.Set(Us(t), 0);
    t += 562.5;
    w.Set(Us(t), 1);
    return t;
}

TEST(IrKeyboardRun, ReceiversDecodeDeviceWaveforms) {
    // Keyboard on RA0 (data) and RA1 (clock): $1C, then $1C with a wrong parity bit.
    Wave kbData(1), kbClock(1);
    double t = ClockOut(kbClock, &kbData, 3000, FrameBits(0x1C));
    ClockOut(kbClock, &kbData, t + 2000, FrameBits(0x1C, true));
    // Mouse on RC0 (data) and RC1 (clock), from 10 ms: eleven clocks for the command (the data
    // line the host's, then the acknowledge bit low at the eleventh), the acknowledge byte $FA,
    // then the report byte $29.
    Wave msData(1), msClock(1);
    t = 10000;
    t = ClockOut(msClock, nullptr, t, std::vector<int>(10, 1));
    msData.Set(Us(t), 0);
    t = ClockOut(msClock, nullptr, t, {0});
    msData.Set(Us(t), 1);
    t = ClockOut(msClock, &msData, t + 500, FrameBits(0xFA));
    ClockOut(msClock, &msData, t + 500, FrameBits(0x29));
    // Sony on RB3 from 20 ms: a start mark of 3199 counts of ten cycles (too short), then a frame
    // with command 21 and address 17 (address bit 4 set).
    Wave sony(1);
    sony.Set(20000 * kCyclesPerUs, 0);
    sony.Set(20000 * kCyclesPerUs + 31995, 1);
    SonyFrame(sony, 30000, 21, 17);
    // RC5 on RB2: idle until 60 ms, then toggle 1, address 5, command 35; from 95 ms the same
    // frame with the second address bit's halves both high.
    Wave rc5(1);
    Rc5Frame(rc5, 60000, 1, 5, 35);
    Rc5Frame(rc5, 95000, 1, 5, 35, 4);
    // Pulse distance on RB1 from 140 ms: address 33, command 70.
    Wave ir(1);
    PulseDistanceFrame(ir, 140000, 33, 70);

    std::string program = kbData.Gpsim("kd", "porta0") + kbClock.Gpsim("kc", "porta1") +
                          msData.Gpsim("md", "portc0") + msClock.Gpsim("mc", "portc1") +
                          sony.Gpsim("sy", "portb3") + rc5.Gpsim("rc", "portb2") + ir.Gpsim("ir", "portb1");
    program += R"(' E2E-CYCLES 8000000
DECLARE KEYBOARD_DTA_PIN PORTA.0
DECLARE KEYBOARD_CLK_PIN PORTA.1
DECLARE MOUSE_DTA_PIN PORTC.0
DECLARE MOUSE_CLK_PIN PORTC.1
DECLARE SONYIN_PIN PORTB.3
DECLARE RC5IN_PIN PORTB.2
DECLARE IRIN_PIN PORTB.1
DIM K1 AS BYTE
DIM K1C AS BYTE
DIM K2 AS WORD
DIM K2C AS BYTE
DIM M AS BYTE
DIM MC AS BYTE
DIM S1 AS WORD
DIM S2 AS DWORD
DIM R1 AS WORD
DIM R1C AS BYTE
DIM R2 AS WORD
DIM R2C AS BYTE
DIM TOG AS BYTE
DIM R3 AS WORD
DIM R3C AS BYTE
DIM I1 AS WORD
DIM I2 AS WORD
DIM I2C AS BYTE
DIM IB AS BYTE
K1 = KEYBOARD_IN
K1C = STATUS.0
K2 = KEYBOARD_IN
K2C = STATUS.0
M = MOUSE_IN
MC = STATUS.0
S1 = SONYIN
S2 = SONYIN
RI1:
R1 = RC5IN
RI2:
R1C = STATUS.0
WHILE PORTB.2 = 1 : WEND
R2 = RC5IN
R2C = STATUS.0
@ movff PP1, TOG
WHILE PORTB.2 = 1 : WEND
R3 = RC5IN
R3C = STATUS.0
I1 = IRIN
REPEAT
    I2 = IRIN
UNTIL I2 <> $FFFF
I2C = STATUS.0
IB = I2
END
' EXPECT K1 = 28
' EXPECT K1C = 0
' EXPECT K2 = 28
' EXPECT K2C = 1
' EXPECT M = $29
' EXPECT MC = 0
' The data line: the start bit, then $F4 least significant first (0 0 1 0 1 1 1 1), its parity
' bit 0 and the release; the clock held low once before the mouse clocks.
' EXPECT PIN RC0 = Z 0 Z 0 Z 0 Z
' EXPECT PIN RC1 = Z 0 Z
' EXPECT S1 = 65535
' EXPECT S2 = 4373
' EXPECT R1 = 65535
' EXPECT R1C = 1
' 442 us of the delay routine (7072 cycles) and 20 of the call, the set-up, the return and the store.
' EXPECT CYCLES FROM RI1 TO RI2 = 7092
' EXPECT R2 = 1315
' EXPECT R2C = 0
' EXPECT TOG.0 = 1
' EXPECT R3 = 65535
' EXPECT R3C = 1
' EXPECT I1 = 65535
' EXPECT I2 = 8518
' EXPECT I2C = 0
' EXPECT IB = 70
)";
    platform::TempFolder folder("tarvel-irkb-");
    ASSERT_TRUE(folder.ok());
    if (std::getenv("TARVEL_KEEP_IRKB")) folder.Keep();
    const fs::path source = testsupport::WriteFile(folder.path() / "irkb.bas", program);
    std::string out;
    EXPECT_TRUE(gpsim::RunE2e(source, testsupport::DistFolder(), {}, out)) << out;
}

// SONYIN's limits: the listed oscillators keep their rows; any other gets 2.0, 2.7 and 0.9 ms in
// counts of ten instruction cycles at its frequency.
TEST(IrKeyboardRun, SonyinLimitsForEveryOscillator) {
    struct Case {
        int32_t xtal;
        double mhz;
        compiler::SonyinLimits limits;
    } cases[] = {
        {20, 20.0, {1000, 1350, 450}}, {64, 64.0, {3200, 4320, 1438}}, {3, 3.579545, {178, 241, 80}},
        {7, 7.15909, {358, 483, 161}}, {25, 25.0, {1250, 1688, 563}}, {36, 36.0, {1800, 2430, 810}},
    };
    for (const Case& c : cases) {
        const compiler::SonyinLimits l = compiler::SonyinLimitsFor(c.xtal, c.mhz);
        EXPECT_EQ(l.StartMinimum, c.limits.StartMinimum) << c.xtal;
        EXPECT_EQ(l.StartLimit, c.limits.StartLimit) << c.xtal;
        EXPECT_EQ(l.BitThreshold, c.limits.BitThreshold) << c.xtal;
    }
}

}  // namespace
}  // namespace compilertest
