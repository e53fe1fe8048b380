// The result file (.kve) that a compile through the installed driver leaves beside the source:
// the summary and success lines of a clean compile, the oscillator setting in the summary, and the
// assembler-error form, which must leave no HEX file behind.
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/e2e/E2eRunner.h"
#include "tests/support/TestSupport.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Library_equates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>
#include <cctype>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Compiled {
    platform::ProcessStatus status;
    std::string output;
    platform::TextList result;
    fs::path source;
};

class ResultFileTest : public ::testing::Test {
protected:
    Compiled Compile(const std::string& stem, const std::string& program) {
        Compiled c;
        c.source = testsupport::WriteFile(tmp_.path() / (stem + ".bas"), program);
        c.status = platform::RunProcess(testsupport::DistFolder() / "tarvel", {c.source.string()},
                                        platform::ChildOutput::Pipe, &c.output);
        c.result.LoadFromFile(c.source.parent_path() / (stem + ".kve"));
        return c;
    }

    // A program of one line a case: the result file holds exactly the errors of the cases that
    // have a message, each at its line, and the compile leaves neither assembler source nor HEX.
    struct LineCase {
        std::string line;
        std::string message;  // empty: the line is fine
    };
    void ExpectErrorsAtTheirLines(const std::string& stem, const std::vector<LineCase>& cases) {
        std::string program;
        for (const LineCase& c : cases) program += c.line + "\n";
        const Compiled r = Compile(stem, program);
        EXPECT_FALSE(r.status.Succeeded());
        std::vector<std::string> expected = {"ERROR"};
        for (size_t i = 0; i < cases.size(); ++i)
            if (!cases[i].message.empty())
                expected.push_back("Error at Line [" + std::to_string(i + 1) + "]\tIn file [" + r.source.string() +
                                   "]\t*** " + cases[i].message + "! ***");
        EXPECT_EQ(r.result.lines, expected) << r.result.Text();
        EXPECT_FALSE(fs::exists(tmp_.path() / (stem + ".asm"))) << "the program reached the assembler";
        EXPECT_FALSE(fs::exists(tmp_.path() / (stem + ".hex")));
    }
    // "DIM A AS BYTE", then `lines`, then END, compiled: each of `lines` is an error at its line,
    // whose text `check` looks at, and nothing reaches the assembler.
    void ExpectEachLineAnError(const std::string& stem, const std::vector<std::string>& lines,
                               const std::function<void(size_t, const std::string&)>& check) {
        SCOPED_TRACE(stem);
        std::string program = "DIM A AS BYTE\n";
        for (const std::string& line : lines) program += line + "\n";
        const Compiled r = Compile(stem, program + "END\n");
        EXPECT_FALSE(r.status.Succeeded());
        ASSERT_EQ(r.result.size(), 1 + lines.size()) << r.result.Text();
        EXPECT_EQ(r.result[0], "ERROR");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = r.result[1 + i];
            EXPECT_EQ(line.rfind("Error at Line [" + std::to_string(2 + i) + "]\tIn file [", 0), 0u) << line;
            check(i, line);
        }
        EXPECT_FALSE(fs::exists(tmp_.path() / (stem + ".hex")));
        EXPECT_FALSE(fs::exists(tmp_.path() / (stem + ".asm"))) << "the program reached the assembler";
    }
    platform::TempFolder tmp_{"e2e-result-"};
};

TEST_F(ResultFileTest, ACleanCompileSummarisesCodeRamAndClock) {
    struct Case {
        const char* stem;
        std::string program;
        uint32_t mhz;
    };
    const std::string body = "DIM A AS BYTE\nDIM W AS WORD\nA = 5\nW = 1000\nEND\n";
    const Case cases[] = {
        {"default_clock", body, 64},
        {"xtal_20", "DECLARE XTAL = 20\n" + body, 20},
    };
    static const std::regex variables(R"(^\t(\d+) Variables used in the Tarvel18 from a possible 1536$)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const Compiled r = Compile(c.stem, c.program);
        ASSERT_TRUE(r.status.Succeeded()) << r.status.Describe() << "\n" << r.result.Text();
        ASSERT_GE(r.result.size(), 3u) << r.result.Text();
        const auto summary = e2e::ParseCompileSummary(r.result[0]);
        ASSERT_TRUE(summary) << r.result[0];
        EXPECT_EQ(summary->mhz, c.mhz) << r.result[0];
        EXPECT_GT(summary->codeSize, 0u);
        EXPECT_GE(summary->ramBytes, 3u);  // a BYTE and a WORD at least
        EXPECT_EQ(r.result[1], "\tPROGRAM COMPILED OK. " + std::to_string(summary->codeSize) +
                                   " Bytes used from a possible 32768");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.result[2], m, variables)) << r.result[2];
        EXPECT_GE(std::stoul(m[1].str()), summary->ramBytes);
        // The lines after the summary are what the driver shows.
        EXPECT_NE(r.output.find("PROGRAM COMPILED OK."), std::string::npos) << r.output;
        EXPECT_TRUE(fs::exists(tmp_.path() / (std::string(c.stem) + ".hex")));
    }
}

