// The IDE's main window, driven off-screen with the real driver, loader and board simulator of
// this build, a private HOME and XDG folders, and build/dist as the IDE's folder. Screenshots land
// in the build folder.
#include "ide/shell/UnitMain.h"
#include "ide/shell/BasicLexer.h"
#include "ide/shell/UnitAddProgrammer.h"
#include "ide/shell/UnitMainDialogs.h"
#include "ide/shell/UnitExplorer.h"
#include "ide/shell/UnitHint.h"
#include "ide/shell/UnitICD.h"
#include "ide/shell/UnitICDHost.h"
#include "ide/shell/UnitICDSerial.h"
#include "ide/shell/UnitICDMessage.h"
#include "ide/shell/cICDBuild.h"
#include "ide/shell/UnitResults.h"
#include "ide/shell/UnitSFR.h"
#include "ide/source-model/Explorer.h"
#include "ide/shell/cApplicationMutex.h"
#include "ide/shell/WinConsole.h"
#include "loader/cMMObject.h"
#include "platform/MessageBus.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/ICDTargetSimulator.h"
#include "tests/ide/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/ide/MarginMetrics.h"
#include "tests/ide/MenuKeys.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QDockWidget>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QTimer>
#include <QTreeWidget>
#include <QPainter>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QScrollBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <pty.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// QStrings as text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace ide;
namespace fs = std::filesystem;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static char name[] = "ide_main_gui_tests";
        app_ = idetest::MakeOffscreenApp(name);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override { home_ = idetest::UsePrivateHome(tmp_.path()); }
    TMainEnvironment Env() { return idetest::MainEnv(home_, tmp_.path()); }
    std::unique_ptr<TMainForm> Open(const QString& file = {}) { return Open(file, Env()); }
    std::unique_ptr<TMainForm> Open(const QString& file, const TMainEnvironment& env) {
        auto w = std::make_unique<TMainForm>(env);
        w->ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            questions_.append(text);
            QMessageBox::StandardButton a = answers_.isEmpty() ? answer_ : answers_.takeFirst();
            return a;
        };
        w->chooseFile = [this](bool, const QString&, int* filter) {
            if (filter) *filter = chosenFilter_;
            return chosen_;
        };
        w->execDialog = [this](QDialog& d) {
            if (dialogHook_) return dialogHook_(d);
            return int(QDialog::Rejected);
        };
        // What the help and the keyword hints open (the desktop's handler is never started).
        w->openUrl = [this](const QUrl& url) {
            opened_.append(url);
            return true;
        };
        w->Start(file);
        w->resize(1100, 720);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void Shot(QWidget& w, const char* file) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        w.grab().save(QString(IDE_SHOT_DIR) + "/" + file);
    }
    // The window with the keyword hint (a window of its own) drawn where it stands.
    static void ShotWithHint(TMainForm& w, const char* file) {
        Pump(200);  // faded in
        QPixmap shot = w.grab();
        QPainter painter(&shot);
        painter.drawPixmap(w.mapFromGlobal(w.HintWindow()->pos()), w.HintWindow()->grab());
        painter.end();
        shot.save(QString(IDE_SHOT_DIR) + "/" + file);
    }
    fs::path Write(const std::string& rel, const std::string& text) { return testsupport::WriteFile(tmp_.path() / rel, text); }
    fs::path CopyFirst(const std::string& rel = "w/first.bas") {
        return Write(rel, testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "first.bas"));
    }
    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
    static void Pump(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    template <class Pred>
    static bool PumpUntil(Pred done, int ms = testsupport::kEventWaitMs) { return idetest::PumpUntil(done, ms); }
    // The window active and the editor holding the focus, as when the user types into it: keys
    // then reach the editor through the window's shortcuts, as QTest types them.
    static bool FocusEditor(TMainForm& w) {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w, testsupport::kEventWaitMs)) return false;
        w.Editor()->setFocus();
        return PumpUntil([&] { return w.Editor()->hasFocus(); });
    }
    // The editor's pop-up menu (its right click), handed to `look` while it is open.
    static void WithEditorPopup(TMainForm& w, const std::function<void(QMenu&)>& look) {
        bool seen = false;
        QTimer::singleShot(50, &w, [&] {
            if (auto* menu = w.findChild<QMenu*>("PopProgram")) {
                seen = true;
                look(*menu);
                menu->close();
            }
        });
        emit w.Editor()->customContextMenuRequested(QPoint(20, 20));
        EXPECT_TRUE(seen) << "the editor's pop-up did not open";
    }
    static QAction* MenuItem(QMenu& menu, const QString& text) {
        for (QAction* a : menu.actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // The gutter's navigation and duplicate marks, by line (0-based).
    static std::vector<int> MarkedLines(QsciScintilla& editor) {
        std::vector<int> lines;
        for (int i = 0; i < editor.lines(); ++i)
            if (editor.markersAtLine(i) & (1 << kMarkNavigation)) lines.push_back(i);
        return lines;
    }
    // The status bar's caret panel ("Ln 1 : Col 1").
    static QLabel* CaretPanel(TMainForm& w) {
        for (QLabel* l : w.statusBar()->findChildren<QLabel*>())
            if (l->text().startsWith("Ln ")) return l;
        return nullptr;
    }
    // A click on the code explorer's entry `name`, as the user gives it.
    static void ClickExplorerItem(TMainForm& w, const QString& name) {
        QTreeWidget* tree = w.ExplorerForm()->tree();
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        emit tree->itemClicked(found[0], 0);
        Pump(50);
    }
    // A file that declares A twice, parsed (its duplicate marks in `duplicates`), then a click on
    // its declaration of Other in the explorer (line 3, one jump mark); the editor has the focus.
    std::unique_ptr<TMainForm> OpenDuplicatesAndJump(std::vector<int>& duplicates) {
        const fs::path src = Write("w/dup.bas", "DIM A AS BYTE\nDIM A AS WORD\nDIM Other AS BYTE\nA = 1\nOther = 2\n");
        auto w = Open(Q(src));
        duplicates.clear();
        if (!PumpUntil([&] { return !w->ParseRunning() && w->StatusText() == "Duplicate(s) found"; })) {
            ADD_FAILURE() << "no duplicates found";
            return w;
        }
        duplicates = MarkedLines(*w->Editor());
        ClickExplorerItem(*w, "Other");
        EXPECT_EQ(MarkedLines(*w->Editor()), std::vector<int>{2});
        EXPECT_TRUE(FocusEditor(*w));
        return w;
    }
    // A key as the window system delivers it to the editor (Shift's own release still says Shift).
    static void Key(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(type, key, mods);
        QApplication::sendEvent(w, &e);
    }

    static QApplication* app_;
    platform::TempFolder tmp_{"idemain-"};
    fs::path home_;
    QStringList questions_;
    QList<QMessageBox::StandardButton> answers_;
    QMessageBox::StandardButton answer_ = QMessageBox::Yes;
    QString chosen_;
    int chosenFilter_ = 1;
    std::function<int(QDialog&)> dialogHook_;
    QList<QUrl> opened_;
};

QApplication* MainWindowTest::app_ = nullptr;

const char* kBad = "DIM I AS BYTE\nI = 1\nGOTO Nowhere\n";

TEST_F(MainWindowTest, FirstStartShowsOneUntitledTabWithItsHeader) {
    auto w = Open();
    EXPECT_EQ(w->TabCount(), 1);
    EXPECT_EQ(w->TabCaption(0), "Untitled");
    EXPECT_EQ(w->windowTitle(), "Tarvel IDE - Untitled.bas");
    EXPECT_EQ(w->Editor()->text(1).left(38), "'*  Name    : UNTITLED.BAS            ");
    EXPECT_EQ(w->Editor()->text(1).trimmed().size(), 65);
    EXPECT_EQ(w->StatusText(), "Ready");
    EXPECT_FALSE(w->ResultsVisible());
    EXPECT_TRUE(w->isMaximized());  // first use
    // The debugger's place in the toolbar menu.
    EXPECT_EQ(w->IcdToolbarAction()->text(), "In Circuit Debug (ICD)");
    Shot(*w, "ide_startup.png");
}

// The new file of the start, like File > New, waits with the caret below its header, so the
// first key typed goes there and the header stays whole.
TEST_F(MainWindowTest, TheFirstKeyTypedGoesBelowTheHeaderOfANewFile) {
    auto w = Open();
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "at the start" : "File > New");
        ASSERT_EQ(ed->lines(), 12);
        ASSERT_NE(CaretPanel(*w), nullptr);
        EXPECT_TRUE(PumpUntil([&] { return CaretPanel(*w)->text() == "Ln 12 : Col 1"; })) << CaretPanel(*w)->text().toStdString();
        QTest::keyClicks(ed, "x");
        EXPECT_EQ(ed->text(0), "'" + QString(64, '*') + "\n");
        EXPECT_EQ(ed->text(11), "x");
        QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(w->TabCount(), 2 + round);
    }
}

// After a change of tab the status bar shows the caret of the file now shown.
TEST_F(MainWindowTest, TheStatusBarShowsTheCaretOfTheTabSwitchedTo) {
    const fs::path r1 = Write("w/r1.bas", "a = 1\nb = 2\nc = 3\n"), r2 = Write("w/r2.bas", "x = 1\n");
    auto w = Open(Q(r1));
    w->OpenFile(Q(r2));
    QTabBar* tabs = w->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(FocusEditor(*w));
    for (int i = 0; i < 2; ++i) QTest::keyClick(w->Editor(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->Editor(), Qt::Key_Right);
    // The editor tells of the caret's move as it next paints.
    ASSERT_TRUE(PumpUntil([&] { return CaretPanel(*w)->text() == "Ln 3 : Col 4"; }));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Shot(*w, "ide_tab_caret.png");
    EXPECT_EQ(CaretPanel(*w)->text(), "Ln 1 : Col 1");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    Shot(*w, "ide_tab_caret.png");
    EXPECT_EQ(CaretPanel(*w)->text(), "Ln 3 : Col 4");
}

TEST_F(MainWindowTest, F9CompilesFirstBasAndTheSideFileHoldsBuildOne) {
    const fs::path src = CopyFirst();
    auto w = Open(Q(src));
    ASSERT_EQ(w->GetCurrentFileName(), Q(src));
    ASSERT_TRUE(w->Compile()) << w->StatusText().toStdString();
    EXPECT_EQ(w->StatusText(), "Success : 138 program bytes used, 12 variable bytes used");
    EXPECT_EQ(w->StatusImage(), msiNeutral);
    EXPECT_EQ(w->ResultsForm()->TitleText(), "Compilation Success for Target Device 18F25K20 (64 MHz)");
    EXPECT_TRUE(w->ResultsVisible());
    EXPECT_TRUE(fs::exists(src.parent_path() / "first.hex"));
    const std::string qbi = testsupport::ReadFile(src.parent_path() / "first.qbi");
    EXPECT_NE(qbi.find("Build=1\n"), std::string::npos) << qbi;
    EXPECT_FALSE(w->Editor()->isUndoAvailable());  // ClearUndo
    Shot(*w, "ide_success.png");
}

// A preamble that cannot be written (a folder in its place) stops F9 before the driver runs: the
// user is told why, the status line and the cursor are as they were, and once the folder is gone
// the next F9 compiles.
TEST_F(MainWindowTest, F9WithAPreambleThatCannotBeWrittenSaysSoAndCompilesNothing) {
    const fs::path src = CopyFirst();
    const fs::path preamble = src.parent_path() / "first.kvr";
    fs::create_directories(preamble / "keep");
    auto w = Open(Q(src));
    ASSERT_TRUE(FocusEditor(*w));
    const QString before = w->StatusText();
    const int beforeImage = w->StatusImage();
    int finished = 0;
    QObject::connect(w.get(), &TMainForm::compileFinished, [&](bool) { ++finished; });
    questions_.clear();
    QTest::keyClick(w->Editor(), Qt::Key_F9);
    ASSERT_EQ(questions_.size(), 1) << questions_.join(" | ").toStdString();
    EXPECT_TRUE(questions_[0].startsWith("Cannot create file \"" + Q(preamble) + "\". ")) << questions_[0].toStdString();
    EXPECT_GT(questions_[0].size(), ("Cannot create file \"" + Q(preamble) + "\". ").size());
    EXPECT_FALSE(fs::exists(src.parent_path() / "first.kve"));  // no driver ran
    EXPECT_FALSE(fs::exists(src.parent_path() / "first.hex"));
    EXPECT_TRUE(fs::is_directory(preamble / "keep"));
    EXPECT_EQ(w->StatusText(), before);
    EXPECT_EQ(w->StatusImage(), beforeImage);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(finished, 1);

    fs::remove_all(preamble);
    questions_.clear();
    QTest::keyClick(w->Editor(), Qt::Key_F9);
    EXPECT_TRUE(questions_.isEmpty()) << questions_.join(" | ").toStdString();
    EXPECT_EQ(w->StatusText(), "Success : 138 program bytes used, 12 variable bytes used");
    EXPECT_TRUE(fs::exists(src.parent_path() / "first.hex"));
}

// After F9 the keys go to the editor again, whatever the compile showed: the success panel, no
// pane at all (full summary off), or the list of errors.
TEST_F(MainWindowTest, AfterF9TheKeysGoToTheEditorAgain) {
    const fs::path good = CopyFirst(), bad = Write("w/bad.bas", kBad);
    auto w = Open(Q(good));
    w->OpenFile(Q(bad));
    QsciScintilla* ed = w->Editor();
    struct Case {
        fs::path file;
        bool fullSummary;
        const char* status;
    };
    const Case cases[] = {
        {good, true, "Success : 138 program bytes used, 12 variable bytes used"},
        {good, false, "Success : 138 program bytes used, 12 variable bytes used"},
        {bad, true, "Compilation errors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + (c.fullSummary ? " with the full summary" : " without it"));
        w->ActivateFile(Q(c.file));
        w->Options().FullSummary = c.fullSummary;
        ASSERT_TRUE(FocusEditor(*w));
        QTest::keyClick(ed, Qt::Key_F9);
        ASSERT_EQ(w->StatusText(), c.status);
        EXPECT_EQ(QApplication::focusWidget(), ed);
        // What the user types next lands in the source.
        const int before = ed->length();
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Z);
        EXPECT_EQ(ed->length(), before + 1);
        ed->undo();
    }
}

// File > New and Close All make an untitled file that holds only its header and is unmodified,
// as the one of the start: no " *", nothing to save, and F9 on another file compiles without a
// Save As for it.
TEST_F(MainWindowTest, ANewUntitledFileWithOnlyItsHeaderIsUnmodified) {
    const fs::path src = CopyFirst();
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    auto fileItem = [&](const QString& text) {
        for (QAction* a : w->menuBar()->actions())
            if (a->text() == "&File")
                for (QAction* item : a->menu()->actions())
                    if (item->text() == text) return item;
        ADD_FAILURE() << "no File item " << text.toStdString();
        return static_cast<QAction*>(nullptr);
    };
    auto expectUnmodifiedUntitled = [&] {
        EXPECT_EQ(w->GetCurrentFileName(), "Untitled.bas");
        EXPECT_EQ(w->TabCaption(w->Tabs()->currentIndex()), "Untitled");
        EXPECT_FALSE(ed->isModified());
        EXPECT_FALSE(fileItem("&Save")->isEnabled());
        EXPECT_EQ(ed->text(1).left(38), "'*  Name    : UNTITLED.BAS            ");
    };
    QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);  // File > New
    ASSERT_EQ(w->TabCount(), 2);
    expectUnmodifiedUntitled();
    EXPECT_FALSE(fileItem("Sa&ve All")->isEnabled());

    // F9 on the other file: the untouched Untitled asks for no name (the dialog would be cancelled).
    QTest::mouseClick(w->Tabs(), Qt::LeftButton, {}, w->Tabs()->tabRect(0).center());
    ASSERT_EQ(w->GetCurrentFileName(), Q(src));
    ASSERT_TRUE(FocusEditor(*w));
    int asked = 0;
    w->chooseFile = [&](bool, const QString&, int*) {
        ++asked;
        return QString();
    };
    QTest::keyClick(ed, Qt::Key_F9);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(w->StatusText(), "Success : 138 program bytes used, 12 variable bytes used");

    fileItem("Close &All")->trigger();
    ASSERT_EQ(w->TabCount(), 1);
    expectUnmodifiedUntitled();
    EXPECT_EQ(asked, 0);
}

// The item `text` of the window's menu `menu`; null when there is none.
QAction* WindowMenuItem(QMainWindow& w, const QString& menu, const QString& text) {
    for (QAction* m : w.menuBar()->actions())
        if (m->text() == menu && m->menu())
            for (QAction* item : m->menu()->actions())
                if (item->text() == text) return item;
    return nullptr;
}

// "Convert tabs to spaces" and the tab width hold in every tab, as the options say: in the tab of
// the start, a new one, an opened one, and, after Editor Options changed them, in each of those
// and in one opened afterwards (the editor keeps these settings with each document).
TEST_F(MainWindowTest, TabsToSpacesAndTheTabWidthHoldInEveryTab) {
    const fs::path a = Write("w/ta.bas", "a = 1\n"), b = Write("w/tb.bas", "b = 1\n"), c = Write("w/tc.bas", "c = 1\n");
    auto w = Open(Q(a));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    ASSERT_TRUE(w->Options().SpaceToTab);
    ASSERT_EQ(w->Options().TabWidth, 4);
    QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);  // File > New
    chosen_ = Q(b);
    QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);  // File > Open
    ASSERT_EQ(w->TabCount(), 3);
    SCOPED_TRACE("as the window starts");
    idetest::ExpectTabKeyInEveryTab(*w->Tabs(), *ed, "    ", 4);
    // View > Editor Options: tabs kept as tabs, two columns wide; OK.
    dialogHook_ = [](QDialog& d) {
        auto* spaces = d.findChild<QCheckBox*>("SpaceToTab");
        QSpinBox* width = nullptr;
        for (QSpinBox* s : d.findChildren<QSpinBox*>())
            if (s->prefix() == "width is ") width = s;
        if (!spaces || !width) {
            ADD_FAILURE() << "no tab settings in Editor Options";
            return int(QDialog::Rejected);
        }
        spaces->setChecked(false);
        width->setValue(2);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(w->Tabs(), Qt::LeftButton, {}, w->Tabs()->tabRect(1).center());
    QAction* options = WindowMenuItem(*w, "&View", "&Editor Options...");
    ASSERT_NE(options, nullptr);
    options->trigger();
    dialogHook_ = nullptr;
    ASSERT_FALSE(w->Options().SpaceToTab);
    chosen_ = Q(c);
    QTest::keyClick(ed, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w->TabCount(), 4);
    SCOPED_TRACE("after the change");
    idetest::ExpectTabKeyInEveryTab(*w->Tabs(), *ed, "\t", 2);
}

