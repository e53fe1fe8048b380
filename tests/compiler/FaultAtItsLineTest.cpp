// Faults the compiler took in silence, or left to the assembler (whose messages name no line of
// the program): each is one error at its own line (or the one warning where the value is cut), at
// optimiser levels 0 and 3, and the right forms beside it still compile without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::AddByteVariable;
using statementtests::CompilePasses;
using statementtests::MessageText;

// The registers the cases name (the passes run without the device file).
void Registers() {
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("STATUS", 0xFD8);
}

const std::vector<std::string> kDeclarations = {"DIM B AS BYTE", "DIM Y AS BYTE", "DIM Q AS BYTE",
                                                "DIM W AS WORD", "DIM AR[4] AS BYTE", "DIM S AS STRING * 4"};
const int kFirst = static_cast<int>(kDeclarations.size()) + 1;  // the first line after them

struct Case {
    std::vector<std::string> lines;  // after the declarations
    int line = 0;                    // the line of the message, counted with the declarations
    std::string message;             // empty: compiles without an error or a warning
    bool warning = false;            // the message is a warning, and no error comes
};

// The lines of the run's messages that hold `kind` ("Error at Line [" or "Warning! Line [").
std::vector<std::string> Lines(const std::string& all, const std::string& kind) {
    std::vector<std::string> found;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        if (line.find(kind) != std::string::npos) found.push_back(line);
        at = end + 1;
    }
    return found;
}

void Check(const std::vector<Case>& cases) {
    for (const uint32_t level : {0u, 3u}) {
        for (const Case& c : cases) {
            std::vector<std::string> program = kDeclarations;
            program.insert(program.end(), c.lines.begin(), c.lines.end());
            SCOPED_TRACE(c.lines.front() + " at level " + std::to_string(level));
            CompilePasses(program, level, "", Registers);
            const std::string all = MessageText();
            const std::vector<std::string> errors = Lines(all, "Error at Line ["),
                                           warnings = Lines(all, "Warning! Line [");
            if (c.message.empty()) {
                EXPECT_TRUE(errors.empty() && warnings.empty()) << all;
                continue;
            }
            const std::string where = "Line [" + std::to_string(c.line) + "]\tIn file [T.BAS]\t*** " + c.message + "! ***";
            if (c.warning) {
                EXPECT_TRUE(errors.empty()) << all;
                ASSERT_EQ(warnings.size(), 1u) << all;
                EXPECT_EQ(warnings[0], "Warning! " + where) << all;
            } else {
                ASSERT_EQ(errors.size(), 1u) << all;
                EXPECT_EQ(errors[0], "Error at " + where) << all;
            }
        }
    }
}

TEST(FaultAtItsLine, AFloatConstantIndex) {
    const std::string floatIndex = "1.5 is an unsupported variable type/value at this position";
    Check({
        {{"AR[1.5] = 3"}, kFirst, floatIndex},
        {{"B = AR[1.5]"}, kFirst, floatIndex},
        {{"B = 1", "INC AR[1.5]"}, kFirst + 1, floatIndex},
        {{"IF AR[1.5] = 3 THEN B = 1"}, kFirst, floatIndex},
        {{"AR[1] = 3", "B = AR[3]"}, 0, ""},
    });
}

TEST(FaultAtItsLine, BitNumbersAboveSevenInBitInstructionsAndTypedMoves) {
    const std::string range = "Bit number out of range for this type of variable";
    Check({
        {{"BSF Y, 12"}, kFirst, range},
        {{"BCF W, 9"}, kFirst, range},
        {{"BTFSC Y, 8", "NOP"}, kFirst, range},
        {{"SYMBOL NB = 9", "BTG Y, NB"}, kFirst + 1, range},
        {{"NUM_BIT 1, Q, 9"}, kFirst, range},
        {{"BIT_BYTE Q, 8, Y"}, kFirst, range},
        {{"BIT_BIT Q, 1, Y, 8"}, kFirst, range},
        {{"BSF Y, 7", "BCF W, 0", "NUM_BIT 1, Q, 7", "BIT_BIT Q, 0, Y, 7"}, 0, ""},
    });
}

TEST(FaultAtItsLine, AShiftModeAboveAByteWarns) {
    const std::string overflow = "Value will overflow a BYTE size variable";
    Check({
        {{"SHOUT PORTB.0, PORTB.1, 300, [B]"}, kFirst, overflow, true},
        {{"SHIN PORTB.0, PORTB.1, 300, [B]"}, kFirst, overflow, true},
        {{"B = SHIN PORTB.0, PORTB.1, 300, 8"}, kFirst, overflow, true},
        {{"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B]", "SHIN PORTB.0, PORTB.1, 2, [B]"}, 0, ""},
    });
}

