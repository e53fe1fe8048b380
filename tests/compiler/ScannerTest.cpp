/*
 * Calls the compiler's line scanner, quoted-text reader and number readers directly, one short
 * text at a time, and pins down what they return and leave behind. A test loads text with Line, or
 * with Source and ReadSourceLine where a second line matters, may move Pos, then calls a reader.
 * Results come back mostly through shared state: LineScanState holds the position, the word read
 * and the item count, and Messages holds the errors. Tests that look for an error text set
 * CompilePass to 3 first, and clear LineHasError before provoking another error.
 */
#include "tests/compiler/CompilerFixture.h"

#include "compiler/core/Quoted_text.h"

namespace compilertest {
namespace {

using namespace compiler;

class CoreScanner : public CompilerTest {};

TEST_F(CoreScanner, SkipBlanksAtAndNearTheEnd) {
    Line("X");
    LineScanState.Pos = 1;
    EXPECT_EQ(SkipBlanks(), 0);
    EXPECT_EQ(LineScanState.Pos, 1);
    // The semicolon at index 4 lies outside the shortened length, so the scan stops on the last
    // blank, index 3, and returns that blank instead of the 0 given when Pos already stands at the
    // end.
    Line("X   ;");
    LineScanState.Length = 4;  // only blanks after X inside the scan
    LineScanState.Pos = 1;
    EXPECT_EQ(SkipBlanks(), ' ');
    EXPECT_EQ(LineScanState.Pos, 3);
}

// Where char is signed, code 200 is held as a negative number, so the blank test must cover it as
// well as the tab. Indexes 0 to 2 are skipped and Y is found at 3.
TEST_F(CoreScanner, HighCharactersAndTabsCountAsBlanks) {
    Line(std::string("\t") + static_cast<char>(200) + " Y");
    EXPECT_EQ(SkipBlanks(), 'Y');
    EXPECT_EQ(LineScanState.Pos, 3);
}

TEST_F(CoreScanner, UnderscoreAtLineEndJoinsTheNextLine) {
    Source({"[1,4]PRINT A, _", "[1,5]   B"});
    ASSERT_TRUE(ReadSourceLine());
    // Position 5 is just behind PRINT, so the bracketed prefix is not part of the scanned text.
    // Its second number becomes CurrentLineNumber, which is why joining the next line moves it to
    // 5.
    LineScanState.Pos = 5;
    ReadWord();
    EXPECT_EQ(LineScanState.WordBuffer, "A");
    EXPECT_TRUE(ExpectComma());
    ReadWord();
    EXPECT_EQ(LineScanState.WordBuffer, "B");
    EXPECT_EQ(SourceLineIndex, 1);
    EXPECT_EQ(CurrentLineNumber, 5);
    EXPECT_EQ(LineScanState.ItemCount, 0);
}

TEST_F(CoreScanner, UnderscoreBeforeACommentContinuesButNotBeforeABlank) {
    Source({"[1,0]X _'more", "[1,1]Y"});
    ASSERT_TRUE(ReadSourceLine());
    LineScanState.Pos = 1;
    EXPECT_EQ(SkipBlanks(), 'Y');
    EXPECT_EQ(SourceLineIndex, 1);

    // The same underscore with a blank and Z behind it is an ordinary character: SkipBlanks stops
    // on it and the source index stays at the first line.
    Source({"[1,0]X _ Z", "[1,1]Y"});
    ASSERT_TRUE(ReadSourceLine());
    LineScanState.Pos = 1;
    EXPECT_EQ(SkipBlanks(), '_');
    EXPECT_EQ(SourceLineIndex, 0);
}

// The return value and the length agree except for the empty text, which returns 1 because it is
// delivered as the number 0, while its length stays 0.
struct QuotedCase {
    const char* line;
    int32_t result;
    const char* word;
    uint16_t length;
};

// A single character arrives as its decimal code in text form, longer texts as they are with
// escapes replaced, so A, tab, B counts 3. An unknown escape such as \Q keeps its backslash and
// counts as two characters.
TEST_F(CoreScanner, QuotedStringsAndCharacterConstants) {
    const QuotedCase cases[] = {
        {"\"A\"", 1, "65", 1},
        {"\"\"", 1, "0", 0},
        {"\"AB\"  ", 2, "AB", 2},
        {"\"A\\tB\"", 3, "A\tB", 3},
        {"\"C:\\Q\"", 4, "C:\\Q", 4},
        {"\"\\n\\r\\b\\f\\a\\v\\\\\"", 7, "\n\r\b\f\a\v\\", 7},
        {"\"\xE9\"", 1, "233", 1},  // its code, never a negative number
    };
    for (const QuotedCase& c : cases) {
        SCOPED_TRACE(c.line);
        Line(c.line);
        EXPECT_EQ(ReadQuotedString(), c.result);
        EXPECT_EQ(LineScanState.WordBuffer, c.word);
        EXPECT_EQ(QuotedStringLength, c.length);
        EXPECT_EQ(QuotedStringRead, 1);
    }
    Line("\"AB\"  ");
    ReadQuotedString();
    EXPECT_EQ(LineScanState.Pos, 4);  // right after the quote, blanks not skipped
}

TEST_F(CoreScanner, AnEscapedQuoteIsRefusedAtItsLine) {
    // The statements find a quoted text's end at its next double quote: \" cannot stand in one.
    CompilePass = 3;
    Line("\"say \\\"hi\\\"\"");
    // A refused text returns 0 and moves Pos to the end of the line, so nothing behind the fault
    // is scanned as further items.
    EXPECT_EQ(ReadQuotedString(), 0);
    EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("The escape \\\" is not taken in a quoted text: a double quote is the character 34, "
                                 "given as a number item! ***"),
              std::string::npos)
        << Messages()[0];
    // The doubled backslash is one complete escape, so the quote at index 4 really closes the
    // text. The second call starts at index 8, the opening quote of the other text, where the
    // unknown escape \q keeps its backslash.
    const QuotedTextRead q = DecodeQuotedText("\"a\\\\\" + \"b\\qc\"", 0);
    EXPECT_EQ(q.text, "a\\");
    EXPECT_EQ(q.close, 4u);
    EXPECT_TRUE(q.closed);
    EXPECT_FALSE(q.escapedQuote);
    EXPECT_EQ(DecodeQuotedText("\"a\\\\\" + \"b\\qc\"", 8).text, "b\\qc");
}

TEST_F(CoreScanner, MissingEndQuoteIsReportedAndEndsTheScan) {
    CompilePass = 3;
    Line("\"ABC");
    EXPECT_EQ(ReadQuotedString(), 0);
    EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("End Quote missing from quoted character string! ***"), std::string::npos);
}

