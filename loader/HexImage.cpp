#include "loader/HexImage.h"

#include "loader/BoardProtocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

namespace {

// Checks and stores the records of one file, a line at a time, so a bad file is refused at its
// first bad line without the rest being read.
class HexRecordReader {
public:
    explicit HexRecordReader(MemoryImages& images) : images_(images) { images_.Reset(); }

    // Takes the next line (without its line end). False once the file is refused or its end
    // record has been read: nothing after that is looked at.
    bool Line(std::string_view line);
    // A line that has grown past any record's length, refused before the rest of it is read.
    void RefuseLongLine() { Refuse(kBadLength, lineNumber_ + 1); }
    void Refuse(const std::string& what, int line, const std::string& detail = {}) {
        images_.Reset();
        result_ = loader::Refuse(what, line, detail);
        refused_ = true;
    }
    // The outcome once every line has been given.
    HexReadResult Finish();
    bool refused() const { return refused_; }
    const HexReadResult& result() const { return result_; }

private:
    MemoryImages& images_;
    HexReadResult result_;
    bool refused_ = false;
    bool ended_ = false;
    std::uint32_t upper_ = 0;  // address bits above the record's own 16
    int lineNumber_ = 0;
    std::vector<std::uint8_t> bytes_;
};

bool HexRecordReader::Line(std::string_view line) {
    if (refused_ || ended_) return false;
    const int lineNumber = ++lineNumber_;
    auto refuse = [&](const std::string& what, const std::string& detail = {}) {
        Refuse(what, lineNumber, detail);
        return false;
    };
    if (line.empty()) return refuse(kBadLength);
    if (line[0] != ':') return refuse(kBadStructure);
    const std::string_view digits = line.substr(1);
    if (digits.size() % 2 != 0 || digits.size() < 10) return refuse(kBadLength);
    bytes_.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexDigit(digits[i]);
        const int lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return refuse(kBadStructure, "not a hexadecimal digit");
        bytes_.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    const std::size_t count = bytes_[0];
    if (bytes_.size() != count + 5) return refuse(kBadLength);
    unsigned sum = 0;
    for (std::uint8_t b : bytes_) sum += b;
    if ((sum & 0xFF) != 0) return refuse(kBadFormat, "checksum");
    const std::uint32_t offset = (static_cast<std::uint32_t>(bytes_[1]) << 8) | bytes_[2];
    const std::uint8_t type = bytes_[3];
    const std::vector<std::uint8_t> data(bytes_.begin() + 4, bytes_.end() - 1);

    switch (type) {
    case kEndOfFile:
        if (count != 0) return refuse(kBadFormat, "end record with data");
        ended_ = true;  // whatever follows is not part of the image
        return false;
    case kLinearAddress:
    case kSegmentAddress:
        if (count != 2 || offset != 0) return refuse(kBadFormat, "address record");
        upper_ = (static_cast<std::uint32_t>(data[0]) << 8) | data[1];
        upper_ = type == kLinearAddress ? upper_ << 16 : upper_ << 4;
        return true;
    case kStartSegment:
    case kStartLinear:
        // A start address means nothing to the board: it always starts at its reset vector.
        if (count != 4) return refuse(kBadFormat, "start address record");
        return true;
    case kData:
        break;
    default:
        return refuse(kBadFormat, "record type " + Hex(type, 2).substr(1));
    }
    if (data.empty()) return true;

    // 64 bits: a record at the very top of the address space must not wrap round to low memory.
    const std::uint64_t first = std::uint64_t{upper_} + offset;
    const std::uint64_t last = first + data.size() - 1;
    if (first >= kEepromBase) {
        if (last >= kEepromBase + kEepromSlots)
            return refuse("EEPROM data at " + Hex(static_cast<std::uint32_t>(first), 6) + " runs beyond the EEPROM");
        BuildDataBuffer(data, static_cast<std::uint32_t>(first), images_);
    } else if (first >= kIdLocationsBase) {
        // ID locations and configuration words: the boot loader cannot write them.
        if (last >= kEepromBase) return refuse(kBadFormat, "record crosses into the EEPROM");
    } else if (first >= kCodeImageSlots) {
        return refuse("Address " + Hex(static_cast<std::uint32_t>(first), 6) + " beyond program memory");
    } else if (last >= ProgramLimit) {
        // Never cut silently: a program that does not fit must not reach the board half-written.
        return refuse("Program reaches into the boot loader at " +
                      Hex(static_cast<std::uint32_t>(std::max<std::uint64_t>(first, ProgramLimit)), 4));
    } else {
        BuildCodeBuffer(data, static_cast<std::uint32_t>(first), images_);
    }
    return true;
}

HexReadResult HexRecordReader::Finish() {
    if (refused_) return result_;
    if (!ended_) Refuse(kBadFormat, lineNumber_ + 1, "no end-of-file record");
    else if (!images_.CodeSeen) Refuse("No program code in the HEX file", 0);
    if (refused_) return result_;
    return {true, {}, 0};
}

// Cuts text given piece by piece into lines at CR, LF or CR LF (a CR LF split between two pieces
// is still one line end) and hands each to the record reader.
class HexLineSplitter {
public:
    explicit HexLineSplitter(HexRecordReader& reader) : reader_(reader) {}
    // False once the reader wants no more text.
    bool Feed(std::string_view piece) {
        for (char c : piece) {
            if (c == '\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == '\r';
            if (c == '\r' || c == '\n') {
                const bool more = reader_.Line(line_);
                line_.clear();
                if (!more) return false;
                continue;
            }
            if (line_.size() >= kMaxRecordChars) {
                reader_.RefuseLongLine();
                return false;
            }
            line_.push_back(c);
        }
        return true;
    }
    // The last line, when the file does not end with a line end.
    void End() {
        if (!line_.empty()) reader_.Line(line_);
        line_.clear();
    }

private:
    // ":", then count, address, type, 255 data bytes and the checksum, two digits each.
    static constexpr std::size_t kMaxRecordChars = 1 + 2 * (1 + 2 + 1 + 255 + 1);
    HexRecordReader& reader_;
    std::string line_;
    bool afterCr_ = false;
};

std::string TooLarge(std::uint64_t size) {
    return "HEX file too large: " + std::to_string(size) + " bytes (at most " + std::to_string(kMaxHexFileBytes) +
           " are accepted)";
}

}  // namespace

HexReadResult ReadHexText(std::string_view text, MemoryImages& images) {
    HexRecordReader reader(images);
    HexLineSplitter lines(reader);
    if (lines.Feed(text)) lines.End();
    return reader.Finish();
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refuse("Cannot Read HEX file.", 0);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Refused before a byte is read: a file this size is no program for the board.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxHexFileBytes)
        return Refuse(TooLarge(static_cast<std::uint64_t>(info.st_size)), 0);

    HexRecordReader reader(images);
    HexLineSplitter lines(reader);
    std::uint64_t total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            images.Reset();
            return Refuse("Cannot Read HEX file.", 0);
        }
        if (n == 0) {
            lines.End();
            break;
        }
        // A file that grows while it is read, or one that is no regular file, is held to the
        // same size.
        total += static_cast<std::uint64_t>(n);
        if (total > kMaxHexFileBytes) {
            images.Reset();
            return Refuse(TooLarge(total), 0);
        }
        if (!lines.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    }
    return reader.Finish();
}

}  // namespace loader
