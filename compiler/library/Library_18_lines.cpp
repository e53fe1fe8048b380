// The line writers of the library file: every line the library holds goes through them, so the
// text of an instruction is decided in one place.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// Turns each instruction into one line of text on the output stream, with a tab, the mnemonic and
// its operands. Fixed instructions go through Line, while those with operands are streamed
// directly and end their own line. The optimiser, watchdog and COF settings are read at the moment
// of writing, so they must be settled before the first line goes out. The functions at the end
// translate between the PORT, LAT and TRIS names of one port.
void LibraryWriter::Line(std::string_view text) {
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->put('\n');
}

void LibraryWriter::FileOp(std::string_view mnemonic, const Operand& f, int destination) {
    *out_ << '\t' << mnemonic << ' ' << f.Text << (destination != 0 ? ",F" : ",W") << '\n';
}

void LibraryWriter::Op(std::string_view mnemonic, const Operand& k) {
    *out_ << '\t' << mnemonic << ' ' << k.Text << '\n';
}

void LibraryWriter::BitOp(std::string_view mnemonic, const Operand& f, const Operand& bit) {
    *out_ << '\t' << mnemonic << ' ' << f.Text << ',' << bit.Text << '\n';
}

// Lfsr and Movff borrow BitOp only for its "first,second" operand layout; no bit is involved.
void LibraryWriter::Lfsr(const Operand& fsr, const Operand& value) { BitOp("Lfsr", fsr, value); }
void LibraryWriter::Movff(const Operand& source, const Operand& destination) {
    BitOp("Movff", source, destination);
}
void LibraryWriter::Tblrd(std::string_view suffix) { *out_ << "\tTblrd" << suffix << '\n'; }
void LibraryWriter::Tblwt(std::string_view suffix) { *out_ << "\tTblwt" << suffix << '\n'; }
void LibraryWriter::Return() { Line("\tReturn "); }
void LibraryWriter::Clrwdt() { Line("\tClrwdt"); }
void LibraryWriter::Sleep() { Line("\tSleep "); }
void LibraryWriter::Nop() { Line("\tNop"); }
void LibraryWriter::ClearCarry() { Line("\tBcf 0x0FD8,0"); }
void LibraryWriter::SetCarry() { Line("\tBsf 0x0FD8,0"); }
// Btfsc skips on a clear bit, so the instruction written next runs only when Z is set.
void LibraryWriter::SkipIfZero() { Line("\tBtfsc 0x0FD8,2"); }

bool LibraryWatchdogOn() {
    return RequiredRoutineFlags[LibrarySlot::Watchdog] != 0 || WatchdogEnabled != 0;
}

// Both choices take one instruction word, so relative branches such as "$ - 20" span the same
// distance either way.
void LibraryWriter::ClrwdtOrNop() { Line(LibraryWatchdogOn() ? "\tClrwdt" : "\tNop"); }

// With the optimiser on, the assembler sees only a NOP, and the call's target survives just in the
// comment text after it.
void LibraryWriter::CallText(std::string_view label) {
    Line((OptimiserLevel != 0 ? std::string("NOP;@USE@_CALL ") : std::string("\tcall ")) +
         std::string(label));
}

void LibraryWriter::GotoText(std::string_view label) {
    Line((OptimiserLevel != 0 ? std::string("NOP;@USE@_GOTO ") : std::string("\tgoto ")) +
         std::string(label));
}

void LibraryWriter::ListOn() {
    if (OptimiserLevel != 0 || CofWanted != 0) Line("LIST");
}

void LibraryWriter::ListOff() {
    if (OptimiserLevel != 0 || CofWanted != 0) Line(" NOLIST");
}

// Only the low eight bits count, so 256 becomes Clrf and -1 becomes Setf. Those two forms leave W
// alone; any other value overwrites it.
void LibraryWriter::LoadByte(int64_t value, const Operand& destination) {
    const int64_t v = value & 255;
    if (v == 0) {
        Clrf(destination);
    } else if (v == 255) {
        Setf(destination);
    } else {
        Movlw(v);
        Movwf(destination);
    }
}

// For 0x3434 this writes Movlw 52 and two Movwf. 0x0000 and 0xFFFF take the other branch, since
// LoadByte never put their low byte in W.
void LibraryWriter::LoadWord(int64_t value, uint32_t address) {
    const int64_t low = value & 255, high = (value >> 8) & 255;
    LoadByte(low, address);
    // W still holds the low byte when it was loaded with Movlw: an equal high byte needs no reload.
    if (high == low && low != 0 && low != 255)
        Movwf(address + 1);
    else
        LoadByte(high, address + 1);
}

namespace {
// The letter of PORTx, LATx or TRISx for the chip's ports A, B, C and E; 0 for anything else.
char PortLetterOf(std::string_view name) {
    for (std::string_view prefix : {"PORT", "LAT", "TRIS"}) {
        // The exact length keeps longer names out: "PORTB" gives B, "PORTBX" gives 0.
        if (name.size() == prefix.size() + 1 && name.substr(0, prefix.size()) == prefix) {
            char x = name.back();
            if (x == 'A' || x == 'B' || x == 'C' || x == 'E') return x;
        }
    }
    return 0;
}
}  // namespace

// Any of the three prefixes is accepted, so "TRISB" gives "PORTB"; an unmatched name gives an
// empty string.
std::string PortRegisterOf(std::string_view name) {
    char x = PortLetterOf(name);
    return x ? std::string("PORT") + x : std::string();
}

std::string LatchRegisterOf(std::string_view port) {
    char x = PortLetterOf(port);
    return x ? std::string("LAT") + x : std::string();
}

std::string TrisRegisterOf(std::string_view port) {
    char x = PortLetterOf(port);
    return x ? std::string("TRIS") + x : std::string();
}

}  // namespace compiler
