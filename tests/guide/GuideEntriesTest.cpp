// Every statement and function word of the compiler's keyword table has an entry (a "####"
// heading) in the user's guide, with a syntax line.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Keyword_list.h"
#include "compiler/core/Library_equates.h"
#include "compiler/core/System_variables.h"
#include "ide/source-model/tools/GuideEntries.h"
#include "platform/TempFolder.h"
#include "preprocessor/Unitpreprocessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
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

// Words of the statement class that are not statements. (The types BYTE, WORD, BIT and FLOAT and
// the switch value OFF sit in that class too; they have entries of their own.)
const std::set<std::string> kNotStatements = {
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
    "AS",                                         // read by DIM
    "MACRO",                                      // read after a macro's name
    "#IF", "#IFDEF", "#IFNDEF", "#ELSE", "#ENDIF", // the assembler's directives, written through
    "#WHILE", "#ENDW",                            // by the statement table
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

std::set<std::string> DirectiveHeadings() {
    std::set<std::string> words;
    for (std::string w : preprocessor::DirectiveWords()) {
        for (char& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
        words.insert("$" + w);
    }
    return words;
}

std::set<std::string> SettingNames();

// Entry words are words of the keyword table, directives, or (the settings reference's rows)
// settings DECLARE knows, some of which the keyword table lacks.
TEST(GuideEntries, HeadingsNameOnlyWordsOfTheKeywordTable) {
    std::set<std::string> known = SettingNames();
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t) { known.emplace(word); });
    const auto directives = DirectiveHeadings();
    for (const auto& [word, entry] : guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide"))
        EXPECT_TRUE(known.count(word) != 0 || kWordsOutsideTheTable.count(word) != 0 || directives.count(word) != 0)
            << entry.page << ":" << entry.line << ": " << word << " is no word of the keyword table";
}

TEST(GuideEntries, EveryPreprocessorDirectiveHasAnEntryWithASyntaxLine) {
    const auto entries = guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide");
    for (const auto& word : DirectiveHeadings()) {
        const auto it = entries.find(word);
        if (it == entries.end()) {
            ADD_FAILURE() << word << " has no entry in the guide";
            continue;
        }
        EXPECT_FALSE(it->second.syntax.empty()) << word << " (" << it->second.page << ") has no syntax line";
    }
}

// The lines of a page.
std::vector<std::string> PageLines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / page));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The first cell of a table row ("| `A`, `B` | ..." gives "`A`, `B`"); empty for other lines.
std::string FirstCell(const std::string& line) {
    if (line.size() < 2 || line[0] != '|') return {};
    const size_t end = line.find('|', 1);
    if (end == std::string::npos) return {};
    std::string cell = line.substr(1, end - 1);
    const size_t b = cell.find_first_not_of(' ');
    const size_t e = cell.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : cell.substr(b, e - b + 1);
}

