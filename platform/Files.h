#pragma once
// File helpers that stand in for the Windows file calls of the original tools.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

namespace fs = std::filesystem;

// Reads a whole file as bytes.
bool ReadWholeFile(const fs::path& path, std::string& out, std::string* error = nullptr);

// Writes `content` to a new temporary file in the target's folder and renames it over the target.
// The target is replaced atomically; when it is a symbolic link the link itself is replaced.
// On failure the old file is left as it was, no temporary remains and errno holds the cause.
bool ReplaceFile(const fs::path& path, std::string_view content, std::string* error = nullptr);

// Copies a file's bytes to `to` with ReplaceFile's guarantees.
bool CopyFileReplacing(const fs::path& from, const fs::path& to, std::string* error = nullptr);

// Removes a file if it is there; a missing file is not an error. A folder of that name stays.
void RemoveFileQuietly(const fs::path& path);

// Looks a name up in a folder: the exact name first, then the first entry whose name equals it
// case-blind (ASCII). Returns the path found, or nothing.
std::optional<fs::path> FindFileCaseBlind(const fs::path& folder, const std::string& name);

// Same for a full path: its folder is taken as it stands, its last component is looked up case-blind.
std::optional<fs::path> FindPathCaseBlind(const fs::path& path);

// Looks a relative name ("defs\\x.inc", "lib/Inner.inc") up below a folder (empty: the current
// folder), as the case-blind file systems the programs were written for would find it: the exact
// path first, then component by component case-blind. Backslashes count as folder separators; an
// absolute name is looked up from its root. Only a regular file is returned.
std::optional<fs::path> FindRegularFileCaseBlind(const fs::path& folder, const std::string& name);

// The folder that holds the running program (from /proc/self/exe).
fs::path ExeFolder();

// Case-blind ASCII comparison, as Windows file names compare.
bool EqualsCaseBlind(std::string_view a, std::string_view b);

// A path with its extension replaced (".kve", ".asm" ...); `ext` includes the dot.
fs::path WithExtension(const fs::path& path, const std::string& ext);

}  // namespace platform
