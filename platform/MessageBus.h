#pragma once
// Messages between the programs of one user: the stand-in for registered window messages,
// PostMessage, SendMessage and broadcasts to all top-level windows. Every endpoint (a "window")
// is an AF_UNIX datagram socket in one private folder; its handle names its socket file.
// Posting never waits for the receiver; Send waits until the receiver has handled the message.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct BusMessage {
    std::string name;          // the registered message, such as "WM_TARVEL18_SERVER"
    std::uint32_t wParam = 0;  // first parameter (the code)
    std::uint64_t lParam = 0;  // second parameter (a handle, a slot number ...)
    std::uint64_t from = 0;    // handle of the sending endpoint, filled in on receipt
    std::uint32_t sequence = 0;
    bool replyWanted = false;  // sent with Send: the receiver answers with Reply
};

// The folder of the endpoints: $XDG_RUNTIME_DIR/tarvel, or /tmp/tarvel-<uid> when XDG_RUNTIME_DIR
// is unset. Created with mode 0700 when missing; an existing folder must be a real folder owned by
// this user that nobody else may enter. Empty path (and a reason in `error`) when not usable.
std::filesystem::path DefaultBusFolder(std::string* error = nullptr);
// The same check and creation for a given folder.
bool PreparePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

class MessageEndpoint {
public:
    // `folder` empty: DefaultBusFolder().
    explicit MessageEndpoint(std::filesystem::path folder = {});
    ~MessageEndpoint();
    MessageEndpoint(const MessageEndpoint&) = delete;
    MessageEndpoint& operator=(const MessageEndpoint&) = delete;

    // Binds this endpoint's socket in the folder; false with a reason in error().
    bool Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // This endpoint's handle (never 0 once open) and its socket, for a poll loop or a notifier.
    std::uint64_t handle() const { return handle_; }
    int fd() const { return fd_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Queues `message` for the endpoint `to` without waiting; false when it is gone or its queue
    // is full.
    bool Post(std::uint64_t to, const BusMessage& message);
    // Posts to every other endpoint in the folder; answers how many took it. Sockets whose
    // owner has gone are removed on the way.
    int Broadcast(const BusMessage& message);
    // Sends and waits at most `timeoutMs` until the receiver has handled it: its answer (whether
    // it handled the message), or nothing on time-out. Messages that arrive meanwhile are kept
    // for Receive.
    std::optional<bool> Send(std::uint64_t to, const BusMessage& message, int timeoutMs);
    // Sends without waiting, asking for an answer: the message's sequence number, which the
    // answer carries (NextReply), or nothing when the endpoint is gone.
    std::optional<std::uint32_t> Ask(std::uint64_t to, const BusMessage& message);
    // The next answer to an Ask, waiting at most `timeoutMs`: wParam is the receiver's answer,
    // `from` and `sequence` say to what. Other messages that arrive meanwhile are kept for Receive.
    std::optional<BusMessage> NextReply(int timeoutMs);
    // The endpoints in the folder that belong to process `pid` (a handle carries its process id):
    // the stand-in for the top-level windows of a process.
    std::vector<std::uint64_t> EndpointsOfProcess(std::uint32_t pid) const;
    // Posts to every endpoint of process `pid`; answers how many took it.
    int PostToProcess(std::uint32_t pid, const BusMessage& message);
    // The next incoming message, waiting at most `timeoutMs` (0: only what is there).
    std::optional<BusMessage> Receive(int timeoutMs);
    // Answers a message received with replyWanted.
    void Reply(const BusMessage& message, bool handled);

    const std::string& error() const { return error_; }

private:
    std::filesystem::path PathOf(std::uint64_t handle) const;
    bool SendTo(const std::filesystem::path& path, const BusMessage& message, std::uint8_t flags);
    std::optional<BusMessage> ReadOne(int timeoutMs, bool* isReply);

    std::filesystem::path folder_;
    int fd_ = -1;
    std::uint64_t handle_ = 0;
    std::uint32_t nextSequence_ = 1;
    std::deque<BusMessage> pending_;
    std::string error_;
};

}  // namespace platform
