#include "ide/shell/UnitAbout.h"

#include "ide/shell/cUtilities.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ide {

namespace {

QLabel* Link(QWidget* parent, const char* url) {
    auto* l = new QLabel(parent);
    l->setCursor(Qt::PointingHandCursor);
    // The tooltip is more than a hint: mousePressEvent opens this text as the address. The label's
    // visible text can therefore come from a version block without changing where the link leads.
    l->setToolTip(url);
    // The text is read from a program's file, so it is shown as it stands and not taken for
    // markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

TFormAbout::TFormAbout(const fs::path& ideProgram, const TCompiler& compiler, QWidget* parent)
    : QDialog(parent), compiler_(compiler) {
    setWindowTitle("About");
    setFixedSize(390, 210);
    auto* v = new QVBoxLayout(this);
    LabelTitle = new QLabel("Tarvel IDE", this);
    QFont title("Tahoma", 14);
    title.setBold(true);
    LabelTitle->setFont(title);
    auto bold = [this](QLabel* l) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LabelProductName = bold(new QLabel(this));
    LabelVersionNumber = new QLabel(this);
    LabelVernadel = Link(this, kMakerUrl);
    LabelCompilerName = bold(new QLabel(this));
    LabelLoaderVersion = new QLabel(this);
    LabelCompilerVersion = new QLabel(this);
    LabelCompilerCopyright = Link(this, kProductUrl);
    for (QLabel* l : {LabelTitle, LabelProductName, LabelVersionNumber, LabelVernadel, LabelCompilerName,
                      LabelLoaderVersion, LabelCompilerVersion, LabelCompilerCopyright}) {
        v->addWidget(l);
        // The plain labels are watched as well, since entering one of them is what takes the
        // underline off a link.
        l->installEventFilter(this);
    }
    v->addStretch();
    auto* close = new QPushButton("Close", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(close, 0, Qt::AlignRight);

    FileVersionInfo info;
    if (GetFileVersion(ideProgram, info)) {
        LabelVersionNumber->setText(QString("IDE version %1.%2.%3.%4").arg(info.major).arg(info.minor).arg(info.release).arg(info.build));
        LabelProductName->setText(QString::fromStdString(info.productName));
        LabelVernadel->setText(QString::fromStdString(info.legalCopyright));
    } else {
        LabelVersionNumber->setText("IDE version 0.0.0.0");
    }
    ShowCompilerInformation();
}

void TFormAbout::ShowCompilerInformation() {
    // The answer can change while the window exists, so both branches set the same four labels and
    // leave nothing from an earlier call.
    if (compiler_.Exists()) {
        LabelCompilerName->setText(QString::fromStdString(compiler_.GetProductName(1)));
        LabelCompilerCopyright->setText(QString::fromStdString(compiler_.GetCopyright(1)));
        LabelLoaderVersion->setText("Loader version " + QString::fromStdString(compiler_.GetVersion()));
        LabelCompilerVersion->setText("Compiler version " + QString::fromStdString(compiler_.GetVersionOf(2)));
    } else {
        LabelCompilerName->clear();
        LabelLoaderVersion->clear();
        LabelCompilerVersion->setText("TARVEL COMPILER IS NOT INSTALLED");
        LabelCompilerCopyright->setText(kProductUrl);
    }
}

void TFormAbout::showEvent(QShowEvent* e) {
    ShowCompilerInformation();
    QDialog::showEvent(e);
}

// Keys other than Esc that reach this handler end here, since QDialog's own handling is not
// called.
void TFormAbout::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
}

// A link underlines under the mouse, as a web link does; the mouse on any other label takes the
// underline away. The background leaves it as it is.
bool TFormAbout::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Enter) {
        for (QLabel* link : {LabelVernadel, LabelCompilerCopyright}) {
            QFont f = link->font();
            // One comparison sets and clears: entering one link gives true for it and false for
            // the other.
            f.setUnderline(watched == link);
            link->setFont(f);
        }
    }
    return QDialog::eventFilter(watched, e);
}

// A label does not take a press on plain text, so the press arrives here and childAt finds the
// label under it. On the background childAt gives null, which closes the window.
void TFormAbout::mousePressEvent(QMouseEvent* e) {
    QWidget* w = childAt(e->position().toPoint());
    // The two link labels open their web site (only these fixed web addresses); anything else closes.
    if (w == LabelVernadel || w == LabelCompilerCopyright)
        QDesktopServices::openUrl(QUrl(static_cast<QLabel*>(w)->toolTip()));
    else
        close();
}

}  // namespace ide
