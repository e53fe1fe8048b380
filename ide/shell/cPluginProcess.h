#pragma once
// One start of one plug-in: its identity, request block and lock, its hand-over files (start-up
// INI, data, selection) in the user's private run-time folder, its command line and its process.
#include "ide/shell/WinConsole.h"
#include "ide/shell/cPlugin.h"
#include "loader/cMMObject.h"
#include "platform/SharedMemory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform { class MessageEndpoint; }

namespace ide {

// Messages of the plug-in interface that the IDE posts to a plug-in.
inline constexpr const char* kPlgNotifyMessage = "WM_USER+200";
inline constexpr const char* kPluginActivateMessage = "WM_USER+10";
inline constexpr const char* kPluginEditorLoadedMessage = "WM_USER+11";
inline constexpr const char* kPluginCompiledMessage = "WM_USER+12";
inline constexpr const char* kPluginCloseMessage = "WM_CLOSE";
// How a document or web address is opened (the desktop's opener, `xdg-open` found on PATH); tests
// replace it. Empty when it was handed over, else why not.
using DocumentOpener = std::function<std::string(const std::string&)>;
void SetDocumentOpener(DocumentOpener opener);
std::string OpenDocument(const std::string& target);

class TPluginProcess {
public:
    // `handoverFolder` empty: the message bus folder ($XDG_RUNTIME_DIR/tarvel).
    explicit TPluginProcess(const TPlugin* description, fs::path handoverFolder = {});
    ~TPluginProcess();
    TPluginProcess(const TPluginProcess&) = delete;
    TPluginProcess& operator=(const TPluginProcess&) = delete;

    std::uint32_t PluginID = 0;
    std::string MutexName, BlockName;
    loader::TMMObject Block{""};
    TProcess ProcessInfo;
    TPlugin Plugin;
    bool HasPlugin = false;
    std::uint64_t PluginWindow = 0;
    bool Modal = false;
    std::string IniFile, DataFile, DataText, SelectionFile, SelectionText;
    // Why the last Start failed (the opener's reason for a document); empty after a start.
    std::string StartError;
    // The last ReceiveData found and read the data file (an unreadable file leaves it false).
    bool DataRead = false;
    std::string PathPlugin, FileQBI, FileSource, FileASM, FileHEX, Device;
    std::int32_t Osc = 0;
    std::string PathIDE, PathCompiler, PathPluginQBP;
    bool PluginRedirect = false;
    std::string ProgrammerRedirectName;  // set while programming goes through a plug-in
    bool ProgrammerRedirect = false;
    std::uint64_t ManagerID = 0;

    void SetSourceFile(const std::string& path);
    void SetIDEFolder(const std::string& path, const std::string& appPluginFolder);
    void SetCompilerFolder(const std::string& path) { PathCompiler = path; }
    void SetDevice(const std::string& name) { Device = name; }
    void SetDataText(const std::string& text) { DataText = text; }
    void SetSelectionText(const std::string& text) { SelectionText = text; }

    // The argument vector: the template split first, each macro replaced inside its argument.
    std::vector<std::string> CommandArgs() const;
    bool Start();
    bool IsRunning();
    // Asks the plug-in to close as the desktop asks a window (WM_CLOSE to each of its endpoints;
    // SIGTERM, the stand-in for WM_QUIT, to a program without one) and lets it go: it is neither
    // waited for nor ever ended by force. It may ask its user about unsaved work, at once or, when
    // it is stopped or busy, once it runs again; it runs on in its own session after the IDE ends.
    void Stop();
    // The three notices a plug-in without a registered window gets on each of its endpoints
    // (WM_USER+10, +11, +12); with a registered window, Activate posts notice 1 there and the
    // other two are the manager's notices 3 and 4.
    void Activate(platform::MessageEndpoint& bus);
    void PostEditorLoaded(platform::MessageEndpoint& bus);
    void PostCompiled(platform::MessageEndpoint& bus);
    void WriteIniFile();
    void SendData();
    void SendSelection();
    void ReceiveData();
    bool WriteTextFile(const std::string& path, const std::string& text);
    std::string ReadTextFile(const std::string& path);
    void DeleteHandoverFiles();
    // The hand-over name of a kind ("ini", "selected", "data"), created exclusively, so no two
    // objects ever share one; empty when none can be made.
    static std::string MakeHandoverFile(const fs::path& folder, const std::string& name, const std::string& kind);

private:
    // Posts `name` to the registered window, or to every endpoint of the process without one.
    void PostToWindows(platform::MessageEndpoint& bus, const char* name, std::uint32_t wParam = 0);
    platform::SharedMutex processMutex_;
    fs::path folder_;
    bool handedOver_ = false;  // let go while it ran: the hand-over files are the plug-in's
};

}  // namespace ide
