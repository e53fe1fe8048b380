/*
 * Shows a download in a small Qt window and runs the program's event loop around it. The form
 * implements the view that Download draws on, and passes button presses back through the OnWrite,
 * OnClose and OnIdle callbacks. Everything runs on one thread: a running attempt calls
 * ProcessEvents again and again, so clicks and repaints are handled inside that attempt.
 * RunDownloadWindow ties form, download and message server together and turns the result into an
 * exit code.
 */
#include "loader/DownloadForm.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace loader {

namespace {
constexpr int kWidth = 220;
constexpr int kHeight = 90;
}  // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) { setMinimumHeight(18); }

void TGauge::SetProgress(int position, int maximum) {
    // Taken before the fields change. Progress is reported byte by byte, and a repaint is asked
    // for only when the whole percentage moves.
    const int oldPercent = Percent();
    position_ = position;
    // At least 1, because Percent divides by it and clamps the position to the range from 0 to it.
    maximum_ = maximum > 0 ? maximum : 1;
    if (Percent() != oldPercent) update();
}

void TGauge::SetColour(GaugeColour colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

int TGauge::Percent() const {
    // Widened before multiplying so that large positions cannot overflow an int. The result is
    // rounded down: 2 of 3 gives 66, and 100 appears only at the full maximum.
    const long long p = static_cast<long long>(std::clamp(position_, 0, maximum_)) * 100 / maximum_;
    return static_cast<int>(p);
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, Qt::black);
    const QColor fill = colour_ == GaugeColour::Lime ? QColor(0, 255, 0) : QColor(255, 0, 0);
    const int width = all.width() * Percent() / 100;
    painter.fillRect(QRect(all.left(), all.top(), width, all.height()), fill);
    // The figure reads on both parts of the bar: drawn in the difference of the two colours.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White XORed with the background inverts it: white figures on black, magenta on lime, cyan on
    // red.
    painter.setPen(Qt::white);
    painter.drawText(all, Qt::AlignCenter, QString::number(Percent()) + "%");
}

TDownloadForm::TDownloadForm(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Tarvel18 Downloader");
    // A fixed window without system menu or close box that stays above the others.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFont(QFont("Tahoma", 8));

    // The child widgets belong to the form through their parent, so Qt deletes them with it.
    Edit2 = new QLabel(text::kSearching, this);
    Edit2->setAlignment(Qt::AlignCenter);
    Edit2->setWordWrap(true);  // a long failure ("Problem Opening Port /dev/ttyUSB0 (...)") stays readable
    DownloadGauge = new TGauge(this);
    WriteButton = new QPushButton("Write", this);
    WriteButton->setToolTip("Download Code to the Tarvel18");
    WriteButton->setDefault(true);
    WriteButton->setAutoDefault(true);
    CloseButton = new QPushButton("&Close", this);
    CloseButton->setToolTip("Exit the Downloader");

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(WriteButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(Edit2);
    layout->addWidget(DownloadGauge);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);

    // The callback is looked up at each click, so it may be assigned after construction, and a
    // click without one does nothing.
    connect(WriteButton, &QPushButton::clicked, this, [this] {
        if (OnWrite) OnWrite();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        if (OnClose) OnClose();
    });
    // Needs the fixed size set above, since half the window's size is subtracted from the screen's
    // centre: 959,539 less 109,44 puts the corner at 850,495.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TDownloadForm::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

// The height is worked out anew for each message, so the window shrinks back to kHeight after a
// long one.
void TDownloadForm::ShowMessage(const std::string& text) {
    Edit2->setText(QString::fromStdString(text));
    // The window keeps its width and grows downwards for a message of more than one line.
    setFixedHeight(std::max(kHeight, layout()->totalHeightForWidth(kWidth)));
}

void TDownloadForm::SetGauge(int position, int maximum) { DownloadGauge->SetProgress(position, maximum); }

void TDownloadForm::SetGaugeColour(GaugeColour colour) { DownloadGauge->SetColour(colour); }

void TDownloadForm::EnableWrite(bool enabled) { WriteButton->setEnabled(enabled); }

void TDownloadForm::EnableClose(bool enabled) { CloseButton->setEnabled(enabled); }

void TDownloadForm::CloseWindow() {
    // Set before close() so that closeEvent does not report a close made by the program as the
    // user's Close, which would mark the download as cancelled.
    closing_ = true;
    close();
}

void TDownloadForm::ProcessEvents() {
    // A button's handler can run in here while an attempt is still further up the call stack.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (OnIdle) OnIdle();
}

void TDownloadForm::closeEvent(QCloseEvent* event) {
    // Closed by the window manager (Alt+F4, Escape): the same as the Close button.
    if (!closing_ && OnClose) {
        // Set first because OnClose leads back to CloseWindow, and a nested close event must not
        // call it a second time.
        closing_ = true;
        OnClose();
    }
    event->accept();
}

}  // namespace loader

namespace loader {

// The callbacks hold references to these locals, so they must all outlive the event loop. The form
// is declared before the download that refers to it, and is therefore destroyed after it.
int RunDownloadWindow(int argc, char** argv, const DownloadSettings& settings, TMMServer& server) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel18 Loader");
    TDownloadForm form;
    Download download(form, settings);
    form.OnWrite = [&] { download.WriteButtonClick(); };
    form.OnClose = [&] { download.CloseButtonClick(); };
    form.OnIdle = [&] { server.ProcessMessages(); };
    // Listeners' requests are served while the window waits, too.
    std::unique_ptr<QSocketNotifier> notifier;
    if (server.fd() >= 0) {
        notifier = std::make_unique<QSocketNotifier>(server.fd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &form, [&] { server.ProcessMessages(); });
    }
    form.show();
    // Queued so that the start-up runs inside the event loop, after show().
    QTimer::singleShot(0, &form, [&] {
        const bool found = download.FormActivate([&](const std::string& t) { server.AddMessage(t); });
        // The automatic attempt needs both a good HEX file and a port, and no Close pressed during
        // the start-up. Otherwise the window just waits for the user.
        if (found && !download.Cancelled()) QTimer::singleShot(10, &form, [&] { download.StartUpTimerTimer(); });
    });
    app.exec();
    download.FormClose();
    // The last attempt decides: a failure followed by a successful Write still returns 0.
    return download.DownloadSucceeded() ? 0 : 1;
}

}  // namespace loader
