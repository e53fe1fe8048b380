// Every statement of the keyword table, checked where it ends: a statement after ':' on its line
// is compiled (and, for the forms that can run alone, gives its value in gpsim), and a word or
// number left over inside or after any operand is refused at the statement's line. The words are
// taken from the keyword table itself, so a statement added later joins the table by itself and
// fails here until it has a form below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "compiler/core/Keyword_list.h"
#include "compiler/core/Main.h"
#include "platform/TempFolder.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;

// One valid form of a statement. '\n' parts it into lines; '@' marks the end of the line that
// holds the statement's word (where ": ZQ = 5" is appended and where the extra words go in).
// `runs`: the form runs alone in gpsim and comes back (no pin to wait on, no jump away).
struct Form {
    const char* text;
    bool runs;
    bool freeText = false;  // the operands are free text (DEFINE's): no word in them is a stray one
};

// The statement words of the keyword table that the dispatcher hands to a compiler, and the block
// and control words it compiles itself.
std::set<std::string> StatementWords() {
    std::set<std::string> words = {"IF",   "ELSE",  "ELSEIF", "ENDIF", "WHILE", "WEND",   "REPEAT", "UNTIL",
                                   "FOR",  "NEXT",  "SELECT", "CASE",  "ENDSELECT", "BREAK", "ON", "ENDM"};
    ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        const std::string w(word);
        if (keywordClass == 0 && IsDispatchedWord(w) && !IsDeclareSetting(w)) words.insert(w);
    });
    return words;
}

