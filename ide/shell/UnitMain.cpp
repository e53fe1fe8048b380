#include "ide/shell/UnitMain.h"

#include "ide/shell/BasicLexer.h"
#include "ide/shell/EditorExport.h"
#include "ide/shell/UnitExplorer.h"
#include "ide/shell/UnitHint.h"
#include "ide/shell/UnitICD.h"
#include "ide/shell/UnitICDHost.h"
#include "ide/shell/UnitICDSerial.h"
#include "ide/shell/UnitAddProgrammer.h"
#include "ide/shell/cPluginParams.h"
#include "ide/shell/UnitMainDialogs.h"
#include "ide/shell/Drawing.h"
#include "ide/shell/PluginIcons.h"
#include "ide/shell/UnitMainShared.h"
#include "ide/shell/UnitResults.h"
#include "ide/shell/UnitSFR.h"
#include "ide/shell/cApplicationMutex.h"
#include "ide/shell/cICDBuild.h"
#include "ide/shell/cPluginToolbar.h"
#include "ide/shell/cUtilities.h"
#include "ide/source-model/CocoThread.h"
#include "ide/source-model/Explorer.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Version.h"

#include <Qsci/qscidocument.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QDate>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>

namespace ide {

namespace {

const char* kRoot = "";
const char* kInstallKey = "Install";
const char* kToolbarsKey = "KVXToolbars";
const char* kWindowKey = "MainWindow";
const char* kHistoryKey = "FileHistory";
const char* kItemsKey = "FileItems";
const char* kEditorKey = "Editor";

fs::path ToPath(const QString& s) { return fs::path(s.toStdString()); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The editor's whole text (UTF-8) as the editor holds it, not copied: valid until its next change.
std::string_view EditorBuffer(QsciScintilla& editor) {
    const auto* text = reinterpret_cast<const char*>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return text ? std::string_view(text, static_cast<std::size_t>(editor.length())) : std::string_view();
}

// The sources the open and save dialogs offer, in the dialog unit's "name|pattern" form.
const QString kSourceFilters = "Basic File (*.bas)|*.bas|Include File (*.inc)|*.inc|Library File (*.kvp)|*.kvp|"
                               "String File (*.str)|*.str|Font File (*.fnt)|*.fnt|Header File (*.lkv)|*.lkv";

// The window's questions as the dialog unit's message boxes: the kind of message by its icon,
// the buttons and the answer in both spellings.
int MessageTypeOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Warning: return mtWarning;
    case QMessageBox::Critical: return mtError;
    case QMessageBox::Question: return mtConfirmation;
    case QMessageBox::Information: return mtInformation;
    default: return mtCustom;
    }
}
struct TAnswer {
    QMessageBox::StandardButton button;
    unsigned bit;
    int result;
};
constexpr TAnswer kAnswers[] = {{QMessageBox::Yes, mbYes, mrYes},       {QMessageBox::No, mbNo, mrNo},
                                {QMessageBox::Ok, mbOK, mrOk},          {QMessageBox::Cancel, mbCancel, mrCancel},
                                {QMessageBox::Retry, mbRetry, mrRetry}, {QMessageBox::Abort, mbAbort, mrAbort},
                                {QMessageBox::Ignore, mbIgnore, mrIgnore}};
unsigned ButtonBits(QMessageBox::StandardButtons buttons) {
    unsigned bits = 0;
    for (const TAnswer& a : kAnswers)
        if (buttons & a.button) bits |= a.bit;
    return bits;
}
QMessageBox::StandardButton AnswerOf(int result) {
    for (const TAnswer& a : kAnswers)
        if (a.result == result) return a.button;
    return QMessageBox::Cancel;
}

QPixmap Desaturated(const QPixmap& pixmap) {
    Image32 image = ToImage32(pixmap.toImage());
    DesaturateBitmap(image);
    QPixmap out = QPixmap::fromImage(ToQImage(image));
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

// An icon drawn grey, in its colours under the mouse.
QIcon GrayIcon(const QIcon& icon) {
    if (icon.isNull()) return icon;
    QIcon out;
    for (int size : {16, 24, 32}) {
        const QPixmap colour = icon.pixmap(QSize(size, size));
        out.addPixmap(Desaturated(colour), QIcon::Normal);
        out.addPixmap(colour, QIcon::Active);
        out.addPixmap(Desaturated(icon.pixmap(QSize(size, size), QIcon::Disabled)), QIcon::Disabled);
    }
    return out;
}

// The toolbar's buttons grey (or in colour again); the actions keep their icons, so the menus
// that share them stay in colour. A button follows its action's changes in the same way.
void ApplyGrayIcons(QToolBar* toolbar, bool gray) {
    toolbar->setProperty("grayIcons", gray);
    for (QAction* a : toolbar->actions()) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
        if (!button) continue;
        if (!button->property("grayFollows").toBool()) {
            button->setProperty("grayFollows", true);
            QObject::connect(a, &QAction::changed, button, [toolbar, button, a] {
                if (toolbar->property("grayIcons").toBool()) button->setIcon(GrayIcon(a->icon()));
            });
        }
        button->setIcon(gray ? GrayIcon(a->icon()) : a->icon());
    }
}

bool FileExists(const QString& path) {
    std::error_code ec;
    return !path.isEmpty() && fs::is_regular_file(ToPath(path), ec);
}

// Open files are the same file when their canonical paths are equal: Linux names differ by case.
QString Canonical(const QString& path) {
    if (path == kUntitledName) return path;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(ToPath(path)), ec);
    return ec ? path : Q(p.string());
}

QIcon StatusIcon(int image) {
    QStyle* s = QApplication::style();
    switch (image) {
    case msiBusy: return s->standardIcon(QStyle::SP_BrowserReload);
    case msiWarnings: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case msiFailure: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case msiDuplicates: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    default: return s->standardIcon(QStyle::SP_DialogApplyButton);
    }
}

std::string LowerStr(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Shows another document in the editor for a moment; the one shown before comes back with its
// caret, selection and scroll position (the editor resets them when its document changes).
class TDocumentVisit {
public:
    TDocumentVisit(QsciScintilla& editor, QsciDocument& visited, QsciDocument* back) : editor_(editor), back_(back) {
        if (!back_) return;
        editor_.getSelection(&l1_, &i1_, &l2_, &i2_);
        editor_.getCursorPosition(&line_, &index_);
        first_ = editor_.firstVisibleLine();
        editor_.setDocument(visited);
    }
    ~TDocumentVisit() {
        if (!back_) return;
        editor_.setDocument(*back_);
        if (l1_ >= 0) editor_.setSelection(l1_, i1_, l2_, i2_);
        else editor_.setCursorPosition(line_, index_);
        editor_.setFirstVisibleLine(first_);
    }

private:
    QsciScintilla& editor_;
    QsciDocument* back_;
    int l1_ = -1, i1_ = -1, l2_ = -1, i2_ = -1, line_ = 0, index_ = 0, first_ = 0;
};

}  // namespace

struct TMainForm::TTabItem : TFileItem {
    QsciDocument document;
    std::uint64_t symbolFingerprint = 0;  // of the words its user table was last filled with
    bool reloadPending = false;  // Text was reloaded from disk while another tab was shown
    // The hash of the text whose parse gave UserSymbols; none before the first.
    std::optional<std::size_t> parsedTextHash;
};

TMainEnvironment DefaultMainEnvironment() {
    TMainEnvironment env;
    env.appFolder = platform::ExeFolder();
    env.folders = OSFolders::FromEnvironment();
    env.folders.AppFolder = env.appFolder;
    return env;
}

TMainForm::TMainForm(const TMainEnvironment& env, QWidget* parent)
    : QMainWindow(parent), env_(env), registry_("TarvelIDE", env.registryFile), db_(env.folders),
      compiler_(env.appFolder, &results_), programmer_(env.appFolder), project_(db_) {
    setObjectName("MainForm");
    setWindowTitle("Tarvel IDE - ");
    registry_.Load();
    compiler_.SetFolder(env_.appFolder);  // the IDE's own folder first; the settings may name another
    compiler_.LoadFromRegistry(registry_);
    db_.LoadFromRegistry(registry_);
    programmer_.LoadFromRegistry(registry_);
    options_.LoadFromRegistry(registry_, env_.folders.GetUserHomeFolder().string());
    emptyExplorer_ = std::make_unique<TExplorer>(db_);
    compiler_.SetOnProgress([this](TConsole& c) { CompileProgress(c); });

    PluginFolders pf{env_.folders.GetAppPluginFolder(), env_.appFolder, compiler_.Folder};
    pluginMgr_ = std::make_unique<TPluginMgr>(env_.folders.GetUserPluginFolder(), pf, env_.busFolder);
    pluginMgr_->OnPrepareProcess = [this](TPluginProcess& p) { PreparePluginProcess(p); };
    pluginMgr_->OnGetSourceText = [this](TPluginProcess& p) {
        StoreEditorState();
        if (auto* item = CurrentFileItem()) p.DataText = item->Text;
    };
    pluginMgr_->OnGetSourceRTF = [this](TPluginProcess& p) {
        StoreEditorState();
        p.DataText = SourceRtf();
    };
    pluginMgr_->OnGetSelection = [this](TPluginProcess& p) {
        p.SelectionText = CurrentFileItem() ? ApplyCommitFormat(*CurrentFileItem(), editor_->selectedText())
                                            : editor_->selectedText().toStdString();
    };
    pluginMgr_->OnGetRequest = [this](std::uint32_t code, TPluginProcess& p) { PluginQuery(code, p); };
    pluginMgr_->OnSetRequest = [this](std::uint32_t code, TPluginProcess* p) { PluginCommand(code, p); };
    // A description added, changed or removed while the IDE runs: the list is read again.
    pluginMgr_->OnPluginsChanged = [this](TPluginMgr&) { PluginListChanged(); };
    pluginMgr_->OnStartFailed = [this](const TPlugin& p, const std::string& why) {
        ShowStatus("Unable to open " + Q(p.Executable) + ": " + Q(why), msiFailure);
    };
    pluginIcons_ = BuildIcons(*pluginMgr_, pluginMgr_->PluginFolder);

    parser_ = std::make_unique<TParseScheduler>(db_, this);
    parser_->OnParseDone = [this](std::unique_ptr<TExplorer> model) { ParseDone(std::move(model)); };

    pageLayout_ = QPrinter(QPrinter::HighResolution).pageLayout();
    BuildPanes();
    BuildActions();
    BuildMenus();
    BuildToolbars();
    BuildDebugger();

    // Message boxes and file dialogs are the dialog unit's, run through `execDialog`.
    ask = [this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
        std::unique_ptr<QMessageBox> box(MakeMessageDlg(text, MessageTypeOf(icon), ButtonBits(buttons), this));
        execDialog(*box);
        return AnswerOf(ButtonResult(box.get()));
    };
    openDialog_.title = "Open";
    openDialog_.filter = kSourceFilters + "|Any File (*)|*";
    openDialog_.defaultExt = "bas";
    saveDialog_.title = "Save As";
    saveDialog_.filter = kSourceFilters + "|HTML File (*.htm)|*.htm|Rich Text File (*.rtf)|*.rtf|Any File (*)|*";
    saveDialog_.defaultExt = "bas";
    chooseFile = [this](bool save, const QString& proposed, int* filter) {
        FileDialogOptions& d = save ? saveDialog_ : openDialog_;
        d.fileName = proposed;
        d.filterIndex = 1;
        d.run = [this](QFileDialog& dialog) { return execDialog(dialog); };
        if (!(save ? ExecuteSaveDialog(d, this) : ExecuteOpenDialog(d, this))) return QString();
        if (filter) *filter = d.filterIndex;
        return d.fileName;
    };
    searchFolder = [this](const QString& caption, const std::vector<std::string>& names) {
        return SearchForFolder(caption, names);
    };
    execDialog = [](QDialog& d) { return d.exec(); };
    StartUpdateManager();

    if (pluginMgr_->Endpoint.IsOpen()) {
        pluginGate_ = new BusGate(pluginMgr_->Endpoint.fd(), [this] { pluginMgr_->ProcessMessages(); }, this);
    }
    pluginTimer_ = new QTimer(this);
    pluginTimer_->setInterval(500);
    connect(pluginTimer_, &QTimer::timeout, this, [this] { pluginMgr_->CheckPlugins(); });
    pluginTimer_->start();
    pluginToolbar_ = std::make_unique<TPluginToolbar>(*pluginMgr_);
    pluginToolbar_->LoadFromRegistry(registry_);
    RebuildPluginMenu();
    // A compile makes or removes the ".asm" and ".hex" plug-ins may need.
    connect(this, &TMainForm::compileFinished, this, [this] { UpdatePluginToolbarItems(); });
    OnApplicationActivation(*this, [this](bool active) {
        if (active) AppActivate();
    });
}

TMainForm::~TMainForm() {
    if (!closing_) SaveToRegistry();
    icd_.reset();  // ends a session's worker before the windows go
    if (programmerProcess_) {
        TProcess p;
        p.process = programmerProcess_;
        CloseProcess(p);
    }
    parser_.reset();
    if (pluginMgr_) pluginMgr_->Shutdown();
    db_.UserSymbols = nullptr;
    NoteUpdateAtExit();
    // The explorer window outlives the tabs' models by a moment: it must not look at them.
    explorerForm_->Explorer = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TMainForm::BuildPanes() {
    auto* programPane = new QWidget(this);
    programPane->setObjectName("PanelDockProgram");
    auto* pv = new QVBoxLayout(programPane);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    const TProgramTitle title = MakeProgramTitle(programPane, palette(), {24, 500, 112}, style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                                 "ProgramLabel", [this] { CloseFile(CurrentFileItem()); });
    readOnlyBadge_ = title.readOnlyBadge;
    programLabel_ = title.programLabel;
    pv->addWidget(title.strip);

    editor_ = new QsciScintilla(programPane);
    PrepareEditor(*editor_, *this);
    editor_->setEolMode(QsciScintilla::EolUnix);
    lexer_ = new BasicLexer(&db_, editor_);
    editor_->setLexer(lexer_);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    // Margin 1: navigation, duplicate and breakpoint marks; clicks there belong to the debugger.
    editor_->setMarginType(1, QsciScintilla::SymbolMargin);
    editor_->setMarginWidth(1, 18);
    editor_->setMarginSensitivity(1, true);
    editor_->setMarginMarkerMask(1, (1 << kMarkNavigation) | (1 << kMarkBreakpoint) | (1 << kMarkPosition));
    editor_->markerDefine(QsciScintilla::RightArrow, kMarkNavigation);
    editor_->setMarkerBackgroundColor(QColor(0, 0, 160), kMarkNavigation);
    editor_->markerDefine(QsciScintilla::Circle, kMarkBreakpoint);
    editor_->setMarkerBackgroundColor(QColor(200, 0, 0), kMarkBreakpoint);
    editor_->markerDefine(QsciScintilla::RightTriangle, kMarkPosition);
    editor_->setMarkerBackgroundColor(QColor(255, 200, 0), kMarkPosition);
    editor_->markerDefine(QsciScintilla::Background, kMarkErrorLine);
    connect(editor_, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == 1 && OnBreakpointClick) OnBreakpointClick(line + 1);
    });
    pv->addWidget(editor_);
    setCentralWidget(programPane);

    connect(editor_, &QsciScintilla::modificationChanged, this, [this](bool m) {
        if (!switching_) SetModified(m);
    });
    connect(editor_, &QsciScintilla::textChanged, this, [this] {
        if (switching_) return;
        if (errorLine_ > 0) SetErrorLine(0);  // an edit is a change of the text
        actSave_->setEnabled(true);
        actSaveAll_->setEnabled(true);
        sourceChanged_ = true;
        ScheduleParse();
    });
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int col) { ShowCaretPosition(line, col); });
    // The editor's status changes: caret, selection, scrolling.
    connect(editor_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) { EditorUpdated(updated); });
    connect(editor_, &QsciScintilla::selectionChanged, this, [this] {
        UpdateEditCommands();
        UpdatePluginToolbarItems();
        // While Shift selects, the plug-ins are told once, when Shift is released.
        if (!switching_ && !shiftSelecting_) OfferSelection();
    });
    connect(editor_, &QsciScintilla::SCN_CHARADDED, this, [this](int ch) {
        if (ch == ' ') ShowParamHint();
    });

    explorerDock_ = new QDockWidget("Code Explorer", this);
    explorerDock_->setObjectName("PanelDockExplorer");
    explorerForm_ = new TFormExplorer(db_, explorerDock_);
    explorerForm_->LoadFromRegistry(registry_);
    explorerDock_->setWidget(explorerForm_);
    addDockWidget(Qt::LeftDockWidgetArea, explorerDock_);
    explorerForm_->OnItemClick = [this](const TExplorerItem& node) {
        if (node.Kind == ekRegister && !node.IsGroup) {
            // A register: its page in the register view; the editor keeps its caret.
            sfrForm_->DeviceName = db_.Device;
            sfrForm_->ShowSFR(node.Registers);
            sfrForm_->show();
            editor_->setFocus();
            return;
        }
        int line = node.Line;
        if (node.InInclude) {
            if (!FileExists(Q(node.Path))) return;
            OpenFile(Q(node.Path));
        } else if (node.IsInclude) {
            OpenFile(Q(node.Path));
            return;
        }
        if (line <= 0) return;
        editor_->setCursorPosition(line - 1, 0);
        if (options_.AutoSelect) editor_->findFirst(Q(node.Name), false, false, true, false, true, line - 1, 0);
        else editor_->setFirstVisibleLine(line - 1);
        MarkLine(line);
        editor_->setFocus();
    };
    // The duplicate check after a jump leaves the jump's mark and the status alone; the next one
    // marks the duplicates again.
    explorerForm_->OnDuplicate = [this](int, int line) {
        if (!navigationMark_ && line > 0) editor_->markerAdd(line - 1, kMarkNavigation);
    };
    explorerForm_->OnCheckBegin = [this] {
        if (!navigationMark_) editor_->markerDeleteAll(kMarkNavigation);
    };
    explorerForm_->OnCheckEnd = [this] {
        if (!navigationMark_) {
            if (explorerForm_->HasDuplicates && StatusText() != "Duplicate(s) found")
                ShowStatus("Duplicate(s) found", msiDuplicates);
            else if (!explorerForm_->HasDuplicates && StatusText() == "Duplicate(s) found")
                ShowStatus(savedStatusText_, savedStatusImage_);
        }
        navigationMark_ = false;
    };

    resultsDock_ = new QDockWidget("Results", this);
    resultsDock_->setObjectName("PanelDockResults");
    resultsForm_ = new TFormResults(&results_, resultsDock_);
    resultsDock_->setWidget(resultsForm_);
    addDockWidget(Qt::BottomDockWidgetArea, resultsDock_);
    resultsForm_->OnItemClick = [this](const TResultsItem& item) { GotoResult(&item); };
    resultsForm_->OnVersionClick = [this] { EditVersionInfo(); };
    resultsForm_->OnToggle = [this] {
        if (auto* item = CurrentFileItem()) item->ResultsView = resultsForm_->PanelMode;
    };
    resultsDock_->hide();
    // A right click on a pane's title opens the pane's menu (its contents keep their own).
    auto titleMenu = [this](QDockWidget* dock, std::function<QMenu*()> menu) {
        dock->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(dock, &QWidget::customContextMenuRequested, this, [dock, menu](const QPoint& pos) {
            if (dock->widget() && pos.y() >= dock->widget()->geometry().top()) return;
            menu()->popup(dock->mapToGlobal(pos));
        });
    };
    titleMenu(explorerDock_, [this] { return explorerForm_->Menu(); });
    titleMenu(resultsDock_, [this] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction("Toggle View", this, [this] { ToggleResultsView(); })->setEnabled(resultsForm_->CanToggle());
        menu->addSeparator();
        menu->addAction("Close Results", this, [this] { HideResults(); });
        return menu;
    });

    hint_ = new TFormHint(db_, QString::fromStdString(env_.appFolder.string()), this);
    hint_->AllowedFolders = {QString::fromStdString((env_.appFolder / "help").string()),
                             QString::fromStdString((env_.appFolder / "Docs").string())};
    // A keyword's help opens where the window's help does.
    hint_->OpenUrl = [this](const QString& url) {
        if (openUrl) openUrl(QUrl(url));
    };
    // The hints of every window of the IDE, the main window's tool tips and the explorer's alike.
    ApplyHintLook(UIFontName());
    sfrForm_ = new TFormSFR(this);
    // Shown beside the editor from the code explorer, it is not made the active window: the
    // window manager would activate it after the editor took the focus, and the next keys would
    // go to the view instead of the program (the window is mapped with a user time of 0).
    sfrForm_->setAttribute(Qt::WA_ShowWithoutActivating);
    sfrForm_->OnInsertCodeAtCursor = [this] {
        // As a paste at the caret (the lines after the first come indented to its column), one
        // undoable edit that replaces a selection; the clipboard is left alone.
        QString text;
        for (const auto& l : sfrForm_->CodeLines) text += Q(l) + "\n";
        editor_->replaceSelectedText(text);
        RequestParse(false);
    };
    sfrForm_->OnGetCaretPos = [this](int& column, int& line) {
        int l = 0, c = 0;
        editor_->getCursorPosition(&l, &c);
        column = c + 1;
        line = l + 1;
    };

    BuildStatusPanels(*this, 348, "Ln 1 : Col 1", *this, statusIcon_, statusText_, statusCaret_, statusInfo_);
    ShowStatus("Ready", msiNeutral);
}

