/*
 * Tests platform::SerialPort against a pseudo-terminal instead of real hardware: the port opens
 * the slave by its path, while the test acts as the far end on the master. The cases cover the
 * line settings, bytes in both directions, read timeouts, exclusive opening, calls on a closed
 * port and paths that cannot be opened as one. Each case creates its own Pty or temporary folder,
 * so they share no state.
 */
#include "platform/SerialPort.h"

#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using platform::SerialPort;
using Clock = std::chrono::steady_clock;

namespace {

// A pseudo-terminal: the test plays the far end on the master side.
struct Pty {
    Pty() {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        // path is filled in only when openpty succeeds, so an empty path marks a failed setup.
        if (openpty(&master, &slave, name, &raw, nullptr) == 0) path = name;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

TEST(SerialPort, MovesSingleBytesBothWaysOnARawLine) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    SerialPort port;
    ASSERT_EQ(port.Open(pty.path), SerialPort::OpenResult::Ok) << port.error();
    termios tio{};
    // The slave descriptor refers to the same terminal that the port opened, so the settings read
    // here are those in force for the port.
    ASSERT_EQ(tcgetattr(pty.slave, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);

    // Bytes the terminal layer would otherwise eat or change: newline, CR, ^C, ^S, 0x00, 0xFF.
    const std::uint8_t bytes[] = {'\n', '\r', 0x03, 0x13, 0x00, 0xFF};
    for (std::uint8_t b : bytes) EXPECT_EQ(port.WriteByte(b), 1);
    std::uint8_t got[sizeof bytes] = {};
    std::size_t n = 0;
    // One read may return fewer bytes than were written, so the loop collects until all six have
    // arrived.
    while (n < sizeof bytes) {
        ssize_t r = read(pty.master, got + n, sizeof bytes - n);
        ASSERT_GT(r, 0);
        n += static_cast<std::size_t>(r);
    }
    // Both strings get an explicit length, because the 0x00 among the bytes would end a C string
    // early.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), n), std::string(reinterpret_cast<const char*>(bytes), n));
    ASSERT_EQ(write(pty.master, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
    for (std::uint8_t b : bytes) EXPECT_EQ(port.ReadByte(), std::optional<std::uint8_t>(b));
}

TEST(SerialPort, ASilentLineReadsNothingAfterTheTimeout) {
    Pty pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.path), SerialPort::OpenResult::Ok) << port.error();
    auto start = Clock::now();
    EXPECT_EQ(port.ReadByte(), std::nullopt);
    const long long waited = MillisecondsSince(start);
    EXPECT_GE(waited, 190);
    EXPECT_LT(waited, 1000);
    port.SetTimeouts(50, 50);
    start = Clock::now();
    EXPECT_EQ(port.ReadByte(), std::nullopt);
    // The first read had to take at least 190 ms, so finishing below that shows that the new
    // timeout is in effect.
    EXPECT_LT(MillisecondsSince(start), 190);
}

TEST(SerialPort, APseudoTerminalHasNoDtrButStillWorks) {
    Pty pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.path), SerialPort::OpenResult::Ok) << port.error();
    EXPECT_FALSE(port.SetDtr(true));
    EXPECT_FALSE(port.SetDtr(false));
    EXPECT_EQ(port.WriteByte(0x55), 1);
    EXPECT_TRUE(port.Purge());
}

TEST(SerialPort, IsExclusiveAndClosedPortsAnswerAtOnce) {
    Pty pty;
    SerialPort first, second;
    ASSERT_EQ(first.Open(pty.path), SerialPort::OpenResult::Ok) << first.error();
    // pty.slave was already open when first succeeded, so it is the hold of first that makes this
    // fail.
    EXPECT_EQ(second.Open(pty.path), SerialPort::OpenResult::OpenFailed);
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    first.Close();  // twice is harmless
    // One clock covers all three calls: a closed port must not sit out the read timeout.
    const auto start = Clock::now();
    EXPECT_EQ(first.ReadByte(), std::nullopt);
    EXPECT_EQ(first.WriteByte(1), 0);
    EXPECT_FALSE(first.SetDtr(true));
    EXPECT_LT(MillisecondsSince(start), 50);
    // Once the first has let go, the port can be opened again.
    EXPECT_EQ(second.Open(pty.path), SerialPort::OpenResult::Ok) << second.error();
}

TEST(SerialPort, RefusesWhatIsNotASerialPort) {
    platform::TempFolder tmp("ldrser-");
    const auto file = testsupport::WriteFile(tmp.path() / "plain", "x");
    SerialPort port;
    // A plain file can be opened but has no terminal settings, so it fails one step later than the
    // missing path below.
    EXPECT_EQ(port.Open(file.string()), SerialPort::OpenResult::ReadSettings);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Open((tmp.path() / "missing").string()), SerialPort::OpenResult::OpenFailed);
    EXPECT_EQ(port.Open(""), SerialPort::OpenResult::OpenFailed);
}