TEST(FaultAtItsLine, ADimAtBeyondTheRamOrInTheStack) {
    Check({
        {{"DIM X AS BYTE AT $600"}, kFirst, "X AT 1536 reaches beyond the RAM of the Tarvel18 (0 to 1535)"},
        {{"DIM X AS BYTE AT 5000"}, kFirst, "X AT 5000 reaches beyond the RAM of the Tarvel18 (0 to 1535)"},
        {{"DIM XW AS WORD AT $5FF"}, kFirst, "XW AT 1535 reaches beyond the RAM of the Tarvel18 (0 to 1535)"},
        {{"DIM XA[4] AS BYTE AT $5FE"}, kFirst, "XA AT 1534 reaches beyond the RAM of the Tarvel18 (0 to 1535)"},
        {{"DECLARE STACK_SIZE = 10", "DIM X AS BYTE AT $5FE"}, kFirst + 1, "X AT 1534 reaches into the STACK (1526 to 1535)"},
        {{"DECLARE STACK_SIZE = 10", "DIM XD AS DWORD AT $5F3"}, kFirst + 1, "XD AT 1523 reaches into the STACK (1526 to 1535)"},
        {{"DIM X AS BYTE AT $5FF", "DIM L AS BYTE AT $F8A", "DIM XW AS WORD AT $5FE"}, 0, ""},
        {{"DECLARE STACK_SIZE = 10", "DIM X AS BYTE AT $5F5", "DIM XW AS WORD AT $5F4"}, 0, ""},
        // The stack of a STACK_SIZE line further on is the same stack; the variable's uses are no
        // further faults.
        {{"DIM X AS BYTE AT $5FE", "DECLARE STACK_SIZE = 10"}, kFirst, "X AT 1534 reaches into the STACK (1526 to 1535)"},
        {{"DIM XW AS WORD AT $5F5", "B = 1", "DECLARE STACK_SIZE = 10", "XW = 1", "B = XW"}, kFirst,
         "XW AT 1525 reaches into the STACK (1526 to 1535)"},
        {{"DIM X AS BYTE AT $5FF", "X = 1", "DECLARE STACK_SIZE = 10", "B = X"}, kFirst,
         "X AT 1535 reaches into the STACK (1526 to 1535)"},
        {{"DIM X AS BYTE AT $5F5", "DIM XW AS WORD AT $5F4", "DECLARE STACK_SIZE = 10", "X = 1"}, 0, ""},
    });
}

TEST(FaultAtItsLine, ASwitchWithoutItsValueAndMacroHeaders) {
    Check({
        {{"DECLARE DEAD_CODE_REMOVE ="}, kFirst, "Variable or Value is Missing"},
        {{"COUNT3 MACRO 7", "@ nop", "ENDM"}, kFirst, "Macro parameter '7' is not a name"},
        {{"COUNT3 MACRO ,", "@ nop", "ENDM"}, kFirst, "Extra Comma found"},
        {{"COUNT3 MACRO , N", "@ nop", "ENDM"}, kFirst, "Extra Comma found"},
        // The refused count is not applied: a macro of two parameters still fits the default.
        {{"DECLARE MAX_MACRO_PARAMS 0", "TWO MACRO X1, X2", "@ nop", "ENDM", "TWO 1, 2"}, kFirst,
         "Minimum permitted amount of Macro parameters is 1"},
        {{"DECLARE DEAD_CODE_REMOVE = OFF", "COUNT3 MACRO N", "@ nop", "ENDM", "COUNT3 1"}, 0, ""},
        // A second body of one name (the assembler named it only by the parameters it found
        // undefined): the later definition, at its line.
        {{"TWO MACRO X1", "@ nop", "ENDM", "TWO MACRO X1, X2", "@ nop", "ENDM", "TWO 1"}, kFirst + 3,
         "Duplicate Macro Name found 'TWO'"},
        {{"TWO MACRO X1", "@ nop", "ENDM", "TWO 1", "TWO 2"}, 0, ""},
    });
}

TEST(FaultAtItsLine, FaultsOnlyTheAssemblerNamed) {
    const std::string stray = "Unrecognised, Illegal or Unresolvable character found ' Z '";
    Check({
        {{"L1:", "JUMP L1 Z"}, kFirst + 1, stray},
        {{"L1:", "BDC L1 Z"}, kFirst + 1, stray},
        {{"L1:", "BNDC L1 Z"}, kFirst + 1, stray},
        {{"BDC NOWHERE"}, kFirst, "Label 'NOWHERE' not found"},
        {{"JUMP NOWHERE"}, kFirst, "Label 'NOWHERE' not found"},
        {{"B = S[9]"}, kFirst, "String index 9 is beyond the string's end (5 bytes, index 0 to 4)"},
        {{"S[5] = B"}, kFirst, "String index 5 is beyond the string's end (5 bytes, index 0 to 4)"},
        {{"DIM F1_000008 AS BYTE"}, kFirst,
         "'F1_000008' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position"},
        {{"DIM F1_SOF AS BYTE"}, kFirst,
         "'F1_SOF' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position"},
        {{"F1_EOF:"}, kFirst,
         "'F1_EOF' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position"},
        // A refused protected name stands for its uses: they are no further faults.
        {{"DIM F1_SOF AS BYTE", "F1_SOF = 2", "B = F1_SOF", "INC F1_SOF"}, kFirst,
         "'F1_SOF' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position"},
        {{"DIM F2_000010 AS WORD", "B = 1", "F2_000010 = B + 1"}, kFirst,
         "'F2_000010' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position"},
        {{"L1:", "JUMP L1", "B = S[4]", "S[0] = B", "DIM F1_X AS BYTE", "DIM F12 AS BYTE"}, 0, ""},
    });
}

