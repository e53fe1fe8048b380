/*
 * Two dialogs manage the list of programmers: a wizard that gathers the data of one entry, and an
 * options window that selects, adds, edits and deletes entries. The wizard writes nothing to the
 * programmer list itself; the code that ran it reads its fields after it was accepted and stores
 * them. Its pages follow one of two routes, a ready template from programmer.ini or an entry typed
 * by hand, and editing joins the second route midway. The search for the executable runs on a
 * thread of its own and reports back through queued calls to the window. Message boxes and nested
 * dialogs go through a TDialogRunner, so a caller can put its own functions in their place.
 */
#include "ide/shell/UnitAddProgrammer.h"

#include "ide/shell/UnitFolderSearch.h"
#include "ide/shell/cCompiler.h"
#include "ide/shell/cProgrammerIni.h"
#include "ide/shell/cProgrammers.h"
#include "ide/shell/cUtilities.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

namespace ide {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Trimming here makes a field of blanks count as empty, and lets names match whatever blanks
// surround them.
std::string S(const QString& s) { return Trim(s.toStdString()); }

// UpdateTitle indexes this table with the current page, so its order must be that of the page
// numbers.
constexpr const char* kTitles[TFormAddProgrammer::kPageCount] = {
    "Available Programmers", "Select Options", "Development Mode", "Select Display Name",
    "Select Programmer Executable", "Select Programmer Path", "Select Parameters"};

constexpr const char* kModeSection = "mplab-development-mode";

QLabel* Text(const char* text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// An empty callback means the real dialog runs; a set one replaces it and its answer is used. The
// same holds for the two methods below, though the folder callback is not given the parent.
int TDialogRunner::Exec(QDialog& d) const { return exec ? exec(d) : d.exec(); }

int TDialogRunner::Message(const QString& text, int type, unsigned buttons) const {
    return message ? message(text, type, buttons) : ShowMessageDlg(text, type, buttons);
}

bool TDialogRunner::Folder(TFolderDlg& dlg, QWidget* parent) const { return folder ? folder(dlg) : dlg.Execute(parent); }

// ---------------------------------------------------------------------------------------------

TFormAddProgrammer::TFormAddProgrammer(QWidget* parent, TProgrammer& programmer, const fs::path& appFolder)
    : QDialog(parent), AppFolder(appFolder), programmer_(programmer) {
    setWindowTitle("Install New Programmer");
    auto* v = new QVBoxLayout(this);
    LabelTitle = new QLabel(this);
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    v->addWidget(LabelTitle);
    pages_ = new QStackedWidget(this);
    v->addWidget(pages_, 1);
    // A page's number is its place in the stack, so the order of the calls to page() below must
    // match the page constants and kTitles.
    auto page = [this] {
        auto* w = new QWidget(pages_);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        pages_->addWidget(w);
        return l;
    };

    QVBoxLayout* p0 = page();
    ListAvailable = new QListWidget(this);
    RadioSelect = new QRadioButton("Install selected programmer", this);
    RadioCustom = new QRadioButton("Create a custom programmer entry", this);
    RadioSelect->setChecked(true);
    p0->addWidget(ListAvailable, 1);
    p0->addWidget(RadioSelect);
    p0->addWidget(RadioCustom);

    QVBoxLayout* p1 = page();
    p1->addWidget(Text("There are a number of optional parameters you can use when starting MPLAB.  Please select the "
                       "options you want to use from the following:", this));
    CheckMaximize = new QCheckBox("Maximize MPLAB", this);
    CheckAutoStart = new QCheckBox("Automatically start the default MPLAB programmer", this);
    CheckAutoStart->setChecked(true);
    p1->addWidget(CheckMaximize);
    p1->addWidget(CheckAutoStart);
    p1->addStretch();

    QVBoxLayout* p2 = page();
    p2->addWidget(Text("Please select the default development mode you would like to use when MPLAB is started by "
                       "Tarvel IDE", this));
    ListMode = new QListWidget(this);
    p2->addWidget(ListMode, 1);

    auto edit = [&](QVBoxLayout* l, const char* text, const char* label) {
        l->addWidget(Text(text, this));
        auto* f = new QFormLayout();
        auto* e = new QLineEdit(this);
        f->addRow(label, e);
        l->addLayout(f);
        return e;
    };
    QVBoxLayout* p3 = page();
    EditDisplayName = edit(p3, "Type in the name of the programmer to be displayed in the Tarvel IDE drop down selection "
                               "boxes.  For example, Tarvel Loader. The name is for display purposes only, and can be "
                               "anything you like.", "Display Name :");
    p3->addStretch();
    QVBoxLayout* p4 = page();
    EditExeName = edit(p4, "Type in the name of the programmer executable name. For example, epicwin.exe or meloader.exe.  "
                           "Don't include the pathname, just the executable name.", "Programmer Filename :");
    p4->addStretch();

    QVBoxLayout* p5 = page();
    p5->addWidget(Text("Tarvel IDE can automatically search for the path that contains the programmer executable, or "
                       "you can choose it manually.", this));
    // This label holds data as well as showing it: the path that is stored for the entry is read
    // back from its text. It is plain text so that a folder name is not taken for markup.
    LabelPath = new QLabel(kNotDefined, this);
    LabelPath->setFont(bold);
    LabelPath->setTextFormat(Qt::PlainText);
    p5->addWidget(LabelPath);
    auto* findRow = new QHBoxLayout();
    ButtonAuto = new QPushButton("Find Automatically...", this);
    ButtonManual = new QPushButton("Find Manually...", this);
    findRow->addWidget(ButtonAuto);
    findRow->addWidget(ButtonManual);
    findRow->addStretch();
    p5->addLayout(findRow);
    p5->addStretch();

    QVBoxLayout* p6 = page();
    EditParams = edit(p6, "Tarvel IDE enables you to pass certain parameters when the programmer is started. You can also "
                          "'bind' hex filenames and target devices using $hex-filename$ and $target-device$ respectively.",
                      "Parameters :");
    LabelShowExample = new QLabel("<a href=\"#\">Click here to view an example</a>", this);
    LabelExample = new QLabel("EPICWin Example : -pPIC$target-device$ $hex-filename$", this);
    LabelExample->setTextFormat(Qt::PlainText);
    p6->addWidget(LabelShowExample);
    p6->addWidget(LabelExample);
    p6->addStretch();

    auto* buttons = new QHBoxLayout();
    ButtonBack = new QPushButton("< Back", this);
    ButtonNext = new QPushButton("Next >", this);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonNext->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ButtonBack);
    buttons->addWidget(ButtonNext);
    buttons->addWidget(ButtonCancel);
    v->addLayout(buttons);
    setMinimumSize(520, 340);

    connect(RadioSelect, &QRadioButton::clicked, this, [this] {
        ListAvailable->setEnabled(true);
        UpdateButtons();
    });
    // The fields may still hold a template's values from an earlier Next, so choosing a custom
    // entry empties them. The clicked signal comes from the user's click, not from setChecked, so
    // building the window does not run this.
    connect(RadioCustom, &QRadioButton::clicked, this, [this] {
        EditDisplayName->clear();
        EditExeName->clear();
        EditParams->clear();
        ListAvailable->setEnabled(false);
        UpdateButtons();
    });
    connect(EditDisplayName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(EditExeName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(ButtonAuto, &QPushButton::clicked, this, [this] { FindPathClick(); });
    connect(ButtonManual, &QPushButton::clicked, this, [this] { FindPathManualClick(); });
    connect(LabelShowExample, &QLabel::linkActivated, this, [this] {
        LabelShowExample->hide();
        LabelExample->show();
    });
    connect(ButtonBack, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    LabelExample->hide();
    // This comes last because setting a page touches the buttons, the edits and the title, which
    // must exist by then.
    SetPage(pgAvailable);
}

TFormAddProgrammer::~TFormAddProgrammer() {
    // The flag goes up before the join, or the window would wait for the whole search. The join
    // itself is needed because the thread uses this object, and because destroying a std::thread
    // that is still joinable ends the program. Calls still queued for the window are dropped by Qt
    // when it is destroyed.
    cancel_ = true;
    if (search_.joinable()) search_.join();
}

int TFormAddProgrammer::CurrentPage() const { return pages_->currentIndex(); }

void TFormAddProgrammer::SetPage(int page) {
    // The page changes first, since both updates below ask for the current page.
    pages_->setCurrentIndex(page);
    UpdateButtons();
    UpdateTitle();
}

void TFormAddProgrammer::ShowPage(int page) {
    // The list is read first because it decides the start: with no templates to offer, the wizard
    // opens on the display name instead. A page number out of range leaves the page and StartPage
    // as they were.
    GetProgrammerList();
    if (page < 0 || page >= kPageCount) return;
    if (page == pgAvailable && ListAvailable->count() == 0) page = pgDisplayName;
    // StartPage is how far Back can go, and it also tells NextClick and showEvent which route is
    // in use. It must be set before SetPage, which compares it with the page to enable Back.
    StartPage = page;
    SetPage(page);
}

void TFormAddProgrammer::showEvent(QShowEvent* e) {
    PathPending = false;
    HookFilename.clear();
    // This loads ini_, from which GetModeList then reads the modes, so the two calls must stay in
    // this order.
    GetProgrammerList();
    GetModeList();
    // A start on the list page means a new entry, so the fields are emptied. EditProgrammerClick
    // starts on a later page and fills the fields before the window is shown; they must survive
    // this event.
    if (StartPage == pgAvailable) {
        EditDisplayName->clear();
        EditExeName->clear();
        EditParams->clear();
        LabelPath->setText(kNotDefined);
    }
    LabelShowExample->show();
    LabelExample->hide();
    UpdateButtons();
    UpdateTitle();
    QDialog::showEvent(e);
}

void TFormAddProgrammer::GetProgrammerList() {
    ListAvailable->clear();
    ini_ = TIniFile(AppFolder / "programmer.ini");
    // A file that can't be loaded leaves the list empty, which ShowPage takes as the sign to skip
    // the list page.
    if (!ini_.Load()) return;
    for (const TProgrammerTemplate& t : ReadProgrammerIni(ini_)) ListAvailable->addItem(Q(t.Section));
    // The first row is selected beforehand so that Next has a template to work with at once.
    if (ListAvailable->count() > 0) ListAvailable->setCurrentRow(0);
}

void TFormAddProgrammer::GetModeList() {
    ListMode->clear();
    for (const auto& [name, mode] : ReadDevelopmentModes(ini_)) ListMode->addItem(Q(name));
    if (ListMode->count() > 0) ListMode->setCurrentRow(0);
}

namespace {
// The template of the selected section, or none.
bool SelectedTemplate(const TIniFile& ini, QListWidget* list, TProgrammerTemplate& out) {
    if (!list->currentItem()) return false;
    const std::string section = S(list->currentItem()->text());
    // The templates are read again from ini_ and matched by trimmed section name, the text the
    // list shows. If two sections share a name, the first one is used.
    for (TProgrammerTemplate& t : ReadProgrammerIni(ini))
        if (Trim(t.Section) == section) {
            out = std::move(t);
            return true;
        }
    return false;
}
}  // namespace

bool TFormAddProgrammer::GetFilenameDetails() {
    TProgrammerTemplate t;
    if (!SelectedTemplate(ini_, ListAvailable, t)) return false;
    EditExeName->setText(Q(t.Filename));
    return true;
}

bool TFormAddProgrammer::GetParamDetails() {
    TProgrammerTemplate t;
    if (!SelectedTemplate(ini_, ListAvailable, t)) return false;
    EditParams->setText(Q(t.Params));
    return true;
}

// The last step of the template route; its answer tells NextClick whether the wizard may be
// accepted. The parameters are left alone, because by now they may hold the options and mode built
// on the MPLAB pages.
bool TFormAddProgrammer::GetProgrammerDetails() {
    TProgrammerTemplate t;
    if (!SelectedTemplate(ini_, ListAvailable, t)) return true;
    EditDisplayName->setText(Q(t.Display));
    // The display name is the key of an entry, so a template that is already installed is refused
    // and the user is sent back to the list.
    if (programmer_.FindByName(t.Display)) {
        Runner.Message(Q("Tarvel IDE already has " + t.Display + " installed,\n\rplease select another device."),
                       mtInformation, mbOK);
        SetPage(pgAvailable);
        return false;
    }
    HookFilename = t.HookFilename;
    EditExeName->setText(Q(t.Filename));
    if (t.Filename.empty()) {
        Runner.Message(Q(t.Section + " does not have a valid executable name\n\rspecified in \"programmer.ini\"."),
                       mtInformation, mbOK);
        return false;
    }
    // Set once the checks above have passed. The template gives no folder, so InstallNewProgrammer
    // searches for one after the wizard has closed.
    PathPending = true;
    return true;
}

void TFormAddProgrammer::BuildMPLABOptions() {
    // Replaces the whole text, a template's own parameters included. With the first box clear and
    // the second checked it becomes "maximize=false, start=true".
    EditParams->setText(QString("maximize=%1, start=%2")
                            .arg(CheckMaximize->isChecked() ? "true" : "false", CheckAutoStart->isChecked() ? "true" : "false"));
}

void TFormAddProgrammer::BuildMPLABMode() {
    QListWidgetItem* item = ListMode->currentItem();
    if (!item || S(item->text()).empty()) return;
    // Used when the name shown in the list is not found among the modes read again from ini_.
    int mode = 1;
    for (const auto& [name, value] : ReadDevelopmentModes(ini_))
        if (Trim(name) == S(item->text())) {
            mode = value;
            break;
        }
    const QString params = EditParams->text().trimmed();
    // The mode is appended: "maximize=false, start=true" with mode 2 becomes "maximize=false,
    // start=true, mode=2". Going back to the options page and on again does not add a second mode,
    // since BuildMPLABOptions starts the text afresh.
    EditParams->setText(params.isEmpty() ? QString("mode=%1").arg(mode) : QString("%1, mode=%2").arg(params).arg(mode));
}

void TFormAddProgrammer::UpdateButtons() {
    const int page = CurrentPage();
    // The parameters page is the last one, so Next is off there and the Cancel button turns into
    // "Finished". On the two pages checked below, a blank field holds the user back.
    bool next = page != pgParams;
    if (page == pgDisplayName) next = !EditDisplayName->text().trimmed().isEmpty();
    if (page == pgExecutable) next = !EditExeName->text().trimmed().isEmpty();
    // While a search runs, Next and Back are off but Cancel stays on, because it is the button
    // that stops the search.
    ButtonNext->setEnabled(next && !searching_);
    ButtonBack->setEnabled(page != StartPage && !searching_);
    ButtonCancel->setText(page == pgParams ? "Finished" : "Cancel");
}

void TFormAddProgrammer::UpdateTitle() {
    const int page = CurrentPage();
    QFont f = LabelTitle->font();
    f.setFamily(UIFontName());
    LabelTitle->setFont(f);
    LabelTitle->setText(kTitles[page]);
    // Focus is moved in a visible window only; before that the title alone is brought up to date.
    if (!isVisible()) return;
    if (page == pgDisplayName) EditDisplayName->setFocus();
    if (page == pgExecutable) EditExeName->setFocus();
    if (page == pgParams) EditParams->setFocus();
    if (page == pgPath) ButtonAuto->setFocus();
}

void TFormAddProgrammer::UpdateSearch() {
    // The search changes these two buttons as well as the three at the bottom, so this is called
    // after each change of searching_.
    for (QPushButton* b : {ButtonAuto, ButtonManual}) b->setEnabled(!searching_);
    UpdateButtons();
}

void TFormAddProgrammer::NextClick() {
    const int page = CurrentPage();
    // The radio button is checked by default even when the wizard edits an entry, so the start
    // page is tested too; without that test an edit could take the template route.
    const bool selected = RadioSelect->isChecked() && StartPage == pgAvailable;
    auto finishOrStay = [this] {
        if (GetProgrammerDetails()) accept();
    };
    if (selected && page == pgAvailable) {
        // The template's file name and parameters go into the fields first, because the choice of
        // the next page below is made from them.
        GetFilenameDetails();
        GetParamDetails();
        if (!IsMPLABProgram(S(EditExeName->text()))) return finishOrStay();
        // For MPLAB the options are asked when the template has no parameters or names
        // "option-screen" in them. Other parameters are taken as they stand and the wizard
        // finishes.
        if (EditParams->text().toLower().contains("option-screen") || EditParams->text().isEmpty()) return SetPage(pgOptions);
        return finishOrStay();
    }
    if (selected && page == pgOptions) {
        BuildMPLABOptions();
        // With no development modes to choose from, the mode page would be empty, so it is passed
        // over.
        if (ListMode->count() == 0) return finishOrStay();
        return SetPage(pgMode);
    }
    if (selected && page == pgMode) {
        BuildMPLABMode();
        return finishOrStay();
    }
    // This guards the hand-typed route; the template route has its own check in
    // GetProgrammerDetails.
    if (page == pgDisplayName && programmer_.FindByName(S(EditDisplayName->text()))) {
        Runner.Message("Sorry, " + EditDisplayName->text() + " is already assigned, please try typing in another display name",
                       mtInformation, mbOK);
        return;
    }
    if (page == pgParams) return;
    // The hand-typed route jumps over the options and mode pages, from the list straight to the
    // display name, and then goes page by page to the parameters.
    SetPage(page == pgAvailable ? pgDisplayName : page + 1);
}

void TFormAddProgrammer::BackClick() {
    const int page = CurrentPage();
    if (page == StartPage || searching_) return;
    // Mirrors the jump in NextClick: from the display name back to the list. One page down is
    // right for the rest, on both routes.
    SetPage(page == pgDisplayName ? pgAvailable : page - 1);
}

// One button with three meanings: it stops a running search and keeps the window open, finishes
// the wizard on the last page, and cancels it elsewhere.
void TFormAddProgrammer::CancelClick() {
    if (searching_) return StopSearch();
    if (CurrentPage() == pgParams) accept();
    else QDialog::reject();
}

void TFormAddProgrammer::reject() {
    // Esc and the close box end a running search along with the window.
    StopSearch();
    QDialog::reject();
}

void TFormAddProgrammer::closeEvent(QCloseEvent* e) {
    StopSearch();
    QDialog::closeEvent(e);
}

void TFormAddProgrammer::StopSearch() {
    // This raises the flag and does not wait, so the window stays responsive. searching_ remains
    // set until SearchEnded has run.
    if (searching_) cancel_ = true;
}

void TFormAddProgrammer::FindPathClick() {
    if (searching_) return;
    const std::string exe = S(EditExeName->text());
    std::error_code ec;
    // The compiler's folder is tried first, and a hit there needs no thread. With the error code
    // passed in, a folder that can't be read counts as a miss instead of throwing.
    if (!CompilerFolder.empty() && !exe.empty() && fs::is_regular_file(fs::path(CompilerFolder) / exe, ec)) {
        LabelPath->setText(Q(CompilerFolder));
        return;
    }
    // Assigning to a std::thread that is still joinable would end the program, so an earlier one
    // is joined first.
    if (search_.joinable()) search_.join();
    // A stop from an earlier search would end the new one at once, so the flag is cleared before
    // the thread starts.
    cancel_ = false;
    searching_ = true;
    UpdateSearch();
    QPointer<TFormAddProgrammer> self(this);
    // The file name and the roots are copied into the thread, so edits in the window can't change
    // them during the search.
    search_ = std::thread([this, exe, roots = SearchRoots] {
        // Set one second back, past the 100 ms limit below, so that the first folder is shown at
        // once.
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        const FolderSearchResult r = SearchFolders(roots, {exe}, cancel_, [&](const fs::path& folder) {
            // The label follows the search a few times a second, not for every folder.
            const auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::milliseconds(100)) return;
            last = now;
            const QString text = Q(FitPathToWidth(folder.string(), 60));
            // Widgets may be touched on the window's thread alone, so the text is sent there as a
            // queued call. The test of searching_ keeps a late one from replacing the final
            // result.
            QMetaObject::invokeMethod(this, [this, text] { if (searching_) LabelPath->setText(text); }, Qt::QueuedConnection);
        });
        // The thread's last act, which is why the join in SearchEnded has next to nothing to wait
        // for.
        QMetaObject::invokeMethod(this, [this, r] { SearchEnded(r); }, Qt::QueuedConnection);
    });
}

void TFormAddProgrammer::SearchEnded(const FolderSearchResult& r) {
    // Runs on the window's thread through the queued call. The flag is tested before the result,
    // so a search that was stopped shows as cancelled even if it had found the folder.
    if (search_.joinable()) search_.join();
    searching_ = false;
    // Folder names keep their letter case: the file system tells them apart by it.
    if (cancel_) LabelPath->setText("[cancelled]");
    else if (r.found) LabelPath->setText(Q(r.folder.string()));
    else LabelPath->setText("[unable to locate " + EditExeName->text() + "]");
    // Must follow the change of searching_, from which the buttons take their state.
    UpdateSearch();
}

void TFormAddProgrammer::FindPathManualClick() {
    FolderDialog.Title = "Please select the folder that contains the PIC programmer you want Tarvel IDE to use:";
    FolderDialog.SetSelection("/");
    FolderDialog.SetCaption("Select Folder");
    // When the folder dialog is cancelled, the path shown before is kept.
    if (Runner.Folder(FolderDialog, this)) LabelPath->setText(FolderDialog.GetSelectedPath());
}

void TFormAddProgrammer::FindProgrammerPath() {
    TFormFolderSearch search(this);
    search.SetSearchCaption("Searching for programmer, please wait...");
    search.NamesToFind = {S(EditExeName->text())};
    search.Roots = SearchRoots;
    // This search has a window of its own and blocks until it ends, unlike the one on the path
    // page. If nothing is found the label reads kNotDefined, and the entry is still installed with
    // that text as its path.
    Runner.Exec(search);
    LabelPath->setText(search.Found ? Q(search.FoundFolder.string()) : QString(kNotDefined));
    PathPending = false;
}

bool InstallNewProgrammer(QWidget* parent, TProgrammer& programmer, const TCompiler& compiler, const fs::path& appFolder,
                          const TDialogRunner& runner, const std::function<void(std::uint32_t)>& notify) {
    TFormAddProgrammer wizard(parent, programmer, appFolder);
    // The runner is handed over before the wizard runs, so that messages shown from inside it use
    // the same callbacks.
    wizard.Runner = runner;
    wizard.setWindowTitle("Install New Programmer");
    wizard.CompilerFolder = compiler.Folder.string();
    wizard.ShowPage(TFormAddProgrammer::pgAvailable);
    if (runner.Exec(wizard) != QDialog::Accepted) return false;
    // Done before the entry is added, because the path is read from the label that this search
    // fills.
    if (wizard.PathPending) wizard.FindProgrammerPath();
    const std::string name = S(wizard.EditDisplayName->text());
    programmer.Add(name, wizard.LabelPath->text().toStdString(), S(wizard.EditExeName->text()),
                   S(wizard.EditParams->text()), wizard.HookFilename);
    // The new entry becomes the current one, and the callback is told after both changes, so it
    // sees the finished list.
    programmer.SelectByName(name);
    if (notify) notify(10);
    return true;
}

// ---------------------------------------------------------------------------------------------

TFormOptions::TFormOptions(QWidget* parent, TProgrammer& programmer, TCompiler& compiler, const fs::path& appFolder)
    : QDialog(parent), programmer_(programmer), compiler_(compiler), appFolder_(appFolder) {
    setWindowTitle("Programmer Options");
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel("Default Programmer", this));
    auto* row = new QHBoxLayout();
    ComboBox = new QComboBox(this);
    ComboBox->setEditable(false);
    ComboBox->setMinimumWidth(260);
    ButtonEditProgrammer = new QPushButton("Edit...", this);
    row->addWidget(ComboBox, 1);
    row->addWidget(ButtonEditProgrammer);
    v->addLayout(row);
    ButtonAdd = new QPushButton("Install New Programmer...", this);
    ButtonRemove = new QPushButton("Delete Programmer Entry", this);
    auto* actions = new QHBoxLayout();
    actions->addWidget(ButtonAdd);
    actions->addWidget(ButtonRemove);
    actions->addStretch();
    v->addLayout(actions);
    // Where the compiler lives: the first place the wizard's search looks, and the folder the
    // IDE asks for here when it does not find the compiler at its first start.
    auto* cf = new QFormLayout();
    CompilerFolder = new QLineEdit(Q(compiler.Folder.string()), this);
    auto* folderRow = new QHBoxLayout();
    folderRow->addWidget(CompilerFolder, 1);
    auto* browse = new QPushButton("...", this);
    browse->setObjectName("BrowseCompilerFolder");
    folderRow->addWidget(browse);
    cf->addRow("Compiler folder :", folderRow);
    v->addLayout(cf);
    auto* bottom = new QHBoxLayout();
    ButtonHelp = new QPushButton("Help", this);
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setDefault(true);
    bottom->addWidget(ButtonHelp);
    bottom->addStretch();
    bottom->addWidget(ButtonOK);
    v->addLayout(bottom);

    // The activated signal comes from a choice by the user, so refilling the box in code does not
    // select another programmer. The choice takes effect at once and does not wait for OK.
    connect(ComboBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) programmer_.SelectByName(ComboBox->itemText(index).toStdString());
    });
    connect(ButtonEditProgrammer, &QPushButton::clicked, this, [this] { EditProgrammerClick(); });
    connect(ButtonAdd, &QPushButton::clicked, this, [this] { AddProgrammerClick(); });
    connect(ButtonRemove, &QPushButton::clicked, this, [this] { RemoveProgrammerClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { if (ShowHelp) ShowHelp(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        TFolderDlg dlg;
        dlg.Title = "Please select the folder that holds the Tarvel compiler:";
        dlg.SetCaption("Compiler Folder");
        dlg.SetSelection(CompilerFolder->text());
        if (Runner.Folder(dlg, this)) CompilerFolder->setText(dlg.GetSelectedPath());
    });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        const std::string folder = S(CompilerFolder->text());
        // Unlike the programmer choice, the compiler folder is taken over on OK alone. An emptied
        // field keeps the old folder, and an unchanged one does not set it again.
        if (!folder.empty() && folder != compiler_.Folder.string()) compiler_.SetFolder(folder);
        accept();
    });
    FillProgrammerList();
}

