// The Toshiba T6963 graphic LCD: its display routines behind the common graphic labels, its
// text output and its interface routines.
//
// The controller sits on an 8-bit data bus with the active-low lines CE, C/D (1 command, 0 data),
// WR, RD and an optional RST. Every byte goes the same way: a status read until bits 0 and 1 say
// ready (given up after 256 polls, so a missing display never hangs the program), the byte on the
// data latch, then a WR strobe with C/D low for data or high for a command. Parameters come first
// and the command after them, so the three senders fall into each other: two data bytes and a
// command, one data byte and a command, a command alone.
//
// Display memory: the text area (one cell per character, the code less 32) from the text home
// address, the graphic area after it (each byte holds LCD_FONT_WIDTH pixels, the leftmost in the
// highest used bit), the character-generator RAM from the next 2 KB boundary. Addresses are
// line x bytes-per-line + column, the bytes per line multiplied by a Mullw literal: the DECLAREs
// refuse a layout wider than 255 bytes a line.
//
// The display routines (row "graphic LCD") and "print" (row "PRINT") stand before the interface
// routines (row "Toshiba LCD"): which interface routines are written follows from the flags of
// their callers, so nothing has to be remembered between the rows.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_glcd.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kWreg = 4072, kProdl = 4083, kProdh = 4084, kTablat = 4085, kTblptrl = 4086;
constexpr int kEecon1 = 4006, kEedata = 4008, kEeadr = 4009;

// Flags of the routines and of the "#DISABLE" words that hand them to the include file.
namespace F {
constexpr int Print = 320, Plot = 321, Pixel = 322, PutByte = 324, GetByte = 325, ReadText = 326;
constexpr int Cls = 331, Cursor = 332, ClsText = 424, ClsGraphic = 425;
constexpr int Params = 426, SingleParam = 428, Command = 430, CalcUdg = 509;
constexpr int CodeTable = 588, CodeUdg = 589, EepromUdg = 591;
constexpr int PrintInc = 1073, PlotInc = 1059, PixelInc = 1060, PutByteInc = 1061, GetByteInc = 1062;
constexpr int ReadTextInc = 1063, ClsInc = 1064, CursorInc = 1065, LowLevelInc = 1069;
constexpr int FontReq = 552;  // 552 to 556: font, modifiers, INVERSE, XOR, OR
}  // namespace F

const LibrarySettingsRecord& S() { return LibrarySettings; }
std::string R(const std::string& name) { return Sys(name); }
bool Req(int slot) { return RoutineRequired(slot); }

// The control lines and the data bus as the routines address them.
struct Bus {
    std::string dataLat, dataTris, dataPort;
    std::string cdLat, ceLat, wrLat, rdLat, rstLat;
    std::string cdTris, ceTris, wrTris, rdTris, rstTris;
    int cd, ce, wr, rd, rst;
    bool hasRst;
};

Bus Lines() {
    const LibrarySettingsRecord& s = S();
    Bus b;
    b.dataPort = s.LcdDt.Port;
    b.dataLat = LatchRegisterOf(s.LcdDt.Port);
    b.dataTris = TrisRegisterOf(s.LcdDt.Port);
    b.cdLat = LatchRegisterOf(s.LcdCd.Port);
    b.ceLat = LatchRegisterOf(s.LcdCe.Port);
    b.wrLat = LatchRegisterOf(s.LcdWr.Port);
    b.rdLat = LatchRegisterOf(s.LcdRd.Port);
    b.rstLat = LatchRegisterOf(s.LcdRst.Port);
    b.cdTris = TrisRegisterOf(s.LcdCd.Port);
    b.ceTris = TrisRegisterOf(s.LcdCe.Port);
    b.wrTris = TrisRegisterOf(s.LcdWr.Port);
    b.rdTris = TrisRegisterOf(s.LcdRd.Port);
    b.rstTris = TrisRegisterOf(s.LcdRst.Port);
    b.cd = s.LcdCd.Pin;
    b.ce = s.LcdCe.Pin;
    b.wr = s.LcdWr.Pin;
    b.rd = s.LcdRd.Pin;
    b.rst = s.LcdRst.Pin;
    b.hasRst = s.LcdRst.Declared != 0;
    return b;
}

