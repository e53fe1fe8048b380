// Statements the compiler used to take in silence, or refuse with another message than their
// kind's: each is refused with its one message at its own line, and the forms beside it that are
// right still compile without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CompilePasses;
using statementtests::MessageText;

const std::vector<std::string> kDeclarations = {
    "DIM I AS BYTE", "DIM B AS BYTE", "DIM W AS WORD",    "DIM D AS DWORD",   "DIM F AS FLOAT",
    "DIM TOP AS BYTE", "DIM T AS STRING * 12", "DIM BA[12] AS BYTE"};

struct Case {
    std::vector<std::string> lines;  // after the declarations
    int line = 0;                    // the line of the message, counted with the declarations
    std::string message;             // empty: compiles without a message
};

// The whole message list: the one message, at its line, or none.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::vector<std::string> program = kDeclarations;
        program.insert(program.end(), c.lines.begin(), c.lines.end());
        SCOPED_TRACE(c.lines.front());
        CompilePasses(program, 0);
        if (c.message.empty())
            EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();  // reminders aside
        else
            EXPECT_EQ(MessageText(), "Error at Line [" + std::to_string(c.line) + "]\tIn file [T.BAS]\t*** " +
                                         c.message + "! ***\n");
    }
}

const int kFirst = static_cast<int>(kDeclarations.size()) + 1;  // the first line after them

TEST(RefusedForms, AForWithoutItsStartValue) {
    const std::string missing = "Variable or Value is Missing";
    Check({
        {{"FOR I = TO 5", "B = B + 1", "NEXT"}, kFirst, missing},
        {{"FOR I =  TO 5 STEP 2", "NEXT"}, kFirst, missing},
        {{"B = 1", "FOR W = TO B : B = B + 1 : NEXT"}, kFirst + 1, missing},
        {{"FOR I =", "NEXT"}, kFirst, missing},
        {{"FOR I = : B = 1", "NEXT"}, kFirst, missing},
        // A start whose name begins with the letters TO is a start.
        {{"FOR I = TOP TO 5", "NEXT"}, 0, ""},
        {{"FOR I = 0 TO 5", "NEXT"}, 0, ""},
        // A body begun on the FOR's line goes on up to NEXT (it was "FOR without NEXT").
        {{"FOR I = 1 TO 3 : B = B + 1", "W = W + I", "NEXT"}, 0, ""},
        {{"FOR I = 1 TO 3 : IF B = 1 THEN W = 2", "NEXT"}, 0, ""},
    });
}

TEST(RefusedForms, NcdAndDcdOfASignedDword) {
    const std::string dword = "D is an unsupported variable type/value at this position";
    Check({
        {{"B = NCD D"}, kFirst, dword},
        {{"B = NCD -D"}, kFirst, dword},
        {{"B = NCD ~D"}, kFirst, dword},
        {{"B = NCD -(D)"}, kFirst, dword},
        {{"B = NCD ~(D)"}, kFirst, dword},
        {{"W = DCD D"}, kFirst, dword},
        {{"W = DCD -D"}, kFirst, dword},
        {{"W = DCD ~D"}, kFirst, dword},
        {{"W = DCD -(D)"}, kFirst, dword},
        {{"W = DCD ~(D)"}, kFirst, dword},
        // An expression that needs 32 bits is refused on its text as the bare DWORD is (worked
        // out in a WORD it lost the high word: NCD D + 0 of $40000 was 0).
        {{"B = 1", "W = NCD -D + 1"}, kFirst + 1, "-D + 1 is an unsupported variable type/value at this position"},
        {{"B = NCD D + 0"}, kFirst, "D + 0 is an unsupported variable type/value at this position"},
        {{"B = NCD D - 1"}, kFirst, "D - 1 is an unsupported variable type/value at this position"},
        {{"B = NCD(D * 1)"}, kFirst, "D * 1 is an unsupported variable type/value at this position"},
        {{"B = NCD W + 70000"}, kFirst, "W + 70000 is an unsupported variable type/value at this position"},
        {{"B = NCD W + 1"}, 0, ""},
        {{"B = NCD(W * 2)"}, 0, ""},
        {{"B = NCD -B"}, 0, ""},
        {{"B = NCD ~(W)"}, 0, ""},
        {{"W = DCD -B"}, 0, ""},
        {{"W = DCD ~(W)"}, 0, ""},
    });
}

