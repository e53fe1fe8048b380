/*
 * Runs the assembler's main window, in which one shared editor view shows the document of
 * whichever tab is current. items_ and the tab bar keep the open files in the same order, and
 * current_ indexes both. StoreEditorState copies the view's state into the tab's record before a
 * switch, and RestoreEditorState brings back the chosen tab's document, status and results. While
 * switching_ is set, the editor's change signals and the tab bar's are ignored. Assemble saves
 * edited files, runs the assembler and loads its results, and Program hands the HEX file to a
 * programmer. The constructor builds the widgets; Start then restores files and databases.
 */
#include "asmide/MainWindow.h"

#include "asmide/AboutDialog.h"
#include "asmide/AsmLexer.h"
#include "asmide/Export.h"
#include "asmide/Highlight.h"
#include "asmide/OptionsDialog.h"
#include "asmide/Text.h"
#include "ide/shell/UnitMainShared.h"
#include "ide/source-model/HelpLink.h"
#include "ide/source-model/OSFolders.h"
#include "ide/shell/WinConsole.h"
#include "ide/shell/cMPLAB.h"
#include "ide/shell/cProgrammers.h"
#include "platform/DesktopKeys.h"
#include "platform/Files.h"
#include "platform/TextFileForm.h"

#include <Qsci/qscidocument.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPageSetupDialog>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace asmide {

namespace fs = std::filesystem;

namespace {
// Settings are found again only under these exact paths, so changing one makes the values already
// stored under it unreachable.
const char* kWindowKey = "Plugin\\QBAssembler\\MainWindow";
const char* kHistoryKey = "Plugin\\QBAssembler\\FileHistory";
const char* kItemsKey = "Plugin\\QBAssembler\\FileItems";
const char* kEditorKey = "Plugin\\QBAssembler\\Editor";
const char* kToolbarsKey = "Plugin\\QBAssembler\\Toolbars";
const char* kHelpKey = "Plugin\\QBAssembler\\Help";

// The marker paints the background of the error line and the indicator colours its text.
// SetErrorLine sets and clears the two together, and GotoResult recolours both before a line is
// marked.
constexpr int kErrorMarker = 1;
constexpr int kErrorTextIndicator = 8;

fs::path ToPath(const QString& s) { return fs::path(s.toStdString()); }
QString FromPath(const fs::path& p) { return QString::fromStdString(p.string()); }

// On failure the default time value comes back instead of an exception. ReloadIfChanged compares
// times only for equality, so the value needs no meaning of its own.
fs::file_time_type WriteTime(const QString& path) {
    std::error_code ec;
    auto t = fs::last_write_time(ToPath(path), ec);
    return ec ? fs::file_time_type{} : t;
}

// Gives one spelling for a file however it was reached, so that IndexOf can compare names:
// "/src/a/../b.asm" becomes "/src/b.asm". The weak form also accepts a path whose last parts do
// not exist yet, as a Save As target may not. On an error the path comes back unchanged.
QString Canonical(const QString& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(ToPath(path)), ec);
    return ec ? path : FromPath(p);
}

// An empty path, a folder and a path that cannot be examined all count as not existing, since the
// error code is dropped and only a regular file gives true.
bool Exists(const QString& path) {
    std::error_code ec;
    return !path.isEmpty() && fs::is_regular_file(ToPath(path), ec);
}

QIcon StatusIcon(int image) {
    QStyle* s = QApplication::style();
    switch (image) {
    case kStatusBusy: return s->standardIcon(QStyle::SP_BrowserReload);
    case kStatusFailure: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return s->standardIcon(QStyle::SP_DialogApplyButton);
    }
}

// The tabs' images: 2 on the current tab, 3 (the same page, faded) on every other.
QIcon TabImage(int image) {
    const QIcon page = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return image == MainWindow::kCurrentTabImage ? page : QIcon(page.pixmap(16, 16, QIcon::Disabled));
}

QIcon ResultIcon(const ResultItem& item) {
    QStyle* s = QApplication::style();
    switch (item.ImageIndex()) {
    case 0: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case 1: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    default: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

// The line colours of each result kind: background, text.
std::pair<QColor, QColor> ResultColours(ResultKind kind) {
    switch (kind) {
    case ResultKind::Error: return {QColor(128, 0, 0), Qt::white};
    case ResultKind::Warning: return {QColor(255, 255, 0), Qt::black};
    default: return {QColor(0, 128, 0), Qt::white};
    }
}
}  // namespace

// One tab's record. While the tab is current, the live caret and text state are in editor_, and
// the fields here are the copy StoreEditorState last took; for the other tabs they are the only
// copy. Code that needs the modified state of any tab therefore asks the editor for the current
// one and the record for the rest.
struct MainWindow::FileItem {
    QString fileName;  // full path, or "Untitled.asm"
    QsciDocument document;
    // Both count from zero, and the column is an index into the line's characters, not a screen
    // column with tabs widened.
    int caretLine = 0, caretCol = 0;
    bool modified = false;
    // The file's time when it was last read or written here. Any difference counts as a change on
    // disk, so a file replaced by an older copy is noticed too.
    fs::file_time_type lastWrite{};
    platform::TextFileForm form;  // written back as read; UTF-8 with LF ends when new
    // The results pane and the status line are shared by all tabs. Each record keeps its own tab's
    // version of them, so that a switch brings back what was shown there.
    bool resultsVisible = false;
    QString statusMessage = "Ready";
    int statusImage = 0;
    // Only the name tells a new file from a saved one. Several tabs can be untitled at once and
    // then share this name, so a record must be found by address (TabOf) where it matters which
    // one is meant.
    bool IsUntitled() const { return fileName == kUntitled; }
    QString Name() const { return IsUntitled() ? fileName : QFileInfo(fileName).fileName(); }
    // The tab shows the name without its extension.
    QString Caption() const { return QString::fromStdString(ide::RemoveFileExt(Name().toStdString()).string()); }
};

Environment DefaultEnvironment() {
    Environment env;
    env.programFolder = platform::ExeFolder();
    fs::path data;
    // XDG_DATA_HOME counts only when it is an absolute path, as the XDG rules ask; a relative
    // value falls through to HOME. With HOME=/home/u and no XDG_DATA_HOME, the data folder is
    // /home/u/.local/share. With neither, it is /tmp.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') data = x;
    else if (const char* h = std::getenv("HOME"); h && *h) data = fs::path(h) / ".local" / "share";
    else data = "/tmp";
    env.databaseFolder = data / "Tarvel" / "KVX" / "Database";
    std::error_code ec;
    // Only the folder above the database is created, not the database folder itself. A failure is
    // ignored here, as ec is not looked at.
    fs::create_directories(env.databaseFolder.parent_path(), ec);
    return env;
}

// Loads the settings, then builds the widgets and connects the plug-in. No file is opened and no
// keyword database is loaded here: that is left to Start.
MainWindow::MainWindow(const Environment& env, PluginClient& plugin, QWidget* parent)
    : QMainWindow(parent), env_(env), plugin_(plugin), registry_("CorvidIDE", env.registryFile),
      db_(KeywordFolder(env.programFolder), env.databaseFolder) {
    setWindowTitle("Assembler");
    setObjectName("MainForm");
    pageLayout_ = QPrinter(QPrinter::HighResolution).pageLayout();
    // Has to come before the LoadFromRegistry calls below, which take their values from the
    // registry object.
    registry_.Load();
    assembler_.LoadFromRegistry(registry_, env_.programFolder);
    db_.LoadFromRegistry(registry_);
    programmers_.LoadFromRegistry(registry_);
    options_.LoadFromRegistry(registry_, env_.programFolder.string());
    // The callback is installed before BuildPanes has made the editor, so it tests the pointer.
    // Once there is an editor, a change of core recolours the text, because the set of known
    // keywords may differ.
    db_.onCoreChange = [this] {
        if (editor_) editor_->recolor();
    };

    // The order matters. The actions act on editor_, the menus are filled from the actions, and
    // the toolbars use the actions and also make the tab strip.
    BuildPanes();
    BuildActions();
    BuildMenus();
    BuildToolbars();
    about_ = new AboutDialog(this);

    plugin_.onActivate = [this] { PluginActivate(); };
    plugin_.onRefresh = [this] { PluginRefresh(); };
    plugin_.onReload = [this] { PluginReload(); };
    plugin_.onClose = [this] { return close(); };
    // A negative descriptor means there is no notice channel, and then no gate is made. Otherwise
    // the gate calls HandlePending, from which the four callbacks above are reached. A
    // BusGate::Hold elsewhere in this code makes these notices wait.
    if (int fd = plugin_.NotificationFd(); fd >= 0) {
        pluginGate_ = new ide::BusGate(fd, [this] { plugin_.HandlePending(); }, this);
    }

    // The message boxes of this window all go through this function object, by way of Ask.
    // Replacing it changes how the questions are answered without touching the code that asks
    // them.
    ask = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, "Assembler", text, buttons, this);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    // Returns an empty string when the user cancels, which the callers take as "do nothing". The
    // order of the save filters is a contract with SaveItemAs: there, filter 2 exports HTML and
    // filter 3 exports RTF. The open branch does not use the filter argument, so callers may pass
    // null for it.
    chooseFile = [this](bool save, const QString& proposed, int* filter) {
        const QString startIn = ide::DialogStartFolder(
            options_.defaultSourceEnabled ? QString::fromStdString(options_.defaultSourceFolder) : QString(), proposed);
        if (save)
            return ide::ChooseSaveFile(this, startIn, {"ASM Files (*.asm)", "HTML Document (*.htm)", "Rich Text Format (*.rtf)", "Any File (*)"},
                                       filter);
        // A name typed without an extension is looked for with ".asm".
        QFileDialog dialog(this, "Open", startIn, "ASM Files (*.asm)");
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix("asm");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
}

// closeEvent sets closing_ once it has saved the settings, so a window that was closed properly is
// not saved a second time here.
MainWindow::~MainWindow() {
    if (!closing_) {
        // Destroyed without a close (tests): the settings are still written once.
        SaveToRegistry();
    }
    programmer_.reset();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::BuildPanes() {
    // The widgets made in this method have Qt parents, directly or through a layout, and are freed
    // with the window. The pointers kept in members do not own them.
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName("SplitterBottom");

    auto* programPane = new QWidget(splitter);
    programPane->setObjectName("PanelDockProgram");
    auto* pv = new QVBoxLayout(programPane);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    const ide::TTitleLook look{25, 400, 115};
    const ide::TProgramTitle title = ide::MakeProgramTitle(programPane, palette(), look, style()->standardIcon(QStyle::SP_FileDialogInfoView),
                                                           QString(), [this] { FileClose(); });
    readOnlyBadge_ = title.readOnlyBadge;
    programLabel_ = title.programLabel;
    programMenu_ = new QMenu(this);
    programMenu_->setObjectName("PopProgram");
    ide::AddTitleMenuButton(*title.strip, *programMenu_);
    pv->addWidget(title.strip);

    editor_ = new QsciScintilla(programPane);
    // A second editor that is never shown. It gives access to the document of a tab that is not
    // current: LoadItem, ItemText and WriteItem attach that document, work on it, and then attach
    // an empty one so that the tab's document is let go again.
    backstage_ = new QsciScintilla(this);
    backstage_->hide();
    ide::PrepareEditor(*editor_, *this);
    lexer_ = new AsmLexer(&db_, editor_);
    editor_->setLexer(lexer_);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    // A background marker colours the whole line but leaves the lexer's text colours as they are,
    // which may be hard to read on dark red. The text-colour indicator set up below is laid over
    // the same line to fix that.
    editor_->markerDefine(QsciScintilla::Background, kErrorMarker);
    editor_->setMarkerBackgroundColor(QColor(128, 0, 0), kErrorMarker);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kErrorTextIndicator, 17 /* INDIC_TEXTFORE */);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kErrorTextIndicator, QColor(Qt::white));
    pv->addWidget(editor_);
    // The signal comes when the text leaves its saved state and also when Undo brings it back
    // there, so the tab's mark goes away again without a save. During a switch the signal may
    // concern another document than the current record's, hence the test.
    connect(editor_, &QsciScintilla::modificationChanged, this, [this](bool m) {
        if (!switching_) SetModified(m);
    });
    connect(editor_, &QsciScintilla::textChanged, this, [this] {
        if (!switching_) {
            if (errorLine_ > 0) SetErrorLine(0);  // an edit is a change of the text
            actSave_->setEnabled(true);
            actSaveAll_->setEnabled(true);
        }
    });
    // Reports caret and selection changes as well as scrolling. EditorUpdated sorts out which of
    // them should remove the error line.
    connect(editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) { EditorUpdated(updated); });
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int col) {
        ShowCaretPosition(line, col);
        // The editor tells of a move when it next paints (and gives the column with tabs
        // widened): a move to where the hint was shown for is no move away from it.
        int caretLine = 0, caretIndex = 0;
        // hintCaret_ holds the character index as x and the line as y, and the point built here
        // for the comparison must use the same order.
        editor_->getCursorPosition(&caretLine, &caretIndex);
        if (QPoint(caretIndex, caretLine) != hintCaret_) HideHint();
    });
    connect(editor_, &QsciScintilla::selectionChanged, this, [this] { UpdateEditCommands(); });
    // A scroll, up and down or sideways, hides it too.
    for (QScrollBar* bar : {editor_->verticalScrollBar(), editor_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { HideHint(); });
    // The tool tips take the user-interface font the program chose at start (the application's).
    ide::ApplyHintLook(QApplication::font().family());
    // The keyword hint: a small window of its own (a tool tip would close at the next key, F1
    // among them).
    hint_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    hint_->setObjectName("FormHint");
    hint_->setTextFormat(Qt::RichText);
    hint_->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid #808080; padding: 3px; }");
    // The hint must not take the keyboard focus: the user goes on typing in the editor while it is
    // shown.
    hint_->setAttribute(Qt::WA_ShowWithoutActivating);
    hint_->hide();
    // Another program in front closes it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) HideHint();
    });

    resultsPane_ = new QWidget(splitter);
    resultsPane_->setObjectName("PanelDockResults");
    resultsPane_->setMinimumHeight(46);
    auto* rv = new QVBoxLayout(resultsPane_);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    QWidget* rtitle = ide::MakeTitleStrip(resultsPane_, "PaintBoxTitleResults", palette(), look);
    // The cast is unchecked and relies on MakeTitleStrip giving the strip a horizontal box layout.
    auto* rh = static_cast<QHBoxLayout*>(rtitle->layout());
    auto* rlabel = new QLabel("Results", rtitle);
    rlabel->setFont(programLabel_->font());
    QToolButton* rclose = ide::MakeTitleCloseButton(rtitle, "Close Results", [this] { HideResults(); });
    rh->addWidget(rlabel);
    rh->addStretch();
    rh->addWidget(rclose);
    auto* resultsMenu = new QMenu(this);
    resultsMenu->setObjectName("PopResults");
    QAction* closeResults = resultsMenu->addAction("Close Results");
    closeResults->setObjectName("PopResultsClose");
    connect(closeResults, &QAction::triggered, this, [this] { HideResults(); });
    ide::AddTitleMenuButton(*rtitle, *resultsMenu);
    rv->addWidget(rtitle);
    resultsList_ = new QListWidget(resultsPane_);
    resultsList_->setObjectName("ResultsForm");
    resultsList_->setMouseTracking(true);
    rv->addWidget(resultsList_);
    // Acts on the press, so a single click is enough to jump to a result. A press with the right
    // button held is left alone.
    connect(resultsList_, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        if (QApplication::mouseButtons() & Qt::RightButton) return;
        GotoResult(resultsList_->row(item));
    });
    // Adds the keyboard's way to a result, Enter on the selected row, which causes no press
    // signal.
    connect(resultsList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { GotoResult(resultsList_->row(item)); });
    splitter->addWidget(programPane);
    splitter->addWidget(resultsPane_);
    // The stretch factors share out added height in the ratio 4 to 1: of 100 extra pixels the
    // program pane takes about 80 and the results pane, when shown, about 20.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    resultsPane_->hide();
    outer->addWidget(splitter);
    setCentralWidget(central);

    ide::BuildStatusPanels(*this, 380, " 1: 1 ", *this, statusIcon_, statusText_, statusCaret_, statusInfo_);
    // Needs the status labels that the line above creates. It also sets statusImage_, which
    // StoreEditorState copies into the first tab's record.
    ShowStatus("Ready", kStatusNeutral);
}