const ToshibaLcdLayoutRecord& Layout() { return ToshibaLcdLayout; }
uint32_t TextHome() { return static_cast<uint32_t>(S().LcdTextHomeAddress) & 0xFFFF; }
bool SixWide() { return Layout().FontWidth == 6; }

// A constant into W: cleared or set through WREG's address, else a Movlw.
void LoadW(LibraryWriter& w, uint32_t value) {
    value &= 255;
    if (value == 0)
        w.Clrf(kWreg);
    else if (value == 255)
        w.Setf(kWreg);
    else
        w.Movlw(value);
}

// One "Bra $ + 2" for each oscillator threshold reached.
void WaitForXtal(LibraryWriter& w, std::initializer_list<int> thresholds) {
    for (int t : thresholds)
        if (XtalMHz >= t) w.Line("\tBra $ + 2");
}

// The lines that refuse a display the 28-pin chip cannot drive: the CE, WR and RD lines default to
// port E pins this device does not have.
void CheckControlPins() {
    const LibrarySettingsRecord& s = S();
    std::string missing;
    int count = 0;
    for (const auto& [pin, name] : {std::pair{&s.LcdCe, "LCD_CEPIN"}, std::pair{&s.LcdWr, "LCD_WRPIN"},
                                    std::pair{&s.LcdRd, "LCD_RDPIN"}}) {
        const std::string latch = LatchRegisterOf(pin->Port);
        if (pin->Declared && latch.size() == 4 && latch[3] >= 'A' && latch[3] <= 'C') continue;
        missing += std::string(missing.empty() ? "" : ", ") + name;
        ++count;
    }
    if (count == 0) return;
    StopLibrary("The Toshiba T6963 Graphic LCD needs " + missing + " declared on ports A to C (" +
                (count == 1 ? "its default pin is" : "their default pins are") +
                " on PORTE, which the PIC18F25K20 does not have)");
}

// Which of the interface routines the program needs, from the flags of their callers (a caller
// supplied by the include file needs them as much as one written here).
struct Needs {
    bool init, read, graphicBit, actualGraphic, textRam, params, single, command, calc;
    bool any() const { return params || single || command || calc; }
};

bool PrintIsToshiba() { return Req(F::Print) && S().LcdType == 2 && !Req(LibrarySlot::GlcdExternalPrint); }

Needs ComputeNeeds() {
    Needs n{};
    n.read = Req(F::Pixel) || Req(F::GetByte) || Req(F::ReadText);
    n.graphicBit = Req(F::Plot) || Req(F::Pixel);
    n.actualGraphic = n.graphicBit || Req(F::PutByte) || Req(F::GetByte);
    n.calc = Req(F::CalcUdg);
    // TOSHIBA_COMMAND sets the display up first as well (the slot of its command-only sender).
    n.init = PrintIsToshiba() || n.read || n.actualGraphic || Req(F::Cls) || Req(F::Cursor) || Req(F::ClsText) ||
             Req(F::ClsGraphic) || Req(F::CodeUdg) || n.calc || Req(F::Command);
    n.textRam = n.init || Req(F::ClsText) || Req(F::ClsGraphic);
    n.params = Req(F::Params) || n.actualGraphic || n.init || n.calc || n.textRam || Req(F::Cursor);
    n.single = Req(F::SingleParam) || n.params || PrintIsToshiba() || Req(F::PutByte) || Req(F::CodeUdg) ||
               Req(F::EepromUdg) || Req(F::ClsText) || Req(F::ClsGraphic);
    n.command = Req(F::Command) || n.single || n.read || Req(F::Plot);
    return n;
}

// The routine's body, or its include line when "#DISABLE GLCD_LOW_LEVEL" hands the interface
// routines to the include file.
bool LowLevelBody(LibraryWriter& w, bool needed, const char* marker) {
    if (!needed) return false;
    if (Req(F::LowLevelInc)) {
        w.Line(marker);
        return false;
    }
    return true;
}

