#pragma once
// The loader's window: the message line, the gauge and the Write and Close buttons.
#include "loader/Download.h"
#include "loader/cMMServer.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace loader {

// A bar gauge: black background, lime (or red) fill, the percentage in the middle.
class TGauge : public QWidget {
public:
    explicit TGauge(QWidget* parent = nullptr);
    void SetProgress(int position, int maximum);
    void SetColour(GaugeColour colour);
    int Percent() const;
    GaugeColour Colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int position_ = 0;
    int maximum_ = 100;
    GaugeColour colour_ = GaugeColour::Lime;
};

class TDownloadForm : public QWidget, public DownloadView {
public:
    explicit TDownloadForm(QWidget* parent = nullptr);

    // The buttons' commands and what runs wherever the window handles its messages.
    std::function<void()> OnWrite;
    std::function<void()> OnClose;
    std::function<void()> OnIdle;

    void SetCaption(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetGauge(int position, int maximum) override;
    void SetGaugeColour(GaugeColour colour) override;
    void EnableWrite(bool enabled) override;
    void EnableClose(bool enabled) override;
    void CloseWindow() override;
    void ProcessEvents() override;

    QLabel* Edit2 = nullptr;
    TGauge* DownloadGauge = nullptr;
    QPushButton* WriteButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

// Runs the loader in its window until the window closes; the exit code (0: the board has the
// program).
int RunDownloadWindow(int argc, char** argv, const DownloadSettings& settings, TMMServer& server);

}  // namespace loader
