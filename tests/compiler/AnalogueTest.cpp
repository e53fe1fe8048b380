// The peripheral DECLAREs, the ADIN and HPWM statement compilers' messages and the text of
// "rd@ad". The readings and the PWM registers themselves are checked in gpsim (tests/e2e/adin_*.bas,
// hpwm.bas).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_analogue.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "platform/TextList.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Builds the exact text the message list holds for one report. The kind brings the opening
// bracket, and the file name, the exclamation mark and the stars are added here, so table rows
// give only the bare wording. Error(1, "X") becomes "Error at Line [1]", then "In file [T.BAS]"
// and "*** X! ***", parted by tabs.
std::string Message(const char* kind, int line, const std::string& text) {
    return std::string(kind) + std::to_string(line) + "]\tIn file [T.BAS]\t*** " + text + "! ***";
}
std::string Error(int line, const std::string& text) { return Message("Error at Line [", line, text); }
std::string Reminder(int line, const std::string& text) { return Message("Reminder! Line [", line, text); }

// Handed to CompilePasses as the callback that declares the chip's ports. Two gaps matter to the
// port tests: LATB exists as a variable, so its refusal is about the name and not a missing
// symbol, and PORTD is absent, which gives the "not found" message.
void Ports() {
    AddByteVariable("PORTA", 0xF80);
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("PORTC", 0xF82);
    AddByteVariable("LATB", 0xF8A);
}

// One table row. The messages must equal the whole message list, in order, so an empty list means
// the program compiles without any report.
struct Case {
    Lines program;
    Lines messages;
    std::function<void()> check;
};

// Compiles each program in turn and compares what it left in the global state. The expectations do
// not abort, so one failing row still lets the later ones run. A program needs at least one line,
// because its first line labels the row in the failure output.
void RunTable(const std::vector<Case>& table) {
    for (const Case& c : table) {
        SCOPED_TRACE(c.program.front());
        CompilePasses(c.program, 0, "", Ports);
        EXPECT_EQ(MessageList.lines, c.messages);
        // The check reads globals left by the compile just above, so it has to run before the next
        // row. A row written with {} holds an empty std::function, and calling that would throw.
        if (c.check) c.check();
    }
}

// Returns a reference to the global settings and not a copy, so each use sees what the latest
// compile stored.
const LibrarySettingsRecord& L() { return LibrarySettings; }

