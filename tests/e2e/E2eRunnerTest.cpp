// The e2e runner's readers: expectations, gpasm's listing, the variable listing, gpsim's dump.
#include "tests/e2e/E2eRunner.h"
#include "tests/e2e/Ks0108Model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

TEST(E2eRunner, SkipFollowedByBankSelect) {
    struct Case {
        const char* text;
        const char* found;
    };
    const Case cases[] = {
        // The compiler's own spelling, its optimiser's, and the header's shorthands.
        {"\tMovff _A,BB\n\tBtfsc BB,7\n\tMovlb 1\n\tNegf BB\n",
         "line 2: BTFSC BB,7 is followed by MOVLB 1 (line 3)"},
        {"        BTFSS STATUS,0,0\n        MOVLB 2\n", "line 1: BTFSS STATUS,0,0 is followed by MOVLB 2 (line 2)"},
        {"\tSkpnz\n\tMovlb 0\n", "line 1: SKPNZ is followed by MOVLB 0 (line 2)"},
        {"\tDecfsz N,F\n\tmovlb 3\n", "line 1: DECFSZ N,F is followed by MOVLB 3 (line 2)"},
        {"\tTstfsz X,0\n\tMovlb 4\n", "line 1: TSTFSZ X,0 is followed by MOVLB 4 (line 2)"},
        {"\tCpfseq X\n\tMovlb 5\n", "line 1: CPFSEQ X is followed by MOVLB 5 (line 2)"},
        {"\tInfsnz X,F\n\tMovlb 1\n", "line 1: INFSNZ X,F is followed by MOVLB 1 (line 2)"},
        // Lines that are no instruction are looked through; a second skip is skipped itself.
        {"\tBtfsc X,1\nram_bank = 1\nF1_000004 EQU $ ; B = 1\nLBL\n; note\n\n\tMovlb 1\n",
         "line 1: BTFSC X,1 is followed by MOVLB 1 (line 7)"},
        {"\tBtfsc X,1\n\tBtfss Y,2\n\tMovlb 1\n", "line 2: BTFSS Y,2 is followed by MOVLB 1 (line 3)"},
        // Fine: the select before the skip, an instruction between, a select after a label line
        // that only follows an instruction, a comment naming both.
        {"\tMovlb 1\n\tBtfsc BB,7\n\tNegf BB\n", ""},
        {"\tBtfsc X,1\n\tBsf Y,1\n\tMovlb 2\n", ""},
        {"\tBtfsc X,1\n\tF@Call r\n\tMovlb 2\n", ""},
        {"\tNop ; Btfsc X,1\n\tMovlb 2 ; after Btfsc\n", ""},
        {"#define Skpnc Btfsc STATUS,0\n\tMovlb 2\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(e2e::SkipFollowedByBankSelect(c.text), c.found) << c.text;
}

TEST(E2eRunner, ValuesInEveryForm) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"55", 55}, {"-2", -2}, {"$FF", 255}, {"0x1234", 0x1234}, {"%101", 5},
        {"12a", std::nullopt}, {"$", std::nullopt}, {"%102", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(e2e::ParseValue(text), value) << text;
}

TEST(E2eRunner, ExpectationsFromBasicAndAssemblerComments) {
    auto ex = e2e::ParseExpectations(
        "' EXPECT SUM = 55\n"
        "x = 1 ' expect Count=$10\n"
        "; EXPECT _B = -1\n"
        "' E2E-CYCLES 123\n"
        "' E2E-GPSIM  portb = 0x55  \n"
        "' an EXPECT in running text is no expectation\n"
        "' EXPECT broken\n"
        "' EXPECT ARR[2] = 5\n"
        "' EXPECT PI = 3.25 ~ 0.01\n"
        "' EXPECT PI = 3.25 ~ -1\n"
        "' E2E-CYCLES 99999999999999999999\n"
        "' EXPECT A[9999999] = 1\n");
    ASSERT_EQ(ex.expectations.size(), 5u);
    EXPECT_EQ(ex.expectations[3].name, "ARR");
    EXPECT_EQ(ex.expectations[3].index, 2);
    EXPECT_EQ(ex.expectations[4].real, 3.25);
    EXPECT_EQ(ex.expectations[4].tolerance, 0.01);
    EXPECT_EQ(ex.expectations[0].name, "SUM");
    EXPECT_EQ(ex.expectations[0].value, 55);
    EXPECT_EQ(ex.expectations[1].name, "COUNT");
    EXPECT_EQ(ex.expectations[1].value, 16);
    EXPECT_EQ(ex.expectations[1].line, 2);
    EXPECT_EQ(ex.expectations[2].value, -1);
    EXPECT_EQ(ex.cycles, 123u);
    EXPECT_EQ(ex.gpsimLines, std::vector<std::string>{"portb = 0x55"});
    // A malformed expectation is an error, never silently dropped.
    ASSERT_EQ(ex.errors.size(), 4u);
    EXPECT_NE(ex.errors[0].find("line 7"), std::string::npos);
    EXPECT_NE(ex.errors[1].find("line 10"), std::string::npos);
}

TEST(E2eRunner, TextExpectations) {
    auto ex = e2e::ParseExpectations(
        "' EXPECT S = \"Hello World\"\n"
        "' EXPECT E = \"\"\n"
        "' EXPECT Q = \"a\\\"b\\\\c\"\n"
        "' EXPECT S = \"open\n");
    ASSERT_EQ(ex.expectations.size(), 3u);
    EXPECT_EQ(ex.expectations[0].kind, e2e::Expectation::Kind::Text);
    EXPECT_EQ(ex.expectations[0].name, "S");
    EXPECT_EQ(ex.expectations[0].valueText, "Hello World");
    EXPECT_EQ(ex.expectations[1].valueText, "");
    EXPECT_EQ(ex.expectations[2].valueText, "a\"b\\c");
    ASSERT_EQ(ex.errors.size(), 1u);  // an unclosed quote
}

// The bytes a text cannot hold as it stands: \t, \r, \n and \xNN give the byte itself; any other
// escape, \x with fewer than two hexadecimal digits and \x00 (the zero ends the text) are errors.
TEST(E2eRunner, TextExpectationEscapes) {
    struct Row {
        const char* line;
        const char* bytes;  // nullptr: an error of that line
    };
    const Row rows[] = {
        {"' EXPECT S = \"a\\tb\"", "a\tb"},
        {"' EXPECT S = \"\\r\\n\"", "\r\n"},
        {"' EXPECT S = \"x\\x01\\x7fY\\xE9\"", "x\x01\x7fY\xE9"},
        {"' EXPECT S = \"\\x41\\x4a\"", "AJ"},
        {"' EXPECT S = \"\\\\x41\"", "\\x41"},
        {"' EXPECT S = \"\\q\"", nullptr},
        {"' EXPECT S = \"\\x4\"", nullptr},
        {"' EXPECT S = \"\\xG1\"", nullptr},
        {"' EXPECT S = \"a\\x00\"", nullptr},
    };
    for (const Row& r : rows) {
        const auto ex = e2e::ParseExpectations(std::string(r.line) + "\n");
        if (r.bytes == nullptr) {
            EXPECT_TRUE(ex.expectations.empty()) << r.line;
            ASSERT_EQ(ex.errors.size(), 1u) << r.line;
            EXPECT_NE(ex.errors[0].find("line 1: cannot read the text expectation"), std::string::npos) << ex.errors[0];
            continue;
        }
        ASSERT_EQ(ex.expectations.size(), 1u) << r.line;
        EXPECT_EQ(ex.expectations[0].valueText, r.bytes) << r.line;
    }
}

// The text's bytes are compared with the variable's: a tab, a carriage return and a byte above 127
// in RAM meet their escapes; a failure shows both sides with \xNN for such bytes.
TEST(E2eRunner, TextExpectationsCompareBytes) {
    e2e::Listing lst;
    lst.symbols = {{"S", "00000100"}};
    std::vector<uint8_t> ram(0x1000, 0);
    const std::string held = "a\tb\rc\xE9\x01";
    for (size_t k = 0; k < held.size(); ++k) ram[0x100 + k] = static_cast<uint8_t>(held[k]);
    const std::map<std::string, e2e::VariablePlace> none;
    auto ex = e2e::ParseExpectations("' EXPECT S = \"a\\tb\\rc\\xe9\\x01\"\n");
    ASSERT_EQ(ex.expectations.size(), 1u);
    e2e::Outcome o = e2e::CheckText(ex.expectations[0], none, lst, ram);
    EXPECT_TRUE(o.ok) << o.report;
    EXPECT_EQ(o.report, "S = \"a\\x09b\\x0Dc\\xE9\\x01\"");
    // The display form itself is another text: "\\x09" is four characters, not a tab.
    ex = e2e::ParseExpectations("' EXPECT S = \"a\\\\x09b\\rc\\xe9\\x01\"\n");
    ASSERT_EQ(ex.expectations.size(), 1u);
    EXPECT_FALSE(e2e::CheckText(ex.expectations[0], none, lst, ram).ok);
    // A failure of the whole program names the expected bytes in the same form.
    ex = e2e::ParseExpectations("' EXPECT S = \"a\\tb\"\n");
    ASSERT_EQ(ex.expectations.size(), 1u);
    e2e::LevelRun run;
    run.ran = true;
    run.outcomes = {e2e::CheckText(ex.expectations[0], none, lst, ram)};
    const auto failures = e2e::CompareLevels("p.bas", ex, {{0, run}});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("S expected \"a\\x09b\"\n    level 0: S = \"a\\x09b\\x0Dc\\xE9\\x01\""), std::string::npos)
        << failures[0];
}

