// The include copier and the symbol definitions: the two writers that fill the library from
// outside the writer itself (the installation's assembler include files, the symbol table).
#include <array>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_writer.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"

namespace compiler {

namespace {

// True when `needle` first occurs in `text` at a 1-based column from 1 to `lastColumn`.
bool FirstOccursBy(const std::string& text, std::string_view needle, size_t lastColumn) {
    size_t at = text.find(needle);
    return at != std::string::npos && at + 1 <= lastColumn;
}

// Conditional-assembly and macro lines: the listing passes must not mistake them for code, so a
// marked copy switches the listing off around them.
bool IsDirectiveLine(const std::string& upper) {
    for (std::string_view w : {"IFDEF ", "IFDEF\t", "IFNDEF ", "IFNDEF\t", "ELSE", "ENDIF", "IF ",
                               "IF\t", "IF("})
        if (FirstOccursBy(upper, w, 4)) return true;
    return FirstOccursBy(upper, "MACRO", 14) || FirstOccursBy(upper, "ENDM", 9);
}

}  // namespace

// The characters of an assembler word: ASCII letters and digits (as in the C locale the compiler
// runs in), "_", "@", "#" and "?". A table: every character of the program's code is tested.
constexpr std::array<bool, 256> kAssemblerWordChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                        (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#' || c == '?';
    return table;
}();

static bool IsAssemblerWordChar(char c) { return kAssemblerWordChars[static_cast<unsigned char>(c)]; }

namespace {

// Hands each word of assembler text to `take`, upper-cased, in one buffer reused from word to
// word (the program's code has tens of thousands of words).
template <typename Take>
void ForEachAssemblerWord(std::string_view text, Take take) {
    std::string word;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && !IsAssemblerWordChar(text[i])) ++i;
        word.clear();
        for (; i < n && IsAssemblerWordChar(text[i]); ++i)
            word.push_back(text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i]);
        if (!word.empty()) take(word);
    }
}

}  // namespace

void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words) {
    ForEachAssemblerWord(text, [&](const std::string& word) { words.insert(word); });
}

void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words,
                           const std::unordered_set<std::string>& wanted) {
    ForEachAssemblerWord(text, [&](const std::string& word) {
        if (wanted.count(word) != 0) words.insert(word);
    });
}

NameShapes::NameShapes(const std::unordered_set<std::string>& names) {
    for (const std::string& n : names)
        if (!n.empty()) lengths_[static_cast<unsigned char>(n[0])] |= uint64_t{1} << (n.size() < 63 ? n.size() : 63);
}

void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words,
                           const std::unordered_set<std::string>& wanted, const NameShapes& shapes) {
    // The words as ForEachAssemblerWord hands them on, but measured in place first: only a word
    // whose first letter and length a wanted name has is copied and upper-cased (few are).
    std::string word;
    size_t i = 0;
    const size_t n = text.size();
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    while (i < n) {
        while (i < n && !IsAssemblerWordChar(text[i])) ++i;
        const size_t start = i;
        while (i < n && IsAssemblerWordChar(text[i])) ++i;
        if (i == start || !shapes.MayHold(upper(text[start]), i - start)) continue;
        word.assign(text, start, i - start);
        for (char& c : word) c = upper(c);
        if (wanted.count(word) != 0) words.insert(word);
    }
}

namespace {

// The first two blank-separated words of a line, upper-cased ("NUM_BYTE", "MACRO").
std::pair<std::string, std::string> FirstTwoWords(const std::string& line) {
    std::pair<std::string, std::string> out;
    size_t i = 0;
    for (std::string* word : {&out.first, &out.second}) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        *word = platform::AnsiUpperCase(line.substr(start, i - start));
    }
    return out;
}

// What one kept line of an include file defines: nothing, a macro (this line opens it; the lines
// up to its ENDM belong to it) or an EQU symbol.
struct IncludeLine {
    std::string text;
    std::string defines;  // upper-case name of the macro or symbol, or ""
    bool opensMacro = false;
    size_t macroEnd = 0;  // index of the ENDM line when opensMacro
};

}  // namespace