// Setting names a row of the settings reference documents: the first word of each code span of
// its first cell ("`XTAL n`" documents XTAL).
std::set<std::string> DocumentedSettings() {
    std::set<std::string> names;
    static const std::regex span("`([A-Z0-9_]+)[^`]*`");
    for (const auto& line : PageLines("settings.md")) {
        const std::string cell = FirstCell(line);
        for (std::sregex_iterator it(cell.begin(), cell.end(), span), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// Every setting name of the compiler's DECLARE tables and of the keyword table the IDE's keyword
// database is made from (its "compiler setting" words), and the one setting word of the keyword
// table that DECLARE turns into an assembler #define.
std::set<std::string> SettingNames() {
    std::set<std::string> names = {"BANK_SELECT_SWITCH"};
    compiler::ForEachDeclareSetting([&](const std::string& w) { names.insert(w); });
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t) {
        if (compiler::IsDeclareSetting(std::string(word))) names.emplace(word);
    });
    return names;
}

TEST(GuideEntries, EverySettingHasARowInTheSettingsReference) {
    const auto documented = DocumentedSettings();
    const auto names = SettingNames();
    for (const auto& name : names)
        EXPECT_TRUE(documented.count(name) != 0) << name << " has no row in docs/guide/settings.md";
    // A row for a name the compiler does not know is a setting that was renamed or removed.
    for (const auto& name : documented)
        EXPECT_TRUE(names.count(name) != 0) << name << " (settings.md) is no setting of the compiler";
}

// Every text of the compiler's numbered message table is in the messages page, on the row of its
// number ("| E14 | ..."), so a new message fails here until it is documented.
TEST(GuideEntries, EveryNumberedMessageIsInTheMessagesPage) {
    std::map<std::string, std::string> rows;  // "E14" -> its line
    for (const auto& line : PageLines("messages.md")) {
        const std::string cell = FirstCell(line);
        if (!cell.empty() && std::string("EWR").find(cell[0]) != std::string::npos) rows[cell] += line;
    }
    std::set<std::string> codes;
    compiler::ForEachNumberedMessage(
        [&](char kind, int code, const std::string& before, const std::string& after, bool) {
            const std::string key = kind + std::to_string(code);
            codes.insert(key);
            const auto it = rows.find(key);
            if (it == rows.end()) {
                ADD_FAILURE() << key << " (\"" << before << "..." << after << "\") has no row in messages.md";
                return;
            }
            for (const std::string& part : {before, after})
                EXPECT_NE(it->second.find(part), std::string::npos)
                    << key << ": \"" << part << "\" is not on its row in messages.md";
        });
    for (const auto& [key, line] : rows) {
        if (key.size() > 1 && std::isdigit(static_cast<unsigned char>(key[1]))) {
            EXPECT_TRUE(codes.count(key) != 0) << key << " (messages.md) is no message of the compiler";
        }
    }
}

// A heading's id as GitHub (and the IDE's HTML pages) make it: lower case, punctuation other
// than '-' and '_' dropped, blanks turned into '-'.
std::string HeadingId(const std::string& text) {
    std::string id;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_')
            id += char(std::tolower(c));
        else if (c == ' ')
            id += '-';
    }
    return id;
}

// The ids of every heading of a page, as the HTML pages give them: a repeated id gets "-1",
// "-2" ... as on GitHub, skipping a number an earlier heading's id already is, and a heading with
// no letter or digit is "section".
std::set<std::string> HeadingIds(const std::string& page) {
    std::set<std::string> ids;
    std::map<std::string, int> seen;
    bool inFence = false;
    for (const auto& line : PageLines(page)) {
        if (line.rfind("```", 0) == 0) inFence = !inFence;
        if (inFence || line.empty() || line[0] != '#') continue;
        const size_t text = line.find_first_not_of('#');
        if (text == std::string::npos || line[text] != ' ') continue;
        std::string base = HeadingId(line.substr(text + 1));
        if (base.empty()) base = "section";
        std::string id = base;
        while (ids.count(id)) id = base + "-" + std::to_string(++seen[base]);
        ids.insert(id);
    }
    return ids;
}

TEST(GuideEntries, HeadingIdsAreMadeAsOnGitHub) {
    EXPECT_EQ(HeadingId("HIGH, LOW"), "high-low");
    EXPECT_EQ(HeadingId("LEFT$, RIGHT$, MID$"), "left-right-mid");
    EXPECT_EQ(HeadingId("$IF, $IFDEF"), "if-ifdef");
    EXPECT_EQ(HeadingId("The `$` preprocessor"), "the--preprocessor");
    EXPECT_EQ(HeadingId("ASM, ASM-, ENDASM, S_ASM"), "asm-asm--endasm-s_asm");
}

