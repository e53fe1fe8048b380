// The assembler IDE's windows, driven off-screen with the real MPASMWIN and loader of this build.
// Screenshots land in the build folder.
#include "asmide/AboutDialog.h"
#include "asmide/Highlight.h"
#include "asmide/MainWindow.h"
#include "asmide/OptionsDialog.h"
#include "ide/shell/WinConsole.h"

#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"
#include "tests/ide/MarginMetrics.h"
#include "tests/ide/MenuKeys.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScreen>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <future>
#include <thread>

using namespace asmide;
namespace fs = std::filesystem;

namespace {

const char* kBad = "\tlist p=18f25k20\n\torg 0x40\nstart:\n\tmovwf COUNT\n\tbra start\n\tend\n";
const char* kGood = "\tlist p=18f25k20\nCOUNT equ 0x20\n\torg 0x40\nstart:\n\tmovlw 5\n\tmovwf COUNT\n\tbra start\n\tend\n";

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "asmide_gui_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            setenv(v, (tmp_.path() / "home").c_str(), 1);
        fs::create_directories(tmp_.path() / "home");
    }
    Environment Env(fs::path program = testsupport::DistFolder()) {
        Environment env;
        env.programFolder = std::move(program);
        env.databaseFolder = tmp_.path() / "db";
        env.registryFile = tmp_.path() / "CorvidIDE.ini";
        return env;
    }
    // A started window whose questions are answered with `answer` and recorded.
    std::unique_ptr<MainWindow> Open(const Environment& env, PluginClient& plugin) {
        auto w = std::make_unique<MainWindow>(env, plugin);
        w->ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            questions_.append(text);
            return answer_;
        };
        w->chooseFile = [this](bool, const QString& proposed, int* filter) {
            proposed_.append(proposed);
            if (filter) *filter = chosenFilter_;
            return chosen_;
        };
        w->Start();
        w->show();
        return w;
    }
    // A started window whose program folder holds a keyword file of these KEY blocks; the help it
    // opens is recorded in opened_, not shown.
    std::unique_ptr<MainWindow> OpenWithKeywords(const fs::path& program, const std::string& keys, PluginClient& plugin) {
        testsupport::WriteFile(program / "share" / "qbassembler" / "database.qbd", "DATABASE\n" + keys + "END DATABASE\n");
        auto w = Open(Env(program), plugin);
        EXPECT_FALSE(w->Database().databaseLoadError);
        w->openUrl = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
        return w;
    }
    // A started, active window showing `file`, the focus in its editor.
    std::unique_ptr<MainWindow> OpenOn(const fs::path& file, PluginClient& plugin) {
        return OpenOn(std::vector<fs::path>{file}, plugin);
    }
    // The same with `files` opened in turn, the last one shown.
    std::unique_ptr<MainWindow> OpenOn(const std::vector<fs::path>& files, PluginClient& plugin) {
        auto w = Open(Env(), plugin);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
        for (const fs::path& file : files) w->OpenFile(QString::fromStdString(file.string()));
        w->Editor()->setFocus();
        return w;
    }
    static void Shot(QWidget& w, const char* file) {
        QApplication::processEvents();
        w.grab().save(QString(ASMIDE_SHOT_DIR) + "/" + file);
    }
    // The only programmer an MPLAB entry of program `name` with `params` (a script that writes its
    // arguments into args.txt), then w/m.asm assembled and programmed (F11); the window once the
    // programmer has ended.
    std::unique_ptr<MainWindow> ProgramWithMplab(const std::string& name, const std::string& params, PluginClient& plugin) {
        const fs::path args = tmp_.path() / "args.txt";
        fs::remove(args);
        const fs::path prog = Write("tools/" + name, "#!/bin/sh\necho \"$@\" > '" + args.string() + "'\n");
        ::chmod(prog.c_str(), 0755);
        EXPECT_TRUE(OnlyProgrammer("MPLAB", name, tmp_.path() / "tools", params));
        const fs::path src = Write("w/m.asm", kGood);
        auto w = Open(Env(), plugin);
        w->OpenFile(QString::fromStdString(src.string()));
        EXPECT_TRUE(w->Assemble());
        w->ProgramCurrent();
        EXPECT_NE(w->ProgrammerProcess(), nullptr);
        if (w->ProgrammerProcess()) {
            EXPECT_TRUE(w->ProgrammerProcess()->Wait().Succeeded());
        }
        return w;
    }
    // The screen where a window lies, with the windows above it (the keyword hint among them).
    static void ScreenShot(QWidget& w, const char* file) {
        QApplication::processEvents();
        const QRect r = w.frameGeometry();
        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(QString(ASMIDE_SHOT_DIR) + "/" + file);
    }
    fs::path Write(const std::string& rel, const std::string& text) { return testsupport::WriteFile(tmp_.path() / rel, text); }
    // The settings of the next start hold one programmer entry, the current one.
    bool OnlyProgrammer(const std::string& name, const std::string& file, const fs::path& folder, const std::string& params) {
        platform::Registry reg("CorvidIDE", Env().registryFile);
        reg.WriteInt("AvailableProgrammer", "Count", 1);
        reg.WriteString("AvailableProgrammer\\0", "DisplayName", name);
        reg.WriteString("AvailableProgrammer\\0", "Filename", file);
        reg.WriteString("AvailableProgrammer\\0", "Hook", "");
        reg.WriteString("AvailableProgrammer\\0", "Path", folder.string());
        reg.WriteString("AvailableProgrammer\\0", "Params", params);
        reg.WriteString("Plugin\\QBAssembler\\CurrentProgrammer", "DisplayName", name);
        return reg.Save();
    }

    static QApplication* app_;
    platform::TempFolder tmp_{"asmgui-"};
    QStringList questions_;
    QMessageBox::StandardButton answer_ = QMessageBox::Yes;
    QString chosen_;
    int chosenFilter_ = 1;
    QList<QUrl> opened_;
    QStringList proposed_;  // the names the file dialogs were opened with
};

QApplication* GuiTest::app_ = nullptr;

// The item of the window's menus with that text (a user's click on it is its trigger()).
QAction* MenuItem(QMainWindow& w, const QString& text) {
    QList<QAction*> todo = w.menuBar()->actions();
    while (!todo.isEmpty()) {
        QAction* a = todo.takeFirst();
        if (a->menu()) todo += a->menu()->actions();
        else if (a->text() == text) return a;
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    static QAction none;
    return &none;
}

// A turn of the mouse wheel over the middle of the editor (a horizontal delta scrolls sideways).
void Wheel(QsciScintilla& ed, QPoint delta) {
    const QPointF at(ed.viewport()->width() / 2.0, ed.viewport()->height() / 2.0);
    QWheelEvent e(at, ed.viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ed.viewport(), &e);
}

// The editor reports its changes of caret, selection and view when it paints.
void Settle(QsciScintilla& ed) {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        ed.viewport()->repaint();
    }
}

TEST_F(GuiTest, FirstStartShowsOneUntitledTabWithItsHeader) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(screen.width() / 8, screen.height() / 8));
    EXPECT_EQ(w->geometry().size(), QSize(screen.width() / 8 * 6, screen.height() / 12 * 8));
    EXPECT_EQ(w->TabCount(), 1);
    EXPECT_EQ(w->TabCaption(0).toStdString(), "Untitled");
    EXPECT_EQ(w->windowTitle(), "Assembler - Untitled.asm");
    EXPECT_TRUE(w->Editor()->text(1).startsWith(";*  Name    : UNTITLED.ASM")) << w->Editor()->text(1).toStdString();
    EXPECT_TRUE(w->Editor()->text(2).contains("[select VIEW...EDITOR OPTIONS]"));
    EXPECT_EQ(w->StatusText(), "Ready");
    EXPECT_FALSE(w->ResultsVisible());
    EXPECT_GT(w->Database().size(), 50u);  // the shipped keyword file loaded
    Shot(*w, "asmide_startup.png");
}

TEST_F(GuiTest, AnErrorListsItsLineJumpsThereAndTheFixAssembles) {
    const fs::path bad = Write("My.Proj/Bad.asm", kBad);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(bad.string()));
    ASSERT_EQ(w->TabCount(), 2);
    EXPECT_EQ(w->windowTitle(), "Assembler - Bad.asm");

    EXPECT_FALSE(w->Assemble());
    EXPECT_EQ(w->StatusText(), "Assembler errors");
    EXPECT_EQ(w->StatusImageIndex(), 2);
    ASSERT_TRUE(w->ResultsVisible());
    ASSERT_GE(w->ResultsList()->count(), 1);
    const QString item = w->ResultsList()->item(0)->text();
    EXPECT_TRUE(item.startsWith("Error[113]   " + QString::fromStdString(bad.string()) + " 4 : ")) << item.toStdString();
    EXPECT_TRUE(item.contains("COUNT")) << item.toStdString();
    int line = 0, col = 0;
    w->Editor()->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(w->ErrorLine(), 4);
    EXPECT_NE(w->Editor()->markersAtLine(3), 0u);
    Shot(*w, "asmide_errors.png");

    // A click in the editor clears the mark; the result item brings it back.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->Editor()->viewport(), &press);
    EXPECT_EQ(w->ErrorLine(), 0);
    EXPECT_EQ(w->Editor()->markersAtLine(3), 0u);
    w->GotoResult(0);
    EXPECT_EQ(w->ErrorLine(), 4);

    // Fixed in the editor: assembling saves it, succeeds, and empties the undo history.
    w->Editor()->selectAll();
    w->Editor()->replaceSelectedText(kGood);
    EXPECT_TRUE(w->Editor()->isUndoAvailable());
    EXPECT_TRUE(w->Assemble());
    EXPECT_EQ(w->StatusText(), "Program assembled");
    EXPECT_EQ(w->StatusImageIndex(), 0);
    EXPECT_TRUE(fs::exists(bad.parent_path() / "Bad.hex"));
    EXPECT_FALSE(w->Editor()->isUndoAvailable());
    EXPECT_EQ(testsupport::ReadFile(bad), kGood);
}

// After a failed assembly every change of the caret, the selection or the text removes the error
// line, as a click does; a pure scroll, up and down or sideways, leaves it.
TEST_F(GuiTest, AnyChangeButAScrollRemovesTheErrorLine) {
    std::string text = kBad;
    for (int i = 0; i < 200; ++i) text += "; filler line\n";
    PluginClient plugin;
    auto w = OpenOn(Write("err/Bad.asm", text), plugin);
    QsciScintilla* ed = w->Editor();
    QTest::keyClick(ed, Qt::Key_F9);
    ASSERT_EQ(w->StatusText(), "Assembler errors");
    ASSERT_EQ(w->ErrorLine(), 4);
    auto settle = [&] { Settle(*ed); };
    auto wheel = [&](QPoint delta) { Wheel(*ed, delta); };
    const struct {
        const char* what;
        std::function<void()> act;
        bool removes;
    } cases[] = {
        {"scroll down", [&] { wheel(QPoint(0, -360)); }, false},
        {"scroll sideways", [&] { wheel(QPoint(-360, 0)); }, false},
        {"Down", [&] { QTest::keyClick(ed, Qt::Key_Down); }, true},
        {"Right", [&] { QTest::keyClick(ed, Qt::Key_Right); }, true},
        {"Shift+Left", [&] { QTest::keyClick(ed, Qt::Key_Left, Qt::ShiftModifier); }, true},
        {"typing", [&] { QTest::keyClicks(ed, "x"); }, true},
        {"Delete", [&] { QTest::keyClick(ed, Qt::Key_Delete); }, true},
    };
    for (const auto& c : cases) {
        w->GotoResult(0);
        settle();
        ASSERT_EQ(w->ErrorLine(), 4) << c.what;
        const int top = ed->firstVisibleLine();
        c.act();
        settle();
        if (c.removes) {
            EXPECT_EQ(w->ErrorLine(), 0) << c.what;
            EXPECT_EQ(ed->markersAtLine(3), 0u) << c.what;
        } else {
            EXPECT_EQ(w->ErrorLine(), 4) << c.what;
            EXPECT_NE(ed->markersAtLine(3), 0u) << c.what;
        }
        if (std::string(c.what) == "scroll down") {
            EXPECT_GT(ed->firstVisibleLine(), top) << "the wheel did not scroll";
        }
    }
}

