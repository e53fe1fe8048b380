#pragma once
// Hot tracking on a tree: while the mouse is over an item that leads somewhere when clicked, that
// item's caption is underlined and the pointer is the hand; over any other item, the empty space
// below the items or outside the tree, neither. The scroll bars lie outside the viewport and keep
// the arrow.
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace ide {

class TreeHotTracking : public QObject {
public:
    // `leads` tells whether an item leads somewhere; the tracker belongs to the tree.
    TreeHotTracking(QTreeWidget* tree, std::function<bool(QTreeWidgetItem*)> leads);
    ~TreeHotTracking() override;
    // The items changed under a still mouse: the one under it is looked at again.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `at` on the viewport.
    void Track(QPoint at);
    void Underline(const QModelIndex& index, bool on);
    void Clear();
    // The tree while it is whole: null from the moment its own destructor has run (its viewport
    // is destroyed after that, and still sends events to the filter), when no tree call is valid.
    QTreeWidget* Tree() const;
    QPointer<QObject> tree_;
    // The viewport watched, kept: asking the tree for it is not valid while the tree goes.
    QPointer<QWidget> viewport_;
    std::function<bool(QTreeWidgetItem*)> leads_;
    // The underlined item; an index, so that an item taken out of the tree is never touched.
    QPersistentModelIndex hot_;
};

}  // namespace ide
