#pragma once
// The real TarvelIDE as the desktop tests start and drive it: started on a file in a folder of
// its own, its window found by its title and made active, File > Exit typed, Ctrl+Tab round the
// tabs.
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace desktoptest {

// X key symbols of the keys these type: F and X (File > Exit), Tab (Ctrl+Tab), Z and S (a "z"
// saved).
constexpr unsigned long kIdeKeyF = 0x66, kIdeKeyX = 0x78, kIdeKeyTab = 0xff09, kIdeKeyZ = 0x7a, kIdeKeyS = 0x73;

// TarvelIDE started in `work` on `file`, its window named after it and active.
struct Ide {
    DesktopRun& run;
    platform::Process process;
    WindowId main = kNoWindow;

    Desktop& desk() { return run.desk(); }
    long pid() { return process.pid(); }
    // The compiler folder the settings name.
    bool SetCompilerFolder(const fs::path& folder) {
        platform::Registry reg("TarvelIDE", run.home() / ".config" / "VernadelUK" / "TarvelIDE.ini");
        reg.Load();
        reg.WriteString("Compiler", "Path", folder.string());
        return reg.Save();
    }
    ::testing::AssertionResult Start(const fs::path& work, const std::string& file) {
        if (!process.Start(testsupport::DistFolder() / "TarvelIDE", {file}, platform::ChildOutput::Null, work))
            return ::testing::AssertionFailure() << "TarvelIDE does not start";
        if (!Shows(file)) return ::testing::AssertionFailure() << "title " << desk().Title(main) << "; " << desk().Describe();
        // TypeUntil knows by pings when the window has read the keys typed.
        if (!desk().Ping(main, testsupport::kEventWaitMs)) return ::testing::AssertionFailure() << "the window answers no ping";
        return ActivateWindow(desk(), main);
    }
    bool Shows(const std::string& file) {
        return WaitFor([&] {
            main = desk().MainWindowOf(pid());
            return main != kNoWindow && desk().Title(main) == "Tarvel IDE - " + file;
        });
    }
    bool AnyBox() { return !desk().BoxesOf(pid()).empty(); }
    // File > Exit with keys (Alt+F, X): its first question, or kNoWindow when it asked none.
    WindowId Exit() {
        if (!Press(desk(), main, kIdeKeyF, false, true) || !Press(desk(), main, kIdeKeyX)) return kNoWindow;
        WindowId box = kNoWindow;
        WaitFor([&] {
            box = WaitForBox(desk(), pid(), kNoWindow, 0);
            return box != kNoWindow || process.WaitFor(0);
        });
        return box;
    }
    // The titles the window shows as Ctrl+Tab goes round its tabs, until each of `want` has been
    // shown and the title has changed twice as many times as `want` has titles (a tab more would
    // have been shown on the way). A file handed over is opened just after its start ends: a tab
    // still to come is waited for, a Ctrl+Tab that changed nothing typed again.
    std::set<std::string> TabFiles(const std::set<std::string>& want) {
        std::set<std::string> seen{desk().Title(main)};
        for (std::size_t changes = 0; changes < 2 * want.size() || !std::includes(seen.begin(), seen.end(), want.begin(), want.end());
             ++changes) {
            const std::string before = desk().Title(main);
            if (changes > 4 * want.size() + 4 || !TypeUntil(desk(), main, {{kIdeKeyTab, true}}, [&] { return desk().Title(main) != before; }))
                break;
            seen.insert(desk().Title(main));
        }
        return seen;
    }
};

// A desktop of its own, and TarvelIDE started there on `name`, a file in a folder of its own
// (`work`) that holds "a = 1": Start types "z" before the text and saves it (Ctrl+S, again while
// the keys are lost), which shows that the keys reach the editor; the file then holds "za = 1".
struct IdeOnSavedFile {
    IdeOnSavedFile(const std::string& tempPrefix, const std::string& name)
        : tmp(tempPrefix), work(tmp.path() / "w"), file(testsupport::WriteFile(work / name, "a = 1\n")), name(name) {}
    platform::TempFolder tmp;
    fs::path work, file;
    std::string name;
    DesktopRun run;
    Ide ide{run, {}, kNoWindow};

    ::testing::AssertionResult Start() {
        if (std::string why = run.Start(tmp.path()); !why.empty()) return ::testing::AssertionFailure() << why;
        if (auto started = ide.Start(work, name); !started) return started;
        if (auto typed = TypeUntil(run.desk(), ide.main, {{kIdeKeyZ}, {kIdeKeyS, true}},
                                   [&] { return testsupport::ReadFile(file) == "za = 1\n"; });
            !typed)
            return typed << " (\"z\" saved: " << testing::PrintToString(testsupport::ReadFile(file)) << ")";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace desktoptest
