// The in-circuit debugger without windows: the wire protocol against a scripted monitor on a
// pseudo-terminal, breakpoints, the edit panel's numbers, Serial In's messages and the model file.
#include "ide/shell/cICD.h"
#include "ide/shell/cICDBuild.h"
#include "ide/shell/cICDEdit.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/support/ICDTargetSimulator.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace ide;
using testsupport::ICDScriptStep;
using testsupport::ICDSimOptions;
using testsupport::ICDTargetSimulator;
using Bytes = std::vector<std::uint8_t>;

// A pty has no modem lines: the pulses are counted here.
class RecordingPort : public TPortCom {
public:
    // Reports success whatever the base class returns, since a pseudo-terminal cannot carry out
    // the request. Only SETDTR is counted, so raising and dropping the line is one pulse.
    bool Escape(int code) override {
        if (code == SETDTR) ++pulses;
        TPortCom::Escape(code);
        return true;
    }
    std::atomic<int> pulses{0};
};

// Connects a debugger to a simulated target. The simulator is declared before the debugger and so
// is destroyed after it, which keeps the other end of the line alive until the debugger has gone.
struct Session {
    explicit Session(ICDSimOptions options, int eepromSize = 256) : sim(std::move(options)) {
        auto port = std::make_unique<RecordingPort>();
        // The plain pointer is taken before the port moves into the debugger, which owns it from
        // then on.
        recording = port.get();
        icd.Port = std::move(port);
        icd.Model = Build18F25K20Model({{"PORTA", 0xF80}, {"STATUS", 0xFD8}, {"WREG", 0xFE8}});
        // The size of this image decides how much EEPROM the debugger asks for.
        icd.Model.EEPROMImage.assign(static_cast<std::size_t>(eepromSize), '\0');
        icd.Model.IdentificationCode = "0A1B2C";
        for (int i = 0; i < 10; ++i) icd.LineTable.push_back(std::make_unique<TICDLineItem>(TICDLineItem{i + 1, "Loop.bas"}));
        icd.SetPortName(sim.PortPath());
        std::string error;
        // An EXPECT is used because a constructor cannot hold an ASSERT, which returns from the
        // function.
        EXPECT_TRUE(icd.OpenPort(&error)) << error;
    }
    // Picks the commands that begin with the given letter, in the order the simulator got them.
    // Empty ones are passed over before their first byte is read.
    std::vector<Bytes> Commands(std::uint8_t kind) const {
        std::vector<Bytes> out;
        for (auto& c : sim.Commands())
            if (!c.empty() && c[0] == kind) out.push_back(c);
        return out;
    }
    ICDTargetSimulator sim;
    TICD icd;
    RecordingPort* recording = nullptr;
};

// Without steps the script walks through positions 0 to 9, one for each entry in the session's
// line table.
ICDSimOptions Script(std::vector<ICDScriptStep> steps = {}) {
    ICDSimOptions o;
    o.script = std::move(steps);
    if (o.script.empty())
        for (int i = 0; i < 10; ++i) o.script.push_back({ICDScriptStep::Position, i, {}, 0, 0});
    return o;
}

// A dump command holds the first and last offset and then the page, counted from 0x80 for EEPROM.
// For 300 bytes one full block goes out, then the remaining 44 as 0x00 to 0x2B on page 0x81.
TEST(ICDWire, EepromReadsWholeBlocksThenTheRest) {
    struct Case { int size; std::vector<Bytes> dumps; };
    const Case cases[] = {
        {256, {{'d', 0x00, 0xFF, 0x80}}},
        {300, {{'d', 0x00, 0xFF, 0x80}, {'d', 0x00, 0x2B, 0x81}}},
        {100, {{'d', 0x00, 0x63, 0x80}}},
    };
    for (const auto& c : cases) {
        Session s(Script(), c.size);
        s.sim.SetEeprom(5, 0x77);
        s.icd.ReadEEPROM();
        ASSERT_TRUE(s.icd.WaitIdle(5000));
        EXPECT_EQ(s.Commands('d'), c.dumps) << c.size;
        EXPECT_EQ(s.icd.Model.EEPROMByte(5), 0x77);
        // Asking for the last byte shows that the shorter block at the end was stored too.
        EXPECT_TRUE(s.icd.Model.IsEEPROMFresh(c.size - 1));
    }
}

