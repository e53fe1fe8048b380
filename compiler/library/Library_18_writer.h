#pragma once
// Library_18 internals shared by the frame and the routine writers: the line writers every
// library line goes through, the constants computed from the oscillator, the RAM addresses of the
// compiler's system variables, and the table of routine blocks.
//
// Writing a routine block (the routines of the run-time library are added as rows of the table in
// Library_18_blocks.cpp):
//   void WriteDelaymsBlock(LibraryWriter& w) {
//       w.Line("dl@ms");
//       w.Movwf(Sys("PP0"));          // system variables by their RAM address, in decimal
//       w.Movlw(LibraryTiming.DelayMsTiming);
//       w.CallText("dly@w");          // "\tcall " or the optimiser's long-call placeholder
//       RequireRoutine(787);          // a routine it calls, which stands later in the order
//   }
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_effects.h"

namespace compiler {

// An operand as the line writers take it: a name, an assembler expression or a number written in
// decimal (negative numbers with their sign).
struct Operand {
    std::string Text;
    Operand(const char* text) : Text(text) {}
    Operand(std::string text) : Text(std::move(text)) {}
    Operand(std::string_view text) : Text(text) {}
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    Operand(T value) : Text(std::to_string(value)) {}
};

// The line writers of the library file. Each instruction line is a tab, the mnemonic with its
// first letter capital, a blank and the operands as given; file-register instructions end in ",F"
// for a nonzero destination and ",W" for 0. No access-bank operand is ever added: the library
// names registers by absolute address.
class LibraryWriter {
public:
    explicit LibraryWriter(std::ostream& out) : out_(&out) {}
    std::ostream& Stream() { return *out_; }

    // The text unchanged (labels, assignments, directives, markers); "" writes an empty line.
    void Line(std::string_view text);

