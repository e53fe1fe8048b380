#pragma once
// The About box: a borderless picture with the version and a link; any click or Esc closes it.
#include <QDialog>

class QLabel;

namespace asmide {

// "Version a.b.c.d" of this build (missing parts are 0).
QString VersionText();

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    QLabel* VersionLabel() const { return version_; }
    QLabel* LinkLabel() const { return link_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UnderlineLink(bool on);
    QLabel* version_;
    QLabel* link_;
};

}  // namespace asmide
