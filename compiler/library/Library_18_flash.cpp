// The EEPROM and code-memory routines (EREAD, EWRITE, CREAD, CWRITE, CERASE) and the zero-ended
// string routines over both memories (ESTR, CSTR, to the output or into a RAM string).
//
// Two guards the chip's own programming sequence leaves to the program:
// - an interrupt between the steps of the 0x55/0xAA unlock sequence cancels the write without a
//   word, so GIE is saved in the carry (no instruction of the sequence touches STATUS), cleared
//   for the sequence and given back after it;
// - with BOOTLOADER on, c@write and c@erase skip the first 64-byte row (it holds the jump to the
//   boot loader) and everything from 0x7F00 (the boot loader): the board must still load over
//   its serial port whatever a program writes.
// c@write only fills the chip's 32-byte holding buffer until the byte at the end of a block is
// written, and then programs the block: a CWRITE that ends inside a block leaves its last bytes
// in the buffer until a later write completes the block.
#include "compiler/library/Library_18_flash.h"

#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

constexpr int kEecon1 = 4006, kEecon2 = 4007, kEedata = 4008, kEeadr = 4009;
constexpr int kStatus = 4056, kIntcon = 4082, kPostinc0 = 4078;
constexpr int kTablat = 4085, kTblptrl = 4086, kTblptrh = 4087, kTblptru = 4088;
constexpr int kRd = 0, kWr = 1, kWren = 2, kEepgd = 7, kGie = 7, kCarry = 0, kZero = 2;
constexpr int kWriteBlockMask = 31;  // 32-byte write blocks
constexpr int kSeroutTimeoutSlot = 697;

constexpr LibraryRoutine kEread{895, 1010, "EREAD#REQ = 1"};
constexpr LibraryRoutine kEwrite{896, 1011, "EWRITE#REQ = 1"};
constexpr LibraryRoutine kEstr{846, 1017, "ESTR#REQ = 1"};
constexpr LibraryRoutine kEstrRam{847, 1018, "ESTR_RAM#REQ = 1"};
constexpr LibraryRoutine kCstr{844, 1015, "CSTR#REQ = 1"};
constexpr LibraryRoutine kCstrRam{845, 1016, "CSTR_RAM#REQ = 1"};
constexpr LibraryRoutine kCread{853, 1012, "CREAD#REQ = 1"};
constexpr LibraryRoutine kCwrite{854, 1013, "CWRITE#REQ = 1"};
constexpr LibraryRoutine kCerase{855, 1014, "CERASE#REQ = 1"};
constexpr int kCharSendSlot = 921;

bool Here(LibraryWriter& w, const LibraryRoutine& r) { return Place(w, r) == Placement::Body; }

// EECON1 back to program-memory access, the state every routine leaves.
void RestoreEecon1(LibraryWriter& w) {
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, kEepgd);
}

// The unlock sequence and the start of the write or erase, with interrupts off for its length.
void UnlockAndStart(LibraryWriter& w) {
    w.Bcf(kStatus, kCarry);
    w.Btfsc(kIntcon, kGie);
    w.Bsf(kStatus, kCarry);
    w.Bcf(kIntcon, kGie);
    w.Btfsc(kIntcon, kGie);  // an interrupt taken during the Bcf returns with GIE set again
    w.Bra("$ - 4");
    w.Movlw(85);
    w.Movwf(kEecon2);
    w.Movlw(170);
    w.Movwf(kEecon2);
    w.Bsf(kEecon1, kWr);
}

void RestoreInterrupts(LibraryWriter& w) {
    w.Btfsc(kStatus, kCarry);
    w.Bsf(kIntcon, kGie);
}

