// The device description and the assembler include files of the Includes folder: their form,
// and every macro of the include files assembled with gpasm and run in gpsim.
#include "platform/Process.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

fs::path Sources() { return testsupport::SourceFolder() / "includes" / "sources"; }

// A file that can't be loaded is reported as a failure here, but the test goes on with whatever
// lines there are.
std::vector<std::string> Lines(const fs::path& p) {
    platform::TextList t;
    EXPECT_TRUE(t.LoadFromFile(p)) << p;
    return t.lines;
}

std::string Upper(std::string s) {
    // The cast matters for bytes above 127: toupper is undefined for negative values other than
    // EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The line as the library writer reads the device file: upper case, cut at ";" or "'".
std::string Uncommented(const std::string& line) {
    std::string u = Upper(line);
    size_t cut = u.find_first_of(";'");
    return cut == std::string::npos ? u : u.substr(0, cut);
}

// The lines between a section's start marker and its end marker (first occurrences).
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& start,
                                 const std::string& end) {
    // The result holds upper-case lines without comments and without blank lines, and neither
    // marker is part of it. Blanks in front of a removed comment remain, so a pattern that ends
    // right after the value refuses such a line.
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : lines) {
        std::string u = Uncommented(l);
        if (!in) {
            in = Upper(l).find(start) != std::string::npos;
            // The start line is skipped whole, so the search for the end marker begins on the line
            // after it.
            continue;
        }
        if (u.find(end) != std::string::npos) return out;
        if (u.find_first_not_of(" \t") != std::string::npos) out.push_back(u);
    }
    // Also reached when the start marker never appears. The failure doesn't stop the test, which
    // continues with the lines gathered so far.
    ADD_FAILURE() << "section " << start << " is not closed by " << end;
    return out;
}

TEST(DeviceFile, SectionsMarkedOnceAndInOrder) {
    auto lines = Lines(Sources() / "P18F25K20.tvl");
    std::vector<std::string> markers = {"[REGSTART]", "[REGEND]", "[INFOSTART]", "[INFOEND]",
                                        "[BITSTART]", "[BITEND]", "[DEFCONFIGSTART]", "[DEFCONFIGEND]"};
    std::vector<size_t> at;
    for (const auto& m : markers) {
        // Readers take the first line that contains a marker: it must be the marker line itself.
        size_t count = 0, first = 0;
        // Any line that contains the marker counts, in either case and even within a comment,
        // since such a line would mislead a reader that takes the first hit.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (Upper(lines[i]).find(m) != std::string::npos) {
                if (count++ == 0) first = i;
            }
        }
        EXPECT_EQ(count, 1u) << m;
        // The comparison is exact: no blanks, no comment and no lower case on a marker line.
        EXPECT_EQ(lines[first], m);
        at.push_back(first);
    }
    // Registers come before the bit entries that name them (the IDE reads the file in order).
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << markers[i];
}

