// TOSHIBA_COMMAND and TOSHIBA_UDG as the compiler writes them, and the Toshiba DECLAREs that refuse
// a layout the routines cannot address: the failure texts, the routine each parameter width
// reaches, the bytes each UDG item sends and the reminders given once a statement. What reaches
// the display is checked on the pins by the e2e programs toshiba_*.bas and by ToshibaRunTest.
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

// Compiles small BASIC programs and checks what the compiler leaves behind: its messages, its
// error count, the code lines and the flags of the library routines it needs. Most tests pass one
// statement through Program, which puts it after the declarations below, and hand the result to
// CompilePasses; layout tests bring their own DECLAREs instead. Calls and Count then search the
// code, and Occurrences searches the messages. The results are shared state of the compiler, so
// each test reads them before it compiles the next program.
const std::vector<std::string> kToshiba = {"DECLARE LCD_TYPE TOSHIBA", "DIM BV AS BYTE", "DIM EV AS BYTE",
                                           "DIM WV AS WORD", "DIM DV AS DWORD", "DIM AR[4] AS BYTE",
                                           "DIM ST AS STRING * 4"};

// Works on a copy, so no case sees another's lines. The given lines go last because the statements
// use the display type and the variables declared above them.
std::vector<std::string> Program(std::initializer_list<std::string> lines) {
    std::vector<std::string> p = kToshiba;
    p.insert(p.end(), lines);
    return p;
}

