#include "loader/Download.h"

#include "loader/BoardProtocol.h"
#include "loader/ComPortList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace loader {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnnounce = "[loader]on";
constexpr const char* kTitle = "Tarvel18 Loader";
constexpr int kGaugeCodeMaximum = static_cast<int>(kBootLoaderEntry);

std::uint8_t Checksum(unsigned sum) { return static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF); }

std::string LowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string HexWord(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
    return buffer;
}

Download::Download(DownloadView& view, DownloadSettings settings)
    : view_(view), settings_(std::move(settings)) {}

Download::~Download() { CloseCom(); }

bool Download::FormActivate(const std::function<void(const std::string&)>& notify) {
    auto announce = [&] {
        if (notify) notify(kAnnounce);
    };
    announce();
    CloseCom();
    announce();
    HexPath = settings_.HexPath;
    view_.SetCaption(HexPath.empty() ? kTitle : LowerCase(fs::path(HexPath).filename().string()));
    Pump();
    std::error_code ec;
    // Anything that can be read counts: a pipe or a device as well as a file.
    HexFileFound = !HexPath.empty() && fs::exists(HexPath, ec) && !fs::is_directory(HexPath, ec);
    announce();
    Pump();
    // The file is read and checked before a port is looked for: a bad file is what the user has
    // to hear about, board or no board (the message line keeps the first failure), and a pipe
    // can be read only this once. The port is still looked up, for a Write after the file is
    // mended; without a good file no attempt starts by itself.
    HexReadResult hex;
    if (HexFileFound) hex = ReadHexFile(HexPath, ReadImages_);
    else hex.message = text::kNoHexFile;
    imagesRead_ = imagesFromStartUp_ = hex.ok;
    if (!hex.ok) DoError(hex.message);
    DelayMs(100);
    auto port = ResolveBoardPort(settings_.Port, nullptr, settings_.SysfsRoot);
    if (!port) {
        DoError(text::kNoBoard);
        return false;
    }
    BoardPortName_ = *port;
    return hex.ok;
}

void Download::StartUpTimerTimer() {
    // A success closes the window; after a failure it stays, so that the user can read why and
    // press Write again (a window that vanished either way would look like success).
    WriteButtonClick();
}

void Download::WriteButtonClick() {
    // The window handles its events while an attempt runs; a second Write pressed before the
    // button goes grey must not start an attempt inside the first.
    if (attemptRunning_) return;
    attemptRunning_ = true;
    ErrorShown = false;
    if (HexFileFound) {
        DisplayMessage("");
        StartDownloading(HexPath);
    } else {
        DoError(text::kNoHexFile);
        DownloadSucceeded_ = false;
    }
    attemptRunning_ = false;
    if (DownloadSucceeded_) {
        CloseCom();
        DelayMs(4);
        view_.CloseWindow();
    }
}

void Download::CloseButtonClick() {
    CancelRequested_ = true;
    closeRequested_ = true;
    view_.EnableWrite(true);
    view_.CloseWindow();
}

bool Download::StartDownloading(const std::string& hexPath) {
    DownloadSucceeded_ = true;
    view_.SetGaugeColour(GaugeColour::Lime);
    view_.SetGauge(0, kGaugeCodeMaximum);
    DisplayMessage(text::kScanning);
    // The whole file is read and checked here, before the port is opened: a file refused
    // half-way through the writing would leave the board with half a program.
    const HexReadResult hex = ReadProgram(hexPath);
    if (!hex.ok) {
        DoError(hex.message);
        return false;
    }
    if (!OpenCom(BoardPortName_)) return false;
    view_.EnableWrite(false);
    CancelRequested_ = closeRequested_.load();  // a Close pressed during the scan still counts

    // Pulse DTR. A port without modem lines simply has no pulse; the user's reset press does it.
    port_.SetDtr(false);
    DelayMs(20);
    port_.SetDtr(true);
    DelayMs(20);
    port_.SetDtr(false);

    DisplayMessage(text::kPressReset);
    if (!WaitForACK()) return false;

    view_.SetGaugeColour(GaugeColour::Lime);
    Pump();
    DisplayMessage(text::kWriting);
    FinishCodeImage(Images_);
    view_.SetGauge(0, kGaugeCodeMaximum);

    bool failed = !SendCodePhase();
    if (!failed && !CancelRequested_ && Images_.EepromSeen) failed = !SendEepromPhase();

    if (CancelRequested_) {
        DoError(text::kCancelled);
        return false;
    }
    if (failed) {
        DoError(text::kFailed);
        return false;
    }
    view_.SetGaugeColour(GaugeColour::Lime);
    view_.SetGauge(kGaugeCodeMaximum, kGaugeCodeMaximum);
    DisplayMessage(text::kSuccess);
    view_.EnableWrite(true);
    DownloadSucceeded_ = true;
    CloseCom();
    return true;
}

HexReadResult Download::ReadProgram(const std::string& hexPath) {
    Images_.Reset();
    const bool fromStartUp = std::exchange(imagesFromStartUp_, false);
    std::error_code ec;
    // A file is read again for a later attempt (it may have been rebuilt meanwhile); a pipe or a
    // device, which gives its text only once, keeps what the start-up read from it.
    if (!fromStartUp && (!imagesRead_ || fs::is_regular_file(hexPath, ec))) {
        const HexReadResult hex = ReadHexFile(hexPath, ReadImages_);
        imagesRead_ = hex.ok;
        if (!hex.ok) return hex;
    }
    Images_ = ReadImages_;
    HexReadResult ok;
    ok.ok = true;
    return ok;
}

