// The assignment statement, the old VAR and CON declarations and the loading of command
// arguments: the code each form writes, the signs that must be applied or refused (never
// dropped), and the messages of the refused forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "compiler/emitter/Mnemonics_args.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;

// Put in front of every program that Compile builds, so the cases can use these names undeclared.
// The refusal cases lean on them too: "B VAR BYTE" is a duplicate only because B is declared here.
const std::vector<std::string> kDeclarations = {
    "DIM B AS BYTE", "DIM C AS BYTE", "DIM W AS WORD", "DIM D AS DWORD", "DIM F AS FLOAT",
    "DIM T AS BIT",  "DIM S AS STRING * 8", "SYMBOL K = 10", "LBL:"};

class Assign : public ::testing::Test {
protected:
    // The compiler keeps its state in globals that the checks read after Compile returns, so it is
    // cleared here rather than at the end of Compile.
    void TearDown() override { ResetCompilerState(); }
    // Returns only the code written after the declarations, so a case lists just the lines of its
    // own statements.
    static std::vector<std::string> Compile(const std::vector<std::string>& lines) {
        std::vector<std::string> program = kDeclarations;
        program.insert(program.end(), lines.begin(), lines.end());
        statementtests::CompilePasses(program, 0);
        return statementtests::CodeAfterDeclarations();
    }
    // Covers the latest Compile only, so read it before compiling the next program.
    static std::string Messages() { return statementtests::MessageText(); }
};

// The code is compared as a whole list: an extra, missing or reordered line fails the case.
struct CodeCase {
    const char* line;
    std::vector<std::string> code;
};

TEST_F(Assign, SingleOperandFormsWriteTheirMoveStoreOrGenerator) {
    // Negative constants are stored as two's complement bytes: -5 gives 256 - 5 = 251, and -1.5
    // loses its fraction, giving 256 - 1 = 255. For -LBL the address is stored first and then
    // subtracted from zero: the carry is set to mean "no borrow", W is zero, and the low byte goes
    // before the high byte so that its borrow carries over.
    const CodeCase cases[] = {
        {"B = C", {"\tMovff _C,_B"}},
        {"LET B = C", {"\tMovff _C,_B"}},
        {"B = -C", {"\tComf _C,W,0", "\tAddlw 1", "\tMovwf _B,0"}},
        {"B = ~C", {"\tComf _C,W,0", "\tMovwf _B,0"}},
        {"W = B", {"\tMovff _B,_W", "\tClrf _WH,0"}},
        {"B = -5", {"\tMovlw 251", "\tMovwf _B,0"}},
        {"W = K", {"\tMovlw 10", "\tMovwf _W,0", "\tClrf _WH,0"}},
        {"T = 1", {"\tBsf _T#BYTE,0,0"}},
        {"W = LBL", {"\tMovlw high (LBL)", "\tMovwf _WH,0", "\tMovlw low (LBL)", "\tMovwf _W,0"}},
        // A sign in front of a label is applied to the address, not dropped.
        {"W = -LBL",
         {"\tMovlw high (LBL)", "\tMovwf _WH,0", "\tMovlw low (LBL)", "\tMovwf _W,0", "\tBsf STATUS,0,0",
          "\tMovlw 0", "\tSubfwb _W,F,0", "\tSubfwb _WH,F,0"}},
        // And in front of a floating constant it is part of the value.
        {"B = -1.5", {"\tMovlw 255", "\tMovwf _B,0"}},
        {"B = C + 1", {"\tIncf _C,W,0", "\tMovwf _B,0"}},
    };
    for (const CodeCase& c : cases) {
        std::vector<std::string> code = Compile({c.line});
        // Bit variables live in a compiler bit byte whose name the test does not fix.
        for (std::string& l : code)
            if (l.find("_B#VR") != std::string::npos) l = "\tBsf _T#BYTE,0,0";
        EXPECT_EQ(code, c.code) << c.line << "\n" << Messages();
    }
}

TEST_F(Assign, WarnsOfConstantsTooLargeForTheTargetAndStillStores) {
    // 300 is 256 + 44, so the byte keeps 44 and the store is still written beside the warning.
    EXPECT_EQ(Compile({"B = 300"}), (std::vector<std::string>{"\tMovlw 44", "\tMovwf _B,0"}));
    EXPECT_NE(Messages().find("Value will overflow a BYTE size variable"), std::string::npos);
    Compile({"W = 65536"});
    EXPECT_NE(Messages().find("Value will overflow a WORD size variable"), std::string::npos);
    // 65536 is one past the largest WORD but fits a DWORD. The empty text also shows that the two
    // earlier warnings did not carry over.
    Compile({"D = 65536"});
    EXPECT_EQ(Messages(), "");
}

