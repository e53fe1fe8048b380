// The window parts both main windows share, offscreen: tab arithmetic, the recent-files list and
// menu, window placement and file lists in the settings store, file drops, the tab strip.
#include "ide/shell/UnitMainShared.h"
#include "tests/support/TestSupport.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using namespace ide;
namespace fs = std::filesystem;

// Function-local statics build the application on the first call and hand the same one back
// afterwards, so a test that makes widgets or GUI events calls this first and none of them has to
// run before another. argc and argv are static as well, because QApplication keeps referring to
// them for as long as it lives.
QApplication& App() {
    static int argc = 1;
    static char name[] = "ide_main_shared_tests";
    static char* argv[] = {name, nullptr};
    // Has to come before the application is constructed, since Qt picks its platform plug-in
    // there; without it the tests would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

TEST(MainShared, NextTabGoesRoundAndNeedsTabs) {
    struct Case {
        int current, count, next;
    };
    // From the last of three tabs, index 2, the next is 0, and a lone tab is its own successor. A
    // count of 0 must give -1 whatever the current index, so it cannot go through the wrap-round
    // arithmetic.
    for (const Case& c : {Case{0, 3, 1}, Case{1, 3, 2}, Case{2, 3, 0}, Case{0, 1, 0}, Case{0, 0, -1}, Case{-1, 0, -1}})
        EXPECT_EQ(NextTabIndex(c.current, c.count), c.next) << c.current << " of " << c.count;
}

TEST(MainShared, TabTextMarksUnsavedChanges) {
    EXPECT_EQ(TabText("Blink", false), "Blink");
    EXPECT_EQ(TabText("Blink", true), "Blink *");
}

TEST(MainShared, TabChangeMadeQuietlyIsSeenAsSwitching) {
    App();
    QTabBar tabs;
    // The tabs go in before the slot is connected: adding the first tab to an empty bar already
    // makes it current and emits currentChanged, which would otherwise be counted below.
    for (const char* t : {"a", "b", "c"}) tabs.addTab(t);
    bool switching = false;
    std::vector<std::pair<int, bool>> seen;
    // Records the flag as it stands while the signal is being delivered, which is what a window's
    // own slot would see; looking at it after the call could not show that it had been raised.
    QObject::connect(&tabs, &QTabBar::currentChanged, [&](int index) { seen.emplace_back(index, switching); });
    SetCurrentTabQuietly(tabs, 2, switching);
    // The flag is down again once the call returns, so later changes count as the user's.
    EXPECT_FALSE(switching);
    EXPECT_EQ(tabs.currentIndex(), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(2, true));
    // A click (or any other change) is not quiet: the window reacts to it.
    tabs.setCurrentIndex(0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(0, false));
}

TEST(MainShared, RecentFilesOfferOnlyFilesThatStillExist) {
    App();
    platform::TempFolder dir("mainshared-");
    ASSERT_TRUE(dir.ok());
    const fs::path a = testsupport::WriteFile(dir.path() / "a.bas", "x");
    const fs::path b = testsupport::WriteFile(dir.path() / "sub dir" / "b.asm", "y");
    // Five entries of which two survive, in their original order: the missing file, the empty
    // string and the folder all drop out.
    const std::vector<std::string> history = {b.string(), (dir.path() / "gone.bas").string(), "", dir.path().string(),
                                              a.string()};
    EXPECT_EQ(ExistingRecentFiles(history), (QStringList{QString::fromStdString(b.string()), QString::fromStdString(a.string())}));

    QMenu menu;
    // Stands for the result of an earlier fill. Two actions afterwards, not three, show that
    // filling replaces the menu's content and does not add to it.
    menu.addAction("stale entry");
    QObject context;
    QStringList opened;
    FillRecentMenu(menu, context, history, [&](const QString& path) { opened << path; });
    ASSERT_EQ(menu.actions().size(), 2);
    // A menu text may carry "&" as a mnemonic mark, so the marks are taken out before the
    // comparison with the path.
    EXPECT_EQ(menu.actions()[0]->text().remove('&'), QString::fromStdString(b.string()));
    menu.actions()[1]->trigger();
    EXPECT_EQ(opened, QStringList{QString::fromStdString(a.string())});

    // A file removed since the last fill is left out at the next one.
    fs::remove(b);
    FillRecentMenu(menu, context, history, [&](const QString& path) { opened << path; });
    ASSERT_EQ(menu.actions().size(), 1);
}

// The rectangle is both input and output: values found in the store overwrite its fields in the
// order top, left, width, height, and the fields after the stopping point keep what the caller put
// in. The return value says whether the window was maximised, not whether the reading succeeded.
TEST(MainShared, WindowPlacementReadsUntilTheFirstMissingOrTooSmallValue) {
    platform::TempFolder dir("mainshared-");
    ASSERT_TRUE(dir.ok());
    platform::Registry reg("Test", dir.path() / "t.ini");
    const QRect preset(10, 20, 300, 400);
    const std::string key = "Win";
    QRect r = preset;
    EXPECT_FALSE(ReadWindowPlacement(reg, key, r));  // no key at all
    EXPECT_EQ(r, preset);

    reg.WriteBool(key, "Maximized", true);
    // Stored beside the maximised flag so that the unchanged rectangle proves the value was passed
    // over, not absent.
    reg.WriteInt(key, "Top", 5);
    EXPECT_TRUE(ReadWindowPlacement(reg, key, r));
    EXPECT_EQ(r, preset);  // maximised: the rest is not read

    reg.WriteBool(key, "Maximized", false);
    // Set back before each read, because fields written by an earlier one would otherwise pass for
    // preset values.
    r = preset;
    EXPECT_FALSE(ReadWindowPlacement(reg, key, r));
    EXPECT_EQ(r, QRect(10, 5, 300, 400));  // "Left" is missing: only the top moved

    reg.WriteInt(key, "Left", 7);
    // 99 is just below the smallest accepted width of 100. The height of 500 would be acceptable,
    // but it comes after the width, so 300 and 400 both stay.
    reg.WriteInt(key, "Width", 99);
    reg.WriteInt(key, "Height", 500);
    r = preset;
    ReadWindowPlacement(reg, key, r);
    EXPECT_EQ(r, QRect(7, 5, 300, 400));  // a width below 100 ends the reading

    WriteWindowPlacement(reg, key, false, QRect(1, 2, 640, 480));
    r = preset;
    EXPECT_FALSE(ReadWindowPlacement(reg, key, r));
    EXPECT_EQ(r, QRect(1, 2, 640, 480));

    // A fresh store, because the first one already holds "Top" from the steps above and could not
    // show that saving a maximised window writes no position.
    platform::Registry other("Test", dir.path() / "u.ini");
    WriteWindowPlacement(other, key, true, QRect(1, 2, 640, 480));
    EXPECT_EQ(other.ReadBool(key, "Maximized"), true);
    EXPECT_FALSE(other.ValueExists(key, "Top"));
}

// The two lists number their values differently: the history counts from "1" and passes over gaps,
// the open files count from "0" and stop at a gap.
TEST(MainShared, FileListsInTheSettingsStore) {
    platform::TempFolder dir("mainshared-");
    ASSERT_TRUE(dir.ok());
    platform::Registry reg("Test", dir.path() / "t.ini");
    const std::vector<std::string> files = {"/p/one.bas", "/p/two.bas", "/p/three.bas"};
    WriteFileHistory(reg, "History", files);
    EXPECT_EQ(reg.ReadString("History", "1"), "/p/one.bas");
    EXPECT_EQ(ReadFileHistory(reg, "History"), files);

    // Values "1" to "10" are read whatever is missing between them; more are not.
    for (int i = 1; i <= 12; ++i)
        if (i != 4) reg.WriteString("Many", std::to_string(i), "f" + std::to_string(i));
    // Eleven values are stored, 1 to 12 without 4. The gap at 4 is skipped, and f11 and f12 lie
    // beyond the tenth number, which leaves nine.
    EXPECT_EQ(ReadFileHistory(reg, "Many"),
              (std::vector<std::string>{"f1", "f2", "f3", "f5", "f6", "f7", "f8", "f9", "f10"}));

    // The open files end at the first missing number.
    for (int i : {0, 1, 3}) reg.WriteString("Items", std::to_string(i), "i" + std::to_string(i));
    // Number 2 is missing, so i3 is not reached although it is stored.
    EXPECT_EQ(ReadOpenFiles(reg, "Items"), (std::vector<std::string>{"i0", "i1"}));
    EXPECT_TRUE(ReadOpenFiles(reg, "None").empty());
}

TEST(MainShared, FileDropsAreAcceptedOnlyWithFileAddresses) {
    App();
    QStringList dropped;
    // Replaces the list on each call, so an empty list means that no paths have been delivered so
    // far.
    const auto drop = [&](const QStringList& paths) { dropped = paths; };

    // The events below hold just a pointer to their MIME data, so both data objects are declared
    // first and outlive them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.asm"), QUrl::fromLocalFile("/tmp/b c.bas")});
    QMimeData text;
    // The same path as plain text: what counts is that the data carries URLs, not that its text
    // looks like a file name.
    text.setText("/tmp/a.asm");

    QDragEnterEvent enterText(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(HandleFileDrop(&enterText, drop));
    QDragEnterEvent enterFiles(QPoint(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that the accepted state checked below can come from the handler alone.
    enterFiles.setAccepted(false);
    EXPECT_TRUE(HandleFileDrop(&enterFiles, drop));
    EXPECT_TRUE(enterFiles.isAccepted());
    EXPECT_TRUE(dropped.isEmpty());  // entering is not dropping

    QDropEvent dropText(QPointF(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(HandleFileDrop(&dropText, drop));
    EXPECT_TRUE(dropped.isEmpty());
    QDropEvent dropFiles(QPointF(1, 1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(HandleFileDrop(&dropFiles, drop));
    EXPECT_EQ(dropped, (QStringList{"/tmp/a.asm", "/tmp/b c.bas"}));

    // A plain QEvent, not a drop event, so the handler has to look at the type before it casts.
    QEvent other(QEvent::MouseButtonPress);
    EXPECT_FALSE(HandleFileDrop(&other, drop));
}

TEST(MainShared, WindowBuildsStandardMenusToolbarsAndTabStrip) {
    App();
    QMainWindow w;
    const TActionMaker make{w};
    int fired = 0;
    TStandardActions a;
    // Each action is named after its place in this list, A0 for fileNew up to A11 for selectAll,
    // and the expected menus and toolbar below are written in those names. Reordering the slots
    // changes what they must say.
    for (QAction** slot : {&a.fileNew, &a.open, &a.save, &a.saveAs, &a.saveAll, &a.close, &a.closeAll, &a.cut, &a.copy,
                           &a.paste, &a.deleteText, &a.selectAll})
        *slot = make(QString("A%1").arg(fired++), {}, {}, [] {});
    // No editor is needed: undo and redo are inspected here but not triggered.
    QsciScintilla* noEditor = nullptr;
    int after = 0;
    AddUndoRedoActions(make, noEditor, [&] { ++after; }, a.undo, a.redo);
    EXPECT_EQ(a.undo->text(), "&Undo");
    EXPECT_EQ(a.undo->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(a.redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_TRUE(w.actions().contains(a.undo));  // the shortcut acts with the menus closed

    // The counter stands at 12 after the loop, so -1 can come from this handler alone.
    QAction* save = make("&Save", {}, QKeySequence("Ctrl+S"), [&] { fired = -1; });
    save->trigger();
    EXPECT_EQ(fired, -1);

    // Lists a widget's actions with "|" for a separator, so one comparison checks the order and
    // the grouping together.
    auto texts = [](const QWidget& widget) {
        QStringList out;
        for (QAction* x : widget.actions()) out << (x->isSeparator() ? "|" : x->text());
        return out;
    };
    QMenu* file = AddFileMenu(*w.menuBar(), a);
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(texts(*file), (QStringList{"A0", "|", "A1", "A2", "A3", "A4", "A5", "A6"}));
    QMenu* edit = AddEditMenu(*w.menuBar(), a);
    EXPECT_EQ(texts(*edit), (QStringList{"&Undo", "&Redo", "|", "A7", "A8", "A9", "A10", "A11"}));
    QToolBar* standard = AddStandardToolbar(w, a);
    EXPECT_EQ(standard->objectName(), "ToolbarStandard");
    EXPECT_EQ(texts(*standard), (QStringList{"A0", "A1", "A2", "|", "A7", "A8", "A9", "|", "&Undo", "&Redo"}));

    // Filled in by AddTabStrip, which returns the tab bar and hands out the toolbar around it
    // through this reference.
    QToolBar* strip = nullptr;
    QTabBar* tabs = AddTabStrip(w, strip, "Untitled.bas");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName(), "ToolbarTab");
    EXPECT_FALSE(strip->isMovable());
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_GT(tabs->minimumHeight(), 0);  // a tab's height before the first tab
    EXPECT_EQ(tabs->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);  // the strip fills its row

    QMenu bars;
    standard->setVisible(false);
    // A child widget reports itself visible only while its window is shown. With the window up and
    // one toolbar hidden, the toggles meet one toolbar in each state.
    w.show();
    AddToolbarToggles(bars, {standard, strip}, [](QToolBar* t) { return t->windowTitle() + "!"; });
    ASSERT_EQ(bars.actions().size(), 2);
    EXPECT_EQ(bars.actions()[0]->text(), "Standard!");
    EXPECT_FALSE(bars.actions()[0]->isChecked());
    EXPECT_TRUE(bars.actions()[1]->isChecked());
    bars.actions()[0]->toggle();
    EXPECT_TRUE(standard->isVisible());

    bool option = false;
    QAction* toggle = AddOptionToggle(bars, "Large Icons", option, [&](bool on) { option = on; });
    EXPECT_TRUE(toggle->isCheckable());
    // Triggering a checkable action flips it, so the callback receives true from a start of false.
    toggle->trigger();
    EXPECT_TRUE(option);
}

TEST(MainShared, SearchGoesFromTheCaretWithoutWrappingRound) {
    App();
    QsciScintilla editor;
    editor.setText("abc xabc\nABC abc");
    // The selection as start line, start column, end line and end column, all from 0, so each
    // search is checked by what it selected.
    auto selection = [&] {
        int l1, c1, l2, c2;
        editor.getSelection(&l1, &c1, &l2, &c2);
        return std::vector<int>{l1, c1, l2, c2};
    };
    // Column 1 is already inside the first "abc", so the search passes that one and finds the
    // match within "xabc", columns 5 to 8.
    editor.setCursorPosition(0, 1);
    ASSERT_TRUE(FindFromCaret(editor, "abc", true, false, false));
    EXPECT_EQ(selection(), (std::vector<int>{0, 5, 0, 8}));
    ASSERT_TRUE(FindFromCaret(editor, "abc", false, false, false));  // case-blind: "ABC"
    EXPECT_EQ(selection(), (std::vector<int>{1, 0, 1, 3}));
    ASSERT_TRUE(FindFromCaret(editor, "abc", false, true, false));  // whole word only: not "xabc"
    EXPECT_EQ(selection(), (std::vector<int>{1, 4, 1, 7}));
    EXPECT_FALSE(FindFromCaret(editor, "abc", false, false, false));  // nothing after: no wrap
    EXPECT_FALSE(FindFromCaret(editor, "", false, false, false));

    // Upwards the search starts at the selection's start, so the selected match is passed over.
    editor.setSelection(1, 4, 1, 7);
    int line = -1, col = -1;
    SearchStart(editor, true, line, col);
    EXPECT_EQ(std::make_pair(line, col), std::make_pair(1, 4));
    SearchStart(editor, false, line, col);
    EXPECT_EQ(std::make_pair(line, col), std::make_pair(1, 7));
    ASSERT_TRUE(FindFromCaret(editor, "abc", false, false, true));
    EXPECT_EQ(selection(), (std::vector<int>{1, 0, 1, 3}));
    // From the very start of the text there is nothing above, and an upward search does not wrap
    // to the end either.
    editor.setCursorPosition(0, 0);
    EXPECT_FALSE(FindFromCaret(editor, "abc", false, false, true));
}

TEST(MainShared, DialogsStartInTheProposedOrTheDefaultFolder) {
    EXPECT_EQ(DialogStartFolder("/home/u/src", ""), "/home/u/src");
    EXPECT_EQ(DialogStartFolder("/home/u/src", "Untitled"), "/home/u/src/Untitled");
    // A proposed name that brings its own folder is taken as it is; a bare name is joined to the
    // default folder.
    EXPECT_EQ(DialogStartFolder("/home/u/src", "/tmp/x/Blink"), "/tmp/x/Blink");
    EXPECT_EQ(DialogStartFolder("", "Untitled"), "./Untitled");  // no default folder: the working folder
    EXPECT_EQ(DialogStartFolder("", ""), "");
}

}  // namespace
