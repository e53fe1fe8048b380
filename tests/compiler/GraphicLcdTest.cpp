// PLOT, UNPLOT, PIXEL, LCDREAD and LCDWRITE as the compiler writes them: where the coordinates go
// for each declared resolution, the bytes LCDWRITE's items give, and the failure texts. What the
// code does on a KS0108 display is checked from the pins by the e2e programs glcd_*.bas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Graphic_lcd.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::MessageText;

// Works on its own copy of the text, so callers keep theirs. The cast to unsigned char is needed
// because toupper is undefined for negative values, which a plain char above 127 can be.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The words of the code's lines, upper case, one string with a blank around each.
std::string Words(const std::vector<std::string>& code) {
    // The leading blank here and the one added after each line put a blank on both sides of the
    // first and last words too, which HasWord relies on.
    std::string all = " ";
    // The line is taken by value because the inner loop rewrites its commas and tabs; a reference
    // to the const vector's strings could not be edited.
    for (std::string line : code) {
        for (char& c : line)
            if (c == ',' || c == '\t') c = ' ';
        all += Upper(line) + " ";
    }
    std::string squeezed;
    // A blank is dropped when the last kept character is already a blank, so "A, B" ends up as "A
    // B" and not with two blanks between the words.
    for (char c : all)
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    return squeezed;
}

// Matches whole words only: GENH or GEN2 does not count as GEN. Without the blanks, an absent
// check for GEN2 would fail on code that holds only GEN2H.
bool HasWord(const std::string& words, const std::string& w) { return words.find(" " + w + " ") != std::string::npos; }

// One statement under one set of resolutions. A register named in neither list is not checked at
// all.
struct PlaceCase {
    const char* resolution;  // DECLARE lines
    const char* statement;
    std::vector<const char*> present;  // registers the coordinates must reach
    std::vector<const char*> absent;   // ... and must not
};

// The statements give Y first, then X. YV and XV are BYTE in every case, so a high register in the
// present list shows that the width of a place follows the declared resolution and not the
// variable. 320 and 300 do not fit in one byte.
TEST(GraphicLcd, CoordinatePlacesFollowTheResolution) {
    const char* none = "";
    const char* xw = "DECLARE LCD_X_RES 320";
    const char* yw = "DECLARE LCD_Y_RES 320";
    const char* both = "DECLARE LCD_X_RES 320\nDECLARE LCD_Y_RES 300";
    // The same register can serve different axes. With no resolution LCDWRITE has X in GENH, while
    // a wide Y needs GENH for its own high byte, so X then moves to GEN2. PLOT and PIXEL with a
    // narrow X use no register for it, so GEN2 is absent there.
    const PlaceCase cases[] = {
        {none, "PLOT YV, XV", {"GEN"}, {"GENH", "GEN2", "GEN2H"}},
        {xw, "PLOT YV, XV", {"GEN", "GEN2", "GEN2H"}, {"GENH"}},
        {yw, "PLOT YV, XV", {"GEN", "GENH"}, {"GEN2", "GEN2H"}},
        {both, "PLOT YV, XV", {"GEN", "GENH", "GEN2", "GEN2H"}, {}},
        {none, "UNPLOT YV, XV", {"GEN"}, {"GENH", "GEN2"}},
        {none, "RV = PIXEL YV, XV", {"GEN"}, {"GENH", "GEN2"}},
        {yw, "RV = PIXEL YV, XV", {"GEN", "GENH"}, {"GEN2"}},
        {none, "RV = LCDREAD YV, XV", {"GEN"}, {"GENH", "GEN2"}},
        {xw, "RV = LCDREAD YV, XV", {"GEN", "GEN2", "GEN2H"}, {"GENH"}},
        {yw, "RV = LCDREAD YV, XV", {"GEN", "GENH", "GEN2"}, {"GEN2H"}},
        {both, "RV = LCDREAD YV, XV", {"GEN", "GENH", "GEN2", "GEN2H"}, {}},
        {none, "LCDWRITE YV, XV, [1]", {"GEN", "GENH"}, {"GEN2", "GEN2H"}},
        {xw, "LCDWRITE YV, XV, [1]", {"GEN", "GEN2", "GEN2H"}, {"GENH"}},
        {yw, "LCDWRITE YV, XV, [1]", {"GEN", "GENH", "GEN2"}, {"GEN2H"}},
        {both, "LCDWRITE YV, XV, [1]", {"GEN", "GENH", "GEN2", "GEN2H"}, {}},
    };
    for (const PlaceCase& c : cases) {
        std::vector<std::string> lines = {"DECLARE LCD_TYPE GRAPHIC"};
        std::string r = c.resolution;
        // Splits the text at newlines into one source line each. An empty text adds no line. The
        // variable at is set in the body before the step expression reads it; on the last piece it
        // is npos, so substr takes the rest and the step empties r, ending the loop.
        for (size_t at; !r.empty(); r = at == std::string::npos ? "" : r.substr(at + 1)) {
            at = r.find('\n');
            lines.push_back(r.substr(0, at));
        }
        for (const char* d : {"DIM YV AS BYTE", "DIM XV AS BYTE", "DIM RV AS BYTE"}) lines.emplace_back(d);
        lines.emplace_back(c.statement);
        CompilePasses(lines, 0);
        // ASSERT leaves the whole test at the first program that fails to compile, since its code
        // would say nothing about registers. The EXPECT checks below carry on, so one run lists
        // all wrong registers.
        ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << c.statement << "\n" << MessageText();
        const std::string words = Words(CodeLines());
        for (const char* p : c.present) EXPECT_TRUE(HasWord(words, p)) << c.resolution << " " << c.statement << ": " << p << "\n" << words;
        for (const char* p : c.absent) EXPECT_FALSE(HasWord(words, p)) << c.resolution << " " << c.statement << ": " << p << "\n" << words;
    }
}

