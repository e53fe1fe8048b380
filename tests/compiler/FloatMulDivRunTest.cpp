// The float multiplication and division of the run-time library ("FPM@32", "FPD@32"), written by
// the library writer and run in gpsim against a C++ model of the routines' steps: the 24-bit
// mantissas multiplied into 48 bits (or divided bit by bit), at most one normalising shift, the
// first bit below the mantissa rounding half up when asked, and the exponent judged only after
// that. The model itself is held to the exact result: within one unit in the last place.
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_float.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FloatHarness.h"
#include "tests/compiler/FloatModel.h"

namespace compilertest {
namespace {

using flt::Pattern;
using flt::Read;
using flt::Rounding;
using flt::ValueOf;
using flt::DivReference;
using flt::Make;
using flt::MulReference;
using flt::Result;
using flt::Ulp;

// Operand pairs are expanded into single checks, each with its expected value from the C++ model,
// and the checks become programs that load both operands, call one routine and read one result
// back. The path runs from a list of Pair through ChecksOf to RunChecks, which passes the checks
// on with MakeProgram as the builder. The first test stays in C++ and holds the model to known
// values and long double arithmetic, because the simulated tests take their expected values from
// it.
constexpr uint8_t kOverflow = 0x02, kUnderflow = 0x04, kDivideByZero = 0x08, kRoundingOn = 0x40;


struct Check {
    uint32_t a = 0, b = 0;
    bool divide = false;
    Rounding rounding = Rounding::NoCode;
    // Error bits set before the call; they have to be still set afterwards, next to whatever the
    // routine adds.
    uint8_t otherFlags = 0;
    Read read = Read::A;
    uint32_t expected = 0;