TEST(ICDWire, WritesSendAddressHighLowAndValueEach) {
    Session s(Script());
    // Marks bank 1 as holding a variable, so that a RAM read does not skip it.
    s.icd.Model.MarkVariableRanges({0x1A0});
    s.icd.WriteRAM(0x1A0, "\xB1\xB2");
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    const auto writes = s.Commands('w');
    ASSERT_EQ(writes.size(), 2u);
    // There is one command for each byte, and the address counts up: 0x1A0 is sent as 0x01, 0xA0
    // and the next byte goes to 0x1A1.
    EXPECT_EQ(writes[0], (Bytes{'w', 0x01, 0xA0, 0xB1}));
    EXPECT_EQ(writes[1], (Bytes{'w', 0x01, 0xA1, 0xB2}));
    EXPECT_EQ(s.sim.Ram()[0x1A1], 0xB2);
    // A finished write is read back.
    EXPECT_FALSE(s.Commands('d').empty());
    EXPECT_EQ(s.icd.Model.RAMByte(0x1A0), 0xB1);

    s.sim.ClearCommands();
    s.icd.WriteEEPROM(0x10, "\x01\x02");
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    ASSERT_GE(s.Commands('w').size(), 1u);
    // A high address byte of 0x80 selects the EEPROM, as the page does in a dump.
    EXPECT_EQ(s.Commands('w')[0], (Bytes{'w', 0x80, 0x10, 0x01}));

    // Past the end of the EEPROM only what fits is sent.
    s.sim.ClearCommands();
    // Of the four bytes only 5 and 6 fit, at 0xFE and 0xFF; 7 and 8 are dropped and do not wrap to
    // the start.
    s.icd.WriteEEPROM(0xFE, "\x05\x06\x07\x08");
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    EXPECT_EQ(s.Commands('w'), (std::vector<Bytes>{{'w', 0x80, 0xFE, 5}, {'w', 0x80, 0xFF, 6}}));
}

TEST(ICDWire, BankOptimisationSkipsRangesWithoutVariables) {
    Session s(Script());
    s.icd.Model.MarkVariableRanges({0x1A0});
    s.icd.ReadRAM();
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    // Bank 1 holds the variable; the registers are always read.
    EXPECT_EQ(s.Commands('d'), (std::vector<Bytes>{{'d', 0x00, 0xFF, 0x01}, {'d', 0x60, 0xFF, 0x0F}}));
    s.sim.ClearCommands();
    s.icd.BankOptimise = false;
    s.icd.ReadRAM();
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    // Without the optimisation all ranges of the model are read: six banks up to 0x5FF and the
    // registers from 0xF60.
    EXPECT_EQ(s.Commands('d').size(), 7u);
}

TEST(ICDWire, HandshakeOutcomes) {
    struct Case { const char* name; int silent; std::string reply; bool piecewise; int error; int pulses; bool connected; };
    // One unanswered handshake leads to a DTR pulse and a second try; if that stays silent too,
    // the result is a timeout after the same single pulse. A reply in hex digits with another
    // value is a mismatch, while one that is not hex counts as a communication error. A reply that
    // arrives in pieces must still be put together.
    const Case cases[] = {
        {"answers", 0, "", false, 0, 0, true},
        {"silent once", 1, "", false, 0, 1, true},
        {"silent", -1, "", false, ICD_TIMEOUT, 1, false},
        {"other code", 0, "0a1b2d", false, ICD_ID_MISMATCH, 0, false},
        {"not hex", 0, "HELLO!", false, ICD_COMMUNICATION, 0, false},
        {"in pieces", 0, "", true, 0, 0, true},
    };
    for (const auto& c : cases) {
        ICDSimOptions o = Script();
        o.silentHandshakes = c.silent;
        o.handshakeReply = c.reply;
        o.piecewise = c.piecewise;
        Session s(o);
        bool connected = false;
        s.icd.OnConnected = [&] { connected = true; };
        s.icd.Connect();
        ASSERT_TRUE(s.icd.WaitIdle(8000)) << c.name;
        EXPECT_EQ(s.icd.ErrorCode, c.error) << c.name;
        EXPECT_EQ(s.recording->pulses, c.pulses) << c.name;
        EXPECT_EQ(connected, c.connected) << c.name;
        // A failed handshake skips the reset and the reads.
        EXPECT_EQ(s.Commands('r').empty(), !c.connected) << c.name;
    }
}