void TMainForm::BuildActions() {
    QStyle* s = style();
    const TActionMaker make{*this};
    actNew_ = make("&New", s->standardIcon(QStyle::SP_FileIcon), QKeySequence("Ctrl+N"), [this] { FileNew(); });
    actOpen_ = make("&Open", s->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence("Ctrl+O"), [this] {
        const QString file = chooseFile(false, {}, nullptr);
        if (!file.isEmpty()) OpenFileWithSideFile(file);
    });
    actSave_ = make("&Save", s->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence("Ctrl+S"),
                    [this] { DoFileSave(CurrentFileItem()); });
    actSaveAs_ = make("S&ave As...", {}, {}, [this] { DoFileSaveAs(CurrentFileItem()); });
    actSaveAll_ = make("Sa&ve All", {}, {}, [this] { DoFileSaveAll(); });
    actClose_ = make("C&lose Page", s->standardIcon(QStyle::SP_DialogCloseButton), QKeySequence("Ctrl+F4"),
                     [this] { CloseFile(CurrentFileItem()); });
    actCloseAll_ = make("Close &All", {}, {}, [this] { FileCloseAll(); });
    actPrintSetup_ = make("Print Set&up...", {}, {}, [this] { PrintSetup(); });
    actPrintPreview_ = make("Print Pre&view...", s->standardIcon(QStyle::SP_FileDialogContentsView), {},
                            [this] { ShowPrintPreview(); });
    actPrint_ = make("&Print", s->standardIcon(QStyle::SP_FileDialogDetailedView), QKeySequence("Ctrl+P"),
                     [this] { PrintWithDialog(); });
    // The Standard toolbar's Print: every page at once.
    actPrintAll_ = make("Print", s->standardIcon(QStyle::SP_FileDialogDetailedView), {}, [this] { PrintAll(); });
    actPrintAll_->setObjectName("SpeedPrint");
    actPrintAll_->setToolTip("Print");
    actExit_ = make("E&xit", {}, {}, [this] { close(); });
    actSave_->setEnabled(false);

    AddUndoRedoActions(make, editor_, [this] { UpdateEditCommands(); }, actUndo_, actRedo_);
    actCut_ = make("&Cut", QIcon::fromTheme("edit-cut"), QKeySequence("Ctrl+X"), [this] {
        CopySelection();
        editor_->removeSelectedText();
        RequestParse(false);
    });
    actCopy_ = make("C&opy", QIcon::fromTheme("edit-copy"), QKeySequence("Ctrl+C"), [this] { CopySelection(); });
    actPaste_ = make("&Paste", QIcon::fromTheme("edit-paste"), QKeySequence("Ctrl+V"), [this] { editor_->paste(); });
    actDelete_ = make("&Delete", {}, QKeySequence("Ctrl+Del"), [this] { editor_->removeSelectedText(); });
    actSelectAll_ = make("&Select All", {}, QKeySequence("Ctrl+A"), [this] { editor_->selectAll(); });
    actUpper_ = make("&Uppercase", {}, QKeySequence("Ctrl+F5"), [this] { ChangeCaseOfSelection(CaseCommand::Upper); });
    // Ctrl+Alt+F5 never reaches a program on X11: the key map makes it the switch to text console 5.
    actLower_ = make("&Lowercase", {}, QKeySequence("Ctrl+Shift+F5"), [this] { ChangeCaseOfSelection(CaseCommand::Lower); });
    actSentence_ = make("Capitalise &Sentence", {}, QKeySequence("Alt+F5"),
                        [this] { ChangeCaseOfSelection(CaseCommand::Sentence); });
    actWords_ = make("Capitalise &Words", {}, QKeySequence("Shift+F5"), [this] { ChangeCaseOfSelection(CaseCommand::Words); });
    actFind_ = make("&Find...", {}, QKeySequence("Ctrl+F"), [this] {
        QString text = editor_->selectedText().trimmed().isEmpty() ? QString() : editor_->selectedText();
        if (text.isEmpty()) {
            int line = 0, col = 0;
            editor_->getCursorPosition(&line, &col);
            text = editor_->wordAtLineIndex(line, col);
        }
        TFindDialog dlg(this, false, text.isEmpty() ? findText_ : text);
        connect(&dlg, &TFindDialog::findNext, this, [this](const QString& t, bool c, bool w, bool b) {
            findText_ = t;
            findCase_ = c;
            findWord_ = w;
            findBack_ = b;
            FindText(t, c, w, b);
        });
        execDialog(dlg);
    });
    actReplace_ = make("&Replace...", {}, QKeySequence("Ctrl+R"), [this] {
        int line = 0, col = 0;
        editor_->getCursorPosition(&line, &col);
        TFindDialog dlg(this, true, editor_->wordAtLineIndex(line, col));
        connect(&dlg, &TFindDialog::findNext, this, [this](const QString& t, bool c, bool w, bool b) { FindText(t, c, w, b); });
        connect(&dlg, &TFindDialog::replace, this, [this](const QString& t, const QString& r, bool all, bool c, bool w, bool b) {
            if (all) {
                int l = 0, cc = 0;
                editor_->getCursorPosition(&l, &cc);
                const int top = editor_->firstVisibleLine();
                // The whole text, each occurrence once.
                ReplaceInRange(*editor_, t, r, 0, editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), true, c, w, false);
                editor_->setCursorPosition(l, cc);
                editor_->setFirstVisibleLine(top);
            } else {
                if (editor_->hasSelectedText()) editor_->replaceSelectedText(r);
                FindText(t, c, w, b);
            }
        });
        execDialog(dlg);
    });
    actFindNext_ = make("Find &Next", {}, QKeySequence("F3"), [this] {
        if (!editor_->selectedText().trimmed().isEmpty()) findText_ = editor_->selectedText();
        if (!findText_.isEmpty()) FindText(findText_, findCase_, findWord_, findBack_);
        else actFind_->trigger();
    });
    actComment_ = make("Comment", {}, QKeySequence("Ctrl+B"), [this] { CommentLines(); });
    actComment_->setToolTip("Comment Line");
    actUncomment_ = make("Uncomment", {}, QKeySequence("Ctrl+Shift+B"), [this] { UncommentLines(); });
    actUncomment_->setToolTip("Uncomment Line");
    actIndent_ = make("Indent", {}, {}, [this] { editor_->SendScintilla(QsciScintillaBase::SCI_TAB); });
    actIndent_->setToolTip("Indent (Tab)");
    actOutdent_ = make("Outdent", {}, {}, [this] { editor_->SendScintilla(QsciScintillaBase::SCI_BACKTAB); });
    actOutdent_->setToolTip("Outdent (Shift+Tab)");

    actCompile_ = make("Compile", s->standardIcon(QStyle::SP_MediaPlay), QKeySequence(Qt::Key_F9), [this] { Compile(); });
    actCompileProgram_ = make("Compile and Program", s->standardIcon(QStyle::SP_DriveFDIcon), QKeySequence(Qt::Key_F10),
                              [this] { CompileAndProgram(); });
    actProgram_ = make("Program", s->standardIcon(QStyle::SP_ArrowUp), QKeySequence(Qt::Key_F11), [this] { ProgramKey(); });
    // F9 to F11 act without Shift and Ctrl; Alt does not matter.
    actCompile_->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::ALT | Qt::Key_F9)});
    actCompileProgram_->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_F10)});
    actProgram_->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_F11)});
    actCompile_->setToolTip("Compile Only (F9)");
    actCompileProgram_->setToolTip("Compile and Program (F10)");
    actProgram_->setToolTip("Program (F11)");
    // The toolbar's Program button programs the HEX that is there; without one it starts nothing
    // and asks nothing (F11 offers to compile first).
    actProgramButton_ = make("Program", actProgram_->icon(), {}, [this] { Program(GetCurrentFileWithExt(".hex"), db_.Device); });
    actProgramButton_->setToolTip("Program (F11)");

    actEditorOptions_ = make("&Editor Options...", {}, {}, [this] { ShowEditorOptions(); });
    actProgrammerOptions_ = make("Programmer Options...", {}, {}, [this] { ShowProgrammerOptions(); });
    actInstallProgrammer_ = make("&Install New Programmer...", {}, {}, [this] { ShowInstallProgrammer(); });
    actResults_ = make("&Results...", {}, {}, [this] {
        if (ResultsVisible()) HideResults();
        else if (CurrentFileItem() && resultsForm_->HasResults()) ShowResults(CurrentFileItem()->ResultsView);
        actResults_->setChecked(ResultsVisible());
    });
    actExplorer_ = make("Code E&xplorer...", {}, {}, [this] {
        explorerDock_->setVisible(explorerDock_->isHidden());
        actExplorer_->setChecked(!explorerDock_->isHidden());
    });
    // Both carry a check mark while their pane is shown (set as a menu opens).
    actResults_->setCheckable(true);
    actExplorer_->setCheckable(true);
    actAbout_ = make("&About...", {}, {}, [this] { ShowAbout(); });
    actHelp_ = make("Help &Topics...", {}, QKeySequence(Qt::Key_F1), [this] { ShowHelpFile(); });
    actIcdToolbar_ = new QAction("In Circuit Debug (ICD)", this);
    actIcdToolbar_->setObjectName("ViewICDToolbar");
    actIcdToolbar_->setCheckable(true);
    actIcdToolbar_->setEnabled(false);  // the debugger wires itself in here
    // The entry keeps its place in the Toolbars menu but is never shown: no command of the IDE
    // starts a debugging session, so the debugger's toolbar and explorer stay out of the user's way.
    actIcdToolbar_->setVisible(false);
}

void TMainForm::BuildMenus() {
    QMenu* file = AddFileMenu(*menuBar(), StandardActions());
    file->addSeparator();
    recentMenu_ = file->addMenu("&Reopen");
    recentMenu_->setObjectName("FileReopen");
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentMenu(); });
    file->addSeparator();
    for (QAction* a : {actPrintSetup_, actPrintPreview_, actPrint_}) file->addAction(a);
    file->addSeparator();
    file->addAction(actExit_);

    QMenu* edit = AddEditMenu(*menuBar(), StandardActions());
    QMenu* caseMenu = edit->addMenu("Change C&ase");
    for (QAction* a : {actUpper_, actLower_, actSentence_, actWords_}) caseMenu->addAction(a);
    edit->addSeparator();
    for (QAction* a : {actFind_, actReplace_, actFindNext_}) edit->addAction(a);
    edit->addSeparator();
    for (QAction* a : {actComment_, actUncomment_}) edit->addAction(a);
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateEditCommands(); });

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("PopView");
    view->addAction(actResults_);
    view->addAction(actExplorer_);
    connect(view, &QMenu::aboutToShow, this, [this] {
        CheckShownPanes();
    });
    view->addSeparator();
    view->addAction(actProgrammerOptions_);
    view->addAction(actEditorOptions_);
    view->addSeparator();
    toolbarsMenu_ = view->addMenu("&Toolbars");
    toolbarsMenu_->setObjectName("PopToolbars");
    connect(toolbarsMenu_, &QMenu::aboutToShow, this, [this] {
        toolbarsMenu_->clear();
        FillToolbarsMenu(*toolbarsMenu_);
    });
    pluginMenu_ = view->addMenu("Plu&gin");
    pluginMenu_->setObjectName("ViewPlugin");
    connect(pluginMenu_, &QMenu::aboutToShow, this, [this] { RebuildPluginMenu(); });

    BuildHelpMenu(menuBar()->addMenu("&Help"));

    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.setObjectName("PopProgram");
        menu.addMenu(pluginMenu_);
        AddPluginParamMenu(menu);
        menu.addSeparator();
        for (QAction* a : {actCut_, actCopy_, actPaste_, actDelete_, actSelectAll_}) menu.addAction(a);
        QMenu* c = menu.addMenu("Change C&ase");
        for (QAction* a : {actUpper_, actLower_, actSentence_, actWords_}) c->addAction(a);
        for (QAction* a : {actFind_, actReplace_, actSave_}) menu.addAction(a);
        CheckShownPanes();
        menu.addAction(actResults_);
        menu.addAction(actExplorer_);
        menu.addAction(actClose_);
        int line = editor_->lineAt(pos), col = 0;
        if (line < 0) editor_->getCursorPosition(&line, &col);
        const std::string file = DebugFileName();
        if (!file.empty() && icd_->HasBreakpoint(file, line + 1)) {
            menu.addSeparator();
            menu.addAction("Breakpoint &Properties...", this, [this, line] { BreakpointProperties(line + 1); });
        }
        UpdateEditCommands();
        menu.exec(editor_->mapToGlobal(pos));
    });
}

void TMainForm::FillToolbarsMenu(QMenu& menu) {
    auto caption = [this](QToolBar* t) {
        return t == toolbarHistory_ ? QString("Explorer History") : t == toolbarPlugin_ ? QString("Plugin") : t->windowTitle();
    };
    AddToolbarToggles(menu, {toolbarStandard_, toolbarEdit_, toolbarCompile_}, caption);
    menu.addAction(actIcdToolbar_);
    AddToolbarToggles(menu, {toolbarHistory_, toolbarPlugin_}, caption);
    // The plug-in toolbar can be shown only while it has buttons.
    menu.actions().last()->setEnabled(pluginToolbar_->ButtonCount() > 0);
    menu.addSeparator();
    // The toolbar options, each applied at once (a null entry stands for a separator).
    const std::pair<const char*, bool*> toggles[] = {{"Large Icons", &options_.KVXLargeIcons},
                                                     {"Gray Icons", &options_.KVXGrayIcons},
                                                     {"Show Captions", &options_.KVXShowCaptions},
                                                     {nullptr, nullptr},
                                                     {"Lock Toolbars", &options_.LockToolbar}};
    for (const auto& [text, option] : toggles) {
        if (!text) {
            menu.addSeparator();
            continue;
        }
        AddOptionToggle(menu, text, *option, [this, option = option](bool on) {
            *option = on;
            ApplyEditorOptions();
        });
    }
    menu.addAction("Customise Plugin Toolbar...", this, [this] { ShowPluginToolbarDialog(); });
}

QMenu* TMainForm::createPopupMenu() {
    // A right click on a toolbar offers what View > Toolbars does.
    auto* menu = new QMenu(this);
    FillToolbarsMenu(*menu);
    return menu;
}

TStandardActions TMainForm::StandardActions() const {
    return {actNew_, actOpen_, actSave_, actSaveAs_, actSaveAll_, actClose_, actCloseAll_,
            actUndo_, actRedo_, actCut_, actCopy_, actPaste_, actDelete_, actSelectAll_};
}