// Creates the commands used by the menus, toolbars and context menus. Their handlers run later and
// look up Current() at that moment, so none of them is tied to one tab.
void MainWindow::BuildActions() {
    QStyle* s = style();
    const ide::TActionMaker make{*this};
    actNew_ = make("&New", s->standardIcon(QStyle::SP_FileIcon), QKeySequence("Ctrl+N"), [this] { FileNew(); });
    actOpen_ = make("&Open", s->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence("Ctrl+O"), [this] {
        QString file = chooseFile(false, {}, nullptr);
        if (!file.isEmpty()) OpenFile(file);
    });
    actSave_ = make("&Save", s->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence("Ctrl+S"), [this] { DoFileSave(); });
    actSaveAs_ = make("S&ave As...", {}, {}, [this] {
        if (Current()) SaveItemAs(*Current());
    });
    actSaveAll_ = make("Sa&ve All", {}, {}, [this] { DoFileSaveAll(); });
    actClose_ = make("C&lose Page", {}, QKeySequence("Ctrl+F4"), [this] { FileClose(); });
    // The state is stored before the tabs start to go. A Cancel leaves some tabs open and then no
    // new one is made; when all were closed, an untitled tab takes their place, so that the window
    // still has a current file.
    actCloseAll_ = make("Close &All", {}, {}, [this] {
        StoreEditorState();
        CloseAllTabs();
        if (items_.empty()) FileNew();
    });
    actPrintSetup_ = make("Print Set&up...", {}, {}, [this] { PrintSetup(); });
    actPrint_ = make("&Print", s->standardIcon(QStyle::SP_FileDialogDetailedView), QKeySequence("Ctrl+P"),
                     [this] { PrintWithDialog(); });
    actExit_ = make("E&xit", {}, {}, [this] { close(); });
    // There is nothing to save at first. The textChanged handler and SetModified enable it later.
    actSave_->setEnabled(false);

    ide::AddUndoRedoActions(make, editor_, [this] { UpdateEditCommands(); }, actUndo_, actRedo_);
    actCut_ = make("&Cut", QIcon::fromTheme("edit-cut", s->standardIcon(QStyle::SP_DialogDiscardButton)), QKeySequence("Ctrl+X"), [this] { editor_->cut(); });
    actCopy_ = make("C&opy", QIcon::fromTheme("edit-copy", s->standardIcon(QStyle::SP_FileDialogNewFolder)), QKeySequence("Ctrl+C"), [this] { editor_->copy(); });
    actPaste_ = make("&Paste", QIcon::fromTheme("edit-paste", s->standardIcon(QStyle::SP_DialogResetButton)), QKeySequence("Ctrl+V"), [this] { editor_->paste(); });
    actDelete_ = make("&Delete", {}, QKeySequence("Ctrl+Del"), [this] { editor_->removeSelectedText(); });
    actSelectAll_ = make("&Select All", {}, QKeySequence("Ctrl+A"), [this] { editor_->selectAll(); });
    // Find starts from the selection, else from the word before the caret on its line (the text
    // searched last when there is none); Replace from that word alone.
    actFind_ = make("&Find...", {}, QKeySequence("Ctrl+F"), [this] {
        // A selection of blanks alone does not count as search text, though a usable selection is
        // taken as it stands, untrimmed.
        QString text = editor_->selectedText().trimmed().isEmpty() ? WordBeforeCaret(false) : editor_->selectedText();
        OpenFindDialog(text.isEmpty() ? lastFind_ : text);
    });
    actReplace_ = make("&Replace...", {}, QKeySequence("Ctrl+R"), [this] {
        FindDialog dlg(this, true, WordBeforeCaret(false));
        // Searches from the Replace dialog go to FindText, not to FindNext. They leave the text
        // remembered for F3 alone and show no message when nothing is found.
        connect(&dlg, &FindDialog::findNext, this, [this](const QString& t, bool c, bool w, bool b) { FindText(t, c, w, b); });
        connect(&dlg, &FindDialog::replace, this, [this](const QString& t, const QString& r, bool all, bool c, bool w, bool b) {
            ReplaceText(t, r, all, c, w, b);
        });
        dlg.exec();
    });
    // Find Next searches for the selection, else for the text searched last; with neither, Find
    // opens with the word before the caret.
    actFindNext_ = make("Find &Next", {}, QKeySequence("F3"), [this] {
        // Only the text is taken from the selection. Case, whole word and direction stay as the
        // last search left them.
        if (!editor_->selectedText().trimmed().isEmpty()) lastFind_ = editor_->selectedText();
        if (!lastFind_.isEmpty()) FindNext(lastFind_, lastFindCase_, lastFindWord_, lastFindBack_);
        else OpenFindDialog(WordBeforeCaret(true));
    });

    actAssemble_ = make("Assemble", s->standardIcon(QStyle::SP_MediaPlay), {}, [this] { Assemble(); });
    actAssembleProgram_ = make("Assemble and Program", s->standardIcon(QStyle::SP_DriveFDIcon), {}, [this] { AssembleAndProgram(); });
    actProgram_ = make("Program", {}, {}, [this] { ProgramCurrent(); });
    // F9, F10 and F11 act whatever modifier keys are held, one or several.
    auto fkeys = [](Qt::Key k) {
        // A key sequence matches only its exact set of modifiers, so each combination needs a
        // sequence of its own.
        const Qt::KeyboardModifier keys[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier};
        QList<QKeySequence> all;
        // Each of the four bits of set stands for one entry of keys, so the 16 values cover all
        // combinations. Set 0 is the bare key, and set 5 (bits 0 and 2) is Shift+Alt.
        for (int set = 0; set < 16; ++set) {
            Qt::KeyboardModifiers held;
            for (int i = 0; i < 4; ++i)
                if (set & (1 << i)) held |= keys[i];
            all.append(QKeySequence(QKeyCombination(held, k)));
        }
        return all;
    };
    actAssemble_->setShortcuts(fkeys(Qt::Key_F9));
    actAssembleProgram_->setShortcuts(fkeys(Qt::Key_F10));
    actProgram_->setShortcuts(fkeys(Qt::Key_F11));
    actAssemble_->setToolTip("Assemble Only - F9");
    actAssembleProgram_->setToolTip("Assemble and Program - F10");

    actBack_ = make("Back", s->standardIcon(QStyle::SP_ArrowLeft), {}, [this] { GoBack(); });
    actForward_ = make("Forward", s->standardIcon(QStyle::SP_ArrowRight), {}, [this] { GoForward(); });
    actOptions_ = make("&Options...", {}, {}, [this] { ShowEditorOptions(); });
    // The option is what counts, not the action's own check mark. FillToolbarsMenu sets the mark
    // from the option each time the menu is built.
    actLargeIcons_ = make("&Large Icons", {}, {}, [this] {
        options_.largeIcons = !options_.largeIcons;
        ApplyEditorOptions();
    });
    actLargeIcons_->setCheckable(true);
    actResults_ = make("&Results...", {}, {}, [this] {
        if (ResultsVisible()) HideResults();
        else if (Current()) ShowResults();
    });
    actAbout_ = make("&About...", {}, {}, [this] { ShowAbout(); });
    actHelp_ = make("Help Topics...", {}, QKeySequence(Qt::Key_F1), [this] { ShowHelp(); });
}

