// The source line reader with its tags and file markers, and the statement head that isolates
// each statement's command word and records label, macro and EEPROM-data names.
#include "compiler/core/Global_functions.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"

namespace compiler {

namespace {

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The file number of a tag or marker, or -1 when it is none; nothing is reported.
int32_t CheckedFileNumberQuietly(const std::string& text) {
    if (!AllDigits(text) || text.size() > 4) return -1;
    const int32_t n = std::stoi(text);
    return n >= 0 && static_cast<size_t>(n) < kFileNameTableSize ? n : -1;
}

// A file number of a tag or marker: every digit is read, and a number the file table cannot hold
// is refused rather than folded onto another file's name. Returns -1 after reporting.
int32_t CheckedFileNumber(const std::string& text) {
    if (const int32_t n = CheckedFileNumberQuietly(text); n >= 0) return n;
    CurrentFileName.clear();
    ReportError(1, "Unknown file number '" + text + "' in the source-line tag. At most " +
                       Dec(kFileNameTableSize) + " files are allowed");
    return -1;
}

bool InCommandWordAlphabet(char c) { return IsIdentifierChar(c) || c == '.' || c == '#'; }

// Copies the command word from Pos; Pos stays on the first character outside the alphabet.
void CopyCommandWord() {
    CommandWord.clear();
    while (LineScanState.Pos < LineScanState.Length) {
        char c = UpperAt(LineScanState.Pos);
        if (!InCommandWordAlphabet(c)) break;
        CommandWord += c;
        ++LineScanState.Pos;
    }
}

// Words that may stand alone in a statement: a ":" right after them separates statements.
bool IsStandaloneStatementWord(const std::string& w) {
    // Asked for every statement: one hash lookup, not a walk over the list.
    static const std::unordered_set<std::string_view> kWords = {
        "#ENDIF", "#ELSE", "ENDM",  "EXITM",  "CLS",   "NOP",    "ENDIF", "END",    "ELSE",
        "NEXT",   "WEND",  "ENDSELECT", "REPEAT", "SLEEP", "CLRWDT", "RETURN", "RETFIE", "RET",
        "REM",    "RESTORE", "STOP", "SKPZ",  "SKPNZ", "SKPC",   "SKPNC", "SKPDC",  "SKPNDC",
        "SKIP",   "CLRC",  "SETC",  "CLRZ",   "SETZ",  "CLRDC",  "SETDC", "CLRW",   "RESET",
        "PUSH",   "POP",   "DAW",   "TBLRD",  "TBLWT", "BREAK",  "SBREAK"};
    return kWords.count(w) != 0;
}

// 1 when the word MACRO, 0 when MACRO- follows the position on the same line, else -1. Read
// without the scanner, whose blank skipping would join a continued line.
int MacroKeywordAfter(int32_t pos) {
    while (UpperAt(pos) == ' ' || UpperAt(pos) == '\t') ++pos;
    for (const char* c = "MACRO"; *c; ++c, ++pos)
        if (UpperAt(pos) != *c) return -1;
    if (UpperAt(pos) == '-') return IsIdentifierChar(UpperAt(pos + 1)) ? -1 : 0;
    return IsIdentifierChar(UpperAt(pos)) || UpperAt(pos) == '.' ? -1 : 1;
}

// Error 14 for a keyword named as a macro. The scan stays before the word MACRO, which an error
// would otherwise move to the end of the line: the definition is still compiled as one and its
// body passed over up to its ENDM, instead of running as main-line code with a stray ENDM.
// True when the line of a label with nothing after it is followed (past blank and comment lines)
// by a data table, CDATA or LDATA alone or behind a label of its own: the label names the table's
// first byte, so no code may stand between them (a bank select there was read as the table's
// first bytes).
bool LabelNamesNextLineData() {
    for (int32_t i = SourceLineIndex + 1; i < SourceLineCount && static_cast<size_t>(i) < SourceLines.size(); ++i) {
        const std::vector<std::string> words = LineCodeWords(SourceLineText(i));
        if (words.empty()) continue;
        const size_t at = words.size() > 2 && words[1] == ":" ? 2 : 0;
        return words[at] == "CDATA" || words[at] == "LDATA";
    }
    return false;
}

void ReportProtectedMacroName() {
    const int32_t pos = LineScanState.Pos;
    ReportError(14, CommandWord);
    LineScanState.Pos = pos;
}

// Constant of an EEPROM data name: type 11, no RAM, not listed.
void AddEdataConstant(const std::string& name, int32_t value) {
    CurrentSymbol.Type = TypeCode::IntConstant;
    CurrentSymbol.Size = 0;
    CurrentSymbol.FixedAddress = value;
    CurrentSymbol.Value = Dec(value);
    AddSymbol(0, name, StorageClass::NoRam, 0);
}

}  // namespace

namespace {

// True for the driver's file marker ("[f,l]_TP_FRF S f,path"): a long path makes a long line,
// which the marker's own reader refuses by the path's length.
bool IsFileMarkerLine(const std::string& line) {
    size_t i = 0;
    if (!line.empty() && (line[0] == '[' || line[0] == '{')) {
        i = line.find(']');
        i = i == std::string::npos ? line.size() : i + 1;
    }
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
    constexpr std::string_view marker = "_TP_FRF";
    return line.compare(i, marker.size(), marker) == 0 &&
           (i + marker.size() == line.size() || !IsIdentifierChar(line[i + marker.size()]));
}

}  // namespace

namespace {

// The lines a continued statement was joined from: where each one's text starts in the buffers,
// and its line number. Empty while the buffers hold one line.
struct JoinedLine {
    int32_t start = 0;
    int32_t lineNumber = 0;
    std::string text;  // the line as read, its mark and comment too
};
std::vector<JoinedLine> gJoinedLines;
size_t gJoinedLineAt = 0;  // the entry the scan stood in last

}  // namespace

void ForgetJoinedLines() {
    gJoinedLines.clear();
    gJoinedLineAt = 0;
}

void FollowJoinedLines() {
    if (gJoinedLines.empty()) return;
    size_t at = 0;
    while (at + 1 < gJoinedLines.size() && LineScanState.Pos >= gJoinedLines[at + 1].start) ++at;
    if (at > gJoinedLineAt) LineScanState.ItemCount = 0;
    gJoinedLineAt = at;
    CurrentLineNumber = gJoinedLines[at].lineNumber;
}

const std::string& ScanLineText() {
    return gJoinedLines.empty() ? LineScanState.OriginalLine : gJoinedLines[gJoinedLineAt].text;
}

void EndJoinedLines() {
    if (!gJoinedLines.empty()) CurrentLineNumber = gJoinedLines.back().lineNumber;
}

bool IsClosingWord(const std::string& w) {
    return w == "ELSE" || w == "ENDIF" || w == "ELSEIF" || w == "WEND" || w == "CASE" || w == "TCASE" ||
           w == "NEXT" || w == "UNTIL" || w == "ENDSELECT" || w == "ENDM";
}

namespace {

const char* const kMarkNotAfterComma =
    "Line continuation '_' must follow a comma: a list goes on to the next line after a comma, a condition between "
    "its comparisons";

bool StartsWithClosingWord(const std::string& text) {
    const std::vector<std::string> words = LineCodeWords(text);
    if (words.empty()) return false;
    const std::string& w = words[0];
    if (w == "END") return words.size() > 1 && (words[1] == "IF" || words[1] == "SELECT");
    return IsClosingWord(w);
}

}  // namespace

bool JoinContinuedLine(int32_t mark) {
    LineScanStateRecord& s = LineScanState;
    std::vector<JoinedLine> joined = gJoinedLines;
    if (joined.empty()) joined.push_back({0, CurrentLineNumber, s.OriginalLine});
    const size_t cut = static_cast<size_t>(std::clamp(mark, 0, s.Length));
    const std::string before = s.OriginalLine.substr(0, std::min(cut, s.OriginalLine.size()));
    const std::string beforeUpper = s.UpperLine.substr(0, std::min(cut, s.UpperLine.size()));
    const int32_t markLine = joined.back().lineNumber;
    const std::string markFile = CurrentFileName;
    // A line that starts with a block's closing word goes on no statement: it closes its block
    // (joined, the block was left open, a second error). The mark has no line to go on with.
    const std::string nextText = SourceLineText(SourceLineIndex + 1);
    if (StartsWithClosingWord(nextText)) {
        const bool allowed = ContinuationPlaceAllowed(beforeUpper, platform::AnsiUpperCase(nextText));
        if (cut < s.UpperLine.size() && cut < s.OriginalLine.size()) s.UpperLine[cut] = s.OriginalLine[cut] = ' ';
        ReportError(1, allowed ? "Line continuation '_' without a line after it" : kMarkNotAfterComma);
        return true;
    }
    ++SourceLineIndex;
    const bool read = ReadSourceLine();
    const bool allowed = !read || ContinuationPlaceAllowed(beforeUpper, s.UpperLine);
    const int32_t nextLine = CurrentLineNumber;
    // One blank stands between the two texts, where the mark stood or before it.
    const std::string gap = !before.empty() && IsBlank(before.back()) ? "" : " ";
    if (read) joined.push_back({static_cast<int32_t>(before.size() + gap.size()), nextLine, s.OriginalLine});
    SetCurrentLine(before + gap + (read ? s.OriginalLine : std::string()));
    gJoinedLines = std::move(joined);
    gJoinedLineAt = gJoinedLines.size() - 1;
    if (allowed) return false;
    const std::string nextFile = CurrentFileName;
    CurrentLineNumber = markLine;
    CurrentFileName = markFile;
    ReportError(1, kMarkNotAfterComma);
    CurrentLineNumber = nextLine;
    CurrentFileName = nextFile;
    return true;
}

bool ReadSourceLine() {
    ForgetJoinedLines();
    // Past the end there is no line: the scanner's state still holds the last line read, and a
    // caller that took it for a new one would compile that line again, and again.
    if (SourceLineIndex < 0 || SourceLineIndex >= SourceLineCount ||
        static_cast<size_t>(SourceLineIndex) >= SourceLines.size())
        return false;
    const std::string& line = SourceLines[static_cast<size_t>(SourceLineIndex)];
    const bool marker = IsFileMarkerLine(line);
    // The tag first, so that every message of the line names its file and line.
    size_t tagEnd = 0;
    if (!line.empty() && (line[0] == '[' || line[0] == '{')) {
        size_t i = 1;
        std::string fileText;
        while (i < line.size() && line[i] != ',') fileText += line[i++];
        if (i < line.size()) ++i;  // the ","
        std::string lineText;
        while (i < line.size() && IsNumberStart(line[i])) lineText += line[i++];
        tagEnd = i < line.size() ? i + 1 : i;  // the closing "]"
        // A tag of a file that no marker opened while another file is open (a line of an
        // included file that begins with "[7,5]") names no file: the message stays with the line
        // before it, in that file.
        const int32_t known = CheckedFileNumberQuietly(fileText);
        if (!marker && known >= 0 && !CurrentFileName.empty() && FileNameTable[static_cast<size_t>(known)].empty()) {
            ReportError(1, "Unknown file number '" + fileText + "' in the source-line tag");
            return false;
        }
        CurrentLineNumber = static_cast<int32_t>(ParseNumber(lineText));
        int32_t file = CheckedFileNumber(fileText);
        if (file < 0) return false;
        CurrentFileNumber = file;
        CurrentFileName = FileNameTable[static_cast<size_t>(file)];
    }
    if (!marker && static_cast<int32_t>(line.size()) >= kMaxRawLineLength) {
        if (tagEnd == 0) ++CurrentLineNumber;
        LineScanState.Length = kMaxStatementLength;
        ReportError(1, "Line longer than 250 characters");
        return false;
    }
    RawLine = line.substr(tagEnd);
    size_t b = tagEnd, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32) --e;
    if (!marker && static_cast<int32_t>(e - b) >= kMaxStatementLength) {
        LineScanState.Length = kMaxStatementLength;
        ReportError(1, "Line longer than 250 characters");
        return false;
    }
    SetCurrentLine(std::string_view(line).substr(b, e - b));
    return true;
}