void TMainForm::BuildToolbars() {
    toolbarStandard_ = AddStandardToolbar(*this, StandardActions());
    toolbarStandard_->addSeparator();
    toolbarStandard_->addAction(actPrintAll_);

    toolbarEdit_ = addToolBar("Edit");
    toolbarEdit_->setObjectName("ToolbarEdit");
    for (QAction* a : {actFind_, actReplace_, actIndent_, actOutdent_, actComment_, actUncomment_}) toolbarEdit_->addAction(a);
    toolbarEdit_->hide();

    toolbarCompile_ = addToolBar("Compile and Program");
    toolbarCompile_->setObjectName("ToolbarCompileProgram");
    toolbarCompile_->addAction(actCompile_);
    toolbarCompile_->addAction(actCompileProgram_);
    programmerMenu_ = new QMenu(this);
    programmerMenu_->setObjectName("SpeedProgram");
    connect(programmerMenu_, &QMenu::aboutToShow, this, [this] { UpdateProgrammerMenu(); });
    AddDropDownButton(*toolbarCompile_, *actProgramButton_, *programmerMenu_);

    BuildHistoryToolbar();

    toolbarPlugin_ = addToolBar("Plugin Toolbar");
    toolbarPlugin_->setObjectName("ToolbarPlugin");
    toolbarPlugin_->hide();

    tabs_ = AddTabStrip(*this, toolbarTab_, kUntitledName);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (switching_ || index < 0 || index == current_) return;
        if (auto* item = CurrentFileItem()) PushHistory(Q(item->FileName));
        StoreEditorState();
        current_ = index;
        activationNotice_ = true;
        RestoreEditorState();
    });
    toolbarStandard_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbarCompile_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// ---------------------------------------------------------------------------------------------
// Start-up, settings, closing

void TMainForm::Start(const QString& commandLineFile) {
    LoadFromRegistry(commandLineFile);
    // The default source folder is where both file dialogs first open; afterwards each opens
    // where its last file was chosen.
    if (options_.DefaultSourceEnabled) openDialog_.initialDir = saveDialog_.initialDir = Q(options_.DefaultSourceFolder);
    // The plug-in toolbar comes back as it was left only while it has buttons.
    if (pluginToolbar_->ButtonCount() == 0) toolbarPlugin_->hide();
    ApplyEditorOptions();
    if (items_.empty()) NewUntitled();
    LoadAllSideFiles();
    // The user's library keywords are read before the shipped database, so that they win.
    library_.Scan(db_, env_.folders.GetLibraryFolder());
    db_.LoadDatabases();
    if (db_.DatabaseLoadFailed)
        statusInfo_->setText(db_.DatabaseRestored ? " Database load error - recovered from backup"
                                                  : " Critical database load error - unable to recover");
    if (db_.UserLoadFailed)
        statusInfo_->setText(db_.UserRestored ? " User database load error - recovered from backup"
                                              : " Critical user database load error - unable to recover");
    editor_->recolor();
    RequestParse(true);
    // The plug-ins marked to start on their own start shortly after the window is up.
    QTimer::singleShot(500, this, [this] { pluginMgr_->RunAutoStartPlugins(); });
    editor_->setFocus();
    // The restored caret was scrolled into a view the editor had before the window was laid out
    // (a few pixels wide): at the end of a long line it left the text scrolled sideways.
    scrollCaretPending_ = true;
}

void TMainForm::ScrollCaretIntoView() {
    if (!scrollCaretPending_) return;
    editor_->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
    editor_->ensureCursorVisible();
}

void TMainForm::ApplyEditorOptions() {
    QFont font(EditorFontFamily(options_.FontName), options_.FontSize);
    font.setStyleHint(QFont::Monospace);
    lexer_->setDefaultFont(font);
    for (int style = 0; style < 32; ++style) {
        QFont f = font;
        f.setBold(lexer_->font(style).bold());
        f.setItalic(lexer_->font(style).italic());
        f.setUnderline(lexer_->font(style).underline());
        lexer_->setFont(f, style);
    }
    ApplyHighlighter();  // after the fonts: it copies the styles into their case variants
    ApplyEditorLayout(*editor_, {options_.ShowLineNumbers, options_.ShowRightGutter, options_.RightGutterWidth, options_.TabWidth,
                                 options_.SpaceToTab, options_.AutoIndent, options_.SmartTab});
    // Large Icons reaches the command toolbars; the History toolbar keeps its small images, as the
    // tab row does.
    const int icon = ToolbarIconSize(options_.KVXLargeIcons);
    for (QToolBar* t : {toolbarStandard_, toolbarEdit_, toolbarCompile_, toolbarPlugin_, icd_->Toolbar()})
        t->setIconSize(QSize(icon, icon));
    const int small = ToolbarIconSize(false);
    toolbarHistory_->setIconSize(QSize(small, small));
    for (QToolBar* t : {toolbarStandard_, toolbarEdit_, toolbarCompile_, toolbarHistory_, toolbarPlugin_, icd_->Toolbar()})
        t->setMovable(!options_.LockToolbar);
    for (QToolBar* t : {toolbarStandard_, toolbarEdit_, toolbarCompile_, toolbarHistory_, toolbarPlugin_})
        ApplyGrayIcons(t, options_.KVXGrayIcons);
    ApplyToolbarCaptions();
    UpdateCaption();
}

void TMainForm::ApplyToolbarCaptions() {
    // Captions go on the toolbars whose commands are words: compiling, the plug-ins and debugging.
    for (QToolBar* t : {toolbarCompile_, toolbarPlugin_, icd_->Toolbar()})
        t->setToolButtonStyle(options_.KVXShowCaptions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void TMainForm::ApplyHighlighter() { ApplyHighlightAttributes(*lexer_, options_.Attributes, lexer_->defaultFont()); }

void TMainForm::LoadFromRegistry(const QString& commandLineFile) {
    RestoreToolbarState(registry_, kToolbarsKey, *this);
    // The tab strip keeps the last row to itself, whatever layout was saved (an older one put the
    // debugger's toolbar beside it).
    removeToolBar(toolbarTab_);
    addToolBarBreak();
    addToolBar(toolbarTab_);
    toolbarTab_->show();
    if (icd_) {
        // A layout saved by an older version may show the debugger's toolbar and dock: they stay
        // hidden, as the menu entry that would show them is.
        icd_->Toolbar()->hide();
        icdDock_->hide();
        const QSignalBlocker block(actIcdToolbar_);
        actIcdToolbar_->setChecked(false);
    }
    firstUse_ = registry_.ReadBool(kRoot, "QBSFTU").value_or(true);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    QRect g(screen.width() / 16, screen.height() / 8, (screen.width() / 16) * 14, (screen.height() / 12) * 8);
    const bool maximised = ReadWindowPlacement(registry_, kWindowKey, g);
    setGeometry(g);
    if (maximised || firstUse_) setWindowState(windowState() | Qt::WindowMaximized);

    fileHistory_.Clear();
    for (const std::string& v : ReadFileHistory(registry_, kHistoryKey)) fileHistory_.Append(v);

    if (options_.OpenLastFile) {
        for (const std::string& v : ReadOpenFiles(registry_, kItemsKey)) {
            const QString path = Q(v);
            if (!FileExists(path) || FindFileItem(path)) continue;
            NewTab(path);
            AddToFileHistory(path);
        }
    }
    const QString arg = commandLineFile.trimmed();
    if (!arg.isEmpty()) {
        if (FileExists(arg)) {
            if (!ActivateFile(arg)) NewTab(arg);
            AddToFileHistory(Canonical(arg));
        }
    } else if (auto last = registry_.ReadString(kEditorKey, "LastFile")) {
        ActivateFile(Q(*last));
    }
    if (firstUse_) updateManager_->SetConnectionMode(TDupManagerInterface::kFirstUseConnectionMode);
    if (firstUse_ && !compiler_.Exists() && !compiler_.LocateInstalled()) ShowProgrammerOptions();
    UpdateCaption();
}

void TMainForm::SaveToRegistry() {
    if (icd_) icd_->Explorer()->ICD().SaveSettings(registry_);
    registry_.WriteBool(kRoot, "QBSFTU", false);
    registry_.WriteString(kInstallKey, "Context", "Tarvel IDE ");
    registry_.WriteString(kInstallKey, "Instance", "TarvelIDE");
    registry_.WriteString(kInstallKey, "Compiler", compiler_.Folder.string());
    registry_.WriteString(kInstallKey, "IDE", env_.appFolder.string());
    registry_.WriteString(kInstallKey, "Plugin", env_.folders.GetAppPluginFolder().string());
    registry_.WriteString(kInstallKey, "PluginQBP", env_.folders.GetUserPluginFolder().string());
    registry_.WriteString(kInstallKey, "LibraryUser", env_.folders.GetLibraryFolder().string());
    SaveToolbarState(registry_, kToolbarsKey, *this);
    WriteWindowPlacement(registry_, kWindowKey, isMaximized(), geometry());
    WriteFileHistory(registry_, kHistoryKey, fileHistory_.Items());
    for (int n = 0; registry_.ValueExists(kItemsKey, std::to_string(n)); ++n) registry_.DeleteValue(kItemsKey, std::to_string(n));
    registry_.CreateKey(kItemsKey);
    for (int i = 0; i < closedFiles_.size(); ++i) registry_.WriteString(kItemsKey, std::to_string(i), closedFiles_[i].toStdString());
    registry_.WriteString(kEditorKey, "LastFile", lastFile_.toStdString());
    options_.SaveToRegistry(registry_);
    explorerForm_->SaveToRegistry(registry_);
    compiler_.SaveToRegistry(registry_);
    programmer_.SaveToRegistry(registry_);
    std::string error;
    db_.SaveToRegistry(registry_, &error);
    // A settings file that cannot be written is reported once; the IDE still closes.
    if (!registry_.Save(&error) && !closing_)
        statusInfo_->setText(" Settings not saved: " + Q(error));
    else if (!error.empty())
        qWarning("TarvelIDE: %s", error.c_str());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window is disabled while a compile runs, but the window manager's close (the title
    // bar's button, Alt+F4) still comes: it is refused, as the disabled window refuses the rest.
    // The compile's end needs its file's tab, and writes the side file.
    if (compiling_) {
        event->ignore();
        return;
    }
    if (closing_) {
        // The questions of the accepted close covered every edit; one made since asks again.
        if (AnyTabModified() && !CloseAllTabs()) {
            event->ignore();
            return;
        }
        event->accept();
        return;
    }
    if (icd_ && !icd_->ConfirmShutdown()) {
        event->ignore();
        return;
    }
    closeAsking_ = true;
    while (parser_ && parser_->Running()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    SaveAllSideFiles();
    if (auto* item = CurrentFileItem()) lastFile_ = Q(item->FileName);
    const bool closed = CloseAllTabs();
    closeAsking_ = false;
    if (!closed) {
        event->ignore();
        return;
    }
    // A file handed over by a later start while the questions were up: the user wants it open,
    // so the window stays whole (its parse, plug-ins and settings untouched) and opens it.
    if (instance_ && instance_->HandOverWaiting()) {
        event->ignore();
        HandleHandOver();
        if (items_.empty()) NewUntitled();
        return;
    }
    pluginToolbar_->SaveToRegistry(registry_);
    pluginMgr_->Shutdown();
    SaveToRegistry();
    closing_ = true;
    event->accept();
}

bool TMainForm::AnyTabModified() {
    StoreEditorState();
    for (const auto& item : items_)
        if (item->Modified) return true;
    return false;
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // An older setting may leave the loader's folder undefined while the shipped one is there.
    CheckLoader();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && checkAfterDialog_ && !dialogWatched_)
        QTimer::singleShot(0, this, [this] { CheckAfterDialog(); });
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && hint_ && hint_->isVisible() &&
        !hint_->isActiveWindow())
        hint_->HideHint();
}

void TMainForm::AppActivate() {
    // Coming back while a question or dialog of this window is open (the question of an earlier
    // return, the close's own questions, which look at every file) asks nothing more, but brings
    // that window to the front: it may have come up while another program had the focus. A
    // question asked from here would stand over the open one and about the same file. The check
    // runs once the dialog has gone (unless the window is closing).
    QWidget* modal = QApplication::activeModalWidget();
    if (checkingChanges_ || closeAsking_ || modal) {
        if (modal) {
            modal->raise();
            modal->activateWindow();
            if (!checkingChanges_ && !closeAsking_) WaitForDialog(modal);
        }
        return;
    }
    checkAfterDialog_ = false;
    if (items_.empty() || compiling_) return;
    checkingChanges_ = true;
    TTabItem* current = CurrentFileItem();
    if (ReloadIfChanged(current)) RestoreEditorState();
    // Every other file once: the current one has had its question for this return.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() != current) ReloadIfChanged(items_[i].get());
    checkingChanges_ = false;
}

void TMainForm::WaitForDialog(QWidget* modal) {
    checkAfterDialog_ = true;
    if (dialogWatched_ == modal) return;
    dialogWatched_ = modal;
    // The dialog may go (a box, a dialog made for one showing) or only hide (one kept for the
    // next): either ends its wait.
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, [this, modal] {
        if (dialogWatched_ != modal) return;
        dialogWatched_ = nullptr;
        DialogGone();
    });
}

void TMainForm::DialogGone() {
    if (dialogWatched_) dialogWatched_->removeEventFilter(this);
    dialogWatched_ = nullptr;
    // From the event loop: the dialog's own exec has still to return.
    QTimer::singleShot(0, this, [this] { CheckAfterDialog(); });
}

void TMainForm::CheckAfterDialog() {
    if (!checkAfterDialog_ || closing_) return;
    // The dialog under it (Editor Options under its folder dialog) holds the check in turn.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        WaitForDialog(modal);
        return;
    }
    // The window manager gives the focus back to the main window a moment after the dialog has
    // gone; the check runs once it has come (`changeEvent`), or at the next return from another
    // program, whichever is first.
    if (isActiveWindow()) AppActivate();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialogWatched_ && event->type() == QEvent::Hide) {
        DialogGone();
        return false;
    }
    if (watched == editor_ || watched == editor_->viewport()) {
        const auto isNavigationKey = [](int key) {
            return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
                   key == Qt::Key_Left || key == Qt::Key_Right;
        };
        if (event->type() == QEvent::MouseButtonPress) SetErrorLine(0);
        // Until the user acts in the editor, each new size of its view brings the restored caret
        // into view from the left edge; the editor learns its size after this filter, hence queued.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            scrollCaretPending_ = false;
        if (event->type() == QEvent::Resize && watched == editor_->viewport() && scrollCaretPending_)
            QMetaObject::invokeMethod(this, [this] { ScrollCaretIntoView(); }, Qt::QueuedConnection);
        if (event->type() == QEvent::MouseButtonRelease && watched == editor_->viewport()) {
            shiftSelecting_ = false;
            OfferSelection();
        }
        // F1 in the editor is the keyword's help, not the window's Help Topics.
        if (event->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
                event->accept();
                return true;
            }
            // Any other key of an enabled menu item runs the item, as the menus take their keys
            // first: the editor would take Ctrl+Del as its own "delete the next word".
            if (MenusTakeKey(*menuBar(), *k, [this] { UpdateEditCommands(); })) return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            shiftSelecting_ = (k->modifiers() & Qt::ShiftModifier) != 0;
            if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
                KeywordHelpKey();
                return true;
            }
            // The copy and cut keys are the Edit menu's, not the editor's own: the copy carries the
            // shown case and an RTF twin.
            if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut)) {
                (k->matches(QKeySequence::Copy) ? actCopy_ : actCut_)->trigger();
                return true;
            }
            if (k->key() == Qt::Key_Escape && hint_->isVisible()) hint_->HideHint();
            // After a jump from the explorer, moving on puts the duplicate marks back in place of
            // the jump's mark once a parse has completed.
            if (isNavigationKey(k->key()) && !ParseRunning() && parseCompleted_ && explorerForm_->HasDuplicates) {
                navigationMark_ = false;
                explorerForm_->CheckDuplicates();
                parseCompleted_ = false;
            }
            if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::ControlModifier) {
                if (auto* item = CurrentFileItem()) PushHistory(Q(item->FileName));
                StoreEditorState();
                const int next = NextTabIndex(current_, TabCount());
                current_ = next;
                SetCurrentTabQuietly(*tabs_, next, switching_);
                activationNotice_ = true;
                RestoreEditorState();
                return true;
            }
        }
        if (event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            // A selection made with Shift is offered to the plug-ins once, when Shift goes up.
            if (shiftSelecting_ && !(k->modifiers() & Qt::ShiftModifier)) {
                shiftSelecting_ = false;
                OfferSelection();
            }
            // The browser keys move through the explorer history as its toolbar does.
            if (k->key() == Qt::Key_Back) actBack_->trigger();
            if (k->key() == Qt::Key_Forward) actForward_->trigger();
        }
        const bool dropped = HandleFileDrop(event, [this](const QStringList& paths) {
            // The file the user was in goes on the explorer history, as for any open: Back
            // returns to it, and the Forward list is emptied.
            if (paths.isEmpty()) return;
            if (auto* item = CurrentFileItem()) PushHistory(Q(item->FileName));
            StoreEditorState();
            for (const QString& path : paths) {
                if (FileExists(path) && !FindFileItem(path)) {
                    NewTab(path);
                    AddToFileHistory(Canonical(path));
                }
            }
        });
        if (dropped) return true;
    }
    if (watched == statusText_ && event->type() == QEvent::MouseButtonPress) ToggleResultsView();
    if (compiling_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc while the driver runs is its Cancel button.
        compiler_.Console.Cancel();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QMessageBox::StandardButton TMainForm::Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
    return ask(icon, text, buttons);
}

// ---------------------------------------------------------------------------------------------
// The single-instance hand-over

void TMainForm::AttachInstance(TApplicationInstance* instance) {
    instance_ = instance;
    if (!instance_ || !instance_->Listen()) return;
    instanceGate_ = new BusGate(instance_->Endpoint().fd(), [this] {
        while (auto m = instance_->Endpoint().Receive(0)) {
            if (m->replyWanted) instance_->Endpoint().Reply(*m, m->name == kInstanceMessage);
            if (m->name == kInstanceMessage) HandleHandOver();
        }
    }, this);
    // A later start may have written before this window listened.
    HandleHandOver();
}

