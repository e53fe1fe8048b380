#pragma once
// The programmer installation wizard (seven pages over "programmer.ini": a known programmer,
// MPLAB's start options and development mode, or a custom entry by name, program, folder and
// parameters) and the programmer options window (the default programmer, install, edit, delete).
// Both change the global programmer list; the list is saved at exit.
#include "ide/shell/FolderSearch.h"
#include "ide/shell/cDialogs.h"
#include "ide/shell/cIniFile.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace ide {

class TProgrammer;
class TCompiler;

// How the two windows show their modal windows and message boxes; the main window passes its
// own, so that its tests can answer them.
struct TDialogRunner {
    std::function<int(QDialog&)> exec;                                         // modal windows
    std::function<int(const QString& text, int type, unsigned buttons)> message;  // ShowMessageDlg
    std::function<bool(TFolderDlg&)> folder;                                  // TFolderDlg::Execute
    int Exec(QDialog& d) const;
    int Message(const QString& text, int type, unsigned buttons) const;
    bool Folder(TFolderDlg& dlg, QWidget* parent) const;
};

class TFormAddProgrammer : public QDialog {
public:
    enum Page { pgAvailable = 0, pgOptions, pgMode, pgDisplayName, pgExecutable, pgPath, pgParams, kPageCount };

    TFormAddProgrammer(QWidget* parent, TProgrammer& programmer, const fs::path& appFolder);
    ~TFormAddProgrammer() override;

    bool PathPending = false;
    fs::path AppFolder;
    std::string CompilerFolder;
    int StartPage = 0;
    std::string HookFilename;
    TFolderDlg FolderDialog;
    TDialogRunner Runner;
    // Where "Find Automatically..." and the search after OK look (the program folders).
    std::vector<fs::path> SearchRoots = DefaultSearchRoots();

    void ShowPage(int page);
    int CurrentPage() const;
    void FindProgrammerPath();
    void GetProgrammerList();
    void GetModeList();
    bool GetFilenameDetails();
    bool GetParamDetails();
    bool GetProgrammerDetails();
    void BuildMPLABOptions();
    void BuildMPLABMode();
    void UpdateButtons();
    void UpdateTitle();
    void UpdateSearch();
    bool Searching() const { return searching_; }

    void NextClick();
    void BackClick();
    void CancelClick();
    void FindPathClick();
    void FindPathManualClick();

    QLabel* LabelTitle;
    QListWidget *ListAvailable, *ListMode;
    QRadioButton *RadioSelect, *RadioCustom;
    QCheckBox *CheckMaximize, *CheckAutoStart;
    QLineEdit *EditDisplayName, *EditExeName, *EditParams;
    QLabel *LabelPath, *LabelShowExample, *LabelExample;
    QPushButton *ButtonAuto, *ButtonManual, *ButtonBack, *ButtonNext, *ButtonCancel;

    static constexpr const char* kNotDefined = "[not-defined]";

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void SetPage(int page);
    void StopSearch();
    void SearchEnded(const FolderSearchResult& r);
    TProgrammer& programmer_;
    TIniFile ini_;
    QStackedWidget* pages_;
    std::thread search_;
    std::atomic<bool> cancel_{false};
    bool searching_ = false;
};

class TFormOptions : public QDialog {
public:
    TFormOptions(QWidget* parent, TProgrammer& programmer, TCompiler& compiler, const fs::path& appFolder);

    TDialogRunner Runner;
    std::function<void(std::uint32_t)> NotifyPlugins;  // notices 10 (installed) and 11 (removed)
    std::function<void()> ShowHelp;

    void FillProgrammerList();
    void AddProgrammerClick();
    void EditProgrammerClick();
    void RemoveProgrammerClick();

    QComboBox* ComboBox;
    QLineEdit* CompilerFolder;
    QPushButton *ButtonEditProgrammer, *ButtonAdd, *ButtonRemove, *ButtonOK, *ButtonHelp;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TProgrammer& programmer_;
    TCompiler& compiler_;
    fs::path appFolder_;
};

// "Install New Programmer...": the wizard from its first page; on OK its folder is searched when
// it asks for that, the entry is added and made current, and the plug-ins hear notice 10.
// Answers whether an entry was added.
bool InstallNewProgrammer(QWidget* parent, TProgrammer& programmer, const TCompiler& compiler, const fs::path& appFolder,
                          const TDialogRunner& runner, const std::function<void(std::uint32_t)>& notify);

}  // namespace ide
