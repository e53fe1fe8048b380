#pragma once
// The code-explorer window: the model of the active file as a tree (groups, includes, declares,
// constants, variables, registers, labels, macros), expand state kept in the model by key,
// optional sorting, duplicate report, and its place in the settings store ("CodeEx").
#include "ide/source-model/Explorer.h"
#include "ide/source-model/SymDatabase.h"

#include <QIcon>
#include <QWidget>
#include <functional>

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

private:
    void AddChildren(QTreeWidgetItem* parent, const TExplorerItem& first);
    QTreeWidgetItem* MakeItem(const TExplorerItem& node);
    const TSymDatabase& db_;
    QTreeWidget* tree_;
};

}  // namespace ide
