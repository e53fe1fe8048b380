#include "compiler/core/Block_stack.h"
#include "compiler/core/Keyword_list.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

class StatementDispatcher : public CompilerTest {
protected:
    // Compiles one statement line in the given pass, as the line loop would.
    static void Statement(const std::string& text, uint8_t pass = 3, const std::string& block = "") {
        CompilePass = pass;
        Line(text);
        LineScanState.MarkerPending = 1;
        CompileLine(block);
    }
};

TEST_F(StatementDispatcher, StatementsWithoutACompilerAreReportedNotSkipped) {
    // The inline mnemonics, typed moves, bank and counting-jump words are compiled in place by
    // the dispatcher and compile without a message.
    for (const char* text : {"NUM_BYTE 1, X", "FLOAT_BIT F, B, 0", "LOADPARAMETER P, BYTE, V, D", "BSTART"}) {
        SCOPED_TRACE(text);
        MessageList.Clear();
        DiagnosticState.ErrorCount = 0;  // no limit of 21 lines across the cases
        Statement(text);
        EXPECT_TRUE(Messages().empty()) << Messages()[0];
    }
    // A word that reaches the mnemonic compiler without a row of its own is an internal error,
    // reported and never skipped.
    for (const char* word : {"NOSUCHOP", "MOVWFX"}) {
        SCOPED_TRACE(word);
        MessageList.Clear();
        DiagnosticState.ErrorCount = 0;
        DiagnosticState.LineHasError = 0;  // one error a line: each case is a fresh line
        CompilePass = 3;
        Line(word);
        CommandWord = word;
        CompileInlineMnemonic();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(std::string("*** Internal error: the mnemonic '") + word +
                                     "' has no compiler. Please report the program that caused it! ***"),
                  std::string::npos)
            << Messages()[0];
    }
}

TEST_F(StatementDispatcher, EveryMnemonicTheDispatcherHandsOnHasACompiler) {
    // The mnemonic compilers' fallback is an internal error: no word of the table may reach it.
    // Operands may be wrong for a word (an error of its own), but never without a compiler.
    std::vector<std::string> words = {"RET", "SET_BANK", "RESET_BANK", "LOADPARAMETER"};
    ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        if (keywordClass == 6) words.emplace_back(word);
    });
    ASSERT_GT(words.size(), 200u);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        MessageList.Clear();
        DiagnosticState.ErrorCount = 0;
        DiagnosticState.LineHasError = 0;
        Statement(word + " 1");
        for (const std::string& m : Messages()) EXPECT_EQ(m.find("Internal error"), std::string::npos) << m;
    }
}

TEST_F(StatementDispatcher, EveryStatementWordOfTheKeywordTableHasARow) {
    for (const char* w : {"PRINT", "HSERIN", "HRSIN2", "CF_WRITE", "TOSHIBA_UDG", "CIRCLE", "SOUND2",
                          "STRN", "EXIT_DEBUG", "MACRO_PARAMS", "#ENDW", "RETFIE", "TBLWT", "LJUMP",
                          "RETURN_FLOAT", "NUM_SFR", "IJC", "RESET_BANK", "LCD_RAM_SIZE", "PORTB_PULLUPS"})
        EXPECT_TRUE(IsDispatchedWord(w)) << w;
    for (const char* w : {"X", "VAR", "CBLOCK", "LEN", "TO"}) EXPECT_FALSE(IsDispatchedWord(w)) << w;
}

TEST_F(StatementDispatcher, EndAndStopCompileTheirStopLoops) {
    OptimiserLevel = 0;
    Statement("END", 4);
    Statement("STOP", 4);
    EXPECT_EQ(Code(), (std::vector<std::string>{"Kv@lb2", "\tSleep", "\tBra Kv@lb2", "Kv@lb3", "\tBra Kv@lb3"}));
    EXPECT_EQ(StopSeen, 1);
    // The end words reach the line loop's caller with the block that waits for them open.
    OpenBlock select(BlockKind::Select);
    OpenBlock ifBlock(BlockKind::If);
    Statement("END IF", 3);
    EXPECT_EQ(CommandWord, "ENDIF");
    ifBlock.Close();
    Statement("END SELECT", 3);
    EXPECT_EQ(CommandWord, "ENDSELECT");
    select.Close();
    OpenBlock elseBlock(BlockKind::If);
    // ELSE IF as two words is ELSEIF, its condition next; ELSE before anything else stays ELSE.
    Statement("ELSE IF X = 1 THEN", 3);
    EXPECT_EQ(CommandWord, "ELSEIF");
    PeekWord();
    EXPECT_EQ(LineScanState.WordBuffer, "X");
    Statement("ELSE IFX = 1", 3);
    EXPECT_EQ(CommandWord, "ELSE");
    Statement("ELSE : IF X = 1 THEN INC X", 3);
    EXPECT_EQ(CommandWord, "ELSE");
    EXPECT_TRUE(Messages().empty());
}

// An end word that no open block waits for is one error at its line, and is taken: the line loop
// around it goes on.
TEST_F(StatementDispatcher, AnEndWordWithoutItsBlockIsMisplaced) {
    OpenBlock loop(BlockKind::For);
    Statement("END IF", 3);
    EXPECT_EQ(CommandWord, "");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command"),
              std::string::npos);
}

TEST_F(StatementDispatcher, BlockWordsNeedTheirBlock) {
    Statement("BREAK", 3);
    Statement("CASE 1", 3);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("Misplaced Break command"), std::string::npos);
    EXPECT_NE(Messages()[1].find("Misplaced Case command"), std::string::npos);
    OptimiserLevel = 0;
    SinglePageModel = 1;
    Statement("BREAK", 4, "fr@lb1");
    EXPECT_EQ(Code().back(), "\tBra fr@lb1");
}

TEST_F(StatementDispatcher, PassOneCollectsDimLines) {
    CurrentLineNumber = 6;
    CurrentFileName = "F.BAS";
    Statement("Dim A As Byte : Dim B As Word", 1);
    // Each DIM from its own word on: a statement before it on the line is no part of it.
    EXPECT_EQ(DimLines.lines, (std::vector<std::string>{"6,F.BAS,DIM A As Byte : Dim B As Word",
                                                        "6,F.BAS,DIM B As Word"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StatementDispatcher, OldSpellingsGiveTheirRemindersInPassFour) {
    Statement("SHIFTOUT X", 4);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages()[0].find("ShiftOut is recognised in Tarvel18 but it's more appropriate to use Shout"),
              std::string::npos);
}

TEST_F(StatementDispatcher, EmptyStatementsAndSyntaxErrors) {
    Statement("+ 1", 3);
    EXPECT_NE(Messages().at(0).find("General Syntax Error"), std::string::npos);
    MessageList.Clear();
    Statement("' only a comment", 3);
    Statement("::", 3);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace compilertest
