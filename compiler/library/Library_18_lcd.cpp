// The alphanumeric display routines (an HD44780-type module on a 4- or 8-bit bus, driven by
// fixed waits: the module's busy flag is never read) and the character dispatchers.
//
// "print" takes one byte in W. A byte 254 makes the next byte an instruction; the instructions 0
// to 3 (clear, home) get the long LCD_COMMANDUS wait, everything else LCD_DATAUS. The first byte
// after power-up runs the module's initialisation (three times 0x3, then the bus width, the
// function set, display on and entry mode) before it is sent.
//
// "ch@snd" sends the character in W to the one device BPFH selects, "ch@rcv" reads one from the
// device RPFH selects; each is written with a test only for the devices the program uses, and
// ends with a return of its own, so a selector that names no written device sends nothing.
#include "compiler/library/Library_18_lcd.h"

#include <tuple>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18_glcd.h"

namespace compiler {

bool CharacterInputCanTimeOut() {
    // SERIN with a time-out, and with a flow pin as well; HRSIN with one; RSIN with one.
    for (int slot : {686, 685, 653, 598})
        if (RoutineRequired(slot)) return true;
    return false;
}

namespace {

constexpr int kStatus = 4056;
constexpr int kProdl = 4083, kTablat = 4085, kTblptrl = 4086, kTblptrh = 4087, kTblptru = 4088, kPostinc0 = 4078;
constexpr int kIndf0 = 4079, kFsr0l = 4073;

constexpr int kPrintSlot = 320, kClsSlot = 296, kCrsSlot = 297, kCurSlot = 298, kMstrSlot = 220;
constexpr int kDelayusSlot = 787;
constexpr int kPrintInclude = 1073, kClsInclude = 1070, kCursorInclude = 1072, kCrsInclude = 1071;

std::string R(const std::string& name) { return Sys(name); }

const LibrarySettingsRecord& S() { return LibrarySettings; }

// The instructions between raising and lowering the enable line: long enough for the module at
// the declared oscillator.
void EnableDelay(LibraryWriter& w, bool eightBit) {
    const int32_t x = XtalMHz;
    if (eightBit && x > 16) w.ClrwdtOrNop();
    if (x > 19) {
        if (eightBit)
            w.Line("\tBra $ + 2");
        else
            w.ClrwdtOrNop();
    }
    if (x > 25) w.Line("\tBra $ + 2");
    if (x > 33) w.ClrwdtOrNop();
    if (x > 40) w.ClrwdtOrNop();
    if (x >= 64) w.ClrwdtOrNop();
}

void WaitMicroseconds(LibraryWriter& w, int32_t us) {
    w.LoadByte((us >> 8) & 255, R("PP0H"));
    w.Movlw(us & 255);
    w.CallText("dlus@w");
}

void WritePrint(LibraryWriter& w) {
    const LibrarySettingsRecord& s = S();
    const bool eightBit = s.LcdInterface.Value == 8;
    const bool lowNibble = s.LcdDt.Pin == 0;
    const std::string en = LatchRegisterOf(s.LcdEn.Port), rs = LatchRegisterOf(s.LcdRs.Port);
    const std::string dataPort = s.LcdDt.Port, dataTris = TrisRegisterOf(s.LcdDt.Port);
    const std::string bpf = R("BPF"), pp3 = R("PP3"), pp3h = R("PP3H");
    const int dataMask = lowNibble ? 240 : 15;  // keeps the pins that are not data
    w.Line("print");
    w.Movwf(pp3h);
    w.Bcf(en, s.LcdEn.Pin);
    if (en == rs) w.ClrwdtOrNop();
    w.Bcf(rs, s.LcdRs.Pin);
    w.Bcf(TrisRegisterOf(s.LcdEn.Port), s.LcdEn.Pin);
    w.Bcf(TrisRegisterOf(s.LcdRs.Port), s.LcdRs.Pin);
    if (eightBit) {
        w.Clrf(dataTris);
    } else {
        w.Movlw(dataMask);
        w.Andwf(dataTris, 1);
    }
    w.Movf(pp3h, 0);
    w.Btfsc(bpf, 1);
    w.GotoText("prt@1");
    // Power-up: 15 ms, 0x3, 5 ms, 0x3, 100 us, 0x3, 100 us (then 0x2 for the 4-bit bus).
    WaitMicroseconds(w, 15000);
    w.Movlw(51);
    w.Movwf(pp3);
    w.Rcall("pr@lp");
    WaitMicroseconds(w, 5000);
    w.Rcall("pr@lp");
    w.Movlw(100);
    w.CallText("dl@us");
    w.Rcall("pr@lp");
    w.Movlw(100);
    w.CallText("dl@us");
    if (!eightBit) {
        w.Movlw(34);
        w.Movwf(pp3);
        w.Rcall("pr@lp");
    }
    const bool oneLine = s.LcdLines.Value == 1;
    const int functionSet = eightBit ? (oneLine ? 48 : 56) : (oneLine ? 32 : 40);
    for (int instruction : {functionSet, 12, 6}) {
        w.Movlw(instruction);
        w.Rcall("pr@cm");
    }
    w.Bsf(bpf, 1);
    w.Movf(pp3h, 0);
    w.Bra("prt@1");
    w.Line("pr@cm");
    w.Bsf(bpf, 0);
    w.Line("prt@1");
    w.Movwf(pp3);
    w.Btfss(bpf, 0);
    w.Bra("pr@cc");
    w.Bcf(rs, s.LcdRs.Pin);
    w.Sublw(3);
    w.Bnc("pr@sd");
    w.Rcall("pr@sd");
    WaitMicroseconds(w, s.LcdCommandUs);
    w.SetCarry();
    w.Return();
    w.Line("pr@cc");
    w.Bsf(bpf, 0);
    w.Sublw(254);
    w.Bz("pr@ex");
    w.Bsf(rs, s.LcdRs.Pin);
    w.Line("pr@sd");
    if (eightBit) {
        w.Line("pr@lp");
        w.Bsf(en, s.LcdEn.Pin);
        w.Movf(pp3, 0);
        w.Movwf(LatchRegisterOf(dataPort));
        EnableDelay(w, true);
        w.Bcf(bpf, 0);
        w.Bcf(en, s.LcdEn.Pin);
    } else {
        // The high nibble goes first in both wirings.
        if (lowNibble) w.Swapf(pp3, 1);
        w.Btfss(bpf, 0);
        w.Line("pr@lp");
        w.Bcf(bpf, 0);
        w.Bsf(en, s.LcdEn.Pin);
        w.Movlw(dataMask);
        w.Andwf(dataPort, 1);
        w.Movf(pp3, 0);
        w.Andlw(lowNibble ? 15 : 240);
        w.Iorwf(dataPort, 1);
        EnableDelay(w, false);
        w.Bcf(en, s.LcdEn.Pin);
        w.Swapf(pp3, 1);
        EnableDelay(w, false);
        w.Btfsc(bpf, 0);
        w.Bra("pr@lp");
    }
    if (s.LcdDataUs > 0) {
        w.Movlw(s.LcdDataUs & 255);
        w.CallText("dl@us");
    }
    w.SetCarry();
    w.Line("pr@ex");
    w.Movf(pp3h, 0);
    w.Return();
    RequireRoutine(kDelayusSlot);
}

void SelectDisplayChannel(LibraryWriter& w) {
    w.Clrf(R("BPFH"));
    w.Bsf(R("BPFH"), 7);
}

void WriteCls(LibraryWriter& w) {
    w.Line("lcd@cls");
    w.Movlw(128);
    w.Movwf(R("BPFH"));
    w.Line("cls");
    w.Movlw(254);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Movlw(1);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Movlw(117);
    w.Movwf(R("PP0H"));
    w.Movlw(48);
    if (SeroutTimeoutInLibrary()) {
        // With SEROUT's time-out in the program, every character routine returns the carry set
        // when its characters went out; the delay leaves the carry as it comes.
        w.CallText("dlus@w");
        WriteCarryReturn(w);
    } else {
        w.GotoText("dlus@w");
    }
    RequireRoutine(kDelayusSlot);
}

void WriteCursor(LibraryWriter& w) {
    const std::string pp5 = R("PP5"), gen = R("GEN");
    w.Line("lcd@cur");
    SelectDisplayChannel(w);
    w.Line("cursor");
    w.Movwf(pp5);
    w.Tstfsz(pp5);
    w.Decf(pp5, 1);
    if (S().LcdLines.Value <= 2) {
        // line 1: 128 + column, line 2: 192 + column
        w.Movlw(64);
        w.Mulwf(gen);
        w.Movf(kProdl, 0);
        w.Addlw(64);
        w.Addwf(pp5, 1);
        w.Movlw(254);
        w.CallText("ch@snd");
        WriteCarryTest(w);
        w.Movf(pp5, 0);
        w.GotoText("ch@snd");
        return;
    }
    // The four-line layout of 20-column modules: lines start at 128, 192, 148 and 212.
    w.Movlw(254);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    for (auto [line, address] : {std::pair{2, 192}, std::pair{3, 148}, std::pair{4, 212}}) {
        w.Movf(gen, 0);
        w.Xorlw(line);
        w.Movlw(address);
        w.Bz("ld@gen");
    }
    w.Movlw(128);
    w.Line("ld@gen");
    w.Movwf(gen);
    w.Movf(pp5, 0);
    w.Addwf(gen, 0);
    w.GotoText("ch@snd");
}

void WriteInstruction(LibraryWriter& w) {
    w.Line("lcd@crs");
    SelectDisplayChannel(w);
    w.Line("curs@");
    w.Movwf(R("PP5"));
    w.Movlw(254);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Movf(R("PP5"), 0);
    w.GotoText("ch@snd");
}

void WriteCodeStringPrint(LibraryWriter& w) {
    w.Line("print@mstr");
    w.Line("print@mstrL");
    if (S().LcdType == 0) {
        w.Line("prt@mtl1");
        w.Tblrd("*+");
        w.Movf(kTablat, 0);
        w.Bz("prt@mtext");
        w.CallText("print");
        w.Bra("prt@mtl1");
    } else {
        // The graphic print routines use the table pointer for their fonts: the string's address
        // lives in GEN4:GEN4H, and at most 256 characters are printed. The whole pointer is
        // loaded for every character (its upper byte too): a character's print loads it for the
        // font, and the routine reads nothing of its caller's table pointer.
        w.Line("prt@mtl2");
        w.Clrf(R("CSTR#CT"));
        w.Line("prt@mtl3");
        w.Movff(R("GEN4"), kTblptrl);
        w.Movff(R("GEN4H"), kTblptrh);
        w.Clrf(kTblptru);
        w.Tblrd("*+");
        w.Movf(kTablat, 0);
        w.Bz("prt@mtext");
        w.CallText("Print");
        w.Infsnz(R("GEN4"), 1);
        w.Incf(R("GEN4H"), 1);
        w.Incfsz(R("CSTR#CT"), 1);
        w.Bra("prt@mtl3");
    }
    w.Line("prt@mtext");
    w.Return();
    RequireRoutine(kPrintSlot);
}

}  // namespace

void WriteLcdTextBlock(LibraryWriter& w) {
    if (Place(w, {kClsSlot, kClsInclude, "LCD_CLS#REQ = 1"}) == Placement::Body) WriteCls(w);
    if (Place(w, {kCrsSlot, kCrsInclude, "CURSOR#REQ = 1"}) == Placement::Body) WriteInstruction(w);
    if (Place(w, {kCurSlot, kCursorInclude, "LCD_CURSOR#REQ = 1"}) == Placement::Body) WriteCursor(w);
    if (RoutineRequired(kMstrSlot)) WriteCodeStringPrint(w);
    for (int slot : {kClsSlot, kCrsSlot, kCurSlot})
        if (RoutineRequired(slot)) RequireRoutine(kChSndSlot);
}

void WritePrintBlock(LibraryWriter& w) {
    if (!RoutineRequired(kPrintSlot)) return;
    if (S().LcdType != 0) {
        WriteGraphicPrint(w);
        return;
    }
    if (Place(w, {kPrintSlot, kPrintInclude, "PRINT#REQ = 1"}) == Placement::Body) WritePrint(w);
}

namespace {

struct Device {
    int slot;
    int bit;
    const char* routine;
};

void WriteSendDispatcher(LibraryWriter& w) {
    const std::string bpfh = R("BPFH");
    const bool timeout = SeroutTimeoutInLibrary();
    w.Line("ch@snd");
    if (timeout) w.SetCarry();
    static const Device devices[] = {{320, 7, "print"},  {600, 6, "rsout"}, {701, 5, "serout"},
                                     {700, 4, "sro@f"},  {697, 3, "sro@t"}, {658, 2, "hrsout"}};
    for (const Device& d : devices) {
        if (!RoutineRequired(d.slot)) continue;
        w.Btfsc(bpfh, d.bit);
        w.GotoText(d.routine);
    }
    // The two low bits: 3 software I2C, 2 a string in RAM, 1 MSSP I2C.
    if (RoutineRequired(260)) {
        w.Btfss(bpfh, 1);
        w.Bra("ch@snd1");
        w.Btfsc(bpfh, 0);
        w.GotoText("busout");
        w.Line("ch@snd1");
    }
    if (RoutineRequired(717)) {
        w.Btfss(bpfh, 1);
        w.Bra("ch@snd2");
        w.Btfsc(bpfh, 0);
        w.Bra("ch@snd2");
        // A string in RAM: RPFH holds the low byte of the address of its last byte, the place of
        // its terminator. A character is written there but FSR0 no longer moves on, so a text
        // longer than the string never runs past its end.
        w.Movwf(kIndf0);
        w.Movf(R("RPFH"), 0);
        w.Cpfseq(kFsr0l);
        w.Movf(kPostinc0, 1);
        WriteCarryReturn(w);
        w.Line("ch@snd2");
    }
    if (RoutineRequired(281)) {
        w.Btfsc(bpfh, 1);
        w.Bra("hbusout@stm1");
        w.Btfsc(bpfh, 0);
        w.GotoText("hbusout");
        w.Line("hbusout@stm1");
    }
    // No device selected: nothing is sent, and the next block never runs.
    WriteCarryReturn(w);
}

void WriteReceiveDispatcher(LibraryWriter& w) {
    const std::string rpfh = R("RPFH");
    w.Line("ch@rcv");
    if (RoutineRequired(653)) {
        w.Movf(rpfh, 1);
        if (SuppliedByInclude(1055)) {
            w.Btfsc(kStatus, 2);
            w.GotoText("hrsin2");
        } else {
            w.Bz("hrsin2");
        }
    }
    if (RoutineRequired(652)) {
        w.Decf(rpfh, 0);
        if (SuppliedByInclude(1056)) {
            w.Btfsc(kStatus, 2);
            w.GotoText("hrsin");
        } else {
            w.Bz("hrsin");
        }
    }
    for (auto [slot, code, routine] : {std::tuple{685, 2, "srin@ft"}, std::tuple{686, 3, "srin@t"},
                                       std::tuple{684, 4, "srin@f"}, std::tuple{687, 5, "serin"}}) {
        if (!RoutineRequired(slot)) continue;
        w.Movf(rpfh, 0);
        w.Xorlw(code);
        w.Btfsc(kStatus, 2);
        w.GotoText(routine);
    }
    for (auto [slot, code, routine, include] :
         {std::tuple{598, 6, "rsin2", 1052}, std::tuple{599, 7, "rsin", 1053}}) {
        if (!RoutineRequired(slot)) continue;
        w.Movf(rpfh, 0);
        w.Xorlw(code);
        w.Btfsc(kStatus, 2);
        if (SuppliedByInclude(include))
            w.GotoText(routine);
        else
            w.Bra(routine);
    }
    if (RoutineRequired(708) || RoutineRequired(709) || RoutineRequired(710)) {
        // A string in RAM at FSR0, GEN4 characters long at most: past its end a zero comes back,
        // as from its terminator, and FSR0 stays where it is.
        w.Btfss(rpfh, 7);
        w.Bra("ch@rcv1");
        w.Movlw(0);
        w.Decf(R("GEN4"), 1);
        w.Btfsc(kStatus, 0);
        w.Movf(kPostinc0, 0);
        if (CharacterInputCanTimeOut()) w.SetCarry();
        w.Return();
        w.Line("ch@rcv1");
    }
    // No source selected: nothing read, and the carry clear as after a time-out.
    w.ClearCarry();
    w.Return();
}

}  // namespace

void WriteCharacterDispatchersBlock(LibraryWriter& w) {
    if (RoutineRequired(kChSndSlot)) WriteSendDispatcher(w);
    if (RoutineRequired(kChRcvSlot)) WriteReceiveDispatcher(w);
}

}  // namespace compiler