TEST(DeviceFile, EveryCompilerRegisterWithItsAddress) {
    auto regs = Section(Lines(Sources() / "P18F25K20.tvl"), "[REGSTART]", "[REGEND]");
    std::map<std::string, unsigned> address;
    // Section has already turned the text into upper case, hence EQU and 0X. Exactly four
    // hexadecimal digits are asked for and nothing may follow them.
    const std::regex form(R"(^([A-Z_][A-Z0-9_]*) EQU 0X([0-9A-F]{4})$)");
    for (const auto& r : regs) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r, m, form)) << "not \"NAME EQU 0X....\": " << r;
        // emplace reports false when the name is already there, so a register defined twice fails.
        // Two names for one address are fine, as with PORTB and PORTLO at 0xF81.
        EXPECT_TRUE(address.emplace(m[1].str(), std::stoul(m[2].str(), nullptr, 16)).second) << r;
    }
    // A choice of addresses with many aliases: TRISB, DDRB and TRISLO all stand for 0xF93, and
    // WREG shares 0xFE8 with TBLPTRLHHH.
    const std::pair<const char*, unsigned> expected[] = {
        {"SSPMSK", 0xF77}, {"ANSEL", 0xF7E}, {"PORTA", 0xF80}, {"PORTB", 0xF81}, {"TRISB", 0xF93},
        {"DDRB", 0xF93}, {"EEDATL", 0xFA8}, {"EEDAT", 0xFA8}, {"TMR3LH", 0xFB3}, {"BAUDCTL", 0xFB8},
        {"CCPR2LH", 0xFBC}, {"ADCON1", 0xFC1}, {"ADRESLH", 0xFC4}, {"TMR1LH", 0xFCF}, {"LVDCON", 0xFD2},
        {"STATUS", 0xFD8}, {"FSR2LH", 0xFDA}, {"BSR", 0xFE0}, {"WREG", 0xFE8}, {"FSR0L", 0xFE9},
        {"PRODLH", 0xFF4}, {"TBLPTRLH", 0xFF7}, {"TBLPTRLHH", 0xFF8}, {"TBLPTRLHHH", 0xFE8},
        {"PC", 0xFF9}, {"TOS", 0xFFD}, {"TOSLH", 0xFFE}, {"TOSU", 0xFFF},
        {"PORTLO", 0xF81}, {"PORTHI", 0xF82}, {"TRISLO", 0xF93}, {"TRISHI", 0xF94},
    };
    for (const auto& [name, value] : expected) {
        // The name has to be checked first, because the square brackets below would add a missing
        // one with address 0.
        ASSERT_TRUE(address.count(name)) << name;
        EXPECT_EQ(address[name], value) << name;
    }
    // The compiler's whole register list is there.
    const char* all =
        "SSPMSK SLRCON CM2CON1 CM2CON0 CM1CON0 WPUB IOCB ANSEL ANSELH PORTA PORTB PORTC PORTE LATA LATB "
        "LATC LATE DDRA TRISA DDRB TRISB DDRC TRISC DDRE TRISE OSCTUNE PIE1 PIR1 IPR1 PIE2 PIR2 IPR2 EECON1 "
        "EECON2 EEDATL EEDATA EEDAT EEADR RCSTA TXSTA TXREG RCREG SPBRG SPBRGH T3CON TMR3L TMR3LH TMR3H "
        "CVRCON2 CVRCON ECCP1AS PWM1CON BAUDCON BAUDCTL PSTRCON CCP2CON CCPR2 CCPR2L CCPR2LH CCPR2H CCP1CON "
        "CCPR1 CCPR1L CCPR1LH CCPR1H ADCON2 ADCON1 ADCON0 ADRES ADRESL ADRESLH ADRESH SSPCON2 SSPCON1 "
        "SSPSTAT SSPADD SSPBUF T2CON PR2 TMR2 T1CON TMR1L TMR1LH TMR1H RCON WDTCON HLVDCON LVDCON OSCCON "
        "T0CON TMR0L TMR0LH TMR0H STATUS FSR2L FSR2LH FSR2H PLUSW2 PREINC2 POSTDEC2 POSTINC2 INDF2 BSR FSR1L "
        "FSR1LH FSR1H PLUSW1 PREINC1 POSTDEC1 POSTINC1 INDF1 WREG FSR0L FSR0LH FSR0H PLUSW0 PREINC0 POSTDEC0 "
        "POSTINC0 INDF0 INTCON3 INTCON2 INTCON PRODL PRODLH PRODH TABLAT TBLPTRL TBLPTRLH TBLPTRH TBLPTRU "
        "TBLPTRLHH TBLPTRLHHH PC PCL PCLATH PCLATU STKPTR TOS TOSL TOSLH TOSH TOSU";
    std::istringstream names(all);
    std::string n;
    int count = 0;
    while (names >> n) {
        ++count;
        EXPECT_TRUE(address.count(n)) << n;
    }
    // Guards the list itself: if a blank were lost at the end of one of the joined strings, two
    // names would merge into one and the count would drop.
    EXPECT_EQ(count, 143);
}