// When F9 opens the results pane, the caret's line, at the bottom of the editor, is scrolled back
// into view above the pane.
TEST_F(MainWindowTest, TheCaretsLineStaysInViewWhenTheResultsPaneOpens) {
    std::string text = "DIM I AS BYTE\n";
    for (int i = 0; i < 120; ++i) text += "I = I + 1\n";
    const fs::path src = Write("w/long.bas", text);
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    ASSERT_FALSE(w->ResultsVisible());
    // The caret taken down to line 100 with the keys: the view follows it to its bottom row.
    for (int i = 0; i < 99; ++i) QTest::keyClick(ed, Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    int line = 0, col = 0;
    ed->getCursorPosition(&line, &col);
    ASSERT_EQ(line, 99);
    auto onScreen = [&] { return static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)); };
    const int rowsBefore = onScreen();
    ASSERT_EQ(ed->firstVisibleLine() + rowsBefore - 1, 99) << "the caret's line is not the bottom row";
    QTest::keyClick(ed, Qt::Key_F9);
    ASSERT_TRUE(w->StatusText().startsWith("Success")) << w->StatusText().toStdString();
    ASSERT_TRUE(w->ResultsVisible());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_LT(onScreen(), rowsBefore) << "the pane took no rows from the editor";
    ed->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 99);
    EXPECT_GE(line, ed->firstVisibleLine());
    EXPECT_LE(line, ed->firstVisibleLine() + onScreen() - 1)
        << "first row " << ed->firstVisibleLine() << ", " << onScreen() << " rows";
    Shot(*w, "ide_results_caret_in_view.png");
}

// Close All leaves a new Untitled with its caret below the header, and the status bar says so at
// once, also when the file closed last had its caret at the same place (the editor then reports
// no move of its own).
TEST_F(MainWindowTest, CloseAllShowsTheCaretOfTheNewUntitledFile) {
    const fs::path a = Write("w/ca.bas", "a = 1\nb = 2\nc = 3\n");
    struct Case {
        const char* what;
        bool file;    // a file open beside the start's Untitled
        bool newTab;  // File > New before Close All
    };
    for (const Case& c : {Case{"the start's Untitled", false, false}, Case{"a file and File > New", true, true},
                          Case{"a file with its caret on line 3", true, false}}) {
        SCOPED_TRACE(c.what);
        auto w = c.file ? Open(Q(a)) : Open();
        QsciScintilla* ed = w->Editor();
        ASSERT_TRUE(FocusEditor(*w));
        if (c.newTab) QTest::keyClick(ed, Qt::Key_N, Qt::ControlModifier);
        else if (c.file) QTest::keyClick(ed, Qt::Key_Down), QTest::keyClick(ed, Qt::Key_Down);
        Pump(50);  // the editor reports the caret as it paints
        QAction* closeAll = WindowMenuItem(*w, "&File", "Close &All");
        ASSERT_NE(closeAll, nullptr);
        closeAll->trigger();
        ASSERT_EQ(w->TabCount(), 1);
        ASSERT_EQ(w->GetCurrentFileName(), "Untitled.bas");
        int line = 0, col = 0;
        ed->getCursorPosition(&line, &col);
        ASSERT_EQ(line, 11);
        EXPECT_EQ(CaretPanel(*w)->text(), "Ln 12 : Col 1");
        Pump(100);  // and whatever the editor reports as it paints
        EXPECT_EQ(CaretPanel(*w)->text(), "Ln 12 : Col 1");
        ASSERT_TRUE(w->close());
    }
}

// The hand-over goes with the lock of its runtime folder: a start in another login's folder,
// whose IDE holds the lock there, leaves its file for that IDE, and this login's IDE, looking for
// a waiting hand-over as it starts, finds none.
TEST_F(MainWindowTest, AStartInAnotherRuntimeFolderHandsItsFileToTheIdeThere) {
    const fs::path x = CopyFirst("w/x.bas"), y = Write("w/y.bas", "y = 1\n");
    const fs::path otherRun = tmp_.path() / "other-run";
    fs::create_directories(otherRun);
    ::chmod(otherRun.c_str(), 0700);
    TApplicationInstance other(otherRun / "tarvel");
    ASSERT_TRUE(other.Detect());
    platform::Process second;
    second.SetEnvironment("XDG_RUNTIME_DIR", otherRun.string());
    ASSERT_TRUE(second.Start(testsupport::DistFolder() / "TarvelIDE", {y.string()}, platform::ChildOutput::Null));
    // The second start waits there until its file is taken.
    ASSERT_TRUE(PumpUntil([&] { return other.HandOverWaiting() || second.WaitFor(0); }));
    ASSERT_TRUE(other.HandOverWaiting()) << second.status().Describe();

    TApplicationInstance instance;
    ASSERT_TRUE(instance.Detect());
    auto w = Open(Q(x));
    w->AttachInstance(&instance);
    Pump(200);
    EXPECT_EQ(w->FindFileItem(Q(y)), nullptr) << "the other login's file was opened here";
    EXPECT_EQ(w->GetCurrentFileName(), Q(x));
    ASSERT_TRUE(other.Listen());
    EXPECT_EQ(other.TakeHandOver(), std::optional<std::string>(y.string()));
    ASSERT_TRUE(second.WaitFor(testsupport::kEventWaitMs)) << "the start did not end once its file was taken";
    EXPECT_TRUE(second.status().Succeeded()) << second.status().Describe();
}

// A click on a declaration in the code explorer jumps to it and leaves the tree drawn as before:
// no selection, no focus frame.
TEST_F(MainWindowTest, TheCodeExplorerDrawsNoSelection) {
    const fs::path src = Write("w/ex.bas", "DIM Alpha AS BYTE\nDIM Beta AS BYTE\nAlpha = 1\nBeta = 2\n");
    auto w = Open(Q(src));
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    QTreeWidget* tree = w->ExplorerForm()->tree();
    const auto found = tree->findItems("Beta", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    for (QTreeWidgetItem* p = found[0]->parent(); p; p = p->parent()) tree->expandItem(p);
    tree->scrollToItem(found[0]);
    const QPoint away(tree->viewport()->width() - 2, tree->viewport()->height() - 2);
    ASSERT_EQ(tree->itemAt(away), nullptr) << "no empty space below the entries";
    QTest::mouseMove(tree->viewport(), away);
    Pump(50);
    const QImage before = tree->grab().toImage();
    const QRect row = tree->visualItemRect(found[0]);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    Pump(50);
    int line = 0, col = 0;
    w->Editor()->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 1) << "the click did not jump to the declaration";
    QTest::mouseMove(tree->viewport(), away);
    Pump(50);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    const QImage after = tree->grab().toImage();
    EXPECT_TRUE(before == after) << "the tree is drawn otherwise after the click";
    after.save(QString(IDE_SHOT_DIR) + "/ide_explorer_after_click.png");
}

// At a restart the current file's caret at the end of a long line that the window shows whole
// leaves the text unscrolled sideways: the caret is brought into view at the editor's real width.
TEST_F(MainWindowTest, ARestartShowsTheCaretAtTheEndOfALongLineWithoutScrollingSideways) {
    const QString longLine = "' " + QString(110, 'x');
    const fs::path src = Write("w/long.bas", "a = 1\n" + longLine.toStdString() + "\nb = 2\n");
    Write("w/long.kve", "18F25K20 64\n");  // compiled once: the side file keeps its caret
    {
        auto w = Open(Q(src));
        ASSERT_TRUE(FocusEditor(*w));
        QTest::keyClick(w->Editor(), Qt::Key_Down);
        QTest::keyClick(w->Editor(), Qt::Key_End);
        EXPECT_TRUE(w->close());
    }
    auto w = Open();
    ASSERT_EQ(w->GetCurrentFileName(), Q(src));
    QsciScintilla* ed = w->Editor();
    int line = 0, col = 0;
    ed->getCursorPosition(&line, &col);
    ASSERT_EQ(line, 1);
    ASSERT_EQ(col, longLine.size());
    // The window wide enough for the whole line, whatever the font.
    auto x = [&](int index) {
        return static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0ul,
                                                  static_cast<long>(ed->positionFromLineIndex(1, index))));
    };
    const int lineWidth = x(col) - x(0);
    const int textLeft = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT)) + ed->marginWidth(0) +
                         ed->marginWidth(1) + ed->marginWidth(2);
    const int needed = textLeft + lineWidth + 200;
    if (ed->viewport()->width() < needed) {
        if (w->isMaximized()) w->showNormal();
        w->resize(w->width() + needed - ed->viewport()->width(), w->height());
    }
    ASSERT_TRUE(PumpUntil([&] { return ed->viewport()->width() >= needed; })) << ed->viewport()->width() << " < " << needed;
    EXPECT_TRUE(PumpUntil([&] { return ed->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) == 0; }))
        << "scrolled sideways by " << ed->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) << " pixels";
    EXPECT_EQ(ed->horizontalScrollBar()->value(), 0);
    Shot(*w, "ide_restart_long_line.png");
}

TEST_F(MainWindowTest, AnErrorListsItsLineAndF10NeverPrograms) {
    const fs::path bad = Write("w/bad.bas", kBad);
    auto w = Open(Q(bad));
    // An older successful result beside the source must not count.
    Write("w/bad.kve", "18F25K20 64\n");
    Write("w/bad.hex", ":00000001FF\n");
    EXPECT_FALSE(w->CompileAndProgram());
    EXPECT_EQ(w->StatusText(), "Compilation errors");
    EXPECT_EQ(w->StatusImage(), msiFailure);
    EXPECT_EQ(w->ProgrammerProcessHandle(), nullptr);
    ASSERT_TRUE(w->ResultsVisible());
    QTreeWidget* tree = w->ResultsForm()->tree();
    ASSERT_GE(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "ERROR [Line 3] : Label 'NOWHERE' not found! (bad.bas)");
    int line = 0, col = 0;
    w->Editor()->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(w->ErrorLine(), 3);
    EXPECT_NE(w->Editor()->markersAtLine(2) & (1u << kMarkErrorLine), 0u);
    Shot(*w, "ide_errors.png");
}

// Going to another error gives the old error line back its own colours: its marker and the
// text colour of the error line both go.
TEST_F(MainWindowTest, GoingToAnotherErrorRestoresTheOldErrorLine) {
    std::string text = testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "blink.bas");
    const std::size_t loop = text.find("\n  GOTO MAIN");
    ASSERT_NE(loop, std::string::npos);
    text.insert(loop + 1, "  DELAYMS XX\n  GOTO NOWHERE\n");
    const fs::path src = Write("w/blink.bas", text);
    auto w = Open(Q(src));
    EXPECT_FALSE(w->Compile());
    QTreeWidget* tree = w->ResultsForm()->tree();
    ASSERT_GE(tree->topLevelItemCount(), 2);
    QsciScintilla* ed = w->Editor();
    const int first = w->ErrorLine();
    ASSERT_GT(first, 0);
    auto coloured = [&](int line) {  // the error line's text colour at the line's first letter
        const long pos = ed->positionFromLineIndex(line - 1, 2);
        return ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, kErrorTextIndicator, pos) != 0;
    };
    EXPECT_TRUE(coloured(first));
    emit tree->itemClicked(tree->topLevelItem(1), 0);
    const int second = w->ErrorLine();
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    EXPECT_TRUE(coloured(second));
    EXPECT_FALSE(coloured(first)) << "line " << first << " keeps the error line's text colour";
    EXPECT_EQ(ed->markersAtLine(first - 1) & (1u << kMarkErrorLine), 0u);
    EXPECT_NE(ed->markersAtLine(second - 1) & (1u << kMarkErrorLine), 0u);
    Shot(*w, "ide_second_error.png");
}

TEST_F(MainWindowTest, F11WritesTheBoardThroughTheLoader) {
    loadertest::BoardSimulator board;
    ASSERT_TRUE(board.ok());
    setenv("TARVEL_LOADER_PORT", board.PortPath().c_str(), 1);
    const fs::path src = CopyFirst();
    auto w = Open(Q(src));
    ASSERT_TRUE(w->Compile());
    w->ProgramKey();
    auto process = w->ProgrammerProcessHandle();
    ASSERT_NE(process, nullptr);
    const ProgrammerLaunch& l = w->LastLaunch();
    EXPECT_EQ(l.program, testsupport::DistFolder() / "Tarvel18_Loader");
    EXPECT_EQ(l.args, (std::vector<std::string>{(src.parent_path() / "first.hex").string(), "-iprogram"}));
    EXPECT_EQ(l.workingFolder, testsupport::DistFolder());
    EXPECT_EQ(w->ProgrammerObject().Current.Path, testsupport::DistFolder().string());
    const auto status = process->WaitOrStop(loadertest::LoaderFlowStop(board));
    unsetenv("TARVEL_LOADER_PORT");
    ASSERT_TRUE(status.Succeeded()) << status.Describe() << " " << loadertest::LoaderFlowFailure(board, status);
    // The simulator's flash holds the HEX file's bytes.
    std::ifstream hex(src.parent_path() / "first.hex");
    std::string rec;
    const auto flash = board.Flash();
    int checked = 0;
    int upper = 0;
    while (std::getline(hex, rec)) {
        if (rec.size() < 11 || rec[0] != ':') continue;
        const std::string type = rec.substr(7, 2);
        if (type == "04") upper = std::stoi(rec.substr(9, 4), nullptr, 16);
        if (type != "00") continue;
        const int n = std::stoi(rec.substr(1, 2), nullptr, 16);
        const int addr = (upper << 16) | std::stoi(rec.substr(3, 4), nullptr, 16);
        for (int i = 0; i < n; ++i) {
            // The loader keeps its own jump in the reset vector; configuration lies beyond flash.
            if (addr + i < 8 || addr + i >= 0x8000) continue;
            ASSERT_LT(static_cast<std::size_t>(addr + i), flash.size());
            EXPECT_EQ(int(flash[addr + i]), std::stoi(rec.substr(9 + 2 * i, 2), nullptr, 16)) << "at " << addr + i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

// Showing the window points the "Tarvel Loader" entry at the loader in the IDE's "Plugin/Loader"
// folder (the current entry's copy keeps its path until a program command settles it); the
// loader's commands start it there with the HEX file and their switch, and say why they cannot.
TEST_F(MainWindowTest, TheLoaderIsFoundAtTheFirstShowAndItsCommandsStartIt) {
    const fs::path app = tmp_.path() / "app";
    const fs::path loaderFolder = app / "Plugin" / "Loader";
    const fs::path report = tmp_.path() / "loader-args.txt";
    testsupport::WriteFile(loaderFolder / "Tarvel18_Loader", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + report.string() + ".part\"\nmv \"" +
                                                                 report.string() + ".part\" \"" + report.string() + "\"\n");
    ::chmod((loaderFolder / "Tarvel18_Loader").c_str(), 0755);
    const fs::path src = Write("w/blink.bas", "I = 1\n");
    auto w = Open(Q(src), idetest::MainEnv(home_, tmp_.path(), app));
    TProgrammerObject* entry = w->ProgrammerObject().FindByName("tarvel loader");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Path, loaderFolder.string());
    EXPECT_EQ(w->ProgrammerObject().Current.Path, "[not-defined]");

    const std::string hex = (src.parent_path() / "blink.hex").string();
    const std::pair<void (TMainForm::*)(), std::vector<std::string>> commands[] = {
        {&TMainForm::ViewLoaderClick, {hex, "-iwindow"}},
        {&TMainForm::ViewLoaderOptionsClick, {hex, "-ioptions"}},
        {&TMainForm::SpeedLoaderVerifyClick, {hex, "-iverify"}},
        {&TMainForm::SpeedLoaderReadClick, {hex, "-iread", "-winshow"}},
        {&TMainForm::SpeedLoaderInformationClick, {hex, "-iinformation"}},
        {&TMainForm::SpeedLoaderEraseClick, {hex, "-ierase"}},
    };
    for (const auto& [command, args] : commands) {
        SCOPED_TRACE(args.back());
        fs::remove(report);
        w->ShowStatus("Ready", msiNeutral);
        (w.get()->*command)();
        ASSERT_TRUE(PumpUntil([&] { return fs::exists(report); })) << w->StatusText().toStdString();
        std::string expected;
        for (const std::string& a : args) expected += a + "\n";
        EXPECT_EQ(testsupport::ReadFile(report), expected);
        EXPECT_EQ(w->StatusText(), "Ready");
        ASSERT_NE(w->ProgrammerProcessHandle(), nullptr);
    }

    // A file name with quotes and blanks is one argument, never more switches.
    const fs::path odd = Write("w/my \"x\" -ierase.bas", "I = 2\n");
    w->OpenFile(Q(odd));
    fs::remove(report);
    w->ViewLoaderClick();
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(report); })) << w->StatusText().toStdString();
    EXPECT_EQ(testsupport::ReadFile(report), (odd.parent_path() / "my \"x\" -ierase.hex").string() + "\n-iwindow\n");

    // A loader that cannot run, one that is nowhere (the search finds nothing), no loader entry.
    ::chmod((loaderFolder / "Tarvel18_Loader").c_str(), 0644);
    w->ViewLoaderClick();
    EXPECT_EQ(w->StatusText(), "Unable to start loader process");
    EXPECT_EQ(w->StatusImage(), msiFailure);
    fs::remove(loaderFolder / "Tarvel18_Loader");
    int searches = 0;
    w->searchFolder = [&](const QString& caption, const std::vector<std::string>& names) {
        ++searches;
        EXPECT_EQ(caption, "Searching for programmer, please wait...");
        EXPECT_EQ(names, std::vector<std::string>{"Tarvel18_Loader"});
        return QString();
    };
    w->ShowStatus("Ready", msiNeutral);
    w->SpeedLoaderEraseClick();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(w->StatusText(), "Unable to locate loader");
    w->ProgrammerObject().Remove("Tarvel Loader");
    w->ShowStatus("Ready", msiNeutral);
    w->SpeedLoaderVerifyClick();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(w->StatusText(), "Unable to locate loader");
    EXPECT_EQ(w->StatusImage(), msiFailure);
}

// A loader that ends by itself (here: its port does not exist) is reaped while the window runs,
// not left a zombie until the next F11.
TEST_F(MainWindowTest, ALoaderThatEndsIsReaped) {
    setenv("TARVEL_LOADER_PORT", (tmp_.path() / "no-such-port").c_str(), 1);
    const fs::path src = CopyFirst();
    Write("w/first.hex", ":020000040000FA\n:0200000000EF0F\n:00000001FF\n");
    auto w = Open(Q(src));
    // Without a display the loader reports the missing port and ends (a window would stay open).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    unsetenv("QT_QPA_PLATFORM");
    w->ProgramKey();
    qputenv("QT_QPA_PLATFORM", platform);
    unsetenv("TARVEL_LOADER_PORT");
    auto process = w->ProgrammerProcessHandle();
    ASSERT_NE(process, nullptr);
    const fs::path proc = "/proc/" + std::to_string(process->pid());
    ASSERT_TRUE(fs::exists(proc));
    for (int i = 0; i < 300 && fs::exists(proc); ++i) Pump(20);
    EXPECT_FALSE(fs::exists(proc)) << "the ended loader is still a process entry";
}

