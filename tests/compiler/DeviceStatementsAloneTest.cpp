// Each device statement as the only device statement of a program, compiled through the installed
// driver: the statement itself must reserve every work register of the library routines it pulls
// in. Other statements used to reserve some of them by chance, so a statement alone could stop
// the library writer with "Internal error: the work register ... was not reserved" (BUTTON, whose
// debounce wait calls the millisecond routine; PRINT on a KS0108 with its font in an EEPROM;
// TOSHIBA_UDG, which sets the display up).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "compiler/statements/Statements.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

namespace {

enum class Display { None, Ks0108, Toshiba };

struct Case {
    Display display;
    const char* statement;
};

const char* const kKs0108 =
    "DECLARE LCD_TYPE GRAPHIC\nDECLARE LCD_DTPORT PORTB\nDECLARE LCD_RSPIN PORTC.3\nDECLARE LCD_RWPIN PORTC.0\n"
    "DECLARE LCD_ENPIN PORTC.4\nDECLARE LCD_CS1PIN PORTC.1\nDECLARE LCD_CS2PIN PORTC.2\n";
const char* const kToshiba =
    "DECLARE LCD_TYPE TOSHIBA\nDECLARE LCD_CEPIN PORTC.0\nDECLARE LCD_WRPIN PORTC.1\nDECLARE LCD_RDPIN PORTC.2\n";

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {Display::None, "TOGGLE B"}, {Display::None, "INPUT B"}, {Display::None, "OUTPUT B"},
        {Display::None, "SET A"}, {Display::None, "CLEAR"}, {Display::None, "SWAP B, W"},
        {Display::None, "B = INKEY"}, {Display::None, "BUTTON PORTB.0, 0, 10, 5, B, 1, L1"},
        {Display::None, "DELAYUS W"}, {Display::None, "DELAYMS W"}, {Display::None, "SLEEP W"},
        {Display::None, "NAP B"}, {Display::None, "PRINT HEX4 W, BIN B, SDEC B, REP \"a\" \\ 3"},
        {Display::None, "PRINT STR A \\ 2, S"}, {Display::None, "CLS"}, {Display::None, "CURSOR 1, 1"},
        {Display::Ks0108, "PLOT 1, 2"}, {Display::Ks0108, "UNPLOT 1, 2"}, {Display::Ks0108, "B = PIXEL 1, 2"},
        {Display::Ks0108, "B = LCDREAD 1, 2"}, {Display::Ks0108, "LCDWRITE 1, 2, [1]"},
        {Display::Ks0108, "LINE 1, 0, 0, 5, 5"}, {Display::Ks0108, "LINETO 1, 5, 5"},
        {Display::Ks0108, "BOX 1, 5, 5, 2"}, {Display::Ks0108, "CIRCLE 1, 5, 5, 2"}, {Display::Ks0108, "CLS"},
        {Display::Ks0108, "CURSOR 1, 1"}, {Display::Ks0108, "PRINT \"A\""}, {Display::Ks0108, "PRINT DEC W"},
        {Display::Toshiba, "PRINT \"A\""}, {Display::Toshiba, "CLS"}, {Display::Toshiba, "PLOT 1, 2"},
        {Display::Toshiba, "B = PIXEL 1, 2"}, {Display::Toshiba, "TOSHIBA_COMMAND 144"},
        {Display::Toshiba, "TOSHIBA_UDG 160, [1, 2, 3, 4, 5, 6, 7, 8]"}, {Display::Toshiba, "LINE 1, 0, 0, 5, 5"},
        {Display::Toshiba, "B = LCDREAD 1, 2"}, {Display::Toshiba, "LCDWRITE 1, 2, [1]"},
        {Display::Toshiba, "B = LCDREAD TEXT 1, 2"},
        {Display::None, "HSEROUT [\"A\", DEC W]"}, {Display::None, "B = HRSIN"},
        {Display::None, "HRSIN {100, L1}, B"}, {Display::None, "HSERIN 100, L1, [DEC W]"},
        {Display::None, "DEBUG DEC W"}, {Display::None, "B = RSIN"}, {Display::None, "SEROUT PORTB.1, 84, [\"A\"]"},
        {Display::None, "SERIN PORTB.1, 84, [B]"}, {Display::None, "B = BUSIN $A0, 1"},
        {Display::None, "BUSOUT $A0, 1, [B]"}, {Display::None, "I2CIN PORTB.4, PORTB.5, $A0, 1, [B]"},
        {Display::None, "HBUSOUT $A0, 1, [B]"}, {Display::None, "B = HBUSIN $A0, 1"}, {Display::None, "BSTOP"},
        {Display::None, "BUSACK"}, {Display::None, "HBSTART"}, {Display::None, "HBUSNACK"},
        {Display::None, "SHOUT PORTB.1, PORTB.2, MSBFIRST, [B]"}, {Display::None, "B = SHIN PORTB.1, PORTB.2, MSBPRE, 8"},
        {Display::None, "OWRITE PORTB.1, 1, [B]"}, {Display::None, "OREAD PORTB.1, 1, [B]"},
        {Display::None, "XOUT PORTB.0, PORTB.1, [0 \\ 5]"}, {Display::None, "XIN PORTB.0, PORTB.1, [B]"},
        {Display::None, "B = KEYBOARD_IN"}, {Display::None, "B = MOUSE_IN"}, {Display::None, "W = IRIN"},
        {Display::None, "W = RC5IN"}, {Display::None, "W = SONYIN"}, {Display::None, "CF_SECTOR 5, READ"},
        {Display::None, "B = CF_READ"}, {Display::None, "SOUND PORTB.1, [100, 10]"},
        {Display::None, "SOUND2 PORTB.1, PORTB.2, [1 \\ 2 \\ 3]"}, {Display::None, "FREQOUT PORTB.1, 10, 1000"},
        {Display::None, "DTMFOUT PORTB.1, [1, 2]"}, {Display::None, "HPWM 1, 10, 5000"},
        {Display::None, "PWM PORTB.1, 10, 10"}, {Display::None, "PULSOUT PORTB.1, 100"},
        {Display::None, "SERVO PORTB.1, 1500"}, {Display::None, "W = PULSIN PORTB.1, 1"}, {Display::None, "ADIN 0, W"},
        {Display::None, "W = COUNT PORTB.1, 10"}, {Display::None, "W = RCTIME PORTB.1, 1"},
        {Display::None, "B = POT PORTB.1, 255"}, {Display::None, "CWRITE 2000, [1]"}, {Display::None, "CERASE 2000"},
        {Display::None, "EWRITE 1, [B]"}, {Display::None, "B = EREAD 1"},
    };
    return cases;
}

