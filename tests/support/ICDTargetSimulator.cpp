#include "tests/support/ICDTargetSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

ICDTargetSimulator::ICDTargetSimulator(ICDSimOptions options, std::unique_ptr<ICDEngine> engine)
    : options_(std::move(options)), engine_(std::move(engine)) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    slavePath_ = name;
    thread_ = std::thread([this] { Run(); });
}

ICDTargetSimulator::~ICDTargetSimulator() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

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
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else ::poll(nullptr, 0, 5);
    }
}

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

void ICDTargetSimulator::Handle(std::uint8_t command) {
    std::vector<std::uint8_t> record{command};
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
            if (options_.silentHandshakes < 0 || n < options_.silentHandshakes) return;
            const std::string reply = options_.handshakeReply.empty() ? options_.code : options_.handshakeReply;
            if (options_.piecewise) {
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
            if (bank == options_.silentDumpBank) return;
            std::string reply;
            for (int a = first; a <= last; ++a) {
                if (bank & 0x80) {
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
            const int address = ((hi & 0x7F) << 8) | lo;
            if (hi & 0x80) {
                std::lock_guard lock(mutex_);
                if (address < static_cast<int>(eeprom_.size())) eeprom_[static_cast<std::size_t>(address)] = value;
            } else if (engine_) {
                engine_->WriteRAM(address, value);
            } else {
                std::lock_guard lock(mutex_);
                ram_[static_cast<std::size_t>(address & 0xFFF)] = value;
            }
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
    const ICDScriptStep step = options_.script[scriptIndex_ % options_.script.size()];
    ++scriptIndex_;
    const std::string marker = options_.positionWidth == 3 ? std::string("\xFF\xFF", 2) : std::string("\xFF", 1);
    switch (step.kind) {
        case ICDScriptStep::Position:
            Send(Position(step.position));
            return;
        case ICDScriptStep::Output:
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
