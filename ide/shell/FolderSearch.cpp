/*
 * Walks folder trees for a file by name and tidies paths for display and storage. SearchFolders
 * takes its roots in order, for instance those of DefaultSearchRoots, and ends at the first match
 * or when cancelled. It reports through its result and the callback, and a folder it cannot read
 * does not stop the search.
 */
#include "ide/shell/FolderSearch.h"

#include "ide/shell/cUtilities.h"

#include <cstdlib>

namespace ide {

std::vector<fs::path> DefaultSearchRoots() {
    std::vector<fs::path> roots;
    // An unset or empty HOME adds no root.
    if (const char* home = std::getenv("HOME"); home && *home) roots.emplace_back(home);
    for (const char* p : {"/opt", "/usr/local", "/usr"}) roots.emplace_back(p);
    return roots;
}

FolderSearchResult SearchFolders(const std::vector<fs::path>& roots, const std::vector<std::string>& names,
                                 const std::atomic<bool>& cancel, const std::function<void(const fs::path&)>& onFolder) {
    FolderSearchResult r;
    std::vector<std::string> wanted;
    for (const auto& n : names) wanted.push_back(LowerAscii(n));
    for (const fs::path& root : roots) {
        std::error_code ec;
        // Links are never followed (the default), so a link loop ends like any other folder.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
        // An error on a root, such as a missing folder, ends that root alone and the next one is
        // tried.
        for (; !ec && it != end; it.increment(ec)) {
            // A cancelled search returns found = false with the count so far.
            if (cancel.load()) return r;
            std::error_code e2;
            // Looks at the entry itself, so a link to a matching file is passed over.
            const auto status = it->symlink_status(e2);
            if (fs::is_directory(status)) {
                ++r.visited;
                if (onFolder) onFolder(it->path());
                continue;
            }
            if (!fs::is_regular_file(status)) continue;
            const std::string name = LowerAscii(it->path().filename().string());
            for (size_t i = 0; i < wanted.size(); ++i)
                if (name == wanted[i]) {
                    r.found = true;
                    r.folder = it->path().parent_path();
                    r.name = it->path().filename().string();
                    return r;
                }
        }
    }
    return r;
}

std::string FitPathToWidth(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    const std::string name = fs::path(path).filename().string();
    if (name.size() + 3 >= width) return "..." + name.substr(name.size() > width - 3 ? name.size() - (width - 3) : 0);
    // For "/usr/local/bin/tool.exe" at width 18, head is 18 - 3 - 8 - 1 = 6, giving
    // "/usr/l.../tool.exe".
    const size_t head = width - 3 - name.size() - 1;
    return path.substr(0, head) + ".../" + name;
}

std::string NormalizeFolderPath(const std::string& path) {
    const std::string t = Trim(path);
    if (t.empty()) return t;
    return StripTrailingBackslashes(t);
}

}  // namespace ide
