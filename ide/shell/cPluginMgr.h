#pragma once
// The IDE's plug-in host: finds the descriptions, starts plug-ins and lists the running ones in
// the global block, answers their requests (taken only from each plug-in's own endpoint), sends
// them notices, watches the description folder and counts the plug-ins holding the IDE modal.
#include "ide/shell/cPluginProcess.h"
#include "platform/MessageBus.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ide {

inline constexpr const char* kPlgUpdateSetMessage = "01112004_WM_PLG_UPDATE_SET";
inline constexpr const char* kPlgUpdateGetMessage = "01112004_WM_PLG_UPDATE_GET";
inline constexpr const char* kPlgRefreshRequest = "WM_USER+1";

class TPluginMgr {
public:
    // `busFolder` empty: the user's message folder (also where the hand-over files go).
    TPluginMgr(fs::path pluginFolder, PluginFolders folders, fs::path busFolder = {});
    ~TPluginMgr();

    fs::path PluginFolder;
    PluginFolders Folders;
    std::vector<std::unique_ptr<TPlugin>> Plugins;
    std::vector<std::unique_ptr<TPluginProcess>> Processes;
    int ModalCount = 0;
    loader::TMMObject GlobalBlock{"PluginManagerGIB"};
    platform::MessageEndpoint Endpoint;
    // How long SendNotify waits for one plug-in.
    int SendNotifyTimeoutMs = 2000;

    std::function<void(TPluginMgr&)> OnPluginsChanged;
    // A plug-in, or the document or web address it names, that could not be started or opened:
    // its description and why.
    std::function<void(const TPlugin&, const std::string&)> OnStartFailed;
    std::function<void(TPluginProcess&)> OnPrepareProcess, OnGetSourceText, OnGetSourceRTF, OnGetSelection;
    std::function<void(std::uint32_t, TPluginProcess&)> OnGetRequest;
    std::function<void(std::uint32_t, TPluginProcess*)> OnSetRequest;

    void Shutdown();
    void Reload();
    int PluginCount() const { return static_cast<int>(Plugins.size()); }
    TPlugin* GetPlugin(int index) const;
    TPlugin* FindPluginByName(const std::string& name) const;
    void GetProgrammerPluginNames(std::vector<std::string>& out) const;
    void RunAutoStartPlugins();
    TPluginProcess* Execute(const TPlugin& description, bool redirect);
    void Notify(std::uint32_t code);
    void SendNotify(std::uint32_t code);
    void NotifySelection(const std::string& text);
    // Handles one bus message; true when it was one of the plug-in requests (handled or not).
    bool AppHook(const platform::BusMessage& message);
    // Handles everything that has arrived on the endpoint.
    void ProcessMessages();
    void WriteGlobalBlock();
    void Scan();
    static void FindPluginFiles(const fs::path& folder, std::vector<fs::path>& out);
    void RemoveProcess(TPluginProcess* process);
    TPluginProcess* FindRunningInstance(const TPluginProcess& process);
    // The 500 ms watch: ended plug-ins removed, changed descriptions reported.
    void CheckPlugins();

private:
    void HandleGetRequest(std::uint32_t code, TPluginProcess& process);
    void HandleSetRequest(std::uint32_t code, TPluginProcess& process, std::uint64_t from);
    void FreeProcesses();
    std::vector<std::pair<std::string, std::int64_t>> snapshot_;  // paths and times last scanned
    fs::path busFolder_;
};

}  // namespace ide
