// XOUT and the compact-flash statements run in gpsim: the pin log of the data pin and of
// the card's lines (compact flash) is decoded by small host models of the mains interface and
// the card. The runner checks each program's own EXPECT lines at both optimiser levels; the
// decoded log is that of its last run.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/e2e/E2eRunner.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// At 64 MHz: 16 cycles a microsecond; a 60 Hz mains crosses zero every 133,333 cycles.
constexpr uint64_t kCyclesPerUs = 16, kHalfCycle = 133333, kFirstCrossing = 30000;

std::string Stimulus(const std::string& name, const std::string& pin, int initial, uint64_t period,
                     const std::string& points) {
    std::ostringstream s;
    s << "' E2E-GPSIM stimulus asynchronous_stimulus\n' E2E-GPSIM initial_state " << initial
      << "\n' E2E-GPSIM start_cycle 0\n' E2E-GPSIM period " << period << "\n' E2E-GPSIM { " << points
      << " }\n' E2E-GPSIM name " << name << "\n' E2E-GPSIM end\n' E2E-GPSIM node n" << name
      << "\n' E2E-GPSIM attach n" << name << " " << pin << " " << name << "\n";
    return s.str();
}

std::string ZeroCrossing() {
    return Stimulus("zc", "portb1", 0, 2 * kHalfCycle,
                    std::to_string(kFirstCrossing) + ", 1, " + std::to_string(kFirstCrossing + kHalfCycle) + ", 0");
}

// Runs the program with the runner (its EXPECT lines must hold) and returns the writes of the
// last run's pin log.
bool RunAndLog(const std::string& stem, const std::string& program, std::vector<e2e::RegisterWrite>& writes,
               std::string& why) {
    platform::TempFolder folder("tarvel-" + stem + "-");
    if (std::getenv("TARVEL_KEEP_X10CF") != nullptr) folder.Keep();
    const fs::path source = folder.path() / (stem + ".bas");
    testsupport::WriteFile(source, program);
    std::string out;
    const bool passed = compilertest::gpsim::RunE2e(source, testsupport::DistFolder(), {"--keep"}, out);
    std::vector<fs::path> kept;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("work folder: ", 0) == 0) kept.emplace_back(line.substr(13));
    if (!kept.empty()) writes = e2e::ParseRegisterLog(testsupport::ReadFile(kept.back() / "pins.log"));
    for (const fs::path& k : kept) {
        if (std::getenv("TARVEL_KEEP_X10CF") != nullptr) break;  // for a look at a failure
        std::error_code ec;
        fs::remove_all(k, ec);
    }
    if (!passed) why = out;
    return passed;
}

// ---- X-10 ------------------------------------------------------------------------------------

// The half-cycles of one frame: start code 1110, then each house and key bit (least significant
// first) as the bit and its complement.
std::string Frame(int house, int key) {
    std::string hc = "1110";
    for (int i = 0; i < 4; ++i) hc += ((house >> i) & 1) ? "10" : "01";
    for (int i = 0; i < 5; ++i) hc += ((key >> i) & 1) ? "10" : "01";
    return hc;
}

// The data pin's high pulses, sorted into the half-cycles of the mains: a half-cycle is 1 when it
// holds three 1 ms bursts starting at the crossing and 2770 and 5540 µs after it, 0 when it holds
// none. Anything else is reported. The result runs from the first burst to the last.
std::string DecodeX10(const std::vector<e2e::RegisterWrite>& writes, std::vector<std::string>& faults) {
    const auto states = e2e::PinStates("RB0", writes);
    std::map<int64_t, std::vector<std::pair<uint64_t, uint64_t>>> bursts;  // half-cycle -> (offset, length)
    for (size_t i = 0; i + 1 < states.size(); ++i) {
        if (states[i].second != "1") continue;
        const uint64_t start = states[i].first, length = states[i + 1].first - start;
        const int64_t k = static_cast<int64_t>((start - kFirstCrossing) / kHalfCycle);
        bursts[k].emplace_back(start - kFirstCrossing - static_cast<uint64_t>(k) * kHalfCycle, length);
    }
    if (bursts.empty()) return "";
    std::string bits;
    const uint64_t tolerance = 5 * kCyclesPerUs;
    auto near = [&](uint64_t got, uint64_t us) { return got + tolerance >= us * kCyclesPerUs && got <= us * kCyclesPerUs + tolerance; };
    for (int64_t k = bursts.begin()->first; k <= bursts.rbegin()->first; ++k) {
        auto it = bursts.find(k);
        if (it == bursts.end()) {
            bits += '0';
            continue;
        }
        bits += '1';
        const auto& b = it->second;
        bool ok = b.size() == 3;
        for (size_t j = 0; ok && j < 3; ++j) ok = near(b[j].first, 2770 * j) && near(b[j].second, 1000);
        if (!ok) {
            std::string text = "half-cycle " + std::to_string(k) + ":";
            for (const auto& [offset, length] : b)
                text += " at " + std::to_string(offset / kCyclesPerUs) + " us for " + std::to_string(length / kCyclesPerUs) + " us";
            faults.push_back(text);
        }
    }
    return bits;
}

