#pragma once
// The plug-in side of the IDE's plug-in interface as the assembler IDE uses it: the start-up INI
// file named by the first argument, the run's named mutex (it exists while the IDE's run lives),
// the "please refresh my INI" request to the IDE and the three notices from it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform { class MessageEndpoint; struct BusMessage; }

namespace asmide {

namespace fs = std::filesystem;

// A plain INI reader: "[SECTION]" lines and "key=value" lines; names compared case-blind.
class IniFile {
public:
    void Parse(const std::string& text);
    bool Load(const fs::path& file);
    std::string Read(const std::string& section, const std::string& key, const std::string& def = {}) const;
    long long ReadInt(const std::string& section, const std::string& key, long long def = 0) const;

private:
    std::map<std::string, std::map<std::string, std::string>> values_;  // lower-cased names
};

// Bus message names of the plug-in interface.
inline constexpr const char* kMsgRefreshRequest = "WM_USER+1";
inline constexpr const char* kMsgActivate = "WM_USER+10";
inline constexpr const char* kMsgRefresh = "WM_USER+11";
inline constexpr const char* kMsgReload = "WM_USER+12";
// The IDE ends a plug-in run with this, as a user closing the window would.
inline constexpr const char* kMsgClose = "WM_CLOSE";

// True when the named mutex of an IDE run exists (opened without creating it).
bool NamedMutexExists(const std::string& name);

class PluginClient {
public:
    PluginClient();
    ~PluginClient();

    // Looks at the program's arguments (without argv[0]).
    void Detect(const std::vector<std::string>& args);
    void ReadSettings();

    bool isPlugin = false;
    fs::path iniFile;
    std::string mutexID;
    std::uint64_t managerID = 0;
    std::uint64_t pluginID = 0;
    std::string fileASM;
    std::string pluginQBPFile;
    fs::path fileData, fileSelected;  // the IDE's other hand-over files

    // Asks the IDE to rewrite the INI and reads it again; false when nothing was asked or the IDE
    // did not answer within `timeoutMs`.
    bool RequestUpdate(int timeoutMs = 2000);

    // The endpoint on which the IDE's notices arrive; opened on demand. -1 when it cannot be.
    int NotificationFd();
    // Handles what has arrived; the three notices call these.
    void HandlePending();
    std::function<void()> onActivate, onRefresh, onReload;
    // The close asked by the IDE, as a user's; true when the window closed (false: the user kept
    // it open at the save question).
    std::function<bool()> onClose;
    // Handles one message; true when it was one of the three notices (consumed). For the close
    // the answer is whether the window closed, which a waiting IDE reads from the reply.
    bool HandleMessage(const platform::BusMessage& message);
    std::uint64_t EndpointHandle() const;

private:
    std::unique_ptr<platform::MessageEndpoint> endpoint_;
    int mutexFd_ = -1;  // kept open while the run lives
};

}  // namespace asmide
