// User macros. The compiler does not expand them: a definition becomes an assembler macro whose
// body is compiled in place between "Macro" and "Endm", and a call writes assembler variables
// that describe its actual parameters (how many, of which kinds, where a result goes) followed by
// the invocation with exactly MaxMacroParams arguments. The assembler expands each call.
//
// The RAM bank across a macro: a body declared with MACRO is compiled from bank 0, its calls
// select bank 0 before the invocation and the body ends (and leaves at EXITM) in bank 0, so the
// caller's bank 0 holds after it; a MACRO body with SET_BANK instead ends in the bank it leaves
// selected, and its calls know that bank after it. A body declared with MACRO- is entered in
// whatever bank its caller had, so it is compiled from an unknown bank and its callers forget
// their bank after it.
#include "compiler/statements/Macros.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// The parameter kinds every body knows as local assembler constants.
constexpr const char* kLocalKinds =
    " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,STRING=9";
constexpr const char* kLocalNumberKinds =
    " Local NUM8=8,NUM16=16,NUM32=32,SNUM8=10,SNUM16=15,SNUM32=31,FNUM=33,BYTE_ARRAY_PTR=22,"
    "WORD_ARRAY_PTR=23";

constexpr int32_t kUnknownBank = 255;

// The style of the body being compiled: 1 MACRO, 0 MACRO-, -1 outside any body.
int gBodyStyle = -1;

// A MACRO body with SET_BANK keeps the bank it leaves selected: a SET_BANK before the end (for
// "@" lines after the call) was undone by the bank-0 select that ends every other MACRO body,
// and the "@ movwf" after the call wrote bank 0. While such a body is compiled, gBodyKeepsBank is
// set and gBodyEndBank joins the banks of its ways out (EXITM and ENDM; 255 when they differ).
// gMacroEndBanks holds, for each such macro by name, the bank its calls leave selected.
bool gBodyKeepsBank = false;
int32_t gBodyEndBank = -1;  // -1: no way out yet
std::unordered_map<std::string, int32_t> gMacroEndBanks;

void JoinBodyEndBank() {
    gBodyEndBank = gBodyEndBank < 0 || gBodyEndBank == CurrentRamBank ? CurrentRamBank : 255;
}

// The names the body being compiled gives its own assembler symbols: its parameters and its
// #LOCAL names, in upper case.
std::vector<std::string> gBodyNames;

