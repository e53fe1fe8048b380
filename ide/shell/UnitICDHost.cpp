/*
 * Ties the debugger's explorer, its two serial windows and a toolbar into one debugging session.
 * Start loads the debug build for the current source, asks for a compile when there is none, opens
 * the port and sets the debugger going; the other buttons act on that session. News travels back
 * through callbacks hooked up in the constructor: positions go to the host's ShowPosition, errors
 * to ReportError, and connecting, closing or a breakpoint to UpdateActions. No separate running
 * flag is kept, since an open port is what counts as running. The host's own hooks, such as
 * IcdCompile and ShowPosition, are optional and tested before use.
 */
#include "ide/shell/UnitICDHost.h"

#include "ide/shell/UnitICD.h"
#include "ide/shell/UnitICDSerial.h"
#include "ide/shell/cICDBuild.h"
#include "loader/ComPortList.h"
#include "platform/Registry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace ide {


// Edits PassCount and CountAgain, which change only on OK; Cancel leaves them as they were. The
// constructor already loads the defaults into the widgets, so a caller that sets the two fields
// afterwards must call Load again before exec.
TFormBreakProp::TFormBreakProp(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Properties");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Pass Count"), 0, 0);
    editPass_ = new QLineEdit;
    editPass_->setValidator(new QIntValidator(0, 65535, editPass_));
    grid->addWidget(editPass_, 0, 1);
    checkReset_ = new QCheckBox("Count again when breakpoint reached");
    grid->addWidget(checkReset_, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Store runs before accept so that the fields hold the new values by the time exec returns
        // to the caller.
        Store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 2);
    Load();
}

void TFormBreakProp::Load() {
    editPass_->setText(QString::number(PassCount));
    checkReset_->setChecked(CountAgain);
}

void TFormBreakProp::Store() {
    // An empty field gives 0, because toInt returns 0 for text that is not a number.
    PassCount = editPass_->text().toInt();
    CountAgain = checkReset_->isChecked();
}

// The explorer is created first because it owns the debugger that the settings, the serial input
// and the port name all go to. The registry is held by reference and must outlive the host, since
// the destructor writes to it.
TICDHost::TICDHost(QWidget* mainWindow, platform::Registry& store, std::filesystem::path includes)
    : main_(mainWindow), store_(store), includes_(std::move(includes)) {
    explorer_ = new TFormICD(mainWindow);
    explorer_->setWindowFlag(Qt::Tool);
    serialIn_ = new TFormICDSerialIn(mainWindow);
    serialOut_ = new TFormICDSerialOut(mainWindow);
    TICD& icd = explorer_->ICD();
    icd.LoadSettings(store_);
    // The debugger gets a bare pointer into the Serial In window, which the destructor takes back.
    icd.SerialIn = &serialIn_->State();

    toolbar_ = new QToolBar("In Circuit Debug (ICD)", mainWindow);
    toolbar_->setObjectName("ICDToolbar");
    port_ = new QComboBox;
    port_->setEditable(true);
    port_->setMinimumWidth(140);
    port_->setToolTip("ICD serial port");
    toolbar_->addWidget(port_);
    compile_ = toolbar_->addAction(ICDGlyph(7), "ICD Compile");
    start_ = toolbar_->addAction(ICDGlyph(0), "Start");
    continue_ = toolbar_->addAction(ICDGlyph(8), "Continue");
    animate_ = toolbar_->addAction(ICDGlyph(9), "Animate");
    animate_->setCheckable(true);
    step_ = toolbar_->addAction(ICDGlyph(3), "Step");
    stop_ = toolbar_->addAction(ICDGlyph(1), "Stop");
    toolbar_->hide();
    // The box is still empty here, so this fills it with the port name from the settings loaded
    // above.
    RefreshPorts();

    QObject::connect(compile_, &QAction::triggered, toolbar_, [this] {
        if (ConfirmShutdown() && IcdCompile) IcdCompile();
    });
    QObject::connect(start_, &QAction::triggered, toolbar_, [this] { Start(); });
    QObject::connect(continue_, &QAction::triggered, toolbar_, [this] { Continue(); });
    // Uses toggled, not triggered, so a change made in code through setChecked arrives here too.
    QObject::connect(animate_, &QAction::toggled, toolbar_, [this](bool on) { SetAnimate(on); });
    QObject::connect(step_, &QAction::triggered, toolbar_, [this] { Step(); });
    QObject::connect(stop_, &QAction::triggered, toolbar_, [this] { Stop(); });
    QObject::connect(port_, &QComboBox::currentTextChanged, toolbar_, [this](const QString& text) {
        explorer_->ICD().SetPortName(text.toStdString());
    });

    explorer_->OnPosition = [this](int line, const std::string& file, int) {
        lastFile_ = file;
        if (ShowPosition) ShowPosition(file, line);
    };
    explorer_->OnError = [this](int code) { ReportError(code); };
    explorer_->OnClosed = [this] {
        if (ShowPosition && !lastFile_.empty()) ShowPosition(lastFile_, 0);
        UpdateActions();
    };
    explorer_->OnConnected = [this] { UpdateActions(); };
    explorer_->OnBreakpoint = [this] { UpdateActions(); };
    explorer_->OnShowSerialWindow = [this](int which) {
        // The casts are needed because the two windows have different types and the conditional
        // needs a common one. Any value but 0 selects Serial Out.
        QWidget* w = which == 0 ? static_cast<QWidget*>(serialIn_) : static_cast<QWidget*>(serialOut_);
        w->show();
        w->raise();
    };
    serialOut_->OnShowSerialIn = [this] { serialIn_->show(); };
    // Output arrives on the worker thread; the text goes to Serial Out on the window's thread.
    QPointer<TFormICDSerialOut> out = serialOut_;
    explorer_->OnSerialOutput = [out](TICD& debugger) {
        // The bytes are copied into a string here, so the queued call does not read the debugger's
        // buffer later. Latin-1 maps each byte to one character, so values above 127 get through
        // as well.
        const QString text = QString::fromLatin1(debugger.SerialOutput.data(), static_cast<int>(debugger.SerialOutput.size()));
        QMetaObject::invokeMethod(out, [out, text] { if (out) out->Append(text); }, Qt::QueuedConnection);
    };
    UpdateActions();
}

