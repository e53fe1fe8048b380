/*
 * Turns an ICD condition into a dialog that ends with a number for what the user chose.
 * ICDMessageFor supplies the title, texts and choices of a kind, and the TFormICDMessage
 * constructor has Build turn them into labels once. A click on a choice, a call to Choose and the
 * Escape key all end in done(), so the caller reads the outcome from the dialog's result. Two
 * texts can still change after construction: the system error's code and the device name in the
 * compiler-version message.
 */
#include "ide/shell/UnitICDMessage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace ide {

namespace {
// Shared label of the choice that goes back to the editor. The System entry has its own wording,
// so a label passed to Choose has to match the kind being shown.
const QString kReturn = "Return to Quillbox Studio";
const QString kCompileAdvice =
    "To correct this problem, simply rebuild your project using either 'ICD Compile' or 'ICD Compile and Program' "
    "and then re-program you microcontroller. ";
const QString kTellMore = "Tell me more about this problem and how I might fix it...";
}  // namespace

// The device name is trimmed before the test, so " 18F452" still counts as an 18 part and gets
// 2.41, while "16F628" gets 2.20. An empty name also falls to 2.20 and leaves a gap in the
// sentence.
QString CompilerVersionText(const QString& deviceName) {
    const QString device = deviceName.trimmed();
    const double version = device.startsWith("18") ? 2.41 : 2.20;
    QString text = "In order to build debugging information for the $device$, you need to ensure that you are using "
                   "version $version$ or higher of the Ravenel PRO compiler.";
    // A non-breaking space joins the two sentences. It is added as a character because the label
    // shows this text as plain text, where an HTML entity would appear literally.
    text += QChar(160);
    text += "The ICD will not work with the standard or demonstration Ravenel compiler versions.";
    // The lengths 8 and 9 are those of the markers "$device$" and "$version$", dollar signs
    // included. A marker that is renamed in the text needs its search string and its length
    // changed here too.
    text.replace(text.indexOf("$device$"), 8, device);
    // Two fixed decimals keep the trailing zero, so 2.20 does not shrink to 2.2. The user's locale
    // picks the decimal sign, which makes it "2,20" on a German system.
    text.replace(text.indexOf("$version$"), 9, QLocale().toString(version, 'f', 2));
    return text;
}