void MainWindow::BuildMenus() {
    QMenu* file = ide::AddFileMenu(*menuBar(), StandardActions());
    file->addSeparator();
    // The list is rebuilt whenever the submenu is about to open, so changes to the file history
    // need not touch the menu.
    recentMenu_ = file->addMenu("&Reopen");
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
    file->addSeparator();
    file->addAction(actPrintSetup_);
    file->addAction(actPrint_);
    file->addSeparator();
    file->addAction(actExit_);

    QMenu* edit = ide::AddEditMenu(*menuBar(), StandardActions());
    edit->addSeparator();
    for (QAction* a : {actFind_, actReplace_, actFindNext_}) edit->addAction(a);
    // Refreshed on opening because the clipboard can change without the editor telling of it, and
    // Paste depends on it.
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateEditCommands(); });

    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(actOptions_);
    view->addSeparator();
    QMenu* bars = view->addMenu("&Toolbars");
    bars->setObjectName("PopToolbars");
    connect(bars, &QMenu::aboutToShow, this, [this, bars] { FillToolbarsMenu(*bars); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(actHelp_);
    help->addSeparator();
    help->addAction(actAbout_);

    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Built afresh for each right click. exec returns only when the menu has closed, so it can
        // live on the stack.
        QMenu menu(this);
        menu.setObjectName("PopupMenu");
        FillProgramMenu(menu);
        menu.exec(editor_->mapToGlobal(pos));
    });
    // The program pane's title strip has the same menu behind its drop-down button.
    connect(programMenu_, &QMenu::aboutToShow, this, [this] { FillProgramMenu(*programMenu_); });
}

void MainWindow::FillProgramMenu(QMenu& menu) {
    // Clearing removes the entries from this menu but does not delete the actions, which belong to
    // the window and also appear in other menus. The same method can therefore fill the temporary
    // context menu and the lasting title menu.
    menu.clear();
    for (QAction* a : {actCut_, actCopy_, actPaste_, actDelete_, actSelectAll_, actFind_, actReplace_, actSave_}) menu.addAction(a);
    // Without messages there is nothing to show, so the entry is disabled. The check mark is set
    // from the pane's real state each time, because the pane is also shown and hidden elsewhere.
    actResults_->setEnabled(results_.HasMessages());
    actResults_->setCheckable(true);
    actResults_->setChecked(ResultsVisible());
    menu.addAction(actResults_);
    menu.addAction(actClose_);
    UpdateEditCommands();
}

void MainWindow::FillToolbarsMenu(QMenu& menu) {
    menu.clear();
    // The tab strip is no toolbar of the user's: it is never offered, so never hidden.
    ide::AddToolbarToggles(menu, {toolbarStandard_, toolbarCompile_, toolbarHistory_}, [](QToolBar* t) { return t->windowTitle(); });
    menu.addSeparator();
    actLargeIcons_->setChecked(options_.largeIcons);
    menu.addAction(actLargeIcons_);
}

QMenu* MainWindow::createPopupMenu() {
    // A right click on the toolbars' dock shows the View > Toolbars menu, not Qt's own list.
    auto* menu = new QMenu(this);
    // QMainWindow asks for a new menu on every right click and takes charge of deleting the one
    // returned, so it is neither stored nor reused here.
    menu->setObjectName("PopupToolbar");
    FillToolbarsMenu(*menu);
    return menu;
}

// The values are matched to the struct's fields by position, so this order must follow the order
// of the fields in TStandardActions. The pointers are only useful once BuildActions has run.
ide::TStandardActions MainWindow::StandardActions() const {
    return {actNew_, actOpen_, actSave_, actSaveAs_, actSaveAll_, actClose_, actCloseAll_,
            actUndo_, actRedo_, actCut_, actCopy_, actPaste_, actDelete_, actSelectAll_};
}

// Adds the command bars and the tab strip. The object names given here identify the bars to code
// that looks them up by name, so they should stay stable.
void MainWindow::BuildToolbars() {
    toolbarStandard_ = ide::AddStandardToolbar(*this, StandardActions());

    toolbarCompile_ = addToolBar("Compile and Program");
    toolbarCompile_->setObjectName("ToolbarCompileProgram");
    toolbarCompile_->addAction(actAssemble_);
    programmerMenu_ = new QMenu(this);
    programmerMenu_->setObjectName("PopupProgrammer");
    // The entries are made once and reused. Their first texts are placeholders that
    // UpdateProgrammerMenu replaces before the menu opens. The handler reads the text at the
    // moment of the click, so it selects the name shown then.
    for (int i = 0; i < 15; ++i) {
        QAction* a = programmerMenu_->addAction(QString("Prog%1").arg(i + 1));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { programmers_.SelectProgrammer(a->text().toStdString()); });
        programmerItems_.append(a);
    }
    connect(programmerMenu_, &QMenu::aboutToShow, this, [this] { UpdateProgrammerMenu(); });
    ide::AddDropDownButton(*toolbarCompile_, *actAssembleProgram_, *programmerMenu_);

    toolbarHistory_ = addToolBar("Explorer History");
    toolbarHistory_->setObjectName("ToolbarExpHistory");
    toolbarHistory_->addAction(actBack_);
    toolbarHistory_->addAction(actForward_);

    // Element 0 is the picture of the current tab and element 1 that of the others.
    // RefreshTabImages picks from the array by the same rule.
    tabImages_[0] = TabImage(kCurrentTabImage);
    tabImages_[1] = TabImage(kOtherTabImage);
    tabs_ = ide::AddTabStrip(*this, toolbarTab_, kUntitled, tabImages_[0]);
    // The tab bar tells of a click before it changes its current tab, so Current() is still the
    // file being left, and that is the one put into the navigation history. A click on the tab
    // already shown adds nothing.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != current_ && Current()) navigation_.Push(Current()->fileName.toStdString());
    });
    // The old tab must be stored while current_ still points to it; only then may the index move
    // and the new tab be restored. Changes made by the code itself run with switching_ set and are
    // passed over.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (switching_ || index < 0 || index == current_) return;
        StoreEditorState();
        current_ = index;
        RestoreEditorState();
        UpdateHistoryButtons();
    });
    // The standard commands are known by their pictures; the assembler's own commands say what they do.
    toolbarStandard_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbarHistory_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbarCompile_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QToolBar* t : {toolbarStandard_, toolbarCompile_, toolbarHistory_}) t->setFloatable(false);
    UpdateHistoryButtons();
}

