// The float comparisons and conversions of the run-time library, written by the library writer
// and run in gpsim against a C++ reference: the six comparisons on every pair of a table of floats
// (zeros of both signs, one-step neighbours, the extremes), both conversions with the rounding
// code left out, present but switched off, and switched on, and the overflow report of the float
// to integer conversion. Floats are written as four bytes in a uint32: exponent, sign and top
// mantissa bits, then the two lower mantissa bytes (0x7F000000 is 1.0).
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/library/Library_18_float.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FloatHarness.h"
#include "tests/compiler/FloatModel.h"

namespace compilertest {
namespace {

using flt::Address;
using flt::LoadFloat;
using flt::NameOf;
using flt::Pattern;
using flt::Read;
using flt::Rounding;
using flt::ValueOf;
using flt::FloatToIntReference;
using flt::IntResult;
using flt::IntToFloatReference;
using gpsim::Hex;

enum class Kind { Compare, FloatToInt, Int08, Int16, Int32 };

// One check: the routine called on its inputs and one result compared.
struct Check {
    Kind kind = Kind::Compare;
    std::string routine;  // the comparison's label
    uint32_t a = 0, b = 0;  // A's float or integer (little-endian), B's float; W's byte for Int08
    Rounding rounding = Rounding::NoCode;
    Read read = Read::W;
    uint32_t expected = 0;