// The assembler's own message reaches the result file, framed as an assembler failure, and the
// HEX of an earlier good compile of the same program does not survive.
void ExpectAssemblerErrorResult(const Compiled& r, const std::string& gpasmWords) {
    EXPECT_FALSE(r.status.Succeeded()) << r.result.Text();
    ASSERT_GE(r.result.size(), 3u) << r.result.Text();
    EXPECT_EQ(r.result[0].rfind("ASSEMBLER ERROR", 0), 0u) << r.result.Text();
    EXPECT_EQ(r.result.lines.back(), "ASSEMBLER ERRORS. HEX file not Created");
    bool found = false;
    for (const auto& line : r.result.lines) {
        if (!line.starts_with("Error[")) continue;
        if (line.find(gpasmWords) != std::string::npos) found = true;
        // The message names the assembler source kept beside the program, at the line that failed,
        // never the compiler's temporary file, which is gone by now.
        const std::string copy = platform::WithExtension(r.source, ".asm").string();
        EXPECT_EQ(line.find(copy), line.find(' ') + 3) << line;
    }
    EXPECT_TRUE(found) << r.result.Text();
    EXPECT_FALSE(fs::exists(platform::WithExtension(r.source, ".hex")));
}

TEST_F(ResultFileTest, AnAssemblerErrorLeavesNoHex) {
    // Inline assembler is not the compiler's to check: a name nothing defines stops the assembler.
    const std::string good = "DIM A AS BYTE\nA = 5\nEND\n";
    ASSERT_TRUE(Compile("clash", good).status.Succeeded());
    ASSERT_TRUE(fs::exists(tmp_.path() / "clash.hex"));
    ExpectAssemblerErrorResult(Compile("clash", "DIM A AS BYTE\nA = 5\n@ MOVLW NOWHERE\nEND\n"),
                               "Symbol not previously defined");
}

// A message names a variable as the program wrote it: a one-letter or register-bit name without
// the leading '_' the compiler gives it, a BIT by its own name rather than its byte's ("_S", "_B#VR1" and "_X"
// before). A DWORD across a bank boundary gets one warning, at its DIM line (it came twice, the
// second naming its upper word "_DHH" as a WORD, and with no line).
TEST_F(ResultFileTest, MessagesNameTheVariableAsWritten) {
    struct Case {
        const char* program;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"DIM S AS STRING * 5\nFOR S = 0 TO 5\nNEXT\n", 2, "S is an unsupported variable type/value at this position"},
        {"DIM B AS BIT\nDIM R AS BYTE\nR = LOOKDOWN B, [0, 1]\n", 3, "B is an unsupported variable type/value at this position"},
        {"DIM X AS BYTE\nDIM X AS WORD\n", 2, "Duplicate Variable 'X' "},
        {"DIM X AS BYTE\nDIM _X AS BYTE\n", 2, "Duplicate Variable '_X' "},
        // A register-bit name is "_OV" for the assembler, as a one-letter name is "_X".
        {"DIM OV AS BYTE\nDIM OV AS WORD\n", 2, "Duplicate Variable 'OV' "},
        {"DIM R AS BYTE\nR = GIE\n", 2, " Variable ' GIE ' not found"},
        {"DIM S AS STRING * 0\n", 1, "Too few elements in String 'S' declaration. Minimum value is 1"},
        {"DIM Q[0] AS BYTE\n", 1, "Too few elements in Array 'Q' Declaration. Minimum value is 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Compiled r = Compile("named" + std::to_string(n++), c.program);
        EXPECT_EQ(r.result.lines, (std::vector<std::string>{"ERROR", "Error at Line [" + std::to_string(c.line) +
                                                                         "]\tIn file [" + r.source.string() + "]\t*** " +
                                                                         c.message + "! ***"}));
    }
    const Compiled r = Compile("crossing", "DIM PAD[253] AS BYTE\nDIM D AS DWORD\nDIM F AS FLOAT\nD = 5\nEND\n");
    EXPECT_TRUE(r.status.Succeeded()) << r.result.Text();
    std::vector<std::string> warnings;
    for (const std::string& line : r.result.lines)
        if (line.find("Crossing") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Warning! Line [2]\tIn file [" + r.source.string() +
                                                  "]\t*** DWORD Variable 'D' Crossing Bank boundary 0-1! ***"}));
}

