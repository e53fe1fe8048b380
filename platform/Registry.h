#pragma once
// Settings store standing in for the per-user registry: one INI file per root key
// ("TarvelIDE" -> $XDG_CONFIG_HOME/VernadelUK/TarvelIDE.ini), one [section] per subkey
// ("SymDatabase", "Options\Highlighter"). Reads are typed and fail on a missing or mistyped
// value; every write rewrites the whole file atomically, so a reader never sees half a file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Registry {
public:
    // The store of one root key in `folder` (empty: $XDG_CONFIG_HOME/VernadelUK, falling back to
    // $HOME/.config/VernadelUK).
    explicit Registry(std::string rootKey, std::filesystem::path folder = {});

    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& FilePath() const { return path_; }

    // Section and value names compare case-blind (ASCII), as registry names do.
    bool KeyExists(const std::string& key) const;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
    // A whole decimal number (optional sign) in the range of int64; anything else fails.
    std::optional<int64_t> ReadInteger(const std::string& key, const std::string& name) const;
    // An integer used as a Boolean: 0 is false, any other integer true.
    std::optional<bool> ReadBool(const std::string& key, const std::string& name) const;

    // Writes one value, creating the section and the folder when missing. False (and *error set)
    // when the file cannot be written; the old file then stays as it was.
    bool WriteString(const std::string& key, const std::string& name, const std::string& value,
                     std::string* error = nullptr);
    bool WriteInteger(const std::string& key, const std::string& name, int64_t value,
                      std::string* error = nullptr);
    bool WriteBool(const std::string& key, const std::string& name, bool value,
                   std::string* error = nullptr);
    bool DeleteValue(const std::string& key, const std::string& name, std::string* error = nullptr);

    // The INI text reader and writer, exposed for tests and the fuzz harness.
    struct CaseBlindLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, std::string, CaseBlindLess>;
    using Sections = std::map<std::string, Section, CaseBlindLess>;
    static Sections ParseIni(std::string_view text);
    static std::string FormatIni(const Sections& sections);

private:
    Sections Load() const;
    bool Store(const Sections& sections, std::string* error);

    std::string root_;
    std::filesystem::path path_;
};

}  // namespace platform
