// The symbol table, labels and macros; operand classification and variable lookup; compiler system
// variables and expression temporaries.
//
// Every table keeps the meaning of its original linear search ("the first entry with this name")
// but answers through a hash index kept in step with each change, so lookups stay constant-time
// however large the program grows. The documented table sizes stay and are reported when reached.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "compiler/core/Byte_names.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/System_variables.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/expressions/Wreg_keeper.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Macros.h"

namespace compiler {

SymbolTableRecord SymbolTable;
SymbolRecord CurrentSymbol;
int32_t NextVariableAddress = 0;
int32_t RamBytesUsed = 0;
int32_t ArrangedRamBytes = 0;
uint8_t RamOverflowReported = 0;
DimRamRecord DimRam;
int32_t DuplicateLabelCount = 0;
uint8_t SymbolTableOverflowReported = 0;
std::vector<MacroEntry> MacroTable(kMacroTableSize);
uint8_t CurrentMacroReturnType = 1;
int32_t TempStringCounter = 0;
int32_t TempVariableCounter = 0;
int32_t LoopTempVariableCounter = 0;
int32_t KeptLoopTempCounter = 0;
int32_t SubroutineCallsCompiled = 0;
uint8_t HandlerCallsSubroutine = 0;

int32_t SubroutineReachesCompiled = 0;

void NoteSubroutineCall(bool reachesSubroutine) {
    ++SubroutineCallsCompiled;
    if (CompilePass <= 2 && (InHighIntSection || InLowIntSection || InPlainContext)) HandlerCallsSubroutine = 1;
    if (reachesSubroutine) NoteTemporariesHeldAcrossCall(TempVariableCounter, TempStringCounter);
}

// ---------------------------------------------------------------------------------------------
// The table and its index
// ---------------------------------------------------------------------------------------------

int32_t SymbolTableRecord::Find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

bool SymbolTableRecord::Append(SymbolEntry entry) {
    if (Entries.size() >= kSymbolTableSize) return false;
    int32_t at = static_cast<int32_t>(Entries.size());
    index_.emplace(entry.Name, at);  // keeps the first index of a repeated name
    ++generation_;
    Entries.push_back(std::move(entry));
    return true;
}

void SymbolTableRecord::Clear() {
    Entries.clear();
    index_.clear();
    ++generation_;
}

void SymbolTableRecord::SetName(int32_t index, const std::string& name) {
    if (index < 0 || index >= Count()) return;
    Entries[static_cast<size_t>(index)].Name = name;
    // Rebuild the index: renames are rare, and the first-match rule must hold for both names.
    index_.clear();
    for (size_t i = 0; i < Entries.size(); ++i) index_.emplace(Entries[i].Name, static_cast<int32_t>(i));
    ++generation_;
}

namespace {

// Labels: LabelList keeps the order; the set answers "is it a label" and is rebuilt whenever the
// list was changed behind its back (cleared or filled elsewhere).
std::unordered_set<std::string> gLabelSet;
size_t gLabelSetSize = static_cast<size_t>(-1);
uint64_t gLabelGeneration = 0;  // changes with every change of gLabelSet

// The source line of each label's first definition, noted in the first pass: a declaration of
// the same name tells from it which of the two comes later (the later one is refused).
std::unordered_map<std::string, int32_t> gLabelLines;

void SyncLabelSet() {
    if (gLabelSetSize == LabelList.size()) return;
    gLabelSet.clear();
    gLabelLines.clear();
    for (const std::string& l : LabelList.lines) gLabelSet.insert(l);
    gLabelSetSize = LabelList.size();
    ++gLabelGeneration;
}

bool LabelKnown(const std::string& name) {
    SyncLabelSet();
    return gLabelSet.count(name) != 0;
}

void AddLabelName(const std::string& name) {
    SyncLabelSet();
    LabelList.Add(name);
    gLabelSet.insert(name);
    gLabelSetSize = LabelList.size();
    ++gLabelGeneration;
}

// Macro names: index of each name in MacroTable, and the names that found the table full in pass 1
// (reported from pass 2 on, where errors are seen).
std::unordered_map<std::string, int32_t> gMacroIndex;
std::unordered_set<std::string> gMacroOverflow;
size_t gMacroUsed = 0;
// The macros defined so far in the pass gMacroDefinedPass (from pass 2 on): a second body of one
// name is refused at its line.
uint8_t gMacroDefinedPass = 0;
std::unordered_set<std::string> gMacroDefinedThisPass;

}  // namespace

int32_t MacroIndex(const std::string& name) {
    // The table may have been cleared or refilled by the driver: the index is rebuilt only when
    // its used part no longer ends where the table's names end.
    auto it = gMacroIndex.find(name);
    if (it != gMacroIndex.end() && static_cast<size_t>(it->second) < MacroTable.size() &&
        MacroTable[static_cast<size_t>(it->second)].Name == name)
        return it->second;
    bool indexValid = gMacroUsed <= MacroTable.size() && gMacroIndex.size() == gMacroUsed &&
                      (gMacroUsed == 0 || !MacroTable[gMacroUsed - 1].Name.empty()) &&
                      (gMacroUsed == MacroTable.size() || MacroTable[gMacroUsed].Name.empty()) &&
                      it == gMacroIndex.end();
    if (indexValid) return -1;
    gMacroIndex.clear();
    gMacroUsed = 0;
    for (size_t i = 0; i < MacroTable.size() && !MacroTable[i].Name.empty(); ++i) {
        gMacroIndex.emplace(MacroTable[i].Name, static_cast<int32_t>(i));
        gMacroUsed = i + 1;
    }
    it = gMacroIndex.find(name);
    return it == gMacroIndex.end() ? -1 : it->second;
}

void ResetSymbolIndexes() {
    gLabelSet.clear();
    gLabelSetSize = static_cast<size_t>(-1);
    ++gLabelGeneration;
    gMacroIndex.clear();
    gMacroOverflow.clear();
    gMacroUsed = 0;
    gMacroDefinedPass = 0;
    gMacroDefinedThisPass.clear();
}

// ---------------------------------------------------------------------------------------------
// Adding symbols
// ---------------------------------------------------------------------------------------------

void SkipBankGap() {
    auto skip = [](int32_t& x) {
        for (int k = 0; k < 3; ++k)
            if (BankEnd[k] + 1 <= x && x < BankStart[k + 1]) x = BankStart[k + 1];
    };
    skip(NextVariableAddress);
    skip(CurrentSymbol.FixedAddress);
}

void AddSymbol(uint8_t allocate, const std::string& name, uint8_t storageClass, uint8_t listed) {
    if (CompilePass == 4) return;
    if (CompilePass == 3 && RamBytesUsed + ArrangedRamBytes >= RamLimit) {
        // A DIM's bytes beyond the RAM are counted for its message at its line, and declared all
        // the same, as every later one's: their uses are no further faults, and the compile ends
        // with that one error.
        if (DimRam.active || DimRam.reported) {
            if (DimRam.active && allocate == 1) ++DimRam.refusedBytes;
        } else if (ReportRamTakenByLargestDim()) {
            // Named at the largest DIM's line; declared all the same.
        } else {
            if (RamOverflowReported == 0) {
                MessageList.Clear();
                DiagnosticState.ErrorCount = 1;
                ReportError(0, "Too Many Variables used for the Tarvel18 Hardware");
                RamOverflowReported = 1;
            }
            return;
        }
    }
    std::string entryName = name;
    std::string value = CurrentSymbol.Value;
    if (IsSystemVariable(name)) {
        storageClass = StorageClass::SystemVariable;
    } else {
        switch (storageClass) {
            case 5: case 6: case 19: case 21: case 22: case 29: case 30:
                break;
            default:
                SkipBankGap();
        }
        PrefixShortName(entryName);
        PrefixShortName(value);
    }
    if (entryName.size() > kMaxSymbolNameLength) {
        ReportError(1, "Name '" + name + "' is longer than " + Dec(kMaxSymbolNameLength) +
                           " characters");
        return;
    }
    SymbolEntry e;
    e.Name = entryName;
    e.Value = value.size() > kMaxSymbolNameLength ? value.substr(0, kMaxSymbolNameLength) : value;
    e.Address = static_cast<uint16_t>(allocate == 1 ? NextVariableAddress : CurrentSymbol.FixedAddress);
    e.Type = CurrentSymbol.Type;
    e.Size = static_cast<uint16_t>(CurrentSymbol.Size);
    e.StorageClass = storageClass;
    e.Listed = listed;
    if (!LastDeclared.written.empty() && entryName == LastDeclared.value) {
        e.Written = LastDeclared.written;
        e.Line = CurrentLineNumber;
        e.File = CurrentFileName;
    }
    if (!SymbolTable.Append(std::move(e))) {
        if (SymbolTableOverflowReported == 0 || CompilePass == 3) {
            ReportError(1, "Too many symbols. The compiler's symbol table holds at most " +
                               Dec(kSymbolTableSize) + " entries");
            SymbolTableOverflowReported = 1;
        }
        return;
    }
    if (allocate == 1) ++RamBytesUsed;
}

void AddFixedSymbol(const std::string& name, uint8_t storageClass) {
    if (CompilePass == 4) return;
    SymbolEntry e;
    e.Name = name;
    e.Value = name;
    e.Address = static_cast<uint16_t>(NextVariableAddress);
    e.Type = CurrentSymbol.Type;
    e.Size = static_cast<uint16_t>(CurrentSymbol.Size);
    e.StorageClass = storageClass;
    if (!SymbolTable.Append(std::move(e)) && SymbolTableOverflowReported == 0) {
        ReportError(1, "Too many symbols. The compiler's symbol table holds at most " +
                           Dec(kSymbolTableSize) + " entries");
        SymbolTableOverflowReported = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Labels and macros
// ---------------------------------------------------------------------------------------------

void DefineLabel(const std::string& name) {
    if (CompilePass == 1) {
        if (LabelKnown(name)) {
            DeferredErrors.Add("Error at Line [" + Dec(static_cast<int64_t>(CurrentLineNumber) + 1) +
                               "]\tIn file [" + CurrentFileName +
                               "]\t*** Duplicate Label Name Found ' " + name + "'! ***");
            ++DuplicateLabelCount;
        } else {
            AddLabelName(name);
            gLabelLines.emplace(name, SourceLineIndex);
        }
        return;
    }
    NoteLabelPlaced(name);
    std::string n = name;
    if (FindVariable(0, n)) {
        ReportError(1, "Duplicate LABEL and VARIABLE name found '" + name + "' ");
    } else if (!ReportDeviceBitName(name, "Label") && name.size() > 32) {
        ReportError(1, "LABEL '" + name + "' name is longer than the maximum 32 characters allowed");
    }
}

bool IsLabel(const std::string& name) { return LabelKnown(name); }

bool LabelStandsBefore(const std::string& name) {
    if (CompilePass == 1 || !LabelKnown(name)) return false;
    const auto it = gLabelLines.find(name);
    return it != gLabelLines.end() && it->second <= SourceLineIndex;
}

// A name a declaration is about to take (a variable, one of the bytes XH, XHH, XHHH that a WORD,
// DWORD or FLOAT named X takes with it, a constant's) must be free: an earlier variable or
// constant of that name, or an earlier label, makes this the later of the two, refused here with
// one message at its line. A label that comes later is refused at its own line (DefineLabel
// finds the name taken). Names of array elements ("A#0") are the compiler's own.
bool DeclaredNameTaken(const std::string& name) {
    if (CompilePass == 4 || name.find('#') != std::string::npos) return false;
    std::string n = name;
    if (FindVariable(0, n)) {
        if (!DiagnosticState.LineHasError) ReportError(1, "Duplicate Variable '" + AsDeclared(name) + "' ");
        return true;
    }
    if (LabelStandsBefore(name)) {
        if (!DiagnosticState.LineHasError) ReportError(1, "Duplicate LABEL and VARIABLE name found '" + name + "' ");
        return true;
    }
    // A macro defined before this line: the later of the two is refused, as a MACRO after a
    // variable of its name is (every use of the name would be the macro's or the variable's).
    if (gMacroDefinedPass == CompilePass && gMacroDefinedThisPass.count(name)) {
        if (!DiagnosticState.LineHasError) ReportError(1, "Duplicate Macro and Variable Name found '" + name + "'");
        return true;
    }
    return false;
}

bool FindLabel(uint8_t report, const std::string& name) {
    if (name.empty() || CompilePass == 1) return false;
    if (LabelKnown(name)) {
        // A label named by a statement is a way on from its region (a handler's reach).
        NoteRegionEdge(name);
        return true;
    }
    // A name whose declaration was refused at its line (SYMBOL TB2 = TB of a label) is no
    // further fault where a label is read.
    if (report == 1 && !QuietUseOfRefusedDeclaration(name)) ReportError(1, "Label '" + name + "' not found");
    return false;
}

void DefineMacro(const std::string& name, uint8_t style) {
    if (CompilePass != 1) {
        // A second body of the same name would reach the assembler as two definitions of one
        // macro, which it names only by the parameters it then finds undefined: the later
        // definition is the fault, at its own line.
        if (gMacroDefinedPass != CompilePass) {
            gMacroDefinedPass = CompilePass;
            gMacroDefinedThisPass.clear();
        }
        const bool again = !gMacroDefinedThisPass.insert(name).second;
        std::string n = name;
        if (FindVariable(0, n)) {
            ReportError(1, "Duplicate Macro and Variable Name found '" + name + "'");
        } else if (gMacroOverflow.count(name)) {
            ReportError(1, "Too many macros. At most " + Dec(kMacroTableSize) + " are allowed");
        } else if (again) {
            ReportError(1, "Duplicate Macro Name found '" + name + "'");
        }
        return;
    }
    int32_t at = MacroIndex(name);
    if (at >= 0) {
        MacroTable[static_cast<size_t>(at)].Style = style;
        return;
    }
    if (gMacroUsed >= MacroTable.size()) {
        gMacroOverflow.insert(name);
        return;
    }
    MacroTable[gMacroUsed].Name = name;
    MacroTable[gMacroUsed].Style = style;
    gMacroIndex.emplace(name, static_cast<int32_t>(gMacroUsed));
    ++gMacroUsed;
}

bool MacroDefinedAbove(const std::string& name) {
    return CompilePass == 1 || (gMacroDefinedPass == CompilePass && gMacroDefinedThisPass.count(name) != 0);
}

bool FindMacro(uint8_t report, const std::string& name) {
    CurrentMacroReturnType = 1;
    if (CompilePass == 1 || name.empty()) return false;
    int32_t at = MacroIndex(name);
    if (at >= 0) {
        CurrentMacroReturnType = MacroTable[static_cast<size_t>(at)].ReturnType;
        return true;
    }
    if (report == 1) ReportError(1, "Macro '" + name + "' not found");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Variable lookup and operand classification
// ---------------------------------------------------------------------------------------------

namespace {

// What the label set and the symbol table say of a name: the emitters ask about the same few
// operands several times for every instruction (its bank, its access suffix, whether it is W), so
// the answers for the names asked last are kept. An answer holds while the pass, the label set and
// the table are those it was worked out with.
struct NameFacts {
    bool label = false;   // FindLabel(0, name)
    bool prefixed = false;  // NeedsShortNamePrefix(name)
    int32_t at = -1;      // the table index of the (prefixed) name, or -1
};

struct RememberedName {
    std::string name;
    uint8_t pass = 0;
    uint64_t labels = 0, table = 0;
    NameFacts facts;
};

// A program's code names a few hundred variables, temporaries and labels: the slots are many and
// picked by a hash of every character, so two names of one statement seldom push each other out.
const NameFacts& FactsOfName(const std::string& name) {
    static std::array<RememberedName, 1024> remembered;
    SyncLabelSet();
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    RememberedName& r = remembered[(hash ^ (hash >> 15)) % remembered.size()];
    if (r.name == name && r.pass == CompilePass && r.labels == gLabelGeneration &&
        r.table == SymbolTable.Generation())
        return r.facts;
    r.facts.label = FindLabel(0, name);
    r.facts.prefixed = NeedsShortNamePrefix(name);
    r.facts.at = SymbolTable.Find(r.facts.prefixed ? "_" + name : name);
    r.name = name;
    r.pass = CompilePass;
    r.labels = gLabelGeneration;
    r.table = SymbolTable.Generation();
    return r.facts;
}

}  // namespace

bool FindVariable(uint8_t report, std::string& name) {
    CurrentSymbol.Name.clear();
    const NameFacts& facts = FactsOfName(name);
    const bool prefixed = facts.prefixed;
    const int32_t at = facts.at;
    if (prefixed) name.insert(0, "_");
    bool found = at >= 0;
    if (found) {
        const SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(at)];
        CurrentSymbol.Type = e.Type;
        CurrentSymbol.Size = e.Size;
        CurrentSymbol.Address = e.Address;
        CurrentSymbol.FixedAddress = e.Address;
        CurrentSymbol.StorageClass = e.StorageClass;
        CurrentSymbol.Listed = e.Listed;
        CurrentSymbol.Value = e.Value;
        CurrentSymbol.Name = e.Name;
        // WREG inside a statement that keeps it is the keeper, whatever reads or writes it.
        if ((e.Type == TypeCode::Byte || e.Type == TypeCode::Bit) && RedirectWreg(CurrentSymbol.Value))
            name = CurrentSymbol.Value;
    }
    CurrentSymbol.Index = found ? at : SymbolTable.Count();
    if (!found && report == 1) {
        // A macro's name where a variable is read: the call is what is out of place.
        const std::string written = name.substr(prefixed ? 1 : 0);
        if (CompilePass != 1 && MacroIndex(written) >= 0)
            ReportError(34, written);
        else if (!QuietUseOfRefusedDeclaration(written))
            ReportError(1, " Variable ' " + written + " ' not found");
    }
    return found;
}

int32_t FindVariableIndex(const std::string& name) { return FactsOfName(name).at; }

namespace {

bool IsPartSuffix(const std::string& s) {
    static const std::array<const char*, 11> kParts = {"WORD",  "LOWWORD", "WORD0",    "HIGHWORD",
                                                       "WORD1", "BYTE0",   "LOWBYTE",  "HIGHBYTE",
                                                       "BYTE1", "BYTE2",   "BYTE3"};
    for (const char* p : kParts)
        if (s == p) return true;
    return false;
}

// A part of a number by the suffix (the number's natural size decides HIGHWORD and HIGHBYTE).
uint32_t NumberPart(uint32_t v, const std::string& suffix) {
    if (suffix == "WORD" || suffix == "LOWWORD" || suffix == "WORD0") return v & 0xFFFF;
    if (suffix == "HIGHWORD" || suffix == "WORD1") {
        if (v > 0xFFFFFF) return v >> 16;
        if (v > 0xFFFF) return (v >> 8) & 0xFFFF;
        return v;
    }
    if (suffix == "BYTE0" || suffix == "LOWBYTE") return v & 0xFF;
    if (suffix == "HIGHBYTE") {
        if (v > 0xFFFFFF) return v >> 24;
        if (v > 0xFFFF) return (v >> 16) & 0xFF;
        return (v >> 8) & 0xFF;
    }
    if (suffix == "BYTE1") return (v >> 8) & 0xFF;
    if (suffix == "BYTE2") return (v >> 16) & 0xFF;
    return v >> 24;  // BYTE3
}

void SetConstant(uint32_t v) {
    CurrentSymbol.Type = TypeCode::IntConstant;
    CurrentSymbol.Value = Dec(v);
}

uint32_t FloatPattern(const std::string& value) {
    EncodeFloatConstant(value);
    return (static_cast<uint32_t>(FloatConstantBytes[3]) << 24) |
           (static_cast<uint32_t>(FloatConstantBytes[2]) << 16) |
           (static_cast<uint32_t>(FloatConstantBytes[1]) << 8) |
           static_cast<uint32_t>(FloatConstantBytes[0]);
}

// Bit q of the operand now in CurrentSymbol.
void ApplyBitNumber(uint32_t q) {
    uint8_t t = CurrentSymbol.Type;
    if (t == TypeCode::Bit) {
        ReportErrorCode(71);
        return;
    }
    if (t == TypeCode::IntConstant) {
        uint32_t v = ParseNumber(CurrentSymbol.Value);
        CurrentSymbol.Value = Dec(q < 32 ? (v >> q) & 1u : 0u);
        return;
    }
    if (t == TypeCode::FloatConstant) {
        uint32_t p = FloatPattern(CurrentSymbol.Value);
        SetConstant(q < 32 ? (p >> q) & 1u : 0u);
        return;
    }
    uint32_t limit = t == TypeCode::Byte ? 7 : t == TypeCode::Word ? 15
                     : (t == TypeCode::Dword || t == TypeCode::Float) ? 31 : 0xFFFFFFFF;
    if (q > limit) {
        ReportErrorCode(72);
        return;
    }
    if (t == TypeCode::Word && q >= 8) {
        CurrentSymbol.Value += "H";
        q -= 8;
    } else if (t == TypeCode::Dword || t == TypeCode::Float) {
        if (q >= 24) {
            CurrentSymbol.Value += "HHH";
            q -= 24;
        } else if (q >= 16) {
            CurrentSymbol.Value += "HH";
            q -= 16;
        } else if (q >= 8) {
            CurrentSymbol.Value += "H";
            q -= 8;
        }
    }
    CurrentSymbol.Type = TypeCode::Bit;
    CurrentSymbol.Size = static_cast<int32_t>(q);
}

// A named suffix that is no part name: an integer constant gives the bit number.
bool ConstantBitSuffix(uint8_t report, const std::string& suffix, uint32_t& q) {
    std::string s = suffix;
    if (FindVariable(report, s) && CurrentSymbol.Type == TypeCode::IntConstant) {
        q = ParseNumber(CurrentSymbol.Value);
        return true;
    }
    ReportErrorCode(71);
    return false;
}

// `base` is the variable's name as stored in the table (after PrefixShortName), so that the
// byte names built from it ("_DHH") are the ones the assembler knows.
void PartOfVariable(const std::string& base, const std::string& suffix) {
    uint8_t t = CurrentSymbol.Type;
    auto part = [&](uint8_t type, const std::string& value) {
        CurrentSymbol.Type = type;
        CurrentSymbol.Value = value;
        CurrentSymbol.Size = 0;
    };
    if (t == TypeCode::IntConstant) {
        SetConstant(NumberPart(ParseNumber(CurrentSymbol.Value), suffix));
        return;
    }
    if (t == TypeCode::FloatConstant) {
        EncodeFloatConstant(CurrentSymbol.Value);
        auto b = [](int i) { return static_cast<uint32_t>(FloatConstantBytes[i]); };
        uint32_t v;
        if (suffix == "WORD" || suffix == "LOWWORD" || suffix == "WORD0") v = b(1) * 256 + b(0);
        else if (suffix == "HIGHWORD" || suffix == "WORD1") v = b(3) * 256 + b(2);
        else if (suffix == "BYTE0" || suffix == "LOWBYTE") v = b(0);
        else if (suffix == "HIGHBYTE" || suffix == "BYTE3") v = b(3);
        else if (suffix == "BYTE1") v = b(1);
        else v = b(2);
        SetConstant(v);
        CurrentSymbol.Size = 0;
        return;
    }
    bool isWordSuffix = suffix == "WORD" || suffix == "LOWWORD" || suffix == "WORD0";
    bool isHighWord = suffix == "HIGHWORD" || suffix == "WORD1";
    bool isLowByte = suffix == "BYTE0" || suffix == "LOWBYTE";
    bool wide = t == TypeCode::Dword || t == TypeCode::Float;
    if (t == TypeCode::Bit) {
        ReportErrorCode(71);
    } else if (t == TypeCode::Byte) {
        if (isLowByte) part(TypeCode::Byte, CurrentSymbol.Value);
        else ReportErrorCode(71);
    } else if (t == TypeCode::Word) {
        if (isWordSuffix) part(TypeCode::Word, base);
        else if (isLowByte) part(TypeCode::Byte, CurrentSymbol.Value);
        else if (suffix == "HIGHBYTE") part(TypeCode::Byte, CurrentSymbol.Value + "H");
        else if (suffix == "BYTE1") part(TypeCode::Byte, base + "H");
        else ReportErrorCode(71);
    } else {
        if (isWordSuffix) part(TypeCode::Word, base);
        else if (isHighWord) part(TypeCode::Word, base + "HH");
        else if (isLowByte) part(TypeCode::Byte, CurrentSymbol.Value);
        else if (suffix == "HIGHBYTE") part(TypeCode::Byte, CurrentSymbol.Value + (wide ? "HHH" : "H"));
        else if (suffix == "BYTE1") part(TypeCode::Byte, base + "H");
        else if (suffix == "BYTE2" && wide) part(TypeCode::Byte, base + "HH");
        else if (suffix == "BYTE3" && wide) part(TypeCode::Byte, base + "HHH");
        else ReportErrorCode(71);
    }
}


}  // namespace

namespace {

bool QuotedStringPending() { return QuotedStringRead == 1 && QuotedStringLength > 1; }

// A name with no sign, no part or bit suffix and no number in front: the operand is the name
// whole, a label or a variable.
bool IsPlainName(const std::string& operand) {
    return !operand.empty() && IsIdentifierStart(operand[0]) && operand.find('.') == std::string::npos;
}

// A string variable's name may be followed by "[": the operand is then one of its bytes.
void NoteStringElement(bool numberSuffix) {
    if (CurrentSymbol.Type == TypeCode::String && !numberSuffix && SkipBlanks() == '[')
        CurrentSymbol.Type = TypeCode::ByteArray;
}

}  // namespace

namespace {
void ClassifyText(uint8_t report, const std::string& operand);
}  // namespace

LastClassifiedRecord LastClassified;
LastClassifiedRecord LastDeclared;

std::string AsDeclared(const std::string& name) {
    if (!LastDeclared.written.empty() && name == LastDeclared.value) return LastDeclared.written;
    return name;
}

std::string AsWrittenInSource(const std::string& name) {
    if (!LastClassified.written.empty() && name == LastClassified.value) return LastClassified.written;
    return name;
}

// A sign written on a name ("-B", "~W", and "-(B)" once the pre-scan has taken the brackets out)
// is applied by the statements that read the sign themselves, which hand over the name without
// it. Reaching the classifier it would be dropped, and the operand read as the variable itself:
// it is refused instead. A signed number stays the number, for the readers that look at the sign
// of the text themselves.
void ClassifyOperand(uint8_t report, const std::string& operand) {
    const bool quoted = QuotedStringPending();
    // A function word that reaches the classifier stands where its statement reads one word, which
    // a call is not: it is refused, not taken for the placeholder the device set-up enters for some
    // function names (a BYTE at address 0: INC ABS stepped that byte) nor for an unknown variable.
    std::string upper = operand;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (report != 0 && !quoted && IsPlainName(operand) && IsFunctionWord(upper)) {
        std::string name = operand;
        const bool variable = FindVariable(0, name) && !IsBuiltInFunctionName(operand);
        if (!variable) {
            ReportErrorCode(68);
            CurrentSymbol.Type = TypeCode::None;
            CurrentSymbol.Value = operand;
            LastClassified = LastClassifiedRecord();
            return;
        }
    }
    ClassifyText(report, operand);
    LastClassified.written = quoted ? std::string() : operand;
    LastClassified.value = CurrentSymbol.Value;
    if (report == 0 || quoted || operand.size() < 2 || (operand[0] != '-' && operand[0] != '~')) return;
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant:
        case TypeCode::None:
            return;
        default:
            if (DiagnosticState.LineHasError == 0) ReportError(21, operand);
            CurrentSymbol.Type = TypeCode::None;
    }
}

namespace {

void ClassifyText(uint8_t report, const std::string& operand) {
    // Nothing of the operand classified before may stand for this one: an empty or unknown
    // operand left the last one's type and value in place, and a statement read them as its own
    // (INC alone stepped the previous statement's variable; CALL of an unknown name called the
    // last constant's value as an address).
    CurrentSymbol.Type = TypeCode::None;
    CurrentSymbol.Value = operand;
    CurrentSymbol.Size = 0;
    if (QuotedStringPending()) {
        CurrentSymbol.Type = TypeCode::QuotedString;
        CurrentSymbol.Value = LineScanState.WordBuffer;
        CurrentSymbol.Size = QuotedStringLength;
        QuotedStringRead = 0;
        return;
    }
    // Most operands are plain names: they need none of the number and suffix work below.
    if (IsPlainName(operand)) {
        if (FactsOfName(operand).label) {
            CurrentSymbol.Type = TypeCode::Label;
            CurrentSymbol.Value = operand;
            CurrentSymbol.Size = 0;
            return;
        }
        std::string b = operand;
        if (FindVariable(report, b)) NoteStringElement(false);
        return;
    }
    std::string text = operand;
    if (!text.empty() && (text[0] == '-' || text[0] == '~')) text.erase(0, 1);
    if (text.empty()) return;

    // A decimal number with an exponent, "2E3" and "2.E3" included, is a floating constant; one
    // whose exponent lacks its digits is no number at all.
    if (const size_t mark = DecimalExponentMark(text); mark != std::string::npos) {
        if (!IsCompleteExponent(text, mark)) {
            if (report) ReportError(1, "Malformed number '" + text + "'");
            CurrentSymbol.Type = TypeCode::IntConstant;
            CurrentSymbol.Value = "0";
            CurrentSymbol.Size = 0;
            return;
        }
        CurrentSymbol.Type = TypeCode::FloatConstant;
        CurrentSymbol.Value = operand;
        CurrentSymbol.Size = 0;
        return;
    }
    // A look ahead (report 0) at "30-2" sees no number and says nothing: the expression reader
    // takes the number and the sign apart.
    if (IsNumberStart(text[0]) && text[0] != '"' && !WellFormedNumber(text)) {
        if (report != 0) ReportError(1, "Malformed number '" + text + "'");
        CurrentSymbol.Type = TypeCode::IntConstant;
        CurrentSymbol.Value = "0";
        CurrentSymbol.Size = 0;
        return;
    }
    size_t dot = text.find('.');
    if ((IsNumberStart(text[0]) || text[0] == '.') &&
        !(dot != std::string::npos && dot + 1 < text.size() && IsIdentifierStart(text[dot + 1]))) {
        // "1.5", ".5", "2." and "$FF.0": floating constants.
        if (dot != std::string::npos) {
            CurrentSymbol.Type = TypeCode::FloatConstant;
            CurrentSymbol.Value = operand;
            CurrentSymbol.Size = 0;
            return;
        }
    }
    std::string base = dot == std::string::npos ? text : text.substr(0, dot);
    std::string suffix;
    bool nameSuffix = false, numberSuffix = false;
    size_t suffixEnd = text.size();
    if (dot != std::string::npos && dot + 1 < text.size()) {
        char s0 = text[dot + 1];
        if (IsNumberStart(s0) || IsIdentifierStart(s0)) {
            numberSuffix = IsNumberStart(s0);
            nameSuffix = !numberSuffix;
            suffixEnd = dot + 1;
            while (suffixEnd < text.size() && IsIdentifierChar(text[suffixEnd])) ++suffixEnd;
            suffix = text.substr(dot + 1, suffixEnd - dot - 1);
        }
    }
    // A bit number or a part names the one place the operand is: text after it ("PORTB.2.5",
    // "W.HIGHBYTE.3") belongs to no operand. Read up to its first part, HIGH PORTB.2.5 drove
    // PORTB.2 in silence.
    if (suffixEnd < text.size()) {
        if (report != 0) ReportStrayText(text.substr(suffixEnd));
        return;
    }

    if (FindLabel(0, base)) {
        CurrentSymbol.Type = TypeCode::Label;
        CurrentSymbol.Value = base;
        CurrentSymbol.Size = 0;
        return;
    }

    if (nameSuffix && IsNumberStart(base[0])) {
        uint32_t v = ParseNumber(base);
        if (IsPartSuffix(suffix)) {
            SetConstant(NumberPart(v, suffix));
            return;
        }
        uint32_t q = 0;
        if (!ConstantBitSuffix(report, suffix, q)) return;
        SetConstant(v);
        ApplyBitNumber(q);
        return;
    }

    if (nameSuffix) {
        std::string b = base;
        if (!FindVariable(report, b)) {
            if (report == 1) return;
        }
        uint8_t t = CurrentSymbol.Type;
        if (t == TypeCode::String || t == TypeCode::ByteArray || t == TypeCode::WordArray) {
            ReportErrorCode(71);
            return;
        }
        if (IsPartSuffix(suffix)) {
            // The parts are named from the base as the table stores it: a one-letter name has
            // its "_" by now, and every statement that lists such a part meets here.
            PartOfVariable(b, suffix);
            return;
        }
        uint32_t q = 0;
        if (!ConstantBitSuffix(report, suffix, q)) return;
        std::string b2 = base;
        FindVariable(report, b2);
        ApplyBitNumber(q);
        return;
    }

    // No suffix, or a bit-number suffix.
    if (IsNumberStart(base[0])) {
        SetConstant(ParseNumber(base));
    } else if (IsIdentifierStart(base[0])) {
        std::string b = base;
        if (FindVariable(report, b)) NoteStringElement(numberSuffix);
    } else {
        return;
    }
    if (numberSuffix) ApplyBitNumber(ParseNumber(suffix));
}

}  // namespace

namespace {

// AddressOf of a plain name, from what FactsOfName says of it. The record keeps what the full
// classification would put back, and gets what it would leave: the lookup's index, fixed address,
// storage class and listing flag, and the scan past the blanks after a string's name. A label, or
// a name not in the table, gives the address the record already holds.
uint32_t PlainNameAddress(const NameFacts facts) {
    if (facts.label) return static_cast<uint32_t>(CurrentSymbol.Address);
    const int32_t at = facts.at;
    if (at < 0) {
        CurrentSymbol.Index = SymbolTable.Count();
        return static_cast<uint32_t>(CurrentSymbol.Address);
    }
    const SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(at)];
    CurrentSymbol.Index = at;
    CurrentSymbol.FixedAddress = e.Address;
    CurrentSymbol.StorageClass = e.StorageClass;
    CurrentSymbol.Listed = e.Listed;
    if (e.Type == TypeCode::String) SkipBlanks();
    return e.Address;
}

}  // namespace

bool PlainVariableAddress(const std::string& name, uint32_t& address) {
    const NameFacts facts = FactsOfName(name);
    if (facts.at < 0) return false;
    if (QuotedStringPending()) QuotedStringRead = 0;
    address = PlainNameAddress(facts);
    return true;
}

uint32_t AddressOf(const std::string& name) {
    // A plain name is looked up directly.
    if (IsPlainName(name)) {
        if (QuotedStringPending()) QuotedStringRead = 0;
        return PlainNameAddress(FactsOfName(name));
    }
    uint8_t type = CurrentSymbol.Type;
    int32_t address = CurrentSymbol.Address, size = CurrentSymbol.Size;
    std::string symName = CurrentSymbol.Name, value = CurrentSymbol.Value;
    // The address of a name is never that of the quoted text the scanner has read: classified
    // with the text pending, the name was taken for the text and its address was a stale one
    // (after an item indexed by WREG, the Movwf TBLPTRH of a quoted text that followed was left
    // out as a store into W). The pending text ends here as it did (a statement that wants it
    // has classified it before it writes code).
    if (QuotedStringPending()) QuotedStringRead = 0;
    ClassifyOperand(0, name);
    uint32_t a = static_cast<uint32_t>(CurrentSymbol.Address);
    CurrentSymbol.Type = type;
    CurrentSymbol.Address = address;
    CurrentSymbol.Size = size;
    CurrentSymbol.Name = symName;
    CurrentSymbol.Value = value;
    return a;
}

bool InSameBank(const std::string& first, const std::string& second) {
    if (SingleBankModel) return true;
    uint32_t a = AddressOf(first), b = AddressOf(second);
    uint32_t end = static_cast<uint32_t>(AccessRamEnd);
    uint32_t l = 0xFFFu - (0xFFu - end);
    bool aLow = a <= end, bLow = b <= end, aHigh = a >= l, bHigh = b >= l;
    if ((aLow && bLow) || (aHigh && bHigh) || (aLow && bHigh) || (aHigh && bLow)) return true;
    auto bankOf = [&](uint32_t x) -> int {
        if (static_cast<int32_t>(x) >= RamStart && x <= end) return 7;
        for (int k = 0; k < kBankCount; ++k)
            if (static_cast<int32_t>(x) >= BankStart[k] && static_cast<int32_t>(x) <= BankEnd[k]) return k + 1;
        return 0;
    };
    int ba = bankOf(a), bb = bankOf(b);
    return ba != 0 && ba == bb;
}

bool CheckDuplicateVariable(const std::string& name) {
    std::string n = name;
    if (FindVariable(0, n)) {
        ReportError(1, "Duplicate Variable '" + AsDeclared(name) + "' ");
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Temporaries held across a call
// ---------------------------------------------------------------------------------------------
//
// Temporaries are taken by depth: the next statement, and the code a subroutine runs, take
// "KVP#VAR0" (or "_ST_STRE_1") again. A statement that holds one across code it compiles inside
// itself (a SELECT's selector across its CASE bodies, a statement's value across the use of a
// macro, a macro's computed parameters until its body reads them) loses it when that code calls a
// subroutine: the subroutine's statements take the same depths, wherever its code stands and
// however it is reached (GOSUB, ON GOSUB, CALL, RCALL, a GOTO from one subroutine into another).
// So every call notes the places where the temporaries it is compiled under were taken, and from
// the next pass on the temporary taken at such a place is one of its own for the whole pass
// ("KVK#VAR", "_ST_STRK_"): nothing else names it, so no code the call runs can write it. The
// first two passes record; the third and the last decide from their record alone, so that the
// temporaries they take are the ones RAM was arranged for, and the third reports a call under a
// shared temporary that the record missed (an internal error at its line, never a value lost in
// silence).

namespace {

struct HeldAcrossCallRecord {
    // The place each live temporary was taken at, by its depth (-1: not a place of this
    // statement's, below a macro body's base).
    std::vector<int64_t> tempPlaces, stringPlaces;
    // Places whose temporary a call was compiled under, in the first two passes.
    std::unordered_set<int64_t> heldTemps, heldStrings;
    // This pass's own temporaries, by place.
    std::unordered_map<int64_t, int32_t> keptTemps, keptStrings;
    bool limitReported = false;
};
HeldAcrossCallRecord gHeldAcrossCall;

// The place a temporary is taken at: the source line, the column the statement's reading has
// reached and the depth. The same place taken twice in a statement is at the same depth, so the
// first was given back before the second was taken. In a macro body the depth counts from the
// body's base, which the passes raise as they learn the uses: a body's SELECT held across a call
// in its CASE is the same place in every pass.
int64_t TemporaryPlace(int32_t depth, int32_t base) {
    depth -= base;
    return (static_cast<int64_t>(SourceLineIndex) << 32) | (static_cast<int64_t>(LineScanState.Pos & 0xFFFFFF) << 8) |
           static_cast<int64_t>(depth & 0xFF);
}

void SetPlace(std::vector<int64_t>& places, int32_t depth, int64_t place) {
    if (depth < 0) return;
    if (places.size() <= static_cast<size_t>(depth)) places.resize(static_cast<size_t>(depth) + 1, -1);
    places[static_cast<size_t>(depth)] = place;
}

// The number of this pass's own temporary for `place`, or -1 when the place's temporary is the
// shared one of its depth.
int32_t KeptNumber(std::unordered_map<int64_t, int32_t>& kept, const std::unordered_set<int64_t>& held,
                   int64_t place) {
    if (CompilePass < 2 || held.count(place) == 0) return -1;
    const auto it = kept.find(place);
    if (it != kept.end()) return it->second;
    const int32_t n = static_cast<int32_t>(kept.size());
    kept.emplace(place, n);
    return n;
}

void MarkHeld(const std::vector<int64_t>& places, std::unordered_set<int64_t>& held,
              const std::unordered_map<int64_t, int32_t>& kept, int32_t depth, const char* what) {
    for (int32_t k = 0; k < depth && static_cast<size_t>(k) < places.size(); ++k) {
        const int64_t place = places[static_cast<size_t>(k)];
        if (place < 0) continue;
        if (CompilePass <= 2) {
            held.insert(place);
        } else if (CompilePass == 3 && kept.count(place) == 0) {
            ReportError(1, std::string("Internal error: a call is compiled while a ") + what +
                               " of the statement around it is held in a shared temporary. Please report the "
                               "program that caused it");
            return;
        }
    }
}

}  // namespace

void NoteTemporariesHeldAcrossCall(int32_t temps, int32_t strings) {
    ++SubroutineReachesCompiled;
    MarkHeld(gHeldAcrossCall.tempPlaces, gHeldAcrossCall.heldTemps, gHeldAcrossCall.keptTemps, temps, "value");
    MarkHeld(gHeldAcrossCall.stringPlaces, gHeldAcrossCall.heldStrings, gHeldAcrossCall.keptStrings, strings,
             "string");
}

void ForgetTemporaryPlaces() {
    gHeldAcrossCall.tempPlaces.clear();
    gHeldAcrossCall.stringPlaces.clear();
}

namespace {
void StartSystemAreaWatch();  // below, with the watch
}  // namespace

void StartTemporariesPass() {
    StartSystemAreaWatch();
    if (CompilePass <= 1) gHeldAcrossCall = HeldAcrossCallRecord();
    ForgetTemporaryPlaces();
    gHeldAcrossCall.keptTemps.clear();
    gHeldAcrossCall.keptStrings.clear();
    gHeldAcrossCall.limitReported = false;
}

std::string PushTempString(uint16_t size) {
    int32_t savedNext = NextVariableAddress;
    uint8_t type = CurrentSymbol.Type;
    int32_t savedSize = CurrentSymbol.Size;
    std::string value = CurrentSymbol.Value, word = LineScanState.WordBuffer;
    const int64_t place = TemporaryPlace(TempStringCounter, MacroBodyBase(false));
    SetPlace(gHeldAcrossCall.stringPlaces, TempStringCounter, place);
    const int32_t kept = KeptNumber(gHeldAcrossCall.keptStrings, gHeldAcrossCall.heldStrings, place);
    ++TempStringCounter;
    // A hardware handler's statements build their strings in temporaries of their own: the
    // interrupted statement may be halfway through one of the program's (the context keeps the
    // work registers, not these buffers). A kept one is its statement's alone already.
    // A subroutine the handler calls, wherever it stands, is the handler's code too.
    const std::string owner = InHighIntSection == 1 ? "H"
                              : InLowIntSection == 1 ? "L"
                              : InPlainContext == 1  ? "P"
                                                     : HandlerStringOwner();
    std::string name = kept >= 0 ? "_ST_STRK_" + Dec(kept + 1) : "_ST_STRE_" + owner + Dec(TempStringCounter);
    std::string n = name;
    if (FindVariable(0, n)) {
        SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(CurrentSymbol.Index)];
        if (e.Size < size) {
            RamBytesUsed += size - e.Size;
            e.Size = size;
        }
    } else {
        RamBytesUsed += size - 1;
        ++NextVariableAddress;
        CurrentSymbol.Type = TypeCode::String;
        CurrentSymbol.Value = name;
        CurrentSymbol.Size = size;
        AddSymbol(1, name, StorageClass::TempString, 1);
    }
    NextVariableAddress = savedNext;
    CurrentSymbol.Type = type;
    CurrentSymbol.Size = savedSize;
    CurrentSymbol.Value = value;
    LineScanState.WordBuffer = word;
    return name;
}

void PopTempString() {
    if (TempStringCounter > 0) --TempStringCounter;
}

// ---------------------------------------------------------------------------------------------
// Compiler system variables
// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& SystemVariableNames() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> s = {
            "GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "GENL", "GEN2L", "GPR", "GEN4",
            "GEN4H", "BPF", "BPFH", "RPFH", "PPZ", "PPZH", "PPZHH", "PPZHHH", "_GLCD_XPOS",
            "_GLCD_FONT", "_GLCD_FLAG", "_GLCD_YPOS", "_AEXP", "_BEXP", "_SIGN", "_FP_FLAGS",
            "_FP_TEMP", "_FP_TEMPB0", "KVP#RND", "KVP#RNDH", "_GLCD_YPOS#TEMP", "_PFONT#HT",
            "_PSHIFT#LEFT", "_PPRINT#DATA", "_PPRINT#TEMP2", "_PPRINT#TEMP3", "_PCHAR#DATA",
            "_PCHAR#DATAH", "_PCHAR#DATAHH", "_PCHAR#DATAHHH", "_OVERWRITE#MASK",
            "_OVERWRITE#MASKH", "_OVERWRITE#MASKHH", "_OVERWRITE#MASKHHH", "_PFONT_TBL#ADDRS",
            "_PFONT_TBL#ADDRSH", "_PFONT_CHR#ADDRS", "CSTR#CT", "_PFONT_CHR#ADDRSH"};
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (int i = 0; i <= 12; ++i)
            for (const char* p : parts) s.push_back("PP" + std::to_string(i) + p);
        for (const char* stem : {"KVP#VAR", "KVL#VAR"})
            for (int i = 0; i <= 6; ++i)
                for (const char* p : parts) s.push_back(stem + std::to_string(i) + p);
        for (const char* stem : {"PP_AARG", "PP_BARG", "PP_CARG"})
            for (const char* p : parts) s.push_back(std::string(stem) + p);
        for (int i = 8; i <= 15; ++i) s.push_back("SP#P" + std::to_string(i));
        return s;
    }();
    return kNames;
}

