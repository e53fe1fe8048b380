// MAX and MIN nested in brackets or chained, over every place an expression stands. Operands that
// are BYTEs (banked ones and elements among them), WORDs and constants give a WORD intermediate,
// which the next MAX or MIN takes, though the place works in 32 bits (a DWORD target, a DWORD on
// the comparison's other side, a DWORD FOR variable, PUSH DWORD, a DWORD macro parameter): it was
// a DWORD temporary there and the next MAX or MIN refused it as a DWORD operand. A constant a WORD
// cannot hold is settled while compiling (MAX is the constant, MIN the other operand), so it
// leaves no DWORD intermediate either. A DWORD operand is refused in every place and beside every
// operand kind; beside a BYTE it was read as its low word. The values are run in
// tests/e2e/nested_max_min.bas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CompilePasses;
using statementtests::Fill;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DECLARE STACK_SIZE = 20", "DIM B1 AS BYTE",     "DIM B2 AS BYTE",       "DIM BK AS BYTE AT $5E0",
    "DIM W1 AS WORD",          "DIM W2 AS WORD",     "DIM D1 AS DWORD",      "DIM DK AS DWORD",
    "DIM AB[4] AS BYTE",       "DIM AW[4] AS WORD",  "DIM RB AS BYTE",       "DIM RW AS WORD",
    "DIM RD AS DWORD",         "DIM RF AS FLOAT",    "DIM RC AS DWORD",      "DIM N AS BYTE",
    "DIM T AS STRING * 12",    "DCOPY MACRO X \\ DWORD", "LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR", "ENDM"};

// Every place that takes an expression, "{}" standing for it.
const std::vector<std::vector<std::string>> kPlaces = {
    {"RB = {}"},
    {"RW = {}"},
    {"RD = {}"},
    {"RF = {}"},
    {"AB[3] = {}"},
    {"AW[3] = {}"},
    {"IF {} = 130 THEN N = 1"},
    {"IF 130 < {} THEN N = 1"},
    {"IF {} >= DK THEN N = 1"},
    {"IF DK <> {} THEN N = 1"},
    {"WHILE {} = 5", "WEND"},
    {"REPEAT", "UNTIL 5 = {}"},
    {"SELECT {}", "CASE 5 : N = 1", "ENDSELECT"},
    {"SELECT DK", "CASE {} : N = 1", "ENDSELECT"},
    {"FOR RC = {} TO 10", "NEXT"},
    {"FOR RC = 0 TO {}", "NEXT"},
    {"FOR RW = {} TO 10", "NEXT"},
    {"T = STR$(DEC {})"},
    {"HRSOUT DEC {}"},
    {"PUSH {}", "POP RW"},
    {"PUSH DWORD {}", "POP RD"},
    {"EWRITE 0, [{}]"},
    {"RD = DCOPY {}"},
};

std::string Messages(const std::vector<std::string>& place, const std::string& expression) {
    std::vector<std::string> program = kDeclarations;
    for (const std::string& line : place) program.push_back(Fill(line, expression));
    CompilePasses(program, 0);
    return MessageText();
}

TEST(MaxMinChain, NestedAndChainedFormsOfWordOperandsCompileInEveryPlace) {
    const std::vector<std::string> forms = {
        // Nested in brackets.
        "BK MIN (AW[2] MIN B1)", "AB[1] MAX (AW[2] MIN 3)", "W2 MIN (W2 MIN 65535)", "W2 MIN (W1 MAX BK)",
        "BK MAX (B2 MAX AW[2])", "B2 MAX (W1 MIN 127)", "B1 MIN (W1 MAX AB[1])", "1000 MIN (B1 MIN 32767)",
        "0 MIN (127 MAX W2)", "AB[1] MIN (BK MAX 3)", "(AW[2] MIN B1) MAX BK",
        // Chained.
        "W1 MIN BK MIN W1", "W1 MIN 3 MAX W1", "BK MIN W2 MAX 128", "B1 MAX BK MIN AW[2]", "AW[2] MIN 32767 MIN W2",
        "AW[2] MAX BK MAX AB[1]", "AB[1] MAX W2 MAX 127", "32768 MIN W2 MAX AB[1]", "32768 MIN BK MAX B2",
        "256 MAX B1 MIN BK", "0 MIN AB[1] MAX AB[1]",
        // A constant a WORD cannot hold, first, last or in the brackets.
        "B1 MAX 70000 MIN W1", "W1 MIN (B1 MAX 70000)", "B1 MIN 70000 MIN AW[2]", "70000 MAX B1 MAX W1",
        "B1 MIN 4294967295 MAX W1", "AB[1] MAX 65536 MIN B2"};
    for (const auto& place : kPlaces)
        for (const std::string& e : forms) {
            SCOPED_TRACE(Fill(place.front(), e));
            const std::string messages = Messages(place, e);
            EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
        }
}

TEST(MaxMinChain, ADwordOperandIsRefusedInEveryPlace) {
    struct Form {
        const char* expression;
        const char* message;
    };
    // A DWORD beside a BYTE, a WORD or a constant, alone or in a chain, and a sum or a signed
    // variable that a 32-bit place works out in a DWORD.
    const std::vector<Form> forms = {
        {"B1 MIN D1", "Unsupported Minimum operation"},      {"D1 MAX B1", "Unsupported Maximum operation"},
        {"AB[1] MAX D1", "Unsupported Maximum operation"},   {"W1 MIN D1", "Unsupported Minimum operation"},
        {"D1 MIN 5", "Unsupported Minimum operation"},       {"B1 MIN D1 MIN W1", "Unsupported Minimum operation"},
        {"B1 MIN (W1 MAX D1)", "Unsupported Maximum operation"}, {"(B1 + 65536) MIN B2", "Unsupported Minimum operation"},
        // Beside a constant beyond a WORD too: a 32-bit value may lie above it.
        {"-B1 MIN 70000 + W1", "Unsupported Minimum operation"}, {"D1 MAX 70000 MIN W1", "Unsupported Maximum operation"}};
    for (const auto& place : kPlaces)
        for (const Form& f : forms) {
            SCOPED_TRACE(Fill(place.front(), f.expression));
            const std::string messages = Messages(place, f.expression);
            EXPECT_NE(messages.find(f.message), std::string::npos) << messages;
        }
}

}  // namespace
