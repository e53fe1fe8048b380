#pragma once
// The one door through which both IDEs take messages from the other programs (plug-in notices,
// requests, closes, a second start's hand-over). A message is handled only from the program's
// own event loop: never inside a modal dialog, a menu or a step that pumps events while it works
// (BusGate::Hold), whose caller may hold a tab or a file record that the message would change or
// free. What arrives meanwhile waits in its socket and is handled once the last of them has gone.
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace ide {

class BusGate : public QObject {
public:
    // Watches `fd`; `handle` takes everything that has arrived on it.
    BusGate(int fd, std::function<void()> handle, QObject* parent);
    ~BusGate() override;

    // True while a message may not be handled: a modal window or a pop-up menu is up, or a Hold.
    static bool Closed();
    // Keeps every gate shut while a step pumps events (a long assemble, keys typed into another
    // program); what came meanwhile is handled when the last hold goes.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    // True while this gate holds back what has arrived.
    bool Waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrived();
    void TryAgain();
    void TryAgainLater();
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> handle_;
    bool waiting_ = false;
    bool retryQueued_ = false;
};

}  // namespace ide
