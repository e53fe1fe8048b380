/*
 * Runs whole downloads against a simulated board and compares what the user was told with what the
 * board received. FormActivate reads and checks the HEX file and settles the port,
 * StartUpTimerTimer then makes the automatic attempt, and WriteButtonClick makes a further one.
 * RecordingView stands in for the window and keeps messages, colour and button states, while
 * BoardSimulator keeps packet addresses, memory contents and protocol faults. RunLoader wraps the
 * usual order of calls; tests that need a second attempt or a change in between hold the Download
 * themselves.
 */
#include "loader/Download.h"

#include "loader/BoardProtocol.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

using namespace loader;
using loadertest::BoardSimulator;
using loadertest::HexText;
using loadertest::SimulatorOptions;

namespace {

// A view that draws nothing: messages are kept as a history, while the other settings keep just
// their latest value.
class RecordingView : public DownloadView {
public:
    void SetCaption(const std::string& text) override { caption = text; }
    void ShowMessage(const std::string& text) override {
        // Empty texts only clear the line; leaving them out makes messages.back() the last text a
        // user could read.
        if (!text.empty()) messages.push_back(text);
    }
    void SetGauge(int position, int maximum) override {
        gauge = position;
        gaugeMaximum = maximum;
    }
    void SetGaugeColour(GaugeColour c) override { colour = c; }
    void EnableWrite(bool enabled) override { writeEnabled = enabled; }
    void EnableClose(bool enabled) override { closeEnabled = enabled; }
    void CloseWindow() override { closed = true; }
    // The attempt calls this while it works, so onEvents lets a test act in the middle of one, on
    // the same thread.
    void ProcessEvents() override {
        if (onEvents) onEvents();
    }

    std::function<void()> onEvents;
    std::string caption;
    std::vector<std::string> messages;
    int gauge = 0;
    int gaugeMaximum = 0;
    GaugeColour colour = GaugeColour::Lime;
    bool writeEnabled = true;
    bool closeEnabled = true;
    // Set once and never cleared, so a false value after a failed attempt shows that nothing
    // closed the window up to then.
    bool closed = false;
};

// What one RunLoader call leaves behind. It belongs to the test because the Download that writes
// into the view is gone when RunLoader returns.
struct LoaderRun {
    RecordingView view;
    std::vector<std::string> announced;
    bool found = false;
    bool succeeded = false;
};

// Starts the loader as the IDE does and lets the automatic attempt run; `cancelAfterMs` presses
// Close from outside after so long.
void RunLoader(LoaderRun& run, const std::string& hexPath, const std::string& port, int cancelAfterMs = -1,
               const std::filesystem::path& sysfs = "/nonexistent") {
    DownloadSettings settings;
    settings.HexPath = hexPath;
    settings.Port = port;
    // The default root does not exist, so with an empty port name the search finds nothing,
    // whatever is plugged into the machine running the tests.
    settings.SysfsRoot = sysfs;
    Download download(run.view, settings);
    std::thread canceller;
    // A negative delay means no cancelling thread. The delay counts from before FormActivate, not
    // from the start of the attempt.
    if (cancelAfterMs >= 0)
        canceller = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(cancelAfterMs));
            download.RequestCancel();
        });
    run.found = download.FormActivate([&](const std::string& t) { run.announced.push_back(t); });
    // No automatic attempt is made when the start-up failed, which leaves the start-up's own
    // message as the last one.
    if (run.found) download.StartUpTimerTimer();
    // The thread uses the local Download, so it must end before this function does; destroying a
    // thread that is still joinable would also end the process.
    if (canceller.joinable()) canceller.join();
    run.succeeded = download.DownloadSucceeded();
}

class DownloadTest : public ::testing::Test {
protected:
    // Each call overwrites the same prog.hex. Tests use this to change the file behind a Download
    // that already holds its path.
    std::string WriteHex(const std::string& text) {
        return testsupport::WriteFile(tmp_.path() / "prog.hex", text).string();
    }
    platform::TempFolder tmp_{"ldrdl-"};
};

