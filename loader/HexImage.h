#pragma once
// The Intel HEX file of a compiled program, read into the two memory images the download sends:
// program memory and data EEPROM. The whole file is checked before the board is contacted, so a
// bad file is refused with its line number and nothing reaches the board. Lines are checked as
// they are read (CR, LF or CR LF end them), so the first bad line ends the reading, and a file far
// larger than any program for the board is refused before it is read at all.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace loader {

// A slot holds a byte (0 to 255) or kEmptySlot; a slot whose high byte is 0xFF counts as empty.
inline constexpr std::uint16_t kEmptySlot = 0xFFFF;
inline bool SlotEmpty(std::uint16_t slot) { return (slot & 0xFF00) == 0xFF00; }

// A HEX image of the whole program memory, EEPROM and configuration is well under 100 KB of text.
inline constexpr std::uint64_t kMaxHexFileBytes = 4u * 1024 * 1024;

struct MemoryImages {
    std::vector<std::uint16_t> CodeImage;    // indexed by byte address, 0 to 0x7FFF
    std::vector<std::uint16_t> EepromImage;  // indexed by EEPROM address, 0 to 255
    bool CodeSeen = false;                   // at least one byte of program memory
    bool EepromSeen = false;                 // at least one EEPROM byte

    MemoryImages() { Reset(); }
    // Every slot empty (the image reset at the start of every Write command).
    void Reset();
};

struct HexReadResult {
    bool ok = false;
    std::string message;  // the failure, as the window shows it
    int line = 0;         // the line it concerns (0: the file as a whole)
};

// Reads and checks `text` (the file's contents) into `images`, which are reset first. On failure
// the images are reset again: either the whole file is taken or nothing.
HexReadResult ReadHexText(std::string_view text, MemoryImages& images);
// The same for a file.
HexReadResult ReadHexFile(const std::filesystem::path& path, MemoryImages& images);

// Stores the data bytes of one record at its full address: program bytes one per address.
void BuildCodeBuffer(const std::vector<std::uint8_t>& data, std::uint32_t address, MemoryImages& images);
// EEPROM bytes, one per address, as the assembler writes them: slot = address - 0xF00000.
void BuildDataBuffer(const std::vector<std::uint8_t>& data, std::uint32_t address, MemoryImages& images);

// Prepares the code image for sending: the block 0x7F00-0x7F37 erased, the program's first 8
// bytes moved to 0x7F38, and a jump into the boot loader written at address 0.
void FinishCodeImage(MemoryImages& images);

}  // namespace loader
