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

namespace ide {

// How a document or web address is opened (the desktop's opener); tests replace it.
using DocumentOpener = std::function<bool(const std::string&)>;
void SetDocumentOpener(DocumentOpener opener);
bool OpenDocument(const std::string& target);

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
    void Stop();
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
    platform::SharedMutex processMutex_;
    fs::path folder_;
};

}  // namespace ide