// SET_BANK hands a name the compiler does not know to the assembler's BANKSEL only when the
// assembler may know it: a label, or a name of the program's own assembler text. A name nothing
// declares stopped the assembler, whose message named no line of the program.
TEST(FaultAtItsLine, SetBankOnANameNothingDeclares) {
    const std::string undeclared =
        "'QQ' is not declared: SET_BANK takes a variable, an address, a label or a name the program's assembler text "
        "declares";
    Check({
        {{"SET_BANK QQ"}, kFirst, undeclared},
        {{"B = 1", "SET_BANK QQ", "B = 2"}, kFirst + 1, undeclared},
        {{"IF B = 1 THEN", "  SET_BANK QQ", "ENDIF"}, kFirst + 1, undeclared},
        {{"M1 MACRO", "  SET_BANK QQ", "ENDM", "M1"}, kFirst + 1, undeclared},
        // Names the assembler knows from the program: its labels, its assembler text (before or
        // after the SET_BANK line), or whatever a file its assembler text includes declares.
        {{"SET_BANK B", "SET_BANK $200", "L1:", "SET_BANK L1", "SET_BANK L2", "L2:"}, 0, ""},
        {{"@ MYREG EQU 0x100", "SET_BANK MYREG"}, 0, ""},
        {{"SET_BANK LATER", "ASM", "LATER EQU 0x300", "ENDASM"}, 0, ""},
        {{"ASM", "#include \"defs.inc\"", "ENDASM", "SET_BANK FROM_DEFS"}, 0, ""},
    });
}

// A one-line IF whose THEN part is one refused word is read as a block IF with a stray word after
// THEN; inside a block IF, its ENDIF may be the outer IF's. Either way the word is the one fault.
TEST(FaultAtItsLine, AOneLineIfWithAnUnknownLabelInABlock) {
    const std::string unknown = " Variable ' LABELTYPO ' not found";
    Check({
        {{"IF B = 1 THEN", "  IF B = 2 THEN LABELTYPO", "  B = 3", "ENDIF"}, kFirst + 1, unknown},
        {{"IF B = 1 THEN", "  IF Y = 1 THEN", "    IF B = 2 THEN LABELTYPO", "  ENDIF", "ENDIF"}, kFirst + 2, unknown},
        {{"WHILE B = 1", "  IF B = 2 THEN LABELTYPO", "  B = 3", "WEND"}, kFirst + 1, unknown},
        {{"FOR Q = 1 TO 3", "  IF B = 2 THEN LABELTYPO", "NEXT"}, kFirst + 1, unknown},
        {{"IF B = 2 THEN LABELTYPO", "  B = 3", "ENDIF"}, kFirst, unknown},
        {{"L1:", "IF B = 1 THEN", "  IF B = 2 THEN L1", "ENDIF"}, 0, ""},
    });
}

// Declarations the compiler took in silence or named with no line: an AT address that is no
// address, a DIM the RAM cannot hold, a name a macro holds already, a stray comma before AS, a
// second name of a label. Each is one error at its line, and the declared name's uses are no
// further faults.
TEST(FaultAtItsLine, DeclarationsRefusedAtTheirLine) {
    const std::string quoted = "AT takes an address: a number, a constant or a variable's name, not a quoted text";
    // The RAM left after the declarations above them (B, Y, Q, W, AR[4], S * 4: 14 bytes).
    const std::string left = std::to_string(1536 - 14);
    const std::string macroDim = "Duplicate Macro and Variable Name found 'QV'";
    Check({
        {{"DIM X AS BYTE AT -1"}, kFirst, "X AT -1 lies below the RAM of the Tarvel18 (0 to 1535)"},
        {{"DIM XW AS WORD AT -2", "XW = 1"}, kFirst, "XW AT -2 lies below the RAM of the Tarvel18 (0 to 1535)"},
        {{"DIM X AS BYTE AT \"A\""}, kFirst, quoted},
        {{"DIM X AS BYTE AT \"A\"", "X = 1", "B = X"}, kFirst, quoted},
        {{"DIM XA[3] AS BYTE AT \"AB\""}, kFirst, quoted},
        {{"DIM AR2[1000] AS WORD"}, kFirst, "AR2 does not fit in the RAM: it needs 2000 bytes, and " + left + " are left for variables"},
        {{"DIM AR2[1000] AS WORD", "AR2[1] = 5", "B = AR2[0]", "DIM LATE AS BYTE", "LATE = 1"}, kFirst,
         "AR2 does not fit in the RAM: it needs 2000 bytes, and " + left + " are left for variables"},
        {{"DIM S2 AS STRING * 2000"}, kFirst, "S2 does not fit in the RAM: it needs 1537 bytes, and " + left + " are left for variables"},
        {{"DIM AB[1530] AS BYTE", "B = AB[2]"}, kFirst, "AB does not fit in the RAM: it needs 1530 bytes, and " + left + " are left for variables"},
        {{"QV MACRO", "@ nop", "ENDM", "DIM QV AS BYTE"}, kFirst + 3, macroDim},
        {{"QV MACRO", "@ nop", "ENDM", "DIM QV AS WORD", "QV"}, kFirst + 3, macroDim},
        {{"DIM QV AS BYTE", "QV MACRO", "@ nop", "ENDM"}, kFirst + 1, macroDim},
        {{"DIM CNT , AS WORD", "CNTH = 1", "CNT = 500", "B = CNTH"}, kFirst, "Extra Comma found"},
        {{"DIM CNT[3] , AS WORD", "CNT[1] = 500"}, kFirst, "Extra Comma found"},
        {{"TB:", "SYMBOL TB2 = TB", "GOTO TB2"}, kFirst + 1, "'TB2' cannot name the label 'TB': a label is reached by its own name only"},
        {{"TB:", "DIM TB3 AS TB"}, kFirst + 1, "'TB3' cannot name the label 'TB': a label is reached by its own name only"},
        {{"DIM X AS BYTE AT 0", "DIM AR2[100] AS WORD", "AR2[99] = 1", "DIM CNT AS WORD, C2 AS WORD", "QV MACRO", "@ nop",
          "ENDM", "QV", "TB:", "GOTO TB"},
         0, ""},
    });
}

