#pragma once
// One run of the board loader: the start-up, the Write and Close commands, one download attempt
// and the boot-loader protocol. The window (or the terminal) is reached through DownloadView;
// everything here runs without a display.
#include "loader/HexImage.h"
#include "platform/SerialPort.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace loader {

enum class GaugeColour { Lime, Red };

// What the download needs of its window.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text) = 0;  // the message line
    virtual void SetGauge(int position, int maximum) = 0;
    virtual void SetGaugeColour(GaugeColour colour) = 0;
    virtual void EnableWrite(bool enabled) = 0;
    virtual void EnableClose(bool enabled) = 0;
    virtual void CloseWindow() = 0;
    // Lets the window handle what is pending (repaint, the Close button, the channel's requests).
    virtual void ProcessEvents() = 0;
};

// The messages a run can show.
namespace text {
inline constexpr const char* kSearching = "Searching for Tarvel18 Port";
inline constexpr const char* kNoBoard = "Cannot find the Tarvel18";
inline constexpr const char* kNoHexFile = "Cannot Read HEX file.";
inline constexpr const char* kScanning = "Scanning HEX File";
inline constexpr const char* kPressReset = "Press Reset on the Tarvel18";
inline constexpr const char* kWriting = "Writing Program to Tarvel18";
inline constexpr const char* kEeprom = "Programming Eeprom Memory";
inline constexpr const char* kSuccess = "Program Written Successfully";
inline constexpr const char* kCancelled = "Download Cancelled";
inline constexpr const char* kFailed = "Download Failed";
inline constexpr const char* kBadResponse = "Invalid Response from Tarvel18";
inline constexpr const char* kCodeFailed = "Download failed at Code address $";
inline constexpr const char* kEepromFailed = "Download failed at Eeprom address $";
}  // namespace text

struct DownloadSettings {
    std::string HexPath;                   // the HEX file (empty: none given)
    std::string Port;                      // the port named by --port or TARVEL_LOADER_PORT
    std::filesystem::path SysfsRoot = "/sys";
    int ByteTimeoutMs = 200;               // one single-byte read or write
};

class Download {
public:
    Download(DownloadView& view, DownloadSettings settings);
    ~Download();

    // Announces the loader with `notify` (the channel's AddMessage) three times, reads and checks
    // the HEX file (a bad or missing one ends the start-up with its message) and then looks up
    // the board's port. True when the port is known: the caller then starts
    // the first attempt (StartUpTimerTimer) once its window is up.
    bool FormActivate(const std::function<void(const std::string&)>& notify);
    // The automatic first attempt.
    void StartUpTimerTimer();
    // The Write command: one attempt on emptied images; closes the window after a success.
    void WriteButtonClick();
    // The Close command: cancels a running attempt and closes the window; the port is closed
    // as soon as the attempt underneath gets control back.
    void CloseButtonClick();
    void FormClose() { CloseCom(); }

    // One attempt; true when the board has the program.
    bool StartDownloading(const std::string& hexPath);
    // The handshake with the boot loader.
    bool WaitForACK();

    void DoError(const std::string& message);
    void DisplayMessage(const std::string& message);

    // The serial port.
    bool OpenCom(const std::string& portName);
    void CloseCom();
    int WriteByte(std::uint8_t byte);
    std::uint8_t ReadByte();  // 0x00 when nothing came within the time-out
    void DelayMs(int milliseconds);

    bool DownloadSucceeded() const { return DownloadSucceeded_; }
    bool Cancelled() const { return CancelRequested_; }
    const std::string& BoardPortName() const { return BoardPortName_; }
    const MemoryImages& Images() const { return Images_; }
    // Cancels from outside the window (Ctrl-C in a terminal, a test).
    void RequestCancel() { CancelRequested_ = true; }

private:
    // The check pass of an attempt: fills Images_ from the HEX file.
    HexReadResult ReadProgram(const std::string& hexPath);
    bool SendCodePhase();
    bool SendEepromPhase();
    // Lets the window handle its events; a Close pressed meanwhile closes the port here, on the
    // thread that uses it.
    void Pump();

    DownloadView& view_;
    DownloadSettings settings_;
    platform::SerialPort port_;
    MemoryImages Images_;
    // What the last check pass read, before FinishCodeImage rearranged it for sending.
    MemoryImages ReadImages_;
    // The first attempt sends what FormActivate read, without reading the file again.
    bool imagesFromStartUp_ = false;
    bool imagesRead_ = false;  // ReadImages_ holds a checked program
    std::string HexPath;
    std::string BoardPortName_;
    bool HexFileFound = false;
    std::atomic<bool> CancelRequested_{false};
    std::atomic<bool> closeRequested_{false};
    bool DownloadSucceeded_ = false;
    bool ErrorShown = false;
    bool attemptRunning_ = false;
};

// Four upper-case hexadecimal digits, as the failure messages show addresses.
std::string HexWord(unsigned value);

}  // namespace loader