// The word index names every entry word and every setting, and each of its links leads to a
// heading that exists.
TEST(GuideEntries, TheWordIndexIsCompleteAndItsLinksResolve) {
    std::map<std::string, std::set<std::string>> linked;  // word -> its links
    static const std::regex item("\\[`([^`]+)`\\]\\(([a-z0-9_-]+\\.md)#([^)]*)\\)");
    static const std::regex link("\\]\\(([a-z0-9_-]+\\.md)#([^)]*)\\)");
    std::map<std::string, std::set<std::string>> ids;
    for (const auto& line : PageLines("word-index.md")) {
        for (std::sregex_iterator it(line.begin(), line.end(), item), end; it != end; ++it)
            linked[(*it)[1]].insert((*it)[2].str() + "#" + (*it)[3].str());
        for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
            const std::string page = (*it)[1], anchor = (*it)[2];
            if (!ids.count(page)) ids[page] = HeadingIds(page);
            EXPECT_TRUE(ids[page].count(anchor) != 0) << "word-index.md links to " << page << "#" << anchor
                                                      << ", which is no heading (" << line << ")";
        }
    }
    for (const auto& [word, entry] : guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide"))
        EXPECT_TRUE(linked.count(word) != 0) << word << " (" << entry.page << ") is not in word-index.md";
    for (const auto& name : SettingNames())
        EXPECT_TRUE(linked.count(name) != 0) << "the setting " << name << " is not in word-index.md";
}

// The word index's entries: each word of a "[`WORD`](page.md#anchor)" item with its links.
std::map<std::string, std::set<std::string>> IndexLinks() {
    std::map<std::string, std::set<std::string>> linked;
    static const std::regex item("\\[`([^`]+)`\\]\\(([a-z0-9_-]+\\.md)#([^)]*)\\)");
    for (const auto& line : PageLines("word-index.md"))
        for (std::sregex_iterator it(line.begin(), line.end(), item), end; it != end; ++it)
            linked[(*it)[1]].insert((*it)[2].str() + "#" + (*it)[3].str());
    return linked;
}

// The words of the IDE's shipped keyword database and the highlighter kind of each, in its order.
std::vector<std::pair<std::string, std::string>> DatabaseWords(const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::string>> words;
    std::istringstream in(testsupport::ReadFile(file));
    static const std::regex key("^KEY \\(\"([^\"]+)\"");
    static const std::regex kind("^\\s*HIGHLIGHTER = (\\S+)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, key)) words.emplace_back(m[1].str(), "");
        else if (!words.empty() && std::regex_search(line, m, kind)) words.back().second = m[1].str();
    }
    return words;
}

// Every word of the IDE's keyword database (build/dist/database.qbd, which make_database writes from
// the compiler's keyword table) that a program writes in BASIC has a line in the word index, and
// the line leads to the word's entry. The assembler-level words may stay out: the PIC18 mnemonics,
// the pseudo-instructions and counting jumps (SKPZ, DJNZ ...), the assembler directives, the
// macro-parameter words (PRM_1, RETURN_VAR ...) and the device constants, which the database marks
// "keywordasm". ROL, ROR and the typed moves (NUM_BYTE, BYTE_WORD ... RETURN_FLOAT) are BASIC
// statements that the keyword table files among them: they need their lines whatever the database
// marks them.
const std::set<std::string> kBasicWordsAmongTheAssemblerWords = {"ROL", "ROR"};

// A typed move's word: a source and a destination ("BYTE_WORD", "NUM_FSR0", "RETURN_FLOAT").
bool IsTypedMoveWord(const std::string& w) {
    static const std::set<std::string> sources = {"NUM", "BYTE", "WORD", "BIT", "DWORD", "FLOAT", "WREG",
                                                  "LABEL", "RETURN"};
    static const std::set<std::string> destinations = {"WREG", "BYTE", "WORD", "BIT",  "DWORD", "FLOAT",
                                                       "SFR",  "FSR",  "FSR0", "FSR1", "FSR2"};
    const size_t bar = w.find('_');
    return bar != std::string::npos && sources.count(w.substr(0, bar)) != 0 &&
           destinations.count(w.substr(bar + 1)) != 0;
}
// Words of the database that no program writes: the driver's mark before each file's lines.
const std::set<std::string> kWordsNoProgramWrites = {"_TP_FRF"};

