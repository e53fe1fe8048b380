// Typing in the IDE's main window on a large program: the generated 20,000-line source open in
// the real window (off-screen), typed into in bursts of five keys 120 ms apart with a pause of
// 700 ms after each burst, so that parses finish while the next burst is typed. A 1 ms heartbeat
// timer measures how long the window's thread was busy between two of its ticks (its processor
// time, and the wall time, which on a loaded machine also holds waits for a processor): a key
// pressed then waits that long. Prints the longest hold-ups and the keystrokes' own handling. Run by
// bench/ide-parse/run (not part of ctest).
#include "bench/ide_bench_program.h"
#include "ide/shell/UnitMain.h"
#include "platform/TempFolder.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the calling thread, in milliseconds: on a busy machine the wall time between
// two ticks also holds the time the thread waited for a processor.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
    if (window.GetCurrentFileName() != QString::fromStdString(source.string())) {
        std::fprintf(stderr, "the program did not open (%d tabs, current %s)\n", window.TabCount(),
                     window.GetCurrentFileName().toStdString().c_str());
        return 1;
    }
    // The first parse and the explorer's first filling are not part of typing.
    for (auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until || window.ParseRunning();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    editor.setCursorPosition(10000, 4);
    editor.setFocus();

    std::vector<double> holds, busy, keys;
    Clock::time_point last = Clock::now();
    double lastCpu = ThreadCpuMs();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double cpu = ThreadCpuMs();
        holds.push_back(Ms(now - last));
        busy.push_back(cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    const char* typed = "Var8 = Var8 + 1 ' typed in a burst, then a pause ";
    int next = 0;
    const int total = 50;
    // A loop of its own: the application's quit would close the window before it is measured.
    QEventLoop loop;
    std::function<void()> typeOne = [&] {
        const char c = typed[next % 50];
        const auto t0 = Clock::now();
        // Qt's key codes of printable ASCII are the upper-case characters.
        const int key = std::toupper(static_cast<unsigned char>(c));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&editor, &release);
        keys.push_back(Ms(Clock::now() - t0));
        ++next;
        if (next == total) {
            QTimer::singleShot(1500, &app, [&] { loop.quit(); });
            return;
        }
        QTimer::singleShot(next % 5 == 0 ? 700 : 120, &app, typeOne);
    };
    last = Clock::now();
    lastCpu = ThreadCpuMs();
    heartbeat.start();
    QTimer::singleShot(0, &app, typeOne);
    loop.exec();
    heartbeat.stop();

    std::sort(holds.begin(), holds.end());
    std::sort(busy.begin(), busy.end());
    std::sort(keys.begin(), keys.end());
    auto at = [](const std::vector<double>& v, double q) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(q * v.size()))]; };
    const auto over16 = [](const std::vector<double>& v) { return std::count_if(v.begin(), v.end(), [](double h) { return h > 16.0; }); };
    std::printf("ide typing: %d keys into %d lines, bursts of 5 at 120 ms, 700 ms pauses\n", total, editor.lines());
    std::printf("  window thread busy between two ticks: longest %.1f ms, 99th percentile %.1f ms, %ld times over 16 ms\n",
                busy.back(), at(busy, 0.99), static_cast<long>(over16(busy)));
    std::printf("  wall time between two ticks (with waits for a processor): longest %.1f ms, 99th percentile %.1f ms, %ld over 16 ms\n",
                holds.back(), at(holds, 0.99), static_cast<long>(over16(holds)));
    std::printf("  a keystroke's own handling: median %.2f ms, longest %.2f ms\n", at(keys, 0.5), keys.back());
    return 0;
}
