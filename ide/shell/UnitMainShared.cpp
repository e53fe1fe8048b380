/*
 * Holds the parts a main window is put together from: tabs, saved window and file state, the text
 * editor's set-up, search, printing, menus, toolbars, status panels and file drops. These are
 * mostly free functions that get the window, editor or registry from their caller, and the widgets
 * and actions they create belong to Qt parents. State that must outlast a call sits on the editor
 * as dynamic properties: ApplyEditorLayout stores the tab settings there and ShowDocument applies
 * them again to the next document. The margin functions keep their digit count the same way. The
 * registry readers and writers come in pairs that must agree on value names.
 */
#include "ide/shell/UnitMainShared.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace ide {

// Wraps from the last tab to the first: with 3 tabs, 2 gives (2 + 1) % 3 = 0. A current index of
// -1 gives 0, and an empty bar gives -1, which also keeps the modulo from dividing by zero.
int NextTabIndex(int current, int count) { return count > 0 ? (current + 1) % count : -1; }

void BringToFront(QWidget& window) {
    // Minimising keeps the other state flags (the window manager's maximised state stays in
    // _NET_WM_STATE while it is hidden): only the minimised one is taken away.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // A hidden window has to be shown before raising and activating it can have an effect.
    window.show();
    window.raise();
    window.activateWindow();
}

// QTabBar emits currentChanged from inside setCurrentIndex, so a handler that looks at the flag
// sees true for a switch made here and false for one made by the user. The flag ends as false
// whatever it was before, so calls must not be nested inside another stretch that needs it set.
void SetCurrentTabQuietly(QTabBar& tabs, int index, bool& switching) {
    switching = true;
    tabs.setCurrentIndex(index);
    switching = false;
}

QString TabText(const QString& name, bool modified) { return modified ? name + " *" : name; }

// Keeps the order of the history and drops empty entries, folders and files that are gone. The
// error_code overload makes a path that cannot be examined count as missing instead of throwing.
QStringList ExistingRecentFiles(const std::vector<std::string>& history) {
    QStringList out;
    for (const std::string& p : history) {
        std::error_code ec;
        if (!p.empty() && std::filesystem::is_regular_file(p, ec)) out << QString::fromStdString(p);
    }
    return out;
}

// The result tells whether the window was saved maximised, not whether reading worked: a normal
// placement also returns false and is delivered through rect. Reading stops at the first missing
// value and keeps what was set so far, so with Top = 50 and no Left, rect moves vertically and
// keeps its left edge and size. The caller must therefore pass in a usable default rectangle.
bool ReadWindowPlacement(const platform::Registry& registry, const std::string& key, QRect& rect) {
    if (!registry.KeyExists(key)) return false;
    auto m = registry.ReadBool(key, "Maximized");
    if (!m) return false;
    if (*m) return true;
    // Each value counts only when those before it were there, as the window wrote them together.
    auto top = registry.ReadInt(key, "Top");
    if (!top) return false;
    rect.moveTop(*top);
    auto left = registry.ReadInt(key, "Left");
    if (!left) return false;
    rect.moveLeft(*left);
    auto w = registry.ReadInt(key, "Width");
    // A width under 100 is refused and ends the reading, so the height keeps its default too. A
    // width of 800 with a height of 60 changes the width alone.
    if (!w || *w < 100) return false;
    rect.setWidth(*w);
    auto h = registry.ReadInt(key, "Height");
    if (!h || *h < 100) return false;
    rect.setHeight(*h);
    return false;
}

void WriteWindowPlacement(platform::Registry& registry, const std::string& key, bool maximised, const QRect& rect) {
    registry.WriteBool(key, "Maximized", maximised);
    // The bounds of a maximised window are not stored, so the values of the last normal placement
    // stay in the registry.
    if (maximised) return;
    registry.WriteInt(key, "Top", rect.top());
    registry.WriteInt(key, "Left", rect.left());
    registry.WriteInt(key, "Width", rect.width());
    registry.WriteInt(key, "Height", rect.height());
}

// restoreState finds toolbars by their object names, so they must have been created and named
// before this call. With no saved state the window keeps the layout it was built with.
void RestoreToolbarState(const platform::Registry& registry, const std::string& key, QMainWindow& window) {
    if (auto state = registry.ReadString(key, "State"))
        window.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*state)));
}