// The first four bytes are the words EFA0 and F03F. A PIC18 GOTO keeps the low eight bits of the
// word address in the first (A0) and the rest in the second (03F): word 0x3FA0, byte address
// 0x7F40.
const std::vector<std::uint8_t> kJump = {0xA0, 0xEF, 0x3F, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

TEST_F(DownloadTest, AGpasmProgramReachesTheBoardWhole) {
    const auto hex = loadertest::MakeGpasmHex(tmp_.path());
    ASSERT_FALSE(hex.empty());
    // The board ignores three syncs, as if Reset had not been pressed yet, and answers the fourth;
    // hence the count of 4 below.
    BoardSimulator board({.syncsBeforeReset = 3});
    ASSERT_TRUE(board.ok());
    LoaderRun run;
    RunLoader(run, hex.string(), board.PortPath());
    EXPECT_TRUE(run.succeeded);
    EXPECT_TRUE(run.view.closed);
    EXPECT_EQ(run.view.caption, "t.hex");
    // The same text is announced three times in a successful run.
    EXPECT_EQ(run.announced, std::vector<std::string>(3, "[loader]on"));
    EXPECT_EQ(run.view.messages,
              (std::vector<std::string>{text::kScanning, text::kPressReset, text::kWriting, text::kEeprom, text::kSuccess}));
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    EXPECT_EQ(board.Syncs(), 4);
    // 0x0000 and 0x7F00 are the two reset rows, 0x0040 is the row with the program's code.
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x0040, 0x7F00}));
    const auto flash = board.Flash();
    // The jump into the boot loader at 0; the program's own first instruction (goto 0x40) at 0x7F38.
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 8), kJump);
    // Words EF20 and F000 give word address 0x20, which is byte address 0x40: the GOTO is moved
    // unchanged, since its target is absolute.
    const std::vector<std::uint8_t> reset = {0x20, 0xEF, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 0x7F38, flash.begin() + 0x7F40), reset);
    // The instruction word 0x0E05 is stored low byte first.
    EXPECT_EQ(flash[0x40], 0x05);
    EXPECT_EQ(flash[0x41], 0x0E);
    // Every EEPROM byte is written, the file's where it has them, erased elsewhere.
    EXPECT_EQ(board.EepromAddresses().size(), 256u);
    const auto eeprom = board.Eeprom();
    // The file supplies the first four bytes; the fifth shows the erased value used to fill up the
    // rest.
    EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + 5),
              (std::vector<std::uint8_t>{1, 2, 3, 0x41, 0xFF}));
    EXPECT_EQ(run.view.colour, GaugeColour::Lime);
}

// Code travels in rows of 0x40 bytes that start on a multiple of 0x40. Row 0x0000 takes the jump
// to the boot loader and row 0x7F00 the program's moved first bytes, so both are sent even when
// the file has nothing there.
TEST_F(DownloadTest, PacketsAreWholeRowsAndBothResetRowsAreAlwaysSent) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records;
        std::vector<std::uint32_t> rows;
    };
    // The row is the address with its low six bits cleared: 0x1234 falls in 0x1200 and 0x7EC1 in
    // 0x7EC0. Four bytes from 0x007E reach 0x0081, so they touch rows 0x0040 and 0x0080. Rows that
    // hold no data, such as those in the gap, are not sent.
    const std::vector<Case> cases = {
        {"one byte far from the start", {{0x0100, {0x12}}}, {0x0000, 0x0100, 0x7F00}},
        {"a record across a row boundary", {{0x007E, {1, 2, 3, 4}}}, {0x0000, 0x0040, 0x0080, 0x7F00}},
        {"a gap, then bytes off a boundary", {{0x0000, {1}}, {0x1234, {5}}}, {0x0000, 0x1200, 0x7F00}},
        {"the last row before the boot loader", {{0x7EC1, {7, 7}}}, {0x0000, 0x7EC0, 0x7F00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSimulator board;
        LoaderRun run;
        RunLoader(run, WriteHex(HexText(c.records)), board.PortPath());
        EXPECT_TRUE(run.succeeded);
        EXPECT_EQ(board.Faults(), std::vector<std::string>{});
        EXPECT_EQ(board.CodeAddresses(), c.rows);
        EXPECT_TRUE(board.EepromAddresses().empty());  // no EEPROM data: the EEPROM is not touched
        const auto flash = board.Flash();
        for (const auto& [address, data] : c.records)
            for (std::size_t k = 0; k < data.size(); ++k) {
                // Bytes below 8 no longer stand at their own address, so comparing them there
                // would fail for a correct download.
                if (address + k < 8) continue;  // replaced by the jump
                EXPECT_EQ(flash[address + k], data[k]) << address + k;
            }
        EXPECT_EQ(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 8), kJump);
    }
}

