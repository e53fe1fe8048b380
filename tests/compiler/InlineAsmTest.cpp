// Inline assembler (the "@" line, ASM ... ENDASM), INCLUDE, the assembler pass-through directives,
// "#IFMACRO" and "#ERROR", compiled through the four passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Statements.h"
#include "platform/TempFolder.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::AddByteVariable;
using statementtests::CompilePasses;
using Lines = std::vector<std::string>;

// LOW1 at 0x20 is reached without a bank select, while FAR at 0x260 lies in bank 2, so an
// instruction on FAR needs "Movlb 2" unless that bank is already selected. The bank expectations
// below rest on this pair.
void Declare() {
    AddByteVariable("LOW1", 0x20);
    AddByteVariable("FAR", 0x260);
}

// The pass-4 code without the source-line markers; the inline-assembler markers stay.
Lines Code(const Lines& program, uint32_t level = 0, const std::string& includes = "") {
    CompilePasses(program, level, includes, Declare);
    Lines out;
    for (const std::string& l : CodeList.lines)
        if (l.rfind("F1_", 0) != 0) out.push_back(l);
    return out;
}

// Keeps only the messages that begin with "Error", so a reminder does not show here; tests that
// must see every message compare MessageList itself.
Lines Errors() {
    Lines out;
    for (const std::string& l : MessageList.lines)
        if (l.rfind("Error", 0) == 0) out.push_back(l);
    return out;
}

// The line is counted from 1, and "! ***" is added here, so the text is passed without its
// exclamation mark.
std::string ErrorLine(int line, const std::string& text) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [T.BAS]\t*** " + text + "! ***";
}

// INCF leaves bank 2 selected, so ASM goes back to bank 0 before the text. The empty line is
// dropped, while case, spacing and comments stay. Bank 0 is selected once more at the end, because
// the text may have moved it without the compiler knowing.
TEST(InlineAsm, BlockIsCopiedAsWrittenBetweenTheMarkers) {
    EXPECT_EQ(Code({"INCF FAR,F", "ASM", "  movlw 5   ; Keep Case", "", "; a comment", "Lbl movwf LOW1", "ENDASM"}, 1),
              (Lines{"\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "LIST", ";[S@I@ASM]", "\tMovlb 0", "ram_bank = 0",
                     "  movlw 5   ; Keep Case", "; a comment", "Lbl movwf LOW1", "LIST", "\tMovlb 0",
                     "ram_bank = 0", ";[E@I@ASM]"}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(CurrentRamBank, 0);
    // The block may have loaded W, so no value from before it may be reused.
    EXPECT_EQ(WValueUnknown, 1);
}

// No "Movlb" surrounds this block, and the DECF after it relies on bank 2 still being selected
// from the INCF. Text in the minus form therefore has to leave the bank as it found it.
TEST(InlineAsm, MinusFormsLeaveTheBankAlone) {
    EXPECT_EQ(Code({"INCF FAR,F", "ASM-", "  nop", "ENDASM-", "DECF FAR,F"}),
              (Lines{"\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", ";[S@I@ASM]", "  nop", ";[E@I@ASM]", "\tDecf FAR,F"}));
}

TEST(InlineAsm, BlockWithoutEndIsReportedAtItsFirstLine) {
    Code({"NOP", "ASM", "  nop", "  nop"});
    EXPECT_EQ(Errors(), (Lines{ErrorLine(2, "ASM without ENDASM")}));
}

TEST(InlineAsm, TextAfterAsmIsReportedAndTheBlockStillCompiled) {
    Code({"ASM junk", "  nop", "ENDASM"});
    // The whole list is compared, so the junk must not also cause an error about a missing ENDASM.
    EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "Unrecognised, Illegal or Unresolvable characters found ' JUNK '")}));
}

// The "@" itself becomes one space: "@clrwdt" gives " clrwdt" and "@ movlw 5" gives two spaces.
// The text thus stays out of the first column, where the assembler would read a label.
TEST(InlineAsm, AtLineIsCopiedFromTheAt) {
    EXPECT_EQ(Code({"@ movlw 5", "NOP : @clrwdt ; c", "lbl: @ nop"}),
              (Lines{";[S@I@ASM]", "  movlw 5", ";[E@I@ASM]", "\tNop", ";[S@I@ASM]", " clrwdt ; c", ";[E@I@ASM]",
                     "LBL", "\tMovlb 0", "ram_bank = 0", ";[S@I@ASM]", "  nop", ";[E@I@ASM]"}));
    // The assembler text may have selected any bank (so the label above selects bank 0 again).
    EXPECT_EQ(CurrentRamBank, 255);
    EXPECT_EQ(WValueUnknown, 1);
}

