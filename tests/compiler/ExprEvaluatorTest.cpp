// The compile-time evaluators and the operand pre-scan, on tables of expressions: every operator
// folded, precedence, brackets, wrap-around, the refusals and where each leaves the scan position.
#include <cmath>

#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

class ExprEvaluator : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        CompilePass = 3;  // the pass that reports
        Symbol("COUNT", 0x123, TypeCode::Byte);
        Symbol("TOTAL", 0x40, TypeCode::Word);
        Symbol("BIG", 0x60, TypeCode::Dword);
        Symbol("FV", 0x70, TypeCode::Float);
        AddConstant("LIMIT", "100", TypeCode::IntConstant);
        AddConstant("HALF", "0.5", TypeCode::FloatConstant);
        CompilePass = 1;
        DefineLabel("START");
        CompilePass = 3;
    }
    static void AddConstant(const std::string& name, const std::string& value, uint8_t type) {
        SymbolEntry e;
        e.Name = name;
        e.Value = value;
        e.Type = type;
        e.StorageClass = StorageClass::NoRam;
        SymbolTable.Append(e);
    }
    static uint32_t Eval(const std::string& text) {
        Line(text);
        return EvaluateConstantExpression();
    }
    static std::string LastError() {
        for (const auto& m : Messages())
            if (m.find("Error") != std::string::npos) return m;
        return "";
    }
};

struct IntCase {
    const char* text;
    uint32_t value;
};

// The value with its sign, as conditions, selectors and the pre-scan read it; the pre-scan
// weighs a constant expression without a word said (a division by zero is the compile's to report)
// and leaves the scan where it was.
TEST_F(ExprEvaluator, GivesTheSignedValueAndWeighsQuietly) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {{"5 - 10", -5}, {"0 - 70000", -70000}, {"4294967295", 4294967295LL}, {"4294967295 + 1", 0},
                 {"128 | -300", -300}, {"~5", -6}, {"-(2 + 3)", -5}, {"2147483647 + 2147483647", 4294967294LL},
                 {"4294967295 + 4294967295", -2}};
    for (const auto& c : cases) {
        ResetCompilerState();
        SetUp();
        Line(c.text);
        EXPECT_EQ(EvaluateSignedConstantExpression(), c.value) << c.text;
        ResetCompilerState();
        SetUp();
        Line(c.text);
        const int32_t at = LineScanState.Pos;
        EXPECT_EQ(WeighConstantExpression(), c.value) << c.text;
        EXPECT_EQ(LineScanState.Pos, at) << c.text;
    }
    ResetCompilerState();
    SetUp();
    Line("5 / 0 + 3");
    WeighConstantExpression();
    EXPECT_EQ(LastError(), "");
}

TEST_F(ExprEvaluator, FoldsEveryIntegerOperatorWithItsPrecedence) {
    const IntCase cases[] = {
        {"2 + 3 * 4", 14},           {"(2 + 3) * 4", 20},          {"1 << 2 + 1", 8},
        {"0 - 1", 4294967295u},      {"7 / 2", 3},                 {"7 // 2", 1},
        {"300 */ 256", 300},         {"70000 ** 65536", 4464},     {"1 << 33", 2},
        {"256 >> 4", 16},            {"3 MAX 7", 7},               {"3 MIN 7", 3},
        // MAX and MIN compare 32 bits without a sign, as the run-time members do: -1 is the largest.
        {"-1 MAX 5", 4294967295u},   {"3 MAX -5", 4294967291u},    {"3 MIN -5", 3},
        {"-(2 + 3)", 4294967291u},   {"~(0)", 4294967295u},
        {"~5", 4294967290u},         {"12 & 10", 8},               {"12 | 3", 15},
        {"12 ^ 10", 6},              {"$FF + %101", 260},          {"\"A\" + 1", 66},
        {"2 * 3 & 7", 6},            {"1 + 2 | 4", 7},             {"10 - 2 - 3", 5},
        {"100 / 5 / 2", 10},         {"LIMIT * 2", 200},           {"COUNT + 0", 0x123},
        {"4294967295 + 2", 1},       {"65536 * 65536", 0},         {"((((7))))", 7},
        // Signed values: division and remainder round towards zero, the remainder takes the
        // dividend's sign (read unsigned, 100000 / -5 was 0 and 100000 // -7 was 100000).
        {"100000 / -5", 4294947296u}, {"100000 // -7", 5},         {"-7 // 2", 4294967295u},
        {"-7 / 2", 4294967293u},     {"4294967295 / 2", 2147483647}, {"-8 >> 1", 0x7FFFFFFCu},
    };
    for (const IntCase& c : cases) {
        ResetCompilerState();
        SetUp();
        EXPECT_EQ(Eval(c.text), c.value) << c.text;
        EXPECT_EQ(LastError(), "") << c.text;
    }
}