void SaveToolbarState(platform::Registry& registry, const std::string& key, const QMainWindow& window) {
    // The state is binary, so it is stored as Base64 text, which RestoreToolbarState decodes.
    registry.WriteString(key, "State", window.saveState().toBase64().toStdString());
}

std::vector<std::string> ReadFileHistory(const platform::Registry& registry, const std::string& key) {
    std::vector<std::string> files;
    // Value names run from 1 to 10. A missing number is skipped and does not end the list, so
    // values 1 and 3 give two files.
    for (int i = 1; i <= 10; ++i)
        if (auto v = registry.ReadString(key, std::to_string(i))) files.push_back(*v);
    return files;
}

void WriteFileHistory(platform::Registry& registry, const std::string& key, const std::vector<std::string>& files) {
    // Index 0 is written as value 1, matching the numbering ReadFileHistory expects.
    for (std::size_t i = 0; i < files.size(); ++i) registry.WriteString(key, std::to_string(i + 1), files[i]);
}

std::vector<std::string> ReadOpenFiles(const platform::Registry& registry, const std::string& key) {
    std::vector<std::string> files;
    if (!registry.KeyExists(key)) return files;
    // Numbering starts at 0 here, unlike the file history, and the first number without a value
    // ends the list: with 0, 1 and 3 stored, 3 is not reached. A value that exists but does not
    // read as a string is skipped without ending the loop.
    for (int n = 0; registry.ValueExists(key, std::to_string(n)); ++n)
        if (auto v = registry.ReadString(key, std::to_string(n))) files.push_back(*v);
    return files;
}

// Builds an empty strip with a horizontal layout and leaves filling it to the caller.
// AddTitleMenuButton and MakeProgramTitle cast that layout to QHBoxLayout without a check, so its
// type must not change here alone.
QWidget* MakeTitleStrip(QWidget* parent, const QString& objectName, const QPalette& base, const TTitleLook& look) {
    auto* title = new QWidget(parent);
    title->setObjectName(objectName);
    title->setFixedHeight(look.height);
    // Without this a plain child widget does not paint its Window brush, and the gradient set
    // below would not show.
    title->setAutoFillBackground(true);
    QPalette tp = title->palette();
    // The gradient runs over a fixed number of pixels, not over the strip's width. To the right of
    // gradientWidth the plain button colour goes on, so resizing the strip does not stretch the
    // shading.
    QLinearGradient grad(0, 0, look.gradientWidth, 0);
    grad.setColorAt(0, base.color(QPalette::Button).lighter(look.lighter));
    grad.setColorAt(1, base.color(QPalette::Button));
    tp.setBrush(QPalette::Window, grad);
    title->setPalette(tp);
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(8, 0, 2, 0);
    return title;
}

