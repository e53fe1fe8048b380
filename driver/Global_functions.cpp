#include "driver/Global_functions.h"

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/TextFileForm.h"

#include <optional>
#include <system_error>

namespace driver {

DriverFileNames FileNames;
platform::TextList MergedSource;
platform::TextList FileList;
std::vector<std::string> FilePaths;
int FileCounter = 0;
std::string ScanErrorText;
platform::ProgressLine* ScanProgress = nullptr;
LineReaderState LineReader;

// ---------------------------------------------------------------------------------------------
// File names

void ComputeFileNames(const std::string& sourceArgument, bool relativeToCurrentFolder,
                      const fs::path& programFolder) {
    DriverFileNames& n = FileNames;
    n = DriverFileNames{};
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    // -Z names the source relative to the current folder; a bare path is taken there anyway, so
    // both forms end in the same absolute path (an absolute argument stays what it is).
    n.SourcePathAsGiven =
        relativeToCurrentFolder ? (current / sourceArgument).string() : sourceArgument;
    n.SourcePath = sourceArgument.empty() ? fs::path() : current / sourceArgument;
    n.ProgramFolder = programFolder;
    n.ToolsFolder = programFolder / "Includes";
    if (auto found = platform::FindFileCaseBlind(programFolder, "Includes")) n.ToolsFolder = *found;
    if (n.SourcePath.empty()) return;
    n.SourceFolder = n.SourcePath.parent_path();
    n.MergedSourcePath = platform::WithExtension(n.SourcePath, ".bin");
    n.ResultFilePath = platform::WithExtension(n.SourcePath, ".kve");
    n.FileListPath = platform::WithExtension(n.SourcePath, ".fil");
    n.ListingPath = platform::WithExtension(n.SourcePath, ".lst");
    n.PreamblePath = platform::WithExtension(n.SourcePath, ".kvr");
    n.ErrorFilePath = platform::WithExtension(n.SourcePath, ".err");
}

// ---------------------------------------------------------------------------------------------
// Small text helpers

std::string LineTag(int file, long line) {
    return "[" + std::to_string(file) + "," + std::to_string(line) + "]";
}

static std::string PositionedMessage(const char* head, const std::string& path, long line,
                                     const std::string& text) {
    return std::string(head) + std::to_string(line + 1) + "]\tIn file [" + path + "]\t*** " + text +
           "! ***";
}

std::string PositionedError(const std::string& path, long line, const std::string& text) {
    return PositionedMessage("Error at Line [", path, line, text);
}

std::string PositionedWarning(const std::string& path, long line, const std::string& text) {
    return PositionedMessage("Warning at Line [", path, line, text);
}

static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && IsTrimmed(s[end - 1])) --end;
    return s.substr(0, end);
}

