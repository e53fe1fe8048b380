#pragma once
// An INI file kept in its written order: "[Section]" lines and "key=value" lines, names compared
// case-blind, sections and keys kept in the order they were read or first written, so a rewrite
// leaves the sections of other writers (plug-ins) and their order as they were. Used for the
// side files of sources (".qbi") and for the programmer list shipped with the IDE.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ide {

class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file; false when it cannot be read (the object is then empty).
    bool Load();
    void Parse(const std::string& text);
    // Writes the whole file (a temporary beside it, then renamed); false when it cannot.
    bool Save() const;
    std::string Text() const;

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

    std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def = {}) const;
    // The decimal (or "0x" hexadecimal) integer of the value; `def` when missing or not a number.
    long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
    // "1"/"0" (any non-zero number is true); `def` when missing or not a number.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, long long value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    std::filesystem::path file_;
    std::vector<Section> sections_;
};

}  // namespace ide
