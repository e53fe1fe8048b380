// PRINT, CLS, CURSOR, the number, STR and REP items and the LCD settings as the compiler writes
// them: the failure texts, and the code of a few items whose form matters (which routine entry,
// whether the width is loaded, BPFH loaded once, strings in line or from code memory). What the
// code prints is checked on the display pins by the e2e programs lcd_*.bas and by
// NumberOutputRunTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::MessageText;

struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST(PrintStatement, FailureTexts) {
    const ErrorCase cases[] = {
        {{"DIM BV AS BYTE", "PRINT DEC0 BV"}, "Invalid DEC modifier"},
        {{"DIM BV AS BYTE", "PRINT HEX9 BV"}, "Invalid HEX modifier"},
        {{"DIM BV AS BYTE", "PRINT BIN33 BV"}, "Invalid BIN modifier"},
        {{"DIM BV AS BYTE", "PRINT DEC11 BV"}, "Invalid DEC modifier"},
        {{"DIM BV AS BYTE", "PRINT HEX12 BV"}, "Invalid HEX modifier"},
        {{"PRINT HEX 1.5"}, "Cannot display a HEX floating point value"},
        {{"PRINT BIN 1.5"}, "Cannot display a BINARY floating point value"},
        {{"DIM FV AS FLOAT", "PRINT DEC9 FV"}, "Cannot display more than 8 remainder digits"},
        {{"DIM FV AS FLOAT", "PRINT DEC ~FV"}, "Cannot complement a FLOAT"},
        {{"PRINT INVERSE 1, \"A\""}, "Invalid LCD Type for the INVERSE modifier"},
        {{"PRINT FONT 1"}, "Invalid LCD Type for the FONT modifier"},
        {{"PRINT AT 5, 1, \"X\""}, "No such line on LCD"},
        {{"PRINT AT 1, 0, \"X\""}, "No such line on LCD"},
        {{"CLS TEXT"}, "Clearing TEXT or GRAPHICS seperately is only supported with Toshiba T6963 Graphic LCD types"},
        {{"DECLARE LCD_LINES 3"}, "Invalid number of Lines. 1, 2 or 4 only"},
        {{"DECLARE LCD_INTERFACE 6"}, "Invalid LCD interface type"},
        {{"DECLARE LCD_TYPE FOO"}, "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE LCD_TYPE 5"}, "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE LCD_DATAUS 300"}, "Maximum value for LCD_DATAUS is 255"},
        {{"DECLARE LCD_TYPE SED", "PRINT \"A\""}, "LCD_TYPE SED is not supported"},
        {{"DECLARE LCD_TYPE SED", "CLS"}, "LCD_TYPE SED is not supported"},
        {{"DIM AR[4] AS BYTE", "PRINT STR AR\\5"}, "STR length 5 is larger than the 4 bytes of AR"},
        {{"DIM AR[4] AS BYTE", "DIM NV AS BYTE", "PRINT STR AR\\NV"}, "Must be a constant value for STR length"},
        {{"DIM BV AS BYTE", "PRINT STR BV"}, "Must be a Byte Array or a String variable"},
        {{"PRINT REP \"-\""}, "Invalid REP modifier"},
        {{"DIM ST AS STRING * 4", "PRINT DEC ST"}, "ST is an unsupported variable type/value at this position"},
        {{"PRINT DEC \"AB\""}, "A Quoted character string is not supported at this position"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

// Broken lines end in an error, never in a crash or a silent success.
TEST(PrintStatement, BrokenLinesAreErrors) {
    const char* lines[] = {
        "PRINT", "PRINT \"", "PRINT REP", "PRINT REP \"", "PRINT REP \"a", "PRINT REP \"a\"\\",
        "PRINT REP 65", "PRINT DEC", "PRINT DEC ,", "PRINT AT", "PRINT AT 1", "PRINT AT 1,", "PRINT STR",
        "PRINT STR X\\", "CURSOR", "CURSOR 1", "CLS X Y", "DECLARE LCD_TYPE", "PRINT HEX12345678901234567890 1",
        "PRINT #", "PRINT @", "PRINT IHEX", "PRINT 1,,2", "PRINT \"AB\" \"CD\"", "DECLARE LCD_RSPIN PORTB.9",
        "DECLARE LCD_DTPORT PORTZ", "PRINT SDEC", "PRINT BIN99 1", "PRINT DEC -", "PRINT ~",
    };
    for (const char* line : lines) {
        CompilePasses({line}, 0);
        EXPECT_GT(compiler::DiagnosticState.ErrorCount, 0) << line << "\n" << MessageText();
    }
}

TEST(PrintStatement, AcceptedForms) {
    const std::vector<std::vector<std::string>> programs = {
        {"DIM BV AS BYTE", "PRINT BIN32 BV"},
        {"DIM WV AS WORD", "PRINT DEC10 WV, SDEC WV, SHEX2 WV, IBIN WV, @WV, #WV"},
        {"DECLARE LCD_TYPE ALPHANUMERIC", "DECLARE LCD_LINES 4", "CURSOR 4, 20", "CLS"},
        {"DIM FV AS FLOAT", "PRINT DEC8 FV, DEC -FV, HEX FV, BIN ~FV"},
    };
    for (const auto& p : programs) {
        CompilePasses(p, 0);
        EXPECT_EQ(compiler::DiagnosticState.ErrorCount, 0) << p.back() << "\n" << MessageText();
    }
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Lines holding the text (case-blind, as the assembler reads them).
size_t Count(const std::vector<std::string>& code, const std::string& text) {
    return static_cast<size_t>(std::count_if(code.begin(), code.end(), [&](const std::string& l) {
        return Upper(l).find(Upper(text)) != std::string::npos;
    }));
}

// A call of the routine, in any of the call forms the emitter writes.
bool Calls(const std::vector<std::string>& code, const std::string& routine) {
    const std::string r = Upper(routine);
    for (const std::string& line : code) {
        const std::string l = Upper(line);
        if (l.find("CALL") == std::string::npos) continue;
        if (l.size() >= r.size() && l.compare(l.size() - r.size(), r.size(), r) == 0) return true;
    }
    return false;
}

TEST(PrintStatement, ItemCode) {
    using compiler::RequiredRoutineFlags;
    // Two number items: BPFH loaded once, before the first.
    CompilePasses({"DIM BV AS BYTE", "DIM WV AS WORD", "PRINT DEC BV, \"x\", HEX WV"}, 0);
    auto code = CodeLines();
    EXPECT_EQ(Count(code, "BPFH"), 1u) << MessageText();
    // A byte without a width: its "b" entry, no GEN4H load.
    EXPECT_TRUE(Calls(code, "out@decb"));
    EXPECT_EQ(Count(code, "GEN4H"), 1u);  // the word item's Clrf only
    EXPECT_TRUE(Calls(code, "out@hex"));

    CompilePasses({"DIM BV AS BYTE", "PRINT DEC3 BV"}, 0);
    code = CodeLines();
    EXPECT_TRUE(Calls(code, "out@decc"));
    EXPECT_EQ(Count(code, "GEN4H"), 1u);

    // HEX2 of a word prints its low byte through the byte entry; HEX3 the whole word.
    CompilePasses({"DIM WV AS WORD", "PRINT HEX2 WV"}, 0);
    EXPECT_TRUE(Calls(CodeLines(), "out@hexc"));
    CompilePasses({"DIM WV AS WORD", "PRINT HEX3 WV"}, 0);
    EXPECT_TRUE(Calls(CodeLines(), "out@hex"));

    // A constant above 65535: the dword routine, with the unsigned division.
    CompilePasses({"PRINT DEC 70000"}, 0);
    EXPECT_TRUE(Calls(CodeLines(), "out@dec32"));
    EXPECT_EQ(RequiredRoutineFlags[302], 1);
    EXPECT_EQ(RequiredRoutineFlags[950], 1);

    // Five characters in line (a repeated one without a second load), six from code memory.
    CompilePasses({"PRINT \"HELLO\""}, 0);
    code = CodeLines();
    EXPECT_EQ(Count(code, "Movlw 76"), 1u);
    EXPECT_FALSE(Calls(code, "print@mstr"));
    CompilePasses({"PRINT \"HELLO!\""}, 0);
    EXPECT_TRUE(Calls(CodeLines(), "print@mstr"));
    EXPECT_EQ(RequiredRoutineFlags[220], 1);

    // AT with constants: one instruction byte to "LCD@crs".
    CompilePasses({"PRINT AT 2, 1, \"X\""}, 0);
    code = CodeLines();
    EXPECT_EQ(Count(code, "Movlw 192"), 1u);
    EXPECT_TRUE(Calls(code, "LCD@crs"));

    // CURSOR with constants leaves BPFH cleared.
    CompilePasses({"CURSOR 1, 1"}, 0);
    code = CodeLines();
    EXPECT_TRUE(Calls(code, "LCD@crs"));
    EXPECT_EQ(Count(code, "Clrf BPFH"), 1u);

    // IHEX sends its "$" through the dispatcher first.
    CompilePasses({"PRINT IHEX 255"}, 0);
    code = CodeLines();
    EXPECT_TRUE(Calls(code, "ch@snd"));
    EXPECT_EQ(Count(code, "Movlw 36"), 1u);
}

}  // namespace
