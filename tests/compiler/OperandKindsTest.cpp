// Every statement that reads a value or a target from the keyword table, with every kind of
// operand: the pairs it takes compile without an error, the pairs it does not take are refused
// with their one message at their own line. The values themselves are run in gpsim by the
// programs tests/e2e/operand_kinds.py writes (the assignment, IF, WHILE, SELECT, INC, DEC, LOOKUP,
// LOOKUPL, LOOKDOWN, SETBIT, CLEARBIT and POP); the statements here send, wait or jump, which no
// variable shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace {

using statementtests::CompilePasses;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DECLARE STACK_SIZE = 20", "DIM A[4] AS BYTE", "DIM I AS BYTE", "DIM B AS BYTE", "DIM W AS WORD",
    "DIM D AS DWORD", "DIM DN AS DWORD", "DIM F AS FLOAT", "DIM Z AS BYTE", "DIM OV AS BYTE",
    "DIM PAD[200] AS BYTE", "DIM HB AS BYTE AT $310", "DIM R AS BYTE", "DIM S AS STRING * 12",
    "WCOPY MACRO X \\ WORD", "LOADPARAMETER PRM_1, WORD, X, RETURN_VAR", "ENDM"};

// BYTE, WORD, DWORD and FLOAT variables, a BYTE in bank 3, an element at a constant, a variable
// and a WREG index, WREG, a one-letter name, a name like a register bit, a negative constant, a
// constant above 65535, a FLOAT constant, a bracketed function call, a function whose value needs
// 32 bits, a macro call.
const std::vector<std::string> kKinds = {"B",  "W",  "D",     "F",   "HB",       "A[1]",   "A[I]",      "A[WREG]", "WREG",
                                         "Z",  "OV", "-5",    "70000", "2.5",    "(ISQR W)", "ABS DN", "WCOPY 1234"};

struct Row {
    const char* statement;              // the operand's place is %s
    std::vector<std::string> messages;  // one per kind: empty when the pair compiles
};

