/*
 * Carries small named messages between processes as datagrams on Unix sockets, with one socket
 * file per endpoint in a common folder. Open binds the socket and sets the handle; sending encodes
 * a message and goes through SendTo, and receiving goes through ReadOne, which decodes it.
 * Requests, answers and plain messages arrive on the same socket, so NextReply moves the plain
 * ones it meets to a queue that Receive empties first. Send matches an answer to its request by
 * sender and sequence number. The queue, handle and sequence counter are plain members without a
 * lock.
 */
#include "platform/MessageBus.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Wire form of one datagram: a fixed header, then the message name.
constexpr char kMagic[4] = {'T', 'V', 'M', 'B'};
constexpr std::uint8_t kFlagReplyWanted = 1;
constexpr std::uint8_t kFlagIsReply = 2;
// The sum is 32 bytes. Encode and Decode must keep to this order of fields, and a change of layout
// has to change this sum too.
constexpr std::size_t kHeaderSize = 4 + 1 + 1 + 2 + 4 + 8 + 8 + 4;  // magic, version, flags, name length, w, l, from, seq
// Encode cuts longer names to this length and ReadOne sizes its buffer by it: the largest datagram
// Encode makes is 32 + 255 = 287 bytes.
constexpr std::size_t kMaxName = 255;
constexpr const char* kSocketPrefix = "ep-";

