// DECLARE and the bare setting statements: the frame that finds a setting's handler, the value
// readers, the once-per-pass rule, the published "__" constants, and the handlers of the device,
// oscillator, compiler-control and code-generation settings.
//
// Handlers run in passes 2, 3 and 4. Errors and warnings show in pass 3 and reminders in pass 4
// only (the reporting functions see to that), code is emitted only in pass 4.
#include "compiler/statements/Declare.h"
#include "compiler/core/Keyword_list.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_float.h"
#include "compiler/statements/Declare_lcd.h"
#include "compiler/statements/Declare_ram.h"
#include "compiler/statements/Statements.h"
#include "compiler/statements/Usart_baud.h"

namespace compiler {

uint8_t PllEnabled = 1;
uint8_t IcdRequested = 0;
uint8_t DebugRequested = 0;
int32_t ProgramStartAddress = 0;
uint8_t BootloaderOn = 1;
uint8_t BootloaderLow = 0;
uint8_t LibraryCore = 1;
std::string ClockDeclaredFile;
int32_t ClockDeclaredLine = 0;
uint8_t ByteMath = 0;
uint8_t UnsignedDwords = 0;
uint8_t UnsignedDwordsUsed = 0;
uint8_t ShowExpressionParts = 0;
uint8_t ShowSystemVariables = 0;
uint8_t MaxMacroParams = 10;
uint8_t FloatRoundingCode = 1;
uint8_t FloatDisplayLarge = 0;
uint8_t StampCompatibleSin = 0;
uint8_t StampCompatibleCos = 0;
uint8_t StampCompatibleSqr = 0;
uint8_t HighLowTrisReverse = 0;

namespace {

std::unordered_set<std::string> gDeclareMarks;

// The oscillator value that PLL_REQ multiplies: taken when the first PLL_REQ line after an XTAL
// line (or after the start) is compiled, so that a program whose PLL_REQ has no XTAL line before
// it gets the same frequency in every pass instead of four times the last pass's result.
int32_t gPllBaseMHz = -1;

std::string gAlreadyUsedText;  // built for every DECLARE line

void NoteClockDeclared() {
    ClockDeclaredFile = CurrentFileName;
    ClockDeclaredLine = CurrentLineNumber;
}

LineScanStateRecord& S() { return LineScanState; }

void SkipOptionalEquals() {
    if (SkipBlanks() == '=') ++S().Pos;
}

bool InPublishingPass() { return CompilePass == 2 || CompilePass == 3; }

// The once-per-pass rule: true (after the warning) when the setting was already compiled in
// this pass, so the handler must ignore its line.
bool AlreadyDeclared(const std::string& keyword) {
    if (!DeclareMarked(keyword)) return false;
    ReportWarning(1, gAlreadyUsedText);
    return true;
}

// Reads an integer constant value with the constant-expression evaluator, which leaves the scan
// one character past the expression: step back onto the character that ended it. A variable has
// no value when the program is compiled: the evaluator took its RAM address (STACK_SIZE = C
// reserved 2 bytes, with Z at 0 FSR2 pointed past RAM), so it is refused at the line, as SYMBOL
// refuses it. Every setting counts whole things (bytes, MHz, microseconds): a floating constant
// is refused too (STACK_SIZE = 2.75 reserved 2 bytes without a word).
uint32_t ReadConstantValue() {
    const int32_t from = S().Pos;
    if (RefusedFloatingConstant()) return 0;
    S().Pos = from;
    if (!ExpressionScanFlags.AllIntegerConstants) {
        ReportError(1, "A Declare value must be a constant");
        return 0;
    }
    const uint32_t value = EvaluateConstantExpression();
    if (S().Pos > 0) --S().Pos;
    return value;
}

// ---------------------------------------------------------------------------------------------
// Switch settings
// ---------------------------------------------------------------------------------------------

struct SwitchSetting {
    uint8_t* target;
    bool once;                        // has a once-per-pass mark
    std::function<void(bool)> after;  // what else the value does, or empty
};

void WarnSwitch(bool on, const char* onText, const char* offText) { ReportWarning(1, on ? onText : offText); }

const std::unordered_map<std::string, SwitchSetting>& SwitchSettings() {
    static const std::unordered_map<std::string, SwitchSetting> table = {
        {"WARNINGS", {&DiagnosticState.WarningsOn, false, {}}},
        {"REMINDERS", {&DiagnosticState.RemindersOn, false, {}}},
        {"SHOW_EXPRESSION_PARTS", {&ShowExpressionParts, false, {}}},
        {"SMALL_MICRO_MODEL", {&SmallMicroModel, false, [](bool) { SinglePageModel = 0; }}},
        {"SINGLE_BANK_MODEL", {&SingleBankModel, false, {}}},
        {"SINGLE_PAGE_MODEL", {&SinglePageModel, false, [](bool) { SmallMicroModel = 0; }}},
        {"UNSIGNED_DWORDS", {&UnsignedDwords, false, [](bool on) { if (on) UnsignedDwordsUsed = 1; }}},
        {"HIGHLOW_TRIS_REVERSE", {&HighLowTrisReverse, false, {}}},
        {"CREATE_COFF", {&CofWanted, false, {}}},
        {"KEEP_HEX_FILE", {&KeepHexFile, false, {}}},
        {"DEBUG_REQ", {&DebugRequested, true, {}}},
        {"LIBRARY_CORE", {&LibraryCore, true, {}}},
        {"STAMP_COMPATIBLE_SIN", {&StampCompatibleSin, true, {}}},
        {"STAMP_COMPATIBLE_COS", {&StampCompatibleCos, true, {}}},
        {"STAMP_COMPATIBLE_SQR", {&StampCompatibleSqr, true, {}}},
        {"FLOAT_ROUNDING_CODE", {&FloatRoundingCode, true, {}}},
        {"LABEL_BANK_RESETS",
         {&LabelBankResets, false,
          [](bool on) {
              ReportReminder(1, on ? "Enabling Bank Resets on Labels" : "Disabling Bank Resets on Labels");
          }}},
        {"OPTIMISE_BIT_TEST",
         {&OptimiseBitTest, false,
          [](bool on) {
              WarnSwitch(on,
                         "Using Optimised Comparison Testing. Please use with caution, as large programs "
                         "spanning many BANKS may fail to organise themselves correctly",
                         "Disabling Optimised Comparison Testing. You can relax now");
          }}},
        {"BYTE_MATH",
         {&ByteMath, false,
          [](bool on) {
              WarnSwitch(on,
                         "Implementing BYTE Oriented Expressions. Please use with caution, as complex "
                         "expressions may fail to give the correct answer",
                         "Disabling BYTE Oriented Expressions. You can relax now");
          }}},
    };
    return table;
}

bool ReadSwitch() {
    ReadWord();
    return ParseSwitch(S().WordBuffer);
}

void CompileSwitchSetting(const std::string& keyword, const SwitchSetting& setting) {
    if (setting.once && AlreadyDeclared(keyword)) return;
    const bool on = ReadSwitch();
    *setting.target = on ? 1 : 0;
    if (setting.after) setting.after(on);
    if (setting.once) SetDeclareMark(keyword);
    CheckStatementEnd();
}

// ---------------------------------------------------------------------------------------------
// The other handlers of the device, oscillator, compiler-control and code-generation settings
// ---------------------------------------------------------------------------------------------

void CompileWatchdog() {
    // A repeated WATCHDOG line overrides the earlier one instead of being ignored.
    if (DeclareMarked("WATCHDOG")) ReportWarning(69, "");
    WatchdogEnabled = ReadSwitch() ? 1 : 0;
    SetDeclareMark("WATCHDOG");
    CheckStatementEnd();
}

void CompileShowSystemVariables() {
    if (ShowSystemVariables != 1) ShowSystemVariables = ReadSwitch() ? 1 : 0;
    CheckStatementEnd();
}

void CompileSignedDwordTerms() { ReadWord(); }

// The line's device name goes with the reminder.
void CompileDevice() {
    ReportReminder(1, "Device is not a recognised command within Tarvel18");
    S().Pos = NextStatementAfter(S().Pos);
}

// A baud rate of the bit-banged line declared before the clock is checked again for it.
void RecheckSoftwareBauds() {
    if (DeclareMarked("SERIAL_BAUD")) CheckSoftwareBaud("SERIAL_BAUD", static_cast<uint32_t>(LibrarySettings.SerialBaud));
    if (DeclareMarked("RSOUT_BAUD")) CheckSoftwareBaud("RSOUT_BAUD", static_cast<uint32_t>(LibrarySettings.RsoutBaud));
}

double CrystalFrequency(uint32_t mhz) {
    switch (mhz) {
        case 3: return 3.579545;
        case 7: return 7.3;
        case 11: return 11.0592;
        case 14: return 14.32;
        case 19: return 19.66;
        case 22: return 22.1184;
        default: return static_cast<double>(mhz);
    }
}

bool IsSupportedCrystal(uint32_t mhz) {
    static const std::unordered_set<uint32_t> allowed = {3,  4,  7,  8,  10, 11, 12, 14, 16,
                                                         19, 20, 21, 22, 24, 25, 26, 29, 32,
                                                         34, 40, 48, 64, 80, 88, 96, 100};
    return allowed.count(mhz) != 0;
}

void CompileXtal() {
    if (AlreadyDeclared("XTAL")) return;
    const uint32_t value = ReadConstantValue();
    XtalMHz = static_cast<int32_t>(value);
    gPllBaseMHz = -1;
    NoteClockDeclared();
    CheckStatementEnd();
    if (IsSupportedCrystal(value)) {
        Xtal = CrystalFrequency(value);
        RecheckSoftwareBauds();
    } else {
        ReportError(1, "Crystal Frequency " + Dec(value) + "MHz not supported");
    }
    SetDeclareMark("XTAL");
    if (InPublishingPass()) PublishDeclareConstant("__XTAL", XtalMHz);
}

void CompilePllReq() {
    if (AlreadyDeclared("PLL_REQ")) return;
    PllEnabled = ReadSwitch() ? 1 : 0;
    if (PllEnabled == 1) {
        if (gPllBaseMHz < 0) gPllBaseMHz = XtalMHz;
        const int32_t crystal = gPllBaseMHz;
        if (crystal > 20) ReportReminder(1, "XTAL values of more than 20MHz may not oscillate when using the PLL option");
        // The clock the timing constants count with is the multiplied one, as the core runs.
        Xtal = CrystalFrequency(static_cast<uint32_t>(crystal)) * 4;
        if (crystal == 3) {
            XtalMHz = 14;
            ReportReminder(1, "Now operating at a frequency of 14.32MHz using PLL fuse configuration");
        } else {
            XtalMHz = crystal * 4;
            ReportReminder(1, "Now operating at a frequency of " + Dec(XtalMHz) + "MHz using PLL fuse configuration");
        }
        ReportReminder(1, "Ensure XTAL declare precedes this Declare");
        NoteClockDeclared();
        RecheckSoftwareBauds();
    }
    SetDeclareMark("PLL_REQ");
    CheckStatementEnd();
}

void CompileOptimiserLevel() {
    if (AlreadyDeclared("OPTIMISER_LEVEL")) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(IncludesFolder + "Tv18Opt", ec)) {
        ReportError(1, "Cannot find Tv18Opt.exe file. Make sure it's located in the Includes folder");
        OptimiserLevel = 0;
        return;
    }
    const uint32_t value = ReadConstantValue();
    OptimiserLevel = value;
    CheckStatementEnd();
    if (OptimiserLevel > 254) {
        OptimiserLevel = 3;
        ReportWarning(1, "Maximum optimising level is 3");
    }
    if (InPublishingPass()) PublishDeclareConstant("__OPTIMISER_LEVEL", OptimiserLevel);
    SetDeclareMark("OPTIMISER_LEVEL");
}

void CompileDeadCodeRemove() {
    if (AlreadyDeclared("DEAD_CODE_REMOVE")) return;
    ReadWord();
    // An explicit off switches the removal off; any other word leaves it on.
    const std::string& w = S().WordBuffer;
    // A value left out is refused as every other switch's is (it was taken as on in silence).
    if (w.empty()) return ReportErrorCode(15);
    DeadCodeRemove = (w == "NO" || w == "OFF" || w == "FALSE" || w == "0") ? 0 : 1;
    SetDeclareMark("DEAD_CODE_REMOVE");
    CheckStatementEnd();
}

void CompileIcdReq() {
    if (AlreadyDeclared("ICD_REQ")) return;
    IcdRequested = ReadSwitch() ? 1 : 0;
    DebugRequested = 1;
    CofWanted = 1;
    SetDeclareMark("ICD_REQ");
    if (CompilePass == 4) {
        // The in-circuit debugger takes 11 bytes at the top of RAM.
        RamTop -= 11;
        ReservationTop = RamTop;
        RamLimit = RamTop;
    }
    CheckStatementEnd();
}

void CompileStartAddress() {
    if (AlreadyDeclared("TARVEL18_START_ADDRESS")) return;
    const uint32_t value = ReadConstantValue();
    ProgramStartAddress = static_cast<int32_t>(value);
    CheckStatementEnd();
    if (value < 24) {
        ReportError(1, "Cannot move the start address below 24 ($18)");
        return;
    }
    if (value >= 32768) {
        ReportError(1, "Cannot move the start address beyond the amount of code contained in the Tarvel18 Hardware");
        return;
    }
    SetDeclareMark("TARVEL18_START_ADDRESS");
}

void CompileBootloader() {
    ReadWord();
    const std::string w = S().WordBuffer;
    if (w == "LOW_MEMORY" || w == "LOW_MEM" || w == "LOW") {
        BootloaderOn = 1;
        BootloaderLow = 1;
    } else if (w == "HIGH_MEMORY" || w == "HIGH_MEM" || w == "HIGH" || ParseSwitch(w)) {
        BootloaderOn = 1;
        BootloaderLow = 0;
        UseSystemVariable("BPF");
    } else {
        BootloaderOn = 0;
    }
    CheckStatementEnd();
}

void CompileMaxMacroParams() {
    if (AlreadyDeclared("MAX_MACRO_PARAMS")) return;
    const uint32_t value = ReadConstantValue();
    if (DiagnosticState.LineHasError) return;
    CheckStatementEnd();
    // A refused count is not applied: the count stays as it was (0 was still taken).
    if (value == 0)
        ReportError(1, "Minimum permitted amount of Macro parameters is 1");
    else if (value > 30)
        ReportError(1, "Maximum permitted amount of Macro parameters is 30");
    else
        MaxMacroParams = static_cast<uint8_t>(value);
    if (InPublishingPass()) PublishDeclareConstant("__MAX_MACRO_PARAMS", MaxMacroParams);
    SetDeclareMark("MAX_MACRO_PARAMS");
}

void CompileFloatRounding() {
    const bool on = ReadSwitch();
    CheckStatementEnd();
    if (FloatRoundingCode == 1 && FindVariable(0, "_FP_FLAGS")) {
        // The setting's own bit too, which a hardware handler takes after its save.
        for (const int bit : {floatlib::kRoundingBit, floatlib::kRoundingSettingBit}) {
            if (on)
                EmitBsfBanked("_FP_FLAGS", static_cast<uint8_t>(bit));
            else
                EmitBcfBanked("_FP_FLAGS", static_cast<uint8_t>(bit));
        }
    }
}

void CompileFloatDisplayType() {
    if (AlreadyDeclared("FLOAT_DISPLAY_TYPE")) return;
    ReadWord();
    const std::string w = S().WordBuffer;
    if (w.empty()) {
        ReportErrorCode(15);
        return;
    }
    if (w == "STANDARD" || w == "1") {
        FloatDisplayLarge = 0;
    } else if (w == "LARGE" || w == "0" || w == "FAST") {
        FloatDisplayLarge = 1;
    } else {
        ReportError(1, "Unknown declare value");
        return;
    }
    SetDeclareMark("FLOAT_DISPLAY_TYPE");
    CheckStatementEnd();
}

void CompilePortbPullups() {
    SkipOptionalEquals();
    EmitSourceLineMarker();
    ReadWord();
    if (S().WordBuffer.empty()) {
        ReportErrorCode(15);
        return;
    }
    EmitSoftwareInterruptCheck();
    // The pull-ups are on while INTCON2 bit 7 (RBPU) is clear.
    if (ParseSwitch(S().WordBuffer))
        EmitBcfBanked("INTCON2", 7);
    else
        EmitBsfBanked("INTCON2", 7);
}

const std::unordered_map<std::string, void (*)()>& OtherHandlers() {
    static const std::unordered_map<std::string, void (*)()> table = {
        {"WATCHDOG", CompileWatchdog},
        {"SHOW_SYSTEM_VARIABLES", CompileShowSystemVariables},
        {"SIGNED_DWORD_TERMS", CompileSignedDwordTerms},
        {"DEVICE", CompileDevice},
        {"EVICE", CompileDevice},
        {"XTAL", CompileXtal},
        {"PLL_REQ", CompilePllReq},
        {"OPTIMISER_LEVEL", CompileOptimiserLevel},
        {"DEAD_CODE_REMOVE", CompileDeadCodeRemove},
        {"ICD_REQ", CompileIcdReq},
        {"TARVEL18_START_ADDRESS", CompileStartAddress},
        {"BOOTLOADER", CompileBootloader},
        {"MAX_MACRO_PARAMS", CompileMaxMacroParams},
        {"FLOAT_ROUNDING", CompileFloatRounding},
        {"FLOAT_DISPLAY_TYPE", CompileFloatDisplayType},
        {"PORTB_PULLUPS", CompilePortbPullups},
        {"STACK_SIZE", CompileStackSize},
        {"RESERVE_RAM", CompileReserveRam},
        {"HIGH_INT_SUB_START", CompileHighIntSubStart},
        {"INT_SUB_START", CompileHighIntSubStart},
        {"HIGH_INT_SUB_END", CompileHighIntSubEnd},
        {"INT_SUB_END", CompileHighIntSubEnd},
        {"LOW_INT_SUB_START", CompileLowIntSubStart},
        {"LOW_INT_SUB_END", CompileLowIntSubEnd},
        {"FSR_CONTEXT_SAVE", CompileFsrContextSave},
        {"AUTO_CONTEXT_SAVE", CompileAutoContextSave},
        {"ALL_DIGITAL", CompileAllDigital},
    };
    return table;
}

// The display settings, compiled by Declare_lcd.cpp; listed here so that IsDeclareSetting
// knows them.
const std::unordered_set<std::string>& DisplaySettings() {
    static const std::unordered_set<std::string> table = {
        "LCD_DTPIN", "LCD_RSPIN", "LCD_ENPIN",
        "LCD_DTPORT", "LCD_RWPIN", "LCD_CS1PIN", "LCD_CS2PIN", "LCD_RDPIN", "LCD_WRPIN", "LCD_CDPIN",
        "LCD_CEPIN", "LCD_RSTPIN", "LCD_INTERFACE", "LCD_LINES", "LCD_TYPE", "LCD_COMMANDUS",
        "LCD_DATAUS", "LCD_FONT_HEIGHT", "LCD_FONT_WIDTH", "LCD_TEXT_PAGES", "LCD_GRAPHIC_PAGES",
        "LCD_RAM_SIZE", "LCD_TEXT_HOME_ADDRESS", "LCD_X_RES", "LCD_Y_RES", "INTERNAL_FONT",
        "FONT_ADDR", "GLCD_CS_INVERT", "GLCD_STROBE_DELAY", "GLCD_FAST_STROBE", "GLCD_READ_DELAY",
        "GLCD_EXTERNAL_PRINT",
    };
    return table;
}

// These work only after the word DECLARE.
bool NeedsDeclareWord(const std::string& keyword) {
    return keyword == "SINGLE_PAGE_MODEL" || keyword == "XIN_TRANSLATE" || keyword == "XOUT_TRANSLATE";
}

// A keyword no handler knows becomes an assembler #Define of the rest of the statement.
void CompileUnrecognisedDeclare(const std::string& keyword) {
    ReportReminder(1, "Unrecognised Declare. Creating an assembler #Define directive");
    SkipOptionalEquals();
    ReadRestOfStatement();
    EmitLine("#Define " + keyword + " " + S().WordBuffer);
}

}  // namespace

