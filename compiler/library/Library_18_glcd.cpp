// The graphic LCD row and the KS0108 driver: a 128 x 64 display made of two controllers of 64
// columns each (CS1 the left half, CS2 the right), on an 8-bit data bus with RS, RW and EN.
//
// Display memory is 8 pages of 8 rows; a byte is one column of a page, bit 0 at the top. Every
// instruction and data byte waits for the controller's busy flag (read@status, at most 256 polls)
// except the display on and off of the cursor and clear routines. The pixel routines read the
// byte under the pixel (a dummy read first, as the controller wants after an address), change one
// bit and write it back at the same column. Coordinates outside the display change nothing and
// read as 0: an address wrapped into the display would draw or read somewhere else.
//
// "print" (LCD_TYPE 1) draws a character as six columns of a 6 x 8 font, from the program's table
// FONT (INTERNAL_FONT 1) or from an I2C EEPROM (INTERNAL_FONT 0), at the column _GLCD_XPOS of the
// page the cursor routine set; with GLCD_EXTERNAL_PRINT the program brings its own and is only told
// which PRINT modifiers are in use.
#include "compiler/library/Library_18_glcd.h"

#include <string>
#include <utility>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_i2c.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kWreg = 4072, kProdl = 4083, kProdh = 4084, kTablat = 4085, kTblptrl = 4086,
              kTblptrh = 4087, kTblptru = 4088;

// Routine slots and their "#DISABLE" slots.
constexpr int kPlot = 321, kPixel = 322, kReadByte = 323, kPutByte = 324, kGetByte = 325, kGetPos = 327,
              kStrobe = 328, kCheckPage = 329, kSetup = 330, kCls = 331, kCursor = 332, kCodeTable = 588;
constexpr int kPlotInclude = 1059, kPixelInclude = 1060, kPutByteInclude = 1061, kGetByteInclude = 1062,
              kClsInclude = 1064, kCursorInclude = 1065, kLowLevelInclude = 1069, kPrintInclude = 1073;
constexpr int kDelayus = 787, kSeroutTimeout = 697;
constexpr int kFontModifier = 552, kModifiers = 553, kInverse = 554, kXor = 555, kOr = 556;

const LibrarySettingsRecord& S() { return LibrarySettings; }
std::string R(const std::string& name) { return Sys(name); }

bool CsInvert() { return RoutineRequired(LibrarySlot::GlcdCsInvert) || S().GlcdCsInvert.Value != 0; }
bool ExternalPrint() { return RoutineRequired(LibrarySlot::GlcdExternalPrint); }

// One control line: its latch register and bit.
struct Line {
    std::string Latch;
    int Bit;
};
Line Pin(const PinSetting& p) { return {LatchRegisterOf(p.Port), p.Pin}; }
Line Rs() { return Pin(S().LcdRs); }
Line Rw() { return Pin(S().LcdRw); }
Line En() { return Pin(S().LcdEn); }
Line Cs1() { return Pin(S().LcdCs1); }
Line Cs2() { return Pin(S().LcdCs2); }
void Set(LibraryWriter& w, const Line& l) { w.Bsf(l.Latch, l.Bit); }
void Clear(LibraryWriter& w, const Line& l) { w.Bcf(l.Latch, l.Bit); }
std::string DataPort() { return S().LcdDt.Port; }
std::string DataTris() { return TrisRegisterOf(S().LcdDt.Port); }

// "Bra $ + 2" pairs that stretch the enable pulse for the oscillator.
int StrobePairs() {
    const int32_t x = XtalMHz;
    return x >= 64 ? 6 : x >= 48 ? 5 : x >= 40 ? 4 : x >= 30 ? 3 : x >= 20 ? 1 : 0;
}