TEST_F(GuiTest, AMissingAssemblerNamesItsPathAndStaleOutputsNeverCount) {
    const fs::path empty = tmp_.path() / "noasm";
    fs::create_directories(empty);
    const fs::path src = Write("p/ok.asm", kGood);
    Write("p/ok.err", "header\n");
    Write("p/ok.hex", ":00000001FF\n");
    PluginClient plugin;
    auto w = Open(Env(empty), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    questions_.clear();
    EXPECT_FALSE(w->Assemble());
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_[0], QString::fromStdString((empty / "MPASMWIN").string()));
    EXPECT_NE(w->StatusText(), "Program assembled");
}

TEST_F(GuiTest, ADottedSourceAssemblesAndStays) {
    const fs::path src = Write("a.b.asm", kGood);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    EXPECT_TRUE(w->Assemble());
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(fs::exists(tmp_.path() / "a.b.hex"));
    EXPECT_FALSE(fs::exists(tmp_.path() / "a.asm"));
}

TEST_F(GuiTest, F10AssemblesAndTheLoaderWritesTheBoard) {
    loadertest::BoardSimulator board;
    ASSERT_TRUE(board.ok());
    setenv("TARVEL_LOADER_PORT", board.PortPath().c_str(), 1);
    const fs::path src = Write("ok.asm", kGood);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    ASSERT_TRUE(w->AssembleAndProgram());
    ASSERT_NE(w->ProgrammerProcess(), nullptr);
    const auto status = w->ProgrammerProcess()->WaitOrStop(loadertest::LoaderFlowStop(board));
    unsetenv("TARVEL_LOADER_PORT");
    ASSERT_TRUE(status.Succeeded()) << status.Describe() << " " << loadertest::LoaderFlowFailure(board, status);
    const auto flash = board.Flash();
    ASSERT_GT(flash.size(), 0x43u);
    EXPECT_EQ(flash[0x40], 0x05);  // movlw 5
    EXPECT_EQ(flash[0x41], 0x0E);
    EXPECT_EQ(w->ProgrammerList().current().path, testsupport::DistFolder().string());
}

// A programmer that ends while the window runs on is reaped at once, not left a zombie until the
// next one starts.
TEST_F(GuiTest, AnEndedProgrammerIsReaped) {
    setenv("TARVEL_LOADER_PORT", (tmp_.path() / "no-such-port").c_str(), 1);
    const fs::path src = Write("ok.asm", kGood);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    // Without a display the loader reports the missing port and ends (a window would stay open).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    unsetenv("QT_QPA_PLATFORM");
    ASSERT_TRUE(w->AssembleAndProgram());
    qputenv("QT_QPA_PLATFORM", platform);
    unsetenv("TARVEL_LOADER_PORT");
    ASSERT_NE(w->ProgrammerProcess(), nullptr);
    const fs::path proc = "/proc/" + std::to_string(w->ProgrammerProcess()->pid());
    ASSERT_TRUE(fs::exists(proc));
    for (int i = 0; i < testsupport::kEventWaitMs / 10 && fs::exists(proc); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(proc)) << "the ended loader is still a process entry";
}

// The line-number margin holds the widest number of the file's largest line number, in the
// margin's own font, and widens as lines are added past 9999.
TEST_F(GuiTest, TheLineNumberMarginFitsFiveDigitNumbers) {
    std::string text;
    for (int i = 0; i < 9998; ++i) text += "\tnop\n";
    const fs::path src = Write("long.asm", text);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    QsciScintilla* ed = w->Editor();
    auto widest = [&](int digits) { return idetest::WidestLineNumber(*ed, digits) + idetest::kLineNumberPadding; };
    ASSERT_EQ(ed->lines(), 9999);
    EXPECT_GE(ed->marginWidth(0), widest(4));
    ed->append("\tnop\n\tnop\n");
    QApplication::processEvents();
    ASSERT_EQ(ed->lines(), 10001);
    EXPECT_GE(ed->marginWidth(0), widest(5));
}

TEST_F(GuiTest, F11WithoutAHexAsksAndYesAssemblesAndPrograms) {
    loadertest::BoardSimulator board;
    setenv("TARVEL_LOADER_PORT", board.PortPath().c_str(), 1);
    const fs::path src = Write("ok.asm", kGood);
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    questions_.clear();
    answer_ = QMessageBox::No;
    w->ProgramCurrent();
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_[0], "Quillbox Assembler is unable to locate 'ok.hex'. Do you want to assemble 'ok.asm' now?");
    EXPECT_EQ(w->ProgrammerProcess(), nullptr);
    answer_ = QMessageBox::Yes;
    w->ProgramCurrent();
    ASSERT_NE(w->ProgrammerProcess(), nullptr);
    const auto status = w->ProgrammerProcess()->WaitOrStop(loadertest::LoaderFlowStop(board));
    unsetenv("TARVEL_LOADER_PORT");
    ASSERT_TRUE(status.Succeeded()) << status.Describe() << " " << loadertest::LoaderFlowFailure(board, status);
    EXPECT_EQ(board.Flash()[0x40], 0x05);
}

// F9, F10 and F11 act whatever modifier keys are held with them, two or more among them.
TEST_F(GuiTest, FunctionKeysActWithAnyModifiers) {
    const fs::path tools = tmp_.path() / "tools";
    const fs::path prog = Write("tools/burn.sh", "#!/bin/sh\nexit 0\n");
    ::chmod(prog.c_str(), 0755);
    ASSERT_TRUE(OnlyProgrammer("Burner", "burn.sh", tools, "$hex-filename$"));
    PluginClient plugin;
    auto w = OpenOn(Write("fk/ok.asm", kGood), plugin);
    QsciScintilla* ed = w->Editor();
    answer_ = QMessageBox::No;
    const std::vector<Qt::KeyboardModifier> keys = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
    for (int set = 0; set < 16; ++set) {
        Qt::KeyboardModifiers held;
        for (int k = 0; k < 4; ++k)
            if (set & (1 << k)) held |= keys[k];
        const std::string what = "modifiers " + std::to_string(set);
        w->ShowStatus("Ready", kStatusNeutral);
        QTest::keyClick(ed, Qt::Key_F9, held);
        EXPECT_EQ(w->StatusText().toStdString(), "Program assembled") << "F9, " << what;
        fs::remove(tmp_.path() / "fk" / "ok.hex");
        questions_.clear();
        QTest::keyClick(ed, Qt::Key_F11, held);
        EXPECT_EQ(questions_.size(), 1) << "F11, " << what;
        w->ShowStatus("Ready", kStatusNeutral);
        QTest::keyClick(ed, Qt::Key_F10, held);
        EXPECT_EQ(w->StatusText().toStdString(), "Program assembled") << "F10, " << what;
        ASSERT_NE(w->ProgrammerProcess(), nullptr) << "F10, " << what;
        EXPECT_TRUE(w->ProgrammerProcess()->Wait().Succeeded()) << "F10, " << what;
    }
}

TEST_F(GuiTest, TheDropdownOffersFifteenProgrammersWithTheCurrentOneChecked) {
    platform::Registry reg("CorvidIDE", Env().registryFile);
    reg.WriteInt("AvailableProgrammer", "Count", 16);
    for (int i = 0; i < 16; ++i) {
        std::string key = "AvailableProgrammer\\" + std::to_string(i);
        reg.WriteString(key, "DisplayName", "Programmer " + std::to_string(i + 1));
        for (const char* v : {"Filename", "Hook", "Path", "Params"}) reg.WriteString(key, v, "");
    }
    reg.WriteString("Plugin\\QBAssembler\\CurrentProgrammer", "DisplayName", "programmer 3");
    ASSERT_TRUE(reg.Save());
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QMenu* menu = w->ProgrammerMenu();
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    int visible = 0;
    QStringList checked;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible()) continue;
        ++visible;
        if (a->isChecked()) checked.append(a->text());
    }
    EXPECT_EQ(visible, 15);
    EXPECT_EQ(checked, QStringList{"Programmer 3"});
    Shot(*menu, "asmide_dropdown.png");
    menu->hide();
}

TEST_F(GuiTest, KeystrokesForTheProgrammerSayWhyTheyCannotBeSent) {
    // A programmer with a keystroke list, started where there is no X11 desktop.
    const fs::path tools = tmp_.path() / "tools";
    const fs::path prog = Write("tools/burn.sh", "#!/bin/sh\nsleep 2\n");
    ::chmod(prog.c_str(), 0755);
    ASSERT_TRUE(OnlyProgrammer("Burner", "burn.sh", tools, "$hex-filename$ [ctrl+P, X]"));
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const fs::path src = Write("w/k.asm", kGood);
    Write("w/k.hex", ":00000001FF\n");
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(src.string()));
    w->ProgramCurrent();
    ASSERT_NE(w->ProgrammerProcess(), nullptr);
    EXPECT_EQ(w->StatusText(),
              "Keystrokes not sent: keystrokes need an X11 desktop (none here: Wayland, off-screen or no display)");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(GuiTest, AnMplabEntryIsGivenAProjectForTheHexFile) {
    PluginClient plugin;
    auto w = ProgramWithMplab("mplab", "maximize=false, start=true, mode=2", plugin);
    const fs::path project = tmp_.path() / "w" / "m.pjt";
    EXPECT_EQ(testsupport::ReadFile(tmp_.path() / "args.txt"), project.string() + "\n");
    const std::string text = testsupport::ReadFile(project);
    EXPECT_NE(text.find("m.hex"), std::string::npos) << text;
}

