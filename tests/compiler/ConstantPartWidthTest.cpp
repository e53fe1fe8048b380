// A constant part beside variables (in brackets, made by a shift, a run of constants at the start)
// whose value lies outside 0 to 65535 makes the expression 32 bits wide in every statement that
// takes an expression: its code works on a fourth byte (the "HHH" byte of a temporary or of the
// item). A part within 0 to 65535 leaves a BYTE and WORD expression in 16 bits, also when a term
// inside it is negative. The values are run in gpsim by tests/e2e/bracketed_constant_parts.bas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CodeAfterDeclarations;
using statementtests::CompilePasses;
using statementtests::Fill;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DECLARE STACK_SIZE = 20", "DIM I AS BYTE",         "DIM B AS BYTE",    "DIM B2 AS BYTE",
    "DIM BK AS BYTE AT $5E0",  "DIM W AS WORD",         "DIM W2 AS WORD",   "DIM AB[4] AS BYTE",
    "DIM AW[4] AS WORD",       "DIM T AS STRING * 12",  "WCOPY MACRO X \\ WORD",
    "LOADPARAMETER PRM_1, WORD, X, RETURN_VAR",         "ENDM",             "LBL:"};

// Whether the code after the declarations works on a fourth byte of anything.
bool WorksIn32Bits(const std::vector<std::string>& code) {
    return std::any_of(code.begin(), code.end(),
                       [](const std::string& l) { return l.find("HHH") != std::string::npos; });
}

// Every place that takes an expression, with BYTE and WORD targets alone, "{}" standing for it.
const std::vector<std::vector<std::string>> kPlaces = {
    {"W = {}"},
    {"B = {}"},
    {"AW[1] = {}"},
    {"IF {} = 6 THEN B = 1"},
    {"IF 6 = {} THEN B = 1"},
    {"WHILE {} = 6", "B = 1 : BREAK", "WEND"},
    {"REPEAT", "B = 1", "UNTIL 6 = {}"},
    {"SELECT {}", "CASE 6 : B = 1", "ENDSELECT"},
    {"FOR W = {} TO 10", "NEXT"},
    {"FOR W = 0 TO {}", "NEXT"},
    {"T = STR$(DEC {})"},
    {"T = STR$(SDEC {})"},
    {"HRSOUT DEC {}"},
    {"HRSOUT SDEC {}, 13"},
    {"PUSH {}", "POP W"},
    {"EWRITE 0, [{}]"},
    {"W = WCOPY {}"},
};

// Each expression in each place compiles without an error, in 32 bits or not as `wide` says.
void ExpectWidthInEveryPlace(const std::vector<std::string>& expressions, bool wide) {
    for (const auto& place : kPlaces) {
        for (const std::string& e : expressions) {
            std::vector<std::string> program = kDeclarations;
            for (const std::string& line : place) program.push_back(Fill(line, e));
            SCOPED_TRACE(Fill(place.front(), e));
            CompilePasses(program, 0);
            EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();
            EXPECT_EQ(WorksIn32Bits(CodeAfterDeclarations()), wide);
        }
    }
}

TEST(ConstantPartWidth, APartOutsideAWordMakesEveryPlaceWorkIn32Bits) {
    const std::vector<std::string> wide = {
        "(-1 >> 8) ^ B2",        "(32767 << 8) - ~AW[2]",  "BK * (-32767 << 12)",   "B // (-32768 << 1)",
        "(-1 >> 15) * -B2",      "BK // (-32767 >> 0)",    "AW[2] | (-1000 << 7)",  "AW[2] | (3 << 15)",
        "AB[1] * (32767 << 7)",  "W2 + (1 - 65535)",       "BK - (256 ^ -127)",     "(1000 | -255) / BK",
        "W2 // (-1000 | 0)",     "W + (-1000 + -255)",     "B * (-128 + -128)",     "B + (-3 >> 0)",
        "B ^ (1 | -255)",        "BK & (-32768 | -5)",     "W | (-32768 + 32767)",  "~BK // (255 ^ -1)",
        "65535 ^ -5 ^ W2",       "-32768 | 32768 - AB[1]", "-3 & -32767 * W",       "1000 ^ -32768 | ~BK",
    };
    ExpectWidthInEveryPlace(wide, true);
}

TEST(ConstantPartWidth, APartWithinAWordLeavesEveryPlaceIn16Bits) {
    const std::vector<std::string> narrow = {"W - (2 * -3 + 10)", "(256 >> 4) + B", "W | (1 << 3)",
                                             "B + (10 - 5)",      "W2 + 2 * 3 - 4", "B | -256 / -127",
                                             "W + -5"};
    ExpectWidthInEveryPlace(narrow, false);
}

}  // namespace