// A display routine: its body, its include line, or nothing.
bool DisplayBody(LibraryWriter& w, int slot, int includeSlot, const char* marker) {
    return Place(w, {slot, includeSlot, marker}) == Placement::Body;
}

// ---------------------------------------------------------------------------------------------
// Interface routines
// ---------------------------------------------------------------------------------------------

void WriteRead(LibraryWriter& w, const Bus& b) {
    w.Line("read@tosh@lcd");
    w.Movlw(197);  // data read, address unchanged
    w.Rcall("send_tosh@command@Type_Wreg");
    // The bus is an input before RD asks the controller to drive it.
    w.Setf(b.dataTris);
    w.Bcf(b.ceLat, b.ce);
    w.Bcf(b.cdLat, b.cd);
    w.Bcf(b.rdLat, b.rd);
    w.Bsf(b.wrLat, b.wr);
    w.Line("\tBra $ + 2");
    WaitForXtal(w, {5, 10});
    if (XtalMHz >= 19) {
        w.Movlw(9);
        w.Decfsz(kWreg, 1);
        w.Line("\tBra $ - 2");
    }
    WaitForXtal(w, {32, 40});
    w.Movf(b.dataPort, 0);
    w.Movwf(R("PP7"));
    w.Bsf(b.cdLat, b.cd);
    w.Bsf(b.rdLat, b.rd);
    w.Bsf(b.ceLat, b.ce);
    w.Clrf(b.dataTris);
    w.Return();
}

void WriteGraphicBitAddress(LibraryWriter& w) {
    const std::string pp3h = R("PP3H"), pp4 = R("PP4"), pp4h = R("PP4H"), pp7 = R("PP7");
    w.Line("point_to_graphic_bit@address");
    if (SixWide()) {
        // x / 6 and x mod 6 by an 8-step restoring division.
        w.Clrf(pp4);
        w.Movlw(8);
        w.Movwf(pp4h);
        w.Line("toshdiv@1");
        w.Rlcf(pp3h, 1);
        w.Rlcf(pp4, 1);
        w.Movlw(6);
        w.Subwf(pp4, 0);
        w.Btfsc(kStatus, 0);
        w.Movwf(pp4);
        w.Rlcf(pp7, 1);
        w.Decfsz(pp4h, 1);
        w.Bra("toshdiv@1");
    } else {
        w.Rrncf(pp3h, 0);
        w.Rrncf(kWreg, 1);
        w.Rrncf(kWreg, 1);
        w.Andlw(31);
        w.Movwf(pp7);
    }
}

