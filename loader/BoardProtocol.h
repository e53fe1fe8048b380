#pragma once
// What the loader and the board's boot-loader firmware agree on, in one place.
#include <cstdint>

namespace loader {

// --- Values fixed by the firmware and the board's USB converter, not by this program. ---
// The values below are our choice until the firmware's own are at hand: the sync and
// acknowledgment bytes must equal the firmware's, and the product id the one the board's
// converter reports (its vendor is FTDI). Change them here and nowhere else.
inline constexpr std::uint8_t kSyncByte = 0x55;         // wakes the boot loader
inline constexpr std::uint8_t kAckByte = 0x06;          // "accepted", after the handshake and each packet
inline constexpr std::uint16_t kBoardUsbVendor = 0x0403;
inline constexpr std::uint16_t kBoardUsbProduct = 0x6001;
// Text that the board's converter carries in its USB product name.
inline constexpr const char* kBoardDescription = "Tarvel18 Serial Port";

// --- Memory layout of the PIC18F25K20 with the boot loader at the top of program memory. ---
inline constexpr std::uint32_t ProgramLimit = 0x7F00;      // first byte the loader writes itself
inline constexpr std::uint32_t kBootLoaderEntry = 0x7F40;  // target of the GOTO written at address 0
inline constexpr std::uint32_t kResetVectorCopy = 0x7F38;  // the program's first 8 bytes go here
inline constexpr std::uint32_t kRowSize = 0x40;            // one erase row, one code packet
inline constexpr std::uint32_t kCodeImageSlots = 0x8000;   // program memory: 32 KB
inline constexpr std::uint32_t kEepromSlots = 256;         // data EEPROM
inline constexpr std::uint32_t kEepromBase = 0xF00000;     // EEPROM bytes in the HEX file
inline constexpr std::uint32_t kIdLocationsBase = 0x200000;  // ID locations and configuration words:
                                                             // the boot loader cannot write them
// The reset vector that sends the board into its boot loader: GOTO 0x7F40, then 4 erased bytes.
inline constexpr std::uint8_t kBootJump[8] = {0xA0, 0xEF, 0x3F, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr std::uint8_t kEepromPacketMark = 0x40;  // first byte of an EEPROM packet

// --- Line timing. ---
inline constexpr unsigned kBaudRate = 115200;
inline constexpr int kByteTimeoutMs = 200;  // one-byte read or write

}  // namespace loader
