// String assignment, STR and STRN, STR$ and the string functions at compile time: the errors each
// misuse gives, the bounds the code keeps (constant items checked together against the target's
// size), and the pieces of code that carry the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using namespace statementtests;

const std::vector<std::string> kDeclarations = {
    "DIM S AS STRING * 4", "DIM T AS STRING * 20", "DIM W AS WORD", "DIM B AS BYTE",
    "DIM BUF[4] AS BYTE",  "DIM SRC[3] AS BYTE",   "DIM D AS DWORD"};

// The messages without the reminders (the size reminder comes with every item of unknown length).
std::string Errors() {
    std::string out;
    for (const std::string& m : MessageList.lines)
        if (m.rfind("Reminder", 0) != 0) out += m + "\n";
    return out;
}

struct ErrorCase {
    std::string line;
    std::string message;
};

// Each line after the declarations gives an error holding its message.
void ExpectEachError(const std::vector<std::string>& declarations, const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        std::vector<std::string> program = declarations;
        program.push_back(c.line);
        CompilePasses(program, 0);
        const std::string all = Errors();
        EXPECT_FALSE(all.empty()) << c.line << ": no error";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.line << ":\n" << all;
    }
}

TEST(StringAssignment, EveryMisuseGivesItsError) {
    const std::vector<ErrorCase> cases = {
        {"S = \"Hello\"", "Too many characters for the string size"},
        {"S = \"abc\" + \"de\"", "Too many characters for the string size"},
        {"S = \"ab\" + 65 + 66 + 67", "Too many characters for the string size"},
        {"S = 256", "Only values 0 to 255 allowed within a String"},
        {"STR W = 1", "Assignment Variable must be a BYTE array"},
        {"T = STR$(DECIMAL W)", "Unknown Conversion type in STR$"},
        {"STR BUF = STR SRC \\ 0", "STR length must be 1 to 3"},
        {"STR BUF = STR SRC \\ 4", "STR length must be 1 to 3"},
        {"STRN T = STR SRC \\ B", "Must be a constant value for STR length"},
        {"S = HIGH", "Inline Commands not supported at this position"},
        {"STR BUF = 1, 2, 3, 4, 5", "Too many values for the length of the assignment Array"},
        {"STRN S = \"abcde\"", "Too many values for the length of the assignment Array"},
        {"B = LEN(W2)", "W2"},
        {"T = LEFT$(BUF[1], 2)", "unsupported variable type"},
        {"B = STRCMP(\"ab\", \"cd\")", "Invalid comparison of two string constants"},
        {"T = LEFT$(S)", ""},
    };
    ExpectEachError(kDeclarations, cases);
}

TEST(StringAssignment, ItemsThatFitCompileWithoutErrors) {
    for (const char* line :
         {"S = \"abcd\"", "S = \"ab\" + 65 + 66", "T = S + \"x\" + B + W", "T = T + \"!\"", "T = STR$(DEC W)",
          "T = LEFT$(S, 2) + MID$(\"abc\", 2, 1) + RIGHT$(S, B)", "T = TOUPPER(T)", "T = TOLOWER(\"AbC\")",
          "B = LEN(T) + 1", "W = STRCMP(T, \"x\")", "D = VAL(T, HEX)", "STR BUF = 1, B, \"AB\"",
          "STRN T = STRN SRC", "STR BUF = STR SRC \\ 3", "T = STR SRC \\ 2", "S[2] = 65"}) {
        std::vector<std::string> program = kDeclarations;
        program.push_back(line);
        CompilePasses(program, 0);
        EXPECT_EQ(Errors(), "") << line;
    }
}