// Appends the value's bytes in the machine's own order, without padding; both ends of a Unix
// socket run on the same machine.
template <typename T>
void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies with memcpy because a field may lie at an unaligned address, and moves `p` past it. The
// caller must have checked that enough bytes remain.
template <typename T>
T Take(const char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

std::string Encode(const BusMessage& m, std::uint64_t from, std::uint8_t flags) {
    std::string out(kMagic, 4);
    Put<std::uint8_t>(out, 1);
    Put<std::uint8_t>(out, flags);
    const std::size_t nameLength = std::min(m.name.size(), kMaxName);
    Put<std::uint16_t>(out, static_cast<std::uint16_t>(nameLength));
    Put<std::uint32_t>(out, m.wParam);
    Put<std::uint64_t>(out, m.lParam);
    Put<std::uint64_t>(out, from);
    Put<std::uint32_t>(out, m.sequence);
    out.append(m.name, 0, nameLength);
    return out;
}

// Accepts a datagram only when magic, version and exact length fit: a name of 5 bytes needs 32 + 5
// = 37 bytes in all. The size test comes first because the Take calls rely on a full header.
std::optional<BusMessage> Decode(const char* data, std::size_t size, std::uint8_t* flags) {
    if (size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0) return std::nullopt;
    const char* p = data + 4;
    if (Take<std::uint8_t>(p) != 1) return std::nullopt;
    *flags = Take<std::uint8_t>(p);
    const std::size_t nameLength = Take<std::uint16_t>(p);
    if (kHeaderSize + nameLength != size) return std::nullopt;
    BusMessage m;
    m.wParam = Take<std::uint32_t>(p);
    m.lParam = Take<std::uint64_t>(p);
    m.from = Take<std::uint64_t>(p);
    m.sequence = Take<std::uint32_t>(p);
    m.name.assign(p, nameLength);
    m.replyWanted = (*flags & kFlagReplyWanted) != 0;
    return m;
}

bool FillAddress(const fs::path& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    const std::string s = path.string();
    // The terminating null has to fit as well, hence >= and not >.
    if (s.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

std::uint64_t NewHandle() {
    // Unique among the live endpoints: the process id, and a counter within the process.
    static std::atomic<std::uint32_t> counter{0};
    // The process id fills the high half and the counter the low: the first endpoint of process
    // 4660 (0x1234) is 0x0000123400000001. EndpointsOfProcess depends on this layout.
    return (static_cast<std::uint64_t>(::getpid()) << 32) | (++counter);
}

// Turns a fixed deadline into the time-out of the next wait, so a loop of several waits keeps to
// its total time. A deadline already past gives 0, never a negative number, which poll would take
// as "wait for ever".
int MillisecondsLeft(std::chrono::steady_clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool PreparePrivateFolder(const fs::path& folder, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = folder.string() + ": " + why;
        return false;
    };
    // mkdir makes one level only, so the parent must exist. A folder already there is no error
    // yet: the checks below decide.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    struct stat st{};
    // lstat does not follow links, so a symbolic link to a folder fails the next test.
    if (::lstat(folder.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("not a folder");
    if (st.st_uid != ::geteuid()) return fail("owned by another user");
    // 077 covers the group's and others' bits: 0700 passes, while 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0) return fail("open to other users");
    return true;
}

fs::path DefaultBusFolder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path folder = (runtime && *runtime) ? fs::path(runtime) / "tarvel"
                                           : fs::path("/tmp") / ("tarvel-" + std::to_string(::geteuid()));
    if (!PreparePrivateFolder(folder, error)) return {};
    return folder;
}

MessageEndpoint::MessageEndpoint(fs::path folder) : folder_(std::move(folder)) {}

MessageEndpoint::~MessageEndpoint() { Close(); }

fs::path MessageEndpoint::PathOf(std::uint64_t handle) const {
    char name[32];
    // Sixteen digits with leading zeros, such as "ep-0000123400000001"; the fixed width lets
    // EndpointsOfProcess compare the first eight with a process id.
    std::snprintf(name, sizeof name, "%s%016llx", kSocketPrefix, static_cast<unsigned long long>(handle));
    return folder_ / name;
}

bool MessageEndpoint::Open() {
    if (fd_ >= 0) return true;
    error_.clear();
    if (folder_.empty()) {
        folder_ = DefaultBusFolder(&error_);
        if (folder_.empty()) return false;
    } else if (!PreparePrivateFolder(folder_, &error_)) {
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    const std::uint64_t handle = NewHandle();
    sockaddr_un addr;
    if (!FillAddress(PathOf(handle), addr)) {
        error_ = "message folder path too long: " + folder_.string();
        ::close(fd);
        return false;
    }
    ::unlink(addr.sun_path);  // a leftover of a dead process with our id
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Set only after bind has succeeded, so a failed Open leaves the endpoint closed and may be
    // repeated.
    fd_ = fd;
    handle_ = handle;
    return true;
}

void MessageEndpoint::Close() {
    // A second call, such as the destructor's after an explicit Close, does nothing.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(PathOf(handle_).c_str());
    fd_ = -1;
    // Reset only after the unlink, since the socket's file name is made from the handle.
    handle_ = 0;
    pending_.clear();
}

bool MessageEndpoint::SendTo(const fs::path& path, const BusMessage& message, std::uint8_t flags) {
    if (fd_ < 0) return false;
    sockaddr_un addr;
    if (!FillAddress(path, addr)) return false;
    const std::string wire = Encode(message, handle_, flags);
    for (;;) {
        // MSG_DONTWAIT turns a full receiver queue into an error instead of a wait.
        ssize_t n = ::sendto(fd_, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                             reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        if (n == static_cast<ssize_t>(wire.size())) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ECONNREFUSED || errno == ENOENT)) {
            // A missing socket file and one without a bound socket get the same code, which
            // Broadcast tests to remove dead entries.
            errno = ECONNREFUSED;  // tell the caller the endpoint is gone
        }
        return false;
    }
}

bool MessageEndpoint::Post(std::uint64_t to, const BusMessage& message) {
    return SendTo(PathOf(to), message, 0);
}

int MessageEndpoint::Broadcast(const BusMessage& message) {
    if (fd_ < 0) return 0;
    const fs::path own = PathOf(handle_);
    int reached = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 tests just the start of the name.
        if (name.rfind(kSocketPrefix, 0) != 0 || entry.path() == own) continue;
        if (!entry.is_socket(ec)) continue;
        if (SendTo(entry.path(), message, 0)) {
            ++reached;
        } else if (errno == ECONNREFUSED) {
            // Nobody reads it any more: the program that bound it has ended without closing.
            ::unlink(entry.path().c_str());
        }
    }
    return reached;
}

// Reads before it looks at the clock, so a time-out of 0 still takes a message already queued. It
// polls only when nothing is there, then reads again whatever poll answered. Foreign datagrams are
// skipped without extending the deadline.
std::optional<BusMessage> MessageEndpoint::ReadOne(int timeoutMs, bool* isReply) {
    if (fd_ < 0) return std::nullopt;
    char buffer[kHeaderSize + kMaxName];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        sockaddr_un sender{};
        // recvfrom overwrites the length with the sender's, so it is set anew in each round.
        socklen_t senderLength = sizeof sender;
        ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender),
                               &senderLength);
        if (n >= 0) {
            std::uint8_t flags = 0;
            auto m = Decode(buffer, static_cast<std::size_t>(n), &flags);
            if (!m) continue;  // not ours: dropped
            // The sender names itself in the message; believe it only when the socket it was
            // sent from is that endpoint's own (a forged handle reads as 0, "unknown").
            const size_t pathLength = senderLength > offsetof(sockaddr_un, sun_path)
                                          ? strnlen(sender.sun_path, senderLength - offsetof(sockaddr_un, sun_path))
                                          : 0;
            // The address is the path text the sender gave to bind, so both ends must spell the
            // folder the same way. A sender that was never bound has no path and also ends up as
            // 0.
            if (std::string(sender.sun_path, pathLength) != PathOf(m->from).string()) m->from = 0;
            *isReply = (flags & kFlagIsReply) != 0;
            return m;
        }
        if (errno == EINTR) continue;
        // EAGAIN means the queue is empty; other errors end the wait at once.
        if (errno != EAGAIN) return std::nullopt;
        const int left = MillisecondsLeft(until);
        if (left <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, left);
    }
}

