/*
 * Loads the user's library files into the symbol database and copies shipped files the user lacks.
 * Both walks list folders through ListFolder, whose sorting keeps the order stable and whose
 * treatment of links keeps the recursion out of linked folders. File system errors land in error
 * codes that are not reported, so a step that fails leaves the others to run.
 */
#include "ide/source-model/Library.h"

#include "platform/Files.h"

#include <algorithm>

namespace ide {

namespace {

// The entries of a folder in name order (the order must not depend on the file system), with
// whether each is a real folder (a link to a folder counts as neither folder nor file).
struct Entry {
    fs::path path;
    bool isFolder;
    bool isFile;
};

// A folder that cannot be opened gives an empty list; an error midway ends the walk with the
// entries read so far.
std::vector<Entry> ListFolder(const fs::path& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        fs::file_status st = it->symlink_status(e2);
        if (e2) continue;
        bool link = fs::is_symlink(st);
        // A link to a file counts as a file, judged by its target; a broken link is neither file
        // nor folder.
        bool file = link ? fs::is_regular_file(it->status(e2)) && !e2 : fs::is_regular_file(st);
        out.push_back({it->path(), !link && fs::is_directory(st), file});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.path.filename().string() < b.path.filename().string();
    });
    return out;
}

std::string ExtensionOf(const fs::path& p) {
    // ".qbd" alone is a name with that extension here, as it was on the original file systems.
    std::string name = p.filename().string();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot));
}

}  // namespace

// Only appends, so the caller clears the list. A subfolder "a" is walked before a file "b.qbd"
// beside it is added.
void TCompilerLibrary::FindLibraryFiles(const fs::path& folder, std::vector<fs::path>& list) {
    for (const Entry& e : ListFolder(folder)) {
        if (e.isFolder)
            FindLibraryFiles(e.path, list);
        else if (e.isFile && ExtensionOf(e.path) == ".qbd")
            list.push_back(e.path);
    }
}

void TCompilerLibrary::Scan(TSymDatabase& db, const fs::path& libraryFolder) {
    Files.clear();
    FindLibraryFiles(libraryFolder, Files);
    // Loading follows the list order, which decides which file gets to define a name first.
    for (const auto& f : Files) {
        std::string name = f.filename().string();
        size_t dot = name.rfind('.');
        db.LoadLibraryFile(f.parent_path(), (dot == std::string::npos ? name : name.substr(0, dot)) + ".qbd");
    }
}

void CopyFolder(const fs::path& source, const fs::path& destination, const std::string& ext) {
    std::error_code ec;
    // Done before anything is listed, so the destination is made even when no file matches.
    fs::create_directories(destination, ec);
    std::string wanted = LowerAscii(ext);
    for (const Entry& e : ListFolder(source)) {
        fs::path target = destination / e.path.filename();
        if (e.isFolder) {
            CopyFolder(e.path, target, ext);
        } else if (e.isFile && (wanted.empty() || ExtensionOf(e.path) == wanted)) {
            // The link itself is tested, not its target: a dangling link at the destination counts
            // as present and is left alone.
            if (fs::exists(fs::symlink_status(target, ec))) continue;  // the user's copy stays
            fs::copy_file(e.path, target, fs::copy_options::none, ec);
        }
    }
}

// Can run at every start, since existing files are kept and folders are created only when absent.
void RunFirstRunSetup(const OSFolders& folders) {
    std::error_code ec;
    fs::path shared = folders.GetAllUsersFolder();
    if (fs::is_directory(shared / "Plugin", ec)) CopyFolder(shared / "Plugin", folders.GetUserPluginFolder());
    if (!fs::exists(folders.GetDatabaseFolder(), ec)) fs::create_directories(folders.GetDatabaseFolder(), ec);
    // CopyFolder takes one extension at a time, so the samples tree is walked three times; files
    // of other types stay behind.
    if (fs::is_directory(shared / "samples", ec))
        for (const char* ext : {".bas", ".inc", ".pdf"})
            CopyFolder(shared / "samples", folders.GetUserHomeFolder() / "Samples", ext);
    if (fs::is_directory(shared / "library", ec)) CopyFolder(shared / "library", folders.GetLibraryFolder(), ".bas");
    // Needed when there is no shared library tree, because then no copy has created the folder.
    if (!fs::exists(folders.GetLibraryFolder(), ec)) fs::create_directories(folders.GetLibraryFolder(), ec);
    if (!fs::exists(folders.GetUserFolder(), ec)) fs::create_directories(folders.GetUserFolder(), ec);
}

}  // namespace ide
