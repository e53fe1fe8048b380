// The software stack, the RAM reservations, CONTEXT, ORG, CONFIG and the ON forms: the lines
// they write and the messages they give. Values are checked by running programs (tests/e2e).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

bool HasLine(const Lines& code, const std::string& line) {
    return std::find(code.begin(), code.end(), line) != code.end();
}

// The lines from the first one equal to `first`, `count` of them.
Lines From(const Lines& code, const std::string& first, size_t count) {
    auto at = std::find(code.begin(), code.end(), first);
    if (at == code.end()) return {};
    return Lines(at, at + static_cast<std::ptrdiff_t>(std::min<size_t>(count, static_cast<size_t>(code.end() - at))));
}

TEST(StackTest, StackSizePointsFsr2AtItsArea) {
    CompilePasses({"DECLARE STACK_SIZE = 20"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(CodeLines(), (Lines{"\tLfsr 2,1516"}));
    EXPECT_EQ(StackStart, 1516);
    EXPECT_EQ(RamLimit, 1515);
}

TEST(StackTest, StackAndReserveBlockShareTheTopInTheirOrder) {
    CompilePasses({"DECLARE STACK_SIZE = 16", "DECLARE RESERVE_RAM = 32"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(StackStart, 1520);
    EXPECT_EQ(ReservedRamStart, 1488);
    CompilePasses({"DECLARE RESERVE_RAM = 32", "STACK_SIZE 16"}, 0);
    EXPECT_EQ(ReservedRamStart, 1504);
    EXPECT_EQ(StackStart, 1488);
    EXPECT_EQ(CodeLines(), (Lines{"\tLfsr 2,1488"}));
}

TEST(StackTest, PushAndPopLines) {
    CompilePasses({"DECLARE STACK_SIZE = 10", "PUSH AV, BV, WORD -5, DWORD 7", "POP BV, AV, DV", "PUSH", "POP"}, 0,
                  "", [] {
                      AddByteVariable("AV", 0x10);
                      SymbolEntry b;
                      b.Name = b.Value = "BV";
                      b.Address = 0x11;
                      b.Type = TypeCode::Word;
                      b.StorageClass = StorageClass::RamVariable;
                      SymbolTable.Append(b);
                      b.Name = b.Value = "DV";
                      b.Address = 0x13;
                      b.Type = TypeCode::Dword;
                      SymbolTable.Append(b);
                  });
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(CodeLines(),
              (Lines{"\tLfsr 2,1526",
                     // PUSH: A, B low then high, -5 folded and extended with ones, 7 widened.
                     "\tMovff AV,POSTINC2", "\tMovff BV,POSTINC2", "\tMovff BVH,POSTINC2", "\tMovlw 251",
                     "\tMovwf POSTINC2,0", "\tSetf POSTINC2,0", "\tMovlw 7", "\tMovwf POSTINC2,0",
                     "\tClrf POSTINC2,0", "\tClrf POSTINC2,0", "\tClrf POSTINC2,0",
                     // POP: two bytes by the routine, one in line, four by the routine.
                     "\tLfsr 1,BV", "\tF@Call pop@2", "\tMovlw -1", "\tMovff PLUSW2,AV", "\tMovf POSTDEC2,F,0",
                     "\tLfsr 1,DV", "\tF@Call pop@4", "\tPush", "\tPop"}));
    EXPECT_EQ(RequiredRoutineFlags[kPop2Slot], 1);
    EXPECT_EQ(RequiredRoutineFlags[kPop4Slot], 1);
}

TEST(StackTest, GosubPushesItsArgumentsAndPopsItsResult) {
    CompilePasses({"DECLARE STACK_SIZE = 10", "GOSUB SUB1 [AV, 5], RV", "SUB1:", "RETURN AV"}, 0, "", [] {
        AddByteVariable("AV", 0x10);
        AddByteVariable("RV", 0x11);
    });
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(CodeLines(), (Lines{"\tLfsr 2,1526", "\tMovff AV,POSTINC2", "\tMovlw 5", "\tMovwf POSTINC2,0",
                                  "\tF@Call SUB1", "\tMovlw -1", "\tMovff PLUSW2,RV", "\tMovf POSTDEC2,F,0", "SUB1",
                                  "\tMovff AV,POSTINC2", "\tReturn 0"}));
}

TEST(StackTest, AResultComesOffTheStackInTheWidthItsReturnPushed) {
    // RETURN AV + 1 pushes a WORD: the BYTE result drops the high byte, then pops the low one.
    CompilePasses({"DECLARE STACK_SIZE = 10", "GOSUB SUB1 [AV], RV", "END", "SUB1:", "RETURN AV + 1"}, 0, "", [] {
        AddByteVariable("AV", 0x10);
        AddByteVariable("RV", 0x11);
    });
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(From(CodeLines(), "\tF@Call SUB1", 5), (Lines{"\tF@Call SUB1", "\tMovf POSTDEC2,F,0", "\tMovlw -1",
                                                          "\tMovff PLUSW2,RV", "\tMovf POSTDEC2,F,0"}));
}

TEST(StackTest, Messages) {
    const std::string at = "Error at Line [";
    const std::string file = "]\tIn file [T.BAS]\t*** ";
    struct Case {
        Lines program;
        int line;
        std::string message;
    };
    const std::string noStack = "No STACK size has been declared. Use DECLARE STACK_SIZE = n";
    const std::vector<Case> table = {
        {{"PUSH X"}, 1, noStack},
        {{"POP X"}, 1, noStack},
        // An item that starts with a bracket is an item, not the bare instruction.
        {{"PUSH (X)"}, 1, noStack},
        {{"PUSH (X) + 1"}, 1, noStack},
        {{"POP (X)"}, 1, noStack},
        {{"DECLARE STACK_SIZE = 8", "PUSH X : POP (X + 1)"}, 2, "General Syntax Error"},
        {{"SUB1:", "RETURN X"}, 2, noStack},
        {{"DECLARE STACK_SIZE = 200"}, 1, "STACK cannot be greater than 127 bytes"},
        {{"DECLARE STACK_SIZE = 8", "PUSH BIT X"}, 2, "Cannot force a BIT length for PUSH"},
        {{"DECLARE STACK_SIZE = 8", "PUSH STRING X"}, 2, "Cannot force a STRING length for PUSH"},
        {{"DECLARE STACK_SIZE = 8", "POP 2.5"}, 2, "General Syntax Error"},
        {{"DECLARE STACK_SIZE = 8", "L1:", "POP L1"}, 3, "General Syntax Error"},
        {{"DECLARE STACK_SIZE = 8", "POP X + 1"}, 2, "General Syntax Error"},
        {{"DECLARE STACK_SIZE = 8", "SUB1:", "GOSUB SUB1 [X, Y"}, 3, "Square closing bracket ']' missing"},
        {{"DECLARE STACK_SIZE = 8", "SUB1:", "GOSUB SUB1 [X], 5"}, 3, "General Syntax Error"},
        {{"DECLARE STACK_SIZE = 8", "SUB1:", "RETURN 5, NOSUCHVAR"}, 3, ""},
        // A result the RETURNs of its subroutine cannot give.
        {{"DECLARE STACK_SIZE = 8", "GOSUB SUB1 [X], Y", "SUB1:", "RETURN 2.5"}, 2,
         "RETURN in SUB1 gives a FLOAT, which Y cannot take"},
        {{"DECLARE STACK_SIZE = 8", "GOSUB SUB1 [X], Y", "SUB1:", "IF X = 0 THEN GOTO INNER", "RETURN X", "INNER:",
          "RETURN X + 1"},
         2,
         "The RETURN values of SUB1 differ in size: GOSUB cannot take its result"},
        {{"DECLARE STACK_SIZE = 8", "GOSUB SUB1 [X], Y", "SUB1:", "RETURN X, Y"}, 2,
         "RETURN in SUB1 gives 2 values: GOSUB takes one result"},
        // The subroutine before its GOSUB: the first pass that reads the program knows its RETURN too.
        {{"DECLARE STACK_SIZE = 8", "GOTO MAIN", "SUB1:", "RETURN 2.5", "MAIN:", "GOSUB SUB1 [X], Y"}, 6,
         "RETURN in SUB1 gives a FLOAT, which Y cannot take"},
        {{"DECLARE RESERVE_RAM = 2000"}, 1, "Tarvel18 does not contain enough RAM to reserve 2000 bytes"},
        {{"SET_OSCCAL"}, 1, "Device does not contain the OSCCAL register"},
        {{"CONTEXT"}, 1, "Save or Restore Missing"},
        {{"ON_INTERRUPT"}, 1, "LABEL Missing"},
        {{"CONFIG_START", "FOSC = HS"}, 1, "CONFIG_START without CONFIG_END"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.program.back());
        CompilePasses(c.program, 0, "", [] {
            AddByteVariable("X", 0x10);
            AddByteVariable("Y", 0x11);
            AddByteVariable("_X", 0x10);
            AddByteVariable("_Y", 0x11);
        });
        EXPECT_EQ(DiagnosticState.ErrorCount, 1) << MessageText();
        ASSERT_FALSE(MessageList.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(MessageList.lines.back(), at + Dec(c.line) + file + c.message + "! ***");
        }
    }
}

// Only the end of the statement after PUSH or POP makes them the PIC18 instructions: a
// comment or a ":" may follow.
TEST(StackTest, TheInstructionsWithNothingAfterThem) {
    CompilePasses({"PUSH ' the return stack", "POP : PUSH", "POP;"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(CodeLines(), (Lines{"\tPush", "\tPop", "\tPush", "\tPop"}));
}

// A GOSUB that takes no result from a subroutine whose RETURN pushes one is warned of at its own
// line, once; one that takes it, and one to a subroutine with a plain RETURN, are not.
TEST(StackTest, AResultLeftOnTheStackIsWarnedOfAtItsGosub) {
    CompilePasses({"DECLARE STACK_SIZE = 8", "GOSUB SUB1 [], Y", "GOSUB SUB1", "GOSUB SUB1 [X]", "GOSUB SUB2", "SUB1:",
                   "RETURN 5", "SUB2:", "RETURN"},
                  0, "", [] {
                      AddByteVariable("X", 0x10);
                      AddByteVariable("Y", 0x11);
                      AddByteVariable("_X", 0x10);
                      AddByteVariable("_Y", 0x11);
                  });
    EXPECT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    Lines warnings;
    for (const std::string& line : MessageList.lines)
        if (line.rfind("Warning! Line [", 0) == 0) warnings.push_back(line);
    const std::string text = "]\tIn file [T.BAS]\t*** RETURN in SUB1 gives a value that this GOSUB leaves on the "
                             "software stack: take it into a variable (GOSUB SUB1 [arguments], result)! ***";
    EXPECT_EQ(warnings, (Lines{"Warning! Line [3" + text, "Warning! Line [4" + text}));
}

TEST(StackTest, TheStackMessageComesOncePerPass) {
    CompilePasses({"PUSH X", "PUSH X", "POP X"}, 0, "", [] { AddByteVariable("_X", 0x10); });
    EXPECT_EQ(DiagnosticState.ErrorCount, 1) << MessageText();
}

TEST(InterruptTest, ContextInsideTheHighSectionUsesItsArea) {
    CompilePasses({"ON_INTERRUPT GOTO ISR", "HIGH_INT_SUB_START", "ISR:", "CONTEXT SAVE", "CONTEXT RESTORE",
                   "HIGH_INT_SUB_END"},
                  0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(HighIntContextSize, 15);
    EXPECT_EQ(HighIntContextStart, 1535 - 15 + 1);
    const Lines code = CodeLines();
    EXPECT_EQ(From(code, "\tMovff FSR0L,1521", 3), (Lines{"\tMovff FSR0L,1521", "\tMovff FSR0H,1522",
                                                          "\tMovff FSR1L,1523"}));
    EXPECT_TRUE(HasLine(code, "\tMovff PCLATH,1533"));
    EXPECT_TRUE(HasLine(code, "\tMovff 1535,TBLPTRU"));
    EXPECT_EQ(code.back(), "\tRetfie 1");
}

TEST(InterruptTest, PlainContextNeverSelectsABankAroundBsr) {
    CompilePasses({"ON_INTERRUPT ISR", "ISR:", "CONTEXT SAVE", "CONTEXT RESTORE"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    const Lines code = CodeLines();
    EXPECT_EQ(From(code, "\tMovff BSR,BSRSAVE", 3),
              (Lines{"\tMovff BSR,BSRSAVE", "\tMovff WREG,WSAVE", "\tMovff STATUS,SSAVE"}));
    EXPECT_EQ(From(code, "\tMovff SSAVE,STATUS", 4),
              (Lines{"\tMovff SSAVE,STATUS", "\tMovff WSAVE,WREG", "\tMovff BSRSAVE,BSR", "\tRetfie"}));
    // A computed jump in the interrupted code may have loaded PCLATH just before the interrupt.
    EXPECT_TRUE(HasLine(code, "\tMovff PCLATH,PCLATHSAVE"));
    EXPECT_TRUE(HasLine(code, "\tMovff PCLATHSAVE,PCLATH"));
}

TEST(InterruptTest, ContextWithoutInterruptsIsOnlyAReminder) {
    CompilePasses({"CONTEXT SAVE"}, 0);
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
    EXPECT_TRUE(CodeLines().empty());
    EXPECT_NE(MessageText().find("Context Save/Restore ignored because interrupts have not been initialised"),
              std::string::npos);
}

TEST(InterruptTest, SoftwareInterruptCheckSelectsBankZeroAndResumeReturnsPlainly) {
    CompilePasses({"ON INTERRUPT HANDLER", "X = 1", "DISABLE", "HANDLER:", "RESUME", "ENABLE"}, 0, "",
                  [] { AddByteVariable("_X", 0x100); });
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    const Lines code = CodeLines();
    // (No device file here: INTCON is written without its access operand and counts as banked, so
    // its bit instructions select its bank, and the jump to the handler bank 0 again.)
    // When the interrupt is pending the routine keeps W, STATUS and the product register (and the
    // work registers the handler's code uses: none here) before it jumps to the handler.
    EXPECT_EQ(From(code, "\tBsf INTCON,7", 13),
              (Lines{"\tBsf INTCON,7", "\tBra INT@LBL2", "INT@LBL1", "\tBtfsc INTCON,7", "\tReturn 0",
                     "\tMovff WREG,PS#WREG", "\tMovff STATUS,PS#STATUS", "\tMovff PRODL,PS#PRODL",
                     "\tMovff PRODH,PS#PRODH", "\tMovlb 0", "ram_bank = 0",
                     "\tF@Jump HANDLER", "INT@LBL2"}));
    // The check call, then the bank the tracker knew before it (1 here) selected again, which X's
    // store in bank 1 uses; RESUME returns with bank 0.
    EXPECT_EQ(From(code, "\tF@Call INT@LBL1", 4),
              (Lines{"\tF@Call INT@LBL1", "\tMovlb 1", "\tMovlw 1", "\tMovwf _X"}));
    EXPECT_EQ(code.back(), "\tRetfie");
    CompilePasses({"ON INTERRUPT HANDLER", "DISABLE", "HANDLER:", "X = 1", "RESUME", "ENABLE"}, 0, "",
                  [] { AddByteVariable("_X", 0x100); });
    const Lines handler = CodeLines();
    EXPECT_EQ(Lines(handler.end() - 3, handler.end()), (Lines{"\tMovlb 0", "ram_bank = 0", "\tRetfie"}));
}

// One check call before each statement: the dispatcher's, and no second one from the assignment
// (a plain assignment called the routine twice, a pending interrupt was served in the middle of
// the statement when it came between the two).
TEST(InterruptTest, OneSoftwareInterruptCheckPerStatement) {
    const Lines declarations = {"DIM X AS BYTE", "DIM Y AS WORD", "DIM F AS FLOAT", "DIM S AS STRING * 6",
                                "DIM AR[4] AS BYTE", "DIM WR[4] AS WORD"};
    const Lines statements = {"X = 1", "LET X = 2", "Y = X + 300", "X = -X", "F = 1.5", "F = Y * F", "S = \"AB\"",
                              "S = S + \"C\"", "S[1] = 65", "AR[1] = X", "AR[X] = X + 1", "WR[X + 1] = Y",
                              "Y = ABS X", "INC X", "CLEAR Y", "GOSUB SUB1"};
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        Lines program = declarations;
        for (const std::string& line : {std::string("ON INTERRUPT HANDLER"), statement, std::string("DISABLE"),
                                        std::string("HANDLER:"), std::string("SUB1:"), std::string("RESUME"),
                                        std::string("ENABLE")})
            program.push_back(line);
        CompilePasses(program, 0);
        ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
        const Lines code = CodeLines();
        EXPECT_EQ(std::count(code.begin(), code.end(), "\tF@Call INT@LBL1"), 1);
    }
    // Three statements on one line: three calls.
    Lines program = declarations;
    for (const char* line : {"ON INTERRUPT HANDLER", "X = 1 : Y = 2 : S = \"A\"", "DISABLE", "HANDLER:", "RESUME"})
        program.push_back(line);
    CompilePasses(program, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    const Lines code = CodeLines();
    EXPECT_EQ(std::count(code.begin(), code.end(), "\tF@Call INT@LBL1"), 3);
}

TEST(DeviceSetupTest, OrgAndConfig) {
    CompilePasses({"ORG 1024 + 1024", "CONFIG_START", "  fosc = hs ' the crystal", "pwrt = on", "CONFIG_END"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(CodeLines(), (Lines{"\tOrg 2048"}));
    EXPECT_EQ(ConfigLines.lines, (Lines{"", "CONFIG FOSC = HS", "CONFIG PWRT = ON"}));
}

}  // namespace

namespace {

// The variables against the areas are checked through the driver (tests/e2e/ResultFileTest.cpp),
// which places them as a compilation does.
TEST(RamLayoutTest, StackReserveAndBothContextsLieApart) {
    CompilePasses({"DECLARE STACK_SIZE = 16", "DECLARE RESERVE_RAM = 32", "ON_INTERRUPT ISR", "ON_LOW_INTERRUPT LISR",
                   "HIGH_INT_SUB_START", "ISR:", "HIGH_INT_SUB_END", "LOW_INT_SUB_START", "LISR:", "LOW_INT_SUB_END"},
                  0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(StackStart, 1520);
    EXPECT_EQ(ReservedRamStart, 1488);
    EXPECT_EQ(HighIntContextStart, 1488 - 15);
    EXPECT_EQ(LowIntContextStart, 1488 - 15 - 18);
    MessageList.Clear();
    EXPECT_TRUE(CheckFinalRamLayout()) << MessageText();
}

TEST(RamLayoutTest, AreasAfterAContextGoBelowIt) {
    CompilePasses({"ON_INTERRUPT ISR", "HIGH_INT_SUB_START", "ISR:", "HIGH_INT_SUB_END", "DECLARE STACK_SIZE = 10"}, 0);
    ASSERT_EQ(DiagnosticState.ErrorCount, 0) << MessageText();
    EXPECT_EQ(HighIntContextStart, 1521);
    EXPECT_EQ(StackStart + StackSize - 1, 1520);  // directly under the context, not into it
    EXPECT_TRUE(CheckFinalRamLayout()) << MessageText();
}

}  // namespace

namespace {

TEST(DebugStackTest, TheReturnAddressTableMustLieBelowAddress256) {
    CompilePasses({"GOSUB SUB1", "SUB1:"}, 0, "", [] {
        AddByteVariable("DEBUG_STACK", 0x10);
        AddByteVariable("DEBUG_STACK_ADDR", 0x100);
    });
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
    EXPECT_NE(MessageText().find("The DEBUG_STACK_ADDR table must lie in the first 256 bytes of RAM"),
              std::string::npos)
        << MessageText();
}

}  // namespace