// Spreads the programmer names over the fixed set of 15 entries. With three names, entries 0 to 2
// are shown and the other twelve are hidden and unchecked. The current programmer is matched
// without regard to case.
void MainWindow::UpdateProgrammerMenu() {
    auto names = programmers_.DropdownNames(15);
    const std::string current = Lower(programmers_.current().displayName);
    for (int i = 0; i < programmerItems_.size(); ++i) {
        QAction* a = programmerItems_[i];
        if (i < static_cast<int>(names.size())) {
            a->setText(QString::fromStdString(names[i]));
            a->setVisible(true);
            a->setChecked(Lower(names[i]) == current);
        } else {
            a->setVisible(false);
            a->setChecked(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up, settings, closing

void MainWindow::Start() {
    // Must be called once the window has been constructed. The saved files are opened first, and
    // only if none was opened does an untitled tab appear.
    LoadFromRegistry();
    ApplyEditorOptions();
    HideResults();
    if (items_.empty()) FileNew();
    // Two places are possible for the application folder: the folder of the plug-in's own program
    // file when that file exists, else the keyword folder of the installation.
    fs::path appFolder = KeywordFolder(env_.programFolder);
    std::error_code ec;
    if (!plugin_.pluginQBPFile.empty() && fs::is_regular_file(plugin_.pluginQBPFile, ec))
        appFolder = fs::path(plugin_.pluginQBPFile).parent_path();
    // The folders have to be set before LoadDatabases, which is the call that makes use of them.
    db_.SetAppFolder(appFolder.string());
    db_.sourceFolder = env_.programFolder;
    db_.LoadDatabases();
    // The tabs were opened before the databases were loaded, so the text on view was coloured
    // without them and is coloured again now.
    editor_->recolor();
    if (db_.databaseLoadError) ShowStatus("Critical database load error", kStatusFailure);
    editor_->setFocus();
}

// Applies all the editor settings again from options_, so it can be called after any change to
// them. Start, the Options dialog and the Large Icons command all end here.
void MainWindow::ApplyEditorOptions() {
    QFont font(QString::fromStdString(options_.fontName), options_.fontSize);
    font.setStyleHint(QFont::Monospace);
    // A font that is not installed is replaced by the system's fixed-width one. The comma joins
    // two steps under the one condition: the replacement also takes the chosen size, which it
    // would not have by itself.
    if (!QFontDatabase::hasFamily(font.family())) font = QFontDatabase::systemFont(QFontDatabase::FixedFont), font.setPointSize(options_.fontSize);
    lexer_->ApplyStyle(options_.highlighter, font);
    ide::ApplyEditorLayout(*editor_, {options_.showLineNumbers, options_.showRightGutter, options_.rightGutterWidth,
                                      options_.tabWidth, options_.spaceToTab, options_.autoIndent, options_.smartTab});
    // Large Icons is for the command toolbars; the History toolbar keeps its small images.
    const int icon = ide::ToolbarIconSize(options_.largeIcons);
    for (QToolBar* t : {toolbarStandard_, toolbarCompile_}) t->setIconSize(QSize(icon, icon));
    toolbarHistory_->setIconSize(QSize(ide::ToolbarIconSize(false), ide::ToolbarIconSize(false)));
    SetStayOnTop(options_.stayOnTop);
    UpdateCaption();
}

void MainWindow::SetStayOnTop(bool on) {
    // ApplyEditorOptions comes here on every change of settings. Without this test each of them
    // would have Qt remake the window even though the flag is the same.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Qt makes the native window anew for the new flag, hidden, and moves it to where its frame
    // stood, which then places the frame's corner at the window's: the window went 20 pixels
    // down and one right at each start (the title bar and the border). Its place and size are
    // given back as they were, the window's own (not its frame's).
    const bool shown = isVisible();
    const Qt::WindowStates states = windowState();
    // For a maximised or full-screen window geometry() is the enlarged size. normalGeometry() is
    // the one it returns to, and setting that keeps it from staying enlarged when the user
    // restores it.
    const QRect place = states & (Qt::WindowMaximized | Qt::WindowFullScreen) ? normalGeometry() : geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(place);
    setWindowState(states);
    // Changing a window flag hides the window. It is shown again only if it was visible before, so
    // a call during start-up does not show the window early.
    if (shown) show();
}

void MainWindow::LoadFromRegistry() {
    ide::RestoreToolbarState(registry_, kToolbarsKey, *this);
    // A tab strip hidden by an earlier version's menu comes back: no menu offers it.
    if (toolbarTab_) toolbarTab_->setVisible(true);
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // The window's default place: an eighth of the screen in from the left and from the top, six
    // eighths wide and eight twelfths high. On a screen of 1920 by 1080 that is 240, 135 with a
    // size of 1440 by 720.
    QRect g(screen.width() / 8, screen.height() / 8, (screen.width() / 8) * 6, (screen.height() / 12) * 8);
    const bool maximised = ide::ReadWindowPlacement(registry_, kWindowKey, g);
    setGeometry(g);
    // Set after the geometry, so that the normal size is known and the window returns to it when
    // it is no longer maximised.
    if (maximised) setWindowState(windowState() | Qt::WindowMaximized);

    fileHistory_.Clear();
    for (const std::string& v : ide::ReadFileHistory(registry_, kHistoryKey)) fileHistory_.Append(v);

    if (options_.openLastFile) {
        // Files that are gone are skipped, and so is a name that leads to a file already open,
        // because NewTab itself does not look for duplicates.
        for (const std::string& v : ide::ReadOpenFiles(registry_, kItemsKey)) {
            QString path = QString::fromStdString(v);
            if (Exists(path) && !IsFileOpen(path)) {
                NewTab(path);
                AddToFileHistory(path);
            }
        }
    }
    std::error_code ec;
    // A file named by the plug-in comes before the one last used. NewTab leaves the last opened
    // tab current, so when the remembered file is not among the tabs the first one is selected
    // instead.
    if (!plugin_.fileASM.empty() && fs::is_regular_file(plugin_.fileASM, ec)) {
        OpenPluginFile();
    } else if (auto last = registry_.ReadString(kEditorKey, "LastFile")) {
        if (!ActivateFile(QString::fromStdString(*last)) && !items_.empty()) SelectTab(0);
    }
    UpdateCaption();
}

void MainWindow::SaveToRegistry() {
    ide::SaveToolbarState(registry_, kToolbarsKey, *this);
    ide::WriteWindowPlacement(registry_, kWindowKey, isMaximized(), geometry());
    // Each list is deleted and written anew, because its entries are stored one by one. If five
    // files were stored before and three are written now, the last two would otherwise remain and
    // come back at the next start.
    registry_.DeleteKey(kHistoryKey);
    registry_.CreateKey(kHistoryKey);
    ide::WriteFileHistory(registry_, kHistoryKey, fileHistory_.items());
    // The names come from closedFiles_ and not from items_: closeEvent collects them first, and by
    // the time it saves, the tabs are gone.
    registry_.DeleteKey(kItemsKey);
    registry_.CreateKey(kItemsKey);
    for (int i = 0; i < closedFiles_.size(); ++i)
        registry_.WriteString(kItemsKey, std::to_string(i), closedFiles_[i].toStdString());
    registry_.WriteString(kEditorKey, "LastFile", lastFile_.toStdString());
    options_.SaveToRegistry(registry_);
    db_.SaveToRegistry(registry_);
    programmers_.SaveToRegistry(registry_);
    std::string error;
    // A failure is only written to the log and does not keep the window from closing.
    if (!registry_.Save(&error)) qWarning("QBAssembler: settings not saved: %s", error.c_str());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Taken while the tab still exists. A later close event that finds no tabs leaves the
    // remembered name as it is.
    if (Current()) lastFile_ = Current()->fileName;
    if (!closing_) {
        StoreEditorState();
        // Collected from scratch each time, since an earlier close may have been cancelled after
        // some of the tabs had gone. Untitled tabs have no file to open next time and are left
        // out.
        closedFiles_.clear();
        for (const auto& item : items_)
            if (!item->IsUntitled()) closedFiles_.append(item->fileName);
    }
    // Each edited tab may ask its question here. A Cancel stops the close; tabs closed before it
    // stay closed, and no settings are written.
    if (!CloseAllTabs()) {
        event->ignore();
        return;
    }
    if (!closing_) {
        SaveToRegistry();
        closing_ = true;
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Runs when the window comes to the front, the likely moment for files to have been changed by
    // another program. The event is also sent when the window loses its place in front, which
    // isActiveWindow filters out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !items_.empty()) ReloadChangedFiles();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    HideHint();  // it would stand where the word no longer is
    QMainWindow::resizeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Keys arrive at the editor and mouse presses and drops at its viewport, so both are watched.
    // A return of true keeps the event from the editor; anything else ends in the base class.
    if (watched == editor_->viewport() || watched == editor_) {
        // A click removes the error line even when the caret does not move, a case EditorUpdated
        // would not notice.
        if (event->type() == QEvent::MouseButtonPress) SetErrorLine(0);
        if (event->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(event);
            // F1 in the editor is the keyword's help: the editor takes it before Help Topics does.
            if (k->key() == Qt::Key_F1) {
                // Accepting the override makes Qt deliver F1 as an ordinary key press instead of
                // running the shortcut of Help Topics. That key press then reaches KeywordHelpKey
                // further down.
                event->accept();
                return true;
            }
            // Any other key of an enabled menu item runs the item, as the menus take their keys first.
            if (ide::MenusTakeKey(*menuBar(), *k, [this] { UpdateEditCommands(); })) return true;
        }
        // The hint waits for the release of Space: by then the space is in the text and the
        // finished word stands before the caret. Releases caused by a held key repeating are
        // ignored.
        if (event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Space && !k->isAutoRepeat()) ShowParamHint();
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F1) {
                KeywordHelpKey();
                return true;
            }
            // Any other key but a lone Shift, Ctrl, Alt ... closes the hint, as moving the caret does.
            if (k->key() < Qt::Key_Shift || k->key() > Qt::Key_ScrollLock) HideHint();
            // With a single tab Ctrl+Tab is not handled here and goes on to the editor.
            if (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ControlModifier) && TabCount() > 1) {
                if (Current()) navigation_.Push(Current()->fileName.toStdString());
                SelectTab(ide::NextTabIndex(current_, TabCount()));
                return true;
            }
        }
        const bool dropped = ide::HandleFileDrop(event, [this](const QStringList& paths) {
            // The file on view goes into the navigation history once per drop, however many files
            // are dropped. Each file opened becomes the current tab, so the last of them stays on
            // view. A file that is already open is skipped and not brought forward.
            if (Current()) navigation_.Push(Current()->fileName.toStdString());
            for (const QString& path : paths) {
                if (Exists(path) && !IsFileOpen(path)) {
                    NewTab(path);
                    AddToFileHistory(path);
                }
            }
            UpdateHistoryButtons();
        });
        if (dropped) return true;
    }
    if (watched == statusText_ && event->type() == QEvent::MouseButtonPress) {
        // A press on the status text opens the results pane if there is something to list. The
        // press is not consumed and is still passed on below.
        if (!ResultsVisible() && Current() && results_.HasMessages()) ShowResults();
    }
    return QMainWindow::eventFilter(watched, event);
}

QMessageBox::StandardButton MainWindow::Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
    return ask(icon, text, buttons);
}

// ---------------------------------------------------------------------------------------------
// Files and tabs

int MainWindow::TabCount() const { return static_cast<int>(items_.size()); }
int MainWindow::CurrentTab() const { return current_; }
// Any index outside the list gives null, and this includes the -1 that IndexOf returns, so the two
// calls can be chained. A record lives on the heap under a unique_ptr and keeps its address while
// tabs are added or others closed. The pointer ends with its own tab.
MainWindow::FileItem* MainWindow::ItemAt(int index) const {
    return index >= 0 && index < TabCount() ? items_[index].get() : nullptr;
}
MainWindow::FileItem* MainWindow::Current() const { return ItemAt(current_); }
QString MainWindow::CurrentFileName() const { return Current() ? Current()->fileName : QString(); }
QString MainWindow::TabCaption(int index) const { return tabs_->tabText(index); }
int MainWindow::TabImageIndex(int index) const { return tabs_->tabData(index).toInt(); }

// Brings the icons in line with current_ and must run after each change of it. The number kept as
// tab data shows which icon a tab has, so only tabs that differ are touched. A tab just added has
// no data, which reads as 0 and matches neither picture, so it gets its icon here.
void MainWindow::RefreshTabImages() {
    for (int i = 0; i < tabs_->count(); ++i) {
        const int image = i == current_ ? kCurrentTabImage : kOtherTabImage;
        if (tabs_->tabData(i).toInt() == image) continue;
        tabs_->setTabData(i, image);
        tabs_->setTabIcon(i, tabImages_[image == kCurrentTabImage ? 0 : 1]);
    }
}

void MainWindow::ShowTabMark(FileItem& item) {
    if (const int index = TabOf(item); index >= 0) tabs_->setTabText(index, ide::TabText(item.Caption(), item.modified));
    UpdateSaveAll();
}

// For the current tab the editor is asked, because its record may be older than the last edit.
void MainWindow::UpdateSaveAll() {
    bool any = false;
    for (int i = 0; i < TabCount(); ++i)
        if (i == current_ ? editor_->isModified() : items_[i]->modified) any = true;
    actSaveAll_->setEnabled(any);
}

// Finds the tab of a file, or gives -1 when the path is empty or not open. Two paths that reach
// one file, for instance through a symbolic link, find the same tab. For the untitled name it is
// the first untitled tab that is found.
int MainWindow::IndexOf(const QString& path) const {
    if (path.isEmpty()) return -1;
    // Open files are the same when their canonical paths are: Linux names differ by case.
    const QString wanted = path == kUntitled ? path : Canonical(path);
    for (int i = 0; i < TabCount(); ++i) {
        const FileItem& item = *items_[i];
        if (item.IsUntitled() ? wanted == kUntitled : Canonical(item.fileName) == wanted) return i;
    }
    return -1;
}

// Compares addresses and not names, since untitled tabs share one name. It gives -1 for a record
// that is not in the list, as while NewTab is still filling it.
int MainWindow::TabOf(const FileItem& item) const {
    for (int i = 0; i < TabCount(); ++i)
        if (items_[i].get() == &item) return i;
    return -1;
}

bool MainWindow::IsFileOpen(const QString& path) const { return IndexOf(path) >= 0; }

// Replaces the record's text with the file's. The file is read before anything in the record
// changes, so a failed read leaves name, text and caret as they were and only sets the status
// line.
bool MainWindow::LoadItem(FileItem& item, const QString& path) {
    std::string text;
    std::string error;
    if (!platform::ReadWholeFile(ToPath(path), text, &error)) {
        ShowStatus("Unable to read " + path + ": " + QString::fromStdString(error), kStatusFailure);
        return false;
    }
    item.fileName = Canonical(path);
    item.lastWrite = WriteTime(path);
    // The encoding and line ends found are kept in the record's form, which WriteItem uses to
    // write the file back the same way.
    text = platform::DecodeTextFile(text, &item.form);
    const bool isCurrent = Current() == &item;
    // Replacing the text would otherwise look like an edit by the user and mark whichever tab is
    // current as modified. Callers have to bring the tab's mark up to date themselves.
    switching_ = true;
    QsciScintilla& view = isCurrent ? *editor_ : *backstage_;
    if (!isCurrent) view.setDocument(item.document);
    ide::SetEditorText(view, text);
    // Without this, Undo could go back past the loading of the file to the text that stood there
    // before.
    view.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    view.setModified(false);
    if (!isCurrent) view.setDocument(QsciDocument());
    item.modified = false;
    // The caret goes to the start. ReloadIfChanged, which wants to keep it, notes the position
    // before calling and puts it back after.
    item.caretLine = item.caretCol = 0;
    switching_ = false;
    return true;
}

// Adds a tab at the end and makes it current. It does not check whether the file is already open,
// so callers test that first, else two tabs would hold one file. If the file cannot be read, no
// tab is added and the current one stays.
void MainWindow::NewTab(const QString& path) {
    StoreEditorState();
    auto item = std::make_unique<FileItem>();
    item->fileName = kUntitled;
    FileItem* raw = item.get();
    if (path != kUntitled && !LoadItem(*raw, path)) return;
    // The record is loaded before it joins the list, so LoadItem sees it as not current and fills
    // it through the hidden editor. Moving the unique_ptr does not move the record, and raw stays
    // valid.
    items_.push_back(std::move(item));
    // Both adding a tab to an empty bar and choosing the current one make the tab bar signal a
    // change. The record is already in place, and RestoreEditorState below does the whole switch
    // once.
    switching_ = true;
    tabs_->addTab(raw->Caption());
    tabs_->setTabToolTip(TabCount() - 1, raw->fileName);
    current_ = TabCount() - 1;
    tabs_->setCurrentIndex(current_);
    switching_ = false;
    RestoreEditorState();
}

void MainWindow::SelectTab(int index) {
    if (index < 0 || index >= TabCount()) return;
    // When the index is the current one nothing is stored. CloseAllTabs depends on this: after a
    // tab is removed the next one takes its index, while the status line and results pane still
    // show the closed tab's state, which must not be written into the new tab's record.
    if (index != current_) StoreEditorState();
    current_ = index;
    ide::SetCurrentTabQuietly(*tabs_, index, switching_);
    RestoreEditorState();
    UpdateHistoryButtons();
}

// Returns true when the file has a tab, even if it was current already. False tells the caller to
// open one.
bool MainWindow::ActivateFile(const QString& path) {
    int index = IndexOf(path);
    if (index < 0) return false;
    if (index != current_) SelectTab(index);
    return true;
}

void MainWindow::OpenFile(const QString& path) {
    if (!Exists(path)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Noted before the switch, while Current() is still the file being left.
    if (Current()) navigation_.Push(Current()->fileName.toStdString());
    if (!ActivateFile(path)) {
        NewTab(path);
        AddToFileHistory(Canonical(path));
    }
    QApplication::restoreOverrideCursor();
    UpdateHistoryButtons();
}

void MainWindow::StoreEditorState() {
    FileItem* item = Current();
    // During a switch the editor may show a different document from the one current_ names, and
    // storing then would put one tab's caret into another's record.
    if (!item || switching_) return;
    int line = 0, col = 0;
    editor_->getCursorPosition(&line, &col);
    item->caretLine = line;
    item->caretCol = col;
    item->modified = editor_->isModified();
    item->resultsVisible = ResultsVisible();
    item->statusMessage = statusText_->text();
    item->statusImage = statusImage_;
}

// The editor counts from 0 and the panel from 1, so the start of the text is shown as "1: 1".
void MainWindow::ShowCaretPosition(int line, int col) {
    statusCaret_->setText(QString(" %1: %2 ").arg(line + 1).arg(col + 1));
}

void MainWindow::RestoreEditorState() {
    // Works in two stages: first the tab's document is put into the editor and compared with the
    // disk, then colours, caret, status, results and title follow. It can be run again for the tab
    // already shown. The caret comes from the record, so StoreEditorState has to run first where
    // the live position matters.
    FileItem* const shown = Current();
    if (FileItem* item = shown) {
        // The error line is drawn into the document the editor shows, the one of the tab left (or
        // of the tab already shown): it goes before another document takes the editor, or it would
        // stay in that document for good.
        SetErrorLine(0);
        switching_ = true;
        ide::ShowDocument(*editor_, item->document);
        editor_->setCursorPosition(item->caretLine, item->caretCol);
        switching_ = false;
        // Only now does the editor show the chosen tab's own document: a reload replaces its text,
        // and a question about unsaved edits asks about its own.
        ReloadIfChanged(*item);
    }
    // Looked up again: the reload may have asked a question.
    FileItem* item = Current();
    if (item) {
        switching_ = true;
        // Only when another tab has become current during the question does its document still
        // have to be put into the editor.
        if (item != shown) ide::ShowDocument(*editor_, item->document);
        editor_->recolor();
        editor_->setCursorPosition(item->caretLine, item->caretCol);
        // The editor tells of a caret move only within one document (not at all when the new
        // document's caret stands where the old one's did): the panel follows the switch here.
        const auto caret = static_cast<unsigned long>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        // The panel shows the column with tabs widened, as on the screen, while the record holds a
        // character index. With a tab width of 8, a caret just after one leading tab has index 1
        // but column 8, and the panel shows 9.
        ShowCaretPosition(item->caretLine, static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, caret)));
        switching_ = false;
        // The document's own saved state decides, not the copy in the record. This also sets the
        // Save commands and the tab's mark, which were held back while switching_ was set.
        SetModified(editor_->isModified());
        ShowStatus(item->statusMessage, item->statusImage);
        // There is one list of results for all tabs, so it is read again for the file now shown.
        // An untitled tab has no file to read results for and gets an empty list.
        if (!item->IsUntitled()) results_.Load(ToPath(item->fileName), &db_);
        else results_.Clear();
        RefreshResultsList();
        if (item->resultsVisible && !ResultsVisible()) ShowResults();
        if (!item->resultsVisible && ResultsVisible()) HideResults();
        UpdateCaption();
    }
    RefreshTabImages();
    UpdateEditCommands();
    UpdateHistoryButtons();
}

