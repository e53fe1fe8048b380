/*
 * Connects the program to an IDE that started it with an INI file as first argument. Detect reads
 * that file and holds the run's mutex open; without the mutex the program runs alone, though the
 * values read are kept. Later the two sides talk over a message endpoint that is opened on first
 * use: RequestUpdate asks for fresh INI contents and rereads them, and HandlePending hands
 * incoming messages to the callbacks. The destructor clears up the hand-over files when the IDE's
 * run has gone first.
 */
#include "asmide/PluginClient.h"

#include "asmide/Text.h"
#include "platform/Files.h"
#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace asmide {

// Replaces whatever was read before. Keys that come before the first section line are filed under
// the empty section name.
void IniFile::Parse(const std::string& text) {
    values_.clear();
    std::string section;
    for (const auto& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // "[ Startup ]" becomes "startup". A header without "]" selects the empty section, so
            // the keys after it do not land in the section before.
            section = close == std::string::npos ? std::string() : Lower(Trim(line.substr(1, close - 1)));
            continue;
        }
        // The line is split at its first "=", so the value may contain more of them: "Key = a=b"
        // gives the key "key" and the value "a=b".
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Lower(Trim(line.substr(0, eq)));
        if (key.empty()) continue;
        auto& sec = values_[section];
        // With a repeated key in a section the first value stays, also when the section itself is
        // opened twice.
        if (!sec.count(key)) sec[key] = Trim(line.substr(eq + 1));
    }
}

bool IniFile::Load(const fs::path& file) {
    std::string text;
    // When the file cannot be read, Parse is not reached and the earlier values remain.
    if (!platform::ReadWholeFile(file, text)) return false;
    Parse(text);
    return true;
}

std::string IniFile::Read(const std::string& section, const std::string& key, const std::string& def) const {
    auto s = values_.find(Lower(section));
    if (s == values_.end()) return def;
    auto k = s->second.find(Lower(key));
    return k == s->second.end() ? def : k->second;
}

long long IniFile::ReadInt(const std::string& section, const std::string& key, long long def) const {
    std::string v = Read(section, key);
    // At most 18 characters are accepted, so the largest value, 18 nines, still fits a long long
    // and the sum below cannot overflow.
    if (v.empty() || v.size() > 18) return def;
    long long n = 0;
    std::size_t i = 0;
    bool negative = v[0] == '-';
    if (negative) i = 1;
    // A lone "-" has no digits and counts as unreadable, as do "12a" and "+5": the default is
    // returned, not the part that could be read.
    if (i == v.size()) return def;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return def;
        n = n * 10 + (v[i] - '0');
    }
    return negative ? -n : n;
}

bool NamedMutexExists(const std::string& name) {
    if (name.empty()) return false;
    int fd = ::shm_open(platform::SharedObjectName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

PluginClient::PluginClient() = default;

PluginClient::~PluginClient() {
    if (mutexFd_ >= 0) ::close(mutexFd_);
    // An IDE that ended while we ran left us the files it handed over (we could still have had
    // an activation to read from them): they are ours to remove once its run is gone.
    if (isPlugin && !NamedMutexExists(mutexID))
        for (const fs::path& f : {iniFile, fileData, fileSelected})
            if (!f.empty()) platform::RemoveFileQuietly(f.string());
}

void PluginClient::Detect(const std::vector<std::string>& args) {
    isPlugin = false;
    if (args.empty()) return;
    fs::path arg(args[0]);
    std::error_code ec;
    if (!fs::is_regular_file(arg, ec) || Lower(arg.extension().string()) != ".ini") return;
    iniFile = arg;
    // Has to be set before ReadSettings, which does nothing while isPlugin is false. It is taken
    // back below when the run's mutex cannot be opened, and the destructor then leaves the files
    // alone.
    isPlugin = true;
    ReadSettings();
    // Only a mutex that exists means the IDE's run is alive; any other answer (missing, or an
    // error while looking) means we run alone. The values read stay either way.
    int fd = mutexID.empty() ? -1
                             : ::shm_open(platform::SharedObjectName(mutexID).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        isPlugin = false;
        return;
    }
    mutexFd_ = fd;
}

// Called at the start, after an answered RequestUpdate and on activation. If the file is gone or
// unreadable, the fields keep their last values.
void PluginClient::ReadSettings() {
    std::error_code ec;
    if (!isPlugin || iniFile.empty() || !fs::is_regular_file(iniFile, ec)) return;
    IniFile ini;
    if (!ini.Load(iniFile)) return;
    mutexID = ini.Read("STARTUP", "MutexID");
    fileData = ini.Read("STARTUP", "FileData");
    fileSelected = ini.Read("STARTUP", "FileSelected");
    long long m = ini.ReadInt("STARTUP", "ManagerID");
    long long p = ini.ReadInt("STARTUP", "PluginID");
    // Zero stands for "no ID": a missing, malformed or negative number ends up as 0, and
    // RequestUpdate then refuses to send.
    managerID = m > 0 ? static_cast<std::uint64_t>(m) : 0;
    pluginID = p > 0 ? static_cast<std::uint64_t>(p) : 0;
    fileASM = ini.Read("PROJECT", "FileASM");
    pluginQBPFile = ini.Read("IDE", "PluginQBPFile");
}

int PluginClient::NotificationFd() {
    if (!endpoint_) {
        endpoint_ = std::make_unique<platform::MessageEndpoint>();
        // A failed Open is not tried again, because endpoint_ stays set; later calls get -1 from
        // the IsOpen test.
        if (!endpoint_->Open()) return -1;
    }
    return endpoint_->IsOpen() ? endpoint_->fd() : -1;
}

std::uint64_t PluginClient::EndpointHandle() const { return endpoint_ && endpoint_->IsOpen() ? endpoint_->handle() : 0; }

bool PluginClient::RequestUpdate(int timeoutMs) {
    if (managerID == 0 || pluginID == 0) return false;
    // Opens the endpoint if need be, since both the request and its answer go through it.
    if (NotificationFd() < 0) return false;
    platform::BusMessage msg;
    msg.name = kMsgRefreshRequest;
    msg.wParam = static_cast<std::uint32_t>(pluginID);
    auto answer = endpoint_->Send(managerID, msg, timeoutMs);
    if (!answer) return false;  // the IDE did not answer in time: keep what we have
    ReadSettings();
    return true;
}

// A notice counts as handled even when its callback is not set.
bool PluginClient::HandleMessage(const platform::BusMessage& message) {
    if (message.name == kMsgActivate) {
        ReadSettings();
        if (onActivate) onActivate();
    } else if (message.name == kMsgRefresh) {
        if (onRefresh) onRefresh();
    } else if (message.name == kMsgReload) {
        if (onReload) onReload();
    } else if (message.name == kMsgClose) {
        // With no callback the answer is false, so the IDE is not told that a window closed.
        return onClose ? onClose() : false;
    } else {
        return false;
    }
    return true;
}

void PluginClient::HandlePending() {
    if (!endpoint_ || !endpoint_->IsOpen()) return;
    while (auto msg = endpoint_->Receive(0)) {
        bool handled = HandleMessage(*msg);
        // Sent after the handler has returned, so a sender that waits for the reply also waits for
        // the callback.
        if (msg->replyWanted) endpoint_->Reply(*msg, handled);
    }
}

}  // namespace asmide
