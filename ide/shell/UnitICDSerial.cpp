/*
 * Provides the windows for serial traffic with the debugged chip: an editor that sends messages, a
 * read-only view of received text, and a dialog showing the serial defines. In the sending window,
 * buttons, keys and edits are passed to state_, which holds the message, history and run state.
 * When state_ reports a change, a queued Refresh copies it back into the widgets. The colouring_
 * flag keeps that copy from returning to state_ as if the user had typed it. The toolbar icons are
 * drawn in code by ICDGlyph.
 */
#include "ide/shell/UnitICDSerial.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QPointer>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ide {

namespace {

}  // namespace

// Draws a 16 by 16 icon for a number from 0 to 9; another number gives a fully transparent icon.
// Shapes are filled without an outline in a default blue, and a case that wants another colour
// sets its own brush first.
QIcon ICDGlyph(int kind) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 90, 160));
    switch (kind) {
        case 0: {  // send
            const QPointF t[3] = {{4, 3}, {13, 8}, {4, 13}};
            g.setBrush(QColor(30, 150, 60));
            g.drawPolygon(t, 3);
            break;
        }
        case 1: g.setBrush(QColor(190, 40, 40)); g.drawRect(4, 4, 8, 8); break;  // stop
        case 2: g.drawRect(4, 3, 3, 10); g.drawRect(9, 3, 3, 10); break;         // pause
        case 3: {                                                                // step
            const QPointF t[3] = {{3, 3}, {10, 8}, {3, 13}};
            g.drawPolygon(t, 3);
            g.drawRect(11, 3, 2, 10);
            break;
        }
        case 4: {  // loop
            // An arc has only an outline, so this case needs a pen, unlike the filled shapes. Qt
            // counts angles in sixteenths of a degree, anticlockwise from three o'clock: starting
            // at 30 and spanning 300 degrees ends at 330, which leaves a 60 degree gap on the
            // right.
            g.setPen(QPen(QColor(40, 90, 160), 2));
            g.setBrush(Qt::NoBrush);
            g.drawArc(3, 3, 10, 10, 30 * 16, 300 * 16);
            break;
        }
        case 5: case 6: {  // history back / forward
            const bool back = kind == 5;
            // One triangle serves both directions by swapping the x values: back has its tip at x
            // 4 and its base at 11, forward has its tip at 12 and its base at 5.
            const QPointF t[3] = {{back ? 11.0 : 5.0, 3}, {back ? 4.0 : 12.0, 8}, {back ? 11.0 : 5.0, 13}};
            g.drawPolygon(t, 3);
            break;
        }
        case 7: g.setBrush(QColor(200, 120, 30)); g.drawRect(2, 3, 12, 10); break;  // compile
        case 8: {                                                                    // continue
            const QPointF t[3] = {{4, 2}, {14, 8}, {4, 14}};
            g.drawPolygon(t, 3);
            break;
        }
        case 9: {  // animate
            const QPointF a[3] = {{1, 3}, {8, 8}, {1, 13}};
            const QPointF b[3] = {{8, 3}, {15, 8}, {8, 13}};
            g.drawPolygon(a, 3);
            g.drawPolygon(b, 3);
            break;
        }
    }
    return QIcon(p);
}

namespace {

// Pictures 0 and 1 are the bright and dark red that alternate while blinking, and 4 is blue. Other
// numbers give grey, which Refresh uses as 2 for the idle lamp.
QPixmap Led(int picture) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colour = picture == 0 ? QColor(255, 60, 40) : picture == 1 ? QColor(120, 20, 10)
                          : picture == 4 ? QColor(60, 120, 200) : QColor(150, 150, 150);
    g.setBrush(colour);
    g.setPen(QColor(80, 80, 80));
    g.drawEllipse(1, 1, 10, 10);
    return p;
}

// The button is created without a parent; addWidget hands it to the toolbar, which then owns it.
// The returned pointer is for connecting and for changing the checked state.
QToolButton* Button(QToolBar* bar, int glyph, const QString& hint, bool checkable) {
    auto* b = new QToolButton;
    b->setIcon(ICDGlyph(glyph));
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

}  // namespace