TEST(X10Run, XoutSendsFramesOfThreeBurstHalfCycles) {
    const std::string program = ZeroCrossing() +
                                "' EXPECT PIN RB1 = Z\n"
                                "' EXPECT DONE = 1\n"
                                "DIM H AS BYTE\nDIM K AS BYTE\nDIM DONE AS BYTE\n"
                                "H = 3\nK = 16\n"
                                "XOUT PORTB.0, PORTB.1, [0 \\ 5]\n"
                                "XOUT PORTB.0, PORTB.1, [H \\ K \\ 1]\n"
                                "DONE = 1\nEND\n";
    std::vector<e2e::RegisterWrite> writes;
    std::string why;
    ASSERT_TRUE(RunAndLog("xout", program, writes, why)) << why;
    std::vector<std::string> faults;
    const std::string bits = DecodeX10(writes, faults);
    // Twice house 0 key 5 back to back, six silent half-cycles before the next XOUT's frame.
    // The decoded bits end with the last burst: key bit 4 of 16 is a 1, whose silent complement
    // is not seen.
    std::string expected = Frame(0, 5) + Frame(0, 5) + std::string(6, '0') + Frame(3, 16);
    expected.pop_back();
    EXPECT_EQ(bits, expected);
    for (const auto& f : faults) ADD_FAILURE() << f;
    // The first burst comes after the six crossings of silence.
    const auto states = e2e::PinStates("RB0", writes);
    ASSERT_GT(states.size(), 2u);
    EXPECT_GE(states[2].first, kFirstCrossing + 5 * kHalfCycle);
}

// ---- compact flash ---------------------------------------------------------------------------

// One register write of the card: the address lines (bits 0-2 of port A) and the data port's
// byte at the falling edge of WE (RC0).
struct CardWrite {
    int address;
    int data;
    bool operator==(const CardWrite&) const = default;
};
std::ostream& operator<<(std::ostream& o, const CardWrite& w) { return o << "(" << w.address << ", " << w.data << ")"; }

std::vector<CardWrite> DecodeCard(const std::vector<e2e::RegisterWrite>& writes) {
    std::vector<CardWrite> out;
    uint32_t a = 0, b = 0, c = 0xFF, trisC = 0xFF;
    bool we = false;
    for (const auto& w : writes) {
        if (w.address == 0xF80 || w.address == 0xF89) a = w.value;
        else if (w.address == 0xF81 || w.address == 0xF8A) b = w.value;
        else if (w.address == 0xF82 || w.address == 0xF8B) c = w.value;
        else if (w.address == 0xF94) trisC = w.value;
        else continue;
        const bool now = (trisC & 1) == 0 && (c & 1) != 0;
        if (we && !now) out.push_back({static_cast<int>(a & 7), static_cast<int>(b & 0xFF)});
        we = now;
    }
    return out;
}

// The card's data lines: 0x34 until cycle 105,000, then "A" (0x41); RDY is high at first (the
// writes), then low with four-cycle pulses, one per byte the program reads after its wait.
std::string CardStimuli() {
    std::string rdy = "50000, 0";
    for (int i = 0; i < 12; ++i) {
        const uint64_t at = 100000 + 10000 * static_cast<uint64_t>(i);
        rdy += ", " + std::to_string(at) + ", 1, " + std::to_string(at + 4) + ", 0";
    }
    std::string s = Stimulus("rdy", "portc2", 1, 0, rdy);
    const int before = 0x34, after = 0x41;
    // Every line is driven: gpsim reads an undriven input pin as its latch's last output.
    for (int bit = 0; bit < 8; ++bit) {
        const int b0 = (before >> bit) & 1, b1 = (after >> bit) & 1;
        s += Stimulus("d" + std::to_string(bit), "portb" + std::to_string(bit), b0, 0,
                      "105000, " + std::to_string(b1));
    }
    return s;
}

std::string CardProgram(bool inlined) {
    return CardStimuli() + (inlined ? "DECLARE CF_READ_WRITE_INLINE ON\n" : "") +
           "' EXPECT PIN RA5 = Z\n"
           "' EXPECT W1 = $4134\n"
           "' EXPECT S = \"AAAA\"\n"
           "' EXPECT AFTER = 7\n"
           "DIM W1 AS WORD\nDIM S AS STRING * 4\nDIM AFTER AS BYTE\nDIM R AS BYTE\n"
           "AFTER = 7\n"
           "CF_INIT\n"
           "CF_SECTOR 5, READ, 1\n"
           "CF_WRITE [1000]\n"
           "CF_WRITE 3, [R, \"AB\"]\n"
           "CF_WRITE 0, [1000]\n"
           "DELAYMS 5\n"  // past the fall of RDY at 50,000 cycles: each read now waits for a pulse
           "W1 = CF_READ\n"
           "S = CF_READ\n"
           "END\n";
}

void CheckCard(bool inlined) {
    std::vector<e2e::RegisterWrite> writes;
    std::string why;
    ASSERT_TRUE(RunAndLog(inlined ? "cf_inline" : "cf_routines", CardProgram(inlined), writes, why)) << why;
    const std::vector<CardWrite> expected = {
        {2, 1}, {3, 5}, {4, 0}, {5, 0}, {6, 0xE0}, {7, 32},  // CF_SECTOR 5, READ, 1
        {0, 232}, {0, 3},                                     // CF_WRITE [1000]
        {3, 0}, {3, 'A'}, {3, 'B'},                           // at register 3
        {0, 232}, {0, 3}};
    EXPECT_EQ(DecodeCard(writes), expected);
}

TEST(CompactFlashRun, RoutineTransfers) { CheckCard(false); }
TEST(CompactFlashRun, InlineTransfers) { CheckCard(true); }

}  // namespace
