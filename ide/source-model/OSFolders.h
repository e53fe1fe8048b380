#pragma once
// Where the IDE keeps its files, and the path helpers its source model needs.
//   app folder      the folder of the running IDE (database.qbd lies here)
//   user data       $XDG_DATA_HOME/Tarvel (else ~/.local/share/Tarvel): Database, Plugin
//   user home       $HOME/Tarvel: Library, User, Samples
//   all users       <app folder>/share/tarvel: the shipped Plugin, samples and library trees
// None of these functions creates a folder.
#include <filesystem>
#include <string>

namespace ide {

namespace fs = std::filesystem;

struct OSFolders {
    fs::path AppFolder;
    fs::path UserDataFolder;
    fs::path AllUsersFolder;
    fs::path UserHomeFolder;

    // The folders of this user and this installation, from the environment.
    static OSFolders FromEnvironment();
    // All four below one root (tests, portable set-ups).
    static OSFolders Below(const fs::path& root);

    fs::path GetAppFolder() const { return AppFolder; }
    fs::path GetUserDataFolder() const { return UserDataFolder; }
    fs::path GetAllUsersFolder() const { return AllUsersFolder; }
    fs::path GetUserHomeFolder() const { return UserHomeFolder; }
    fs::path GetAppPluginFolder() const { return AppFolder / "Plugin"; }
    fs::path GetUserPluginFolder() const { return UserDataFolder / "Plugin"; }
    fs::path GetDatabaseFolder() const { return UserDataFolder / "Database"; }
    fs::path GetLibraryFolder() const { return UserHomeFolder / "Library"; }
    fs::path GetUserFolder() const { return UserHomeFolder / "User"; }
};

// The path with its file name's extension removed; a dot in a folder name is never taken for
// one, and a name without an extension is returned unchanged.
fs::path RemoveFileExt(const fs::path& path);
// The path with its file name's extension replaced by `ext` (which carries its dot).
fs::path ReplaceFileExt(const fs::path& path, const std::string& ext);
// The path with its file name spelled as the file system stores it, found case-blind; the
// input unchanged when no such file exists.
fs::path GetFileNameOnDisk(const fs::path& path);

}  // namespace ide