// Builds the toolbar, editor and status bar first, then connects them to state_. The callbacks of
// state_ are set last, when the widgets that Refresh touches exist.
TFormICDSerialIn::TFormICDSerialIn(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle("ICD Serial In");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar;
    run_ = Button(bar, 0, "Send Message - F5", true);
    stop_ = Button(bar, 1, "Stop - F6", false);
    pause_ = Button(bar, 2, "Pause - F7", true);
    step_ = Button(bar, 3, "Step - F8", false);
    loop_ = Button(bar, 4, "Message Loop", true);
    back_ = Button(bar, 5, "History Back - PgUp", false);
    forward_ = Button(bar, 6, "History Forward - PgDn", false);
    layout->addWidget(bar);
    memo_ = new QTextEdit;
    // Pasted text loses its formatting, so the colours in the editor come from Refresh alone.
    memo_->setAcceptRichText(false);
    memo_->setFont(QFont("Courier New", 10));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the editor's keys before the editor does, which lets Enter send the message
    // instead of inserting a line break.
    memo_->installEventFilter(this);
    layout->addWidget(memo_, 1);
    auto* status = new QStatusBar;
    auto* panel1 = new QWidget;
    // A fixed width keeps the history text in place when the status text beside it changes length.
    panel1->setFixedWidth(150);
    auto* p1 = new QHBoxLayout(panel1);
    p1->setContentsMargins(2, 0, 2, 0);
    led_ = new QLabel;
    led_->setPixmap(Led(2));
    status_ = new QLabel("ready");
    p1->addWidget(led_);
    p1->addWidget(status_, 1);
    history_ = new QLabel;
    status->addWidget(panel1);
    status->addWidget(history_, 1);
    layout->addWidget(status);
    ledTimer_ = new QTimer(this);
    // Each tick swaps the picture, so a full bright and dark cycle takes one second.
    ledTimer_->setInterval(500);
    connect(ledTimer_, &QTimer::timeout, this, [this] {
        ledPhase_ = !ledPhase_;
        led_->setPixmap(Led(ledPhase_ ? 1 : 0));
    });

    // The argument is the state after the click: pressed in sends, released stops. The clicked
    // signal comes from the user and not from setChecked, so Refresh can update the button without
    // starting a send.
    connect(run_, &QToolButton::clicked, this, [this](bool down) {
        if (down) Send();
        else state_.Stop(false);
    });
    connect(stop_, &QToolButton::clicked, this, [this] { state_.Stop(false); });
    // Pause listens to toggled instead of clicked because F7 calls toggle(), which does not emit
    // clicked. Both ways therefore reach SetPause.
    connect(pause_, &QToolButton::toggled, this, [this](bool down) { state_.SetPause(down); });
    connect(step_, &QToolButton::clicked, this, [this] { state_.RequestStep(); });
    connect(loop_, &QToolButton::toggled, this, [this](bool down) { state_.SetLoop(down); });
    connect(back_, &QToolButton::clicked, this, [this] { state_.HistoryBack(); });
    connect(forward_, &QToolButton::clicked, this, [this] { state_.HistoryForward(); });
    // Applying colours also emits textChanged, as does replacing the text. Without the flag, each
    // Refresh would hand its own output back to state_ as a new message.
    connect(memo_, &QTextEdit::textChanged, this, [this] {
        if (!colouring_) state_.SetMessage(memo_->toPlainText().toStdString());
    });
    connect(memo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowMenu(at); });

    // The callbacks only post work, so Refresh runs later from the window's event loop and not
    // inside the state_ call that reported the change. The pointer turns null when the window is
    // destroyed and is tested both when posting and when the posted call runs.
    QPointer<TFormICDSerialIn> self(this);
    state_.OnChanged = [self] {
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->Refresh(); }, Qt::QueuedConnection);
    };
    state_.OnShowRequest = [self] {
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->show(); }, Qt::QueuedConnection);
    };
    resize(420, 160);
}

// The destructor body runs while state_ still exists. Clearing the callbacks first means nothing
// it does during its own destruction can reach a window that is being taken apart.
TFormICDSerialIn::~TFormICDSerialIn() {
    state_.OnChanged = nullptr;
    state_.OnShowRequest = nullptr;
}

// Together with hideEvent this keeps state_ informed of whether the window is visible, whichever
// way it was shown or hidden.
void TFormICDSerialIn::showEvent(QShowEvent* event) {
    state_.SetHidden(false);
    QWidget::showEvent(event);
}

void TFormICDSerialIn::hideEvent(QHideEvent* event) {
    state_.SetHidden(true);
    QWidget::hideEvent(event);
}

// The editor's text is handed over before sending so that the message matches what is on screen.
// The direct Refresh updates the window at once instead of waiting for a queued one.
void TFormICDSerialIn::Send() {
    state_.SetMessage(memo_->toPlainText().toStdString());
    state_.Send();
    Refresh();
}

