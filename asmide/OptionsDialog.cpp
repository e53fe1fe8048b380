/*
 * Builds two dialogs in code: the editor settings and the find/replace window. OptionsDialog
 * copies the given settings into its controls and into options_, and Result() lays the controls'
 * state over that copy, so the caller's object is not touched. A folder picked with "Change..." is
 * also passed on through a callback at once. FindDialog does no searching itself: its search and
 * replace buttons emit signals with the current field values and leave the window open.
 */
#include "asmide/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace asmide {

// options is read only while the constructor runs; options_ keeps the copy that Result() starts
// from. The widgets end up under a parent inside this dialog, so Qt deletes them with it and the
// raw pointer members must not be deleted by hand.
OptionsDialog::OptionsDialog(const EditorOptions& options, const std::string& programFolder, QWidget* parent)
    : QDialog(parent), options_(options), programFolder_(QString::fromStdString(programFolder)) {
    setWindowTitle("Options");
    setObjectName("FormEditorOptions");
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* general = new QWidget(pages);
    pages->addTab(general, "General");
    auto* g = new QVBoxLayout(general);

    QFont bold = font();
    bold.setBold(true);
    // The helper lambdas (title, check, spin, label) capture locals by reference, which works
    // because they are called only while the constructor runs. The handlers connected to signals
    // run later, so they capture just this.
    auto title = [&](const QString& text) {
        auto* l = new QLabel(text, general);
        l->setFont(bold);
        g->addWidget(l);
    };
    title("Environment");
    auto* env = new QGroupBox(general);
    auto* grid = new QGridLayout(env);
    auto check = [&](const QString& text, bool value) {
        auto* c = new QCheckBox(text, env);
        c->setFont(font());
        c->setChecked(value);
        return c;
    };
    auto spin = [&](int lo, int hi, int value) {
        auto* s = new QSpinBox(env);
        // The range has to come before the value: a new QSpinBox runs from 0 to 99 and clamps, so
        // a gutter width of 120 would be cut to 99. An option outside the range is clamped too, so
        // a tab width of 0 shows as 1 and Result() returns 1.
        s->setRange(lo, hi);
        s->setValue(value);
        s->setFont(font());
        return s;
    };
    lineNumbers = check("Show line numbers in left gutter", options.showLineNumbers);
    rightGutter = check("Show right gutter at", options.showRightGutter);
    rightGutterWidth = spin(4, 160, options.rightGutterWidth);
    smartTab = check("Use smart tabs", options.smartTab);
    spaceToTab = check("Convert tabs to spaces", options.spaceToTab);
    tabWidth = spin(1, 32, options.tabWidth);
    autoIndent = check("Automatically indent", options.autoIndent);
    paramHint = check("Show parameter hints", options.showParamHint);
    openLast = check("Open last file(s) when application starts", options.openLastFile);
    fullTitle = check("Display full filename path in application title bar", options.fullTitleFilename);
    autoError = check("Automatically jump to first assembler error", options.autoError);
    clearUndo = check("Clear undo history after successful assemble", options.clearUndo);
    stayOnTop = check("Use stay on top application window", options.stayOnTop);
    auto label = [&](const QString& t) {
        auto* l = new QLabel(t, env);
        l->setFont(font());
        return l;
    };
    // row moves on with the last widget placed in a line. Line numbers take row 0, the right
    // gutter with its width and unit row 1, smart tabs row 2, tab conversion row 3, and the seven
    // boxes of the loop rows 4 to 10.
    int row = 0;
    grid->addWidget(lineNumbers, row++, 0, 1, 3);
    grid->addWidget(rightGutter, row, 0);
    grid->addWidget(rightGutterWidth, row, 1);
    grid->addWidget(label("characters"), row++, 2);
    grid->addWidget(smartTab, row++, 0, 1, 3);
    grid->addWidget(spaceToTab, row, 0);
    // Created without a parent; addLayout() below hands it to the grid, which then owns it.
    auto* widthBox = new QHBoxLayout;
    widthBox->addWidget(label(", width is"));
    widthBox->addWidget(tabWidth);
    widthBox->addWidget(label("spaces"));
    grid->addLayout(widthBox, row++, 1, 1, 2);
    for (QCheckBox* c : {autoIndent, paramHint, openLast, fullTitle, autoError, clearUndo, stayOnTop})
        grid->addWidget(c, row++, 0, 1, 3);
    g->addWidget(env);

    title("Default Source Folder");
    auto* src = new QGroupBox(general);
    auto* sl = new QHBoxLayout(src);
    defaultSource = new QCheckBox("Enabled", src);
    defaultSource->setFont(font());
    defaultSource->setChecked(options.defaultSourceEnabled);
    QString folder = QString::fromStdString(options.defaultSourceFolder);
    // A stored folder that is empty or no longer a directory is replaced by the program's folder
    // for display. The test is made once, when the dialog is built.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QString::fromStdString(programFolder);
    folderLabel = new QLabel(folder.isEmpty() ? "[non selected]" : folder, src);
    folderLabel->setFont(font());
    folderLabel->setToolTip(folder);
    auto* change = new QPushButton("Change...", src);
    change->setFont(font());
    connect(change, &QPushButton::clicked, this, [this] {
        // The folder dialog starts from the program's folder, whatever the default folder is.
        QString chosen = QFileDialog::getExistingDirectory(this, "Default Source Folder",
                                                           programFolder_.isEmpty() ? folderLabel->text() : programFolder_);
        // Chosen or not, the focus goes back to OK: Return then closes the options instead of
        // opening the folder dialog again.
        if (ok_) ok_->setFocus();
        // A cancelled folder dialog returns an empty string, and the earlier folder then stays in
        // the label, the tooltip and options_.
        if (chosen.isEmpty()) return;
        folderLabel->setText(chosen);
        folderLabel->setToolTip(chosen);
        options_.defaultSourceFolder = chosen.toStdString();
        // Called last, after the label and options_ hold the new folder, so a callback that asks
        // for Result() gets the new one. The test is needed because calling an empty std::function
        // throws.
        if (onDefaultSourceFolder) onDefaultSourceFolder(options_.defaultSourceFolder);
    });
    sl->addWidget(defaultSource);
    // The stretch of 1 gives the spare width to the path, while the check box and the button keep
    // their natural size.
    sl->addWidget(folderLabel, 1);
    sl->addWidget(change);
    g->addWidget(src);
    g->addStretch();
    layout->addWidget(pages);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // OK and Cancel just close the dialog with their result code. No setting is applied here; that
    // is left to whoever calls Result().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The one page, "General", has its section in the guide; the dialog stays open.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (showHelp) showHelp();
    });
    layout->addWidget(buttons);
    // Set after the "Change..." handler was connected, which is fine because the handler reads ok_
    // when it is clicked. The button belongs to the button box.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setFocus();
}

