// The float addition and subtraction of the run-time library, written by the library writer and
// run in gpsim against a C++ reference of the routine's arithmetic (the larger exponent's operand
// first, the other shifted down to it with eight guard bits, the signed sum normalised, then
// truncated or rounded half up by the first guard bit). The reference itself is held to the exact
// sum: never more than one unit in the last place away. Floats are written as in FloatHarness.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FloatHarness.h"
#include "tests/compiler/FloatModel.h"

namespace compilertest {
namespace {

using flt::Pattern;
using flt::Read;
using flt::Rounding;
using flt::ValueOf;
using flt::AddReference;
using flt::Make;
using flt::Sum;
using flt::Ulp;

constexpr uint8_t kOverflow = 0x02, kRoundingOn = 0x40;



struct Check {
    uint32_t a = 0, b = 0;
    bool subtract = false;
    Rounding rounding = Rounding::NoCode;
    uint8_t otherFlags = 0;  // error bits already set before the call, which must stay
    Read read = Read::A;
    uint32_t expected = 0;

    std::string Describe() const {
        std::ostringstream s;
        s << std::hex << (subtract ? "FPS@32" : "FPA@32") << " A=" << a << " B=" << b << " ("
          << flt::NameOf(rounding) << ", flags before " << int(otherFlags) << ") "
          << flt::NameOf(read);
        return s.str();
    }
    std::string Group() const { return rounding == Rounding::NoCode ? "0" : "1"; }
    uint8_t FlagsBefore() const { return static_cast<uint8_t>((rounding == Rounding::On ? kRoundingOn : 0) | otherFlags); }
};

uint32_t Expected(const Check& c) {
    const Sum s = AddReference(c.a, c.b, c.subtract, c.rounding == Rounding::On);
    switch (c.read) {
        case Read::A:
            return (s.pattern >> 24) | ((s.pattern >> 16) & 0xFF) << 8 | ((s.pattern >> 8) & 0xFF) << 16 |
                   (s.pattern & 0xFF) << 24;
        case Read::W: return s.pattern & 0xFF;
        case Read::Flags: return c.FlagsBefore() | (s.overflow ? kOverflow : 0);
    }
    return 0;
}

// Each check loads the flags, A and B, calls the routine and copies one result to its cell.
gpsim::Batch MakeProgram(const std::vector<Check>& checks) {
    flt::Program program(checks.front().rounding != Rounding::NoCode);
    for (const Check& c : checks) {
        program.Begin(c.Describe(), c.FlagsBefore());
        flt::LoadFloat(program.Code(), "PP_AARG", c.a);
        flt::LoadFloat(program.Code(), "PP_BARG", c.b);
        program.CallAndRead(c.subtract ? "FPS@32" : "FPA@32", c.read, c.expected);
    }
    return program.Finish({1180}, {compiler::WriteFloatArithmeticBlock});
}

struct Pair {
    uint32_t a, b;
};

// Every pair added and subtracted under every rounding, A read for each and the flags for every
// other one (with error bits set beforehand on half of those); W for the first few.
std::vector<Check> ChecksOf(const std::vector<Pair>& pairs, bool readW = false) {
    std::vector<Check> out;
    size_t n = 0;
    for (Rounding r : flt::kRoundings)
        for (const Pair& p : pairs)
            for (bool subtract : {false, true}) {
                Check c;
                c.a = p.a;
                c.b = p.b;
                c.subtract = subtract;
                c.rounding = r;
                out.push_back(c);
                ++n;
                if (n % 2 == 0) {
                    c.read = Read::Flags;
                    c.otherFlags = n % 4 == 0 ? 0x2C : 0;  // bits 2, 3, 5
                    out.push_back(c);
                }
                if (readW) {
                    c.read = Read::W;
                    c.otherFlags = 0;
                    out.push_back(c);
                }
            }
    for (auto& c : out) c.expected = Expected(c);
    return out;
}

void RunChecks(const std::vector<Check>& checks) {
    const gpsim::RunRules rules{"fadd", "TARVEL_KEEP_FADD", {}};
    gpsim::ExpectNoFailures(gpsim::RunInBatches<Check>(
                                checks, rules, 250, 2, [](const Check& c) { return c.Group(); }, MakeProgram),
                            40);
}

class FloatArith : public CompilerTest {};

// The reference on the documented values, and within one unit in the last place of the exact sum
// over many random pairs.
TEST_F(FloatArith, ReferenceGivesTheKnownValuesAndStaysNearTheExactSum) {
    const uint32_t one = 0x7F000000;
    struct Known {
        uint32_t a, b;
        bool subtract, round;
        uint32_t result;
        bool overflow;
    };
    for (const Known& k : std::vector<Known>{
             {one, Pattern(0x1p-24f), false, true, 0x7F000001, false},
             {one, Pattern(0x1p-24f), false, false, one, false},
             {one, Pattern(0x1p-25f), false, true, one, false},
             {one, Pattern(0x1p-26f), false, true, one, false},
             {one, one, true, true, 0, false},
             {0x7F800000, 0x7F800000, true, true, 0, false},  // -1 - -1: no sign on the zero
             {Pattern(0x1.fffffep127f), Pattern(0x1.fffffep127f), false, false, 0xFF7FFFFF, false},
             {0xFFFFFFFF, 0xFFFFFFFF, false, false, 0xFF800000, true},
             {0xFF7FFFFF, 0xE7000000, false, true, 0xFF000000, true},  // rounds up past the top
             {0xFF7FFFFF, 0xE7000000, false, false, 0xFF7FFFFF, false},
             {Pattern(10.0f), Pattern(2.5f), true, true, Pattern(7.5f), false},
             {Pattern(-2.5f), Pattern(10.0f), false, true, Pattern(7.5f), false},
             {Pattern(1.0f), Pattern(1.5f), true, false, Pattern(-0.5f), false},
             {0x01000000, 0x01000001, true, true, 0, false},  // below the smallest exponent
         }) {
        const Sum s = AddReference(k.a, k.b, k.subtract, k.round);
        EXPECT_EQ(s.pattern, k.result) << std::hex << k.a << (k.subtract ? " - " : " + ") << k.b;
        EXPECT_EQ(s.overflow, k.overflow) << std::hex << k.a << (k.subtract ? " - " : " + ") << k.b;
    }
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        const uint32_t a = Make(random() & 1, 40 + static_cast<int>(random() % 150), random());
        const uint32_t b = Make(random() & 1, static_cast<int>(a >> 24) - static_cast<int>(random() % 32), random());
        for (bool round : {false, true}) {
            const Sum s = AddReference(a, b, false, round);
            const long double exact = ValueOf(a) + ValueOf(b), got = ValueOf(s.pattern);
            ASSERT_FALSE(s.overflow);
            if (exact == 0) {
                EXPECT_EQ(s.pattern, 0u);
                continue;
            }
            ASSERT_NE(s.pattern >> 24, 0u) << std::hex << a << " + " << b;
            EXPECT_LE(std::fabs(got - exact), Ulp(s.pattern)) << std::hex << a << " + " << b << " round " << round;
        }
    }
}

// The documented edge cases, read in A, W and the flags.
TEST_F(FloatArith, EdgeCases) {
    const uint32_t one = 0x7F000000;
    RunChecks(ChecksOf({{one, Pattern(0x1p-24f)},
                        {one, Pattern(0x1p-25f)},
                        {one, Pattern(0x1p-26f)},
                        {one, Pattern(-0x1p-24f)},
                        {one, Pattern(-0x1p-25f)},
                        {one, one},
                        {0x7F800000, 0x7F800000},
                        {0xFFFFFFFF, 0xFFFFFFFF},  // 2^128 - ulp twice: overflow, and at the exponent 255
                        {0xFFFFFFFF, 0x7FFFFFFF},
                        {0xFF000000, 0xFF7FFFFF},  // positive overflow; subtracted, the exact difference
                        {0xFF000000, 0xFF800000},
                        {0xFF7FFFFF, 0xE7000000},  // rounding up past the largest
                        {0xFE7FFFFF, 0xFE000001},
                        {0x02123456, 0x02123457},  // cancellation below the smallest exponent
                        {0x01400000, 0x01000000},
                        {Pattern(3.0f), Pattern(3.0f)}},
                       true));
}

// Zero operands on either side, zeros of either sign and with stray mantissa bytes, against
// ordinary values.
TEST_F(FloatArith, ZeroOperands) {
    std::vector<Pair> pairs;
    const uint32_t zeros[] = {0x00000000, 0x00800000, 0x00123456};
    const uint32_t values[] = {Pattern(1.0f), Pattern(-3.25f), 0x01000000, 0xFF7FFFFF, 0x18ABCDEF};
    for (uint32_t z : zeros) {
        for (uint32_t v : values) {
            pairs.push_back({z, v});
            pairs.push_back({v, z});
        }
        for (uint32_t z2 : zeros) pairs.push_back({z, z2});
    }
    RunChecks(ChecksOf(pairs));
}

// All four sign combinations over exponent differences 0 to 30 either way, with mantissas that
// cancel by whole bytes and by bits, carry out at the top and fill the guard byte.
TEST_F(FloatArith, SignsAndExponentDifferences) {
    std::vector<Pair> pairs;
    const uint32_t mantissas[][2] = {
        {0x000000, 0x7FFFFF}, {0x7FFFFF, 0x7FFFFF}, {0x123456, 0x123455}, {0x123456, 0x12FF56},
        {0x400001, 0x3FFFFF}, {0x555555, 0x2AAAAA}};
    for (int d = 0; d <= 30; ++d)
        for (int signs = 0; signs < 4; ++signs) {
            const auto& m = mantissas[static_cast<size_t>(d + signs) % std::size(mantissas)];
            const uint32_t a = Make(signs & 1, 100, m[0]), b = Make(signs & 2, 100 - d, m[1]);
            pairs.push_back({a, b});
            if (d % 3 == 0) pairs.push_back({b, a});
        }
    // Equal exponents that cancel down by one, two and three bytes, and by single bits.
    for (uint32_t low : {0x000001u, 0x000080u, 0x0000FFu, 0x000100u, 0x008000u, 0x010000u, 0x3FFFFFu, 0x400000u})
        pairs.push_back({Make(false, 60, 0x2468AC + low), Make(false, 60, 0x2468AC)});
    // Near the smallest exponent the renormalisation runs out of exponent, by bytes and by bits.
    for (int e : {1, 2, 7, 8, 9, 16, 17, 24, 25})
        pairs.push_back({Make(false, e, 0x000100), Make(false, e, 0x000000)});
    RunChecks(ChecksOf(pairs));
}

// A few hundred random pairs over the whole range, exponent differences mostly small.
TEST_F(FloatArith, RandomPairs) {
    std::mt19937 random(2026);
    std::vector<Pair> pairs;
    for (int n = 0; n < 300; ++n) {
        const int ea = 1 + static_cast<int>(random() % 255);
        const int d = n % 5 == 0 ? static_cast<int>(random() % 40) : static_cast<int>(random() % 12);
        const int eb = std::clamp(n % 2 ? ea - d : ea + d, 0, 255);
        pairs.push_back({Make(random() & 1, ea, random()), Make(random() & 1, eb, random())});
    }
    RunChecks(ChecksOf(pairs));
}

// The block's text: its labels in order, the flags it sets, the markers of routines the include
// file supplies, the rounding steps only with the rounding code, and the report of the routines
// not built.
TEST_F(FloatArith, BlockLabelsMarkersAndFlags) {
    using namespace compiler;
    for (const auto& [name, address] : cmp::SystemRegisters()) Symbol(name, static_cast<int32_t>(address));
    LookUpSystemAddresses();
    OptimiserLevel = 0;  // plain "\tgoto" lines
    auto write = [](std::initializer_list<int> slots, bool rounding) {
        return flt::BlockText(slots, rounding, {WriteFloatArithmeticBlock});
    };
    // Labels, markers and jumps: every line that is not an instruction, and the gotos.
    auto outline = [](const std::string& text) {
        std::istringstream in(text);
        std::string line, out;
        while (std::getline(in, line))
            if (line.empty() || line[0] != '\t' || line.rfind("\tgoto", 0) == 0) out += line + "\n";
        return out;
    };
    const std::string additionLabels =
        "FPA@32\nfl@add_1\nfl@add_2\nfl@add_3\nfl@add_4\nfl@add_5\nfl@add_6\nfl@add_7\nfl@add_8\nfl@add_9\n"
        "fl@add_10\nfl@add_11\nfl@add_ADJUST_RIGHT\nfl@add_13\nfl@add_INCREMENT\nfl@add_RES0\n"
        "fl@add_OVERFLOW\nfl@add_MANTISSA\nfl@add_SET_SIGN\nfl@add_ret\n";

    std::string t = write({1180}, true);
    EXPECT_TRUE(RoutineRequired(1181));
    EXPECT_EQ(outline(t), "FPS@32\n" + additionLabels);
    const std::string flip = "FPS@32\n\tMovlw 128\n\tXorwf " + Sys("PP_BARGH") + ",F\nFPA@32\n";
    EXPECT_EQ(t.substr(0, flip.size()), flip);
    EXPECT_NE(t.find("fl@add_INCREMENT\n\tIncf " + Sys("PP_AARGHHH") + ",F\n"), std::string::npos) << t;
    EXPECT_NE(t.find("fl@add_10\n\tBra fl@add_13\n"), std::string::npos) << t;

    // Without the rounding code the same labels, no increment, and no look at the flag.
    t = write({1181}, false);
    EXPECT_EQ(outline(t), additionLabels);
    EXPECT_EQ(t.find("\tIncf " + Sys("PP_AARGHHH")), std::string::npos) << t;
    EXPECT_EQ(t.find("\tBtfss " + Sys("_FP_FLAGS") + ",6"), std::string::npos) << t;
    EXPECT_NE(t.find("fl@add_10\n\tBra fl@add_SET_SIGN\n"), std::string::npos) << t;

    // The addition supplied by the include file: the subtraction jumps to it.
    t = write({1180, 994}, true);
    EXPECT_EQ(outline(t), "FPS@32\n\tgoto FPA@32\nFloat32Add_Req = 1\n");
    // The subtraction supplied: only its marker, the addition written.
    t = write({1180, 995}, true);
    EXPECT_EQ(outline(t), "Float32Subtract_Req = 1\n" + additionLabels);

    // Division and multiplication: their markers when the include file supplies them, else their
    // bodies (division first), and no error.
    MessageList.Clear();
    DiagnosticState.ErrorCount = 0;
    t = write({1182, 993, 1183, 992}, true);
    EXPECT_EQ(t, "Float32Divide_Req = 1\nFloat32Multiply_Req = 1\n");
    t = write({1181, 1182, 1183}, true);
    const std::string o = outline(t);
    ASSERT_NE(o.find("FPD@32\n"), std::string::npos) << o;
    EXPECT_LT(o.find(additionLabels), o.find("FPD@32\n"));
    EXPECT_LT(o.find("FPD@32\n"), o.find("FPM@32\n"));
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
}

}  // namespace
}  // namespace compilertest
