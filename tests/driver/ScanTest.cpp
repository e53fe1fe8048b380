// The merged source and the file list: golden text, the include search order, and the scan's errors.
#include "driver/Global_functions.h"
#include "platform/Progress.h"
#include "tests/driver/DriverFixture.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <chrono>

using namespace drivertest;

namespace {

// Each test writes a small program tree into a temporary folder, runs the driver's scan on it, and
// compares what the scan leaves in the driver's global state: the merged source, the file list,
// the file counter and the error text. That state is shared by the whole process, so RunScan
// resets it first and a test may scan several times. A test must read the results before its next
// scan. Paths in the expected text are built from root, because markers and messages carry full
// paths.
class DriverScan : public ::testing::Test {
protected:
    // Must stay declared before root: members are initialised in declaration order, and root takes
    // its value from this folder's path.
    platform::TempFolder tmp{"tarvel-scan-"};
    fs::path root = tmp.path();

    // Returns what ScanProgram returned. The order matters: the reset clears the previous scan,
    // and the names must be computed before the scan can find the program. The bin folder passed
    // here is the second place includes are looked for, after the program's own.
    bool RunScan(const std::string& program = "work/Main.bas") {
        driver::ResetScanState();
        driver::ComputeFileNames((root / program).string(), false, root / "bin");
        // These two lines and the closing one below frame the scan's entries. File number n
        // therefore stands at index n + 1 of FileList, and the list has three lines more than
        // there are files. The closing line is added after a failed scan too.
        driver::FileList.Add("\tLIST c = 255");
        driver::FileList.Add(";{");
        bool ok = driver::ScanProgram();
        driver::FileList.Add(";}");
        return ok;
    }
    std::string Merged() const { return driver::MergedSource.Text(); }
    std::string Errors() const { return driver::ScanErrorText; }
    std::string Main() const { return (root / "work/Main.bas").string(); }
};

// Markers and file entries hold paths inside the temporary folder, which differs from run to run,
// so Golden is given root as well.
TEST_F(DriverScan, MergedSourceAndFileListMatchTheGoldenFiles) {
    WriteGoldenProgram(root);
    ASSERT_TRUE(RunScan()) << Errors();
    EXPECT_EQ(Merged(), Golden("nested.bin", root));
    EXPECT_EQ(driver::FileList.Text(), Golden("nested.fil", root));
    EXPECT_EQ(driver::FileCounter, 7);
}

// Empty text still counts as one empty line. For the same reason a file that ends with a line end
// adds a last empty line, which the indexes and sizes in later tests count on.
TEST_F(DriverScan, AnEmptyProgramIsItsMarkersAndOneEmptyLine) {
    WriteFile(root / "work/Main.bas", "");
    ASSERT_TRUE(RunScan());
    EXPECT_EQ(Merged(), "[1,0]_TP_FRF S 1," + Main() + "\n[1,0]\n[1,0]_TP_FRF E 1," + Main() + "\n");
}

TEST_F(DriverScan, WithoutAPreambleOrWithAnEmptyOneTheFirstIncludeIsFileTwo) {
    WriteFile(root / "work/Main.bas", "Include \"a.inc\"\n");
    WriteFile(root / "work/a.inc", "a\n");
    for (bool emptyPreamble : {false, true}) {
        if (emptyPreamble) WriteFile(root / "work/Main.kvr", "");
        ASSERT_TRUE(RunScan());
        // The program is number 1 and its marker comes first. Index 1 is the Include line itself,
        // which stays in the merged source, so the included file's start marker is at index 2.
        EXPECT_EQ(driver::MergedSource[0], "[1,0]_TP_FRF S 1," + Main());
        EXPECT_EQ(driver::MergedSource[2], "[2,0]_TP_FRF S 2," + (root / "work/a.inc").string());
    }
}

TEST_F(DriverScan, IncludesAreSearchedInTheGivenOrderExactNameBeforeCaseBlind) {
    struct Case {
        std::vector<std::string> files;  // relative to root
        std::string name;                // as the INCLUDE line writes it
        std::string expected;            // relative to root
    };
    // The first five rows each put the file in two or more places, or in the last one only, and so
    // fix the order: work, bin, bin/Includes, its sources, its defs. The row with backslashes
    // shows them taken as folder separators. The Twin row needs a file system that tells letter
    // case apart.
    const Case cases[] = {
        {{"work/c.inc", "bin/c.inc", "bin/Includes/c.inc"}, "c.inc", "work/c.inc"},
        {{"bin/c.inc", "bin/Includes/sources/c.inc"}, "c.inc", "bin/c.inc"},
        {{"bin/Includes/c.inc", "bin/Includes/sources/c.inc"}, "c.inc", "bin/Includes/c.inc"},
        {{"bin/Includes/sources/c.inc", "bin/Includes/defs/c.inc"}, "c.inc", "bin/Includes/sources/c.inc"},
        {{"bin/Includes/defs/c.inc"}, "c.inc", "bin/Includes/defs/c.inc"},
        // A folder is searched exactly, then case-blind, before the next folder is tried.
        {{"work/C.INC", "bin/Includes/c.inc"}, "c.inc", "work/C.INC"},
        {{"work/Sub/Deep/File.Inc"}, "SUB\\deep\\file.inc", "work/Sub/Deep/File.Inc"},
        // Two files that differ only in case: the exact name wins.
        {{"work/Twin.inc", "work/TWIN.INC"}, "TWIN.INC", "work/TWIN.INC"},
    };
    for (const Case& c : cases) {
        // Files of the previous row would otherwise still be there and could be found in an
        // earlier folder.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const std::string& f : c.files) WriteFile(root / f, "' " + f + "\n");
        WriteFile(root / "work/Main.bas", "Include \"" + c.name + "\"\n");
        ASSERT_TRUE(RunScan()) << c.name << ": " << Errors();
        EXPECT_EQ(driver::MergedSource[2], "[2,0]_TP_FRF S 2," + (root / c.expected).string()) << c.name;
    }
}

// The file on disk is Abs.inc but the line asks for abs.INC, so a full path is matched without
// regard to case too. Index 3 is the first line after the included file's start marker.
TEST_F(DriverScan, AnIncludeNamedWithAFullPathIsFoundAsWritten) {
    WriteFile(root / "elsewhere/Abs.inc", "abs\n");
    WriteFile(root / "work/Main.bas", "Include \"" + (root / "elsewhere/abs.INC").string() + "\"\n");
    ASSERT_TRUE(RunScan()) << Errors();
    EXPECT_EQ(driver::MergedSource[3], "[2,0]abs");
}

// Both folders hold a b.inc. The one beside a.inc must lose to the one beside the program, so
// lookup does not depend on which file holds the Include line.
TEST_F(DriverScan, AnIncludeInsideAnIncludedFileIsLookedUpInTheProgramsFolder) {
    WriteFile(root / "work/Main.bas", "Include \"lib/a.inc\"\n");
    WriteFile(root / "work/lib/a.inc", "Include \"b.inc\"\n");
    WriteFile(root / "work/lib/b.inc", "wrong one\n");
    WriteFile(root / "work/b.inc", "right one\n");
    ASSERT_TRUE(RunScan()) << Errors();
    EXPECT_NE(Merged().find("[3,0]right one\n"), std::string::npos) << Merged();
}

TEST_F(DriverScan, TheNameEndsAtTheClosingQuoteTheLineEndOrRightAfterAnApostrophe) {
    WriteFile(root / "work/Main.bas", "Include \"a.inc\nInclude \"b.inc\" ' \"c.inc\"\nInclude \"it's.inc\"\n");
    WriteFile(root / "work/a.inc", "a\n");
    WriteFile(root / "work/b.inc", "b\n");
    WriteFile(root / "work/it's.inc", "never read\n");
    EXPECT_FALSE(RunScan());
    EXPECT_EQ(driver::FileCounter, 3);
    // PositionedError counts lines from zero, so 2 stands for the program's third line.
    EXPECT_EQ(Errors(), driver::PositionedError(Main(), 2, "Include file it' Cannot be found"));
}

// The preamble's include gets 3 and the program's include gets 4, although the program itself is
// always number 1. The preamble is merged first: with its include and the empty last line of each
// file it fills indexes 0 to 7, which puts the program's start marker at 8.
TEST_F(DriverScan, ThePreamblesIncludesAreNumberedBeforeThePrograms) {
    WriteFile(root / "work/Main.kvr", "Include \"p.inc\"\n");
    WriteFile(root / "work/Main.bas", "Include \"a.inc\"\n");
    WriteFile(root / "work/p.inc", "p\n");
    WriteFile(root / "work/a.inc", "a\n");
    ASSERT_TRUE(RunScan()) << Errors();
    const std::string w = (root / "work").string();
    EXPECT_EQ(driver::MergedSource[2], "[3,0]_TP_FRF S 3," + w + "/p.inc");
    EXPECT_EQ(driver::MergedSource[8], "[1,0]_TP_FRF S 1," + w + "/Main.bas");
    EXPECT_EQ(driver::MergedSource[10], "[4,0]_TP_FRF S 4," + w + "/a.inc");
}

TEST_F(DriverScan, ErrorsArePositionedAtTheIncludeLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected;  // messages; "$W" is the work folder
    };
    // Messages come in the order the scan meets the lines, and a missing include does not stop it:
    // the first row goes on into lib/a.inc and reports that one too. In the cycle rows the message
    // repeats the name as the line writes it, while the chain in brackets shows the paths as they
    // are on disk.
    const Case cases[] = {
        {"missing include, all of them reported",
         {{"work/Main.bas", "' x\nInclude \"nothere.inc\"\nInclude \"lib/a.inc\"\n"},
          {"work/lib/a.inc", "\n\ninclude \"gone.inc\"\n"}},
         {"Error at Line [2]\tIn file [$W/Main.bas]\t*** Include file nothere.inc Cannot be found! ***",
          "Error at Line [3]\tIn file [$W/lib/a.inc]\t*** Include file gone.inc Cannot be found! ***"}},
        {"quotes missing",
         {{"work/Main.bas", "Include a.inc\nINCLUDE\n"}},
         {"Error at Line [1]\tIn file [$W/Main.bas]\t*** Quotes missing in Include directive! ***",
          "Error at Line [2]\tIn file [$W/Main.bas]\t*** Quotes missing in Include directive! ***"}},
        {"empty name",
         {{"work/Main.bas", "Include \"\"\n"}},
         {"Error at Line [1]\tIn file [$W/Main.bas]\t*** The Include directive names no file! ***"}},
        {"a program that includes itself",
         {{"work/Main.bas", "x\nInclude \"main.bas\"\n"}},
         {"Error at Line [2]\tIn file [$W/Main.bas]\t*** Include file main.bas includes itself ($W/Main.bas -> "
          "$W/Main.bas)! ***"}},
        {"a cycle through two files",
         {{"work/Main.bas", "Include \"a.inc\"\n"},
          {"work/a.inc", "Include \"b.inc\"\n"},
          {"work/b.inc", "\nInclude \"a.inc\"\n"}},
         {"Error at Line [2]\tIn file [$W/b.inc]\t*** Include file a.inc includes itself ($W/Main.bas -> $W/a.inc -> "
          "$W/b.inc -> $W/a.inc)! ***"}},
        // A UTF-8 character that Windows-1252 has not got, named at its own line (CR LF, CR and LF
        // each end one), in the program, an include file or the preamble.
        {"a character without a code in the program",
         {{"work/Main.bas", "\xef\xbb\xbf' caf\xc3\xa9\r\nA = 1\rS = \"\xce\xa9\"\n"}},
         {"Error at Line [3]\tIn file [$W/Main.bas]\t*** The character \"\xce\xa9\" (U+03A9) has no Windows-1252 code! ***"}},
        {"a character without a code in an include file",
         {{"work/Main.bas", "x\nInclude \"a.inc\"\n"}, {"work/a.inc", "' \xe2\x86\x92\n"}},
         {"Error at Line [1]\tIn file [$W/a.inc]\t*** The character \"\xe2\x86\x92\" (U+2192) has no Windows-1252 code! ***"}},
        // A file that starts with a UTF-8 byte-order mark and holds a byte that is not UTF-8: the
        // byte is named at its line, in the program as in an include file.
        {"a byte that is not UTF-8 after a byte-order mark",
         {{"work/Main.bas", "\xef\xbb\xbf" "A = 1\r\nB = 2\n' caf\xe9\n"}},
         {"Error at Line [3]\tIn file [$W/Main.bas]\t*** The byte 0xE9 is not UTF-8, though the file starts with a UTF-8 "
          "byte-order mark! ***"}},
        {"a byte that is not UTF-8 after a byte-order mark in an include file",
         {{"work/Main.bas", "x\nInclude \"a.inc\"\n"}, {"work/a.inc", "\xef\xbb\xbf\xff\n"}},
         {"Error at Line [1]\tIn file [$W/a.inc]\t*** The byte 0xFF is not UTF-8, though the file starts with a UTF-8 "
          "byte-order mark! ***"}},
        {"a character without a code in the preamble",
         {{"work/Main.bas", "x\n"}, {"work/Main.kvr", "\n\n' \xf0\x9f\x98\x80\n"}},
         {"Error at Line [3]\tIn file [$W/Main.kvr]\t*** The character \"\xf0\x9f\x98\x80\" (U+1F600) has no Windows-1252 code! ***"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        for (const auto& [name, text] : c.files) WriteFile(root / name, text);
        EXPECT_FALSE(RunScan()) << c.what;
        std::string expected;
        for (const std::string& e : c.expected)
            expected += (expected.empty() ? "" : "\n") + ReplaceAll(e, "$W", (root / "work").string());
        // The whole text is compared, with messages joined by single line ends, so an extra or
        // repeated message fails the case as well.
        EXPECT_EQ(Errors(), expected) << c.what;
    }
}

// A character means the same in a UTF-8 file (with or without a byte-order mark) as in a
// Windows-1252 one: the merged source holds its code-page byte. A file that is not UTF-8 is read
// as it stands.
TEST_F(DriverScan, EveryFormOfASourceGivesTheSameBytes) {
    // The three bytes are é, € and ÿ in Windows-1252. They cannot be taken for UTF-8: E9 needs two
    // continuation bytes after it, and FF never occurs in UTF-8. This form must therefore pass
    // through unchanged.
    const std::string windows = "A = \"\xe9\x80\xff\"\n";
    for (const std::string& program : {std::string("\xef\xbb\xbf" "A = \"\xc3\xa9\xe2\x82\xac\xc3\xbf\"\n"),
                                       std::string("A = \"\xc3\xa9\xe2\x82\xac\xc3\xbf\"\n"), windows}) {
        SCOPED_TRACE(testing::PrintToString(program));
        fs::remove_all(root);
        WriteFile(root / "work/Main.bas", program);
        ASSERT_TRUE(RunScan()) << Errors();
        EXPECT_NE(Merged().find(windows), std::string::npos) << testing::PrintToString(Merged());
        EXPECT_EQ(Merged().find("\xef\xbb\xbf"), std::string::npos);
    }
}

TEST_F(DriverScan, MoreFilesThanTheCompilerCanNameIsAnError) {
    WriteFile(root / "work/One.inc", "one\n");
    std::string program;
    // One include for each number up to 49, but the program already uses number 1, so the last
    // include has none left.
    for (int i = 0; i < driver::kMaxFileNumber; ++i) program += "Include \"One.inc\"\n";
    WriteFile(root / "work/Main.bas", program);
    EXPECT_FALSE(RunScan());
    // Files 2 to 49 fit; the include on line 49 would be the fiftieth name.
    EXPECT_EQ(driver::FileCounter, driver::kMaxFileNumber);
    EXPECT_EQ(Errors(), driver::PositionedError(Main(), 48,
                                                "Include file One.inc is one file too many: a program and "
                                                "its include files may number at most 49"));

    // One include fewer is fine, and every duplicate has its own number and entry.
    program.erase(program.size() - std::string("Include \"One.inc\"\n").size());
    WriteFile(root / "work/Main.bas", program);
    ASSERT_TRUE(RunScan()) << Errors();
    // The three framing lines from RunScan plus one entry for each of the 49 files; the entry of
    // file 49 is at index 50.
    EXPECT_EQ(driver::FileList.size(), 3u + 49u);
    EXPECT_EQ(driver::FileList[50], ";FILE F49 = " + (root / "work/One.inc").string());
}

TEST_F(DriverScan, ACancelRequestEndsTheScan) {
    WriteFile(root / "work/Main.bas", "a\nb\n");
    // Requested before the scan starts, so the outcome does not depend on timing. RunScan's reset
    // of the scan state leaves the request standing.
    platform::RequestCancel();
    bool ok = RunScan();
    // Done before the checks, since the request is held for the whole process and would end the
    // scans of later tests.
    platform::ResetCancel();
    EXPECT_FALSE(ok);
    EXPECT_EQ(Errors(), "Compilation Cancelled");
}

TEST_F(DriverScan, AnUnreadableProgramSaysWhy) {
    driver::ResetScanState();
    driver::ComputeFileNames((root / "work/None.bas").string(), false, root / "bin");
    EXPECT_FALSE(driver::ScanProgram());
    EXPECT_NE(Errors().find("None.bas cannot be read"), std::string::npos) << Errors();
}

// Guards against work that grows with the square of the program's length, such as copying the
// merged text for each line.
TEST_F(DriverScan, LongProgramsWithManyIncludesScanInLinearTime) {
    WriteFile(root / "work/Small.inc", "a = a + 1\nb = b + 1\n");
    std::string program;
    program.reserve(4 << 20);
    for (int i = 0; i < 100000; ++i) {
        program += (i % 5000 == 0) ? "Include \"Small.inc\"\n" : "x = x + " + std::to_string(i) + "\n";
    }
    WriteFile(root / "work/Main.bas", program);
    // Processor time rather than elapsed time, so other load on the machine hardly affects the
    // limit.
    double start = testsupport::CpuSeconds();
    ASSERT_TRUE(RunScan()) << Errors();
    double took = testsupport::CpuSeconds() - start;
    // Two markers for the program, its 100000 lines and the empty last one. Each of the 20
    // includes adds five: two markers, two lines and an empty last line.
    EXPECT_EQ(driver::MergedSource.size(), 2u + 100001u + 20u * 5u);
    EXPECT_LT(took, 2.0);
}

}  // namespace