void TMainForm::HandleHandOver() {
    // While the close asks its questions the hand-over waits for their outcome (closeEvent takes
    // it); once the close is accepted it stays in the block, and the start that wrote it, which
    // waits for it to be taken, starts again once this IDE has ended. A compile holds its tab
    // and its outcome until it ends: the hand-over waits for that too (Compile takes it then).
    if (!instance_ || closeAsking_ || closing_ || compiling_) return;
    bool any = false;
    while (auto name = instance_->TakeHandOver()) {
        any = true;
        const QString path = Q(*name);
        if (FileExists(path)) OpenFile(path);
    }
    if (any) BringToFront(*this);
}

// ---------------------------------------------------------------------------------------------
// Files and tabs

int TMainForm::TabCount() const { return static_cast<int>(items_.size()); }
TMainForm::TTabItem* TMainForm::FileItemAt(int index) const {
    return index >= 0 && index < TabCount() ? items_[index].get() : nullptr;
}
TMainForm::TTabItem* TMainForm::CurrentFileItem() const { return FileItemAt(current_); }
QString TMainForm::TabCaption(int index) const { return tabs_->tabText(index); }
QString TMainForm::TabFileName(int index) const { return FileItemAt(index) ? Q(FileItemAt(index)->FileName) : QString(); }
QString TMainForm::GetCurrentFileName() const { return CurrentFileItem() ? Q(CurrentFileItem()->FileName) : QString(); }

QString TMainForm::GetCurrentFileWithExt(const QString& ext) const {
    if (!CurrentFileItem()) return {};
    return Q(CurrentFileItem()->CompanionFile(ext.toStdString()));
}

std::string TMainForm::GetCurrentDevice() const {
    const TTabItem* item = CurrentFileItem();
    return item && item->Explorer ? item->Explorer->Device : std::string();
}

int TMainForm::IndexOfItem(const TTabItem* item) const {
    for (int i = 0; i < TabCount(); ++i)
        if (items_[i].get() == item) return i;
    return -1;
}

TMainForm::TTabItem* TMainForm::FindFileItem(const QString& path) const {
    if (path.isEmpty()) return nullptr;
    const QString wanted = Canonical(path);
    for (const auto& item : items_)
        if (Q(item->FileName) == wanted) return item.get();
    return nullptr;
}

TMainForm::TTabItem* TMainForm::MakeItem(const QString& path) {
    auto item = std::make_unique<TTabItem>();
    item->Explorer = std::make_unique<TExplorer>(db_);
    const QString name = path == kUntitledName ? path : Canonical(path);
    if (!item->LoadFromFile(name.toStdString()))
        ShowStatus("Unable to read " + name + ": " + Q(item->LastError), msiFailure);
    TTabItem* raw = item.get();
    items_.push_back(std::move(item));
    return raw;
}

void TMainForm::AddTabItem(TTabItem* item) {
    switching_ = true;
    const QString caption = Q(RemoveFileExt(item->Name).string());
    tabs_->addTab(caption);
    tabs_->setTabToolTip(TabCount() - 1, Q(item->FileName));
    switching_ = false;
}

void TMainForm::RefreshTabCaptions() {
    for (int i = 0; i < TabCount(); ++i) {
        tabs_->setTabText(i, TabText(Q(RemoveFileExt(items_[i]->Name).string()), items_[i]->Modified));
        tabs_->setTabToolTip(i, Q(items_[i]->FileName));
    }
}

void TMainForm::NewTab(const QString& path) {
    StoreEditorState();
    ClearEditorMarks();
    TTabItem* item = MakeItem(path);
    switching_ = true;
    ShowDocument(*editor_, item->document);
    SetEditorText(*editor_, item->Text);
    editor_->setModified(false);
    switching_ = false;
    item->Modified = false;
    AddTabItem(item);
    current_ = TabCount() - 1;
    SetCurrentTabQuietly(*tabs_, current_, switching_);
    RestoreEditorState();
}

void TMainForm::SelectTab(int index) {
    if (index < 0 || index >= TabCount()) return;
    if (index != current_) StoreEditorState();
    current_ = index;
    SetCurrentTabQuietly(*tabs_, index, switching_);
    activationNotice_ = true;
    RestoreEditorState();
}

bool TMainForm::ActivateFile(const QString& path) {
    TTabItem* item = FindFileItem(path);
    if (!item) return false;
    if (item != CurrentFileItem()) SelectTab(IndexOfItem(item));
    return true;
}

void TMainForm::OpenFile(const QString& path) {
    if (auto* item = CurrentFileItem()) PushHistory(Q(item->FileName));
    StoreEditorState();
    if (!ActivateFile(path)) {
        NewTab(path);
        if (!FileExists(path)) InsertFileHeader(path);
    }
    editor_->setFocus();
}

void TMainForm::OpenFileWithSideFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StoreEditorState();
    if (!ActivateFile(path)) {
        NewTab(path);
        AddToFileHistory(Canonical(path));
        CurrentFileItem()->LoadSideFile();
    }
    QApplication::restoreOverrideCursor();
    RestoreEditorState();
}

void TMainForm::StoreEditorState() {
    TTabItem* item = CurrentFileItem();
    if (!item || switching_) return;
    int line = 0, col = 0;
    editor_->getCursorPosition(&line, &col);
    item->CaretX = col + 1;
    item->CaretY = line + 1;
    item->Modified = editor_->isModified();
    item->Text = ApplyCommitFormat(*item, EditorText(*editor_));
    item->reloadPending = false;
    item->ResultsVisible = ResultsVisible();
    item->ResultsView = resultsForm_->PanelMode;
    item->StatusMessage = statusText_->text().toStdString();
    item->StatusImage = statusImage_;
}

void TMainForm::RestoreEditorState() {
    TTabItem* item = CurrentFileItem();
    if (item) {
        switching_ = true;
        ShowDocument(*editor_, item->document);
        if (item->reloadPending) {
            SetEditorText(*editor_, item->Text);
            editor_->setModified(false);
            item->reloadPending = false;
        }
        switching_ = false;
        // Only now does the editor show the item's own document, which a reload must replace.
        ReloadIfChanged(item);
        switching_ = true;
        ApplyHighlighter();
        editor_->setCursorPosition(std::max(0, item->CaretY - 1), std::max(0, item->CaretX - 1));
        editor_->ensureCursorVisible();
        // The editor tells of a caret move only within one document: the panel follows the switch here.
        ShowCaretPosition(item->CaretY - 1, item->CaretX - 1);
        switching_ = false;
        if (!item->IsUntitled()) resultsForm_->LoadResults(item->FileName);
        else {
            results_.Clear();
            resultsForm_->RefreshResults();
        }
        resultsForm_->ShowPanel(item->ResultsView);
        if (!item->HasResultFile()) {
            item->StatusMessage = "Ready";
            item->StatusImage = 0;
            item->ResultsVisible = false;
        }
        SetModified(editor_->isModified());
        ShowStatus(Q(item->StatusMessage), item->StatusImage);
        resultsForm_->SetVersionText(item->VersionEnable ? item->GetVersionText() : std::string());
        if (!item->HasResultFile() || !item->ResultsVisible) HideResults();
        else if (!ResultsVisible()) ShowResults(item->ResultsView);
        UpdateCaption();
        ClearEditorMarks();
        SetErrorLine(0);
        RepaintLineColours();
        db_.UserSymbols = &item->UserSymbols;
        db_.SetDevice(item->Explorer->Device.empty() ? db_.DefaultDevice : item->Explorer->Device);
        explorerForm_->Explorer = item->Explorer.get();
        explorerForm_->RebuildTree();
        RequestParse(false);
        if (activationNotice_) {
            activationNotice_ = false;
            pluginMgr_->Notify(2);
        }
    }
    UpdateEditCommands();
}

