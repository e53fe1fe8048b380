/*
 * Shows the download's progress as text on a stdio stream. Messages scroll as ordinary lines with
 * one bar kept below them: ShowMessage erases the bar, prints, and draws it again, while SetGauge
 * redraws it only when the whole percentage changes.
 */
#include "loader/TextView.h"

#include <string>

namespace loader {

namespace {
constexpr int kBarWidth = 40;
}

TextView::TextView(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

TextView::~TextView() {
    if (barShown_) std::fputc('\n', out_);
    std::fflush(out_);
}

void TextView::SetCaption(const std::string& text) {
    std::fprintf(out_, "Tarvel18 Loader: %s\n", text.c_str());
    std::fflush(out_);
}

void TextView::EraseBar() {
    if (!barShown_) return;
    std::fputs("\r\033[K", out_);
    barShown_ = false;
}

void TextView::DrawBar() {
    if (!terminal_ || percent_ <= 0) return;  // no bar before the writing has begun
    // At 37 percent, 37 * 40 / 100 gives 14 filled places and 26 dashes.
    const int filled = percent_ * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '-');
    std::fprintf(out_, "\r\033[K[%s] %3d%%", bar.c_str(), percent_);
    std::fflush(out_);
    barShown_ = true;
}

void TextView::ShowMessage(const std::string& text) {
    // An empty text prints nothing but is remembered, so the same message after it is printed
    // again.
    if (text.empty() || text == message_) {
        message_ = text;
        return;
    }
    message_ = text;
    EraseBar();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
    DrawBar();
}

void TextView::SetGauge(int position, int maximum) {
    // Widened before the multiplication, so position * 100 cannot overflow an int.
    const int percent = maximum > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / maximum) : 0;
    if (percent == percent_) return;
    percent_ = percent;
    DrawBar();
}

void TextView::ProcessEvents() {
    if (OnIdle) OnIdle();
}

}  // namespace loader