// Returns true only when the text was replaced. An untitled tab, a file that is gone, an unchanged
// time, a refusal and a failed read all give false. The argument may be gone after the question,
// so the code goes on with item, not with changed.
bool MainWindow::ReloadIfChanged(FileItem& changed) {
    FileItem* item = &changed;
    if (item->IsUntitled() || !Exists(item->fileName)) return false;
    auto now = WriteTime(item->fileName);
    if (now == item->lastWrite) return false;
    const bool modified = Current() == item ? editor_->isModified() : item->modified;
    if (modified) {
        const QString name = item->fileName;
        const bool reload =
            Ask(QMessageBox::Question, "The file " + name + " has changed on disk.\nReload it and lose the changes made here?",
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        // No record is held across a question: the tab is looked up again by its file.
        item = ItemAt(IndexOf(name));
        if (!item) return false;
        if (!reload) {
            // For example, after a No to a change made at 10:05 the record holds 10:05. The next
            // check finds the times equal and asks nothing until the file is written once more.
            item->lastWrite = now;  // keep the edits; ask again only after the next change on disk
            return false;
        }
    }
    const bool isCurrent = Current() == item;
    int line = item->caretLine, col = item->caretCol;
    // The position in the record may be old for the current tab, so the editor is asked. It has to
    // be read before LoadItem, which sets the caret to the start.
    if (isCurrent) editor_->getCursorPosition(&line, &col);
    if (!LoadItem(*item, item->fileName)) return false;
    item->caretLine = line;
    item->caretCol = col;
    if (isCurrent) {
        switching_ = true;
        editor_->setCursorPosition(line, col);
        switching_ = false;
        // Needed because LoadItem worked with switching_ set, so the editor's own signal that the
        // text is unmodified was passed over.
        SetModified(false);
    } else {
        ShowTabMark(*item);  // the tab is not shown: its " *" goes now, not when it is next clicked
    }
    return true;
}

void MainWindow::ReloadChangedFiles() {
    // Each file by its name, the list looked at anew after each: a question may come between.
    QStringList names;
    // Only names are collected, not records. An untitled tab has no file that could have changed.
    for (const auto& item : items_)
        if (!item->IsUntitled()) names.append(item->fileName);
    for (const QString& name : names)
        if (FileItem* item = ItemAt(IndexOf(name))) ReloadIfChanged(*item);
}

// For the tab on view the shown editor is read. Any other document is attached to the hidden
// editor just long enough to read it.
QString MainWindow::ItemText(FileItem& item) {
    if (Current() == &item) return ide::EditorText(*editor_);
    backstage_->setDocument(item.document);
    QString text = ide::EditorText(*backstage_);
    backstage_->setDocument(QsciDocument());
    return text;
}

// Writes a coloured copy of the text. The tab keeps its file name, its modified mark and its time,
// so an export does not count as saving the source.
bool MainWindow::ExportItem(FileItem& item, const QString& chosen, bool html) {
    const QFileInfo info(chosen);
    // The extension follows the chosen format whatever was typed: "blink.v2.asm" exported as HTML
    // becomes "blink.v2.htm", as only the last extension is replaced.
    const QString target = info.dir().filePath(info.completeBaseName()) + (html ? ".htm" : ".rtf");
    // The dialog dealt with the name that was chosen, but the target may have a different
    // extension. The question is asked only when ReplaceQuestion gives a text; an empty one means
    // there is nothing to ask.
    if (const QString question = ide::ReplaceQuestion(chosen, target);
        !question.isEmpty() && Ask(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    const QByteArray text = ItemText(item).toUtf8();
    ExportLook look;
    look.title = info.fileName().toStdString();
    const std::vector<std::string> lines = SplitLines(std::string_view(text.constData(), text.size()));
    const std::string out = html ? ExportHtml(lines, &db_, options_.highlighter, look)
                                 : ExportRtf(lines, &db_, options_.highlighter, look);
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = platform::ReplaceFile(ToPath(target), out, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) Ask(QMessageBox::Critical, "Cannot save " + target + ".\n" + QString::fromStdString(error), QMessageBox::Ok);
    return ok;
}

// Writes the text in the encoding and line ends it was read with and marks the tab as saved. The
// record's file name is not changed, which is left to SaveItemAs. On failure the user is told and
// the tab keeps its edits and its mark.
bool MainWindow::WriteItem(FileItem& item, const QString& path) {
    const bool isCurrent = Current() == &item;
    const std::string bytes = platform::EncodeTextFile(ItemText(item).toStdString(), item.form);
    std::string error;
    if (!platform::ReplaceFile(ToPath(path), bytes, &error)) {
        Ask(QMessageBox::Critical, "Cannot save " + path + ".\n" + QString::fromStdString(error), QMessageBox::Ok);
        return false;
    }
    // Without the new time, the next check would take this save for a change made by another
    // program and load the file again.
    item.lastWrite = WriteTime(path);
    item.modified = false;
    if (isCurrent) {
        editor_->setModified(false);
        SetModified(false);
    } else {
        // The saved state belongs to the document, so for a tab that is not on view it has to be
        // set through the hidden editor. Otherwise the text would count as modified again when the
        // tab is next shown.
        backstage_->setDocument(item.document);
        backstage_->setModified(false);
        backstage_->setDocument(QsciDocument());
        ShowTabMark(item);
    }
    return true;
}

bool MainWindow::DoFileSave() {
    FileItem* item = Current();
    if (!item) return false;
    QFileInfo info(item->fileName);
    // A new file has no place yet, and a file that is gone or cannot be written needs another one,
    // so these go through Save As.
    if (item->IsUntitled() || !info.exists() || !info.isWritable()) return SaveItemAs(*item);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = WriteItem(*item, item->fileName);
    QApplication::restoreOverrideCursor();
    if (ok) AddToFileHistory(item->fileName);
    return ok;
}

bool MainWindow::DoFileSaveAs() { return Current() && SaveItemAs(*Current()); }

// Asks for a name and writes the tab there, or exports it. A false return means that nothing was
// saved, because of a cancel, a refusal or an error, and callers such as Assemble stop on it.
bool MainWindow::SaveItemAs(FileItem& item) {
    StoreEditorState();
    // A new file is proposed in the folder saved into last (the default folder the first time).
    QString proposed = item.IsUntitled() ? "Untitled" : QFileInfo(item.fileName).completeBaseName();
    // The name is proposed without its extension: "/src/blink.asm" is offered as "/src/blink".
    if (!item.IsUntitled()) proposed = QFileInfo(item.fileName).dir().filePath(proposed);
    else if (!saveFolder_.isEmpty()) proposed = QDir(saveFolder_).filePath(proposed);
    int filter = 1;
    QString chosen = chooseFile(true, proposed, &filter);
    if (chosen.isEmpty()) return false;
    // Numbers 2 and 3 are the places of HTML and RTF in chooseFile's list. An export ends here,
    // before the tab's name or the save folder would change.
    if (filter == 2 || filter == 3) return ExportItem(item, chosen, filter == 2);
    // Keeps the name as it came from the dialog. "blink" becomes "blink.asm" on the next line,
    // which may be an existing file the dialog knew nothing of, and ReplaceQuestion needs both
    // names to decide whether to ask.
    const QString confirmed = chosen;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".asm";
    // One file has at most one tab: a name another tab holds is refused before anything is
    // asked or written (that tab's text, and its edits, stay as they are).
    if (const int holder = IndexOf(chosen); holder >= 0 && items_[holder].get() != &item) {
        Ask(QMessageBox::Warning, ide::HeldByAnotherTabMessage(Canonical(chosen)), QMessageBox::Ok);
        return false;
    }
    if (const QString question = ide::ReplaceQuestion(confirmed, chosen);
        !question.isEmpty() && Ask(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // The record takes the new name only after the file has been written. A failed write leaves
    // the tab tied to its old file.
    if (!WriteItem(item, chosen)) return false;
    item.fileName = Canonical(chosen);
    item.lastWrite = WriteTime(chosen);
    if (const int index = TabOf(item); index >= 0) {
        // Sets the caption without the modified mark, as the text has just been saved.
        tabs_->setTabText(index, item.Caption());
        tabs_->setTabToolTip(index, item.fileName);
    }
    AddToFileHistory(item.fileName);
    if (&item == Current()) UpdateCaption();
    saveFolder_ = QFileInfo(item.fileName).absolutePath();
    return true;
}

// Saves the edited tabs and gives false as soon as one of them is not saved. Assemble passes false
// for untitledToo, which leaves untitled tabs alone.
bool MainWindow::DoFileSaveAll(bool untitledToo) {
    StoreEditorState();
    // Each tab by its file, the list looked at anew after each: Save As asks a question. A new
    // file, and one whose file is gone or read-only, goes through Save As, as Ctrl+S sends it;
    // a tab without edits has nothing to save.
    std::vector<const FileItem*> order;
    // The addresses are gathered beforehand because several tabs may be untitled, and their names
    // could not tell them apart.
    for (const auto& item : items_) order.push_back(item.get());
    bool ok = true;
    for (const FileItem* wanted : order) {
        const int index = TabOf(*wanted);
        if (index < 0) continue;
        FileItem& item = *items_[index];
        const bool modified = &item == Current() ? editor_->isModified() : item.modified;
        if (!modified || (item.IsUntitled() && !untitledToo)) continue;
        const QFileInfo info(item.fileName);
        ok = item.IsUntitled() || !info.exists() || !info.isWritable() ? SaveItemAs(item) : WriteItem(item, item.fileName);
        // The first cancel or error ends the round. Tabs saved before it stay saved and the rest
        // are not tried.
        if (!ok) break;
        if (!item.IsUntitled()) AddToFileHistory(item.fileName);
    }
    UpdateSaveAll();
    return ok;
}

// Returns false only when the tab stays open: after a Cancel, or when Yes was chosen but the save
// did not succeed. With no tab at all there is nothing to close, and the answer is true.
bool MainWindow::CloseCurrentFile() {
    FileItem* item = Current();
    if (!item) return true;
    if (editor_->isModified()) {
        auto answer = Ask(QMessageBox::Information, "Do you want to save the changes made to " + item->Name() + "?",
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) return false;
        if (answer == QMessageBox::Yes && !DoFileSave()) return false;
    }
    RemoveTab(current_);
    return true;
}

// Takes the tab out of the list and the bar without asking. Only the next document is put on view
// here; the caller has to restore that tab's caret, status and results, as FileClose and
// CloseAllTabs do.
void MainWindow::RemoveTab(int index) {
    switching_ = true;
    // The editor must not keep showing the document that is about to go.
    QsciDocument empty;
    editor_->setDocument(empty);
    items_.erase(items_.begin() + index);
    tabs_->removeTab(index);
    // The tab that moves into the gap becomes current, or the new last one if the end was removed.
    // Of three tabs, closing index 0 gives 0 and closing index 2 gives 1. Closing the only tab
    // gives -1, which makes Current() null.
    current_ = TabCount() == 0 ? -1 : std::min(index, TabCount() - 1);
    if (current_ >= 0) {
        // The tab bar makes its own choice of the next tab when one is removed. This overrides it,
        // so that the bar and current_ agree.
        tabs_->setCurrentIndex(current_);
        ide::ShowDocument(*editor_, Current()->document);
    } else {
        editor_->setDocument(QsciDocument());
    }
    switching_ = false;
    RefreshTabImages();
}

bool MainWindow::CloseAllTabs() {
    // From the first tab on, as the user reads them: a Cancel keeps that tab and all after it.
    while (!items_.empty()) {
        // Puts the tab on view before CloseCurrentFile asks about it, so the user sees which text
        // the question means. It also completes the switch that RemoveTab began.
        SelectTab(0);
        if (!CloseCurrentFile()) return false;
    }
    return true;
}

void MainWindow::FileNew() {
    NewTab(kUntitled);
    InsertFileHeader(kUntitled);
    // The header alone is no edit: a new tab is as unedited as the one made at start, so that
    // Save All, Assemble and a close pass it over until something is typed.
    editor_->setModified(false);
    SetModified(false);
}

void MainWindow::FileClose() {
    // The closed file goes into the navigation history, and Back can open it again, since GoTo
    // makes a new tab when none holds the file.
    if (Current()) navigation_.Push(Current()->fileName.toStdString());
    StoreEditorState();
    if (!CloseCurrentFile()) return;
    // An untitled tab replaces the last one closed, so the commands still have a file to work on.
    if (items_.empty()) FileNew();
    // RemoveTab only attached the next document. This brings back that tab's caret, status line,
    // results and title.
    RestoreEditorState();
    UpdateHistoryButtons();
}

void MainWindow::AddToFileHistory(const QString& path) {
    // An untitled tab has no file that could be opened again from the list.
    if (path.isEmpty() || path == kUntitled) return;
    fileHistory_.Add(path.toStdString());
}

void MainWindow::UpdateRecentMenu() {
    ide::FillRecentMenu(*recentMenu_, *this, fileHistory_.items(), [this](const QString& path) { OpenFile(path); });
}

// Sets the state of the current tab only. Save follows this tab, while Save All stays enabled as
// long as any other record is modified too.
void MainWindow::SetModified(bool value) {
    actSave_->setEnabled(value);
    bool any = value;
    for (int i = 0; i < TabCount(); ++i)
        if (i != current_ && items_[i]->modified) any = true;
    actSaveAll_->setEnabled(any);
    if (Current()) {
        Current()->modified = value;
        tabs_->setTabText(current_, ide::TabText(Current()->Caption(), value));
    }
    UpdateEditCommands();
}

void MainWindow::UpdateEditCommands() {
    // The editor's signals are connected in BuildPanes, before BuildActions has made the commands,
    // so a call may come before there are any.
    if (!actUndo_) return;
    actUndo_->setEnabled(editor_->isUndoAvailable());
    actRedo_->setEnabled(editor_->isRedoAvailable());
    const bool sel = editor_->hasSelectedText();
    actCut_->setEnabled(sel);
    actCopy_->setEnabled(sel);
    actDelete_->setEnabled(sel);
    actPaste_->setEnabled(editor_->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
}

void MainWindow::UpdateCaption() {
    QString name;
    // The full path is shown only if the option asks for it. An untitled tab gives the same text
    // either way.
    if (Current()) name = options_.fullTitleFilename || Current()->IsUntitled() ? Current()->fileName : Current()->Name();
    setWindowTitle("Assembler - " + name);
    if (Current()) {
        programLabel_->setText(Current()->IsUntitled() ? "Untitled" : QFileInfo(Current()->fileName).completeBaseName());
        QFileInfo info(Current()->fileName);
        // The badge appears only for a file that exists and cannot be written. A file that is
        // gone, or a new one, does not show it.
        readOnlyBadge_->setVisible(!Current()->IsUntitled() && info.exists() && !info.isWritable());
    }
}

void MainWindow::InsertFileHeader(const QString& name) {
    if (!options_.headerAuto) return;
    QDate today = QDate::currentDate();
    std::string header = ProgramHeader(name.toStdString(), options_.author, options_.copyright,
                                       QLocale().toString(today, QLocale::ShortFormat).toStdString(), today.year());
    // The header is added at the end of the text, which in a new tab is still empty, and the caret
    // then goes to the last line, ready for typing. FileNew clears the modified state afterwards.
    editor_->append(QString::fromStdString(header));
    int last = editor_->lines() - 1;
    editor_->setCursorPosition(last, 0);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void MainWindow::UpdateHistoryButtons() {
    if (!actBack_) return;
    actBack_->setEnabled(navigation_.CanGoBack());
    actForward_->setEnabled(navigation_.CanGoForward());
}

void MainWindow::GoBack() { GoTo(navigation_.Back(Current() ? Current()->fileName.toStdString() : std::string())); }

void MainWindow::GoForward() { GoTo(navigation_.Forward(Current() ? Current()->fileName.toStdString() : std::string())); }

// An empty target means there is nowhere to go. A file that has neither a tab nor a place on disk
// any more is not opened, but the buttons are brought up to date all the same.
void MainWindow::GoTo(const std::string& target) {
    if (target.empty()) return;
    // The file's tab when one holds it, else a new tab (its tab may have been closed meanwhile).
    QString path = QString::fromStdString(target);
    if (!ActivateFile(path) && Exists(path)) NewTab(path);
    UpdateHistoryButtons();
}

// Finds the word at or before the caret and returns all of it, even if the caret stands inside. In
// "  movlw 5" with the caret before the 5, the scan starts at 8, skips the space to 7, runs back
// to 2 and then forward to 7, giving "movlw" at column 2. Columns are character indices.
void MainWindow::PreviousWord(int* line, int* column, QString* word) const {
    int l = 0, c = 0;
    editor_->getCursorPosition(&l, &c);
    // Characters beyond ASCII are not part of a word. The range is tested first because
    // IsIdentifierChar takes a single byte.
    const auto isWord = [](QChar ch) { return ch.unicode() < 128 && IsIdentifierChar(static_cast<unsigned char>(ch.toLatin1())); };
    QString text = editor_->text(l).left(c);
    // Back over what is not a word, to earlier lines when the line has none, then to the word's start.
    while (true) {
        while (c > 0 && !isWord(text[c - 1])) --c;
        // Stops at the first word found, or at the top of the text. In the second case the column
        // is 0, and the word is whatever begins there, or empty.
        if (c > 0 || l == 0) break;
        --l;
        // The editor returns a line together with its line end, which is taken off so that the
        // search starts at the last real character.
        text = editor_->text(l);
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        c = static_cast<int>(text.size());
    }
    while (c > 0 && isWord(text[c - 1])) --c;
    QString full = editor_->text(l);
    int end = c;
    while (end < full.size() && isWord(full[end])) ++end;
    *line = l;
    *column = c;
    *word = full.mid(c, end - c);
}

// With anyLine false a word found on an earlier line is refused, so that Find and Replace do not
// open with text from somewhere else.
QString MainWindow::WordBeforeCaret(bool anyLine) const {
    int caretLine = 0, caretColumn = 0, line = 0, column = 0;
    editor_->getCursorPosition(&caretLine, &caretColumn);
    QString word;
    PreviousWord(&line, &column, &word);
    return anyLine || line == caretLine ? word : QString();
}

void MainWindow::OpenFindDialog(const QString& text) {
    FindDialog dlg(this, false, text);
    // Find goes through FindNext, which remembers the text and options, so F3 can repeat the
    // search after the dialog has closed.
    connect(&dlg, &FindDialog::findNext, this, [this](const QString& t, bool c, bool w, bool b) { FindNext(t, c, w, b); });
    dlg.exec();
}

bool MainWindow::IsWordLineVisible() const {
    int line = 0, column = 0;
    QString word;
    PreviousWord(&line, &column, &word);
    const int top = editor_->firstVisibleLine();
    return line >= top && line <= top + editor_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) - 1;
}

bool MainWindow::HintVisible() const { return hint_ && hint_->isVisible(); }

void MainWindow::HideHint() {
    if (hint_) hint_->hide();
}

// Shows the last hint again at its old place, without looking the word up. It refuses when the
// hint belonged to another line, has no text, or has no usable position yet.
bool MainWindow::ShowHintAtLine(int line) {
    if (line != hintLine_ || hintPoint_.x() <= 0 || hintPoint_.y() <= 0 || hint_->text().isEmpty()) return false;
    hint_->move(hintPoint_);
    hint_->show();
    return true;
}

// Shows the database's hint for the word before the caret and returns false when there is none to
// show. An earlier hint is closed first in every case. The word must be on the caret's line, and
// keywords are looked up in lower case.
bool MainWindow::ShowParamHint() {
    HideHint();
    int caretLine = 0, caretColumn = 0, line = 0, column = 0;
    editor_->getCursorPosition(&caretLine, &caretColumn);
    QString word;
    PreviousWord(&line, &column, &word);
    if (line != caretLine || !options_.showParamHint || word.isEmpty()) return false;
    word = word.toLower();
    // The quote test below takes this text up to and including the word's first character. In db
    // "abc the part up to the a holds one quote, so the word is inside a string. In db "ab",x the
    // part up to the x holds two, so it is not.
    const QString lineText = editor_->text(caretLine);
    // Inside a string: an odd number of double quotes up to the word's first character.
    if (lineText.size() >= column + 1 && lineText.left(column + 1).count('"') % 2 == 1) return false;
    const KeywordItem* item = db_.FindItem(word.toStdString());
    if (!item || Trim(item->hint).empty() || !IsWordLineVisible()) return false;
    // The text is judged up to the caret, so words in a comment at the end of a line give no hint,
    // while those before the comment do.
    if (IsInLineComment(lineText.left(caretColumn).toLower().toStdString())) return false;
    hint_->setText(QString::fromStdString(item->hint));
    // The label is fitted to the new text before it is shown, else it would keep the size of the
    // hint before.
    hint_->adjustSize();
    const long pos = editor_->positionFromLineIndex(line, column);
    const int x = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    hintWord_ = word;
    hintLine_ = line;
    // The hint is a window of its own, so it needs screen coordinates. The offset moves it down
    // from the top of the text line, so that it does not cover the word.
    hintPoint_ = editor_->viewport()->mapToGlobal(QPoint(x, y + 16));
    // Noted so that the editor's delayed report of this very caret position does not close the
    // hint that has just opened.
    hintCaret_ = QPoint(caretColumn, caretLine);
    ShowHintAtLine(line);
    editor_->setFocus();
    return true;
}

// False means the word has no help at all. True means it has an entry, even if its page was not
// found or did not open, in which case the status line says so.
bool MainWindow::ShowKeywordHelp(const QString& word) {
    const KeywordItem* item = db_.FindItem(word.toStdString());
    if (!item || Trim(item->helpFile).empty()) return false;
    const auto page = ide::KeywordHelpPage(item->sourceFolder, item->helpFile, item->helpTopic);
    if (!page) {
        ShowStatus("Help file not found: " + QString::fromStdString((fs::path(item->sourceFolder) / item->helpFile).string()),
                   kStatusFailure);
        return true;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page->page.string()));
    // The section is set separately, because a "#" within a local file name would be treated as
    // part of the name.
    if (!page->section.empty()) url.setFragment(QString::fromStdString(page->section));
    if (!openUrl(url)) ShowStatus("No program opens the help file " + url.toString(), kStatusFailure);
    return true;
}

// With hints switched on, the first F1 shows the hint and a second one, while it is still open,
// opens the help page. If the word gives no new hint, the last one is shown again when it belongs
// to the caret's line. Failing all that, or with hints off, the help page is opened directly.
void MainWindow::KeywordHelpKey() {
    if (options_.showParamHint) {
        if (HintVisible() && ShowKeywordHelp(hintWord_)) {
            HideHint();
            return;
        }
        if (!HintVisible()) {
            if (ShowParamHint()) return;
        }
        if (!HintVisible() && IsWordLineVisible()) {
            int caretLine = 0, caretColumn = 0;
            editor_->getCursorPosition(&caretLine, &caretColumn);
            if (ShowHintAtLine(caretLine)) {
                editor_->setFocus();
                return;
            }
        }
    }
    if (!IsWordLineVisible()) return;
    int caretLine = 0, caretColumn = 0, line = 0, column = 0;
    editor_->getCursorPosition(&caretLine, &caretColumn);
    QString word;
    PreviousWord(&line, &column, &word);
    // As with the hint, a word from an earlier line does not count.
    if (line != caretLine || word.isEmpty()) return;
    hintWord_ = word.toLower();
    ShowKeywordHelp(hintWord_);
}

// ---------------------------------------------------------------------------------------------
// Status, results, assembling

void MainWindow::ShowStatus(const QString& text, int image) {
    // The image number is kept next to the picture because StoreEditorState saves it with the
    // text, and the picture cannot be turned back into the number.
    statusText_->setText(text);
    statusImage_ = image;
    statusIcon_->setPixmap(StatusIcon(image).pixmap(16, 16));
}

QString MainWindow::StatusText() const { return statusText_->text(); }

// isHidden tells whether the pane itself was hidden. isVisible would also be false while the main
// window is not on the screen, as during start-up.
bool MainWindow::ResultsVisible() const { return !resultsPane_->isHidden(); }

void MainWindow::ShowResults() {
    RefreshResultsList();
    resultsPane_->show();
    editor_->setFocus();
}

void MainWindow::HideResults() { resultsPane_->hide(); }

// One row is made for each result, in the same order, because GotoResult uses the row number as
// the index into results_. Sorting or leaving out rows here would send clicks to the wrong
// message.
void MainWindow::RefreshResultsList() {
    resultsList_->clear();
    for (const auto& item : results_.items()) {
        auto* row = new QListWidgetItem(ResultIcon(item), QString::fromStdString(item.message));
        // Messages without a line number are shown in grey, as there is no line to mark for them.
        if (item.line <= 0) row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        resultsList_->addItem(row);
    }
}

// Marks one line, counted from 1, and removes the mark before it. Zero only removes. A line beyond
// the end of the text leaves nothing marked, and errorLine_ goes back to 0. The marks are in the
// document on view, so they must be cleared before another document is shown.
void MainWindow::SetErrorLine(int line) {
    if (errorLine_ > 0) {
        editor_->markerDeleteAll(kErrorMarker);
        editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kErrorTextIndicator);
        editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    }
    errorLine_ = line;
    if (line <= 0 || line > editor_->lines()) {
        errorLine_ = 0;
        return;
    }
    // EditorUpdated compares later positions with this one. The caller must therefore place the
    // caret first, as GotoResult does, or that move would remove the new mark at once.
    errorPlace_ = EditorCaretPlace();
    editor_->markerAdd(line - 1, kErrorMarker);
    long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    long length = editor_->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line - 1));
    editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kErrorTextIndicator);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), length);
}

