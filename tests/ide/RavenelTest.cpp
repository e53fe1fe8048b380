/*
 * Feeds short BASIC source texts to TRavenel and checks what it reports through its callbacks.
 * Parse turns each callback into one line of text, so a whole run compares as a list, order and
 * line numbers included. One table covers typical lines, the other odd ones such as empty text,
 * unclosed comments, control characters and mixed line ends. The last two tests read the parser's
 * error texts and the first error it records.
 */
#include "ide/source-model/Ravenel.h"

#include <gtest/gtest.h>

using namespace ide;

namespace {

// Every callback as one line of text, in the order fired.
std::vector<std::string> Parse(const std::string& text) {
    // Builds a new parser for each text, so nothing carries over from one case to the next. The
    // handlers hold `out` by reference and must be set before Execute, which fires them. OnDevice
    // passes no line, so its report is the only one without an `@` part.
    std::vector<std::string> out;
    auto add = [&](std::string s) { out.push_back(std::move(s)); };
    auto L = [](int line) { return "@" + std::to_string(line); };
    TRavenel p;
    p.OnInclude = [&](const std::string& f, int l) { add("Include(" + f + ")" + L(l)); };
    p.OnDeclare = [&](const std::string& n, int l) { add("Declare(" + n + ")" + L(l)); };
    p.OnAssign = [&](const std::string& n, int l) { add("Assign(" + n + ")" + L(l)); };
    p.OnConstant = [&](const std::string& n, int l) { add("Constant(" + n + ")" + L(l)); };
    p.OnSymbol = [&](const std::string& n, const std::string& v, int l) {
        add("Symbol(" + n + "," + v + ")" + L(l));
    };
    p.OnVariable = [&](const std::string& n, const std::string& t, bool s, int l) {
        add("Variable(" + n + "," + t + "," + (s ? "shared" : "-") + ")" + L(l));
    };
    p.OnAlias = [&](const std::string& n, const std::string& t, const std::string& m, int l) {
        add("Alias(" + n + "," + t + "," + m + ")" + L(l));
    };
    p.OnLabel = [&](const std::string& n, int l) { add("Label(" + n + ")" + L(l)); };
    p.OnLabelData = [&](const std::string& k, int l) { add("LabelData(" + k + ")" + L(l)); };
    p.OnDataLabel = [&](const std::string& n, int l) { add("DataLabel(" + n + ")" + L(l)); };
    p.OnMacro = [&](const std::string& n, int l) { add("Macro(" + n + ")" + L(l)); };
    p.OnDevice = [&](const std::string& d) { add("Device(" + d + ")"); };
    p.OnXtal = [&](const std::string& v, int l) { add("Xtal(" + v + ")" + L(l)); };
    p.SetSourceText(text);
    p.Execute();
    return out;
}

using V = std::vector<std::string>;

}  // namespace

// Names and types come back spelled as in the source, while a missing type is reported as
// lower-case `byte`. What follows AS or `=` decides the callback: `DIM Limit AS 100` is a
// constant, `DIM Led AS PORTB.0` a variable of type PORTB, and `DIM Carry AS Status.C` an alias.
TEST(Ravenel, ExampleLines) {
    const struct { const char* line; V reports; } cases[] = {
        {"DIM Count AS WORD", {"Variable(Count,WORD,-)@2"}},
        {"DIM Buf[16] AS BYTE SHARED", {"Variable(Buf,BYTE,shared)@2"}},
        {"DIM Flag", {"Variable(Flag,byte,-)@2"}},
        {"DIM Text AS STRING * 20", {"Variable(Text,string,-)@2"}},
        {"DIM Limit AS 100", {"Constant(Limit)@2"}},
        {"DIM Half AS Limit / 2", {"Constant(Half)@2"}},
        {"DIM Led AS PORTB.0", {"Variable(Led,PORTB,-)@2"}},
        {"DIM Carry AS Status.C", {"Alias(Carry,Status,C)@2"}},
        {"SYMBOL Rate = 9600", {"Constant(Rate)@2"}},
        {"SYMBOL Motor = PORTB", {"Symbol(Motor,PORTB)@2"}},
        {"SYMBOL Go = PORTA.RA1", {"Alias(Go,PORTA,RA1)@2"}},
        {"DECLARE LCD_DTPIN PORTB.4", {"Declare(LCD_DTPIN)@2"}},
        {"INCLUDE \"a.inc\", \"b.inc\"", {"Include(a.inc)@2", "Include(b.inc)@2"}},
        {"Main:", {"Label(Main)@2"}},
        {"Table: CDATA 1, 2", {"Label(Table)@2", "LabelData(CDATA)@2"}},
        {"Names EDATA 1, 2", {"DataLabel(Names)@2"}},
        {"Pulse MACRO Pin", {"Macro(Pulse)@2"}},
        {"XTAL = 20", {"Xtal(20)@2"}},
        {"XTAL $14", {"Xtal($14)@2"}},
        {"XTAL = 4.5", {"Xtal(4.5)@2"}},
        {"DEVICE 18F25K20", {"Device(18F25K20)"}},
        {"DEVICE = PIC18F25K20", {"Device(PIC18F25K20)"}},
        {"Total = Total + 1", {"Assign(Total)@2"}},
        {"DIM A AS BYTE : DIM B AS BYTE", {"Variable(A,BYTE,-)@2", "Variable(B,BYTE,-)@2"}},
        {"Total = 1 : DIM B AS BYTE", {"Assign(Total)@2"}},
    };
    for (const auto& c : cases)
        // A line before the one tested checks the line count.
        EXPECT_EQ(Parse(std::string("' first line\r\n") + c.line + "\r\n"), c.reports) << c.line;
}

