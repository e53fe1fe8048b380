// The Toshiba T6963 pixel routines run on their own in gpsim: plot@it, lcd@plot, lcd@unplot and
// p@xl called from a wrapped program, the controller read back from the pin log by the e2e runner's
// T6963 model (data on LATB, C/D on RA0, CE, WR, RD on RC0-RC2; status bits 0 and 1 pulled up, the
// other data lines pulled down, so every display byte reads as 3). Each plot sends the address of the
// pixel's byte (command 36) and the controller's bit set (248 + bit) or reset (240 + bit); a pixel
// off the display sends nothing. And the library refuses a display whose CE, WR or RD line was
// left on its PORTE default.
#include <sstream>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/core/Main.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/library/Library_18_writer.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using gpsim::Hex;

constexpr uint32_t kFirstSystem = 0x60;
const char* const kSystem[] = {"GPR", "BPF", "GEN", "GENH", "GEN2", "PP0", "PP0H", "PP3H",
                               "PP4", "PP4H", "PP5", "PP5H", "PP7", "CSTR#CT"};

uint32_t SystemAddress(const std::string& name) {
    for (uint32_t i = 0; i < std::size(kSystem); ++i)
        if (name == kSystem[i]) return kFirstSystem + i;
    return 0;
}

void Prepare(uint32_t xRes, uint32_t yRes, uint32_t fontWidth) {
    using namespace compiler;
    ResetCompilerState();
    SetDeviceConstants();
    OptimiserLevel = 0;
    XtalMHz = 64;
    for (const char* name : kSystem) {
        SymbolEntry e;
        e.Name = e.Value = name;
        e.Address = static_cast<uint16_t>(SystemAddress(name));
        e.StorageClass = 3;
        SymbolTable.Append(e);
    }
    LibrarySettings.LcdType = 2;
    LibrarySettings.LcdCe = {"PORTC", 0, 1};
    LibrarySettings.LcdWr = {"PORTC", 1, 1};
    LibrarySettings.LcdRd = {"PORTC", 2, 1};
    ToshibaLcdLayout = ToshibaLcdLayoutRecord();
    ToshibaLcdLayout.XRes = xRes;
    ToshibaLcdLayout.YRes = yRes;
    ToshibaLcdLayout.FontWidth = fontWidth;
    ComputeToshibaLcdLayout();
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {321, 322}) RequiredRoutineFlags[slot] = 1;
    LookUpSystemAddresses();
}

std::string LibraryText() {
    std::ostringstream library;
    compiler::LibraryWriter w(library);
    compiler::WriteToshibaDisplayRoutines(w);
    compiler::WriteToshibaBlock(w);
    return library.str();
}

std::string Call(const char* routine, int x, int y) {
    std::ostringstream c;
    c << "\tmovlw " << y << "\n\tmovff WREG, " << Hex(SystemAddress("GEN")) << "\n\tmovlw " << x << "\n\tcall "
      << routine << "\n";
    return c.str();
}

// p@xl at (x, y) into the cell `out`, PP7 preset to 0x55 so that a value left alone shows.
std::string Pixel(int x, int y, uint32_t out) {
    const std::string pp7 = Hex(SystemAddress("PP7"));
    return "\tmovlw 0x55\n\tmovff WREG, " + pp7 + "\n" + Call("p@xl", x, y) + "\tmovff " + pp7 + ", " + Hex(out) + "\n";
}

// The other data lines pulled down: an open pin keeps in gpsim the level last driven on it.
std::string PullDowns() {
    std::string lines;
    for (int bit = 2; bit < 8; ++bit) {
        const std::string b = std::to_string(bit);
        lines += "; E2E-GPSIM module load pulldown pd" + b + "\n; E2E-GPSIM node dn" + b +
                 "\n; E2E-GPSIM attach dn" + b + " portb" + b + " pd" + b + ".pin\n";
    }
    return lines;
}

struct PixelCase {
    int x, y, expected;
};

bool RunPixelProgram(const std::string& stem, const std::string& calls, const std::vector<PixelCase>& pixels,
         const std::string& transfers, std::string& out) {
    const std::string library = LibraryText();
    gpsim::Cells cells;
    std::string code = calls;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t cell = 0x100 + static_cast<uint32_t>(i);
        cells.Add("PX" + std::to_string(i), cell, 1, pixels[i].expected);
        code += Pixel(pixels[i].x, pixels[i].y, cell);
    }
    const std::string head = std::string(gpsim::kHead) +
                             "; E2E-GPSIM module library libgpsim_modules\n"
                             "; E2E-GPSIM module load pullup pu0\n; E2E-GPSIM module load pullup pu1\n"
                             "; E2E-GPSIM node st0\n; E2E-GPSIM node st1\n"
                             "; E2E-GPSIM attach st0 portb0 pu0.pin\n; E2E-GPSIM attach st1 portb1 pu1.pin\n"
                             + PullDowns() +
                             "; EXPECT T6963 = " + transfers + "\n";
    const std::string text = cells.Program(head, " ORG 0\n\tgoto tst@cases\n" + library + "tst@cases\n\tclrf " +
                                                     Hex(SystemAddress("BPF")) + "\n" + code + gpsim::kTail);
    std::string kept;
    const bool ok = gpsim::RunWrapped(text, {stem, "TARVEL_KEEP_TOSHIBA", {}}, out, &kept);
    out += kept;
    return ok;
}