// Settings beyond what they can be, and strays after a label or an assembler name.
TEST(FaultAtItsLine, SettingsAndStraysAfterNames) {
    const std::string adin = "ADIN_RES 12 is not a width of the converter: 10 gives its whole reading, 8 the top 8 bits of it";
    // 100 bytes a line: the fourth table passes the 256 bytes, and the fifth is part of the excess.
    const std::string edata = "EDATA \"" + std::string(100, 'E') + "\"";
    Check({
        {{"DECLARE SERIAL_BAUD = 0"}, kFirst, "SERIAL BAUD value cannot be less than 1"},
        {{"DECLARE ADIN_RES = 12"}, kFirst, adin},
        {{"DECLARE ADIN_RES = 0"}, kFirst,
         "ADIN_RES 0 is not a width of the converter: 10 gives its whole reading, 8 the top 8 bits of it"},
        {{"DECLARE ADIN_RES = 9"}, kFirst,
         "ADIN_RES 9 is not a width of the converter: 10 gives its whole reading, 8 the top 8 bits of it"},
        {{"DECLARE SERIAL_BAUD = 9600", "DECLARE ADIN_RES = 8"}, 0, ""},
        {{"DECLARE ADIN_RES = 10"}, 0, ""},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS, B"}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable characters found ' , B '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS, 7"}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable characters found ' , 7 '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS JUNK"}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable characters found ' JUNK '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS )"}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable character found ' ) '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS ("}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable character found ' ( '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS ,"}, kFirst + 1,
         "Unrecognised, Illegal or Unresolvable character found ' , '"},
        {{"@ FAR_ALIAS EQU 0x300", "SET_BANK FAR_ALIAS : B = 1"}, 0, ""},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE , [], B", "END", "GIVE:", "RETURN 5"}, kFirst + 1, "Extra Comma found"},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE , [B], Y", "END", "GIVE:", "POP Q", "RETURN 5"}, kFirst + 1,
         "Extra Comma found"},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE [], B", "GOSUB GIVE [B], Y", "END", "GIVE:", "RETURN 5"}, 0, ""},
        {{"DECLARE LCD_TYPE TOSHIBA", "TOSHIBA_UDG 65, [DEC B]"}, kFirst + 1, "DEC modifier is not supported with this command"},
        {{"DECLARE LCD_TYPE TOSHIBA", "TOSHIBA_UDG 65, [#B]"}, kFirst + 1, "ASCII modifier is not supported with this command"},
        {{edata, edata, "EDATA 3, 3", edata, edata}, kFirst + 3,
         "EDATA has exceeded eeprom size capacity on the Tarvel18 Hardware by 146 Bytes (the program's EDATA tables hold 402 "
         "bytes, the EEPROM 256)"},
        {{edata, edata, "EDATA 3, 3", edata}, kFirst + 3,
         "EDATA has exceeded eeprom size capacity on the Tarvel18 Hardware by 46 Bytes (the program's EDATA tables hold 302 "
         "bytes, the EEPROM 256)"},
        {{edata, edata, "EDATA 3, 3"}, 0, ""},
    });
}

// An 8.8 constant beyond -128 to 127.996 wrapped to 16 bits: 200.0 multiplied by -56.0, and a
// divisor of 256 or 768 was called a division by zero. Every 8.8 function's constant argument and
// a table's FIX8_8 item are refused at their line, naming the range.
TEST(FaultAtItsLine, AnEightEightConstantBeyondItsRange) {
    auto beyond = [](const std::string& v) {
        return "8.8 constant " + v + " is beyond the range of an 8.8 value (-128 to 127.996)";
    };
    Check({
        {{"W = FIX8_8MUL(200.0, W)"}, kFirst, beyond("200")},
        {{"W = FIX8_8DIV(W, 300)"}, kFirst, beyond("300")},
        {{"W = INTTOFIX8_8(1000)"}, kFirst, beyond("1000")},
        {{"B = 1", "W = FIX8_8DIV(W, 256)"}, kFirst + 1, beyond("256")},
        {{"W = FIX8_8DIV(W, 768)"}, kFirst, beyond("768")},
        {{"W = FIX8_8MUL(W, -129)"}, kFirst, beyond("-129")},
        {{"W = FIX8_8MUL(W, 100 + 100)"}, kFirst, beyond("200")},
        {{"W = FLOATTOFIX8_8(128.0)"}, kFirst, beyond("128")},
        {{"W = INTTOFIX8_8(-1000)"}, kFirst, beyond("-1000")},
        {{"CDATA FIX8_8 1.5, FIX8_8 200"}, kFirst, beyond("200")},
        {{"W = FIX8_8MUL(127.99, W)", "W = INTTOFIX8_8(-128)", "W = FIX8_8DIV(W, -128)", "W = FIX8_8MUL(W, 127)",
          "W = FLOATTOFIX8_8(-128.0)", "CDATA FIX8_8 -128, FIX8_8 127.996, 200"},
         0, ""},
    });
}

