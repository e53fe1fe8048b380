#pragma once
// The menus' keys typed into a main window's editor, checked alike for TarvelIDE and QBAssembler:
// the menus take their keys before the editor, whose own key map binds some of them to other
// commands. The window is active and its editor holds the focus.
#include <Qsci/qscicommandset.h>
#include "ide/shell/UnitMainShared.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace idetest {

// Types `text` into `widget` key by key, as a keyboard whose keys give those characters does
// (QTest names only ASCII keys; a letter beyond them comes with its Qt key and its text).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) QTest::keyClick(widget, ch.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    }
}

// A file as another editor left it, what the editor shows of it, and the file after a line is
// typed at the start of its fourth line and Ctrl+S: the save writes it back in the form it was
// read in (code page, line ends).
struct SavedFormCase {
    const char* what;
    std::string bytes;
    std::string shown;  // UTF-8
    std::string saved;
};

// Types `typed` into the opened file's editor and saves with Ctrl+S; `readFile` gives the file's
// bytes afterwards.
inline void ExpectCtrlSKeepsTheForm(QsciScintilla* ed, const SavedFormCase& c, const QString& typed,
                                    const std::function<std::string()>& readFile) {
    EXPECT_EQ(ide::EditorText(*ed), QString::fromStdString(c.shown));
    ed->setCursorPosition(3, 0);
    TypeText(ed, typed);
    QTest::keyClick(ed, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ed->isModified());
    EXPECT_EQ(readFile(), c.saved);
}

// Ctrl+Del is Edit > Delete: with a selection it deletes the selection (the editor's own Ctrl+Del
// would delete the next word and keep the selection); without one, Delete is disabled and the
// editor deletes the next word.
inline void ExpectCtrlDelIsEditDelete(QsciScintilla& ed) {
    ed.setText("alpha beta gamma\n");
    ed.setSelection(0, 6, 0, 10);  // "beta"
    QTest::keyClick(&ed, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ed.text().toStdString(), "alpha  gamma\n");
    EXPECT_FALSE(ed.hasSelectedText());
    ed.setCursorPosition(0, 0);
    QTest::keyClick(&ed, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ed.text().toStdString(), "gamma\n");
}

// Every key of a menu item that the editor's key map binds too, typed with every edit item
// enabled (two edits to undo, one undone to redo, a selection, a text to paste), runs its menu
// item once. Answers those keys, sorted, for the caller to check.
inline std::string ExpectMenusTakeTheirKeys(QMainWindow& window, QsciScintilla& ed) {
    std::vector<QAction*> items;
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu()) collect(a->menu()->actions());
            else if (!a->shortcut().isEmpty() && ed.standardCommands()->boundTo(a->shortcut()[0].toCombined()))
                items.push_back(a);
        }
    };
    collect(window.menuBar()->actions());
    QStringList keys;
    for (QAction* a : items) {
        keys << a->shortcut().toString();
        SCOPED_TRACE(a->shortcut().toString().toStdString());
        QApplication::clipboard()->setText("pasted");
        ed.setText("alpha beta gamma\n");
        ed.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ed.insertAt("1", 0, 0);
        ed.insertAt("2", 0, 0);
        ed.undo();
        ed.setSelection(0, 7, 0, 11);  // "beta"
        int runs = 0;
        const auto counted = QObject::connect(a, &QAction::triggered, [&] { ++runs; });
        QTest::keySequence(&ed, a->shortcut());
        QObject::disconnect(counted);
        EXPECT_EQ(runs, 1);
    }
    keys.sort();
    return keys.join(" ").toStdString();
}

// Each tab clicked in turn and Tab typed at the start of its document's last line: the key puts
// `put` there (undone afterwards) and the document's tab width is `width`.
inline void ExpectTabKeyInEveryTab(QTabBar& tabs, QsciScintilla& ed, const QString& put, int width) {
    for (int tab = 0; tab < tabs.count(); ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(tab).center());
        ed.setCursorPosition(ed.lines() - 1, 0);
        QTest::keyClick(&ed, Qt::Key_Tab);
        EXPECT_EQ(ed.text(ed.lines() - 1), put);
        EXPECT_EQ(ed.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), width);
        ed.undo();
    }
}

}  // namespace idetest
