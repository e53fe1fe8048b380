#include "loader/HexImage.h"

#include "loader/BoardProtocol.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

using namespace loader;
using loadertest::HexRecord;
using loadertest::HexText;

namespace {

struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

std::string Ela(std::uint16_t upper) { return HexRecord(4, 0, {std::uint8_t(upper >> 8), std::uint8_t(upper)}); }
const std::string kEof = ":00000001FF\n";
const std::string kData = HexRecord(0, 0, {0x01, 0x02, 0x03, 0x04});

}  // namespace

TEST(HexImage, RefusesEveryBadFileWithItsLineAndLeavesTheImagesEmpty) {
    const std::vector<BadCase> cases = {
        {"blank line", Ela(0) + "\n" + kData + kEof, "Invalid HEX file length at line 2"},
        {"blank line before the end", Ela(0) + kData + "\n" + kEof, "Invalid HEX file length at line 3"},
        {"blank line between two CRs", Ela(0) + "\r" + kData + kEof, "Invalid HEX file length at line 2"},
        {"a line longer than any record", Ela(0) + ":" + std::string(600, '0') + "\n" + kEof,
         "Invalid HEX file length at line 2"},
        {"no colon", Ela(0) + " " + kData + kEof, "Invalid HEX file structure at line 2"},
        {"not hex", Ela(0) + ":0400000001020G0400\n" + kEof,
         "Invalid HEX file structure at line 2 (not a hexadecimal digit)"},
        {"odd length", Ela(0) + ":04000000010203040\n" + kEof, "Invalid HEX file length at line 2"},
        {"count says more", Ela(0) + ":0500000001020304F1\n" + kEof, "Invalid HEX file length at line 2"},
        {"too short", ":0000\n", "Invalid HEX file length at line 1"},
        {"checksum", Ela(0) + ":0400000001020304F1\n" + kEof, "Incorrect HEX file format at line 2 (checksum)"},
        {"record type", Ela(0) + HexRecord(7, 0, {1}) + kEof, "Incorrect HEX file format at line 2 (record type 07)"},
        {"address record length", HexRecord(4, 0, {0}) + kData + kEof,
         "Incorrect HEX file format at line 1 (address record)"},
        {"end record with data", kData + HexRecord(1, 0, {1}), "Incorrect HEX file format at line 2 (end record with data)"},
        {"no end record", Ela(0) + kData, "Incorrect HEX file format at line 3 (no end-of-file record)"},
        {"empty file", "", "Incorrect HEX file format at line 1 (no end-of-file record)"},
        {"no data at all", Ela(0) + kEof, "No program code in the HEX file"},
        {"EEPROM only", HexText({{0xF00000, {1, 2}}}), "No program code in the HEX file"},
        {"into the boot loader", HexText({{0x7EFE, {1, 2, 3, 4}}}),
         "Program reaches into the boot loader at $7F00 at line 2"},
        {"last byte the boot loader's first", HexText({{0x7EFD, {1, 2, 3, 4}}}),
         "Program reaches into the boot loader at $7F00 at line 2"},
        {"inside the boot loader", HexText({{0, {1}}, {0x7F40, {1}}}),
         "Program reaches into the boot loader at $7F40 at line 3"},
        {"beyond program memory", HexText({{0, {1}}, {0x10000, {1}}}), "Address $010000 beyond program memory at line 4"},
        {"top of the address space", HexText({{0, {1}}}).insert(0, Ela(0xFFFF) + HexRecord(0, 0xFFFF, {1, 2})),
         "EEPROM data at $FFFFFFFF runs beyond the EEPROM at line 2"},
        {"beyond the EEPROM", HexText({{0, {1}}, {0xF000FF, {1, 2}}}), "EEPROM data at $F000FF runs beyond the EEPROM at line 4"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImages images;
        const HexReadResult r = ReadHexText(c.text, images);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(images.CodeSeen);
        EXPECT_FALSE(images.EepromSeen);
        EXPECT_EQ(images.CodeImage[0], kEmptySlot);
    }
}

TEST(HexImage, PlacesBytesByTheirFullAddress) {
    MemoryImages images;
    // CRLF line ends, lower-case digits, a first record that is data (upper address 0), a
    // segment address record, start addresses, ID locations and configuration words, and lines
    // after the end record.
    std::string text = HexRecord(0, 0x0010, {0xAB, 0xCD});
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text.insert(text.size() - 1, "\r");
    text += HexRecord(2, 0, {0x01, 0x00});           // segment 0x100: base 0x1000
    text += HexRecord(0, 0x0004, {0x11});            // 0x1004
    text += HexRecord(5, 0, {0, 0, 0, 0});
    text += Ela(0x0020) + HexRecord(0, 0, {0x55});   // ID location 0x200000: skipped
    text += Ela(0x0030) + HexRecord(0, 1, {0x22, 0x1F});  // configuration: skipped
    text += Ela(0x00F0) + HexRecord(0, 0x0002, {7, 8, 9});
    text += kEof + "garbage after the end\n";
    const HexReadResult r = ReadHexText(text, images);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(images.CodeImage[0x10], 0xAB);
    EXPECT_EQ(images.CodeImage[0x11], 0xCD);
    EXPECT_EQ(images.CodeImage[0x1004], 0x11);
    EXPECT_EQ(images.CodeImage[0x12], kEmptySlot);
    // EEPROM: one byte per address, slot = address - 0xF00000.
    EXPECT_TRUE(images.EepromSeen);
    EXPECT_EQ(images.EepromImage[1], kEmptySlot);
    EXPECT_EQ(images.EepromImage[2], 7);
    EXPECT_EQ(images.EepromImage[3], 8);
    EXPECT_EQ(images.EepromImage[4], 9);
}

TEST(HexImage, ARecordEndingJustUnderTheBootLoaderIsAccepted) {
    MemoryImages images;
    const HexReadResult r = ReadHexText(HexText({{0x7EFC, {1, 2, 3, 4}}}), images);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(images.CodeImage[0x7EFC], 1);
    EXPECT_EQ(images.CodeImage[0x7EFF], 4);
    EXPECT_EQ(images.CodeImage[0x7F00], kEmptySlot);
}

TEST(HexImage, AFirstAddressRecordIsApplied) {
    MemoryImages images;
    const HexReadResult r = ReadHexText(HexText({{0x0000, {1}}, {0xF00000, {5}}}), images);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(images.EepromImage[0], 5);
    EXPECT_EQ(images.CodeImage[0], 1);
}

TEST(HexImage, ReadsWhatGpasmWrites) {
    platform::TempFolder tmp("ldrhex-");
    const auto hex = loadertest::MakeGpasmHex(tmp.path());
    ASSERT_FALSE(hex.empty());
    MemoryImages images;
    const HexReadResult r = ReadHexFile(hex, images);
    ASSERT_TRUE(r.ok) << r.message;
    // goto 0x40: EF20 F000, little-endian.
    EXPECT_EQ(images.CodeImage[0], 0x20);
    EXPECT_EQ(images.CodeImage[1], 0xEF);
    EXPECT_EQ(images.CodeImage[2], 0x00);
    EXPECT_EQ(images.CodeImage[3], 0xF0);
    EXPECT_EQ(images.CodeImage[0x40], 0x05);  // movlw 5
    EXPECT_EQ(images.CodeImage[0x41], 0x0E);
    EXPECT_EQ(images.EepromImage[0], 1);
    EXPECT_EQ(images.EepromImage[1], 2);
    EXPECT_EQ(images.EepromImage[2], 3);
    EXPECT_EQ(images.EepromImage[3], 0x41);
    EXPECT_EQ(images.EepromImage[4], kEmptySlot);
}

TEST(HexImage, MissingFileIsReported) {
    MemoryImages images;
    const HexReadResult r = ReadHexFile("/nonexistent/x.hex", images);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Cannot Read HEX file.");
}

TEST(HexImage, FinishMovesTheResetVectorAndJumpsIntoTheBootLoader) {
    MemoryImages images;
    ASSERT_TRUE(ReadHexText(HexText({{0, {1, 2, 3, 4, 5}}, {0x7EFF, {9}}}), images).ok);
    FinishCodeImage(images);
    const std::uint16_t jump[8] = {0xA0, 0xEF, 0x3F, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(images.CodeImage[k], jump[k]) << k;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(images.CodeImage[kResetVectorCopy + k], k + 1);
    for (int k = 5; k < 8; ++k) EXPECT_TRUE(SlotEmpty(images.CodeImage[kResetVectorCopy + k]));
    EXPECT_EQ(images.CodeImage[ProgramLimit], 0xFF);
    EXPECT_EQ(images.CodeImage[0x7F37], 0xFF);
    EXPECT_EQ(images.CodeImage[0x7EFF], 9);
}

namespace {

// The same text with every LF replaced by another line end.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out.push_back(c);
    }
    return out;
}

std::uint64_t PeakKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss);
}

}  // namespace

