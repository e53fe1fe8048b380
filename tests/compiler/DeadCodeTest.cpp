// The dead-code passes on code-list fixtures: each rule where it applies, each case where it must
// not (after a skip, flags still wanted, volatile registers, lines between, inline assembler), and
// the whole removal on a realistic stretch of generated code.
#include <chrono>
#include <string>
#include <vector>

#include "compiler/core/Optimiser.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// The passes work on the global CodeList and take no arguments, so a test has to put its lines
// there first and read the result from the same place.
class DeadCode : public CompilerTest {
protected:
    // Replaces the list, runs one pass and returns a copy of the result. The pass must return true
    // even where it changes nothing, so true means that it ran through, not that a rule applied.
    static Lines Run(bool (*pass)(), const Lines& before) {
        CodeList.lines = before;
        EXPECT_TRUE(pass());
        return CodeList.lines;
    }
};

// Each line upper-cased and otherwise as it was: what a pass gives back when no rule applies.
Lines Unchanged(const Lines& before) {
    // A pass folds the lines it leaves alone as well, so the input itself cannot be the expected
    // result. UpperCaseCode is used and not a plain fold because quoted text must keep its case:
    // 'a' and 'A' are different literals.
    Lines out;
    for (const std::string& l : before) out.push_back(UpperCaseCode(l));
    return out;
}

// One pass, the list before it and the list after it. An empty after means "unchanged", so a
// result with no lines at all cannot be written as a case.
struct PassCase {
    // Also becomes the test's name in gtest, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    bool (*pass)();
    Lines before;
    Lines after;  // empty: the lines come back unchanged (upper-cased)
};

// gtest finds this function by its argument type and prints the name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class DeadCodeRules : public DeadCode, public ::testing::WithParamInterface<PassCase> {};

// Compares the complete list, so a line removed or changed beyond the rule fails the case as
// surely as a rule that did not fire.
TEST_P(DeadCodeRules, RewritesExactlyAsListed) {
    const PassCase& c = GetParam();
    Lines expected = c.after.empty() ? Unchanged(c.before) : c.after;
    EXPECT_EQ(Run(c.pass, c.before), expected);
}

// The line written ahead of each statement's code. It makes no machine code, but the rules treat
// it differently. Between a call and its return, or a load and its store, one marker is passed
// over and goes with the removed line. Between two ANDLW it is kept. Between a store and its load
// it stops the rule, and two markers stop the call rule.
const char* kMarker = "F1_000012 equ $ ; in [PROG.BAS] x = y";
// The marker as a pass gives it back: the text after the semicolon is folded too.
const char* kMarkerUp = "F1_000012 EQU $ ; IN [PROG.BAS] X = Y";