TEST(DeviceFile, BitsAndIdeEntriesInTheirForms) {
    auto lines = Lines(Sources() / "P18F25K20.tvl");
    std::set<std::string> bitNames;
    for (const auto& b : Section(lines, "[BITSTART]", "[BITEND]")) {
        // Blanks and tabs are removed first, so "RCIF = 5" and "RCIF=5" are equally good. The bit
        // number has to lie between 0 and 7.
        std::string compact;
        for (char c : b)
            if (c != ' ' && c != '\t') compact.push_back(c);
        EXPECT_TRUE(std::regex_match(compact, std::regex(R"([A-Z_][A-Z0-9_]*=[0-7])"))) << b;
        // The set is keyed by the name before "=", so a second entry fails even if it gives the
        // same bit number.
        EXPECT_TRUE(bitNames.insert(compact.substr(0, compact.find('='))).second) << "twice: " << b;
    }
    EXPECT_TRUE(bitNames.count("ACKEN") && bitNames.count("RCIF") && bitNames.count("TXIF"));
    auto info = Section(lines, "[INFOSTART]", "[INFOEND]");
    // Three fixed lines and at least one bit entry; stopping here keeps the indexing below within
    // the list.
    ASSERT_GE(info.size(), 4u);
    EXPECT_EQ(info[0], "CORE = 16");
    EXPECT_EQ(info[1], "BANKS = 6");
    EXPECT_EQ(info[2], "** BITNAMES **");
    // Unlike in the bit section, the blanks count here: one on each side of "=", then register,
    // dot and bit, with ", [PROTECT]" allowed at the end.
    const std::regex bit(R"(^[A-Z_][A-Z0-9_]* = [A-Z_][A-Z0-9_]*\.[0-7](, \[PROTECT\])?$)");
    for (size_t i = 3; i < info.size(); ++i) EXPECT_TRUE(std::regex_match(info[i], bit)) << info[i];
}

// The header the library writer puts in front of the include file: LIST line, registers, bits,
// LIST, the RAM map; the configuration lines follow the program.
struct Program {
    std::string head;
    std::string config;
};

// Builds the text that stands before the include file from the real device file, so a clash
// between a register or bit name and the include file shows up in the assembler.
Program DeviceHeader() {
    auto lines = Lines(Sources() / "P18F25K20.tvl");
    Program p;
    // r = DEC sets the default radix, so numbers without a prefix in the text that follows, such
    // as 96 and 255, are decimal.
    p.head = " LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON\n";
    for (const auto& r : Section(lines, "[REGSTART]", "[REGEND]")) p.head += r + "\n";
    for (const auto& b : Section(lines, "[BITSTART]", "[BITEND]")) {
        // Without its blanks the entry starts in the first column, where the assembler expects a
        // label.
        std::string compact;
        for (char c : b)
            if (c != ' ' && c != '\t') compact.push_back(c);
        p.head += compact + "\n";
    }
    // The fixed lines the library writer puts around the device description and before the
    // include file: they share the include file's name space, so clashes show here.
    p.head +=
        "LIST\n__MAXRAM  0X0FFF\n__BADRAM  0X0600-0X0F5F\n__BADRAM  0X0F83\n__BADRAM  0X0F85-0X0F88\n"
        "__BADRAM  0X0F8C-0X0F91\n__BADRAM  0X0F95-0X0F9A\n__BADRAM  0X0F9C\n__BADRAM  0X0FA3-0X0FA5\n"
        "__BADRAM  0X0FAA\n__BADRAM  0X0FD4\nDEVID1 EQU 0X3FFFFE\nDEVID2 EQU 0X3FFFFF\n";
    // The digit is appended to the text, so i = 3 gives 0X200003. This works because i stays a
    // single digit.
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        p.head += "IDLOC" + n + " EQU 0X20000" + n + "\n__IDLOC" + n + " EQU 0X20000" + n + "\n";
    }
    // The instruction shorthands near the end test or change STATUS bit 0, the carry, and bit 2,
    // the zero flag: Skpc is Btfss STATUS,0 and skips the next instruction when carry is set.
    p.head +=
        "LIST\n#define __Tarvel18 1\n#define __18F25K20 1\n#define XTAL 64\n#define _CORE 16\n"
        "#define _MAXRAM 1536\n#define _RAM_END 1536\n#define _MAXMEM 32768\n#define RAM_BANKS 6\n"
        "#define BANK0_START 96\n#define BANK0_END 255\n#define BANKA_START 0\n#define BANKA_END 0x5F\n"
        "#define PLL@REQ 1\nram_bank = 0\n#define LCD#TYPE 0\n"
        "NOLIST\nifdef HLVDCON\nNOLIST\nifndef LVDCON\nLIST\n#define LVDCON HLVDCON\nNOLIST\nendif\n"
        "NOLIST\nendif\nLIST\n"
        "#define clrw Clrf WREG\n#define negw Negf WREG\n#define Skpc Btfss STATUS,0\n"
        "#define Skpnc Btfsc STATUS,0\n#define Clrc Bcf STATUS,0\n#define Setc Bsf STATUS,0\n"
        "#define Skpz Btfss STATUS,2\n#define Skpnz Btfsc STATUS,2\n#define Clrz Bcf STATUS,2\n"
        "#define Setz Bsf STATUS,2\n";
    for (const auto& c : Section(lines, "[DEFCONFIGSTART]", "[DEFCONFIGEND]")) p.config += c + "\n";
    return p;
}