// The session ends before the serial input is detached, and settings are saved last. The explorer
// is a child of the main window and may already be gone, hence the test.
TICDHost::~TICDHost() {
    if (explorer_) {
        explorer_->StopDebugging();
        explorer_->ICD().SerialIn = nullptr;
        explorer_->ICD().SaveSettings(store_);
    }
}

// Rebuilds the list but keeps the text in the box, even a name that is not among the ports found.
// Signals are blocked because clear and the first addItem change the text, which would otherwise
// overwrite the debugger's port name.
void TICDHost::RefreshPorts() {
    const QString typed = port_->currentText().isEmpty() ? QString::fromStdString(explorer_->ICD().GetPortName())
                                                         : port_->currentText();
    const QSignalBlocker block(port_);
    port_->clear();
    for (const auto& name : loader::GetSerialCommPorts("/sys")) port_->addItem(QString::fromStdString(name));
    port_->setEditText(typed);
}

int TICDHost::Message(ICDMessageKind kind, const QString& code) {
    // A host that sets ShowMessage replaces the dialog, and its return value is used as the
    // answer, so it must return the same ICD_ codes.
    if (ShowMessage) return ShowMessage(kind, code);
    TFormICDMessage dialog(kind, main_);
    if (!code.isEmpty()) dialog.SetErrorCode(code);
    return dialog.exec();
}

// For the two mismatches any answer but Cancel starts a compile; the other errors are only shown,
// with the number added for codes not listed here.
void TICDHost::ReportError(int code) {
    switch (code) {
        case ICD_TIMEOUT: Message(ICDMessageKind::Timeout); break;
        case ICD_ID_MISMATCH:
            if (Message(ICDMessageKind::ChipID) != ICD_CANCEL && IcdCompile) IcdCompile();
            break;
        case ICD_COMMUNICATION: Message(ICDMessageKind::Osc); break;
        case ICD_ADDRESS_MISMATCH:
            if (Message(ICDMessageKind::Address) != ICD_CANCEL && IcdCompile) IcdCompile();
            break;
        case ICD_PORT_CLOSED:
        case ICD_PORT_FAILURE: Message(ICDMessageKind::Port); break;
        default: Message(ICDMessageKind::System, QString::number(code)); break;
    }
}

void TICDHost::ToggleBreakpoint(const std::string& file, int line) {
    TICDBreakpoint& table = explorer_->ICD().Breakpoints;
    const bool set = !table.Has(file, line);
    if (set) table.Set(file, line, {});
    else table.Remove(file, line);
    if (BreakpointMarked) BreakpointMarked(file, line, set);
}

