// The serial lines as the compiler writes them: the hardware baud-rate choice, the serial DECLAREs
// and their faults, the statements' error texts, and the code of the items whose form matters.
// What the code sends and receives is checked in gpsim by the e2e programs serial_*.bas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Usart_baud.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::MessageText;

struct BaudCase {
    double mhz;
    uint32_t baud;
    int32_t spbrg;
    int32_t txsta;
    int brg16;
};

TEST(UsartBaud, ChoiceTable) {
    const BaudCase cases[] = {
        {64, 9600, 1665, 36, 1},    {64, 2400, 1665, 32, 1},  {64, 115200, 137, 36, 1},
        {20, 9600, 129, 36, 0},     {16, 9600, 25, 32, 0},    {3.579545, 9600, 92, 36, 1},
        {64, 300, 13332, 32, 1},    {4, 115200, 1, 36, 0},
    };
    for (const BaudCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mhz) + " MHz, " + std::to_string(c.baud));
        const UsartBaudChoice r = ChooseUsartBaud(c.mhz, c.baud);
        ASSERT_TRUE(r.Valid);
        EXPECT_EQ(r.Spbrg, c.spbrg);
        EXPECT_EQ(r.Txsta, c.txsta);
        EXPECT_EQ(r.Brg16, c.brg16);
    }
}

// A division that cannot reach the rate never wins, and the 8-bit generator never gets a divisor
// it would cut to its low byte.
TEST(UsartBaud, FailedDivisionsNeverWin) {
    // 115200 at 4 MHz: the 64-division would need a negative divisor.
    EXPECT_FALSE(ComputeBaudDivisor(4, 115200, 64, 255).Valid);
    // 300 at 64 MHz: the 64-division would need 3332, more than SPBRG holds alone.
    EXPECT_FALSE(ComputeBaudDivisor(64, 300, 64, 255).Valid);
    // Beyond the oscillator: nothing reaches it.
    EXPECT_FALSE(ChooseUsartBaud(4, 2000000).Valid);
    // Below what the 16-bit generator can divide down to.
    EXPECT_FALSE(ChooseUsartBaud(64, 10).Valid);
}

TEST(UsartBaud, DeclaresAndMessages) {
    CompilePasses({"DECLARE XTAL 4", "DECLARE HSERIAL_BAUD 115200"}, 0);
    EXPECT_NE(MessageText().find("HSERIAL_BAUD 115200 is 8.51% off with XTAL 4MHz"), std::string::npos)
        << MessageText();
    EXPECT_EQ(LibrarySettings.HserialSpbrg, 1);

    CompilePasses({"DECLARE XTAL 4", "DECLARE HSERIAL_BAUD 2000000"}, 0);
    EXPECT_NE(MessageText().find("HSERIAL_BAUD 2000000 cannot be reached with XTAL 4MHz"), std::string::npos)
        << MessageText();

    // The PLL's clock, not the crystal's.
    CompilePasses({"DECLARE XTAL 16", "DECLARE PLL_REQ ON", "DECLARE HSERIAL_BAUD 9600"}, 0);
    EXPECT_EQ(LibrarySettings.HserialSpbrg, 1665);
    EXPECT_EQ(LibrarySettings.HserialTxsta, 36);
    EXPECT_EQ(LibrarySettings.HserialBrg16, 1);

    // Registers given outright win over the calculation, whichever line comes first.
    CompilePasses({"DECLARE HSERIAL_SPBRG 51", "DECLARE HSERIAL_TXSTA 32", "DECLARE HSERIAL_RCSTA 128",
                   "DECLARE HSERIAL_BAUD 9600"},
                  0);
    EXPECT_EQ(MessageText(), "");
    EXPECT_EQ(LibrarySettings.HserialSpbrg, 51);
    EXPECT_EQ(LibrarySettings.HserialBrg16, 0);
    EXPECT_EQ(LibrarySettings.HserialTxsta, 32);
    EXPECT_EQ(LibrarySettings.HserialRcsta, 128);
}

