#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::string ProcessStatus::Describe() const {
    if (!started) return "could not be started: " + error;
    if (stopped) return "stopped before it ended by itself";
    if (exited) return "exit code " + std::to_string(exitCode);
    return std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

namespace {

void RecordExit(ProcessStatus& status, int st) {
    if (WIFEXITED(st)) {
        status.exited = true;
        status.exitCode = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        status.signal = WTERMSIG(st);
    }
}

// A descriptor that becomes readable when the process ends; -1 on a kernel without pidfds.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

// Our environment with the overrides put in place of (or after) the variables they name.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : overrides)
            replaced = replaced || (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=');
        if (!replaced) env.emplace_back(entry);
    }
    for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
    return env;
}

}  // namespace

Process::~Process() {
    if (outFd_ >= 0) ::close(outFd_);
    outFd_ = -1;
    // Never leave a zombie or an orphan behind, nor wait for ever on a child that ignores SIGTERM.
    End();
    if (pidFd_ >= 0) ::close(pidFd_);
}

void Process::SetEnvironment(const std::string& name, const std::string& value) {
    for (auto& entry : environment_)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    environment_.emplace_back(name, value);
}

void Process::Reaped(std::optional<int> waitStatus) {
    pid_ = -1;
    if (pidFd_ >= 0) ::close(pidFd_);
    pidFd_ = -1;
    if (waitStatus) RecordExit(status_, *waitStatus);
}

namespace {

// What the child does to its descriptors before the program starts, in this order.
struct ChildSetup {
    ChildOutput output = ChildOutput::Inherit;
    int pipeWrite = -1;           // Pipe: the write end, onto 1 and 2
    const char* folder = nullptr; // the working folder, or none
    ProcessLimits limits;
    bool detached = false;        // a session of its own
};

// Opens /dev/null onto `target`; the errno on failure, else 0. Async-signal-safe.
int NullOnto(int target, int flags) {
    int fd = ::open("/dev/null", flags);
    if (fd < 0) return errno;
    if (fd != target) {
        if (::dup2(fd, target) < 0) return errno;
        ::close(fd);
    }
    return 0;
}

// The child tells its parent which errno stopped it, and ends.
[[noreturn]] void ChildFailed(int report, int error) {
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// The child's side of a start with bounds, between fork and exec: only async-signal-safe calls,
// since another thread of the parent may have held a lock of the allocator or of stdio at the
// fork. Reports the errno of a failed step through `report` and ends; never returns.
[[noreturn]] void RunChild(const ChildSetup& setup, const char* program, char* const argv[], char* const envp[],
                           int report, const sigset_t& mask) {
    auto fail = [report](int error) { ChildFailed(report, error); };
    // The child starts with default signal dispositions even if we ignore some; only then may
    // the signals the parent blocked for the fork come in.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGTERM, SIGPIPE}) ::sigaction(sig, &dfl, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    int error = 0;
    if (setup.output == ChildOutput::Null) {
        if ((error = NullOnto(1, O_WRONLY)) || (error = NullOnto(2, O_WRONLY))) fail(error);
    } else if (setup.output == ChildOutput::Pipe) {
        for (int target : {1, 2}) {
            // dup2 onto itself would keep the close-on-exec flag of the pipe's end.
            if (setup.pipeWrite == target ? ::fcntl(target, F_SETFD, 0) < 0 : ::dup2(setup.pipeWrite, target) < 0)
                fail(errno);
        }
    }
    if ((error = NullOnto(0, O_RDONLY))) fail(error);
    if (setup.detached && ::setsid() < 0) fail(errno);
    if (setup.folder && ::chdir(setup.folder) != 0) fail(errno);
    // The bounds hold from the program's first instruction on.
    if (setup.limits.memoryBytes) {
        const struct rlimit memory {setup.limits.memoryBytes, setup.limits.memoryBytes};
        if (::setrlimit(RLIMIT_AS, &memory) != 0) fail(errno);
    }
    if (setup.limits.cpuSeconds) {
        // SIGXCPU at the soft limit, SIGKILL a second later should it be caught.
        const struct rlimit cpu {setup.limits.cpuSeconds, setup.limits.cpuSeconds + 1};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0) fail(errno);
    }
    ::execve(program, argv, envp);
    ChildFailed(report, errno);
}

// Starts the program with bounds: posix_spawn has no way to set them in the child before the
// program starts, and bounds set from outside afterwards (prlimit) come too late, when the child
// may have run its first steps or all of them. So: fork, set them in the child, exec. The pipe
// `report` tells the parent whether the exec happened (it closes unread) or which errno stopped it.
int ForkWithLimits(const ChildSetup& setup, const char* program, char* const argv[], char* const envp[],
                   pid_t& pid) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    // Kept clear of 0, 1 and 2 (free in a parent started without them), which the child reopens.
    for (int& fd : report) {
        if (fd > 2) continue;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        fd = moved;
    }
    if (report[0] < 0 || report[1] < 0) {
        for (int fd : report)
            if (fd >= 0) ::close(fd);
        return EMFILE;
    }
    // No handler of ours may run in the child before its dispositions are back to default.
    sigset_t all, saved;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved);
    pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        RunChild(setup, program, argv, envp, report[1], saved);
    }
    const int forkError = pid < 0 ? errno : 0;
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ::close(report[1]);
    if (forkError) {
        ::close(report[0]);
        return forkError;
    }
    int childError = 0;
    ssize_t n;
    while ((n = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n <= 0) return 0;  // closed by the exec: the program runs
    // The child has ended without starting the program: reap it here.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return childError ? childError : EIO;
}

}  // namespace