// The rows mix the accepted spellings: with and without DECLARE, and with and without the equals
// sign. Some rows read a setting back through MAX_MACRO_PARAMS, which shows that the declare also
// defined a constant the program can use. For the keyboard port that is its address: 0xF81 is
// 3969, and less 3960 it leaves 9.
TEST(PeripheralDeclare, PinsPortsAndValues) {
    RunTable({
        {{"KEYBOARD_CLK_PIN = PORTB.1", "MAX_MACRO_PARAMS __KEYBOARD_CLKPIN"}, {}, [] {
             EXPECT_EQ(L().KeyboardClk.Port, "PORTB");
             EXPECT_EQ(L().KeyboardClk.Pin, 1);
             EXPECT_EQ(MaxMacroParams, 1);
         }},
        {{"KEYBOARD_CLK_PIN = PORTB.1", "MAX_MACRO_PARAMS = __KEYBOARD_CLKPORT - 3960"}, {},
         [] { EXPECT_EQ(MaxMacroParams, 0xF81 - 3960); }},
        {{"MOUSE_CLK_PIN = PORTB.6", "MOUSE_DTA_PIN = PORTB.7"}, {}, [] {
             EXPECT_EQ(L().MouseClk.Pin, 6);
             EXPECT_EQ(L().MouseDta.Pin, 7);
         }},
        {{"CCP1_PIN = PORTC.2", "CCP2_PIN PORTB.3"}, {}, [] {
             EXPECT_EQ(L().Ccp1.Port, "PORTC");
             EXPECT_EQ(L().Ccp2.Port, "PORTB");
             EXPECT_EQ(L().Ccp2.Pin, 3);
         }},
        {{"KEYPAD_PORT = PORTC"}, {}, [] { EXPECT_EQ(L().KeypadPort, "PORTC"); }},
        {{"KEYPAD_PORT = LATB"}, {Error(1, "Unknown port Definition")}, [] { EXPECT_EQ(L().KeypadPort, "PORTB"); }},
        {{"CF_DTPORT = PORTB.0"}, {Error(1, "Not a valid Port declaration")}, {}},
        {{"ADIN_TAD FRC"}, {}, [] { EXPECT_EQ(L().AdinTad, 3); }},
        {{"ADIN_TAD 64_FOSC"}, {}, [] { EXPECT_EQ(L().AdinTad, 6); }},
        {{"ADIN_TAD 5", "MAX_MACRO_PARAMS __ADIN_TAD"}, {}, [] {
             EXPECT_EQ(L().AdinTad, 5);
             EXPECT_EQ(MaxMacroParams, 5);
         }},
        // Three bits select the clock: 11 would run the converter on clock 3.
        {{"ADIN_TAD 11"},
         {Error(1, "ADIN_TAD must be 0 to 7, or 2_FOSC, 4_FOSC, 8_FOSC, 16_FOSC, 32_FOSC, 64_FOSC or FRC")}, {}},
        {{"ADIN_DELAY 1000", "ADIN_RES 8"}, {}, [] {
             EXPECT_EQ(L().AdinDelay, 1000);
             EXPECT_EQ(L().AdinRes, 8);
         }},
        {{"BUTTON_DELAY 300"}, {Reminder(1, "BUTTON_DELAY value only ranges from 0 to 255ms")},
         [] { EXPECT_EQ(L().ButtonDelay, 255); }},
        {{"PULSIN_MAXIMUM 0"}, {Error(1, "PULSIN maximum count cannot be 0")}, {}},
        {{"PULSIN_MAXIMUM 70000"}, {Error(1, "PULSIN maximum count cannot be over 65535")}, {}},
        {{"PULSIN_MAXIMUM 65535"}, {}, [] { EXPECT_EQ(L().PulsinMaximum, 65535); }},
        {{"DECLARE XIN_TRANSLATE ON", "DECLARE RC5IN_EXTENDED = ON"}, {}, [] {
             EXPECT_EQ(L().XinTranslate, 1);
             EXPECT_EQ(L().Rc5inExtended, 1);
         }},
    });
}

// Every setting that names a whole port reads it alike: a port of the chip by its PORT name, or
// the error of the port reader at its line (LCD_DTPORT took LATC, and PORTD as "Unknown PORT").
TEST(PortSettings, EveryWholePortSettingReadsItsPortAlike) {
    struct Input {
        std::string text;
        std::string message;  // empty: accepted
    };
    // Each text is tried with each setting, 20 programs in all. The spaces around PORTD are part
    // of the expected message, and the empty text leaves the setting with no value at all.
    const std::vector<Input> inputs = {
        {"LATB", "Unknown port Definition"},
        {"PORTB.0", "Not a valid Port declaration"},
        {"PORTD", " Variable ' PORTD ' not found"},
        {"", "Variable or Value is Missing"},
        {"PORTC", ""},
    };
    for (const char* setting : {"LCD_DTPORT", "CF_DTPORT", "CF_ADPORT", "KEYPAD_PORT"}) {
        for (const Input& in : inputs) {
            const std::string line = std::string("DECLARE ") + setting + " " + in.text;
            SCOPED_TRACE(line);
            CompilePasses({line}, 0, "", Ports);
            EXPECT_EQ(MessageList.lines, in.message.empty() ? Lines{} : Lines{Error(1, in.message)});
        }
    }
    // The loop compares messages only, so this compile also proves that an accepted port reaches
    // the settings.
    CompilePasses({"DECLARE LCD_DTPORT PORTC"}, 0, "", Ports);
    EXPECT_EQ(L().LcdDt.Port, "PORTC");
}