// Asks GraphicCoordinatePlaces directly, without compiling, for all twelve pairs of three operand
// groups and four axis settings. This also pins which axis owns a register, which the word search
// above cannot tell.
TEST(GraphicLcd, PlacementTable) {
    using namespace compiler;
    using K = CoordinateKind;
    struct Row {
        GraphicOperands op;
        GraphicAxes axes;
        const char* y;
        K yk;
        const char* x;
        K xk;
    };
    // An empty name goes with K::W: that coordinate has no register of its own. K::Word stands for
    // the named register and its H partner, so a Y in GEN as Word also takes GENH.
    const Row rows[] = {
        {GraphicOperands::Pixel, GraphicAxes::XWide, "GEN", K::Byte, "GEN2", K::Word},
        {GraphicOperands::Pixel, GraphicAxes::YWide, "GEN", K::Word, "", K::W},
        {GraphicOperands::Pixel, GraphicAxes::Both, "GEN", K::Word, "GEN2", K::Word},
        {GraphicOperands::Pixel, GraphicAxes::None, "GEN", K::Byte, "", K::W},
        {GraphicOperands::Read, GraphicAxes::XWide, "GEN", K::Byte, "GEN2", K::Word},
        {GraphicOperands::Read, GraphicAxes::YWide, "GEN", K::Word, "GEN2", K::Byte},
        {GraphicOperands::Read, GraphicAxes::Both, "GEN", K::Word, "GEN2", K::Word},
        {GraphicOperands::Read, GraphicAxes::None, "GEN", K::Byte, "", K::W},
        {GraphicOperands::Write, GraphicAxes::XWide, "GEN", K::Byte, "GEN2", K::Word},
        {GraphicOperands::Write, GraphicAxes::YWide, "GEN", K::Word, "GEN2", K::Byte},
        {GraphicOperands::Write, GraphicAxes::Both, "GEN", K::Word, "GEN2", K::Word},
        {GraphicOperands::Write, GraphicAxes::None, "GEN", K::Byte, "GENH", K::Byte},
    };
    for (const Row& r : rows) {
        const CoordinatePair p = GraphicCoordinatePlaces(r.op, r.axes);
        // Building a std::string makes the comparison one of text; comparing two character
        // pointers would compare addresses.
        EXPECT_EQ(std::string(p.Y.Name), r.y);
        EXPECT_EQ(p.Y.Kind, r.yk);
        EXPECT_EQ(std::string(p.X.Name), r.x);
        EXPECT_EQ(p.X.Kind, r.xk);
    }
}