// The include file as the copier writes it: blank and comment lines dropped, trailing blanks
// cut, and with marking the directive lines wrapped in NOLIST / LIST.
std::string CopiedInclude(const std::string& file, bool mark) {
    std::string out;
    for (std::string t : Lines(Sources() / file)) {
        // Keeps the uncut line for the test of the first two columns, while t loses its trailing
        // blanks.
        std::string line = t;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
        // A line is dropped as a comment only when the semicolon is in the first or second column;
        // comments further in are passed on to the assembler.
        if (t.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) continue;
        std::string u = Upper(t);
        // Tells whether the first occurrence of the word starts before the given column, counted
        // from 0. "  ENDIF" starts at column 2 and passes the limit of 4; at column 4 it would
        // not.
        auto within = [&](const std::string& word, size_t columns) {
            size_t at = u.find(word);
            return at != std::string::npos && at < columns;
        };
        bool directive = false;
        for (const char* w : {"IFDEF ", "IFDEF\t", "IFNDEF ", "IFNDEF\t", "ELSE", "ENDIF", "IF ", "IF\t", "IF("})
            directive = directive || within(w, 4);
        // The wider limits leave room for a macro's name in front of the word. If the name pushes
        // MACRO to column 14 or later, the line is not wrapped.
        directive = directive || within("MACRO", 14) || within("ENDM", 9);
        if (mark && directive) out += "NOLIST\n" + t + "\nLIST\n";
        else out += t + "\n";
    }
    // A last LIST closes the marked text, so the listing is on again for the program that follows.
    return out + (mark ? "LIST\n" : "");
}

fs::path Runner() { return TARVEL_E2E_RUNNER; }

// The parameter is the include file's name and whether its directive lines are wrapped in NOLIST
// and LIST.
class IncludeMacros : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(IncludeMacros, EveryMacroRunsInGpsim) {
    const auto& [file, mark] = GetParam();
    platform::TempFolder temp("include-macros-");
    Program p = DeviceHeader();
    std::string body = testsupport::ReadFile(testsupport::SourceFolder() / "tests" / "tools" / "fixtures" /
                                             "include_macros.asm");
    // ReadFile gives an empty string for a missing file, and without a body the run would exercise
    // no macro at all.
    ASSERT_FALSE(body.empty());
    // The order matters: names must be defined before the include file uses them, its macros
    // before the body calls them, and END comes last.
    std::string text = p.head + CopiedInclude(file, mark) + body + p.config + "\tEND\n";
    fs::path asmFile = testsupport::WriteFile(temp.path() / "macros.asm", text);
    std::string out;
    // The runner's output is collected only to be shown when the run fails; the verdict is the
    // runner's exit status.
    auto st = platform::RunProcess(Runner(), {"--dist", testsupport::DistFolder().string(), asmFile.string()},
                                   platform::ChildOutput::Pipe, &out);
    EXPECT_TRUE(st.Succeeded()) << file << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Files, IncludeMacros,
                         ::testing::Values(std::make_pair("REG_LD16.INC", false),
                                           std::make_pair("OPT_LD16.INC", true),
                                           std::make_pair("COF_LD16.INC", true)));

TEST(IncludeFiles, TheRunTestCallsEveryMacro) {
    // A macro added to the include file without a use in the run test would go untested.
    std::string body = Upper(testsupport::ReadFile(testsupport::SourceFolder() / "tests" / "tools" / "fixtures" /
                                                   "include_macros.asm"));
    // A definition has its name in the first column, then blanks and the word macro in either
    // case; the name is the first group.
    const std::regex definition(R"(^(\S+)\s+macro\b.*)", std::regex::icase);
    int count = 0;
    for (const auto& line : Lines(Sources() / "REG_LD16.INC")) {
        std::smatch m;
        // The receivers ("kb@in#code" ...) need device waveforms: IrKeyboardRunTest runs them.
        if (!std::regex_match(line, m, definition) || m[1].str().starts_with("t@") || m[1].str().ends_with("#code"))
            continue;
        ++count;
        // A call is the name as a whole word behind a line break and at least one blank, so a
        // label of the same name in the first column does not count. Both sides are in upper case.
        std::regex call("\n\\s+" + Upper(m[1].str()) + "\\b");  // "@" is no regex operator
        EXPECT_TRUE(std::regex_search(body, call)) << m[1].str();
    }
    // The fixed number also catches a macro that disappears or that the pattern no longer
    // recognises. Receivers skipped above are not counted.
    EXPECT_EQ(count, 58);  // 48 statement macros, Label_Word, label_Pointer, num_FSR0-2, 5 jumps
}