bool DeclareMarked(const std::string& keyword) { return gDeclareMarks.count(keyword) != 0; }
bool DeclareRepeated(const std::string& keyword) { return AlreadyDeclared(keyword); }
void SetDeclareMark(const std::string& keyword) { gDeclareMarks.insert(keyword); }

void ResetDeclareSettings() {
    gDeclareMarks.clear();
    PllEnabled = 1;
    DebugRequested = 0;
    ProgramStartAddress = 0;
    BootloaderOn = 1;
    BootloaderLow = 0;
    LibraryCore = 1;
    ByteMath = 0;
    UnsignedDwords = 0;
    UnsignedDwordsUsed = 0;
    ShowExpressionParts = 0;
    ShowSystemVariables = 0;
    MaxMacroParams = 10;
    FloatRoundingCode = 1;
    FloatDisplayLarge = 0;
    StampCompatibleSin = StampCompatibleCos = StampCompatibleSqr = 0;
    HighLowTrisReverse = 0;
    ResetLibrarySettings();
    ForgetAtVariables();
    if (CompilePass <= 1) {
        // The settings that carry over between passes start again with each compilation.
        IcdRequested = 0;
        gPllBaseMHz = -1;
        ClockDeclaredFile.clear();
        ClockDeclaredLine = 0;
    }
}

