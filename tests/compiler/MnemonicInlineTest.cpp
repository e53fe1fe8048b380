// Inline PIC18 mnemonics and pseudo-instructions compiled through the four passes: the lines they
// write, how BASIC operands resolve, the bank selected for a banked variable, W knowledge, and the
// errors of bad operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::AddByteVariable;
using statementtests::CodeLines;
using statementtests::CompilePasses;
using Lines = std::vector<std::string>;

// Name and Value get the same text, so the entry stands for itself in the written code. The
// entries built by hand in Declare differ there: their Value is what the operand is replaced with.
void AddEntry(const std::string& name, uint16_t address, uint8_t type, uint8_t storage) {
    SymbolEntry e;
    e.Name = e.Value = name;
    e.Address = address;
    e.Type = type;
    e.StorageClass = storage;
    SymbolTable.Append(e);
}

// LOW1 in the access bank, FAR in bank 1, two registers, a WORD, a BIT and a constant.
void Declare() {
    AddByteVariable("LOW1", 0x20);
    // The bank is the address divided by 256, so 0x160 lies in bank 1. That is why the cases
    // expect Movlb 1 before FAR and no bank select before LOW1.
    AddByteVariable("FAR", 0x160);
    AddEntry("WREG", 0xFE8, TypeCode::Byte, StorageClass::DeviceRegister);
    AddEntry("STATUS", 0xFD8, TypeCode::Byte, StorageClass::DeviceRegister);
    AddEntry("WV", 0x22, TypeCode::Word, StorageClass::RamVariable);
    SymbolEntry bit;
    bit.Name = "FLAG";
    // FLAG is bit 3 of LOW1: Value names the byte that holds it and Size carries the bit number,
    // so BTG FLAG comes out as Btg LOW1,3.
    bit.Value = "LOW1";
    bit.Address = 0x20;
    bit.Type = TypeCode::Bit;
    bit.Size = 3;
    bit.StorageClass = StorageClass::Alias;
    SymbolTable.Append(bit);
    SymbolEntry k;
    k.Name = "SEVEN";
    // A constant is replaced by its Value text, so BCF LOW1, SEVEN is written as Bcf LOW1,7.
    k.Value = "7";
    k.Type = TypeCode::IntConstant;
    k.StorageClass = StorageClass::NoRam;
    SymbolTable.Append(k);
}

// Runs one program with the symbols of Declare and returns its code lines. The messages,
// WValueUnknown and CurrentRamBank of the run stay in the globals, where the tests read them
// afterwards. The cases count on a fresh start for each call: two neighbouring rows both expect
// their own Movlb 1.
Lines Compile(const Lines& program) {
    CompilePasses(program, 0, "", Declare);
    return CodeLines();
}

// One program with the exact lines it must give. The name is used only in failure texts, and each
// element of program is one source line.
struct GoldenCase {
    const char* name;
    Lines program;
    Lines code;
};

