#pragma once
// The run-time library writer: what the compile driver needs of it, and the settings it reads.
//
// WriteLibraryFile writes LibraryFile (the input path with ".kvp") once per compile, after pass 4:
// the file list and variable listing, the defines, the device description, one assembler include
// file, the symbol definitions, the vectors, every required run-time routine, the string
// constants and the start-up code that falls into the program. The driver inserts it at the top of
// CodeList. Routine writers and the line writers they use are in Library_18_writer.h.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/TextList.h"

namespace compiler {

// Writes LibraryFile for the program compiled in pass 4 (include-file list, variable listing,
// defines, device description, string data and every required run-time routine). On failure it
// appends its message to MessageList and counts an error. True when the writer reached its finish.
bool WriteLibraryFile();
// Copies the default configuration section of the device description file into ConfigLines when
// the program declares none (the same reader as below, its library text discarded).
void ReadDeviceFile();

// The device description reader proper: copies the register and bit sections of the file at
// `path` into `out`, adds the RAM map and identification lines and appends the default
// configuration to ConfigLines (only when the program gave no CONFIG block). `bitNames` collects
// the bit names already written when a COF file is made. Returns "" on success, else one of
// "File Not Found", "BITS Section", "DEFAULT CONFIG Section", "General".
std::string ReadDeviceFile(std::ostream& out, const std::string& path,
                           std::vector<std::string>& bitNames);

// Copies an assembler include file into `out`, dropping blank and comment lines; with
// `markDirectives` the conditional-assembly and macro lines are wrapped in NOLIST/LIST. With
// `listed`, the lines between the comment lines ";[LISTED]" and ";[END LISTED]" go there instead,
// unmarked. False when the file is missing or empty (nothing written).
bool CopyIncludeFile(std::ostream& out, const std::string& path, bool markDirectives,
                     std::ostream* listed = nullptr);
// An include file read once, to be written later (WriteIncludeFile).
struct IncludeFileText {
    platform::TextList lines;
};
// False when the file is missing or empty.
bool LoadIncludeFile(const std::string& path, IncludeFileText& out);
// Writes a loaded include file as CopyIncludeFile does. With `used` (upper-case words the
// assembler text around the copy names), a macro is written only when `used` or the body of
// another written macro names it, and an EQU symbol only when one of them names it.
void WriteIncludeFile(std::ostream& out, const IncludeFileText& file, bool markDirectives,
                      std::ostream* listed, const std::unordered_set<std::string>* used);
// Adds the upper-case words (letters, digits, "_", "@", "#", "?") of assembler text to `words`;
// with `wanted`, only those of its words.
void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words);
void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words,
                           const std::unordered_set<std::string>& wanted);
// The lengths each first character of a set of names comes with: a word whose first character
// and length no name has is none of them, and is turned away without hashing it.
class NameShapes {
public:
    explicit NameShapes(const std::unordered_set<std::string>& names);
    bool MayHold(std::string_view word) const { return !word.empty() && MayHold(word[0], word.size()); }
    // A word of `length` characters whose first is `first` (upper case).
    bool MayHold(char first, size_t length) const {
        return ((lengths_[static_cast<unsigned char>(first)] >> (length < 63 ? length : 63)) & 1u) != 0;
    }

private:
    std::array<uint64_t, 256> lengths_{};  // bit n: a name of length n (63: 63 or more)
};
// As above, asking `wanted` only about the words `shapes` (made from `wanted`) may hold.
void CollectAssemblerWords(std::string_view text, std::unordered_set<std::string>& words,
                           const std::unordered_set<std::string>& wanted, const NameShapes& shapes);
// The upper-case names an include file may define: the first word of every line whose second
// word is MACRO or EQU. WriteIncludeFile asks `used` about no other word, so a `used` collected
// with these as `wanted` writes the same copy as one holding every word.
std::unordered_set<std::string> IncludeFileNames(const IncludeFileText& file);
// Writes the assembler definitions of every variable, bit, alias and constant of SymbolTable.
void WriteSymbolDefines(std::ostream& out);

