// The whole road from a BASIC program to the board: `tarvel` compiles it, the installed
// Tarvel18_Loader writes its HEX into the board simulator, and what the board keeps is compared
// with the HEX read independently here. Then the failures a user meets at the end of that road,
// each through the program's message and exit code.
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using loadertest::BoardSimulator;
using loadertest::SimulatorOptions;

constexpr std::uint32_t kBootLoaderRow = 0x7F00;
constexpr std::uint32_t kResetCopy = 0x7F38;
constexpr std::uint32_t kEepromBase = 0xF00000;
// A PIC18 GOTO to the boot loader's entry at 0x7F40, then erased bytes.
const std::vector<std::uint8_t> kJumpToBootLoader = {0xA0, 0xEF, 0x3F, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};

// A plain Intel HEX reader (data and extended linear address records), separate from the
// loader's own, so a fault in the loader's reader cannot hide itself here.
std::map<std::uint32_t, std::uint8_t> ReadHex(const std::string& text) {
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::uint32_t upper = 0;
    platform::TextList lines;
    lines.SetText(text);
    for (const auto& line : lines.lines) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto byteAt = [&](size_t i) { return static_cast<std::uint8_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
        const std::uint8_t count = byteAt(0);
        const std::uint32_t address = (byteAt(1) << 8) | byteAt(2);
        const std::uint8_t type = byteAt(3);
        if (type == 4) upper = ((byteAt(4) << 8) | byteAt(5)) << 16;
        if (type == 0)
            for (std::uint8_t k = 0; k < count; ++k) bytes[upper + address + k] = byteAt(4 + k);
    }
    return bytes;
}

class CompiledProgramTest : public ::testing::Test {
protected:
    // Compiles a program with the installed driver; the HEX text, empty when the compile failed.
    std::string CompileToHex(const std::string& program) {
        const fs::path source = testsupport::WriteFile(tmp_.path() / "board.bas", program);
        std::string output;
        const auto status = platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()},
                                                 platform::ChildOutput::Pipe, &output);
        EXPECT_TRUE(status.Succeeded()) << output << testsupport::ReadFile(tmp_.path() / "board.kve");
        return testsupport::ReadFile(tmp_.path() / "board.hex");
    }
    // Runs the installed loader in a terminal against `port`; its exit code and output.
    int Load(const fs::path& hex, const std::string& port, std::string& output) {
        const auto status = platform::RunProcess(testsupport::DistFolder() / "Tarvel18_Loader",
                                                 {hex.string(), "-iprogram", "--text", "--port", port},
                                                 platform::ChildOutput::Pipe, &output);
        EXPECT_TRUE(status.exited) << status.Describe();
        return status.exitCode;
    }
    platform::TempFolder tmp_{"ldr-e2e-"};
};

const char* const kProgram =
    "DIM A AS BYTE\nDIM W AS WORD\nA = 5\nW = 1000\nGOSUB TWICE\nEND\nTWICE:\nW = W + W\nRETURN\n";

// What the board must hold after loading `hex`: every program byte where the HEX puts it, the
// program's first 8 bytes moved into the boot loader's row, the jump at 0, erased bytes elsewhere;
// EEPROM bytes where the HEX has them.
void ExpectBoardHolds(const BoardSimulator& board, const std::map<std::uint32_t, std::uint8_t>& hex) {
    std::vector<std::uint8_t> flash(kBootLoaderRow + 0x40, 0xFF);
    std::vector<std::uint8_t> eeprom(256, 0xFF);
    bool hasEeprom = false;
    for (const auto& [address, value] : hex) {
        if (address < 8) {
            flash[kResetCopy + address] = value;
        } else if (address < kBootLoaderRow) {
            flash[address] = value;
        } else if (address >= kEepromBase && address < kEepromBase + 256) {
            eeprom[address - kEepromBase] = value;
            hasEeprom = true;
        }
    }
    std::copy(kJumpToBootLoader.begin(), kJumpToBootLoader.end(), flash.begin());
    const auto kept = board.Flash();
    ASSERT_GE(kept.size(), flash.size());
    size_t wrong = 0;
    for (std::uint32_t a = 0; a < flash.size(); ++a)
        if (kept[a] != flash[a] && ++wrong <= 5)
            ADD_FAILURE() << "flash at " << std::hex << a << ": " << int(kept[a]) << ", expected " << int(flash[a]);
    EXPECT_EQ(wrong, 0u);
    for (std::uint32_t a = flash.size(); a < kept.size(); ++a) ASSERT_EQ(kept[a], 0xFF) << "beyond the boot loader's row";
    if (hasEeprom) {
        EXPECT_EQ(board.Eeprom(), eeprom);
        EXPECT_EQ(board.EepromAddresses().size(), 256u);
    } else {
        EXPECT_TRUE(board.EepromAddresses().empty());  // no EEPROM data: the EEPROM is not touched
    }
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
}