// The button is a child of the strip but is not put into its layout; the caller decides where it
// goes. With the strip as the connection's context, onClick is not called once the strip is
// destroyed.
QToolButton* MakeTitleCloseButton(QWidget* title, const QString& toolTip, std::function<void()> onClick) {
    auto* button = new QToolButton(title);
    button->setIcon(title->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, title, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

QToolButton* AddTitleMenuButton(QWidget& title, QMenu& menu) {
    auto* button = new QToolButton(&title);
    // The name is derived from the menu's, so the menu must be named before this call.
    button->setObjectName(menu.objectName() + "Button");
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setMenu(&menu);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* layout = static_cast<QHBoxLayout*>(title.layout());
    // Goes in just before the last item, which in a strip from MakeProgramTitle is the close
    // button: with 4 items the index is 3. In an empty layout the index is held at 0.
    layout->insertWidget(std::max(0, layout->count() - 1), button);
    return button;
}

// Lays out badge, label, stretch and close button from left to right. The stretch pushes the close
// button to the right edge, and AddTitleMenuButton counts on that button being last. The badge
// starts hidden, and the caller shows it through the returned struct.
TProgramTitle MakeProgramTitle(QWidget* parent, const QPalette& base, const TTitleLook& look, const QIcon& badge,
                               const QString& labelText, std::function<void()> onClose) {
    TProgramTitle t;
    t.strip = MakeTitleStrip(parent, "PaintBoxTitleProgram", base, look);
    t.readOnlyBadge = new QLabel(t.strip);
    t.readOnlyBadge->setPixmap(badge.pixmap(14, 14));
    t.readOnlyBadge->setToolTip("Read Only");
    t.readOnlyBadge->hide();
    t.programLabel = new QLabel(labelText, t.strip);
    QFont bold = t.programLabel->font();
    bold.setBold(true);
    t.programLabel->setFont(bold);
    QToolButton* close = MakeTitleCloseButton(t.strip, "Close", std::move(onClose));
    auto* layout = static_cast<QHBoxLayout*>(t.strip->layout());
    layout->addWidget(t.readOnlyBadge);
    layout->addWidget(t.programLabel);
    layout->addStretch();
    layout->addWidget(close);
    return t;
}

// The filter goes on both the editor and its viewport, because key events reach the editor while
// mouse and drop events reach the viewport. UTF-8 mode is needed by EditorText, SetEditorText and
// ReplaceInRange, which exchange UTF-8 bytes with the editor.
void PrepareEditor(QsciScintilla& editor, QObject& filter) {
    editor.setObjectName("FormEdit");
    editor.setUtf8(true);
    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    editor.installEventFilter(&filter);
    editor.viewport()->installEventFilter(&filter);
    editor.viewport()->setAcceptDrops(true);
}

namespace {

// The settings the editor keeps per document, as the last layout gave them.
constexpr const char* kDocumentTabWidth = "documentTabWidth";
constexpr const char* kDocumentUsesTabs = "documentUsesTabs";
constexpr const char* kDocumentSmartTab = "documentSmartTab";

// Reads the settings back from the editor's properties, so it can run for any document shown later
// without the layout struct at hand.
void ApplyDocumentLayout(QsciScintilla& editor) {
    if (!editor.property(kDocumentTabWidth).isValid()) return;  // no layout applied yet
    editor.setTabWidth(editor.property(kDocumentTabWidth).toInt());
    editor.setIndentationsUseTabs(editor.property(kDocumentUsesTabs).toBool());
    editor.setBackspaceUnindents(editor.property(kDocumentSmartTab).toBool());
}

}  // namespace

void ApplyEditorLayout(QsciScintilla& editor, const TEditorLayout& layout) {
    // Must come before FitLineNumberMargin, which asks the editor whether margin 0 shows line
    // numbers and gives it width 0 if not.
    editor.setMarginLineNumbers(0, layout.lineNumbers);
    FitLineNumberMargin(editor);
    editor.setEdgeMode(layout.rightGutter ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
    editor.setEdgeColumn(layout.rightGutterWidth);
    editor.setProperty(kDocumentTabWidth, layout.tabWidth);
    // The option is stored inverted: spaceToTab on means indentation with spaces.
    editor.setProperty(kDocumentUsesTabs, !layout.spaceToTab);
    editor.setProperty(kDocumentSmartTab, layout.smartTab);
    ApplyDocumentLayout(editor);
    editor.setAutoIndent(layout.autoIndent);
}

// A document brings its own tab width, indentation and backspace settings into the editor, so the
// stored ones are applied after the switch. Calling setDocument directly would leave the new text
// with other settings than the last layout asked for.
void ShowDocument(QsciScintilla& editor, const QsciDocument& document) {
    editor.setDocument(document);
    ApplyDocumentLayout(editor);
}

namespace {

// Digits of the largest line number, never fewer than four.
int LineNumberDigits(int lines) {
    int digits = 4;
    // Each division by ten that still leaves five digits or more adds one: 9999 stays at 4, 10000
    // gives 5, and 123456 goes through 12345 to 1234 and gives 6. The minimum of four keeps the
    // margin steady while a short text grows.
    for (int n = std::max(lines, 1); n >= 10000; n /= 10) ++digits;
    return digits;
}

// The digits the margin was last sized for (0: line numbers off), kept on the editor.
constexpr const char* kMarginDigits = "lineNumberMarginDigits";

int WantedDigits(QsciScintilla& editor) { return editor.marginLineNumbers(0) ? LineNumberDigits(editor.lines()) : 0; }

void SizeLineNumberMargin(QsciScintilla& editor) {
    const int digits = WantedDigits(editor);
    // Recorded at every sizing, since the handlers in FitLineNumberMargin compare against it to
    // tell whether the width is out of date.
    editor.setProperty(kMarginDigits, digits);
    editor.setMarginWidth(0, digits ? LineNumberMarginWidth(editor, editor.lines()) : 0);
}

}  // namespace

int LineNumberMarginWidth(QsciScintilla& editor, int lines) {
    const int digits = LineNumberDigits(lines);
    // The widest digit of the margin's font stands for every digit, so no number of that many
    // digits is wider; half a digit and a few pixels more keep the first digit clear of the
    // margin's left edge (the editor draws the numbers right-aligned a little in from the right).
    int widest = 0;
    for (char d = '0'; d <= '9'; ++d) {
        const QByteArray text(digits, d);
        widest = std::max(widest, static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                                        QsciScintillaBase::STYLE_LINENUMBER, text.constData())));
    }
    // For a widest four-digit text of 32 pixels this is 32 + 32 / 4 / 2 + 6 = 42. The digit count
    // is at least 4, so the division is defined.
    return widest + widest / digits / 2 + 6;
}

// The digits property doubles as the mark that the handlers are connected. It is still unset on
// the first call and is set by the sizing at the end, so later calls do not connect a second time.
void FitLineNumberMargin(QsciScintilla& editor) {
    if (!editor.property(kMarginDigits).isValid()) {
        // Lines added or removed, or another document shown (the view is updated then): the
        // margin is sized again only when the number of digits changes.
        auto follow = [&editor] {
            if (editor.property(kMarginDigits).toInt() != WantedDigits(editor)) SizeLineNumberMargin(editor);
        };
        QObject::connect(&editor, &QsciScintilla::linesChanged, &editor, follow);
        QObject::connect(&editor, &QsciScintillaBase::SCN_UPDATEUI, &editor, follow);
    }
    SizeLineNumberMargin(editor);  // always: the margin's font may have changed
}

// Maps the topic names callers use to a page and an anchor in it. The table is built on the first
// call and lives until the program ends, so references to it stay valid.
const std::vector<THelpTopic>& HelpTopics() {
    static const std::vector<THelpTopic> topics = {
        {"ide_OptionsCompileAndProgram.htm", "ide.html", "programmer-options"},
        {"ide_TabGeneral.htm", "ide.html", "editor-options-general"},
        {"ide_TabHighlighter.htm", "ide.html", "editor-options-highlighter"},
        {"ide_TabHeader.htm", "ide.html", "editor-options-program-header"},
        {"ide_PrintPreview.htm", "ide.html", "print-preview"},
        {"ide_FilePermissionPlugin.htm", "ide.html", "plugin-toolbar"},
        {"ide_FilePermission.htm", "ide.html", "saving"},
    };
    return topics;
}

// Gives an empty URL both for a topic that is not in the table and for a page that is not in the
// help folder, so the caller has one case to test. Topic names must match exactly, including case.
QUrl HelpTopicUrl(const QString& helpFolder, const std::string& topic) {
    for (const THelpTopic& t : HelpTopics()) {
        if (topic != t.topic) continue;
        const QFileInfo page(QDir(helpFolder).filePath(t.page));
        if (!page.isFile()) return {};
        QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
        url.setFragment(t.anchor);
        return url;
    }
    return {};
}

// Compares a narrow letter, two wide ones and a full stop; one differing advance is enough to say
// no. The final test refuses a font that reports zero width for all four.
bool IsFixedWidthFont(const QFont& font) {
    const QFontMetrics m(font);
    const int advance = m.horizontalAdvance(QChar('i'));
    for (QChar c : {QChar('W'), QChar('m'), QChar('.')})
        if (m.horizontalAdvance(c) != advance) return false;
    return advance > 0;
}

// Polls every 250 ms until there is no child or WaitFor(0) returns true. The child is asked for
// anew at each tick, so it may be replaced or cleared between ticks without telling this object.
// The timer belongs to owner but its handler reads this object, which must therefore stay at its
// address while the timer runs.
TChildReaper::TChildReaper(QObject* owner, std::function<platform::Process*()> current)
    : timer_(new QTimer(owner)), current_(std::move(current)) {
    timer_->setInterval(250);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        platform::Process* child = current_();
        if (!child || child->WaitFor(0)) timer_->stop();
    });
}

