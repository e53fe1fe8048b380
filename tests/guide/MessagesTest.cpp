// Every row of the messages page (docs/guide/messages.md) is given by a program: the smallest
// program for each is in message_programs.txt, compiled with the installed driver, and the row's
// message must come at the line the case names. A row no program can give says so on the page.
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a row says when no program gives its message.
const char* const kNoProgram = "No program gives this message";
// The three UTF-8 bytes of the character, written as escapes so that the source file's encoding
// does not matter.
const std::string kAnyText = "\xE2\x80\xA6";  // "…"

// A message text with "…" (or "...", and the blanks before it) standing for any text: true when
// `text` is of that form.
bool MatchesForm(const std::string& form, const std::string& text) {
    // The fixed pieces between the blanks: "Invalid … modifier" gives "Invalid" and " modifier". A
    // form that begins or ends with a blank gives an empty first or last piece, which fits
    // anywhere.
    std::vector<std::string> parts;
    std::string rest = form;
    // Takes the nearer of the two spellings. npos is the largest value, so min yields npos only
    // when neither is left.
    for (size_t at; (at = std::min(rest.find(kAnyText), rest.find("..."))) != std::string::npos;) {
        std::string part = rest.substr(0, at);
        while (!part.empty() && part.back() == ' ') part.pop_back();  // "256 ..." stands for "256. Extra ..."
        parts.push_back(part);
        rest = rest.substr(at + (rest.compare(at, kAnyText.size(), kAnyText) == 0 ? kAnyText.size() : 3));
    }
    parts.push_back(rest);
    // No blank was found, so only the very same text will do.
    if (parts.size() == 1) return form == text;
    // A text shorter than the first piece compares unequal too, so pos below never lies past the
    // end of the text.
    if (text.compare(0, parts.front().size(), parts.front()) != 0) return false;
    size_t pos = parts.front().size();
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        // Taking the earliest place for each middle piece leaves the most text for the pieces
        // after it, so there is no need to go back and try another place.
        pos = text.find(parts[i], pos);
        if (pos == std::string::npos) return false;
        pos += parts[i].size();
    }
    const std::string& last = parts.back();
    // The length test keeps the last piece from sharing characters with those already matched:
    // "ab…ba" does not fit "aba", as pos is 2 and 2 + 2 is more than 3.
    return text.size() >= pos + last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

// One table row of the page. The same key may stand on several rows, and one row may quote several
// texts.
struct Row {
    std::string key;                 // "E14"
    int pageLine = 0;
    std::vector<std::string> forms;  // the texts of its message cell, without the closing "!"
    bool noProgram = false;
};

// One program of message_programs.txt with what it should give. ReadCases fills everything but
// given, which a worker thread adds after compiling.
struct Case {
    std::string key;
    int line = 0;         // the line the message names
    std::string message;  // expected text (a form), empty for the row's own single text
    int fileLine = 0;     // in message_programs.txt
    std::string program;
    std::vector<std::pair<int, std::string>> given;  // the messages of the case's kind: line, text
};

std::vector<Row> ReadRows(const std::string& page) {
    std::vector<Row> rows;
    std::istringstream in(page);
    // The first cell must be a letter E, W or R with digits, so heading and separator rows are
    // passed over. The second cell, up to the next bar, holds the message.
    static const std::regex row("^\\| ([EWR][0-9]+) \\| ([^|]*) \\|");
    static const std::regex quoted("\"([^\"]*)\"");
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        // The phrase is looked for in the whole line, since it stands in a later cell than the
        // message.
        Row r{m[1].str(), number, {}, line.find(kNoProgram) != std::string::npos};
        const std::string cell = m[2].str();
        for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it) {
            std::string form = (*it)[1].str();
            // MessagesOfKind cuts a message before its closing "!", so the forms must lose theirs
            // to compare equal.
            if (!form.empty() && form.back() == '!') form.pop_back();
            r.forms.push_back(form);
        }
        if (r.forms.empty()) r.forms.push_back(kAnyText);  // "(the text given)"
        rows.push_back(r);
    }
    return rows;
}