std::string UpperName(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = text.find_last_not_of(" \t");
    std::string name = text.substr(b, e - b + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The temporaries a body writes are the ones no use of it holds.
//
// A body is compiled once, where the macro is defined, and every use runs that code. A use stands
// inside a statement that may still hold temporaries at that moment: a SELECT's selector, an IF's
// or a FOR's operand, the temporary the macro's result goes into, the computed values of its own
// parameters, the temporaries of an enclosing body. A body whose temporaries started at
// "KVP#VAR0" wrote over them, and the statement went on with the body's value. So every body takes
// its temporaries ("KVP#VAR" and the temporary strings) from above the deepest that any of its
// uses holds: its base.
//
// A use inside another body holds the enclosing body's base as well, so the bases are solved
// together: base(M) = the most, over the uses of M, of base(the enclosing body, 0 at the top) + the
// temporaries that use holds above it. Each pass records the uses; passes 2 and 3 compile their
// bodies from the bases the passes before them recorded, and the last pass keeps the bases of
// pass 3 (it declares no new variable). A use in the last pass that holds more than its
// macro's base stops the compile with an internal error: it cannot happen when every pass reads
// the same program, and nothing is written wrong in silence if it did.
struct TemporaryDepths {
    int32_t temps = 0;    // "KVP#VAR" temporaries
    int32_t strings = 0;  // temporary strings
};

// Per use: (macro, enclosing body or "") -> the most that use holds above the enclosing base.
std::map<std::pair<std::string, std::string>, TemporaryDepths> gMacroUses;
// Per macro: the depth its body's temporaries start at.
std::map<std::string, TemporaryDepths> gBodyBases;
// The body being compiled ("" outside any) and its base.
std::string gBodyMacro;
TemporaryDepths gBodyBase;
// The macros whose bodies call a subroutine (or use a macro whose body does), as far as any pass
// has compiled them: a use of one holds its temporaries across that call.
std::unordered_set<std::string> gBodiesCalling;

// The bases from the uses recorded so far. A chain of bodies using one another is solved in as
// many rounds as it is long; a macro that uses itself never settles, and is stopped after a bound
// (its expansion cannot end in the assembler either).
void SolveBodyBases() {
    gBodyBases.clear();
    constexpr int kRounds = 64;
    for (int round = 0; round < kRounds; ++round) {
        bool changed = false;
        for (const auto& [key, held] : gMacroUses) {
            TemporaryDepths want = held;
            if (!key.second.empty()) {
                const auto it = gBodyBases.find(key.second);
                if (it != gBodyBases.end()) {
                    want.temps += it->second.temps;
                    want.strings += it->second.strings;
                }
            }
            TemporaryDepths& base = gBodyBases[key.first];
            if (want.temps > base.temps) base.temps = want.temps, changed = true;
            if (want.strings > base.strings) base.strings = want.strings, changed = true;
        }
        if (!changed) break;
    }
}

TemporaryDepths BodyBase(const std::string& macro) {
    const auto it = gBodyBases.find(macro);
    return it == gBodyBases.end() ? TemporaryDepths{} : it->second;
}

// A use of `macro` while `temps` "KVP#VAR" temporaries and `strings` temporary strings are held.
void NoteMacroUse(const std::string& macro, int32_t temps, int32_t strings) {
    if (gBodiesCalling.count(macro) != 0) NoteTemporariesHeldAcrossCall(temps, strings);
    TemporaryDepths& held = gMacroUses[{macro, gBodyMacro}];
    held.temps = std::max(held.temps, temps - gBodyBase.temps);
    held.strings = std::max(held.strings, strings - gBodyBase.strings);
    if (CompilePass != 4) return;
    const TemporaryDepths base = BodyBase(macro);
    if (temps > base.temps || strings > base.strings)
        ReportEmissionError(1, "Internal error: the body of the macro " + macro +
                                   " may write a temporary held where it is used. Please report the program "
                                   "that caused it");
}

// A label the program writes in a body is placed by every expansion of the macro: a second
// expansion places it again, which only the assembler named ("Address label duplicated", no line
// of the program). Named on a #LOCAL line, it is each expansion's own. Each pass notes, per
// macro, the body's labels no #LOCAL line names and the macros the body uses, in order; a use
// outside any body expands its macro and, through the bodies, every macro those use. The use
// that expands a macro with such a label a second time is the error, at its line, once a macro.
// A use inside the assembler's "#IF" family is not counted (the assembler may drop it).
struct BodyLabelFacts {
    std::vector<std::string> shared;  // labels no #LOCAL line names
    std::vector<std::string> uses;    // macros the body uses, each use once
};
std::map<std::string, BodyLabelFacts> gBodyLabelFacts;
std::vector<std::string> gBodyLabels;  // the labels placed in the body being compiled
std::map<std::string, int> gSharedLabelExpansions;
std::set<std::string> gSharedLabelReported;

// Counts the expansions of `macro` and of the macros its body uses; the first macro with a shared
// label expanded a second time (and not yet reported) in `twice`. `budget` bounds the walk: a
// macro that uses itself never ends (in the assembler neither).
void CountLabelExpansions(const std::string& macro, int depth, int& budget, std::string& twice) {
    const auto it = gBodyLabelFacts.find(macro);
    if (it == gBodyLabelFacts.end() || depth > 16 || --budget < 0) return;
    if (!it->second.shared.empty() && ++gSharedLabelExpansions[macro] >= 2 && twice.empty() &&
        gSharedLabelReported.count(macro) == 0)
        twice = macro;
    for (const std::string& used : it->second.uses) CountLabelExpansions(used, depth + 1, budget, twice);
}

void NoteUseForLabels(const std::string& macro) {
    if (InMacroBody()) {
        gBodyLabelFacts[gBodyMacro].uses.push_back(macro);
        return;
    }
    // A use the assembler may leave out (an "#IF" branch) is no certain expansion; a use in an
    // assembler loop is expanded at every turn.
    if (InAssemblerConditional()) return;
    std::string twice;
    int budget = 4096;
    for (int turn = 0; turn < (InAssemblerLoop() ? 2 : 1); ++turn) CountLabelExpansions(macro, 0, budget, twice);
    if (twice.empty()) return;
    gSharedLabelReported.insert(twice);
    ReportError(1, "Label '" + gBodyLabelFacts[twice].shared.front() + "' of macro '" + twice +
                       "' is placed again by this use: name it on a #LOCAL line of the macro's body, so that each use has "
                       "its own");
}

// The polled interrupt's checks in a body. A body is compiled once, but a use may stand where
// checks are written (after ON INTERRUPT, outside DISABLE ... ENABLE) or where none may stand (in
// the handler, between DISABLE and ENABLE, above ON INTERRUPT). So in a program with a polled
// handler every statement of a body gets its check inside an assembler "if" on the macro's
// "name#CHK" variable, and each use sets that variable to what a statement written at the use
// would get: 1, 0, or inside another body that body's own variable. gPolledProgram: the pass
// before this one compiled ON INTERRUPT (checks are written from pass 3 on).
bool gPolledProgram = false;

std::string CheckVariable(const std::string& macro) { return macro + "#CHK"; }

// Before the invocation of a use: whether the body's checks run there.
void EmitUseChecks(const std::string& macro) {
    if (!gPolledProgram || (CompilePass != 3 && CompilePass != 4)) return;
    const std::string value = SoftInterruptEnabled != 1 ? "0" : InMacroBody() ? CheckVariable(gBodyMacro) : "1";
    EmitLine("Variable " + CheckVariable(macro) + "=" + value);
}

// A place no parameter fills. The assembler takes neither "." nor one name twice.
std::string DummyParameter(int place) { return "_P@" + Dec(place); }

uint8_t MacroStyle(const std::string& name) {
    const int32_t at = MacroIndex(name);
    return at >= 0 ? MacroTable[static_cast<size_t>(at)].Style : 1;
}

// A keyword ends a call's parameter list, unless a variable of that name stands for it.
bool EndsParameterList(const std::string& word) {
    const int32_t token = KeywordToken, cls = KeywordClass;
    const bool known = !word.empty() && LookupKeyword(word) >= 0;
    // A function word is a parameter's value, not the list's end (WCOPY GETBIT B, 1 was a call
    // with no parameters and the rest of the line unread); MAX, MIN and REV are operators.
    const bool function = known && KeywordClass == 1 && KeywordToken != 115 && KeywordToken != 116 && KeywordToken != 240;
    KeywordToken = token;
    KeywordClass = cls;
    if (!known || function) return false;
    std::string name = word;
    return !FindVariable(0, name);
}

// Reads the return type after the backslash of a definition line; stores it for the macro.
void ReadReturnType(const std::string& name) {
    ReadWord();
    const std::string& word = LineScanState.WordBuffer;
    uint8_t type = TypeCode::Byte;
    if (word == "WORD")
        type = TypeCode::Word;
    else if (word == "DWORD")
        type = TypeCode::Dword;
    else if (word == "FLOAT")
        type = TypeCode::Float;
    else if (word == "STRING")
        type = TypeCode::String;
    else if (word != "BYTE")
        ReportWarning(1, "Unrecognised Macro return type. Byte, Word, Dword, Float or String only. "
                         "Defaulting to a Byte return");
    const int32_t at = MacroIndex(name);
    if (at >= 0) {
        MacroTable[static_cast<size_t>(at)].ReturnType = type;
        MacroTable[static_cast<size_t>(at)].Typed = 1;
    }
}

// The part of a call's header that tells the body where its result goes.
std::string ReturnPart(int mode, const std::string& name, uint8_t typeCode, const std::string& var,
                       uint8_t bit) {
    if (mode != 1) return name + "_RETURN=0";
    const std::string tail = "," + name + "_RETURN=1";
    switch (typeCode) {
        case TypeCode::Byte:
        case TypeCode::ByteArray:
            return "RETURN_TYPE=2,RETURN_VAR=" + var + tail;
        case TypeCode::Word:
        case TypeCode::WordArray:
            return "RETURN_TYPE=3,RETURN_VAR=" + var + tail;
        case TypeCode::Dword:
            return "RETURN_TYPE=4,RETURN_VAR=" + var + tail;
        case TypeCode::Float:
            return "RETURN_TYPE=5,RETURN_VAR=" + var + tail;
        case TypeCode::String:
            return "RETURN_TYPE=9,RETURN_VAR=" + var + tail;
        case TypeCode::Bit:
            return "RETURN_TYPE=1,RETURN_VAR=" + var + ",RETURN_BITNUM=" + Dec(bit) + tail;
        default:
            return "";  // the result is left in W
    }
}

// Writes a list of "Variable" items in chunks of at most ten, each chunk a line of its own (the
// first "Variable ...", the others " Variable ..."). `breakAt` starts a new chunk there as well.
void EmitVariableChunks(const std::vector<std::string>& items, size_t breakAt = SIZE_MAX) {
    std::string line;
    size_t inChunk = 0;
    bool first = true;
    auto flush = [&] {
        if (inChunk == 0) return;
        EmitLine((first ? "Variable " : " Variable ") + line);
        first = false;
        line.clear();
        inChunk = 0;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (inChunk == 10 || i == breakAt) flush();
        line += (inChunk ? "," : "") + items[i];
        ++inChunk;
    }
    flush();
}

void EmitParameterDescriptions(const std::string& name, const std::vector<MacroParameter>& params) {
    const size_t n = params.size();
    const size_t limit = MaxMacroParams;
    std::vector<std::string> kinds, bits, lengths;
    for (size_t k = 1; k <= n; ++k) {
        const MacroParameter& p = params[k - 1];
        kinds.push_back("PRM_" + Dec(k) + "=" + Dec(p.Kind));
        if (p.BitNumber >= 0) bits.push_back("PRM_" + Dec(k) + "_BIT=" + Dec(p.BitNumber));
        if (p.Length != 0) lengths.push_back("PRM_" + Dec(k) + "_LNG=" + Dec(p.Length));
    }
    if (n >= 1)
        for (size_t k = n + 1; k <= limit; ++k) kinds.push_back("PRM_" + Dec(k) + "=0");
    EmitVariableChunks(kinds, n);
    EmitListDirective();
    EmitVariableChunks(bits);
    EmitVariableChunks(lengths);
    EmitNolistDirective();
    if (n == 0) return;
    const MacroParameter& last = params.back();
    if (last.Plain == 1) {
        EmitListDirective();
        std::string line = "Variable " + name + "_LST_PRM=1,LST_PRM_TYPE=" + Dec(last.Kind) +
                           ",LST_PRM_NAME=" + last.Text;
        if (last.Kind == 1) line += ",LST_PRM_BIT=" + Dec(last.BitNumber);
        EmitLine(line);
        EmitNolistDirective();
    } else {
        EmitLine("Variable " + name + "_LST_PRM=0");
    }
}

// Steps over a "[" or "]" in front of or behind a parameter; the next non-blank character.
char SkipParameterBracket() {
    char c = SkipBlanks();
    if ((c == '[' || c == ']') && LineScanState.Pos < LineScanState.Length) {
        ++LineScanState.Pos;
        c = SkipBlanks();
    }
    return c;
}

// True when the call has actual parameters at the scan position.
bool CallHasParameters() {
    const char c = SkipParameterBracket();
    if (c == '-' || c == '~' || c == '(') return true;
    PeekWord();
    const std::string word = LineScanState.WordBuffer;
    QuotedStringRead = 0;
    return !word.empty() && !EndsParameterList(word);
}

// The labels the compiler made for the statements of a body (its IFs, loops, tables ...) would be
// defined again by every expansion of the macro: they are made local to the macro, so each use
// has its own. The label lines written since `bodyStart` are the compiler's own when their name
// holds '@' (a program's label cannot); a line " Local ..." naming them goes in at `bodyStart`.
void LocaliseCompilerLabels(size_t bodyStart) {
    if (CompilePass != 4 || bodyStart > CodeList.size()) return;
    std::vector<std::string> labels;
    for (size_t i = bodyStart; i < CodeList.size(); ++i) {
        const std::string& line = CodeList.lines[i];
        if (line.empty() || IsBlank(line[0]) || line[0] == ';') continue;
        size_t end = line.find_first_of(" \t:;");
        std::string name = line.substr(0, end);
        if (name.find('@') == std::string::npos) continue;
        if (end != std::string::npos && line[end] == ':') ++end;
        const size_t rest = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
        if (rest != std::string::npos && line[rest] != ';') continue;  // "name equ ...", not a label
        labels.push_back(name);
    }
    if (labels.empty()) return;
    // One line of at most ten names each.
    std::vector<std::string> lines;
    for (size_t i = 0; i < labels.size(); i += 10) {
        std::string line = " Local ";
        for (size_t k = i; k < std::min(labels.size(), i + 10); ++k) line += (k > i ? "," : "") + labels[k];
        lines.push_back(line);
    }
    CodeList.lines.insert(CodeList.lines.begin() + static_cast<std::ptrdiff_t>(bodyStart), lines.begin(), lines.end());
}

// After a call the bank is what the body's style promises, or the one a MACRO body with SET_BANK
// leaves selected (written in the "ram_bank" line, as SET_BANK writes it).
void BankAfterCall(uint8_t style, const std::string& macroName) {
    if (style != 1) {
        CurrentRamBank = kUnknownBank;
        return;
    }
    const auto kept = gMacroEndBanks.find(UpperName(macroName));
    if (kept == gMacroEndBanks.end()) {
        ResetRamBank();
        return;
    }
    CurrentRamBank = kept->second;
    if (CompilePass == 4) EmitLine("ram_bank = " + Dec(CurrentRamBank));
}

}  // namespace

void CompileMacroDefinition(const std::string& macroName, int32_t lineNumberPlus1) {
    if (BlockNestingTooDeep()) return;
    // The name as the header gave it: the caller's text is the scanner's, which the body's lines
    // overwrite.
    const std::string name = UpperName(macroName);
    const std::string headerFile = CurrentFileName;
    const uint8_t style = MacroStyle(macroName);
    const int32_t savedBank = CurrentRamBank;
    CurrentRamBank = style == 1 ? 0 : kUnknownBank;
    EmitLine("ram_bank = " + Dec(CurrentRamBank));
    WValueUnknown = 1;
    EmitNolistDirective();
    EmitSourceLineMarkerNoDebug();
    ReadWord();  // MACRO or MACRO-
    LineScanState.ItemCount = 0;
    SourceMarkersOn = 0;

    std::vector<std::string> names;
    bool emptyParameter = false;
    std::string notAName;  // the first parameter written as no name ("7"): the assembler refused it
    int32_t notANameLine = 0;  // its line: the list may go on over continued lines after it
    for (;;) {
        ReadWord();
        const std::string& word = LineScanState.WordBuffer;
        if (!word.empty()) names.push_back(word);
        if (!word.empty() && notAName.empty() && !IsIdentifierStart(word[0])) {
            notAName = word;
            notANameLine = CurrentLineNumber;
        }
        char c = SkipBlanks();
        // "X,, Y" or ", X": a comma with no name before it (the names after it moved up one place).
        if (word.empty() && c == ',') emptyParameter = true;
        if (c == '\\' && LineScanState.Pos < LineScanState.Length) {
            ++LineScanState.Pos;
            ReadReturnType(macroName);
            break;
        }
        if (c != ',' || LineScanState.Pos >= LineScanState.Length) break;
        ++LineScanState.Pos;
    }
    // A definition that cannot be written leaves its body to the line loop as ordinary lines.
    auto abandon = [&] {
        CurrentRamBank = savedBank;
        SourceMarkersOn = 1;
    };
    // A comma that ends the parameter list promises a name that is not there.
    if (LineScanState.WordBuffer.empty() && !names.empty() && LineScanState.Pos > 0) {
        int32_t last = std::min(LineScanState.Pos, LineScanState.Length) - 1;
        while (last > 0 && IsBlank(UpperAt(last))) --last;
        // The definition still stands, so that its body is read as a body (left to the line
        // loop, its ENDM was a second, false error).
        if (UpperAt(last) == ',') emptyParameter = true;
    }
    // The body starts on the next line: a statement after ':' on the header's was passed over.
    // The definition itself stands, so that its body is still read as a body (a stray word after
    // the parameters too: left to the line loop, its ENDM was a second, false error).
    // A definition inside another's body: the assembler's "Unmatched ENDM" named no line. Its body
    // is still read up to its ENDM, which ends it and not the body around it.
    if (InMacroBody())
        ReportError(1, "A MACRO cannot be defined inside the body of another MACRO");
    else if (!notAName.empty()) {
        const int32_t lastLine = CurrentLineNumber;
        CurrentLineNumber = notANameLine;
        ReportError(1, "Macro parameter '" + notAName + "' is not a name");
        CurrentLineNumber = lastLine;
    }
    else if (emptyParameter)
        ReportErrorCode(78);
    else if (SkipBlanks() == ':')
        ReportError(1, "No commands are allowed after a MACRO header on the same line");
    else
        CheckStatementEnd();
    if (names.size() > MaxMacroParams) {
        ReportError(1, "Macro parameter limit of " + Dec(MaxMacroParams) + " Exceeded");
        return abandon();
    }
    // A header already refused stands for its block: a body that never meets its ENDM (a
    // "DIM MACRO AS WORD" meant as a declaration) is not a second error.
    const bool headerRefused = DiagnosticState.LineHasError;
    std::string header = macroName + "\tMacro ";
    for (size_t k = 1; k <= MaxMacroParams; ++k) {
        if (k > 1) header += ",";
        header += k <= names.size() ? names[k - 1] : DummyParameter(static_cast<int>(k));
    }
    EmitLine(header);
    EmitLine(kLocalKinds);
    EmitLine(kLocalNumberKinds);
    EmitListDirective();
    const size_t bodyStart = CodeList.size();

    const int savedStyle = gBodyStyle;
    std::vector<std::string> savedNames = std::move(gBodyNames);
    const bool savedKeeps = gBodyKeepsBank;
    const int32_t savedEnd = gBodyEndBank;
    gBodyStyle = style;
    gBodyNames.clear();
    gBodyKeepsBank = false;
    gBodyEndBank = -1;
    for (const std::string& n : names) gBodyNames.push_back(UpperName(n));
    // The body's temporaries start above those its uses hold.
    const std::string savedMacro = gBodyMacro;
    const TemporaryDepths savedBase = gBodyBase;
    const int32_t savedTemps = TempVariableCounter, savedStrings = TempStringCounter;
    gBodyMacro = UpperName(macroName);
    gBodyBase = BodyBase(gBodyMacro);
    TempVariableCounter = gBodyBase.temps;
    TempStringCounter = gBodyBase.strings;
    // What the uses hold below the base is theirs: a call in the body holds only the body's own.
    ForgetTemporaryPlaces();
    std::vector<std::string> savedLabels = std::move(gBodyLabels);
    gBodyLabels.clear();
    gBodyLabelFacts[gBodyMacro] = BodyLabelFacts();
    const int32_t reachesBefore = SubroutineReachesCompiled;
    // The body's code is reached from its uses (a handler's context joins what it uses), and its
    // checks are decided at each use.
    const MacroBodyRegion region = EnterMacroBodyRegion(gBodyMacro);
    const uint8_t savedPolling = SoftInterruptEnabled;
    if (gPolledProgram) SoftInterruptEnabled = 1;
    ++SourceLineIndex;
    CommandWord.clear();
    bool endExcused = false;
    {
        OpenBlock block(BlockKind::Macro);
        CompileLinesUntilTerminator("");
        endExcused = block.MissingEndExcused();
    }
    SoftInterruptEnabled = savedPolling;
    LeaveMacroBodyRegion(region);
    if (SubroutineReachesCompiled != reachesBefore) gBodiesCalling.insert(gBodyMacro);
    for (const std::string& label : gBodyLabels)
        if (std::find(gBodyNames.begin(), gBodyNames.end(), UpperName(label)) == gBodyNames.end())
            gBodyLabelFacts[gBodyMacro].shared.push_back(label);
    gBodyLabels = std::move(savedLabels);
    TempVariableCounter = savedTemps;
    TempStringCounter = savedStrings;
    gBodyMacro = savedMacro;
    gBodyBase = savedBase;
    gBodyStyle = savedStyle;
    gBodyNames = std::move(savedNames);
    const bool keepsBank = style == 1 && gBodyKeepsBank;
    if (keepsBank) JoinBodyEndBank();
    const int32_t endBank = gBodyEndBank;
    gBodyKeepsBank = savedKeeps;
    gBodyEndBank = savedEnd;
    if (keepsBank)
        gMacroEndBanks[name] = endBank;
    else
        gMacroEndBanks.erase(name);

    if (CommandWord == "ENDM") {
        LocaliseCompilerLabels(bodyStart);
        if (style == 1 && !keepsBank) ResetRamBank();
        EmitNolistDirective();
        EmitLine("\tEndm");
        WValueUnknown = 1;
    } else {
        EmitNolistDirective();
        // At the header's line in the header's file: the body may have run on past the end of
        // an included file.
        const int32_t lastLine = CurrentLineNumber;
        const std::string lastFile = CurrentFileName;
        CurrentLineNumber = lineNumberPlus1 - 1;
        CurrentFileName = headerFile;
        if (!headerRefused && !endExcused) ReportError(1, "] Macro without Endm");
        CurrentLineNumber = lastLine;
        CurrentFileName = lastFile;
        SourceMarkersOn = 1;
    }
    LineScanState.Pos = std::min(LineScanState.Pos, LineScanState.Length);
    CommandWord.clear();
    EmitListDirective();
    CurrentRamBank = savedBank;
    EmitLine("ram_bank = " + Dec(savedBank));
}

bool InMacroBody() { return gBodyStyle >= 0; }

int32_t MacroBodyBase(bool temps) { return temps ? gBodyBase.temps : gBodyBase.strings; }

std::string MacroBodyCheckCondition() { return InMacroBody() && gPolledProgram ? CheckVariable(gBodyMacro) : ""; }

void StartMacroPass() {
    gPolledProgram = CompilePass > 1 && SoftInterruptDeclared == 1;
    gBodyLabelFacts.clear();
    gBodyLabels.clear();
    gSharedLabelExpansions.clear();
    gSharedLabelReported.clear();
    if (CompilePass <= 1) gMacroUses.clear();
    if (CompilePass <= 1) gBodiesCalling.clear();
    if (CompilePass <= 3) SolveBodyBases();
    gBodyMacro.clear();
    gBodyBase = TemporaryDepths{};
}

bool IsMacroBodyName(const std::string& word) {
    if (!InMacroBody()) return false;
    const std::string name = UpperName(word);
    return std::find(gBodyNames.begin(), gBodyNames.end(), name) != gBodyNames.end();
}

void ForgetMacroEndBanks() { gMacroEndBanks.clear(); }

void NoteLabelPlaced(const std::string& name) {
    if (InMacroBody()) gBodyLabels.push_back(name);
}

void NoteSetBankInMacroBody() {
    if (gBodyStyle == 1) gBodyKeepsBank = true;
}

void CompileExitm() {
    // A body that keeps its bank leaves here in the bank it has (joined with its other ways
    // out); the other MACRO bodies in bank 0.
    if (gBodyStyle == 1) {
        if (!gBodyKeepsBank) ResetRamBank();
        JoinBodyEndBank();
    }
    EmitNolistDirective();
    EmitLine("\tExitm");
    EmitListDirective();
    CheckStatementEnd();
}

// The end of the statement is not checked: the setting word is all MACRO_PARAMS reads.
void CompileMacroParams() { ReadOnOffSetting(MacroParamsState); }

void CompileLocalDirective() {
    ReadRestOfStatement();
    if (LineScanState.WordBuffer.empty()) return ReportErrorCode(15);
    // A comma that ends the list promises a name that is not there.
    const size_t last = LineScanState.WordBuffer.find_last_not_of(" \t");
    if (last != std::string::npos && LineScanState.WordBuffer[last] == ',') return ReportErrorCode(78);
    EmitLine(" Local " + LineScanState.WordBuffer);
    // "Local A, B=2": each item up to its "=" is a name of the body's own.
    size_t start = 0;
    const std::string& text = LineScanState.WordBuffer;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        gBodyNames.push_back(UpperName(item.substr(0, item.find('='))));
        start = end + 1;
    }
}

