// The integer functions and bit statements through the whole compiler: the errors of the kinds no
// rule takes, and the generated text of the forms other tools and readers rely on.
#include <gtest/gtest.h>

#include <string>

#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

// Runs the built compiler on short BASIC snippets and checks the two text files it leaves behind.
// Each test hands its lines to CompileLines, which puts these declarations in front and END
// behind, runs the compiler in a temporary folder and returns both texts. The message test
// searches the .kve text, while the golden tests look mainly at the .asm text.
const char* kDeclarations =
    "DIM B AS BYTE\nDIM B2 AS BYTE\nDIM W AS WORD\nDIM D AS DWORD\nDIM F AS FLOAT\nDIM T AS BIT\n"
    "DIM S AS STRING * 5\nDIM A[4] AS BYTE\n";
// The source line of the first test statement: the declarations above fill eight lines, six in the
// first literal and two in the second. A DIM added or removed there must be matched here.
constexpr int kFirstLine = 9;

struct Compiled {
    std::string result;  // the .kve file
    std::string code;    // the .asm file
};

// Neither the result of RunProcess nor the captured output is passed on, so a failed run shows up
// as missing text in the caller's searches.
Compiled CompileLines(const std::string& lines) {
    static int n = 0;
    platform::TempFolder tmp("tarvel-intfn-");
    Compiled c;
    if (!tmp.ok()) return c;
    const std::string stem = "f" + std::to_string(n++);
    const auto source = testsupport::WriteFile(tmp.path() / (stem + ".bas"), kDeclarations + lines + "\nEND\n");
    std::string output;
    platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}, platform::ChildOutput::Pipe, &output);
    platform::TextList result, code;
    if (result.LoadFromFile(tmp.path() / (stem + ".kve"))) c.result = result.Text();
    if (code.LoadFromFile(tmp.path() / (stem + ".asm"))) c.code = code.Text();
    return c;
}

TEST(IntegerFunctionMessages, KindsNoRuleTakesAreErrors) {
    struct Case {
        const char* line;
        const char* text;
    };
    // The texts must match the compiler's own letter for letter, spelling included. The bit
    // numbers lie past the variable's width: a WORD ends at bit 15, so 16 is the first one
    // refused.
    const Case cases[] = {
        {"SETBIT B, 9", "Bit number 9 is beyond the variable 'B' (bits 0 to 7)"},
        {"CLEARBIT W, 16", "Bit number 16 is beyond the variable 'W' (bits 0 to 15)"},
        {"B2 = GETBIT D, 32", "Bit number 32 is beyond the variable 'D' (bits 0 to 31)"},
        {"LOADBIT B, 8, 1", "Bit number 8 is beyond the variable 'B' (bits 0 to 7)"},
        {"ROL T", "'T' is an unsupported variable type for ROL"},
        {"ROR 5", "'5' is an unsupported variable type for ROR"},
        {"B = ABS S", "S is an unsupported variable type/value at this position"},
        {"B = NCD D", "D is an unsupported variable type/value at this position"},
        {"W = NCD 70000", "Values larger than 65535 not supported with NCD"},
        {"B = DCD F", "Floating point not supported with DCD"},
        {"B = ISQR(B", "Closing parenthasis missing"},
        {"B = DIG W 2", "Comma missing, or command terminated incorrectly"},
        {"SETBIT T, 1", "T is an unsupported variable type/value at this position"},
        {"B = ABS", "Variable or Value is Missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Compiled r = CompileLines(c.line);
        EXPECT_NE(r.result.find("Line [" + std::to_string(kFirstLine) + "]"), std::string::npos) << r.result;
        EXPECT_NE(r.result.find(c.text), std::string::npos) << r.result;
    }
}

TEST(IntegerFunctionGolden, VarptrIntoAFileSelectRegisterIsOneLfsr) {
    // A WORD placed on FSR1L or FSR2L is the register pair.
    const Compiled r = CompileLines("DIM P1 AS WORD AT FSR1L\nDIM P2 AS WORD AT FSR2L\nP1 = VARPTR W\nP2 = VARPTR B");
    EXPECT_NE(r.result.find("COMPILED OK"), std::string::npos) << r.result;
    EXPECT_NE(r.code.find("LFSR 1,_W"), std::string::npos) << r.code;
    EXPECT_NE(r.code.find("LFSR 2,_B"), std::string::npos) << r.code;
}

TEST(IntegerFunctionGolden, AbsOfAByteIntoItselfIsATestAndANegate) {
    const Compiled r = CompileLines("B = ABS B");
    // The listing repeats the source statement ahead of its code, which gives the search its
    // starting point.
    const auto at = r.code.find("B = ABS B");
    ASSERT_NE(at, std::string::npos) << r.code;
    const auto end = r.code.find(" EQU $", at);
    const std::string body = r.code.substr(r.code.find('\n', at) + 1, end - r.code.find('\n', at) - 1);
    // The cut at " EQU $" leaves that line's label name at the end of body; rfind drops it. BTFSC
    // skips the NEGF when bit 7 is clear, so 5 stays 5 and $FB becomes 5.
    EXPECT_EQ(body.substr(0, body.rfind('\n') + 1), "        BTFSC _B,7,0\n        NEGF _B\n") << body;
}

}  // namespace
}  // namespace compilertest
