// The main window's forms and tools, driven off-screen as a user drives them: the print preview's
// keys, menus and toolbar, the Toolbars menu and its icon options, the results pane's version
// label, the plug-in toolbar's dialog, the plug-ins' start-up file, MPLAB entries, and the file
// dialogs and message boxes the window shows through the IDE's dialog unit.
#include "ide/shell/UnitAddProgrammer.h"
#include "ide/shell/UnitICD.h"
#include "ide/shell/UnitICDHost.h"
#include "ide/shell/UnitICDSerial.h"
#include "ide/shell/UnitMain.h"
#include "ide/shell/UnitMainDialogs.h"
#include "ide/shell/UnitResults.h"
#include "ide/shell/WinConsole.h"
#include "ide/shell/cDialogs.h"
#include "ide/shell/cPlugin.h"
#include "ide/shell/cPluginMgr.h"
#include "ide/shell/cPluginToolbar.h"
#include "platform/MessageBus.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SharedMemory.h"
#include "platform/TempFolder.h"
#include "tests/ide/MainWindowFixture.h"
#include "tests/support/TestSupport.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <sys/stat.h>

// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

using namespace ide;
namespace fs = std::filesystem;

namespace {

class MainFormsTest : public idetest::OffscreenSuite {
protected:
    void SetUp() override {
        home_ = idetest::UsePrivateHome(tmp_.path());
        // A dialog the window runs on its own (not through its hooks) would wait for a user that
        // never comes: it is closed after a while and named as a failure.
        guard_ = new QTimer();
        guard_->setInterval(1000);
        QObject::connect(guard_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == lastModal_) {
                stray_.append(modal->windowTitle());
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                else modal->close();
            }
            lastModal_ = modal;
        });
        guard_->start();
    }
    void TearDown() override {
        delete guard_;
        EXPECT_TRUE(stray_.isEmpty()) << "dialogs shown outside the window's hooks: " << stray_.join(", ").toStdString();
    }
    TMainEnvironment Env() { return idetest::MainEnv(home_, tmp_.path()); }
    // The window with its dialogs answered by the test; `own` keeps the window's own message boxes
    // and file dialogs (they still run through `execDialog`).
    std::unique_ptr<TMainForm> Open(const QString& file = {}, bool own = false) {
        auto w = std::make_unique<TMainForm>(Env());
        if (!own) {
            w->ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                questions_.append(text);
                return QMessageBox::Yes;
            };
        }
        w->execDialog = [this](QDialog& d) { return dialogHook_ ? dialogHook_(d) : int(QDialog::Rejected); };
        w->openUrl = [this](const QUrl& url) {
            opened_.append(url);
            return true;
        };
        w->preparePrinter = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString((tmp_.path() / ("printed" + std::to_string(++prints_) + ".pdf")).string()));
        };
        w->Start(file);
        w->resize(1100, 720);
        w->show();
        QApplication::processEvents();
        return w;
    }
    fs::path Write(const std::string& rel, const std::string& text) { return testsupport::WriteFile(tmp_.path() / rel, text); }
    static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
    template <class Pred>
    static bool PumpUntil(Pred done, int ms = testsupport::kEventWaitMs) { return idetest::PumpUntil(done, ms); }
    static void Shot(QWidget& w, const char* file) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        w.grab().save(QString(IDE_SHOT_DIR) + "/" + file);
    }
    static QMenu* MenuOf(QMenuBar* bar, const QString& title) {
        for (QAction* a : bar->actions())
            if (a->text() == title) return a->menu();
        return nullptr;
    }
    static QAction* Item(QWidget* menu, const QString& text) {
        if (!menu) return nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Program (F11).
    static QAction* ProgramAction(TMainForm& w) {
        for (QAction* a : w.findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(Qt::Key_F11)) return a;
        return nullptr;
    }
    static QStringList Texts(QWidget* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
        return out;
    }
    // The text of a printed PDF.
    static std::string PdfText(const fs::path& pdf) {
        platform::Process p;
        std::string out;
        p.Start("/usr/bin/pdftotext", {pdf.string(), "-"}, platform::ChildOutput::Pipe);
        p.WaitOrStop([] { return false; }, &out);
        return out;
    }
    fs::path LastPrint() const { return tmp_.path() / ("printed" + std::to_string(prints_) + ".pdf"); }
    // A plug-in description in the user's plug-in folder, with an icon beside it when asked.
    void Plugin(TPluginMgr& mgr, const std::string& name, bool onToolbar, bool icon, const std::string& group = {},
                const std::string& target = "/bin/true", const std::string& params = {}, int instanceMode = 0) {
        const fs::path folder = mgr.PluginFolder / name;
        fs::create_directories(folder);
        TPlugin p;
        p.Name = name;
        p.Target = target;
        p.Executable = target;
        p.Parameters = params;
        p.Group = group;
        p.OnToolbar = onToolbar;
        p.InstanceMode = instanceMode;
        ASSERT_TRUE(p.SaveToFile(folder / (name + ".qbp")));
        if (icon) {
            QImage ico(32, 32, QImage::Format_ARGB32);
            ico.fill(QColor(0x20, 0x80, 0xF0));
            ASSERT_TRUE(ico.save(Q(folder / (name + ".ico")), "ICO") || ico.save(Q(folder / (name + ".ico")), "PNG"));
        }
    }

    platform::TempFolder tmp_{"ideforms-"};
    fs::path home_;
    QTimer* guard_ = nullptr;
    QWidget* lastModal_ = nullptr;
    QStringList stray_;
    QStringList questions_;
    std::function<int(QDialog&)> dialogHook_;
    // Starts the plug-in `name` from the Plugin menu, as a click on its item does.
    void StartFromPluginMenu(TMainForm& w, const QString& name) {
        w.PluginListChanged();
        emit w.PluginMenu()->aboutToShow();
        QAction* item = Item(w.PluginMenu(), name);
        ASSERT_NE(item, nullptr);
        item->trigger();
    }
    // The hook for the dialogs of one kind: `seen` is set when one shows; others are rejected.
    template <class Dialog>
    void HookDialogs(bool& seen, std::function<int(Dialog&)> each) {
        dialogHook_ = [&seen, each = std::move(each)](QDialog& d) {
            auto* dialog = dynamic_cast<Dialog*>(&d);
            if (!dialog) return int(QDialog::Rejected);
            seen = true;
            return each(*dialog);
        };
    }
    QList<QUrl> opened_;
    int prints_ = 0;
};

std::string Lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "' line " + std::to_string(i) + "\n";
    return s;
}

// ---------------------------------------------------------------------------------------------
// Print preview

