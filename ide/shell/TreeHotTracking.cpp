#include "ide/shell/TreeHotTracking.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

namespace ide {

TreeHotTracking::TreeHotTracking(QTreeWidget* tree, std::function<bool(QTreeWidgetItem*)> leads)
    : QObject(tree), tree_(tree), viewport_(tree->viewport()), leads_(std::move(leads)) {
    tree->setMouseTracking(true);
    viewport_->installEventFilter(this);
    // Scrolling, expanding or collapsing under a still mouse brings another item under it.
    connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Update(); });
    connect(tree, &QTreeWidget::itemExpanded, this, [this] { Update(); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this] { Update(); });
}

TreeHotTracking::~TreeHotTracking() {
    if (viewport_) viewport_->removeEventFilter(this);
}

QTreeWidget* TreeHotTracking::Tree() const {
    // A class's destructor leaves the object as its base: once ~QTreeWidget has run, the cast
    // finds a plain QWidget and answers null.
    return tree_ ? qobject_cast<QTreeWidget*>(tree_.data()) : nullptr;
}

void TreeHotTracking::Update() {
    if (!Tree() || !viewport_) return;
    if (viewport_->underMouse()) Track(viewport_->mapFromGlobal(QCursor::pos()));
    else Clear();
}

bool TreeHotTracking::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && Tree()) {
        if (event->type() == QEvent::MouseMove) Track(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave) Clear();
    }
    return QObject::eventFilter(watched, event);
}

void TreeHotTracking::Track(QPoint at) {
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree->itemAt(at);
    const QModelIndex index = item && leads_(item) ? tree->indexAt(at).siblingAtColumn(0) : QModelIndex();
    if (index == hot_) return;
    Clear();
    if (!index.isValid()) return;
    hot_ = index;
    Underline(index, true);
    viewport_->setCursor(Qt::PointingHandCursor);
}

void TreeHotTracking::Underline(const QModelIndex& index, bool on) {
    // Only the underline is set: the rest of the caption's font still follows the tree's.
    QFont font;
    font.setUnderline(true);
    Tree()->model()->setData(index, on ? QVariant(font) : QVariant(), Qt::FontRole);
}

void TreeHotTracking::Clear() {
    if (hot_.isValid()) Underline(hot_, false);
    hot_ = QPersistentModelIndex();
    viewport_->unsetCursor();
}

}  // namespace ide