// A folder beside the program named like the compile's library file refuses the writer; the
// compile ends in that error and the folder, the user's, stays (empty, as a removal would take it).
TEST_F(ResultFileTest, AFolderNamedLikeTheLibraryFileIsLeftAlone) {
    const fs::path folder = tmp_.path() / "kept.kvp";
    fs::create_directory(folder);
    const Compiled r = Compile("kept", "DIM A AS BYTE\nA = 5\nEND\n");
    EXPECT_FALSE(r.status.Succeeded());
    EXPECT_NE(r.result.Text().find("Unable to Create Library file " + folder.string()), std::string::npos)
        << r.result.Text();
    EXPECT_TRUE(fs::is_directory(folder)) << "the compile deleted the user's folder";
    EXPECT_FALSE(fs::exists(tmp_.path() / "kept.hex"));
    EXPECT_FALSE(fs::exists(tmp_.path() / "kept.asm")) << "an assembler source without its library";
}

// A label named like a bit of the device file (DONE is ADCON0's) is the compiler's error, at its
// line, before the assembler sees it; no HEX survives either.
TEST_F(ResultFileTest, ALabelNamedLikeADeviceBitIsTheCompilersError) {
    ASSERT_TRUE(Compile("bitlabel", "DIM A AS BYTE\nA = 5\nEND\n").status.Succeeded());
    const Compiled r = Compile("bitlabel", "DIM A AS BYTE\nA = 5\nDONE:\nA = 6\nEND\n");
    EXPECT_FALSE(r.status.Succeeded());
    ASSERT_EQ(r.result.size(), 2u) << r.result.Text();
    EXPECT_EQ(r.result[0], "ERROR");
    EXPECT_EQ(r.result[1], "Error at Line [3]\tIn file [" + r.source.string() +
                               "]\t*** Label 'DONE' has the name of a bit of the device's registers, which the "
                               "assembler knows already. Choose another name! ***");
    EXPECT_FALSE(fs::exists(tmp_.path() / "bitlabel.hex"));
}

// The names the library writes as "#define" lines (NEGW among them) are refused as variables and
// as labels with the compiler's own message, each at its line: none reaches the assembler, where
// the substitution broke the line. The programs hold at most 20 names, the compiler's message limit.
TEST_F(ResultFileTest, NamesTheLibraryDefinesAreTheCompilersError) {
    std::vector<std::string> names;
    // A name with '@' cannot be written in a program: the scanner ends the name there.
    for (const std::string& n : compiler::LibraryDefineNames())
        if (n.find('@') == std::string::npos) names.push_back(n);
    names.push_back("negw");  // the assembler knows the name in any case
    // CLRW, SKPC ... followed by ':' are their own statements, so they never become labels.
    // _CORE, _ADC, _EEPROM, _USB and _FLASH are the board's preprocessor names as well: the
    // preprocessor has made them numbers before the compiler sees them.
    const std::set<std::string> numbers = {"_CORE", "_ADC", "_EEPROM", "_USB", "_FLASH"};
    const std::set<std::string> statements = {"CLRW", "SKPC", "SKPNC", "CLRC", "SETC", "SKPZ", "SKPNZ", "CLRZ", "SETZ"};
    const size_t kPerProgram = 20;
    for (size_t first = 0; first < names.size(); first += kPerProgram) {
        const size_t last = std::min(names.size(), first + kPerProgram);
        for (const bool asLabel : {false, true}) {
            std::vector<std::string> tried;
            for (size_t i = first; i < last; ++i) {
                std::string upper = names[i];
                for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (!asLabel || statements.count(upper) == 0) tried.push_back(upper);
            }
            std::vector<std::string> lines;
            for (const std::string& name : tried) lines.push_back(asLabel ? name + ": A = A + 1" : "DIM " + name + " AS WORD");
            ExpectEachLineAnError(std::string(asLabel ? "label" : "var") + std::to_string(first), lines,
                                  [&](size_t i, const std::string& line) {
                                      // A label starting with '_' meets the label rules first; every
                                      // other name is the protected word.
                                      if (!asLabel && numbers.count(tried[i]) != 0) {
                                          EXPECT_NE(line.find("Variable names cannot start with a numeric value"),
                                                    std::string::npos)
                                              << line;
                                      } else if (!asLabel || tried[i][0] != '_') {
                                          EXPECT_NE(line.find("'" + tried[i] + "' is a Protected Keyword"),
                                                    std::string::npos)
                                              << line;
                                      }
                                  });
        }
    }
}