// The preview's keys: Home and End go to the first and last page, Page Up and Page Down step a
// page, F1 opens its help topic, Esc closes it; the status shows the page.
TEST_F(MainFormsTest, ThePreviewsKeysMoveThroughThePagesAndF1OpensItsHelp) {
    const fs::path src = Write("w/long.bas", Lines(300));
    auto w = Open(Q(src));
    QAction* preview = Item(MenuOf(w->menuBar(), "&File"), "Print Pre&view...");
    ASSERT_NE(preview, nullptr);
    bool seen = false;
    dialogHook_ = [&](QDialog& d) {
        auto* p = dynamic_cast<TPrintPreview*>(&d);
        if (!p) return int(QDialog::Rejected);
        seen = true;
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, testsupport::kEventWaitMs));
        EXPECT_TRUE(PumpUntil([&] { return p->PageCount() >= 3; })) << p->PageCount() << " pages";
        const int pages = p->PageCount();
        auto page = [&] { return p->preview()->currentPage(); };
        auto status = [&] { return p->status()->text(); };
        QWidget* focus = p->preview();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_End);
        EXPECT_EQ(page(), pages);
        EXPECT_EQ(status(), QString("Page %1 of %1").arg(pages));
        QTest::keyClick(focus, Qt::Key_PageUp);
        EXPECT_EQ(page(), pages - 1);
        QTest::keyClick(focus, Qt::Key_Home);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(status(), QString("Page 1 of %1").arg(pages));
        QTest::keyClick(focus, Qt::Key_PageUp);  // on the first page: stays
        EXPECT_EQ(page(), 1);
        QTest::keyClick(focus, Qt::Key_PageDown);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(status(), QString("Page 2 of %1").arg(pages));
        Shot(d, "ide_preview_keys.png");
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(opened_.size(), 1);
        if (!opened_.isEmpty()) {
            EXPECT_TRUE(opened_.last().toString().endsWith("ide.html#print-preview")) << opened_.last().toString().toStdString();
        }
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    preview->trigger();
    EXPECT_TRUE(seen);
}

// The preview's File menu (Print Setup, Print with Ctrl+P, Close), its Help menu and the Print
// button of its toolbar, which prints every page without asking.
TEST_F(MainFormsTest, ThePreviewHasItsMenusAndPrintsFromItsToolbar) {
    const fs::path src = Write("w/long.bas", Lines(120));
    auto w = Open(Q(src));
    QAction* preview = Item(MenuOf(w->menuBar(), "&File"), "Print Pre&view...");
    ASSERT_NE(preview, nullptr);
    QStringList asked;
    bool seen = false;
    dialogHook_ = [&](QDialog& d) {
        if (auto* print = dynamic_cast<QPrintDialog*>(&d)) {
            asked << "print";
            EXPECT_EQ(print->printer()->fromPage(), 1);
            EXPECT_EQ(print->maxPage(), 2);
            return int(QDialog::Accepted);
        }
        if (dynamic_cast<QPageSetupDialog*>(&d)) {
            asked << "setup";
            return int(QDialog::Rejected);
        }
        if (d.windowTitle() == "About") {
            asked << "about";
            return int(QDialog::Rejected);
        }
        auto* p = dynamic_cast<TPrintPreview*>(&d);
        if (!p) return int(QDialog::Rejected);
        seen = true;
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, testsupport::kEventWaitMs));
        EXPECT_TRUE(PumpUntil([&] { return p->PageCount() == 2; })) << p->PageCount() << " pages";
        auto* bar = d.findChild<QMenuBar*>();
        EXPECT_NE(bar, nullptr);
        if (!bar) return int(QDialog::Rejected);
        QMenu* file = MenuOf(bar, "&File");
        QMenu* help = MenuOf(bar, "&Help");
        EXPECT_NE(file, nullptr);
        EXPECT_NE(help, nullptr);
        if (!file || !help) return int(QDialog::Rejected);
        EXPECT_EQ(Texts(file), (QStringList{"Print Set&up", "&Print", "&Close"}));
        EXPECT_EQ(Texts(help), (QStringList{"Help &Topics...", "&About"}));
        EXPECT_EQ(Item(file, "&Print")->shortcut(), QKeySequence("Ctrl+P"));
        Shot(d, "ide_preview_menus.png");
        // The toolbar's Print: every page, no dialog.
        QToolBar* tools = d.findChild<QToolBar*>();
        EXPECT_NE(tools, nullptr);
        QAction* printAll = tools ? Item(tools, "Print") : nullptr;
        EXPECT_NE(printAll, nullptr);
        if (!printAll) return int(QDialog::Rejected);
        printAll->trigger();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(prints_, 1);
        const std::string all = PdfText(LastPrint());
        EXPECT_NE(all.find("Page 2 of 2"), std::string::npos) << all;
        // Ctrl+P: the print dialog with the pages of the source.
        QTest::keyClick(p->preview(), Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(asked, QStringList{"print"});
        EXPECT_EQ(prints_, 2);
        Item(file, "Print Set&up")->trigger();
        Item(help, "&About")->trigger();
        Item(help, "Help &Topics...")->trigger();
        EXPECT_EQ(asked, (QStringList{"print", "setup", "about"}));
        EXPECT_EQ(opened_.size(), 1);
        Item(file, "&Close")->trigger();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    preview->trigger();
    EXPECT_TRUE(seen);
}

// The Standard toolbar's Print prints every page at once; File > Print asks for the range first.
// A paper turned in Print Setup stays for what is printed after it.
TEST_F(MainFormsTest, TheToolbarsPrintPrintsAtOnceAndPrintSetupIsKept) {
    const fs::path src = Write("w/long.bas", Lines(120));
    auto w = Open(Q(src));
    QStringList asked;
    dialogHook_ = [&](QDialog& d) {
        if (dynamic_cast<QPrintDialog*>(&d)) asked << "print";
        if (auto* setup = dynamic_cast<QPageSetupDialog*>(&d)) {
            asked << "setup";
            setup->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Accepted);
    };
    auto* button = w->findChild<QAction*>("SpeedPrint");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Print");
    button->trigger();
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(prints_, 1);
    const std::string portrait = PdfText(LastPrint());
    EXPECT_NE(portrait.find("Page 2 of 2"), std::string::npos) << portrait;
    QMenu* file = MenuOf(w->menuBar(), "&File");
    Item(file, "Print Set&up...")->trigger();
    Item(file, "&Print")->trigger();
    EXPECT_EQ(asked, (QStringList{"setup", "print"}));
    ASSERT_EQ(prints_, 2);
    const std::string landscape = PdfText(LastPrint());
    EXPECT_EQ(landscape.find("of 2"), std::string::npos) << "landscape pages hold fewer lines:\n" << landscape;
}

// ---------------------------------------------------------------------------------------------
// The Toolbars menu

