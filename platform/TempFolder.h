#pragma once
// A private temporary folder for one run: the fixed names the tools hand each other ("a.s",
// "a.lst" ...) live inside it, so two compiles at once never mix their files.
#include <filesystem>
#include <string>

namespace platform {

class TempFolder {
public:
    // Creates <$TMPDIR or /tmp>/<prefix>XXXXXX with mode 0700. ok() tells whether it worked.
    explicit TempFolder(const std::string& prefix = "tarvel-");
    ~TempFolder();  // removes the folder and everything in it
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    // Keeps the folder after the object goes (for debugging a failed run).
    void Keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    std::string error_;
    bool keep_ = false;
};

}  // namespace platform
