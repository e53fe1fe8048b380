// The float and 8.8 fixed-point function compilers through the compiler's passes: constant
// arguments fold without a routine call, variables go through the routines with the conversions
// their types need, POW addresses its base through FSR1, and the refusals and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using statementtests::CodeLines;
using statementtests::CompilePasses;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DIM BV AS BYTE", "DIM WV AS WORD", "DIM WX AS WORD", "DIM DV AS DWORD", "DIM FV AS FLOAT", "DIM GV AS FLOAT",
};

struct Compiled {
    std::string code;
    std::string messages;
};

// Puts the declarations before the case and END after it, runs the passes, then copies the code
// and messages out. The result owns its strings, so a test can hold two results side by side.
Compiled Compile(std::vector<std::string> lines) {
    std::vector<std::string> all = kDeclarations;
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back("END");
    CompilePasses(all, 0);
    Compiled c;
    // Ending each line with a newline lets a pattern run over two instructions, or close with \n
    // so that an operand must match to its end.
    for (const std::string& l : CodeLines()) c.code += l + "\n";
    c.messages = MessageText();
    return c;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FloatFunctionText, ConstantArgumentsFoldWithoutACall) {
    struct Case {
        const char* line;
        const char* stored;  // a line of the constant's store
    };
    // The exponent byte is biased by 127: 0.841471 lies between 0.5 and 1, giving 127 - 1 = 126,
    // and 0.367879 lies between 0.25 and 0.5, giving 125. For a BYTE the fraction is dropped, so
    // SIN 1 stores 0 and the store is a Clrf.
    for (const Case& c : std::vector<Case>{
             {"FV = SIN 1", "\tMovlw 126"},  // 0.841471: exponent byte 126
             {"WV = LOG10 100", "\tMovlw 2"},
             {"FV = EXP -1", "\tMovlw 125"},  // 0.367879: exponent byte 125
             {"BV = SQR(16)", "\tMovlw 4"},
             {"BV = SIN 1", "\tClrf BV"},
         }) {
        const Compiled got = Compile({c.line});
        EXPECT_EQ(got.messages, "") << c.line;
        // Float routines such as FPCOS@32 carry this ending; conversions such as Int16@ToFl32 do
        // not.
        EXPECT_FALSE(Has(got.code, "@32")) << c.line << "\n" << got.code;
        EXPECT_TRUE(Has(got.code, c.stored)) << c.line << "\n" << got.code;
    }
}

TEST(FloatFunctionText, VariablesGoThroughTheRoutines) {
    struct Case {
        const char* line;
        std::vector<const char*> calls;  // in this order
    };
    // The order follows the evaluation: integer arguments become floats before the call, and a
    // float result becomes an integer after it. FPA@32 precedes FPSIN@32 when the sum is the
    // argument, but follows FPSQR@32 when 1 is added to the root.
    for (const Case& c : std::vector<Case>{
             {"WV = COS WX", {"Int16@ToFl32", "FPCOS@32", "Fl32@ToInt32"}},
             {"GV = SQR FV", {"FPSQR@32"}},
             {"FV = LOG DV", {"Int32@ToFl32", "FPLOG@32"}},
             {"FV = SIN(-FV + GV)", {"FPA@32", "FPSIN@32"}},
             {"FV = ATAN(BV)", {"Int08@ToFl32", "FPATAN@32"}},
             {"GV = SQR(FV) + 1", {"FPSQR@32", "FPA@32"}},
         }) {
        const Compiled got = Compile({c.line});
        EXPECT_EQ(got.messages, "") << c.line;
        size_t at = 0;
        for (const char* call : c.calls) {
            const size_t found = got.code.find(call, at);
            EXPECT_NE(found, std::string::npos) << c.line << ": " << call << "\n" << got.code;
            // The next search starts at this match, which enforces the order. A call that is not
            // found leaves the position alone, so the later ones are still looked for.
            if (found != std::string::npos) at = found;
        }
    }
}

TEST(FloatFunctionText, PowAddressesItsBaseThroughFsr1) {
    const Compiled own = Compile({"GV = POW(FV, 3.0)"});
    EXPECT_EQ(own.messages, "");
    // A base that is already a float is addressed in place.
    EXPECT_TRUE(Has(own.code, "\tLfsr 1,FV\n")) << own.code;
    EXPECT_TRUE(Has(own.code, "FPPOW@32")) << own.code;
    const Compiled converted = Compile({"GV = POW(WV, FV)"});
    EXPECT_EQ(converted.messages, "");
    EXPECT_TRUE(Has(converted.code, "Int16@ToFl32")) << converted.code;
    // FSR1 must not point at WV itself, which holds a two-byte integer; the base has to be the
    // converted float.
    EXPECT_FALSE(Has(converted.code, "\tLfsr 1,WV\n")) << converted.code;
}

