// The assembler include files of a compilation and the files they include in turn, looked up as
// gpasm looks them up: which folders the assembler must be given for them, and whether one
// includes itself. The compiler hands gpasm the full path of every file a program includes
// (WithIncludeResolved), but the files' own includes are gpasm's: it tries the name in its working
// folder, then in each "-I" folder in order, as written and then in small letters (a name with a
// "/" in its working folder only). It takes at most 99 "-I" folders, and it reads a file that
// includes itself until its time bound.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/statements/Statements.h"
#include "platform/Files.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {

// Words of a line of assembler source: runs between blanks, tabs and commas, before any comment.
std::vector<std::string_view> CodeWords(std::string_view line, size_t most) {
    std::vector<std::string_view> words;
    const std::string_view code = line.substr(0, line.find(';'));
    size_t at = 0;
    while (words.size() < most) {
        at = code.find_first_not_of(" \t,\r", at);
        if (at == std::string_view::npos) break;
        const size_t end = code.find_first_of(" \t,\r", at);
        words.push_back(code.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

bool IsWord(std::string_view word, std::string_view upper) { return platform::EqualsCaseBlind(word, upper); }

// The name an include directive's operand gives: between double quotes or angle brackets, else
// the word up to a blank or a comment. Empty when there is none.
std::string IncludedName(std::string_view rest) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const char open = rest[start];
    if (open == '"' || open == '<') {
        const size_t close = rest.find(open == '"' ? '"' : '>', start + 1);
        return close == std::string_view::npos ? std::string() : std::string(rest.substr(start + 1, close - start - 1));
    }
    const size_t end = rest.find_first_of(" \t;\r", start);
    return std::string(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

struct ScannedFile {
    bool read = false;  // false: not a readable regular file (nothing in it is followed)
    std::vector<AssemblerIncludeDirective> directives;
};

// Each file is read once a compilation, by its full path.
std::map<std::string, ScannedFile> gScanned;
// Files whose unconditional includes are known to end without a cycle.
std::set<std::string> gCycleFree;

std::string Identity(const fs::path& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return (ec ? path : canonical).string();
}

const ScannedFile& Scanned(const fs::path& path) {
    const std::string key = Identity(path);
    auto [it, added] = gScanned.try_emplace(key);
    if (!added) return it->second;
    std::error_code ec;
    // Only a regular file is read: a named pipe or a device would never end (or never start).
    if (!fs::is_regular_file(path, ec)) return it->second;
    std::string text;
    if (!platform::ReadWholeFile(path, text)) return it->second;
    it->second.read = true;
    it->second.directives = AssemblerIncludeDirectives(text);
    return it->second;
}

std::optional<fs::path> ExistingFile(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    return std::nullopt;
}

std::string SmallLetters(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// A name of an include directive inside an include file, as gpasm finds it through `folders`;
// `folder` is set to the one it was found in (empty for a full path).
std::optional<fs::path> FindNested(const std::string& name, const std::vector<fs::path>& folders, fs::path* folder) {
    if (name.empty()) return std::nullopt;
    const std::string small = SmallLetters(name);
    if (fs::path(name).is_absolute()) {
        folder->clear();
        if (auto found = ExistingFile(name)) return found;
        return ExistingFile(small);
    }
    // A name with a folder in it is looked for in gpasm's working folder alone, which holds only
    // the compiler's own files.
    if (name.find('/') != std::string::npos) return std::nullopt;
    for (const fs::path& f : folders) {
        for (const std::string& n : {name, small}) {
            if (auto found = ExistingFile(f / n)) {
                *folder = f;
                return found;
            }
        }
    }
    return std::nullopt;
}

// The files being followed, outermost first.
struct OpenChain {
    std::vector<fs::path> files;
    std::set<std::string> identities;
};

// Follows the unconditional includes from `path`, which the chain already holds. On a cycle the
// chain ends with the file met again and `name` is the directive's name for it.
bool FindCycle(const fs::path& path, const std::vector<fs::path>& folders, OpenChain& open, std::string& name) {
    for (const AssemblerIncludeDirective& d : Scanned(path).directives) {
        if (!d.unconditional) continue;
        fs::path folder;
        const std::optional<fs::path> found = FindNested(d.name, folders, &folder);
        if (!found) continue;
        const std::string identity = Identity(*found);
        if (gCycleFree.count(identity) != 0) continue;
        open.files.push_back(*found);
        if (!open.identities.insert(identity).second) {
            name = d.name;
            return true;
        }
        if (FindCycle(*found, folders, open, name)) return true;
        open.files.pop_back();
        open.identities.erase(identity);
        gCycleFree.insert(identity);
    }
    return false;
}

}  // namespace

std::vector<AssemblerIncludeDirective> AssemblerIncludeDirectives(std::string_view text) {
    std::vector<AssemblerIncludeDirective> out;
    int depth = 0;  // conditional, loop and macro blocks open around the line
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string_view> words = CodeWords(line, 2);
        if (words.empty()) continue;
        // A directive stands first, or second after a label (a word in the first column).
        const bool labelled = line[0] != ' ' && line[0] != '\t';
        if (!labelled) words.resize(1);
        for (size_t w = 0; w < words.size(); ++w) {
            const std::string_view word = words[w];
            if (IsWord(word, "#INCLUDE") || IsWord(word, "INCLUDE")) {
                const size_t after = static_cast<size_t>(word.data() + word.size() - line.data());
                std::string name = IncludedName(line.substr(after));
                if (!name.empty()) out.push_back({std::move(name), depth == 0});
                break;
            }
            if (IsWord(word, "IF") || IsWord(word, "IFDEF") || IsWord(word, "IFNDEF") || IsWord(word, "WHILE") ||
                IsWord(word, "MACRO") || IsWord(word, "#IF") || IsWord(word, "#IFDEF") || IsWord(word, "#IFNDEF")) {
                ++depth;
                break;
            }
            if (IsWord(word, "ENDIF") || IsWord(word, "ENDW") || IsWord(word, "ENDM") || IsWord(word, "#ENDIF")) {
                if (depth > 0) --depth;
                break;
            }
            // The assembler reads nothing after END.
            if (depth == 0 && IsWord(word, "END")) return out;
        }
    }
    return out;
}

std::vector<fs::path> AssemblerIncludeSearchFolders(const std::vector<fs::path>& included,
                                                    const std::vector<fs::path>& candidates) {
    std::set<fs::path> needed;
    std::set<std::string> seen;
    std::vector<fs::path> pending = included;
    while (!pending.empty()) {
        const fs::path path = pending.back();
        pending.pop_back();
        if (!seen.insert(Identity(path)).second) continue;
        for (const AssemblerIncludeDirective& d : Scanned(path).directives) {
            fs::path folder;
            const std::optional<fs::path> found = FindNested(d.name, candidates, &folder);
            if (!found) continue;
            if (!folder.empty()) needed.insert(folder);
            pending.push_back(*found);
        }
    }
    std::vector<fs::path> out;
    for (const fs::path& f : candidates)
        if (needed.count(f) != 0) out.push_back(f);
    return out;
}

std::optional<std::string> AssemblerIncludeCycle(const fs::path& file, const std::vector<fs::path>& candidates) {
    const std::string identity = Identity(file);
    if (gCycleFree.count(identity) != 0) return std::nullopt;
    OpenChain open{{file}, {identity}};
    std::string name;
    if (!FindCycle(file, candidates, open, name)) {
        gCycleFree.insert(identity);
        return std::nullopt;
    }
    std::string chain;
    for (const fs::path& f : open.files) chain += " -> " + f.string();
    return "Include file " + name + " includes itself (" + CurrentFileName + chain + ")";
}

void ForgetScannedAssemblerIncludes() {
    gScanned.clear();
    gCycleFree.clear();
}

}  // namespace compiler
