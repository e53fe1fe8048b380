// The float functions of the run-time library (SQR, EXP, LOG, LOG10, SIN, COS, TAN, ATAN, ASIN,
// ACOS, POW), written by the library writer and run in gpsim against a C++ model that takes the
// same steps through the models of the arithmetic routines (FloatModel.h): bit-exact in A and in
// _FP_FLAGS, with the rounding code left out, present but off, and on. The model itself is held
// to the C library's value within the accuracy the approximations promise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "compiler/library/Library_18_float.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/FloatHarness.h"
#include "tests/compiler/FloatModel.h"

namespace compilertest {
namespace {

using flt::Machine;
using flt::Pattern;
using flt::Read;
using flt::Rounding;
using flt::ValueOf;

constexpr uint32_t kOne = 0x7F000000, kLn2 = 0x7E317217;
constexpr uint32_t kSign = 0x800000;

uint32_t Abs(uint32_t p) { return p & ~kSign; }
bool Negative(uint32_t p) { return (p >> 24) != 0 && (p & kSign) != 0; }
uint32_t HalfOf(uint32_t p) { return (p >> 24) == 0 ? p : p - (1u << 24); }

// Keeps bit 6 of _FP_FLAGS on while a function works and gives back its entry value.
struct RoundingScope {
    Machine& m;
    uint8_t entry;
    explicit RoundingScope(Machine& machine) : m(machine), entry(machine.flags) { m.flags |= flt::kRoundingOn; }
    ~RoundingScope() {
        if (!(entry & flt::kRoundingOn)) m.flags &= static_cast<uint8_t>(~flt::kRoundingOn);
    }
};

uint32_t Sqr(Machine& m, uint32_t x) {
    if ((x >> 24) == 0) return x;
    if (x & kSign) {
        m.flags |= flt::kOutOfRange;
        return x;
    }
    RoundingScope scope(m);
    const uint32_t e = x >> 24;
    const uint32_t f = m.Sub(127u << 24 | (x & 0xFFFFFF), kOne);
    uint32_t a = m.Mul(m.Add(f, 0x8403CB13), f);
    a = m.Mul(m.Add(a, 0x86055ABC), f);
    const uint32_t n = m.Add(a, 0x85723083);
    a = m.Mul(m.Add(m.Mul(0x816BD78E, f), 0x844E29B5), f);
    a = m.Div(m.Add(a, 0x84723080), n);
    a = m.Add(m.Mul(a, f), kOne);
    if (!(e & 1)) a = m.Mul(a, 0x7F3504F3);
    const uint32_t half = (e + 127) >> 1;
    return ((((a >> 24) + half - 127) & 0xFF) << 24) | (a & 0xFFFFFF);
}

uint32_t Exp(Machine& m, uint32_t x) {
    const bool negative = Negative(x);
    const uint32_t ax = Abs(x);
    const uint32_t quotient = m.Div(ax, kLn2);
    const uint8_t rounding = m.flags & flt::kRoundingOn;
    m.flags &= static_cast<uint8_t>(~flt::kRoundingOn);
    const uint32_t j = m.ToInt(quotient);  // cut, never rounded: r in [0, 1)
    m.flags |= rounding;
    if (j > 128) {
        m.flags |= negative ? flt::kUnderflow : flt::kOverflow;
        return negative ? 0 : 0xFF000000u;
    }
    const uint32_t twoN = (j + 127) << 24;
    const uint32_t n = m.FromInt(j);
    const uint32_t r = m.Sub(m.Div(ax, kLn2), n);
    uint32_t a = m.Add(m.Mul(0x7259887D, r), 0x752697E1);
    for (uint32_t c : {0x781E1DC3u, 0x7A63505Du, 0x7C75FE1Bu, 0x7E317217u, kOne}) a = m.Add(m.Mul(a, r), c);
    a = m.Mul(a, twoN);
    return negative ? m.Div(kOne, a) : a;
}

uint32_t Log(Machine& m, uint32_t x) {
    if ((x >> 24) == 0 || (x & kSign)) {
        m.flags |= flt::kOutOfRange;
        return x;
    }
    RoundingScope scope(m);
    int k = static_cast<int>(x >> 24) - 126;
    uint32_t a = 126u << 24 | (x & 0xFFFFFF);
    if ((x & 0x7FFFFF) < 0x3504F3) {
        a += 1u << 24;
        --k;
    }
    const uint32_t f = m.Sub(a, kOne);
    const uint32_t q = m.Add(m.Mul(m.Add(f, 0x80555F71), f), 0x801FF5C6);
    const uint32_t r = m.Div(m.Add(m.Mul(0x7D79128A, f), 0x7E5546F6), q);
    const uint32_t f2 = m.Mul(f, f);
    a = m.Mul(m.Mul(f2, r), f);
    a = m.Add(m.Sub(a, HalfOf(f2)), f);
    if (k != 0) {
        const uint32_t kf = m.FromInt(k);
        a = m.Add(m.Mul(kf, 0x72DE8083), a);
        a = m.Add(m.Mul(kf, 0x7E318000), a);
    }
    return a;
}

uint32_t Log10(Machine& m, uint32_t x) {
    RoundingScope scope(m);
    return m.Mul(Log(m, x), 0x7D5E5BD9);
}

uint32_t Atan(Machine& m, uint32_t x) {
    uint32_t t = x;
    const bool negative = Negative(x);
    if (negative) t = Abs(t);
    const bool reciprocal = t >= 0x7F000001u;
    if (reciprocal) t = m.Div(kOne, t);
    auto timesT2 = [&](uint32_t a) { return m.Mul(m.Mul(a, t), t); };
    uint32_t a = m.Add(timesT2(0x7C34890A), 0x8135797C);
    a = m.Add(timesT2(a), 0x8333023F);
    a = m.Add(timesT2(a), 0x831E8C33);
    const uint32_t tp = m.Mul(a, t);
    a = m.Add(m.Mul(t, t), 0x8235E41B);
    a = m.Add(timesT2(a), 0x8367DBA4);
    a = m.Add(timesT2(a), 0x831E8C33);
    a = m.Div(tp, a);
    if (reciprocal) a = m.Sub(0x7F490FDB, a);
    return negative ? a ^ kSign : a;
}

uint32_t Asin(Machine& m, uint32_t x) {
    const uint32_t s = Sqr(m, m.Sub(kOne, m.Mul(x, x)));
    return Atan(m, m.Div(x, s));
}

uint32_t Acos(Machine& m, uint32_t x) { return Abs(m.Add(Asin(m, x), 0x7FC90FDB)); }

uint32_t Cosin(Machine& m, uint32_t x, bool cosine) {
    const uint8_t entry = m.flags;
    m.flags |= flt::kRoundingOn;
    bool negate = !cosine && (x & kSign);
    const uint32_t ax = Abs(x);
    if ((ax >> 24) >= 136) m.flags |= flt::kOutOfRange;
    uint32_t a = m.Mul(ax, 0x7F22F983);
    m.flags &= static_cast<uint8_t>(~flt::kRoundingOn);
    uint32_t j = m.ToInt(a);
    m.flags |= flt::kRoundingOn;
    if (j & 1) j = (j & 0xFF000000u) | ((j + 1) & 0xFFFFFF);
    unsigned octant = j & 7;
    if (octant > 3) {
        negate = !negate;
        octant -= 4;
    }
    const uint32_t jf = m.FromInt(j & 0xFFFFFF);
    uint32_t z = ax;
    if ((jf >> 24) != 0)
        for (uint32_t part : {0x7EC90F00u, 0x6EDAA200u, 0x5C85A220u}) z = m.Add(m.Mul(jf, part), z);
    const uint32_t z2 = m.Mul(z, z);
    if ((((octant >> 1) ^ octant ^ (cosine ? 1 : 0)) & 1) != 0) {
        a = m.Add(m.Mul(0x6F4CF5CE, z2), 0x75B6061A);
        a = m.Add(m.Mul(a, z2), 0x7A2AAAA5);
        a = m.Sub(m.Mul(m.Mul(a, z2), z2), HalfOf(z2));
        m.flags &= static_cast<uint8_t>(~flt::kRoundingOn);
        a = m.Add(a, kOne);
    } else {
        a = m.Add(m.Mul(0x6C3668F9, z2), 0x72D007C0);
        a = m.Add(m.Mul(a, z2), 0x78088884);
        a = m.Add(m.Mul(a, z2), 0x7CAAAAAB);
        a = m.Mul(m.Mul(a, z2), z);
        m.flags &= static_cast<uint8_t>(~flt::kRoundingOn);
        a = m.Add(a, z);
    }
    if (cosine && (octant & 2)) negate = !negate;
    if (negate) a ^= kSign;
    if (entry & flt::kRoundingOn) m.flags |= flt::kRoundingOn;
    return a;
}

uint32_t Tan(Machine& m, uint32_t x) {
    const uint32_t c = Cosin(m, x, true);
    return m.Div(Cosin(m, x, false), c);
}

// x^y; a negative base takes the sign of a whole odd y, a fractional y sets bit 5. A whole y up
// to 24 (up to 255 for a power of two) is worked by squaring with rounding on, for a negative y
// the reciprocal taken last (first for a power of two below 1 or a base below 2^-5); any other y
// by e^(y ln|x|).
uint32_t Pow(Machine& m, uint32_t x, uint32_t y) {
    if ((x >> 24) == 0) return 0;
    const bool negativeBase = (x & kSign) != 0;
    const int e = static_cast<int>(y >> 24);
    const uint32_t mantissa = (y & 0x7FFFFF) | 0x800000;
    bool whole = false, negate = false;
    uint32_t n = 0;
    if (e == 0) {
        whole = true;
    } else if (e > 150) {
    } else if (e == 150) {
        negate = negativeBase && (y & 1);
    } else if (150 - e >= 24 || (mantissa & ((1u << (150 - e)) - 1)) != 0) {
        if (negativeBase) m.flags |= flt::kOutOfRange;
    } else {
        n = mantissa >> (150 - e);
        negate = negativeBase && (n & 1);
        whole = n <= 24 || (n <= 255 && (x & 0x7FFFFF) == 0);
    }
    uint32_t a = 0;
    if (whole) {
        RoundingScope scope(m);
        uint32_t b = Abs(x);
        bool reciprocal = (y & kSign) != 0;
        const bool powerOfTwo = (x & 0x7FFFFF) == 0;
        if (reciprocal && ((b >> 24) < 122 || (powerOfTwo && (b >> 24) < 127))) {
            b = m.Div(kOne, b);
            reciprocal = false;
        }
        a = kOne;
        for (;;) {
            if (n & 1) a = m.Mul(a, b);
            n >>= 1;
            if (n == 0) break;
            b = m.Mul(b, b);
        }
        if (reciprocal) a = m.Div(kOne, a);
    } else {
        a = Exp(m, m.Mul(y, Log(m, Abs(x))));
    }
    return negate ? a ^ kSign : a;
}

struct Function {
    const char* label;
    int slot;
    std::function<uint32_t(Machine&, uint32_t)> model;
    std::function<double(double)> exact;
};

const std::vector<Function>& Functions() {
    static const std::vector<Function> list = {
        {"FPSQR@32", 1190, Sqr, [](double x) { return std::sqrt(x); }},
        {"FPEXP@32", 1197, Exp, [](double x) { return std::exp(x); }},
        {"FPLOG@32", 1195, Log, [](double x) { return std::log(x); }},
        {"FPLOG10@32", 1196, Log10, [](double x) { return std::log10(x); }},
        {"FPSIN@32", 1191, [](Machine& m, uint32_t x) { return Cosin(m, x, false); }, [](double x) { return std::sin(x); }},
        {"FPCOS@32", 1192, [](Machine& m, uint32_t x) { return Cosin(m, x, true); }, [](double x) { return std::cos(x); }},
        {"FPTAN@32", 1193, Tan, [](double x) { return std::tan(x); }},
        {"FPATAN@32", 1194, Atan, [](double x) { return std::atan(x); }},
        {"FPASIN@32", 1198, Asin, [](double x) { return std::asin(x); }},
        {"FPACOS@32", 1199, Acos, [](double x) { return std::acos(x); }},
    };
    return list;
}

const Function& Named(const std::string& label) {
    for (const Function& f : Functions())
        if (label == f.label) return f;
    return Functions().front();
}

struct Check {
    std::string label;
    uint32_t x = 0, y = 0;  // y: POW's exponent
    Rounding rounding = Rounding::NoCode;
    uint8_t otherFlags = 0;
    Read read = Read::A;
    uint32_t expected = 0;

