/*
 * Shows the outcome of a compilation as one of two faces in a stacked layout: a summary with two
 * usage bars, or a list of messages. Both are filled from the shared `results_` object, so new
 * results go through LoadResults or RefreshResults, which rebuild the list and then the summary.
 * ShowPanel chooses the face and refreshes as well. Clicks on a message, the version line and the
 * toggle entry are passed to the window through callbacks, each tested before it is called.
 */
#include "ide/shell/UnitResults.h"

#include "ide/shell/TreeHotTracking.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace ide {

// A 107 x 14 bar that fills to a percentage.
class ResultBar : public QWidget {
public:
    explicit ResultBar(QWidget* parent) : QWidget(parent) { setFixedSize(107, 14); }
    // All three are percentages: what is drawn now, where the bar ends, and how much one tick
    // adds.
    double shown = 0, target = 0, step = 0;
    // Moves one step and returns true once the target is reached. The minimum stops the last step
    // from overshooting, and a target of 0 is reached on the first tick.
    bool Tick() {
        shown = std::min(target, shown + step);
        update();
        return shown >= target;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(palette().window());
        p.drawRoundedRect(QRectF(0.5, 0.5, 105, 13), 3, 3);
        // One pixel stands for one percent: 41.6 gives 42 pixels and 0.4 gives none. The clamp
        // keeps a program larger than the device, say 130 percent, inside the frame.
        const int fill = static_cast<int>(std::lround(std::clamp(shown, 0.0, 100.0)));
        if (fill > 0) {
            QLinearGradient g(0, 2, 0, 12);
            g.setColorAt(0, QColor(0x7f, 0xc8, 0x6f));
            g.setColorAt(1, QColor(0x2e, 0x8b, 0x2e));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRect(2, 2, fill, 10);
        }
    }
};

// The small image in front of a message: 0 error, 1 warning, 2 message (reminders and hints).
QIcon TFormResults::KindImage(int imageIndex) const {
    static constexpr QStyle::StandardPixmap kImages[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                         QStyle::SP_MessageBoxInformation};
    // An index outside 0 to 2 gets the error image rather than reading past the table.
    return style()->standardIcon(kImages[imageIndex >= 0 && imageIndex <= 2 ? imageIndex : 0]);
}

TFormResults::TFormResults(TCompilerResults* results, QWidget* parent) : QWidget(parent), results_(results) {
    setWindowTitle("Results");
    faces_ = new QStackedLayout(this);
    success_ = new QWidget(this);
    success_->setAutoFillBackground(true);
    QPalette pal = success_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    success_->setPalette(pal);
    auto* v = new QVBoxLayout(success_);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(success_);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    version_ = new QLabel("No version information (click to enable)", success_);
    version_->setObjectName("LabelVersion");
    version_->setCursor(Qt::PointingHandCursor);
    // Underlined under the mouse; a click asks the window to edit the version information.
    version_->installEventFilter(this);
    date_ = new QLabel(success_);
    top->addWidget(title_);
    top->addStretch();
    top->addWidget(date_);
    v->addLayout(top);
    v->addWidget(version_);
    auto row = [&](ResultBar*& bar, QLabel*& label) {
        auto* h = new QHBoxLayout;
        bar = new ResultBar(success_);
        label = new QLabel(success_);
        h->addWidget(bar);
        h->addWidget(label);
        h->addStretch();
        v->addLayout(h);
    };
    row(barCode_, code_);
    row(barData_, data_);
    v->addStretch();
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setIconSize(QSize(16, 16));
    // Hot only over a message with a line to go to; a click on any other still reports it.
    hotTracking_ = new TreeHotTracking(tree_, [this](QTreeWidgetItem* item) {
        // The row number doubles as the index into the results, which holds because RefreshResults
        // adds one top-level row per item in order. Sorting or nesting the rows would break this
        // and the click handler below.
        const TResultsItem* r = results_->GetItem(tree_->indexOfTopLevelItem(item));
        return r && r->LineNumber > 0;
    });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int index = tree_->indexOfTopLevelItem(item);
        if (const TResultsItem* r = results_->GetItem(index); r && OnItemClick) OnItemClick(*r);
    });
    faces_->addWidget(success_);
    faces_->addWidget(tree_);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopResults");
    toggleAction_ = menu_->addAction("Toggle View", this, [this] { TogglePanel(); });
    menu_->addSeparator();
    menu_->addAction("Close Results", this, [this] {
        if (parentWidget()) parentWidget()->hide();
    });
    // The results can change between two openings of the menu, so the entry's state is worked out
    // each time it is about to show.
    connect(menu_, &QMenu::aboutToShow, this, [this] { toggleAction_->setEnabled(CanToggle()); });
    // A right click on either face opens it.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(tree_)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
            // A scroll area such as the tree reports the position in its viewport's coordinates, a
            // plain widget in its own.
            const QPoint global = w == tree_ ? tree_->viewport()->mapToGlobal(at) : w->mapToGlobal(at);
            menu_->popup(global);
        });
    }
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Both bars are ticked before the results are combined; `Tick() && Tick()` would hold the
        // second bar still until the first had finished.
        const bool a = barCode_->Tick(), b = barData_->Tick();
        if (a && b) timer_->stop();
    });
    // This already reads `results_` and fills the tree, so it must come last, and `results_` must
    // not be null.
    ShowPanel(1);
}

void TFormResults::LoadResults(const fs::path& sourcePath) {
    results_->Load(sourcePath);
    RefreshResults();
}

