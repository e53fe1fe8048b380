#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

TEST(Registry, TypedReadsFailOnMissingOrMistypedValues) {
    platform::TempFolder tmp;
    platform::Registry reg("TarvelIDE", tmp.path());
    EXPECT_EQ(reg.FilePath(), tmp.path() / "TarvelIDE.ini");
    EXPECT_FALSE(reg.KeyExists("SymDatabase"));
    EXPECT_FALSE(reg.ReadInteger("SymDatabase", "SymbolFormat"));
    ASSERT_TRUE(reg.WriteInteger("SymDatabase", "SymbolFormat", 3));
    ASSERT_TRUE(reg.WriteString("SymDatabase", "Name", "abc"));
    EXPECT_TRUE(reg.KeyExists("symdatabase"));
    EXPECT_EQ(reg.ReadInteger("SYMDATABASE", "symbolformat"), 3);
    EXPECT_FALSE(reg.ReadInteger("SymDatabase", "Name"));
    EXPECT_FALSE(reg.ReadInteger("SymDatabase", "Missing"));
    EXPECT_EQ(reg.ReadString("SymDatabase", "Name"), "abc");
    ASSERT_TRUE(reg.WriteBool("SymDatabase", "Flag", false));
    EXPECT_EQ(reg.ReadBool("SymDatabase", "Flag"), false);
    ASSERT_TRUE(reg.DeleteValue("SymDatabase", "Flag"));
    EXPECT_FALSE(reg.ReadBool("SymDatabase", "Flag"));
}

TEST(Registry, IntegerTextsThatAreNotWholeNumbersFail) {
    platform::TempFolder tmp;
    platform::Registry reg("X", tmp.path());
    const struct { const char* text; bool ok; int64_t value; } cases[] = {
        {"12", true, 12},  {"-7", true, -7}, {"+4", true, 4},  {" 5 ", true, 5},
        {"", false, 0},    {"1.5", false, 0}, {"0x10", false, 0}, {"12a", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(reg.WriteString("K", "v", c.text));
        auto v = reg.ReadInteger("K", "v");
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(Registry, AnyTextSurvivesARoundTrip) {
    platform::TempFolder tmp;
    platform::Registry reg("X", tmp.path());
    const std::string texts[] = {" lead", "trail ", "a=b", "line\nbreak\r", "back\\slash", "\ttab",
                                 "[not a section]", ";not a comment", ""};
    for (const auto& t : texts) {
        ASSERT_TRUE(reg.WriteString("Options\\Highlighter", t.empty() ? "e" : t, t));
        EXPECT_EQ(reg.ReadString("Options\\Highlighter", t.empty() ? "e" : t), t);
    }
}

TEST(Registry, AFailedWriteLeavesTheOldFile) {
    platform::TempFolder tmp;
    platform::Registry reg("X", tmp.path());
    ASSERT_TRUE(reg.WriteInteger("K", "v", 1));
    chmod(tmp.path().c_str(), 0500);
    std::string error;
    bool wrote = reg.WriteInteger("K", "v", 2, &error);
    chmod(tmp.path().c_str(), 0700);
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(reg.ReadInteger("K", "v"), 1);
}

TEST(Registry, RandomTextNeverBreaksTheReader) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string text(rng() % 200, '\0');
        for (auto& c : text) c = "[]=\\\n\r ;#abcKV"[rng() % 15];
        auto parsed = platform::Registry::ParseIni(text);
        // What the writer makes of it reads back the same.
        EXPECT_EQ(platform::Registry::ParseIni(platform::Registry::FormatIni(parsed)), parsed);
    }
}