// A macro whose body switches the listing off: the run's copy lists every line after the call,
// so the halts after it are found; a macro's own body is left as it is.
TEST(E2eRunner, TheRunsCopyIsListedAfterEveryLineOfCode) {
    EXPECT_EQ(e2e::ListedThroughout("ADD7 macro\n local here\n NOLIST\nhere nop\n endm\n; a comment\n\n ADD7\n"
                                    "Kv@lb1 sleep\n bra Kv@lb1\n__EOF\n"),
              "ADD7 macro\n local here\n NOLIST\nhere nop\n endm\n\tLIST\n; a comment\n\n ADD7\n\tLIST\n"
              "Kv@lb1 sleep\n\tLIST\n bra Kv@lb1\n\tLIST\n__EOF\n\tLIST\n");
    // Definitions in any letter case, the name after the word too ("macro" as the first word).
    EXPECT_EQ(e2e::ListedThroughout("M1 MACRO\n nop\n ENDM\n M1\n"), "M1 MACRO\n nop\n ENDM\n\tLIST\n M1\n\tLIST\n");
}

TEST(E2eRunner, ListingStopsAndSymbols) {
    auto lst = e2e::ParseListing(
        "LOC    OBJECT CODE    LINE  SOURCE TEXT\n"
        "000000 0E05           00007         movlw 5\n"
        "000002 0003           00008         sleep\n"
        "000004 D7FE           00009         bra $-2\n"
        "000006 EF00 F000      00010         goto 0\n"
        "00000A D7FF           00011 Kv@lb1  bra Kv@lb1\n"
        "00000C 0E01           00012         movlw 1\n"
        "00000E                00013 __EOF\n"
        "000010 0003           00014         dw 3\n"
        "SYMBOL TABLE\n"
        "  LABEL                             VALUE\n"
        "\n"
        "FLAG                              VAR1,3\n"
        "Sum                               00000060\n"
        "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n"
        "0000 : XXXXXXXX-------- ---------------- ---------------- ----------------\n");
    // SLEEP and BRA $; data after __EOF may add a harmless one. The last instruction before __EOF
    // is no stop here: the program has halts of its own, and that instruction may be the RETURN of
    // a subroutine placed after END.
    std::vector<uint32_t> stops = {2, 0xA, 0x10};
    EXPECT_EQ(lst.stopAddresses, stops);
    // STOP's loop with a bank select in it: the BRA back to the MOVLB is a halt.
    auto stop = e2e::ParseListing(
        "000000 0E05           00007         movlw 5\n"
        "000002                00008 Kv@lb5\n"
        "000002 0100           00009         MOVLB 0\n"
        "000004 D7FE           00010         BRA Kv@lb5\n"
        "000006 0012           00011         return\n"
        "000008                00012 __EOF\n");
    EXPECT_EQ(stop.stopAddresses, std::vector<uint32_t>{4});
    EXPECT_EQ(stop.loopAddresses, std::vector<uint32_t>{4});
    // Without any halt, the last instruction before __EOF is the end.
    auto bare = e2e::ParseListing(
        "000000 0E05           00007         movlw 5\n"
        "000002 0012           00008         return\n"
        "000004                00009 __EOF\n");
    EXPECT_EQ(bare.stopAddresses, std::vector<uint32_t>{2});
    EXPECT_EQ(lst.symbols.at("SUM"), "00000060");
    EXPECT_EQ(lst.symbols.at("FLAG"), "VAR1,3");
    EXPECT_EQ(lst.symbols.count("0000"), 0u);

    // Registers the program does not name come from the device description; the listing's own stay.
    lst.symbols["PORTB"] = "00000099";
    e2e::AddDeviceRegisters(lst, "[INFOSTART]\nINFO EQU 0X1\n[INFOEND]\n[REGSTART]\nADCON2 EQU 0X0FC0\n"
                                 "PORTB EQU 0X0F81\n; a comment\n[REGEND]\nLATE EQU 0X0F8D\n"
                                 "[BITSTART]\nOV = 3\nGIE=7\nNOT A BIT\n[BITEND]\nLATER = 1\n");
    EXPECT_EQ(lst.bitNames, (std::set<std::string>{"OV", "GIE"}));
    EXPECT_EQ(lst.symbols.count("OV"), 0u);
    EXPECT_EQ(lst.symbols.at("ADCON2"), "00000FC0");
    EXPECT_EQ(lst.symbols.at("PORTB"), "00000099");
    EXPECT_EQ(lst.symbols.count("INFO"), 0u);
    EXPECT_EQ(lst.symbols.count("LATE"), 0u);
}