// Most refusals have one of two reasons. A skip in front covers exactly one instruction, so after
// BTFSS a CALL and RETURN merged into one GOTO would, when skipped, run on into whatever follows
// instead of returning. And MOVF sets Z and N while MOVWF sets neither, so a load may go only if
// both flags are set again before anything can read them. CLRF sets Z alone, so a later test of N
// keeps the load; ADDLW sets both and frees it.
const PassCase kRuleCases[] = {
    // ---- call followed by return ----
    {"PlaceholderCallReturn", ReplaceTailCalls, {"NOP;[CALL@] Sub1", "\tReturn 0"}, {"NOP;[GOTO@] SUB1"}},
    {"PlaceholderCallMarkerReturn", ReplaceTailCalls, {"NOP;[CALL@] Sub1", kMarker, "\tReturn 0"},
     {"NOP;[GOTO@] SUB1"}},
    {"PlainCallReturn", ReplaceTailCalls, {"\tCall Sub1", "\tReturn 0"}, {"        GOTO SUB1"}},
    {"FarCallReturn", ReplaceTailCalls, {"NOP;@USE@_CALL Sub1", "\tReturn"}, {"NOP;@USE@_GOTO SUB1"}},
    {"CallTwoMarkersReturn", ReplaceTailCalls, {"\tCall Sub1", kMarker, kMarker, "\tReturn 0"}, {}},
    {"CallLabelReturn", ReplaceTailCalls, {"\tCall Sub1", "Kv@lb3", "\tReturn 0"}, {}},
    {"CallAfterSkip", ReplaceTailCalls, {"\tBtfss STATUS,Z", "\tCall Sub1", "\tReturn 0"}, {}},
    {"CallAfterSkpzMacro", ReplaceTailCalls, {"\tSKPZ", "\tCall Sub1", "\tReturn 0"}, {}},
    {"CallAfterSkipAndMarker", ReplaceTailCalls, {"\tDecfsz CNT,F,0", kMarker, "\tCall Sub1", "\tReturn 0"}, {}},
    {"CallAfterSkipAndLabel", ReplaceTailCalls, {"\tTstfsz CNT,0", "Kv@lb3", "NOP;[CALL@] Sub1", "\tReturn 0"}, {}},
    {"CallAfterUnknownMacro", ReplaceTailCalls, {"\tMYMACRO 1", "\tCall Sub1", "\tReturn 0"}, {}},
    {"CallAfterSkipAtAsmBlockEnd", ReplaceTailCalls,
     {";[S@I@ASM]", "\tbtfsc flags,1", ";[E@I@ASM]", "\tCall Sub1", "\tReturn 0"}, {}},
    {"CallAfterNonSkip", ReplaceTailCalls, {"\tBcf STATUS,Z", "\tCall Sub1", "\tReturn 0"},
     {"\tBCF STATUS,Z", "        GOTO SUB1"}},
    {"FastReturnKept", ReplaceTailCalls, {"\tCall Sub1", "\tReturn 1"}, {}},
    {"FastCallKept", ReplaceTailCalls, {"\tCall Sub1,1", "\tReturn 0"}, {}},
    {"CallAsLastLine", ReplaceTailCalls, {"\tNop", "\tCall Sub1"}, {}},
    {"CallMarkerAsLastLines", ReplaceTailCalls, {"\tCall Sub1", kMarker}, {}},
    // ---- load then store of the same register ----
    {"LoadStore", DropStoreAfterLoad, {"\tMovf R,W", "\tMovwf R"}, {"\tMOVF R,W"}},
    {"LoadMarkerStore", DropStoreAfterLoad, {"\tMovf R,W,0", kMarker, "\tMovwf R,0"}, {"\tMOVF R,W,0"}},
    {"LoadToFileStore", DropStoreAfterLoad, {"\tMovf R,F", "\tMovwf R"}, {}},
    {"LoadStoreOther", DropStoreAfterLoad, {"\tMovf R,W", "\tMovwf S"}, {}},
    {"LoadStoreAfterSkip", DropStoreAfterLoad, {"\tBtfsc X,1,0", "\tMovf R,W", "\tMovwf R"}, {}},
    {"LoadStoreIndirect", DropStoreAfterLoad, {"\tMovf POSTINC0,W,0", "\tMovwf POSTINC0,0"}, {}},
    {"LoadStorePort", DropStoreAfterLoad, {"\tMovf PORTB,W,0", "\tMovwf PORTB,0"}, {}},
    {"LoadStoreBankedMismatch", DropStoreAfterLoad, {"\tMovf R,W,0", "\tMovwf R,1"}, {}},
    // ---- store then load of the same register ----
    {"StoreLoadFlagsSetAgain", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "\tAddlw 1"},
     {"\tMOVWF R", "\tADDLW 1"}},
    {"StoreLoadNeutralThenFlagsSet", DropLoadAfterStore,
     {"\tMovwf R,0", "\tMovf R,W,0", "\tMovwf S,0", kMarker, "\tIorlw 0"},
     {"\tMOVWF R,0", "\tMOVWF S,0", kMarkerUp, "\tIORLW 0"}},
    {"StoreLoadMarkerBetween", DropLoadAfterStore, {"\tMovwf R", kMarker, "\tMovf R,W", "\tAddlw 1"}, {}},
    {"StoreLoadToFile", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,F", "\tAddlw 1"}, {}},
    {"StoreLoadZeroTested", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "\tBtfsc STATUS,Z", "\tIncf C,F"}, {}},
    {"StoreLoadBranchOnZero", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "NOP;[BNZ@] Kv@lb2"}, {}},
    {"StoreLoadSkpnz", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "\tMovwf S", "\tSkpnz", "\tIncf C,F"}, {}},
    {"StoreLoadStatusCopied", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "\tMovff STATUS,SAVE"}, {}},
    {"StoreLoadThenReturn", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W", "\tReturn 0"}, {}},
    {"StoreLoadAtListEnd", DropLoadAfterStore, {"\tMovwf R", "\tMovf R,W"}, {}},
    {"StoreLoadKillerUnderSkip", DropLoadAfterStore,
     {"\tMovwf R", "\tMovf R,W", "\tBtfsc X,0,0", "\tAddlw 1", "\tBz Kv@lb1"}, {}},
    {"StoreLoadOnlyZSetAgain", DropLoadAfterStore,
     {"\tMovwf R", "\tMovf R,W", "\tClrf T", "\tBtfsc STATUS,N", "\tIncf C,F"}, {}},
    {"StoreLoadBothBitsSetByBits", DropLoadAfterStore,
     {"\tMovwf R", "\tMovf R,W", "\tBcf STATUS,Z", "\tBsf STATUS,4", "\tBz Kv@lb1"},
     {"\tMOVWF R", "\tBCF STATUS,Z", "\tBSF STATUS,4", "\tBZ KV@LB1"}},
    {"StoreLoadAfterSkip", DropLoadAfterStore, {"\tBtfss X,0,0", "\tMovwf R", "\tMovf R,W", "\tAddlw 1"}, {}},
    {"StoreLoadIndirect", DropLoadAfterStore, {"\tMovwf INDF0,0", "\tMovf INDF0,W,0", "\tAddlw 1"}, {}},
    {"StoreLoadPlusw", DropLoadAfterStore, {"\tMovwf PLUSW2,0", "\tMovf PLUSW2,W,0", "\tAddlw 1"}, {}},
    {"StoreLoadPort", DropLoadAfterStore, {"\tMovwf PORTC,0", "\tMovf PORTC,W,0", "\tAddlw 1"}, {}},
    {"StoreLoadNumericPort", DropLoadAfterStore, {"\tMovwf 0xF81", "\tMovf 0xF81,W", "\tAddlw 1"}, {}},
    // ---- two ANDLW of the same literal ----
    {"AndlwPair", MergeAndlwPairs, {"\tAndlw 15", "\tAndlw 15"}, {"         ANDLW 15"}},
    {"AndlwPairMarker", MergeAndlwPairs, {"\tAndlw 15", kMarker, "\tAndlw 15"}, {kMarkerUp, "         ANDLW 15"}},
    {"AndlwDifferent", MergeAndlwPairs, {"\tAndlw 15", "\tAndlw 7"}, {}},
    {"AndlwCharacterCase", MergeAndlwPairs, {"\tAndlw 'a'", "\tAndlw 'A'"}, {}},
    {"AndlwAfterSkip", MergeAndlwPairs, {"\tCpfseq R,0", "\tAndlw 15", "\tAndlw 15"}, {}},
    {"AndlwLabelBetween", MergeAndlwPairs, {"\tAndlw 15", "Kv@lb9", "\tAndlw 15"}, {}},
    // ---- two MOVLB ----
    {"MovlbBankNoteMovlb", MergeMovlbPairs, {"\tMovlb 1", "ram_bank = 1", "\tMovlb 2"},
     {"RAM_BANK = 1", "        MOVLB 2"}},
    {"MovlbPair", MergeMovlbPairs, {"\tMovlb 1", "\tMovlb 2"}, {"        MOVLB 2"}},
    {"MovlbThree", MergeMovlbPairs, {"\tMovlb 1", "\tMovlb 2", "\tMovlb 3"}, {"        MOVLB 2", "\tMOVLB 3"}},
    {"MovlbAfterSkip", MergeMovlbPairs, {"\tInfsnz R,F,0", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbAfterDcfsnz", MergeMovlbPairs, {"\tDcfsnz R,F,0", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbAfterIncfsz", MergeMovlbPairs, {"\tIncfsz R,F,0", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbAfterCpfsgt", MergeMovlbPairs, {"\tCpfsgt R,0", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbAfterCpfslt", MergeMovlbPairs, {"\tCpfslt R,0", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbAfterSkpnc", MergeMovlbPairs, {"\tSKPNC", "\tMovlb 1", "\tMovlb 2"}, {}},
    {"MovlbLabelBetween", MergeMovlbPairs, {"\tMovlb 1", "Kv@lb9", "\tMovlb 2"}, {}},
    // ---- inline assembler is copied as it stands ----
    {"AsmBlockUntouched", ReplaceTailCalls,
     {";[S@I@ASM]", "\tcall sub1", "\treturn 0", "\tdb \"Hello\", 'x'", ";[E@I@ASM]", "\tCall Sub2", "\tReturn 0"},
     {";[S@I@ASM]", "\tCALL SUB1", "\tRETURN 0", "\tDB \"Hello\", 'x'", ";[E@I@ASM]", "        GOTO SUB2"}},
    {"AsmBlockWithoutEnd", MergeMovlbPairs, {";[S@I@ASM]", "\tmovlb 1", "\tmovlb 2"}, {}},
    {"NothingApplies", MergeAndlwPairs, {"Main", "\tMovlw 'q' ; quote", "\tMovwf x,0", "\tBra Main"}, {}},
};

// Makes one test of each row, named after it, so a single rule can be run with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, DeadCodeRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

// A load after a store can be dropped only if reading the register gives back what was written and
// has no effect of its own. Ports read the pins, and POSTDEC1 or PREINC2 move their pointer on
// each access. LATB reads back the latch, so it counts as ordinary.
TEST_F(DeadCode, VolatileRegistersAreFoundByAliasToo) {
    // The name says nothing to the pass; the symbol's value does. $F81 is a port's address and $20
    // is plain RAM, so MYPORT must be found volatile and COUNTER not.
    Symbol("MYPORT", 0xF81);
    Symbol("COUNTER", 0x20);
    EXPECT_TRUE(IsVolatileRegister("MYPORT"));
    EXPECT_TRUE(IsVolatileRegister("POSTDEC1"));
    EXPECT_TRUE(IsVolatileRegister("PREINC2"));
    // An address written as a number must be recognised as well, here in the assembler's H'..'
    // form.
    EXPECT_TRUE(IsVolatileRegister("H'FEF'"));
    EXPECT_FALSE(IsVolatileRegister("COUNTER"));
    EXPECT_FALSE(IsVolatileRegister("LATB"));
    // Shows that the pass asks this question. ADDLW sets the flags again, so with an ordinary
    // register in place of MYPORT the load would have been removed.
    EXPECT_EQ(Run(DropLoadAfterStore, {"\tMovwf MYPORT", "\tMovf MYPORT,W", "\tAddlw 1"}),
              (Lines{"\tMOVWF MYPORT", "\tMOVF MYPORT,W", "\tADDLW 1"}));
}

// Pins where each scanner leaves Pos, because the next one starts there: a scanner that stops one
// character early or late would shift everything read after it.
TEST_F(DeadCode, ScannersStopWhereTheListingPassesNeedThem) {
    // The three fields belong together: Length must match the text, and Pos must go back to 0, or
    // the scan would start where the last line ended.
    auto load = [](const std::string& s) {
        LineScanState.UpperLine = s;
        LineScanState.Length = static_cast<int32_t>(s.size());
        LineScanState.Pos = 0;
    };
    load("\tMOVF R, W");
    ReadOperandWord();
    EXPECT_EQ(LineScanState.WordBuffer, "MOVF");
    // Pos rests on the blank after the word and not behind it: the tab is at 0, MOVF fills 1 to 4
    // and the blank is at 5.
    EXPECT_EQ(LineScanState.Pos, 5);
    ReadOperandWord();
    EXPECT_EQ(LineScanState.WordBuffer, "R");
    EXPECT_EQ(PeekNonBlank(), ',');
    // PeekNonBlank looks without consuming, so the comma has to be stepped over by hand before the
    // next operand can be seen.
    ++LineScanState.Pos;
    EXPECT_EQ(PeekNonBlank(), 'W');
    load("\tMOVF\tR");  // a tab ends no word
    ReadOperandWord();
    // The leading tab is skipped, but one inside the text is taken as part of the word; only the
    // blank separates here.
    EXPECT_EQ(LineScanState.WordBuffer, "MOVF\tR");
    load("CALL  LBL ; NOTE ");
    ReadOperandWord();
    ReadLineRest();
    // ReadLineRest drops the blanks in front but keeps the comment and the trailing blank, and it
    // leaves Pos at the end of the line.
    EXPECT_EQ(LineScanState.WordBuffer, "LBL ; NOTE ");
    EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    load("X  ");
    LineScanState.Pos = 1;
    // With nothing but blanks ahead, the scan stops on the last character and returns that blank.
    // The zero character comes only when Pos is already at Length, as the next check shows.
    EXPECT_EQ(PeekNonBlank(), ' ');
    EXPECT_EQ(LineScanState.Pos, 2);
    LineScanState.Pos = 3;
    EXPECT_EQ(PeekNonBlank(), '\0');
}

// The passes compare and return folded text, so whatever is folded wrongly here ends up in the
// program: a changed character literal or string would change its bytes.
TEST_F(DeadCode, UpperCaseKeepsLiteralsAsWritten) {
    // The apostrophe in "it's" comes after the semicolon and must not open a literal, or the rest
    // of the comment would keep its case.
    EXPECT_EQ(UpperCaseCode("\tmovlw 'a' ; it's"), "\tMOVLW 'a' ; IT'S");
    // The reverse case: a semicolon inside quotes is part of the string and starts no comment, so
    // the text after the closing quote is folded again.
    EXPECT_EQ(UpperCaseCode("\tdb \"Ab;c\", 0 ; done"), "\tDB \"Ab;c\", 0 ; DONE");
    // The placeholder stands behind a semicolon but carries a real call, so its target has to be
    // folded like any other name.
    EXPECT_EQ(UpperCaseCode("NOP;[CALL@] sub"), "NOP;[CALL@] SUB");
    // A file name is no code: letter case counts on this file system.
    EXPECT_EQ(UpperCaseCode(" #include /home/Me/mine.inc"), " #INCLUDE /home/Me/mine.inc");
    // From the file name on, the line is left alone, the comment included. The word and its name
    // may be parted by a tab, or by nothing at all before a quote or an angle bracket, as the next
    // cases show.
    EXPECT_EQ(UpperCaseCode("\tinclude\t\"Mine.inc\" ; the pins"), "\tINCLUDE\t\"Mine.inc\" ; the pins");
    EXPECT_EQ(UpperCaseCode("#Include<Mine.inc>"), "#INCLUDE<Mine.inc>");
    EXPECT_EQ(UpperCaseCode("include\"Mine.inc\""), "INCLUDE\"Mine.inc\"");
    // Words of the same length that are no include are code, folded whole.
    EXPECT_EQ(UpperCaseCode("\tincluDe1 mine"), "\tINCLUDE1 MINE");
    EXPECT_EQ(UpperCaseCode("\tinclude1 Mine"), "\tINCLUDE1 MINE");
    EXPECT_EQ(UpperCaseCode("\tIncludx Mine"), "\tINCLUDX MINE");
    EXPECT_EQ(UpperCaseCode("\t#includ Mine"), "\t#INCLUD MINE");
    EXPECT_EQ(UpperCaseCode(" \t "), " \t ");
    EXPECT_EQ(UpperCaseCode(""), "");
}

// The whole removal on code as the generators write it, all five passes in their order.
TEST_F(DeadCode, WholeRemovalGolden) {
    // Seven of the 24 lines go: the marker and the RETURN after the first call, the marker and the
    // store of Count, the load of Total, one ANDLW and the first MOVLB. The lines from BTFSS on
    // must all stay, since the calls stand after a skip and the last load sets the Z that BTFSC
    // tests.
    CodeList.lines = {
        "F1_000003 equ $ ; in [PROG.BAS] GoSub Work",
        "NOP;[CALL@] Work",
        "F1_000004 equ $ ; in [PROG.BAS] Return",
        "\tReturn 0",
        "Work",
        "\tMovf Count,W,0",
        "F1_000007 equ $ ; in [PROG.BAS] Count = Count",
        "\tMovwf Count,0",
        "\tMovwf Total,0",
        "\tMovf Total,W,0",
        "\tAndlw 15",
        "\tAndlw 15",
        "\tMovlb 2",
        "ram_bank = 2",
        "\tMovlb 0",
        "ram_bank = 0",
        "\tBtfss STATUS,Z",
        "\tCall Done",
        "\tReturn 0",
        "\tMovwf Total,0",
        "\tMovf Total,W,0",
        "\tBtfsc STATUS,Z",
        "\tCall Done",
        "\tReturn 0",
    };
    // Later passes see what earlier ones left, so this also checks that no pass opens a rewrite
    // for the next that would be wrong.
    EXPECT_TRUE(RemoveDeadCode());
    const Lines golden = {
        "F1_000003 EQU $ ; IN [PROG.BAS] GOSUB WORK",
        "NOP;[GOTO@] WORK",
        "WORK",
        "\tMOVF COUNT,W,0",
        "\tMOVWF TOTAL,0",
        "         ANDLW 15",
        "RAM_BANK = 2",
        "        MOVLB 0",
        "RAM_BANK = 0",
        "\tBTFSS STATUS,Z",
        "\tCALL DONE",
        "\tRETURN 0",
        "\tMOVWF TOTAL,0",
        "\tMOVF TOTAL,W,0",
        "\tBTFSC STATUS,Z",
        "\tCALL DONE",
        "\tRETURN 0",
    };
    EXPECT_EQ(CodeList.lines, golden);
}

// RemoveDeadCode works out what each line is once and carries it from pass to pass; every pass run
// on its own works it out anew from the text. Both must give the same list, line for line, also
// where rules fire next to one another, after skips, around inline assembler and at the end.
TEST_F(DeadCode, CarriedLineFactsGiveWhatThePassesGiveOneByOne) {
    // The first list puts the rules side by side, with runs of three ANDLW and three MOVLB where
    // the result of one merge meets another candidate. The second mixes inline assembler, quoted
    // literals and a block that is still open at the end. The third repeats a store and load of
    // the same register and adds a port and a bank mismatch.
    const std::vector<Lines> cases = {
        {"\tCall A", "\tReturn 0", "\tCall B", "F1_1 equ $ ; x", "\tReturn", "\tMovf R,W,0",
         "\tMovwf R,0", "\tMovwf Q,0", "\tMovf Q,W,0", "\tAndlw 7", "\tAndlw 7", "\tAndlw 7",
         "\tMovlb 1", "ram_bank = 1", "\tMovlb 2", "\tMovlb 3", "\tBtfss STATUS,Z", "\tMovlb 4",
         "\tMovlb 5", "\tDecfsz C,F", "\tCall D", "\tReturn 0"},
        {";[S@I@ASM]", "\tcall x", "\treturn 0", ";[E@I@ASM]", "\tMovwf T,0", "\tMovf T,W,0",
         "\tBz L", "NOP;@USE@_CALL S", "\tReturn 0", "NOP;[CALL@] S", "\tReturn 0", "\tmovlw 'a'",
         "\tAndlw 'a'", "\tAndlw 'A'", "\tSkpz", "\tAndlw 1", "\tAndlw 1", ";[S@I@ASM]", "\tmovlb 1"},
        {"\tMovwf R,0", "\tMovf R,W,0", "\tMovwf R,0", "\tMovf R,W,0", "\tAddwf R,F,0",
         "\tMovwf PORTB,0", "\tMovf PORTB,W,0", "\tMovf R,W,1", "\tMovwf R,0", "\tCall Z,FAST",
         "\tReturn 0", "\tMovlb 1"},
    };
    for (const Lines& before : cases) {
        CodeList.lines = before;
        EXPECT_TRUE(RemoveDeadCode());
        const Lines together = CodeList.lines;
        // The first run has rewritten the global list, so the input must be put back before the
        // passes run one by one.
        CodeList.lines = before;
        // The order must be the one RemoveDeadCode uses, because one pass feeds the next: in the
        // third list, a store dropped by DropStoreAfterLoad changes what DropLoadAfterStore finds.
        for (bool (*pass)() : {ReplaceTailCalls, DropStoreAfterLoad, DropLoadAfterStore, MergeAndlwPairs,
                               MergeMovlbPairs})
            EXPECT_TRUE(pass());
        EXPECT_EQ(together, CodeList.lines) << "first line: " << before.front();
    }
}

// Fifty thousand lines dense with rule triggers: one sweep per pass, no rescans.
TEST_F(DeadCode, LongListsTakeLinearTime) {
    // Each group of 11 lines sets off all five rules once, and each rule takes one line away,
    // which leaves 6. The names R0 to R6 take turns, so neighbouring groups do not store to the
    // same register.
    auto build = [](size_t groups) {
        Lines l;
        for (size_t g = 0; g < groups; ++g) {
            l.push_back("F1_" + std::to_string(g) + " equ $ ; in [PROG.BAS] line");
            l.push_back("\tMovwf R" + std::to_string(g % 7) + ",0");
            l.push_back("\tMovf R" + std::to_string(g % 7) + ",W,0");
            l.push_back("\tAndlw 15");
            l.push_back("\tAndlw 15");
            l.push_back("\tMovlb 1");
            l.push_back("\tMovlb 2");
            l.push_back("\tCall S");
            l.push_back("\tReturn 0");
            l.push_back("\tMovf R,W");
            l.push_back("\tMovwf R");
        }
        return l;
    };
    auto timed = [&](size_t groups) {
        // The list is built before the clock starts, so only the removal is timed.
        CodeList.lines = build(groups);
        // Processor time and not wall time, so other work on the machine counts for less.
        double t0 = testsupport::CpuSeconds();
        RemoveDeadCode();
        double t1 = testsupport::CpuSeconds();
        // Proves that the rules did fire; a pass that gave up early would otherwise look fast.
        EXPECT_EQ(CodeList.size(), groups * 6);
        return t1 - t0;
    };
    // The short run is the yardstick for the long one, so the comparison does not depend on how
    // fast the machine is. If it takes 0.01 s, the long run may take 0.35 s: linear work needs
    // about 0.1 s and quadratic work about 1 s. The added 0.05 s matters when the short run is too
    // quick to be measured well.
    double small = timed(500);     // 5,500 lines
    double large = timed(5000);    // 55,000 lines
    EXPECT_LT(large, 5.0);
    // Ten times the lines may cost ten times the time, give or take; quadratic work would be 100.
    EXPECT_LT(large, 30 * small + 0.05) << "small " << small << " s, large " << large << " s";
}

}  // namespace
}  // namespace compilertest