// Includes the other end of the selection, so that extending a selection counts as a change even
// where the caret alone would not show it.
MainWindow::CaretPlace MainWindow::EditorCaretPlace() const {
    CaretPlace p;
    editor_->getCursorPosition(&p.line, &p.index);
    const long anchor = editor_->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    editor_->lineIndexFromPosition(static_cast<int>(anchor), &p.anchorLine, &p.anchorIndex);
    return p;
}

void MainWindow::EditorUpdated(int) {
    if (switching_) return;
    // Every change but a pure scroll removes the error line.
    if (errorLine_ > 0 && !(EditorCaretPlace() == errorPlace_)) SetErrorLine(0);
}

// Opens the file a result names and marks its line in the colour of the result's kind. An index
// outside the list does nothing, so the value of FirstError can be passed on unchecked.
void MainWindow::GotoResult(int index) {
    if (index < 0 || index >= static_cast<int>(results_.items().size())) return;
    // A copy is needed: switching to the file's tab loads results_ for that tab, and a reference
    // into the old list would no longer be valid. The file name is resolved before the switch for
    // the same reason.
    const ResultItem item = results_.items()[index];
    fs::path file = results_.ResolveFile(item);
    QString path = FromPath(file);
    if (!Exists(path)) return;
    if (!ActivateFile(path)) {
        if (Current()) navigation_.Push(Current()->fileName.toStdString());
        NewTab(path);
        AddToFileHistory(Canonical(path));
    }
    auto [bg, fg] = ResultColours(item.kind);
    // The colours are set before the line is marked, and they replace those of the previous
    // result.
    editor_->setMarkerBackgroundColor(bg, kErrorMarker);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kErrorTextIndicator, fg);
    if (item.line > 0) {
        // The caret goes to the line first, since SetErrorLine notes the caret's place as the one
        // at which the mark stays.
        editor_->setCursorPosition(item.line - 1, 0);
        editor_->ensureLineVisible(item.line - 1);
        SetErrorLine(item.line);
    } else {
        editor_->setCursorPosition(0, 0);
        SetErrorLine(0);
    }
    editor_->setFocus();
}

