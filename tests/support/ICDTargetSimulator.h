#pragma once
// The board's debugging monitor played on a pseudo-terminal, for the in-circuit debugger's tests.
// The program under test is either a script of steps or a real program run in gpsim (a separate
// engine); the monitor's commands (h, r, s, d, w) are answered over the pty and every command byte
// is recorded.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ICDScriptStep {
    enum Kind { Position, Output, Input } kind = Position;
    int position = 0;
    std::string text;      // Output: the text the program prints
    int inputCount = 0;    // Input: bytes the program reads (a 00 ends the wait sooner)
    int next = 0;          // Input: the position after the input
};

// What runs the program: answers reset and step with a position (-1: silent), and holds RAM.
class ICDEngine {
public:
    virtual ~ICDEngine() = default;
    virtual int Reset() = 0;
    virtual int Step() = 0;
    virtual std::uint8_t ReadRAM(int address) = 0;
    virtual void WriteRAM(int address, std::uint8_t value) = 0;
    virtual std::vector<std::uint8_t> ReadRange(int first, int count) {
        std::vector<std::uint8_t> bytes;
        for (int a = first; a < first + count; ++a) bytes.push_back(ReadRAM(a));
        return bytes;
    }
};

struct ICDSimOptions {
    std::string code = "0A1B2C";   // the identification code the monitor answers to "h"
    std::string handshakeReply;     // answered instead of the code when not empty
    int silentHandshakes = 0;       // "h" commands left unanswered first (-1: all of them)
    bool piecewise = false;         // the handshake reply comes in three delayed pieces
    int positionWidth = 2;
    std::vector<ICDScriptStep> script;
    int shortDumpBank = -1;         // a dump of this bank byte answers one byte short
    int silentDumpBank = -1;        // a dump of this bank byte is not answered
    int noAckAddress = -1;          // a write to this address (hi << 8 | lo) gets no FF
};

class ICDTargetSimulator {
public:
    explicit ICDTargetSimulator(ICDSimOptions options, std::unique_ptr<ICDEngine> engine = nullptr);
    ~ICDTargetSimulator();

    bool ok() const { return master_ >= 0; }
    const std::string& PortPath() const { return slavePath_; }

    // Every command with its argument bytes, in order ("s" and the input bytes of an exchange
    // are recorded as they came).
    std::vector<std::vector<std::uint8_t>> Commands() const;
    std::vector<std::uint8_t> InputReceived() const;
    std::vector<std::uint8_t> Ram() const;
    std::vector<std::uint8_t> Eeprom() const;
    void SetRam(int address, std::uint8_t value);
    void SetEeprom(int address, std::uint8_t value);
    int Handshakes() const;
    void ClearCommands();

private:
    void Run();
    bool ReadByte(std::uint8_t* byte, int timeoutMs);
    void Send(const std::string& bytes);
    std::string Position(int value) const;
    void Handle(std::uint8_t command);
    void ScriptStep();

    ICDSimOptions options_;
    std::unique_ptr<ICDEngine> engine_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> commands_;
    std::vector<std::uint8_t> input_;
    std::vector<std::uint8_t> ram_ = std::vector<std::uint8_t>(4096, 0);
    std::vector<std::uint8_t> eeprom_ = std::vector<std::uint8_t>(1024, 0);
    int handshakes_ = 0;
    std::size_t scriptIndex_ = 0;
};

// Runs an ICD build's HEX in gpsim (as p18f2520, `gpsim -i` over pipes): each step runs to the next
// of `lineAddresses` and answers its index; RAM is read and written through gpsim's reg().
std::unique_ptr<ICDEngine> MakeGpsimEngine(const std::string& hexPath, const std::vector<std::uint32_t>& lineAddresses);

}  // namespace testsupport
