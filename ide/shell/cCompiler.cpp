/*
 * Finds the compiler driver on disk and runs it on a saved source. Folder supplies the include
 * folder and, as long as driverFolder_ is empty, the driver too; DriverFile turns these into a
 * path for the existence check, the version queries and the run. A compile removes old result
 * files, runs the console, loads the results and then adds what only the run itself can tell. That
 * order matters, because loading resets the result flags.
 */
#include "ide/shell/cCompiler.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/TextList.h"

#include <csignal>
#include <cstring>

namespace ide {

namespace {
const char* const kCompilerKey = "Compiler";
}

// Folder is declared before appFolder_, so it is copied from the parameter before the move empties
// it. Without a caller's reader, Results points at the object's own.
TCompiler::TCompiler(fs::path appFolder, TCompilerResults* results)
    : Folder(appFolder), Results(results ? results : &ownResults_), appFolder_(std::move(appFolder)) {}

void TCompiler::LoadFromRegistry(const platform::Registry& reg) {
    if (auto path = reg.ReadString(kCompilerKey, "Path")) SetFolder(Trim(*path));
}

void TCompiler::SaveToRegistry(platform::Registry& reg) const {
    reg.WriteString(kCompilerKey, "Path", Folder.string());
}

// A path that is empty or no folder leaves every setting as it is. Otherwise the driver is looked
// for in Folder again, while ExeName changes only when a candidate is found there.
void TCompiler::SetFolder(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return;
    Folder = fs::path(StripTrailingBackslashes(path.string()));
    driverFolder_.clear();
    // The include folder is "Includes" in the installed tree; any letter case will do.
    if (auto inc = platform::FindFileCaseBlind(Folder, "includes"); inc && fs::is_directory(*inc, ec))
        IncludeFolder = *inc;
    else
        IncludeFolder = Folder / "inc";
    // The driver as the folder spells it: the folder search finds it in any letter case.
    for (const std::string& name : CandidateNames)
        if (auto driver = platform::FindRegularFileCaseBlind(Folder, name)) {
            ExeName = driver->filename().string();
            break;
        }
}

bool TCompiler::LocateInstalled() {
    std::string path;
    platform::TextList lines;
    if (lines.LoadFromFile(MachineKeyFile)) {
        for (const std::string& raw : lines.lines) {
            const std::string line = Trim(raw);
            const size_t eq = line.find('=');
            // The key matches in any letter case and the first match ends the search: Path =
            // "/opt/tarvel" gives /opt/tarvel without the quotes.
            if (eq != std::string::npos && LowerAscii(Trim(line.substr(0, eq))) == "path") {
                path = StripQuotes(Trim(line.substr(eq + 1)));
                break;
            }
        }
    }
    // The machine's installation is taken whole when its folder holds the driver; a folder
    // without it changes nothing.
    if (!path.empty()) {
        // SetFolder overwrites these four before Exists can judge the new folder, so they are kept
        // for putting back.
        const fs::path keptFolder = Folder, keptIncludes = IncludeFolder, keptDriverFolder = driverFolder_;
        const std::string keptExe = ExeName;
        SetFolder(path);
        if (Exists()) return true;
        Folder = keptFolder;
        IncludeFolder = keptIncludes;
        driverFolder_ = keptDriverFolder;
        ExeName = keptExe;
    }
    if (Exists()) return true;
    // The driver beside the IDE (the shipped tree) runs the compiles; the set folder keeps giving
    // the include folder and its device files, which the Code Explorer reads.
    std::error_code ec;
    if (!appFolder_.empty() && fs::is_directory(appFolder_, ec))
        for (const std::string& name : CandidateNames)
            if (auto driver = platform::FindRegularFileCaseBlind(appFolder_, name)) {
                driverFolder_ = appFolder_;
                ExeName = driver->filename().string();
                return true;
            }
    return false;
}

fs::path TCompiler::DriverFolder() const { return driverFolder_.empty() ? Folder : driverFolder_; }

fs::path TCompiler::DriverFile(const std::string& name) const {
    const fs::path folder = DriverFolder();
    auto found = platform::FindRegularFileCaseBlind(folder, name);
    return found ? *found : folder / name;
}

bool TCompiler::Exists() const {
    std::error_code ec;
    return fs::is_regular_file(DriverFile(ExeName), ec);
}

std::string TCompiler::GetExeName(int kind) { return kind >= 0 && kind <= 3 ? "tarvel" : ""; }

std::string TCompiler::GetVersionOf(int kind) const {
    const std::string name = GetExeName(kind);
    if (name.empty()) return {};
    FileVersionInfo v;
    if (!GetFileVersion(DriverFile(name), v)) return {};
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) + "." +
           std::to_string(v.build);
}

std::string TCompiler::GetVersion() const { return GetVersionOf(0); }

std::string TCompiler::GetCopyright(int kind) const {
    const std::string name = GetExeName(kind);
    return name.empty() ? std::string() : GetFileCopyright(DriverFile(name));
}

std::string TCompiler::GetProductName(int kind) const {
    const std::string name = GetExeName(kind);
    return name.empty() ? std::string() : GetFileProductName(DriverFile(name));
}

// A lone quote gives an empty string; text without a leading quote comes back unchanged.
std::string TCompiler::StripQuotes(const std::string& text) {
    if (!text.empty() && text[0] == '"') return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    return text;
}

std::string TCompiler::GetBaseName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.substr(0, name.find('.'));
}

bool TCompiler::Compile(const fs::path& sourcePath) {
    LastError.clear();
    // A result file left by an earlier compile must never be read as this one's.
    const std::string stale = RemoveFileExt(sourcePath).string() + ".kve";
    // The exact name goes first, then one spelled in another letter case, because Load falls back
    // to a case-blind search and would pick that one up.
    platform::RemoveFileQuietly(stale);
    if (auto other = platform::FindRegularFileCaseBlind(sourcePath.parent_path(), fs::path(stale).filename().string()))
        platform::RemoveFileQuietly(*other);

    const fs::path driver = DriverFile(ExeName);
    const ConsoleResult run = Console.Run(DriverFolder(), driver.filename().string(), sourcePath);
    RestoreLongNames(sourcePath);
    Results->Load(sourcePath);
    // Load has just reset the flags, so the cancel can be noted only now; the messages of a
    // cancelled run are dropped.
    if (run.cancelled) {
        Results->Cancelled = true;
        Results->Items.clear();
    }
    const platform::ProcessStatus& st = run.status;
    // The first cause that applies is told: not started, ended by a signal, then no result file. A
    // cancelled run gets neither of the last two.
    if (!st.started)
        LastError = "Unable to start compiler " + driver.string() + ": " + st.error;
    else if (!st.exited && !run.cancelled)
        LastError = "The compiler ended abnormally: " + std::string(strsignal(st.signal));
    else if (!Results->ResultRead && !run.cancelled)
        LastError = "The compiler left no result file";
    // The failure also becomes an error item, and HasErrors makes Success false even when a killed
    // driver left a readable result file.
    if (!LastError.empty()) {
        TResultsItem item;
        item.SetKind(rkError);
        item.Message = LastError;
        Results->Items.push_back(item);
        Results->HasErrors = true;
    }
    return Results->Success();
}

}  // namespace ide