bool ParseSwitch(const std::string& word) {
    if (word == "YES" || word == "ON" || word == "TRUE" || word == "1") return true;
    if (word == "NO" || word == "OFF" || word == "FALSE" || word == "0") return false;
    if (word.empty())
        ReportErrorCode(15);
    else
        ReportError(1, "Invalid switch");
    return false;
}

bool ParsePortBit() {
    ReadDottedWord();
    ClassifyOperand(1, S().WordBuffer);
    if (CurrentSymbol.Type != TypeCode::Bit) {
        ReportError(1, "Not a valid Port/Bit combination");
        return false;
    }
    if (CurrentSymbol.Size > 7) {
        ReportErrorCode(72);
        return false;
    }
    // A pin named by its latch or direction register (LATB.3, TRISA.0) is the pin itself: the
    // settings' routines read it at its port and find its latch and TRIS from the port.
    if (const std::string port = PortRegisterOf(CurrentSymbol.Value); !port.empty() && port != CurrentSymbol.Value) {
        CurrentSymbol.Value = port;
        CurrentSymbol.Address = CurrentSymbol.FixedAddress = static_cast<int32_t>(AddressOf(port));
    }
    return true;
}

void PublishDeclareConstant(const std::string& name, int64_t value) {
    if (!InPublishingPass()) return;
    CurrentSymbol.Type = TypeCode::IntConstant;
    CurrentSymbol.FixedAddress = static_cast<int32_t>(value);
    CurrentSymbol.Address = static_cast<int32_t>(value);
    CurrentSymbol.Value = Dec(value);
    CurrentSymbol.Size = 0;
    AddSymbol(0, name, StorageClass::NoRam, 0);
}

