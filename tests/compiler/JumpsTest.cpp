// GOTO, GOSUB, CALL, SCALL and REM: the lines they write and the errors they report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Compiles small programs in process and compares the complete list of generated lines or
// messages, so an extra line fails as surely as a wrong one. This program serves both golden
// tests, which differ in the second argument of CompilePasses: 0 gives the final mnemonics, 1
// gives NOP placeholders. Results are read from shared state such as MessageList and
// DiagnosticState, so each check must come before the next CompilePasses.
const Lines kProgram = {
    "MAIN:",
    "GOTO MAIN",
    "GOSUB SUB1",
    "CALL SUB1",
    "CALL 4096",
    "SCALL (SUB1)",
    "GOSUB SUB1 []",
    "GOTO (MAIN + 2)",
    "SUB1:",
    "REM : CALL (SUB1)",
};

TEST(JumpsTest, GoldenLinesWithoutOptimiser) {
    CompilePasses(kProgram, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << (MessageList.empty() ? "" : MessageList[0]);
    // Ten source lines give ten output lines. Plain targets become F@Jump or F@Call, while SCALL
    // and targets in parentheses become a bare Call or Goto.
    EXPECT_EQ(CodeLines(), (Lines{"MAIN", "\tF@Jump MAIN", "\tF@Call SUB1", "\tF@Call SUB1", "\tF@Call 4096",
                                  "\tCall SUB1", "\tF@Call SUB1", "\tGoto MAIN + 2", "SUB1", "\tCall SUB1"}));
}

TEST(JumpsTest, GoldenLinesWithPlaceholders) {
    CompilePasses(kProgram, 1);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << (MessageList.empty() ? "" : MessageList[0]);
    // The same split shows in the placeholders: the F@ forms turn into @USE@_ and the bare ones
    // into [CALL@] or [GOTO@].
    EXPECT_EQ(CodeLines(), (Lines{"MAIN", "NOP;@USE@_GOTO MAIN", "NOP;@USE@_CALL SUB1", "NOP;@USE@_CALL SUB1",
                                  "NOP;@USE@_CALL 4096", "NOP;[CALL@] SUB1", "NOP;@USE@_CALL SUB1",
                                  "NOP;[GOTO@] MAIN + 2", "SUB1", "NOP;[CALL@] SUB1"}));
}

TEST(JumpsTest, GosubRecordsItsReturnAddressOnTheDebugStack) {
    CompilePasses({"GOSUB SUB1", "SUB1:"}, 0, "", [] {
        AddByteVariable("DEBUG_STACK", 0x10);
        AddByteVariable("DEBUG_STACK_ADDR", 0x40);
    });
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << (MessageList.empty() ? "" : MessageList[0]);
    // Entries are two bytes, so the depth is doubled by Rlcf, with carry cleared first to keep it
    // out of bit 0. Adding 64, the table's address 0x40, gives the slot: at depth 3 the low byte
    // goes to 70 and the high byte to 71. The address stored is that of db@lb2, the label right
    // after the call.
    EXPECT_EQ(CodeLines(), (Lines{"\tBcf STATUS,0,0", "\tRlcf DEBUG_STACK,W,0", "\tAddlw 64", "\tMovwf FSR0L,0",
                                  "\tClrf FSR0H,0", "\tMovlw low (db@lb2)", "\tMovwf POSTINC0,0",
                                  "\tMovlw high (db@lb2)", "\tMovwf INDF0,0", "\tIncf DEBUG_STACK,F,0",
                                  "\tF@Call SUB1", "db@lb2", "SUB1"}));

    // Without the address table only the depth is counted.
    CompilePasses({"GOSUB SUB1", "SUB1:"}, 0, "", [] { AddByteVariable("DEBUG_STACK", 0x10); });
    EXPECT_EQ(CodeLines(), (Lines{"\tIncf DEBUG_STACK,F,0", "\tF@Call SUB1", "db@lb2", "SUB1"}));
}

TEST(JumpsTest, Errors) {
    // The middle of every expected message; the line number goes before it and the text after it.
    const std::string file = "]\tIn file [T.BAS]\t*** ";
    struct Case {
        const char* line;
        std::string message;
    };
    const std::vector<Case> table = {
        {"GOTO NOWHERE", "Label 'NOWHERE' not found"},
        {"GOTO", "LABEL name missing from GOTO"},
        {"CALL", "LABEL name missing from CALL"},
        {"SCALL SUB1", "Closing parenthasis ')' missing"},
        {"CALL MY SUB", "Unrecognised, Illegal or Unresolvable characters found ' SUB '"},
        {"CALL SUB1 X", "Unrecognised, Illegal or Unresolvable character found ' X '"},
        {"GOSUB", "Label Name missing or incorrect with GOSUB command"},
        {"GOSUB NOWHERE", "Label 'NOWHERE' not found"},
        {"GOSUB SUB1, R", "Unrecognised, Illegal or Unresolvable character found ' R '"},
        // Values travel on the software stack, which needs DECLARE STACK_SIZE first.
        {"GOSUB SUB1 [A, B]", "No STACK size has been declared. Use DECLARE STACK_SIZE = n"},
        {"GOSUB SUB1 [], R", "No STACK size has been declared. Use DECLARE STACK_SIZE = n"},
        {"GOSUB SUB1 [", "No STACK size has been declared. Use DECLARE STACK_SIZE = n"},
        {"REM : GOTO NOWHERE", "Label 'NOWHERE' not found"},
        // The statement after a computed GOTO is compiled (it was dropped with the ")").
        {"GOTO (MAIN + 2) : GOTO NOWHERE", "Label 'NOWHERE' not found"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.line);
        CompilePasses({"SUB1:", c.line}, 0);
        EXPECT_EQ(DiagnosticState.ErrorCount, 1);
        // Comparing the whole list also proves that one mistake brings no follow-up messages.
        EXPECT_EQ(MessageList.lines, (Lines{"Error at Line [2" + file + c.message + "! ***"}));
    }
}

// Text after REM swallows a later colon too, so CALL X is not compiled; in "REM : CALL (SUB1)" the
// colon comes first and the call is.
TEST(JumpsTest, RemIgnoresItsText) {
    CompilePasses({"REM GOTO NOWHERE : CALL X", "' comment"}, 0);
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
    EXPECT_TRUE(CodeLines().empty());
}

}  // namespace