TEST_F(MainFormsTest, TheToolbarsMenuHasGrayIconsAndTheSavedOptionIsApplied) {
    auto colourful = [](const QIcon& icon, QIcon::Mode mode) {
        const QImage img = icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))) return true;
            }
        return false;
    };
    // The Open button as the Standard toolbar shows it.
    auto openIcon = [](TMainForm& w) {
        for (QToolBar* t : w.findChildren<QToolBar*>())
            if (t->objectName() == "ToolbarStandard")
                for (QAction* a : t->actions())
                    if (auto* b = qobject_cast<QToolButton*>(t->widgetForAction(a)); b && a->text() == "&Open") return b->icon();
        return QIcon();
    };
    {
        auto w = Open();
        ASSERT_TRUE(colourful(openIcon(*w), QIcon::Normal)) << "the test needs a coloured Open icon";
        QMenu* menu = w->ToolbarsMenu();
        emit menu->aboutToShow();
        EXPECT_EQ(Texts(menu), (QStringList{"Standard", "Edit", "Compile and Program", "In Circuit Debug (ICD)",
                                            "Explorer History", "Plugin", "-", "Large Icons", "Gray Icons",
                                            "Show Captions", "-", "Lock Toolbars", "Customise Plugin Toolbar..."}));
        QAction* plugin = Item(menu, "Plugin");
        EXPECT_TRUE(plugin && !plugin->isEnabled()) << "no plug-in buttons";
        QAction* icd = Item(menu, "In Circuit Debug (ICD)");
        EXPECT_TRUE(icd && !icd->isVisible()) << "the debugger's entry keeps its place but is never shown";
        QAction* gray = Item(menu, "Gray Icons");
        ASSERT_NE(gray, nullptr);
        EXPECT_FALSE(gray->isChecked());
        gray->trigger();
        EXPECT_TRUE(w->Options().KVXGrayIcons);
        EXPECT_FALSE(colourful(openIcon(*w), QIcon::Normal));
        EXPECT_TRUE(colourful(openIcon(*w), QIcon::Active)) << "under the mouse in colour";
        Shot(*w, "ide_gray_icons.png");
        emit menu->aboutToShow();
        gray = Item(menu, "Gray Icons");
        EXPECT_TRUE(gray && gray->isChecked());
        ASSERT_TRUE(w->close());
    }
    {
        auto w = Open();  // the saved option, applied at the start
        EXPECT_TRUE(w->Options().KVXGrayIcons);
        EXPECT_FALSE(colourful(openIcon(*w), QIcon::Normal));
        QMenu* menu = w->ToolbarsMenu();
        emit menu->aboutToShow();
        QAction* gray = Item(menu, "Gray Icons");
        ASSERT_NE(gray, nullptr);
        gray->trigger();
        EXPECT_TRUE(colourful(openIcon(*w), QIcon::Normal));
    }
}

// "Show Captions" puts the text beside the plug-in buttons at once, as beside Compile and Program;
// "Large Icons" enlarges the command and plug-in toolbars and leaves the History toolbar as it is.
TEST_F(MainFormsTest, ShowCaptionsReachesThePluginToolbarAndLargeIconsLeavesTheHistoryToolbar) {
    auto w = Open();
    Plugin(*w->PluginManager(), "Burner", true, true);
    w->PluginListChanged();
    QToolBar* plugin = w->PluginToolbar();
    ASSERT_EQ(plugin->actions().size(), 1);
    auto bar = [&](const char* name) {
        for (QToolBar* t : w->findChildren<QToolBar*>())
            if (t->objectName() == name) return t;
        ADD_FAILURE() << "no toolbar " << name;
        return plugin;
    };
    QToolBar* compile = bar("ToolbarCompileProgram");
    QToolBar* history = bar("ToolbarExpHistory");
    auto* button = qobject_cast<QToolButton*>(plugin->widgetForAction(plugin->actions()[0]));
    ASSERT_NE(button, nullptr);
    QMenu* menu = w->ToolbarsMenu();
    auto choose = [&](const char* entry) {
        emit menu->aboutToShow();
        QAction* a = Item(menu, entry);
        ASSERT_NE(a, nullptr) << entry;
        a->trigger();
    };
    ASSERT_TRUE(w->Options().KVXShowCaptions);
    ASSERT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "captions on" : "captions off");
        choose("Show Captions");
        ASSERT_EQ(w->Options().KVXShowCaptions, on);
        const Qt::ToolButtonStyle style = on ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
        EXPECT_EQ(compile->toolButtonStyle(), style);
        EXPECT_EQ(plugin->toolButtonStyle(), style);
        EXPECT_EQ(button->toolButtonStyle(), style);
    }
    const QSize historyIcons = history->iconSize();
    EXPECT_EQ(historyIcons, QSize(16, 16));
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "large icons" : "small icons");
        choose("Large Icons");
        ASSERT_EQ(w->Options().KVXLargeIcons, on);
        const QSize size = on ? QSize(24, 24) : QSize(16, 16);
        EXPECT_EQ(compile->iconSize(), size);
        EXPECT_EQ(plugin->iconSize(), size);
        EXPECT_EQ(history->iconSize(), historyIcons);
    }
    Shot(*w, "ide_large_icons_history.png");
    ASSERT_TRUE(w->close());
    auto again = Open();  // the saved options, applied at the start
    EXPECT_EQ(bar("ToolbarExpHistory")->iconSize(), QSize(16, 16));
}

// Editor Options opens where it was left: the page shown last and the item chosen in the
// Highlighter page's list, whether the dialog was closed with OK or Cancel.
TEST_F(MainFormsTest, EditorOptionsKeepsItsPageAndHighlighterItemBetweenShowings) {
    auto w = Open();
    QAction* options = Item(MenuOf(w->menuBar(), "&View"), "&Editor Options...");
    ASSERT_NE(options, nullptr);
    struct Showing {
        int page, item;           // as the dialog opens
        int nextPage, nextItem;   // as the user leaves it
        int result;
    };
    const Showing showings[] = {
        {0, 0, 1, 5, QDialog::Rejected},
        {1, 5, 2, 7, QDialog::Accepted},
        {2, 7, 1, 2, QDialog::Rejected},
        {1, 2, 1, 2, QDialog::Accepted},
    };
    int shown = 0;
    dialogHook_ = [&](QDialog& d) {
        auto* o = dynamic_cast<TFormEditorOptions*>(&d);
        if (!o || shown >= int(std::size(showings))) return int(QDialog::Rejected);
        const Showing& s = showings[shown++];
        EXPECT_EQ(o->pageControl()->currentIndex(), s.page) << "showing " << shown;
        EXPECT_EQ(o->itemList()->currentIndex(), s.item) << "showing " << shown;
        o->itemList()->setCurrentIndex(s.nextItem);
        o->pageControl()->setCurrentIndex(s.nextPage);
        return s.result;
    };
    for (std::size_t i = 0; i < std::size(showings); ++i) options->trigger();
    EXPECT_EQ(shown, int(std::size(showings)));
}

// A layout saved while the debugger's toolbar and explorer were shown (as an older version let a
// user do) does not bring them back: nothing in the window shows them.
TEST_F(MainFormsTest, ASavedLayoutDoesNotShowTheDebugger) {
    {
        auto w = Open();
        w->ShowDebugger(true);
        ASSERT_TRUE(w->ICDHost()->Toolbar()->isVisible());
        ASSERT_TRUE(w->close());
    }
    auto w = Open();
    EXPECT_FALSE(w->ICDHost()->Toolbar()->isVisible());
    EXPECT_FALSE(w->ICDDock()->isVisible());
    EXPECT_FALSE(w->IcdToolbarAction()->isChecked());
    EXPECT_FALSE(w->IcdToolbarAction()->isVisible());
}

