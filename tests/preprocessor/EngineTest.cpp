// The preprocessor run end to end (prelude, engine, post-processing) on small merged sources.
#include "preprocessor/Unitpreprocessor.h"
#include "tests/preprocessor/PreprocessorFixture.h"

#include <chrono>

namespace pretest {
namespace {

using Lines = std::vector<std::string>;

TEST_F(PreprocessorTest, DefinedNameIsReplacedInTheText) {
    RunResult r = Run({"$define LED PORTB.0", "High LED", "Low led"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.lines, (Lines{"[1,1]High PORTB.0", "[1,2]Low PORTB.0"}));
}

TEST_F(PreprocessorTest, OnlyTheLiveBranchOfAConditionalIsKept) {
    RunResult r = Run({"$define LED PORTB.0", "$ifdef LED", "A = 1", "$else", "A = 2", "$endif",
                       "$ifndef LED", "B = 1", "$else", "B = 2", "$endif"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,2]A = 1", "[1,9]B = 2"}));
}

TEST_F(PreprocessorTest, IfElifElseTakesTheFirstTrueBranchOnly) {
    RunResult r = Run({"$if 0", "A", "$elif 1", "B", "$elseif 1", "C", "$else", "D", "$endif",
                       "$ifdef NOTHING", "$if 1", "E", "$else", "F", "$endif", "$endif"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,3]B"}));
}

TEST_F(PreprocessorTest, EveryLineKeepsItsTag) {
    Lines source;
    for (int i = 0; i < 40; ++i) source.push_back(i % 3 == 0 ? "$define M" + std::to_string(i) + " v" : "x = M" + std::to_string(i - 1));
    std::string text = Tagged(source, 4);
    RunResult r = RunText(text);
    ASSERT_EQ(r.code, 0) << r.err;
    Lines expected;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) continue;
        std::string value = (i - 1) % 3 == 0 ? "v" : "M" + std::to_string(i - 1);
        expected.push_back("[4," + std::to_string(i) + "]x = " + value);
    }
    EXPECT_EQ(r.lines, expected);
}

TEST_F(PreprocessorTest, MarkerLinesAndEmptyLinesOfTheMergedSource) {
    RunResult r = RunText("[1,0]_TP_FRF S 1,/W/P.BAS\r\n[1,0]A = 1\r\n[1,1]\r\n[1,0]_TP_FRF E 1,/W/P.BAS\r\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,0]_TP_FRF S 1,/W/P.BAS", "[1,0]A = 1", "[1,0]_TP_FRF E 1,/W/P.BAS"}));
}

struct EvalCase {
    const char* expression;
    const char* value;
};

TEST_F(PreprocessorTest, EvalFollowsTheOperatorLevels) {
    const EvalCase cases[] = {
        {"1+2*3", "7"},      {"6*4/8", "0"},        {"8/4*2", "4"},         {"2*3%4", "6"},
        {"10-3-2", "5"},     {"-2-3", "-5"},        {"-2*3", "-6"},         {"0x1F", "31"},
        {"010", "8"},        {"_length( ab )", "4"}, {"_length(hello)", "5"}, {"_length()", "0"},
        {"1<<2==4", "1"},    {"abc == ABC", "1"},   {"abc < abd", "1"},     {"ab < abc", "1"},
        {"apple >= apples", "0"}, {"~0", "-1"},     {"!5", "0"},            {"(1+2)*3", "9"},
        {"1 or 0", "1"},     {"1 and 0", "0"},      {"(1)or(0)", "1"},      {"3 OR 0", "1"},
        {"2147483647+1", "-2147483648"},            {"99999999999", "2147483647"},
        {"-8>>1", "-4"},     {"hello =~ h*o", "1"}, {"hello =~ h?x*", "0"}, {"5 <> 5", "0"},
        // Every relation at its boundary: equal operands, then one step either side.
        {"5 > 5", "0"},      {"5 < 5", "0"},        {"5 >= 5", "1"},        {"5 <= 5", "1"},
        {"5 = 5", "1"},      {"5 == 5", "1"},       {"5 != 5", "0"},        {"6 > 5", "1"},
        {"4 < 5", "1"},      {"4 >= 5", "0"},       {"6 <= 5", "0"},        {"4 <> 5", "1"},
        {"-1 > -1", "0"},    {"-1 < 0", "1"},       {"4 = 5", "0"},         {"-2 >= -1", "0"},
        {"abc > abc", "0"},  {"abc < abc", "0"},    {"abc >= abc", "1"},    {"abc <= abc", "1"},
        {"abc = abc", "1"},  {"abc <> abc", "0"},   {"abd > abc", "1"},     {"abc > abd", "0"},
        {"abc <= abb", "0"}, {"abc >= abd", "0"},   {"abc <> abd", "1"},    {"abcd > abc", "1"},
    };
    for (const EvalCase& c : cases) {
        RunResult r = Run({std::string("$eval ") + c.expression});
        ASSERT_EQ(r.code, 0) << c.expression << ": " << r.err;
        EXPECT_EQ(r.lines, (Lines{std::string("[1,0]") + c.value})) << c.expression;
    }
}

TEST_F(PreprocessorTest, EvalErrorsNameTheTaggedLine) {
    const EvalCase cases[] = {
        {"09", "Unrecognised or Incorrect Operator Syntax"},
        {"2*-3", "Unrecognised or Incorrect Operator Syntax"},
        {"+1", "Unrecognised or Incorrect Operator Syntax"},
        {"NOTDEFINED", "Unrecognised or Incorrect Operator Syntax"},
        {"5/0", "Division by zero within expression"},
        {"5%0", "Division by zero within expression"},
    };
    for (const EvalCase& c : cases) {
        RunResult r = RunText("[1,0]A\r\n[3,17]$eval " + std::string(c.expression) + "\r\n[3,18]B\r\n");
        EXPECT_EQ(r.code, 1) << c.expression;
        EXPECT_EQ(r.err, std::string("error: 3:17, ") + c.value + "\n") << c.expression;
        EXPECT_EQ(r.after, r.before) << "the file must be left as it was";
    }
}

TEST_F(PreprocessorTest, WordOperatorsNeverSplitAName) {
    RunResult r = Run({"$if portb == 1", "A", "$endif", "$define band 2", "$if band == 2", "B", "$endif",
                       "$define portb 1", "$if portb == 1 and band == 2", "C", "$endif", "$if _defined(band)", "D",
                       "$endif", "$undef band", "$if _defined(band)", "E", "$endif"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,5]B", "[1,9]C", "[1,12]D"}));
}

TEST_F(PreprocessorTest, NumberLiteralsAreRewrittenWhole) {
    RunResult r = Run({"A = h'FF' + B ' the mask", "C = b'1111 0000' + D", "E = d'12'+F", "G = b'01' + b'10'",
                       "Print \"h'FF'\"", "H = b'12'"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,0]A = 0xFF + B", "[1,1]C = 240 + D", "[1,2]E = 12+F", "[1,3]G = 1 + 2",
                              "[1,4]Print \"h'FF'\"", "[1,5]H = 0b12"}));
    // A malformed literal reaches the compiler in its notation, which refuses it: left as written
    // it was "H = b" and a comment.
}