TEST(RefusedForms, AnOpenedBracketOfStrOrValMustClose) {
    const std::string closing = "Closing parenthasis missing";
    Check({
        {{"T = STR$(DEC W"}, kFirst, closing},
        {{"T = \"N\" + STR$(HEX W"}, kFirst, closing},
        {{"STR BA = STR$(DEC W"}, kFirst, closing},
        {{"STRN BA = STR$(IDEC W"}, kFirst, closing},
        {{"W = VAL(T, DEC"}, kFirst, closing},
        {{"W = VAL(BA, HEX"}, kFirst, closing},
        {{"B = 1", "W = VAL[T, BIN"}, kFirst + 1, closing},
        {{"T = STR$(DEC W)"}, 0, ""},
        {{"T = STR$ DEC W"}, 0, ""},
        {{"STR BA = STR$(DEC W)"}, 0, ""},
        {{"W = VAL(T, DEC)"}, 0, ""},
        {{"W = VAL T, DEC"}, 0, ""},
        {{"W = VAL[BA, HEX]"}, 0, ""},
    });
}

TEST(RefusedForms, AnUnknownStrConversionWordIsNamed) {
    const std::string unknown = "Unknown Conversion type in STR$";
    Check({
        {{"T = STR$ DECIMAL W"}, kFirst, unknown},
        {{"T = STR$(DECIMAL W)"}, kFirst, unknown},
        {{"STR BA = STR$ DECIMAL W"}, kFirst, unknown},
        {{"STRN BA = STR$ HEXA W"}, kFirst, unknown},
        {{"T = STR$ BINARY W"}, kFirst, unknown},
        {{"T = STR$ DEC4 W"}, 0, ""},
    });
}

// "~" of a FLOAT inside a bracket is error 74, as in every other bracket; it was "Variable or Value
// is Missing". The bare "~F" keeps the assignment's own error 21. A bracket holding any other
// signed operand is that signed operand (it was refused as missing).
TEST(RefusedForms, AComplementedFloatInBrackets) {
    const std::string complement = "Cannot complement a FLOAT type value or variable";
    Check({
        {{"W = (~F)"}, kFirst, complement},
        {{"W = ( ~F )"}, kFirst, complement},
        {{"W = ((~F))"}, kFirst, complement},
        {{"B = (~F)"}, kFirst, complement},
        {{"F = (~F)"}, kFirst, complement},
        {{"D = (~F)"}, kFirst, complement},
        {{"W = (~2.5)"}, kFirst, complement},
        {{"BA[1] = (~F)"}, kFirst, complement},
        {{"W = ~F + 1"}, kFirst, complement},
        {{"W = ~F"}, kFirst, "FLOAT is an unsupported variable type/value at this position"},
        {{"W = (-F)"}, 0, ""},
        {{"W = (~B)"}, 0, ""},
        {{"W = ((-B))"}, 0, ""},
        {{"W = (~F) + 1"}, kFirst, complement},
        {{"W = -(F)"}, 0, ""},
    });
}

TEST(RefusedForms, NamesTheAssemblerIncludeDefines) {
    const auto keyword = [](const std::string& w) {
        return "'" + w + "' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot "
                         "be used at this position";
    };
    Check({
        {{"DIM BANKED AS WORD"}, kFirst, keyword("BANKED")},
        {{"DIM BANKED AS BYTE"}, kFirst, keyword("BANKED")},
        {{"DIM ACCESS AS WORD"}, kFirst, keyword("ACCESS")},
        {{"DIM Access AS BYTE"}, kFirst, keyword("ACCESS")},
        {{"DIM FAST AS WORD"}, kFirst, keyword("FAST")},
        {{"DIM CHAR AS BYTE"}, kFirst, keyword("CHAR")},
        {{"SYMBOL BANKED = B"}, kFirst, keyword("BANKED")},
        {{"SYMBOL ACCESS = W"}, kFirst, keyword("ACCESS")},
        {{"BANKED: B = 1"}, kFirst, keyword("BANKED")},
        {{"ACCESS:"}, kFirst, keyword("ACCESS")},
        {{"#ELSE:"}, kFirst, keyword("#ELSE")},
        {{"#ENDIF:"}, kFirst, keyword("#ENDIF")},
        {{"#IF:"}, kFirst, keyword("#IF")},
        {{"DIM BANKEDX AS WORD", "BANKEDX = 1"}, 0, ""},
        {{"#IF 1", "B = 1", "#ELSE", "B = 2", "#ENDIF"}, 0, ""},
        {{"#IF 1 : B = 1", "#ELSE : B = 2", "#ENDIF"}, 0, ""},
    });
}

