// The main window's History toolbar: Back and Forward through the files the explorer and the
// tabs moved between.
#include "ide/shell/UnitMain.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

namespace ide {

void TMainForm::BuildHistoryToolbar() {
    toolbarHistory_ = addToolBar("History Toolbar");
    toolbarHistory_->setObjectName("ToolbarExpHistory");
    actBack_ = toolbarHistory_->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
    actForward_ = toolbarHistory_->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
    actBack_->setToolTip("Back");
    actForward_->setToolTip("Forward");
    connect(actBack_, &QAction::triggered, this, [this] { GoToHistoryFile(explorerHistory_.Back(GetCurrentFileName().toStdString())); });
    connect(actForward_, &QAction::triggered, this,
            [this] { GoToHistoryFile(explorerHistory_.Forward(GetCurrentFileName().toStdString())); });
    UpdateHistoryButtons();
}

void TMainForm::UpdateHistoryButtons() {
    if (!actBack_) return;
    actBack_->setEnabled(explorerHistory_.CanGoBack());
    actForward_->setEnabled(explorerHistory_.CanGoForward());
}

void TMainForm::GoToHistoryFile(const std::optional<std::string>& target) {
    if (target) {
        const QString path = QString::fromStdString(*target);
        // Its tab when one holds it; else a new tab (a file that is gone gives an empty one).
        if (!ActivateFile(path)) {
            StoreEditorState();
            NewTab(path);
        }
    }
    UpdateHistoryButtons();
}

}  // namespace ide