bool IsSystemVariable(const std::string& name) {
    static const std::unordered_set<std::string> kNames(SystemVariableNames().begin(), SystemVariableNames().end());
    return kNames.count(name) != 0;
}

void NoteUsedSystemVariable(const std::string& name) {
    NoteRegionUse(name);
    platform::TextList* list = InHighIntSection == 1 ? &HighIntSystemVars
                               : InLowIntSection == 1 ? &LowIntSystemVars
                               : InPlainContext == 1  ? &PlainIntSystemVars
                                                      : nullptr;
    if (!list) return;
    auto it = std::lower_bound(list->lines.begin(), list->lines.end(), name);
    if (it == list->lines.end() || *it != name) list->lines.insert(it, name);
}

namespace {

// The access RAM's system area in the pass that reports: the statement whose new work variable
// first made the area outgrow its bytes. The arrangement at the start of the last pass finds the
// same bytes (that pass makes none of its own), and stopped the compile with no line.
struct SystemAreaWatch {
    int32_t pass = -1;
    bool counted = false;
    int32_t used = 0;
    bool crossed = false;
    bool reported = false;  // or left to another message
    std::string file;
    int32_t line = 0;
    std::string advice;
};
SystemAreaWatch gSystemArea;

// Every pass starts it anew (a compile after one stopped in the same process too).
void StartSystemAreaWatch() {
    gSystemArea = SystemAreaWatch();
    gSystemArea.pass = CompilePass;
}

SystemAreaWatch& SystemArea() {
    if (gSystemArea.pass != CompilePass) StartSystemAreaWatch();
    return gSystemArea;
}

int32_t SystemAreaAvailable() { return AccessRamEnd - RamStart + 1; }

// A new byte of the area, just added to the table.
void NoteSystemAreaByte() {
    if (CompilePass != 3) return;
    SystemAreaWatch& w = SystemArea();
    if (!w.counted) {
        w.counted = true;
        w.used = SystemAreaBytesDeclared();
        // Declarations alone (SYSTEM variables) filled it: no statement took the byte.
        if (w.used - 1 > SystemAreaAvailable()) w.crossed = w.reported = true;
    } else {
        ++w.used;
    }
    if (w.crossed || w.used <= SystemAreaAvailable()) return;
    w.crossed = true;
    w.file = CurrentFileName;
    w.line = CurrentLineNumber;
}

}  // namespace

