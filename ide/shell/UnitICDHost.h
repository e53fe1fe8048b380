#pragma once
// The in-circuit debugger's side of the main window: the "In Circuit Debug (ICD)" toolbar (port,
// ICD Compile, Start, Continue, Animate, Step, Stop), breakpoints toggled from the editor's gutter
// with their Properties, starting a session from the source's ICD build, the message windows for
// every failure, and the Serial In/Out windows. The main window owns one TICDHost, sets the
// callbacks below and calls the operations; see docs/ide-icd.md.
#include "ide/shell/UnitICDMessage.h"

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolBar;
class QWidget;

namespace platform {
class Registry;
}

namespace ide {

class TFormICD;
class TFormICDSerialIn;
class TFormICDSerialOut;

// Breakpoint properties: pass count and "Count again when breakpoint reached".
class TFormBreakProp : public QDialog {
public:
    explicit TFormBreakProp(QWidget* parent = nullptr);
    int PassCount = 0;
    bool CountAgain = false;
    // Copies the values into the controls (before exec) and back (after OK).
    void Load();
    void Store();
    QLineEdit* EditPass() const { return editPass_; }
    QCheckBox* CheckReset() const { return checkReset_; }

private:
    QLineEdit* editPass_ = nullptr;
    QCheckBox* checkReset_ = nullptr;
};

class TICDHost {
public:
    // `includes`: the Includes folder (holds icd/18F25K20.icd). `store`: the settings (key ICD).
    TICDHost(QWidget* mainWindow, platform::Registry& store, std::filesystem::path includes);
    ~TICDHost();

    // ---- set by the main window ----
    // The program's main source file (empty: none).
    std::function<std::string()> CurrentSource;
    // Compiles the source with "DECLARE ICD_REQ ON" added (F9 of an ICD build); true on success.
    std::function<bool()> IcdCompile;
    // Opens `file` (absolute path) and marks `line` as the current line; line 0 removes the mark.
    std::function<void(const std::string& file, int line)> ShowPosition;
    // Shows the explorer when a session starts (it may sit in a dock). Default: shows the window.
    std::function<void()> ShowExplorer;
    // The gutter mark of a breakpoint changed.
    std::function<void(const std::string& file, int line, bool set)> BreakpointMarked;
    // Shows a message window modally and answers its result. Default: TFormICDMessage::exec.
    std::function<int(ICDMessageKind kind, const QString& code)> ShowMessage;

    // ---- called by the main window ----
    QToolBar* Toolbar() const { return toolbar_; }
    // The windows are children of the main window (the explorer may be put into a dock).
    TFormICD* Explorer() const { return explorer_; }
    TFormICDSerialIn* SerialIn() const { return serialIn_; }
    TFormICDSerialOut* SerialOut() const { return serialOut_; }
    QComboBox* PortBox() const { return port_; }

    void ToggleBreakpoint(const std::string& file, int line);
    bool HasBreakpoint(const std::string& file, int line) const;
    // Opens TFormBreakProp for the breakpoint (nothing when there is none); true after OK.
    bool BreakpointProperties(const std::string& file, int line);

    // Start: the source's ICD build loaded, the port opened, the session started.
    bool Start();
    void Continue();
    void SetAnimate(bool on);
    void Step();
    void Stop();
    bool IsRunning() const;
    // Before closing the IDE or compiling: true when no session runs, or the user chose
    // "Shutdown the ICD" (the session is then stopped).
    bool ConfirmShutdown();
    // Fills the port list with the system's serial devices (the typed path is kept).
    void RefreshPorts();

    static constexpr const char* kIcdDeclare = "DECLARE ICD_REQ ON";

private:
    int Message(ICDMessageKind kind, const QString& code = {});
    void ReportError(int code);
    void UpdateActions();

    QWidget* main_;
    platform::Registry& store_;
    std::filesystem::path includes_;
    QPointer<TFormICD> explorer_;
    QPointer<TFormICDSerialIn> serialIn_;
    QPointer<TFormICDSerialOut> serialOut_;
    QToolBar* toolbar_ = nullptr;
    QComboBox* port_ = nullptr;
    QAction *compile_ = nullptr, *start_ = nullptr, *continue_ = nullptr, *animate_ = nullptr, *step_ = nullptr, *stop_ = nullptr;
    std::string lastFile_;
};

}  // namespace ide