TEST_F(DownloadTest, TheFirstFailureStaysOnTheMessageLine) {
    struct Case {
        const char* name;
        SimulatorOptions options;
        bool eeprom;
        // The address named is the one just past the refused packet: row 0x0000 gives $0040, row
        // 0x7F00 gives $7F40, EEPROM byte 0 gives $0001 and byte 255 gives $0100.
        std::string message;
        // Counts the code packets that reached the board, the refused or unanswered one included.
        // A board silent after one packet has therefore still received two, and a failed handshake
        // leaves none.
        std::size_t codePackets;
    };
    // Program rows 0 and 0x7F00: two code packets, then the EEPROM packets (index 2 is address 0).
    const std::vector<Case> cases = {
        {"first code packet refused", {.nackPacket = 0}, false, "Download failed at Code address $0040", 1},
        {"last code packet refused", {.nackPacket = 1}, false, "Download failed at Code address $7F40", 2},
        {"board stops answering", {.silentAfterPackets = 1}, false, "Download failed at Code address $7F40", 2},
        {"EEPROM address 0 refused", {.nackPacket = 2}, true, "Download failed at Eeprom address $0001", 2},
        {"EEPROM address 255 refused", {.nackPacket = 2 + 255}, true, "Download failed at Eeprom address $0100", 2},
        {"wrong handshake answer", {.handshakeAck = 0x15}, false, text::kBadResponse, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSimulator board(c.options);
        LoaderRun run;
        auto records = std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>{{0, {1, 2}}};
        // A single byte at 0xF00000, where PIC18 HEX files keep EEPROM data, is enough to have all
        // 256 EEPROM bytes sent, one per packet. With two code packets before them, they have the
        // indexes 2 to 257.
        if (c.eeprom) records.push_back({0xF00000, {9}});
        RunLoader(run, WriteHex(HexText(records)), board.PortPath());
        EXPECT_FALSE(run.succeeded);
        ASSERT_FALSE(run.view.messages.empty());
        EXPECT_EQ(run.view.messages.back(), c.message);  // "Download Failed" does not replace it
        EXPECT_EQ(run.view.colour, GaugeColour::Red);
        EXPECT_TRUE(run.view.writeEnabled);
        EXPECT_FALSE(run.view.closed);  // the user can read the failure and try again
        EXPECT_EQ(board.CodeAddresses().size(), c.codePackets);
        EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    }
}

TEST_F(DownloadTest, ASilentBoardIsWaitedForUntilClose) {
    for (SimulatorOptions options : {SimulatorOptions{.silent = true}, SimulatorOptions{.answerZeros = true}}) {
        BoardSimulator board(options);
        LoaderRun run;
        // Taken before RunLoader starts the cancelling thread, so the measured time cannot come
        // out below the 900 ms delay.
        const auto start = std::chrono::steady_clock::now();
        RunLoader(run, WriteHex(HexText({{0, {1}}})), board.PortPath(), 900);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(run.succeeded);
        EXPECT_EQ(run.view.messages.back(), text::kCancelled);
        EXPECT_GE(waited, std::chrono::milliseconds(900));
        // Without the Close it would wait for ever: a bound far above any load.
        EXPECT_LT(waited, testsupport::kEventWait);
        // A silent board: one sync per 200 ms read time-out, however long the wait took. Zeros are
        // no answer: the next sync follows.
        EXPECT_GE(board.Syncs(), 3);
        if (options.silent) {
            // Dividing the durations gives a whole number: a wait of 900 ms gives 4, so at most 6
            // syncs. The bound grows with the measured time, so a slow machine does not break it.
            EXPECT_LE(board.Syncs(), 2 + waited / std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(board.CodeAddresses().empty());
    }
}

TEST_F(DownloadTest, ABadFileIsRefusedBeforeTheBoardHearsAnything) {
    BoardSimulator board;
    LoaderRun run;
    // The third record's bytes 04 00 00 00 01 02 03 04 add up to 0x0E, so its checksum would have
    // to be F2, not F1. The good record before it must not be sent either: the whole file is
    // checked first.
    RunLoader(run, WriteHex(":020000040000FA\n" + loadertest::HexRecord(0, 0, {1, 2}) + ":0400000001020304F1\n" + ":00000001FF\n"),
              board.PortPath());
    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(run.view.messages.back(), "Incorrect HEX file format at line 3 (checksum)");
    // Gives stray bytes time to arrive; without the pause a count of zero might only mean that
    // they were still on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(board.BytesReceived(), 0u);

    BoardSimulator board2;
    LoaderRun empty;
    // Every record here is valid, but there is only an address record and the end record, so the
    // file fails for its lack of data rather than its format.
    RunLoader(empty, WriteHex(":020000040000FA\n:00000001FF\n"), board2.PortPath());
    EXPECT_EQ(empty.view.messages.back(), "No program code in the HEX file");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(board2.BytesReceived(), 0u);
}

// Each block is a start-up or port failure of its own. In all of them the window stays open, where
// that is checked, so that the message can be read.
TEST_F(DownloadTest, StartUpFailures) {
    BoardSimulator board;
    {
        LoaderRun run;  // no argument
        RunLoader(run, "", board.PortPath());
        EXPECT_EQ(run.view.caption, "Tarvel18 Loader");
        EXPECT_EQ(run.view.messages.back(), text::kNoHexFile);
        EXPECT_FALSE(run.view.closed);
    }
    {
        LoaderRun run;  // no board: the window stays open
        // An empty port name asks for a search, and the default sysfs root makes that search come
        // up empty.
        RunLoader(run, WriteHex(HexText({{0, {1}}})), "");
        EXPECT_FALSE(run.found);
        EXPECT_EQ(run.view.messages.back(), text::kNoBoard);
        EXPECT_FALSE(run.view.closed);
        EXPECT_EQ(run.view.colour, GaugeColour::Red);
    }
    {
        // The Write command after that tries the empty port name.
        RecordingView view;
        // Port is left empty on purpose: after the failed search, Write still makes an attempt,
        // and the open fails with its own message.
        DownloadSettings settings;
        settings.HexPath = WriteHex(HexText({{0, {1}}}));
        settings.SysfsRoot = "/nonexistent";
        Download download(view, settings);
        EXPECT_FALSE(download.FormActivate(nullptr));
        download.WriteButtonClick();
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // open what follows it.
        EXPECT_EQ(view.messages.back().rfind("Problem Opening Port ", 0), 0u) << view.messages.back();
        EXPECT_FALSE(view.closed);
    }
    {
        // A port that another program holds.
        platform::SerialPort holder;
        // The holder keeps the port open until the end of the block, so the loader's own open is
        // refused although the port exists.
        ASSERT_EQ(holder.Open(board.PortPath()), platform::SerialPort::OpenResult::Ok);
        LoaderRun run;
        RunLoader(run, WriteHex(HexText({{0, {1}}})), board.PortPath());
        EXPECT_EQ(run.view.messages.back().rfind("Problem Opening Port " + board.PortPath(), 0), 0u)
            << run.view.messages.back();
        EXPECT_EQ(board.BytesReceived(), 0u);
    }
}

TEST_F(DownloadTest, TheHexFileIsJudgedBeforeAnyPortIsLookedFor) {
    // No port named and none to be found: the file's own fault is what the user hears.
    LoaderRun bad;
    RunLoader(bad, WriteHex(":020000040000FA\n:0400000001020304F1\n:00000001FF\n"), "");
    EXPECT_FALSE(bad.found);
    // The whole history is compared, not just its end: no message about scanning for a board may
    // come before the file's fault.
    EXPECT_EQ(bad.view.messages, (std::vector<std::string>{"Incorrect HEX file format at line 2 (checksum)"}));
    LoaderRun missing;
    RunLoader(missing, (tmp_.path() / "missing.hex").string(), "");
    EXPECT_EQ(missing.view.messages, (std::vector<std::string>{text::kNoHexFile}));
    LoaderRun folder;
    // A folder exists as a path but cannot serve as a HEX file, so it gets the same message as a
    // missing one.
    RunLoader(folder, tmp_.path().string(), "");
    EXPECT_EQ(folder.view.messages, (std::vector<std::string>{text::kNoHexFile}));

    // With a board there, a bad file starts no attempt; once mended, Write sends it.
    BoardSimulator board;
    RecordingView view;
    DownloadSettings settings;
    settings.HexPath = WriteHex(":0400000001020304F1\n:00000001FF\n");
    settings.Port = board.PortPath();
    Download download(view, settings);
    // The port is good here, so the false result comes from the file alone, and nothing may have
    // been sent.
    EXPECT_FALSE(download.FormActivate(nullptr));
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Incorrect HEX file format at line 1 (checksum)"}));
    EXPECT_EQ(board.BytesReceived(), 0u);
    // Writes to the path the settings already hold; the Write command reads the file anew and so
    // finds the mended program.
    WriteHex(HexText({{0, {1, 2}}}));
    download.WriteButtonClick();
    EXPECT_TRUE(download.DownloadSucceeded()) << view.messages.back();
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x7F00}));
}

