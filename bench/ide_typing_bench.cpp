// Typing in the IDE's main window on a large program: the generated 20,000-line source open in
// the real window (off-screen), typed into in bursts of five keys 120 ms apart with a pause of
// 700 ms after each burst, so that parses finish while the next burst is typed. A 1 ms heartbeat
// timer measures how long the window's thread was held between two of its ticks: a key pressed
// then waits that long. Prints the longest hold-ups and the keystrokes' own handling times. Run by
// bench/ide-parse/run (not part of ctest).
#include "bench/ide_bench_program.h"
#include "ide/shell/UnitMain.h"
#include "platform/TempFolder.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ide_typing_bench <dist folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    platform::TempFolder tmp("tarvel-ide-typing-");
    const fs::path home = tmp.path() / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    fs::create_directories(tmp.path() / "run");
    setenv("XDG_RUNTIME_DIR", (tmp.path() / "run").c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const fs::path source = tmp.path() / "big.bas";
    {
        std::ofstream out(source);
        for (const std::string& line : idebench::WriteLargeProgram(tmp.path())) out << line << "\n";
    }
    ide::TMainEnvironment env;
    env.appFolder = fs::path(argv[1]);
    env.folders = ide::OSFolders::Below(home);
    env.folders.AppFolder = env.appFolder;
    env.registryFile = tmp.path() / "TarvelIDE.ini";
    ide::TMainForm window(env);
    window.ask = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; };
    window.Start(QString::fromStdString(source.string()));
    window.resize(1100, 720);
    window.show();
    QsciScintilla& editor = *window.Editor();
    // The first parse and the explorer's first filling are not part of typing.
    for (auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until || window.ParseRunning();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    editor.setCursorPosition(10000, 4);
    editor.setFocus();

    std::vector<double> holds, keys;
    Clock::time_point last = Clock::now();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        holds.push_back(Ms(now - last));
        last = now;
    });
    const char* typed = "Var8 = Var8 + 1 ' typed in a burst, then a pause ";
    int next = 0;
    const int total = 50;
    QTimer typist;
    typist.setTimerType(Qt::PreciseTimer);
    std::function<void()> typeOne = [&] {
        const char c = typed[next % 50];
        const auto t0 = Clock::now();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&editor, &release);
        keys.push_back(Ms(Clock::now() - t0));
        ++next;
        if (next == total) {
            QTimer::singleShot(1500, &app, [&] { app.quit(); });
            return;
        }
        QTimer::singleShot(next % 5 == 0 ? 700 : 120, &app, typeOne);
    };
    last = Clock::now();
    heartbeat.start();
    QTimer::singleShot(0, &app, typeOne);
    app.exec();
    heartbeat.stop();

    std::sort(holds.begin(), holds.end());
    std::sort(keys.begin(), keys.end());
    auto at = [](const std::vector<double>& v, double q) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * v.size()))]; };
    const long over = std::count_if(holds.begin(), holds.end(), [](double h) { return h > 16.0; });
    std::printf("ide typing: %d keys into %d lines, bursts of 5 at 120 ms, 700 ms pauses\n", total, editor.lines());
    std::printf("  window held up: longest %.1f ms, 99th percentile %.1f ms, %ld hold-ups over 16 ms\n", holds.back(),
                at(holds, 0.99), over);
    std::printf("  a keystroke's own handling: median %.2f ms, longest %.2f ms\n", at(keys, 0.5), keys.back());
    return 0;
}
