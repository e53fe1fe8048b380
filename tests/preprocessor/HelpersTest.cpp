// The text helpers, the prelude's line normalisation and the output clean-up, case by case.
#include "preprocessor/Mainunit.h"
#include "preprocessor/Stringutils.h"
#include "preprocessor/Unitpreprocessor.h"

#include <gtest/gtest.h>

#include <bitset>

namespace preprocessor {
namespace {

using Lines = std::vector<std::string>;

// Each pair holds a tagged source line and the whole line expected back, so a literal that
// swallows or drops the text behind it fails as well. Hexadecimal and decimal digits are carried
// over as text (h'0A' gives 0x0A), while valid binary is converted: b'1111 0000' skips its blank
// and gives 240.
TEST(PreprocessorLiterals, RewrittenWholeWithNothingLostAfterThem) {
    // Quotes inside a string or behind a comment mark stay as they are, and so does the one in
    // Graph'x', where the h ends a longer word. The last two rows sit on either side of the 32-bit
    // limit: 32 ones still become 4294967295, 33 ones are left to the 0b notation.
    const std::pair<const char*, const char*> cases[] = {
        {"[1,4]A = h'FF'", "[1,4]A = 0xFF"},
        {"[1,4]A = h'FF' + B ' mask h'10'", "[1,4]A = 0xFF + B ' mask h'10'"},
        {"[1,4]A = H'1f'+1", "[1,4]A = 0x1f+1"},
        {"[1,4]A = b'1111 0000'", "[1,4]A = 240"},
        {"[1,4]A = b'0101' + b'0101'", "[1,4]A = 5 + 5"},
        {"[1,4]A = b'01' + B'10'", "[1,4]A = 1 + 2"},
        {"[1,4]A = d'12' + h'0A'", "[1,4]A = 12 + 0x0A"},
        {"[1,4]A = (b'1')", "[1,4]A = (1)"},
        {"[1,4]Print \"h'FF'\" , h'FF'", "[1,4]Print \"h'FF'\" , 0xFF"},
        // A malformed literal is given in the compiler's notation, which refuses it at its line
        // (left as written, "h'FG'" was the name H and a comment).
        {"[1,4]A = b'12'", "[1,4]A = 0b12"},
        {"[1,4]A = h'FG' ' note", "[1,4]A = 0xFG ' note"},
        {"[1,4]A = d'1A'", "[1,4]A = 1A"},
        // No closing quote: the letters and digits after the quote are the literal; the rest of
        // the line stays code (it was "A = h" and a comment).
        {"[1,4]A = h'FF", "[1,4]A = 0xFF"},
        {"[1,4]A = h'FF + 1 ' c", "[1,4]A = 0xFF + 1 ' c"},
        {"[1,4]A = b'101 + h'F", "[1,4]A = 5 + 0xF"},
        {"[1,4]A = h'FF' + d'1 ' c", "[1,4]A = 0xFF + 1 ' c"},
        {"[1,4]A = b'101", "[1,4]A = 5"},
        {"[1,4]A = b'1111 0000 + 1", "[1,4]A = 240 + 1"},
        {"[1,4]A = b'12", "[1,4]A = 0b12"},
        {"[1,4]A = d'12", "[1,4]A = 12"},
        {"[1,4]A = d'12AB", "[1,4]A = 12AB"},
        {"[1,4]A = h'FG", "[1,4]A = 0xFG"},
        {"[1,4]GOTO b' back", "[1,4]GOTO b' back"},
        {"[1,4]A = h'", "[1,4]A = h'"},
        {"[1,4]A = h''", "[1,4]A = 0x"},
        {"[1,4]Graph'x'", "[1,4]Graph'x'"},
        {"[1,4]A = b'111111111111111111111111111111111'", "[1,4]A = 0b111111111111111111111111111111111"},
        {"[1,4]A = b'11111111111111111111111111111111'", "[1,4]A = 4294967295"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(RewriteNumberLiterals(in), out) << in;
}

TEST(PreprocessorPrelude, BoardLinesThenEachSourceLineNormalised) {
    Lines out = ApplyPrelude({"[1,4]A = h'FF'", "", " \t ", "[1,5]B=1\t' c", "[1,7]Xtal = 20",
                              "[1,8]Declare Xtal = 20", "[1,9]_xtal = 3"},
                             "/opt/t/Includes/sources/Tarvel18.def");
    // 20 board lines, one line for each of the 7 inputs, and 3 more put in front of the first Xtal
    // line.
    ASSERT_EQ(out.size(), 20u + 7u + 3u);
    EXPECT_EQ(out[0], " [0,0]$define Tarvel18");
    EXPECT_EQ(out[17], " [0,0]$define _rambanks 6");
    EXPECT_EQ(out[18], " [0,0]$include \"/opt/t/Includes/sources/Tarvel18.def\"");
    EXPECT_EQ(out[19], " [0,0]");
    Lines rest(out.begin() + 20, out.end());
    // Each tagged line gains a leading blank, a tab becomes a blank, and lines without a comment
    // also get a trailing blank. Empty and blank-only input both come out as two blanks. Only the
    // line that begins with Xtal brings the $ifndef group; "Declare Xtal" and "_xtal" do not.
    EXPECT_EQ(rest, (Lines{" [1,4]A = 0xFF ", "  ", "  ", " [1,5]B=1 ' c", " [0,0]$ifndef _xtal",
                           " [0,0]$define _xtal 20", " [0,0]$endif", " [1,7]Xtal = 20 ", " [1,8]Declare Xtal = 20 ",
                           " [1,9]_xtal = 3 "}));
}

// The value may follow "=" or just a blank, and the name is matched in either case. Only whole
// digits are taken, so 19.6608 gives 19. A missing value, a colon, or a name that is not first on
// the line gives an empty string.
TEST(PreprocessorPrelude, SettingValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1,7]XTAL = 20 ", "20"}, {"[1,7]Xtal 4", "4"},   {"[1,7]XTAL=19.6608", "19"},
        {"[1,7]XTAL", ""},         {"[1,7]XTAL =", ""},    {"[1,7]XTAL : 20", ""},
        {"[1,7]Declare Xtal = 20", ""},
    };
    for (const auto& [line, value] : cases) EXPECT_EQ(FindSettingValue(line, "xtal"), value) << line;
}

// A line without a tag takes the tag of the line before it, opened with "{" instead of "[". The
// bare "[0,0]" yields no line of its own but still lends its tag to "abc". Blanks around a dot go
// in code, yet stay in comments and strings.
TEST(PreprocessorPostProcess, TagsContinuationsAndSpacing) {
    Lines lines{"[3,7] x = 1", "[0,0]", "abc", "[5,2] a", "b", "c", "[5,3] d", "  ", "",
                "[1,1] PORTB . 0 ' PORTB . 0", "[1,2] Print \"a . b\"", "[1,3] A [1]=5", "=5", "[1,4]=2",
                "[1,5] .5", "[9"};
    PostProcessOutput(lines);
    EXPECT_EQ(lines, (Lines{"[3,7]x = 1", "{0,0]abc", "[5,2]a", "{5,2]b", "{5,2]c", "[5,3]d",
                            "[1,1]PORTB.0 ' PORTB.0", "[1,2]Print \"a . b\"", "[1,3]A[1] =5", "[1,4]=2",
                            "[1,5].5", "9"}));
}

TEST(PreprocessorStringutils, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // The pattern must cover the whole text, so a*c refuses abcd. Case counts, a backslash makes
    // the star literal, and a set without its closing bracket matches nothing here.
    const Case cases[] = {
        {"a*c", "abc", true},   {"a*c", "ac", true},    {"a*c", "abbbc", true}, {"a*c", "abcd", false},
        {"a?c", "abc", true},   {"a?c", "ac", false},   {"[!0-9]x", "ax", true}, {"[!0-9]x", "5x", false},
        {"*", "", true},        {"a\\*", "a*", true},   {"a\\*", "ab", false},  {"[ab", "a", false},
        {"**b", "aab", true},   {"[a-c]*", "by", true}, {"A*", "abc", false},   {"*a*b*", "xxaxxbxx", true},
    };
    // WildcardMatch returns 0 for a match, hence the comparison before the table's flag is
    // checked.
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text) == 0, c.match) << c.pattern << " / " << c.text;
}

