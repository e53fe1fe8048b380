/*
 * Reads, replaces, removes and looks up files through POSIX calls and std::filesystem. A copy
 * reads the whole source into memory and then replaces the target, so the target is not touched
 * until the source has been read to its end. The look-ups share one step that finds a name in a
 * single folder, and the search for a relative name applies it level by level. The look-ups answer
 * with an empty optional, while the functions with an `error` parameter return false and fill the
 * text if one was given.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace platform {

// errno is read here, so this has to run before clean-up such as close or unlink can overwrite it.
static void SetError(std::string* error, const std::string& what, const fs::path& p) {
    if (error) *error = what + " '" + p.string() + "': " + std::strerror(errno);
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path);
        return false;
    }
    // A failed open leaves the caller's text as it was; a failed read leaves the part read so far
    // in it.
    out.clear();
    // Room for the whole file first: growing the text chunk by chunk would copy it again at every
    // step (listings are a megabyte and more).
    struct stat st {};
    // The size is only a hint: the loop reads until read gives 0, so a file that reports size 0 or
    // grows meanwhile is still read to its end.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReplaceFile(const fs::path& path, std::string_view content, std::string* error) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // For "out/a.hex" the pattern is "out/.a.hex.XXXXXX". The temporary shares the target's folder
    // because rename cannot cross file systems.
    std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name back into its argument, so it needs a writable buffer ending
    // in a null.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        SetError(error, "cannot create a file beside", path);
        return false;
    }
    const char* p = content.data();
    size_t left = content.size();
    // The first error of write or close, 0 while there is none; the calls in between may change
    // errno.
    int cause = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            cause = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // A file rewritten keeps its own permissions (a private file stays private); a new one gets
    // the usual permissions of a user's file rather than mkstemp's 0600.
    struct stat old {};
    // lstat looks at the link itself, so a target that is a symbolic link takes the branch for new
    // files.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // close may report a delayed write error, so it is checked before the rename.
    if (::close(fd) != 0 && cause == 0) cause = errno;
    // The caller may want the cause in its own words: errno holds it again after the clean-up.
    if (cause != 0) {
        errno = cause;
        SetError(error, "cannot write", path);
        ::unlink(name.data());
        errno = cause;
        return false;
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        cause = errno;
        SetError(error, "cannot replace", path);
        ::unlink(name.data());
        errno = cause;
        return false;
    }
    return true;
}

bool CopyFileReplacing(const fs::path& from, const fs::path& to, std::string* error) {
    std::string data;
    if (!ReadWholeFile(from, data, error)) return false;
    return ReplaceFile(to, data, error);
}

void RemoveFileQuietly(const fs::path& path) {
    // unlink, never rmdir: a folder that happens to carry an output's name (an empty one too) is
    // the user's, not an output of ours.
    ::unlink(path.c_str());
}

bool EqualsCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded; bytes from 0x80 up must be equal.
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::optional<fs::path> FindFileCaseBlind(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = folder / name;
    if (fs::exists(exact, ec)) return exact;
    // An empty folder is listed as ".", so a match found below starts with "./", unlike the exact
    // hit above.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        if (EqualsCaseBlind(entry.path().filename().string(), name)) return entry.path();
    }
    return std::nullopt;
}

std::optional<fs::path> FindPathCaseBlind(const fs::path& path) {
    return FindFileCaseBlind(path.parent_path(), path.filename().string());
}

std::optional<fs::path> FindRegularFileCaseBlind(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = folder / name;
    // Tried before backslashes are converted, since a Linux file name may contain one.
    if (fs::is_regular_file(exact, ec)) return exact;
    std::string portable = name;
    for (char& c : portable)
        if (c == '\\') c = '/';
    fs::path rel = portable;
    fs::path cur = folder.empty() ? fs::path(".") : folder;
    if (rel.is_absolute()) {
        // An absolute name drops `folder`: "/inc/P.inc" looks for "inc" in "/", then for "P.inc"
        // in what was found.
        cur = rel.root_path();
        rel = rel.relative_path();
    }
    for (const fs::path& part : rel) {
        std::string s = part.string();
        if (s.empty()) continue;
        if (s == "." || s == "..") {
            cur /= s;
            continue;
        }
        auto found = FindFileCaseBlind(cur, s);
        if (!found) return std::nullopt;
        // The match at each level is final: another folder whose name differs only in case is not
        // tried later.
        cur = *found;
    }
    if (fs::is_regular_file(cur, ec)) return cur;
    return std::nullopt;
}

fs::path ExeFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return exe.parent_path();
}

fs::path WithExtension(const fs::path& path, const std::string& ext) {
    fs::path p = path;
    // Only the last extension goes: "a.b.asm" with ".hex" becomes "a.b.hex".
    p.replace_extension(ext);
    return p;
}

}  // namespace platform