TEST_F(PreprocessorTest, XtalSettingGetsItsGuardBlock) {
    RunResult r = Run({"$undef _xtal", "Xtal = 20", "$eval _xtal"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,1]Xtal = 20", "[1,2]20"}));
    r = Run({"XTAL=19.6608", "$eval _xtal"});
    EXPECT_EQ(r.lines, (Lines{"[1,0]XTAL=19.6608", "[1,1]64"})) << "the prelude's _xtal stands";
}

TEST_F(PreprocessorTest, MacroArgumentsNamedAndNumbered) {
    RunResult r = Run({"$define add(a, b) a+b", "x = add(1, (2,3))", "$define P Q", "P(1,2)",
                       "$define N() \xAC" "2-\xAC" "1", "N(x,y)", "$define E", "E(1,2)z"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,1]x = 1+ (2,3)", "[1,3]Q (1,2)", "[1,5]y-x", "[1,7]z"}));
}

TEST_F(PreprocessorTest, CommentsAndStringsWithTheStartUpSyntax) {
    RunResult r = Run({"$define LED PORTB.0", "A = 1 ; LED", "B = \"LED\" (* LED *) LED", "C = 2 ' LED"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,1]A = 1", "[1,2]B = \"LED\"  PORTB.0", "[1,3]C = 2"}));
}

