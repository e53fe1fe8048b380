#pragma once
// The code-explorer window: the model of the active file as a tree (groups, includes, declares,
// constants, variables, registers, labels, macros), expand state kept in the model by key,
// optional sorting, duplicate report, and its place in the settings store ("CodeEx").
#include "ide/source-model/Explorer.h"
#include "ide/source-model/SymDatabase.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <unordered_map>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
namespace platform { class Registry; }

namespace ide {

// The explorer's 13 small images (empty folder, folder, open folder, include, D, C, V, am,
// label arrow, data lines, macro arrow, duplicate cross, greyed V).
QIcon ExplorerImage(int index);

class TFormExplorer : public QWidget {
public:
    explicit TFormExplorer(const TSymDatabase& db, QWidget* parent = nullptr);

    TExplorer* Explorer = nullptr;
    bool ExplorerVisible = true;
    int ExplorerWidth = 0;
    bool SortNodes = false;
    bool HasDuplicates = false;
    std::function<void(int imageIndex, int line)> OnDuplicate;
    std::function<void()> OnCheckBegin, OnCheckEnd, OnSortChange, OnRefresh;
    // "Close Explorer" of the menu (default: hides the parent widget).
    std::function<void()> OnClose;
    // A node was clicked: the model node it stands for.
    std::function<void(const TExplorerItem&)> OnItemClick;

    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;
    void SetSortNodes(bool value);
    void Clear();
    void CheckDuplicates();
    void RebuildTree();
    void RefreshTree(bool fireEvent);
    // The image a model node shows (core, duplicate, group and register rules).
    int ImageOf(const TExplorerItem& item, bool expanded) const;
    QTreeWidget* tree() const { return tree_; }
    // The explorer's menu (right click on the tree) and its "Sort Nodes" item.
    QMenu* Menu() const { return menu_; }
    QAction* SortAction() const { return sortAction_; }

    // The model node a tree item stands for (null for an item the tree no longer shows).
    TExplorerItem* NodeOf(QTreeWidgetItem* item) const;

private:
    // Brings the children of `parent` (the top level when null) in line with the model's list
    // from `first`, reusing the items that are there.
    void SyncChildren(QTreeWidgetItem* parent, const TExplorerItem* first);
    void Forget(QTreeWidgetItem* item);
    void SetImage(QTreeWidgetItem* item, int image);
    QString CaptionOf(const TExplorerItem& node) const;

    struct Shown {
        TExplorerItem* node = nullptr;  // the model's (its expand key is made on first use)
        int image = -1;
    };
    const TSymDatabase& db_;
    QTreeWidget* tree_;
    QMenu* menu_ = nullptr;
    QAction* sortAction_ = nullptr;
    std::unordered_map<QTreeWidgetItem*, Shown> shown_;
};

}  // namespace ide