// An instruction or data byte already in W, sent after the busy wait.
void SendW(LibraryWriter& w) {
    w.Rcall("read@status");
    w.Rcall("tg@l");
}
void Send(LibraryWriter& w, int instruction) {
    w.Movlw(instruction);
    SendW(w);
}
// `base` OR a register, sent after the busy wait.
void SendOr(LibraryWriter& w, int base, const std::string& reg) {
    w.Movlw(base);
    w.Iorwf(reg, 0);
    SendW(w);
}

// Both controllers selected, for the instructions meant for the whole display.
void SelectBoth(LibraryWriter& w, bool braBetween) {
    const Line a = Cs1(), b = Cs2();
    if (CsInvert()) Set(w, a); else Clear(w, a);
    if (a.Latch == b.Latch) {
        if (braBetween) w.Line("\tBra $ + 2"); else w.ClrwdtOrNop();
    }
    if (CsInvert()) Set(w, b); else Clear(w, b);
}

// ---------------------------------------------------------------------------------------------
// The low-level routines
// ---------------------------------------------------------------------------------------------

void WriteSetup(LibraryWriter& w) {
    const std::string bpf = R("BPF"), pp5h = R("PP5H");
    w.Line("#define LCD#IS#SETUP 1");
    w.Line("setup@lcd");
    w.Clrwdt();
    w.Btfsc(bpf, 1);
    w.Bra("skp@gcsin");
    w.Movwf(pp5h);
    for (const PinSetting* p : {&S().LcdEn, &S().LcdRs, &S().LcdRw, &S().LcdCs1, &S().LcdCs2})
        w.Bcf(TrisRegisterOf(p->Port), p->Pin);
    w.Clrf(DataTris());
    // Both controllers take the set-up: with active-high selects none would be selected yet, and
    // the display would stay off.
    SelectBoth(w, false);
    w.Bsf(bpf, 1);
    Clear(w, En());
    Clear(w, Rw());
    Clear(w, Rs());
    if (VariableDeclared("_GLCD_XPOS")) w.Clrf(R("_GLCD_XPOS"));
    if (!ExternalPrint() && VariableDeclared("_GLCD_YPOS")) w.Clrf(R("_GLCD_YPOS"));
    for (int instruction : {184, 64, 192, 63}) Send(w, instruction);
    w.Movf(pp5h, 0);
    w.Line("skp@gcsin");
    Clear(w, Rs());
    w.Return();
}

void WriteCheckPage(LibraryWriter& w) {
    const Line a = Cs1(), b = Cs2();
    const bool samePort = a.Latch == b.Latch;
    auto select = [&](bool right) {
        // Active low unless GLCD_CS_INVERT: the selected controller's line goes to its active level.
        const bool firstHigh = right != CsInvert();
        if (firstHigh) Set(w, a); else Clear(w, a);
        if (samePort) w.ClrwdtOrNop();
        if (firstHigh) Clear(w, b); else Set(w, b);
        w.Return();
    };
    w.Line("check@page");
    w.Btfsc(kWreg, 6);
    w.Bra("en@right");
    select(false);
    w.Line("en@right");
    select(true);
}

void EnableDelay(LibraryWriter& w) {
    w.ClrwdtOrNop();
    for (int i = 0; i < StrobePairs(); ++i) w.Line("\tBra $ + 2");
}

void WriteStrobe(LibraryWriter& w) {
    w.Line("tg@l");
    Set(w, En());
    w.Movwf(DataPort());
    if (S().GlcdStrobeDelay > 0) {
        w.Movlw(S().GlcdStrobeDelay & 255);
        w.CallText("dl@us");
        RequireRoutine(kDelayus);
    } else {
        EnableDelay(w);
    }
    Clear(w, En());
    w.Return();
}

void WriteStatus(LibraryWriter& w) {
    const std::string pp0 = R("PP0");
    w.Line("read@status");
    Set(w, Rw());
    w.Setf(DataTris());
    w.Clrf(pp0);
    w.Line("r@slp1");
    Set(w, En());
    EnableDelay(w);
    Clear(w, En());
    w.ClrwdtOrNop();
    w.Btfss(DataPort(), 7);
    w.Bra("r@slp2");
    w.Incfsz(pp0, 1);
    w.Bra("r@slp1");
    w.Line("r@slp2");
    Clear(w, Rw());
    w.Clrf(DataPort());
    w.Clrf(DataTris());
    w.Return();
}