TEST(E2eRunner, VariablesFromListingThenSymbols) {
    auto vars = e2e::ParseVariableListing(
        ";[Variable Listing]\n;SUM,0060,DT_WORD,2\n;A,0062,DT_BYTE,1\n;F1,0063.5,DT_BIT\n"
        ";ARR,0070,DT_BYTE,10\n;X,0080,DT_MCHP_FLOAT,4\n;WARR,0090,DT_WORD,6\n;S,00A0,DT_STRING,8\n"
        ";[End Listing]\n;LATE,0090,DT_BYTE,1\n");
    e2e::Listing lst;
    lst.symbols = {{"W1", "00000100"}, {"W1H", "00000101"}, {"_B", "00000005"},
                   {"N", "00000004"}, {"_N", "00000010"}, {"_NH", "00000011"},
                   {"BITX", "W1,2"}, {"TEXT", "hello"}, {"OV", "00000003"}, {"_OV", "00000020"},
                   {"_OVH", "00000021"}};
    lst.bitNames = {"N", "OV"};
    std::string error;
    auto p = e2e::ResolveVariable("sum", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x60, 0x61}));
    p = e2e::ResolveVariable("F1", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bit, 5);
    p = e2e::ResolveVariable("W1", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x100, 0x101}));
    p = e2e::ResolveVariable("B", -1, vars, lst, error);  // one-letter names carry a leading "_"
    ASSERT_TRUE(p);
    EXPECT_EQ(p->address, 5u);
    // N is also the device file's bit number of the negative flag: the variable is _N.
    p = e2e::ResolveVariable("N", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x10, 0x11}));
    // So is a longer register-bit name: OV is STATUS bit 3, the variable _OV.
    p = e2e::ResolveVariable("ov", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x20, 0x21}));
    p = e2e::ResolveVariable("BITX", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bit, 2);
    p = e2e::ResolveVariable("X", -1, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isFloat);
    p = e2e::ResolveVariable("ARR", 9, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x79}));
    p = e2e::ResolveVariable("WARR", 2, vars, lst, error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->bytes, (std::vector<uint32_t>{0x94, 0x95}));
    const std::pair<const char*, int> bad[] = {
        {"ARR", -1}, {"ARR", 10}, {"WARR", 3}, {"SUM", 1}, {"S", -1}, {"TEXT", -1}, {"NOWHERE", -1},
        {"LATE", -1}, {"W1", 0},
    };
    for (const auto& [name, index] : bad) {
        error.clear();
        EXPECT_FALSE(e2e::ResolveVariable(name, index, vars, lst, error)) << name << "[" << index << "]";
        EXPECT_FALSE(error.empty());
    }
}

TEST(E2eRunner, MicrochipFloats) {
    const uint8_t pi[4] = {0x80, 0x49, 0x0F, 0xDB};
    EXPECT_NEAR(e2e::DecodeMicrochipFloat(pi), 3.14159265, 1e-7);
    const uint8_t minusHalf[4] = {0x7E, 0x80, 0x00, 0x00};
    EXPECT_EQ(e2e::DecodeMicrochipFloat(minusHalf), -0.5);
    const uint8_t zero[4] = {0x00, 0x80, 0x12, 0x34};  // exponent 0 is zero whatever follows
    EXPECT_EQ(e2e::DecodeMicrochipFloat(zero), 0.0);
}

TEST(E2eRunner, ComparingValuesByType) {
    std::vector<uint8_t> ram(16);
    ram[0] = 0xFE;
    ram[1] = 0xFF;
    ram[2] = 0x08;
    ram[4] = 0x80, ram[5] = 0x49, ram[6] = 0x0F, ram[7] = 0xDB;
    e2e::VariablePlace word;
    word.bytes = {0, 1};
    e2e::VariablePlace bit;
    bit.bytes = {2};
    bit.bit = 3;
    e2e::VariablePlace real;
    real.bytes = {4, 5, 6, 7};
    real.isFloat = true;
    e2e::VariablePlace symbolFloat;  // four bytes from the symbol table, no listing type
    symbolFloat.type = "symbol";
    symbolFloat.bytes = {4, 5, 6, 7};
    e2e::VariablePlace outside;
    outside.bytes = {16};
    auto expect = [](const std::string& line) {
        auto ex = e2e::ParseExpectations("' EXPECT " + line + "\n");
        EXPECT_TRUE(ex.errors.empty()) << line;
        return ex.expectations.at(0);
    };
    std::string report;
    EXPECT_TRUE(e2e::CheckExpectation(expect("W = -2"), word, ram, report)) << report;
    EXPECT_TRUE(e2e::CheckExpectation(expect("W = 65534"), word, ram, report)) << report;
    EXPECT_FALSE(e2e::CheckExpectation(expect("W = 65535"), word, ram, report));
    EXPECT_FALSE(e2e::CheckExpectation(expect("W = 65536"), word, ram, report));  // does not fit
    EXPECT_FALSE(e2e::CheckExpectation(expect("W = 1.5"), word, ram, report));    // no integer
    EXPECT_TRUE(e2e::CheckExpectation(expect("F = 1"), bit, ram, report)) << report;
    EXPECT_FALSE(e2e::CheckExpectation(expect("F = 2"), bit, ram, report));
    EXPECT_TRUE(e2e::CheckExpectation(expect("PI = 3.1415927"), real, ram, report)) << report;
    EXPECT_FALSE(e2e::CheckExpectation(expect("PI = 3.1416"), real, ram, report));
    EXPECT_TRUE(e2e::CheckExpectation(expect("PI = 3.14 ~ 0.01"), real, ram, report)) << report;
    EXPECT_FALSE(e2e::CheckExpectation(expect("PI = 3"), real, ram, report));
    EXPECT_TRUE(e2e::CheckExpectation(expect("F = 3.1415927"), symbolFloat, ram, report)) << report;
    EXPECT_FALSE(e2e::CheckExpectation(expect("F = 3.5"), symbolFloat, ram, report));
    EXPECT_TRUE(e2e::CheckExpectation(expect("F = 3675212160"), symbolFloat, ram, report)) << report;  // as a dword
    EXPECT_FALSE(e2e::CheckExpectation(expect("X = 0"), outside, ram, report));
}

TEST(E2eRunner, RamDumpAfterMarker) {
    std::string out = "0000:  11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11    ................\n"
                      "**gpsim> ==M==\n"
                      "       00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
                      "0000:  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f    ................\n"
                      "0010:  10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e ff    ................\n";
    auto ram = e2e::ParseRamDump(out, "==M==");
    ASSERT_EQ(ram.size(), 32u);
    EXPECT_EQ(ram[0], 0);
    EXPECT_EQ(ram[17], 0x11);
    EXPECT_EQ(ram[31], 0xFF);
    EXPECT_TRUE(e2e::ParseRamDump(out, "==missing==").empty());
}

}  // namespace

