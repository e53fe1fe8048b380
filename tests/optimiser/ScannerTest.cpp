/*
 * Pins down how listing lines are cut into words, fields, numbers and symbols, and how include
 * directives, macro expansions and possible skips are recognised. Several of the tested functions
 * work through shared globals: a test fills LineBuffer or ListingLines, sets LinePosition or
 * CurrentLineIndex, calls the reader and inspects what it left in TokenBuffer, LineBuffer or
 * CurrentAddress. Those tests set that state first, and the order of their calls matters. The
 * quicker instruction-word forms are instead compared with InstructionWord as the reference.
 */
#include <gtest/gtest.h>

#include "optimiser/Optimiser_global_functions.h"
#include "platform/ListingWords.h"
#include "platform/Pic18Instructions.h"
#include "tests/optimiser/ListingFixtures.h"

using namespace optimiser;

TEST(OptimiserScanner, FindWordMatchesWholeBlankSeparatedWordsOnly) {
    struct Case {
        const char* word;
        const char* line;
        // Counted from 1, so that 0 can mean not found: in "X NOLIST LIST" the separate LIST
        // starts at index 9 and gives 10.
        size_t column;
    } cases[] = {
        {"LIST", "X NOLIST LIST", 10},  // NOLIST is another word
        {"LIST", "NOLIST", 0},
        {"LIST", "LIST", 1},
        {"LIST", "LIST,", 0},
        {"BTFSC", "\tBTFSC STATUS,2", 0},  // a tab belongs to its word
        {"BTFSC", "  BTFSC STATUS,2", 3},
        {"NOP;[GOTO@]", "LBL NOP;[GOTO@] X", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(FindWord(c.word, c.line), c.column) << c.word << " in " << c.line;
}

// The include directive after which the rebuilt source and the .asm switch the listing back on.
TEST(OptimiserScanner, IncludeDirectivesAreTheFirstWordOrTheSecondAfterALabel) {
    // Unlike in FindWord, a tab separates words here. INCLUDE as a third word, inside a comment or
    // as the start of a longer word does not count.
    const struct {
        const char* line;
        bool directive;
    } cases[] = {
        {"#INCLUDE \"NL.INC\"", true},     {"\t#INCLUDE <X.INC>", true},   {" INCLUDE \"X.INC\" ; FILE", true},
        {"LBL INCLUDE X.INC", true},        {"LBL\tINCLUDE\tX.INC", true}, {"; #INCLUDE \"X.INC\"", false},
        {"F1_000005 EQU $ ; IN [P.BAS] #INCLUDE \"A\"", false},           {"A B INCLUDE", false},
        {"#INCLUDED", false},              {"MOVLW INCLUDE_COUNT", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsIncludeDirective(c.line), c.directive) << c.line;
}

TEST(OptimiserScanner, ReadTokenStopsAtBlanksAndCommas) {
    LineBuffer = "CALL  LBL,W";
    LinePosition = 0;
    ReadToken();
    // The cursor is left on the delimiter, not after it: index 4 is the first blank behind CALL.
    // The next call skips both blanks and stops at the comma, index 9.
    EXPECT_EQ(TokenBuffer, "CALL");
    EXPECT_EQ(LinePosition, 4u);
    ReadToken();
    EXPECT_EQ(TokenBuffer, "LBL");
    EXPECT_EQ(LineBuffer[LinePosition], ',');
    // The rest starts at the cursor itself, so the comma that ended LBL is still part of it.
    ReadLineRest();
    EXPECT_EQ(TokenBuffer, ",W");
}

TEST(OptimiserScanner, HexValueReadsLeadingDigitsOnly) {
    EXPECT_EQ(HexValue("00000100"), 256u);
    EXPECT_EQ(HexValue("1aF rest"), 0x1AFu);
    // Text without a leading hex digit gives 0, which the result alone cannot tell from a real
    // zero.
    EXPECT_EQ(HexValue("XYZ"), 0u);
}

TEST(OptimiserScanner, LoadSourceFieldTakesColumn29OnAndTheLoc) {
    ResetListingState();
    // The first line ends at column 28, just short of the source field; the second has a single
    // character in column 29.
    ListingLines = {std::string(28, 'x'), std::string(28, ' ') + "A", " no loc here at all, long enough line",
                    opttest::Code(0x1A2, "MOVLB 1")};
    ListingLineCount = 4;
    CurrentLineIndex = 0;
    LoadSourceField();
    EXPECT_EQ(LineBuffer, "");
    CurrentLineIndex = 1;
    LoadSourceField();
    EXPECT_EQ(LineBuffer, "A");
    CurrentLineIndex = 2;
    LoadListingLine();
    // A line without a loc yields -1, because 0 is a valid address.
    EXPECT_EQ(CurrentAddress, -1);
    CurrentLineIndex = 3;
    LoadSourceField();
    EXPECT_EQ(LineBuffer, "MOVLB 1");
    EXPECT_EQ(CurrentAddress, 0x1A2);
    // Index 4 equals ListingLineCount, one past the last line, and must throw rather than read on.
    CurrentLineIndex = 4;
    EXPECT_THROW(LoadListingLine(), std::out_of_range);
}

TEST(OptimiserScanner, SymbolsCompareCaseBlindAndTheFirstEntryWins) {
    // The symbol table outlives a single test, so entries left by others must go first.
    ClearSymbols();
    AddSymbol("Main", 16);
    AddSymbol("MAIN", 99);
    AddSymbol("cp@lb12", 300);
    EXPECT_EQ(LookupSymbol("MAIN"), 16);
    EXPECT_EQ(LookupSymbol("CP@LB12"), 300);
    EXPECT_EQ(LookedUpValue, 300);
    EXPECT_EQ(LookupSymbol("missing"), -1);
    // An empty name gives 0, not the -1 of an unknown symbol.
    EXPECT_EQ(LookupSymbol(""), 0);
}

TEST(OptimiserScanner, LineNumbersPast99999KeepTheSourceInColumn29) {
    // The number has six digits where five fit, which pushes the source one column right;
    // narrowing it moves the text back to column 29 and leaves the address in front alone.
    std::string wide = "000000 0E01           100014         MOVLW 1";
    std::string normal = NormaliseListingLine(wide);
    EXPECT_EQ(std::string(SourceFieldOf(normal)), "        MOVLW 1");
    EXPECT_EQ(normal.substr(0, 6), "000000");
    std::string ordinary = opttest::Code(2, "MOVLW 1");
    EXPECT_EQ(NormaliseListingLine(ordinary), ordinary);
    // The readers ask first whether a line needs narrowing, and copy only those that do.
    EXPECT_EQ(SurplusLineNumberDigits(wide), 1u);
    EXPECT_EQ(SurplusLineNumberDigits("000000 0E01           1000014        MOVLW 1"), 2u);
    EXPECT_EQ(SurplusLineNumberDigits(ordinary), 0u);
    EXPECT_EQ(SurplusLineNumberDigits("000000 0E01           100014"), 0u);  // no source text after it
}

TEST(OptimiserScanner, MacroExpansionLinesAreRecognised) {
    EXPECT_TRUE(IsMacroExpansionLine("00000C EF01 F000          M         GOTO Main"));
    EXPECT_TRUE(IsMacroExpansionLine(opttest::Expansion(4, "GOTO X")));
    // An M that belongs to the source text is not the expansion mark, which stands before the
    // source field.
    EXPECT_FALSE(IsMacroExpansionLine(opttest::Code(4, "M GOTO X")));
    EXPECT_FALSE(IsMacroExpansionLine(opttest::NoCode("F@Jump Main")));
}

// A word in column one is normally a label, so LBL alone gives nothing, yet NOP there is still
// found as the instruction. The result is upper-cased.
TEST(OptimiserScanner, InstructionWordSkipsTheLabelField) {
    struct Case {
        const char* line;
        const char* word;
    } cases[] = {
        {"        btfsc X,1", "BTFSC"},
        {"LBL BTFSS X,1", "BTFSS"},
        {"LBL", ""},
        {"; MOVLW 5", ""},
        {"F1_0001 EQU $ ; x", "EQU"},
        {"NOP", "NOP"},
        {"\tmovlb 2 ; bank", "MOVLB"},
    };
    for (const auto& c : cases) EXPECT_EQ(InstructionWord(c.line), c.word) << c.line;
}

// The in-place test gives the same answer as the upper-cased word, for every line and word.
TEST(OptimiserScanner, InstructionWordIsAgreesWithInstructionWord) {
    const char* lines[] = {"        org 0x100", "ORG 0x200", "org: 0x10", "Lbl ORG 5", "LBL: org", "ORGAN ORG",
                           "\tORG\t0", "  ; ORG 4", "ORG", "org;x", "X EQU ORG", "GOTO ORG", "END ORG",
                           "\xc3\xa9 ORG", "\xe9rg 1", ": ORG", "  ORG: 1", "lbl Org ; c", "",
                           "F1 EQU $", "equ EQU 3", "Movlb 2", "LBL movlb 1", "LBL;x ORG", "LBL ORG;c",
                           ";ORG", "  org;", "LBL\t;ORG", "x ; y ORG"};
    const char* words[] = {"ORG", "EQU", "MOVLB", "END"};
    // Pairing each line with each word checks the refusals as well as the matches.
    for (const char* line : lines)
        for (const char* word : words)
            EXPECT_EQ(platform::InstructionWordIs(line, word), platform::InstructionWord(line) == word)
                << '"' << line << "\" " << word;
}

// The short form is the upper-cased word whenever that has at most seven bytes, else empty.
TEST(OptimiserScanner, ShortInstructionWordAgreesWithInstructionWord) {
    const char* lines[] = {"        org 0x100", "ORG 0x200", "org: 0x10", "Lbl ORG 5", "LBL: org", "ORGAN ORG",
                           "\tORG\t0", "  ; ORG 4", "ORG", "org;x", "X EQU ORG", "GOTO ORG", "END ORG",
                           ": ORG", "  ORG: 1", "lbl Org ; c", "", "F1 EQU $", "Movlb 2", "LBL movlb 1",
                           "LBL;x ORG", ";ORG", "  org;", "LBL\t;ORG", "x ; y ORG", "\tbtfsc X,1",
                           "Lbl tblrd*+", "TBLWT+* ; w", "Mine\tMacro a", "\tendm", "#ifndef X", "  #ifndef",
                           "\tNOTAMNEMONIC 1", "LONGLABEL: Goto x", "decfsz: decfsz c", "Eight678 x",
                           "Seven67 x", "\tSeven67", "\tEight678", "BRA: x", "DATA 1,2", "lbl fill 0,4"};
    for (const char* line : lines) {
        const std::string word = platform::InstructionWord(line);
        // Empty has two meanings here: no instruction word, or one that is too long. "\tSeven67"
        // just fits with seven bytes, "\tEight678" does not.
        EXPECT_EQ(platform::ShortInstructionWord(line).View(), word.size() <= 7 ? word : "")
            << '"' << line << '"';
    }
}

TEST(OptimiserScanner, SkipTrackerLooksThroughLinesWithoutCode) {
    SkipTracker t;
    // DECFSZ may skip the next instruction. The label, EQU and comment after it produce no code,
    // so the warning has to survive them.
    t.See("        DECFSZ CNT,F");
    t.See("LBL");
    t.See("F1_000002 EQU $ ; [1,2]");
    t.See("; comment");
    t.See("        chk@slf LBL");  // a macro may or may not make code: keep the caution
    EXPECT_TRUE(t.AfterSkip());
    // MOVWF is the instruction that may be skipped; once it has been seen, the following one is
    // reached either way.
    t.See("        MOVWF X");
    EXPECT_FALSE(t.AfterSkip());
}
