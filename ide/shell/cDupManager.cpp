/*
 * Loads at most one shared library and turns each method of the interface into a call through a
 * symbol looked up by name, with a fallback when the symbol is absent. The constructor settles the
 * library handle, and each later call goes through Bind, which fills a per-slot cache. The free
 * functions stand apart from the library: they give the text of a status code, hold the one
 * pending update of the process and decide whether its program may be started.
 */
#include "ide/shell/cDupManager.h"

#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <unistd.h>

namespace ide {

namespace {

// Indexed by Slot, so the names must stay in the order of that enum; a swapped pair would call a
// function through the wrong signature.
constexpr const char* kEntryNames[] = {"dupIsAvailable",         "dupSetStatusCallback", "dupSetConnectionMode",
                                       "dupGetConnectionMode",   "dupGetUpdateIsPending", "dupGetUpdateInformation",
                                       "dupSetManualUpdateCall", "dupSaveUpdateFile"};

extern "C" {
typedef int (*IntProc)();
typedef void (*VoidProc)();
typedef void (*SetCallbackProc)(DupStatusProc);
typedef void (*SetModeProc)(std::uint32_t);
typedef std::uint32_t (*GetModeProc)();
typedef void (*GetInfoProc)(char*, char*);
typedef void (*SetFlagProc)(int);
}

template <class F>
F As(void* p) {
    return reinterpret_cast<F>(p);
}

// Compares whole path components, not characters: "/opt/ide/bin/up" is inside "/opt/ide", while
// "/opt/ide2/up" fails at "ide2". The folder itself is not inside, as no component of the file is
// left over.
bool Inside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // a trailing separator
        if (f == file.end() || *f != *d) return false;
    }
    return f != file.end();
}

}  // namespace

TDupManagerInterface::TDupManagerInterface(const std::vector<fs::path>& candidates) {
    for (const fs::path& c : candidates) {
        if (c.empty()) continue;
        // A path with a folder must name a regular file; a bare name skips this test because only
        // dlopen knows where to search for it.
        if (c.has_parent_path()) {
            std::error_code ec;
            if (!fs::is_regular_file(c, ec)) continue;
        }
        // RTLD_NOW makes a library with unresolved functions fail here, where the next candidate
        // can still be tried, and not at a later call.
        lib_ = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib_) break;
    }
}

std::vector<fs::path> TDupManagerInterface::DefaultCandidates(const fs::path& appFolder) {
    return {appFolder / kLibraryName, fs::path(kLibraryName)};
}

// The separate bound_ flag remembers a failed lookup too, so a missing symbol costs one dlsym.
// Without a library the slot keeps its initial null.
void* TDupManagerInterface::Bind(Slot slot) {
    if (!bound_[slot] && lib_) {
        slots_[slot] = ::dlsym(lib_, kEntryNames[slot]);
        bound_[slot] = true;
    }
    return slots_[slot];
}

bool TDupManagerInterface::IsAvailable() {
    void* p = Bind(sIsAvailable);
    return p && As<IntProc>(p)() != 0;
}

void TDupManagerInterface::SetStatusCallback(DupStatusProc proc) {
    if (void* p = Bind(sSetStatusCallback)) As<SetCallbackProc>(p)(proc);
}

void TDupManagerInterface::SetConnectionMode(std::uint32_t mode) {
    if (void* p = Bind(sSetConnectionMode)) As<SetModeProc>(p)(mode);
}

std::uint32_t TDupManagerInterface::GetConnectionMode() {
    void* p = Bind(sGetConnectionMode);
    return p ? As<GetModeProc>(p)() : kDefaultConnectionMode;
}

bool TDupManagerInterface::GetUpdateIsPending() {
    void* p = Bind(sGetUpdateIsPending);
    return p && As<IntProc>(p)() != 0;
}

void TDupManagerInterface::GetUpdateInformation(std::string& program, std::string& parameters) {
    program.clear();
    parameters.clear();
    void* p = Bind(sGetUpdateInformation);
    if (!p) return;
    // One byte more than the library may fill, always zero: a text without its end stops there.
    char file[kInfoSize + 1] = {}, params[kInfoSize + 1] = {};
    As<GetInfoProc>(p)(file, params);
    program.assign(file, ::strnlen(file, kInfoSize));
    parameters.assign(params, ::strnlen(params, kInfoSize));
}

void TDupManagerInterface::SetManualUpdateCall(bool manual) {
    // True goes out as -1, all bits set; in the other direction any non-zero answer counts as
    // true.
    if (void* p = Bind(sSetManualUpdateCall)) As<SetFlagProc>(p)(manual ? -1 : 0);
}

void TDupManagerInterface::SaveUpdateFile() {
    if (void* p = Bind(sSaveUpdateFile)) As<VoidProc>(p)();
}

// The code is the index: 12 gives the last text, while 13 and kDupCloseCode fall outside the table
// and give an empty one.
std::string DupStatusText(std::uint32_t code) {
    static const char* const texts[] = {"",
                                        "No new updates",
                                        "New updates found, select VIEW...ONLINE UPDATES to access",
                                        "New updates found",
                                        "Connecting to update server...",
                                        "Connected",
                                        "Checking for updates...",
                                        "Downloading, please wait...",
                                        "Disconnecting...",
                                        "Disconnected",
                                        "Update success",
                                        "Update fail",
                                        "Update cancelled by user"};
    return code < std::size(texts) ? texts[code] : "";
}

TPendingUpdate& PendingUpdate() {
    static TPendingUpdate update;
    return update;
}

fs::path ResolveUpdateProgram(const std::string& fileName, const std::vector<fs::path>& folders) {
    if (fileName.empty() || folders.empty()) return {};
    fs::path file(fileName);
    if (file.is_relative()) file = folders.front() / file;
    std::error_code ec;
    // canonical fails for a file that does not exist, and the later checks and the result use the
    // resolved path: "../x" from "/opt/ide" becomes "/opt/x" and is refused.
    const fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec) || ::access(real.c_str(), X_OK) != 0) return {};
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        // The folder is resolved as well, so that a linked folder still matches; one that cannot
        // be resolved is passed over.
        const fs::path root = fs::canonical(folder, ec);
        if (!ec && Inside(real, root)) return real;
    }
    return {};
}

}  // namespace ide