bool IsDeclareSetting(const std::string& keyword) {
    return SwitchSettings().count(keyword) != 0 || OtherHandlers().count(keyword) != 0 ||
           DisplaySettings().count(keyword) != 0 || NeedsDeclareWord(keyword) || IsPeripheralDeclare(keyword) ||
           IsSerialDeclare(keyword) || IsBusDeclare(keyword);
}

void ForEachDeclareSetting(const std::function<void(const std::string&)>& f) {
    std::set<std::string> names;
    const auto add = [&](const std::string& keyword) { names.insert(keyword); };
    for (const auto& [keyword, setting] : SwitchSettings()) add(keyword);
    for (const auto& [keyword, handler] : OtherHandlers()) add(keyword);
    for (const auto& keyword : DisplaySettings()) add(keyword);
    ForEachPeripheralDeclare(add);
    ForEachSerialDeclare(add);
    ForEachBusDeclare(add);
    for (const auto& keyword : names) f(keyword);
}

uint32_t ReadDeclareConstant() { return ReadConstantValue(); }
uint32_t ReadDeclareWord() {
    const uint32_t value = ReadConstantValue();
    WarnConstantOverflow(TypeCode::Word, value);
    return value & 0xFFFF;
}
bool DeclarePublishingPass() { return InPublishingPass(); }