    bool Pow() const { return label == "FPPOW@32"; }
    std::string Describe() const {
        std::ostringstream s;
        s << std::hex << label << " x=" << x;
        if (Pow()) s << " y=" << y;
        s << " (" << flt::NameOf(rounding) << ", flags before " << int(otherFlags) << ") " << flt::NameOf(read);
        return s.str();
    }
    std::string Group() const { return rounding == Rounding::NoCode ? "0" : "1"; }
    uint8_t FlagsBefore() const {
        return static_cast<uint8_t>((rounding == Rounding::On ? flt::kRoundingOn : 0) | otherFlags);
    }
};

struct Outcome {
    uint32_t pattern;
    uint8_t flags;
};

Outcome Model(const std::string& label, uint32_t x, uint32_t y, Rounding rounding, uint8_t flagsBefore) {
    Machine m{rounding != Rounding::NoCode, flagsBefore};
    const uint32_t r = label == "FPPOW@32" ? Pow(m, x, y) : Named(label).model(m, x);
    return {r, m.flags};
}

uint32_t Expected(const Check& c) {
    const Outcome o = Model(c.label, c.x, c.y, c.rounding, c.FlagsBefore());
    if (c.read == Read::Flags) return o.flags;
    const uint32_t p = o.pattern;
    return (p >> 24) | ((p >> 16) & 0xFF) << 8 | ((p >> 8) & 0xFF) << 16 | (p & 0xFF) << 24;
}

gpsim::Batch MakeProgram(const std::vector<Check>& checks) {
    flt::Program program(checks.front().rounding != Rounding::NoCode);
    std::vector<int> slots;
    for (const Check& c : checks) {
        program.Begin(c.Describe(), c.FlagsBefore());
        flt::LoadFloat(program.Code(), "PP_AARG", c.x);
        if (c.Pow()) {
            flt::LoadFloat(program.Code(), "PP_CARG", c.x);
            flt::LoadFloat(program.Code(), "PP2", c.y);
            program.Code() << "\tlfsr 1, " << gpsim::Hex(flt::Address("PP_CARG")) << "\n";
        }
        program.CallAndRead(c.label, c.read, c.expected);
        slots.push_back(c.Pow() ? 1200 : Named(c.label).slot);
    }
    return program.Finish(slots, {compiler::WriteFloatFunctionsBlock, compiler::WriteFloatArithmeticBlock,
                                  compiler::WriteFloatConversionBlock});
}

// Every argument of every function under every rounding, A and the flags (with bit 1 set before
// on some, which must stay).
std::vector<Check> ChecksOf(const std::string& label, const std::vector<uint32_t>& xs, uint32_t y = 0) {
    std::vector<Check> out;
    for (Rounding r : flt::kRoundings)
        for (size_t i = 0; i < xs.size(); ++i) {
            Check c;
            c.label = label;
            c.x = xs[i];
            c.y = y;
            c.rounding = r;
            out.push_back(c);
            c.read = Read::Flags;
            c.otherFlags = i % 3 == 0 ? flt::kOverflow : 0;
            out.push_back(c);
        }
    for (auto& c : out) c.expected = Expected(c);
    return out;
}

void RunChecks(const std::vector<Check>& checks) {
    const gpsim::RunRules rules{"ffunc", "TARVEL_KEEP_FFUNC", {}};
    gpsim::ExpectNoFailures(gpsim::RunInBatches<Check>(
                                checks, rules, 60, 2, [](const Check& c) { return c.Group() + c.label; }, MakeProgram),
                            40);
}

std::vector<uint32_t> Patterns(std::initializer_list<float> values) {
    std::vector<uint32_t> out;
    for (float v : values) out.push_back(Pattern(v));
    return out;
}

class FloatFunctions : public CompilerTest {};

// The known values: what the model gives for the listed arguments.
TEST_F(FloatFunctions, ModelGivesTheKnownValues) {
    auto value = [](const std::string& label, float x, uint8_t flags = flt::kRoundingOn) {
        const Outcome o = Model(label, Pattern(x), 0, Rounding::On, flags);
        return std::pair<double, uint8_t>(static_cast<double>(ValueOf(o.pattern)), o.flags);
    };
    EXPECT_EQ(value("FPSQR@32", 0.0f), std::make_pair(0.0, flt::kRoundingOn));
    EXPECT_EQ(value("FPSQR@32", -4.0f), std::make_pair(-4.0, uint8_t(flt::kRoundingOn | flt::kOutOfRange)));
    EXPECT_EQ(value("FPSQR@32", 16.0f).first, 4.0);
    EXPECT_NEAR(value("FPLOG@32", 2.0f).first, 0.693147, 5e-7);
    EXPECT_EQ(value("FPLOG@32", 1.0f).first, 0.0);
    EXPECT_EQ(value("FPLOG@32", 1.0f, 0).second, 0) << "rounding off on entry is off again on return";
    EXPECT_NEAR(value("FPEXP@32", -1.0f).first, 0.367879, 5e-7);
    EXPECT_EQ(value("FPEXP@32", 0.0f).first, 1.0);
    EXPECT_EQ(value("FPCOS@32", 0.0f).first, 1.0);
    EXPECT_NEAR(value("FPATAN@32", -1.0f).first, -0.785398, 5e-7);
    EXPECT_NEAR(value("FPATAN@32", 50.0f).first, std::atan(50.0), 2e-7);
    EXPECT_EQ(value("FPACOS@32", 1.0f).first, 0.0);
    EXPECT_NEAR(value("FPACOS@32", -1.0f).first, 3.14159265, 1e-6);
    EXPECT_EQ(value("FPSIN@32", 600.0f).second & flt::kOutOfRange, flt::kOutOfRange);
    EXPECT_EQ(value("FPSIN@32", -0.5f).first, -value("FPSIN@32", 0.5f).first);
    EXPECT_EQ(value("FPLOG10@32", 100.0f).first, 2.0);
    // ASIN of 1 through the saturated quotient 1 / 0.
    EXPECT_NEAR(value("FPASIN@32", 1.0f).first, 1.5707963, 1e-7);
    EXPECT_EQ(value("FPASIN@32", 1.0f).second & (flt::kDivideByZero | flt::kUnderflow),
              flt::kDivideByZero | flt::kUnderflow);
    // EXP beyond the exponent byte.
    EXPECT_EQ(Model("FPEXP@32", Pattern(100.0f), 0, Rounding::On, 0).pattern, 0xFF000000u);
    EXPECT_EQ(Model("FPEXP@32", Pattern(100.0f), 0, Rounding::On, 0).flags, flt::kOverflow);
    EXPECT_EQ(Model("FPEXP@32", Pattern(-100.0f), 0, Rounding::On, 0).pattern, 0u);
    EXPECT_EQ(Model("FPEXP@32", Pattern(-100.0f), 0, Rounding::On, 0).flags, flt::kUnderflow);
    // POW: parity of a whole exponent, a fraction flagged, base 0.
    auto pow = [](float x, float y) { return Model("FPPOW@32", Pattern(x), Pattern(y), Rounding::On, 0); };
    EXPECT_NEAR(static_cast<double>(ValueOf(pow(-2.0f, 3.0f).pattern)), -8.0, 1e-4);
    EXPECT_NEAR(static_cast<double>(ValueOf(pow(-2.0f, 2.0f).pattern)), 4.0, 1e-4);
    EXPECT_NEAR(static_cast<double>(ValueOf(pow(2.0f, 10.0f).pattern)), 1024.0, 2e-3);
    EXPECT_EQ(pow(-2.0f, 3.0f).flags, 0);
    EXPECT_EQ(pow(-2.0f, 0.5f).flags, flt::kOutOfRange);
    EXPECT_EQ(pow(0.0f, 3.0f).pattern, 0u);
    // Whole powers that a FLOAT holds are exact; the reciprocal of an exact power is the nearest.
    for (const auto& [x, y, exact] : std::vector<std::tuple<float, float, float>>{{2.0f, 20.0f, 1048576.0f},
                                                                                  {10.0f, 6.0f, 1e6f},
                                                                                  {2.0f, -2.0f, 0.25f},
                                                                                  {3.0f, 15.0f, 14348907.0f},
                                                                                  {-3.0f, 3.0f, -27.0f},
                                                                                  {-2.0f, -3.0f, -0.125f},
                                                                                  {1.5f, 8.0f, 25.62890625f},
                                                                                  {0.5f, -3.0f, 8.0f},
                                                                                  {2.0f, 127.0f, 0x1p127f},
                                                                                  {2.0f, -126.0f, 0x1p-126f},
                                                                                  {4.0f, 50.0f, 0x1p100f},
                                                                                  {10.0f, -2.0f, 0.01f},
                                                                                  {7.0f, 0.0f, 1.0f},
                                                                                  {-7.0f, -0.0f, 1.0f}})
        EXPECT_EQ(ValueOf(pow(x, y).pattern), exact) << x << " ^ " << y;
    EXPECT_EQ(ValueOf(pow(2.0f, 128.0f).pattern), 0x1p128L);
    EXPECT_EQ(pow(2.0f, 128.0f).flags, 0);
    EXPECT_EQ(pow(2.0f, 129.0f).flags, flt::kOverflow);
    EXPECT_EQ(pow(2.0f, -127.0f).pattern, 0u);
    EXPECT_EQ(ValueOf(pow(0.5f, -127.0f).pattern), 0x1p127L);
    EXPECT_NEAR(static_cast<double>(ValueOf(pow(0.025f, -24.0f).pattern)), std::pow(40.0, 24), 1e-5 * std::pow(40.0, 24));
}

// Every whole power of a whole base (2 to 200, either sign) or of a power of two that a FLOAT
// holds exactly is given exactly; any other whole power up to 24 stays within about one rounding
// per multiplication.
TEST_F(FloatFunctions, WholePowersAreExactWhereAFloatHoldsThem) {
    auto pow = [](float x, int n) {
        Machine m{true, 0};
        return ValueOf(Pow(m, Pattern(x), Pattern(static_cast<float>(n))));
    };
    int exactCases = 0;
    for (int base = -200; base <= 200; ++base) {
        if (base == 0) continue;
        for (int n = -24; n <= 24; ++n) {
            const double exact = std::pow(static_cast<double>(base), n);
            if (static_cast<double>(static_cast<float>(exact)) != exact || std::fabs(exact) < 0x1p-126) continue;
            ++exactCases;
            ASSERT_EQ(static_cast<double>(pow(static_cast<float>(base), n)), exact) << base << " ^ " << n;
        }
    }
    EXPECT_GT(exactCases, 1000);
    for (float base : {2.0f, 0.5f, 4.0f, 0.25f, 1024.0f, -2.0f, -0.125f})
        for (int n = -255; n <= 255; ++n) {
            const double exact = std::pow(static_cast<double>(base), n);
            if (std::fabs(exact) < 0x1p-126 || std::fabs(exact) >= 0x1p129) continue;
            ASSERT_EQ(static_cast<double>(pow(base, n)), exact) << base << " ^ " << n;
        }
    std::mt19937 random(91);
    for (int k = 0; k < 4000; ++k) {
        const float x = static_cast<float>(0.5 + 3.0 * (random() / 4294967296.0));
        const int n = static_cast<int>(random() % 49) - 24;
        const double exact = std::pow(static_cast<double>(x), n);
        ASSERT_NEAR(static_cast<double>(pow(x, n)), exact, 24 * 0x1p-24 * exact) << x << " ^ " << n;
    }
    // A base below 2^-5 raised to a negative power: the reciprocal first, so the power in between
    // never falls below the smallest FLOAT.
    for (int k = 0; k < 2000; ++k) {
        const float x = static_cast<float>(0.0001 + 0.031 * (random() / 4294967296.0));
        const int n = -1 - static_cast<int>(random() % 24);
        const double exact = std::pow(static_cast<double>(x), n);
        if (exact >= 0x1p129) continue;
        ASSERT_NEAR(static_cast<double>(pow(x, n)), exact, 48 * 0x1p-24 * exact) << x << " ^ " << n;
    }
}

// How far a whole power that no FLOAT holds lies from the nearest FLOAT: the bound the guide gives.
// Squared out with one rounding a multiplication, a whole base up to 1000 (either sign) to a power
// from -24 to 24 stays within 5 FLOAT steps of the nearest FLOAT (3^20 is 3486784256.0, one step
// below 3486784512.0), and about two powers in three are the nearest itself; any other base within
// 35 x 2^-24 of the power (the reciprocal first for a base below 2^-5).
TEST_F(FloatFunctions, WholePowersStayWithinTheGuidesBound) {
    auto pow = [](float x, int n) {
        Machine m{true, 0};
        return static_cast<long double>(ValueOf(Pow(m, Pattern(x), Pattern(static_cast<float>(n)))));
    };
    long double worst = 0;
    int nearest = 0, all = 0;
    for (int base = -1000; base <= 1000; ++base) {
        if (base == 0) continue;
        for (int n = -24; n <= 24; ++n) {
            const long double exact = std::pow(static_cast<long double>(base), n);
            if (std::fabs(exact) < 0x1p-126L || std::fabs(exact) >= 0x1p127L) continue;
            const float closest = static_cast<float>(exact);
            const long double step =
                static_cast<long double>(std::nextafter(std::fabs(closest), std::numeric_limits<float>::infinity())) - std::fabs(closest);
            const long double steps = std::fabs(pow(static_cast<float>(base), n) - closest) / step;
            ++all;
            if (steps == 0) ++nearest;
            worst = std::max(worst, steps);
            ASSERT_LE(steps, 5.0L) << base << " ^ " << n;
        }
    }
    EXPECT_EQ(worst, 5.0L);  // the bound is reached: it is the bound, not a guess
    EXPECT_GT(nearest, all / 2);
    EXPECT_EQ(static_cast<double>(pow(3.0f, 20)), 3486784256.0);
    std::mt19937 random(7);
    for (int k = 0; k < 200000; ++k) {
        const float x = static_cast<float>(std::exp((random() / 4294967296.0 - 0.5) * 16.0));
        const int n = static_cast<int>(random() % 49) - 24;
        const long double exact = std::pow(static_cast<long double>(x), n);
        if (std::fabs(exact) < 0x1p-126L || std::fabs(exact) >= 0x1p127L) continue;
        ASSERT_LE(std::fabs(pow(x, n) - exact), 35 * 0x1p-24L * std::fabs(exact)) << x << " ^ " << n;
    }
}

// The model against the C library over the functions' useful ranges, rounding on.
TEST_F(FloatFunctions, ModelStaysWithinTheApproximationsAccuracy) {
    std::mt19937 random(5);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
    struct Range {
        const char* label;
        double lo, hi, relative, absolute;
    };
    for (const Range& r : std::vector<Range>{{"FPSQR@32", 1e-6, 1e6, 2.5e-7, 0},
                                             {"FPEXP@32", -80, 80, 1e-5, 0},
                                             {"FPEXP@32", -1, 1, 3e-7, 0},
                                             {"FPLOG@32", 1e-5, 1e5, 2.5e-7, 2e-7},
                                             {"FPLOG10@32", 1e-5, 1e5, 2.5e-7, 2e-7},
                                             {"FPSIN@32", -500, 500, 0, 2.5e-7},
                                             {"FPCOS@32", -500, 500, 0, 2.5e-7},
                                             {"FPATAN@32", -100, 100, 2.5e-7, 0},
                                             {"FPASIN@32", -0.99, 0.99, 5e-7, 1e-7},
                                             {"FPACOS@32", -0.99, 0.99, 2.5e-7, 4e-7}}) {
        double worst = 0;
        for (int n = 0; n < 4000; ++n) {
            const float x = static_cast<float>(uniform(r.lo, r.hi));
            const double got = static_cast<double>(ValueOf(Model(r.label, Pattern(x), 0, Rounding::On, 0).pattern));
            const double exact = Named(r.label).exact(x);
            const double error = std::fabs(got - exact);
            const double allowed = r.relative * std::fabs(exact) + r.absolute;
            worst = std::max(worst, error / allowed);
            EXPECT_LE(error, allowed) << r.label << "(" << x << ") = " << got << ", not " << exact;
            if (error > allowed) break;
        }
        RecordProperty(r.label, std::to_string(worst));
    }
    // POW with an exponent that has a fraction: e^(y ln x), its error about |y ln x| steps of a
    // FLOAT; within 3e-7 while the result stays between 1/e and e, 1e-5 up to e^40.
    for (const auto& [lnLimit, relative] : std::vector<std::pair<double, double>>{{1, 3e-7}, {40, 1e-5}}) {
        double worst = 0;
        for (int n = 0; n < 4000; ++n) {
            const float x = static_cast<float>(uniform(0.01, 100));
            const float y = static_cast<float>(std::floor(uniform(-20, 20)) + uniform(0.01, 0.99));
            const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
            if (std::fabs(std::log(exact)) > lnLimit) continue;
            const double got =
                static_cast<double>(ValueOf(Model("FPPOW@32", Pattern(x), Pattern(y), Rounding::On, 0).pattern));
            worst = std::max(worst, std::fabs(got - exact) / (relative * exact));
            ASSERT_LE(std::fabs(got - exact), relative * exact) << "POW(" << x << ", " << y << ") = " << got;
        }
        RecordProperty("FPPOW@32 to e^" + std::to_string(static_cast<int>(lnLimit)), std::to_string(worst));
    }
}

// POW with an exponent that is not whole: e^(y ln x), whose error grows with |ln r| of the result
// r. The bound the guide gives, 3e-7 x (1 + |ln r|), over random arguments as programs run them
// (FLOAT_ROUNDING's default sets the rounding bit at start-up) for results from 1e-17 to 1e17:
// bases from e^-12 to e^12, from e^-40 to e^40 and near 1 (e^-0.1 to e^0.1), each exponent drawn
// for a result's logarithm from -39.2 to 39.2. The worst arguments found, and others with large
// results, then run in gpsim, which must give the model's bytes: the bound is the chip's.
TEST_F(FloatFunctions, PowWithAFractionStaysWithinTheGuidesBound) {
    constexpr double kPerUnit = 3e-7;
    std::mt19937 random(11);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
    struct Found {
        double ratio;
        uint32_t x, y;
    };
    std::vector<Found> found;
    double worst = 0, worstNearOne = 0, worstLarge = 0;
    int counted = 0;
    for (int k = 0; k < 300000; ++k) {
        const double lnBase = k % 3 == 0 ? uniform(-12, 12) : k % 3 == 1 ? uniform(-40, 40) : uniform(-0.1, 0.1);
        const float x = static_cast<float>(std::exp(lnBase));
        const float y = static_cast<float>(uniform(-39.2, 39.2) / std::log(static_cast<double>(x)));
        if (x == 1.0f || !std::isfinite(y) || y == std::floor(y)) continue;
        const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
        const double lnResult = std::fabs(std::log(exact));
        if (lnResult > 39.2) continue;
        const Outcome o = Model("FPPOW@32", Pattern(x), Pattern(y), Rounding::On, flt::kRoundingOn);
        const double got = static_cast<double>(ValueOf(o.pattern));
        const double relative = std::fabs(got - exact) / exact;
        const double ratio = relative / (kPerUnit * (1 + lnResult));
        ++counted;
        worst = std::max(worst, ratio);
        if (lnResult < 1) worstNearOne = std::max(worstNearOne, relative);
        if (lnResult > 37) worstLarge = std::max(worstLarge, relative);
        ASSERT_LE(ratio, 1.0) << "POW(" << x << ", " << y << ") = " << got << ", not " << exact;
        if (ratio > 0.7 || (k % 5000 == 0 && lnResult > 30)) found.push_back({ratio, Pattern(x), Pattern(y)});
    }
    EXPECT_GT(counted, 250000);
    EXPECT_GT(worst, 0.75);  // the bound is nearly reached: it is the bound, not a guess
    EXPECT_LT(worstNearOne, 3e-7);
    EXPECT_GT(worstLarge, 7e-6);
    EXPECT_LT(worstLarge, 1.2e-5);
    RecordProperty("worst share of the bound", std::to_string(worst));
    RecordProperty("worst near 1", std::to_string(worstNearOne));
    RecordProperty("worst from e^37", std::to_string(worstLarge));
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.ratio > b.ratio; });
    if (found.size() > 40) found.resize(40);
    std::vector<Check> checks;
    for (const Found& f : found) {
        const auto more = ChecksOf("FPPOW@32", {f.x}, f.y);
        checks.insert(checks.end(), more.begin(), more.end());
    }
    RunChecks(checks);
}