TEST_F(PreprocessorTest, ModeChangesSyntaxUntilRestored) {
    RunResult r = Run({"$mode save", "$mode comment \"//\" \"\\n\"", "A = 1 // gone", "$mode restore",
                       "B = 1 // kept", "$ifeq  x   x ", "C", "$endif", "$ifneq x y", "D", "$endif"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,2]A = 1", "[1,4]B = 1 // kept", "[1,6]C", "[1,9]D"}));
}

struct ErrorCase {
    std::vector<std::string> lines;
    const char* message;
};

TEST_F(PreprocessorTest, DirectiveErrorsEndTheRunAtTheirLine) {
    const ErrorCase cases[] = {
        {{"A", "$endif"}, "error: 1:1, $endif without $if\n"},
        {{"$else"}, "error: 1:0, $else without $if\n"},
        {{"$elif 1"}, "error: 1:0, $elseif without $if\n"},
        {{"$define a.b y"}, "error: 1:0, $define/$defeval requires an identifier\n"},
        {{"$undef a.b"}, "error: 1:0, $undef requires an identifier (A-Z,a-z,0-9,_ only)\n"},
        {{"$define f (1+2)"}, "error: 1:0, $define with named args needs identifiers as arg names\n"},
        {{"$include"}, "error: 1:0, Missing argument in directive\n"},
        {{"$include \"\""}, "error: 1:0, Missing file name in $include\n"},
        {{"$include nothere.inc"}, "error: 1:0, include file nothere.inc not found\n"},
        {{"$error stop here"}, "error: 1:0, stop here\n"},
        {{"$mode restore"}, "error: 1:0, $mode restore without $mode save\n"},
        {{"$mode frobnicate"}, "error: 1:0, Unrecognised $mode command\n"},
        {{"$mode comment \"a\" \"b\""}, "error: 1:0, Character not allowed to start a syntax specifier\n"},
        {{"A", "B (* open"}, "error: 1:1, Input ended while scanning a comment or string\n"},
    };
    for (const ErrorCase& c : cases) {
        RunResult r = Run(c.lines);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.after, r.before);
    }
}

TEST_F(PreprocessorTest, NestingLimitOfConditionals) {
    Lines ok(49, "$if 1");
    ok.push_back("X");
    for (int i = 0; i < 49; ++i) ok.push_back("$endif");
    RunResult r = Run(ok);
    ASSERT_EQ(r.code, 0) << r.err;
    Lines tooDeep(50, "$ifdef A");
    r = Run(tooDeep);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:49, Too many nested $ifdefs\n");
}

TEST_F(PreprocessorTest, WarningsDoNotStopTheRun) {
    RunResult r = Run({"$warning careful now", "$exec ls", "$endif", "A"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "warning: 1:0, careful now\n"
              "warning: 1:1, Not allowed to $exec. Command output will be left blank\n"
              "error: 1:2, $endif without $if\n");
    r = Run({"$ifdef A B", "$endif", "$undef X Y", "C"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "warning: 1:0, Extra argument to $ifdef ignored\nwarning: 1:2, Extra argument to $undef ignored\n");
    EXPECT_EQ(r.lines, (Lines{"[1,3]C"}));
}

TEST_F(PreprocessorTest, IncludedFilesAreFoundBesideTheProgramAndInSources) {
    testsupport::WriteFile(Folder() / "Sources" / "Leds.INC", "$define LED PORTC.1\n");
    testsupport::WriteFile(Folder() / "extra.inc", "$define BUTTON PORTA.2\nfrom include\nb[1] = 5\n");
    RunResult r = Run({"$include \"leds.inc\"", "$include <extra.inc>", "High LED", "x = BUTTON"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"{1,1]from include", "{1,1]b[1] = 5", "[1,2]High PORTC.1", "[1,3]x = PORTA.2"}));
}

TEST_F(PreprocessorTest, LineAfterAnIncludeKeepsItsOwnTag) {
    testsupport::WriteFile(Folder() / "defs.inc", "$mode comment \"//\" \"\\n\"\n$define V 5");
    RunResult r = Run({"A // a", "$include \"defs.inc\"", "B = V // b"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,0]A // a", "[1,2]B = 5 // b"})) << "a syntax change ends with its file";
    r = Run({"A", "$include \"defs.inc\"", "$eval 09"});
    EXPECT_EQ(r.err, "error: 1:2, Unrecognised or Incorrect Operator Syntax\n");
}

TEST_F(PreprocessorTest, MacroBodiesRunUnderTheSyntaxOfTheirDefinition) {
    RunResult r = Run({"$define two(a,b) [a|b]", "$define S \"two(1,2)\"", "$mode nostring \"\\\"\"",
                       "$define Q \"two(3,4)\"", "x = S Q \"two(5,6)\""});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,4]x = \"two(1,2)\"  \"[3|4] \"  \"[5|6] \""}));
}