namespace {

// A value of a setting is one item, or items joined by operators and commas: a word or number
// that follows another with only blanks between them is a stray one, refused with the text from
// it to the statement's end.
bool RefuseWordAfterValue(int32_t from, int32_t to) {
    const std::string text = S().UpperLine.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(0, to - from)));
    const auto joins = [](char c) { return IsOperatorChar(c) || c == ',' || c == '(' || c == ')' || c == '.' || c == '='; };
    bool quoted = false;
    char last = 0;  // the last character of the item before a run of blanks
    bool blanks = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!quoted && IsBlank(c)) {
            blanks = last != 0;
            continue;
        }
        if (!quoted && blanks && !joins(last) && !joins(c)) {
            std::string rest = text.substr(i);
            while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
            ReportError(1, std::string("Unrecognised, Illegal or Unresolvable character") + (rest.size() <= 2 ? "" : "s") +
                               " found ' " + rest + " '");
            return true;
        }
        if (c == '"') quoted = !quoted;
        last = c;
        blanks = false;
    }
    return false;
}

}  // namespace

void CompileDeclare(uint8_t withDeclareWord) {
    std::string keyword;
    if (withDeclareWord) {
        ReadWord();
        keyword = S().WordBuffer;
        if (keyword.empty()) {
            ReportError(17, "Declare name");
            return;
        }
    } else {
        keyword = CommandWord;
        S().WordBuffer = keyword;
    }
    SkipOptionalEquals();
    gAlreadyUsedText =
        "Declare '" + keyword + "' Has already been used in the program. This declaration will be ignored";

    if (!withDeclareWord && NeedsDeclareWord(keyword)) {
        CompileUnrecognisedDeclare(keyword);
        return;
    }
    // A setting given a second time is ignored with its warning, value and all; a word left after
    // the value is refused all the same, as the first time (it went by with the warning alone).
    struct IgnoredValue {
        bool repeated;
        int32_t valueStart;
        ~IgnoredValue() {
            if (!repeated) return;
            const int32_t end = NextStatementAfter(std::max(S().Pos, valueStart));
            if (!RefuseWordAfterValue(valueStart, end)) S().Pos = end;
        }
    } ignored{DeclareMarked(keyword), S().Pos};
    if (auto it = SwitchSettings().find(keyword); it != SwitchSettings().end()) {
        CompileSwitchSetting(keyword, it->second);
        return;
    }
    if (auto it = OtherHandlers().find(keyword); it != OtherHandlers().end()) {
        it->second();
        return;
    }
    if (CompilePeripheralDeclare(keyword)) return;
    if (CompileSerialDeclare(keyword)) return;
    // The display settings of this list are compiled by their own handlers.
    if (CompileLcdDeclare(keyword)) return;
    if (CompileBusDeclare(keyword)) return;
    CompileUnrecognisedDeclare(keyword);
}

}  // namespace compiler
