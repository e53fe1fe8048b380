// The EEPROM and code-memory routines run on their own in gpsim: the string copies stop at the
// zero byte (not stored) and after the room given in W, Ee@rd steps EEADR, ee@wr writes with GIE given
// back, and c@write/c@erase leave the boot loader's memory and the first row alone while
// BOOTLOADER is on (gpsim keeps 8 holding bytes, so a written block shows its last 8 bytes).
#include <sstream>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_flash.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using gpsim::Hex;

struct Check {
    const char* name;
    uint32_t address;
    int expected;
};

std::string LibraryText(bool bootloader) {
    using namespace compiler;
    ResetCompilerState();
    SetDeviceConstants();
    OptimiserLevel = 0;
    BootloaderOn = bootloader ? 1 : 0;
    uint16_t at = 0x60;
    for (const char* name : {"CSTR#CT", "GEN4", "GEN4H"}) {
        SymbolEntry e;
        e.Name = e.Value = name;
        e.Address = at++;
        e.StorageClass = 3;
        SymbolTable.Append(e);
    }
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {845, 847, 853, 854, 855, 895, 896}) RequiredRoutineFlags[slot] = 1;
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    WriteStringOutputBlock(w);
    WriteFlashEepromBlock(w);
    return library.str();
}

std::string Repeat(int value, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(value);
    return s;
}

// Reads the program-memory byte at `address` into the RAM cell `out`.
std::string ReadCode(uint32_t address, uint32_t out) {
    std::ostringstream c;
    c << "\tmovlw " << ((address >> 16) & 0xFF) << "\n\tmovwf TBLPTRU\n\tmovlw " << ((address >> 8) & 0xFF)
      << "\n\tmovwf TBLPTRH\n\tmovlw " << (address & 0xFF) << "\n\tmovwf TBLPTRL\n\ttblrd*\n\tmovff TABLAT, "
      << Hex(out) << "\n";
    return c.str();
}

std::string Preset(uint32_t address, int value) {
    return "\tmovlw " + std::to_string(value) + "\n\tmovff WREG, " + Hex(address) + "\n";
}

std::string PointAt(uint32_t address) {
    std::ostringstream c;
    c << "\tclrf TBLPTRU\n\tmovlw " << ((address >> 8) & 0xFF) << "\n\tmovwf TBLPTRH\n\tmovlw " << (address & 0xFF)
      << "\n\tmovwf TBLPTRL\n";
    return c.str();
}

// 32 bytes first..first+31 through c@write from TBLPTR (counter in 0x140).
std::string WriteBlock(int first) {
    static int loops = 0;
    const std::string loop = "wb@" + std::to_string(++loops);
    return "\tclrf 0x140\n" + loop + "\n\tmovf 0x140,W\n\taddlw " + std::to_string(first) +
           "\n\tcall c@write\n\tincf 0x140,F\n\tmovlw 32\n\tcpfseq 0x140\n\tbra " + loop + "\n";
}

