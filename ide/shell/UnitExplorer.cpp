#include "ide/shell/UnitExplorer.h"

#include "ide/shell/Tokenizers.h"
#include "platform/Registry.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ide {

namespace {

const char* const kKey = "CodeEx";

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

QIcon ExplorerImage(int index) {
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

TFormExplorer::TFormExplorer(const TSymDatabase& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle("Explorer");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setMouseTracking(true);
    layout->addWidget(tree_);
    ExplorerWidth = width();
    auto nodeOf = [](QTreeWidgetItem* item) {
        return static_cast<const TExplorerItem*>(item->data(0, Qt::UserRole).value<void*>());
    };
    connect(tree_, &QTreeWidget::itemExpanded, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (!Explorer) return;
        auto* node = const_cast<TExplorerItem*>(nodeOf(item));
        Explorer->SetExpandState(node->GetExpandKey(), true);
        item->setIcon(0, ExplorerImage(ImageOf(*node, true)));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (!Explorer) return;
        auto* node = const_cast<TExplorerItem*>(nodeOf(item));
        Explorer->SetExpandState(node->GetExpandKey(), false);
        item->setIcon(0, ExplorerImage(ImageOf(*node, false)));
    });
    connect(tree_, &QTreeWidget::itemClicked, this, [this, nodeOf](QTreeWidgetItem* item) {
        if (const TExplorerItem* node = nodeOf(item); node && OnItemClick) OnItemClick(*node);
    });
}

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
    if (OnSortChange) OnSortChange();
}

void TFormExplorer::Clear() {
    tree_->clear();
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

QTreeWidgetItem* TFormExplorer::MakeItem(const TExplorerItem& node) {
    auto* item = new QTreeWidgetItem;
    std::string caption = node.Name;
    if (node.Kind == ekDeclare) caption = FormatTokenText(caption, tkKey, db_.SymbolFormat, false, &db_);
    item->setText(0, QString::fromStdString(caption));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(const_cast<TExplorerItem*>(&node))));
    if (!node.Path.empty()) item->setToolTip(0, QString::fromStdString(node.Path));
    return item;
}

void TFormExplorer::AddChildren(QTreeWidgetItem* parent, const TExplorerItem& first) {
    std::vector<QTreeWidgetItem*> items;
    for (const TExplorerItem* n = &first; n; n = n->Next) {
        QTreeWidgetItem* item = MakeItem(*n);
        if (n->FirstChild) AddChildren(item, *n->FirstChild);
        items.push_back(item);
    }
    for (QTreeWidgetItem* i : items) {
        if (parent) parent->addChild(i); else tree_->addTopLevelItem(i);
    }
    // Expand state after the items are in the tree (expanding needs a tree).
    for (QTreeWidgetItem* i : items) {
        auto* node = static_cast<TExplorerItem*>(i->data(0, Qt::UserRole).value<void*>());
        bool expanded = false;
        if (node->HasChildren() && Explorer) {
            const int state = Explorer->GetExpandState(node->GetExpandKey());
            expanded = state == 1 || (state == -1 && node->ExpandedByDefault);
        }
        const QSignalBlocker block(tree_);
        i->setExpanded(expanded);
        i->setIcon(0, ExplorerImage(ImageOf(*node, expanded)));
    }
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
        tree_->clear();
        if (Explorer->Root.FirstChild) AddChildren(nullptr, *Explorer->Root.FirstChild);
        if (SortNodes) {
            // Groups keep their model order; entries within a group sort by caption, case-blind.
            std::function<void(QTreeWidgetItem*)> sortChildren = [&](QTreeWidgetItem* parent) {
                std::vector<QTreeWidgetItem*> kids;
                while (parent->childCount() > 0) kids.push_back(parent->takeChild(0));
                std::stable_sort(kids.begin(), kids.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                    auto* na = static_cast<TExplorerItem*>(a->data(0, Qt::UserRole).value<void*>());
                    auto* nb = static_cast<TExplorerItem*>(b->data(0, Qt::UserRole).value<void*>());
                    if (na->IsGroup || nb->IsGroup) return false;
                    return a->text(0).toLower() < b->text(0).toLower();
                });
                for (QTreeWidgetItem* k : kids) {
                    const bool expanded = k->isExpanded();
                    parent->addChild(k);
                    k->setExpanded(expanded);
                    sortChildren(k);
                }
            };
            for (int i = 0; i < tree_->topLevelItemCount(); ++i) sortChildren(tree_->topLevelItem(i));
        }
    }
    CheckDuplicates();
}

void TFormExplorer::RefreshTree(bool fireEvent) {
    if (Explorer && !Explorer->Root.HasChildren()) Explorer->Clear();
    RebuildTree();
    tree_->viewport()->update();
    if (fireEvent && OnRefresh) OnRefresh();
}

}  // namespace ide
