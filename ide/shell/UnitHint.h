#pragma once
// The keyword hint: a small rounded pop-up beside the word at the caret with the keyword's hint
// from the symbol database, fading in and out; its links open help pages and documents in the
// IDE's folders or web pages, nothing else.
#include "ide/source-model/SymDatabase.h"

#include <QRect>
#include <QWidget>
#include <functional>

class QTextBrowser;
class QUrl;
class QTimer;

namespace ide {

// Where the hint goes for a point below the word: left of it near the right edge of `bounds`,
// above the line near the bottom.
QPoint HintPosition(QPoint point, QSize size, QRect bounds, int lineHeight);

// What a hint link may open: a web page (http, https), or a help topic / document inside one of
// `allowedFolders`. Empty when the target is anything else. "file -> topic": when the file is an
// HTML page (".html", ".htm"; relative names from `baseFolder`, else the IDE's folder) the topic
// is the id of a heading on it and the page opens there ("Docs/devices.html -> delayms-pause");
// otherwise the topic is a page of the IDE's help folder.
QString ResolveHintLink(const QString& target, const QString& ideFolder, const QStringList& allowedFolders,
                        const QString& baseFolder = {});

// The target a clicked link of the hint names: its text as written for a link without a scheme
// (the viewer hands it over percent-encoded), else the address.
QString LinkTarget(const QUrl& link);

class TFormHint : public QWidget {
public:
    TFormHint(const TSymDatabase& db, QString ideFolder, QWidget* parent = nullptr);

    // The widest a hint's text grows before it wraps, in pixels.
    static constexpr int kMaxTextWidth = 560;

    QString Keyword;
    QRect Bounds;
    int LineHeight = 0;
    int Alpha = 0;
    bool FadingIn = true;
    QPoint LastPoint{-1, -1};
    int LastLine = -1;
    QStringList AllowedFolders;  // the IDE's folders whose documents links may open
    // Opens a URL (tests replace it); the default is the desktop's opener.
    std::function<void(const QString&)> OpenUrl;

    bool LoadKeywordHint(const std::string& word);
    void SetHintPosition(int line, int x, int y);
    bool ShowAtLine(int line);
    // Opens the help of `Keyword` (its HELP entry, from the folder of the database file that
    // defined it); false when the keyword has none.
    bool ShowKeywordHelp();
    void HideHint();
    void FollowLink(const QString& target);
    void Tick();
    QTimer* timer() const { return timer_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    const TSymDatabase& db_;
    QString ideFolder_;
    QTextBrowser* html_;
    QTimer* timer_;
};

}  // namespace ide
