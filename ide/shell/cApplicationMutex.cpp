#include "ide/shell/cApplicationMutex.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ide {

namespace {

// The block's layout (see the header).
constexpr std::size_t kHolderAt = 4, kEntriesAt = 8, kIdSize = 8;

// Where the waiting entries end; the block's size when they do not fit (a block not written by
// this layout), so that nothing is added to it.
std::size_t EntriesEnd(const std::uint8_t* d) {
    std::size_t at = kEntriesAt;
    for (unsigned i = 0; i < d[0]; ++i) {
        if (at + kIdSize >= kInstanceBlockSize) return kInstanceBlockSize;
        const void* zero = std::memchr(d + at + kIdSize, 0, kInstanceBlockSize - at - kIdSize);
        if (!zero) return kInstanceBlockSize;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - d) + 1;
    }
    return at;
}

// Takes the entry at `at` (ending before `next`) out of the block: the later ones move up.
void RemoveEntry(std::uint8_t* d, std::size_t at, std::size_t next) {
    const std::size_t end = EntriesEnd(d);
    std::memmove(d + at, d + next, end - next);
    std::memset(d + end - (next - at), 0, next - at);
    --d[0];
}

// The entry of `id`: its start and the start of the next, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> FindEntry(const std::uint8_t* d, std::uint64_t id) {
    std::size_t at = kEntriesAt;
    for (unsigned i = 0; i < d[0]; ++i) {
        if (at + kIdSize >= kInstanceBlockSize) return std::nullopt;
        const void* zero = std::memchr(d + at + kIdSize, 0, kInstanceBlockSize - at - kIdSize);
        if (!zero) return std::nullopt;
        const std::size_t next = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - d) + 1;
        std::uint64_t entryId = 0;
        std::memcpy(&entryId, d + at, kIdSize);
        if (entryId == id) return std::make_pair(at, next);
        at = next;
    }
    return std::nullopt;
}

}  // namespace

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
    // A start may try again after the IDE it handed its name to has ended: the block that IDE
    // made is gone with it, and is opened anew by its name when needed.
    block_.Close();
    mutex_.Close();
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
    handOverId_ = 0;
    const std::size_t need = kIdSize + fileName.size() + 1;
    if (kEntriesAt + need > kInstanceBlockSize) {
        error_ = "the file name is too long to hand over (" + std::to_string(fileName.size()) + " bytes)";
        return false;
    }
    if (!OpenBlock()) return false;
    static std::atomic<std::uint32_t> counter{0};
    const std::uint64_t id = static_cast<std::uint64_t>(::getpid()) << 32 | ++counter;
    // Earlier names not taken yet stay: this one is added after them, once there is room.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    bool written = false;
    for (;;) {
        if (mutex_.Lock(500)) {
            std::uint8_t* d = block_.data();
            const std::size_t end = EntriesEnd(d);
            if (d[0] < 255 && end + need <= kInstanceBlockSize) {
                std::memcpy(d + end, &id, kIdSize);
                std::memcpy(d + end + kIdSize, fileName.data(), fileName.size());
                d[end + kIdSize + fileName.size()] = 0;
                ++d[0];
                written = true;
            }
            mutex_.Unlock();
        }
        if (written || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!written) {
        error_ = "the running IDE has not taken the files handed to it before";
        return false;
    }
    handOverId_ = id;
    platform::MessageEndpoint sender(folder_);
    if (sender.Open()) {
        platform::BusMessage m;
        m.name = kInstanceMessage;
        sender.Broadcast(m);
    }
    return true;
}

bool TApplicationInstance::HolderGone() {
    // The lock free: no IDE runs now. Only looked at, and let go at once.
    const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free) return true;
    }
    // Another start may hold the lock by now: the IDE this block belongs to is the one whose
    // process id it holds.
    std::uint32_t holder = 0;
    std::memcpy(&holder, block_.data() + kHolderAt, sizeof holder);
    return holder != 0 && ::kill(static_cast<pid_t>(holder), 0) != 0 && errno == ESRCH;
}

bool TApplicationInstance::Withdraw() {
    if (handOverId_ == 0 || !mutex_.Lock(2000)) return false;
    std::uint8_t* d = block_.data();
    const auto entry = FindEntry(d, handOverId_);
    if (entry) RemoveEntry(d, entry->first, entry->second);
    mutex_.Unlock();
    return entry.has_value();
}

TApplicationInstance::Fate TApplicationInstance::AwaitTaken(int waitMs) {
    if (handOverId_ == 0) return Fate::NotTaken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        bool waiting = true;
        if (mutex_.Lock(500)) {
            waiting = FindEntry(block_.data(), handOverId_).has_value();
            mutex_.Unlock();
        }
        if (!waiting) return Fate::Taken;
        // Taken after all when it is no longer there to withdraw.
        if (HolderGone()) return Withdraw() ? Fate::HolderGone : Fate::Taken;
        if (std::chrono::steady_clock::now() >= deadline) return Withdraw() ? Fate::NotTaken : Fate::Taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TApplicationInstance::Listen() {
    if (OpenBlock() && mutex_.Lock(500)) {
        const auto self = static_cast<std::uint32_t>(::getpid());
        std::memcpy(block_.data() + kHolderAt, &self, sizeof self);
        mutex_.Unlock();
    }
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
        const std::size_t end = EntriesEnd(d);
        if (end > kEntriesAt + kIdSize && end <= kInstanceBlockSize) {
            const std::size_t next = kEntriesAt + kIdSize + std::strlen(reinterpret_cast<const char*>(d + kEntriesAt + kIdSize)) + 1;
            out = std::string(reinterpret_cast<const char*>(d + kEntriesAt + kIdSize));
            RemoveEntry(d, kEntriesAt, next);
        } else {
            // Not this layout's: dropped whole, rather than read past its end.
            std::memset(d + kEntriesAt, 0, kInstanceBlockSize - kEntriesAt);
            d[0] = 0;
        }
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