// Each name of the compiler's table of the assembler's names is one gpasm keeps for itself: as a
// variable or as a label it stops gpasm. So the table holds no name a program could use.
TEST_F(ResultFileTest, EveryNameOfTheAssemblersTableStopsTheAssembler) {
    for (const std::string& name : compiler::AssemblerReservedNames()) {
        SCOPED_TRACE(name);
        const fs::path folder = tmp_.path() / "gpasm";
        fs::create_directories(folder);
        testsupport::WriteFile(folder / "v.asm", "\tLIST P=18F25K20\n" + name + " = 0x60\n\tMOVWF " + name +
                                                   ",0\n\tBRA L_" + "\nL_\n\tBRA " + name + "\n" + name +
                                                   "\n\tNOP\n\tEND\n");
        std::string said;
        const platform::ProcessStatus st =
            platform::RunProcess("/usr/bin/gpasm", {"-q", "v.asm"}, platform::ChildOutput::Pipe, &said, folder);
        EXPECT_FALSE(st.Succeeded()) << said;
    }
    // A name of the same letters that gpasm does not keep assembles: the check can tell.
    const fs::path folder = tmp_.path() / "gpasm";
    testsupport::WriteFile(folder / "v.asm", "\tLIST P=18F25K20\nTITLEX = 0x60\n\tMOVWF TITLEX,0\n\tBRA LISTX\n"
                                             "LISTX\n\tNOP\n\tEND\n");
    std::string said;
    EXPECT_TRUE(platform::RunProcess("/usr/bin/gpasm", {"-q", "v.asm"}, platform::ChildOutput::Pipe, &said, folder)
                    .Succeeded())
        << said;
}

// A variable, alias or label named as the assembler's directives, operators, instructions or
// symbols is the compiler's error at its line ("DIM TITLE AS BYTE" compiled and then stopped the
// assembler: "Symbol not previously defined: TITLE"). A program holds at most 20 such lines, the
// compiler's message limit.
TEST_F(ResultFileTest, NamesTheAssemblerKeepsAreTheCompilersError) {
    const std::vector<std::string>& names = compiler::AssemblerReservedNames();
    const size_t kPerProgram = 20;
    for (size_t first = 0; first < names.size(); first += kPerProgram) {
        const size_t last = std::min(names.size(), first + kPerProgram);
        for (const std::string kind : {"var", "alias", "label"}) {
            std::vector<std::string> tried, lines;
            for (size_t i = first; i < last; ++i) {
                // A word of the language followed by ':' is its statement, and a '#' word the
                // compiler's directive: neither becomes a label.
                if (kind == "label" && (compiler::LookupKeyword(names[i]) >= 0 || names[i][0] == '#')) continue;
                tried.push_back(names[i]);
                lines.push_back(kind == "var"     ? "DIM " + names[i] + " AS WORD"
                                : kind == "alias" ? "SYMBOL " + names[i] + " = A"
                                                  : names[i] + ": A = A + 1");
            }
            if (tried.empty()) continue;
            ExpectEachLineAnError(kind + std::to_string(first), lines, [&](size_t i, const std::string& line) {
                EXPECT_NE(line.find("'" + tried[i] + "' is a Protected Keyword"), std::string::npos) << line;
            });
        }
    }
    // MACRO after DIM or SYMBOL is the name declared, which is refused: no macro named DIM or
    // SYMBOL is defined, so the declarations after it stand (every later DIM called that macro).
    for (const std::string line : {"DIM MACRO AS WORD", "SYMBOL MACRO = A"}) {
        const Compiled r = Compile("macro", "DIM A AS BYTE\n" + line + "\nDIM B AS BYTE\nB = A\nEND\n");
        ASSERT_EQ(r.result.size(), 2u) << r.result.Text();
        EXPECT_EQ(r.result[1].rfind("Error at Line [2]\tIn file [", 0), 0u) << r.result[1];
        EXPECT_NE(r.result[1].find("'MACRO' is a Protected Keyword"), std::string::npos) << r.result[1];
    }
}