// With BOOTLOADER on: a jump to `skip` when the table pointer is in the boot loader's memory.
void SkipBootLoader(LibraryWriter& w, const std::string& prefix, const std::string& skip) {
    if (!BootloaderOn) return;
    const std::string go = prefix + "@go", low = prefix + "@lo";
    w.Movf(kTblptru, 0);
    w.Bnz(go);
    w.Movlw(0x7E);
    w.Cpfsgt(kTblptrh);  // TBLPTRH above 0x7E: the boot loader
    w.Bra(low);
    w.Bra(skip);
    w.Line(low);
    w.Tstfsz(kTblptrh);
    w.Bra(go);
    w.Movlw(0x40);
    w.Cpfslt(kTblptrl);  // below 0x40 in the first row: the jump to the boot loader
    w.Bra(go);
    w.Bra(skip);
    w.Line(go);
}

void WriteEread(LibraryWriter& w) {
    w.Line("Ee@rd");
    w.Movwf(kEeadr);
    w.Line("Ee@rd@w");
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, kRd);
    w.Movf(kEedata, 0);
    w.Incf(kEeadr, 1);
    RestoreEecon1(w);
    w.Return();
}

void WriteEwrite(LibraryWriter& w) {
    w.Line("ee@wr");
    w.Line("ee@wr@w");
    w.Movwf(kEedata);
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, kWren);
    UnlockAndStart(w);
    RestoreInterrupts(w);
    if (LibraryWatchdogOn()) {
        w.Clrwdt();
        w.Btfsc(kEecon1, kWr);
        w.Bra("$ - 4");
    } else {
        w.Btfsc(kEecon1, kWr);
        w.Bra("$ - 2");
    }
    w.Bcf(kEecon1, kWren);
    w.Incf(kEeadr, 1);
    RestoreEecon1(w);
    w.Return();
}

void WriteEstrOut(LibraryWriter& w) {
    const bool timeout = RoutineRequired(kSeroutTimeoutSlot);
    const std::string count = Sys("CSTR#CT"), gen4 = Sys("GEN4");
    w.Line("e@strout");
    w.Movwf(kEeadr);
    w.Line("e@stroutW");
    w.Clrf(count);
    w.Line("es@lb1");
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, kRd);
    w.Movff(kEedata, gen4);
    w.Incf(kEeadr, 1);
    w.Movf(gen4, 0);
    w.Btfsc(kStatus, kZero);
    w.Bra("est@xt");
    if (timeout) w.Bsf(kStatus, kCarry);
    w.CallText("ch@snd");
    if (timeout) {
        w.Btfss(kStatus, kCarry);
        w.Return();
    }
    w.Incfsz(count, 1);
    w.Bra("es@lb1");
    w.Line("est@xt");
    RestoreEecon1(w);
    // Every character went out: the carry says so to SEROUT's time-out test (the Incf of EEADR
    // left it clear).
    if (timeout) w.Bsf(kStatus, kCarry);
    w.Return();
    RequireRoutine(kCharSendSlot);
}

// Into a RAM string: EEADR = the EEPROM address, W = the most characters to write (0: none), the
// room the caller has left in the string. Stops at the zero byte, which is not copied.
void WriteEstrRam(LibraryWriter& w) {
    const std::string count = Sys("CSTR#CT");
    w.Line("e@strstr");
    w.Iorlw(0);
    w.Bz("est@trxt");
    w.Movwf(count);
    w.Line("ess@lb1");
    w.Clrf(kEecon1);
    w.Bsf(kEecon1, kRd);
    w.Incf(kEeadr, 1);
    w.Movf(kEedata, 0);
    w.Bz("est@trxt");
    w.Movwf(kPostinc0);
    w.Decfsz(count, 1);
    w.Bra("ess@lb1");
    w.Line("est@trxt");
    RestoreEecon1(w);
    w.Return();
}