EditorOptions OptionsDialog::Result() const {
    // Starting from the copy carries along any setting that has no control on the page. A new
    // option with a control needs a line here as well as one in the constructor, or the user's
    // change is lost.
    EditorOptions o = options_;
    o.showLineNumbers = lineNumbers->isChecked();
    o.showRightGutter = rightGutter->isChecked();
    o.rightGutterWidth = rightGutterWidth->value();
    o.smartTab = smartTab->isChecked();
    o.spaceToTab = spaceToTab->isChecked();
    o.tabWidth = tabWidth->value();
    o.autoIndent = autoIndent->isChecked();
    o.showParamHint = paramHint->isChecked();
    o.openLastFile = openLast->isChecked();
    o.fullTitleFilename = fullTitle->isChecked();
    o.autoError = autoError->isChecked();
    o.clearUndo = clearUndo->isChecked();
    o.stayOnTop = stayOnTop->isChecked();
    o.defaultSourceEnabled = defaultSource->isChecked();
    o.defaultSourceFolder = folderLabel->text().toStdString();
    return o;
}

// with_ stays null in the plain find form. The two handlers that use it are connected under the
// same withReplace condition, and the two must stay together.
FindDialog::FindDialog(QWidget* parent, bool withReplace, const QString& initial) : QDialog(parent) {
    setWindowTitle(withReplace ? "Replace" : "Find");
    auto* layout = new QGridLayout(this);
    find_ = new QLineEdit(initial, this);
    find_->setObjectName("FindWhat");
    // A label shows its "&" as a shortcut only when it has a partner to give the focus to.
    auto* findLabel = new QLabel("Fi&nd what:", this);
    findLabel->setBuddy(find_);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(find_, 0, 1);
    // Row 0 holds the search text. The options below start at row 1, or at row 2 when the
    // replacement field takes row 1.
    int row = 1;
    if (withReplace) {
        with_ = new QLineEdit(this);
        auto* withLabel = new QLabel("Re&place with:", this);
        withLabel->setBuddy(with_);
        layout->addWidget(withLabel, row, 0);
        layout->addWidget(with_, row++, 1);
    }
    case_ = new QCheckBox("Match &case", this);
    word_ = new QCheckBox("Match &whole word only", this);
    up_ = new QRadioButton("&Up", this);
    auto* down = new QRadioButton("&Down", this);
    // Radio buttons with the same parent exclude each other, so up_ alone tells the direction and
    // the "Down" button needs no member. Searching starts out downwards.
    down->setChecked(true);
    layout->addWidget(word_, row++, 0, 1, 2);
    layout->addWidget(case_, row++, 0, 1, 2);
    auto* dir = new QHBoxLayout;
    dir->addWidget(up_);
    dir->addWidget(down);
    layout->addLayout(dir, row++, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton("&Find Next", this);
    // As the default button it is what Return presses while the cursor is in a text field.
    next->setDefault(true);
    buttons->addWidget(next);
    // The fields are read at the moment of the click, so a changed text or option counts from the
    // next press on.
    connect(next, &QPushButton::clicked, this, [this] { emit findNext(find_->text(), case_->isChecked(), word_->isChecked(), up_->isChecked()); });
    if (withReplace) {
        auto* one = new QPushButton("&Replace", this);
        auto* all = new QPushButton("Replace &All", this);
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] {
            // The third argument tells the two buttons apart: false replaces one match, true
            // replaces all. The other values are passed the same way by both.
            emit replace(find_->text(), with_->text(), false, case_->isChecked(), word_->isChecked(), up_->isChecked());
        });
        connect(all, &QPushButton::clicked, this, [this] {
            emit replace(find_->text(), with_->text(), true, case_->isChecked(), word_->isChecked(), up_->isChecked());
        });
    }
    auto* cancel = new QPushButton("Cancel", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // By now row is the number of rows used, 4 for find and 5 for replace, so the button column
    // spans the full height beside the fields.
    layout->addLayout(buttons, 0, 2, row, 1);
}

}  // namespace asmide
