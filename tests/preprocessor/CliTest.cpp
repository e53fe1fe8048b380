// The installed Tv18PrPrc program run on temporary files: exit codes, standard error, and the
// file left untouched whenever the run fails.
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/preprocessor/PreprocessorFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pretest {
namespace {

// The starting code of -1 matches neither exit code the tests expect, 0 or 1.
struct CliResult {
    int code = -1;
    std::string output;  // standard output and standard error together
};

// Uses EXPECT rather than ASSERT, since a fatal assertion may only stand in a function returning
// void. A failed start is therefore recorded and the caller still gets a result to compare.
CliResult RunProgram(const std::vector<std::string>& args) {
    CliResult r;
    platform::ProcessStatus status = platform::RunProcess(testsupport::IncludesFolder() / "Tv18PrPrc", args,
                                                          platform::ChildOutput::Pipe, &r.output);
    EXPECT_TRUE(status.started) << status.error;
    EXPECT_TRUE(status.exited) << status.Describe();
    r.code = status.exitCode;
    return r;
}

// GoogleTest builds a new fixture object for each test, so folder_ is not shared and FilesInFolder
// counts only what that test and its program run left there.
class PreprocessorCliTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
    fs::path Write(const std::string& name, const std::string& text) {
        return testsupport::WriteFile(folder_.path() / name, text);
    }
    // Counts the direct entries, without descending into subfolders. After a run on one source the
    // answer must be 1.
    size_t FilesInFolder() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_.path())) ++n;
        return n;
    }

private:
    platform::TempFolder folder_{"tarvel-pre-cli-"};
};

TEST_F(PreprocessorCliTest, RewritesTheMergedSourceInPlace) {
    // The source does not define _tv18_board, so "ok" survives only if the program brings that
    // name itself. Line numbers start at 0, which is why the two kept lines carry 1 and 3.
    fs::path bin = Write("PROG.bin", Tagged({"$define LED PORTB.0", "High LED", "$ifdef _tv18_board", "ok", "$endif"}));
    CliResult r = RunProgram({"-P18F25K20", bin.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(testsupport::ReadFile(bin), "[1,1]High PORTB.0\n[1,3]ok\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(PreprocessorCliTest, ErrorLeavesTheFileUntouched) {
    // The failing $eval is the third line of file 3, hence 3:2 in the message. Good lines stand
    // before it, so output written as the run goes along would show up as a changed file.
    const std::string text = Tagged({"A = 1", "$define X 2", "$eval 09", "B = X"}, 3);
    fs::path bin = Write("PROG.bin", text);
    CliResult r = RunProgram({"-P18F25K20", bin.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: 3:2, Unrecognised or Incorrect Operator Syntax\n");
    EXPECT_EQ(testsupport::ReadFile(bin), text);
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary may be left behind";
}

TEST_F(PreprocessorCliTest, WarningsAreReportedAndTheRunSucceeds) {
    fs::path bin = Write("w.bin", Tagged({"$warning check wiring", "A"}, 2));
    CliResult r = RunProgram({bin.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, "warning: 2:0, check wiring\n");
    EXPECT_EQ(testsupport::ReadFile(bin), "[2,1]A\n");
}

TEST_F(PreprocessorCliTest, AUserSourceIsNeverRewritten) {
    const std::string text = "[1,0]High LED\n";
    fs::path bas = Write("blink.bas", text);
    CliResult r = RunProgram({"-P18F25K20", bas.string()});
    EXPECT_EQ(r.code, 1);
    // The refusal concerns the argument and not a source line, so file and line are both empty
    // around the colon.
    EXPECT_EQ(r.output, "error: :, Input file must be a merged source file (.bin): " + bas.string() + "\n");
    EXPECT_EQ(testsupport::ReadFile(bas), text);
    // The extension is replaced on a copy, so bas still names the source. No merged file may
    // appear beside it either.
    EXPECT_FALSE(fs::exists(fs::path(bas).replace_extension(".bin")));

    fs::path bare = Write("noext", text);
    r = RunProgram({bare.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(testsupport::ReadFile(bare), text);
}

TEST_F(PreprocessorCliTest, MissingInput) {
    CliResult r = RunProgram({});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: :, Cannot open input file\n");
    // The name ends in .bin, so the extension cannot be the reason for the refusal.
    r = RunProgram({"-P18F25K20", "/nonexistent/folder/x.bin"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: :, Cannot open input file\n");
}

TEST_F(PreprocessorCliTest, OnlyTheLastArgumentIsTheInput) {
    // Both files hold the same text, which a run would change to "[1,1]1". Finding the first one
    // unchanged shows that it was not processed.
    const std::string first = Tagged({"$define A 1", "A"});
    fs::path a = Write("a.bin", first);
    fs::path b = Write("b.bin", Tagged({"$define A 1", "A"}));
    CliResult r = RunProgram({a.string(), b.string()});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(testsupport::ReadFile(a), first);
    EXPECT_EQ(testsupport::ReadFile(b), "[1,1]1\n");
}

TEST_F(PreprocessorCliTest, SelfIncludeAndRecursiveMacroEndWithAClearError) {
    // Written empty at first because the text must contain the file's own path, which Write
    // returns.
    fs::path bin = Write("self.bin", "");
    const std::string text = Tagged({"A", "$include \"" + bin.string() + "\""});
    Write("self.bin", text);
    CliResult r = RunProgram({bin.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: 1:1, include file " + bin.string() + " includes itself\n");
    EXPECT_EQ(testsupport::ReadFile(bin), text);

    const std::string macro = Tagged({"$define LED LED", "High LED"}, 5);
    Write("self.bin", macro);
    r = RunProgram({bin.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: 5:1, Macro LED calls itself\n");
    EXPECT_EQ(testsupport::ReadFile(bin), macro);
}

// Thirty-nine macros that each call the one below twice: the program ends at once with the error
// on the line of the call, instead of running for days, and leaves the file as it was.
TEST_F(PreprocessorCliTest, DoublingMacrosEndAtOnce) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 39; ++i)
        lines.push_back("$define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1));
    lines.push_back("A39");
    const std::string text = Tagged(lines);
    fs::path bin = Write("double.bin", text);
    // A steady clock is not moved by changes to the system time, so the difference is a true
    // duration.
    const auto start = std::chrono::steady_clock::now();
    CliResult r = RunProgram({"-P18F25K20", bin.string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.output, "error: 1:39, Macro expansion of this line exceeds 262144 characters\n");
    EXPECT_EQ(testsupport::ReadFile(bin), text);
    EXPECT_EQ(FilesInFolder(), 1u);
    // Wall time (a program of its own): far above any load, far below the days it would run.
    EXPECT_LT(seconds, 300.0 * kTimeScale);
}

}  // namespace
}  // namespace pretest
