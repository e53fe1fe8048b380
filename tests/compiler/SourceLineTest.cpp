/*
 * Checks how a source line gets from the program text into the compiler's line buffers, and how
 * its file marker or its label and command word are then taken apart. The tests work directly on
 * the compiler's global state: they load text with Source or Line, set the line index, scan
 * position or pass, call one reader function and compare the buffers, emitted code and messages.
 * The pass matters, because the same marker or label is recorded in pass 1 and written out as code
 * in pass 4. Where a test provokes several errors, it clears LineHasError in between.
 */
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

// Starts each test in pass 3 with two known files, 1 as the main program and 3 as an include. The
// base set-up runs first, so these values are the ones in force when a test begins.
class SourceLineReader : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        CompilePass = 3;
        FileNameTable[3] = "/work/prog/LCD.INC";
        FileNameTable[1] = "/work/prog/MAIN.BAS";
    }
};

TEST_F(SourceLineReader, TaggedLineFillsTheBuffers) {
    std::vector<std::string> lines(6);
    lines[5] = "[3,17]   x = 1  ";
    Source(lines);
    SourceLineIndex = 5;
    ASSERT_TRUE(ReadSourceLine());
    EXPECT_EQ(CurrentFileNumber, 3);
    EXPECT_EQ(CurrentLineNumber, 17);
    EXPECT_EQ(CurrentFileName, "/work/prog/LCD.INC");
    EXPECT_EQ(LineScanState.OriginalLine, "x = 1");
    EXPECT_EQ(LineScanState.UpperLine, "X = 1");
    EXPECT_EQ(LineScanState.Length, 5);
    EXPECT_EQ(RawLine, "   x = 1  ");
    // Reading does not advance the index; that is left to the caller.
    EXPECT_EQ(SourceLineIndex, 5);
}

TEST_F(SourceLineReader, BraceTagsUntaggedLinesAndEmptyText) {
    Source({"{1,4}Y=2", "Z=3", "[1,9]   "});
    ASSERT_TRUE(ReadSourceLine());
    EXPECT_EQ(CurrentLineNumber, 4);
    EXPECT_EQ(CurrentFileName, "/work/prog/MAIN.BAS");
    SourceLineIndex = 1;
    ASSERT_TRUE(ReadSourceLine());
    EXPECT_EQ(CurrentLineNumber, 4);  // kept from the last tag
    EXPECT_EQ(RawLine, "Z=3");
    SourceLineIndex = 2;
    ASSERT_TRUE(ReadSourceLine());
    // A tag followed only by blanks is a valid, empty line: the read succeeds with length 0,
    // unlike a read past the end, which returns false.
    EXPECT_EQ(LineScanState.Length, 0);
}

TEST_F(SourceLineReader, FileNumbersAreReadWholeAndChecked) {
    // 259 would fold onto file 3 if only its low byte were kept: it must be an error instead.
    Source({"[259,7]X = 1", "[50,7]X = 1", "[1x,7]X = 1"});
    for (int i = 0; i < 3; ++i) {
        // Each bad tag has to report its own error, so the mark left by the one before is cleared.
        DiagnosticState.LineHasError = 0;
        SourceLineIndex = i;
        EXPECT_FALSE(ReadSourceLine()) << i;
        EXPECT_NE(CurrentFileName, "/work/prog/LCD.INC");
    }
    ASSERT_EQ(Messages().size(), 3u);
    // The message shows the tag's line number plus one, so the 7 appears as 8.
    EXPECT_EQ(Messages()[0],
              "Error at Line [8]\tIn file []\t*** Unknown file number '259' in the source-line tag. At "
              "most 50 files are allowed! ***");
    EXPECT_NE(Messages()[1].find("'50'"), std::string::npos);
}

// The tag does not count towards the limit: 249 characters after it are accepted and 250 are
// refused.
TEST_F(SourceLineReader, StatementLengthLimit) {
    std::string ok(249, 'A');
    std::string tooLong(250, 'A');
    Source({"[1,1]" + ok, "[1,2]  " + tooLong + "  ", std::string(360, 'B')});
    ASSERT_TRUE(ReadSourceLine());
    EXPECT_EQ(LineScanState.Length, 249);
    SourceLineIndex = 1;
    EXPECT_FALSE(ReadSourceLine());
    EXPECT_EQ(LineScanState.OriginalLine, ok);  // the buffers keep the previous line
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Error at Line [3]\tIn file [/work/prog/MAIN.BAS]\t*** Line longer than 250 characters! ***");
    DiagnosticState.LineHasError = 0;
    SourceLineIndex = 2;
    EXPECT_FALSE(ReadSourceLine());
    EXPECT_EQ(Messages().back().substr(0, 17), "Error at Line [4]");  // previous number plus one, shown +1
}