void TFormOptions::showEvent(QShowEvent* e) {
    FillProgrammerList();
    ButtonOK->setFocus();
    QDialog::showEvent(e);
}

void TFormOptions::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        if (ShowHelp) ShowHelp();
        return;
    }
    QDialog::keyPressEvent(e);  // Esc closes with Cancel; nothing chosen is undone
}

void TFormOptions::FillProgrammerList() {
    ComboBox->clear();
    std::vector<std::string> names;
    programmer_.GetDisplayNames(names);
    for (const std::string& n : names) ComboBox->addItem(Q(n));
    // If the current entry is not in the list, findText gives -1 and the box shows no selection, a
    // case RemoveProgrammerClick relies on.
    ComboBox->setCurrentIndex(ComboBox->findText(Q(programmer_.Current.DisplayName), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TFormOptions::AddProgrammerClick() {
    // The answer is not needed: after a cancel the refill below shows the same list again.
    InstallNewProgrammer(this, programmer_, compiler_, appFolder_, Runner, NotifyPlugins);
    FillProgrammerList();
    ComboBox->setFocus();
}

void TFormOptions::EditProgrammerClick() {
    TFormAddProgrammer wizard(this, programmer_, appFolder_);
    wizard.Runner = Runner;
    wizard.setWindowTitle(Q("Editing " + programmer_.Current.DisplayName));
    wizard.CompilerFolder = compiler_.Folder.string();
    // The fields are filled after this call and before the window runs. Starting here leaves out
    // the display name, so an edit can't rename an entry, and Back can't go further than the
    // executable.
    wizard.ShowPage(TFormAddProgrammer::pgExecutable);
    wizard.EditExeName->setText(Q(programmer_.Current.Filename));
    wizard.LabelPath->setText(Q(programmer_.Current.Path));
    wizard.EditParams->setText(Q(Trim(programmer_.Current.Params)));
    // The entry is changed after "Finished" alone; a cancelled wizard leaves it as it was.
    if (Runner.Exec(wizard) == QDialog::Accepted) {
        programmer_.UpdateCurrent(wizard.LabelPath->text().toStdString(), S(wizard.EditExeName->text()),
                                  S(wizard.EditParams->text()));
        FillProgrammerList();
    }
    ComboBox->setFocus();
}

void TFormOptions::RemoveProgrammerClick() {
    const int index = ComboBox->currentIndex();
    // With nothing selected (the current entry's name is not in the list) nothing is deleted.
    if (index >= 0) {
        const QString name = ComboBox->itemText(index);
        // The refusals come before the question, so the user is not asked to confirm something
        // that is then denied. The default entry is recognised whatever its letter case.
        if (name.toLower() == QString(TProgrammer::kDefaultName).toLower()) {
            Runner.Message(name + " is a default Tarvel IDE programmer and cannot be deleted.", mtInformation, mbOK);
        } else if (ComboBox->count() == 1) {
            Runner.Message("Unable to remove, at least one programmer entry must be active.", mtInformation, mbOK);
        } else if (Runner.Message("Are you sure you want to remove " + name, mtInformation, mbYes | mbNo) == mrYes) {
            programmer_.Remove(name.toStdString());
            // The list is refilled before the callback is told, so the box no longer offers the
            // removed name by then.
            FillProgrammerList();
            if (NotifyPlugins) NotifyPlugins(11);
        }
    }
    ComboBox->setFocus();
}

}  // namespace ide
