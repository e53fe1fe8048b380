// The DECLARE settings only the library reads, the system-variable addresses the routine blocks
// write, and the required-routine helpers of the blocks.
#include <string>
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_glcd.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"

namespace compiler {

LibrarySettingsRecord LibrarySettings;

// Assigning a fresh record puts every setting back to its initial value at once, ShiftDelayUs and
// KeypadPort included; the address table and the routine flags are left alone.
void ResetLibrarySettings() { LibrarySettings = LibrarySettingsRecord{}; }

// The slot flag is read anew on each call, so the answer can turn true once a routine asks for
// DebugReq.
bool LibraryDebugOn() {
    return DebugRequested != 0 || IcdRequested != 0 || RoutineRequired(LibrarySlot::DebugReq);
}
bool LibraryShowSystemVariables() {
    return ShowSystemVariables != 0 || RoutineRequired(LibrarySlot::ShowSystemVariables);
}
bool LibraryHighHandler() {
    return RoutineRequired(LibrarySlot::OnInterrupt) || !HighInterruptLabel.empty();
}
bool LibraryLowHandler() {
    return RoutineRequired(LibrarySlot::OnLowInterrupt) || !LowInterruptLabel.empty();
}

namespace {

// A name listed here is both reserved and cached. Others, such as the KVP#RND that WriteSound
// uses, take the slower path in SysAddress.
const char* const kSystemVariableNames[] = {
    "GPR",        "BPF",        "BPFH",       "GEN",         "GENH",       "GEN2",       "GEN2H",
    "GEN3",       "GEN3H",      "GEN4",       "GEN4H",       "PP0",        "PP0H",       "PP0HH",
    "PP0HHH",     "PP1",        "PP1H",       "PP1HH",       "PP1HHH",     "PP2",        "PP2H",
    "PP2HH",      "PP2HHH",     "PP3",        "PP3H",        "PP4",        "PP4H",       "PP5",
    "PP5H",       "PP6",        "PP6H",       "PP7",         "PP7H",       "PP7HH",      "PP7HHH",
    "PP8",        "PP8H",       "CSTR#CT",    "_GLCD_XPOS",  "_GLCD_YPOS", "_GLCD_FLAG", "PPZ",
    "PPZH",       "PPZHH",      "PPZHHH",     "_FP_TEMP",    "_FP_TEMPB0", "_FP_FLAGS",  "_SIGN",
    "_AEXP",      "_BEXP",      "PP_AARG",    "PP_AARGH",    "PP_AARGHH",  "PP_AARGHHH", "PP_BARG",
    "PP_BARGH",   "PP_BARGHH",  "PP_BARGHHH", "PP_CARG",     "PP_CARGH",   "PP_CARGHH",  "PP_CARGHHH"};

// Built on first use and shared by LookUpSystemAddresses, which fills it, and SysAddress, which
// reads it.
std::unordered_map<std::string, uint32_t>& AddressTable() {
    static std::unordered_map<std::string, uint32_t> table;
    return table;
}

}  // namespace

bool VariableDeclared(const std::string& name) {
    // FindVariable works on a copy, so the caller's name cannot change.
    std::string n = name;
    return FindVariable(0, n);
}

bool LibraryRegistersChecked = false;

void ReserveAllLibraryWorkRegisters() {
    for (const char* name : kSystemVariableNames) UseSystemVariable(name);
    // The figures of a display of 256 or more pixels an axis keep their points (and, above 8192,
    // their running values) in registers of their own.
    if (GlcdWordFigures())
        for (const char* name : kGlcdWordFigureRegisters) UseSystemVariable(name);
    if (GlcdLongFigures())
        for (const char* name : kGlcdLongLineRegisters) UseSystemVariable(name);
}

void LookUpSystemAddresses() {
    auto& table = AddressTable();
    // Emptied first, so that no address from an earlier look-up survives for a name that is no
    // longer declared.
    table.clear();
    for (const char* name : kSystemVariableNames)
        if (VariableDeclared(name)) table[name] = AddressOf(name);
}

uint32_t SysAddress(const std::string& name) {
    auto& table = AddressTable();
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    // Names outside the looked-up set are asked each time: they may be declared later in the
    // compile than the last look-up.
    if (VariableDeclared(name)) return AddressOf(name);
    // Until the flag is set, an undeclared name yields 0 and writing goes on; afterwards it ends
    // the library through StopLibrary, which throws, so no return follows.
    if (!LibraryRegistersChecked) return 0;
    StopLibrary("Internal error: the work register '" + name +
                "' of a library routine was not reserved. Please report the program that caused it");
}

std::string Sys(const std::string& name) { return Dec(SysAddress(name)); }

// Asking twice is harmless, and a slot outside the flags is ignored. Order matters:
// WriteShiftBlock requests ClockPulse (934) before testing it, so "b@sht" is written in the same
// pass.
void RequireRoutine(int slot) {
    if (slot >= 0 && static_cast<size_t>(slot) < RequiredRoutineFlags.size()) RequiredRoutineFlags[static_cast<size_t>(slot)] = 1;
}

bool RoutineRequired(int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < RequiredRoutineFlags.size() &&
           RequiredRoutineFlags[static_cast<size_t>(slot)] != 0;
}

// Needs both the range and the flag. When ShinInclude (1037) passes, WriteShiftBlock writes only
// "SHIFTIN#REQ = 1" in place of the routine's body.
bool SuppliedByInclude(int slot) {
    return slot >= LibrarySlot::FirstSuppliedByInclude && slot <= LibrarySlot::LastSuppliedByInclude &&
           RoutineRequired(slot);
}

void StopLibrary(const std::string& message) {
    MessageList.Add(message);
    // Counted before the throw, since nothing after it runs.
    ++DiagnosticState.ErrorCount;
    throw LibraryStop{};
}

}  // namespace compiler
