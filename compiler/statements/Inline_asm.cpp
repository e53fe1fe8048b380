// Inline assembler: the "@" line, the ASM ... ENDASM block, and the INCLUDE statement (the file's
// lines were merged in by the driver; the compiler only checks that it exists).
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Assembler_text.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"

namespace compiler {

namespace {

namespace fs = std::filesystem;

// The folders of the assembler include files found during this compilation, each once, and the
// files themselves.
std::vector<fs::path> gAssemblerIncludeFolders;
std::vector<fs::path> gAssemblerIncludeFiles;

// The words of the program's assembler text, upper case, and whether that text includes a file.
std::unordered_set<std::string> gAssemblerTextWords;
bool gAssemblerTextIncludes = false;

bool AssemblerNameChar(char c) {
    return IsIdentifierChar(c) || c == '@' || c == '#' || c == '?' || c == '.' || c == '$';
}

// The folder as the assembler must be given it: absolute (it runs in a folder of its own).
fs::path AbsoluteFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path full = fs::absolute(folder, ec);
    return ec ? folder : full.lexically_normal();
}

constexpr const char* kAsmStart = ";[S@I@ASM]";
constexpr const char* kAsmEnd = ";[E@I@ASM]";

std::string TrimmedLeft(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b);
}

}  // namespace

namespace {

// The place of a ':' in an assembler line outside quotes and before a comment; npos if none. The
// line is the assembler's to its end, so a ':' would not start a statement of its own; nor does it
// end a label (the line is written after a blank, where the assembler takes no label).
size_t StatementColonIn(const std::string& text) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            if (c == '\'' && !quoted && i + 2 < text.size() && text[i + 2] == '\'') {  // 'A'
                i += 2;
                continue;
            }
            if (c == '"') quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == ';') return std::string::npos;
        if (c == ':') return i;
    }
    return std::string::npos;
}

}  // namespace