// CR, LF and CR LF end a line alike, as in every other text the suite reads, also when a CR LF
// falls across two of the pieces the file is read in.
TEST(HexImage, ReadsEveryKindOfLineEnd) {
    const std::string lf = HexText({{0, {1, 2, 3}}, {0x20, {4}}, {0xF00000, {9}}});
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string text = WithLineEnds(lf, end);
        platform::TempFolder tmp("ldrhex-");
        const auto file = testsupport::WriteFile(tmp.path() / "p.hex", text);
        for (bool fromFile : {false, true}) {
            MemoryImages images;
            const HexReadResult r = fromFile ? ReadHexFile(file, images) : ReadHexText(text, images);
            ASSERT_TRUE(r.ok) << r.message;
            EXPECT_EQ(images.CodeImage[2], 3);
            EXPECT_EQ(images.CodeImage[0x20], 4);
            EXPECT_EQ(images.EepromImage[0], 9);
        }
    }

    // Records of 16 bytes with CR LF ends, then one sized so that its CR is the last byte of the
    // first 64 KB and its LF the first of the next: the lines are those of the text, no blank one.
    constexpr std::size_t kPiece = 65536;
    std::string text = WithLineEnds(Ela(0), "\r\n");
    std::uint32_t address = 0;
    std::size_t tail = 0;  // data bytes of the record whose CR ends the first piece
    for (;;) {
        // A record of n bytes takes 11 + 2n characters before its CR.
        const std::size_t room = kPiece - 1 - text.size();
        if (room >= 11 && (room - 11) % 2 == 0 && (room - 11) / 2 <= 255) {
            tail = (room - 11) / 2;
            break;
        }
        text += WithLineEnds(HexRecord(0, std::uint16_t(address), std::vector<std::uint8_t>(16, 0x5A)), "\r\n");
        address += 16;
    }
    text += WithLineEnds(HexRecord(0, std::uint16_t(address), std::vector<std::uint8_t>(tail, 0xA5)), "\r\n");
    ASSERT_EQ(text[kPiece - 1], '\r');
    ASSERT_EQ(text[kPiece], '\n');
    text += WithLineEnds(kEof, "\r\n");
    platform::TempFolder tmp("ldrhex-");
    MemoryImages images;
    const HexReadResult r = ReadHexFile(testsupport::WriteFile(tmp.path() / "p.hex", text), images);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(images.CodeImage[address - 1], 0x5A);
    EXPECT_EQ(images.CodeImage[address + tail - 1], 0xA5);
    EXPECT_TRUE(SlotEmpty(images.CodeImage[address + tail]));
}

