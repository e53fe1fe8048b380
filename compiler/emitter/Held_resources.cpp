// The record of what each part of a statement holds (see Held_resources.h).
#include "compiler/emitter/Held_resources.h"

#include <cctype>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/library/Library_18_effects.h"

namespace compiler {

namespace {

struct Hold {
    Resource r;
    int32_t depth;      // the part that holds it
    std::string what;   // what for
    bool kept = false;  // a keep inside has saved it
    bool open = true;
    std::string loadedBy;  // the LFSR that set the pointer before the hold (the holder may repeat it)
};

struct Record {
    int32_t depth = 0;                 // parts open inside the statement
    std::string part = "the statement";  // the innermost part, for messages
    int32_t partTemporaries = 0;       // the temporaries' counter when the innermost part opened
    std::vector<Hold> holds;
};
Record gRecord;
// The temporaries taken, by their place on the temporaries' stack: name and type.
std::vector<std::pair<std::string, uint8_t>> gTemporaries;
// The last LFSR line of FSR0, FSR1 and FSR2.
std::string gLastLfsr[3];

uint32_t Bit(Resource r) { return 1u << static_cast<unsigned>(r); }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The register a file operand names, as a resource bit; 0 for any other name.
uint32_t RegisterBit(const std::string& operand) {
    const std::string n = Upper(operand);
    if (n == "FSR0L" || n == "FSR0H") return Bit(Resource::Fsr0);
    if (n == "FSR1L" || n == "FSR1H") return Bit(Resource::Fsr1);
    if (n == "FSR2L" || n == "FSR2H") return Bit(Resource::Fsr2);
    if (n == "WREG") return Bit(Resource::W);
    if (n == "BSR") return Bit(Resource::Bank);
    if (n == "PRODL" || n == "PRODH") return Bit(Resource::Prod);
    if (n == "TBLPTRL" || n == "TBLPTRH" || n == "TBLPTRU") return Bit(Resource::Tblptr);
    return 0;
}

// The indirect operands that move their pointer: POSTINC0, POSTDEC0 and PREINC0 move FSR0.
uint32_t MovedPointerBit(const std::string& operand) {
    const std::string n = Upper(operand);
    for (const char* prefix : {"POSTINC", "POSTDEC", "PREINC"}) {
        const std::string p = prefix;
        if (n.size() == p.size() + 1 && n.compare(0, p.size(), p) == 0) {
            if (n.back() == '0') return Bit(Resource::Fsr0);
            if (n.back() == '1') return Bit(Resource::Fsr1);
            if (n.back() == '2') return Bit(Resource::Fsr2);
        }
    }
    return 0;
}

std::vector<std::string> Operands(const std::string& field) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : field) {
        if (c == ';') break;
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ' && c != '\t') {
            cur += c;
        }
    }
    if (!cur.empty() || !out.empty()) out.push_back(cur);
    return out;
}

// The name of a two-byte register without its "L" or "H": FSR0, FSR1, FSR2, PROD.
std::string PairBase(Resource r) {
    switch (r) {
        case Resource::Fsr0: return "FSR0";
        case Resource::Fsr1: return "FSR1";
        case Resource::Fsr2: return "FSR2";
        default: return "PROD";
    }
}

// The registers a call of `label` leaves changed: W always, and what the library routine of that
// label declares (nothing more for a label of the program).
uint32_t CallWrites(const std::string& label) {
    uint32_t bits = Bit(Resource::W);
    const Changes* c = DeclaredChanges(label.data(), label.size());
    if (c == nullptr) return bits;
    if (c->Bits & Leaves::Fsr0) bits |= Bit(Resource::Fsr0);
    if (c->Bits & Leaves::Fsr1) bits |= Bit(Resource::Fsr1);
    if (c->Bits & Leaves::Fsr2) bits |= Bit(Resource::Fsr2);
    if (c->Bits & Leaves::Tblptr) bits |= Bit(Resource::Tblptr);
    if (c->Bits & Leaves::Prod) bits |= Bit(Resource::Prod);
    if (c->Bits & Leaves::Bank) bits |= Bit(Resource::Bank);
    return bits;
}

// The label a call line names ("NOP;@USE@_CALL label", "\tF@Call label", "\tRCALL label").
std::string CalledLabel(const std::string& line) {
    size_t at = line.rfind(' ');
    if (at == std::string::npos) at = line.rfind('\t');
    return at == std::string::npos ? std::string() : TrimBlanks(line.substr(at + 1));
}

void ReportClash(const std::string& detail) {
    if (CompilePass != 4) return;
    ReportEmissionError(1, "Internal error: " + detail + ". Please report the program that caused it");
}

}  // namespace

const char* ResourceName(Resource r) {
    switch (r) {
        case Resource::Fsr0: return "FSR0";
        case Resource::Fsr1: return "FSR1";
        case Resource::Fsr2: return "FSR2";
        case Resource::W: return "W";
        case Resource::Bank: return "the selected bank";
        case Resource::Prod: return "PROD";
        case Resource::Tblptr: return "TBLPTR";
    }
    return "";
}

