#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

Process::~Process() {
    if (outFd_ >= 0) ::close(outFd_);
    outFd_ = -1;
    End();
}

bool Process::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                    ChildOutput output, const std::filesystem::path& workingFolder) {
    status_ = ProcessStatus{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (output == ChildOutput::Null) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else if (output == ChildOutput::Pipe) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            status_.error = std::string("pipe: ") + std::strerror(errno);
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    std::string prog = program.string();
    std::vector<char*> argv;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal dispositions even if we ignore some.
    sigset_t def;
    sigemptyset(&def);
    sigaddset(&def, SIGINT);
    sigaddset(&def, SIGTERM);
    sigaddset(&def, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &def);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    pid_t pid;
    int rc = ::posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (rc != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        status_.error = prog + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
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
    pid_ = -1;
    if (r < 0) {
        status_.error = std::string("waitpid: ") + std::strerror(errno);
        return status_;
    }
    if (WIFEXITED(st)) {
        status_.exited = true;
        status_.exitCode = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        status_.signal = WTERMSIG(st);
    }
    return status_;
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

}  // namespace

ProcessStatus Process::WaitOrStop(const std::function<bool()>& stop, std::string* out) {
    constexpr int kPollMs = 20;
    using Clock = std::chrono::steady_clock;
    Clock::time_point killAt{};
    std::string sink;
    std::string& text = out ? *out : sink;
    // Reads what the pipe holds now; closes it at its end. True when something was read.
    auto drain = [&](int timeoutMs) {
        if (outFd_ < 0) {
            if (timeoutMs > 0) ::poll(nullptr, 0, timeoutMs);
            return false;
        }
        pollfd p{outFd_, POLLIN, 0};
        int r = ::poll(&p, 1, timeoutMs);
        if (r <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(outFd_, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) return true;
        ::close(outFd_);
        outFd_ = -1;
        return false;
    };
    while (pid_ > 0) {
        drain(kPollMs);
        int st = 0;
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            RecordExit(status_, st);
            break;
        }
        if (r < 0 && errno != EINTR) {
            status_.error = std::string("waitpid: ") + std::strerror(errno);
            pid_ = -1;
            return status_;
        }
        if (!status_.stopped && stop && stop()) {
            status_.stopped = true;
            ::kill(pid_, SIGTERM);
            killAt = Clock::now() + std::chrono::seconds(1);
        } else if (status_.stopped && Clock::now() >= killAt) {
            ::kill(pid_, SIGKILL);
        }
    }
    // What the child printed just before it ended; a pipe kept open by a grandchild is not
    // waited for.
    while (drain(0)) {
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
    pid_ = -1;
    if (r < 0)
        status_.error = std::string("waitpid: ") + std::strerror(errno);
    else
        RecordExit(status_, st);
    return false;
}

bool Process::WaitFor(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Poll()) {
        if (Clock::now() >= until) return false;
        ::poll(nullptr, 0, 5);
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
                              const std::filesystem::path& workingFolder) {
    Process p;
    if (!p.Start(program, args, output, workingFolder)) return p.status();
    return p.WaitOrStop(stop, captured);
}

std::function<bool()> AfterTimeLimit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    return [end] { return std::chrono::steady_clock::now() >= end; };
}

ProcessStatus RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         ChildOutput output, std::string* captured,
                         const std::filesystem::path& workingFolder) {
    Process p;
    if (!p.Start(program, args, output, workingFolder)) return p.status();
    if (output == ChildOutput::Pipe) {
        std::string sink;
        p.ReadAllOutput(captured ? *captured : sink);
    }
    return p.Wait();
}

}  // namespace platform
