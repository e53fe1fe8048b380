#include "ide/shell/TreeHotTracking.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

namespace ide {

TreeHotTracking::TreeHotTracking(QTreeWidget* tree, std::function<bool(QTreeWidgetItem*)> leads)
    : QObject(tree), tree_(tree), leads_(std::move(leads)) {
    tree_->setMouseTracking(true);
    tree_->viewport()->installEventFilter(this);
    // Scrolling, expanding or collapsing under a still mouse brings another item under it.
    connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Update(); });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this] { Update(); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this] { Update(); });
}

void TreeHotTracking::Update() {
    QWidget* viewport = tree_->viewport();
    if (viewport->underMouse()) Track(viewport->mapFromGlobal(QCursor::pos()));
    else Clear();
}

bool TreeHotTracking::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport()) {
        if (event->type() == QEvent::MouseMove) Track(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave) Clear();
    }
    return QObject::eventFilter(watched, event);
}

void TreeHotTracking::Track(QPoint at) {
    QTreeWidgetItem* item = tree_->itemAt(at);
    const QModelIndex index = item && leads_(item) ? tree_->indexAt(at).siblingAtColumn(0) : QModelIndex();
    if (index == hot_) return;
    Clear();
    if (!index.isValid()) return;
    hot_ = index;
    Underline(index, true);
    tree_->viewport()->setCursor(Qt::PointingHandCursor);
}

void TreeHotTracking::Underline(const QModelIndex& index, bool on) {
    // Only the underline is set: the rest of the caption's font still follows the tree's.
    QFont font;
    font.setUnderline(true);
    tree_->model()->setData(index, on ? QVariant(font) : QVariant(), Qt::FontRole);
}

void TreeHotTracking::Clear() {
    if (hot_.isValid()) Underline(hot_, false);
    hot_ = QPersistentModelIndex();
    tree_->viewport()->unsetCursor();
}

}  // namespace ide