bool HasDestinationOperand(const std::string& m) {
    static const char* const kWithDestination[] = {"movf",  "addwf", "addwfc", "andwf",  "iorwf", "xorwf", "subwf",
                                                   "subwfb", "subfwb", "rlcf",  "rlncf",  "rrcf",  "rrncf", "comf",
                                                   "incf",  "decf",  "swapf", "decfsz", "incfsz", "dcfsnz", "infsnz"};
    for (const char* d : kWithDestination)
        if (m == d) return true;
    return false;
}

uint32_t ResourcesWrittenBy(const std::string& line) {
    // Calls and jumps to the library: W comes back as the routine leaves it, and what the routine
    // declares it changes.
    if (line.rfind("NOP;", 0) == 0) return line.find("CALL") != std::string::npos ? CallWrites(CalledLabel(line)) : 0;
    if (line.empty() || line[0] != '\t') return 0;
    size_t i = 1;
    std::string m;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') m += line[i++];
    m = Lower(m);
    const std::vector<std::string> ops = Operands(line.substr(i));
    uint32_t moved = 0;
    for (const std::string& op : ops) moved |= MovedPointerBit(op);
    const auto op = [&](size_t k) { return k < ops.size() ? ops[k] : std::string(); };
    if (m == "lfsr") {
        const std::string n = op(0);
        if (n == "0") return Bit(Resource::Fsr0);
        if (n == "1") return Bit(Resource::Fsr1);
        if (n == "2") return Bit(Resource::Fsr2);
        return 0;
    }
    if (m == "movlb") return Bit(Resource::Bank);
    if (m == "mulwf" || m == "mullw") return moved | Bit(Resource::Prod);
    if (m.rfind("tblrd", 0) == 0 || m.rfind("tblwt", 0) == 0)
        return m.find('+') != std::string::npos || m.find('-') != std::string::npos ? Bit(Resource::Tblptr) : 0;
    if (m == "movlw" || m == "addlw" || m == "andlw" || m == "iorlw" || m == "sublw" || m == "xorlw" ||
        m == "retlw")
        return Bit(Resource::W);
    if (m == "movff") return moved | RegisterBit(op(1));
    if (m == "movwf" || m == "clrf" || m == "setf" || m == "negf" || m == "bsf" || m == "bcf" || m == "btg")
        return moved | RegisterBit(op(0));
    if (m == "call" || m == "rcall" || m == "f@call") return CallWrites(op(0));
    if (HasDestinationOperand(m)) {
        const std::string dest = Upper(op(1));
        const bool toW = dest == "W" || dest == "0";
        return moved | (toW ? Bit(Resource::W) : RegisterBit(op(0)));
    }
    return moved;
}

bool ResourceHeld(Resource r) {
    for (const Hold& h : gRecord.holds)
        if (h.open && h.r == r && !h.kept && h.depth < gRecord.depth) return true;
    return false;
}

uint32_t ResourcesLoadedBy(const std::string& line) {
    if (line.empty() || line[0] != '\t') return 0;
    size_t i = 1;
    std::string m;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') m += line[i++];
    m = Lower(m);
    // The holder itself completes, restores and moves its register with byte moves; an LFSR or a
    // multiplication is a new value from other code.
    if (m == "lfsr" || m == "mulwf" || m == "mullw") return ResourcesWrittenBy(line);
    return 0;
}

void NoteResourceLine(const std::string& line) {
    if (line.size() > 6 && line[0] == '\t' && (line[1] == 'L' || line[1] == 'l') && Lower(line.substr(1, 5)) == "lfsr ") {
        const size_t n = line.find_first_of("012", 5);
        if (n != std::string::npos) gLastLfsr[line[n] - '0'] = line;
    }
    if (gRecord.holds.empty()) return;
    const uint32_t written = ResourcesWrittenBy(line);
    if (written == 0) return;
    // The part that holds a register moves it on as it uses it (POSTINC0, a routine that writes
    // through it), completes and restores it; an LFSR or a multiplication at the holder's own
    // depth (a function the part compiles, which opens no part of its own) replaces it.
    const uint32_t loaded = ResourcesLoadedBy(line);
    for (const Hold& h : gRecord.holds) {
        if (!h.open || h.kept || h.depth > gRecord.depth) continue;
        // The holder loading its pointer with the LFSR that set it before the hold is no new value.
        const uint32_t clash = h.depth != gRecord.depth ? written : line == h.loadedBy ? 0 : loaded;
        if ((clash & Bit(h.r)) == 0) continue;
        std::string shown;
        for (char c : line) shown += c == '\t' ? ' ' : c;
        ReportClash(std::string(ResourceName(h.r)) + " holds " + h.what + ", and " + gRecord.part + " writes it ('" +
                    TrimBlanks(shown) + "')");
        return;
    }
}