// FAR needs a "Movlb 2" in front of its Incf, so the btfsc would skip only the Movlb and the Incf
// would run on the wrong bank. The compiler has to report this, as it cannot put one instruction
// after the skip.
TEST(InlineAsm, AtSkipGuardsTheNextInstruction) {
    Code({"@ btfsc LOW1,0", "INCF FAR,F"});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("right after a skip instruction"), std::string::npos);
}

TEST(InlineAsm, ConfigRequestWithinTheFirstColumnsSuppliesTheFuses) {
    EXPECT_TRUE(Code({"@ config_req = 1"}).empty());
    EXPECT_EQ(RequiredRoutineFlags[LibrarySlot::ConfigGiven], 1);
    // The reminder does not begin with "Error", so Errors() would leave it out.
    EXPECT_EQ(MessageList.lines,
              (Lines{"Reminder! Line [1]\tIn file [T.BAS]\t*** It is recommended to use CONFIG_START - CONFIG_END "
                     "for fuse settings with the Tarvel18! ***"}));
    // From the 20th character on the word is ordinary assembler text.
    EXPECT_EQ(Code({"@                  CONFIG_REQ"}),
              (Lines{";[S@I@ASM]", "                   CONFIG_REQ", ";[E@I@ASM]"}));
    // The flag was 1 after the first compile, so this also shows that a new compile starts with it
    // cleared.
    EXPECT_EQ(RequiredRoutineFlags[LibrarySlot::ConfigGiven], 0);
}

TEST(InlineAsm, BlockSurvivesTheDeadCodePass) {
    // The GOTO jumps over the block, which makes its instructions unreachable to the dead code
    // pass, yet they must stay.
    Code({"GOTO past", "ASM", "  movlw 9", "  Movwf LOW1", "ENDASM", "past:"});
    ASSERT_TRUE(RemoveDeadCode());
    std::string all;
    // Joining with line ends lets one search check that two lines are neighbours and in order.
    for (const std::string& l : CodeList.lines) all += l + "\n";
    EXPECT_NE(all.find(";[S@I@ASM]\n"), std::string::npos) << all;
    // The pass writes every line in upper case; the block's lines stay, in their order.
    EXPECT_NE(all.find("  MOVLW 9\n  MOVWF LOW1\n"), std::string::npos) << all;
    EXPECT_NE(all.find(";[E@I@ASM]\n"), std::string::npos) << all;
}

TEST(InlineAsm, IncludeLooksInTheIncludesFolders) {
    platform::TempFolder temp("tarvel-inline-");
    ASSERT_TRUE(temp.ok());
    testsupport::WriteFile(temp.path() / "defs" / "Extra.inc", "; x\n");
    const std::string includes = temp.path().string() + "/";
    // The file is in the "defs" subfolder. The first name has no folder and must be found there;
    // the second has a backslash and another case, and must match "defs/Extra.inc" as well.
    Code({"INCLUDE \"Extra.inc\"", "INCLUDE \"defs\\EXTRA.INC\""}, 0, includes);
    EXPECT_TRUE(MessageList.lines.empty()) << MessageList.lines[0];
    Code({"INCLUDE \"Nowhere.inc\""}, 0, includes);
    EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "Include file Nowhere.inc Cannot be found")}));
}

