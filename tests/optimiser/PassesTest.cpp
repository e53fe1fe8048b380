#include <gtest/gtest.h>

#include <chrono>

#include "optimiser/Optimise_main.h"
#include "optimiser/Optimiser_16.h"
#include "optimiser/Optimiser_global_functions.h"
#include "platform/TempFolder.h"
#include "tests/optimiser/ListingFixtures.h"
#include "tests/support/TestSupport.h"

using namespace optimiser;
using opttest::Code;
using opttest::Expansion;
using opttest::Joined;
using opttest::NoCode;

namespace {

const char* kProcessorLine =
    " LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON";

// Writes the listing, reads it like the driver does and runs the rebuild pass.
std::string Rebuilt(const std::string& listingText, uint8_t level, bool* ok = nullptr) {
    platform::TempFolder tmp;
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", listingText);
    opttest::PrepareRun(listing, level);
    LineList out;
    bool result = ReadSymbolTable() && ReadListingFile() && RebuildSource(out);
    if (ok) *ok = result;
    return Joined(out);
}

}  // namespace

TEST(OptimiserRebuild, ResolvesPlaceholdersAndCopiesEverythingElse) {
    std::string listing = opttest::Listing(
        {NoCode(kProcessorLine),
         NoCode("LIST"),
         NoCode("ram_bank = 0"),
         NoCode("F@Jump macro pDest"),
         NoCode("        GOTO pDest"),
         NoCode("        endm"),
         Code(0x100, "Main"),
         Code(0x100, "        MOVLW 'a'"),
         Code(0x102, "NOP;[CALL@] Far"),
         Code(0x104, "NOP;[RCALL@] Far"),
         Code(0x106, "NOP;@USE@_CALL Near"),
         Code(0x108, "NOP;@USE@_CALL Far"),
         Code(0x10A, "NOP;@USE@_GOTO missing"),
         Code(0x10C, "LBL NOP;[GOTO@] X"),
         Code(0x10E, "NOP;@USE@_TGOTO 0,STATUS,2,Near"),
         Code(0x110, "Near"),
         NoCode("        F@Jump Main"),
         Expansion(0x110, "        GOTO Main"),
         "Message[302]: Register in operand not in bank 0.  Ensure that bank bits are correct.",
         Code(0x114, "        DB \"Hello\", 0"),
         Code(0x11A, "        RETURN"),
         Code(0x800, "        ORG 0x800"),
         Code(0x800, "Far"),
         Code(0x800, "        RETURN"),
         NoCode("        END")},
        {{"Main", 0x100}, {"NEAR", 0x110}, {"Far", 0x800}, {"X", 0}});
    EXPECT_EQ(Rebuilt(listing, 1), std::string(kProcessorLine) +
                                       "\n"
                                       "F@Jump macro pDest\n"
                                       "        GOTO pDest\n"
                                       "        endm\n"
                                       "Main\n"
                                       "        MOVLW 'a'\n"
                                       "        CALL Far\n"
                                       "        RCALL Far\n"
                                       "        RCALL Near\n"
                                       "        CALL Far\n"
                                       "        GOTO missing\n"
                                       "LBL NOP;[GOTO@] X\n"
                                       "        BNZ Near\n"
                                       "Near\n"
                                       "        F@Jump Main\n"
                                       "        DB \"Hello\", 0\n"
                                       "        RETURN\n"
                                       "        ORG 0x800\n"
                                       "Far\n"
                                       "        RETURN\n"
                                       "        END\n"
                                       "        END\n");
}