// The names the library's assembler include defines with EQU (ACCESS, BANKED, FAST, the parameter
// kinds) as a BYTE or WORD variable, an alias or a label, and "#ELSE:" and "#ENDIF:" written as
// labels, are the compiler's error at their line: each reached gpasm ("Address label duplicated",
// "Illegal condition").
TEST_F(ResultFileTest, NamesTheLibraryIncludeDefinesAreTheCompilersError) {
    // Four lines a name, at most 20 lines (the compiler's message limit) a program.
    std::vector<std::vector<std::string>> tried(1), lines(1);
    const auto add = [&](const std::string& name, const std::string& line) {
        if (lines.back().size() == 20) {
            tried.emplace_back();
            lines.emplace_back();
        }
        tried.back().push_back(name);
        lines.back().push_back(line);
    };
    for (const std::string& name : compiler::LibraryIncludeEquates()) {
        // The language's own type words are refused by DIM already (with the same message).
        if (compiler::LookupKeyword(name) >= 0) continue;
        for (const std::string& line : {"DIM " + name + " AS WORD", "DIM " + name + " AS BYTE",
                                        "SYMBOL " + name + " = A", name + ": A = A + 1"})
            add(name, line);
    }
    for (const std::string word : {"#ELSE", "#ENDIF"}) add(word, word + ":");
    for (size_t k = 0; k < lines.size(); ++k)
        ExpectEachLineAnError("include_names" + std::to_string(k), lines[k], [&](size_t i, const std::string& line) {
            EXPECT_NE(line.find("'" + tried[k][i] + "' is a Protected Keyword"), std::string::npos) << line;
        });
    // The names they begin, and the directives with a blank before the ':', compile and assemble.
    const Compiled r = Compile("include_names_ok", "DIM BANKEDX AS WORD\nDIM ACCESS2 AS BYTE\nBANKEDX = 1\n"
                                                   "ACCESS2 = 2\n#IF 1 : ACCESS2 = 3\n#ELSE : ACCESS2 = 4\n"
                                                   "#ENDIF : ACCESS2 = 5\nEND\n");
    EXPECT_TRUE(r.status.Succeeded()) << r.result.Text();
}

// A number where DIM or SYMBOL want a name, in any of its notations or put there by a $define,
// is the compiler's error at its line: as "$10 = 0" it broke the assembler's line instead.
TEST_F(ResultFileTest, ANumberWrittenAsANameIsTheCompilersError) {
    const std::string variable = "Variable names cannot start with a numeric value";
    const std::string alias = "Alias names cannot start with a numeric value";
    ExpectErrorsAtTheirLines("numbers", {
        {"$define LED 5", ""},
        {"DIM X AS BYTE", ""},
        {"SYMBOL LED = PORTB.0", alias},  // the $define has made the name 5
        {"DIM $10 AS BYTE", variable},
        {"DIM %101 AS BYTE", variable},
        {"DIM -5 AS BYTE", variable},
        {"DIM 0X10 AS WORD", variable},
        {"DIM ~5 AS BYTE", variable},
        {"DIM LED AS BYTE", variable},
        {"DIM Y AS BYTE, $20 AS BYTE", variable},  // the second item of the list
        {"DIM 12 AS BYTE", variable},
        {"SYMBOL $1F = PORTB.1", alias},
        {"SYMBOL %11 = 5", alias},
        {"SYMBOL -5 = PORTB.1", alias},
        {"SYMBOL 7 = X", alias},
        {"X = Y", ""},
        {"END", ""},
    });
}

// A name that holds a character the assembler reads as an operator or a number's mark ("-X" became
// "-X = 0", a parser error of the assembler's with no program line named) is the compiler's error
// at its line.
TEST_F(ResultFileTest, ANameHoldingAnOperatorIsTheCompilersError) {
    const auto variable = [](char c) { return std::string("Variable names cannot hold the character '") + c + "'"; };
    const auto alias = [](char c) { return std::string("Alias names cannot hold the character '") + c + "'"; };
    ExpectErrorsAtTheirLines("operators", {
        {"DIM X AS BYTE", ""},
        {"DIM -X AS BYTE", variable('-')},
        {"DIM X- AS BYTE", variable('-')},
        {"DIM ~ AS BYTE", variable('~')},
        {"DIM --5 AS BYTE", variable('-')},
        {"DIM A~B AS WORD", variable('~')},
        {"DIM A$ AS BYTE", variable('$')},
        {"DIM A% AS BYTE", variable('%')},
        {"DIM Y AS BYTE, Z- AS BYTE", variable('-')},  // the second item of the list
        {"DIM A_1#B AS BYTE", ""},
        {"SYMBOL -S = 5", alias('-')},
        {"SYMBOL S- = 5", alias('-')},
        {"SYMBOL ~~ = X", alias('~')},
        {"SYMBOL --6 = PORTB.1", alias('-')},
        {"SYMBOL Q$ = 3", alias('$')},
        {"SYMBOL OK_1 = 3", ""},
        {"X = OK_1", ""},
        {"END", ""},
    });
}