// "mplab.exe", the name older settings and programmer lists hold, is MPLAB as "mplab" is, in any
// letter case: a project for the HEX file as its only argument, and after the start its start
// options instead of the keystrokes in brackets.
TEST_F(GuiTest, AnMplabExeEntryIsMplabToo) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");  // keystrokes, if typed, would say why they cannot be sent
    std::vector<std::string> log;
    ide::SetShellLog([&](const std::string& line) { log.push_back(line); });
    for (const char* name : {"mplab", "mplab.exe", "MPLAB.EXE"}) {
        SCOPED_TRACE(name);
        log.clear();
        PluginClient plugin;
        auto w = ProgramWithMplab(name, "maximize=true [alt+p]", plugin);
        EXPECT_EQ(testsupport::ReadFile(tmp_.path() / "args.txt"), (tmp_.path() / "w" / "m.pjt").string() + "\n");
        EXPECT_NE(std::find(log.begin(), log.end(), "MPLAB window action 1026 not performed on this platform"), log.end());
        EXPECT_FALSE(w->StatusText().startsWith("Keystrokes not sent")) << w->StatusText().toStdString();
    }
    ide::SetShellLog(nullptr);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(GuiTest, FindAndReplaceStayWhereTheyAreTold) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QsciScintilla* ed = w->Editor();
    ed->setText("alpha x\nbeta x\ngamma x\n");
    ed->setCursorPosition(2, 0);
    questions_.clear();
    EXPECT_FALSE(w->FindNext("alpha", false, false, false));  // only above the caret: no wrap
    EXPECT_EQ(questions_, QStringList{"Search string 'alpha' not found"});
    EXPECT_TRUE(w->FindNext("alpha", false, false, true));
    EXPECT_EQ(ed->selectedText(), "alpha");

    ed->setSelection(1, 0, 2, 0);  // the line "beta x"
    EXPECT_EQ(w->ReplaceText("x", "Y", true, false, false, false), 1);
    EXPECT_EQ(ed->text(), "alpha x\nbeta Y\ngamma x\n");
    ed->setCursorPosition(1, 0);
    EXPECT_EQ(w->ReplaceText("x", "Z", true, false, false, false), 1);  // from the caret on
    EXPECT_EQ(ed->text(), "alpha x\nbeta Y\ngamma Z\n");
}

// Ctrl+Del with a selection is Edit > Delete; without one the editor's own.
TEST_F(GuiTest, CtrlDelDeletesTheSelection) {
    PluginClient plugin;
    auto w = OpenOn(Write("ed/del.asm", "alpha beta gamma\n"), plugin);
    idetest::ExpectCtrlDelIsEditDelete(*w->Editor());
}

// Every key of a menu item that the editor's own key map binds too runs the menu item while that
// is enabled.
TEST_F(GuiTest, TheMenusTakeTheirKeysBeforeTheEditor) {
    PluginClient plugin;
    auto w = OpenOn(Write("ed/keys.asm", "alpha beta gamma\n"), plugin);
    EXPECT_EQ(idetest::ExpectMenusTakeTheirKeys(*w, *w->Editor()), "Ctrl+A Ctrl+C Ctrl+Del Ctrl+V Ctrl+X Ctrl+Z");
}

// The text the Find and Replace dialogs start with, and F3: Find takes the selection, else the word
// before the caret on its line; Replace always that word; F3 searches for the selection, else for
// the last text, else opens Find with the word before the caret.
TEST_F(GuiTest, FindReplaceAndF3StartFromTheSelectionOrTheWordBeforeTheCaret) {
    PluginClient plugin;
    auto w = OpenOn(Write("ed/find.asm", "\tmovwf COUNT\n\tbra start\n\n\tclrf COUNT\n"), plugin);
    QsciScintilla* ed = w->Editor();
    // Presses the key and answers the dialog it opens: its find text, then Cancel ("-" when no
    // dialog opened).
    auto dialogText = [&](int key, Qt::KeyboardModifiers held) {
        QString seen = "-";
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<FindDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            auto* field = dlg->findChild<QLineEdit*>("FindWhat");
            seen = field ? field->text() : QString("?");
            dlg->reject();
        });
        look.start();
        w->activateWindow();  // back in front after the last dialog, as the window manager puts it
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
        QTest::keyClick(ed, static_cast<Qt::Key>(key), held);
        look.stop();
        return seen.toStdString();
    };
    ed->setCursorPosition(0, 12);  // after COUNT
    EXPECT_EQ(dialogText(Qt::Key_F, Qt::ControlModifier), "COUNT");
    EXPECT_FALSE(ed->hasSelectedText());
    ed->setCursorPosition(1, 6);  // inside "start"
    EXPECT_EQ(dialogText(Qt::Key_F, Qt::ControlModifier), "start");
    ed->setCursorPosition(2, 0);  // an empty line: the word above is not taken
    EXPECT_EQ(dialogText(Qt::Key_F, Qt::ControlModifier), "");
    ed->setSelection(1, 1, 1, 4);
    EXPECT_EQ(dialogText(Qt::Key_F, Qt::ControlModifier), "bra");
    ed->setSelection(0, 1, 0, 12);  // "movwf COUNT", the caret after COUNT
    EXPECT_EQ(dialogText(Qt::Key_R, Qt::ControlModifier), "COUNT");
    // F3 with nothing searched yet: Find opens with the word before the caret, on any line.
    ed->setCursorPosition(2, 0);
    EXPECT_EQ(dialogText(Qt::Key_F3, {}), "start");
    // F3 with a selection searches for it.
    ed->setSelection(0, 7, 0, 12);
    EXPECT_EQ(dialogText(Qt::Key_F3, {}), "-");
    int line = 0, col = 0;
    ed->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(ed->selectedText().toStdString(), "COUNT");
    // ... and then for the same text again.
    ed->setCursorPosition(0, 0);
    EXPECT_EQ(dialogText(Qt::Key_F3, {}), "-");
    ed->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(ed->selectedText().toStdString(), "COUNT");
}

TEST_F(GuiTest, TheReplaceDialogShowsItsShortcutsAsUnderlines) {
    FindDialog dlg(nullptr, true, "x");
    dlg.show();
    int labels = 0;
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (!label->text().contains('&')) continue;
        ++labels;
        // Without a partner the label paints its "&" as a character.
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
    EXPECT_EQ(labels, 2);
    Shot(dlg, "asmide_replace.png");
}

TEST_F(GuiTest, TheTabStripIsATabHighFromTheStart) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const int atStart = w->TabBar()->height();
    const fs::path file = Write("w/two.asm", kGood);
    w->OpenFile(QString::fromStdString(file.string()));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_GE(atStart, w->TabBar()->sizeHint().height());
    EXPECT_EQ(atStart, w->TabBar()->height());
    EXPECT_GE(atStart, 16);
    Shot(*w, "asmide_tabs.png");
    // The next start restores the toolbars before its first tab exists.
    w->close();
    w.reset();
    auto again = Open(Env(), plugin);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(again->TabBar()->height(), atStart);
    Shot(*again, "asmide_tabs_again.png");
}

// A right click on the toolbars shows the View > Toolbars menu: the three toolbars by their names
// and Large Icons, never the tab strip, which no menu can hide. The program and results panes'
// title strips carry their drop-down menus.
TEST_F(GuiTest, TheToolbarsMenuIsViewToolbarsAndTheTitleStripsHaveTheirMenus) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    const auto texts = [](QMenu& menu) {
        QStringList out;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) out << a->text().remove('&');
        return out;
    };
    const QStringList expected{"Standard", "Compile and Program", "Explorer History", "Large Icons"};
    std::unique_ptr<QMenu> popup(w->createPopupMenu());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "PopupToolbar");
    EXPECT_EQ(texts(*popup), expected);
    QMenu* bars = w->findChild<QMenu*>("PopToolbars");
    ASSERT_NE(bars, nullptr);
    emit bars->aboutToShow();
    EXPECT_EQ(texts(*bars), expected);
    EXPECT_TRUE(w->TabBar()->isVisibleTo(w.get()));
    for (const char* name : {"PopProgram", "PopResults"}) {
        auto* button = w->findChild<QToolButton*>(QString(name) + "Button");
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->menu(), nullptr) << name;
        EXPECT_EQ(button->menu()->objectName(), name);
    }
    QMenu* program = w->findChild<QMenu*>("PopProgram");
    emit program->aboutToShow();
    EXPECT_EQ(texts(*program).size(), 10) << texts(*program).join("|").toStdString();
    EXPECT_EQ(texts(*w->findChild<QMenu*>("PopResults")), QStringList{"Close Results"});
}

TEST_F(GuiTest, F1OpensTheGuideOrItsFolder) {
    const fs::path program = tmp_.path() / "prog";
    fs::create_directories(program);
    PluginClient plugin;
    auto w = Open(Env(program), plugin);
    QList<QUrl> opened;
    w->openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    auto f1 = [&] {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(Qt::Key_F1)) return a->trigger();
        ADD_FAILURE() << "no F1 command";
    };
    f1();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->StatusText(), "Help file not found: " + QString::fromStdString((program / "Docs" / "README.html").string()));
    fs::create_directories(program / "Docs");
    f1();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QString::fromStdString((program / "Docs").string())));
    Write("prog/Docs/README.html", "<html></html>\n");
    f1();
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QString::fromStdString((program / "Docs" / "README.html").string())));
    const fs::path own = Write("guide/asm.html", "<html></html>\n");
    w->Store().WriteString("Plugin\\QBAssembler\\Help", "File", own.string());
    f1();
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QString::fromStdString(own.string())));
}

QUrl Section(const fs::path& page, const QString& id) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    url.setFragment(id);
    return url;
}

// F1 pressed in the editor opens the help of the word before the caret, at the section of the
// guide its HELP names (with hints on, a first F1 shows the hint and the next one opens the
// help); elsewhere in the window F1 stays Help Topics.
TEST_F(GuiTest, F1InTheEditorOpensTheWordsSection) {
    const fs::path program = tmp_.path() / "prog";
    Write("prog/Docs/asm.html", "<h4 id=\"nop\">NOP</h4><h4 id=\"movlw\">MOVLW</h4>\n");
    Write("prog/Docs/README.html", "<html></html>\n");
    Write("outside.html", "<html></html>\n");
    PluginClient plugin;
    auto w = OpenWithKeywords(program,
                              "KEY (\"movlw\") HIGHLIGHTER = keywordasm HINT = \"<b>movlw</b> k\" HELP = \"Docs/asm.html\" -> \"movlw\"\n"
                              "  DEVICECORE = [DCALL] ENDKEY\n"
                              "KEY (\"nop\") HIGHLIGHTER = keywordasm HELP = \"Docs/asm.html\" -> \"nop\" DEVICECORE = [DCALL] ENDKEY\n"
                              "KEY (\"bra\") HIGHLIGHTER = keywordasm HELP = \"../outside.html\" -> \"x\" DEVICECORE = [DCALL] ENDKEY\n"
                              "KEY (\"goto\") HIGHLIGHTER = keywordasm HINT = \"goto k\" DEVICECORE = [DCALL] ENDKEY\n",
                              plugin);
    QList<QUrl>& opened = opened_;
    QsciScintilla* ed = w->Editor();
    ed->setText("\tnop\n\tmovlw 5\n\n\tbra start\n\tgoto start\n");
    ed->setFocus();
    const fs::path asmPage = program / "Docs" / "asm.html";
    // A word without a hint: its help at once; the caret in the middle of the word counts too.
    ed->setCursorPosition(0, 3);
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), Section(asmPage, "nop"));
    // After "movlw ": the first F1 shows the hint, the second opens the help and closes the hint.
    ed->setCursorPosition(1, 7);
    QTest::keyClick(ed, Qt::Key_F1);
    EXPECT_TRUE(w->HintVisible());
    EXPECT_EQ(w->HintWord(), "movlw");
    EXPECT_EQ(opened.size(), 1);
    ScreenShot(*w, "asmide_f1_hint.png");
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), Section(asmPage, "movlw"));
    EXPECT_FALSE(w->HintVisible());
    // Hints off: F1 opens the help at once.
    w->Options().showParamHint = false;
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_FALSE(w->HintVisible());
    w->Options().showParamHint = true;
    // A space typed after a word with a hint shows the hint; the next key closes it.
    ed->setCursorPosition(4, 5);
    QTest::keyClick(ed, Qt::Key_Space);
    EXPECT_EQ(ed->text(4), "\tgoto  start\n");
    EXPECT_TRUE(w->HintVisible());
    QTest::keyClick(ed, Qt::Key_Right);
    EXPECT_FALSE(w->HintVisible());
    // A word with a hint but no help, the line below a word (the previous word is on another
    // line), and help that would lead out of the program's folder open nothing.
    for (QPoint at : {QPoint(6, 4), QPoint(0, 2), QPoint(5, 3)}) {
        ed->setCursorPosition(at.y(), at.x());
        QTest::keyClick(ed, Qt::Key_F1);
        QTest::keyClick(ed, Qt::Key_F1);
    }
    EXPECT_EQ(opened.size(), 3);
    EXPECT_TRUE(w->StatusText().startsWith("Help file not found: ")) << w->StatusText().toStdString();
    // F1 anywhere else in the window is Help Topics.
    w->TabBar()->setFocus();
    QTest::keyClick(w->TabBar(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QString::fromStdString((program / "Docs" / "README.html").string())));
}