std::vector<Case> ReadCases(const std::string& text) {
    std::vector<Case> cases;
    std::istringstream in(text);
    static const std::regex header("^== ([EWR][0-9]+) ([0-9]+)(?: (.*))?$");
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (std::regex_match(line, m, header)) {
            // The lines that follow, up to the next header, become the program of this case. Lines
            // before the first header belong to no case and are ignored.
            cases.push_back({m[1].str(), std::stoi(m[2].str()), m[3].str(), number, {}, {}});
        } else if (!cases.empty()) {
            cases.back().program += line + "\n";
        }
    }
    return cases;
}

// The positioned message lines of one kind in the driver's output: line number and text.
std::vector<std::pair<int, std::string>> MessagesOfKind(char kind, const std::string& output) {
    const std::string lead = kind == 'E' ? "Error at Line [" : kind == 'W' ? "Warning! Line [" : "Reminder! Line [";
    std::vector<std::pair<int, std::string>> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, lead.size(), lead) != 0) continue;
        // A message stands between the first "*** " and the last "! ***", so a "!" inside it
        // survives. The check on close keeps the length given to substr from going below zero.
        const size_t open = line.find("*** "), close = line.rfind("! ***");
        if (open == std::string::npos || close == std::string::npos || close < open + 4) continue;
        // atoi starts right after the "[" that ends lead and stops at the "]".
        found.emplace_back(std::atoi(line.c_str() + lead.size()), line.substr(open + 4, close - open - 4));
    }
    return found;
}

// Gives the driver's output whatever its exit status, since programs with errors are expected to
// fail. Without a temporary folder the output is empty, and the case then fails for want of its
// message.
std::string Compile(const Case& c, int index) {
    platform::TempFolder folder("tarvel-messages");
    if (!folder.ok()) return {};
    const fs::path program = folder.path() / ("message" + std::to_string(index) + ".bas");
    testsupport::WriteFile(program, c.program);
    std::string output;
    platform::RunProcess(testsupport::DistFolder() / "tarvel", {program.string()}, platform::ChildOutput::Pipe,
                         &output);
    return output;
}

