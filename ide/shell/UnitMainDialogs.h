#pragma once
// The main window's dialogs: find and replace, print preview, editor options (with the
// highlighter page), version information, programmer options and the programmer wizard.
#include "ide/shell/cEditorOptions.h"
#include "ide/shell/cFileItem.h"
#include "ide/shell/cIniFile.h"
#include "ide/shell/cDialogs.h"

#include <Qsci/qsciprinter.h>

#include <QDialog>
#include <QPageLayout>
#include <filesystem>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class QSpinBox;
class QLabel;
class QTabWidget;
class QsciScintilla;

namespace ide {

class BasicLexer;
class TSymDatabase;
class TPluginToolbar;
class TPluginMgr;

// The highlighter page's items on `lexer`: each item's colour and style on the token kinds it
// paints, in `font`; then the case variants follow and the text is styled again.
// A colour kept as 0x00BBGGRR (the settings' and the compiler's form).
QColor FromBgr(std::uint32_t bgr);
void ApplyHighlightAttributes(BasicLexer& lexer, const std::array<THighlightAttribute, kHighlightItems>& items, const QFont& font);

// The editor font's family: the one named when it is installed, else the system's fixed-width
// family (never the first installed font, which is rarely monospaced).
QString EditorFontFamily(const std::string& name);

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    TFindDialog(QWidget* parent, bool replace, const QString& text);
    QLineEdit* findEdit() const { return find_; }
    QLineEdit* replaceEdit() const { return replaceText_; }
    QCheckBox* matchCase() const { return case_; }
signals:
    void findNext(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    void replace(const QString& text, const QString& replacement, bool all, bool matchCase, bool wholeWord, bool backwards);

private:
    QLineEdit* find_;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox *case_, *word_, *up_;
};

// The IDE's printer: the file's path at the top of each page, "Page n of m" and the date and
// time at the bottom (when the header and footer are on). The page count comes from a first,
// silent pass over the same layout (`pagesSeen`).
class TSourcePrinter : public QsciPrinter {
public:
    using QsciPrinter::QsciPrinter;
    QString fileName;
    bool headerFooter = true;
    int pageCount = 0;
    int pagesSeen = 0;
    QString stamp;
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;
};

// What the preview asks of the main window: printing every page at once (its toolbar's Print),
// printing through the print dialog (File > Print, Ctrl+P), the printer set-up, the preview's
// help topic and the About box.
struct TPreviewCommands {
    std::function<void()> printAll, printWithDialog, printSetup, help, about;
};

// The preview: pages of the current source as they print, zoom, and the header and footer switch;
// Home and End go to the first and last page, Page Up and Page Down step a page, F1 opens the
// help, Esc closes it. The status shows the page.
class TPrintPreview : public QDialog {
public:
    TPrintPreview(QWidget* parent, QsciScintilla* editor, const QString& fileName, bool headerFooter, int zoomIndex,
                  const QPageLayout& layout, std::function<int(QPrinter&, bool)> countPages);
    ~TPrintPreview() override;
    TPreviewCommands Commands;
    bool HeaderFooter() const;
    int ZoomIndex() const;
    // The paper changed (Print Setup): the pages are laid out again.
    void SetPageLayout(const QPageLayout& layout);
    QPrintPreviewWidget* preview() const { return preview_; }
    int PageCount() const;
    QLabel* status() const { return status_; }

private:
    void ShowPage(int page);
    void UpdatePageStatus();
    void ApplyZoom();
    QsciScintilla* editor_;
    QString fileName_;
    QCheckBox* headerFooter_;
    QComboBox* zoom_;
    QAction *previous_, *next_;
    QPrintPreviewWidget* preview_;
    QPrinter* printer_;
    QLabel* status_;
    std::function<int(QPrinter&, bool)> countPages_;
};

// The program header block as the options dialog shows it (ten lines).
QString HeaderExample(const std::string& author, const std::string& copyright);

class TFormEditorOptions : public QDialog {
public:
    // The keyword case buttons set the database's format at once (the preview shows it); the
    // dialog closed other than by OK gives it back the format it had.
    TFormEditorOptions(QWidget* parent, const TEditorOptions& options, TSymDatabase& db);
    TEditorOptions Result() const;
    int KeywordFormat() const;
    // The symbol database's settings as the General page leaves them.
    bool SymbolAutoChange() const;
    bool SymbolAutoHighlightMacro() const;
    void done(int result) override;
    QCheckBox* check(const char* name) const;
    QPushButton* okButton() const { return ok_; }
    QLineEdit* author() const { return author_; }
    QComboBox* itemList() const { return items_; }
    QComboBox* colourList() const { return colours_; }
    // Runs the default source folder's dialog (tests choose the folder).
    std::function<bool(TFolderDlg&)> ChooseFolder;
    // Where "Change..." starts: the program's folder (empty: the current default folder).
    QString ProgramFolder;
    // A folder chosen with "Change..." stands even when the dialog is then cancelled: the owner
    // takes it at once.
    std::function<void(const std::string&)> OnDefaultSourceFolder;
    // Opens a help topic: the Help button names the topic of the page that is showing.
    std::function<void(const std::string&)> ShowHelp;
    QTabWidget* pageControl() const { return pages_; }

    QPlainTextEdit* example() const { return example_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowItem();
    void ShowExampleStyle();
    TEditorOptions options_;
    TSymDatabase& db_;
    int shownFormat_;
    std::vector<std::pair<const char*, QCheckBox*>> checks_;
    QSpinBox *gutter_, *tab_;
    QLineEdit *author_, *copyright_;
    QPlainTextEdit* example_ = nullptr;
    QComboBox *items_, *colours_, *font_, *size_;
    QCheckBox *bold_, *italic_, *underline_;
    QRadioButton* keyCase_[4];
    QsciScintilla* sample_;
    QTabWidget* pages_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class TFormBuildVersion : public QDialog {
public:
    TFormBuildVersion(QWidget* parent, const TFileItem& item);
    void Apply(TFileItem& item) const;
    QSpinBox* spin(int part) const { return spins_[part]; }
    QCheckBox* enabled() const { return enabled_; }

private:
    QSpinBox* spins_[4];
    QCheckBox* enabled_;
};

// "Customise Plugin Toolbar": the separator and the installed plug-ins with an icon that are not
// on the toolbar (uninstallers never), the toolbar's entries, Add, Remove, Move Up, Move Down,
// Reset. Every change goes to the toolbar and the plug-ins' descriptions at once; a description
// that cannot be written opens the plug-in permission help.
class TFormPluginToolbar : public QDialog {
public:
    TFormPluginToolbar(QWidget* parent, TPluginToolbar& toolbar, TPluginMgr& mgr);
    QListWidget* available() const { return avail_; }
    QListWidget* current() const { return current_; }
    std::function<void()> OnToolbarChanged;
    // Opens a help topic (the plug-in permission help).
    std::function<void(const std::string&)> ShowHelp;
    // The buttons' commands, on the lists' selections.
    void Add();
    void Remove();
    void MoveUp();
    void MoveDown();
    void Reset();

private:
    // Each list refilled, selecting the line of `index` (the one selected before when negative).
    void FillCurrent(int index);
    void FillAvailable(int index);
    bool IsOnToolbar(const std::string& path) const;
    void UpdateButtons();
    void ShowPermissionHelp();
    void Changed();
    TPluginToolbar& toolbar_;
    TPluginMgr& mgr_;
    QListWidget *avail_, *current_;
    QPushButton *add_, *remove_, *up_, *down_;
};

}  // namespace ide