std::string Upper(std::string s) {
    // The cast to unsigned char comes first because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Calls of the routine in the pass-4 code, in any call form.
size_t Calls(const std::vector<std::string>& code, const std::string& routine) {
    const std::string r = Upper(routine);
    return static_cast<size_t>(std::count_if(code.begin(), code.end(), [&](const std::string& line) {
        const std::string l = Upper(line);
        // The routine name must end the line, so a name followed by anything else is not counted.
        // The size test has to come first: on a line shorter than the name the subtraction would
        // wrap round and compare would throw.
        return l.find("CALL") != std::string::npos && l.size() >= r.size() &&
               l.compare(l.size() - r.size(), r.size(), r) == 0;
    }));
}

size_t Count(const std::vector<std::string>& code, const std::string& text) {
    return static_cast<size_t>(std::count_if(code.begin(), code.end(), [&](const std::string& l) {
        // Matches any part of a line in either case and counts lines, not matches. A short text
        // therefore takes in longer ones: "PP5" also finds PP5H, and "Movlw 1" would find Movlw
        // 12.
        return Upper(l).find(Upper(text)) != std::string::npos;
    }));
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Moves on by one character after each match, so overlapping matches count as well. Unlike
    // Count, the search respects case and sees several matches in one line.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A case holds the whole program, so a row can leave out the Toshiba declarations or order them
// differently. The message is a fragment to be found, not the full text.
struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST(ToshibaLcd, FailureTexts) {
    const char* onlyToshiba = "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only";
    // The 295 in the layout rows comes from 256 / 6 = 42 whole columns, times 7 pages, plus one
    // byte: 294 + 1. In the last row the page count is what breaks the limit, so the error must
    // name that line, the fifth, which is 4 when counted from 0.
    const ErrorCase cases[] = {
        {{"DECLARE LCD_TYPE GRAPHIC", "TOSHIBA_UDG 65, [1, 2]"}, onlyToshiba},
        {{"DECLARE LCD_TYPE GRAPHIC", "TOSHIBA_COMMAND 152"}, onlyToshiba},
        {{"TOSHIBA_COMMAND 152"}, onlyToshiba},
        {Program({"TOSHIBA_COMMAND 36, DWORD 3"}), "Invalid cast at this position. BYTE or WORD only"},
        {Program({"TOSHIBA_COMMAND 36, FLOAT 3"}), "Invalid cast at this position. BYTE or WORD only"},
        {Program({"TOSHIBA_COMMAND 36, BYTE BIT 3"}), "Invalid cast at this position. BYTE or WORD only"},
        {Program({"TOSHIBA_COMMAND 36, WORD WORD 3"}), "Invalid cast at this position. BYTE or WORD only"},
        {Program({"TOSHIBA_COMMAND 36, \"AB\""}), "Unsupported variable type as the parameter"},
        {Program({"TOSHIBA_COMMAND 36, ST"}), "Unsupported variable type as the parameter"},
        {Program({"TOSHIBA_COMMAND 36, PRINT"}), "Inline Commands not supported at this position"},
        {Program({"TOSHIBA_UDG 65, 1"}), "Square opening bracket '[' missing"},
        {Program({"TOSHIBA_UDG 65, [DEC BV]"}), "DEC modifier is not supported with this command"},
        {Program({"TOSHIBA_UDG 65, [1, HEX BV]"}), "HEX modifier is not supported with this command"},
        {Program({"TOSHIBA_UDG 65, [#BV]"}), "ASCII modifier is not supported with this command"},
        // Lines wider than 255 bytes are refused where the layout is declared, in either order.
        {{"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_TEXT_PAGES 7", "DECLARE LCD_X_RES 256", "DECLARE LCD_Y_RES 64",
          "DECLARE LCD_FONT_WIDTH 6"},
         "The Toshiba Graphic LCD's text area of 295 bytes a line is more than 255"},
        {{"DECLARE LCD_GRAPHIC_PAGES 7", "DECLARE LCD_X_RES 256", "DECLARE LCD_Y_RES 64", "DECLARE LCD_FONT_WIDTH 6",
          "DECLARE LCD_TYPE TOSHIBA"},
         "The Toshiba Graphic LCD's graphic area of 295 bytes a line"},
        // A page count declared after the resolution and the font is part of the layout as well.
        {{"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_X_RES 256", "DECLARE LCD_Y_RES 64", "DECLARE LCD_FONT_WIDTH 6",
          "DECLARE LCD_TEXT_PAGES 7"},
         "Error at Line [4]\tIn file [T.BAS]\t*** The Toshiba Graphic LCD's text area of 295 bytes a line is more "
         "than 255"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        // EXPECT rather than ASSERT lets the remaining rows run after a miss.
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

// The counterpart of the 295-byte rows: one page fewer takes off 42 bytes and gets under the
// limit. The last program keeps 7 pages but declares no LCD_TYPE, which shows that the check
// depends on the display type and not on the numbers alone.
TEST(ToshibaLcd, LayoutsUpTo255BytesALineAreAccepted) {
    // 256 / 6 = 42 columns: 6 text pages give 253 bytes a line; and the 240 x 128 layout.
    for (const auto& lines : std::vector<std::vector<std::string>>{
             {"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_TEXT_PAGES 6", "DECLARE LCD_X_RES 256",
              "DECLARE LCD_Y_RES 64", "DECLARE LCD_FONT_WIDTH 6"},
             {"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_X_RES 240", "DECLARE LCD_Y_RES 128",
              "DECLARE LCD_FONT_WIDTH 8"},
             // Another display type does not use the layout.
             {"DECLARE LCD_TEXT_PAGES 7", "DECLARE LCD_X_RES 256", "DECLARE LCD_Y_RES 64"}}) {
        CompilePasses(lines, 0);
        EXPECT_EQ(compiler::DiagnosticState.ErrorCount, 0) << lines.back() << "\n" << MessageText();
    }
}

TEST(ToshibaLcd, BrokenLinesAreErrors) {
    // Statements cut off after each part, with a comma missing or left over, with an empty item,
    // or with STR and ESTR lacking a usable operand. Only the error count is checked, so the
    // wording of these messages is free to change.
    const char* lines[] = {"TOSHIBA_COMMAND", "TOSHIBA_COMMAND 1,", "TOSHIBA_COMMAND 1, BYTE", "TOSHIBA_COMMAND 1 2",
                           "TOSHIBA_UDG", "TOSHIBA_UDG 65", "TOSHIBA_UDG 65,", "TOSHIBA_UDG 65, [",
                           "TOSHIBA_UDG 65, [1", "TOSHIBA_UDG 65, [1,]", "TOSHIBA_UDG 65, [1 2]",
                           "TOSHIBA_UDG 65, [STR]", "TOSHIBA_UDG 65, [STR BV]", "TOSHIBA_UDG 65, [ESTR]",
                           "TOSHIBA_UDG 65, [\"]", "TOSHIBA_UDG 65, [,]"};
    for (const char* line : lines) {
        CompilePasses(Program({line}), 0);
        EXPECT_GT(compiler::DiagnosticState.ErrorCount, 0) << line << "\n" << MessageText();
    }
}

// Which routine each parameter reaches: one byte in W or two in PP5:PP5H.
TEST(ToshibaLcd, CommandParameterWidths) {
    using compiler::RequiredRoutineFlags;
    // The flag is the routine's index in RequiredRoutineFlags.
    struct Case {
        const char* line;
        const char* routine;
        int flag;
    };
    // Without a cast, a constant goes by its value: 255 takes the one-byte routine and 256 the
    // two-byte one. A plain variable or array element takes one byte even when it is a WORD or
    // DWORD, while an expression such as BV + 1 takes two. A cast overrides all of this, and in
    // BYTE WORD 5 the second cast decides.
    const Case cases[] = {
        {"TOSHIBA_COMMAND 152", "send_tosh@command", 430},
        {"TOSHIBA_COMMAND BV", "send_tosh@command", 430},
        {"TOSHIBA_COMMAND 36, 300", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, BYTE 300", "send_single_tosh_param@Type_Wreg", 428},
        {"TOSHIBA_COMMAND 36, 255", "send_single_tosh_param@Type_Wreg", 428},
        {"TOSHIBA_COMMAND 36, 256", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, WORD 5", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, BYTE WORD 5", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, WV", "send_single_tosh_param@Type_Wreg", 428},
        {"TOSHIBA_COMMAND 36, DV", "send_single_tosh_param@Type_Wreg", 428},
        {"TOSHIBA_COMMAND 36, WORD BV", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, AR[2]", "send_single_tosh_param@Type_Wreg", 428},
        {"TOSHIBA_COMMAND 36, BV + 1", "send_toshiba@params", 426},
        {"TOSHIBA_COMMAND 36, BYTE BV + 1", "send_single_tosh_param@Type_Wreg", 428},
    };
    for (const Case& c : cases) {
        CompilePasses(Program({c.line}), 0);
        // Stops the test at the first line that fails to compile, since checks on its code would
        // only add noise.
        ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << c.line << "\n" << MessageText();
        const auto code = CodeLines();
        // Exactly one call: a second would send the parameter twice. The flag is checked with it
        // because it is what requests the called routine from the library.
        EXPECT_EQ(Calls(code, c.routine), 1u) << c.line;
        EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(c.flag)], 1) << c.line;
    }
    // The constant 300 as two bytes: 44 into PP5, 1 into PP5H; with BYTE only its low byte.
    CompilePasses(Program({"TOSHIBA_COMMAND 36, 300"}), 0);
    // 300 is 1 x 256 + 44, so 44 is the low byte in both forms and only the high byte tells them
    // apart.
    auto code = CodeLines();
    EXPECT_EQ(Count(code, "Movlw 44"), 1u);
    EXPECT_GE(Count(code, "PP5H"), 1u);
    CompilePasses(Program({"TOSHIBA_COMMAND 36, BYTE 300"}), 0);
    code = CodeLines();
    EXPECT_EQ(Count(code, "Movlw 44"), 1u);
    // Since the search also finds PP5H, a count of 0 rules out both registers: the single byte
    // travels in W.
    EXPECT_EQ(Count(code, "PP5"), 0u);
}

// The bytes each item sends: one call of the per-byte routine each.
TEST(ToshibaLcd, UdgItems) {
    struct Case {
        const char* line;
        size_t bytes;
    };
    // A constant takes 1, 2 or 4 bytes, so 70000, which is above 65535, sends four and not three.
    // Variables send their full width, here 1 + 2 + 4 = 7, unlike a TOSHIBA_COMMAND parameter. The
    // expression BV * 2 sends one byte, which with AR[1] makes 2.
    const Case cases[] = {
        {"TOSHIBA_UDG 65, [1, 2, 3, 4, 5, 6, 7, 8]", 8},
        {"TOSHIBA_UDG 65, [300]", 2},
        {"TOSHIBA_UDG 65, [70000]", 4},
        {"TOSHIBA_UDG 65, [BV, WV, DV]", 7},
        {"TOSHIBA_UDG 65, [EV]", 1},  // a byte variable whose name begins with E
        {"TOSHIBA_UDG 65, [AR[1], BV * 2]", 2},
        {"TOSHIBA_UDG 65, [\"AB\"]", 2},
        {"TOSHIBA_UDG 65, [\"ABCDE\"]", 5},
    };
    for (const Case& c : cases) {
        CompilePasses(Program({c.line}), 0);
        ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << c.line << "\n" << MessageText();
        const auto code = CodeLines();
        // This routine is called once a statement, however many items the brackets hold.
        EXPECT_EQ(Calls(code, "calc@toshudg"), 1u) << c.line;
        EXPECT_EQ(Calls(code, "send_single_tosh_param@Type_Wreg"), c.bytes) << c.line;
        // Calls to this routine come from ESTR items, and no case here has one.
        EXPECT_EQ(Calls(code, "e@strudg"), 0u) << c.line;
        EXPECT_EQ(compiler::RequiredRoutineFlags[509], 1) << c.line;
    }
    // Equal bytes of a constant share one load: 257 is 1, 1.
    CompilePasses(Program({"TOSHIBA_UDG 65, [257]"}), 0);
    // Both bytes of 257 are 1, so the second send can reuse the value; a load for each byte would
    // make this count 2.
    EXPECT_EQ(Count(CodeLines(), "Movlw 1"), 1u);
    // A longer quoted string goes to code memory and through c@studg.
    CompilePasses(Program({"TOSHIBA_UDG 65, [\"ABCDEFGH\"]"}), 0);
    EXPECT_EQ(Calls(CodeLines(), "c@studg"), 1u) << MessageText();
    EXPECT_EQ(compiler::RequiredRoutineFlags[589], 1);
}

// GOTO MAIN carries the program past the CDATA tables so that it does not run into the data. Each
// statement has two items of the same kind, so a reminder given for each item would show up twice.
TEST(ToshibaLcd, UdgRemindersComeOnceAStatement) {
    CompilePasses(Program({"GOTO MAIN", "P1: CDATA 1, 2, 3, 4, 5, 6, 7, 8", "P2: CDATA 8, 7, 6, 5, 4, 3, 2, 1",
                           "MAIN:", "TOSHIBA_UDG 65, [P1, P2]", "TOSHIBA_UDG 66, [ESTR 0, ESTR 8]"}),
                  0);
    // The reminders are messages but not errors, so the count stays at 0 although the text is not
    // empty.
    ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << MessageText();
    const std::string text = MessageText();
    EXPECT_EQ(Occurrences(text, "Remember only 8 bytes can be transfered from CDATA to CGRAM in a single operation"), 1u)
        << text;
    EXPECT_EQ(Occurrences(text, "Remember only 8 bytes can be transfered from EDATA to CGRAM in a single operation"), 1u)
        << text;
    const auto code = CodeLines();
    // Only the reminder is limited to one; the transfers are not. Two labels give two calls of
    // c@studg, and two ESTR items give two of e@strudg.
    EXPECT_EQ(Calls(code, "c@studg"), 2u);
    EXPECT_EQ(Calls(code, "e@strudg"), 2u);
    EXPECT_EQ(compiler::RequiredRoutineFlags[591], 1);
}

}  // namespace