std::unordered_set<std::string> IncludeFileNames(const IncludeFileText& file) {
    std::unordered_set<std::string> names;
    for (const std::string& line : file.lines.lines) {
        auto [first, second] = FirstTwoWords(line);
        if (!first.empty() && (second == "MACRO" || second == "EQU")) names.insert(std::move(first));
    }
    return names;
}

bool LoadIncludeFile(const std::string& path, IncludeFileText& out) {
    auto found = platform::FindPathCaseBlind(path);
    if (!found) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*found, ec) || std::filesystem::file_size(*found, ec) == 0)
        return false;
    return out.lines.LoadFromFile(*found);
}

bool CopyIncludeFile(std::ostream& out, const std::string& path, bool markDirectives, std::ostream* listed) {
    IncludeFileText text;
    if (!LoadIncludeFile(path, text)) return false;
    WriteIncludeFile(out, text, markDirectives, listed, nullptr);
    return true;
}

void WriteIncludeFile(std::ostream& out, const IncludeFileText& file, bool markDirectives,
                      std::ostream* listed, const std::unordered_set<std::string>* used) {
    // Blank and comment lines go first; the listed markers are comments too, so they are kept
    // as switches until the write below.
    std::vector<IncludeLine> lines;
    for (const std::string& line : file.lines.lines) {
        std::string t = line;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
        bool marker = t == ";[LISTED]" || t == ";[END LISTED]";
        if (!marker && (t.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';'))) continue;
        lines.push_back({std::move(t), "", false, 0});
    }
    // Which macros and symbols to keep: those the program's text names, and those the kept
    // macros' bodies name in turn (the typed moves call their helpers).
    std::vector<bool> keep(lines.size(), true);
    if (used) {
        std::vector<size_t> macros;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text[0] == ';') continue;
            auto [first, second] = FirstTwoWords(lines[i].text);
            if (second == "MACRO" && !first.empty()) {
                size_t end = i + 1;
                while (end < lines.size() && FirstTwoWords(lines[end].text).first != "ENDM") ++end;
                if (end == lines.size()) break;  // no ENDM: keep the rest as it stands
                lines[i].defines = first;
                lines[i].opensMacro = true;
                lines[i].macroEnd = end;
                macros.push_back(i);
                i = end;
            } else if (second == "EQU" && !first.empty()) {
                lines[i].defines = first;
            }
        }
        std::unordered_set<std::string> named;  // words of the kept macro bodies
        auto isNamed = [&](const std::string& w) { return used->count(w) != 0 || named.count(w) != 0; };
        std::vector<bool> macroKept(macros.size(), false);
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t m = 0; m < macros.size(); ++m) {
                const IncludeLine& open = lines[macros[m]];
                if (macroKept[m] || !isNamed(open.defines)) continue;
                macroKept[m] = grew = true;
                for (size_t j = macros[m] + 1; j < open.macroEnd; ++j) CollectAssemblerWords(lines[j].text, named);
            }
        }
        for (size_t m = 0; m < macros.size(); ++m)
            if (!macroKept[m])
                for (size_t j = macros[m]; j <= lines[macros[m]].macroEnd; ++j) keep[j] = false;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].opensMacro && !lines[i].defines.empty() && !isNamed(lines[i].defines)) keep[i] = false;
    }
    LibraryWriter main(out);
    std::optional<LibraryWriter> shown;
    if (listed) shown.emplace(*listed);
    bool inListed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& t = lines[i].text;
        if (t == ";[LISTED]" || t == ";[END LISTED]") {
            inListed = t == ";[LISTED]";
            continue;
        }
        if (!keep[i]) continue;
        if (inListed && shown) {
            shown->Line(t);
            continue;
        }
        if (markDirectives && IsDirectiveLine(platform::AnsiUpperCase(t))) {
            main.Line("NOLIST");
            main.Line(t);
            main.Line("LIST");
        } else {
            main.Line(t);
        }
    }
    main.Line("LIST");
}