TEST_F(MainWindowTest, ASecondF11EndsALoaderThatStillRuns) {
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);  // a board that never answers
    setenv("TARVEL_LOADER_PORT", name, 1);
    const fs::path src = CopyFirst();
    Write("w/first.hex", ":020000040000FA\n:0200000000EF0F\n:00000001FF\n");
    auto w = Open(Q(src));
    w->ProgramKey();
    auto first = w->ProgrammerProcessHandle();
    ASSERT_NE(first, nullptr);
    Pump(300);
    EXPECT_FALSE(first->WaitFor(0));
    w->ProgramKey();
    EXPECT_TRUE(first->WaitFor(0));  // ended by the second start
    auto second = w->ProgrammerProcessHandle();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    unsetenv("TARVEL_LOADER_PORT");
    ::close(master);
    ::close(slave);
}

TEST_F(MainWindowTest, SaveFaultsNeverLoseEdits) {
    const fs::path a = Write("w/a.bas", "a = 1\n");
    auto w = Open(Q(a));
    // A cancelled Save As on close keeps the untitled tab.
    w->FileNew();
    w->Editor()->append("x = 2\n");
    chosen_.clear();
    answer_ = QMessageBox::Yes;
    EXPECT_FALSE(w->CloseFile(w->CurrentFileItem()));
    EXPECT_EQ(w->GetCurrentFileName(), "Untitled.bas");
    EXPECT_TRUE(w->Editor()->isModified());

    // A failed write: the tab stays modified and the close is refused.
    w->ActivateFile(Q(a));
    w->Editor()->append("b = 2\n");
    fs::create_directories(a.parent_path() / "a.bas.tarvel-save");  // the save cannot write
    questions_.clear();
    EXPECT_FALSE(w->CloseFile(w->CurrentFileItem()));
    EXPECT_TRUE(w->FindFileItem(Q(a)));
    EXPECT_TRUE(w->Editor()->isModified());
    ASSERT_EQ(questions_.size(), 2);
    EXPECT_TRUE(questions_[1].startsWith("Unable to save " + Q(a))) << questions_[1].toStdString();
    EXPECT_EQ(testsupport::ReadFile(a), "a = 1\n");
    // Exit asks again and stays open.
    answer_ = QMessageBox::Yes;
    questions_.clear();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->FindFileItem(Q(a)));
}

// Ctrl+S on a file whose folder is not writable: the failure is said in a message box and the
// guide's section on saving opens; the file on disk and the unsaved edits stay.
TEST_F(MainWindowTest, CtrlSInAReadOnlyFolderOpensTheSavingHelp) {
    const fs::path a = Write("locked/a.bas", "a = 1\n");
    // The superuser writes into any folder: a folder in the way of the save's own file stops it too.
    if (::geteuid() == 0) fs::create_directories(a.parent_path() / "a.bas.tarvel-save");
    auto w = Open(Q(a));
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    ed->setCursorPosition(1, 0);
    QTest::keyClicks(ed, "b = 2");
    ::chmod(a.parent_path().c_str(), 0555);
    questions_.clear();
    opened_.clear();
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    ::chmod(a.parent_path().c_str(), 0755);
    ASSERT_EQ(questions_.size(), 1) << testsupport::ReadFile(a);
    EXPECT_TRUE(questions_[0].startsWith("Unable to save " + Q(a))) << questions_[0].toStdString();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].fileName(), "ide.html");
    EXPECT_EQ(opened_[0].fragment(), "saving");
    EXPECT_EQ(testsupport::ReadFile(a), "a = 1\n");
    EXPECT_TRUE(ed->isModified());
}

// A return to the IDE while the close asks whether to reload a file changed on disk asks nothing
// more: the close's questions look at every file themselves. Before, the return asked the reload
// question again, over the close's own and about the same file.
TEST_F(MainWindowTest, AReturnDuringTheClosesQuestionAsksNothingMore) {
    const fs::path a = Write("w/a.bas", "a = 1\n");
    auto w = Open(Q(a));
    w->Editor()->append("edit\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write("w/a.bas", "changed elsewhere\n");
    questions_.clear();
    w->ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        questions_.append(text);
        if (questions_.size() == 1) {
            // The user goes away and comes back while the question is up.
            QEvent away(QEvent::ApplicationDeactivate), back(QEvent::ApplicationActivate);
            QCoreApplication::sendEvent(qApp, &away);
            QCoreApplication::sendEvent(qApp, &back);
        }
        return QMessageBox::No;
    };
    EXPECT_TRUE(w->close());
    EXPECT_EQ(questions_, (QStringList{"The date or time stamp for " + Q(a) + " has changed. Reload?",
                                       "Do you want to save the changes made to a.bas?"}));
    EXPECT_EQ(testsupport::ReadFile(a), "changed elsewhere\n");
}

TEST_F(MainWindowTest, ReloadOfAModifiedFileAsks) {
    const fs::path a = Write("w/a.bas", "a = 1\n");
    auto w = Open(Q(a));
    w->Editor()->append("edit\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write("w/a.bas", "changed elsewhere\n");
    questions_.clear();
    answer_ = QMessageBox::No;
    EXPECT_FALSE(w->ReloadChangedFiles());
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_[0], "The date or time stamp for " + Q(a) + " has changed. Reload?");
    EXPECT_TRUE(w->Editor()->text().contains("edit"));
    // No is the answer for this change on disk: looking again asks nothing and keeps the edits.
    EXPECT_FALSE(w->ReloadChangedFiles());
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(w->Editor()->text().contains("edit"));
    // The next change asks again, and Yes reloads.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write("w/a.bas", "changed elsewhere\n");
    answer_ = QMessageBox::Yes;
    EXPECT_TRUE(w->ReloadChangedFiles());
    EXPECT_EQ(questions_.size(), 2);
    EXPECT_EQ(w->Editor()->text(), "changed elsewhere\n");
    // Unmodified and no prompt: reloaded without a question.
    questions_.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write("w/a.bas", "third\n");
    EXPECT_TRUE(w->ReloadChangedFiles());
    EXPECT_TRUE(questions_.isEmpty());
    EXPECT_EQ(w->Editor()->text(), "third\n");
}

// A file changed on disk while another tab is shown is reloaded when its tab is clicked: the new
// text goes into its own tab, whether the reload asks first or not, and the tab that was shown
// keeps its text (a later save must not write one file's text over another).
TEST_F(MainWindowTest, ClickingTheTabOfAFileChangedOnDiskReloadsItIntoItsOwnTab) {
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "prompt on" : "prompt off");
        const fs::path r1 = Write("w/r1.bas", "r1 = 1\n"), r2 = Write("w/r2.bas", "r2 = 2\n");
        auto w = Open(Q(r1));
        w->Options().FileChangePrompt = prompt;
        w->OpenFile(Q(r2));
        QTabBar* tabs = w->Tabs();
        ASSERT_EQ(tabs->count(), 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ASSERT_EQ(w->GetCurrentFileName(), Q(r1));
        Write("w/r2.bas", "r2 = 22\n");
        fs::last_write_time(r2, fs::last_write_time(r2) + std::chrono::seconds(5));  // surely a new time
        questions_.clear();
        answer_ = QMessageBox::Yes;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(questions_.size(), prompt ? 1 : 0);
        EXPECT_EQ(w->GetCurrentFileName(), Q(r2));
        EXPECT_EQ(w->Editor()->text(), "r2 = 22\n");
        EXPECT_EQ(w->TabCaption(1), "r2");
        EXPECT_EQ(w->TabCaption(0), "r1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(w->Editor()->text(), "r1 = 1\n");
        EXPECT_FALSE(w->Editor()->isModified());
        EXPECT_TRUE(w->DoFileSaveAll());
        EXPECT_EQ(testsupport::ReadFile(r1), "r1 = 1\n");
        EXPECT_EQ(testsupport::ReadFile(r2), "r2 = 22\n");
        w->close();
    }
}

// A file changed on disk while the user is in another program is asked about when the user comes
// back to the IDE, once per return. The IDE's own windows taking and giving back the activation
// (Help > About, the question's own box) ask nothing; No keeps the edits and the tab as they are,
// and the question comes again only after the next change on disk. With the prompt off an untouched file
// is reloaded without a question; unsaved edits are always asked about.
TEST_F(MainWindowTest, AFileChangedOnDiskIsAskedAboutOncePerReturnFromAnotherProgram) {
    for (const bool prompt : {true, false}) {
        for (const bool edited : {true, false}) {
            SCOPED_TRACE(std::string(prompt ? "prompt on" : "prompt off") + (edited ? ", edited" : ", untouched"));
            const fs::path r1 = Write("w/r1.bas", "r1 = 1\n");
            auto w = Open(Q(r1));
            w->Options().FileChangePrompt = prompt;
            // The question's box comes and goes as a user sees it; one asked while another is
            // open, or asked again and again, is only counted (so that such a fault ends).
            int open = 0;
            w->ask = [&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
                questions_.append(text);
                if (open || questions_.size() > 10) return answer_;
                ++open;
                QMessageBox box(icon, "TarvelIDE", text, buttons, w.get());
                QTimer::singleShot(0, &box, [&] { box.done(answer_); });
                box.exec();
                w->activateWindow();
                (void)QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs);
                --open;
                return answer_;
            };
            dialogHook_ = [](QDialog& d) {
                d.show();
                (void)QTest::qWaitForWindowActive(&d, testsupport::kEventWaitMs);
                d.close();
                return int(QDialog::Accepted);
            };
            QAction* about = nullptr;
            for (QAction* a : w->menuBar()->actions())
                if (a->text() == "&Help") about = MenuItem(*a->menu(), "&About...");
            ASSERT_NE(about, nullptr);
            // About opened and closed, the main window active again.
            const auto ownWindows = [&] {
                about->trigger();
                ASSERT_TRUE(FocusEditor(*w));
            };
            ASSERT_TRUE(FocusEditor(*w));
            QsciScintilla* ed = w->Editor();
            if (edited) {
                ed->setCursorPosition(1, 0);
                QTest::keyClicks(ed, "x = 2");
            }
            const QString shown = ed->text();
            Write("w/r1.bas", "r1 = 11\n");
            fs::last_write_time(r1, fs::last_write_time(r1) + std::chrono::seconds(5));  // surely a new time
            questions_.clear();
            answer_ = QMessageBox::No;
            ownWindows();
            EXPECT_TRUE(questions_.isEmpty());
            EXPECT_EQ(ed->text(), shown);
            if (!prompt && !edited) {
                idetest::ReturnFromAnotherProgram();
                EXPECT_TRUE(questions_.isEmpty());
                EXPECT_EQ(ed->text(), "r1 = 11\n");
                EXPECT_FALSE(ed->isModified());
                continue;
            }
            // No keeps the edits, and the change it answered is not asked about again, however
            // often the user comes back.
            for (int round = 1; round <= 3; ++round) {
                idetest::ReturnFromAnotherProgram();
                ASSERT_EQ(questions_.size(), 1);
                EXPECT_EQ(questions_.last(), "The date or time stamp for " + Q(r1) + " has changed. Reload?");
                ownWindows();
                EXPECT_EQ(questions_.size(), 1);
                EXPECT_EQ(ed->text(), shown);
                EXPECT_EQ(ed->isModified(), edited);
                EXPECT_EQ(w->Tabs()->tabText(0), edited ? "r1 *" : "r1");
                EXPECT_EQ(w->GetCurrentFileName(), Q(r1));
            }
            // The next change on disk is asked about once more; Yes reloads.
            Write("w/r1.bas", "r1 = 12\n");
            fs::last_write_time(r1, fs::last_write_time(r1) + std::chrono::seconds(10));
            answer_ = QMessageBox::Yes;
            idetest::ReturnFromAnotherProgram();
            EXPECT_EQ(questions_.size(), 2);
            EXPECT_EQ(ed->text(), "r1 = 12\n");
            EXPECT_FALSE(ed->isModified());
            idetest::ReturnFromAnotherProgram();
            EXPECT_EQ(questions_.size(), 2);
        }
    }
}

// Ctrl+S writes a file back in the form it was read in: a Windows-1252 file with CR LF ends keeps
// every byte outside the edit (and the typed e acute becomes the code page's byte), a UTF-8 file
// stays UTF-8 with its LF ends. The editor shows the code page's characters.
TEST_F(MainWindowTest, CtrlSKeepsTheFilesEncodingAndLineEnds) {
    const idetest::SavedFormCase cases[] = {
        {"Windows-1252, CR LF", "' caf\xe9 \x80 \x9f\r\nDIM Total AS BYTE ' na\xefve\r\nTotal = 1\r\n",
         "' caf\xc3\xa9 \xe2\x82\xac \xc5\xb8\nDIM Total AS BYTE ' na\xc3\xafve\nTotal = 1\n",
         "' caf\xe9 \x80 \x9f\r\nDIM Total AS BYTE ' na\xefve\r\nTotal = 1\r\nTotal = 2 ' \xe9t\xe9"},
        {"UTF-8, LF", "' caf\xc3\xa9 \xe2\x82\xac\nDIM Total AS BYTE\nTotal = 1\n",
         "' caf\xc3\xa9 \xe2\x82\xac\nDIM Total AS BYTE\nTotal = 1\n",
         "' caf\xc3\xa9 \xe2\x82\xac\nDIM Total AS BYTE\nTotal = 1\nTotal = 2 ' \xc3\xa9t\xc3\xa9"},
        // The byte-order mark stays, and each line keeps its own end.
        {"UTF-8 with a byte-order mark, mixed ends", "\xef\xbb\xbf' caf\xc3\xa9\r\nDIM Total AS BYTE\nTotal = 1\r\n",
         "' caf\xc3\xa9\nDIM Total AS BYTE\nTotal = 1\n",
         "\xef\xbb\xbf' caf\xc3\xa9\r\nDIM Total AS BYTE\nTotal = 1\r\nTotal = 2 ' \xc3\xa9t\xc3\xa9"},
        // A NUL byte is shown and written back, with what follows it.
        {"a NUL byte", std::string("' a\0b\nDIM Total AS BYTE\nTotal = 1\n", 34), std::string("' a\0b\nDIM Total AS BYTE\nTotal = 1\n", 34),
         std::string("' a\0b\nDIM Total AS BYTE\nTotal = 1\nTotal = 2 ' \xc3\xa9t\xc3\xa9", 51)},
    };
    for (const idetest::SavedFormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = Write("w/enc.bas", c.bytes);
        auto w = Open(Q(a));
        ASSERT_TRUE(FocusEditor(*w));
        QsciScintilla* ed = w->Editor();
        idetest::ExpectCtrlSKeepsTheForm(ed, c, QString::fromUtf8("Total = 2 ' \xc3\xa9t\xc3\xa9"),
                                         [&] { return testsupport::ReadFile(a); });
        w->close();
    }
}

TEST_F(MainWindowTest, CloseAllCancelledAtTheSecondOfThree) {
    const fs::path a = Write("w/a.bas", "a\n"), b = Write("w/b.bas", "b\n"), c = Write("w/c.bas", "c\n");
    auto w = Open(Q(a));
    for (const fs::path& p : {b, c}) w->OpenFile(Q(p));
    for (const fs::path& p : {a, b, c}) {
        w->ActivateFile(Q(p));
        w->Editor()->append("more\n");
    }
    ASSERT_EQ(w->TabCount(), 3);
    answers_ = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(w->FileCloseAll());
    EXPECT_EQ(w->FindFileItem(Q(a)), nullptr);
    ASSERT_NE(w->FindFileItem(Q(b)), nullptr);
    ASSERT_NE(w->FindFileItem(Q(c)), nullptr);
    EXPECT_EQ(w->GetCurrentFileName(), Q(b));
    EXPECT_TRUE(w->Editor()->text().contains("more"));
}

TEST_F(MainWindowTest, CommentIsOneUndoableEdit) {
    auto w = Open();
    w->Editor()->setText("a = 1\n\nb = 2\n");
    w->Editor()->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    w->Editor()->setSelection(0, 0, 2, 3);
    w->CommentLines();
    EXPECT_EQ(w->Editor()->text(), "'a = 1\n\n'b = 2\n");
    int l1, i1, l2, i2;
    w->Editor()->getSelection(&l1, &i1, &l2, &i2);
    EXPECT_EQ(l1, 0);
    EXPECT_EQ(i1, 1);
    EXPECT_EQ(l2, 2);
    EXPECT_EQ(i2, 4);
    w->Editor()->undo();
    EXPECT_EQ(w->Editor()->text(), "a = 1\n\nb = 2\n");
    w->Editor()->setCursorPosition(0, 0);
    w->Editor()->setText("  ' x\n");
    w->Editor()->setCursorPosition(0, 4);
    w->UncommentLines();
    EXPECT_EQ(w->Editor()->text(), "   x\n");
    // Case commands are ordinary edits too.
    w->Editor()->setText("hello. world! is it? yes");
    w->Editor()->selectAll();
    w->ChangeCaseOfSelection(CaseCommand::Sentence);
    EXPECT_EQ(w->Editor()->text(), "Hello. World! Is it? Yes");
    w->Editor()->undo();
    EXPECT_EQ(w->Editor()->text(), "hello. world! is it? yes");
}

TEST_F(MainWindowTest, FindWrapsAroundAndSaysWhenNothingIsThere) {
    auto w = Open();
    w->Editor()->setText("alpha\nbeta\ngamma\n");
    w->Editor()->setCursorPosition(2, 0);
    questions_.clear();
    EXPECT_TRUE(w->FindText("alpha", false, false, false));  // only above the caret
    EXPECT_EQ(w->Editor()->selectedText(), "alpha");
    EXPECT_TRUE(questions_.isEmpty());
    w->Editor()->setCursorPosition(1, 2);
    EXPECT_FALSE(w->FindText("x", false, false, false));
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_[0], "Search string 'x' not found");
    int line = 0, col = 0;
    w->Editor()->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 2);
}

