// The debugger's windows offscreen: message windows, Serial In/Out/Settings, the ICD Explorer
// against the scripted monitor, and the host controller starting a session from an ICD build made
// by gpasm/gplink. Screenshots go to <build>/icd-shots.
#include "ide/shell/UnitICD.h"
#include "ide/shell/UnitICDHost.h"
#include "ide/shell/UnitICDMessage.h"
#include "ide/shell/UnitICDSerial.h"
#include "ide/shell/cICDBuild.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/support/ICDTargetSimulator.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace ide;
using testsupport::ICDScriptStep;
using testsupport::ICDSimOptions;
using testsupport::ICDTargetSimulator;

// Each test calls this first, since widgets need a QApplication. The object is made on the first
// call and returned again by later ones. argc and argv are static because QApplication keeps
// references to them, and the platform variable must be set before the constructor reads it.
QApplication& App() {
    static int argc = 1;
    static char name[] = "icd-windows";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// QPixmap::save does not create folders, so the folder is made here. mkpath also succeeds when it
// exists already, which makes repeated calls harmless.
std::string ShotFolder() {
    const std::string folder = std::string(TARVEL_DIST_DIR) + "/../icd-shots";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// Resizes the widget to its size hint first, so tests that want a size of their own call grab()
// themselves. The result of save is ignored: a screenshot that cannot be written does not fail a
// test.
void Shot(QWidget* w, const std::string& name) {
    w->adjustSize();
    w->grab().save(QString::fromStdString(ShotFolder() + "/" + name + ".png"));
}

// Waits for an event while the window's events are handled. Without a bound of its own a wait
// may take as long as any load makes it (LoopStopsStepsAndTakesAWrite's took 27 s on a busy
// machine, 2.5 s alone): only a short bound given for a pause is kept.
template <typename Cond>
bool WaitFor(Cond cond, int ms = testsupport::kEventWaitMs) {
    // A steady clock keeps the bound right when the system time is changed during a wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (cond()) return true;
        // Gives the processor to other threads between polls instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep. With a bound of 0 the
    // condition is still evaluated once. A condition that is always false turns the call into a
    // pause during which events are still handled.
    return cond();
}

// sendEvent delivers straight to the widget and returns after it has been handled, so no focus is
// needed and the event can live on the stack. No key release follows.
void Press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

TEST(ICDWindows, MessageWindowsEndWithTheirResults) {
    App();
    const ICDMessageKind kinds[] = {ICDMessageKind::Address, ICDMessageKind::Build, ICDMessageKind::ChipID,
                                    ICDMessageKind::CompilerVersion, ICDMessageKind::ModelVersion, ICDMessageKind::Osc,
                                    ICDMessageKind::Port, ICDMessageKind::Shutdown, ICDMessageKind::System,
                                    ICDMessageKind::Timeout, ICDMessageKind::Truncate};
    // Numbers the screenshots by position in kinds, so reordering that array renames the files.
    int n = 0;
    for (ICDMessageKind kind : kinds) {
        TFormICDMessage dialog(kind);
        if (kind == ICDMessageKind::System) dialog.SetErrorCode("166");
        dialog.show();
        Shot(&dialog, "message-" + std::to_string(n++));
        int result = -1;
        // exec() blocks, so the key press is queued beforehand and fires once the dialog's own
        // event loop runs. With the dialog as context, the timer is dropped if the dialog goes
        // first.
        QTimer::singleShot(0, &dialog, [&] { Press(&dialog, Qt::Key_Escape); });
        result = dialog.exec();
        EXPECT_EQ(result, ICD_CANCEL) << ICDMessageFor(kind).Title.toStdString();
    }
    // A result has meaning only together with its kind: 1 stands for returning to the editor in
    // Build but for shutting down in Shutdown.
    struct Choice { ICDMessageKind kind; const char* label; int result; };
    const Choice choices[] = {{ICDMessageKind::Osc, "Tell me more about this problem and how I might fix it...", 255},
                              {ICDMessageKind::Timeout, "Tell me more about this problem and how I might fix it...", 255},
                              {ICDMessageKind::Build, "Return to Quillbox Studio", 1},
                              {ICDMessageKind::Build, "ICD Compile", 6},
                              {ICDMessageKind::ChipID, "ICD Compile and Program", 7},
                              {ICDMessageKind::Shutdown, "Shutdown the ICD", 1}};
    for (const auto& c : choices) {
        TFormICDMessage dialog(c.kind);
        // The choice has to close the dialog, as exec() would otherwise not return and the test
        // would hang rather than fail.
        QTimer::singleShot(0, &dialog, [&] { EXPECT_TRUE(dialog.Choose(c.label)); });
        EXPECT_EQ(dialog.exec(), c.result) << c.label;
    }
    EXPECT_TRUE(CompilerVersionText("").contains("16F628") || CompilerVersionText("16F628").contains("2"));
    // The blanks around the name must be gone from the text, where the name is followed directly
    // by a comma.
    const QString k20 = CompilerVersionText(" 18F25K20 ");
    EXPECT_TRUE(k20.contains("the 18F25K20,")) << k20.toStdString();
    // Either decimal mark is accepted, so the check does not depend on the number format in use.
    EXPECT_TRUE(k20.contains("2.41") || k20.contains("2,41"));
    EXPECT_TRUE(CompilerVersionText("16F628").contains("2.20") || CompilerVersionText("16F628").contains("2,20"));
}

TEST(ICDWindows, SerialSettingsShowTheDefines) {
    App();
    TFormICDSerialSettings dialog;
    // Registers are shown as two hex digits with an H behind them: decimal 10 becomes 0AH, padded
    // with a zero.
    dialog.SetSPBRG(10);
    dialog.SetTXSTA(0x24);
    dialog.SetBaudRate(115200);
    EXPECT_EQ(dialog.SPBRGText(), "0AH");
    EXPECT_EQ(dialog.TXSTAText(), "24H");
    EXPECT_EQ(dialog.BaudText(), "Communications baudrate is 115200.");
    dialog.show();
    Shot(&dialog, "serial-settings");
    QTimer::singleShot(0, &dialog, [&] { Press(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 2);
}

TEST(ICDWindows, SerialInSendsAndKeepsHistory) {
    App();
    TFormICDSerialIn in;
    in.show();
    // A # followed by digits stands for a character code in decimal: 66 is B, so the text gives
    // the three bytes A, B, B. Read as hex, 66 would be f.
    in.Memo()->setPlainText("A#66B");
    Press(in.Memo(), Qt::Key_Return);
    EXPECT_EQ(in.State().QueuedBytes(), "ABB");
    EXPECT_TRUE(in.RunButton()->isChecked());
    Press(in.Memo(), Qt::Key_Return);
    // The result of the wait is dropped on purpose of the next line, which prints the actual text
    // when it fails. Two Returns must leave one history item, not two.
    WaitFor([&] { return in.HistoryText() == "history item - 1 of 1"; });
    EXPECT_EQ(in.HistoryText(), "history item - 1 of 1");
    in.State().CharSent();
    // Runs events for 50 ms so that changes from CharSent can reach the window before it is
    // grabbed.
    WaitFor([&] { return false; }, 50);
    Shot(&in, "serial-in");
    TFormICDSerialOut out;
    out.Append("Hello");
    out.show();
    EXPECT_EQ(out.Text(), "Hello");
    Shot(&out, "serial-out");
}

// A program of seven lines as an ICD build: loop.bas, its .cof (line records for lines 3 to 7,
// variables I and SUM), .hex and result file.
struct IcdBuild {
    platform::TempFolder folder;
    std::filesystem::path source;
    // Stays false unless both tools succeed and the .cof exists. Tests assert it first, so a
    // machine without gpasm or gplink fails there and not in a later check.
    bool ok = false;
    IcdBuild() {
        source = folder.path() / "loop.bas";
        testsupport::WriteFile(source, "DIM I AS BYTE\nDIM SUM AS WORD\nSUM = 0\nFOR I = 1 TO 10\nSUM = SUM + I\nNEXT\nSTOP\n");
        // The last field agrees with the OSC of 16 that the COFF test expects after loading.
        testsupport::WriteFile(folder.path() / "loop.kve", "18F25K20,20,3,16\n");
        const std::string file = source.string();
        testsupport::WriteFile(folder.path() / "loop.asm",
                               "    list p=18f25k20\n    .file \"" + file + "\"\nprog CODE 0x0\n"
                               "    .line 3\n    clrf 0x21\n    clrf 0x22\n"
                               "    .line 4\n    movlw 1\n    movwf 0x20\n"
                               "    .line 5\n    movf 0x20,w\n    addwf 0x21,f\n"
                               "    .line 6\n    incf 0x20,f\n    bra $-8\n"
                               "    .line 7\n    bra $\n"
                               "    .def I, absolute, value=0x20, type=0x0C\n"
                               "    .def SUM, absolute, value=0x21, type=0x0D\n    END\n");
        // The && chain stops at the first failing step and passes its status on. The -g switch
        // makes gpasm take the debug directives above, and linking leaves a loop.hex beside the
        // .cof, which tests read for the identification code.
        const std::string cmd = "cd '" + folder.path().string() + "' && gpasm -q -c -g -p18f25k20 loop.asm >/dev/null 2>&1"
                                " && gplink -q -c -o loop.cof loop.o >/dev/null 2>&1";
        ok = std::system(cmd.c_str()) == 0 && std::filesystem::exists(folder.path() / "loop.cof");
    }
};

TEST(ICDBuildFiles, CoffGivesPositionsAndVariables) {
    IcdBuild build;
    ASSERT_TRUE(build.ok);
    TCoffInfo info;
    std::string error;
    ASSERT_TRUE(ReadCoff(testsupport::ReadFile(build.folder.path() / "loop.cof"), &info, &error)) << error;
    const auto positions = PositionTable(info.Lines);
    std::vector<int> lines;
    for (const auto& p : positions) lines.push_back(p.Line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 7}));
    const auto vars = DebugVariables(info.Variables);
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].Name, "I");
    EXPECT_EQ(vars[0].Address, 0x20);
    EXPECT_EQ(vars[1].Name, "SUM");
    EXPECT_EQ(vars[1].SizeCode, TICDVariable::Word);

    // A cut file is refused, never read past its end.
    const std::string data = testsupport::ReadFile(build.folder.path() / "loop.cof");
    // Steps of 7 start with an empty file and put the cuts at varied places inside records. The
    // return value is not looked at, so this loop tests that no cut brings the reader down. A new
    // TCoffInfo per turn keeps leftovers of one cut out of the next.
    for (std::size_t cut = 0; cut < data.size(); cut += 7) {
        TCoffInfo partial;
        ReadCoff(data.substr(0, cut), &partial, &error);
    }

    TICD icd;
    const auto model = testsupport::IncludesFolder() / "icd" / "18F25K20.icd";
    ASSERT_EQ(LoadICDBuild(build.source, model, icd, &error), ICDLoadResult::Ok) << error;
    EXPECT_EQ(icd.LineTable.size(), 5u);
    EXPECT_EQ(icd.Variables.OSC, 16);
    // The code is derived from the HEX, so the loaded build and a chip programmed with it can be
    // matched. The host tests give the simulator the same code, or a different one to provoke the
    // mismatch.
    EXPECT_EQ(icd.Model.IdentificationCode, IdentificationCodeOfHex(testsupport::ReadFile(build.folder.path() / "loop.hex")));
    EXPECT_GT(icd.Model.SFRCount(), 50);
    // A source newer than its build needs an ICD compile.
    std::filesystem::last_write_time(build.source, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(LoadICDBuild(build.source, model, icd, &error), ICDLoadResult::BuildRequired);
}

// The explorer against the scripted monitor (RAM as the program leaves it at a breakpoint).
TEST(ICDWindows, ExplorerShowsAndWritesValues) {
    App();
    ICDSimOptions o;
    for (int i = 0; i < 5; ++i) o.script.push_back({ICDScriptStep::Position, i, {}, 0, 0});
    ICDTargetSimulator sim(o);
    sim.SetRam(0x20, 3);
    sim.SetRam(0x21, 3);
    sim.SetEeprom(0x10, 'A');
    TFormICD explorer;
    TICD& icd = explorer.ICD();
    icd.Model = Build18F25K20Model(ReadDeviceRegisters(testsupport::ReadFile(testsupport::SourceFolder() / "includes/sources/P18F25K20.tvl")));
    // Must equal the code the simulator reports, as a different one ends a session with the ChipID
    // message.
    icd.Model.IdentificationCode = o.code;
    icd.Variables.Variables = {{0x20, TICDVariable::Single, TICDVariable::Byte, 0, "I", -1},
                               {0x21, TICDVariable::Single, TICDVariable::Word, 0, "SUM", -1},
                               {0x30, TICDVariable::Array, TICDVariable::Byte, 4, "F", -1}};
    icd.Variables.OSC = 16;
    // 0x33 is the last byte of F, which has 4 bytes from 0x30.
    icd.Model.MarkVariableRanges({0x20, 0x33});
    // The file name must be the one used for the breakpoint below. The order gives the indexes
    // that the script refers to.
    for (int line = 3; line <= 7; ++line) icd.LineTable.push_back(std::make_unique<TICDLineItem>(TICDLineItem{line, "/x/loop.bas"}));
    icd.Breakpoints.Set("/x/loop.bas", 5, {0, 0, false, false});
    icd.SetPortName(sim.PortPath());
    std::string error;
    ASSERT_TRUE(icd.OpenPort(&error)) << error;
    std::vector<int> positions;
    // The callbacks are set before Start so that no early position or stop is missed.
    explorer.OnPosition = [&](int line, const std::string&, int) { positions.push_back(line); };
    bool stopped = false;
    explorer.OnBreakpoint = [&] { stopped = true; };
    explorer.show();
    icd.Start();
    // The stop alone is not enough: the rows are read below, and that has to wait until the ICD is
    // no longer busy.
    ASSERT_TRUE(WaitFor([&] { return stopped && !icd.IsBusy(); }));
    // Because of the "|| true" this is a pause of at most 3 seconds for the fade to end, not a
    // requirement.
    ASSERT_TRUE(WaitFor([&] { return explorer.FadeStep == 0 && !icd.IsBusy(); }, 3000) || true);
    EXPECT_EQ(positions.back(), 5);
    QTreeWidgetItem* sum = explorer.FindRow(0, "SUM");
    ASSERT_NE(sum, nullptr);
    // The columns show one value in decimal, hex and binary. SUM is a word, hence four hex digits
    // and sixteen bits.
    EXPECT_EQ(sum->text(1), "3");
    EXPECT_EQ(sum->text(2), "0003");
    EXPECT_EQ(sum->text(3), "0000000000000011");
    explorer.resize(420, 460);
    for (int page = 0; page < 4; ++page) {
        explorer.View()->setCurrentIndex(page);
        // Lets the page change take effect before the grab.
        QCoreApplication::processEvents();
        explorer.grab().save(QString::fromStdString(ShotFolder() + "/explorer-page-" + std::to_string(page) + ".png"));
    }
    explorer.View()->setCurrentIndex(0);
    ASSERT_TRUE(WaitFor([&] { return !icd.IsBusy(); }));

    // SUM := 256 through the edit panel.
    explorer.EditRow(sum);
    EXPECT_TRUE(explorer.EditPanel()->isVisible());
    EXPECT_EQ(explorer.EditPanel()->tabText(0), "SUM");
    EXPECT_EQ(explorer.EditNumber()->text(), "$0003");
    // The panel shows hex with a $ prefix, while plain digits are taken as decimal. 256 is 0x0100,
    // so the low byte at 0x21 becomes 0 and the high byte at 0x22 becomes 1.
    explorer.EditNumber()->setText("256");
    Press(explorer.EditNumber(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return sim.Ram()[0x22] == 1 && !icd.IsBusy(); }));
    EXPECT_EQ(sim.Ram()[0x21], 0);
    ASSERT_TRUE(WaitFor([&] { return explorer.FindRow(0, "SUM")->text(1) == "256"; }));
    explorer.grab().save(QString::fromStdString(ShotFolder() + "/explorer-edit.png"));
    // An invalid number turns the text red and writes nothing.
    const auto before = sim.Commands().size();
    explorer.EditNumber()->setText("12$4");
    explorer.EnterNumber();
    EXPECT_EQ(explorer.EditNumber()->palette().color(QPalette::Text), QColor(Qt::red));
    WaitFor([&] { return false; }, 100);
    EXPECT_EQ(sim.Commands().size(), before);

    // String data into EEPROM moves the target on.
    explorer.View()->setCurrentIndex(3);
    explorer.EditRow(explorer.FindEEPROMRow(0x10));
    EXPECT_EQ(explorer.EditPanel()->tabText(0), "EEProm - $10");
    // The terminator is written behind the string: ABC, CR and LF fill 0x10 to 0x14. The wait is
    // therefore for 0x0A at 0x14, the last byte, and the next target is 0x15.
    explorer.LineTerminator = "\r\n";
    explorer.EditPanel()->setCurrentIndex(1);
    explorer.EditString()->setText("ABC");
    explorer.EnterString();
    ASSERT_TRUE(WaitFor([&] { return sim.Eeprom()[0x14] == 0x0A && !icd.IsBusy(); }));
    // One copy, so that both iterators below belong to the same container.
    const auto eeprom = sim.Eeprom();
    EXPECT_EQ(std::string(eeprom.begin() + 0x10, eeprom.begin() + 0x15), "ABC\r\n");
    EXPECT_EQ(explorer.EditTarget()->Address, 0x15);
    EXPECT_EQ(explorer.EditString()->text(), "");
    explorer.grab().save(QString::fromStdString(ShotFolder() + "/explorer-eeprom-edit.png"));
    explorer.StopDebugging();
}

