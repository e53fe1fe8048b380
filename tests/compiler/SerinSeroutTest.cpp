// SERIN and SEROUT as the compiler writes them: error texts, the routine each option set picks,
// the time-out and parity jumps, and the parts of their routines whose form matters (the parity
// bit, the right-aligning of short characters). What the routines send and receive is checked in
// gpsim by tests/e2e/serout_wave.bas, serout_parity.bas and serin_stimulus.bas.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_serin.h"
#include "compiler/library/Library_18_writer.h"
#include "platform/TextList.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

void Ports() {
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("TRISB", 0xF93);
    AddByteVariable("LATB", 0xF8A);
    AddByteVariable("PORTC", 0xF82);
}

size_t Count(const Lines& code, const std::string& line) {
    return static_cast<size_t>(std::count(code.begin(), code.end(), line));
}
size_t CountContaining(const Lines& code, const std::string& part) {
    return static_cast<size_t>(
        std::count_if(code.begin(), code.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}
bool Has(const Lines& code, const std::string& line) { return Count(code, line) > 0; }

void Compile(const std::vector<std::string>& lines) { CompilePasses(lines, 0, "", Ports); }

struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST(SerinSerout, FailureTexts) {
    const ErrorCase cases[] = {
        {{"TMO:", "SEROUT PORTB.1, 84, 100, TMO, [\"A\"]"},
         "TIMEOUT can only be used in conjunction with a FLOW control pin"},
        {{"TMO:", "SEROUT PORTB.1, 84, 5, 100, TMO, [\"A\"]"},
         "TIMEOUT can only be used in conjunction with a FLOW control pin"},
        {{"DIM ST AS STRING * 8", "SEROUT PORTB.1\\PORTB.2, 84, [LEFT$ ST, 2]"}, "Cannot use LEFT$ with Flow Control"},
        {{"DIM ST AS STRING * 8", "SEROUT PORTB.1\\PORTB.2, 84, [MID$ ST, 2, 1]"}, "Cannot use MID$ with Flow Control"},
        {{"DIM AR[4] AS BYTE", "DIM BV AS BYTE", "SERIN AR, 84, [BV]"},
         "Arrays or Strings not allowed as a Pin declaration"},
        {{"DIM ST AS STRING * 8", "SEROUT ST, 84, [1]"}, "Arrays or Strings not allowed as a Pin declaration"},
        {{"DIM BV AS BYTE", "SERIN BV + 1, 84, [BV]"}, "Expressions not supported at this position"},
        {{"SEROUT PORTB.1, 84, \"A\""}, "Comma missing"},
        {{"SEROUT PORTB.1, 84, 5 [\"A\"]"}, "Comma missing"},
        {{"TMO:", "SEROUT PORTB.1\\PORTB.2, 84, 5, 6, TMO, 7"}, "Square opening bracket '[' missing"},
        {{"DIM BV AS BYTE", "SERIN PORTB.1, 84, 100, NOWHERE, [BV]"}, "NOWHERE"},
        {{"DIM BV AS BYTE", "SEROUT PORTB.1, 84, BV BV, [1]"}, "Comma missing"},
        {{"DIM BV AS BYTE", "SERIN PORTB.1, 84, [BV + 1]"}, "Expressions not supported at this position"},
        {{"DIM AR[4] AS BYTE", "SERIN PORTB.1, 84, [STR AR\\1]"}, "Cannot have an STR parameter of 1 or less"},
    };
    for (const ErrorCase& c : cases) {
        Compile(c.lines);
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

// Cut and broken statements end in an error, never in a crash or a silent success.
TEST(SerinSerout, BrokenLinesAreErrors) {
    const std::string full[] = {"SEROUT PORTB.1\\PORTB.2, 16468, 5, 100, TMO, [\"AB\", DEC BV, STR AR\\2]",
                                "SERIN PORTB.1\\PORTB.2, 84, PAR, 100, TMO, [DEC BV, STR AR\\2, SKIP 2, WAIT(\"X\")]"};
    for (const std::string& line : full) {
        for (size_t cut = 6; cut < line.size(); ++cut) {
            const std::string part = line.substr(0, cut);
            Compile({"DIM BV AS BYTE", "DIM AR[4] AS BYTE", "TMO:", "PAR:", part});
            EXPECT_GT(DiagnosticState.ErrorCount, 0) << part << "\n" << MessageText();
        }
        Compile({"DIM BV AS BYTE", "DIM AR[4] AS BYTE", "TMO:", "PAR:", line});
        EXPECT_EQ(MessageText(), "") << line;
    }
}

// Which routine, flag and destination code each option set gives.
TEST(SerinSerout, OptionsPickTheRoutine) {
    struct Case {
        const char* line;
        const char* call;
        int flag;
        const char* code;  // BPFH (SEROUT) or RPFH (SERIN) load
    };
    const Case cases[] = {
        {"SEROUT PORTB.1, 84, [DEC BV]", "\tF@Call out@decb", 701, "\tMovlw 32"},
        {"SEROUT PORTB.1\\PORTB.2, 84, [DEC BV]", "\tF@Call out@decb", 700, "\tMovlw 16"},
        {"SEROUT PORTB.1\\PORTB.2, 84, 100, TMO, [DEC BV]", "\tF@Call out@decb", 697, "\tMovlw 8"},
        {"SERIN PORTB.1, 84, [DEC BV]", "\tF@Call in@dec", 687, "\tMovlw 5"},
        {"SERIN PORTB.1\\PORTB.2, 84, [DEC BV]", "\tF@Call in@dec", 684, "\tMovlw 4"},
        {"SERIN PORTB.1, 84, 100, TMO, [DEC BV]", "\tF@Call in@dec", 686, "\tMovlw 3"},
        {"SERIN PORTB.1\\PORTB.2, 84, 100, TMO, [DEC BV]", "\tF@Call in@dec", 685, "\tMovlw 2"},
    };
    for (const Case& c : cases) {
        Compile({"DIM BV AS BYTE", "TMO:", c.line});
        ASSERT_EQ(MessageText(), "") << c.line;
        const Lines code = CodeLines();
        EXPECT_TRUE(Has(code, c.call)) << c.line;
        EXPECT_TRUE(Has(code, c.code)) << c.line;
        EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(c.flag)], 1) << c.line;
    }
    // Every SEROUT needs the plain routine (ch@snd dispatches on it), every SERIN the plain one.
    Compile({"TMO:", "SEROUT PORTB.1\\PORTB.2, 84, 100, TMO, [1]"});
    EXPECT_EQ(RequiredRoutineFlags[701], 1);
    Compile({"DIM BV AS BYTE", "TMO:", "SERIN PORTB.1, 84, 100, TMO, [BV]"});
    EXPECT_EQ(RequiredRoutineFlags[687], 1);
}

// With a time-out every byte sent is followed by the jump on a clear carry; one word before "["
// is the pace, and no word gives a pace of 0.
TEST(SerinSerout, SeroutTimeoutPaceAndItems) {
    Compile({"DIM BV AS BYTE", "DIM WV AS WORD", "TMO:", "SEROUT PORTB.1\\PORTB.2, 84, 100, TMO, [\"AB\", WV, 7]"});
    ASSERT_EQ(MessageText(), "");
    Lines code = CodeLines();
    const size_t calls = Count(code, "\tF@Call sro@t");
    EXPECT_EQ(calls, 5u);  // two characters, a word, a byte constant
    EXPECT_EQ(Count(code, "\tBtfss STATUS,0,0"), calls);
    EXPECT_TRUE(Has(code, "\tClrf GEN3,0"));
    EXPECT_TRUE(Has(code, "\tClrf GEN3H,0"));
    EXPECT_EQ(CountContaining(code, "PP8"), 2u);  // the time-out loaded, no other use
    EXPECT_EQ(CountContaining(code, "PP7"), 0u);

    // A DWORD item goes through PP7, which its routines overwrite: the time-out stays in PP8.
    Compile({"DIM DV AS DWORD", "TMO:", "SEROUT PORTB.1\\PORTB.2, 84, 5, TMO, [DEC DV, DV]"});
    ASSERT_EQ(MessageText(), "");
    code = CodeLines();
    EXPECT_EQ(CountContaining(code, "PP8"), 2u);
    EXPECT_GT(CountContaining(code, "PP7"), 0u);

    // The routines change W: a repeated character is loaded again.
    Compile({"SEROUT PORTB.1, 84, 300, [\"AAAAAAA\"]"});
    ASSERT_EQ(MessageText(), "");
    code = CodeLines();
    EXPECT_EQ(Count(code, "\tMovlw 65"), 7u);
    EXPECT_EQ(Count(code, "\tF@Call Serout"), 7u);
    EXPECT_FALSE(Has(code, "\tClrf GEN3,0"));
    EXPECT_EQ(RequiredRoutineFlags[221], 0);  // never the code-memory string sender

    // A constant expression is computed at run time and sent as a word; a single constant below
    // 256 is one byte.
    Compile({"SEROUT PORTB.1, 84, [1 + 2]"});
    ASSERT_EQ(MessageText(), "");
    EXPECT_EQ(Count(CodeLines(), "\tF@Call Serout"), 2u);
    Compile({"SEROUT PORTB.1, 84, [3]"});
    ASSERT_EQ(MessageText(), "");
    EXPECT_EQ(Count(CodeLines(), "\tF@Call Serout"), 1u);
}

// A known label after the mode is SERIN's parity label: every reception is followed by the jump
// on PP4 bit 0; a time-out adds the jump on a clear carry.
TEST(SerinSerout, SerinParityAndTimeoutJumps) {
    Compile({"DIM BV AS BYTE", "DIM WV AS WORD", "PAR:", "TMO:", "SERIN PORTB.3, 8276, PAR, 50, TMO, [BV, WV]"});
    ASSERT_EQ(MessageText(), "");
    const Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call Srin@t"), 3u);
    EXPECT_EQ(Count(code, "\tBtfsc PP4,0,0"), 3u);
    EXPECT_EQ(Count(code, "\tBtfss STATUS,0,0"), 3u);
    EXPECT_EQ(RequiredRoutineFlags[656], 0);  // not the hardware port's parity counter
}

Lines Library() {
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    WriteSerinSeroutBlock(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}

size_t IndexOf(const Lines& lines, const std::string& line) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// After the data loop the carry holds the last data bit. The odd parity sense flips the count's
// low bit with Btg, which keeps the carry (an Incf cleared it: bit 7 always went out 0).
TEST(SerinSeroutLibrary, OddParityKeepsTheLastDataBit) {
    for (const bool odd : {false, true}) {
        Compile({std::string("DECLARE SERIAL_PARITY ") + (odd ? "ODD" : "EVEN"), "SEROUT PORTB.1, 84, [255]"});
        ASSERT_EQ(MessageText(), "");
        const Lines lib = Library();
        const size_t loopEnd = IndexOf(lib, "\tBra sro@lp2");
        ASSERT_LT(loopEnd + 1, lib.size());
        const std::string after = lib[loopEnd + 1];
        if (odd)
            EXPECT_EQ(after.rfind("\tBtg ", 0), 0u) << after;
        else
            EXPECT_EQ(after, "\tNop");
        EXPECT_FALSE(Has(lib, "\tIncf " + Sys("GPR") + ",F"));
        // Only SEROUT: no quarter-bit entry in the bit delay.
        EXPECT_FALSE(std::count(lib.begin(), lib.end(), "srin@sd"));
        EXPECT_TRUE(Has(lib, "srin@d"));
    }
}

// Fewer than eight data bits are right-aligned: the carry cleared, then one Rrcf per missing bit.
TEST(SerinSeroutLibrary, ShortCharactersAreRightAligned) {
    for (const int bits : {4, 7, 8, 9}) {
        Compile({"DECLARE SERIAL_DATA " + std::to_string(bits), "DIM BV AS BYTE", "SERIN PORTB.3, 84, [BV]"});
        ASSERT_EQ(MessageText(), "");
        const Lines lib = Library();
        const std::string pp1 = Sys("PP1");
        const size_t rotations = Count(lib, "\tRrcf " + pp1 + ",F");
        EXPECT_EQ(rotations, 1u + static_cast<size_t>(bits < 8 ? 8 - bits : 0)) << bits;
        EXPECT_EQ(Count(lib, "\tRlcf " + pp1 + ",F"), bits == 9 ? 1u : 0u) << bits;
        EXPECT_TRUE(Has(lib, "srin@sd"));
        EXPECT_EQ(RequiredRoutineFlags[941], 1);  // the quarter bit's shift
    }
}

// The bit time: the mode's 13 bits plus the adjustment for the oscillator, written as two bytes
// so that a negative adjustment wraps in 16 bits (-9 at 4 MHz: 20 µs less the routine's 29
// cycles is -9 µs and 0 cycles).
TEST(SerinSeroutLibrary, BitDelayAdjustment) {
    Compile({"DECLARE XTAL 4", "SEROUT PORTB.1, 84, [1]"});
    ASSERT_EQ(MessageText(), "");
    ComputeLibraryTiming();
    EXPECT_EQ(LibraryTiming.SerialDelayAdjust, -9);
    Lines lib = Library();
    EXPECT_TRUE(Has(lib, "\tAddlw 255"));
    EXPECT_TRUE(Has(lib, "\tAddlw 247"));

    Compile({"DECLARE XTAL 64", "SEROUT PORTB.1, 84, [1]"});
    ASSERT_EQ(MessageText(), "");
    ComputeLibraryTiming();
    EXPECT_EQ(LibraryTiming.SerialDelayAdjust, 18);
    EXPECT_EQ(LibraryTiming.SerialDelayPad, 3);  // 2 µs of 16 cycles less the 29 of the routine
    lib = Library();
    EXPECT_TRUE(Has(lib, "\tAddlw 0"));
    EXPECT_TRUE(Has(lib, "\tAddlw 18"));
}

}  // namespace

namespace {

// POT's routine charges the pin through the millisecond delay, whose counter is PP1:PP1H: a
// program with POT alone must declare them (an undeclared one is address 0, the pin's GEN).
TEST(PotStatement, DeclaresTheDelayCounter) {
    Compile({"DIM BV AS BYTE", "POT PORTB.1, 255, BV"});
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(VariableDeclared("PP1"));
    EXPECT_TRUE(VariableDeclared("PP1H"));
}

}  // namespace
