// The statement dispatcher: one ordered chain of tests that hands each statement to its compiler.
// Control words and macro names come before the DECLARE settings, the settings before the
// statement words, the statements before the '#' directives, the directives before the inline
// mnemonics, and the assignment compiler takes whatever is left.
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "compiler/control/Branch_branchl.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/control/Lookup_lookdown.h"
#include "compiler/control/On_gosub.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/expressions/Wreg_keeper.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

using Action = void (*)(const std::string& blockLabel);

struct StatementRow {
    int32_t token;        // matched against KeywordToken, or -1
    const char* spelling; // matched against CommandWord, or nullptr
    Action action;
    bool check;           // the software-interrupt check comes first
    bool wUnknown;        // W is marked unknown first
    const char* reminderSpelling;
    const char* reminder;
};

bool Matches(const StatementRow& r) {
    return (r.token >= 0 && KeywordToken == r.token) || (r.spelling && CommandWord == r.spelling);
}

int32_t LineNumberPlus1() { return CurrentLineNumber + 1; }

// The file of a block's opening line, as a copy: a block that runs on past the end of an included
// file reports itself with its own file's name, not with the file the reader stands in by then
// (CurrentFileName, which a reference followed: the included file's IF left open was named at a
// line of the main program).
std::string OpeningFile() { return CurrentFileName; }

// The bus start/stop words: statement end, flags, marker, library call. The routines keep the
// transfer's state and their result in system variables, which must exist even in a program
// that uses only these words.
template <int... Flags>
void BusWord(const char* routine, bool checkAfterFlags) {
    CheckStatementEnd();
    ((RequiredRoutineFlags[Flags] = 1), ...);
    UseSystemVariables({"BPF", "BPFH", "GPR", "PP1", "PP1H", "PP3", "PP4"});
    if (checkAfterFlags) EmitSoftwareInterruptCheck();
    EmitSourceLineMarker();
    EmitLibraryCall(routine);
}

void DispatchAsm() {
    // The block's own line reads its opening word from here: ASM- leaves the bank alone.
    if (UpperAt(LineScanState.Pos) == '-') CommandWord = "ASM-";
    ++LineScanState.Pos;
    // The block's lines start on the next line: a statement after ASM on its own line belongs to
    // no block and was dropped.
    if (SkipBlanks() == ':')
        ReportError(1, "No commands are allowed after ASM on the same line");
    else
        CheckStatementEnd();
    CompileAsmBlock(CurrentLineNumber);
    CommandWord = "NULL";
}

void DispatchLet() {
    ReadDottedWord();
    CommandWord = LineScanState.WordBuffer;
    // LET alone assigns nothing: it compiled to nothing, with no message.
    if (CommandWord.empty()) {
        CommandWord = "LET";
        ReportErrorCode(15);
        return;
    }
    CompileLet();
}

void DispatchEnd() {
    PeekWord();
    const std::string next = LineScanState.WordBuffer;
    if (next == "IF" || next == "SELECT") {
        EmitSourceLineMarkerNoDebug();
        ReadWord();
        CommandWord = next == "IF" ? "ENDIF" : "ENDSELECT";
        return;
    }
    if (CheckStatementEnd()) return;
    EmitSourceLineMarker();
    MakeUniqueLabel();
    const std::string label = TempLabelBuffer;
    EmitSoftwareInterruptCheck();
    if (WatchdogEnabled == 1) EmitClrwdt();
    EmitSleep();
    EmitBra(label);
}

void DispatchStop() {
    CheckStatementEnd();
    EmitSourceLineMarker();
    MakeUniqueLabel();
    const std::string label = TempLabelBuffer;
    if (WatchdogEnabled == 1) EmitClrwdt();
    EmitSoftwareInterruptCheck();
    EmitBra(label);
    StopSeen = 1;
}

void DispatchExitDebug() {
    CheckStatementEnd();
    EmitSourceLineMarkerNoDebug();
    CompileReturn();
}

#define ROW(token, spelling, check, body) \
    {token, spelling, [](const std::string& blockLabel) { (void)blockLabel; body; }, check, false, nullptr, nullptr}
#define ROW_W(token, spelling, check, body) \
    {token, spelling, [](const std::string& blockLabel) { (void)blockLabel; body; }, check, true, nullptr, nullptr}
