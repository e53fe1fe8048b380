#include "ide/shell/cPluginProcess.h"

#include "ide/shell/cProgrammers.h"
#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"
#include "platform/Files.h"
#include "platform/MessageBus.h"
#include "platform/Process.h"
#include "platform/TextList.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <unistd.h>

namespace ide {

namespace {

constexpr int kFileLockMs = 1000;
std::mutex gIdLock;
std::set<std::uint32_t> gLiveIds;

std::uint32_t NewPluginID() {
    static std::mt19937 rng{std::random_device{}()};
    std::lock_guard<std::mutex> lock(gIdLock);
    std::uniform_int_distribution<std::uint32_t> dist(1, 0x7FFFFFFF);
    for (;;) {
        const std::uint32_t id = dist(rng);
        if (gLiveIds.insert(id).second) return id;
    }
}

DocumentOpener& Opener() {
    static DocumentOpener opener = [](const std::string& target) -> std::string {
        // The desktop's opener, found as a shell finds it and given the target as one argument
        // (never a shell line).
        const fs::path tool = FindOnPath("xdg-open", true);
        if (tool.empty()) return "no program to open it was found (xdg-open is not on the PATH)";
        // Let go once started: the record's end used to end the opener before it had opened anything.
        TProcess p;
        if (!StartProcess(tool.string(), {target}, p, {}, true)) return tool.string() + " does not start";
        ReleaseProcess(p);
        return {};
    };
    return opener;
}

// A minimal INI file that keeps the keys it does not set, in order.
class IniText {
public:
    explicit IniText(const std::string& path) {
        std::string text;
        if (platform::ReadWholeFile(path, text)) lines_.SetText(text);
    }
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        const size_t start = FindSection(section);
        if (start == npos) {
            lines_.Add("[" + section + "]");
            lines_.Add(key + "=" + value);
            return;
        }
        size_t i = start + 1;
        for (; i < lines_.size() && !IsSection(lines_[i]); ++i) {
            const std::string& l = lines_[i];
            const size_t eq = l.find('=');
            if (eq != std::string::npos && LowerAscii(Trim(l.substr(0, eq))) == LowerAscii(key)) {
                lines_[i] = key + "=" + value;
                return;
            }
        }
        lines_.lines.insert(lines_.lines.begin() + static_cast<long>(i), key + "=" + value);
    }
    void EraseSection(const std::string& section) {
        const size_t start = FindSection(section);
        if (start == npos) return;
        size_t end = start + 1;
        while (end < lines_.size() && !IsSection(lines_[end])) ++end;
        lines_.lines.erase(lines_.lines.begin() + static_cast<long>(start), lines_.lines.begin() + static_cast<long>(end));
    }
    bool Save(const std::string& path) const { return platform::ReplaceFile(path, lines_.Text()); }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);
    static bool IsSection(const std::string& l) { return StartsWith(Trim(l), "["); }
    size_t FindSection(const std::string& section) const {
        for (size_t i = 0; i < lines_.size(); ++i)
            if (LowerAscii(Trim(lines_[i])) == "[" + LowerAscii(section) + "]") return i;
        return npos;
    }
    platform::TextList lines_;
};

}  // namespace

void SetDocumentOpener(DocumentOpener opener) { Opener() = std::move(opener); }
std::string OpenDocument(const std::string& target) { return Opener()(target); }

