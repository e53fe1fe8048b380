/*
 * Runs a folder search on a worker thread behind a dialog. Showing the dialog starts the thread,
 * which posts progress texts and at last its result to the dialog's own thread as queued calls, so
 * labels and result fields change only there. Cancel merely raises an atomic flag; the dialog
 * closes once the search has returned and Finish has run.
 */
#include "ide/shell/UnitFolderSearch.h"

#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

namespace ide {

TFormFolderSearch::TFormFolderSearch(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Folder Search");
    setFixedWidth(420);
    auto* v = new QVBoxLayout(this);
    caption_ = new QLabel("Searching, please wait...", this);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    folder_ = new QLabel(this);
    folder_->setTextFormat(Qt::PlainText);
    auto* cancel = new QPushButton("Cancel", this);
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    v->addWidget(caption_);
    v->addWidget(folder_);
    v->addWidget(cancel, 0, Qt::AlignRight);
}

TFormFolderSearch::~TFormFolderSearch() {
    // A std::thread destroyed while still joinable ends the program, so the flag is raised first
    // and the join then waits for the search to return.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void TFormFolderSearch::SetSearchCaption(const QString& caption) { caption_->setText(caption); }

void TFormFolderSearch::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    StartSearch();
}

void TFormFolderSearch::StartSearch() {
    // The thread stays joinable until Finish joins it, so a second show or call during a run
    // starts nothing.
    if (worker_.joinable()) return;
    cancel_ = false;
    Found = false;
    QPointer<TFormFolderSearch> self(this);
    worker_ = std::thread([this, self] {
        auto last = std::chrono::steady_clock::now();
        const FolderSearchResult r = SearchFolders(Roots, NamesToFind, cancel_, [&](const fs::path& folder) {
            // The label follows the search a few times a second, not for every folder.
            const auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::milliseconds(100)) return;
            last = now;
            const QString text = QString::fromStdString(FitPathToWidth(folder.string(), 60));
            QMetaObject::invokeMethod(this, [this, text] { folder_->setText(text); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, r] { Finish(r); }, Qt::QueuedConnection);
    });
}

void TFormFolderSearch::Cancel() { cancel_ = true; }

void TFormFolderSearch::Finish(const FolderSearchResult& r) {
    // Posting this call was the worker's last act, so the join is short; it also lets StartSearch
    // run again.
    if (worker_.joinable()) worker_.join();
    Found = r.found;
    FoundFolder = r.folder;
    if (Found) accept(); else reject();
}

}  // namespace ide
