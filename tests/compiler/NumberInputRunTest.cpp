// The number input routines of the run-time library run in gpsim reading strings in RAM (the
// source VAL uses: RPFH = 128, FSR0 at the text, GEN4 the characters it may hold), each case
// checked against a model of the routine: the value, and how far the reading went.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/library/Library_18_lcd.h"
#include "compiler/library/Library_18_muldiv.h"
#include "compiler/library/Library_18_numin.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using namespace compiler;

const std::vector<std::pair<std::string, uint32_t>>& Registers() {
    static const std::vector<std::pair<std::string, uint32_t>> regs = [] {
        std::vector<std::pair<std::string, uint32_t>> out;
        uint32_t at = 0x008;
        for (const char* base : {"PP0", "PP1", "PP2", "PPZ"})
            for (const char* part : {"", "H", "HH", "HHH"}) out.push_back({std::string(base) + part, at++});
        for (const char* n : {"GPR", "GEN4", "GEN4H", "RPFH"}) out.push_back({n, at++});
        return out;
    }();
    return regs;
}

uint32_t Address(const std::string& name) {
    for (const auto& [n, a] : Registers())
        if (n == name) return a;
    ADD_FAILURE() << "no register " << name;
    return 0;
}

struct Case {
    std::string routine;  // an "in@..." entry (RAM source set up by the test) or a VAL entry
    std::string text;     // the bytes in RAM, a zero after them
    int limit = 32;       // GEN4 / W of the VAL entries: the characters the string may hold
    int digits = 0;       // GEN4H
    bool again = false;   // a second call of the same routine goes on where the first stopped
};

struct Outcome {
    uint32_t value = 0;
    uint32_t consumed = 0;
    bool operator==(const Outcome&) const = default;
};

// What the routine must do: the characters past `limit` read as zeros; before the first digit a
// zero ends the number with 0, a "-" sets the sign, anything else is skipped; then digits are taken
// until a non-digit (consumed) or the digit count runs out.
Outcome Model(const Case& c, size_t& at) {
    const std::string& r = c.routine;
    const bool val = r.rfind("val", 0) == 0;
    const int base = r.find("dec") != std::string::npos ? 10 : r.find("hex") != std::string::npos ? 16 : 2;
    const bool wide = r.find("32") != std::string::npos;
    const uint32_t mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
    int digitsLeft = val || c.digits == 0 ? 256 : c.digits;
    size_t budget = static_cast<size_t>(c.limit) - std::min<size_t>(at, static_cast<size_t>(c.limit));
    auto next = [&]() -> int {
        if (budget == 0) return 0;
        --budget;
        const int ch = at < c.text.size() ? static_cast<unsigned char>(c.text[at]) : 0;
        ++at;
        return ch;
    };
    auto digit = [&](int ch) -> int {
        int d = -1;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        return d >= 0 && d < base ? d : -1;
    };
    bool negative = false;
    uint32_t value = 0;
    int ch = 0;
    for (;;) {
        ch = next();
        if (ch == 0) return {0, static_cast<uint32_t>(at)};
        if (ch == '-') negative = true;
        if (digit(ch) >= 0) break;
    }
    for (;;) {
        value = (value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit(ch))) & mask;
        if (--digitsLeft == 0) break;
        ch = next();
        if (digit(ch) < 0) break;
    }
    if (negative) value = (0u - value) & mask;
    return {value, static_cast<uint32_t>(at)};
}

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"in@dec", "abc99z"},
        {"in@dec", "--3x"},
        {"in@dec", "1-2x"},
        {"in@dec", "70000"},
        {"in@dec32", "70000"},
        {"in@dec", "123", 32, 2},
        {"in@dec", "123", 32, 2, true},
        {"in@dec", "65535"},
        {"in@dec", "-1"},
        {"in@dec32", "4294967295"},
        {"in@dec32", "-2147483648"},
        {"in@dec32", "12345678901"},
        {"in@hex", "1Fz"},
        {"in@hex", "7B "},
        {"in@hex", "ff"},
        {"in@hex", "ffA"},
        {"in@hex", "G9@F"},
        {"in@hex32", "DEADBEEF"},
        {"in@hex32", "-10"},
        {"in@bin", "23101x"},
        {"in@bin", "1111111111111111111"},
        {"in@bin32", "10000000000000000000000000000001"},
        {"in@bin32", "-101"},
        {"valdec@32", "-45"},
        {"valdec@32", "abc"},
        {"valdec@32", ""},
        {"valdec@32", "abc99z"},
        {"valdec@32", "12345", 3},   // the string holds three characters only
        {"valdec@32", "ab1", 2},     // its end comes before the first digit
        {"valdec@32", "7", 0},       // a string of no characters
        {"valhex@32", "7B "},
        {"valhex@32", "x-ff"},
        {"valbin@32", "2101"},
        {"valbin@32", "-11"},
        {"in@dec", "0"},
        {"in@hex", "-"},
        {"in@dec", std::string(300, '1'), 255},
        {"valdec@32", std::string(254, 'x') + "7", 255},
    };
    // A digit count of 255: the limit is checked on the last digit.
    cases.push_back({"in@bin32", std::string(255, '1'), 255, 255});
    return cases;
}

