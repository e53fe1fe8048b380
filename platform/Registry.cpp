/*
 * Keeps a set of named keys with typed values in memory and turns it into INI-style text and back.
 * Load replaces the contents through Parse, the read and write methods then work purely on memory,
 * and Save puts the result of Serialize on disk, so a change that no Save follows is lost. Two
 * members share the state: keys_ holds the keys in order of creation, and index_ maps the
 * lower-cased normalised key path to a position in keys_. Whatever reorders or shrinks keys_ must
 * rebuild index_. Lookups ignore ASCII case, while the spelling first written is what gets stored
 * and listed.
 */
#include "platform/Registry.h"

#include "platform/Files.h"

#include <cstdlib>

namespace platform {

namespace {

// Folds ASCII letters alone and leaves the length unchanged; SubKeys relies on that when it
// applies an offset found in the folded name to the stored name.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Percent-encodes what would break the line form: '%', control characters and the characters in
// `extra`.
std::string Encode(const std::string& s, const char* extra) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // The unsigned type matters: as signed chars, bytes from 0x80 up would compare below 0x20 and
    // be escaped, and the shift below would index outside the digit table. As it is, UTF-8 text
    // passes through unchanged.
    for (unsigned char c : s) {
        // The percent sign itself is escaped so that Decode cannot mistake user text for an
        // escape: "50%41" is written as "50%2541" and decodes to "50%41" again, not to "50A".
        bool special = c == '%' || c < 0x20 || c == 0x7f;
        for (const char* e = extra; !special && *e; ++e) special = c == static_cast<unsigned char>(*e);
        if (special) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Accepts both cases, although Encode writes capitals, so hand-edited files decode too; -1 marks a
// character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string. A cut-off or malformed escape such as "%4" at
        // the end or "%zz" is kept literally instead of being rejected.
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// The default path is built from the member root_, because the parameter has already been moved
// from. This needs root_ to be declared before file_, since members are initialised in order of
// declaration.
Registry::Registry(std::string root, std::filesystem::path file)
    : root_(std::move(root)), file_(file.empty() ? DefaultFile(root_) : std::move(file)) {}

std::filesystem::path Registry::DefaultFile(const std::string& root) {
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and the choice falls through to
    // HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = "/tmp";
    }
    return base / "VernadelUK" / (root + ".ini");
}

// Brings a key path to one form by splitting at either slash and joining the non-empty parts with
// a backslash: "/Options//Highlighter/" becomes "Options\Highlighter". A path without any parts
// gives "", the root key. Case is kept here; callers fold it for comparison.
std::string Registry::Normalise(const std::string& key) {
    std::string out, part;
    auto flush = [&] {
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out += part;
            part.clear();
        }
    };
    for (char c : key) {
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    flush();
    return out;
}

// The pointer goes into keys_, so it is valid only until a key is added or keys_ is rebuilt.
Registry::Key* Registry::FindKey(const std::string& key) {
    auto it = index_.find(Lower(Normalise(key)));
    return it == index_.end() ? nullptr : &keys_[it->second];
}

const Registry::Key* Registry::FindKey(const std::string& key) const {
    auto it = index_.find(Lower(Normalise(key)));
    return it == index_.end() ? nullptr : &keys_[it->second];
}

// Finds or creates the key. Parents are not created along with it; KeyExists and SubKeys infer
// them from the longer paths.
Registry::Key& Registry::MakeKey(const std::string& key) {
    std::string norm = Normalise(key);
    if (Key* k = FindKey(norm)) return *k;
    // The size before the push is the position the new key is about to take, so this line must
    // stay ahead of push_back.
    index_[Lower(norm)] = keys_.size();
    keys_.push_back(Key{norm, {}});
    return keys_.back();
}

bool Registry::KeyExists(const std::string& key) const {
    if (FindKey(key)) return true;
    // A key exists also when only keys below it were written.
    std::string prefix = Lower(Normalise(key)) + "\\";
    // index_ is sorted, so the first entry not below the prefix is a descendant if there is one.
    // The trailing backslash in the prefix keeps "Options2" from counting as a child of "Options".
    auto it = index_.lower_bound(prefix);
    return it != index_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

void Registry::CreateKey(const std::string& key) { MakeKey(key); }

// Removes the key together with all keys below it, by moving the others into a new vector in their
// old order.
void Registry::DeleteKey(const std::string& key) {
    std::string norm = Lower(Normalise(key));
    std::string prefix = norm + "\\";
    std::vector<Key> kept;
    for (auto& k : keys_) {
        std::string l = Lower(k.name);
        if (l == norm || l.compare(0, prefix.size(), prefix) == 0) continue;
        kept.push_back(std::move(k));
    }
    keys_ = std::move(kept);
    // Positions behind a removed key have shifted, so the index is built afresh.
    index_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) index_[Lower(keys_[i].name)] = i;
}

// Lists the direct children by cutting the prefix off each descendant and keeping the first part
// of the rest. For "Options", the key "Options\Highlighter\Colours" yields "Highlighter", even if
// that key was not created itself. Children differing only in case appear once, in the spelling
// met first.
std::vector<std::string> Registry::SubKeys(const std::string& key) const {
    std::string prefix = Normalise(key);
    std::string lprefix = Lower(prefix) + (prefix.empty() ? "" : "\\");
    std::vector<std::string> out;
    for (const auto& k : keys_) {
        std::string l = Lower(k.name);
        // The length test drops the key itself, including the root key when the prefix is empty.
        if (l.size() <= lprefix.size() || l.compare(0, lprefix.size(), lprefix) != 0) continue;
        std::string rest = k.name.substr(lprefix.size());
        std::string first = rest.substr(0, rest.find('\\'));
        bool seen = false;
        for (const auto& o : out) seen = seen || SameName(o, first);
        if (!seen) out.push_back(first);
    }
    return out;
}

const Registry::Value* Registry::FindValue(const std::string& key, const std::string& name) const {
    const Key* k = FindKey(key);
    if (!k) return nullptr;
    for (const auto& [n, v] : k->values)
        if (SameName(n, name)) return &v;
    return nullptr;
}

bool Registry::ValueExists(const std::string& key, const std::string& name) const {
    return FindValue(key, name) != nullptr;
}

// A value of the other type counts as missing; nothing is converted between text and number.
std::optional<std::uint32_t> Registry::ReadDword(const std::string& key, const std::string& name) const {
    const Value* v = FindValue(key, name);
    if (!v || !v->isDword) return std::nullopt;
    return v->dword;
}

std::optional<bool> Registry::ReadBool(const std::string& key, const std::string& name) const {
    auto v = ReadDword(key, name);
    if (!v) return std::nullopt;
    return *v != 0;
}

std::optional<std::int32_t> Registry::ReadInt(const std::string& key, const std::string& name) const {
    auto v = ReadDword(key, name);
    if (!v) return std::nullopt;
    // Undoes the cast in WriteInt: -1 is stored as 4294967295 and comes back as -1.
    return static_cast<std::int32_t>(*v);
}

std::optional<std::string> Registry::ReadString(const std::string& key, const std::string& name) const {
    const Value* v = FindValue(key, name);
    if (!v || v->isDword) return std::nullopt;
    return v->text;
}

// An existing value is replaced in place, type included, and keeps its position and the spelling
// of its name; a new one goes to the end.
void Registry::WriteValue(const std::string& key, const std::string& name, Value value) {
    Key& k = MakeKey(key);
    for (auto& [n, v] : k.values)
        if (SameName(n, name)) {
            v = std::move(value);
            return;
        }
    k.values.emplace_back(name, std::move(value));
}

void Registry::WriteDword(const std::string& key, const std::string& name, std::uint32_t value) {
    WriteValue(key, name, Value{true, value, {}});
}
void Registry::WriteBool(const std::string& key, const std::string& name, bool value) {
    WriteDword(key, name, value ? 1u : 0u);
}
void Registry::WriteInt(const std::string& key, const std::string& name, std::int32_t value) {
    WriteDword(key, name, static_cast<std::uint32_t>(value));
}
void Registry::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    WriteValue(key, name, Value{false, 0, value});
}

void Registry::DeleteValue(const std::string& key, const std::string& name) {
    Key* k = FindKey(key);
    if (!k) return;
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
        if (SameName(it->first, name)) {
            k->values.erase(it);
            return;
        }
}

std::string Registry::Serialize() const {
    std::string out = "; settings of " + Encode(root_, "") + "\n";
    for (const auto& k : keys_) {
        out += "[" + Encode(k.name, "[]") + "]\n";
        for (const auto& [n, v] : k.values) {
            // Escaping '=' in the name lets Parse split the line at the first '='; the value may
            // then contain further ones.
            out += Encode(n, "=[]");
            out += '=';
            // The type prefix keeps text that looks like a number apart from one: the string
            // "dword:5" is written as "sz:dword:5".
            if (v.isDword) out += "dword:" + std::to_string(v.dword);
            else out += "sz:" + Encode(v.text, "");
            out += '\n';
        }
    }
    return out;
}

void Registry::Parse(const std::string& text) {
    keys_.clear();
    index_.clear();
    std::string current;  // the key of the section being read ("" is the root key itself)
    bool inSection = false;  // lines before the first section header belong to no key
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts files with Windows line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            current.clear();
            // After a malformed header the following lines are skipped up to the next good header,
            // so that they do not land in the previous key.
            inSection = line.size() >= 2 && line.back() == ']';
            if (!inSection) continue;
            current = Normalise(Decode(line.substr(1, line.size() - 2)));
            MakeKey(current);
            continue;
        }
        std::size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos || eq == 0) continue;
        std::string name = Decode(line.substr(0, eq));
        std::string rest = line.substr(eq + 1);
        Value v;
        if (rest.rfind("dword:", 0) == 0) {
            std::string digits = rest.substr(6);
            // The largest value, 4294967295, has ten digits. Capping the length also keeps the
            // 64-bit sum below from overflowing before the range check.
            if (digits.empty() || digits.size() > 10) continue;
            std::uint64_t n = 0;
            bool ok = true;
            for (char c : digits) {
                if (c < '0' || c > '9') { ok = false; break; }
                n = n * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (!ok || n > 0xFFFFFFFFull) continue;
            v.isDword = true;
            v.dword = static_cast<std::uint32_t>(n);
        } else if (rest.rfind("sz:", 0) == 0) {
            v.text = Decode(rest.substr(3));
        } else {
            continue;
        }
        // Going through WriteValue means that a repeated section is merged and the last of several
        // equal names wins.
        WriteValue(current, name, std::move(v));
    }
}

bool Registry::Load(std::string* error) {
    std::error_code ec;
    // No file yet, as on a first start, is an empty store and not an error.
    if (!std::filesystem::exists(file_, ec)) {
        keys_.clear();
        index_.clear();
        return true;
    }
    std::string text;
    // The contents in memory stay as they were when the read fails, since Parse clears them only
    // afterwards.
    if (!ReadWholeFile(file_, text, error)) return false;
    Parse(text);
    return true;
}

bool Registry::Save(std::string* error) const {
    std::error_code ec;
    // The result is not checked here; if the folder is still missing, ReplaceFile has to report
    // it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    return ReplaceFile(file_, Serialize(), error);
}

}  // namespace platform