// May be called again while watching: the timer restarts and the next check comes 250 ms after the
// latest call.
void TChildReaper::Watch() { timer_->start(); }

bool TChildReaper::Watching() const { return timer_->isActive(); }

int ToolbarIconSize(bool large) { return large ? 24 : 16; }

// The info panel has the only non-zero stretch, so it takes the width the others leave. The filter
// is installed on the text panel alone.
TStatusPanels BuildStatusPanels(QMainWindow& window, int textWidth, const QString& caretText, QObject& filter) {
    TStatusPanels p;
    p.icon = new QLabel(&window);
    p.text = new QLabel("Ready", &window);
    p.text->setMinimumWidth(textWidth);
    p.caret = new QLabel(caretText, &window);
    p.caret->setMinimumWidth(116);
    p.info = new QLabel(&window);
    QStatusBar* bar = window.statusBar();
    bar->addWidget(p.icon);
    bar->addWidget(p.text, 0);
    bar->addWidget(p.caret);
    bar->addWidget(p.info, 1);
    p.text->installEventFilter(&filter);
    return p;
}

// For callers that keep the four labels as separate pointers; the struct version does the work.
void BuildStatusPanels(QMainWindow& window, int textWidth, const QString& caretText, QObject& filter, QLabel*& icon,
                       QLabel*& text, QLabel*& caret, QLabel*& info) {
    const TStatusPanels p = BuildStatusPanels(window, textWidth, caretText, filter);
    icon = p.icon;
    text = p.text;
    caret = p.caret;
    info = p.info;
}