TEST_F(PreprocessorTest, AHundredArgumentsAndNoMore) {
    std::string args;
    for (int i = 1; i <= 100; ++i) args += (i > 1 ? "," : "") + std::to_string(i);
    RunResult r = Run({"$define last() \xAC" "9", "x = last(" + args + ")"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,1]x = 9"}));
    r = Run({"$define last() \xAC" "9", "x = last(" + args + ",101)"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:1, Too many $define parameters\n");
}

// A $include file saved in UTF-8 is read as the program is: each character its Windows-1252 byte
// (the byte-order mark skipped), so the numbered-argument prefix works in either form; a
// character without a byte is an error naming the file and its line.
TEST_F(PreprocessorTest, AnIncludeFileInUtf8IsReadAsWindows1252) {
    testsupport::WriteFile(Folder() / "u.inc", "\xef\xbb\xbf$define first() \xc2\xac" "1\nA = \"\xc3\xa9\"\n");
    RunResult r = Run({"$include \"u.inc\"", "x = first(7)"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"{1,0]A = \"\xe9\"", "[1,1]x = 7"}));
    testsupport::WriteFile(Folder() / "bad.inc", "' ok\r\n' \xe2\x86\x92\n");
    r = Run({"A", "$include \"bad.inc\""});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:1, include file bad.inc line 2: the character \"\xe2\x86\x92\" (U+2192) has no Windows-1252 code\n");
    // A byte-order mark promises UTF-8: a byte that breaks it is named at its line.
    testsupport::WriteFile(Folder() / "marked.inc", "\xef\xbb\xbf' ok\n' caf\xe9\n");
    r = Run({"A", "$include \"marked.inc\""});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:1, include file marked.inc line 2: the byte 0xE9 is not UTF-8, though the file starts with a UTF-8 "
                     "byte-order mark\n");
}

TEST_F(PreprocessorTest, IncludeCyclesAndDepthAreReported) {
    testsupport::WriteFile(Folder() / "self.inc", "$include \"self.inc\"\n");
    RunResult r = Run({"A", "$include \"self.inc\""});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:1, include file self.inc includes itself\n");
    EXPECT_EQ(r.after, r.before);

    r = Run({"$include \"" + Bin().string() + "\""});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:0, include file " + Bin().string() + " includes itself\n");

    for (int i = 0; i < 60; ++i)
        testsupport::WriteFile(Folder() / ("d" + std::to_string(i) + ".inc"),
                               "$include \"d" + std::to_string(i + 1) + ".inc\"\n");
    testsupport::WriteFile(Folder() / "d60.inc", "deep\n");
    r = Run({"$include \"d0.inc\""});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:0, Too many nested include files\n");
}