TEST_F(ExprEvaluator, StopsAtAComparisonAndLeavesThePositionOnePastIt) {
    Line("A + 1 < B");
    Line("3 + 4 < 9");
    EXPECT_EQ(EvaluateConstantExpression(), 7u);
    EXPECT_EQ(LineScanState.Pos - 1, 6);  // the caller steps back onto '<'
    Line("5 , 6");
    EXPECT_EQ(EvaluateConstantExpression(), 5u);
    EXPECT_EQ(UpperAt(LineScanState.Pos - 1), ',');
}

TEST_F(ExprEvaluator, RefusesDivisionByZeroAndGoesOnWithZero) {
    for (const char* text : {"5 / 0", "5 // 0", "5 */ 0", "5 ** 0"}) {
        ResetCompilerState();
        SetUp();
        EXPECT_EQ(Eval(text), 0u) << text;
        EXPECT_NE(LastError().find("Division by Zero error"), std::string::npos) << text;
    }
    // The report ends the line: nothing after it is read, and outside the reporting pass nothing
    // is said.
    ResetCompilerState();
    SetUp();
    CompilePass = 2;
    EXPECT_EQ(Eval("5 / 0 + 3"), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ExprEvaluator, ReportsLabelsDigAndRevWithoutGuessingAValue) {
    EXPECT_EQ(Eval("START + 1"), 0u);
    EXPECT_NE(LastError().find("Labels not allowed within a constant expression"), std::string::npos);
    ResetCompilerState();
    SetUp();
    EXPECT_EQ(Eval("123 DIG 1"), 0u);
    EXPECT_NE(LastError().find("Unnecessary DIG expression of two constant values"), std::string::npos);
    ResetCompilerState();
    SetUp();
    EXPECT_EQ(Eval("123 REV 4"), 0u);
    EXPECT_NE(LastError().find("Unnecessary REV expression of two constant values"), std::string::npos);
    ResetCompilerState();
    SetUp();
    Eval("(1 + 2");
    EXPECT_NE(LastError().find("Character ')' Expected But 'End Of Line' Found Instead"), std::string::npos);
}

struct FloatCase {
    const char* text;
    double value;
    const char* valueText;
};

TEST_F(ExprEvaluator, FoldsFloatingExpressions) {
    const FloatCase cases[] = {
        {"1.5 * 2", 3.0, "3.0"},         {"~1.0", 4294967294.0, "4.294967e+09"},
        {"7.5 // 2", 1.5, "1.5"},        {"-(1.5 + 1)", -2.5, "-2.5"},
        {"HALF + LIMIT", 100.5, "100.5"}, {"1 / 3.0", 1.0 / 3.0, "0.3333333"},
        {"0.1 + 0.2 - 0.3", 0.1 + 0.2 - 0.3, "5.551115e-17"},
    };
    for (const FloatCase& c : cases) {
        ResetCompilerState();
        SetUp();
        Line(c.text);
        EXPECT_DOUBLE_EQ(EvaluateFloatConstantExpression(), c.value) << c.text;
        EXPECT_EQ(CurrentSymbol.Value, c.valueText) << c.text;
        EXPECT_EQ(LastError(), "") << c.text;
    }
}

TEST_F(ExprEvaluator, RefusesOperatorsWithoutAFloatingMeaning) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.5 & 1", "AND"},  {"1.5 | 1", "OR"},   {"1.5 ^ 1", "XOR"},         {"1.5 << 1", "Shift Left"},
        {"1.5 >> 1", "Shift Right"}, {"1.5 */ 2", "*/"}, {"1.5 ** 2", "**"}, {"1.5 MAX 2", "MIN/MAX"},
        {"1.5 DIG 2", "DIG"},  {"1.5 REV 2", "REV"},
    };
    for (const auto& c : cases) {
        ResetCompilerState();
        SetUp();
        Line(c.first);
        EXPECT_DOUBLE_EQ(EvaluateFloatConstantExpression(), 1.5) << c.first;
        EXPECT_NE(LastError().find(std::string("Floating point not supported with ") + c.second), std::string::npos)
            << c.first << ": " << LastError();
    }
    ResetCompilerState();
    SetUp();
    Line("1.5 / 0");
    EXPECT_DOUBLE_EQ(EvaluateFloatConstantExpression(), 0.0);
    EXPECT_NE(LastError().find("Division by Zero error"), std::string::npos);
    ResetCompilerState();
    SetUp();
    Line("COUNT + 1.5");
    EvaluateFloatConstantExpression();
    EXPECT_NE(LastError().find("General Syntax Error"), std::string::npos);
}