bool TMainForm::ReloadIfChanged(TTabItem* item) {
    fs::file_time_type onDisk;
    if (!item || !item->ChangedOnDisk(&onDisk)) return false;
    const bool isCurrent = item == CurrentFileItem();
    const bool modified = isCurrent && !switching_ ? editor_->isModified() : item->Modified;
    // Unsaved edits are never dropped without asking, whatever the prompt option says.
    if (modified || options_.FileChangePrompt) {
        if (Ask(QMessageBox::Information, "The date or time stamp for " + Q(item->FileName) + " has changed. Reload?",
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            // The edits stay; this change on disk has had its question. The box took the focus, and
            // the desktop's giving it back is a new activation: without this it would ask again at
            // once, for ever.
            item->LastWriteTime = onDisk;
            item->HasTime = true;
            return false;
        }
    }
    const int caretX = item->CaretX, caretY = item->CaretY;
    if (!item->LoadFromFile(item->FileName)) return false;
    item->CaretX = caretX;
    item->CaretY = caretY;
    if (isCurrent && !switching_) {
        switching_ = true;
        SetEditorText(*editor_, item->Text);
        editor_->setModified(false);
        editor_->setCursorPosition(caretY - 1, caretX - 1);
        switching_ = false;
        SetModified(false);
    } else {
        item->reloadPending = true;
    }
    return true;
}

bool TMainForm::ReloadChangedFiles() {
    bool any = false;
    for (auto& item : items_)
        if (ReloadIfChanged(item.get())) any = true;
    return any;
}

QString TMainForm::ItemText(TTabItem& item) const {
    if (&item == CurrentFileItem()) return EditorText(*editor_);
    return Q(item.Text);
}

std::string TMainForm::ApplyCommitFormat(TTabItem& item, const QString& text) {
    if (!options_.CommitFormat || text.isEmpty()) return text.toStdString();
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
    // The item's own words give the spellings, whichever tab is shown.
    if (&item == CurrentFileItem()) {
        WithCommitSymbols(item, [&] { lines = CommitFormat(lines, db_.SymbolFormat, db_.SymbolAutoChange, &db_); });
    } else {
        TSymTable* active = std::exchange(db_.UserSymbols, &item.UserSymbols);
        lines = CommitFormat(lines, db_.SymbolFormat, db_.SymbolAutoChange, &db_);
        db_.UserSymbols = active;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void TMainForm::CommitFormatting(TTabItem& item) {
    TTabItem* current = CurrentFileItem();
    const bool isCurrent = &item == current;
    if (!options_.CommitFormat || (!isCurrent && !current)) return;
    const bool wasSwitching = switching_;
    switching_ = true;
    const TDocumentVisit visit(*editor_, item.document, isCurrent || !current ? nullptr : &current->document);
    const std::vector<std::string> lines = EditorLines();
    // The item's own words give the spellings, whichever tab is shown.
    std::vector<std::string> formatted;
    WithCommitSymbols(item, [&] { formatted = CommitFormat(lines, db_.SymbolFormat, db_.SymbolAutoChange, &db_); });
    std::vector<int> changed;
    for (std::size_t i = 0; i < lines.size() && i < formatted.size(); ++i)
        if (formatted[i] != lines[i]) changed.push_back(static_cast<int>(i));
    if (!changed.empty()) {
        // Only letter case changes, so the caret and the selection stay where they were.
        int line = 0, index = 0, l1 = -1, i1 = -1, l2 = -1, i2 = -1;
        editor_->getCursorPosition(&line, &index);
        editor_->getSelection(&l1, &i1, &l2, &i2);
        ReplaceLines(changed, formatted);
        if (l1 >= 0) editor_->setSelection(l1, i1, l2, i2);
        else editor_->setCursorPosition(line, index);
        if (!isCurrent) item.Text = EditorText(*editor_).toStdString();
    }
    switching_ = wasSwitching;
}

void TMainForm::WithCommitSymbols(TTabItem& item, const std::function<void()>& format) {
    const std::string_view text = EditorBuffer(*editor_);
    std::unique_ptr<TExplorer> now;
    TSymTable* words = &item.UserSymbols;
    if (parser_ && item.parsedTextHash != std::hash<std::string_view>{}(text)) {
        now = parser_->ParseHere(ParseRequestOf(item, text));
        if (now && now->UserWords) words = now->UserWords.get();
    }
    TSymTable* active = std::exchange(db_.UserSymbols, words);
    format();
    db_.UserSymbols = active;
}

bool TMainForm::WriteItem(TTabItem& item) {
    CommitFormatting(item);
    const bool isCurrent = &item == CurrentFileItem();
    item.Text = ItemText(item).toStdString();
    if (!item.SaveToFile()) {
        // The edits stay marked unsaved, so nothing is lost by a close that follows. The guide's
        // page on write access opens beside the message, which says it even without the guide.
        ShowHelpTopic("ide_FilePermission.htm");
        Ask(QMessageBox::Critical, "Unable to save " + Q(item.FileName) + ": " + Q(item.LastError) +
                                       "\nCheck that you may write to this folder.",
            QMessageBox::Ok);
        return false;
    }
    if (isCurrent) {
        editor_->setModified(false);
        SetModified(false);
    } else {
        // The document of another tab keeps its own modified flag: clear it too.
        switching_ = true;
        {
            const TDocumentVisit visit(*editor_, item.document, CurrentFileItem() ? &CurrentFileItem()->document : nullptr);
            editor_->setModified(false);
        }
        switching_ = false;
    }
    RefreshTabCaptions();
    return true;
}

bool TMainForm::DoFileSave(TTabItem* item) {
    if (!item) return false;
    QFileInfo info(Q(item->FileName));
    if (item->IsUntitled() || !info.exists() || !info.isWritable()) return DoFileSaveAs(item);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = WriteItem(*item);
    QApplication::restoreOverrideCursor();
    if (!ok) return false;
    if (item == CurrentFileItem()) {
        AddToFileHistory(Q(item->FileName));
        StoreEditorState();
    }
    item->SaveSideFile();
    return true;
}

std::string TMainForm::SourceRtf() {
    return platform::ExportStyledRtf(StyledLinesOf(*editor_), platform::ExportLook());
}

bool TMainForm::ExportItem(TTabItem& item, const QString& chosen, bool html) {
    const QFileInfo info(chosen);
    const QString target = info.dir().filePath(info.completeBaseName()) + (html ? ".htm" : ".rtf");
    if (const QString question = ReplaceQuestion(chosen, target);
        !question.isEmpty() && Ask(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    std::vector<platform::StyledLine> lines;
    {
        // The item's own document holds its colours, whichever tab is shown.
        TTabItem* current = CurrentFileItem();
        const bool wasSwitching = switching_;
        switching_ = true;
        const TDocumentVisit visit(*editor_, item.document, &item == current || !current ? nullptr : &current->document);
        lines = StyledLinesOf(*editor_);
        switching_ = wasSwitching;
    }
    platform::ExportLook look;
    if (html) look.title = info.fileName().toStdString();
    const std::string out = html ? platform::ExportStyledHtml(lines, look) : platform::ExportStyledRtf(lines, look);
    std::string error;
    if (!platform::ReplaceFile(ToPath(target), out, &error)) {
        Ask(QMessageBox::Critical, "Unable to save " + target + ": " + Q(error), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool TMainForm::DoFileSaveAs(TTabItem* item) {
    if (!item) return false;
    StoreEditorState();
    int filter = 1;
    const QString proposed = item->IsUntitled() ? QString("Untitled") : Q(RemoveFileExt(item->FileName).string());
    QString chosen = chooseFile(true, proposed, &filter);
    if (chosen.isEmpty()) return false;
    if (filter == 7 || filter == 8) return ExportItem(*item, chosen, filter == 7);
    const QString confirmed = chosen;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".bas";
    // One file has at most one tab: a name another tab holds is refused before anything is
    // asked or written (that tab's text, and its edits, stay as they are).
    if (const TTabItem* holder = FindFileItem(chosen); holder && holder != item) {
        Ask(QMessageBox::Warning, HeldByAnotherTabMessage(Canonical(chosen)), QMessageBox::Ok);
        return false;
    }
    if (const QString question = ReplaceQuestion(confirmed, chosen);
        !question.isEmpty() && Ask(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    const std::string oldName = item->FileName;
    item->SetFileName(Canonical(chosen).toStdString());
    if (!WriteItem(*item)) {
        item->SetFileName(oldName);
        return false;
    }
    item->SaveSideFile();
    RefreshTabCaptions();
    AddToFileHistory(Q(item->FileName));
    if (item == CurrentFileItem()) UpdateCaption();
    UpdatePluginToolbarItems();  // the new name's ".asm" and ".hex"
    return true;
}

bool TMainForm::DoFileSaveAll() {
    StoreEditorState();
    for (auto& p : items_) {
        TTabItem* item = p.get();
        if (item->IsUntitled()) {
            if (item->Modified && !DoFileSaveAs(item)) return false;
            continue;
        }
        QFileInfo info(Q(item->FileName));
        if (!info.exists() || !info.isWritable()) {
            if (!DoFileSaveAs(item)) return false;
            continue;
        }
        if (!WriteItem(*item)) return false;
        AddToFileHistory(Q(item->FileName));
    }
    return true;
}

bool TMainForm::CloseCurrentFile() {
    TTabItem* item = CurrentFileItem();
    if (!item) return true;
    if (editor_->isModified()) {
        RestoreEditorState();
        const auto answer = Ask(QMessageBox::Information, "Do you want to save the changes made to " + Q(item->Name) + "?",
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
        // A save that fails or is cancelled keeps the file open: its edits would be lost.
        if (answer == QMessageBox::Yes && !DoFileSave(item)) return false;
    }
    explorerForm_->Clear();
    explorerForm_->Explorer = nullptr;
    closedFiles_.append(Q(item->FileName));
    RemoveTab(current_);
    return true;
}

bool TMainForm::CloseOtherFile(TTabItem* item) {
    if (!item) return true;
    if (item->Modified) {
        const auto answer = Ask(QMessageBox::Information, "Do you want to save the changes made to " + Q(item->Name) + "?",
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
        if (answer == QMessageBox::Yes && !DoFileSave(item)) return false;
    }
    closedFiles_.append(Q(item->FileName));
    const int index = IndexOfItem(item);
    if (index < 0) return true;
    TTabItem* keep = CurrentFileItem();
    ForgetUserSymbols(*items_[index]);
    items_.erase(items_.begin() + index);
    switching_ = true;
    tabs_->removeTab(index);
    current_ = IndexOfItem(keep);
    tabs_->setCurrentIndex(current_);
    switching_ = false;
    return true;
}

void TMainForm::RemoveTab(int index) {
    switching_ = true;
    QsciDocument empty;
    editor_->setDocument(empty);
    ForgetUserSymbols(*items_[index]);
    items_.erase(items_.begin() + index);
    tabs_->removeTab(index);
    current_ = TabCount() == 0 ? -1 : std::max(index - 1, 0);
    if (current_ >= 0) {
        tabs_->setCurrentIndex(current_);
        ShowDocument(*editor_, CurrentFileItem()->document);
    }
    switching_ = false;
}

bool TMainForm::CloseFile(TTabItem* item) {
    if (!item) return false;
    PushHistory(Q(item->FileName));
    if (item == CurrentFileItem()) {
        StoreEditorState();
        item->SaveSideFile();
        closedFiles_.clear();
        const bool ok = CloseCurrentFile();
        if (items_.empty()) {
            FileNew();
            StoreEditorState();
        }
        RestoreEditorState();
        return ok;
    }
    item->SaveSideFile();
    closedFiles_.clear();
    return CloseOtherFile(item);
}

bool TMainForm::CloseAllTabs() {
    const QString remembered = GetCurrentFileName();
    StoreEditorState();
    closedFiles_.clear();
    bool ok = true;
    while (!items_.empty() && ok) {
        SelectTab(0);
        ok = CloseCurrentFile();
    }
    if (!items_.empty() && GetCurrentFileName() != remembered) RestoreEditorState();
    else if (!items_.empty()) RestoreEditorState();
    return ok;
}

bool TMainForm::FileCloseAll() {
    SaveAllSideFiles();
    const bool ok = CloseAllTabs();
    if (items_.empty()) FileNew();
    return ok;
}

void TMainForm::FileNew() {
    StoreEditorState();
    NewUntitled();
}

void TMainForm::NewUntitled() {
    NewTab(kUntitledName);
    InsertFileHeader(kUntitledName);
    // A new file holding only its header has nothing to save yet: Save All passes it by.
    editor_->setModified(false);
    SetModified(false);
    // The caret below the header is the file's own: the restore of the side files keeps it there.
    StoreEditorState();
    // The editor reports a caret move only as it paints, and none when the new document's caret
    // stands where the last one it reported did (a closed Untitled's): the panel is set here.
    int line = 0, index = 0;
    editor_->getCursorPosition(&line, &index);
    ShowCaretPosition(line, index);
}

void TMainForm::SaveAllSideFiles() {
    StoreEditorState();
    for (auto& item : items_) item->SaveSideFile();
}

void TMainForm::LoadAllSideFiles() {
    for (auto& item : items_) item->LoadSideFile();
    RestoreEditorState();
}

void TMainForm::AddToFileHistory(const QString& path) {
    if (path.isEmpty() || path == kUntitledName) return;
    fileHistory_.Add(path.toStdString());
}

QStringList TMainForm::ReopenEntries() const { return ExistingRecentFiles(fileHistory_.Items()); }

void TMainForm::UpdateRecentMenu() {
    FillRecentMenu(*recentMenu_, *this, fileHistory_.Items(), [this](const QString& path) {
        if (!FileExists(path)) return;
        StoreEditorState();
        if (!ActivateFile(path)) NewTab(path);
        AddToFileHistory(path);
        CurrentFileItem()->LoadSideFile();
        RestoreEditorState();
    });
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TMainForm::PushHistory(const QString& path) {
    explorerHistory_.Push(path.toStdString());
    UpdateHistoryButtons();
}

void TMainForm::SetModified(bool value) {
    actSave_->setEnabled(value);
    bool any = value;
    for (int i = 0; i < TabCount(); ++i)
        if (i != current_ && items_[i]->Modified) any = true;
    actSaveAll_->setEnabled(any);
    if (auto* item = CurrentFileItem()) {
        item->Modified = value;
        tabs_->setTabText(current_, TabText(Q(RemoveFileExt(item->Name).string()), value));
    }
}

void TMainForm::UpdateCaption() {
    setWindowTitle(Q(MainCaption(GetCurrentFileName().toStdString(), options_.FullTitleFilename)));
    if (auto* item = CurrentFileItem()) {
        programLabel_->setText(Q(RemoveFileExt(item->Name).string()));
        QFileInfo info(Q(item->FileName));
        readOnlyBadge_->setVisible(!item->IsUntitled() && info.exists() && !info.isWritable());
    }
}

void TMainForm::UpdateEditCommands() {
    if (!actUndo_) return;
    actUndo_->setEnabled(editor_->isUndoAvailable());
    actRedo_->setEnabled(editor_->isRedoAvailable());
    const bool sel = editor_->hasSelectedText();
    for (QAction* a : {actCut_, actCopy_, actDelete_, actUpper_, actLower_, actSentence_, actWords_}) a->setEnabled(sel);
    actPaste_->setEnabled(editor_->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
    actSelectAll_->setEnabled(!editor_->text().trimmed().isEmpty());
    const bool printer = true;  // PDF output is always there
    actPrint_->setEnabled(printer);
    actPrintPreview_->setEnabled(printer);
}

// ---------------------------------------------------------------------------------------------
// The background parse

void TMainForm::RequestParse(bool reset) {
    if (parseDelay_) parseDelay_->stop();
    if (!parser_ || closing_) return;
    TTabItem* item = CurrentFileItem();
    if (!item) return;
    if (reset) explorerForm_->Clear();
    // The editor's buffer (UTF-8) in one copy; the parse splits it into lines on its own thread
    // (a string per line made here cost milliseconds on a large file).
    const std::string_view text = EditorBuffer(*editor_);
    parseRequestItem_ = item;
    parseRequestHash_ = std::hash<std::string_view>{}(text);
    parser_->RequestParse(ParseRequestOf(*item, text));
}

TParseRequest TMainForm::ParseRequestOf(const TTabItem& item, std::string_view text) const {
    TParseRequest r;
    r.SourceFileName = item.IsUntitled() ? std::string() : item.FileName;
    r.Text.assign(text);
    r.IncludeFolder = compiler_.IncludeFolder;
    r.PluginFolder = env_.folders.GetAppPluginFolder();
    r.HighlightMacros = db_.SymbolAutoHighlightMacro;
    for (const auto& other : items_)
        if (other.get() != &item && !other->IsUntitled()) r.OpenFiles.emplace_back(other->FileName, other->Text);
    return r;
}

void TMainForm::ScheduleParse() {
    // While the user types, each keystroke only moves the parse on: taking a large text out of the
    // editor and the explorer's update after every key would hold the typing up.
    if (!parseDelay_) {
        parseDelay_ = new QTimer(this);
        parseDelay_->setSingleShot(true);
        parseDelay_->setInterval(kParseDelayMs);
        connect(parseDelay_, &QTimer::timeout, this, [this] { RequestParse(false); });
    }
    parseDelay_->start();
}

void TMainForm::ParseDone(std::unique_ptr<TExplorer> model) {
    TTabItem* item = CurrentFileItem();
    if (!item || !model || closing_) return;
    // Another source, or its ".asm" and ".hex" made or removed meanwhile.
    UpdatePluginToolbarItems();
    // The finished model becomes the file's (the expand state the user gave the tree stays): a
    // hand-over, not a copy, since this runs while the user may be typing.
    std::swap(model->ExpandState, item->Explorer->ExpandState);
    std::swap(item->Explorer, model);
    std::shared_ptr<TExplorer> old(std::move(model));
    TExplorer& now = *item->Explorer;
    if (parseRequestItem_ == item) item->parsedTextHash = parseRequestHash_;
    else item->parsedTextHash.reset();
    explorerForm_->Explorer = &now;
    db_.UserSymbols = &item->UserSymbols;
    // The file's words and their kinds colour the text: the parse built their table, which is
    // swapped in (and the text restyled) only when they changed.
    if (!now.UserWords) now.BuildUserWords(db_.SymbolAutoHighlightMacro);
    const bool restyle = now.UserWordsFingerprint != item->symbolFingerprint;
    if (restyle) {
        item->symbolFingerprint = now.UserWordsFingerprint;
        db_.AddSymbol(now.Device, tkDevice);
        std::swap(item->UserSymbols, *now.UserWords);
    }
    // The table no longer used goes with the old model. The tree follows in short slices (until
    // it is done its items stand for the old model's nodes, which are kept till then and
    // destroyed off this thread), so no single turn holds a keystroke up long.
    old->UserWords = std::move(now.UserWords);
    explorerForm_->RebuildTreeInSlices(std::move(old));
    db_.SetCore(item->Explorer->Core);
    // Device names are compared case-blind: "18f25k20" is the device "18F25K20".
    if (LowerStr(db_.Device) != LowerStr(item->Explorer->Device) && !item->Explorer->Device.empty()) {
        db_.SetDevice(item->Explorer->Device);
        pluginMgr_->Notify(6);
    }
    if (item->Explorer->Osc != db_.Osc) {
        db_.Osc = item->Explorer->Osc;
        pluginMgr_->Notify(7);
    }
    if (sourceChanged_) {
        pluginMgr_->Notify(3);
        sourceChanged_ = false;
    }
    // The register view's page describes a register of the device it was opened for.
    if (sfrForm_->isVisible() && LowerStr(sfrForm_->DeviceName) != LowerStr(db_.Device)) sfrForm_->close();
    if (restyle) RestyleInSlices();
    parseCompleted_ = true;
}

void TMainForm::ForgetUserSymbols(TTabItem& item) {
    if (db_.UserSymbols == &item.UserSymbols) db_.UserSymbols = nullptr;
}

bool TMainForm::ParseRunning() const {
    return (parser_ && parser_->Running()) || (parseDelay_ && parseDelay_->isActive()) || explorerForm_->TreeUpdating();
}

void TMainForm::ShowCaretPosition(int line, int index) {
    statusCaret_->setText(QString("Ln %1 : Col %2").arg(line + 1).arg(index + 1));
}

void TMainForm::ClearEditorMarks() { editor_->markerDeleteAll(kMarkNavigation); }

// ---------------------------------------------------------------------------------------------
// Status, results, compiling

void TMainForm::ShowStatus(const QString& text, int image) {
    // A copy first: putting the remembered status back hands in the very string remembered.
    const QString shown = text;
    savedStatusText_ = statusText_->text();
    savedStatusImage_ = statusImage_;
    statusImage_ = image;
    statusIcon_->setPixmap(StatusIcon(image).pixmap(16, 16));
    statusText_->setText(shown);
    statusBar()->repaint();
}

QString TMainForm::StatusText() const { return statusText_->text(); }
bool TMainForm::ResultsVisible() const { return !resultsDock_->isHidden(); }

void TMainForm::ToggleResultsView() {
    if (ResultsVisible()) {
        resultsForm_->TogglePanel();
        if (auto* item = CurrentFileItem()) item->ResultsView = resultsForm_->PanelMode;
    } else if (auto* item = CurrentFileItem(); item && resultsForm_->HasResults()) {
        ShowResults(item->ResultsView);
    }
}

void TMainForm::ShowResults(int view) {
    resultsForm_->ShowPanel(view);
    if (resultsDock_->isHidden()) {
        resultsDock_->show();
        // The pane takes its height from the editor: the window is laid out at once, so the
        // editor has its new height, and the caret's line is brought back into view above the pane.
        if (QLayout* l = layout()) l->activate();
        editor_->ensureCursorVisible();
    }
    if (auto* item = CurrentFileItem()) {
        item->ResultsVisible = true;
        item->ResultsView = resultsForm_->PanelMode;
    }
    // The keys go on to the source, whatever took the focus meanwhile (the disabled window of a
    // compile, a click on the pane).
    editor_->setFocus();
}

void TMainForm::HideResults() {
    resultsDock_->hide();
    if (auto* item = CurrentFileItem()) item->ResultsVisible = false;
}

void TMainForm::SetErrorLine(int line, QColor background, QColor foreground) {
    // The old error line goes back to its own colours first: its marker and its text colour.
    if (errorLine_ > 0) editor_->markerDeleteAll(kMarkErrorLine);
    editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kErrorTextIndicator);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, editor_->length());
    errorLine_ = line;
    if (line > 0) {
        editor_->setMarkerBackgroundColor(background, kMarkErrorLine);
        editor_->setMarkerForegroundColor(foreground, kMarkErrorLine);
        editor_->markerAdd(line - 1, kMarkErrorLine);
        // The text of the line in the line's own text colour.
        editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kErrorTextIndicator, QsciScintillaBase::INDIC_TEXTFORE);
        editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kErrorTextIndicator, foreground);
        editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, 1);
        FillLineIndicator(line);
        // Any change of the caret or the selection from here on removes it again.
        errorPlace_ = EditorPlace();
    }
}

void TMainForm::RepaintLineColours() {
    // Coloured lines take one background marker per distinct colour pair; their text colour is
    // the value of one indicator over the line's text.
    for (int m = kFirstLineColourMarker; m < 24; ++m) editor_->markerDeleteAll(m);
    editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kLineColourTextIndicator);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, editor_->length());
    TTabItem* item = CurrentFileItem();
    if (!item) return;
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kLineColourTextIndicator, QsciScintillaBase::INDIC_TEXTFORE);
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETFLAGS, kLineColourTextIndicator,
                           QsciScintillaBase::SC_INDICFLAG_VALUEBEFORE /* the value is the text colour */);
    int next = kFirstLineColourMarker;
    std::vector<std::pair<std::uint64_t, int>> used;
    for (int line = 1; line <= editor_->lines(); ++line) {
        const TLineColor* c = item->LineColors.Find(line);
        if (!c) continue;
        const std::uint64_t key = (std::uint64_t(c->Background) << 32) | c->Foreground;
        int marker = -1;
        for (auto& u : used)
            if (u.first == key) marker = u.second;
        if (marker < 0) {
            if (next >= 24) continue;
            marker = next++;
            editor_->markerDefine(QsciScintilla::Background, marker);
            editor_->setMarkerBackgroundColor(FromBgr(c->Background), marker);
            used.emplace_back(key, marker);
        }
        editor_->markerAdd(line - 1, marker);
        // Scintilla's colours are blue-green-red, as the plug-ins give them.
        editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE,
                               static_cast<unsigned long>(QsciScintillaBase::SC_INDICVALUEBIT |
                                                          (c->Foreground & QsciScintillaBase::SC_INDICVALUEMASK)));
        FillLineIndicator(line);
    }
}

void TMainForm::FillLineIndicator(int line) {
    const long start = editor_->positionFromLineIndex(line - 1, 0);
    const long len = editor_->text(line - 1).toUtf8().size();
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start, len);
}

bool TMainForm::LocateCompiler() {
    if (compiler_.Exists()) return true;
    if (compiler_.LocateInstalled() && compiler_.Exists()) {
        RequestParse(false);
        return true;
    }
    const QString found = searchFolder("Searching for compiler, please wait...", compiler_.SearchNames);
    if (!found.isEmpty()) {
        compiler_.SetFolder(ToPath(found));
        UpdateCaption();
        RequestParse(false);
        if (compiler_.Exists()) return true;
    }
    Ask(QMessageBox::Critical, "Unable to locate compiler", QMessageBox::Ok);
    return false;
}

void TMainForm::CompileProgress(TConsole&) {
    statusIcon_->setPixmap(StatusIcon(statusImage_ == msiNeutral ? msiBusy : msiNeutral).pixmap(16, 16));
    statusImage_ = statusImage_ == msiNeutral ? msiBusy : msiNeutral;
    // Painting, timers and plug-in messages go on; the window is disabled, so input does not
    // reach it, except Esc, which the application filter turns into the driver's Cancel.
    QApplication::processEvents(QEventLoop::AllEvents);
}

bool TMainForm::Compile() {
    if (compiling_) return false;
    // A new build would no longer match the program the board is running.
    if (icd_ && !icd_->ConfirmShutdown()) return false;
    TTabItem* item = CurrentFileItem();
    if (item && item->IsUntitled() && !DoFileSaveAs(item)) return false;
    ReloadChangedFiles();
    if (!LocateCompiler()) return false;
    if (!DoFileSaveAll()) return false;
    ClearEditorMarks();
    item = CurrentFileItem();
    if (!item || !item->Exists()) {
        statusBar()->repaint();
        return false;
    }
    ShowStatus("Compiling, please wait...", msiBusy);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!options_.FullSummary) HideResults();
    project_.SourceFile = item->FileName;
    std::string preambleError;
    if (!project_.SaveText(icdBuild_ ? AddIcdDeclare(project_.Text()) : project_.Text(), &preambleError)) {
        // The driver would read an older preamble or none in its place (another device or
        // oscillator): nothing is compiled, and the status line goes back to what it said before.
        ShowStatus(savedStatusText_, savedStatusImage_);
        QApplication::restoreOverrideCursor();
        Ask(QMessageBox::Critical, Q(preambleError), QMessageBox::Ok);
        emit compileFinished(false);
        return false;
    }
    compiling_ = true;
    // Disabling the window takes the focus away from the editor; it comes back with the window.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const auto enableAgain = [this, &focused] {
        qApp->removeEventFilter(this);
        setEnabled(true);
        compiling_ = false;
        if (focused) focused->setFocus();
        // A file handed over during the compile is opened once the compile's outcome has gone to
        // its own tab, from the event loop (never under the caller, which may program its HEX).
        if (instance_) QTimer::singleShot(0, this, [this] { HandleHandOver(); });
    };
    setEnabled(false);
    qApp->installEventFilter(this);

    compileVeto_ = 0;
    pluginMgr_->SendNotify(256);
    bool ok = false;
    if (compileVeto_ == 2) {
        enableAgain();
        ShowStatus("Ready", msiNeutral);
        QApplication::restoreOverrideCursor();
        item->SaveSideFile();
        emit compileFinished(false);
        return false;
    }
    bool success = false;
    if (compileVeto_ == 0) {
        success = compiler_.Compile(item->FileName);
    } else {
        results_.Load(item->FileName);
        success = false;
    }
    enableAgain();
    item = CurrentFileItem();
    if (success) {
        if (results_.HasSummary()) {
            item->AdvanceBuild();
            resultsForm_->SetVersionText(item->VersionEnable ? item->GetVersionText() : std::string());
        }
        resultsForm_->RefreshResults();
        if (results_.HasWarnings) ShowResults(0);
        else if (options_.FullSummary && results_.HasSummary()) ShowResults(1);
        if (results_.HasSummary()) {
            pluginMgr_->Notify(4);
            ok = true;
            ShowStatus("Success : " + Q(resultsForm_->GetStatusText()),
                       results_.HasWarnings ? msiWarnings : msiNeutral);
            if (options_.ClearUndo) {
                editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
                UpdateEditCommands();
            }
        } else {
            ShowStatus("Ready", msiNeutral);
        }
    } else {
        pluginMgr_->Notify(5);
        if (!compiler_.LastError.empty() && results_.Items.empty()) {
            TResultsItem failure;
            failure.SetKind(rkError);
            failure.Message = compiler_.LastError;
            results_.Items.push_back(failure);
            results_.HasErrors = true;
        }
        item->Explorer->DeleteIncludeResultFiles(item->FileName);
        std::vector<std::string> includes;
        item->Explorer->GetIncludeFiles(item->FileName, includes);
        std::vector<fs::path> includePaths(includes.begin(), includes.end());
        results_.CopyToIncludes(includePaths);
        resultsForm_->RefreshResults();
        ShowResults(0);
        ShowStatus("Compilation errors", msiFailure);
    }
    if (results_.Cancelled) {
        HideResults();
        ShowStatus("Compilation cancelled", msiNeutral);
    } else if (!ok && options_.AutoError) {
        GotoResult(resultsForm_->FirstError());
        if (resultsForm_->HasResults()) ShowResults(0);
    }
    QApplication::restoreOverrideCursor();
    if ((item = CurrentFileItem())) {
        StoreEditorState();
        item->SaveSideFile();
    }
    statusBar()->repaint();
    emit compileFinished(ok);
    return ok;
}

void TMainForm::GotoResult(const TResultsItem* result) {
    if (!result) return;
    QString file = Q(result->FileName);
    if (file.isEmpty()) file = GetCurrentFileName();
    if (!FileExists(file)) return;
    if (Canonical(file) != GetCurrentFileName()) {
        PushHistory(GetCurrentFileName());
        AddToFileHistory(Canonical(file));
    }
    if (!ActivateFile(file)) {
        StoreEditorState();
        NewTab(file);
    }
    if (result->LineNumber >= 0) {
        const int line = std::max(result->LineNumber, 1);
        editor_->setCursorPosition(line - 1, 0);
        editor_->setFirstVisibleLine(line - 1);
        if (result->LineNumber > 0)
            SetErrorLine(result->LineNumber, FromBgr(result->LineColour), FromBgr(result->LineTextColour));
        editor_->setFocus();
        if (auto* item = CurrentFileItem(); item && item->HasResultFile() && item->ResultsView == 0) ShowResults(0);
    }
}

bool TMainForm::CompileAndProgram() {
    if (!Compile()) return false;
    return Program(GetCurrentFileWithExt(".hex"), db_.Device);
}

void TMainForm::ProgramKey() {
    const QString hex = GetCurrentFileWithExt(".hex");
    if (FileExists(hex)) Program(hex, GetCurrentDevice());
    else PromptCompileAndProgram();
}

bool TMainForm::PromptCompileAndProgram() {
    const QString hex = QFileInfo(GetCurrentFileWithExt(".hex")).fileName();
    const QString src = QFileInfo(GetCurrentFileName()).fileName();
    if (Ask(QMessageBox::Question,
            "Corvid IDE is unable to locate '" + hex + "'. Do you want to compile and assemble '" + src + "' now?",
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    return CompileAndProgram();
}

bool TMainForm::CheckProgrammerPlugin() {
    if (!programmer_.PluginRedirect) return false;
    TPlugin* p = pluginMgr_->FindPluginByName(programmer_.PluginRedirectName);
    programmer_.PluginRedirect = p && p->ProgrammerPlugin;
    return programmer_.PluginRedirect;
}

bool TMainForm::SettleProgrammerFolder() {
    TProgrammerObject& cur = programmer_.Current;
    std::error_code ec;
    auto holds = [&](const fs::path& folder) { return !folder.empty() && fs::is_regular_file(folder / cur.Filename, ec); };
    if (holds(cur.Path)) return true;
    for (const fs::path& folder : {compiler_.Folder, env_.folders.GetAppPluginFolder() / "Loader", env_.appFolder}) {
        if (holds(folder)) {
            programmer_.SetPath(folder.string());
            return true;
        }
    }
    const QString found = searchFolder("Searching for programmer, please wait...", {cur.Filename});
    if (!found.isEmpty()) {
        programmer_.SetPath(found.toStdString());
        return true;
    }
    return false;
}

bool TMainForm::Program(const QString& hexFile, const std::string& device) {
    CheckProgrammerPlugin();
    if (programmer_.PluginRedirect) {
        TPlugin* p = pluginMgr_->FindPluginByName(programmer_.PluginRedirectName);
        if (!p) ShowStatus("Unable to locate plugin", msiFailure);
        else pluginMgr_->Execute(*p, true);
        return true;
    }
    SettleProgrammerFolder();
    programmer_.HexFile = hexFile.toStdString();
    programmer_.Device = device;
    if (!FileExists(hexFile)) return false;
    std::error_code ec;
    if (!fs::is_directory(programmer_.Current.Path, ec)) {
        ShowStatus("Unable to locate programmer", msiFailure);
        return false;
    }
    if (!CloseProgrammer()) return false;
    const ProgrammerLaunch launch = programmer_.GetLaunch();
    if (programmer_.HasHook() && !fs::is_regular_file(launch.program, ec)) {
        ShowStatus("Unable to locate programmer hook", msiFailure);
        return false;
    }
    if (!programmer_.HasHook()) {
        programVeto_ = false;
        pluginMgr_->SendNotify(257);
        if (programVeto_) return false;
    }
    TProcess started;
    if (!StartProgrammer(launch, started)) return false;
    if (programmer_.IsMPLAB()) {
        // MPLAB takes its start options (maximise, minimise, start) instead of keystrokes.
        SetMPLABOptions(started, programmer_.GetParamsWithoutKeystrokes());
        return false;
    }
    const std::string keys = programmer_.GetKeystrokes();
    if (!keys.empty()) {
        // The window keeps painting while the programmer opens its window.
        const std::string why =
            SendKeys(started, keys, [](void*) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        if (!why.empty()) ShowStatus("Keystrokes not sent: " + Q(why), msiWarnings);
    }
    return false;
}

bool TMainForm::CloseProgrammer() {
    if (!programmerProcess_) return true;
    TProcess previous;
    previous.process = programmerProcess_;
    if (CloseProcess(previous) != 0) {
        ShowStatus("Unable to close programmer", msiFailure);
        return false;
    }
    programmerProcess_.reset();
    return true;
}

bool TMainForm::StartProgrammer(const ProgrammerLaunch& launch, TProcess& started) {
    lastLaunch_ = launch;
    if (!StartProcess(launch.program, launch.args, started, launch.workingFolder)) return false;
    programmerProcess_ = started.process;
    if (!programmerReaper_)
        programmerReaper_ = std::make_unique<TChildReaper>(this, [this] { return programmerProcess_.get(); });
    programmerReaper_->Watch();
    return true;
}

bool TMainForm::CheckLoader() {
    TProgrammerObject* loader = programmer_.FindByName(TProgrammer::kDefaultName);
    if (!loader) return false;
    std::error_code ec;
    if (fs::is_regular_file(fs::path(loader->Path) / loader->Filename, ec)) return true;
    // The list's entry is the one stored; the current entry's copy is settled when it programs.
    const fs::path shipped = env_.folders.GetAppPluginFolder() / "Loader";
    if (!fs::is_regular_file(shipped / loader->Filename, ec)) return false;
    loader->Path = shipped.string();
    return true;
}

void TMainForm::RunLoader(const std::vector<std::string>& params) {
    TProgrammerObject* loader = programmer_.FindByName(TProgrammer::kDefaultName);
    if (!loader) {
        ShowStatus("Unable to locate loader", msiFailure);
        return;
    }
    if (!CheckLoader()) {
        const QString found = searchFolder("Searching for programmer, please wait...", {loader->Filename});
        // The search runs the event loop: the list may have changed meanwhile.
        loader = programmer_.FindByName(TProgrammer::kDefaultName);
        if (!loader) {
            ShowStatus("Unable to locate loader", msiFailure);
            return;
        }
        if (!found.isEmpty()) loader->Path = found.toStdString();
    }
    ProgrammerLaunch launch;
    launch.workingFolder = loader->Path;
    launch.program = fs::path(loader->Path) / loader->Filename;
    launch.args = params;
    std::error_code ec;
    if (!fs::is_regular_file(launch.program, ec)) {
        ShowStatus("Unable to locate loader", msiFailure);
        return;
    }
    if (!CloseProgrammer()) return;
    TProcess started;
    if (!StartProgrammer(launch, started)) ShowStatus("Unable to start loader process", msiFailure);
}

std::vector<std::string> TMainForm::LoaderParams(const char* switches) const {
    std::vector<std::string> args{GetCurrentFileWithExt(".hex").toStdString()};
    for (std::string& word : SplitCommandTemplate(switches)) args.push_back(std::move(word));
    return args;
}

void TMainForm::ViewLoaderClick() { RunLoader(LoaderParams(" -iwindow")); }
void TMainForm::ViewLoaderOptionsClick() { RunLoader(LoaderParams(" -ioptions")); }
void TMainForm::SpeedLoaderVerifyClick() { RunLoader(LoaderParams(" -iverify")); }
void TMainForm::SpeedLoaderReadClick() { RunLoader(LoaderParams(" -iread -winshow")); }
void TMainForm::SpeedLoaderInformationClick() { RunLoader(LoaderParams(" -iinformation")); }
void TMainForm::SpeedLoaderEraseClick() { RunLoader(LoaderParams(" -ierase")); }

std::shared_ptr<platform::Process> TMainForm::ProgrammerProcessHandle() const { return programmerProcess_; }

void TMainForm::UpdateProgrammerMenu() {
    CheckProgrammerPlugin();
    programmerMenu_->clear();
    programmerMenu_->addAction(actInstallProgrammer_);
    programmerMenu_->addSeparator();
    std::vector<std::string> names;
    programmer_.GetDisplayNames(names);
    for (const std::string& name : names) {
        QAction* a = programmerMenu_->addAction(Q(name));
        a->setCheckable(true);
        a->setChecked(!programmer_.PluginRedirect && LowerStr(name) == LowerStr(programmer_.Current.DisplayName));
        connect(a, &QAction::triggered, this, [this, name] {
            programmer_.SelectByName(name);
            programmer_.PluginRedirect = false;
            pluginMgr_->Notify(9);
        });
    }
    std::vector<std::string> plugins;
    pluginMgr_->GetProgrammerPluginNames(plugins);
    if (!plugins.empty()) programmerMenu_->addSeparator();
    for (const std::string& name : plugins) {
        QAction* a = programmerMenu_->addAction(Q(name));
        a->setCheckable(true);
        a->setChecked(programmer_.PluginRedirect && LowerStr(name) == LowerStr(programmer_.PluginRedirectName));
        connect(a, &QAction::triggered, this, [this, name] {
            programmer_.PluginRedirectName = name;
            programmer_.PluginRedirect = true;
            pluginMgr_->Notify(9);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Editor commands

void TMainForm::CheckShownPanes() {
    actResults_->setEnabled(resultsForm_->HasResults());
    actResults_->setChecked(ResultsVisible());
    actExplorer_->setChecked(!explorerDock_->isHidden());
}

QString TMainForm::EditorLine(int line) const {
    QString t = editor_->text(line);
    while (t.endsWith('\n') || t.endsWith('\r')) t.chop(1);
    return t;
}

std::vector<std::string> TMainForm::EditorLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < editor_->lines(); ++i) lines.push_back(EditorLine(i).toStdString());
    return lines;
}

int TMainForm::SelectionPosition(int line, int index) const {
    // Character positions from 1, each line break counting two.
    int pos = 1;
    for (int i = 0; i < line; ++i) pos += static_cast<int>(EditorLine(i).toUtf8().size()) + 2;
    return pos + index;
}

void TMainForm::PositionToLineIndex(int pos, int& line, int& index) const {
    int start = 1;
    for (line = 0; line < editor_->lines(); ++line) {
        const int len = static_cast<int>(EditorLine(line).toUtf8().size());
        if (pos <= start + len || line == editor_->lines() - 1) {
            index = std::clamp(pos - start, 0, len);
            return;
        }
        start += len + 2;
    }
    line = std::max(0, editor_->lines() - 1);
    index = 0;
}

void TMainForm::ReplaceLines(const std::vector<int>& changed, const std::vector<std::string>& lines) {
    // One undoable edit for the whole command.
    editor_->beginUndoAction();
    for (int i : changed) {
        // By byte counts, so that a NUL byte in the line is replaced like any other.
        const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, i);
        const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, i);
        editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
        editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(lines[i].size()),
                               lines[i].data());
    }
    editor_->endUndoAction();
}

void TMainForm::CommentLines() { ToggleLineComments(true); }
void TMainForm::UncommentLines() { ToggleLineComments(false); }

void TMainForm::ToggleLineComments(bool comment) {
    int l1, i1, l2, i2;
    editor_->getSelection(&l1, &i1, &l2, &i2);
    if (l1 < 0) {
        editor_->getCursorPosition(&l1, &i1);
        l2 = l1;
        i2 = i1;
    }
    const bool hadSelection = editor_->hasSelectedText();
    const int s = SelectionPosition(l1, i1), e = SelectionPosition(l2, i2);
    std::vector<std::string> lines = EditorLines();
    const CommentResult r = comment ? ide::CommentLines(lines, s, e) : ide::UncommentLines(lines, s, e);
    if (r.changedLines.empty()) return;
    ReplaceLines(r.changedLines, lines);
    int a, b, c, d;
    PositionToLineIndex(std::max(1, r.selStart), a, b);
    PositionToLineIndex(std::max(1, r.selEnd), c, d);
    if (hadSelection) editor_->setSelection(a, b, c, d);
    else editor_->setCursorPosition(a, b);
    RequestParse(false);
}

void TMainForm::ChangeCaseOfSelection(CaseCommand command) {
    if (!editor_->hasSelectedText()) return;
    int l1, i1, l2, i2;
    editor_->getSelection(&l1, &i1, &l2, &i2);
    const QString changed = Q(ChangeCase(editor_->selectedText().toStdString(), command));
    editor_->replaceSelectedText(changed);
    editor_->setSelection(l1, i1, l2, i2);
    RequestParse(false);
}

bool TMainForm::FindText(const QString& text, bool matchCase, bool wholeWord, bool backwards) {
    if (text.isEmpty()) return false;
    int line = 0, col = 0;
    SearchStart(*editor_, backwards, line, col);
    const int top = editor_->firstVisibleLine();
    if (editor_->findFirst(text, false, matchCase, wholeWord, false, !backwards, line, col, true)) return true;
    // Silent wrap-around: from the top (or the last line's start when searching up).
    const int fromLine = backwards ? editor_->lines() - 1 : 0;
    const int fromCol = backwards ? editor_->text(fromLine).length() : 0;
    if (editor_->findFirst(text, false, matchCase, wholeWord, false, !backwards, fromLine, fromCol, true)) return true;
    editor_->setCursorPosition(line, col);
    editor_->setFirstVisibleLine(top);
    Ask(QMessageBox::Information, "Search string '" + text + "' not found", QMessageBox::Ok);
    return false;
}

void TMainForm::CopySelection() {
    TTabItem* item = CurrentFileItem();
    if (!editor_->hasSelectedText() || !item) return;
    // The text as it would be saved, and as RTF coloured as the editor shows it for programs that
    // take formatted text.
    const QString text = Q(ApplyCommitFormat(*item, editor_->selectedText()));
    platform::ExportLook look;
    look.rtfPointSize = lexer_->defaultFont().pointSize();
    look.title.clear();
    const int from = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int to = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    auto* mime = new QMimeData;
    mime->setText(text);
    mime->setData("text/rtf", QByteArray::fromStdString(platform::ExportStyledRtf(StyledLinesOf(*editor_, from, to), look)));
    QApplication::clipboard()->setMimeData(mime);
}

namespace {

// The highlighter's word characters: a hint, find and replace take the word the editor colours.
bool IsWordChar(QChar c) { return c.unicode() < 128 ? IsBasicWordChar(static_cast<char>(c.unicode())) : c.isLetterOrNumber(); }

// A comment mark anywhere in the text: the apostrophe or the semicolon.
bool IsInLineComment(const QString& text) { return text.contains('\'') || text.contains(';'); }

// An odd number of double quotes among the line's first `column` characters (1-based, the
// word's first character included): the word stands inside a string.
bool IsInsideString(const QString& line, int column) {
    if (line.size() < column) return false;
    return line.left(column).count('"') % 2 == 1;
}

}  // namespace

void TMainForm::PreviousWord(int& line, int& index, QString& word) const {
    editor_->getCursorPosition(&line, &index);
    word.clear();
    const QString t = EditorLine(line);
    int x = std::min(index, static_cast<int>(t.size()));
    // Back over what is not a word, then to the start of the word before it; at the start of a
    // line (or with no word before the caret) the position is the end of the line above.
    while (x > 0 && !IsWordChar(t[x - 1])) --x;
    if (x == 0) {
        if (line > 0) {
            --line;
            index = static_cast<int>(EditorLine(line).size());
        } else {
            index = 0;
        }
        return;
    }
    while (x > 0 && IsWordChar(t[x - 1])) --x;
    index = x;
    int end = x;
    while (end < t.size() && IsWordChar(t[end])) ++end;
    word = t.mid(x, end - x);
}

bool TMainForm::IsWordLineVisible() const {
    int line = 0, index = 0;
    QString word;
    PreviousWord(line, index, word);
    const int top = editor_->firstVisibleLine();
    const int shown = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    return line >= top && line <= top + shown - 1;
}

bool TMainForm::ShowParamHint() {
    int caretLine = 0, caretIndex = 0;
    editor_->getCursorPosition(&caretLine, &caretIndex);
    int line = 0, index = 0;
    QString word;
    PreviousWord(line, index, word);
    if (line != caretLine || !options_.ShowParamHint || word.isEmpty()) return false;
    const QString text = EditorLine(caretLine);
    if (IsInsideString(text, index + 1)) return false;
    if (!hint_->LoadKeywordHint(word.toLower().toStdString()) || !IsWordLineVisible()) return false;
    if (IsInLineComment(text.left(caretIndex))) return false;
    hint_->Keyword = word.toLower();
    hint_->Bounds = QRect(mapToGlobal(QPoint(0, 0)), size());
    hint_->LineHeight = editor_->textHeight(line);
    const long pos = editor_->positionFromLineIndex(line, index);
    const int x = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const QPoint global = editor_->viewport()->mapToGlobal(QPoint(x, y + hint_->LineHeight));
    hint_->SetHintPosition(caretLine, global.x(), global.y());
    hint_->show();
    hintPlace_ = EditorPlace();
    editor_->setFocus();
    return true;
}

void TMainForm::KeywordHelpKey() {
    int caretLine = 0, caretIndex = 0;
    editor_->getCursorPosition(&caretLine, &caretIndex);
    if (options_.ShowParamHint) {
        if (hint_->isVisible()) {
            // The hint's own word: its help, and the hint goes.
            if (hint_->ShowKeywordHelp()) {
                hint_->HideHint();
                return;
            }
        } else {
            if (ShowParamHint()) return;
            // The hint shown before on this line comes back where it stood.
            if (IsWordLineVisible() && hint_->ShowAtLine(caretLine)) {
                hintPlace_ = EditorPlace();
                editor_->setFocus();
                return;
            }
        }
    }
    if (!IsWordLineVisible()) return;
    int line = 0, index = 0;
    QString word;
    PreviousWord(line, index, word);
    if (line != caretLine || word.isEmpty()) return;
    hint_->Keyword = word.toLower();
    hint_->ShowKeywordHelp();
}

TMainForm::TEditorPlace TMainForm::EditorPlace() const {
    TEditorPlace p;
    editor_->getCursorPosition(&p.line, &p.index);
    const long anchor = editor_->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    editor_->lineIndexFromPosition(static_cast<int>(anchor), &p.anchorLine, &p.anchorIndex);
    p.top = editor_->firstVisibleLine();
    p.left = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET));
    return p;
}

void TMainForm::EditorUpdated(int) {
    if (switching_) return;
    const TEditorPlace now = EditorPlace();
    // The hint goes when the caret's line or column, the left column or the top line changes.
    if (hint_ && hint_->isVisible() && hint_->FadingIn) {
        const TEditorPlace& h = hintPlace_;
        if (now.line != h.line || now.index != h.index || now.top != h.top || now.left != h.left) hint_->HideHint();
    }
    // The compile-error line goes with any change but a pure scroll.
    if (errorLine_ > 0) {
        TEditorPlace moved = now, at = errorPlace_;
        moved.top = at.top;
        moved.left = at.left;
        if (!(moved == at)) SetErrorLine(0);
    }
}

void TMainForm::OfferSelection() {
    if (pluginMgr_) pluginMgr_->NotifySelection(editor_->selectedText().toStdString());
}

void TMainForm::MarkLine(int line) {
    editor_->markerDeleteAll(kMarkNavigation);
    if (line > 0) editor_->markerAdd(line - 1, kMarkNavigation);
    navigationMark_ = true;
    parseCompleted_ = true;
}

void TMainForm::InsertProgramHeader(const QString& name) {
    const QDate today = QDate::currentDate();
    const auto lines = ProgramHeaderLines(QFileInfo(name).fileName().toStdString(), options_.Author, options_.Copyright,
                                          QLocale().toString(today, QLocale::ShortFormat).toStdString(), today.year());
    QString block;
    for (const auto& l : lines) block += Q(l) + "\n";
    block += "\n";
    editor_->insertAt(block, 0, 0);
}

void TMainForm::InsertFileHeader(const QString& name) {
    if (!options_.HeaderAuto) return;
    InsertProgramHeader(name);
    editor_->setCursorPosition(editor_->lines() - 1, 0);
}

void TMainForm::OnPosition(int line) {
    editor_->markerDeleteAll(kMarkPosition);
    positionLine_ = line;
    if (line > 0) {
        editor_->markerAdd(line - 1, kMarkPosition);
        editor_->setCursorPosition(line - 1, 0);
        editor_->ensureLineVisible(line - 1);
    }
}

void TMainForm::ToggleBreakpointMark(int line) {
    if (line <= 0) return;
    SetBreakpointMark(line, !(editor_->markersAtLine(line - 1) & (1 << kMarkBreakpoint)));
}

void TMainForm::SetBreakpointMark(int line, bool set) {
    if (line <= 0) return;
    const bool marked = editor_->markersAtLine(line - 1) & (1 << kMarkBreakpoint);
    if (marked && !set) editor_->markerDelete(line - 1, kMarkBreakpoint);
    else if (!marked && set) editor_->markerAdd(line - 1, kMarkBreakpoint);
}

// ---------------------------------------------------------------------------------------------
// The in-circuit debugger

void TMainForm::ShowDebugger(bool on) {
    icd_->Toolbar()->setVisible(on);
    icdDock_->setVisible(on);
    if (on) icd_->RefreshPorts();
}

void TMainForm::BuildDebugger() {
    icd_ = std::make_unique<TICDHost>(this, registry_, env_.appFolder / "Includes");
    QToolBar* bar = icd_->Toolbar();
    // A row of its own above the tab strip (in the strip's row it left the tabs little room).
    insertToolBar(toolbarTab_, bar);
    insertToolBarBreak(toolbarTab_);
    bar->hide();
    icdDock_ = new QDockWidget("ICD Explorer", this);
    icdDock_->setObjectName("PanelDockICD");
    TFormICD* explorer = icd_->Explorer();
    explorer->setWindowFlags(Qt::Widget);
    icdDock_->setWidget(explorer);
    addDockWidget(Qt::RightDockWidgetArea, icdDock_);
    icdDock_->hide();

    actIcdToolbar_->setEnabled(true);
    connect(actIcdToolbar_, &QAction::toggled, this, [this](bool on) { ShowDebugger(on); });
    connect(bar, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (!closing_ && isVisible()) actIcdToolbar_->setChecked(visible);
    });

    icd_->CurrentSource = [this] {
        debugFiles_ = ProgramFiles();
        return DebugFileName();
    };
    icd_->IcdCompile = [this] { return IcdCompile(); };
    icd_->ShowExplorer = [this] {
        icdDock_->show();
        icdDock_->raise();
    };
    icd_->ShowPosition = [this](const std::string& file, int line) {
        // A line record may name a file that is not the program's (the compiler's temporary
        // listing for its start-up code): the position has no source to show then.
        if (line > 0 && !debugFiles_.count(file)) {
            editor_->markerDeleteAll(kMarkPosition);
            return;
        }
        if (line > 0 && DebugFileName() != file) {
            editor_->markerDeleteAll(kMarkPosition);  // the arrow moves on to another file
            OpenFile(Q(file));
        }
        if (DebugFileName() == file) OnPosition(line);
    };
    icd_->BreakpointMarked = [this](const std::string& file, int line, bool set) {
        if (DebugFileName() == file) SetBreakpointMark(line, set);
    };
    OnBreakpointClick = [this](int line) {
        // Breakpoints are the shown debugger's: with it hidden a click in the margin sets none.
        const std::string file = DebugFileName();
        if (!file.empty() && !icd_->Toolbar()->isHidden()) icd_->ToggleBreakpoint(file, line);
    };
}

