#include "platform/Process.h"
#include "platform/AssemblerRunner.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <cerrno>
#include <csignal>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

using platform::ChildOutput;
using platform::RunProcess;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `script` in /bin/sh and waits (at most 5 s) until it has printed "ready": by then a
// `trap` before the echo is in force, so a signal sent next meets it.
std::unique_ptr<platform::Process> StartReady(const std::string& script) {
    auto p = std::make_unique<platform::Process>();
    if (!p->Start("/bin/sh", {"-c", script}, ChildOutput::Pipe)) return nullptr;
    std::string out;
    const auto until = Clock::now() + testsupport::kEventWait;
    while (out.find("ready\n") == std::string::npos && Clock::now() < until) {
        pollfd fd{p->OutputFd(), POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buf[64];
        const ssize_t n = ::read(p->OutputFd(), buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    if (out.find("ready\n") == std::string::npos) return nullptr;
    return p;
}

bool Gone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `exec sleep` leaves no grandchild behind: the signals reach the sleeping program itself, which
// keeps an ignored SIGTERM ignored.
constexpr const char* kObeysTerm = "echo ready; exec sleep 30";
constexpr const char* kIgnoresTerm = "trap '' TERM; echo ready; exec sleep 30";

}  // namespace

TEST(Process, ExitCodesAndCapturedOutput) {
    std::string out;
    auto st = RunProcess("/bin/sh", {"-c", "echo hello; echo err >&2; exit 3"}, ChildOutput::Pipe, &out);
    EXPECT_TRUE(st.started);
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.exitCode, 3);
    EXPECT_FALSE(st.Succeeded());
    EXPECT_EQ(out, "hello\nerr\n");
    EXPECT_TRUE(RunProcess("/bin/true", {}).Succeeded());
}

TEST(Process, ArgumentsAreNeverInterpretedByAShell) {
    std::string out;
    auto st = RunProcess("/bin/echo", {"a; rm -rf /", "$(x)", "\"q\""}, ChildOutput::Pipe, &out);
    EXPECT_TRUE(st.Succeeded());
    EXPECT_EQ(out, "a; rm -rf / $(x) \"q\"\n");
}

TEST(Process, ASignalCountsAsFailure) {
    auto st = RunProcess("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_TRUE(st.started);
    EXPECT_FALSE(st.exited);
    EXPECT_EQ(st.signal, 9);
    EXPECT_FALSE(st.Succeeded());
    EXPECT_NE(st.Describe().find("signal 9"), std::string::npos);
}

TEST(Process, AMissingProgramIsReportedNotCrashed) {
    auto st = RunProcess("/nonexistent/prog", {});
    EXPECT_FALSE(st.started);
    EXPECT_FALSE(st.Succeeded());
    EXPECT_NE(st.Describe().find("could not be started"), std::string::npos);
}

// A detached child has a session (and process group) of its own, with and without bounds (the
// two ways a child is started); a plain one shares ours.
TEST(Process, ADetachedChildLeadsASessionOfItsOwn) {
    for (bool bounded : {false, true}) {
        for (bool detached : {false, true}) {
            platform::Process p;
            p.SetDetached(detached);
            if (bounded) p.SetLimits({0, 60});
            ASSERT_TRUE(p.Start("/bin/sleep", {"30"}, platform::ChildOutput::Null)) << p.status().error;
            const pid_t child = p.pid();
            EXPECT_EQ(::getsid(child), detached ? child : ::getsid(0)) << "bounded " << bounded << ", detached " << detached;
            EXPECT_EQ(::getpgid(child), detached ? child : ::getpgid(0));
        }
    }
}

TEST(Process, TheDestructorEndsAChildThatIgnoresSigtermAfterTheGracePeriod) {
    const double grace = std::chrono::duration<double>(platform::kEndGracePeriod).count();
    struct Case {
        const char* script;
        double atLeast, below;  // seconds the destructor takes
    } cases[] = {
        // Ended by SIGTERM: before the grace period is over, however busy the machine.
        {kObeysTerm, 0.0, grace - 0.1},
        // Ended by SIGKILL after the grace period: a bound far above any load.
        {kIgnoresTerm, grace - 0.1, grace + 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto p = StartReady(c.script);
        ASSERT_TRUE(p);
        const int pid = p->pid();
        const auto start = Clock::now();
        p.reset();
        const double took = SecondsSince(start);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
        EXPECT_TRUE(Gone(pid));
    }
}

TEST(Process, EndReportsHowTheChildEnded) {
    auto obeys = StartReady(kObeysTerm);
    ASSERT_TRUE(obeys);
    obeys->End(std::chrono::milliseconds(300));
    EXPECT_FALSE(obeys->Running());
    EXPECT_EQ(obeys->status().signal, SIGTERM);

    auto ignores = StartReady(kIgnoresTerm);
    ASSERT_TRUE(ignores);
    const auto start = Clock::now();
    ignores->End(std::chrono::milliseconds(300));
    EXPECT_GE(SecondsSince(start), 0.25);
    EXPECT_FALSE(ignores->Running());
    EXPECT_EQ(ignores->status().signal, SIGKILL);
    EXPECT_FALSE(ignores->status().Succeeded());

    ignores->End();  // nothing left to end: returns at once
    platform::Process never;
    never.End();
    EXPECT_FALSE(never.Running());
}

TEST(AssemblerRunner, SplitsSwitchText) {
    EXPECT_EQ(platform::SplitSwitches(" /e+ /l+ /x- /w2 /c- /m+ /q+ "),
              (std::vector<std::string>{"/e+", "/l+", "/x-", "/w2", "/c-", "/m+", "/q+"}));
    EXPECT_TRUE(platform::SplitSwitches("   ").empty());
}

TEST(Process, EveryWaitEndsAsSoonAsTheChildDoes) {
    using Clock = std::chrono::steady_clock;
    auto millisSince = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // A child that ends at once: every wait ends with it, not with its time-out (ten minutes; the
    // bounds below are far above any load and far below that).
    constexpr int kLong = 600000;
    constexpr double kFar = 300000.0;
    for (int round = 0; round < 5; ++round) {
        platform::Process p;
        ASSERT_TRUE(p.Start("/bin/true", {}, ChildOutput::Null));
        auto t = Clock::now();
        EXPECT_TRUE(p.WaitFor(kLong));
        EXPECT_LT(millisSince(t), kFar);
        EXPECT_TRUE(p.status().Succeeded());
    }
    platform::Process sleeper;
    ASSERT_TRUE(sleeper.Start("/bin/sleep", {"0.2"}, ChildOutput::Null));
    auto t = Clock::now();
    // The first wait runs out; the next one is woken by the end, not by its time-out.
    EXPECT_EQ(sleeper.Await(-1, 20), platform::WaitEvent::Other);
    EXPECT_EQ(sleeper.Await(-1, kLong), platform::WaitEvent::Ended);
    EXPECT_LT(millisSince(t), kFar);
    EXPECT_TRUE(sleeper.status().Succeeded());

    // Output and the end alike wake WaitOrStop.
    std::string out;
    t = Clock::now();
    auto st = platform::RunProcessUntil("/bin/sh", {"-c", "echo one; exec 1>&-; sleep 0.1; exit 4"},
                                        [] { return false; }, ChildOutput::Pipe, &out);
    EXPECT_EQ(out, "one\n");
    EXPECT_EQ(st.exitCode, 4);
    EXPECT_LT(millisSince(t), kFar);
}

TEST(Process, AStopConditionEndsTheChild) {
    auto st = platform::RunProcessUntil("/bin/sleep", {"30"}, platform::AfterTimeLimit(std::chrono::milliseconds(100)));
    EXPECT_TRUE(st.stopped);
    EXPECT_FALSE(st.Succeeded());
}

TEST(Process, LimitsAndEnvironmentReachTheChild) {
    platform::Process p;
    platform::ProcessLimits limits;
    limits.memoryBytes = 256ull << 20;
    limits.cpuSeconds = 7;
    p.SetLimits(limits);
    p.SetEnvironment("TARVEL_PROCESS_TEST", "a b\"c");
    p.SetEnvironment("HOME", "/nowhere");
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "ulimit -v; ulimit -t; echo \"$TARVEL_PROCESS_TEST|$HOME|${PATH:+path}\""},
                        ChildOutput::Pipe));
    std::string out;
    p.ReadAllOutput(out);
    EXPECT_TRUE(p.Wait().Succeeded());
    EXPECT_EQ(out, "262144\n7\na b\"c|/nowhere|path\n");
}