// A sign inside the brackets of a single value, (-B) or -(-B), is refused at its line, and the
// program reaches no assembler: a statement that has looked for its sign before the bracket would
// read "-B" as one word, and the value would lose its sign (BB = (-B) gave 5, not 251). A sign
// before the brackets is the bare operand's sign, so a statement that refuses -B refuses -(B) and
// ~(B) with the same words.
TEST_F(ResultFileTest, SignsAroundABracketedValueAreRefusedAtTheirLine) {
    // A signed value alone in brackets is the value itself, inside a function's own brackets too
    // (SQR((-B)) is SQR(-B)); a sign before a bracketed operand where no sign may stand is refused,
    // naming the operand.
    ExpectErrorsAtTheirLines("signs", {
        {"DIM B AS BYTE", ""},
        {"DIM BB AS BYTE", ""},
        {"DIM W1 AS WORD", ""},
        {"DIM M AS FLOAT", ""},
        {"B = 5", ""},
        {"W1 = (-B)", ""},
        {"W1 = -(-B)", ""},
        {"BB = (-B)", ""},
        {"M = SQR((-B))", ""},
        {"W1 = ~(~B)", ""},
        {"HRSOUT (-B)", ""},
        {"ROL -(B)", "-B is an unsupported variable type/value at this position"},
        {"ROL ~(B)", "~B is an unsupported variable type/value at this position"},
        {"LOOKDOWN -(B), [1, 251], BB", "-B is an unsupported variable type/value at this position"},
        {"LOOKUPL ~(B), [1, 251], W1", "~B is an unsupported variable type/value at this position"},
        {"FOR W1 = 1 TO -(B) : NEXT", "-B is an unsupported variable type/value at this position"},
        {"FOR W1 = 1 TO 3 STEP ~(B) : NEXT", "~B is an unsupported variable type/value at this position"},
        {"ON -(B) GOTO L0", "The index of ON GOTO or ON GOSUB cannot be negative"},
        {"L0:", ""},
        {"END", ""},
    });
}

// An inline assembler line goes to the assembler as written: its error comes back in gpasm's words.
TEST_F(ResultFileTest, AnInlineAssemblerLineReachesTheAssembler) {
    const std::string good = "DIM A AS BYTE\nA = 5\nEND\n";
    ASSERT_TRUE(Compile("inline", good).status.Succeeded());
    ExpectAssemblerErrorResult(Compile("inline", "DIM A AS BYTE\nA = 5\n@ bogus\nEND\n"),
                               "BOGUS");  // gpasm names the opcode in capitals
}

}  // namespace

namespace {

std::string FillRam(int count) {
    std::string lines;
    for (int k = 0; count > 0; ++k, count -= 200)
        lines += "DIM FILL" + std::to_string(k) + "[" + std::to_string(std::min(count, 200)) + "] AS BYTE\n";
    return lines;
}

}  // namespace

// The reserved areas are placed in pass 4 or after the variables were checked; the layout as it
// finally stands is checked after pass 4 and an overlap is an error that names the areas.
TEST_F(ResultFileTest, AreasThatOverlapTheVariablesAreAnError) {
    const std::string handler =
        "ON_INTERRUPT ISR\nHIGH_INT_SUB_START\nISR:\nCONTEXT SAVE\nCONTEXT RESTORE\nHIGH_INT_SUB_END\nEND\n";
    struct Case {
        const char* stem;
        std::string program;
        std::string message;
    };
    const Case cases[] = {
        // The context area exists only in pass 4, after the variables were checked: its section's
        // line names the bytes it lacks.
        {"context", FillRam(1525) + handler,
         "Error at Line [10]\tIn file [" + (tmp_.path() / "context.bas").string() +
             "]\t*** The High Interrupt Context needs 15 bytes (15 registers and 0 work registers its handler's code "
             "reaches), but only 11 are free above the variables (0 to 1524)! ***"},
        // A stack declared after the variables is caught when the variables are checked.
        {"late_stack", FillRam(1480) + "DECLARE STACK_SIZE = 60\nEND\n",
         "FILL0 does not fit in the RAM: it needs 200 bytes, and 194 are left for variables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        ASSERT_TRUE(Compile(c.stem, "DIM A AS BYTE\nA = 5\nEND\n").status.Succeeded());
        const Compiled r = Compile(c.stem, c.program);
        EXPECT_FALSE(r.status.Succeeded());
        const std::string text = r.result.Text();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(tmp_.path() / (std::string(c.stem) + ".hex")));
    }
    // The same variables fit when the stack is declared first, below it.
    EXPECT_TRUE(Compile("early_stack", "DECLARE STACK_SIZE = 40\n" + FillRam(1480) + "END\n").status.Succeeded());
}

