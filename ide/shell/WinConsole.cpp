/*
 * Runs outside programs in two ways. TConsole::Run blocks on a child it owns as a local, polling
 * it and raising progress events, while StartProcess hands a running child to a TProcess record
 * that the later calls query, type keys into, close or release. Each text list of keys or window
 * options is split at its commas, and pieces that do not parse are dropped. Failures to start a
 * program or send keys go to one replaceable log sink, guarded by a mutex.
 */
#include "ide/shell/WinConsole.h"

#include "platform/DesktopKeys.h"

#include "ide/shell/cUtilities.h"

#include <thread>
#include <csignal>
#include <iostream>
#include <mutex>

namespace ide {

namespace {

std::mutex gLogLock;
ShellLogSink& LogSink() {
    static ShellLogSink sink = [](const std::string& text) { std::cerr << "TarvelIDE: " << text << '\n'; };
    return sink;
}

// The file system's answer comes first, so a link and its target count as one folder. When it
// cannot confirm a match, as for a path that does not exist, the spellings are compared: "a/./b"
// still equals "a/b".
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

void SetShellLog(ShellLogSink sink) {
    std::lock_guard<std::mutex> lock(gLogLock);
    // An empty sink is replaced by one that does nothing, so ShellLog can call it without a check.
    LogSink() = sink ? std::move(sink) : ShellLogSink([](const std::string&) {});
}

void ShellLog(const std::string& text) {
    // The lock is held while the sink runs, which keeps messages from overlapping; a sink must
    // therefore not call ShellLog or SetShellLog itself.
    std::lock_guard<std::mutex> lock(gLogLock);
    LogSink()(text);
}

ConsoleResult TConsole::Run(const fs::path& folder, const std::string& exeName, const fs::path& sourcePath) {
    ConsoleResult result;
    cancelled_ = false;
    std::string argument = sourcePath.string();
    if (sourcePath.has_parent_path() && SameFolder(folder, sourcePath.parent_path()))
        argument = sourcePath.filename().string();
    platform::Process child;
    if (!child.Start(folder / exeName, {argument}, platform::ChildOutput::Null, folder)) {
        result.status = child.status();
        return result;
    }
    // Points at a local, so it has to be null again before this function returns; Cancel and
    // Running rely on that.
    process_ = &child;
    for (int counter = 1;; ++counter) {
        const bool ended = child.WaitFor(kPollMs);
        ++result.polls;
        // Tested before the loop ends, so a driver that ends during the fifth poll still gets its
        // event. A Cancel made from the event just signals the child, and polling goes on until it
        // has really ended.
        if (counter % 5 == 0 && OnProgress) OnProgress(*this);
        if (ended) break;
    }
    process_ = nullptr;
    result.status = child.status();
    result.cancelled = cancelled_;
    return result;
}

void TConsole::Cancel() {
    // Run resets this flag at its start, so a Cancel made between runs does not mark the next one.
    cancelled_ = true;
    if (process_) process_->Signal(SIGINT);
}

bool StartProcess(const fs::path& exePath, const std::vector<std::string>& args, TProcess& process,
                  const fs::path& workingFolder, bool detached) {
    auto child = std::make_shared<platform::Process>();
    child->SetDetached(detached);
    if (!child->Start(exePath, args, platform::ChildOutput::Null, workingFolder)) {
        process.Clear();
        ShellLog("cannot start " + exePath.string() + ": " + child->status().error);
        return false;
    }
    process.process = child;
    process.dwProcessId = static_cast<std::uint32_t>(child->pid());
    process.ExeName = LowerAscii(Trim(exePath.string()));
    return true;
}

bool IsProcessRunning(TProcess& process) { return process.process && process.process->Poll(); }

int CloseProcess(TProcess& process) {
    if (!process.process) {
        process.Clear();
        return 0;
    }
    if (process.process->Poll()) {
        // On a timeout the record is kept, so the caller can ask again with the same process.
        process.process->Terminate();
        // 25 passes of 100 ms, as long as a well-behaved program needs to save and go.
        if (!process.process->WaitFor(2500)) return kStillActive;
    }
    process.Clear();
    return 0;
}

void ReleaseProcess(TProcess& process) {
    if (process.process && process.process->Running())
        // The waiter holds the last reference: the record's end cannot end the program, and the
        // program's end is reaped, never left a zombie of a long-running IDE.
        std::thread([child = process.process] { child->Wait(); }).detach();
    process.Clear();
}

bool ParseKeyStroke(const std::string& item, KeyStroke& out) {
    platform::DesktopKey k;
    if (!platform::ParseDesktopKey(item, k)) return false;
    out = KeyStroke{};
    out.keyCode = k.virtualKey;
    // "ctrl+P" gives 4 and "alt+F" gives 2; both keys together give 6. Either one sets extended.
    out.modifiers = (k.alt ? 2u : 0u) | (k.ctrl ? 4u : 0u);
    out.extended = k.alt || k.ctrl;
    return true;
}

std::vector<KeyStroke> ParseKeyList(const std::string& keyList) {
    std::vector<KeyStroke> keys;
    std::string rest = Trim(keyList);
    if (rest.empty()) return keys;
    size_t p = 0;
    for (;;) {
        const size_t comma = rest.find(',', p);
        KeyStroke k;
        if (ParseKeyStroke(rest.substr(p, comma == std::string::npos ? std::string::npos : comma - p), k))
            keys.push_back(k);
        if (comma == std::string::npos) break;
        p = comma + 1;
    }
    return keys;
}

// Order and repeats are kept, and case and blanks do not matter: "Start = TRUE, minimize=false,
// maximize=true" gives 1025, 1026.
std::vector<int> ParseMPLABOptions(const std::string& options) {
    std::vector<int> actions;
    const std::string list = LowerAscii(options);
    size_t p = 0;
    for (;;) {
        const size_t comma = list.find(',', p);
        const std::string piece = Trim(list.substr(p, comma == std::string::npos ? std::string::npos : comma - p));
        const size_t eq = piece.find('=');
        if (eq != std::string::npos) {
            const std::string name = Trim(piece.substr(0, eq)), value = Trim(piece.substr(eq + 1));
            if (value == "true") {
                if (name == "maximize") actions.push_back(1026);
                else if (name == "minimize") actions.push_back(1027);
                else if (name == "start") actions.push_back(1025);
            }
        }
        if (comma == std::string::npos) break;
        p = comma + 1;
    }
    return actions;
}

std::string SendKeys(TProcess& process, const std::string& keyList, void (*idle)(void*), void* idleData) {
    // An empty answer also covers having nothing to do: no process in the record, or no usable key
    // in the list.
    if (process.Empty()) return {};
    std::vector<platform::DesktopKey> keys;
    for (const KeyStroke& k : ParseKeyList(keyList))
        keys.push_back(platform::DesktopKey{k.keyCode, (k.modifiers & 4) != 0, (k.modifiers & 2) != 0});
    if (keys.empty()) return {};
    // The programmer has a moment to open its window (the original waited half a second; a
    // program on this desktop may take longer to map its first window).
    const platform::DesktopKeysResult r = platform::SendDesktopKeys(process.process->pid(), keys, 2000, idle, idleData);
    const std::string why = platform::DescribeDesktopKeysResult(r);
    if (!why.empty()) ShellLog("keystrokes not sent: " + why);
    return why;
}

void SetMPLABOptions(TProcess& process, const std::string& options) {
    if (!process.Empty()) SetMPLABOptions(*process.process, options);
}

void SetMPLABOptions(const platform::Process&, const std::string& options) {
    for (int action : ParseMPLABOptions(options))
        ShellLog("MPLAB window action " + std::to_string(action) + " not performed on this platform");
}

}  // namespace ide