// F1 with no word before the caret on its line opens nothing, also when the line above ends in a
// keyword that has help: the word must stand on the caret's line. Hints on and off, on an empty
// line and on one of blanks only.
TEST_F(GuiTest, F1WithNoWordBeforeTheCaretOnItsLineOpensNothing) {
    const fs::path program = tmp_.path() / "prog";
    Write("prog/Docs/asm.html", "<h4 id=\"nop\">NOP</h4>\n");
    PluginClient plugin;
    auto w = OpenWithKeywords(
        program, "KEY (\"nop\") HIGHLIGHTER = keywordasm HELP = \"Docs/asm.html\" -> \"nop\" DEVICECORE = [DCALL] ENDKEY\n", plugin);
    QList<QUrl>& opened = opened_;
    QsciScintilla* ed = w->Editor();
    ed->setText("\tnop\n\n   \n");
    ed->setFocus();
    for (bool hints : {true, false}) {
        w->Options().showParamHint = hints;
        for (QPoint at : {QPoint(0, 1), QPoint(3, 2)}) {
            ed->setCursorPosition(at.y(), at.x());
            QTest::keyClick(ed, Qt::Key_F1);
            QTest::keyClick(ed, Qt::Key_F1);
            EXPECT_TRUE(opened.isEmpty()) << "hints " << hints << ", line " << at.y() << ": " << opened.value(0).toString().toStdString();
            EXPECT_FALSE(w->HintVisible());
            opened.clear();
        }
    }
    // The word itself, on its own line, still opens its help.
    ed->setCursorPosition(0, 4);
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), Section(program / "Docs" / "asm.html", "nop"));
}

// The keyword hint goes when the editor scrolls, up and down or sideways, and when the window's
// size changes.
TEST_F(GuiTest, ScrollingOrResizingHidesTheHint) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    QsciScintilla* ed = w->Editor();
    QString text = "\tgoto";
    for (int i = 0; i < 200; ++i) text += "\n; filler line";
    ed->setText(text);
    ed->setFocus();
    auto wheel = [&](QPoint delta) { Wheel(*ed, delta); };
    for (QPoint delta : {QPoint(0, -120), QPoint(-120, 0)}) {
        ed->setFirstVisibleLine(0);
        ed->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
        ed->setCursorPosition(0, 5);
        QTest::keyClick(ed, Qt::Key_Space);
        ASSERT_TRUE(w->HintVisible());
        const int top = ed->firstVisibleLine();
        const long left = ed->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
        wheel(delta);
        Settle(*ed);
        ASSERT_TRUE(ed->firstVisibleLine() != top || ed->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) != left)
            << "the wheel did not scroll";
        EXPECT_FALSE(w->HintVisible()) << delta.x() << "," << delta.y();
        ed->setText(text);
    }
    ed->setCursorPosition(0, 5);
    QTest::keyClick(ed, Qt::Key_Space);
    ASSERT_TRUE(w->HintVisible());
    w->resize(w->width() - 40, w->height() - 30);
    QApplication::processEvents();
    EXPECT_FALSE(w->HintVisible()) << "after a resize";
}

// The shipped keywords are PIC instructions and directives: DELAYMS, a word of the BASIC
// dialect, is not among them, so F1 on it in QBAssembler opens nothing. A keyword file of the
// user's that names DELAYMS's section of the guide opens that section of the built guide, as in
// the IDE.
TEST_F(GuiTest, F1OnDelaymsFollowsTheKeywordFiles) {
    PluginClient plugin;
    QList<QUrl> opened;
    // A started window with "DELAYMS 100" in the editor, the caret after the word.
    auto start = [&] {
        auto w = Open(Env(), plugin);
        w->openUrl = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
        w->Editor()->setText("\tDELAYMS 100\n");
        w->Editor()->setFocus();
        w->Editor()->setCursorPosition(0, 8);
        return w;
    };
    {
        auto w = start();
        EXPECT_FALSE(w->Database().FindItem("delayms"));
        QTest::keyClick(w->Editor(), Qt::Key_F1);
        QTest::keyClick(w->Editor(), Qt::Key_F1);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(w->HintVisible());
        w->close();
    }
    Write("db/user.qbd", "DATABASE\nKEY (\"DELAYMS\") HIGHLIGHTER = keyword HINT = \"<b>DELAYMS</b> ms\"\n"
                         "  HELP = \"Docs/devices.html\" -> \"delayms-pause\" DEVICECORE = [DCALL] ENDKEY\nEND DATABASE\n");
    auto w = start();
    QTest::keyClick(w->Editor(), Qt::Key_F1);
    EXPECT_TRUE(w->HintVisible());
    ScreenShot(*w, "asmide_f1_delayms_hint.png");
    QTest::keyClick(w->Editor(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), Section(testsupport::DistFolder() / "Docs" / "devices.html", "delayms-pause"));
    // The page as a browser shows it: the section is there by that id.
    QTextBrowser page;
    page.resize(900, 600);
    page.setSource(opened.last());
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(page.toPlainText().contains("DELAYMS, PAUSE"));
    Shot(page, "asmide_f1_delayms_help.png");
}

// The Options window's Help button opens the guide at the section about it, and the window stays.
TEST_F(GuiTest, OptionsHelpButtonOpensItsSection) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QList<QUrl> opened;
    w->openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        Shot(*dlg, "asmide_options_help.png");
        QPushButton* help = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
        if (help) help->click();
        else ADD_FAILURE() << "the Options window has no Help button";
        stayed = dlg->isVisible();
        dlg->reject();
    });
    w->ShowEditorOptions();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(opened.size(), 1);
    const fs::path ide = testsupport::DistFolder() / "Docs" / "ide.html";
    EXPECT_EQ(opened.last(), Section(ide, "qbassembler-options"));
    EXPECT_NE(testsupport::ReadFile(ide).find("<h3 id=\"qbassembler-options\">QBAssembler options</h3>"), std::string::npos);
}

TEST_F(GuiTest, PrintingNamesTheFileAndCountsThePages) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QString text;
    for (int i = 0; i < 90; ++i) text += QString("\tnop ; line %1\n").arg(i + 1);
    w->Editor()->setText(text);
    const QString pdf = QString::fromStdString((tmp_.path() / "print.pdf").string());
    ASSERT_TRUE(w->PrintToFile(pdf));
    const fs::path txt = tmp_.path() / "print.txt";
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    std::string out;
    platform::RunProcess("/usr/bin/pdftotext", {pdf.toStdString(), txt.string()});
    const std::string printed = testsupport::ReadFile(txt);
    EXPECT_NE(printed.find("Untitled.asm"), std::string::npos);
    EXPECT_NE(printed.find("Page 1 of 2"), std::string::npos) << printed.substr(0, 400);
    EXPECT_NE(printed.find("Page 2 of 2"), std::string::npos);
}

TEST_F(GuiTest, OptionsAndAboutLookRightAndSettingsWaitForTheEnd) {
    PluginClient plugin;
    const Environment env = Env();
    {
        auto w = Open(env, plugin);
        OptionsDialog dlg(w->Options(), env.programFolder.string(), w.get());
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Options");
        EXPECT_TRUE(dlg.lineNumbers->isChecked());
        EXPECT_EQ(dlg.rightGutterWidth->value(), 80);
        EXPECT_FALSE(dlg.stayOnTop->isChecked());
        Shot(dlg, "asmide_options.png");
        dlg.fullTitle->setChecked(true);
        w->Options() = dlg.Result();
        EXPECT_FALSE(fs::exists(env.registryFile));  // nothing is stored before the end

        AboutDialog* about = w->About();
        about->show();
        EXPECT_EQ(about->size(), QSize(333, 183));
        EXPECT_TRUE(about->VersionLabel()->text().startsWith("Version "));
        EXPECT_EQ(about->VersionLabel()->text(), "Version " + QString(TARVEL_VERSION) + ".0");
        Shot(*about, "asmide_about.png");
        about->hide();
        w->close();
    }
    platform::Registry reg("CorvidIDE", env.registryFile);
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadBool(kOptionsKey, "FullTitleFilename"), std::optional<bool>(true));
    EXPECT_EQ(reg.ReadDword("SymDatabase", "SymFormat"), std::optional<std::uint32_t>(2));
}

