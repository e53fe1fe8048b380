// Interrupts and device set-up: the ON forms that name a hardware handler (the library writer
// builds the vectors from them), a polled software handler or a debug routine; CONTEXT SAVE and
// RESTORE around a hardware handler; SET_OSCCAL, ORG and the CONFIG block.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"

namespace compiler {

uint8_t HighInterruptOn = 0;
uint8_t LowInterruptOn = 0;

namespace {

constexpr size_t kHighVectorSlot = 1161;
constexpr const char* kSoftCheckLabel = "INT@LBL1";
constexpr const char* kSoftSkipLabel = "INT@LBL2";

// The label after an ON form ("GOTO" in front of it is allowed). Empty, after the message, when
// there is none; a label the program does not define is reported and kept.
std::string ReadHandlerLabel() {
    ReadWord();
    if (LineScanState.WordBuffer == "GOTO") ReadWord();
    const std::string label = LineScanState.WordBuffer;
    if (label.empty()) {
        ReportError(17, "LABEL");
        return label;
    }
    FindLabel(1, label);
    return label;
}

// The registers every handler's context holds. PCLATH, PCLATU and TBLPTRU are saved because a
// computed jump or a long table read in the interrupted code may have loaded them just before
// the interrupt.
const std::vector<std::string>& SharedContextRegisters() {
    static const std::vector<std::string> registers = {
        "FSR0L", "FSR0H", "FSR1L", "FSR1H", "FSR2L", "FSR2H", "TBLPTRL", "TBLPTRH",
        "TABLAT", "PRODL", "PRODH", "EECON1", "PCLATH", "PCLATU", "TBLPTRU"};
    return registers;
}

// The handler's list without the registers every section keeps: one the shared ones hold
// already (EECON1, after an EEPROM routine) is kept once.
std::vector<std::string> ListBeyondShared(HandlerKind kind) {
    const std::vector<std::string>& shared = SharedContextRegisters();
    std::vector<std::string> names;
    for (const std::string& name : HandlerContextList(kind))
        if (std::find(shared.begin(), shared.end(), name) == shared.end()) names.push_back(name);
    return names;
}

// The save area's places in order: `first` registers, the shared registers, then the system
// variables the handler's code reaches.
std::vector<std::string> ContextPlaces(const std::vector<std::string>& first, HandlerKind kind) {
    std::vector<std::string> places = first;
    places.insert(places.end(), SharedContextRegisters().begin(), SharedContextRegisters().end());
    const std::vector<std::string> beyond = ListBeyondShared(kind);
    places.insert(places.end(), beyond.begin(), beyond.end());
    return places;
}

void CopyContext(const std::vector<std::string>& places, int32_t start, bool save) {
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string area = Dec(static_cast<int64_t>(start) + static_cast<int64_t>(i));
        save ? EmitMovff(places[i], area) : EmitMovff(area, places[i]);
    }
}

// The high-priority handler: the hardware keeps STATUS, WREG and BSR for the fast return.
void HighContext(bool save) {
    CopyContext(ContextPlaces({}, HandlerKind::High), HighIntContextStart, save);
    if (save)
        ForceResetRamBank();
    else
        EmitRetfieOperand("1");
}

// The low-priority handler saves STATUS, WREG and BSR itself, with the high-priority interrupt
// held off while it copies.
void LowContext(bool save) {
    EmitBcf("INTCON", 7);
    CopyContext(ContextPlaces({"STATUS", "WREG", "BSR"}, HandlerKind::Low), LowIntContextStart, save);
    EmitBsf("INTCON", 7);
    if (save)
        ForceResetRamBank();
    else
        EmitRetfie();
}

// Where a handler outside the sections keeps the interrupted code's value of a system variable
// its code uses.
constexpr const char* kPlainSavePrefix = "CS#";
constexpr const char* kPolledSavePrefix = "PS#";
std::string PlainSavePlace(const std::string& used) { return kPlainSavePrefix + used; }

// A handler outside the sections saves into compiler system variables. Only Movff: no bank is
// selected before BSR is saved or after it is restored. Like the sections' context areas it also
// keeps the system variables (expression temporaries, library work registers) that the handler's
// code uses, wherever it stands: the interrupted code may be in the middle of an expression in
// the same temporaries.
void PlainContext(bool save) {
    struct Pair {
        const char* reg;
        const char* place;
        bool wanted;
    };
    const bool fsr = FsrContextSave == 1;
    const std::vector<Pair> pairs = {
        {"BSR", "BSRSAVE", true},
        {"WREG", "WSAVE", true},
        {"STATUS", "SSAVE", true},
        {"PCLATH", "PCLATHSAVE", true},
        {"PCLATU", "PCLATUSAVE", true},
        {"TBLPTRU", "TBLPTRUSAVE", true},
        // A multiplication and a table read in the handler change these, as in the sections.
        {"PRODL", "PRODLSAVE", true},
        {"PRODH", "PRODHSAVE", true},
        {"TBLPTRL", "TBLPTRLSAVE", true},
        {"TBLPTRH", "TBLPTRHSAVE", true},
        {"TABLAT", "TABLATSAVE", true},
        {"FSR0L", "FSR0SAVE", fsr},
        {"FSR0H", "FSR0SAVEH", fsr},
        // The strings' copies and the stack's pops of two and four bytes ("pop@2": a GOSUB's
        // result, a POP of a WORD) write through FSR1.
        {"FSR1L", "FSR1SAVE", fsr && (StringDeclared == 1 || StackDeclared == 1)},
        {"FSR1H", "FSR1SAVEH", fsr && (StringDeclared == 1 || StackDeclared == 1)},
        {"FSR2L", "FSR2SAVE", fsr && StackDeclared == 1},
        {"FSR2H", "FSR2SAVEH", fsr && StackDeclared == 1},
    };
    for (const Pair& p : pairs)
        if (p.wanted) UseSystemVariable(p.place);
    ExplainSystemAreaCrossing(
        "CONTEXT SAVE outside an interrupt section keeps BSR, W, STATUS and the registers it saves there: "
        "write the handler between HIGH_INT_SUB_START and HIGH_INT_SUB_END, whose context lies at the top of RAM");
    if (!save) InPlainContext = 0;
    const std::vector<std::string>& used = HandlerContextList(HandlerKind::Plain);
    for (const std::string& name : used) UseSystemVariable(PlainSavePlace(name));
    if (save) {
        for (const Pair& p : pairs)
            if (p.wanted) EmitMovff(p.reg, p.place);
        for (const std::string& name : used) EmitMovff(name, PlainSavePlace(name));
        ForceResetRamBank();
        InPlainContext = 1;
        return;
    }
    for (const std::string& name : used) EmitMovff(PlainSavePlace(name), name);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->wanted) EmitMovff(it->place, it->reg);
    EmitRetfie();
}

