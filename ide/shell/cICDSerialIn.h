#pragma once
// The send queue of ICD Serial In and the state around it (Run, Pause, Loop, Step, waiting,
// history), kept apart from the window so that the debugger's worker thread can take bytes from it
// while the user types: every operation takes the lock, and the window learns of changes through
// OnChanged (called on whichever thread made them; the window queues it to itself).
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ide {

struct TICDSerialItem {
    std::string Text;  // one byte
    int Position = 0;  // 1-based position in the message of the character or escape it comes from
};

// Parses a message with its escapes (#ddd decimal, $hh hexadecimal, ~ before # or $ for the
// character itself) into the bytes to send.
class TICDSerialInBuffer {
public:
    void Clear() { items_.clear(); }
    void Parse(const std::string& text);
    bool IsEmpty() const { return items_.empty(); }
    const TICDSerialItem* First() const { return items_.empty() ? nullptr : &items_.front(); }
    const TICDSerialItem* RemoveFirst();
    const std::vector<TICDSerialItem>& Items() const { return items_; }
    std::string Bytes() const;

private:
    std::vector<TICDSerialItem> items_;
};

// What the worker needs of Serial In while the target waits for input.
class TICDSerialInLink {
public:
    virtual ~TICDSerialInLink() = default;
    virtual void BeginWaiting() = 0;
    virtual void PollWaiting() = 0;
    virtual std::string NextChar() = 0;
    virtual void CharSent() = 0;
    virtual void EndWaiting() = 0;
    virtual bool IsPausedWithText() = 0;
    virtual bool IsLoopingWithText() = 0;
    virtual bool IsHidden() = 0;
    // The window is asked to show itself (queued to the user-interface thread).
    virtual void RequestShow() = 0;
};

class TICDSerialInState : public TICDSerialInLink {
public:
    // Called after every change of status, LED, colouring, history or buttons.
    std::function<void()> OnChanged;
    std::function<void()> OnShowRequest;

    void BeginWaiting() override { PollWaiting(); }
    void PollWaiting() override;
    std::string NextChar() override;
    void CharSent() override;
    void EndWaiting() override;
    bool IsPausedWithText() override;
    bool IsLoopingWithText() override;
    bool IsHidden() override;
    void RequestShow() override;

    // The window's side.
    void SetMessage(const std::string& text);
    std::string Message() const;
    void SetHidden(bool hidden);
    void SetRun(bool down);
    void SetPause(bool down);
    void SetLoop(bool down);
    bool Run() const;
    bool Pause() const;
    bool Loop() const;
    void RequestStep();
    void Send();
    void Stop(bool resend);
    void AddToHistory(const std::string& text);
    void DeleteHistoryItem();
    void ClearHistory();
    void HistoryBack();
    void HistoryForward();

    bool Waiting() const;
    bool LEDOn() const;
    std::string Status() const;
    std::string HistoryPanel() const;
    std::vector<std::string> History() const;
    // Characters of the message already sent (coloured silver); -1 when nothing is being sent.
    int SentLength() const;
    std::string QueuedBytes() const;

private:
    void StartSending();
    void StopColouring();
    void SetWaiting(bool waiting);
    void Changed();

    mutable std::recursive_mutex mutex_;
    TICDSerialInBuffer buffer_;
    std::string message_;
    std::vector<std::string> history_;
    int historyIndex_ = 0;
    bool run_ = false, pause_ = false, loop_ = false, stepRequested_ = false;
    bool waiting_ = false, led_ = false, hidden_ = true;
    std::string status_ = "ready";
    int sent_ = -1;
};

}  // namespace ide