// What has been read from a pipe is gone, so the program taken in by FormActivate has to be kept
// for later attempts; reading the path again would find no writer.
TEST_F(DownloadTest, APipeIsReadOnceAndServesEveryAttempt) {
    const std::string fifo = (tmp_.path() / "prog.hex").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs
    // its own thread while FormActivate reads on this one.
    std::thread writer([&] { std::ofstream(fifo) << HexText({{0, {1, 2}}, {0x0100, {3}}}); });
    // The first attempt fails at the board, so that Write has to send the pipe's program again.
    BoardSimulator board({.nackPacket = 0});
    RecordingView view;
    DownloadSettings settings;
    settings.HexPath = fifo;
    settings.Port = board.PortPath();
    Download download(view, settings);
    const bool found = download.FormActivate(nullptr);
    // Joined before the assertion, because a failing ASSERT leaves the test at once and would
    // destroy a thread that is still joinable.
    writer.join();
    ASSERT_TRUE(found) << view.messages.back();
    download.StartUpTimerTimer();
    EXPECT_FALSE(download.DownloadSucceeded());
    download.WriteButtonClick();
    EXPECT_TRUE(download.DownloadSucceeded()) << view.messages.back();
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    // The first 0x0000 is the refused packet, which ended its attempt. The other three are the
    // complete second attempt, so the simulator refuses only the first packet it ever gets, not
    // the first of each attempt.
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x0000, 0x0100, 0x7F00}));
    EXPECT_EQ(board.Flash()[0x100], 3);
}