TEST(ICDWire, PositionsAreMostSignificantFirst) {
    // The lengths are given because a zero byte would otherwise end the string. The value is 1 *
    // 256 + 2 = 258, a leading zero byte changes nothing, and an empty or four-byte reply gives 0.
    EXPECT_EQ(TICDThread::PositionValue(std::string("\x01\x02", 2)), 258);
    EXPECT_EQ(TICDThread::PositionValue(std::string("\x00\x01\x02", 3)), 258);
    EXPECT_EQ(TICDThread::PositionValue(std::string("\x07", 1)), 7);
    EXPECT_EQ(TICDThread::PositionValue(std::string("\x01\x02\x03\x04", 4)), 0);
    EXPECT_EQ(TICDThread::PositionValue(""), 0);
}

TEST(ICDWire, ThreeBytePositionsWithLongPositions) {
    ICDSimOptions o = Script();
    // The simulator's width and the model's LongPositions must agree, or the debugger would expect
    // a reply of another length.
    o.positionWidth = 3;
    Session s(o);
    s.icd.Model.LongPositions = true;
    int line = 0;
    s.icd.OnPosition = [&](const TICDLineItem& e) { line = e.Line; };
    s.icd.Step(false, false);
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(s.icd.ErrorCode, 0);
}

TEST(ICDRun, ARunEndsAfterAHundredSteps) {
    Session s(Script());
    int reported = 0;
    s.icd.OnPosition = [&](const TICDLineItem&) { ++reported; };
    // Nothing in this script stops a run, so only the limit on steps can end it. The long wait
    // allows for a hundred exchanges over the line.
    s.icd.Run();
    ASSERT_TRUE(s.icd.WaitIdle(20000));
    EXPECT_EQ(s.Commands('s').size(), 100u);
    EXPECT_EQ(reported, 1);  // only the last position is reported
    EXPECT_EQ(s.icd.CurrentLine, 10);  // 100 steps over ten positions end on the last
}

TEST(ICDRun, ARunEndsAtSerialOutput) {
    Session s(Script({{ICDScriptStep::Position, 0, {}, 0, 0},
                      {ICDScriptStep::Output, 1, "Hello", 0, 0},
                      {ICDScriptStep::Position, 2, {}, 0, 0}}));
    std::string output;
    s.icd.OnSerialOutput = [&] { output = s.icd.SerialOutput; };
    s.icd.Run();
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    EXPECT_EQ(output, "Hello");
    EXPECT_EQ(s.Commands('s').size(), 2u);
    EXPECT_EQ(s.icd.CurrentLine, 2);
}

TEST(ICDRun, InputExchangeSendsTheQueuedMessage) {
    Session s(Script({{ICDScriptStep::Position, 0, {}, 0, 0},
                      {ICDScriptStep::Input, 1, {}, 3, 2},
                      {ICDScriptStep::Position, 3, {}, 0, 0}}));
    TICDSerialInState serialIn;
    std::atomic<int> shows{0};
    serialIn.OnShowRequest = [&] { ++shows; };
    s.icd.SerialIn = &serialIn;
    s.icd.Run();
    // The target waits: the hidden window is asked to show itself, the status says so.
    for (int i = 0; i < 200 && serialIn.Status() != "awaiting message"; ++i) s.icd.ProcessPosted(10);
    EXPECT_EQ(serialIn.Status(), "awaiting message");
    // The request to show the window may arrive after the status has changed, so it gets a wait of
    // its own.
    for (int i = 0; i < 200 && shows == 0; ++i) s.icd.ProcessPosted(10);
    EXPECT_GT(shows, 0);
    serialIn.SetMessage("A#66B");
    serialIn.Send();
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    // "#66" is the decimal code of B, so the five characters of the message become three bytes.
    EXPECT_EQ(s.sim.InputReceived(), (Bytes{0x41, 0x42, 0x42}));
    EXPECT_EQ(s.icd.CurrentLine, 3);
    EXPECT_EQ(serialIn.Status(), "ready");
    serialIn.SetMessage("A#66B");
    serialIn.Send();
    // Sending the same message again adds no second history item.
    EXPECT_EQ(serialIn.HistoryPanel(), "history item - 1 of 1");
}

