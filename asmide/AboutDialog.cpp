/*
 * Paints a fixed-size, frameless About box by hand and lays two labels over the picture, one for
 * the version and one for the link. Mouse input arrives by two routes: the box's own handlers
 * serve the bare picture, and eventFilter sees the labels' events first. Both routes end in
 * UnderlineLink or in accept. The link's address is kept in its label's tooltip and read back from
 * there when the link is pressed.
 */
#include "asmide/AboutDialog.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "0.0.0"
#endif

namespace asmide {

namespace {
const char* kSite = "https://vernadel.example/tarvel";
}

QString VersionText() {
    QStringList parts = QString(TARVEL_VERSION).split('.');
    while (parts.size() < 4) parts.append("0");
    for (QString& p : parts) p = QString::number(p.toInt());
    return "Version " + parts.mid(0, 4).join('.');
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setWindowTitle("About");
    setObjectName("FormAbout");
    setFixedSize(333, 183);
    version_ = new QLabel(VersionText(), this);
    link_ = new QLabel("Tarvel suite - Vernadel UK", this);
    QFont f("Tahoma");
    f.setPixelSize(11);
    for (QLabel* l : {version_, link_}) {
        l->setFont(f);
        l->setStyleSheet("color: white; background: transparent;");
        l->adjustSize();
        l->installEventFilter(this);
        // Without tracking, a widget gets move events only while a button is held, and the
        // underline could not follow a plain hover.
        l->setMouseTracking(true);
    }
    version_->move(16, 142);
    link_->move(16, 156);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setToolTip(kSite);
    setMouseTracking(true);
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(12, 32, 86));
    g.setColorAt(1, QColor(40, 96, 160));
    p.fillRect(rect(), g);
    // A chip outline with pins: the board this suite programs.
    p.setPen(QPen(QColor(255, 255, 255, 90), 2));
    QRect chip(250, 26, 56, 100);
    p.drawRoundedRect(chip, 6, 6);
    for (int i = 0; i < 7; ++i) {
        // The first pin lies at 26 + 11 = 37 and the seventh at 37 + 6 * 13 = 115, inside the
        // outline, whose bottom is 125.
        int y = chip.top() + 11 + i * 13;
        p.drawLine(chip.left() - 12, y, chip.left(), y);
        p.drawLine(chip.right(), y, chip.right() + 12, y);
    }
    p.setPen(Qt::white);
    QFont title("Sans");
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QPoint(16, 60), "Quillbox");
    title.setPixelSize(18);
    title.setBold(false);
    p.setFont(title);
    p.drawText(QPoint(16, 86), "Assembler");
    QFont small("Sans");
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(200, 215, 240));
    p.drawText(QPoint(16, 106), "PIC assembly editor");
    p.drawText(QPoint(16, 120), "for the Tarvel18 board");
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen extends one pixel past the rectangle's size, so it is
    // shrunk to keep the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AboutDialog::mousePressEvent(QMouseEvent*) { accept(); }

// The mouse on the picture or the frame: the link is left. The labels pass their own moves on to
// the box too, so a move over the link is one that stays on it.
void AboutDialog::mouseMoveEvent(QMouseEvent* event) { UnderlineLink(childAt(event->position().toPoint()) == link_); }

void AboutDialog::UnderlineLink(bool on) {
    QFont f = link_->font();
    // This runs on every mouse move, so an unchanged state returns before the label is given a new
    // font.
    if (f.underline() == on) return;
    f.setUnderline(on);
    link_->setFont(f);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) accept();
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == link_) QDesktopServices::openUrl(QUrl(link_->toolTip()));
        else accept();
        // The press is consumed here; passed on, it could reach mousePressEvent and close the box
        // even when the link was meant.
        return true;
    }
    // Like a web link: underlined while the mouse is on it, plain again once it leaves.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) UnderlineLink(watched == link_);
    if (event->type() == QEvent::Leave && watched == link_) UnderlineLink(false);
    return QDialog::eventFilter(watched, event);
}

}  // namespace asmide