#define ROW_R(token, check, body, remSpell, remText) \
    {token, nullptr, [](const std::string& blockLabel) { (void)blockLabel; body; }, check, false, remSpell, remText}

const std::vector<StatementRow>& StatementTable() {
    static const std::vector<StatementRow> rows = {
        ROW(21, nullptr, false, CompileDim()),
        ROW(79, nullptr, false, CompileSymbol()),
        ROW(-1, "DEC", true, CompileDec()),
        ROW(-1, "DECREMENT", true, CompileDec()),
        ROW(-1, "ASM", true, DispatchAsm()),
        ROW(-1, "ASM-", true, DispatchAsm()),
        ROW(202, nullptr, false, CompileLdata()),
        ROW(8, nullptr, false, CompileCdata()),
        ROW(22, nullptr, false, CompileEdata()),
        ROW_W(81, nullptr, true, if (!BlockNestingTooDeep()) CompileWhile(LineNumberPlus1(), OpeningFile())),
        ROW_W(85, nullptr, false, if (!BlockNestingTooDeep()) CompileRepeat(LineNumberPlus1(), OpeningFile(), blockLabel)),
        ROW(98, nullptr, true, CompileSerin()),
        ROW(99, nullptr, true, CompileSerout()),
        ROW_R(69, true, CompileRsout(), "DEBUG", "Debug is recognised in Tarvel18 but it's more appropriate to use Rsout"),
        ROW_R(68, true, CompileRsin(), "DEBUGIN", "Debugin is recognised in Tarvel18 but it's more appropriate to use Rsin"),
        ROW_R(17, true, CompileDelayms(), "PAUSE", "Pause is recognised in Tarvel18 but it's more appropriate to use DelayMs"),
        ROW_R(18, true, CompileDelayus(), "PAUSEUS", "PauseUs is recognised in Tarvel18 but it's more appropriate to use DelayUs"),
        ROW(15, nullptr, true, CompileDelaycs()),
        ROW(23, nullptr, false, DispatchEnd()),
        ROW_W(26, nullptr, true, if (!BlockNestingTooDeep()) CompileForNext()),
        ROW(32, nullptr, true, CompileGoto()),
        ROW(30, nullptr, true, CompileGosub()),
        ROW(33, nullptr, true, CompileHigh()),
        ROW(41, nullptr, true, CompileInput()),
        ROW(83, nullptr, true, CompileInc()),
        ROW_W(35, nullptr, true, if (!BlockNestingTooDeep()) CompileIf(LineNumberPlus1(), OpeningFile(), blockLabel)),
        ROW(291, nullptr, true, if (!BlockNestingTooDeep()) CompileSelectCase(LineNumberPlus1(), OpeningFile(), blockLabel)),
        ROW_R(59, true, CompilePrint(), "LCDOUT", "LCDout is recognised in Tarvel18 but it's more appropriate to use Print"),
        ROW(257, nullptr, true, CompileHserout()),
        ROW(351, nullptr, false, CompileHserout2()),
        ROW(110, nullptr, true, CompileHrsout()),
        ROW(256, nullptr, false, CompileHrsout2()),
        ROW(258, nullptr, true, CompileHserin()),
        ROW(352, nullptr, false, CompileHserin2()),
        ROW(109, nullptr, true, CompileHrsin()),
        ROW(255, nullptr, false, CompileHrsin2()),
        ROW(100, nullptr, true, CompileButton()),
        ROW(499, nullptr, true, CompileI2cin()),
        {-1, "I2CREAD", [](const std::string&) { CompileI2cin(); }, true, false, "I2CREAD",
         "I2Cread is recognised in Tarvel18 but it's more appropriate to use I2Cin"},
        ROW(500, nullptr, true, CompileI2cout()),
        {-1, "I2CWRITE", [](const std::string&) { CompileI2cout(); }, true, false, "I2CWRITE",
         "I2CWrite is recognised in Tarvel18 but it's more appropriate to use I2Cout"},
        ROW(118, nullptr, false, (BusWord<264, 260>("bus@strt", true))),
        ROW(127, nullptr, false, (BusWord<264, 260>("bus@strt", false))),
        ROW(119, nullptr, false, (BusWord<260>("bus@stp", false))),
        // The acknowledge routines live in the receive blocks, so the acknowledge words ask for them.
        ROW(120, nullptr, false, (BusWord<260, 261>("bus@ack", false))),
        ROW(434, nullptr, false, (BusWord<267>("bus@nack", false))),
        ROW(123, nullptr, false, (BusWord<281, 287>("Hbus@strt", true))),
        ROW(124, nullptr, false, (BusWord<286, 281, 287>("Hbus@restrt", false))),
        ROW(125, nullptr, false, (BusWord<281, 287>("Hbus@stp", false))),
        ROW(126, nullptr, false, (BusWord<281, 282, 287>("Hbus@ack", false))),
        ROW(433, nullptr, false, (BusWord<288>("Hbus@nack", false))),
        ROW(6, nullptr, true, CompileBusout()),
        ROW(122, nullptr, true, CompileHbusout()),
        ROW(5, nullptr, true, CompileBusin()),
        ROW(121, nullptr, true, CompileHbusin()),
        ROW(3, nullptr, true, CompileBranch()),
        ROW(4, nullptr, true, CompileBranch()),
        ROW(268, nullptr, true, CompileLoadbit()),
        ROW(270, nullptr, true, CompileSetbit()),
        ROW(271, nullptr, true, CompileClearbit()),
        ROW(9, nullptr, true, CompileCls()),
        ROW(13, nullptr, true, CompileCursor()),
        ROW(50, nullptr, true, CompileClear()),
        ROW(7, nullptr, true, CompileCall(1)),
        ROW(14, nullptr, true, CompileCwrite()),
        ROW(97, nullptr, false, CompileDefine()),
        ROW(103, nullptr, true, CompileDtmfout()),
        ROW(104, nullptr, true, CompileFreqout()),
        ROW(200, nullptr, true, CompileCerase()),
        ROW(25, nullptr, true, CompileEwrite()),
        ROW(39, nullptr, false, CompileInclude()),
        ROW(44, nullptr, true, CompileLcdwrite()),
        ROW(49, nullptr, true, CompileLow()),
        ROW(42, nullptr, true, DispatchLet()),
        ROW(-1, "MACRO_PARAMS", false, CompileMacroParams()),
        ROW(28, nullptr, true, (void)0),
        ROW(53, nullptr, false, CompileOrg()),
        ROW(52, nullptr, true, CompileOutput()),
        ROW_R(101, true, CompileOread(), "OWIN", "Owin is recognised in Tarvel18 but it's more appropriate to use Oread"),
        ROW_R(102, true, CompileOwrite(), "OWOUT", "Owout is recognised in Tarvel18 but it's more appropriate to use Owrite"),
        ROW(56, nullptr, true, CompilePlot(1)),
        ROW(334, nullptr, true, CompileCircle()),
        ROW(336, nullptr, true, CompileBox()),
        ROW(335, nullptr, true, CompileLineCommand()),
        ROW(337, nullptr, true, CompileLineto()),
        ROW(90, nullptr, true, CompileHpwm()),
        ROW(62, nullptr, true, CompilePwm()),
        ROW(61, nullptr, true, CompilePulsout()),
        ROW(31, nullptr, true, CompileReturn()),
        ROW(94, nullptr, false, CompileRemarks()),
        ROW(199, nullptr, true, CompileSeed()),
        ROW(63, nullptr, true, CompileRandom(0, 0, "", 0)),
        ROW(66, nullptr, false, CompileRem()),
        ROW(76, nullptr, true, CompileSound()),
        ROW(34, nullptr, true, CompileSet()),
        ROW_R(72, true, CompileShin(), "SHIFTIN", "ShiftIn is recognised in Tarvel18 but it's more appropriate to use Shin"),
        ROW_R(73, true, CompileShout(), "SHIFTOUT", "ShiftOut is recognised in Tarvel18 but it's more appropriate to use Shout"),
        ROW(105, nullptr, true, CompileStr()),
        ROW(318, nullptr, true, CompileStrn()),
        ROW(204, nullptr, true, CompileSound2()),
        ROW(71, nullptr, true, CompileSetOsccal()),
        ROW(75, nullptr, true, CompileSleep()),
        ROW(74, nullptr, true, CompileNap()),
        ROW(78, nullptr, true, CompileSwap()),
        ROW(77, nullptr, false, DispatchStop()),
        ROW(70, nullptr, true, CompileServo()),
        ROW(96, nullptr, true, CompileToggle()),
        ROW(80, nullptr, true, CompilePlot(0)),
        ROW(106, nullptr, true, CompileXin()),
        ROW(107, nullptr, true, CompileXout()),
        ROW(95, nullptr, true, CompileInlineAsmLine()),
        ROW(-1, "EXIT_DEBUG", false, DispatchExitDebug()),
        ROW(397, nullptr, true, CompileCfInit()),
        ROW(376, nullptr, true, CompileCfSector()),
        ROW(377, nullptr, true, CompileCfWrite()),
        ROW(46, nullptr, true, CompileLookup(0, 0, "", 0)),
        ROW(48, nullptr, true, CompileLookupl(0, 0, "", 0)),
        ROW(45, nullptr, true, CompileLookdown(0, 0, "", 0)),
        ROW(47, nullptr, true, CompileLookdownl(0, 0, "", 0)),
        ROW(0, nullptr, true, CompileAdinFunction(0, 0, "", 0)),
        ROW(60, nullptr, true, CompilePulsin(0, 0, "", 0)),
        ROW(58, nullptr, true, CompilePot(0, 0, "", 0)),
        ROW_R(64, true, CompileRcin(0, 0, "", 0), "RCTIME", "RcTime is recognised in Tarvel18 but it's more appropriate to use RCin"),
        ROW_R(11, true, CompileCounter(0, 0, "", 0), "COUNT", "Count is recognised in Tarvel18 but it's more appropriate to use Counter"),
        ROW(275, nullptr, true, CompileRolRor(0)),
        ROW(276, nullptr, true, CompileRolRor(1)),
        ROW(89, nullptr, false, CompileContext()),
        ROW(407, nullptr, false, CompileToshibaCommand()),
        ROW(417, nullptr, false, CompileToshibaUdg()),
        // The assembler-level directives that begin with '#'.
        ROW(-1, "#ENABLE", false, CompileEnableDirective()),
        ROW(-1, "#DISABLE", false, CompileDisableDirective()),
        ROW(-1, "#LOCAL", false, CompileLocalDirective()),
        ROW(-1, "#ERROR", false, CompileErrorDirective(LineNumberPlus1())),
        ROW(-1, "#INCLUDE", false, CompileIncludeDirective()),
        ROW(-1, "#IF", false, CompileIfDirective()),
        ROW(-1, "#ELSE", false, CompileElseDirective()),
        ROW(-1, "#ENDIF", false, CompileEndifDirective()),
        ROW(-1, "#DEFINE", false, CompileDefineDirective()),
        ROW(-1, "#UNDEFINE", false, CompileUndefineDirective()),
        ROW(-1, "#IFDEF", false, CompileIfdefDirective()),
        ROW(-1, "#IFNDEF", false, CompileIfndefDirective()),
        ROW(-1, "#WHILE", false, CompileWhileDirective()),
        ROW(-1, "#ENDW", false, CompileEndwDirective()),
    };
    return rows;
}

