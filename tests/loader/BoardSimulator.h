#pragma once
// The board's side of the boot-loader protocol on a pseudo-terminal: answers the sync byte,
// checks every packet (length, checksum, row alignment, address range) and keeps what a
// well-behaved board would have written.
#include <atomic>
#include "loader/cMMServer.h"

#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loadertest {

struct SimulatorOptions {
    int syncsBeforeReset = 0;       // syncs that arrive before the user presses reset (no answer)
    bool silent = false;            // never answers anything
    bool answerZeros = false;       // answers every sync with 0x00 only
    std::uint8_t handshakeAck = 0;  // 0: the right acknowledgment byte
    int nackPacket = -1;            // the packet (counted from 0 over both phases) answered wrongly
    int silentAfterPackets = -1;    // stops answering after so many packets
    std::atomic<bool>* holdHandshake = nullptr;  // while set, syncs go unanswered
};


class BoardSimulator {
public:
    explicit BoardSimulator(SimulatorOptions options = {});
    ~BoardSimulator();

    bool ok() const { return master_ >= 0; }
    const std::string& PortPath() const { return slavePath_; }

    // What the board saw and kept (read after the download, or under the lock while it runs).
    std::vector<std::uint8_t> Flash() const;
    std::vector<std::uint8_t> Eeprom() const;
    std::vector<std::uint32_t> CodeAddresses() const;
    std::vector<int> EepromAddresses() const;
    std::vector<std::string> Faults() const;
    int Syncs() const;
    std::size_t BytesReceived() const;

private:
    void Run();
    void Take(std::uint8_t byte);
    void Answer(std::uint8_t byte);
    void Packet(bool eeprom);

    SimulatorOptions options_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    bool inBootLoader_ = false;
    int syncs_ = 0;
    int packets_ = 0;
    std::size_t received_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> flash_;
    std::vector<std::uint8_t> eeprom_;
    std::vector<std::uint32_t> codeAddresses_;
    std::vector<int> eepromAddresses_;
    std::vector<std::string> faults_;
};

// Writes an Intel HEX file with the given data records (address, bytes), in gpasm's form.
std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data);
std::string HexText(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& records);

}  // namespace loadertest

namespace loadertest {

// A tiny program assembled by gpasm in `folder`: a jump at 0 to 0x40, two instructions there,
// configuration words and four EEPROM bytes (1, 2, 3, 0x41). Returns the HEX file's path, empty
// when gpasm failed.
std::filesystem::path MakeGpasmHex(const std::filesystem::path& folder);

// A listener's waits: for a server message with `code`, and for a server to start, then
// registering with it (its handle; 0 when none came or it did not accept).
std::optional<platform::BusMessage> WaitForServer(loader::TMMClient& client, std::uint32_t code,
                                                  int timeoutMs = testsupport::kEventWaitMs);
std::uint64_t JoinServer(loader::TMMClient& client);

// The stop condition of a test's wait for a window flow's loader (WaitOrStop, RunProcessUntil):
// true once the board has refused something (the loader's window then stays open with the failure,
// as it does for a user) or `limit` has passed (far above any load: a refusal ends a failed flow
// at once).
std::function<bool()> LoaderFlowStop(const BoardSimulator& board, std::chrono::milliseconds limit = testsupport::kEventWait);
// What a stopped wait means: the board's faults, else the time-out; empty when the loader ended.
std::string LoaderFlowFailure(const BoardSimulator& board, const platform::ProcessStatus& status);

}  // namespace loadertest