TEST_F(MainWindowTest, PrintedPdfHoldsThePathAndThePageCount) {
    const fs::path src = Write("w/long.bas", [] {
        std::string s;
        for (int i = 1; i <= 90; ++i) s += "' line " + std::to_string(i) + "\n";
        return s;
    }());
    auto w = Open(Q(src));
    const QString pdf = Q(tmp_.path() / "out.pdf");
    ASSERT_TRUE(w->PrintToPdf(pdf, true));
    auto text = [&](const QString& file) {
        platform::Process p;
        std::string out;
        p.Start("/usr/bin/pdftotext", {file.toStdString(), "-"}, platform::ChildOutput::Pipe);
        p.WaitOrStop([] { return false; }, &out);
        return out;
    };
    const std::string with = text(pdf);
    EXPECT_NE(with.find(src.string()), std::string::npos) << with;
    EXPECT_NE(with.find("Page 1 of 2"), std::string::npos) << with;
    EXPECT_NE(with.find("Page 2 of 2"), std::string::npos) << with;
    const QString plain = Q(tmp_.path() / "plain.pdf");
    ASSERT_TRUE(w->PrintToPdf(plain, false));
    const std::string without = text(plain);
    EXPECT_EQ(without.find(src.string()), std::string::npos);
    EXPECT_EQ(without.find("Page 1 of"), std::string::npos);
    EXPECT_NE(without.find("line 1"), std::string::npos);
    // The preview window, for a look.
    dialogHook_ = [&](QDialog& d) {
        d.resize(900, 700);
        d.show();
        Pump(200);
        d.grab().save(QString(IDE_SHOT_DIR) + "/ide_preview.png");
        if (auto* p = dynamic_cast<TPrintPreview*>(&d)) {
            EXPECT_EQ(p->PageCount(), 2);
        }
        return int(QDialog::Accepted);
    };
    w->ShowPrintPreview();
}

TEST_F(MainWindowTest, OptionsDialogAndWizard) {
    auto w = Open();
    dialogHook_ = [&](QDialog& d) {
        auto* o = dynamic_cast<TFormEditorOptions*>(&d);
        if (!o) return int(QDialog::Rejected);
        d.resize(700, 600);
        d.show();
        Pump(100);
        d.grab().save(QString(IDE_SHOT_DIR) + "/ide_options.png");
        o->check("FullTitleFilename")->setChecked(true);
        o->itemList()->setCurrentIndex(7);  // Keyword (Corvid)
        o->colourList()->setCurrentIndex(11);
        emit o->colourList()->activated(11);
        return int(QDialog::Accepted);
    };
    w->ShowEditorOptions();
    EXPECT_TRUE(w->Options().FullTitleFilename);
    EXPECT_EQ(w->Store().ReadDword(kHighlighterKey, "KeywordCorvidColor").value_or(0), 0xFF0000u);
    dialogHook_ = [&](QDialog& d) {
        auto* a = dynamic_cast<TFormAddProgrammer*>(&d);
        if (!a) return int(QDialog::Rejected);
        d.resize(560, 460);
        d.show();
        Pump(100);
        EXPECT_GE(a->ListAvailable->count(), 3);
        d.grab().save(QString(IDE_SHOT_DIR) + "/ide_wizard.png");
        a->NextClick();  // "Tarvel Loader" is installed already
        EXPECT_EQ(d.result(), 0);
        EXPECT_TRUE(questions_.last().startsWith("Tarvel IDE already has Tarvel Loader installed,")) << questions_.last().toStdString();
        a->RadioCustom->click();
        a->NextClick();
        a->EditDisplayName->setText("My Loader");
        a->NextClick();
        a->EditExeName->setText("Tarvel18_Loader");
        a->NextClick();
        a->FindPathClick();  // in the compiler folder
        a->NextClick();
        a->EditParams->setText("$long-hex-filename$");
        a->ButtonCancel->click();  // "Finished"
        return d.result();
    };
    w->ShowInstallProgrammer();
    EXPECT_EQ(w->ProgrammerObject().Current.DisplayName, "My Loader");
    EXPECT_EQ(w->ProgrammerObject().Current.Path, w->CompilerObject().Folder.string());
}

TEST_F(MainWindowTest, APluginCanVetoTheCompileAndBecomeTheProgrammer) {
    const fs::path src = CopyFirst();
    auto w = Open(Q(src));
    TPluginMgr* mgr = w->PluginManager();
    TPlugin desc;
    desc.Name = "Veto";
    desc.Target = TEST_PLUGIN_PATH;
    desc.Executable = TEST_PLUGIN_PATH;
    desc.Parameters = "$PLUGIN \"" + (tmp_.path() / "report.txt").string() + "\" veto";
    desc.ProgrammerPlugin = true;
    fs::create_directories(mgr->PluginFolder);
    ASSERT_TRUE(desc.SaveToFile(mgr->PluginFolder / "veto.qbp"));
    mgr->Reload();
    TPlugin* installed = mgr->FindPluginByName("Veto");
    ASSERT_NE(installed, nullptr);
    TPluginProcess* p = mgr->Execute(*installed, false);
    ASSERT_NE(p, nullptr);
    // Wait until the plug-in has registered and asked to be the programmer.
    for (int i = 0; i < 300 && testsupport::ReadFile(tmp_.path() / "report.txt").find("programmer") == std::string::npos; ++i)
        Pump(20);
    const std::string report = testsupport::ReadFile(tmp_.path() / "report.txt");
    EXPECT_NE(report.find("programmer 1"), std::string::npos) << report;
    EXPECT_TRUE(w->ProgrammerObject().PluginRedirect);
    EXPECT_EQ(w->ProgrammerObject().PluginRedirectName, "Veto");
    fs::remove(src.parent_path() / "first.kve");
    EXPECT_FALSE(w->Compile());
    EXPECT_EQ(w->StatusText(), "Ready");
    EXPECT_EQ(w->CompileVeto(), 2);
    EXPECT_FALSE(fs::exists(src.parent_path() / "first.kve"));  // no driver ran
}

TEST_F(MainWindowTest, SingleInstanceHandsTheFileOver) {
    // The window holds the instance lock; the real binary started on y.bas is a second start.
    const fs::path x = CopyFirst("w/x.bas"), y = Write("w/y.bas", "y = 1\n"), z = Write("w/z.bas", "z = 1\n");
    TApplicationInstance instance;
    ASSERT_TRUE(instance.Detect());
    auto w = Open(Q(x));
    w->AttachInstance(&instance);
    auto run = [&](const fs::path& file) {
        platform::Process p;
        p.Start(testsupport::DistFolder() / "TarvelIDE", {file.string()}, platform::ChildOutput::Null);
        // The start ends once the window, whose events run here, has taken its file.
        PumpUntil([&] { return p.WaitFor(0); });
        return p.Wait();
    };
    const auto status = run(y);
    EXPECT_TRUE(status.Succeeded()) << status.Describe();
    PumpUntil([&] { return w->GetCurrentFileName() == Q(y); });
    EXPECT_EQ(w->GetCurrentFileName(), Q(y));
    // Two quick starts: the second waits for the first hand-over to be taken, so both open.
    platform::Process p1, p2;
    p1.Start(testsupport::DistFolder() / "TarvelIDE", {x.string()});
    p2.Start(testsupport::DistFolder() / "TarvelIDE", {z.string()});
    PumpUntil([&] { return p1.WaitFor(0) && p2.WaitFor(0); });
    Pump(200);
    EXPECT_TRUE(p1.status().Succeeded());
    EXPECT_TRUE(p2.status().Succeeded());
    EXPECT_NE(w->FindFileItem(Q(z)), nullptr);
    EXPECT_NE(w->FindFileItem(Q(x)), nullptr);
    // A second start without a file ends as well, and the running IDE opens nothing.
    const int tabs = w->TabCount();
    const QString current = w->GetCurrentFileName();
    platform::Process bare;
    bare.Start(testsupport::DistFolder() / "TarvelIDE", {}, platform::ChildOutput::Null);
    // Waited for as long as any event (kEventWait): 200 rounds of 20 ms were too short on a
    // loaded machine.
    PumpUntil([&] { return bare.WaitFor(0); });
    Pump(200);
    EXPECT_TRUE(bare.status().Succeeded()) << bare.status().Describe();
    EXPECT_EQ(w->TabCount(), tabs);
    EXPECT_EQ(w->GetCurrentFileName(), current);
    Shot(*w, "ide_handover.png");
}

TEST_F(MainWindowTest, DuplicatesAreMarkedAndARegisterOpensItsView) {
    const fs::path src = Write("w/dup.bas", "DEVICE 18F25K20\nDIM A AS BYTE\nDIM A AS WORD\nA = 1\n");
    auto w = Open(Q(src));
    for (int i = 0; i < 300 && (w->ParseRunning() || w->StatusText() != "Duplicate(s) found"); ++i) Pump(20);
    EXPECT_EQ(w->StatusText(), "Duplicate(s) found");
    EXPECT_EQ(w->StatusImage(), msiDuplicates);
    EXPECT_NE(w->Editor()->markersAtLine(2) & (1u << kMarkNavigation), 0u);
    Shot(*w, "ide_duplicates.png");
    // A register of the device, clicked in the explorer, opens the register view.
    QTreeWidget* tree = w->ExplorerForm()->tree();
    QTreeWidgetItem* reg = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !reg; ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        for (int j = 0; j < top->childCount() && !reg; ++j)
            for (int k = 0; k < top->child(j)->childCount() && !reg; ++k)
                if (top->child(j)->child(k)->text(0) == "INTCON") reg = top->child(j)->child(k);
        for (int j = 0; j < top->childCount() && !reg; ++j)
            if (top->child(j)->text(0) == "INTCON") reg = top->child(j);
    }
    ASSERT_NE(reg, nullptr);
    tree->setCurrentItem(reg);
    emit tree->itemClicked(reg, 0);
    Pump(50);
    EXPECT_TRUE(w->RegisterView()->isVisible());
    EXPECT_EQ(w->RegisterView()->SFR.Name, "INTCON");
    w->RegisterView()->resize(520, 420);
    Shot(*w->RegisterView(), "ide_register_view.png");
}

// The register view's "Generate and insert code at the current cursor position" puts the
// declarations at the caret, one below the other in the caret's column, as one undoable edit;
// the clipboard keeps what it held.
TEST_F(MainWindowTest, TheRegisterViewInsertsItsDeclarationsAtTheCaret) {
    const fs::path src = Write("w/reg.bas", "DEVICE 18F25K20\nIF 1 = 1 THEN\n    \nENDIF\n");
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    QApplication::clipboard()->setText("kept");
    ASSERT_TRUE(FocusEditor(*w));
    QTest::keyClick(ed, Qt::Key_Down);
    QTest::keyClick(ed, Qt::Key_Down);
    QTest::keyClick(ed, Qt::Key_End);
    ClickExplorerItem(*w, "INTCON");
    ASSERT_TRUE(w->RegisterView()->isVisible());
    auto* page = w->RegisterView()->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    QTextCursor link = page->document()->find("Generate and insert code at the current cursor position");
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 3);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(link).center());
    const QStringList lines = ed->text().split('\n');
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], "DEVICE 18F25K20");
    EXPECT_EQ(lines[1], "IF 1 = 1 THEN");
    // Every name of INTCON's bits, then the line end of the last one before what followed the caret.
    int declarations = 0;
    for (int i = 2; i < lines.size() && !lines[i].isEmpty(); ++i, ++declarations)
        EXPECT_TRUE(lines[i].startsWith("    SYMBOL ")) << lines[i].toStdString();
    EXPECT_EQ(declarations, 16);
    EXPECT_EQ(lines[2], "    SYMBOL RBIF = INTCON.0");
    EXPECT_EQ(lines[17], "    SYMBOL GIEH = INTCON.7");
    EXPECT_EQ(lines[19], "ENDIF");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ed->text(), "DEVICE 18F25K20\nIF 1 = 1 THEN\n    \nENDIF\n");
}

// The register view's page is about a register of the device it was opened for: a parse that
// finds another device in the source closes it; the same device in other letter case keeps it.
TEST_F(MainWindowTest, AnotherDeviceInTheSourceClosesTheRegisterView) {
    // A compiler folder that knows a second device (described as the first).
    const fs::path compiler = tmp_.path() / "compiler";
    const std::string device = testsupport::ReadFile(testsupport::DistFolder() / "Includes" / "sources" / "P18F25K20.tvl");
    testsupport::WriteFile(compiler / "Includes" / "sources" / "P18F25K20.tvl", device);
    testsupport::WriteFile(compiler / "Includes" / "sources" / "P18F4520.tvl", device);
    {
        platform::Registry reg("TarvelIDE", tmp_.path() / "TarvelIDE.ini");
        reg.WriteString("Compiler", "Path", compiler.string());
        ASSERT_TRUE(reg.Save());
    }
    const fs::path src = Write("w/dev.bas", "DEVICE 18F25K20\nI = 1\n");
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    ClickExplorerItem(*w, "INTCON");
    ASSERT_TRUE(w->RegisterView()->isVisible());
    ASSERT_TRUE(FocusEditor(*w));
    auto retype = [&](const char* device) {
        ed->setSelection(0, 0, 0, ed->text(0).length() - 1);
        QTest::keyClicks(ed, device);
        ASSERT_EQ(ed->text(0), QString(device) + "\n");
        ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    };
    retype("device 18f25k20");
    EXPECT_TRUE(w->RegisterView()->isVisible()) << "the same device closed the view";
    retype("DEVICE 18F4520");
    EXPECT_EQ(w->Database().Device, "18F4520");
    EXPECT_FALSE(w->RegisterView()->isVisible()) << "the view of the device before stayed open";
}

// Space after a keyword shows its hint below the word (not inside a comment or a string); a
// change of the caret's column or line, the left column or the top line hides it.
TEST_F(MainWindowTest, SpaceAfterAKeywordShowsItsHintAndMovingOnHidesIt) {
    std::string text = "\n";
    for (int i = 0; i < 150; ++i) text += "' line " + std::to_string(i) + " " + std::string(150, '-') + "\n";
    const fs::path src = Write("w/hint.bas", text);
    auto w = Open(Q(src));
    ASSERT_TRUE(FocusEditor(*w));
    for (int i = 0; i < 100 && w->ParseRunning(); ++i) Pump(20);
    if (!w->Database().FindItem("HIGH") || w->Database().FindItem("HIGH")->Hint.empty()) GTEST_SKIP() << "no hint for HIGH";
    QsciScintilla* ed = w->Editor();
    TFormHint* hint = w->HintWindow();
    auto shown = [&] { return hint->isVisible() && hint->FadingIn; };
    auto typeKeyword = [&] {
        Pump(300);  // a hint still fading out has gone
        ed->setCursorPosition(0, 0);
        ed->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
        ed->setFirstVisibleLine(0);
        QTest::keyClicks(ed, "HIGH ");
        Pump(100);  // the editor's own update after the space leaves the hint
        return shown();
    };
    ASSERT_TRUE(typeKeyword());
    EXPECT_EQ(hint->Keyword, "high");
    ShotWithHint(*w, "ide_keyword_hint.png");
    // The caret's column.
    QTest::keyClick(ed, Qt::Key_Left);
    EXPECT_TRUE(PumpUntil([&] { return !shown(); })) << "a change of the caret's column left the hint";
    // The top line.
    ASSERT_TRUE(typeKeyword());
    ed->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0ul, 3l);
    EXPECT_TRUE(PumpUntil([&] { return !shown(); })) << "a scroll down left the hint";
    // The left column.
    ASSERT_TRUE(typeKeyword());
    ed->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 40);
    EXPECT_TRUE(PumpUntil([&] { return !shown(); })) << "a scroll sideways left the hint";
    // The caret's line.
    ASSERT_TRUE(typeKeyword());
    QTest::keyClick(ed, Qt::Key_Down);
    EXPECT_TRUE(PumpUntil([&] { return !shown(); })) << "a change of line left the hint";
    // After a comment mark or inside a string: none.
    Pump(300);
    ed->setCursorPosition(1, 9);  // "' line 0 |"
    QTest::keyClicks(ed, "HIGH ");
    Pump(100);
    EXPECT_FALSE(shown());
    ed->setCursorPosition(0, 0);
    QTest::keyClicks(ed, "\"HIGH ");
    Pump(100);
    EXPECT_FALSE(shown());
}

TEST_F(MainWindowTest, ThePluginToolbarDialogMovesButtons) {
    auto w = Open();
    TPluginMgr* mgr = w->PluginManager();
    for (const char* n : {"One", "Two"}) {
        TPlugin p;
        p.Name = n;
        p.Target = "/bin/true";
        p.OnToolbar = std::string(n) == "One";
        fs::create_directories(mgr->PluginFolder / n);
        ASSERT_TRUE(p.SaveToFile(mgr->PluginFolder / n / (std::string(n) + ".qbp")));
        // The dialog offers plug-ins that have an icon.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        ASSERT_TRUE(icon.save(Q(mgr->PluginFolder / n / (std::string(n) + ".ico")), "PNG"));
    }
    w->PluginListChanged();
    dialogHook_ = [&](QDialog& d) {
        auto* t = dynamic_cast<TFormPluginToolbar*>(&d);
        if (!t) return int(QDialog::Rejected);
        EXPECT_EQ(t->current()->count(), 1);
        EXPECT_EQ(t->available()->count(), 2);  // the separator line and Two
        if (t->available()->count() != 2) return int(QDialog::Rejected);
        t->available()->setCurrentRow(1);
        t->Add();
        EXPECT_EQ(t->current()->count(), 2);
        t->current()->setCurrentRow(1);
        t->MoveUp();
        EXPECT_EQ(t->current()->item(0)->text(), "Two");
        d.resize(520, 320);
        d.show();
        Pump(50);
        d.grab().save(QString(IDE_SHOT_DIR) + "/ide_plugin_toolbar.png");
        return int(QDialog::Accepted);
    };
    w->ShowPluginToolbarDialog();
    ASSERT_EQ(w->PluginToolbar()->actions().size(), 2);
    EXPECT_EQ(w->PluginToolbar()->actions()[0]->text(), "Two");
    // Two's description now says it sits on the toolbar.
    TPlugin back;
    ASSERT_EQ(back.LoadFromFile(mgr->PluginFolder / "Two" / "Two.qbp"), 0);
    EXPECT_TRUE(back.OnToolbar);
}

TEST_F(MainWindowTest, TheNextStartReopensTheFilesAsTheyWereLeft) {
    const fs::path a = Write("w/a.bas", "a = 1\n"), b = Write("w/b.bas", "b = 2\n");
    {
        auto w = Open(Q(a));
        w->OpenFile(Q(b));
        w->ActivateFile(Q(a));
        w->AddToFileHistory(Q(b));
        EXPECT_TRUE(w->close());
    }
    platform::Registry reg("TarvelIDE", tmp_.path() / "TarvelIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadBool("", "QBSFTU").value_or(true), false);
    EXPECT_EQ(reg.ReadString("FileItems", "0").value_or(""), a.string());
    EXPECT_EQ(reg.ReadString("Editor", "LastFile").value_or(""), a.string());
    auto w = Open();
    ASSERT_EQ(w->TabCount(), 2);
    EXPECT_EQ(w->TabFileName(0), Q(a));
    EXPECT_EQ(w->TabFileName(1), Q(b));
    EXPECT_EQ(w->GetCurrentFileName(), Q(a));
    ASSERT_FALSE(w->FileHistory().Items().empty());
    EXPECT_EQ(w->FileHistory().Items().front(), b.string());
}

}  // namespace