#undef ROW
#undef ROW_W
#undef ROW_R

// The DECLARE settings that may be written without DECLARE.
const std::unordered_set<std::string>& SettingWords() {
    static const std::unordered_set<std::string> words = {
        "DEVICE", "EVICE", "BYTE_MATH", "OPTIMISE_BIT_TEST", "KEEP_HEX_FILE", "FLOAT_ROUNDING",
        "FLOAT_ROUNDING_CODE", "TARVEL18_START_ADDRESS", "OPTIMISER_LEVEL", "DEAD_CODE_REMOVE",
        "ALL_DIGITAL", "PLL_REQ", "DEBUG_REQ", "SHOW_SYSTEM_VARIABLES", "LCD_COMMANDUS",
        "LCD_DATAUS", "CCP1_PIN", "CCP2_PIN", "BOOTLOADER", "CREATE_COFF", "SHOW_EXPRESSION_PARTS",
        "WARNINGS", "REMINDERS", "ICD_REQ", "LIBRARY_CORE", "GLCD_EXTERNAL_PRINT",
        "FLOAT_DISPLAY_TYPE", "RSOUT_PIN", "RSIN_PIN", "SERIAL_BAUD", "RSOUT_BAUD", "RSOUT_MODE",
        "RSIN_MODE", "RSOUT_PACE", "RSIN_TIMEOUT", "SERIAL_DATA", "SDA_PIN", "SCL_PIN",
        "BUS_DELAYMS", "SLOW_BUS", "I2C_BUS_SCL", "I2C_SLOW_BUS", "HBUS_BITRATE", "HSERIAL_PARITY",
        "SERIAL_PARITY", "HSERIAL_CLEAR", "HSERIAL_SPBRG", "HSERIAL_TXSTA", "HSERIAL_RCSTA",
        "HSERIAL_BAUD", "INTERNAL_BUS", "BUS_SCL", "LCD_DTPIN", "LCD_RSPIN", "LCD_ENPIN",
        "LCD_DTPORT", "LCD_RWPIN", "LCD_CS1PIN", "LCD_CS2PIN", "LCD_CDPIN", "LCD_CEPIN",
        "LCD_WRPIN", "LCD_RDPIN", "LCD_RSTPIN", "LCD_INTERFACE", "LCD_LINES", "LCD_TYPE",
        "INTERNAL_FONT", "FONT_ADDR", "GLCD_CS_INVERT", "GLCD_FAST_STROBE", "GLCD_STROBE_DELAY",
        "GLCD_READ_DELAY", "LCD_X_RES", "LCD_Y_RES", "LCD_FONT_WIDTH", "LCD_FONT_HEIGHT",
        "LCD_RAM_SIZE", "LCD_TEXT_HOME_ADDRESS", "LCD_TEXT_PAGES", "LCD_GRAPHIC_PAGES",
        "KEYPAD_PORT", "SHIFT_DELAYUS", "ADIN_TAD", "ADIN_STIME", "ADIN_DELAY", "ADIN_RES",
        "BUTTON_DELAY", "PULSIN_MAXIMUM", "WATCHDOG", "XTAL", "SMALL_MICRO_MODEL",
        "SINGLE_BANK_MODEL", "AUTO_CONTEXT_SAVE", "CF_DTPORT", "CF_ADPORT", "CF_WEPIN",
        "CF_CE1PIN", "CF_RDYPIN", "CF_OEPIN", "CF_RSTPIN", "CF_CD1PIN", "CF_ADPORT_MASK",
        "CF_READ_WRITE_INLINE", "KEYBOARD_DTA_PIN", "KEYBOARD_CLK_PIN", "MOUSE_CLK_PIN",
        "MOUSE_DTA_PIN", "UNSIGNED_DWORDS", "SIGNED_DWORD_TERMS", "IRIN_PIN", "RC5IN_PIN",
        "SONYIN_PIN", "RC5IN_EXTENDED", "HIGHLOW_TRIS_REVERSE", "LABEL_BANK_RESETS",
        "RESERVE_RAM", "STACK_SIZE", "BANK_SELECT_SWITCH", "FSR_CONTEXT_SAVE",
        "STAMP_COMPATIBLE_SIN", "STAMP_COMPATIBLE_COS", "STAMP_COMPATIBLE_SQR", "MAX_MACRO_PARAMS",
        "HIGH_INT_SUB_START", "INT_SUB_START", "HIGH_INT_SUB_END", "INT_SUB_END",
        "LOW_INT_SUB_START", "LOW_INT_SUB_END", "PORTB_PULLUPS"};
    return words;
}

