// The program-wide state of the compiler core and its small text helpers.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/AnsiText.h"
#include "platform/Files.h"

namespace compiler {

// These definitions carry the start values of the state declared in Global_functions.h.
// ResetCompilerState() has to restore the same values, or a second program compiled in one process
// would begin in a different state from the first.
platform::TextList DeferredErrors;
platform::TextList ScratchLines;
platform::TextList SourceLines;
platform::TextList CodeList;
platform::TextList MessageList;
platform::TextList StringDataLines;
platform::TextList ConfigLines;
platform::TextList SpareLines;
platform::TextList LabelList;
platform::TextList HighIntSystemVars;
platform::TextList LowIntSystemVars;
platform::TextList PlainIntSystemVars;
platform::TextList DimLines;

std::string SourceFile;
std::string IncludesFolder;
std::string SourcesFolder;
std::string ExeFolder;
std::string ResultFile;
std::string LibraryFile;
std::string TempFolder;
std::string TempAsmFile;
std::string FileListFile;
uint8_t KeepHexFile = 0;
uint8_t CofRequested = 0;

uint8_t CompilePass = 0;
uint8_t ErrorFlag = 0;
uint8_t AssemblerErrorFlag = 0;
uint8_t AssembledOk = 0;
uint8_t CofWanted = 0;
uint32_t OptimiserLevel = 1;
int32_t XtalMHz = 64;
double Xtal = 64.0;
uint8_t StopSeen = 0;
uint8_t HardwareInterruptUsed = 0;
uint8_t ReplayingDims = 0;
std::vector<std::string> EdataTable;
uint8_t EdataPresent = 0;
size_t EdataCountedBytes = 0;
size_t EdataProgramBytes = 0;
uint8_t EdataOverflowReported = 0;

uint8_t DeadCodeRemove = 1;
uint8_t SmallMicroModel = 0;
uint8_t SinglePageModel = 0;
uint8_t SingleBankModel = 0;
uint8_t OptimiseBitTest = 0;
uint8_t WatchdogEnabled = 0;
uint8_t LabelBankResets = 0;
uint8_t FsrContextSave = 1;
int32_t StackSize = 0;
int32_t StackStart = 0;
uint8_t StackDeclared = 0;
int32_t ReservedRamSize = 0;
int32_t ReservedRamStart = 0;
uint8_t ReserveRamDeclared = 0;
int32_t HighIntContextSize = 0;
int32_t LowIntContextSize = 0;
int32_t HighIntContextStart = 0;
int32_t LowIntContextStart = 0;
uint8_t InHighIntSection = 0;
uint8_t InLowIntSection = 0;
uint8_t InPlainContext = 0;
uint8_t StringDeclared = 0;

std::string HighInterruptLabel;
std::string LowInterruptLabel;
uint8_t SoftInterruptDeclared = 0;
uint8_t SoftInterruptEnabled = 0;
std::string SoftInterruptRoutine;
uint8_t OnDebugDeclared = 0;
uint8_t DebugEnabled = 0;
std::string OnDebugLabel;
int32_t OverMacroCounter = 1;
uint8_t InAsmBlock = 0;
int32_t LabelCounter = 1;
std::string TempLabelBuffer;
std::string MnemonicOperandText;

LineScanStateRecord LineScanState;
std::string RawLine;
int32_t SourceLineIndex = 0;
int32_t SourceLineCount = 0;
int32_t CurrentFileNumber = 0;
std::string CurrentFileName;
int32_t CurrentLineNumber = 0;
// Filled to its full size at start-up, so the file numbers 0 to 49 can index it directly; an
// unused number reads as an empty name.
std::vector<std::string> FileNameTable(kFileNameTableSize);

std::string CommandWord;

uint16_t QuotedStringLength = 0;
uint8_t QuotedStringRead = 0;

DiagnosticStateRecord DiagnosticState;

uint8_t SourceMarkersOn = 1;
int32_t LastMarkedLine = 0;

std::string SourceLoadError;

// ---------------------------------------------------------------------------------------------

char UpperAt(int32_t i) {
    const std::string& s = LineScanState.UpperLine;
    // A negative index also gives '\0', so a scanner may look one place before the line or past
    // its end without a bounds check of its own.
    return (i >= 0 && static_cast<size_t>(i) < s.size()) ? s[static_cast<size_t>(i)] : '\0';
}

char OriginalAt(int32_t i) {
    const std::string& s = LineScanState.OriginalLine;
    return (i >= 0 && static_cast<size_t>(i) < s.size()) ? s[static_cast<size_t>(i)] : '\0';
}

void SetCurrentLine(std::string_view text) {
    LineScanState.OriginalLine.assign(text);
    LineScanState.UpperLine = platform::AnsiUpperCase(text);
    // One Length and one Pos serve both buffers, which relies on upper-casing keeping the byte
    // count: index i must mean the same character in each.
    LineScanState.Length = static_cast<int32_t>(text.size());
    LineScanState.Pos = 0;
    // The new text has nothing to do with lines joined earlier, so their record is dropped.
    // CutCurrentLine leaves that record alone because its text is still the start of the same
    // statement.
    ForgetJoinedLines();
}

void CutCurrentLine(int32_t end) {
    // A negative `end` empties the line and one beyond Length leaves it whole. The second limit in
    // the resize keeps a Length larger than the buffer from padding the text with '\0' characters.
    const size_t cut = static_cast<size_t>(std::clamp<int32_t>(end, 0, LineScanState.Length));
    LineScanState.OriginalLine.resize(std::min(cut, LineScanState.OriginalLine.size()));
    LineScanState.UpperLine = platform::AnsiUpperCase(LineScanState.OriginalLine);
    LineScanState.Length = static_cast<int32_t>(LineScanState.OriginalLine.size());
    LineScanState.Pos = 0;
}

std::string Dec(int64_t value) { return std::to_string(value); }

std::string FileNamePart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t slash = path.find_last_of("/\\");
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    std::string out;
    // The dot counts only when it stands in the file name. In "dir.x/NAME" the dot is at 3 and the
    // name starts at 6, so the extension is appended; in "dir/NAME.bin" the dot is at 8 and the
    // name starts at 4, so ".bin" is replaced.
    if (dot != std::string_view::npos && dot >= nameStart)
        out.assign(path.substr(0, dot));
    else
        out.assign(path);
    out += ext;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Port names
// ---------------------------------------------------------------------------------------------

namespace {
const char* const kPortLetters = "ABCE";

// The port letter of PORTx, LATx or TRISx (x = A, B, C, E), or 0.
char PortLetter(const std::string& name) {
    for (const char* prefix : {"PORT", "LAT", "TRIS"}) {
        std::string_view p(prefix);
        // The exact length admits one letter after the prefix: "PORTA" is 4 + 1 characters and
        // passes, "PORTAB" does not. The comparison is case-sensitive, so names must arrive in
        // upper case.
        if (name.size() == p.size() + 1 && name.compare(0, p.size(), p) == 0) {
            char x = name.back();
            for (const char* l = kPortLetters; *l; ++l)
                if (*l == x) return x;
        }
    }
    return 0;
}
}  // namespace

bool IsPortOrLatch(const std::string& name) {
    char x = PortLetter(name);
    // PortLetter accepts TRISx as well, so "TRISA" yields 'A' and has to be excluded here.
    return x != 0 && name.compare(0, 4, "TRIS") != 0;
}

// Any of the three register forms is accepted: "PORTC", "TRISC" and "LATC" all give "LATC".
std::string PortToLatch(const std::string& name) {
    char x = PortLetter(name);
    if (x == 0) {
        ReportError(1, "Unknown PORT");
        // After the error the caller still gets a valid register name and can carry on; the same
        // holds for "TRISB" in PortToTris.
        return "LATB";
    }
    return std::string("LAT") + x;
}

std::string PortToTris(const std::string& name) {
    char x = PortLetter(name);
    if (x == 0) {
        ReportError(1, "Unknown PORT");
        return "TRISB";
    }
    return std::string("TRIS") + x;
}

bool CheckPortName(const std::string& name) {
    // Stricter than IsPortOrLatch: the LATx names are refused here too.
    if (name == "PORTA" || name == "PORTB" || name == "PORTC" || name == "PORTE") return true;
    ReportError(1, "Unknown port Definition");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Source loading and text helpers
// ---------------------------------------------------------------------------------------------

bool LoadSourceFile() {
    std::error_code ec;
    // With the error_code overload a file system failure counts as a missing file instead of
    // throwing.
    if (SourceFile.empty() || !std::filesystem::is_regular_file(SourceFile, ec)) {
        SourceLoadError = "\tBASIC File Cannot be Found!";
        return false;
    }
    if (!SourceLines.LoadFromFile(SourceFile)) {
        SourceLoadError = "\tBASIC File Cannot be Found!";
        return false;
    }
    // The merged source belongs to this run: it is consumed once loaded.
    platform::RemoveFileQuietly(SourceFile);
    // This must follow the removal: SourceFile has to name the merged file until that is deleted,
    // otherwise the deletion would go to the ".bas" name.
    SourceFile = ChangeFileExt(SourceFile, ".bas");
    SourceLineCount = static_cast<int32_t>(SourceLines.size());
    return true;
}

// The search is case-sensitive and returns the first match; an empty `text` matches the first line
// of a list that has one.
int32_t FindLineContaining(const platform::TextList& list, std::string_view text) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].find(text) != std::string::npos) return static_cast<int32_t>(i);
    return -1;
}