    std::string Describe() const {
        std::ostringstream s;
        s << std::hex;
        switch (kind) {
            case Kind::Compare: s << routine << " A=" << a << " B=" << b; break;
            case Kind::FloatToInt: s << "Fl32@ToInt32 A=" << a; break;
            case Kind::Int08: s << "Int08@ToFl32 W=" << a; break;
            case Kind::Int16: s << "Int16@ToFl32 A=" << a; break;
            case Kind::Int32: s << "Int32@ToFl32 A=" << a; break;
        }
        s << " (" << NameOf(rounding) << ") " << NameOf(read);
        return s.str();
    }
    std::string Group() const { return rounding == Rounding::NoCode ? "0" : "1"; }
};

// ---------------------------------------------------------------------------------------------
// References
// ---------------------------------------------------------------------------------------------

int CompareReference(const std::string& routine, uint32_t a, uint32_t b) {
    const long double x = ValueOf(a), y = ValueOf(b);
    if (routine == "TANEB@32") return x != y;
    if (routine == "TAEQB@32") return x == y;
    if (routine == "TAGEB@32") return x >= y;
    if (routine == "TALEB@32") return x <= y;
    if (routine == "TAGTB@32") return x > y;
    return x < y;
}


uint32_t Expected(const Check& c) {
    const uint8_t flagsBefore = c.rounding == Rounding::On ? 0x40 : 0x00;
    const bool round = c.rounding == Rounding::On;
    switch (c.kind) {
        case Kind::Compare: return static_cast<uint32_t>(CompareReference(c.routine, c.a, c.b));
        case Kind::FloatToInt: {
            const IntResult r = FloatToIntReference(c.a, round);
            if (c.read == Read::Flags) return flagsBefore | (r.overflow ? 0x20 : 0);
            return c.read == Read::W ? (r.value & 0xFF) : r.value;
        }
        case Kind::Int08: return c.read == Read::Flags ? flagsBefore : IntToFloatReference(c.a & 0xFF, round);
        case Kind::Int16: return c.read == Read::Flags ? flagsBefore : IntToFloatReference(c.a & 0xFFFF, round);
        case Kind::Int32:
            return c.read == Read::Flags ? flagsBefore : IntToFloatReference(static_cast<int32_t>(c.a), round);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The program: the registers of the routines in the access bank, each check loading its inputs,
// calling, and copying one result to its cell; the library block after a jump at the start.
// ---------------------------------------------------------------------------------------------

gpsim::Batch MakeProgram(const std::vector<Check>& checks) {
    flt::Program program(checks.front().rounding != Rounding::NoCode);
    for (const Check& c : checks) {
        program.Begin(c.Describe(), c.rounding == Rounding::On ? 64 : 0);
        std::ostream& code = program.Code();
        std::string routine;
        switch (c.kind) {
            case Kind::Compare:
                LoadFloat(code, "PP_AARG", c.a);
                LoadFloat(code, "PP_BARG", c.b);
                routine = c.routine;
                break;
            case Kind::FloatToInt: LoadFloat(code, "PP_AARG", c.a); routine = "Fl32@ToInt32"; break;
            case Kind::Int08:
                gpsim::LoadBytes(code, Address("PP_AARG"), 4, 0xA5A5A5A5u);  // noise the entry clears
                code << "\tmovlw " << (c.a & 0xFF) << "\n";
                routine = "Int08@ToFl32";
                break;
            case Kind::Int16:
                gpsim::LoadBytes(code, Address("PP_AARG"), 4, 0xA5A50000u | (c.a & 0xFFFF));
                routine = "Int16@ToFl32";
                break;
            case Kind::Int32: gpsim::LoadBytes(code, Address("PP_AARG"), 4, c.a); routine = "Int32@ToFl32"; break;
        }
        program.CallAndRead(routine, c.read, c.expected);
    }
    return program.Finish({1174, 1175, 1176, 1177, 1178, 1179, 1184, 1185},
                          {compiler::WriteFloatCompareBlock, compiler::WriteFloatConversionBlock});
}

void RunChecks(std::vector<Check> checks) {
    for (auto& c : checks) c.expected = Expected(c);
    const gpsim::RunRules rules{"flt", "TARVEL_KEEP_FLT", {}};
    gpsim::ExpectNoFailures(gpsim::RunInBatches<Check>(
                                checks, rules, 250, 2, [](const Check& c) { return c.Group(); }, MakeProgram),
                            40);
}

// Each conversion read three ways (W or the result, A, the flags) under every rounding.
std::vector<Check> Conversions(Kind kind, const std::vector<uint32_t>& inputs) {
    std::vector<Check> out;
    for (Rounding r : flt::kRoundings)
        for (uint32_t a : inputs)
            for (Read read : {Read::W, Read::A, Read::Flags}) {
                if (read == Read::W && kind != Kind::FloatToInt) continue;  // W is not part of their contract
                Check c;
                c.kind = kind;
                c.a = a;
                c.rounding = r;
                c.read = read;
                out.push_back(c);
            }
    return out;
}

class FloatRoutines : public CompilerTest {};

// The references themselves on the values the routines are documented by.
TEST_F(FloatRoutines, ReferencesGiveTheKnownValues) {
    EXPECT_EQ(Pattern(1.0f), 0x7F000000u);
    EXPECT_EQ(Pattern(-1.0f), 0x7F800000u);
    EXPECT_EQ(Pattern(10.0f), 0x82200000u);
    struct ToInt {
        float f;
        int32_t truncated, rounded;
    };
    for (const ToInt& k : std::vector<ToInt>{{0.7f, 0, 1}, {-0.7f, 0, -1}, {0.5f, 0, 1}, {0.49f, 0, 0},
                                             {1.5f, 1, 2}, {-2.5f, -2, -3},
                                             {100.5f, 100, 101}, {33554432.0f, 33554432, 33554432},
                                             {-2147483648.0f, INT32_MIN, INT32_MIN}}) {
        EXPECT_EQ(FloatToIntReference(Pattern(k.f), false).value, static_cast<uint32_t>(k.truncated)) << k.f;
        EXPECT_EQ(FloatToIntReference(Pattern(k.f), true).value, static_cast<uint32_t>(k.rounded)) << k.f;
    }
    EXPECT_TRUE(FloatToIntReference(Pattern(2147483648.0f), false).overflow);
    EXPECT_TRUE(FloatToIntReference(Pattern(4294967296.0f), true).overflow);
    // Back from A's bytes to the pattern: exponent, byte 1, byte 2, byte 3.
    auto pattern = [](uint32_t a) { return (a & 0xFF) << 24 | ((a >> 8) & 0xFF) << 16 | ((a >> 16) & 0xFF) << 8 | a >> 24; };
    EXPECT_EQ(pattern(IntToFloatReference(16777217, false)), Pattern(16777216.0f));
    EXPECT_EQ(pattern(IntToFloatReference(16777217, true)), Pattern(16777218.0f));
    EXPECT_EQ(pattern(IntToFloatReference(16777218, false)), Pattern(16777218.0f));
    EXPECT_EQ(pattern(IntToFloatReference(16777216 + 255, false)), Pattern(16777216.0f + 254));
    EXPECT_EQ(pattern(IntToFloatReference(16777216 + 255, true)), Pattern(16777216.0f + 256));
    EXPECT_EQ(pattern(IntToFloatReference(17850000, false)), Pattern(17850000.0f));
    EXPECT_EQ(pattern(IntToFloatReference(123456789, true)), Pattern(123456792.0f));
    EXPECT_EQ(pattern(IntToFloatReference(33554435, false)), Pattern(33554432.0f));
    EXPECT_EQ(pattern(IntToFloatReference(33554435, true)), Pattern(33554436.0f));
    EXPECT_EQ(pattern(IntToFloatReference(0x7FFFFFFF, false)), Pattern(2147483520.0f));
    EXPECT_EQ(pattern(IntToFloatReference(0x7FFFFFFF, true)), Pattern(2147483648.0f));
    EXPECT_EQ(pattern(IntToFloatReference(16777215, true)), Pattern(16777215.0f));
    EXPECT_EQ(pattern(IntToFloatReference(INT32_MIN, true)), Pattern(-2147483648.0f));
    EXPECT_EQ(pattern(IntToFloatReference(65535, false)), Pattern(65535.0f));
    EXPECT_EQ(IntToFloatReference(0, true), 0u);
}

TEST_F(FloatRoutines, ComparisonsOnEveryPair) {
    const std::vector<uint32_t> floats = {
        0x00000000, 0x00800000, 0x00123456,  // +0, -0, a zero with stray mantissa bytes
        0x7F000000, 0x7F000001, 0x7F800000, 0x7F800001,  // +-1.0 and their next floats
        0x7E000000, 0x7E800000, 0x80000000, 0x80800000,  // +-0.5, +-2.0
        0x7F010000, 0x7F000100,                          // 1.0 differing in byte 1, in byte 2
        0xFF000000, 0xFF800000, 0x01000000, 0x01800000,  // +-2^128, +-2^-126
    };
    std::vector<Check> checks;
    for (const char* routine : {"TANEB@32", "TAEQB@32", "TAGEB@32", "TALEB@32", "TAGTB@32", "TALTB@32"})
        for (uint32_t a : floats)
            for (uint32_t b : floats) {
                Check c;
                c.routine = routine;
                c.a = a;
                c.b = b;
                checks.push_back(c);
            }
    RunChecks(checks);
}

TEST_F(FloatRoutines, FloatToInt32) {
    std::vector<uint32_t> inputs;
    for (float f : {0.0f, 0.49f, 0.5f, -0.5f, 0.7f, -0.7f, 0.75f, -0.75f, 0.99f, 0.5001f, 1.0f, 1.5f, -1.5f,
                    2.5f, -2.5f, 100.5f, -100.5f, 100.49f,
                    255.5f, 65535.5f, 123456.789f, -123456.789f, 8388607.5f, -8388607.5f, 16777215.0f,
                    16777216.0f, 33554432.0f, 2147483520.0f, -2147483520.0f, -2147483648.0f, 1073741952.0f,
                    2147483648.0f, -2147483904.0f, 4294967296.0f, -4294967296.0f, 1e20f})
        inputs.push_back(Pattern(f));
    for (uint32_t raw : {0x00800000u, 0x00123456u, 0xFF000000u, 0xFF800000u}) inputs.push_back(raw);
    RunChecks(Conversions(Kind::FloatToInt, inputs));
}

TEST_F(FloatRoutines, IntegersToFloat) {
    std::vector<Check> checks = Conversions(Kind::Int08, {0, 1, 127, 128, 200, 255});
    for (auto& c : Conversions(Kind::Int16, {0, 1, 200, 256, 0x8000, 0xFFFF})) checks.push_back(c);
    const std::vector<uint32_t> dwords = {
        0, 1, 0xFFFFFFFF, 255, 65535, 65536, 100000, static_cast<uint32_t>(-100000), 0x00FFFFFF,
        0x01000000, 0x01000001, 0x01000002, 0x010000FF, 0x01000100, 0x02000003, 0x01FFFFFF,
        0x12345678, static_cast<uint32_t>(-0x12345678), 0x40000000, 0x7FFFFF80, 0x7FFFFFC0,
        17850000, 16777218, 123456789, 0x02000003, 0x0200000F, static_cast<uint32_t>(-17850000),
        0x7FFFFFFF, 0x80000001, 0x80000000};
    for (auto& c : Conversions(Kind::Int32, dwords)) checks.push_back(c);
    RunChecks(checks);
}

// The block's own choices: markers for routines the include file supplies, a jump where the entry
// it would fall into is not written here, the flags the byte and word entries set, and the
// rounding steps only with the rounding code.
TEST_F(FloatRoutines, BlocksWriteMarkersJumpsAndFlags) {
    using namespace compiler;
    for (const auto& [name, address] : cmp::SystemRegisters()) Symbol(name, static_cast<int32_t>(address));
    LookUpSystemAddresses();
    OptimiserLevel = 0;  // plain "\tgoto" lines
    auto write = [](std::initializer_list<int> slots, bool rounding) {
        return flt::BlockText(slots, rounding, {WriteFloatCompareBlock, WriteFloatConversionBlock});
    };
    auto has = [](const std::string& text, const std::string& line) { return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0; };

    std::string t = write({1185}, true);
    EXPECT_TRUE(RoutineRequired(1186) && RoutineRequired(1187));
    EXPECT_TRUE(has(t, "Int08@ToFl32") && has(t, "Int16@ToFl32") && has(t, "Int32@ToFl32")) << t;
    EXPECT_FALSE(has(t, "\tgoto Int16@ToFl32")) << t;
    EXPECT_TRUE(has(t, "IF@L17")) << t;

    t = write({1185, 989, 1184}, false);  // WORD_TO_FLOAT supplied by the include file
    EXPECT_TRUE(has(t, "Int16ToFloat32_Req = 1")) << t;
    EXPECT_FALSE(has(t, "Int16@ToFl32")) << t;
    EXPECT_TRUE(has(t, "\tgoto Int16@ToFl32")) << t;
    EXPECT_TRUE(has(t, "Int32@ToFl32")) << t;
    EXPECT_FALSE(has(t, "IF@L17") || has(t, "FI@L30")) << t;
    EXPECT_TRUE(has(t, "FI@L18")) << t;

    t = write({1175, 1000, 1178, 1184, 991}, true);
    EXPECT_EQ(t, "Float32Equal_Req = 1\n" + write({1178}, true) + "Float32ToInt32_Req = 1\n");
    EXPECT_TRUE(has(t, "TAGTB@32") && has(t, "TAGTB@32P") && has(t, "TAGTB@32N") && has(t, "TAGTB@32O")) << t;
}

}  // namespace
}  // namespace compilertest
