// Every statement and function word of the compiler's keyword table has an entry (a "####"
// heading) in the user's guide, with a syntax line.
#include "compiler/core/Keyword_list.h"
#include "ide/source-model/tools/GuideEntries.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>

namespace {

// Keyword classes of the table: 0 statements (and the words that go with them), 1 functions.
// Types, modifiers and assembler words sit in other classes and have no entries of their own.
constexpr int32_t kStatementClass = 0;
constexpr int32_t kFunctionClass = 1;

bool IsNumberModifier(const std::string& w) {
    for (const char* prefix : {"DEC", "HEX", "BIN"}) {
        const std::string p(prefix);
        if (w.size() > p.size() && w.compare(0, p.size(), p) == 0 &&
            w.find_first_not_of("0123456789", p.size()) == std::string::npos)
            return true;
    }
    return false;
}

// Words of the statement class that are not statements.
const std::set<std::string> kNotStatements = {
    "BYTE", "WORD", "BIT", "FLOAT",  // types (DWORD and STRING are in the type class)
    "OFF",                           // a setting's value
    "BANK_SELECT_SWITCH",            // a setting name the compiler reads as an unknown DECLARE
    "WRITE", "I2READ",               // reserved words with no statement ("is a Protected Keyword")
};

// Words with an entry that the compiler reads outside the keyword table.
const std::set<std::string> kWordsOutsideTheTable = {
    "DEC",                                        // the statement, and a number item
    "HEX", "BIN", "SDEC", "SHEX", "SBIN",         // number items of output and send lists,
    "IHEX", "IBIN", "ISHEX", "ISBIN",             // read by the item parser
    "CSTR", "ESTR",                               // text items
    "GOTOL",                                      // read after ON index
    "CONFIG_START", "CONFIG_END",                 // read as a block by the configuration reader
    "AND", "OR", "XOR", "NOT",                    // logic operators of conditions
};


bool NeedsEntry(const std::string& w, int32_t keywordClass) {
    if (keywordClass != kStatementClass && keywordClass != kFunctionClass) return false;
    if (w != "DECLARE" && compiler::IsDeclareSetting(w)) return false;
    return !IsNumberModifier(w) && kNotStatements.count(w) == 0;
}

TEST(GuideEntries, EveryStatementAndFunctionWordHasAnEntryWithASyntaxLine) {
    const auto entries = guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide");
    ASSERT_FALSE(entries.empty()) << "the guide's entries were not found";
    std::string missing;
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        const std::string w(word);
        if (!NeedsEntry(w, keywordClass)) return;
        const auto it = entries.find(w);
        if (it == entries.end()) {
            missing += "    \"" + w + "\",\n";
            return;
        }
        EXPECT_FALSE(it->second.syntax.empty())
            << w << " (" << it->second.page << ":" << it->second.line << ") has no syntax line";
    });
    EXPECT_TRUE(missing.empty()) << "words without an entry in the guide:\n" << missing;
}

TEST(GuideEntries, HeadingsNameOnlyWordsOfTheKeywordTable) {
    std::set<std::string> known;
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t) { known.emplace(word); });
    for (const auto& [word, entry] : guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide"))
        EXPECT_TRUE(known.count(word) != 0 || kWordsOutsideTheTable.count(word) != 0 || word.front() == '$')
            << entry.page << ":" << entry.line << ": " << word << " is no word of the keyword table";
}

TEST(GuideEntries, SyntaxLinesAreCodeSpansSeparatedByDots) {
    EXPECT_EQ(guide::SyntaxSpans("`HIGH pin` \xC2\xB7 `LOW pin`"), (std::vector<std::string>{"HIGH pin", "LOW pin"}));
    EXPECT_EQ(guide::SyntaxSpans("`END`"), (std::vector<std::string>{"END"}));
    EXPECT_TRUE(guide::SyntaxSpans("`HIGH pin` and more").empty());
    EXPECT_TRUE(guide::SyntaxSpans("`HIGH pin").empty());
    EXPECT_TRUE(guide::SyntaxSpans("plain words").empty());
    EXPECT_EQ(guide::HeadingWords(" HIGH,LOW , TOGGLE"), (std::vector<std::string>{"HIGH", "LOW", "TOGGLE"}));
}

// The reader takes any page apart without failing: random lines of headings, code spans, dots,
// fences and stray bytes give entries whose syntax lines are always made of whole code spans.
TEST(GuideEntries, RandomPagesAreReadSafely) {
    platform::TempFolder folder("tarvel-guide-entries");
    ASSERT_TRUE(folder.ok());
    const std::vector<std::string> pieces = {"#### ", "A", "B, C", ",", " ", "`", "`x y`", " \xC2\xB7 ", "\xC2",
                                             "```", "```basic", "\r", "\t", "[n]", "\"", "\x01", "\xFF"};
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round) {
        std::string page;
        const int lines = int(random() % 12);
        for (int l = 0; l < lines; ++l) {
            const int parts = int(random() % 6);
            for (int p = 0; p < parts; ++p) page += pieces[random() % pieces.size()];
            page += "\n";
        }
        std::ofstream(folder.path() / "page.md", std::ios::binary) << page;
        for (const auto& [word, entry] : guide::ReadEntries(folder.path())) {
            EXPECT_FALSE(word.empty()) << page;
            if (!entry.syntax.empty()) {
                EXPECT_FALSE(guide::SyntaxSpans(entry.syntax).empty()) << page;
            }
        }
    }
}

}  // namespace