// An include file's own includes, as the assembler reads them: the name in its three forms, the
// directive first or after a label in the first column, and whether the assembler always reads
// it (not inside IF/IFDEF/IFNDEF/WHILE or a macro's body). Nothing after END counts.
TEST(InlineAsm, IncludeFilesOwnIncludesAreReadWithTheirConditions) {
    using D = AssemblerIncludeDirective;
    // Reduces each directive to its name and its unconditional flag, in the order of the text.
    auto read = [](const std::string& text) {
        std::vector<std::pair<std::string, bool>> out;
        for (const D& d : AssemblerIncludeDirectives(text)) out.emplace_back(d.name, d.unconditional);
        return out;
    };
    using R = std::vector<std::pair<std::string, bool>>;
    // Four names count. The others are inside comments, follow a word that is not in the first
    // column and so is no label, or have no name after the directive.
    EXPECT_EQ(read("#include \"a.inc\"\n\tinclude <B.INC>\r\n include c.inc ; a comment\nLbl INCLUDE d.inc\n"
                   "; #include \"no.inc\"\n movlw 1 ; include no2.inc\n  lbl include no3.inc\n #include\n"),
              (R{{"a.inc", true}, {"B.INC", true}, {"c.inc", true}, {"d.inc", true}}));
    // Blocks are counted by depth: x.inc comes after the inner ENDIF but is still inside IFDEF X,
    // so it is conditional. Only last.inc, with every block closed, is unconditional, and END
    // hides after.inc.
    EXPECT_EQ(read(" ifndef G\n#include \"g.inc\"\n endif\nM1 macro\n include m.inc\n endm\n while 0\n include w.inc\n"
                   " endw\n IFDEF X\n IF 1\n include n.inc\n ENDIF\n include x.inc\n ENDIF\n include last.inc\n"
                   " end\n include after.inc\n"),
              (R{{"g.inc", false}, {"m.inc", false}, {"w.inc", false}, {"n.inc", false}, {"x.inc", false},
                 {"last.inc", true}}));
    // An END inside a block is another word; an ENDIF too many closes nothing.
    EXPECT_EQ(read(" endif\n include a.inc\n"), (R{{"a.inc", true}}));
    // A quote or angle bracket that is never closed gives no name, and must not make the reader
    // run past the end of the line or text.
    EXPECT_EQ(read("\"\n<\n include \"open\n include <open\n"), R{});
}

struct DirectiveCase {
    Lines program;
    uint32_t level;
    Lines code;
};

TEST(AsmDirectives, WriteTheirAssemblerLines) {
    // In the nested case the outer #IF starts at bank 0 and the inner one at bank 2. The inner
    // #ENDIF finds 2 again and writes nothing; the outer one finds 2 instead of 0 and writes
    // "Movlb 0". A single saved bank for both blocks would lose that reset.
    const DirectiveCase cases[] = {
        {{"#DEFINE Speed 10"}, 1, {"#define Speed 10"}},
        {{"#UNDEFINE Speed"}, 0, {" #undefine Speed"}},
        {{"#IFDEF Speed"}, 1, {"NOLIST", " ifdef Speed", "LIST"}},
        {{"#IFNDEF Speed"}, 0, {" ifndef Speed"}},
        {{"#IF Speed > 2 ' why"}, 0, {" if Speed > 2 "}},
        {{"#IF Speed : NOP"}, 0, {" if Speed ", "\tNop"}},
        {{"#WHILE n < 3"}, 0, {" while n < 3"}},
        {{"#ELSE"}, 1, {"NOLIST", " else", "LIST"}},
        {{"#ENDIF"}, 0, {" endif"}},
        {{"#ENDW"}, 0, {" endw"}},
        {{"#INCLUDE \"My File.inc\""}, 0, {" #Include My File.inc"}},
        {{"#ERROR \"Too Fast\""}, 0, {"\tError \"(In Asm) Too Fast\""}},
        // The bank chosen inside the block is reset at its end; an unchanged one is not.
        {{"#IF 1", "INCF FAR,F", "#ENDIF"}, 0, {" if 1", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", " endif", "\tMovlb 0", "ram_bank = 0"}},
        {{"#IF 1", "INCF LOW1,F", "#ENDIF"}, 0, {" if 1", "\tIncf LOW1,F", " endif"}},
        // Each block keeps its own saved bank: the outer end compares with the outer start.
        {{"#IF 1", "INCF FAR,F", "#IF 2", "#ENDIF", "#ENDIF"}, 0,
         {" if 1", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", " if 2", " endif", " endif", "\tMovlb 0",
          "ram_bank = 0"}},
    };
    for (const DirectiveCase& c : cases) {
        EXPECT_EQ(Code(c.program, c.level), c.code) << c.program[0];
        EXPECT_TRUE(Errors().empty()) << c.program[0] << ": " << (Errors().empty() ? "" : Errors()[0]);
    }
}

TEST(AsmDirectives, WAndBankEffects) {
    Code({"MOVLW 1", "#DEFINE A 1"});
    EXPECT_EQ(WValueUnknown, 0);  // #DEFINE leaves W as the MOVLW left it
    CompilePasses({"LOW1 = 1"}, 0, "", Declare);
    // Taken as a reading, so the check below holds whatever the assignment itself leaves in the
    // flag.
    const uint8_t afterAssignment = WValueUnknown;
    CompilePasses({"LOW1 = 1", "#DEFINE A 1"}, 0, "", Declare);
    EXPECT_EQ(WValueUnknown, afterAssignment);  // #DEFINE leaves W alone
    CompilePasses({"LOW1 = 1", "#ELSE"}, 0, "", Declare);
    // The code after #ELSE can be reached without the assignment before it having been assembled,
    // so W counts as unknown.
    EXPECT_EQ(WValueUnknown, 1);
}

TEST(AsmDirectives, MissingOperandIsReportedAndNothingWritten) {
    for (const char* d : {"#IFDEF", "#IF", "#WHILE", "#DEFINE", "#UNDEFINE", "#INCLUDE", "#IFNDEF"}) {
        EXPECT_TRUE(Code({d}).empty()) << d;
        EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "Variable or Value is Missing")})) << d;
    }
    // #ERROR is apart from the loop because it has an operand here and lacks only the quotes,
    // which has its own message.
    Code({"#ERROR Too Fast"});
    EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "Missing quotes from error directive")}));
}

