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

}  // namespace loader
