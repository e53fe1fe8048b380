#pragma once
// The device I/O statement compilers (pins, delays, sound, pulses, serial, buses, LCD, compact
// flash ...). Called by the dispatcher with the scan position just after the command word; each
// compiles the whole statement and reports its own errors. The function forms take
// (mode, target type code, target name, bit number) and are called as statements with
// (0, 0, "", 0).
#include <cstdint>
#include <functional>
#include <string>

namespace compiler {

// Per-pass state restored by the compile driver.
extern uint8_t LcdStatementState;  // 0 every pass

// Pins. A pin operand is a port or variable bit (PORTB.3), a pin number 0 to 15 (0-7: port B
// bits 0-7, 8-15: port A bits 0-7) as a constant, a variable or W. CompilePinOperand loads the pin
// into GEN (the port register's address byte) and GENH (the bit mask), or GEN2/GEN2H for a second
// pin; false after a reported error.
bool CompilePinOperand(bool second);
// A pin checked now and loaded later, just before the routine's call, so that the arguments
// compiled in between cannot disturb GEN or W: a port bit is loaded into GEN/GENH (the routine's
// main entry), anything else as a number into W (its "n" entry). False after a reported error.
struct DeferredPin {
    bool IsBit = false;
    std::string Byte;  // a port bit: its register (a direction register's pin as its port)
    uint8_t Bit = 0;   // and its bit number
    std::function<void()> Load;
};
bool ReadDeferredPin(DeferredPin& pin);
void LoadPinBitToGen(const std::string& byteName, uint8_t bit);
void LoadPinBitToGen2(const std::string& byteName, uint8_t bit);
void EmitBitMaskLiteral(uint8_t bit);
void EmitToggleBit(const std::string& byteName, uint8_t bit);
std::string MakeNameH1(const std::string& name);
std::string MakeNameH2(const std::string& name);

// Delays. EmitCycleDelay appends code of exactly n cycles (0 to 776); EmitMicrosecondDelay the
// cycles of n microseconds at the declared XTAL (MicrosecondCycles; -1 where no inline form
// exists, and then nothing is emitted).
void EmitCycleDelay(uint32_t n);
void EmitMicrosecondDelay(uint32_t n);
int32_t MicrosecondCycles(int32_t xtalMHz, uint32_t n);

void CompileButton();
void CompileOread();
void CompileOwrite();
void CompileRsin();
void CompileRsout();
void CompileHrsin();
void CompileHserin();
void CompileHrsout();
void CompileHserout();
void CompileHrsin2();
void CompileHserin2();
void CompileHrsout2();
void CompileHserout2();
void CompileNap();
void CompileSleep();
void CompileDelaycs();
void CompileDelayus();
void CompileDelayms();
void CompileToggle();
void CompileSwap();
void CompileInput();
void CompileOutput();
void CompileHigh();
void CompileLow();
void CompileSet();
void CompileClear();
void CompileFreqout();
void CompileDtmfout();
void CompileSound();
void CompileSound2();
void CompilePulsin(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompilePot(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileRcin(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileCounter(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompilePulsout();
void CompileHpwm();
void CompilePwm();
void CompileLcdwrite();
void CompilePrint();
void CompileCls();
void CompileCursor();
void CompileToshibaUdg();
void CompileToshibaCommand();
void CompileCircle();
void CompileBox();
void CompileLineCommand();
void CompileLineto();
void CompilePlot(int set);
void CompileSerin();
void CompileSerout();
void CompileShin();
void CompileShout();
void CompileBusin();
void CompileBusout();
void CompileHbusin();
void CompileHbusout();
void CompileI2cin();
void CompileI2cout();
void CompileServo();
void CompileXin();
void CompileXout();
void CompileCfInit();
void CompileCfSector();
void CompileCfWrite();
// The inline compact-flash read of one byte into `destination` (position 0 a lone byte, 1 the
// first, 2 and 3 middle, 4 the last of several).
void EmitCfReadByte(int position, const std::string& destination);

}  // namespace compiler