TEST(RefusedForms, AVariableInASymbolsConstantExpression) {
    // A variable has no value while the program is compiled: its address was taken as 0 and the
    // constant made of what was left (SYMBOL K3 = (1.5 + B) was 1).
    const std::string refused = "Symbol declaration missing or incorrect";
    Check({
        {{"SYMBOL K3 = (1.5 + B)"}, kFirst, refused},
        {{"SYMBOL K4 = 2 + W"}, kFirst, refused},
        {{"SYMBOL K5 = (B)"}, kFirst, refused},
        {{"SYMBOL K6 = (1.5 + 2)"}, 0, ""},
        {{"SYMBOL K7 = 2 + 3"}, 0, ""},
        {{"SYMBOL K8 = -5"}, 0, ""},
        {{"SYMBOL K9 = 5", "SYMBOL K10 = K9 * 2 + 1"}, 0, ""},
        {{"SYMBOL K11 = $10 | 1"}, 0, ""},
    });
}

// Every reader of a number goes through the one number reader, which refuses what is no number:
// "12AB" in a sum was read as 12, "$1G" as 1, and "4294967296" was kept modulo 2^32 while
// "$1FFFFFFFF" was refused. One row per place that reads a number; the forms beside them that
// are numbers and signs still compile.
TEST(RefusedForms, AMalformedNumberWhereverItIsRead) {
    const auto bad = [](const char* text) { return "Malformed number '" + std::string(text) + "'"; };
    Check({
        {{"W = B + 12AB"}, kFirst, bad("12AB")},
        {{"W = 5 * $1G"}, kFirst, bad("$1G")},
        {{"W = B - 0X1G"}, kFirst, bad("0X1G")},
        {{"W = B + %102"}, kFirst, bad("%102")},
        {{"B = 12AB"}, kFirst, bad("12AB")},
        {{"IF B + 12AB = 5 THEN B = 1"}, kFirst, bad("12AB")},
        {{"IF B = 12AB THEN B = 1"}, kFirst, bad("12AB")},
        {{"WHILE B < B + 1AB", "WEND"}, kFirst, bad("1AB")},
        {{"REPEAT", "UNTIL B = 1AB"}, kFirst + 1, bad("1AB")},
        {{"SELECT B", "CASE 1AB", "ENDSELECT"}, kFirst + 1, bad("1AB")},
        {{"FOR I = 0 TO B + 1AB", "NEXT"}, kFirst, bad("1AB")},
        {{"FOR I = 0 TO 9 STEP 1AB", "NEXT"}, kFirst, bad("1AB")},
        {{"DELAYMS B + 1AB"}, kFirst, bad("1AB")},
        {{"DELAYUS 1AB"}, kFirst, bad("1AB")},
        {{"HRSOUT DEC B + 12AB"}, kFirst, bad("12AB")},
        {{"HRSOUT 12AB"}, kFirst, bad("12AB")},
        {{"BA[B + 1AB] = 1"}, kFirst, bad("1AB")},
        {{"B = BA[1AB]"}, kFirst, bad("1AB")},
        {{"W = B MAX 12AB"}, kFirst, bad("12AB")},
        {{"W = B << 1AB"}, kFirst, bad("1AB")},
        {{"W = ABS 12AB"}, kFirst, bad("12AB")},
        {{"DIM K AS 2 + 12AB"}, kFirst, bad("12AB")},
        {{"SYMBOL K = 12AB"}, kFirst, bad("12AB")},
        {{"K CON 12AB"}, kFirst, bad("12AB")},
        {{"DIM S AS STRING * 1AB"}, kFirst, bad("1AB")},
        {{"DIM AR[1AB] AS BYTE"}, kFirst, bad("1AB")},
        {{"DECLARE XTAL = 2 + 1AB"}, kFirst, bad("1AB")},
        {{"MOVLW 12AB"}, kFirst, bad("12AB")},
        {{"HIGH PORTB.1A"}, kFirst, bad("1A")},
        {{"B.1AB = 1"}, kFirst, bad("1AB")},
        {{"DECLARE STACK_SIZE = 20", "PUSH 12AB"}, kFirst + 1, bad("12AB")},
        {{"EWRITE 1AB, [B]"}, kFirst, bad("1AB")},
        {{"D = 4294967296"}, kFirst, bad("4294967296")},
        {{"D = B + 99999999999"}, kFirst, bad("99999999999")},
        {{"D = $1FFFFFFFF"}, kFirst, bad("$1FFFFFFFF")},
        {{"W = B + 12"}, 0, ""},
        {{"W = 5 * $1F"}, 0, ""},
        {{"B = $1E-2"}, 0, ""},
        {{"B = 30-2"}, 0, ""},
        {{"W = B-5"}, 0, ""},
        {{"D = 4294967295"}, 0, ""},
        {{"D = 0004294967295"}, 0, ""},
        {{"D = $FFFFFFFF"}, 0, ""},
        {{"D = %11111111111111111111111111111111"}, 0, ""},
        {{"B.1 = 1"}, 0, ""},
        {{"W = $1234.HIGHBYTE"}, 0, ""},
        {{"W = B + $1234.HIGHBYTE"}, 0, ""},
        {{"F = 1.5E-2 + 12"}, 0, ""},
        {{"F = .5 + B"}, 0, ""},
        {{"F = 5. + B"}, 0, ""},
        {{"W = 1E3 + B"}, 0, ""},
        {{"B = \"A\" + 1"}, 0, ""},
        {{"F = .5X"}, kFirst, bad(".5X")},
    });
}