void NoteAssemblerText(std::string_view line) {
    line = line.substr(0, line.find(';'));
    for (size_t i = 0; i < line.size();) {
        if (!AssemblerNameChar(line[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && AssemblerNameChar(line[i])) ++i;
        const std::string word = platform::AnsiUpperCase(line.substr(start, i - start));
        if (word == "INCLUDE" || word == "#INCLUDE") gAssemblerTextIncludes = true;
        gAssemblerTextWords.insert(word);
    }
}

bool AssemblerTextMayDeclare(const std::string& name) {
    return gAssemblerTextIncludes || gAssemblerTextWords.count(platform::AnsiUpperCase(name)) != 0;
}

void CompileInlineAsmLine() {
    WValueUnknown = 1;
    LineScanStateRecord& s = LineScanState;
    // Only the text from the "@" on goes to the assembler: a BASIC statement in front of it on the
    // same line has been compiled already and is no assembler text.
    int32_t at = s.Pos > 0 ? s.Pos - 1 : 0;
    std::string copy = " " + (at + 1 < static_cast<int32_t>(s.OriginalLine.size()) ? s.OriginalLine.substr(at + 1) : "");
    s.Pos = s.Length;
    NoteAssemblerText(copy);
    // "@ NOP : Z = 5" reached the assembler as one line, which it could not read.
    if (StatementColonIn(copy) != std::string::npos)
        return ReportError(1, "An assembler line ('@') runs to the end of its line: write the statement after ':' on a line of its own");
    std::string upper = platform::AnsiUpperCase(copy);
    size_t req = upper.find("CONFIG_REQ");
    if (req != std::string::npos && req < 19) {
        RequiredRoutineFlags[LibrarySlot::ConfigGiven] = 1;
        ReportReminder(1, "It is recommended to use CONFIG_START - CONFIG_END for fuse settings with the Tarvel18");
        return;
    }
    copy = WithIncludeResolved(copy);
    // A call written here runs a subroutine as GOSUB does.
    {
        const std::string trimmed = TrimmedLeft(upper);
        const std::string mnemonic = trimmed.substr(0, trimmed.find_first_of(" \t"));
        if (mnemonic == "CALL" || mnemonic == "RCALL") NoteSubroutineCall();
    }
    EmitListDirective();
    EmitLine(kAsmStart);
    EmitLine(copy);
    // A skip written here guards the next instruction the compiler writes (NoteEmittedLine
    // recognises instructions by their leading tab).
    if (CompilePass == 4) NoteEmittedLine("\t" + TrimmedLeft(copy));
    EmitLine(kAsmEnd);
    EmitListDirective();
    // The assembler text may select another bank; the compiler cannot know which.
    CurrentRamBank = 255;
}

void CompileAsmBlock(int32_t lineNumber) {
    // The block's lines are the assembler's: a call among them is not seen here.
    NoteSubroutineCall();
    WValueUnknown = 1;
    std::string first;
    bool ended = false;
    // The block opens on the line of its ASM word, whatever stands in front of that word on the
    // line (a label, statements before a ':'): read by its first word, `B = 1 : ASM` was copied
    // whole into the assembler text.
    const std::string opening = CommandWord;
    // The block ends with the file it opens in: the end mark of that file ends it unclosed (it ran
    // on into the program that included the file, took its lines for assembler text and its
    // ENDASM for its own, and was named at a line of that program). The marks of a file INCLUDEd
    // inside the block count the files opened in it.
    const std::string openingFile = CurrentFileName;
    int filesOpened = 0;
    bool openingLine = true;
    do {
        if (ReadSourceLine() && LineScanState.Length > 0) {
            LineScanState.Pos = 0;
            ReadWord();
            first = openingLine ? opening : LineScanState.WordBuffer;
            if (first == "_TP_FRF") {
                const bool fileEnd = SkipBlanks() == 'E';
                // The mark is left to the line loop, which reads it after the block.
                if (fileEnd && filesOpened == 0) break;
                filesOpened += fileEnd ? -1 : 1;
            }
            if (!openingLine && SkipBlanks() == ':') {
                // "LABEL: ENDASM" still ends the block (read as assembler text, the block ran on
                // to the end of the program and was reported at its start); the line is refused.
                const int32_t afterLabel = LineScanState.Pos;
                ++LineScanState.Pos;
                ReadWord();
                if (LineScanState.WordBuffer == "ENDASM" || LineScanState.WordBuffer == "ENDASM-") {
                    first = LineScanState.WordBuffer;
                    ReportError(1, "ENDASM must be the first word of its line");
                } else {
                    LineScanState.Pos = afterLabel;
                }
            }
            if (first == "ASM" || first == "ASM-") {
                EmitListDirective();
                EmitLine(kAsmStart);
                if (first == "ASM") ResetRamBank();
                InAsmBlock = 1;
            } else if (first == "ENDASM" || first == "ENDASM-") {
                EmitListDirective();
                // The block may have selected any bank: bank 0 is selected again whatever the
                // compiler knew before it.
                if (first == "ENDASM") {
                    if (CompilePass == 4)
                        ForceResetRamBank();
                    else
                        CurrentRamBank = 0;
                }
                EmitLine(kAsmEnd);
                InAsmBlock = 0;
                ended = true;
            } else if (first == "_TP_FRF") {
                // A file that INCLUDE merged into the block: its start and end marks, as outside.
                HandleFileMarker();
            } else if (first != "INCLUDE") {
                // (An INCLUDE line's file follows it, merged in by the driver: the line itself is
                // no assembler text. The assembler's own "#include" is.)
                NoteAssemblerText(RawLine);
                EmitLine(WithIncludeResolved(RawLine));
            }
        }
        openingLine = false;
        ++SourceLineIndex;
    } while (!ended && SourceLineIndex < SourceLineCount);
    // Unclosed, the block ends here all the same: the lines after it are statements again.
    if (!ended) InAsmBlock = 0;
    const std::string lastFile = CurrentFileName;
    CurrentFileName = openingFile;
    EndBlockScan(ended, lineNumber, "ASM without ENDASM");
    CurrentFileName = lastFile;
}

std::optional<fs::path> FindIncludeFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const fs::path folders[] = {fs::path(SourceFile).parent_path(),
                                fs::path(ExeFolder),
                                fs::path(IncludesFolder),
                                fs::path(IncludesFolder) / "sources",
                                fs::path(IncludesFolder) / "defs"};
    for (const fs::path& f : folders)
        if (!f.empty())
            if (auto found = platform::FindRegularFileCaseBlind(f, name)) return found;
    if (auto found = platform::FindRegularFileCaseBlind(fs::path(), name)) {
        std::error_code ec;
        fs::path full = fs::absolute(*found, ec);
        return ec ? *found : full.lexically_normal();
    }
    return std::nullopt;
}

// The program's folder, then the folder of every assembler include file found, each once.
std::vector<fs::path> CandidateIncludeFolders() {
    std::vector<fs::path> folders = {AbsoluteFolder(fs::path(SourceFile).parent_path())};
    for (const fs::path& f : gAssemblerIncludeFolders)
        if (f != folders.front()) folders.push_back(f);
    return folders;
}

std::optional<fs::path> FindAssemblerInclude(const std::string& name) {
    std::optional<fs::path> found = FindIncludeFile(name);
    if (!found) return found;
    const fs::path folder = AbsoluteFolder(found->parent_path());
    if (std::find(gAssemblerIncludeFolders.begin(), gAssemblerIncludeFolders.end(), folder) ==
        gAssemblerIncludeFolders.end())
        gAssemblerIncludeFolders.push_back(folder);
    if (std::find(gAssemblerIncludeFiles.begin(), gAssemblerIncludeFiles.end(), *found) == gAssemblerIncludeFiles.end())
        gAssemblerIncludeFiles.push_back(*found);
    // Every include line has been read once by the time errors are reported: the assembler's
    // folders are all known.
    if (CompilePass == 3)
        if (std::optional<std::string> cycle = AssemblerIncludeCycle(*found, CandidateIncludeFolders()))
            ReportError(1, *cycle);
    return found;
}

std::vector<fs::path> AssemblerIncludeFolders() {
    const std::vector<fs::path> candidates = CandidateIncludeFolders();
    std::vector<fs::path> folders = {candidates.front()};
    for (const fs::path& f : AssemblerIncludeSearchFolders(gAssemblerIncludeFiles, candidates))
        if (f != folders.front()) folders.push_back(f);
    return folders;
}

void ForgetAssemblerIncludeFolders() {
    gAssemblerIncludeFolders.clear();
    gAssemblerIncludeFiles.clear();
    gAssemblerTextWords.clear();
    gAssemblerTextIncludes = false;
    ForgetScannedAssemblerIncludes();
}

std::string WithIncludeResolved(const std::string& line) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t at = 0;
    while (at < line.size() && blank(line[at])) ++at;
    size_t wordEnd = at;
    while (wordEnd < line.size() && !blank(line[wordEnd]) && line[wordEnd] != '"' && line[wordEnd] != '<')
        ++wordEnd;
    const std::string_view word = std::string_view(line).substr(at, wordEnd - at);
    if (!platform::EqualsCaseBlind(word, "#INCLUDE") && !platform::EqualsCaseBlind(word, "INCLUDE")) return line;
    size_t nameStart = wordEnd;
    while (nameStart < line.size() && blank(line[nameStart])) ++nameStart;
    if (nameStart >= line.size()) return line;
    size_t nameEnd;
    std::string name;
    const char open = line[nameStart];
    if (open == '"' || open == '<') {
        nameEnd = line.find(open == '"' ? '"' : '>', nameStart + 1);
        if (nameEnd == std::string::npos) return line;
        name = line.substr(nameStart + 1, nameEnd - nameStart - 1);
        ++nameEnd;
    } else {
        nameEnd = nameStart;
        while (nameEnd < line.size() && !blank(line[nameEnd]) && line[nameEnd] != ';') ++nameEnd;
        name = line.substr(nameStart, nameEnd - nameStart);
    }
    const std::optional<fs::path> found = FindAssemblerInclude(name);
    // A name with a quote in it cannot be written between quotes: the assembler gets it as it was.
    if (!found || found->string().find('"') != std::string::npos) return line;
    return line.substr(0, nameStart) + "\"" + found->string() + "\"" + line.substr(nameEnd);
}

// The driver merges an included file in after the line whose first word is INCLUDE, and only
// there: INCLUDE behind a label or another statement was passed over with its file left out, and
// a statement after it on its line would run before the file's lines. So INCLUDE stands alone
// on its line (a comment may follow it).
void CompileInclude() {
    // The word INCLUDE ends at the scan position: anything in front of it is another statement or
    // a label.
    int32_t at = LineScanState.Pos;
    while (at > 0 && IsBlank(UpperAt(at - 1))) --at;
    while (at > 0 && IsIdentifierChar(UpperAt(at - 1))) --at;
    while (at > 0 && IsBlank(UpperAt(at - 1))) --at;
    if (at > 0) {
        ReportError(1, "INCLUDE must be the first word of its line");
        return;
    }
    SkipBlanks();
    ReadQuotedString();
    const std::string name = LineScanState.WordBuffer;
    if (!FindIncludeFile(name)) {
        ReportError(1, "Include file " + name + " Cannot be found");
        return;
    }
    if (SkipBlanks() == ':') {
        ReportError(1, "No commands are allowed after INCLUDE on the same line");
        return;
    }
    CheckStatementEnd();
}

}  // namespace compiler
