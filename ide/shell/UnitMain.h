#pragma once
// The IDE's main window: tabs over one editor (a document per tab, so each keeps its own undo),
// the code explorer and results panes, the toolbars, the file, edit, compile, program, plug-in
// and print commands, the settings kept between runs and the hand-over from a later start.
#include "ide/shell/cCompiler.h"
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/cDialogs.h"
#include "ide/shell/cDupManager.h"
#include "ide/shell/cEditText.h"
#include "ide/shell/cEditorOptions.h"
#include "ide/shell/cExplorerHistory.h"
#include "ide/shell/cFileItem.h"
#include "ide/shell/cPluginMgr.h"
#include "ide/shell/BusGate.h"
#include "ide/shell/UnitMainShared.h"
#include "ide/shell/cProgrammers.h"
#include "ide/shell/PluginIcons.h"
#include "ide/source-model/Library.h"
#include "ide/source-model/OSFolders.h"
#include "ide/source-model/Project.h"
#include "ide/source-model/SymDatabase.h"
#include "platform/Registry.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPageLayout>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class QsciScintilla;
class QTabBar;
class QLabel;
class QToolBar;
class QMenu;
class QAction;
class QDockWidget;
class QTimer;
class QPrinter;
class QUrl;

namespace ide {

class BasicLexer;
struct TProcess;
struct TStandardActions;
class TFormResults;
class TFormExplorer;
class TFormSFR;
class TFormHint;
class TFormUpdatePermission;
class TApplicationInstance;
class TParseScheduler;
struct TParseRequest;
class TPluginToolbar;
class TICDHost;
struct TDialogRunner;
class TSourcePrinter;

// Where the IDE finds its files and keeps its own.
struct TMainEnvironment {
    fs::path appFolder;      // the installed tree: tarvel, Tarvel18_Loader, Includes/, database.qbd
    OSFolders folders;       // user data, plug-ins, library
    fs::path registryFile;   // empty: the default place
    fs::path busFolder;      // empty: the user's message folder
    std::vector<fs::path> updateLibraries;  // empty: the update manager's usual places
};
TMainEnvironment DefaultMainEnvironment();

// The update the update manager left when the window went, started when the IDE ends: only a
// program inside `folders`, only when `confirm` agrees, without a shell and without waiting.
// `start` defaults to a detached start. Answers whether it was started.
bool RunPendingUpdate(const std::vector<fs::path>& folders, const std::function<bool(const QString&)>& confirm,
                      const std::function<void(const QString&)>& refuse,
                      const std::function<bool(const QString&, const QStringList&)>& start = {});

// Status images of the first status panel.
enum MainStatusImage { msiNeutral = 0, msiBusy = 1, msiWarnings = 2, msiFailure = 3, msiDuplicates = 4 };

// Gutter markers: navigation and duplicate marks, breakpoint marks (for the debugger), the
// error line and coloured lines.
inline constexpr int kMarkNavigation = 0;
inline constexpr int kMarkBreakpoint = 1;
inline constexpr int kMarkPosition = 2;
inline constexpr int kMarkErrorLine = 3;
inline constexpr int kFirstLineColourMarker = 8;
// The indicators that give the plug-ins' coloured lines and the error line their text colours;
// the higher number is drawn last, so the error line's colour wins on a coloured line.
inline constexpr int kLineColourTextIndicator = 8;
inline constexpr int kErrorTextIndicator = 9;
static_assert(kErrorTextIndicator > kLineColourTextIndicator);

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    struct TTabItem;