// LEN without brackets takes the rest of the expression as its string, so `W = LEN T + 1` is
// LEN (T + 1): refused at its line with the bracketed form to write, in assignments and conditions
// alike (it said "Unrecognised, or Unsupported Expression type!"). LEN(T) + 1, 1 + LEN T and LEN of
// an address expression of numbers compile.
TEST(StringAssignment, LenOfAStringInAnExpressionNamesTheBrackets) {
    const std::string bare = "Error at Line [8]\tIn file [T.BAS]\t*** LEN without brackets takes the rest of the "
                             "expression as its string: write LEN(T) to use the length of T in an expression! ***\n";
    const std::string inside = "Error at Line [8]\tIn file [T.BAS]\t*** LEN takes a string, not an expression of "
                               "one: write LEN(T) for the length of T! ***\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"W = LEN T + 1", bare},      {"W = LEN T - B", bare},         {"B = LEN T * 2", bare},
        {"D = LEN T + 1 + B", bare},  {"W = B + LEN T + 1", bare},     {"IF LEN T + 1 = 4 THEN B = 1", bare},
        {"W = LEN(T + 1)", inside},   {"W = LEN(T + 1) + 2", inside},
    };
    for (const auto& [line, message] : cases) {
        std::vector<std::string> program = kDeclarations;
        program.push_back(line);
        CompilePasses(program, 0);
        EXPECT_EQ(Errors(), message) << line;
    }
    for (const char* line : {"W = LEN(T) + 1", "W = LEN (T) + 1", "W = 1 + LEN T", "W = B * LEN T", "W = LEN T",
                             "B = LEN(W + 1)"}) {
        std::vector<std::string> program = kDeclarations;
        program.push_back(line);
        CompilePasses(program, 0);
        EXPECT_EQ(Errors(), "") << line;
    }
}

// After an item of unknown length a constant character is stored only while FSR0 has not reached
// the target's last byte, and copies get the room left as their count.
TEST(StringAssignment, RunTimeBoundsFollowAnItemOfUnknownLength) {
    std::vector<std::string> program = kDeclarations;
    program.push_back("T = S + 65");
    CompilePasses(program, 0);
    ASSERT_EQ(Errors(), "");
    EXPECT_NE(MessageText().find("Ensure that the assignment String is large enough"), std::string::npos);
    const std::vector<std::string> code = CodeLines();
    auto has = [&](const std::string& l) { return std::find(code.begin(), code.end(), l) != code.end(); };
    EXPECT_TRUE(has("\tSublw low (_T + 20)")) << "the room before T's last byte";
    EXPECT_TRUE(has("\tXorlw low (_T + 20)")) << "the character's test";
    EXPECT_TRUE(has("\tF@Call left@str"));
    EXPECT_EQ(code.back(), "\tClrf INDF0,0");
}

// The stored-string items, macro results and FLOAT or BIT addresses: what each misuse reports, and
// the bounds their copies carry.
const std::vector<std::string> kStoredDeclarations = {
    "DIM S AS STRING * 4", "DIM T AS STRING * 20", "DIM F AS FLOAT", "DIM BT AS BIT", "DIM B AS BYTE",
    "DIM BUF[4] AS BYTE", "EE1 EDATA \"Hi\", 0", "GETSTR MACRO P \\ WORD",
    "LOADPARAMETER PRM_1, WORD, P, RETURN_VAR", "ENDM", "GOTO MAIN", "MSG: CDATA \"Hello\", 0", "MAIN:"};

TEST(StringAssignment, StoredStringItemsReportTheirMisuses) {
    const std::vector<ErrorCase> cases = {
        {"T = ESTR MSG", "Label names not supported at this position"},
        {"T = ESTR S", "unsupported"},
        {"T = ESTR \"ab\"", "Quoted"},
        {"T = CSTR S", "unsupported"},
        {"T = ESTR BT", "unsupported"},
        {"T = ESTR", "Missing"},
        {"T = ESTR GETSTR", "Macro must be wrapped in curly braces"},
    };
    ExpectEachError(kStoredDeclarations, cases);
}

TEST(StringAssignment, StoredStringItemsAndAddressValuesCompile) {
    for (const char* line :
         {"T = ESTR EE1", "T = \"x\" + ESTR EE1 + \"!\"", "T = ESTR B + ESTR BUF[B] + ESTR F", "T = CSTR MSG + MSG",
          "T = CSTR BUF[B]", "T = GETSTR 512", "T = \"<\" + GETSTR B + \">\"", "T = F", "T = BT + \"x\""}) {
        std::vector<std::string> program = kStoredDeclarations;
        program.push_back(line);
        CompilePasses(program, 0);
        EXPECT_EQ(Errors(), "") << line;
    }
}