struct ScanCase {
    const char* text;
    int32_t count;
    uint8_t allIntegers, floatConstants, dword, hasFloat, function;
};

TEST_F(ExprEvaluator, PrescanCountsOperandsAndFlagsTheirKinds) {
    const ScanCase cases[] = {
        {"5", 1, 1, 0, 0, 0, 0},
        {"2 * (3 + 4)", 3, 1, 0, 0, 0, 0},
        {"1.5 * 2", 2, 0, 1, 0, 1, 0},
        {"BIG + 1", 2, 0, 0, 1, 0, 0},
        {"FV * 2", 2, 0, 0, 0, 1, 0},
        {"SIN(COUNT) + 1", 2, 0, 0, 0, 1, 1},
        {"ABS(COUNT + TOTAL) + 1", 2, 0, 0, 0, 0, 1},
        {"LOOKUP COUNT, [1, 2]", 1, 0, 0, 0, 1, 1},
        {"COUNT + TOTAL * 2 - LIMIT", 4, 0, 0, 0, 0, 0},
        {"COUNT MAX 3 MIN 9 REV 2 DIG 1", 5, 0, 0, 0, 0, 0},
        {"COUNT << 2 >> 1", 3, 0, 0, 0, 0, 0},
        {"LIMIT * 2 + \"A\"", 3, 1, 0, 0, 0, 0},
        {"HALF + 1", 2, 0, 1, 0, 1, 0},
        {"-COUNT", 1, 0, 0, 0, 0, 0},
    };
    for (const ScanCase& c : cases) {
        ResetCompilerState();
        SetUp();
        Line(c.text);
        EXPECT_EQ(CountOperands(), c.count) << c.text;
        EXPECT_EQ(LineScanState.Pos, 0) << c.text;
        EXPECT_EQ(ExpressionScanFlags.AllIntegerConstants, c.allIntegers) << c.text;
        EXPECT_EQ(ExpressionScanFlags.FloatConstantExpression, c.floatConstants) << c.text;
        EXPECT_EQ(ExpressionScanFlags.HasDword, c.dword) << c.text;
        EXPECT_EQ(ExpressionScanFlags.HasFloat, c.hasFloat) << c.text;
        EXPECT_EQ(ExpressionScanFlags.UnfoldableFunction, c.function) << c.text;
        EXPECT_EQ(LastError(), "") << c.text;
    }
}