// One character over the limit is enough. The result is 20, not 0 as for the other refused texts,
// so a caller cannot take a nonzero result as proof that no error was reported.
TEST_F(CoreScanner, TooLongStringGivesTwenty) {
    CompilePass = 3;
    Line("\"" + std::string(301, 'x') + "\"");
    EXPECT_EQ(ReadQuotedString(), 20);
    EXPECT_NE(Messages().at(0).find("Too many characters in the quoted string. Maximum is 300"),
              std::string::npos);
}

// The readers take no arguments and return nothing, so one function pointer type fits them and the
// outcome is read from WordBuffer.
struct WordCase {
    const char* line;
    void (*reader)();
    const char* word;
};

// The cases differ in where a reader stops: ReadWord keeps an inner minus but ends at a dot, and
// ReadLetters takes $ but not the underscore. ReadRestOfStatement drops leading blanks yet keeps
// the one before the colon, and ReadTextToParen ends at the first closing parenthesis without
// counting nested ones.
TEST_F(CoreScanner, WordReaders) {
    const WordCase cases[] = {
        {"  A-B + 1", ReadWord, "A-B"},
        {"PORTB.0 = 1", ReadWord, "PORTB"},
        {"PORTB.0 = 1", ReadDottedWord, "PORTB.0"},
        {"#IFDEF X", ReadWord, "#IFDEF"},
        {"ABC$_1", ReadLetters, "ABC$"},
        {"  Hello World : X", ReadRestOfStatement, "Hello World "},
        {"Mixed Case, rest", ReadTextToComma, "Mixed Case"},
        {"a(b) c)", ReadTextToParen, "a(b"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.line);
        Line(c.line);
        c.reader();
        EXPECT_EQ(LineScanState.WordBuffer, c.word);
    }
}

