#include "platform/SerialPort.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

speed_t SpeedFor(unsigned baud) {
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    default: return B115200;
    }
}

// Waits until `fd` is ready for `events`; false on time-out or error.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;  // a signal is no reason to give up early
        return n > 0 && (p.revents & events) != 0;
    }
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

SerialPort::OpenResult SerialPort::Open(const std::string& device, unsigned baud) {
    Close();
    error_.clear();
    // O_NONBLOCK: the open must not wait for carrier; every read and write waits through poll.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return OpenResult::OpenFailed;
    }
    auto fail = [&](OpenResult r) {
        error_ = std::strerror(errno);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return r;
    };
    // TIOCEXCL keeps other users out but not root; the advisory lock keeps out every program
    // that locks the same way (other loaders, terminal programs that use flock).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(OpenResult::OpenFailed);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail(OpenResult::ReadSettings);
    ::ioctl(fd, TIOCEXCL);
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNBRK | BRKINT | PARMRK | ISTRIP);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedFor(baud);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail(OpenResult::WriteSettings);
    // tcsetattr succeeds when any one setting took; read back what matters.
    termios check{};
    if (::tcgetattr(fd, &check) != 0) return fail(OpenResult::ReadSettings);
    if (::cfgetospeed(&check) != speed || (check.c_cflag & CSIZE) != CS8 ||
        (check.c_cflag & (PARENB | CSTOPB | CRTSCTS)) != 0) {
        errno = EINVAL;
        return fail(OpenResult::WriteSettings);
    }
    fd_ = fd;
    // Opening a terminal raises DTR and RTS; the board's reset hangs on DTR, so lower both.
    // A device without modem lines refuses this, which is fine.
    SetDtr(false);
    int rts = TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &rts);
    if (!Purge()) {
        fd_ = -1;
        return fail(OpenResult::ClearBuffers);
    }
    return OpenResult::Ok;
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // an error while closing changes nothing for us
    fd_ = -1;
}

void SerialPort::SetTimeouts(int readMs, int writeMs) {
    readTimeoutMs_ = readMs;
    writeTimeoutMs_ = writeMs;
}

int SerialPort::WriteByte(std::uint8_t byte) {
    if (fd_ < 0) return 0;
    for (;;) {
        ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) return 1;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && WaitFor(fd_, POLLOUT, writeTimeoutMs_)) continue;
        error_ = n < 0 ? std::strerror(errno) : "nothing written";
        return 0;
    }
}

std::optional<std::uint8_t> SerialPort::ReadByte() {
    if (fd_ < 0) return std::nullopt;
    std::uint8_t byte = 0;
    ssize_t n = ::read(fd_, &byte, 1);
    if (n < 0 && errno == EINTR) n = ::read(fd_, &byte, 1);
    if (n == 1) return byte;
    const auto start = std::chrono::steady_clock::now();
    if (WaitFor(fd_, POLLIN, readTimeoutMs_) && ::read(fd_, &byte, 1) == 1) return byte;
    // A line that hung up reports at once; wait out the time-out anyway, so that a caller that
    // polls in a loop (the handshake) does not spin.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(readTimeoutMs_));
    return std::nullopt;
}

bool SerialPort::SetDtr(bool on) {
    if (fd_ < 0) return false;
    int bits = TIOCM_DTR;
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    error_ = std::strerror(errno);
    return false;
}

bool SerialPort::Purge() {
    if (fd_ < 0) return false;
    if (::tcflush(fd_, TCIOFLUSH) == 0) return true;
    error_ = std::strerror(errno);
    return false;
}

}  // namespace platform
