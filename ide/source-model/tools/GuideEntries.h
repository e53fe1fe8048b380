#pragma once
// The entries of the user's guide (docs/guide/*.md): a level-4 heading lists the words an entry
// covers ("#### HIGH, LOW"), and the first line after it that is not blank is its syntax line
// when it is made of code spans ("`HIGH pin` · `LOW pin`"). The settings reference
// (settings.md) gives each DECLARE setting a table row instead, whose first cell holds the
// setting's form as a code span ("| `XTAL n` | ..."): that span is the setting's syntax line. The
// IDE's keyword hints show that line, and a test checks that every word has an entry. Each entry
// also knows its section (the heading, or for a settings row the heading above its table), so the
// keyword's help can open the guide's HTML page at that heading.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace guide {

struct Entry {
    std::string syntax;  // the syntax line as written; empty when the entry has none
    std::string page;    // the file name of its page
    int line = 0;        // of the heading
    int heading = -1;    // the section: the number of the heading on its page, from 0, counting every level
    std::string headingText;  // that heading's text, as written after its "#" marks
};

// The text without its leading and trailing blanks and tabs.
inline std::string TrimBlanks(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// The text of a Markdown heading line ("## Text" gives Text; a closing run of "#" marks is no
// part of it); false for another line.
inline bool HeadingText(const std::string& line, std::string* text) {
    size_t marks = 0;
    while (marks < line.size() && line[marks] == '#') ++marks;
    if (marks == 0 || marks > 6 || (marks < line.size() && line[marks] != ' ' && line[marks] != '\t')) return false;
    std::string t = TrimBlanks(line.substr(marks));
    size_t k = t.size();
    while (k > 0 && t[k - 1] == '#') --k;
    if (k < t.size() && (k == 0 || t[k - 1] == ' ' || t[k - 1] == '\t')) t = TrimBlanks(t.substr(0, k));
    *text = t;
    return true;
}

// The words of a heading's text: comma-separated, surrounding blanks dropped.
inline std::vector<std::string> HeadingWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string w = TrimBlanks(text.substr(start, comma - start));
        if (!w.empty()) words.push_back(w);
        start = comma + 1;
    }
    return words;
}

// The syntax line's code spans, in order ("`A` · `B`" gives A and B); empty when the line is
// not a syntax line.
inline std::vector<std::string> SyntaxSpans(const std::string& line) {
    std::vector<std::string> spans;
    if (line.empty() || line.front() != '`') return spans;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] != '`') return {};
        const size_t close = line.find('`', at + 1);
        if (close == std::string::npos) return {};
        spans.push_back(line.substr(at + 1, close - at - 1));
        at = close + 1;
        const std::string separator = " \xC2\xB7 ";  // " · "
        if (at == line.size()) break;
        if (line.compare(at, separator.size(), separator) != 0) return {};
        at += separator.size();
    }
    return spans;
}

// The settings a row of the settings reference documents, each with its form: the code spans of
// the row's first cell ("| `DEVICE name`, `EVICE name` | ..." gives DEVICE with "`DEVICE name`"
// and EVICE with "`EVICE name`"); a span must start with a setting's name in capitals.
inline std::vector<std::pair<std::string, std::string>> SettingRowForms(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> forms;
    const size_t end = line.find('|', 1);
    if (end == std::string::npos) return forms;
    const std::string cell = line.substr(1, end - 1);
    size_t at = 0;
    while ((at = cell.find('`', at)) != std::string::npos) {
        const size_t close = cell.find('`', at + 1);
        if (close == std::string::npos) break;
        const std::string span = cell.substr(at + 1, close - at - 1);
        const std::string word = span.substr(0, span.find(' '));
        const bool isName = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (isName) forms.emplace_back(word, "`" + span + "`");
        at = close + 1;
    }
    return forms;
}

// Every word with an entry in the guide's pages (the .md files of folder, in name order), with
// its entry; a word listed twice keeps its first entry.
inline std::map<std::string, Entry> ReadEntries(const std::filesystem::path& folder) {
    std::map<std::string, Entry> entries;
    std::vector<std::filesystem::path> pages;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.path().extension() == ".md") pages.push_back(item.path());
    std::sort(pages.begin(), pages.end());
    for (const auto& page : pages) {
        std::ifstream in(page);
        std::string line;
        int number = 0;
        std::vector<std::string> pending;  // words of a heading still waiting for their syntax line
        int headingLine = 0;
        int heading = -1;  // the latest heading's number on the page
        std::string headingText;
        const auto entry = [&](const std::string& syntax, int atLine) {
            return Entry{syntax, page.filename().string(), atLine, heading, headingText};
        };
        bool inFence = false;
        const bool settingsPage = page.filename() == "settings.md";
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("```", 0) == 0) {
                inFence = !inFence;
                continue;
            }
            if (inFence) continue;
            if (settingsPage && line.rfind("| `", 0) == 0) {
                for (const auto& [word, syntax] : SettingRowForms(line)) entries.emplace(word, entry(syntax, number));
                continue;
            }
            std::string text;
            if (HeadingText(line, &text)) {
                for (const auto& w : pending) entries.emplace(w, entry({}, headingLine));
                pending.clear();
                ++heading;
                headingText = text;
                headingLine = number;
                if (line.rfind("#### ", 0) == 0) pending = HeadingWords(text);
                continue;
            }
            if (pending.empty() || line.find_first_not_of(" \t") == std::string::npos) continue;
            const std::string syntax = SyntaxSpans(line).empty() ? std::string() : line;
            for (const auto& w : pending) entries.emplace(w, entry(syntax, headingLine));
            pending.clear();
        }
        for (const auto& w : pending) entries.emplace(w, entry({}, headingLine));
    }
    return entries;
}

}  // namespace guide