QIcon WithLargeSize(const QIcon& icon) {
    const int large = ToolbarIconSize(true);
    // A null icon stays null, and one that already reaches 24 pixels is returned as it is. A 16
    // pixel icon goes on to get a scaled picture, added to a copy so that the caller's icon is
    // unchanged.
    if (icon.isNull() || icon.actualSize(QSize(large, large)).width() >= large) return icon;
    // An icon never draws larger than its largest picture (the style's floppy disk has only 16
    // pixels): that picture, scaled up, is its large one.
    QIcon grown = icon;
    grown.addPixmap(icon.pixmap(QSize(large, large)).scaled(large, large, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return grown;
}

QAction* AddWindowAction(QMainWindow& window, const QString& text, const QIcon& icon, const QKeySequence& key,
                         std::function<void()> slot) {
    auto* a = new QAction(WithLargeSize(icon), text, &window);
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, &window, [slot = std::move(slot)] { slot(); });
    // Adding the action to the window makes its shortcut work there even if the action is in no
    // menu or toolbar.
    window.addAction(a);
    return a;
}

QAction* TActionMaker::operator()(const QString& text, const QIcon& icon, const QKeySequence& key,
                                  std::function<void()> slot) const {
    return AddWindowAction(window, text, icon, key, std::move(slot));
}

// The editor pointer is captured by reference, so the actions work on the editor it points to when
// they are triggered, not when they were made. The pointer variable itself must outlive both
// actions. Each action holds its own copy of after and calls it once the editor has changed.
void AddUndoRedoActions(const TActionMaker& make, QsciScintilla*& editor, std::function<void()> after, QAction*& undo,
                        QAction*& redo) {
    QStyle* s = make.window.style();
    undo = make("&Undo", s->standardIcon(QStyle::SP_ArrowBack), QKeySequence("Ctrl+Z"), [&editor, after] {
        editor->undo();
        after();
    });
    redo = make("&Redo", s->standardIcon(QStyle::SP_ArrowForward), QKeySequence("Ctrl+Shift+Z"), [&editor, after] {
        editor->redo();
        after();
    });
}

void AddActions(QWidget& to, std::initializer_list<QAction*> actions) {
    for (QAction* a : actions) to.addAction(a);
}

QMenu* AddFileMenu(QMenuBar& bar, const TStandardActions& a) {
    QMenu* file = bar.addMenu("&File");
    file->addAction(a.fileNew);
    file->addSeparator();
    AddActions(*file, {a.open, a.save, a.saveAs, a.saveAll, a.close, a.closeAll});
    return file;
}

QMenu* AddEditMenu(QMenuBar& bar, const TStandardActions& a) {
    QMenu* edit = bar.addMenu("&Edit");
    AddActions(*edit, {a.undo, a.redo});
    edit->addSeparator();
    AddActions(*edit, {a.cut, a.copy, a.paste, a.deleteText, a.selectAll});
    return edit;
}

QToolBar* AddStandardToolbar(QMainWindow& window, const TStandardActions& a) {
    QToolBar* bar = window.addToolBar("Standard");
    // QMainWindow's saved state identifies a toolbar by this name, so changing it would lose the
    // position stored for it.
    bar->setObjectName("ToolbarStandard");
    AddActions(*bar, {a.fileNew, a.open, a.save});
    bar->addSeparator();
    AddActions(*bar, {a.cut, a.copy, a.paste});
    bar->addSeparator();
    AddActions(*bar, {a.undo, a.redo});
    return bar;
}

void AddDropDownButton(QToolBar& toolbar, QAction& action, QMenu& menu) {
    action.setMenu(&menu);
    toolbar.addAction(&action);
    // The toolbar creates the button when the action is added, so it can be looked up only
    // afterwards. In this mode a click on the button triggers the action, and the arrow beside it
    // opens the menu.
    if (auto* b = qobject_cast<QToolButton*>(toolbar.widgetForAction(&action))) b->setPopupMode(QToolButton::MenuButtonPopup);
}

void AddToolbarToggles(QMenu& menu, std::initializer_list<QToolBar*> toolbars,
                       const std::function<QString(QToolBar*)>& caption) {
    for (QToolBar* t : toolbars) {
        QAction* a = menu.addAction(caption(t));
        a->setCheckable(true);
        // isVisible is false for a toolbar while its window is hidden, so the tick depends on when
        // this runs. It is set before the connection is made, so filling the menu does not show or
        // hide a toolbar.
        a->setChecked(t->isVisible());
        QObject::connect(a, &QAction::toggled, t, &QToolBar::setVisible);
    }
}

QAction* AddOptionToggle(QMenu& menu, const QString& text, bool checked, std::function<void(bool)> changed) {
    QAction* a = menu.addAction(text);
    a->setCheckable(true);
    // Set before connecting, so the starting value does not call changed; later toggles do, from
    // the user or from code.
    a->setChecked(checked);
    QObject::connect(a, &QAction::toggled, &menu, [changed = std::move(changed)](bool on) { changed(on); });
    return a;
}

QTabBar* AddTabStrip(QMainWindow& window, QToolBar*& toolbar, const QString& sampleCaption, const QIcon& sampleIcon) {
    window.addToolBarBreak();
    toolbar = window.addToolBar("Tabs");
    toolbar->setObjectName("ToolbarTab");
    toolbar->setMovable(false);
    auto* tabs = new QTabBar(toolbar);
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    // An empty tab bar asks for almost no height, and the toolbar keeps the height it was laid
    // out with; the strip takes a tab's height from the start.
    tabs->addTab(sampleIcon, sampleCaption);
    // Measured while the sample tab is in place, so the caption and icon passed in decide the
    // height. The sample is removed straight after, and the bar is returned empty.
    tabs->setMinimumHeight(tabs->sizeHint().height());
    tabs->removeTab(0);
    // The strip fills its row. Tabs added before the window shows do not tell the toolbar that
    // the strip grew, so a strip sized by its own hint kept the width of its first tabs (one or
    // two tabs and scroll arrows, the rest of the row empty) until a tab changed.
    tabs->setSizePolicy(QSizePolicy::Expanding, tabs->sizePolicy().verticalPolicy());
    toolbar->addWidget(tabs);
    return tabs;
}

// Can be called again to refresh the menu, as the old entries are cleared first. Each entry holds
// its own copy of the path and of open, so the history may change while the menu exists.
void FillRecentMenu(QMenu& menu, QObject& context, const std::vector<std::string>& history,
                    std::function<void(const QString&)> open) {
    menu.clear();
    for (const QString& path : ExistingRecentFiles(history))
        menu.addAction(path, &context, [open, path] { open(path); });
}

// Searches depth first in menu order and returns the first match, or null. An entry that opens a
// submenu is searched through, and its own shortcuts are not compared. The lambda is held in a
// std::function so that it can call itself.
QAction* MenuItemForKey(const QMenuBar& bar, const QKeySequence& key) {
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* inner = find(a->menu()->actions())) return inner;
            } else if (a->shortcuts().contains(key)) {
                return a;
            }
        }
        return nullptr;
    };
    return find(bar.actions());
}