TEST(OptimiserRebuild, InlineAssemblerKeepsItsMarkersOnlyForTheTighteningPass) {
    std::string listing =
        opttest::Listing({Code(0, ";[S@I@ASM]"), Code(0, "        movlb 1"), Code(2, "NOP;@USE@_CALL Sub"),
                          Code(4, ";[E@I@ASM]"), Code(4, "Sub")},
                         {{"Sub", 4}});
    EXPECT_EQ(Rebuilt(listing, 1), "        movlb 1\nNOP;@USE@_CALL Sub\nSub\n        END\n");
    EXPECT_EQ(Rebuilt(listing, 3),
              ";[S@I@ASM]\n        movlb 1\nNOP;@USE@_CALL Sub\n;[E@I@ASM]\nSub\n        END\n");
}

// The compiler closes every inline block it opens: a block that runs to the end of the listing
// means a damaged end marker, and the rebuild refuses it.
TEST(OptimiserRebuild, AnInlineBlockWithoutItsEndMarkerFails) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        bool ok = true;
        Rebuilt(opttest::Listing({Code(0, "        NOP"), Code(2, "  ;[S@I@ASM]"), Code(2, "        movlw 3"),
                                  Code(4, ";[E@I@ASM"), Code(4, "NOP;@USE@_CALL Sub"), Code(6, "Sub")},
                                 {{"Sub", 6}}),
                level, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(FailureMessage,
                  "the inline assembler block at line 2 of the listing's code lines has no end marker ;[E@I@ASM]: "
                  "  ;[S@I@ASM]");
    }
}

// The listing's addresses leave out what the rebuilt source gains: every CALL in place of a NOP is
// one word longer. A short form that no longer reaches must become the long one.
TEST(OptimiserRebuild, ShortFormsThatTheGrowthPutsOutOfReachBecomeLong) {
    struct Case {
        int calls;
        const char* jump;
    } cases[] = {{2, "        BRA Target\n"}, {3, "        GOTO Target\n"}};
    for (const auto& c : cases) {
        std::vector<std::string> lines{Code(0, "NOP;@USE@_GOTO Target")};
        for (int i = 0; i < c.calls; ++i) lines.push_back(Code(2 + 2 * i, "NOP;[CALL@] Sub"));
        lines.push_back(Code(1020, "Target"));
        std::string out = Rebuilt(opttest::Listing(lines, {{"Target", 1020}, {"Sub", 0}}), 1);
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.jump) << c.calls << " calls";
    }
    // Code after an ORG does not move with what grows before it.
    std::string listing = opttest::Listing(
        {Code(0, "NOP;[CALL@] Sub"), Code(0, "NOP;[CALL@] Sub"), Code(0x100, "        ORG 0x100"),
         Code(0x100, "NOP;@USE@_GOTO Target"), Code(0x100 + 1020, "Target")},
        {{"Target", 0x100 + 1020}, {"Sub", 0}});
    EXPECT_NE(Rebuilt(listing, 1).find("        BRA Target\n"), std::string::npos);
    // A test and BRA 1022 bytes backwards: the listing distance allows it, the BRA (one word
    // further on) would not reach.
    listing =
        opttest::Listing({Code(0, "Back"), Code(1022, "NOP;@USE@_TGOTO 1,PORTA,0,Back")}, {{"Back", 0}});
    EXPECT_NE(Rebuilt(listing, 1).find("        BTFSC PORTA,0\n        GOTO Back\n"), std::string::npos);
}

TEST(OptimiserRebuild, TheSkipFormIsNotUsedOverABitJump) {
    std::string listing = opttest::Listing({Code(0, "NOP;@USE@_TGOTO 1,PORTA,0,After"),
                                            Code(2, "NOP;@USE@_TGOTO 1,PORTB,1,Far"), Code(4, "After")},
                                           {{"After", 4}, {"Far", 0x2000}});
    EXPECT_EQ(Rebuilt(listing, 2),
              "        BTFSC PORTA,0\n        BRA After\n"
              "        BTFSC PORTB,1\n        GOTO Far\n"
              "After\n        END\n");
}