// The program's own lines of the .asm are in capitals because the dead-code pass writes them so;
// with the pass off they keep the compiler's mixed case, and assemble to the same program. The
// guide's Program layout says both.
TEST_F(ResultFileTest, TheProgramsLinesAreCapitalsOnlyAfterTheDeadCodePass) {
    const std::string body = "DIM A AS BYTE\nA = 1\nEND\n";
    for (const std::string level : {"", "DECLARE OPTIMISER_LEVEL = 0\n"}) {
        SCOPED_TRACE(level.empty() ? "level 1" : "level 0");
        ASSERT_TRUE(Compile("case_on", level + body).status.Succeeded());
        const Compiled off = Compile("case_off", level + "DECLARE DEAD_CODE_REMOVE OFF\n" + body);
        ASSERT_TRUE(off.status.Succeeded()) << off.output;
        platform::TextList onAsm, offAsm, onHex, offHex;
        ASSERT_TRUE(onAsm.LoadFromFile(tmp_.path() / "case_on.asm"));
        ASSERT_TRUE(offAsm.LoadFromFile(tmp_.path() / "case_off.asm"));
        const std::string on = onAsm.Text(), mixed = offAsm.Text();
        EXPECT_NE(on.find("EQU $ ; IN [CASE_ON.BAS] A = 1\n"), std::string::npos) << on;
        EXPECT_NE(on.find("MOVLW 1\n"), std::string::npos);
        EXPECT_EQ(on.find("Movlw 1\n"), std::string::npos);
        EXPECT_NE(mixed.find("equ $ ; in [case_off.bas] A = 1\n"), std::string::npos) << mixed;
        EXPECT_NE(mixed.find("Movlw 1\n"), std::string::npos);
        EXPECT_NE(mixed.find("Movwf _A,0\n"), std::string::npos);
        EXPECT_EQ(mixed.find("MOVLW 1\n"), std::string::npos);
        // The start-up code is mixed case either way.
        EXPECT_NE(on.find("Goto tarvel#main#start"), std::string::npos);
        ASSERT_TRUE(onHex.LoadFromFile(tmp_.path() / "case_on.hex"));
        ASSERT_TRUE(offHex.LoadFromFile(tmp_.path() / "case_off.hex"));
        EXPECT_EQ(e2e::HexImagesDiffer(onHex.Text(), offHex.Text()), "");
    }
}