// A right click on a toolbar shows the Toolbars menu's entries.
TEST_F(MainFormsTest, ARightClickOnAToolbarShowsTheToolbarsMenu) {
    auto w = Open();
    QToolBar* standard = nullptr;
    for (QToolBar* t : w->findChildren<QToolBar*>())
        if (t->objectName() == "ToolbarStandard") standard = t;
    ASSERT_NE(standard, nullptr);
    const QPoint at = standard->rect().bottomRight() - QPoint(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, standard->mapToGlobal(at));
    QApplication::sendEvent(standard, &event);
    QStringList shown;
    EXPECT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        shown = Texts(popup);
        popup->close();
    }
    EXPECT_TRUE(shown.contains("Gray Icons")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("Customise Plugin Toolbar...")) << shown.join("|").toStdString();
    EXPECT_FALSE(shown.contains("Tabs")) << "the tab row is no toolbar of the menu";
}

// A right click on a pane's title: "Toggle View" (enabled while the other view has something to
// show) and "Close Results" on the Results pane; "Sort Nodes" and "Close Explorer" on the Code
// Explorer.
TEST_F(MainFormsTest, ThePanesTitlesHaveTheirMenus) {
    const fs::path src = Write("w/first.bas", testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "first.bas"));
    auto w = Open(Q(src));
    ASSERT_TRUE(w->Compile()) << w->StatusText().toStdString();
    ASSERT_TRUE(w->ResultsVisible());
    auto titleMenu = [&](const char* pane, const std::function<void(QMenu&)>& look) {
        auto* dock = w->findChild<QDockWidget*>(pane);
        ASSERT_NE(dock, nullptr);
        const QPoint at(30, dock->widget()->geometry().top() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dock->mapToGlobal(at));
        QApplication::sendEvent(dock, &event);
        ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
            << pane << ": no menu";
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        look(*popup);
        popup->close();
    };
    titleMenu("PanelDockResults", [&](QMenu& menu) {
        EXPECT_EQ(Texts(&menu), (QStringList{"Toggle View", "-", "Close Results"}));
        QAction* toggle = Item(&menu, "Toggle View");
        EXPECT_TRUE(toggle && !toggle->isEnabled()) << "no messages to show";
        if (QAction* close = Item(&menu, "Close Results")) close->trigger();
    });
    EXPECT_FALSE(w->ResultsVisible());
    titleMenu("PanelDockExplorer", [&](QMenu& menu) {
        EXPECT_EQ(Texts(&menu), (QStringList{"Sort Nodes", "-", "Close Explorer"}));
        if (QAction* close = Item(&menu, "Close Explorer")) close->trigger();
    });
    EXPECT_TRUE(w->findChild<QDockWidget*>("PanelDockExplorer")->isHidden());
}

// ---------------------------------------------------------------------------------------------
// The results pane's version label

TEST_F(MainFormsTest, AClickOnTheVersionLabelOpensTheVersionInformation) {
    const fs::path src = Write("w/first.bas", testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "first.bas"));
    auto w = Open(Q(src));
    ASSERT_TRUE(w->Compile()) << w->StatusText().toStdString();
    ASSERT_TRUE(w->ResultsVisible());
    auto* label = w->ResultsForm()->findChild<QLabel*>("LabelVersion");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "version 0.0.0.1");  // the first build
    int shown = 0;
    dialogHook_ = [&](QDialog& d) {
        auto* v = dynamic_cast<TFormBuildVersion*>(&d);
        if (!v) return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(d.windowTitle(), "Version Information");
        for (int i = 0; i < 4; ++i) v->spin(i)->setValue(i + 1);
        v->enabled()->setChecked(true);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(label->text(), "version 1.2.3.4");
    EXPECT_FALSE(label->font().underline());
    // The next click shows what was taken.
    dialogHook_ = [&](QDialog& d) {
        auto* v = dynamic_cast<TFormBuildVersion*>(&d);
        if (!v) return int(QDialog::Rejected);
        ++shown;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v->spin(i)->value(), i + 1);
        EXPECT_TRUE(v->enabled()->isChecked());
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(label->text(), "version 1.2.3.4");
}

// ---------------------------------------------------------------------------------------------
// Customise Plugin Toolbar

TEST_F(MainFormsTest, TheCustomiseDialogOffersASeparatorHidesUninstallersAndFollowsItsSelection) {
    auto w = Open();
    TPluginMgr* mgr = w->PluginManager();
    Plugin(*mgr, "One", true, true);
    Plugin(*mgr, "Two", false, true);
    Plugin(*mgr, "Three", false, true);
    Plugin(*mgr, "Remover", false, true, " UnInstall ");
    // No icon at all: neither an ".ico" nor a program to take one from.
    Plugin(*mgr, "Bare", false, false, {}, (tmp_.path() / "no-such-tool").string());
    w->PluginListChanged();
    ASSERT_EQ(w->PluginToolbarModel()->ButtonCount(), 1);
    QMenu* menu = w->ToolbarsMenu();
    emit menu->aboutToShow();
    QAction* customise = Item(menu, "Customise Plugin Toolbar...");
    ASSERT_NE(customise, nullptr);
    bool seen = false;
    dialogHook_ = [&](QDialog& d) {
        auto* t = dynamic_cast<TFormPluginToolbar*>(&d);
        if (!t) return int(QDialog::Rejected);
        seen = true;
        d.show();
        auto lines = [](QListWidget* l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
            return out;
        };
        auto button = [&](const QString& text) {
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == text) return b;
            return static_cast<QPushButton*>(nullptr);
        };
        auto click = [&](QListWidget* l, int row) {
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        };
        QPushButton *add = button("Add"), *remove = button("Remove"), *up = button("Move Up"), *down = button("Move Down"),
                    *reset = button("Reset");
        EXPECT_TRUE(add && remove && up && down && reset);
        if (!(add && remove && up && down && reset)) return int(QDialog::Rejected);
        EXPECT_EQ(lines(t->available()), (QStringList{"--- Separator ---", "Three", "Two"}));
        EXPECT_EQ(lines(t->current()), QStringList{"One"});
        // The first line of each list is selected; one entry can move nowhere.
        EXPECT_TRUE(add->isEnabled());
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_FALSE(up->isEnabled());
        EXPECT_FALSE(down->isEnabled());
        // The separator, then Two.
        click(t->available(), 0);
        add->click();
        EXPECT_EQ(lines(t->current()), (QStringList{"One", "--- Separator ---"}));
        EXPECT_EQ(t->current()->currentRow(), 1);
        EXPECT_TRUE(up->isEnabled());
        EXPECT_FALSE(down->isEnabled()) << "the last line goes no further towards the end";
        click(t->available(), 2);
        add->click();
        EXPECT_EQ(lines(t->current()), (QStringList{"One", "--- Separator ---", "Two"}));
        EXPECT_EQ(lines(t->available()), (QStringList{"--- Separator ---", "Three"}));
        click(t->current(), 0);
        EXPECT_FALSE(up->isEnabled()) << "the first line goes no further towards the start";
        EXPECT_TRUE(down->isEnabled());
        // The new button has its icon at once.
        QAction* two = Item(w->PluginToolbar(), "Two");
        EXPECT_NE(two, nullptr);
        if (two) {
            EXPECT_FALSE(two->icon().isNull());
        }
        // A description that cannot be written: the permission help, nothing added.
        const fs::path three = mgr->PluginFolder / "Three" / "Three.qbp";
        fs::remove(three);
        fs::create_directory(three);
        click(t->available(), 1);
        add->click();
        EXPECT_EQ(lines(t->current()), (QStringList{"One", "--- Separator ---", "Two"}));
        EXPECT_EQ(opened_.size(), 1);
        if (!opened_.isEmpty()) {
            EXPECT_EQ(opened_.last().fragment(), "plugin-toolbar");
        }
        // Removing one whose description cannot be written: the help again, the line stays.
        const fs::path twoFile = mgr->PluginFolder / "Two" / "Two.qbp";
        fs::remove(twoFile);
        fs::create_directory(twoFile);
        click(t->current(), 2);
        remove->click();
        EXPECT_EQ(lines(t->current()), (QStringList{"One", "--- Separator ---", "Two"}));
        EXPECT_EQ(opened_.size(), 2);
        reset->click();
        EXPECT_EQ(opened_.size(), 3) << "Reset stops at the description it cannot write";
        Shot(d, "ide_plugin_toolbar_dialog.png");
        return int(QDialog::Accepted);
    };
    customise->trigger();
    EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------------------------------------