TEST(E2eRunner, ReachingTheEndCanBeTheExpectation) {
    auto ex = e2e::ParseExpectations("GOTO A\nA:\nEND\n' EXPECT END\n");
    EXPECT_TRUE(ex.expectEnd);
    EXPECT_TRUE(ex.expectations.empty());
    EXPECT_TRUE(ex.errors.empty());
    // Only the bare word: anything after it is a malformed expectation, not an end.
    ex = e2e::ParseExpectations("' EXPECT END here\n' EXPECT ENDING = 3\n");
    EXPECT_FALSE(ex.expectEnd);
    EXPECT_EQ(ex.errors.size(), 1u);
    ASSERT_EQ(ex.expectations.size(), 1u);
    EXPECT_EQ(ex.expectations[0].name, "ENDING");
}

// A program that loops for ever (the board's blink) is stopped after its cycles and checked
// there; E2E-CYCLES alone is a budget the program must end within.
TEST(E2eRunner, AProgramThatRunsForEverStopsAfterItsCycles) {
    auto ex = e2e::ParseExpectations("MAIN: GOTO MAIN\n' E2E-RUN-CYCLES 16000000\n' EXPECT PIN RB0 = Z\n");
    EXPECT_TRUE(ex.runsForEver);
    EXPECT_EQ(ex.cycles, 16000000u);
    EXPECT_TRUE(ex.errors.empty());
    ex = e2e::ParseExpectations("' E2E-CYCLES 500\n");
    EXPECT_FALSE(ex.runsForEver);
    EXPECT_EQ(ex.cycles, 500u);
    ex = e2e::ParseExpectations("' E2E-RUN-CYCLES many\n");
    EXPECT_FALSE(ex.runsForEver);
    EXPECT_EQ(ex.errors.size(), 1u);
}

TEST(E2eRunner, CompileSummaryAndOptimiserLevel) {
    auto s = e2e::ParseCompileSummary("18F25K20,140,5,64");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->codeSize, 140u);
    EXPECT_EQ(s->ramBytes, 5u);
    EXPECT_EQ(s->mhz, 64u);
    for (const char* bad : {"ERROR", "18F25K20,140,5", "18F25K20,1 40,5,64", "18F2520,140,5,64", ""})
        EXPECT_FALSE(e2e::ParseCompileSummary(bad)) << bad;
    EXPECT_TRUE(e2e::DeclaresOptimiserLevel("DIM A AS BYTE\n  declare Optimiser_Level = 2\n"));
    EXPECT_FALSE(e2e::DeclaresOptimiserLevel("DECLARE XTAL = 20\n' DECLARE OPTIMISER_LEVEL = 0\n"));
}

TEST(E2eRunner, LevelsMustAgreeAndLevelOneMustNotGrow) {
    auto ex = e2e::ParseExpectations("' EXPECT A = 5\n' EXPECT B = 6\n");
    auto run = [](uint32_t size, bool a, bool b, uint32_t longJumps = 1) {
        e2e::LevelRun r;
        r.ran = true;
        r.summary = e2e::CompileSummary{size, 2, 64};
        r.longJumps = longJumps;
        r.outcomes = {{a, a ? "A = 5" : "A = 4 (0x04), expected 5"}, {b, "B = 6"}};
        return r;
    };
    EXPECT_TRUE(e2e::CompareLevels("p.bas", ex, {{0, run(100, true, true)}, {1, run(90, true, true)}}).empty());

    // A value wrong at one level names the expectation and shows what each level had.
    auto f = e2e::CompareLevels("p.bas", ex, {{0, run(100, false, true)}, {1, run(90, true, true)}});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("p.bas:1: A expected 5"), std::string::npos) << f[0];
    EXPECT_NE(f[0].find("level 0: A = 4 (0x04), expected 5"), std::string::npos) << f[0];
    EXPECT_NE(f[0].find("level 1: A = 5"), std::string::npos) << f[0];

    // Equal sizes while level 0 had far jumps (all out of reach of the short forms): a note, and the
    // program passes on its values.
    std::vector<std::string> notes;
    f = e2e::CompareLevels("p.bas", ex, {{0, run(100, true, true)}, {1, run(100, true, true)}}, &notes);
    EXPECT_TRUE(f.empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("not smaller"), std::string::npos) << notes[0];
    // A value wrong at level 3 alone fails the program like one wrong at level 0.
    f = e2e::CompareLevels("p.bas", ex, {{0, run(100, true, true)}, {1, run(90, true, true)}, {2, run(90, true, true)},
                                         {3, run(90, false, true)}});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("level 3: A = 4 (0x04), expected 5"), std::string::npos) << f[0];
    // Straight-line code without a far GOTO or CALL may stay the same size, but never grow.
    EXPECT_TRUE(e2e::CompareLevels("p.bas", ex, {{0, run(100, true, true, 0)}, {1, run(100, true, true)}}).empty());
    EXPECT_EQ(e2e::CompareLevels("p.bas", ex, {{0, run(100, true, true, 0)}, {1, run(102, true, true)}}).size(), 1u);

    // A run that never got to the end is reported with its reason; its outcomes are not read.
    e2e::LevelRun broken;
    broken.failure = "the program did not compile";
    f = e2e::CompareLevels("p.bas", ex, {{0, broken}, {1, run(90, true, true)}});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("(level 0): the program did not compile"), std::string::npos) << f[0];
}

TEST(E2eRunner, FarJumpsAndCallsInAListing) {
    auto lst = e2e::ParseListing(
        "000000 EF20 F000      00007         goto 0x40\n"
        "000004 EC20 F000      00008         call 0x40\n"
        "000020 EF20 F000      00008         goto 0x40\n"
        "000008 ED20 F000      00009         call 0x40,1\n"
        "00000C D7FF           00010         bra $\n"
        "00000E EE00 F000      00011         lfsr 0,0\n");
    // The reset vector's GOTO at 0 is not counted: no level shortens it.
    EXPECT_EQ(lst.longJumps, 3u);
}