// XTAL names the clock the timing is worked out for and leaves the configuration alone; PLL_REQ
// chooses the oscillator (on by default, also beside an XTAL of its own) and, after an XTAL line,
// multiplies it for the timing. The guide's table of the clock (docs/guide/board.md) is this one.
// A delay at a frequency the microsecond routine has no version for is refused at the line that
// made the frequency (PLL_REQ ON times the 64 of a program that sets nothing: 256MHz), in the
// message format; it came with no line, and the compile left its .asm behind. The same program
// with an XTAL line before PLL_REQ compiles.
TEST_F(ResultFileTest, ADelayWithNoVersionForTheOscillatorIsRefusedAtTheClocksLine) {
    const std::string text =
        "The microsecond delay routine (dl@us, dlus@w) has no version for an oscillator of 256MHz; choose a crystal "
        "(with or without PLL_REQ) of 3, 4, 7, 8, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26, 28, 29, 32, 34, 40, "
        "44, 48, 56, 64, 80, 88, 96 or 100MHz";
    struct Case {
        const char* stem;
        std::string program;
        int line;  // 0: compiles
    };
    const Case cases[] = {
        {"pll_delayms", "DIM B AS BYTE\nDECLARE PLL_REQ ON\nB = 1\nDELAYMS 5\nEND\n", 2},
        {"pll_delayus", "DECLARE PLL_REQ ON\nDIM W AS WORD\nW = 300\nDELAYUS W\nEND\n", 1},
        {"pll_xtal16", "DECLARE XTAL 16\nDECLARE PLL_REQ ON\nDELAYMS 5\nEND\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const Compiled r = Compile(c.stem, c.program);
        if (c.line == 0) {
            EXPECT_TRUE(r.status.Succeeded()) << r.result.Text();
            continue;
        }
        EXPECT_FALSE(r.status.Succeeded());
        ASSERT_FALSE(r.result.lines.empty());
        EXPECT_EQ(r.result[0], "ERROR");
        const std::string expected = "Error at Line [" + std::to_string(c.line) + "]\tIn file [" + r.source.string() +
                                     "]\t*** " + text + "! ***";
        EXPECT_EQ(std::count(r.result.lines.begin(), r.result.lines.end(), expected), 1) << r.result.Text();
        EXPECT_EQ(std::count_if(r.result.lines.begin(), r.result.lines.end(),
                                [](const std::string& l) { return l.rfind("Error", 0) == 0; }),
                  1)
            << r.result.Text();
        EXPECT_FALSE(fs::exists(tmp_.path() / (std::string(c.stem) + ".hex")));
        EXPECT_FALSE(fs::exists(tmp_.path() / (std::string(c.stem) + ".asm"))) << "an .asm without its routine";
    }
}

TEST_F(ResultFileTest, XtalAndPllReqWriteTheirOscillatorAndTiming) {
    struct Case {
        const char* stem;
        const char* top;
        std::uint8_t config1h;  // HSPLL $06, HS $02
        int timedMHz;           // the XTAL the library's timing is written for
    };
    const Case cases[] = {
        {"clock_default", "", 0x06, 64},
        {"clock_xtal16", "DECLARE XTAL = 16\n", 0x06, 16},
        {"clock_xtal16_pll", "DECLARE XTAL = 16\nDECLARE PLL_REQ ON\n", 0x06, 64},
        {"clock_xtal16_nopll", "DECLARE XTAL = 16\nDECLARE PLL_REQ OFF\n", 0x02, 16},
        {"clock_nopll", "DECLARE PLL_REQ OFF\n", 0x02, 64},
        {"clock_xtal4_pll", "DECLARE XTAL = 4\nDECLARE PLL_REQ ON\n", 0x06, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const Compiled r = Compile(c.stem, std::string(c.top) + "DIM A AS BYTE\nDELAYMS 1\nA = 1\nEND\n");
        ASSERT_TRUE(r.status.Succeeded()) << r.result.Text();
        platform::TextList hex, asmText;
        ASSERT_TRUE(hex.LoadFromFile(tmp_.path() / (std::string(c.stem) + ".hex")));
        ASSERT_TRUE(asmText.LoadFromFile(tmp_.path() / (std::string(c.stem) + ".asm")));
        EXPECT_EQ(e2e::HexByteAt(hex.Text(), 0x300001), std::optional<std::uint8_t>(c.config1h));
        EXPECT_NE(asmText.Text().find("#define XTAL " + std::to_string(c.timedMHz) + "\n"), std::string::npos);
    }
}

// A CONFIG block replaces the default fuses: its settings reach the HEX's configuration bytes.
TEST_F(ResultFileTest, ConfigBlockSetsTheConfigurationBytes) {
    const std::string body = "DIM A AS BYTE\nA = 5\nEND\n";
    ASSERT_TRUE(Compile("fuses_default", body).status.Succeeded());
    const Compiled r = Compile("fuses", body + "CONFIG_START\n  fosc = hs ' crystal\n  PWRT = ON\nCONFIG_END\n");
    ASSERT_TRUE(r.status.Succeeded()) << r.result.Text();
    platform::TextList asmText;
    ASSERT_TRUE(asmText.LoadFromFile(tmp_.path() / "fuses.asm"));
    const std::string text = asmText.Text();
    EXPECT_NE(text.find("CONFIG FOSC = HS\n"), std::string::npos);
    EXPECT_NE(text.find("CONFIG PWRT = ON\n"), std::string::npos);
    EXPECT_EQ(text.find("FOSC = HSPLL"), std::string::npos);
    auto hexOf = [&](const char* stem) {
        platform::TextList hex;
        hex.LoadFromFile(tmp_.path() / (std::string(stem) + ".hex"));
        return hex.Text();
    };
    const auto config1h = e2e::HexByteAt(hexOf("fuses"), 0x300001);
    const auto config2l = e2e::HexByteAt(hexOf("fuses"), 0x300002);
    ASSERT_TRUE(config1h && config2l);
    EXPECT_EQ(*config1h & 0x0F, 0x02);  // FOSC = HS
    EXPECT_EQ(*config2l & 0x01, 0x00);  // PWRTEN clear: the power-up timer on
    const auto defaultConfig1h = e2e::HexByteAt(hexOf("fuses_default"), 0x300001);
    ASSERT_TRUE(defaultConfig1h);
    EXPECT_EQ(*defaultConfig1h & 0x0F, 0x06);  // the device's default: HSPLL
}