// The polled handler runs from a check call between two statements, where one statement may
// still hold a work register for the next (a product for DIV32, a SELECT's selector for TCASE,
// a loop's limit). The check routine keeps what the handler's code uses, with the product
// register, before it jumps to the handler; RESUME puts them back. W and STATUS are kept too: the
// program's own assembler lines pass them from one line to the next (`@ movlw 228` then
// `@ movwf BK1`), with a check between them. No statement leaves a pointer (FSR0-2, TBLPTR) for
// the next: each loads its own; the bank is selected again after every check.
const std::vector<std::string>& PolledRegisters() {
    static const std::vector<std::string> registers = {"WREG", "STATUS", "PRODL", "PRODH"};
    return registers;
}

std::vector<std::string> PolledPlaces() {
    std::vector<std::string> places = PolledRegisters();
    const std::vector<std::string>& used = HandlerContextList(HandlerKind::Polled);
    places.insert(places.end(), used.begin(), used.end());
    return places;
}

std::string PolledSavePlace(const std::string& name) { return kPolledSavePrefix + name; }

void CopyPolledContext(bool save) {
    const HandlerContextQuiet quiet;
    const std::vector<std::string> places = PolledPlaces();
    for (const std::string& name : places) UseSystemVariable(PolledSavePlace(name));
    if (save) {
        for (const std::string& name : places) EmitMovff(name, PolledSavePlace(name));
        return;
    }
    for (auto it = places.rbegin(); it != places.rend(); ++it) EmitMovff(PolledSavePlace(*it), *it);
}

