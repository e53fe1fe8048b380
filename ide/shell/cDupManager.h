#pragma once
// The update manager: an optional outside library ("libdupmgr.so") that checks for and fetches
// updates of the IDE. It is loaded by name when the main window is made and each of its entry
// points is looked up on its first use; without the library, or without an entry point, every
// call does nothing and answers its fallback, so the IDE runs the same without it. The IDE never
// downloads anything itself; a pending update the library names is started when the IDE ends,
// only from the IDE's own folders and only after the user agreed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

// The status procedure the library calls (from any thread) with a status code.
extern "C" typedef void (*DupStatusProc)(std::uint32_t code);

class TDupManagerInterface {
public:
    static constexpr const char* kLibraryName = "libdupmgr.so";
    static constexpr std::uint32_t kDefaultConnectionMode = 0xA000;
    static constexpr std::uint32_t kFirstUseConnectionMode = 0xE000;
    static constexpr std::size_t kInfoSize = 261;

    // Tries each candidate in order (a bare name goes through the system's library search).
    explicit TDupManagerInterface(const std::vector<fs::path>& candidates);
    TDupManagerInterface(const TDupManagerInterface&) = delete;
    TDupManagerInterface& operator=(const TDupManagerInterface&) = delete;
    // The IDE's own folder first, then the system's search.
    static std::vector<fs::path> DefaultCandidates(const fs::path& appFolder);

    bool Loaded() const { return lib_ != nullptr; }
    bool IsAvailable();
    void SetStatusCallback(DupStatusProc proc);
    void SetConnectionMode(std::uint32_t mode);
    std::uint32_t GetConnectionMode();
    bool GetUpdateIsPending();
    // The update's program and its parameters; both empty without the library.
    void GetUpdateInformation(std::string& program, std::string& parameters);
    void SetManualUpdateCall(bool manual);
    void SaveUpdateFile();

private:
    enum Slot { sIsAvailable, sSetStatusCallback, sSetConnectionMode, sGetConnectionMode, sGetUpdateIsPending,
                sGetUpdateInformation, sSetManualUpdateCall, sSaveUpdateFile, kSlots };
    // The entry point of `slot`, looked up once (null when missing).
    void* Bind(Slot slot);
    void* lib_ = nullptr;  // never unloaded: the library may still call back while the IDE ends
    void* slots_[kSlots] = {};
    bool bound_[kSlots] = {};
};

// What the status codes show in the status bar; an unknown code shows nothing. 0xFFFF closes
// the main window instead (kDupCloseCode).
inline constexpr std::uint32_t kDupCloseCode = 0xFFFF;
std::string DupStatusText(std::uint32_t code);

// The update to start when the IDE ends, noted when the main window goes.
struct TPendingUpdate {
    bool Pending = false;
    std::string FileName, Parameters;
};
TPendingUpdate& PendingUpdate();

// The program of a pending update when it is an executable file inside one of `folders` (links
// and ".." resolved before the check); empty otherwise. A relative name is taken from the first
// folder.
fs::path ResolveUpdateProgram(const std::string& fileName, const std::vector<fs::path>& folders);

}  // namespace ide
