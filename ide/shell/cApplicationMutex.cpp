#include "ide/shell/cApplicationMutex.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace ide {

TApplicationInstance::TApplicationInstance(std::filesystem::path folder)
    : folder_(folder.empty() ? platform::DefaultBusFolder(&error_) : std::move(folder)), endpoint_(folder_) {
    if (!folder_.empty()) lockFile_ = folder_ / "TarvelIDE.lock";
}

TApplicationInstance::~TApplicationInstance() {
    if (lockFd_ < 0) return;
    // The IDE that held the lock ends: its block goes with it (a later first start makes a new
    // one), before the lock is freed for that start.
    block_.Close();
    mutex_.Close();
    const std::string name = InstanceBlockName(folder_);
    platform::SharedMemory::Remove(name);
    platform::SharedMemory::Remove(name + "Mutex");
    ::close(lockFd_);
}

bool TApplicationInstance::Detect() {
    first_ = true;
    if (lockFile_.empty()) return first_;
    std::string why;
    platform::PreparePrivateFolder(folder_, &why);
    lockFd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        error_ = std::string("cannot open ") + lockFile_.string() + ": " + std::strerror(errno);
        return first_;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return first_;
    if (errno == EWOULDBLOCK) first_ = false;
    else error_ = std::string("cannot lock ") + lockFile_.string() + ": " + std::strerror(errno);
    ::close(lockFd_);
    lockFd_ = -1;
    return first_;
}

std::string InstanceBlockName(const std::filesystem::path& folder) {
    // The folder as the lock file's own: two spellings of one folder share one lock, so they
    // share one block. FNV-1a over the path, as 16 hex digits.
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(folder, ec);
    if (ec || key.empty()) key = folder;
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : key.string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(kInstanceBlockName) + "_" + hex;
}

bool TApplicationInstance::OpenBlock() {
    if (block_.IsOpen() && mutex_.IsOpen()) return true;
    const std::string name = InstanceBlockName(folder_);
    if (!block_.Open(name, kInstanceBlockSize)) {
        error_ = block_.error();
        return false;
    }
    if (!mutex_.Open(name + "Mutex")) {
        error_ = mutex_.error();
        return false;
    }
    return true;
}

bool TApplicationInstance::HandOver(const std::string& fileName, int waitMs) {
    bool written = false;
    if (OpenBlock()) {
        // An earlier hand-over that the running IDE has not taken yet would be overwritten: wait
        // for it, so that two quick starts both have their file opened.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const bool locked = mutex_.Lock(500);
            if (locked && (block_.data()[0] == 0 || std::chrono::steady_clock::now() >= deadline)) {
                std::uint8_t* d = block_.data();
                const std::size_t n = std::min(fileName.size(), kInstanceBlockSize - 2);
                d[0] = 1;
                std::memcpy(d + 1, fileName.data(), n);
                d[1 + n] = 0;
                mutex_.Unlock();
                written = true;
                break;
            }
            if (locked) mutex_.Unlock();
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    platform::MessageEndpoint sender(folder_);
    if (sender.Open()) {
        platform::BusMessage m;
        m.name = kInstanceMessage;
        sender.Broadcast(m);
    }
    return written;
}

bool TApplicationInstance::Listen() {
    OpenBlock();
    if (endpoint_.IsOpen()) return true;
    if (!endpoint_.Open()) {
        error_ = endpoint_.error();
        return false;
    }
    return true;
}

std::optional<std::string> TApplicationInstance::TakeHandOver() {
    if (!OpenBlock()) return std::nullopt;
    if (!mutex_.Lock(500)) return std::nullopt;
    std::uint8_t* d = block_.data();
    std::optional<std::string> out;
    if (d[0] != 0) {
        const char* name = reinterpret_cast<const char*>(d + 1);
        out = std::string(name, strnlen(name, kInstanceBlockSize - 1));
        d[0] = 0;
    }
    mutex_.Unlock();
    return out;
}

bool TApplicationInstance::HandOverWaiting() {
    if (!OpenBlock() || !mutex_.Lock(500)) return false;
    const bool waiting = block_.data()[0] != 0;
    mutex_.Unlock();
    return waiting;
}

}  // namespace ide
