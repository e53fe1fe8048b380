#pragma once
// The main window of the assembler IDE: tabs over one editor, the results pane, the toolbars,
// the assemble and program commands, the settings kept between runs and the plug-in notices.
#include "asmide/AsmResults.h"
#include "asmide/Assembler.h"
#include "asmide/History.h"
#include "asmide/Options.h"
#include "asmide/PluginClient.h"
#include "asmide/Programmers.h"
#include "asmide/SymDatabase.h"
#include "ide/shell/BusGate.h"
#include "ide/shell/UnitMainShared.h"
#include "platform/Process.h"
#include "platform/Registry.h"

#include <QDesktopServices>
#include <QIcon>
#include <QMainWindow>
#include <QPageLayout>
#include <QUrl>
#include <QMessageBox>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QsciScintilla;
class QsciPrinter;
class QPrinter;
class QsciDocument;
class QTabBar;
class QListWidget;
class QLabel;
class QToolBar;
class QMenu;
class QAction;
class QWidget;

namespace ide {
struct TStandardActions;
}

namespace asmide {

class AsmLexer;
class AboutDialog;

inline constexpr const char* kUntitled = "Untitled.asm";

// Where the program finds its files and keeps its own.
struct Environment {
    std::filesystem::path programFolder;   // share/qbassembler/database.qbd, Tarvel18_Loader, Includes/
    std::filesystem::path databaseFolder;  // user.qbd and the keyword backups
    std::filesystem::path registryFile;    // empty: the default place
};
Environment DefaultEnvironment();

// Status images of the first status panel.
enum StatusImage { kStatusNeutral = 0, kStatusBusy = 1, kStatusFailure = 2 };

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const Environment& env, PluginClient& plugin, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up after construction: settings, first tab, keyword files (as the program does).
    void Start();

    // --- files and tabs
    struct FileItem;
    int TabCount() const;
    QTabBar* TabBar() const { return tabs_; }
    int CurrentTab() const;
    QString CurrentFileName() const;  // full path, or "Untitled.asm"
    QString TabCaption(int index) const;
    // The image a tab shows: kCurrentTabImage on the current tab, kOtherTabImage on the others.
    int TabImageIndex(int index) const;
    static constexpr int kCurrentTabImage = 2, kOtherTabImage = 3;
    void NewTab(const QString& path);  // path: a file to load, or "Untitled.asm"
    bool ActivateFile(const QString& path);
    bool IsFileOpen(const QString& path) const;
    // Opens a file as the Open command does after its dialog.
    void OpenFile(const QString& path);
    void SelectTab(int index);
    void FileNew();
    bool DoFileSave();
    bool DoFileSaveAs();
    // `untitledToo` false: the Untitled tabs are passed over (Assemble saves only what it may read).
    bool DoFileSaveAll(bool untitledToo = true);
    void FileClose();
    bool CloseAllTabs();
    void ReloadChangedFiles();

    // --- assembling and programming
    bool Assemble();
    bool AssembleAndProgram();
    void ProgramCurrent();  // F11
    bool Program(const QString& hexFile, const QString& device);
    void GotoResult(int index);
    int ErrorLine() const { return errorLine_; }  // 1-based, 0 when none
    void SetErrorLine(int line);
    QString StatusText() const;
    int StatusImageIndex() const { return statusImage_; }
    void ShowStatus(const QString& text, int image);
    // Help Topics and F1: the guide (settings value "File" of "Plugin\QBAssembler\Help", by
    // default <program folder>/Docs/README.html) with the desktop's handler.
    void ShowHelp();
    QString HelpFile() const;
    // A section of the guide's HTML pages, in the help file's folder ("ide.html", "qbassembler-options");
    // the guide itself when that page is missing.
    void ShowHelpSection(const QString& page, const QString& section);
    // --- keyword hints and keyword help (F1 in the editor)
    // The hint of the word before the caret, under it; false when it has none (or it is in a
    // string or a comment, or on another line), and a hint that was showing is then hidden.
    bool ShowParamHint();
    // F1 in the editor: opens the help of the hint's word, or shows the hint first, or opens the
    // help of the word before the caret.
    void KeywordHelpKey();
    // Opens the section of the guide the keyword's HELP names; false when the word has no help.
    bool ShowKeywordHelp(const QString& word);
    bool HintVisible() const;
    QLabel* HintWindow() const { return hint_; }
    QString HintWord() const { return hintWord_; }
    std::function<bool(const QUrl&)> openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    void ShowResults();
    void HideResults();
    bool ResultsVisible() const;
    platform::Process* ProgrammerProcess() { return programmer_.get(); }