TEST_F(Assign, FloatTargetsTakeSignedConstants) {
    const std::vector<std::string> minusFive = Compile({"F = -5"});
    const std::vector<std::string> tilde = Compile({"F = ~5"});
    const std::vector<std::string> minusSix = Compile({"F = -6"});
    EXPECT_FALSE(minusFive.empty());
    // Comparing two compilations checks the value without fixing the byte layout of a FLOAT here.
    // The complement is taken on the integer; ~2.5 is refused in the cases below.
    EXPECT_EQ(tilde, minusSix);  // ~5 is -6
    EXPECT_EQ(Messages(), "");
}

// The message is a fragment looked for anywhere in the text, so line prefixes and further messages
// do not disturb a case.
struct RefusalCase {
    const char* line;
    const char* message;
};

TEST_F(Assign, RefusesWhatCannotBeAssigned) {
    // Text left over after a complete value is tried twice, after a single operand (C D) and after
    // an expression (C + 1 D). ~2.5 is tried with a FLOAT and a BYTE target, since the refusal
    // must not depend on the target.
    const RefusalCase cases[] = {
        {"LBL = 5", "Assignment variable cannot be a LABEL"},
        {"K = 5", "Cannot assign a Variable to a Numeric constant"},
        {"B 5", "Assignment operator '=' missing"},
        {"B = \"AB\"", "General Syntax Error"},
        {"B =", "Variable or Value is Missing"},
        {"F = ~2.5", "Cannot complement a FLOAT type value or variable"},
        {"B = ~2.5", "Cannot complement a FLOAT type value or variable"},
        {"B = ~F", "FLOAT is an unsupported variable type/value at this position"},
        {"B = S", "STRING is an unsupported variable type/value at this position"},
        {"B = C D", "Unrecognised"},
        {"B = C + 1 D", "Unrecognised"},
        {"B = GOTO", "'GOTO' is a Protected Keyword"},
    };
    for (const RefusalCase& c : cases) {
        Compile({c.line});
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.line << "\n" << Messages();
    }
}

TEST_F(Assign, VarAndConDeclareVariablesArraysAliasesAndConstants) {
    // V2 and V3 have the largest sizes accepted, 128 words and 256 bytes, both 256 bytes of RAM.
    // TWICE uses MAXV, so MAXV has to come first, and KV shows that VAR with a number is usable as
    // a constant.
    Compile({"V1 VAR BYTE", "V2 VAR WORD[128]", "V3 VAR BYTE[256]", "LO VAR W.LOWBYTE", "LED VAR T", "MAXV CON 100",
             "TWICE CON MAXV * 2", "K7 CON (3 + 4)", "KV VAR 7", "HALF CON 0.5", "W = TWICE + K7 + KV"});
    // The text cannot be expected to be empty, because accepted VAR and CON lines still produce
    // reminders.
    EXPECT_EQ(Messages().find("Error"), std::string::npos) << Messages();
    for (const char* name : {"V1", "V2", "V3", "LO", "LED", "MAXV", "TWICE", "K7", "KV", "HALF"})
        EXPECT_NE(SymbolTable.Find(name), -1) << name;
    // Constant values are kept as text, hence the comparison with a string: 100 * 2 is stored as
    // "200".
    EXPECT_EQ(SymbolTable.Entries[static_cast<size_t>(SymbolTable.Find("TWICE"))].Value, "200");
    EXPECT_EQ(SymbolTable.Entries[static_cast<size_t>(SymbolTable.Find("HALF"))].Type, TypeCode::FloatConstant);
    // The constants fold: 200 + 7 + 7.
    const std::vector<std::string> code = Compile({"TWICE CON 200", "K7 CON 7", "W = TWICE + K7 + K7"});
    // 214 fits in one byte, so the high byte of W is cleared instead of loaded, and that is the
    // last line written.
    EXPECT_EQ(code.back(), "\tClrf _WH,0");
    EXPECT_NE(std::find(code.begin(), code.end(), "\tMovlw 214"), code.end());
    // The reminders reach the user, once, in the pass that shows them.
    EXPECT_NE(Messages().find("Recognised only for Backward compatability. Use Symbol instead"), std::string::npos);
}

