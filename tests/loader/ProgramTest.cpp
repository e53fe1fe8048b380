// The installed Tarvel18_Loader as the IDE starts it, in a terminal, against the board simulator,
// with a listener on its notification channel.
#include "loader/BoardProtocol.h"
#include "loader/cMMServer.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace loader;
using loadertest::BoardSimulator;

namespace {

// Runs the loader as a child process and judges it from outside, by its exit status, its printed
// output and what the simulated board recorded. GoogleTest builds a new fixture for each test, so
// each gets its own temporary folder, which holds the HEX files and also serves as
// XDG_RUNTIME_DIR. That variable must be set before a listener is created or a child is started,
// because the child inherits the environment as it is at that moment. The destructor body puts the
// old state back while the members, the folder included, still exist.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        // The child finds its message folder here; the test's listener uses the same.
        const char* saved = std::getenv("XDG_RUNTIME_DIR");
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        if (saved) saved_ = saved;
        hadRuntime_ = saved != nullptr;
        setenv("XDG_RUNTIME_DIR", tmp_.path().c_str(), 1);
    }
    ~ProgramTest() override {
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::path Loader() const { return testsupport::DistFolder() / "Tarvel18_Loader"; }

    platform::TempFolder tmp_{"ldrprog-"};
    std::string saved_;
    // Keeps a variable that was unset apart from one set to an empty string; saved_ is empty in
    // both cases.
    bool hadRuntime_ = false;
};

std::optional<platform::BusMessage> WaitFor(TMMClient& client, std::uint32_t code) {
    return loadertest::WaitForServer(client, code);
}

}  // namespace

TEST_F(ProgramTest, WritesTheBoardAndAnnouncesItself) {
    const auto hex = loadertest::MakeGpasmHex(tmp_.path());
    ASSERT_FALSE(hex.empty());
    // Declared before the board, which is given its address, so it is destroyed after the board.
    // While true it keeps the loader waiting for the handshake, and so alive long enough for its
    // announcements to be read.
    std::atomic<bool> hold{true};
    BoardSimulator board({.holdHandshake = &hold});
    // The listener exists before the loader starts, so no notification is sent with nobody there
    // to hear it.
    TMMClient listener(kLoaderChannelName, kLoaderChannelSize);
    ASSERT_TRUE(listener.Connected());

    platform::Process loader;
    ASSERT_TRUE(loader.Start(Loader(), {hex.string(), "-iprogram", "--text", "--port", board.PortPath()},
                             platform::ChildOutput::Pipe));
    const std::uint64_t server = loadertest::JoinServer(listener);
    ASSERT_NE(server, 0u);
    // While the loader waits for the board, its three announcements can be read (the third may
    // still be on its way when the listener has just been accepted).
    for (int slot = 0; slot < 3; ++slot) {
        std::optional<std::string> text;
        // The first try is immediate and later ones follow 10 ms apart, so the sleeps for one slot
        // add up to less than kEventWaitMs. A missing text and an empty one are both retried.
        for (int tries = 0; tries < testsupport::kEventWaitMs / 10 && (!text || text->empty()); ++tries) {
            if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = listener.Fetch(server, slot);
        }
        // Comparing optionals makes a text that never came a plain failure instead of a
        // dereference of nothing.
        EXPECT_EQ(text, std::optional<std::string>("[loader]on")) << slot;
    }
    hold = false;

    // "[loader]off" goes to slot 3 when it ends.
    auto off = WaitFor(listener, kTextStored);
    while (off && off->lParam < 3) off = WaitFor(listener, kTextStored);
    // The loop above drops notices for slots 0 to 2 that were still queued from the start; it ends
    // at slot 3 or higher, or with no value when the wait fails, which must be caught before
    // lParam is read.
    ASSERT_TRUE(off);
    EXPECT_EQ(off->lParam, 3u);
    EXPECT_TRUE(WaitFor(listener, kServerStopped));
    std::string output;
    // Output is drained before Wait: a child blocked on a full pipe would never exit.
    loader.ReadAllOutput(output);
    const auto status = loader.Wait();
    EXPECT_TRUE(status.Succeeded()) << status.Describe() << "\n" << output;
    EXPECT_NE(output.find("Program Written Successfully"), std::string::npos) << output;
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x0040, 0x7F00}));
    // This is the low byte of the program's movlw 5. Address 0 would not show the file's own
    // bytes, since FinishCodeImage puts a jump in the first eight slots.
    EXPECT_EQ(board.Flash()[0x40], 0x05);
}

