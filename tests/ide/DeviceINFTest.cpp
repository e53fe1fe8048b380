/*
 * Feeds short source texts to TDeviceINF and compares the reports made by its callbacks with
 * expected strings. Parse hooks up the callbacks, runs the parser once and returns the reports in
 * call order, so the two table tests check order and missing reports as well as content. The last
 * test asks for error texts directly, without any source.
 */
#include "ide/source-model/DeviceINF.h"

#include <gtest/gtest.h>

using namespace ide;

namespace {

// The parser hands itself to the callback, and its fields are turned into text during the call,
// before the next line can change them.
std::vector<std::string> Parse(const std::string& text) {
    std::vector<std::string> out;
    TDeviceINF p;
    p.OnRegister = [&](TDeviceINF& d) { out.push_back("Register(" + d.Name + "," + d.NumberText + ")"); };
    p.OnBitname = [&](TDeviceINF& d) {
        // A plain number is marked with "#": "X = 5" gives "X,#5", while "RB0 = PORTB.0" gives
        // "RB0,PORTB.0".
        out.push_back("Bitname(" + d.Name + "," + (d.IsBit ? d.BitRegister + "." : std::string("#")) +
                      d.NumberText + "," + (d.Protected ? "P" : "-") + "," + d.Hint + ")");
    };
    p.OnRegisterInfo = [&](TDeviceINF& d) {
        out.push_back("Info(" + d.Name + "," + d.Description + "," + d.RangeLow + ".." + d.RangeHigh + "," +
                      d.Hint + ")");
    };
    p.OnCore = [&](TDeviceINF& d) { out.push_back("Core(" + d.NumberText + ")"); };
    p.OnBanks = [&](TDeviceINF& d) { out.push_back("Banks(" + d.NumberText + ")"); };
    p.SetSourceText(text);
    p.Execute();
    return out;
}

using V = std::vector<std::string>;
// Register and bit name lines are reported only below their own heading; CORE and BANKS need none.
const std::string kRegs = "** HARDWARE REGISTERS **\r\n";
const std::string kBits = "** BITNAMES **\r\n";

}  // namespace

TEST(DeviceINF, ExampleLines) {
    // Without a "[3..5]" part both range ends stay empty, so the report shows just "..".
    const struct { std::string text; V reports; } cases[] = {
        {kRegs + "PORTB = 0x0F81\r\n", {"Register(PORTB,0x0F81)"}},
        {kBits + "RB0 = PORTB.0, \"Port B 0\"\r\n", {"Bitname(RB0,PORTB.0,-,Port B 0)"}},
        {kBits + "TO = STATUS.4, [PROTECT]\r\n", {"Bitname(TO,STATUS.4,P,)"}},
        {kBits + "TO = STATUS.4, [PROTECT], \"hint\"\r\n", {"Bitname(TO,STATUS.4,P,hint)"}},
        {kBits + "INTCON = \"Flags\", [3..5], \"link\"\r\n", {"Info(INTCON,Flags,3..5,link)"}},
        {kBits + "ADCON0 = \"Control\"\r\n", {"Info(ADCON0,Control,..,)"}},
        {kBits + "ADCON0 = \"Control\", \"h\"\r\n", {"Info(ADCON0,Control,..,h)"}},
        {"CORE = 16\r\n", {"Core(16)"}},
        {"BANKS 6\r\n", {"Banks(6)"}},
        {kRegs + "CORE = 12\r\n" + kBits + "BANKS = 0x10\r\n", {"Core(12)", "Banks(0x10)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.reports) << c.text;
}

TEST(DeviceINF, EdgeCases) {
    // A bad line costs only itself, and a line that fails after its bit is known is still
    // reported, without the hint. The prefix 0X comes out as 0x while the digits keep their case.
    // The character 0x1A ends the text, so "B = 2" behind it is not reported; its literal is split
    // because B would otherwise count as a hex digit of the escape.
    const struct { std::string text; V reports; } cases[] = {
        {"PORTB = 0x0F81\r\nRB0 = PORTB.0\r\n", {}},
        {kBits + "X = 5\r\n", {"Bitname(X,#5,-,)"}},
        {kRegs + "RB0 = PORTB.0\r\n", {}},
        {kRegs + "A = 0x0F80\r\nB = 0X0F80\r\nC = 0xf80\r\nD = 0XFF\r\nE = 007\r\n",
         {"Register(A,0x0F80)", "Register(B,0x0F80)", "Register(C,0xf80)", "Register(D,0xFF)",
          "Register(E,007)"}},
        {kRegs + "* BITNAMES *\r\nA = 1\r\n", {"Register(A,1)"}},
        {kRegs + "A = 1 ' a comment\r\n' only a comment\r\nB = 2", {"Register(A,1)", "Register(B,2)"}},
        {kBits + "R = \"open\r\nS = T.1\r\n", {"Bitname(S,T.1,-,)"}},
        {kBits + "B = R.1, \"bad\r\nC = R.2\r\n", {"Bitname(B,R.1,-,)", "Bitname(C,R.2,-,)"}},
        {kBits + "B = R.1, junk\r\n", {"Bitname(B,R.1,-,)"}},
        {"garbage = = =\r\n" + kRegs + "A = 1\r\n", {"Register(A,1)"}},
        {kRegs + "A == 1\r\nB 2\r\nC = 3\r\n", {"Register(B,2)", "Register(C,3)"}},
        {"\r\n\r\n" + kRegs + "A = 1", {"Register(A,1)"}},
        {kRegs + "A = 1\r\n\x1a" "B = 2\r\n", {"Register(A,1)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.reports) << c.text;
}

TEST(DeviceINF, ErrorTexts) {
    TDeviceINF p;
    EXPECT_EQ(p.ErrorText(5), "\"0X\" expected");
    EXPECT_EQ(p.ErrorText(13), "\"**\" expected");
    EXPECT_EQ(p.ErrorText(3), "TokenInteger expected");
    EXPECT_EQ(p.ErrorText(27), "this symbol not expected in DeviceINF");
    EXPECT_EQ(p.ErrorText(29), "invalid Number");
}
