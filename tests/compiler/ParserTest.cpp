// The expression compiler through whole statements: which operations it builds (their comment
// lines under SHOW_EXPRESSION_PARTS name operator, type triple, operands and result), which
// temporaries they use, nested expressions that must leave an outer temporary alone, and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser_internal.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;

const std::vector<std::string> kDeclarations = {
    "DIM A AS BYTE",  "DIM B AS BYTE",  "DIM C AS BYTE",  "DIM Y AS BYTE",      "DIM X AS WORD",
    "DIM D AS DWORD", "DIM F AS FLOAT", "DIM T AS BIT",   "DIM ARR[10] AS BYTE", "DIM WA[4] AS WORD",
    "DECLARE SHOW_EXPRESSION_PARTS ON", "LBL:"};

// An array element loader that reads the index as the real one does (compiling an expression
// index into W) and marks where the element would be stored.
void FakeElementLoader(uint8_t, const std::string& target, uint8_t) {
    ReadArrayIndex(2);
    EmitLine("; element into " + target);
    EmitMovwf(target);
}

class Parser : public ::testing::Test {
protected:
    void SetUp() override {
        ByteElementLoader = FakeElementLoader;
        WordElementLoader = FakeElementLoader;
    }
    void TearDown() override {
        ByteElementLoader = LoadByteArrayElement;
        WordElementLoader = LoadWordArrayElement;
        ResetCompilerState();
    }
    // Compiles the declarations and `line`; the comment lines of the operations.
    static std::vector<std::string> Operations(const std::string& line, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> program = kDeclarations;
        program.insert(program.end(), extra.begin(), extra.end());
        program.push_back(line);
        statementtests::CompilePasses(program, 0);
        std::vector<std::string> out;
        for (const std::string& l : CodeList.lines)
            if (l.rfind("; ", 0) == 0) out.push_back(l);
        return out;
    }
    // The code after the declarations (which end with the label LBL).
    static std::vector<std::string> Code() { return statementtests::CodeAfterDeclarations(); }
    static std::string Messages() { return statementtests::MessageText(); }
};

struct OperationCase {
    const char* line;
    std::vector<std::string> operations;
};

TEST_F(Parser, BuildsOperationsWithTheirTriplesAndTemporaries) {
    const OperationCase cases[] = {
        {"X = A + B", {"; a_BBW _A,_B,_X"}},
        {"X = A + B - C", {"; a_BBW _A,_B,PP7", "; s_WBW PP7,_C,_X"}},
        // The first operation of three operands always goes to the intermediate.
        {"X = A - (B + C)", {"; a_BBW _B,_C,PP7", "; s_BWW _A,PP7,_X"}},
        {"D = A + B - C", {"; a_BBD _A,_B,PP7", "; s_DBD PP7,_C,_D"}},
        // Four operands: each pending left operand in the temporary of its depth.
        {"X = A + B - C + 1",
         {"; a_WBW PP7,_B,PP7", "; s_WBW PP7,_C,PP7", "; a_WCW PP7,1,_X"}},
        {"X = A - (B + (C + 1))", {"; a_WCW PP9,1,PP9", "; a_WWW PP8,PP9,PP8", "; s_WWW PP7,PP8,_X"}},
        {"X = -(A + B) + C", {"; a_BBW _A,_B,PP7", "; Negate PP7", "; a_WBW PP7,_C,_X"}},
        {"X = ~(A + B)", {"; a_BBW _A,_B,_X", "; Complement _X"}},
        {"X = A + -5", {"; a_BSW _A,5,_X"}},
        {"X = A - ~5", {"; s_BNW _A,5,_X"}},
        {"X = LBL + 1", {"; a_WCW KVP#VAR0,1,_X"}},
        {"X = -A + B", {"; a_WBW KVP#VAR0,_B,_X"}},  // -A in the word the sum works in
        {"X = A + ARR[1]", {"; element into KVP#VAR0", "; a_BBW _A,KVP#VAR0,_X"}},
        {"X = A + WA[1]", {"; element into KVP#VAR0", "; a_BWW _A,KVP#VAR0,_X"}},
        // A word-valued function without operands goes through a word temporary.
        {"X = A + SONYIN", {"; a_BWW _A,KVP#VAR0,_X"}},
    };
    for (const OperationCase& c : cases) {
        EXPECT_EQ(Operations(c.line), c.operations) << c.line << "\n" << Messages();
    }
}

TEST_F(Parser, FoldsConstantExpressionsIntoOneStore) {
    Operations("X = 2 + 3 * 4");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tMovlw 14", "\tMovwf _X,0", "\tClrf _XH,0"}));
    Operations("Y = 0 - 1");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tSetf _Y,0"}));
    Operations("X = 1.5 * 3");  // a floating constant expression into an integer: truncated, warned
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tClrf _XH,0", "\tMovlw 4", "\tMovwf _X,0"}));
    EXPECT_NE(Messages().find("truncated"), std::string::npos) << Messages();
}