// Refusals worth a word: a macro in a list of items takes braces ({WCOPY 1234}); a jump table,
// LOOKUP and LOOKDOWN index a table by a whole number (no FLOAT, no sign); a count or a pin is
// no negative number; a function or a constant is no target.
const std::vector<Row> kRows = {
    {"HRSOUT %s", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"HSEROUT [%s]", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"HRSOUT DEC %s", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"PRINT DEC %s", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"SEROUT PORTB.1, 84, [%s]", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"DELAYMS %s", {"", "", "", "", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "A value above 65535 is not allowed at this position", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"DELAYUS %s", {"", "", "", "", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "A value above 65535 is not allowed at this position", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"SLEEP %s", {"", "", "", "", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "A value above 65535 is not allowed at this position", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"PUSH %s", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"ON %s GOTO L1, L2", {"", "", "", "Floating point not supported with ON GOTO or ON GOSUB", "", "", "", "", "", "", "", "The index of ON GOTO or ON GOSUB cannot be negative", "", "Floating point not supported with ON GOTO or ON GOSUB", "", "", "Cannot use macro call WCOPY at this position"}},
    {"ON %s GOSUB L1, L2", {"", "", "", "Floating point not supported with ON GOTO or ON GOSUB", "", "", "", "", "", "", "", "The index of ON GOTO or ON GOSUB cannot be negative", "", "Floating point not supported with ON GOTO or ON GOSUB", "", "", "Cannot use macro call WCOPY at this position"}},
    {"BRANCH %s, [L1, L2]", {"", "", "", "Floating point not supported with BRANCHL", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with BRANCHL", "", "", "Cannot use macro call WCOPY at this position"}},
    {"BRANCHL %s, [L1, L2]", {"", "", "", "Floating point not supported with BRANCHL", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with BRANCHL", "", "", "Cannot use macro call WCOPY at this position"}},
    {"LOOKUP %s, [1, 2], R", {"", "", "", "Floating point not supported with LOOKUP", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with LOOKUP", "", "", "Cannot use macro call WCOPY at this position"}},
    {"LOOKUPL %s, [1, 2], R", {"", "", "", "Floating point not supported with LookupL", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with LookupL", "", "", "Cannot use macro call WCOPY at this position"}},
    {"LOOKDOWN %s, [1, 2], R", {"", "", "", "Floating point not supported with Lookdown", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with Lookdown", "", "", "Cannot use macro call WCOPY at this position"}},
    {"LOOKDOWNL %s, [1, 2], R", {"", "", "", "Floating point not supported with LOOKDOWNL", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point not supported with LOOKDOWNL", "", "", "Cannot use macro call WCOPY at this position"}},
    {"SOUND PORTB.1, [%s, 10]", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"GOSUB L1 [%s]", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Cannot use macro call WCOPY at this position"}},
    {"S = STR$(DEC %s)", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "WCOPY Macro must be wrapped in curly braces at this position"}},
    {"SETBIT %s, 1", {"", "", "", "F is an unsupported variable type/value at this position", "", "", "", "", "", "", "", "General Syntax Error", "70000 is an unsupported variable type/value at this position", "2.5 is an unsupported variable type/value at this position", "Expressions not supported at this position", "Expressions not supported at this position", "Cannot use macro call WCOPY at this position"}},
    {"CLEARBIT %s, 1", {"", "", "", "F is an unsupported variable type/value at this position", "", "", "", "", "", "", "", "General Syntax Error", "70000 is an unsupported variable type/value at this position", "2.5 is an unsupported variable type/value at this position", "Expressions not supported at this position", "Expressions not supported at this position", "Cannot use macro call WCOPY at this position"}},
    {"INC %s", {"", "", "", "", "", "", "", "", "", "", "", "Cannot increment a numeric constant", "Cannot increment a numeric constant", "Cannot increment a numeric constant", "Inline Commands not supported at this position", "Inline Commands not supported at this position", "Cannot use macro call WCOPY at this position"}},
    {"DEC %s", {"", "", "", "", "", "", "", "", "", "", "", "Cannot decrement a numeric constant", "Cannot decrement a numeric constant", "Cannot decrement a numeric constant", "Inline Commands not supported at this position", "Inline Commands not supported at this position", "Cannot use macro call WCOPY at this position"}},
    {"POP %s", {"", "", "", "", "", "", "", "", "", "", "", "POP takes a value into a variable, not into the constant '-5'", "POP takes a value into a variable, not into the constant '70000'", "General Syntax Error", "Inline Commands not supported at this position", "Inline Commands not supported at this position", "Cannot use macro call WCOPY at this position"}},
    {"FOR R = %s TO 10 : NEXT", {"", "", "", "Floating point variables are not valid as a FOR-NEXT start value. Use a REPEAT-UNTIL loop instead", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "", "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead", "", "", ""}},
    {"FOR R = 1 TO %s : NEXT", {"", "", "", "Floating point variables are not valid in FOR-NEXT. Use a REPEAT-UNTIL loop instead", "", "", "", "", "", "", "", "-5 is an unsupported variable type/value at this position", "End value 70000 is too large for a BYTE FOR-NEXT variable", "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead", "", "", ""}},
    {"HIGH %s", {"", "", "", "", "", "Arrays or Strings not allowed as a Pin declaration", "Arrays or Strings not allowed as a Pin declaration", "Arrays or Strings not allowed as a Pin declaration", "", "", "", "-5 is an unsupported variable type/value at this position", "Pin number 70000 does not exist; pins are numbered 0 to 15", "2.5 is an unsupported variable type/value at this position", "Inline Commands not supported at this position", "Inline Commands not supported at this position", "Cannot use macro call WCOPY at this position"}},
};

void LoadDevice() {
    compiler::SourcesFolder = (testsupport::IncludesFolder() / "sources").string() + "/";
    compiler::LoadDeviceFile();
}

TEST(OperandKinds, EveryStatementTakesOrRefusesEveryKindAtItsLine) {
    const int line = static_cast<int>(kDeclarations.size()) + 1;
    for (const Row& row : kRows) {
        ASSERT_EQ(row.messages.size(), kKinds.size()) << row.statement;
        for (size_t k = 0; k < kKinds.size(); ++k) {
            char text[160];
            std::snprintf(text, sizeof text, row.statement, kKinds[k].c_str());
            std::vector<std::string> program = kDeclarations;
            for (const char* l : {static_cast<const char*>(text), "END", "L1:", "RETURN", "L2:", "RETURN"}) program.push_back(l);
            SCOPED_TRACE(text);
            CompilePasses(program, 0, "", LoadDevice);
            std::string errors;
            for (const std::string& m : compiler::MessageList.lines)
                if (m.rfind("Error", 0) == 0) errors += m + "\n";
            if (row.messages[k].empty())
                EXPECT_EQ(errors, "");
            else
                EXPECT_EQ(errors, "Error at Line [" + std::to_string(line) + "]\tIn file [T.BAS]\t*** " +
                                      row.messages[k] + "! ***\n");
        }
    }
}

}  // namespace
