#pragma once
// The progress windows of the build chain become one line on stderr, redrawn in place, shown only
// when stderr is a terminal. Ctrl-C (SIGINT) and SIGTERM play the Cancel button: they set a flag
// that the program polls where the original handled its window messages.
#include <string>

namespace platform {

// Installs SIGINT/SIGTERM handlers that set the cancel flag (idempotent).
void InstallCancelHandlers();
bool CancelRequested();
void ResetCancel();
void RequestCancel();  // for tests

class ProgressLine {
public:
    explicit ProgressLine(std::string program);
    ~ProgressLine();
    void SetPhase(const std::string& text);  // "Compiling Pass 1" ...
    void SetPercent(int percent);            // 0..100, redrawn only when it changes
    void Clear();                            // erase the line (before printing other output)
    bool enabled() const { return enabled_; }

private:
    void Draw();
    std::string program_;
    std::string phase_;
    int percent_ = -1;
    bool enabled_ = false;
    bool drawn_ = false;
};

}  // namespace platform
