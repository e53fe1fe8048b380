/*
 * Plays the board's end of a serial link. A thread reads the master side of a pseudo-terminal and
 * feeds the bytes to a small state machine, which waits for sync bytes, then gathers packets,
 * checks them, stores their data and normally answers with one byte. Deviations are collected as
 * fault texts instead of ending the run, and the getters copy results under the mutex the thread
 * holds while it takes a chunk. The free functions build Intel HEX text, assemble a sample
 * program, wait for server messages and put a stopped loader run into words.
 */
#include "tests/loader/BoardSimulator.h"

#include "loader/BoardProtocol.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace loadertest {

using namespace loader;

// Both memories start as 0xFF, the erased state, so slots that no packet reaches can be told from
// slots written with 0.
BoardSimulator::BoardSimulator(SimulatorOptions options)
    : options_(options), flash_(kCodeImageSlots, 0xFF), eeprom_(kEepromSlots, 0xFF) {
    if (options_.handshakeAck == 0) options_.handshakeAck = kAckByte;
    char name[256] = {};
    termios raw{};
    // Without raw mode the terminal layer could echo, translate or interpret bytes of the binary
    // protocol.
    cfmakeraw(&raw);
    // The slave end stays open here too. On Linux the master reports a hang-up while no slave is
    // open, and the loop would spin whenever the loader has closed the port.
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        // On failure no thread starts, ok() gives false and the destructor finds nothing to join
        // or close.
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = name;
    // Non-blocking, so neither a read nor a write can hold up the thread and keep it from seeing
    // stop_.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

BoardSimulator::~BoardSimulator() {
    stop_ = true;
    // The thread must have ended before the descriptors are closed, since it still polls and reads
    // master_.
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void BoardSimulator::Run() {
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 10 ms limit bounds how long a stop request goes unnoticed on a quiet line.
        if (poll(&p, 1, 10) <= 0) continue;
        std::uint8_t chunk[256];
        ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) continue;
        // Held for the whole chunk. Take, Packet and Answer run under this lock and must not take
        // it themselves, as the mutex is not recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) Take(chunk[i]);
    }
}

void BoardSimulator::Answer(std::uint8_t byte) {
    if (write(master_, &byte, 1) != 1) faults_.push_back("could not answer");
}

void BoardSimulator::Take(std::uint8_t byte) {
    ++received_;
    if (!inBootLoader_) {
        if (byte != kSyncByte) {
            faults_.push_back("byte " + std::to_string(byte) + " before the handshake");
            return;
        }
        ++syncs_;
        // With syncsBeforeReset at 2, syncs 1 and 2 go unanswered and the third is the first that
        // can be greeted. Unanswered syncs still count.
        if (options_.silent || syncs_ <= options_.syncsBeforeReset) return;
        if (options_.holdHandshake && *options_.holdHandshake) return;
        // The state stays before the handshake, so the next sync gets a zero as well.
        if (options_.answerZeros) {
            Answer(0x00);
            return;
        }
        Answer('K');
        Answer(options_.handshakeAck);
        inBootLoader_ = true;
        return;
    }
    // A sync byte means a new handshake only between packets; inside one, the same value is
    // ordinary data.
    if (buffer_.empty() && byte == kSyncByte) {
        // The user pressed reset again for a new attempt: the boot loader greets anew.
        inBootLoader_ = false;
        // The nested call counts the byte again, hence the decrement after it. syncs_ is not
        // reset, so a new attempt does not repeat the syncsBeforeReset wait.
        Take(byte);
        --received_;
        return;
    }
    buffer_.push_back(byte);
    // The first byte decides the length. An EEPROM packet has five bytes: mark, address, value, a
    // zero and the checksum. A code packet starts with the top address byte, which must be 0, then
    // two more address bytes, the length, one row of data and the checksum.
    if (buffer_.front() == kEepromPacketMark) {
        if (buffer_.size() == 5) Packet(true);
    } else if (buffer_.front() == 0x00) {
        if (buffer_.size() == 4 + kRowSize + 1) Packet(false);
    } else {
        faults_.push_back("packet starts with " + std::to_string(buffer_.front()));
        // Only this byte is dropped, without an answer; the next one is again taken as the start
        // of a packet.
        buffer_.clear();
    }
}

void BoardSimulator::Packet(bool eeprom) {
    unsigned sum = 0;
    for (std::uint8_t b : buffer_) sum += b;
    // The checksum byte is part of the sum, so an intact packet adds up to 0 modulo 256.
    bool good = (sum & 0xFF) == 0;
    if (!good) faults_.push_back("checksum");
    if (eeprom) {
        if (buffer_[3] != 0) faults_.push_back("EEPROM packet byte 3 not 0");
        if (good) {
            eeprom_[buffer_[1]] = buffer_[2];
            eepromAddresses_.push_back(buffer_[1]);
        }
    } else {
        // The address comes high byte first: 0x00, 0x01, 0x40 give 0x140.
        const std::uint32_t address = (std::uint32_t(buffer_[0]) << 16) | (std::uint32_t(buffer_[1]) << 8) | buffer_[2];
        if (buffer_[3] != kRowSize) faults_.push_back("length byte");
        if (address % kRowSize != 0) faults_.push_back("packet off a row boundary at " + std::to_string(address));
        if (address > ProgramLimit) faults_.push_back("packet over the boot loader at " + std::to_string(address));
        // A wrong length byte or a misaligned address is noted but the row is still stored; a bad
        // checksum or an address over the limit keeps it out.
        if (good && address <= ProgramLimit) {
            for (std::uint32_t k = 0; k < kRowSize && address + k < flash_.size(); ++k)
                flash_[address + k] = buffer_[4 + k];
            codeAddresses_.push_back(address);
        }
    }
    buffer_.clear();
    // Counted over code and EEPROM packets together, and not restarted by a new handshake. With
    // silentAfterPackets at 3, packets 0 to 2 are answered and packet 3 is the first without an
    // answer, though its data was stored.
    const int index = packets_++;
    if (options_.silentAfterPackets >= 0 && index >= options_.silentAfterPackets) return;
    // Apart from the chosen nackPacket, the checksum alone decides the answer; other faults show
    // up only in the fault list.
    Answer(index == options_.nackPacket ? 0x15 : (good ? kAckByte : 0x15));
}