std::string GetUncommentedLine(const platform::TextList& list, int32_t index) {
    // The -1 of FindLineContaining may be passed straight in and gives an empty text.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return "";
    std::string line = platform::AnsiUpperCase(list[static_cast<size_t>(index)]);
    size_t cut = line.find_first_of(";'");
    if (cut != std::string::npos) line.resize(cut);
    return line;
}

std::string RemoveBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    // Spaces and tabs are already gone everywhere; this trims the other control characters, such
    // as a carriage return, from the two ends only. The unsigned cast keeps characters from 128 up
    // from comparing as negative and being trimmed.
    size_t b = 0, e = out.size();
    while (b < e && static_cast<unsigned char>(out[b]) < 33) ++b;
    while (e > b && static_cast<unsigned char>(out[e - 1]) < 33) --e;
    return out.substr(b, e - b);
}

uint32_t FindWordInLine(std::string_view word, std::string_view line) {
    // Words are separated by spaces only: a tab or a comma belongs to the word it touches. An
    // occurrence with a space or the line's end on both sides is such a word, and the first one
    // found is the first such word: one search, no walk over every word of the line.
    if (word.empty() || word.find(' ') != std::string_view::npos) return 0;  // never one word
    // The search resumes one character further on, so an occurrence inside a longer word does not
    // hide a later one. For "IN" in "PIN IN" the match at 1 fails because 'P' precedes it, and the
    // match at 4 returns 5.
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const size_t end = at + word.size();
        // The tests for the line's start and end come first, so neither neighbour is read outside
        // the text.
        if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' '))
            return static_cast<uint32_t>(at + 1);
    }
    return 0;
}

}  // namespace compiler