// Two files, three receivers and both settings of the define make twelve assemblies. Each receiver
// brings its own pin definitions, the macro to expand and the label that the program calls.
TEST(IncludeFiles, ReceiversAssembleOnlyWhenTheirDefineAsksForThem) {
    // The keyboard, mouse and IRIN receivers are macros the library expands after its vectors,
    // defined only under their "#REQ" defines, with the pins and work registers of the header.
    const struct {
        const char* define;
        const char* pins;
        const char* macro;
        const char* label;
    } receivers[] = {
        {"KEYBOARD_IN#REQ", "#define KEYBOARD#DTAPORT PORTA\n#define KEYBOARD#CLKPORT PORTA\n"
                            "#define KEYBOARD#DTAPIN 0\n#define KEYBOARD#CLKPIN 1\n", "kb@in#code", "kb@in"},
        {"MOUSE_IN#REQ", "#define MOUSE#DTAPORT PORTC\n#define MOUSE#CLKPORT PORTC\n"
                         "#define MOUSE#DTAPIN 0\n#define MOUSE#CLKPIN 1\n", "mse@in#code", "mse@in"},
        {"IRIN#REQ", "#define IRIN#PORT PORTB\n#define IRIN#PIN 7\n", "ir@in#code", "ir@in"},
    };
    // Gives each work register the include file may name a location of its own, from 1 to 13.
    const std::string registers =
        "GPR = 1\nGEN = 2\nGENH = 3\nPP0 = 4\nPP0H = 5\nPP1 = 6\nPP1H = 7\nPP2 = 8\n"
        "PP2H = 9\nPP2HH = 10\nPP2HHH = 11\nPP3 = 12\nPP3H = 13\n";
    for (const char* file : {"REG_LD16.INC", "OPT_LD16.INC"})
        for (const auto& r : receivers)
            for (bool asked : {true, false}) {
                // A new folder for each assembly, so an error file left by an earlier one can't be
                // read by mistake.
                platform::TempFolder temp("include-receivers-");
                Program p = DeviceHeader();
                // The define has to come before the include text, which checks it while being
                // assembled. The pins are given in both cases, so only the define makes the
                // difference.
                std::string text = p.head + (asked ? std::string("#define ") + r.define + " 1\n" : "") + r.pins +
                                   CopiedInclude(file, std::string(file) != "REG_LD16.INC") + registers +
                                   "\tORG 0\n\tcall " + r.label + "\n\tsleep\n\t" + r.macro + " 0\n" + p.config +
                                   "\tEND\n";
                fs::path asmFile = testsupport::WriteFile(temp.path() / "hook.asm", text);
                // The -k option makes gpasm write the error file read below, and -i ignores the
                // case of names, which differs between the header and the include file.
                auto st = platform::RunProcess("/usr/bin/gpasm", {"-w", "2", "-i", "-k", asmFile.string()});
                std::string err = testsupport::ReadFile(temp.path() / "hook.err");
                // Both directions are tested: with the define the program must assemble, and
                // without it the call and the macro refer to names that don't exist, so gpasm has
                // to fail.
                EXPECT_EQ(st.Succeeded(), asked) << file << " " << r.define << ": " << err;
            }
}

TEST(IncludeFiles, OptimisedAndCoffFilesHoldTheSameMacros) {
    // Leaves out lines with a semicolon in the first column, so the files may differ in those
    // comments. Everything else has to agree exactly, including blank lines, indented comments and
    // the order of the macros.
    auto body = [](const char* file) {
        std::string out;
        for (const auto& l : Lines(Sources() / file))
            if (!l.starts_with(";")) out += l + "\n";
        return out;
    };
    EXPECT_EQ(body("OPT_LD16.INC"), body("REG_LD16.INC"));
    EXPECT_EQ(body("COF_LD16.INC"), body("REG_LD16.INC"));
}

}  // namespace