constexpr uint32_t kTexts = 0x100;
constexpr uint32_t kResults = 0x500;
constexpr size_t kPerProgram = 8;  // their texts (up to 320 bytes each) fit 0x100..0x4FF

std::vector<Outcome> RunCases(const std::vector<Case>& cases) {
    ResetCompilerState();
    SetDeviceConstants();
    CompilePass = 4;
    OptimiserLevel = 0;
    for (const auto& [name, address] : Registers()) {
        SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        SymbolTable.Append(e);
    }
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {kInDecSlot, kInHexSlot, kInBinSlot, kInDec32Slot, kInHex32Slot, kInBin32Slot, kValDecSlot,
                     kValHexSlot, kValBinSlot})
        RequireRoutine(slot);
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    WriteNumberInputBlock(w);
    WriteCharacterDispatchersBlock(w);
    WriteIntegerMulDivBlock(w);

    // The stop at 0x1000 stands first, the routines and the cases after it.
    std::vector<std::string> p = {"\tLIST P=18F25K20, R=DEC", "\tORG 0", "\tGOTO TST@MAIN", "\tORG 0X1000", "\tBRA $"};
    std::istringstream lines(library.str());
    for (std::string l; std::getline(lines, l);) p.push_back(l);
    p.push_back("TST@MAIN");
    auto movlw = [&](uint32_t v) { p.push_back("\tMOVLW " + std::to_string(v & 0xFF)); };
    auto set = [&](const char* reg, uint32_t v) {
        movlw(v);
        p.push_back("\tMOVWF " + std::to_string(Address(reg)) + ",0");
    };
    uint32_t text = kTexts;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        p.push_back("; " + c.routine + " \"" + c.text.substr(0, 20) + "\"");
        p.push_back("\tLFSR 2," + std::to_string(text));
        for (char ch : c.text) {
            movlw(static_cast<unsigned char>(ch));
            p.push_back("\tMOVWF 4062,0");  // POSTINC2
        }
        p.push_back("\tCLRF 4062,0");
        p.push_back("\tLFSR 0," + std::to_string(text));
        for (int call = 0; call < (c.again ? 2 : 1); ++call) {
            if (c.routine.rfind("val", 0) != 0) {
                set("RPFH", 128);
                set("GEN4", static_cast<uint32_t>(c.limit));
                set("GEN4H", static_cast<uint32_t>(c.digits));
                if (call == 1) {  // the counts as the first call left them
                    p.pop_back(), p.pop_back(), p.pop_back(), p.pop_back();
                    set("GEN4H", static_cast<uint32_t>(c.digits));
                }
            }
            movlw(static_cast<uint32_t>(c.limit));
            p.push_back("\tCALL " + c.routine);
        }
        const uint32_t result = kResults + 5 * static_cast<uint32_t>(i);
        for (int k = 0; k < 4; ++k)
            p.push_back("\tMOVFF " + std::to_string(Address("PP2" + std::string(static_cast<size_t>(k), 'H'))) + "," +
                        std::to_string(result + static_cast<uint32_t>(k)));
        p.push_back("\tMOVF 4073,W,0");  // FSR0L - the text's start: what was read
        p.push_back("\tADDLW " + std::to_string((256 - (text & 0xFF)) & 0xFF));
        p.push_back("\tMOVFF 4072," + std::to_string(result + 4));
        text += static_cast<uint32_t>(c.text.size()) + 1;
    }
    for (const char* l : {"\tGOTO 0X1000", "\tEND"}) p.push_back(l);

    std::string why;
    const std::vector<uint8_t> ram = gpsim::SimulateToRam(p, why, 20000000);
    std::vector<Outcome> out;
    if (ram.empty()) {
        ADD_FAILURE() << why;
        return out;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const size_t at = kResults + 5 * i;
        Outcome o;
        for (int k = 0; k < 4; ++k) o.value |= static_cast<uint32_t>(ram[at + static_cast<size_t>(k)]) << (8 * k);
        o.consumed = ram[at + 4];
        out.push_back(o);
    }
    return out;
}