namespace {

struct SymbolGroup {
    std::initializer_list<int> classes;
    // Classes whose consecutive entries share "Variable " lines; each inner list is one kind.
    std::initializer_list<std::initializer_list<int>> runs;
};

bool In(std::initializer_list<int> set, int v) {
    for (int x : set)
        if (x == v) return true;
    return false;
}

// The run kind of a class within its group, or -1 when entries of the class are written alone.
int RunKind(const SymbolGroup& g, int storageClass) {
    int k = 0;
    for (auto kind : g.runs) {
        if (In(kind, storageClass)) return k;
        ++k;
    }
    return -1;
}

// Entries in index order up to the first unused slot.
size_t UsedEntryCount() {
    const auto& e = SymbolTable.Entries;
    size_t n = 0;
    while (n < e.size() && n < kSymbolTableSize && !e[n].Name.empty()) ++n;
    return n;
}

std::string Assignment(const SymbolEntry& e) { return e.Name + " = " + Dec(e.Address); }
std::string BitDefine(const SymbolEntry& e) {
    return "#define " + e.Name + " " + e.Value + "," + Dec(e.Size);
}

void WriteGroupWithRuns(LibraryWriter& w, const SymbolGroup& g, size_t count) {
    const auto& entries = SymbolTable.Entries;
    for (size_t i = 0; i < count; ++i) {
        const SymbolEntry& e = entries[i];
        if (!In(g.classes, e.StorageClass)) continue;
        if (e.Type == TypeCode::Bit) {
            w.Line(BitDefine(e));
            continue;
        }
        int kind = RunKind(g, e.StorageClass);
        if (kind < 0) {
            w.Line(Assignment(e));
            continue;
        }
        // A run of array elements or string bytes: four assignments to a "Variable " line keep
        // the text short without a line per byte.
        size_t j = i;
        while (j < count && RunKind(g, entries[j].StorageClass) == kind) {
            std::string line = "Variable ";
            for (int k = 0; k < 4 && j < count && RunKind(g, entries[j].StorageClass) == kind; ++k, ++j) {
                if (k > 0) line += ",";
                line += entries[j].Name + "=" + Dec(entries[j].Address);
            }
            w.Line(line);
        }
        i = j - 1;
    }
}

}  // namespace

void WriteSymbolDefines(std::ostream& out) {
    LibraryWriter w(out);
    const auto& entries = SymbolTable.Entries;
    const size_t count = UsedEntryCount();
    for (int cls : {3, 4})
        for (size_t i = 0; i < count; ++i)
            if (entries[i].StorageClass == cls) w.Line(Assignment(entries[i]));

    static const SymbolGroup kGroups[] = {
        {{2, 7, 8, 9, 10, 15, 16, 17, 61, 62}, {{16, 62}, {17}}},
        {{19, 21, 22, 23, 29, 30, 63, 64}, {{29}, {64}, {30}}},
        {{100, 102, 103, 104, 105, 106, 107, 108}, {{103}, {108}, {106}}},
        {{93, 94, 95, 96, 97, 98, 99}, {{96}, {94}, {99}}},
    };
    for (const SymbolGroup& g : kGroups) WriteGroupWithRuns(w, g, count);

    for (size_t i = 0; i < count; ++i) {
        const SymbolEntry& e = entries[i];
        if (e.StorageClass != 6 && e.StorageClass != 101) continue;
        w.Line(e.Type == TypeCode::Bit ? BitDefine(e) : "#define " + e.Name + " " + e.Value);
    }
    for (size_t i = 0; i < count; ++i)
        if (entries[i].StorageClass == 65) w.Line(Assignment(entries[i]));
    for (size_t i = 0; i < count; ++i)
        if (entries[i].StorageClass == 5) w.Line("#define " + entries[i].Name + " " + Dec(entries[i].Address));
}

}  // namespace compiler