// A DECLARE value is a constant: a variable there was taken as its RAM address (STACK_SIZE = I
// reserved 0 bytes, and with the variable at 0 FSR2 pointed past the last RAM byte).
TEST(RefusedForms, AVariableAsADeclareValue) {
    const std::string refused = "A Declare value must be a constant";
    Check({
        {{"DECLARE STACK_SIZE = B"}, kFirst, refused},
        {{"DECLARE RSIN_TIMEOUT = B"}, kFirst, refused},
        {{"DECLARE SERIAL_BAUD = I"}, kFirst, refused},
        {{"DECLARE XTAL = I"}, kFirst, refused},
        {{"DECLARE XTAL = 4 + W"}, kFirst, refused},
        {{"DECLARE RESERVE_RAM = B"}, kFirst, refused},
        {{"DECLARE BUTTON_DELAY = B"}, kFirst, refused},
        {{"DECLARE STACK_SIZE = 20"}, 0, ""},
        {{"SYMBOL SZ = 10", "DECLARE STACK_SIZE = SZ * 2"}, 0, ""},
        {{"DECLARE RSIN_TIMEOUT = 1000"}, 0, ""},
        {{"DECLARE XTAL = 16"}, 0, ""},
    });
}

// A constant cut to a BYTE or a WORD gets the one warning wherever it is cut: with its sign, in a
// DECLARE the library holds in 16 bits, as a table index. They were cut in silence.
TEST(RefusedForms, AConstantCutToAByteOrAWordIsWarnedAbout) {
    const auto warned = [](int line, const char* type) {
        return "Warning! Line [" + std::to_string(line) + "]\tIn file [T.BAS]\t*** Value will overflow a " +
               type + " size variable! ***\n";
    };
    struct Row {
        std::vector<std::string> lines;
        std::string expected;
    };
    const Row rows[] = {
        {{"W = 70000"}, warned(kFirst, "WORD")},
        {{"W = -70000"}, warned(kFirst, "WORD")},
        {{"W = -32769"}, warned(kFirst, "WORD")},
        {{"B = 256"}, warned(kFirst, "BYTE")},
        {{"B = -300"}, warned(kFirst, "BYTE")},
        {{"B = -129"}, warned(kFirst, "BYTE")},
        {{"DECLARE RSIN_TIMEOUT = 70000"}, warned(kFirst, "WORD")},
        {{"DECLARE RSOUT_BAUD = 115200"}, ""},
        {{"DECLARE RSOUT_PACE = 70000"}, warned(kFirst, "WORD")},
        {{"DECLARE RSOUT_PACE = -1"}, warned(kFirst, "WORD")},
        {{"RSOUT_PACE 70000"}, warned(kFirst, "WORD")},
        {{"DECLARE SHIFT_DELAYUS = 70000"}, warned(kFirst, "WORD")},
        {{"SHIFT_DELAYUS 70000"}, warned(kFirst, "WORD")},
        {{"DECLARE ADIN_STIME 70000"}, warned(kFirst, "WORD")},
        {{"DECLARE BUS_DELAYMS 70000"}, warned(kFirst, "WORD")},
        {{"B = W DIG 70000"}, warned(kFirst, "BYTE")},
        {{"B = LREAD8 TBL[70000]", "TBL: CDATA 1, 2"}, warned(kFirst, "WORD")},
        {{"W = 65535"}, ""},
        {{"W = -32768"}, ""},
        {{"B = -128"}, ""},
        {{"B = -5"}, ""},
        {{"D = -70000"}, ""},
        {{"DECLARE RSIN_TIMEOUT = 65535"}, ""},
        {{"DECLARE RSOUT_PACE = 65535"}, ""},
        {{"B = LREAD8 TBL[1]", "TBL: CDATA 1, 2"}, ""},
    };
    for (const Row& r : rows) {
        std::vector<std::string> program = kDeclarations;
        program.insert(program.end(), r.lines.begin(), r.lines.end());
        SCOPED_TRACE(r.lines.front());
        CompilePasses(program, 0);
        EXPECT_EQ(MessageText(), r.expected);
    }
}