void Download::Pump() {
    view_.ProcessEvents();
    if (closeRequested_) CloseCom();
}

bool Download::SendCodePhase() {
    const auto& code = Images_.CodeImage;
    // Whole rows at row boundaries: the boot loader erases a row before writing it, so a packet
    // that straddled two rows would erase bytes that no packet restores. The row at ProgramLimit
    // (with the copy of the program's reset vector) and the row at 0 (the jump into the boot
    // loader) are always filled, so always sent.
    for (std::uint32_t row = 0; row <= ProgramLimit && !CancelRequested_; row += kRowSize) {
        const auto begin = code.begin() + row;
        const bool filled = std::any_of(begin, begin + kRowSize, [](std::uint16_t s) { return !SlotEmpty(s); });
        if (!filled) {
            view_.SetGauge(static_cast<int>(row + kRowSize), kGaugeCodeMaximum);
            Pump();
            continue;
        }
        const std::uint8_t head[4] = {static_cast<std::uint8_t>(row >> 16), static_cast<std::uint8_t>(row >> 8),
                                      static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(kRowSize)};
        unsigned sum = 0;
        for (std::uint8_t b : head) {
            sum += b;
            WriteByte(b);
        }
        for (std::uint32_t k = 0; k < kRowSize; ++k) {
            const std::uint16_t slot = code[row + k];
            const std::uint8_t b = SlotEmpty(slot) ? 0xFF : static_cast<std::uint8_t>(slot);
            sum += b;
            WriteByte(b);
            view_.SetGauge(static_cast<int>(row + k + 1), kGaugeCodeMaximum);
            Pump();
        }
        WriteByte(Checksum(sum));
        if (ReadByte() != kAckByte) {
            DoError(text::kCodeFailed + HexWord(row + kRowSize));
            return false;
        }
    }
    return true;
}

bool Download::SendEepromPhase() {
    DisplayMessage(text::kEeprom);
    for (std::uint32_t e = 0; e < kEepromSlots && !CancelRequested_; ++e) {
        const std::uint16_t slot = Images_.EepromImage[e];
        const std::uint8_t value = SlotEmpty(slot) ? 0xFF : static_cast<std::uint8_t>(slot);
        const std::uint8_t packet[4] = {kEepromPacketMark, static_cast<std::uint8_t>(e), value, 0x00};
        unsigned sum = 0;
        for (int i = 0; i < 3; ++i) {
            sum += packet[i];
            WriteByte(packet[i]);
        }
        view_.SetGauge(static_cast<int>(e + 1), static_cast<int>(kEepromSlots));
        Pump();
        WriteByte(packet[3]);
        DelayMs(1);
        WriteByte(Checksum(sum + packet[3]));
        if (ReadByte() != kAckByte) {
            DoError(text::kEepromFailed + HexWord(e + 1));
            return false;
        }
    }
    return true;
}

bool Download::WaitForACK() {
    port_.Purge();
    bool answered = false;
    // No limit on the tries: the user has to reach the board's reset button first. Close (or
    // Ctrl-C in a terminal) ends the wait.
    while (!answered && !CancelRequested_) {
        WriteByte(kSyncByte);
        answered = ReadByte() != 0x00;
        if (!answered) Pump();
    }
    const std::uint8_t ack = answered ? ReadByte() : 0x00;
    if (ack != kAckByte && !CancelRequested_) {
        DoError(text::kBadResponse);
        return false;
    }
    if (CancelRequested_) {
        DoError(text::kCancelled);
        return false;
    }
    return true;
}

void Download::DoError(const std::string& message) {
    view_.EnableWrite(true);
    view_.EnableClose(true);
    DownloadSucceeded_ = false;
    view_.SetGaugeColour(GaugeColour::Red);
    if (!ErrorShown) {
        view_.ShowMessage(message);
        Pump();
        ErrorShown = true;
    }
    CloseCom();
}

void Download::DisplayMessage(const std::string& message) {
    view_.ShowMessage(message);
    Pump();
}

bool Download::OpenCom(const std::string& portName) {
    CloseCom();
    Pump();
    using R = platform::SerialPort::OpenResult;
    const R result = port_.Open(portName, kBaudRate);
    if (result == R::Ok) {
        port_.SetTimeouts(settings_.ByteTimeoutMs, settings_.ByteTimeoutMs);
        return true;
    }
    std::string message;
    switch (result) {
    case R::ReadSettings: message = "Problem Reading " + portName + " Parameters."; break;
    case R::WriteSettings: message = "Problem Writing " + portName + " Parameters."; break;
    case R::ClearBuffers: message = "Problem Clearing " + portName + " Buffers."; break;
    default: message = "Problem Opening Port " + portName; break;
    }
    // The system's reason matters here: on Linux it is mostly a missing right to the device.
    if (!port_.error().empty()) message += " (" + port_.error() + ")";
    DoError(message);
    return false;
}

void Download::CloseCom() { port_.Close(); }

int Download::WriteByte(std::uint8_t byte) { return port_.WriteByte(byte); }

std::uint8_t Download::ReadByte() { return port_.ReadByte().value_or(0x00); }

void Download::DelayMs(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < until);
}

}  // namespace loader
