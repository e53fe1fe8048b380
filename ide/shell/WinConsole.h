#pragma once
// Starting and watching the IDE's outside programs: the compiler driver, run and waited for with
// a progress event, and the programmers, started without waiting and closed before the next one.
// Children get an argv vector with the program's full path, never a shell string; the working
// folder given is the child's alone (the IDE's own never changes).
#include "platform/Process.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

// Where the shell reports what it cannot do on this platform (keystrokes, window actions). The
// default writes one line to stderr; tests replace it.
using ShellLogSink = std::function<void(const std::string&)>;
void SetShellLog(ShellLogSink sink);
void ShellLog(const std::string& text);

// The outcome of one driver run.
struct ConsoleResult {
    platform::ProcessStatus status;
    bool cancelled = false;  // Cancel was asked while it ran
    int polls = 0;
};

class TConsole {
public:
    // Called after every fifth 100 ms poll (about twice a second) while the driver runs.
    std::function<void(TConsole&)> OnProgress;
    // Runs `folder`/`exeName` on `sourcePath` and waits. A source inside `folder` is passed by its
    // bare file name (the child runs in `folder`); any other by its full path.
    ConsoleResult Run(const fs::path& folder, const std::string& exeName, const fs::path& sourcePath);
    // The driver window's Cancel: asks the running driver to stop (SIGINT), as Ctrl-C does; it
    // then writes a cancelled result. Callable from OnProgress.
    void Cancel();
    bool Running() const { return process_ != nullptr; }

    static constexpr int kPollMs = 100;

private:
    platform::Process* process_ = nullptr;
    bool cancelled_ = false;
};

// The record of a started programmer, kept by its caller between calls.
struct TProcess {
    std::shared_ptr<platform::Process> process;
    std::uint32_t dwProcessId = 0;
    std::string ExeName;  // the program path, trimmed and lower-cased
    bool Empty() const { return !process; }
    void Clear() { *this = TProcess{}; }
};

inline constexpr int kStillActive = 259;

// Starts `exePath` with `args` in `workingFolder` (empty: the IDE's) without waiting; the record
// is cleared when it cannot be started.
// `detached`: the program gets a session of its own (a plug-in, which may outlive the IDE).
bool StartProcess(const fs::path& exePath, const std::vector<std::string>& args, TProcess& process,
                  const fs::path& workingFolder = {}, bool detached = false);
bool IsProcessRunning(TProcess& process);
// Asks the program to end (SIGTERM) and waits at most 2.5 s: 0 when it has ended (the record is
// then cleared), 259 while it still runs.
int CloseProcess(TProcess& process);
// Lets a started program run on as a program of its own: it is no longer ended with the record
// (nor with the IDE), and is reaped when it ends. The record is cleared.
void ReleaseProcess(TProcess& process);

// One item of a keystroke list: "alt+F", "ctrl+P", "X".
struct KeyStroke {
    int keyCode = 0;     // the first character of the key text, as a virtual-key code
    unsigned modifiers = 0;  // 1 Shift, 2 Alt, 4 Ctrl
    bool extended = false;
};
bool ParseKeyStroke(const std::string& item, KeyStroke& out);
std::vector<KeyStroke> ParseKeyList(const std::string& keyList);
// The window actions of an MPLAB option list: 1026 maximise, 1027 minimise, 1025 start.
std::vector<int> ParseMPLABOptions(const std::string& options);

// Types the key list into the started program's first window (X11 through XTest, see
// platform/DesktopKeys.h), waiting up to 2 s for the window with `idle` called between looks.
// Answers why nothing (or not everything) was sent, or "".
std::string SendKeys(TProcess& process, const std::string& keyList, void (*idle)(void*) = nullptr,
                     void* idleData = nullptr);
// Window actions into another program (MPLAB's maximise, minimise, start) have no portable form:
// the list is parsed and what would be done is logged.
void SetMPLABOptions(TProcess& process, const std::string& options);
// The same for a programmer whose process its caller holds on its own.
void SetMPLABOptions(const platform::Process& process, const std::string& options);

}  // namespace ide
