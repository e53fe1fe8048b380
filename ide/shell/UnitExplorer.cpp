#include "ide/shell/UnitExplorer.h"

#include "ide/shell/Tokenizers.h"
#include "ide/shell/TreeHotTracking.h"
#include "platform/Registry.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ide {

namespace {

const char* const kKey = "CodeEx";
// How long one slice of a tree update may hold the window's thread: well inside a 16 ms frame,
// also when the machine is busy.
constexpr auto kSliceBudget = std::chrono::milliseconds(4);

// The explorer draws no selection and no focus frame: a click leads to the source and leaves the
// tree as it was.
class TPlainItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

QIcon Letter(const QString& text, QColor colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont f("Sans");
    f.setPixelSize(text.size() > 1 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon Folder(QColor colour, bool open, bool page) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.drawRect(QRectF(1.5, 5.5, 13, 9));
    if (open) p.drawLine(QPointF(2, 14), QPointF(5, 8));
    if (page) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 7.5, 6, 6));
    }
    return QIcon(pm);
}

}  // namespace

namespace {

QIcon DrawExplorerImage(int index) {
    switch (index) {
        case 0: return Folder(QColor(0xC0, 0xC0, 0xC0), false, false);
        case 1: return Folder(QColor(0xF0, 0xC8, 0x50), false, false);
        case 2: return Folder(QColor(0xF0, 0xC8, 0x50), true, false);
        case 3: return Folder(QColor(0xF0, 0xC8, 0x50), false, true);
        case 4: return Letter("D", QColor(0x40, 0x40, 0xA0));
        case 5: return Letter("C", QColor(0x20, 0x80, 0x80));
        case 6: return Letter("V", QColor(0x20, 0x60, 0xC0));
        case 7: return Letter("am", QColor(0x80, 0x40, 0xA0));
        case 8: return Letter("\u25B6", QColor(0x20, 0xA0, 0x20));
        case 9: return Letter("\u2261", QColor(0x60, 0x60, 0x60));
        case 10: return Letter("\u25B6", QColor(0xC0, 0x20, 0x20));
        case 11: return Letter("\u2716", QColor(0xD0, 0x00, 0x00));
        case 12: return Letter("V", QColor(0xB0, 0xB0, 0xB0));
        default: return {};
    }
}

}  // namespace

QIcon ExplorerImage(int index) {
    // Drawn once: the tree asks for an image for every node it updates.
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> list;
        for (int i = 0; i < 13; ++i) list.push_back(DrawExplorerImage(i));
        return list;
    }();
    return index >= 0 && index < static_cast<int>(images.size()) ? images[static_cast<size_t>(index)] : QIcon();
}

TFormExplorer::TFormExplorer(const TSymDatabase& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle("Explorer");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    disposer_.setMaxThreadCount(1);
    // A timer rather than queued calls: queued calls posted while the queue is worked off run in
    // the same turn, and the slices would add up to one long hold-up.
    syncTimer_ = new QTimer(this);
    syncTimer_->setInterval(1);
    syncTimer_->setTimerType(Qt::PreciseTimer);
    connect(syncTimer_, &QTimer::timeout, this, [this] { SyncSlice(); });
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);
    // Every row is one line of text beside a 16-pixel image: with rows of one height the view
    // does not measure each item when a group opens or a caption changes (thousands of labels).
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setItemDelegate(new TPlainItemDelegate(tree_));
    layout->addWidget(tree_);
    ExplorerWidth = width();
    auto nodeOf = [this](QTreeWidgetItem* item) { return NodeOf(item); };
    // Hot over the nodes a click leads from: declarations, registers, labels and include files
    // (which hold nodes of their own); not over the groups.
    hotTracking_ = new TreeHotTracking(tree_, [nodeOf](QTreeWidgetItem* item) {
        const TExplorerItem* node = nodeOf(item);
        return node && ((!node->IsGroup && !node->HasChildren()) || node->IsInclude);
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (!Explorer) return;
        TExplorerItem* node = nodeOf(item);
        if (!node) return;
        Explorer->SetExpandState(node->GetExpandKey(), true);
        SetImage(item, ImageOf(*node, true));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (!Explorer) return;
        TExplorerItem* node = nodeOf(item);
        if (!node) return;
        Explorer->SetExpandState(node->GetExpandKey(), false);
        SetImage(item, ImageOf(*node, false));
    });
    // The explorer's menu: "Sort Nodes" shows and sets the sorting; "Close Explorer" hides the
    // pane it sits in.
    menu_ = new QMenu(this);
    sortAction_ = menu_->addAction("Sort Nodes");
    sortAction_->setCheckable(true);
    connect(sortAction_, &QAction::triggered, this, [this](bool on) { SetSortNodes(on); });
    menu_->addSeparator();
    connect(menu_->addAction("Close Explorer"), &QAction::triggered, this, [this] {
        if (OnClose) OnClose();
        else if (parentWidget()) parentWidget()->hide();
    });
    connect(menu_, &QMenu::aboutToShow, this, [this] { sortAction_->setChecked(SortNodes); });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(tree_->viewport()->mapToGlobal(at)); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (const TExplorerItem* node = nodeOf(item); node && OnItemClick) OnItemClick(*node);
    });
}