void WriteActualGraphicAddress(LibraryWriter& w) {
    const uint32_t home = Layout().GraphicHomeAddress;
    w.Line("point_to_actual_graphic@address");
    w.Movf(R("GEN"), 0);
    w.Mullw(Layout().GraphicArea & 255);
    w.Movf(R("PP7"), 0);
    w.Addwf(kProdl, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(kProdh, 1);
    w.Movlw(home & 255);
    w.Addwf(kProdl, 0);
    w.Movwf(R("PP5"));
    w.Movlw((home >> 8) & 255);
    w.Addwfc(kProdh, 0);
    w.Movwf(R("PP5H"));
    w.Movlw(36);
    w.Movwf(R("GEN"));
    w.Bra("send_toshiba@params");
}

void WriteInit(LibraryWriter& w, const Bus& b) {
    const ToshibaLcdLayoutRecord& t = Layout();
    const std::string gen = R("GEN"), pp5h = R("PP5H");
    w.Line("init@tosh@lcd");
    w.Clrwdt();
    w.Btfsc(R("BPF"), 1);
    w.Return();
    w.Movff(gen, R("GEN2"));
    w.Movwf(R("PP3H"));
    if (b.hasRst) {
        w.Bcf(b.rstTris, b.rst);
        w.Bcf(b.rstLat, b.rst);
        w.Line("\tBra $ + 2");
        WaitForXtal(w, {10, 19, 32, 40});
    }
    // The lines go inactive (high) on their latches before they become outputs: an output driven
    // low for a moment would be a write strobe with whatever the bus holds.
    w.Bsf(b.wrLat, b.wr);
    w.Bsf(b.rdLat, b.rd);
    w.Bsf(b.ceLat, b.ce);
    w.Bsf(b.cdLat, b.cd);
    w.Bcf(b.wrTris, b.wr);
    w.Bcf(b.rdTris, b.rd);
    w.Bcf(b.ceTris, b.ce);
    w.Bcf(b.cdTris, b.cd);
    w.Clrf(b.dataTris);
    if (b.hasRst) w.Bsf(b.rstLat, b.rst);
    // Text home, text area, graphic home, graphic area: the commands 64 to 67.
    const uint32_t values[] = {TextHome(), t.TextArea, t.GraphicHomeAddress, t.GraphicArea};
    for (int i = 0; i < 4; ++i) {
        w.LoadByte((values[i] >> 8) & 255, pp5h);
        if (i == 0) {
            w.Movlw(64);
            w.Movwf(gen);
        } else {
            w.Incf(gen, 1);
        }
        LoadW(w, values[i]);
        w.Rcall("send_toshiba@params_wreg");
    }
    w.Clrf(pp5h);
    w.Movlw(34);  // offset register: where the character-generator RAM lies
    w.Movwf(gen);
    LoadW(w, t.CgramOffset);
    w.Rcall("send_toshiba@params_wreg");
    for (int command : {128, 156}) {  // OR mode with the internal characters; text and graphics on
        w.Movlw(command);
        w.Rcall("send_tosh@command@Type_Wreg");
    }
    w.Bsf(R("BPF"), 1);
    w.Rcall("point_to_tosh_text@ram");
    w.Movff(R("GEN2"), gen);
    w.Movf(R("PP3H"), 0);
    w.Return();
}

// The address pointer at the character's 8 bytes in character-generator RAM, then the data-write
// command left in GEN for the pattern bytes. The display is initialised first: the initialisation
// ends with the pointer at the text home, which would send the pattern into the text.
void WriteCalcUdg(LibraryWriter& w) {
    const uint32_t cg = Layout().CgramHomeAddress;
    w.Line("calc@toshudg");
    w.Rcall("init@tosh@lcd");
    w.Addlw(224);
    w.Mullw(8);
    w.Movlw(36);
    w.Movwf(R("GEN"));
    w.Movlw(cg & 255);
    w.Addwf(kProdl, 0);
    w.Movwf(R("PP5"));
    w.Movlw((cg >> 8) & 255);
    w.Addwfc(kProdh, 0);
    w.Movwf(R("PP5H"));
    w.Rcall("send_toshiba@params");
    w.Movlw(192);
    w.Movwf(R("GEN"));
    w.Return();
}

void WriteTextRam(LibraryWriter& w) {
    w.Line("point_to_tosh_text@ram");
    w.Movlw(36);
    w.Movwf(R("GEN"));
    w.LoadByte(TextHome() & 255, R("PP5"));
    w.LoadByte((TextHome() >> 8) & 255, R("PP5H"));
}

// One byte from W onto the bus after the status read.
void SendFromW(LibraryWriter& w, const Bus& b) {
    w.Rcall("busy@check_3");
    w.Movwf(b.dataLat);
}

void WriteStrobes(LibraryWriter& w, const Bus& b) {
    w.Line("send@data@byte");
    w.Bcf(b.cdLat, b.cd);
    w.Line("send_command@byte");
    w.Bsf(b.rdLat, b.rd);
    w.Bcf(b.wrLat, b.wr);
    w.Bcf(b.ceLat, b.ce);
    w.ClrwdtOrNop();
    WaitForXtal(w, {10, 19, 32, 40});
    w.Bsf(b.ceLat, b.ce);
    w.Bsf(b.wrLat, b.wr);
    w.Return();
}

// Status read: bit 0 (command ready), then bit 1 (data ready), 256 polls in all.
void WriteBusyCheck(LibraryWriter& w, const Bus& b) {
    const std::string pp4h = R("PP4H");
    w.Line("busy@check_3");
    w.Bsf(b.ceLat, b.ce);
    w.Setf(b.dataTris);
    w.Bsf(b.cdLat, b.cd);
    w.Bsf(b.wrLat, b.wr);
    w.Bcf(b.rdLat, b.rd);
    w.Bcf(b.ceLat, b.ce);
    w.Clrf(pp4h);
    for (int bit = 0; bit < 2; ++bit) {
        const std::string loop = bit == 0 ? "tbusy@0" : "tbusy@1";
        w.Line(loop);
        w.Btfsc(b.dataPort, bit);
        w.Bra(bit == 0 ? "tbusy@1" : "tbusy@2");
        if (XtalMHz >= 9) w.Line("\tBra $ + 2");
        w.Decfsz(pp4h, 1);
        w.Bra(loop);
        if (bit == 0) w.Bra("tbusy@2");  // the polls are shared: none left for bit 1
    }
    w.Line("tbusy@2");
    w.Bsf(b.rdLat, b.rd);
    w.Bsf(b.ceLat, b.ce);
    w.Clrf(b.dataTris);
    w.Return();
}

// ---------------------------------------------------------------------------------------------
// Display routines
// ---------------------------------------------------------------------------------------------

void WriteCursor(LibraryWriter& w) {
    const std::string pp5 = R("PP5"), pp5h = R("PP5H");
    w.Line("glcd@cur");
    w.Movwf(R("PP7"));
    w.Rcall("init@tosh@lcd");
    w.Movf(R("GEN"), 0);
    w.Mullw(Layout().TextArea & 255);
    w.Movff(kProdl, pp5);
    w.Movff(kProdh, pp5h);
    w.Movf(R("PP7"), 0);
    w.Addwf(pp5, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(pp5h, 1);
    if (TextHome() > 0) {
        w.Movlw(TextHome() & 255);
        w.Addwf(pp5, 1);
        w.Movlw((TextHome() >> 8) & 255);
        w.Addwfc(pp5h, 1);
    }
    w.Movlw(36);
    w.Movwf(R("GEN"));
    w.Bra("send_toshiba@params");
}

void WriteReadText(LibraryWriter& w) {
    w.Line("glcd@rdtxt");
    w.Rcall("init@tosh@lcd");
    w.Rcall("glcd@cur");
    w.Rcall("read@tosh@lcd");
    w.Addlw(32);
    w.Movwf(R("PP7"));
    w.Return();
}

// Zero bytes from the address pointer on, counted in PP0:PP0H up to `end`.
void WriteClearLoop(LibraryWriter& w, const char* loop, uint32_t end) {
    const std::string pp0 = R("PP0"), pp0h = R("PP0H");
    w.Clrf(R("PP5H"));
    w.Movlw(192);
    w.Movwf(R("GEN"));
    w.Line(loop);
    w.Rcall("send_single_tosh@param");
    w.Infsnz(pp0, 1);
    w.Incf(pp0h, 1);
    w.Movf(pp0h, 0);
    w.Xorlw((end >> 8) & 255);
    w.Bnz(loop);
    w.Movlw(end & 255);
    w.Xorwf(pp0, 0);
    w.Bnz(loop);
}

void WriteClsText(LibraryWriter& w) {
    w.Line("glcd@clst");
    w.Rcall("init@tosh@lcd");
    w.LoadByte((TextHome() >> 8) & 255, R("PP5H"));
    w.Movlw(36);
    w.Movwf(R("GEN"));
    LoadW(w, TextHome());
    w.Rcall("send_toshiba@params_wreg");
    w.Clrf(R("PP0"));
    w.Clrf(R("PP0H"));
    // A layout without text rows has nothing to clear (the count would wrap round 65536).
    if (Layout().GraphicHomeAddress > 0) WriteClearLoop(w, "cls_text@loop", Layout().GraphicHomeAddress);
    w.Bra("point_to_tosh_text@ram");
}

void WriteClsGraphic(LibraryWriter& w) {
    const uint32_t home = Layout().GraphicHomeAddress, end = Layout().EndOfGraphicRam;
    w.Line("glcd@clsg");
    w.Rcall("init@tosh@lcd");
    w.LoadByte((home >> 8) & 255, R("PP5H"));
    w.LoadByte((home >> 8) & 255, R("PP0H"));
    w.Movlw(36);
    w.Movwf(R("GEN"));
    LoadW(w, home);
    w.Movwf(R("PP0"));
    w.Rcall("send_toshiba@params_wreg");
    if (end > home) WriteClearLoop(w, "cls_graphic@loop", end & 0xFFFF);
    w.Bra("point_to_tosh_text@ram");
}

// Returns at once when the coordinates (x in PP3H, y in GEN) lie off the display; a resolution
// of 256 takes every byte.
void BoundsTest(LibraryWriter& w) {
    const uint32_t xr = Layout().XRes, yr = Layout().YRes;
    if (xr < 256) {
        w.Movlw(xr);
        w.Cpfslt(R("PP3H"));
        w.Return();
    }
    if (yr < 256) {
        w.Movlw(yr);
        w.Cpfslt(R("GEN"));
        w.Return();
    }
}

void WritePlot(LibraryWriter& w) {
    const std::string bpf = R("BPF");
    w.Line("lcd@plot");
    w.Bsf(bpf, 2);
    w.Bra(GlcdWidePixels() ? "lcd@pw" : "plot@it");
    w.Line("lcd@unplot");
    w.Bcf(bpf, 2);
    if (GlcdWidePixels()) {
        // The statements' word places; the figures call plot@it with bytes.
        w.Line("lcd@pw");
        WriteWidePixelEntry(w, false);
    }
    w.Line("plot@it");
    w.Movwf(R("PP3H"));
    BoundsTest(w);
    w.Movf(R("PP3H"), 0);  // the initialisation keeps W in PP3H: x, not the bound just tested
    w.Rcall("init@tosh@lcd");
    w.Rcall("point_to_graphic_bit@address");
    if (SixWide()) {
        w.Movf(R("PP4"), 0);
        w.Sublw(5);
    } else {
        w.Movlw(7);
        w.Andwf(R("PP3H"), 0);
        w.Sublw(7);
    }
    // The controller's own bit set (248 + bit) or bit reset (240 + bit).
    w.Btfss(bpf, 2);
    w.Bra("tplot@un");
    w.Iorlw(248);
    w.Bra("send_tosh@command@Type_Wreg");
    w.Line("tplot@un");
    w.Iorlw(240);
    w.Bra("send_tosh@command@Type_Wreg");
}

// PP7 = the pixel (0 or 1); a pixel off the display reads 0 and touches no controller memory.
void WritePixel(LibraryWriter& w) {
    const std::string pp7 = R("PP7");
    w.Line("p@xl");
    WriteWidePixelEntry(w, true);
    w.Movwf(R("PP3H"));
    w.Clrf(pp7);
    BoundsTest(w);
    w.Movf(R("PP3H"), 0);
    w.Rcall("init@tosh@lcd");
    w.Rcall("point_to_graphic_bit@address");
    w.Rcall("read@tosh@lcd");
    // Rotate the pixel's bit into the carry.
    std::string counter;
    if (SixWide()) {
        counter = R("PP4");
        w.Rlcf(pp7, 1);
        w.Rlcf(pp7, 1);
        w.Incf(counter, 1);
    } else {
        counter = R("PP4H");
        w.Movlw(7);
        w.Andwf(R("PP3H"), 0);
        w.Addlw(1);
        w.Movwf(counter);
    }
    w.Line("tpixel@rot");
    w.Rlcf(pp7, 1);
    w.Decfsz(counter, 1);
    w.Bra("tpixel@rot");
    w.Clrf(pp7);
    w.Btfsc(kStatus, 0);
    w.Incf(pp7, 1);
    w.Movf(pp7, 0);
    w.Return();
}

// W = the byte, GEN = the pixel row, the byte column in GlcdByteColumn() (see Library_18_glcd.h).
// On a wide display the column is copied to PP7 before the initialisation, whose first call keeps
// GEN in GEN2, and moved on from that copy.
void WritePutByte(LibraryWriter& w) {
    const std::string gpr = R("GPR"), pp0 = R("PP0"), gen = R("GEN"), pp7 = R("PP7");
    const std::string column = GlcdByteColumn();
    const bool wide = GlcdWidePixels();
    w.Line("glcd@p");
    w.Movwf(gpr);
    WriteWideByteEntry(w);
    if (wide) w.Movff(column, pp7);
    w.Movff(gen, pp0);
    w.Rcall("init@tosh@lcd");
    if (!wide) w.Movff(column, pp7);
    w.Rcall("point_to_actual_graphic@address");
    w.Movlw(192);
    w.Movwf(gen);
    w.Movf(gpr, 0);
    w.Rcall("send_single_tosh_param@Type_Wreg");
    WriteByteColumnStep(w, wide ? pp7 : column);
    w.Movff(pp0, gen);
    w.Movf(gpr, 0);
    w.Return();
}

void WriteCodeUdg(LibraryWriter& w) {
    const std::string count = R("CSTR#CT");
    w.Line("c@studg");
    w.Movwf(kTblptrl);
    w.Line("c@studgL");
    w.Rcall("init@tosh@lcd");
    w.Movlw(8);
    w.Movwf(count);
    w.Line("cs@udgl1");
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.Rcall("send_single_tosh_param@Type_Wreg");
    w.Decfsz(count, 1);
    w.Bra("cs@udgl1");
    w.Return();
}

void WriteEepromUdg(LibraryWriter& w) {
    const std::string count = R("CSTR#CT");
    w.Line("e@strudg");
    w.Movwf(kEeadr);
    w.Line("e@strudgW");
    w.Movlw(8);
    w.Movwf(count);
    w.Line("es@udglb1");
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, 0);
    w.Movf(kEedata, 0);
    w.Incf(kEeadr, 1);
    w.Rcall("send_single_tosh_param@Type_Wreg");
    w.Decfsz(count, 1);
    w.Bra("es@udglb1");
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, 7);
    w.Return();
}