// A constant part beside variables is worked out with its signs in 32 bits and decides the width
// by its value, as a whole constant expression does: outside 0 to 65535 it needs 32 bits. The parts
// are the largest runs of constants: a bracket, a shift, a run at the start of a level, a term of
// constants later in a sum, a function's argument. A term inside a larger part does not count on
// its own ((2 * -3 + 10) is 4). Brackets and shifts went unweighed: (-1 >> 8) ^ COUNT, TOTAL +
// (1 - 65535) and 65535 ^ -5 ^ TOTAL were worked in 16 bits.
TEST_F(ExprEvaluator, PrescanWeighsTheLargestConstantPartsBesideVariables) {
    const struct {
        const char* text;
        uint8_t wide;
    } cases[] = {
        // In brackets, of every operator.
        {"TOTAL + (-1000 + -255)", 1},   {"COUNT * (-128 + -128)", 1},   {"TOTAL + (1 - 65535)", 1},
        {"TOTAL & (-3 / -65536)", 1},    {"COUNT ^ (1 | -255)", 1},      {"(1000 | -255) / COUNT", 1},
        {"TOTAL // (-1000 | 0)", 1},     {"COUNT - (256 ^ -127)", 1},    {"COUNT & (-32768 | -5)", 1},
        {"TOTAL | (-32768 + 32767)", 1}, {"~COUNT // (255 ^ -1)", 1},    {"COUNT * (-1 & -2)", 1},
        {"COUNT + (10 - 5)", 0},         {"COUNT | (255 ^ 1)", 0},       {"COUNT * (2 * -3 + 10)", 0},
        {"COUNT + (-(2 + 3))", 1},       {"COUNT + -(2 + 3)", 1},        {"COUNT + ((0 - 1) + 1)", 0},
        // Made by a shift, in brackets or at the level of shifts.
        {"(-1 >> 8) ^ COUNT", 1},        {"COUNT * (-32767 << 12)", 1},  {"TOTAL | (3 << 15)", 1},
        {"(32767 << 8) - ~TOTAL", 1},    {"COUNT // (-32767 >> 0)", 1},  {"(-128 >> 15) - TOTAL", 1},
        {"COUNT + (-3 >> 0)", 1},        {"TOTAL | (1 << 3)", 0},        {"(256 >> 4) + COUNT", 0},
        {"COUNT << (40 - 39)", 0},       {"-1 >> 8 + COUNT", 0},         {"1 << 20 - COUNT", 0},
        // A run at the start of a level, and a later term of constants.
        {"65535 ^ -5 ^ TOTAL", 1},       {"-32768 | 32768 - COUNT", 1},  {"-3 & -32767 * TOTAL", 1},
        {"1000 ^ -32768 | ~COUNT", 1},   {"TOTAL + 32767 * 26", 1},      {"COUNT | -256 / -127", 0},
        {"-255 * 2 + TOTAL", 1},         {"2 * 3 + 4 + TOTAL", 0},       {"TOTAL + 2 * 3 - 4", 0},
        {"5 - 10 + 20 + COUNT", 0},      {"5 - 10 + COUNT", 1},          {"COUNT - 5 - 10", 0},
        // A function's argument of constants alone.
        {"ABS(32767 * -32767) / 63", 1}, {"ABS(5 - 10) + COUNT", 1},     {"ABS(10 - 5) + COUNT", 0},
        // Single constants go by their magnitude.
        {"COUNT + -5", 0},               {"TOTAL * (-5)", 0},            {"COUNT + 70000", 1},
    };
    for (const auto& c : cases) {
        ResetCompilerState();
        SetUp();
        Line(c.text);
        CountOperands();
        EXPECT_EQ(ExpressionScanFlags.WideConstant, c.wide) << c.text;
        EXPECT_EQ(LineScanState.Pos, 0) << c.text;
        EXPECT_EQ(LastError(), "") << c.text;
    }
}

TEST_F(ExprEvaluator, PrescanFindsTheEndAndTheStampSetting) {
    Line("COUNT < 5");
    EXPECT_EQ(CountOperands(), 1);
    EXPECT_EQ(ExpressionScanLast, 6);
    EXPECT_EQ(UpperAt(ExpressionScanEnd - 1), '<');

    StampCompatibleCos = 1;
    Line("COS(COUNT) + 1");
    EXPECT_EQ(CountOperands(), 2);
    EXPECT_EQ(ExpressionScanFlags.HasFloat, 0);

    Line("START + 1");
    ExpressionScanFlags.LabelPresent = 0;
    EXPECT_EQ(CountOperands(), 2);
    EXPECT_EQ(ExpressionScanFlags.LabelPresent, 1);
    EXPECT_EQ(ExpressionScanFlags.AllIntegerConstants, 0);

    Line("\"AB\" + 1");
    EXPECT_EQ(CountOperands(), 2);
    ASSERT_FALSE(ScannedOperands.empty());
    EXPECT_EQ(ScannedOperands[0].TypeCode, TypeCode::QuotedString);

    Line("COUNT + ~1.5");
    CountOperands();
    EXPECT_NE(LastError().find("Cannot complement a FLOAT type value or variable"), std::string::npos);
}

