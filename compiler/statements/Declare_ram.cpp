// The DECLARE settings that take RAM from the top for the program's own use: the software stack
// (STACK_SIZE), a block the program manages itself (RESERVE_RAM) and the save areas of the two
// interrupt handlers (the HIGH/LOW_INT_SUB_START lines, which also mark the handler's lines so
// that the compiler system variables used there are saved with the context).
//
// Each area lowers the limit up to which variables are placed. The limit is checked against
// the variables as they are declared in pass 3; the areas of the contexts and of the in-circuit
// debugger exist only in pass 4, so the layout as it finally stands is checked once more after
// pass 4 (CheckFinalRamLayout).
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Declare_ram.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// The registers every context save area holds besides the handler's system variables: the high
// handler's table (FSR0-2, TBLPTRL/H, TABLAT, PRODL/H, EECON1) and the three that computed jumps
// and long table reads change (PCLATH, PCLATU, TBLPTRU); the low handler saves STATUS, WREG and
// BSR as well, which the hardware keeps for the high one.
constexpr int32_t kHighContextRegisters = 15;
constexpr int32_t kLowContextRegisters = 18;

// A context area the variables leave too little room: its error stands at its section's line.
bool gHighContextShort = false;
bool gLowContextShort = false;

// Unsigned, as the reservation rule reads it: a space that has run out is never above n.
bool RoomFor(int32_t space, int32_t n) { return static_cast<uint32_t>(space) > static_cast<uint32_t>(n); }

}  // namespace

namespace {

// STACK_SIZE and RESERVE_RAM: the area goes under ReservationTop, below the other one when that
// was declared first. Nothing in pass 2 (PUSH and POP report nothing and emit nothing there).
struct TopArea {
    const char* mark;
    int32_t& size;
    int32_t& start;
    const int32_t& otherSize;
    uint8_t& declared;
    const char* what;  // " for a STACK" or ""
    const char* startConstant;
    const char* sizeConstant;
};

// True when the area was placed (the caller adds what is its own); the value is already in size.
bool PlaceTopArea(TopArea a) {
    if (!RoomFor(ReservationTop - a.otherSize, a.size)) {
        ReportError(1, "Tarvel18 does not contain enough RAM to reserve " + Dec(a.size) + " bytes" + a.what);
        a.size = 0;
        return false;
    }
    a.start = ReservationTop - a.otherSize - a.size + 1;
    RamLimit = a.start - 1;
    ReportReminder(1, "Reserving " + Dec(a.size) + " bytes at the top of RAM" + a.what);
    a.declared = 1;
    SetDeclareMark(a.mark);
    PublishDeclareConstant(a.startConstant, a.start);
    PublishDeclareConstant(a.sizeConstant, a.size);
    return true;
}

// The variables declared AT a number in pass 3, where the DIMs are read, with the line of each:
// the areas at the top of RAM placed after them (a STACK_SIZE or RESERVE_RAM line further on,
// the contexts and ICD_REQ's bytes of the last pass) are checked against them where they are placed.
struct AtVariable {
    std::string name, file;
    int32_t first, last, line;
};
std::vector<AtVariable> gAtVariables;
std::unordered_set<std::string> gAtVariablesNoted;  // file, line and name of each entry

// Each variable whose bytes an area placed now takes is reported at its own line, once: the
// area's users (PUSH and GOSUB, the program's own use of its block, a handler's save, the
// debugger) would overwrite it.
bool ReportAtVariablesInTopAreas() {
    bool clear = true;
    TopRamArea area;
    for (const AtVariable& v : gAtVariables) {
        if (!TopRamAreaReached(v.first, v.last, area)) continue;
        clear = false;
        if (DiagnosticState.ErrorCount > kErrorLineLimit || ErrorReportedAtLine(v.file, v.line + 1)) continue;
        ReportErrorAtLine(v.file, v.line, TopAreaOverlapMessage(v.name, v.first, area));
    }
    return clear;
}

bool SkippedInPassTwo(const char* mark) {
    if (CompilePass == 2) {
        LineScanState.Pos = LineScanState.Length;
        return true;
    }
    return DeclareRepeated(mark);
}

}  // namespace