// CWRITE and CERASE at a constant address in the boot loader are refused however the address is
// written: -1 is the word 65535, $17F00 the word $7F00. CF_WRITE's address register is a byte: a
// constant beyond it is cut, with the warning every byte operand gives.
TEST(FaultAtItsLine, CodeMemoryAndCompactFlashAddresses) {
    auto loader = [](const std::string& statement, const std::string& address) {
        return statement + " address " + address +
               " would overwrite the board's boot loader (the first 64 bytes and $7F00 upwards are protected while "
               "BOOTLOADER is on)";
    };
    Check({
        {{"CWRITE -1, [1]"}, kFirst, loader("CWRITE", "$FFFF")},
        {{"CERASE -1"}, kFirst, loader("CERASE", "$FFFF")},
        {{"B = 1", "CERASE ~0"}, kFirst + 1, loader("CERASE", "$FFFF")},
        {{"CWRITE $7F00 + 64, [1]"}, kFirst, loader("CWRITE", "$7F40")},
        {{"CERASE $17F00"}, kFirst, loader("CERASE", "$7F00")},
        {{"CWRITE 65536, [1]"}, kFirst, loader("CWRITE", "$0000")},
        {{"CF_WRITE 300, [1]"}, kFirst, "Value will overflow a BYTE size variable", true},
        {{"CWRITE $4000 + 64, [1]", "CERASE $4000", "CWRITE W, [1]", "CF_WRITE 3, [1]", "CF_WRITE 255, [1]"}, 0, ""},
    });
}

}  // namespace

TEST(FaultAtItsLine, NegativeAndComplementedBitNumbersInEveryStatementThatTakesOne) {
    const std::string range = "Bit number out of range for this type of variable";
    Check({
        {{"NUM_BIT 1, Q, -1"}, kFirst, range},
        {{"BSF Y, -1"}, kFirst, range},
        {{"BCF Y, -1"}, kFirst, range},
        {{"BTG Y, -3"}, kFirst, range},
        {{"BTFSC Y, -1", "NOP"}, kFirst, range},
        {{"BTFSS Y, ~0", "NOP"}, kFirst, range},
        {{"BSF Y, ~0"}, kFirst, range},
        {{"SYMBOL NB = 2", "BSF Y, -NB"}, kFirst + 1, range},
        {{"BIT_BYTE Y, -2, B"}, kFirst, range},
        {{"BYTE_BIT B, Y, -1"}, kFirst, range},
        {{"BIT_BIT Q, ~0, Y, 1"}, kFirst, range},
        {{"SETBIT Y, -1"}, kFirst, "Bit number -1 is beyond the variable 'Y' (bits 0 to 7)"},
        {{"CLEARBIT W, ~0"}, kFirst, "Bit number -1 is beyond the variable 'W' (bits 0 to 15)"},
        {{"SETBIT W, 16"}, kFirst, "Bit number 16 is beyond the variable 'W' (bits 0 to 15)"},
        {{"BSF Y, 0", "BTG Y, -0", "NUM_BIT 1, Q, 0", "BIT_BYTE Y, 0, B", "BYTE_BIT B, Y, 7", "SETBIT W, 15",
          "SETBIT W, B"},
         0, ""},
    });
}

TEST(FaultAtItsLine, AnEscapedQuoteInAQuotedText) {
    const std::string quote = "The escape \\\" is not taken in a quoted text: a double quote is the character 34, "
                              "given as a number item";
    Check({
        {{"S = \"A\\\"B\""}, kFirst, quote},
        {{"B = 1", "IF S = \"x\\\"\" THEN B = 2"}, kFirst + 1, quote},
        {{"B = LEN(\"ab\\\"c\")"}, kFirst, quote},
        {{"S = \"A\\\\\"", "S = \"\\t\\n\"", "B = \"\\\\\""}, 0, ""},
    });
}

