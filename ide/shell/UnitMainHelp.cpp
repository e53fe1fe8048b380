// The main window's Help menu (the help file, the documents folder, the web site, About), the
// folder search behind "Unable to locate compiler" and the programmer's folder, the dialog
// runner the programmer windows use, and the update manager's binding and its update at exit.
#include "ide/shell/UnitMain.h"

#include "ide/shell/UnitAbout.h"
#include "ide/shell/UnitAddProgrammer.h"
#include "ide/shell/UnitFolderSearch.h"
#include "ide/shell/UnitUpdatePermission.h"
#include "ide/shell/cDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace ide {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kHelpKey = "Help";
constexpr int kDoCheckIntervalMs = 5000;
// The product's web site (the forum's path and query are the site's own).
constexpr const char* kSiteHost = "www.vernadel.example";

// The window the update manager's status procedure reaches (it has no other way to name it).
QPointer<TMainForm> g_updateWindow;

extern "C" void UpdateStatusCallback(std::uint32_t code) {
    TMainForm* w = g_updateWindow.data();
    if (!w) return;
    // The library may call from a thread of its own: the window changes on its own thread.
    QMetaObject::invokeMethod(w, [w, code] { w->UpdateStatus(code); }, Qt::QueuedConnection);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Help

void TMainForm::BuildHelpMenu(QMenu* help) {
    help->setObjectName("PopHelp");
    help->addAction(actHelp_);
    docsMenu_ = help->addMenu("Documents");
    docsMenu_->setObjectName("HelpDocs");
    docsMenu_->setEnabled(false);
    help->addSeparator();
    QAction* forum = help->addAction("Online &Forum...");
    forum->setObjectName("HelpOnlineForum");
    connect(forum, &QAction::triggered, this, [this] {
        openUrl(QUrl(QString("https://%1/index.php?option=com_kunena").arg(kSiteHost)));
    });
    QAction* users = help->addAction("&Users Site...");
    users->setObjectName("HelpUsers");
    connect(users, &QAction::triggered, this, [this] { openUrl(QUrl(QString("https://%1/").arg(kSiteHost))); });
    help->addSeparator();
    help->addAction(actAbout_);
    connect(help, &QMenu::aboutToShow, this, [this] { FillDocumentsMenu(); });
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString TMainForm::HelpFile() const {
    const std::string fallback = (env_.appFolder / "Docs" / "README.html").string();
    const std::string file = registry_.ReadString(kHelpKey, "File").value_or(fallback);
    return Q(file.empty() ? fallback : file);
}

void TMainForm::ShowHelpFile() {
    const QString file = HelpFile();
    QFileInfo info(file);
    // A help file that is not there yet: its folder (the documents) is the next best thing.
    if (!info.exists() && info.dir().exists()) info = QFileInfo(info.absolutePath());
    if (!info.exists()) {
        ShowStatus("Help file not found: " + file, msiFailure);
        return;
    }
    if (!openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        ShowStatus("No program opens the help file " + info.absoluteFilePath(), msiFailure);
}

void TMainForm::ShowHelpTopic(const std::string& topic) {
    // A topic of the guide opens its page at its section; a page of that name beside the help
    // file (a help set of the user's own) is the next choice; the help file itself the last.
    const QString folder = QFileInfo(HelpFile()).absolutePath();
    QUrl url = HelpTopicUrl(folder, topic);
    if (url.isEmpty()) {
        const QString name = QFileInfo(Q(topic)).fileName();
        const QString page = QDir(folder).filePath(name);
        if (name.isEmpty() || !QFileInfo(page).isFile()) return ShowHelpFile();
        url = QUrl::fromLocalFile(page);
    }
    if (!openUrl(url)) ShowStatus("No program opens the help page " + url.toString(), msiFailure);
}

void TMainForm::FillDocumentsMenu() {
    docsMenu_->clear();
    docsMenu_->setEnabled(false);
    const QDir folder(Q((env_.appFolder / "Docs").string()));
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QAction* a = docsMenu_->addAction(f.fileName());
        a->setToolTip(f.absoluteFilePath());
        const QString path = f.absoluteFilePath();
        connect(a, &QAction::triggered, this, [this, path] { openUrl(QUrl::fromLocalFile(path)); });
        docsMenu_->setEnabled(true);
    }
}

void TMainForm::ShowAbout() {
    TFormAbout about(env_.appFolder / "TarvelIDE", compiler_, this);
    execDialog(about);
}

// ---------------------------------------------------------------------------------------------
// Folder search and the programmer windows' dialogs

QString TMainForm::SearchForFolder(const QString& caption, const std::vector<std::string>& names) {
    TFormFolderSearch search(this);
    search.SetSearchCaption(caption);
    search.NamesToFind = names;
    if (!SearchRoots.empty()) search.Roots = SearchRoots;
    execDialog(search);
    return search.Found ? Q(search.FoundFolder.string()) : QString();
}

TDialogRunner TMainForm::DialogRunner() {
    TDialogRunner r;
    r.exec = [this](QDialog& d) {
        // The wizard's searches look where the window's do.
        if (auto* wizard = dynamic_cast<TFormAddProgrammer*>(&d); wizard && !SearchRoots.empty())
            wizard->SearchRoots = SearchRoots;
        if (auto* search = dynamic_cast<TFormFolderSearch*>(&d); search && !SearchRoots.empty())
            search->Roots = SearchRoots;
        return execDialog(d);
    };
    r.message = [this](const QString& text, int type, unsigned buttons) {
        static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                                  QMessageBox::Question, QMessageBox::NoIcon};
        QMessageBox::StandardButtons set;
        if (buttons & mbYes) set |= QMessageBox::Yes;
        if (buttons & mbNo) set |= QMessageBox::No;
        if (buttons & mbOK) set |= QMessageBox::Ok;
        if (buttons & mbCancel) set |= QMessageBox::Cancel;
        switch (ask(icons[std::clamp(type, 0, 4)], text, set)) {
        case QMessageBox::Yes: return int(mrYes);
        case QMessageBox::No: return int(mrNo);
        case QMessageBox::Ok: return int(mrOk);
        default: return int(mrCancel);
        }
    };
    r.folder = [this](TFolderDlg& dlg) {
        dlg.run = [this](QFileDialog& d) { return execDialog(d); };
        return dlg.Execute(this);
    };
    return r;
}

// ---------------------------------------------------------------------------------------------
// The update manager

void TMainForm::StartUpdateManager() {
    updateManager_ = std::make_unique<TDupManagerInterface>(
        env_.updateLibraries.empty() ? TDupManagerInterface::DefaultCandidates(env_.appFolder) : env_.updateLibraries);
    timerDoCheck_ = new QTimer(this);
    timerDoCheck_->setObjectName("TimerDoCheck");
    timerDoCheck_->setInterval(kDoCheckIntervalMs);
    connect(timerDoCheck_, &QTimer::timeout, this, &TMainForm::TimerDoCheckTimer);
    timerDoCheck_->start();
    g_updateWindow = this;
    updateManager_->SetStatusCallback(&UpdateStatusCallback);
    // The IDE itself never starts a check: whether updates can be had is only asked.
    if (!updateManager_->IsAvailable()) timerDoCheck_->stop();
    // Made with the other windows; nothing opens it (the IDE never changes access rights).
    updatePermission_ = new TFormUpdatePermission(this);
}

void TMainForm::TimerDoCheckTimer() {
    // Fires once, about five seconds after the start, and only switches itself off: the checks
    // are the update manager's own business.
    timerDoCheck_->stop();
}

void TMainForm::UpdateStatus(std::uint32_t code) {
    if (code == kDupCloseCode) {
        close();  // the ordinary close, which unsaved files may still refuse
        return;
    }
    if (!updateIcon_) {
        updateIcon_ = new QLabel(this);
        updateIcon_->setObjectName("UpdateStatusImage");
        statusBar()->insertWidget(3, updateIcon_);  // before the third panel's text (icon, text, caret first)
    }
    statusInfo_->setText(Q(DupStatusText(code)));
    updateIcon_->setPixmap(code == 0 ? QPixmap() : style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    updateIcon_->setVisible(code != 0);
}

QString TMainForm::UpdateStatusText() const { return statusInfo_->text(); }

bool TMainForm::UpdateStatusImageShown() const { return updateIcon_ && !updateIcon_->isHidden(); }

void TMainForm::NoteUpdateAtExit() {
    if (g_updateWindow == this) g_updateWindow = nullptr;
    if (!updateManager_ || !updateManager_->GetUpdateIsPending()) return;
    TPendingUpdate& pending = PendingUpdate();
    pending.Pending = true;
    updateManager_->SetManualUpdateCall(true);
    updateManager_->GetUpdateInformation(pending.FileName, pending.Parameters);
    updateManager_->SaveUpdateFile();
}

bool RunPendingUpdate(const std::vector<fs::path>& folders, const std::function<bool(const QString&)>& confirm,
                      const std::function<void(const QString&)>& refuse,
                      const std::function<bool(const QString&, const QStringList&)>& start) {
    TPendingUpdate& pending = PendingUpdate();
    if (!pending.Pending) return false;
    const TPendingUpdate update = pending;
    pending = TPendingUpdate{};
    const fs::path program = ResolveUpdateProgram(update.FileName, folders);
    if (program.empty()) {
        if (refuse)
            refuse(Q("The update \"" + update.FileName +
                     "\" was not started: it is not a program inside Tarvel IDE's folders."));
        return false;
    }
    QStringList args;
    for (const std::string& a : SplitCommandTemplate(update.Parameters)) args << Q(a);
    const QString question = "An update of Tarvel IDE is ready:\n" + Q(program.string()) +
                             (args.isEmpty() ? QString() : " " + args.join(' ')) + "\n\nInstall it now?";
    if (!confirm || !confirm(question)) return false;
    const QString folder = Q(program.parent_path().string());
    if (start) return start(Q(program.string()), args);
    return QProcess::startDetached(Q(program.string()), args, folder);
}

}  // namespace ide