// The bit-banged line's bit is the nearest whole number of cycles to the exact bit time at the
// real clock; the routines' own 11 cycles come off it for the delay block.
TEST(SoftwareBaud, BitCyclesAtTheRealClock) {
    struct Case {
        double mhz;
        uint32_t baud;
        int32_t bit, delay;
        double error;
    };
    const Case cases[] = {
        {64, 9600, 1667, 1656, 0.02},     // 1666.67
        {64, 115200, 139, 128, 0.08},     // 138.89
        {7.3, 9600, 190, 179, 0.05},      // 190.10
        {3.579545, 9600, 93, 82, 0.23},   // 93.22
        {3.579545, 57600, 16, 5, 2.99},   // 15.54: too few cycles to come near
        {40, 115200, 87, 76, 0.22},       // 86.81
        {100, 300, 83333, 83322, 0.0004}, // 83333.3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mhz) + " MHz, " + std::to_string(c.baud));
        const SoftwareBaudTiming t = ComputeSoftwareBaud(c.mhz, c.baud);
        EXPECT_EQ(t.BitCycles, c.bit);
        EXPECT_EQ(t.DelayCycles, c.delay);
        EXPECT_NEAR(t.ErrorPercent, c.error, 0.01);
    }
    EXPECT_EQ(ComputeSoftwareBaud(20, 0).BitCycles, 5000000);  // 0 counts as 1
}

// SEROUT's mode word is its bit time less 20 µs: a constant mode that the crystal cannot time within
// 2 % (the routines' own work and the microsecond delay's shortest count fill the bit) is warned of
// in the form of the baud rate settings'; a mode in a variable is left to run time.
TEST(SeroutMode, WarnsOfModesTheCrystalCannotTime) {
    CompilePasses({"DECLARE XTAL 7", "SEROUT 10, 5, [\"U\"]"}, 0);
    EXPECT_NE(MessageText().find("SEROUT mode 5 is 4.00% off with XTAL 7.3MHz"), std::string::npos) << MessageText();
    EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();
    for (const char* fine : {"6", "84", "T2400", "M"}) {
        CompilePasses({"DECLARE XTAL 7", "SYMBOL T2400 = 396", "DIM M AS WORD",
                       std::string("SEROUT 10, ") + fine + ", [\"U\"]"},
                      0);
        EXPECT_EQ(MessageText().find("SEROUT mode"), std::string::npos) << fine << ": " << MessageText();
    }
    CompilePasses({"DECLARE XTAL 4", "SEROUT 10, 3, [\"U\"]"}, 0);
    EXPECT_NE(MessageText().find("SEROUT mode 3 is too fast for XTAL 4MHz: the bit time is shorter than the "
                                 "serial routine's own work"),
              std::string::npos)
        << MessageText();
    // The options in the mode's high bits do not change its bit time.
    CompilePasses({"DECLARE XTAL 7", "SEROUT 10, 16389, [\"U\"]"}, 0);
    EXPECT_NE(MessageText().find("SEROUT mode 5 is 4.00% off"), std::string::npos) << MessageText();
    // The bit time that the routines make: exact from the delay's shortest count up.
    EXPECT_NEAR(SeroutBitCycles(7.3, 7, 6), 26 * 1.825, 1e-9);
    EXPECT_NEAR(SeroutBitCycles(7.3, 7, 84), 104 * 1.825, 1e-9);
    EXPECT_LT(SeroutBitCycles(4, 4, 8), 0.0);
    EXPECT_GT(SeroutBitCycles(4, 4, 9), 0.0);
}