    void FileOp(std::string_view mnemonic, const Operand& f, int destination);
    void Op(std::string_view mnemonic, const Operand& k);
    void BitOp(std::string_view mnemonic, const Operand& f, const Operand& bit);

#define TARVEL_LIB_FILE_OP(Name) \
    void Name(const Operand& f, int destination) { FileOp(#Name, f, destination); }
    TARVEL_LIB_FILE_OP(Addwf) TARVEL_LIB_FILE_OP(Addwfc) TARVEL_LIB_FILE_OP(Andwf)
    TARVEL_LIB_FILE_OP(Comf) TARVEL_LIB_FILE_OP(Decf) TARVEL_LIB_FILE_OP(Decfsz)
    TARVEL_LIB_FILE_OP(Dcfsnz) TARVEL_LIB_FILE_OP(Incf) TARVEL_LIB_FILE_OP(Incfsz)
    TARVEL_LIB_FILE_OP(Infsnz) TARVEL_LIB_FILE_OP(Iorwf) TARVEL_LIB_FILE_OP(Movf)
    TARVEL_LIB_FILE_OP(Rlcf) TARVEL_LIB_FILE_OP(Rlncf) TARVEL_LIB_FILE_OP(Rrcf)
    TARVEL_LIB_FILE_OP(Rrncf) TARVEL_LIB_FILE_OP(Subwf) TARVEL_LIB_FILE_OP(Subwfb)
    TARVEL_LIB_FILE_OP(Subfwb) TARVEL_LIB_FILE_OP(Swapf) TARVEL_LIB_FILE_OP(Xorwf)
#undef TARVEL_LIB_FILE_OP

#define TARVEL_LIB_OP(Name) \
    void Name(const Operand& operand) { Op(#Name, operand); }
    // One file register.
    TARVEL_LIB_OP(Clrf) TARVEL_LIB_OP(Setf) TARVEL_LIB_OP(Negf) TARVEL_LIB_OP(Movwf)
    TARVEL_LIB_OP(Mulwf) TARVEL_LIB_OP(Tstfsz) TARVEL_LIB_OP(Cpfseq) TARVEL_LIB_OP(Cpfsgt)
    TARVEL_LIB_OP(Cpfslt)
    // One literal.
    TARVEL_LIB_OP(Movlw) TARVEL_LIB_OP(Addlw) TARVEL_LIB_OP(Andlw) TARVEL_LIB_OP(Iorlw)
    TARVEL_LIB_OP(Xorlw) TARVEL_LIB_OP(Sublw) TARVEL_LIB_OP(Mullw) TARVEL_LIB_OP(Retlw)
    TARVEL_LIB_OP(Movlb)
    // One label or relative target ("$ + 2").
    TARVEL_LIB_OP(Bra) TARVEL_LIB_OP(Bz) TARVEL_LIB_OP(Bnz) TARVEL_LIB_OP(Bn) TARVEL_LIB_OP(Bnn)
    TARVEL_LIB_OP(Bc) TARVEL_LIB_OP(Bnc) TARVEL_LIB_OP(Bov) TARVEL_LIB_OP(Bnov)
    TARVEL_LIB_OP(Rcall) TARVEL_LIB_OP(Goto) TARVEL_LIB_OP(Org)
#undef TARVEL_LIB_OP

#define TARVEL_LIB_BIT_OP(Name) \
    void Name(const Operand& f, const Operand& bit) { BitOp(#Name, f, bit); }
    TARVEL_LIB_BIT_OP(Btfss) TARVEL_LIB_BIT_OP(Btfsc) TARVEL_LIB_BIT_OP(Bsf) TARVEL_LIB_BIT_OP(Bcf)
    TARVEL_LIB_BIT_OP(Btg)
#undef TARVEL_LIB_BIT_OP

    void Lfsr(const Operand& fsr, const Operand& value);           // "\tLfsr n,k"
    void Movff(const Operand& source, const Operand& destination); // "\tMovff s,d"
    void Tblrd(std::string_view suffix);                            // "\tTblrd*+" (no blank)
    void Tblwt(std::string_view suffix);
    void Return();       // "\tReturn " (trailing blank)
    void Clrwdt();       // "\tClrwdt"
    void Sleep();        // "\tSleep " (trailing blank)
    void Nop();          // "\tNop"
    void ClearCarry();   // "\tBcf 0x0FD8,0"
    void SetCarry();     // "\tBsf 0x0FD8,0"
    void SkipIfZero();   // "\tBtfsc 0x0FD8,2"

    // "\tClrwdt" while the WATCHDOG setting is on, else "\tNop": loops keep the watchdog quiet
    // only when it runs.
    void ClrwdtOrNop();
    // "NOP;@USE@_CALL label" when an optimiser level is set (the optimiser picks the call's
    // form), else "\tcall label".
    void CallText(std::string_view label);
    void GotoText(std::string_view label);
    // "LIST" / " NOLIST", only when the listing is optimised or a COF file is made.
    void ListOn();
    void ListOff();
    // The low byte of `value` into `destination`: Clrf for 0, Setf for 255, else Movlw/Movwf.
    void LoadByte(int64_t value, const Operand& destination);
    // A 16-bit value into the RAM address and the one above it; W is reused for equal bytes.
    void LoadWord(int64_t value, uint32_t address);

private:
    std::ostream* out_;
};

// The latch and direction register names of a port, latch or direction register name ("PORTB",
// "LATB" or "TRISB" give "LATB" / "TRISB"); "" for anything else (the chip has no port D).
std::string LatchRegisterOf(std::string_view port);
std::string TrisRegisterOf(std::string_view port);

// WATCHDOG is on (slot 1173 or the core's WatchdogEnabled).
bool LibraryWatchdogOn();
// DEBUG_REQ or ICD_REQ; SHOW_SYSTEM_VARIABLES; the ON_INTERRUPT and ON_LOW_INTERRUPT handlers
// (their slot, or the handler label the statement recorded).
bool LibraryDebugOn();
bool LibraryShowSystemVariables();
bool LibraryHighHandler();
bool LibraryLowHandler();

// ---------------------------------------------------------------------------------------------
// Timing constants, computed once when the writer starts
// ---------------------------------------------------------------------------------------------
struct LibraryTimingRecord {
    int32_t PortAddressHigh = 15;
    int32_t DelayMsTiming = 0;
    int32_t SoundDelay = 0;
    int32_t SerialDelayAdjust = 0;  // written as its high byte and its low byte
    int32_t SerialDelayPad = 0;     // cycles the SERIN/SEROUT bit delay adds to the whole µs
    int32_t Cycles50us = 0;
    int32_t Cycles61us = 0;
    int32_t SerialBitDelay = 0;
    int32_t RsoutBitDelay = 0;
    int32_t FreqoutLoopsPerMs = 0;
    int32_t FoscDiv1024 = 0;
    int32_t InstructionRateHz = 0;
    int32_t SspaddReload = 0;
};
extern LibraryTimingRecord LibraryTiming;
// The SERIN/SEROUT routines' own work in a bit, in instruction cycles (the send loop's pin write
// to the next, the receive loop's sample to the next), besides the microsecond delay.
inline constexpr int32_t kSerinSeroutBitWork = 29;
// Computes every constant from Xtal and the baud settings (SERIAL_BAUD 0 becomes 1 in the setting).
void ComputeLibraryTiming();
// The MSSP reload value for the current settings (100 kHz unless HBUS_BITRATE was declared).
int32_t ComputeSspaddReload();

// ---------------------------------------------------------------------------------------------
// System variable addresses, looked up once before the first routine block
// ---------------------------------------------------------------------------------------------
// Looks up the declared ones of GPR, BPF, GEN ... PP_CARGHHH.
void LookUpSystemAddresses();
// Declares every work register a library routine may use (GPR, BPF, GEN ... PP_CARGHHH): for
// routines forced in by #ENABLE, whose callers (assembler code) declare nothing.
void ReserveAllLibraryWorkRegisters();
// True while the whole library file is written: only then is an undeclared work register an error
// (a routine block written alone, as the tests do, gets address 0).
extern bool LibraryRegistersChecked;
// The RAM address of a system variable as the routine blocks write it (decimal text). Names
// outside the looked-up set are looked up on demand. A name the program never declared stops the
// library with an error: its routine would otherwise work on whatever lives at address 0.
std::string Sys(const std::string& name);
uint32_t SysAddress(const std::string& name);
// True when the program declared the variable (FindVariable without reporting).
bool VariableDeclared(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Routine blocks
// ---------------------------------------------------------------------------------------------
// Marks a routine required; the block that writes it must stand later in the order.
void RequireRoutine(int slot);
bool RoutineRequired(int slot);
bool SuppliedByInclude(int slot);

// One routine of a block: written there, or only its marker line ("MULTIPLY#REQ = 1") when
// "#DISABLE" hands it to the include file.
struct LibraryRoutine {
    int slot;
    int includeSlot;
    const char* marker;
};

// Whether the routine is needed, and if so whether its marker (written here) stands for it or
// its body follows.
enum class Placement { Absent, Marker, Body };
inline Placement Place(LibraryWriter& w, const LibraryRoutine& r) {
    if (!RoutineRequired(r.slot)) return Placement::Absent;
    if (SuppliedByInclude(r.includeSlot)) {
        w.Line(r.marker);
        return Placement::Marker;
    }
    return Placement::Body;
}

// Reports a failure of the body (missing include file, faulty device file ...) and ends the
// writing: the file is closed with what was written and the writer returns 1.
[[noreturn]] void StopLibrary(const std::string& message);
struct LibraryStop {};

using RoutineWriter = void (*)(LibraryWriter&);
// One routine of a block: its flag, its label and what it leaves changed (Library_18_effects.h),
// which every row must declare.
struct RoutineSlot {
    int Slot;
    const char* Label;
    Changes Leaves;
};
struct RoutineBlock {
    const char* Family;              // named in the library's messages about the row
    std::vector<RoutineSlot> Slots;  // any of these set asks for the block
    RoutineWriter Writer;            // every row has one (nullptr stops the library: internal error)
};
// Every block in the fixed order of the file.
const std::vector<RoutineBlock>& RoutineBlocks();
// Writes the blocks in order; a block whose routine was asked for only after its place in the
// order had gone by is reported and counted. A required block without a writer stops the library
// with an internal error (every row has one).
void WriteRoutineBlocks(LibraryWriter& w);
void WriteRoutineBlocks(LibraryWriter& w, const std::vector<RoutineBlock>& blocks);

// Pieces of the frame written among the blocks.
void WriteCompactFlashInclude(LibraryWriter& w);
void WriteExternalPrintInclude(LibraryWriter& w);
// A name the program gave that becomes part of a file name: only a plain name may reach the
// sources folder, never a path into another folder.
bool IsPlainFileName(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Sections of the file (used by the frame and by tests)
// ---------------------------------------------------------------------------------------------
void WriteVariableListing(LibraryWriter& w);   // ";[Variable Listing]" .. ";[END@OF@DELETE@BLOCKA]"
// The requirement defines and the LIST line go to `w`, the device description (registers, bits,
// RAM map, default configuration) to `device`, the chip, board and setting defines to `after`.
void WriteHeaderDefines(LibraryWriter& w, LibraryWriter& device, LibraryWriter& after);
// The device description without the register and bit definitions that no other text of the
// program names (`used`, upper case). With `keepAll` (a name may be out of sight: an assembler
// include, or a name built with #v()) all of them stay.
void WriteUsedDeviceDescription(LibraryWriter& w, std::string_view device,
                                const std::unordered_set<std::string>& used, bool keepAll);
// Adds the names the device description defines, upper-cased, to `names`.
void AddDeviceNames(std::string_view device, std::unordered_set<std::string>& names);
// True when assembler text holds a "#v(" substitution (a name built when assembled).
bool HoldsNameSubstitution(std::string_view text);
// REG_LD16.INC, OPT_LD16.INC or COF_LD16.INC: loaded first (a missing file stops the writer),
// written once the text around it is known, with only the macros and symbols `used` names (all
// of them without `used`).
void LoadIncludeFileSection(IncludeFileText& file);
void WriteIncludeFileSection(LibraryWriter& w, const IncludeFileText& file,
                             const std::unordered_set<std::string>* used);
void WriteHserialSettings(LibraryWriter& w);   // HSERIAL_* assignments
void WriteVectors(LibraryWriter& w);           // after "TARVEL#CODE#START"
void ApplyFlagImplications();
void WriteStartupCode(LibraryWriter& w);       // "tarvel#main#start" .. "LIST"
// Mark of the graphic LCD low-level routines (set by the flag implications).
extern uint8_t GlcdLowLevelNeeded;

}  // namespace compiler
