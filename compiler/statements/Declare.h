#pragma once
#include <functional>
// DECLARE: the compile-time settings of the program being compiled, written "DECLARE KEYWORD
// [=] value" or, for most settings, as the keyword alone at the start of a statement.
//
// The settings the core and the emitter read (XtalMHz, Xtal, OptimiserLevel, CofWanted,
// KeepHexFile, DeadCodeRemove, the memory models, WatchdogEnabled, LabelBankResets,
// OptimiseBitTest, DiagnosticState.WarningsOn/RemindersOn) are declared in Global_functions.h;
// the others are declared here. "Per pass" settings return to their default at the start of every
// pass (ResetDeclareSettings, called by ResetPassState); "per compile" ones keep their value from
// pass to pass and are set back only when a compilation starts.
#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

// Device, oscillator and compiler control.
extern uint8_t PllEnabled;           // PLL_REQ; 1 per pass
extern uint8_t IcdRequested;         // ICD_REQ; 0 per compile
extern uint8_t DebugRequested;       // DEBUG_REQ (also set by ICD_REQ); 0 per pass
extern int32_t ProgramStartAddress;  // TARVEL18_START_ADDRESS; 0 per pass
extern uint8_t BootloaderOn;         // BOOTLOADER; 1 per pass
extern uint8_t BootloaderLow;        // BOOTLOADER LOW; 0 per pass
extern uint8_t LibraryCore;          // LIBRARY_CORE; 1 per pass
// The line that last set the oscillator frequency (XtalMHz): an XTAL line, or a PLL_REQ line that
// multiplied it; an empty file while the default stands. Per compile. A fault that only the
// frequency causes (a routine with no version for it) is reported there.
extern std::string ClockDeclaredFile;
extern int32_t ClockDeclaredLine;

// Code generation.
extern uint8_t ByteMath;             // BYTE_MATH; 0 per pass
extern uint8_t UnsignedDwords;       // UNSIGNED_DWORDS; 0 per pass
extern uint8_t UnsignedDwordsUsed;   // UNSIGNED_DWORDS was on somewhere in the pass
extern uint8_t ShowExpressionParts;  // SHOW_EXPRESSION_PARTS; 0 per pass
extern uint8_t ShowSystemVariables;  // SHOW_SYSTEM_VARIABLES; 0 per pass
extern uint8_t MaxMacroParams;       // MAX_MACRO_PARAMS; 10 per pass
extern uint8_t FloatRoundingCode;    // FLOAT_ROUNDING_CODE; 1 per pass
extern uint8_t FloatDisplayLarge;    // FLOAT_DISPLAY_TYPE: 0 STANDARD, 1 LARGE or FAST; per pass
extern uint8_t StampCompatibleSin;   // STAMP_COMPATIBLE_SIN; 0 per pass
extern uint8_t StampCompatibleCos;   // STAMP_COMPATIBLE_COS; 0 per pass
extern uint8_t StampCompatibleSqr;   // STAMP_COMPATIBLE_SQR; 0 per pass
extern uint8_t HighLowTrisReverse;   // HIGHLOW_TRIS_REVERSE; 0 per pass

// The once-per-pass marks, by setting keyword: set when the setting's line has been compiled in
// the current pass (the first line of a pass wins; a repeat gets a warning). Cleared every pass.
bool DeclareMarked(const std::string& keyword);
void SetDeclareMark(const std::string& keyword);

// The value readers every DECLARE handler uses.
// The switch word in the word buffer: YES/ON/TRUE/1 and NO/OFF/FALSE/0; anything else is an
// error and reads as false.
bool ParseSwitch(const std::string& word);
// A PORT.bit operand (or any BIT variable): on success the port (holding byte) is in
// CurrentSymbol.Value and the bit number in CurrentSymbol.Size.
bool ParsePortBit();
// The port register (PORTx) of a pin named by its port, latch or direction register (PORTx, LATx,
// TRISx): every pin a program names is that one pin of its letter, read at the port and driven
// through its latch and TRIS. Empty for any other name. (With the library's port helpers.)
std::string PortRegisterOf(std::string_view name);

// Publishes a setting's value as the integer constant `name` (passes 2 and 3 only).
void PublishDeclareConstant(const std::string& name, int64_t value);
// The once-per-pass rule for the handlers of other units: true, after the warning, when the
// setting's line was already compiled in this pass (the handler then ignores its line).
bool DeclareRepeated(const std::string& keyword);

// RAM reservation and interrupt sections (Declare_ram.cpp).
void CompileStackSize();
void CompileReserveRam();
void CompileHighIntSubStart();   // also INT_SUB_START
void CompileHighIntSubEnd();     // also INT_SUB_END
void CompileLowIntSubStart();
void CompileLowIntSubEnd();
void CompileFsrContextSave();
void CompileAutoContextSave();
// After pass 4: the variables, the stack, the reserved block, both context areas and the
// in-circuit debugger's bytes must lie inside RAM and apart. False (with the error added to the
// messages) when they do not.
bool CheckFinalRamLayout();

// What the handlers of other files share with this one besides DeclareRepeated:
// ReadDeclareConstant reads an integer constant expression; DeclarePublishingPass is true in the
// passes that publish constants.
uint32_t ReadDeclareConstant();
// The same for a setting the library holds in 16 bits: a larger value gets the warning a WORD
// assignment gets and is taken as the library takes it, so that its published constant agrees.
uint32_t ReadDeclareWord();
bool DeclarePublishingPass();

// The peripheral settings (Declare_peripherals.cpp): true when the keyword is one of them and its
// line has been compiled.
bool CompilePeripheralDeclare(const std::string& keyword);
bool IsPeripheralDeclare(const std::string& keyword);
// The names of each settings file's table, for ForEachDeclareSetting.
void ForEachPeripheralDeclare(const std::function<void(const std::string&)>& f);
void ForEachSerialDeclare(const std::function<void(const std::string&)>& f);
void ForEachBusDeclare(const std::function<void(const std::string&)>& f);
// The serial-line settings (Declare_serial.cpp), the same way.
bool CompileSerialDeclare(const std::string& keyword);
bool IsSerialDeclare(const std::string& keyword);
// The value handlers the setting files share (Declare_peripherals.cpp): a PORT.bit pin published
// as its port address and bit under two names (a pin that cannot be read keeps its old value), an
// ON/OFF switch (`mark` false: may be repeated, the last line wins), a number. Each reads the rest
// of the statement and sets the setting's once-per-pass mark.
struct PinSetting;
void DeclarePinSetting(const std::string& keyword, PinSetting& pin, const std::string& portName,
                       const std::string& pinName);
void DeclareSwitchSetting(const std::string& keyword, uint8_t& value, const char* publishedName, bool mark = true);
void DeclareNumberSetting(const std::string& keyword, int32_t& value, const char* publishedName, bool word = false);
// A whole port's name (PORTA, PORTB, PORTC or PORTE) into `port`; false after its error (nothing
// there, not a BYTE, not one of those ports), `port` unchanged.
bool ReadPortSetting(std::string& port);

// The I2C bus and shift settings (Declare_buses.cpp): true when the keyword is one of them and its
// line has been compiled.
bool CompileBusDeclare(const std::string& keyword);
bool IsBusDeclare(const std::string& keyword);

}  // namespace compiler