std::string TPluginProcess::MakeHandoverFile(const fs::path& folder, const std::string& name, const std::string& kind) {
    // The base is the name's last part less its extension; a name without a dot is the base whole.
    // An empty base would make ".ini", a hidden name without an extension, which the plug-in's
    // check for an ".ini" argument refuses.
    std::string base = fs::path(name).stem().string();
    if (base.empty()) base = "plugin";
    for (int n = -1; n < 10000; ++n) {
        const fs::path p = folder / (base + (n < 0 ? std::string() : std::to_string(n)) + "." + kind);
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return p.string();
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

TPluginProcess::TPluginProcess(const TPlugin* description, fs::path handoverFolder) : folder_(std::move(handoverFolder)) {
    PluginID = NewPluginID();
    MutexName = "Mutex_" + std::to_string(PluginID);
    processMutex_.Open(MutexName);
    BlockName = "PIB_" + std::to_string(PluginID);
    Block.Name = BlockName;
    Block.Open(4095);
    if (folder_.empty()) folder_ = platform::DefaultBusFolder();
    if (description) {
        Plugin.Assign(*description);
        HasPlugin = true;
        if (!folder_.empty() && platform::PreparePrivateFolder(folder_)) {
            // Named after the plug-in's program (its name when it has none yet).
            const std::string& program = Plugin.Executable.empty() ? Plugin.Name : Plugin.Executable;
            IniFile = MakeHandoverFile(folder_, program, "ini");
            SelectionFile = MakeHandoverFile(folder_, program, "selected");
            DataFile = MakeHandoverFile(folder_, program, "data");
        }
    }
}

TPluginProcess::~TPluginProcess() {
    // The run's lock is the plug-in's sign that this run still holds its hand-over files: it goes
    // before the close is posted. A plug-in that took the close and ended before the lock went
    // kept the files for a run that had let go of them, and nobody removed them.
    platform::SharedMemory::Remove(MutexName);
    Stop();
    // A plug-in let go while it runs may still read what it was handed (an activation posted just
    // before the close reads the INI): its files are left to it, and it removes them at its end.
    if (!handedOver_) DeleteHandoverFiles();
    Block.Close();
    platform::SharedMemory::Remove(BlockName);
    platform::SharedMemory::Remove(BlockName + "Mutex");  // the block's own lock, made with it
    std::lock_guard<std::mutex> lock(gIdLock);
    gLiveIds.erase(PluginID);
}

void TPluginProcess::SetSourceFile(const std::string& path) {
    FileSource = path;
    const std::string base = RemoveFileExt(path).string();
    FileQBI = base + ".qbi";
    FileASM = base + ".asm";
    FileHEX = base + ".hex";
}

void TPluginProcess::SetIDEFolder(const std::string& path, const std::string& appPluginFolder) {
    PathIDE = path;
    PathPlugin = appPluginFolder;
}

std::vector<std::string> TPluginProcess::CommandArgs() const {
    std::vector<std::string> words = SplitCommandTemplate(Plugin.Parameters);
    const std::pair<const char*, std::string> macros[] = {
        {"$PLUGIN", IniFile}, {"$SOURCE", FileSource}, {"$ASM", FileASM}, {"$HEX", FileHEX}, {"$DEVICE", Device}};
    for (const auto& [macro, value] : macros) {
        if (std::string(macro) != "$PLUGIN" && FileSource.empty() && std::string(macro) != "$DEVICE") continue;
        for (std::string& w : words)
            if (ReplaceFirstOf(w, macro, value)) break;
    }
    return words;
}

bool TPluginProcess::Start() {
    if (!HasPlugin) return false;
    StartError.clear();
    if (Plugin.IsDocument()) {
        StartError = OpenDocument(Plugin.Executable);
        return StartError.empty();
    }
    WriteTextFile(DataFile, "");
    WriteTextFile(SelectionFile, "");
    if (Plugin.Parameters.find("$PLUGIN") != std::string::npos) WriteIniFile();
    // A session of its own: the IDE's end (or a hang-up of its terminal) never takes it down.
    if (!StartProcess(Plugin.Executable, CommandArgs(), ProcessInfo, {}, true)) {
        StartError = Plugin.Executable + " does not start";
        DeleteHandoverFiles();
        return false;
    }
    return true;
}

bool TPluginProcess::IsRunning() { return IsProcessRunning(ProcessInfo); }

void TPluginProcess::Stop() {
    if (!IsRunning()) return;
    platform::MessageEndpoint bus(folder_);
    const std::vector<std::uint64_t> windows =
        bus.Open() ? bus.EndpointsOfProcess(ProcessInfo.dwProcessId) : std::vector<std::uint64_t>{};
    // No window to close: asked to quit as a program's thread would be.
    if (windows.empty()) ProcessInfo.process->Terminate();
    for (std::uint64_t w : windows) bus.Post(w, platform::BusMessage{kPluginCloseMessage, 0, 0});
    handedOver_ = !windows.empty();
    // Never waited for: a plug-in that is stopped, busy or asking its user takes the close when
    // it can, and whatever it holds stays its user's to keep.
    ReleaseProcess(ProcessInfo);
}

void TPluginProcess::PostToWindows(platform::MessageEndpoint& bus, const char* name, std::uint32_t wParam) {
    if (!IsRunning()) return;
    const platform::BusMessage m{name, wParam, 0};
    if (PluginWindow) bus.Post(PluginWindow, m);
    else bus.PostToProcess(ProcessInfo.dwProcessId, m);
}

void TPluginProcess::Activate(platform::MessageEndpoint& bus) {
    WriteIniFile();
    if (PluginWindow) PostToWindows(bus, kPlgNotifyMessage, 1);
    else PostToWindows(bus, kPluginActivateMessage);
}

void TPluginProcess::PostEditorLoaded(platform::MessageEndpoint& bus) { PostToWindows(bus, kPluginEditorLoadedMessage); }
void TPluginProcess::PostCompiled(platform::MessageEndpoint& bus) { PostToWindows(bus, kPluginCompiledMessage); }

void TPluginProcess::WriteIniFile() {
    if (IniFile.empty()) return;
    IniText ini(IniFile);
    ini.Set("STARTUP", "MutexID", MutexName);
    ini.Set("STARTUP", "ManagerID", std::to_string(ManagerID));
    ini.Set("STARTUP", "PluginID", std::to_string(PluginID));
    ini.Set("STARTUP", "FileData", DataFile);
    ini.Set("STARTUP", "FileSelected", SelectionFile);
    ini.Set("IDE", "PathIDE", PathIDE);
    ini.Set("IDE", "PathCompiler", PathCompiler);
    ini.Set("IDE", "PathPlugin", PathPlugin);
    ini.Set("IDE", "PathPluginQBP", PathPluginQBP);
    ini.Set("PROJECT", "FileQBI", FileQBI);
    ini.Set("PROJECT", "FileSource", FileSource);
    ini.Set("PROJECT", "FileASM", FileASM);
    ini.Set("PROJECT", "FileHEX", FileHEX);
    ini.Set("PROJECT", "Device", Device);
    ini.Set("PROJECT", "OSC", std::to_string(Osc));
    if (ProgrammerRedirect) {
        ini.EraseSection("PROGRAMMER");
        ini.Set("PROGRAMMER_PLUGIN", "Name", ProgrammerRedirectName);
        ini.Set("PROGRAMMER_PLUGIN", "PluginRedirect", PluginRedirect ? "1" : "0");
    }
    ini.Save(IniFile);
}

void TPluginProcess::SendData() {
    WriteTextFile(DataFile, DataText);
    DataText.clear();
}

void TPluginProcess::SendSelection() { WriteTextFile(SelectionFile, SelectionText); }

void TPluginProcess::ReceiveData() {
    std::error_code ec;
    DataRead = false;
    DataText.clear();
    if (DataFile.empty() || !fs::exists(DataFile, ec)) return;
    const bool locked = processMutex_.IsOpen() && processMutex_.Lock(kFileLockMs);
    std::string text;
    DataRead = platform::ReadWholeFile(DataFile, text);
    if (locked) processMutex_.Unlock();
    const size_t eof = text.find('\x1a');
    if (eof != std::string::npos) text.resize(eof);
    if (DataRead) DataText = text;
}

bool TPluginProcess::WriteTextFile(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    const bool locked = processMutex_.IsOpen() && processMutex_.Lock(kFileLockMs);
    const bool ok = platform::ReplaceFile(path, text);
    if (locked) processMutex_.Unlock();
    return ok;
}

std::string TPluginProcess::ReadTextFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return {};
    const bool locked = processMutex_.IsOpen() && processMutex_.Lock(kFileLockMs);
    std::string text;
    if (!platform::ReadWholeFile(path, text)) text.clear();
    if (locked) processMutex_.Unlock();
    const size_t eof = text.find('\x1a');
    if (eof != std::string::npos) text.resize(eof);
    return text;
}

void TPluginProcess::DeleteHandoverFiles() {
    for (const std::string* f : {&DataFile, &SelectionFile, &IniFile})
        if (!f->empty()) platform::RemoveFileQuietly(*f);
}

}  // namespace ide
