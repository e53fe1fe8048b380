/*
 * Drives a debug target over a serial port, with a worker that exchanges one-letter commands on
 * its own thread and an owner that keeps settings, breakpoints and at most one worker. Begin sets
 * up a worker and launches it; its callbacks mostly leave flags and values behind. When it ends,
 * ThreadDone is passed to the owner through PostToOwner, joins the thread, starts queued work and
 * reports to the host. Without a Post hook the owner has to call ProcessPosted or WaitIdle, or the
 * finished worker keeps counting as busy. The port must be open before any request.
 */
#include "ide/shell/cICD.h"

#include "platform/Registry.h"

#include <exception>

namespace ide {

// ---- worker ------------------------------------------------------------------------------------

int TICDThread::PositionValue(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > 3) return 0;
    int value = 0;
    for (char c : bytes) value = value * 256 + static_cast<unsigned char>(c);
    return value;
}

// A failed byte throws, which abandons the rest of the run; Execute catches it and turns it into
// an error code. The result is therefore never false.
bool TICDThread::Send(const std::string& bytes) {
    for (char c : bytes)
        if (!Port->WriteChar(std::string(1, c))) throw std::runtime_error("port write failed");
    return true;
}

// Reads until `count` bytes arrived; no time limit, only termination ends the wait.
std::string TICDThread::ReadCount(std::size_t count) {
    std::string bytes;
    // Waiting in slices of 50 ms lets termination be noticed soon. Bytes are taken singly, so
    // those beyond `count` stay in the port for the next read. A closed port also ends the loop,
    // so callers must check the size of what they get.
    while (bytes.size() < count && !terminated_) {
        if (!Port->IsOpen()) break;
        if (Port->WaitInput(50)) bytes += Port->ReadByte();
    }
    return bytes;
}

// Appends what arrives until `count` bytes (at least, or exactly when `exact`) or `limitMs` passed.
std::string TICDThread::Collect(std::size_t count, int limitMs, bool exact) {
    std::string bytes;
    const std::uint32_t start = MillisecondClock();
    while (!terminated_) {
        // ReadAvailable may bring more than was asked for. With `exact`, a surplus can never match
        // the count again, so collecting goes on until the time limit and the caller receives a
        // reply of the wrong length.
        if (exact ? bytes.size() == count : bytes.size() >= count) break;
        // The unsigned subtraction gives the right elapsed time even when the millisecond clock
        // wraps round to zero between the two readings.
        const int left = limitMs - static_cast<int>(MillisecondClock() - start);
        if (left <= 0) break;
        if (Port->WaitInput(std::min(left, 20))) bytes += Port->ReadAvailable();
    }
    return bytes;
}

// Carries out the requested jobs in a fixed order: step or run, handshake, reset, memory reads,
// memory writes. A failed handshake or an unanswered reset clears `ok`, which skips the jobs after
// it.
void TICDThread::Execute() {
    try {
        if (!Port || !Port->IsOpen()) {
            if (OnError) OnError(ICD_PORT_CLOSED);
            return;
        }
        bool ok = true;
        // A step is a run with a budget of one exchange, and the loop in StepAndRun needs DoRun
        // set to start.
        if (DoStep) DoRun = true;
        if (DoStep || DoRun) StepAndRun();
        if (DoHandshake) ok = Handshake();
        if (DoReset && ok && !terminated_) {
            Send("r");
            const std::string reply = Collect(static_cast<std::size_t>(Model->PositionWidth()), ResetMs, false);
            if (reply.empty()) ok = false;
            else if (OnPosition && Fire()) OnPosition(PositionValue(reply));
        }
        if (DoReadRAM && ok && !terminated_ && Model) ReadRAM();
        if (DoReadEEPROM && ok && !terminated_ && Model) ReadEEPROM();
        if (DoWriteRAM && ok && !terminated_ && Model) Write(false);
        if (DoWriteEEPROM && ok && !terminated_ && Model) Write(true);
    } catch (const std::exception&) {
        // A failure of the port (or anything else) must reach the user, never end the run quietly.
        if (OnError) OnError(Port && Port->IsOpen() ? ICD_PORT_FAILURE : ICD_PORT_CLOSED);
    }
}