// The list holds one line, so index 1 is just past the end. Running out of lines is the normal end
// of the input and gives false without a message.
TEST_F(SourceLineReader, IndexAtAndBeyondTheEnd) {
    Source({"[1,0]X"});
    SourceLineIndex = 1;
    EXPECT_FALSE(ReadSourceLine());
    // Beyond the end there is no line either: the last line read is not given out again.
    for (int32_t index : {2, 3, 1000}) {
        SourceLineIndex = index;
        EXPECT_FALSE(ReadSourceLine()) << index;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SourceLineReader, FileMarkersFillTheTableAndEmitBoundaryLabels) {
    CompilePass = 1;
    // The path runs to the line's end: "'" and ";" are characters of a file name like any other.
    Line("_TP_FRF S 12,C:\\src\\it's;lcd.inc 'note");
    // The marker word _TP_FRF has seven characters, so the handler starts right behind it, at the
    // S or E.
    LineScanState.Pos = 7;
    HandleFileMarker();
    EXPECT_EQ(FileNameTable[12], "C:\\src\\it's;lcd.inc 'note");
    CompilePass = 4;
    Line("_TP_FRF E 12,/src/lcd.inc");
    LineScanState.Pos = 7;
    HandleFileMarker();
    // The end marker in pass 4 becomes a label built from the file number, with only the last part
    // of the path as its comment. It leaves the name stored by the start marker alone.
    EXPECT_EQ(Code(), std::vector<std::string>{"F12_EOF equ $ ; lcd.inc"});
    EXPECT_EQ(FileNameTable[12], "C:\\src\\it's;lcd.inc 'note");
}

TEST_F(SourceLineReader, MarkerWithAFileNumberBeyondTheTableIsAnError) {
    CompilePass = 3;
    Line("_TP_FRF S 77,/src/x.inc");
    LineScanState.Pos = 7;
    HandleFileMarker();
    EXPECT_NE(Messages().at(0).find("Unknown file number '77'"), std::string::npos);
}

TEST_F(SourceLineReader, PortNames) {
    EXPECT_TRUE(CheckPortName("PORTE"));
    EXPECT_FALSE(CheckPortName("PORTD"));
    EXPECT_NE(Messages().at(0).find("Unknown port Definition"), std::string::npos);
    EXPECT_EQ(PortToLatch("TRISC"), "LATC");
    EXPECT_EQ(PortToTris("LATE"), "TRISE");
    EXPECT_TRUE(IsPortOrLatch("LATA"));
    EXPECT_FALSE(IsPortOrLatch("TRISA"));
    // The comparison is case-sensitive, so names have to be in upper case before they get here.
    EXPECT_FALSE(IsPortOrLatch("porta"));
}

// A line and what its head must leave behind: the command word, whether the line holds nothing to
// run after the head, and whether a label stood before the command.
struct HeadCase {
    const char* line;
    const char* command;
    uint8_t labelOnly;
    uint8_t labelPrefix;
};

TEST_F(SourceLineReader, StatementHeads) {
    const HeadCase cases[] = {
        {"@ movlw 5", "S_ASM", 0, 0},
        {"CLS: PRINT 1", "CLS", 0, 0},
        {"LOOP1: GOTO LOOP1", "GOTO", 0, 1},
        {"LOOP2:", "", 1, 1},
        {"LOOP3: ' a comment", "REM", 0, 1},
        {"LOOP4:CLS'x", "REM", 0, 1},
        {"LOOP5:: GOTO X", "GOTO", 0, 1},
        {"X = 1", "X", 0, 0},
        {"PRINT\"AB\"", "PRINT\"AB\"", 0, 0},
        {": X = 1", "", 1, 0},
    };
    CompilePass = 2;
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.line);
        Line(c.line);
        // The LOOP2 row leaves this flag at 1, so it is cleared to keep one row's result out of
        // the next.
        LineScanState.LabelOnly = 0;
        ReadStatementHead(0);
        EXPECT_EQ(CommandWord, c.command);
        EXPECT_EQ(LineScanState.LabelOnly, c.labelOnly);
        EXPECT_EQ(LineScanState.LabelPrefix, c.labelPrefix);
    }
}

TEST_F(SourceLineReader, HeadRecordsLabelsAndRefusesKeywords) {
    CompilePass = 1;
    Line("LOOP1: GOTO LOOP1");
    ReadStatementHead(0);
    EXPECT_TRUE(IsLabel("LOOP1"));
    Line("LOOP1: CLS");
    ReadStatementHead(0);
    // In pass 1 a repeated label is counted and its text goes to the deferred errors, not to the
    // normal messages.
    EXPECT_EQ(DuplicateLabelCount, 1);
    EXPECT_EQ(DeferredErrors.lines.at(0),
              "Error at Line [1]\tIn file []\t*** Duplicate Label Name Found ' LOOP1'! ***");

    CompilePass = 3;
    Line("PRINT: X = 1");
    ReadStatementHead(0);
    EXPECT_NE(Messages().at(0).find("'PRINT' is a Protected Keyword"), std::string::npos);
    DiagnosticState.LineHasError = 0;
    Line("1ABC: X = 1");
    ReadStatementHead(0);
    EXPECT_NE(Messages().at(1).find("Labels cannot start with a numeric value"), std::string::npos);
}

// Code can jump to a label with any RAM bank selected, so a label in pass 4 is followed by a
// switch to bank 0. A minus after the colon suppresses it: before CDATA, the extra instruction
// would stand between the label and its data.
TEST_F(SourceLineReader, HeadEmitsLabelsWithTheirBankRules) {
    CompilePass = 4;
    CurrentRamBank = 2;
    Line("TOP: CLS");
    ReadStatementHead(0);
    EXPECT_EQ(Code(), (std::vector<std::string>{"TOP", "\tMovlb 0", "ram_bank = 0"}));
    // Emptied so that the next comparison sees only the lines of its own label.
    CodeList.Clear();
    Line("TOP2:+ CLS");
    ReadStatementHead(0);
    EXPECT_EQ(Code(), (std::vector<std::string>{"TOP2", "\tMovlb 0", "ram_bank = 0"}));
    CodeList.Clear();
    CurrentRamBank = 3;
    Line("TABLE:- CDATA 1");
    ReadStatementHead(0);
    EXPECT_EQ(Code(), std::vector<std::string>{"TABLE"});
    EXPECT_EQ(CurrentRamBank, 3);
}

}  // namespace
}  // namespace compilertest
