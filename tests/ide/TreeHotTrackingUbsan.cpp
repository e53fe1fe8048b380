// Hot tracking on a tree, built with the undefined-behaviour sanitizer (its reports end the run
// with a failure): an item underlined under the mouse, then the tree destroyed with the filter
// still on its viewport, as the Code Explorer's and the results' trees go at every exit of the
// IDE. Before, the filter asked the tree, already half destroyed, for its viewport.
#include "ide/shell/TreeHotTracking.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const bool hot : {false, true}) {
        auto* tree = new QTreeWidget;
        auto* item = new QTreeWidgetItem(tree, QStringList{"leads somewhere"});
        new ide::TreeHotTracking(tree, [](QTreeWidgetItem*) { return true; });
        tree->resize(200, 100);
        tree->show();
        QApplication::processEvents();
        if (hot) {
            const QPoint at = tree->visualItemRect(item).center();
            QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &move);
            if (!item->font(0).underline()) {
                std::fprintf(stderr, "the item under the mouse is not underlined\n");
                ++failures;
            }
        }
        delete tree;
    }
    return failures == 0 ? 0 : 1;
}