std::string TMainForm::DebugFileName() const {
    const TTabItem* item = CurrentFileItem();
    if (!item || item->IsUntitled()) return {};
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(item->FileName, ec);
    return ec ? fs::absolute(item->FileName).string() : canonical.string();
}

std::set<std::string> TMainForm::ProgramFiles() const {
    std::set<std::string> files;
    const TTabItem* item = CurrentFileItem();
    if (!item || item->IsUntitled()) return files;
    // The main source and, through the explorer's model, the files it includes at any depth.
    std::vector<std::string> pending{item->FileName};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second) continue;
        std::error_code ec;
        if (!fs::is_regular_file(name, ec)) continue;
        const fs::path canonical = fs::weakly_canonical(name, ec);
        files.insert(ec ? fs::absolute(name).string() : canonical.string());
        item->Explorer->GetIncludeFiles(name, pending);
    }
    return files;
}

bool TMainForm::IcdCompile() {
    icdBuild_ = true;
    const bool ok = Compile();
    icdBuild_ = false;
    return ok;
}

bool TMainForm::BreakpointProperties(int line) {
    const std::string file = DebugFileName();
    return !file.empty() && icd_->BreakpointProperties(file, line);
}

// ---------------------------------------------------------------------------------------------
// Printing

int TMainForm::PrintPageCount(QPrinter& like, bool headerFooter) {
    // A silent first pass over the same layout counts the pages.
    QTemporaryDir dir;
    TSourcePrinter counter(QPrinter::HighResolution);
    counter.setPageLayout(like.pageLayout());
    counter.setOutputFormat(QPrinter::PdfFormat);
    counter.setOutputFileName(dir.filePath("count.pdf"));
    counter.headerFooter = headerFooter;
    counter.setMagnification(-1);
    counter.printRange(editor_);
    return counter.pagesSeen;
}