TEST(FloatFunctionText, StampCompatibleFormsUseTheIntegerRoutines) {
    const Compiled sine = Compile({"DECLARE STAMP_COMPATIBLE_SIN = ON", "BV = SIN BV"});
    // The messages are printed on failure but not required to be empty.
    EXPECT_FALSE(Has(sine.code, "FPSIN@32")) << sine.messages << sine.code;
    const Compiled root = Compile({"DECLARE STAMP_COMPATIBLE_SQR = ON", "WV = SQR WX"});
    EXPECT_FALSE(Has(root.code, "FPSQR@32")) << root.messages << root.code;
    EXPECT_TRUE(Has(root.code, "sqr@")) << root.messages << root.code;
}

// An empty argument of a function, in an assignment, an expression or a condition, is the one
// message "Variable or Value is Missing!" at its line, as the functions' compilers give it (the
// operand scan said "Value Expected!" first).
TEST(FloatFunctionText, AnEmptyArgumentIsAMissingValue) {
    // Compared as a whole, so a second message or another line number fails the case.
    const std::string missing = "Error at Line [7]\tIn file [T.BAS]\t*** Variable or Value is Missing! ***\n";
    for (const char* line : {"FV = POW(2, )", "FV = POW(, 2)", "FV = POW(BV,)", "FV = POW 2,", "FV = 1 + POW(2, )",
                             "FV = POW(2, ) * GV", "FV = POW()", "FV = SIN()", "FV = ATAN( ) + 1", "WV = ABS()",
                             "BV = GETBIT WV,", "BV = DIG WV,", "WV = FIX8_8ADD(WV, )", "IF POW(2, ) > FV THEN BV = 1",
                             "IF FV < POW(, 2) THEN BV = 1"}) {
        const Compiled got = Compile({line});
        EXPECT_EQ(got.messages, missing) << line;
    }
    // Filled in, the same forms compile.
    for (const char* line : {"FV = POW(2, BV)", "FV = 1 + POW(2, GV)", "FV = SIN(GV)", "BV = GETBIT WV, 3"}) {
        const Compiled got = Compile({line});
        EXPECT_EQ(got.messages, "") << line;
    }
}

TEST(FixedPointText, ConstantsConvertWhileCompiling) {
    struct Case {
        const char* line;
        const char* stored;
    };
    // The scale is 256: 1.5 becomes 384, or $0180, so the high byte WVH gets 1, and 7 becomes
    // $0700. Read as signed, $FE80 is -384, which is -1.5 again; its result -2 is $FFFE, so WVH is
    // set to all ones.
    for (const Case& c : std::vector<Case>{
             {"WV = FLOATTOFIX8_8(1.5)", "\tMovlw 1\n\tMovwf WVH"},  // 384
             {"WV = INTTOFIX8_8(3 + 4)", "\tMovlw 7\n\tMovwf WVH"},  // 1792
             {"WV = FLOATTOFIX8_8(0.001953125)", "\tClrf WVH"},      // half of 1/256 to the even 0
             {"WV = FIX8_8TOINT(-1.5)", "\tSetf WVH"},               // -2, as the run-time code rounds
             {"WV = FIX8_8TOINT($FE80)", "\tSetf WVH"},
         }) {
        const Compiled got = Compile({c.line});
        EXPECT_EQ(got.messages, "") << c.line;
        EXPECT_TRUE(Has(got.code, c.stored)) << c.line << "\n" << got.code;
    }
}

TEST(FixedPointText, Refusals) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is matched as a part of the text, without its line and file. FIX8_8ADD is
    // refused here with both arguments filled in, while an empty one gives the missing-value
    // message instead.
    for (const Case& c : std::vector<Case>{
             {"BV = FLOATTOFIX8_8(1.5)", "Assignment variable must be a WORD sized variable"},
             {"WV = FIX8_8DIV(WX, 0)", "Division by Zero"},
             {"WV = FIX8_8ADD(WV, WX)", "'FIX8_8ADD' is not supported"},
             {"WV = FIX8_8TOINT(-WX)", "General Syntax Error"},
             {"WV = FIX8_8TOINT(WX + 1)", "Expressions not supported"},
         }) {
        const Compiled got = Compile({c.line});
        EXPECT_TRUE(Has(got.messages, c.message)) << c.line << ": " << got.messages;
    }
}

}  // namespace
}  // namespace compilertest