void WriteReadByte(LibraryWriter& w) {
    const std::string pp5 = R("PP5"), pp5h = R("PP5H");
    const bool samePort = Rs().Latch == Rw().Latch;
    if (RoutineRequired(kModifiers)) {
        w.Line("readByte@Xpos");
        if (VariableDeclared("_GLCD_YPOS") && !ExternalPrint()) w.CallText("pos@xpos");
        w.Movf(R("_GLCD_XPOS"), 0);
    }
    w.Line("read@Byte");
    w.Movwf(pp5h);
    w.Rcall("read@it");
    w.Rcall("read@it");
    Set(w, Rs());
    w.Movf(pp5, 0);
    w.Return();
    w.Line("read@it");
    w.Rcall("read@status");
    Set(w, Rs());
    if (samePort) w.ClrwdtOrNop();
    Set(w, Rw());
    w.Setf(DataTris());
    Set(w, En());
    if (XtalMHz >= 40) {
        w.Line("\tBra $ + 2");
        w.Line("\tBra $ + 2");
    } else if (XtalMHz >= 20) {
        w.Line("\tBra $ + 2");
    } else {
        w.ClrwdtOrNop();
    }
    w.Movf(DataPort(), 0);
    w.Movwf(pp5);
    Clear(w, En());
    w.Clrf(DataTris());
    Clear(w, Rw());
    if (samePort) w.ClrwdtOrNop();
    Clear(w, Rs());
    // The read moved the controller's column on: set it back where the read started.
    w.Movlw(64);
    w.Iorwf(pp5h, 0);
    w.Rcall("read@status");
    w.Bra("tg@l");
}

void WriteGetPosition(LibraryWriter& w) {
    const std::string gen = R("GEN"), pp4 = R("PP4"), pp5h = R("PP5H");
    w.Line("getbit@pos");
    w.Movwf(pp5h);
    w.Line("getbit@posW");
    w.Rcall("check@page");
    // Page = row / 8, bit = row AND 7.
    w.Movf(gen, 0);
    w.Andlw(56);
    w.Movwf(pp4);
    for (int i = 0; i < 3; ++i) w.Rrncf(pp4, 1);
    w.Movlw(7);
    w.Andwf(gen, 1);
    SendOr(w, 184, pp4);
    w.Movlw(63);
    w.Andwf(pp5h, 1);
    SendOr(w, 64, pp5h);
    w.Movf(pp5h, 0);
    w.Bra("read@byte");
}

// A coordinate outside the display: W = x, GEN = y; branches to `outside` when x >= 128 or y >= 64.
void RangeCheckPixel(LibraryWriter& w, const std::string& outside) {
    const std::string gen = R("GEN");
    w.Btfsc(kWreg, 7);
    w.Bra(outside);
    w.Btfsc(gen, 7);
    w.Bra(outside);
    w.Btfsc(gen, 6);
    w.Bra(outside);
}

// A byte address outside the display: the column's bit 7 set or a page above 7. W is lost.
void RangeCheckByte(LibraryWriter& w, const std::string& column, const std::string& outside) {
    w.Btfsc(column, 7);
    w.Bra(outside);
    w.Movlw(248);
    w.Andwf(R("GEN"), 0);
    w.Bnz(outside);
}