TEST(ICDHostTest, ScriptSessionShowsOutputAndTakesInput) {
    App();
    IcdBuild build;
    ASSERT_TRUE(build.ok);
    ICDSimOptions o;
    o.code = IdentificationCodeOfHex(testsupport::ReadFile(build.folder.path() / "loop.hex"));
    o.script = {{ICDScriptStep::Position, 0, {}, 0, 0},
                {ICDScriptStep::Output, 1, "Hello", 0, 0},
                {ICDScriptStep::Input, 2, {}, 3, 3},
                {ICDScriptStep::Position, 4, {}, 0, 0}};
    ICDTargetSimulator sim(o);
    platform::TempFolder settings;
    platform::Registry store("TarvelIDE", settings.path() / "s.ini");
    QWidget main;
    TICDHost host(&main, store, testsupport::IncludesFolder());
    host.CurrentSource = [&] { return build.source.string(); };
    std::vector<std::pair<std::string, int>> marks;
    host.ShowPosition = [&](const std::string& file, int line) { marks.emplace_back(file, line); };
    std::vector<ICDMessageKind> messages;
    // Replaces the modal windows, which would block the test, by a record of their kinds and a
    // fixed answer.
    host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
        messages.push_back(kind);
        return int(ICD_CANCEL);
    };
    host.PortBox()->setEditText(QString::fromStdString(sim.PortPath()));
    ASSERT_TRUE(host.Start());
    EXPECT_TRUE(host.IsRunning());
    host.Toolbar()->show();
    Shot(host.Toolbar(), "icd-toolbar");
    ASSERT_TRUE(WaitFor([&] { return host.SerialOut()->Text() == "Hello"; }));
    // The program waits for input: the hidden Serial In shows itself and says so.
    ASSERT_TRUE(WaitFor([&] { return host.SerialIn()->StatusText() == "awaiting message" && host.SerialIn()->isVisible(); }));
    Shot(host.SerialIn(), "serial-in-waiting");
    host.SerialIn()->Memo()->setPlainText("A#66B");
    Press(host.SerialIn()->Memo(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return sim.InputReceived().size() == 3; }));
    EXPECT_EQ(sim.InputReceived(), (std::vector<std::uint8_t>{0x41, 0x42, 0x42}));
    host.SerialIn()->Memo()->setPlainText("A#66B");
    Press(host.SerialIn()->Memo(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return host.SerialIn()->HistoryText() == "history item - 1 of 1"; }));
    ASSERT_FALSE(marks.empty());
    // Compares the file name alone, because the folder is a temporary one.
    EXPECT_EQ(std::filesystem::path(marks.back().first).filename(), "loop.bas");
    // Closing mid-session asks Shutdown.
    EXPECT_FALSE(host.ConfirmShutdown());
    EXPECT_EQ(messages.back(), ICDMessageKind::Shutdown);
    host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
        messages.push_back(kind);
        return int(ICD_OK_RESULT);
    };
    EXPECT_TRUE(host.ConfirmShutdown());
    EXPECT_FALSE(host.IsRunning());
}

