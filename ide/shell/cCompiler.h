#pragma once
// Where the compiler is installed and how it is run: the compiler folder with its include folder
// and driver, found in the user's settings, the machine-wide key or by a folder search; a compile
// runs the driver on a saved source and reads the outcome into the result reader.
#include "ide/shell/WinConsole.h"
#include "ide/shell/cCompilerResults.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace ide {

class TCompiler {
public:
    // `appFolder`: the IDE's own folder, the first compiler folder.
    explicit TCompiler(fs::path appFolder, TCompilerResults* results = nullptr);

    fs::path Folder;
    fs::path IncludeFolder;
    std::string ExeName = "tarvel";
    std::vector<std::string> SearchNames{"tarvel"};
    std::vector<std::string> CandidateNames{"tarvel"};
    TConsole Console;
    TCompilerResults* Results;
    // The machine-wide installation key (a "path=" line), read only.
    fs::path MachineKeyFile = "/etc/xdg/Vernadel/TarvelCompiler.conf";
    // Why the last compile failed when the result file cannot tell (driver not started, killed).
    std::string LastError;

    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;
    void SetOnProgress(std::function<void(TConsole&)> event) { Console.OnProgress = std::move(event); }
    void SetFolder(const fs::path& path);
    // The driver in the machine-wide installation's folder (taken with its include folder), else
    // beside the IDE (taken for the driver only: Folder and IncludeFolder stay). False, with
    // everything as it was, when it is in neither.
    bool LocateInstalled();
    // Where the driver runs from: Folder, or the IDE's own folder once LocateInstalled took the
    // driver there; SetFolder goes back to Folder.
    fs::path DriverFolder() const;
    bool Exists() const;
    static std::string GetExeName(int kind);
    std::string GetVersion() const;
    std::string GetVersionOf(int kind) const;
    std::string GetCopyright(int kind) const;
    std::string GetProductName(int kind) const;
    static std::string StripQuotes(const std::string& text);
    static std::string GetBaseName(const fs::path& path);
    // Short names are the full names here: nothing to give back.
    void RestoreLongNames(const fs::path&) {}
    // Runs the driver on the saved source and loads its result file; true only when that file was
    // read and reports neither an error nor a cancel.
    bool Compile(const fs::path& sourcePath);

private:
    // A program of the compiler folder, found in any letter case (the folder search finds it so);
    // the name as given when the folder has no such file.
    fs::path DriverFile(const std::string& name) const;
    fs::path appFolder_;
    fs::path driverFolder_;  // empty: the driver is in Folder
    TCompilerResults ownResults_;
};

}  // namespace ide