namespace {

// The action of the debugger's toolbar with this text.
QAction* IcdAction(TICDHost& host, const QString& text) {
    for (QAction* a : host.Toolbar()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A press and release on the breakpoint margin (margin 1) beside `line` (1-based).
void ClickBreakpointMargin(QsciScintilla& editor, int line) {
    const long pos = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const int y = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, pos)) + 3;
    const QPoint at(editor.marginWidth(0) + editor.marginWidth(1) / 2, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, editor.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, editor.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &release);
}

}  // namespace

// The debugger inside the main window: View > Toolbars shows its toolbar and docked explorer, a
// gutter click sets a breakpoint, ICD Compile writes the declaration into the preamble, a session
// against the scripted monitor marks the stopped line, and compiling or closing mid-session asks
// Shutdown first.
TEST_F(MainWindowTest, TheDebuggerRunsFromTheMainWindow) {
    const fs::path src = Write("w/loop.bas", "DIM I AS BYTE\nDIM SUM AS WORD\nSUM = 0\nFOR I = 1 TO 10\nSUM = SUM + I\nNEXT\nSTOP\n");
    auto w = Open(Q(src));
    ASSERT_EQ(w->GetCurrentFileName(), Q(src));
    TICDHost& host = *w->ICDHost();
    std::vector<ICDMessageKind> messages;
    int shutdownAnswer = ICD_CANCEL;
    host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
        messages.push_back(kind);
        return kind == ICDMessageKind::Shutdown ? shutdownAnswer : int(ICD_CANCEL);
    };

    EXPECT_FALSE(host.Toolbar()->isVisible());
    // Hidden (as the window always keeps it), the debugger takes no breakpoint from the margin.
    ClickBreakpointMargin(*w->Editor(), 5);
    EXPECT_FALSE(host.HasBreakpoint(fs::weakly_canonical(src).string(), 5));
    EXPECT_FALSE(w->Editor()->markersAtLine(4) & (1 << kMarkBreakpoint));
    w->ShowDebugger(true);
    EXPECT_TRUE(host.Toolbar()->isVisible());
    EXPECT_TRUE(w->ICDDock()->isVisible());
    EXPECT_EQ(w->ICDDock()->widget(), host.Explorer());

    // A click on the gutter beside line 5 sets the breakpoint in the debugger's table and marks it.
    const std::string file = fs::weakly_canonical(src).string();
    ClickBreakpointMargin(*w->Editor(), 5);
    ASSERT_TRUE(host.HasBreakpoint(file, 5));
    EXPECT_TRUE(w->Editor()->markersAtLine(4) & (1 << kMarkBreakpoint));
    ClickBreakpointMargin(*w->Editor(), 4);  // a second breakpoint, then removed again
    ASSERT_TRUE(host.HasBreakpoint(file, 4));
    ClickBreakpointMargin(*w->Editor(), 4);
    EXPECT_FALSE(host.HasBreakpoint(file, 4));
    EXPECT_FALSE(w->Editor()->markersAtLine(3) & (1 << kMarkBreakpoint));
    EXPECT_FALSE(w->BreakpointProperties(4));  // no breakpoint there: nothing opens

    // Its Properties open TFormBreakProp: pass count 2.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFormBreakProp*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->EditPass()->setText("2");
        dialog->Store();
        dialog->accept();
    });
    ASSERT_TRUE(w->BreakpointProperties(5));
    TICDBreakpointItem item;
    ASSERT_TRUE(host.Explorer()->ICD().Breakpoints.Get(file, 5, &item));
    EXPECT_EQ(item.PassCount, 2);

    // ICD Compile: F9 with the declaration in the preamble (the driver removes the preamble after
    // reading it); only then does the build leave its .cof.
    ASSERT_TRUE(w->Compile()) << w->StatusText().toStdString();
    EXPECT_FALSE(fs::exists(src.parent_path() / "loop.cof"));
    ASSERT_NE(IcdAction(host, "ICD Compile"), nullptr);
    IcdAction(host, "ICD Compile")->trigger();
    ASSERT_EQ(w->StatusText().left(9), "Success :") << w->StatusText().toStdString();
    ASSERT_TRUE(fs::exists(src.parent_path() / "loop.cof"));

    // The monitor runs lines 3, 4, 5, 6, 5, 6, ... by the build's own line table.
    TCoffInfo info;
    std::string error;
    ASSERT_TRUE(ReadCoff(testsupport::ReadFile(src.parent_path() / "loop.cof"), &info, &error)) << error;
    const auto table = PositionTable(info.Lines);
    auto indexOf = [&](int line) {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].Line == line && fs::path(table[i].File).filename() == "loop.bas") return static_cast<int>(i);
        return -1;
    };
    testsupport::ICDSimOptions o;
    o.code = IdentificationCodeOfHex(testsupport::ReadFile(src.parent_path() / "loop.hex"));
    for (int line : {3, 4, 5, 6, 5, 6}) {
        ASSERT_GE(indexOf(line), 0) << "no line record for line " << line;
        o.script.push_back({testsupport::ICDScriptStep::Position, indexOf(line), {}, 0, 0});
    }
    testsupport::ICDTargetSimulator sim(o);
    ASSERT_TRUE(sim.ok());
    host.PortBox()->setEditText(Q(sim.PortPath()));
    w->Editor()->setCursorPosition(0, 0);
    IcdAction(host, "Start")->trigger();
    ASSERT_TRUE(host.IsRunning()) << (messages.empty() ? -1 : int(messages.back()));
    auto waitFor = [](auto cond) {
        for (int i = 0; i < 800 && !cond(); ++i) Pump(10);
        return cond();
    };
    // Stopped at the second pass of line 5: the editor marks it and the caret is there.
    ASSERT_TRUE(waitFor([&] { return bool(w->Editor()->markersAtLine(4) & (1 << kMarkPosition)); }));
    int line = 0, col = 0;
    w->Editor()->getCursorPosition(&line, &col);
    EXPECT_EQ(line, 4);
    for (int other = 0; other < w->Editor()->lines(); ++other) {
        if (other != 4) {
            EXPECT_FALSE(w->Editor()->markersAtLine(other) & (1 << kMarkPosition)) << other;
        }
    }
    Shot(*w, "ide_icd_session.png");

    // Compiling mid-session asks Shutdown; kept, nothing is compiled.
    messages.clear();
    EXPECT_FALSE(w->Compile());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ICDMessageKind::Shutdown);
    EXPECT_TRUE(host.IsRunning());

    // Closing mid-session asks Shutdown: kept, the window stays; "Shutdown the ICD", it closes.
    messages.clear();
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], ICDMessageKind::Shutdown);
    EXPECT_TRUE(host.IsRunning());
    shutdownAnswer = ICD_OK_RESULT;
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(host.IsRunning());
}

// A whole session in gpsim from the main window: the build's start-up code has line records too
// (they may name the compiler's temporary listing), and the configuration words have one beyond
// program memory; the window shows positions only in the program's own files, so no other tab
// opens and no other file reaches the settings.
TEST_F(MainWindowTest, ADebuggingSessionOpensNoTabButTheProgramsOwn) {
    const fs::path src = Write("w/loop.bas", "DIM I AS BYTE\nDIM SUM AS WORD\nSUM = 0\nFOR I = 1 TO 10\nSUM = SUM + I\nNEXT\nSTOP\n");
    auto w = Open(Q(src));
    TICDHost& host = *w->ICDHost();
    std::vector<ICDMessageKind> messages;
    host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
        messages.push_back(kind);
        return kind == ICDMessageKind::Shutdown ? int(ICD_OK_RESULT) : int(ICD_CANCEL);
    };
    w->ShowDebugger(true);
    IcdAction(host, "ICD Compile")->trigger();
    ASSERT_TRUE(fs::exists(src.parent_path() / "loop.cof")) << w->StatusText().toStdString();
    TCoffInfo info;
    std::string error;
    ASSERT_TRUE(ReadCoff(testsupport::ReadFile(src.parent_path() / "loop.cof"), &info, &error)) << error;
    std::vector<std::uint32_t> addresses;
    for (const auto& p : PositionTable(info.Lines)) {
        EXPECT_LT(p.Address, kProgramSpaceEnd);
        addresses.push_back(p.Address);
    }
    testsupport::ICDSimOptions o;
    o.code = IdentificationCodeOfHex(testsupport::ReadFile(src.parent_path() / "loop.hex"));
    testsupport::ICDTargetSimulator sim(o, testsupport::MakeGpsimEngine((src.parent_path() / "loop.hex").string(), addresses));
    ASSERT_TRUE(sim.ok());
    host.PortBox()->setEditText(Q(sim.PortPath()));
    host.ToggleBreakpoint(fs::weakly_canonical(src).string(), 5);
    TFormICD& explorer = *host.Explorer();
    // gpsim answers for the board: on a busy machine later than a board would.
    const int slow = testsupport::kEventWaitMs;
    explorer.ICD().Waits = {slow, slow, slow, slow, slow};
    ASSERT_TRUE(host.Start()) << (messages.empty() ? -1 : int(messages.back()));
    auto waitFor = [](auto cond, int ms) {
        for (int i = 0; i < ms / 10 && !cond(); ++i) Pump(10);
        return cond();
    };
    ASSERT_TRUE(waitFor([&] { return bool(w->Editor()->markersAtLine(4) & (1 << kMarkPosition)); }, testsupport::kEventWaitMs));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitFor([&] { return !explorer.ICD().IsBusy(); }, testsupport::kEventWaitMs));
        host.Step();
    }
    ASSERT_TRUE(waitFor([&] { return !explorer.ICD().IsBusy(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(w->TabCount(), 1);
    EXPECT_EQ(w->TabFileName(0), Q(src));
    EXPECT_FALSE(w->Editor()->isModified());
    host.Stop();
    ASSERT_TRUE(w->close());
    const std::string settings = testsupport::ReadFile(tmp_.path() / "TarvelIDE.ini");
    EXPECT_EQ(QString::fromStdString(settings).indexOf(".lst", 0, Qt::CaseInsensitive), -1) << settings;
    EXPECT_TRUE(messages.empty() || messages == std::vector<ICDMessageKind>{ICDMessageKind::Shutdown});
}

namespace {

// The style of the character at (line, column), both 0-based, after the editor has styled it all.
int StyleAt(QsciScintilla& editor, int line, int column) {
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                 static_cast<unsigned long>(editor.positionFromLineIndex(line, column))));
}

// Waits until the parse has coloured the character at (line, column) with `style`.
bool StyledAs(QsciScintilla& editor, int line, int column, int style) {
    return idetest::PumpUntil([&] { return StyleAt(editor, line, column) == style; });
}

}  // namespace

// After a parse the file's own words are coloured by their kind (registers, macros), keywords are
// shown in the database's spelling and a register typed in lower case in the device's spelling.
TEST_F(MainWindowTest, RegistersAndMacrosAreColouredAndWordsShowTheirSpelling) {
    const fs::path src = Write("w/words.bas", "TRISB = 0\nportb = 1\nhigh PORTB.0\nPulse MACRO\nPulse\nDIM Speed AS BYTE\nspeed = 2\n");
    auto w = Open(Q(src));
    QsciScintilla& ed = *w->Editor();
    StyledAs(ed, 0, 0, tkSFR);
    constexpr int up = BasicLexer::kUpperStyle, low = BasicLexer::kLowerStyle;
    EXPECT_EQ(StyleAt(ed, 0, 0), tkSFR);            // TRISB
    EXPECT_EQ(StyleAt(ed, 1, 0), tkSFR + up);       // portb, shown as PORTB
    EXPECT_EQ(StyleAt(ed, 2, 0), tkKey + up);       // high, shown as HIGH
    EXPECT_EQ(StyleAt(ed, 2, 5), tkSFR);            // PORTB
    EXPECT_EQ(StyleAt(ed, 4, 0), tkMacroParam);     // Pulse
    EXPECT_EQ(StyleAt(ed, 6, 0), tkIdentifier + up);  // speed, shown as Speed
    EXPECT_EQ(StyleAt(ed, 6, 1), tkIdentifier);
    EXPECT_EQ(ed.text(1), "portb = 1\n");         // the text itself is as typed
    Shot(*w, "ide_words.png");

    // Lower case: keywords shown in lower case; as typed: every word as it stands.
    w->Database().SymbolFormat = 2;
    w->Editor()->recolor();
    EXPECT_EQ(StyleAt(ed, 2, 0), tkKey);
    EXPECT_EQ(StyleAt(ed, 0, 0), tkSFR);
    w->Database().SymbolFormat = 0;
    w->Database().SymbolAutoChange = false;
    EXPECT_EQ(StyleAt(ed, 1, 0), tkSFR);
    (void)low;
}

// "Commit formatting changes to source code": a save writes the case the editor shows, for the
// shown tab and, through Save All, for another one with its own words; off, the text as typed.
TEST_F(MainWindowTest, SavingCommitsTheShownCaseWhenTheOptionIsOn) {
    const std::string typed = "high portb.0\nDIM Speed AS BYTE\nspeed = 1\n";
    const fs::path a = Write("w/a.bas", typed), b = Write("w/b.bas", "DIM Total AS BYTE\ntotal = 1\nlow portc.1\n");
    auto w = Open(Q(b));
    // Waits until the parse has shown the keyword that starts `line` in capitals.
    auto parsed = [&](int line) {
        ASSERT_TRUE(StyledAs(*w->Editor(), line, 0, tkKey + BasicLexer::kUpperStyle));
        for (int i = 0; i < 100 && w->ParseRunning(); ++i) Pump(20);
        Pump(100);
    };
    parsed(2);  // low
    w->OpenFile(Q(a));
    parsed(0);  // high
    ASSERT_EQ(w->GetCurrentFileName(), Q(a));
    w->Editor()->setCursorPosition(2, 3);

    w->Options().CommitFormat = false;
    ASSERT_TRUE(w->DoFileSave(w->CurrentFileItem()));
    EXPECT_EQ(testsupport::ReadFile(a), typed);

    w->Options().CommitFormat = true;
    w->Editor()->append("speed = 2\n");
    ASSERT_TRUE(w->DoFileSaveAll());
    EXPECT_EQ(testsupport::ReadFile(a), "HIGH PORTB.0\nDIM Speed AS BYTE\nSpeed = 1\nSpeed = 2\n");
    EXPECT_EQ(testsupport::ReadFile(b), "DIM Total AS BYTE\nTotal = 1\nLOW PORTC.1\n");
    int line = 0, index = 0;
    w->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(w->Editor()->isModified());
    // One undo takes the formatting back.
    w->Editor()->undo();
    EXPECT_EQ(w->Editor()->text(0), "high portb.0\n");
}

// Keywords written with "$" or "-" (STR$, ASM-) are coloured and hinted whole, and a name joined
// to a number by an operator without blanks is one word, painted as an identifier.
TEST_F(MainWindowTest, KeywordsWithDollarSignsAreWordsOfTheirOwn) {
    auto w = Open();
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    for (int i = 0; i < 100 && w->ParseRunning(); ++i) Pump(20);
    ASSERT_NE(w->Database().FindItem("STR$"), nullptr);
    const int line = ed->lines() - 1;
    QTest::keyClicks(ed, "s = str$(x+1) ");
    auto base = [](int style) {
        return style >= BasicLexer::kLowerStyle ? style - BasicLexer::kLowerStyle
               : style >= BasicLexer::kUpperStyle ? style - BasicLexer::kUpperStyle : style;
    };
    for (int column = 4; column < 8; ++column) EXPECT_EQ(base(StyleAt(*ed, line, column)), tkKey) << column;
    for (int column = 9; column < 12; ++column) EXPECT_EQ(StyleAt(*ed, line, column), tkIdentifier) << column;
    // Space after the keyword: its hint.
    ed->setCursorPosition(line, 8);
    QTest::keyClicks(ed, " ");
    Pump(100);
    EXPECT_TRUE(w->HintWindow()->isVisible());
    EXPECT_EQ(w->HintWindow()->Keyword, "str$");
}

// Copy and Cut (Ctrl+C, Ctrl+X) put the selection on the clipboard as the editor shows it when
// "Commit formatting" is on (as typed when it is off), with an RTF copy beside the plain text.
TEST_F(MainWindowTest, CopyAndCutTakeTheShownCaseWhenCommitFormattingIsOn) {
    const fs::path src = Write("w/c.bas", "high portb.0\nDIM Speed AS BYTE\nspeed = 1\n");
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(StyledAs(*ed, 2, 0, tkIdentifier + BasicLexer::kUpperStyle));
    ASSERT_TRUE(FocusEditor(*w));
    ed->setSelection(0, 0, 2, 5);
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), "HIGH PORTB.0\nDIM Speed AS BYTE\nSpeed");
    EXPECT_TRUE(copied->data("text/rtf").startsWith("{\\rtf1")) << copied->formats().join(",").toStdString();
    // The RTF copy is coloured as the editor shows the selection, in the editor's font size.
    const QByteArray rtf = copied->data("text/rtf");
    EXPECT_NE(rtf.indexOf("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}\n\\f0\\fs20\n"), -1) << rtf.toStdString();
    EXPECT_NE(rtf.indexOf("{\\cf1\\b HIGH}{\\cf1  }{\\cf2 PORTB}{\\cf1 .0}\\par\n"), -1) << rtf.toStdString();
    EXPECT_NE(rtf.indexOf("\\par\n{\\cf1 Speed}\\par\n}"), -1) << rtf.toStdString();
    EXPECT_EQ(ed->text(0), "high portb.0\n");  // the text itself stays as typed
    ed->setSelection(2, 0, 2, 5);
    QTest::keyClick(ed, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Speed");
    EXPECT_EQ(ed->text(2), " = 1\n");
    // Off: as typed.
    w->Options().CommitFormat = false;
    ed->setSelection(0, 0, 0, 4);
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "high");
}

namespace {

// The foreground the editor paints the character at (line, column) in, 0x00BBGGRR.
long ForeAt(QsciScintilla& editor, int line, int column) {
    return editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(StyleAt(editor, line, column)));
}

QAction* WindowAction(QMainWindow& w, const QString& text) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