TEST(AsmDirectives, IfMacroOfAnUnknownMacroIsReported) {
    Code({"#IFMACRO Nothing", "NOP", "#ENDIFMACRO"});
    // One error only: the #ENDIFMACRO that follows must not be reported as well. The macro's name
    // appears in upper case.
    EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "No Such Macro NOTHING")}));
}

// The macro table is filled by hand: a macro definition is another unit's statement.
class IfMacro : public ::testing::Test {
protected:
    // Runs passes 2 to 4 by hand, with the macro defined while CompilePass is 1. The reset has to
    // come first, or it would wipe out the definition and the settings below it.
    Lines Run(const Lines& program, uint8_t used) {
        ResetCompilerState();
        SourceFile = "T.BAS";
        SourceLines.Clear();
        for (size_t i = 0; i < program.size(); ++i)
            SourceLines.Add("[1," + std::to_string(i) + "]" + program[i]);
        SourceLineCount = static_cast<int32_t>(program.size());
        FileNameTable[1] = "T.BAS";
        OptimiserLevel = 1;
        CompilePass = 1;
        DefineMacro("SEND", 1);
        // Set directly in place of a real call: 1 stands for a macro that is called, 0 for one
        // that is not.
        MacroTable[static_cast<size_t>(MacroIndex("SEND"))].Used = used;
        for (uint8_t pass = 2; pass <= 4; ++pass) {
            CompilePass = pass;
            ResetPassState();
            DiagnosticState.ErrorCount = 0;
            CompileLinesUntilTerminator("");
        }
        Lines out;
        for (const std::string& l : CodeList.lines)
            if (l.rfind("F1_", 0) != 0) out.push_back(l);
        return out;
    }
};

TEST_F(IfMacro, CalledMacroBlockIsJumpedOver) {
    // Each block gets its own label number, so two blocks for the same macro do not clash. The NOP
    // stays in place and the GOTO keeps the normal flow out of it.
    EXPECT_EQ(Run({"#IFMACRO SEND", "NOP", "#ENDIFMACRO", "#IFMACRO SEND", "#ENDIFMACRO"}, 1),
              (Lines{"NOP;@USE@_GOTO _OverMacro_1", "\tNop", "_OverMacro_1", "\tMovlb 0", "ram_bank = 0",
                     "NOP;@USE@_GOTO _OverMacro_2",
                     "_OverMacro_2"}));
}

TEST_F(IfMacro, UncalledMacroBlockLeavesNoTrace) {
    EXPECT_EQ(Run({"#IFMACRO SEND", "NOP", "#ENDIFMACRO", "CLRWDT"}, 0), (Lines{"\tClrwdt"}));
    EXPECT_TRUE(MessageList.lines.empty());
    Run({"NOP", "#IFMACRO SEND", "NOP"}, 0);
    EXPECT_EQ(MessageList.lines, (Lines{ErrorLine(2, "#IfMacro without #IfEndMacro")}));
}

}  // namespace
}  // namespace compilertest
