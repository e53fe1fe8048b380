// mkCoff: the COFF debug file built over gpasm and gplink from the compiler's listing. A file is
// left only when it describes exactly the program of the listing; every failure leaves none.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "platform/tools/MkCoff.h"
#include "tests/e2e/E2eRunner.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Image = std::map<uint32_t, uint8_t>;

// An assembler source in the compiler's shape: source-line markers of two files, the file list,
// the variable listing, labels, a data line with quoted text, EEPROM data and a configuration
// that depends on a #define.
const char* kProgram = R"(;{
;FILE F1 = /home/ann/Prog.bas
;FILE F2 = /home/ann/Sub.inc
;}
;[Variable Listing]
;COUNT,0005,DT_WORD,2
;FLAG,0007.3,DT_BIT
;TABLE,0010,DT_BYTE,4
;[End Listing]
#define PLL@REQ 1
	LIST P = 18F25K20, R = DEC
	ORG 0
	goto Start
	ORG 8
Start
F1_SOF equ $ ; PROG.BAS
F1_000004 equ $ ; in [PROG.BAS] COUNT = 5
	movlw 5
	movwf 5,0
F2_SOF equ $ ; SUB.INC
F2_000002 equ $ ; in [SUB.INC] GOSUB X
	rcall Sub1
F2_EOF equ $ ; SUB.INC
F1_000009 equ $ ; in [PROG.BAS] END
Loop1
	bra Loop1
F1_EOF equ $ ; PROG.BAS
Sub1
	DB "ab", "Hello, world!"
	return 0
__EOF
	ORG 0xF00000
	DE 1, 2, 3
 IFDEF PLL@REQ
	CONFIG FOSC = HSPLL
 ELSE
	CONFIG FOSC = HS
 ENDIF
 IFDEF NOT@DEFINED
	CONFIG WDTEN = ON
 ELSE
	CONFIG WDTEN = OFF
 ENDIF
	CONFIG FCMEN = OFF, IESO = OFF, PWRT = ON, BOREN = SBORDIS, BORV = 27, WDTPS = 128
	CONFIG MCLRE = ON, PBADEN = OFF, HFOFST = OFF, LPT1OSC = OFF, CCP2MX = PORTC
	CONFIG LVP = OFF, STVREN = ON, XINST = OFF, DEBUG = OFF
	CONFIG CP0 = OFF, CP1 = OFF, CP2 = OFF, CP3 = OFF, CPB = OFF, CPD = OFF
	CONFIG WRT0 = OFF, WRT1 = OFF, WRT2 = OFF, WRT3 = OFF, WRTB = OFF, WRTC = OFF, WRTD = OFF
	CONFIG EBTR0 = OFF, EBTR1 = OFF, EBTR2 = OFF, EBTR3 = OFF, EBTRB = OFF
	END
)";

class MkCoffTest : public ::testing::Test {
protected:
    platform::TempFolder work{"mkcoff-"};
    fs::path folder, listing, cof;

    void SetUp() override {
        folder = work.path();
        listing = folder / "a.lst";
        cof = folder / "a.cof";
        WriteFile(folder / "a.s", kProgram);
        std::string said;
        platform::ProcessStatus st = platform::RunProcess(
            "/usr/bin/gpasm", {"-i", "-p18f25k20", "a.s"}, platform::ChildOutput::Pipe, &said, folder);
        ASSERT_TRUE(st.Succeeded()) << said;
    }

    int Build(const tools::MkCoffTools& tools = {}) {
        report.clear();
        return tools::BuildCoff(listing, tools, report);
    }

    // Nothing of mkCoff's own is left in the folder.
    void ExpectNoLeftovers() const {
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".mkcoff"), std::string::npos) << entry.path();
    }

    fs::path Script(const std::string& name, const std::string& body) {
        fs::path p = WriteFile(folder / name, "#!/bin/sh\n" + body + "\n");
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

    std::string report;
};

Image HexImage(const fs::path& path) {
    Image image;
    std::string error;
    EXPECT_TRUE(tools::ReadIntelHex(ReadFile(path), image, error)) << path << ": " << error;
    return image;
}