// The Highlighter page of View > Editor Options: every item's colour reaches the preview at once
// and the editor after OK; the keyword case buttons change the preview at once and, cancelled,
// leave the case as it was.
TEST_F(MainWindowTest, TheHighlighterPageColoursEveryItemAndCasesThePreview) {
    const fs::path src = Write("w/h.bas", "DEVICE 18F25K20\nhigh PORTB.0\nx = %101 + $FF\n");
    auto w = Open(Q(src));
    QsciScintilla& ed = *w->Editor();
    ASSERT_TRUE(StyledAs(ed, 1, 5, tkSFR));
    constexpr long kRed = 0x0000FF, kBlue = 0xFF0000, kTeal = 0x808000;
    QAction* options = WindowAction(*w, "&Editor Options...");
    ASSERT_NE(options, nullptr);
    // (item caption, colour row, line and column of a word of that item in the preview)
    struct Case {
        const char* item;
        int colour;
        long value;
        int line, column;
    };
    const Case cases[] = {
        {"Keyword (Corvid)", 4, kRed, 6, 0},    // high
        {"Device Name", 11, kBlue, 2, 7},       // 18F25K20
        {"SFR", 8, kTeal, 5, 11},               // PORTB
        {"Number (Binary)", 4, kRed, 9, 8},     // %11111111
        {"Number (Hex)", 11, kBlue, 8, 8},      // $FF
        {"Keyword (ASM)", 4, kRed, 10, 0},      // Movlw
    };
    dialogHook_ = [&](QDialog& d) {
        auto* o = dynamic_cast<TFormEditorOptions*>(&d);
        if (!o) return int(QDialog::Rejected);
        auto* preview = d.findChild<QsciScintilla*>();
        EXPECT_NE(preview, nullptr);
        if (!preview) return int(QDialog::Rejected);
        for (const Case& c : cases) {
            o->itemList()->setCurrentIndex(o->itemList()->findText(c.item));
            o->colourList()->setCurrentIndex(c.colour);
            emit o->colourList()->activated(c.colour);
            EXPECT_EQ(ForeAt(*preview, c.line, c.column), c.value) << c.item;
        }
        // "Lowercase": the preview shows high and Movlw in lower case at once.
        for (QRadioButton* r : d.findChildren<QRadioButton*>())
            if (r->text() == "Lowercase") r->click();
        EXPECT_EQ(StyleAt(*preview, 6, 0), tkKey);  // high, as typed
        EXPECT_GE(StyleAt(*preview, 10, 0), BasicLexer::kLowerStyle);  // Movlw shown as movlw
        o->pageControl()->setCurrentIndex(1);
        d.resize(700, 600);
        d.show();
        Pump(100);
        d.grab().save(QString(IDE_SHOT_DIR) + "/ide_options_highlighter.png");
        return int(QDialog::Accepted);
    };
    options->trigger();
    EXPECT_EQ(ForeAt(ed, 1, 0), kRed);    // high
    EXPECT_EQ(ForeAt(ed, 0, 7), kBlue);   // 18F25K20
    EXPECT_EQ(ForeAt(ed, 1, 5), kTeal);   // PORTB
    EXPECT_EQ(ForeAt(ed, 2, 4), kRed);    // %101
    EXPECT_EQ(ForeAt(ed, 2, 11), kBlue);  // $FF
    EXPECT_EQ(StyleAt(ed, 1, 0), tkKey);  // high, in lower case
    EXPECT_EQ(w->Store().ReadDword(kHighlighterKey, "DeviceNameColor").value_or(0), 0xFF0000u);
    EXPECT_EQ(w->Database().SymbolFormat, 2);
    // Uppercase tried and cancelled: the preview showed it, the database keeps lower case.
    dialogHook_ = [&](QDialog& d) {
        auto* preview = d.findChild<QsciScintilla*>();
        for (QRadioButton* r : d.findChildren<QRadioButton*>())
            if (r->text() == "Uppercase") r->click();
        EXPECT_EQ(StyleAt(*preview, 6, 0), tkKey + BasicLexer::kUpperStyle);
        d.reject();  // Cancel
        return d.result();
    };
    options->trigger();
    EXPECT_EQ(w->Database().SymbolFormat, 2);
    EXPECT_EQ(StyleAt(ed, 1, 0), tkKey);
}

// The explorer's "Sort Nodes" sorts the entries of each group by name at once and is kept in the
// settings; the History toolbar's Back and Forward move between the files visited.
TEST_F(MainWindowTest, SortNodesAndTheExplorerHistory) {
    const fs::path a = Write("w/a.bas", "DIM Zeta AS BYTE\nDIM alpha AS BYTE\nDIM Mid AS BYTE\n");
    const fs::path b = Write("w/b.bas", "DIM Other AS BYTE\n");
    auto w = Open(Q(a));
    TFormExplorer& ex = *w->ExplorerForm();
    auto variables = [&] {
        QStringList names;
        const auto found = ex.tree()->findItems("Variables", Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return names;
        for (int i = 0; i < found[0]->childCount(); ++i) names << found[0]->child(i)->text(0);
        return names;
    };
    for (int i = 0; i < 300 && variables().size() != 3; ++i) Pump(20);
    EXPECT_EQ(variables(), (QStringList{"Zeta", "alpha", "Mid"}));
    ASSERT_NE(ex.SortAction(), nullptr);
    emit ex.Menu()->aboutToShow();
    EXPECT_FALSE(ex.SortAction()->isChecked());
    ex.SortAction()->trigger();
    EXPECT_TRUE(ex.SortNodes);
    EXPECT_EQ(variables(), (QStringList{"alpha", "Mid", "Zeta"}));
    // The node behind a sorted item is still the right one.
    const auto alpha = ex.tree()->findItems("alpha", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(alpha.size(), 1);
    ASSERT_NE(ex.NodeOf(alpha[0]), nullptr);
    EXPECT_EQ(ex.NodeOf(alpha[0])->Line, 2);
    Shot(*w, "ide_sorted_explorer.png");

    // History: a.bas -> b.bas (opened), Back to a.bas, Forward to b.bas.
    EXPECT_FALSE(w->BackAction()->isEnabled());
    w->OpenFile(Q(b));
    ASSERT_EQ(w->GetCurrentFileName(), Q(b));
    EXPECT_TRUE(w->BackAction()->isEnabled());
    EXPECT_FALSE(w->ForwardAction()->isEnabled());
    w->BackAction()->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(a));
    EXPECT_TRUE(w->ForwardAction()->isEnabled());
    EXPECT_FALSE(w->BackAction()->isEnabled());
    w->ForwardAction()->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(b));
    // A file no tab holds any more opens again in a tab of its own.
    ASSERT_TRUE(w->CloseFile(w->FindFileItem(Q(a))));
    w->BackAction()->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(a));
    EXPECT_EQ(w->TabCount(), 2);

    ASSERT_TRUE(w->close());
    auto again = Open();
    EXPECT_TRUE(again->ExplorerForm()->SortNodes);
}

// An editor font that is not installed falls back to the system's fixed-width font, in the editor
// and in the options dialog, whose OK then saves that family (never the first installed one).
// Show Captions puts the words beside the icons of the compile and the debugger's toolbars.
TEST_F(MainWindowTest, ShowCaptionsReachesTheDebuggerToolbar) {
    auto w = Open();
    auto* icd = w->findChild<QToolBar*>("ICDToolbar");
    ASSERT_NE(icd, nullptr);
    for (bool on : {true, false, true}) {
        w->Options().KVXShowCaptions = on;
        w->ApplyEditorOptions();
        EXPECT_EQ(icd->toolButtonStyle(), on ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly) << on;
    }
    icd->show();
    Shot(*icd, "ide_icd_captions.png");
}

// The line-number margin holds the widest number of as many digits as the largest line number,
// in the margin's own font (whatever font that is), with the editor's padding beside it; it
// follows the file as lines are added past 9999 and 99999.
TEST_F(MainWindowTest, TheLineNumberMarginFitsTheLargestLineNumber) {
    std::string text;
    for (int i = 1; i < 20001; ++i) text += "NOP\n";
    const fs::path src = Write("w/long.bas", text);
    auto w = Open(Q(src));
    w->Options().ShowLineNumbers = true;
    w->ApplyEditorOptions();
    QsciScintilla* ed = w->Editor();
    auto widest = [&](int digits) { return idetest::WidestLineNumber(*ed, digits) + idetest::kLineNumberPadding; };
    ASSERT_EQ(ed->lines(), 20001);
    EXPECT_GE(ed->marginWidth(0), widest(5));
    ed->setFirstVisibleLine(19980);
    Shot(*w, "ide_margin_20001.png");
    std::string more;
    for (int i = 0; i < 80000; ++i) more += "NOP\n";
    ed->append(QString::fromStdString(more));
    QApplication::processEvents();
    ASSERT_EQ(ed->lines(), 100001);
    EXPECT_GE(ed->marginWidth(0), widest(6));
    // A short file in another tab: the margin shrinks back when that tab is shown.
    const fs::path small = Write("w/small.bas", "NOP\n");
    w->OpenFile(Q(small));
    QApplication::processEvents();
    EXPECT_LT(ed->marginWidth(0), idetest::WidestLineNumber(*ed, 6));
    EXPECT_GE(ed->marginWidth(0), widest(4));
    w->Options().ShowLineNumbers = false;
    w->ApplyEditorOptions();
    EXPECT_EQ(ed->marginWidth(0), 0);
}

TEST_F(MainWindowTest, AMissingEditorFontFallsBackToTheFixedWidthFont) {
    auto w = Open();
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    w->Options().FontName = "No Such Font Family";
    w->ApplyEditorOptions();
    EXPECT_EQ(EditorFontFamily("No Such Font Family"), fixed);
    EXPECT_EQ(w->Editor()->lexer()->defaultFont().family(), fixed);
    EXPECT_EQ(w->Editor()->lexer()->font(tkKey).family(), fixed);
    TFormEditorOptions dlg(w.get(), w->Options(), w->Database());
    EXPECT_EQ(dlg.Result().FontName, fixed.toStdString());
    // Fixed width by its advances: some fixed-width fonts (Noto Sans Mono) do not declare it.
    EXPECT_TRUE(IsFixedWidthFont(QFont(QString::fromStdString(dlg.Result().FontName))));
}

// A user who has never run the IDE: the real program, started with a HOME and XDG folders of
// its own, copies the samples (keeping a sample the user already edited) and makes the Library,
// User and database folders before its window opens.
TEST_F(MainWindowTest, TheFirstStartOfTheProgramMakesTheUsersFolders) {
    const fs::path fresh = tmp_.path() / "fresh";
    const fs::path home = fresh / "home";
    const fs::path edited = testsupport::WriteFile(home / "Tarvel" / "Samples" / "blink.bas", "' my own blink\n");
    fs::create_directories(fresh / "run");
    ::chmod((fresh / "run").c_str(), 0700);
    platform::Process ide;
    ide.SetEnvironment("HOME", home.string());
    ide.SetEnvironment("XDG_CONFIG_HOME", (home / ".config").string());
    ide.SetEnvironment("XDG_DATA_HOME", (home / ".local" / "share").string());
    ide.SetEnvironment("XDG_RUNTIME_DIR", (fresh / "run").string());
    ide.SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(ide.Start(testsupport::DistFolder() / "TarvelIDE", {}, platform::ChildOutput::Null));
    const fs::path samples = home / "Tarvel" / "Samples";
    const fs::path made[] = {samples / "first.bas", home / "Tarvel" / "Library", home / "Tarvel" / "User",
                             home / ".local" / "share" / "Tarvel" / "Database"};
    auto allMade = [&] {
        for (const fs::path& p : made)
            if (!fs::exists(p)) return false;
        return true;
    };
    for (int i = 0; i < testsupport::kEventWaitMs / 50 && !allMade() && ide.Poll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool running = ide.Poll();
    ide.End();
    EXPECT_TRUE(running) << "the IDE ended at its start: " << ide.status().Describe();
    for (const fs::path& p : made) EXPECT_TRUE(fs::exists(p)) << p;
    // Every shipped sample is there, and the user's own copy was left alone.
    for (const auto& e : fs::directory_iterator(testsupport::DistFolder() / "share" / "tarvel" / "samples"))
        EXPECT_TRUE(fs::exists(samples / e.path().filename())) << e.path().filename();
    EXPECT_EQ(testsupport::ReadFile(edited), "' my own blink\n");
}

// A keyword file anywhere below the user's Library folder is read at the window's start, before
// the shipped database: its word is coloured as it says.
TEST_F(MainWindowTest, ALibraryKeywordFileTakesEffectAtTheStart) {
    const fs::path library = Env().folders.GetLibraryFolder();
    testsupport::WriteFile(library / "sub" / "mylib.qbd",
                           "KEY (\"ZLIBWORD\") HIGHLIGHTER = keyword\n  DEVICECORE = [DC16]\nENDKEY\n");
    const fs::path src = Write("w/lib.bas", "ZLIBWORD\nzother\n");
    auto w = Open(Q(src));
    EXPECT_EQ(w->Library().Files, std::vector<fs::path>{library / "sub" / "mylib.qbd"});
    EXPECT_EQ(w->Database().GetTokenKind("ZLIBWORD"), tkKey);
    QsciScintilla& ed = *w->Editor();
    auto kind = [&](int line) {  // the style without its letter-case variant
        const int style = StyleAt(ed, line, 0);
        return style >= BasicLexer::kLowerStyle ? style - BasicLexer::kLowerStyle
               : style >= BasicLexer::kUpperStyle ? style - BasicLexer::kUpperStyle : style;
    };
    for (int i = 0; i < 300 && kind(0) != tkKey; ++i) Pump(20);
    EXPECT_EQ(kind(0), tkKey);
    EXPECT_NE(kind(1), tkKey);
    Shot(*w, "ide_library_keyword.png");
}

// ---------------------------------------------------------------------------------------------
// The editor's keys and events, the plug-ins that come and go while the IDE runs, MPLAB's start
// options and the tab strip at a start

namespace {

// A database of two keywords, DELAYMS with a HELP entry naming the guide's page and heading id,
// HIGH without one; the guide's page with the heading far down; the guide's contents.
fs::path HelpFixture(const fs::path& app) {
    testsupport::WriteFile(app / "database.qbd",
                           "DATABASE\nCORE = DC16\nDEVICE = \"18F25K20\"\nOSC = 4\nOVERRIDE = FALSE\n\n"
                           "KEY (\"DELAYMS\")\n  HIGHLIGHTER = keyword\n  HINT = \"<b>DELAYMS</b> milliseconds\"\n"
                           "  HELP = \"Docs/devices.html\" -> \"delayms-pause\"\n  DEVICECORE = [DC16]\nENDKEY\n"
                           "KEY (\"HIGH\")\n  HIGHLIGHTER = keyword\n  HINT = \"<b>HIGH</b> pin\"\n  DEVICECORE = [DC16]\nENDKEY\nEND DATABASE\n");
    std::string page = "<html><body><h1>Devices</h1>\n";
    for (int i = 0; i < 150; ++i) page += "<p>Paragraph " + std::to_string(i) + ".</p>\n";
    page += "<h4 id=\"delayms-pause\">DELAYMS, PAUSE</h4>\n<p>Waits for a number of milliseconds.</p>\n";
    for (int i = 0; i < 150; ++i) page += "<p>More " + std::to_string(i) + ".</p>\n";
    testsupport::WriteFile(app / "Docs" / "devices.html", page + "</body></html>\n");
    testsupport::WriteFile(app / "Docs" / "README.html", "<html><body><h1>Contents</h1></body></html>\n");
    return app;
}

}  // namespace

// F1 in the editor: with the hints on, the first press shows the word's hint and the next opens
// its help (the guide's page at the heading its HELP entry names) and hides the hint; with them
// off the help opens at once; a word without help opens nothing. Elsewhere F1 is Help Topics.
TEST_F(MainWindowTest, F1InTheEditorOpensTheKeywordsHelp) {
    const fs::path app = HelpFixture(tmp_.path() / "app");
    const fs::path src = Write("w/help.bas", "DELAYMS 100\nHIGH PORTB.0\n");
    auto w = Open(Q(src), idetest::MainEnv(home_, tmp_.path(), app));
    ASSERT_FALSE(w->Database().DatabaseLoadFailed);
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    TFormHint* hint = w->HintWindow();
    QUrl page = QUrl::fromLocalFile(Q(fs::canonical(app) / "Docs" / "devices.html"));
    page.setFragment("delayms-pause");

    ASSERT_TRUE(w->Options().ShowParamHint);
    ed->setCursorPosition(0, 3);  // inside DELAYMS
    QTest::keyClick(ed, Qt::Key_F1);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Keyword, "delayms");
    EXPECT_TRUE(opened_.isEmpty());
    ShotWithHint(*w, "ide_f1_hint.png");
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_.last(), page);
    EXPECT_FALSE(hint->FadingIn) << "the hint stays after its help opened";
    EXPECT_TRUE(PumpUntil([&] { return !hint->isVisible(); }));

    // Without hints: the word's help at once.
    w->Options().ShowParamHint = false;
    ed->setCursorPosition(0, 7);  // just after the word
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_EQ(opened_.last(), page);
    EXPECT_FALSE(hint->isVisible());
    // A word without help opens nothing.
    ed->setCursorPosition(1, 2);
    QTest::keyClick(ed, Qt::Key_F1);
    EXPECT_EQ(opened_.size(), 2);

    // Outside the editor F1 is Help Topics: the guide's contents.
    QTreeWidget* tree = w->ExplorerForm()->tree();
    tree->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return tree->hasFocus(); }));
    QTest::keyClick(tree, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 3);
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(Q(app / "Docs" / "README.html")));

    // The help window shows the page at that heading.
    QTextBrowser help;
    help.resize(700, 400);
    help.setSource(page);
    help.show();
    Pump(100);
    EXPECT_GT(help.verticalScrollBar()->value(), 0) << "the page did not open at its heading";
    EXPECT_TRUE(help.toPlainText().contains("DELAYMS, PAUSE"));
    Shot(help, "ide_f1_help.png");
}

// A keyword that a library file declares has its help beside that file: F1 on it opens the page
// its HELP names in the library's folder (only the IDE's own folders were allowed, so it opened
// nothing). A link "file -> topic" in a hint, clicked in the hint's viewer, opens the topic in the
// IDE's help folder (the viewer hands the link over percent-encoded, "-%3E", which never matched).
TEST_F(MainWindowTest, HintLinksAndLibraryKeywordHelpOpen) {
    const fs::path app = HelpFixture(tmp_.path() / "app");
    testsupport::WriteFile(app / "help" / "intro.htm", "<html><body><h1>Intro</h1></body></html>\n");
    const fs::path lib = ide::OSFolders::Below(home_).GetLibraryFolder() / "blinker";
    testsupport::WriteFile(lib / "blinker.qbd",
                           "DATABASE\nKEY (\"BLINKIT\")\n  HIGHLIGHTER = keyword\n"
                           "  HINT = \"<b>BLINKIT</b> pin, <a href='manual.chm -> intro.htm'>introduction</a>\"\n"
                           "  HELP = \"Docs/blinker.html\" -> \"blinkit\"\n  DEVICECORE = [DC16]\nENDKEY\nEND DATABASE\n");
    testsupport::WriteFile(lib / "Docs" / "blinker.html", "<html><body><h2 id=\"blinkit\">BLINKIT</h2></body></html>\n");
    const fs::path src = Write("w/lib.bas", "BLINKIT 1\n");
    auto w = Open(Q(src), idetest::MainEnv(home_, tmp_.path(), app));
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    TFormHint* hint = w->HintWindow();
    opened_.clear();

    w->Options().ShowParamHint = false;
    ed->setCursorPosition(0, 7);  // just after the word
    QTest::keyClick(ed, Qt::Key_F1);
    QUrl page = QUrl::fromLocalFile(Q(fs::canonical(lib / "Docs" / "blinker.html")));
    page.setFragment("blinkit");
    ASSERT_EQ(opened_.size(), 1) << "F1 on the library's keyword opened nothing";
    EXPECT_EQ(opened_.last(), page);

    // The hint, shown by F1 with the hints on; its link clicked where the viewer draws it.
    w->Options().ShowParamHint = true;
    ed->setCursorPosition(0, 3);
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_TRUE(hint->isVisible());
    auto* viewer = hint->findChild<QTextBrowser*>();
    ASSERT_NE(viewer, nullptr);
    QTextCursor link = viewer->document()->find("introduction");
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 3);
    const QPoint at = viewer->cursorRect(link).center();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(opened_.size(), 2) << "the hint's link opened nothing";
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(Q(fs::canonical(app / "help" / "intro.htm"))));
    EXPECT_FALSE(hint->isVisible()) << "the hint stays after its link was followed";
}