std::vector<TopRamArea> TopRamAreas() {
    std::vector<TopRamArea> areas;
    if (StackDeclared && StackSize > 0) areas.push_back({"the STACK", StackStart, StackSize});
    if (ReserveRamDeclared && ReservedRamSize > 0)
        areas.push_back({"the RESERVE_RAM block", ReservedRamStart, ReservedRamSize});
    if (HighIntContextSize > 0)
        areas.push_back({"the High Interrupt Context", HighIntContextStart, HighIntContextSize, gHighContextShort});
    if (LowIntContextSize > 0)
        areas.push_back({"the Low Interrupt Context", LowIntContextStart, LowIntContextSize, gLowContextShort});
    if (IcdRequested && RamTop < 0x5FF) areas.push_back({"the ICD area", RamTop + 1, 0x5FF - RamTop});
    return areas;
}

bool TopRamAreaReached(int32_t first, int32_t last, TopRamArea& area) {
    for (const TopRamArea& a : TopRamAreas()) {
        if (first < a.first + a.size && last >= a.first) {
            area = a;
            return true;
        }
    }
    return false;
}

std::string TopAreaOverlapMessage(const std::string& name, int32_t first, const TopRamArea& area) {
    return name + " AT " + Dec(first) + " reaches into " + area.name + " (" + Dec(area.first) + " to " +
           Dec(area.first + area.size - 1) + ")";
}

void NoteAtVariable(const std::string& name, int32_t first, int32_t last) {
    if (CompilePass != 3) return;
    // The DIMs are read twice in the pass (replayed first, then at their lines): one entry each.
    if (!gAtVariablesNoted.insert(CurrentFileName + "\n" + Dec(CurrentLineNumber) + "\n" + name).second) return;
    gAtVariables.push_back({name, CurrentFileName, first, last, CurrentLineNumber});
}

void ForgetAtVariables() {
    // The last pass reads no DIM: it keeps the list of the pass before for its own areas.
    if (CompilePass == 4) return;
    gAtVariables.clear();
    gAtVariablesNoted.clear();
}

void CompileStackSize() {
    if (SkippedInPassTwo("STACK_SIZE")) return;
    StackSize = static_cast<int32_t>(ReadDeclareConstant());
    if (StackSize < 0) {
        // A negative size is no size at all: "greater than 127" named the wrong fault.
        ReportError(1, "STACK size cannot be negative");
        StackSize = 0;
    } else if (StackSize > 127) {
        ReportError(1, "STACK cannot be greater than 127 bytes");
        StackSize = 127;
    }
    if (!PlaceTopArea({"STACK_SIZE", StackSize, StackStart, ReservedRamSize, StackDeclared, " for a STACK",
                       "__START_OF_STACK", "__STACK_SIZE"}))
        return;
    ReportAtVariablesInTopAreas();
    EmitLfsr("2", Dec(StackStart));
    CheckStatementEnd();
}

void CompileReserveRam() {
    if (SkippedInPassTwo("RESERVE_RAM")) return;
    ReservedRamSize = static_cast<int32_t>(ReadDeclareConstant());
    if (!PlaceTopArea({"RESERVE_RAM", ReservedRamSize, ReservedRamStart, StackSize, ReserveRamDeclared, "",
                       "__START_OF_RESERVE_RAM", "__RESERVE_RAM_SIZE"}))
        return;
    ReportAtVariablesInTopAreas();
    CheckStatementEnd();
}

namespace {

// The save area of one handler, placed under the stack and reserve areas and the other
// handler's area. Its size is the handler's whole context, fixed here, at the section's line, for
// the save, every restore and the area alike. When the variables (placed at the start of the
// pass) leave less room than that, the error stands at this line, and the layout check after the
// pass does not name the overlap again (`shortArea`).
int32_t VariablesEnd(bool withSaveCopies = true);  // below, with the layout check

void PlaceContext(int32_t& size, int32_t& start, int32_t registers, int32_t otherSize,
                  size_t usedSystemVariables, const char* which, bool& shortArea) {
    size = static_cast<int32_t>(usedSystemVariables) + registers;
    start = RamTop - size - otherSize - ReservedRamSize - StackSize + 1;
    RamLimit = start - 1;
    // Areas reserved after this line go below the context, never into it.
    ReservationTop = start - 1;
    ReportReminder(0, "Reserving " + Dec(size) + " bytes at the top of RAM for " + which + " Interrupt Context");
    const int32_t variablesEnd = VariablesEnd();
    shortArea = start < variablesEnd;
    if (shortArea)
        ReportEmissionError(0, std::string("The ") + which + " Interrupt Context needs " + Dec(size) + " bytes (" +
                           Dec(registers) + " registers and " + Dec(static_cast<int64_t>(usedSystemVariables)) +
                           " work registers its handler's code reaches), but only " +
                           Dec(std::max<int32_t>(start + size - variablesEnd, 0)) +
                           " are free above the variables (" + Dec(RamStart) + " to " + Dec(variablesEnd - 1) + ")");
}

}  // namespace

