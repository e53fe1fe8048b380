/*
 * Shows a keyword's hint in a rounded pop-up that fades in and out, and opens the links in it. A
 * caller loads the text, which also sizes the window, then places and shows it; showing starts the
 * timer whose ticks drive the opacity, and hiding only turns the fade round until a tick closes
 * the window. Clicked links and keyword help both pass through one resolver, which yields a web
 * address or a file inside an allowed folder, or nothing.
 */
#include "ide/shell/UnitHint.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/HelpLink.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace ide {

// With a 200 by 40 hint at (500, 100), a right bound of 600 and line height 16, 700 passes the
// bound, so x becomes 500 - 208 = 292. With room below, y is 100 + 4 = 104; without it, 100 - 40 -
// 16 - 4 = 40, which clears the text line as well.
QPoint HintPosition(QPoint p, QSize size, QRect bounds, int lineHeight) {
    int x = p.x(), y = p.y();
    if (x + size.width() > bounds.right()) x -= size.width() + 8;
    if (y + size.height() > bounds.bottom())
        y -= size.height() + lineHeight + lineHeight / 4;
    else
        y += lineHeight / 4;
    return {x, y};
}

QString ResolveHintLink(const QString& target, const QString& ideFolder, const QStringList& allowedFolders,
                        const QString& baseFolder) {
    const QString t = target.trimmed();
    const QString lower = t.toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://")) return t;
    const QString base = baseFolder.isEmpty() ? ideFolder : baseFolder;
    auto inFolder = [&](const QString& name) { return QFileInfo(name).isAbsolute() ? name : QDir(base).filePath(name); };
    QString path, fragment;
    if (t.contains("->")) {
        const QString file = t.section("->", 0, 0).trimmed();
        const QString topic = t.section("->", 1).trimmed();
        if (const auto page = KeywordHelpPage(base.toStdString(), file.toStdString(), topic.toStdString())) {
            // A page of the guide: the topic is the id of its heading.
            path = QString::fromStdString(page->page.string());
            fragment = QString::fromStdString(page->section);
        } else {
            // A help topic: "<file> -> <topic>", the page in the IDE's help folder.
            path = QString::fromStdString(HelpTopicPath(ideFolder.toStdString(), topic.toStdString()).string());
        }
    } else {
        path = inFolder(t);
    }
    // The canonical path has links and ".." resolved, so the folder test below judges where the
    // file really lies. It is empty for a file that does not exist, and such a target resolves to
    // nothing.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return {};
    for (const QString& folder : allowedFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps "/ide/DocsOld/a.htm" from counting as inside "/ide/Docs". A folder
        // that does not exist has an empty root and is skipped, since "/" alone would match any
        // absolute Unix path.
        if (root.isEmpty() || !canonical.startsWith(root + "/")) continue;
        QUrl url = QUrl::fromLocalFile(canonical);
        if (!fragment.isEmpty()) url.setFragment(fragment);
        return url.toString();
    }
    return {};
}

QString LinkTarget(const QUrl& link) {
    // A link without a scheme is the hint's own text ("manual.chm -> intro.htm", "Docs/x.pdf"),
    // which the viewer's QUrl holds percent-encoded ("-%3E", "%20"): the text as written.
    return link.scheme().isEmpty() ? QUrl::fromPercentEncoding(link.toEncoded()) : link.toString();
}

TFormHint::TFormHint(const TSymDatabase& db, QString ideFolder, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), db_(db), ideFolder_(std::move(ideFolder)) {
    // Leaves the corners outside the rounded shape of paintEvent see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f("Arial");
    f.setPixelSize(11);
    setFont(f);
    AllowedFolders = {ideFolder_};
    html_ = new QTextBrowser(this);
    html_->setFrameShape(QFrame::NoFrame);
    // The browser must not follow links itself: clicks arrive as anchorClicked and go through
    // FollowLink.
    html_->setOpenLinks(false);
    html_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    html_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    html_->setStyleSheet("background: transparent;");
    html_->document()->setDefaultFont(f);
    html_->document()->setDocumentMargin(0);
    connect(html_, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { FollowLink(LinkTarget(u)); });
    timer_ = new QTimer(this);
    timer_->setInterval(25);
    connect(timer_, &QTimer::timeout, this, &TFormHint::Tick);
    OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
}

