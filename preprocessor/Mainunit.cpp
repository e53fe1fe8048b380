#include "preprocessor/Mainunit.h"

#include "platform/Files.h"
#include "platform/TextList.h"
#include "preprocessor/Stringutils.h"
#include "preprocessor/Unitpreprocessor.h"

#include <cstdint>
#include <optional>
#include <new>
#include <ostream>
#include <string_view>

namespace preprocessor {

namespace fs = std::filesystem;

fs::path DefinitionsPath(const fs::path& programFolder) {
    auto sources = platform::FindFileCaseBlind(programFolder, "Sources");
    fs::path folder = sources ? *sources : programFolder / "sources";
    auto file = platform::FindFileCaseBlind(folder, "Tarvel18.def");
    return file ? *file : folder / "Tarvel18.def";
}

// ---------------------------------------------------------------------------------------------
// Number literals

namespace {

bool IsAlnumChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The replacement text of one literal body, or nothing when it is not well formed.
std::optional<std::string> LiteralValue(char kind, const std::string& body) {
    kind = LowerAZ(kind);
    if (kind == 'h') {
        if (body.empty()) return std::nullopt;
        for (char c : body)
            if (!IsHexDigit(c)) return std::nullopt;
        return "0x" + body;
    }
    if (kind == 'd') {
        if (body.empty()) return std::nullopt;
        for (char c : body)
            if (c < '0' || c > '9') return std::nullopt;
        return body;
    }
    // Binary: blanks group the digits and count for nothing; more than 32 digits do not fit.
    uint32_t value = 0;
    int digits = 0;
    for (char c : body) {
        if (c == ' ') continue;
        if (c != '0' && c != '1') return std::nullopt;
        if (++digits > 32) return std::nullopt;
        value = (value << 1) | static_cast<uint32_t>(c - '0');
    }
    if (digits == 0) return std::nullopt;
    return std::to_string(value);
}

// The end of the letters and digits of a literal that start at `from` (binary digits may be
// grouped by blanks, and a letter or digit right after them belongs to them: "b'12"); npos when
// no letter or digit stands there.
size_t LiteralRunEnd(const std::string& line, size_t from, char kind) {
    if (from >= line.size() || !IsAlnumChar(line[from])) return std::string::npos;
    size_t end = from;
    if (kind == 'b') {
        while (end < line.size() && (line[end] == '0' || line[end] == '1' || line[end] == ' ')) ++end;
        while (end > from && line[end - 1] == ' ') --end;
    }
    while (end < line.size() && IsAlnumChar(line[end])) ++end;
    return end;
}

}  // namespace

std::string RewriteNumberLiterals(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    bool inQuotes = false;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            char k = LowerAZ(c);
            if ((k == 'd' || k == 'h' || k == 'b') && i + 1 < line.size() && line[i + 1] == '\'' &&
                (i == 0 || IsNonIdentifierChar(static_cast<unsigned char>(line[i - 1])))) {
                size_t close = line.find('\'', i + 2);
                const size_t run = LiteralRunEnd(line, i + 2, k);
                // The text between the quotes is the literal when it is one, when no letter or
                // digit follows the first quote ("h''"), or when it is that run alone ("h'FG'").
                // Otherwise, as without a closing quote, the literal is the run, and the second
                // quote is the comment's: "X = h'1F + 1 ' note" is 0x1F + 1 and a comment (left as
                // written, "A = h'FF" was "A = h" and a comment: the name H, in silence). A blank
                // after the quote keeps the comment after a name ("GOTO b' back").
                if (close != std::string::npos && run != std::string::npos && run != close &&
                    !LiteralValue(c, line.substr(i + 2, close - i - 2)))
                    close = std::string::npos;
                const size_t bodyEnd = close != std::string::npos ? close : run;
                if (bodyEnd != std::string::npos) {
                    const std::string body = line.substr(i + 2, bodyEnd - i - 2);
                    if (auto value = LiteralValue(c, body)) {
                        out += *value;
                    } else {
                        // Digits that do not belong to the base ("h'FG'"): left as written, the
                        // text would be read as the name H and a comment. Given in the compiler's
                        // own notation, it is refused there as a malformed number at its line.
                        out += (k == 'h' ? "0x" : k == 'b' ? "0b" : "") + body;
                    }
                    i = close != std::string::npos ? close + 1 : run;
                    continue;
                }
            }
            if (c == '\'') {  // the comment: left as written
                out.append(line, i, std::string::npos);
                return out;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Comments and settings

namespace {

// Index of the first "'" outside double quotes, or npos.
size_t CommentStart(const std::string& line) {
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') inQuotes = !inQuotes;
        else if (line[i] == '\'' && !inQuotes) return i;
    }
    return std::string::npos;
}

// SplitLineComment on the line itself.
void SplitLineCommentInPlace(std::string& line) {
    const size_t k = CommentStart(line);
    const size_t codeSize = k == std::string::npos ? line.size() : k;
    size_t codeEnd = codeSize;
    while (codeEnd > 0 && line[codeEnd - 1] == ' ') --codeEnd;
    line.replace(codeEnd, codeSize - codeEnd, 1, ' ');
}

// True when `text` holds `word` (lower case) with A-Z of the text taken as a-z.
bool ContainsLowered(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < word.size() && LowerAZ(text[i + j]) == word[j]) ++j;
        if (j == word.size()) return true;
    }
    return false;
}

}  // namespace