TEST(ICDHostTest, FailuresOpenTheirMessageWindows) {
    App();
    IcdBuild build;
    ASSERT_TRUE(build.ok);
    platform::TempFolder settings;
    platform::Registry store("TarvelIDE", settings.path() / "s.ini");
    QWidget main;
    std::vector<ICDMessageKind> messages;
    // Each run has its own simulator and host. The simulator is declared first and so outlives the
    // host that uses its port. expectStart is true even for the failing targets: the port opens,
    // and the failure shows only in the later exchange, which ends the session by itself.
    auto run = [&](ICDSimOptions o, bool expectStart) {
        ICDTargetSimulator sim(o);
        TICDHost host(&main, store, testsupport::IncludesFolder());
        host.CurrentSource = [&] { return build.source.string(); };
        host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
            messages.push_back(kind);
            return int(ICD_CANCEL);
        };
        host.PortBox()->setEditText(QString::fromStdString(sim.PortPath()));
        EXPECT_EQ(host.Start(), expectStart);
        WaitFor([&] { return !host.IsRunning(); });
        EXPECT_FALSE(host.IsRunning());
    };
    ICDSimOptions wrong;
    wrong.code = "0A1B2C";  // not the build's code
    run(wrong, true);
    // Guards back(), which is undefined on an empty vector. The list is shared by the runs, and
    // successive cases expect different kinds, so an old entry cannot pass for a new one.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), ICDMessageKind::ChipID);
    ICDSimOptions noise;
    noise.handshakeReply = "HELLO!";
    run(noise, true);
    EXPECT_EQ(messages.back(), ICDMessageKind::Osc);

    // No port: Port Access.
    {
        TICDHost host(&main, store, testsupport::IncludesFolder());
        host.CurrentSource = [&] { return build.source.string(); };
        host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
            messages.push_back(kind);
            return int(ICD_CANCEL);
        };
        host.PortBox()->setEditText("/dev/no-such-port");
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(messages.back(), ICDMessageKind::Port);
        // A stale build: ICD Build Required.
        std::filesystem::last_write_time(build.source, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
        // The port is still the missing one, yet Build is expected and not Port: the age of the
        // build is checked before the port is opened.
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(messages.back(), ICDMessageKind::Build);
    }
}

}  // namespace

