#pragma once
// The IDE's message boxes and file and folder dialogs over Qt's: the class-library style message
// dialog (types and button sets, modal results), open/save dialogs with "name|pattern" filters,
// and the folder dialog, whose chosen path is normalised.
#include <QString>
#include <functional>
#include <QStringList>

class QFileDialog;
class QFont;
class QMessageBox;
class QWidget;

namespace ide {

enum MsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
// Button set bits.
enum : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4, mbRetry = 1u << 5,
    mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8, mbYesToAll = 1u << 9, mbHelp = 1u << 10,
};
// Modal results.
enum { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8,
       mrNoToAll = 9, mrYesToAll = 10 };

// The font every window of the IDE uses: the desktop's own interface font.
QString UIFontName();

QString MessageDlgTitle(int type);
// The message box, built but not shown (the caller runs it); the answer of a pressed button is
// its modal result (ButtonResult).
QMessageBox* MakeMessageDlg(const QString& text, int type, unsigned buttons, QWidget* parent = nullptr);
int ButtonResult(QMessageBox* box);
int ShowMessageDlg(const QString& text, int type, unsigned buttons, QWidget* parent = nullptr);

// Every occurrence of `what` replaced, scanning again from the start; a replacement that holds
// `what` is applied in one pass (it would never end otherwise).
QString ReplaceAllText(QString text, const QString& what, const QString& replacement);

// "BASIC files|*.bas|All files|*.*" as Qt's name filters ("BASIC files (*.bas)", "All files (*.*)").
// A name that already ends with its patterns in brackets ("Basic File (*.bas)|*.bas") keeps them
// once.
QStringList ConvertFilter(const QString& filter);

// An open or save dialog as the IDE keeps it between uses: a successful run leaves the chosen
// file in `fileName`, its folder in `initialDir` (where the next run starts) and, for a save, the
// filter the user ended on in `filterIndex`. A cancelled run changes nothing.
struct FileDialogOptions {
    QString title, initialDir, filter, defaultExt, fileName;
    int filterIndex = 1;  // 1-based, as the dialogs count
    bool overwritePrompt = true;
    // Runs the built dialog (default: its exec); tests replace it to choose a file.
    std::function<int(QFileDialog&)> run;
};
bool ExecuteOpenDialog(FileDialogOptions& dialog, QWidget* parent = nullptr);
bool ExecuteSaveDialog(FileDialogOptions& dialog, QWidget* parent = nullptr);

// The folder dialog over Qt's own (its widget form, so that the title and the status line can
// sit above the folder view): a title text, the window caption, a root folder chosen by name, the
// folder selected at the start, a status line that can follow the selection (shortened with
// "..." to fit), and the OK button's state. The answer is a normalised folder path.
enum TViewRoot { vrDesktop, vrPersonal, vrDesktopDirectory, vrDrives, vrAppData, vrPrograms, vrTemplates };
// The folder a root names on this system (the user's folders by the desktop's conventions; the
// desktop and the drives are the whole file system).
QString ViewRootFolder(TViewRoot root);

class TFolderDlg {
public:
    QString Title;
    TViewRoot Root = vrDesktop;
    bool Center = true;
    bool FitStatusText = true;
    bool EnableOKButton = true;
    bool ShowSelectionInStatus = false;
    QString StatusText;

    QString Selection() const { return selection_; }
    // An existing folder is kept with a trailing "/", as the dialog is given folders.
    void SetSelection(const QString& value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value) { caption_ = value; }
    // Shows the dialog modally; true when a folder was chosen (then `Selection` holds it). A
    // cancelled dialog leaves `Selection` empty.
    bool Execute(QWidget* parent = nullptr);
    QString GetSelectedPath() const;
    // The status line as shown in `width` pixels of `font` (a folder shortened in its middle,
    // other text cut at its end with "...").
    QString FittedStatusText(const QFont& font, int width) const;

    // Runs the built dialog; tests replace it to choose a folder.
    std::function<int(QFileDialog&)> run;

private:
    QString selection_, caption_;
};

}  // namespace ide