void WritePlot(LibraryWriter& w) {
    const std::string bpf = R("BPF"), gen = R("GEN"), pp4h = R("PP4H"), pp5 = R("PP5");
    w.Line("lcd@plot");
    w.Bsf(bpf, 2);
    w.Bra(GlcdWidePixels() ? "lcd@pw" : "$ + 4");
    w.Line("lcd@unplot");
    w.Bcf(bpf, 2);
    if (GlcdWidePixels()) {
        // The statements' word places; the figures call plot@it with bytes.
        w.Line("lcd@pw");
        WriteWidePixelEntry(w, false);
    }
    w.Line("plot@it");
    RangeCheckPixel(w, "plt@out");
    w.Rcall("setup@lcd");
    w.Line("lcd@plotW");
    w.Rcall("getbit@pos");
    // The mask: 1 shifted left by the bit number.
    w.Clrf(pp4h);
    w.Incf(gen, 1);
    w.Bsf(kStatus, 0);
    w.Line("plt@msk");
    w.Rlcf(pp4h, 1);
    w.Decfsz(gen, 1);
    w.Bra("plt@msk");
    w.Movf(pp4h, 0);
    w.Btfss(bpf, 2);
    w.Bra("plt@clr");
    w.Iorwf(pp5, 0);
    w.Bra("plt@wr");
    w.Line("plt@clr");
    w.Comf(pp4h, 0);
    w.Andwf(pp5, 0);
    w.Line("plt@wr");
    Clear(w, Rs());
    w.Rcall("read@status");
    Set(w, Rs());
    w.Bra("tg@l");
    w.Line("plt@out");
    w.Return();
}

void WritePixel(LibraryWriter& w) {
    const std::string gen = R("GEN"), pp5 = R("PP5"), pp7 = R("PP7");
    w.Line("p@xl");
    WriteWidePixelEntry(w, true);
    RangeCheckPixel(w, "pxl@out");
    w.Rcall("setup@lcd");
    w.Rcall("getbit@pos");
    w.Incf(gen, 1);
    w.Line("pxl@lp");
    w.Bcf(kStatus, 0);
    w.Rrcf(pp5, 1);
    w.Decfsz(gen, 1);
    w.Bra("pxl@lp");
    w.Clrf(pp7);
    w.Rlcf(pp7, 1);
    w.Movf(pp7, 0);
    w.Return();
    w.Line("pxl@out");
    w.Clrf(pp7);
    w.Retlw(0);
}

void WriteGetByte(LibraryWriter& w) {
    const std::string gen = R("GEN"), pp3h = R("PP3H"), pp7 = R("PP7");
    w.Line("glcd@g");
    WriteWidePixelEntry(w, true, true);
    w.Rcall("setup@lcd");
    w.Movwf(pp3h);
    RangeCheckByte(w, pp3h, "gg@out");
    w.Movf(pp3h, 0);
    w.Line("glcd@gW");
    w.Rcall("check@page");
    SendOr(w, 184, gen);
    SendOr(w, 64, pp3h);
    w.Movf(pp3h, 0);
    w.Rcall("read@byte");
    w.Movwf(pp7);
    w.Return();
    w.Line("gg@out");
    w.Clrf(pp7);
    w.Retlw(0);
}

// W = the byte, GEN = the page, the column in GlcdByteColumn() (see Library_18_glcd.h).
void WritePutByte(LibraryWriter& w) {
    const std::string gen = R("GEN"), column = GlcdByteColumn(), pp4 = R("PP4");
    w.Line("glcd@p");
    w.Rcall("setup@lcd");
    w.Line("glcd@pW");
    w.Movwf(pp4);
    WriteWideByteEntry(w);
    RangeCheckByte(w, column, "gp@out");
    w.Movf(column, 0);
    w.Rcall("check@page");
    Send(w, 63);
    SendOr(w, 184, gen);
    SendOr(w, 64, column);
    w.Movf(pp4, 0);
    w.Rcall("read@status");
    Set(w, Rs());
    w.Rcall("tg@l");
    WriteByteColumnStep(w, column);
    w.Line("gp@out");
    w.Return();
}