// The lower limit is rounded up to a whole hertz: 16000000 / 4096 is 3906.25, so 1000 is refused
// with 3907 in the message and 3907 itself passes. With XTAL 4 the instruction rate, and with it
// the upper limit, falls to 1000000. A constant expression is folded before the range check, and a
// frequency of 0 gives no message.
TEST(AnalogueStatements, Messages) {
    RunTable({
        // 64 MHz: 16 MHz instructions over 16 x 256 counts.
        {{"HPWM 1, 128, 1000"}, {Error(1, "HPWM frequency 1000Hz is below the lowest this oscillator can produce (3907Hz)")},
         {}},
        {{"HPWM 1, 128, 3907"}, {}, {}},
        // The instruction rate is the highest: a period count of one.
        {{"HPWM 1, 128, 16000000"}, {}, {}},
        {{"HPWM 1, 128, 16000001"},
         {Error(1, "HPWM frequency 16000001Hz is above the highest this oscillator can produce (16000000Hz)")}, {}},
        {{"HPWM 1, 128, 8000000 * 3"},
         {Error(1, "HPWM frequency 24000000Hz is above the highest this oscillator can produce (16000000Hz)")}, {}},
        {{"DECLARE XTAL 4", "HPWM 1, 128, 1000001"},
         {Error(2, "HPWM frequency 1000001Hz is above the highest this oscillator can produce (1000000Hz)")}, {}},
        {{"HPWM 1, 128, 0"}, {}, {}},
        {{"LB:", "HPWM LB, 128, 5000"}, {Error(2, "LB is an unsupported variable type/value at this position")}, {}},
        {{"HPWM \"AB\", 128, 5000"}, {Error(1, "A Quoted character string is not supported at this position")}, {}},
        {{"DIM B AS BYTE", "HPWM B + 1, 128, 5000"}, {Error(2, "Expressions not supported at this position")}, {}},
    });
}

TEST(AnalogueStatements, HpwmLoadsDutyFrequencyAndChannel) {
    CompilePasses({"HPWM 1, 128, 5000"}, 0, "", Ports);
    // Stops here on any message, since the code of a failed compile is not worth searching. The
    // list is indexed only when the assertion fails, so an empty list is never read.
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call H@pwm");
    // The next line reads the element before the call, so the search must have found it.
    ASSERT_NE(call, code.end());
    EXPECT_EQ(*(call - 1), "\tMovlw 1");  // the channel goes into W last
    // 5000 fits in 16 bits, so the general routine is called with the frequency, and the division
    // routine is required along with it.
    EXPECT_EQ(RequiredRoutineFlags[analogue::Hpwm], 1);
    EXPECT_EQ(RequiredRoutineFlags[analogue::Divide], 1);
}

