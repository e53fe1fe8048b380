/*
 * Answers a debugger's single-byte commands on the master end of a pseudo-terminal while the
 * debugger opens the slave end as its serial port. One worker thread reads a command, gathers its
 * arguments, records them and replies, taking positions and memory from a script and local arrays
 * or from an engine. Tests look at the records and arrays through accessors that share a mutex
 * with that thread; the simulator calls the engine from the worker alone, without the lock. The
 * engine defined here drives a gpsim child over two pipes and finds the end of each answer by an
 * echoed marker.
 */
#include "tests/support/ICDTargetSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>

namespace testsupport {

// When no pseudo-terminal can be opened, both descriptors stay -1, no thread starts and ok() is
// false. The thread starts last because Run uses the descriptors and options at once.
ICDTargetSimulator::ICDTargetSimulator(ICDSimOptions options, std::unique_ptr<ICDEngine> engine)
    : options_(std::move(options)), engine_(std::move(engine)) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    // Raw mode keeps the terminal layer from echoing, translating line ends or holding bytes back
    // until a newline, which would spoil binary traffic.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    slavePath_ = name;
    thread_ = std::thread([this] { Run(); });
}

// The thread has to be joined before the descriptors close and the members it uses go away. An
// engine call in progress is waited out first.
ICDTargetSimulator::~ICDTargetSimulator() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    // Holding the slave end open until now keeps the master usable when the debugger closes and
    // reopens its port.
    if (slave_ >= 0) ::close(slave_);
}

// A negative timeout waits until the simulator stops. Polling in slices of 20 ms lets a stop
// request be noticed while no bytes arrive; a timeout can overrun by about one slice.
bool ICDTargetSimulator::ReadByte(std::uint8_t* byte, int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            if (::read(master_, byte, 1) == 1) return true;
        }
        if (timeoutMs >= 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return false;
    }
    return false;
}

void ICDTargetSimulator::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !stop_) {
        // A write may take only part of the bytes, so the rest is sent from where it stopped; a
        // failed write is tried again after 5 ms.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else ::poll(nullptr, 0, 5);
    }
}

