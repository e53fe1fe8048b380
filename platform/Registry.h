#pragma once
// The current user's settings store, the stand-in for the registry below
// HKEY_CURRENT_USER\Software\VernadelUK\<root>. One INI-style file per root key,
// $XDG_CONFIG_HOME/VernadelUK/<root>.ini (~/.config when XDG_CONFIG_HOME is unset). Sections are
// key paths below the root ("Plugin\QBAssembler\MainWindow"); every value keeps its type (DWORD or
// string), so that a read of the wrong type fails as the registry's does. Save replaces the file
// atomically; a damaged file reads as far as its lines make sense and never fails loading.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Registry {
public:
    struct Value {
        bool isDword = false;
        std::uint32_t dword = 0;
        std::string text;
    };

    // `root` such as "CorvidIDE"; `file` empty: the default place described above.
    explicit Registry(std::string root, std::filesystem::path file = {});

    // Reads the store from its file (a missing file is an empty store). False only when the file
    // exists but cannot be read; what was in memory is then kept.
    bool Load(std::string* error = nullptr);
    // Writes the whole store (folders created as needed); false with a reason when it cannot.
    bool Save(std::string* error = nullptr) const;

    // Key paths are compared case-blind, as the registry does; "\" and "/" both separate levels.
    bool KeyExists(const std::string& key) const;
    void CreateKey(const std::string& key);
    // Removes the key, its values and every key below it.
    void DeleteKey(const std::string& key);
    // Names of the keys directly below `key`, in stored order.
    std::vector<std::string> SubKeys(const std::string& key) const;

    bool ValueExists(const std::string& key, const std::string& name) const;
    // Nothing when the key or value is missing or has the other type.
    std::optional<std::uint32_t> ReadDword(const std::string& key, const std::string& name) const;
    std::optional<bool> ReadBool(const std::string& key, const std::string& name) const;
    std::optional<std::int32_t> ReadInt(const std::string& key, const std::string& name) const;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
    // Writing creates the key when it is missing.
    void WriteDword(const std::string& key, const std::string& name, std::uint32_t value);
    void WriteBool(const std::string& key, const std::string& name, bool value);
    void WriteInt(const std::string& key, const std::string& name, std::int32_t value);
    void WriteString(const std::string& key, const std::string& name, const std::string& value);
    void DeleteValue(const std::string& key, const std::string& name);

    const std::filesystem::path& file() const { return file_; }
    const std::string& root() const { return root_; }

    // The default file of a root key.
    static std::filesystem::path DefaultFile(const std::string& root);
    // Parses the text of a store file into this store (replacing it); never fails.
    void Parse(const std::string& text);
    // The text that Save writes.
    std::string Serialize() const;

private:
    struct Key {
        std::string name;  // as first written
        std::vector<std::pair<std::string, Value>> values;
    };
    static std::string Normalise(const std::string& key);
    Key* FindKey(const std::string& key);
    const Key* FindKey(const std::string& key) const;
    const Value* FindValue(const std::string& key, const std::string& name) const;
    Key& MakeKey(const std::string& key);
    void WriteValue(const std::string& key, const std::string& name, Value value);

    std::string root_;
    std::filesystem::path file_;
    std::vector<Key> keys_;                    // in creation order
    std::map<std::string, std::size_t> index_;  // normalised path -> position in keys_
};

}  // namespace platform
