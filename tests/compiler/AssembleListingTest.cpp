// Listing clean-up: the assembled source delivered without the compiler's marker lines, the
// listing stripped of the markers, and the placeholders of a failed compilation turned back into
// instructions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "platform/AssemblerRunner.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace compiler;
using testsupport::ReadFile;
using testsupport::WriteFile;

using Lines = std::vector<std::string>;

// A listing as gpasm writes it for a small program with the library's marker blocks, a macro
// call (its expansion marked "M"), inline assembler and the end mark.
const char* kGpasmListing =
    "gpasm-1.4.0 #1107 (Jan  1 2021)   /tmp/lt/a.s   12-13-2026  13:49:02        PAGE  1\n"
    "\n"
    "\n"
    "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
    "  VALUE\n"
    "\n"
    "                      00001  LIST  P = 18F25K20, R = DEC, F = INHX32\n"
    "                      00002 F@Call macro Target\n"
    "                      00003         call Target\n"
    "                      00004         endm\n"
    "                      00005 ;[START@OF@DELETE@BLOCKA]\n"
    "                      00006 ; [Variable Listing]\n"
    "  00000020            00007 COUNT equ 0x20\n"
    "                      00008 ; [End Listing]\n"
    "                      00009 ;[END@OF@DELETE@BLOCKA]\n"
    "                      00010 ;[START@OF@DELETE@BLOCKL]\n"
    "  00000021            00011 MYREG equ 0x21\n"
    "                      00012 ;[END@OF@DELETE@BLOCKL]\n"
    "000000                00013         ORG 0\n"
    "000000                00014 Main\n"
    "000000 0E05           00015         Movlw 5\n"
    "                      00016         F@Call Sub1\n"
    "000002 EC04 F000          M         call Sub1\n"
    "                      00017 ;[S@I@ASM]\n"
    "000006 0000           00018         Nop\n"
    "                      00019 ;[E@I@ASM]\n"
    "                      00020 LIST\n"
    "000008                00021 Sub1\n"
    "000008 0012           00022         Return 0\n"
    "00000A                00023 Asm@End@\n"
    "00000A                00024 __EOF\n"
    "                      00025         END\n"
    "\fgpasm-1.4.0 #1107 (Jan  1 2021)   /tmp/lt/a.s   12-13-2026  13:49:02        PAGE  2\n"
    "\n"
    "\n"
    "SYMBOL TABLE\n"
    "  LABEL                             VALUE\n"
    "\n"
    "Asm@End@                          0000000A\n";

// The source that gives that listing.
const char* kSource =
    " LIST  P = 18F25K20, R = DEC, F = INHX32\n"
    "F@Call macro Target\n\tcall Target\n\tendm\n"
    ";[START@OF@DELETE@BLOCKA]\n; [Variable Listing]\nCOUNT equ 0x20\n; [End Listing]\n;[END@OF@DELETE@BLOCKA]\n"
    ";[START@OF@DELETE@BLOCKL]\nMYREG equ 0x21\n;[END@OF@DELETE@BLOCKL]\n"
    "\tORG 0\nMain\n\tMovlw 5\n\tF@Call Sub1\n;[S@I@ASM]\n\tNop\n;[E@I@ASM]\nLIST\n"
    "Sub1\n\tReturn 0\nAsm@End@\n__EOF\n\tEND\n";

class ListingCleanupTest : public ::testing::Test {
protected:
    platform::TempFolder work{"listtest-"};
    void SetUp() override {
        ResetCompilerState();
        TempFolder = work.path().string() + "/";
        TempAsmFile = TempFolder + "a.s";
    }
    std::string ListingPath() const { return TempFolder + "a.lst"; }
    static Lines Load(const std::string& path) {
        platform::TextList l;
        l.LoadFromFile(path);
        return l.lines;
    }
    // The rebuilt source without its six header lines.
    Lines TidyBody() const {
        Lines all = Load(TempAsmFile);
        EXPECT_GE(all.size(), 6u);
        for (size_t i = 0; i < 6 && i < all.size(); ++i) EXPECT_EQ(all[i].substr(0, 1), ";");
        return Lines(all.begin() + std::min<size_t>(6, all.size()), all.end());
    }
};

