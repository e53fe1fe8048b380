#pragma once
// The parts both main windows (TarvelIDE's TMainForm and QBAssembler's MainWindow) build the same
// way: the pane title strips, the editor's common set-up, the status panels, the standard
// commands, the File/Edit menus, the toolbars and the tab strip, the window placement and file
// lists in the settings store, file drops, the recent-files menu and the tab arithmetic. Each
// window keeps its own texts, sizes and keys and passes them in, so a fix made here reaches both.
#include "platform/Process.h"
#include "platform/Registry.h"

#include <QIcon>
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QsciDocument;
class QFont;
class QObject;
class QTimer;
class QUrl;
class QEvent;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPalette;
class QsciPrinter;
class QsciScintilla;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace ide {

// ---- tab arithmetic and lists (no widgets)

// The tab Ctrl+Tab moves to: the next one, round to the first; -1 without tabs.
int NextTabIndex(int current, int count);
// Shows tab `index` in the strip with `switching` set meanwhile, so the window's own handler of a
// tab change leaves it alone (the caller has already made it the current file).
void SetCurrentTabQuietly(QTabBar& tabs, int index, bool& switching);
// Brings the window to the front for another program (a second start, a plug-in's activation):
// a minimised window comes back in the state it had before (maximised stays maximised), then
// it is raised and asked to be made active.
void BringToFront(QWidget& window);
// A tab's text: the name, and " *" while it has unsaved changes.
QString TabText(const QString& name, bool modified);
// The recent files the Reopen menu offers: those that still exist, in the list's order.
QStringList ExistingRecentFiles(const std::vector<std::string>& history);

// ---- settings store

// The window's place from `key` ("Maximized", else "Top", "Left", "Width", "Height", read in
// that order until one is missing; a width or height below 100 ends the reading). `rect` starts
// as the default place and keeps what was read; true when the window was left maximised.
bool ReadWindowPlacement(const platform::Registry& registry, const std::string& key, QRect& rect);
void WriteWindowPlacement(platform::Registry& registry, const std::string& key, bool maximised, const QRect& rect);
// The toolbars' and docks' layout ("State", base64) under `key`.
void RestoreToolbarState(const platform::Registry& registry, const std::string& key, QMainWindow& window);
void SaveToolbarState(platform::Registry& registry, const std::string& key, const QMainWindow& window);
// The recent files as kept: values "1" to "10" of `key`, newest first.
std::vector<std::string> ReadFileHistory(const platform::Registry& registry, const std::string& key);
void WriteFileHistory(platform::Registry& registry, const std::string& key, const std::vector<std::string>& files);
// The files open at the last close: values "0", "1", ... of `key` up to the first missing one.
std::vector<std::string> ReadOpenFiles(const platform::Registry& registry, const std::string& key);

// ---- building the window

// A pane's title strip: a horizontal gradient from the button colour made lighter to the button
// colour, its layout (margins 8, 0, 2, 0) ready for the caller's labels.
struct TTitleLook {
    int height = 25;
    int gradientWidth = 400;
    int lighter = 115;  // QColor::lighter factor at the left end
};
QWidget* MakeTitleStrip(QWidget* parent, const QString& objectName, const QPalette& base, const TTitleLook& look);
// The flat close button at a title strip's right end.
QToolButton* MakeTitleCloseButton(QWidget* title, const QString& toolTip, std::function<void()> onClick);
// A title strip's drop-down menu button, put just before its close button (the strip's last item).
QToolButton* AddTitleMenuButton(QWidget& title, QMenu& menu);
// The program pane's title: read-only badge (hidden), the file's name in bold, stretch, Close.
struct TProgramTitle {
    QWidget* strip = nullptr;
    QLabel* readOnlyBadge = nullptr;
    QLabel* programLabel = nullptr;
};
TProgramTitle MakeProgramTitle(QWidget* parent, const QPalette& base, const TTitleLook& look, const QIcon& badge,
                               const QString& labelText, std::function<void()> onClose);

// The editor's set-up both windows share: object name "FormEdit", UTF-8, its own context menu,
// `filter` watching the editor and its viewport (keys, clicks, file drops), drops accepted.
void PrepareEditor(QsciScintilla& editor, QObject& filter);

// The editor's layout settings as the options give them.
struct TEditorLayout {
    bool lineNumbers = true;
    bool rightGutter = false;
    int rightGutterWidth = 80;
    int tabWidth = 4;
    bool spaceToTab = false;
    bool autoIndent = true;
    bool smartTab = false;
};
// The editor keeps the tab width, tabs-to-spaces and smart backspace with each document, not
// with itself: they are noted on the editor and set on every document it shows (ShowDocument).
void ApplyEditorLayout(QsciScintilla& editor, const TEditorLayout& layout);
// Shows `document` in the editor with the tab settings of the last ApplyEditorLayout, whether the
// document is new, reopened or was last shown before the settings changed.
void ShowDocument(QsciScintilla& editor, const QsciDocument& document);
// The line-number margin as wide as the document's largest line number (at least four digits)
// in the margin's own font, with room on both sides; 0 when line numbers are off. Once applied
// it follows the document: lines added past 9999 or 99999, or another document shown, widen it.
void FitLineNumberMargin(QsciScintilla& editor);
// The margin width FitLineNumberMargin gives for `lines` lines in the editor's margin font.
int LineNumberMarginWidth(QsciScintilla& editor, int lines);
// A font whose narrow and wide letters take the same advance ('i', 'W', 'm', '.'): a fixed-width
// font, judged by its metrics (some fixed-width fonts do not declare themselves so).
bool IsFixedWidthFont(const QFont& font);

// The help topics the IDEs open, and the page and section of the guide (its HTML pages in the
// help file's folder) that explain each: F1 and the dialogs' Help buttons land there.
struct THelpTopic {
    const char* topic;   // the name the window asks for
    const char* page;    // e.g. "ide.html"
    const char* anchor;  // the section's heading id on that page
};
const std::vector<THelpTopic>& HelpTopics();
// The page of `topic` in `helpFolder` with its section as the fragment; an empty URL when the
// topic is unknown or its page is missing.
QUrl HelpTopicUrl(const QString& helpFolder, const std::string& topic);

// Reaps a started child as soon as it ends, so that an ended programmer never lingers as a
// zombie while the window runs on. `current` names the child being watched (nullptr: none);
// Watch() is called after each start. It looks every 250 ms and stops once the child has ended.
class TChildReaper {
public:
    TChildReaper(QObject* owner, std::function<platform::Process*()> current);
    void Watch();
    bool Watching() const;

private:
    QTimer* timer_;
    std::function<platform::Process*()> current_;
};
// Toolbar icons: 24 pixels when large, else 16.
int ToolbarIconSize(bool large);
// `icon` with a picture at the large toolbar size: its largest one scaled up when it has none as
// large (Large Icons would draw it at its small size).
QIcon WithLargeSize(const QIcon& icon);

// The four status panels: image, text (at least `textWidth` wide), caret (at least 116 wide, showing
// `caretText`), information (takes the rest). The text panel reports clicks to `filter`.
struct TStatusPanels {
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    QLabel* caret = nullptr;
    QLabel* info = nullptr;
};
TStatusPanels BuildStatusPanels(QMainWindow& window, int textWidth, const QString& caretText, QObject& filter);
// The same into the window's own members.
void BuildStatusPanels(QMainWindow& window, int textWidth, const QString& caretText, QObject& filter, QLabel*& icon,
                       QLabel*& text, QLabel*& caret, QLabel*& info);

// A window command: triggers `slot`, shortcut `key` when given, known to the window so the
// shortcut acts with the menus closed.
QAction* AddWindowAction(QMainWindow& window, const QString& text, const QIcon& icon, const QKeySequence& key,
                         std::function<void()> slot);

// `make(text, icon, key, slot)` in the windows' BuildActions: AddWindowAction on that window.
struct TActionMaker {
    QMainWindow& window;
    QAction* operator()(const QString& text, const QIcon& icon, const QKeySequence& key, std::function<void()> slot) const;
};
// "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Shift+Z) on the editor, `after` run after each.
void AddUndoRedoActions(const TActionMaker& make, QsciScintilla*& editor, std::function<void()> after, QAction*& undo,
                        QAction*& redo);

// Actions in order into a menu or toolbar.
void AddActions(QWidget& to, std::initializer_list<QAction*> actions);

// The standard commands every window offers, in the File and Edit menus and the Standard toolbar.
struct TStandardActions {
    QAction* fileNew = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* saveAll = nullptr;
    QAction* close = nullptr;
    QAction* closeAll = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* deleteText = nullptr;
    QAction* selectAll = nullptr;
};
// "&File": New | Open, Save, Save As, Save All, Close, Close All | (the caller goes on).
QMenu* AddFileMenu(QMenuBar& bar, const TStandardActions& a);
// "&Edit": Undo, Redo | Cut, Copy, Paste, Delete, Select All (the caller goes on).
QMenu* AddEditMenu(QMenuBar& bar, const TStandardActions& a);
// "Standard" (ToolbarStandard): New, Open, Save | Cut, Copy, Paste | Undo, Redo.
QToolBar* AddStandardToolbar(QMainWindow& window, const TStandardActions& a);
// `action` on `toolbar` as a button with `menu` dropping down beside it.
void AddDropDownButton(QToolBar& toolbar, QAction& action, QMenu& menu);
// The Toolbars menu's entries: one checked entry per shown toolbar, toggling it; `caption` names it.
void AddToolbarToggles(QMenu& menu, std::initializer_list<QToolBar*> toolbars,
                       const std::function<QString(QToolBar*)>& caption);
// A checkable menu entry for an option; `changed` gets the new state.
QAction* AddOptionToggle(QMenu& menu, const QString& text, bool checked, std::function<void(bool)> changed);
// The tab strip on its own unmovable toolbar ("Tabs", ToolbarTab) on a new toolbar row; the strip
// fills the row.
// `sampleIcon`: the image the tabs carry, if any (the strip is as high as a tab with it).
QTabBar* AddTabStrip(QMainWindow& window, QToolBar*& toolbar, const QString& sampleCaption, const QIcon& sampleIcon = {});

// Recent files: the menu is refilled with the files of `history` that still exist.
void FillRecentMenu(QMenu& menu, QObject& context, const std::vector<std::string>& history,
                    std::function<void(const QString&)> open);

// The menus take their keys before the editor, whose own key map binds some of them to other
// commands (Ctrl+Del deletes the next word there, Ctrl+C copies without the window's formatting).
// The item of `bar`'s menus (in their order, submenus included) that has `key`; none without one.
QAction* MenuItemForKey(const QMenuBar& bar, const QKeySequence& key);
// For the editor's ShortcutOverride of `key`: true when a menu item has the key and, after
// `refresh` has brought the items' enabled states up to date, is enabled; the override is then
// refused and the item runs. A key whose item is disabled stays the editor's.
bool MenusTakeKey(const QMenuBar& bar, const QKeyEvent& key, const std::function<void()>& refresh);

// Where a search starts: the caret, or the selection's start when searching up.
void SearchStart(const QsciScintilla& editor, bool backwards, int& line, int& col);
// One search for `text` from the caret (from the selection's start when searching up), without
// wrapping round; the match is selected. False when there is none after (before) the caret.
bool FindFromCaret(QsciScintilla& editor, const QString& text, bool matchCase, bool wholeWord, bool backwards);
// Replaces `find` by `replacement` between the byte positions `from` and `to` of the editor's
// text, as one undoable edit: every occurrence (`all`), else the first (the last when searching
// up), which is then selected. Each search goes on after the text just put in, so a replacement
// that holds the find text again (`led` by `LED` without matching case) is never replaced
// itself. The number of replacements.
int ReplaceInRange(QsciScintilla& editor, const QString& find, const QString& replacement, long from, long to, bool all,
                   bool matchCase, bool wholeWord, bool backwards);

// The folder a file dialog opens in: `proposed` when it is a full path, else `proposed` inside
// `defaultFolder` (which may be empty).
QString DialogStartFolder(const QString& defaultFolder, const QString& proposed);
// The Save As dialog: `filters` in order, the first chosen at the start; `filter` gets the chosen
// one's number from 1. Empty when cancelled.
// A name typed without an extension gets the chosen filter's, before the dialog asks about
// replacing an existing file.
QString ChooseSaveFile(QWidget* parent, const QString& startIn, const QStringList& filters, int* filter);
// The question to ask before `target` is written in place of a file of that name, when the save
// dialog confirmed another name (`confirmed`, to which the program added or changed the
// extension); empty when there is nothing to ask (the same name, or no such file).
QString ReplaceQuestion(const QString& confirmed, const QString& target);
// Prints the editor's text on `printer` as the print dialog left it: its printer or PDF file, its
// page range, its page layout. Empty when the pages went out, else the message that says where
// they could not go (a printer that cannot be reached, a file that cannot be written).
QString PrintText(QsciPrinter& printer, QsciScintilla& editor);
// Why a Save As onto `path` (canonical), which another tab holds, is refused: one file has one
// tab, and that tab's text and edits stay as they are.
QString HeldByAnotherTabMessage(const QString& path);

// The editor's whole text set from UTF-8 bytes, every one of them (a NUL byte too, which the
// editor shows as such), with no undo history.
void SetEditorText(QsciScintilla& editor, std::string_view utf8);
// The editor's whole text, every byte of it (the editor's own text() ends at a NUL byte).
QString EditorText(const QsciScintilla& editor);

// Files dragged onto the editor: a drag carrying file addresses is accepted, and their drop
// hands the local paths to `drop`. True when the event was one of these and is done.
bool HandleFileDrop(QEvent* event, const std::function<void(const QStringList&)>& drop);

// The application's hints (tool tips): the user-interface font `fontFamily` (its size kept) on a
// pale yellow ground (red 255, green 255, blue 240), black text.
void ApplyHintLook(const QString& fontFamily);

// Calls `changed` with true each time the application becomes active (the user comes back to it
// from another program) and with false each time it stops being active. Activation moving between
// the application's own windows (a dialog or message box opened or closed) is neither. Ends with
// `owner`.
void OnApplicationActivation(QObject& owner, std::function<void(bool active)> changed);

}  // namespace ide