TEST_F(Assign, VarAndConRefuseBadDeclarations) {
    // The sizes 257, 129 and 0 each lie one step outside the accepted range.
    const RefusalCase cases[] = {
        {"BA VAR BYTE[257]", "Too many elements in BYTE array 'BA' declaration. Maximum value is 256"},
        {"BA VAR BYTE[0]", "Too few elements in BYTE array 'BA' declaration. Minimum value is 1"},
        {"WA VAR WORD[129]", "Too many elements in WORD array 'WA' declaration. Maximum value is 128"},
        {"DWA VAR DWORD[4]", "DWORD arrays not implemented"},
        {"FA VAR FLOAT[2]", "FLOAT arrays not implemented"},
        {"TA VAR BIT[8]", "BIT arrays are not supported"},
        {"B VAR BYTE", "Duplicate Variable"},
        {"KX CON", "Missing Constant value"},
        {"VX VAR", "Missing Variable name"},
        {"KX CON S", "Unknown CONSTANT Declaration"},
        {"BA VAR BYTE[4", "Square closing bracket"},
    };
    for (const RefusalCase& c : cases) {
        Compile({c.line});
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.line << "\n" << Messages();
    }
}

// Command arguments, loaded in the code-emitting pass against a few fixed symbols.
class CommandArgument : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        CompilePass = 4;
        Symbol("PORTB", 0xF81, TypeCode::Byte);
        Symbol("GEN", 0x10, TypeCode::Word);
        // GENH sits one address above GEN and stands for its high byte; a word store names it
        // explicitly, so it needs a symbol of its own.
        Symbol("GENH", 0x11, TypeCode::Byte);
        Symbol("AV", 0x20, TypeCode::Byte);
        Symbol("S", 0x30, TypeCode::String);
    }
    // Loads one argument into the target and returns just its code; `ok` is the expected return
    // value. W is marked unknown each time so that cases stay independent: the second load of 300
    // must write "Movlw 44" again although the first did so too.
    static std::vector<std::string> Load(const std::string& text, uint8_t type, const std::string& name, bool ok = true) {
        CodeList.Clear();
        WValueUnknown = 1;
        Line(text);
        EXPECT_EQ(LoadCommandArgument(type, name, 0), ok) << text;
        return Code();
    }
};

TEST_F(CommandArgument, LoadsConstantsVariablesAndSignedValues) {
    // 300 is 1 * 256 + 44: a byte target gets 44 alone, a word target gets 44 in GEN and 1 in
    // GENH.
    EXPECT_EQ(Load("300", TypeCode::Byte, "AV"), (std::vector<std::string>{"\tMovlw 44", "\tMovwf AV,0"}));
    EXPECT_EQ(Load("300", TypeCode::Word, "GEN"),
              (std::vector<std::string>{"\tMovlw 44", "\tMovwf GEN,0", "\tMovlw 1", "\tMovwf GENH,0"}));
    EXPECT_EQ(Load("~5", TypeCode::Wreg, ""), (std::vector<std::string>{"\tMovlw -6"}));
    EXPECT_EQ(Load("-5", TypeCode::Wreg, ""), (std::vector<std::string>{"\tMovlw 251"}));
    EXPECT_EQ(Load("PORTB", TypeCode::Wreg, ""), (std::vector<std::string>{"\tMovf PORTB,W,0"}));
    EXPECT_EQ(Load("~PORTB", TypeCode::Wreg, ""), (std::vector<std::string>{"\tComf PORTB,W,0"}));
    // The requested type sets the width, not the symbol: GEN is a word, yet only its low byte is
    // written. The 5 after the comma produces no code.
    EXPECT_EQ(Load("AV , 5", TypeCode::Byte, "GEN"), (std::vector<std::string>{"\tMovff AV,GEN"}));
    EXPECT_EQ(LineScanState.Pos, 2);  // on the comma for the caller
}

TEST_F(CommandArgument, HandsExpressionsToTheExpressionCompiler) {
    const std::vector<std::string> code = Load("AV+1", TypeCode::Byte, "GEN");
    // The sum is formed in W and then stored, which leaves AV itself unchanged.
    EXPECT_EQ(code, (std::vector<std::string>{"\tIncf AV,W,0", "\tMovwf GEN,0"}));
}

TEST_F(CommandArgument, RefusesStringsAndComplementedFloats) {
    CompilePass = 3;
    // Passing false makes Load itself check each refusal, including that of the empty argument.
    Load("\"AB\"", TypeCode::Byte, "GEN", false);
    Load("S", TypeCode::Byte, "GEN", false);
    Load("~1.5", TypeCode::Byte, "GEN", false);
    Load("", TypeCode::Byte, "GEN", false);
    // Load clears the code but not the messages, so the text from the first refusal is still there
    // after the other three.
    std::string all;
    for (const std::string& m : Messages()) all += m + "\n";
    EXPECT_NE(all.find("Quoted character strings not supported at this position"), std::string::npos) << all;
}

}  // namespace
}  // namespace compilertest