// Inline PIC18 mnemonics and pseudo-instructions compiled in place (step 18), by token.
bool IsInlineMnemonic() {
    int32_t t = KeywordToken;
    if (KeywordClass == 6 && ((t >= 600 && t <= 664) || (t >= 678 && t <= 699))) return true;
    return CommandWord == "ANDWF" || CommandWord == "RET";
}

// Typed-move macro words and the bank and counting-jump words (steps 20 and 21).
bool IsLateMnemonic() {
    int32_t t = KeywordToken;
    if (CommandWord == "LOADPARAMETER") return true;
    return (t >= 544 && t <= 595) || t == 700 || t == 322 || t == 323 || (t >= 277 && t <= 284);
}

void ControlWordEnableDisable(bool enable) {
    EmitSourceLineMarkerNoDebug();
    PeekWord();
    const std::string next = LineScanState.WordBuffer;
    // The word read is the statement's: past it, the line goes on.
    if (next == "DEBUG" || next == "INTERRUPT" || next == "INTERRUPTS") ReadWord();
    if (next == "DEBUG") {
        DebugEnabled = enable ? 1 : 0;
        if (OnDebugDeclared == 0) {
            ReportEmissionError(1, "ON DEBUG directive not issued in the BASIC program");
            DebugEnabled = 0;
        }
    } else if (next.empty() || next == "INTERRUPT" || next == "INTERRUPTS") {
        if (SoftInterruptDeclared == 0) return;
        SoftInterruptEnabled = enable ? 1 : 0;
        if (!next.empty()) {
            if (enable)
                ForceResetRamBank();
            else
                ResetRamBank();
        }
    } else {
        ReportEmissionError(1, enable ? "Unknown ENABLE request" : "Unknown DISABLE request");
    }
}