// The last display routine: it falls into "read@tosh@lcd", the first of the interface routines.
void WriteGetByte(LibraryWriter& w) {
    w.Line("glcd@g");
    WriteWidePixelEntry(w, true, true);
    w.Rcall("init@tosh@lcd");
    w.Movwf(R("PP7"));
    w.Rcall("point_to_actual_graphic@address");
}

}  // namespace

void WriteToshibaDisplayRoutines(LibraryWriter& w) {
    CheckControlPins();
    if (DisplayBody(w, F::ReadText, F::ReadTextInc, "GLCD#READTEXT = 1")) WriteReadText(w);
    if (DisplayBody(w, F::Cursor, F::CursorInc, "GLCD_CURSOR#REQ = 1")) WriteCursor(w);
    if (DisplayBody(w, F::Cls, F::ClsInc, "GLCD_CLS#REQ = 1")) {
        w.Line("glcd@cls");
        w.Rcall("glcd@clsg");
        RequireRoutine(F::ClsText);
        RequireRoutine(F::ClsGraphic);
    }
    // glcd@cls falls into the text clear.
    if (DisplayBody(w, F::ClsText, F::ClsInc, "TOSHIBA_CLS_TEXT#REQ = 1")) WriteClsText(w);
    if (DisplayBody(w, F::ClsGraphic, F::ClsInc, "TOSHIBA_CLS_GRAPHIC#REQ = 1")) WriteClsGraphic(w);
    if (DisplayBody(w, F::Plot, F::PlotInc, "LCD_PLOT#REQ = 1")) WritePlot(w);
    if (DisplayBody(w, F::Pixel, F::PixelInc, "LCD_PIXEL#REQ = 1")) WritePixel(w);
    // LCDWRITE's code-memory items: the same table loop as the KS0108's, through glcd@p.
    if (Req(F::CodeTable)) {
        RequireRoutine(F::PutByte);
        WriteGlcdCodeTable(w);
    }
    if (DisplayBody(w, F::PutByte, F::PutByteInc, "LCD_PUTBYTE#REQ = 1")) WritePutByte(w);
    if (Req(F::CodeUdg)) WriteCodeUdg(w);
    if (Req(F::EepromUdg)) WriteEepromUdg(w);
    if (DisplayBody(w, F::GetByte, F::GetByteInc, "LCD_GETBYTE#REQ = 1")) WriteGetByte(w);
    // The interface routines follow in their own row, asked for here.
    if (ComputeNeeds().any()) RequireRoutine(F::Command);
}