bool TMainForm::PrintOn(TSourcePrinter& printer, bool headerFooter) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printer.fileName = GetCurrentFileName();
    printer.headerFooter = headerFooter;
    printer.pageCount = PrintPageCount(printer, headerFooter);
    printer.setMagnification(-1);
    printer.setDocName(QFileInfo(GetCurrentFileName()).fileName());
    // A page range chosen in the print dialog travels in the printer's from and to pages.
    const QString failure = PrintText(printer, *editor_);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) Ask(QMessageBox::Critical, failure, QMessageBox::Ok);
    return failure.isEmpty();
}

bool TMainForm::PrintToPdf(const QString& pdfPath, bool headerFooter) {
    TSourcePrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout_);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    return PrintOn(printer, headerFooter);
}

void TMainForm::PrintSetup() {
    QPrinter printer;
    printer.setPageLayout(pageLayout_);
    QPageSetupDialog dlg(&printer, this);
    // The paper chosen here is the one every later print and preview lays its pages out on.
    if (execDialog(dlg) == QDialog::Accepted) pageLayout_ = printer.pageLayout();
}

void TMainForm::PrintWithDialog() {
    StoreEditorState();
    TSourcePrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout_);
    const int pages = std::max(1, PrintPageCount(printer, headerFooter_));
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, pages);
    dlg.setFromTo(1, pages);
    if (execDialog(dlg) != QDialog::Accepted) return;
    if (preparePrinter) preparePrinter(printer);
    PrintOn(printer, headerFooter_);
}

void TMainForm::PrintAll() {
    StoreEditorState();
    TSourcePrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout_);
    if (preparePrinter) preparePrinter(printer);
    // Without a printer the pages have nowhere to go but a file: the print dialog asks for it.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) return PrintWithDialog();
    PrintOn(printer, headerFooter_);
}

void TMainForm::ShowPrintPreview() {
    StoreEditorState();
    TPrintPreview preview(this, editor_, GetCurrentFileName(), headerFooter_, previewZoom_, pageLayout_,
                          [this](QPrinter& p, bool hf) { return PrintPageCount(p, hf); });
    // What is printed from the preview has its header and footer as the preview shows them.
    auto withPreviewsHeader = [this, &preview](void (TMainForm::*print)()) {
        return [this, &preview, print] {
            headerFooter_ = preview.HeaderFooter();
            (this->*print)();
        };
    };
    preview.Commands.printAll = withPreviewsHeader(&TMainForm::PrintAll);
    preview.Commands.printWithDialog = withPreviewsHeader(&TMainForm::PrintWithDialog);
    preview.Commands.printSetup = [this, &preview] {
        PrintSetup();
        preview.SetPageLayout(pageLayout_);
    };
    preview.Commands.help = [this] { ShowHelpTopic("ide_PrintPreview.htm"); };
    preview.Commands.about = [this] { ShowAbout(); };
    execDialog(preview);
    headerFooter_ = preview.HeaderFooter();
    previewZoom_ = preview.ZoomIndex();
}

// ---------------------------------------------------------------------------------------------
// Options and dialogs

void TMainForm::ShowEditorOptions() {
    TFormEditorOptions dlg(this, options_, db_);
    dlg.ChooseFolder = DialogRunner().folder;
    dlg.ProgramFolder = Q(env_.appFolder.string());
    dlg.OnDefaultSourceFolder = [this](const std::string& folder) { options_.DefaultSourceFolder = folder; };
    dlg.ShowHelp = [this](const std::string& topic) { ShowHelpTopic(topic); };
    // The update manager is asked as the options open; OK sets its usual connection mode.
    updateManager_->IsAvailable();
    updateManager_->GetConnectionMode();
    // The dialog opens where the user left it: on its last page, the same highlighter item chosen.
    dlg.pageControl()->setCurrentIndex(editorOptionsPlace_.page);
    dlg.itemList()->setCurrentIndex(editorOptionsPlace_.item);
    const int format = db_.SymbolFormat;
    const int result = execDialog(dlg);
    editorOptionsPlace_.page = dlg.pageControl()->currentIndex();
    editorOptionsPlace_.item = dlg.itemList()->currentIndex();
    if (result != QDialog::Accepted) {
        // The dialog gave the keyword case back; lines the editor styled meanwhile show it again.
        if (dlg.KeywordFormat() != format) editor_->recolor();
        return;
    }
    updateManager_->SetConnectionMode(TDupManagerInterface::kDefaultConnectionMode);
    options_ = dlg.Result();
    db_.SymbolFormat = static_cast<std::uint8_t>(dlg.KeywordFormat());
    db_.SymbolAutoChange = dlg.SymbolAutoChange();
    db_.SymbolAutoHighlightMacro = dlg.SymbolAutoHighlightMacro();
    options_.SaveToRegistry(registry_);
    std::string error;
    if (!registry_.Save(&error)) ShowStatus("Options not saved: " + Q(error), msiFailure);
    ApplyEditorOptions();
    RequestParse(false);
}

void TMainForm::ShowProgrammerOptions() {
    TFormOptions dlg(this, programmer_, compiler_, env_.appFolder);
    dlg.Runner = DialogRunner();
    dlg.NotifyPlugins = [this](std::uint32_t code) { pluginMgr_->Notify(code); };
    dlg.ShowHelp = [this] { ShowHelpTopic("ide_OptionsCompileAndProgram.htm"); };
    execDialog(dlg);
    UpdateCaption();
    RequestParse(false);
}

void TMainForm::ShowInstallProgrammer() {
    InstallNewProgrammer(this, programmer_, compiler_, env_.appFolder, DialogRunner(),
                         [this](std::uint32_t code) { pluginMgr_->Notify(code); });
}

void TMainForm::EditVersionInfo() {
    TTabItem* item = CurrentFileItem();
    if (!item) return;
    TFormBuildVersion dlg(this, *item);
    if (execDialog(dlg) != QDialog::Accepted) return;
    dlg.Apply(*item);
    resultsForm_->SetVersionText(item->VersionEnable ? item->GetVersionText() : std::string());
    pluginMgr_->Notify(12);
}

// ---------------------------------------------------------------------------------------------
// Plug-ins

void TMainForm::RebuildPluginMenu() {
    // The group submenus are the menu's children: they go with the items.
    for (QMenu* sub : pluginMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
    pluginMenu_->clear();
    bool listed = false;
    for (int i = 0; i < pluginMgr_->PluginCount(); ++i) {
        TPlugin* p = pluginMgr_->GetPlugin(i);
        if (!p || !p->ShowInMenu) continue;
        listed = AddPluginMenuItem(Trim(p->Group).empty() ? *pluginMenu_ : PluginSubmenu(*p), *p) || listed;
    }
    if (!listed) pluginMenu_->addAction("None")->setEnabled(false);
    pluginMenu_->setEnabled(listed);
    UpdatePluginMenuItems(*pluginMenu_);
    BuildPluginToolbar();
}

QMenu& TMainForm::PluginSubmenu(const TPlugin& plugin) {
    const QString group = Q(plugin.Group);
    const QList<QAction*> items = pluginMenu_->actions();
    for (int i = 0; i < items.size(); ++i) {
        QMenu* sub = items[i]->menu();
        if (!sub || sub->title().compare(group, Qt::CaseInsensitive) != 0) continue;
        // Each plug-in of the group that asks for separators adds its own beside the submenu.
        if (plugin.GroupSeparators[0]) pluginMenu_->insertSeparator(items[i]);
        if (plugin.GroupSeparators[1]) {
            if (i + 1 < items.size()) pluginMenu_->insertSeparator(items[i + 1]);
            else pluginMenu_->addSeparator();
        }
        return *sub;
    }
    if (plugin.GroupSeparators[0]) pluginMenu_->addSeparator();
    QMenu* sub = pluginMenu_->addMenu(group);
    connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdatePluginMenuItems(*sub); });
    if (plugin.GroupSeparators[1]) pluginMenu_->addSeparator();
    return *sub;
}

bool TMainForm::AddPluginMenuItem(QMenu& parent, const TPlugin& plugin) {
    if (Trim(plugin.Name).empty()) return false;
    if (plugin.MenuSeparators[0]) parent.addSeparator();
    QAction* a = parent.addAction(Q(plugin.Name));
    a->setIcon(PluginIcon(plugin.ImageIndex));
    a->setData(Q(plugin.FileName));
    if (plugin.ShortCutText == "F2" || plugin.ShortCutText == "F4" || plugin.ShortCutText == "F12")
        a->setShortcut(QKeySequence(Q(plugin.ShortCutText)));
    const std::string name = plugin.Name;
    connect(a, &QAction::triggered, this, [this, name] {
        if (TPlugin* p = pluginMgr_->FindPluginByName(name)) pluginMgr_->Execute(*p, false);
    });
    if (plugin.MenuSeparators[1]) parent.addSeparator();
    return true;
}

bool TMainForm::PluginUsable(const TPlugin& plugin) const {
    // The first requirement the description names decides.
    auto exists = [](const QString& file) { return !file.isEmpty() && QFileInfo(file).isFile(); };
    if (plugin.Requires[0]) return exists(GetCurrentFileWithExt(".asm"));
    if (plugin.Requires[1]) return exists(GetCurrentFileWithExt(".hex"));
    if (plugin.Requires[2]) return !editor_->selectedText().isEmpty();
    return true;
}