class NumberInputRun : public CompilerTest {};

TEST_F(NumberInputRun, EveryEntryReadsAsItsModel) {
    if (!std::filesystem::exists(gpsim::kGpasm) || !std::filesystem::exists(gpsim::kGpsim))
        GTEST_FAIL() << "gpasm or gpsim is not installed (make deps)";
    const std::vector<Case> cases = Cases();
    for (size_t from = 0; from < cases.size(); from += kPerProgram) {
        const std::vector<Case> part(cases.begin() + static_cast<long>(from),
                                     cases.begin() + static_cast<long>(std::min(cases.size(), from + kPerProgram)));
        const std::vector<Outcome> got = RunCases(part);
        ASSERT_EQ(got.size(), part.size());
        for (size_t i = 0; i < part.size(); ++i) {
            const Case& c = part[i];
            size_t at = 0;
            Outcome want = Model(c, at);
            if (c.again) want = Model(c, at);
            const bool wide = c.routine.find("32") != std::string::npos;
            const uint32_t mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
            EXPECT_EQ(got[i].value & mask, want.value) << c.routine << " \"" << c.text.substr(0, 20) << "\"";
            EXPECT_EQ(got[i].consumed, want.consumed & 0xFF) << c.routine << " \"" << c.text.substr(0, 20) << "\" read";
        }
    }
}

// A few values the model must give too, so a model fault does not hide a routine fault.
TEST_F(NumberInputRun, ModelKnownValues) {
    auto v = [](const Case& c) {
        size_t at = 0;
        return Model(c, at).value;
    };
    EXPECT_EQ(v({"valdec@32", "abc99z"}), 99u);
    EXPECT_EQ(v({"valdec@32", "-45"}), static_cast<uint32_t>(-45));
    EXPECT_EQ(v({"valhex@32", "7B "}), 123u);
    EXPECT_EQ(v({"valdec@32", "abc"}), 0u);
    EXPECT_EQ(v({"in@dec", "70000"}), 4464u);
    EXPECT_EQ(v({"in@dec", "123", 32, 2}), 12u);
    EXPECT_EQ(v({"in@hex", "1Fz"}), 31u);
}

// With an input that can time out in the program, every read is followed by the time-out test and
// the ending reports success in the carry.
TEST_F(NumberInputRun, TimeoutProtocolLines) {
    auto text = [](bool timeout) {
        ResetCompilerState();
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        RequireRoutine(kInDecSlot);
        if (timeout) RequireRoutine(598);
        OptimiserLevel = 0;
        std::ostringstream out;
        LibraryWriter w(out);
        WriteNumberInputBlock(w);
        return out.str();
    };
    const std::string with = text(true), without = text(false);
    EXPECT_NE(with.find("\tcall ch@rcv\n\tBtfss 4056,0\n\tReturn \n"), std::string::npos) << with;
    EXPECT_NE(with.find("\tBsf 4056,0\n\tReturn "), std::string::npos);
    EXPECT_EQ(without.find("ch@rcv\n\tBtfss"), std::string::npos) << without;
    EXPECT_NE(without.find("in@bnf\n"), std::string::npos);
    EXPECT_EQ(without.find("in@bnf32"), std::string::npos);
}

}  // namespace
}  // namespace compilertest
