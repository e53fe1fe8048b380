// BRANCH, ON GOTO/GOSUB, LOOKUP/LOOKDOWN and SELECT CASE as the line loop compiles them: the code
// shape of a few forms (golden text), the tables at every optimiser level, and the messages of
// malformed statements. Their values are checked by running them: tests/e2e/branch_on.bas,
// lookup.bas and select_case.bas.
#include <algorithm>

#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::CodeLines;
using statementtests::CompilePasses;

// One string with a message on each line serves as the failure text of the tests and as the text
// searched for an expected message.
std::string AllMessages() {
    std::string all;
    for (const auto& m : MessageList.lines) all += m + "\n";
    return all;
}

// The code from the first line equal to `from` up to and including the first line equal to `to`.
std::vector<std::string> Between(const std::vector<std::string>& code, const std::string& from, const std::string& to) {
    auto b = std::find(code.begin(), code.end(), from);
    // The search for the end starts at b, so an equal line earlier in the code is not taken. If
    // the start is missing, b is the end of the code and this search finds nothing either.
    auto e = std::find(b, code.end(), to);
    // A missing line gives an empty list, which the callers see as a failed comparison instead of
    // reading past the end.
    if (b == code.end() || e == code.end()) return {};
    return {b, e + 1};
}

class TableStatement : public CompilerTest {};

TEST_F(TableStatement, BranchOnAByteIndexJumpsThroughAPlainGotoTable) {
    // The index is checked first: SUBLW 1 computes 1 - IX and leaves carry clear for 2 and above,
    // the case that leaves at Je@lb1. A GOTO takes two words, so the index is shifted left twice
    // to give 4 bytes per entry; index 1 lands on Goto A1. Carry is cleared before each shift so
    // that no stray bit enters. PCLATH is ready before PCL is written, because that write makes
    // the jump.
    CompilePasses({"DIM IX AS BYTE", "BRANCH IX, [A0, A1]", "A0:", "A1:"}, 1);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const std::vector<std::string> expected = {
        "\tMovf IX,W,0",      "\tMovwf PP0,0",       "\tSublw 1",           "NOP;@USE@_TGOTO 0,STATUS,0,Je@lb1",
        "\tClrf PCLATH,0",    "\tBcf STATUS,0,0",    "\tRlcf PP0,F,0",      "\tRlcf PCLATH,F,0",
        "\tBcf STATUS,0,0",   "\tRlcf PP0,F,0",      "\tRlcf PCLATH,F,0",   "\tMovlw low (jp@lb2)",
        "\tAddwf PP0,F,0",    "\tMovlw high (jp@lb2)", "\tAddwfc PCLATH,F,0", "\tMovf PP0,W,0",
        "\tMovwf PCL,0",      "jp@lb2",              "\tGoto A0",           "\tGoto A1",
        "Je@lb1"};
    EXPECT_EQ(Between(CodeLines(), "\tMovf IX,W,0", "Je@lb1"), expected);
}

TEST_F(TableStatement, TableEntriesArePlainGotosAtEveryOptimiserLevel) {
    // The table must not change with the optimiser: its entries are reached by a computed offset,
    // so each has to keep the same size.
    for (uint32_t level : {0u, 1u, 3u}) {
        CompilePasses({"DIM IX AS WORD", "ON IX GOSUB A0, A1", "A0:", "A1:"}, level);
        ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
        auto code = CodeLines();
        EXPECT_NE(std::find(code.begin(), code.end(), "\tGoto A0"), code.end()) << level;
        // A jump made by writing PCL saves no return address, so the GOSUB form needs a Push that
        // the GOTO form does without.
        EXPECT_NE(std::find(code.begin(), code.end(), "\tPush"), code.end()) << level;
        // The upper byte of a WORD index is tested before its low byte.
        EXPECT_NE(std::find(code.begin(), code.end(), "\tMovf IXH,W,0"), code.end()) << level;
    }
}