TEST(ToshibaRun, PlotAndPixelWithTheSixWideFont) {
    // 48 x 8 pixels: 8 byte columns, text area 25, graphic home 25, graphic area 9, CGRAM offset 1.
    Prepare(48, 8, 6);
    std::string calls;
    calls += Call("lcd@plot", 7, 2);     // 25 + 2 x 9 + 1 = 44; x mod 6 = 1: bit 4
    calls += Call("lcd@plot", 13, 0);    // byte column 2, bit column 1: bit 4 at 27
    calls += Call("lcd@unplot", 0, 1);   // bit 5 reset at 34
    calls += Call("lcd@plot", 48, 0);    // off the display: nothing
    calls += Call("lcd@plot", 0, 8);     // nothing
    calls += Call("lcd@plot", 47, 7);    // byte column 7, bit 0 at 25 + 63 + 7 = 95
    const std::string init = "D0 D0 C64 D25 D0 C65 D25 D0 C66 D9 D0 C67 D1 D0 C34 C128 C156 D0 D0 C36";
    // Every byte reads 3: bits 1 and 0 are the pixels x mod 6 = 4 and 5 of each byte column.
    const std::vector<PixelCase> pixels = {{4, 0, 1}, {3, 0, 0}, {5, 0, 1}, {6, 0, 0}, {11, 3, 1}, {48, 0, 0}};
    const std::string expected = init + " D44 D0 C36 C252 D27 D0 C36 C252 D34 D0 C36 C245 D95 D0 C36 C248" +
                                 " D25 D0 C36 C197 D25 D0 C36 C197 D25 D0 C36 C197 D26 D0 C36 C197 D53 D0 C36 C197";
    std::string out;
    EXPECT_TRUE(RunPixelProgram("toshiba6", calls, pixels, expected, out)) << out.substr(0, 6000);
}

TEST(ToshibaRun, PlotAndPixelWithTheEightWideFont) {
    // 16 x 8 pixels: 2 byte columns, text area 7, graphic home 7, graphic area 3.
    Prepare(16, 8, 8);
    std::string calls;
    calls += Call("lcd@plot", 7, 0);     // byte column 0, bit 0 at 7
    calls += Call("lcd@plot", 13, 1);    // byte column 1, bit 2 at 7 + 3 + 1 = 11
    calls += Call("lcd@unplot", 8, 2);   // bit 7 reset at 14
    calls += Call("lcd@plot", 16, 0);    // off the display
    const std::string init = "D0 D0 C64 D7 D0 C65 D7 D0 C66 D3 D0 C67 D1 D0 C34 C128 C156 D0 D0 C36";
    const std::vector<PixelCase> pixels = {{6, 0, 1}, {5, 0, 0}, {15, 0, 1}, {0, 0, 0}, {7, 8, 0}};
    const std::string expected =
        init + " D7 D0 C36 C248 D11 D0 C36 C250 D14 D0 C36 C247 D7 D0 C36 C197 D7 D0 C36 C197 D8 D0 C36 C197 D7 D0 C36 C197";
    std::string out;
    EXPECT_TRUE(RunPixelProgram("toshiba8", calls, pixels, expected, out)) << out.substr(0, 6000);
}

// CE, WR and RD default to PORTE pins, which the 28-pin chip lacks: the library names the lines
// still on their defaults instead of writing routines for registers that do not exist.
TEST(ToshibaRun, ControlLinesLeftOnPortEAreRefused) {
    using namespace compiler;
    struct Case {
        bool ce, wr, rd;
        const char* named;
    };
    const Case cases[] = {{false, false, false, "LCD_CEPIN, LCD_WRPIN, LCD_RDPIN declared on ports A to C"},
                          {true, false, true, "needs LCD_WRPIN declared on ports A to C (its default pin is"},
                          {true, true, false, "needs LCD_RDPIN declared"}};
    for (const Case& c : cases) {
        Prepare(48, 8, 6);
        if (!c.ce) LibrarySettings.LcdCe = {"PORTE", 0, 0};
        if (!c.wr) LibrarySettings.LcdWr = {"PORTE", 1, 0};
        if (!c.rd) LibrarySettings.LcdRd = {"PORTE", 2, 0};
        MessageList.Clear();
        DiagnosticState.ErrorCount = 0;
        EXPECT_THROW(LibraryText(), LibraryStop);
        std::string text;
        for (const std::string& m : MessageList.lines) text += m + "\n";
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(DiagnosticState.ErrorCount, 1);
    }
    // Declared on port E explicitly is refused too.
    Prepare(48, 8, 6);
    LibrarySettings.LcdRd = {"PORTE", 2, 1};
    EXPECT_THROW(LibraryText(), LibraryStop);
}

// "#DISABLE GLCD_LOW_LEVEL": the interface routines are left to the include file, each by its line.
TEST(ToshibaRun, LowLevelRoutinesFromTheIncludeFile) {
    using namespace compiler;
    Prepare(48, 8, 6);
    RequiredRoutineFlags[1069] = 1;
    const std::string text = LibraryText();
    for (const char* marker : {"INIT_TOSHIBA_LCD#REQ = 1", " POINT_TO_GRAPHIC_BIT_ADDRESS#REQ = 1",
                               "READ_TOSHIBA_LCD#REQ = 1", "SEND_TOSH_COMMAND#REQ = 1", "CHECK_TOSH_BUSY3#REQ = 1"})
        EXPECT_NE(text.find(std::string("\n") + marker + "\n"), std::string::npos) << marker << "\n" << text;
    EXPECT_EQ(text.find("\ninit@tosh@lcd\n"), std::string::npos);
    EXPECT_NE(text.find("\nplot@it\n"), std::string::npos);
}

}  // namespace
}  // namespace compilertest