void WriteCursor(LibraryWriter& w) {
    const std::string xpos = R("_GLCD_XPOS"), gen = R("GEN");
    w.Line("glcd@cur");
    w.Rcall("setup@lcd");
    w.Movwf(xpos);
    if (ExternalPrint()) {
        if (VariableDeclared("_GLCD_YPOS")) w.Movff(gen, R("_GLCD_YPOS"));
        w.Return();
        return;
    }
    if (VariableDeclared("_GLCD_YPOS")) w.Movff(gen, R("_GLCD_YPOS"));
    SelectBoth(w, XtalMHz > 4);
    w.Bsf(R("BPF"), 1);
    w.Movlw(63);
    w.Rcall("tg@l");
    SendOr(w, 184, gen);
    w.Movf(xpos, 0);
    w.Mullw(6);
    w.Movf(kProdl, 0);
    w.Rcall("check@page");
    w.Andlw(127);
    w.Movwf(xpos);
    w.Iorlw(64);
    w.Rcall("read@status");
    w.Bra("tg@l");
}

void WriteCls(LibraryWriter& w) {
    const std::string bpf = R("BPF"), pp6 = R("PP6"), pp6h = R("PP6H");
    w.Line("glcd@cls");
    w.Bcf(bpf, 1);
    w.CallText("setup@lcd");
    SelectBoth(w, false);
    w.Movlw(62);
    w.Rcall("tg@l");
    w.Clrf(pp6);
    w.Line("gld@l1");
    Clear(w, Rs());
    SendOr(w, 184, pp6);
    w.Clrf(pp6h);
    w.Line("glcd@l2");
    Clear(w, Rs());
    SendOr(w, 64, pp6h);
    w.Movlw(0);
    Clear(w, Rs());
    w.Rcall("read@status");
    Set(w, Rs());
    w.Rcall("tg@l");
    w.Incf(pp6h, 1);
    w.Btfss(pp6h, 6);
    w.Bra("glcd@l2");
    w.Incf(pp6, 1);
    w.Btfss(pp6, 3);
    w.Bra("gld@l1");
    Clear(w, Rs());
    w.Bcf(bpf, 1);
    w.Rcall("setup@lcd");
    if (VariableDeclared("_GLCD_YPOS")) w.Clrf(R("_GLCD_YPOS"));
    w.Return();
}

// The routines the wanted ones call, by their flags (each stands in this block, so the order of
// the flags here is the order of the calls).
void RequireCallees() {
    if (RoutineRequired(kCodeTable)) RequireRoutine(kPutByte);
    if (RoutineRequired(kPlot)) RequireRoutine(kGetPos);
    if (RoutineRequired(kPixel)) RequireRoutine(kGetPos);
    for (int caller : {kGetPos, kGetByte})
        if (RoutineRequired(caller))
            for (int callee : {kSetup, kCheckPage, kStrobe, kReadByte}) RequireRoutine(callee);
    for (int caller : {kPutByte, kCursor, kCls})
        if (RoutineRequired(caller))
            for (int callee : {kSetup, kCheckPage, kStrobe}) RequireRoutine(callee);
    if (RoutineRequired(kReadByte) || RoutineRequired(kSetup)) RequireRoutine(kStrobe);
}

