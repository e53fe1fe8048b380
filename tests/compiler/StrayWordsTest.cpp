// Words out of their place: a stray ENDM, statement words named as macros, statement words with
// text after them. Each must give its error and leave the rest of the program compiled or
// refused, never a program quietly cut short or compiled as something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::MessageText;

bool HasLine(const std::vector<std::string>& code, const std::string& line) {
    for (const std::string& l : code)
        if (l == line) return true;
    return false;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(StrayWords, EndmOutsideAMacroIsMisplacedAndTheLinesAfterItAreStillRead) {
    CompilePasses({"DIM B AS BYTE", "B = 1", "ENDM", "B = 2", "B = 3 +", "END"}, 0);
    const std::string m = MessageText();
    EXPECT_NE(m.find("Error at Line [3]\tIn file [T.BAS]\t*** Misplaced Endm command! ***"), std::string::npos) << m;
    // The line after the bad one is still compiled: its own error is found.
    EXPECT_NE(m.find("Error at Line [5]"), std::string::npos) << m;
    EXPECT_EQ(DiagnosticState.ErrorCount, 2) << m;
}

TEST(StrayWords, EndmInsideABlockOutsideAMacroDoesNotEndTheBlock) {
    CompilePasses({"DIM B AS BYTE", "IF B = 1 THEN", "ENDM", "B = 3", "ENDIF", "END"}, 0);
    const std::string m = MessageText();
    EXPECT_NE(m.find("Error at Line [3]\tIn file [T.BAS]\t*** Misplaced Endm command! ***"), std::string::npos) << m;
    EXPECT_EQ(DiagnosticState.ErrorCount, 1) << m;
}

TEST(StrayWords, EndmClosingAMacroStaysQuiet) {
    CompilePasses({"DIM B AS BYTE", "SETB MACRO-", " B = 1", "ENDM", "SETB", "B = 2", "END"}, 0);
    EXPECT_EQ(MessageText(), "");
    EXPECT_TRUE(HasLine(CodeLines(), "\tEndm"));
}

// Every word that may stand alone in a statement, named as a macro: error 14 on the MACRO line,
// the body is not compiled as main-line code, and the ENDM closes the definition. (BREAK and
// SBREAK are read as block words before any macro name, so their ENDM is reported as well.)
TEST(StrayWords, StandAloneStatementWordsCannotNameAMacro) {
    for (const char* w : {"SETZ", "CLS", "NOP", "SKIP", "CLRW", "DAW", "STOP", "END", "RETURN", "RESET",
                          "EXITM", "TBLRD", "SKPNZ", "CLRWDT", "REPEAT", "#ELSE", "BREAK", "SBREAK"}) {
        for (const char* macro : {"MACRO-", "MACRO"}) {
            SCOPED_TRACE(std::string(w) + " " + macro);
            CompilePasses({"DIM B AS BYTE", std::string(w) + " " + macro, " B = 5", "ENDM", "B = 1", "END"}, 0);
            const std::string m = MessageText();
            EXPECT_NE(m.find("Error at Line [2]\tIn file [T.BAS]\t*** '" + std::string(w) +
                             "' is a Protected Keyword used by the compiler"),
                      std::string::npos)
                << m;
            if (std::string(w).find("BREAK") == std::string::npos) {
                EXPECT_EQ(DiagnosticState.ErrorCount, 1) << m;
            }
        }
    }
    // The same for an ordinary statement keyword: its body is passed over as a macro body.
    CompilePasses({"DIM B AS BYTE", "PRINT MACRO-", " B = 5", "ENDM", "B = 1", "END"}, 0);
    EXPECT_EQ(DiagnosticState.ErrorCount, 1) << MessageText();
    EXPECT_EQ(Count(MessageText(), "Protected Keyword"), 1);
}

TEST(StrayWords, RemBeforeTheWordMacroIsAComment) {
    CompilePasses({"DIM B AS BYTE", "REM MACRO- definitions follow", "B = 1", "END"}, 0);
    EXPECT_EQ(MessageText(), "");
}

// The words without operands take nothing after them; the forms with their operands still compile.
TEST(StrayWords, TextAfterAStandAloneWordFailsTheStatementEnd) {
    for (const char* w : {"SETZ", "CLRC", "SETC", "CLRZ", "CLRDC", "SETDC", "SKPZ", "SKPNZ", "SKPC", "SKPNC",
                          "SKPDC", "SKPNDC", "SKIP", "NOP", "CLRW", "CLRWDT", "DAW", "RESET", "RET", "RETFIE",
                          "RETFIE FAST", "END", "STOP", "EXITM", "#ELSE", "#ENDIF"}) {
        SCOPED_TRACE(w);
        CompilePasses({"DIM B AS BYTE", "B = 1", std::string(w) + " garbage", "B = 2"}, 0);
        const std::string m = MessageText();
        EXPECT_NE(m.find("Error at Line [3]\tIn file [T.BAS]\t*** Unrecognised, Illegal or Unresolvable characters "
                         "found ' GARBAGE '! ***"),
                  std::string::npos)
            << m;
    }
    for (const char* w : {"TBLRD", "TBLWT", "TBLRD GARBAGE", "TBLWT *+ 1"}) {
        SCOPED_TRACE(w);
        CompilePasses({"DIM B AS BYTE", w}, 0);
        EXPECT_NE(MessageText().find("Error at Line [2]\tIn file [T.BAS]\t*** *, *+, *- or +* Missing! ***"),
                  std::string::npos)
            << MessageText();
    }
    CompilePasses({"DIM B AS BYTE", "SETZ : SETC", "NOP ' a comment", "CLRW ; another", "TBLRD *+", "TBLWT*-",
                   "TBLRD +*", "TBLRD*", "RETFIE FAST", "RETFIE 1", "RETFIE", "END ' done"},
                  0);
    EXPECT_EQ(MessageText(), "");
    const std::vector<std::string> code = CodeLines();
    for (const char* line : {"\tBsf STATUS,Z", "\tBsf STATUS,C", "\tTblrd *+", "\tTblwt *-", "\tTblrd +*",
                             "\tTblrd *", "\tRetfie 1"})
        EXPECT_TRUE(HasLine(code, line)) << line;
}

}  // namespace