// The plug-ins' start-up file

TEST_F(MainFormsTest, APluginsStartUpFileNamesTheUsersPluginFolder) {
    auto w = Open();
    TPluginMgr* mgr = w->PluginManager();
    const fs::path copy = tmp_.path() / "startup-copy.ini";
    Plugin(*mgr, "Copier", false, false, {}, "/bin/cp", "$PLUGIN \"" + copy.string() + "\"");
    w->PluginListChanged();
    emit w->PluginMenu()->aboutToShow();
    QAction* copier = Item(w->PluginMenu(), "Copier");
    ASSERT_NE(copier, nullptr);
    copier->trigger();
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(copy) && fs::file_size(copy) > 0; }));
    const std::string ini = testsupport::ReadFile(copy);
    EXPECT_NE(ini.find("PathPluginQBP=" + mgr->PluginFolder.string() + "\n"), std::string::npos) << ini;
    // No description file of its own: QBAssembler then takes the keyword file of its own folder.
    EXPECT_EQ(ini.find("PluginQBPFile"), std::string::npos) << ini;
}

// A plug-in whose target is a web address or a document is handed to the desktop's opener,
// `xdg-open`, looked up on PATH as a shell looks a command up (it was looked for in /usr/bin and
// /usr/local/bin only). Where PATH has none, the status line says so (nothing was said before).
TEST_F(MainFormsTest, ADocumentPluginFindsItsOpenerOnThePathOrSaysThereIsNone) {
    auto w = Open();
    TPluginMgr* mgr = w->PluginManager();
    const std::string address = "https://example.org/tarvel/guide";
    Plugin(*mgr, "Guide", false, false, {}, address);
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    struct PutBack {
        std::string path;
        ~PutBack() { setenv("PATH", path.c_str(), 1); }
    } putBack{keptPath};
    const fs::path empty = tmp_.path() / "no-opener", bin = tmp_.path() / "opener";
    fs::create_directories(empty);
    const fs::path opened = tmp_.path() / "opened.txt";
    const fs::path opener = testsupport::WriteFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    setenv("PATH", empty.string().c_str(), 1);
    StartFromPluginMenu(*w, "Guide");
    EXPECT_EQ(w->StatusText().toStdString(),
              "Unable to open " + address + ": no program to open it was found (xdg-open is not on the PATH)");
    setenv("PATH", (empty.string() + ":" + bin.string()).c_str(), 1);
    StartFromPluginMenu(*w, "Guide");
    ASSERT_TRUE(PumpUntil([&] { return testsupport::ReadFile(opened) == address + "\n"; })) << testsupport::ReadFile(opened);
}

// QBAssembler installed as a plug-in whose name has no dot ("QB Assembler"), started from the
// Plugin menu, takes its start-up file as such and opens the assembly file of the IDE's source.
// Once both programs have ended, nothing of the run is left among the shared objects.
TEST_F(MainFormsTest, QBAssemblerStartedFromThePluginMenuOpensTheSourcesAssembly) {
    const fs::path src = Write("w/blink.bas", "I = 1\n");
    const fs::path assembly = Write("w/blink.asm", "\tnop\n");
    std::uint32_t id = 0;
    {
        auto w = Open(Q(src));
        TPluginMgr* mgr = w->PluginManager();
        Plugin(*mgr, "QB Assembler", false, false, {}, (testsupport::DistFolder() / "QBAssembler").string(), "$PLUGIN");
        StartFromPluginMenu(*w, "QB Assembler");
        ASSERT_EQ(mgr->Processes.size(), 1u);
        const TPluginProcess& run = *mgr->Processes.front();
        id = run.PluginID;
        EXPECT_EQ(fs::path(run.IniFile).extension(), ".ini") << run.IniFile;
        // The assembler, running as the IDE's plug-in, listens on the message bus; it is asked to
        // close as the desktop asks a window, and writes its settings as it ends.
        const fs::path busFolder = platform::DefaultBusFolder();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "ep-%08x", run.ProcessInfo.dwProcessId);
        std::uint64_t handle = 0;
        PumpUntil([&] {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(busFolder, ec))
                if (e.path().filename().string().rfind(prefix, 0) == 0)
                    handle = std::stoull(e.path().filename().string().substr(3), nullptr, 16);
            return handle != 0;
        });
        ASSERT_NE(handle, 0u) << "QBAssembler does not listen as a plug-in";
        platform::MessageEndpoint bus;
        ASSERT_TRUE(bus.Open());
        platform::BusMessage close;
        close.name = "WM_CLOSE";
        ASSERT_TRUE(bus.Post(handle, close));
        EXPECT_TRUE(PumpUntil([&] { return mgr->Processes.empty(); })) << "QBAssembler did not end";
    }
    platform::Registry reg("CorvidIDE", home_ / ".config" / "VernadelUK" / "CorvidIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\FileHistory", "1"), std::optional<std::string>(fs::canonical(assembly).string()));
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/shm", ec)) {
        const std::string name = e.path().filename().string();
        for (const std::string& object : {"PIB_" + std::to_string(id), "PIB_" + std::to_string(id) + "Mutex", "Mutex_" + std::to_string(id)})
            if (name == platform::SharedObjectName(object).substr(1)) left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << "left in /dev/shm: " << left.front();
}