void NoteTemporaryReleased(int32_t counter) {
    if (gRecord.depth > 0 && counter < gRecord.partTemporaries)
        {
        const std::string name = static_cast<size_t>(counter) < gTemporaries.size() && counter >= 0
                                      ? gTemporaries[static_cast<size_t>(counter)].first
                                      : "KVP#VAR" + Dec(counter);
        ReportClash(gRecord.part + " gives back the temporary " + name + ", which a part around it holds");
    }
}

void NoteTemporaryTaken(const std::string& name, uint8_t type) {
    if (TempVariableCounter < 1) return;
    const size_t at = static_cast<size_t>(TempVariableCounter - 1);
    if (gTemporaries.size() <= at) gTemporaries.resize(at + 1);
    gTemporaries[at] = {name, type};
}

std::vector<std::pair<std::string, uint8_t>> LiveTemporaries() {
    std::vector<std::pair<std::string, uint8_t>> live;
    for (int32_t k = 0; k < TempVariableCounter && static_cast<size_t>(k) < gTemporaries.size(); ++k)
        live.push_back(gTemporaries[static_cast<size_t>(k)]);
    return live;
}

void ResetResourceRecord() {
    gRecord = Record();
    gTemporaries.clear();
    for (std::string& l : gLastLfsr) l.clear();
}

StatementPart::StatementPart(const char* what) : what_(what) {
    outerWhat_ = gRecord.part;
    outerTemporaries_ = gRecord.partTemporaries;
    temporaries_ = TempVariableCounter;
    ++gRecord.depth;
    gRecord.part = what_;
    gRecord.partTemporaries = TempVariableCounter;
}

StatementPart::~StatementPart() {
    if (TempVariableCounter != temporaries_ && TempVariableCounter < temporaries_)
        ReportClash(what_ + " gave back temporaries that a part around it holds");
    // Holds the part made end with it.
    for (Hold& h : gRecord.holds)
        if (h.depth >= gRecord.depth) h.open = false;
    while (!gRecord.holds.empty() && !gRecord.holds.back().open) gRecord.holds.pop_back();
    --gRecord.depth;
    gRecord.part = outerWhat_;
    gRecord.partTemporaries = outerTemporaries_;
}

ResourceHold::ResourceHold(Resource r, const char* what) : slot_(gRecord.holds.size()) {
    const int pointer = r == Resource::Fsr0 ? 0 : r == Resource::Fsr1 ? 1 : r == Resource::Fsr2 ? 2 : -1;
    gRecord.holds.push_back({r, gRecord.depth, what, false, true, pointer >= 0 ? gLastLfsr[pointer] : std::string()});
}

ResourceHold::~ResourceHold() {
    if (slot_ < gRecord.holds.size()) gRecord.holds[slot_].open = false;
    while (!gRecord.holds.empty() && !gRecord.holds.back().open) gRecord.holds.pop_back();
}

ResourceKeep::ResourceKeep(Resource r) : r_(r) {
    for (size_t k = 0; k < gRecord.holds.size(); ++k) {
        const Hold& h = gRecord.holds[k];
        if (h.open && h.r == r && !h.kept && h.depth <= gRecord.depth) suspended_.push_back(k);
    }
    if (suspended_.empty()) return;
    // Saved before the holds are set aside: the save only reads the register.
    switch (r) {
        case Resource::W:
            saved_ = PushTempVariable(TypeCode::Byte);
            EmitMovwf(saved_);
            break;
        case Resource::Bank:
            saved_ = PushTempVariable(TypeCode::Byte);
            EmitMovff("BSR", saved_);
            bank_ = CurrentRamBank;
            break;
        case Resource::Tblptr:
            saved_ = PushTempVariable(TypeCode::Dword);
            EmitMovff("TBLPTRL", saved_);
            EmitMovff("TBLPTRH", saved_ + "H");
            EmitMovff("TBLPTRU", saved_ + "HH");
            break;
        default: {
            const std::string low = PairBase(r);
            saved_ = PushTempVariable(TypeCode::Word);
            EmitMovff(low + "L", saved_);
            EmitMovff(low + "H", saved_ + "H");
            break;
        }
    }
    for (size_t k : suspended_) gRecord.holds[k].kept = true;
}

ResourceKeep::~ResourceKeep() {
    if (suspended_.empty()) return;
    switch (r_) {
        case Resource::W: EmitMovfToW(saved_); break;
        case Resource::Bank:
            EmitMovff(saved_, "BSR");
            CurrentRamBank = bank_;
            break;
        case Resource::Tblptr:
            EmitMovff(saved_, "TBLPTRL");
            EmitMovff(saved_ + "H", "TBLPTRH");
            EmitMovff(saved_ + "HH", "TBLPTRU");
            break;
        default: {
            const std::string low = PairBase(r_);
            EmitMovff(saved_, low + "L");
            EmitMovff(saved_ + "H", low + "H");
            break;
        }
    }
    for (size_t k : suspended_)
        if (k < gRecord.holds.size()) gRecord.holds[k].kept = false;
    PopTempVariable();
}

}  // namespace compiler