// The statements that send an array byte by byte count in a byte: a STR of more than 256 bytes
// is refused at its line (300 went out as 44 bytes); 256 goes out whole, and the lists that hand
// the array to the string routine take any size.
TEST(FaultAtItsLine, AStrOfMoreThan256BytesWhereTheLoopCountsInAByte) {
    const std::string tooMany = "STR of 300 bytes: this statement sends at most 256";
    Check({
        {{"DIM BIG[300] AS BYTE", "BUSOUT $A0, [STR BIG]"}, kFirst + 1, tooMany},
        {{"DIM BIG[300] AS BYTE", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR BIG\\300]"}, kFirst + 1, tooMany},
        {{"DIM BIG[300] AS BYTE", "OWRITE PORTB.0, 1, [STR BIG]"}, kFirst + 1, tooMany},
        {{"DIM A256[256] AS BYTE", "BUSOUT $A0, [STR A256]", "SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR A256\\256]",
          "HRSOUT STR A256"},
         0, ""},
        {{"DIM BIG[300] AS BYTE", "HRSOUT STR BIG", "SEROUT PORTB.0, 84, [STR BIG\\300]"}, kFirst,
         "Maximum useable Byte array size is 256. Extra elements are for use only with WriteArray and ReadArray macros",
         true},
    });
}

// The jumps and calls by name read their target: a word after it, a missing or unknown label are
// the line's one error; the right forms compile (they run in lgoto_ljump.bas).
TEST(FaultAtItsLine, FarJumpsAndCallsByName) {
    Check({
        {{"L1:", "LGOTO L1 Z"}, kFirst + 1, "Unrecognised, Illegal or Unresolvable character found ' Z '"},
        {{"L1:", "LJUMP L1 Z"}, kFirst + 1, "Unrecognised, Illegal or Unresolvable character found ' Z '"},
        {{"LGOTO"}, kFirst, "LABEL Missing"},
        {{"LJUMP"}, kFirst, "LABEL Missing"},
        {{"LGOTO NOWHERE"}, kFirst, "Label 'NOWHERE' not found"},
        {{"LJUMP B"}, kFirst, "LJUMP needs a label: ' B ' is a variable or a register's name"},
        {{"L1: LGOTO L2", "L2: LJUMP L1", "IF B = 1 THEN LGOTO L1", "B = 2: LJUMP L2"}, 0, ""},
    });
}

// An instruction written without its operand reached the assembler alone ("Missing argument(s)",
// no line of the program) where it takes a register; each kind is one error at its line.
TEST(FaultAtItsLine, MnemonicsWithoutTheirOperand) {
    const std::string missing = "Variable or Value is Missing", value = "Value Expected",
                      comma = "Comma missing, or command terminated incorrectly";
    std::vector<Case> cases;
    for (const char* word : {"ADDWF", "CLRF", "MOVWF", "INCF", "TSTFSZ", "CPFSEQ", "MULWF", "NEGF", "SETF", "TSTF",
                             "MOVFW", "MOVLB", "DECFSZ", "SWAPF", "CPFSGT"})
        cases.push_back({{word}, kFirst, missing});
    for (const char* word : {"BCF", "BTG"}) cases.push_back({{word}, kFirst, comma});
    for (const char* line : {"BTG STATUS,", "BSF B,", "BCF Y , ' no bit"}) cases.push_back({{line}, kFirst, missing});
    for (const char* word : {"MOVLW", "MULLW"}) cases.push_back({{word}, kFirst, value});
    cases.push_back({{"B = 1 : CLRF"}, kFirst, missing});
    cases.push_back({{"ADDWF B, W", "CLRF Y", "TSTF B", "MOVLB 0", "MOVFW Q", "CPFSEQ B"}, 0, ""});
    Check(cases);
}

// A literal instruction holds one byte: a number outside -128 to 255 is cut with the warning (it
// reached the assembler, which cut it in silence at the chain's warning level); the byte's own
// range, LOW and HIGH and a label take none.
TEST(FaultAtItsLine, LiteralsWiderThanAByteAreWarned) {
    Check({
        {{"MOVLW 300"}, kFirst, "Value will be truncated to 44", true},
        {{"ADDLW 256"}, kFirst, "Value will be truncated to 0", true},
        {{"MOVLW -200"}, kFirst, "Value will be truncated to 56", true},
        {{"MULLW 1000"}, kFirst, "Value will be truncated to 232", true},
        {{"RETLW 4096"}, kFirst, "Value will be truncated to 0", true},
        {{"B = 1", "XORLW 200 + 100"}, kFirst + 1, "Value will be truncated to 44", true},
        {{"MOVLW 255", "MOVLW -128", "MOVLW -1", "MOVLW LOW 300", "MOVLW HIGH 300", "ANDLW 0"}, 0, ""},
    });
}

// STR takes an item of every type into an element: a BIT, a FLOAT and a FLOAT constant (cut,
// with the one warning) as well as the integers (values checked in str_bit_float_items.bas).
TEST(FaultAtItsLine, StrItemsOfEveryType) {
    Check({
        {{"DIM T1 AS BIT", "DIM F AS FLOAT", "STR AR = T1, F, 2.9"}, kFirst + 2,
         "Value will be truncated to 2 in order to fit a BYTE variable", true},
        {{"DIM T1 AS BIT", "DIM F AS FLOAT", "STR AR = T1, F, Y.1, 2"}, 0, ""},
        {{"DIM F AS FLOAT", "STR AR = F, 1, 2, 3, 4"}, kFirst + 1, "Too many values for the length of the assignment Array"},
    });
}

// A CONFIG block that no CONFIG_END closes ends at the first line that is no fuse setting, and is
// the one error, at CONFIG_START; a CONFIG_END with no block is an error of its own line.
TEST(FaultAtItsLine, ConfigBlocksOpenOrNeverOpened) {
    const std::string open = "CONFIG_START without CONFIG_END";
    Check({
        {{"CONFIG_START", "FOSC = HS", "B = 1", "Y = B + 1"}, kFirst, open},
        {{"CONFIG_START", "B = 1 : Y = 2"}, kFirst, open},
        {{"IF B = 1 THEN", "CONFIG_START", "FOSC = HS", "ENDIF", "Y = 2"}, kFirst + 1, open},
        {{"IF B = 1 THEN", "CONFIG_START", "ENDIF"}, kFirst + 1, open},
        {{"CONFIG_START", "FOSC = HS", "' a comment", "GOSUB SX", "END", "SX: RETURN"}, kFirst, open},
        {{"B = 1", "CONFIG_END"}, kFirst + 1, "CONFIG_END without CONFIG_START"},
        {{"CONFIG_START", "FOSC = HS", "CONFIG_END", "CONFIG_END"}, kFirst + 3, "CONFIG_END without CONFIG_START"},
        // With its CONFIG_END further on, a statement in the block is refused at its own line.
        {{"CONFIG_START", "FOSC = HS", "B = 1 : Y = 2", "CONFIG_END"}, kFirst + 2,
         "No commands are allowed inside a CONFIG_START - CONFIG_END block"},
        {{"CONFIG_START", "FOSC = HS", "PWRT = ON", "CONFIG_END", "B = 1"}, 0, ""},
    });
}

// The lines between #WHILE and #ENDW are written once per turn: a label the compiler places there
// would be defined again (the values of a loop of plain statements are in asm_while_basic_line.bas).
TEST(FaultAtItsLine, ALabelInAnAssemblerLoop) {
    const std::string label =
        "This statement places a label, and the lines between #WHILE and #ENDW are written once per turn: call it in "
        "a subroutine instead";
    Check({
        {{"#WHILE 0", "FOR B = 1 TO 3", "NEXT", "#ENDW"}, kFirst + 1, label},
        {{"#WHILE 0", "LX:", "#ENDW"}, kFirst + 1, label},
        {{"#WHILE 0", "B = B + 1", "Y = B * 3", "#ENDW", "FOR B = 1 TO 3", "NEXT"}, 0, ""},
    });
}


// A continuation mark the rule refuses (after anything but a comma, or inside a condition's
// expression) is one error at its own line, wherever it stands and however long the next line
// is: that line is still the rest of the statement, read once, so a block the statement opens is
// opened and a declaration declares its names. After a comma a list goes on, a DIM's too.
TEST(FaultAtItsLine, RefusedContinuationMarks) {
    const std::string mark = "Line continuation '_' must follow a comma: a list goes on to the next line after a comma, "
                             "a condition between its comparisons";
    Check({
        {{"WHILE Y + _", "1 < 3", "  INC Y", "WEND"}, kFirst, mark},
        {{"WHILE _", "Y < 3", "  INC Y", "WEND"}, kFirst, mark},
        {{"WHILE _", "Y < 10", "  INC Y", "WEND"}, kFirst, mark},
        {{"WHILE Y _", "+ 1 < 3", "  INC Y", "WEND"}, kFirst, mark},
        {{"IF _", "B = 1 THEN", "  Y = 1", "ENDIF"}, kFirst, mark},
        {{"IF B = (Y + _", "1) THEN", "  Y = 1", "ENDIF"}, kFirst, mark},
        {{"IF B = 1 THEN", "  Y = 1", "ELSEIF B + _", "2 = 3 THEN", "  Y = 2", "ENDIF"}, kFirst + 2, mark},
        {{"IF B = 1 THEN", "  Y = 1", "ELSE _", "  Y = 2", "ENDIF"}, kFirst + 2, mark},
        {{"REPEAT _", "  INC Y", "UNTIL Y > 3"}, kFirst, mark},
        {{"REPEAT", "  INC Y", "UNTIL Y * _", "2 > 6"}, kFirst + 2, mark},
        {{"FOR Q = _", "1 TO 3", "  INC Y", "NEXT"}, kFirst, mark},
        {{"SELECT _", "B", "CASE 1", "  Y = 2", "ENDSELECT"}, kFirst, mark},
        {{"B = Y + _", "3"}, kFirst, mark},
        {{"B = 1 : Y = Y * _", "2", "Q = 1"}, kFirst, mark},
        {{"IF B = 1 THEN", "  W = W + _", "  300", "ENDIF"}, kFirst + 1, mark},
        {{"HRSOUT DEC B _", ", \"b\"", "HRSOUT \"c\""}, kFirst, mark},
        {{"M1 MACRO", "  Y = Y + _", "  1", "ENDM", "M1"}, kFirst + 1, mark},
        // A line that starts with a closing word closes its block: no statement goes on there.
        {{"IF B = 1 THEN", "  Y = Y + 1 _", "ENDIF", "Q = 1"}, kFirst + 1, mark},
        {{"FOR Q = 1 TO 3", "  Y = Y + _", "NEXT"}, kFirst + 1, mark},
        {{"IF B = 1 THEN", "  HRSOUT \"a\", _", "ENDIF"}, kFirst + 1, "Line continuation '_' without a line after it"},
        // A declaration on a refused mark's line still declares its names.
        {{"DIM _", "CNT AS WORD", "CNT = 500", "B = CNTH"}, kFirst, mark},
        {{"DIM CNT AS _", "WORD", "CNT = 500", "B = CNTH"}, kFirst, mark},
        {{"SYMBOL _", "LIMIT = 100", "B = LIMIT"}, kFirst, mark},
        {{"ADDM MACRO _", "@ nop", "ENDM", "ADDM", "ADDM"}, kFirst, mark},
        // After a comma a list goes on; a condition goes on around its relations and before THEN.
        {{"DIM QA AS BYTE, _", "QB AS WORD", "QB = 500", "B = QBH", "QA = 1"}, 0, ""},
        {{"DIM QA, _", "QB AS WORD", "QB = 500", "B = QBH", "QA = 1"}, kFirst,
         "Missing AS Type_Keyword. Defaulting to Byte size", true},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE [], _", "B", "END", "GIVE:", "RETURN 5"}, 0, ""},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE [B, _", "Y], Q", "END", "GIVE:", "POP Y", "POP B", "RETURN 5"}, 0, ""},
        {{"WHILE Y < 3 _", "AND B < 2", "  INC Y", "WEND", "IF B = _", "1 AND _", "Y = 2 THEN", "ENDIF", "IF B <> _",
          "2 THEN Y = 1", "REPEAT", "  INC Y", "UNTIL Y > 3 OR _", "B = 6", "IF B = 1 _", "THEN Y = 2"},
         0, ""},
    });
}