    std::string Describe() const {
        std::ostringstream s;
        s << std::hex << (divide ? "FPD@32" : "FPM@32") << " A=" << a << " B=" << b << " (" << flt::NameOf(rounding)
          << ", flags before " << int(otherFlags) << ") " << flt::NameOf(read);
        return s.str();
    }
    // Whether the rounding code is present is fixed for a whole program, so checks without it need
    // a program of their own. Off and On can share one, as they differ only in bit 6 of the flags
    // loaded before each call.
    std::string Group() const { return rounding == Rounding::NoCode ? "0" : "1"; }
    uint8_t FlagsBefore() const {
        return static_cast<uint8_t>((rounding == Rounding::On ? kRoundingOn : 0) | otherFlags);
    }
};

uint32_t Expected(const Check& c) {
    const bool round = c.rounding == Rounding::On;
    const Result r = c.divide ? DivReference(c.a, c.b, round) : MulReference(c.a, c.b, round);
    switch (c.read) {
        case Read::A:
            // The pattern has the exponent in its top byte, while A holds it at the lowest address
            // and is read little-endian, so the bytes are reversed: 0x7D2AAAAB is expected as
            // 0xABAA2A7D.
            return (r.pattern >> 24) | ((r.pattern >> 16) & 0xFF) << 8 | ((r.pattern >> 8) & 0xFF) << 16 |
                   (r.pattern & 0xFF) << 24;
        case Read::W: return r.pattern & 0xFF;
        // The routine only adds bits: a division by zero with 0x22 set before gives 0x2A, or 0x6A
        // with rounding on.
        case Read::Flags: return c.FlagsBefore() | r.flags;
    }
    return 0;
}

// The first check decides for the whole program whether the rounding code is included, so the list
// must not be empty and must come from one group.
gpsim::Batch MakeProgram(const std::vector<Check>& checks) {
    flt::Program program(checks.front().rounding != Rounding::NoCode);
    for (const Check& c : checks) {
        program.Begin(c.Describe(), c.FlagsBefore());
        flt::LoadFloat(program.Code(), "PP_AARG", c.a);
        flt::LoadFloat(program.Code(), "PP_BARG", c.b);
        program.CallAndRead(c.divide ? "FPD@32" : "FPM@32", c.read, c.expected);
    }
    return program.Finish({1182, 1183}, {compiler::WriteFloatArithmeticBlock});
}

// Two float patterns. When the pair is divided, a is the dividend and b the divisor, so the order
// matters.
struct Pair {
    uint32_t a, b;
};

// Every pair multiplied and divided under every rounding; A for each, the flags for every other
// one (with error bits already set on half of those), W for some.
std::vector<Check> ChecksOf(const std::vector<Pair>& pairs) {
    std::vector<Check> out;
    size_t n = 0;
    for (Rounding r : flt::kRoundings)
        for (const Pair& p : pairs)
            for (bool divide : {false, true}) {
                Check c;
                c.a = p.a;
                c.b = p.b;
                c.divide = divide;
                c.rounding = r;
                out.push_back(c);
                ++n;
                if (n % 2 == 0) {
                    c.read = Read::Flags;
                    c.otherFlags = n % 4 == 0 ? 0x22 : 0;  // bits 1 and 5
                    out.push_back(c);
                }
                if (n % 7 == 0) {
                    // When n is a multiple of 14, c has just been turned into a flags check, so
                    // both fields are set again; at n = 28 otherFlags would otherwise still be
                    // 0x22.
                    c.read = Read::W;
                    c.otherFlags = 0;
                    out.push_back(c);
                }
            }
    // Done last because the expected value depends on the read and the flags, which change between
    // the copies pushed above.
    for (auto& c : out) c.expected = Expected(c);
    return out;
}

void RunChecks(const std::vector<Check>& checks) {
    const gpsim::RunRules rules{"fmuldiv", "TARVEL_KEEP_FMULDIV", {}};
    gpsim::ExpectNoFailures(gpsim::RunInBatches<Check>(
                                checks, rules, 250, 2, [](const Check& c) { return c.Group(); }, MakeProgram),
                            40);
}

class FloatMulDiv : public CompilerTest {};

TEST_F(FloatMulDiv, ModelGivesTheKnownValuesAndStaysNearTheExactResult) {
    const uint32_t one = 0x7F000000;
    struct Known {
        uint32_t a, b;
        bool divide, round;
        uint32_t result;
        uint8_t flags;
    };
    // The first row traced: 1 / 3 starts at exponent 127 - 128 + 127 = 126, the smaller dividend
    // mantissa is shifted once, giving 125 (0x7D), and the quotient is 0xAAAAAA with a remainder
    // of two thirds of the divisor, which rounds up to 0xAAAAAB.
    for (const Known& k : std::vector<Known>{
             {one, Pattern(3.0f), true, false, 0x7D2AAAAA, 0},
             {one, Pattern(3.0f), true, true, 0x7D2AAAAB, 0},
             {one, 0, true, true, 0xFF000000, kDivideByZero},
             {0x7F800000, 0, true, true, 0xFF800000, kDivideByZero},
             {0, 0, true, true, 0xFF000000, kDivideByZero},
             {Pattern(0x1p100f), Pattern(0x1p100f), false, true, 0xFF000000, kOverflow},
             {Pattern(0x1p-100f), Pattern(0x1p-100f), false, true, 0, kUnderflow},
             {0, Pattern(-3.0f), false, true, 0x00800000, 0},
             {Pattern(3.0f), Pattern(3.0f), false, true, Pattern(9.0f), 0},
             {Pattern(7.0f), Pattern(2.0f), true, true, Pattern(3.5f), 0},
             // 2^64 x 2^64 is 2^128, the exponent 255 reached only after the normalising shift;
             // 1.5 x 1.5 carries one exponent further.
             {0xBF000000, 0xBF000000, false, false, 0xFF000000, 0},
             {0xBE400000, 0xBF400000, false, false, 0xFF100000, 0},
             {0xBF400000, 0xBF400000, false, false, 0xFF000000, kOverflow},
             // 1 x 1 at exponents summing to 128 lands on 1; one lower is an underflow.
             {0x40000000, 0x40000000, false, false, 0x01000000, 0},
             {0x40000000, 0x3F000000, false, false, 0, kUnderflow},
         }) {
        const Result r = k.divide ? DivReference(k.a, k.b, k.round) : MulReference(k.a, k.b, k.round);
        EXPECT_EQ(r.pattern, k.result) << std::hex << k.a << (k.divide ? " / " : " * ") << k.b;
        EXPECT_EQ(r.flags, k.flags) << std::hex << k.a << (k.divide ? " / " : " * ") << k.b;
    }
    std::mt19937 random(11);
    for (int n = 0; n < 20000; ++n) {
        // Exponent bytes from 80 to 175 keep the result's exponent between 31 and 225 for both
        // operations, so no flag may appear below. Make cuts the random mantissa to 23 bits.
        const uint32_t a = Make(random() & 1, 80 + static_cast<int>(random() % 96), random());
        const uint32_t b = Make(random() & 1, 80 + static_cast<int>(random() % 96), random());
        for (bool divide : {false, true})
            for (bool round : {false, true}) {
                const Result r = divide ? DivReference(a, b, round) : MulReference(a, b, round);
                const long double exact = divide ? ValueOf(a) / ValueOf(b) : ValueOf(a) * ValueOf(b);
                ASSERT_EQ(r.flags, 0) << std::hex << a << " " << b;
                // Cutting off loses less than one unit in the last place, and rounding to the
                // nearest at most half a unit. The product of two 24-bit mantissas fits in 48
                // bits, so the reference product is exact in long double.
                EXPECT_LE(std::fabs(ValueOf(r.pattern) - exact), (round ? 0.5L : 1.0L) * Ulp(r.pattern))
                    << std::hex << a << (divide ? " / " : " * ") << b << " round " << round;
            }
    }
}

TEST_F(FloatMulDiv, EdgeCases) {
    const uint32_t one = 0x7F000000;
    // Includes 0x00123456, which counts as zero because its exponent byte is 0, and 0 / 0, where
    // the model tests the divisor first and so reports a division by zero.
    std::vector<Pair> pairs = {
        {one, Pattern(3.0f)}, {one, 0}, {0x7F800000, 0}, {0, 0}, {0x00800000, 0x00800000},
        {Pattern(0x1p100f), Pattern(0x1p100f)}, {Pattern(0x1p-100f), Pattern(0x1p-100f)},
        {0, Pattern(-3.0f)}, {Pattern(-3.0f), 0}, {0x00123456, one},
        {one, one}, {0x7F800000, one}, {Pattern(0.5f), Pattern(0.5f)}, {Pattern(0.5f), Pattern(-2.0f)},
        {0xFF7FFFFF, 0xFF7FFFFF}, {0xFF7FFFFF, 0x7F7FFFFF}, {0x7F7FFFFF, 0x7F7FFFFF}, {0x01000000, 0x01000000},
        {0x01000000, 0xFE000000}, {0x7F7FFFFF, 0x7F000001}, {0x7F000001, 0x7F7FFFFF},
        {Pattern(7.0f), Pattern(2.0f)}, {Pattern(-10.0f), Pattern(4.0f)},
    };
    // Results whose exponent ends on 0, 1, 254, 255, 256, with and without the normalising shift
    // and the rounding carry.
    for (int sum : {126, 127, 128, 129, 380, 381, 382, 383, 384})
        for (uint32_t m : {0x000000u, 0x7FFFFFu, 0x3504F3u, 0x3504F4u}) {
            // The product's exponent is sum - 126, less one when the normalising shift is needed:
            // sum 382 gives 256 for the mantissa 0x7FFFFF but 255 for 0. The patterns 0x3504F3 and
            // 0x3504F4 lie just below and just above the square root of 2, so the square of the
            // first needs the shift and that of the second does not.
            const int ea = sum / 2, eb = sum - ea;
            pairs.push_back({Make(false, ea, m), Make(true, eb, m)});
        }
    for (int diff : {-128, -127, -126, 127, 128, 129})
        for (uint32_t ma : {0x000000u, 0x7FFFFFu})
            for (uint32_t mb : {0x000000u, 0x7FFFFFu, 0x000001u}) {
                // The quotient's exponent is diff + 127, less one when ma is below mb, so -127 and
                // 129 sit on the two limits. The listed differences put eb at 186 to 188 or 71 to
                // 73; the range check matters once larger ones are added, since Make does not
                // limit the exponent.
                const int ea = diff > 0 ? 200 : 60, eb = ea - diff;
                if (eb >= 1 && eb <= 255) pairs.push_back({Make(false, ea, ma), Make(false, eb, mb)});
            }
    RunChecks(ChecksOf(pairs));
}

TEST_F(FloatMulDiv, RandomPairs) {
    std::mt19937 random(2027);
    std::vector<Pair> pairs;
    for (int n = 0; n < 250; ++n) {
        const int ea = 1 + static_cast<int>(random() % 255), eb = 1 + static_cast<int>(random() % 255);
        // Two independent exponents often overflow or underflow, so every third pair takes 254 -
        // ea % 200 instead. For ea below 200 the two then sum to 254 and the product's exponent
        // lands near 127, in the middle of the range.
        pairs.push_back({Make(random() & 1, ea, random()), Make(random() & 1, n % 3 ? eb : 254 - ea % 200, random())});
    }
    RunChecks(ChecksOf(pairs));
}

}  // namespace
}  // namespace compilertest
