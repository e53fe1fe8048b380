#pragma once
// The results panel under the editor: the success face (device, program memory and RAM bars)
// and the message face (one clickable line per error, warning or hint).
#include "ide/shell/cCompilerResults.h"

#include <QIcon>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedLayout;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ide {

class ResultBar;
class TreeHotTracking;

class TFormResults : public QWidget {
public:
    explicit TFormResults(TCompilerResults* results, QWidget* parent = nullptr);

    std::function<void(const TResultsItem&)> OnItemClick;
    std::function<void()> OnToggle;
    std::function<void()> OnVersionClick;
    int PanelMode = 1;
    double CodePercent = 0, DataPercent = 0;

    void LoadResults(const fs::path& sourcePath);
    void RefreshResults();
    void ShowPanel(int mode);
    void SetVersionText(const std::string& text);
    std::string GetStatusText() const;
    const TResultsItem* FirstError() const;
    bool ShowsSummary() const { return results_->HasSummary(); }
    bool ShowsMessages() const { return results_->HasWarnings || results_->HasErrors || results_->Count() > 0; }
    bool HasResults() const { return ShowsSummary() || ShowsMessages(); }
    bool CanToggle() const { return PanelMode == 1 ? ShowsMessages() : ShowsSummary(); }
    void TogglePanel();
    QString TitleText() const;
    QString CodeText() const;
    QString DataText() const;
    QTreeWidget* tree() const { return tree_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon KindImage(int imageIndex) const;
    void UpdateSummary();
    TCompilerResults* results_;
    QStackedLayout* faces_;
    QWidget* success_;
    QLabel *title_, *version_, *date_, *code_, *data_;
    ResultBar *barCode_, *barData_;
    QTreeWidget* tree_;
    TreeHotTracking* hotTracking_;
    // The pane's menu: "Toggle View" and "Close Results" (which hides the pane the form sits in).
    QMenu* menu_;
    QAction* toggleAction_;
    QTimer* timer_;
    std::string versionText_;
};

}  // namespace ide
