// The assembler pass-through directives ("#IF" ... "#ENDW", "#DEFINE", "#INCLUDE"), "#IFMACRO",
// and "#ERROR". The pass-through family writes assembler directives that the assembler decides
// later, so W and the RAM bank are left in a state that holds whichever way it decides: every
// "#IF"-family block remembers the bank at its opening, "#ELSE" ends the first branch in that bank
// and starts the second from it, and "#ENDIF" and "#ENDW" select it again where it differs.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Statements.h"

namespace compiler {

int32_t ConditionalRamBank = 0;

namespace {

enum class WMark { None, Before, After };
enum class BankRule { None, Save, Else, RestoreAfter, RestoreBefore };

// The banks saved by the open "#IF"-family blocks, innermost last.
std::vector<int32_t> gSavedBanks;
// The label numbers of the open "#IFMACRO" blocks whose macro is called, innermost last.
std::vector<int32_t> gOpenIfMacros;
// The "#WHILE" loops open: the assembler writes their lines once per turn.
int32_t gOpenWhiles = 0;
// A label in the outermost open loop has been refused: its block's further labels (a FOR's NEXT)
// are the same fault.
bool gLoopLabelRefused = false;

constexpr int32_t kUnknownBank = 255;

int32_t SavedBank() { return gSavedBanks.empty() ? kUnknownBank : gSavedBanks.back(); }

// Makes `bank` the selected one again (an unknown bank stays unknown: nothing can select it).
void SelectSavedBank(int32_t bank) {
    if (CurrentRamBank == bank) return;
    CurrentRamBank = bank;
    if (bank == kUnknownBank) return;
    EmitMovlb(Dec(bank));
    EmitLine("ram_bank = " + Dec(bank));
}

struct PassThroughRow {
    bool takesOperand;
    WMark w;
    BankRule bank;
    bool listSwitches;  // NOLIST before and LIST after the line
    const char* prefix; // the line is prefix + operand
    bool namesFile = false;  // the operand is a file the assembler reads
    int32_t loopStep = 0;    // 1 opens an assembler loop, -1 closes one
};

// The file an "#INCLUDE" names, as the assembler must be given it: the full path of the file the
// INCLUDE statement would find (the assembler runs in a folder of its own, and letter case counts
// on this file system). Between quotes only when it holds what would end an unquoted name. A file
// found nowhere keeps its name as written, and the assembler says so.
std::string IncludedFileOperand(const std::string& operand) {
    size_t end = operand.find_last_not_of(" \t");
    const std::string name = end == std::string::npos ? std::string() : operand.substr(0, end + 1);
    const std::optional<std::filesystem::path> found = FindAssemblerInclude(name);
    if (!found || found->string().find('"') != std::string::npos) return operand;
    const std::string path = found->string();
    if (path.find_first_of(" \t;") != std::string::npos) return "\"" + path + "\"";
    return path;
}

void PassThrough(const PassThroughRow& row) {
    // A directive without an operand takes nothing after it.
    if (!row.takesOperand && CheckStatementEnd()) return;
    if (row.w == WMark::Before) WValueUnknown = 1;
    if (row.bank == BankRule::Save) {
        gSavedBanks.push_back(CurrentRamBank);
        ConditionalRamBank = CurrentRamBank;
    }
    std::string operand;
    if (row.takesOperand) {
        ReadRestOfStatement();
        operand = LineScanState.WordBuffer;
        if (operand.empty()) {
            ReportErrorCode(15);
            return;
        }
    }
    if (row.loopStep > 0 && gOpenWhiles == 0) gLoopLabelRefused = false;
    gOpenWhiles = std::max(0, gOpenWhiles + row.loopStep);
    const int32_t saved = SavedBank();
    // Code before "#ELSE" or "#ENDW" runs on into what follows the directive when the assembler
    // keeps it (the next pass of an assembler loop): it must end in the bank the block began in.
    if (row.bank == BankRule::Else || row.bank == BankRule::RestoreBefore) SelectSavedBank(saved);
    // Looked up in every pass, as the assembler's own include lines are: the file is known (its
    // folder among the assembler's, a cycle reported) by the pass that reports errors.
    if (row.namesFile) operand = IncludedFileOperand(operand);
    if (row.listSwitches) EmitNolistDirective();
    EmitLine(row.prefix + operand);
    if (row.listSwitches) EmitListDirective();
    if (row.w == WMark::After) WValueUnknown = 1;
    if (row.bank == BankRule::RestoreAfter) SelectSavedBank(saved);
    if (row.bank == BankRule::RestoreAfter || row.bank == BankRule::RestoreBefore) {
        if (!gSavedBanks.empty()) gSavedBanks.pop_back();
        ConditionalRamBank = SavedBank();
    }
}

// One row per directive: operand, W, RAM bank, NOLIST/LIST, the line written.
constexpr PassThroughRow kInclude{true, WMark::Before, BankRule::None, true, " #Include ", true};
constexpr PassThroughRow kIfdef{true, WMark::Before, BankRule::Save, true, " ifdef "};
constexpr PassThroughRow kIfndef{true, WMark::Before, BankRule::Save, true, " ifndef "};
constexpr PassThroughRow kIf{true, WMark::Before, BankRule::Save, true, " if "};
constexpr PassThroughRow kWhile{true, WMark::Before, BankRule::Save, true, " while ", false, 1};
constexpr PassThroughRow kElse{false, WMark::Before, BankRule::Else, true, " else"};
constexpr PassThroughRow kEndif{false, WMark::After, BankRule::RestoreAfter, true, " endif"};
constexpr PassThroughRow kEndw{false, WMark::After, BankRule::RestoreBefore, true, " endw", false, -1};
constexpr PassThroughRow kDefine{true, WMark::None, BankRule::None, false, "#define "};
constexpr PassThroughRow kUndefine{true, WMark::None, BankRule::None, false, " #undefine "};

}  // namespace

void ResetConditionalDirectives() {
    gSavedBanks.clear();
    gOpenIfMacros.clear();
    gOpenWhiles = 0;
    gLoopLabelRefused = false;
}

bool InAssemblerLoop() { return gOpenWhiles > 0; }

// Every open block of the family saved a bank, the loops too.
bool InAssemblerConditional() {
    return gSavedBanks.size() > static_cast<size_t>(gOpenWhiles) || !gOpenIfMacros.empty();
}

bool FirstLabelInAssemblerLoop() {
    if (gLoopLabelRefused) return false;
    gLoopLabelRefused = true;
    return true;
}

void CompileIncludeDirective() { PassThrough(kInclude); }
void CompileIfdefDirective() { PassThrough(kIfdef); }
void CompileIfndefDirective() { PassThrough(kIfndef); }
void CompileIfDirective() { PassThrough(kIf); }
void CompileWhileDirective() { PassThrough(kWhile); }
void CompileElseDirective() { PassThrough(kElse); }
void CompileEndifDirective() { PassThrough(kEndif); }
void CompileEndwDirective() { PassThrough(kEndw); }
void CompileDefineDirective() { PassThrough(kDefine); }
void CompileUndefineDirective() { PassThrough(kUndefine); }

void CompileIfMacroDirective() {
    const int32_t ifLine = CurrentLineNumber;
    const std::string ifFile = CurrentFileName;
    const int32_t ifIndex = SourceLineIndex;
    WValueUnknown = 1;
    ReadWord();
    const std::string name = LineScanState.WordBuffer;
    if (name.empty()) {
        ReportErrorCode(15);
        return;
    }
    if (!FindMacro(0, name)) {
        ReportError(1, "No Such Macro " + name);
        return;
    }
    if (CheckStatementEnd()) return;
    int32_t at = MacroIndex(name);
    bool used = at >= 0 && MacroTable[static_cast<size_t>(at)].Used == 1;
    if (used) {
        // Each open block takes its number now, so nested blocks jump to their own ends.
        const int32_t number = OverMacroCounter++;
        gOpenIfMacros.push_back(number);
        EmitJumpToLabel("_OverMacro_" + Dec(number));
        CurrentRamBank = kUnknownBank;
        return;
    }
    // Not called anywhere: the block, with the blocks nested in it, is passed over uncompiled.
    int32_t depth = 0;
    while (SourceLineIndex < SourceLineCount) {
        if (ReadSourceLine()) {
            LineScanState.Pos = 0;
            ReadWord();
            const std::string& first = LineScanState.WordBuffer;
            if (first == "#IFMACRO" && SourceLineIndex != ifIndex) ++depth;
            if (first == "#ENDIFMACRO" && depth-- == 0) return;
        }
        ++SourceLineIndex;
        SetGaugePosition(SourceLineIndex);
        ProcessMessages();
    }
    // The search ran off the end: the report belongs to the "#IFMACRO" line.
    SourceLineIndex = SourceLineCount - 1;
    const int32_t lastLine = CurrentLineNumber;
    const std::string lastFile = CurrentFileName;
    CurrentLineNumber = ifLine;
    CurrentFileName = ifFile;
    ReportError(1, "#IfMacro without #IfEndMacro");
    CurrentLineNumber = lastLine;
    CurrentFileName = lastFile;
}

void CompileEndIfMacroDirective() {
    if (gOpenIfMacros.empty()) {
        // No open block of a called macro (its "#IFMACRO" was reported): a label nobody jumps to.
        EmitInnerLabel("_OverMacro_" + Dec(OverMacroCounter++));
        return;
    }
    EmitInnerLabel("_OverMacro_" + Dec(gOpenIfMacros.back()));
    gOpenIfMacros.pop_back();
}

void CompileErrorDirective(int32_t) {
    if (SkipBlanks() != '"') {
        ReportError(1, "Missing quotes from error directive");
        return;
    }
    LineScanStateRecord& s = LineScanState;
    ++s.Pos;
    std::string text;
    while (s.Pos < s.Length && OriginalAt(s.Pos) != '"') text += OriginalAt(s.Pos++);
    if (s.Pos < s.Length) ++s.Pos;
    EmitLine("\tError \"(In Asm) " + text + "\"");
}

}  // namespace compiler
