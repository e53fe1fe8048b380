// The library's line writers and the constants it computes from the oscillator.
#include "tests/compiler/LibraryTestFixture.h"

namespace librarytest {
namespace {

using namespace compiler;

// Pins the text that LibraryWriter puts on a stream and the numbers that the timing functions
// derive. The first tests pass a lambda to Written, which hands it a writer over a string stream,
// and compare the whole list of lines, so a missing, extra or reordered line fails. The later ones
// set Xtal and LibrarySettings, call the computation and read LibraryTiming or the returned value.
// All these inputs are globals: the fixture sets them up again before each test, but inside a test
// they carry over from step to step, so the order of assignments matters.
TEST_F(LibraryTest, InstructionWritersSpellTheirLines) {
    EXPECT_EQ(Written([](LibraryWriter& w) {
                  w.Addwf("PP0", 1);
                  w.Movf(4085, 0);
                  w.Decf("PP1H", 2);  // any nonzero destination is the file
                  // The literal is written as given, sign included, and is not reduced to a byte
                  // here.
                  w.Movlw(-6);
                  w.Btfsc(4056, 2);
                  w.Lfsr(1, "Buffer");
                  w.Movff("GEN", 4073);
                  w.Tblrd("*+");
                  w.Return();
                  w.Sleep();
                  w.ClearCarry();
                  w.SkipIfZero();
                  w.Org("0X0800");
              }),
              (Lines{"\tAddwf PP0,F", "\tMovf 4085,W", "\tDecf PP1H,F", "\tMovlw -6", "\tBtfsc 4056,2",
                     "\tLfsr 1,Buffer", "\tMovff GEN,4073", "\tTblrd*+", "\tReturn ", "\tSleep ",
                     "\tBcf 0x0FD8,0", "\tBtfsc 0x0FD8,2", "\tOrg 0X0800"}));
}

// The low byte goes to address 10 and the high byte to 11, each by its shortest form: Clrf for 0,
// Setf for 255, otherwise a load through W. 300 is 1 * 256 + 44, so it needs two literals, while
// 257 has 1 in both bytes and the second Movlw drops out.
TEST_F(LibraryTest, LoadWordReusesWForEqualBytesOnly) {
    struct Case {
        int64_t value;
        Lines lines;
    };
    const Case cases[] = {
        {300, {"\tMovlw 44", "\tMovwf 10", "\tMovlw 1", "\tMovwf 11"}},
        {257, {"\tMovlw 1", "\tMovwf 10", "\tMovwf 11"}},
        {65280, {"\tClrf 10", "\tSetf 11"}},
        {0, {"\tClrf 10", "\tClrf 11"}},
        {65535, {"\tSetf 10", "\tSetf 11"}},
        {0x1FFFF, {"\tSetf 10", "\tSetf 11"}},  // bits above 15 are dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](LibraryWriter& w) { w.LoadWord(c.value, 10); }), c.lines) << c.value;
}

// Only the low eight bits choose the form: 256 leaves 0, -1 leaves 255 and 300 leaves 44.
TEST_F(LibraryTest, LoadByteUsesTheLowByte) {
    EXPECT_EQ(Written([](LibraryWriter& w) {
                  w.LoadByte(256, "PP0");
                  w.LoadByte(-1, "PP0");
                  w.LoadByte(300, "PP0");
              }),
              (Lines{"\tClrf PP0", "\tSetf PP0", "\tMovlw 44", "\tMovwf PP0"}));
}

TEST_F(LibraryTest, CallsListingSwitchesAndIdleFollowTheSettings) {
    // Wrapped in a lambda so that the same five calls can run again under each group of settings.
    auto lines = [] {
        return Written([](LibraryWriter& w) {
            w.CallText("dly@w");
            w.GotoText("dly@p");
            w.ListOff();
            w.ListOn();
            w.ClrwdtOrNop();
        });
    };
    // With the fixture's zeros the two listing switches write nothing, and a Nop stands in for the
    // watchdog instruction.
    EXPECT_EQ(lines(), (Lines{"\tcall dly@w", "\tgoto dly@p", "\tNop"}));
    OptimiserLevel = 3;
    RequiredRoutineFlags[LibrarySlot::Watchdog] = 1;
    EXPECT_EQ(lines(), (Lines{"NOP;@USE@_CALL dly@w", "NOP;@USE@_GOTO dly@p", " NOLIST", "LIST", "\tClrwdt"}));
    // The watchdog slot is still 1 from the step before, hence Clrwdt again. The listing switches
    // now come from CofWanted alone, while the calls return to their plain form.
    OptimiserLevel = 0;
    CofWanted = 1;
    EXPECT_EQ(lines(), (Lines{"\tcall dly@w", "\tgoto dly@p", " NOLIST", "LIST", "\tClrwdt"}));
}

// The lookup is case-sensitive and gives an empty string when there is no such register.
// TrisRegisterOf also takes a LAT or TRIS name.
TEST_F(LibraryTest, PortRegisterNames) {
    EXPECT_EQ(LatchRegisterOf("PORTB"), "LATB");
    EXPECT_EQ(TrisRegisterOf("LATE"), "TRISE");
    EXPECT_EQ(TrisRegisterOf("TRISA"), "TRISA");
    EXPECT_EQ(LatchRegisterOf("PORTD"), "");  // the chip has no port D
    EXPECT_EQ(LatchRegisterOf("portb"), "");
}

TEST_F(LibraryTest, TimingConstantsForTheCrystals) {
    struct Case {
        double x;
        int32_t delayMs, sound, adjust, c50, c61, bit9600, freqout;
    };
    // Xtal is in MHz and an instruction takes four clocks, so 50 us at 20 MHz is 20 * 50 / 4 = 250
    // cycles. Fractions are cut: 3.579545 MHz gives 44.7, stored as 44. Sound and adjust fall
    // below zero at the slow crystals, so those fields must stay signed.
    const Case cases[] = {
        {20.0, 997, 38, 14, 250, 305, 100, 65},
        {14.32, 996, 34, 11, 179, 218, 99, 47},
        {4.0, 990, -6, -9, 50, 61, 90, 13},
        {3.579545, 989, -12, -13, 44, 54, 88, 11},
        {64.0, 998, 46, 18, 800, 976, 102, 210},
    };
    for (const Case& c : cases) {
        Xtal = c.x;
        LibrarySettings.SerialBaud = 9600;
        ComputeLibraryTiming();
        const LibraryTimingRecord& t = LibraryTiming;
        EXPECT_EQ(t.PortAddressHigh, 15);
        EXPECT_EQ(t.DelayMsTiming, c.delayMs) << c.x;
        EXPECT_EQ(t.SoundDelay, c.sound) << c.x;
        EXPECT_EQ(t.SerialDelayAdjust, c.adjust) << c.x;
        EXPECT_EQ(t.Cycles50us, c.c50) << c.x;
        EXPECT_EQ(t.Cycles61us, c.c61) << c.x;
        EXPECT_EQ(t.SerialBitDelay, c.bit9600) << c.x;
        EXPECT_EQ(t.FreqoutLoopsPerMs, c.freqout) << c.x;
    }
}

TEST_F(LibraryTest, BaudRatesAtTheEdges) {
    Xtal = 20.0;
    LibrarySettings.SerialBaud = 0;  // used as 1, and the setting keeps the 1
    LibrarySettings.RsoutBaud = 0;   // would divide by zero
    ComputeLibraryTiming();
    EXPECT_EQ(LibrarySettings.SerialBaud, 1);
    // A bit at 1 baud lasts 1000000 us, and the constant comes out 4 lower.
    EXPECT_EQ(LibraryTiming.SerialBitDelay, 999996);
    EXPECT_EQ(LibraryTiming.RsoutBitDelay, 999996);
    LibrarySettings.SerialBaud = 2000000;  // the quotient is 0: the constant goes negative
    ComputeLibraryTiming();
    EXPECT_EQ(LibraryTiming.SerialBitDelay, -3);
}

TEST_F(LibraryTest, MsspReloadValue) {
    Xtal = 64.0;
    // With the declared-bitrate slot clear, the reload is 64000000 / (4 * 100000) - 1 = 159.
    EXPECT_EQ(ComputeSspaddReload(), 159);  // 100 kHz
    RequiredRoutineFlags[LibrarySlot::HbusBitrateDeclared] = 1;
    // The setting is in kHz and counts because the slot above is set: 160 / 4 - 1 = 39.
    LibrarySettings.HbusBitrate = 400;
    EXPECT_EQ(ComputeSspaddReload(), 39);
    LibrarySettings.HbusBitrate = 0;  // no division by zero: the standard rate
    EXPECT_EQ(ComputeSspaddReload(), 159);
    Xtal = 20.0;
    ComputeLibraryTiming();
    // 20000000 / 1024 is 19531.25, and the fraction is dropped.
    EXPECT_EQ(LibraryTiming.FoscDiv1024, 19531);
    EXPECT_EQ(LibraryTiming.InstructionRateHz, 5000000);
}

}  // namespace
}  // namespace librarytest