bool Process::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                    ChildOutput output, const std::filesystem::path& workingFolder) {
    status_ = ProcessStatus{};
    int pipeFds[2] = {-1, -1};
    if (output == ChildOutput::Pipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        status_.error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }

    std::string prog = program.string();
    std::vector<char*> argv;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envCopy;
    std::vector<char*> envp;
    if (!environment_.empty()) {
        envCopy = ChildEnvironment(environment_);
        for (auto& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    char* const* childEnv = envp.empty() ? environ : envp.data();

    pid_t pid = -1;
    int rc;
    if (limits_.memoryBytes || limits_.cpuSeconds) {
        ChildSetup setup;
        setup.output = output;
        setup.pipeWrite = pipeFds[1];
        std::string folder = workingFolder.string();
        setup.folder = workingFolder.empty() ? nullptr : folder.c_str();
        setup.limits = limits_;
        setup.detached = detached_;
        rc = ForkWithLimits(setup, prog.c_str(), argv.data(), childEnv, pid);
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (output == ChildOutput::Null) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        } else if (output == ChildOutput::Pipe) {
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        }
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // The child starts with default signal dispositions even if we ignore some.
        sigset_t def;
        sigemptyset(&def);
        sigaddset(&def, SIGINT);
        sigaddset(&def, SIGTERM);
        sigaddset(&def, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &def);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | (detached_ ? POSIX_SPAWN_SETSID : 0));
        rc = ::posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), childEnv);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (rc != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        status_.error = prog + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    pidFd_ = OpenPidFd(pid);
    outFd_ = pipeFds[0];
    status_.started = true;
    return true;
}

void Process::ReadAllOutput(std::string& out) {
    if (outFd_ < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(outFd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
}

ProcessStatus Process::Wait() {
    if (pid_ <= 0) return status_;
    int st = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &st, 0)) < 0 && errno == EINTR) {
    }
    if (r < 0) {
        status_.error = std::string("waitpid: ") + std::strerror(errno);
        Reaped(std::nullopt);
        return status_;
    }
    Reaped(st);
    return status_;
}

