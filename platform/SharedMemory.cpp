/*
 * Shares a block of memory, and a mutex living in such a block, between processes of one user
 * through POSIX shared memory. Exclusive creation decides which process is the creator; the others
 * wait up to kSetUpWait, first for the block to reach its size and, for a mutex, then for the
 * ready mark. SharedMutex builds on SharedMemory and uses its created() flag to choose between
 * setting the mutex up and waiting for it. Closing drops just this process's mapping, while the
 * named object lives on until Remove.
 */
#include "platform/SharedMemory.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Must differ from zero, because a new block starts zero-filled and zero therefore means "not set
// up yet".
constexpr std::uint32_t kMutexReady = 0x54564D58;  // "TVMX": the creator has set the mutex up

// How long an opener waits for a creator that is still setting the object up.
constexpr auto kSetUpWait = std::chrono::seconds(2);

}  // namespace

std::string SharedObjectName(const std::string& name) {
    // The effective user id keeps equal names of different users apart.
    std::string out = "/tarvel-" + std::to_string(::geteuid()) + "-";
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-' || c == '.';
        // Names that differ just in replaced characters meet in one object: "a b" and "a_b" both
        // end in "a_b".
        out += plain ? c : '_';
    }
    return out;
}

SharedMemory::~SharedMemory() { Close(); }

bool SharedMemory::Open(const std::string& name, std::size_t size) {
    // Neither name nor size is compared with the open block; call Close first to switch to another
    // one.
    if (data_) return true;
    error_.clear();
    created_ = false;
    const std::string sysName = SharedObjectName(name);
    // O_EXCL makes creation atomic: of several processes starting together exactly one succeeds,
    // and the rest get EEXIST and open the existing object below.
    int fd = ::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created_ = true;
        // A new object has size 0; growing it fills it with zero bytes. If that fails, the name is
        // removed again so that later openers do not wait for a size that will not come.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            error_ = std::strerror(errno);
            ::close(fd);
            ::shm_unlink(sysName.c_str());
            return false;
        }
    } else if (errno == EEXIST) {
        fd = ::shm_open(sysName.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    auto fail = [&](const std::string& why) {
        error_ = why;
        ::close(fd);
        created_ = false;
        return false;
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    // Only our own private object is trusted: another user could have made one under our name
    // to read or feed what we exchange.
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return fail("shared block " + sysName + " is not private to this user");
    // A creator in another process may not have sized it yet.
    const auto until = std::chrono::steady_clock::now() + kSetUpWait;
    // The creator passes at once, since its size is already set. Mapping before the size is there
    // would end in SIGBUS on first access.
    while (static_cast<std::size_t>(st.st_size) < size && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    }
    if (static_cast<std::size_t>(st.st_size) < size)
        return fail("shared block " + sysName + " is smaller than " + std::to_string(size) + " bytes");
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) return fail(std::strerror(errno));
    ::close(fd);  // the mapping keeps the object alive
    data_ = static_cast<std::uint8_t*>(view);
    size_ = size;
    return true;
}

void SharedMemory::Close() {
    if (!data_) return;
    ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

void SharedMemory::Remove(const std::string& name) { ::shm_unlink(SharedObjectName(name).c_str()); }

// This layout is shared memory content, so every process that opens the same mutex must agree on
// it.
struct SharedMutex::State {
    std::atomic<std::uint32_t> ready;
    pthread_mutex_t mutex;
};

SharedMutex::~SharedMutex() { Close(); }

bool SharedMutex::Open(const std::string& name) {
    if (state_) return true;
    if (!block_.Open(name, sizeof(State))) return false;
    auto* state = reinterpret_cast<State*>(block_.data());
    if (block_.created()) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        // With error checking, locking twice from one thread or unlocking a mutex held elsewhere
        // returns an error, which Lock and Unlock turn into false, instead of a deadlock or
        // undefined behaviour.
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
        pthread_mutex_init(&state->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        // Must come last: the release store pairs with the acquire load in the waiting branch, so
        // whoever sees the mark also sees the finished mutex.
        state->ready.store(kMutexReady, std::memory_order_release);
    } else {
        const auto until = std::chrono::steady_clock::now() + kSetUpWait;
        while (state->ready.load(std::memory_order_acquire) != kMutexReady) {
            if (std::chrono::steady_clock::now() >= until) {
                // Unmaps the block so that a later Open starts over instead of finding it already
                // open.
                block_.Close();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state_ = state;
    return true;
}

// The mutex is not destroyed, because other processes may still be using it.
void SharedMutex::Close() {
    state_ = nullptr;
    block_.Close();
}

bool SharedMutex::Lock(int timeoutMs) {
    if (!state_) return false;
    // pthread_mutex_timedlock takes an absolute CLOCK_REALTIME time, not a duration. For 1500 ms
    // starting at 10.7 s, the sums are 11 s and 1200000000 ns; the carry below makes that 12.2 s,
    // as tv_nsec must stay under one second.
    timespec until{};
    ::clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    int rc = pthread_mutex_timedlock(&state_->mutex, &until);
    // The lock is held in this case too. Without the pthread_mutex_consistent call, the next
    // unlock would leave the mutex permanently unusable.
    if (rc == EOWNERDEAD) {
        // The holder died while holding it; what it guarded is a text block that the next
        // writer rewrites whole, so taking over is safe.
        pthread_mutex_consistent(&state_->mutex);
        return true;
    }
    return rc == 0;
}

bool SharedMutex::Unlock() {
    if (!state_) return false;
    return pthread_mutex_unlock(&state_->mutex) == 0;
}

}  // namespace platform
