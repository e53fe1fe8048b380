// The header of the library file: the variable listing (a comment block the listing passes keep
// or delete), the defines that describe chip, board and settings to the assembler and to the
// include file, the device description, the include file chosen by the build mode and the
// hardware serial settings.
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "platform/AnsiText.h"
#include "platform/TextList.h"

namespace compiler {

namespace {

// At least four upper-case hex digits, zero-padded: 0x20 gives "0020". Larger values widen instead
// of being cut, up to eight digits, which the buffer holds with room to spare.
std::string Hex4(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

// One-letter names and register-bit names are stored with a leading "_"; the listing shows them
// as written.
std::string ShownName(const std::string& name) {
    // A two-character name such as "_A" always loses its underscore. A longer one loses it only
    // when the rest is a device bit name, so an ordinary variable that happens to start with "_"
    // is listed unchanged.
    if (name.size() >= 2 && name[0] == '_' && (name.size() == 2 || IsDeviceBitName(name.substr(1))))
        return name.substr(1);
    return name;
}

// The listing line's tail for a type, or "" when the type is not listed.
std::string ListingTail(const SymbolEntry& e, bool arraysToo) {
    // These types are listed for system and program variables alike. What Size means depends on
    // the type: the scalars ignore it, a bit uses it as its bit number, and the array types below
    // use it as a length.
    switch (e.Type) {
        case TypeCode::Byte: return ",DT_BYTE,1";
        case TypeCode::Word: return ",DT_WORD,2";
        case TypeCode::Dword: return ",DT_DWORD,4";
        case TypeCode::Float: return ",DT_MCHP_FLOAT,4";
        // The bit number joins the address with a dot instead of a comma, so bit 3 of address 0x20
        // reads "0020.3,DT_BIT".
        case TypeCode::Bit: return "." + Dec(e.Size) + ",DT_BIT";
        default: break;
    }
    // The second switch is reached only for types the first one did not match. Callers pass false
    // to keep arrays and strings out.
    if (!arraysToo) return "";
    switch (e.Type) {
        case TypeCode::ByteArray: return ",DT_BYTE," + Dec(e.Size);
        // The listing counts bytes, so a ten-word array shows 20. The widening cast comes before
        // the doubling, so a large Size cannot overflow int.
        case TypeCode::WordArray: return ",DT_WORD," + Dec(2 * static_cast<int64_t>(e.Size));
        case TypeCode::String: return ",DT_STRING," + Dec(e.Size);
        default: return "";
    }
}

// A non-empty Value text takes precedence and is resolved through AddressOf; the stored Address
// counts only when there is no such text.
uint32_t ListedAddress(const SymbolEntry& e) {
    return e.Value.empty() ? e.Address : AddressOf(e.Value);
}

bool Slot(int slot) { return RoutineRequired(slot); }

// Writes both lines without looking at Declared, so a caller with an optional pin has to test that
// first.
void DefinePin(LibraryWriter& w, const char* portName, const char* pinName, const PinSetting& p) {
    w.Line(std::string("#define ") + portName + " " + p.Port);
    w.Line(std::string("#define ") + pinName + " " + Dec(p.Pin));
}

// An undeclared setting leaves its name undefined, which differs from a declared zero: the latter
// still produces a define with value 0.
void DefineIfDeclared(LibraryWriter& w, const char* name, const DeclaredValue& v) {
    if (v.Declared) w.Line(std::string("#define ") + name + " " + Dec(v.Value));
}

// The device text goes straight into the writer's stream between LIST and, when the optimiser is
// on, a pair of block markers. Both marker lines test OptimiserLevel, so they appear together or
// not at all.
void WriteDeviceDescription(LibraryWriter& w) {
    if (OptimiserLevel != 0) w.Line(";[START@OF@DELETE@BLOCKL]");
    std::vector<std::string> bitNames;
    const std::string failure = ReadDeviceFile(w.Stream(), SourcesFolder + kDeviceFileName, bitNames);
    if (!failure.empty()) StopLibrary(failure + "Error in the .Tvl file for the Tarvel18");
    w.Line("LIST");
    if (OptimiserLevel != 0) w.Line(";[END@OF@DELETE@BLOCKL]");
}

void WriteChipDefines(LibraryWriter& w) {
    for (const char* l : {"#define __Tarvel18 1", "#define __18F25K20 1"}) w.Line(l);
    w.Line("#define XTAL " + Dec(XtalMHz));
    for (const char* l : {"#define _CORE 16", "#define _MAXRAM 1536", "#define _RAM_END 1536",
                          "#define _MAXMEM 32768", "#define _ADC 11", "#define _ADC_RES 10",
                          "#define _EEPROM 256", "#define RAM_BANKS 6", "#define _USART 1",
                          "#define _USB 0", "#define _FLASH 1", "#define _CWRITE_BLOCK 32"})
        w.Line(l);
    // BankStart and BankEnd are indexed in step, so both must hold kBankCount entries.
    for (int k = 0; k < kBankCount; ++k) {
        w.Line("#define BANK" + Dec(k) + "_START " + Dec(BankStart[k]));
        w.Line("#define BANK" + Dec(k) + "_END " + Dec(BankEnd[k]));
    }
    // On this chip family the lower part of the access bank covers 0 to 0x5F, or 96 bytes,
    // whatever the bank table above says.
    w.Line("#define BANKA_START 0");
    w.Line("#define BANKA_END 0x5F");
    w.Line("#define _SYSTEM_VARIABLE_COUNT " + Dec(SystemVariableCount));

    if (StackDeclared) w.Line("#define _STACK#REQ 1");
    const uint32_t top = static_cast<uint32_t>(ReservationTop);
    // The top address is inclusive, hence the + 1: a 40-byte stack under a top of 1535 starts at
    // 1535 - 40 + 1 = 1496. This is the default; the test below replaces it only when a declared
    // start is above zero and the stack's last byte does not pass RamTop.
    uint32_t start = top - static_cast<uint32_t>(StackSize) + 1u;
    // A stack placed under a RESERVE_RAM block or a context area starts where STACK_SIZE put it.
    if (StackDeclared && StackStart > 0 && StackStart + StackSize <= RamTop + 1)
        start = static_cast<uint32_t>(StackStart);
    if (StackSize > 1) w.Line("#define _START_OF_STACK " + Dec(start));
    // An assembler assignment and not a #define, so ram_bank is a numeric symbol that later lines
    // can assign again.
    w.Line("ram_bank = 0");
}

// Most names appear only when their setting was declared, so the include file can test for them
// with ifdef. The block for type 2 is written whole, taking its layout from ToshibaLcdLayout as
// well as from the settings record.
void WriteLcdDefines(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    if (s.LcdType == 2) {
        const ToshibaLcdLayoutRecord& t = ToshibaLcdLayout;
        w.Line("#define LCD_RAM#SIZE " + Dec(s.LcdRamSize));
        w.Line("#define LCD_TEXT_HOME#ADDRESS " + Dec(s.LcdTextHomeAddress));
        w.Line("#define LCD_TEXT#AREA " + Dec(t.TextArea));
        w.Line("#define LCD_GRAPHIC_HOME#ADDRESS " + Dec(t.GraphicHomeAddress));
        w.Line("#define LCD_GRAPHIC#AREA " + Dec(t.GraphicArea));
        w.Line("#define LCD_CGRAM_HOME#ADDRESS " + Dec(t.CgramHomeAddress));
        w.Line("#define LCD_END_OF_GRAPHIC#RAM " + Dec(t.EndOfGraphicRam));
    }
    // The table rows point into LibrarySettings and copy nothing, so each Declared flag is read at
    // the moment its row is written.
    struct PinDefine {
        const PinSetting* pin;
        const char *port, *bit;
    };
    const PinDefine first[] = {{&s.LcdCd, "LCD#CDPORT", "LCD#CDPIN"}, {&s.LcdCe, "LCD#CEPORT", "LCD#CEPIN"},
                               {&s.LcdRd, "LCD#RDPORT", "LCD#RDPIN"}, {&s.LcdWr, "LCD#WRPORT", "LCD#WRPIN"},
                               {&s.LcdRst, "LCD#RSTPORT", "LCD#RSTPIN"}};
    for (const PinDefine& p : first)
        if (p.pin->Declared) DefinePin(w, p.port, p.bit, *p.pin);
    DefineIfDeclared(w, "LCD_X#RES", s.LcdXRes);
    DefineIfDeclared(w, "LCD_Y#RES", s.LcdYRes);
    DefineIfDeclared(w, "LCD_FONT#WIDTH", s.LcdFontWidth);
    DefineIfDeclared(w, "LCD_FONT#HEIGHT", s.LcdFontHeight);
    const PinDefine second[] = {{&s.LcdDt, "LCD#DTPORT", "LCD#DTPIN"}, {&s.LcdRs, "LCD#RSPORT", "LCD#RSPIN"},
                                {&s.LcdEn, "LCD#ENPORT", "LCD#ENPIN"}, {&s.LcdRw, "LCD#RWPORT", "LCD#RWPIN"},
                                {&s.LcdCs1, "LCD#CS1PORT", "LCD#CS1PIN"},
                                {&s.LcdCs2, "LCD#CS2PORT", "LCD#CS2PIN"}};
    for (const PinDefine& p : second)
        if (p.pin->Declared) DefinePin(w, p.port, p.bit, *p.pin);
    DefineIfDeclared(w, "LCD#INTERFACE", s.LcdInterface);
    DefineIfDeclared(w, "LCD#LINES", s.LcdLines);
    // Written even when no LCD setting was declared, unlike the settings around it.
    w.Line("#define LCD#TYPE " + Dec(s.LcdType));
    DefineIfDeclared(w, "INTERNAL#FONT", s.InternalFont);
    DefineIfDeclared(w, "FONT_SLAVE#ADDR", s.FontAddr);
    // Declared decides whether the name exists at all, while the required slot decides its value.
    // A declaration without that slot therefore gives 0, not an undefined name.
    if (s.GlcdCsInvert.Declared)
        w.Line(std::string("#define LCD_CS#INVERTED ") + (Slot(LibrarySlot::GlcdCsInvert) ? "1" : "0"));
    if (Slot(LibrarySlot::GlcdExternalPrint)) w.Line("#define GLCD_EXTERNAL#PRINT 1");
}

// Compact-flash requirement switches (CF_READ 66, SETUP_CF_SECTOR 67, CF_WRITE 68, CF_INIT 69).
bool CompactFlashRequired() { return Slot(66) || Slot(67) || Slot(68) || Slot(69); }

// Once one of the four routines is required, the ports and the WE, RDY, OE and CD1 pins are
// written without a Declared test. Only CE1 and RST may be left out.
void WriteCompactFlashDefines(LibraryWriter& w) {
    if (!CompactFlashRequired()) return;
    const LibrarySettingsRecord& s = LibrarySettings;
    if (Slot(66)) w.Line("#define CF_READ#REQ 1");
    if (Slot(67)) w.Line("#define SETUP_CF_SECTOR#REQ 1");
    if (Slot(69)) w.Line("#define CF_INIT#REQ 1");
    if (Slot(68)) w.Line("#define CF_WRITE#REQ 1");
    if (s.CfAdportMask) w.Line("#define CF_ADPORT_MASK#REQ 1");
    // Data and address lines are described by port alone; no pin number is written for them.
    w.Line("#define CF#DTPORT " + s.CfDtPort.Port);
    w.Line("#define CF#ADPORT " + s.CfAdPort.Port);
    DefinePin(w, "CF#WEPORT", "CF#WEPIN", s.CfWe);
    if (s.CfCe1.Declared) DefinePin(w, "CF#CE1PORT", "CF#CE1PIN", s.CfCe1);
    DefinePin(w, "CF#RDYPORT", "CF#RDYPIN", s.CfRdy);
    DefinePin(w, "CF#OEPORT", "CF#OEPIN", s.CfOe);
    if (s.CfRst.Declared) DefinePin(w, "CF#RSTPORT", "CF#RSTPIN", s.CfRst);
    DefinePin(w, "CF#CD1PORT", "CF#CD1PIN", s.CfCd1);
}

void WriteInputDeviceDefines(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    // Two-wire devices write both ports, then both pins.
    auto twoWire = [&](const char* req, const char* name, const PinSetting& dta, const PinSetting& clk) {
        w.Line(std::string("#define ") + req + " 1");
        w.Line(std::string("#define ") + name + "#DTAPORT " + dta.Port);
        w.Line(std::string("#define ") + name + "#CLKPORT " + clk.Port);
        w.Line(std::string("#define ") + name + "#DTAPIN " + Dec(dta.Pin));
        w.Line(std::string("#define ") + name + "#CLKPIN " + Dec(clk.Pin));
    };
    // The temporary name strings live until the end of the full DefinePin call, so their c_str
    // pointers stay valid while it runs. "IRIN" yields IRIN#REQ, IRIN#PORT and IRIN#PIN.
    auto oneWire = [&](const char* name, const PinSetting& p) {
        w.Line(std::string("#define ") + name + "#REQ 1");
        DefinePin(w, (std::string(name) + "#PORT").c_str(), (std::string(name) + "#PIN").c_str(), p);
    };
    if (Slot(12)) twoWire("KEYBOARD_IN#REQ", "KEYBOARD", s.KeyboardDta, s.KeyboardClk);
    if (Slot(38)) twoWire("MOUSE_IN#REQ", "MOUSE", s.MouseDta, s.MouseClk);
    if (Slot(196)) oneWire("IRIN", s.Irin);
    // A decoder that "#DISABLE" hands to the program's assembler gets the same names from its
    // block's marker assignments ("SONYIN#REQ = 1" ...): defined here too, they would turn those
    // lines into "1 = 1".
    if (Slot(197) && !SuppliedByInclude(1004)) {
        // The extended switch is nested here, so it is never defined without the RC5 decoder's own
        // names.
        if (Slot(202)) w.Line("#define RC5IN#EXTENDED#REQ 1");
        oneWire("RC5IN", s.Rc5in);
    }
    if (Slot(198) && !SuppliedByInclude(1003)) oneWire("SONYIN", s.Sonyin);
}

// The handler switches and the context areas are tested separately: an address and amount pair
// follows its slot, even when the matching handler switch is not written.
void WriteInterruptDefines(LibraryWriter& w) {
    if (LibraryHighHandler()) w.Line("#define __HIGH_INTERRUPTS_ENABLED 1");
    if (LibraryLowHandler()) w.Line("#define __LOW_INTERRUPTS_ENABLED 1");
    if (Slot(LibrarySlot::HighIntSubStart)) {
        w.Line("#define _HIGH_INT_SUB_ADDRESS " + Dec(HighIntContextStart));
        w.Line("#define _HIGH_INT_SUB_AMOUNT " + Dec(HighIntContextSize));
    }
    if (Slot(LibrarySlot::LowIntSubStart)) {
        w.Line("#define _LOW_INT_SUB_ADDRESS " + Dec(LowIntContextStart));
        w.Line("#define _LOW_INT_SUB_AMOUNT " + Dec(LowIntContextSize));
    }
}

void WriteAssemblerShorthands(LibraryWriter& w) {
    // LVDCON becomes an alias of HLVDCON only where the device defines the second name and not the
    // first. The tests read device names, so the device description has to come before this text
    // in the assembled source.
    for (const char* l : {"NOLIST", "ifdef HLVDCON", "NOLIST", "ifndef LVDCON", "LIST",
                          "#define LVDCON HLVDCON", "NOLIST", "endif", "NOLIST", "endif", "LIST"})
        w.Line(l);
    // STATUS bit 0 is carry and bit 2 is zero. The skip forms test the bit directly: Skpc uses
    // Btfss and skips the next instruction when carry is set, and Skpnc uses Btfsc for the
    // opposite case.
    for (const char* l : {"#define clrw Clrf WREG", "#define negw Negf WREG",
                          "#define Skpc Btfss STATUS,0", "#define Skpnc Btfsc STATUS,0",
                          "#define Clrc Bcf STATUS,0", "#define Setc Bsf STATUS,0",
                          "#define Skpz Btfss STATUS,2", "#define Skpnz Btfsc STATUS,2",
                          "#define Clrz Bcf STATUS,2", "#define Setz Bsf STATUS,2"})
        w.Line(l);
    // Only a Used value of exactly 1 produces the switch; other values are passed over.
    for (const MacroEntry& m : MacroTable)
        if (m.Used == 1) w.Line("#define " + m.Name + "#REQ 1");
}

}  // namespace

// Walks the symbol table in its stored order and writes one comment line per listed variable,
// followed by the RAM total and the marker that closes the deletable block.
void WriteVariableListing(LibraryWriter& w) {
    w.ListOn();
    w.Line(";[Variable Listing]");
    const bool showSystem = LibraryShowSystemVariables();
    for (const SymbolEntry& e : SymbolTable.Entries) {
        if (e.Name.empty()) continue;
        const bool system = e.StorageClass == StorageClass::SystemVariable ||
                            e.StorageClass == StorageClass::DeclaredSystem;
        // An empty tail marks an unlisted type. Passing false keeps system arrays out here, though
        // one with Listed set to 1 still gets in through the next test.
        const bool asSystem = system && showSystem && !ListingTail(e, false).empty();
        const bool asListed = e.Listed == 1 && !ListingTail(e, true).empty();
        if (!asSystem && !asListed) continue;
        // A byte variable stored as "_A" at 0x20 comes out as ";A,0020,DT_BYTE,1".
        const std::string head = ";" + ShownName(e.Name) + "," + Hex4(ListedAddress(e));
        // The two tests are independent, so a system variable that is also marked as listed gets
        // two lines when system variables are shown.
        if (asSystem) w.Line(head + ListingTail(e, false));
        if (asListed) w.Line(head + ListingTail(e, true));
    }
    w.Line(";[End Listing]");
    w.Line(";[Total Vars] " + Dec(ArrangedRamBytes));
    w.Line(";[END@OF@DELETE@BLOCKA]");
}

// Output is split over three writers: switches and the LIST line go to w, the device text to
// device, everything else to after. Keeping the device text apart allows it to be filtered by
// WriteUsedDeviceDescription before the pieces are joined in that order.
void WriteHeaderDefines(LibraryWriter& w, LibraryWriter& device, LibraryWriter& after) {
    if (Slot(LibrarySlot::ConfigGiven)) w.Line("#define CONFIG_REQ 1");
    if (LibraryWatchdogOn()) w.Line("#define WATCHDOG_REQ 1");
    if (PllEnabled) w.Line("#define PLL@REQ 1");
    if (LibraryDebugOn()) w.Line("#define DEBUG@REQ 1");
    // r = DEC makes decimal the default radix. The plain numbers written through Dec depend on it,
    // and hex values need their 0x prefix.
    w.Line(" LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON");
    WriteDeviceDescription(device);
    WriteChipDefines(after);
    WriteLcdDefines(after);
    WriteCompactFlashDefines(after);
    WriteInputDeviceDefines(after);
    WriteInterruptDefines(after);
    WriteAssemblerShorthands(after);
}

namespace {

// The name a device line defines ("PORTB EQU 0X0F81", "RB0=0"), or "" for any other line.
std::string_view DefinedName(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The name must start in the first column. An indented line, a comment or a blank line stops
    // the scan at once and counts as defining nothing.
    size_t end = 0;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
    if (end == 0) return {};
    size_t at = end;
    while (at < line.size() && blank(line[at])) ++at;
    // The equals sign may follow the name directly, as in "RB0=0", or after blanks.
    if (at < line.size() && line[at] == '=') return line.substr(0, end);
    // EQU needs at least one blank before it, and the line must be long enough for its three
    // letters plus one more character.
    if (at == end || line.size() < at + 4) return {};
    for (size_t k = 0; k < 3; ++k)
        if (std::toupper(static_cast<unsigned char>(line[at + k])) != "EQU"[k]) return {};
    // The blank after EQU rejects longer words: "PORTB EQU 0X0F81" returns "PORTB", while "X EQUAL
    // 1" returns nothing. The result is a view into the line, so a caller that keeps it must copy
    // it.
    return blank(line[at + 3]) ? line.substr(0, end) : std::string_view();
}

// Calls `take` with each line of the device text and the name it defines ("" for none).
template <typename Take>
void ForEachDeviceLine(std::string_view device, Take take) {
    platform::TextList::ForEachLine(device, [&](std::string_view line) { take(line, DefinedName(line)); });
}

}  // namespace

// Adds to whatever the set already holds. Names are stored in upper case, the form
// WriteUsedDeviceDescription looks up.
void AddDeviceNames(std::string_view device, std::unordered_set<std::string>& names) {
    ForEachDeviceLine(device, [&](std::string_view, std::string_view name) {
        if (!name.empty()) names.insert(platform::AnsiUpperCase(name));
    });
}

// The assembler's #v(...) builds part of a name from a number during assembly, so scanning the
// text cannot tell which names it will use. The length test comes before the indexing, so a "#" or
// "#v" at the very end is simply no match.
bool HoldsNameSubstitution(std::string_view text) {
    for (size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1))
        if (at + 2 < text.size() && (text[at + 1] == 'v' || text[at + 1] == 'V') && text[at + 2] == '(') return true;
    return false;
}

// The used set must hold upper-case names, since each defined name is upper-cased before the
// lookup. With keepAll the set is ignored and the text is copied unchanged.
void WriteUsedDeviceDescription(LibraryWriter& w, std::string_view device,
                                const std::unordered_set<std::string>& used, bool keepAll) {
    if (keepAll) {
        w.Stream() << device;
        return;
    }
    ForEachDeviceLine(device, [&](std::string_view line, std::string_view name) {
        // Lines that define no name, such as directives and comments, are always kept; only a
        // definition whose name is unused is dropped. For example, "RB0=0" goes when "RB0" is not
        // in the set.
        if (name.empty() || used.count(platform::AnsiUpperCase(name)) != 0) w.Stream() << line << '\n';
    });
}

const char* IncludeFileName() {
    // The optimiser setting is tested first, so with both it and CofWanted on, the optimiser's
    // file is chosen.
    return OptimiserLevel != 0 ? "OPT_LD16.INC" : CofWanted != 0 ? "COF_LD16.INC" : "REG_LD16.INC";
}

void LoadIncludeFileSection(IncludeFileText& file) {
    if (!LoadIncludeFile(SourcesFolder + IncludeFileName(), file))
        StopLibrary(std::string("Unable to Locate Library File ") + IncludeFileName());
}

void WriteIncludeFileSection(LibraryWriter& w, const IncludeFileText& file,
                             const std::unordered_set<std::string>* used) {
    // The same two settings that select a file other than REG_LD16.INC also turn on the block
    // markers and the separate collection of listed text.
    const bool marked = OptimiserLevel != 0 || CofWanted != 0;
    if (marked) {
        w.Line(";[START@OF@BLOCK]");
        w.Line("LIST");
    }
    // The typed moves and their type symbols stay in the listing the optimiser rebuilds from.
    std::ostringstream listed;
    // In the unmarked mode the null pointer means nothing is collected separately. When marked,
    // the collected text is appended after the end marker, so it lies outside the block.
    WriteIncludeFile(w.Stream(), file, marked, marked ? &listed : nullptr, used);
    if (marked) {
        w.Line("LIST");
        w.Line(";[END@OF@BLOCK]");
        w.Stream() << listed.str();
    }
}

void WriteHserialSettings(LibraryWriter& w) {
    const LibrarySettingsRecord& s = LibrarySettings;
    // Declaring parity does more than write a line: it also requests the parity routine, so this
    // function affects which routines the library needs.
    if (Slot(LibrarySlot::HserialParityDeclared)) {
        RequireRoutine(LibrarySlot::HserialParityRoutine);
        w.Line("HSERIAL_PARITY = 1");
    }
    // One required hardware serial routine is enough to write all four register and baud values.
    // They are assembler assignments, like HSERIAL_PARITY, not #defines.
    if (Slot(LibrarySlot::Hrsout) || Slot(LibrarySlot::Hrsin) || Slot(LibrarySlot::HrsinTimeout)) {
        w.Line("HSERIAL_SPBRG = " + Dec(s.HserialSpbrg));
        w.Line("HSERIAL_TXSTA = " + Dec(s.HserialTxsta));
        w.Line("HSERIAL_RCSTA = " + Dec(s.HserialRcsta));
        w.Line("HSERIAL_BAUD = " + Dec(s.HserialBaud));
    }
}

}  // namespace compiler
