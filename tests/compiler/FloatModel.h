#pragma once
// C++ models of the float arithmetic and conversion routines of the run-time library, step for
// step as the routines compute (not merely the nearest result): the addition with its guard byte,
// the multiplication and division with one normalising shift and the exponent judged at the end,
// and the conversions. Floats are patterns as in FloatHarness.h; the conversions' integers are the
// bytes of A read little-endian.
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "tests/compiler/FloatHarness.h"

namespace compilertest::flt {

inline constexpr uint8_t kOverflow = 0x02, kUnderflow = 0x04, kDivideByZero = 0x08, kOutOfRange = 0x20,
                         kRoundingOn = 0x40;

struct Sum {
    uint32_t pattern;
    bool overflow;
};

inline uint32_t Make(bool negative, int exponent, uint32_t mantissa24) {
    return static_cast<uint32_t>(exponent) << 24 | (negative ? 0x800000u : 0u) | (mantissa24 & 0x7FFFFF);
}

// A + B (or A - B), as the routine computes it.
inline Sum AddReference(uint32_t a, uint32_t b, bool subtract, bool round) {
    if (subtract) b ^= 0x800000;
    if ((a >> 24) < (b >> 24)) std::swap(a, b);
    const int d = static_cast<int>(a >> 24) - static_cast<int>(b >> 24);
    if (d >= 26 || (b >> 24) == 0) return {a, false};
    bool negative = (a & 0x800000) != 0;
    int e = static_cast<int>(a >> 24);
    // Mantissa and guard byte as one 32-bit quantity; B's bits below the guard are lost.
    const int64_t ma = static_cast<int64_t>((a & 0x7FFFFF) | 0x800000) << 8;
    const int64_t mb = (static_cast<int64_t>((b & 0x7FFFFF) | 0x800000) << 8) >> d;
    int64_t r;
    if (((a ^ b) & 0x800000) != 0) {
        r = ma - mb;
        if (r < 0) {
            r = -r;
            negative = !negative;
        }
        if (r == 0) return {0, false};
        while ((r & 0x80000000) == 0) {
            r <<= 1;
            if (--e == 0) return {0, false};
        }
    } else {
        r = ma + mb;
        if (r >> 32) {
            r >>= 1;
            if (++e == 256) return {Make(negative, 255, 0), true};
        }
    }
    uint32_t m = static_cast<uint32_t>(r >> 8);
    if (round && (r & 0x80) != 0 && ++m == (1u << 24)) {
        m = 1u << 23;
        if (++e == 256) return {Make(negative, 255, 0), true};
    }
    return {Make(negative, e, m), false};
}

// One unit in the last place of a nonzero pattern.
inline long double Ulp(uint32_t p) { return std::ldexp(1.0L, static_cast<int>(p >> 24) - 127 - 23); }

struct Result {
    uint32_t pattern;
    uint8_t flags;
};


// The mantissa m (top bit set) at the 16-bit exponent e, rounded by `roundBit`, judged at the end.
inline Result Finish(uint32_t sign, int64_t e, uint64_t m, bool roundBit, bool round) {
    if (round && roundBit && ++m == (1u << 24)) {
        m = 1u << 23;
        ++e;
    }
    if (e <= 0) return {sign, kUnderflow};
    if (e >= 256) return {0xFF000000u | sign, kOverflow};
    return {static_cast<uint32_t>(e) << 24 | sign | static_cast<uint32_t>(m & 0x7FFFFF), 0};
}

inline Result MulReference(uint32_t a, uint32_t b, bool round) {
    const uint32_t sign = (a ^ b) & 0x800000;
    if ((a >> 24) == 0 || (b >> 24) == 0) return {sign, 0};
    int64_t e = static_cast<int64_t>(a >> 24) + static_cast<int64_t>(b >> 24) - 126;
    uint64_t p = static_cast<uint64_t>((a & 0x7FFFFF) | 0x800000) * ((b & 0x7FFFFF) | 0x800000);
    if ((p >> 47) == 0) {
        p <<= 1;
        --e;
    }
    return Finish(sign, e, p >> 24, (p >> 23) & 1, round);
}

inline Result DivReference(uint32_t a, uint32_t b, bool round) {
    const uint32_t sign = (a ^ b) & 0x800000;
    if ((b >> 24) == 0) return {0xFF000000u | sign, kDivideByZero};
    if ((a >> 24) == 0) return {sign, 0};
    int64_t e = static_cast<int64_t>(a >> 24) - static_cast<int64_t>(b >> 24) + 127;
    uint64_t ma = (a & 0x7FFFFF) | 0x800000;
    const uint64_t mb = (b & 0x7FFFFF) | 0x800000;
    if (ma < mb) {
        ma <<= 1;
        --e;
    }
    const uint64_t q = (ma << 23) / mb, rem = (ma << 23) % mb;
    return Finish(sign, e, q, 2 * rem >= mb, round);
}


struct IntResult {
    uint32_t value;
    bool overflow;
};

// Truncated toward zero, or rounded half away from zero (0.5 gives 1); a magnitude a signed dword
// cannot hold gives -1 and the overflow report.
inline IntResult FloatToIntReference(uint32_t pattern, bool round) {
    const long double v = ValueOf(pattern);
    const long double m = std::fabs(v);
    long double whole = std::floor(m);
    if (round && m - whole >= 0.5L) whole += 1;
    const long double limit = v < 0 ? 2147483648.0L : 2147483647.0L;
    if (whole > limit) return {0xFFFFFFFFu, true};
    const int64_t r = static_cast<int64_t>(whole);
    return {static_cast<uint32_t>(v < 0 ? -r : r), false};
}

// Below 2^24 exact. From 2^24 on the magnitude's top 24 bits, raised by one with rounding on when
// the first bit below them is set (half up), the rest cut off. The float's bytes as A holds them
// (exponent at the lowest address), read little-endian.
inline uint32_t IntToFloatReference(int64_t v, bool round) {
    if (v == 0) return 0;
    const bool negative = v < 0;
    uint64_t u = static_cast<uint64_t>(negative ? -v : v);
    if (u >= (1u << 24)) {
        const int drop = 64 - std::countl_zero(u) - 24;
        u = ((u >> drop) + (round && ((u >> (drop - 1)) & 1) != 0 ? 1 : 0)) << drop;
    }
    // u has at most 24 significant bits now, or is a power of two: exact in 24 bits.
    int bits = 64 - std::countl_zero(u);
    const uint64_t mantissa = bits <= 24 ? u << (24 - bits) : u >> (bits - 24);
    const uint32_t exponent = static_cast<uint32_t>(127 + bits - 1);
    const uint32_t byte1 = (negative ? 0x80u : 0u) | ((mantissa >> 16) & 0x7F);
    return exponent | byte1 << 8 | ((mantissa >> 8) & 0xFF) << 16 | (mantissa & 0xFF) << 24;
}

// The routines run one after another on one _FP_FLAGS, as the float functions call them: rounding
// applies when the rounding code is present and bit 6 is set; the error bits accumulate.
struct Machine {
    bool roundingCode = false;
    uint8_t flags = 0;

