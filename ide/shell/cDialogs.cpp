#include "ide/shell/cDialogs.h"

#include "ide/shell/FolderSearch.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>

namespace ide {

namespace {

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

QMessageBox* MakeMessageDlg(const QString& text, int type, unsigned buttons, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(MessageDlgTitle(type));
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
    if (replacement.contains(what)) return text.replace(what, replacement);
    for (qsizetype at; (at = text.indexOf(what)) >= 0;) text.replace(at, what.size(), replacement);
    return text;
}

QStringList ConvertFilter(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i].trimmed() + " (" + patterns.trimmed() + ")";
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
    if (save && d.filterIndex >= 1 && d.filterIndex <= filters.size()) dialog.selectNameFilter(filters[d.filterIndex - 1]);
    if (!d.defaultExt.isEmpty()) dialog.setDefaultSuffix(d.defaultExt);
    if (!d.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!d.fileName.isEmpty()) dialog.selectFile(d.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    d.fileName = dialog.selectedFiles().first();
    d.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

bool ExecuteOpenDialog(FileDialogOptions& dialog, QWidget* parent) { return RunFileDialog(dialog, parent, false); }
bool ExecuteSaveDialog(FileDialogOptions& dialog, QWidget* parent) { return RunFileDialog(dialog, parent, true); }

bool TFolderDlg::Execute(QWidget* parent) {
    const QString start = selection.isEmpty() ? QDir::homePath() : selection;
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption.isEmpty() ? title : caption, start);
    if (chosen.isEmpty()) return false;
    selection = QString::fromStdString(NormalizeFolderPath(chosen.toStdString()));
    return true;
}

}  // namespace ide