TEST_F(DownloadTest, WritePressedDuringAnAttemptStartsNoSecondOne) {
    BoardSimulator board;
    RecordingView view;
    DownloadSettings settings;
    settings.HexPath = WriteHex(HexText({{0, {1}}}));
    settings.Port = board.PortPath();
    Download download(view, settings);
    int clicks = 0;
    // The click comes from within the running attempt, so WriteButtonClick is entered again on the
    // same thread and must return without touching the port.
    view.onEvents = [&] {
        if (clicks < 3) {
            // Counted before the click, so that the limit of three holds even if the click itself
            // leads to more event processing.
            ++clicks;
            download.WriteButtonClick();  // while the first attempt opens the port
        }
    };
    ASSERT_TRUE(download.FormActivate(nullptr));
    download.StartUpTimerTimer();
    EXPECT_TRUE(download.DownloadSucceeded());
    // One attempt sends rows 0x0000 and 0x7F00 for this program; a nested or queued second one
    // would raise the count.
    EXPECT_EQ(board.CodeAddresses().size(), 2u);
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
}

TEST_F(DownloadTest, AfterAFailureWriteTriesAgain) {
    BoardSimulator board({.nackPacket = 0});
    RecordingView view;
    DownloadSettings settings;
    settings.HexPath = WriteHex(HexText({{0, {1, 2}}, {0x0100, {3}}}));
    settings.Port = board.PortPath();
    Download download(view, settings);
    ASSERT_TRUE(download.FormActivate(nullptr));
    download.StartUpTimerTimer();
    EXPECT_FALSE(download.DownloadSucceeded());
    EXPECT_EQ(view.messages.back(), "Download failed at Code address $0040");
    // An open window is what makes the retry possible; it closes only after the success further
    // down.
    EXPECT_FALSE(view.closed);
    download.WriteButtonClick();
    EXPECT_TRUE(download.DownloadSucceeded());
    EXPECT_EQ(view.messages.back(), text::kSuccess);
    // The failure had turned the gauge red, so the new attempt must have set the colour back.
    EXPECT_EQ(view.colour, GaugeColour::Lime);
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(board.Faults(), std::vector<std::string>{});
    // The retry starts again from row 0x0000 instead of going on after the refused packet.
    EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x0000, 0x0100, 0x7F00}));
    EXPECT_EQ(board.Flash()[0x100], 3);
}

