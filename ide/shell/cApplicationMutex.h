#pragma once
// One IDE per user's runtime folder (one login): the first start holds an advisory lock on
// $XDG_RUNTIME_DIR/tarvel/TarvelIDE.lock (freed by the system when its holder dies). A later
// start writes its file name into the 512-byte hand-over block "VERNADEL_CORVID_IDE_IB_<key>"
// (byte 0: 1 = a hand-over is waiting, then the zero-terminated name), tells the running IDE
// through the message "WM_VERNADEL_CORVID_IDE" and ends without a window. The lock file, the
// block and the message all belong to that one folder: the key is made from its path
// (InstanceBlockName), so an IDE of another login never takes this login's hand-over.
#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ide {

inline constexpr const char* kInstanceMessage = "WM_VERNADEL_CORVID_IDE";
inline constexpr const char* kInstanceBlockName = "VERNADEL_CORVID_IDE_IB";
inline constexpr std::size_t kInstanceBlockSize = 512;

// The hand-over block's name for the runtime folder `folder` (its mutex adds "Mutex").
std::string InstanceBlockName(const std::filesystem::path& folder);

class TApplicationInstance {
public:
    // `folder` empty: the user's message folder (also where the lock file lies).
    explicit TApplicationInstance(std::filesystem::path folder = {});
    ~TApplicationInstance();

    // Decides whether this start is the first. Only a lock that another process holds makes a
    // second start; when the lock file cannot be made at all this start runs as the first.
    bool Detect();
    bool FirstInstance() const { return first_; }

    // Second start: waits (at most `waitMs`) until an earlier hand-over has been taken, writes
    // this one under the block's lock and broadcasts the message. False when the block could not
    // be written.
    bool HandOver(const std::string& fileName, int waitMs = 2000);

    // First start: listens for the message (the endpoint's socket for a notifier).
    bool Listen();
    platform::MessageEndpoint& Endpoint() { return endpoint_; }
    // Takes a waiting hand-over: the file name (empty when the later start had none), or nothing
    // when none was waiting. Clears the waiting byte.
    std::optional<std::string> TakeHandOver();
    // True while a hand-over waits to be taken (it stays waiting).
    bool HandOverWaiting();

    const std::filesystem::path& LockFile() const { return lockFile_; }
    const std::string& error() const { return error_; }

private:
    bool OpenBlock();
    std::filesystem::path folder_;
    std::filesystem::path lockFile_;
    int lockFd_ = -1;
    bool first_ = true;
    platform::SharedMemory block_;
    platform::SharedMutex mutex_;
    platform::MessageEndpoint endpoint_;
    std::string error_;
};

}  // namespace ide