namespace {

TEST(E2eRunner, DeviceExpectations) {
    auto ex = e2e::ParseExpectations(
        "' EXPECT TRISA.1 = 0\n"
        "' EXPECT CYCLES FROM L1 TO L2 = 7989009\n"
        "' EXPECT PIN RB0 = Z 0 1\n"
        "' EXPECT PIN rc7 CYCLES = * 1 200\n"
        "' EXPECT SLEEPS = 20\n"
        "' EXPECT PIN RB0 = Z 2\n"
        "' EXPECT PIN RD0 = Z\n"
        "' EXPECT PIN RB0 CYCLES = x\n");
    ASSERT_EQ(ex.expectations.size(), 5u);
    EXPECT_EQ(ex.errors.size(), 3u);
    using K = e2e::Expectation::Kind;
    EXPECT_EQ(ex.expectations[0].name, "TRISA");
    EXPECT_EQ(ex.expectations[0].bit, 1);
    EXPECT_EQ(ex.expectations[1].kind, K::Cycles);
    EXPECT_EQ(ex.expectations[1].to, "L2");
    EXPECT_EQ(ex.expectations[1].value, 7989009);
    EXPECT_EQ(ex.expectations[2].kind, K::Pin);
    EXPECT_EQ(ex.expectations[2].items, (std::vector<std::string>{"Z", "0", "1"}));
    EXPECT_EQ(ex.expectations[3].kind, K::PinCycles);
    EXPECT_EQ(ex.expectations[3].name, "RC7");
    EXPECT_EQ(ex.expectations[4].kind, K::Sleeps);
    EXPECT_EQ(ex.expectations[4].value, 20);
}

// A register of the device reads alone, though the compiler names its high byte NAME + "H" for
// the WORD form (TMR1LH for TMR1H); the compiler's WORD name of a pair (ADRES at ADRESL's address)
// and a WORD variable read both bytes.
TEST(E2eRunner, ARegisterIsReadAlone) {
    e2e::Listing lst;
    lst.symbols = {{"TMR1L", "00000FCE"},  {"TMR1LH", "00000FCF"}, {"TMR1H", "00000FCF"}, {"ADRESL", "00000FC3"},
                   {"ADRESLH", "00000FC4"}, {"ADRES", "00000FC3"},  {"ADRESH", "00000FC4"}, {"CCPR1H", "00000FBF"}, {"PRODL", "00000FF3"}, {"PRODLH", "00000FF4"},
                   {"FSR0L", "00000FE9"},  {"FSR0LH", "00000FEA"}, {"CCPR1L", "00000FBE"}, {"CCPR1LH", "00000FBF"},
                   {"CCPR1", "00000FBE"},  {"SPBRG", "00000FAF"},  {"SPBRGH", "00000FB0"}, {"W1", "00000100"},
                   {"W1H", "00000101"}};
    const std::map<std::string, e2e::VariablePlace> none;
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {
        {"TMR1L", {0xFCE}}, {"ADRESL", {0xFC3}},  {"PRODL", {0xFF3}},         {"FSR0L", {0xFE9}},
        {"CCPR1L", {0xFBE}}, {"SPBRG", {0xFAF}},  {"TMR1H", {0xFCF}},         {"ADRES", {0xFC3, 0xFC4}},
        {"CCPR1", {0xFBE, 0xFBF}}, {"W1", {0x100, 0x101}},
    };
    std::vector<uint8_t> ram(0x1000, 0);
    ram[0xFCE] = 5;
    ram[0xFCF] = 9;
    for (const auto& [name, bytes] : cases) {
        std::string error;
        const auto p = e2e::ResolveVariable(name, -1, none, lst, error);
        ASSERT_TRUE(p) << name << ": " << error;
        EXPECT_EQ(p->bytes, bytes) << name;
    }
    auto ex = e2e::ParseExpectations("' EXPECT TMR1L = 5\n");
    ASSERT_EQ(ex.expectations.size(), 1u);
    std::string error, report;
    const auto p = e2e::ResolveVariable("TMR1L", -1, none, lst, error);
    ASSERT_TRUE(p);
    EXPECT_TRUE(e2e::CheckExpectation(ex.expectations[0], *p, ram, report)) << report;
}

// A failed STRING expectation shows the value up to its zero byte; "(no zero byte)" only when the
// variable's bytes (or 256, when the listing does not say) hold none.
TEST(E2eRunner, AFailedTextShowsTheValueUpToItsZero) {
    e2e::Listing lst;
    lst.symbols = {{"S", "00000100"}, {"T", "00000200"}};
    const auto variables = e2e::ParseVariableListing(";[Variable Listing]\n;U,0300,DT_STRING,4\n;[End Listing]\n");
    std::vector<uint8_t> ram(0x1000, 'x');
    const std::string twelve = "ABCDEFabcdef";
    for (size_t k = 0; k < twelve.size(); ++k) ram[0x100 + k] = static_cast<uint8_t>(twelve[k]);
    ram[0x100 + twelve.size()] = 0;
    struct Row {
        const char* line;
        bool ok;
        const char* report;
    };
    const Row rows[] = {
        {"' EXPECT S = \"ABCDEFabcd\"\n", false, "S = \"ABCDEFabcdef\""},
        {"' EXPECT S = \"ABCDEFabcdef\"\n", true, "S = \"ABCDEFabcdef\""},
        {"' EXPECT S = \"A\"\n", false, "S = \"ABCDEFabcdef\""},
        {"' EXPECT T = \"xx\"\n", false, " (no zero byte)"},
        {"' EXPECT U = \"x\"\n", false, "U = \"xxxx\" (no zero byte)"},
    };
    for (const Row& r : rows) {
        auto ex = e2e::ParseExpectations(r.line);
        ASSERT_EQ(ex.expectations.size(), 1u) << r.line;
        const e2e::Outcome o = e2e::CheckText(ex.expectations[0], variables, lst, ram);
        EXPECT_EQ(o.ok, r.ok) << r.line << o.report;
        EXPECT_NE(o.report.find(r.report), std::string::npos) << r.line << o.report;
        if (r.ok || std::string(r.line).find(" S ") != std::string::npos)
            EXPECT_EQ(o.report.find("no zero byte"), std::string::npos) << o.report;
    }
    // 256 bytes and no zero among them: the value is shown whole.
    auto ex = e2e::ParseExpectations("' EXPECT T = \"xx\"\n");
    EXPECT_EQ(e2e::CheckText(ex.expectations[0], variables, lst, ram).report,
              "T = \"" + std::string(256, 'x') + "\" (no zero byte)");
}

// A configuration byte of the HEX file by its register name; its value is a byte.
TEST(E2eRunner, ConfigurationByteExpectations) {
    auto ex = e2e::ParseExpectations(
        "' EXPECT CONFIG1H = $06\n"
        "' EXPECT config7l = 15\n"
        "' EXPECT CONFIG1H = 256\n"
        "' EXPECT CONFIG1H = x\n");
    using K = e2e::Expectation::Kind;
    ASSERT_EQ(ex.expectations.size(), 2u);
    EXPECT_EQ(ex.errors.size(), 2u);
    EXPECT_EQ(ex.expectations[0].kind, K::Config);
    EXPECT_EQ(ex.expectations[0].name, "CONFIG1H");
    EXPECT_EQ(ex.expectations[0].value, 6);
    EXPECT_EQ(ex.expectations[1].name, "CONFIG7L");
    EXPECT_EQ(ex.expectations[1].value, 15);
    // No such configuration register: a variable's name like any other.
    ex = e2e::ParseExpectations("' EXPECT CONFIG8H = 1\n");
    ASSERT_EQ(ex.expectations.size(), 1u);
    EXPECT_EQ(ex.expectations[0].kind, K::Value);
}

// gpsim's write log replayed into a pin's states: a latch write while the pin is an input does
// not change it; a write to the port goes to the latch; only changes count.
TEST(E2eRunner, PinStatesFromTheWriteLog) {
    const std::string log =
        "0x0000000000000011 p18f2520 0x005E 0x9093 bcf\ttrisb,0,0\n"
        "  Wrote: 0x00FE to trisb(0x0F93) was 0x00FF\n"
        "0x0000000000000012 p18f2520 0x0060 0x808A bsf\tlatb,0,0\n"
        "  Wrote: 0x0001 to latb(0x0F8A) was 0x0000\n"
        "  Wrote: 0x0002 to intcon(0x0FF2) was 0x0000\n"
        "0x0000000000000020 p18f2520 0x0062 0x8281 bsf\tportb,1,0\n"
        "  Wrote: 0x0003 to portb(0x0F81) was 0x0001\n"
        "0x0000000000000030 p18f2520 0x0064 0x9081 bcf\tportb,0,0\n"
        "  Wrote: 0x00?2 to portb(0x0F81) was 0x0003\n";
    const auto writes = e2e::ParseRegisterLog(log);
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[4].value, 2u);
    const auto rb0 = e2e::PinStates("RB0", writes);
    ASSERT_EQ(rb0.size(), 4u);
    EXPECT_EQ(rb0[1], (std::pair<uint64_t, std::string>{0x11, "0"}));
    EXPECT_EQ(rb0[2], (std::pair<uint64_t, std::string>{0x12, "1"}));
    EXPECT_EQ(rb0[3], (std::pair<uint64_t, std::string>{0x30, "0"}));
    EXPECT_EQ(e2e::PinStates("RB1", writes).size(), 1u);  // its latch was set, but it stayed an input
    EXPECT_TRUE(e2e::PinStates("RX9", writes).empty());
}