// The MSSP's bit rate gives a reload value the I2C master takes (3 to 255) with the XTAL declared
// so far, or the DECLARE is refused at its line: 5000 and 20000 kHz gave 2 and 0, 5000000 kHz was
// cut to 16 bits, and 50 kHz gave 319, cut to 63.
TEST(RefusedForms, AnHbusBitrateTheMasterCannotMake) {
    const auto refused = [](const char* rate, const char* reload) {
        return std::string("HBUS_BITRATE ") + rate + " kHz cannot be made with XTAL 16MHz: the I2C master's reload value would be " +
               reload + ", and it takes 3 to 255";
    };
    Check({
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 5000000"}, kFirst + 1, refused("5000000", "0")},
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 2000"}, kFirst + 1, refused("2000", "1")},
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 15"}, kFirst + 1, refused("15", "265")},
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 400"}, 0, ""},
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 1000"}, 0, ""},
        {{"DECLARE XTAL = 16", "DECLARE HBUS_BITRATE = 16"}, 0, ""},
    });
}

// A table read without its label or its index is refused by the read's own check, wherever the
// read stands: the operand count used to get there first with "Value Expected".
TEST(RefusedForms, ATableReadWithoutItsLabelOrIndex) {
    const std::string label = "LABEL Missing";
    const std::string index = "Variable or Value is Missing";
    const std::string table = "TBL: CDATA 1, 2, 3, 4, 5, 6, 7, 8";
    Check({
        {{"B = LREAD8", table}, kFirst, label},
        {{"W = LREAD16", table}, kFirst, label},
        {{"D = LREAD32", table}, kFirst, label},
        {{"B = LREAD8 : B = 5", table}, kFirst, label},
        {{"B = 1 + LREAD8", table}, kFirst, label},
        {{"IF LREAD16 = 1 THEN B = 2", table}, kFirst, label},
        {{"WHILE LREAD8 > 1 : WEND", table}, kFirst, label},
        {{"B = LREAD8 TBL[]", table}, kFirst, index},
        {{"W = LREAD16 TBL[ ]", table}, kFirst, index},
        {{"D = LREAD32 TBL[] : B = 5", table}, kFirst, index},
        {{"B = 1 + LREAD8 TBL[]", table}, kFirst, index},
        {{"IF LREAD8 TBL[] = 1 THEN B = 2", table}, kFirst, index},
        {{"IF B = 1 THEN B = LREAD32 TBL[]", table}, kFirst, index},
        {{"B = LREAD TBL[1]", table}, kFirst, "Incorrect syntax for standard LREAD. Use LREAD8, LREAD16, or LREAD32"},
        {{"B = LREAD8 B + 1", table}, kFirst, "label cannot be an expression for Lread8"},
        {{"B = LREAD8 TBL[-1]", table}, kFirst, "Minus or Complement not appropriate at this point"},
        {{"B = LREAD8 TBL[1] : B = 5", table}, 0, ""},
        {{"W = LREAD16 TBL[B]", table}, 0, ""},
        {{"D = LREAD32 TBL[I + 1]", table}, 0, ""},
        {{"B = 1 + LREAD16 TBL[1]", table}, 0, ""},
        {{"IF LREAD8 TBL[1] = 2 THEN B = 1", table}, 0, ""},
        {{"B = LREAD TBL", table}, 0, ""},
        {{"B = LREAD TBL + 1", table}, 0, ""},
        {{"IF LREAD TBL = 1 THEN B = 1", table}, 0, ""},
    });
}

// A macro call's unknown argument is named as the call wrote it: a one-letter or register-bit name
// was reported by its assembler name ("_Q", "_OV"), which the program never wrote.
TEST(RefusedForms, AnUnknownMacroArgumentIsNamedAsWritten) {
    const std::vector<std::string> inner = {"INNER MACRO P", "@ movf P, W", "ENDM"};
    const auto with = [&](std::vector<std::string> lines) {
        lines.insert(lines.begin(), inner.begin(), inner.end());
        return lines;
    };
    const auto missing = [](const char* name) { return std::string(" Variable ' ") + name + " ' not found"; };
    Check({
        {with({"OUTER MACRO Q", "INNER Q", "ENDM", "OUTER B"}), kFirst + 4, missing("Q")},
        {with({"INNER Z"}), kFirst + 3, missing("Z")},
        {with({"INNER -Z"}), kFirst + 3, missing("Z")},
        {with({"INNER OV"}), kFirst + 3, missing("OV")},
        {with({"INNER ZZ"}), kFirst + 3, missing("ZZ")},
        {with({"INNER B"}), 0, ""},
        {with({"INNER -B"}), 0, ""},
        {with({"INNER I : B = 5"}), 0, ""},
    });
}