// What gpvo shows of a COFF file: header lines, section bytes, symbols and line numbers.
struct CoffView {
    std::string header;
    Image image;
    struct Symbol {
        uint32_t value;
        std::string type, derived, cls, aux;
    };
    std::map<std::string, Symbol> symbols;
    std::vector<std::tuple<uint32_t, uint32_t, std::string>> lines;  // line, address, file
};

uint32_t Number(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 0)); }

CoffView ReadBack(const fs::path& cof) {
    std::string text;
    platform::ProcessStatus st =
        platform::RunProcess("/usr/bin/gpvo", {"-f", "-s", "-t", cof.string()}, platform::ChildOutput::Pipe, &text);
    EXPECT_TRUE(st.Succeeded()) << text;
    CoffView v;
    platform::TextList lines;
    lines.SetText(text);
    enum { None, Data, LineTable, Symbols } where = None;
    uint32_t sectionStart = 0, sectionSize = 0;
    std::string lastSymbol;
    const std::regex data(R"(^([0-9a-f]{6}):\s+([0-9a-f]{4})\b.*)");
    const std::regex lineEntry(R"(^(\d+)\s+(0x[0-9a-f]+|0)\s+(\S+)\s*$)");
    const std::regex symbol(R"(^\d{4} (\S+)\s+\S+\s+(0x[0-9a-f]+|0)\s+(\S+)\s+(\S+)\s+(\S+)\s+\d+\s*$)");
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        const std::string& l = lines.lines[i];
        std::smatch m;
        if (l.rfind("COFF version", 0) == 0 || l.rfind("Processor Type", 0) == 0) v.header += l + "\n";
        if (l.rfind("Physical address", 0) == 0) sectionStart = Number(l.substr(l.find_last_of(' ') + 1));
        if (l.rfind("Size of Section", 0) == 0) sectionSize = Number(l.substr(l.find_last_of(' ') + 1));
        if (l == "Data") where = Data;
        else if (l == "Line Number Table") where = LineTable;
        else if (l.rfind("Symbol Table", 0) == 0) where = Symbols;
        else if (l.rfind("Section Header", 0) == 0) where = None;
        else if (where == Data && std::regex_match(l, m, data)) {
            uint32_t at = Number("0x" + m[1].str()), word = Number("0x" + m[2].str());
            for (uint32_t k = 0; k < 2; ++k)
                if (at + k < sectionStart + sectionSize) v.image[at + k] = static_cast<uint8_t>(word >> (8 * k));
        } else if (where == LineTable && std::regex_match(l, m, lineEntry)) {
            v.lines.emplace_back(Number(m[1]), Number(m[2]), m[3]);
        } else if (where == Symbols && std::regex_match(l, m, symbol)) {
            lastSymbol = m[1];
            v.symbols[lastSymbol] = {Number(m[2]), m[3], m[4], m[5], ""};
        } else if (where == Symbols && !lastSymbol.empty() && l.rfind("0 ", 0) == 0) {
            v.symbols[lastSymbol].aux = l;
        }
    }
    return v;
}

// The COF image holds the HEX file: every byte of it, nothing more outside the configuration
// area, and there only the unused partner byte of a configuration word (erased), which gpasm's
// relocatable build cannot leave out. "" or what differs.
std::string ImageDiffers(const Image& coff, const Image& hex) {
    for (const auto& [address, value] : hex) {
        auto found = coff.find(address);
        if (found == coff.end() || found->second != value) return "differs at " + std::to_string(address);
    }
    for (const auto& [address, value] : coff) {
        if (hex.count(address)) continue;
        const bool config = address >= 0x300000 && address < 0x400000;
        if (!config || value != 0xFF || !hex.count(address ^ 1u)) return "extra byte at " + std::to_string(address);
    }
    return "";
}

bool HasLine(const CoffView& v, uint32_t line, uint32_t address, const std::string& file) {
    for (const auto& [l, a, f] : v.lines)
        if (l == line && a == address && f == file) return true;
    return false;
}

