#pragma once
// Running MPASMWIN on one source: where the assembler lives, the command line, and what counts
// as an outcome. Old outputs are removed first, so a stale error or HEX file never stands for a
// run that did not happen.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace asmide {

namespace fs = std::filesystem;

class Assembler {
public:
    // The assembler's program name inside its folder.
    static constexpr const char* kProgram = "MPASMWIN";

    // `Compiler\Path` from the store when that folder exists, else `defaultFolder`; then its
    // "bin", "inc" or "includes" subfolder (case-blind) when there is one.
    void LoadFromRegistry(const platform::Registry& reg, const fs::path& defaultFolder);
    void SetAssemblerFolder(const fs::path& path);
    const fs::path& folder() const { return folder_; }
    // The assembler's full path as expected (whether or not it exists).
    fs::path ProgramPath() const;
    bool Available() const;

    static std::vector<std::string> Arguments(const fs::path& source);

    struct Outcome {
        bool ran = false;       // the assembler ran to an exit and wrote its error file
        std::string failure;    // why not, for the user
    };
    // Removes the old error and HEX file, runs the assembler and waits for it; `progress` is
    // called about every 100 ms meanwhile (from the calling thread).
    Outcome Run(const fs::path& source, const std::function<void()>& progress = {}) const;

private:
    fs::path folder_;
};

}  // namespace asmide
