/*
 * Wraps Qt's message box, file dialog and folder dialog behind option records and result codes. A
 * message box is built from button bits, and its click is mapped back through the same table. Open
 * and save share one routine that writes the user's choice into the options only on acceptance.
 * The folder dialog puts a title and a status line on top of Qt's own widget dialog. A caller's
 * run function can replace exec in the file and folder dialogs and must return the same kind of
 * answer.
 */
#include "ide/shell/cDialogs.h"

#include "ide/shell/FolderSearch.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QMessageBox>

namespace ide {

namespace {

QString NormalizeFolder(const QString& path) { return QString::fromStdString(NormalizeFolderPath(path.toStdString())); }

// One row ties a button bit to Qt's button and to the result code; MakeMessageDlg goes by the bit,
// ButtonResult by Qt's button.
struct ButtonInfo {
    unsigned bit;
    QMessageBox::StandardButton button;
    int result;
};
constexpr ButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrNone},
};

}  // namespace

QString UIFontName() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(); }

QString MessageDlgTitle(int type) {
    switch (type) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtConfirmation: return "Confirmation";
        default: return "Information";
    }
}

// Builds the box without showing it; the caller must delete it unless a parent does.
QMessageBox* MakeMessageDlg(const QString& text, int type, unsigned buttons, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(MessageDlgTitle(type));
    // Plain text keeps angle brackets and ampersands in a message or file name from being read as
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setIcon(type == mtWarning ? QMessageBox::Warning
                 : type == mtError ? QMessageBox::Critical
                 : type == mtConfirmation ? QMessageBox::Question
                 : type == mtInformation ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
    QMessageBox::StandardButtons set;
    for (const ButtonInfo& b : kButtons)
        if (buttons & b.bit) set |= b.button;
    box->setStandardButtons(set ? set : QMessageBox::StandardButtons(QMessageBox::Ok));
    return box;
}

// Meant for a box that has closed. No clicked button counts as Cancel, and a button without a
// table row as mrNone.
int ButtonResult(QMessageBox* box) {
    QAbstractButton* clicked = box->clickedButton();
    if (!clicked) return mrCancel;
    const QMessageBox::StandardButton sb = box->standardButton(clicked);
    for (const ButtonInfo& b : kButtons)
        if (b.button == sb) return b.result;
    return mrNone;
}

int ShowMessageDlg(const QString& text, int type, unsigned buttons, QWidget* parent) {
    std::unique_ptr<QMessageBox> box(MakeMessageDlg(text, type, buttons, parent));
    box->exec();
    return ButtonResult(box.get());
}

QString ReplaceAllText(QString text, const QString& what, const QString& replacement) {
    if (what.isEmpty()) return text;
    // A replacement that contains the searched text would be found again without end, so it gets a
    // single pass.
    if (replacement.contains(what)) return text.replace(what, replacement);
    // Each search starts from the beginning again, so matches made by a replacement go too: with
    // "//" to "/", "a///b" becomes "a//b" and then "a/b".
    for (qsizetype at; (at = text.indexOf(what)) >= 0;) text.replace(at, what.size(), replacement);
    return text;
}

QStringList ConvertFilter(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split('|');
    // Names and patterns alternate, so a last name without patterns is dropped. "Text|*.txt;*.log"
    // becomes "Text (*.txt *.log)"; a name that already ends in the converted patterns is kept as
    // it is.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        const QString name = parts[i].trimmed(), shown = "(" + patterns.trimmed() + ")";
        out << (name.endsWith(shown) ? name : name + " " + shown);
    }
    if (out.isEmpty()) out << "All files (*)";
    return out;
}