// u1.asm changed on disk while u3.asm is shown, then u1's tab chosen by each way there is besides
// Ctrl+Tab (which the desktop test types): Open of the file already open, and a tab clicked. The
// new text lands in u1's tab, unmodified, and u3 keeps its own. Before, it went into u3's.
TEST_F(GuiTest, EveryWayToATabReloadsItsChangedFileIntoThatTab) {
    const struct {
        const char* what;
        std::function<void(MainWindow&, const QString&)> choose;
    } cases[] = {
        {"Open of the file already open", [](MainWindow& w, const QString& u1) { w.OpenFile(u1); }},
        {"a tab clicked", [](MainWindow& w, const QString&) { w.TabBar()->setCurrentIndex(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path u1 = Write("tabs/u1.asm", "; one\n"), u3 = Write("tabs/u3.asm", "; three\n");
        PluginClient plugin;
        auto w = OpenOn({u1, u3}, plugin);
        ASSERT_EQ(w->TabCount(), 3);  // Untitled, u1, u3
        ASSERT_EQ(w->Editor()->text().toStdString(), "; three\n");
        const auto before = fs::last_write_time(u1);
        testsupport::WriteFile(u1, "; one\n; added\n");
        fs::last_write_time(u1, before + std::chrono::seconds(10));
        c.choose(*w, QString::fromStdString(u1.string()));
        ASSERT_EQ(w->CurrentTab(), 1);
        EXPECT_EQ(w->Editor()->text().toStdString(), "; one\n; added\n");
        EXPECT_FALSE(w->Editor()->isModified());
        EXPECT_TRUE(questions_.isEmpty()) << questions_.join(" | ").toStdString();
        w->SelectTab(2);
        EXPECT_EQ(w->Editor()->text().toStdString(), "; three\n");
        EXPECT_FALSE(w->Editor()->isModified());
        w->SelectTab(1);
        EXPECT_EQ(w->Editor()->text().toStdString(), "; one\n; added\n");
    }
}

// "Change..." of the default source folder, cancelled and then with a folder chosen: the focus
// is back on OK each time, so Return closes the options as accepted. Before, it stayed on
// Change..., and Return opened the folder dialog again.
// File > Print prints what the print dialog chose, where it chose: pages 2 to 3 of a four-page
// file into the PDF file named; a file that cannot be written is said in a box, not passed over
// in silence. The dialog is accepted as it stands and the printer it returns set as a user would
// have chosen. (Qt takes a printer name it does not know for PDF output, so a printer that cannot
// be reached is not made here: no print server runs in the tests.)
TEST_F(GuiTest, PrintGoesWhereTheDialogSaysOrSaysWhyNot) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QString text;
    for (int i = 0; i < 180; ++i) text += QString("\tnop ; line %1\n").arg(i + 1);
    w->Editor()->setText(text);
    // Each print dialog that comes up is accepted.
    std::function<void()> accept = [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->accept();
        QTimer::singleShot(20, w.get(), accept);
    };
    const fs::path pdf = tmp_.path() / "pages.pdf";
    const struct {
        const char* what;
        std::function<void(QPrinter&)> choose;
        std::string failure;
    } cases[] = {
        {"pages 2 to 3 into a file",
         [&](QPrinter& p) {
             p.setOutputFormat(QPrinter::PdfFormat);
             p.setOutputFileName(QString::fromStdString(pdf.string()));
             p.setPrintRange(QPrinter::PageRange);
             p.setFromTo(2, 3);
         },
         ""},
        {"a file that cannot be written",
         [&](QPrinter& p) {
             p.setOutputFormat(QPrinter::PdfFormat);
             p.setOutputFileName(QString::fromStdString((tmp_.path() / "none" / "x.pdf").string()));
         },
         "Unable to print on " + (tmp_.path() / "none" / "x.pdf").string() + ": the file cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        questions_.clear();
        w->preparePrinter = c.choose;
        QTimer::singleShot(0, w.get(), accept);
        w->PrintWithDialog();
        if (c.failure.empty()) {
            EXPECT_TRUE(questions_.isEmpty()) << questions_.join("|").toStdString();
        } else {
            EXPECT_EQ(questions_, QStringList{QString::fromStdString(c.failure)});
        }
    }
    if (!fs::exists("/usr/bin/pdftotext") || !fs::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    const fs::path txt = tmp_.path() / "pages.txt";
    platform::RunProcess("/usr/bin/pdftotext", {pdf.string(), txt.string()});
    const std::string printed = testsupport::ReadFile(txt);
    EXPECT_EQ(printed.find("Page 1 of 4"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Page 2 of 4"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Page 3 of 4"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Page 4 of 4"), std::string::npos) << printed;
}

TEST_F(GuiTest, AfterChangeTheFocusIsBackOnOk) {
    PluginClient plugin;
    const Environment env = Env();
    auto w = Open(env, plugin);
    const fs::path picked = tmp_.path() / "picked";
    fs::create_directories(picked);
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "a folder chosen" : "cancelled");
        OptionsDialog dlg(w->Options(), env.programFolder.string(), w.get());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, testsupport::kEventWaitMs));
        QPushButton* change = nullptr;
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == "Change...") change = b;
        ASSERT_NE(change, nullptr);
        QPushButton* ok = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        change->setFocus();
        ASSERT_EQ(dlg.focusWidget(), change);
        // Each folder dialog that comes up is counted: the first is cancelled or given the
        // folder, any later one cancelled.
        int answered = 0;
        QString startedIn;
        std::function<void()> answer = [&] {
            if (auto* folders = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                if (answered == 0) startedIn = folders->directory().absolutePath();
                if (++answered == 1 && choose) {
                    folders->setDirectory(QString::fromStdString(picked.string()));
                    QMetaObject::invokeMethod(folders, "accept");
                } else {
                    folders->reject();
                }
            }
            QTimer::singleShot(20, &dlg, answer);
        };
        QTimer::singleShot(0, &dlg, answer);
        std::string handedOver;
        dlg.onDefaultSourceFolder = [&](const std::string& folder) { handedOver = folder; };
        QTest::keyClick(change, Qt::Key_Space);
        ASSERT_EQ(answered, 1);
        // The folder dialog starts from the program's folder, whatever the default folder is.
        EXPECT_EQ(startedIn, QDir(QString::fromStdString(env.programFolder.string())).absolutePath());
        if (choose) {
            EXPECT_EQ(dlg.folderLabel->text().toStdString(), picked.string());
        }
        // The folder chosen goes to the program at once (it stands after a Cancel).
        EXPECT_EQ(handedOver, choose ? picked.string() : std::string());
        EXPECT_EQ(dlg.focusWidget(), ok);
        QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(answered, 1) << "Return opened the folder dialog again";
    }
}

// "Convert tabs to spaces" and the tab width hold in every tab, as the options say: in the
// Untitled of the start and in opened files, and, after Options changed them, in each of those
// and in a file opened afterwards (the editor keeps these settings with each document).
TEST_F(GuiTest, TabsToSpacesAndTheTabWidthHoldInEveryTab) {
    const fs::path a = Write("t/a.asm", "\tnop\n"), b = Write("t/b.asm", "\tnop\n"), c = Write("t/c.asm", "\tnop\n");
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    QsciScintilla* ed = w->Editor();
    ed->setFocus();
    ASSERT_TRUE(w->Options().spaceToTab);
    ASSERT_EQ(w->Options().tabWidth, 4);
    for (const fs::path& f : {a, b}) {
        chosen_ = QString::fromStdString(f.string());
        QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);  // File > Open
    }
    ASSERT_EQ(w->TabCount(), 3);
    SCOPED_TRACE("as the window starts");
    idetest::ExpectTabKeyInEveryTab(*w->TabBar(), *ed, "    ", 4);
    // View > Options: tabs kept as tabs, two columns wide; OK.
    QTest::mouseClick(w->TabBar(), Qt::LeftButton, {}, w->TabBar()->tabRect(1).center());
    bool changed = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->spaceToTab->setChecked(false);
        dlg->tabWidth->setValue(2);
        changed = true;
        dlg->accept();
    });
    MenuItem(*w, "&Options...")->trigger();
    ASSERT_TRUE(changed);
    ASSERT_FALSE(w->Options().spaceToTab);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    chosen_ = QString::fromStdString(c.string());
    QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w->TabCount(), 4);
    SCOPED_TRACE("after the change");
    idetest::ExpectTabKeyInEveryTab(*w->TabBar(), *ed, "\t", 2);
}

// View > Toolbars > Large Icons enlarges the Standard and Compile and Program toolbars; the History
// toolbar keeps its small images, at once and at the next start.
TEST_F(GuiTest, LargeIconsLeavesTheHistoryToolbarSmall) {
    PluginClient plugin;
    const Environment env = Env();
    {
        auto w = Open(env, plugin);
        QToolBar* standard = w->findChild<QToolBar*>("ToolbarStandard");
        QToolBar* history = w->findChild<QToolBar*>("ToolbarExpHistory");
        ASSERT_NE(standard, nullptr);
        ASSERT_NE(history, nullptr);
        QMenu* bars = w->findChild<QMenu*>("PopToolbars");
        ASSERT_NE(bars, nullptr);
        ASSERT_FALSE(w->Options().largeIcons);
        for (bool on : {true, false, true}) {
            SCOPED_TRACE(on ? "large icons" : "small icons");
            emit bars->aboutToShow();
            MenuItem(*w, "&Large Icons")->trigger();
            ASSERT_EQ(w->Options().largeIcons, on);
            EXPECT_EQ(standard->iconSize(), on ? QSize(24, 24) : QSize(16, 16));
            EXPECT_EQ(history->iconSize(), QSize(16, 16));
        }
        Shot(*w, "asmide_large_icons_history.png");
        ASSERT_TRUE(w->close());
    }
    auto w = Open(env, plugin);
    ASSERT_TRUE(w->Options().largeIcons);
    EXPECT_EQ(w->findChild<QToolBar*>("ToolbarStandard")->iconSize(), QSize(24, 24));
    EXPECT_EQ(w->findChild<QToolBar*>("ToolbarExpHistory")->iconSize(), QSize(16, 16));
}


// Large Icons draws every picture of the command toolbars at the large size, the drop-down
// "Assemble and Program" among them: the style gives its floppy disk at 16 pixels only, and an
// icon never draws larger than its largest picture, so it stayed small.
TEST_F(GuiTest, LargeIconsDrawsEveryCommandPictureLarge) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    QMenu* bars = w->findChild<QMenu*>("PopToolbars");
    ASSERT_NE(bars, nullptr);
    emit bars->aboutToShow();
    MenuItem(*w, "&Large Icons")->trigger();
    ASSERT_TRUE(w->Options().largeIcons);
    int seen = 0;
    QAction* both = nullptr;
    for (const char* name : {"ToolbarStandard", "ToolbarCompileProgram"}) {
        auto* bar = w->findChild<QToolBar*>(name);
        ASSERT_NE(bar, nullptr) << name;
        for (QAction* a : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button || a->icon().isNull()) continue;
            ++seen;
            if (a->text() == "Assemble and Program") {
                both = a;
                EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
            }
            EXPECT_EQ(button->iconSize(), QSize(24, 24)) << a->text().toStdString();
            EXPECT_EQ(a->icon().pixmap(button->iconSize()).size(), QSize(24, 24)) << a->text().toStdString();
        }
    }
    EXPECT_GE(seen, 4);
    ASSERT_NE(both, nullptr) << "no Assemble and Program button";
    EXPECT_EQ(both->icon().pixmap(QSize(24, 24)).size(), QSize(24, 24));
    EXPECT_EQ(both->icon().pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

// After a change of tab the status bar shows the caret of the file now shown, also when that
// caret stands at 1:1, where the editor reports no move.
TEST_F(GuiTest, TheStatusBarShowsTheCaretOfTheTabSwitchedTo) {
    const fs::path a = Write("w/a.asm", "; one\n; two\n; three\n"), b = Write("w/b.asm", "; one\n");
    PluginClient plugin;
    auto w = OpenOn(a, plugin);
    w->OpenFile(QString::fromStdString(b.string()));
    QTabBar* tabs = w->TabBar();
    auto tabOf = [&](const fs::path& file) {
        for (int i = 0; i < tabs->count(); ++i)
            if (QFileInfo(tabs->tabToolTip(i)).canonicalFilePath() == QFileInfo(QString::fromStdString(file.string())).canonicalFilePath())
                return i;
        ADD_FAILURE() << "no tab for " << file;
        return 0;
    };
    const int ta = tabOf(a), tb = tabOf(b);
    QLabel* caret = nullptr;
    for (QLabel* l : w->statusBar()->findChildren<QLabel*>())
        if (QRegularExpression("^ \\d+: \\d+ $").match(l->text()).hasMatch()) caret = l;
    ASSERT_NE(caret, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(ta).center());
    w->Editor()->setFocus();
    for (int i = 0; i < 2; ++i) QTest::keyClick(w->Editor(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->Editor(), Qt::Key_Right);
    Settle(*w->Editor());
    ASSERT_EQ(caret->text(), " 3: 4 ");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tb).center());
    EXPECT_EQ(caret->text(), " 1: 1 ");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(ta).center());
    EXPECT_EQ(caret->text(), " 3: 4 ");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tb).center());
    EXPECT_EQ(caret->text(), " 1: 1 ");
}

