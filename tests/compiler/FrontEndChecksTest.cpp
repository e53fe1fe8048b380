// Sources the compiler must refuse with a message rather than compile into something else or
// never finish: constants a FOR counter cannot hold, a line continuation with no line after it,
// a decimal exponent without its digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using statementtests::CompilePasses;
using statementtests::MessageText;

struct Case {
    std::vector<std::string> lines;
    std::string message;  // empty: compiles without one
};

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        CompilePasses(c.lines, 0);
        const std::string m = MessageText();
        if (c.message.empty())
            EXPECT_EQ(m, "");
        else
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
}

TEST(ForConstants, EndAndStepValuesMustFitTheCounter) {
    const std::string w = "DIM W AS WORD", b = "DIM B AS BYTE", d = "DIM D AS DWORD";
    Check({
        {{w, "FOR W = 0 TO 65000 STEP 70000", "NEXT"},
         "Error at Line [2]\tIn file [T.BAS]\t*** STEP value 70000 is too large for a WORD FOR-NEXT variable! ***"},
        {{w, "FOR W = 65000 TO 0 STEP -65536", "NEXT"}, "STEP value 65536 is too large for a WORD FOR-NEXT variable"},
        {{b, "FOR B = 0 TO 10 STEP 256", "NEXT"}, "STEP value 256 is too large for a BYTE FOR-NEXT variable"},
        {{b, "FOR B = 0 TO 300", "NEXT"}, "End value 300 is too large for a BYTE FOR-NEXT variable"},
        {{w, "FOR W = 0 TO 65536", "NEXT"}, "End value 65536 is too large for a WORD FOR-NEXT variable"},
        {{w, "FOR W = 0 TO 60000 + 6000", "NEXT"}, "End value 66000 is too large for a WORD FOR-NEXT variable"},
        {{b, "FOR B = 0 TO 255 STEP 255", "NEXT"}, ""},
        {{w, "FOR W = 0 TO 65535 STEP 65535", "NEXT"}, ""},
        // A signed DWORD holds no 4000000000: the end is compared as its 32 bits read signed, and
        // the line says so (the loop runs no pass).
        {{d, "FOR D = 0 TO 4000000000 STEP 70000", "NEXT"},
         "A DWORD is signed: the constant 4000000000 is compared as -294967296"},
        {{d, "FOR D = 0 TO -5 STEP -1", "NEXT"}, ""},
    });
}

// The last line ends in "_" (also before a byte of 128 or more): the statement ends with an error,
// and the compile ends. Without the check the scanner read the last line again for ever.
TEST(LineContinuation, OnTheLastLineIsAnErrorNotALoop) {
    Check({
        {{"DIM B AS BYTE", "PRINT _"}, "Error at Line [2]\tIn file [T.BAS]\t*** Line continuation '_' without a line after it! ***"},
    });
}

// The merged source ends every file with its end marker: a "_" on a file's last line has no line
// to go on with there either. It used to run on into the marker ("GOSUB _" was "Label 'RF' not
// found" at the marker's line, "IF I = 1 THEN _" compiled in silence); now it is the one message,
// at its own line, and no block is left open behind it.
TEST(LineContinuation, OnTheLastLineOfAFileIsOneErrorAtItsLine) {
    const std::string start = "_TP_FRF S 1,T.BAS", end = "_TP_FRF E 1,T.BAS", dim = "DIM I AS BYTE";
    const std::string message = "\tIn file [T.BAS]\t*** Line continuation '_' without a line after it! ***";
    const std::vector<std::string> statements = {
        "IF I = 1 THEN _", "GOSUB _", "PRINT _", "I = _", "IF I = _", "IF I = 1 AND _",
        "REPEAT : INC I : UNTIL I > 3 _", "WHILE I < 3 _", "WHILE I < 3 : INC I : WEND _", "FOR I = 1 TO 3 _",
        "SELECT I _", "IF I = 1 THEN I = 2 _"};
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        CompilePasses({start, dim, statement, end}, 0);
        EXPECT_EQ(MessageText(), "Error at Line [3]" + message + "\n");
    }
    // The last line of an included file, with lines of the including file after it.
    CompilePasses({start, dim, "_TP_FRF S 2,T.BAS", "GOSUB _", "_TP_FRF E 2,T.BAS", "I = 1", end}, 0);
    EXPECT_EQ(MessageText(), "Error at Line [4]" + message + "\n");
}

TEST(DecimalExponents, WithoutDigitsTheNumberIsMalformed) {
    const std::string f = "DIM F AS FLOAT";
    Check({
        {{f, "F = 1.5E"}, "Error at Line [2]\tIn file [T.BAS]\t*** Malformed number '1.5E'! ***"},
        {{f, "F = 1.5E - 2"}, "Malformed number '1.5E'"},
        {{f, "F = 2 * 1.5E+"}, "Malformed number '1.5E+'"},
        {{f, "F = 2E5X"}, "Malformed number '2E5X'"},
        {{f, "F = 1.5E-2"}, ""},
        {{f, "F = 2 * 1.5E+2 - 1E-3"}, ""},
        {{"DIM B AS BYTE", "B = $1E-2"}, ""},
    });
}

// "~" has no meaning for a FLOAT: it is refused wherever it stands before one, inside a function's
// brackets and before a bracketed FLOAT value included (it used to be dropped there: ABS(~M) gave
// ABS(M), and ~(2.5) + 1 was worked out as 4294967292.5 + 1).
TEST(FloatComplement, IsRefusedWhereverItIsWritten) {
    const std::string decl = "DIM W AS WORD", m = "DIM M AS FLOAT", f = "DIM F AS FLOAT";
    const std::string refused = "Error at Line [4]\tIn file [T.BAS]\t*** Cannot complement a FLOAT type value or variable! ***";
    for (const char* line : {"W = ABS(~M)", "W = ABS ~M", "F = ABS(~M)", "F = ABS(~(M))", "W = ISIN(~(M))",
                             "W = ICOS(~M)", "W = ISIN ~M", "W = ~(2.5) + 1", "W = 1 + ~(2.5)", "F = ~(1.5 + 1) * 2",
                             "W = ~((2.5)) + 1", "W = ~M + 1", "F = SQR(~M)", "F = SQR(~(M))", "W = ~2.5 + 1",
                             "W = ABS(~M + 1)", "W = ISIN(~(M + 1))"}) {
        SCOPED_TRACE(line);
        CompilePasses({decl, m, f, line}, 0);
        EXPECT_EQ(MessageText(), refused + "\n");
    }
    // An integer value in brackets is complemented as before, in a float expression too.
    Check({
        {{decl, "W = ~(2) + 1"}, ""},
        {{f, "F = ~(2) * 1.5"}, ""},
        {{decl, m, "W = ABS(~(2))"}, ""},
    });
}

}  // namespace