// QBAssembler described to run once (mode 1), started again from the Plugin menu after another
// program became current: no second run starts; the running one is told (WM_USER+10 on its
// endpoint, as it registers no window), reads its start-up file again and opens the assembly of
// the program now current. Closing the IDE then closes it, and its history says so.
TEST_F(MainFormsTest, QBAssemblerStartedAgainIsActivatedWithTheCurrentProgram) {
    const fs::path a = Write("w/a.bas", "I = 1\n"), b = Write("w/b.bas", "J = 1\n");
    Write("w/a.asm", "\tnop\n");
    const fs::path bAsm = Write("w/b.asm", "\tnop\n");
    {
        auto w = Open(Q(a));
        TPluginMgr* mgr = w->PluginManager();
        Plugin(*mgr, "QB Assembler", false, false, {}, (testsupport::DistFolder() / "QBAssembler").string(), "$PLUGIN", 1);
        StartFromPluginMenu(*w, "QB Assembler");
        ASSERT_EQ(mgr->Processes.size(), 1u);
        const std::uint32_t pid = mgr->Processes.front()->ProcessInfo.dwProcessId;
        platform::MessageEndpoint bus;
        ASSERT_TRUE(bus.Open());
        ASSERT_TRUE(PumpUntil([&] { return !bus.EndpointsOfProcess(pid).empty(); })) << "QBAssembler does not listen";
        w->OpenFile(Q(b));
        StartFromPluginMenu(*w, "QB Assembler");
        EXPECT_EQ(mgr->Processes.size(), 1u);
        EXPECT_EQ(mgr->Processes.front()->ProcessInfo.dwProcessId, pid);
        ASSERT_TRUE(w->close());
        // Asked to close and let go: it ends on its own (the IDE's waiter reaps it).
        EXPECT_TRUE(PumpUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; })) << "QBAssembler still runs";
    }
    // The activation posted just before the close still found its INI (the IDE left the
    // hand-over files to the running plug-in), and the plug-in removed them at its end.
    platform::Registry reg("CorvidIDE", home_ / ".config" / "VernadelUK" / "CorvidIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Plugin\\QBAssembler\\FileHistory", "1"), std::optional<std::string>(fs::canonical(bAsm).string()));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp_.path() / "run" / "tarvel", ec))
        for (const char* kind : {".ini", ".data", ".selected"})
            EXPECT_NE(e.path().extension(), kind) << "left: " << e.path();
}

// The toolbar's Program button without a HEX file starts nothing and asks nothing; F11 asks
// whether to compile first.
TEST_F(MainFormsTest, TheProgramButtonWithoutAHexStartsNothingAndAsksNothing) {
    const fs::path src = Write("w/nohex.bas", "I = 1\n");
    auto w = Open(Q(src));
    QStringList asked;
    w->ask = [&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
        asked.append(text);
        return QMessageBox::No;
    };
    QToolBar* compile = nullptr;
    for (QToolBar* t : w->findChildren<QToolBar*>())
        if (t->objectName() == "ToolbarCompileProgram") compile = t;
    ASSERT_NE(compile, nullptr);
    QToolButton* button = nullptr;
    for (QAction* a : compile->actions())
        if (a->text() == "Program") button = qobject_cast<QToolButton*>(compile->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    const QString status = w->StatusText();
    button->click();
    EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
    EXPECT_TRUE(w->LastLaunch().program.empty()) << w->LastLaunch().program;
    EXPECT_EQ(w->StatusText(), status);
    EXPECT_FALSE(fs::exists(tmp_.path() / "w" / "nohex.hex"));
    ProgramAction(*w)->trigger();  // F11
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Corvid IDE is unable to locate 'nohex.hex'. Do you want to compile and assemble 'nohex.bas' now?");
    EXPECT_FALSE(fs::exists(tmp_.path() / "w" / "nohex.hex"));
}

// ---------------------------------------------------------------------------------------------
// MPLAB entries

// "mplab.exe", the name older settings and lists hold, gets MPLAB's handling as "mplab" does:
// a project file as its argument and the start options instead of keystrokes.
TEST_F(MainFormsTest, AnMplabExeEntryStartsAsMplab) {
    const fs::path src = Write("w/m.bas", "I = 1\n");
    Write("w/m.hex", ":00000001FF\n");
    const fs::path bin = tmp_.path() / "bin";
    std::vector<std::string> log;
    SetShellLog([&](const std::string& line) { log.push_back(line); });
    auto w = Open(Q(src));
    QAction* program = ProgramAction(*w);
    ASSERT_NE(program, nullptr);
    for (const char* name : {"mplab.exe", "MPLAB.EXE"}) {
        SCOPED_TRACE(name);
        testsupport::WriteFile(bin / name, "#!/bin/sh\nsleep 5\n");
        ::chmod((bin / name).c_str(), 0755);
        log.clear();
        TProgrammer& p = w->ProgrammerObject();
        p.Add(std::string("MPLAB ") + name, bin.string(), name, "maximize=true [alt+p]", "");
        ASSERT_TRUE(p.SelectByName(std::string("MPLAB ") + name));
        program->trigger();
        ASSERT_EQ(w->LastLaunch().args.size(), 1u);
        EXPECT_EQ(fs::path(w->LastLaunch().args[0]).filename(), "m.pjt");
        bool maximised = false;
        for (const std::string& l : log) maximised = maximised || l.find("MPLAB window action 1026") != std::string::npos;
        EXPECT_TRUE(maximised);
        EXPECT_FALSE(w->StatusText().startsWith("Keystrokes not sent")) << w->StatusText().toStdString();
    }
    SetShellLog(nullptr);
}

// The wizard takes an "mplab.exe" template through MPLAB's option pages.
TEST_F(MainFormsTest, TheWizardTakesAnMplabExeTemplateThroughItsOptions) {
    const fs::path app = tmp_.path() / "app";
    testsupport::WriteFile(app / "programmer.ini",
                           "[MPLAB]\nDisplay=MPLAB IDE\nFilename=MPLAB.exe\nParams=option-screen\n"
                           "[mplab-development-mode]\nNone (Editor Only)=0\nMPLAB ICD 2=2\n");
    TProgrammer list(tmp_.path());
    list.AddDefault();
    TFormAddProgrammer wizard(nullptr, list, app);
    wizard.Runner.message = [this](const QString& text, int, unsigned) {
        questions_.append(text);
        return int(mrOk);
    };
    wizard.Runner.exec = [](QDialog&) { return int(QDialog::Rejected); };
    wizard.ShowPage(0);
    wizard.show();
    wizard.ListAvailable->setCurrentRow(0);
    wizard.ButtonNext->click();
    EXPECT_EQ(wizard.CurrentPage(), TFormAddProgrammer::pgOptions) << questions_.join("|").toStdString();
}

// F11 without a HEX file asks to compile first, in the window's own words.
TEST_F(MainFormsTest, F11WithoutAHexFileAsksToCompileFirst) {
    const fs::path src = Write("w/blink.bas", "I = 1\n");
    auto w = Open(Q(src));
    QAction* program = ProgramAction(*w);
    ASSERT_NE(program, nullptr);
    w->ask = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        questions_.append(text);
        return QMessageBox::No;
    };
    program->trigger();
    EXPECT_EQ(questions_, QStringList{"Corvid IDE is unable to locate 'blink.hex'. Do you want to compile and assemble 'blink.bas' now?"});
}