TEST_F(TableStatement, ConstantIndexesJumpWithoutATestOrLeave) {
    // Both statements have two labels, numbered from 0. Index 1 picks A1 and its offset is worked
    // out at compile time, 1 * 4 = 4 bytes past jp@lb2; index 2 is the first one beyond the list.
    CompilePasses({"BRANCH 1, [A0, A1]", "BRANCH 2, [A0, A1]", "A0:", "A1:"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const std::vector<std::string> expected = {"\tMovlw high (jp@lb2 + 4)", "\tMovwf PCLATH,0",
                                               "\tMovlw low (jp@lb2 + 4)", "\tMovwf PCL,0", "jp@lb2"};
    EXPECT_EQ(Between(CodeLines(), "\tMovlw high (jp@lb2 + 4)", "jp@lb2"), expected);
    // An index beyond the list only leaves the statement.
    auto code = CodeLines();
    // The labels are numbered on from the first BRANCH, which used lb1 and lb2. The jump must
    // stand directly before the table label, with no address calculation between them.
    auto at = std::find(code.begin(), code.end(), "\tF@Jump Je@lb3");
    ASSERT_NE(at, code.end());
    EXPECT_EQ(*(at + 1), "jp@lb4");
}

TEST_F(TableStatement, LookupReadsItsRetlwTableThroughTblptr) {
    // Three entries make 2 the highest index. SUBLW 2 leaves carry set up to there, and BTFSS then
    // skips the jump to Le@lb1; a larger index takes it and leaves RS unchanged. A RETLW is one
    // word, so a single shift gives 2 bytes per entry. TBLRD reads the low byte of the
    // instruction, which is its literal: index 2 gives offset 4 and the value 30. The table is
    // read, not run, so F@Jump must pass over it.
    CompilePasses({"DIM IX AS BYTE", "DIM RS AS BYTE", "LOOKUP IX, [10, 20, 30], RS"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const std::vector<std::string> expected = {
        "\tMovf IX,W,0",         "\tMovwf TBLPTRL,0",   "\tSublw 2",           "\tBtfss STATUS,0,0",
        "\tGo@to Le@lb1",       "\tClrf TBLPTRH,0",    "\tBcf STATUS,0,0",    "\tRlcf TBLPTRL,F,0",
        "\tRlcf TBLPTRH,F,0",    "\tMovlw low (lk@lb2)", "\tAddwf TBLPTRL,F,0", "\tMovlw high (lk@lb2)",
        "\tAddwfc TBLPTRH,F,0",  "\tClrf TBLPTRU,0",    "\tTblrd*",            "\tMovff TABLAT,RS",
        "\tF@Jump Le@lb1",       "lk@lb2",              "\tRetlw 10",          "\tRetlw 20",
        "\tRetlw 30",            "Le@lb1"};
    EXPECT_EQ(Between(CodeLines(), "\tMovf IX,W,0", "Le@lb1"), expected);
}

TEST_F(TableStatement, LongTablesWriteAKindLineForEveryEntry) {
    // The list mixes a constant, a WORD, a BYTE, a BIT and a label to get each kind of entry into
    // one table. LOOKDOWNL is compiled along with it for the routines it requires and its
    // comparison.
    CompilePasses({"DIM IX AS BYTE", "DIM WV AS WORD", "DIM BV AS BYTE", "DIM TV AS BIT", "DIM RS AS WORD",
                   "LOOKUPL IX, [1000, WV, BV, TV, LB], RS", "LOOKDOWNL 5, >= [WV, 7], RS", "LB:"},
                  0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    auto code = CodeLines();
    auto table = Between(code, "\tDB low (1000),high (1000)", "Le@lb1");
    // Five entries of two lines each, value then kind, and the closing label Le@lb1 make 11.
    ASSERT_EQ(table.size(), 11u);
    // Kind 0 marks an entry whose value stands in the table itself; the label at the end of the
    // list gets it too. A variable has its address in the value line instead, with kind 2 for the
    // WORD and 1 for the BYTE.
    EXPECT_EQ(table[1], "\tDB 0,0");
    EXPECT_EQ(table[2], "\tDB low (WV),high (WV)");
    EXPECT_EQ(table[3], "\tDB 2,0");
    EXPECT_EQ(table[5], "\tDB 1,0");
    // Only the first six characters are compared, which leaves the last digit open: the bit may
    // have been placed as number 0 or 1, giving 128 or 129.
    EXPECT_EQ(table[7].substr(0, 6), "\tDB 12");  // 128 + the bit number
    EXPECT_EQ(table[8], "\tDB low (LB),high (LB)");
    EXPECT_EQ(table[9], "\tDB 0,0");
    EXPECT_EQ(RequiredRoutineFlags[849], 1);   // the value reader
    EXPECT_EQ(RequiredRoutineFlags[1219], 1);  // the compare tail of LOOKDOWNL
    EXPECT_NE(std::find(code.begin(), code.end(), "\tMovlw 6"), code.end());  // >= as seen from the entry
}

// The table lines of a program: the "\tRetlw" lines and the value lines of the long tables.
std::vector<std::string> TableLines() {
    std::vector<std::string> lines;
    // The kind lines of the long tables start with a number after DB, so the "low" in the prefix
    // leaves them out and each entry counts once.
    for (const std::string& l : CodeLines())
        if (l.rfind("\tRetlw ", 0) == 0 || l.rfind("\tDB low", 0) == 0) lines.push_back(l);
    return lines;
}

TEST_F(TableStatement, QuotedListItemsGiveOneEntryPerCharacter) {
    // The statement is compiled after the same three DIM lines each time, and the table lists its
    // entry lines in order.
    struct Case {
        const char* statement;
        std::vector<std::string> table;
    };
    // A one-character item used to give the digits of its code ("A": 54, 53).
    const std::vector<Case> cases = {
        {"LOOKUP IX, [\"A\", \"B\", \"C\"], RS", {"\tRetlw 65", "\tRetlw 66", "\tRetlw 67"}},
        {"LOOKDOWN \"C\", [\"A\", 7, \"XY\"], RS", {"\tRetlw 65", "\tRetlw 7", "\tRetlw 88", "\tRetlw 89"}},
        {"LOOKUP IX, [\"\", \"\\n\", \"\xC8\", \"\\\\\"], RS", {"\tRetlw 10", "\tRetlw 200", "\tRetlw 92"}},
        {"LOOKUPL IX, [\"A\", 1000, \"BC\"], RW",
         {"\tDB low (65),high (65)", "\tDB low (1000),high (1000)", "\tDB low (66),high (66)",
          "\tDB low (67),high (67)"}},
        {"LOOKDOWNL \"B\", < [\"A\", \"\", \"\xC8\"], RS", {"\tDB low (65),high (65)", "\tDB low (200),high (200)"}},
    };
    // The whole list is compared, so an entry too many or too few fails as well. "XY" must give 88
    // and 89, an empty string no entry, the escape \n the single value 10, and the byte 0xC8 the
    // value 200, not a negative number.
    for (const Case& c : cases) {
        CompilePasses({"DIM IX AS BYTE", "DIM RS AS BYTE", "DIM RW AS WORD", c.statement}, 0);
        ASSERT_TRUE(MessageList.lines.empty()) << c.statement << "\n" << AllMessages();
        EXPECT_EQ(TableLines(), c.table) << c.statement;
    }
}

TEST_F(TableStatement, SelectCasePlacesTheBodyLabelAfterTheRangeTests) {
    // The CASE line mixes a single value with a range, so the body can be reached from more than
    // one test.
    CompilePasses({"DIM BV AS BYTE", "DIM RS AS BYTE", "SELECT BV", "CASE 1, 5 TO 10 : RS = 5", "ENDSELECT"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    auto code = CodeLines();
    // The search text "Movlw 1" used below also matches the start of "Movlw 10", so loading either
    // constant after this label fails the test. The 5 cannot be searched for in the same way,
    // because the body assigns 5 itself.
    auto body = std::find(code.begin(), code.end(), "bc@LL3");
    ASSERT_NE(body, code.end());
    // Every test comes before the body label; the body's store follows it.
    for (auto it = body; it != code.end(); ++it) EXPECT_EQ(it->find("Movlw 1"), std::string::npos) << *it;
    // The search starts at the label, so a store placed before it would not count.
    EXPECT_NE(std::find(body, code.end(), "\tMovwf RS,0"), code.end());
}

// The message may be just a part of the full text. Most cases leave out the line and file prefix;
// the first one gives it to pin the reported line as well.
struct MessageCase {
    const char* what;
    std::vector<std::string> lines;
    std::string message;
};

TEST_F(TableStatement, MalformedStatementsReportTheirMessage) {
    const std::vector<MessageCase> cases = {
        {"SELECT without ENDSELECT", {"DIM B AS BYTE", "SELECT B", "CASE 1"},
         "Error at Line [2]\tIn file [T.BAS]\t*** Select without corresponding EnsSelect ! ***"},
        {"! alone", {"DIM B AS BYTE", "SELECT B", "CASE ! 3", "ENDSELECT"}, "Unknown operator for CASE"},
        {"ELSE in a list", {"DIM B AS BYTE", "SELECT B", "CASE 1, ELSE", "ENDSELECT"},
         "Cannot use Else as part of multiple Conditions"},
        {"a variable in a LOOKUP table", {"DIM B AS BYTE", "DIM X AS BYTE", "LOOKUP B, [X + 1], B"},
         "Only Constant expressions allowed in Lookup table"},
        {"a variable in a LOOKDOWN table", {"DIM B AS BYTE", "DIM X AS BYTE", "LOOKDOWN B, [X], B"},
         "Only Constant integer values allowed in Lookdown table"},
        {"an operator after a quoted LOOKUP item", {"DIM B AS BYTE", "LOOKUP B, [\"A\" + 1], B"},
         "Comma missing, or command terminated incorrectly"},
        {"an empty LOOKDOWN list", {"DIM B AS BYTE", "LOOKDOWN B, [\"\"], B"}, "Variable or Value is Missing"},
        {"a LOOKUP value above a byte", {"DIM B AS BYTE", "LOOKUP B, [256], B"},
         "Constant value too large for Lookup command. Use LookupL instead"},
        {"a FLOAT LOOKUP result", {"DIM B AS BYTE", "DIM F AS FLOAT", "LOOKUP B, [1, 2], F"},
         "Floating point not supported with LOOKUP"},
        {"a FLOAT entry of LOOKUPL", {"DIM B AS BYTE", "DIM F AS FLOAT", "LOOKUPL B, [1, F], B"},
         "Floating point not supported with LookupL"},
        {"a label as an ON index", {"ON A0 GOTO A0", "A0:"}, "INTERRUPT, DEBUG text, or Valid VARIABLE"},
        {"a missing label", {"DIM X AS BYTE", "ON X GOSUB A0, NOLABEL", "A0:"}, "Label 'NOLABEL' not found"},
        {"a comma before ]", {"DIM X AS BYTE", "BRANCH X, [A0, ]", "A0:"}, "Extra Comma found"},
        {"GOTO missing", {"DIM X AS BYTE", "ON X A0", "A0:"}, "Goto, Gosub text Missing"},
        {"an unknown LOOKDOWNL relation", {"DIM B AS BYTE", "LOOKDOWNL B, ! [1], B"},
         "Unknown comparison operator in LookdownL"},
        {"a long table value above a word", {"DIM B AS BYTE", "LOOKUPL B, [70000], B"}, "Value out of range for LookupL"},
        // LOOKDOWNL compares a list of constants up to 32 bits in line; a variable or a label in
        // the list needs the 16-bit table.
        {"a variable beside a constant above a word", {"DIM B AS BYTE", "DIM W AS WORD", "LOOKDOWNL B, [W, 70000], B"},
         "Value out of range for LookdownL"},
        {"a label beside a constant above a word", {"DIM B AS BYTE", "LOOKDOWNL B, [70000, A0], B", "A0:"},
         "Value out of range for LookdownL"},
        {"a function as a CASE value", {"DIM B AS BYTE", "DIM W AS WORD", "SELECT B", "CASE ABS W", "ENDSELECT"},
         "Inline Commands not supported at this position"},
    };
    // Each program runs on its own, and its message is searched for among all those reported, so
    // further messages do not fail a case. No code may be left in the list either.
    for (const auto& c : cases) {
        CompilePasses(c.lines, 0);
        std::string all = AllMessages();
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ": " << all;
        EXPECT_TRUE(CodeList.lines.empty()) << c.what << ": an error stops the compile before pass 4";
    }
}

// WREG as the index is kept in a byte temporary before the statement's code (the software-
// interrupt check, the range test): the tables index with the keeper, never with W.
TEST_F(TableStatement, WregIndexIsKeptBeforeTheStatementsCode) {
    // WREG is added by hand as a byte variable at 4072 (0xFE8), its address on the device. Two
    // statements use it, one GOTO table and one GOSUB table, so that both ways of building a table
    // are covered.
    CompilePasses({"BRANCH WREG, [A0]", "ON WREG GOSUB A0", "A0:"}, 0, "",
                  [] { statementtests::AddByteVariable("WREG", 4072); });
    EXPECT_TRUE(MessageList.lines.empty()) << AllMessages();
    int kept = 0;
    for (const std::string& line : CodeList.lines) {
        // The prefix accepts whatever operands follow the name. Each statement must store W once,
        // and both are expected to use the same temporary.
        if (line.rfind("\tMovwf KVP#VAR0", 0) == 0) ++kept;
        // Only lines that start with a tab, the instructions, are checked; labels and other lines
        // are free to contain the name.
        if (!line.empty() && line[0] == '\t') {
            EXPECT_EQ(line.find("WREG"), std::string::npos) << line;
        }
    }
    // Two statements give two stores. With fewer, an index would have been used without being
    // kept; with more, W would have been saved again after the code had already changed it.
    EXPECT_EQ(kept, 2);
}

}  // namespace
}  // namespace compilertest