bool LastLineOfFile() {
    const int32_t next = SourceLineIndex + 1;
    if (next >= SourceLineCount || next < 0 || static_cast<size_t>(next) >= SourceLines.size()) return true;
    const std::string& line = SourceLines[static_cast<size_t>(next)];
    return IsFileMarkerLine(line);
}

bool ReportContinuationWithoutLine() {
    const int32_t mark = ContinuationMarkIndex();
    if (mark < 0 || !LastLineOfFile()) return false;
    LineScanState.Pos = mark;
    SkipBlanks();
    return true;
}

int32_t ContinuationMarkIndex() {
    const LineScanStateRecord& s = LineScanState;
    bool quoted = false;
    for (int32_t i = 0; i < s.Length; ++i) {
        const char c = UpperAt(i);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\'' || c == ';') return -1;
        if (c != '_' || (i > 0 && IsIdentifierChar(UpperAt(i - 1)))) continue;
        // The blank scanner's rule: "_" before the line's end, a control character, a byte of
        // 128 or more, or a comment.
        const unsigned char next = static_cast<unsigned char>(UpperAt(i + 1));
        if (i + 1 >= s.Length || next <= 13 || next >= 128 || next == '\'' || next == ';') return i;
    }
    return -1;
}

void HandleFileMarker() {
    LineScanStateRecord& s = LineScanState;
    char c = SkipBlanks();
    const char* marker = c == 'E' ? "_EOF" : "_SOF";
    if (s.Pos < s.Length) ++s.Pos;
    SkipBlanks();
    std::string number;
    while (s.Pos < s.Length && UpperAt(s.Pos) >= '0' && UpperAt(s.Pos) <= '9') number += UpperAt(s.Pos++);
    if (s.Pos < s.Length && UpperAt(s.Pos) == ',') ++s.Pos;
    SkipBlanks();
    s.WordBuffer.clear();
    // The path runs to the end of the line: a file name may hold "'" and ";" like any other
    // character, and the driver's marker carries no comment.
    while (s.Pos < s.Length) {
        char p = OriginalAt(s.Pos);
        if (p == '\r' || p == '\n' || p == '\0') break;
        s.WordBuffer += p;
        ++s.Pos;
    }
    std::string path = s.WordBuffer;
    int32_t file = CheckedFileNumber(number);
    if (file < 0) return;
    // The table keeps a name longer than its limit all the same, so that the refusal (and any
    // other message) names the file; the refusal is made once, at the file's start mark.
    if (CompilePass == 1 && marker[1] == 'S') FileNameTable[static_cast<size_t>(file)] = path;
    if (path.size() > kMaxFileNameLength) {
        if (marker[1] == 'S') ReportError(1, "File path longer than " + Dec(kMaxFileNameLength) + " characters: " + path);
        return;
    }
    EmitLine(FitMarkerLine("F" + number + marker + " equ $ ; " + FileNamePart(path)));
}

