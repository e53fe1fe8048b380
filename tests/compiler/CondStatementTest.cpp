// IF, WHILE, REPEAT, FOR and INC/DEC as the line loop compiles them: the code shape of a plain
// and of a compound condition, and the messages of malformed blocks, at the line they name.
#include <algorithm>

#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::CodeLines;
using statementtests::CompilePasses;

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

std::string AllMessages() {
    std::string all;
    for (const auto& m : MessageList.lines) all += m + "\n";
    return all;
}

class CondStatement : public CompilerTest {};

TEST_F(CondStatement, OneComparisonBranchesToTheFalseLabelItself) {
    CompilePasses({"DIM X AS BYTE", "DIM Y AS BYTE", "IF X = 1 THEN INC Y"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    auto code = CodeLines();
    EXPECT_TRUE(HasLine(code, "bc@LL2"));   // the false label; the end label bc@LL1 is never placed
    EXPECT_FALSE(HasLine(code, "bc@LL1"));
    EXPECT_TRUE(std::none_of(code.begin(), code.end(), [](const std::string& l) { return l.find("SP#P") != std::string::npos; }));
}

TEST_F(CondStatement, CompoundConditionsCombineInTemporariesAndTestZ) {
    CompilePasses({"DIM X AS BYTE", "DIM Y AS BYTE", "DIM B AS BYTE", "IF X <> Y OR B = 0 THEN INC Y"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    auto code = CodeLines();
    auto at = [&](const std::string& l) { return std::find(code.begin(), code.end(), l) - code.begin(); };
    EXPECT_LT(at("\tMovwf SP#P9,0"), at("\tIorwf SP#P9,W,0"));
    // The second comparison loads its own 1: W after the first one is 0 or 1, not known.
    EXPECT_EQ(std::count(code.begin(), code.end(), "\tMovlw 1"), 2);
}

struct MessageCase {
    const char* what;
    std::vector<std::string> lines;
    std::string message;  // a part of the one expected message line
};

TEST_F(CondStatement, MalformedStatementsReportTheirMessage) {
    const std::vector<MessageCase> cases = {
        {"THEN missing", {"DIM X AS BYTE", "IF X = 1 INC X"}, "Then directive missing from If command"},
        {"negative constant ordered against a byte", {"DIM X AS BYTE", "IF X > -1 THEN INC X"},
         "Error at Line [2]\tIn file [T.BAS]\t*** Sign comparison on an unsigned int variable! ***"},
        // The IF's ENDIF does not match the WHILE inside it: the word is the fault, at its line.
        {"WHILE closed by another word", {"DIM X AS BYTE", "IF X = 0 THEN", "WHILE X < 3", "INC X", "ENDIF"},
         "Error at Line [5]\tIn file [T.BAS]\t*** Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command! ***"},
        {"REPEAT without UNTIL", {"DIM X AS BYTE", "REPEAT", "INC X"}, "Error at Line [2]\tIn file [T.BAS]\t*** REPEAT without corresponding UNTIL ! ***"},
        {"IF without ENDIF", {"DIM X AS BYTE", "IF X = 0 THEN", "INC X"}, "Error at Line [2]\tIn file [T.BAS]\t*** If without corresponding EndIf ! ***"},
        {"a complemented constant as the end value", {"DIM I AS BYTE", "FOR I = 1 TO ~5 : NEXT"}, "~5 is an unsupported variable type/value"},
        {"a negative end value for a BYTE counter", {"DIM I AS BYTE", "FOR I = 1 TO -2 : NEXT"}, "-2 is an unsupported variable type/value"},
        {"a negative start for a WORD counter", {"DIM I AS WORD", "FOR I = -2 TO 3 : NEXT"}, "-2 is an unsupported variable type/value"},
        {"FOR closed by ENDIF", {"DIM I AS BYTE", "DIM X AS BYTE", "IF X = 1 THEN", "FOR I = 1 TO 3", "INC X", "ENDIF"},
         "Error at Line [6]\tIn file [T.BAS]\t*** Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command! ***"},
        {"FOR without NEXT at the end", {"DIM I AS BYTE", "FOR I = 1 TO 3", "INC I"}, "Error at Line [2]\tIn file [T.BAS]\t*** FOR without NEXT! ***"},
        {"a float start", {"DIM I AS BYTE", "FOR I = 1.5 TO 3 : NEXT"}, "Floating point constants are not valid in FOR-NEXT"},
        {"TO missing", {"DIM I AS BYTE", "FOR I = 1 3 : NEXT"}, "FOR statement's 'TO' directive missing"},
        {"INC of a constant", {"INC 5"}, "Cannot increment a numeric constant"},
        {"DEC of a constant", {"DEC 2.5"}, "Cannot decrement a numeric constant"},
        {"a cast that widens a variable", {"DIM X AS BYTE", "IF WORD X > 5 THEN INC X"}, "Cannot Cast Up a single variable type"},
        {"a bit cast", {"DIM X AS BYTE", "IF X = BIT 1 THEN INC X"}, "Invalid Condition CAST"},
    };
    for (const auto& c : cases) {
        CompilePasses(c.lines, 0);
        std::string all = AllMessages();
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ": " << all;
        EXPECT_TRUE(CodeList.lines.empty()) << c.what << ": an error stops the compile before pass 4";
    }
}

// A program whose compile gives exactly one error line.
struct OneErrorCase {
    const char* what;
    std::vector<std::string> lines;
    std::string message;  // the whole message line, after "Error at Line "
};

template <size_t N>
void ExpectOneErrorEach(const OneErrorCase (&cases)[N]) {
    for (const auto& c : cases) {
        CompilePasses(c.lines, 0);
        EXPECT_EQ(MessageList.lines, std::vector<std::string>{"Error at Line " + c.message}) << c.what;
    }
}

// A faulty FOR is one message: its text as written, and a refused FOR line still owns its NEXT
// (which would otherwise be reported again as misplaced).
TEST_F(CondStatement, AFaultyForIsOneMessage) {
    const OneErrorCase cases[] = {
        {"no NEXT", {"DIM I AS BYTE", "FOR I = 1 TO 3", "END"}, "[2]\tIn file [T.BAS]\t*** FOR without NEXT! ***"},
        {"a STEP too large", {"DIM I AS BYTE", "FOR I = 1 TO 3 STEP 70000", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** STEP value 70000 is too large for a BYTE FOR-NEXT variable! ***"},
        {"a STEP too large, NEXT on the line", {"DIM I AS BYTE", "FOR I = 1 TO 3 STEP 70000 : NEXT I", "END"},
         "[2]\tIn file [T.BAS]\t*** STEP value 70000 is too large for a BYTE FOR-NEXT variable! ***"},
        {"an end too large, NEXT with its counter", {"DIM I AS BYTE", "FOR I = 1 TO 300", "INC I", "NEXT I", "END"},
         "[2]\tIn file [T.BAS]\t*** End value 300 is too large for a BYTE FOR-NEXT variable! ***"},
        {"TO missing", {"DIM I AS BYTE", "FOR I = 1 3", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** FOR statement's 'TO' directive missing! ***"},
        {"a FLOAT counter", {"DIM F AS FLOAT", "FOR F = 1 TO 3", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead! ***"},
        {"a refused loop inside another", {"DIM I AS BYTE", "DIM J AS BYTE", "FOR I = 1 TO 3", "FOR J = 1 TO 3 STEP 300", "NEXT", "NEXT", "END"},
         "[4]\tIn file [T.BAS]\t*** STEP value 300 is too large for a BYTE FOR-NEXT variable! ***"},
        {"BREAK in a refused loop", {"DIM I AS BYTE", "FOR I = 1 TO 3 STEP 300", "BREAK", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** STEP value 300 is too large for a BYTE FOR-NEXT variable! ***"},
    };
    ExpectOneErrorEach(cases);
}

// One fault is one message, at its line: a refused condition or SELECT still reads its block up to
// the closing word, so that word and the closing words of the blocks around it are not reported
// again; a statement word where a value belongs is named instead of ending the statement in
// silence; an empty STEP is the missing value it is.
TEST_F(CondStatement, OneFaultIsOneMessageAtItsLine) {
    const std::string x = "DIM X AS BYTE", y = "DIM Y AS BYTE", n = "DIM N AS BYTE", a = "DIM A AS BYTE";
    const OneErrorCase cases[] = {
        {"THEN as the right operand", {x, y, "IF X = THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** THEN Keyword cannot be used at this position ! ***"},
        {"THEN after NOT", {x, y, "IF NOT THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** THEN Keyword cannot be used at this position ! ***"},
        {"a command as the left operand", {x, y, "IF PRINT = 0 THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** PRINT Keyword cannot be used at this position ! ***"},
        {"THEN after AND", {x, y, "IF X = 1 AND THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** THEN Keyword cannot be used at this position ! ***"},
        {"a declaration word after OR", {x, y, "IF X = 1 OR DIM = 2 THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** DIM Keyword cannot be used at this position ! ***"},
        {"WHILE with THEN as a value, its block read to WEND", {x, "WHILE X = THEN", "INC X", "WEND", "END"},
         "[2]\tIn file [T.BAS]\t*** THEN Keyword cannot be used at this position ! ***"},
        {"a command word as the selector", {x, y, "SELECT PRINT", "CASE 1", "Y = 1", "CASE ELSE", "Y = 2", "ENDSELECT", "END"},
         "[3]\tIn file [T.BAS]\t*** PRINT Keyword cannot be used at this position ! ***"},
        {"bracketed comparisons in a block IF inside a FOR",
         {n, a, y, "FOR N = 1 TO 3", "IF N = 3 OR (A = 1 AND N = 2) THEN", "Y = 1", "ELSE", "Y = 2", "ENDIF", "NEXT", "END"},
         "[5]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"bracketed comparisons in a one-line IF", {n, a, y, "IF N = 3 OR (A = 1 AND N = 2) THEN Y = 1", "END"},
         "[4]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"a bracketed NOT", {n, y, "IF (NOT N = 3) THEN Y = 1", "END"},
         "[3]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"a refused ELSEIF keeps its part",
         {n, y, "FOR N = 1 TO 3", "IF N = 1 THEN", "Y = 1", "ELSEIF N = (2 OR N = 3) THEN", "Y = 2", "ELSE", "Y = 3", "ENDIF", "NEXT", "END"},
         "[6]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"ELSEIF without THEN keeps its part",
         {n, y, "IF N = 1 THEN", "Y = 1", "ELSEIF N = 2", "Y = 2", "ELSE", "Y = 3", "ENDIF", "END"},
         "[5]\tIn file [T.BAS]\t*** Then directive missing from ElseIf command! ***"},
        {"a refused block WHILE inside a FOR", {n, y, "FOR N = 1 TO 3", "WHILE Y < (2 AND N = 1)", "INC Y", "WEND", "NEXT", "END"},
         "[4]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"a refused one-line WHILE", {n, y, "WHILE Y < (2 AND N = 1) : INC Y : WEND", "END"},
         "[3]\tIn file [T.BAS]\t*** Brackets cannot group comparisons in a condition! ***"},
        {"a function as a CASE value, at the CASE line",
         {x, y, "SELECT X", "CASE 3", "Y = 1", "CASE ABS X", "Y = 2", "CASE ELSE", "Y = 3", "ENDSELECT", "END"},
         "[6]\tIn file [T.BAS]\t*** Inline Commands not supported at this position! ***"},
        {"an empty STEP", {n, "FOR N = 1 TO 5 STEP", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** Variable or Value is Missing! ***"},
        {"a STEP of a minus alone", {n, "FOR N = 5 TO 1 STEP -", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** Variable or Value is Missing! ***"},
        {"an empty STEP before a comment", {n, "FOR N = 1 TO 5 STEP ' up", "NEXT", "END"},
         "[2]\tIn file [T.BAS]\t*** Variable or Value is Missing! ***"},
    };
    ExpectOneErrorEach(cases);
}

// A program whose compile gives exactly these error lines (each after "Error at Line ").
struct ErrorLinesCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
};

void ExpectErrorLines(const std::vector<ErrorLinesCase>& cases) {
    for (const auto& c : cases) {
        CompilePasses(c.lines, 0);
        std::vector<std::string> expected;
        for (const auto& m : c.messages) expected.push_back("Error at Line " + m);
        EXPECT_EQ(MessageList.lines, expected) << c.what;
    }
}

// A comparison the dispatcher refuses (operands it cannot compare, a negative constant ordered
// against an unsigned operand) leaves its block IF, ELSEIF, WHILE or SELECT whole: its ELSE, ENDIF,
// WEND and ENDSELECT are not reported again, and a fault further down still is. A block IF
// without its THEN is read as the block it is.
TEST_F(CondStatement, ARefusedComparisonKeepsItsBlock) {
    const std::vector<std::string> head = {"DIM B AS BYTE", "DIM Y AS BYTE", "DIM F AS FLOAT", "DIM S AS STRING * 8"};
    const std::string unknown = "\tIn file [T.BAS]\t*** Unknown or Unsupported Comparison! ***";
    const std::string later = "[10]\tIn file [T.BAS]\t*** Cannot increment a numeric constant! ***";
    struct Form {
        const char* condition;
        std::string message;
    };
    const Form forms[] = {
        {"S > \"a\"", unknown},
        {"B < -1", "\tIn file [T.BAS]\t*** Sign comparison on an unsigned int variable! ***"},
        {"B = \"abc\"", unknown},
        {"S = B + 1", unknown},
        {"B = LB", unknown},
        {"F > S", unknown},
    };
    std::vector<ErrorLinesCase> cases;
    for (const Form& f : forms) {
        std::vector<std::string> ifBlock = head;
        for (const std::string& l : {std::string("IF ") + f.condition + " THEN", std::string("Y = 1"), std::string("ELSE"),
                                    std::string("Y = 2"), std::string("ENDIF"), std::string("INC 5"), std::string("LB: END")})
            ifBlock.push_back(l);
        cases.push_back({f.condition, ifBlock, {"[5]" + f.message, later}});
        std::vector<std::string> elseIf = head;
        for (const std::string& l : {std::string("IF B = 1 THEN"), std::string("ELSEIF ") + f.condition + " THEN",
                                    std::string("Y = 2"), std::string("ENDIF"), std::string("Y = 3"), std::string("INC 5"),
                                    std::string("LB: END")})
            elseIf.push_back(l);
        cases.push_back({"ELSEIF", elseIf, {"[6]" + f.message, later}});
        std::vector<std::string> whileBlock = head;
        for (const std::string& l : {std::string("WHILE ") + f.condition, std::string("Y = 1"), std::string("WEND"),
                                    std::string("Y = 2"), std::string("Y = 3"), std::string("INC 5"), std::string("LB: END")})
            whileBlock.push_back(l);
        cases.push_back({"WHILE", whileBlock, {"[5]" + f.message, later}});
    }
    cases.push_back({"a block IF without THEN",
                     {"DIM B AS BYTE", "DIM Y AS BYTE", "IF B = 1", "Y = 1", "ELSE", "Y = 2", "ENDIF", "INC 5", "END"},
                     {"[3]\tIn file [T.BAS]\t*** Then directive missing from If command! ***",
                      "[8]\tIn file [T.BAS]\t*** Cannot increment a numeric constant! ***"}});
    cases.push_back({"a block IF without THEN before a comment",
                     {"DIM B AS BYTE", "DIM Y AS BYTE", "IF B = 1 ' one", "Y = 1", "ENDIF", "INC 5", "END"},
                     {"[3]\tIn file [T.BAS]\t*** Then directive missing from If command! ***",
                      "[6]\tIn file [T.BAS]\t*** Cannot increment a numeric constant! ***"}});
    cases.push_back({"a quoted text as a CASE value of a BYTE",
                     {"DIM B AS BYTE", "DIM Y AS BYTE", "SELECT B", "CASE \"abc\"", "Y = 1", "CASE ELSE", "Y = 2",
                      "ENDSELECT", "INC 5", "END"},
                     {"[4]" + unknown, "[9]\tIn file [T.BAS]\t*** Cannot increment a numeric constant! ***"}});
    ExpectErrorLines(cases);
}

// Text after a comparison that belongs to none of its operands, a ")" that closes no bracket, is
// refused at its line as an assignment refuses it (`R = A)`), whatever came before it in the
// condition; the block is kept.
TEST_F(CondStatement, AStrayClosingBracketIsRefusedAtItsLine) {
    const std::string stray = "\tIn file [T.BAS]\t*** Unrecognised, Illegal or Unresolvable character found ' ) '! ***";
    const std::string a = "DIM A AS BYTE", b = "DIM B AS BYTE", r = "DIM R AS BYTE";
    ExpectErrorLines({
        {"an assignment", {a, r, "R = A)", "END"}, {"[3]" + stray}},
        {"one-line IF", {a, r, "IF A = 1) THEN R = 1", "END"}, {"[3]" + stray}},
        {"after AND", {a, b, r, "IF A = 1 AND B = 2) THEN R = 1", "END"}, {"[4]" + stray}},
        {"after OR, in a block", {a, b, r, "IF A = 1 OR B = 2) THEN", "R = 1", "ELSE", "R = 2", "ENDIF", "END"}, {"[4]" + stray}},
        {"on the left", {a, r, "IF A) = 1 THEN R = 1", "END"}, {"[3]" + stray}},
        {"a block WHILE", {a, "WHILE A < 3)", "INC A", "WEND", "END"}, {"[2]" + stray}},
        {"UNTIL", {a, "REPEAT", "INC A", "UNTIL A = 3)", "END"}, {"[4]" + stray}},
        {"ELSEIF", {a, r, "IF A = 1 THEN", "R = 1", "ELSEIF A = 2) THEN", "R = 2", "ENDIF", "END"}, {"[5]" + stray}},
    });
    // Brackets that close what they open are no stray text.
    CompilePasses({a, r, "IF (A + 1) * 2 = 4 THEN R = 1", "IF A = (1) THEN R = 2", "IF S = \")\" THEN R = 3", "END"}, 0);
    EXPECT_EQ(MessageList.lines.size(), 1u) << AllMessages();  // S is not declared: that one only
}

// A value missing before THEN on an ELSEIF or ELSE IF line is that line's fault.
TEST_F(CondStatement, AnElseIfConditionIsReportedAtItsOwnLine) {
    const std::string then = "\tIn file [T.BAS]\t*** THEN Keyword cannot be used at this position ! ***";
    const std::string b = "DIM B AS BYTE", y = "DIM Y AS BYTE";
    ExpectErrorLines({
        {"ELSEIF", {b, y, "IF B = 1 THEN", "Y = 1", "ELSEIF B = THEN", "Y = 2", "ENDIF", "END"}, {"[5]" + then}},
        {"ELSE IF", {b, y, "IF B = 1 THEN", "Y = 1", "ELSE IF B = THEN", "Y = 2", "ENDIF", "END"}, {"[5]" + then}},
        {"a one-line ELSEIF", {b, y, "IF B = 1 THEN Y = 1 : ELSEIF B = THEN Y = 2", "END"}, {"[3]" + then}},
        {"after an ELSEIF that compiled", {b, y, "IF B = 1 THEN", "ELSEIF B = 2 THEN", "Y = 1", "ELSEIF B = THEN", "ENDIF", "END"},
         {"[6]" + then}},
    });
}

// A label as a selector or CASE value stands for its address; a sign before it is refused, and so
// is a macro call as a CASE value (its parameters' commas are the value list's too).
TEST_F(CondStatement, LabelsAndMacrosAsCaseValues) {
    CompilePasses({"DIM W AS WORD", "DIM Y AS BYTE", "SELECT W", "CASE L1", "Y = 1", "ENDSELECT", "L1: END"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const auto code = CodeLines();
    EXPECT_TRUE(HasLine(code, "\tMovlw high (L1)")) << "the label's address into a WORD temporary";
    EXPECT_TRUE(HasLine(code, "\tMovlw low (L1)"));
    const std::string w = "DIM W AS WORD", y = "DIM Y AS BYTE";
    ExpectErrorLines({
        {"a minus before a label", {w, y, "SELECT W", "CASE -L1", "Y = 1", "ENDSELECT", "L1: END"},
         {"[4]\tIn file [T.BAS]\t*** Cannot precede a label name with a sign or compliment! ***"}},
        {"a complement before a label in a range", {w, y, "SELECT W", "CASE 1 TO ~L1", "Y = 1", "ENDSELECT", "L1: END"},
         {"[4]\tIn file [T.BAS]\t*** Cannot precede a label name with a sign or compliment! ***"}},
        {"a macro call", {w, y, "Three MACRO \\ BYTE", "NOP", "ENDM", "SELECT W", "CASE 1, Three", "Y = 1", "ENDSELECT", "END"},
         {"[7]\tIn file [T.BAS]\t*** Cannot use macro call THREE at this position! ***"}},
    });
}

// A function word as the selector is compared as the type of its temporary, which reminder 35
// names at the SELECT line.
TEST_F(CondStatement, AFunctionSelectorNamesTheTypeItIsComparedAs) {
    struct Case {
        std::string selector;
        std::string type;
    };
    const Case cases[] = {{"ABS X", "WORD"}, {"GETBIT X, 1", "BYTE"}, {"ABS F", "FLOAT"}, {"SQR X", "FLOAT"}};
    for (const auto& c : cases) {
        CompilePasses({"DIM X AS BYTE", "DIM F AS FLOAT", "DIM Y AS BYTE", "SELECT " + c.selector, "CASE 1", "Y = 1", "ENDSELECT", "END"}, 0);
        EXPECT_EQ(MessageList.lines,
                  std::vector<std::string>{"Reminder! Line [4]\tIn file [T.BAS]\t*** This comparison will always be carried out as a " +
                                           c.type + " variable! ***"})
            << c.selector;
    }
    CompilePasses({"DIM X AS BYTE", "DIM Y AS BYTE", "SELECT X + 1", "CASE 1", "Y = 1", "ENDSELECT", "END"}, 0);
    EXPECT_TRUE(MessageList.lines.empty()) << AllMessages();
}

TEST_F(CondStatement, NegativeConstantEqualityBecomesTheTwosComplementWithAReminder) {
    CompilePasses({"DIM X AS BYTE", "IF X = -1 THEN INC X"}, 0);
    auto code = CodeLines();
    EXPECT_TRUE(HasLine(code, "\tIncfsz _X,W,0")) << "compared with 255 (every variable in bank 0: the skip form)";
    EXPECT_NE(AllMessages().find("Reminder!"), std::string::npos);
}

TEST_F(CondStatement, ForDrawsItsLabelsAndSkipsTheHeadTestOfAFullByteRange) {
    CompilePasses({"DIM B AS BYTE", "DIM C AS WORD", "FOR B = 0 TO 255 : INC C : NEXT"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    auto code = CodeLines();
    EXPECT_TRUE(HasLine(code, "fr@lb2"));
    EXPECT_TRUE(HasLine(code, "nx@lb3"));
    auto head = std::find(code.begin(), code.end(), "fr@lb2");
    ASSERT_NE(head, code.end());
    EXPECT_EQ(*(head + 1), "\tInfsnz _C,F,0") << "no end test: no byte is above 255";
}

// A signed DWORD holds no value above 2147483647: an ordering against such a constant compares its
// 32 bits read signed, and says so once at its line (IF, SELECT's CASE and FOR's end alike); an
// equality keeps the store's meaning and says nothing.
TEST_F(CondStatement, ASignedDwordOrderedAgainstAConstantAbove2147483647Warns) {
    const std::string warning = "A DWORD is signed: the constant 3000000000 is compared as -1294967296";
    for (const std::vector<std::string>& program : std::vector<std::vector<std::string>>{
             {"DIM D AS DWORD", "DIM R AS BYTE", "IF D > 3000000000 THEN R = 1"},
             {"DIM D AS DWORD", "DIM R AS BYTE", "IF 3000000000 > D THEN R = 1"},
             {"DIM D AS DWORD", "DIM R AS BYTE", "SELECT D", "CASE > 3000000000", "R = 1", "ENDSELECT"},
             {"DIM D AS DWORD", "FOR D = 0 TO 3000000000 STEP 1000000000", "NEXT"}}) {
        CompilePasses(program, 0);
        const std::string all = AllMessages();
        const size_t at = all.find(warning);
        EXPECT_NE(at, std::string::npos) << all;
        EXPECT_EQ(all.find(warning, at + 1), std::string::npos) << all;
    }
    CompilePasses({"DIM D AS DWORD", "DIM R AS BYTE", "IF D = 3000000000 THEN R = 1"}, 0);
    EXPECT_EQ(AllMessages().find(warning), std::string::npos) << AllMessages();
}

// A constant expression that folds negative is a negative constant whichever operator made it:
// ordered against a BYTE or WORD it is refused as -160 written alone is, on either side and in
// every statement that compares (-5 << 5 was read as 4294967136 and never held, ~5 as 5). One
// that folds positive compiles without a message.
TEST_F(CondStatement, EveryOperatorThatFoldsNegativeIsANegativeConstant) {
    const char* negative[] = {"(-5 << 5)", "-5 << 5",     "(-5 >> 0)",  "0 - 160",  "-5 * 32", "(-320 / 2)",
                              "(-5 & -1)", "(-5 | 1)",    "(-5 ^ 1)",   "~5",       "(~5)",    "(-160)",
                              "0 - 5 << 5", "(5 << 5) * -1", "-(5 << 5)"};
    const char* positive[] = {"(5 << 5)", "(-320 >> 1)", "(-5 & 255)", "(~5 & 255)", "(1 << 31)", "(160)"};
    const std::string e77 = "\tIn file [T.BAS]\t*** Sign comparison on an unsigned int variable! ***";
    std::vector<ErrorLinesCase> cases;
    std::vector<std::string> texts;
    texts.reserve(std::size(negative) * 10);
    for (const char* c : negative) {
        for (const char* v : {"B", "W"}) {
            const std::string head[] = {"DIM B AS BYTE", "DIM W AS WORD", "DIM Y AS BYTE"};
            auto program = [&](std::initializer_list<std::string> body) {
                std::vector<std::string> lines(std::begin(head), std::end(head));
                lines.insert(lines.end(), body);
                return lines;
            };
            const std::string k = c, x = v;
            texts.push_back(x + " > " + k);
            cases.push_back({texts.back().c_str(), program({"IF " + x + " > " + k + " THEN Y = 1", "END"}), {"[4]" + e77}});
            cases.push_back({texts.back().c_str(), program({"IF " + k + " < " + x + " THEN Y = 1", "END"}), {"[4]" + e77}});
            cases.push_back({texts.back().c_str(), program({"WHILE " + x + " >= " + k, "Y = 1", "WEND", "END"}), {"[4]" + e77}});
            cases.push_back({texts.back().c_str(), program({"REPEAT", "Y = 1", "UNTIL " + x + " <= " + k, "END"}), {"[6]" + e77}});
            cases.push_back({texts.back().c_str(),
                             program({"SELECT " + x, "CASE < " + k, "Y = 1", "ENDSELECT", "END"}), {"[5]" + e77}});
        }
    }
    ExpectErrorLines(cases);
    for (const char* c : positive) {
        CompilePasses({"DIM W AS WORD", "DIM Y AS BYTE", std::string("IF W > ") + c + " THEN Y = 1", "END"}, 0);
        EXPECT_TRUE(MessageList.lines.empty()) << c << ": " << AllMessages();
    }
}

}  // namespace
}  // namespace compilertest