// Text is displayed as plain text and After as rich text, so markup such as <br> belongs in After
// only. An empty After adds nothing to the window. The device name matters to CompilerVersion
// alone.
ICDMessageText ICDMessageFor(ICDMessageKind kind, const QString& deviceName) {
    // Shared by Address and ChipID, which offer the same two rebuild choices and return ICD_CANCEL
    // for going back.
    const std::vector<ICDMessageChoice> compileChoices = {
        {"ICD Compile", ICD_YES}, {"ICD Compile and Program", ICD_NO}, {kReturn, ICD_CANCEL}};
    switch (kind) {
        case ICDMessageKind::Address:
            return {"ICD Address Mismatch",
                    "Quillbox Studio is unable to run the ICD because the microcontroller is communicating different "
                    "address information from those contained in the debug files.",
                    kCompileAdvice, compileChoices};
        case ICDMessageKind::Build:
            // Going back gives ICD_OK_RESULT here, while Escape in the same window gives
            // ICD_CANCEL. The Shutdown window uses ICD_OK_RESULT for agreeing to shut down, so a
            // result can only be read together with its kind.
            return {"ICD Build Required",
                    "Quillbox Studio is unable to run the ICD because the required debug files are missing. To correct "
                    "this problem, simply rebuild your project using either 'ICD Compile' or 'ICD Compile and Program'. ",
                    {},
                    {{"ICD Compile", ICD_YES}, {"ICD Compile and Program", ICD_NO}, {kReturn, ICD_OK_RESULT}}};
        case ICDMessageKind::ChipID:
            return {"ICD Identification Mismatch",
                    "Every time you program the target device with debugging information, a new ICD identification code "
                    "is assigned. This is to ensure that the code on your microcontroller and the Ravenel code displayed "
                    "in Quillbox Studio remain synchronised. ",
                    "The most likely cause of this error is that your project file has changed. To correct the problem, "
                    "simply rebuild your project using either 'ICD Compile' or 'ICD Compile and Program' and then "
                    "re-program your microcontroller.",
                    compileChoices};
        case ICDMessageKind::CompilerVersion:
            return {"ICD Compiler Version", CompilerVersionText(deviceName), {}, {{kReturn, ICD_CANCEL}}};
        case ICDMessageKind::ModelVersion:
            return {"ICD Model Version",
                    "This version of Quillbox Studio is unable to load the ICD model file. You should ensure you have "
                    "the latest version of Quillbox Studio in order to run the ICD using the selected microcontroller "
                    "model.",
                    {}, {{kReturn, ICD_CANCEL}}};
        case ICDMessageKind::Osc:
            // The defines below rely on rich text: the span sets a fixed-width font and <br>
            // breaks the lines.
            return {"ICD Communication Error",
                    "Quillbox Studio was unable to connect to the PIC microcontroller executing the ICD code. The most "
                    "likely cause of this problem is incorrect or missing program defines.",
                    "For the ICD to work properly, it is essential that your Ravenel code uses an OSC setting that "
                    "matches the speed of the target microcontroller. By default, this is 4MHz. If you are using a "
                    "bootloader, ensure you include an appropriate define:<br><br>"
                    "<span style='font-family:\"Courier New\"'><b>DEFINE</b> LOADER_USED 1 ' bootloader used<br>"
                    "<b>DEFINE</b> OSC 20 ' 20MHz clock speed</span><br><br>"
                    "For versions of Ravenel Pro earlier than 2.33, you should replace LOADER_USED with ONINT_USED when "
                    "using a bootloader.",
                    {{kTellMore, ICD_TELL_MORE}, {kReturn, ICD_CANCEL}}};
        case ICDMessageKind::Port:
            return {"ICD Port Access",
                    "Quillbox Studio is unable to connect to the target PIC microcontroller using the assigned serial "
                    "port.",
                    QString("You should ensure the correct serial port has been set for use by the ICD.") + QChar(160) +
                        " You can set the COM port from the drop down selection box, located on the main ICD toolbar.",
                    {{kReturn, ICD_CANCEL}}};
        case ICDMessageKind::Shutdown:
            return {"ICD Shutdown",
                    "Quillbox Studio is currently executing the ICD process. Do you want to shut it down?", {},
                    {{"Shutdown the ICD", ICD_OK_RESULT}, {kReturn, ICD_CANCEL}}};
        case ICDMessageKind::System:
            return {"ICD System Error",
                    "Corvid IDE has encountered a system error while trying to build or run the ICD. You should not "
                    "encounter this error under normal conditions. If the problem persists, please contact Vernadel "
                    "stating the following error code:",
                    {}, {{"Return to Corvid IDE", ICD_CANCEL}}};
        case ICDMessageKind::Timeout:
            return {"ICD Connection Timeout",
                    "Quillbox Studio was unable to connect to the PIC microcontroller executing the ICD code.", {},
                    {{kTellMore, ICD_TELL_MORE}, {kReturn, ICD_CANCEL}}};
        case ICDMessageKind::Truncate:
            return {"ICD Line Truncate",
                    "Quillbox Studio is unable to process one of the debug files due to line truncating.",
                    "When using some operating systems with the Ravenel default assembler, long path and filenames can "
                    "result in important debugging information being lost. Under these circumstances, the ICD is unable "
                    "to operate correctly.<br><br>To correct this problem, ensure that the Ravenel filename and its "
                    "associated path are no more than sixty characters in length.",
                    {{kReturn, ICD_CANCEL}}};
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enum and yields empty texts without choices. Leaving out a default case lets a compiler warn
    // when a new kind has no entry.
    return {};
}

namespace {
QPixmap InfoPicture(QWidget* w) { return w->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32); }

// Draws the small right-pointing triangle in front of a choice, with its tip at (10, 6) on a
// transparent 12 by 12 ground.
QPixmap ArrowPicture() {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 102, 204));
    painter.setPen(Qt::NoPen);
    const QPointF tri[3] = {{3, 2}, {10, 6}, {3, 10}};
    painter.drawPolygon(tri, 3);
    return p;
}