TEST(GuideMessages, TextFormsMatchAsThePageWritesThem) {
    EXPECT_TRUE(MatchesForm("Comma missing", "Comma missing"));
    EXPECT_FALSE(MatchesForm("Comma missing", "Comma missing, or"));
    EXPECT_TRUE(MatchesForm(kAnyText + " is a two part mnemonic", "BDC is a two part mnemonic"));
    EXPECT_FALSE(MatchesForm(kAnyText + " is a two part mnemonic", "BDC is a multi instruction macro"));
    EXPECT_TRUE(MatchesForm("Invalid " + kAnyText + " modifier", "Invalid REP modifier"));
    EXPECT_TRUE(MatchesForm("Maximum useable Byte array size is 256 ...", "Maximum useable Byte array size is 256. Extra"));
    EXPECT_TRUE(MatchesForm(kAnyText, "anything at all"));
    // A small page in memory: a plain row, a row without a quoted text, a row that no program
    // gives, and one whose first cell is no key and which must be skipped.
    const auto rows = ReadRows("| E3 | \"Comma missing!\" | cause |\n| W1 | (the text given) | read it |\n"
                               "| W85 | \"Pins!\" | No program gives this message: none |\n| x | y |\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].forms, std::vector<std::string>{"Comma missing"});
    EXPECT_EQ(rows[1].forms, std::vector<std::string>{kAnyText});
    EXPECT_TRUE(rows[2].noProgram);
    const auto found = MessagesOfKind('W', "Error at Line [2]\tIn file [a]\t*** X! ***\n"
                                           "Warning! Line [3]\tIn file [a]\t*** Value will overflow! ***\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::pair<int, std::string>{3, "Value will overflow"}));
}

TEST(GuideMessages, EveryRowHasAProgramThatGivesItsMessage) {
    const auto rows = ReadRows(testsupport::ReadFile(testsupport::SourceFolder() / "docs" / "guide" / "messages.md"));
    auto cases = ReadCases(testsupport::ReadFile(testsupport::SourceFolder() / "tests" / "guide" / "message_programs.txt"));
    // Lower bounds, so that a page or a case file whose format is no longer recognised fails here
    // instead of passing with little to check.
    ASSERT_GT(rows.size(), 80u) << "the rows of messages.md were not found";
    ASSERT_GT(cases.size(), 60u) << "the programs of message_programs.txt were not found";

    std::atomic<size_t> next{0};
    const unsigned workers = std::max(2u, std::min(6u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // Each worker changes only the case whose index it drew, and the vector keeps its
            // size, so the cases need no lock. The first letter of the key selects the kind of
            // message to collect.
            for (size_t i = next++; i < cases.size(); i = next++)
                cases[i].given = MessagesOfKind(cases[i].key[0], Compile(cases[i], int(i)));
        });
    for (auto& t : pool) t.join();

    std::map<std::string, std::vector<Row*>> byKey;
    // byKey and covered hold the addresses of these rows, so table must not grow or be reordered
    // from here on.
    std::vector<Row> table = rows;
    for (Row& r : table) byKey[r.key].push_back(&r);
    std::map<const Row*, std::vector<bool>> covered;
    // One flag for each form of a row, set when some case gives a message that fits it.
    for (const Row& r : table) covered[&r].assign(r.forms.size(), false);

    for (const Case& c : cases) {
        const std::string where = "message_programs.txt:" + std::to_string(c.fileLine) + " (" + c.key + ")";
        const auto it = byKey.find(c.key);
        if (it == byKey.end()) {
            ADD_FAILURE() << where << ": messages.md has no row " << c.key;
            continue;
        }
        std::string expected = c.message;
        if (expected.empty()) {
            // A case may leave out its message only if the key has one row, that row has one text,
            // and the text has no "…". Otherwise it would be unclear which message was meant.
            const Row* only = it->second.size() == 1 && it->second[0]->forms.size() == 1 ? it->second[0] : nullptr;
            if (only == nullptr || only->forms[0].find(kAnyText) != std::string::npos) {
                ADD_FAILURE() << where << ": the row has more than one text, or one with a blank: name the message";
                continue;
            }
            expected = only->forms[0];
        }
        // Points into c.given at the message actually given, which may be longer than expected
        // when the expected text has blanks.
        const std::string* text = nullptr;
        for (const auto& [line, message] : c.given)
            if (line == c.line && MatchesForm(expected, message)) text = &message;
        if (text == nullptr) {
            std::string given;
            for (const auto& [line, message] : c.given) given += "\n  line " + std::to_string(line) + ": " + message;
            ADD_FAILURE() << where << ": expected at line " << c.line << " \"" << expected << "!\", the driver gave"
                          << (given.empty() ? std::string(" none of that kind") : given) << "\nprogram:\n" << c.program;
            continue;
        }
        // Each message comes once: a line that gives two messages gives two different ones.
        EXPECT_EQ(std::count(c.given.begin(), c.given.end(), std::make_pair(c.line, *text)), 1)
            << where << ": \"" << *text << "!\" comes more than once at line " << c.line;
        bool matched = false;
        // A case that names its own message is still held to the page: the text must fit a form of
        // some row with this key. Every form it fits is marked, so one program can cover several.
        for (Row* r : it->second)
            for (size_t f = 0; f < r->forms.size(); ++f)
                if (MatchesForm(r->forms[f], *text)) {
                    matched = true;
                    covered[r][f] = true;
                    EXPECT_FALSE(r->noProgram) << where << " gives \"" << *text << "!\", but messages.md:"
                                               << r->pageLine << " says no program gives it";
                }
        EXPECT_TRUE(matched) << where << ": \"" << *text << "!\" is not a text of the row " << c.key;
    }

    for (const Row& r : table) {
        // Rows said to have no program need no coverage. The opposite mistake, a program that does
        // give such a message, is caught in the loop above.
        if (r.noProgram) continue;
        for (size_t f = 0; f < r.forms.size(); ++f)
            EXPECT_TRUE(covered[&r][f]) << "messages.md:" << r.pageLine << " (" << r.key << " \"" << r.forms[f]
                                        << "!\") has no program in message_programs.txt, and the row does not say "
                                        << "\"" << kNoProgram << "\"";
    }
}

}  // namespace