int32_t NextStatementAfter(int32_t pos) {
    bool quoted = false;
    for (int32_t i = pos; i < LineScanState.Length; ++i) {
        const char c = OriginalAt(i);
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ':') {
            return i;
        } else if (c == '\'' || c == ';') {
            break;
        }
    }
    return LineScanState.Length;
}

void ReadStatementHead(int32_t position) {
    LineScanStateRecord& s = LineScanState;
    s.Pos = position;
    CommandWord.clear();
    s.WordBuffer.clear();
    MnemonicOperandText.clear();
    s.LabelPrefix = 0;
    // A quoted text read by an earlier statement and never taken as an operand is no operand of
    // this one: left pending, the next name the expression scan classified was taken for that
    // text ("IF (ABS AR[1]) < 9" after S = "zz" read AR as the text and was a syntax error).
    QuotedStringRead = 0;

    if (UpperAt(s.Pos) == '@') {
        CommandWord = "S_ASM";
        ++s.Pos;
        return;
    }
    CopyCommandWord();
    char wordEnd = UpperAt(s.Pos);
    // An empty statement between two separators: nothing to dispatch, the line goes on.
    if (CommandWord.empty() && wordEnd == ':') {
        s.LabelOnly = 1;
        return;
    }
    // "#ELSE:" and "#ENDIF:" written as labels: the directive would be passed on to the assembler
    // with no block open ("Illegal condition" there). Refused as "#IF:" and the other names the
    // assembler keeps are; with a blank before the ':' they stay the directive and a separator.
    if (wordEnd == ':' && (CommandWord == "#ELSE" || CommandWord == "#ENDIF")) {
        ReportError(14, CommandWord);
        CommandWord.clear();
        return;
    }
    if (IsStandaloneStatementWord(CommandWord)) {
        // Named as a macro, the word would still be dispatched as its statement and the body
        // compiled as main-line code: refused like any keyword, and the definition recorded so
        // that its body is passed over as a macro body.
        if (const int style = MacroKeywordAfter(s.Pos); style >= 0 && CommandWord != "REM") {
            const int32_t pos = s.Pos;
            ReportProtectedMacroName();
            DefineMacro(CommandWord, static_cast<uint8_t>(style));
            s.Pos = pos;
        }
        return;
    }

    PeekWord();
    const std::string next = s.WordBuffer;
    bool dataName = false;
    // "DIM MACRO AS WORD" declares a variable named MACRO, which its own compiler refuses (error
    // 14, once). Read as a macro named DIM, it made every later DIM line a call of that macro and
    // the rest of the program its body.
    const bool declaresName = CommandWord == "DIM" || CommandWord == "SYMBOL";
    if ((next == "MACRO-" || next == "MACRO") && !declaresName) {
        // The definition still stands, so that its body is read as a body: the scan stays before
        // the word MACRO whatever is reported here. (A setting word that names a value, XTAL, met
        // "Duplicate Macro and Variable Name" as well, which moved the scan to the line's end: the
        // header was read as a call, its body as main-line code, and its ENDM was misplaced.)
        const int32_t pos = s.Pos;
        if (IsProtectedKeyword(CommandWord))
            ReportProtectedMacroName();
        else
            ReportDeviceConfigName(CommandWord);
        DefineMacro(CommandWord, next == "MACRO" ? 1 : 0);
        s.Pos = pos;
        return;
    }
    if (next == "EDATA") {
        dataName = true;
        int32_t count = EdataCount();
        AddEdataConstant(CommandWord, count);
        if (count > 255) AddEdataConstant(CommandWord + "H", (count >> 8) & 0xFF);
    } else if (wordEnd != ':') {
        return;
    }

    if (!dataName) {
        // A label definition: the command word followed by ":".
        if (IsProtectedKeyword(CommandWord)) {
            ReportError(14, CommandWord);
            return;
        }
        WValueUnknown = 1;
        int32_t colon = s.Pos;
        s.Pos = colon + 1;
        PeekWord();
        bool dataLabel = s.WordBuffer == "CDATA" || s.WordBuffer == "LDATA";
        s.Pos = colon;
        bool forceReset = false;
        char suffix = UpperAt(colon + 1);
        if (suffix == '-' || suffix == ':' || suffix == '+') {
            if (suffix == '-') dataLabel = true;
            if (suffix == '+') forceReset = true;
            s.Pos = colon + 1;
        }
        if (!dataLabel && !forceReset) {
            int32_t after = colon + 1;
            while (after < s.Length && IsBlank(UpperAt(after))) ++after;
            const char c = UpperAt(after);
            if ((after >= s.Length || c == 0 || c == '\'' || c == ';') && LabelNamesNextLineData()) dataLabel = true;
        }
        if (CommandWord == HighInterruptLabel || CommandWord == LowInterruptLabel || dataLabel) {
            EmitLine(CommandWord);
            WValueUnknown = 1;
        } else if (forceReset) {
            EmitLine(CommandWord);
            ForceResetRamBank();
        } else {
            EmitLine(CommandWord);
            if (LabelBankResets)
                ForceResetRamBank();
            else
                ResetRamBank();
        }
        s.LabelPrefix = 1;
        EnterLabelRegion(CommandWord);
        DefineLabel(CommandWord);
        NoteLabelForResults(CommandWord);
    }

    if (!CommandWord.empty() && IsNumberStart(CommandWord[0])) {
        ReportError(1, "Labels cannot start with a numeric value");
        return;
    }

    CommandWord.clear();
    if (s.Pos < s.Length) ++s.Pos;
    SkipBlanks();
    // "lbl: @ nop": the inline-assembler line after a label is compiled, not dropped.
    if (!dataName && UpperAt(s.Pos) == '@') {
        CommandWord = "S_ASM";
        ++s.Pos;
        return;
    }
    CopyCommandWord();
    char end = UpperAt(s.Pos);
    if (s.Pos < s.Length && (end == '\'' || end == ';')) CommandWord = "REM";
    if (CommandWord.empty()) s.LabelOnly = 1;
}

}  // namespace compiler