// ---------------------------------------------------------------------------------------------
// Editor Options: the symbol database's two settings on the General page

// The Program Header page draws its example as the highlighter draws a comment: at first navy
// italic, and in the colour and style the Highlighter page gives the comment item meanwhile.
TEST_F(MainFormsTest, TheHeaderExampleIsDrawnAsAComment) {
    auto w = Open();
    QAction* options = Item(MenuOf(w->menuBar(), "&View"), "&Editor Options...");
    ASSERT_NE(options, nullptr);
    bool seen = false;
    HookDialogs<TFormEditorOptions>(seen, [&](TFormEditorOptions& d) {
        TFormEditorOptions* o = &d;
        QPlainTextEdit* example = o->example();
        EXPECT_EQ(example->palette().color(QPalette::Text), QColor(0, 0, 0x80));
        EXPECT_TRUE(example->font().italic());
        EXPECT_FALSE(example->font().bold());
        EXPECT_TRUE(example->toPlainText().startsWith("'")) << example->toPlainText().toStdString();
        // The comment item made red on the Highlighter page.
        o->pageControl()->setCurrentIndex(1);
        o->itemList()->setCurrentIndex(o->itemList()->findText("Comment"));
        int red = -1;
        for (int i = 0; i < int(std::size(kHighlightColours)); ++i)
            if (std::string(kHighlightColours[i].caption) == "Red") red = i;
        EXPECT_GE(red, 0);
        o->colourList()->setCurrentIndex(red);
        emit o->colourList()->activated(red);
        EXPECT_EQ(example->palette().color(QPalette::Text), FromBgr(kHighlightColours[red].value));
        o->pageControl()->setCurrentIndex(2);
        d.show();
        Shot(d, "ide_options_header.png");
        return int(QDialog::Rejected);
    });
    options->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(MainFormsTest, TheGeneralPageShowsAndSetsTheSymbolDatabasesSettings) {
    auto w = Open();
    QAction* options = Item(MenuOf(w->menuBar(), "&View"), "&Editor Options...");
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(w->Database().SymbolAutoChange);
    ASSERT_TRUE(w->Database().SymbolAutoHighlightMacro);
    auto box = [](QDialog& d, const char* name) { return d.findChild<QCheckBox*>(name); };
    dialogHook_ = [&](QDialog& d) {
        if (!dynamic_cast<TFormEditorOptions*>(&d)) return int(QDialog::Rejected);
        QCheckBox *change = box(d, "SymbolAutoChange"), *macro = box(d, "SymbolAutoHighlightMacro");
        EXPECT_TRUE(change && macro);
        if (!change || !macro) return int(QDialog::Rejected);
        EXPECT_EQ(change->text(), "Automatically change identifier to match its declaration");
        EXPECT_EQ(macro->text(), "Automatically apply highlighter when macro declaration found");
        EXPECT_TRUE(change->isChecked());
        EXPECT_TRUE(macro->isChecked());
        change->setChecked(false);
        d.show();
        Shot(d, "ide_options_general.png");
        return int(QDialog::Accepted);
    };
    options->trigger();
    EXPECT_FALSE(w->Database().SymbolAutoChange);
    EXPECT_TRUE(w->Database().SymbolAutoHighlightMacro);
    dialogHook_ = [&](QDialog& d) {
        if (QCheckBox* change = box(d, "SymbolAutoChange")) {
            EXPECT_FALSE(change->isChecked());
        }
        if (QCheckBox* macro = box(d, "SymbolAutoHighlightMacro")) macro->setChecked(false);
        return int(QDialog::Rejected);  // Cancel changes nothing
    };
    options->trigger();
    EXPECT_TRUE(w->Database().SymbolAutoHighlightMacro);
}

// ---------------------------------------------------------------------------------------------
// The Plugin menu

// Groups are one submenu whatever their letter case, separators stand where the descriptions ask,
// and an item is enabled by the first requirement it names: the source's ".asm", its ".hex", a
// selection. The plug-in toolbar's buttons follow the same rule.
TEST_F(MainFormsTest, ThePluginMenuHasGroupsSeparatorsAndEnablesItemsByTheirRequirements) {
    const fs::path src = Write("w/p.bas", "I = 1\n");
    auto w = Open(Q(src));
    TPluginMgr* mgr = w->PluginManager();
    auto describe = [&](const std::string& name, const std::string& group, std::array<bool, 3> needs,
                        std::array<bool, 2> itemSeparators, std::array<bool, 2> groupSeparators) {
        const fs::path folder = mgr->PluginFolder / name;
        fs::create_directories(folder);
        TPlugin p;
        p.Name = name;
        p.Target = "/bin/true";
        p.Executable = "/bin/true";
        p.Group = group;
        p.OnToolbar = true;
        for (int i = 0; i < 3; ++i) p.Requires[i] = needs[i];
        for (int i = 0; i < 2; ++i) {
            p.MenuSeparators[i] = itemSeparators[i];
            p.GroupSeparators[i] = groupSeparators[i];
        }
        ASSERT_TRUE(p.SaveToFile(folder / (name + ".qbp")));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::darkGreen);
        ASSERT_TRUE(icon.save(Q(folder / (name + ".ico")), "PNG"));
    };
    describe("AsmView", "", {true, true, false}, {true, false}, {false, false});
    describe("HexView", "", {false, true, false}, {false, false}, {false, false});
    describe("Plain", "", {false, false, false}, {false, true}, {false, false});
    describe("Picker", "", {false, false, true}, {false, false}, {false, false});
    describe("Scope", "Tools", {false, false, false}, {false, false}, {true, false});
    describe("Meter", "TOOLS", {false, false, false}, {false, false}, {false, true});
    w->PluginListChanged();
    QMenu* menu = w->PluginMenu();
    emit menu->aboutToShow();
    EXPECT_EQ(Texts(menu), (QStringList{"-", "AsmView", "HexView", "Picker", "Plain", "-", "-", "TOOLS", "-"}));  // captioned as the group first met
    QMenu* tools = nullptr;
    for (QAction* a : menu->actions())
        if (a->menu()) tools = a->menu();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(Texts(tools), (QStringList{"Meter", "Scope"}));
    auto enabled = [&](const QString& name) {
        QAction* a = Item(menu, name);
        return a && a->isEnabled();
    };
    auto button = [&](const QString& name) {
        QAction* a = Item(w->PluginToolbar(), name);
        return a && a->isEnabled();
    };
    // Nothing built, nothing selected.
    EXPECT_FALSE(enabled("AsmView"));
    EXPECT_FALSE(enabled("HexView"));
    EXPECT_FALSE(enabled("Picker"));
    EXPECT_TRUE(enabled("Plain"));
    EXPECT_FALSE(button("AsmView"));
    EXPECT_FALSE(button("Picker"));
    EXPECT_TRUE(button("Plain"));
    // The ".asm" alone enables AsmView (its first requirement), not HexView.
    Write("w/p.asm", "; x\n");
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled("AsmView"));
    EXPECT_FALSE(enabled("HexView"));
    Write("w/p.hex", ":00000001FF\n");
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled("HexView"));
    // A selection enables Picker, in the menu and on the toolbar.
    w->Editor()->selectAll();
    EXPECT_TRUE(PumpUntil([&] { return button("Picker"); }));
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled("Picker"));
    w->Editor()->setCursorPosition(0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !button("Picker"); }));
    // No plug-ins: one disabled "None".
    fs::remove_all(mgr->PluginFolder);
    w->PluginListChanged();
    emit menu->aboutToShow();
    EXPECT_EQ(Texts(menu), QStringList{"None"});
    QAction* none = Item(menu, "None");
    EXPECT_TRUE(none && !none->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// File dialogs and message boxes through the IDE's dialog unit

TEST_F(MainFormsTest, OpenAndSaveAsRunTheDialogUnitsDialogsWithTheIdesFilters) {
    const fs::path a = Write("w/a.bas", "a = 1\n");
    const fs::path other = tmp_.path() / "x";
    fs::create_directories(other);
    auto w = Open({}, true);
    QMenu* file = MenuOf(w->menuBar(), "&File");
    const QStringList sources{"Basic File (*.bas)", "Include File (*.inc)", "Library File (*.kvp)",
                              "String File (*.str)", "Font File (*.fnt)", "Header File (*.lkv)"};
    QStringList titles;
    QString startedIn;
    dialogHook_ = [&](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        if (!f) return int(QDialog::Rejected);
        titles << f->windowTitle();
        startedIn = f->directory().absolutePath();
        if (f->acceptMode() == QFileDialog::AcceptOpen) {
            EXPECT_EQ(f->nameFilters(), sources + QStringList("Any File (*)"));
            EXPECT_EQ(f->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(f->defaultSuffix(), "bas");
            f->selectFile(Q(a));
        } else {
            EXPECT_EQ(f->nameFilters(), sources + QStringList({"HTML File (*.htm)", "Rich Text File (*.rtf)", "Any File (*)"}));
            EXPECT_EQ(f->selectedNameFilter(), "Basic File (*.bas)");
            EXPECT_EQ(f->defaultSuffix(), "bas");
            f->selectNameFilter("Rich Text File (*.rtf)");
            f->selectFile(Q(other / "a.rtf"));
        }
        return int(QDialog::Accepted);
    };
    Item(file, "&Open")->trigger();
    EXPECT_EQ(w->GetCurrentFileName(), Q(fs::canonical(a)));
    Item(file, "S&ave As...")->trigger();
    EXPECT_TRUE(fs::exists(other / "a.rtf"));
    EXPECT_EQ(w->GetCurrentFileName(), Q(fs::canonical(a))) << "an export keeps the tab's name";
    // The open dialog starts where the last file was chosen.
    Item(file, "&Open")->trigger();
    EXPECT_EQ(titles, (QStringList{"Open", "Save As", "Open"}));
    EXPECT_EQ(startedIn, Q(fs::canonical(a).parent_path()));
}

// Edit > Replace, Replace All: each occurrence replaced once, the search going on after each
// replacement, in the whole text, and the caret left where it was. A replacement that the search
// finds again ("led" by "LED" without Match case, "x" by "x - 1" with whole words) looped for
// ever before: each search started again at the top.
TEST_F(MainFormsTest, ReplaceAllReplacesEachOccurrenceOnce) {
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        bool wholeWord;
        const char* replaced;
    } cases[] = {
        {"led = 1\nb = led + led\nledx = 2\n", "led", "LED", true, "LED = 1\nb = LED + LED\nledx = 2\n"},
        {"led = 1\nledx = led\n", "led", "LED", false, "LED = 1\nLEDx = LED\n"},
        {"x = 1\ny = x * x\n", "x", "x - 1", true, "x - 1 = 1\ny = x - 1 * x - 1\n"},
        {"aa aaa\nbb\n", "a", "aa", false, "aaaa aaaaaa\nbb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        const fs::path a = Write("w/r.bas", c.text);
        auto w = Open(Q(a), true);
        w->Editor()->setCursorPosition(1, 2);
        dialogHook_ = [&](QDialog& d) {
            auto* find = dynamic_cast<TFindDialog*>(&d);
            if (!find) return int(QDialog::Rejected);
            find->findEdit()->setText(c.find);
            find->replaceEdit()->setText(c.replacement);
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == "Match whole word only") box->setChecked(c.wholeWord);
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == "Replace &All") b->click();
            return int(QDialog::Rejected);
        };
        Item(MenuOf(w->menuBar(), "&Edit"), "&Replace...")->trigger();
        EXPECT_EQ(w->Editor()->text().toStdString(), c.replaced);
        int line = 0, index = 0;
        w->Editor()->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 1);
        EXPECT_EQ(index, 2);
        // One undo takes the whole Replace All back.
        w->Editor()->undo();
        EXPECT_EQ(w->Editor()->text().toStdString(), c.text);
    }
}

