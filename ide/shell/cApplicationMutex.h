#pragma once
// One IDE per user's runtime folder (one login): the first start holds an advisory lock on
// $XDG_RUNTIME_DIR/tarvel/TarvelIDE.lock (freed by the system when its holder dies). A later
// start adds its file name to the 512-byte hand-over block "VERNADEL_CORVID_IDE_IB_<key>", tells
// the running IDE through the message "WM_VERNADEL_CORVID_IDE", and waits until that IDE has
// taken the name; it ends without a window. The block: byte 0 the number of names waiting, bytes
// 4-7 the process id of the IDE that takes them, then from byte 8 one entry per name (the 8-byte
// id of the start that wrote it, then the zero-terminated name), oldest first. The lock file, the
// block and the message all belong to that one folder: the key is made from its path
// (InstanceBlockName), so an IDE of another login never takes this login's hand-over.
#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"

#include <filesystem>
#include <cstdint>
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

    // Second start: adds `fileName` to the block under its lock (waiting at most `waitMs` for
    // room while earlier names fill it) and broadcasts the message. False, with nothing written
    // and error() telling why, when the block cannot be opened or has no room for the name: a
    // name waiting there is never overwritten.
    bool HandOver(const std::string& fileName, int waitMs = 2000);
    // What became of this start's name.
    enum class Fate {
        Taken,       // the running IDE took it
        HolderGone,  // the IDE ended without taking it (the name is withdrawn): start again
        NotTaken,    // still waiting after the time given (the name is withdrawn)
    };
    // Waits at most `waitMs` for the running IDE to take the name HandOver wrote. The IDE takes
    // it from its own event loop, once no question or dialog is up (a close's questions, a
    // compile); the IDE ending first, or the time running out, takes the name back out of the
    // block, so that no name is left there that nobody opens.
    Fate AwaitTaken(int waitMs);

    // First start: listens for the message (the endpoint's socket for a notifier) and writes its
    // process id into the block (a waiting start tells from it whether its taker still runs).
    bool Listen();
    platform::MessageEndpoint& Endpoint() { return endpoint_; }
    // Takes the oldest waiting hand-over: the file name (empty when the later start had none),
    // or nothing when none was waiting.
    std::optional<std::string> TakeHandOver();
    // True while a hand-over waits to be taken (it stays waiting).
    bool HandOverWaiting();

    const std::filesystem::path& LockFile() const { return lockFile_; }
    const std::string& error() const { return error_; }

private:
    bool OpenBlock();
    // Whether the IDE that takes the names has ended: its lock is free, or the process whose id
    // it wrote into the block runs no more.
    bool HolderGone();
    // Takes this start's entry out of the block; true when it was still there.
    bool Withdraw();
    std::filesystem::path folder_;
    std::filesystem::path lockFile_;
    int lockFd_ = -1;
    bool first_ = true;
    platform::SharedMemory block_;
    platform::SharedMutex mutex_;
    platform::MessageEndpoint endpoint_;
    std::string error_;
    std::uint64_t handOverId_ = 0;  // the id of this start's entry, 0 before HandOver
};

}  // namespace ide