TEST(ICDRun, StopOfAWaitingRunEndsTheInputWithZeros) {
    Session s(Script({{ICDScriptStep::Input, 1, {}, 3, 2}}));
    TICDSerialInState serialIn;
    s.icd.SerialIn = &serialIn;
    s.icd.Run();
    for (int i = 0; i < 200 && serialIn.Status() != "awaiting message"; ++i) s.icd.ProcessPosted(10);
    // Nobody sends a message, so Close has to end the waiting run itself. The simulator must not
    // record input that was never typed.
    s.icd.Close();
    EXPECT_FALSE(s.icd.IsBusy());
    EXPECT_TRUE(s.sim.InputReceived().empty());
}

TEST(ICDBreakpoints, PassCountsStopWhereTheyShould) {
    struct Case { bool again; std::vector<int> stops; int finalHits; };
    // Both cases use a pass count of 3. With the third field set the count starts over after a
    // stop, so the stops are 3, 6 and 9 and the tenth pass leaves a count of 1. Without it every
    // pass from the third on stops, and the count ends at 4.
    const Case cases[] = {{true, {3, 6, 9}, 1}, {false, {3, 4, 5, 6, 7, 8, 9, 10}, 4}};
    for (const auto& c : cases) {
        TICD icd;
        icd.LineTable.push_back(std::make_unique<TICDLineItem>(TICDLineItem{5, "Loop.bas"}));
        // The file name differs in case from the line table and from the lookups below, and must
        // still match.
        icd.Breakpoints.Set("LOOP.BAS", 5, {3, 0, c.again, false});
        std::vector<int> stops;
        for (int pass = 1; pass <= 10; ++pass) {
            icd.PositionReceived(0);
            TICDBreakpointItem bp;
            ASSERT_TRUE(icd.Breakpoints.Get("loop.bas", 5, &bp));
            if (bp.Hit) stops.push_back(pass);
            // Hit stays set until it is cleared, so without this line later passes would look like
            // stops.
            icd.Breakpoints.Update("loop.bas", 5, [](TICDBreakpointItem& b) { b.Hit = false; });
        }
        EXPECT_EQ(stops, c.stops);
        TICDBreakpointItem bp;
        icd.Breakpoints.Get("loop.bas", 5, &bp);
        EXPECT_EQ(bp.HitCount, c.finalHits);
    }
}

TEST(ICDBreakpoints, PositionOutsideTheTableIsAnAddressMismatch) {
    TICD icd;
    icd.LineTable.push_back(std::make_unique<TICDLineItem>(TICDLineItem{5, "a.bas"}));
    // An index can be inside the table and still have no line. Both this empty entry and index 2,
    // one past the end, must give the mismatch.
    icd.LineTable.push_back(nullptr);
    icd.PositionReceived(2);
    EXPECT_EQ(icd.ErrorCode, ICD_ADDRESS_MISMATCH);
    // Cleared so that the second check cannot pass on the error left by the first.
    icd.ErrorCode = 0;
    icd.PositionReceived(1);
    EXPECT_EQ(icd.ErrorCode, ICD_ADDRESS_MISMATCH);
    icd.Start();
    EXPECT_EQ(icd.ErrorCode, 0);  // a new session starts clean
}

TEST(ICDBreakpoints, RunStopsAtABreakpoint) {
    Session s(Script());
    s.icd.Breakpoints.Set("Loop.bas", 4, {0, 0, false, false});
    s.icd.Run();
    ASSERT_TRUE(s.icd.WaitIdle(5000));
    EXPECT_EQ(s.icd.CurrentLine, 4);
    EXPECT_EQ(s.Commands('s').size(), 4u);
}