// ---------------------------------------------------------------------------------------------
// Required-routine slots that hold settings or marks the library writer reads (RequiredRoutineFlags)
// ---------------------------------------------------------------------------------------------
namespace LibrarySlot {
inline constexpr int PolledInterrupt = 230;      // ON INTERRUPT (polled) compiled
inline constexpr int MsspI2cUsed = 287;          // HBUSIN/HBUSOUT compiled
inline constexpr int PrintRoutine = 320;         // PRINT required
inline constexpr int GlcdCsInvert = 557;         // GLCD_CS_INVERT on
inline constexpr int HserialParityRoutine = 656; // "hs@par"
inline constexpr int HserialBlockWritten = 659;  // a hardware serial routine block was written
inline constexpr int Hrsin = 652;
inline constexpr int HrsinTimeout = 653;
inline constexpr int Hrsout = 658;
inline constexpr int DebugReq = 970;             // DEBUG_REQ or ICD_REQ (also Declare.h's flags)
inline constexpr int HighIntSubStart = 1089;     // HIGH_INT_SUB_START processed
inline constexpr int LowIntSubStart = 1091;      // LOW_INT_SUB_START processed
inline constexpr int GlcdExternalPrint = 1139;   // GLCD_EXTERNAL_PRINT given
inline constexpr int HserialParityDeclared = 1149;
inline constexpr int HbusBitrateDeclared = 1154;
inline constexpr int ShowSystemVariables = 1160; // (also Declare.h's ShowSystemVariables)
inline constexpr int OnInterrupt = 1162;         // ON_INTERRUPT (hardware, high priority) compiled
inline constexpr int OnLowInterrupt = 1163;      // ON_LOW_INTERRUPT compiled
inline constexpr int ConfigGiven = 1172;         // the program has a CONFIG block
inline constexpr int Watchdog = 1173;            // WATCHDOG on
inline constexpr int FirstSuppliedByInclude = 974;  // #DISABLE range
// The library compare entries, one slot each: for the relations =, >=, >, <=, <, <> in this order
// the byte entry, the word-by-byte entry and the word entry ("t@eb", "t@ew", "t@e", "t@geb" ...),
// then their common tail "t@st".
inline constexpr int CompareEntryFirst = 1201;   // "t@eb"
inline constexpr int CompareEntryLast = 1218;    // "t@ne"
inline constexpr int CompareTail = 1219;         // "t@st"

inline constexpr int LastSuppliedByInclude = 1087;
}  // namespace LibrarySlot

// ---------------------------------------------------------------------------------------------
// DECLARE settings read by the library writer that have no home in the core's state or in
// statements/Declare.h (LIBRARY_CORE, BOOTLOADER, PLL_REQ, DEBUG_REQ, TARVEL18_START_ADDRESS,
// FLOAT_ROUNDING_CODE and SHOW_SYSTEM_VARIABLES are read from there). The DECLARE compiler
// stores into LibrarySettings; ResetLibrarySettings() gives the defaults and belongs in
// ResetDeclareSettings (every pass). Pins are a port name ("PORTB") and a bit number; Declared marks a
// pin or value given by DECLARE in this pass (the header writes some defines only then).
// ---------------------------------------------------------------------------------------------
struct PinSetting {
    std::string Port;
    int32_t Pin = 0;
    uint8_t Declared = 0;
};

struct DeclaredValue {
    int32_t Value = 0;
    uint8_t Declared = 0;
};

