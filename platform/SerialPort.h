#pragma once
// The serial port of the board loader: a termios device opened raw, exclusive, with single-byte
// reads and writes that give up after a fixed time. Stands in for the COM-port calls (CreateFile,
// SetCommState, SetCommTimeouts, PurgeComm, EscapeCommFunction) of the Windows loader.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class SerialPort {
public:
    // Which step of Open failed; the loader words its message after it.
    enum class OpenResult {
        Ok,
        OpenFailed,     // no such device, or another program holds it
        ReadSettings,   // not a terminal, or its settings cannot be read
        WriteSettings,  // the device refused the line settings
        ClearBuffers,   // the buffers could not be discarded
    };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens `device` (a path such as /dev/ttyUSB0) for reading and writing, exclusively (TIOCEXCL
    // and an advisory lock, so two loaders never share a board), raw 8N1 at `baud` without flow
    // control, with DTR and RTS low, and both buffers discarded. On failure the device is closed.
    OpenResult Open(const std::string& device, unsigned baud = 115200);
    // Closes the device; harmless when it is not open.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Upper limits of one single-byte read and write, in milliseconds.
    void SetTimeouts(int readMs, int writeMs);

    // Writes one byte; answers the number of bytes written (0 or 1).
    int WriteByte(std::uint8_t byte);
    // Reads one byte, waiting at most the read time-out; nothing when none came or the port is closed.
    std::optional<std::uint8_t> ReadByte();

    // Raises or lowers DTR. False when the device has no modem lines (a pseudo-terminal has none);
    // the caller goes on without the pulse then.
    bool SetDtr(bool on);
    // Discards what the input and output buffers hold.
    bool Purge();

    // The system's reason for the last failure ("Device or resource busy" ...).
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    int readTimeoutMs_ = 200;
    int writeTimeoutMs_ = 200;
    std::string error_;
};

}  // namespace platform
