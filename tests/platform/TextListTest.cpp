#include "platform/TextList.h"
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

TEST(TextList, SavesWithLineFeedsAndLoadsBack) {
    platform::TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    TextList t({"one", "", "three"});
    auto p = tmp.path() / "x.txt";
    ASSERT_TRUE(t.SaveToFile(p));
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