struct LibrarySettingsRecord {
    // Serial timing and buses.
    int32_t SerialBaud = 9600;  // SERIAL_BAUD (0 is used as 1)
    int32_t RsoutBaud = 1;      // RSOUT_BAUD (below 2: not declared, SERIAL_BAUD serves)
    // The bit-banged serial line (RSOUT, RSIN) and SERIN/SEROUT's line options.
    PinSetting RsoutPin{"PORTB", 2}, RsinPin{"PORTB", 3};
    int32_t RsoutMode = 0;        // 0 true (idles high), 1 inverted
    int32_t RsinMode = 0;
    int32_t RsoutPace = 0;        // microseconds after each character
    int32_t RsinTimeout = 10000;  // milliseconds
    int32_t SerialDataBits = 0;   // SERIAL_DATA (0: not declared)
    uint8_t SerialParityOdd = 0;  // SERIAL_PARITY: 1 odd, 0 even
    // The hardware serial port's options. The baud rate is turned into the register values by
    // ComputeUsartBaud when the library is written, from the final oscillator frequency, unless
    // HSERIAL_SPBRG / HSERIAL_TXSTA / HSERIAL_RCSTA give a register outright.
    uint8_t HserialParityEven = 0;  // HSERIAL_PARITY: 1 even, 0 odd (slot 1149 marks it declared)
    uint8_t HserialClear = 1;       // clear a receive overrun before waiting
    uint8_t HserialBaudDeclared = 0;
    DeclaredValue HserialSpbrgGiven, HserialTxstaGiven, HserialRcstaGiven;
    int32_t HbusBitrate = 0;    // HBUS_BITRATE in kHz when declared (slot 1154); else unused
    // The software I2C lines of BUSIN/BUSOUT (SDA_PIN, SCL_PIN, INTERNAL_BUS), the extra delays
    // and the driven clock of both bit-banged masters, and the shift commands' clock delay.
    PinSetting Sda{"PORTA", 0}, Scl{"PORTA", 1};
    uint8_t SlowBus = 0, BusScl = 0;        // SLOW_BUS, BUS_SCL
    uint8_t I2cSlowBus = 0, I2cBusScl = 0;  // I2C_SLOW_BUS, I2C_BUS_SCL
    int32_t ShiftDelayUs = 0;               // SHIFT_DELAYUS
    // Hardware serial port, as the hardware baud calculation chose them.
    int32_t HserialBaud = 9600;
    int32_t HserialSpbrg = 1665;
    int32_t HserialTxsta = 36;
    int32_t HserialRcsta = 144;
    uint8_t HserialBrg16 = 1;
    // Displays.
    int32_t LcdType = 0;  // 0 alphanumeric, 1 graphic (KS0108), 2 Toshiba, 3 SED
    DeclaredValue LcdInterface{4, 0}, LcdLines{2, 0};
    DeclaredValue LcdXRes{128, 0}, LcdYRes{64, 0}, LcdFontWidth{6, 0}, LcdFontHeight{8, 0};
    DeclaredValue InternalFont{0, 0}, FontAddr{0, 0}, GlcdCsInvert{0, 0};
    int32_t LcdRamSize = 8192;
    int32_t LcdTextHomeAddress = 0;
    int32_t LcdCommandUs = 2000;    // LCD_COMMANDUS: wait after the clear and home instructions
    int32_t LcdDataUs = 50;         // LCD_DATAUS: wait after every other byte (0: none)
    int32_t LcdTextPages = 3, LcdGraphicPages = 1;
    int32_t GlcdStrobeDelay = 0;
    uint8_t ToshibaLayoutDone = 0;  // the layout was computed from declared values in this pass
    PinSetting LcdDt{"PORTB", 4}, LcdRs{"PORTB", 2}, LcdEn{"PORTB", 3}, LcdRw{"PORTC", 0},
        LcdCs1{"PORTC", 1}, LcdCs2{"PORTC", 2}, LcdCd{"PORTA", 0}, LcdCe{"PORTE", 0},
        LcdWr{"PORTE", 1}, LcdRd{"PORTE", 2}, LcdRst{"PORTA", 1};
    uint8_t LcdExternalPrint = 0;   // GLCD_EXTERNAL_PRINT in force (slot 1139 is set with it)
    std::string GlcdExternalPrint;  // the user's print routine name (slot 1139 marks it given)
    std::string GlcdExternalPrintFile;  // its include file name as the declaration formed it
    // Compact flash.
    PinSetting CfDtPort{"PORTB", 0}, CfAdPort{"PORTA", 0}, CfWe{"PORTC", 0}, CfCe1{"PORTC", 1},
        CfRdy{"PORTC", 2}, CfOe{"PORTC", 3}, CfRst{"PORTC", 4}, CfCd1{"PORTC", 5};
    uint8_t CfAdportMask = 1;
    // Keyboard, mouse and infrared.
    PinSetting KeyboardDta{"PORTA", 0}, KeyboardClk{"PORTA", 1}, MouseDta{"PORTA", 0},
        MouseClk{"PORTA", 1}, Irin{"PORTB", 0}, Rc5in{"PORTB", 0}, Sonyin{"PORTB", 0};
    uint8_t CfReadWriteInline = 0;
    uint8_t Rc5inExtended = 0;
    uint8_t XinTranslate = 0, XoutTranslate = 0;
    // Key pad, A/D converter, BUTTON, PULSIN and the capture/compare pins.
    std::string KeypadPort = "PORTB";
    int32_t AdinTad = 3;     // the converter clock field, ADCON2 bits 0-2
    int32_t AdinDelay = 50;  // acquisition wait in microseconds (ADIN_STIME)
    int32_t AdinRes = 0;     // result width in bits; the ADIN function makes 0 into 10
    int32_t ButtonDelay = 50;
    int32_t PulsinMaximum = 0;
    PinSetting Ccp1{"PORTC", 2}, Ccp2{"PORTC", 1};
};
extern LibrarySettingsRecord LibrarySettings;
void ResetLibrarySettings();

}  // namespace compiler