void TFormResults::RefreshResults() {
    tree_->clear();
    static const QColor kColours[] = {QColor(0x80, 0, 0), QColor(0x80, 0x60, 0), QColor(0, 0x60, 0),
                                      QColor(0, 0x60, 0), QColor(0x80, 0, 0)};
    for (const TResultsItem& r : results_->Items) {
        auto* item = new QTreeWidgetItem(tree_, QStringList{QString::fromStdString(r.GetDisplayText())});
        // A kind above 4 takes the first colour.
        item->setForeground(0, kColours[r.Kind <= 4 ? r.Kind : 0]);
        item->setIcon(0, KindImage(r.ImageIndex));
        item->setToolTip(0, QString::fromStdString(r.FileName));
    }
    hotTracking_->Update();
    UpdateSummary();
}

// Mode 1 is the summary, 0 the messages. A face with nothing to show gives way to the other:
// asking for 0 without messages shows the summary. When neither has content, the request ends up
// as 0 again, no branch applies, and the face and PanelMode stay as they were.
void TFormResults::ShowPanel(int mode) {
    if (mode == 0 && !ShowsMessages()) mode = 1;
    if (mode == 1 && !ShowsSummary()) mode = 0;
    if (mode == 1 && ShowsSummary()) {
        PanelMode = 1;
        faces_->setCurrentWidget(success_);
    } else if (mode == 0 && ShowsMessages()) {
        PanelMode = 0;
        faces_->setCurrentWidget(tree_);
    }
    RefreshResults();
}

void TFormResults::TogglePanel() {
    if (!CanToggle()) return;
    ShowPanel(PanelMode == 1 ? 0 : 1);
    // Called after the switch, so the handler sees the new PanelMode.
    if (OnToggle) OnToggle();
}

QString TFormResults::TitleText() const {
    QString t = "Compilation Success for Target Device " + QString::fromStdString(results_->Device);
    if (results_->XtalMHz > 0) t += QString(" (%1 MHz)").arg(results_->XtalMHz);
    return t;
}

// The count is printed as stored; only the unit depends on the core. With 512 of 8192 on a core
// below 15 it reads "512 program words used from a possible 8192 (6.25%)", the decimal sign
// following the locale. CodePercent must be up to date first.
QString TFormResults::CodeText() const {
    const QString unit = results_->Core < 15 ? "words" : "bytes";
    return QString("%1 program %2 used from a possible %3 (%4%)")
        .arg(results_->CodeBytes)
        .arg(unit)
        .arg(results_->MaxMem)
        .arg(QLocale().toString(CodePercent, 'f', 2));
}

QString TFormResults::DataText() const {
    return QString("%1 variable bytes used from a possible %2 (%3%)")
        .arg(results_->DataBytes)
        .arg(results_->MaxRam)
        .arg(QLocale().toString(DataPercent, 'f', 2));
}

// The percentages are computed before CodeText and DataText, which print them. The bars are set
// straight to their targets, so a refresh or a change of face does not animate; only showEvent
// rewinds them. A step is a 25th of the target, so both bars take about 25 ticks of 10 ms whatever
// their length: 50 percent grows by 2 a tick.
void TFormResults::UpdateSummary() {
    if (!ShowsSummary()) return;
    title_->setText(TitleText());
    SetVersionText(versionText_);
    CodePercent = 100.0 / results_->MaxMem * results_->CodeBytes;
    DataPercent = 100.0 / results_->MaxRam * results_->DataBytes;
    code_->setText(CodeText());
    data_->setText(DataText());
    barCode_->target = barCode_->shown = CodePercent;
    barData_->target = barData_->shown = DataPercent;
    barCode_->step = CodePercent / 25;
    barData_->step = DataPercent / 25;
    barCode_->update();
    barData_->update();
}

void TFormResults::SetVersionText(const std::string& text) {
    // Kept even when it cannot be shown yet, since UpdateSummary passes it in again once there is
    // a summary. Text of blanks alone counts as no version.
    versionText_ = text;
    version_->setText("No version information (click to enable)");
    const QString t = QString::fromStdString(text).trimmed();
    if (!ShowsSummary() || t.isEmpty()) return;
    version_->setText("version " + t);
    // The date is held in seconds since the epoch, hence the factor 1000; zero or less means there
    // is none.
    if (results_->HexFileDate > 0)
        date_->setText(QLocale().toString(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(results_->HexFileDate * 1000)), QLocale::LongFormat));
    else
        date_->clear();
}

// The limit of 15 between words and bytes has to match the one in CodeText.
std::string TFormResults::GetStatusText() const {
    return std::to_string(results_->CodeBytes) + " program " + (results_->Core < 15 ? "words" : "bytes") + " used, " +
           std::to_string(results_->DataBytes) + " variable bytes used";
}

// The pointer leads into the results' own list, so use it before the next load; null when there is
// no error.
const TResultsItem* TFormResults::FirstError() const {
    for (const TResultsItem& r : results_->Items)
        if (r.Kind == rkError) return &r;
    return nullptr;
}

bool TFormResults::eventFilter(QObject* watched, QEvent* event) {
    if (watched == version_) {
        auto underline = [this](bool on) {
            QFont f = version_->font();
            f.setUnderline(on);
            version_->setFont(f);
        };
        switch (event->type()) {
        case QEvent::Enter: underline(true); break;
        case QEvent::Leave: underline(false); break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OnVersionClick) {
                // The underline goes before the callback runs, so the label does not stay
                // underlined behind a dialog the callback may open.
                underline(false);
                OnVersionClick();
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each time the pane is shown, the bars restart from zero and grow to the targets UpdateSummary
// left; the timer stops itself when both have arrived.
void TFormResults::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    barCode_->shown = barData_->shown = 0;
    timer_->start();
}

}  // namespace ide