// F1 with no word before the caret on its line opens nothing, also when the line above ends in a
// keyword that has help: the word must stand on the caret's line. Hints on and off, on an empty
// line and on one of blanks only.
TEST_F(MainWindowTest, F1WithNoWordBeforeTheCaretOnItsLineOpensNothing) {
    const fs::path app = HelpFixture(tmp_.path() / "app");
    const fs::path src = Write("w/help.bas", "DELAYMS\n\n   \n");
    auto w = Open(Q(src), idetest::MainEnv(home_, tmp_.path(), app));
    ASSERT_FALSE(w->Database().DatabaseLoadFailed);
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    for (bool hints : {true, false}) {
        w->Options().ShowParamHint = hints;
        for (QPoint at : {QPoint(0, 1), QPoint(3, 2)}) {
            ed->setCursorPosition(at.y(), at.x());
            QTest::keyClick(ed, Qt::Key_F1);
            QTest::keyClick(ed, Qt::Key_F1);
            EXPECT_TRUE(opened_.isEmpty()) << "hints " << hints << ", line " << at.y() << ": "
                                           << opened_.value(0).toString().toStdString();
            EXPECT_FALSE(w->HintWindow()->isVisible());
            opened_.clear();
        }
    }
    // The word itself, on its own line, still opens its help.
    ed->setCursorPosition(0, 7);
    QTest::keyClick(ed, Qt::Key_F1);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_.last().fragment(), "delayms-pause");
}

// The browser keys Back and Forward move through the explorer history as its toolbar does.
TEST_F(MainWindowTest, TheBrowserKeysMoveThroughTheHistory) {
    const fs::path a = Write("w/a.bas", "a = 1\n"), b = Write("w/b.bas", "b = 2\n");
    auto w = Open(Q(a));
    w->OpenFile(Q(b));
    ASSERT_TRUE(FocusEditor(*w));
    ASSERT_EQ(w->GetCurrentFileName(), Q(b));
    QTest::keyClick(w->Editor(), Qt::Key_Back);
    EXPECT_EQ(w->GetCurrentFileName(), Q(a));
    EXPECT_TRUE(w->ForwardAction()->isEnabled());
    QTest::keyClick(w->Editor(), Qt::Key_Forward);
    EXPECT_EQ(w->GetCurrentFileName(), Q(b));
    QTest::keyClick(w->Editor(), Qt::Key_Forward);  // nothing further on
    EXPECT_EQ(w->GetCurrentFileName(), Q(b));
}

// Files dropped on the editor are opened as any open is: the file the user was in goes on the
// explorer history (Back returns to it), and a drop between Back steps empties the Forward list.
TEST_F(MainWindowTest, FilesDroppedOnTheEditorGoOnTheHistory) {
    const fs::path a = Write("w/a.bas", "a = 1\n"), b = Write("w/b.bas", "b = 2\n"), c = Write("w/c.bas", "c = 3\n"),
                   d = Write("w/d.bas", "d = 4\n");
    auto w = Open(Q(a));
    w->OpenFile(Q(b));
    w->BackAction()->trigger();
    ASSERT_EQ(w->GetCurrentFileName(), Q(a));
    ASSERT_TRUE(w->ForwardAction()->isEnabled());
    const auto drop = [&](const std::vector<fs::path>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& f : files) urls << QUrl::fromLocalFile(Q(f));
        data.setUrls(urls);
        QWidget* target = w->Editor()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    ASSERT_TRUE(drop({c, d}));
    EXPECT_EQ(w->GetCurrentFileName(), Q(d));
    EXPECT_FALSE(w->ForwardAction()->isEnabled()) << "the Forward list outlived the drop";
    w->BackAction()->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(a));
    EXPECT_FALSE(w->BackAction()->isEnabled());
    w->ForwardAction()->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(d));
}

// Ctrl+Del with a selection is Edit > Delete; without one the editor's own.
TEST_F(MainWindowTest, CtrlDelDeletesTheSelection) {
    auto w = Open();
    ASSERT_TRUE(FocusEditor(*w));
    idetest::ExpectCtrlDelIsEditDelete(*w->Editor());
}

// Every key of a menu item that the editor's own key map binds too (undo, cut, copy, paste,
// delete, select all) runs the menu item while that is enabled: Copy and Cut put the text on the
// clipboard as the IDE formats it, Undo refreshes the edit items, which the editor's own
// commands would not.
TEST_F(MainWindowTest, TheMenusTakeTheirKeysBeforeTheEditor) {
    auto w = Open();
    ASSERT_TRUE(FocusEditor(*w));
    EXPECT_EQ(idetest::ExpectMenusTakeTheirKeys(*w, *w->Editor()), "Ctrl+A Ctrl+C Ctrl+Del Ctrl+V Ctrl+X Ctrl+Z");
}

// The compile-error line goes with any change in the editor but a pure scroll: an arrow key, a
// selection, typing.
TEST_F(MainWindowTest, AnyChangeButAScrollRemovesTheErrorLine) {
    std::string text = kBad;
    for (int i = 0; i < 80; ++i) text += "' note " + std::to_string(i) + "\n";
    const fs::path bad = Write("w/bad.bas", text);
    auto w = Open(Q(bad));
    QsciScintilla* ed = w->Editor();
    auto errorLine = [&] { return w->ErrorLine() > 0 && (ed->markersAtLine(2) & (1u << kMarkErrorLine)); };
    auto compile = [&] {
        EXPECT_FALSE(w->Compile());
        EXPECT_TRUE(FocusEditor(*w));
        Pump(200);  // the editor's own update after the jump keeps it
        return errorLine();
    };
    ASSERT_TRUE(compile());
    ed->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0ul, 20l);
    Pump(200);
    EXPECT_TRUE(errorLine()) << "a scroll removed the error line";
    QTest::keyClick(ed, Qt::Key_Down);
    EXPECT_TRUE(PumpUntil([&] { return !errorLine() && w->ErrorLine() == 0; })) << "an arrow key left it";
    ASSERT_TRUE(compile());
    QTest::keyClick(ed, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(PumpUntil([&] { return !errorLine(); })) << "a selection left it";
    ASSERT_TRUE(compile());
    QTest::keyClicks(ed, "x");
    EXPECT_TRUE(PumpUntil([&] { return !errorLine(); })) << "typing left it";
}

// The editor's pop-up shows "Results..." and "Code Explorer..." checked while their panes show.
TEST_F(MainWindowTest, TheEditorsPopUpChecksTheShownPanes) {
    auto w = Open();
    WithEditorPopup(*w, [&](QMenu& menu) {
        QAction* results = MenuItem(menu, "&Results...");
        QAction* explorer = MenuItem(menu, "Code E&xplorer...");
        ASSERT_TRUE(results && explorer);
        EXPECT_TRUE(results->isCheckable());
        EXPECT_FALSE(results->isChecked());
        EXPECT_TRUE(explorer->isChecked());
        menu.grab().save(QString(IDE_SHOT_DIR) + "/ide_popup_panes.png");
        explorer->trigger();  // the explorer closes
    });
    EXPECT_TRUE(w->ExplorerForm()->parentWidget()->isHidden());
    w->ShowResults(0);
    WithEditorPopup(*w, [&](QMenu& menu) {
        EXPECT_TRUE(MenuItem(menu, "&Results...")->isChecked());
        EXPECT_FALSE(MenuItem(menu, "Code E&xplorer...")->isChecked());
    });
}

// After a jump from the code explorer the gutter holds the jump's mark; Page Up, Page Down or an
// arrow key puts the duplicate marks back in its place.
TEST_F(MainWindowTest, TheArrowsPutTheDuplicateMarksBackAfterAJump) {
    std::vector<int> duplicates;
    auto w = OpenDuplicatesAndJump(duplicates);
    ASSERT_FALSE(duplicates.empty());
    QsciScintilla* ed = w->Editor();
    Shot(*w, "ide_jump_mark.png");
    QTest::keyClick(ed, Qt::Key_Down);
    EXPECT_EQ(MarkedLines(*ed), duplicates);
    EXPECT_EQ(w->StatusText(), "Duplicate(s) found");
    // Once put back, the keys leave the marks alone until the next parse.
    QTest::keyClick(ed, Qt::Key_PageDown);
    EXPECT_EQ(MarkedLines(*ed), duplicates);
}

// Without the arrows, the parse that completes first after a jump keeps the jump's mark and the
// status; the parse after it puts the duplicate marks back.
TEST_F(MainWindowTest, TheParseAfterAJumpKeepsItsMarkAndTheNextBringsTheDuplicatesBack) {
    std::vector<int> duplicates;
    auto w = OpenDuplicatesAndJump(duplicates);
    ASSERT_FALSE(duplicates.empty());
    QsciScintilla* ed = w->Editor();
    // A blank typed before the declaration: the text is parsed again after the pause.
    QTest::keyClick(ed, Qt::Key_Space);
    ASSERT_TRUE(w->ParseRunning());
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    EXPECT_EQ(MarkedLines(*ed), std::vector<int>{2});
    EXPECT_EQ(w->StatusText(), "Duplicate(s) found");
    QTest::keyClick(ed, Qt::Key_Backspace);
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    EXPECT_EQ(MarkedLines(*ed), duplicates);
    EXPECT_EQ(w->StatusText(), "Duplicate(s) found");
}

// Once the user has renamed a duplicate away, the status line says again what it said before.
TEST_F(MainWindowTest, RenamingADuplicateAwayBringsTheEarlierStatusBack) {
    const fs::path src = Write("w/dup.bas", "DIM A AS BYTE\nDIM A AS WORD\n");
    auto w = Open(Q(src));
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning() && w->StatusText() == "Duplicate(s) found"; }));
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    ed->setCursorPosition(1, 4);
    QTest::keyClick(ed, Qt::Key_B);
    ASSERT_EQ(ed->text(1), "DIM bA AS WORD\n");
    EXPECT_TRUE(PumpUntil([&] { return !w->ParseRunning() && w->StatusText() != "Duplicate(s) found"; }));
    EXPECT_EQ(w->StatusText(), "Ready");
    EXPECT_EQ(w->StatusImage(), msiNeutral);
}

namespace {

// A plug-in description for the test plug-in in `mode`, reporting to `report`, on the toolbar,
// with a red icon beside it.
void InstallTestPlugin(const fs::path& folder, const std::string& name, const fs::path& report, const std::string& mode) {
    fs::create_directories(folder);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(220, 0, 0));
    ASSERT_TRUE(icon.save(QString::fromStdString((folder / (name + ".ico")).string()), "ICO"));
    TPlugin desc;
    desc.Name = name;
    desc.Target = TEST_PLUGIN_PATH;
    desc.Executable = TEST_PLUGIN_PATH;
    desc.Parameters = "$PLUGIN \"" + report.string() + "\" " + mode;
    desc.OnToolbar = true;
    desc.ProgrammerPlugin = true;
    ASSERT_TRUE(desc.SaveToFile(folder / (name + ".qbp")));
}

QAction* PluginItem(TMainForm& w, const QString& name) {
    emit w.PluginMenu()->aboutToShow();
    for (QAction* a : w.PluginMenu()->actions())
        if (a->text() == name) return a;
    return nullptr;
}

// The test plug-in in `mode`, installed while the IDE runs and started from its Plugin menu item.
void StartTestPlugin(TMainForm& w, const std::string& name, const fs::path& report, const std::string& mode) {
    InstallTestPlugin(w.PluginManager()->PluginFolder / name, name, report, mode);
    ASSERT_TRUE(idetest::PumpUntil([&] { return PluginItem(w, QString::fromStdString(name)) != nullptr; })) << name;
    PluginItem(w, QString::fromStdString(name))->trigger();
}

}  // namespace

// A description copied into the plug-in folder while the IDE runs appears in View > Plugin and on
// the plug-in toolbar, with its icon; the editor pop-up's parameter submenu shows the image its
// section names; a description deleted goes from both.
TEST_F(MainWindowTest, APluginCopiedInWhileTheIdeRunsAppearsAndGoes) {
    const fs::path src = Write("w/a.bas", "I = 1\n");
    const fs::path board = Write("w/board.cfg", "b\n");
    Write("w/a.qbi", "[Live]\nPopUpName=Boards\nPopUpImageIndex=0\nParam0=" + board.string() + "\n");
    auto w = Open(Q(src));
    TPluginMgr* mgr = w->PluginManager();
    ASSERT_EQ(mgr->PluginCount(), 0);
    EXPECT_FALSE(w->PluginMenu()->isEnabled());
    EXPECT_TRUE(w->PluginToolbar()->isHidden());

    InstallTestPlugin(mgr->PluginFolder / "Live", "Live", tmp_.path() / "live.txt", "silent");
    ASSERT_TRUE(PumpUntil([&] { return w->PluginMenu()->isEnabled(); })) << "the new plug-in never appeared";
    QAction* item = PluginItem(*w, "Live");
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->icon().isNull()) << "the menu item has no icon";
    const QImage small = item->icon().pixmap(16, 16).toImage();
    EXPECT_GT(qRed(small.pixel(8, 8)), 150);
    EXPECT_TRUE(w->PluginToolbar()->isVisible());
    ASSERT_EQ(w->PluginToolbar()->actions().size(), 1);
    EXPECT_FALSE(w->PluginToolbar()->actions()[0]->icon().isNull()) << "the toolbar button has no icon";
    Shot(*w->PluginToolbar(), "ide_plugin_appeared.png");

    // The programmer plug-in's parameters: the submenu's image is the cell its section names.
    w->ProgrammerObject().PluginRedirect = true;
    w->ProgrammerObject().PluginRedirectName = "Live";
    WithEditorPopup(*w, [&](QMenu& menu) {
        auto* sub = menu.findChild<QMenu*>("PopPluginRedirectSubmenu");
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), "Boards");
        EXPECT_FALSE(sub->icon().isNull()) << "the parameter submenu has no image";
    });

    fs::remove_all(mgr->PluginFolder / "Live");
    ASSERT_TRUE(PumpUntil([&] { return !w->PluginMenu()->isEnabled(); })) << "the deleted plug-in stayed";
    EXPECT_EQ(PluginItem(*w, "Live"), nullptr);
    EXPECT_TRUE(w->PluginToolbar()->isHidden());
    EXPECT_EQ(mgr->PluginCount(), 0);
}