// The float routines hold the rounding bit of _FP_FLAGS for their own steps (EXP clears it while
// it cuts, LOG, LOG10, SQR and the sine core set it while they work), and a hardware interrupt can
// come in the middle of one. Once the interrupted code's flags are saved, a handler whose code
// reaches them rounds as the program's setting says (kept in a bit of its own, which no routine
// changes); the restore gives the interrupted routine its own bit back. The polled handler runs
// between statements, where the bit is the program's setting.
void TakeProgramFloatRounding(HandlerKind kind) {
    if (FloatRoundingCode != 1) return;
    const std::vector<std::string>& used = HandlerContextList(kind);
    if (std::find(used.begin(), used.end(), "_FP_FLAGS") == used.end()) return;
    EmitBcfBanked("_FP_FLAGS", floatlib::kRoundingBit);
    EmitBtfscBanked("_FP_FLAGS", floatlib::kRoundingSettingBit);
    EmitBsfBanked("_FP_FLAGS", floatlib::kRoundingBit);
}

}  // namespace

size_t SectionContextExtra(HandlerKind kind) { return ListBeyondShared(kind).size(); }

bool IsHandlerSaveCopy(const std::string& name) {
    return name.starts_with(kPlainSavePrefix) || name.starts_with(kPolledSavePrefix);
}

HandlerSaveCopies PlacedHandlerSaveCopies(bool polled) {
    HandlerSaveCopies c;
    const char* prefix = polled ? kPolledSavePrefix : kPlainSavePrefix;
    for (const SymbolEntry& e : SymbolTable.Entries) {
        if (e.Name.empty()) break;
        if (e.StorageClass != StorageClass::SystemVariable || !e.Name.starts_with(prefix)) continue;
        c.first = c.count == 0 ? e.Address : std::min<int32_t>(c.first, e.Address);
        c.last = c.count == 0 ? e.Address : std::max<int32_t>(c.last, e.Address);
        ++c.count;
    }
    return c;
}

// A work register the handler's code first takes in the pass before the last, after its CONTEXT
// SAVE or check routine was written there (a subroutine placed after the handler), joins the list
// only in the last pass; its save place, made then, came after the RAM arrangement and the
// assembler found no such symbol ("CS#PP3"). Every place the last pass will write is made here.
void DeclareContextSavePlaces() {
    const HandlerContextQuiet quiet;
    for (const std::string& name : HandlerContextReach(HandlerKind::Plain)) UseSystemVariable(PlainSavePlace(name));
    if (SoftInterruptDeclared != 1) return;
    for (const std::string& name : PolledRegisters()) UseSystemVariable(PolledSavePlace(name));
    for (const std::string& name : HandlerContextReach(HandlerKind::Polled)) UseSystemVariable(PolledSavePlace(name));
}

void CompileOnHardwareInterrupt() {
    const std::string label = ReadHandlerLabel();
    if (label.empty()) return;
    HighInterruptLabel = label;
    RequiredRoutineFlags[kHighVectorSlot] = 1;
    RequiredRoutineFlags[LibrarySlot::OnInterrupt] = 1;
    HighInterruptOn = 1;
}

void CompileOnLowInterrupt() {
    const std::string label = ReadHandlerLabel();
    if (label.empty()) return;
    LowInterruptLabel = label;
    LowInterruptOn = 1;
    RequiredRoutineFlags[LibrarySlot::OnLowInterrupt] = 1;
}

void CompileOnDebug() {
    const std::string label = ReadHandlerLabel();
    if (label.empty()) return;
    NotePolledHandler();
    DebugEnabled = 1;
    OnDebugDeclared = 1;
    OnDebugLabel = label;
}