bool MenusTakeKey(const QMenuBar& bar, const QKeyEvent& key, const std::function<void()>& refresh) {
    QAction* item = MenuItemForKey(bar, QKeySequence(key.keyCombination()));
    if (!item) return false;
    // The enabled state may be out of date until the caller refreshes it, so this has to come
    // before isEnabled. It is skipped when no menu item has the key.
    refresh();
    return item->isEnabled();
}

// A search starts at the caret, except that a backward one starts at the beginning of the
// selection. After a match the caret may stand at its end, and searching back from there would
// find the same match again.
void SearchStart(const QsciScintilla& editor, bool backwards, int& line, int& col) {
    editor.getCursorPosition(&line, &col);
    if (backwards && editor.hasSelectedText()) {
        int l2, c2;
        editor.getSelection(&line, &col, &l2, &c2);
    }
}

bool FindFromCaret(QsciScintilla& editor, const QString& text, bool matchCase, bool wholeWord, bool backwards) {
    if (text.isEmpty()) return false;
    int line = 0, col = 0;
    SearchStart(editor, backwards, line, col);
    // The text is taken literally, not as a regular expression, and the search does not wrap
    // around at the end of the document.
    return editor.findFirst(text, false, matchCase, wholeWord, false, !backwards, line, col, true);
}

