#pragma once
// One plug-in description (".qbp"): a file of tagged binary values read and written under the
// user's plug-in file lock, with its change time and the target resolved to a program or document.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

// The folders the "$PLUGIN", "$IDE" and "$COMPILER" target macros stand for.
struct PluginFolders {
    fs::path appPluginFolder, appFolder, compilerFolder;
};

// The tagged value stream of a ".qbp" file.
class QbpWriter {
public:
    void Integer(std::int32_t v);
    void String(const std::string& s);
    void Boolean(bool b) { out.push_back(b ? 9 : 8); }
    std::string out;
};
class QbpReader {
public:
    explicit QbpReader(std::string_view data) : data_(data) {}
    // False on a wrong tag, a length past the end, or the end of the data.
    bool Integer(std::int32_t& v);
    bool String(std::string& s);
    bool Boolean(bool& b);

private:
    bool Take(size_t n, std::string_view& out);
    std::string_view data_;
    size_t pos_ = 0;
};

class TPlugin {
public:
    std::string FileName;
    std::string Name;
    bool MenuSeparators[2] = {false, false};
    bool Requires[3] = {false, false, false};
    std::string Group;
    bool GroupSeparators[2] = {false, false};
    std::string Target;
    std::string Parameters;
    std::string ShortCutText;
    std::int32_t InstanceMode = 0;
    std::int32_t ReservedValue = 0;
    bool ProgrammerPlugin = false;
    bool AutoRun = false;
    bool ShowInMenu = true;
    bool OnToolbar = false;
    std::string Executable;
    int ImageIndex = -1;
    std::int64_t FileTime = 0;
    bool HasIcon = false;

    void Assign(const TPlugin& other);
    // 0 read, 1 missing, 2 not a description, 3 newer version, 4 lock/open/read error.
    int LoadFromFile(const fs::path& path);
    bool SaveToFile(const fs::path& path);
    void RecordFileTime();
    bool IsModified() const;
    bool ResolveExecutable(const PluginFolders& folders);
    // A web address or a file that is not a program: opened, not run.
    bool IsDocument() const;

    // The file's bytes (for tests and the fuzz harness): parse and serialise without the lock.
    int Parse(std::string_view data);
    std::string Serialize() const;

    static constexpr const char* kMagic = "QBPLUGIN";
    static constexpr std::size_t kMaxFileSize = 1 << 20;
};

// Last-write time of a file as a number; 0 when it cannot be read.
std::int64_t FileTimeOf(const fs::path& path);

}  // namespace ide