const std::map<std::string, std::vector<Form>>& Forms() {
    static const std::map<std::string, std::vector<Form>> forms = {
        {"IF", {{"IF B = 0 THEN Z2 = 1@", true}, {"IF B = 0 THEN@\nZ2 = 1\nENDIF", true}}},
        {"ELSE", {{"IF B = 1 THEN\nZ2 = 1\nELSE@\nZ2 = 2\nENDIF", true}}},
        {"ELSEIF", {{"IF B = 1 THEN\nZ2 = 1\nELSEIF B = 0 THEN@\nZ2 = 2\nENDIF", true}}},
        {"ENDIF", {{"IF B = 0 THEN\nZ2 = 1\nENDIF@", true}, {"IF B = 0 THEN\nZ2 = 1\nEND IF@", true}}},
        {"WHILE", {{"WHILE B < 3 : B = B + 1 : WEND@", true}, {"WHILE B < 3@\nB = B + 1\nWEND", true}}},
        {"WEND", {{"WHILE B < 3\nB = B + 1\nWEND@", true}}},
        {"REPEAT", {{"REPEAT : B = B + 1 : UNTIL B > 3@", true}, {"REPEAT@\nB = B + 1\nUNTIL B > 3", true}}},
        {"UNTIL", {{"REPEAT\nB = B + 1\nUNTIL B > 3@", true}}},
        {"FOR", {{"FOR I = 1 TO 3 : B = B + 1 : NEXT@", true}, {"FOR I = 1 TO 3 STEP 1@\nB = B + 1\nNEXT", true}}},
        {"NEXT", {{"FOR I = 1 TO 3\nB = B + 1\nNEXT@", true}, {"FOR I = 1 TO 3\nB = B + 1\nNEXT I@", true}}},
        {"SELECT", {{"SELECT B@\nCASE 0\nZ2 = 1\nENDSELECT", true}}},
        {"CASE", {{"SELECT B\nCASE 0@\nZ2 = 1\nENDSELECT", true}, {"SELECT B\nCASE 0 TO 2@\nZ2 = 1\nENDSELECT", true}}},
        {"ENDSELECT", {{"SELECT B\nCASE 0\nZ2 = 1\nENDSELECT@", true}, {"SELECT B\nCASE 0\nZ2 = 1\nEND SELECT@", true}}},
        {"BREAK", {{"WHILE B < 3\nB = B + 1\nBREAK@\nWEND", false}}},
        {"ENDM", {{"MQ MACRO\nNOP\nENDM@", true}}},
        {"ON", {{"ON B GOTO L1, L2@", false}}},
        {"LET", {{"LET B = 1@", true}}},
        {"DIM", {{"DIM DV1 AS BYTE@", true}, {"DIM DV2 AS WORD, DV3 AS BYTE@", true}}},
        {"SYMBOL", {{"SYMBOL SY1 = 3@", true}}},
        {"INC", {{"INC B@", true}}},
        {"INCREMENT", {{"INCREMENT B@", true}}},
        {"DEC", {{"DEC B@", true}}},
        {"DECREMENT", {{"DECREMENT B@", true}}},
        {"DELAYMS", {{"DELAYMS 1@", true}}},
        {"PAUSE", {{"PAUSE 1@", true}}},
        {"DELAYUS", {{"DELAYUS 10@", true}}},
        {"PAUSEUS", {{"PAUSEUS 10@", true}}},
        {"DELAYCS", {{"DELAYCS 1@", true}}},
        {"GOTO", {{"GOTO L1@", false}}},
        {"GOSUB", {{"GOSUB L1@", false}}},
        {"CALL", {{"CALL L1@", false}}},
        {"RETURN", {{"RETURN@", false}}},
        {"END", {{"END@", false}}},
        {"STOP", {{"STOP@", false}}},
        {"HIGH", {{"HIGH PORTB.0@", true}}},
        {"LOW", {{"LOW PORTB.0@", true}}},
        {"TOGGLE", {{"TOGGLE PORTB.0@", true}}},
        {"INPUT", {{"INPUT PORTB.0@", true}}},
        {"OUTPUT", {{"OUTPUT PORTB.0@", true}}},
        {"CLEAR", {{"CLEAR B@", true}}},
        {"SWAP", {{"SWAP B, Z2@", true}}},
        {"LOADBIT", {{"LOADBIT B, 1, 1@", true}}},
        {"SETBIT", {{"SETBIT B, 1@", true}}},
        {"CLEARBIT", {{"CLEARBIT B, 1@", true}}},
        {"SEED", {{"SEED 1@", true}}},
        {"EWRITE", {{"EWRITE 0, [B]@", false}}},
        {"HRSOUT", {{"HRSOUT B@", false}, {"HRSOUT B, Z2@", false}}},
        {"HSEROUT", {{"HSEROUT [B]@", false}}},
        {"RSOUT", {{"RSOUT B@", false}}},
        {"PRINT", {{"PRINT B@", false}}},
        {"PUSH", {{"DECLARE STACK_SIZE = 20\nPUSH B@", false}}},
        {"POP", {{"DECLARE STACK_SIZE = 20\nPOP B@", false}}},
        {"BRANCH", {{"BRANCH B, [L1, L2]@", false}}},
        {"BRANCHL", {{"BRANCHL B, [L1, L2]@", false}}},
        {"NAP", {{"NAP 0@", false}}},
        {"SLEEP", {{"SLEEP 1@", false}}},
        {"ASM", {{"ASM@\nNOP\nENDASM", true}}},
        {"ASM-", {{"ASM-@\nNOP\nENDASM", true}}},
        {"BOX", {{"DECLARE LCD_TYPE GRAPHIC\nBOX 1, 10, 10, 5@", false}}},
        {"CIRCLE", {{"DECLARE LCD_TYPE GRAPHIC\nCIRCLE 1, 10, 10, 5@", false}}},
        {"LINE", {{"DECLARE LCD_TYPE GRAPHIC\nLINE 1, 0, 0, 10, 10@", false}}},
        {"LINETO", {{"DECLARE LCD_TYPE GRAPHIC\nLINETO 1, 10, 10@", false}}},
        {"PLOT", {{"DECLARE LCD_TYPE GRAPHIC\nPLOT 1, 1@", false}}},
        {"UNPLOT", {{"DECLARE LCD_TYPE GRAPHIC\nUNPLOT 1, 1@", false}}},
        {"CLS", {{"CLS@", false}}},
        {"CURSOR", {{"CURSOR 1, 1@", false}}},
        {"LCDOUT", {{"LCDOUT B@", false}}},
        {"LCDWRITE", {{"DECLARE LCD_TYPE GRAPHIC\nLCDWRITE 1, 1, [B]@", false}}},
        {"BUSOUT", {{"BUSOUT $A0, B, [B]@", false}}},
        {"HBUSOUT", {{"HBUSOUT $A0, B, [B]@", false}}},
        {"I2COUT", {{"I2COUT PORTB.0, PORTB.1, $A0, B, [B]@", false}}},
        {"I2CWRITE", {{"I2CWRITE PORTB.0, PORTB.1, $A0, B, [B]@", false}}},
        {"I2CIN", {{"I2CIN PORTB.0, PORTB.1, $A0, B, [B]@", false}}},
        {"BSTART", {{"BSTART@", false}}},
        {"BSTOP", {{"BSTOP@", false}}},
        {"BRESTART", {{"BRESTART@", false}}},
        {"BUSACK", {{"BUSACK@", false}}},
        {"BUSNACK", {{"BUSNACK@", false}}},
        {"HBSTART", {{"HBSTART@", false}}},
        {"HBSTOP", {{"HBSTOP@", false}}},
        {"HBRESTART", {{"HBRESTART@", false}}},
        {"HBUSACK", {{"HBUSACK@", false}}},
        {"HBUSNACK", {{"HBUSNACK@", false}}},
        {"BUTTON", {{"BUTTON PORTB.0, 0, 255, 0, B, 1, L1@", false}}},
        {"CDATA", {{"CDATA 1, 2@", false}}},
        {"EDATA", {{"EDATA 1, 2@", false}}},
        {"LDATA", {{"LDATA 1, 2@", false}}},
        {"CERASE", {{"CERASE $7000@", false}}},
        {"CWRITE", {{"CWRITE $7000, [B]@", false}}},
        {"CONTEXT", {{"CONTEXT SAVE@", false}}},
        {"DTMFOUT", {{"DTMFOUT PORTB.0, 10, 10, [1]@", false}}},
        {"FREQOUT", {{"FREQOUT PORTB.0, 10, 1000@", false}}},
        {"HPWM", {{"HPWM 1, 128, 5000@", false}}},
        {"HSERIN", {{"HSERIN [B]@", false}}},
        {"OWRITE", {{"OWRITE PORTB.0, 1, [B]@", false}}},
        {"OWOUT", {{"OWOUT PORTB.0, 1, [B]@", false}}},
        {"PULSOUT", {{"PULSOUT PORTB.0, 10@", false}}},
        {"PWM", {{"PWM PORTB.0, 100, 10@", false}}},
        {"SERIN", {{"SERIN PORTB.0, 84, [B]@", false}}},
        {"SEROUT", {{"SEROUT PORTB.0, 84, [B]@", false}}},
        {"SERVO", {{"SERVO PORTB.0, 100@", false}}},
        {"SET", {{"SET B@", true}}},
        {"SHOUT", {{"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B]@", false}}},
        {"SHIFTOUT", {{"SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [B]@", false}}},
        {"SNOOZE", {{"SNOOZE 0@", false}}},
        {"SOUND", {{"SOUND PORTB.0, [100, 10]@", false}}},
        {"SOUND2", {{"SOUND2 PORTB.0, PORTB.1, [100\\200\\10]@", false}}},
        {"DEBUG", {{"DEBUG B@", false}}},
        {"ORG", {{"ORG $1000@", false}}},
        {"XOUT", {{"XOUT PORTB.0, PORTB.1, [1 \\ 2]@", false}}},
        {"XIN", {{"XIN PORTB.0, PORTB.1, [B]@", false}}},
        {"CF_SECTOR", {{"CF_SECTOR 0, 1@", false}}},
        {"CF_WRITE", {{"CF_WRITE [B]@", false}}},
        {"CF_INIT", {{"CF_INIT@", false}}},
        {"TOSHIBA_COMMAND", {{"DECLARE LCD_TYPE TOSHIBA\nTOSHIBA_COMMAND 1@", false}}},
        {"TOSHIBA_UDG", {{"DECLARE LCD_TYPE TOSHIBA\nTOSHIBA_UDG 1, [B]@", false}}},
        {"SERIN2", {{"SERIN2 PORTB.0, 84, [B]@", false}}},
        {"SEROUT2", {{"SEROUT2 PORTB.0, 84, [B]@", false}}},
        {"DECLARE", {{"DECLARE WARNINGS ON@", false}}},
        {"BANK_SELECT_SWITCH", {{"BANK_SELECT_SWITCH 1@", false, true}}},
        {"MACRO_PARAMS", {{"MACRO_PARAMS ON@", false}}},
        {"REMARKS", {{"REMARKS ON@", false}}},
        {"DEFINE", {{"DEFINE DQ 1@", false, true}}},
        {"SET_BANK", {{"SET_BANK B@", false}, {"SET_BANK $200@", false}}},
        {"RESET_BANK", {{"RESET_BANK@", false}}},
        {"STR", {{"STR A1 = 1, 2@", false}}},
        {"STRN", {{"STRN S1 = STR A1 \\ 2@", false}}},
    };
    return forms;
}

