// The names the guide's reserved-words page says a program cannot take: every word of the
// language the word index lists is refused as a DIM and a SYMBOL name at its line, except the few
// words the page names as read by the statements themselves. The words are read from the pages,
// so a word added to the guide is checked here by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace compiler;
using statementtests::CompilePasses;
using statementtests::MessageText;

std::string Page(const char* name) {
    return testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / name);
}

// The words the word index links: "- [`WORD`](page#anchor)".
std::vector<std::string> IndexWords() {
    std::vector<std::string> words;
    std::istringstream in(Page("word-index.md"));
    static const std::regex entry("^- \\[`([^`]+)`\\]");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) words.push_back(m[1].str());
    }
    return words;
}

// The words the reserved-words page names as not refused (the list that begins "Some words of the
// language are read by the statements themselves").
std::set<std::string> NotRefusedWords() {
    const std::string page = Page("reserved-words.md");
    const size_t start = page.find("Some words of the language are read by the statements themselves");
    std::set<std::string> words;
    if (start == std::string::npos) return words;
    // The list is the paragraph's first sentences, up to the example of one of them.
    const size_t example = page.find("`DIM ", start);
    const std::string paragraph = page.substr(start, std::min(page.find("\n\n", start), example) - start);
    static const std::regex quoted("`([A-Z_0-9$]+)`");
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), quoted), end; it != end; ++it)
        words.insert((*it)[1].str());
    return words;
}

// A word the index lists that is no single name: a preprocessor directive ($define), a word with
// a sign of its own (ASM-, MACRO-), a two-word entry.
bool PlainName(const std::string& word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

TEST(ReservedWords, EveryWordOfTheLanguageIsRefusedAsADimOrSymbolName) {
    const std::vector<std::string> words = IndexWords();
    ASSERT_GT(words.size(), 300u) << "the word index was not read";
    const std::set<std::string> notRefused = NotRefusedWords();
    ASSERT_TRUE(notRefused.count("AS")) << "the reserved-words page's list of words not refused was not found";
    std::string missed;
    int checked = 0;
    for (const std::string& word : words) {
        if (!PlainName(word) || notRefused.count(word)) continue;
        ++checked;
        for (const std::string& line : {"DIM " + word + " AS BYTE", "SYMBOL " + word + " = 5"}) {
            CompilePasses({"DIM ZQ AS BYTE", line, "ZQ = 1"}, 0);
            const std::string m = MessageText();
            if (m.find("Error at Line [2]") == std::string::npos) missed += line + "\n";
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(missed.empty()) << "compiled as names:\n" << missed;
}

// The words the compiler reads outside its keyword table (settings it knows only by DECLARE or as
// a statement of their own) are refused with the keyword message, as the others are: as a
// variable, `MAX_MACRO_PARAMS = 5` set the compiler's setting and left the variable 0.
TEST(ReservedWords, SettingAndStatementWordsOutsideTheKeywordTableAreProtected) {
    for (const char* word : {"CONFIG_START", "CONFIG_END", "FSR_CONTEXT_SAVE", "GLCD_EXTERNAL_PRINT", "KEEP_HEX_FILE",
                             "MAX_MACRO_PARAMS", "STAMP_COMPATIBLE_COS", "STAMP_COMPATIBLE_SIN", "STAMP_COMPATIBLE_SQR",
                             "XIN_TRANSLATE", "XOUT_TRANSLATE"}) {
        for (const std::string& line : {std::string("DIM ") + word + " AS BYTE", std::string("SYMBOL ") + word + " = 5"}) {
            SCOPED_TRACE(line);
            CompilePasses({line, "END"}, 0);
            EXPECT_EQ(MessageText(), "Error at Line [1]\tIn file [T.BAS]\t*** '" + std::string(word) +
                                         "' is a Protected Keyword used by the compiler, preprocessor, or assembler, "
                                         "and cannot be used at this position! ***\n");
        }
    }
}

}  // namespace
