// A function call in brackets followed by an operator is the first operand of an expression in
// every statement that takes an expression: ABS(WX) + 1 compiles to the code of (ABS(WX) + 1),
// the same expression in brackets. Statements that take a function's word as their whole operand
// compiled the call alone and stopped at the "+" ("Comma missing", "Closing parenthasis missing").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::Fill;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DECLARE STACK_SIZE = 20", "DIM I AS BYTE",  "DIM B AS BYTE",         "DIM WX AS WORD",
    "DIM W AS WORD",           "DIM D AS DWORD", "DIM T AS STRING * 12", "DIM BA[12] AS BYTE"};

// The code and messages of the declarations and the statement's lines.
std::vector<std::string> Compiled(const std::vector<std::string>& lines, std::string& messages) {
    std::vector<std::string> program = kDeclarations;
    program.insert(program.end(), lines.begin(), lines.end());
    CompilePasses(program, 0);
    messages = MessageText();
    return CodeLines();
}

TEST(FunctionThenOperator, EveryStatementCompilesTheExpressionAsItsBracketedForm) {
    // Each statement word that takes an expression item, "{}" standing for it.
    const std::vector<std::vector<std::string>> forms = {
        {"W = {}"},
        {"D = {}"},
        {"BA[2] = {}"},
        {"T = STR$(DEC {})"},
        {"T = STR$(HEX {})"},
        {"T = \"A\" + STR$(DEC {})"},
        {"HRSOUT DEC {}"},
        {"HRSOUT SDEC {}, 13"},
        {"HRSOUT HEX4 {}"},
        {"HRSOUT {}"},
        {"HSEROUT [DEC {}]"},
        {"PRINT DEC {}"},
        {"PUSH WORD {}", "POP W"},
        {"PUSH DWORD {}", "POP D"},
        {"EWRITE 0, [{}]"},
        {"EWRITE {}, [B]"},
        {"DELAYMS {}"},
        {"FOR I = {} TO 10", "NEXT"},
        {"FOR I = 0 TO {}", "NEXT"},
        {"IF {} = 6 THEN B = 1"},
        {"SELECT {}", "CASE 6 : B = 1", "ENDSELECT"},
        {"LOOKUP {}, [1, 2, 3], B"},
        {"LOOKDOWNL {}, [1, 6], B"},
        {"B = EREAD {}"},
        {"SETBIT W, {}"},
    };
    const std::vector<std::string> expressions = {"ABS(WX) + 1", "ABS(WX) << 2", "ABS (WX) MIN 3",
                                                  "ISQR(WX) * 2", "ABS(WX) - B"};
    for (const auto& form : forms) {
        for (const std::string& e : expressions) {
            std::vector<std::string> bare, bracketed;
            for (const std::string& line : form) {
                bare.push_back(Fill(line, e));
                bracketed.push_back(Fill(line, "(" + e + ")"));
            }
            SCOPED_TRACE(bare.front());
            std::string bareMessages, bracketedMessages;
            const std::vector<std::string> bareCode = Compiled(bare, bareMessages);
            const std::vector<std::string> bracketedCode = Compiled(bracketed, bracketedMessages);
            // In a 32-bit expression a function's value is a DWORD, which MIN refuses, in brackets
            // or not (the guide's MAX, MIN).
            const bool dwordMin = e.find("MIN") != std::string::npos &&
                                  (form.front().rfind("D = ", 0) == 0 || form.front().find("DWORD") != std::string::npos);
            if (dwordMin)
                EXPECT_NE(bareMessages.find("Unsupported Minimum operation"), std::string::npos) << bareMessages;
            else
                EXPECT_EQ(bareMessages.find("Error"), std::string::npos) << bareMessages;
            EXPECT_EQ(bareMessages, bracketedMessages);
            EXPECT_EQ(bareCode, bracketedCode);
        }
    }
}

// The call alone, and a comparison after it, are still the call: the word's own compiler.
TEST(FunctionThenOperator, ACallAloneOrBeforeAComparisonIsTheCall) {
    for (const std::string& line : {std::string("W = ABS(WX)"), std::string("HRSOUT DEC ABS(WX)"),
                                    std::string("IF ABS(WX) = 5 THEN B = 1"), std::string("IF ABS(WX) < 5 THEN B = 1"),
                                    std::string("IF ABS(WX) <> 5 THEN B = 1"), std::string("DELAYMS ABS(WX)")}) {
        SCOPED_TRACE(line);
        std::string messages;
        Compiled({line}, messages);
        EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
    }
}

// A function in the count or start of LEFT$, RIGHT$ or MID$ would overwrite the source's place
// while it waits: refused alone and followed by an operator (LEFT$(S, LEN(S) - 1) compiled once
// the call was taken with the operator after it, and gave "ef" of "abcdef").
TEST(FunctionThenOperator, AFunctionInASubstringsCountOrStartIsRefused) {
    const std::string refused = "Inline Commands not supported at this position";
    for (const std::string& line :
         {std::string("T = LEFT$(T, LEN(T) - 1)"), std::string("T = LEFT$(T, LEN(T))"),
          std::string("T = RIGHT$(T, ABS(WX) + 1)"), std::string("T = MID$(T, LEN(T) - 2, 2)"),
          std::string("T = MID$(T, 2, LEN(T) - 2)"), std::string("IF LEFT$(T, LEN(T) - 1) = \"AB\" THEN B = 1")}) {
        SCOPED_TRACE(line);
        std::string messages;
        Compiled({line}, messages);
        EXPECT_NE(messages.find(refused), std::string::npos) << messages;
    }
    std::string messages;
    Compiled({"T = LEFT$(T, B - 1)", "T = MID$(T, B + 1, B)"}, messages);
    EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
}

}  // namespace