// A run still pending owns the items it made but had not put into the tree.
TFormExplorer::~TFormExplorer() { CancelSync(); }

void TFormExplorer::LoadFromRegistry(const platform::Registry& reg) {
    if (!reg.KeyExists(kKey)) return;
    const auto w = reg.ReadInt(kKey, "Width");
    const auto v = reg.ReadBool(kKey, "Visible");
    const auto s = reg.ReadBool(kKey, "SortNodes");
    if (w && v && s) {
        ExplorerWidth = *w;
        ExplorerVisible = *v;
        SortNodes = *s;
    } else {
        ExplorerWidth = width();
        ExplorerVisible = true;
        SortNodes = false;
    }
}

void TFormExplorer::SaveToRegistry(platform::Registry& reg) const {
    reg.WriteInt(kKey, "Width", width());
    reg.WriteBool(kKey, "Visible", isVisible());
    reg.WriteBool(kKey, "SortNodes", SortNodes);
}

void TFormExplorer::SetSortNodes(bool value) {
    if (value == SortNodes) return;
    SortNodes = value;
    RebuildTree();
    if (OnSortChange) OnSortChange();
}

void TFormExplorer::Clear() {
    CancelSync();
    tree_->clear();
    shown_.clear();
    if (Explorer) Explorer->Clear();
    RebuildTree();
}

int TFormExplorer::ImageOf(const TExplorerItem& item, bool expanded) const {
    if (item.Kind == ekRegister) return item.HasChildren() || item.Registers.HasInfo() ? item.ImageIndex : item.AltImageIndex;
    if (!HasCore(item.Cores, db_.Core)) return 12;
    if (item.Duplicate) return item.DuplicateImageIndex;
    if (item.IsGroup) return item.HasChildren() ? (expanded ? item.OpenImageIndex : item.ImageIndex) : item.AltImageIndex;
    return item.ImageIndex;
}

TExplorerItem* TFormExplorer::NodeOf(QTreeWidgetItem* item) const {
    const auto found = shown_.find(item);
    return found == shown_.end() ? nullptr : found->second.node;
}

void TFormExplorer::SetImage(QTreeWidgetItem* item, int image) {
    Shown& shown = shown_[item];
    if (shown.image == image) return;
    shown.image = image;
    item->setIcon(0, ExplorerImage(image));
}

QString TFormExplorer::CaptionOf(const TExplorerItem& node) const {
    std::string caption = node.Name;
    if (node.Kind == ekDeclare) caption = FormatTokenText(caption, tkKey, db_.SymbolFormat, false, &db_);
    return QString::fromStdString(caption);
}

QTreeWidgetItem* TFormExplorer::ChildAt(QTreeWidgetItem* parent, int index) const {
    return parent ? parent->child(index) : tree_->topLevelItem(index);
}

void TFormExplorer::StartSync() {
    CancelSync();
    syncModel_ = Explorer;
    if (Explorer) sync_.emplace_back(nullptr, Explorer->Root.FirstChild);
}

void TFormExplorer::CancelSync() {
    syncTimer_->stop();
    for (SyncLevel& level : sync_)
        for (QTreeWidgetItem* item : level.added) {
            Forget(item);
            delete item;
        }
    sync_.clear();
}

void TFormExplorer::SortLevel(SyncLevel& level) const {
    // Groups keep their model order; the entries between them are sorted by caption, case-blind.
    for (auto& e : level.nodes) e.key = e.caption.toLower();
    auto from = level.nodes.begin();
    while (from != level.nodes.end()) {
        auto to = std::find_if(from, level.nodes.end(), [](const auto& e) { return e.node->IsGroup; });
        std::stable_sort(from, to, [](const auto& a, const auto& b) { return a.key < b.key; });
        from = to == level.nodes.end() ? to : to + 1;
    }
}

void TFormExplorer::SyncExpandState(SyncLevel& level) {
    QTreeWidgetItem* item = ChildAt(level.parent, level.index++);
    TExplorerItem* node = NodeOf(item);
    bool expanded = false;
    if (node->HasChildren() && Explorer) {
        const int state = Explorer->GetExpandState(node->GetExpandKey());
        expanded = state == 1 || (state == -1 && node->ExpandedByDefault);
    }
    if (item->isExpanded() != expanded) {
        const QSignalBlocker block(tree_);
        item->setExpanded(expanded);
    }
    SetImage(item, ImageOf(*node, expanded));
}

