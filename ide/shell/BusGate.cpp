#include "ide/shell/BusGate.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ide {

namespace {

int gHolds = 0;
std::vector<BusGate*>& Gates() {
    static std::vector<BusGate*> gates;
    return gates;
}

}  // namespace

BusGate::BusGate(int fd, std::function<void()> handle, QObject* parent) : QObject(parent), handle_(std::move(handle)) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
    // Every window that goes away may be the last dialog or menu in the way.
    qApp->installEventFilter(this);
    Gates().push_back(this);
}

BusGate::~BusGate() {
    auto& gates = Gates();
    gates.erase(std::remove(gates.begin(), gates.end(), this), gates.end());
}

bool BusGate::Closed() {
    return gHolds > 0 || QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

BusGate::Hold::Hold() { ++gHolds; }

BusGate::Hold::~Hold() {
    if (--gHolds > 0) return;
    for (BusGate* gate : Gates())
        if (gate->waiting_) gate->TryAgainLater();
}

void BusGate::Arrived() {
    if (Closed()) {
        // The socket stays readable: the notifier rests until the way is clear.
        waiting_ = true;
        notifier_->setEnabled(false);
        return;
    }
    handle_();
}

void BusGate::TryAgainLater() {
    if (retryQueued_) return;
    retryQueued_ = true;
    // After the hide has finished: the dialog's own loop has then ended, and the code that
    // opened it has its answer before any message is handled.
    QMetaObject::invokeMethod(this, [this] { TryAgain(); }, Qt::QueuedConnection);
}

void BusGate::TryAgain() {
    retryQueued_ = false;
    if (!waiting_ || Closed()) return;
    waiting_ = false;
    notifier_->setEnabled(true);
    handle_();
}

bool BusGate::eventFilter(QObject* watched, QEvent* event) {
    if (waiting_ && event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        TryAgainLater();
    return QObject::eventFilter(watched, event);
}

}  // namespace ide