// Every stored-string copy gets the room before the target's last byte in W, and an address whose
// code moves FSR0 (an array element) has the write pointer kept around it.
TEST(StringAssignment, StoredStringCopiesAreBoundedByTheRoomLeft) {
    struct Case {
        const char* line;
        const char* routine;
        bool keepsFsr0;
    };
    for (const Case& c : {Case{"T = \"ab\" + ESTR EE1", "\tF@Call e@strstr", false},
                          Case{"T = \"ab\" + ESTR BUF[B]", "\tF@Call e@strstr", true},
                          Case{"T = CSTR MSG", "\tF@Call load@mstr", false},
                          Case{"T = CSTR BUF[B]", "\tF@Call load@mstr", true},
                          Case{"T = GETSTR 512", "\tF@Call left@str", true},
                          Case{"T = F", "\tF@Call left@str", false},
                          Case{"T = BT", "\tF@Call left@str", false}}) {
        std::vector<std::string> program = kStoredDeclarations;
        program.push_back(c.line);
        CompilePasses(program, 0);
        ASSERT_EQ(Errors(), "") << c.line;
        const std::vector<std::string> code = CodeLines();
        auto call = std::find(code.begin(), code.end(), std::string(c.routine));
        ASSERT_NE(call, code.end()) << c.line;
        ASSERT_GE(call - code.begin(), 5) << c.line;
        EXPECT_NE(std::find(call - 5, call, "\tSublw low (_T + 20)"), call) << c.line << ": the room";
        const bool saved = std::any_of(code.begin(), call, [](const std::string& l) {
            return l.rfind("\tMovff FSR0L,", 0) == 0;
        });
        EXPECT_EQ(saved, c.keepsFsr0) << c.line;
        EXPECT_EQ(code.back(), "\tClrf INDF0,0") << c.line;
    }
}

// An item after the first that reads the target makes the assignment build its result in a
// temporary string; otherwise, S = S + "x" included, the items write the target directly.
TEST(StringAssignment, OnlyALaterItemReadingTheTargetTakesATemporary) {
    struct Case {
        const char* line;
        bool temporary;
    };
    for (const Case& c : {Case{"T = T + \"!\"", false}, Case{"T = \"x\" + S", false}, Case{"T = LEFT$(T, 2) + \"x\"", false},
                          Case{"T = \"-\" + T", true}, Case{"T = T + T", true}, Case{"T = \"<\" + LEFT$(T, 2)", true},
                          Case{"T = \"a\" + TOUPPER(T)", true}, Case{"T = \"a\" + STR T \\ 2", true},
                          Case{"T = \"a\" + MID$(T, 2, 1)", true}, Case{"T = \"T + T\"", false}}) {
        std::vector<std::string> program = kDeclarations;
        program.push_back(c.line);
        CompilePasses(program, 0);
        ASSERT_EQ(Errors(), "") << c.line;
        const std::vector<std::string> code = CodeLines();
        const bool temporary = std::any_of(code.begin(), code.end(), [](const std::string& l) {
            return l.find("_ST_STRE_") != std::string::npos;
        });
        EXPECT_EQ(temporary, c.temporary) << c.line;
        if (c.temporary) {
            EXPECT_EQ(code.front(), "\tLfsr 0,_ST_STRE_1") << c.line;
            EXPECT_NE(std::find(code.begin(), code.end(), "\tLfsr 0,_T"), code.end()) << c.line << ": the copy";
        }
    }
}