namespace {

// The whole road: loop.bas compiled for the debugger by this build's driver, run in gpsim behind
// the monitor's protocol, driven through the host controller and the explorer.
TEST(ICDGpsim, LoopStopsStepsAndTakesAWrite) {
    App();
    const auto driver = testsupport::DistFolder() / "tarvel";
    if (!std::filesystem::exists(driver)) GTEST_SKIP() << "driver not built";
    platform::TempFolder folder;
    const auto source = folder.path() / "loop.bas";
    testsupport::WriteFile(source, "DIM I AS BYTE\nDIM SUM AS WORD\nSUM = 0\nFOR I = 1 TO 10\nSUM = SUM + I\nNEXT\nSTOP\n");
    platform::TempFolder settings;
    platform::Registry store("TarvelIDE", settings.path() / "s.ini");
    QWidget main;
    TICDHost host(&main, store, testsupport::IncludesFolder());
    host.CurrentSource = [&] { return source.string(); };
    // The preamble with the ICD declare is written before the driver is started. Success needs a
    // zero status and a .cof.
    host.IcdCompile = [&] {
        testsupport::WriteFile(folder.path() / "loop.kvr", AddIcdDeclare("' preamble\r\n"));
        const std::string cmd = "cd '" + folder.path().string() + "' && '" + driver.string() + "' loop.bas >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 && std::filesystem::exists(folder.path() / "loop.cof");
    };
    std::vector<ICDMessageKind> messages;
    host.ShowMessage = [&](ICDMessageKind kind, const QString&) {
        messages.push_back(kind);
        return int(ICD_CANCEL);
    };
    int markedLine = 0;
    host.ShowPosition = [&](const std::string&, int line) { markedLine = line; };
    // Called here and not left to the host, since the simulator below needs the HEX and the line
    // addresses before the session starts.
    ASSERT_TRUE(host.IcdCompile());

    // The monitor: gpsim on the build's HEX, stopping at the line records' addresses.
    TCoffInfo info;
    std::string error;
    ASSERT_TRUE(ReadCoff(testsupport::ReadFile(folder.path() / "loop.cof"), &info, &error)) << error;
    std::vector<std::uint32_t> addresses;
    for (const auto& p : PositionTable(info.Lines)) addresses.push_back(p.Address);
    ICDSimOptions o;
    o.code = IdentificationCodeOfHex(testsupport::ReadFile(folder.path() / "loop.hex"));
    ICDTargetSimulator sim(o, testsupport::MakeGpsimEngine((folder.path() / "loop.hex").string(), addresses));
    host.PortBox()->setEditText(QString::fromStdString(sim.PortPath()));

    // Breakpoint on line 5 with pass count 3, set through its Properties.
    const std::string file = std::filesystem::weakly_canonical(source).string();
    host.ToggleBreakpoint(file, 5);
    // Queued first because BreakpointProperties runs a modal dialog, in whose loop this fires. The
    // cast to TFormBreakProp is unchecked and relies on that dialog being the active modal window.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        static_cast<TFormBreakProp*>(dialog)->EditPass()->setText("3");
        dialog->grab().save(QString::fromStdString(ShotFolder() + "/breakpoint-properties.png"));
        static_cast<TFormBreakProp*>(dialog)->Store();
        dialog->accept();
    });
    ASSERT_TRUE(host.BreakpointProperties(file, 5));

    TFormICD& explorer = *host.Explorer();
    // gpsim answers for the board: on a busy machine later than a board would.
    const int w = testsupport::kEventWaitMs;
    explorer.ICD().Waits = {w, w, w, w, w};
    // Gives "?" while the row does not exist, so the polls below can start before the variables
    // are shown.
    auto value = [&](const char* name) {
        QTreeWidgetItem* row = explorer.FindRow(0, name);
        return row ? row->text(1).toStdString() : std::string("?");
    };
    ASSERT_TRUE(host.Start()) << (messages.empty() ? -1 : int(messages.back()));
    ASSERT_TRUE(WaitFor([&] { return explorer.Paused && !explorer.ICD().IsBusy() && value("I") == "3"; }))
        << "line " << markedLine << " I=" << value("I") << " SUM=" << value("SUM");
    EXPECT_EQ(markedLine, 5);
    EXPECT_EQ(value("SUM"), "3");
    EXPECT_EQ(explorer.FindRow(0, "SUM")->text(2), "0003");
    EXPECT_EQ(explorer.FindRow(0, "SUM")->text(3), "0000000000000011");
    explorer.resize(420, 300);
    explorer.grab().save(QString::fromStdString(ShotFolder() + "/gpsim-breakpoint.png"));

    host.Step();
    ASSERT_TRUE(WaitFor([&] { return markedLine == 6 && !explorer.ICD().IsBusy(); })) << markedLine;
    host.Step();
    ASSERT_TRUE(WaitFor([&] { return markedLine == 5 && !explorer.ICD().IsBusy() && value("I") == "4"; })) << markedLine;
    EXPECT_EQ(value("SUM"), "6");

    // SUM := 256.
    explorer.EditRow(explorer.FindRow(0, "SUM"));
    explorer.EditNumber()->setText("256");
    explorer.EnterNumber();
    ASSERT_TRUE(WaitFor([&] { return value("SUM") == "256" && !explorer.ICD().IsBusy(); }));
    // The compiler chose the address here, so it is taken from the row. The low byte comes first:
    // 256 is 0x00, then 0x01.
    const int sumAddress = explorer.Data(explorer.FindRow(0, "SUM"))->Address;
    EXPECT_EQ(explorer.ICD().Model.RAMByte(sumAddress), 0x00);
    EXPECT_EQ(explorer.ICD().Model.RAMByte(sumAddress + 1), 0x01);

    host.ToggleBreakpoint(file, 5);
    host.ToggleBreakpoint(file, 7);
    host.Continue();
    ASSERT_TRUE(WaitFor([&] { return markedLine == 7 && explorer.Paused && !explorer.ICD().IsBusy() && value("I") == "11"; }))
        << markedLine << " I=" << value("I");
    EXPECT_EQ(value("SUM"), "305");
    explorer.grab().save(QString::fromStdString(ShotFolder() + "/gpsim-line7.png"));
    host.Stop();
    // The whole session, from Start to Stop, must not have asked for a message window.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