void WriteKs0108Routines(LibraryWriter& w) {
    RequireCallees();
    // Each routine: its flag, its "#DISABLE" slot and the line that names it to the include file.
    struct Routine {
        LibraryRoutine placement;
        void (*write)(LibraryWriter&);
    };
    const Routine routines[] = {
        {{kPlot, kPlotInclude, "LCD_PLOT#REQ = 1"}, WritePlot},
        {{kPixel, kPixelInclude, "LCD_PIXEL#REQ = 1"}, WritePixel},
        {{kGetPos, kLowLevelInclude, "LCD_GETPOS#REQ = 1"}, WriteGetPosition},
        {{kGetByte, kGetByteInclude, "LCD_GETBYTE#REQ = 1"}, WriteGetByte},
        {{kCodeTable, 0, ""}, WriteGlcdCodeTable},
        {{kPutByte, kPutByteInclude, "LCD_PUTBYTE#REQ = 1"}, WritePutByte},
        {{kReadByte, kLowLevelInclude, "LCD_READBYTE#REQ = 1"}, WriteReadByte},
        {{kCursor, kCursorInclude, "GLCD_CURSOR#REQ = 1"}, WriteCursor},
        {{kCls, kClsInclude, "GLCD_CLS#REQ = 1"}, WriteCls},
        {{kSetup, kLowLevelInclude, "LCD_SETUP#REQ = 1"}, WriteSetup},
        {{kCheckPage, kLowLevelInclude, "LCD_CHECK_PAGE#REQ = 1"}, WriteCheckPage},
        {{kStrobe, kLowLevelInclude, "LCD_STROBE#REQ = 1"}, WriteStrobe},
    };
    bool any = false;
    for (const Routine& r : routines) {
        const Placement p = Place(w, r.placement);
        if (p == Placement::Body) r.write(w);
        any = any || p != Placement::Absent;
    }
    // Every routine above waits for the busy flag.
    if (!any) return;
    if (SuppliedByInclude(kLowLevelInclude))
        w.Line("READ_LCD_STATUS#REQ = 1");
    else
        WriteStatus(w);
}

// ---------------------------------------------------------------------------------------------
// print
// ---------------------------------------------------------------------------------------------

struct FontBus {
    const char* Send;
    const char* Receive;
    const char* ReceiveLast;
    int SendFlag, ReceiveFlag;
};

// The EEPROM font goes through the MSSP module when the program uses it on its own pins, else
// through the bit-banged master on SDA_PIN and SCL_PIN.
FontBus EepromFontBus() {
    const LibrarySettingsRecord& s = S();
    const bool mssp = RoutineRequired(LibrarySlot::MsspI2cUsed) && s.Sda.Port == "PORTC" && s.Scl.Port == "PORTC" &&
                      s.Scl.Pin == 3 && s.Sda.Pin == 4;
    if (mssp) return {"hbusout", "hbusin", "hbusin2", mssp::Hbusout, mssp::Hbusin};
    return {"busout", "busin", "busin2", i2c::Busout, i2c::Busin};
}

// The PRINT modifiers on the font byte in PP2.
void WriteModifiers(LibraryWriter& w, bool codeFont) {
    // Without INVERSE, XOR or OR no flag register was reserved, and no code reads it.
    if (!RoutineRequired(kInverse) && !RoutineRequired(kXor) && !RoutineRequired(kOr)) return;
    const std::string flag = R("_GLCD_FLAG"), pp2 = R("PP2");
    if (RoutineRequired(kInverse)) {
        w.Btfsc(flag, 0);
        w.Comf(pp2, 1);
    }
    auto combine = [&](int slot, int bit, const char* label, bool exclusive) {
        if (!RoutineRequired(slot)) return;
        w.Btfss(flag, bit);
        if (codeFont) w.Bra(label); else w.Bra("$ + 6");
        if (codeFont) w.CallText("readbyte@xpos"); else w.Rcall("readbyte@xpos");
        if (exclusive) w.Xorwf(pp2, 1); else w.Iorwf(pp2, 1);
        if (codeFont) w.Line(label);
    };
    combine(kXor, 1, "mr@sk1", true);
    combine(kOr, 2, "mo@sk1", false);
}