std::string DisplayDeclarations(Display d) { return d == Display::Ks0108 ? kKs0108 : d == Display::Toshiba ? kToshiba : ""; }

// Empty when the program compiled and assembled; else the result file's text.
std::string CompileProgram(const std::string& program, const std::filesystem::path& folder, const std::string& stem) {
    const auto source = testsupport::WriteFile(folder / (stem + ".bas"), program);
    std::string output;
    platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}, platform::ChildOutput::Pipe,
                         &output);
    platform::TextList result;
    if (!result.LoadFromFile(folder / (stem + ".kve"))) return "no result file\n" + output;
    if (result.Text().rfind("18F25K20,", 0) == 0) return {};
    return result.Text();
}

// Empty when the statement's program compiled; else the result file's text.
std::string CompileAlone(const Case& c, const std::filesystem::path& folder, size_t index) {
    std::string program = DisplayDeclarations(c.display);
    program += "DIM B AS BYTE\nDIM W AS WORD\nDIM S AS STRING * 8\nDIM A[4] AS BYTE\n";
    program += std::string(c.statement) + "\nEND\nL1:\n";
    return CompileProgram(program, folder, "alone" + std::to_string(index));
}

// Runs `work(i)` for every i below `count` on three threads.
template <typename Work>
void OnThreeThreads(size_t count, Work work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int w = 0; w < 3; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++) work(i);
        });
    for (auto& t : pool) t.join();
}

TEST(DeviceStatementsAlone, EachCompilesWithTheRegistersItsRoutinesUse) {
    platform::TempFolder tmp("tarvel-alone-");
    ASSERT_TRUE(tmp.ok());
    const auto& cases = Cases();
    std::vector<std::string> failures(cases.size());
    OnThreeThreads(cases.size(), [&](size_t i) { failures[i] = CompileAlone(cases[i], tmp.path(), i); });
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(failures[i].empty()) << cases[i].statement << "\n" << failures[i];
}

