// The I2C statements (BUSOUT, BUSIN, HBUSOUT, HBUSIN), their DECLARE settings and the library's
// bus routines: messages, the order of the calls a statement makes, and the routines' text where
// a setting changes it. What the routines do on a bus is run in gpsim (tests/e2e/i2c_*.bas).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_i2c.h"
#include "compiler/library/Library_18_shift.h"
#include "tests/compiler/LibraryTestFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

void Registers() {
    AddByteVariable("PORTA", 0xF80);
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("STATUS", 0xFD8);
}

Lines Compile(const Lines& program) {
    CompilePasses(program, 0, "", Registers);
    return CodeLines();
}

// The calls and constant loads of the code, in order: what a bus statement's shape is made of.
Lines Calls(const Lines& code) {
    Lines out;
    for (const std::string& l : code)
        if (l.rfind("\tF@Call ", 0) == 0 || l.rfind("\tMovlw ", 0) == 0) out.push_back(l.substr(1));
    return out;
}

struct MessageCase {
    Lines program;
    std::string message;
};

TEST(BusStatements, Messages) {
    const std::vector<MessageCase> cases = {
        {{"BUSOUT , REP 1"}, "Cannot use a MODIFIER with single BUSOUT command"},
        {{"BUSOUT ,"}, "Wavy opening bracket '{' missing"},
        {{"DIM B AS BYTE", "BUSIN $A0, 0, [HEX B]"}, "HEX modifier is not supported with this command"},
        {{"DIM B AS BYTE", "BUSIN $A0, 0, [B + 1]"}, "Expressions cannot be used in this position"},
        {{"DIM B AS BYTE", "HBUSIN $A0, 0, [B + 1]"}, "Expressions not supported at this position"},
        {{"BUSIN $A0, 0, [70000]"}, "70000 is an unsupported variable type/value at this position"},
        {{"BUSIN $A0, 0, [1536]"}, "1536 is an unsupported variable type/value at this position"},
        {{"BUSIN 70000"}, "70000 is an unsupported variable type/value at this position"},
        // Items that could send or store nothing are errors, never silently dropped.
        {{"L1:", "BUSOUT $A0, 0, [L1]"}, "L1 is an unsupported variable type/value at this position"},
        {{"L1:", "BUSIN $A0, 0, [L1]"}, "L1 is an unsupported variable type/value at this position"},
        {{"DIM FV AS FLOAT", "BUSOUT $A0, 0, [~FV]"}, "Cannot complement a FLOAT type value or variable"},
        {{"BUSOUT $A0, 0, [~1.5]"}, "Cannot complement a FLOAT type value or variable"},
        {{"BUSIN $A0, 0, [\"AB\"]"}, "A Quoted character string is not supported at this position"},
        {{"BUSIN $A0, 0, [1.5]"}, "1.5 is an unsupported variable type/value at this position"},
        {{"DIM S AS STRING * 4", "HBUSIN $A0, 0, [S]"}, "S is an unsupported variable type/value at this position"},
        {{"DIM B AS BYTE", "BUSOUT $A0, 0, [B,]"}, "Extra Comma found"},
        {{"DIM B AS BYTE", "BUSOUT $A0, 0, [B"}, "Square closing bracket ']' missing"},
        {{"DIM B AS BYTE", "BUSOUT $A0, 0, B"}, "Square opening bracket '[' missing"},
        {{"DIM B AS BYTE", "BUSOUT $A0, B"}, "Comma missing, or command terminated incorrectly"},
        {{"DIM B AS BYTE", "BUSOUT STR B"}, "Must be a Byte Array or a String variable for Str command"},
        {{"DIM A[4] AS BYTE", "DIM N AS BYTE", "BUSIN $A0, [STR A\\N]"}, "Must be a constant value for STR length"},
        {{"DIM A[4] AS BYTE", "BUSIN $A0, [STR A\\5]"}, "STR length 5 is larger than the 4 bytes of A"},
        {{"DIM A[4] AS BYTE", "BUSIN $A0, [STR A\\1]"}, "Cannot have an STR parameter of 1 or less"},
        {{"DIM B AS BYTE", "B = HBUSIN ("}, "Closing parenthasis missing"},
        {{"DIM B AS BYTE", "B = BUSIN , REP"}, "Cannot use a MODIFIER with inline version of BUSIN"},
        {{"DIM B AS BYTE", "DIM M AS BYTE", "SHIN PORTB.0, PORTB.1, M, [B]"},
         "Must be a CONSTANT declaration for the MODE"},
        {{"DIM W AS WORD", "SHIN PORTB.0, PORTB.1, MSBPRE, [W\\17]"},
         "Maximum amount of shift bits is 16, you may need to split the variable"},
        {{"DIM B AS BYTE", "DIM N AS BYTE", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\N]"},
         "Must be a Constant value for the amount of shifts"},
        {{"DIM S AS STRING * 4", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [S]"},
         "S is an unsupported variable type/value at this position"},
        {{"DIM B AS BYTE", "DIM M AS BYTE", "OREAD PORTB.0, M, [B]"}, "Must be a constant declaration for OREAD mode"},
        {{"DIM B AS BYTE", "DIM M AS BYTE", "OWRITE PORTB.0, M, [B]"}, "Must be a constant declaration for OWRITE mode"},
        {{"DIM B AS BYTE", "OWRITE PORTB.0, 1, [HEX B]"}, "HEX modifier is not supported with this command"},
        {{"OWRITE PORTB.0, 1, [\"AB\"]"}, "A Quoted character string is not supported at this position"},
        {{"DIM B AS BYTE", "OREAD PORTB.0, 1, NOWHERE, [B]"}, "Invalid LABEL name"},
        {{"DIM B AS BYTE", "OREAD PORTB.0, 1, [70000]"}, "70000 is an unsupported variable type/value at this position"},
        {{"DIM B AS BYTE", "I2COUT PORTB.0, PORTB.1, $A0, [HEX B]"}, "HEX modifier is not supported with this command"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.program.back());
        Compile(c.program);
        EXPECT_NE(MessageText().find(c.message), std::string::npos) << MessageText();
    }
}

// A constant is no receive target in any receiving statement (the byte received was stored at the
// RAM address the number named): refused at its line, as POP, XIN and the serial inputs refuse it,
// and nothing is stored.
TEST(BusStatements, ConstantTargetsAreRefused) {
    const std::vector<std::string> statements = {
        "BUSIN $A0, 0, [{}]", "HBUSIN $A0, 0, [{}]", "I2CIN PORTB.4, PORTB.5, $A0, [{}]",
        "SHIN PORTB.0, PORTB.1, MSBPRE, [{}]", "OREAD PORTB.0, 1, [{}]", "BUSIN $A0, [{}]", "BUSIN {}",
        "OREAD PORTB.0, 0, [{}]", "SHIN PORTB.0, PORTB.1, 0, [{}]",
    };
    for (const std::string& statement : statements) {
        for (const char* constant : {"5", "1535", "$10"}) {
            const size_t at = statement.find("{}");
            const std::string line = statement.substr(0, at) + constant + statement.substr(at + 2);
            SCOPED_TRACE(line);
            const Lines code = Compile({line});
            EXPECT_NE(MessageText().find(std::string(constant) + " is an unsupported variable type/value at this position"),
                      std::string::npos)
                << MessageText();
            EXPECT_TRUE(std::none_of(code.begin(), code.end(),
                                     [](const std::string& l) { return l.find("Movff") != std::string::npos; }));
        }
    }
}

struct ShapeCase {
    Lines program;
    Lines calls;
};

TEST(BusStatements, CallOrder) {
    const std::vector<ShapeCase> cases = {
        // Control byte, address, then the only byte through the "2" entry.
        {{"DIM B AS BYTE", "BUSOUT $A0, 16, [B]"},
         {"Movlw 160", "F@Call Busout", "Movlw 16", "F@Call Busout", "F@Call Busout2"}},
        // An address of 300 goes out as its high byte then its low byte.
        {{"BUSOUT $A0, 300, [1]"},
         {"Movlw 160", "F@Call Busout", "Movlw 1", "F@Call Busout", "Movlw 44", "F@Call Busout", "Movlw 1",
          "F@Call Busout2"}},
        // A word item that ends the list: its high byte, then its low byte with the "2" entry.
        {{"DIM W AS WORD", "BUSOUT $A0, [W]"}, {"Movlw 160", "F@Call Busout", "F@Call Busout", "F@Call Busout2"}},
        {{"BUSOUT $A0, [\"AB\"]"},
         {"Movlw 160", "F@Call Busout", "Movlw 65", "F@Call Busout", "Movlw 66", "F@Call Busout2"}},
        // One byte on a bus the program opened.
        {{"BUSOUT 5"}, {"Movlw 5", "F@Call Busoutb"}},
        {{"DIM B AS BYTE", "DIM C AS BYTE", "BUSIN 161, [B, C]"},
         {"Movlw 161", "F@Call Busout", "F@Call Busin", "F@Call Busin2"}},
        {{"DIM B AS BYTE", "BUSIN B"}, {"F@Call Businb"}},
        {{"DIM W AS WORD", "BUSIN W"}, {"F@Call Busin", "F@Call Businb"}},
        // A number item goes through the character dispatcher; the stop follows it.
        {{"DIM B AS BYTE", "BUSOUT $A0, [DEC B]"}, {"Movlw 160", "F@Call Busout", "Movlw 3"}},
        {{"DIM W AS WORD", "W = BUSIN"}, {"F@Call businb", "F@Call bus@ack", "F@Call businb"}},
        {{"DIM B AS BYTE", "B = BUSIN $A0, 5"}, {"Movlw 160", "F@Call Busout", "Movlw 5", "F@Call Busout",
                                                  "F@Call Busin2"}},
        {{"DIM B AS BYTE", "HBUSOUT $A0, 0, [B]"},
         {"Movlw 160", "F@Call HBusout", "Movlw 0", "F@Call HBusout", "F@Call HBusout2"}},
        {{"DIM B AS BYTE", "HBUSIN $A0, 0, [B]"},
         {"Movlw 160", "F@Call HBusout", "Movlw 0", "F@Call HBusout", "F@Call HBusin2"}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.program.back());
        const Lines code = Compile(c.program);
        ASSERT_TRUE(MessageList.empty()) << MessageText();
        Lines calls = Calls(code);
        // Only the leading calls matter for the formatted item (its routine's loads follow).
        if (calls.size() > c.calls.size() && c.program.back().find("DEC") != std::string::npos)
            calls.resize(c.calls.size());
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(BusStatements, StrItemReadsTheLastByteWithTheStopEntry) {
    const Lines code = Compile({"DIM A[4] AS BYTE", "BUSIN $A0, 16, [STR A\\4]"});
    ASSERT_TRUE(MessageList.empty()) << MessageText();
    const Lines calls = Calls(code);
    // Three bytes in a loop through "Busin", the fourth through "Busin2".
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "F@Call Busin");
    EXPECT_EQ(calls.back(), "F@Call Busin2");
    EXPECT_NE(std::find(code.begin(), code.end(), "\tSublw 3"), code.end());
}

TEST(BusStatements, ConstantTargetWritesNoRamByte) {
    const Lines code = Compile({"BUSIN $A0, 0, [300]"});
    EXPECT_NE(MessageText().find("300 is an unsupported variable type/value at this position"), std::string::npos)
        << MessageText();
    EXPECT_TRUE(code.empty() || code.back() != "\tMovff WREG,300");
}

TEST(BusStatements, FlagsOfTheStatementsAndPrimitives) {
    Compile({"BUSACK"});
    ASSERT_TRUE(MessageList.empty()) << MessageText();
    // The acknowledge routine is written in the receive block, which BUSACK must ask for.
    EXPECT_EQ(RequiredRoutineFlags[i2c::Busin], 1);
    Compile({"HBUSACK"});
    EXPECT_EQ(RequiredRoutineFlags[mssp::Hbusin], 1);
    Compile({"HBUSOUT 1"});
    EXPECT_EQ(RequiredRoutineFlags[mssp::Hbusoutb], 1);
    EXPECT_EQ(RequiredRoutineFlags[LibrarySlot::MsspI2cUsed], 1);
}

TEST(BusDeclares, PinsAndSwitches) {
    CompilePasses({"DECLARE SDA_PIN PORTB.2", "DECLARE SCL_PIN PORTB.3", "SLOW_BUS ON", "BUS_SCL 1",
                   "I2C_SLOW_BUS ON", "I2C_BUS_SCL ON", "SHIFT_DELAYUS 300", "HBUS_BITRATE 400", "BUS_DELAYMS 5"},
                  0, "", Registers);
    EXPECT_TRUE(MessageList.empty()) << MessageText();
    const LibrarySettingsRecord& s = LibrarySettings;
    EXPECT_EQ(s.Sda.Port, "PORTB");
    EXPECT_EQ(s.Sda.Pin, 2);
    EXPECT_EQ(s.Scl.Pin, 3);
    EXPECT_EQ(s.SlowBus, 1);
    EXPECT_EQ(s.BusScl, 1);
    EXPECT_EQ(s.I2cSlowBus, 1);
    EXPECT_EQ(s.I2cBusScl, 1);
    EXPECT_EQ(s.ShiftDelayUs, 300);
    EXPECT_EQ(s.HbusBitrate, 400);
    EXPECT_EQ(RequiredRoutineFlags[LibrarySlot::HbusBitrateDeclared], 1);
}

// INTERNAL_BUS OFF must not move the bus to RB6/RB7: the program never named those pins.
TEST(BusDeclares, InternalBusOffLeavesThePins) {
    CompilePasses({"DECLARE SDA_PIN PORTB.2", "INTERNAL_BUS OFF"}, 0, "", Registers);
    EXPECT_TRUE(MessageList.empty()) << MessageText();
    EXPECT_EQ(LibrarySettings.Sda.Pin, 2);
    EXPECT_EQ(LibrarySettings.Scl.Port, "PORTA");
    EXPECT_EQ(LibrarySettings.Scl.Pin, 1);
    CompilePasses({"INTERNAL_BUS ON"}, 0, "", Registers);
    EXPECT_EQ(LibrarySettings.Sda.Port, "PORTB");
    EXPECT_EQ(LibrarySettings.Sda.Pin, 6);
    EXPECT_EQ(LibrarySettings.Scl.Pin, 7);
}

// Cut and mangled statements end in a message or in code, never in a crash or a hang.
TEST(BusStatements, MangledStatementsAreSurvived) {
    const std::vector<std::string> statements = {
        "BUSOUT $A0, 300, [B, W, \"AB\", STR A\\2, DEC B, A[1], WA[0], 1.5]",
        "BUSIN $A0, B + 1, [B, W, STR A\\4, A[B], WA[1], 20]",
        "HBUSOUT $A0, 16, [W, STR A]",
        "HBUSIN $A0, 16, [B, STR A\\3]",
        "I2COUT PORTB.4, 13, $A0, 1, [B, W]",
        "I2CIN PORTB.4, PORTB.5, $A0, [W, B]",
        "SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\4, W\\12, B + 1\\3, STR A]",
        "SHIN PORTB.0, PORTB.1, LSBPRE, [B, W\\12, A[1]\\3, STR A\\2]",
        "OWRITE PORTB.0, 1, [B, $33, STR A]",
        "OREAD PORTB.0, 3, [B, W, SKIP 2, STR A, S]",
        "B = BUSIN $A0, 3", "W = HBUSIN", "B = SHIN PORTB.0, PORTB.1, 0, [12]", "B = OREAD PORTB.0, 1",
    };
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const std::string alphabet = "[],\\\"$.+ABW019";
    for (const std::string& statement : statements) {
        for (int round = 0; round < 40; ++round) {
            std::string text = statement;
            if (round % 2 == 0) {
                text.resize(next() % (text.size() + 1));
            } else {
                for (int k = 0; k < 3; ++k) text[next() % text.size()] = alphabet[next() % alphabet.size()];
            }
            SCOPED_TRACE(text);
            Compile({"DIM B AS BYTE", "DIM W AS WORD", "DIM A[4] AS BYTE", "DIM WA[2] AS WORD",
                     "DIM S AS STRING * 4", text});
        }
    }
}

using librarytest::LibraryTest;
using librarytest::Section;

int CountOf(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(LibraryTest, SlowBusDelaysGrowWithTheOscillator) {
    const std::pair<int, int> cases[] = {{64, 6}, {20, 3}, {16, 1}, {12, 0}};
    for (const auto& [xtal, delays] : cases) {
        SCOPED_TRACE(xtal);
        SetUp();  // writing the library uses up the state it starts from
        Xtal = xtal;
        XtalMHz = xtal;
        LibrarySettings.SlowBus = 1;
        SetSlots({i2c::Busout});
        const Lines lib = WriteLibrary();
        EXPECT_EQ(CountOf(Section(lib, "b@rst", "\tReturn "), "\tBra $ + 2"), delays);
    }
}

TEST_F(LibraryTest, PinBusSlowDelays) {
    const std::pair<int, int> cases[] = {{64, 12}, {100, 14}, {20, 2}, {16, 0}};
    for (const auto& [xtal, delays] : cases) {
        SCOPED_TRACE(xtal);
        SetUp();  // writing the library uses up the state it starts from
        Xtal = xtal;
        XtalMHz = xtal;
        LibrarySettings.I2cSlowBus = 1;
        SetSlots({i2c::I2cout});
        const Lines lib = WriteLibrary();
        EXPECT_EQ(CountOf(Section(lib, "i2c@lh", "\tReturn "), "\tBra $ + 2"), delays);
    }
}

TEST_F(LibraryTest, ShiftClockPulseWidth) {
    Xtal = 64;
    XtalMHz = 64;
    SetSlots({shift::Shout});
    Lines lib = WriteLibrary();
    EXPECT_EQ(CountOf(Section(lib, "b@sht", "\tReturn "), "\tBra $ + 2"), 11);
    SetUp();
    Xtal = 64;
    XtalMHz = 64;
    SetSlots({shift::Shout});
    LibrarySettings.ShiftDelayUs = 300;
    lib = WriteLibrary();
    const Lines pulse = Section(lib, "b@sht", "\tReturn ");
    EXPECT_TRUE(librarytest::Has(pulse, "\tMovlw 44"));
    EXPECT_TRUE(librarytest::Has(pulse, "\tcall dlus@w"));
}

TEST_F(LibraryTest, BusSclDrivesTheClockHigh) {
    LibrarySettings.BusScl = 1;
    SetSlots({i2c::Busout});
    const Lines lib = WriteLibrary();
    EXPECT_EQ(Section(lib, "b@ckh", "\tReturn "), (Lines{"b@ckh", "\tBsf LATA,1", "\tBcf TRISA,1", "\tReturn "}));
    EXPECT_TRUE(librarytest::Has(lib, "SDA_PORT = PORTA"));
}

TEST_F(LibraryTest, SoftwareBusOnDeclaredPins) {
    LibrarySettings.Sda = {"PORTC", 4, 1};
    LibrarySettings.Scl = {"PORTC", 3, 1};
    SetSlots({i2c::Businb});
    const Lines lib = WriteLibrary();
    EXPECT_TRUE(MessageList.empty());
    // The open-bus read needs the whole family: BUSIN and BUSOUT's bit routines.
    for (const char* l : {"businb", "busin", "busout", "SDA_PORT = PORTC", "SCL_PIN = 3", "\tBcf PORTC,4",
                          "\tBsf TRISC,3", "\tBcf LATC,3"})
        EXPECT_TRUE(librarytest::Has(lib, l)) << l;
    EXPECT_EQ(CountOf(lib, "SDA_PORT = PORTC"), 1);
}

// Every wait on the module is bounded and a written byte's acknowledge is read.
TEST_F(LibraryTest, MsspWaitsAreBoundedAndTheAcknowledgeIsRead) {
    SetSlots({mssp::Hbusin, mssp::Hbusout, mssp::Nack, LibrarySlot::MsspI2cUsed});
    const Lines lib = WriteLibrary();
    EXPECT_TRUE(MessageList.empty()) << MessageList.lines.front();
    EXPECT_FALSE(librarytest::Has(lib, "\tBra $ - 2"));
    EXPECT_FALSE(librarytest::Has(lib, "\tBra $ - 4"));
    EXPECT_TRUE(librarytest::Has(lib, "\tBtfsc 4037,6"));  // ACKSTAT
    // The last byte read gets a not-acknowledge sequence before the stop.
    const Lines nak = Section(lib, "hbus@nak", "hbus@akq");
    EXPECT_EQ(nak, (Lines{"hbus@nak", "\tBsf 4037,5", "hbus@akq"}));
    const Lines wait = Section(lib, "hbus@wait_for_idle", "\tReturn ");
    EXPECT_FALSE(wait.empty());
}

}  // namespace