// The high byte goes first: position 0x0123 is sent as 01 23 with width 2 and as 00 01 23 with
// width 3.
std::string ICDTargetSimulator::Position(int value) const {
    std::string bytes;
    for (int i = options_.positionWidth - 1; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

void ICDTargetSimulator::Run() {
    std::uint8_t command = 0;
    while (!stop_) {
        if (!ReadByte(&command, -1)) break;
        Handle(command);
    }
}

// Commands are recorded before the reply is sent, so a test that has seen the reply also finds the
// command in the list.
void ICDTargetSimulator::Handle(std::uint8_t command) {
    std::vector<std::uint8_t> record{command};
    // Each argument byte gets one second. If one fails to arrive, the command is recorded with the
    // bytes received so far and gets no answer.
    auto argument = [&](std::uint8_t* out) {
        if (!ReadByte(out, 1000)) return false;
        record.push_back(*out);
        return true;
    };
    auto keep = [&] {
        std::lock_guard lock(mutex_);
        commands_.push_back(record);
    };
    switch (command) {
        case 'h': {
            keep();
            int n;
            {
                std::lock_guard lock(mutex_);
                n = handshakes_++;
            }
            // n counts the handshakes before this one: with silentHandshakes at 2, n = 0 and n = 1
            // stay unanswered and the third gets the reply.
            if (options_.silentHandshakes < 0 || n < options_.silentHandshakes) return;
            const std::string reply = options_.handshakeReply.empty() ? options_.code : options_.handshakeReply;
            if (options_.piecewise) {
                // Two bytes at a time with 60 ms between them, so the debugger has to put the
                // reply together from several reads.
                for (std::size_t i = 0; i < reply.size(); i += 2) {
                    Send(reply.substr(i, 2));
                    ::poll(nullptr, 0, 60);
                }
            } else {
                Send(reply);
            }
            return;
        }
        case 'r': {
            keep();
            // Reset answers with the first entry's position but leaves the index at 0, so the next
            // step plays that same entry. With neither engine nor script the answer is position 0.
            scriptIndex_ = 0;
            int position = 0;
            if (engine_) position = engine_->Reset();
            else if (!options_.script.empty()) position = options_.script.front().position;
            if (position >= 0) Send(Position(position));
            return;
        }
        case 's':
            keep();
            if (engine_) {
                const int position = engine_->Step();
                if (position >= 0) Send(Position(position));
            } else {
                ScriptStep();
            }
            return;
        case 'd': {
            std::uint8_t first = 0, last = 0, bank = 0;
            if (!argument(&first) || !argument(&last) || !argument(&bank)) return keep();
            keep();
            // The request is already recorded here, so a test can still see the dump that got no
            // answer.
            if (bank == options_.silentDumpBank) return;
            std::string reply;
            // A bank byte without its top bit means RAM, and the engine fetches the range, last
            // address included, in one call. Bank 2 from 0x10 starts at 0x210.
            if (engine_ && !(bank & 0x80)) {
                for (std::uint8_t b : engine_->ReadRange(bank * 256 + first, last - first + 1)) reply.push_back(static_cast<char>(b));
            } else for (int a = first; a <= last; ++a) {
                if (bank & 0x80) {
                    // With the top bit set the rest of the bank byte selects an EEPROM page: bank
                    // 0x81 and a = 5 give 256 + 5 = 261. Addresses beyond the array read as 0.
                    const int address = (bank & 0x7F) * 256 + a;
                    std::lock_guard lock(mutex_);
                    reply.push_back(static_cast<char>(address < static_cast<int>(eeprom_.size()) ? eeprom_[static_cast<std::size_t>(address)] : 0));
                } else {
                    const int address = bank * 256 + a;
                    if (engine_) {
                        reply.push_back(static_cast<char>(engine_->ReadRAM(address)));
                    } else {
                        std::lock_guard lock(mutex_);
                        reply.push_back(static_cast<char>(ram_[static_cast<std::size_t>(address & 0xFFF)]));
                    }
                }
            }
            if (bank == options_.shortDumpBank && !reply.empty()) reply.pop_back();
            Send(reply);
            return;
        }
        case 'w': {
            std::uint8_t hi = 0, lo = 0, value = 0;
            if (!argument(&hi) || !argument(&lo) || !argument(&value)) return keep();
            keep();
            // The top bit of hi chooses EEPROM and is no part of the address: 81 05 means EEPROM
            // address 261.
            const int address = ((hi & 0x7F) << 8) | lo;
            if (hi & 0x80) {
                std::lock_guard lock(mutex_);
                // A write beyond the array is dropped, though the acknowledgement below still goes
                // out.
                if (address < static_cast<int>(eeprom_.size())) eeprom_[static_cast<std::size_t>(address)] = value;
            } else if (engine_) {
                engine_->WriteRAM(address, value);
            } else {
                std::lock_guard lock(mutex_);
                ram_[static_cast<std::size_t>(address & 0xFFF)] = value;
            }
            // The comparison uses hi with its top bit, so EEPROM address 5 has to be given as
            // 0x8005. The value is stored even when the FF is held back.
            if (((hi << 8) | lo) != options_.noAckAddress) Send("\xFF");
            return;
        }
        default:
            keep();
            return;
    }
}

void ICDTargetSimulator::ScriptStep() {
    if (options_.script.empty()) return;
    // The script starts over at its end: with three entries, index 3 plays entry 0 again.
    const ICDScriptStep step = options_.script[scriptIndex_ % options_.script.size()];
    ++scriptIndex_;
    // Marker and the following kind byte together fill one position's width: FF FF for output with
    // width 2, FF FF FF with width 3.
    const std::string marker = options_.positionWidth == 3 ? std::string("\xFF\xFF", 2) : std::string("\xFF", 1);
    switch (step.kind) {
        case ICDScriptStep::Position:
            Send(Position(step.position));
            return;
        case ICDScriptStep::Output:
            // The text and the identification code each end with a zero byte, and the position
            // reached comes last.
            Send(marker + "\xFF" + step.text + std::string(1, '\0') + options_.code + std::string(1, '\0') + Position(step.position));
            return;
        case ICDScriptStep::Input: {
            Send(marker + "\xFE" + Position(step.position));
            std::uint8_t byte = 0;
            // The debugger answers with "s", then the bytes.
            if (!ReadByte(&byte, -1)) return;
            {
                std::lock_guard lock(mutex_);
                commands_.push_back({byte});
            }
            // A zero ends the input early and is not stored. The lock is taken for each byte and
            // not held while waiting, so the accessors stay usable during an exchange.
            for (int n = 0; n < step.inputCount;) {
                if (!ReadByte(&byte, -1)) return;
                if (byte == 0) break;
                std::lock_guard lock(mutex_);
                input_.push_back(byte);
                ++n;
            }
            Send(Position(step.next));
            return;
        }
    }
}

std::vector<std::vector<std::uint8_t>> ICDTargetSimulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}
std::vector<std::uint8_t> ICDTargetSimulator::InputReceived() const {
    std::lock_guard lock(mutex_);
    return input_;
}
std::vector<std::uint8_t> ICDTargetSimulator::Ram() const {
    std::lock_guard lock(mutex_);
    return ram_;
}
std::vector<std::uint8_t> ICDTargetSimulator::Eeprom() const {
    std::lock_guard lock(mutex_);
    return eeprom_;
}
// Changes the local array only; with an engine present, RAM dumps come from the engine instead.
// The address wraps at 4096.
void ICDTargetSimulator::SetRam(int address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    ram_[static_cast<std::size_t>(address & 0xFFF)] = value;
}
void ICDTargetSimulator::SetEeprom(int address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    eeprom_[static_cast<std::size_t>(address) % eeprom_.size()] = value;
}
int ICDTargetSimulator::Handshakes() const {
    std::lock_guard lock(mutex_);
    return handshakes_;
}
void ICDTargetSimulator::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

}  // namespace testsupport