// Each "s" makes one exchange, answered by a position or by a marker of the same width. A run
// makes at most 100 exchanges per worker, a step one. Clearing DoRun, as StopRun does at a
// breakpoint, ends the loop before the next exchange.
void TICDThread::StepAndRun() {
    const std::size_t p = static_cast<std::size_t>(Model->PositionWidth());
    int budget = DoStep ? 1 : 100;
    while (!terminated_ && DoRun && budget > 0) {
        Port->Purge();
        Send("s");
        std::string bytes = ReadCount(p);
        if (bytes.size() == p) {
            if (bytes == Model->InputMarker()) {
                budget = 0;  // the run ends after this exchange
                std::string position = ReadCount(p);
                if (position.size() == p && OnPosition && Fire()) OnPosition(PositionValue(position));
                // The target is now waiting for serial input. Characters are passed on one per
                // round until the target sends something, which shows that it has gone on.
                Send("s");
                if (SerialIn) SerialIn->BeginWaiting();
                int idle = 0;
                while (!Port->HasInput() && !terminated_) {
                    const std::string next = SerialIn ? SerialIn->NextChar() : std::string();
                    if (!next.empty()) {
                        Send(next);
                        SerialIn->CharSent();
                    } else if (++idle > 25 && !terminated_) {
                        idle = 0;
                        if (SerialIn) {
                            if (SerialIn->IsHidden() && (SerialIn->IsPausedWithText() || !SerialIn->IsLoopingWithText()))
                                SerialIn->RequestShow();
                            SerialIn->PollWaiting();
                        }
                    }
                    SleepMs(20);
                }
                if (SerialIn) SerialIn->EndWaiting();
                // Asked to stop while the target still waits: end its input with zeros.
                for (int i = 0; terminated_ && !Port->HasInput() && i < 51; ++i) {
                    Port->WriteChar(std::string(1, '\0'));
                    SleepMs(20);
                }
                // The answer after the input replaces the marker in `bytes`, so AfterPosition
                // below handles it like any other reply, including an output marker. After
                // termination ReadCount returns nothing and the loop ends through `continue`.
                bytes = ReadCount(p);
                if (bytes.size() != p) {
                    --budget;
                    continue;
                }
            }
            AfterPosition(bytes);
            if (bytes == Model->OutputMarker()) budget = 0;
        }
        --budget;
    }
}

// Handles the reply to a step. A plain position is reported at once; after an output marker the
// target sends its text, the terminator and then the position, which are read here in that order.
void TICDThread::AfterPosition(std::string bytes) {
    const std::size_t p = static_cast<std::size_t>(Model->PositionWidth());
    if (bytes != Model->OutputMarker()) {
        if (OnPosition && Fire()) OnPosition(PositionValue(bytes));
        return;
    }
    const std::string terminator = Model->OutputTerminator();
    std::string text;
    bool found = false;
    while (!terminated_) {
        // Reading single bytes stops right behind the terminator, so the position that follows it
        // is still in the port for the next ReadCount.
        const std::string c = ReadCount(1);
        if (c.empty()) break;
        text += c;
        if (text.size() >= terminator.size() && text.compare(text.size() - terminator.size(), terminator.size(), terminator) == 0) {
            found = true;
            break;
        }
    }
    if (found && OnSerialOutput && Fire()) OnSerialOutput(text.substr(0, text.size() - terminator.size()));
    const std::string position = ReadCount(p);
    if (position.size() == p && OnPosition && Fire()) OnPosition(PositionValue(position));
}

// Asks for the six-character identification and compares it with the model's. A short reply gets
// one more try after DTR has been set and cleared; if that fails too, the error is a timeout
// whatever came back. A full but wrong first reply isn't retried: hexadecimal text means another
// identification, anything else a communication error.
bool TICDThread::Handshake() {
    const std::string& code = Model->IdentificationCode;
    Port->Purge();
    Send("h");
    std::string reply = Collect(6, HandshakeMs, false);
    if (reply == code) {
        if (OnConnected && Fire()) OnConnected();
        return true;
    }
    if (reply.size() < 6 && !terminated_) {
        Port->Escape(TPortCom::SETDTR);
        SleepMs(250);
        Port->Escape(TPortCom::CLRDTR);
        SleepMs(250);
        // Drops whatever arrived late or during the DTR change, so that it can't be taken for the
        // start of the second reply.
        Port->Purge();
        Send("h");
        reply = Collect(6, RetryMs, false);
        if (reply == code) {
            if (OnConnected && Fire()) OnConnected();
            return true;
        }
        if (OnError && Fire()) OnError(ICD_TIMEOUT);
        return false;
    }
    if (terminated_) return false;
    if (OnError && Fire()) OnError(IsHexText(reply) ? ICD_ID_MISMATCH : ICD_COMMUNICATION);
    return false;
}