// The About box's link is underlined while the mouse is on it: moving on to the picture, the
// frame or the version label, or out of the link, takes the underline away.
TEST_F(GuiTest, TheAboutLinkLosesItsUnderlineWhenTheMouseLeavesIt) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    AboutDialog* about = w->About();
    about->show();
    QLabel* link = about->LinkLabel();
    auto move = [](QWidget* to, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, to->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    auto onLink = [&] {
        QEnterEvent enter(QPointF(3, 3), QPointF(link->mapTo(about, QPoint(3, 3))), QPointF(link->mapToGlobal(QPoint(3, 3))));
        QApplication::sendEvent(link, &enter);
        move(link, QPoint(4, 4));
        ASSERT_TRUE(link->font().underline());
    };
    auto leaveLink = [&] {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"onto the picture", [&] { leaveLink(); move(about, QPoint(200, 40)); }},
        {"onto the frame", [&] { leaveLink(); move(about, QPoint(0, about->height() / 2)); }},
        {"onto the version label", [&] { leaveLink(); move(about->VersionLabel(), QPoint(3, 3)); }},
        {"out of the link alone", [&] { leaveLink(); }},
        {"the picture without a leave", [&] { move(about, QPoint(200, 40)); }},
    };
    for (const auto& [way, go] : ways) {
        SCOPED_TRACE(way);
        onLink();
        go();
        EXPECT_FALSE(link->font().underline());
    }
    about->hide();
}

TEST_F(GuiTest, SaveAsHtmlOrRtfWritesAColouredCopyAndLeavesTheTabAlone) {
    const fs::path a = Write("x/prog.asm", "\tmovlw 5 ; <load>\n");
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    w->OpenFile(QString::fromStdString(a.string()));
    w->Editor()->append("\tbra start\n");
    ASSERT_TRUE(w->Editor()->isModified());
    const QString text = w->Editor()->text();
    auto* tabs = w->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    const QString tabText = tabs->tabText(tabs->currentIndex());

    // The chosen extension is replaced by the export's own.
    chosen_ = QString::fromStdString((tmp_.path() / "x/copy.asm").string());
    chosenFilter_ = 2;
    EXPECT_TRUE(w->DoFileSaveAs());
    chosen_ = QString::fromStdString((tmp_.path() / "x/copy.b.txt").string());
    chosenFilter_ = 3;
    EXPECT_TRUE(w->DoFileSaveAs());

    EXPECT_FALSE(fs::exists(tmp_.path() / "x/copy.asm"));
    const std::string html = testsupport::ReadFile(tmp_.path() / "x/copy.htm");
    EXPECT_NE(html.find("<title>copy.asm</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("<font size=\"2\">"), std::string::npos) << html;
    EXPECT_NE(html.find("; &lt;load&gt;</i></span>"), std::string::npos) << html;
    EXPECT_NE(html.find("bra"), std::string::npos) << html;
    const std::string rtf = testsupport::ReadFile(tmp_.path() / "x/copy.b.rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\fs16"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\info{\\title copy.b.txt}}"), std::string::npos) << rtf;

    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(a.string()));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), tabText);
    EXPECT_EQ(w->Editor()->text(), text);
    EXPECT_TRUE(w->Editor()->isModified());
    EXPECT_EQ(testsupport::ReadFile(a), "\tmovlw 5 ; <load>\n");
    EXPECT_TRUE(questions_.isEmpty()) << questions_.join("|").toStdString();

    // A copy that cannot be written says so and still leaves the tab alone.
    chosen_ = QString::fromStdString((tmp_.path() / "x/missing/copy.asm").string());
    chosenFilter_ = 2;
    EXPECT_FALSE(w->DoFileSaveAs());
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_TRUE(questions_[0].startsWith("Cannot save ")) << questions_[0].toStdString();
    EXPECT_TRUE(w->Editor()->isModified());
    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(a.string()));
}

// Close All and Exit close the tabs from the first one: Cancel at a modified first tab leaves every
// tab open, not that tab alone.
TEST_F(GuiTest, CloseAllAndExitCloseFromTheFirstTab) {
    const fs::path a = Write("c/a.asm", "\tnop\n"), b = Write("c/b.asm", "\tnop\n");
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    QsciScintilla* ed = w->Editor();
    ed->setFocus();
    QTest::keyClicks(ed, "x");  // the untitled first tab is modified
    w->OpenFile(QString::fromStdString(a.string()));
    w->OpenFile(QString::fromStdString(b.string()));
    ASSERT_EQ(w->TabCount(), 3);
    auto item = [&](const QString& text) { return MenuItem(*w, text); };
    answer_ = QMessageBox::Cancel;
    for (const char* command : {"Close &All", "E&xit"}) {
        questions_.clear();
        item(command)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(questions_, QStringList{"Do you want to save the changes made to Untitled.asm?"}) << command;
        EXPECT_EQ(w->TabCount(), 3) << command;
        EXPECT_TRUE(w->isVisible()) << command;
    }
}

// Save All, and the save that Assemble makes, clear the modified mark of every tab they wrote,
// not only of the current one.
TEST_F(GuiTest, SavingAllClearsEveryTabsMark) {
    const fs::path a = Write("s/a.asm", kGood), b = Write("s/b.asm", kGood);
    PluginClient plugin;
    auto w = OpenOn({a, b}, plugin);
    QTabBar* tabs = w->TabBar();
    QsciScintilla* ed = w->Editor();
    // Both files changed, each in its own tab, chosen with a click.
    auto editBoth = [&] {
        for (int tab : {1, 2}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_EQ(w->CurrentTab(), tab);
            ed->setFocus();
            ed->setCursorPosition(0, 0);
            QTest::keyClicks(ed, "; x");
            QTest::keyClick(ed, Qt::Key_Return);
            ASSERT_TRUE(tabs->tabText(tab).endsWith(" *")) << tabs->tabText(tab).toStdString();
        }
        ASSERT_TRUE(tabs->tabText(1).endsWith(" *"));
    };
    const struct {
        const char* what;
        std::function<void()> save;
    } saves[] = {
        {"Save All", [&] { MenuItem(*w, "Sa&ve All")->trigger(); }},
        {"F9", [&] { QTest::keyClick(ed, Qt::Key_F9); }},
    };
    for (const auto& s : saves) {
        editBoth();
        s.save();
        for (int tab : {1, 2}) EXPECT_FALSE(tabs->tabText(tab).endsWith(" *")) << s.what << ": " << tabs->tabText(tab).toStdString();
        EXPECT_EQ(testsupport::ReadFile(a).rfind("; x\n", 0), 0u) << s.what;
    }
    EXPECT_EQ(w->StatusText(), "Program assembled");
}

