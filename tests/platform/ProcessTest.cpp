#include "platform/Process.h"
#include "platform/AssemblerRunner.h"

#include <gtest/gtest.h>

using platform::ChildOutput;
using platform::RunProcess;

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

TEST(AssemblerRunner, SplitsSwitchText) {
    EXPECT_EQ(platform::SplitSwitches(" /e+ /l+ /x- /w2 /c- /m+ /q+ "),
              (std::vector<std::string>{"/e+", "/l+", "/x-", "/w2", "/c-", "/m+", "/q+"}));
    EXPECT_TRUE(platform::SplitSwitches("   ").empty());
}