void WriteLcdwrite(LibraryWriter& w) {
    const std::string xpos = R("_GLCD_XPOS"), pp2 = R("PP2");
    const bool page = VariableDeclared("_GLCD_YPOS") && !ExternalPrint();
    w.Line("lcdwrite");
    w.Movf(pp2, 0);
    w.Line("lcdwrite@Type_Wreg");
    if (page) {
        // The byte goes to the text position's page and column, wherever a PLOT, LCDWRITE,
        // LCDREAD or PIXEL left the controllers (PP2 is the print routine's own here).
        w.Movwf(pp2);
        w.Rcall("pos@xpos");
        w.Movf(pp2, 0);
    }
    Clear(w, Rs());
    w.Rcall("read@status");
    Set(w, Rs());
    w.Rcall("tg@l");
    // After column 125 the text goes back to column 0 of the same page.
    w.Movlw(125);
    w.Cpfslt(xpos);
    w.Bra("$ + 6");
    w.Incf(xpos, 1);
    w.Bra("$ + 4");
    w.Clrf(xpos);
    w.Movf(xpos, 0);
    w.Rcall("check@page");
    Clear(w, Rs());
    w.Iorlw(64);
    w.Rcall("read@status");
    w.Bra("tg@l");
    if (!page) return;
    // The controller of the text position's column, its page and its column.
    w.Line("pos@xpos");
    w.Movf(xpos, 0);
    w.Rcall("check@page");
    Clear(w, Rs());
    SendOr(w, 184, R("_GLCD_YPOS"));
    w.Movlw(63);
    w.Andwf(xpos, 0);
    w.Iorlw(64);
    SendW(w);
    w.Return();
}

void WritePrintRoutine(LibraryWriter& w) {
    const LibrarySettingsRecord& s = S();
    const std::string pp3h = R("PP3H"), pp2 = R("PP2"), pp6 = R("PP6");
    const bool modifiers = RoutineRequired(kModifiers);
    w.Line("print");
    w.Movwf(pp3h);
    w.CallText("setup@lcd");
    w.Line("glcd@Type_Float");
    w.Movf(R("_GLCD_XPOS"), 0);
    w.CallText("check@page");
    w.Movff(pp2, R("GEN3"));
    w.Movff(R("PP2H"), R("GEN3H"));
    w.Movlw(6);
    w.Mulwf(pp3h);
    if (RoutineRequired(kFontModifier)) {
        // 768 bytes (128 characters) a font.
        const std::string pp0 = R("PP0");
        w.Movf(R("_GLCD_FONT"), 0);
        w.Movwf(pp0);
        w.Bz("$ + 10");
        w.Movlw(3);
        w.Addwf(kProdh, 1);
        w.Decfsz(pp0, 1);
        w.Bra("$ - 6");
    }
    if (s.InternalFont.Value == 0) {
        const FontBus bus = EepromFontBus();
        RequireRoutine(bus.SendFlag);
        RequireRoutine(bus.ReceiveFlag);
        w.Movlw(((s.FontAddr.Value * 2) | 161) & 255);
        w.CallText(bus.Send);
        w.Movf(kProdh, 0);
        w.CallText(bus.Send);
        w.Movf(kProdl, 0);
        w.CallText(bus.Send);
        w.Movlw(5);
        w.Movwf(pp6);
        w.Line("glcd@l1");
        w.CallText(bus.Receive);
        w.Movwf(pp2);
        WriteModifiers(w, false);
        w.Rcall("lcdwrite");
        w.Decfsz(pp6, 1);
        w.Bra("glcd@l1");
        w.CallText(bus.ReceiveLast);
        w.Movwf(pp2);
        WriteModifiers(w, false);
        w.Rcall("lcdwrite");
    } else if (s.InternalFont.Value == 1) {
        w.Movlw("low (FONT)");
        w.Addwf(kProdl, 0);
        w.Movwf(kTblptrl);
        w.Movlw("high (FONT)");
        w.Btfsc(kStatus, 0);
        w.Addlw(1);
        w.Addwf(kProdh, 0);
        w.Movwf(kTblptrh);
        w.Clrf(kTblptru);
        w.Movlw(6);
        w.Movwf(pp6);
        w.Line("glcd_l@2");
        w.ListOff();
        w.Line(" if (FONT > 65535)");
        w.ListOn();
        w.Line("\terror \"Graphic LCD's Internal FONT must be located below code address 65535\"");
        w.ListOff();
        w.Line(" endif");
        w.ListOn();
        w.Tblrd("*+");
        w.Movf(kTablat, 0);
        if (modifiers) {
            w.Movwf(pp2);
            WriteModifiers(w, true);
            w.Rcall("lcdwrite");
        } else {
            w.Rcall("lcdwrite@Type_Wreg");
        }
        w.Decfsz(pp6, 1);
        w.Bra("glcd_l@2");
    }
    w.Movff(R("GEN3"), pp2);
    w.Movff(R("GEN3H"), R("PP2H"));
    w.Line("lcd@done");
    w.Movf(pp3h, 0);
    if (RoutineRequired(kSeroutTimeout)) w.SetCarry();
    w.Return();
    WriteLcdwrite(w);
    for (int slot : {kSetup, kCheckPage, kStrobe}) RequireRoutine(slot);
    if (modifiers) RequireRoutine(kReadByte);
}