// Save All sends an edited tab that has no file to write through Save As, as Ctrl+S does: a new
// (Untitled) tab, and a tab whose file was deleted on disk. Cancel there stops Save All and keeps
// the tab's mark, and Save All enabled, while the edit is unsaved; a name chosen writes it there.
// Before, Save All passed the Untitled tab over and greyed itself, and wrote the deleted file
// again without asking.
TEST_F(GuiTest, SaveAllSendsATabWithoutAFileThroughSaveAs) {
    const struct {
        const char* what;
        int tab;              // the edited tab with no file to write (tab 0 is the first start's Untitled)
        bool deleteOnDisk;
    } cases[] = {{"an edited Untitled tab", 0, false}, {"a tab whose file was deleted", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = Write("all/a.asm", "; a\n"), b = Write("all/b.asm", "; b\n");
        PluginClient plugin;
        auto w = OpenOn({a, b}, plugin);
        ASSERT_EQ(w->TabCount(), 3);
        QsciScintilla* ed = w->Editor();
        // The tab without a file and b.asm are edited; b.asm is shown.
        for (int tab : {c.tab, 2}) {
            w->SelectTab(tab);
            ed->setCursorPosition(0, 0);
            QTest::keyClicks(ed, "; x");
            QTest::keyClick(ed, Qt::Key_Return);
        }
        if (c.deleteOnDisk) fs::remove(a);
        QAction* saveAll = MenuItem(*w, "Sa&ve All");
        proposed_.clear();
        chosen_.clear();  // Save As cancelled
        chosenFilter_ = 1;
        saveAll->trigger();
        ASSERT_EQ(proposed_.size(), 1) << "Save As was not offered";
        EXPECT_TRUE(w->TabCaption(c.tab).endsWith(" *")) << w->TabCaption(c.tab).toStdString();
        EXPECT_TRUE(saveAll->isEnabled()) << "Save All greyed while an edit is unsaved";
        EXPECT_EQ(fs::exists(a), !c.deleteOnDisk) << "the deleted file was written again without asking";
        // A name chosen: the tab's text is written there; every tab is saved and Save All greys.
        const fs::path chosen = tmp_.path() / "all" / "chosen.asm";
        chosen_ = QString::fromStdString(chosen.string());
        saveAll->trigger();
        EXPECT_EQ(testsupport::ReadFile(chosen).rfind("; x\n", 0), 0u) << testsupport::ReadFile(chosen);
        EXPECT_EQ(w->TabCaption(c.tab), "chosen");
        EXPECT_EQ(testsupport::ReadFile(b), "; x\n; b\n");
        for (int tab = 0; tab < w->TabCount(); ++tab) EXPECT_FALSE(w->TabCaption(tab).endsWith(" *")) << tab;
        EXPECT_FALSE(saveAll->isEnabled());
        EXPECT_TRUE(questions_.isEmpty()) << questions_.join(" | ").toStdString();
    }
}

// Yes to reload a tab that is not shown (the walk of every tab after the notice of a compile, and
// the save before assembling) takes its " *" away at once, and Save All greys when no other tab
// holds an edit. Before, both stayed until the tab was clicked.
TEST_F(GuiTest, ReloadingATabNotShownTakesItsMarkAway) {
    const fs::path a = Write("rl/a.asm", kGood), b = Write("rl/b.asm", kGood);
    const struct {
        const char* what;
        std::function<void(MainWindow&)> walk;
    } ways[] = {
        {"the tabs walked", [](MainWindow& w) { w.ReloadChangedFiles(); }},
        {"F9", [](MainWindow& w) { QTest::keyClick(w.Editor(), Qt::Key_F9); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        testsupport::WriteFile(a, kGood);
        PluginClient plugin;
        auto w = OpenOn({a, b}, plugin);
        QsciScintilla* ed = w->Editor();
        w->SelectTab(1);
        ed->setCursorPosition(0, 0);
        QTest::keyClicks(ed, "; x");
        w->SelectTab(2);  // b.asm shown, unedited
        ASSERT_TRUE(w->TabCaption(1).endsWith(" *"));
        QAction* saveAll = MenuItem(*w, "Sa&ve All");
        ASSERT_TRUE(saveAll->isEnabled());
        const auto before = fs::last_write_time(a);
        testsupport::WriteFile(a, std::string(kGood) + "; changed\n");
        fs::last_write_time(a, before + std::chrono::seconds(10));
        questions_.clear();
        answer_ = QMessageBox::Yes;
        way.walk(*w);
        ASSERT_EQ(questions_.size(), 1) << questions_.join(" | ").toStdString();
        EXPECT_EQ(w->TabCaption(1), "a");
        EXPECT_FALSE(saveAll->isEnabled());
        EXPECT_EQ(w->CurrentTab(), 2);
        w->SelectTab(1);
        EXPECT_EQ(ed->text().toStdString(), std::string(kGood) + "; changed\n");
    }
}

// The tabs carry images: image 2 on the current tab, image 3 (faded) on every other, whichever
// way the current tab changes (a new tab, a click, Ctrl+Tab, Close Page).
TEST_F(GuiTest, TheCurrentTabShowsImageTwoAndTheOthersImageThree) {
    const fs::path a = Write("img/a.asm", "; a\n"), b = Write("img/b.asm", "; b\n");
    PluginClient plugin;
    auto w = OpenOn({a, b}, plugin);
    QTabBar* tabs = w->TabBar();
    const auto imagesFollow = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int tab = 0; tab < w->TabCount(); ++tab) {
            EXPECT_EQ(w->TabImageIndex(tab), tab == w->CurrentTab() ? MainWindow::kCurrentTabImage : MainWindow::kOtherTabImage) << tab;
            EXPECT_FALSE(tabs->tabIcon(tab).isNull()) << tab;
        }
    };
    imagesFollow("opened");
    const QImage current = tabs->tabIcon(2).pixmap(16, 16).toImage(), other = tabs->tabIcon(0).pixmap(16, 16).toImage();
    EXPECT_NE(current, other) << "the two images look the same";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(w->CurrentTab(), 1);
    imagesFollow("a click");
    QTest::keyClick(w->Editor(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(w->CurrentTab(), 2);
    imagesFollow("Ctrl+Tab");
    MenuItem(*w, "C&lose Page")->trigger();
    ASSERT_EQ(w->TabCount(), 2);
    imagesFollow("Close Page");
}

// With upper-case keywords chosen, "asm" in any letter case is shown in upper case in the editor,
// as the exporter writes it, though the keyword file does not make it a keyword; other words that
// are no keywords keep their case. The text itself is not changed.
TEST_F(GuiTest, UpperCaseKeywordsShowAsmInUpperCase) {
    const fs::path a = Write("case/a.asm", "\tasm\n\tAsm\n\tmovlw 5\n\tcount\n");
    {
        platform::Registry reg("CorvidIDE", Env().registryFile);
        // Upper case, as the options store it (the three values go together).
        reg.WriteBool("SymDatabase", "SymAutoChange", true);
        reg.WriteDword("SymDatabase", "SymFormat", 4);
        reg.WriteBool("SymDatabase", "SymbolAutoHighlightMacro", true);
        ASSERT_TRUE(reg.Save());
    }
    PluginClient plugin;
    auto w = OpenOn(a, plugin);
    ASSERT_EQ(w->Database().symbolFormat, 3);
    QsciScintilla* ed = w->Editor();
    ed->recolor();
    const auto caseAt = [&](int line) {
        const long pos = ed->positionFromLineIndex(line, 1);
        const long style = ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
        return ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETCASE, static_cast<unsigned long>(style));
    };
    constexpr long kUpper = 1, kMixed = 0;
    EXPECT_EQ(caseAt(0), kUpper) << "asm";
    EXPECT_EQ(caseAt(1), kUpper) << "Asm";
    EXPECT_EQ(caseAt(2), kUpper) << "movlw";
    EXPECT_EQ(caseAt(3), kMixed) << "count";
    EXPECT_EQ(ed->text().toStdString(), "\tasm\n\tAsm\n\tmovlw 5\n\tcount\n");
    EXPECT_EQ(PresentToken("asm", TokenKind::Identifier, &w->Database()), "ASM");
}

// Ctrl+S writes a file back in the form it was read in, as TarvelIDE does: a Windows-1252 file
// with CR LF ends keeps every byte outside the edit (and the typed e acute becomes the code
// page's byte), a UTF-8 file stays UTF-8 with its LF ends. The editor shows the code page's
// characters.
TEST_F(GuiTest, CtrlSKeepsTheFilesEncodingAndLineEnds) {
    const idetest::SavedFormCase cases[] = {
        {"Windows-1252, CR LF", "; caf\xe9 \x80 \x9f\r\n\tnop ; na\xefve\r\n\tend\r\n",
         "; caf\xc3\xa9 \xe2\x82\xac \xc5\xb8\n\tnop ; na\xc3\xafve\n\tend\n",
         "; caf\xe9 \x80 \x9f\r\n\tnop ; na\xefve\r\n\tend\r\n; \xe9t\xe9"},
        {"UTF-8, LF", "; caf\xc3\xa9 \xe2\x82\xac\n\tnop\n\tend\n", "; caf\xc3\xa9 \xe2\x82\xac\n\tnop\n\tend\n",
         "; caf\xc3\xa9 \xe2\x82\xac\n\tnop\n\tend\n; \xc3\xa9t\xc3\xa9"},
        // The byte-order mark stays, and each line keeps its own end.
        {"UTF-8 with a byte-order mark, mixed ends", "\xef\xbb\xbf; caf\xc3\xa9\n\tnop\r\n\tend\r",
         "; caf\xc3\xa9\n\tnop\n\tend\n", "\xef\xbb\xbf; caf\xc3\xa9\n\tnop\r\n\tend\r; \xc3\xa9t\xc3\xa9"},
        // A NUL byte is shown and written back, with what follows it.
        {"a NUL byte", std::string("; a\0b\n\tnop\n\tend\n", 16), std::string("; a\0b\n\tnop\n\tend\n", 16),
         std::string("; a\0b\n\tnop\n\tend\n; \xc3\xa9t\xc3\xa9", 23)},
    };
    for (const idetest::SavedFormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = Write("e/enc.asm", c.bytes);
        PluginClient plugin;
        auto w = OpenOn(a, plugin);
        QsciScintilla* ed = w->Editor();
        idetest::ExpectCtrlSKeepsTheForm(ed, c, QString::fromUtf8("; \xc3\xa9t\xc3\xa9"),
                                         [&] { return testsupport::ReadFile(a); });
        w->close();
    }
}

// Save All, the save before Assemble and the quiet reload of a file changed on disk write and
// read the other tabs' documents without touching the current one: its caret, its selection and
// its scroll position stay where the user left them, and the next key lands there.
TEST_F(GuiTest, WritingOrReloadingAnotherTabLeavesTheCurrentCaretAlone) {
    std::string longText = "\tlist p=18f25k20\n";
    for (int i = 0; i < 80; ++i) longText += "\tnop\n";
    longText += "\tend\n";
    const fs::path a = Write("c/a.asm", kGood), b = Write("c/b.asm", longText);
    PluginClient plugin;
    auto w = OpenOn({a, b}, plugin);
    QTabBar* tabs = w->TabBar();
    QsciScintilla* ed = w->Editor();
    const int tabA = tabs->count() - 2, tabB = tabs->count() - 1;
    const auto editA = [&] {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabA).center());
        ed->setFocus();
        ed->setCursorPosition(0, 0);
        QTest::keyClicks(ed, "; x");
        QTest::keyClick(ed, Qt::Key_Return);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabB).center());
        ASSERT_EQ(w->CurrentTab(), tabB);
    };
    const struct {
        const char* what;
        std::function<void()> before, act;
    } cases[] = {
        {"Save All", editA, [&] { MenuItem(*w, "Sa&ve All")->trigger(); }},
        {"the save before F9", editA, [&] { QTest::keyClick(ed, Qt::Key_F9); }},
        {"a quiet reload before F9", [&] { testsupport::WriteFile(a, std::string(kGood) + "; changed\n");
                                           fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(5)); },
         [&] { QTest::keyClick(ed, Qt::Key_F9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ed->setFocus();
        ed->setFirstVisibleLine(30);
        ed->setCursorPosition(50, 1);
        c.act();
        int line = -1, col = -1;
        ed->getCursorPosition(&line, &col);
        EXPECT_EQ(line, 50);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(ed->firstVisibleLine(), 30);
        EXPECT_EQ(w->CurrentTab(), tabB);
    }
    EXPECT_EQ(testsupport::ReadFile(a), std::string(kGood) + "; changed\n");
    // The next key lands at the caret.
    ed->setFocus();
    QTest::keyClicks(ed, "q");
    EXPECT_EQ(ed->text(50).toStdString(), "\tqnop\n");
}

// Save As with a name typed without an extension (the dialog proposes names without one), and
// the HTML and RTF exports, which put their own extension on the name: a file of the name really
// written is not replaced without asking. No keeps it; Yes writes it.
TEST_F(GuiTest, SaveAsAsksBeforeReplacingTheFileReallyWritten) {
    const fs::path a = Write("r/src.asm", kGood);
    PluginClient plugin;
    auto w = OpenOn(a, plugin);
    const struct {
        const char* typed;
        int filter;
        const char* written;
    } cases[] = {
        {"r/other", 1, "r/other.asm"},
        {"r/other", 2, "r/other.htm"},
        {"r/other.asm", 3, "r/other.rtf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const fs::path target = Write(c.written, "keep\n");
        chosen_ = QString::fromStdString((tmp_.path() / c.typed).string());
        chosenFilter_ = c.filter;
        questions_.clear();
        answer_ = QMessageBox::No;
        MenuItem(*w, "S&ave As...")->trigger();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_EQ(questions_[0], QString::fromStdString(target.string()) + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(testsupport::ReadFile(target), "keep\n");
        questions_.clear();
        answer_ = QMessageBox::Yes;
        MenuItem(*w, "S&ave As...")->trigger();
        EXPECT_EQ(questions_.size(), 1);
        EXPECT_NE(testsupport::ReadFile(target), "keep\n");
    }
    EXPECT_EQ(testsupport::ReadFile(tmp_.path() / "r/other.asm"), kGood);
}

// The tabs show the file names without their extension, as TarvelIDE's do; a name without one
// shows whole.
TEST_F(GuiTest, TabsShowNamesWithoutTheirExtension) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    for (const char* name : {"prog.asm", "a.b.asm", "noext", "UPPER.ASM"})
        w->OpenFile(QString::fromStdString(Write(std::string("n/") + name, "\tnop\n").string()));
    EXPECT_EQ(w->TabCaption(0).toStdString(), "Untitled");
    EXPECT_EQ(w->TabCaption(1).toStdString(), "prog");
    EXPECT_EQ(w->TabCaption(2).toStdString(), "a.b");
    EXPECT_EQ(w->TabCaption(3).toStdString(), "noext");
    EXPECT_EQ(w->TabCaption(4).toStdString(), "UPPER");
    // Modified, saved as another name, saved again.
    QTest::mouseClick(w->TabBar(), Qt::LeftButton, {}, w->TabBar()->tabRect(1).center());
    w->Editor()->setFocus();
    QTest::keyClicks(w->Editor(), "x");
    EXPECT_EQ(w->TabCaption(1).toStdString(), "prog *");
    chosen_ = QString::fromStdString((tmp_.path() / "n" / "renamed.asm").string());
    MenuItem(*w, "S&ave As...")->trigger();
    EXPECT_EQ(w->TabCaption(1).toStdString(), "renamed");
    EXPECT_EQ(w->windowTitle().toStdString(), "Assembler - renamed.asm");
    Shot(*w, "asmide_tab_captions.png");
}

// A name typed without an extension in the Open dialog is looked for with ".asm".
TEST_F(GuiTest, TheOpenDialogAddsAsmToANameTypedWithoutIt) {
    const fs::path prog = Write("typed/prog.asm", "\tnop\n");
    PluginClient plugin;
    MainWindow w(Env(), plugin);  // the window's own Open dialog
    w.ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        questions_.append(text);
        return answer_;
    };
    w.Start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testsupport::kEventWaitMs));
    QStringList refused;
    bool typed = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refused << box->text();
            box->reject();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (typed) return dialog->reject();
            typed = true;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) return dialog->reject();
            name->setText(QString::fromStdString((tmp_.path() / "typed" / "prog").string()));
            // Pressed from a timer of its own: a message box the key brings up runs a loop of its
            // own, and this timer fires again only once its handler has returned.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
    });
    answer.start();
    w.Editor()->setFocus();
    QTest::keyClick(w.Editor(), Qt::Key_O, Qt::ControlModifier);
    answer.stop();
    EXPECT_TRUE(typed) << "no Open dialog";
    EXPECT_TRUE(refused.isEmpty()) << refused.join("|").toStdString();
    EXPECT_EQ(w.CurrentFileName().toStdString(), prog.string());
    w.close();
}