TEST(RefusedForms, IntegerConstantsWorkedOutForAFloat) {
    // Worked out as the float operators would: "/" keeps a fraction, which the bitwise operators
    // and "~" have no bits for.
    Check({
        {{"F = 1 / 2 | 1"}, kFirst, "Floating point not supported with OR"},
        {{"F = 1 / 2 & 1"}, kFirst, "Floating point not supported with AND"},
        {{"F = 1 / 2 << 1"}, kFirst, "Floating point not supported with Shift Left"},
        {{"F = ~(1 / 2)"}, kFirst, "Cannot complement a FLOAT type value or variable"},
        {{"F = 5 / 0"}, kFirst, "Division by Zero error"},
        {{"F = 5 // 0"}, kFirst, "Division by Zero error"},
        {{"F = 5 DIG 1"}, kFirst, "Unnecessary DIG expression of two constant values"},
        {{"F = 5 REV 1"}, kFirst, "Unnecessary REV expression of two constant values"},
        {{"F = 1 / 2 MAX 5"}, 0, ""},
        {{"F = 1 / 3"}, 0, ""},
        {{"F = (4 / 2) << 3"}, 0, ""},
        {{"F = ~(4 / 2)"}, 0, ""},
        {{"F = 4294967295 | 0"}, 0, ""},
    });
}

TEST(RefusedForms, PowOperands) {
    // POW's operands: a comma between them, no complement of an element or a FLOAT.
    const std::string comma = "Comma missing, or command terminated incorrectly";
    const std::string element = "Floating point not supported with Compliment";
    const std::string floating = "Cannot complement a FLOAT type value or variable";
    Check({
        {{"F = POW W 2"}, kFirst, comma},
        {{"F = POW(W 2)"}, kFirst, comma},
        {{"F = POW(2)"}, kFirst, comma},
        {{"F = POW(~BA[1], 2)"}, kFirst, element},
        {{"F = POW(2, ~BA[1])"}, kFirst, element},
        {{"F = POW(~F, 2)"}, kFirst, element},
        {{"F = POW(2, ~F)"}, kFirst, floating},
        {{"F = POW(~2.5, 2)"}, kFirst, floating},
        {{"F = POW(2, -W)"}, 0, ""},
        {{"F = POW(-BA[1], ~W)"}, 0, ""},
        {{"F = POW(-F, -2.5)"}, 0, ""},
        {{"F = POW W, 2"}, 0, ""},
        // Nothing of the line is left unread.
        {{"F = POW(2, -W) JUNK"}, kFirst, "Unrecognised, Illegal or Unresolvable characters found ' JUNK '"},
        {{"F = POW 2, -W JUNK"}, kFirst, "Unrecognised, Illegal or Unresolvable characters found ' JUNK '"},
        {{"F = 1 / 3 JUNK"}, kFirst, "Unrecognised, Illegal or Unresolvable characters found ' JUNK '"},
        {{"F = POW(W + 1, -(B))"}, 0, ""},
    });
}