void WriteKs0108Print(LibraryWriter& w) {
    const bool external = ExternalPrint();
    const bool disabled = SuppliedByInclude(kPrintInclude);
    if (disabled) {
        if (!external) {
            const std::pair<int, const char*> markers[] = {{kModifiers, "MODIFIERS#REQ = 1"},
                                                           {kInverse, "INVERSE_MOD#REQ = 1"},
                                                           {kXor, "XOR_MOD#REQ = 1"},
                                                           {kOr, "OR_MOD#REQ = 1"}};
            for (const auto& [slot, line] : markers)
                if (RoutineRequired(slot)) w.Line(line);
        }
        w.Line("PRINT#REQ = 1");
        return;
    }
    if (external) {
        const std::pair<int, const char*> defines[] = {{kFontModifier, "#define FONT@REQ 1"},
                                                       {kModifiers, "#define MODIFIERS@REQ 1"},
                                                       {kInverse, "#define INVERSE_MOD@REQ 1"},
                                                       {kXor, "#define XOR_MOD@REQ 1"},
                                                       {kOr, "#define OR_MOD@REQ 1"}};
        for (const auto& [slot, line] : defines)
            if (RoutineRequired(slot)) w.Line(line);
        // The program's own print routine builds on the driver.
        for (int slot : {kSetup, kCheckPage, kStrobe, kReadByte, kPutByte, kGetByte}) RequireRoutine(slot);
        return;
    }
    WritePrintRoutine(w);
}

}  // namespace

void WriteGlcdCodeTable(LibraryWriter& w) {
    const std::string count = R("CSTR#CT");
    w.Line("c@stlcd");
    w.Movwf(kTblptrl);
    w.Line("c@stlcdL");
    w.Movlw(8);
    w.Line("c@stlcdN");
    w.Movwf(count);
    w.Clrf(kTblptru);  // the tables stand in the first 64K
    w.Line("cs@lcdl1");
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.CallText("glcd@p");
    w.Decfsz(count, 1);
    w.Bra("cs@lcdl1");
    w.Return();
}

namespace {

[[noreturn]] void StopNoGraphicDriver(const std::string& what) {
    StopLibrary("Internal error: " + what + " routines asked for on LCD_TYPE " + Dec(LibrarySettings.LcdType) +
                ", which has no graphic driver. Please report the program that caused it");
}

}  // namespace

void WriteGraphicLcdBlock(LibraryWriter& w) {
    WriteGlcdDrawingRoutines(w);
    if (LibrarySettings.LcdType == 2) {
        WriteToshibaDisplayRoutines(w);
        return;
    }
    if (LibrarySettings.LcdType == 1) {
        WriteKs0108Routines(w);
        return;
    }
    // Every graphic statement and #ENABLE refuses LCD_TYPE 0 and SED.
    StopNoGraphicDriver("graphic LCD");
}

void WriteGraphicPrint(LibraryWriter& w) {
    if (LibrarySettings.LcdType == 2) {
        WriteToshibaPrint(w);
        return;
    }
    if (LibrarySettings.LcdType == 1) {
        WriteKs0108Print(w);
        return;
    }
    // PRINT and #ENABLE PRINT refuse the SED type; LCD_TYPE 0 takes the alphanumeric print.
    StopNoGraphicDriver("PRINT");
}

}  // namespace compiler