// EXP, LOG and LOG10 against the bounds the guide gives, over random arguments as programs run
// them (FLOAT_ROUNDING's default sets the rounding bit at start-up) and with the rounding code left
// out: LOG within 1.1e-7 of the true value relative to its size (1.7e-7 without the rounding code),
// LOG10 within 1.9e-7 (2.6e-7), EXP within 1.5e-7 x (1 + |x|) from -87.33 to 88.72. The worst
// arguments found then run in gpsim, which must give the model's bytes: the bounds are the chip's.
TEST_F(FloatFunctions, ExpAndLogarithmsStayWithinTheGuidesBounds) {
    std::mt19937 random(23);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
    struct Bound {
        const char* label;
        Rounding rounding;
        double perUnit;
    };
    struct Found {
        double ratio;
        uint32_t x;
    };
    std::vector<Check> checks;
    for (const Bound& b : std::vector<Bound>{{"FPEXP@32", Rounding::On, 1.5e-7},
                                             {"FPEXP@32", Rounding::NoCode, 1.5e-7},
                                             {"FPLOG@32", Rounding::On, 1.1e-7},
                                             {"FPLOG@32", Rounding::NoCode, 1.7e-7},
                                             {"FPLOG10@32", Rounding::On, 1.9e-7},
                                             {"FPLOG10@32", Rounding::NoCode, 2.6e-7}}) {
        const bool exp = std::string(b.label) == "FPEXP@32";
        std::vector<Found> found;
        double worst = 0;
        for (int k = 0; k < 200000; ++k) {
            uint32_t x;
            if (exp) {
                // Uniform in value, or in the exponent of |x| (down to 2^-27).
                x = k % 2 ? Pattern(static_cast<float>(uniform(-87.33, 88.72)))
                          : flt::Make(random() & 1, 100 + static_cast<int>(random() % 34), random());
                if (ValueOf(x) > 88.72L || ValueOf(x) < -87.33L) continue;
            } else {
                // Any positive FLOAT, or one near 1, where the logarithm itself is small.
                x = k % 4 == 0 ? Pattern(static_cast<float>(uniform(0.5, 2)))
                               : flt::Make(false, 1 + static_cast<int>(random() % 254), random());
            }
            const long double v = ValueOf(x);
            const long double exact = exp ? std::exp(v) : b.label == std::string("FPLOG@32") ? std::log(v) : std::log10(v);
            if (exact == 0) continue;
            const uint8_t flags = b.rounding == Rounding::On ? flt::kRoundingOn : 0;
            const long double got = ValueOf(Model(b.label, x, 0, b.rounding, flags).pattern);
            const double relative = static_cast<double>(std::fabs(got - exact) / std::fabs(exact));
            const double ratio = relative / (b.perUnit * (exp ? 1 + std::fabs(static_cast<double>(v)) : 1.0));
            worst = std::max(worst, ratio);
            ASSERT_LE(ratio, 1.0) << b.label << "(" << static_cast<double>(v) << ") = " << static_cast<double>(got)
                                  << ", not " << static_cast<double>(exact) << " (" << flt::NameOf(b.rounding) << ")";
            if (ratio > 0.6) found.push_back({ratio, x});
        }
        EXPECT_GT(worst, 0.6) << b.label << ": the bound is far from what the routine reaches";
        RecordProperty(std::string(b.label) + " " + flt::NameOf(b.rounding), std::to_string(worst));
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& c) { return a.ratio > c.ratio; });
        if (found.size() > 6) found.resize(6);
        std::vector<uint32_t> xs;
        for (const Found& f : found) xs.push_back(f.x);
        const auto more = ChecksOf(b.label, xs);
        checks.insert(checks.end(), more.begin(), more.end());
    }
    RunChecks(checks);
}