TEST(ICDDebugger, WritesDuringARunWaitAndTheLastOneWins) {
    Session s(Script());
    s.icd.Run();
    // The writes below have to arrive while the run is going, or they would be sent at once.
    ASSERT_TRUE(s.icd.IsBusy());
    s.icd.WriteRAM(0x20, "\x11");
    s.icd.WriteRAM(0x30, "\x22");
    ASSERT_TRUE(s.icd.WaitIdle(20000));
    // Only one write can wait, so the one for 0x30 replaces the one for 0x20.
    EXPECT_EQ(s.Commands('w'), (std::vector<Bytes>{{'w', 0x00, 0x30, 0x22}}));
}

TEST(ICDDebugger, ShortDumpLeavesRowsUnreadAndAMissingAckIsReported) {
    ICDSimOptions o = Script();
    // Bank 1 will answer with too few bytes, and a write to 0x0040 will get no acknowledgement.
    o.shortDumpBank = 0x01;
    o.noAckAddress = 0x0040;
    Session s(o);
    s.icd.BankOptimise = false;
    s.sim.SetRam(0x100, 9);
    s.icd.ReadRAM();
    ASSERT_TRUE(s.icd.WaitIdle(8000));
    EXPECT_TRUE(s.icd.Model.IsRAMFresh(0x0FF));
    EXPECT_FALSE(s.icd.Model.IsRAMFresh(0x100));
    // The target holds 9 here, but the short reply is not stored, so the image keeps its 0 and the
    // row is not fresh.
    EXPECT_EQ(s.icd.Model.RAMByte(0x100), 0);
    EXPECT_EQ(s.Commands('d').size(), 2u);  // the stage ends after the short range

    std::string warning;
    s.icd.OnWarning = [&](const std::string& text) { warning = text; };
    s.icd.WriteRAM(0x40, "\x01");
    ASSERT_TRUE(s.icd.WaitIdle(8000));
    EXPECT_NE(warning.find("RAM $0040"), std::string::npos) << warning;
}

TEST(ICDDebugger, ClosedPortReportsAnError) {
    TICD icd;
    int error = -1;
    icd.OnClosed = [&] { error = icd.ErrorCode; };
    icd.Connect();  // nothing: the port is closed
    EXPECT_FALSE(icd.IsBusy());
    // Closing without an error makes no report, so the marker -1 stays. With an error set,
    // OnClosed runs while the code can still be read.
    icd.Close();
    EXPECT_EQ(error, -1);
    icd.ErrorCode = ICD_PORT_CLOSED;
    icd.Close();
    EXPECT_EQ(error, ICD_PORT_CLOSED);
}

TEST(ICDDebugger, SettingsKeepThePortAndBankOptimisation) {
    platform::TempFolder folder;
    platform::Registry store("TarvelIDE", folder.path() / "s.ini");
    TICD icd;
    // The blanks around the name are trimmed before it is stored.
    icd.SetPortName("  /dev/ttyUSB3 ");
    icd.BankOptimise = false;
    icd.SaveSettings(store);
    EXPECT_EQ(store.ReadString("ICD", "PortNumber").value_or(""), "/dev/ttyUSB3");
    // A fresh object is used, so both values can only come from the store.
    TICD other;
    other.LoadSettings(store);
    EXPECT_EQ(other.GetPortName(), "/dev/ttyUSB3");
    EXPECT_FALSE(other.BankOptimise);
}

