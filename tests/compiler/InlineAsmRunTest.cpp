// Inline assembler through the built driver: assembler text with a fault fails the compilation
// with the assembler's message and leaves no HEX, and a program that mixes an ASM block, "@"
// lines and inline mnemonics on banked variables runs in gpsim with the expected results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

namespace fs = std::filesystem;

class InlineAsmRun : public ::testing::Test {
protected:
    platform::TextList Compile(const std::string& stem, const std::string& program) {
        fs::path source = testsupport::WriteFile(temp_.path() / (stem + ".bas"), program);
        std::string output;
        platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()},
                             platform::ChildOutput::Pipe, &output);
        platform::TextList result;
        result.LoadFromFile(temp_.path() / (stem + ".kve"));
        return result;
    }

    static bool HasErrorLine(const platform::TextList& r, std::string words) {
        std::transform(words.begin(), words.end(), words.begin(), ::toupper);
        for (std::string l : r.lines) {
            std::transform(l.begin(), l.end(), l.begin(), ::toupper);
            if (l.rfind("ERROR[", 0) == 0 && l.find(words) != std::string::npos) return true;
        }
        return false;
    }

    platform::TempFolder temp_{"tarvel-inline-run-"};
};

TEST_F(InlineAsmRun, FaultyAssemblerTextFailsWithTheAssemblersMessageAndNoHex) {
    const struct {
        const char* stem;
        const char* program;
        const char* words;
    } cases[] = {
        {"atline", "DIM A AS BYTE\nA = 1\n@ bogus\nEND\n", "Unknown opcode: \"BOGUS\""},
        {"block", "DIM A AS BYTE\nASM\n  movlw\nENDASM\nEND\n", "Missing argument(s)"},
        {"errdir", "#ERROR \"Clock too slow\"\nEND\n", "(In Asm) Clock too slow"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(Compile(c.stem, "DIM A AS BYTE\nA = 1\nEND\n").lines.empty());
        ASSERT_TRUE(fs::exists(temp_.path() / (std::string(c.stem) + ".hex"))) << c.stem;
        platform::TextList r = Compile(c.stem, c.program);
        ASSERT_FALSE(r.lines.empty()) << c.stem;
        EXPECT_TRUE(r.lines[0] == "ASSEMBLER ERRORS" || r.lines[0] == "ASSEMBLER ERROR") << r.lines[0];
        EXPECT_TRUE(HasErrorLine(r, c.words)) << c.stem;
        EXPECT_FALSE(fs::exists(temp_.path() / (std::string(c.stem) + ".hex"))) << c.stem;
    }
}

TEST_F(InlineAsmRun, InlineAssemblerSetsVariablesInGpsim) {
    // The block selects bank 2 and does not select bank 0 again; the variables after PAD lie in
    // bank 1, so every inline mnemonic on them needs its bank, and the counting jump's label needs
    // bank 0 on arrival.
    const std::string program =
        "' EXPECT TOTAL = 22\n' EXPECT FAR = 11\n' EXPECT HIGHV = 5\n' EXPECT CNT = 0\n' EXPECT LOOPS = 4\n"
        "' EXPECT LOWV = 3\n' EXPECT MIDV = 6\n"
        "DIM total AS BYTE\nDIM pad[150] AS BYTE\nDIM midv AS BYTE\nDIM pad2[150] AS BYTE\nDIM far AS BYTE\nDIM highv AS BYTE\n"
        "DIM cnt AS BYTE\nDIM loops AS BYTE\nDIM lowv AS BYTE\n"
        "total = 3\nASM\n    movlw 7\n    addwf total,F,0\n    movlb 2\nENDASM\nmidv = 6\n"
        "far = 10\nINCF far, F\nMOVF far, W\nADDWF total, F\n@ incf total,F\n"
        "MOVLW 5\nMOVWF highv\ncnt = 4\nagain:\nINC loops\nDJNZ cnt, again\n"
        "#IF 1\nlowv = 3\n#ELSE\nlowv = 9\n#ENDIF\nEND\n";
    fs::path source = testsupport::WriteFile(temp_.path() / "inline_run.bas", program);
    std::string out;
    EXPECT_TRUE(gpsim::RunE2e(source, testsupport::DistFolder(), {}, out)) << out;
}

}  // namespace
}  // namespace compilertest
