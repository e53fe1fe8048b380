// FREQOUT, DTMFOUT, SOUND, SOUND2, COUNTER and INKEY: their messages, loads and calls, and the
// parts of their routines that tests in gpsim cannot see (tests/e2e/sound.bas, tones.bas and
// inputs.bas run them).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_pulses.h"
#include "compiler/library/Library_18_sound.h"
#include "compiler/library/Library_18_writer.h"
#include "platform/TextList.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Handed to CompilePasses by each test of these suites, so that the programs can name PORTB pins
// and the keypad routine finds TRISB and LATB. A new test that uses another port has to declare it
// here first.
void Ports() {
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("TRISB", 0xF93);
    AddByteVariable("LATB", 0xF8A);
}

// Joins the messages with line ends, so that one search covers them all and a failing check can
// print the whole list.
std::string AllMessages() {
    std::string all;
    for (const std::string& l : MessageList.lines) all += l + "\n";
    return all;
}

// Compares whole lines, the leading tab included. The tests rely on this where one routine name
// begins another: "\tF@Call c@nt" does not match a call of c@ntn.
size_t Count(const Lines& code, const std::string& line) { return static_cast<size_t>(std::count(code.begin(), code.end(), line)); }

bool Has(const Lines& code, const std::string& line) { return Count(code, line) > 0; }

TEST(SoundStatements, Messages) {
    const std::vector<std::pair<Lines, std::string>> cases = {
        {{"SOUND2 PORTB.0, PORTB.1, [100, 200 \\ 10]"}, "Seperator '\\' missing"},
        {{"SOUND2 PORTB.0, PORTB.1, [100 \\ 200 , 10]"}, "Seperator '\\' missing"},
        {{"SOUND PORTB.0, 100, 10"}, "Square opening bracket '[' missing"},
        {{"SOUND PORTB.0, [100, 10"}, "Square closing bracket ']' missing"},
        {{"DTMFOUT PORTB.0, [1, 2,]"}, ""},
        {{"FREQOUT PORTB.0, 100"}, "Comma missing"},
        {{"DIM S AS STRING * 4", "COUNTER PORTB.0, 10, S"}, "S is an unsupported variable type/value at this position"},
        {{"COUNTER PORTB.0, 10, 5"}, "5 is an unsupported variable type/value at this position"},
    };
    // The statement under test is the last line of its program, after any DIM lines, so it is the
    // one named in a failure.
    for (const auto& [program, message] : cases) {
        SCOPED_TRACE(program.back());
        CompilePasses(program, 0, "", Ports);
        EXPECT_FALSE(MessageList.empty());
        // The expected text may stand anywhere in the joined messages, so further messages beside
        // it do not fail the case.
        EXPECT_NE(AllMessages().find(message), std::string::npos) << AllMessages();
    }
}