// A bit jump over one instruction is a skip of it, but never of a bank select: the bank after it
// would depend on the bit.
TEST(OptimiserRebuild, TheSkipFormIsNotUsedOverABankSelect) {
    struct Case {
        const char* between;
        const char* rebuilt;
    } cases[] = {
        {"        MOVLW 5", "        BTFSS STATUS,0\n        MOVLW 5\nAfter\n        END\n"},
        {"        MOVLB 0", "        BC After\n        MOVLB 0\nAfter\n        END\n"},
        {"        movlb 2 ; the bank", "        BC After\n        movlb 2 ; the bank\nAfter\n        END\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        std::string listing = opttest::Listing(
            {Code(0, "NOP;@USE@_TGOTO 1,STATUS,0,After"), Code(2, c.between), Code(4, "After")}, {{"After", 4}});
        EXPECT_EQ(Rebuilt(listing, 2), c.rebuilt);
    }
}

TEST(OptimiserRebuild, EmptyListingAndMalformedPlaceholdersFail) {
    bool ok = true;
    Rebuilt(opttest::Listing({}, {{"X", 0}}), 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(FailureMessage.find("no code lines"), std::string::npos);
    Rebuilt(opttest::Listing({Code(0, "NOP;@USE@_TGOTO STATUS,2,X")}, {{"X", 0}}), 1, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(FailureMessage.find("malformed"), std::string::npos);
}

// A placeholder the rebuild does not know would stay a plain NOP: a program with a branch
// missing. The compiler never writes one, so the listing is damaged and the run fails.
TEST(OptimiserRebuild, UnknownPlaceholdersFail) {
    for (const char* line : {"NOP;@USE@_TTATUS,2,START@", "NOP;@USE@_BRA X", "nop;@use@_tgoto2 1,STATUS,2,X",
                             "NOP;[BXX@] X", "NOP;[CALL@]X"}) {
        SCOPED_TRACE(line);
        bool ok = true;
        Rebuilt(opttest::Listing({Code(0, line), Code(2, "X")}, {{"X", 2}}), 1, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(FailureMessage, std::string("unknown placeholder in the listing: ") + line);
    }
    // A marker that is not the first word of its line is no placeholder; nor is one in the
    // user's own assembler block.
    bool ok = false;
    std::string out = Rebuilt(opttest::Listing({Code(0, "X NOP;@USE@_FOO"), NoCode(";[S@I@ASM]"),
                                                Code(2, "        NOP;@USE@_FOO"), NoCode(";[E@I@ASM]")},
                                               {{"X", 0}}),
                              1, &ok);
    EXPECT_TRUE(ok) << FailureMessage;
    EXPECT_EQ(out, "X NOP;@USE@_FOO\n        NOP;@USE@_FOO\n        END\n");
}

TEST(OptimiserReaders, SymbolTableValuesAndTruncatedListings) {
    platform::TempFolder tmp;
    std::string full = opttest::Listing({Code(0, "START")}, {{"START", 0x100}});
    full.insert(full.find("Errors"), "TEXTUAL                           TRISE\n");
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", full);
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(ReadSymbolTable());
    EXPECT_EQ(SymbolValues.at(1), "START,256");
    EXPECT_EQ(SymbolValues.size(), 2u);  // a value that begins with a letter is not entered

    struct Case {
        const char* what;
        std::string text;
    } bad[] = {{"empty", ""},
               {"cut in the code", full.substr(0, full.find("SYMBOL"))},
               {"cut in the symbol table", full.substr(0, full.find("Errors"))}};
    for (const auto& c : bad) {
        testsupport::WriteFile(listing, c.text);
        FailureMessage.clear();
        EXPECT_FALSE(ReadSymbolTable()) << c.what;
        EXPECT_FALSE(FailureMessage.empty()) << c.what;
    }
}

TEST(OptimiserReaders, ListingFileSkipsHeadersAndReadsALastLineWithoutLineFeed) {
    platform::TempFolder tmp;
    std::string text =
        opttest::Listing({NoCode("NOLIST"), NoCode("        LIST    ; a LIST further right stays"),
                          Code(0, "        movlw 'x'")},
                         {});
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", text.substr(0, text.find("\n\f")));
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(ReadListingFile());
    ASSERT_EQ(ListingLineCount, 2u);
    EXPECT_EQ(std::string(SourceFieldOf(ListingLines[1])), "        movlw 'x'");
}

// A NOLIST of the program's own assembler, indented or after a tab, is a listing switch too: kept in
// the rebuilt source, one never switched back hid the rest of the program (the "__EOF" label the
// code size is read from) from the final listing.
TEST(OptimiserReaders, ListingFileSkipsAnIndentedNolist) {
    platform::TempFolder tmp;
    std::string text = opttest::Listing({NoCode("  NOLIST ; to the end"), NoCode("\tnolist"),
                                         NoCode("  NOLISTED equ 1"), Code(0, "        movlw 'x'")},
                                        {});
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", text.substr(0, text.find("\n\f")));
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(ReadListingFile());
    ASSERT_EQ(ListingLineCount, 2u);
    EXPECT_EQ(std::string(SourceFieldOf(ListingLines[0])), "  NOLISTED equ 1");
    EXPECT_EQ(std::string(SourceFieldOf(ListingLines[1])), "        movlw 'x'");
}

TEST(OptimiserMergeBankSelects, DropsABankSelectThatAnotherOneFollows) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        const char* out;
    } cases[] = {
        {"two in a row", {"        MOVLB 1", "        MOVLB 2"}, "        MOVLB 2\n"},
        {"marker between",
         {"        MOVLB 1", "F1_000003 EQU $ ; [1,3]", "\tmovlb 2"},
         "F1_000003 EQU $ ; [1,3]\n        MOVLB 2\n"},
        {"MOVLW between",
         {"        MOVLB 1", "        movlw 'a'", "        MOVLB 2"},
         "        movlw 'a'\n        MOVLB 2\n"},
        {"two lines between",
         {"        MOVLB 1", "        MOVLW 1", "        MOVLW 2", "        MOVLB 2"},
         "        MOVLB 1\n        MOVLW 1\n        MOVLW 2\n        MOVLB 2\n"},
        {"a user of the bank",
         {"        MOVLB 1", "        MOVWF X", "        MOVLB 2"},
         "        MOVLB 1\n        MOVWF X\n        MOVLB 2\n"},
        {"three in a row",
         {"        MOVLB 1", "        MOVLB 2", "        MOVLB 3"},
         "        MOVLB 2\n        MOVLB 3\n"},
        {"a comment that mentions MOVLW",
         {"        MOVLB 1", "        BCF X,1 ; MOVLW ", "        MOVLB 2"},
         "        MOVLB 1\n        BCF X,1 ; MOVLW \n        MOVLB 2\n"},
        {"inline assembler",
         {";[S@I@ASM] user", "        movlb 1", "        movlb 2", ";[E@I@ASM]"},
         ";[S@I@ASM]\n        movlb 1\n        movlb 2\n;[E@I@ASM]\n"},
        // The skip jumps over the first bank select; merging would make it jump over the second.
        {"after a skip",
         {"        BTFSC X,1", "        MOVLB 1", "        MOVLB 2"},
         "        BTFSC X,1\n        MOVLB 1\n        MOVLB 2\n"},
        {"after a skip and a marker",
         {"        DECFSZ CNT,F", "F1_000004 EQU $", "        MOVLB 1", "        MOVLB 2"},
         "        DECFSZ CNT,F\nF1_000004 EQU $\n        MOVLB 1\n        MOVLB 2\n"},
        {"after a skip that was jumped over",
         {"        BTFSC X,1", "        NOP", "        MOVLB 1", "        MOVLB 2"},
         "        BTFSC X,1\n        NOP\n        MOVLB 2\n"},
    };
    for (const auto& c : cases) {
        LineList lines = c.in;
        MergeBankSelects(lines);
        EXPECT_EQ(Joined(lines), c.out) << c.name;
    }
}

TEST(OptimiserTightenConditions, MergesNearStatusTestsWithTheirBra) {
    ResetListingState();
    ListingLines = {
        Code(0, "        BTFSC STATUS,2"),
        Code(2, "        BRA Near"),  // 20 away: BZ
        Code(4, "        btfss status,0"),
        Code(6, "        bra Near"),  // BNC, case kept
        Code(8, "        BTFSC STATUS,1"),
        Code(10, "        BRA Near"),  // DC: fixed pair
        Code(12, "        BTFSC PORTB,2"),
        Code(14, "        BRA Near"),  // another register
        Code(16, "        BTFSC STATUS,2"),
        Code(18, "        BRA Gone"),  // not in the table
        Code(20, "        BTFSC STATUS,2"),
        Code(22, "        GOTO Near"),  // not a BRA
        Code(24, "        BTFSC STATUS,2"),
        Code(26, "        BRA Far"),  // 120 away: stays
        Code(28, "        BTFSC STATUS,Z"),
        Code(30, "        BRA Near"),  // symbolic bit
        Code(32, "        BTFSS FLAGS,1"),
        Code(34, "        BTFSC STATUS,2"),
        Code(36, "        BRA Near"),  // the test is skipped
        Code(38, ";[S@I@ASM]"),
        Code(38, "        BTFSC STATUS,2"),
        Code(40, "        BRA Near"),
        Code(42, ";[E@I@ASM]"),
    };
    ListingLineCount = static_cast<uint32_t>(ListingLines.size());
    AddSymbol("Near", 22);
    AddSymbol("Far", 146);
    LineList out;
    ASSERT_TRUE(TightenConditions(out));
    EXPECT_EQ(Joined(out),
              "        BZ Near\n"
              "        BNC Near\n"
              "        BTFSC STATUS,1,0\n        BRA Near\n"
              "        BTFSC PORTB,2\n        BRA Near\n"
              "        BTFSC STATUS,2\n        BRA Gone\n"
              "        BTFSC STATUS,2\n        GOTO Near\n"
              "        BTFSC STATUS,2\n        BRA Far\n"
              "        BTFSC STATUS,Z\n        BRA Near\n"
              "        BTFSS FLAGS,1\n        BTFSC STATUS,2\n        BRA Near\n"
              "        BTFSC STATUS,2\n        BRA Near\n"
              "        END\n");
}

TEST(OptimiserCleanUpListing, DropsHeadersAndMarkersAndKeepsTheCode) {
    platform::TempFolder tmp;
    std::string text =
        "gpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:25:06        PAGE  1\n\n"
        "LOC    OBJECT CODE    LINE  SOURCE TEXT\n  VALUE\n" +
        NoCode(kProcessorLine) + "\n" + NoCode(";[START@OF@BLOCK]") + "\n" + NoCode("F@Jump macro p") + "\n" +
        NoCode(";[END@OF@BLOCK]") + "\n" + NoCode(";[START@OF@DELETE@BLOCKL]") + "\n" +
        NoCode("PORTA EQU 0xF80") + "\n" + NoCode(";[END@OF@DELETE@BLOCKL]") + "\n" + NoCode("LIST") + "\n" +
        NoCode(";[Variable Listing]") + "\n" + NoCode(";  x   0x20") + "\n" + NoCode(";[End Listing]") +
        "\n" + Code(0, "        movlw 'a'") + "\n" + Code(2, "ASM@END@") + "\n" + Code(2, "__EOF") + "\n" +
        "\fgpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:25:06        PAGE  2\n"
        "SYMBOL TABLE\n  LABEL                             VALUE\n__EOF                             "
        "00000002\n"
        "\fgpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:25:06        PAGE  3\n"
        "SYMBOL TABLE\n  LABEL                             VALUE\nx                                 "
        "00000020\n"
        "Errors   :     0";  // no line feed at the end
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", text);
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(CleanUpListing());
    EXPECT_EQ(
        testsupport::ReadFile(listing),
        NoCode(kProcessorLine) + "\r\n" + NoCode("PORTA EQU 0xF80") + "\r\n;[Variable Listing]\r\n" +
            NoCode(";  x   0x20") + "\r\n;[End Listing]\r\n" + Code(0, "        movlw 'a'") + "\r\n" +
            Code(2, "__EOF") +
            "\r\nSYMBOL TABLE\r\n  LABEL                             VALUE\r\n"
            "__EOF                             00000002\r\nx                                 00000020\r\n"
            "Errors   :     0\r\n");
}

// The readers split CR, LF and CR LF line ends alike and compare lines case-blind; bytes outside
// ASCII change no decision and are kept as they are.
TEST(OptimiserCleanUpListing, LineEndsLetterCaseAndBytesOutsideAsciiChangeNothing) {
    const std::string code = "        movlw '\xe9'  ; caf\xc3\xa9 list";
    const std::string listed = opttest::Listing({NoCode(kProcessorLine), NoCode(";[start@of@block]"),
                                                 NoCode("f@jump macro p ; caf\xc3\xa9"), NoCode(";[end@of@block]"),
                                                 NoCode("list"), Code(0, code), Code(2, "asm@end@"),
                                                 NoCode(";[variable listing]")},
                                                {{"caf\xc3\xa9", 2}});
    std::string firstRead, firstClean;
    for (const char* end : {"\n", "\r\n", "\r", "mixed"}) {
        static const char* const kMixed[] = {"\r\n", "\r", "\n"};
        std::string text;
        size_t count = 0;
        for (char c : listed) {
            if (c != '\n')
                text.push_back(c);
            else
                text += std::string(end) == "mixed" ? kMixed[count++ % 3] : end;
        }
        platform::TempFolder tmp;
        auto listing = testsupport::WriteFile(tmp.path() / "a.lst", text);
        opttest::PrepareRun(listing, 1);
        ASSERT_TRUE(ReadListingFile()) << end;
        // The clean-up, not the reader, drops the block and the end marker; "list" goes at once.
        ASSERT_EQ(ListingLineCount, 7u) << end;
        EXPECT_EQ(std::string(SourceFieldOf(ListingLines[4])), code) << end;
        EXPECT_EQ(std::string(SourceFieldOf(ListingLines[5])), "asm@end@") << end;
        ASSERT_TRUE(CleanUpListing()) << end;
        const std::string cleaned = testsupport::ReadFile(listing);
        EXPECT_NE(cleaned.find(ListingLines[4] + "\r\n"), std::string::npos) << end;
        EXPECT_NE(cleaned.find("\r\n;[Variable Listing]\r\n"), std::string::npos) << end;
        for (const char* dropped : {"start@of@block", "f@jump", "asm@end@", "PAGE", "\r\n  VALUE"})
            EXPECT_EQ(cleaned.find(dropped), std::string::npos) << end << " " << dropped;
        if (firstRead.empty()) {
            firstRead = Joined(ListingLines);
            firstClean = cleaned;
        }
        EXPECT_EQ(Joined(ListingLines), firstRead) << end;
        EXPECT_EQ(cleaned, firstClean) << end;
    }
}

// A macro whose body switches the listing off hides everything after its call, the "__EOF" label
// the program's size is read from included: the rebuilt source switches the listing on before that
// label, whether the listing showed it or NOLIST hid it.
TEST(OptimiserReaders, TheListingIsSwitchedOnBeforeTheEndLabel) {
    platform::TempFolder tmp;
    auto numbered = [](int n, int address, const std::string& text) {
        std::string line = address < 0 ? NoCode(text) : Code(address, text);
        char field[8];
        std::snprintf(field, sizeof field, "%05d", n);
        return line.replace(22, 5, field);
    };
    const std::string tail =
        "SYMBOL TABLE\n  LABEL  VALUE\nMain                              00000000\nErrors   :     0\n";
    testsupport::WriteFile(tmp.path() / "a.s", "Main\n MYM\n        MOVLW 9\nLIST\n__EOF\n        END\n");
    struct Case {
        const char* what;
        std::string lines;
    };
    const Case cases[] = {
        {"the label listed", numbered(1, 0, "Main") + "\n" + numbered(2, -1, " MYM") + "\n" +
                                 numbered(4, -1, "LIST") + "\n" + numbered(5, 2, "__EOF") + "\n" +
                                 numbered(6, -1, "        END") + "\n"},
        {"the label hidden", numbered(1, 0, "Main") + "\n" + numbered(2, -1, " MYM") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto listing = testsupport::WriteFile(tmp.path() / "a.lst", c.lines + tail);
        opttest::PrepareRun(listing, 1);
        LineList out;
        ASSERT_TRUE(ReadSymbolTable() && ReadListingFile() && RebuildSource(out)) << FailureMessage;
        EXPECT_EQ(Joined(out), "Main\n MYM\n        MOVLW 9\n\tLIST\n__EOF\n        END\n        END\n");
    }
}

// The listing's line numbers: a skipped number is a line NOLIST hid (taken from the source beside
// the listing), a repeated one is a WHILE body listed again (copied once).
TEST(OptimiserReaders, HiddenLinesComeFromTheSourceAndRepeatsAreDropped) {
    platform::TempFolder tmp;
    const std::string source =
        "Main\nNOLIST\n        Chk Main\nLIST\n  WHILE I < 2\n        MOVLW I\n  ENDW\n"
        "NOLIST\n        MOVLW 9\n        END\n; after the end\n";
    auto numbered = [](int n, int address, const std::string& text) {
        std::string line = address < 0 ? NoCode(text) : Code(address, text);
        char field[8];
        std::snprintf(field, sizeof field, "%05d", n);
        return line.replace(22, 5, field);
    };
    std::string lines = numbered(1, 0, "Main") + "\n" + numbered(4, -1, "LIST") + "\n" +
                        numbered(5, -1, "  WHILE I < 2") + "\n" + numbered(6, 0, "        MOVLW I") + "\n" +
                        numbered(6, 2, "        MOVLW I") + "\n" + numbered(7, -1, "  ENDW") + "\n";
    std::string tail =
        "SYMBOL TABLE\n  LABEL  VALUE\nMain                              00000000\nErrors   :     0\n";
    auto listing = testsupport::WriteFile(tmp.path() / "a.lst", lines + tail);
    testsupport::WriteFile(tmp.path() / "a.s", source);
    std::string expected =
        "Main\n        Chk Main\n  WHILE I < 2\n        MOVLW I\n  ENDW\n        MOVLW 9\n        END\n      "
        "  END\n";
    opttest::PrepareRun(listing, 1);
    LineList out;
    ASSERT_TRUE(ReadSymbolTable() && ReadListingFile() && RebuildSource(out));
    EXPECT_EQ(Joined(out), expected);

    // A source that no longer holds the hidden lines: the run fails rather than lose them.
    testsupport::WriteFile(tmp.path() / "a.s", "Main\n");
    opttest::PrepareRun(listing, 1);
    EXPECT_FALSE(ReadListingFile());
    EXPECT_NE(FailureMessage.find("NOLIST"), std::string::npos);

    // Included files number their own lines. They follow their directive in the listing and are
    // not the source's: the directive, which stays, brings them in again (copied, a label in them
    // would be defined twice and their code run twice). The source's lines go on above the
    // directive's number, with its text; a file's line that happens to carry such a number, but
    // other text, is still the file's. The file may switch the listing off for good (its NOLIST
    // comes back with the directive): a LIST follows the directive.
    testsupport::WriteFile(tmp.path() / "a.s",
                           "Main\n #include <x.inc>\n\tMOVLW 1\nLIST\n  WHILE I < 2\n        MOVLW I\n  ENDW\n"
                           "        END\n");
    struct Listed {
        int n, address;
        const char* text;
    };
    const Listed listed[] = {{1, 0, "Main"},          {2, -1, " #include <x.inc>"}, {1, 0, "Inner"},
                             {2, 0, "        INCF 5,F"}, {3, 2, "        MOVLW 7"}, {3, 4, "        MOVLW 1"},
                             {5, -1, "  WHILE I < 2"}, {6, 6, "        MOVLW I"}, {6, 8, "        MOVLW I"},
                             {7, -1, "  ENDW"},        {8, -1, "        END"}};
    std::string included;
    for (const Listed& l : listed) {
        included += numbered(l.n, l.address, l.text);
        included += '\n';
    }
    testsupport::WriteFile(listing, included + tail);
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(ReadSymbolTable() && ReadListingFile() && RebuildSource(out)) << FailureMessage;
    EXPECT_EQ(Joined(out),
              "Main\n #include <x.inc>\n\tLIST\n        MOVLW 1\n  WHILE I < 2\n        MOVLW I\n  ENDW\n"
              "        END\n        END\n");
    // Without the source beside the listing the two cannot be told apart: the run fails.
    std::filesystem::remove(tmp.path() / "a.s");
    opttest::PrepareRun(listing, 1);
    EXPECT_FALSE(ReadListingFile());
    EXPECT_NE(FailureMessage.find("the listing includes a file at source line 2"), std::string::npos)
        << FailureMessage;
    // A directive that NOLIST hid is taken from the source, and a LIST follows it all the same.
    testsupport::WriteFile(tmp.path() / "a.s", "Main\nNOLIST\n\tINCLUDE \"x.inc\" ; the file\nLIST\n        END\n");
    testsupport::WriteFile(listing, numbered(1, 0, "Main") + "\n" + numbered(4, -1, "LIST") + "\n" +
                                        numbered(5, -1, "        END") + "\n" + tail);
    opttest::PrepareRun(listing, 1);
    ASSERT_TRUE(ReadSymbolTable() && ReadListingFile() && RebuildSource(out)) << FailureMessage;
    EXPECT_EQ(Joined(out), "Main\n\tINCLUDE \"x.inc\" ; the file\n\tLIST\n        END\n        END\n");
}

// Tens of thousands of lines, each placeholder looking up a label: every step must stay linear.
TEST(OptimiserRebuild, LargeListingsStayFast) {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> symbols;
    const int kLabels = 20000;
    for (int i = 0; i < kLabels; ++i) {
        std::string label = "L" + std::to_string(i);
        symbols.emplace_back(label, 8 * i);
        lines.push_back(Code(8 * i, label));
        lines.push_back(Code(8 * i, "NOP;@USE@_GOTO L" + std::to_string((i * 7919) % kLabels)));
        lines.push_back(Code(8 * i + 2, "NOP;@USE@_TGOTO 1,STATUS,2,L" + std::to_string(i > 0 ? i - 1 : 0)));
        lines.push_back(Code(8 * i + 4, "        MOVLB 1"));
        lines.push_back(Code(8 * i + 6, "        MOVLB 2"));
    }
    std::string listing = opttest::Listing(lines, symbols);
    // Processor time, not wall time: the test must not fail because the machine is busy.
    double start = testsupport::CpuSeconds();
    std::string out = Rebuilt(listing, 1);
    LineList merged;
    merged.reserve(lines.size());
    for (size_t p = 0, q; (q = out.find('\n', p)) != std::string::npos; p = q + 1)
        merged.push_back(out.substr(p, q - p));
    MergeBankSelects(merged);
    double seconds = testsupport::CpuSeconds() - start;
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(merged.size(), 4u * kLabels + 1);  // each pair of bank selects became one
}
