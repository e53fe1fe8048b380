// PRINT, CLS, CURSOR, the number, STR and REP items and the LCD settings as the compiler writes
// them: the failure texts, and the code of a few items whose form matters (which routine entry,
// whether the width is loaded, BPFH loaded once, strings in line or from code memory). What the
// code prints is checked on the display pins by the e2e programs lcd_*.bas and by
// NumberOutputRunTest.
#include <gtest/gtest.h>

#include <algorithm>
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
        {{"DIM B AS BYTE", "PRINT DEC0 B"}, "Invalid DEC modifier"},
        {{"DIM B AS BYTE", "PRINT HEX9 B"}, "Invalid HEX modifier"},
        {{"DIM B AS BYTE", "PRINT BIN33 B"}, "Invalid BIN modifier"},
        {{"DIM B AS BYTE", "PRINT DEC11 B"}, "Invalid DEC modifier"},
        {{"PRINT HEX 1.5"}, "Cannot display a HEX floating point value"},
        {{"PRINT BIN 1.5"}, "Cannot display a BINARY floating point value"},
        {{"DIM F AS FLOAT", "PRINT DEC9 F"}, "Cannot display more than 8 remainder digits"},
        {{"DIM F AS FLOAT", "PRINT DEC ~F"}, "Cannot complement a FLOAT"},
        {{"PRINT INVERSE 1, \"A\""}, "Invalid LCD Type for the INVERSE modifier"},
        {{"PRINT FONT 1"}, "Invalid LCD Type for the FONT modifier"},
        {{"PRINT AT 5, 1, \"X\""}, "No such line on LCD"},
        {{"PRINT AT 1, 0, \"X\""}, "No such line on LCD"},
        {{"CLS TEXT"}, "Clearing TEXT or GRAPHICS seperately is only supported with Toshiba T6963 Graphic LCD types"},
        {{"DECLARE LCD_LINES 3"}, "Invalid number of Lines. 1, 2 or 4 only"},
        {{"DECLARE LCD_INTERFACE 6"}, "Invalid LCD interface type"},
        {{"DECLARE LCD_TYPE FOO"}, "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE LCD_TYPE 5"}, "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE LCD_DATAUS 300"}, "Maximum value for LCD_DELAYUS is 255"},
        {{"DECLARE LCD_TYPE SED", "PRINT \"A\""}, "LCD_TYPE SED is not supported"},
        {{"DECLARE LCD_TYPE SED", "CLS"}, "LCD_TYPE SED is not supported"},
        {{"DIM A[4] AS BYTE", "PRINT STR A\\5"}, "STR length 5 is larger than the 4 bytes of A"},
        {{"DIM A[4] AS BYTE", "DIM N AS BYTE", "PRINT STR A\\N"}, "Must be a constant value for STR length"},
        {{"DIM B AS BYTE", "PRINT STR B"}, "Must be a Byte Array or a String variable"},
        {{"PRINT REP \"-\""}, "Invalid REP modifier"},
        {{"DIM S AS STRING * 4", "PRINT DEC S"}, "S is an unsupported variable type/value at this position"},
        {{"PRINT DEC \"AB\""}, "A Quoted character string is not supported at this position"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

TEST(PrintStatement, AcceptedForms) {
    const std::vector<std::vector<std::string>> programs = {
        {"DIM B AS BYTE", "PRINT BIN32 B"},
        {"DIM W AS WORD", "PRINT DEC10 W, SDEC W, SHEX2 W, IBIN W, @W, #W"},
        {"DECLARE LCD_TYPE ALPHANUMERIC", "DECLARE LCD_LINES 4", "CURSOR 4, 20", "CLS"},
        {"DIM F AS FLOAT", "PRINT DEC8 F, DEC -F, HEX F, BIN ~F"},
    };
    for (const auto& p : programs) {
        CompilePasses(p, 0);
        EXPECT_EQ(compiler::DiagnosticState.ErrorCount, 0) << p.back() << "\n" << MessageText();
    }
}

size_t Count(const std::vector<std::string>& code, const std::string& text) {
    return static_cast<size_t>(std::count_if(code.begin(), code.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

bool Calls(const std::vector<std::string>& code, const std::string& routine) {
    for (const std::string& l : code)
        if (l.find("call") != std::string::npos || l.find("CALL") != std::string::npos || l.find("@USE@_CALL") != std::string::npos)
            if (l.size() >= routine.size() && l.compare(l.size() - routine.size(), routine.size(), routine) == 0)
                return true;
    return false;
}

TEST(PrintStatement, ItemCode) {
    using compiler::RequiredRoutineFlags;
    // Two number items: BPFH loaded once, before the first.
    CompilePasses({"DIM B AS BYTE", "DIM W AS WORD", "PRINT DEC B, \"x\", HEX W"}, 0);
    auto code = CodeLines();
    EXPECT_EQ(Count(code, "BPFH"), 1u) << MessageText();
    // A byte without a width: its "b" entry, no GEN4H load.
    EXPECT_TRUE(Calls(code, "out@decb"));
    EXPECT_EQ(Count(code, "GEN4H"), 1u);  // the word item's Clrf only
    EXPECT_TRUE(Calls(code, "out@hex"));

    CompilePasses({"DIM B AS BYTE", "PRINT DEC3 B"}, 0);
    code = CodeLines();
    EXPECT_TRUE(Calls(code, "out@decc"));
    EXPECT_EQ(Count(code, "GEN4H"), 1u);

    // HEX2 of a word prints its low byte through the byte entry; HEX3 the whole word.
    CompilePasses({"DIM W AS WORD", "PRINT HEX2 W"}, 0);
    EXPECT_TRUE(Calls(CodeLines(), "out@hexc"));
    CompilePasses({"DIM W AS WORD", "PRINT HEX3 W"}, 0);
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
