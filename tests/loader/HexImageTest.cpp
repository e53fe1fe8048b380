#include "loader/HexImage.h"

#include "loader/BoardProtocol.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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
