#pragma once
// The folder search window: searches the program folders for a file on a worker thread, shows
// the folder being searched, and can be cancelled.
#include "ide/shell/FolderSearch.h"

#include <QDialog>
#include <atomic>
#include <thread>

class QLabel;

namespace ide {

class TFormFolderSearch : public QDialog {
public:
    explicit TFormFolderSearch(QWidget* parent = nullptr);
    ~TFormFolderSearch() override;

    void SetSearchCaption(const QString& caption);
    std::vector<std::string> NamesToFind;
    std::vector<fs::path> Roots = DefaultSearchRoots();
    bool Found = false;
    fs::path FoundFolder;
    // Starts the search; the window closes itself when it ends (accepted when found).
    void StartSearch();
    void Cancel();
    QLabel* folderLabel() const { return folder_; }

protected:
    // The search starts when the window is shown (its caller shows it modally and reads the result).
    void showEvent(QShowEvent* e) override;

private:
    void Finish(const FolderSearchResult& r);
    QLabel *caption_, *folder_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
};

}  // namespace ide