// Only the position is restored, to the blanks before the word; WordBuffer keeps the peeked word,
// dot and bit number included.
TEST_F(CoreScanner, PeekWordPutsThePositionBack) {
    Line("X   PORTB.1 = 0");
    LineScanState.Pos = 1;
    PeekWord();
    EXPECT_EQ(LineScanState.WordBuffer, "PORTB.1");
    EXPECT_EQ(LineScanState.Pos, 1);
}

TEST_F(CoreScanner, SeparatorsAndTheirErrors) {
    CompilePass = 3;
    Line(" ;");
    EXPECT_FALSE(ExpectComma());
    EXPECT_NE(Messages().back().find("Comma missing, or command terminated incorrectly"), std::string::npos);

    Line(",   X");
    EXPECT_TRUE(ExpectComma());
    EXPECT_EQ(LineScanState.Pos, 4);

    DiagnosticState.LineHasError = 0;
    Line(", ]");
    EXPECT_FALSE(SkipBracketListComma());
    EXPECT_NE(Messages().back().find("Extra Comma found"), std::string::npos);

    // A closing bracket needs no comma before it and is left unread at position 0 for the caller.
    Line("]");
    EXPECT_TRUE(SkipBracketListComma());
    EXPECT_EQ(LineScanState.Pos, 0);

    DiagnosticState.LineHasError = 0;
    Line("]");
    // The same bracket that was accepted above is refused once ItemCount stands at 255.
    LineScanState.ItemCount = 255;
    EXPECT_FALSE(SkipBracketListComma());
    EXPECT_NE(Messages().back().find("Command terminated incorrectly"), std::string::npos);
}

// True means that something was left over and reported; a colon or a comment ends the statement
// properly and gives false. The wording changes from "character" for XY to "characters" for XYZ.
TEST_F(CoreScanner, CheckStatementEndReportsWhatIsLeft) {
    CompilePass = 3;
    Line("XY");
    EXPECT_TRUE(CheckStatementEnd());
    EXPECT_NE(Messages().back().find("Unrecognised, Illegal or Unresolvable character found ' XY '! ***"),
              std::string::npos);
    DiagnosticState.LineHasError = 0;
    Line("XYZ");
    EXPECT_TRUE(CheckStatementEnd());
    EXPECT_NE(Messages().back().find("characters found ' XYZ '"), std::string::npos);
    Line("  : Y");
    EXPECT_FALSE(CheckStatementEnd());
    Line("  ' note");
    EXPECT_FALSE(CheckStatementEnd());
}

// The low text is the lowest byte and the high text is everything above it, not just the second
// byte: $1234 gives 52 and 18, while 4000000000 gives 0 and 15625000.
struct NumberCase {
    const char* text;
    uint32_t value;
    const char* low;
    const char* high;
};

TEST_F(CoreScanner, NumbersInEveryNotation) {
    const NumberCase cases[] = {
        {"$FF", 255, "255", "0"},      {"%101", 5, "5", "0"},     {"0X1F", 31, "31", "0"},
        {"0B11", 3, "3", "0"},         {"$1F", 31, "31", "0"},    {"255", 255, "255", "0"},
        {"$1234", 4660, "52", "18"},   {"12AB", 0, "0", "0"},     {"0x1F", 0, "0", "0"},
        {"$", 0, "0", "0"},            {"4000000000", 4000000000u, "0", "15625000"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(c.text), c.value);
        EXPECT_EQ(LastNumberLowText(), c.low);
        EXPECT_EQ(LastNumberHighText(), c.high);
    }
    // The full text is written as a signed 32-bit number, hence -1, but the high part is shifted
    // without sign and gives 16777215.
    ParseNumber("$FFFFFFFF");
    EXPECT_EQ(LastNumberText(), "-1");
    EXPECT_EQ(LastNumberHighText(), "16777215");
}

TEST_F(CoreScanner, NumbersAsTheScannerDeliversThem) {
    // The scanner upper-cases the line, so 0x1F and 0b11 reach the reader as 0X1F and 0B11.
    const std::pair<const char*, uint32_t> cases[] = {{"0x1F", 31}, {"0b11", 3}, {"$ff", 255}, {"%101", 5}};
    for (const auto& [text, value] : cases) {
        Line(text);
        ReadWord();
        EXPECT_EQ(ParseNumber(LineScanState.WordBuffer), value) << text;
    }
}