// A child with bounds is started another way (they must hold before its program runs); the rest
// of a start must come out the same: the working folder, the output, a program that is missing.
TEST(Process, AStartWithLimitsKeepsEverythingElse) {
    platform::ProcessLimits limits;
    limits.cpuSeconds = 30;
    platform::TempFolder folder("proc-limits-");
    platform::Process inFolder;
    inFolder.SetLimits(limits);
    ASSERT_TRUE(inFolder.Start("/bin/sh", {"-c", "pwd; echo to-stderr >&2; read x || echo no-input"},
                               ChildOutput::Pipe, folder.path()));
    std::string out;
    inFolder.ReadAllOutput(out);
    EXPECT_TRUE(inFolder.Wait().Succeeded());
    EXPECT_EQ(out, std::filesystem::canonical(folder.path()).string() + "\nto-stderr\nno-input\n");

    platform::Process hidden;
    hidden.SetLimits(limits);
    ASSERT_TRUE(hidden.Start("/bin/sh", {"-c", "echo gone; exit 3"}, ChildOutput::Null));
    EXPECT_EQ(hidden.Wait().exitCode, 3);

    platform::Process missing;
    missing.SetLimits(limits);
    EXPECT_FALSE(missing.Start(folder.path() / "no-such-program", {}, ChildOutput::Pipe));
    EXPECT_FALSE(missing.status().started);
    EXPECT_NE(missing.status().error.find("No such file"), std::string::npos) << missing.status().error;
    EXPECT_FALSE(missing.Running());
    platform::Process badFolder;
    badFolder.SetLimits(limits);
    EXPECT_FALSE(badFolder.Start("/bin/true", {}, ChildOutput::Null, folder.path() / "no-such-folder"));
}