TEST(ICDEdit, NumbersBecomeTheRightBytes) {
    TICDModel model = Build18F25K20Model({});
    struct Case { std::string text; std::uint8_t size; int bit; std::string bytes; };
    // Values are cut to the size of the target, so $1FF in a byte becomes 0xFF. Words go out low
    // byte first: 300 is 0x012C and becomes 2C 01. A bit is moved to its place in the byte, so 1
    // at bit 3 gives 0x08, while the even number $F0 gives 0.
    const Case cases[] = {
        {"%101", TICDVariable::Byte, -1, "\x05"},
        {"$1FF", TICDVariable::Byte, -1, "\xFF"},
        {"300", TICDVariable::Word, -1, std::string("\x2C\x01", 2)},
        {"256", TICDVariable::Word, -1, std::string("\x00\x01", 2)},
        {"1", TICDVariable::Bit, 3, "\x08"},
        {"$F0", TICDVariable::Bit, 3, std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        TICDEditTarget target;
        target.SizeCode = c.size;
        target.BitNumber = c.bit;
        target.Address = 0x20;
        ASSERT_TRUE(IsValidNumber(c.text)) << c.text;
        EXPECT_EQ(ParseEditValue(c.text, target, model), c.bytes) << c.text;
    }
    // A prefix is allowed only in front, at least one digit must follow, and the digits must fit
    // the base.
    for (const char* bad : {"12$4", "%102", "$", "", "%", "1%0", "$G"}) EXPECT_FALSE(IsValidNumber(bad)) << bad;
    TICDEditTarget bitArray;
    bitArray.SizeCode = TICDVariable::Bit;
    bitArray.Address = 0x30;
    bitArray.ElementOffset = 11;
    // Element 11 lies in the second byte, since 11 / 8 = 1, so the address moves from 0x30 to
    // 0x31.
    EXPECT_EQ(EditWriteAddress(bitArray), 0x31);
}

TEST(ICDEdit, StringDataAndTheNextTarget) {
    EXPECT_EQ(StringDataBytes("ABC", "\r\n"), "ABC\r\n");
    // The next text goes right behind the last one: 0x10 + 5 = 0x15. From 0xFB the sum would be
    // 0x100, just past the last of 256 bytes.
    EXPECT_EQ(NextStringTarget(0x10, 5, 256), 0x15);
    EXPECT_EQ(NextStringTarget(0xFB, 5, 256), 0xFB);  // ends exactly at the end: stays
}

TEST(ICDEdit, ValueTexts) {
    auto t = ValueTexts(66, TICDVariable::Byte);
    EXPECT_EQ(t.Dec, "66");
    EXPECT_EQ(t.Hex, "42");
    EXPECT_EQ(t.Bin, "01000010");
    EXPECT_EQ(t.Ascii, "B");
    t = ValueTexts(0x1234, TICDVariable::Word);
    EXPECT_EQ(t.Hex, "1234");
    EXPECT_EQ(t.Bin, "0001001000110100");
    // A small value in a word is padded to the full width, four hex and sixteen binary digits.
    t = ValueTexts(3, TICDVariable::Word);
    EXPECT_EQ(t.Hex, "0003");
    EXPECT_EQ(t.Bin, "0000000000000011");
    t = ValueTexts(1, TICDVariable::Bit);
    EXPECT_EQ(t.Hex, "1");
    EXPECT_EQ(t.Bin, "1");
}

TEST(ICDSerialIn, MessagesAndTheirEscapes) {
    struct Case { std::string text; std::string bytes; };
    // "#" takes up to three decimal digits but stops before the value passes 255, so "#300" is 30
    // and then the character 0. "$" takes exactly two hex digits. "~" makes the next character
    // plain, and an escape that cannot be read stays as typed.
    const Case cases[] = {
        {"A#66B", "ABB"}, {"~#65", "#65"}, {"~x", "x"}, {"#300", std::string("\x1E") + "0"},
        {"#1234", std::string("\x7B") + "4"}, {"$4142", "A42"}, {"$G", "$G"}, {"#65#x", "A#x"},
        {"ab#", "ab#"}, {"~", "~"}, {"#0", std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        TICDSerialInBuffer b;
        b.Parse(c.text);
        EXPECT_EQ(b.Bytes(), c.bytes) << c.text;
    }
    TICDSerialInBuffer b;
    b.Parse("$G");
    ASSERT_EQ(b.Items().size(), 2u);
    // The failed escape gives two items, and both carry the position at the end of the text read,
    // not their own.
    EXPECT_EQ(b.Items()[0].Position, 2);
    EXPECT_EQ(b.Items()[1].Position, 2);
}

TEST(ICDSerialIn, PauseReleasesOneByteperStepAndLoopRestarts) {
    TICDSerialInState s;
    s.SetMessage("AB");
    s.SetPause(true);
    s.Send();
    // While paused, a message that has been sent still gives nothing until a step is asked for.
    EXPECT_EQ(s.NextChar(), "");
    s.RequestStep();
    EXPECT_EQ(s.NextChar(), "A");
    EXPECT_EQ(s.NextChar(), "");  // one step, one byte
    s.RequestStep();
    EXPECT_EQ(s.NextChar(), "A");  // not removed until sent
    // Only this call takes the byte out of the queue and uses up the step.
    s.CharSent();
    EXPECT_EQ(s.NextChar(), "");
    EXPECT_EQ(s.SentLength(), 1);

    TICDSerialInState loop;
    loop.SetMessage("Z");
    loop.SetLoop(true);
    loop.Send();
    // The queue is empty after its only byte, which is where a looping message starts again.
    loop.CharSent();
    EXPECT_EQ(loop.NextChar(), "Z");  // started again
    EXPECT_TRUE(loop.Run());

    TICDSerialInState empty;
    empty.SetMessage("");
    empty.Send();
    EXPECT_FALSE(empty.Run());
}

TEST(ICDModelFile, RoundTripsAndRefusesBadStreams) {
    TICDModel model = Build18F25K20Model({{"PORTA", 0xF80}, {"STATUS", 0xFD8}});
    const std::string data = model.SaveToString();
    TICDModel back;
    std::string error;
    ASSERT_TRUE(back.LoadFromString(data, &error)) << error;
    // Saving the loaded model must give the same bytes, which also covers fields not checked one
    // by one below.
    EXPECT_EQ(back.SaveToString(), data);
    EXPECT_EQ(back.RAMSize(), 4096);
    EXPECT_EQ(back.EEPROMSize(), 256);
    EXPECT_EQ(back.SFRCount(), 2);
    EXPECT_EQ(back.RangeCount(), 7);
    EXPECT_TRUE(back.MemoryCell(0x5FF)->Valid);
    // The space between the banks and the registers at 0xF60 belongs to no range.
    EXPECT_FALSE(back.MemoryCell(0x600)->Valid);
    EXPECT_TRUE(back.MemoryCell(0xF60)->Valid);
    ASSERT_NE(back.FindSerialSetting(16), nullptr);

    // Every cut of the stream is refused and leaves the model as it was.
    for (std::size_t cut = 0; cut < data.size(); cut += cut < 64 ? 1 : 997) {
        TICDModel m = Build18F25K20Model({});
        EXPECT_FALSE(m.LoadFromString(data.substr(0, cut))) << cut;
        // The stream holds two registers, so a count of 0 shows that no part of it was taken over.
        EXPECT_EQ(m.SFRCount(), 0);
    }
    // An unknown class.
    std::string unknown = data;
    const auto at = unknown.find("TICDSFRItem");
    ASSERT_NE(at, std::string::npos);
    // The new name has the same eleven characters, so the rest of the stream keeps its place and
    // only the name is wrong.
    unknown.replace(at, 11, "TXXXXXXXXXX");
    EXPECT_FALSE(back.LoadFromString(unknown, &error));
    EXPECT_NE(error.find("unknown class"), std::string::npos) << error;

    // Code 2 with an index outside what was read, code 1 with a bad name position.
    for (std::int32_t code : {2, 1}) {
        TStreamWriter w;
        w.WriteListBegin();
        w.WriteInteger(code);
        w.WriteInteger(1000);
        w.WriteListEnd();
        TStreamReader r(w.Data());
        TSerializeList list;
        // The list throws when it is read directly, whereas LoadFromString above returns false
        // with a text.
        EXPECT_THROW(list.Read(r), StreamError) << code;
    }
}

TEST(ICDModelFile, ObjectsWrittenTwiceAndNamesOnce) {
    TICDSFRItem a, b;
    TSerializeList list;
    list.Add(&a);
    list.Add(&b);
    // The first object is added twice. After loading, both places must hold one shared object and
    // not two equal ones.
    list.Add(&a);
    TStreamWriter w;
    w.WriteObject(&list);
    TStreamReader r(w.Data());
    auto* back = dynamic_cast<TSerializeList*>(r.ReadObject());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Count(), 3u);
    EXPECT_EQ(back->GetItem(0), back->GetItem(2));
    EXPECT_NE(back->GetItem(0), back->GetItem(1));
    // The class name appears once in the stream.
    const std::string& d = w.Data();
    EXPECT_EQ(d.find("TICDSFRItem"), d.rfind("TICDSFRItem"));
}

TEST(ICDModel, StoresOnlyExactReplies) {
    TICDModel m;
    m.RAMImage.assign(1536, '\0');
    // Both limits are included, so 0x60 to 0x62 needs exactly three bytes; two are refused.
    EXPECT_TRUE(m.StoreRAM("abc", 0x60, 0x62));
    EXPECT_EQ(m.RAMByte(0x61), 'b');
    EXPECT_FALSE(m.StoreRAM("xy", 0x60, 0x62));
    // The length is right, but 0x600 is one past the last address of a 1536-byte image.
    EXPECT_FALSE(m.StoreRAM("xyz", 0x5FE, 0x600));
    EXPECT_EQ(m.RAMByte(-1), 0);
    EXPECT_EQ(m.RAMByte(1536), 0);
    EXPECT_TRUE(IsHexText("0A1b2C"));
    EXPECT_FALSE(IsHexText("0A1b2G"));
    m.IdentificationCode = "0A1B2C";
    // The terminator is the code between two zero bytes, eight in all. The literal is split
    // because "\0" followed by the digit 0 would be read as one octal escape.
    EXPECT_EQ(m.OutputTerminator(), std::string("\0" "0A1B2C" "\0", 8));
}

TEST(ICDModel, VariablesReadFromTheImage) {
    TICDModel m;
    m.RAMImage.assign(256, '\0');
    m.RAMImage[0x10] = 0x34;
    m.RAMImage[0x11] = 0x12;
    m.RAMImage[0x20] = 0x05;
    m.RAMImage[0x21] = 0x80;
    TICDVariable word{0x10, TICDVariable::Single, TICDVariable::Word, 0, "W", -1};
    // The low byte comes first: 0x34 at 0x10 and 0x12 at 0x11 give 0x1234.
    EXPECT_EQ(VariableValue(m, word), 0x1234);
    TICDVariable bit{0x20, TICDVariable::Single, TICDVariable::Bit, 0, "B", 2};
    EXPECT_EQ(VariableValue(m, bit), 1);
    TICDVariable bits{0x20, TICDVariable::Array, TICDVariable::Bit, 16, "BA", -1};
    // Element 15 is bit 7 of the second byte, 0x80, and so reads 1. Element 1 is bit 1 of 0x05 and
    // reads 0.
    EXPECT_EQ(VariableValue(m, bits, 15), 1);
    EXPECT_EQ(VariableValue(m, bits, 1), 0);
    TICDVariable words{0x10, TICDVariable::Array, TICDVariable::Word, 2, "WA", -1};
    EXPECT_EQ(VariableValue(m, words, 0), 0x1234);
    // Element 1 of a word array starts two bytes on, at 0x12, where the image is still zero.
    EXPECT_EQ(VariableValue(m, words, 1), 0);
}

TEST(ICDModel, SerialSettingsPerOscillator) {
    const auto s4 = IcdSerialSetting(4);
    EXPECT_EQ(s4.TXSTA, 0x24);
    EXPECT_GT(s4.BaudRate, 0);
    const double actual = 4e6 / (16.0 * (s4.SPBRG + 1));
    // Only whole divisors are possible, so the real rate may differ from the nominal one by about
    // two percent.
    EXPECT_LT(std::abs(actual - s4.BaudRate) / s4.BaudRate, 0.021);
    // 64 MHz / (16 * 35) is about 114286, within one percent of 115200.
    EXPECT_EQ(IcdSerialSetting(64).SPBRG, 34);  // 115200 at 64 MHz
}

}  // namespace

namespace {

// Only program memory holds positions: a line record of the configuration space (the compiler's
// CONFIG lines land at 0x300001) is no position, and the positions before it keep their indexes.
TEST(ICDPositions, OnlyProgramMemoryRecordsArePositions) {
    const std::vector<TCoffLine> lines{{0x300001, "/w/p.bas", 1}, {0x40, "/w/p.bas", 4}, {0x00, "/tmp/a.lst", 12},
                                       {0x44, "/w/p.bas", 4},     {0x48, "/w/p.bas", 5}, {0x200000, "/w/p.bas", 2},
                                       {0xF00000, "/w/p.bas", 3}};
    const auto table = PositionTable(lines);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].Address, 0x00u);
    EXPECT_EQ(table[1].Address, 0x40u);
    EXPECT_EQ(table[1].Line, 4);
    EXPECT_EQ(table[2].Line, 5);
}

}  // namespace
