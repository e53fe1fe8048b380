/*
 * Drives the diagnostic reporters directly, without compiling a program, and checks the text they
 * add to the message list. The reporters share state: the pass, the current line and file, the
 * scan position, and the per-line flag, counters and switches in DiagnosticState. An error sets
 * the flag and moves the scan to the end of the line, so later reports on that line add nothing
 * until NextLine clears the flag. Tests that expect several errors therefore call NextLine between
 * them.
 */
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

class CoreDiagnostics : public CompilerTest {
protected:
    // The base fixture is set up first so that the values below stand. CurrentLineNumber counts
    // from zero: 11 here is printed as "Line [12]".
    void SetUp() override {
        CompilerTest::SetUp();
        CompilePass = 3;
        CurrentLineNumber = 11;
        CurrentFileName = "/src/TEST.BAS";
        Line("X = 1");
    }
    // The next source line: the line loop clears the per-line flag.
    static void NextLine() { DiagnosticState.LineHasError = 0; }
};

// Code 0 prints the text as it is, with no position and no closing "!". The other codes add line
// and file, and either wrap the detail in a numbered text or, as with code 1, use it as the whole
// text.
TEST_F(CoreDiagnostics, MessageFormatLines) {
    ReportError(1, "Label 'LOOP' not found");
    NextLine();
    ReportErrorCode(2);
    NextLine();
    ReportError(2, "PRINT");
    NextLine();
    ReportError(14, "PRINT");
    NextLine();
    ReportError(0, "Too Many Variables used for the Tarvel18 Hardware");
    ReportWarning(1, "Careful");
    ReportWarning(0, "Plain");
    const std::vector<std::string> expected = {
        "Error at Line [12]\tIn file [/src/TEST.BAS]\t*** Label 'LOOP' not found! ***",
        "Error at Line [12]\tIn file [/src/TEST.BAS]\t*** General Syntax Error! ***",
        "Error at Line [12]\tIn file [/src/TEST.BAS]\t*** PRINT Syntax Error! ***",
        "Error at Line [12]\tIn file [/src/TEST.BAS]\t*** 'PRINT' is a Protected Keyword used by the "
        "compiler, preprocessor, or assembler, and cannot be used at this position! ***",
        "\t*** Too Many Variables used for the Tarvel18 Hardware ***",
    };
    // Stops the test before the loop below could index past the end of a shorter message list.
    ASSERT_GE(Messages().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Messages()[i], expected[i]);
    // After the error of code 0 the line has its error: the warnings add nothing.
    EXPECT_EQ(Messages().size(), expected.size());
    EXPECT_EQ(DiagnosticState.ErrorCount, 5);
}

TEST_F(CoreDiagnostics, WarningsRemindersAndBankCrossing) {
    ReportWarning(69, "");
    ReportWarning(0, "Plain warning");
    // The two warnings above are raised in pass 3 and everything below in pass 4, so both passes
    // are seen to list messages.
    CompilePass = 4;
    ReportReminder(31, "DJNZ");
    ReportReminder(0, "Plain reminder");
    ReportEmissionWarning(0, "Emitted");
    ReportEmissionWarning(1, "Truncated");
    // This symbol gets no Line, File or Written, so its message has no position and falls back to
    // Value for the name.
    SymbolEntry total, x;
    total.Type = TypeCode::Word;
    total.Value = "TOTAL";
    x.Type = TypeCode::Float;
    x.Value = "_X";
    x.Written = "X";
    x.Line = 4;
    x.File = "/src/TEST.BAS";
    ReportBankCrossingWarning(total, 2);
    // The number passed is the upper bank of the boundary: 3 gives "2-3".
    ReportBankCrossingWarning(x, 3);
    const std::vector<std::string> expected = {
        "Warning! Line [12]\tIn file [/src/TEST.BAS]\t*** This Declare will overide previous Declares of the same type! ***",
        "\tWarning!\t*** Plain warning ***",
        "Reminder! Line [12]\tIn file [/src/TEST.BAS]\t*** DJNZ is a multi instruction macro! ***",
        "\tReminder!\t*** Plain reminder ***",
        "Warning!\t*** Emitted ***",
        "Warning! Line [12]\tIn file [/src/TEST.BAS]\t*** Truncated! ***",
        "Warning!\t*** WORD Variable 'TOTAL' Crossing Bank boundary 1-2 ***",
        "Warning! Line [5]\tIn file [/src/TEST.BAS]\t*** FLOAT Variable 'X' Crossing Bank boundary 2-3! ***",
    };
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
    EXPECT_EQ(DiagnosticState.WarningIssued, 1);
}