TEST_F(ListingCleanupTest, FindWordInLineSeparatesBySpacesOnly) {
    EXPECT_EQ(FindWordInLine("LIST", "LIST P=18F25K20"), 1u);
    EXPECT_EQ(FindWordInLine("LIST", "  NOLIST"), 0u);
    EXPECT_EQ(FindWordInLine("LIST", "LIST, X"), 0u);
    EXPECT_EQ(FindWordInLine("LIST", "\tLIST"), 0u);
    EXPECT_EQ(FindWordInLine("ORG", "A ORG 0"), 3u);
    EXPECT_EQ(FindWordInLine("ORG", "ORGAN ORG"), 7u);  // a longer word first, then the word
    EXPECT_EQ(FindWordInLine("A B", "A B"), 0u);        // a word never holds a space
    EXPECT_EQ(FindWordInLine("", "A"), 0u);
}

// The word search against a walk over every word of the line, on random lines of few letters
// (so that words repeat, touch and overlap).
TEST_F(ListingCleanupTest, FindWordInLineFindsWhatAWordWalkFinds) {
    auto walk = [](std::string_view word, std::string_view line) -> uint32_t {
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ') ++i;
            size_t start = i;
            while (i < line.size() && line[i] != ' ') ++i;
            if (i > start && line.substr(start, i - start) == word) return static_cast<uint32_t>(start + 1);
        }
        return 0;
    };
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const char alphabet[] = {'A', 'B', ' ', ' ', ',', '\t'};
    auto random = [&](size_t most) {
        std::string s;
        for (size_t n = next() % most; n > 0; --n) s.push_back(alphabet[next() % sizeof alphabet]);
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string word = random(4), line = random(16);
        ASSERT_EQ(FindWordInLine(word, line), walk(word, line)) << "[" << word << "] in [" << line << "]";
    }
}

// The delivered source is the assembled one: only lines that build nothing go (marker comments,
// the variable listing's comments, listing switches, the end mark); the letter case stays. One
// LIST stands before "__EOF", so that the label's line is listed whatever the program's own
// assembler switched off.
TEST_F(ListingCleanupTest, TidyListingDeliversTheAssembledSourceWithoutMarkers) {
    WriteFile(TempAsmFile, kSource);
    WriteFile(ListingPath(), kGpasmListing);
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{" LIST  P = 18F25K20, R = DEC, F = INHX32",
                                 "F@Call macro Target",
                                 "\tcall Target",
                                 "\tendm",
                                 "COUNT equ 0x20",  // code between the variable listing's markers stays
                                 ";[START@OF@DELETE@BLOCKL]",
                                 "MYREG equ 0x21",
                                 ";[END@OF@DELETE@BLOCKL]",
                                 "\tORG 0",
                                 "Main",
                                 "\tMovlw 5",
                                 "\tF@Call Sub1",
                                 "\tNop",
                                 "Sub1",
                                 "\tReturn 0",
                                 "\tLIST", "__EOF",
                                 "\tEND"}));
}

// The header tells how the source assembles: case-blind, as the chain's gpasm runs, since the
// program names the library's routines and macros in capitals ("DLY@W", "F@CALL") where they are
// defined in small or mixed letters ("dly@w", "F@Call"). Plain gpasm then fails in two ways, and
// the header names both: a routine label is "Symbol not previously defined" at every level, a
// far-call macro an "Unknown opcode" at level 0 (the optimiser's levels write no such macro).
TEST_F(ListingCleanupTest, TidyListingsHeaderSaysTheSourceAssemblesCaseBlind) {
    WriteFile(TempAsmFile, kSource);
    WriteFile(ListingPath(), kGpasmListing);
    ASSERT_TRUE(TidyListing());
    const Lines all = Load(TempAsmFile);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[2], "; Assembler source of the compiled program: gpasm -i (case-blind) assembles it to the HEX "
                      "file beside it; plain gpasm refuses the library's names written in capitals "
                      "(Error[113] Symbol not previously defined, Error[181] Unknown opcode \"F@CALL\")");
}