TEST_F(PreprocessorTest, RecursiveMacrosAreReported) {
    const ErrorCase cases[] = {
        {{"$define LED LED", "High LED"}, "error: 1:1, Macro LED calls itself\n"},
        {{"$define A B+1", "$define B A", "x = A"}, "error: 1:2, Macro A calls itself\n"},
        {{"$define max(a,b) max(a,b)", "x = max(1,2)"}, "error: 1:1, Macro max calls itself\n"},
    };
    for (const ErrorCase& c : cases) {
        RunResult r = Run(c.lines);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.after, r.before);
    }
    // The same macro nested in an argument is no recursion: arguments are expanded first.
    RunResult r = Run({"$define inc(a) (a+1)", "x = inc(inc(1))"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Every body keeps the blank that ends its source line.
    EXPECT_EQ(r.lines, (Lines{"[1,1]x = ((1+1) +1)"}));
}

// Each macro calls the one below it twice, so every level doubles the text: 39 levels would ask
// for days and terabytes. The text one line may grow into is bounded; the run ends at once with
// the error on the line that asked for it, and the file keeps its bytes.
Lines DoublingMacros(int levels) {
    Lines lines;
    for (int i = 1; i <= levels; ++i)
        lines.push_back("$define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1));
    return lines;
}

TEST_F(PreprocessorTest, DoublingMacrosEndWithAnErrorOnTheirLine) {
    const std::string message = "Macro expansion of this line exceeds 262144 characters\n";
    struct Case {
        const char* name;
        Lines tail;
        std::string where;
    } cases[] = {
        {"in the text", {"x = A39"}, "1:39"},
        {"in a false branch", {"$if 0", "A39", "$endif"}, "1:40"},  // dropped text costs the same time
        {"in an argument", {"$define P(v) v", "", "P(A39)"}, "1:41"},
        {"in an expression", {"$if A39 == 1", "$endif"}, "1:39"},
        {"after a line that fits", {"A12", "A39"}, "1:40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines source = DoublingMacros(39);
        source.insert(source.end(), c.tail.begin(), c.tail.end());
        double start = testsupport::CpuSeconds();
        RunResult r = Run(source);
        EXPECT_LT(testsupport::CpuSeconds() - start, 1.0 * kTimeScale);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "error: " + c.where + ", " + message);
        EXPECT_EQ(r.after, r.before);
    }
    // Below the bound the text is all there: 2^12 names on one line.
    Lines source = DoublingMacros(12);
    source.push_back("x = A12");
    RunResult r = Run(source);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].rfind("[1,12]x = A0 A0 ", 0), 0u);
    size_t names = 0;
    for (size_t p = 0; (p = r.lines[0].find("A0", p)) != std::string::npos; p += 2) ++names;
    EXPECT_EQ(names, 4096u);
}

// Many lines that each stay within their own bound still cannot grow the whole run without end.
TEST_F(PreprocessorTest, TheWholeRunIsBoundedToo) {
    Lines source = DoublingMacros(10);
    for (int i = 0; i < 200; ++i) source.push_back("x = A10");
    std::string text;
    // As the prelude hands it over: a blank in front of every tag.
    for (size_t i = 0; i < source.size(); ++i) text += " [1," + std::to_string(i) + "]" + source[i] + "\n";
    preprocessor::EngineOptions options;
    options.maxTotalExpansion = 500000;
    preprocessor::Engine engine(options);
    try {
        engine.Run(text, "prog.bin");
        ADD_FAILURE() << "the run should have failed";
    } catch (const preprocessor::PreprocessorError& e) {
        EXPECT_STREQ(e.what(), "Preprocessed text exceeds 500000 characters");
        EXPECT_EQ(e.file(), "1");
        // Each call line costs about 9,000 characters (1,024 names of two and their blanks,
        // 2,047 bodies taken up): the bound is reached some 55 lines after the definitions.
        EXPECT_GT(std::stoi(e.line()), 50);
        EXPECT_LT(std::stoi(e.line()), 80);
    }
    options.maxTotalExpansion = preprocessor::kMaxTotalExpansion;
    preprocessor::Engine roomy(options);
    size_t calls = 0;
    for (const std::string& line : roomy.Run(text, "prog.bin")) calls += line.find("x = A0 A0") != std::string::npos;
    EXPECT_EQ(calls, 200u);

    // An included file beyond the bound is refused before it is read into memory.
    const fs::path big = Folder() / "big.inc";
    testsupport::WriteFile(big, "x\n");
    fs::resize_file(big, 100u * 1024 * 1024);  // sparse
    double start = testsupport::CpuSeconds();
    RunResult r = Run({"a", "$include \"big.inc\""});
    EXPECT_LT(testsupport::CpuSeconds() - start, 0.5 * kTimeScale);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: 1:1, Preprocessed text exceeds 67108864 characters\n");
}