bool TICDHost::HasBreakpoint(const std::string& file, int line) const { return explorer_->ICD().Breakpoints.Has(file, line); }

// Returns false when the line has no breakpoint or the dialog is cancelled. The dialog works on a
// copy, and the table is changed only after OK.
bool TICDHost::BreakpointProperties(const std::string& file, int line) {
    TICDBreakpointItem item;
    TICDBreakpoint& table = explorer_->ICD().Breakpoints;
    if (!table.Get(file, line, &item)) return false;
    TFormBreakProp dialog(main_);
    dialog.PassCount = item.PassCount;
    dialog.CountAgain = item.CountAgain;
    dialog.Load();
    if (dialog.exec() != QDialog::Accepted) return false;
    table.Update(file, line, [&](TICDBreakpointItem& b) {
        b.PassCount = dialog.PassCount;
        b.CountAgain = dialog.CountAgain;
        // Hits counted so far are dropped, so the new pass count starts from zero.
        b.HitCount = 0;
    });
    return true;
}

bool TICDHost::IsRunning() const { return explorer_ && explorer_->ICD().IsPortOpen(); }

// Returns true only after the port is open and the debugger has been started; every earlier way
// out returns false.
bool TICDHost::Start() {
    if (IsRunning()) return false;
    const std::string source = CurrentSource ? CurrentSource() : std::string();
    TICD& icd = explorer_->ICD();
    std::string error;
    ICDLoadResult loaded = source.empty() ? ICDLoadResult::BuildRequired
                                          : LoadICDBuild(source, includes_ / "icd" / "18F25K20.icd", icd, &error);
    if (loaded == ICDLoadResult::BuildRequired) {
        const int choice = Message(ICDMessageKind::Build);
        if ((choice != ICD_YES && choice != ICD_NO) || !IcdCompile || !IcdCompile()) return false;
        // Loading is tried again only after a compile that reports success. If a build is still
        // required, the message appears once more and Start gives up instead of looping.
        loaded = LoadICDBuild(source, includes_ / "icd" / "18F25K20.icd", icd, &error);
        if (loaded == ICDLoadResult::BuildRequired) {
            Message(ICDMessageKind::Build);
            return false;
        }
    }
    if (loaded == ICDLoadResult::ModelVersion) {
        Message(ICDMessageKind::ModelVersion);
        return false;
    }
    icd.Model.ForgetReads();
    // Taken from the box again because RefreshPorts alters it with signals blocked.
    icd.SetPortName(port_->currentText().toStdString());
    if (!icd.OpenPort(&error)) {
        Message(ICDMessageKind::Port);
        return false;
    }
    serialOut_->Clear();
    explorer_->Paused = false;
    explorer_->Animate = animate_->isChecked();
    if (ShowExplorer) ShowExplorer();
    else explorer_->show();
    icd.Start();
    UpdateActions();
    return true;
}

void TICDHost::Continue() {
    if (!IsRunning()) return;
    explorer_->Resume();
    UpdateActions();
}

void TICDHost::SetAnimate(bool on) {
    explorer_->Animate = on;
    // The test ends the loop between button and method: with the button up, SetAnimate(true)
    // checks it, toggled calls SetAnimate(true) again, and this time the states match.
    if (animate_->isChecked() != on) animate_->setChecked(on);
}

void TICDHost::Step() {
    if (!IsRunning()) return;
    explorer_->Paused = true;
    explorer_->StepOnce();
    UpdateActions();
}

void TICDHost::Stop() {
    explorer_->StopDebugging();
    UpdateActions();
}

// True means no session is left, either because none was running or because the user agreed and it
// was stopped. On false the caller must not go ahead.
bool TICDHost::ConfirmShutdown() {
    if (!IsRunning()) return true;
    if (Message(ICDMessageKind::Shutdown) != ICD_OK_RESULT) return false;
    Stop();
    return true;
}

// Call this after anything that may open or close the port. The port box is locked during a
// session, while Compile and Animate stay available.
void TICDHost::UpdateActions() {
    const bool running = IsRunning();
    start_->setEnabled(!running);
    continue_->setEnabled(running);
    step_->setEnabled(running);
    stop_->setEnabled(running);
    port_->setEnabled(!running);
}

}  // namespace ide
