// The preprocessor's output read back, its diagnostics translated, and the command line.
#include "driver/Global_functions.h"
#include "driver/Main.h"
#include "driver/Preprocessor_helpers.h"

#include <gtest/gtest.h>

namespace {

// A line is complete only at its "\n"; what follows is held back, so "error: 1:2, Ab" and
// "c\nwarn" give one line "error: 1:2, Abc" and leave "warn" waiting. Blanks, tabs and "\r" at the
// ends are trimmed, an empty line is kept, and Finish delivers the last line when it has no line
// end.
TEST(DriverOutputLineSplitter, CarriesPartialLinesOverToTheNextRead) {
    driver::OutputLineSplitter s;
    s.Feed("error: 1:2, Ab");
    s.Feed("c\nwarn");
    s.Feed("ing: 1:3, x\r\n\n");
    s.Feed("  tail without end\t");
    s.Finish();
    EXPECT_EQ(s.lines, (std::vector<std::string>{"error: 1:2, Abc", "warning: 1:3, x", "", "tail without end"}));
}

// The first number of a diagnostic is an index into FilePaths, so the table here gives index 1 to
// the program, 2 to its preamble and 3 to an include file. These tables and the message lists are
// globals of the driver, hence the reset before each test.
class DriverDiagnostics : public ::testing::Test {
protected:
    void SetUp() override {
        driver::ResetScanState();
        driver::ResetMessages();
        driver::FilePaths = {"", "/w/Main.bas", "/w/Main.kvr", "/w/Leds.inc"};
        // The highest index in use, one less than the four entries of FilePaths, because entry 0
        // stands for no file.
        driver::FileCounter = 3;
    }
};

TEST_F(DriverDiagnostics, EachLineBecomesOneMessageInTheCompilersFormat) {
    struct Case {
        std::string line;
        std::string message;  // empty: not a diagnostic
    };
    const Case cases[] = {
        {"error: 3:7, Some Text", "Error at Line [8]\tIn file [/w/Leds.inc]\t*** Some Text! ***"},
        {"ERROR: 1:0, Upper Kind", "Error at Line [1]\tIn file [/w/Main.bas]\t*** Upper Kind! ***"},
        {"Warning: 2:4,   spaced", "Warning at Line [5]\tIn file [/w/Main.kvr]\t*** spaced! ***"},
        {"error: 1:, no line", "Error at Line [1]\tIn file [/w/Main.bas]\t*** no line! ***"},
        {"error: 1:2, 100% \\ \"kept\" \xC3\xA9\xE9", "Error at Line [3]\tIn file [/w/Main.bas]\t*** 100% \\ \"kept\" \xC3\xA9\xE9! ***"},
        // Diagnostics of the prelude, of no file and of an unknown file are kept, without position.
        {"error: 0:0, bad prelude", "*** Preprocessor: bad prelude (in the board prelude) ***"},
        {"warning: 0:0, odd prelude", "Warning!\t*** Preprocessor: odd prelude (in the board prelude) ***"},
        {"error: :, Cannot open input file", "*** Preprocessor: Cannot open input file ***"},
        {"error: 9:1, far away", "*** Preprocessor: far away (in file 9, line 1) ***"},
        {"error: x:1, odd file", "*** Preprocessor: odd file (in file x, line 1) ***"},
        // Not diagnostics.
        {"errors: 1:1, plural", ""},
        {"error 1:1, no colon", ""},
        {"error: 1 1 no comma", ""},
        {"note: 1:1, other kind", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto d = driver::ReadDiagnostic(c.line);
        if (c.message.empty()) {
            EXPECT_FALSE(d.has_value()) << c.line;
            continue;
        }
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(d.has_value()) << c.line;
        EXPECT_EQ(driver::TranslateDiagnostic(*d), c.message) << c.line;
    }
}

// The sample holds one warning, one error, one line of another kind and one empty line. The
// returned 1 leaves the warning out, the empty line gives no message in either run, and a warning
// is listed both in DriverMessages and in PreprocessorWarnings.
TEST_F(DriverDiagnostics, OtherLinesCountOnlyWhenTheRunFailed) {
    const std::vector<std::string> lines = {"warning: 1:0, w", "Segmentation fault", "", "error: 3:1, e"};
    EXPECT_EQ(driver::ParsePreprocessorMessages(lines, false), 1);
    EXPECT_EQ(driver::DriverMessages,
              (std::vector<std::string>{"Warning at Line [1]\tIn file [/w/Main.bas]\t*** w! ***",
                                        "Error at Line [2]\tIn file [/w/Leds.inc]\t*** e! ***"}));
    EXPECT_EQ(driver::PreprocessorWarnings, (std::vector<std::string>{driver::DriverMessages[0]}));

    // The lists are global: without the reset, the two messages of the first call could be counted
    // with those of the second.
    driver::ResetMessages();
    driver::ParsePreprocessorMessages(lines, true);
    ASSERT_EQ(driver::DriverMessages.size(), 3u);
    EXPECT_EQ(driver::DriverMessages[1], "*** Preprocessor: Segmentation fault ***");
}

// "\r\n" counts as one break, so no empty message appears between the two halves.
TEST(DriverMessages, AMessageWithALineBreakBecomesTwoMessages) {
    driver::ResetMessages();
    driver::AddError("Unable to Find Tv18PrPrc\r\nMake sure it's located in the Includes folder");
    EXPECT_EQ(driver::DriverMessages,
              (std::vector<std::string>{"Unable to Find Tv18PrPrc", "Make sure it's located in the Includes folder"}));
}

// Letter case and anything after the second letter do not matter, so "-Hex" acts as "-H". A lone
// "-" has no second letter and must be passed over, and of two programs the last one wins.
TEST(DriverCommandLine, SwitchesAreToldByTheirSecondLetter) {
    struct Case {
        std::vector<std::string> args;
        std::string source;
        bool keepHex, relative;
    };
    const Case cases[] = {
        {{"a.bas"}, "a.bas", false, false},
        {{"-h", "a.bas"}, "a.bas", true, false},
        {{"a.bas", "-Hex", "-z"}, "a.bas", true, true},
        {{"-", "-X", "-P18F25K20", "a.bas"}, "a.bas", false, false},
        {{"a.bas", "b.BAS"}, "b.BAS", false, false},
        {{}, "", false, false},
    };
    for (const Case& c : cases) {
        driver::DriverCommandLine cmd = driver::ReadCommandLine(c.args);
        EXPECT_EQ(cmd.source, c.source);
        EXPECT_EQ(cmd.KeepHexFlag, c.keepHex);
        EXPECT_EQ(cmd.RelativeSourceFlag, c.relative);
    }
}

// What the command line ignores or replaces still happens, but the user is told of each.
TEST(DriverCommandLine, IgnoredOptionsAndASecondProgramAreNoted) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> notes;
    };
    // After "--" an argument is a program even if it starts with a dash, so "-odd.bas" gives no
    // note. Notes keep the order of the arguments.
    const Case cases[] = {
        {{"-H", "-z", "--", "-odd.bas"}, {}},
        {{"-x", "a.bas"}, {"option -x ignored (see tarvel --help)"}},
        {{"a.bas", "-", "--verbose"},
         {"option - ignored (see tarvel --help)", "option --verbose ignored (see tarvel --help)"}},
        {{"a.bas", "b.bas"}, {"one program at a time: a.bas is not compiled, b.bas is"}},
        {{"a.bas", "--", "-b.bas"}, {"one program at a time: a.bas is not compiled, -b.bas is"}},
    };
    for (const Case& c : cases) EXPECT_EQ(driver::ReadCommandLine(c.args).notes, c.notes);
}