    explicit TMainForm(const TMainEnvironment& env, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up after construction: settings, restored tabs, the command-line file, databases.
    void Start(const QString& commandLineFile = {});
    // The single-instance hand-over: listens on `instance` and opens what later starts send.
    void AttachInstance(TApplicationInstance* instance);
    void HandleHandOver();
    bool AnyTabModified();  // the current tab's state is stored first

    // --- files and tabs
    int TabCount() const;
    int CurrentTabIndex() const { return current_; }
    TTabItem* CurrentFileItem() const;
    TTabItem* FileItemAt(int index) const;
    TTabItem* FindFileItem(const QString& path) const;
    QString TabCaption(int index) const;
    // The editor's text as coloured RTF (Courier New, 8 pt): plug-in query 0x800C's data.
    std::string SourceRtf();
    QString TabFileName(int index) const;
    QString GetCurrentFileName() const;
    QString GetCurrentFileWithExt(const QString& ext) const;
    std::string GetCurrentDevice() const;
    void NewTab(const QString& path);
    bool ActivateFile(const QString& path);
    void OpenFile(const QString& path);           // the hand-over and explorer road
    void OpenFileWithSideFile(const QString& path);  // File > Open and Reopen
    void SelectTab(int index);
    void StoreEditorState();
    void RestoreEditorState();
    void FileNew();
    // A tab "Untitled" holding only the program header, unmodified, the caret below the header.
    void NewUntitled();
    bool DoFileSave(TTabItem* item);
    bool DoFileSaveAs(TTabItem* item);
    bool DoFileSaveAll();
    bool CloseFile(TTabItem* item);
    bool CloseAllTabs();
    bool FileCloseAll();
    bool ReloadIfChanged(TTabItem* item);
    bool ReloadChangedFiles();
    // The user came back from another program: files changed on disk meanwhile are reloaded (or
    // asked about), the current one first.
    void AppActivate();
    // The check for files changed on disk held by the modal dialog `modal`, and run once it has
    // gone and the main window is active again.
    void WaitForDialog(QWidget* modal);
    void DialogGone();
    void CheckAfterDialog();
    void SaveAllSideFiles();
    void LoadAllSideFiles();
    const TFileHistory& FileHistory() const { return fileHistory_; }
    void AddToFileHistory(const QString& path);
    QStringList ReopenEntries() const;

    // --- compiling and programming
    bool Compile();
    bool CompileAndProgram();
    void ProgramKey();  // F11
    bool Program(const QString& hexFile, const std::string& device);
    bool PromptCompileAndProgram();
    // The "Tarvel Loader" entry's program is where its Path says, or is put there from the IDE's
    // "Plugin/Loader" folder (the list entry only); false when it is neither.
    bool CheckLoader();
    // Starts the loader with the arguments `params` in place of the programmer started last;
    // failures are said on the status bar.
    void RunLoader(const std::vector<std::string>& params);
    // The loader's own commands on the current source's HEX file (no menu item starts them).
    void ViewLoaderClick();
    void ViewLoaderOptionsClick();
    void SpeedLoaderVerifyClick();
    void SpeedLoaderReadClick();
    void SpeedLoaderInformationClick();
    void SpeedLoaderEraseClick();
    void GotoResult(const TResultsItem* item);
    void SetErrorLine(int line, QColor background = QColor(128, 0, 0), QColor foreground = Qt::white);
    int ErrorLine() const { return errorLine_; }
    void ShowStatus(const QString& text, int image);
    QString StatusText() const;
    int StatusImage() const { return statusImage_; }
    void ShowResults(int view);
    void HideResults();
    bool ResultsVisible() const;
    // The status bar's click and the results title's "Toggle View": the other view of the shown
    // pane (kept for the file), or the pane in the file's view when it is hidden.
    void ToggleResultsView();
    std::shared_ptr<class platform::Process> ProgrammerProcessHandle() const;
    bool CompileRunning() const { return compiling_; }
    // What the last program command started: program, argv and working folder.
    const ProgrammerLaunch& LastLaunch() const { return lastLaunch_; }
    int CompileVeto() const { return compileVeto_; }

    // --- editor commands
    void ChangeCaseOfSelection(CaseCommand command);
    void CommentLines();
    void UncommentLines();
    void ToggleLineComments(bool comment);
    // One search from the caret with the silent wrap-around; false (and the message) when the
    // text is nowhere.
    bool FindText(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    void InsertProgramHeader(const QString& name);
    void InsertFileHeader(const QString& name);
    void UpdateCaption();
    void UpdateEditCommands();
    // The debugger's hooks: a line marked as the current position (1-based; 0 clears it) and the
    // breakpoint gutter's clicks.
    void OnPosition(int line);
    std::function<void(int line)> OnBreakpointClick;
    void ToggleBreakpointMark(int line);
    void SetBreakpointMark(int line, bool set);
    // The in-circuit debugger: its toolbar, docked explorer and breakpoint table.
    TICDHost* ICDHost() const { return icd_.get(); }
    QDockWidget* ICDDock() const { return icdDock_; }
    // F9 with "DECLARE ICD_REQ ON" added to the preamble; true on success.
    bool IcdCompile();
    // The Properties of the breakpoint on `line` of the current file (TFormBreakProp); true after OK.
    bool BreakpointProperties(int line);

    // --- printing (the paper of Print Setup kept while the IDE runs)
    bool PrintToPdf(const QString& pdfPath, bool headerFooter = true);
    void ShowPrintPreview();
    int PrintPageCount(QPrinter& printer, bool headerFooter);
    void PrintSetup();
    // File > Print: the print dialog with the source's pages, then the pages chosen.
    void PrintWithDialog();
    // The toolbar's Print: every page on the printer, without a dialog (the dialog when there is
    // no printer).
    void PrintAll();

    // --- options and dialogs
    void ShowEditorOptions();
    void ShowProgrammerOptions();
    void ShowInstallProgrammer();
    void EditVersionInfo();
    void ApplyEditorOptions();
    void ApplyToolbarCaptions();
    // The restored caret brought into view from the left edge, while the start's restore waits for it.
    void ScrollCaretIntoView();

    // --- plug-ins
    void RebuildPluginMenu();
    // The plug-ins' folder changed: the list read again with its icons, the Plugin menu and the
    // plug-in toolbar built again (the toolbar shown exactly when it has buttons).
    void PluginListChanged();
    // The plug-in icons at 24 and 16 pixels (normal and faded), one cell per toolbar plug-in.
    const PluginIconStrips& PluginIcons() const { return pluginIcons_; }
    QIcon PluginIcon(int imageIndex) const;
    void PluginQuery(std::uint32_t code, TPluginProcess& process);
    void PluginCommand(std::uint32_t code, TPluginProcess* process);
    void PreparePluginProcess(TPluginProcess& process);
    TPluginMgr* PluginManager() const { return pluginMgr_.get(); }
    TPluginToolbar* PluginToolbarModel() const { return pluginToolbar_.get(); }
    QToolBar* PluginToolbar() const { return toolbarPlugin_; }
    void BuildPluginToolbar();
    // The plug-ins' menu items (of one menu level) and toolbar buttons enabled by what they need.
    void UpdatePluginMenuItems(QMenu& menu);
    void UpdatePluginToolbarItems();
    void ShowPluginToolbarDialog();
    bool CheckProgrammerPlugin();

    // --- settings
    void LoadFromRegistry(const QString& commandLineFile);
    void SaveToRegistry();

    QsciScintilla* Editor() const { return editor_; }
    TFormResults* ResultsForm() const { return resultsForm_; }
    TFormExplorer* ExplorerForm() const { return explorerForm_; }
    TFormSFR* RegisterView() const { return sfrForm_; }
    TFormHint* HintWindow() const { return hint_; }
    // F1 in the editor: the keyword hint's help, the hint itself, or the help of the word at the
    // caret (Help Topics everywhere else).
    void KeywordHelpKey();
    // The editor's previous-word position (the start of the word before the caret, possibly on an
    // earlier line), both 0-based, and the whole word there.
    void PreviousWord(int& line, int& index, QString& word) const;
    // The line of the previous-word position lies in the editor's visible lines.
    bool IsWordLineVisible() const;
    // The last key pressed in the editor had Shift held: selection changes wait for its release.
    bool ShiftSelecting() const { return shiftSelecting_; }
    bool ParseRunning() const;
    QTabBar* Tabs() const { return tabs_; }
    QMenu* ProgrammerMenu() const { return programmerMenu_; }
    QMenu* PluginMenu() const { return pluginMenu_; }
    QMenu* ToolbarsMenu() const { return toolbarsMenu_; }
    QAction* IcdToolbarAction() const { return actIcdToolbar_; }
    // The debugger's toolbar and explorer: no command of the window shows them (their menu entry
    // is hidden); the debugger's own tests show them here.
    void ShowDebugger(bool on);
    // The History toolbar's Back and Forward, and the list behind them.
    QAction* BackAction() const { return actBack_; }
    QAction* ForwardAction() const { return actForward_; }
    const TExplorerHistory& ExplorerHistory() const { return explorerHistory_; }
    TSymDatabase& Database() { return db_; }
    const TCompilerLibrary& Library() const { return library_; }
    TCompilerResults& Results() { return results_; }
    TCompiler& CompilerObject() { return compiler_; }
    TProgrammer& ProgrammerObject() { return programmer_; }
    TEditorOptions& Options() { return options_; }
    platform::Registry& Store() { return registry_; }
    const TMainEnvironment& Environment() const { return env_; }

    // Dialogs go through these, so that tests can answer them.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&, QMessageBox::StandardButtons)> ask;
    // Save dialogs also give the chosen filter: 1..6 sources, 7 HTML, 8 RTF, 9 any.
    std::function<QString(bool save, const QString& proposed, int* filter)> chooseFile;
    // The folder search for a programmer or compiler; empty when nothing was found.
    std::function<QString(const QString& caption, const std::vector<std::string>& names)> searchFolder;
    // Runs a modal dialog; tests replace it to fill and accept it.
    std::function<int(QDialog&)> execDialog;
    // Opens a document or a web page with the desktop's handler; tests record it.
    std::function<bool(const QUrl&)> openUrl;
    // Set on every printer just before it prints (tests send the pages to a PDF file).
    std::function<void(QPrinter&)> preparePrinter;

    // The programmer plug-in's parameters of the current source as a submenu of `parent` (the
    // editor's pop-up); none (nullptr) without a plug-in programmer, parameters or a caption.
    QMenu* AddPluginParamMenu(QMenu& parent);

    // Help, About, the folder search and the update manager (UnitMainHelp.cpp).
    void ShowAbout();
    void ShowHelpFile();
    // A page of the help beside the help file; the help file itself when there is none.
    void ShowHelpTopic(const std::string& topic);
    // The help file or folder: settings key "Help", value "File"; by default <IDE>/Docs/README.html, the guide's contents.
    QString HelpFile() const;
    void FillDocumentsMenu();
    QMenu* DocumentsMenu() const { return docsMenu_; }
    QString SearchForFolder(const QString& caption, const std::vector<std::string>& names);
    std::vector<fs::path> SearchRoots;  // where the folder search looks; empty: the program folders
    TDupManagerInterface* UpdateManager() const { return updateManager_.get(); }
    void UpdateStatus(std::uint32_t code);
    QString UpdateStatusText() const;
    bool UpdateStatusImageShown() const;
    // The update manager's five-second timer (running from the start only while the library says
    // updates can be had) and the write-access window, which the IDE makes but never opens.
    QTimer* TimerDoCheck() const { return timerDoCheck_; }
    TFormUpdatePermission* UpdatePermissionForm() const { return updatePermission_; }
    TDialogRunner DialogRunner();

signals:
    void compileFinished(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The toolbars' right-click menu: the entries of View > Toolbars.
    QMenu* createPopupMenu() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanes();
    void BuildActions();
    void BuildMenus();
    void BuildToolbars();
    // View > Toolbars: the toolbars, the icon and caption options, locking, the plug-in toolbar's dialog.
    void FillToolbarsMenu(QMenu& menu);
    // The Plugin menu's group submenu of a plug-in (made, or found whatever its letter case) and
    // a plug-in's item with the separators its description asks for; false for a nameless one.
    QMenu& PluginSubmenu(const TPlugin& plugin);
    bool AddPluginMenuItem(QMenu& parent, const TPlugin& plugin);
    // A plug-in may run now: the source's ".asm", its ".hex" or a selection, by the first its
    // description requires.
    bool PluginUsable(const TPlugin& plugin) const;
    TStandardActions StandardActions() const;  // for the File and Edit menus and the Standard toolbar
    void BuildDebugger();
    void BuildHelpMenu(QMenu* help);
    void StartUpdateManager();
    void TimerDoCheckTimer();
    void NoteUpdateAtExit();
    // The current file as the debugger names it (absolute, canonical); empty for an untitled tab.
    std::string DebugFileName() const;
    // The current program's own source files (canonical paths): the main file and its includes.
    std::set<std::string> ProgramFiles() const;
    // The symbol database must not keep the user table of a tab that goes.
    void ForgetUserSymbols(TTabItem& item);
    // With the option "CommitFormat" on, puts the case the highlighter shows into the item's text
    // (one undoable edit); run before the text is written.
    void CommitFormatting(TTabItem& item);
    // With the option "CommitFormat" on, `text` with every word in the case the editor shows it
    // (the item's words give the spellings), as copies, plug-ins and the stored text take it.
    std::string ApplyCommitFormat(TTabItem& item, const QString& text);
    // Runs `format` with the database spelling the words of `item`'s text as the editor holds it
    // now (the editor shows the item's document): the item's own table when the last parse handed
    // over was of this very text, else the table of a parse of it made here. A table the parse has
    // not caught up with spells a word as the text before the latest edit declared it.
    void WithCommitSymbols(TTabItem& item, const std::function<void()>& format);
    TParseRequest ParseRequestOf(const TTabItem& item, std::string_view text) const;
    void ApplyHighlighter();
    TTabItem* MakeItem(const QString& path);
    int IndexOfItem(const TTabItem* item) const;
    void AddTabItem(TTabItem* item);
    void RefreshTabCaptions();
    bool CloseCurrentFile();
    bool CloseOtherFile(TTabItem* item);
    void RemoveTab(int index);
    bool WriteItem(TTabItem& item);
    bool ExportItem(TTabItem& item, const QString& chosen, bool html);
    QString ItemText(TTabItem& item) const;
    void SetModified(bool value);
    void RepaintLineColours();
    // Fills the current indicator over the text of `line` (from 1).
    void FillLineIndicator(int line);
    bool PrintOn(TSourcePrinter& printer, bool headerFooter);
    void RequestParse(bool reset);
    // The item and the text (its hash) of the latest parse asked for: the model handed over next
    // is theirs.
    const TTabItem* parseRequestItem_ = nullptr;
    std::size_t parseRequestHash_ = 0;
    void ParseDone(std::unique_ptr<TExplorer> model);
    void CompileProgress(TConsole& console);
    bool LocateCompiler();
    bool SettleProgrammerFolder();
    // The programmer started last is asked to close ("Unable to close programmer" when it does
    // not); then `launch` is started and watched in its place. False when nothing was started.
    bool CloseProgrammer();
    bool StartProgrammer(const ProgrammerLaunch& launch, TProcess& started);
    // The loader's arguments: the current source's HEX file, one argument whatever its name
    // holds, then the words of `switches`.
    std::vector<std::string> LoaderParams(const char* switches) const;
    void UpdateProgrammerMenu();
    void UpdateRecentMenu();
    void CopySelection();
    void ClearEditorMarks();
    // The status bar's "Ln : Col" panel; line and index from 0.
    void ShowCaretPosition(int line, int index);
    void PushHistory(const QString& path);
    // A jump from the code explorer: one mark at the line, which the next duplicate check keeps.
    void MarkLine(int line);
    // The keyword hint (Space after a keyword, and F1 when the hint option is on).
    bool ShowParamHint();
    // The caret, the view and the selection as they were when the hint or the error line was
    // shown: a change of any of them hides the one, of the caret or selection removes the other.
    struct TEditorPlace {
        int line = -1, index = -1, anchorLine = -1, anchorIndex = -1, top = -1, left = -1;
        bool operator==(const TEditorPlace&) const = default;
    };
    TEditorPlace EditorPlace() const;
    void EditorUpdated(int updated);
    void OfferSelection();
    int SelectionPosition(int line, int index) const;
    void PositionToLineIndex(int pos, int& line, int& index) const;
    std::vector<std::string> EditorLines() const;
    // One line of the editor without its line end.
    QString EditorLine(int line) const;
    // The Results and Code Explorer entries: Results enabled when there are results; both
    // checked while their pane is shown (as a menu that holds them opens).
    void CheckShownPanes();
    void ReplaceLines(const std::vector<int>& changed, const std::vector<std::string>& lines);
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons);

    TMainEnvironment env_;
    platform::Registry registry_;
    TSymDatabase db_;
    TCompilerResults results_;
    TCompiler compiler_;
    TProgrammer programmer_;
    TCompilerProject project_;
    TEditorOptions options_;
    TFileHistory fileHistory_;
    std::unique_ptr<TPluginMgr> pluginMgr_;
    std::unique_ptr<TParseScheduler> parser_;
    std::unique_ptr<TPluginToolbar> pluginToolbar_;
    std::unique_ptr<TExplorer> emptyExplorer_;
    TApplicationInstance* instance_ = nullptr;
    TCompilerLibrary library_;  // the user's library files, read once at the start
    std::shared_ptr<platform::Process> programmerProcess_;
    // Reaps the programmer once it ends, so that it never lingers as a zombie until the next start.
    std::unique_ptr<TChildReaper> programmerReaper_;
    // The pause in typing after which the text is parsed again.
    static constexpr int kParseDelayMs = 300;
    QTimer* parseDelay_ = nullptr;
    void ScheduleParse();
    // Restyles the text after the file's words changed: the lines in view at once, then those
    // above and those below in short slices, one per turn of the event loop.
    void RestyleInSlices();
    void RestyleSlice();
    void StyleLines(int first, int end);
    QTimer* restyleTimer_ = nullptr;
    long restyleDocument_ = 0;
    int restyleNext_ = 0, restyleEnd_ = 0;
    ProgrammerLaunch lastLaunch_;
    std::vector<std::unique_ptr<TTabItem>> items_;
    std::unique_ptr<TICDHost> icd_;
    QDockWidget* icdDock_ = nullptr;
    bool icdBuild_ = false;  // the compile running writes the preamble with the ICD declaration
    TExplorerHistory explorerHistory_;
    QToolBar* toolbarHistory_ = nullptr;
    QAction* actBack_ = nullptr;
    QAction* actForward_ = nullptr;
    void BuildHistoryToolbar();
    void UpdateHistoryButtons();
    void GoToHistoryFile(const std::optional<std::string>& target);

    int current_ = -1;
    bool switching_ = false;
    bool closing_ = false;       // the close was accepted: the window is going
    bool closeAsking_ = false;   // closeEvent runs its questions (a hand-over waits for its outcome)
    bool compiling_ = false;
    bool checkingChanges_ = false;  // AppActivate's check runs (its question may be open)
    bool checkAfterDialog_ = false;     // AppActivate's check runs once the open dialog has gone
    QWidget* dialogWatched_ = nullptr;  // that dialog (watched for its hiding and its end)
    bool firstUse_ = true;
    bool activationNotice_ = false;
    bool sourceChanged_ = false;
    bool shiftSelecting_ = false;
    // The explorer's jump mark stands until the next duplicate check; the parse that completed
    // lets Page Up, Page Down and the arrows put the duplicate marks back.
    bool navigationMark_ = false;
    bool parseCompleted_ = false;
    TEditorPlace hintPlace_, errorPlace_;
    PluginIconStrips pluginIcons_;
    int compileVeto_ = 0;
    bool programVeto_ = false;
    int errorLine_ = 0;
    int positionLine_ = 0;
    std::set<std::string> debugFiles_;  // the files a debugging session may show positions in
    int statusImage_ = 0;
    QString savedStatusText_;
    int savedStatusImage_ = 0;
    QStringList closedFiles_;
    QString lastFile_;
    // The open and save dialogs keep their folder and filter between uses.
    FileDialogOptions openDialog_, saveDialog_;
    QString findText_;
    bool findCase_ = false, findWord_ = false, findBack_ = false;
    bool headerFooter_ = true;
    int previewZoom_ = 4;  // "100 %"
    QPageLayout pageLayout_;  // the printer's own until Print Setup changes it

    QsciScintilla* editor_ = nullptr;
    BasicLexer* lexer_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QDockWidget* explorerDock_ = nullptr;
    QDockWidget* resultsDock_ = nullptr;
    TFormResults* resultsForm_ = nullptr;
    TFormExplorer* explorerForm_ = nullptr;
    TFormSFR* sfrForm_ = nullptr;
    bool shownOnce_ = false;
    // Where Editor Options was left: its page and the item of the Highlighter page's list.
    struct {
        int page = 0, item = 0;
    } editorOptionsPlace_;
    // Set while the caret restored at the start waits for the editor's real width (see showEvent).
    bool scrollCaretPending_ = false;
    TFormHint* hint_ = nullptr;
    QLabel* programLabel_ = nullptr;
    QLabel* readOnlyBadge_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusCaret_ = nullptr;
    QLabel* statusInfo_ = nullptr;
    QLabel* updateIcon_ = nullptr;
    QMenu* docsMenu_ = nullptr;
    std::unique_ptr<TDupManagerInterface> updateManager_;
    QTimer* timerDoCheck_ = nullptr;
    TFormUpdatePermission* updatePermission_ = nullptr;
    QToolBar* toolbarStandard_ = nullptr;
    QToolBar* toolbarEdit_ = nullptr;
    QToolBar* toolbarCompile_ = nullptr;
    QToolBar* toolbarPlugin_ = nullptr;
    QToolBar* toolbarTab_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* programmerMenu_ = nullptr;
    QMenu* pluginMenu_ = nullptr;
    QMenu* toolbarsMenu_ = nullptr;
    BusGate* instanceGate_ = nullptr;
    BusGate* pluginGate_ = nullptr;
    QTimer* pluginTimer_ = nullptr;

    QAction *actNew_{}, *actOpen_{}, *actSave_{}, *actSaveAs_{}, *actSaveAll_{}, *actClose_{}, *actCloseAll_{},
        *actPrintSetup_{}, *actPrintPreview_{}, *actPrint_{}, *actPrintAll_{}, *actExit_{};
    QAction *actUndo_{}, *actRedo_{}, *actCut_{}, *actCopy_{}, *actPaste_{}, *actDelete_{}, *actSelectAll_{},
        *actFind_{}, *actReplace_{}, *actFindNext_{}, *actComment_{}, *actUncomment_{}, *actIndent_{}, *actOutdent_{};
    QAction *actUpper_{}, *actLower_{}, *actSentence_{}, *actWords_{};
    QAction *actCompile_{}, *actCompileProgram_{}, *actProgram_{}, *actProgramButton_{};
    QAction *actEditorOptions_{}, *actProgrammerOptions_{}, *actResults_{}, *actExplorer_{}, *actAbout_{},
        *actHelp_{}, *actIcdToolbar_{}, *actInstallProgrammer_{};
};

}  // namespace ide