void NoteSystemAreaLimitReported() { SystemArea().reported = true; }

void ExplainSystemAreaCrossing(const std::string& advice) {
    SystemAreaWatch& w = SystemArea();
    if (w.crossed && !w.reported && w.advice.empty() && w.file == CurrentFileName && w.line == CurrentLineNumber)
        w.advice = advice;
}

void ReportSystemAreaCrossing() {
    SystemAreaWatch& w = SystemArea();
    if (!w.crossed || w.reported) return;
    w.reported = true;
    if (ErrorReportedAtLine(w.file, w.line + 1)) return;
    ReportErrorAtLine(w.file, w.line,
                      "Too many Compiler System variables. " + Dec(SystemAreaAvailable()) + " available. " +
                          Dec(SystemAreaBytesDeclared()) + " used. " +
                          (w.advice.empty() ? "This statement took the first of the compiler's work variables that "
                                              "do not fit in the access RAM: work parts of the program's longest "
                                              "expressions out into variables of your own"
                                            : w.advice));
}

void UseSystemVariableOfType(const std::string& name, uint8_t typeCode) {
    // Nearly every call names a variable that stands already: no symbol is made, and of what a
    // look-up leaves in CurrentSymbol only the entry's index, storage class, listing and fixed
    // address outlast the call (its name, value, type, size and address are put back below).
    const int32_t at = FindVariableIndex(name);
    if (at >= 0) {
        if (IsSystemVariable(name)) NoteUsedSystemVariable(name);
        const SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(at)];
        CurrentSymbol.FixedAddress = e.Address;
        CurrentSymbol.StorageClass = e.StorageClass;
        CurrentSymbol.Listed = e.Listed;
        CurrentSymbol.Index = at;
        // A name that stands already (PP7 as one byte of an expression) gains the higher bytes of
        // this wider use now.
        if (typeCode != 0) UseSystemVariableBytes(name, typeCode);
        return;
    }
    int32_t size = CurrentSymbol.Size, address = CurrentSymbol.Address;
    uint8_t type = CurrentSymbol.Type;
    std::string value = CurrentSymbol.Value, symName = CurrentSymbol.Name;
    CurrentSymbol.Value = name;
    if (IsSystemVariable(name)) NoteUsedSystemVariable(name);
    CurrentSymbol.Type = typeCode;
    // A new name: the look-up finds nothing and leaves the index the new entry takes. Its higher
    // bytes are its caller's to make (with their own types).
    std::string n = name;
    FindVariable(0, n);
    CurrentSymbol.Value = name;
    AddSymbol(1, name, StorageClass::SystemVariable, 0);
    ++NextVariableAddress;
    if (!IsHandlerSaveCopy(name)) NoteSystemAreaByte();
    CurrentSymbol.Value = value;
    CurrentSymbol.Name = symName;
    CurrentSymbol.Address = address;
    CurrentSymbol.Type = type;
    CurrentSymbol.Size = size;
}

