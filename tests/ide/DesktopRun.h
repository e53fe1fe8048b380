#pragma once
// A private Xvfb display with openbox managing it, and the environment the programs a test starts
// inherit (their own home, settings and run-time folders), put back when the run ends. The
// desktop tests of both IDEs start from here.
#include "platform/Process.h"
#include "tests/ide/DesktopSession.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace desktoptest {

namespace fs = std::filesystem;

// Polls `done` every 20 ms until it holds or `ms` have passed.
inline bool WaitFor(const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

// Does `act` until `done` holds or `ms` have passed: an act that a busy machine lost (a key typed
// before the focus it needed had arrived, an activation the window manager dropped) is done again,
// after a longer wait each time (2 s, then doubled up to 30 s). Only for acts that do nothing more
// once they have had their effect (activating a window, answering a box that then goes, where
// `act` types only while that box is active).
inline bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int wait = 2000;; wait = std::min(wait * 2, 30000)) {
        if (done()) return true;
        act();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return done();
        if (WaitFor(done, std::min<int>(wait, static_cast<int>(left.count())))) return true;
    }
}

// Makes `w` the active window, asking the window manager again while it is not; done once the
// window manager says so and the keyboard focus is there too.
inline ::testing::AssertionResult ActivateWindow(Desktop& desk, WindowId w, int ms = testsupport::kEventWaitMs) {
    if (RepeatUntil([&] { desk.Activate(w); }, [&] { return desk.Active() == w && desk.Focus() == w; }, ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never active: " << desk.Describe();
}

// Types a key into `w` once the keyboard focus is there (it may still be on its way, as the window
// manager hands it over after a box or a window of another program goes): never into another
// window. The activation is not asked for here; a window that another has taken the focus from
// is a fault of its own, shown with the desktop's state.
inline ::testing::AssertionResult Press(Desktop& desk, WindowId w, unsigned long keysym, bool ctrl = false, bool alt = false,
                                        bool shift = false, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!desk.TypeInto(w, keysym, ctrl, alt, shift)) {
        if (std::chrono::steady_clock::now() >= until)
            return ::testing::AssertionFailure() << "the focus never came to the window for key 0x" << std::hex << keysym
                                                 << std::dec << ": " << desk.Describe();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
}

// One key of a row typed by Write or TypeUntil.
struct Stroke {
    unsigned long keysym = 0;
    bool ctrl = false, alt = false, shift = false;
};

// The strokes of plain text.
inline std::vector<Stroke> Strokes(const std::string& text) {
    std::vector<Stroke> out;
    for (const char c : text) {
        const Desktop::Key key = Desktop::KeyOf(c);
        out.push_back({key.keysym, false, false, key.shift});
    }
    return out;
}

// Plain text typed into `w` key by key, each as Press types it.
inline ::testing::AssertionResult Write(Desktop& desk, WindowId w, const std::string& text) {
    for (const Stroke& k : Strokes(text))
        if (auto typed = Press(desk, w, k.keysym, k.ctrl, k.alt, k.shift); !typed) return typed << " (text \"" << text << "\")";
    return ::testing::AssertionSuccess();
}

// Whether process `pid` still shows box `box`.
inline bool BoxShown(Desktop& desk, long pid, WindowId box) {
    const auto boxes = desk.BoxesOf(pid);
    return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
}

// Types `keys` into `w` until `done` holds. A row whose effect has not come once the program has
// read it (two pings of `w` answered: the toolkit hands the keys it has read to its widgets by the
// turn of its event loop after the second) and a wait is over (2 s, doubled up to 30 s) was lost,
// typed before the toolkit had moved its own focus to the widget that takes it; it is typed again,
// whole. A key waits for the X focus to be on `w` and is typed there only; the row stops as soon
// as `done` holds. So a row must do nothing more when typed again after a loss: replace a field
// whole (Ctrl+A first), go to a next tab whose effect is watched.
inline ::testing::AssertionResult TypeUntil(Desktop& desk, WindowId w, const std::vector<Stroke>& keys,
                                            const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto late = [&] { return std::chrono::steady_clock::now() >= until; };
    for (int wait = 2000;; wait = std::min(wait * 2, 30000)) {
        for (const Stroke& k : keys) {
            while (!done() && !desk.TypeInto(w, k.keysym, k.ctrl, k.alt, k.shift)) {
                if (late()) return ::testing::AssertionFailure() << "the focus never came back for the keys: " << desk.Describe();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (done()) return ::testing::AssertionSuccess();
        }
        // Asked again while a busy program does not answer; a window that went does not answer at
        // all, and `done` says whether its going was the effect.
        for (int answers = 0; answers < 2 && !done() && !late();)
            if (desk.Ping(w, 2000)) ++answers;
        if (!late()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            WaitFor(done, std::min<int>(wait, static_cast<int>(left.count())));
        }
        if (done()) return ::testing::AssertionSuccess();
        if (late()) return ::testing::AssertionFailure() << "the keys had no effect: " << desk.Describe();
    }
}

// The only box of process `pid`, once there is exactly one that is not `besides`; kNoWindow
// when none came within `ms`.
inline WindowId WaitForBox(Desktop& desk, long pid, WindowId besides = kNoWindow, int ms = testsupport::kEventWaitMs) {
    WindowId box = kNoWindow;
    WaitFor([&] {
        const auto boxes = desk.BoxesOf(pid);
        box = boxes.size() == 1 && boxes.front() != besides ? boxes.front() : kNoWindow;
        return box != kNoWindow;
    }, ms);
    return box;
}

// Answers box `box` of process `pid` with a key (Control, Alt, Shift held as asked): the box made
// active first, and the key typed into it once it has the focus, again (as TypeUntil does) when
// the program has read it and the box stays, the box made active again where another window took
// the focus. True once it has gone.
inline bool AnswerBox(Desktop& desk, long pid, WindowId box, unsigned long keysym, bool ctrl = false, bool alt = false,
                      int ms = testsupport::kEventWaitMs) {
    const auto gone = [&] { return !BoxShown(desk, pid, box); };
    return RepeatUntil(
        [&] {
            if (desk.Active() != box || desk.Focus() != box) desk.Activate(box);
            TypeUntil(desk, box, {{keysym, ctrl, alt, false}}, gone, 30000);
        },
        gone, ms);
}

// Another program takes the focus (a window of the test, mapped), keeps it for `holdMs` and gives
// it back (the window destroyed: the window manager returns the focus). `look` runs all the while.
// A window manager may keep the focus where it is when a window maps on a busy machine (the
// program that has it looks as if the user were still at work there): the other window is then
// made active as a task bar does. False when the other program never had the focus.
inline bool GoAwayAndReturn(Desktop& desk, int holdMs, const std::function<void()>& look) {
    const WindowId other = desk.MapOtherWindow();
    const auto otherActive = [&] {
        look();
        return desk.Active() == other;
    };
    const bool away = WaitFor(otherActive, 2000) || RepeatUntil([&] { desk.Activate(other); }, otherActive);
    if (away) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
        while (std::chrono::steady_clock::now() < until) {
            look();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    desk.Destroy(other);
    return away;
}

// The user goes away and comes back until `asked` holds: a longer absence each time (from one
// second up), so that a slow machine cannot make the absence too short to count (a toolkit takes
// a short one for none). False when it never held, or the other program never had the focus.
inline bool AwayUntil(Desktop& desk, const std::function<bool()>& asked, const std::function<void()>& look) {
    for (int holdMs = 1000; holdMs <= 64000; holdMs *= 2) {
        if (!GoAwayAndReturn(desk, holdMs, look)) return false;
        if (WaitFor(asked, 5 * holdMs)) return true;
    }
    return false;
}

// Another program changes `file` on disk: its new text and a write time `later` than the one it
// had reach it in one step (written beside it, then renamed over it). A program that looked
// between the steps of a plain write (the truncation, the text, the time set) would see two
// changes and ask twice.
inline void ChangeOnDisk(const fs::path& file, const std::string& text, std::chrono::seconds later = std::chrono::seconds(10)) {
    const fs::path next = testsupport::WriteFile(fs::path(file).concat(".next"), text);
    fs::last_write_time(next, fs::last_write_time(file) + later);
    fs::rename(next, file);
}

// The build number a side file (".qbi") holds in its [Version] section, -1 when none.
inline long BuildNumber(const fs::path& sideFile) {
    std::istringstream in(testsupport::ReadFile(sideFile));
    bool version = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') version = line == "[Version]";
        else if (version && line.rfind("Build=", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The environment a started program inherits, put back when the object goes.
class Environment {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DesktopRun {
public:
    static bool Available() { return fs::exists("/usr/bin/Xvfb") && fs::exists("/usr/bin/openbox"); }
    static bool DisplayAvailable() { return fs::exists("/usr/bin/Xvfb"); }

    // Starts the display and its window manager (none when `windowManager` is false); the programs
    // started afterwards find their home in `folder`/home and their run-time folder in
    // `folder`/run. Empty on success, else why not.
    std::string Start(const fs::path& folder, bool windowManager = true) {
        home_ = folder / "home";
        runtime_ = folder / "run";
        fs::create_directories(home_);
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        // A display of its own: a number no server holds, and the server's lock file naming our
        // server (another test may take the same number at the same moment: then the next one).
        for (int n = 300 + ::getpid() % 500, tries = 0; display_.empty() && tries < 100; ++n, ++tries) {
            const std::string number = std::to_string(n), lock = "/tmp/.X" + number + "-lock";
            if (fs::exists(lock) || fs::exists("/tmp/.X11-unix/X" + number)) continue;
            server_ = std::make_unique<platform::Process>();
            if (!server_->Start("/usr/bin/Xvfb", {":" + number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                                platform::ChildOutput::Null))
                return "Xvfb does not start";
            const auto ours = [&] {
                const std::string holder = testsupport::ReadFile(lock);
                return holder.find_first_not_of(" \n") != std::string::npos &&
                       std::stol(holder) == static_cast<long>(server_->pid()) && fs::exists("/tmp/.X11-unix/X" + number);
            };
            if (!WaitFor([&] { return ours() || server_->WaitFor(0); })) return "Xvfb never came up";
            if (ours()) display_ = ":" + number;
        }
        if (display_.empty()) return "no free display number";
        env_.Set("DISPLAY", display_);
        env_.Set("QT_QPA_PLATFORM", "xcb");
        env_.Set("HOME", home_.string());
        env_.Set("XDG_CONFIG_HOME", (home_ / ".config").string());
        env_.Set("XDG_DATA_HOME", (home_ / ".local/share").string());
        env_.Set("XDG_RUNTIME_DIR", runtime_.string());
        env_.Set("XDG_CURRENT_DESKTOP", "");
        desk_ = std::make_unique<Desktop>(display_);
        if (!WaitFor([&] { return desk_->Open(); })) return "the display does not open";
        if (!windowManager) return {};
        if (!manager_.Start("/usr/bin/openbox", {"--sm-disable"}, platform::ChildOutput::Null)) return "openbox does not start";
        if (!WaitFor([&] { return desk_->WindowManagerRuns(); })) return "openbox never managed the display";
        return {};
    }

    ~DesktopRun() {
        desk_.reset();  // before the display goes
        if (manager_.Running()) {
            manager_.Terminate();
            manager_.Wait();
        }
        if (server_ && server_->Running()) {
            server_->Terminate();
            server_->Wait();
        }
    }

    Desktop& desk() { return *desk_; }
    const fs::path& home() const { return home_; }
    const fs::path& runtime() const { return runtime_; }

private:
    fs::path home_, runtime_;
    std::string display_;
    std::unique_ptr<platform::Process> server_;
    platform::Process manager_;
    Environment env_;
    std::unique_ptr<Desktop> desk_;
};

}  // namespace desktoptest