// A fault in a continued statement stands at the line its text is on, also where the statement's
// reader looks at one operand at a time (a condition's sides, a table's entries).
TEST(FaultAtItsLine, AFaultOnAContinuedLineIsNamedAtThatLine) {
    const std::string zz = " Variable ' ZZ ' not found";
    Check({
        {{"IF B = 1 AND _", "Y = ZZ THEN", "  B = 2", "ENDIF"}, kFirst + 1, zz},
        {{"IF B = 1 AND _", "Y = 2 AND _", "ZZ = 3 THEN B = 2"}, kFirst + 2, zz},
        {{"WHILE B < 3 AND _", "B > ZZ", "WEND"}, kFirst + 1, zz},
        {{"REPEAT", "UNTIL B = 1 OR _", "ZZ = 2"}, kFirst + 2, zz},
        {{"B = LOOKUP B, [1, 2, _", "3, 4, _", "5, ZZ, _", "6]"}, kFirst + 2, zz},
        {{"B = LOOKUP B, [1, 2, _", "3, W, _", "6]"}, kFirst + 1, "Only Constant integer values allowed in Lookup table"},
        {{"HRSOUT 1, _", "2, _", "ZZ"}, kFirst + 2, zz},
        {{"DECLARE STACK_SIZE = 20", "GOSUB GIVE [B, _", "ZZ]", "END", "GIVE:", "RETURN"}, kFirst + 2, zz},
    });
}

