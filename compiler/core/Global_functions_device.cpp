// Device set-up for the PIC18F25K20: the RAM layout constants, the special function registers and
// predefined names entered at the start of passes 1 to 3, and the compiler's own work registers.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_set>

#include "compiler/core/Global_functions.h"
#include "platform/Files.h"

namespace compiler {

// These initial values are the same ones SetDeviceConstants writes, so a change to a layout value
// has to be made in both places.
int32_t RamStart = 0;
// 95 is 0x5F, the byte just below the 0x60 where bank 0 starts. SetDeviceConstants derives
// AccessSfrStart from it.
int32_t AccessRamEnd = 95;
// Entry 0 starts at 0x60 rather than 0 because the bytes below it are the access RAM; the other
// banks start on a multiple of 256.
int32_t BankStart[kBankCount] = {0x60, 0x100, 0x200, 0x300, 0x400, 0x500};
int32_t BankEnd[kBankCount] = {0xFF, 0x1FF, 0x2FF, 0x3FF, 0x4FF, 0x5FF};
int32_t RamTop = 0x5FF;
int32_t ReservationTop = 1535;
int32_t ReservationTopCopy = 1535;
// One past RamTop: 0x5FF is 1535, so an address is inside the RAM when it is below 1536.
int32_t RamLimit = 1536;
int32_t AccessSfrStart = 3935;
int32_t DeviceClass = 2;
int32_t LibraryWordConstant = 32;

namespace {

struct Register {
    const char* name;
    int32_t address;
};

// Declaration order matters (first match wins); the alternative names share their register's
// address, and the "H" names give multi-byte registers the byte-part form of variables.
const Register kRegisters[] = {
    {"SSPMSK", 0xF77}, {"SLRCON", 0xF78}, {"CM2CON1", 0xF79}, {"CM2CON0", 0xF7A},
    {"CM1CON0", 0xF7B}, {"WPUB", 0xF7C}, {"IOCB", 0xF7D}, {"ANSEL", 0xF7E}, {"ANSELH", 0xF7F},
    {"PORTA", 0xF80}, {"PORTB", 0xF81}, {"PORTC", 0xF82}, {"PORTE", 0xF84}, {"LATA", 0xF89},
    {"LATB", 0xF8A}, {"LATC", 0xF8B}, {"LATE", 0xF8D}, {"DDRA", 0xF92}, {"TRISA", 0xF92},
    {"DDRB", 0xF93}, {"TRISB", 0xF93}, {"DDRC", 0xF94}, {"TRISC", 0xF94}, {"DDRE", 0xF96},
    {"TRISE", 0xF96}, {"OSCTUNE", 0xF9B}, {"PIE1", 0xF9D}, {"PIR1", 0xF9E}, {"IPR1", 0xF9F},
    {"PIE2", 0xFA0}, {"PIR2", 0xFA1}, {"IPR2", 0xFA2}, {"EECON1", 0xFA6}, {"EECON2", 0xFA7},
    {"EEDATL", 0xFA8}, {"EEDATA", 0xFA8}, {"EEDAT", 0xFA8}, {"EEADR", 0xFA9}, {"RCSTA", 0xFAB},
    {"TXSTA", 0xFAC}, {"TXREG", 0xFAD}, {"RCREG", 0xFAE}, {"SPBRG", 0xFAF}, {"SPBRGH", 0xFB0},
    {"T3CON", 0xFB1}, {"TMR3L", 0xFB2}, {"TMR3LH", 0xFB3}, {"TMR3H", 0xFB3}, {"CVRCON2", 0xFB4},
    {"CVRCON", 0xFB5}, {"ECCP1AS", 0xFB6}, {"PWM1CON", 0xFB7}, {"BAUDCON", 0xFB8},
    {"BAUDCTL", 0xFB8}, {"PSTRCON", 0xFB9}, {"CCP2CON", 0xFBA}, {"CCPR2", 0xFBB}, {"CCPR2L", 0xFBB},
    {"CCPR2LH", 0xFBC}, {"CCPR2H", 0xFBC}, {"CCP1CON", 0xFBD}, {"CCPR1", 0xFBE}, {"CCPR1L", 0xFBE},
    {"CCPR1LH", 0xFBF}, {"CCPR1H", 0xFBF}, {"ADCON2", 0xFC0}, {"ADCON1", 0xFC1}, {"ADCON0", 0xFC2},
    {"ADRES", 0xFC3}, {"ADRESL", 0xFC3}, {"ADRESLH", 0xFC4}, {"ADRESH", 0xFC4}, {"SSPCON2", 0xFC5},
    {"SSPCON1", 0xFC6}, {"SSPSTAT", 0xFC7}, {"SSPADD", 0xFC8}, {"SSPBUF", 0xFC9}, {"T2CON", 0xFCA},
    {"PR2", 0xFCB}, {"TMR2", 0xFCC}, {"T1CON", 0xFCD}, {"TMR1L", 0xFCE}, {"TMR1LH", 0xFCF},
    {"TMR1H", 0xFCF}, {"RCON", 0xFD0}, {"WDTCON", 0xFD1}, {"HLVDCON", 0xFD2}, {"LVDCON", 0xFD2},
    {"OSCCON", 0xFD3}, {"T0CON", 0xFD5}, {"TMR0L", 0xFD6}, {"TMR0LH", 0xFD7}, {"TMR0H", 0xFD7},
    {"STATUS", 0xFD8}, {"FSR2L", 0xFD9}, {"FSR2LH", 0xFDA}, {"FSR2H", 0xFDA}, {"PLUSW2", 0xFDB},
    {"PREINC2", 0xFDC}, {"POSTDEC2", 0xFDD}, {"POSTINC2", 0xFDE}, {"INDF2", 0xFDF}, {"BSR", 0xFE0},
    {"FSR1L", 0xFE1}, {"FSR1LH", 0xFE2}, {"FSR1H", 0xFE2}, {"PLUSW1", 0xFE3}, {"PREINC1", 0xFE4},
    {"POSTDEC1", 0xFE5}, {"POSTINC1", 0xFE6}, {"INDF1", 0xFE7}, {"WREG", 0xFE8}, {"FSR0L", 0xFE9},
    {"FSR0LH", 0xFEA}, {"FSR0H", 0xFEA}, {"PLUSW0", 0xFEB}, {"PREINC0", 0xFEC}, {"POSTDEC0", 0xFED},
    {"POSTINC0", 0xFEE}, {"INDF0", 0xFEF}, {"INTCON3", 0xFF0}, {"INTCON2", 0xFF1},
    {"INTCON", 0xFF2}, {"PRODL", 0xFF3}, {"PRODLH", 0xFF4}, {"PRODH", 0xFF4}, {"TABLAT", 0xFF5},
    {"TBLPTRL", 0xFF6}, {"TBLPTRLH", 0xFF7}, {"TBLPTRH", 0xFF7}, {"TBLPTRU", 0xFF8},
    {"TBLPTRLHH", 0xFF8}, {"TBLPTRLHHH", 0xFE8}, {"PC", 0xFF9}, {"PCL", 0xFF9}, {"PCLATH", 0xFFA},
    {"PCLATU", 0xFFB}, {"STKPTR", 0xFFC}, {"TOS", 0xFFD}, {"TOSL", 0xFFD}, {"TOSLH", 0xFFE},
    {"TOSH", 0xFFE}, {"TOSU", 0xFFF},
};

// Must stay upper case: IsBuiltInFunctionName upper-cases the word it is asked about and compares
// it exactly. LoadDeviceFile enters the same names as symbols.
const char* const kBuiltInFunctions[] = {
    "LOOKUP", "LOOKUPL", "LOOKDOWN", "LOOKDOWNL", "PIXEL", "LCDREAD", "RSIN", "HRSIN", "PULSIN",
    "RCIN", "POT", "DIG", "SIN", "COS", "TAN", "ATAN", "LOG", "LOG10", "RANDOM", "NCD", "DCD",
    "ABS", "SQR", "CREAD", "LREAD", "EREAD", "ADIN", "VAL", "LEN", "EXP", "POW", "MOUSE_IN",
    "KEYBOARD_IN", "CF_READ", "VARPTR", "SIZEOF"};

// Both sets hold upper-case names, so a lookup has to upper-case its word first. LoadDeviceFile
// refills them and ForgetDeviceBitNames empties them.
std::unordered_set<std::string> gDeviceBitNames;
std::unordered_set<std::string> gDeviceConfigNames;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string UpperText(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The names before "=" on the lines between the bit section's markers.
void CollectDeviceBitNames(const platform::TextList& lines) {
    // Cleared before the section is looked for, so a device file without one leaves no names from
    // an earlier load.
    gDeviceBitNames.clear();
    const int32_t start = FindLineContaining(lines, "[BITSTART]");
    if (start < 0) return;
    for (size_t i = static_cast<size_t>(start) + 1; i < lines.size(); ++i) {
        std::string line = lines.lines[i];
        // Without a ';' find returns npos and substr keeps the whole line. Cutting the remark
        // first also means an end marker inside a remark does not end the section.
        line = line.substr(0, line.find(';'));
        if (line.find("[BITEND]") != std::string::npos) break;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const size_t b = line.find_first_not_of(" \t");
        // The search runs backwards from the character before "=", which drops the blanks between
        // name and sign. For "  AB = 1", b is 2, eq is 5 and e is 3, giving "AB". The test for eq
        // == 0 keeps eq - 1 from wrapping round; such a line is then rejected because b is not
        // below eq.
        const size_t e = line.find_last_not_of(" \t", eq == 0 ? 0 : eq - 1);
        if (b == std::string::npos || e == std::string::npos || b > e || b >= eq) continue;
        gDeviceBitNames.insert(UpperText(line.substr(b, e - b + 1)));
    }
}

// The setting names of the "CONFIG NAME = VALUE, NAME = VALUE" lines of the default configuration.
void CollectDeviceConfigNames(const platform::TextList& lines) {
    gDeviceConfigNames.clear();
    const int32_t start = FindLineContaining(lines, "[DEFCONFIGSTART]");
    if (start < 0) return;
    for (size_t i = static_cast<size_t>(start) + 1; i < lines.size(); ++i) {
        // The whole line is upper-cased, so the CONFIG keyword and the end marker match in either
        // case and the names are stored in the form ReportDeviceConfigName looks up.
        std::string line = UpperText(lines.lines[i].substr(0, lines.lines[i].find(';')));
        if (line.find("[DEFCONFIGEND]") != std::string::npos) break;
        const size_t b = line.find_first_not_of(" \t");
        // The length test has to come before line[b + 6] is read. The blank after CONFIG is
        // required, so a longer word that merely begins with it is not taken for the keyword.
        if (b == std::string::npos || line.compare(b, 6, "CONFIG") != 0 || b + 6 >= line.size() || !IsBlank(line[b + 6]))
            continue;
        // Each round takes the text before the next "=" as a name and then skips past the next
        // comma. In "CONFIG A = 1, B = 2" the first round starts at 6, finds "=" at 9 and stores
        // A; the comma at 12 moves the start to 13, and the second round stores B and ends for
        // lack of a comma.
        size_t at = b + 6;
        while (at < line.size()) {
            const size_t eq = line.find('=', at);
            if (eq == std::string::npos) break;
            const size_t nb = line.find_first_not_of(" \t", at);
            const size_t ne = line.find_last_not_of(" \t", eq - 1);
            // With nothing but blanks before "=", nb lands on the sign itself and the pair is
            // skipped; the scan still goes on to the next comma.
            if (nb != std::string::npos && ne != std::string::npos && nb <= ne && nb < eq)
                gDeviceConfigNames.insert(line.substr(nb, ne - nb + 1));
            const size_t comma = line.find(',', eq);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
    }
}

// The registers of the device file's register section ("NAME EQU address") that the table above
// does not name: the assembly defines every one of them, so none can be a variable of the
// program either.
void AddDeviceFileRegisters(const platform::TextList& lines) {
    // Needs the built-in register table to be in SymbolTable already, because the lookup below is
    // what keeps a register from being entered twice.
    const int32_t start = FindLineContaining(lines, "[REGSTART]");
    if (start < 0) return;
    for (size_t i = static_cast<size_t>(start) + 1; i < lines.size(); ++i) {
        std::string line = lines.lines[i];
        line = line.substr(0, line.find(';'));
        if (line.find("[REGEND]") != std::string::npos) break;
        std::string upper = UpperText(line);
        const size_t b = upper.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        const size_t e = upper.find_first_of(" \t", b);
        if (e == std::string::npos) continue;
        const size_t k = upper.find_first_not_of(" \t", e);
        // Lines whose second word does not begin with EQU define no register and are passed over.
        if (k == std::string::npos || upper.compare(k, 3, "EQU") != 0) continue;
        const std::string name = upper.substr(b, e - b);
        const size_t v = upper.find_first_not_of(" \t", k + 3);
        // A name already in the table keeps its address from kRegisters, whatever the device file
        // gives. This also drops a second definition of the same name within the file.
        if (v == std::string::npos || !IsIdentifierStart(name[0]) || SymbolTable.Find(name) >= 0) continue;
        const size_t ve = upper.find_first_of(" \t", v);
        // The address is handed over through NextVariableAddress, so it must be set before
        // AddFixedSymbol. When no blank follows the number, ve is npos and substr takes the rest
        // of the line.
        NextVariableAddress = static_cast<int32_t>(ParseNumber(upper.substr(v, ve == std::string::npos ? ve : ve - v)));
        AddFixedSymbol(name, StorageClass::DeviceRegister);
    }
}

// The value travels in CurrentSymbol, as a number and as decimal text, so these fields have to be
// filled before AddSymbol. The caller's CurrentSymbol type, address and value are overwritten.
void AddConstantSymbol(const std::string& name, uint8_t type, int32_t value) {
    CurrentSymbol.Type = type;
    CurrentSymbol.FixedAddress = value;
    CurrentSymbol.Value = Dec(value);
    AddSymbol(0, name, StorageClass::DeviceRegister, 0);
}

}  // namespace

bool SetDeviceConstants() {
    RamStart = 0;
    AccessRamEnd = 95;
    for (int k = 0; k < kBankCount; ++k) {
        // Bank 2, for example, runs from 512 to 767 (0x200 to 0x2FF); bank 0 alone is shortened by
        // the access RAM.
        BankStart[k] = k == 0 ? 0x60 : k * 256;
        BankEnd[k] = k * 256 + 255;
    }
    RamTop = 0x5FF;
    ReservationTop = 1535;
    ReservationTopCopy = 1535;
    RamLimit = 1536;
    // With AccessRamEnd at 95 this is 4095 - (255 - 95) = 3935, so AccessRamEnd must be set first.
    AccessSfrStart = 0xFFF - (0xFF - AccessRamEnd);
    DeviceClass = 2;
    LibraryWordConstant = 32;
    return true;
}

// Rebuilds SymbolTable from the built-in register list and the device file. It returns false when
// the file cannot be found or read or lacks a register section marker, and in those cases
// SymbolTable and the two name sets are left as they were. ScratchLines is used as the buffer, so
// whatever it held before is lost either way.
bool LoadDeviceFile() {
    ScratchLines.Clear();
    auto path = platform::FindFileCaseBlind(SourcesFolder.empty() ? "." : SourcesFolder, kDeviceFileName);
    if (!path || !ScratchLines.LoadFromFile(*path)) return false;
    // Checked before any table is touched, so a file without both markers cannot leave a
    // half-built symbol table.
    if (FindLineContaining(ScratchLines, "[REGSTART]") < 0 || FindLineContaining(ScratchLines, "[REGEND]") < 0) {
        ScratchLines.Clear();
        return false;
    }
    CollectDeviceBitNames(ScratchLines);
    CollectDeviceConfigNames(ScratchLines);
    // The order from here on matters: first the built-in registers, then the device file's extra
    // ones, then the aliases, which look up registers entered before them.
    SymbolTable.Clear();
    CurrentSymbol.Size = 0;
    CurrentSymbol.Type = TypeCode::Byte;
    for (const Register& r : kRegisters) {
        NextVariableAddress = r.address;
        AddFixedSymbol(r.name, StorageClass::DeviceRegister);
    }
    AddDeviceFileRegisters(ScratchLines);
    ScratchLines.Clear();
    const std::pair<const char*, const char*> pairs[] = {
        {"PORTLO", "PORTB"}, {"PORTHI", "PORTC"}, {"TRISLO", "TRISB"}, {"TRISHI", "TRISC"}};
    for (const auto& [name, reg] : pairs) {
        // Each alias takes the address its register already has in the table: PORTLO gets that of
        // PORTB, 0xF81.
        int32_t a = static_cast<int32_t>(AddressOf(reg));
        CurrentSymbol.Type = TypeCode::Byte;
        CurrentSymbol.FixedAddress = a;
        CurrentSymbol.Value = Dec(a);
        AddSymbol(0, name, StorageClass::DeviceRegister, 0);
    }
    AddConstantSymbol("XTAL", TypeCode::IntConstant, XtalMHz);
    // The lowest address of a stack that ends at ReservationTop. A StackSize of 20 gives 1535 - 20
    // + 1 = 1516, so 1516 to 1535 are 20 bytes.
    AddConstantSymbol("_START_OF_STACK", TypeCode::IntConstant, ReservationTop - StackSize + 1);
    AddConstantSymbol("_DEFAULT_PIC_PAGES", TypeCode::IntConstant, 0);
    for (const char* f : kBuiltInFunctions) AddConstantSymbol(f, TypeCode::Byte, 0);
    return true;
}

// Matches whole words in either case against the fixed list, so it does not depend on a device
// file being loaded.
bool IsBuiltInFunctionName(const std::string& word) {
    const std::string upper = UpperText(word);
    for (const char* f : kBuiltInFunctions)
        if (upper == f) return true;
    return false;
}

bool IsDeviceBitName(const std::string& name) {
    if (gDeviceBitNames.empty()) return false;
    // Asked of nearly every operand the emitters write, and those are upper case already: only a
    // name with a lower-case letter is copied to be upper-cased.
    const bool upper = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (upper) return gDeviceBitNames.count(name) != 0;
    return gDeviceBitNames.count(UpperText(name)) != 0;
}

// Empties the configuration names as well, so ReportDeviceConfigName also finds no clash until a
// device file is loaded again.
void ForgetDeviceBitNames() {
    gDeviceBitNames.clear();
    gDeviceConfigNames.clear();
}

// True means the name clashes and the error has been reported; false means nothing was done. Code
// 1 passes the composed text through unchanged.
bool ReportDeviceConfigName(const std::string& name) {
    if (gDeviceConfigNames.count(UpperText(name)) == 0) return false;
    ReportError(1, "Macro '" + name +
                       "' has the name of a configuration setting of the device, which the library's CONFIG lines use. "
                       "Choose another name");
    return true;
}

// The text in what opens the message, so it should name the kind of item being declared. The
// result works as in ReportDeviceConfigName.
bool ReportDeviceBitName(const std::string& name, const char* what) {
    if (!IsDeviceBitName(name)) return false;
    ReportError(1, std::string(what) + " '" + name +
                       "' has the name of a bit of the device's registers, which the assembler knows already. Choose another name");
    return true;
}

// Gives each system variable one byte, counting up from RamStart, and leaves NextVariableAddress
// just past the last one. With RamStart 0 and no hardware interrupt the 29 names take 0 to 28 and
// the next free address is 29.
void RegisterSystemVariables() {
    CurrentSymbol.Type = TypeCode::Byte;
    NextVariableAddress = RamStart;
    auto declare = [](const char* name) {
        AddFixedSymbol(name, StorageClass::SystemVariable);
        ++NextVariableAddress;
    };
    // The save bytes come first, so using interrupts moves every later system variable up by three
    // bytes, or by five when FSR0 is saved too.
    if (HardwareInterruptUsed == 1) {
        if (FsrContextSave == 1) {
            declare("FSR0SAVE");
            declare("FSR0SAVEH");
        }
        declare("BSRSAVE");
        declare("SSAVE");
        declare("WSAVE");
    }
    // The order of the list fixes the addresses. Each name ending in H directly follows its low
    // byte, as PP0H follows PP0, so an insertion between the two would split a pair.
    for (const char* n : {"GENL", "GEN", "GENH", "GEN2L", "GEN2", "GEN2H", "GEN3", "GEN3H", "GEN4",
                          "GEN4H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H", "PP4",
                          "PP4H", "PP5", "PP5H", "PP6", "PP6H", "PP7", "PP7H", "GPR", "BPF", "BPFH"})
        declare(n);
}

// Besides entering XTAL this restarts RAM allocation: the arranged byte count goes to 0 and the
// next address back to RamStart. Called after RegisterSystemVariables, it would let new variables
// overlap the system ones.
void DeclareXtalConstant() {
    CurrentSymbol.Type = TypeCode::IntConstant;
    CurrentSymbol.FixedAddress = XtalMHz;
    CurrentSymbol.Value = Dec(XtalMHz);
    AddSymbol(0, "XTAL", StorageClass::DeviceRegister, 0);
    ArrangedRamBytes = 0;
    CurrentSymbol.Type = TypeCode::Byte;
    NextVariableAddress = RamStart;
}

// The Toshiba T6963C graphic LCD layout: text area first, graphic area after it, and the
// character-generator RAM from the next 2 KB boundary.
ToshibaLcdLayoutRecord ToshibaLcdLayout;

// Works from the resolution, font width and page counts in ToshibaLcdLayout, which must be set
// first. For 240 by 64 pixels, font width 8 and one page each: 30 columns, both areas 31, graphic
// home 31 * 8 = 248, end 31 * 64 + 248 = 2232, and so the character generator at 4096.
void ComputeToshibaLcdLayout() {
    ToshibaLcdLayoutRecord& l = ToshibaLcdLayout;
    // A font width of 0 gives 0 columns instead of a division by zero. The division drops a
    // partial column: 128 pixels at width 6 make 21.
    uint32_t columns = l.FontWidth == 0 ? 0 : l.XRes / l.FontWidth;
    l.TextArea = columns * l.TextPages + 1;
    l.GraphicHomeAddress = l.TextArea * (l.YRes / 8);
    l.GraphicArea = columns * l.GraphicPages + 1;
    l.EndOfGraphicRam = l.GraphicArea * l.YRes * l.GraphicPages + l.GraphicHomeAddress;
    // Four blocks is the value kept when the end lies above 63487, the last address that 31 blocks
    // cover.
    uint32_t k = 4;
    // Finds the smallest number of 2 KB blocks that holds the graphic RAM: an end of 2232 is above
    // 2047 but not above 4095, so two blocks are taken.
    for (uint32_t blocks = 1; blocks <= 31; ++blocks)
        if (l.EndOfGraphicRam <= 2048 * blocks - 1) {
            k = blocks;
            break;
        }
    l.CgramOffset = k;
    l.CgramHomeAddress = 2048 * k;
}

}  // namespace compiler