std::vector<std::uint8_t> BoardSimulator::Flash() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return flash_;
}
std::vector<std::uint8_t> BoardSimulator::Eeprom() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return eeprom_;
}
std::vector<std::uint32_t> BoardSimulator::CodeAddresses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return codeAddresses_;
}
std::vector<int> BoardSimulator::EepromAddresses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return eepromAddresses_;
}
std::vector<std::string> BoardSimulator::Faults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
}
int BoardSimulator::Syncs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return syncs_;
}
std::size_t BoardSimulator::BytesReceived() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
    std::string line = ":";
    char part[16];
    // The sum covers length, both address bytes, type and data. Type 4 at address 0 with data 00
    // F0 sums to 0xF6, so the checksum is 0x0A and the line reads :0200000400F00A.
    unsigned sum = data.size() + (address >> 8) + (address & 0xFF) + type;
    std::snprintf(part, sizeof part, "%02X%04X%02X", unsigned(data.size()), unsigned(address), unsigned(type));
    line += part;
    for (std::uint8_t b : data) {
        std::snprintf(part, sizeof part, "%02X", unsigned(b));
        line += part;
        sum += b;
    }
    // The last mask turns 0x100 into 00 when the sum is already a multiple of 256.
    std::snprintf(part, sizeof part, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + part + "\n";
}

std::string HexText(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& records) {
    std::string text;
    // No upper half of a 32-bit address can equal this, so the first record gets an extended
    // address line even at address 0.
    std::uint32_t upper = 0xFFFFFFFF;
    for (const auto& [address, data] : records) {
        if ((address >> 16) != upper) {
            upper = address >> 16;
            text += HexRecord(4, 0, {std::uint8_t(upper >> 8), std::uint8_t(upper)});
        }
        // Data is not split: a record may hold at most 255 bytes and should not cross a 64 KB
        // boundary.
        text += HexRecord(0, std::uint16_t(address), data);
    }
    return text + ":00000001FF\n";
}

}  // namespace loadertest

namespace loadertest {

std::filesystem::path MakeGpasmHex(const std::filesystem::path& folder) {
    const auto source = testsupport::WriteFile(folder / "t.asm",
                                               "    LIST P=18F25K20, R=DEC\n"
                                               "    #include <p18f25k20.inc>\n"
                                               "    CONFIG FOSC = HS\n"
                                               "    ORG 0\n"
                                               "    goto start\n"
                                               "    ORG 0x40\n"
                                               "start:\n"
                                               "    movlw 5\n"
                                               "    bra start\n"
                                               "    ORG 0xF00000\n"
                                               "    DE 1, 2, 3, 0x41\n"
                                               "    END\n");
    const auto status = platform::RunProcess("/usr/bin/gpasm", {"-p18f25k20", source.string()},
                                             platform::ChildOutput::Null, nullptr, folder);
    if (!status.Succeeded()) return {};
    // gpasm names its output after the source and puts it beside it.
    return folder / "t.hex";
}

std::optional<platform::BusMessage> WaitForServer(loader::TMMClient& client, std::uint32_t code, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        auto m = client.Receive(50);
        // Messages that do not match are dropped, so a caller must wait for codes in the order
        // they arrive.
        if (m && m->name == loader::kServerMessage && m->wParam == code) return m;
    }
    return std::nullopt;
}

std::uint64_t JoinServer(loader::TMMClient& client) {
    // The server's handle is taken from its start message, so a client that missed that message
    // gets 0 after the time-out.
    auto started = WaitForServer(client, loader::kServerStarted);
    if (!started || !client.Register(started->lParam) || !WaitForServer(client, loader::kClientAccepted)) return 0;
    return started->lParam;
}

std::function<bool()> LoaderFlowStop(const BoardSimulator& board, std::chrono::milliseconds limit) {
    auto late = platform::AfterTimeLimit(limit);
    // The board is held by reference and must outlive the returned function.
    return [&board, late] { return !board.Faults().empty() || late(); };
}

std::string LoaderFlowFailure(const BoardSimulator& board, const platform::ProcessStatus& status) {
    if (!status.stopped) return {};
    std::string why = "the loader was stopped: ";
    const auto faults = board.Faults();
    if (faults.empty()) return why + "it did not end in time";
    why += "the board refused (";
    // Two faults give, for example, "the board refused (checksum, length byte)".
    for (std::size_t i = 0; i < faults.size(); ++i) why += (i ? ", " : "") + faults[i];
    return why + ")";
}

}  // namespace loadertest