// What the listing does not show is still the program: lines under NOLIST (the compiler's macro
// calls when a COF file is wanted, a NOLIST of the program's own assembler never switched back)
// and a LIST with operands, which sets the radix.
TEST_F(ListingCleanupTest, TidyListingKeepsWhatTheListingHides) {
    WriteFile(TempAsmFile,
              "NOLIST\n\tF@Call Sub1\nLIST\n  nolist ; hide the rest\n\tMovlw 5\n LIST R=HEX\n\tList\n"
              "Asm@End@ ; end\n\tEND\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{"\tF@Call Sub1", "\tMovlw 5", " LIST R=HEX", "\tEND"}));
}

// An included file may switch the listing off for good: the listing is switched on after every
// include directive, so the listing of the delivered source still reaches "__EOF".
TEST_F(ListingCleanupTest, TidyListingSwitchesTheListingOnAfterEveryInclude) {
    WriteFile(TempAsmFile,
              "\tMovlw 1\n#include \"nl.inc\"\n\tLIST\n Lbl INCLUDE <a.inc> ; a file\n; #include \"x.inc\"\n"
              "\tMovlw INCLUDE_N\n__EOF\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{"\tMovlw 1", "#include \"nl.inc\"", "\tLIST", " Lbl INCLUDE <a.inc> ; a file", "\tLIST",
                                 "; #include \"x.inc\"", "\tMovlw INCLUDE_N", "\tLIST", "__EOF"}));
}