TEST_F(FloatFunctions, EdgeCasesRunAsModelled) {
    std::vector<Check> checks;
    auto add = [&](const std::string& label, const std::vector<uint32_t>& xs) {
        const auto more = ChecksOf(label, xs);
        checks.insert(checks.end(), more.begin(), more.end());
    };
    add("FPSQR@32", Patterns({0.0f, -0.0f, -4.0f, 1.0f, 2.0f, 16.0f, 0.5f, 3.99999976f, 1e-30f, 3e38f}));
    add("FPSQR@32", {0x7F7FFFFF, 0x807FFFFF, 0x01000000, 0xFE7FFFFF});
    add("FPEXP@32", Patterns({0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 10.0f, 88.0f, 88.7f, 89.0f, -87.0f, -89.0f, -100.0f, 1000.0f}));
    add("FPLOG@32", Patterns({1.0f, 2.0f, 0.5f, 10.0f, 0.7071067f, 0.70710677f, 1e-30f, 3e38f, 0.0f, -2.0f}));
    add("FPLOG@32", {0xFF7FFFFF, 0xFE000000, 0x01000000});
    add("FPLOG10@32", Patterns({100.0f, 1000.0f, 0.001f, 2.0f, 0.0f, -1.0f}));
    add("FPSIN@32", Patterns({0.0f, 1.0f, -1.0f, 0.5f, 3.14159265f, 600.0f, -600.0f, 1e-5f, 100.0f, 511.0f}));
    add("FPCOS@32", Patterns({0.0f, 1.0f, -1.0f, 0.785398f, 1.5707963f, 3.14159265f, 600.0f, 100.0f, 4.0f}));
    add("FPTAN@32", Patterns({0.0f, 0.5f, -0.5f, 1.0f, 1.5f, 3.0f}));
    add("FPATAN@32", Patterns({0.0f, 1.0f, -1.0f, 50.0f, -50.0f, 0.5f, 1.0000001f, 1e10f, 0.001f}));
    add("FPASIN@32", Patterns({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.99f, 2.0f}));
    add("FPACOS@32", Patterns({1.0f, -1.0f, 0.0f, 0.5f, -0.5f}));
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{2.0f, 10.0f},
                                                                   {-2.0f, 3.0f},
                                                                   {-2.0f, 2.0f},
                                                                   {-2.0f, 0.5f},
                                                                   {-2.0f, 2.5f},
                                                                   {-3.0f, 16777216.0f},
                                                                   {-1.5f, 8388607.0f},
                                                                   {-2.0f, 0.0f},
                                                                   {0.0f, 3.0f},
                                                                   {10.0f, -2.0f},
                                                                   {2.0f, 200.0f},
                                                                   {2.0f, 20.0f},
                                                                   {2.0f, -2.0f},
                                                                   {3.0f, 15.0f},
                                                                   {-3.0f, -3.0f},
                                                                   {1.1f, 24.0f},
                                                                   {1.1f, 25.0f},
                                                                   {4.0f, 100.0f},
                                                                   {2.0f, 255.0f},
                                                                   {2.0f, 256.0f},
                                                                   {2.0f, -127.0f},
                                                                   {0.5f, -127.0f},
                                                                   {3.0f, 30.0f},
                                                                   {0.25f, -60.0f},
                                                                   {1024.0f, 12.0f},
                                                                   {-0.0625f, -31.0f},
                                                                   {0.75f, -24.0f},
                                                                   {0.025f, -24.0f},
                                                                   {2.0f, 129.0f},
                                                                   {0.001f, -20.0f},
                                                                   {10.0f, 0.0f},
                                                                   {-10.0f, 5.5f}}) {
        const auto more = ChecksOf("FPPOW@32", {Pattern(x)}, Pattern(y));
        checks.insert(checks.end(), more.begin(), more.end());
    }
    RunChecks(checks);
}