void KeepWregOfStatement(std::optional<WregKeeperScope>& keep);

// Step 12: the control words. True when the word was one of them.
bool DispatchControlWord(const std::string& blockLabel) {
    switch (KeywordToken) {
        case Token::On: {
            PeekWord();
            const std::string next = LineScanState.WordBuffer;
            if (next == "INTERRUPT") {
                ReadWord();
                CompileOnSoftwareInterrupt();
            } else if (next == "DEBUG") {
                ReadWord();
                CompileOnDebug();
            } else {
                std::string v = next;
                bool isVariable = !v.empty() && (FindVariable(0, v) || (v[0] >= '0' && v[0] <= '9'));
                // An index in brackets, "ON (I) GOTO" or "ON (I + 1) GOTO", is an index too.
                if (v.empty() && SkipBlanks() == '(') isVariable = true;
                int32_t savedToken = KeywordToken, savedClass = KeywordClass;
                bool isKeyword = !next.empty() && LookupKeyword(next) >= 0;
                KeywordToken = savedToken;
                KeywordClass = savedClass;
                if (isVariable || isKeyword) {
                    std::optional<WregKeeperScope> keep;
                    KeepWregOfStatement(keep);
                    CompileOnGotoGosub();
                }
                else if (!v.empty() && (v[0] == '$' || v[0] == '%') && WellFormedNumber(v)) {
                    // A hexadecimal or binary constant index is a value like a decimal one.
                    std::optional<WregKeeperScope> keep;
                    KeepWregOfStatement(keep);
                    CompileOnGotoGosub();
                } else if (!v.empty() && (v[0] == '$' || v[0] == '%'))
                    ReportError(1, "Malformed number '" + v + "'");
                else if (!v.empty() && FindMacro(0, v))
                    ReportError(34, v);
                else if ((!v.empty() && v[0] == '-') || (v.empty() && SkipBlanks() == '-'))
                    ReportError(1, "The index of ON GOTO or ON GOSUB cannot be negative");
                else
                    ReportError(17, "INTERRUPT, DEBUG text, or Valid VARIABLE");
            }
            return true;
        }
        case Token::Enable:
            ControlWordEnableDisable(true);
            return true;
        case Token::Disable:
            ControlWordEnableDisable(false);
            return true;
        case Token::Resume:
            CompileResume();
            return true;
        case Token::Elseif:
        case Token::Endif:
        case Token::Wend:
        case Token::Endselect:
            WValueUnknown = 1;
            return true;
        case Token::Else:
            // ELSE IF as two words is ELSEIF: one chain closed by one ENDIF.
            PeekWord();
            if (!QuotedStringRead && LineScanState.WordBuffer == "IF") {
                ReadWord();
                CommandWord = "ELSEIF";
                WValueUnknown = 1;
            }
            return true;
        case Token::Break:
        case Token::Sbreak:
            if (blockLabel.empty()) {
                ReportError(83, KeywordToken == Token::Break ? "Break" : "Sbreak");
            } else if (KeywordToken == Token::Break) {
                EmitSourceLineMarker();
                WValueUnknown = 1;
                EmitJumpToLabel(blockLabel);
            } else {
                EmitSourceLineMarker();
                EmitBra(blockLabel);
            }
            return true;
        case Token::Case:
        case Token::Tcase:
            if (blockLabel.empty()) ReportError(83, KeywordToken == Token::Case ? "Case" : "Tcase");
            return true;
        case Token::Until:
            WValueUnknown = 1;
            EmitSoftwareInterruptCheck();
            return true;
        default:
            return false;
    }
}

