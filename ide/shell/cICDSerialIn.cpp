/*
 * Turns a typed message with escapes into a queue of single bytes, hands them out one at a time
 * and keeps the history of messages. Send fills the queue from the message, NextChar offers the
 * front byte, CharSent removes it and advances the sent length, and Stop empties the queue or,
 * when looping, may refill it. Locked methods call Stop, Send and AddToHistory, which lock again,
 * so the mutex must let one thread take it repeatedly. SetWaiting, StartSending and StopColouring
 * take no lock and rely on the caller's.
 */
#include "ide/shell/cICDSerialIn.h"

#include <algorithm>
#include <cctype>

namespace ide {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l >= 'a' && l <= 'f') return l - 'a' + 10;
    return -1;
}
}  // namespace

void TICDSerialInBuffer::Parse(const std::string& text) {
    items_.clear();
    const std::size_t n = text.size();
    // Positions count from 1 in the typed text, not in the bytes: #65B gives A at 1 and B at 4.
    auto add = [&](char c, std::size_t index) { items_.push_back({std::string(1, c), static_cast<int>(index) + 1}); };
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        // ~# and ~$ send the plain sign without starting an escape. A tilde that ends the text
        // skips this branch and is sent as itself.
        if (c == '~' && i + 1 < n) {
            if (text[i + 1] == '#' || text[i + 1] == '$') {
                add(text[i + 1], i + 1);
                i += 2;
            } else {
                ++i;  // the tilde goes; the next character is read normally
            }
            continue;
        }
        if (c == '#') {
            if (i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
                int value = 0;
                std::size_t j = i + 1;
                // Takes up to three digits but stops before the value passes 255: #300 becomes
                // byte 30 followed by the character 0.
                for (int digits = 0; digits < 3 && j < n && std::isdigit(static_cast<unsigned char>(text[j])); ++digits, ++j) {
                    const int next = value * 10 + (text[j] - '0');
                    if (next > 255) break;
                    value = next;
                }
                add(static_cast<char>(value), i);
                i = j;
            } else {
                // Without a digit the sign is sent as it stands and the next character goes with
                // it unparsed, so ##65 yields #, #, 6 and 5.
                add('#', i);
                if (i + 1 < n) add(text[i + 1], i + 1);
                i += 2;
            }
            continue;
        }
        if (c == '$') {
            if (i + 1 < n && HexDigit(text[i + 1]) >= 0) {
                int value = 0;
                std::size_t j = i + 1;
                // One digit is enough: $4G gives byte 4 and then G, while $414 gives A and then 4.
                for (int digits = 0; digits < 2 && j < n && HexDigit(text[j]) >= 0; ++digits, ++j) value = value * 16 + HexDigit(text[j]);
                add(static_cast<char>(value), i);
                i = j;
            } else {
                // Both items carry the position of the character after the "$".
                add('$', i + 1);
                if (i + 1 < n) add(text[i + 1], i + 1);
                i += 2;
            }
            continue;
        }
        add(c, i);
        ++i;
    }
}

const TICDSerialItem* TICDSerialInBuffer::RemoveFirst() {
    if (!items_.empty()) items_.erase(items_.begin());
    return First();
}

std::string TICDSerialInBuffer::Bytes() const {
    std::string bytes;
    for (const auto& item : items_) bytes += item.Text;
    return bytes;
}

void TICDSerialInState::Changed() {
    if (OnChanged) OnChanged();
}

void TICDSerialInState::SetWaiting(bool waiting) {
    waiting_ = waiting;
    led_ = waiting;
    status_ = waiting ? "awaiting message" : "ready";
}

// An empty queue or a paused run counts as waiting. Each branch leaves early when the state is
// already right, so repeated polls do not raise Changed.
void TICDSerialInState::PollWaiting() {
    {
        std::lock_guard lock(mutex_);
        if (buffer_.IsEmpty()) {
            if (waiting_) return;
            SetWaiting(true);
            // When a loop refills the queue here, waiting stays set until a later poll finds the
            // bytes.
            Stop(true);
        } else if (run_ && pause_) {
            if (waiting_) return;
            SetWaiting(true);
        } else {
            if (!waiting_) return;
            SetWaiting(false);
        }
    }
    Changed();
}

// The byte stays queued until CharSent, so asking twice without a pause returns it twice. While
// paused, one RequestStep releases one byte; an empty result means nothing to send now.
std::string TICDSerialInState::NextChar() {
    std::lock_guard lock(mutex_);
    if (buffer_.IsEmpty()) return {};
    if (!pause_) return buffer_.First()->Text;
    if (!stepRequested_) return {};
    stepRequested_ = false;
    return buffer_.First()->Text;
}

void TICDSerialInState::CharSent() {
    {
        std::lock_guard lock(mutex_);
        if (buffer_.IsEmpty()) return;
        const TICDSerialItem* next = buffer_.RemoveFirst();
        // After the A of #65B the next item is at position 4, so 3 characters count as sent.
        sent_ = next ? next->Position - 1 : static_cast<int>(message_.size());
        if (run_ && loop_ && buffer_.IsEmpty() && !message_.empty()) StartSending();
    }
    Changed();
}

void TICDSerialInState::EndWaiting() {
    {
        std::lock_guard lock(mutex_);
        if (buffer_.IsEmpty() && run_) Stop(true);
        SetWaiting(false);
    }
    Changed();
}

bool TICDSerialInState::IsPausedWithText() {
    std::lock_guard lock(mutex_);
    return pause_ && !message_.empty();
}

