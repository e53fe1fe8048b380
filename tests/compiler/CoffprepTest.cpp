// COFF preparation: the listing rewrite that gives every literal instruction its literal as a
// plain number and every ORG its address, keeping the rest of each line as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/Coffprep.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace compiler;

struct Golden {
    const char* line;
    // One listing line and the whole line it must become; a row with two equal texts asserts that
    // the line comes out unchanged.
    const char* expected;
};

// PrepareCoffLine is given a single line and no symbol values, so the number has to come from the
// line itself: the low byte of the object word in the second column. 0E05 gives 5 for MOVLW SYM,
// 0FFF gives 255 for ADDLW -1, and 0C7F gives 127 for RETLW HIGH(X). The mnemonic keeps its letter
// case, and a trailing comment goes away with the old operand.
TEST(Coffprep, LiteralOperandsAndOrgAddresses) {
    const std::vector<Golden> table = {
        {"000012 0E05           00015         MOVLW SYM ; five", "000012 0E05           00015         MOVLW 5"},
        {"000012 0E05           00015         Movlw Sym", "000012 0E05           00015         Movlw 5"},
        {"000014 0FFF           00016         ADDLW -1", "000014 0FFF           00016         ADDLW 255"},
        {"000016 0100           00017         MOVLB BANK0", "000016 0100           00017         MOVLB 0"},
        {"000018 0841           00018         SUBLW 'A'", "000018 0841           00018         SUBLW 65"},
        {"00001A 0C7F           00019         RETLW HIGH(X)", "00001A 0C7F           00019         RETLW 127"},
        {"00001C 0D10           00020         MULLW 16", "00001C 0D10           00020         MULLW 16"},
        {"00001E 090A           00021         IORLW 10", "00001E 090A           00021         IORLW 10"},
        {"000020 0AFF           00022         XORLW 0FFH", "000020 0AFF           00022         XORLW 255"},
        {"000022 0B0F           00023         ANDLW 15", "000022 0B0F           00023         ANDLW 15"},
        // Second digit outside the table, a word not starting with 0, no mnemonic as a word.
        {"000024 0000           00024         NOP ; MOVLW", "000024 0000           00024         NOP ; MOVLW"},
        {"000026 0012           00025         RETURN 0", "000026 0012           00025         RETURN 0"},
        {"000028 6E05           00026         MOVWF X,0", "000028 6E05           00026         MOVWF X,0"},
        {"00002A 0E05           00027         F@Call\tMOVLW", "00002A 0E05           00027         F@Call\tMOVLW"},
        // ORG in the source text takes the address column as its operand, the comment goes.
        {"000008                00030         ORG 8 ; vector", "000008                00030         ORG 0x000008"},
        {"F00000                00031         org 0xF00000", "F00000                00031         org 0xF00000"},
        // Quoted text keeps its letter case.
        {"00005A 6261           01186   DB \"ab\"", "00005A 6261           01186   DB \"ab\""},
        {"                      00004 ;FILE F1 = /tmp/Prog.bas", "                      00004 ;FILE F1 = /tmp/Prog.bas"},
        {"", ""},
    };
    for (const Golden& g : table) {
        // Names the input line when a row fails; the check below is non-fatal, so the later rows
        // still run.
        SCOPED_TRACE(g.line);
        EXPECT_EQ(PrepareCoffLine(g.line), g.expected);
    }
}

// Digits of either case are read up to the first character that is not hexadecimal, so "1G" gives
// 1. With no leading digit the result is 0, not an error.
TEST(Coffprep, HexValueReadsLeadingDigits) {
    EXPECT_EQ(HexValue("FF"), 255u);
    EXPECT_EQ(HexValue("0a"), 10u);
    EXPECT_EQ(HexValue("1G"), 1u);
    EXPECT_EQ(HexValue(""), 0u);
}

TEST(Coffprep, ListingRewrittenInPlaceOrLeftAlone) {
    platform::TempFolder work("coffprep-");
    ResetCompilerState();
    // File names are joined to the folder by plain concatenation, hence the slash at the end.
    TempFolder = work.path().string() + "/";
    TempAsmFile = TempFolder + "a.s";
    // Nothing has written a.lst at this point, and a missing listing must be reported as false.
    EXPECT_FALSE(PrepareCoffListing());
    testsupport::WriteFile(TempFolder + "a.lst",
                           "000000                00001         ORG 0\n000000 0E05           00002         MOVLW X\n\n");
    ASSERT_TRUE(PrepareCoffListing());
    platform::TextList l;
    l.LoadFromFile(TempFolder + "a.lst");
    // X is defined nowhere in the listing, so the 5 can only come from 0E05. The blank third line
    // must survive as an empty string, and the result is read back from the same a.lst.
    EXPECT_EQ(l.lines, (std::vector<std::string>{"000000                00001         ORG 0x000000",
                                                  "000000 0E05           00002         MOVLW 5", ""}));
}

}  // namespace