// ComputeFileNames has to run first, since CompilerArguments is given only the switches and takes
// its paths from the global FileNames. The order is fixed and not that of the command line: "-H"
// was given before "-Z" but comes out after it.
TEST(DriverCommandLine, TheCompilerGetsItsArgumentsInOrder) {
    driver::ComputeFileNames("/w/Prog.Bas", false, "/opt/tarvel");
    driver::DriverCommandLine cmd = driver::ReadCommandLine({"-H", "-Z", "/w/Prog.Bas"});
    EXPECT_EQ(driver::CompilerArguments(cmd),
              (std::vector<std::string>{"/w/Prog.bin", "-I/opt/tarvel/Includes/", "-A/w", "-P18F25K20", "-Z", "-H"}));
    EXPECT_EQ(driver::FileNames.ResultFilePath, "/w/Prog.kve");
    EXPECT_EQ(driver::FileNames.PreamblePath, "/w/Prog.kvr");
}

// The switch that sets RelativeSourceFlag makes no difference here: both values must give the same
// absolute path.
TEST(DriverCommandLine, ARelativeSourceIsTakenInTheCurrentFolder) {
    for (bool z : {false, true}) {
        driver::ComputeFileNames("sub/p.bas", z, "/opt/tarvel");
        EXPECT_EQ(driver::FileNames.SourcePath, std::filesystem::current_path() / "sub/p.bas");
        EXPECT_EQ(driver::FileNames.SourceFolder, std::filesystem::current_path() / "sub");
    }
}

// The summary's first line may still carry the "\r" of a Windows line end.
TEST(DriverResultFile, OnlyACompileSummaryCountsAsSuccess) {
    EXPECT_TRUE(driver::IsSuccessfulResult("18F25K20,1234,20,64"));
    EXPECT_TRUE(driver::IsSuccessfulResult("18F25K20,1,0,16\r"));
    EXPECT_FALSE(driver::IsSuccessfulResult("ERROR"));
    EXPECT_FALSE(driver::IsSuccessfulResult("ASSEMBLER ERROR"));
    EXPECT_FALSE(driver::IsSuccessfulResult("ASSEMBLER ERRORS"));
    EXPECT_FALSE(driver::IsSuccessfulResult(""));
    EXPECT_FALSE(driver::IsSuccessfulResult("garbage"));
}

}  // namespace