// Copies the whole of state_ into the widgets and can be called any number of times, since it
// reads the current values instead of relying on what changed.
void TFormICDSerialIn::Refresh() {
    status_->setText(QString::fromStdString(state_.Status()));
    history_->setText(QString::fromStdString(state_.HistoryPanel()));
    // The running timer records whether the lamp is already blinking. Acting only on a transition
    // keeps repeated refreshes during one message from restarting the blink.
    const bool led = state_.LEDOn();
    if (led && !ledTimer_->isActive()) {
        ledTimer_->start();
        ledPhase_ = false;
        led_->setPixmap(Led(0));
    } else if (!led && ledTimer_->isActive()) {
        ledTimer_->stop();
        led_->setPixmap(Led(2));
    }
    {
        const QSignalBlocker block(run_);
        // The button shows what state_ reports, not what was last clicked, so it pops up again
        // when a run ends by itself.
        run_->setChecked(state_.Run());
    }
    const QString message = QString::fromStdString(state_.Message());
    colouring_ = true;
    // Replacing the text would reset the cursor and the undo history, so it is done only when the
    // text really differs, for example after a step through the history.
    if (memo_->toPlainText() != message) memo_->setPlainText(message);
    // Colour what was sent silver and the rest blue, or everything plain when nothing is sent.
    const int sent = state_.SentLength();
    // A negative count paints everything black and zero paints everything blue. With 3 sent of
    // "ABCDE", the whole text turns blue first and then "ABC" is overpainted in silver.
    QTextCursor cursor(memo_->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(sent < 0 ? QColor(Qt::black) : QColor(Qt::blue));
    cursor.setCharFormat(plain);
    if (sent > 0) {
        QTextCursor done(memo_->document());
        done.setPosition(0);
        // Limits the selection to the text's length: a count of 10 for a five-character message
        // ends at position 5, because a position past the end would be refused.
        done.setPosition(std::min(sent, static_cast<int>(message.size())), QTextCursor::KeepAnchor);
        QTextCharFormat silver;
        silver.setForeground(QColor(192, 192, 192));
        done.setCharFormat(silver);
    }
    colouring_ = false;
}

// Returning true swallows the key, so the editor never sees the handled ones. Modifiers are not
// examined, which means Shift+Enter sends as well.
bool TFormICDSerialIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_F5: Send(); return true;
            case Qt::Key_F6: state_.Stop(false); return true;
            case Qt::Key_F7: pause_->toggle(); return true;
            case Qt::Key_F8: state_.RequestStep(); return true;
            case Qt::Key_PageDown: state_.HistoryForward(); return true;
            case Qt::Key_PageUp: state_.HistoryBack(); return true;
            default:
                // Any other key ends a running send first and is then passed on to the editor.
                // This includes cursor keys, not only those that change the text.
                if (state_.Run()) state_.Stop(false);
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The menu runs modally and returns the chosen action, or null when dismissed, which matches none
// of the branches. The last two entries work on the history in state_, not on the editor's text.
void TFormICDSerialIn::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    QAction* import = menu.addAction("&Import...");
    menu.addSeparator();
    QAction* cut = menu.addAction("&Cut");
    QAction* copy = menu.addAction("C&opy");
    QAction* paste = menu.addAction("&Paste");
    menu.addSeparator();
    QAction* del = menu.addAction("&Delete History Item");
    menu.addSeparator();
    QAction* clear = menu.addAction("&Clear All");
    const bool selected = memo_->textCursor().hasSelection();
    cut->setEnabled(selected);
    copy->setEnabled(selected);
    paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    QAction* chosen = menu.exec(memo_->mapToGlobal(at));
    if (chosen == import) {
        const QString path = QFileDialog::getOpenFileName(this, "ICD Import");
        if (!path.isEmpty()) Import(path);
    } else if (chosen == cut) memo_->cut();
    else if (chosen == copy) memo_->copy();
    else if (chosen == paste) memo_->paste();
    else if (chosen == del) state_.DeleteHistoryItem();
    else if (chosen == clear) state_.ClearHistory();
}

// Makes the file's content the current message and passes it to the history, but does not send it.
// A file that is missing or cannot be opened gives false and leaves everything as it was. The
// bytes are decoded with the system's local encoding.
bool TFormICDSerialIn::Import(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromLocal8Bit(file.readAll());
    memo_->setPlainText(text);
    state_.SetMessage(text.toStdString());
    state_.AddToHistory(text.toStdString());
    Refresh();
    return true;
}

QString TFormICDSerialIn::StatusText() const { return status_->text(); }
QString TFormICDSerialIn::HistoryText() const { return history_->text(); }
bool TFormICDSerialIn::LedBlinking() const { return ledTimer_->isActive(); }