void UseSystemVariable(const std::string& name) {
    UseSystemVariableOfType(name, 0);
    // The KS0108's text position is a column and a page in RAM: every byte PRINT draws goes to
    // that page, whatever page a PLOT, LCDWRITE or LCDREAD left the controller on.
    if (name == "_GLCD_XPOS" && LibrarySettings.LcdType == 1) UseSystemVariableOfType("_GLCD_YPOS", 0);
}

std::vector<const char*> ByteNameSuffixes(uint8_t type) {
    if (type == TypeCode::Word) return {"H"};
    if (type == TypeCode::Dword || type == TypeCode::Float) return {"H", "HH", "HHH"};
    return {};
}

void UseSystemVariableBytes(const std::string& name, uint8_t typeCode) {
    UseSystemVariable(name);
    for (const char* suffix : ByteNameSuffixes(typeCode)) UseSystemVariable(name + suffix);
}

void UseSystemVariables(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}

// ---------------------------------------------------------------------------------------------
// Expression temporaries
// ---------------------------------------------------------------------------------------------

namespace {
std::string PushTemporary(const char* prefix, int32_t& counter, uint8_t typeCode) {
    uint8_t type = CurrentSymbol.Type;
    int32_t size = CurrentSymbol.Size;
    std::string value = CurrentSymbol.Value;
    CurrentSymbol.Type = typeCode;
    std::string name = prefix + Dec(counter);
    struct Part {
        const char* suffix;
        uint8_t type;
    };
    std::vector<Part> parts = {{"", typeCode}};
    for (const char* suffix : ByteNameSuffixes(typeCode)) parts.push_back({suffix, TypeCode::Byte});
    for (const Part& p : parts) {
        std::string partName = name + p.suffix;
        std::string n = partName;
        if (!FindVariable(0, n)) {
            CurrentSymbol.Value = partName;
            if (p.type == 0)
                UseSystemVariable(partName);
            else
                UseSystemVariableOfType(partName, p.type);  // moves NextVariableAddress on
        } else {
            // The temporary is of the type asked for now, whatever an earlier statement took it
            // as: a reader of its type (INTTOFIX8_8 wants a WORD target) saw a BYTE
            // KVP#VAR0 of an earlier line and refused it.
            if (p.suffix[0] == '\0') {
                const int32_t at = SymbolTable.Find(partName);
                if (at >= 0) SymbolTable.Entries[static_cast<size_t>(at)].Type = typeCode;
            }
        }
        // Noted also when the pass takes it first: a handler that takes a temporary before any other
        // statement of the pass left it out of its context's save in that pass.
        NoteUsedSystemVariable(partName);
    }
    ++counter;
    CurrentSymbol.Type = type;
    CurrentSymbol.Size = size;
    CurrentSymbol.Value = value;
    return name;
}
}  // namespace