void WriteToshibaBlock(LibraryWriter& w) {
    CheckControlPins();
    const Needs n = ComputeNeeds();
    const Bus b = Lines();
    // glcd@g falls into the read routine: it stands first.
    if (LowLevelBody(w, n.read, "READ_TOSHIBA_LCD#REQ = 1")) WriteRead(w, b);
    if (LowLevelBody(w, n.graphicBit, " POINT_TO_GRAPHIC_BIT_ADDRESS#REQ = 1")) WriteGraphicBitAddress(w);
    if (LowLevelBody(w, n.actualGraphic, "POINT_TO_ACTUAL_TOSH_ADDR#REQ = 1")) WriteActualGraphicAddress(w);
    if (LowLevelBody(w, n.init, "INIT_TOSHIBA_LCD#REQ = 1")) WriteInit(w, b);
    if (n.calc) WriteCalcUdg(w);
    if (LowLevelBody(w, n.textRam, "POINT_TO_TOSH_TEXT_RAM#REQ = 1")) WriteTextRam(w);
    // The three senders, each falling into the next: its first byte from a register (or from W at
    // its second entry), sent as data or, for the last, as the command.
    struct Sender {
        bool needed;
        const char *marker, *entry, *source, *wregEntry;
        bool command;
    };
    const Sender senders[] = {
        {n.params, "SEND_TOSH_PARAMS#REQ = 1", "send_toshiba@params", "PP5", "send_toshiba@params_wreg", false},
        {n.single, "SEND_SINGLE_TOSH_PARAM#REQ = 1", "send_single_tosh@param", "PP5H", "send_single_tosh_param@Type_Wreg",
         false},
        {n.command, "SEND_TOSH_COMMAND#REQ = 1", "send_tosh@command", "GEN", "send_tosh@command@Type_Wreg", true}};
    for (const Sender& s : senders) {
        if (!LowLevelBody(w, s.needed, s.marker)) continue;
        w.Line(s.entry);
        w.Movf(R(s.source), 0);
        w.Line(s.wregEntry);
        SendFromW(w, b);
        if (s.command)
            w.Bra("send_command@byte");
        else
            w.Rcall("send@data@byte");
    }
    const bool sending = n.params || n.single || n.command;
    if (LowLevelBody(w, sending, "SEND_TOSH_DATA_BYTE#REQ = 1")) WriteStrobes(w, b);
    if (LowLevelBody(w, sending, "CHECK_TOSH_BUSY3#REQ = 1")) WriteBusyCheck(w, b);
}