// The statement words that take no operand W could hold: declarations, data tables, directives
// and assembler text. The others keep WREG when they name it.
bool KeepsNoWreg(const StatementRow& row) {
    static const std::unordered_set<int32_t> kTokens = {21, 79, 202, 8, 22, 39, 97, 53, 94, 66, 89, 95};
    if (row.token >= 0 && kTokens.count(row.token)) return true;
    return row.spelling != nullptr && (row.spelling[0] == '#' || std::string_view(row.spelling).substr(0, 3) == "ASM" ||
                                       std::string_view(row.spelling) == "MACRO_PARAMS");
}

// The keeper of WREG for the statement that starts at the scan position.
void KeepWregOfStatement(std::optional<WregKeeperScope>& keep) {
    // An IF's keeper serves its ELSEIF conditions too, a SELECT's its CASE values.
    const BlockConditions later = CommandWord == "IF"       ? BlockConditions::ElseIf
                                  : CommandWord == "SELECT" ? BlockConditions::Case
                                                            : BlockConditions::None;
    keep.emplace(LineScanState.Pos, NextStatementAfter(LineScanState.Pos), later);
}

}  // namespace

namespace {

// The words after which no way leads on to the next line: a label after them starts code that
// only the jumps naming it reach. A word that writes no code (a comment, a declaration, the
// interrupt-section lines, ENABLE and DISABLE) leaves the last one's answer standing.
void NoteFlowOfStatement(const std::string& word) {
    static const std::unordered_set<std::string> kEnds = {"GOTO", "LGOTO", "RETURN", "RESUME"};
    static const std::unordered_set<std::string> kNoCode = {
        "", "REM", "DIM", "SYMBOL", "DECLARE", "ENABLE", "DISABLE", "_TP_FRF"};
    if (kEnds.count(word)) return NoteStatementFlow(true);
    if (word == "CONTEXT") return;  // CONTEXT says itself whether it returned
    if (kNoCode.count(word) || SettingWords().count(word)) return;
    NoteStatementFlow(false);
}

// Only the statements of the line's own level end its flow: the RETURN of `IF A THEN RETURN`
// does not.
struct StatementFlowScope {
    static int32_t depth;
    std::string word;
    explicit StatementFlowScope(std::string w) : word(std::move(w)) { ++depth; }
    ~StatementFlowScope() {
        if (--depth == 0) NoteFlowOfStatement(word);
    }
};
int32_t StatementFlowScope::depth = 0;

}  // namespace