TEST_F(MainFormsTest, TheWindowsMessageBoxesAreTitledByTheirKind) {
    const fs::path a = Write("w/a.bas", "a = 1\n");
    auto w = Open(Q(a), true);
    QStringList seen;
    dialogHook_ = [&](QDialog& d) {
        if (auto* find = dynamic_cast<TFindDialog*>(&d)) {
            find->findEdit()->setText("qqq");
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == "Find Next") b->click();
            return int(QDialog::Rejected);
        }
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box) return int(QDialog::Rejected);
        seen << box->windowTitle() + ": " + box->text();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        // Cancel where there is one, else OK.
        QAbstractButton* answer = box->button(QMessageBox::Cancel);
        if (!answer) answer = box->button(QMessageBox::Ok);
        EXPECT_NE(answer, nullptr);
        if (answer) answer->click();
        return int(QDialog::Accepted);
    };
    Item(MenuOf(w->menuBar(), "&Edit"), "&Find...")->trigger();
    w->Editor()->insert("x");
    Item(MenuOf(w->menuBar(), "&File"), "C&lose Page")->trigger();
    EXPECT_EQ(seen, (QStringList{"Information: Search string 'qqq' not found",
                                 "Information: Do you want to save the changes made to a.bas?"}));
    EXPECT_EQ(w->TabCount(), 1) << "Cancel keeps the page";
    EXPECT_EQ(w->GetCurrentFileName(), Q(fs::canonical(a)));
}

}  // namespace
