#pragma once
// ICD Serial In (a message with escapes, sent to the program byte by byte whenever it waits for
// input; history, pause and step, loop, a blinking LED while the target waits), ICD Serial Out (the
// program's output) and the ICD Serial Settings dialog.
#include "ide/shell/cICDSerialIn.h"

#include <QDialog>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTextEdit;
class QTimer;
class QToolButton;

namespace ide {

class TFormICDSerialIn : public QWidget {
public:
    explicit TFormICDSerialIn(QWidget* parent = nullptr);
    ~TFormICDSerialIn() override;
    // The locked queue and state the debugger's worker uses.
    TICDSerialInState& State() { return state_; }
    QTextEdit* Memo() const { return memo_; }
    QString StatusText() const;
    QString HistoryText() const;
    QToolButton* RunButton() const { return run_; }
    QToolButton* PauseButton() const { return pause_; }
    QToolButton* LoopButton() const { return loop_; }
    bool LedBlinking() const;
    // Imports a text file as the message (and adds it to the history).
    bool Import(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Send();
    void Refresh();
    void ShowMenu(const QPoint& at);

    TICDSerialInState state_;
    QTextEdit* memo_ = nullptr;
    QToolButton *run_ = nullptr, *stop_ = nullptr, *pause_ = nullptr, *step_ = nullptr, *loop_ = nullptr;
    QToolButton *back_ = nullptr, *forward_ = nullptr;
    QLabel *led_ = nullptr, *status_ = nullptr, *history_ = nullptr;
    QTimer* ledTimer_ = nullptr;
    bool ledPhase_ = false;
    bool colouring_ = false;
};

class TFormICDSerialOut : public QWidget {
public:
    explicit TFormICDSerialOut(QWidget* parent = nullptr);
    void Append(const QString& text);
    void Clear();
    QString Text() const;
    // "ICD Serial In..." of the menu.
    std::function<void()> OnShowSerialIn;

private:
    QPlainTextEdit* memo_ = nullptr;
};

class TFormICDSerialSettings : public QDialog {
public:
    explicit TFormICDSerialSettings(QWidget* parent = nullptr);
    void SetSPBRG(int value);
    void SetTXSTA(int value);
    void SetBaudRate(int value);
    QString SPBRGText() const;
    QString TXSTAText() const;
    QString BaudText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel *spbrg_ = nullptr, *txsta_ = nullptr, *baud_ = nullptr;
};

// The debugger's button pictures: 0 send/start, 1 stop, 2 pause, 3 step, 4 loop, 5 back,
// 6 forward, 7 compile, 8 continue, 9 animate.
QIcon ICDGlyph(int kind);

// Two or more hexadecimal digits followed by "H" (10 shows as 0AH).
QString HexDefineText(int value);

}  // namespace ide