// Only SEROUT's mode is checked, and only one that is a constant as a whole: SERIN's mode times
// nothing SEROUT's warning speaks of, and an expression that begins with a constant is known at
// run time only.
TEST(SeroutMode, OnlyAWholeConstantModeOfSeroutIsChecked) {
    struct Case {
        const char* statement;
        bool warned;
    };
    const Case cases[] = {
        {"SEROUT 9, 0, [B]", true},
        {"SEROUT 9, 3, [B]", true},
        {"SERIN 8, 0, [B]", false},
        {"SERIN 8, 3, [B]", false},
        {"SEROUT 9, 0 + M, [B]", false},
        {"SEROUT 9, 3 * M, [B]", false},
        {"SEROUT 9, M, [B]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        CompilePasses({"DECLARE XTAL = 4", "DIM B AS BYTE", "DIM M AS WORD", c.statement}, 0);
        EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();
        if (c.warned) {
            EXPECT_NE(MessageText().find("SEROUT mode"), std::string::npos) << MessageText();
            EXPECT_NE(MessageText().find("is too fast for XTAL 4MHz"), std::string::npos) << MessageText();
        } else {
            EXPECT_EQ(MessageText().find("SEROUT mode"), std::string::npos) << MessageText();
        }
    }
}

// A rate the line cannot time is an error at the DECLARE's line, one more than 2 % off a warning
// in the form of HSERIAL_BAUD's; RSOUT_BAUD alike. An XTAL declared after the rate is caught by
// the library writer.
TEST(SoftwareBaud, DeclareMessages) {
    CompilePasses({"DECLARE XTAL 4", "DECLARE SERIAL_BAUD 115200"}, 0);
    EXPECT_NE(MessageText().find("Error at Line [2]"), std::string::npos) << MessageText();
    EXPECT_NE(MessageText().find("SERIAL_BAUD 115200 is too fast for XTAL 4MHz: the bit time is shorter than "
                                 "the serial routine's own work"),
              std::string::npos)
        << MessageText();

    CompilePasses({"DECLARE XTAL 3", "DECLARE RSOUT_BAUD 57600"}, 0);
    EXPECT_NE(MessageText().find("RSOUT_BAUD 57600 is 2.99% off with XTAL 3.57954MHz"), std::string::npos)
        << MessageText();
    EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();

    // The rate first, the clock after: the XTAL line reports it.
    CompilePasses({"DECLARE SERIAL_BAUD 115200", "DECLARE XTAL 4"}, 0);
    EXPECT_NE(MessageText().find("Error at Line [2]"), std::string::npos) << MessageText();
    EXPECT_NE(MessageText().find("SERIAL_BAUD 115200 is too fast for XTAL 4MHz"), std::string::npos) << MessageText();

    for (const char* fine : {"DECLARE SERIAL_BAUD 115200", "DECLARE RSOUT_BAUD 300"}) {
        CompilePasses({"DECLARE XTAL 20", fine}, 0);
        EXPECT_EQ(MessageText(), "") << fine;
    }
}

struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST(SerialDeclare, FailureTexts) {
    const ErrorCase cases[] = {
        {{"DECLARE SERIAL_PARITY MAYBE"}, "Unknown PARITY type"},
        {{"DECLARE HSERIAL_PARITY MAYBE"}, "Unknown PARITY type"},
        {{"DECLARE RSOUT_MODE FALSE"}, "RSOUT_MODE must be TRUE, INVERTED, 0 or 1"},
        {{"DECLARE RSIN_MODE NORMAL"}, "RSIN_MODE must be TRUE, INVERTED, 0 or 1"},
        {{"DECLARE SERIAL_DATA 10"}, "Invalid amount of SERIAL DATA bits (4 - 9) only"},
        {{"DECLARE RSOUT_BAUD 0"}, "RSOUT BAUD value cannot be less than 1"},
        {{"DECLARE RSOUT_PIN 5"}, "Not a valid Port/Bit combination"},
        {{"DECLARE HSERIAL_TXSTA 256"}, "HSERIAL_TXSTA value cannot be more than 255"},
        {{"DECLARE RSOUT_MODE"}, "Variable or Value is Missing"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

TEST(SerialDeclare, ValuesAreStored) {
    CompilePasses({"DECLARE RSOUT_PIN PORTC.5", "DECLARE RSIN_PIN PORTA.1", "DECLARE RSOUT_MODE INVERTED",
                   "DECLARE RSIN_MODE 1", "DECLARE SERIAL_BAUD 2400", "DECLARE RSOUT_BAUD 4800",
                   "DECLARE RSOUT_PACE 300", "DECLARE RSIN_TIMEOUT 10", "DECLARE SERIAL_DATA 7",
                   "DECLARE SERIAL_PARITY ODD", "DECLARE HSERIAL_PARITY EVEN", "DECLARE HSERIAL_CLEAR OFF"},
                  0, "", [] {
                      // The ports as the device file declares them.
                      statementtests::AddByteVariable("PORTA", 0xF80);
                      statementtests::AddByteVariable("PORTC", 0xF82);
                  });
    EXPECT_EQ(MessageText(), "");
    const LibrarySettingsRecord& s = LibrarySettings;
    EXPECT_EQ(s.RsoutPin.Port, "PORTC");
    EXPECT_EQ(s.RsoutPin.Pin, 5);
    EXPECT_EQ(s.RsinPin.Port, "PORTA");
    EXPECT_EQ(s.RsinPin.Pin, 1);
    EXPECT_EQ(s.RsoutMode, 1);
    EXPECT_EQ(s.RsinMode, 1);
    EXPECT_EQ(s.SerialBaud, 2400);
    EXPECT_EQ(s.RsoutBaud, 4800);
    EXPECT_EQ(s.RsoutPace, 300);
    EXPECT_EQ(s.RsinTimeout, 10);
    EXPECT_EQ(s.SerialDataBits, 7);
    EXPECT_EQ(s.SerialParityOdd, 1);
    EXPECT_EQ(s.HserialParityEven, 1);
    EXPECT_EQ(s.HserialClear, 0);

    // A refused data-bit count keeps the one before (the default here).
    CompilePasses({"DECLARE SERIAL_DATA 3"}, 0);
    EXPECT_EQ(LibrarySettings.SerialDataBits, 0);
    // A refused mode word keeps the mode.
    CompilePasses({"DECLARE RSOUT_MODE FALSE"}, 0);
    EXPECT_EQ(LibrarySettings.RsoutMode, 0);
}

TEST(SerialStatement, FailureTexts) {
    const ErrorCase cases[] = {
        {{"HSEROUT \"A\""}, "Square opening bracket '[' missing"},
        {{"HSEROUT [\"A\""}, "Square closing bracket ']' missing"},
        {{"HSEROUT [\"A\",]"}, "Extra Comma found"},
        {{"HRSOUT2 \"A\""}, "No 2nd USART on this Tarvel18 hardware"},
        {{"HSEROUT2 [\"A\"]"}, "Device does not contain a 2nd USART"},
        {{"HRSIN2 B"}, "No 2nd USART on this Tarvel18 hardware"},
        {{"RSOUT INVERSE 1"}, "General Syntax Error"},
        {{"HRSOUT FONT 1"}, "General Syntax Error"},
        {{"DIM AR[4] AS BYTE", "HSERIN [STR AR\\1]"}, "Cannot have an STR parameter of 1 or less"},
        {{"DIM AR[4] AS BYTE", "HSERIN [STR AR\\5]"}, "STR length 5 is larger than the 4 bytes of AR"},
        {{"DIM BV AS BYTE", "RSIN BV + 1"}, "Expressions not supported at this position"},
        {{"RSIN 5"}, "General Syntax Error"},
        {{"DIM BV AS BYTE", "HRSIN {BV, NOWHERE}, BV"}, "NOWHERE"},
        {{"DIM BV AS BYTE", "TMO:", "HRSIN {100, TMO, BV}, BV"}, "Must be a label for PARITY error to jump to"},
        {{"DIM AR[4] AS BYTE", "HSERIN [WAIT(AR)]"}, "Arrays or Strings are not supported with the Wait modifier"},
        {{"DIM ST AS STRING * 8", "HSERIN [LEFT$ ST]"}, "LEFT$ modifier is not supported with this command"},
        {{"DIM BV AS BYTE", "HSERIN [DEC11 BV]"}, "Invalid DEC modifier"},
        {{"DIM BV AS BYTE", "RSIN DEC BV + 1"}, "Expressions not supported at this position"},
        {{"DIM BV AS BYTE", "HSERIN [HEX9 BV]"}, "Invalid HEX modifier"},
        {{"DIM BV AS BYTE", "HSERIN [BIN17 BV]"}, "Invalid BIN modifier"},
        {{"DIM BV AS BYTE", "HSERIN [DEC1X BV]"}, "Invalid DEC modifier"},
        {{"DIM ST AS STRING * 8", "HSERIN [DEC ST]"}, "ST is an unsupported variable type/value at this position"},
        {{"HSERIN [DEC \"12\"]"}, "A Quoted character string is not supported at this position"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

// A sign or complement before a value that has none to take is an error at its line, in every
// sending statement (these items went out without the sign, or not at all).
TEST(SerialStatement, ASignBeforeAValueWithoutOneIsAnError) {
    struct Case {
        std::string statement;
        std::string message;
    };
    const Case cases[] = {
        {"RSOUT ~1.5", "Cannot complement a FLOAT type value or variable"},
        {"HRSOUT 1, ~FV", "Cannot complement a FLOAT type value or variable"},
        {"HSEROUT [-ST]", "-ST is an unsupported variable type/value at this position"},
        {"SEROUT PORTB.1, 84, [~LB]", "~LB is an unsupported variable type/value at this position"},
        {"DEBUG -B, -WREG, ~ST", "~ST is an unsupported variable type/value at this position"},
    };
    for (const Case& c : cases) {
        CompilePasses({"DIM FV AS FLOAT", "DIM ST AS STRING * 4", "DIM B AS BYTE", "LB:", c.statement}, 0, "", [] {
            statementtests::AddByteVariable("PORTB", 0xF81);
            statementtests::AddByteVariable("WREG", 0xFE8);
        });
        EXPECT_EQ(MessageList.lines,
                  std::vector<std::string>{"Error at Line [5]\tIn file [T.BAS]\t*** " + c.message + "! ***"})
            << c.statement;
    }
}

// Broken lines end in an error, never in a crash or a silent success.
TEST(SerialStatement, BrokenLinesAreErrors) {
    const char* lines[] = {
        "RSOUT", "RSOUT \"", "RSOUT ,", "RSOUT 1,,2", "HSEROUT", "HSEROUT [", "HSEROUT []", "HRSOUT DEC",
        "RSIN", "RSIN {", "RSIN {X", "RSIN {}", "HRSIN {", "HRSIN {1", "HRSIN {1,", "HSERIN", "HSERIN [",
        "HSERIN 100", "HSERIN [WAIT", "HSERIN [WAIT(", "HSERIN [WAIT(\"A\"", "HSERIN [SKIP]", "HSERIN [STR]",
        "HSERIN [STR X\\]", "RSOUT STR", "HRSOUT 1 2",
    };
    for (const char* line : lines) {
        CompilePasses({line}, 0);
        EXPECT_GT(DiagnosticState.ErrorCount, 0) << line << "\n" << MessageText();
    }
}

bool Has(const std::vector<std::string>& code, const std::string& line) {
    for (const std::string& l : code)
        if (l == line) return true;
    return false;
}

TEST(SerialStatement, OutputItemCode) {
    // A repeated character is sent again without reloading W; 300 goes out low byte first.
    CompilePasses({"RSOUT \"AAB\", 300"}, 0);
    ASSERT_EQ(MessageText(), "");
    std::vector<std::string> code = CodeLines();
    int movlw65 = 0, calls = 0;
    for (const std::string& l : code) {
        if (l == "\tMovlw 65") ++movlw65;
        if (l.find("Rsout") != std::string::npos) ++calls;
    }
    EXPECT_EQ(movlw65, 1);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(Has(code, "\tMovlw 44"));
    EXPECT_TRUE(Has(code, "\tMovlw 1"));
    EXPECT_TRUE(RequiredRoutineFlags[600]);

    // Six characters or more come from code memory.
    CompilePasses({"HRSOUT \"Hello world\""}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[222]);
    EXPECT_TRUE(RequiredRoutineFlags[658]);
}

TEST(SerialStatement, InputFlags) {
    CompilePasses({"DIM BV AS BYTE", "TMO:", "PAR:", "HRSIN {1000, TMO, PAR}, BV"}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[653]);
    EXPECT_TRUE(RequiredRoutineFlags[656]);
    EXPECT_FALSE(RequiredRoutineFlags[652]);

    CompilePasses({"DIM BV AS BYTE", "TMO:", "RSIN {TMO}, BV"}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[598]);

    CompilePasses({"DIM BV AS BYTE", "HSERIN [BV]"}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[652]);
}

// A number item: RPFH selects the receiver once per statement, GEN4H holds the digit count, the
// routine's width follows the count and the target, and the time-out jump follows each call.
TEST(SerialStatement, NumberItemCode) {
    CompilePasses({"DIM BV AS BYTE", "DIM WV AS WORD", "DIM DV AS DWORD", "TMO:",
                   "HRSIN {100, TMO}, DEC BV, HEX5 WV, BIN DV, DEC2 WV"},
                  0);
    ASSERT_EQ(MessageText(), "");
    std::vector<std::string> code = CodeLines();
    int rpfh = 0, calls = 0, jumps = 0;
    bool cleared = false;
    for (const std::string& l : code) {
        if (l.find("RPFH") != std::string::npos) ++rpfh;
        if (l.find("RPFH") != std::string::npos && l.find("Clrf") != std::string::npos) cleared = true;
        if (l.find("in@") != std::string::npos) ++calls;
        if (l.find("TMO") != std::string::npos && l.find("STATUS") == std::string::npos &&
            l.rfind("TMO", 0) != 0)
            ++jumps;
    }
    EXPECT_EQ(rpfh, 1) << "with a time-out the port's code is 0: a single Clrf";
    EXPECT_TRUE(cleared);
    EXPECT_EQ(calls, 4);
    EXPECT_GE(jumps, 4);
    EXPECT_TRUE(Has(code, "\tMovlw 5"));  // HEX5
    EXPECT_TRUE(Has(code, "\tMovlw 2"));  // DEC2
    EXPECT_TRUE(RequiredRoutineFlags[920]);
    EXPECT_TRUE(RequiredRoutineFlags[702]);   // DEC into a BYTE and DEC2 into a WORD: 16 bits
    EXPECT_TRUE(RequiredRoutineFlags[706]);   // HEX5: 32 bits even into a WORD
    EXPECT_TRUE(RequiredRoutineFlags[707]);   // BIN into a DWORD: 32 bits
    EXPECT_FALSE(RequiredRoutineFlags[704]);
    EXPECT_FALSE(RequiredRoutineFlags[705]);

    // RSIN without a time-out selects code 7; DEC6 needs the 32-bit routine.
    CompilePasses({"DIM WV AS WORD", "RSIN DEC6 WV"}, 0);
    ASSERT_EQ(MessageText(), "");
    code = CodeLines();
    EXPECT_TRUE(Has(code, "\tMovlw 7"));
    EXPECT_TRUE(Has(code, "\tMovlw 6"));
    EXPECT_TRUE(RequiredRoutineFlags[705]);
    EXPECT_FALSE(RequiredRoutineFlags[702]);

    // A FLOAT target is warned about and converted from the 32-bit value.
    CompilePasses({"DIM FV AS FLOAT", "HSERIN [DEC FV]"}, 0);
    EXPECT_NE(MessageText().find("Value received into FV will be rounded to the nearest whole number"),
              std::string::npos)
        << MessageText();
    EXPECT_TRUE(RequiredRoutineFlags[705]);
}

}  // namespace

namespace {

TEST(SerialStatement, FunctionForms) {
    using compiler::RequiredRoutineFlags;
    CompilePasses({"DIM BV AS BYTE", "DIM WV AS WORD", "TMO:", "BV = RSIN", "WV = HRSIN, {100, TMO}"}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[599]);
    EXPECT_TRUE(RequiredRoutineFlags[653]);
    CompilePasses({"DIM BV AS BYTE", "TMO:", "BV = RSIN, {TMO}"}, 0);
    ASSERT_EQ(MessageText(), "");
    EXPECT_TRUE(RequiredRoutineFlags[598]);
    CompilePasses({"DIM BV AS BYTE", "BV = RSIN, DEC"}, 0);
    EXPECT_NE(MessageText().find("Cannot use a MODIFIER with inline version of RSIN"), std::string::npos)
        << MessageText();
}

}  // namespace
