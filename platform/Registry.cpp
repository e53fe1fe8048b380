#include "platform/Registry.h"

#include "platform/Files.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Values and names are written with backslash escapes for the bytes that would break a line or
// the "name=value" split, so any text survives a round trip.
std::string Escape(std::string_view s, bool isName) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '=': if (isName) out += "\\e"; else out += c; break;
            case ']': if (isName) out += "\\b"; else out += c; break;
            default: out += c;
        }
    }
    // Leading and trailing blanks would be trimmed by the reader.
    if (!out.empty() && out.back() == ' ') out.replace(out.size() - 1, 1, "\\s");
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    // A name must not read as a comment or a section header.
    if (isName && !out.empty() && (out.front() == ';' || out.front() == '#' || out.front() == '['))
        out.insert(0, "\\");
    return out;
}

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        char n = s[++i];
        switch (n) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 's': out += ' '; break;
            case 'e': out += '='; break;
            case 'b': out += ']'; break;
            default: out += n;  // "\\", "\ " and any other escaped byte stand for themselves
        }
    }
    return out;
}

}  // namespace

bool Registry::CaseBlindLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        unsigned char y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::filesystem::path Registry::DefaultFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "VernadelUK";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "VernadelUK";
}

Registry::Registry(std::string rootKey, std::filesystem::path folder) : root_(std::move(rootKey)) {
    if (folder.empty()) folder = DefaultFolder();
    path_ = folder / (root_ + ".ini");
}

Registry::Sections Registry::ParseIni(std::string_view text) {
    Sections out;
    Section* current = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            size_t close = line.rfind(']');
            if (close == std::string_view::npos || close == 0) {
                current = nullptr;  // a broken header: its values belong to no section
                continue;
            }
            current = &out[Unescape(line.substr(1, close - 1))];
            continue;
        }
        size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        std::string name = Unescape(Trim(line.substr(0, eq)));
        (*current)[name] = Unescape(Trim(line.substr(eq + 1)));
    }
    return out;
}

std::string Registry::FormatIni(const Sections& sections) {
    std::string out;
    for (const auto& [key, values] : sections) {
        out += "[" + Escape(key, true) + "]\n";
        for (const auto& [name, value] : values) out += Escape(name, true) + "=" + Escape(value, false) + "\n";
        out += "\n";
    }
    return out;
}

Registry::Sections Registry::Load() const {
    std::string text;
    if (!ReadWholeFile(path_, text)) return {};
    return ParseIni(text);
}

bool Registry::Store(const Sections& sections, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    return ReplaceFile(path_, FormatIni(sections), error);
}

bool Registry::KeyExists(const std::string& key) const { return Load().count(key) != 0; }

std::optional<std::string> Registry::ReadString(const std::string& key, const std::string& name) const {
    Sections all = Load();
    auto s = all.find(key);
    if (s == all.end()) return std::nullopt;
    auto v = s->second.find(name);
    if (v == s->second.end()) return std::nullopt;
    return v->second;
}

std::optional<int64_t> Registry::ReadInteger(const std::string& key, const std::string& name) const {
    auto text = ReadString(key, name);
    if (!text) return std::nullopt;
    std::string_view t = Trim(*text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<bool> Registry::ReadBool(const std::string& key, const std::string& name) const {
    auto v = ReadInteger(key, name);
    if (!v) return std::nullopt;
    return *v != 0;
}

bool Registry::WriteString(const std::string& key, const std::string& name, const std::string& value,
                           std::string* error) {
    Sections all = Load();
    all[key][name] = value;
    return Store(all, error);
}

bool Registry::WriteInteger(const std::string& key, const std::string& name, int64_t value,
                            std::string* error) {
    return WriteString(key, name, std::to_string(value), error);
}

bool Registry::WriteBool(const std::string& key, const std::string& name, bool value, std::string* error) {
    return WriteInteger(key, name, value ? 1 : 0, error);
}

bool Registry::DeleteValue(const std::string& key, const std::string& name, std::string* error) {
    Sections all = Load();
    auto s = all.find(key);
    if (s == all.end() || s->second.erase(name) == 0) return true;
    return Store(all, error);
}

}  // namespace platform
