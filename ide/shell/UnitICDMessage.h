#pragma once
// The in-circuit debugger's message windows: one dialog class, filled from a table of the eleven
// conditions (title, text, choices with their results). Esc always gives the cancel result.
#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ide {

enum class ICDMessageKind {
    Address, Build, ChipID, CompilerVersion, ModelVersion, Osc, Port, Shutdown, System, Timeout, Truncate,
};

// Results of the choices.
enum ICDMessageResult : int { ICD_OK_RESULT = 1, ICD_CANCEL = 2, ICD_YES = 6, ICD_NO = 7, ICD_TELL_MORE = 255 };

struct ICDMessageChoice {
    QString Label;
    int Result = ICD_CANCEL;
};

struct ICDMessageText {
    QString Title;
    QString Text;
    QString After;  // below the choices
    std::vector<ICDMessageChoice> Choices;
};

// The table entry of a kind (the compiler-version text is built for `deviceName`).
ICDMessageText ICDMessageFor(ICDMessageKind kind, const QString& deviceName = "16F628");
// The compiler-version text for a device name (trimmed; 2.41 for "18…" parts, else 2.20).
QString CompilerVersionText(const QString& deviceName);

class TFormICDMessage : public QDialog {
public:
    explicit TFormICDMessage(ICDMessageKind kind, QWidget* parent = nullptr);
    ICDMessageKind Kind() const { return kind_; }
    // The system error's code label.
    void SetErrorCode(const QString& code);
    void SetDeviceName(const QString& name);
    // Ends the dialog as if the choice with this label was clicked (tests).
    bool Choose(const QString& label);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    ICDMessageKind kind_;
    QString deviceName_ = "16F628";
    QLabel* codeLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    std::vector<std::pair<QLabel*, int>> choices_;
};

}  // namespace ide