void CompileHighIntSubStart() {
    if (DeclareRepeated("HIGH_INT_SUB_START")) {
        InHighIntSection = 1;
        return;
    }
    if (CompilePass > 1 && !OpenSection(true)) return;
    InHighIntSection = 1;
    if (CompilePass == 4)
        PlaceContext(HighIntContextSize, HighIntContextStart, kHighContextRegisters, LowIntContextSize,
                     SectionContextExtra(HandlerKind::High), "High", gHighContextShort);
    CheckStatementEnd();
    RequiredRoutineFlags[LibrarySlot::HighIntSubStart] = 1;
    SetDeclareMark("HIGH_INT_SUB_START");
}

void CompileLowIntSubStart() {
    if (DeclareRepeated("LOW_INT_SUB_START")) return;
    if (CompilePass > 1 && !OpenSection(false)) return;
    InLowIntSection = 1;
    if (CompilePass == 4)
        PlaceContext(LowIntContextSize, LowIntContextStart, kLowContextRegisters, HighIntContextSize,
                     SectionContextExtra(HandlerKind::Low), "Low", gLowContextShort);
    CheckStatementEnd();
    RequiredRoutineFlags[LibrarySlot::LowIntSubStart] = 1;
    SetDeclareMark("LOW_INT_SUB_START");
}

namespace {

void CompileSectionEnd(const char* mark, uint8_t& inSection, const char* notIssued, bool high) {
    if (DeclareRepeated(mark)) return;
    // A section is a block: a block opened inside it must end before it does.
    if (CompilePass > 1) {
        const SectionEnd end = TakeSectionEnd(high);
        if (end == SectionEnd::Refused || end == SectionEnd::Taken) return;
    }
    if (inSection == 0) ReportWarning(1, notIssued);
    inSection = 0;
    SetDeclareMark(mark);
}

}  // namespace

void CompileHighIntSubEnd() {
    CompileSectionEnd("HIGH_INT_SUB_END", InHighIntSection,
                      "HIGH_INT_SUB_START directive has not been issued. Directive Ignored", true);
}

void CompileLowIntSubEnd() {
    CompileSectionEnd("LOW_INT_SUB_END", InLowIntSection,
                      "LOW_INT_SUB_START directive has not been issued. Directive Ignored", false);
}

void CompileFsrContextSave() {
    if (DeclareRepeated("FSR_CONTEXT_SAVE")) return;
    ReadWord();
    FsrContextSave = ParseSwitch(LineScanState.WordBuffer) ? 1 : 0;
    SetDeclareMark("FSR_CONTEXT_SAVE");
    CheckStatementEnd();
}

void CompileAutoContextSave() {
    if (DeclareRepeated("AUTO_CONTEXT_SAVE")) return;
    ReadWord();
    ParseSwitch(LineScanState.WordBuffer);
    SetDeclareMark("AUTO_CONTEXT_SAVE");
    CheckStatementEnd();
}

}  // namespace compiler

