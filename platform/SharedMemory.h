#pragma once
// Named shared memory and a named mutex, shared between processes of one user: the stand-in for
// a paging-file mapping (CreateFileMapping/MapViewOfFile) and a named mutex (CreateMutex).
// Both live in POSIX shared memory (shm_open) under a per-user name with mode 0600; an object of
// that name that another user owns, or that others may open, is refused.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The system name of a per-user shared object: "/tarvel-<uid>-<name>", with any character other
// than letters, digits, '_', '-' and '.' replaced by '_'.
std::string SharedObjectName(const std::string& name);

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens the block `name`, creating it with `size` zero bytes when it does not exist yet; an
    // existing block is shared as it is (it must hold at least `size` bytes). Does nothing when
    // already open. False (with a reason in error()) when it cannot be opened or mapped.
    bool Open(const std::string& name, std::size_t size);
    // Unmaps the block. The block itself stays for other users of it until Remove.
    void Close();
    // Removes the name from the system (mapped views stay valid until closed).
    static void Remove(const std::string& name);

    bool IsOpen() const { return data_ != nullptr; }
    // True when this Open made the block (and it started zero-filled).
    bool created() const { return created_; }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    const std::string& error() const { return error_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool created_ = false;
    std::string error_;
};

// A process-shared, robust mutex in its own shared block: when a holder dies, the next Lock
// obtains it anyway.
class SharedMutex {
public:
    SharedMutex() = default;
    ~SharedMutex();
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    // Opens (or creates) the mutex `name`.
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const { return state_ != nullptr; }

    // Waits at most `timeoutMs` for the mutex; true when it was obtained.
    bool Lock(int timeoutMs);
    // Releases it; true on success (false when this thread does not hold it).
    bool Unlock();
    const std::string& error() const { return block_.error(); }

private:
    struct State;
    SharedMemory block_;
    State* state_ = nullptr;
};

}  // namespace platform
