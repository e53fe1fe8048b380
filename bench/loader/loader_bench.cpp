// Loader wire bench (run by hand through bench/loader/run.sh, not by ctest): writes a full program
// image and then a full image with EEPROM data through the installed Tarvel18_Loader into the board
// simulator, counts what crossed the line, and works out what that costs at 115200 baud.
//
//   loader_bench <dist folder>
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kBaud = 115200.0;
constexpr double kBitsPerByte = 10.0;  // 8N1: start, eight data bits, stop
constexpr std::uint32_t kProgramBytes = 0x7F00;  // everything below the boot loader's row
constexpr std::uint32_t kEepromBase = 0xF00000;

struct Measure {
    bool ok = false;
    std::size_t imageBytes = 0;
    std::size_t sent = 0;      // bytes the board received: syncs and packets
    std::size_t answers = 0;   // bytes the board sent back: the handshake and one per packet
    std::size_t packets = 0;
    std::size_t eepromPackets = 0;
    double seconds = 0;        // through the pseudo-terminal, which has no baud rate
};

Measure Run(const std::filesystem::path& dist, const std::filesystem::path& folder, bool eeprom) {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records;
    Measure m;
    for (std::uint32_t a = 0; a < kProgramBytes; a += 16) {
        std::vector<std::uint8_t> row(16);
        for (std::uint32_t k = 0; k < 16; ++k) row[k] = static_cast<std::uint8_t>((a + k) * 7 + 1);
        records.push_back({a, row});
    }
    m.imageBytes = kProgramBytes;
    if (eeprom) {
        for (std::uint32_t a = 0; a < 256; a += 16) records.push_back({kEepromBase + a, std::vector<std::uint8_t>(16, 0x5A)});
        m.imageBytes += 256;
    }
    const auto hex = testsupport::WriteFile(folder / (eeprom ? "full_eeprom.hex" : "full.hex"), loadertest::HexText(records));
    loadertest::BoardSimulator board;
    if (!board.ok()) return m;
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    const auto status = platform::RunProcess(dist / "Tarvel18_Loader", {hex.string(), "--text", "--port", board.PortPath()},
                                             platform::ChildOutput::Pipe, &output);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.ok = status.Succeeded() && board.Faults().empty();
    if (!m.ok) std::fprintf(stderr, "loader: %s\n%s", status.Describe().c_str(), output.c_str());
    m.sent = board.BytesReceived();
    m.packets = board.CodeAddresses().size();
    m.eepromPackets = board.EepromAddresses().size();
    m.answers = 2 + m.packets + m.eepromPackets;  // the answer to the sync and its acknowledgment
    return m;
}

void Print(const char* title, const Measure& m) {
    const double lineSeconds = static_cast<double>(m.sent) * kBitsPerByte / kBaud;
    const double answerSeconds = static_cast<double>(m.answers) * kBitsPerByte / kBaud;
    const double pauses = static_cast<double>(m.eepromPackets) * 0.001;  // 1 ms inside each EEPROM packet
    std::printf("%s\n", title);
    std::printf("  image bytes                 %zu\n", m.imageBytes);
    std::printf("  packets                     %zu code + %zu EEPROM\n", m.packets, m.eepromPackets);
    std::printf("  bytes sent to the board     %zu (%.4f per image byte)\n", m.sent,
                static_cast<double>(m.sent) / static_cast<double>(m.imageBytes));
    std::printf("  bytes sent back             %zu\n", m.answers);
    std::printf("  at 115200 baud, 8N1         %.2f s sending + %.2f s answers + %.2f s EEPROM pauses = %.2f s\n",
                lineSeconds, answerSeconds, pauses, lineSeconds + answerSeconds + pauses);
    std::printf("  through the simulator       %.2f s (pseudo-terminal, no baud rate)\n", m.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader_bench <dist folder>\n");
        return 2;
    }
    platform::TempFolder folder("loader-bench-");
    if (!folder.ok()) return 1;
    const Measure code = Run(argv[1], folder.path(), false);
    const Measure both = Run(argv[1], folder.path(), true);
    if (!code.ok || !both.ok) return 1;
    Print("Full program image (0x0000-0x7EFF, every byte set)", code);
    Print("Full program image and all 256 EEPROM bytes", both);
    return 0;
}
