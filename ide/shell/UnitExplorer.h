#pragma once
// The code-explorer window: the model of the active file as a tree (groups, includes, declares,
// constants, variables, registers, labels, macros), expand state kept in the model by key,
// optional sorting, duplicate report, and its place in the settings store ("CodeEx").
#include "ide/source-model/Explorer.h"
#include "ide/source-model/SymDatabase.h"

#include <QIcon>
#include <QThreadPool>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
namespace platform { class Registry; }

namespace ide {

class TreeHotTracking;

// The explorer's 13 small images (empty folder, folder, open folder, include, D, C, V, am,
// label arrow, data lines, macro arrow, duplicate cross, greyed V).
QIcon ExplorerImage(int index);

class TFormExplorer : public QWidget {
public:
    explicit TFormExplorer(const TSymDatabase& db, QWidget* parent = nullptr);
    ~TFormExplorer() override;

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
    // As RebuildTree, over the next turns of the event loop in slices of a few milliseconds, so
    // that a large model never holds the window up. `previous` is the model the tree showed:
    // until the tree is done its items may stand for its nodes, so it is kept till then (and
    // destroyed off the window's thread). RebuildTree, Clear and another call end a pending run.
    void RebuildTreeInSlices(std::shared_ptr<TExplorer> previous);
    // A run of RebuildTreeInSlices has not finished.
    bool TreeUpdating() const { return !sync_.empty(); }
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
    using Clock = std::chrono::steady_clock;
    // Bringing the children of `parent` (the top level when null) in line with the model's list
    // from `first`, reusing the items that are there, in steps that can stop and go on later.
    struct SyncLevel {
        SyncLevel(QTreeWidgetItem* p, const TExplorerItem* first) : parent(p), next(first) {}
        QTreeWidgetItem* parent = nullptr;
        const TExplorerItem* next = nullptr;  // the next model node to collect
        int phase = 0;                        // collect, update items, add and remove, children
        struct Entry {
            const TExplorerItem* node;
            QString caption;
            QString key;  // the caption lower-cased, when sorting
        };
        std::vector<Entry> nodes;
        int count = 0;              // the items there before
        int index = 0;
        std::vector<QTreeWidgetItem*> added;
    };
    void StartSync();
    // Ends a pending run; items it made but had not put into the tree yet are deleted.
    void CancelSync();
    // Works on the tree until it matches the model (true) or `deadline` has passed (false).
    bool SyncSteps(Clock::time_point deadline);
    void SortLevel(SyncLevel& level) const;
    void SyncSlice();
    // The tree matches the model: the retired models go, duplicates are reported.
    void FinishSync();
    // Finishes the item at `index` of `level` once its children are in line: expand state, image.
    void SyncExpandState(SyncLevel& level);
    QTreeWidgetItem* ChildAt(QTreeWidgetItem* parent, int index) const;
    void Forget(QTreeWidgetItem* item);
    void SetImage(QTreeWidgetItem* item, int image);
    QString CaptionOf(const TExplorerItem& node) const;

    struct Shown {
        TExplorerItem* node = nullptr;  // the model's (its expand key is made on first use)
        int image = -1;
    };
    const TSymDatabase& db_;
    QTreeWidget* tree_;
    TreeHotTracking* hotTracking_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* sortAction_ = nullptr;
    std::unordered_map<QTreeWidgetItem*, Shown> shown_;
    std::vector<SyncLevel> sync_;          // depth first: the level being worked on is the last
    const TExplorer* syncModel_ = nullptr;  // the model the pending run brings the tree to
    QTimer* syncTimer_ = nullptr;
    std::vector<std::shared_ptr<TExplorer>> retired_;
    QThreadPool disposer_;  // destroys retired models; waits for them when the window goes
};

}  // namespace ide