// The start with bounds blocks every signal across the fork; the child must not keep them blocked,
// or a stopped or timed-out assembly would ignore SIGTERM. Both kinds of start alike: the child's
// program reports its own blocked-signal mask, and a stop ends it with SIGTERM, not SIGKILL.
TEST(Process, AChildStartsWithNoSignalBlocked) {
    sigset_t none, saved;
    sigemptyset(&none);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &none, &saved), 0);
    for (const bool bounded : {false, true}) {
        SCOPED_TRACE(bounded ? "with bounds" : "without bounds");
        platform::ProcessLimits limits;
        if (bounded) {
            limits.cpuSeconds = 30;
            limits.memoryBytes = 512ull << 20;
        }
        platform::Process p;
        p.SetLimits(limits);
        ASSERT_TRUE(p.Start("/bin/grep", {"SigBlk", "/proc/self/status"}, ChildOutput::Pipe));
        std::string out;
        p.ReadAllOutput(out);
        EXPECT_TRUE(p.Wait().Succeeded());
        EXPECT_EQ(out, "SigBlk:\t0000000000000000\n");

        const auto st = platform::RunProcessUntil("/bin/sleep", {"30"}, [] { return true; }, ChildOutput::Null,
                                                  nullptr, {}, limits);
        EXPECT_TRUE(st.stopped);
        EXPECT_FALSE(st.exited);
        EXPECT_EQ(st.signal, SIGTERM) << st.Describe();
    }
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

TEST(AssemblerRunner, AnAssemblerThatOutlivesItsBoundIsStopped) {
    // A stand-in MPASMWIN that does not end for ten minutes; the bound of one second plus the
    // margin ends it.
    platform::TempFolder folder("asm-runner-");
    const auto program = folder.path() / platform::kAssemblerProgram;
    {
        std::ofstream(program) << "#!/bin/sh\nexec sleep 600\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ::setenv(platform::kAssemblyTimeVariable, "1", 1);
    const auto start = std::chrono::steady_clock::now();
    const platform::ProcessStatus st = platform::RunMpasmwin(folder.path(), " /e+ ", folder.path() / "a.s");
    ::unsetenv(platform::kAssemblyTimeVariable);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(st.stopped);
    EXPECT_FALSE(st.Succeeded());
    EXPECT_GE(seconds, 10.5);
    EXPECT_LT(seconds, 300.0);  // far above any load, far below the stand-in's own end
}