void WriteToshibaPrint(LibraryWriter& w) {
    if (Req(LibrarySlot::GlcdExternalPrint)) {
        // The user's print routine comes from the external-print include: only the modifiers it
        // must provide are named.
        if (SuppliedByInclude(F::PrintInc)) {
            w.Line("PRINT#REQ = 1");
            return;
        }
        static const char* const defines[] = {"#define FONT@REQ 1", "#define MODIFIERS@REQ 1",
                                              "#define INVERSE_MOD@REQ 1", "#define XOR_MOD@REQ 1",
                                              "#define OR_MOD@REQ 1"};
        for (int i = 0; i < 5; ++i)
            if (Req(F::FontReq + i)) w.Line(defines[i]);
        return;
    }
    CheckControlPins();
    RequireRoutine(F::SingleParam);
    if (!DisplayBody(w, F::Print, F::PrintInc, "PRINT#REQ = 1")) return;
    const std::string pp5 = R("PP5");
    w.Line("print");
    w.Rcall("init@tosh@lcd");
    w.Movwf(pp5);
    w.Addlw(224);  // the cell holds the code less 32
    w.Movwf(R("PP5H"));
    w.Movlw(192);  // data write, address advanced
    w.Movwf(R("GEN"));
    w.Rcall("send_single_tosh@param");
    w.Movf(pp5, 0);
    w.Return();
}

}  // namespace compiler