// A constant that used to be cut to its low word or byte, a signed bit number or EEPROM address,
// and a real number where a whole one is counted: refused at the line. The forms beside them that
// are right compile without a word.
TEST(RefusedForms, ConstantsCutOrTakenForAWholeNumber) {
    const char* real = "2.75 is an unsupported variable type/value at this position";
    Check({
        {{"W = W ** 70000"}, kFirst, "Unsupported Multiply High operation"},
        {{"W = 70000 ** W"}, kFirst, "Unsupported Multiply High operation"},
        {{"W = W */ 70000"}, kFirst, "Unsupported Multiply Middle operation"},
        {{"W = W REV 70000"}, kFirst, "Unsupported Reverse operation"},
        {{"W = W >> 70000"}, kFirst, "Unsupported Shift Right operation"},
        {{"D = D << 70000"}, kFirst, "Unsupported Shift Left operation"},
        {{"B = EREAD 70000"}, kFirst, "EEPROM address 70000 is beyond the data EEPROM (0 to 255)"},
        {{"B = EREAD -5"}, kFirst, "EEPROM address -5 is beyond the data EEPROM (0 to 255)"},
        {{"EWRITE 256, [B]"}, kFirst, "EEPROM address 256 is beyond the data EEPROM (0 to 255)"},
        {{"SETBIT W, -1"}, kFirst, "Bit number -1 is beyond the variable 'W' (bits 0 to 15)"},
        {{"CLEARBIT W, -2"}, kFirst, "Bit number -2 is beyond the variable 'W' (bits 0 to 15)"},
        {{"B = GETBIT W, -1"}, kFirst, "Bit number -1 is beyond the variable 'W' (bits 0 to 15)"},
        {{"LOADBIT W, -1, 1"}, kFirst, "Bit number -1 is beyond the variable 'W' (bits 0 to 15)"},
        {{"SETBIT B, ~0"}, kFirst, "Bit number -1 is beyond the variable 'B' (bits 0 to 7)"},
        {{"HIGH 2.75"}, kFirst, real},
        {{"DIM Y[2.75] AS BYTE"}, kFirst, real},
        {{"DIM S2 AS STRING * 2.75"}, kFirst, real},
        {{"DECLARE STACK_SIZE = 2.75"}, kFirst, real},
        {{"FOR I = 1 TO 2.75", "NEXT"}, kFirst,
         "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead"},
        {{"W = W ** 65535"}, 0, ""},
        {{"W = W >> 16"}, 0, ""},
        {{"B = EREAD 255"}, 0, ""},
        {{"SETBIT W, 15"}, 0, ""},
        {{"SETBIT W, -(B)"}, 0, ""},
        {{"HIGH 2"}, 0, ""},
        {{"DIM Y[3] AS BYTE"}, 0, ""},
        {{"FOR I = 1 TO 3", "NEXT"}, 0, ""},
        {{"F = 5000000000.0"}, 0, ""},
        {{"IF F > 4294967296.0 THEN B = 1"}, 0, ""},
        {{"F = 1267650600228229401496703205376.0"}, 0, ""},
        {{"IF W << 1 = 8 THEN B = 1"}, 0, ""},
        {{"IF 8 = W << 1 THEN B = 1"}, 0, ""},
        {{"SELECT BA[1] >> 4", "CASE 2 : B = 1", "ENDSELECT"}, 0, ""},
        {{"F = B & 3"}, 0, ""},
        {{"F = (W + 5) | 16"}, 0, ""},
        {{"F = 32767 ^ ABS(B)"}, 0, ""},
        {{"LOOKDOWNL 70000, [1, 2], B"}, 0, ""},
    });
}

TEST(RefusedForms, PopIntoAConstant) {
    // A constant was taken as a RAM address and two bytes popped over it (POP -5 wrote address
    // 0xFFB cut to RAM, POP 5 a variable AT 5).
    const auto refused = [](const std::string& constant) {
        return "POP takes a value into a variable, not into the constant '" + constant + "'";
    };
    const std::string stack = "DECLARE STACK_SIZE = 20";
    Check({
        {{stack, "PUSH 7 : POP -5"}, kFirst + 1, refused("-5")},
        {{stack, "PUSH 7 : POP 70000"}, kFirst + 1, refused("70000")},
        {{stack, "PUSH 7 : POP 4294967295"}, kFirst + 1, refused("4294967295")},
        {{stack, "PUSH 7 : POP 5"}, kFirst + 1, refused("5")},
        {{stack, "PUSH 7, 8 : POP B, 5"}, kFirst + 1, refused("5")},
        {{stack, "PUSH 7, 8 : POP B, W"}, 0, ""},
        {{stack, "PUSH 7 : POP BA[2]"}, 0, ""},
    });
}

TEST(RefusedForms, TheLibrarysWorkRegisterNamesAsArraysOrPartlyWideVariables) {
    // A name of the library's work registers is that register: an array or string of the name had
    // its head there and its elements elsewhere, and a WORD or DWORD whose upper bytes' names are
    // no work registers (GPRH, GENHH) had them away from the low byte.
    const auto refused = [](const std::string& name) {
        return "'" + name +
               "' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at "
               "this position";
    };
    Check({
        {{"DIM GEN[4] AS BYTE"}, kFirst, refused("GEN")},
        {{"DIM GENH[2] AS WORD"}, kFirst, refused("GENH")},
        {{"DIM PP3H[4] AS BYTE"}, kFirst, refused("PP3H")},
        {{"DIM PPZ AS STRING * 5"}, kFirst, refused("PPZ")},
        {{"DIM BPF AS BIT"}, kFirst, refused("BPF")},
        {{"DIM GPR AS WORD"}, kFirst, refused("GPR")},
        {{"DIM GEN AS DWORD"}, kFirst, refused("GEN")},
        {{"DIM RPFH AS WORD"}, kFirst, refused("RPFH")},
        {{"DIM PP7 AS B"}, kFirst, refused("PP7")},
        {{"DIM X1 AS BYTE, PP0[2] AS BYTE"}, kFirst, refused("PP0")},
        // The register itself, every byte of it a work register: as before.
        {{"DIM GEN AS BYTE"}, 0, ""},
        {{"DIM GEN AS WORD"}, 0, ""},
        {{"DIM PP0 AS DWORD"}, 0, ""},
        {{"DIM PP2 AS FLOAT"}, 0, ""},
        {{"DIM GENX[4] AS BYTE"}, 0, ""},
    });
}

