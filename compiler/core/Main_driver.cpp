// The compile driver with its four passes, the per-pass reset, the DIM replay, the insertion of the
// library, and the line loop through which every pass and every block statement reads the source.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/control/Compares.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"

namespace compiler {

BlockNestingRecord BlockNesting;

namespace {

// Required-routine slots that keep their values from pass to pass, or are cleared only once per
// compilation.
bool SlotSurvivesPassReset(size_t i) {
    switch (i) {
        case 196: case 197: case 198: case 231: case 233: case 234: case 906: case 945: case 947:
        case 948: case 1168: case 1198: case 1199:
            return true;
        default:
            return i >= 1140 && i <= 1143;  // the GLCD_EXTERNAL_PRINT text
    }
}

void ClearSymbolTable() { SymbolTable.Clear(); }

// Parses "line,file,text" of a DimLines entry.
bool SplitDimEntry(const std::string& entry, int32_t& line, std::string& file, std::string& text) {
    size_t c1 = entry.find(',');
    if (c1 == std::string::npos) return false;
    size_t c2 = entry.find(',', c1 + 1);
    if (c2 == std::string::npos) return false;
    line = static_cast<int32_t>(ParseNumber(entry.substr(0, c1)));
    file = entry.substr(c1 + 1, c2 - c1 - 1);
    text = entry.substr(c2 + 1);
    return true;
}

std::string StatementText(const std::string& text) {
    size_t cut = text.find_first_of("';");
    std::string s = cut == std::string::npos ? text : text.substr(0, cut);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

void LoadFailure(const std::string& message, bool clearLists) {
    if (clearLists) {
        MessageList.Clear();
        CodeList.Clear();
    }
    ++DiagnosticState.ErrorCount;
    SourceLineCount = 10;
    SetGaugeMaximum(10);
    ErrorFlag = 1;
    MessageList.Add(message);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Line loop
// ---------------------------------------------------------------------------------------------

namespace {


// A block's opening word: its block reads up to its own closing word, on this line too.
bool OpensBlock(const std::string& w) {
    return w == "IF" || w == "WHILE" || w == "REPEAT" || w == "FOR" || w == "SELECT";
}

// Looks for a block's closing word among the statements that follow the one starting at `from`
// on the line; true with the scan at that statement's head read (CommandWord set).
bool FindClosingWordAfter(int32_t from) {
    LineScanStateRecord& s = LineScanState;
    int32_t at = from;
    for (;;) {
        at = NextStatementAfter(at);
        if (at >= s.Length) return false;
        s.Pos = at + 1;  // past the ':'
        SkipBlanks();
        at = s.Pos;
        ReadStatementHead(at);
        if (s.LabelOnly == 0 && IsClosingWord(CommandWord)) return true;
        if (s.LabelOnly == 0 && CommandWord == "END") {  // END IF, END SELECT
            const int32_t head = s.Pos;
            PeekWord();
            const bool closing = s.WordBuffer == "IF" || s.WordBuffer == "SELECT";
            s.Pos = head;
            if (closing) return true;
        }
        at = std::max(at, std::min(s.Pos, s.Length));
    }
}

// A line continuation mark '_' that has text after it on its line, outside quotes and before any
// comment ("LOOKUP I, [1, _ : Z = 5"): its place, or -1. It marks no continuation, and the
// statement read on into the next line, where its error landed. A remark's and an assembler
// line's text is their own.
int32_t MisplacedContinuationMark() {
    const std::string& line = LineScanState.UpperLine;
    if (line.empty() || line[0] == '@' || line.compare(0, 4, "REM ") == 0 || line == "REM") return -1;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\'' || c == ';') return -1;
        if (c != '_' || (i > 0 && IsIdentifierChar(line[i - 1]))) continue;
        if (i + 1 < line.size() && IsIdentifierChar(line[i + 1])) continue;  // a name such as _X
        size_t next = i + 1;
        while (next < line.size() && IsBlank(line[next])) ++next;
        if (next < line.size() && line[next] != '\'' && line[next] != ';') return static_cast<int32_t>(i);
    }
    return -1;
}

// The line of a misplaced mark is still compiled, as if the mark were a blank, with the mark's
// error standing for every fault of the line (QuietLine): a block it opens or closes is opened or
// closed as written. Passed over, its block's closing word was reported again, and so were the
// blocks around it (an IF's ENDIF, then the FOR and the macro around the IF), and the line loop
// stopped at the first stray word, so a fault later in the program went unreported.
void BlankMisplacedMark(int32_t at) {
    LineScanState.UpperLine[static_cast<size_t>(at)] = ' ';
    LineScanState.OriginalLine[static_cast<size_t>(at)] = ' ';
}

// The line of the last misplaced continuation mark, whose next line is the rest of its
// statement, in whichever block's line loop that next line is read (a FOR's body, the loop
// around a REPEAT whose UNTIL held the mark).
int32_t gMarkLine = -1;

// The first word of the current line is a closing word: a line that goes on no statement.
bool LineStartsWithClosingWord() {
    const std::string& line = LineScanState.UpperLine;
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && IsIdentifierChar(line[end])) ++end;
    const std::string word = line.substr(at, end - at);
    return IsClosingWord(word) || word == "END";
}

// A statement whose line ends in a continuation mark takes the lines it goes on over here, before
// any statement reads it: every statement reads one text, and a refused mark is one error at its
// line while the next line is still the rest of the statement (read from the mark on by each
// statement that came to it, a peek past the mark read the next line again from the mark's column,
// and a statement stopped before the mark left the next line to be read as a statement of its
// own, or as the first line of the block it opened). A remark's and an assembler line's text is
// their own ("REM see _" leaves the next line a statement of its own). The last line of a file
// has no line after it: its mark stays for the scanner's error. The messages name the first line
// until the scan comes to the next one.
void JoinContinuedLines() {
    if (InAsmBlock) return;
    bool refused = false;
    for (int32_t mark = ContinuationMarkIndex(); mark >= 0 && !LastLineOfFile(); mark = ContinuationMarkIndex()) {
        const std::string& line = LineScanState.UpperLine;
        size_t start = StatementStartBefore(line, static_cast<size_t>(mark));
        while (start < line.size() && IsBlank(line[start])) ++start;
        if (line.compare(start, 1, "@") == 0 ||
            (line.compare(start, 3, "REM") == 0 && (start + 3 >= line.size() || !IsIdentifierChar(line[start + 3]))))
            break;
        refused = JoinContinuedLine(mark) || refused;
    }
    if (!refused) return;
    // The mark's error stands for every fault of the statement.
    QuietLine = 1;
    LineFaulted = 0;
    LineScanState.Pos = 0;
}

}  // namespace

bool TakeLineAfterMisplacedMark() {
    if (gMarkLine < 0 || SourceLineIndex != gMarkLine || LastLineOfFile()) return false;
    ++SourceLineIndex;
    if (ReadSourceLine() && !LineStartsWithClosingWord()) return true;
    --SourceLineIndex;
    ReadSourceLine();
    return false;
}

bool CompileLinesUntilTerminator(const std::string& blockLabel) {
    SetGaugeMaximum(SourceLineCount);
    do {
        // The line after a refused statement's misplaced mark goes on that statement: it was read
        // as a statement of its own, a second error (`FOR I = 1 TO _ JUNK` / `3`), unless it is a
        // closing word, which goes on no statement.
        const bool continuesRefused = gMarkLine >= 0 && SourceLineIndex == gMarkLine + 1 && LineFaulted;
        // Each source line may have its own error, also one that the reader itself reports.
        DiagnosticState.LineHasError = 0;
        LineFaulted = 0;
        QuietLine = gMarkLine >= 0 && SourceLineIndex == gMarkLine + 1 ? 1 : 0;
        if (continuesRefused && ReadSourceLine() && !LineStartsWithClosingWord()) {
            LineFaulted = 1;
        } else if (ReadSourceLine() && LineScanState.Length > 0) {
            LineScanState.MarkerPending = 1;
            LineScanState.Pos = 0;
            CommandWord.clear();
            const int32_t mark = MisplacedContinuationMark();
            if (mark >= 0) {
                ReportError(1, "Line continuation '_' must end its line: text follows it");
                gMarkLine = SourceLineIndex;
                BlankMisplacedMark(mark);
                QuietLine = 1;
                // From here on LineFaulted tells whether the statement itself was refused.
                LineFaulted = 0;
                LineScanState.Pos = 0;
            }
            JoinContinuedLines();
            FollowJoinedLines();
            CompileLine(blockLabel);
            EndJoinedLines();
            if (CompilePass > 1 && IsClosingWord(CommandWord)) break;
        }
        ++SourceLineIndex;
        SetGaugePosition(SourceLineIndex);
        ProcessMessages();
    } while (SourceLineIndex < SourceLineCount);
    // The source's end, outside every block: an interrupt section still open has no end line.
    if (BlockNesting.Depth == 0 && SourceLineIndex >= SourceLineCount) ReportOpenSections();
    // A closing word reaches this loop only when an open block waits for it (Block_stack.h).
    return SourceLineIndex < SourceLineCount;
}

namespace {

// Counts the CompileLine calls open for the time of one call: the blocks open around the line
// being compiled, plus one.
class NestingGuard {
public:
    NestingGuard() { ++BlockNesting.Depth; }
    ~NestingGuard() { --BlockNesting.Depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

}  // namespace

bool BlockNestingTooDeep() {
    if (BlockNesting.Depth <= kMaxBlockNesting) return false;
    // The rest of the source is skipped: every open block then meets the end of the source, and
    // its own complaint about a missing closing word is not given (BlockNesting.Exceeded).
    CommandWord.clear();
    ReportError(1, "Blocks nested too deeply. At most " + Dec(kMaxBlockNesting) +
                       " FOR, IF, WHILE, REPEAT and SELECT blocks may be open at once");
    BlockNesting.Exceeded = 1;
    SourceLineIndex = SourceLineCount;
    LineScanState.Pos = LineScanState.Length;
    return true;
}

namespace {

// A statement that ends where a comment begins right after a lone D, H or B with a second "'"
// further on: a number in the d'..', h'..' or b'..' form that the preprocessor left as written,
// since its digits do not belong to its base ("h'FG'"). Read as it stands it would be the name D,
// H or B followed by a comment.
bool MalformedQuotedNumber(int32_t at) {
    const LineScanStateRecord& s = LineScanState;
    if (at < 1 || UpperAt(at) != '\'') return false;
    const char kind = UpperAt(at - 1);
    if (kind != 'D' && kind != 'H' && kind != 'B') return false;
    if (at >= 2 && IsIdentifierChar(UpperAt(at - 2))) return false;
    const size_t close = s.OriginalLine.find('\'', static_cast<size_t>(at) + 1);
    if (close == std::string::npos) return false;
    ReportError(1, "Malformed number '" + s.OriginalLine.substr(static_cast<size_t>(at - 1), close - static_cast<size_t>(at) + 2) + "'");
    return true;
}

// The end of one statement. A statement reads its own text; the scan must then stand at the ':'
// before the next statement or at the line's end (a comment aside). Whatever it left unread is
// reported here, once, naming the text, so that no statement can drop words without a message
// (the statement's own, more precise, report comes first: one error per line). True when another
// statement follows on the line, with the scan at its start.
bool EndOfStatement() {
    LineScanStateRecord& s = LineScanState;
    if (CompilePass == 1) {
        // Pass 1 collects declarations only and reads no statement: on to the next one. A remark
        // and an assembler line run to the line's end, whatever ':' they hold.
        const bool toLineEnd = (CommandWord == "REM" && SkipBlanks() != ':') || CommandWord == "S_ASM" ||
                               (!CommandWord.empty() && CommandWord[0] == '#');
        s.Pos = toLineEnd ? s.Length : NextStatementAfter(s.Pos);
    } else {
        const char c = SkipBlanks();
        if (c == '\'' && MalformedQuotedNumber(s.Pos)) return false;
        if (s.Pos < s.Length && c != ':' && c != '\'' && c != ';' && c != 0) {
            const int32_t from = s.Pos;
            const int32_t to = NextStatementAfter(from);
            std::string text = s.UpperLine.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
            while (!text.empty() && IsBlank(text.back())) text.pop_back();
            const std::string message = std::string("Unrecognised, Illegal or Unresolvable character") +
                                        (text.size() <= 2 ? "" : "s") + " found ' " + text + " '";
            ReportError(1, message);
            // A statement that read its text in pass 3 and left some of it in pass 4 would lose
            // code: never in silence.
            ReportEmissionError(1, message);
            s.Pos = s.Length;
            return false;
        }
    }
    if (s.Pos < s.Length && UpperAt(s.Pos) == ':') {
        ++s.Pos;
        SkipBlanks();
        return true;
    }
    return false;
}

}  // namespace

void CompileLine(const std::string& blockLabel) {
    LineScanStateRecord& s = LineScanState;
    DiagnosticState.LineHasError = 0;
    LineFaulted = 0;
    NestingGuard nesting;
    do {
        const int32_t start = s.Pos;
        const int32_t line = SourceLineIndex;
        s.LabelOnly = 0;
        ReadStatementHead(s.Pos);
        if (s.LabelOnly == 0) {
            const bool opensBlock = OpensBlock(CommandWord);
            const std::string head = CommandWord;  // a block's body leaves its own last word there
            DispatchStatement(blockLabel);
            NoteStatementForResults(head, BlockNesting.Depth == 1);
            // A block's closing word ends this call: the block takes up the rest of its line. A
            // word that closes no open block has been reported, and the line ends with it.
            if (IsClosingWord(CommandWord)) {
                TakeStrayClosingWord();
                return;
            }
            // A block that has closed leaves the scan after its closing word, on that word's line:
            // the statements after it are compiled here, inside the blocks around it. After an
            // error the rest of the line goes with it, except a closing word there: dropped, it
            // left its block open, and a second, false error followed at the block's start.
            if (DiagnosticState.LineHasError || LineFaulted) {
                // Only a fault of this statement on its own line: a block that ended on a later
                // line has taken up the rest of that line itself.
                if (SourceLineIndex == line && !opensBlock && FindClosingWordAfter(start)) {
                    DispatchStatement(blockLabel);
                    if (IsClosingWord(CommandWord)) TakeStrayClosingWord();
                }
                return;
            }
        }
        if (!EndOfStatement()) return;
        // A statement of one character after the last ':' ("K = K + 1 :Y") is a statement too.
    } while (s.Pos < s.Length);
}

// ---------------------------------------------------------------------------------------------
// Per-pass reset
// ---------------------------------------------------------------------------------------------

void ResetPassState() {
    SourceLineIndex = 0;
    ForgetReportedErrorLines();
    QuietLine = 0;
    LastClassified = LastClassifiedRecord();
    LastDeclared = LastClassifiedRecord();
    BlockNesting = BlockNestingRecord();
    ForgetOpenBlocks();
    gMarkLine = -1;
    CodeList.Clear();
    StringDataLines.Clear();
    StringDataPresent = 0;
    EdataTable.clear();
    EdataPresent = 0;
    if (CompilePass == 3) EdataProgramBytes = EdataCountedBytes;
    EdataCountedBytes = 0;
    EdataOverflowReported = 0;
    CurrentFileName = SourceFile;
    SourceMarkersOn = 1;
    LastMarkedLine = 0;

    DiagnosticState.WarningsOn = 1;
    DiagnosticState.RemindersOn = 1;
    DiagnosticState.LineHasError = 0;

    CurrentRamBank = 0;
    ForgetInnerLabelBanks();

    RamBytesUsed = 0;
    StackSize = ReservedRamSize = 0;
    StackDeclared = ReserveRamDeclared = 0;
    StackStart = ReservedRamStart = RamLimit;
    StackMessageGiven = 0;
    StartSubroutineResultPass();
    InPlainContext = 0;
    StartHandlerContextPass();
    LowInterruptOn = 0;

    LabelCounter = 1;
    ControlFlowLabelCounters = ControlFlowLabelCountersRecord();
    GeneratorLabelCounter = 1;
    OverMacroCounter = 1;
    StringLabelCounter = 1;
    TempStringCounter = 0;
    TempVariableCounter = 0;
    LoopTempVariableCounter = 0;
    KeptLoopTempCounter = 0;
    if (CompilePass == 1) ForgetLoopBodyCalls();
    StartTemporariesPass();
    StartMacroPass();
    ReadDataState = 0;

    InAsmBlock = 0;
    HighInterruptLabel.clear();
    SoftInterruptDeclared = 0;
    SoftInterruptEnabled = 0;
    FunctionOperandFlags = FunctionOperandFlagsRecord();
    QuotedStringLength = 0;
    QuotedStringRead = 0;
    ConditionCompilerState = 7;
    LcdStatementState = 0;
    MacroParamsState = 1;
    ResetConditionalDirectives();

    for (size_t i = 0; i < RequiredRoutineFlags.size(); ++i)
        if (!SlotSurvivesPassReset(i)) RequiredRoutineFlags[i] = 0;

    // DECLARE settings the core and the emitter read; the statement units restore the rest.
    LabelBankResets = 0;
    SmallMicroModel = SinglePageModel = SingleBankModel = 0;
    OptimiseBitTest = 0;
    WatchdogEnabled = 0;
    DeadCodeRemove = 1;
    FsrContextSave = 1;
    BitByteCounter = 1;
    BitIndex = 0;
    FirstBitPending = 1;
    // The T6963 layout is the one the program's settings give at its end, whatever the order of
    // their DECLARE lines (a page count after the resolution used to be left out): every pass
    // reads the same lines, so the settings the pass before ended with are the final ones. The
    // first passes, before any DECLARE has run, take the defaults.
    const LibrarySettingsRecord ended = CompilePass >= 2 ? LibrarySettings : LibrarySettingsRecord{};
    ToshibaLcdLayout.XRes = static_cast<uint32_t>(ended.LcdXRes.Value);
    ToshibaLcdLayout.YRes = static_cast<uint32_t>(ended.LcdYRes.Value);
    ToshibaLcdLayout.FontWidth = static_cast<uint32_t>(ended.LcdFontWidth.Value);
    ToshibaLcdLayout.TextPages = static_cast<uint32_t>(ended.LcdTextPages);
    ToshibaLcdLayout.GraphicPages = static_cast<uint32_t>(ended.LcdGraphicPages);
    ResetDeclareSettings();
    ComputeToshibaLcdLayout();

    LineScanState.Pos = 0;
}

// ---------------------------------------------------------------------------------------------
// DIM replay
// ---------------------------------------------------------------------------------------------

void FilterSystemDims() {
    std::vector<std::string> kept;
    for (const std::string& entry : DimLines.lines) {
        int32_t line;
        std::string file, text;
        if (!SplitDimEntry(entry, line, file, text)) continue;
        CurrentLineNumber = line;
        CurrentFileName = file;
        std::string statement = platform::AnsiUpperCase(StatementText(text));
        if (FindWordInLine("SYSTEM", statement) != 0)
            kept.push_back(Dec(line) + "," + file + "," + statement);
    }
    DimLines.lines = std::move(kept);
}

void ReplayDimLines() {
    ReplayingDims = 1;
    for (const std::string& entry : DimLines.lines) {
        int32_t line;
        std::string file, text;
        if (!SplitDimEntry(entry, line, file, text)) continue;
        CurrentLineNumber = line;
        CurrentFileName = file;
        std::string statement = StatementText(text);
        SetCurrentLine(statement);
        // The whole statement is scanned (the replayed DIM declares exactly what was written).
        size_t blank = statement.find(' ');
        LineScanState.Pos = blank == std::string::npos ? LineScanState.Length : static_cast<int32_t>(blank + 1);
        DiagnosticState.LineHasError = 0;
        CompileDim();
    }
    ReplayingDims = 0;
}

namespace {

// The line loop compiles every replayed DIM line once more, so a message of the replay comes
// again, word for word, from the line itself: the replay's copy is dropped (and its error no longer
// counted), leaving one line per message. An error of the replay is dropped too where the line loop
// reports an error at the same line: the line loop reads the line with every declaration above it
// known, the replay with the SYSTEM ones alone (DIM AL AS A SYSTEM of a BYTE A found no A, and gave
// "Variable type declaration missing or incorrect" beside the line's own error). A message the line
// loop does not give again stays.
void DropRepeatedReplayMessages(size_t from, size_t to) {
    std::vector<std::string>& lines = MessageList.lines;
    if (from >= to || to > lines.size()) return;
    const std::string errorLead = "Error at Line [";
    // "Error at Line [N]\tIn file [F]": where an error is, without its text.
    const auto place = [&](const std::string& line) {
        if (line.rfind(errorLead, 0) != 0) return std::string();
        const size_t text = line.find("\t*** ");
        return text == std::string::npos ? std::string() : line.substr(0, text);
    };
    const std::unordered_set<std::string> later(lines.begin() + static_cast<std::ptrdiff_t>(to), lines.end());
    std::unordered_set<std::string> laterErrorPlaces;
    for (size_t i = to; i < lines.size(); ++i)
        if (std::string at = place(lines[i]); !at.empty()) laterErrorPlaces.insert(std::move(at));
    std::vector<std::string> kept;
    for (size_t i = from; i < to; ++i) {
        const std::string at = place(lines[i]);
        if (later.count(lines[i]) == 0 && (at.empty() || laterErrorPlaces.count(at) == 0)) {
            kept.push_back(std::move(lines[i]));
        } else if (lines[i].rfind(errorLead, 0) == 0 && DiagnosticState.ErrorCount > 0) {
            --DiagnosticState.ErrorCount;
        }
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(from), kept.begin(), kept.end());
}

}  // namespace

bool InsertLibraryCode() {
    // The writer has closed the file when it returns: one look is enough.
    platform::TextList library;
    if (!library.LoadFromFile(LibraryFile)) return true;
    CodeList.lines.insert(CodeList.lines.begin(), library.lines.begin(), library.lines.end());
    return true;
}

// ---------------------------------------------------------------------------------------------
// The compilation
// ---------------------------------------------------------------------------------------------

bool CompileProgram() {
    // Preparation.
    CurrentFileNumber = 0;
    CurrentFileName = "0";
    StopSeen = 0;
    SystemAreaRequest = 0;
    AssemblerErrorFlag = 0;
    ErrorFlag = 0;
    DiagnosticState.CancelRequested = 0;
    InHighIntSection = InLowIntSection = 0;
    ProcessMessages();
    CodeList.Clear();
    DuplicateLabelCount = 0;
    LabelList.Clear();
    DeferredErrors.Clear();
    DimLines.Clear();
    MacroTable.assign(kMacroTableSize, MacroEntry());
    FileNameTable.assign(kFileNameTableSize, std::string());
    HardwareInterruptUsed = 0;
    ForgetAssemblerIncludeFolders();

    if (!LoadSourceFile()) {
        LoadFailure(SourceLoadError, false);
        return CloseCompilation();
    }
    HighIntContextSize = LowIntContextSize = 0;
    HighIntContextStart = LowIntContextStart = ReservationTop;
    HighIntSystemVars.Clear();
    StartHandlerContexts();
    HighInterruptOn = 0;
    LowIntSystemVars.Clear();
    PlainIntSystemVars.Clear();
    StringDeclared = 0;
    RequiredRoutineFlags[945] = RequiredRoutineFlags[947] = RequiredRoutineFlags[948] = 0;
    RequiredRoutineFlags[231] = 0;
    OptimiserLevel = 1;
    WValueUnknown = 1;
    WLiteral.clear();
    CofWanted = CofRequested == 1 ? 1 : 0;

    // Pass 1: "Processing".
    SetPhaseText("Processing");
    CompilePass = 1;
    ResetPassState();
    XtalMHz = 64;
    Xtal = 64.0;
    RequiredRoutineFlags[234] = 0;
    OnDebugDeclared = 0;
    DiagnosticState.WarningIssued = 0;
    DiagnosticState.ErrorCount = 0;
    SetDeviceConstants();
    ClearSymbolTable();
    if (!LoadDeviceFile()) {
        LoadFailure("\t'Error in SFR section of the Tvl file.!", true);
        return CloseCompilation();
    }
    CompileLinesUntilTerminator("");
    if (DiagnosticState.CancelRequested) return AssembleAndClose();

    FilterSystemDims();

    // Pass 2: "Compiling Pass 1".
    CompilePass = 2;
    ResetPassState();
    SetPhaseText("Compiling Pass 1");
    DiagnosticState.WarningIssued = 0;
    DiagnosticState.ErrorCount = 0;
    SystemNamedSystemCount = 0;
    ClearSymbolTable();
    LoadDeviceFile();
    RegisterSystemVariables();
    ArrangeVariables();
    ReplayDimLines();
    CompileLinesUntilTerminator("");
    if (DiagnosticState.CancelRequested) return AssembleAndClose();

    // Pass 3: "Compiling Pass 2", the pass that reports.
    RamOverflowReported = 0;
    DimRam = {};
    CompilePass = 3;
    ResetPassState();
    SetPhaseText("Compiling Pass 2");
    DiagnosticState.WarningIssued = 0;
    DiagnosticState.ErrorCount = 0;
    ClearSymbolTable();
    LoadDeviceFile();
    DeclareXtalConstant();
    ArrangeVariables();
    const size_t replayFrom = MessageList.lines.size();
    ReplayDimLines();
    const size_t replayTo = MessageList.lines.size();
    CompileLinesUntilTerminator("");
    ReportSystemAreaCrossing();
    DropRepeatedReplayMessages(replayFrom, replayTo);
    bool fromPassThreeErrors = false;
    if (DiagnosticState.ErrorCount > 0) {
        fromPassThreeErrors = true;
    } else if (DiagnosticState.CancelRequested) {
        return AssembleAndClose();
    } else {
        // Pass 4: "Creating Mnemonics".
        DeclareContextSavePlaces();
        CompilePass = 4;
        ResetPassState();
        SetPhaseText("Creating Mnemonics");
        const bool arranged = ArrangeVariables();
        if (!arranged && VariablesPastRamLimit && DimRam.largestBytes > 0) {
            // Placed around the AT variables, the DIMs do not fit: the largest is named at its line.
            const int32_t left = std::max<int32_t>(RamLimit - (VariablesEnd - DimRam.largestBytes), 0);
            LoadFailure("Error at Line [" + Dec(static_cast<int64_t>(DimRam.largestLine) + 1) + "]\tIn file [" +
                            DimRam.largestFile + "]\t*** " + DimRam.largestName + " does not fit in the RAM: it needs " +
                            Dec(DimRam.largestBytes) + " bytes, and " + Dec(left) + " are left for variables! ***",
                        true);
            return CloseCompilation();
        }
        if (!arranged && VariablesPastRamLimit) {
            LoadFailure("\t*** Too Many Variables used for the Tarvel18 Hardware ***", true);
            return CloseCompilation();
        }
        if (!arranged && SystemAreaBlocker) {
            const SystemAreaBlock& b = *SystemAreaBlocker;
            LoadFailure("Error at Line [" + Dec(static_cast<int64_t>(b.line) + 1) + "]\tIn file [" + b.file +
                            "]\t*** " + b.name + " AT " + Dec(b.address) +
                            " takes access RAM the compiler's system variables need (" +
                            Dec(SystemAreaRequest) + " bytes, " + Dec(AccessRamEnd - RamStart + 1) +
                            " in the access RAM). Declare it above " + Dec(AccessRamEnd) + "! ***",
                        true);
            return CloseCompilation();
        }
        if (!arranged) {
            LoadFailure("\t'Too many Compiler System variables. " +
                            Dec(AccessRamEnd - RamStart + 1) + " available. " +
                            Dec(SystemAreaRequest) + " used.'",
                        true);
            return CloseCompilation();
        }
        CompileLinesUntilTerminator("");
        if (DiagnosticState.CancelRequested) return AssembleAndClose();

        // The end of the program.
        if (StopSeen == 0) {
            MakeUniqueLabel();
            const std::string label = TempLabelBuffer;
            EmitSoftwareInterruptCheck();
            if (WatchdogEnabled) EmitClrwdt();
            EmitBra(label);
        } else {
            EmitSoftwareInterruptCheck();
        }
        EmitLine("LIST");
        EmitLine("__EOF");
        SetGaugeMaximum(10);
        SetGaugePosition(10);
        if (EdataPresent == 1) {
            if (OptimiserLevel > 0) EmitLine(";[S@I@ASM]");
            EmitLine("\tOrg 0xF00000");
            std::string line = "\tDB ";
            int inLine = 0;
            for (size_t i = 0; i < EdataTable.size(); ++i) {
                line += EdataTable[i] + ",";
                if (++inLine == 10 || i + 1 == EdataTable.size()) {
                    line.pop_back();
                    EmitLine(line);
                    line = "\tDB ";
                    inLine = 0;
                }
            }
            if (OptimiserLevel > 0) EmitLine(";[E@I@ASM]");
        }
        // The contexts and the debugger's bytes exist only now, and a reservation placed
        // after the DIMs moved the limit after they were checked: the layout as it stands.
        if (!CheckFinalRamLayout()) CodeList.Clear();
        if (!CheckHandlerContexts()) CodeList.Clear();
    }

    if (!fromPassThreeErrors) {
        if (DuplicateLabelCount > 0) {
            CodeList.Clear();
            ++DiagnosticState.ErrorCount;
            for (int32_t i = 0; i < DuplicateLabelCount && static_cast<size_t>(i) < DeferredErrors.size(); ++i)
                MessageList.Add(DeferredErrors[static_cast<size_t>(i)]);
        }
    }
    if (RamOverflowReported == 1) {
        MessageList.Clear();
        CodeList.Clear();
        MessageList.Add("Not enough user RAM for all the variables.");
        DiagnosticState.WarningIssued = 0;
        ++DiagnosticState.ErrorCount;
    }

    if (DiagnosticState.ErrorCount == 0 && DiagnosticState.CancelRequested == 0) {
        if (DeadCodeRemove == 1) RemoveDeadCode();
        // A library that could not be written (it has said why), or one a routine of which was
        // refused, leaves no assembler source beside the program: one without its routines would
        // pass for this compile's.
        const bool libraryWritten = WriteLibraryFile();
        if (libraryWritten && DiagnosticState.ErrorCount > 0) platform::RemoveFileQuietly(LibraryFile);
        if (libraryWritten && DiagnosticState.ErrorCount == 0) {
            InsertLibraryCode();
            platform::RemoveFileQuietly(LibraryFile);
            for (const std::string& l : ConfigLines.lines) EmitLine(l);
            if (OptimiserLevel > 0) EmitLine("Asm@End@");
            EmitLine("\tEND\r\n");
            LineScanState.Pos = LineScanState.Length;
            SourceLineCount = SourceLineIndex;
            RemoveBlankLines(CodeList);
            if (!CodeCannotFit(CodeList)) CodeList.SaveToFile(TempAsmFile);
        }
        CodeList.Clear();
    }
    return AssembleAndClose();
}

}  // namespace compiler