TEST_F(PreprocessorTest, BoardPreludeIsInForce) {
    RunResult r = Run({"$ifdef Tarvel18", "$eval _ram + _code", "$endif", "$eval _tv18_boot_baud",
                       "$if _defined(_tv18_board)", "ok", "$endif"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines, (Lines{"[1,1]34304", "[1,3]115200", "[1,5]ok"}));
}

TEST_F(PreprocessorTest, MissingDefinitionsFileIsAnErrorOfTheBoardPrelude) {
    fs::remove_all(Folder() / "Sources");
    RunResult r = Run({"A"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("error: 0:0, include file "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Tarvel18.def not found"), std::string::npos) << r.err;
}

TEST_F(PreprocessorTest, LargeProgramStaysFast) {
    Lines source;
    for (int i = 0; i < 200; ++i) source.push_back("$define K" + std::to_string(i) + " " + std::to_string(i));
    for (int i = 0; i < 30000; ++i) source.push_back("x" + std::to_string(i) + " = K" + std::to_string(i % 200) + " + y ' note");
    // Processor time, not wall time: a busy machine must not make it fail.
    const double start = testsupport::CpuSeconds();
    RunResult r = Run(source);
    const double seconds = testsupport::CpuSeconds() - start;
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 30000u);
    EXPECT_EQ(r.lines[29999], "[1,30199]x29999 = 199  + y");
    EXPECT_LT(seconds, 20.0 * kTimeScale);
}

TEST_F(PreprocessorTest, FileMarkerPathsPassThroughWhateverTheyHold) {
    // Every path is one a file system allows: quotes open strings, "'" and ";" comments, "tmp" is
    // a macro here, h'FF' looks like a literal, " ." and " [" are blanks the clean-up removes.
    const std::vector<std::string> paths = {
        "/w/a\"b.bas", "/w/it's/x.bas", "/w/semi;colon.bas", "/tmp/tmp.bas", "/w/h'FF'd'12'.bas",
        "/w/odd \" count/a .b [c].bas", "/w/tab\there.bas", "/w/caf\xc3\xa9\xff.bas", "/w/$x:y\\z.bas",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        RunResult r = RunText("$define tmp gone\n[1,0]_TP_FRF S 1," + path + "\n[1,1]x = 1\n[2,0]_TP_FRF S 2," + path +
                              "\n[2,1]y = 2\n[2,3]_TP_FRF E 2," + path + "\n[1,2]_TP_FRF E 1," + path + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.after, "[1,0]_TP_FRF S 1," + path + "\n[1,1]x = 1\n[2,0]_TP_FRF S 2," + path +
                               "\n[2,1]y = 2\n[2,3]_TP_FRF E 2," + path + "\n[1,2]_TP_FRF E 1," + path + "\n");
    }
    // Only the driver's exact form is a marker: other lines are text as before.
    RunResult r = RunText("[1,1]_TP_FRF X 1,/w/a.bas\n[1,2]_TP_FRF S x,\"q\"\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.after, "[1,1]_TP_FRF X 1,/w/a.bas\n[1,2]_TP_FRF S x,\"q\"\n");
}

TEST_F(PreprocessorTest, ABackslashInAStringTakesTheNextCharacterWithIt) {
    // "A\"B" is one string (the compiler refuses the escaped quote at its line), and a name in it
    // is text; "C:\\" ends at its last quote, and the name after it is replaced.
    RunResult r = Run({"$define LED PORTB.0", "S = \"A\\\"B LED\"", "T = \"C:\\\\\" + LED"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.lines, (Lines{"[1,1]S = \"A\\\"B LED\"", "[1,2]T = \"C:\\\\\" + PORTB.0"}));
}

// A call's argument list closes on its own line: an unclosed one is left as written, with a
// warning at its line, and the lines after it keep their own tags (they were taken as argument
// text, each written with the call's tag) and the end marker its path.
TEST_F(PreprocessorTest, AnUnclosedCallIsLeftAsWrittenAndTheLaterLinesKeepTheirTags) {
    RunResult r = RunText("[1,0]_TP_FRF S 1,/W/P.BAS\n[1,0]$define ADD(a, b) a + b\n[1,1]B = ADD(1, (2)\n"
                          "[1,2]C = ADD(3, 4)\n[1,3]D = 1)\n[1,0]_TP_FRF E 1,/W/P.BAS\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "warning: 1:1, Macro ADD: its argument list is not closed on its line; the call is left as written\n");
    EXPECT_EQ(r.lines, (Lines{"[1,0]_TP_FRF S 1,/W/P.BAS", "[1,1]B = ADD(1, (2)", "[1,2]C = 3 +  4", "[1,3]D = 1)",
                              "[1,0]_TP_FRF E 1,/W/P.BAS"}));
}

}  // namespace
}  // namespace pretest
