#include "ide/shell/UnitSFR.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextBrowser>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace ide {

namespace {

// The 12 x 11 arrow in front of each action.
QImage DoNextArrow() {
    QImage img(12, 11, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x33, 0x99));
    const QPointF tri[] = {{3, 1}, {10, 5.5}, {3, 10}};
    p.drawPolygon(tri, 3);
    return img;
}

}  // namespace

TFormSFR::TFormSFR(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Quillbox SFR View");
    // A window of the main window (transient for it): the window manager keeps it above the main
    // window, and the IDE's questions, transient for the main window too, open above it. Kept on
    // top of every window, it hid those questions, and the modal one blocked the main window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    html_ = new QTextBrowser(this);
    html_->setOpenLinks(false);
    html_->setOpenExternalLinks(false);
    html_->setFrameShape(QFrame::NoFrame);
    html_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    html_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    html_->document()->setDefaultStyleSheet("a { color: #003399; text-decoration: none; }");
    html_->document()->addResource(QTextDocument::ImageResource, QUrl("do-next.gif"), DoNextArrow());
    QFont f("Verdana");
    f.setPointSize(8);
    html_->document()->setDefaultFont(f);
    layout->addWidget(html_);
    connect(html_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url.toString()); });
}

void TFormSFR::ShowSFR(const TExplorerSFR& sfr) {
    SFR = sfr;
    const QFontMetrics fm(html_->document()->defaultFont());
    page_ = BuildRegisterPage(SFR, DeviceName,
                              [&](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); },
                              static_cast<int>(html_->document()->documentMargin()));
    QString text;
    for (const std::string& l : page_.lines) text += QString::fromStdString(l) + "\n";
    html_->setHtml(text);
    // The height of the laid-out page at the window's width (measured on a copy: the viewer lays
    // its own document out at whatever width it has now).
    std::unique_ptr<QTextDocument> measure(html_->document()->clone());
    measure->setTextWidth(page_.windowWidth);
    resize(page_.windowWidth, static_cast<int>(measure->size().height()) + 60);
}

void TFormSFR::GenerateCode() {
    int column = 0, line = 0;
    if (OnGetCaretPos) OnGetCaretPos(column, line);
    CodeLines = ide::GenerateCode(SFR, column);
}

void TFormSFR::FollowLink(const QString& target) {
    int hint = -1;
    switch (ClassifyPageLink(target.toStdString(), &hint)) {
        case PageLink::Web:
            QDesktopServices::openUrl(QUrl(target.trimmed()));
            break;
        case PageLink::Insert:
            GenerateCode();
            if (OnInsertCode) OnInsertCode();
            break;
        case PageLink::InsertAtCursor:
            GenerateCode();
            if (OnInsertCodeAtCursor) OnInsertCodeAtCursor();
            break;
        case PageLink::Close:
            close();
            break;
        case PageLink::Hint:
            if (hint >= 0 && hint < static_cast<int>(page_.hints.size())) {
                // Plain text: a hint from a device file is never markup.
                lastHint = QString::fromStdString(HintToPlainText(page_.hints[static_cast<size_t>(hint)]));
                QToolTip::showText(QCursor::pos(), lastHint.toHtmlEscaped().replace("\n", "<br>"), html_, {}, 60000);
            }
            break;
        case PageLink::None:
            QToolTip::hideText();
            break;
    }
}

}  // namespace ide
