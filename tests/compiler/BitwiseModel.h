#pragma once
// The reference model of "&", "|", "^", "<<", ">>", MAX, MIN, DIG and REV for the gpsim harness:
// what each operation gives on the operand values, before the result is cut to its width.
#include <algorithm>
#include <cstdint>

#include "tests/compiler/MulDivHarness.h"

namespace compilertest::muldivrun {

inline uint64_t ShiftModel(bool left, uint64_t a, uint64_t count) {
    if (count >= 64) return 0;
    return left ? (a << count) & 0xFFFFFFFFu : a >> count;
}

// Bit k of `a` (k below n) becomes bit n-1-k.
inline uint64_t ReverseModel(uint64_t a, uint64_t n) {
    uint64_t v = 0;
    for (uint64_t k = 0; k < n && k < 64; ++k)
        if (k < 32 && ((a >> k) & 1) && n - 1 - k < 32) v |= 1ULL << (n - 1 - k);
    return v;
}

inline uint64_t OperationModel(const Case& c, uint64_t a, uint64_t b) {
    const char x = c.triple[0], y = c.triple[1], r = c.triple[2];
    const bool constants = x == 'C' && y == 'C';
    switch (c.op) {
        case '&':
            // A byte ANDed with a one-bit mask into a bit copies that bit.
            if (c.triple == "BCT" && b < 256 && b != 0 && (b & (b - 1)) == 0) {
                int n = 0;
                while ((1ULL << n) != b) ++n;
                return (a >> n) & 1;
            }
            return a & b;
        case '|': return a | b;
        case '^': return a ^ b;
        case '<': case '>': {
            // Two constants fold with the count modulo 32; a run-time count is its low byte.
            const uint64_t count = constants ? (b & 31) : y == 'C' ? b : b & 0xFF;
            return ShiftModel(c.op == '<', a, count);
        }
        case 'X': case 'N': return c.op == 'X' ? std::max(a, b) : std::min(a, b);
        case 'G': {
            // A dword, or a constant above 65535, gives the digits of its whole value (of its
            // magnitude: dwords are signed); anything else is read as a word.
            const bool wide = x == 'D' || (x == 'C' && a > 0xFFFF);
            uint64_t v = wide ? a & 0xFFFFFFFFu : a & 0xFFFF;
            if (wide && (v & 0x80000000u) != 0) v = 0x100000000u - v;
            for (uint64_t n = b & 0xFF; n > 0 && v != 0; --n) v /= 10;
            return v % 10;
        }
        case 'R': {
            const bool wide = x == 'D' || r == 'D';
            return ReverseModel(wide ? a : a & 0xFFFF, b & 0xFF) & (wide ? 0xFFFFFFFFu : 0xFFFFu);
        }
        default: return 0;
    }
}

// Two constants folded into a bit are stored as a constant assignment stores them (set by any
// nonzero low byte) by the operators that fold: "&", "|", "^", the shifts and MAX. MIN, DIG and
// REV give what their routine leaves, bit 0.
inline uint64_t BitwiseReference(const Case& c, uint64_t a, uint64_t b) {
    const uint64_t v = OperationModel(c, a, b);
    const bool folds = c.op != 'N' && c.op != 'G' && c.op != 'R';
    if (c.triple == "CCT" && folds) return (v & 0xFF) != 0 ? 1 : 0;
    return v;
}

}  // namespace compilertest::muldivrun
