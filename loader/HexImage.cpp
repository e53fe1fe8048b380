#include "loader/HexImage.h"

#include "loader/BoardProtocol.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdio>

namespace loader {

namespace {

// The loader's message texts for a refused file, each followed by the line.
constexpr const char* kBadLength = "Invalid HEX file length";
constexpr const char* kBadStructure = "Invalid HEX file structure";
constexpr const char* kBadFormat = "Incorrect HEX file format";

HexReadResult Refuse(const std::string& text, int line, const std::string& detail = {}) {
    HexReadResult r;
    r.line = line;
    r.message = text;
    if (line > 0) r.message += " at line " + std::to_string(line);
    if (!detail.empty()) r.message += " (" + detail + ")";
    return r;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "$%0*X", digits, value);
    return buffer;
}

enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kSegmentAddress = 0x02,
    kStartSegment = 0x03,
    kLinearAddress = 0x04,
    kStartLinear = 0x05,
};

}  // namespace

void MemoryImages::Reset() {
    CodeImage.assign(kCodeImageSlots, kEmptySlot);
    EepromImage.assign(kEepromSlots, kEmptySlot);
    CodeSeen = false;
    EepromSeen = false;
}

void BuildCodeBuffer(const std::vector<std::uint8_t>& data, std::uint32_t address, MemoryImages& images) {
    for (std::size_t k = 0; k < data.size(); ++k) {
        const std::uint32_t slot = address + static_cast<std::uint32_t>(k);
        if (slot >= images.CodeImage.size()) return;  // the reader refuses these before
        images.CodeImage[slot] = data[k];
        images.CodeSeen = true;
    }
}

void BuildDataBuffer(const std::vector<std::uint8_t>& data, std::uint32_t address, MemoryImages& images) {
    for (std::size_t k = 0; k < data.size(); ++k) {
        const std::uint32_t slot = address + static_cast<std::uint32_t>(k) - kEepromBase;
        if (slot >= images.EepromImage.size()) return;  // the reader refuses these before
        images.EepromImage[slot] = data[k];
        images.EepromSeen = true;
    }
}

HexReadResult ReadHexText(std::string_view text, MemoryImages& images) {
    images.Reset();
    auto refuse = [&](const std::string& what, int line, const std::string& detail = {}) {
        images.Reset();
        return Refuse(what, line, detail);
    };
    std::uint32_t upper = 0;  // address bits above the record's own 16
    int lineNumber = 0;
    bool ended = false;
    std::size_t pos = 0;
    std::vector<std::uint8_t> bytes;
    while (pos < text.size() && !ended) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (line.empty()) return refuse(kBadLength, lineNumber);
        if (line[0] != ':') return refuse(kBadStructure, lineNumber);
        const std::string_view digits = line.substr(1);
        if (digits.size() % 2 != 0 || digits.size() < 10) return refuse(kBadLength, lineNumber);
        bytes.clear();
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int hi = HexDigit(digits[i]);
            const int lo = HexDigit(digits[i + 1]);
            if (hi < 0 || lo < 0) return refuse(kBadStructure, lineNumber, "not a hexadecimal digit");
            bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        const std::size_t count = bytes[0];
        if (bytes.size() != count + 5) return refuse(kBadLength, lineNumber);
        unsigned sum = 0;
        for (std::uint8_t b : bytes) sum += b;
        if ((sum & 0xFF) != 0) return refuse(kBadFormat, lineNumber, "checksum");
        const std::uint32_t offset = (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[2];
        const std::uint8_t type = bytes[3];
        const std::vector<std::uint8_t> data(bytes.begin() + 4, bytes.end() - 1);

        switch (type) {
        case kEndOfFile:
            if (count != 0) return refuse(kBadFormat, lineNumber, "end record with data");
            ended = true;  // whatever follows is not part of the image
            continue;
        case kLinearAddress:
        case kSegmentAddress:
            if (count != 2 || offset != 0) return refuse(kBadFormat, lineNumber, "address record");
            upper = (static_cast<std::uint32_t>(data[0]) << 8) | data[1];
            upper = type == kLinearAddress ? upper << 16 : upper << 4;
            continue;
        case kStartSegment:
        case kStartLinear:
            // A start address means nothing to the board: it always starts at its reset vector.
            if (count != 4) return refuse(kBadFormat, lineNumber, "start address record");
            continue;
        case kData:
            break;
        default:
            return refuse(kBadFormat, lineNumber, "record type " + Hex(type, 2).substr(1));
        }
        if (data.empty()) continue;

        // 64 bits: a record at the very top of the address space must not wrap round to low memory.
        const std::uint64_t first = std::uint64_t{upper} + offset;
        const std::uint64_t last = first + data.size() - 1;
        if (first >= kEepromBase) {
            if (last >= kEepromBase + kEepromSlots)
                return refuse("EEPROM data at " + Hex(static_cast<std::uint32_t>(first), 6) + " runs beyond the EEPROM",
                              lineNumber);
            BuildDataBuffer(data, static_cast<std::uint32_t>(first), images);
        } else if (first >= kIdLocationsBase) {
            // ID locations and configuration words: the boot loader cannot write them.
            if (last >= kEepromBase) return refuse(kBadFormat, lineNumber, "record crosses into the EEPROM");
        } else if (first >= kCodeImageSlots) {
            return refuse("Address " + Hex(static_cast<std::uint32_t>(first), 6) + " beyond program memory", lineNumber);
        } else if (last >= ProgramLimit) {
            // Never cut silently: a program that does not fit must not reach the board half-written.
            return refuse("Program reaches into the boot loader at " +
                              Hex(static_cast<std::uint32_t>(std::max<std::uint64_t>(first, ProgramLimit)), 4),
                          lineNumber);
        } else {
            BuildCodeBuffer(data, static_cast<std::uint32_t>(first), images);
        }
    }
    if (!ended) return refuse(kBadFormat, lineNumber + 1, "no end-of-file record");
    if (!images.CodeSeen) return refuse("No program code in the HEX file", 0);
    return {true, {}, 0};
}

void FinishCodeImage(MemoryImages& images) {
    auto& code = images.CodeImage;
    for (std::uint32_t a = ProgramLimit; a < kResetVectorCopy; ++a) code[a] = 0xFF;
    // The boot loader leaves through 0x7F38: the program's own first instructions go there.
    for (std::uint32_t k = 0; k < 8; ++k) code[kResetVectorCopy + k] = code[k];
    for (std::uint32_t k = 0; k < 8; ++k) code[k] = kBootJump[k];
}

HexReadResult ReadHexFile(const std::filesystem::path& path, MemoryImages& images) {
    images.Reset();
    std::string text, error;
    if (!platform::ReadWholeFile(path, text, &error)) return Refuse("Cannot Read HEX file.", 0);
    return ReadHexText(text, images);
}

}  // namespace loader