namespace compiler {

namespace {

struct RamArea {
    std::string name;
    int32_t first;
    int32_t size;
    int32_t last() const { return first + size - 1; }
    bool reportedAtItsLine = false;  // its overlap with the variables has its error already
    // A handler's save places: reported at the line where its list was fixed.
    const char* form = nullptr;
    int32_t copies = 0;
    std::string file = std::string();
    int32_t line = 0;
};

// The bytes a placed entry occupies from its address: the allocated variables take one byte per
// entry (a WORD or longer variable keeps its upper bytes in the same entry), a temporary
// string its whole length.
int32_t EntryBytes(const SymbolEntry& e) {
    switch (e.StorageClass) {
        case StorageClass::TempString: return e.Size > 0 ? e.Size : 1;
        case StorageClass::RamVariable:
        case StorageClass::SystemVariable:
        case StorageClass::DeclaredSystem:
            switch (e.Type) {
                case TypeCode::Word: return 2;
                case TypeCode::Dword:
                case TypeCode::Float: return 4;
                default: return 1;
            }
        case StorageClass::ByteArrayHead: case StorageClass::WordArrayHead:
        case StorageClass::WordArrayHeadHigh: case StorageClass::ByteArrayElement:
        case StorageClass::WordArrayElement: case StorageClass::StringHead:
        case StorageClass::StringElement:
            return 1;
        default: return 0;  // registers, constants, aliases and variables placed AT an address
    }
}

// One past the highest byte the allocated variables use; with `withSaveCopies` false, without the
// plain and polled forms' save places, which lie above them (an area of their own in the check).
int32_t VariablesEnd(bool withSaveCopies) {
    int32_t end = RamStart;
    for (const SymbolEntry& e : SymbolTable.Entries) {
        if (e.Name.empty()) break;
        if (!withSaveCopies && e.StorageClass == StorageClass::SystemVariable && IsHandlerSaveCopy(e.Name)) continue;
        const int32_t bytes = EntryBytes(e);
        if (bytes > 0 && e.Address < 0x1000) end = std::max(end, static_cast<int32_t>(e.Address) + bytes);
    }
    return end;
}

std::string Describe(const RamArea& a) {
    return a.name + " (" + Dec(a.first) + " to " + Dec(a.last()) + ")";
}

void AddLayoutError(const std::string& text) {
    MessageList.Add("\t*** " + text + " ***");
    ++DiagnosticState.ErrorCount;
}

// The save places of a handler that lie outside the RAM or in another area: at the line where
// its list was fixed, with what to do.
void ReportSaveCopiesOutOfRoom(const RamArea& copies, const std::string& where) {
    ReportErrorAtLine(copies.file, copies.line - 1,
                      std::string("The ") + copies.form + " handler keeps its copies of the " + Dec(copies.copies) +
                          " bytes of work registers its code reaches after the variables (" + Dec(copies.first) + " to " +
                          Dec(copies.last()) + "), and they reach " + where +
                          ": declare fewer variables or a smaller STACK_SIZE, or let the handler reach less code");
}

}  // namespace

bool CheckFinalRamLayout() {
    std::vector<RamArea> areas;
    const int32_t variablesEnd = VariablesEnd(false);
    if (variablesEnd > RamStart) areas.push_back({"the variables", RamStart, variablesEnd - RamStart});
    for (const bool polled : {false, true}) {
        const HandlerSaveCopies c = PlacedHandlerSaveCopies(polled);
        if (c.count == 0) continue;
        RamArea a{"the save places", c.first, c.last - c.first + 1};
        a.form = polled ? "ON INTERRUPT" : "CONTEXT SAVE";
        a.copies = c.count;
        if (!HandlerContextFixedAt(polled ? HandlerKind::Polled : HandlerKind::Plain, a.file, a.line)) continue;
        areas.push_back(a);
    }
    for (const TopRamArea& t : TopRamAreas()) areas.push_back({t.name, t.first, t.size, t.reportedAtItsLine});

    // The variables declared AT a number inside an area, at their own lines.
    bool ok = ReportAtVariablesInTopAreas();
    // One error for a form's save places: the first area they reach.
    std::vector<bool> copiesReported(areas.size(), false);
    for (size_t i = 0; i < areas.size(); ++i) {
        const RamArea& a = areas[i];
        if (a.form != nullptr && a.last() > 0x5FF) {
            ReportSaveCopiesOutOfRoom(a, "beyond the RAM of the Tarvel18 (0 to 1535)");
            copiesReported[i] = true;
            ok = false;
        } else if (a.first < RamStart || a.last() > 0x5FF) {
            AddLayoutError("RAM layout: " + Describe(a) + " lies outside the RAM of the Tarvel18 (0 to 1535)");
            ok = false;
        }
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        for (size_t j = i + 1; j < areas.size(); ++j) {
            const RamArea &a = areas[i], &b = areas[j];
            if (a.first > b.last() || b.first > a.last()) continue;
            if (a.form != nullptr || b.form != nullptr) {
                // The save places lie above the variables: the area they reach is the other.
                const size_t c = a.form != nullptr ? i : j;
                const RamArea& other = a.form != nullptr ? b : a;
                if (other.form != nullptr) continue;  // both forms' places: apart, byte by byte
                // A context area that the variables and these places left too little room has
                // its error at its own line already.
                if (!other.reportedAtItsLine && !copiesReported[c]) {
                    ReportSaveCopiesOutOfRoom(areas[c], "into " + Describe(other));
                    copiesReported[c] = true;
                }
                ok = false;
                continue;
            }
            if (!(i == 0 && variablesEnd > RamStart && b.reportedAtItsLine)) {
                AddLayoutError("RAM layout: " + Describe(a) + " overlaps " + Describe(b) +
                               ". Not enough RAM for the variables and the reserved areas");
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace compiler