// Positions are byte offsets in the editor's UTF-8 text, not character counts. Returns the number
// of replacements; an empty search text or a reversed range gives 0 and changes nothing.
int ReplaceInRange(QsciScintilla& editor, const QString& find, const QString& replacement, long from, long to, bool all,
                   bool matchCase, bool wholeWord, bool backwards) {
    if (find.isEmpty() || from > to) return 0;
    const QByteArray needle = find.toUtf8(), with = replacement.toUtf8();
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, (matchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
                                                                    (wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0));
    int count = 0;
    // Groups the replacements so that a single undo takes them all back.
    editor.beginUndoAction();
    // Searching up, the range's end moves down to each match found; searching down, its start
    // moves past each replacement, and its end by the length the replacements added.
    for (long at = backwards ? to : from;;) {
        editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, at);
        // Scintilla searches backwards when the target's start lies after its end, so swapping the
        // two ends is enough to search up.
        editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, backwards ? from : to);
        const long found = editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<unsigned long>(needle.size()),
                                                needle.constData());
        if (found < 0) break;
        const long put = editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()),
                                              with.constData());
        ++count;
        // Replacing "ab" at 2 by "abcd" in the range 0 to 10 moves the end to 10 + 4 - 2 = 12 and
        // the next start to 2 + 4 = 6. Going on after the inserted text keeps a replacement that
        // contains the search text from being matched again.
        to += put - needle.size();
        at = backwards ? found : found + put;
        if (!all) {
            // A single replacement is left selected, with the caret at its end; replacing all
            // leaves the selection to the editor.
            editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(found), found + put);
            break;
        }
    }
    editor.endUndoAction();
    return count;
}

// A relative proposal is placed in the default folder: "main.asm" with "/work" gives
// "/work/main.asm". An absolute one is used as it stands.
QString DialogStartFolder(const QString& defaultFolder, const QString& proposed) {
    if (proposed.isEmpty()) return defaultFolder;
    return QFileInfo(proposed).isAbsolute() ? proposed : QDir(defaultFolder).filePath(proposed);
}

namespace {

// "ASM Files (*.asm)": "asm"; empty for a filter of any name.
QString FilterSuffix(const QString& filter) {
    const qsizetype open = filter.lastIndexOf("(*."), close = filter.indexOf(')', open);
    if (open < 0 || close < 0) return {};
    // With several patterns the first one counts: "(*.bas *.inc)" gives "bas". For "(*.*)" the
    // part cut out is "*", which is turned into no suffix.
    const QString suffix = filter.mid(open + 3, close - open - 3).section(' ', 0, 0);
    return suffix.contains('*') ? QString() : suffix;
}

}  // namespace