std::string PushTempVariable(uint8_t typeCode) {
    const int64_t place = TemporaryPlace(TempVariableCounter, MacroBodyBase(true));
    SetPlace(gHeldAcrossCall.tempPlaces, TempVariableCounter, place);
    int32_t kept = KeptNumber(gHeldAcrossCall.keptTemps, gHeldAcrossCall.heldTemps, place);
    std::string name;
    if (kept < 0) {
        name = PushTemporary("KVP#VAR", TempVariableCounter, typeCode);
    } else {
        const int32_t before = SystemAreaBytesDeclared();
        name = PushTemporary("KVK#VAR", kept, typeCode);
        ++TempVariableCounter;
        // One that made the compiler system variables outgrow their area is named at its line: the
        // compile would otherwise stop with no line to look at.
        const int32_t available = AccessRamEnd - RamStart + 1, used = SystemAreaBytesDeclared();
        if (CompilePass == 3 && used > before && used > available && !gHeldAcrossCall.limitReported) {
            gHeldAcrossCall.limitReported = true;
            NoteSystemAreaLimitReported();
            ReportError(1, "Too many Compiler System variables. " + Dec(available) + " available. " + Dec(used) +
                               " used. A value held across a subroutine call (a SELECT's selector, a value around a "
                               "macro) keeps a temporary to itself: work the value out into a variable first");
        }
    }
    NoteTemporaryTaken(name, typeCode);
    return name;
}