// A bit number or a part names one place: a second ".n" after it is no part of the operand, in
// every statement that reads a pin, a bit or a byte (HIGH PORTB.2.5 drove PORTB.2 in silence).
TEST(FaultAtItsLine, ATrailingNumberAfterABitOrAPart) {
    const std::string five = "Unrecognised, Illegal or Unresolvable character found ' .5 '",
                      three = "Unrecognised, Illegal or Unresolvable character found ' .3 '";
    std::vector<Case> cases;
    for (const char* line : {"HIGH PORTB.2.5", "LOW PORTB.2.5", "TOGGLE PORTB.2.5", "INPUT PORTB.2.5", "OUTPUT PORTB.2.5",
                             "PORTB.2.5 = 1", "B = PORTB.2.5", "B = PORTB.2.5 + 1", "IF PORTB.2.5 = 1 THEN B = 1",
                             "SET PORTB.2.5", "CLEAR PORTB.2.5", "SETBIT PORTB.2.5", "BSF PORTB.2.5", "BTFSC PORTB.2.5",
                             "BSF Y.2.5", "Y.1.5 = 1", "PULSOUT PORTB.2.5, 10", "SEROUT PORTB.2.5, 84, [B]",
                             "FREQOUT PORTB.2.5, 100, 200", "W = COUNTER PORTB.2.5, 100", "HIGH PORTB.2 .5"})
        cases.push_back({{line}, kFirst, five});
    for (const char* line : {"W.HIGHBYTE.3 = 1", "B = W.HIGHBYTE.3", "B = W.BYTE1.3 + 1"})
        cases.push_back({{line}, kFirst, three});
    cases.push_back({{"B = 1", "WHILE PORTB.2.5 = 0", "WEND"}, kFirst + 1, five});
    cases.push_back({{"HIGH PORTB.2", "BSF Y.2", "B = W.HIGHBYTE", "Y.1 = 1", "B = PORTB.2 + 1"}, 0, ""});
    Check(cases);
}

// A label written in a macro body is placed by every expansion: the use that expands the body a
// second time, itself or through another macro's body, is the one error, at its line (only the
// assembler named it, at no line of the program). A #LOCAL line makes the label each use's own.
TEST(FaultAtItsLine, AMacroBodysLabelPlacedTwice) {
    const std::string twice =
        "Label 'LP' of macro 'M1' is placed again by this use: name it on a #LOCAL line of the macro's body, so that "
        "each use has its own";
    const std::vector<std::string> m1 = {"M1 MACRO", "LP: B = B + 1", "ENDM"};
    const auto with = [&](std::vector<std::string> after) {
        std::vector<std::string> lines = m1;
        lines.insert(lines.end(), after.begin(), after.end());
        return lines;
    };
    Check({
        {with({"M1", "B = 2", "M1"}), kFirst + 5, twice},
        {with({"M1", "M1", "M1", "M1"}), kFirst + 4, twice},
        {with({"IF B = 1 THEN", "  M1", "ELSE", "  M1", "ENDIF"}), kFirst + 6, twice},
        {with({"M2 MACRO", "  M1", "ENDM", "M2", "B = 1", "M2"}), kFirst + 8, twice},
        {with({"M2 MACRO", "  M1", "  M1", "ENDM", "M2"}), kFirst + 7, twice},
        {with({"M2 MACRO", "  M1", "ENDM", "M1", "M2"}), kFirst + 7, twice},
        {{"M1 MACRO", "  #LOCAL LP", "LP: B = B + 1", "ENDM", "M1", "M1"}, 0, ""},
        {with({"FOR Y = 1 TO 3", "  M1", "NEXT"}), 0, ""},
        {with({"M2 MACRO", "  M1", "ENDM", "M2"}), 0, ""},
        // An assembler loop expands its lines at every turn; of an "#IF" and its "#ELSE" the
        // assembler keeps one.
        {with({"#WHILE 0", "  M1", "#ENDW"}), kFirst + 4, twice},
        {with({"#IF 1", "  M1", "#ELSE", "  M1", "#ENDIF"}), 0, ""},
    });
}
