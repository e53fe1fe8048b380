#pragma once
// Starting another program of the suite (or gpasm) and waiting for it: posix_spawn (fork and exec
// when the child gets resource bounds) with an argv vector and an absolute program path, never a
// shell string.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class ChildOutput {
    Inherit,  // the child writes to our stdout/stderr
    Null,     // "hidden": the child's output goes to /dev/null
    Pipe,     // stdout and stderr together on one pipe that the parent reads
};

struct ProcessStatus {
    bool started = false;   // false: could not be started (see error)
    bool exited = false;    // ended through exit(); false when a signal ended it
    int exitCode = -1;      // valid when exited
    int signal = 0;         // valid when !exited
    std::string error;      // why it could not be started or waited for
    bool stopped = false;   // the caller's stop condition ended it (WaitOrStop)
    // True only for a normal exit with code 0: a signal always counts as failure.
    bool Succeeded() const { return started && exited && exitCode == 0; }
    // A one-line account for diagnostics ("exit code 3", "killed by signal 9").
    std::string Describe() const;
};

// Bounds of a child's resources, set in the child before its program starts (0: no bound). A
// child that exceeds its memory bound finds its allocations refused; one past its CPU bound gets
// SIGXCPU, then SIGKILL.
struct ProcessLimits {
    unsigned long long memoryBytes = 0;  // address space (RLIMIT_AS)
    unsigned cpuSeconds = 0;             // processor time (RLIMIT_CPU)
};

// What ended a wait for a child (Process::Await).
enum class WaitEvent {
    Ended,     // the child has ended and is reaped (status() tells how)
    Readable,  // the descriptor has something to read, or is at its end
    Other,     // the time ran out or a signal came
};

// How long a child asked to end (SIGTERM) by End() or the destructor has before SIGKILL.
inline constexpr std::chrono::milliseconds kEndGracePeriod{2000};

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // A child that still runs is ended (End()) and reaped: never a zombie, an orphan or a hang.
    ~Process();

    // Starts `program` (an absolute or relative path, never looked up in PATH) with `args`
    // (not including argv[0]). With ChildOutput::Pipe, OutputFd() reads what it prints.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               ChildOutput output = ChildOutput::Inherit,
               const std::filesystem::path& workingFolder = {});
    // For the next Start: resource bounds, and an environment variable given its own value in the
    // child (the rest of the environment is ours).
    void SetLimits(const ProcessLimits& limits) { limits_ = limits; }
    void SetEnvironment(const std::string& name, const std::string& value);
    // For the next Start: the child gets a session (and process group) of its own, so that
    // nothing sent to ours (a terminal's hang-up or Ctrl+C, the end of a desktop session run
    // from ours) reaches it: for a program meant to outlive us.
    void SetDetached(bool detached) { detached_ = detached; }
    int OutputFd() const { return outFd_; }
    // Reads everything the child still prints (Pipe mode) into `out`, until end of file.
    void ReadAllOutput(std::string& out);
    // Waits for the child to end, without a time limit.
    ProcessStatus Wait();
    // Waits for the child to end while `stop` (checked every few milliseconds) is false; in Pipe
    // mode what it prints is added to `out` meanwhile. When `stop` turns true the child gets
    // SIGTERM, then SIGKILL if it has not ended a second later, and the status says `stopped`.
    ProcessStatus WaitOrStop(const std::function<bool()>& stop, std::string* out = nullptr);
    // Looks without waiting: true while the child still runs. Once it has ended its status is
    // recorded (status()) and later calls answer false at once.
    bool Poll();
    // Waits at most `timeoutMs` for the child to end; true when it has ended (or never ran).
    bool WaitFor(int timeoutMs);
    // The one wait of every loop that watches a child: sleeps until the child ends, `fd` (when
    // not -1) has something to read, a signal comes (the Cancel handlers interrupt it), or
    // `timeoutMs` passes (-1: no limit). The child's end wakes it at once (a pidfd): no wait loop
    // of the suite sleeps past it. Once the child has ended, it still waits for `fd`.
    WaitEvent Await(int fd, int timeoutMs);
    // True while a started child has not been reaped yet.
    bool Running() const { return pid_ > 0; }
    // Asks the child to end (SIGTERM).
    void Terminate();
    // Ends a running child and reaps it: SIGTERM, then SIGKILL once `grace` has passed without
    // it ending (a child that ignores or only notes SIGTERM cannot keep the caller waiting).
    void End(std::chrono::milliseconds grace = kEndGracePeriod);
    // Sends `sig` to a running child (the driver's Cancel is SIGINT).
    void Signal(int sig);
    int pid() const { return pid_; }
    const ProcessStatus& status() const { return status_; }

private:
    // Records how the reaped child ended (nothing when waitpid failed) and lets go of its pidfd.
    void Reaped(std::optional<int> waitStatus);
    int pid_ = -1;
    int pidFd_ = -1;  // readable once the child has ended; -1 where the kernel has none
    int outFd_ = -1;
    ProcessStatus status_;
    ProcessLimits limits_;
    bool detached_ = false;
    std::vector<std::pair<std::string, std::string>> environment_;
};

// Environment variables given their own values in a child (Process::SetEnvironment).
using EnvironmentOverrides = std::vector<std::pair<std::string, std::string>>;

// Starts a program and waits for it.
ProcessStatus RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         ChildOutput output = ChildOutput::Null, std::string* captured = nullptr,
                         const std::filesystem::path& workingFolder = {}, const EnvironmentOverrides& environment = {});

// Starts a program and waits for it until it ends or `stop` turns true (see WaitOrStop).
ProcessStatus RunProcessUntil(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::function<bool()>& stop, ChildOutput output = ChildOutput::Null,
                              std::string* captured = nullptr, const std::filesystem::path& workingFolder = {},
                              const ProcessLimits& limits = {}, const EnvironmentOverrides& environment = {});

// A stop condition for WaitOrStop: true once `limit` has passed since it was made.
std::function<bool()> AfterTimeLimit(std::chrono::milliseconds limit);

}  // namespace platform