TEST_F(Parser, LoadsALabelsAddressAndAppliesASignToIt) {
    Operations("X = -LBL + A");
    const std::vector<std::string> code = Code();
    const std::vector<std::string> head(code.begin(), code.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"\tMovlw high (LBL)", "\tMovwf KVP#VAR0H,0", "\tMovlw low (LBL)",
                                              "\tMovwf KVP#VAR0,0"}));
    // The address is negated in its temporary before the addition reads it.
    EXPECT_EQ(code[4], "\tBsf STATUS,0,0");
}

TEST_F(Parser, ByteMathKeepsIntermediatesBytes) {
    EXPECT_EQ(Operations("Y = A + B - C", {"DECLARE BYTE_MATH ON"}),
              (std::vector<std::string>{"; a_BBB _A,_B,PP7", "; s_BBB PP7,_C,_Y"}));
    EXPECT_NE(SymbolTable.Find("PP7"), -1);
    EXPECT_EQ(SymbolTable.Find("PP7H"), -1);
    Operations("X = A + B - C");
    EXPECT_NE(SymbolTable.Find("PP7H"), -1);
}

TEST_F(Parser, NestedIndexExpressionsNeverOverwriteAnOuterTemporary) {
    const OperationCase cases[] = {
        // PP7 holds the pending A + B - C while the index is compiled: the index takes PP8.
        {"X = A + B - C + ARR[A + B - C]",
         {"; a_WBW PP7,_B,PP7", "; s_WBW PP7,_C,PP7", "; a_BBW _A,_B,PP8", "; s_WBA PP8,_C,WREG",
          "; element into KVP#VAR0", "; a_WBW PP7,KVP#VAR0,_X"}},
        // Three operands: the intermediate PP7 is written before the element is read.
        {"X = A + B - ARR[A + B - C]",
         {"; a_BBW _A,_B,PP7", "; a_BBW _A,_B,PP8", "; s_WBA PP8,_C,WREG", "; element into KVP#VAR0",
          "; s_WBW PP7,KVP#VAR0,_X"}},
        // A waits in the three-operand stack entry while the element is read: the index starts at PP8.
        {"X = A + ARR[A + B - C] - C",
         {"; a_BBW _A,_B,PP8", "; s_WBA PP8,_C,WREG", "; element into KVP#VAR0", "; a_BBW _A,KVP#VAR0,PP7",
          "; s_WBW PP7,_C,_X"}},
    };
    for (const OperationCase& c : cases) EXPECT_EQ(Operations(c.line), c.operations) << c.line << "\n" << Messages();
}

struct RefusalCase {
    const char* line;
    const char* message;
};

TEST_F(Parser, RefusesWhatItCannotCompile) {
    const RefusalCase cases[] = {
        {"D = A + B - C + 1", "Cannot compile expression containing more than 3 operands when assignment is DWORD or "
                              "FLOAT. Split the expression into smaller pieces"},
        {"X = A + D - C + 1", "DWORD type variables not supported in multi-part expressions. i.e. More than 3 "
                              "operands. Split the expression into smaller pieces"},
        // A constant beyond a WORD makes the expression 32 bits as a DWORD does (either sign).
        {"X = A + B - C + 70000 >> 1", "DWORD type variables not supported in multi-part expressions. i.e. More than "
                                       "3 operands. Split the expression into smaller pieces"},
        {"X = A + B - C + -70000", "DWORD type variables not supported in multi-part expressions"},
        {"X = A + F - C + 1", "FLOAT type variables not supported in multi-part expressions. i.e. More than 3 "
                              "operands. Split the expression into smaller pieces"},
        {"T = A + B - C + 1", "Unknown or Illegal Assignment variable type"},
        {"X = A + (B + (A + (B + (A + (B + (A + 1))))))",
         "Expression needs more than the six temporaries PP7 to PP12. Split the expression into smaller pieces"},
        {"X = A + (B + (A + (B + (A + (B + ARR[A + B - C])))))",
         "Expression needs more than the six temporaries PP7 to PP12"},
        {"X = A + ~F", "Cannot complement a FLOAT type value or variable"},
        {"X = A + -T", "Cannot add a preceding sign to a BIT type variable"},
        {"X = (A + B", "Character ')' Expected But 'End Of Line' Found Instead"},
        {"X = A + B)", "Unbalanced Parenthasis"},
        {"X = A + ~1.5", "Cannot complement a FLOAT type value or variable"},
    };
    for (const RefusalCase& c : cases) {
        Operations(c.line);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.line << "\n" << Messages();
    }
    // Six levels are within the limit.
    Operations("X = A + (B + (A + (B + (A + (B + 1)))))");
    EXPECT_EQ(Messages(), "");
    // Constants alone are folded in 32 bits, however many.
    Operations("X = 1 + 2 + 3 + 70000");
    EXPECT_EQ(Messages(), "");
}

}  // namespace
}  // namespace compilertest
