/*
 * Works out the base folders from which the getters in OSFolders derive the others, and supplies
 * small path helpers. FromEnvironment reads the user's folders from variables with fallbacks,
 * while Below places the same layout under one given root.
 */
#include "ide/source-model/OSFolders.h"

#include "platform/Files.h"

#include <cstdlib>

namespace ide {

namespace {

fs::path EnvFolder(const char* name) {
    const char* v = std::getenv(name);
    // Only an absolute path counts, as the XDG rules say; a relative one is ignored.
    if (v && *v == '/') return fs::path(v);
    return {};
}

}  // namespace

OSFolders OSFolders::FromEnvironment() {
    OSFolders f;
    f.AppFolder = platform::ExeFolder();
    fs::path home = EnvFolder("HOME");
    if (home.empty()) home = "/";
    fs::path data = EnvFolder("XDG_DATA_HOME");
    // With HOME=/home/u and no usable XDG_DATA_HOME, the user data folder becomes
    // /home/u/.local/share/Tarvel.
    if (data.empty()) data = home / ".local" / "share";
    f.UserDataFolder = data / "Tarvel";
    f.UserHomeFolder = home / "Tarvel";
    f.AllUsersFolder = f.AppFolder / "share" / "tarvel";
    return f;
}

OSFolders OSFolders::Below(const fs::path& root) {
    OSFolders f;
    f.AppFolder = root / "app";
    f.UserDataFolder = root / "data" / "Tarvel";
    f.AllUsersFolder = root / "app" / "share" / "tarvel";
    f.UserHomeFolder = root / "home" / "Tarvel";
    return f;
}

fs::path RemoveFileExt(const fs::path& path) {
    fs::path p = path;
    // replace_extension changes the path it is called on, hence the copy.
    return p.replace_extension();
}

fs::path ReplaceFileExt(const fs::path& path, const std::string& ext) {
    return platform::WithExtension(path, ext);
}

fs::path GetFileNameOnDisk(const fs::path& path) {
    auto found = platform::FindPathCaseBlind(path);
    if (!found) return path;
    return *found;
}

}  // namespace ide
