#pragma once
// The in-circuit debugger: the worker that talks to the board's monitor (TICDThread) and the
// debugger object that owns the port, the model, the variables, the breakpoints and the line table
// (TICD). Commands start one short-lived worker; what it learns is reported through TICD's events
// once the worker has ended, on the thread that owns TICD (through `Post`).
#include "ide/shell/cICDModel.h"
#include "ide/shell/cICDSerialIn.h"
#include "ide/shell/cPortCom.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class Registry;
}

namespace ide {

// Error codes of a debugging session.
enum ICDError : int {
    ICD_OK = 0,
    ICD_ADDRESS_MISMATCH = 15,     // a position outside the line table
    ICD_PORT_CLOSED = 161,
    ICD_TIMEOUT = 162,
    ICD_ID_MISMATCH = 163,
    ICD_COMMUNICATION = 164,
    ICD_PORT_FAILURE = 165,        // the port stopped accepting bytes
    ICD_WORKER_FAILURE = 166,      // the worker ended on an unexpected failure
};

class TICDThread {
public:
    TPortCom* Port = nullptr;
    TICDModel* Model = nullptr;
    TICDSerialInLink* SerialIn = nullptr;
    bool DoHandshake = false, DoStep = false, DoReset = false, DoReadRAM = false, DoReadEEPROM = false;
    bool DoWriteRAM = false, DoWriteEEPROM = false;
    std::atomic<bool> DoRun{false};
    int StartAddress = 0;
    std::string WriteData;
    bool BankOptimise = true;
    // Waits of the serial-input exchange (ms); tests shorten nothing but may read them.
    int HandshakeMs = 1000, RetryMs = 500, ResetMs = 1000, DumpMs = 1000, WriteAckMs = 500;

    std::function<void(const std::string&)> OnSerialOutput;
    std::function<void(int)> OnPosition;
    std::function<void()> OnRAMRead, OnEEPROMRead, OnConnected, OnRAMWritten, OnEEPROMWritten;
    std::function<void(int)> OnError;
    std::function<void(int address, bool eeprom)> OnWriteUnacknowledged;

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Runs the requested stages once (on the calling thread).
    void Execute();
    // Decodes a position of 1 to 3 bytes, most significant first; other lengths give 0.
    static int PositionValue(const std::string& bytes);

private:
    bool Fire() const { return !terminated_; }
    std::string ReadCount(std::size_t count);
    std::string Collect(std::size_t count, int limitMs, bool exact);
    bool Send(const std::string& bytes);
    void StepAndRun();
    void AfterPosition(std::string bytes);
    bool Handshake();
    void ReadRAM();
    void ReadEEPROM();
    void Write(bool eeprom);

    std::atomic<bool> terminated_{false};
};

struct TICDLineItem {
    int Line = 0;
    std::string FileName;
};

class TICD {
public:
    TICD();
    ~TICD();

    TICDBreakpoint Breakpoints;
    TICDModel Model;
    TICDGPR Variables;
    std::unique_ptr<TPortCom> Port;
    std::vector<std::unique_ptr<TICDLineItem>> LineTable;
    std::string MonitorName = "QBSMonitor";
    std::atomic<int> ErrorCode{0};
    std::string SerialOutput;
    int PreviousLine = 0, CurrentLine = 0;
    bool BankOptimise = true;
    TICDSerialInLink* SerialIn = nullptr;
    // How long a worker waits for the target's replies (ms). A board answers well within them; a
    // target simulated on a busy machine may need longer, and its tests say so here.
    struct ReplyWaits {
        int HandshakeMs = 1000, RetryMs = 500, ResetMs = 1000, DumpMs = 1000, WriteAckMs = 500;
    } Waits;

    // How a finished worker's report reaches the owning thread. Unset: a queue that
    // ProcessPosted() empties (for a host without an event loop, and for tests).
    std::function<void(std::function<void()>)> Post;
    // Addresses written without acknowledgement during the last worker run.
    std::vector<std::pair<int, bool>> UnacknowledgedWrites;

    std::function<void(const TICDLineItem&)> OnPosition;
    std::function<void()> OnStart, OnClosed, OnConnected, OnRAMRead, OnEEPROMRead, OnThreadDone, OnSerialOutput;
    std::function<void(const std::string&)> OnWarning;

    // Settings: key "ICD" of the store, values PortNumber (the device path) and BankOptimise.
    void LoadSettings(platform::Registry& store);
    void SaveSettings(platform::Registry& store) const;
    void SetPortName(const std::string& name);
    const std::string& GetPortName() const { return portName_; }

    bool IsPortOpen() const { return Port && Port->IsOpen(); }
    bool IsBusy() const;
    int VariableCount() const { return Variables.Count(); }
    const TICDVariable* Variable(int i) const { return Variables.Item(i); }
    int BaudRate() const;
    int SPBRGValue() const;
    int TXSTAValue() const;
    void ClearLineTable() { LineTable.clear(); }

    // Opens the port at the program's baud rate; false with the reason in `error`.
    bool OpenPort(std::string* error);
    // Clears the error and fires OnStart.
    void Start();

    void Connect();
    void ResetTarget();
    void Run();
    void Step(bool readRAM, bool readEEPROM);
    void ReadRAM();
    void ReadEEPROM();
    void ReadAll();
    void WriteRAM(int address, const std::string& data);
    void WriteEEPROM(int address, const std::string& data);
    void StopRun();
    void Close();

    // Runs queued reports; waits up to `waitMs` for the first one. Answers how many ran.
    int ProcessPosted(int waitMs = 0);
    // Runs reports until no worker is busy (or `timeoutMs` passed); false on time-out.
    bool WaitIdle(int timeoutMs);

    // For the worker's handlers (also used by tests).
    void PositionReceived(int value);

private:
    struct Pending {
        bool set = false;
        int address = 0;
        std::string data;
    };
    TICDThread* NewWorker();
    // Starts a worker with the requests `requests` sets, unless the port is closed or one runs.
    bool Begin(const std::function<void(TICDThread&)>& requests);
    void Write(bool eeprom, int address, const std::string& data);
    void Launch();
    void ThreadDone(std::uint64_t generation);
    void PostToOwner(std::function<void()> fn);

    std::string portName_;
    std::unique_ptr<TICDThread> worker_;
    std::thread thread_;
    std::uint64_t generation_ = 0;
    Pending pendingRAM_, pendingEEPROM_;
    bool pendingReset_ = false;
    std::atomic<bool> ramWritten_{false}, eepromWritten_{false}, ramRead_{false}, eepromRead_{false}, connected_{false};
    std::atomic<const TICDLineItem*> currentEntry_{nullptr};
    std::mutex resultMutex_;
    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace ide
