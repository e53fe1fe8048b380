/*
 * Keeps two owning lists, the loaded descriptions and the started processes, and republishes the
 * process list in the global block after a start or a removal. A description goes from Scan to
 * Execute, which starts a process object from it and adds that to Processes. Requests come in
 * through ProcessMessages, pass AppHook's sender check and reach the get or set handler, which
 * answers through the process's own block or files before the reply goes out. CheckPlugins has to
 * be called repeatedly, since it is what notices ended processes and changed description files.
 * ModalCount follows the Modal flags of the listed processes.
 */
#include "ide/shell/cPluginMgr.h"

#include "ide/shell/cUtilities.h"

#include <algorithm>

namespace ide {

namespace {

// Sorted because a directory walk promises no order; two scans of unchanged files must compare
// equal.
std::vector<std::pair<std::string, std::int64_t>> SnapshotOf(const std::vector<fs::path>& files) {
    std::vector<std::pair<std::string, std::int64_t>> s;
    for (const auto& f : files) s.emplace_back(f.string(), FileTimeOf(f));
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

TPluginMgr::TPluginMgr(fs::path pluginFolder, PluginFolders folders, fs::path busFolder)
    : PluginFolder(std::move(pluginFolder)), Folders(std::move(folders)), Endpoint(busFolder),
      busFolder_(std::move(busFolder)) {
    // The endpoint opens before the block is written, because the block starts with the endpoint's
    // handle.
    Endpoint.Open();
    Scan();
    GlobalBlock.Open(65535);
    WriteGlobalBlock();
}

TPluginMgr::~TPluginMgr() { Shutdown(); }

// May run twice, as when called before the destructor: the second call finds both lists empty and
// ModalCount at 0, so no callback is repeated.
void TPluginMgr::Shutdown() {
    FreeProcesses();
    Plugins.clear();
}

// Scan only appends, so the old list is cleared first. Pointers from GetPlugin or FindPluginByName
// die here; running processes keep their own Plugin member.
void TPluginMgr::Reload() {
    Plugins.clear();
    Scan();
}

TPlugin* TPluginMgr::GetPlugin(int index) const {
    return index >= 0 && index < PluginCount() ? Plugins[static_cast<size_t>(index)].get() : nullptr;
}

TPlugin* TPluginMgr::FindPluginByName(const std::string& name) const {
    for (const auto& p : Plugins)
        if (p->Name == name) return p.get();
    return nullptr;
}

void TPluginMgr::GetProgrammerPluginNames(std::vector<std::string>& out) const {
    for (const auto& p : Plugins)
        if (p->ProgrammerPlugin) out.push_back(p->Name);
}

void TPluginMgr::FindPluginFiles(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    // Links are not followed: a link loop cannot keep the scan going.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && LowerAscii(it->path().extension().string()) == ".qbp") out.push_back(it->path());
    }
}

void TPluginMgr::Scan() {
    std::vector<fs::path> files;
    FindPluginFiles(PluginFolder, files);
    // Taken from every file found, loadable or not, and before any is read, so a file whose time
    // changes during loading differs at the next CheckPlugins.
    snapshot_ = SnapshotOf(files);
    for (const auto& f : files) {
        auto p = std::make_unique<TPlugin>();
        if (p->LoadFromFile(f) != 0) continue;
        p->ResolveExecutable(Folders);
        Plugins.push_back(std::move(p));
    }
    // Grouped plug-ins sort by group, the others by name, in one sequence: "Zeta" in group "Alpha"
    // comes before an ungrouped "Beta". Members of one group share a key and keep the order they
    // were found in.
    auto key = [](const TPlugin& p) { return Trim(p.Group).empty() ? p.Name : p.Group; };
    std::stable_sort(Plugins.begin(), Plugins.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

void TPluginMgr::WriteGlobalBlock() {
    const bool locked = GlobalBlock.Lock();
    GlobalBlock.Reset();
    // Only the low 31 bits go out, so the number is never negative: a handle of 0x180000005 is
    // written as 5.
    GlobalBlock.WriteInteger(static_cast<std::int32_t>(Endpoint.handle() & 0x7FFFFFFF));
    GlobalBlock.WriteInteger(static_cast<std::int32_t>(Processes.size()));
    for (const auto& p : Processes) {
        GlobalBlock.WriteInteger(static_cast<std::int32_t>(p->ProcessInfo.dwProcessId));
        GlobalBlock.WriteInteger(static_cast<std::int32_t>(p->PluginID));
        GlobalBlock.WriteString(p->MutexName);
        GlobalBlock.WriteString(p->BlockName);
        GlobalBlock.WriteString(p->DataFile);
        GlobalBlock.WriteString(p->SelectionFile);
    }
    if (locked) GlobalBlock.Unlock();
}

void TPluginMgr::RunAutoStartPlugins() {
    std::vector<TPlugin*> autoRun;
    for (const auto& p : Plugins)
        if (p->AutoRun) autoRun.push_back(p.get());
    for (TPlugin* p : autoRun) Execute(*p, false);
}

// Compares programs without regard to case and leaves out the process passed in, so it cannot find
// itself. Entries that have ended but are not yet removed do not count.
TPluginProcess* TPluginMgr::FindRunningInstance(const TPluginProcess& process) {
    for (const auto& p : Processes)
        if (p.get() != &process && LowerAscii(p->Plugin.Executable) == LowerAscii(process.Plugin.Executable) &&
            p->IsRunning())
            return p.get();
    return nullptr;
}

// InstanceMode 0 replaces a running instance, 1 reuses it, and other values start one more beside
// it. The returned pointer belongs to Processes and is valid until RemoveProcess; null means a
// failed start or an opened document.
TPluginProcess* TPluginMgr::Execute(const TPlugin& description, bool redirect) {
    auto process = std::make_unique<TPluginProcess>(&description, busFolder_);
    process->PluginRedirect = redirect;
    process->ManagerID = Endpoint.handle();
    // The start-up file tells the plug-in where the user's plug-in descriptions live.
    process->PathPluginQBP = PluginFolder.string();
    if (OnPrepareProcess) OnPrepareProcess(*process);
    if (description.InstanceMode == 0) {
        // The old instance goes before the new one starts, so a failed start leaves neither in the
        // list.
        if (TPluginProcess* running = FindRunningInstance(*process)) RemoveProcess(running);
    } else if (description.InstanceMode == 1) {
        if (TPluginProcess* running = FindRunningInstance(*process)) {
            running->PluginRedirect = redirect;
            if (OnPrepareProcess) OnPrepareProcess(*running);
            running->Activate(Endpoint);
            // The process object made above was never started; leaving here destroys it along with
            // its hand-over files.
            return running;
        }
    }
    if (!process->Start()) {
        if (OnStartFailed) OnStartFailed(description, process->StartError);
        return nullptr;
    }
    if (process->ProcessInfo.Empty()) return nullptr;  // a document: opened, nothing to keep
    Processes.push_back(std::move(process));
    WriteGlobalBlock();
    return Processes.back().get();
}

void TPluginMgr::RemoveProcess(TPluginProcess* process) {
    auto it = std::find_if(Processes.begin(), Processes.end(), [&](const auto& p) { return p.get() == process; });
    if (it == Processes.end()) return;
    // Ownership is taken out before the erase, so the callback below gets a live object that is no
    // longer in the list.
    std::unique_ptr<TPluginProcess> owned = std::move(*it);
    Processes.erase(it);
    if (owned->Modal && ModalCount > 0) {
        --ModalCount;
        // Sent only when the last modal plug-in goes: with two of them, the first removal takes
        // the count to 1 silently and the second to 0 with the callback.
        if (ModalCount == 0 && OnSetRequest) OnSetRequest(0x7001, owned.get());
    }
    owned.reset();
    WriteGlobalBlock();
}

void TPluginMgr::FreeProcesses() {
    Processes.clear();
    if (ModalCount > 0) {
        ModalCount = 0;
        if (OnSetRequest) OnSetRequest(0x7001, nullptr);
    }
}

// Posts without waiting for the plug-in, unlike SendNotify, which goes through them one by one and
// waits for an answer.
void TPluginMgr::Notify(std::uint32_t code) {
    for (const auto& p : Processes) {
        if (!p->IsRunning()) continue;
        if (p->PluginWindow) Endpoint.Post(p->PluginWindow, platform::BusMessage{kPlgNotifyMessage, code, 0});
        // A plug-in that registered no window (the assembler IDE) hears of a parse and of a
        // successful compile on each of its endpoints; other notices need a window.
        else if (code == 3) p->PostEditorLoaded(Endpoint);
        else if (code == 4) p->PostCompiled(Endpoint);
    }
}

void TPluginMgr::SendNotify(std::uint32_t code) {
    // Walks by index and checks the size each round, because the callbacks run from
    // ProcessMessages may change the list.
    for (size_t i = 0; i < Processes.size(); ++i) {
        TPluginProcess& p = *Processes[i];
        if (!p.IsRunning() || !p.PluginWindow) continue;
        // A plug-in that does not answer holds the IDE for this long at most.
        Endpoint.Send(p.PluginWindow, platform::BusMessage{kPlgNotifyMessage, code, 0}, SendNotifyTimeoutMs);
        // Requests that came in meanwhile (the answer to a notice among them) are handled now.
        ProcessMessages();
    }
}

// Compares with the text each process last held and does not update it, so repeating the same new
// text posts again until SelectionText changes.
void TPluginMgr::NotifySelection(const std::string& text) {
    for (const auto& p : Processes)
        if (p->IsRunning() && p->PluginWindow && p->SelectionText != text)
            Endpoint.Post(p->PluginWindow, platform::BusMessage{kPlgNotifyMessage, 8, 0});
}

void TPluginMgr::ProcessMessages() {
    while (auto m = Endpoint.Receive(0)) {
        const bool claimed = AppHook(*m);
        // The reply follows the handling, so the block or file is already filled when the sender
        // wakes.
        if (m->replyWanted) Endpoint.Reply(*m, claimed);
    }
}

// wParam carries the PluginID and lParam the request code. The three plug-in messages count as
// claimed even when the id is unknown or the sender is refused.
bool TPluginMgr::AppHook(const platform::BusMessage& message) {
    const bool isGet = message.name == kPlgUpdateGetMessage, isSet = message.name == kPlgUpdateSetMessage,
               isRefresh = message.name == kPlgRefreshRequest;
    if (!isGet && !isSet && !isRefresh) return false;
    for (const auto& p : Processes) {
        if (p->PluginID != message.wParam) continue;
        // Only the plug-in's own process may speak for it: its endpoints carry its process id.
        if (message.from == 0 || static_cast<std::uint32_t>(message.from >> 32) != p->ProcessInfo.dwProcessId)
            return true;
        const auto code = static_cast<std::uint32_t>(message.lParam);
        if (isRefresh) {
            if (OnPrepareProcess) OnPrepareProcess(*p);
            p->WriteIniFile();
        } else if (isGet) {
            HandleGetRequest(code, *p);
        } else {
            HandleSetRequest(code, *p, message.from);
        }
        return true;
    }
    return true;
}

void TPluginMgr::HandleGetRequest(std::uint32_t code, TPluginProcess& p) {
    p.Block.Reset();
    switch (code) {
        case 0x8000: {
            const bool locked = p.Block.Lock();
            p.Block.WriteInteger(1);
            if (locked) p.Block.Unlock();
            break;
        }
        case 0x8001: {
            const bool locked = p.Block.Lock();
            p.Block.WriteByte(p.PluginRedirect ? 1 : 0);
            if (locked) p.Block.Unlock();
            break;
        }
        case 0x800B:
            if (OnGetSourceText) OnGetSourceText(p);
            // SendData writes DataText to the data file and clears it, so the callback has to fill
            // it for each request.
            p.SendData();
            break;
        case 0x800C:
            if (OnGetSourceRTF) OnGetSourceRTF(p);
            p.SendData();
            break;
        case 0x800D:
            if (OnGetSelection) OnGetSelection(p);
            // SelectionText is kept after sending, since NotifySelection compares against it.
            p.SendSelection();
            break;
        default:
            if (OnGetRequest) OnGetRequest(code, p);
    }
}

void TPluginMgr::HandleSetRequest(std::uint32_t code, TPluginProcess& p, std::uint64_t from) {
    p.Block.Reset();
    switch (code) {
        case 1:
            // The plug-in's window is the endpoint the request came from (checked above).
            p.PluginWindow = from;
            break;
        case 6:
        case 7:
        case 8:
            // Reads the plug-in's data file into DataText first, so the callback finds the new
            // text there.
            p.ReceiveData();
            if (OnSetRequest) OnSetRequest(code, &p);
            break;
        // Answers 1 when this plug-in newly becomes modal and 0 when it already was, so a repeated
        // request is not counted twice. The callback runs for the first holder only.
        case 0x7000: {
            std::uint8_t answer = 0;
            if (!p.Modal) {
                ++ModalCount;
                p.Modal = true;
                answer = 1;
                if (ModalCount == 1 && OnSetRequest) OnSetRequest(0x7000, &p);
            }
            // Emptied again after the callback, which gets the process and may have written to its
            // block; the answer must be the first byte.
            p.Block.Reset();
            p.Block.WriteByte(answer);
            break;
        }
        case 0x7001: {
            std::uint8_t answer = 0;
            // A release without a matching hold answers 0 and leaves the count alone, so one
            // plug-in cannot end another's modal state.
            if (p.Modal && ModalCount > 0) {
                --ModalCount;
                p.Modal = false;
                answer = 1;
                if (ModalCount == 0 && OnSetRequest) OnSetRequest(0x7001, &p);
            } else {
                p.Modal = false;
            }
            p.Block.Reset();
            p.Block.WriteByte(answer);
            break;
        }
        default:
            if (OnSetRequest) OnSetRequest(code, &p);
    }
}

void TPluginMgr::CheckPlugins() {
    // Collected first, because RemoveProcess erases from the list being walked.
    std::vector<TPluginProcess*> ended;
    for (const auto& p : Processes)
        if (!p->IsRunning()) ended.push_back(p.get());
    for (TPluginProcess* p : ended) RemoveProcess(p);
    // Changed when the set of description files or any of their times differs from the last
    // scan: a file that fails to load is reported once, not at every tick.
    std::vector<fs::path> files;
    FindPluginFiles(PluginFolder, files);
    auto now = SnapshotOf(files);
    if (now != snapshot_) {
        snapshot_ = std::move(now);
        if (OnPluginsChanged) OnPluginsChanged(*this);
    }
}

}  // namespace ide
