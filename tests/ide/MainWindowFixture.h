#pragma once
// Shared set-up of the main window's off-screen tests: the application, a private HOME with its
// XDG folders and runtime folder, and build/dist as the IDE's folder.
#include "ide/shell/UnitMain.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <qevent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace idetest {

namespace fs = std::filesystem;

// The off-screen application of a test binary (one at a time).
inline QApplication* MakeOffscreenApp(char* name) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR below `tmp`; answers the home folder.
inline fs::path UsePrivateHome(const fs::path& tmp) {
    const fs::path home = tmp / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    fs::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
    return home;
}

// The window's environment: `app` as its folder, the user's folders below `home`, its settings
// in `tmp`.
inline ide::TMainEnvironment MainEnv(const fs::path& home, const fs::path& tmp, const fs::path& app = testsupport::DistFolder()) {
    ide::TMainEnvironment env;
    env.appFolder = app;
    env.folders = ide::OSFolders::Below(home);
    env.folders.AppFolder = env.appFolder;
    env.registryFile = tmp / "TarvelIDE.ini";
    return env;
}

// A test suite over one off-screen application, made before its first test and gone after its last.
class OffscreenSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static char name[] = "ide_window_tests";
        app_ = MakeOffscreenApp(name);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    inline static QApplication* app_ = nullptr;
};

// Runs the event loop for `ms` milliseconds.
inline void Pump(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs the event loop until `done` or `ms` have passed; answers `done()`.
template <class Pred>
bool PumpUntil(Pred done, int ms = testsupport::kEventWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The user switches to another program and comes back: Qt tells the application that it is no
// longer active and then that it is active again, with the events its application state change
// sends (what the window system reports through the platform).
inline void ReturnFromAnotherProgram() {
    for (const bool active : {false, true}) {
        QEvent change(active ? QEvent::ApplicationActivate : QEvent::ApplicationDeactivate);
        QApplication::sendEvent(QApplication::instance(), &change);
        QApplicationStateChangeEvent state(active ? Qt::ApplicationActive : Qt::ApplicationInactive);
        QApplication::sendEvent(QApplication::instance(), &state);
    }
    QApplication::processEvents();
}

}  // namespace idetest