    // --- editor commands
    // One search from the caret (no wrapping round); FindNext also says when nothing was found.
    bool FindText(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    bool FindNext(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    int ReplaceText(const QString& find, const QString& replacement, bool all, bool matchCase, bool wholeWord,
                    bool backwards);
    void InsertFileHeader(const QString& name);
    void UpdateCaption();
    bool PrintToFile(const QString& pdfPath);
    // File > Print: the print dialog (pages 1 to the page count), then the pages it chose on the
    // printer or into the file it chose; a failure is said in a box. Print Setup's paper and
    // orientation stand for every print while the program runs.
    void PrintWithDialog();
    void PrintSetup();
    // Tests: sets the printer the print dialog returned, just before it prints.
    std::function<void(QPrinter&)> preparePrinter;
    void ShowEditorOptions();
    void ShowAbout();
    void GoBack();
    void GoForward();

    // --- plug-in notices
    void PluginActivate();
    void PluginRefresh();
    void PluginReload();

    // --- settings
    void LoadFromRegistry();
    void SaveToRegistry();

    QsciScintilla* Editor() const { return editor_; }
    QListWidget* ResultsList() const { return resultsList_; }
    QMenu* ProgrammerMenu() const { return programmerMenu_; }
    AboutDialog* About() const { return about_; }
    SymDatabase& Database() { return db_; }
    AsmResults& Results() { return results_; }
    Programmers& ProgrammerList() { return programmers_; }
    EditorOptions& Options() { return options_; }
    platform::Registry& Store() { return registry_; }
    const RecentFiles& FileHistory() const { return fileHistory_; }
    QToolBar* ToolbarStandard() const { return toolbarStandard_; }

    // Dialogs go through these, so that tests can answer them.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&, QMessageBox::StandardButtons)> ask;
    // Save dialogs also give the chosen filter: 1 assembly, 2 HTML, 3 RTF, 4 any file.
    std::function<QString(bool save, const QString& proposed, int* filter)> chooseFile;

    // The toolbars' right-click menu: View > Toolbars.
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbars();
    void BuildPanes();
    ide::TStandardActions StandardActions() const;  // for the File and Edit menus and the Standard toolbar
    void ApplyEditorOptions();
    // The window kept above others or not, at the place and size it has.
    void SetStayOnTop(bool on);
    void StoreEditorState();
    void RestoreEditorState();
    // The caret panel of the status bar (" line: column ", both from 1; the column with tabs widened,
    // as the editor reports it).
    void ShowCaretPosition(int line, int col);
    FileItem* Current() const;
    FileItem* ItemAt(int index) const;
    int IndexOf(const QString& path) const;
    int TabOf(const FileItem& item) const;  // -1 when no tab holds it
    bool LoadItem(FileItem& item, const QString& path);
    bool ReloadIfChanged(FileItem& item);
    // The editor's menu (right click, and the program pane's drop-down button) and the toolbars'
    // menu (View > Toolbars, and a right click on the toolbars), each filled in one place.
    void FillProgramMenu(QMenu& menu);
    void FillToolbarsMenu(QMenu& menu);
    bool WriteItem(FileItem& item, const QString& path);
    QString ItemText(FileItem& item);
    // Writes a coloured copy beside `chosen` (".htm" or ".rtf"); the item itself is untouched.
    bool ExportItem(FileItem& item, const QString& chosen, bool html);
    bool SaveItemAs(FileItem& item);
    bool CloseCurrentFile();
    void RemoveTab(int index);
    void AddToFileHistory(const QString& path);
    void UpdateRecentMenu();
    void SetModified(bool value);
    void UpdateEditCommands();
    void UpdateHistoryButtons();
    void UpdateProgrammerMenu();
    void RefreshResultsList();
    void OpenPluginFile();
    void HideHint();
    bool ShowHintAtLine(int line);
    bool IsWordLineVisible() const;
    // Where the word before the caret starts (line and column, from 0) and the word there.
    void PreviousWord(int* line, int* column, QString* word) const;
    // The word before the caret; empty when it is not on the caret's line, unless `anyLine`.
    QString WordBeforeCaret(bool anyLine) const;
    void OpenFindDialog(const QString& text);
    void GoTo(const std::string& target);
    QString HexFileOf(const QString& source) const;
    // The caret and the selection's anchor: the error line goes when they change, not when the
    // view scrolls.
    struct CaretPlace {
        int line = -1, index = -1, anchorLine = -1, anchorIndex = -1;
        bool operator==(const CaretPlace&) const = default;
    };
    CaretPlace EditorCaretPlace() const;
    // The editor's status changes (caret, selection, scrolling), reported when it paints.
    void EditorUpdated(int updated);
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons);

    Environment env_;
    PluginClient& plugin_;
    platform::Registry registry_;
    SymDatabase db_;
    AsmResults results_;
    Programmers programmers_;
    Assembler assembler_;
    EditorOptions options_;
    QPageLayout pageLayout_;  // Print Setup's paper and orientation
    QString PrintTitle() const;
    int PrintPageCount();
    bool PrintOn(QsciPrinter& printer, int pageCount);
    RecentFiles fileHistory_;
    NavigationHistory navigation_;
    std::unique_ptr<platform::Process> programmer_;
    ide::TChildReaper programmerReaper_{this, [this] { return programmer_.get(); }};

    std::vector<std::unique_ptr<FileItem>> items_;
    int current_ = -1;
    bool switching_ = false;
    bool closing_ = false;
    int errorLine_ = 0;
    CaretPlace errorPlace_;  // where caret and selection were when the error line was set
    int statusImage_ = 0;
    QStringList closedFiles_;
    QString lastFile_;
    QString saveFolder_;  // the folder saved into last by Save As

    QsciScintilla* editor_ = nullptr;
    // A view that is never shown, for reading and writing another tab's document: the editor's
    // caret, selection and scroll position stay as the user left them.
    QsciScintilla* backstage_ = nullptr;
    AsmLexer* lexer_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QIcon tabImages_[2];  // the current tab's image, the other tabs'
    // Each tab's image as current_ has it.
    void RefreshTabImages();
    // A tab not shown, written or reloaded: its " *" as its item has it, and Save All enabled
    // while any tab holds an edit.
    void ShowTabMark(FileItem& item);
    void UpdateSaveAll();
    QWidget* resultsPane_ = nullptr;
    QListWidget* resultsList_ = nullptr;
    QLabel* programLabel_ = nullptr;
    QLabel* readOnlyBadge_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusCaret_ = nullptr;
    QLabel* statusInfo_ = nullptr;
    QToolBar* toolbarStandard_ = nullptr;
    QToolBar* toolbarCompile_ = nullptr;
    QToolBar* toolbarHistory_ = nullptr;
    QToolBar* toolbarTab_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* programmerMenu_ = nullptr;
    ide::BusGate* pluginGate_ = nullptr;
    QMenu* programMenu_ = nullptr;
    AboutDialog* about_ = nullptr;
    QLabel* hint_ = nullptr;  // the keyword hint window
    QString hintWord_;        // its word, lower case
    int hintLine_ = -1;       // the editor line it was shown for
    QPoint hintPoint_;        // where it was shown
    QPoint hintCaret_{-1, -1};  // the caret (column, line) it was shown for

    QAction *actNew_{}, *actOpen_{}, *actSave_{}, *actSaveAs_{}, *actSaveAll_{}, *actClose_{}, *actCloseAll_{},
        *actPrint_{}, *actPrintSetup_{}, *actExit_{};
    QAction *actUndo_{}, *actRedo_{}, *actCut_{}, *actCopy_{}, *actPaste_{}, *actDelete_{}, *actSelectAll_{},
        *actFind_{}, *actReplace_{}, *actFindNext_{};
    QAction *actAssemble_{}, *actAssembleProgram_{}, *actProgram_{}, *actBack_{}, *actForward_{};
    QAction *actOptions_{}, *actLargeIcons_{}, *actResults_{}, *actAbout_{}, *actHelp_{};
    QList<QAction*> programmerItems_;
    QString lastFind_;
    bool lastFindCase_ = false, lastFindWord_ = false, lastFindBack_ = false;
};

}  // namespace asmide