bool TFormExplorer::SyncSteps(Clock::time_point deadline) {
    // The clock is read every few steps only: one step is a single item.
    unsigned steps = 0;
    const auto timeUp = [&] { return (++steps % 16) == 0 && Clock::now() >= deadline; };
    while (!sync_.empty()) {
        SyncLevel& level = sync_.back();
        QTreeWidgetItem* const parent = level.parent;
        switch (level.phase) {
            case 0:  // the model's nodes in the order shown
                while (level.next) {
                    level.nodes.push_back({level.next, CaptionOf(*level.next), {}});
                    level.next = level.next->Next;
                    if (timeUp()) return false;
                }
                if (SortNodes) SortLevel(level);
                level.count = parent ? parent->childCount() : tree_->topLevelItemCount();
                level.phase = 1;
                break;
            case 1:  // the items already there are reused in place and only what differs is
                     // changed, so a parse that found what the last one found touches nothing
                while (level.index < static_cast<int>(level.nodes.size())) {
                    const SyncLevel::Entry& e = level.nodes[static_cast<size_t>(level.index)];
                    QTreeWidgetItem* item = level.index < level.count ? ChildAt(parent, level.index) : nullptr;
                    if (!item) {
                        item = new QTreeWidgetItem;
                        level.added.push_back(item);
                    }
                    ++level.index;
                    if (item->text(0) != e.caption) item->setText(0, e.caption);
                    const QString tip = QString::fromStdString(e.node->Path);
                    if (item->toolTip(0) != tip) item->setToolTip(0, tip);
                    shown_[item].node = const_cast<TExplorerItem*>(e.node);
                    if (timeUp()) return false;
                }
                level.phase = 2;
                break;
            case 2:  // new items in, surplus ones out
                if (!level.added.empty()) {
                    QList<QTreeWidgetItem*> list(level.added.begin(), level.added.end());
                    level.added.clear();
                    if (parent) parent->addChildren(list);
                    else tree_->addTopLevelItems(list);
                }
                while (level.count > static_cast<int>(level.nodes.size())) {
                    --level.count;
                    QTreeWidgetItem* gone = parent ? parent->takeChild(level.count) : tree_->takeTopLevelItem(level.count);
                    Forget(gone);
                    delete gone;
                    if (timeUp()) return false;
                }
                level.phase = 3;
                level.index = 0;
                break;
            default:  // children, expand state and images once the items are in the tree
                      // (expanding needs a tree)
                if (level.index >= static_cast<int>(level.nodes.size())) {
                    sync_.pop_back();
                    if (!sync_.empty()) SyncExpandState(sync_.back());
                } else if (const TExplorerItem* node = level.nodes[static_cast<size_t>(level.index)].node;
                           node->FirstChild || ChildAt(parent, level.index)->childCount() > 0) {
                    sync_.emplace_back(ChildAt(parent, level.index), node->FirstChild);
                } else {
                    SyncExpandState(level);
                }
                break;
        }
        if (timeUp()) return false;
    }
    return true;
}

void TFormExplorer::SyncSlice() {
    if (sync_.empty()) {
        syncTimer_->stop();
        return;
    }
    // The model was changed under the run (another tab, the window going): whoever changed it
    // rebuilds the tree; the nodes the run holds may be gone.
    if (Explorer != syncModel_) {
        CancelSync();
        return;
    }
    if (SyncSteps(Clock::now() + kSliceBudget)) {
        syncTimer_->stop();
        FinishSync();
    }
}

void TFormExplorer::FinishSync() {
    // No item stands for a node of the models shown before: they go, on the disposer's thread
    // (a large model takes milliseconds to take apart).
    if (!retired_.empty()) {
        disposer_.start([gone = std::move(retired_)]() mutable { gone.clear(); });
        retired_.clear();
    }
    CheckDuplicates();
    // An item under a still mouse may stand for another node now.
    hotTracking_->Update();
}

void TFormExplorer::RebuildTreeInSlices(std::shared_ptr<TExplorer> previous) {
    if (previous) retired_.push_back(std::move(previous));
    if (!Explorer) {
        RebuildTree();
        return;
    }
    StartSync();
    syncTimer_->start();
}

void TFormExplorer::Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    shown_.erase(item);
}

void TFormExplorer::CheckDuplicates() {
    HasDuplicates = false;
    if (!Explorer) return;
    if (OnCheckBegin) OnCheckBegin();
    for (const TExplorerItem* g = Explorer->Root.FirstChild; g; g = g->Next)
        for (const TExplorerItem* c = g->FirstChild; c; c = c->Next)
            if (c->Duplicate && OnDuplicate) {
                OnDuplicate(c->DuplicateImageIndex, c->Line);
                HasDuplicates = true;
            }
    if (OnCheckEnd) OnCheckEnd();
}

void TFormExplorer::RebuildTree() {
    if (Explorer) {
        StartSync();
        SyncSteps(Clock::time_point::max());
    } else {
        CancelSync();
        tree_->clear();
        shown_.clear();
    }
    FinishSync();
}

void TFormExplorer::RefreshTree(bool fireEvent) {
    if (Explorer && !Explorer->Root.HasChildren()) Explorer->Clear();
    RebuildTree();
    tree_->viewport()->update();
    if (fireEvent && OnRefresh) OnRefresh();
}

}  // namespace ide