// A count kept for the next one gives what a scan of the same place gives; where anything the scan
// reads has changed since, or where the kept count reported, the next count scans.
TEST_F(ExprEvaluator, KeptCountIsTheScansOwnAnswer) {
    for (const char* text : {"COUNT + TOTAL * 2 - LIMIT", "ABS(COUNT + TOTAL) + 1", "START + 1", "-255 * 2 + TOTAL",
                             "1.5 * 2", "BIG << 2 >> 1", "LIMIT * 2 + \"A\""}) {
        ResetCompilerState();
        SetUp();
        Line(text);
        const int32_t n = CountOperands();
        const ExpressionScanFlagsRecord flags = ExpressionScanFlags;
        const std::vector<ScannedOperand> operands = ScannedOperands;
        const int32_t end = ExpressionScanEnd, last = ExpressionScanLast;
        KeepCountForNext();
        ExpressionScanFlags = ExpressionScanFlagsRecord();
        ExpressionScanFlags.LabelPresent = flags.LabelPresent;
        ScannedOperands.clear();
        ExpressionScanEnd = ExpressionScanLast = -1;
        EXPECT_EQ(CountOperands(), n) << text;
        EXPECT_EQ(ExpressionScanFlags.AllIntegerConstants, flags.AllIntegerConstants) << text;
        EXPECT_EQ(ExpressionScanFlags.FloatConstantExpression, flags.FloatConstantExpression) << text;
        EXPECT_EQ(ExpressionScanFlags.HasDword, flags.HasDword) << text;
        EXPECT_EQ(ExpressionScanFlags.HasFloat, flags.HasFloat) << text;
        EXPECT_EQ(ExpressionScanFlags.UnfoldableFunction, flags.UnfoldableFunction) << text;
        EXPECT_EQ(ExpressionScanFlags.WideConstant, flags.WideConstant) << text;
        EXPECT_EQ(ExpressionScanEnd, end) << text;
        EXPECT_EQ(ExpressionScanLast, last) << text;
        ASSERT_EQ(ScannedOperands.size(), operands.size()) << text;
        for (size_t i = 0; i < operands.size(); ++i) {
            EXPECT_EQ(ScannedOperands[i].Name, operands[i].Name) << text;
            EXPECT_EQ(ScannedOperands[i].TypeCode, operands[i].TypeCode) << text;
        }
        EXPECT_EQ(LineScanState.Pos, 0) << text;
        EXPECT_EQ(LastError(), "") << text;
    }
    // Another place: its own count.
    Line("COUNT + 1");
    CountOperands();
    KeepCountForNext();
    Line("COUNT + 1 + TOTAL");
    EXPECT_EQ(CountOperands(), 3);
    // A name declared since the kept count: the scan sees the DWORD.
    Line("NEWV + 1");
    CountOperands();
    EXPECT_EQ(ExpressionScanFlags.HasDword, 0);
    KeepCountForNext();
    Symbol("NEWV", 0x50, TypeCode::Dword);
    EXPECT_EQ(CountOperands(), 2);
    EXPECT_EQ(ExpressionScanFlags.HasDword, 1);
    // A count that reported is not kept: the next one reports again.
    Line("COUNT + ~1.5");
    CountOperands();
    EXPECT_NE(LastError(), "");
    KeepCountForNext();
    MessageList.lines.clear();
    DiagnosticState.LineHasError = 0;
    Line("COUNT + ~1.5");
    CountOperands();
    EXPECT_NE(LastError().find("Cannot complement a FLOAT type value or variable"), std::string::npos);
}

}  // namespace
}  // namespace compilertest