void CompileOnSoftwareInterrupt() {
    // The check routine's labels are fixed: only the first statement of the kind counts.
    if (SoftInterruptDeclared == 1) {
        LineScanState.Pos = LineScanState.Length;
        return;
    }
    const std::string label = ReadHandlerLabel();
    if (label.empty()) return;
    NotePolledHandler();
    SoftInterruptDeclared = 1;
    SoftInterruptEnabled = 1;
    RequiredRoutineFlags[LibrarySlot::PolledInterrupt] = 1;
    SoftInterruptRoutine = label;
    // A pending interrupt shows as a cleared GIE: the hardware vector only returns, so the
    // check routine, called between statements, finds GIE clear and jumps to the handler, whose
    // RESUME (a Retfie) sets it again.
    EmitBsf("INTCON", 7);
    EmitBra(kSoftSkipLabel);
    EmitLine(kSoftCheckLabel);
    EmitBtfsc("INTCON", 7);
    EmitLine("\tReturn 0");
    NoteHandlerLabel(HandlerKind::Polled, label);
    CopyPolledContext(true);
    EmitJumpToLabel(label);
    EmitInnerLabel(kSoftSkipLabel);
    SoftInterruptRoutine = kSoftCheckLabel;
}

void CompileContext() {
    EmitSourceLineMarkerNoDebug();
    WValueUnknown = 1;
    ReadWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) {
        ReportError(17, "Save or Restore");
        return;
    }
    if (HighInterruptOn == 0 && LowInterruptOn == 0) {
        ReportReminder(1, "Context Save/Restore ignored because interrupts have not been initialised");
        return;
    }
    const bool save = word == "SAVE";
    const HandlerKind kind = InHighIntSection == 1  ? HandlerKind::High
                             : InLowIntSection == 1 ? HandlerKind::Low
                                                    : HandlerKind::Plain;
    {
        // The copies are the context's own work, no part of what the handler uses.
        const HandlerContextQuiet quiet;
        if (kind == HandlerKind::High)
            HighContext(save);
        else if (kind == HandlerKind::Low)
            LowContext(save);
        else
            PlainContext(save);
        if (save) TakeProgramFloatRounding(kind);
    }
    // The handler's code starts here; after the restore it has returned.
    if (save)
        EnterHandlerRegion(kind);
    else
        NoteStatementFlow(true);
    CheckStatementEnd();
}

void CompileResume() {
    if (SoftInterruptDeclared != 1) return;
    // Back to the check call with bank 0, which the call site expects; a fast return would
    // restore the W, STATUS and BSR of the moment the hardware interrupt arrived, which mean
    // nothing there. The check routine's copies come back first.
    EmitSourceLineMarkerNoDebug();
    CopyPolledContext(false);
    ResetRamBank();
    EmitRetfie();
}

void CompileSetOsccal() { ReportError(1, "Device does not contain the OSCCAL register"); }

void CompileOrg() {
    const uint32_t address = EvaluateConstantExpression();
    if (LineScanState.Pos > 0) --LineScanState.Pos;
    EmitLine("\tOrg " + Dec(address));
    WValueUnknown = 1;
    CheckStatementEnd();
}

namespace {

// True when the word CONFIG_END stands anywhere in `line`, outside quotes and comments (after a
// label, or after another statement's ':'); letter case aside.
bool HoldsConfigEnd(std::string_view line) {
    std::string word;
    bool quoted = false;
    for (size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[i]))) : ' ';
        if (c == '"') quoted = !quoted;
        if (!quoted && (IsIdentifierChar(c) && c != '"')) {
            word += c;
            continue;
        }
        if (word == "CONFIG_END") return true;
        word.clear();
        if (!quoted && (c == '\'' || c == ';')) break;
    }
    return false;
}

// The same of the line read.
bool LineHoldsConfigEnd() {
    return HoldsConfigEnd(std::string_view(LineScanState.UpperLine)
                              .substr(0, static_cast<size_t>(std::max(LineScanState.Length, 0))));
}

// Whether a line of the block's file from `from` on holds CONFIG_END: read from the source lines
// as they stand, before the file's end marker.
bool ConfigEndAhead(int32_t from) {
    const int32_t count = std::min<int32_t>(SourceLineCount, static_cast<int32_t>(SourceLines.size()));
    for (int32_t k = std::max(from, 0); k < count; ++k) {
        const std::string& line = SourceLines[static_cast<size_t>(k)];
        size_t i = 0;
        if (!line.empty() && (line[0] == '[' || line[0] == '{')) {
            i = line.find(']');
            i = i == std::string::npos ? line.size() : i + 1;
        }
        while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
        if (line.compare(i, 7, "_TP_FRF") == 0) return false;
        if (HoldsConfigEnd(std::string_view(line).substr(i))) return true;
    }
    return false;
}