void TICDThread::ReadRAM() {
    for (const TICDRangeItem& range : Model->RAMRanges) {
        if (terminated_) break;
        // With BankOptimise on, ranges that hold no variables are skipped to save transfer time;
        // their stored values and fresh marks are left alone.
        if (!range.Enabled || (BankOptimise && !range.HasVariables1 && !range.HasVariables2)) continue;
        Send(std::string{'d', static_cast<char>(range.First & 0xFF), static_cast<char>(range.Last & 0xFF),
                         static_cast<char>(range.Bank & 0xFF)});
        // Both ends are included, so a range from 0x20 to 0x7F expects 96 bytes.
        const auto n = static_cast<std::size_t>(range.Last - range.First + 1);
        const std::string reply = Collect(n, DumpMs, true);
        Port->Purge();
        if (!Model->StoreRAM(reply, range.First, range.Last)) {
            // Old values must not pass as current: the range is marked unread.
            for (int a = range.First; a <= range.Last; ++a) Model->SetRAMFresh(a, false);
            // The first reply that can't be stored ends the reading; later ranges keep their
            // earlier marks, and OnRAMRead is still called.
            break;
        }
        for (int a = range.First; a <= range.Last; ++a) Model->SetRAMFresh(a, true);
    }
    if (OnRAMRead && Fire()) OnRAMRead();
}

void TICDThread::ReadEEPROM() {
    const int size = Model->EEPROMSize();
    auto block = [&](int k, int count) {
        // The count is sent less one, because 256 doesn't fit in a byte while 255 does. The last
        // byte has its top bit set, which separates EEPROM blocks from RAM banks, and carries the
        // block number.
        Send(std::string{'d', 0, static_cast<char>(count - 1), static_cast<char>(0x80 + k)});
        const std::string reply = Collect(static_cast<std::size_t>(count), DumpMs, true);
        Port->Purge();
        const bool stored = Model->StoreEEPROM(reply, k * 256, k * 256 + count - 1);
        for (int a = k * 256; a < k * 256 + count; ++a) Model->SetEEPROMFresh(a, stored);
    };
    // Whole blocks of 256 come first, then the remainder: a size of 1000 gives blocks 0 to 2 and a
    // fourth of 232 bytes at 768 to 999. A block that fails is marked unread and the next one is
    // still tried.
    for (int k = 0; k < size / 256 && !terminated_; ++k) block(k, 256);
    if (size % 256 > 0 && !terminated_) block(size / 256, size % 256);
    if (OnEEPROMRead && Fire()) OnEEPROMRead();
}

// Sends the bytes one at a time to rising addresses, each waiting for its own acknowledgement. A
// missing one is noted through OnWriteUnacknowledged and writing goes on; EEPROM data beyond the
// memory's end is dropped.
void TICDThread::Write(bool eeprom) {
    if (!eeprom) Port->Purge();
    int address = StartAddress;
    for (char value : WriteData) {
        if (terminated_) break;
        if (eeprom && address >= Model->EEPROMSize()) break;
        // The top bit of the high byte selects EEPROM: address 0x0123 goes out as 0x01 0x23 for
        // RAM and as 0x81 0x23 for EEPROM.
        const int high = ((address >> 8) & 0xFF) | (eeprom ? 0x80 : 0);
        Send(std::string{'w', static_cast<char>(high), static_cast<char>(address & 0xFF), value});
        std::string last;
        const std::uint32_t start = MillisecondClock();
        while (last != "\xFF" && !terminated_) {
            const int left = WriteAckMs - static_cast<int>(MillisecondClock() - start);
            if (left <= 0) break;
            if (Port->WaitInput(std::min(left, 20))) {
                const std::string got = Port->ReadAvailable();
                // Only the latest chunk is kept, and it counts as the acknowledgement when it is
                // exactly one 0xFF byte.
                if (!got.empty()) last = got;
            }
        }
        Port->Purge();
        if (last != "\xFF" && !terminated_ && OnWriteUnacknowledged) OnWriteUnacknowledged(address, eeprom);
        ++address;
    }
    if (eeprom) {
        if (OnEEPROMWritten && Fire()) OnEEPROMWritten();
    } else if (OnRAMWritten && Fire()) {
        OnRAMWritten();
    }
}