WaitEvent Process::Await(int fd, int timeoutMs) {
    const bool running = pid_ > 0;
    if (!running && fd < 0) return WaitEvent::Ended;
    pollfd fds[2];
    nfds_t count = 0;
    if (running && pidFd_ >= 0) fds[count++] = pollfd{pidFd_, POLLIN, 0};
    const nfds_t fdSlot = count;
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    // Without a pidfd the end can only be looked for: then at short intervals.
    constexpr int kFallbackMs = 5;
    int timeout = timeoutMs;
    if (running && pidFd_ < 0 && (timeout < 0 || timeout > kFallbackMs)) timeout = kFallbackMs;
    const int r = ::poll(fds, count, timeout);
    if (r > 0 && fd >= 0 && (fds[fdSlot].revents & (POLLIN | POLLHUP | POLLERR))) return WaitEvent::Readable;
    if (!running) return WaitEvent::Ended;
    return Poll() ? WaitEvent::Other : WaitEvent::Ended;
}

ProcessStatus Process::WaitOrStop(const std::function<bool()>& stop, std::string* out) {
    // How often the stop condition is looked at; the child's end and its output wake the wait
    // at once.
    constexpr int kStopCheckMs = 50;
    using Clock = std::chrono::steady_clock;
    Clock::time_point killAt{};
    std::string sink;
    std::string& text = out ? *out : sink;
    // Takes what the pipe holds now; closes it at its end. True when something was read.
    auto readSome = [&] {
        if (outFd_ < 0) return false;
        char buf[4096];
        ssize_t n = ::read(outFd_, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        ::close(outFd_);
        outFd_ = -1;
        return false;
    };
    while (Poll()) {
        if (!status_.stopped && stop && stop()) {
            status_.stopped = true;
            ::kill(pid_, SIGTERM);
            killAt = Clock::now() + std::chrono::seconds(1);
        } else if (status_.stopped && Clock::now() >= killAt) {
            ::kill(pid_, SIGKILL);
        }
        if (Await(outFd_, kStopCheckMs) == WaitEvent::Readable) readSome();
    }
    if (!status_.error.empty()) return status_;
    // What the child printed just before it ended; a pipe kept open by a grandchild is not
    // waited for.
    for (;;) {
        if (outFd_ < 0) break;
        pollfd p{outFd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !readSome()) break;
    }
    return status_;
}

bool Process::Poll() {
    if (pid_ <= 0) return false;
    int st = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &st, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return true;
    if (r < 0) {
        status_.error = std::string("waitpid: ") + std::strerror(errno);
        Reaped(std::nullopt);
    } else {
        Reaped(st);
    }
    return false;
}

bool Process::WaitFor(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Poll()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        Await(-1, static_cast<int>(left));
    }
    return true;
}

void Process::Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

void Process::Terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

void Process::End(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (WaitFor(static_cast<int>(grace.count()))) return;
    // SIGKILL cannot be caught or ignored, so this wait ends.
    ::kill(pid_, SIGKILL);
    Wait();
}

ProcessStatus RunProcessUntil(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::function<bool()>& stop, ChildOutput output, std::string* captured,
                              const std::filesystem::path& workingFolder, const ProcessLimits& limits,
                              const EnvironmentOverrides& environment) {
    Process p;
    p.SetLimits(limits);
    for (const auto& [name, value] : environment) p.SetEnvironment(name, value);
    if (!p.Start(program, args, output, workingFolder)) return p.status();
    return p.WaitOrStop(stop, captured);
}

std::function<bool()> AfterTimeLimit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    return [end] { return std::chrono::steady_clock::now() >= end; };
}

ProcessStatus RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         ChildOutput output, std::string* captured,
                         const std::filesystem::path& workingFolder, const EnvironmentOverrides& environment) {
    Process p;
    for (const auto& [name, value] : environment) p.SetEnvironment(name, value);
    if (!p.Start(program, args, output, workingFolder)) return p.status();
    if (output == ChildOutput::Pipe) {
        std::string sink;
        p.ReadAllOutput(captured ? *captured : sink);
    }
    return p.Wait();
}

}  // namespace platform