TEST(Ravenel, EdgeCases) {
    // An empty list means the text must fire no callback at all, as for `DIM K AS -1` or an
    // INCLUDE without its closing quote. Where a bad line is followed by a good one, the good one
    // must still be reported, as with `DIM B` after `!? <`.
    const struct { const char* text; V reports; } cases[] = {
        {"", {}},
        {"\x1a", {}},
        {"DIM X", {"Variable(X,byte,-)@1"}},
        {"Main :\r\n", {}},
        {"CLS: GOTO Main\r\n", {"Label(CLS)@1"}},
        {"Table:\r\nCDATA 1, 2\r\n", {"Label(Table)@1", "LabelData(CDATA)@2"}},
        {"Table:\r\n\r\n' note\r\nEDATA 1\r\n", {"Label(Table)@1", "LabelData(EDATA)@4"}},
        {"Table:\r\nPRINT 1\r\nCDATA 1\r\n", {"Label(Table)@1"}},
        {"Names CDATA 1\r\n", {}},
        {"dim count as word\r\n", {"Variable(count,word,-)@1"}},
        {"DIM S AS STRING\r\n", {}},
        {"DIM K AS -1\r\n", {}},
        {"DECLARE X\r\n", {"Declare(X)@1"}},
        {"DECLARE X \"text\"\r\n", {"Declare(X)@1"}},
        {"DECLARE X =\r\n", {}},
        {"DECLARE X = -1\r\n", {}},
        {"DECLARE A = 1, B = 2\r\n", {"Declare(A)@1", "Declare(B)@1"}},
        {"#INCLUDE \"x.inc\"\r\n", {}},
        {"INCLUDE \"x.inc\r\n", {}},
        {"SYMBOL Led = PORTB.0\r\n", {"Symbol(Led,PORTB)@1"}},
        {"SYMBOL Led = PORTB. 0\r\n", {"Alias(Led,PORTB,0)@1"}},
        {"SYMBOL En = CTRL.EN\r\n", {"Symbol(En,CTRL)@1"}},
        {"SYMBOL S = \"abc\"\r\n", {"Symbol(S,\"abc\")@1"}},
        {"(* DIM A\r\nDIM B *)\r\nDIM C\r\n", {"Variable(C,byte,-)@3"}},
        {"(* unclosed\r\nDIM B\r\n", {}},
        {"DIM A\r\n\x1a\r\nDIM B\r\n", {"Variable(A,byte,-)@1"}},
        {"DIM A ' DIM B\r\nDIM C ; x\r\n", {"Variable(A,byte,-)@1", "Variable(C,byte,-)@2"}},
        {"SYMBOL S = \"a\x1a b\"\r\nDIM C\r\n", {"Symbol(S,\"a\x1a b\")@1", "Variable(C,byte,-)@2"}},
        {"DIM A\nDIM B\rDIM C\r\n", {"Variable(A,byte,-)@1", "Variable(C,byte,-)@3"}},
        {"PRINT 1\r\n!? <\r\nDIM B\r\n", {"Variable(B,byte,-)@3"}},
        {"123\r\nDIM B\r\n", {"Variable(B,byte,-)@2"}},
        {"Start: DIM A\r\n", {"Label(Start)@1"}},
        {"DIM A, B AS WORD, C AS A.lowbyte\r\n",
         {"Variable(A,byte,-)@1", "Variable(B,WORD,-)@1", "Alias(C,A,lowbyte)@1"}},
        {"DIM T AS (1 + 2) * 3\r\n", {"Constant(T)@1"}},
        {"DIM H AS $FF\r\n", {"Constant(H)@1"}},
        {"DIM B AS %\r\n", {}},
        {"XTAL = %1010\r\n", {"Xtal(%1010)@1"}},
        {"XTAL = 1.5E+3\r\n", {"Xtal(1.5E+3)@1"}},
        {"DEVICE\r\nDIM X\r\n", {"Variable(X,byte,-)@2"}},
    };
    // Vector equality also catches surplus or reordered reports, not just missing ones.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.reports) << c.text;
}

// ErrorText works on a parser that has been given no source. A number without a text of its own
// gives `Error: ` and the number, as 60 does, so the result is not empty.
TEST(Ravenel, ErrorTexts) {
    TRavenel p;
    EXPECT_EQ(p.ErrorText(1), "TokenEOL expected");
    EXPECT_EQ(p.ErrorText(7), "\":\" expected");
    EXPECT_EQ(p.ErrorText(38), "\"|\" expected");
    EXPECT_EQ(p.ErrorText(53), "this symbol not expected in DeclarationBlock");
    EXPECT_EQ(p.ErrorText(60), "Error: 60");
}

TEST(Ravenel, ErrorsFollowTheDistanceRule) {
    TRavenel p;
    p.SetSourceText("PRINT 1 2 3\r\n");
    p.Execute();
    // "invalid Composite" at 1; the line's skipped tokens right behind it are not recorded.
    ASSERT_FALSE(p.Errors().empty());
    // Lines and columns count from 1: PRINT fills columns 1 to 5 and the space is column 6, so the
    // first `1` stands at column 7.
    EXPECT_EQ(p.Errors()[0].number, 48);
    EXPECT_EQ(p.Errors()[0].line, 1);
    EXPECT_EQ(p.Errors()[0].col, 7);
}
