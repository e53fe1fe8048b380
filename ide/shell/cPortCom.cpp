/*
 * Drives a serial device through one non-blocking descriptor, which is -1 while the port is closed
 * and is checked before each transfer. Open stores it only after the line is fully configured, so
 * a failed Open leaves the port closed with a reason in error_. Reads return at once with whatever
 * is there; WaitInput and WriteChar are the calls that may wait.
 */
#include "ide/shell/cPortCom.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ide {

namespace {

speed_t SpeedOf(unsigned baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        // B0 marks an unsupported rate, and Open refuses it before touching the device.
        default: return B0;
    }
}

}  // namespace

// The 32-bit value wraps after about 49.7 days; an unsigned difference of two readings stays right
// across one wrap.
std::uint32_t MillisecondClock() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(int ms) {
    if (ms > 0) ::poll(nullptr, 0, ms);
}

TPortCom::~TPortCom() { TPortCom::Close(); }

bool TPortCom::Open(const std::string& device, unsigned baud) {
    Close();
    error_.clear();
    const speed_t speed = SpeedOf(baud);
    if (speed == B0) {
        error_ = "unsupported baud rate " + std::to_string(baud);
        return false;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps open from
    // waiting for a carrier, and O_CLOEXEC keeps started programs from inheriting the descriptor.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        // Taken before close, which may overwrite errno.
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    // cfmakeraw does not cover stop bits or hardware flow control, so they are cleared here.
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    device_ = device;
    return true;
}

void TPortCom::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TPortCom::Purge() {
    if (fd_ >= 0) ::tcflush(fd_, TCIOFLUSH);
}

bool TPortCom::WriteChar(const std::string& text) {
    if (fd_ < 0 || text.empty()) return false;
    // At most 100 tries with waits of up to 10 ms, so a blocked line gives up after about a
    // second.
    for (int tries = 0; tries < 100; ++tries) {
        const ssize_t n = ::write(fd_, text.data(), 1);
        if (n == 1) return true;
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return false;
}

std::string TPortCom::ReadByte() {
    if (fd_ < 0) return {};
    char c = 0;
    return ::read(fd_, &c, 1) == 1 ? std::string(1, c) : std::string();
}

std::string TPortCom::ReadAvailable() {
    if (fd_ < 0) return {};
    char buffer[1024];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool TPortCom::HasInput() {
    if (fd_ < 0) return false;
    int waiting = 0;
    return ::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool TPortCom::WaitInput(int ms) {
    if (fd_ < 0) return false;
    if (HasInput()) return true;
    pollfd p{fd_, POLLIN, 0};
    // A negative time would make poll wait forever, so it counts as 0. The POLLIN test rejects
    // wake-ups caused only by a hang-up or error.
    return ::poll(&p, 1, ms < 0 ? 0 : ms) > 0 && (p.revents & POLLIN) != 0;
}

bool TPortCom::Escape(int code) {
    if (fd_ < 0) return false;
    int bits = TIOCM_DTR;
    // TIOCMBIS and TIOCMBIC change only the given bits, so RTS keeps its state.
    if (code == SETDTR) return ::ioctl(fd_, TIOCMBIS, &bits) == 0;
    if (code == CLRDTR) return ::ioctl(fd_, TIOCMBIC, &bits) == 0;
    return false;
}

}  // namespace ide