TEST(GuideEntries, EveryBasicWordOfTheIdesDatabaseHasAnIndexLineToItsEntry) {
    const auto file = testsupport::DistFolder() / "database.qbd";
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: build the tarvel_ide_database target";
    const auto words = DatabaseWords(file);
    ASSERT_GT(words.size(), 600u) << "the database's words were not found";
    const auto linked = IndexLinks();
    const auto entries = guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide");
    std::string missing;
    int checked = 0;
    for (const auto& [word, kind] : words) {
        std::string upper = word;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (kind == "keywordasm" && kBasicWordsAmongTheAssemblerWords.count(upper) == 0 && !IsTypedMoveWord(upper))
            continue;
        if (kWordsNoProgramWrites.count(upper) != 0) continue;
        ++checked;
        const auto it = linked.find(upper);
        if (it == linked.end()) {
            missing += "    " + word + " (" + kind + ")\n";
            continue;
        }
        // A word with an entry is linked to the entry's page (a setting to the settings reference).
        const auto entry = entries.find(upper);
        if (entry == entries.end()) {
            ADD_FAILURE() << word << " is in word-index.md but has no entry in the guide";
            continue;
        }
        bool toItsPage = false;
        for (const auto& link : it->second) toItsPage |= link.rfind(entry->second.page + "#", 0) == 0;
        EXPECT_TRUE(toItsPage) << word << ": word-index.md does not link it to " << entry->second.page;
    }
    EXPECT_GT(checked, 450);
    EXPECT_TRUE(missing.empty()) << "words of database.qbd without a line in word-index.md:\n" << missing;
    // The exceptions are still what they say: the words are there, all 53 typed moves among them,
    // and the shape of a typed move's word takes in no macro-parameter word.
    int typedMoves = 0;
    for (const auto& [word, kind] : words) typedMoves += IsTypedMoveWord(word) ? 1 : 0;
    EXPECT_EQ(typedMoves, 53);
    for (const std::string& w : kBasicWordsAmongTheAssemblerWords) {
        bool found = false;
        for (const auto& [word, kind] : words) found |= word == w;
        EXPECT_TRUE(found) << w << " is no longer in database.qbd";
    }
    for (const char* w : {"RETURN_VAR", "RETURN_TYPE", "PRM_COUNT", "NUM", "BYTE", "WORD_WORD_WORD"})
        EXPECT_FALSE(IsTypedMoveWord(w)) << w;
}

TEST(GuideEntries, SettingsRowsGiveEachSettingItsForm) {
    using Forms = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(guide::SettingRowForms("| `XTAL n` | 3, 4 | 64 | the clock |"), (Forms{{"XTAL", "`XTAL n`"}}));
    EXPECT_EQ(guide::SettingRowForms("| `DEVICE name`, `EVICE name` | any |"),
              (Forms{{"DEVICE", "`DEVICE name`"}, {"EVICE", "`EVICE name`"}}));
    EXPECT_TRUE(guide::SettingRowForms("| `on` | x |").empty());
    EXPECT_TRUE(guide::SettingRowForms("| `XTAL n").empty());
    const auto entries = guide::ReadEntries(testsupport::SourceFolder() / "docs" / "guide");
    ASSERT_TRUE(entries.count("BUS_DELAYMS"));
    EXPECT_EQ(entries.at("BUS_DELAYMS").syntax, "`BUS_DELAYMS n`");
    EXPECT_EQ(entries.at("BUS_DELAYMS").page, "settings.md");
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
                                             "```", "```basic", "\r", "\t", "[n]", "\"", "\x01", "\xFF",
                                             "| `", "|", "`XTAL n`", "`A_1`, `B`"};
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round) {
        std::string page;
        const int lines = int(random() % 12);
        for (int l = 0; l < lines; ++l) {
            const int parts = int(random() % 6);
            for (int p = 0; p < parts; ++p) page += pieces[random() % pieces.size()];
            page += "\n";
        }
        // The same text as an ordinary page and as the settings reference, whose rows are read too.
        std::ofstream(folder.path() / "page.md", std::ios::binary) << page;
        std::ofstream(folder.path() / "settings.md", std::ios::binary) << page;
        for (const auto& [word, entry] : guide::ReadEntries(folder.path())) {
            EXPECT_FALSE(word.empty()) << page;
            if (!entry.syntax.empty()) {
                EXPECT_FALSE(guide::SyntaxSpans(entry.syntax).empty()) << page;
            }
        }
    }
}