TEST_F(FloatFunctions, RandomArgumentsRunAsModelled) {
    std::mt19937 random(77);
    std::vector<Check> checks;
    for (const Function& f : Functions()) {
        std::vector<uint32_t> xs;
        for (int n = 0; n < 6; ++n) {
            // Exponents around 1 mostly, the sign at random.
            const int e = 100 + static_cast<int>(random() % 40);
            xs.push_back(flt::Make(random() & 1, e, random()));
        }
        const auto more = ChecksOf(f.label, xs);
        checks.insert(checks.end(), more.begin(), more.end());
    }
    // POW: a base near 1 either sign, a whole exponent up to 40 either sign or one with a fraction.
    for (int n = 0; n < 8; ++n) {
        const uint32_t mantissa = n % 3 == 1 ? 0 : random();  // some powers of two
        const uint32_t x = flt::Make(random() & 1, 125 + static_cast<int>(random() % 4), mantissa);
        const int whole = static_cast<int>(random() % 81) - 40;
        const float y = n % 4 == 3 ? static_cast<float>(whole) + 0.375f : static_cast<float>(whole);
        const auto more = ChecksOf("FPPOW@32", {x}, Pattern(y));
        checks.insert(checks.end(), more.begin(), more.end());
    }
    RunChecks(checks);
}

}  // namespace
}  // namespace compilertest