// ---- debugger ----------------------------------------------------------------------------------

TICD::TICD() : Port(std::make_unique<TPortCom>()) {}

// Close joins the worker thread, since destroying a std::thread that is still joinable ends the
// program. It may still call OnClosed, so whatever that handler uses has to outlive this object.
TICD::~TICD() {
    Close();
}

namespace {
const char kKey[] = "ICD";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

void TICD::LoadSettings(platform::Registry& store) {
    if (!store.KeyExists(kKey)) return;
    if (store.ValueExists(kKey, "PortNumber")) {
        const auto name = store.ReadString(kKey, "PortNumber");
        // A port value that exists but can't be read as text ends the loading, so BankOptimise
        // keeps its current value too.
        if (!name) return;
        SetPortName(*name);
    }
    if (const auto bank = store.ReadBool(kKey, "BankOptimise")) BankOptimise = *bank;
}

void TICD::SaveSettings(platform::Registry& store) const {
    store.WriteString(kKey, "PortNumber", portName_);
    store.WriteBool(kKey, "BankOptimise", BankOptimise);
}

// A name that is blank after trimming is ignored and the previous port stays set.
void TICD::SetPortName(const std::string& name) {
    const std::string trimmed = Trim(name);
    if (!trimmed.empty()) portName_ = trimmed;
}

bool TICD::IsBusy() const { return worker_ != nullptr; }

// Zero means that the model has no serial setting for the chosen oscillator; OpenPort relies on
// this to refuse such a choice.
int TICD::BaudRate() const {
    const auto* s = Model.FindSerialSetting(Variables.OSC);
    return s ? s->BaudRate : 0;
}
int TICD::SPBRGValue() const {
    const auto* s = Model.FindSerialSetting(Variables.OSC);
    return s ? s->SPBRG : 0;
}
int TICD::TXSTAValue() const {
    const auto* s = Model.FindSerialSetting(Variables.OSC);
    return s ? s->TXSTA : 0;
}

bool TICD::OpenPort(std::string* error) {
    const int baud = BaudRate();
    if (portName_.empty()) {
        if (error) *error = "no serial port is set for the ICD";
        return false;
    }
    if (baud == 0) {
        if (error) *error = "no serial setting for OSC " + std::to_string(Variables.OSC);
        return false;
    }
    if (!Port->Open(portName_, static_cast<unsigned>(baud))) {
        if (error) *error = portName_ + ": " + Port->error();
        return false;
    }
    return true;
}

void TICD::Start() {
    ErrorCode = 0;
    CurrentLine = PreviousLine = 0;
    UnacknowledgedWrites.clear();
    if (OnStart) OnStart();
}

// Hands the worker copies of the settings and pointers to the shared model and port. The callbacks
// set here run on the worker thread, so most only leave a flag or value that ThreadDone later
// turns into a host event.
TICDThread* TICD::NewWorker() {
    worker_ = std::make_unique<TICDThread>();
    TICDThread* w = worker_.get();
    w->BankOptimise = BankOptimise;
    w->HandshakeMs = Waits.HandshakeMs;
    w->RetryMs = Waits.RetryMs;
    w->ResetMs = Waits.ResetMs;
    w->DumpMs = Waits.DumpMs;
    w->WriteAckMs = Waits.WriteAckMs;
    w->Model = &Model;
    w->Port = Port.get();
    w->SerialIn = SerialIn;
    w->OnPosition = [this](int value) { PositionReceived(value); };
    w->OnRAMRead = [this] { ramRead_ = true; };
    w->OnEEPROMRead = [this] { eepromRead_ = true; };
    w->OnError = [this](int code) { ErrorCode = code; };
    w->OnConnected = [this] { connected_ = true; };
    w->OnSerialOutput = [this](const std::string& text) {
        {
            std::lock_guard lock(resultMutex_);
            SerialOutput = text;
        }
        // Called on the worker thread, unlike the events raised from ThreadDone. The lock has been
        // released by then, so a handler can take it to read SerialOutput.
        if (OnSerialOutput) OnSerialOutput();
    };
    w->OnRAMWritten = [this] { ramWritten_ = true; };
    w->OnEEPROMWritten = [this] { eepromWritten_ = true; };
    w->OnWriteUnacknowledged = [this](int address, bool eeprom) {
        std::lock_guard lock(resultMutex_);
        UnacknowledgedWrites.emplace_back(address, eeprom);
    };
    return w;
}

void TICD::Launch() {
    // Each run gets its own number, which its final report carries, so ThreadDone can tell a late
    // report of an earlier worker from that of the current one.
    const std::uint64_t generation = ++generation_;
    TICDThread* w = worker_.get();
    thread_ = std::thread([this, w, generation] {
        w->Execute();
        PostToOwner([this, generation] { ThreadDone(generation); });
    });
}

void TICD::PostToOwner(std::function<void()> fn) {
    if (Post) {
        Post(std::move(fn));
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(fn));
    }
    queueCv_.notify_all();
}