void WriteCstrOut(LibraryWriter& w) {
    const bool timeout = RoutineRequired(kSeroutTimeoutSlot);
    const std::string count = Sys("CSTR#CT"), gen4 = Sys("GEN4"), gen4h = Sys("GEN4H");
    w.Line("c@strout");
    w.Movwf(kTblptrl);
    w.Line("c@stroutW");
    w.Line("c@stroutL");
    w.Clrf(count);
    w.Line("cs@lb1");
    w.Tblrd("*");
    w.Movff(kTblptrl, gen4);  // the output routines may move the table pointer
    w.Movff(kTblptrh, gen4h);
    w.Movf(kTablat, 0);
    w.Bz("cs@ext");
    if (timeout) w.Bsf(kStatus, kCarry);
    w.CallText("ch@snd");
    if (timeout) w.Bnc("cs@ext");
    w.Movff(gen4, kTblptrl);
    w.Movff(gen4h, kTblptrh);
    w.Infsnz(kTblptrl, 1);
    w.Incf(kTblptrh, 1);
    w.Incfsz(count, 1);
    w.Bra("cs@lb1");
    w.Line("cs@ext");
    w.Return();
    RequireRoutine(kCharSendSlot);
}

// Into a RAM string: TBLPTR = the code address, W = the most characters to write (0: none).
// Stops at the zero byte, which is not copied.
void WriteCstrRam(LibraryWriter& w) {
    const std::string count = Sys("CSTR#CT");
    w.Line("c@strstr");
    w.Line("c@strstrL");
    w.Iorlw(0);
    w.Btfsc(kStatus, kZero);
    w.Return();
    w.Movwf(count);
    w.Line("css@lb1");
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.Btfsc(kStatus, kZero);
    w.Return();
    w.Movwf(kPostinc0);
    w.Decfsz(count, 1);
    w.Bra("css@lb1");
    w.Return();
}

void WriteCread(LibraryWriter& w) {
    w.Line("c@read");
    w.Line("c@readL");
    w.Tblrd("*+");
    w.Movf(kTablat, 0);
    w.Tblrd("*");
    w.Return();
}

void WriteCwrite(LibraryWriter& w) {
    w.Line("c@write");
    w.Movwf(kTablat);
    w.Tblwt("*");
    w.Incf(kTblptrl, 0);
    w.Andlw(kWriteBlockMask);
    w.Bnz("cr@exit");
    SkipBootLoader(w, "cr", "cr@exit");
    w.Clrwdt();
    w.Movlw(132);  // EEPGD and WREN
    w.Movwf(kEecon1);
    UnlockAndStart(w);
    w.ClrwdtOrNop();
    w.ClrwdtOrNop();
    RestoreInterrupts(w);
    w.Bcf(kEecon1, kWren);
    w.Line("cr@exit");
    w.Infsnz(kTblptrl, 1);
    w.Incf(kTblptrh, 1);
    RestoreEecon1(w);
    w.Return();
}

void WriteCerase(LibraryWriter& w) {
    w.Line("c@erase");
    w.Movwf(kTblptrl);
    w.Line("c@erase2");
    SkipBootLoader(w, "ce", "ce@exit");
    w.Movlw(148);  // EEPGD, FREE and WREN
    w.Movwf(kEecon1);
    UnlockAndStart(w);
    w.ClrwdtOrNop();
    w.ClrwdtOrNop();
    RestoreInterrupts(w);
    w.Line("ce@exit");
    RestoreEecon1(w);
    w.Return();
}

}  // namespace

void WriteStringOutputBlock(LibraryWriter& w) {
    if (Here(w, kEstr)) WriteEstrOut(w);
    if (Here(w, kEstrRam)) WriteEstrRam(w);
    if (Here(w, kCstr)) WriteCstrOut(w);
    if (Here(w, kCstrRam)) WriteCstrRam(w);
}

void WriteFlashEepromBlock(LibraryWriter& w) {
    if (Here(w, kEread)) WriteEread(w);
    if (Here(w, kEwrite)) WriteEwrite(w);
    if (Here(w, kCread)) WriteCread(w);
    if (Here(w, kCwrite)) WriteCwrite(w);
    if (Here(w, kCerase)) WriteCerase(w);
}

}  // namespace compiler