// A label that reacts to a click.
class LinkLabel : public QLabel {
public:
    // The callback is stored by value and runs for as long as the label exists, so what it
    // captures must live at least that long. Build captures the dialog, which owns the label.
    LinkLabel(const QString& text, std::function<void()> onClick) : QLabel(text), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        QFont f("Arial");
        f.setUnderline(true);
        setFont(f);
        setStyleSheet("color: #0033aa;");
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { onClick_(); }

private:
    std::function<void()> onClick_;
};
}  // namespace

// The default member initialisers have already run when Build is called, so the texts are first
// made for the default device. SetDeviceName replaces that later.
TFormICDMessage::TFormICDMessage(ICDMessageKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    setWindowTitle("ICD Message");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Build();
}

// Runs once, from the constructor; a second call would try to add another layout and append to
// choices_ again. The widgets are created without a parent and become children of the dialog
// through its layouts, so they are destroyed with it.
void TFormICDMessage::Build() {
    const ICDMessageText m = ICDMessageFor(kind_, deviceName_);
    auto* outer = new QHBoxLayout(this);
    auto* picture = new QLabel;
    picture->setPixmap(InfoPicture(this));
    picture->setAlignment(Qt::AlignTop);
    outer->addWidget(picture);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    auto* title = new QLabel(m.Title);
    QFont bold("Arial");
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    textLabel_ = new QLabel(m.Text);
    textLabel_->setFont(QFont("Arial"));
    textLabel_->setWordWrap(true);
    textLabel_->setTextFormat(Qt::PlainText);
    column->addWidget(textLabel_);
    // Only the system error has a code label; for the other kinds codeLabel_ stays null. The
    // initial text stands there until SetErrorCode replaces it.
    if (kind_ == ICDMessageKind::System) {
        codeLabel_ = new QLabel("error_code");
        codeLabel_->setFont(bold);
        column->addWidget(codeLabel_);
    }
    auto* heading = new QLabel("What do you want to do?");
    heading->setFont(bold);
    column->addSpacing(6);
    column->addWidget(heading);
    for (const auto& choice : m.Choices) {
        auto* row = new QHBoxLayout;
        auto* arrow = new QLabel;
        arrow->setPixmap(ArrowPicture());
        arrow->setCursor(Qt::PointingHandCursor);
        // The number is copied for the lambda because the table entry is a local of Build and is
        // gone by the time the user clicks.
        const int result = choice.Result;
        auto* label = new LinkLabel(choice.Label, [this, result] { done(result); });
        row->addWidget(arrow);
        row->addWidget(label, 1);
        column->addLayout(row);
        // Choose looks the labels up here. The pointers do not own anything; the dialog does.
        choices_.emplace_back(label, result);
    }
    if (!m.After.isEmpty()) {
        auto* after = new QLabel(m.After);
        after->setFont(QFont("Arial"));
        after->setWordWrap(true);
        // Needed for the markup in the Osc and Truncate advice, which would otherwise depend on Qt
        // guessing the format.
        after->setTextFormat(Qt::RichText);
        column->addSpacing(6);
        column->addWidget(after);
    }
    column->addStretch(1);
    // With the width fixed, a longer text wraps and makes the window taller instead of wider.
    setFixedWidth(420);
}

// Does nothing for kinds other than System, since they have no code label.
void TFormICDMessage::SetErrorCode(const QString& code) {
    if (codeLabel_) codeLabel_->setText(code);
}

// The name is kept for every kind, but only the compiler-version text contains it, so only that
// label is rebuilt. This has to repeat what the table does because Build is not run again.
void TFormICDMessage::SetDeviceName(const QString& name) {
    deviceName_ = name;
    if (kind_ == ICDMessageKind::CompilerVersion) textLabel_->setText(CompilerVersionText(name));
}

// The label must match exactly, including case. Without a match the dialog stays open and the
// answer is false.
bool TFormICDMessage::Choose(const QString& label) {
    for (const auto& [widget, result] : choices_)
        if (widget->text() == label) {
            done(result);
            return true;
        }
    return false;
}

// QDialog would turn Escape into its own rejected result, 0, which is none of the ICD results.
// Ending with ICD_CANCEL here gives callers the same number as most of the return choices.
void TFormICDMessage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        done(ICD_CANCEL);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ide