// BSF and BCF beside the oscillator's pins of port A: gpsim logs the digit of the bit written as
// "?" (HIGH 12 is BSF PORTA,4, logged 0x?0), and RA4 read as 0 though the program read 16 back.
// The instruction names its bit; the other "?" bits keep the latch's value.
TEST(E2eRunner, ABitWrittenBesideUnknownBitsIsTheInstructionsOwn) {
    const std::string log =
        "0x000000000000000C p18f2520 0x001E 0x9892 bcf\ttrisa,4,0\n"
        "  Wrote: 0x006F to trisa(0x0F92) was 0x007F\n"
        "0x000000000000000D p18f2520 0x0020 0x8880 bsf\tporta,4,0\n"
        "  Wrote: 0x00?0 to porta(0x0F80) was 0x0000\n"
        "0x0000000000000010 p18f2520 0x0026 0x9A92 bcf\ttrisa,5,0\n"
        "  Wrote: 0x004F to trisa(0x0F92) was 0x006F\n"
        "0x0000000000000011 p18f2520 0x0028 0x8A80 bsf\tporta,5,0\n"
        "  Wrote: 0x00?0 to porta(0x0F80) was 0x0010\n"
        "0x0000000000000020 p18f2520 0x002A 0x9880 bcf\tporta,4,0\n"
        "  Wrote: 0x00?0 to porta(0x0F80) was 0x0030\n"
        "0x0000000000000021 p18f2520 0x002C 0x8C80 bsf\tlatb,6,0\n"
        "  Wrote: 0x00?0 to porta(0x0F80) was 0x0000\n";  // another register's bit: no help
    const auto writes = e2e::ParseRegisterLog(log);
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[1].value, 0x10u);
    EXPECT_EQ(writes[1].unknown, 0xE0u);
    EXPECT_EQ(writes[4].value, 0x00u);
    EXPECT_EQ(writes[4].unknown, 0xE0u);
    EXPECT_EQ(writes[5].unknown, 0xF0u);
    using State = std::pair<uint64_t, std::string>;
    EXPECT_EQ(e2e::PinStates("RA4", writes),
              (std::vector<State>{{0, "Z"}, {0xC, "0"}, {0xD, "1"}, {0x20, "0"}}));
    EXPECT_EQ(e2e::PinStates("RA5", writes), (std::vector<State>{{0, "Z"}, {0x10, "0"}, {0x11, "1"}}));
    std::vector<uint8_t> ram(0x1000, 0);
    e2e::ReplayLatches({writes[0], writes[1]}, ram);
    EXPECT_EQ(ram[0xF89], 0x10);
}

TEST(E2eRunner, LcdTransfersFromTheWriteLog) {
    using W = e2e::RegisterWrite;
    // EN (RB3) made an output, RS (RB2) low: nibble 3 clocked at cycle 40; RS high: nibble 4 at
    // 90; an enable pulse while RB3 is an input is no transfer.
    const std::vector<W> writes = {
        {10, 0xF93, 0x03}, {20, 0xF8A, 0x08}, {30, 0xF81, 0x38}, {40, 0xF8A, 0x00},
        {50, 0xF8A, 0x04}, {60, 0xF8A, 0x0C}, {70, 0xF81, 0x4C}, {90, 0xF8A, 0x04},
        {95, 0xF93, 0xFF}, {96, 0xF8A, 0x0C}, {97, 0xF8A, 0x04},
    };
    const auto t = e2e::DecodeLcd(false, writes);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].cycle, 40u);
    EXPECT_FALSE(t[0].data);
    EXPECT_EQ(t[0].value, 3u);
    EXPECT_TRUE(t[1].data);
    EXPECT_EQ(t[1].value, 4u);
    auto ex = e2e::ParseExpectations(
        "' EXPECT LCD4 = I3>30 D4<60\n"
        "' EXPECT LCD8 = ... D41\n"
        "' EXPECT LCD4 = X3\n"
        "' EXPECT LCD4 = I3 ...\n");
    ASSERT_EQ(ex.expectations.size(), 2u);
    EXPECT_EQ(ex.errors.size(), 2u);
    EXPECT_EQ(ex.expectations[0].kind, e2e::Expectation::Kind::Lcd);
    EXPECT_EQ(ex.expectations[0].items, (std::vector<std::string>{"I3>30", "D4<60"}));
    EXPECT_EQ(ex.expectations[1].name, "LCD8");
}

// The .asm check compares bytes, not records: the same bytes in other records agree; a byte that
// differs, is extra or is missing is named with its address.
TEST(E2eRunner, HexImagesCompareByBytes) {
    const std::string hex = ":040000001FEF00F0FE\n:00000001FF\n";
    struct Case {
        std::string expected, got, differs;
    } cases[] = {
        {hex, hex, ""},
        {hex, ":020000001FEFF0\n:0200020000F00C\n:00000001FF\n", ""},
        {hex, ":040000001FEF00F1FD\n:00000001FF\n", "at 0x000003 0xF1 instead of 0xF0"},
        {hex, ":050000001FEF00F0AA53\n:00000001FF\n", "at 0x000004 0xAA instead of nothing"},
        {":050000001FEF00F0AA53\n:00000001FF\n", hex, "at 0x000004 nothing instead of 0xAA"},
    };
    for (const Case& c : cases) EXPECT_EQ(e2e::HexImagesDiffer(c.expected, c.got), c.differs) << c.got;
    EXPECT_EQ(e2e::HexImagesDiffer(hex, "x").rfind("the HEX is unreadable", 0), 0u);
}