namespace {

bool RunFileDialog(FileDialogOptions& d, QWidget* parent, bool save) {
    QFileDialog dialog(parent, d.title, d.initialDir.isEmpty() ? QDir::homePath() : d.initialDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = ConvertFilter(d.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]; a value outside the list leaves the
    // dialog's own choice.
    if (save && d.filterIndex >= 1 && d.filterIndex <= filters.size()) dialog.selectNameFilter(filters[d.filterIndex - 1]);
    if (!d.defaultExt.isEmpty()) dialog.setDefaultSuffix(d.defaultExt);
    if (!d.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!d.fileName.isEmpty()) dialog.selectFile(d.fileName);
    const int answer = d.run ? d.run(dialog) : dialog.exec();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    d.fileName = dialog.selectedFiles().first();
    d.initialDir = QFileInfo(d.fileName).absolutePath();
    if (save) d.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

bool ExecuteOpenDialog(FileDialogOptions& dialog, QWidget* parent) { return RunFileDialog(dialog, parent, false); }
bool ExecuteSaveDialog(FileDialogOptions& dialog, QWidget* parent) { return RunFileDialog(dialog, parent, true); }

QString ViewRootFolder(TViewRoot root) {
    auto place = [](QStandardPaths::StandardLocation l) {
        const QString p = QStandardPaths::writableLocation(l);
        return p.isEmpty() ? QDir::homePath() : p;
    };
    switch (root) {
    case vrPersonal: return place(QStandardPaths::DocumentsLocation);
    case vrDesktopDirectory: return place(QStandardPaths::DesktopLocation);
    case vrAppData: return place(QStandardPaths::GenericConfigLocation);
    case vrPrograms: return place(QStandardPaths::ApplicationsLocation);
    case vrTemplates: return place(QStandardPaths::GenericDataLocation);
    case vrDesktop:
    case vrDrives: break;
    }
    return "/";
}

// An existing folder gets a slash at its end; other text stays as given. Equality is tested
// against the stored form, so "/tmp" after "/tmp/" is stored again as "/tmp/".
void TFolderDlg::SetSelection(const QString& value) {
    if (value == selection_) return;
    selection_ = value;
    if (!selection_.isEmpty() && !selection_.endsWith('/') && QFileInfo(selection_).isDir()) selection_ += '/';
}

QString TFolderDlg::FittedStatusText(const QFont& font, int width) const {
    if (!FitStatusText || StatusText.isEmpty()) return StatusText;
    const QFontMetrics m(font);
    if (m.horizontalAdvance(StatusText) <= width) return StatusText;
    if (QFileInfo(StatusText).isDir()) {
        // The folder's own name stays; its parents give way first.
        const std::string path = StatusText.toStdString();
        // Tries ever smaller limits and returns at the first that fits, to keep as much of the
        // path as possible: a 30-byte path is tried at 30, 29 and so on down to 5. If none fits,
        // the plain cut below takes over.
        for (std::size_t chars = path.size(); chars > 4; --chars) {
            const QString t = QString::fromStdString(FitPathToWidth(path, chars));
            if (m.horizontalAdvance(t) <= width) return t;
        }
    }
    // Cuts from the end until the dots fit too; a width too small for any text leaves just "...".
    QString rest = StatusText;
    while (!rest.isEmpty() && m.horizontalAdvance(rest + "...") > width) rest.chop(1);
    return rest + "...";
}

bool TFolderDlg::Execute(QWidget* parent) {
    const QString root = ViewRootFolder(Root);
    QFileDialog dialog(parent, caption_.isEmpty() ? QString("Browse for Folder") : caption_);
    // The extra row and the button box look-up below work on Qt's own widgets, which a native
    // dialog does not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
    const QString start = NormalizeFolder(selection_);
    dialog.setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start : root);
    // The title and the status line sit above the folder view.
    auto* head = new QWidget(&dialog);
    auto* v = new QVBoxLayout(head);
    v->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(Title, head);
    title->setObjectName("FolderDlgTitle");
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    title->setVisible(!Title.isEmpty());
    auto* status = new QLabel(head);
    status->setObjectName("FolderDlgStatus");
    status->setTextFormat(Qt::PlainText);
    const bool withStatus = !StatusText.isEmpty() || ShowSelectionInStatus;
    status->setVisible(withStatus);
    v->addWidget(title);
    v->addWidget(status);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Qt's widget dialog is a grid; the head takes a new first row across it.
        QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
        while (grid->count() > 0) {
            int r, c, rs, cs;
            // The position must be read while the item is still in the grid, since takeAt removes
            // it and the next one moves to index 0.
            grid->getItemPosition(0, &r, &c, &rs, &cs);
            items.append({grid->takeAt(0), r, c, rs, cs});
        }
        grid->addWidget(head, 0, 0, 1, std::max(1, grid->columnCount()));
        // Each item returns with its column and spans but one row lower, so row 0 is left to the
        // head.
        for (auto& [item, r, c, rs, cs] : items) grid->addItem(item, r + 1, c, rs, cs);
    }
    // Before the dialog is laid out the label's width means little, so at least 300 pixels are
    // assumed.
    auto showStatus = [this, status] { status->setText(FittedStatusText(status->font(), std::max(status->width(), 300))); };
    showStatus();
    if (ShowSelectionInStatus)
        QObject::connect(&dialog, &QFileDialog::currentChanged, status, [this, showStatus](const QString& path) {
            // StatusText itself is changed, so it still holds the last highlighted path after the
            // dialog has closed.
            StatusText = path;
            showStatus();
        });
    if (!EnableOKButton)
        for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Open)) ok->setEnabled(false);
    if (Center) {
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
        // The size must be settled first, because the move subtracts the dialog's own centre.
        dialog.adjustSize();
        dialog.move(screen.center() - dialog.rect().center());
    }
    const int answer = run ? run(dialog) : dialog.exec();
    const QStringList chosen = dialog.selectedFiles();
    if (answer != QDialog::Accepted || chosen.isEmpty()) {
        // A cancel empties the selection as well, so a caller that wants the earlier folder back
        // must keep it.
        selection_.clear();
        return false;
    }
    selection_ = QString::fromStdString(NormalizeFolderPath(chosen.first().toStdString()));
    return true;
}

QString TFolderDlg::GetSelectedPath() const { return NormalizeFolder(selection_); }

}  // namespace ide