TEST_F(CoreScanner, BadBinaryDigitIsReported) {
    CompilePass = 3;
    // The digits before the bad one do not count: the result is 0, not the 2 that %10 would give.
    EXPECT_EQ(ParseNumber("%1021"), 0u);
    EXPECT_NE(Messages().at(0).find("Malformed number '%1021'"), std::string::npos);
}

// The number reader itself refuses what is no number, whoever asks: no statement can take "12AB"
// as 12 any more. Digits beyond 32 bits are refused in every base, decimal included.
TEST_F(CoreScanner, TheNumberReaderRefusesWhatIsNoNumber) {
    CompilePass = 3;
    // Leading zeros do not count towards the 32-bit limit, a leading minus wraps around (-5 is
    // 4294967296 less 5), and a fraction is cut off.
    const std::pair<const char*, uint32_t> good[] = {{"4294967295", 4294967295u}, {"0004294967295", 4294967295u},
                                                     {"$FFFFFFFF", 4294967295u}, {"-5", 4294967291u},
                                                     {"%11111111111111111111111111111111", 4294967295u}, {"0X00000001F", 31},
                                                     {"100.5", 100}};
    for (const auto& [text, value] : good) {
        EXPECT_EQ(ParseNumber(text), value) << text;
        EXPECT_TRUE(Messages().empty()) << text;
    }
    // 4294967296 is the first value that no longer fits in 32 bits. A minus is accepted only in
    // front, and only one decimal point.
    for (const char* bad : {"12AB", "$1G", "$", "0X", "4294967296", "99999999999", "$1FFFFFFFF", "0X1FFFFFFFF", "1A",
                            "%102", "-12AB", "5-2", "3.0.0", "1.5E"}) {
        // Emptying the list and the flag makes each text produce its own single message, so an
        // earlier one cannot satisfy the check.
        compiler::MessageList.lines.clear();
        DiagnosticState.LineHasError = 0;
        EXPECT_EQ(ParseNumber(bad), 0u) << bad;
        ASSERT_EQ(Messages().size(), 1u) << bad;
        EXPECT_NE(Messages()[0].find("Malformed number '" + std::string(bad) + "'"), std::string::npos) << Messages()[0];
    }
}

struct FloatCase {
    const char* text;
    int32_t result;
    int32_t bytes[4];  // exponent, sign + high, middle, low
};

// The return value is the whole part of the text, cut and not rounded: 0.99999999 returns 0
// although its bytes encode 1.0. For 1.5 the exponent is 127 and the half sets 64 in the next
// byte, whose top bit, 128, is the sign.
TEST_F(CoreScanner, FloatConstantsTakeExponentAndMantissaFromOnePattern) {
    const FloatCase cases[] = {
        {"1.5", 1, {127, 64, 0, 0}},
        {"-2", -2, {128, 128, 0, 0}},
        {"0.0", 0, {0, 0, 0, 0}},
        {"0.5", 0, {126, 0, 0, 0}},
        // Rounds up to 1.0 in single precision: exponent of 1.0, not of 0.5.
        {"0.99999999", 0, {127, 0, 0, 0}},
        {"-0.99999999", 0, {127, 128, 0, 0}},
        {"3.14159", 3, {128, 73, 15, 208}},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeFloatConstant(c.text), c.result);
        // FloatConstantBytes runs the other way round from the table: the exponent is at index 3
        // and the lowest mantissa byte at 0.
        EXPECT_EQ(FloatConstantBytes[3], c.bytes[0]);
        EXPECT_EQ(FloatConstantBytes[2], c.bytes[1]);
        EXPECT_EQ(FloatConstantBytes[1], c.bytes[2]);
        EXPECT_EQ(FloatConstantBytes[0], c.bytes[3]);
        EXPECT_EQ(FloatConstantTexts[3], std::to_string(c.bytes[0]));
    }
    // The value of the fraction decides, not the presence of a decimal point, so 2.0 counts as
    // whole.
    EXPECT_TRUE(IsFractionalConstant("2.50"));
    EXPECT_FALSE(IsFractionalConstant("2.0"));
    EXPECT_FALSE(IsFractionalConstant("7"));
}

}  // namespace
}  // namespace compilertest