// Files dropped onto the editor open in tabs, the last one current; the file shown before goes on
// the history, so Back is at once there to return to it. Files open already are passed over.
TEST_F(GuiTest, DroppedFilesOpenAndBackReturns) {
    const fs::path a = Write("d/a.asm", "\tnop\n"), b = Write("d/b.asm", "\tnop\n"), c = Write("d/c.asm", "\tnop\n");
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    QAction* back = w->findChild<QToolBar*>("ToolbarExpHistory")->actions().value(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->text(), "Back");
    ASSERT_FALSE(back->isEnabled());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())), QUrl::fromLocalFile(QString::fromStdString(b.string())),
                   QUrl::fromLocalFile(QString::fromStdString(c.string()))});
    // As the desktop drags them in: onto the window, over the editor.
    const QPoint at = w->Editor()->viewport()->mapTo(w.get(), QPoint(40, 40));
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->windowHandle(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->windowHandle(), &drop);
    ASSERT_EQ(w->TabCount(), 4);
    EXPECT_EQ(w->CurrentFileName().toStdString(), c.string());
    EXPECT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(w->CurrentFileName().toStdString(), kUntitled);
    // A file that is open already is passed over.
    QApplication::sendEvent(w->windowHandle(), &enter);
    QApplication::sendEvent(w->windowHandle(), &drop);
    EXPECT_EQ(w->TabCount(), 4);
}

// Saving a new file proposes "Untitled" in the default folder the first time, and in the folder
// of the file saved last after that.
TEST_F(GuiTest, SaveAsStartsWhereTheLastFileWasSaved) {
    PluginClient plugin;
    auto w = Open(Env(), plugin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    QsciScintilla* ed = w->Editor();
    ed->setFocus();
    fs::create_directories(tmp_.path() / "saved");
    chosen_ = QString::fromStdString((tmp_.path() / "saved" / "first.asm").string());
    QTest::keyClicks(ed, "x");  // Save is there once the text changed
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(w->CurrentFileName().toStdString(), (tmp_.path() / "saved" / "first.asm").string());
    QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
    chosen_ = QString::fromStdString((tmp_.path() / "saved" / "second.asm").string());
    QTest::keyClicks(ed, "x");
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(proposed_.join("|").toStdString(), "Untitled|" + (tmp_.path() / "saved" / "Untitled").string());
}

TEST_F(GuiTest, ReopenedFilesComeBackInTheirOrder) {
    const fs::path a = Write("r/a.asm", "\tnop\n"), b = Write("r/b.asm", "\tnop\n");
    const Environment env = Env();
    PluginClient plugin;
    {
        auto w = Open(env, plugin);
        w->Options().openLastFile = true;
        w->OpenFile(QString::fromStdString(b.string()));
        w->OpenFile(QString::fromStdString(a.string()));
        w->close();
    }
    fs::remove(b);
    auto w = Open(env, plugin);
    // The untitled tab had no file; b is gone; a comes back and is current.
    ASSERT_EQ(w->TabCount(), 1);
    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(a.string()));
    EXPECT_EQ(w->FileHistory().items().front(), a.string());
}

TEST_F(GuiTest, AllTabsThatFitShowAtTheStart) {
    const Environment env = Env();
    PluginClient plugin;
    {
        auto w = Open(env, plugin);
        w->Options().openLastFile = true;
        for (int i = 0; i < 8; ++i)
            w->OpenFile(QString::fromStdString(Write("t/f" + std::to_string(i) + ".asm", "\tnop\n").string()));
        ASSERT_TRUE(w->close());
    }
    // Each start reopens the files before the window shows, and saves the layout it had.
    for (int start = 0; start < 3; ++start) {
        auto w = Open(env, plugin);
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(w->TabCount(), 8);
        QTabBar* tabs = w->TabBar();
        auto* row = w->findChild<QToolBar*>("ToolbarTab");
        ASSERT_NE(row, nullptr);
        int shown = 0, wanted = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            wanted += tabs->tabRect(i).width();
            if (tabs->rect().contains(tabs->tabRect(i))) ++shown;
        }
        ASSERT_LT(wanted, row->contentsRect().width()) << "the eight tabs do not fit the test's window";
        EXPECT_GE(row->width(), w->width() - 20) << "start " << start << ": the strip shares its row";
        EXPECT_EQ(shown, 8) << "start " << start << ": " << shown << " tabs shown, strip " << tabs->width() << " of "
                            << row->contentsRect().width() << " pixels";
        Shot(*w, ("asmide_tabs_at_start_" + std::to_string(start) + ".png").c_str());
        ASSERT_TRUE(w->close());
    }
}

TEST_F(GuiTest, AsAPluginItOpensTheIdesFileAndFollowsItsNotices) {
    const fs::path asmFile = Write("plug/prog.asm", "\tnop\n");
    const std::string mutex = "Mutex_gui_" + std::to_string(::getpid());
    const fs::path ini = Write("plug/QBAssembler.ini", "[STARTUP]\nMutexID=" + mutex + "\nManagerID=0\nPluginID=3\n[PROJECT]\nFileASM=" +
                                                           asmFile.string() + "\n");
    platform::SharedMutex held;
    ASSERT_TRUE(held.Open(mutex));
    PluginClient plugin;
    plugin.Detect({ini.string()});
    EXPECT_TRUE(plugin.isPlugin);
    auto w = Open(Env(), plugin);
    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(asmFile.string()));
    const int tabs = w->TabCount();

    // The IDE regenerates the file and sends its reload notice: the tab shows the new text.
    w->SelectTab(0);
    testsupport::WriteFile(asmFile, "\tnop\n\tnop\n");
    fs::last_write_time(asmFile, fs::last_write_time(asmFile) + std::chrono::seconds(2));
    platform::BusMessage reload;
    reload.name = kMsgReload;
    plugin.HandleMessage(reload);
    EXPECT_EQ(w->TabCount(), tabs);
    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(asmFile.string()));
    EXPECT_EQ(w->Editor()->text(), "\tnop\n\tnop\n");

    // Changed here and on disk: the user is asked, and No keeps the edits.
    w->Editor()->append("; mine\n");
    testsupport::WriteFile(asmFile, "\tclrf 0\n");
    fs::last_write_time(asmFile, fs::last_write_time(asmFile) + std::chrono::seconds(4));
    questions_.clear();
    answer_ = QMessageBox::No;
    plugin.HandleMessage(reload);
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_TRUE(w->Editor()->text().contains("; mine"));

    // The refresh notice selects the file's tab and opens no second one.
    w->SelectTab(0);
    platform::BusMessage refresh;
    refresh.name = kMsgRefresh;
    plugin.HandleMessage(refresh);
    EXPECT_EQ(w->TabCount(), tabs);
    EXPECT_EQ(w->CurrentFileName(), QString::fromStdString(asmFile.string()));
    held.Close();
    platform::SharedMemory::Remove(mutex);
}

}  // namespace

namespace {

// The real program, started by a stand-in for the IDE: it follows the refresh notice by asking
// for a fresh start-up file, and ends on the close message with its settings written.
TEST_F(GuiTest, TheRealProgramFollowsTheIdeAndStoresItsSettingsAtTheEnd) {
    const fs::path runtime = tmp_.path() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    platform::MessageEndpoint ide;
    ASSERT_TRUE(ide.Open()) << ide.error();

    const fs::path first = Write("ide/first.asm", "\tnop\n");
    const fs::path second = Write("ide/second.asm", "\tnop\n");
    const std::string mutex = "Mutex_real_" + std::to_string(::getpid());
    platform::SharedMutex held;
    ASSERT_TRUE(held.Open(mutex));
    auto iniText = [&](const fs::path& file) {
        return "[STARTUP]\nMutexID=" + mutex + "\nManagerID=" + std::to_string(ide.handle()) +
               "\nPluginID=5\n[PROJECT]\nFileASM=" + file.string() + "\n";
    };
    const fs::path ini = Write("ide/QBAssembler.ini", iniText(first));

    platform::Process program;
    ASSERT_TRUE(program.Start(testsupport::DistFolder() / "QBAssembler", {ini.string()}, platform::ChildOutput::Null));
    auto waiting = std::async(std::launch::async, [&program] { return program.Wait(); });

    // Wait for the program's endpoint, then tell it the IDE's source was parsed.
    platform::BusMessage refresh;
    refresh.name = kMsgRefresh;
    int reached = 0;
    for (int i = 0; i < testsupport::kEventWaitMs / 50 && reached == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        reached = ide.Broadcast(refresh);
    }
    ASSERT_EQ(reached, 1);
    auto request = ide.Receive(testsupport::kEventWaitMs);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->name, kMsgRefreshRequest);
    EXPECT_EQ(request->wParam, 5u);
    testsupport::WriteFile(ini, iniText(second));  // the IDE's current source changed
    ide.Reply(*request, true);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    platform::BusMessage close;
    close.name = kMsgClose;
    EXPECT_EQ(ide.Broadcast(close), 1);
    if (waiting.wait_for(testsupport::kEventWait) != std::future_status::ready) program.Terminate();
    const auto status = waiting.get();
    EXPECT_TRUE(status.Succeeded()) << status.Describe();
    unsetenv("XDG_RUNTIME_DIR");
    held.Close();
    platform::SharedMemory::Remove(mutex);

    platform::Registry reg("CorvidIDE", tmp_.path() / "home" / "VernadelUK" / "CorvidIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\FileHistory", "1"), std::optional<std::string>(second.string()));
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\FileHistory", "2"), std::optional<std::string>(first.string()));
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\Editor", "LastFile"), std::optional<std::string>(second.string()));
    EXPECT_EQ(reg.ReadBool("Plugin\\QBAssembler\\MainWindow", "Maximized"), std::optional<bool>(false));
}

}  // namespace
