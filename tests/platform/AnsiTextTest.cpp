#include "platform/AnsiText.h"

#include <gtest/gtest.h>

TEST(AnsiText, UpperCasesTheCodePageLetters) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"dim a as byte", "DIM A AS BYTE"},
        {"x_1 = $ff", "X_1 = $FF"},
        {"caf\xe9", "CAF\xc9"},                 // Windows-1252 e acute
        {"\xf7\xff\x9a", "\xf7\x9f\x8a"},       // division sign stays; y diaeresis, s caron map
        {"caf\xc3\xa9 na\xc3\xafve", "CAF\xc3\x89 NA\xc3\x8fVE"},  // UTF-8 stays UTF-8
        {"\xc3\xb7", "\xc3\xb7"},               // UTF-8 division sign stays
        {"\xe2\x82\xac", "\xe2\x82\xac"},       // euro sign in UTF-8 untouched
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::AnsiUpperCase(c.in), c.out) << c.in;
        EXPECT_EQ(platform::AnsiUpperCase(c.in).size(), c.in.size());
    }
}

// The eight-bytes-at-a-time letter test and a-z upper-casing agree with a byte-by-byte walk for
// every byte value at every position of an eight-byte word and in the tail after it.
TEST(AnsiText, WordAtATimeLetterWorkMatchesAByteWalk) {
    for (int value = 0; value < 256; ++value) {
        for (size_t length = 1; length <= 19; ++length) {
            for (size_t at = 0; at < length; ++at) {
                std::string text(length, 'Q');
                text[at] = static_cast<char>(value);
                const bool lower = value >= 'a' && value <= 'z';
                EXPECT_EQ(platform::MayChangeInUpperCase(text), lower || value >= 0x80) << value << " at " << at;
                std::string upper = text;
                platform::AsciiUpperCaseInPlace(upper);
                std::string expected = text;
                if (lower) expected[at] = static_cast<char>(value - 32);
                EXPECT_EQ(upper, expected) << value << " at " << at;
            }
        }
    }
    EXPECT_FALSE(platform::MayChangeInUpperCase(""));
}
