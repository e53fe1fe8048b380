/*
 * Creates a uniquely named folder with mkdtemp and removes it with its contents on destruction,
 * unless creation failed or Keep was called.
 */
#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

TempFolder::TempFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path root = (base && *base) ? base : "/tmp";
    std::string tmpl = (root / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
        error_ = "cannot create a temporary folder in " + root.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = buf.data();
}

TempFolder::~TempFolder() {
    if (path_.empty() || keep_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace platform
