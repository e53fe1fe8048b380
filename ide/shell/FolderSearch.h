#pragma once
// The folder search: walks the user's and the system's program folders for a file by name
// (case-blind), on a worker thread of its own, never following symbolic links.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

// $HOME, /opt, /usr/local and /usr: where a user's or a package's programs lie.
std::vector<fs::path> DefaultSearchRoots();

struct FolderSearchResult {
    bool found = false;
    fs::path folder;     // the folder holding the file
    std::string name;    // the name it matched
    long long visited = 0;
};

// Searches `roots` in order for the first file named like one of `names` (case-blind). Stops when
// `cancel` turns true. `onFolder` (may be empty) is told each folder entered.
FolderSearchResult SearchFolders(const std::vector<fs::path>& roots, const std::vector<std::string>& names,
                                 const std::atomic<bool>& cancel,
                                 const std::function<void(const fs::path&)>& onFolder = {});

// A path cut to `width` characters with "..." in its middle, keeping its file name.
std::string FitPathToWidth(const std::string& path, std::size_t width);
// A folder path without a trailing separator ("/" stays "/"); empty stays empty.
std::string NormalizeFolderPath(const std::string& path);

}  // namespace ide
