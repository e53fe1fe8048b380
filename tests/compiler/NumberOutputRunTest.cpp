// The number output routines of the run-time library run in gpsim with their characters sent to a
// string in RAM (BPFH = 2, FSR0 at a buffer per case): every integer entry, the width and sign
// rules, the dword routine with the top bit set, the two float forms, the repeated character,
// and the dispatcher sending nothing for a selector no device answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/library/Library_18_lcd.h"
#include "compiler/library/Library_18_muldiv.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FloatHarness.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using namespace compiler;

// The work registers, in the access bank: every one the routines name (the library is written
// strictly below, so a register missing here stops the run instead of landing at address 0).
const std::vector<std::pair<std::string, uint32_t>>& Registers() {
    static const std::vector<std::pair<std::string, uint32_t>> regs = [] {
        std::vector<std::pair<std::string, uint32_t>> out;
        uint32_t at = 0x008;
        for (const char* base : {"PP0", "PP1", "PP2", "PPZ", "PP_AARG", "PP_BARG", "PP_CARG", "PP7"})
            for (const char* part : {"", "H", "HH", "HHH"}) out.push_back({std::string(base) + part, at++});
        for (const char* n : {"PP3", "PP3H", "PP5", "GEN", "GEN4", "GEN4H", "BPF", "BPFH", "RPFH", "_AEXP",
                              "_BEXP", "_SIGN", "_FP_TEMP", "_FP_FLAGS"})
            out.push_back({n, at++});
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

// One call (or a few in a row) and the text it must leave.
struct Step {
    std::string routine;
    int w = 0;
    std::vector<std::pair<std::string, uint32_t>> loads;  // register, byte value
};
struct Case {
    std::string what;
    std::vector<Step> steps;
    std::string expected;
    int selector = 2;  // BPFH
    int room = 38;     // characters the RAM string takes before its terminator's place (RPFH)
};

void Load(std::vector<std::pair<std::string, uint32_t>>& loads, const std::string& base, int width, uint64_t v) {
    for (int k = 0; k < width; ++k)
        loads.push_back({base + std::string(static_cast<size_t>(k), 'H'), static_cast<uint32_t>((v >> (8 * k)) & 0xFF)});
}

Step Word(const std::string& routine, uint32_t value, int digits) {
    Step s{routine, 0, {}};
    Load(s.loads, "PP2", 2, value);
    s.loads.push_back({"GEN4H", static_cast<uint32_t>(digits)});
    return s;
}
Step Byte(const std::string& routine, int value, int digits) {
    Step s{routine, value, {}};
    s.loads.push_back({"GEN4H", static_cast<uint32_t>(digits)});
    return s;
}
Step Dword(const std::string& routine, uint32_t value, int digits) {
    Step s{routine, 0, {}};
    Load(s.loads, "PP7", 4, value);
    s.loads.push_back({"GEN4H", static_cast<uint32_t>(digits)});
    return s;
}
Step Char(int c) { return Step{"ch@snd", c, {}}; }
// A float in the registers of the form in use (exponent byte first), W = places.
Step Float(bool large, float value, int places) {
    Step s{"out@float", places, {}};
    const uint32_t p = flt::Pattern(value);
    const uint64_t bytes = (p >> 24) | ((p >> 16) & 0xFF) << 8 | ((p >> 8) & 0xFF) << 16 | uint64_t(p & 0xFF) << 24;
    Load(s.loads, large ? "PP_AARG" : "PP7", 4, bytes);
    return s;
}

std::vector<Case> IntegerCases() {
    return {
        {"DEC3 1234", {Word("out@dec", 1234, 3)}, "234"},
        {"DEC7 5 (word routine: five positions)", {Word("out@dec", 5, 7)}, "00005"},
        {"DEC 0", {Word("out@dec", 0, 0)}, "0"},
        {"DEC 65535", {Word("out@dec", 65535, 0)}, "65535"},
        {"DEC 1000 (inner zeros kept)", {Word("out@dec", 1000, 0)}, "1000"},
        {"DEC1 42", {Word("out@dec", 42, 1)}, "2"},
        {"SDEC3 -1", {Word("out@sdec", 0xFFFF, 3)}, "-001"},
        {"SDEC -32768", {Word("out@sdec", 0x8000, 0)}, "-32768"},
        {"SDEC 32767", {Word("out@sdec", 32767, 0)}, "32767"},
        {"HEX 1234", {Word("out@hex", 1234, 0)}, "4D2"},
        {"HEX 0", {Word("out@hex", 0, 0)}, "0"},
        {"HEX2 of word $1234 (low byte, c entry)", {Byte("out@hexc", 0x34, 2)}, "34"},
        {"HEX4 $ABCD", {Word("out@hex", 0xABCD, 4)}, "ABCD"},
        {"SHEX -1", {Word("out@shex", 0xFFFF, 0)}, "-1"},
        {"SDEC byte 200", {Byte("out@sdecb", 200, 9)}, "-56"},
        {"SBIN byte 200", {Byte("out@sbinb", 200, 9)}, "-111000"},
        {"SHEX byte 200", {Byte("out@shexb", 200, 9)}, "-38"},
        {"DEC byte 255 (b entry forgets the width)", {Byte("out@decb", 255, 2)}, "255"},
        {"DEC2 byte 7 (c entry)", {Byte("out@decc", 7, 2)}, "07"},
        {"BIN8 5", {Byte("out@binc", 5, 8)}, "00000101"},
        {"BIN 0", {Word("out@bin", 0, 0)}, "0"},
        {"BIN 40961", {Word("out@bin", 40961, 0)}, "1010000000000001"},
        {"DEC 70000", {Dword("out@dec32", 70000, 0)}, "70000"},
        {"DEC DWORD 4294967295", {Dword("out@dec32", 0xFFFFFFFFu, 0)}, "4294967295"},
        {"DEC DWORD 0", {Dword("out@dec32", 0, 0)}, "0"},
        {"SDEC DWORD -1", {Dword("out@sdec32", 0xFFFFFFFFu, 0)}, "-1"},
        {"SDEC DWORD -2147483648", {Dword("out@sdec32", 0x80000000u, 0)}, "-2147483648"},
        {"DEC10 of 5", {Dword("out@dec32", 5, 10)}, "0000000005"},
        {"DEC3 of DWORD 123456", {Dword("out@dec32", 123456, 3)}, "456"},
        {"HEX DWORD $1234ABCD", {Dword("out@hex32", 0x1234ABCD, 0)}, "1234ABCD"},
        {"SHEX DWORD -16", {Dword("out@shex32", 0xFFFFFFF0u, 0)}, "-10"},
        {"BIN DWORD 2^31", {Dword("out@bin32", 0x80000000u, 0)}, "10000000000000000000000000000000"},
        {"SBIN DWORD -2", {Dword("out@sbin32", 0xFFFFFFFEu, 0)}, "-10"},
        {"IHEX 255", {Char('$'), Byte("out@hexb", 255, 0)}, "$FF"},
        {"ISDEC -5", {Char('#'), Word("out@sdec", 0xFFFB, 0)}, "#-5"},
        {"REP \"-\"\\5", {Byte("rep", '-', 5)}, "-----"},
        {"REP with a count of 0", {Byte("rep", '-', 0)}, ""},
        {"a selector no device answers sends nothing", {Char('A')}, "", 0x01},
        {"DEC 12345 into a string of two characters", {Word("out@dec", 12345, 0)}, "12", 2, 2},
        {"DEC DWORD into a string of five", {Dword("out@dec32", 1234567, 0)}, "12345", 2, 5},
        {"SDEC -5 into a string of one", {Word("out@sdec", 0xFFFB, 0)}, "-", 2, 1},
        {"a string of no characters", {Word("out@hex", 0xABC, 0)}, "", 2, 0},
    };
}

std::vector<Case> FloatCases(bool large) {
    if (!large)
        return {
            // The nudge of one unit in the last place makes 12.345 (12.3449993) print as written;
            // where that unit is not below the last place printed it is left out, and the float's
            // own value prints (65538.0 printed 65538.007, 8388607.0 8388607.5, 1.0 1.00000011).
            {"12.345, 3 places", {Float(false, 12.345f, 3)}, "12.345"},
            {"12.345, 5", {Float(false, 12.345f, 5)}, "12.34500"},
            {"0.1, 8", {Float(false, 0.1f, 8)}, "0.10000000"},
            {"123456.789, 3", {Float(false, 123456.789f, 3)}, "123456.789"},
            {"65538, 3", {Float(false, 65538.0f, 3)}, "65538.000"},
            {"65538.5, 0", {Float(false, 65538.5f, 0)}, "65538"},
            {"8388607, 1", {Float(false, 8388607.0f, 1)}, "8388607.0"},
            {"8388607, 0", {Float(false, 8388607.0f, 0)}, "8388607"},
            {"8388608, 1", {Float(false, 8388608.0f, 1)}, "8388608.0"},
            {"1.0, 8", {Float(false, 1.0f, 8)}, "1.00000000"},
            {"1.5, 10", {Float(false, 1.5f, 10)}, "1.5000000000"},
            {"-12.5, 2", {Float(false, -12.5f, 2)}, "-12.50"},
            {"0, 2", {Float(false, 0.0f, 2)}, "0.00"},
            {"0.25, 0 (no point without places)", {Float(false, 0.25f, 0)}, "0"},
            {"100000000, 1 (above 2^23)", {Float(false, 100000000.0f, 1)}, "100000000.0"},
            {"4294967040 (just below 2^32)", {Float(false, 4294967040.0f, 0)}, "4294967040"},
            {"1e10 (above 2^32), 1", {Float(false, 1e10f, 1)}, "10000000000.0"},
        };
    return {
        {"12.345, 2", {Float(true, 12.345f, 2)}, "12.34"},
        {"12.345, 0", {Float(true, 12.345f, 0)}, "12"},
        {"0.0123, 3", {Float(true, 0.0123f, 3)}, "0.012"},
        {"-1, 2", {Float(true, -1.0f, 2)}, "-1.00"},
        {"0, 2", {Float(true, 0.0f, 2)}, "0.00"},
        {"0.5, 0", {Float(true, 0.5f, 0)}, "0"},
        {"0.5, 2", {Float(true, 0.5f, 2)}, "0.50"},
        // The scaling form divides by ten with a series (x 0.8 ...), so its digits beyond about
        // seven significant ones are approximate; the nudge of one unit makes up for the loss.
        {"1.0, 8", {Float(true, 1.0f, 8)}, "1.00000011"},
        {"12.345, 3", {Float(true, 12.345f, 3)}, "12.345"},
        {"65538, 3", {Float(true, 65538.0f, 3)}, "65538.004"},
        {"8388607, 1", {Float(true, 8388607.0f, 1)}, "8388606.9"},
        {"123456.789, 3", {Float(true, 123456.789f, 3)}, "123456.790"},
        {"0.1, 8", {Float(true, 0.1f, 8)}, "0.10000000"},
        {"1.5E-38, 8", {Float(true, 1.5e-38f, 8)}, "0.00000000"},
        {"10, 1", {Float(true, 10.0f, 1)}, "10.0"},
        {"1e10, 0", {Float(true, 1e10f, 0)}, "10000000000"},
    };
}

constexpr uint32_t kBuffers = 0x100;
constexpr uint32_t kBufferSize = 40;
constexpr size_t kCasesPerProgram = 24;  // their buffers fit the RAM above 0x100

// Writes the program, runs it, and returns each case's text (or reports why it could not run).
std::vector<std::string> Run(const std::vector<Case>& cases, bool large) {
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
    FloatDisplayLarge = large ? 1 : 0;
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 315, 316, 317, 840,
                     1188, 717, 921})
        RequireRoutine(slot);
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    LibraryRegistersChecked = true;
    try {
        WriteNumberOutputBlock(w);
        WriteCharacterDispatchersBlock(w);
        WriteIntegerMulDivBlock(w);
    } catch (const LibraryStop&) {
        ADD_FAILURE() << "the library named a work register the test does not reserve: " << MessageList.Text();
    }
    LibraryRegistersChecked = false;

    std::vector<std::string> p = {"\tLIST P=18F25K20, R=DEC", "\tORG 0", "\tGOTO TST@MAIN"};
    std::istringstream lines(library.str());
    for (std::string l; std::getline(lines, l);) p.push_back(l);
    p.push_back("TST@MAIN");
    auto movlw = [&](uint32_t v) { p.push_back("\tMOVLW " + std::to_string(v & 0xFF)); };
    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t buffer = kBuffers + kBufferSize * static_cast<uint32_t>(i);
        p.push_back("; " + cases[i].what);
        p.push_back("\tLFSR 1," + std::to_string(buffer + kBufferSize - 1));
        p.push_back("\tSETF 4071,0");  // INDF1: a canary the text must not reach
        for (const Step& s : cases[i].steps) {
            movlw(static_cast<uint32_t>(cases[i].selector));
            p.push_back("\tMOVWF " + std::to_string(Address("BPFH")) + ",0");
            if (&s == &cases[i].steps.front()) p.push_back("\tLFSR 0," + std::to_string(buffer));
            movlw(buffer + static_cast<uint32_t>(cases[i].room));
            p.push_back("\tMOVWF " + std::to_string(Address("RPFH")) + ",0");
            for (const auto& [reg, value] : s.loads) {
                movlw(value);
                p.push_back("\tMOVWF " + std::to_string(Address(reg)) + ",0");
            }
            movlw(static_cast<uint32_t>(s.w));
            p.push_back("\tCALL " + s.routine);
        }
        // The end of the text (a selector without a device leaves the buffer as it was: cleared).
        p.push_back("\tCLRF 4079,0");  // INDF0: the terminator
    }
    for (const char* l : {"\tGOTO 0X1000", "\tORG 0X1000", "\tBRA $", "\tEND"}) p.push_back(l);

    std::string why;
    const std::vector<uint8_t> ram = gpsim::SimulateToRam(p, why, 20000000);
    std::vector<std::string> texts;
    if (ram.empty()) {
        ADD_FAILURE() << why;
        return texts;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const size_t at = kBuffers + kBufferSize * i;
        std::string t;
        for (size_t k = at; k < at + kBufferSize - 1 && ram[k] != 0; ++k) t += static_cast<char>(ram[k]);
        EXPECT_EQ(ram[at + kBufferSize - 1], 255) << cases[i].what << ": the text ran past its buffer";
        texts.push_back(t);
    }
    return texts;
}