int TICD::ProcessPosted(int waitMs) {
    std::deque<std::function<void()>> batch;
    {
        std::unique_lock lock(queueMutex_);
        if (queue_.empty() && waitMs > 0) queueCv_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !queue_.empty(); });
        // Swapping the queue out lets the functions run without the lock, so they can post again;
        // what they add waits for the next call.
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

// IsBusy turns false only when ThreadDone has run, so posted functions are processed while
// waiting. Work that ThreadDone starts from the queue is waited for as well, within the same time
// limit.
bool TICD::WaitIdle(int timeoutMs) {
    const std::uint32_t start = MillisecondClock();
    while (IsBusy()) {
        if (static_cast<int>(MillisecondClock() - start) > timeoutMs) return false;
        ProcessPosted(20);
    }
    ProcessPosted(0);
    return true;
}

// The requests are filled in before the thread starts, so the worker sees them complete. Returns
// false without starting anything when the port is closed or a worker exists.
bool TICD::Begin(const std::function<void(TICDThread&)>& requests) {
    if (!IsPortOpen() || worker_) return false;
    requests(*NewWorker());
    Launch();
    return true;
}

void TICD::Connect() {
    Begin([](TICDThread& w) { w.DoHandshake = w.DoReset = w.DoReadRAM = w.DoReadEEPROM = true; });
}

// During a run the reset is only remembered, and ThreadDone calls this again. The mark is cleared
// only once a worker has really started.
void TICD::ResetTarget() {
    if (IsPortOpen() && worker_) {
        pendingReset_ = true;
        return;
    }
    if (Begin([](TICDThread& w) { w.DoReset = w.DoReadRAM = w.DoReadEEPROM = true; })) pendingReset_ = false;
}

void TICD::Run() {
    Begin([](TICDThread& w) { w.DoRun = true; });
}

void TICD::Step(bool readRAM, bool readEEPROM) {
    Begin([&](TICDThread& w) {
        w.DoStep = true;
        w.DoReadRAM = readRAM;
        w.DoReadEEPROM = readEEPROM;
    });
}

void TICD::ReadRAM() {
    Begin([](TICDThread& w) { w.DoReadRAM = true; });
}

void TICD::ReadEEPROM() {
    Begin([](TICDThread& w) { w.DoReadEEPROM = true; });
}

void TICD::ReadAll() {
    Begin([](TICDThread& w) { w.DoReadRAM = w.DoReadEEPROM = true; });
}

// While a worker runs, the data waits in one slot per memory kind. The slot is emptied inside the
// request, so it survives if Begin refuses.
void TICD::Write(bool eeprom, int address, const std::string& data) {
    Pending& pending = eeprom ? pendingEEPROM_ : pendingRAM_;
    if (IsPortOpen() && worker_) {
        pending = {true, address, data};  // a later write of the same kind replaces it
        return;
    }
    Begin([&](TICDThread& w) {
        (eeprom ? eepromWritten_ : ramWritten_) = false;
        pending = {};
        (eeprom ? w.DoWriteEEPROM : w.DoWriteRAM) = true;
        w.StartAddress = address;
        w.WriteData = data;
    });
}

void TICD::WriteRAM(int address, const std::string& data) { Write(false, address, data); }
void TICD::WriteEEPROM(int address, const std::string& data) { Write(true, address, data); }

void TICD::StopRun() {
    if (worker_) worker_->DoRun = false;
}