// The number of frequencies after the pin and the first value picks the routine: 1000 and 2000
// together call fr@outc, 1000 alone calls fr@out1. The flag for the single form must stay 0 in the
// first program, or a routine that nothing calls would be requested.
TEST(SoundStatements, FreqoutFormsAndFlags) {
    CompilePasses({"FREQOUT PORTB.0, 100, 1000, 2000"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    Lines code = CodeLines();
    EXPECT_TRUE(Has(code, "\tF@Call fr@outc"));
    EXPECT_FALSE(Has(code, "\tF@Call fr@out1"));
    EXPECT_EQ(RequiredRoutineFlags[sound::Freqout], 1);
    EXPECT_EQ(RequiredRoutineFlags[sound::FreqoutOne], 0);

    CompilePasses({"FREQOUT PORTB.0, 100, 1000"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    code = CodeLines();
    EXPECT_TRUE(Has(code, "\tF@Call fr@out1"));
    EXPECT_EQ(RequiredRoutineFlags[sound::FreqoutOne], 1);
}

// Each list item gives one call of dtmf@o. With no numbers before the bracket the loads are 200
// and 50; the first number replaces the 200 and the second the 50.
TEST(SoundStatements, DtmfoutTimes) {
    CompilePasses({"DTMFOUT PORTB.0, [1, 2, 3]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call dtmf@o"), 3u);
    EXPECT_TRUE(Has(code, "\tMovlw 200"));
    EXPECT_TRUE(Has(code, "\tMovlw 50"));

    // One number replaces only the 200, so 100 and the default 50 are loaded. The tone is 5 so
    // that its own load cannot be mistaken for one of the times.
    CompilePasses({"DTMFOUT PORTB.0, 100, [5]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    code = CodeLines();
    EXPECT_TRUE(Has(code, "\tMovlw 100"));
    EXPECT_TRUE(Has(code, "\tMovlw 50"));
    EXPECT_FALSE(Has(code, "\tMovlw 200"));

    CompilePasses({"DTMFOUT PORTB.0, 100, 80, [5]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    code = CodeLines();
    EXPECT_TRUE(Has(code, "\tMovlw 100"));
    EXPECT_TRUE(Has(code, "\tMovlw 80"));
    EXPECT_FALSE(Has(code, "\tMovlw 50"));
    EXPECT_EQ(Count(code, "\tF@Call dtmf@o"), 1u);
}

// SOUND takes its list in pairs, so six values make three calls, and the pair 0, 5 is called like
// the others. SOUND2 takes three values per note, separated by backslashes, so its two groups make
// two calls.
TEST(SoundStatements, SoundCallsOncePerNote) {
    CompilePasses({"SOUND PORTB.0, [100, 10, 0, 5, 200, 1]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    EXPECT_EQ(Count(CodeLines(), "\tF@Call noise"), 3u);
    EXPECT_EQ(RequiredRoutineFlags[sound::Noise], 1);
    // The noise routine depends on the random routine, so SOUND has to request both although the
    // program itself never asks for a random number.
    EXPECT_EQ(RequiredRoutineFlags[sound::Random], 1);

    CompilePasses({"SOUND2 PORTB.0, 3, [100 \\ 200 \\ 10, 50 \\ 60 \\ 2]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call snd@2"), 2u);
    EXPECT_TRUE(Has(code, "\tF@Call p@gen2"));  // the second pin as a number
}

// The pin goes into W only after the period, which would overwrite it.
TEST(SoundStatements, CounterLoadsANumberPinLast) {
    CompilePasses({"DIM W AS WORD", "DIM N AS BYTE", "COUNTER N, 10, W"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call c@ntn");
    ASSERT_NE(call, code.end());
    // The line directly before the call must name N: any load placed between the two would leave
    // something other than the pin in W.
    EXPECT_NE((call - 1)->find("N"), std::string::npos) << *(call - 1);
    EXPECT_EQ(RequiredRoutineFlags[sound::CountN], 1);
    EXPECT_EQ(RequiredRoutineFlags[sound::Count], 0);

    // COUNTER also works as a function on the right of an assignment. With a pin known at compile
    // time it calls c@nt, not the c@ntn entry that a pin held in a variable needs.
    CompilePasses({"DIM W AS WORD", "W = COUNTER PORTB.0, 10"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    EXPECT_TRUE(Has(CodeLines(), "\tF@Call c@nt"));
}

TEST(SoundStatements, InkeyStoresW) {
    CompilePasses({"DIM B AS BYTE", "B = INKEY"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call inkey");
    ASSERT_NE(call, code.end());
    // Guards the look at the line after the call, which would otherwise read past the end of the
    // list if the call came last.
    ASSERT_NE(call + 1, code.end());
    // Finding the text at position 0 means that the line begins with Movwf. The key comes back in
    // W, so the store has to follow at once, before anything else changes W.
    EXPECT_EQ((call + 1)->rfind("\tMovwf", 0), 0u) << *(call + 1);
    EXPECT_EQ(RequiredRoutineFlags[sound::Inkey], 1);
}

// Runs a single block writer and returns its output as lines. Call it after CompilePasses, since
// the block is written for the program compiled last. A writer may also depend on further
// routines, so the tests check those flags after this call.
Lines Library(void (*write)(LibraryWriter&)) {
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    write(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}

// The DTMF tables are read through the table pointer from their full address: no computed jump
// through PCL, which went wrong when a table crossed a 256-byte page.
TEST(SoundLibrary, DtmfTablesAreReadFromTheirFullAddress) {
    CompilePasses({"DTMFOUT PORTB.0, [1]"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines lines = Library(WriteDtmfoutBlock);
    // The library text gives PCL as the decimal number 4089, which is 0xFF9, so a search for the
    // register's name alone would miss a computed jump.
    for (const std::string& l : lines) EXPECT_EQ(l.find("4089"), std::string::npos) << l;  // PCL
    EXPECT_TRUE(Has(lines, "\tTblrd*"));
    // The table pointer of a PIC18 is wider than 16 bits. Without the upper byte, a table placed
    // above the first 64 KB would be read from the wrong address.
    EXPECT_TRUE(Has(lines, "\tMovlw upper (dtf@tbl)"));
    EXPECT_TRUE(Has(lines, "\tdb 4,185,5,56,5,197,6,97"));
    // A program with DTMFOUT alone must still have the FREQOUT and millisecond delay routines
    // requested, because its own block builds on them.
    EXPECT_EQ(RequiredRoutineFlags[sound::Freqout], 1);
    EXPECT_EQ(RequiredRoutineFlags[sound::DelayMs], 1);
}

TEST(SoundLibrary, IncludeMarkers) {
    CompilePasses({"FREQOUT PORTB.0, 100, 1000", "SOUND PORTB.0, [1, 1]", "#DISABLE FREQOUT, SOUND"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines freq = Library(WriteFreqoutBlock);
    // A routine named in #DISABLE is not written out. Its block shrinks to two assignments, a
    // timing value and a request marker, so any third line would mean that routine code was still
    // written.
    ASSERT_EQ(freq.size(), 2u);
    EXPECT_EQ(freq[0], "FREQOUT#DELAY = " + std::to_string(LibraryTiming.FreqoutLoopsPerMs));
    EXPECT_EQ(freq[1], "FREQOUT#REQ = 1");
    const Lines snd = Library(WriteSoundRoutines);
    ASSERT_EQ(snd.size(), 2u);
    EXPECT_EQ(snd[1], "SOUND#REQ = 1");
    EXPECT_EQ(RequiredRoutineFlags[sound::Random], 1);  // the random routine is still written
}

// The filler of a SOUND2 pass for the oscillators of the table the routine was designed with.
TEST(SoundLibrary, Sound2FillerCycles) {
    // Pairs of oscillator in MHz and filler cycles. The cycles do not simply rise with the
    // oscillator: 4 MHz gives 3 but 7 MHz gives 0, so a changed formula has to be checked against
    // each row.
    const std::vector<std::pair<int, int>> table = {{3, 0},   {4, 3},   {7, 0},   {8, 3},   {10, 12}, {12, 19},
                                                    {16, 36}, {20, 52}, {32, 105}, {40, 140}, {64, 245}, {100, 402}};
    for (auto [xtal, cycles] : table) EXPECT_EQ(Sound2FillerCycles(xtal), cycles) << xtal;
}

// FREQOUT's passes per millisecond come within a pass of the millisecond, and a frequency's step
// gives that frequency at the pass rate.
TEST(SoundLibrary, FreqoutTiming) {
    for (double xtal : {4.0, 8.0, 10.0, 20.0, 40.0, 48.0, 64.0, 100.0}) {
        SCOPED_TRACE(xtal);
        const FreqoutTiming t = ComputeFreqoutTiming(xtal);
        EXPECT_GE(t.LoopCycles, 78);
        // The pass count has to fit in one byte.
        EXPECT_LE(t.PassesPerMs, 255);
        // An instruction cycle takes four clocks, so a millisecond has xtal * 1000 / 4 cycles,
        // 16000 at 64 MHz. The passes times their length may miss that by half a percent.
        const double perMs = xtal * 250.0;
        EXPECT_NEAR(t.PassesPerMs * t.LoopCycles, perMs, perMs * 0.005);
        const double passesPerSecond = xtal * 1e6 / 4.0 / t.LoopCycles;
        // The factor is a fixed-point number with 16 or 8 fraction bits, as Shift tells. The step
        // is added to a 16-bit phase once per pass: at 64 MHz there are 200000 passes a second, so
        // 1000 Hz needs a step of about 327.68, which is 1000 * 65536 / 200000.
        const double step = 1000.0 * t.Factor / (t.Shift == 16 ? 65536.0 : 256.0);
        EXPECT_NEAR(step * passesPerSecond / 65536.0, 1000.0, 5.0);
    }
    const FreqoutTiming t64 = ComputeFreqoutTiming(64.0);
    EXPECT_EQ(t64.LoopCycles, 80);  // 200 passes of 80 cycles: exactly a millisecond
    EXPECT_EQ(t64.PassesPerMs, 200);
}

TEST(SoundLibrary, InkeyScansTheKeypadPort) {
    CompilePasses({"DIM B AS BYTE", "B = INKEY"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines lines = Library(WriteInkeyBlock);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "inkey");
    // 240 is binary 11110000: in TRISB it makes the upper four pins inputs and the lower four
    // outputs. The scan therefore drives the low half through LATB and reads the high half from
    // PORTB, with one call of scan@row for each of four rows.
    EXPECT_EQ(lines[1], "\tMovlw 240");
    EXPECT_EQ(lines[2], "\tMovwf TRISB");
    EXPECT_TRUE(Has(lines, "\tMovwf LATB"));
    EXPECT_TRUE(Has(lines, "\tBtfss PORTB,7"));
    EXPECT_EQ(Count(lines, "\tRcall scan@row"), 4u);
}

// A declared delay of 0 is a value like any other: it must reach the millisecond delay as 0 and
// not be taken for a missing declaration.
TEST(PulseLibrary, ButtonDelayZero) {
    CompilePasses({"BUTTON_DELAY 0", "DIM B AS BYTE", "BUTTON PORTB.0, 0, 10, 5, B, 1, L1", "L1:"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines lines = Library(WritePulseRoutinesBlock);
    // Searches for the name alone, so the test does not depend on which call instruction the
    // writer uses. The load checked is the one right before the first such line.
    const auto call = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("dl@ms") != std::string::npos; });
    ASSERT_NE(call, lines.end());
    EXPECT_EQ(*(call - 1), "\tMovlw 0");
}

}  // namespace