void TMainForm::UpdatePluginMenuItems(QMenu& menu) {
    for (QAction* a : menu.actions())
        if (a->data().isValid() && !a->menu())
            if (const TPlugin* p = pluginToolbar_->FindPlugin(a->data().toString().toStdString())) a->setEnabled(PluginUsable(*p));
}

void TMainForm::UpdatePluginToolbarItems() {
    if (!toolbarPlugin_) return;
    for (QAction* a : toolbarPlugin_->actions()) {
        if (a->isSeparator()) continue;
        const TPlugin* p = pluginToolbar_->FindPlugin(a->data().toString().toStdString());
        a->setEnabled(p && PluginUsable(*p));
    }
}

void TMainForm::PluginListChanged() {
    // The descriptions and their icons are read again; running plug-ins keep their own copies.
    pluginMgr_->Reload();
    pluginIcons_ = BuildIcons(*pluginMgr_, pluginMgr_->PluginFolder);
    RebuildPluginMenu();  // the toolbar with it
    toolbarPlugin_->setVisible(pluginToolbar_->ButtonCount() > 0);
}

QIcon TMainForm::PluginIcon(int imageIndex) const {
    // One cell of each strip: the toolbar picks the size, the faded cells are the disabled look.
    QIcon icon;
    if (imageIndex < 0) return icon;
    const std::pair<const QImage*, QIcon::Mode> cells[] = {{&pluginIcons_.strip24, QIcon::Normal},
                                                           {&pluginIcons_.strip24Disabled, QIcon::Disabled},
                                                           {&pluginIcons_.strip16, QIcon::Normal},
                                                           {&pluginIcons_.strip16Disabled, QIcon::Disabled}};
    for (const auto& [strip, mode] : cells) {
        const int size = strip->height();
        if ((imageIndex + 1) * size > strip->width()) return QIcon();
        icon.addPixmap(QPixmap::fromImage(strip->copy(imageIndex * size, 0, size, size)), mode);
    }
    return icon;
}

void TMainForm::ShowPluginToolbarDialog() {
    TFormPluginToolbar dlg(this, *pluginToolbar_, *pluginMgr_);
    // The descriptions changed: read again, so a plug-in new on the toolbar gets its icon.
    dlg.OnToolbarChanged = [this] { PluginListChanged(); };
    dlg.ShowHelp = [this](const std::string& topic) { ShowHelpTopic(topic); };
    execDialog(dlg);
    BuildPluginToolbar();
}

void TMainForm::BuildPluginToolbar() {
    if (!pluginToolbar_ || !toolbarPlugin_) return;
    pluginToolbar_->Synchronise();
    toolbarPlugin_->clear();
    for (const TPluginSpeed& e : pluginToolbar_->Entries) {
        if (e.Kind == 1) {
            toolbarPlugin_->addSeparator();
            continue;
        }
        QAction* a = toolbarPlugin_->addAction(Q(GetPluginButtonCaption(e.Caption)));
        a->setIcon(PluginIcon(e.ImageIndex));
        a->setToolTip(Q(e.Caption));
        a->setData(Q(e.PluginFile));
        const std::string file = e.PluginFile;
        connect(a, &QAction::triggered, this, [this, file] {
            if (TPlugin* p = pluginToolbar_->FindPlugin(file)) pluginMgr_->Execute(*p, false);
        });
    }
    ApplyToolbarCaptions();
    ApplyGrayIcons(toolbarPlugin_, options_.KVXGrayIcons);
    UpdatePluginToolbarItems();
}

void TMainForm::PreparePluginProcess(TPluginProcess& process) {
    StoreEditorState();
    if (auto* item = CurrentFileItem(); item && !item->IsUntitled()) process.SetSourceFile(item->FileName);
    process.SetDevice(db_.Device);
    process.Osc = db_.Osc;
    process.SetIDEFolder(env_.appFolder.string(), env_.folders.GetAppPluginFolder().string());
    process.SetCompilerFolder(compiler_.Folder.string());
}

QMenu* TMainForm::AddPluginParamMenu(QMenu& parent) {
    TTabItem* item = CurrentFileItem();
    if (!programmer_.PluginRedirect || !item || item->IsUntitled()) return nullptr;
    const std::string plugin = programmer_.PluginRedirectName;
    const TPluginParams params(item->SideFileName(), {env_.folders.GetAppPluginFolder().string(), env_.appFolder.string(),
                                                      compiler_.Folder.string()});
    params.ValidatePluginParams(plugin);
    const std::vector<std::string> values = params.GetPluginParams(plugin);
    const QString caption = Q(params.GetPluginPopUpName(plugin));
    if (values.empty() || caption.trimmed().isEmpty()) return nullptr;
    QMenu* sub = parent.addMenu(caption);
    sub->setObjectName("PopPluginRedirectSubmenu");
    // Its image: a cell of the plug-ins' 16-pixel icons, as the section's PopUpImageIndex says.
    sub->setIcon(PluginIcon(params.GetPluginPopUpImageIndex(plugin)));
    sub->setToolTipsVisible(true);
    const QString defaultName = Q(params.GetPluginParamDefaultName(plugin));
    std::vector<std::pair<QAction*, std::string>> entries;
    if (!defaultName.trimmed().isEmpty()) {
        entries.emplace_back(sub->addAction(defaultName), std::string());
        sub->addSeparator();
    }
    for (const std::string& v : values) {
        QAction* a = sub->addAction(QFileInfo(Q(v)).completeBaseName());
        a->setToolTip(Q(v));
        entries.emplace_back(a, v);
    }
    // The choice is marked (the "no parameter" entry when nothing valid is chosen) and kept in
    // the side file, where the plug-in reads it.
    const QString selected = Q(params.GetPluginParamSelected(plugin));
    for (auto& [a, value] : entries) {
        a->setData(Q(value));  // the full parameter (the hint of the entry)
        a->setCheckable(true);
        a->setChecked(Q(value).compare(selected, Qt::CaseInsensitive) == 0);
        connect(a, &QAction::triggered, this, [this, plugin, params, value = value] {
            programmer_.PluginRedirectName = plugin;
            programmer_.PluginRedirect = true;
            params.SetPluginParamSelected(plugin, value);
        });
    }
    return sub;
}

void TMainForm::PluginQuery(std::uint32_t code, TPluginProcess& p) {
    loader::TMMObject& b = p.Block;
    b.Reset();
    const bool locked = b.Lock();
    switch (code) {
    case 0x8002: b.WriteString(env_.appFolder.string()); break;
    case 0x8003: b.WriteString(compiler_.Folder.string()); break;
    case 0x8004: b.WriteString(env_.folders.GetAppPluginFolder().string()); break;
    case 0x8005: b.WriteString(GetCurrentFileName().toStdString()); break;
    case 0x8007: {
        const int index = b.ReadInteger();
        b.Reset();
        if (TTabItem* item = FileItemAt(index)) {
            b.WriteByte(1);
            b.WriteString(item->FileName);
        } else {
            b.WriteByte(0);
        }
        break;
    }
    case 0x8008: b.WriteInteger(TabCount()); break;
    case 0x800F: {
        b.WriteInteger(editor_->firstVisibleLine() + 1);
        b.WriteInteger(static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)));
        break;
    }
    case 0x8012:
    case 0x8013: {
        std::vector<std::string> choices;
        programmer_.GetDisplayNames(choices);
        pluginMgr_->GetProgrammerPluginNames(choices);
        if (code == 0x8012) {
            b.WriteInteger(static_cast<int>(choices.size()));
        } else {
            const int index = b.ReadInteger();
            b.Reset();
            if (index >= 0 && index < static_cast<int>(choices.size())) {
                b.WriteByte(1);
                b.WriteString(choices[index]);
            } else {
                b.WriteByte(0);
            }
        }
        break;
    }
    case 0x800E: {
        int line = 0, col = 0;
        editor_->getCursorPosition(&line, &col);
        b.WriteInteger(col + 1);
        b.WriteInteger(line + 1);
        break;
    }
    case 0x8010: b.WriteString(programmer_.Current.DisplayName); break;
    case 0x8014: b.WriteByte(programmer_.PluginRedirect ? 1 : 0); break;
    case 0x8015: b.WriteString(programmer_.PluginRedirectName); break;
    case 0x8100: {
        const int n = b.ReadInteger();
        b.Reset();
        const fs::path folders[] = {env_.appFolder, compiler_.Folder, env_.folders.GetAppPluginFolder(),
                                    env_.folders.GetUserPluginFolder(), env_.folders.GetLibraryFolder()};
        b.WriteString(n >= 0 && n < 5 ? folders[n].string() : std::string("ERROR"));
        break;
    }
    case 0x8006: {
        StoreEditorState();
        const std::string path = b.ReadString();
        b.Reset();
        TTabItem* item = FindFileItem(Q(path));
        if (!item) {
            b.WriteByte(0);
            break;
        }
        const std::string& file = item->FileName;
        const std::string name = fs::path(file).filename().string();
        const std::size_t dot = name.rfind('.');
        b.WriteByte(1);
        b.WriteString(dot == std::string::npos ? std::string() : name.substr(0, dot));
        b.WriteString(file);
        for (const char* ext : {".qbi", ".asm", ".hex"}) b.WriteString(item->CompanionFile(ext));
        const TExplorer* model = item->Explorer.get();
        b.WriteString(model ? model->Device : std::string());
        b.WriteByte(item->Modified ? 1 : 0);
        static const int cores[] = {12, 14, 16};
        b.WriteInteger(model ? cores[std::min<int>(model->Core, 2)] : 16);
        b.WriteInteger(model ? model->Osc : 0);
        b.WriteByte(item->VersionEnable ? 1 : 0);
        for (int v : {item->VersionMajor, item->VersionMinor, item->VersionRelease, item->VersionBuild}) b.WriteInteger(v);
        b.WriteInteger(static_cast<int>(item->Text.size()) + 1);
        b.WriteInteger(static_cast<int>(SourceRtf().size()) + 1);
        break;
    }
    case 0x8009:
    case 0x800A: {
        const std::string path = b.ReadString();
        const int index = code == 0x8009 ? b.ReadInteger() : 0;
        b.Reset();
        std::vector<std::string> includes;
        if (TTabItem* item = CurrentFileItem(); item && item->Explorer) item->Explorer->GetIncludeFiles(path, includes);
        if (code == 0x800A) {
            b.WriteInteger(static_cast<int>(includes.size()));
        } else if (index >= 0 && index < static_cast<int>(includes.size())) {
            b.WriteByte(1);
            b.WriteString(includes[index]);
        } else {
            b.WriteByte(0);
        }
        break;
    }
    case 0x8011: {
        const std::string name = b.ReadString();
        b.Reset();
        const TProgrammerObject* entry = programmer_.FindByName(name);
        if (!entry) {
            b.WriteByte(0);
            break;
        }
        programmer_.HexFile = p.FileHEX;
        programmer_.Device = p.Device;
        b.WriteByte(1);
        b.WriteString(entry->Path);
        b.WriteString(entry->Filename);
        b.WriteString(entry->Params);
        b.WriteString(programmer_.ExpandMacros(entry->Params));
        b.WriteString(entry->Hook);
        break;
    }
    case 0x8101: b.WriteString(GetCurrentDevice()); break;
    case 0xF000: b.WriteByte(isEnabled() ? 0 : 1); break;
    default: break;
    }
    if (locked) b.Unlock();
}

void TMainForm::PluginCommand(std::uint32_t code, TPluginProcess* p) {
    if (!p && code != 0x7000 && code != 0x7001) return;
    auto readString = [&] { return p->Block.ReadString(); };
    auto answerByte = [&](bool v) {
        p->Block.Reset();
        p->Block.WriteByte(v ? 1 : 0);
    };
    switch (code) {
    case 2: {
        const QString path = Q(readString());
        const bool open = ActivateFile(path);
        if (auto* item = CurrentFileItem(); item && !item->IsUntitled()) resultsForm_->LoadResults(item->FileName);
        answerByte(open);
        break;
    }
    case 3: {
        QString path = Q(readString());
        if (!ActivateFile(path)) {
            if (QFileInfo(path).suffix().isEmpty()) path += ".bas";
            StoreEditorState();
            NewTab(path);
        }
        break;
    }
    case 4: {
        // A new, empty program in the current source: its model starts from the defaults.
        TTabItem* item = CurrentFileItem();
        if (!item || editor_->text().isEmpty()) break;
        if (item->Explorer) {
            item->Explorer->Clear();
            item->Explorer->Device = db_.DefaultDevice;
            item->Explorer->Osc = db_.DefaultOsc;
        }
        editor_->beginUndoAction();
        editor_->selectAll();
        editor_->removeSelectedText();
        editor_->endUndoAction();
        item->Modified = true;
        editor_->setModified(true);
        StoreEditorState();
        activateWindow();
        break;
    }
    case 5: InsertProgramHeader(QFileInfo(GetCurrentFileName()).fileName()); break;
    case 6:
        if (!p->DataText.empty()) {
            editor_->insert(Q(p->DataText));
            RequestParse(false);
        }
        break;
    case 8: {
        TTabItem* item = CurrentFileItem();
        if (!item) break;
        const bool save = p->Block.ReadByte() != 0;
        // A data file that could not be read leaves the source alone.
        if (!p->DataRead) break;
        int line = 0, col = 0;
        editor_->getCursorPosition(&line, &col);
        const int top = editor_->firstVisibleLine();
        editor_->beginUndoAction();
        editor_->selectAll();
        editor_->replaceSelectedText(Q(p->DataText));
        editor_->endUndoAction();
        editor_->setCursorPosition(line, col);
        editor_->setFirstVisibleLine(top);
        StoreEditorState();
        if (save && item->Exists() && QFileInfo(Q(item->FileName)).isWritable()) DoFileSave(item);
        RequestParse(false);
        break;
    }
    case 7:
        if (!p->DataText.empty()) {
            const int col = p->Block.ReadInteger(), line = p->Block.ReadInteger();
            editor_->setCursorPosition(std::max(0, line - 1), std::max(0, col - 1));
            editor_->insert(Q(p->DataText));
            RequestParse(false);
        }
        break;
    case 9: {
        // Offsets count a line break as two characters.
        const int offset = p->Block.ReadInteger(), length = p->Block.ReadInteger();
        int l1, i1, l2, i2;
        PositionToLineIndex(offset + 1, l1, i1);
        PositionToLineIndex(offset + 1 + length, l2, i2);
        editor_->setSelection(l1, i1, l2, i2);
        break;
    }
    case 12:
    case 13: {
        TTabItem* item = FindFileItem(Q(readString()));
        if (!item) break;
        const bool current = item == CurrentFileItem();
        if (current) StoreEditorState();
        if (code == 12) {
            item->VersionEnable = p->Block.ReadByte() != 0;
        } else {
            item->VersionMajor = p->Block.ReadInteger();
            item->VersionMinor = p->Block.ReadInteger();
            item->VersionRelease = p->Block.ReadInteger();
            item->VersionBuild = p->Block.ReadInteger();
        }
        if (current) RestoreEditorState();
        break;
    }
    case 25: {
        const QString name = Q(readString());
        StoreEditorState();
        SaveAllSideFiles();
        const bool all = CloseAllTabs();
        if (items_.empty()) {
            if (name.isEmpty()) FileNew();
            else NewTab(QFileInfo(name).suffix().isEmpty() ? name + ".bas" : name);
        }
        answerByte(all);
        break;
    }
    case 10: {
        const int col = p->Block.ReadInteger(), line = p->Block.ReadInteger();
        editor_->setCursorPosition(std::max(0, line - 1), std::max(0, col - 1));
        break;
    }
    case 11: editor_->setFirstVisibleLine(std::max(0, p->Block.ReadInteger() - 1)); break;
    case 14: {
        TTabItem* item = FindFileItem(Q(readString()));
        bool ok = false;
        if (item) {
            const bool modified = item == CurrentFileItem() ? editor_->isModified() : item->Modified;
            ok = !modified || DoFileSave(item);
        }
        answerByte(ok);
        break;
    }
    case 15: {
        const int line = p->Block.ReadInteger();
        const auto bg = static_cast<std::uint32_t>(p->Block.ReadInteger());
        const auto fg = static_cast<std::uint32_t>(p->Block.ReadInteger());
        if (auto* item = CurrentFileItem()) {
            item->LineColors.Add(line, bg, fg);
            RepaintLineColours();
        }
        break;
    }
    case 16:
        if (auto* item = CurrentFileItem()) {
            item->LineColors.Remove(p->Block.ReadInteger());
            RepaintLineColours();
        }
        break;
    case 17:
        for (auto& item : items_) item->LineColors.Clear();
        RepaintLineColours();
        break;
    case 18: {
        // A compile asked for while one runs is refused.
        const bool ok = !compiling_ && Compile();
        answerByte(ok);
        break;
    }
    case 20: ProgramKey(); break;
    case 21: {
        const std::string name = readString();
        bool ok = false;
        if (TProgrammerObject* e = programmer_.FindByName(name)) {
            programmer_.SelectByName(e->DisplayName);
            programmer_.PluginRedirect = false;
            pluginMgr_->Notify(9);
            ok = true;
        } else {
            programmer_.PluginRedirectName = name;
            programmer_.PluginRedirect = true;
            if (CheckProgrammerPlugin()) {
                ok = true;
                pluginMgr_->Notify(9);
            }
        }
        answerByte(ok);
        break;
    }
    case 23: {
        const QString path = Q(readString());
        bool opened = false;
        if (!FindFileItem(path) && FileExists(path)) {
            OpenFileWithSideFile(path);
            opened = true;
        }
        answerByte(opened);
        break;
    }
    case 24: {
        TTabItem* item = FindFileItem(Q(readString()));
        answerByte(item && CloseFile(item));
        break;
    }
    case 256: compileVeto_ = p->Block.ReadByte() ? 1 : 2; break;
    case 257: programVeto_ = true; break;
    case 258: {
        const bool on = p->Block.ReadByte() != 0;
        const bool previous = options_.FileChangePrompt;
        options_.FileChangePrompt = on;
        answerByte(previous);
        break;
    }
    case 0x7000: setEnabled(false); break;
    case 0x7001: setEnabled(true); break;
    default: break;
    }
}

}  // namespace ide