// Each Movlb written for a known bank is followed by a ram_bank line that records it. In the
// banked DJNZ row the order matters: Movlb leaves the Z flag of the Decf alone, so bank 0 can be
// restored before Btfss tests it, and the skip then has just the one jump to pass over. SKIP is
// Bra $ + 4 because the branch and the instruction after it take two bytes each.
TEST(InlineMnemonics, WriteTheirLinesWithOperandsResolved) {
    const GoldenCase cases[] = {
        {"to W marks the destination", {"ADDWF LOW1,W"}, {"\tAddwf LOW1,W"}},
        {"0 is W as well", {"ADDWF LOW1,0"}, {"\tAddwf LOW1,W"}},
        {"no destination is F", {"ADDWF LOW1"}, {"\tAddwf LOW1,F"}},
        {"a banked variable gets its bank first", {"ADDWF FAR,W"}, {"\tMovlb 1", "ram_bank = 1", "\tAddwf FAR,W"}},
        {"the bank is selected once", {"INCF FAR,F", "DECF FAR,F"},
         {"\tMovlb 1", "ram_bank = 1", "\tIncf FAR,F", "\tDecf FAR,F"}},
        {"an inline MOVLB is followed", {"MOVLB 1", "INCF FAR,F"}, {"\tMovlb 1", "ram_bank = 1", "\tIncf FAR,F"}},
        {"PIC16 rotate spellings", {"RLF LOW1,F", "RRF LOW1,F"}, {"\tRlcf LOW1,F", "\tRrcf LOW1,F"}},
        {"a constant expression literal", {"MOVLW 2 * 3"}, {"\tMovlw 6"}},
        {"a signed literal", {"MOVLW -5"}, {"\tMovlw -5"}},
        {"a parenthesised literal passes as written", {"MOVLW (low1 + 1)"}, {"\tMovlw (low1 + 1)"}},
        {"MOVLW twice is written twice", {"MOVLW 5", "MOVLW 5"}, {"\tMovlw 5", "\tMovlw 5"}},
        {"a dollar bit number", {"BSF LOW1, $07"}, {"\tBsf LOW1,7"}},
        {"a STATUS bit name", {"BSF STATUS, Z"}, {"\tBsf STATUS,Z"}},
        {"a constant as the bit", {"BCF LOW1, SEVEN"}, {"\tBcf LOW1,7"}},
        {"a BIT variable needs no bit number", {"BTG FLAG"}, {"\tBtg LOW1,3"}},
        {"a WORD part after a full stop", {"CLRF WV.HIGHBYTE"}, {"\tClrf WVH"}},
        {"TSTF and MOVFW", {"TSTF LOW1", "MOVFW LOW1"}, {"\tMovf LOW1,F", "\tMovf LOW1,W"}},
        {"MULLW takes a literal", {"MULLW 3"}, {"\tMullw 3"}},
        {"RETFIE FAST", {"RETFIE FAST"}, {"\tRetfie 1"}},
        {"RETFIE 0", {"RETFIE 0"}, {"\tRetfie"}},
        {"blanks are left out of a table operand", {"TBLRD * +"}, {"\tTblrd *+"}},
        {"MOVFF checks and resolves both names", {"MOVFF LOW1, FAR"}, {"\tMovff LOW1,FAR"}},
        {"MOVFF in brackets takes the texts as written", {"MOVFF (Low1, far)"}, {"\tMovff Low1,far"}},
        {"LFSR", {"LFSR 0, 300"}, {"\tLfsr 0,300"}},
        {"status pseudo-instructions", {"CLRC", "SETDC", "SKPNZ"}, {"\tBcf STATUS,C", "\tBsf STATUS,1", "\tBtfsc STATUS,Z"}},
        {"SKIP branches over one instruction", {"SKIP"}, {"\tBra $ + 4"}},
        {"a relative branch keeps its target", {"lbl:", "BRA lbl"}, {"LBL", "\tBra lbl"}},
        {"RESET_BANK", {"RESET_BANK"}, {"\tMovlb 0", "ram_bank = 0"}},
        {"SET_BANK on an address", {"SET_BANK $200"}, {"\tMovlb 2", "ram_bank = 2"}},
        {"SET_BANK on a variable", {"SET_BANK FAR"}, {"\tMovlb 1", "ram_bank = 1"}},
        {"SET_BANK on a label is BANKSEL", {"Other:", "SET_BANK Other"}, {"OTHER", "\tBANKSEL Other"}},
        {"DJNZ on an access counter", {"lp:", "DJNZ LOW1, lp"}, {"LP", "\tDecfsz LOW1,F,0", "\tF@Jump LP"}},
        {"DJNZ on a banked counter resets the bank before jumping", {"lp:", "DJNZ FAR, lp"},
         {"LP", "\tMovlb 1", "ram_bank = 1", "\tDecf FAR,F", "\tMovlb 0", "ram_bank = 0", "\tBtfss STATUS,2,0", "\tGo@to LP"}},
    };
    for (const GoldenCase& c : cases) {
        EXPECT_EQ(Compile(c.program), c.code) << c.name;
        // The DJNZ row and the SET_BANK row on a label give reminders although they compile, so a
        // first message that starts with "Reminder" is accepted. Later messages are not looked at.
        EXPECT_TRUE(MessageList.lines.empty() || MessageList.lines[0].rfind("Reminder", 0) == 0)
            << c.name << ": " << (MessageList.lines.empty() ? "" : MessageList.lines[0]);
    }
}

// The first line of each program makes W known to be 5 and the second may change it. Were the flag
// left at 0 after W changed, a later load of 5 could be dropped as needless. ADDWF LOW1,F and
// BTFSC only read W or leave it alone, so the knowledge stays.
TEST(InlineMnemonics, KeepWKnowledgeTrue) {
    struct Case {
        Lines program;
        // Expected WValueUnknown after the program: 0 while W still counts as holding 5, 1 once it
        // may hold something else.
        uint8_t unknown;
    } cases[] = {
        {{"MOVLW 5", "BCF LOW1,0"}, 0},
        {{"MOVLW 5", "BCF WREG,0"}, 1},  // a bit of W changes W
        {{"MOVLW 5", "CLRF WREG"}, 1},
        {{"MOVLW 5", "ADDWF LOW1,F"}, 0},
        {{"MOVLW 5", "ADDWF LOW1,W"}, 1},
        {{"MOVLW 5", "MOVFF LOW1, WREG"}, 1},
        {{"MOVLW 5", "BTFSC LOW1,0"}, 0},
    };
    for (const Case& c : cases) {
        Compile(c.program);
        // program[1] is the instruction under test; it labels the failure.
        EXPECT_EQ(WValueUnknown, c.unknown) << c.program[1];
    }
}

