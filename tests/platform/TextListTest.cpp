/*
 * Checks how platform::TextList splits, normalises, loads and saves text, and that
 * platform::TextLines yields the same lines. Fixed texts pin down each line end style, then random
 * texts are compared with a small reference splitter. The file tests write into a temporary folder
 * and read the result back.
 */
#include "platform/TextList.h"
#include "platform/Files.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::TextList;

TEST(TextList, ReadsEveryLineEndStyle) {
    struct Case { const char* text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},   // empty line kept, last line without an end read
        {"a\n\rb", {"a", "", "b"}},       // LF then CR is two ends
        {"", {}},
    };
    for (const auto& c : cases) {
        TextList t;
        t.SetText(c.text);
        EXPECT_EQ(t.lines, c.lines) << c.text;
    }
}

// Random texts of the characters that matter (line ends, letters, blanks): SetText splits as a
// character-by-character reading does, and NormalisedText is SetText followed by Text.
TEST(TextList, SplitsAndNormalisesLikeACharacterWalk) {
    // The reference splitter. A CR directly followed by LF is one end, because the extra ++i skips
    // the LF; each other CR or LF ends a line by itself. Text after the last end is added only
    // when it is not empty, so "a\n" gives one line, not two.
    auto walk = [](const std::string& text) {
        std::vector<std::string> lines;
        std::string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                lines.push_back(cur);
                cur.clear();
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                cur.push_back(text[i]);
            }
        }
        if (!cur.empty()) lines.push_back(cur);
        return lines;
    };
    uint32_t seed = 12345;
    // The seed is fixed, so a failing round number can be reproduced. The unsigned product wraps
    // by definition, and the result comes from bits 16 to 30 because the low bits of such a
    // generator repeat after short periods.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    // A char array without a terminator: sizeof is exactly the 7 choices, the zero character among
    // them.
    const char alphabet[] = {'\r', '\n', 'a', ' ', '\t', 'Z', '\0'};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (size_t n = next() % 24; n > 0; --n) text.push_back(alphabet[next() % sizeof alphabet]);
        TextList t;
        t.SetText(text);
        ASSERT_EQ(t.lines, walk(text)) << "round " << round;
        ASSERT_EQ(TextList::NormalisedText(text), t.Text()) << "round " << round;
        // The views of TextLines are the same lines.
        platform::TextLines views;
        views.SetText(text);
        ASSERT_EQ(std::vector<std::string>(views.lines.begin(), views.lines.end()), t.lines) << "round " << round;
    }
}

TEST(TextList, TextLinesLoadTheLinesATextListLoads) {
    platform::TempFolder tmp;
    const auto path = tmp.path() / "a.lst";
    std::string text;
    // The ends rotate through CRLF, LF and CR. With the unended last line this makes 5000 + 1
    // lines.
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    text += "last, without its end";
    ASSERT_TRUE(platform::ReplaceFile(path, text));
    TextList list;
    platform::TextLines views;
    ASSERT_TRUE(list.LoadFromFile(path));
    ASSERT_TRUE(views.LoadFromFile(path));
    EXPECT_EQ(views.size(), 5001u);
    EXPECT_EQ(std::vector<std::string>(views.lines.begin(), views.lines.end()), list.lines);
    std::string error;
    EXPECT_FALSE(views.LoadFromFile(tmp.path() / "missing.lst", &error));
    EXPECT_FALSE(error.empty());
}

TEST(TextList, SavesWithLineFeedsAndLoadsBack) {
    platform::TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    TextList t({"one", "", "three"});
    auto p = tmp.path() / "x.txt";
    ASSERT_TRUE(t.SaveToFile(p));
    // The empty middle entry shows as two line feeds in a row, and the last entry gets its end
    // too.
    EXPECT_EQ(testsupport::ReadFile(p), "one\n\nthree\n");
    TextList back;
    ASSERT_TRUE(back.LoadFromFile(p));
    EXPECT_EQ(back.lines, t.lines);
}

TEST(TextList, MissingFileIsAnError) {
    TextList t;
    std::string err;
    EXPECT_FALSE(t.LoadFromFile("/nonexistent/dir/file.txt", &err));
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}