// A macro whose body switches the listing off hides everything after its call: the compiler's own
// LIST before "__EOF" is left out with the other switches, and another takes its place.
TEST_F(ListingCleanupTest, TidyListingSwitchesTheListingOnBeforeTheEndLabel) {
    WriteFile(TempAsmFile, "\tMovlw 1\n MYM\n\tBra $\nLIST\n__EOF\n\tMovlw __EOF\n __EOF2\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{"\tMovlw 1", " MYM", "\tBra $", "\tLIST", "__EOF", "\tMovlw __EOF", " __EOF2"}));
}

TEST_F(ListingCleanupTest, TidyListingCutsTheVariableListingOnly) {
    const std::string includeBlock = ";[START@OF@BLOCK]\nX equ 1\n;[END@OF@BLOCK]\n";
    // The copied include file stays, marker lines included, with or without a COF file: the
    // program's macro calls need its definitions.
    for (int cof : {0, 1}) {
        CofWanted = static_cast<uint8_t>(cof);
        WriteFile(TempAsmFile, includeBlock + "\tNop\n");
        ASSERT_TRUE(TidyListing());
        EXPECT_EQ(TidyBody(), (Lines{";[START@OF@BLOCK]", "X equ 1", ";[END@OF@BLOCK]", "\tNop"}));
    }
    // A variable listing without its end marker takes the comments of the rest with it, never code.
    WriteFile(TempAsmFile, "\tNop\n;[START@OF@DELETE@BLOCKA]\n;A,0020,DT_BYTE,1\n\tSleep\n; c\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{"\tNop", "\tSleep"}));
    // Marker comments go; other comments stay.
    WriteFile(TempAsmFile, ";[S@I@ASM]\n; mine\n;[START@IGNORE@BLOCK]\n;[UDATA#START]\n\tNop ;[E@I@ASM]\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{"; mine", "\tNop ;[E@I@ASM]"}));
}

TEST_F(ListingCleanupTest, CleanListingStripsMarkersAndKeepsTheRest) {
    WriteFile(ListingPath(), kGpasmListing);
    const Lines before = Load(ListingPath());
    ASSERT_TRUE(CleanListing());
    const Lines after = Load(ListingPath());
    // Only the one "LIST" directive line goes; every marker line leaves an empty line.
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after[6], "                      00001  LIST  P = 18F25K20, R = DEC, F = INHX32");
    EXPECT_EQ(after[10], "");  // ;[START@OF@DELETE@BLOCKA]
    EXPECT_EQ(after[11], "                      00006 ; [Variable Listing]");
    EXPECT_EQ(after[12], "  00000020            00007 COUNT equ 0x20");
    EXPECT_EQ(after[13], "                      00008 ; [End Listing]");
    EXPECT_EQ(after[15], "");  // ;[START@OF@DELETE@BLOCKL]
    EXPECT_EQ(after[23], "");  // ;[S@I@ASM]
    EXPECT_EQ(after[25], "");  // ;[E@I@ASM]
    EXPECT_EQ(after[26], "000008                00021 Sub1");
    EXPECT_EQ(after[28], "");  // Asm@End@
}

// Quoted text of the program's own assembler lines and the paths of the file list reach the
// user's files as written: upper-casing them would change the bytes that DB "ab" stands for.
TEST_F(ListingCleanupTest, QuotedTextAndPathsKeepTheirLetterCase) {
    const std::string listing =
        "                      00001 ;FILE F1 = /home/Ann/Prog.bas\n"
        "00005A 6261           00002   DB \"ab\"\n"
        "SYMBOL TABLE\n";
    WriteFile(TempAsmFile, ";FILE F1 = /home/Ann/Prog.bas\n  DB \"ab\"\n");
    ASSERT_TRUE(TidyListing());
    EXPECT_EQ(TidyBody(), (Lines{";FILE F1 = /home/Ann/Prog.bas", "  DB \"ab\""}));
    WriteFile(ListingPath(), listing);
    ASSERT_TRUE(CleanListing());
    EXPECT_EQ(Load(ListingPath()), (Lines{"                      00001 ;FILE F1 = /home/Ann/Prog.bas",
                                          "00005A 6261           00002   DB \"ab\"", "SYMBOL TABLE"}));
}

TEST_F(ListingCleanupTest, RestoreBranchMarkersKeepsOneLinePerLine) {
    WriteFile(TempAsmFile,
              ";[START@OF@DELETE@BLOCKA]\nCOUNT equ 0x20\n;[END@OF@DELETE@BLOCKA]\nMain\n"
              "NOP;[BNN@] Lab1\nNOP;[BC@] Lab2\nNOP;[BNC@] Lab2\nNOP;@USE@_CALL Sub1\n"
              "NOP;@USE@_TGOTO 1,PORTB,3,Lab1\nNOP;[RCALL@] Sub1\n;[S@I@ASM]\nLIST\n\n\tBra Main\n\tLIST\n");
    ASSERT_TRUE(RestoreBranchMarkers());
    EXPECT_EQ(Load(TempAsmFile), (Lines{"", "COUNT EQU 0X20", "", "MAIN", "\tBnn LAB1", "\tBc LAB2", "\tBnc LAB2",
                                        "\tCall SUB1", "\tTgoto 1,PORTB,3,LAB1", "\tRcall SUB1", "", "", "",
                                        "\tBRA MAIN", "\tLIST"}));
}

TEST_F(ListingCleanupTest, MissingFilesLeaveEverythingAlone) {
    EXPECT_FALSE(RestoreBranchMarkers());
    EXPECT_FALSE(TidyListing());
    EXPECT_FALSE(CleanListing());
    EXPECT_FALSE(fs::exists(TempAsmFile));
}

// A source whose listing hides part of it: a macro call between NOLIST and LIST, a NOLIST that is
// never switched back, and a LIST that sets the radix (the second Movlw 10 is 0x10).
const char* kHidingSource =
    " LIST  P = 18F25K20, R = DEC\n"
    "F@Call macro Target\n\tcall Target\n\tendm\n"
    "\tORG 0\nNOLIST\n\tF@Call Sub1\nLIST\n"
    "\tMovlw 10\n LIST R=HEX\n\tMovlw 10\n  NOLIST ; to the end\n\tMovwf 0x20,0\n"
    "Sub1\n\tReturn 0\n__EOF\n\tEND\n";

// The delivered source, assembled again, gives the same program as the source the compiler wrote.
TEST_F(ListingCleanupTest, DeliveredSourceAssemblesToTheSameImage) {
    const fs::path includes = testsupport::IncludesFolder();
    if (!fs::exists(includes / platform::kAssemblerProgram)) GTEST_FAIL() << "the installed tree has no MPASMWIN";
    for (const char* switches : {" /e+ /l+ /x- /w2 /c- /m+ /q+ ", " /e+ /l+ /x- /w2 /c- /m- /q+ "}) {
        for (const char* source : {kSource, kHidingSource}) {
            SCOPED_TRACE(std::string(switches) + "\n" + source);
            WriteFile(TempAsmFile, source);
            ASSERT_TRUE(platform::RunMpasmwin(includes, switches, TempAsmFile).Succeeded());
            const std::string firstHex = ReadFile(TempFolder + "a.hex");
            ASSERT_FALSE(firstHex.empty());

            ASSERT_TRUE(TidyListing());
            fs::remove(TempFolder + "a.hex");
            ASSERT_TRUE(platform::RunMpasmwin(includes, switches, TempAsmFile).Succeeded())
                << ReadFile(TempFolder + "a.err");
            EXPECT_EQ(ReadFile(TempFolder + "a.hex"), firstHex);
        }
    }
}

}  // namespace