// Runs on the worker thread and looks the position up as an index in LineTable. Only the latest
// entry is kept for the host, so a run reports its last position, not those passed on the way.
void TICD::PositionReceived(int value) {
    if (value < 0 || value >= static_cast<int>(LineTable.size()) || !LineTable[static_cast<std::size_t>(value)]) {
        ErrorCode = ICD_ADDRESS_MISMATCH;
        return;
    }
    const TICDLineItem* entry = LineTable[static_cast<std::size_t>(value)].get();
    PreviousLine = CurrentLine;
    CurrentLine = entry->Line;
    currentEntry_ = entry;
    bool stop = false;
    Breakpoints.Update(entry->FileName, entry->Line, [&](TICDBreakpointItem& bp) {
        if (bp.PassCount == 0) {
            bp.Hit = true;
            stop = true;
            return;
        }
        // With a PassCount of 3, visits 1 and 2 pass and the third stops. CountAgain then restarts
        // the count, so the sixth stops next; without it each later visit stops too, and HitCount
        // is held at 4 so that it can't grow without limit.
        ++bp.HitCount;
        if (bp.HitCount == bp.PassCount) {
            stop = true;
            if (bp.CountAgain) bp.HitCount = 0;
            bp.Hit = true;
        } else if (bp.HitCount > bp.PassCount) {
            bp.HitCount = bp.PassCount + 1;
            stop = true;
            bp.Hit = true;
        }
    });
    if (stop) StopRun();
}

// Has to run on the owner's thread, because it joins the worker's. The worker is removed before
// anything else, as Begin refuses new work while one exists.
void TICD::ThreadDone(std::uint64_t generation) {
    if (!worker_ || generation != generation_) return;
    if (thread_.joinable()) thread_.join();
    worker_.reset();
    std::vector<std::pair<int, bool>> unacknowledged;
    {
        std::lock_guard lock(resultMutex_);
        unacknowledged.swap(UnacknowledgedWrites);
    }
    // The reset goes first. If it starts a worker, the writes below find the object busy and go
    // back into their slots until the next ThreadDone.
    if (pendingReset_) ResetTarget();
    if (pendingRAM_.set) {
        // The copy is needed: Write takes the data by reference and empties the slot before it
        // reads the data, so passing the slot's own string would write nothing.
        const Pending p = pendingRAM_;
        WriteRAM(p.address, p.data);
    } else if (ramWritten_) {
        ramWritten_ = false;
        ReadRAM();
    }
    if (pendingEEPROM_.set) {
        const Pending p = pendingEEPROM_;
        WriteEEPROM(p.address, p.data);
    } else if (eepromWritten_) {
        eepromWritten_ = false;
        ReadEEPROM();
    }
    // Taking the entry and clearing it in one step reports each position once, even if a worker
    // started above is already delivering new ones.
    if (const TICDLineItem* entry = currentEntry_.exchange(nullptr)) {
        if (OnPosition) OnPosition(*entry);
    }
    if (ramRead_.exchange(false) && OnRAMRead) OnRAMRead();
    if (eepromRead_.exchange(false) && OnEEPROMRead) OnEEPROMRead();
    if (connected_.exchange(false) && OnConnected) OnConnected();
    if (!unacknowledged.empty() && OnWarning) {
        std::string text = "The target did not acknowledge the write to";
        for (const auto& [address, eeprom] : unacknowledged) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %s $%04X", eeprom ? "EEPROM" : "RAM", address);
            text += buffer;
        }
        OnWarning(text);
    }
    if (OnThreadDone) OnThreadDone();
}

void TICD::Close() {
    // An error always reaches the host, even when it closed the port before anything ran.
    const bool active = worker_ != nullptr || IsPortOpen() || ErrorCode != 0;
    if (worker_) {
        // The worker uses the port, so it must have ended before the port is closed below.
        // Termination cuts its waits short, which lets the join return.
        worker_->Terminate();
        if (thread_.joinable()) thread_.join();
        worker_.reset();
        ++generation_;  // a report still queued from it is dropped
    }
    if (Port) Port->Close();
    // Queued work is dropped, so it can't run against a port that is opened later.
    pendingReset_ = false;
    pendingRAM_ = pendingEEPROM_ = {};
    if (active && OnClosed) OnClosed();
}

}  // namespace ide
