// Writes the IDE's shipped keyword database ("database.qbd") from the compiler's own keyword
// table and DECLARE's own list of settings, so the editor knows exactly the words the compiler
// knows; a word with an entry in the user's guide shows the entry's syntax line in its hint, and
// its HELP leads to the entry's section of the guide's HTML page (F1 in the editor opens it). The
// section's id is read from the HTML pages the build made, so it is always the id the page has.
// Run by the build.
//   make_database <output path> <guide folder> <guide's HTML folder>
#include "compiler/core/Keyword_list.h"
#include "ide/source-model/tools/GuideEntries.h"
#include "platform/Files.h"
#include "platform/Html.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string KindWord(std::string_view word, int32_t keywordClass) {
    std::string w(word);
    if (w == "DECLARE" || compiler::IsDeclareSetting(w)) return "keyworddeclare";
    switch (keywordClass) {
        case 6: return "keywordasm";  // mnemonics, assembler directives and library macro words
        default: return "keyword";    // statements, functions, types, modifiers
    }
}

const char* ClassText(int32_t keywordClass, const std::string& kind) {
    if (kind == "keyworddeclare") return "compiler setting";
    if (kind == "keywordpreprocessor") return "preprocessor directive";
    switch (keywordClass) {
        case 1: return "function";
        case 3: return "type or compiler switch";
        case 6: return "assembler word";
        default: return "statement";
    }
}

// The guide's entry of a word (found in capitals), or nothing.
const guide::Entry* EntryOf(const std::map<std::string, guide::Entry>& entries, const std::string& word) {
    std::string key = word;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// The hint's second line: the guide entry's syntax forms as code, or nothing.
std::string SyntaxHtml(const guide::Entry* entry) {
    if (!entry) return {};
    std::string out;
    for (const auto& span : guide::SyntaxSpans(entry->syntax))
        out += (out.empty() ? "<br>" : " &middot; ") +
               ("<nobr><code>" + platform::HtmlEscape(span) + "</code></nobr>");
    return out;
}

// One heading of an HTML page of the guide: its id and its text without markup.
struct HtmlHeading {
    std::string id, text;
};

std::string Unescape(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities)
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at) text.replace(at, std::string(entity).size(), c);
    return text;
}

// Blanks collapsed to one, none at the ends.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The headings (<h1> to <h6> with an id) of a page, in order.
std::vector<HtmlHeading> ReadHtmlHeadings(const std::string& html) {
    std::vector<HtmlHeading> headings;
    size_t at = 0;
    while ((at = html.find("<h", at)) != std::string::npos) {
        const char level = at + 2 < html.size() ? html[at + 2] : 0;
        const size_t tagEnd = html.find('>', at);
        if (level < '1' || level > '6' || tagEnd == std::string::npos) {
            at += 2;
            continue;
        }
        const std::string tag = html.substr(at, tagEnd - at);
        const size_t close = html.find(std::string("</h") + level + ">", tagEnd);
        const size_t idAt = tag.find(" id=\"");
        if (close == std::string::npos || idAt == std::string::npos) {
            at = tagEnd;
            continue;
        }
        HtmlHeading h;
        h.id = tag.substr(idAt + 5, tag.find('"', idAt + 5) - idAt - 5);
        bool inTag = false;
        for (size_t i = tagEnd + 1; i < close; ++i) {
            if (html[i] == '<') inTag = true;
            else if (html[i] == '>') inTag = false;
            else if (!inTag) h.text += html[i];
        }
        h.text = Squeezed(Unescape(h.text));
        headings.push_back(std::move(h));
        at = close;
    }
    return headings;
}

// A Markdown heading's text as a reader sees it: code marks and backslash escapes dropped.
std::string ShownText(const std::string& markdown) {
    std::string out;
    for (size_t i = 0; i < markdown.size(); ++i) {
        if (markdown[i] == '`') continue;
        if (markdown[i] == '\\' && i + 1 < markdown.size() && std::ispunct(static_cast<unsigned char>(markdown[i + 1]))) ++i;
        out += markdown[i];
    }
    return Squeezed(out);
}

// The HELP references of the guide's entries: "Docs/<page>.html" and the id of the entry's
// section on that page, as the HTML page has it.
class GuideSections {
public:
    explicit GuideSections(std::string htmlFolder) : folder_(std::move(htmlFolder)) {}