bool TICDSerialInState::IsLoopingWithText() {
    std::lock_guard lock(mutex_);
    return loop_ && !message_.empty();
}

bool TICDSerialInState::IsHidden() {
    std::lock_guard lock(mutex_);
    return hidden_;
}

void TICDSerialInState::RequestShow() {
    if (OnShowRequest) OnShowRequest();
}

// The queue is not parsed again; the new text takes effect at the next StartSending, for example
// when a loop comes round.
void TICDSerialInState::SetMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    message_ = text;
}
std::string TICDSerialInState::Message() const {
    std::lock_guard lock(mutex_);
    return message_;
}
void TICDSerialInState::SetHidden(bool hidden) {
    std::lock_guard lock(mutex_);
    hidden_ = hidden;
}
void TICDSerialInState::SetRun(bool down) {
    std::lock_guard lock(mutex_);
    run_ = down;
}
void TICDSerialInState::SetPause(bool down) {
    { std::lock_guard lock(mutex_); pause_ = down; }
    Changed();
}
void TICDSerialInState::SetLoop(bool down) {
    std::lock_guard lock(mutex_);
    loop_ = down;
}
bool TICDSerialInState::Run() const { std::lock_guard lock(mutex_); return run_; }
bool TICDSerialInState::Pause() const { std::lock_guard lock(mutex_); return pause_; }
bool TICDSerialInState::Loop() const { std::lock_guard lock(mutex_); return loop_; }
// A flag, not a counter: two requests before the next NextChar release one byte, and one made
// without a pause is kept for the next pause.
void TICDSerialInState::RequestStep() {
    std::lock_guard lock(mutex_);
    stepRequested_ = true;
}

void TICDSerialInState::StartSending() {
    buffer_.Parse(message_);
    sent_ = 0;
}

void TICDSerialInState::StopColouring() {
    buffer_.Clear();
    // -1 means that nothing is being sent, while 0 means that sending has begun but no byte has
    // gone.
    sent_ = -1;
}

void TICDSerialInState::Send() {
    {
        std::lock_guard lock(mutex_);
        run_ = true;
        StartSending();
        AddToHistory(message_);
        // An empty message must end with false: with loop on, Stop(true) would call Send again
        // without end.
        if (buffer_.IsEmpty()) Stop(false);
    }
    Changed();
}

void TICDSerialInState::Stop(bool resend) {
    {
        std::lock_guard lock(mutex_);
        if (resend && loop_ && run_) {
            Send();
            return;
        }
        if (!run_) return;
        StopColouring();
        run_ = false;
    }
    Changed();
}

void TICDSerialInState::AddToHistory(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (text.empty()) return;
    // A text already in the history is not added again, and the selection stays where it was.
    if (std::find(history_.begin(), history_.end(), text) != history_.end()) return;
    history_.push_back(text);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
}

void TICDSerialInState::DeleteHistoryItem() {
    {
        std::lock_guard lock(mutex_);
        if (history_.empty()) return;
        history_.erase(history_.begin() + historyIndex_);
        // The index now names the item after the deleted one; deleting the last of three moves it
        // from 2 to 1.
        if (historyIndex_ >= static_cast<int>(history_.size())) historyIndex_ = static_cast<int>(history_.size()) - 1;
        if (historyIndex_ < 0) historyIndex_ = 0;
        message_ = history_.empty() ? std::string() : history_[static_cast<std::size_t>(historyIndex_)];
        // A run in progress starts over with the newly selected text.
        if (run_) StartSending();
    }
    Changed();
}

void TICDSerialInState::ClearHistory() {
    {
        std::lock_guard lock(mutex_);
        history_.clear();
        historyIndex_ = 0;
        message_.clear();
        StopColouring();
    }
    Changed();
}

void TICDSerialInState::HistoryBack() {
    {
        std::lock_guard lock(mutex_);
        if (historyIndex_ <= 0 || history_.empty()) return;
        // Stopping first discards the old message's remaining bytes, and false keeps a loop from
        // restarting it.
        Stop(false);
        --historyIndex_;
        message_ = history_[static_cast<std::size_t>(historyIndex_)];
    }
    Changed();
}

void TICDSerialInState::HistoryForward() {
    {
        std::lock_guard lock(mutex_);
        // This also covers an empty history, where 0 + 1 is already past the end.
        if (historyIndex_ + 1 >= static_cast<int>(history_.size())) return;
        Stop(false);
        ++historyIndex_;
        message_ = history_[static_cast<std::size_t>(historyIndex_)];
    }
    Changed();
}

bool TICDSerialInState::Waiting() const { std::lock_guard lock(mutex_); return waiting_; }
bool TICDSerialInState::LEDOn() const { std::lock_guard lock(mutex_); return led_; }
std::string TICDSerialInState::Status() const { std::lock_guard lock(mutex_); return status_; }
std::vector<std::string> TICDSerialInState::History() const { std::lock_guard lock(mutex_); return history_; }
int TICDSerialInState::SentLength() const { std::lock_guard lock(mutex_); return sent_; }
std::string TICDSerialInState::QueuedBytes() const { std::lock_guard lock(mutex_); return buffer_.Bytes(); }

std::string TICDSerialInState::HistoryPanel() const {
    std::lock_guard lock(mutex_);
    if (history_.empty()) return {};
    // The index counts from 0 but the text from 1, so index 1 of three items reads 2 of 3.
    return "history item - " + std::to_string(historyIndex_ + 1) + " of " + std::to_string(history_.size());
}

}  // namespace ide