// A plug-in without an ".ico" shows the icon the desktop gives its program: the program as its
// description names it, else found where programs are looked up (PATH); a program that is
// nowhere, or a web page, gives it none.
TEST_F(MainWindowTest, APluginWithoutAnIcoShowsItsProgramsIcon) {
    const fs::path bin = tmp_.path() / "bin";
    testsupport::WriteFile(bin / "pathtool", "#!/bin/sh\nexit 0\n");
    ::chmod((bin / "pathtool").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    const fs::path plugins = OSFolders::Below(home_).GetUserPluginFolder();
    const std::pair<const char*, std::string> cases[] = {
        {"Named", TEST_PLUGIN_PATH},
        {"OnPath", "pathtool"},
        {"Missing", (tmp_.path() / "no-such-program").string()},
        {"Nowhere", "no-such-program-anywhere"},
        {"Page", "https://www.vernadel.example/"},
    };
    for (const auto& [name, program] : cases) {
        TPlugin desc;
        desc.Name = name;
        desc.Target = program;
        desc.OnToolbar = true;
        fs::create_directories(plugins);
        ASSERT_TRUE(desc.SaveToFile(plugins / (std::string(name) + ".qbp")));
    }
    auto w = Open();
    setenv("PATH", oldPath.c_str(), 1);
    for (const auto& [name, program] : cases) {
        SCOPED_TRACE(name);
        QAction* item = PluginItem(*w, name);
        ASSERT_NE(item, nullptr);
        const bool found = program == TEST_PLUGIN_PATH || program == "pathtool";
        EXPECT_EQ(!item->icon().isNull(), found);
        if (found) {
            EXPECT_FALSE(item->icon().pixmap(16, 16).isNull());
        }
    }
    w->PluginMenu()->popup(w->mapToGlobal(QPoint(40, 40)));
    Shot(*w->PluginMenu(), "ide_plugin_program_icons.png");
    w->PluginMenu()->close();
}

// The selection is offered to the running plug-ins (notice 8): once when Shift goes up after a
// Shift selection (not while it grows), at a mouse release, at any other selection change.
TEST_F(MainWindowTest, TheSelectionIsOfferedToThePlugins) {
    const fs::path src = Write("w/sel.bas", "DIM I AS BYTE\nI = 1\n");
    const fs::path report = tmp_.path() / "sel.txt";
    auto w = Open(Q(src));
    StartTestPlugin(*w, "Sel", report, "selection");
    auto text = [&] { return fs::exists(report) ? testsupport::ReadFile(report) : std::string(); };
    ASSERT_TRUE(PumpUntil([&] { return text().find("ready") != std::string::npos; })) << text();
    auto notices = [&] {
        const std::string t = text();
        int n = 0;
        for (std::size_t p = t.find("notice 8"); p != std::string::npos; p = t.find("notice 8", p + 1)) ++n;
        return n;
    };
    QsciScintilla* ed = w->Editor();
    ASSERT_TRUE(FocusEditor(*w));
    ed->setCursorPosition(0, 0);
    Pump(200);
    const int before = notices();

    // Shift held: the selection grows without a notice; Shift up: one notice, with its text.
    Key(ed, QEvent::KeyPress, Qt::Key_Shift);
    for (int i = 0; i < 3; ++i) {
        Key(ed, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        Key(ed, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(ed->selectedText(), "DIM");
    EXPECT_TRUE(w->ShiftSelecting());
    Pump(400);
    EXPECT_EQ(notices(), before) << text();
    Key(ed, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(w->ShiftSelecting());
    EXPECT_TRUE(PumpUntil([&] { return text().find("selection [DIM]") != std::string::npos; })) << text();

    // Any other change of the selection is offered at once.
    ed->setSelection(1, 0, 1, 5);
    EXPECT_TRUE(PumpUntil([&] { return text().find("selection [I = 1]") != std::string::npos; })) << text();

    // A mouse release ends a Shift selection and offers it.
    ed->setCursorPosition(0, 4);
    Key(ed, QEvent::KeyPress, Qt::Key_Shift);
    for (int i = 0; i < 2; ++i) Key(ed, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(ed->selectedText(), "I ");
    const QPoint at(60, 5);
    QMouseEvent release(QEvent::MouseButtonRelease, at, ed->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(ed->viewport(), &release);
    EXPECT_FALSE(w->ShiftSelecting());
    EXPECT_TRUE(PumpUntil([&] { return text().find("selection [I ]") != std::string::npos; })) << text();
}

// A plug-in's line colour (request 15) paints the line's text in its foreground on its
// background: white on navy stays readable.
TEST_F(MainWindowTest, APluginsLineColourPaintsTheTextAndTheBackground) {
    const fs::path src = Write("w/col.bas", "DIM I AS BYTE\nI = 1\nI = 2\nGOTO Nowhere\n");
    const fs::path report = tmp_.path() / "col.txt";
    auto w = Open(Q(src));
    // Line 2 in white (0xFFFFFF) on navy (0x800000, blue-green-red as the plug-ins give colours).
    StartTestPlugin(*w, "Col", report, "linecolour 2 8388608 16777215");
    QsciScintilla* ed = w->Editor();
    const unsigned kLineColourMarkers = 0xFFFF00;  // markers 8 to 23
    ASSERT_TRUE(PumpUntil([&] { return (ed->markersAtLine(1) & kLineColourMarkers) != 0; })) << "the line was never coloured";
    auto textColour = [&](int line, int index, int indicator) {
        return ed->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator,
                                 static_cast<long>(ed->positionFromLineIndex(line, index)));
    };
    for (int index : {0, 4})
        EXPECT_EQ(textColour(1, index, kLineColourTextIndicator), QsciScintillaBase::SC_INDICVALUEBIT | 0xFFFFFF) << index;
    EXPECT_EQ(textColour(0, 0, kLineColourTextIndicator), 0);
    EXPECT_EQ(textColour(2, 0, kLineColourTextIndicator), 0);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, kLineColourTextIndicator), QsciScintillaBase::INDIC_TEXTFORE);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_INDICGETFLAGS, kLineColourTextIndicator),
              QsciScintillaBase::SC_INDICFLAG_VALUEBEFORE);
    Shot(*w, "ide_plugin_line_colour.png");
}

// A plug-in that asks for the selection and the source gets them in the case the editor shows
// when "Commit formatting" is on, as typed when it is off.
TEST_F(MainWindowTest, APluginGetsTheSelectionAndTheSourceInTheShownCase) {
    const fs::path src = Write("w/sel.bas", "high portb.0\nDIM Speed AS BYTE\nspeed = 1\n");
    const fs::path report = tmp_.path() / "sel.txt";
    auto w = Open(Q(src));
    ASSERT_TRUE(StyledAs(*w->Editor(), 2, 0, tkIdentifier + BasicLexer::kUpperStyle));
    InstallTestPlugin(w->PluginManager()->PluginFolder / "Sel", "Sel", report, "selection");
    ASSERT_TRUE(PumpUntil([&] { return PluginItem(*w, "Sel") != nullptr; }));
    PluginItem(*w, "Sel")->trigger();
    auto text = [&] { return fs::exists(report) ? testsupport::ReadFile(report) : std::string(); };
    ASSERT_TRUE(PumpUntil([&] { return text().find("ready") != std::string::npos; })) << text();
    QsciScintilla* ed = w->Editor();
    ed->setSelection(0, 0, 0, 12);
    EXPECT_TRUE(PumpUntil([&] { return text().find("source [") != std::string::npos; })) << text();
    EXPECT_NE(text().find("selection [HIGH PORTB.0]"), std::string::npos) << text();
    EXPECT_NE(text().find("source [HIGH PORTB.0\nDIM Speed AS BYTE\nSpeed = 1\n]"), std::string::npos) << text();
    EXPECT_EQ(ed->text(0), "high portb.0\n");
    w->Options().CommitFormat = false;
    ed->setSelection(2, 0, 2, 5);
    EXPECT_TRUE(PumpUntil([&] { return text().find("source [high") != std::string::npos; })) << text();
    EXPECT_NE(text().find("selection [speed]"), std::string::npos) << text();
}

// For a programmer whose program is MPLAB, Program (F11) starts it and gives it the start options
// of its parameters; any other program gets the keystrokes of its parameters.
TEST_F(MainWindowTest, MplabTakesItsStartOptionsInsteadOfKeystrokes) {
    const fs::path src = Write("w/m.bas", "I = 1\n");
    Write("w/m.hex", ":00000001FF\n");
    const fs::path bin = tmp_.path() / "bin";
    for (const char* name : {"mplab", "other"}) {
        testsupport::WriteFile(bin / name, "#!/bin/sh\nsleep 5\n");
        ::chmod((bin / name).c_str(), 0755);
    }
    std::vector<std::string> log;
    SetShellLog([&](const std::string& line) { log.push_back(line); });
    auto w = Open(Q(src));
    QAction* program = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::Key_F11)) program = a;
    ASSERT_NE(program, nullptr);
    auto logged = [&](const std::string& text) {
        for (const std::string& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };

    TProgrammer& p = w->ProgrammerObject();
    p.Add("MPLAB", bin.string(), "mplab", "maximize=true, start=true [alt+p]", "");
    ASSERT_TRUE(p.SelectByName("MPLAB"));
    program->trigger();
    ASSERT_NE(w->ProgrammerProcessHandle(), nullptr);
    EXPECT_EQ(w->LastLaunch().program, bin / "mplab");
    ASSERT_EQ(w->LastLaunch().args.size(), 1u);
    EXPECT_EQ(fs::path(w->LastLaunch().args[0]).filename(), "m.pjt");
    EXPECT_TRUE(logged("MPLAB window action 1026")) << "maximise";
    EXPECT_TRUE(logged("MPLAB window action 1025")) << "start";
    EXPECT_FALSE(logged("keystrokes"));
    EXPECT_FALSE(w->StatusText().startsWith("Keystrokes not sent"));

    log.clear();
    p.Add("Other", bin.string(), "other", "maximize=true, start=true [alt+p]", "");
    ASSERT_TRUE(p.SelectByName("Other"));
    program->trigger();
    EXPECT_EQ(w->LastLaunch().program, bin / "other");
    EXPECT_FALSE(logged("MPLAB window action"));
    EXPECT_TRUE(w->StatusText().startsWith("Keystrokes not sent")) << w->StatusText().toStdString();
    SetShellLog(nullptr);
}

// After a start with eight files open (and with the debugger's toolbar shown), the tab strip
// shows every tab that fits its row: no scroll arrows with the rest of the row empty. The strip
// has its row to itself, also after a layout saved with the debugger's toolbar beside it.
TEST_F(MainWindowTest, AllTabsThatFitShowAtTheStart) {
    std::vector<fs::path> files;
    for (int i = 0; i < 8; ++i) files.push_back(Write("w/f" + std::to_string(i) + ".bas", "x = 1\n"));
    auto check = [&](const std::string& round) {
        int firstTop = -1;
        for (int start = 0; start < 4; ++start) {
            auto w = std::make_unique<TMainForm>(Env());
            w->openUrl = [](const QUrl&) { return true; };
            w->execDialog = [](QDialog&) { return int(QDialog::Rejected); };
            // As the program starts it: settings and files first, then the window shows.
            w->Start();
            w->show();
            Pump(200);
            ASSERT_EQ(w->TabCount(), 8);
            QTabBar* tabs = w->Tabs();
            auto* row = w->findChild<QToolBar*>("ToolbarTab");
            int shown = 0, wanted = 0;
            for (int i = 0; i < tabs->count(); ++i) {
                wanted += tabs->tabRect(i).width();
                if (tabs->rect().contains(tabs->tabRect(i))) ++shown;
            }
            EXPECT_GE(row->width(), w->width() - 20) << round << ": the strip shares its row";
            // The layout comes back as it was left: no empty rows gather above the strip.
            const int top = row->geometry().top();
            if (firstTop < 0) firstTop = top;
            EXPECT_EQ(top, firstTop) << round << ", start " << start;
            ASSERT_LT(wanted, row->contentsRect().width()) << "the eight tabs do not fit the test's window";
            EXPECT_EQ(shown, 8) << round << ", start " << start << ": " << shown << " tabs shown, strip "
                                << tabs->width() << " of " << row->contentsRect().width() << " pixels";
            Shot(*w, ("ide_tabs_at_start_" + round + ".png").c_str());
            ASSERT_TRUE(w->close());
        }
    };
    for (bool icd : {false, true}) {
        {
            auto w = Open(Q(files[0]));
            for (std::size_t i = 1; i < files.size(); ++i) w->OpenFile(Q(files[i]));
            w->ShowDebugger(icd);
            ASSERT_TRUE(w->close());
        }
        check(icd ? "icd" : "plain");
    }
    {
        // A layout saved when the debugger's toolbar came after the strip, in its row.
        auto w = Open();
        QToolBar* icd = w->ICDHost()->Toolbar();
        w->addToolBar(icd);
        icd->show();
        ASSERT_TRUE(w->close());
    }
    check("old_layout");
}

// File > Save As with the HTML or the RTF filter writes a copy beside the chosen name, coloured
// as the highlighter colours the editor (a keyword in the colour chosen in the editor options, a
// comment in the comment item's colour and style), with every character the format reserves
// escaped; the tab keeps its file, caption and modified mark.
TEST_F(MainWindowTest, SaveAsHtmlAndRtfWriteCopiesColouredByTheHighlighter) {
    const fs::path src = Write("w/e.bas", "high portb.0 ' a<b & \"q\" {c}\\ caf\xC3\xA9\nx = 1\n");
    auto w = Open(Q(src));
    QsciScintilla* ed = w->Editor();
    // Keyword (Corvid) becomes blue (0x00BBGGRR 0xFF0000) through View > Editor Options.
    dialogHook_ = [&](QDialog& d) {
        auto* o = dynamic_cast<TFormEditorOptions*>(&d);
        if (!o) return int(QDialog::Rejected);
        o->itemList()->setCurrentIndex(7);  // Keyword (Corvid)
        o->colourList()->setCurrentIndex(11);
        emit o->colourList()->activated(11);
        return int(QDialog::Accepted);
    };
    QAction* options = WindowAction(*w, "&Editor Options...");
    ASSERT_NE(options, nullptr);
    options->trigger();
    dialogHook_ = nullptr;
    ed->setCursorPosition(1, 5);
    ASSERT_TRUE(FocusEditor(*w));
    QTest::keyClicks(ed, "0");
    ASSERT_TRUE(ed->isModified());
    const QString text = ed->text();
    const QString caption = w->TabCaption(0);

    QAction* saveAs = WindowAction(*w, "S&ave As...");
    ASSERT_NE(saveAs, nullptr);
    chosen_ = Q(tmp_.path() / "w/copy.bas");
    chosenFilter_ = 7;
    saveAs->trigger();
    chosen_ = Q(tmp_.path() / "w/copy.b.txt");
    chosenFilter_ = 8;
    saveAs->trigger();

    EXPECT_FALSE(fs::exists(tmp_.path() / "w/copy.bas"));
    const QString html = QString::fromStdString(testsupport::ReadFile(tmp_.path() / "w/copy.htm"));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<title>copy.bas</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("font-family:&quot;Courier New&quot;,monospace;font-size:13px\"><font size=\"2\">")) << html.toStdString();
    EXPECT_FALSE(html.contains("background")) << html.toStdString();
    EXPECT_TRUE(html.contains("<span style=\"color:#0000FF\"><b>high</b></span>", Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains("<span style=\"color:#000080\"><i>' a&lt;b &amp; &quot;q&quot; {c}\\ caf\xC3\xA9</i></span>\n"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("x = 10")) << html.toStdString();
    const QString rtf = QString::fromStdString(testsupport::ReadFile(tmp_.path() / "w/copy.b.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs16\n")) << rtf.toStdString();
    // The colour table lists the colours in order of use: the keyword's first.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("{\\cf1\\b high}", Qt::CaseInsensitive)) << rtf.toStdString();
    const int comment = rtf.indexOf("\\red0\\green0\\blue128;");
    ASSERT_GT(comment, 0) << rtf.toStdString();
    const int index = rtf.left(comment).count(";") - rtf.left(rtf.indexOf("{\\colortbl")).count(";");
    EXPECT_TRUE(rtf.contains("{\\cf" + QString::number(index) + "\\i ' a<b & \"q\" \\{c\\}\\\\ caf\\u233?}\\par\n")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("\\cb")) << rtf.toStdString();

    EXPECT_EQ(w->GetCurrentFileName(), Q(src));
    EXPECT_EQ(w->TabCaption(0), caption);
    EXPECT_EQ(ed->text(), text);
    EXPECT_TRUE(ed->isModified());
    EXPECT_EQ(testsupport::ReadFile(src), "high portb.0 ' a<b & \"q\" {c}\\ caf\xC3\xA9\nx = 1\n");
    EXPECT_TRUE(questions_.isEmpty()) << questions_.join("|").toStdString();
}

// F9 saves every open file before the compile: a file holding a NUL byte is written back whole,
// never cut at the NUL, and the compile reads all of it.
TEST_F(MainWindowTest, F9KeepsAFileWithANulByteWhole) {
    const std::string bytes("DIM Total AS BYTE\n' a\0b\nTotal = 1\n", 34);
    const fs::path a = Write("w/nul.bas", bytes);
    auto w = Open(Q(a));
    ASSERT_TRUE(FocusEditor(*w));
    QsciScintilla* ed = w->Editor();
    EXPECT_EQ(ide::EditorText(*ed).toStdString(), bytes);  // shown whole
    ed->setCursorPosition(2, 0);
    QTest::keyClicks(ed, "' x");
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClick(ed, Qt::Key_F9);
    EXPECT_EQ(testsupport::ReadFile(a), std::string("DIM Total AS BYTE\n' a\0b\n' x\nTotal = 1\n", 38));
}

// Save As with a name typed without an extension, and the HTML and RTF exports, which put their
// own extension on the name: a file of the name really written is not replaced without asking.
// No keeps it (and nothing is written); Yes writes it.
TEST_F(MainWindowTest, SaveAsAsksBeforeReplacingTheFileReallyWritten) {
    const fs::path a = Write("w/src.bas", "Total = 1\n");
    auto w = Open(Q(a));
    QAction* saveAs = WindowAction(*w, "S&ave As...");
    ASSERT_NE(saveAs, nullptr);
    const struct {
        const char* typed;
        int filter;
        const char* written;
    } cases[] = {
        {"w/other", 1, "w/other.bas"},
        {"w/other", 7, "w/other.htm"},
        {"w/other.bas", 8, "w/other.rtf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const fs::path target = Write(c.written, "keep\n");
        chosen_ = Q(tmp_.path() / c.typed);
        chosenFilter_ = c.filter;
        questions_.clear();
        answers_ = {QMessageBox::No};
        saveAs->trigger();
        ASSERT_EQ(questions_.size(), 1);
        EXPECT_EQ(questions_[0], Q(target) + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(testsupport::ReadFile(target), "keep\n");
        questions_.clear();
        answers_ = {QMessageBox::Yes};
        saveAs->trigger();
        EXPECT_EQ(questions_.size(), 1);
        EXPECT_NE(testsupport::ReadFile(target), "keep\n");
        fs::remove(target);
        // With no such file there is nothing to ask.
        questions_.clear();
        saveAs->trigger();
        EXPECT_TRUE(questions_.isEmpty()) << questions_.join(" | ").toStdString();
        EXPECT_TRUE(fs::exists(target));
    }
    EXPECT_EQ(testsupport::ReadFile(tmp_.path() / "w/other.bas"), "Total = 1\n");
}

// The Edit menu's Change Case and the editor's pop-up show each case command with a key of its
// own that reaches the program on X11: Lowercase has Ctrl+Shift+F5, not Ctrl+Alt+F5 (the key map
// makes Ctrl+Alt+F1 ... F12 the switch to a text console, which no program is given).
TEST_F(MainWindowTest, TheCaseCommandsShowKeysThatReachTheProgram) {
    auto w = Open();
    QMenu* edit = nullptr;
    for (QAction* a : w->menuBar()->actions())
        if (a->text() == "&Edit") edit = a->menu();
    ASSERT_NE(edit, nullptr);
    QMenu* caseMenu = nullptr;
    for (QAction* a : edit->actions())
        if (a->text() == "Change C&ase") caseMenu = a->menu();
    ASSERT_NE(caseMenu, nullptr);
    const std::pair<const char*, const char*> expected[] = {
        {"&Uppercase", "Ctrl+F5"}, {"&Lowercase", "Ctrl+Shift+F5"}, {"Capitalise &Sentence", "Alt+F5"}, {"Capitalise &Words", "Shift+F5"}};
    for (const auto& [text, key] : expected) {
        QAction* item = MenuItem(*caseMenu, text);
        ASSERT_NE(item, nullptr) << text;
        EXPECT_EQ(item->shortcut().toString().toStdString(), key) << text;
        EXPECT_FALSE(item->shortcut()[0].keyboardModifiers().testFlags(Qt::ControlModifier | Qt::AltModifier)) << text;
    }
    WithEditorPopup(*w, [&](QMenu& popup) {
        QMenu* popupCase = nullptr;
        for (QAction* a : popup.actions())
            if (a->text() == "Change C&ase") popupCase = a->menu();
        ASSERT_NE(popupCase, nullptr);
        QAction* lower = MenuItem(*popupCase, "&Lowercase");
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(lower->shortcut().toString().toStdString(), "Ctrl+Shift+F5");
    });
}

// The hints (tool tips) of the IDE's windows are drawn on red 255, green 255, blue 240 in the
// user-interface font: the application's tool tip palette and font say so, and a tool tip shown
// over the editor is mostly of that colour (its ground; no font is needed to find it). Before,
// Qt's own tool tip colour and font were used.
TEST_F(MainWindowTest, HintsArePaleYellowInTheInterfaceFont) {
    auto w = Open();
    EXPECT_EQ(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase).name().toStdString(), "#fffff0");
    EXPECT_EQ(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase).name().toStdString(), "#fffff0");
    EXPECT_EQ(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipText).name().toStdString(), "#000000");
    EXPECT_EQ(QToolTip::font().family(), UIFontName());
    QToolTip::showText(w->Editor()->mapToGlobal(QPoint(40, 40)), "A hint of the editor", w->Editor());
    QWidget* tip = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->inherits("QTipLabel") && t->isVisible()) tip = t;
        return tip != nullptr;
    }));
    EXPECT_EQ(tip->font().family(), UIFontName());
    const QImage image = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    long ground = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ground += image.pixel(x, y) == qRgb(255, 255, 240);
    EXPECT_GT(ground * 2, static_cast<long>(image.width()) * image.height()) << ground << " of " << image.width() * image.height();
    QToolTip::hideText();
}