    // The HELP item of a word's entry, or nothing for a word without one; false (with the
    // reason) when the page or its heading is not what the guide's Markdown says.
    bool HelpOf(const guide::Entry& entry, std::string* help, std::string* error) {
        help->clear();
        if (entry.heading < 0) return true;
        const std::string page = entry.page.substr(0, entry.page.rfind('.')) + ".html";
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            std::ifstream in(folder_ + "/" + page, std::ios::binary);
            if (!in) {
                *error = "no HTML page " + folder_ + "/" + page;
                return false;
            }
            std::stringstream text;
            text << in.rdbuf();
            it = pages_.emplace(page, ReadHtmlHeadings(text.str())).first;
        }
        const auto& headings = it->second;
        const std::string expected = ShownText(entry.headingText);
        if (static_cast<size_t>(entry.heading) >= headings.size() || headings[entry.heading].text != expected) {
            *error = page + ": heading " + std::to_string(entry.heading + 1) + " is not \"" + expected + "\" (" +
                     entry.page + ":" + std::to_string(entry.line) + ")";
            return false;
        }
        *help = "  HELP = \"Docs/" + page + "\" -> \"" + headings[entry.heading].id + "\"\n";
        return true;
    }

private:
    std::string folder_;
    std::map<std::string, std::vector<HtmlHeading>> pages_;
};

std::string Block(const std::vector<std::string>& names, const std::string& kind, const char* what,
                  const std::string& syntaxHtml, const std::string& help) {
    std::string out = "KEY (";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    out += ")\n  HIGHLIGHTER = " + kind + "\n";
    out += "  HINT = \"<b>" + names.front() + "</b> &mdash; " + what + syntaxHtml + "\"\n";
    out += help;
    out += "  DEVICECORE = [DC16]\nENDKEY\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_database <output path> <guide folder> <guide's HTML folder>\n");
        return 2;
    }
    const auto entries = guide::ReadEntries(argv[2]);
    if (entries.empty()) {
        std::fprintf(stderr, "make_database: no guide entries in %s\n", argv[2]);
        return 1;
    }
    GuideSections sections(argv[3]);
    std::string text =
        "; database.qbd - the words of the Tarvel BASIC dialect for the IDE's editor, hints and\n"
        "; code explorer. Made by the build from the compiler's keyword table; edit user.qbd in\n"
        "; the database folder to add words of your own.\n"
        "DATABASE\n"
        "CORE = DC16\n"
        "DEVICE = \"18F25K20\"\n"
        "OSC = 4\n"
        "OVERRIDE = FALSE\n\n";
    // One block per word keeps each hint naming its own word; a word listed twice is defined
    // once, the first definition winning.
    std::map<std::string, bool> seen;
    std::string error;
    const auto add = [&](const std::string& w, const std::string& kind, const char* what) {
        if (seen[w] || !error.empty()) return;
        seen[w] = true;
        const guide::Entry* entry = EntryOf(entries, w);
        std::string help;
        if (entry && !sections.HelpOf(*entry, &help, &error)) return;
        text += Block({w}, kind, what, SyntaxHtml(entry), help);
    };
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        const std::string kind = KindWord(word, keywordClass);
        add(std::string(word), kind, ClassText(keywordClass, kind));
    });
    // Every setting DECLARE takes, also those its keyword table does not list.
    compiler::ForEachDeclareSetting([&](const std::string& w) { add(w, "keyworddeclare", "compiler setting"); });
    // Words the compiler reads outside its keyword table: the head of a macro ("name MACRO
    // params", closed by ENDM) and the type of a DIM ("DIM x AS BYTE").
    add("MACRO", "keyword", "statement");
    add("AS", "keyword", "declaration word");
    for (const char* d : {"define", "defeval", "undef", "if", "ifdef", "ifndef", "ifeq", "ifneq", "elif",
                          "elseif", "else", "endif", "error", "warning", "include", "eval", "exec", "file",
                          "line", "date", "mode"})
        add(std::string("$") + d, "keywordpreprocessor", "preprocessor directive");
    if (!error.empty()) {
        std::fprintf(stderr, "make_database: %s\n", error.c_str());
        return 1;
    }
    text += "\nEND DATABASE\n";
    if (!platform::ReplaceFile(argv[1], text, &error)) {
        std::fprintf(stderr, "make_database: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
