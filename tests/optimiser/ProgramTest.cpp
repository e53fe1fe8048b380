// The program frame: command line, entry checks, exit codes and what is left on disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "optimiser/Optimise_main.h"
#include "platform/Files.h"
#include "platform/TempFolder.h"
#include "tests/optimiser/ListingFixtures.h"
#include "tests/support/TestSupport.h"

using namespace optimiser;
namespace fs = std::filesystem;

TEST(OptimiserCommandLine, SwitchesAndTheListingName) {
    struct Case {
        std::vector<std::string> args;
        int level;
        const char* listing;
    } cases[] = {
        {{"\"/t/a.lst\"", "-C18", "-P2", "-W1234"}, 1, "/t/a.lst"},
        {{"/t/a.lst", "-l3"}, 3, "/t/a.lst"},
        {{"/t/a.lst", "\"-L 3\""}, 3, "/t/a.lst"},
        {{"/t/a.lst", "-Lx"}, 0, "/t/a.lst"},
        {{"/t/a.lst", "-L256"}, 0, "/t/a.lst"},
        {{"/t/a.lst", "-L-1"}, 255, "/t/a.lst"},
        {{"/t/a.lst", "-L", "3"}, 0, "3"},  // the 3 is taken as the listing
        {{"/t/one.lst", "/t/two.lst", "\"\""}, 1, "/t/two.lst"},
    };
    for (const auto& c : cases) {
        ResetSettings();
        ReadCommandLine(c.args);
        EXPECT_EQ(OptimisationLevel, c.level) << c.args[1];
        EXPECT_EQ(ListingFileName, c.listing) << c.args[1];
    }
    ResetSettings();
    ReadCommandLine({"/t/a.lst", "-I\"/opt/tarvel/Includes/\"", "-A/tmp/x"});
    EXPECT_EQ(AssemblerFolder, "/opt/tarvel/Includes/");
    EXPECT_EQ(ExtraFolder, "/tmp/x");
    EXPECT_EQ(OutputFileName, "/t/a.s");
}

TEST(OptimiserCommandLine, TheOutputIsTheSourceBesideTheListing) {
    platform::TempFolder tmp;
    EXPECT_EQ(SourceNameForListing(tmp.path() / "a.lst"), tmp.path() / "a.s");
    EXPECT_EQ(SourceNameForListing(tmp.path() / "A.LST"), tmp.path() / "A.S");
    testsupport::WriteFile(tmp.path() / "B.s", "");
    EXPECT_EQ(SourceNameForListing(tmp.path() / "b.LST"), tmp.path() / "B.s");
}

TEST(OptimiserProgram, RefusesAnInvalidEntryPointAndTouchesNothing) {
    platform::TempFolder tmp;
    auto lis = testsupport::WriteFile(tmp.path() / "a.lis", "x");
    EXPECT_EQ(RunOptimiserProgram({}), 2);
    EXPECT_EQ(RunOptimiserProgram({lis.string()}), 2);
    EXPECT_EQ(RunOptimiserProgram({(tmp.path() / "a.lst.bak").string()}), 2);
    EXPECT_FALSE(fs::exists(tmp.path() / "a.s"));
}

TEST(OptimiserProgram, LevelTwoFiftyFiveDoesNothing) {
    platform::TempFolder tmp;
    auto lst = testsupport::WriteFile(tmp.path() / "a.Lst", "not a listing");
    EXPECT_EQ(RunOptimiserProgram({lst.string(), "-L255", "-I" + tmp.path().string()}), 0);
    EXPECT_EQ(testsupport::ReadFile(lst), "not a listing");
    EXPECT_FALSE(fs::exists(tmp.path() / "a.s"));
}

// A code line whose line-number field says 400000000: far beyond any source beside the listing.
static std::string HugeLineNumber() {
    std::string line = opttest::Code(0, "        NOP");
    return line.replace(22, 5, "400000000");
}