// A HEX image for the board is well under 100 KB: a file of 200 MB is refused before it is read,
// at once and without taking its size in memory.
TEST(HexImage, AHugeFileIsRefusedAtOnce) {
    platform::TempFolder tmp("ldrhex-");
    const auto file = tmp.path() / "huge.hex";
    {
        std::ofstream out(file, std::ios::binary);
        out << Ela(0) << kData;
    }
    std::filesystem::resize_file(file, 200u * 1024 * 1024);  // sparse: the test costs no disk
    const std::uint64_t peak = PeakKilobytes();
    const double start = testsupport::CpuSeconds();
    MemoryImages images;
    const HexReadResult r = ReadHexFile(file, images);
    EXPECT_LT(testsupport::CpuSeconds() - start, 0.1);
    EXPECT_LT(PeakKilobytes() - peak, 8u * 1024);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "HEX file too large: 209715200 bytes (at most 4194304 are accepted)");
    EXPECT_FALSE(images.CodeSeen);

    // One enormous line is refused once it is longer than any record can be.
    const auto line = testsupport::WriteFile(tmp.path() / "line.hex", ":" + std::string(3u * 1024 * 1024, '0'));
    EXPECT_EQ(ReadHexFile(line, images).message, "Invalid HEX file length at line 1");
}

// A file that is no regular file has no size to look at first: it is held to the same bound as it
// is read.
TEST(HexImage, AStreamIsHeldToTheSameSize) {
    platform::TempFolder tmp("ldrhex-");
    const auto fifo = tmp.path() / "stream.hex";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader closes the pipe early: the writer must see EPIPE rather than be killed by SIGPIPE.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        std::string block = Ela(0);
        for (std::uint32_t a = 0; a < 0x7E00; a += 16) block += HexRecord(0, std::uint16_t(a), std::vector<std::uint8_t>(16, 1));
        std::size_t written = 0;
        while (written < 6u * 1024 * 1024) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    MemoryImages images;
    const HexReadResult r = ReadHexFile(fifo, images);
    writer.join();
    std::signal(SIGPIPE, previous);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("HEX file too large: ", 0), 0u) << r.message;
    EXPECT_FALSE(images.CodeSeen);
}
