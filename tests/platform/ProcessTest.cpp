#include "platform/Process.h"
#include "platform/AssemblerRunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <poll.h>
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
    const auto until = Clock::now() + std::chrono::seconds(5);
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

TEST(Process, TheDestructorEndsAChildThatIgnoresSigtermAfterTheGracePeriod) {
    const double grace = std::chrono::duration<double>(platform::kEndGracePeriod).count();
    struct Case {
        const char* script;
        double atLeast, below;  // seconds the destructor takes
    } cases[] = {
        {kObeysTerm, 0.0, 1.0},
        {kIgnoresTerm, grace - 0.1, grace + 3.0},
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