// A fuse line is a list of "NAME = VALUE" items parted by commas, as the assembler's CONFIG
// directive takes it. Anything else reached the assembler alone, with no line of the program.
bool IsFuseSettingList(const std::string& text) {
    size_t i = 0;
    const auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    const auto word = [&] {
        const size_t start = i;
        while (i < text.size() && (IsIdentifierStart(text[i]) || (text[i] >= '0' && text[i] <= '9'))) ++i;
        return i > start;
    };
    for (;;) {
        blanks();
        if (!word()) return false;
        blanks();
        if (i >= text.size() || text[i] != '=') return false;
        ++i;
        blanks();
        if (!word()) return false;
        blanks();
        if (i >= text.size()) return true;
        if (text[i] != ',') return false;
        ++i;
    }
}

}  // namespace

void CompileConfig(int32_t lineNumber) {
    if (CompilePass <= 2) return;
    uint8_t& supplied = RequiredRoutineFlags[LibrarySlot::ConfigGiven];
    if (supplied == 1) ReportError(1, "CONFIG block already used in program. Only one iteration allowed");
    // The block's lines follow its word's line: a statement after ':' here was passed over.
    if (SkipBlanks() == ':')
        ReportError(1, "No commands are allowed after CONFIG_START on the same line");
    else
        CheckStatementEnd();
    ConfigLines.Clear();
    ConfigLines.Add("");
    std::string text;
    // The block ends with its file: the lines after the program's last line are the driver's,
    // and read as fuse lines they named line 1 of another file instead of this block's start.
    bool fileEnded = LastLineOfFile();
    ++SourceLineIndex;
    // A block that no CONFIG_END closes ends at the first line that is no fuse setting: that line
    // and those after it are the program's, compiled as they stand, and the one error names the
    // CONFIG_START (they were each refused as fuse lines, or ran on into an IF's ENDIF).
    const bool closes = ConfigEndAhead(SourceLineIndex);
    while (!fileEnded && SourceLineIndex < SourceLineCount && text != "CONFIG_END") {
        if (ReadSourceLine()) {
            if (!closes) {
                ReadRestOfStatement();
                const std::string fuse = platform::AnsiUpperCase(TrimBlanks(LineScanState.WordBuffer));
                const bool statement = SkipBlanks() == ':' || (!fuse.empty() && !IsFuseSettingList(fuse));
                LineScanState.Pos = 0;
                if (statement) {
                    LineScanState.Pos = LineScanState.Length;
                    break;
                }
            }
            LineScanState.Pos = 0;
            PeekWord();
            if (LineScanState.WordBuffer == "CONFIG_END") {
                // The block ends at its word, and the end's own line is where text after it is
                // refused (it read as a fuse line, and the block as never closed).
                ReadWord();
                text = "CONFIG_END";
                if (SkipBlanks() == ':')
                    ReportError(1, "No commands are allowed after CONFIG_END on the same line");
                else
                    CheckStatementEnd();
            } else if (LineHoldsConfigEnd()) {
                // After a label or a statement the word still ends the block, and the line is
                // refused on its own (the block read as never closed, reported at its start).
                text = "CONFIG_END";
                ReportError(1, "CONFIG_END must be the first word of its line");
            } else {
                ReadRestOfStatement();
                text = platform::AnsiUpperCase(TrimBlanks(LineScanState.WordBuffer));
                if (SkipBlanks() == ':')
                    ReportError(1, "No commands are allowed inside a CONFIG_START - CONFIG_END block");
                else if (!text.empty() && !IsFuseSettingList(text))
                    ReportError(1, "Fuse setting expected (NAME = VALUE) in a CONFIG_START - CONFIG_END block");
                else if (supplied == 0 && !text.empty())
                    ConfigLines.Add("CONFIG " + text);
            }
        }
        fileEnded = LastLineOfFile();
        ++SourceLineIndex;
    }
    EndBlockScan(text == "CONFIG_END", lineNumber, "CONFIG_START without CONFIG_END");
    supplied = 1;
}

}  // namespace compiler