void ExpandMacroCall(int mode, const std::string& macroName, uint8_t typeCode,
                     const std::string& targetName, uint8_t bitNumber) {
    // The assembler knows a macro only below its definition.
    if (!MacroDefinedAbove(UpperName(macroName))) {
        ReportError(1, "Macro '" + UpperName(macroName) + "' is used above its definition. Define it before its first use");
        LineScanState.Pos = LineScanState.Length;
        return;
    }
    // The body was compiled where it was defined, its loops' temporaries with it; what the use
    // holds across a call in the body is noted with the use (NoteMacroUse).
    NoteUseForLabels(UpperName(macroName));
    NoteSubroutineCall(false);
    NoteRegionEdge(MacroRegionName(UpperName(macroName)));
    EmitNolistDirective();
    EmitListDirective();
    EmitSourceLineMarker();
    EmitNolistDirective();
    WValueUnknown = 1;
    const int32_t at = MacroIndex(macroName);
    if (at >= 0) MacroTable[static_cast<size_t>(at)].Used = 1;
    const uint8_t style = MacroStyle(macroName);
    const uint8_t savedType = CurrentSymbol.Type;
    const size_t limit = MaxMacroParams;
    std::string header = "Variable MAX_PARAMS=" + Dec(limit) + ",";
    if (MacroParamsState == 1) header += ReturnPart(mode, macroName, typeCode, targetName, bitNumber);

    if (!CallHasParameters()) {
        NoteMacroUse(UpperName(macroName), TempVariableCounter, TempStringCounter);
        // A MACRO body is compiled for bank 0 whether or not it takes parameters.
        if (style == 1) ResetRamBank();
        if (MacroParamsState == 1) {
            EmitListDirective();
            EmitLine(header + ",PRM_COUNT=0");
            EmitNolistDirective();
        }
        std::string invocation = "\t" + macroName + " 0";
        for (size_t k = 2; k <= limit; ++k) invocation += ",0";
        EmitUseChecks(UpperName(macroName));
        EmitLine(invocation);
        BankAfterCall(style, macroName);
        CurrentSymbol.Type = savedType;
        EmitListDirective();
        return;
    }

    const int32_t savedTemps = TempVariableCounter;
    std::vector<MacroParameter> params;
    std::string invocation = "\t" + macroName + " ";
    LineScanStateRecord& s = LineScanState;
    for (;;) {
        SkipParameterBracket();
        EmitListDirective();
        const int32_t start = s.Pos;
        if (std::optional<MacroParameter> p = CompileMacroParameter()) {
            params.push_back(*p);
            invocation += p->Text;
        }
        invocation += ",";
        char c = SkipParameterBracket();
        if (s.Pos >= s.Length) break;
        PeekWord();
        QuotedStringRead = 0;
        if (EndsParameterList(s.WordBuffer)) break;
        c = SkipBlanks();
        const bool lastCharacter = s.Pos == s.Length - 1;
        if (c != ',' && c != '}' && !IsOperatorChar(c) && !IsStatementEnd(c) && !lastCharacter) {
            ReportErrorCode(3);
            break;
        }
        if (c != ',') break;
        ++s.Pos;
        const int32_t afterComma = s.Pos;
        // A comma that ends the list promises a parameter that is not there (it ended the list
        // in silence).
        if (CommaEndsStatement()) break;
        // A parameter that read nothing has been reported.
        if (afterComma == start + 1) break;
    }

    // The parameters' computed values are held until the body has read them.
    NoteMacroUse(UpperName(macroName), std::max(TempVariableCounter, savedTemps), TempStringCounter);
    TempVariableCounter = savedTemps;
    if (style == 1) ResetRamBank();
    EmitNolistDirective();
    if (MacroParamsState == 1) EmitParameterDescriptions(macroName, params);
    const size_t n = params.size();
    if (n > limit) {
        ReportError(1, "Macro parameter limit of " + Dec(limit) + " exceeded");
        CurrentSymbol.Type = savedType;
        return;
    }
    invocation.pop_back();
    for (size_t k = std::max<size_t>(n + 1, 2); k <= limit; ++k) invocation += ",0";
    header += ",PRM_COUNT=" + Dec(n);
    EmitListDirective();
    if (MacroParamsState == 1) EmitLine(header);
    EmitNolistDirective();
    EmitUseChecks(UpperName(macroName));
    EmitLine(invocation);
    EmitListDirective();
    BankAfterCall(style, macroName);
    CurrentSymbol.Type = savedType;
    WValueUnknown = 1;
    EmitListDirective();
}

}  // namespace compiler