// The Movlw values and the calls of "Glcd@p" in the code, in order: "232 P 3 P".
std::string WriteSequence(const std::vector<std::string>& code) {
    // Upper casing comes first so that the searches do not depend on how the code spells its
    // mnemonics. The 6 skips the five letters of MOVLW and one separator, and the rest of the line
    // is taken as the value.
    std::string out;
    for (const std::string& line : code) {
        const std::string l = Upper(line);
        if (l.find("MOVLW") != std::string::npos) out += l.substr(l.find("MOVLW") + 6) + " ";
        else if (l.find("GLCD@P") != std::string::npos) out += "P ";
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST(GraphicLcd, LcdwriteItems) {
    struct Case {
        const char* list;
        const char* sequence;
    };
    // Constants go out low byte first, in as many bytes as the value calls for: 1000 is 3 * 256 +
    // 232, giving 232 then 3, and 65537 takes four bytes, 1 0 1 0. Inside one item an equal next
    // byte is sent without a new load, so 65535 is 255 P P and the second a of "aab" has no Movlw.
    const Case cases[] = {
        {"[1000]", "232 P 3 P"},
        {"[65537]", "1 P 0 P 1 P 0 P"},
        {"[7, 7]", "7 P 7 P"},  // one Movlw per item: the list does not carry W over
        {"[\"aab\"]", "97 P P 98 P"},
        {"[65535]", "255 P P"},
    };
    for (const Case& c : cases) {
        CompilePasses({"DECLARE LCD_TYPE GRAPHIC", std::string("LCDWRITE 0, 10, ") + c.list}, 0);
        ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << c.list << "\n" << MessageText();
        std::string seq = WriteSequence(CodeLines());
        // The coordinates' own loads come first: 0 is a Clrf, 10 a Movlw.
        ASSERT_EQ(seq.rfind("10 ", 0), 0u) << seq;
        // The check above guarantees that the first three characters are "10 ", so dropping them
        // leaves the items alone: "10 232 P 3 P" becomes "232 P 3 P".
        EXPECT_EQ(seq.substr(3), c.sequence) << c.list;
    }
    // Variables: a WORD low byte first, a DWORD's four bytes, a long string from code memory.
    CompilePasses({"DECLARE LCD_TYPE GRAPHIC", "DIM WV AS WORD", "DIM DV AS DWORD", "LCDWRITE 0, 0, [WV, DV, \"abcdefg\"]"}, 0);
    ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << MessageText();
    const std::string words = Words(CodeLines());
    // A missing WV fails here as well, because find then returns npos, the largest value, which is
    // less than nothing.
    EXPECT_LT(words.find(" WV "), words.find(" WVH ")) << words;
    EXPECT_TRUE(HasWord(words, "DVHHH")) << words;
    // As a whole word this is not satisfied by C@STLCDN, the routine expected below for a label
    // with a length.
    EXPECT_TRUE(HasWord(words, "C@STLCD")) << words;
    EXPECT_TRUE(compiler::RequiredRoutineFlags[588]);
    // A label with a length: the count routine.
    CompilePasses({"DECLARE LCD_TYPE GRAPHIC", "GOTO OVER", "TB: CDATA 1, 2, 3", "OVER:", "LCDWRITE 0, 0, [TB\\3]"}, 0);
    // The doubled backslash is C++ escaping; the compiled line reads TB\3. The GOTO jumps over the
    // CDATA table so that it does not lie in the path of execution.
    ASSERT_EQ(compiler::DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_TRUE(HasWord(Words(CodeLines()), "C@STLCDN"));
    // Without a length: eight bytes, with the reminder.
    CompilePasses({"DECLARE LCD_TYPE GRAPHIC", "GOTO OVER", "TB: CDATA 1, 2, 3", "OVER:", "LCDWRITE 0, 0, [TB]"}, 0);
    // The text is matched letter for letter, so rewording the message means changing it here too.
    // Only the message is checked, not the error count.
    EXPECT_NE(MessageText().find("Only 8 bytes can be transfered in a single operation"), std::string::npos) << MessageText();
}

// Holds a whole program, with its DECLARE and DIM lines, and a part of the message it must
// produce.
struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST(GraphicLcd, FailureTexts) {
    // The first five programs leave out DECLARE LCD_TYPE on purpose, one for each statement or
    // function. The others declare a type so that they get past that check and reach the failure
    // they are about.
    const ErrorCase cases[] = {
        {{"PLOT 10, 70"}, "Graphic LCD not Declared"},
        {{"UNPLOT 10, 70"}, "Graphic LCD not Declared"},
        {{"DIM RV AS BYTE", "RV = PIXEL 1, 2"}, "Graphic LCD not Declared"},
        {{"DIM RV AS BYTE", "RV = LCDREAD 1, 2"}, "Graphic LCD not Declared"},
        {{"LCDWRITE 0, 10, [1]"}, "Graphic LCD not Declared"},
        {{"DECLARE LCD_TYPE SED", "PLOT 1, 2"}, "LCD_TYPE SED is not supported"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DIM RV AS BYTE", "RV = LCDREAD TEXT 1, 2"},
         "Text can only be read from a Toshiba T6963 graphic LCD"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DIM BV AS BYTE", "LCDWRITE 0, 10, [DEC BV]"},
         "DEC modifier is not supported with this command"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DIM BV AS BYTE", "LCDWRITE 0, 10, [SHEX BV]"},
         "SHEX modifier is not supported with this command"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DIM BV AS BYTE", "LCDWRITE 0, 10, [#BV]"},
         "ASCII modifier is not supported with this command"},
        {{"DECLARE LCD_TYPE GRAPHIC", "LCDWRITE 0, 10, 1]"}, "Square opening bracket '[' missing"},
        {{"DECLARE LCD_TYPE GRAPHIC", "LCDWRITE 0, 10, [1"}, "Square closing bracket ']' missing"},
        {{"DECLARE LCD_TYPE GRAPHIC", "LCDWRITE 0, 10, [1,]"}, "Extra Comma found"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DIM BV AS BYTE", "LCDWRITE 0, 10, [STR BV]"}, "Must be a Byte Array or a String"},
        {{"DECLARE LCD_TYPE GRAPHIC", "GOTO OVER", "TB: CDATA 1", "OVER:", "DIM ST AS STRING * 4",
          "LCDWRITE 0, 0, [TB\\ST]"},
         "Incorrect variable type for length parameter"},
    };
    for (const ErrorCase& c : cases) {
        CompilePasses(c.lines, 0);
        // A substring search, so further messages may stand beside the expected one. The last line
        // of each program is the statement under test, which is why it labels the failure.
        EXPECT_NE(MessageText().find(c.message), std::string::npos)
            << c.lines.back() << "\nexpected: " << c.message << "\ngot: " << MessageText();
    }
}

// Broken lines end in an error, never in a crash or a silent success.
TEST(GraphicLcd, BrokenLinesAreErrors) {
    // Cut-off statements, missing operands or brackets, empty items and stray text after the list.
    // RV is declared in each program, so an unknown variable cannot be the cause of the error.
    const char* lines[] = {
        "PLOT", "PLOT 1", "PLOT 1,", "PLOT ,1", "UNPLOT 1 2", "LCDWRITE", "LCDWRITE 1", "LCDWRITE 1, 2",
        "LCDWRITE 1, 2,", "LCDWRITE 1, 2, [", "LCDWRITE 1, 2, []", "LCDWRITE 1, 2, [,1]", "LCDWRITE 1, 2, [\"",
        "LCDWRITE 1, 2, [STR]", "LCDWRITE 1, 2, [1] 3", "RV = PIXEL", "RV = PIXEL 1", "RV = LCDREAD 1,",
        "RV = LCDREAD TEXT", "LCDWRITE 1, 2, [REP \"a\"\\3]", "RV = PIXEL(1, 2",
    };
    for (const char* line : lines) {
        CompilePasses({"DECLARE LCD_TYPE GRAPHIC", "DIM RV AS BYTE", line}, 0);
        // Any error will do here; exact texts are the business of FailureTexts.
        EXPECT_GT(compiler::DiagnosticState.ErrorCount, 0) << line << "\n" << MessageText();
    }
}

TEST(GraphicLcd, AcceptedForms) {
    // The first program mixes item kinds in one list: array elements, a string, a bit, a float,
    // STR with and without a length, a float constant and an expression. The second stores PIXEL
    // and LCDREAD results in targets other than a BYTE.
    const std::vector<std::vector<std::string>> programs = {
        {"DECLARE LCD_TYPE GRAPHIC", "DIM AR[4] AS BYTE", "DIM WA[3] AS WORD", "DIM ST AS STRING * 8",
         "DIM BB AS BIT", "DIM FV AS FLOAT", "LCDWRITE 0, 0, [AR[1], WA[2], ST, BB, FV, STR AR, STR AR\\2, 1.5, AR[0] + 1]"},
        {"DECLARE LCD_TYPE GRAPHIC", "DIM WV AS WORD", "DIM DV AS DWORD", "DIM FV AS FLOAT", "DIM BB AS BIT",
         "WV = PIXEL 1, 2", "DV = LCDREAD 1, 2", "FV = PIXEL 1, 2", "BB = PIXEL 3, 4"},
    };
    for (const auto& p : programs) {
        CompilePasses(p, 0);
        // Only acceptance is checked, not the code. In the second program the label names just the
        // last of four statements, so the message text is needed to find the one that failed.
        EXPECT_EQ(compiler::DiagnosticState.ErrorCount, 0) << p.back() << "\n" << MessageText();
    }
}

}  // namespace