// A constant frequency above 16 bits: the prescaler bits and the period count (16000000 / 70000 =
// 228 at 1:1) are loaded by the statement, which calls the routine's entry after its own choice.
TEST(AnalogueStatements, HpwmAbove16BitsLoadsTheTimerSetup) {
    // 70000 is past 65535, the largest frequency a word can carry, which is what selects the
    // precomputed setup.
    CompilePasses({"HPWM 2, 128, 70000"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call hpw@cnt");
    ASSERT_NE(call, code.end());
    // Clearing both low T2CON bits selects the 1:1 prescaler. 16000000 / 70000 is 228.57, cut to
    // 228, which goes into PP0 with its high byte cleared. Channel 2 is loaded last because W is
    // needed for the count before it.
    EXPECT_EQ(Lines(call - 6, call + 1), (Lines{"\tBcf T2CON,0,0", "\tBcf T2CON,1,0", "\tMovlw 228",
                                                "\tMovwf PP0,0", "\tClrf PP0H,0", "\tMovlw 2", "\tF@Call hpw@cnt"}));
    EXPECT_EQ(std::find(code.begin(), code.end(), "\tF@Call H@pwm"), code.end());
    EXPECT_EQ(RequiredRoutineFlags[analogue::HpwmCount], 1);
    // The general routine is still required although it is not called by name, because the count
    // entry branches into its body.
    EXPECT_EQ(RequiredRoutineFlags[analogue::Hpwm], 1);
}

// The lines one library block writer writes.
Lines LibraryLines(void (*block)(LibraryWriter&)) {
    // Runs after a compile and before the block is written, because the expected library lines
    // contain system variables as plain addresses.
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    block(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}
Lines HpwmLibraryLines() { return LibraryLines(WriteHpwmBlock); }

// The entry is written only for a program that calls it; with the routine from an include file the
// file is told it needs the entry as well.
TEST(AnalogueLibrary, TheCountEntryOnlyWhenCalled) {
    // The block writer goes by the state the last compile left, so each HpwmLibraryLines call must
    // directly follow the program it is meant to describe.
    CompilePasses({"HPWM 1, 128, 5000"}, 0, "", Ports);
    Lines lines = HpwmLibraryLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "h@pwm");
    CompilePasses({"HPWM 1, 128, 70000"}, 0, "", Ports);
    lines = HpwmLibraryLines();
    ASSERT_GE(lines.size(), 4u);
    // The entry saves W, which holds the channel, in PP4H and then branches to hpw@per inside the
    // routine, passing over the code at h@pwm that works from a frequency.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"hpw@cnt", "\tMovwf " + Dec(SysAddress("PP4H")), "\tBra hpw@per", "h@pwm"}));
    // The branch above needs this label to be present in the same block.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "hpw@per"), lines.end());
    // With the routine disabled the block shrinks to two request lines and no code.
    CompilePasses({"#DISABLE HPWM", "HPWM 1, 128, 70000"}, 0, "", Ports);
    EXPECT_EQ(HpwmLibraryLines(), (Lines{"HPWM#REQ = 1", "HPWM_COUNT#REQ = 1"}));
}

Lines AdinLibraryLines() { return LibraryLines(WriteAdinBlock); }

TEST(AnalogueLibrary, ReaderFollowsTheSettings) {
    // The assignment from ADIN is there so that the program really uses the reader whose settings
    // are checked.
    CompilePasses({"ADIN_TAD 64_FOSC", "ADIN_STIME 1000", "ADIN_RES 8", "DIM B AS BYTE", "B = ADIN 0"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines lines = AdinLibraryLines();
    const Lines head = {"ADIN_STIME = 1000", "ADIN_TAD = 6", "ADIN_RES = 8", "rd@ad"};
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), head);
    // Finds a whole line, not a part of one, and gives the end iterator when it is absent.
    const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l); };
    EXPECT_NE(at("\tIorlw 6"), lines.end());
    // 8 bits: left-justified, ADRESH alone; the wait is 1000 us through the word entry.
    EXPECT_NE(at("\tBcf 4032,7"), lines.end());
    // 1000 is 3 * 256 + 232. The high byte goes to PP0H first and the low byte stays in W for the
    // call.
    const auto wait = at("\tMovlw 3");
    ASSERT_NE(wait, lines.end());
    EXPECT_EQ(*(wait + 1), "\tMovwf " + Sys("PP0H"));
    EXPECT_EQ(*(wait + 2), "\tMovlw 232");
    EXPECT_NE((wait + 3)->find("dlus@w"), std::string::npos);
    EXPECT_NE(at("\tMovf 4036,W"), lines.end());
    EXPECT_EQ(RequiredRoutineFlags[analogue::Delayus], 1);
}

TEST(AnalogueLibrary, TenBitsByDefaultAndNoWaitForZero) {
    CompilePasses({"ADIN_STIME 0", "DIM W AS WORD", "W = ADIN 0"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    // Cleared after the compile, so that the last expectation tells only whether the block writer
    // itself asked for the delay routine.
    RequiredRoutineFlags[analogue::Delayus] = 0;
    const Lines lines = AdinLibraryLines();
    EXPECT_EQ(lines[2], "ADIN_RES = 10");
    // The same bit that the 8-bit reader clears is set here, which right-justifies the result, so
    // the high byte has to be kept as well and goes to PP7H.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tBsf 4032,7"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tMovff 4036," + Sys("PP7H")), lines.end());
    for (const std::string& l : lines) EXPECT_EQ(l.find("dl@us"), std::string::npos) << l;
    EXPECT_EQ(RequiredRoutineFlags[analogue::Delayus], 0);
}

}  // namespace