bool TFormHint::LoadKeywordHint(const std::string& word) {
    const TSymDatabaseItem* item = db_.FindItem(word);
    if (!item || Trim(item->Hint).empty()) return false;
    html_->setHtml(QString::fromStdString(item->Hint));
    // A width of -1 lifts any wrapping left from the previous hint, so idealWidth measures the
    // unwrapped text.
    html_->document()->setTextWidth(-1);
    // A hint with several syntax forms is one long line: past the limit it wraps.
    if (html_->document()->idealWidth() > kMaxTextWidth) html_->document()->setTextWidth(kMaxTextWidth);
    const QSizeF size = html_->document()->size();
    // A text of 100 by 26 gives a browser of 114 by 26 at (8, 4) and a window of 132 by 39.
    const int w = static_cast<int>(size.width()) + 14, h = static_cast<int>(size.height());
    html_->setGeometry(8, 4, w, h);
    resize(w + 8 + 10, h + 4 + 9);
    return true;
}

void TFormHint::SetHintPosition(int line, int x, int y) {
    move(HintPosition({x, y}, size(), Bounds, LineHeight));
    // Keeps the point asked for, not the adjusted one, so that ShowAtLine can place a hint of
    // another size afresh.
    LastPoint = {x, y};
    LastLine = line;
}

bool TFormHint::ShowAtLine(int line) {
    if (line != LastLine || LastPoint.x() <= 0 || LastPoint.y() <= 0) return false;
    SetHintPosition(LastLine, LastPoint.x(), LastPoint.y());
    show();
    return true;
}

// True means the keyword has a help file, even if the target resolved to nothing and no page was
// opened.
bool TFormHint::ShowKeywordHelp() {
    const TSymDatabaseItem* item = db_.FindItem(Keyword.toStdString());
    if (!item || Trim(item->HelpFile).empty()) return false;
    const QString target = Trim(item->HelpTopic).empty()
                               ? QString::fromStdString(item->HelpFile)
                               : QString::fromStdString(item->HelpFile + " -> " + item->HelpTopic);
    // The keyword's help lies beside the database file that defined it: a library's keywords
    // open the guide pages of the library's own folder (HTML pages only, inside that folder).
    const QString folder = QString::fromStdString(item->SourceFolder);
    QStringList allowed = AllowedFolders;
    // The library's folder is added to a local copy, so it is allowed for this one call and not
    // for links clicked in hints.
    if (!folder.isEmpty() && KeywordHelpPage(item->SourceFolder, item->HelpFile, item->HelpTopic)) allowed << folder;
    const QString url = ResolveHintLink(target, ideFolder_, allowed, folder);
    if (!url.isEmpty() && OpenUrl) OpenUrl(url);
    return true;
}

void TFormHint::HideHint() {
    if (!isVisible()) return;
    FadingIn = false;
    timer_->start();
}

void TFormHint::FollowLink(const QString& target) {
    const QString url = ResolveHintLink(target, ideFolder_, AllowedFolders);
    if (!url.isEmpty() && OpenUrl) OpenUrl(url);
    timer_->stop();
    close();
}

// At 25 ms a tick, fading in runs 50, 100, 150, 200, 250 and then 255, six ticks or about 150 ms.
// Fading out from 255 runs 205, 155, 105, 55, 5 and then closes.
void TFormHint::Tick() {
    if (FadingIn) {
        Alpha += 50;
        if (Alpha > 254) {
            timer_->stop();
            Alpha = 255;
        }
        setWindowOpacity(Alpha / 255.0);
    } else {
        Alpha -= 50;
        if (Alpha <= 0) {
            timer_->stop();
            Alpha = 0;
            close();
            return;
        }
        setWindowOpacity(Alpha / 255.0);
    }
}

void TFormHint::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Alpha = 0;
    FadingIn = true;
    // The window starts fully transparent and the timer raises it; a fade-out under way is
    // replaced by this fade-in.
    setWindowOpacity(0);
    timer_->start();
}

void TFormHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel offset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp under antialiasing.
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4.5, 4.5);
    p.fillPath(path, QColor(255, 255, 240));
    p.setPen(Qt::black);
    p.drawPath(path);
}

}  // namespace ide