TEST_F(CompiledProgramTest, TheBoardHoldsWhatTheCompilerMade) {
    const std::string hex = CompileToHex(kProgram);
    ASSERT_FALSE(hex.empty());
    const auto bytes = ReadHex(hex);
    ASSERT_GT(bytes.size(), 8u);

    // The program as compiled, and the same image with EEPROM data joined to it (as a program
    // with EEPROM data would carry it).
    std::string withEeprom = hex.substr(0, hex.rfind(":00000001FF"));
    withEeprom += loadertest::HexText({{kEepromBase, {7, 0, 0x55, 0xAA}}, {kEepromBase + 0xFE, {0x12, 0x34}}});
    for (const std::string& text : {hex, withEeprom}) {
        SCOPED_TRACE(text == hex ? "as compiled" : "with EEPROM data");
        const fs::path file = testsupport::WriteFile(tmp_.path() / "load.hex", text);
        BoardSimulator board;
        ASSERT_TRUE(board.ok());
        std::string output;
        EXPECT_EQ(Load(file, board.PortPath(), output), 0) << output;
        EXPECT_NE(output.find("Program Written Successfully"), std::string::npos) << output;
        ExpectBoardHolds(board, ReadHex(text));
    }
}

TEST_F(CompiledProgramTest, EveryFailureEndsWithItsMessageAndAnExitCode) {
    const std::string hex = CompileToHex(kProgram);
    ASSERT_FALSE(hex.empty());
    const fs::path good = testsupport::WriteFile(tmp_.path() / "good.hex", hex);
    // A full 32 KB image: its bytes from 0x7F00 on would overwrite the boot loader.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> full;
    for (std::uint32_t a = 0; a < 0x8000; a += 16) full.push_back({a, std::vector<std::uint8_t>(16, 0x12)});
    const fs::path oversize = testsupport::WriteFile(tmp_.path() / "full.hex", loadertest::HexText(full));
    const fs::path empty = testsupport::WriteFile(tmp_.path() / "empty.hex", "");

    struct Case {
        const char* name;
        SimulatorOptions board;
        fs::path file;
        std::string message;
        bool boardHearsNothing;
    };
    const Case cases[] = {
        {"the first packet refused", {.nackPacket = 0}, good, "Download failed at Code address $0040", false},
        {"the board falls silent", {.silentAfterPackets = 1}, good, "Download failed at Code address $7F40", false},
        {"a wrong handshake answer", {.handshakeAck = 0x15}, good, "Invalid Response from Tarvel18", false},
        {"an empty file", {}, empty, "Incorrect HEX file format at line 1 (no end-of-file record)", true},
        {"an oversize image", {}, oversize, "Program reaches into the boot loader at $7F00 at line ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSimulator board(c.board);
        ASSERT_TRUE(board.ok());
        std::string output;
        EXPECT_EQ(Load(c.file, board.PortPath(), output), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The first failure is the attempt's last line: no "Download Failed" follows it.
        EXPECT_EQ(output.substr(output.find(c.message)).find('\n'), output.size() - output.find(c.message) - 1)
            << output;
        EXPECT_EQ(output.find("Download Failed"), std::string::npos) << output;
        EXPECT_EQ(output.find("Program Written Successfully"), std::string::npos) << output;
        if (c.boardHearsNothing) {
            EXPECT_EQ(board.BytesReceived(), 0u);
        }
        EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    }
}

}  // namespace
