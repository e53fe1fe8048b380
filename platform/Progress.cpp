/*
 * Turns SIGINT and SIGTERM into a flag that running code polls, and keeps one status line on
 * stderr, redrawn in place when its text or percentage changes and only if stderr is a terminal.
 */
#include "platform/Progress.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace platform {

// The handler only stores to this flag, a type that a signal cannot catch half written.
static volatile sig_atomic_t g_cancel = 0;

static void OnCancelSignal(int) { g_cancel = 1; }

void InstallCancelHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnCancelSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns so the program can notice
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool CancelRequested() { return g_cancel != 0; }
void ResetCancel() { g_cancel = 0; }
void RequestCancel() { g_cancel = 1; }

ProgressLine::ProgressLine(std::string program) : program_(std::move(program)) {
    enabled_ = ::isatty(STDERR_FILENO) == 1;
}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::SetPhase(const std::string& text) {
    if (text == phase_) return;
    phase_ = text;
    // -1 leaves the percentage out of the line, and lets a first SetPercent(0) in the new phase
    // count as a change and draw.
    percent_ = -1;
    Draw();
}

void ProgressLine::SetPercent(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    Draw();
}

void ProgressLine::Draw() {
    if (!enabled_) return;
    if (percent_ >= 0)
        std::fprintf(stderr, "\r\033[K%s: %s %3d%%", program_.c_str(), phase_.c_str(), percent_);
    else
        std::fprintf(stderr, "\r\033[K%s: %s", program_.c_str(), phase_.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::Clear() {
    // After one Clear a second, such as the destructor's, writes nothing, so output printed since
    // on that line is not erased.
    if (!enabled_ || !drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace platform
