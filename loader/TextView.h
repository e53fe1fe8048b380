#pragma once
// The loader's window in a terminal: each message on its own line and the gauge as a text bar
// redrawn in place. Without a terminal only the messages are written.
#include "loader/Download.h"

#include <cstdio>
#include <functional>

namespace loader {

class TextView : public DownloadView {
public:
    TextView(std::FILE* out, bool terminal);
    ~TextView() override;

    // Runs wherever the window would handle its messages.
    std::function<void()> OnIdle;

    void SetCaption(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetGauge(int position, int maximum) override;
    void SetGaugeColour(GaugeColour colour) override { colour_ = colour; }
    void EnableWrite(bool) override {}
    void EnableClose(bool) override {}
    void CloseWindow() override { closed_ = true; }
    void ProcessEvents() override;

    bool Closed() const { return closed_; }
    GaugeColour Colour() const { return colour_; }
    const std::string& Message() const { return message_; }

private:
    void EraseBar();
    void DrawBar();

    std::FILE* out_;
    bool terminal_;
    bool barShown_ = false;
    int percent_ = -1;
    bool closed_ = false;
    GaugeColour colour_ = GaugeColour::Lime;
    std::string message_;
};

}  // namespace loader