// The two comparisons report in opposite ways: EqualTextNoCase gives 1 for equal, CompareTrimmed
// gives 0. The latter strips only the ends and respects case.
TEST(PreprocessorStringutils, Comparisons) {
    EXPECT_EQ(EqualTextNoCase("Define", "define"), 1);
    EXPECT_EQ(EqualTextNoCase("Define", "def"), 0);
    EXPECT_EQ(CompareTrimmed("  abc\n", "abc"), 0);
    EXPECT_NE(CompareTrimmed("a b", "ab"), 0);
    EXPECT_NE(CompareTrimmed("ABC", "abc"), 0);
    EXPECT_EQ(ReplaceOutsideQuotes("a . b \" . \" .", " .", "."), "a. b \" . \".");
}

// The text starts just behind the opening quote and must contain the closing one. A blank turns
// into the code \x01 and \w into \x02; \!b gives \x81, which is \x01 with the top bit set. Passing
// false lifts the rule on the first character, so "abc" is accepted.
TEST(PreprocessorSpecifiers, WrittenFormToInternalForm) {
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText("//\"", true), "//");
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText("\\n\"", true), "\n");
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText(" (\"", true), std::string("\x01("));
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText("\\!b\\w\\\"\"", true), std::string("\x81\x02\""));
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText("\"", true), "");
    EXPECT_EQ(Engine::ParseSyntaxSpecifierText("abc\"", false), "abc");
    const std::pair<const char*, const char*> errors[] = {
        {"abc\"", "Character not allowed to start a syntax specifier"},
        {"\\!w\"", "\\w and \\W cannot be negated"},
        {"\\q\"", "Unknown escape sequence in syntax specifier"},
        {"//", "Unterminated string in $mode command"},
        {"/\x01\"", "Character not allowed in syntax specifier"},
    };
    // Reaching ADD_FAILURE means the bad text was accepted; an exception of another type leaves
    // the loop and fails the test too.
    for (const auto& [text, message] : errors) {
        try {
            Engine::ParseSyntaxSpecifierText(text, true);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(PreprocessorSpecifiers, CharacterSets) {
    auto count = [](const Charset& set) {
        size_t n = 0;
        for (uint32_t w : set) n += std::bitset<32>(w).count();
        return n;
    };
    // The blank occurs twice and counts once. "+-*" runs downwards in character code, so it stands
    // for three single characters and not for a range.
    EXPECT_EQ(count(Engine::ParseCharsetText("+-*/\\^< >= `~:.?@#&$!%|")), 22u);
    Charset small = Engine::ParseCharsetText("a-z_");
    EXPECT_EQ(count(small), 27u);
    EXPECT_TRUE(CharsetContains(small, '_'));
    Charset reversed = Engine::ParseCharsetText("z-a");
    EXPECT_EQ(count(reversed), 3u);
    EXPECT_TRUE(CharsetContains(reversed, '-'));
    EXPECT_EQ(count(Engine::ParseCharsetText(std::string("\x01"))), 2u);  // blank and tab
    Charset high{};
    // 200 is 128 + 72, so the second check would catch a set that drops the top bit of the
    // character.
    CharsetAdd(high, 200);
    EXPECT_TRUE(CharsetContains(high, 200));
    EXPECT_FALSE(CharsetContains(high, 72));
}

}  // namespace
}  // namespace preprocessor