TEST(RefusedForms, AConstantIndexBelowZeroInAnyWrittenForm) {
    // The sign was dropped (BA[-1] read BA[1], BA[~1] too) or the index reached the byte before
    // the array (BA[0 - 1]); an index of 12 and more is refused as before.
    const auto below = [](const std::string& index) {
        return "Array index " + index + " is below the array's first element (index 0)";
    };
    Check({
        {{"B = BA[-1]"}, kFirst, below("-1")},
        {{"BA[-3] = 55"}, kFirst, below("-3")},
        {{"B = BA[~1]"}, kFirst, below("-2")},
        {{"B = BA[~0]"}, kFirst, below("-1")},
        {{"B = BA[0 - 1]"}, kFirst, below("-1")},
        {{"BA[2 - 5] = 1"}, kFirst, below("-3")},
        {{"IF BA[-2] = 1 THEN B = 1"}, kFirst, below("-2")},
        {{"B = 1 + BA[-1]"}, kFirst, below("-1")},
        {{"HRSOUT DEC BA[-1]"}, kFirst, below("-1")},
        {{"B = BA[6 + 6]"}, kFirst, "Array index 12 is beyond the array's last element (12 elements)"},
        {{"B = BA[-0]"}, 0, ""},
        {{"B = BA[11]"}, 0, ""},
        {{"B = BA[12 - 1]"}, 0, ""},
        {{"B = BA[B - 1]"}, 0, ""},
    });
}

TEST(RefusedForms, DcdOfAConstantAbove15) {
    // DCD sets one bit of a WORD: the routine takes the number AND 15, so DCD 20 gave 16.
    const auto refused = [](const std::string& n) { return "DCD takes a bit number from 0 to 15 (" + n + " given)"; };
    Check({
        {{"W = DCD 16"}, kFirst, refused("16")},
        {{"D = DCD 20"}, kFirst, refused("20")},
        {{"W = DCD (10 + 10)"}, kFirst, refused("20")},
        {{"W = 1 + DCD 31"}, kFirst, refused("31")},
        {{"W = DCD -1"}, kFirst, refused("-1")},
        {{"IF DCD 16 = 1 THEN B = 1"}, kFirst, refused("16")},
        {{"W = DCD 15"}, 0, ""},
        {{"W = DCD 0"}, 0, ""},
        {{"W = DCD B"}, 0, ""},
    });
}

TEST(RefusedForms, AFloatFunctionAsAHexOrBinItem) {
    // A FLOAT function as a number item prints its FLOAT value (it was rounded into a WORD), so
    // HEX and BIN refuse it as they refuse a FLOAT expression; DEC takes it.
    Check({
        {{"T = STR$(HEX SQR(F))"}, kFirst, "Cannot display a HEX floating point value"},
        {{"HRSOUT BIN SIN(F)"}, kFirst, "Cannot display a BINARY floating point value"},
        {{"T = STR$(DEC SQR(F))"}, 0, ""},
        {{"HRSOUT DEC2 SIN(F)"}, 0, ""},
        {{"T = STR$(HEX ABS(W))"}, 0, ""},
    });
}

TEST(RefusedForms, ALabelThatOnGosubOrCallReachesStartsASubroutineOfItsOwn) {
    // The RETURN width check joined S2's RETURN with S1's, the GOSUB subroutine above it, and
    // refused the valid program at the GOSUB's line.
    const std::vector<std::string> tail = {"END", "S1: POP W : RETURN W", "S2: B = 9 : RETURN B"};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    Check({
        {with({"DECLARE STACK_SIZE = 8", "GOSUB S1 [W], W", "ON I GOSUB S2", "POP B"}), 0, ""},
        {with({"DECLARE STACK_SIZE = 8", "GOSUB S1 [W], W", "CALL S2", "POP B"}), 0, ""},
        {with({"DECLARE STACK_SIZE = 8", "GOSUB S1 [W], W", "GOSUB S2", "POP B"}), 0, ""},
        // Both RETURNs in one subroutine still differ.
        {{"DECLARE STACK_SIZE = 8", "GOSUB S1 [W], W", "END", "S1: POP W : IF W = 0 THEN RETURN B", "RETURN W"},
         kFirst + 1, "The RETURN values of S1 differ in size: GOSUB cannot take its result"},
    });
}

}  // namespace
