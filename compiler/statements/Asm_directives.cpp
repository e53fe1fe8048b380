// The assembler pass-through directives ("#IF" ... "#ENDW", "#DEFINE", "#INCLUDE"), "#IFMACRO",
// and "#ERROR". The pass-through family writes assembler directives that the assembler decides
// later, so W and the RAM bank are left in a state that holds whichever way it decides.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Statements.h"

namespace compiler {

int32_t ConditionalRamBank = 0;

namespace {

enum class WMark { None, Before, After };
enum class BankRule { None, Save, Restore };

struct PassThroughRow {
    bool takesOperand;
    WMark w;
    BankRule bank;
    bool listSwitches;  // NOLIST before and LIST after the line
    const char* prefix; // the line is prefix + operand
};

void PassThrough(const PassThroughRow& row) {
    if (row.w == WMark::Before) WValueUnknown = 1;
    if (row.bank == BankRule::Save) ConditionalRamBank = CurrentRamBank;
    std::string operand;
    if (row.takesOperand) {
        ReadRestOfStatement();
        operand = LineScanState.WordBuffer;
        if (operand.empty()) {
            ReportErrorCode(15);
            return;
        }
    }
    if (row.listSwitches) EmitNolistDirective();
    EmitLine(row.prefix + operand);
    if (row.listSwitches) EmitListDirective();
    if (row.w == WMark::After) WValueUnknown = 1;
    if (row.bank == BankRule::Restore && CurrentRamBank != ConditionalRamBank) ForceResetRamBank();
}

// One row per directive: operand, W, RAM bank, NOLIST/LIST, the line written.
constexpr PassThroughRow kInclude{true, WMark::Before, BankRule::None, true, " #Include "};
constexpr PassThroughRow kIfdef{true, WMark::Before, BankRule::Save, true, " ifdef "};
constexpr PassThroughRow kIfndef{true, WMark::Before, BankRule::Save, true, " ifndef "};
constexpr PassThroughRow kIf{true, WMark::Before, BankRule::Save, true, " if "};
constexpr PassThroughRow kWhile{true, WMark::Before, BankRule::Save, true, " while "};
constexpr PassThroughRow kElse{false, WMark::Before, BankRule::None, true, " else"};
constexpr PassThroughRow kEndif{false, WMark::After, BankRule::Restore, true, " endif"};
constexpr PassThroughRow kEndw{false, WMark::After, BankRule::Restore, true, " endw"};
constexpr PassThroughRow kDefine{true, WMark::None, BankRule::None, false, "#define "};
constexpr PassThroughRow kUndefine{true, WMark::None, BankRule::None, false, " #undefine "};

}  // namespace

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
        EmitJumpToLabel("_OverMacro_" + Dec(OverMacroCounter));
        CurrentRamBank = 255;
        return;
    }
    // Not called anywhere: the block is passed over without being compiled.
    while (SourceLineIndex < SourceLineCount) {
        if (ReadSourceLine()) {
            LineScanState.Pos = 0;
            ReadWord();
            if (LineScanState.WordBuffer == "#ENDIFMACRO") return;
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