std::string Trim(const std::string& s) {
    size_t begin = 0;
    while (begin < s.size() && IsTrimmed(s[begin])) ++begin;
    size_t end = s.size();
    while (end > begin && IsTrimmed(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// ---------------------------------------------------------------------------------------------
// Line reader

bool IsNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '$' || c == '%'; }
bool IsAlphaChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(unsigned char c) { return IsAlphaChar(c) || IsNumberChar(c); }

void LoadLine(const std::string& text) {
    LineReader.LineBuffer = text;
    LineReader.LinePos = 0;
}

char SkipLineBlanks() {
    const std::string& buf = LineReader.LineBuffer;
    size_t& pos = LineReader.LinePos;
    if (pos >= buf.size()) return 0;
    for (;;) {
        char c = buf[pos] == '\t' ? ' ' : buf[pos];
        if (c != ' ' || pos + 1 >= buf.size()) return c;
        ++pos;
    }
}

std::string GetWord() {
    SkipLineBlanks();
    const std::string& buf = LineReader.LineBuffer;
    size_t& pos = LineReader.LinePos;
    size_t start = pos;
    while (pos < buf.size() && IsWordChar(static_cast<unsigned char>(buf[pos]))) ++pos;
    return buf.substr(start, pos - start);
}

std::string GetRestOfLine() {
    if (SkipLineBlanks() == 0) return {};
    std::string rest = LineReader.LineBuffer.substr(LineReader.LinePos);
    LineReader.LinePos = LineReader.LineBuffer.size();
    return rest;
}

// ---------------------------------------------------------------------------------------------
// Include files

namespace {

// The search order: the program's folder (also for an include inside an included file), the
// driver's folder, the Includes folder, its "sources" and "defs" folders, and the name as written.
std::optional<fs::path> FindIncludeFile(const std::string& name) {
    const DriverFileNames& n = FileNames;
    const std::pair<const fs::path*, const char*> candidates[] = {
        {&n.SourceFolder, ""}, {&n.ProgramFolder, ""}, {&n.ToolsFolder, ""},
        {&n.ToolsFolder, "sources"}, {&n.ToolsFolder, "defs"},
    };
    for (const auto& [base, sub] : candidates) {
        if (base->empty()) continue;
        const std::string below = *sub ? std::string(sub) + "/" + name : name;
        if (auto found = platform::FindRegularFileCaseBlind(*base, below)) return found;
    }
    return platform::FindRegularFileCaseBlind(fs::path(), name);
}

// A file's identity for the cycle check: the same file reached under two spellings is one file.
std::string FileIdentity(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    if (!ec) return canonical.string();
    return fs::absolute(path, ec).lexically_normal().string();
}

bool ReadLines(const fs::path& path, std::vector<std::string>& lines, std::string* error, long* errorLine) {
    if (errorLine) *errorLine = -1;
    std::string bytes, text;
    if (!platform::ReadWholeFile(path, bytes, error)) return false;
    // One byte a character, whichever form the file was saved in.
    size_t at = 0;
    char32_t bad = 0;
    if (!platform::SourceBytes(bytes, text, &at, &bad)) {
        if (error) {
            *error = platform::DescribeSourceFault(bad);
            (*error)[0] = 'T';  // it starts the message
        }
        if (errorLine) *errorLine = static_cast<long>(platform::LineOfOffset(bytes, at));
        return false;
    }
    platform::TextList list;
    list.SetText(text);
    lines = std::move(list.lines);
    return true;
}

void AddScanError(const std::string& message) {
    if (!ScanErrorText.empty()) ScanErrorText += '\n';
    ScanErrorText += message;
}

// One walk through the program and everything it includes, depth first. Expanding each file
// where its INCLUDE line stands gives the same text and numbering as inserting blocks into the
// merged source and scanning on, without moving the rest of the list at every insertion.
class IncludeScan {
public:
    bool Run();

private:
    struct OpenFile {
        std::string identity;
        std::string path;
    };

    void ExpandFile(int file, const std::string& path, std::vector<std::string>& lines, bool isProgram);
    void HandleLine(const std::string& path, long line, const std::string& text);
    void IncludeFile(const std::string& path, long line, const std::string& name);
    int NumberFile(const std::string& path);
    void ShowProgress(long line, size_t count);

    std::vector<OpenFile> open_;  // the files being expanded, outermost first
    bool stop_ = false;
    bool failed_ = false;
};

int IncludeScan::NumberFile(const std::string& path) {
    ++FileCounter;
    FilePaths.resize(static_cast<size_t>(FileCounter) + 1);
    FilePaths[static_cast<size_t>(FileCounter)] = path;
    FileList.Add(";FILE F" + std::to_string(FileCounter) + " = " + path);
    return FileCounter;
}

void IncludeScan::ShowProgress(long line, size_t count) {
    if (!ScanProgress || count == 0) return;
    ScanProgress->SetPercent(static_cast<int>(100 * static_cast<size_t>(line) / count));
}

void IncludeScan::ExpandFile(int file, const std::string& path, std::vector<std::string>& lines,
                             bool isProgram) {
    // Every file is followed by one empty line of its own, numbered on from its last line.
    lines.emplace_back();
    const std::string number = std::to_string(file);
    MergedSource.Add(LineTag(file, 0) + kFileMarkerWord + " S " + number + "," + path);
    for (size_t j = 0; j < lines.size() && !stop_; ++j) {
        if (platform::CancelRequested()) {
            AddScanError("Compilation Cancelled");
            stop_ = failed_ = true;
            return;
        }
        std::string text = TrimRight(lines[j]);
        MergedSource.Add(LineTag(file, static_cast<long>(j)) + text);
        if (isProgram) ShowProgress(static_cast<long>(j), lines.size());
        HandleLine(path, static_cast<long>(j), text);
    }
    if (stop_) return;
    // The program's end marker carries line 0: it is the last line of the merged source.
    long endLine = isProgram ? 0 : static_cast<long>(lines.size());
    MergedSource.Add(LineTag(file, endLine) + kFileMarkerWord + " E " + number + "," + path);
}

void IncludeScan::HandleLine(const std::string& path, long line, const std::string& text) {
    // INCLUDE counts in any letter case, only as the first word, never inside a longer word.
    LoadLine(platform::AnsiUpperCase(text));
    if (GetWord() != "INCLUDE") return;
    if (SkipLineBlanks() != '"') {
        AddScanError(PositionedError(path, line, "Quotes missing in Include directive"));
        failed_ = true;
        return;
    }
    // The name runs to the closing quote or the end of the line, and ends right after a "'".
    // It is taken from the line as written: on this system the letter case of a name matters.
    std::string name;
    for (size_t i = LineReader.LinePos + 1; i < text.size(); ++i) {
        if (text[i] == '"') break;
        name.push_back(text[i]);
        if (text[i] == '\'') break;
    }
    if (Trim(name).empty()) {
        AddScanError(PositionedError(path, line, "The Include directive names no file"));
        failed_ = true;
        return;
    }
    IncludeFile(path, line, name);
}

void IncludeScan::IncludeFile(const std::string& path, long line, const std::string& name) {
    std::optional<fs::path> found = FindIncludeFile(name);
    if (!found) {
        AddScanError(PositionedError(path, line, "Include file " + name + " Cannot be found"));
        failed_ = true;
        return;
    }
    const std::string foundPath = found->string();
    const std::string identity = FileIdentity(*found);
    for (const OpenFile& f : open_) {
        if (f.identity != identity) continue;
        std::string chain;
        for (const OpenFile& g : open_) chain += g.path + " -> ";
        AddScanError(PositionedError(path, line,
                                     "Include file " + name + " includes itself (" + chain + foundPath + ")"));
        failed_ = true;
        return;
    }
    std::vector<std::string> lines;
    std::string error;
    long badLine = -1;
    if (!ReadLines(*found, lines, &error, &badLine)) {
        if (badLine >= 0) AddScanError(PositionedError(foundPath, badLine, error));
        else AddScanError(PositionedError(path, line, "Include file " + foundPath + " Cannot be opened"));
        failed_ = true;
        return;
    }
    // An empty file inserts nothing and takes no number.
    if (lines.empty()) return;
    if (FileCounter >= kMaxFileNumber) {
        AddScanError(PositionedError(
            path, line,
            "Include file " + name + " is one file too many: a program and its include files may number at most " +
                std::to_string(kMaxFileNumber)));
        stop_ = failed_ = true;
        return;
    }
    int number = NumberFile(foundPath);
    open_.push_back({identity, foundPath});
    ExpandFile(number, foundPath, lines, false);
    open_.pop_back();
}

bool IncludeScan::Run() {
    const DriverFileNames& n = FileNames;
    const std::string sourcePath = n.SourcePath.string();
    std::vector<std::string> programLines;
    std::string error;
    long badLine = -1;
    if (!ReadLines(n.SourcePath, programLines, &error, &badLine)) {
        if (badLine >= 0) AddScanError(PositionedError(sourcePath, badLine, error));
        else AddScanError("File " + n.SourcePathAsGiven + " cannot be read: " + error);
        return false;
    }
    if (ScanProgress)
        ScanProgress->SetPhase("Scanning " + fs::path(n.SourcePathAsGiven).filename().string());
    NumberFile(sourcePath);

    // The preamble, when there is one with at least one line, comes first as file 2; its includes
    // are expanded before the program's. One that cannot be read is left out.
    std::optional<fs::path> preamble = platform::FindPathCaseBlind(n.PreamblePath);
    std::vector<std::string> preambleLines;
    if (preamble && fs::is_regular_file(*preamble) && !ReadLines(*preamble, preambleLines, &error, &badLine) &&
        badLine >= 0) {
        AddScanError(PositionedError(preamble->string(), badLine, error));
        return false;
    }
    if (preamble && fs::is_regular_file(*preamble) && !preambleLines.empty()) {
        std::string preamblePath = preamble->string();
        int number = NumberFile(preamblePath);
        open_.push_back({FileIdentity(*preamble), preamblePath});
        ExpandFile(number, preamblePath, preambleLines, false);
        open_.pop_back();
    }
    if (!stop_) {
        open_.push_back({FileIdentity(n.SourcePath), sourcePath});
        ExpandFile(1, sourcePath, programLines, true);
        open_.pop_back();
    }
    return !failed_;
}

}  // namespace

void ResetScanState() {
    MergedSource.Clear();
    FileList.Clear();
    FilePaths.clear();
    FileCounter = 0;
    ScanErrorText.clear();
    LineReader = LineReaderState{};
}

bool ScanProgram() {
    MergedSource.Clear();
    FilePaths.assign(1, std::string());
    FileCounter = 0;
    ScanErrorText.clear();
    IncludeScan scan;
    return scan.Run();
}

}  // namespace driver