// Returns an empty string when the dialog is cancelled. The optional filter number counts from 1,
// and is 0 if the chosen filter is not in the list; it is left untouched on cancel.
QString ChooseSaveFile(QWidget* parent, const QString& startIn, const QStringList& filters, int* filter) {
    QFileDialog dialog(parent, "Save As", startIn, filters.join(";;"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(filters.value(0));
    // The suffix for the first filter is set here because the handler below runs only when a
    // filter is picked in the dialog. From then on the suffix added to a bare name follows the
    // user's choice.
    dialog.setDefaultSuffix(FilterSuffix(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterSuffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    if (filter) *filter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().first();
}

// An empty result means success; otherwise the text is the message to show. For PDF output it
// names the file, and for other output the printer.
QString PrintText(QsciPrinter& printer, QsciScintilla& editor) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString where = toFile ? printer.outputFileName() : printer.printerName();
    const QString why = toFile ? "the file cannot be written" : "the printer cannot be reached";
    // An unknown printer gives a painter that draws nowhere: nothing is printed, and nothing said.
    if (!toFile && !printer.isValid()) return "Unable to print on " + where + ": " + why;
    // The printer's state is checked as well as the result, so an error the printer reports is not
    // taken for success.
    if (!printer.printRange(&editor) || printer.printerState() == QPrinter::Error) return "Unable to print on " + where + ": " + why;
    return {};
}

QString HeldByAnotherTabMessage(const QString& path) {
    return path + " is open in another page.\nClose that page first, or save this one under another name.";
}

// An empty result means there is nothing to ask: the target does not exist, or it is the very path
// the user already confirmed. If "/work/a" was confirmed but "/work/a.asm" is to be written and
// exists, the question is asked. The paths are compared as absolute text, without resolving links.
QString ReplaceQuestion(const QString& confirmed, const QString& target) {
    const QFileInfo written(target);
    if (!written.exists() || QFileInfo(confirmed).absoluteFilePath() == written.absoluteFilePath()) return {};
    return written.absoluteFilePath() + " already exists.\nDo you want to replace it?";
}

QString EditorText(const QsciScintilla& editor) {
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // One byte more than the text leaves room for the terminating zero that Scintilla writes; the
    // resize below takes it off again so that it does not end up in the string.
    QByteArray bytes(length + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
    bytes.resize(length);
    return QString::fromUtf8(bytes);
}

void SetEditorText(QsciScintilla& editor, std::string_view utf8) {
    const bool readOnly = editor.isReadOnly();
    // Scintilla ignores changes to a read-only document, so the flag is lifted for the exchange
    // and put back at the end.
    editor.setReadOnly(false);
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // The length is passed along, so the view need not end in a zero byte.
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    // Has to follow the append: undo then cannot bring back the previous text or empty the new
    // one.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor.setReadOnly(readOnly);
}

// Returns true when the event was a file drag or drop and has been dealt with, so an event filter
// can return the result directly. Enter and move events are accepted too, since Qt delivers no
// drop to a widget that refused the drag.
bool HandleFileDrop(QEvent* event, const std::function<void(const QStringList&)>& drop) {
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    // The enter and move event classes derive from QDropEvent, so the cast holds for all three
    // types let through above.
    auto* d = static_cast<QDropEvent*>(event);
    if (!d->mimeData()->hasUrls()) return false;
    if (event->type() == QEvent::Drop) {
        QStringList paths;
        // A URL that is not a local file becomes an empty string in the list.
        for (const QUrl& url : d->mimeData()->urls()) paths << url.toLocalFile();
        drop(paths);
    }
    d->acceptProposedAction();
    return true;
}

namespace {

// Watches the application object for Qt's application activation events.
class TApplicationActivation : public QObject {
public:
    // Needs the application object to exist already. As a child of owner the filter is destroyed
    // with it, and Qt then drops it from the application.
    TApplicationActivation(QObject& owner, std::function<void(bool)> changed)
        : QObject(&owner), changed_(std::move(changed)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object sees the events of other objects as well, so the
        // receiver is checked before the type.
        if (watched == QCoreApplication::instance() &&
            (event->type() == QEvent::ApplicationActivate || event->type() == QEvent::ApplicationDeactivate))
            changed_(event->type() == QEvent::ApplicationActivate);
        // The event is passed on in every case, so other filters and the application still get it.
        return false;
    }

private:
    std::function<void(bool)> changed_;
};

}  // namespace

void OnApplicationActivation(QObject& owner, std::function<void(bool active)> changed) {
    // No pointer is kept: owner deletes the object, and the callback must stay valid until then.
    new TApplicationActivation(owner, std::move(changed));
}

// Changes the look of tooltips for the whole application. The colours are set for all three
// groups, so a hint looks the same over an inactive or disabled window, and of the font only the
// family is replaced.
void ApplyHintLook(const QString& fontFamily) {
    QPalette palette = QToolTip::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 240));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        // The hint window paints its ground from these as well, depending on the style.
        palette.setColor(group, QPalette::Window, QColor(255, 255, 240));
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    QToolTip::setPalette(palette);
    QFont font = QToolTip::font();
    font.setFamily(fontFamily);
    QToolTip::setFont(font);
}

}  // namespace ide