// The value of a name in the symbol table of a gpasm listing.
uint32_t ListedSymbol(const std::string& listingText, const std::string& name) {
    std::smatch m;
    const std::regex re("\\n" + name + "\\s+([0-9A-F]{8})\\n", std::regex::icase);
    EXPECT_TRUE(std::regex_search(listingText, m, re)) << name;
    return m.empty() ? 0 : Number("0x" + m[1].str());
}

TEST_F(MkCoffTest, GoodListingGivesTheProgramWithItsSymbolsAndLines) {
    ASSERT_EQ(Build(), 0) << report;
    ASSERT_TRUE(fs::exists(cof));
    ExpectNoLeftovers();
    const CoffView v = ReadBack(cof);
    EXPECT_NE(v.header.find("MICROCHIP_MAGIC_v2"), std::string::npos) << v.header;
    EXPECT_NE(v.header.find("18f25k20"), std::string::npos) << v.header;
    // Program, EEPROM and configuration: exactly the assembler's HEX file.
    EXPECT_EQ(ImageDiffers(v.image, HexImage(folder / "a.hex")), "");

    const std::string lst = ReadFile(listing);
    for (const char* label : {"Start", "Loop1", "Sub1", "__EOF"}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(v.symbols.count(label));
        EXPECT_EQ(v.symbols.at(label).value, ListedSymbol(lst, label));
        EXPECT_EQ(v.symbols.at(label).cls, "C_LABEL");
    }
    EXPECT_EQ(v.symbols.at("COUNT").value, 5u);
    EXPECT_EQ(v.symbols.at("COUNT").type, "T_USHORT");
    EXPECT_EQ(v.symbols.at("FLAG").value, 7u);
    EXPECT_EQ(v.symbols.at("TABLE").derived, "DT_ARY");
    EXPECT_EQ(v.symbols.at("TABLE").aux.substr(0, 28), "0  0000 0000 0000 0400 0400 ");

    // Statement lines lead to their BASIC file, including the nested file.
    EXPECT_TRUE(HasLine(v, 4, ListedSymbol(lst, "F1_000004"), "/home/ann/Prog.bas"));
    EXPECT_TRUE(HasLine(v, 2, ListedSymbol(lst, "F2_000002"), "/home/ann/Sub.inc"));
    EXPECT_TRUE(HasLine(v, 9, ListedSymbol(lst, "F1_000009"), "/home/ann/Prog.bas"));
    // Code outside the BASIC files leads to its listing line.
    for (const auto& [line, address, file] : v.lines)
        if (address == 0) {
            EXPECT_EQ(file, listing.string());
        }
}

