// A stand-in for the update manager library, for the IDE's tests. Its answers come from the
// environment of the test, and every call is written as one line to $DUPMGR_LOG:
//   DUPMGR_AVAILABLE=1    dupIsAvailable answers yes
//   DUPMGR_PENDING=1      dupGetUpdateIsPending answers yes
//   DUPMGR_FILE, DUPMGR_PARAMS  what dupGetUpdateInformation hands over (DUPMGR_FILE=long:
//                         fills the whole buffer without an end)
//   DUPMGR_STATUS=a,b,... the status codes sent to the status procedure when it is set
// Built with DUPMGR_PARTIAL it has only dupIsAvailable and dupGetConnectionMode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Log(const std::string& line) {
    const char* path = std::getenv("DUPMGR_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

bool Flag(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int dupIsAvailable() {
    Log("IsAvailable");
    return Flag("DUPMGR_AVAILABLE") ? 1 : 0;
}

__attribute__((visibility("default"))) std::uint32_t dupGetConnectionMode() {
    Log("GetConnectionMode");
    return 0xC000;
}

#ifndef DUPMGR_PARTIAL
__attribute__((visibility("default"))) void dupSetStatusCallback(void (*proc)(std::uint32_t)) {
    Log("SetStatusCallback");
    const char* codes = std::getenv("DUPMGR_STATUS");
    if (!proc || !codes) return;
    for (const char* p = codes; *p;) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(p, &end, 0);
        if (end == p) break;
        proc(static_cast<std::uint32_t>(code));
        p = *end == ',' ? end + 1 : end;
    }
}

__attribute__((visibility("default"))) void dupSetConnectionMode(std::uint32_t mode) {
    char text[32];
    std::snprintf(text, sizeof text, "SetConnectionMode %#x", static_cast<unsigned>(mode));
    Log(text);
}

__attribute__((visibility("default"))) int dupGetUpdateIsPending() {
    Log("GetUpdateIsPending");
    return Flag("DUPMGR_PENDING") ? 1 : 0;
}

__attribute__((visibility("default"))) void dupGetUpdateInformation(char* file, char* params) {
    Log("GetUpdateInformation");
    const char* f = std::getenv("DUPMGR_FILE");
    const char* p = std::getenv("DUPMGR_PARAMS");
    if (f && std::strcmp(f, "long") == 0) {
        std::memset(file, 'x', 261);
    } else {
        std::snprintf(file, 261, "%s", f ? f : "");
    }
    std::snprintf(params, 261, "%s", p ? p : "");
}

__attribute__((visibility("default"))) void dupSetManualUpdateCall(int manual) {
    Log(std::string("SetManualUpdateCall ") + std::to_string(manual));
}

__attribute__((visibility("default"))) void dupSaveUpdateFile() { Log("SaveUpdateFile"); }
#endif
}