TEST_F(ProgramTest, TellsWhatWentWrong) {
    // One board serves all the cases, so the byte count checked at the end covers every run
    // together.
    BoardSimulator board;
    const auto bad = testsupport::WriteFile(tmp_.path() / "bad.hex", ":020000040000FA\n:0400000001020304F1\n");
    // A valid file, so that a refusal in the cases using it can only come from the arguments.
    const auto good = testsupport::WriteFile(tmp_.path() / "good.hex", loadertest::HexText({{0, {1, 2, 3}}}));
    // The expected text may appear anywhere in the output. The exit codes in the table are 1 for a
    // HEX file that is refused, 2 for a bad command line and 0 for --version.
    struct Case {
        std::vector<std::string> args;
        std::string expected;
        int code;
    };
    const std::vector<Case> cases = {
        {{bad.string(), "-iprogram", "--text", "--port", board.PortPath()},
         "Incorrect HEX file format at line 2 (checksum)", 1},
        {{(tmp_.path() / "missing.hex").string(), "--text", "--port", board.PortPath()}, "Cannot Read HEX file.", 1},
        // No port named, none present: the file is judged first all the same.
        {{bad.string(), "--text"}, "Incorrect HEX file format at line 2 (checksum)", 1},
        {{bad.string(), "--text", "--port"}, "--port needs a device", 2},
        // An option nobody knows: refused before the board hears anything, good file or not.
        {{good.string(), "--port", board.PortPath(), "--bogus"}, "unknown option \"--bogus\"", 2},
        {{good.string(), "-x", "--text", "--port", board.PortPath()}, "unknown option \"-x\"", 2},
        {{"--txt", good.string(), "--port", board.PortPath()}, "usage: Tarvel18_Loader", 2},
        {{"--version"}, "Tarvel18_Loader ", 0},
    };
    for (const Case& c : cases) {
        std::string output;
        const auto status = platform::RunProcess(Loader(), c.args, platform::ChildOutput::Pipe, &output);
        // Checked apart from the code, which means something only if the child ended by itself and
        // not by a signal.
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.exitCode, c.code) << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
    }
    EXPECT_EQ(board.BytesReceived(), 0u);
}

// The switches the IDE's programmer entries pass after the HEX file are taken and ignored, in any
// letter case; a file named like an option follows "--".
TEST_F(ProgramTest, TheIdesSwitchesAreAccepted) {
    const auto hex = testsupport::WriteFile(tmp_.path() / "p.hex", loadertest::HexText({{0, {1, 2, 3}}}));
    const auto dashed = testsupport::WriteFile(tmp_.path() / "-p.hex", loadertest::HexText({{0, {1, 2, 3}}}));
    const std::vector<std::vector<std::string>> lines = {
        {hex.string(), "-iprogram", "-iwindow", "-ioptions", "-iverify", "-iread", "-winshow", "-iinformation",
         "-ierase"},
        {hex.string(), "-IPROGRAM", "-iRead", "-WinShow"},
        {"--", dashed.filename().string()},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.back());
        // A new board for each line, so the addresses checked below come from one run alone.
        BoardSimulator board;
        // These options go ahead of the line under test: after its "--" they would no longer be
        // taken as options.
        std::vector<std::string> args = {"--text", "--port", board.PortPath()};
        args.insert(args.end(), line.begin(), line.end());
        std::string output;
        // The folder passed last lets the bare name "-p.hex" be found, as that line gives no path.
        const auto status =
            platform::RunProcess(Loader(), args, platform::ChildOutput::Pipe, &output, tmp_.path());
        EXPECT_TRUE(status.Succeeded()) << status.Describe() << "\n" << output;
        // The file holds three bytes at address 0 only; the write at 0x7F00 is added by the loader
        // itself.
        EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x7F00}));
    }
}

TEST_F(ProgramTest, TheEnvironmentNamesThePort) {
    BoardSimulator board;
    const auto hex = testsupport::WriteFile(tmp_.path() / "p.hex", loadertest::HexText({{0, {1, 2, 3}}}));
    // Set in the test's own process for the child to inherit, and removed before the checks, so a
    // failing check cannot leave it behind for later tests.
    setenv("TARVEL_LOADER_PORT", board.PortPath().c_str(), 1);
    std::string output;
    const auto status = platform::RunProcess(Loader(), {hex.string(), "--text"}, platform::ChildOutput::Pipe, &output);
    unsetenv("TARVEL_LOADER_PORT");
    EXPECT_TRUE(status.Succeeded()) << output;
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x7F00}));
}

#ifdef LOADER_HAS_GUI
TEST_F(ProgramTest, TheWindowWritesTheBoardAndCloses) {
    BoardSimulator board;
    const auto hex = testsupport::WriteFile(tmp_.path() / "p.hex", loadertest::HexText({{0, {1, 2, 3}}}));
    // Qt's offscreen platform lets the window run on a machine without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string output;
    // Without --text the loader opens its window. The run is watched through a stop condition
    // built from the board, and LoaderFlowFailure adds its account of the same board to the
    // message if the run fails.
    const auto status = platform::RunProcessUntil(Loader(), {hex.string(), "-iprogram", "--port", board.PortPath()},
                                                  loadertest::LoaderFlowStop(board), platform::ChildOutput::Pipe, &output);
    unsetenv("QT_QPA_PLATFORM");
    ASSERT_TRUE(status.Succeeded()) << status.Describe() << " " << loadertest::LoaderFlowFailure(board, status) << "\n" << output;
    EXPECT_EQ(output.find("Program Written Successfully"), std::string::npos);  // shown in the window only
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x7F00}));
}
#endif