// STR and STRN with a STR$ item remind that the text may not fit, by the longest text the
// conversion can give against the characters the destination holds (its last byte is the
// terminator's), naming the destination as written; a destination big enough gets no reminder.
// The string assignment keeps its own reminder. VAL into a FLOAT reminds that the value is whole, and a
// missing conversion word is named.
TEST(StringConversions, RemindersAndMessagesAtTheirLine) {
    const std::string dec = "is large enough to accomodate the Decimal conversion";
    const std::string bin = "is large enough to accomodate the Binary conversion";
    const std::string hex = "is large enough to accomodate the Hexadecimal conversion";
    struct Case {
        std::string declaration;
        std::string line;
        std::string message;  // empty: no message at all
    };
    const std::vector<Case> cases = {
        {"DIM BA[10] AS BYTE", "STR BA = STR$ DEC W", "Make sure Byte array or String BA " + dec},
        {"DIM BA[11] AS BYTE", "STR BA = STR$ DEC W", ""},
        {"DIM BA[11] AS BYTE", "STR BA = STR$ SDEC W", "Make sure Byte array or String BA " + dec},
        {"DIM BA[12] AS BYTE", "STR BA = STR$ SDEC W", ""},
        {"DIM BA[9] AS BYTE", "STR BA = \"=\", STR$ SHEX W", "Make sure Byte array or String BA " + hex},
        // A STRING * n holds n characters and its terminator.
        {"DIM S3 AS STRING * 9", "STRN S3 = STR$ BIN W", "Make sure Byte array or String S3 " + bin},
        {"DIM S3 AS STRING * 32", "STRN S3 = STR$ SBIN W", "Make sure Byte array or String S3 " + bin},
        {"DIM S3 AS STRING * 33", "STRN S3 = STR$ BIN W", ""},
        {"DIM S3 AS STRING * 7", "STRN S3 = STR$ HEX W", "Make sure Byte array or String S3 " + hex},
        {"DIM S3 AS STRING * 8", "STRN S3 = STR$ HEX W", ""},
        {"DIM S3 AS STRING * 8", "STRN S3 = STR$ IHEX W", "Make sure Byte array or String S3 " + hex},
        {"DIM S3 AS STRING * 9", "STRN S3 = STR$ ISHEX W", "Make sure Byte array or String S3 " + hex},
        {"DIM S3 AS STRING * 10", "STRN S3 = STR$ IDEC W", "Make sure Byte array or String S3 " + dec},
        {"DIM S3 AS STRING * 11", "STRN S3 = STR$ ISDEC W", "Make sure Byte array or String S3 " + dec},
        {"DIM S3 AS STRING * 12", "STRN S3 = STR$ ISDEC W", ""},
        {"DIM A AS STRING * 5", "STRN A = STR$ DEC W", "Make sure Byte array or String A " + dec},
        {"DIM A AS STRING * 5", "A = STR$(DEC W)", "Ensure that the assignment String is large enough to accomodate all the characters"},
        {"DIM F AS FLOAT", "F = VAL(S, DEC)", "Value converted in F will be rounded to the nearest whole number"},
        {"DIM RESULT AS FLOAT", "RESULT = VAL S, HEX", "Value converted in RESULT will be rounded to the nearest whole number"},
        {"DIM D AS DWORD", "D = VAL(S, DEC)", ""},
        {"DIM D AS DWORD", "D = VAL(S, )", "DEC, HEX, or BIN text expected in VAL"},
        {"DIM D AS DWORD", "D = VAL S,", "DEC, HEX, or BIN text expected in VAL"},
        {"DIM D AS DWORD", "D = VAL(S, OCT)", "Unknown Conversion type in VAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CompilePasses({"DIM W AS WORD", "DIM S AS STRING * 8", c.declaration, c.line}, 0);
        const std::string all = MessageText();
        if (c.message.empty()) {
            EXPECT_EQ(all, "");
            continue;
        }
        const bool error = c.message.find("VAL") != std::string::npos && c.message.find("converted") == std::string::npos;
        const std::string kind = error ? "Error at Line [" : "Reminder! Line [";
        EXPECT_EQ(all, kind + "4]\tIn file [T.BAS]\t*** " + c.message + "! ***\n");
    }
}

}  // namespace
}  // namespace compilertest