// Every failure ends with a non-zero exit code, leaves the compiler's source as it was when the
// failure came before the rewrite, and removes the first assembly's HEX (its branches are NOPs).
TEST(OptimiserProgram, FailuresAreReportedAndLeaveNoPlaceholderHex) {
    struct Case {
        const char* name;
        std::string listing;
        bool assemblerWorks;
        bool sourceKept;
    } cases[] = {
        {"empty listing", "", true, true},
        {"truncated listing", opttest::Listing({opttest::Code(0, "NOP")}, {{"X", 0}}).substr(0, 200), true,
         true},
        {"no code lines", opttest::Listing({}, {{"X", 0}}), true, true},
        {"assembler fails", opttest::Listing({opttest::Code(0, "        NOP")}, {{"X", 0}}), false, false},
        {"unknown placeholder",
         opttest::Listing({opttest::Code(0, "NOP;@USE@_TTATUS,2,START@"), opttest::Code(2, "START@")}, {{"START@", 2}}),
         true, true},
        {"line number beyond the source", opttest::Listing({HugeLineNumber()}, {{"X", 0}}), true, true},
        // The inline block's end marker damaged: the rest of the listing, placeholders and all,
        // would pass for the user's own text.
        {"inline block without its end marker",
         opttest::Listing({opttest::NoCode(";[S@I@ASM]"), opttest::Code(0, "        movlw 3"),
                           opttest::NoCode(";[E@I@AS]"), opttest::Code(2, "NOP;@USE@_CALL Sub"),
                           opttest::Code(4, "Sub")},
                          {{"Sub", 4}}),
         true, true},
        {"a placeholder left in the source",
         opttest::Listing({opttest::Code(0, "X NOP;@USE@_CALL Sub"), opttest::Code(2, "Sub")}, {{"Sub", 2}, {"X", 0}}),
         true, true},
    };
    for (const auto& c : cases) {
        platform::TempFolder tmp;
        auto lst = testsupport::WriteFile(tmp.path() / "a.lst", c.listing);
        auto src = testsupport::WriteFile(tmp.path() / "a.s", "original\n");
        auto hex = testsupport::WriteFile(tmp.path() / "a.hex", ":00000001FF\n");
        if (c.assemblerWorks)
            opttest::WriteStandInAssembler(tmp.path());
        else
            opttest::WriteFailingAssembler(tmp.path());
        EXPECT_EQ(RunOptimiserProgram({lst.string(), "-I" + tmp.path().string(), "-L1"}), 1) << c.name;
        EXPECT_FALSE(FailureMessage.empty()) << c.name;
        EXPECT_FALSE(fs::exists(hex)) << c.name;
        EXPECT_EQ(testsupport::ReadFile(src) == "original\n", c.sourceKept) << c.name;
        EXPECT_FALSE(fs::exists(tmp.path() / "a.S")) << c.name;
    }
}

// A line number beyond the source is refused before any line is made up for the numbers skipped:
// at once and without memory to speak of.
TEST(OptimiserProgram, AHugeLineNumberFailsAtOnce) {
    platform::TempFolder tmp;
    auto lst = testsupport::WriteFile(tmp.path() / "a.lst", opttest::Listing({HugeLineNumber()}, {{"X", 0}}));
    testsupport::WriteFile(tmp.path() / "a.s", "        NOP\n        END\n");
    opttest::WriteStandInAssembler(tmp.path());
    struct rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    const double start = testsupport::CpuSeconds();
    EXPECT_EQ(RunOptimiserProgram({lst.string(), "-I" + tmp.path().string(), "-L1"}), 1);
    EXPECT_LT(testsupport::CpuSeconds() - start, 0.5);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024);  // kilobytes
    EXPECT_EQ(FailureMessage, "the listing hides source lines (NOLIST) up to line 399999999 that " +
                                  (tmp.path() / "a.s").string() + " (2 lines) does not hold");
}