TEST_F(CoreDiagnostics, OneErrorPerLineAndAtMostTwentyOneLines) {
    ReportError(3, "");
    ReportError(4, "");  // same source line: nothing more
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    // One error is already listed, so the first 20 rounds fill the limit of 21 and the other 20
    // change neither the list nor the count.
    for (int i = 0; i < 40; ++i) {
        NextLine();
        ReportError(15, "");
    }
    EXPECT_EQ(Messages().size(), 21u);
    EXPECT_EQ(DiagnosticState.ErrorCount, 21);
}

TEST_F(CoreDiagnostics, OnlyPassThreeReportsErrorsButEveryPassEndsTheScan) {
    for (uint8_t pass : {1, 2, 4}) {
        CompilePass = pass;
        // Loads the line afresh for each pass; otherwise the scan would still stand at its end
        // from the round before and the check below would prove nothing.
        Line("X = 1");
        ReportError(15, "");
        EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
    CompilePass = 2;
    ReportWarning(1, "seen later");
    EXPECT_TRUE(Messages().empty());
    // The warning is noted in the flag although pass 2 lists no text for it.
    EXPECT_EQ(DiagnosticState.WarningIssued, 1);
}

TEST_F(CoreDiagnostics, SwitchedOffWarningsAndReminders) {
    ReportWarning(1, "first");
    DiagnosticState.WarningsOn = 0;
    ReportWarning(1, "second");
    // The flag reads 0 after a suppressed warning, even though the first one was listed.
    EXPECT_EQ(DiagnosticState.WarningIssued, 0);
    DiagnosticState.RemindersOn = 0;
    CompilePass = 4;
    ReportReminder(1, "quiet");
    SymbolEntry w;
    w.Type = TypeCode::Word;
    w.Value = "W";
    ReportBankCrossingWarning(w, 0);
    // The one message is "first"; the reminder and the bank warning came with both switches off.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CoreDiagnostics, WarningBeforeAnErrorIsKeptAfterItIsNot) {
    ReportWarning(1, "before");
    ReportError(15, "");
    ReportWarning(1, "after");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("before"), std::string::npos);
    EXPECT_NE(Messages()[1].find("Variable or Value is Missing"), std::string::npos);
}

TEST_F(CoreDiagnostics, NumberedTextsWithDetails) {
    const std::tuple<int, const char*, const char*> cases[] = {
        {17, "LABEL", "LABEL Missing"},
        {83, "Break", "Misplaced Break command"},
        {91, "2nd USART", "No 2nd USART on this Tarvel18 hardware"},
        {76, "DJNZ", "DJNZ mnemonic only operates on Byte variables"},
        {71, "", "Invalid Cast for this type of variable"},
        {8, "", ""},
        {256 + 15, "", "Variable or Value is Missing"},  // only the low byte counts
    };
    // The code is streamed on failure to tell which row broke. Code 8 has an empty text, and 271
    // gives the text of code 15.
    for (const auto& [code, detail, text] : cases) EXPECT_EQ(ErrorMessageText(code, detail), text) << code;
    EXPECT_EQ(WarningMessageText(88, ""), "Maximum amount of shift bits is 16, you may need to split the variable");
    EXPECT_EQ(ReminderMessageText(36, "BUF"),
              "Make sure Byte array or String BUF is large enough to accomodate the Decimal conversion");
}

}  // namespace
}  // namespace compilertest