// Every routine "#ENABLE" takes, alone in a program that calls nothing: the program must compile
// and assemble, so the routine brings in every routine it calls and the work registers they all
// use (MAX left "t@lt" undefined, RC5IN "dlus@w", SONYIN "p@in"; RANDOM, SOUND and the VAL
// entries stopped the library with "Internal error: the work register ... was not reserved").
// A graphic routine is tried on both graphic displays, which it is refused without.
TEST(DeviceStatementsAlone, EveryEnabledRoutineAloneAssembles) {
    platform::TempFolder tmp("tarvel-enable-");
    ASSERT_TRUE(tmp.ok());
    const std::vector<std::string> names = compiler::EnableDirectiveNames();
    ASSERT_GT(names.size(), 150u);
    struct Run {
        std::string name;
        Display display;
        std::string failure;
    };
    std::vector<Run> runs;
    for (const std::string& name : names) runs.push_back({name, Display::None, {}});
    const auto compile = [&](size_t i) {
        const std::string program = DisplayDeclarations(runs[i].display) + "#ENABLE " + runs[i].name +
                                    "\nDIM B AS BYTE\nB = 1\n";
        runs[i].failure = CompileProgram(program, tmp.path(), "enable" + std::to_string(i));
    };
    OnThreeThreads(runs.size(), compile);
    const size_t plain = runs.size();
    for (size_t i = 0; i < plain; ++i) {
        if (runs[i].failure.find("Graphic LCD not Declared") == std::string::npos) continue;
        runs[i].failure.clear();
        runs.push_back({runs[i].name, Display::Ks0108, {}});
        runs.push_back({runs[i].name, Display::Toshiba, {}});
    }
    ASSERT_GT(runs.size(), plain);
    OnThreeThreads(runs.size() - plain, [&](size_t i) { compile(plain + i); });
    for (const Run& r : runs) {
        const char* display = r.display == Display::Ks0108 ? " (KS0108)" : r.display == Display::Toshiba ? " (T6963)" : "";
        EXPECT_TRUE(r.failure.empty()) << "#ENABLE " << r.name << display << "\n" << r.failure;
    }
}

// Graphic routines forced in by #ENABLE: on a display without graphic routines they are refused
// at the directive as the statements refuse them (they used to reach the library writer, which
// called them "not available in this compiler yet"); on a wide or long display the routines get
// the registers they name. The figure statements compile on every resolution the DECLARE takes.
TEST(DeviceStatementsAlone, GraphicRoutinesOnEveryDisplay) {
    platform::TempFolder tmp("tarvel-forced-");
    ASSERT_TRUE(tmp.ok());
    struct Forced {
        std::string program;
        const char* error;  // nullptr: compiles
    };
    const std::string ks0108 = kKs0108;
    const std::vector<Forced> cases = {
        {"#ENABLE GLCD_PLOT\n", "Graphic LCD not Declared"},
        {"#ENABLE GLCD_LINE, GLCD_LINETO\n", "Graphic LCD not Declared"},
        {"DECLARE LCD_TYPE SED\n#ENABLE GLCD_CLS\n", "LCD_TYPE SED is not supported"},
        {"DECLARE LCD_TYPE SED\n#ENABLE PRINT\n", "LCD_TYPE SED is not supported"},
        {"#ENABLE PRINT\n", nullptr},
        {ks0108 + "#ENABLE GLCD_PLOT, GLCD_CIRCLE\n", nullptr},
        {ks0108 + "DECLARE LCD_X_RES 320\n#ENABLE GLCD_CIRCLE, GLCD_BOX, GLCD_LINE, GLCD_LINETO\n", nullptr},
        {ks0108 + "DECLARE LCD_Y_RES 20000\n#ENABLE GLCD_LINE\n", nullptr},
        {ks0108 + "DECLARE LCD_X_RES 20000\nLINE 1, 0, 0, 19999, 63\nBOX 1, 100, 30, 10\nCIRCLE 1, 100, 30, 10\n", nullptr},
        {ks0108 + "DECLARE LCD_X_RES 65534\nDECLARE LCD_Y_RES 65534\nLINE 1, 0, 0, 65533, 65533\nLINETO 1, 0, 5\n",
         nullptr},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string stem = "forced" + std::to_string(i);
        const auto source = testsupport::WriteFile(tmp.path() / (stem + ".bas"), cases[i].program + "DIM B AS BYTE\nB = 1\n");
        std::string output;
        platform::RunProcess(testsupport::DistFolder() / "tarvel", {source.string()}, platform::ChildOutput::Pipe,
                             &output);
        platform::TextList result;
        ASSERT_TRUE(result.LoadFromFile(tmp.path() / (stem + ".kve"))) << output;
        const std::string text = result.Text();
        if (cases[i].error == nullptr)
            EXPECT_EQ(text.rfind("18F25K20,", 0), 0u) << cases[i].program << text;
        else
            EXPECT_NE(text.find(cases[i].error), std::string::npos) << cases[i].program << text;
        EXPECT_EQ(text.find("not available"), std::string::npos) << cases[i].program << text;
        EXPECT_EQ(text.find("Internal error"), std::string::npos) << cases[i].program << text;
    }
}

}  // namespace