TEST_F(MkCoffTest, NoCofFileFromABadListingOrAFailedTool) {
    const std::string good = ReadFile(listing);
    struct Case {
        const char* name;
        std::string listingText;  // empty: no listing at all
        tools::MkCoffTools tools;
        std::string expect;       // part of the report
    };
    tools::MkCoffTools failingGpasm;
    failingGpasm.gpasm = Script("gpasm-fails", "echo 'e.asm:1:Error[108] Illegal character'; exit 1");
    tools::MkCoffTools crashingGpasm;
    crashingGpasm.gpasm = Script("gpasm-crashes", "kill -SEGV $$");
    tools::MkCoffTools silentGplink;
    silentGplink.gplink = Script("gplink-silent", "echo 'error: Absolute code section must start at a word-aligned address'; exit 0");
    tools::MkCoffTools hangingGpasm;
    hangingGpasm.gpasm = Script("gpasm-hangs", "exec sleep 30");
    hangingGpasm.timeLimit = std::chrono::milliseconds(300);
    const std::vector<Case> table = {
        {"no listing", "", {}, "cannot read the listing"},
        {"not a listing", "\x01\x02 garbage\n\xff\xfe", {}, "incomplete"},
        {"truncated", good.substr(0, good.size() / 2), {}, "incomplete"},
        {"assembly with errors", good.substr(0, good.rfind("Errors")) + "Errors   :     2\n", {}, "with errors"},
        {"gpasm fails", good, failingGpasm, "Illegal character"},
        {"gpasm crashes", good, crashingGpasm, "signal 11"},
        {"gplink exits 0 with nothing", good, silentGplink, "gplink could not link"},
        {"gpasm hangs", good, hangingGpasm, "stopped"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        fs::remove(listing);
        if (!c.listingText.empty()) WriteFile(listing, c.listingText);
        WriteFile(cof, "left by an earlier run");
        EXPECT_EQ(Build(c.tools), 1);
        EXPECT_NE(report.find(c.expect), std::string::npos) << report;
        EXPECT_FALSE(fs::exists(cof));
        ExpectNoLeftovers();
    }
}

TEST_F(MkCoffTest, ImageThatDiffersFromTheHexFileGivesNoCofFile) {
    std::string hex = ReadFile(folder / "a.hex");
    // "movlw 5" becomes "movlw 6", checksum mended.
    const std::string record = ":08000800050E056E01D8FFD7BB";
    ASSERT_NE(hex.find(record), std::string::npos) << hex;
    hex.replace(hex.find(record), record.size(), ":08000800060E056E01D8FFD7BA");
    WriteFile(folder / "a.hex", hex);
    EXPECT_EQ(Build(), 1);
    EXPECT_NE(report.find("differs from"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(cof));
}

TEST_F(MkCoffTest, CommandLine) {
    EXPECT_EQ(tools::MkCoffMain({}), 2);
    EXPECT_EQ(tools::MkCoffMain({"a", "b"}), 2);
    // The compiler names its listing "A.LST"; the quotes of a Windows-style argument go.
    EXPECT_EQ(tools::MkCoffMain({"\"" + (folder / "A.LST").string() + "\""}), 0);
    EXPECT_TRUE(fs::exists(cof));
}

TEST(MkCoffListing, ConfigurationFollowsTheConditionsItStandsIn) {
    const std::string listing =
        "000000 0E05           00001  movlw 5\n"
        "                      00002  IFDEF ON@REQ\n"
        "                      00003  CONFIG A = 1 ; on\n"
        "                      00004  ELSE\n"
        "                      00005  CONFIG A = 2\n"
        "                      00006  ENDIF\n"
        "                      00007  IFNDEF ON@REQ\n"
        "                      00008  CONFIG B = 1\n"
        "                      00009  ENDIF\n"
        "SYMBOL TABLE\n  LABEL                             VALUE\n\nON@REQ                            1\n"
        "Errors   :     0\n";
    tools::CoffListing l;
    std::string error;
    ASSERT_TRUE(tools::ReadCoffListing(listing, "/t/a.lst", l, error)) << error;
    EXPECT_EQ(l.configLines, std::vector<std::string>{"CONFIG A = 1"});
    EXPECT_EQ(l.bytes.size(), 2u);
    EXPECT_EQ(l.origins.front(), (tools::CoffOrigin{"/t/a.lst", 1}));

    // A CONFIG line under a condition the listing cannot settle is not guessed: no CONFIG line is
    // taken, and the reason is kept (BuildCoff refuses the run unless the HEX file gives the bytes).
    std::string withIf = listing;
    withIf.replace(withIf.find("IFDEF ON@REQ"), 12, "IF XTAL > 20");
    ASSERT_TRUE(tools::ReadCoffListing(withIf, "/t/a.lst", l, error)) << error;
    EXPECT_NE(l.configProblem.find("IF condition"), std::string::npos) << l.configProblem;
    EXPECT_TRUE(l.configLines.empty());
    // An ELSE and ENDIF whose IF a NOLIST hid, the same.
    std::string hiddenIf = listing;
    hiddenIf.replace(hiddenIf.find("IFDEF ON@REQ"), 12, ";");
    ASSERT_TRUE(tools::ReadCoffListing(hiddenIf, "/t/a.lst", l, error)) << error;
    EXPECT_NE(l.configProblem.find("ELSE without IF"), std::string::npos) << l.configProblem;
    EXPECT_TRUE(l.configLines.empty());
}

TEST(MkCoffListing, RefusesWhatCannotGoIntoTheDebugSource) {
    const std::string tail = "SYMBOL TABLE\nErrors   :     0\n";
    const std::vector<std::pair<std::string, std::string>> table = {
        {"                      00001 ;FILE F1 = /tmp/a\"b.bas\n000000 0E05           00002  movlw 5\n", "file name"},
        {";[Variable Listing]\n                      00001 ;X Y,0005,DT_WORD,2\n;[End Listing]\n000000 0E05  00002  movlw 5\n",
         "variable"},
        {";[Variable Listing]\n                      00001 ;X,0005.9,DT_BIT\n;[End Listing]\n", "bit number"},
        {"000000 0E05           00001  movlw 5\n000000 0E06           00002  movlw 6\n", "twice"},
        {"       0E05\n", "without an address"},
        {"000000 0EZ5           00001  movlw 5\n", "object code"},
    };
    for (const auto& [text, expect] : table) {
        SCOPED_TRACE(text);
        tools::CoffListing l;
        std::string error;
        EXPECT_FALSE(tools::ReadCoffListing(text + tail, "/t/a.lst", l, error));
        EXPECT_NE(error.find(expect), std::string::npos) << error;
    }
}

// The whole chain through the installed driver: tarvel -Z (and DECLARE CREATE_COFF ON with the
// optimiser) on a program with every kind of variable, labels, an include file and inline
// assembler with quoted text.
TEST(MkCoffThroughTheCompiler, CofFileDescribesTheDeliveredProgram) {
    const fs::path dist = testsupport::DistFolder();
    if (!fs::exists(dist / "Includes" / "mkCoff")) GTEST_FAIL() << "the installed tree has no mkCoff";
    const fs::path fixtures = testsupport::SourceFolder() / "tests/tools/fixtures/coff";
    for (int level : {0, 1}) {
        SCOPED_TRACE("optimiser level " + std::to_string(level));
        platform::TempFolder work("mkcoffe2e-");
        const fs::path prog = work.path() / "prog.bas";
        std::string text = ReadFile(fixtures / "prog.bas");
        std::vector<std::string> args = {"-Z", prog.string()};
        if (level == 1) {
            text = "DECLARE OPTIMISER_LEVEL 1\nDECLARE CREATE_COFF ON\n" + text;
            args = {prog.string()};
        }
        WriteFile(prog, text);
        fs::copy_file(fixtures / "sub1.inc", work.path() / "sub1.inc");
        std::string said;
        platform::ProcessStatus st = platform::RunProcess(dist / "tarvel", args, platform::ChildOutput::Pipe, &said);
        ASSERT_TRUE(st.Succeeded()) << said << ReadFile(work.path() / "prog.kve");
        EXPECT_NE(said.find("PROGRAM COMPILED OK"), std::string::npos) << said;
        const fs::path cof = work.path() / "prog.cof";
        ASSERT_TRUE(fs::exists(cof)) << said;

        const CoffView v = ReadBack(cof);
        EXPECT_NE(v.header.find("MICROCHIP_MAGIC_v2"), std::string::npos);
        EXPECT_NE(v.header.find("18f25k20"), std::string::npos);
        const Image hex = HexImage(work.path() / "prog.hex");
        EXPECT_EQ(ImageDiffers(v.image, hex), "");

        const std::string lst = ReadFile(work.path() / "prog.lst");
        for (const char* label : {"LOOP1", "SUB1", "__EOF"}) {
            SCOPED_TRACE(label);
            ASSERT_TRUE(v.symbols.count(label));
            EXPECT_EQ(v.symbols.at(label).value, ListedSymbol(lst, label));
        }
        struct Var {
            const char* name;
            const char* type;
            const char* derived;
            const char* aux;
        };
        for (const Var& var : {Var{"B", "T_UCHAR", "DT_NON", ""}, Var{"W", "T_USHORT", "DT_NON", ""},
                               Var{"D", "T_ULONG", "DT_NON", ""}, Var{"F", "T_FLOAT", "DT_NON", ""},
                               Var{"T", "T_UCHAR", "DT_NON", ""},
                               Var{"ARR", "T_UCHAR", "DT_ARY", "0  0000 0000 0000 0500 0500 "},
                               Var{"S", "T_CHAR", "DT_ARY", "0  0000 0000 0000 0b00 0b00 "}}) {
            SCOPED_TRACE(var.name);
            ASSERT_TRUE(v.symbols.count(var.name));
            const CoffView::Symbol& s = v.symbols.at(var.name);
            EXPECT_EQ(s.type, var.type);
            EXPECT_EQ(s.derived, var.derived);
            EXPECT_EQ(s.aux.substr(0, std::string(var.aux).size()), var.aux);
            // The address of the variable listing's entry.
            std::smatch m;
            ASSERT_TRUE(std::regex_search(lst, m, std::regex(std::string(";") + var.name + ",([0-9A-F]{4})")));
            EXPECT_EQ(s.value, Number("0x" + m[1].str()));
        }
        // The first statement's line at the address of its first instruction; the include file's
        // statements in that file.
        const int shift = level == 1 ? 2 : 0;
        const std::string bas = prog.string();
        const std::string inc = (work.path() / "sub1.inc").string();
        EXPECT_TRUE(HasLine(v, 10 + shift, ListedSymbol(lst, "F1_" + std::string(shift ? "000012" : "000010")), bas));
        EXPECT_TRUE(HasLine(v, 3, ListedSymbol(lst, "F2_000003"), inc));

        // The delivered assembler source assembles to the delivered HEX file.
        EXPECT_EQ(e2e::AsmAssemblesToHex(work.path() / "prog.asm", work.path() / "prog.hex",
                                         dist / "Includes" / "sources"),
                  "");
        EXPECT_NE(ReadFile(work.path() / "prog.asm").find("DB \"ab\""), std::string::npos);
    }
}

}  // namespace

namespace {

// Every program of tests/e2e and examples (and an ICD build with its own CONFIG block), compiled with -Z at optimiser levels 0 and 1: each
// gets a COF file that gputils' gpvo reads, whose section bytes are the HEX file, whose line
// records name only the program's own files, whose BIT variables are bit fields, and whose .asm
// assembles alone to the HEX file (levels 0 and 1, the COF request included). The programs
// are split over shards (ctest runs them side by side), each compiling two at a time.
constexpr int kCoffShards = 8;

struct CoffCase {
    fs::path program;
    int level;  // -1: the program declares its own level
};

std::vector<CoffCase> EveryProgram() {
    std::vector<fs::path> programs;
    for (const char* folder : {"tests/e2e", "examples"})
        for (const auto& entry : fs::directory_iterator(testsupport::SourceFolder() / folder)) {
            if (entry.path().extension() != ".bas") continue;
            // A program that brings include files of its own (' E2E-SOURCES) compiles only in the
            // e2e runner's private copy of the installation.
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("' E2E-SOURCES") == std::string::npos) programs.push_back(entry.path());
        }
    std::sort(programs.begin(), programs.end());
    // ICD_REQ with a CONFIG block of its own.
    programs.push_back(testsupport::SourceFolder() / "tests/tools/fixtures/coff/icd_config.bas");
    std::vector<CoffCase> cases;
    for (const fs::path& p : programs) {
        if (ReadFile(p).find("OPTIMISER_LEVEL") != std::string::npos) {
            cases.push_back({p, -1});
        } else {
            cases.push_back({p, 0});
            cases.push_back({p, 1});
        }
    }
    return cases;
}

// What went wrong with one program, or "".
std::string CheckCoffOfProgram(const CoffCase& c) {
    const std::string name = c.program.filename().string() + " level " + std::to_string(c.level);
    platform::TempFolder work("coffall-");
    const fs::path prog = work.path() / c.program.filename();
    std::string text = ReadFile(c.program);
    // The level goes in as the e2e runner puts it: after a byte-order mark, on the first line.
    if (c.level >= 0) text = e2e::WithOptimiserLevel(text, c.level);
    WriteFile(prog, text);
    // Assembler files the program includes lie beside it: they go along, as in the e2e runner.
    for (const auto& entry : fs::directory_iterator(c.program.parent_path()))
        if (entry.is_regular_file() && entry.path().extension() == ".inc")
            fs::copy_file(entry.path(), work.path() / entry.path().filename());
    // and those it includes from a subfolder, at the same place below.
    for (const fs::path& relative : e2e::SubfolderIncludes(c.program.parent_path(), text)) {
        fs::create_directories((work.path() / relative).parent_path());
        fs::copy_file(c.program.parent_path() / relative, work.path() / relative);
    }
    std::string said;
    platform::ProcessStatus st = platform::RunProcess(testsupport::DistFolder() / "tarvel", {"-Z", prog.string()},
                                                      platform::ChildOutput::Pipe, &said, work.path());
    if (!st.Succeeded() || said.find("PROGRAM COMPILED") == std::string::npos)
        return name + ": the compile failed\n" + said + ReadFile(fs::path(prog).replace_extension(".kve"));
    const fs::path cof = fs::path(prog).replace_extension(".cof");
    if (!fs::exists(cof)) return name + ": no COF file";
    std::string shown;
    st = platform::RunProcess("/usr/bin/gpvo", {"-f", "-s", "-t", cof.string()}, platform::ChildOutput::Pipe, &shown);
    if (!st.Succeeded()) return name + ": gpvo cannot read the COF file\n" + shown;
    const CoffView v = ReadBack(cof);
    Image hex;
    std::string error;
    if (!tools::ReadIntelHex(ReadFile(fs::path(prog).replace_extension(".hex")), hex, error))
        return name + ": HEX " + error;
    if (std::string d = ImageDiffers(v.image, hex); !d.empty())
        return name + ": the COF file's sections differ from the HEX file: " + d;
    // The .asm beside the program is the program too.
    if (std::string d = e2e::AsmAssemblesToHex(fs::path(prog).replace_extension(".asm"),
                                               fs::path(prog).replace_extension(".hex"),
                                               testsupport::DistFolder() / "Includes" / "sources");
        !d.empty())
        return name + ": " + d;
    // The program's files are still there; the compiler's temporary listing is gone.
    for (const auto& [line, address, file] : v.lines)
        if (!fs::exists(file) || fs::path(file).extension() == ".lst")
            return name + ": a line record names " + file + " (line " + std::to_string(line) + ")";
    if (v.lines.empty()) return name + ": no line records";
    // The variable listing's BIT variables: bit fields at their byte.
    const std::string lst = ReadFile(fs::path(prog).replace_extension(".lst"));
    const std::regex bitEntry(R"(;(\w+),([0-9A-F]{4})\.([0-7]),DT_BIT)");
    for (auto it = std::sregex_iterator(lst.begin(), lst.end(), bitEntry); it != std::sregex_iterator(); ++it) {
        const std::string bit = (*it)[1];
        auto found = v.symbols.find(bit);
        if (found == v.symbols.end()) return name + ": no symbol for the BIT " + bit;
        if (found->second.cls != "C_FIELD" || found->second.value != Number("0x" + (*it)[2].str()))
            return name + ": the BIT " + bit + " is no bit field at its byte (" + found->second.cls + ")";
    }
    return "";
}

class CoffOfEveryProgram : public ::testing::TestWithParam<int> {};

TEST_P(CoffOfEveryProgram, CofFileIsTheHexFile) {
    if (!fs::exists(testsupport::DistFolder() / "Includes" / "mkCoff")) GTEST_FAIL() << "no installed mkCoff";
    const std::vector<CoffCase> all = EveryProgram();
    ASSERT_GT(all.size(), 100u);
    std::vector<CoffCase> mine;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kCoffShards) mine.push_back(all[i]);
    std::vector<std::string> failures(mine.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < mine.size();) failures[i] = CheckCoffOfProgram(mine[i]);
    };
    std::thread other(worker);
    worker();
    other.join();
    for (const std::string& f : failures) EXPECT_EQ(f, "");
}

INSTANTIATE_TEST_SUITE_P(Shard, CoffOfEveryProgram, ::testing::Range(0, kCoffShards));

}  // namespace