// The automatic attempt sends the program that the start-up read and checked: a file changed in
// the window between them (rebuilt, or spoilt half-way through a save) does not reach the board in
// its place. Only a later Write reads the file again.
TEST_F(DownloadTest, TheFirstAttemptSendsWhatTheStartUpChecked) {
    struct Case {
        const char* name;
        std::string changedTo;
    };
    const std::vector<Case> cases = {
        {"spoilt", ":0400000001020304F1\n:00000001FF\n"},
        {"another program", HexText({{0, {9, 9}}, {0x0200, {7}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSimulator board;
        RecordingView view;
        DownloadSettings settings;
        settings.HexPath = WriteHex(HexText({{0, {1, 2}}, {0x0100, {3}}}));
        settings.Port = board.PortPath();
        Download download(view, settings);
        ASSERT_TRUE(download.FormActivate(nullptr));
        // Falls between the start-up's check and the attempt, which is the gap this test is about.
        WriteHex(c.changedTo);
        download.StartUpTimerTimer();
        EXPECT_TRUE(download.DownloadSucceeded()) << view.messages.back();
        EXPECT_EQ(board.Faults(), std::vector<std::string>{});
        // These are the rows of the first program. The second one would have shown 0x0200 in place
        // of 0x0100, and the spoilt file would have ended the attempt.
        EXPECT_EQ(board.CodeAddresses(), (std::vector<std::uint32_t>{0x0000, 0x0100, 0x7F00}));
        const auto flash = board.Flash();
        // The program's bytes 0 and 1 are moved to 0x7F38 and 0x7F39, so this is where 9, 9 would
        // appear had the changed file been read.
        EXPECT_EQ(std::vector<std::uint8_t>(flash.begin() + 0x7F38, flash.begin() + 0x7F3A),
                  (std::vector<std::uint8_t>{1, 2}));
        EXPECT_EQ(flash[0x100], 3);
    }
}