TEST(E2eRunner, ConfigurationByteOfAHexFile) {
    const std::string hex = ":040000001FEF00F0FE\n:020000040030CA\n:03000100060E1ECA\n:00000001FF\n";
    EXPECT_EQ(e2e::HexByteAt(hex, 0x300003), 0x1E);
    EXPECT_EQ(e2e::HexByteAt(hex, 0x000001), 0xEF);
    EXPECT_EQ(e2e::HexByteAt(hex, 0x300004), std::nullopt);
    // Broken records are passed over, never read.
    EXPECT_EQ(e2e::HexByteAt(":0400zz001FEF00F0FE\n:04000000\n:\n" + hex, 0x000001), 0xEF);
}

// Every EEPROM byte of the HEX is set in gpsim, the last of a record of odd length (which gpsim's
// own load drops) included; code and configuration bytes are not EEPROM.
TEST(E2eRunner, EepromBytesOfTheHexAreSetOneByOne) {
    const std::string hex = ":040000001FEF00F0FE\n:0200000400F00A\n:0300000011223397\n:01000F00AA46\n"
                            ":020000040030CA\n:03000100060E1ECA\n:00000001FF\n";
    EXPECT_EQ(e2e::EepromLoadLines(hex),
              "p18f2520.eeData[0x00] = 0x11\np18f2520.eeData[0x01] = 0x22\np18f2520.eeData[0x02] = 0x33\n"
              "p18f2520.eeData[0x0F] = 0xAA\n");
    EXPECT_EQ(e2e::EepromLoadLines(":040000001FEF00F0FE\n:00000001FF\n"), "");
    EXPECT_EQ(e2e::EepromLoadLines("x"), "");
}

TEST(E2eRunner, RegistersAfterTheRamInTheDump) {
    std::string dump = "==M==\n";
    for (int row = 0; row < 0x600; row += 16) {
        char line[100];
        std::snprintf(line, sizeof line, "%04x:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00    ................\n", row);
        dump += line;
    }
    dump += "\n0f80:  03 55 01 -- 00 -- -- -- -- 00 40 01 -- -- -- --    .U........@.....\n";
    const auto ram = e2e::ParseRamDump(dump, "==M==");
    ASSERT_GE(ram.size(), 0xF90u);
    EXPECT_EQ(ram[0xF81], 0x55);
    EXPECT_EQ(ram[0xF83], 0);
    EXPECT_EQ(ram[0xF8A], 0x40);
}

}  // namespace

// The usart module's console text: what it printed after each "running..." up to the stop.
TEST(E2eRunner, UsartConsoleText) {
    const std::string out =
        "**gpsim> running...\nOK12Hit a Breakpoint!\n0: p18f2520 Execution at x\n**gpsim> running...\n34<87>\r\n"
        "Hit a Breakpoint!\n**gpsim> ==TARVEL-E2E-RAM==\n";
    EXPECT_EQ(e2e::UsartConsoleText(out), "OK1234<87>\r\n");
    EXPECT_EQ(e2e::UsartConsoleText("no run at all"), "");
    // gpsim's note about a CLRWDT is no character of the module's.
    EXPECT_EQ(e2e::UsartConsoleText("running...\nQG\nThe WDT is not enabled - clrwdt has no effect!\nRN|**gpsim> "),
              "QG\nRN|");
    const e2e::SourceExpectations ex = e2e::ParseExpectations("' EXPECT USART = \"A\\r\\nB\"\n' EXPECT USART = <87>\n");
    ASSERT_EQ(ex.expectations.size(), 2u);
    EXPECT_EQ(ex.expectations[0].kind, e2e::Expectation::Kind::Usart);
    EXPECT_EQ(ex.expectations[0].items.front(), "A\r\nB");
    EXPECT_EQ(ex.expectations[1].items.front(), "<87>");
}

namespace {

// The KS0108 model from register writes as gpsim logs them: RW RC0, CS1 RC1, CS2 RC2, RS RC3,
// EN RC4, data PORTB.
std::vector<e2e::RegisterWrite> Ks0108Cycle(uint64_t& cycle, uint32_t selects, bool rs, bool rw, uint32_t data) {
    const uint32_t lat = selects | (rs ? 8u : 0u) | (rw ? 1u : 0u);
    return {{cycle++, 0xF8B, lat | 16u}, {cycle++, 0xF81, data}, {cycle++, 0xF8B, lat}};
}

}  // namespace

TEST(E2eRunner, Ks0108ModelDecodesTheBusCycles) {
    uint64_t cycle = 1;
    std::vector<e2e::RegisterWrite> writes = {{cycle++, 0xF94, 0}};
    auto add = [&](uint32_t selects, bool rs, bool rw, uint32_t data) {
        for (const auto& w : Ks0108Cycle(cycle, selects, rs, rw, data)) writes.push_back(w);
    };
    add(0, false, false, 185);   // both selected (active low): page 1
    add(0, false, false, 70);    // column 6
    add(2, true, false, 4);      // CS1 high: the right controller only, data
    add(2, false, true, 0);      // a status read: no write
    add(2, true, true, 0);       // a data read: the column moves on
    add(2, true, false, 9);      // ... so this lands in column 8
    add(6, false, false, 64);    // none selected
    const e2e::Ks0108Display d = e2e::DecodeKs0108(false, writes);
    std::vector<std::string> texts;
    for (const auto& t : d.writes) texts.push_back(t.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"B:I185", "B:I70", "R:D4", "R:D9", "N:I64"}));
    EXPECT_EQ(d.memory[1][1][6], 4);
    EXPECT_EQ(d.memory[1][1][8], 9);
    EXPECT_EQ(d.memory[1][1][7], -1);
    EXPECT_EQ(d.memory[0][1][6], -1);
    // Active-high selects read the same lines the other way round.
    const e2e::Ks0108Display inverted = e2e::DecodeKs0108(true, writes);
    EXPECT_EQ(inverted.writes.front().Text(), "N:I185");
    EXPECT_EQ(inverted.writes.back().Text(), "B:I64");
}

TEST(E2eRunner, GlcdExpectations) {
    std::string page = "' EXPECT GLCD L 2 =";
    for (int k = 0; k < 63; ++k) page += " 0";
    page += " 9\n";
    auto ex = e2e::ParseExpectations(
        "' EXPECT GLCD = ... R:I185 R:D4 ...\n' EXPECT GLCDH R 1 6 = 4\n' EXPECT GLCD L 3 = 0\n"
        "' EXPECT GLCD = R:X1\n' EXPECT GLCD R 1 = 4 5\n' EXPECT GLCD = R:I1 ... R:I2\n" +
        page + "' EXPECT GLCD L 2 5 = 1 2\n' EXPECT GLCD L = 1 2\n");
    ASSERT_EQ(ex.expectations.size(), 4u);
    EXPECT_EQ(ex.expectations[0].kind, e2e::Expectation::Kind::Glcd);
    EXPECT_EQ(ex.expectations[0].items.size(), 4u);
    EXPECT_EQ(ex.expectations[1].name, "GLCDH");
    EXPECT_EQ(ex.expectations[1].to, " R 1 6");
    EXPECT_EQ(ex.expectations[2].to, " L 3");
    // A page's 64 bytes, column 0 first; a list is taken for a whole page only.
    EXPECT_EQ(ex.expectations[3].to, " L 2");
    ASSERT_EQ(ex.expectations[3].items.size(), 64u);
    EXPECT_EQ(ex.expectations[3].items.back(), "9");
    EXPECT_EQ(ex.errors.size(), 5u);
}

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

