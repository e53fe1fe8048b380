/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of key and
 * value strings, and turns it to and from text. Load hands the file's text to Parse, and Save
 * writes what Text builds from the same list. The typed readers go through Find and fall back to
 * the caller's default, while the typed writers go through WriteString. Changes stay in memory
 * until Save is called. FindSection gives pointers into the section list, so such a pointer must
 * not be kept once a section is added or erased.
 */
#include "ide/shell/cIniFile.h"


#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ide {

namespace {

// The casts to unsigned char are needed because std::tolower has undefined behaviour for negative
// char values other than EOF.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips every byte up to and including the space, so tabs and control characters go too. The
// unsigned comparison keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and
// being cut off.
std::string TrimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The whole trimmed text must be a number: "12ab" stops at 'a' and gives nullopt. "0x1F" skips the
// prefix and gives 31, while a bare "0x" is too short for the hexadecimal branch, stops at 'x' in
// the decimal one and gives nullopt.
std::optional<long long> ParseInteger(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long v = 0;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        v = std::strtoll(t.c_str() + 2, &end, 16);
    else
        v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

bool TIniFile::Load() {
    sections_.clear();
    std::ifstream in(file_, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    Parse(text.str());
    return true;
}

void TIniFile::Parse(const std::string& text) {
    sections_.clear();
    // Keys go to the section of the latest header; entries before the first header have no section
    // and are dropped.
    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = TrimBlanks(text.substr(pos, end - pos));
        // Steps over the LF of a CR LF pair so that the two count as one line end; a lone CR or a
        // lone LF ends a line as well.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string::npos) continue;
            const std::string name = TrimBlanks(line.substr(1, close - 1));
            // A header that comes again, in whatever case, continues the earlier section. The
            // pointer is set anew at each header because push_back may move the sections.
            current = FindSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !current) continue;
        const std::string key = TrimBlanks(line.substr(0, eq));
        if (key.empty()) continue;
        // Only the first '=' splits the line: "a=b=c" gives the key "a" and the value "b=c".
        const std::string value = TrimBlanks(line.substr(eq + 1));
        bool found = false;
        for (auto& kv : current->values)
            if (SameName(kv.first, key)) { found = true; break; }  // the first of two keys wins
        if (!found) current->values.emplace_back(key, value);
    }
}

std::string TIniFile::Text() const {
    std::string out;
    for (const Section& s : sections_) {
        if (!out.empty()) out += '\n';
        out += "[" + s.name + "]\n";
        for (const auto& kv : s.values) out += kv.first + "=" + kv.second + "\n";
    }
    return out;
}

bool TIniFile::Save() const {
    const std::filesystem::path tmp = file_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << Text();
        // Brings buffered write errors out while they can still be tested, so an incomplete
        // temporary is removed and the old file stays. The enclosing block then closes the stream
        // before the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
    for (Section& s : sections_)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}
const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
    for (const Section& s : sections_)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }
bool TIniFile::ValueExists(const std::string& section, const std::string& key) const { return Find(section, key).has_value(); }

std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> out;
    for (const Section& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<std::string> TIniFile::Keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->values) out.push_back(kv.first);
    return out;
}

std::optional<std::string> TIniFile::Find(const std::string& section, const std::string& key) const {
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->values)
            if (SameName(kv.first, key)) return kv.second;
    return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    return Find(section, key).value_or(def);
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
    const auto v = Find(section, key);
    if (!v) return def;
    return ParseInteger(*v).value_or(def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    const auto v = Find(section, key);
    if (!v) return def;
    const auto n = ParseInteger(*v);
    // Text that is not a number, "true" for instance, gives the default.
    return n ? *n != 0 : def;
}

// An existing key keeps its place and its spelling and only gets the new value; a new key or
// section goes to the end.
void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // Line breaks would split the entry into lines of their own.
    std::string clean = value;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& kv : s->values)
        if (SameName(kv.first, key)) {
            kv.second = clean;
            return;
        }
    s->values.emplace_back(key, clean);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
    WriteString(section, key, std::to_string(value));
}
void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Takes out each section whose name matches; a name that is not there changes nothing.
void TIniFile::EraseSection(const std::string& section) {
    sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                   [&](const Section& s) { return SameName(s.name, section); }),
                    sections_.end());
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (Section* s = FindSection(section))
        s->values.erase(std::remove_if(s->values.begin(), s->values.end(),
                                       [&](const auto& kv) { return SameName(kv.first, key); }),
                        s->values.end());
}

}  // namespace ide