void DispatchStatement(const std::string& blockLabel) {
    ++DispatchedStatements;
    const StatementFlowScope flow(CommandWord);
    // 1. A statement without a command word.
    if (CommandWord.empty()) {
        ReadRestOfStatement();
        if (!LineScanState.WordBuffer.empty()) ReportErrorCode(2);
        return;
    }
    // 2 to 5.
    if (CommandWord == "#IFMACRO") return CompileIfMacroDirective();
    if (CommandWord == "#ENDIFMACRO") return CompileEndIfMacroDirective();
    if (CommandWord == "ON_INTERRUPT" || CommandWord == "ON_HARDWARE_INTERRUPT" ||
        CommandWord == "ON_HARD_INTERRUPT")
        return CompileOnHardwareInterrupt();
    if (CommandWord == "ON_LOW_INTERRUPT") return CompileOnLowInterrupt();
    // 6 to 9: pass 1 only collects.
    if (CompilePass == 1) {
        SoftInterruptEnabled = 0;
        if (CommandWord == "DIM") {
            // The DIM from its own word on: a statement before it on the line is no part of it.
            DimLines.Add(Dec(CurrentLineNumber) + "," + CurrentFileName + ",DIM" +
                         LineScanState.OriginalLine.substr(static_cast<size_t>(
                             std::min(LineScanState.Pos, static_cast<int32_t>(LineScanState.OriginalLine.size())))));
            return;
        }
    }
    if (CompilePass <= 3) DebugEnabled = 0;
    if (CommandWord == "_TP_FRF") return HandleFileMarker();
    if (CompilePass == 1) return;

    // 10 to 14.
    KeywordToken = LookupKeyword(CommandWord);
    if (CommandWord == "ON_SOFTWARE_INTERRUPT" || CommandWord == "ON_SOFT_INTERRUPT")
        return CompileOnSoftwareInterrupt();
    if (DispatchControlWord(blockLabel)) return;
    if (FindMacro(0, CommandWord)) {
        if (InAsmBlock == 1) return;
        PeekWord();
        if (LineScanState.WordBuffer == "MACRO" || LineScanState.WordBuffer == "MACRO-") {
            CompileMacroDefinition(CommandWord, LineNumberPlus1());
        } else {
            std::optional<WregKeeperScope> keep;
            KeepWregOfStatement(keep);
            EmitSoftwareInterruptCheck();
            ExpandMacroCall(0, CommandWord, 0, "X", 0);
        }
        return;
    }
    if (KeywordToken == Token::Endm) {
        // Outside a macro body no definition waits for this word: reported like the other stray
        // block words, and the line loop goes on, since the word is no longer left to end it.
        if (!InMacroBody()) {
            ReportError(83, "Endm");
            CommandWord.clear();
            return;
        }
        WValueUnknown = 1;
        SourceMarkersOn = 1;
        CheckStatementEnd();
        return;
    }
    if (KeywordToken == Token::Exitm) return CompileExitm();
    // 15. DECLARE settings.
    if (SettingWords().count(CommandWord)) return CompileDeclare(0);
    if (CommandWord == "DECLARE") return CompileDeclare(1);
    // 16, 17. Statements and '#' directives.
    for (const StatementRow& row : StatementTable()) {
        if (!Matches(row)) continue;
        if (row.reminderSpelling && CommandWord == row.reminderSpelling) ReportReminder(1, row.reminder);
        std::optional<WregKeeperScope> keep;
        if (!KeepsNoWreg(row)) KeepWregOfStatement(keep);
        if (row.wUnknown) WValueUnknown = 1;
        if (row.check) EmitSoftwareInterruptCheck();
        row.action(blockLabel);
        return;
    }
    // 18. Inline mnemonics; PUSH and POP are BASIC statements placed among them.
    if (KeywordToken == 297 || KeywordToken == 298) {
        std::optional<WregKeeperScope> keep;
        KeepWregOfStatement(keep);
        EmitSourceLineMarker();
        if (KeywordToken == 297)
            CompilePush(0);
        else
            CompilePop();
        return;
    }
    // The jumps and calls by name among the mnemonics hand on to their compilers.
    if (KeywordClass == 6 && KeywordToken >= 696 && KeywordToken <= 699) {
        if (KeywordToken >= 698) return CompileFarTransfer(KeywordToken == 699);
        EmitSourceLineMarkerNoDebug();
        if (KeywordToken == 696) return CompileJumpLabel();
        return CompileCall(0);
    }
    if (IsInlineMnemonic()) return CompileInlineMnemonic();
    // 19 onwards: the software-interrupt check first, whatever follows.
    std::optional<WregKeeperScope> keep;
    if (!IsLateMnemonic() && CommandWord != "CONFIG_START" && CommandWord != "CONFIG_END") KeepWregOfStatement(keep);
    EmitSoftwareInterruptCheck();
    if (IsLateMnemonic()) return CompileLateMnemonic();
    if (CommandWord == "CONFIG_START") return CompileConfig(CurrentLineNumber);
    // The block's own CONFIG_END is read by CONFIG_START: one met here closes no block.
    if (CommandWord == "CONFIG_END") return ReportError(1, "CONFIG_END without CONFIG_START");
    // 23. Everything else is an assignment to the command word.
    CompileLet();
}

bool IsDispatchedWord(const std::string& word) {
    std::string saved = CommandWord;
    int32_t savedToken = KeywordToken, savedClass = KeywordClass;
    CommandWord = word;
    KeywordToken = LookupKeyword(word);
    bool found = SettingWords().count(word) != 0 || word == "DECLARE" || word == "CONFIG_START" || word == "CONFIG_END";
    for (const StatementRow& row : StatementTable()) found = found || Matches(row);
    found = found || IsInlineMnemonic() || IsLateMnemonic();
    CommandWord = saved;
    KeywordToken = savedToken;
    KeywordClass = savedClass;
    return found;
}

}  // namespace compiler