// Each bad operand must be reported as an error, and as the first message, since later ones are
// not compared.
TEST(InlineMnemonics, ReportBadOperands) {
    struct Case {
        Lines program;
        // The bare text; the check below adds the "*** " and "! ***" that frame it in the list.
        const char* message;
    } cases[] = {
        {{"MOVFF LOW1, PCL"}, "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF"},
        {{"MOVFF (LOW1, tosl)"}, "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF"},
        {{"MOVFF (LOW1, FAR"}, "Closing parenthasis ')' missing"},
        {{"BSF LOW1, FAR"}, "Cannot assign a variable as a BIT"},
        {{"BSF LOW1"}, "Comma missing, or command terminated incorrectly"},
        {{"CLRF FLAG"}, "BIT type variables are not compatible with this mnemonic"},
        {{"CLRF \"ab\""}, "A Quoted character string is not supported at this position"},
        {{"lp:", "DJNZ WV, lp"}, "DJNZ mnemonic only operates on Byte variables"},
        {{"DJNZ LOW1, nowhere"}, "Label 'NOWHERE' not found"},
        {{"DJNZ LOW1"}, "Comma missing, or command terminated incorrectly"},
        {{"LFSR"}, "Variable or Value is Missing"},
        {{"BRA"}, "LABEL Missing"},
        // The bank select would become the instruction the skip passes over.
        {{"BTFSS LOW1,0", "INCF FAR,F"},
         "The bank of 'FAR' cannot be selected right after a skip instruction. Select it with SET_BANK before the skip"},
    };
    for (const Case& c : cases) {
        Compile(c.program);
        // An ASSERT, because the checks after it index lines[0]. It also ends the test, so the
        // rows after a silent one are not tried.
        ASSERT_FALSE(MessageList.lines.empty()) << c.message;
        EXPECT_NE(MessageList.lines[0].find(std::string("*** ") + c.message + "! ***"), std::string::npos)
            << MessageList.lines[0];
        // rfind with position 0 can match only at the start of the text, so this is a starts-with
        // check that tells an error from a reminder.
        EXPECT_EQ(MessageList.lines[0].rfind("Error at Line [", 0), 0u) << MessageList.lines[0];
    }
}

// Counterpart of the BTFSS row in the error test. The first INCF has already selected bank 1 and
// LOW1 needs no bank, so the INCF after the skip stays a single instruction that the skip can pass
// over.
TEST(InlineMnemonics, SkipBeforeAnAlreadySelectedBankIsFine) {
    EXPECT_EQ(Compile({"INCF FAR,F", "BTFSS LOW1,0", "INCF FAR,F"}),
              (Lines{"\tMovlb 1", "ram_bank = 1", "\tIncf FAR,F", "\tBtfss LOW1,0", "\tIncf FAR,F"}));
    EXPECT_TRUE(MessageList.lines.empty());
}

TEST(InlineMnemonics, RemindersOfTwoPartAndMultiInstructionWords) {
    CompilePasses({"lp:", "BDC lp", "DJNZ LOW1, lp", "SET_BANK lp"}, 0, "", Declare);
    const Lines expected = {
        "Reminder! Line [2]\tIn file [T.BAS]\t*** BDC is a two part mnemonic! ***",
        "Reminder! Line [3]\tIn file [T.BAS]\t*** DJNZ is a multi instruction macro! ***",
        "Reminder! Line [4]\tIn file [T.BAS]\t*** Variable not recognised by compiler, switching to MPASM's BANKSEL directive! ***",
        "Reminder! Line [4]\tIn file [T.BAS]\t*** This will bypass the compiler's bank settings. Use with caution! ***"};
    // The whole list is compared, so an extra, missing or reordered reminder fails here, unlike in
    // the golden cases.
    EXPECT_EQ(MessageList.lines, expected);
    // BANKSEL selects a bank the compiler cannot know.
    EXPECT_EQ(CurrentRamBank, 255);
}

}  // namespace
}  // namespace compilertest