namespace testsupport {

namespace {

// gpsim in its interactive mode over two pipes; every command is followed by an echo of a marker,
// and its answer is what came before the marker.
class GpsimEngine : public ICDEngine {
public:
    GpsimEngine(const std::string& hexPath, std::vector<std::uint32_t> addresses) : addresses_(std::move(addresses)) {
        int toChild[2], fromChild[2];
        // Leaving here keeps both descriptors at -1 and alive_ false, so later commands fail at
        // once and positions come back as -1.
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::dup2(fromChild[1], 2);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::execlp("gpsim", "gpsim", "-i", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        // Since the parent has closed its copies of the child's ends, a read reports end of file
        // once gpsim is gone.
        in_ = toChild[1];
        out_ = fromChild[0];
        std::string setup = "processor p18f2520\nload " + hexPath + "\np18f2520.CONFIG2H = 0x00\n";
        char buffer[64];
        // One execution breakpoint for each line address, so every "run" stops at the start of a
        // line.
        for (std::uint32_t a : addresses_) {
            std::snprintf(buffer, sizeof buffer, "break e 0x%X\n", a);
            setup += buffer;
        }
        // This proves only that gpsim answered the setup within ten seconds, not that the HEX file
        // was loaded.
        alive_ = Command(setup, 10000).has_value();
    }
    ~GpsimEngine() override {
        if (in_ >= 0) {
            const char quit[] = "quit\n";
            (void)!::write(in_, quit, sizeof quit - 1);
            ::close(in_);
        }
        // The test also keeps -1 away from waitpid and kill, where it would stand for more than
        // one process.
        if (pid_ > 0) {
            for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::poll(nullptr, 0, 10);
            // After half a second of waiting the child is killed. If the loop has already
            // collected it, waitpid returns -1 rather than 0 and the kill is skipped.
            if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        if (out_ >= 0) ::close(out_);
    }

    // The reset is followed by a run to the first breakpoint, so the result is the index of the
    // first line reached.
    int Reset() override {
        if (!Command("reset\n", 5000)) return -1;
        return Step();
    }

    // A run that does not stop within three seconds clears alive_ for good: later steps and resets
    // give -1, reads give zeros and writes are dropped.
    int Step() override {
        // At "bra $" no breakpoint comes again: the monitor falls silent.
        if (!alive_ || !Command("run\n", 3000)) return alive_ = false, -1;
        const auto pc = Command("pc\n", 3000);
        if (!pc) return -1;
        const auto at = pc->find("pc = 0x");
        if (at == std::string::npos) return -1;
        // "pc = 0x" is seven characters long; the hexadecimal digits behind it are read up to the
        // first other character.
        const std::uint32_t address = static_cast<std::uint32_t>(std::stoul(pc->substr(at + 7), nullptr, 16));
        const auto it = std::find(addresses_.begin(), addresses_.end(), address);
        // The position is the index in the list given at construction; a stop elsewhere counts as
        // silence.
        return it == addresses_.end() ? -1 : static_cast<int>(it - addresses_.begin());
    }

    std::uint8_t ReadRAM(int address) override { return ReadRange(address, 1).at(0); }

    std::vector<std::uint8_t> ReadRange(int first, int count) override {
        std::string batch;
        char buffer[32];
        for (int a = first; a < first + count; ++a) {
            std::snprintf(buffer, sizeof buffer, "reg(0x%X)\n", a);
            batch += buffer;
        }
        // The values are picked from the answer in order, two hexadecimal digits behind each "] =
        // $".
        std::vector<std::uint8_t> bytes;
        const auto answer = alive_ ? Command(batch, 5000) : std::nullopt;
        if (answer) {
            for (std::size_t at = 0; (at = answer->find("] = $", at)) != std::string::npos; at += 5)
                bytes.push_back(static_cast<std::uint8_t>(std::stoul(answer->substr(at + 5, 2), nullptr, 16)));
        }
        // Missing values are filled with zeros, so the result has count bytes, which ReadRAM
        // relies on.
        bytes.resize(static_cast<std::size_t>(count), 0);
        return bytes;
    }

    void WriteRAM(int address, std::uint8_t value) override {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "reg(0x%X)=0x%02X\n", address, value);
        if (alive_) Command(buffer, 3000);
    }

private:
    std::optional<std::string> Command(const std::string& commands, int timeoutMs) {
        if (in_ < 0 || out_ < 0) return std::nullopt;
        // A fresh number in each marker keeps the late echo of a timed-out command from ending a
        // later one.
        const std::string marker = "@@" + std::to_string(++markers_) + "@@";
        const std::string text = commands + "echo " + marker + "\n";
        if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return std::nullopt;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            // The echo's own output is the marker alone on its line.
            for (std::size_t at = pending_.find(marker); at != std::string::npos; at = pending_.find(marker, at + 1)) {
                // gpsim may also repeat the typed "echo @@7@@"; there the marker follows other
                // text on its line and is passed over.
                const bool lineStart = at == 0 || pending_[at - 1] == '\n';
                if (!lineStart) continue;
                std::string answer = pending_.substr(0, at);
                // Text behind the marker stays in pending_ for the next command. Output left by a
                // timed-out command therefore ends up in front of the next answer.
                pending_.erase(0, at + marker.size());
                return answer;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(out_, buffer, sizeof buffer);
                if (n <= 0) return std::nullopt;
                pending_.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return std::nullopt;
    }

    std::vector<std::uint32_t> addresses_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int markers_ = 0;
    bool alive_ = false;
    std::string pending_;
};

}  // namespace

// An engine is returned even when gpsim could not be started; it then answers -1 to reset and
// step.
std::unique_ptr<ICDEngine> MakeGpsimEngine(const std::string& hexPath, const std::vector<std::uint32_t>& lineAddresses) {
    return std::make_unique<GpsimEngine>(hexPath, lineAddresses);
}

}  // namespace testsupport
