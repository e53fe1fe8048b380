/*
 * Reads and writes strings, integers and bytes in a shared block through one moving cursor,
 * Position. The cursor belongs to the object, not to the block, so each side of a channel has its
 * own. The read and write methods take no lock themselves: callers put them between Lock and
 * Unlock, as HandleClientMessage and Fetch do.
 */
#include "loader/cMMObject.h"

#include <algorithm>
#include <cstring>

namespace loader {

namespace {
constexpr int kLockWaitMs = 500;
}

TMMObject::TMMObject(std::string name) : Name(std::move(name)) {}

TMMObject::~TMMObject() { Close(); }

void TMMObject::Open(int size) {
    if (block_.IsOpen() || size <= 0) return;
    // Size is set only once the block is open, so a failed attempt leaves 0 and Open can be tried
    // again.
    if (!block_.Open(Name, static_cast<std::size_t>(size))) return;
    Size = size;
    Mutex.Open(Name + "Mutex");
}

void TMMObject::Close() {
    if (block_.IsOpen()) {
        block_.Close();
        Size = 0;
        Position = 0;
    }
    Mutex.Close();
}

bool TMMObject::Lock() { return Mutex.Lock(kLockWaitMs); }

bool TMMObject::Unlock() { return Mutex.Unlock(); }

void TMMObject::WriteString(const std::string& text) {
    if (!block_.IsOpen() || Position < 0 || Position >= Size) return;
    std::uint8_t* view = block_.data();
    // One byte is held back for the terminator: with Size 512 and Position 500, at most 11
    // characters are copied and the zero lands no later than 511.
    const std::size_t room = static_cast<std::size_t>(Size - Position - 1);
    const std::size_t n = std::min(text.size(), room);
    std::memcpy(view + Position, text.data(), n);
    view[Position + n] = 0;
    Position += static_cast<int>(text.size()) + 1;
}

std::string TMMObject::ReadString() {
    if (!block_.IsOpen() || Position < 0 || Position >= Size) return {};
    const char* start = reinterpret_cast<const char*>(block_.data() + Position);
    const std::size_t n = strnlen(start, static_cast<std::size_t>(Size - Position));
    Position += static_cast<int>(n) + 1;
    return std::string(start, n);
}

namespace {
// Subtracting from size, not adding to position, avoids overflow. For 4 bytes in a block of 512
// the last position that fits is 508.
bool Fits(int position, int count, int size) { return position >= 0 && count <= size && position <= size - count; }
}  // namespace

void TMMObject::WriteInteger(std::int32_t value) {
    if (!block_.IsOpen()) return;
    if (!Fits(Position, 4, Size)) {
        Overrun = true;
        return;
    }
    const auto v = static_cast<std::uint32_t>(value);
    std::uint8_t* p = block_.data() + Position;
    // Shifts fix the byte order whatever the host's: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    Position += 4;
}

void TMMObject::WriteByte(std::uint8_t value) {
    if (!block_.IsOpen()) return;
    if (!Fits(Position, 1, Size)) {
        Overrun = true;
        return;
    }
    block_.data()[Position++] = value;
}

std::int32_t TMMObject::ReadInteger() {
    if (!block_.IsOpen()) return 0;
    if (!Fits(Position, 4, Size)) {
        Overrun = true;
        return 0;
    }
    const std::uint8_t* p = block_.data() + Position;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    Position += 4;
    return static_cast<std::int32_t>(v);
}

std::uint8_t TMMObject::ReadByte() {
    if (!block_.IsOpen()) return 0;
    if (!Fits(Position, 1, Size)) {
        Overrun = true;
        return 0;
    }
    return block_.data()[Position++];
}

}  // namespace loader