class NumberOutputRun : public CompilerTest {};

void Check(const std::vector<Case>& cases, bool large) {
    if (!std::filesystem::exists(gpsim::kGpasm) || !std::filesystem::exists(gpsim::kGpsim))
        GTEST_FAIL() << "gpasm or gpsim is not installed (make deps)";
    std::vector<std::string> texts;
    for (size_t from = 0; from < cases.size(); from += kCasesPerProgram) {
        const std::vector<Case> part(cases.begin() + static_cast<long>(from),
                                     cases.begin() + static_cast<long>(std::min(cases.size(), from + kCasesPerProgram)));
        const std::vector<std::string> t = Run(part, large);
        ASSERT_EQ(t.size(), part.size());
        texts.insert(texts.end(), t.begin(), t.end());
    }
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(texts[i], cases[i].expected) << cases[i].what;
}

// The standard form's text worked out here, exactly: the float (nudged by one unit in its last
// place when that unit, 2^(exponent - 150), is below 10^-places) truncated to the places.
std::string StandardFormText(float value, int places) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);  // IEEE: sign, 8 exponent bits, 23 mantissa bits
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    uint64_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    unsigned __int128 tenToPlaces = 1;
    for (int i = 0; i < places; ++i) tenToPlaces *= 10;
    if (exponent < 150 && (unsigned __int128)1 << (150 - exponent) > tenToPlaces) ++mantissa;
    // value x 10^places = mantissa x 10^places x 2^(exponent - 150); below 2^23 the shift is right.
    const unsigned __int128 scaled = (mantissa * tenToPlaces) >> (150 - exponent);
    const uint64_t whole = static_cast<uint64_t>(scaled / tenToPlaces);
    std::string fraction = std::to_string(static_cast<uint64_t>(scaled % tenToPlaces));
    fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
    return std::string(bits >> 31 ? "-" : "") + std::to_string(whole) + (places ? "." + fraction : "");
}

