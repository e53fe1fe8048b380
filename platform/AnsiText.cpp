#include "platform/AnsiText.h"

#include <cstdint>
#include <cstring>

namespace platform {

char AnsiUpperChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    switch (c) {
        case 0x9A: return static_cast<char>(0x8A);  // s caron
        case 0x9C: return static_cast<char>(0x8C);  // oe
        case 0x9E: return static_cast<char>(0x8E);  // z caron
        case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
        default: return ch;
    }
}

static bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n;
        if (c < 0x80) n = 0;
        else if (c >= 0xC2 && c <= 0xDF) n = 1;
        else if (c >= 0xE0 && c <= 0xEF) n = 2;
        else if (c >= 0xF0 && c <= 0xF4) n = 3;
        else return false;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
        }
        i += n + 1;
    }
    return true;
}

void AnsiUpperCaseInPlace(std::string& s) {
    bool ascii = true;
    for (char ch : s) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (char& ch : s)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        return;
    }
    if (IsValidUtf8(s)) {
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 'a' && c <= 'z') {
                s[i] = static_cast<char>(c - 32);
            } else if (c == 0xC3 && i + 1 < s.size()) {
                // U+00E0..U+00FE (but U+00F7, the division sign) are the Latin-1 small letters.
                unsigned char d = static_cast<unsigned char>(s[i + 1]);
                if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = static_cast<char>(d - 0x20);
                ++i;
            }
        }
        return;
    }
    for (char& ch : s) ch = AnsiUpperChar(ch);
}

std::string AnsiUpperCase(std::string_view text) {
    std::string s(text);
    AnsiUpperCaseInPlace(s);
    return s;
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kTopBits = 0x8080808080808080ULL;

// The top bit of each byte of `x` that is a letter a to z. In each byte of `low7` (the byte
// without its top bit) adding 0x80 - 'a' sets the top bit from 'a' on and adding 0x80 - '{' from
// the first byte past 'z'; neither sum carries into the next byte.
uint64_t LowerCaseAsciiBytes(uint64_t x) {
    const uint64_t low7 = x & ~kTopBits;
    return (low7 + kOnes * (0x80 - 'a')) & ~(low7 + kOnes * (0x80 - '{')) & ~x & kTopBits;
}

bool IsLowerCaseAscii(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool MayChangeInUpperCase(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, s.data() + i, 8);
        if ((bytes & kTopBits) != 0 || LowerCaseAsciiBytes(bytes) != 0) return true;
    }
    for (; i < s.size(); ++i)
        if (IsLowerCaseAscii(s[i]) || static_cast<unsigned char>(s[i]) >= 0x80) return true;
    return false;
}

void AsciiUpperCaseInPlace(std::string& text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        x ^= LowerCaseAsciiBytes(x) >> 2;  // the top bit moved to 0x20, the letter-case bit
        std::memcpy(text.data() + i, &x, 8);
    }
    for (; i < text.size(); ++i)
        if (IsLowerCaseAscii(text[i])) text[i] = static_cast<char>(text[i] - 32);
}

}  // namespace platform
