#pragma once
// The in-circuit debugger's serial port: a termios device opened raw 8N1, non-blocking, with the
// few operations the debugger's worker needs (one byte out, whatever is waiting in, a purge of both
// directions, DTR through the modem-line calls, and a poll-based wait for input).
#include <cstdint>
#include <string>

namespace ide {

class TPortCom {
public:
    enum EscapeCode { SETDTR = 5, CLRDTR = 6 };

    TPortCom() = default;
    virtual ~TPortCom();
    TPortCom(const TPortCom&) = delete;
    TPortCom& operator=(const TPortCom&) = delete;

    // Opens `device` (a path such as /dev/ttyUSB0) at `baud`, raw 8N1, no flow control, both buffers
    // discarded. False with a reason in error() when it cannot.
    virtual bool Open(const std::string& device, unsigned baud);
    virtual void Close();
    virtual bool IsOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::string& DeviceName() const { return device_; }

    // Discards both directions (tcflush).
    virtual void Purge();
    // Writes the first byte of `text` (nothing for an empty text); false when it could not.
    virtual bool WriteChar(const std::string& text);
    // One byte when one is waiting, else an empty string.
    virtual std::string ReadByte();
    // Every waiting byte, at most 1024.
    virtual std::string ReadAvailable();
    // True when bytes are waiting (FIONREAD).
    virtual bool HasInput();
    // Waits at most `ms` milliseconds for input (poll); true when some is waiting.
    virtual bool WaitInput(int ms);
    // SETDTR / CLRDTR through TIOCMBIS / TIOCMBIC; false when the device has no modem lines.
    virtual bool Escape(int code);

private:
    int fd_ = -1;
    std::string device_;
    std::string error_;
};

// Milliseconds of a monotonic clock.
std::uint32_t MillisecondClock();
// Sleeps for `ms` milliseconds (poll with no descriptors).
void SleepMs(int ms);

}  // namespace ide
