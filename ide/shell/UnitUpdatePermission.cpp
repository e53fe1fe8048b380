#include "ide/shell/UnitUpdatePermission.h"

#include "ide/shell/cDialogs.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace ide {

TFormUpdatePermission::TFormUpdatePermission(QWidget* parent) : QDialog(parent) {
    setObjectName("FormUpdatePermission");
    setWindowTitle("User Permission");
    // A dialog's border: no resizing, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 24, 16);
    grid->setHorizontalSpacing(14);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setFixedSize(32, 32);
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1 = new QLabel("Updating User Permissions", this);
    Label1->setObjectName("Label1");
    QFont title = Label1->font();
    title.setFamily(UIFontName());
    title.setBold(true);
    Label1->setFont(title);
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName("LabelMessage");
    LabelMessage->setTextFormat(Qt::PlainText);
    grid->addWidget(Image, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(LabelMessage, 1, 1);
    // Room for the longer of the two messages, so the window keeps its size whichever it shows.
    LabelMessage->setMinimumWidth(LabelMessage->fontMetrics().horizontalAdvance(kReadOnlyText) + 4);
    setFixedSize(sizeHint());
}

void TFormUpdatePermission::showEvent(QShowEvent* e) {
    LabelMessage->setText(GrantAccess ? kGrantText : kReadOnlyText);
    // Centred on the screen, not on the window that owns it.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(e);
}

}  // namespace ide