TEST(DataRoutinesRun, StringCopiesEepromAndFlashWritesBehave) {
    const std::string library = LibraryText(true);
    std::ostringstream code;
    std::vector<Check> checks;
    // c@strstr: "Hello" up to its zero byte, which is not stored; W is the most it may write.
    code << Preset(0x105, 0xAA) << "\tlfsr 0, 0x100\n" << PointAt(0) << "\tmovlw high(msg@t)\n\tmovwf TBLPTRH\n"
         << "\tmovlw low(msg@t)\n\tmovwf TBLPTRL\n\tmovlw 20\n\tcall c@strstr\n";
    checks.push_back({"CS_H", 0x100, 'H'});
    checks.push_back({"CS_O", 0x104, 'o'});
    checks.push_back({"CS_END", 0x105, 0xAA});
    // Room for 3: "Hel" and nothing after; room 0: nothing at all.
    code << Preset(0x10B, 0xAA) << Preset(0x10F, 0xAA) << "\tlfsr 0, 0x108\n\tmovlw high(msg@t)\n\tmovwf TBLPTRH\n"
         << "\tmovlw low(msg@t)\n\tmovwf TBLPTRL\n\tmovlw 3\n\tcall c@strstr\n\tlfsr 0, 0x10F\n"
         << "\tmovlw high(msg@t)\n\tmovwf TBLPTRH\n\tmovlw low(msg@t)\n\tmovwf TBLPTRL\n\tmovlw 0\n"
         << "\tcall c@strstr\n";
    checks.push_back({"CS3_L", 0x10A, 'l'});
    checks.push_back({"CS3_END", 0x10B, 0xAA});
    checks.push_back({"CS0", 0x10F, 0xAA});
    // c@strstr over 300 characters without a zero and room for 255: 255 stored.
    code << Preset(0x2FF, 0x55) << "\tlfsr 0, 0x200\n\tmovlw high(lng@t)\n\tmovwf TBLPTRH\n"
         << "\tmovlw low(lng@t)\n\tmovwf TBLPTRL\n\tmovlw 255\n\tcall c@strstr\n";
    checks.push_back({"CL_LAST", 0x2FE, 'A'});
    checks.push_back({"CL_END", 0x2FF, 0x55});
    // e@strstr: "Hi" from EEPROM address 0 (EEADR), room for 20; then room for 1: "H" alone.
    code << Preset(0x122, 0xAA) << "\tlfsr 0, 0x120\n\tclrf EEADR\n\tmovlw 20\n\tcall e@strstr\n"
         << Preset(0x125, 0xAA) << "\tlfsr 0, 0x124\n\tclrf EEADR\n\tmovlw 1\n\tcall e@strstr\n"
         << Preset(0x126, 0xAA) << "\tlfsr 0, 0x126\n\tclrf EEADR\n\tmovlw 0\n\tcall e@strstr\n";
    checks.push_back({"ES_H", 0x120, 'H'});
    checks.push_back({"ES_I", 0x121, 'i'});
    checks.push_back({"ES_END", 0x122, 0xAA});
    checks.push_back({"ES1_H", 0x124, 'H'});
    checks.push_back({"ES1_END", 0x125, 0xAA});
    checks.push_back({"ES0", 0x126, 0xAA});
    // Ee@rd steps EEADR; Ee@rd@w reads on from there.
    code << "\tmovlw 5\n\tcall Ee@rd\n\tmovff WREG, 0x130\n\tmovff EEADR, 0x131\n\tmovlw 40\n\tmovwf EEADR\n"
         << "\tcall Ee@rd@w\n\tmovff WREG, 0x132\n";
    checks.push_back({"ER_W", 0x130, 66});
    checks.push_back({"ER_ADR", 0x131, 6});
    checks.push_back({"ER_NEXT", 0x132, 66});
    // ee@wr with GIE set: the zero at 2 becomes 'B', GIE is set again afterwards.
    code << "\tbsf INTCON, GIE\n\tmovlw 2\n\tmovwf EEADR\n\tmovlw 66\n\tcall ee@wr\n\tmovf INTCON,W\n\tandlw 128\n"
         << "\tmovff WREG, 0x133\n\tmovff EEADR, 0x134\n\tbcf INTCON, GIE\n\tmovlw 2\n\tcall Ee@rd\n"
         << "\tmovff WREG, 0x135\n";
    checks.push_back({"EW_GIE", 0x133, 128});
    checks.push_back({"EW_ADR", 0x134, 3});
    checks.push_back({"EW_VAL", 0x135, 66});
    // Now no zero byte is left in the EEPROM: with room for 255, e@strstr stops there.
    code << Preset(0x4FF, 0x55) << "\tlfsr 0, 0x400\n\tclrf EEADR\n\tmovlw 255\n\tcall e@strstr\n";
    checks.push_back({"EL_LAST", 0x4FE, 'B'});
    checks.push_back({"EL_END", 0x4FF, 0x55});
    // An ordinary block: erased, written, its last 8 bytes read back; GIE kept.
    code << "\tbsf INTCON, GIE\n" << PointAt(0x4000) << "\tcall c@erase2\n" << PointAt(0x4000) << WriteBlock(0)
         << "\tmovf INTCON,W\n\tandlw 128\n\tmovff WREG, 0x136\n\tbcf INTCON, GIE\n"
         << ReadCode(0x4018, 0x137) << ReadCode(0x401F, 0x138);
    checks.push_back({"CW_GIE", 0x136, 128});
    checks.push_back({"CW_24", 0x137, 24});
    checks.push_back({"CW_31", 0x138, 31});
    // The boot loader's memory and the first row stay as they are.
    code << PointAt(0x7F00) << "\tcall c@erase2\n" << PointAt(0x7F00) << WriteBlock(100) << PointAt(0x0000)
         << "\tcall c@erase2\n" << PointAt(0x0020) << WriteBlock(100) << ReadCode(0x7F1F, 0x139)
         << ReadCode(0x0001, 0x13A) << ReadCode(0x003F, 0x13B);
    checks.push_back({"BL_7F1F", 0x139, 0x77});
    checks.push_back({"BL_0001", 0x13A, 0xEF});  // the GOTO at 0
    checks.push_back({"BL_003F", 0x13B, 0xFF});
    // c@read: the byte at TBLPTR in W, the next in TABLAT.
    code << PointAt(0x4018) << "\tcall c@read\n\tmovff WREG, 0x13C\n\tmovff TABLAT, 0x13D\n";
    checks.push_back({"CR_W", 0x13C, 24});
    checks.push_back({"CR_NEXT", 0x13D, 25});

    gpsim::Cells cells;
    for (const Check& c : checks) cells.Add(c.name, c.address, 1, c.expected);
    std::ostringstream data;
    data << " ORG 0x2000\nmsg@t\n\tDB \"Hello\", 0\nlng@t\n\tDB " << Repeat('A', 150) << "\n\tDB " << Repeat('A', 150)
         << "\n\tDB 0, 0\n ORG 0x7F00\n\tDB " << Repeat(0x77, 32) << "\n ORG 0xF00000\n\tDB 72, 105, 0, "
         << Repeat(66, 253) << "\n ORG 0x3000\n";
    // The first row holds the GOTO and then 0xFF filler, as the board's loader leaves it.
    std::ostringstream top;
    top << " ORG 0\n\tgoto tst@cases\n\tDB " << Repeat(0xFF, 60) << "\n";
    int firstExpect = 0;
    const std::string text = cells.Program(std::string(gpsim::kHead), top.str() + library + data.str() + "tst@cases\n" +
                                                                           code.str() + gpsim::kTail,
                                           &firstExpect);
    const gpsim::RunRules rules{"dataroutines", "TARVEL_KEEP_DATAROUTINES", {}};
    std::string out, kept;
    const bool ok = gpsim::RunWrapped(text, rules, out, &kept);
    EXPECT_TRUE(ok) << out.substr(0, 4000) << kept;
}

}  // namespace
}  // namespace compilertest