// The level's declaration takes no line of its own: every line after the first stays where it
// was, so that a message's line number is the program's.
TEST(E2eRunner, TheOptimiserLevelKeepsEveryLineWhereItWas) {
    struct Case {
        std::string first;
        std::string expected;  // the first line with the declaration; empty: a line in front
    };
    const Case cases[] = {
        {"' a remark", "DECLARE OPTIMISER_LEVEL = 2 : ' a remark"},
        {"", "DECLARE OPTIMISER_LEVEL = 2"},
        {"   \t", "DECLARE OPTIMISER_LEVEL = 2"},
        {"DIM A AS BYTE", "DECLARE OPTIMISER_LEVEL = 2 : DIM A AS BYTE"},
        {"  START: A = 1", "DECLARE OPTIMISER_LEVEL = 2 : START: A = 1"},
        {"#DEFINE X 1", ""},
        {"$define X 1", ""},
        {"@ nop", ""},
        {"INCLUDE \"part.inc\"", ""},
        {"asm", ""},
    };
    for (const Case& c : cases) {
        const std::string source = c.first + "\nDIM B AS BYTE\nB = 1\n";
        const std::vector<std::string> was = LinesOf(source), now = LinesOf(e2e::WithOptimiserLevel(source, 2));
        if (c.expected.empty()) {
            ASSERT_EQ(now.size(), was.size() + 1) << c.first;
            EXPECT_EQ(now[0], "DECLARE OPTIMISER_LEVEL = 2") << c.first;
            EXPECT_EQ(now[1], c.first);
            continue;
        }
        ASSERT_EQ(now.size(), was.size()) << c.first;
        EXPECT_EQ(now[0], c.expected);
        for (size_t i = 1; i < was.size(); ++i) EXPECT_EQ(now[i], was[i]) << c.first << ", line " << i + 1;
    }
    // The runner itself declares the level in the program's preamble, which leaves the program
    // as written.
    EXPECT_EQ(e2e::OptimiserLevelPreamble(2), "' The e2e runner's optimiser level\r\nDECLARE OPTIMISER_LEVEL = 2\r\n");
    EXPECT_EQ(e2e::WithOptimiserLevel("", 0), "DECLARE OPTIMISER_LEVEL = 0");
    EXPECT_EQ(e2e::WithOptimiserLevel("A = 1\r\nB = 2\r\n", 3), "DECLARE OPTIMISER_LEVEL = 3 : A = 1\r\nB = 2\r\n");
}

TEST(E2eRunner, BytesThatAreNoUtf8AreShownAsHex) {
    EXPECT_EQ(e2e::ValidUtf8("plain\n"), "plain\n");
    EXPECT_EQ(e2e::ValidUtf8("found ' \xC9 '!"), "found ' <C9> '!");
    EXPECT_EQ(e2e::ValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(e2e::ValidUtf8("\xC3"), "<C3>");           // cut short at the end
    EXPECT_EQ(e2e::ValidUtf8("\xC3" "A"), "<C3>A");      // no continuation byte
    EXPECT_EQ(e2e::ValidUtf8("\xC0\xAF"), "<C0><AF>");   // overlong
    EXPECT_EQ(e2e::ValidUtf8("\xF8\x80"), "<F8><80>");
    EXPECT_EQ(e2e::ValidUtf8(std::string("\0x", 2)), std::string("\0x", 2));
}

// A write to PORTx is the latch's (gpsim keeps its LATx apart); the last write to either wins,
// and a latch never written keeps what gpsim shows.
TEST(E2eRunner, WritesToAPortAreReplayedIntoItsLatch) {
    std::vector<uint8_t> ram(0x1000, 0);
    ram[0xF89] = 0x55;  // LATA, never written
    const std::vector<e2e::RegisterWrite> writes = {
        {10, 0xF81, 0x02}, {12, 0xF81, 0x06}, {14, 0xF93, 0x00},  // PORTB twice, TRISB
        {20, 0xF8B, 0x81}, {22, 0xF82, 0x01},                     // LATC, then PORTC
    };
    e2e::ReplayLatches(writes, ram);
    EXPECT_EQ(ram[0xF8A], 0x06);
    // BSF PORTA,5 beside the oscillator's pins: gpsim logs 0x?0; bit 5 is the latch gpsim kept.
    std::vector<uint8_t> ram2(0x1000, 0);
    ram2[0xF89] = 0x20;
    const auto logged = e2e::ParseRegisterLog("0x000000000000000D p18f2520 0x0020 0x8A80 bsf\tporta,5,0\n"
                                              "  Wrote: 0x00?1 to porta(0x0F80) was 0x0000\n");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].unknown, 0xD0u);  // bit 5 is the BSF's own: set
    EXPECT_EQ(logged[0].value, 0x21u);
    e2e::ReplayLatches(logged, ram2);
    EXPECT_EQ(ram2[0xF89], 0x21);
    EXPECT_EQ(ram[0xF8B], 0x01);
    EXPECT_EQ(ram[0xF89], 0x55);
    EXPECT_EQ(e2e::LatchAddress("latb"), 0xF8Au);
    EXPECT_EQ(e2e::LatchAddress("PORTB"), 0u);
}

TEST(E2eRunner, IncludesFromSubfoldersAreFollowed) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("e2e-includes-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub" / "deeper");
    auto write = [&](const fs::path& p, const std::string& text) {
        std::FILE* f = std::fopen((folder / p).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    write("sub/a.inc", "INCLUDE \"sub/deeper/b.inc\"\nINCLUDE \"sub/a.inc\"\n");
    write("sub/deeper/b.inc", "DIM B AS BYTE\n");
    write("beside.inc", "DIM C AS BYTE\n");
    const std::string program =
        "  include \"sub/a.inc\"\n"
        "INCLUDE \"beside.inc\"\n"           // beside the program: copied with its neighbours
        "INCLUDE \"../outside.inc\"\n"       // leaves the folder
        "INCLUDE \"/etc/hostname\"\n"        // absolute
        "INCLUDE \"sub/missing.inc\"\n";     // not there: the compile will say so
    const std::vector<fs::path> found = e2e::SubfolderIncludes(folder, program);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], fs::path("sub/a.inc"));
    EXPECT_EQ(found[1], fs::path("sub/deeper/b.inc"));
    fs::remove_all(folder);
}