// Every link of the guide's pages to a heading ("page.md#id", or "#id" on the same page) leads to
// a heading that exists, so a renamed entry cannot leave a dead cross-reference behind.
TEST(GuideEntries, EveryLinkToAHeadingResolves) {
    static const std::regex link("\\]\\(([a-z0-9_-]+\\.md)?#([^)]*)\\)");
    std::map<std::string, std::set<std::string>> ids;
    for (const auto& item : std::filesystem::directory_iterator(testsupport::SourceFolder() / "docs" / "guide")) {
        if (item.path().extension() != ".md") continue;
        const std::string self = item.path().filename().string();
        int number = 0;
        for (const auto& line : PageLines(self)) {
            ++number;
            for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it) {
                const std::string page = (*it)[1].matched ? (*it)[1].str() : self, anchor = (*it)[2];
                if (!ids.count(page)) ids[page] = HeadingIds(page);
                EXPECT_TRUE(ids[page].count(anchor) != 0)
                    << self << ":" << number << " links to " << page << "#" << anchor << ", which is no heading";
            }
        }
    }
}

// Every register and bit name of the device description the compiler copies into each program is
// on the reserved-words page, so a name added to the description is listed there too.
TEST(GuideEntries, EveryRegisterAndBitNameIsAReservedWord) {
    const std::string page = testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / "reserved-words.md");
    std::istringstream in(
        testsupport::ReadFile(testsupport::SourceFolder() / "includes" / "sources" / "P18F25K20.tvl"));
    static const std::regex name("^([A-Za-z_][A-Za-z0-9_]*)\\s*(EQU\\b|=)");
    std::string section;
    int names = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        if (section != "[REGSTART]" && section != "[BITSTART]") continue;
        std::smatch m;
        if (!std::regex_search(line, m, name)) continue;
        ++names;
        EXPECT_NE(page.find("`" + m[1].str() + "`"), std::string::npos)
            << m[1] << " (" << section << " of P18F25K20.tvl) is not in reserved-words.md";
    }
    EXPECT_GT(names, 100) << "the device description's names were not found";
}

// Every name the compiler refuses because the assembler keeps it (its table of them) is on the
// reserved-words page.
TEST(GuideEntries, EveryNameTheAssemblerKeepsIsAReservedWord) {
    const std::string page = testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / "reserved-words.md");
    ASSERT_GT(compiler::AssemblerReservedNames().size(), 100u);
    for (const std::string& name : compiler::AssemblerReservedNames())
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name << " is not in reserved-words.md";
}

// So is every name the compiler refuses because the library's assembler include defines it.
TEST(GuideEntries, EveryNameTheLibraryIncludeDefinesIsAReservedWord) {
    const std::string page = testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / "reserved-words.md");
    ASSERT_FALSE(compiler::LibraryIncludeEquates().empty());
    for (const std::string& name : compiler::LibraryIncludeEquates())
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name << " is not in reserved-words.md";
}

// Every work register of the library is on the reserved-words page: a DIM of its name (a BYTE
// named CSTR#CT too) names the register the library overwrites.
TEST(GuideEntries, EveryWorkRegisterOfTheLibraryIsAReservedWord) {
    const std::string page = testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / "reserved-words.md");
    ASSERT_GT(compiler::SystemVariableNames().size(), 100u);
    for (const std::string& name : compiler::SystemVariableNames())
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name << " is not in reserved-words.md";
}

}  // namespace