// The view is read-only for the user, and text enters through Append. The menu entry for the other
// window does nothing unless OnShowSerialIn has been set.
TFormICDSerialOut::TFormICDSerialOut(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle("ICD Serial Out");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memo_ = new QPlainTextEdit;
    memo_->setReadOnly(true);
    memo_->setFont(QFont("Courier New", 10));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(memo_);
    connect(memo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* clear = menu.addAction("&Clear");
        menu.addSeparator();
        QAction* in = menu.addAction("ICD Serial &In...");
        QAction* chosen = menu.exec(memo_->mapToGlobal(at));
        if (chosen == clear) Clear();
        else if (chosen == in && OnShowSerialIn) OnShowSerialIn();
    });
    resize(420, 200);
}

// Text goes in at the cursor, which the user may have moved or used to select something, so it is
// first put at the end. No line break is added: "AB" followed by "CD" reads "ABCD". The second
// move scrolls the newest text into view.
void TFormICDSerialOut::Append(const QString& text) {
    memo_->moveCursor(QTextCursor::End);
    memo_->insertPlainText(text);
    memo_->moveCursor(QTextCursor::End);
}
void TFormICDSerialOut::Clear() { memo_->clear(); }
QString TFormICDSerialOut::Text() const { return memo_->toPlainText(); }

// Pads to at least two hexadecimal digits and adds the H suffix: 5 gives "05H", 36 gives "24H" and
// 300 gives "12CH".
QString HexDefineText(int value) { return QString("%1H").arg(value, 2, 16, QChar('0')).toUpper(); }

// The values stay blank until SetTXSTA, SetSPBRG and SetBaudRate are called, so these belong
// before the dialog is shown.
TFormICDSerialSettings::TFormICDSerialSettings(QWidget* parent) : QDialog(parent) {
    setWindowTitle("ICD Message");
    setFixedSize(376, 224);
    auto* outer = new QHBoxLayout(this);
    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    outer->addWidget(picture);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    QFont bold("Arial");
    bold.setBold(true);
    auto* title = new QLabel("ICD Serial Settings");
    title->setFont(bold);
    column->addWidget(title);
    auto* text = new QLabel(
        "Quillbox Studio is using the default Ravenel serial data format of 8 data bits, no parity and one stop bit "
        "(8N1) to communicate with your computer. The ICD has used the following additional defines:");
    text->setFont(QFont("Arial"));
    text->setWordWrap(true);
    column->addWidget(text);
    // The label pointer is taken by reference, so each call also fills the member that the
    // matching setter writes to later.
    auto defineRow = [&](const QString& name, QLabel*& value) {
        auto* row = new QHBoxLayout;
        auto* define = new QLabel("DEFINE");
        QFont courierBold("Courier New");
        courierBold.setBold(true);
        define->setFont(courierBold);
        auto* label = new QLabel(name);
        label->setFont(QFont("Courier New"));
        value = new QLabel;
        value->setFont(QFont("Courier New"));
        row->addWidget(define);
        row->addWidget(label);
        row->addWidget(value);
        row->addStretch(1);
        column->addLayout(row);
    };
    defineRow("HSER_TXSTA", txsta_);
    defineRow("HSER_SPBRG", spbrg_);
    baud_ = new QLabel;
    column->addWidget(baud_);
    auto* heading = new QLabel("What do you want to do?");
    heading->setFont(bold);
    column->addWidget(heading);
    auto* exit = new QPushButton("Return to Quillbox Studio");
    exit->setFlat(true);
    exit->setCursor(Qt::PointingHandCursor);
    QFont link("Arial");
    link.setUnderline(true);
    exit->setFont(link);
    exit->setStyleSheet("color: #0033aa; text-align: left;");
    // The link and the Escape key end the dialog with the same number, so a caller cannot tell
    // them apart.
    connect(exit, &QPushButton::clicked, this, [this] { done(2); });
    column->addWidget(exit);
    column->addStretch(1);
}

void TFormICDSerialSettings::SetSPBRG(int value) { spbrg_->setText(HexDefineText(value)); }
void TFormICDSerialSettings::SetTXSTA(int value) { txsta_->setText(HexDefineText(value)); }
void TFormICDSerialSettings::SetBaudRate(int value) { baud_->setText(QString("Communications baudrate is %1.").arg(value)); }
QString TFormICDSerialSettings::SPBRGText() const { return spbrg_->text(); }
QString TFormICDSerialSettings::TXSTAText() const { return txsta_->text(); }
QString TFormICDSerialSettings::BaudText() const { return baud_->text(); }

// Without this, QDialog would close with 0 on Escape instead of the link's 2.
void TFormICDSerialSettings::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ide
