// Writes the IDE's shipped keyword database ("database.qbd") from the compiler's own keyword
// table, so the editor knows exactly the words the compiler knows; a word with an entry in the
// user's guide shows the entry's syntax line in its hint. Run by the build.
//   make_database <output path> <guide folder>
#include "compiler/core/Keyword_list.h"
#include "ide/source-model/tools/GuideEntries.h"
#include "platform/Files.h"
#include "platform/Html.h"

#include <cctype>
#include <cstdio>
#include <map>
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

// The hint's second line: the guide entry's syntax forms as code, or nothing.
std::string SyntaxHtml(const std::map<std::string, guide::Entry>& entries, const std::string& word) {
    std::string key = word;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto it = entries.find(key);
    if (it == entries.end()) return {};
    std::string out;
    for (const auto& span : guide::SyntaxSpans(it->second.syntax))
        out += (out.empty() ? "<br>" : " &middot; ") +
               ("<nobr><code>" + platform::HtmlEscape(span) + "</code></nobr>");
    return out;
}

std::string Block(const std::vector<std::string>& names, const std::string& kind, const char* what,
                  const std::string& syntaxHtml) {
    std::string out = "KEY (";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    out += ")\n  HIGHLIGHTER = " + kind + "\n";
    out += "  HINT = \"<b>" + names.front() + "</b> &mdash; " + what + syntaxHtml + "\"\n";
    out += "  DEVICECORE = [DC16]\nENDKEY\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_database <output path> <guide folder>\n");
        return 2;
    }
    const auto entries = guide::ReadEntries(argv[2]);
    if (entries.empty()) {
        std::fprintf(stderr, "make_database: no guide entries in %s\n", argv[2]);
        return 1;
    }
    std::string text =
        "; database.qbd - the words of the Tarvel BASIC dialect for the IDE's editor, hints and\n"
        "; code explorer. Made by the build from the compiler's keyword table; edit user.qbd in\n"
        "; the database folder to add words of your own.\n"
        "DATABASE\n"
        "CORE = DC16\n"
        "DEVICE = \"18F25K20\"\n"
        "OSC = 4\n"
        "OVERRIDE = FALSE\n\n";
    // One block per word keeps each hint naming its own word; a word the table lists twice
    // (it never does today) would be defined once, the first definition winning.
    std::map<std::string, bool> seen;
    compiler::ForEachKeyword([&](std::string_view word, int32_t, int32_t keywordClass) {
        std::string w(word);
        if (seen[w]) return;
        seen[w] = true;
        std::string kind = KindWord(word, keywordClass);
        text += Block({w}, kind, ClassText(keywordClass, kind), SyntaxHtml(entries, w));
    });
    // Words the compiler reads outside its keyword table: the head of a macro ("name MACRO
    // params", closed by ENDM) and the type of a DIM ("DIM x AS BYTE").
    for (const auto& [w, what] : {std::pair<std::string, const char*>{"MACRO", "statement"}, {"AS", "declaration word"}}) {
        if (seen[w]) continue;
        seen[w] = true;
        text += Block({w}, "keyword", what, SyntaxHtml(entries, w));
    }
    for (const char* d : {"define", "defeval", "undef", "if", "ifdef", "ifndef", "ifeq", "ifneq", "elif",
                          "elseif", "else", "endif", "error", "warning", "include", "eval", "exec", "file",
                          "line", "date", "mode"}) {
        std::string w = std::string("$") + d;
        text += Block({w}, "keywordpreprocessor", "preprocessor directive", SyntaxHtml(entries, w));
    }
    text += "\nEND DATABASE\n";
    std::string error;
    if (!platform::ReplaceFile(argv[1], text, &error)) {
        std::fprintf(stderr, "make_database: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