std::string PushLoopTempVariable(uint8_t typeCode, bool kept) {
    if (kept) return PushTemporary("KVL#GVAR", KeptLoopTempCounter, typeCode);
    return PushTemporary("KVL#VAR", LoopTempVariableCounter, typeCode);
}

int32_t SystemAreaBytesDeclared() {
    int32_t bytes = 0;
    for (const SymbolEntry& e : SymbolTable.Entries)
        if ((e.StorageClass == StorageClass::SystemVariable && !IsHandlerSaveCopy(e.Name)) ||
            e.StorageClass == StorageClass::DeclaredSystem)
            ++bytes;
    return bytes;
}

void PopTempVariable() {
    --TempVariableCounter;
    NoteTemporaryReleased(TempVariableCounter);
    if (TempVariableCounter < -1) {
        ReportError(1, "Compiler's internal STACK underflow. Please contact support@tarvel18.com");
        TempVariableCounter = 0;
    }
}

// A name the device description gives a register bit ("OV = 3") keeps that meaning in the
// assembler text: a variable or alias of that name is written with an '_' in front, as a
// one-letter name is (C, Z, N are such bits too), so `BSF STATUS,OV` still sets bit 3.
bool NeedsShortNamePrefix(const std::string& name) {
    return (name.size() == 1 && IsIdentifierStart(name[0]) && !FindLabel(0, name)) ||
           (name.size() >= 2 && name[1] == '#') || (name.size() >= 2 && IsDeviceBitName(name));
}

void PrefixShortName(std::string& name) {
    if (NeedsShortNamePrefix(name)) name.insert(0, "_");
}

}  // namespace compiler