// The program around a form: its variables and the labels the jumps name.
std::vector<std::string> Program(const std::string& form, const std::string& suffix, bool endLabels = true) {
    std::vector<std::string> lines = {"DIM B AS BYTE", "DIM Z2 AS BYTE", "DIM I AS BYTE", "DIM ZQ AS BYTE",
                                      "DIM A1[4] AS BYTE", "DIM S1 AS STRING * 8", "B = 0", "ZQ = 0"};
    std::string line;
    for (char c : form) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c == '@') {
            line += suffix;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    if (endLabels) {
        for (const char* l : {"L1: NOP", "L2: NOP"}) lines.push_back(l);
    }
    return lines;
}

// The line (from 1) of the form's statement word in the program.
int StatementLine(const std::string& form) {
    const size_t at = form.find('@');
    return 9 + static_cast<int>(std::count(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The port registers the pin statements name (the in-process compile reads no device file).
void DeclarePorts() {
    statementtests::AddByteVariable("PORTB", 0xF81);
    statementtests::AddByteVariable("LATB", 0xF8A);
    statementtests::AddByteVariable("TRISB", 0xF93);
}

void Compile(const std::vector<std::string>& lines) { statementtests::CompilePasses(lines, 0, "", DeclarePorts); }

std::string AllMessages() {
    std::string all;
    for (const std::string& m : MessageList.lines) all += m + "\n";
    return all;
}

bool HasError() {
    return std::any_of(MessageList.lines.begin(), MessageList.lines.end(),
                       [](const std::string& m) { return m.find("Error") != std::string::npos; });
}

size_t ErrorCount() {
    return static_cast<size_t>(std::count_if(MessageList.lines.begin(), MessageList.lines.end(),
                                             [](const std::string& m) { return m.find("Error") != std::string::npos; }));
}

bool ErrorAtLine(int line) {
    const std::string at = "Error at Line [" + std::to_string(line) + "]";
    return std::any_of(MessageList.lines.begin(), MessageList.lines.end(),
                       [&](const std::string& m) { return m.find(at) != std::string::npos; });
}

size_t LinesNaming(const std::string& name) {
    return static_cast<size_t>(std::count_if(CodeList.lines.begin(), CodeList.lines.end(), [&](const std::string& l) {
        return l.find(name) != std::string::npos && l.find("EQU") == std::string::npos;
    }));
}

// The places in the statement's line after each word, number or bracketed part of its operands:
// where a stray word is put in. The statement's own word is passed over.
std::vector<size_t> InsertionPoints(const std::string& line) {
    std::vector<size_t> points;
    size_t i = line.find_first_not_of(' ');
    while (i < line.size() && line[i] != ' ') ++i;  // the statement's word
    if (line.compare(0, 3, "END") == 0 && line.size() > 4 && (line.compare(4, 2, "IF") == 0 || line.compare(4, 6, "SELECT") == 0))
        i = line.size();  // END IF, END SELECT: two words, one statement
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c == ' ' || c == ',' || c == '[' || c == '(') continue;
        const char next = i + 1 < line.size() ? line[i + 1] : ' ';
        if (next == ' ' || next == ',' || next == ']' || next == ')') points.push_back(i + 1);
    }
    // After the whole statement too.
    if (points.empty() || points.back() != line.size()) points.push_back(line.size());
    return points;
}

class StatementEndTable : public CompilerTest {};

TEST_F(StatementEndTable, EveryStatementWordHasItsForms) {
    // Statements checked by tests of their own, for the reason given.
    static const std::set<std::string> kElsewhere = {
        "INCLUDE",  // needs a file: the include tests
        "REM",      // the rest of its line is a comment, ": ZQ = 5" included
        "S_ASM",    // written '@': an assembler line to its end (InlineAsmTest)
        // Refused on this board whatever their operands (no second USART, no OSCCAL register).
        "HRSOUT2", "HSEROUT2", "HSERIN2", "HRSIN2", "SET_OSCCAL",
    };
    std::string missing;
    for (const std::string& w : StatementWords())
        if (!Forms().count(w) && !kElsewhere.count(w)) missing += w + " ";
    EXPECT_TRUE(missing.empty()) << "statement words without a form in this table: " << missing;
}

TEST_F(StatementEndTable, StatementAfterColonIsCompiled) {
    for (const auto& [word, forms] : Forms()) {
        for (const Form& f : forms) {
            SCOPED_TRACE(word + ": " + f.text);
            Compile(Program(f.text, ""));
            EXPECT_FALSE(HasError()) << "the form itself is refused:\n" << AllMessages();
            if (HasError()) continue;
            const size_t without = LinesNaming("ZQ");
            Compile(Program(f.text, " : ZQ = 5"));
            if (HasError()) {
                EXPECT_TRUE(ErrorAtLine(StatementLine(f.text))) << AllMessages();
                continue;
            }
            EXPECT_GT(LinesNaming("ZQ"), without) << "ZQ = 5 after ':' was not compiled";
        }
    }
}

TEST_F(StatementEndTable, WordsLeftInOrAfterAnOperandAreRefusedAtTheLine) {
    for (const auto& [word, forms] : Forms()) {
        for (const Form& f : forms) {
            const std::vector<std::string> plain = Program(f.text, "");
            const int line = StatementLine(f.text);
            const std::string statement = plain[static_cast<size_t>(line - 1)];
            if (f.freeText) continue;
            for (size_t at : InsertionPoints(statement)) {
                for (const char* extra : {" JUNK", " 5"}) {
                    std::vector<std::string> lines = plain;
                    lines[static_cast<size_t>(line - 1)] = statement.substr(0, at) + extra + statement.substr(at);
                    SCOPED_TRACE(word + ": " + lines[static_cast<size_t>(line - 1)]);
                    Compile(lines);
                    EXPECT_TRUE(ErrorAtLine(line)) << "compiled:\n" << AllMessages();
                    EXPECT_EQ(ErrorCount(), 1u) << "one fault, one error:\n" << AllMessages();
                }
            }
        }
    }
}

// Forms that lost code or left text with no message, each refused at its own line with the
// statement's message (or the line's, for text the statement leaves). `line` counts from 1 in the
// program that Program() builds around the text ('\n' parts lines; the statement is on line 9).
struct RefusedForm {
    const char* text;
    int line;
    const char* message;
};

const RefusedForm kRefusedForms[] = {
    // A label has no elements: the brackets went to the assembler, or made a call of address 0.
    {"CALL L1[1]", 9, "characters found ' [1] '"},
    {"CALL L1[0]", 9, "characters found ' [0] '"},
    {"CALL L1[B]", 9, "characters found ' [B] '"},
    {"CALL B[1]", 9, "characters found ' [1] '"},
    {"CALL A1[1]", 9, "characters found ' [1] '"},
    {"SCALL (L1[1])", 9, "Closing parenthasis ')' missing"},
    // INCLUDE merges its file only as its line's first word, and stands alone there.
    {"ZQ = 5 : INCLUDE \"T.BAS\"", 9, "INCLUDE must be the first word of its line"},
    {"L3: INCLUDE \"T.BAS\"", 9, "INCLUDE must be the first word of its line"},
    {"IF B = 1 THEN INCLUDE \"T.BAS\"", 9, "INCLUDE must be the first word of its line"},
    // The list items of SHIN are read whole; the control value of the bus statements too.
    {"SHIN PORTB.0, PORTB.1, 0, [B JUNK, Z2]", 9, "character(s) found ' JUNK '"},
    {"SHIN PORTB.0, PORTB.1, 0, [B 5, Z2]", 9, "character found ' 5 '"},
    {"SHIN PORTB.0, PORTB.1, 0, [B ), Z2]", 9, "character found ' ) '"},
    {"SHIFTIN PORTB.0, PORTB.1, 0, [B JUNK, Z2]", 9, "found ' JUNK '"},
    {"SHIN PORTB.0, PORTB.1, 0, [A1[1] JUNK]", 9, "found ' JUNK '"},
    {"SHIN PORTB.0, PORTB.1, 0, [S1 JUNK]", 9, "found ' JUNK '"},
    {"BUSOUT $A0 ), 0, [B]", 9, "found ' ), 0, [B] '"},
    {"HBUSOUT $A0 ), 0, [B]", 9, "found ' ), 0, [B] '"},
    {"I2COUT PORTB.0, PORTB.1, $A0 ), 0, [B]", 9, "Comma missing"},
    // UNTIL's condition ends at ':' or the line's end, as WHILE's does.
    {"REPEAT\nB = B + 1\nUNTIL B = 3 THEN", 11, "Colon Required between commands"},
    {"REPEAT\nB = B + 1\nUNTIL B = 3 ,", 11, "Colon Required between commands"},
    {"REPEAT\nB = B + 1\nUNTIL B = 3 TO", 11, "Colon Required between commands"},
    {"REPEAT\nB = B + 1\nUNTIL B = 3 ELSE", 11, "Colon Required between commands"},
    {"REPEAT\nB = B + 1\nUNTIL B = 3 STEP", 11, "Colon Required between commands"},
    {"REPEAT : B = B + 1 : UNTIL B = 3 JUNK", 9, "Colon Required between commands"},
    {"WHILE B = 3 THEN\nWEND", 9, "Colon Required between commands"},
    // A STRING array, and a name no statement can use.
    {"DIM S2[10] AS STRING * 4", 9, "String arrays not supported"},
    {"X4.0 VAR BYTE", 9, "Variable names cannot hold the character '.'"},
    {"X4.0 CON 3", 9, "Constant names cannot hold the character '.'"},
    // A comma that ends a list promises an item that is not there.
    {"GOSUB L1 ,", 9, "Extra Comma found"},
    {"DIM D1 AS BYTE,", 9, "Extra Comma found"},
    {"DIM D1 AS BYTE, D2 AS BYTE ,", 9, "Extra Comma found"},
    {"CDATA 1, 2,", 9, "Extra Comma found"},
    {"LDATA 1, 2 ,", 9, "Extra Comma found"},
    {"EDATA 1, 2,", 9, "Extra Comma found"},
    {"DECLARE STACK_SIZE = 20\nPUSH B,", 10, "Extra Comma found"},
    {"CLRF B ,", 9, "Extra Comma found"},
    {"MOVF B, F,", 9, "character found ' , '"},
    {"MQ MACRO PA, PB,\nNOP\nENDM", 9, "Extra Comma found"},
    {"MQ MACRO PA\nNOP\nENDM\nMQ B,", 12, "Extra Comma found"},
    {"MQ MACRO PA\n#LOCAL LL1,\nNOP\nENDM\nMQ B", 10, "Extra Comma found"},
    {"#DISABLE HPWM, HSEROUT,", 9, "Extra Comma found"},
    {"LET", 9, "Variable or Value is Missing"},
    {"LET : ZQ = 5", 9, "Variable or Value is Missing"},
    // The statement's own message where a complete condition is followed by a word.
    {"IF B = 1 B = 2", 9, "Then directive missing from If command"},
    {"IF B = 1 JUNK", 9, "Then directive missing from If command"},
    {"IF B = 1 THEN\nZ2 = 1\nELSEIF B = 2 B = 2\nENDIF", 11, "Then directive missing from ElseIf command"},
    {"IF B = 1 THEN Z2 = 3 : ELSEIF B = 2 B = 2", 9, "Then directive missing from single line ElseIf command"},
    // Messages name a one-letter or register-bit variable as written, not as the assembler's _Y.
    {"DIM Y AS BYTE\nSYMBOL Y = 3", 10, "Duplicate Declaration 'Y' "},
    {"DIM GIE AS BYTE\nSYMBOL GIE = 3", 10, "Duplicate Declaration 'GIE' "},
    {"DIM A AS BYTE SHARED\nDIM A AS WORD SHARED", 10, "Shared Variable 'A' Declared"},
    {"DIM S AS STRING * 4 SHARED\nDIM S AS STRING * 5 SHARED", 10, "for SHARED String S!"},
    {"DIM Y[4] AS BYTE SHARED\nDIM Y[5] AS BYTE SHARED", 10, "for SHARED Byte Array Y!"},
    // The end of a CONFIG block is its own line's.
    {"CONFIG_START\nFOSC = HS\nCONFIG_END JUNK", 11, "characters found ' JUNK '"},
    {"CONFIG_START\nFOSC = HS\nCONFIG_END : ZQ = 5", 11, "No commands are allowed after CONFIG_END"},
    {"CONFIG_START\nFOSC = HS\nLZ1: CONFIG_END JUNK", 11, "CONFIG_END must be the first word of its line"},
    {"CONFIG_START\nFOSC = HS\nZB = 1 : CONFIG_END JUNK", 11, "CONFIG_END must be the first word of its line"},
    {"ASM\nNOP\nLZ1: ENDASM JUNK", 11, "ENDASM must be the first word of its line"},
    // A statement after CONFIG_START, or after a fuse line, was passed over; a fuse line with a
    // stray word reached the assembler alone.
    {"CONFIG_START : ZQ = 5\nFOSC = HS\nCONFIG_END", 9, "No commands are allowed after CONFIG_START"},
    {"CONFIG_START\nFOSC = HS : ZQ = 5\nCONFIG_END", 10, "No commands are allowed inside a CONFIG_START - CONFIG_END block"},
    {"CONFIG_START\nFOSC = HS JUNK\nCONFIG_END", 10, "Fuse setting expected (NAME = VALUE)"},
    // A macro's body starts on the line after its header.
    {"ADDFIVE MACRO TV : ZQ = 5\nNOP\nENDM", 9, "No commands are allowed after a MACRO header"},
    {"ADD2 MACRO X,, Y\nNOP\nENDM", 9, "Extra Comma found"},
    // CALL of a name that is no label: it called the last value classified, or a RAM address.
    {"CALL SUBR$", 9, "Invalid LABEL name ' SUBR$ ' after CALL"},
    {"CALL SUBR#1", 9, "Invalid LABEL name ' SUBR#1 ' after CALL"},
    {"CALL SUBR%", 9, "Invalid LABEL name ' SUBR% ' after CALL"},
    {"CALL SUBR-1", 9, "Invalid LABEL name ' SUBR-1 ' after CALL"},
    {"CALL SUBR=1", 9, "Invalid LABEL name ' SUBR=1 ' after CALL"},
    {"CALL SUBR*2", 9, "Invalid LABEL name ' SUBR*2 ' after CALL"},
    {"CALL B", 9, "CALL needs a label: ' B ' is a variable"},
    // INC and its kin with no operand stepped the operand of the statement before.
    {"B = 5 : Z2 = B : INC", 9, "Variable or Value is Missing"},
    {"DEC : ZQ = 5", 9, "Variable or Value is Missing"},
    {"INCREMENT", 9, "Variable or Value is Missing"},
    {"DECREMENT", 9, "Variable or Value is Missing"},
    // One fault, one error: the lines a faulty statement goes on over, a closing word after it.
    {"HRSOUT Q, _\n\"A\", _\nB", 9, "Variable ' Q ' not found"},
    {"IF B = Q AND _\nZ2 = 1 THEN ZQ = 2", 9, "Variable ' Q ' not found"},
    {"IF B = 1 THEN\nB = Q : ENDIF", 10, "Variable ' Q ' not found"},
    {"IF B = 1 THEN\nB = Q : END IF", 10, "Variable ' Q ' not found"},
    {"WHILE B < 3\nB = Q : WEND", 10, "Variable ' Q ' not found"},
    {"FOR I = 1 TO 3\nB = Q : NEXT", 10, "Variable ' Q ' not found"},
    {"REPEAT\nB = Q : UNTIL B > 3", 10, "Variable ' Q ' not found"},
    {"SELECT B : CASE Q : Z2 = 1 : ENDSELECT", 9, "Variable ' Q ' not found"},
    // Messages that name the problem: LEN without brackets took the rest of the expression, an
    // empty function argument, a constant folded negative by any operator against a BYTE.
    {"Z2 = LEN S1 + 1", 9, "LEN without brackets takes the rest of the expression as its string: write LEN(S1)"},
    {"IF LEN S1 + 1 = 4 THEN ZQ = 1", 9, "write LEN(S1) to use the length of S1"},
    {"DIM F AS FLOAT\nF = POW(2, )", 10, "Variable or Value is Missing"},
    {"DIM F AS FLOAT\nF = POW(, 2) : ZQ = 5", 10, "Variable or Value is Missing"},
    {"IF B > (-5 << 5) THEN ZQ = 1", 9, "Sign comparison on an unsigned int variable"},
    {"IF B > ~5 THEN ZQ = 1", 9, "Sign comparison on an unsigned int variable"},
    {"WHILE (-160) < B : WEND", 9, "Sign comparison on an unsigned int variable"},
    // GOTO with empty brackets names no target (a GOTO with no operand reached the assembler).
    {"GOTO ()", 9, "LABEL name missing from GOTO"},
    {"GOTO ( ) : ZQ = 5", 9, "LABEL name missing from GOTO"},
    // A constant is no receive target: the byte received was stored at that RAM address.
    {"OREAD PORTB.0, 0, [5]", 9, "5 is an unsupported variable type/value at this position"},
    {"BUSIN $A0, [5]", 9, "5 is an unsupported variable type/value at this position"},
    {"SHIN PORTB.0, PORTB.1, 0, [5]", 9, "5 is an unsupported variable type/value at this position"},
    {"SHIN PORTB.0, PORTB.1, 0, [B, 7]", 9, "7 is an unsupported variable type/value at this position"},
    // A PULSIN state is 0 or 1: 2 measured a LOW pulse, 300 the state 44.
    {"PULSIN PORTB.0, 2, Z2", 9, "The STATE must be 0 (LOW) or 1 (HIGH)"},
    {"PULSIN PORTB.0, 300, Z2", 9, "The STATE must be 0 (LOW) or 1 (HIGH)"},
    // The typed moves' operands reached the assembler as written: every fault is the line's.
    {"NUM_BYTE 5, B JUNK", 9, "characters found ' JUNK '"},
    {"NUM_BYTE 5, B)", 9, "character found ' B) '"},
    {"NUM_BYTE (5), B", 9, "characters found ' (5), B '"},
    {"NUM_BYTE 5,, B", 9, "Extra Comma found"},
    {"NUM_BYTE 5, B,", 9, "Extra Comma found"},
    {"NUM_BYTE 5, B, : ZQ = 5", 9, "Extra Comma found"},
    {"NUM_BYTE 5", 9, "Variable or Value is Missing"},
    {"NUM_BYTE", 9, "Variable or Value is Missing"},
    {"BYTE_WORD B, Z2, I", 9, "BYTE_WORD takes 2 operands"},
    {"WREG_BYTE B JUNK", 9, "characters found ' JUNK '"},
    {"WREG_BYTE", 9, "Variable or Value is Missing"},
    {"BIT_BYTE B, 1", 9, "Variable or Value is Missing"},
    {"NUM_FLOAT 2, JUNK JUNK", 9, "characters found ' JUNK '"},
    {"LABEL_WORD L1", 9, "Variable or Value is Missing"},
    {"RETURN_BYTE B, Z2", 9, "RETURN_BYTE takes 1 operand"},
    {"RETURN_WREG B", 9, "RETURN_WREG takes 0 operands"},
    {"NUM_FSR0 5, 6", 9, "NUM_FSR0 takes 1 operand"},
    {"NUM_BYTE 5-1, B", 9, "characters found ' 5-1, B '"},
    {"NUM_BYTE \"A\" B, Z2", 9, "characters found ' B, Z2 '"},
    {"NUM_BYTE 5, _ JUNK", 9, "Line continuation '_' must end its line"},
    {"SET_BANK", 9, "Variable or Value is Missing"},
    {"SET_BANK : ZQ = 5", 9, "Variable or Value is Missing"},
    // An assembler line runs to its line's end: a statement after ':' went to the assembler. (The
    // '@' of the form is this table's mark, so the line is written with its word; the '@' form is
    // checked below.)
    {"S_ASM NOP : ZQ = 5", 9, "An assembler line ('@') runs to the end of its line"},
    {"S_ASM MOVLW 5 : ZQ = 5", 9, "An assembler line ('@') runs to the end of its line"},
    // A block whose opening line is refused still reads its block: its middle and closing words
    // are no further faults.
    {"IF B = Q AND _\n I = 1 THEN\nZ2 = 1\nELSE\nZ2 = 2\nENDIF", 9, "Variable ' Q ' not found"},
    {"IF B = 1 JUNK THEN\nZ2 = 1\nELSE\nZ2 = 2\nENDIF", 9, "Then directive missing from If command"},
    {"IF B = 1 JUNK THEN\nZ2 = 1\nELSEIF B = 2 THEN\nZ2 = 2\nEND IF", 9, "Then directive missing from If command"},
    {"WHILE B = 1 JUNK\nB = B + 1\nWEND", 9, "Colon Required between commands"},
    {"ADDFIVE MACRO TV JUNK\nNOP\nENDM", 9, "characters found ' JUNK '"},
    {"IF B > 30 THEN : ZQ = 5\nZ2 = 1\nELSEIF B = 1 THEN\nZ2 = 2\nENDIF", 9, "Command or Assignment required after Then directive"},
    // A continuation mark with text after it: the next line is the rest of its statement.
    {"LOOKUP I, [1, _ : ZQ = 5\n2], B", 9, "Line continuation '_' must end its line"},
    {"IF I = 1 AND _ : ZQ = 5\n B = 0 THEN ZQ = 5", 9, "Line continuation '_' must end its line"},
    // A refused DIM or SYMBOL: its name's uses are no further errors. A stray word in a DIM item
    // is passed over, and the item declared as the rest of it says (A is an array of 300 bytes).
    {"DIM A JUNK[300] AS BYTE\nA[1] = 1\nB = A[2] + 1\nIF A[B] = 1 THEN ZQ = 1\nHRSOUT A[3]", 9, "characters found"},
    {"DIM B2, Q JUNK, R AS BYTE\nR = 1\nQ = R\nB2 = Q", 9, "characters found"},
    {"DIM A[2] JUNK AS WORD\nA[1] = 1\nB = A[0]", 9, "characters found"},
    {"SYMBOL SQ = 3 JUNK\nB = SQ\nZ2 = SQ + 1", 9, "characters found"},
    {"DIM PRINTX AS BYTE JUNK\nPRINTX = 1", 9, "characters found"},
};

TEST_F(StatementEndTable, FormsThatLostCodeAreRefusedAtTheirLine) {
    for (const RefusedForm& f : kRefusedForms) {
        SCOPED_TRACE(f.text);
        Compile(Program(f.text, ""));
        const std::string all = AllMessages();
        const std::string at = "Error at Line [" + std::to_string(f.line) + "]";
        bool found = false;
        for (const std::string& m : MessageList.lines) {
            if (m.find(at) == std::string::npos) continue;
            std::string wanted = f.message;
            // "character(s)": one or more characters, as the text's length has it.
            if (wanted.rfind("character(s)", 0) == 0) wanted = wanted.substr(12);
            if (m.find(wanted) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "wanted at line " << f.line << ": " << f.message << "\n" << all;
        EXPECT_EQ(ErrorCount(), 1u) << "one fault, one error:\n" << all;
    }
}

// A block whose opening line was refused keeps its block open, and a real fault inside the block,
// or after it, is still reported at its own line: each fault one error.
TEST_F(StatementEndTable, FaultsAfterARefusedOpeningLineAreStillReported) {
    const struct {
        const char* text;
        std::vector<int> lines;
    } cases[] = {
        {"IF B = 1 JUNK THEN\nZ2 = Q\nELSE\nZ2 = 2\nENDIF\nZ2 = R", {9, 10, 14}},
        {"IF B = Q AND _\n I = 1 THEN\nZ2 = 1\nELSE\nZ2 = R\nENDIF", {9, 13}},
        {"WHILE B = 1 JUNK\nB = Q\nWEND\nZ2 = R", {9, 10, 12}},
        {"ADDFIVE MACRO TV JUNK\nB = Q\nENDM\nZ2 = R", {9, 10, 12}},
        {"IF B > 30 THEN : ZQ = 5\nZ2 = Q\nELSEIF B = 1 THEN\nZ2 = 2\nENDIF\nZ2 = R", {9, 10, 14}},
        {"LOOKUP I, [1, _ : ZQ = 5\n2], B\nZ2 = Q", {9, 11}},
        {"DIM A JUNK[300] AS BYTE\nA[1] = 1\nZ2 = Q", {9, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Compile(Program(c.text, ""));
        for (int line : c.lines) EXPECT_TRUE(ErrorAtLine(line)) << "no error at line " << line << ":\n" << AllMessages();
        EXPECT_EQ(ErrorCount(), c.lines.size()) << AllMessages();
    }
}

// A signed value alone in brackets is the signed value: each statement that reads one writes the
// same code for "(-B)" as for "-B" (it refused the brackets with "Variable or Value is Missing").
TEST_F(StatementEndTable, ASignedValueInBracketsIsTheSignedValue) {
    const std::pair<const char*, const char*> pairs[] = {
        {"W = (-B)", "W = -B"},
        {"W = ( - B )", "W = -B"},
        {"W = (~B)", "W = ~B"},
        {"D = (-5)", "D = -5"},
        {"D = (-B) : ZQ = 5", "D = -B : ZQ = 5"},
        {"W = -(-B)", "W = B"},
        {"IF W > (-B) THEN ZQ = 1", "IF W > -B THEN ZQ = 1"},
        {"IF (-B) < W THEN ZQ = 1", "IF -B < W THEN ZQ = 1"},
        {"WHILE W < (-B) : W = W + 1 : WEND", "WHILE W < -B : W = W + 1 : WEND"},
        {"PUSH (-B)", "PUSH -B"},
        {"PUSH (-5)", "PUSH -5"},
        {"HRSOUT DEC (-B)", "HRSOUT DEC -B"},
        {"HRSOUT DEC (-B), 13", "HRSOUT DEC -B, 13"},
        {"PRINT SDEC (-B)", "PRINT SDEC -B"},
        {"LOOKUP (-B), [1, 2], ZQ", "LOOKUP -B, [1, 2], ZQ"},
    };
    const auto code = [](const std::string& line) {
        Compile({"DIM B AS BYTE", "DIM W AS WORD", "DIM D AS DWORD", "DIM ZQ AS BYTE", "DECLARE STACK_SIZE = 20", line});
        std::vector<std::string> lines;
        for (const std::string& l : CodeList.lines)
            if (l.find("equ $") == std::string::npos) lines.push_back(l);
        return std::make_pair(AllMessages(), lines);
    };
    for (const auto& [bracketed, bare] : pairs) {
        SCOPED_TRACE(bracketed);
        const auto want = code(bare);
        const auto got = code(bracketed);
        EXPECT_EQ(got.first, want.first);
        EXPECT_EQ(got.second, want.second);
    }
}

// The typed moves' operand forms that stay: each reaches its macro line as written, and the
// statement after ':' is compiled.
TEST_F(StatementEndTable, TypedMoveOperandsThatReachTheirMacro) {
    const std::pair<const char*, const char*> cases[] = {
        {"NUM_BYTE 5, B", "\tnum_byte 5, _B"},
        {"NUM_BYTE -5, B", "\tnum_byte -5, _B"},
        {"NUM_BYTE $1F,B", "\tnum_byte $1F,_B"},
        {"NUM_BYTE %101 , B", "\tnum_byte %101 , _B"},
        {"NUM_BYTE \"A\", B", "\tnum_byte \"A\", _B"},
        {"NUM_WORD 0x1F, Z2", "\tnum_word 0x1F, Z2"},
        {"NUM_BIT 1, Z2, 3", "\tnum_bit 1, Z2, 3"},
        {"BIT_BYTE Z2, 3, B", "\tbit_byte Z2, 3, _B"},
        {"WREG_BYTE Z2 : ZQ = 5", "\twreg_byte Z2"},
        {"RETURN_WREG", "\treturn_wreg "},
        {"NUM_FSR0 A1", "\tLfsr 0,A1"},
        {"LABEL_WORD L1, Z2", "\tLabel_Word L1, Z2"},
        {"NUM_BYTE 5, _\nB", "\tnum_byte 5, _B"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        Compile(Program(text, ""));
        EXPECT_FALSE(HasError()) << AllMessages();
        EXPECT_NE(std::find(CodeList.lines.begin(), CodeList.lines.end(), line), CodeList.lines.end());
    }
    Compile(Program("NUM_FLOAT -0.25, Z2", ""));
    EXPECT_FALSE(HasError()) << AllMessages();
    Compile(Program("WREG_BYTE Z2 : ZQ = 5", ""));
    EXPECT_TRUE(std::any_of(CodeList.lines.begin(), CodeList.lines.end(),
                            [](const std::string& l) { return l.find("ZQ") != std::string::npos && l.find("equ") == std::string::npos; }));
}

// An '@' line is the assembler's to its line's end: a ':' there starts no statement (the whole
// line reached the assembler), nor ends a label (the line goes to the assembler after a blank).
TEST_F(StatementEndTable, AnAssemblerLineEndsOnlyAtItsLineEnd) {
    for (const char* line : {"@ NOP : ZQ = 5", "@ MOVLW 5 : ZQ = 5", "@ MOVLW ':' : ZQ = 5", "@ LBL4 : NOP", "@ LBL4: NOP", "L5: @ NOP : ZQ = 5"}) {
        SCOPED_TRACE(line);
        Compile({"DIM ZQ AS BYTE", line});
        EXPECT_NE(AllMessages().find("Error at Line [2]"), std::string::npos) << AllMessages();
        EXPECT_NE(AllMessages().find("An assembler line ('@') runs to the end of its line"), std::string::npos)
            << AllMessages();
        EXPECT_EQ(ErrorCount(), 1u) << AllMessages();
    }
    for (const char* line : {"@ NOP", "@ MOVLW ':'", "@ MOVLW \":\"", "@ NOP ; a : remark"}) {
        SCOPED_TRACE(line);
        Compile({"DIM ZQ AS BYTE", line});
        EXPECT_FALSE(HasError()) << AllMessages();
    }
}

// A constant that does not fit the byte a statement takes (a control byte, a mode, an item sent
// from W, a wait value) was cut to its low byte in silence: it warns at its line, as an
// assignment of it to a BYTE does, through the same check.
TEST_F(StatementEndTable, ByteConstantsTooLargeWarnAtTheirLine) {
    const char* const lines[] = {
        "BUSOUT 300, [B]", "HBUSOUT 300, [B]", "BUSIN 300, [B]", "I2COUT PORTB.0, PORTB.1, 300, [B]",
        "OREAD PORTB.0, 300, [B]", "OWRITE PORTB.0, 300, [B]", "OWRITE PORTB.0, 0, [70000]",
        "OWRITE PORTB.0, 0, [B, 256]", "HSERIN [WAIT(300), B]",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Compile(Program(line, ""));
        const std::string all = AllMessages();
        EXPECT_FALSE(HasError()) << all;
        EXPECT_NE(all.find("Warning! Line [9]"), std::string::npos) << all;
        EXPECT_NE(all.find("Value will overflow a BYTE size variable"), std::string::npos) << all;
    }
    // In range: no word.
    for (const char* line : {"BUSOUT 255, [B]", "OREAD PORTB.0, 255, [B]", "OWRITE PORTB.0, 0, [255]"}) {
        SCOPED_TRACE(line);
        Compile(Program(line, ""));
        EXPECT_TRUE(MessageList.lines.empty()) << AllMessages();
    }
}

// Every statement word written alone, on its own line and after a label, after a statement whose
// operand (PV) it could take for its own: it is compiled without touching PV and the statement
// after it is compiled, or it is refused with one error, at its own line.
TEST_F(StatementEndTable, BareWordActsOnNothingBeforeItAndDropsNothing) {
    for (const std::string& word : StatementWords()) {
        for (const std::string& line : {word, "LB9: " + word}) {
            SCOPED_TRACE(line);
            const std::vector<std::string> before = {"DIM PV AS BYTE", "DIM ZQ AS BYTE", "DIM Z2 AS BYTE",
                                                     "PV = 5 : Z2 = PV"};
            std::vector<std::string> lines = before;
            lines.push_back("ZQ = 0");
            Compile(lines);
            const size_t pvAlone = LinesNaming("PV");
            const size_t zqAlone = LinesNaming("ZQ");
            lines = before;
            lines.push_back(line);
            lines.push_back("ZQ = 0");
            Compile(lines);
            // A closing word with no block open ends the program's line loop at its line, which
            // the driver then refuses there ("Misplaced or Incorrect ..."): the loop's own stop.
            static const std::set<std::string> kClosing = {"ELSE", "ELSEIF", "ENDIF", "WEND", "NEXT", "UNTIL", "ENDSELECT"};
            if (!HasError() && SourceLineIndex < SourceLineCount && kClosing.count(CommandWord)) {
                EXPECT_EQ(SourceLineIndex + 1, 5) << "stopped at another line";
                continue;
            }
            if (HasError()) {
                EXPECT_TRUE(ErrorAtLine(5)) << AllMessages();
                EXPECT_EQ(ErrorCount(), 1u) << "one fault, one error:\n" << AllMessages();
                continue;
            }
            EXPECT_EQ(LinesNaming("PV"), pvAlone) << "acted on the previous statement's operand";
            EXPECT_GE(LinesNaming("ZQ"), zqAlone) << "the statement after it was lost";
        }
    }
}

// The forms that run alone, each followed by ": Qn = 5" in one program, run in gpsim at every
// optimiser level by the e2e runner.
TEST_F(StatementEndTable, StatementAfterColonRunsInGpsim) {
    std::ostringstream program;
    program << "DIM B AS BYTE\nDIM Z2 AS BYTE\nDIM I AS BYTE\nDIM ZQ AS BYTE\nDIM A1[4] AS BYTE\nDIM S1 AS STRING * 8\n";
    int n = 0;
    std::ostringstream body, expects;
    for (const auto& [word, forms] : Forms()) {
        for (const Form& f : forms) {
            if (!f.runs) continue;
            // A form refused with a statement after it (a one-line WHILE's WEND ends its line)
            // has nothing to run.
            Compile(Program(f.text, " : ZQ = 5"));
            if (HasError()) continue;
            ++n;
            const std::string q = "Q" + std::to_string(n);
            program << "DIM " << q << " AS BYTE\n";
            body << "B = 0\n";
            const std::vector<std::string> lines = Program(f.text, " : " + q + " = 5", false);
            for (size_t i = 8; i < lines.size(); ++i) body << lines[i] << "\n";
            expects << "' EXPECT " << q << " = 5\n";
        }
    }
    program << body.str() << "END\n" << expects.str();
    platform::TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const std::filesystem::path source = temp.path() / "colon_table.bas";
    testsupport::WriteFile(source, program.str());
    std::string out;
    EXPECT_TRUE(gpsim::RunE2e(source, testsupport::DistFolder(), {}, out)) << out << "\n" << program.str();
}

}  // namespace
}  // namespace compilertest