// Around the exponent where the nudge stops, for every count of places DEC takes: a value just
// below a decimal of that many places prints the decimal while its unit is below the last place
// and its own digits from the exponent where the unit reaches it (65538.0 printed 65538.007).
TEST_F(NumberOutputRun, TheStandardFormsNudgeStopsWhereItWouldShow) {
    std::vector<Case> cases;
    for (int places = 1; places <= 8; ++places) {
        uint64_t tenToPlaces = 1;
        for (int i = 0; i < places; ++i) tenToPlaces *= 10;
        // The first exponent whose unit is not below 10^-places: 151 - ceil(log2 10^places).
        const int stop = 151 - static_cast<int>(std::bit_width(tenToPlaces));
        for (int exponent : {stop - 2, stop - 1, stop, stop + 1}) {
            // 1.5 x 2^(exponent - 127), cut to the places, and the float just below that decimal.
            const double decimal = std::floor(std::ldexp(1.5, exponent - 127) * tenToPlaces) / tenToPlaces;
            float below = static_cast<float>(decimal);
            if (static_cast<double>(below) >= decimal) below = std::nextafter(below, 0.0f);
            for (float v : {below, -below, static_cast<float>(std::ldexp(1.5, exponent - 127))}) {
                std::ostringstream what;
                what << v << " (exponent " << exponent << "), " << places << " places";
                cases.push_back({what.str(), {Float(false, v, places)}, StandardFormText(v, places)});
            }
        }
    }
    // The model against the rows the table above holds.
    EXPECT_EQ(StandardFormText(65538.0f, 3), "65538.000");
    EXPECT_EQ(StandardFormText(12.345f, 3), "12.345");
    EXPECT_EQ(StandardFormText(1.0f, 8), "1.00000000");
    Check(cases, false);
}

TEST_F(NumberOutputRun, IntegerEntriesPrintTheirTable) { Check(IntegerCases(), false); }
TEST_F(NumberOutputRun, StandardFloatForm) { Check(FloatCases(false), false); }
TEST_F(NumberOutputRun, ScalingFloatForm) { Check(FloatCases(true), true); }

}  // namespace
}  // namespace compilertest
