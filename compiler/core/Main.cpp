// Start-up of the compiler program: the command line, the file names derived from it, the
// progress display with its Cancel (SIGINT/SIGTERM), one compilation and the copy of the outputs.
#include "compiler/core/Main.h"

#include <chrono>
#include <exception>
#include <cstdio>
#include <memory>
#include <thread>

#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/TempFolder.h"

namespace compiler {

void ResetSymbolIndexes();  // Global_functions_symbols.cpp

namespace {

// Null outside the working part of RunCompiler, so the setters below must test it; gauge values
// set while it is null are still kept.
std::unique_ptr<platform::ProgressLine> gProgress;
int32_t gGaugeMaximum = 100;
int32_t gGaugePosition = 0;

// Turns position and maximum into a percentage between 0 and 100. The product is taken in 64 bits
// so a large position cannot overflow, and a maximum of zero or less counts as 1 to avoid dividing
// by zero: 50 of 200 gives 25, while 30 of 0 gives 3000 and is held at 100.
void RedrawGauge() {
    if (!gProgress) return;
    int32_t max = gGaugeMaximum > 0 ? gGaugeMaximum : 1;
    int64_t percent = static_cast<int64_t>(gGaugePosition) * 100 / max;
    gProgress->SetPercent(static_cast<int>(percent < 0 ? 0 : percent > 100 ? 100 : percent));
}

// Compares from the last dot on, ignoring case: "PROG.BIN" passes, "prog.bin.txt" and a name
// without a dot do not.
bool LowerExtensionIsBin(const std::string& path) {
    std::string name = FileNamePart(path);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // tolower takes an int that must be EOF or an unsigned char value, so a byte above 127 has to
    // be cast first.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bin";
}

}  // namespace

void SetPhaseText(const std::string& text) {
    if (gProgress) gProgress->SetPhase(text);
}

// The old position is kept and drawn against the new maximum: at position 50, going from 100 to
// 200 drops the display from 50 to 25 percent.
void SetGaugeMaximum(int32_t maximum) {
    gGaugeMaximum = maximum;
    RedrawGauge();
}

void SetGaugePosition(int32_t position) {
    gGaugePosition = position;
    RedrawGauge();
}

// A signal takes effect only when this is called, so long work has to poll it. The test of
// DiagnosticState makes the cancel action run once, although the platform's request stays set.
void ProcessMessages() {
    if (platform::CancelRequested() && DiagnosticState.CancelRequested == 0) CancelButtonClick();
}

void CancelButtonClick() {
    // Puts the current line index at the end of the source, so no source line is left to take.
    SourceLineIndex = SourceLineCount;
    DiagnosticState.CancelRequested = 1;
    CodeList.Clear();
    AssembledOk = 0;
}

// Waits in steps of 10 ms so that a cancel ends the wait early. The steady clock keeps a change of
// the system time from stretching or cutting it.
void WaitMilliseconds(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        ProcessMessages();
        if (DiagnosticState.CancelRequested) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Options are one argument each, with the value joined to the letter: "-I/inc" sets the folder,
// but "-I" followed by a separate "/inc" leaves it empty and makes "/inc" the source file. Letters
// are case-sensitive, unknown ones are ignored, and the last source name or folder given wins.
void ReadCommandLine(const std::vector<std::string>& args) {
    KeepHexFile = 0;
    IncludesFolder.clear();
    std::string aFolder;
    CofRequested = 0;
    SourceFile.clear();
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        if (arg[0] != '-') {
            SourceFile = arg;
            continue;
        }
        if (arg.size() < 2) continue;
        switch (arg[1]) {
            case 'I':
            case 'A': {
                // Blanks and control characters before the folder are skipped. The cast keeps
                // bytes above 127 from comparing as negative and being skipped too.
                size_t b = 2;
                while (b < arg.size() && static_cast<unsigned char>(arg[b]) <= 32) ++b;
                (arg[1] == 'I' ? IncludesFolder : aFolder) = arg.substr(b);
                break;
            }
            case 'H':
                KeepHexFile = 1;
                break;
            case 'Z':
                CofRequested = 1;
                break;
            default:
                break;
        }
    }
    // The folder is used as a prefix: make sure it ends with a separator.
    if (!IncludesFolder.empty() && IncludesFolder.back() != '/') IncludesFolder += '/';
    ExeFolder = platform::ExeFolder().string() + "/";
    // Without -I this is the relative path "sources/".
    SourcesFolder = IncludesFolder + "sources/";
    // These names need the final SourceFile, so they are derived after the whole argument loop.
    ResultFile = ChangeFileExt(SourceFile, ".kve");
    LibraryFile = ChangeFileExt(SourceFile, ".kvp");
    FileListFile = ChangeFileExt(SourceFile, ".fil");
}

// The reset must come before ReadCommandLine because it clears the file names and option flags
// that the command line sets.
int RunCompiler(const std::vector<std::string>& args) {
    platform::InstallCancelHandlers();
    ResetCompilerState();
    ReadCommandLine(args);

    // A refused input compiles nothing and touches nothing of the user's: no result file, no
    // deletion of the file list or of earlier outputs.
    if (SourceFile.empty() || !LowerExtensionIsBin(SourceFile)) {
        std::fprintf(stderr, "Tarvel18App: %s\n",
                     SourceFile.empty() ? "no merged source file (.bin) given"
                                        : "the source file must be a merged source (.bin)");
        return 0;
    }

    gProgress = std::make_unique<platform::ProgressLine>("Tarvel18App");
    SetPhaseText("Loading Program File");

    // The fixed temporary names live in a private folder of this run.
    platform::TempFolder temp("tarvel18app-");
    // The result file's name comes from the source file, not the temporary folder, so this failure
    // can still be reported there.
    if (!temp.ok()) {
        MessageList.Clear();
        MessageList.Add("ERROR");
        MessageList.Add("\t*** Unable to create a temporary folder: " + temp.error() + " ***");
        MessageList.SaveToFile(ResultFile);
        MessageList.Clear();
        gProgress.reset();
        return 0;
    }
    TempFolder = temp.path().string() + "/";
    TempAsmFile = TempFolder + "a.s";

    try {
        if (!CompileProgram()) ReportAssemblerErrors();
    } catch (const std::exception& e) {
        // Nothing may end the process another way than with its result file.
        ErrorFlag = 1;
        // Messages gathered before the exception are dropped; the result file then holds just
        // these two lines. Control goes on to the clean-up below.
        MessageList.Clear();
        MessageList.Add("ERROR");
        MessageList.Add(std::string("\t*** Internal error of the compiler: ") + e.what() + " ***");
        MessageList.SaveToFile(ResultFile);
        MessageList.Clear();
    }
    // Leaves the display up for half a second after an error or warning, unless cancelled; without
    // an enabled display there is no delay.
    if ((ErrorFlag || AssemblerErrorFlag || DiagnosticState.WarningIssued) && gProgress->enabled())
        WaitMilliseconds(500);
    platform::RemoveFileQuietly(FileListFile);
    // Has to run while `temp` is still in scope, since the assembler text lies in its folder.
    CopyOutputFiles(TempAsmFile);
    ProcessMessages();
    if (gProgress) gProgress->Clear();
    gProgress.reset();
    return 0;
}

// Ends with ResetPassState, so the state of both kinds is fresh before the first pass.
void ResetCompilerState() {
    // What lives for a whole compilation; ResetPassState() below restores the per-pass rest.
    for (platform::TextList* l :
         {&DeferredErrors, &ScratchLines, &SourceLines, &CodeList, &MessageList, &StringDataLines,
          &ConfigLines, &SpareLines, &LabelList, &HighIntSystemVars, &LowIntSystemVars, &PlainIntSystemVars, &DimLines})
        l->Clear();
    for (std::string* s : {&SourceFile, &IncludesFolder, &SourcesFolder, &ExeFolder, &ResultFile,
                           &LibraryFile, &TempFolder, &TempAsmFile, &FileListFile})
        s->clear();
    KeepHexFile = CofRequested = 0;

    CompilePass = 0;
    ResetResourceRecord();
    ErrorFlag = AssemblerErrorFlag = AssembledOk = CofWanted = 0;
    OptimiserLevel = 1;
    XtalMHz = 64;
    Xtal = 64.0;
    StopSeen = HardwareInterruptUsed = ReplayingDims = 0;
    CodeSize = 0;
    // Assigning a new record restores each field's default, including fields added later; the same
    // pattern is used for the other records here.
    BlockNesting = BlockNestingRecord();
    ForgetOpenBlocks();
    HighIntContextSize = LowIntContextSize = HighIntContextStart = LowIntContextStart = 0;
    InHighIntSection = InLowIntSection = StringDeclared = 0;
    HighInterruptOn = LowInterruptOn = StackMessageGiven = 0;

    LowInterruptLabel.clear();
    SoftInterruptRoutine.clear();
    AsmLinesBank = -1;
    OnDebugDeclared = DebugEnabled = 0;
    OnDebugLabel.clear();
    TempLabelBuffer.clear();
    MnemonicOperandText.clear();
    ConditionalRamBank = 0;

    LineScanState = LineScanStateRecord();
    RawLine.clear();
    SourceLineCount = 0;
    CurrentFileNumber = 0;
    CurrentLineNumber = 0;
    // assign drops the old entries and leaves exactly kFileNameTableSize empty ones, so the table
    // has its full size from the start.
    FileNameTable.assign(kFileNameTableSize, std::string());
    CommandWord.clear();
    KeywordToken = KeywordClass = -1;
    DiagnosticState = DiagnosticStateRecord();
    LastNumberValue = 0;
    for (int i = 0; i < 4; ++i) {
        FloatConstantBytes[i] = 0;
        FloatConstantTexts[i] = "0";
    }
    SourceLoadError.clear();

    SetDeviceConstants();
    SymbolTable.Clear();
    CurrentSymbol = SymbolRecord();
    NextVariableAddress = ArrangedRamBytes = 0;
    RamOverflowReported = 0;
    DimRam = {};
    DuplicateLabelCount = 0;
    SymbolTableOverflowReported = 0;
    MacroTable.assign(kMacroTableSize, MacroEntry());
    ForgetMacroEndBanks();
    ForgetAssemblerIncludeFolders();
    CurrentMacroReturnType = 1;
    ResetSymbolIndexes();
    ForgetDeviceBitNames();
    ArrayIndexDescriptor = ArrayIndexDescriptorRecord();
    SystemNamedSystemCount = SystemAreaRequest = 0;
    DeclaredElementCount = 0;
    BitByteAddress = 0;
    SystemVariableCount = 0;
    VariablesInBankZero = 1;
    ToshibaLcdLayout = ToshibaLcdLayoutRecord();

    WValueUnknown = 1;
    WLiteral.clear();
    LastWasSkip = 0;
    RequiredRoutineFlags.assign(kRequiredRoutineSlots, 0);
    ExpressionScanFlags = ExpressionScanFlagsRecord();
    ExpressionScanEnd = 0;

    ResetPassState();
    // Written directly, not through the setters, so nothing is redrawn.
    gGaugeMaximum = 100;
    gGaugePosition = 0;
    // Discards a cancel request left from before, which the next ProcessMessages would otherwise
    // apply to the new compilation.
    platform::ResetCancel();
}

}  // namespace compiler