QString MainWindow::HexFileOf(const QString& source) const {
    fs::path hex = CompanionFile(ToPath(source), ".hex");
    if (auto found = platform::FindPathCaseBlind(hex)) return FromPath(*found);
    return FromPath(hex);
}

// Returns true only when the assembler ran and its results report success. Questions come first:
// an untitled tab must get a file, changed files are loaded again, and edits are saved. A refusal
// of a needed save ends it before anything is run.
bool MainWindow::Assemble() {
    FileItem* item = Current();
    if (item && item->IsUntitled() && !SaveItemAs(*item)) return false;
    ReloadChangedFiles();
    if (!assembler_.Available()) {
        Ask(QMessageBox::Information, FromPath(assembler_.ProgramPath()), QMessageBox::Ok);
        return false;
    }
    // Never assemble what is not on disk. An Untitled tab other than this one cannot be part of
    // the program (nothing can include it): it is not saved, so a Save As cancelled there does
    // not stop the assembly of a file that is on disk.
    if (!DoFileSaveAll(false)) return false;
    SetErrorLine(0);
    // Looked up again, because the questions asked above may have changed which tab is current.
    item = Current();
    if (!item || !Exists(item->fileName)) {
        statusBar()->repaint();
        return false;
    }
    ShowStatus("Assembling, please wait...", kStatusBusy);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HideResults();
    // The window takes no input while the assembler runs, so the user cannot close the tab whose
    // file is in use. The repaint that follows shows the busy status before the wait begins.
    setEnabled(false);
    repaint();
    const fs::path source = ToPath(item->fileName);
    // The window paints while gpasm runs; a notice or a close from the IDE waits for its end,
    // since `item` is held over the run.
    const ide::BusGate::Hold hold;
    Assembler::Outcome outcome = assembler_.Run(source, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    setEnabled(true);
    bool ok = false;
    if (!outcome.ran) {
        // When the assembler did not run there are no results of it to read. The reason is entered
        // as a single error, so that the user finds it in the same pane as other errors.
        results_.Clear();
        results_.source = source;
        results_.AddMessage(ResultKind::Error, outcome.failure);
        RefreshResultsList();
        ShowResults();
        ShowStatus("Assembler errors", kStatusFailure);
    } else {
        results_.Load(source, &db_);
        RefreshResultsList();
        // Success is judged by the results that were loaded, not just by the assembler having run.
        // Warnings do not make it a failure, but they do open the pane.
        if (results_.Succeeded()) {
            if (results_.hasWarnings) ShowResults();
            ShowStatus("Program assembled", kStatusNeutral);
            if (options_.clearUndo) {
                // After this, Undo cannot go back to the text from before the successful assembly.
                // The buttons are updated because the editor's history is now empty.
                editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
                UpdateEditCommands();
            }
            ok = true;
        } else {
            ShowResults();
            ShowStatus("Assembler errors", kStatusFailure);
        }
    }
    // Jumping to the first error may open another file, for instance an included one, and make its
    // tab current.
    if (!ok && options_.autoError) GotoResult(results_.FirstError());
    QApplication::restoreOverrideCursor();
    editor_->setFocus();
    return ok;
}

bool MainWindow::AssembleAndProgram() {
    // Current() is asked for again because Assemble may have given the tab a new name or changed
    // tabs.
    if (!Assemble() || !Current()) return false;
    return Program(HexFileOf(Current()->fileName), QString::fromStdString(db_.device));
}

// Programs the HEX file that is already there, without assembling the source again. Only if there
// is none does it offer to assemble, and then it goes on to program when that succeeds.
void MainWindow::ProgramCurrent() {
    FileItem* item = Current();
    if (!item) return;
    if (!item->IsUntitled()) {
        QString hex = HexFileOf(item->fileName);
        if (Exists(hex)) {
            // No device is named here, since nothing was assembled in this step. After an
            // assembly, db_.device is passed instead.
            Program(hex, {});
            return;
        }
    }
    QString source = item->Name();
    QString hexName = item->IsUntitled() ? "Untitled.hex" : QFileInfo(HexFileOf(item->fileName)).fileName();
    if (Ask(QMessageBox::Question,
            "Quillbox Assembler is unable to locate '" + hexName + "'. Do you want to assemble '" + source + "' now?",
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (Assemble() && Current()) Program(HexFileOf(Current()->fileName), QString::fromStdString(db_.device));
}

// Starts the chosen programmer on the HEX file. True means the programmer was started; a failure
// to send its keystrokes afterwards is only shown in the status line.
bool MainWindow::Program(const QString& hexFile, const QString& device) {
    if (!Exists(hexFile)) return false;
    LaunchPlan plan = programmers_.Plan(hexFile.toStdString(), device.toStdString(), assembler_.folder(), env_.programFolder);
    if (!plan.ok) {
        ShowStatus(QString::fromStdString(plan.error), kStatusFailure);
        return false;
    }
    // MPLAB is given a project for the HEX file; the parameters before "[" are its start
    // options, which it takes instead of keystrokes.
    const bool mplab = ide::IsMPLABProgram(programmers_.current().filename);
    const std::string& params = programmers_.current().params;
    // Parameters such as "-a -b[c]" give "-a -b". Without a bracket find returns npos, and the
    // whole string is taken.
    const std::string mplabOptions = params.substr(0, params.find('['));
    if (mplab) {
        ide::TMPLAB project(env_.programFolder);
        project.Options = mplabOptions;
        const std::string file = project.CreateProjectFile(hexFile.toStdString(), device.toStdString());
        if (file.empty()) {
            ShowStatus("Unable to write the MPLAB project", kStatusFailure);
            return false;
        }
        // The project file replaces the arguments of the plan, and the keystrokes are dropped so
        // that the options are not given twice.
        plan.args = {file};
        plan.keystrokes.clear();
    }
    // At most one programmer runs: the previous one is ended first.
    programmer_.reset();
    // The process is held in a local pointer until it has started, so programmer_ stays empty when
    // the start fails.
    auto proc = std::make_unique<platform::Process>();
    if (!proc->Start(plan.program, plan.args, platform::ChildOutput::Inherit, plan.workingFolder)) {
        QString reason = QString::fromStdString(proc->status().error);
        ShowStatus("Unable to start programmer", kStatusFailure);
        Ask(QMessageBox::Warning, "Unable to start programmer\n" + FromPath(plan.program) + "\n" + reason, QMessageBox::Ok);
        return false;
    }
    programmer_ = std::move(proc);
    programmerReaper_.Watch();
    if (mplab) ide::SetMPLABOptions(*programmer_, mplabOptions);
    if (!plan.keystrokes.empty()) {
        std::vector<platform::DesktopKey> keys;
        for (const std::string& item : plan.keystrokes) {
            platform::DesktopKey k;
            // An entry that is not a key the parser knows is left out, and the others are still
            // sent.
            if (platform::ParseDesktopKey(item, k)) keys.push_back(k);
        }
        // The window keeps painting while the programmer opens its window; the IDE's notices wait.
        const ide::BusGate::Hold hold;
        const platform::DesktopKeysResult sent = platform::SendDesktopKeys(
            programmer_->pid(), keys, 2000, [](void*) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        if (sent != platform::DesktopKeysResult::Sent)
            ShowStatus("Keystrokes not sent: " + QString::fromStdString(platform::DescribeDesktopKeysResult(sent)), kStatusFailure);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Find and replace

bool MainWindow::FindText(const QString& text, bool matchCase, bool wholeWord, bool backwards) {
    return ide::FindFromCaret(*editor_, text, matchCase, wholeWord, backwards);
}

bool MainWindow::FindNext(const QString& text, bool matchCase, bool wholeWord, bool backwards) {
    // Stored before the search, so F3 repeats it even if nothing was found this time.
    lastFind_ = text;
    lastFindCase_ = matchCase;
    lastFindWord_ = wholeWord;
    lastFindBack_ = backwards;
    if (FindText(text, matchCase, wholeWord, backwards)) return true;
    Ask(QMessageBox::Information, "Search string '" + text + "' not found", QMessageBox::Ok);
    return false;
}

// Works out the part of the text to search, in byte positions, and leaves the replacing to
// ReplaceInRange. An empty search text replaces nothing and gives 0.
int MainWindow::ReplaceText(const QString& find, const QString& replacement, bool all, bool matchCase,
                            bool wholeWord, bool backwards) {
    if (find.isEmpty()) return 0;
    // A selection limits the replacing to itself, unless it is exactly the search text. In that
    // case it is most likely the hit just found, and the search goes on from there.
    const bool inSelection = editor_->hasSelectedText() && editor_->selectedText() != find;
    long rangeStart = 0, rangeEnd = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (inSelection) {
        rangeStart = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        rangeEnd = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    } else {
        long caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // With a hit selected, the caret stands at one of its ends. Starting from the selection's
        // first position keeps the hit itself inside the range of a forward replace.
        if (editor_->hasSelectedText()) caret = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        if (backwards) rangeEnd = caret;
        else rangeStart = caret;
    }
    return ide::ReplaceInRange(*editor_, find, replacement, rangeStart, rangeEnd, all, matchCase, wholeWord, backwards);
}

// ---------------------------------------------------------------------------------------------
// Printing

namespace {
// Prints a title above and a page number with the date below the text of each page. It also notes
// the highest page number met, which is how PrintPageCount counts.
class HeaderPrinter : public QsciPrinter {
public:
    explicit HeaderPrinter(const QString& title) : QsciPrinter(QPrinter::HighResolution), title_(title) {}
    int pagesSeen = 0;
    int pageCount = 0;  // the footer's "of n"

    // The area is reduced whether or not the page is drawn. Layout and drawing must see the same
    // space, or the page breaks would differ between the two.
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override {
        pagesSeen = std::max(pagesSeen, pageNumber);
        QFont font("Sans", 9);
        painter.setFont(font);
        // Measured for the printer and not the screen, so the heights are right at the printer's
        // much finer resolution.
        QFontMetrics fm(font, painter.device());
        const int h = fm.height();
        if (drawing) {
            // Text is placed by its baseline, so the ascent is added to keep the title's top at
            // the edge of the area. The footer takes off the descent for the same reason.
            painter.drawText(area.left(), area.top() + fm.ascent(), title_);
            const int footY = area.bottom() - fm.descent();
            painter.drawText(area.left(), footY, QString("Page %1 of %2").arg(pageNumber).arg(pageCount));
            const QString when = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
            painter.drawText(area.right() - fm.horizontalAdvance(when), footY, when);
        }
        // Leaves two text lines free at each end: with a height of 40, the top moves down by 80
        // and the bottom up by 80.
        area.setTop(area.top() + 2 * h);
        area.setBottom(area.bottom() - 2 * h);
    }

private:
    QString title_;
};
}  // namespace

QString MainWindow::PrintTitle() const { return !Current() || Current()->IsUntitled() ? QString(kUntitled) : Current()->Name(); }

int MainWindow::PrintPageCount() {
    // The footer names the page count, so the pages are counted in a first, silent run over the
    // same page layout.
    QTemporaryDir temp;
    // The count goes to a PDF in the temporary folder, which is deleted with its contents when the
    // function returns. Layout and magnification must match those of the real print, or the count
    // would not fit its page breaks.
    HeaderPrinter counter(PrintTitle());
    counter.setPageLayout(pageLayout_);
    counter.setOutputFormat(QPrinter::PdfFormat);
    counter.setOutputFileName(temp.filePath("count.pdf"));
    counter.setMagnification(0);
    counter.printRange(editor_);
    // At least one page is reported, so the print dialog gets a valid range.
    return std::max(1, counter.pagesSeen);
}

bool MainWindow::PrintOn(QsciPrinter& printer, int pageCount) {
    // The cast is unchecked: the printer passed in must be a HeaderPrinter, as it is in both
    // callers.
    static_cast<HeaderPrinter&>(printer).pageCount = pageCount;
    printer.setDocName(PrintTitle());
    printer.setMagnification(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty text means that the print succeeded; anything else is the reason to show.
    const QString failure = ide::PrintText(printer, *editor_);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) Ask(QMessageBox::Critical, failure, QMessageBox::Ok);
    return failure.isEmpty();
}

bool MainWindow::PrintToFile(const QString& pdfPath) {
    if (!Current() || pdfPath.isEmpty()) return false;
    HeaderPrinter printer(PrintTitle());
    printer.setPageLayout(pageLayout_);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return PrintOn(printer, PrintPageCount());
}

void MainWindow::PrintSetup() {
    // The dialog works on a printer of its own, so a Cancel leaves pageLayout_ as it was.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout_);
    QPageSetupDialog dlg(&printer, this);
    // The paper and orientation chosen here are those of every later print while the program runs.
    if (dlg.exec() == QDialog::Accepted) pageLayout_ = printer.pageLayout();
}

void MainWindow::PrintWithDialog() {
    if (!Current()) return;
    StoreEditorState();
    HeaderPrinter printer(PrintTitle());
    printer.setPageLayout(pageLayout_);
    // Counted before the dialog opens, because the dialog offers the page range from 1 to this
    // number.
    const int pages = PrintPageCount();
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, pages);
    dlg.setFromTo(1, pages);
    if (dlg.exec() != QDialog::Accepted) return;
    // An optional hook that can still adjust the printer after the dialog was accepted and before
    // anything is printed.
    if (preparePrinter) preparePrinter(printer);
    // The printer or file, the page range and the layout are the dialog's.
    PrintOn(printer, pages);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void MainWindow::ShowEditorOptions() {
    // The dialog hands back its settings through Result, and options_ is replaced only after OK.
    OptionsDialog dlg(options_, env_.programFolder.string(), this);
    dlg.showHelp = [this] { ShowHelpSection("ide.html", "qbassembler-options"); };
    // This one setting is written to options_ at once, so it holds even when the dialog is then
    // cancelled.
    dlg.onDefaultSourceFolder = [this](const std::string& folder) { options_.defaultSourceFolder = folder; };
    if (dlg.exec() != QDialog::Accepted) return;
    options_ = dlg.Result();
    ApplyEditorOptions();
}

void MainWindow::ShowAbout() { about_->exec(); }

// ---------------------------------------------------------------------------------------------
// Plug-in notices

void MainWindow::OpenPluginFile() {
    // Shows the file the plug-in names, in its own tab if it has one. An empty name or a missing
    // file changes nothing.
    std::error_code ec;
    if (plugin_.fileASM.empty() || !fs::is_regular_file(plugin_.fileASM, ec)) return;
    QString path = QString::fromStdString(plugin_.fileASM);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!ActivateFile(path)) NewTab(path);
    AddToFileHistory(Canonical(path));
    QApplication::restoreOverrideCursor();
}

void MainWindow::PluginActivate() {
    ide::BringToFront(*this);
    OpenPluginFile();
}

void MainWindow::PluginRefresh() {
    plugin_.RequestUpdate();
    OpenPluginFile();
}

void MainWindow::PluginReload() {
    // The current file comes first, so a question about it is asked before those about other tabs.
    // The round that follows finds its time already noted and does not ask again.
    if (Current()) ReloadIfChanged(*Current());
    ReloadChangedFiles();
    PluginRefresh();
}

}  // namespace asmide

namespace asmide {

// An empty value in the settings is treated like a missing one, and both lead to the guide in the
// program folder.
QString MainWindow::HelpFile() const {
    const std::string fallback = (env_.programFolder / "Docs" / "README.html").string();
    const std::string file = registry_.ReadString(kHelpKey, "File").value_or(fallback);
    return QString::fromStdString(file.empty() ? fallback : file);
}

// The page is looked for in the folder of the help file, so it follows a guide set in the
// settings. If it is not there, the general help opens instead.
void MainWindow::ShowHelpSection(const QString& page, const QString& section) {
    const QFileInfo file(QFileInfo(HelpFile()).dir().filePath(page));
    if (!file.isFile()) {
        ShowHelp();
        return;
    }
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    url.setFragment(section);
    if (!openUrl(url)) ShowStatus("No program opens the help file " + file.absoluteFilePath(), kStatusFailure);
}

void MainWindow::ShowHelp() {
    // The guide opens in the desktop's program for its type; before it is installed, its folder.
    const QString file = HelpFile();
    QFileInfo info(file);
    // Only when the file is missing but its folder exists is the folder opened in its place. With
    // neither, the status line names the file that was sought.
    if (!info.exists() && info.dir().exists()) info = QFileInfo(info.absolutePath());
    if (!info.exists()) {
        ShowStatus("Help file not found: " + file, kStatusFailure);
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        ShowStatus("No program opens the help file " + info.absoluteFilePath(), kStatusFailure);
}

}  // namespace asmide