    bool Round() const { return roundingCode && (flags & kRoundingOn) != 0; }
    uint32_t Add(uint32_t a, uint32_t b) { return AfterSum(AddReference(a, b, false, Round())); }
    uint32_t Sub(uint32_t a, uint32_t b) { return AfterSum(AddReference(a, b, true, Round())); }
    uint32_t Mul(uint32_t a, uint32_t b) { return AfterProduct(MulReference(a, b, Round())); }
    uint32_t Div(uint32_t a, uint32_t b) { return AfterProduct(DivReference(a, b, Round())); }
    // "Fl32@ToInt32": the signed integer, -1 with bit 5 when it does not fit.
    uint32_t ToInt(uint32_t a) {
        const IntResult r = FloatToIntReference(a, Round());
        if (r.overflow) flags |= kOutOfRange;
        return r.value;
    }
    // "Int32@ToFl32" (and "Int08@ToFl32" with a byte), as a pattern.
    uint32_t FromInt(int64_t v) {
        const uint32_t bytes = IntToFloatReference(v, Round());
        return (bytes & 0xFF) << 24 | ((bytes >> 8) & 0xFF) << 16 | ((bytes >> 16) & 0xFF) << 8 | bytes >> 24;
    }

private:
    uint32_t AfterSum(const flt::Sum& s) {
        if (s.overflow) flags |= kOverflow;
        return s.pattern;
    }
    uint32_t AfterProduct(const Result& r) {
        flags |= r.flags;
        return r.pattern;
    }
};

}  // namespace compilertest::flt