std::string SplitLineComment(const std::string& line) {
    std::string out = line;
    SplitLineCommentInPlace(out);
    return out;
}

std::string CodePartOf(const std::string& line) {
    size_t k = CommentStart(line);
    return k == std::string::npos ? line : line.substr(0, k + 1);
}

std::string FindSettingValue(const std::string& line, const std::string& key) {
    size_t bracket = line.find(']');
    std::string text = bracket == std::string::npos ? line : line.substr(bracket + 1);
    text = LowerAZ(TrimControl(text));
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    };
    auto readWord = [&] {
        skipBlanks();
        size_t start = pos;
        while (pos < text.size() && ((text[pos] >= 'a' && text[pos] <= 'z') || (text[pos] >= '0' && text[pos] <= '9')))
            ++pos;
        return text.substr(start, pos - start);
    };
    if (readWord() != key) return std::string();
    skipBlanks();
    if (pos < text.size() && text[pos] == '=') ++pos;
    return readWord();
}

// ---------------------------------------------------------------------------------------------
// Prelude

std::vector<std::string> ApplyPrelude(const std::vector<std::string>& sourceLines, const fs::path& definitionsPath) {
    static const char* const kBoard[] = {
        "$define Tarvel18",        "$define _device _18F25K20", "$define _xtal 64",     "$define _core 16",
        "$define _ram 1536",       "$define _code 32768",       "$define _eeprom 256",  "$define _ports 5",
        "$define _debug 1",        "$define _block 32",         "$define _mssp 2",      "$define _flash 1",
        "$define _usb 0",          "$define _uart 1",           "$define _adcres 10",   "$define _adc 11",
        "$define _bankAend 95",    "$define _rambanks 6",
    };
    std::vector<std::string> out;
    out.reserve(sourceLines.size() + 24);
    for (const char* line : kBoard) out.push_back(std::string(" [0,0]") + line);
    out.push_back(" [0,0]$include \"" + definitionsPath.string() + "\"");
    out.push_back(" [0,0]");

    for (const std::string& source : sourceLines) {
        // Tabs are control characters too, so trimming before they become blanks is the same.
        std::string line = TrimControl(source);
        for (char& c : line)
            if (c == '\t') c = ' ';
        // Every literal and the comment begin with "'": a line without one would only be copied.
        if (line.find('\'') != std::string::npos) line = RewriteNumberLiterals(line);
        SplitLineCommentInPlace(line);
        const size_t comment = CommentStart(line);
        const std::string_view code(line.data(), comment == std::string::npos ? line.size() : comment + 1);
        if (ContainsLowered(code, "xtal") && !ContainsLowered(code, "_xtal")) {
            std::string value = FindSettingValue(line, "xtal");
            if (!value.empty()) {
                out.push_back(" [0,0]$ifndef _xtal");
                out.push_back(" [0,0]$define _xtal " + value);
                out.push_back(" [0,0]$endif");
            }
        }
        std::string withBlank;
        withBlank.reserve(line.size() + 1);
        withBlank.push_back(' ');
        withBlank += line;
        out.push_back(std::move(withBlank));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Output post-processing

void PostProcessOutput(std::vector<std::string>& lines) {
    std::vector<std::string> result;
    result.reserve(lines.size());
    std::string lastTag;
    // The patterns hold no letters, so a plain search tells whether a line has one at all (most
    // lines have none and are then not copied).
    auto replace = [](std::string& line, std::string_view pattern, std::string_view replacement) {
        if (line.find(pattern) != std::string::npos) line = ReplaceOutsideQuotes(line, pattern, replacement);
    };
    for (std::string& raw : lines) {
        std::string line = std::move(raw);
        size_t a = 0, b = line.size();
        while (a < b && static_cast<unsigned char>(line[a]) <= 32) ++a;
        while (b > a && static_cast<unsigned char>(line[b - 1]) <= 32) --b;
        if (a == b) continue;
        line.resize(b);
        line.erase(0, a);
        replace(line, " .", ".");
        replace(line, ". ", ".");
        replace(line, "]=", "] =");
        replace(line, " [", "[");
        if (line[0] == '[') {
            size_t k = line.find(']');
            if (k == std::string::npos) {
                lastTag.clear();
                line.erase(0, 1);
            } else {
                lastTag.assign(line, 0, k + 1);
                // Only the blank that the prelude put behind the tag goes; text never does.
                if (k + 1 < line.size() && line[k + 1] == ' ') line.erase(k + 1, 1);
                if (line.size() == k + 1) continue;
            }
            if (!line.empty()) result.push_back(std::move(line));
            continue;
        }
        if (line[0] == '=') continue;
        // A continuation line: no tag of its own, so it names the last tagged line.
        if (lastTag.empty()) lastTag = "[0,0]";
        lastTag[0] = '{';
        result.push_back(lastTag + line);
    }
    lines = std::move(result);
}

// ---------------------------------------------------------------------------------------------
// File markers

namespace {

constexpr std::string_view kMarkerWord = "_TP_FRF ";

// For "[f,l]_TP_FRF K n,rest": the length of everything up to and with the comma and the key
// "K n"; nothing for any other line.
std::optional<size_t> MarkerHead(std::string_view line, std::string& key) {
    if (line.empty() || line[0] != '[') return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    size_t p = close + 1;
    if (line.substr(p, kMarkerWord.size()) != kMarkerWord) return std::nullopt;
    p += kMarkerWord.size();
    if (p + 2 >= line.size() || (line[p] != 'S' && line[p] != 'E') || line[p + 1] != ' ') return std::nullopt;
    size_t digits = p + 2;
    size_t end = digits;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end == digits || end >= line.size() || line[end] != ',') return std::nullopt;
    key = std::string(line.substr(p, end - p));
    return end + 1;
}

}  // namespace

MarkerPaths TakeMarkerPaths(std::vector<std::string>& sourceLines) {
    MarkerPaths paths;
    std::string key;
    for (std::string& line : sourceLines) {
        std::optional<size_t> head = MarkerHead(line, key);
        if (!head) continue;
        paths.byMarker.emplace_back(key, line.substr(*head));
        line.resize(*head);
    }
    return paths;
}

void RestoreMarkerPaths(std::vector<std::string>& outputLines, const MarkerPaths& paths) {
    if (paths.byMarker.empty()) return;
    std::string key;
    for (std::string& line : outputLines) {
        std::optional<size_t> head = MarkerHead(line, key);
        if (!head || *head != line.size()) continue;
        for (const auto& [k, path] : paths.byMarker)
            if (k == key) {
                line += path;
                break;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// The run

int PreprocessFile(const std::vector<std::string>& args, const fs::path& programFolder, std::ostream& err) {
    auto report = [&err](const std::string& kind, const std::string& file, const std::string& line,
                         const std::string& text) {
        err << kind << ": " << file << ":" << line << ", " << text << "\n";
        err.flush();
    };
    const std::string input = args.empty() ? std::string() : args.back();
    if (input.empty()) {
        report("error", "", "", "Cannot open input file");
        return 1;
    }
    const fs::path path(input);
    // Only the driver's merged source is rewritten in place; a user's own file never is.
    if (!platform::EqualsCaseBlind(path.extension().string(), ".bin")) {
        report("error", "", "", "Input file must be a merged source file (.bin): " + input);
        return 1;
    }
    std::string content;
    if (!platform::ReadWholeFile(path, content)) {
        report("error", "", "", "Cannot open input file");
        return 1;
    }
    platform::TextList source;
    source.SetText(content);
    content.clear();
    const MarkerPaths markerPaths = TakeMarkerPaths(source.lines);

    std::string text;
    {
        std::vector<std::string> prelude = ApplyPrelude(source.lines, DefinitionsPath(programFolder));
        size_t size = 0;
        for (const auto& l : prelude) size += l.size() + 1;
        text.reserve(size);
        for (const auto& l : prelude) {
            text += l;
            text.push_back('\n');
        }
    }

    EngineOptions options;
    options.programFolder = programFolder;
    options.warning = [&](const std::string& file, const std::string& line, const std::string& message) {
        report("warning", file, line, message);
    };
    Engine engine(options);
    std::vector<std::string> lines;
    try {
        lines = engine.Run(text, input);
    } catch (const PreprocessorError& e) {
        report("error", e.file(), e.line(), e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        report("error", engine.TagFileText(), engine.TagLineText(), "Preprocessor Out of Memory.");
        return 1;
    }
    PostProcessOutput(lines);
    RestoreMarkerPaths(lines, markerPaths);
    // Written to a temporary beside the file and renamed over it: a reader never sees half of it.
    if (!platform::TextList(std::move(lines)).SaveToFile(path)) {
        report("error", engine.TagFileText(), engine.TagLineText(), "Cannot create output file");
        return 1;
    }
    return 0;
}

}  // namespace preprocessor