std::optional<std::uint32_t> MessageEndpoint::Ask(std::uint64_t to, const BusMessage& message) {
    BusMessage out = message;
    // Set on a copy, so the caller's message stays unchanged. The number is used up even if
    // sending fails.
    out.sequence = nextSequence_++;
    if (!SendTo(PathOf(to), out, kFlagReplyWanted)) return std::nullopt;
    return out.sequence;
}

std::optional<BusMessage> MessageEndpoint::NextReply(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool isReply = false;
        auto m = ReadOne(MillisecondsLeft(until), &isReply);
        if (!m) return std::nullopt;
        if (isReply) return m;
        pending_.push_back(std::move(*m));
    }
}

// Answers that do not match are discarded while this waits, so collect the answers to open Ask
// calls with NextReply first.
std::optional<bool> MessageEndpoint::Send(std::uint64_t to, const BusMessage& message, int timeoutMs) {
    const auto sequence = Ask(to, message);
    if (!sequence) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto m = NextReply(MillisecondsLeft(until));
        if (!m) return std::nullopt;
        // The sequence number tells requests to the same endpoint apart: if request 7 timed out,
        // its late answer is not taken for that of request 8.
        if (m->from == to && m->sequence == *sequence) return m->wParam != 0;
        // a late reply of an earlier Send is dropped
    }
}

std::vector<std::uint64_t> MessageEndpoint::EndpointsOfProcess(std::uint32_t pid) const {
    std::vector<std::uint64_t> found;
    if (pid == 0 || folder_.empty()) return found;
    char prefix[32];
    // Process 4660 gives "ep-00001234"; the eight digits after it are the counter, which the
    // length test below accounts for.
    std::snprintf(prefix, sizeof prefix, "%s%08x", kSocketPrefix, pid);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != std::strlen(prefix) + 8 || name.rfind(prefix, 0) != 0 || !entry.is_socket(ec)) continue;
        const std::uint64_t handle = std::strtoull(name.c_str() + std::strlen(kSocketPrefix), nullptr, 16);
        // This endpoint is left out, so PostToProcess with the program's own id reaches only its
        // other endpoints.
        if (handle != handle_) found.push_back(handle);
    }
    return found;
}

int MessageEndpoint::PostToProcess(std::uint32_t pid, const BusMessage& message) {
    int reached = 0;
    for (std::uint64_t to : EndpointsOfProcess(pid))
        if (Post(to, message)) ++reached;
    return reached;
}

std::optional<BusMessage> MessageEndpoint::Receive(int timeoutMs) {
    // Kept messages arrived before whatever the socket still holds, so they go first to preserve
    // the order.
    if (!pending_.empty()) {
        BusMessage m = std::move(pending_.front());
        pending_.pop_front();
        return m;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool isReply = false;
        auto m = ReadOne(MillisecondsLeft(until), &isReply);
        if (!m || !isReply) return m;
        // A reply that nobody waits for any more: skip it.
    }
}

void MessageEndpoint::Reply(const BusMessage& message, bool handled) {
    if (!message.replyWanted) return;
    BusMessage answer;
    answer.wParam = handled ? 1 : 0;
    answer.sequence = message.sequence;
    // The result is ignored: when the asker has gone or its handle reads as 0, no answer arrives
    // anywhere.
    SendTo(PathOf(message.from), answer, kFlagIsReply);
}

}  // namespace platform
