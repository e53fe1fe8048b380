// The closing steps of a compilation: the result file, the assembler-error rewrite, and the copy
// of the outputs beside the source.
#include <filesystem>
#include <system_error>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "platform/Files.h"

namespace compiler {

// Settles what the user gets once statement compilation has ended. AssembleAndClose runs the
// assembling stage only if nothing has failed so far, then writes the cancel notice or lets
// CloseCompilation save MessageList as the result file. ReportAssemblerErrors overwrites that same
// file, so it has to come after CloseCompilation. CopyOutputFiles ends by deleting the temporary
// files, the error file among them, so whatever still reads those must run before it.
int32_t CodeSize = 0;

namespace {

// Uses the error_code overload, so a path that cannot be examined counts as absent instead of
// throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

void PutAtTop(const std::string& line) {
    MessageList.lines.insert(MessageList.lines.begin(), line);
}

}  // namespace

bool AssembleAndClose() {
    DiagnosticStateRecord& d = DiagnosticState;
    if (d.ErrorCount == 0 && d.CancelRequested == 0)
        RunAssemblingStage();
    else
        AssembledOk = 0;
    if ((d.ErrorCount > 0 || d.CancelRequested) && d.CancelRequested == 0) RestoreBranchMarkers();
    // Cancel outranks errors: collected messages are dropped, and CloseCompilation is not reached,
    // so ErrorFlag is not set here.
    if (d.CancelRequested == 1) {
        MessageList.Clear();
        MessageList.Add("ERROR");
        MessageList.Add("\tCompilation Cancelled!");
        MessageList.SaveToFile(ResultFile);
        return false;
    }
    return CloseCompilation();
}

// The first line of the result file carries the verdict: one of the two error headings here, or on
// success the summary line AddSummary already put on top.
bool CloseCompilation() {
    if (DiagnosticState.ErrorCount > 0) {
        ErrorFlag = 1;
        if (AssemblerErrorFlag == 1) {
            SetPhaseText("Assembler Errors");
            PutAtTop("ASSEMBLER ERROR");
        } else {
            SetPhaseText("There are Errors");
            PutAtTop("ERROR");
        }
        SetGaugePosition(SourceLineCount);
        MessageList.SaveToFile(ResultFile);
        MessageList.Clear();
        return false;
    }
    MessageList.SaveToFile(ResultFile);
    MessageList.Clear();
    return true;
}

// Returns 2 when at least one line starts with "Er", 0 when the file has lines but none like that,
// and 1 when it is missing, unreadable or empty. The lines stay in ScratchLines, where
// ReportAssemblerErrors picks them up.
int CountAssemblerErrors() {
    ScratchLines.Clear();
    std::string errorFile = ChangeFileExt(TempAsmFile, ".err");
    if (!Exists(errorFile) || !ScratchLines.LoadFromFile(errorFile) || ScratchLines.empty()) return 1;
    int count = 0;
    for (const std::string& line : ScratchLines.lines)
        if (line.size() >= 2 && line[0] == 'E' && line[1] == 'r') ++count;
    return count > 0 ? 2 : 0;
}

namespace {

// The assembler names the private temporary source, which is gone when the user reads the message;
// its copy beside the program (".asm") has the same lines, so the message points there instead.
std::string PointAtSourceCopy(std::string line) {
    // An empty search text matches at every position, so without this test the loop below would
    // never end.
    if (TempAsmFile.empty() || SourceFile.empty()) return line;
    const std::string copy = ChangeFileExt(SourceFile, ".asm");
    // The search resumes behind the inserted path, so a copy path that itself contains the
    // temporary name is not replaced again.
    for (size_t at = line.find(TempAsmFile); at != std::string::npos;
         at = line.find(TempAsmFile, at + copy.size()))
        line.replace(at, TempAsmFile.size(), copy);
    return line;
}

}  // namespace

bool ReportAssemblerErrors() {
    if (DiagnosticState.CancelRequested == 1) return false;
    ScratchLines.Clear();
    if (AssemblerErrorFlag != 1) return false;
    // This call also reloads ScratchLines. On 1 there is nothing to quote, and the result file
    // already saved stays as it is.
    if (CountAssemblerErrors() != 1) {
        platform::TextList report;
        report.Add("ASSEMBLER ERRORS");
        for (size_t i = 1; i < ScratchLines.size(); ++i) report.Add(PointAtSourceCopy(ScratchLines[i]));
        report.Add("ASSEMBLER ERRORS. HEX file not Created");
        report.SaveToFile(ResultFile);
    }
    ScratchLines.Clear();
    return false;
}

bool DeleteOldOutputs(bool deleteAsm, bool deleteLst) {
    if (SourceFile.empty()) return true;
    if (KeepHexFile != 1) platform::RemoveFileQuietly(ChangeFileExt(SourceFile, ".hex"));
    platform::RemoveFileQuietly(ChangeFileExt(SourceFile, ".cod"));
    platform::RemoveFileQuietly(ChangeFileExt(SourceFile, ".cof"));
    if (deleteLst) platform::RemoveFileQuietly(ChangeFileExt(SourceFile, ".lst"));
    if (deleteAsm) platform::RemoveFileQuietly(ChangeFileExt(SourceFile, ".asm"));
    return true;
}

// RunAssembler keeps the source but clears the old listing and error file, so a stale one cannot
// pass for the new run's.
bool DeleteTempOutputs(const std::string& file, bool deleteItself, bool deleteLst, bool deleteErr) {
    if (file.empty()) return true;
    for (const char* ext : {".hex", ".cod", ".o", ".idf", ".cof"})
        platform::RemoveFileQuietly(ChangeFileExt(file, ext));
    if (deleteLst) platform::RemoveFileQuietly(ChangeFileExt(file, ".lst"));
    if (deleteErr) platform::RemoveFileQuietly(ChangeFileExt(file, ".err"));
    if (deleteItself) platform::RemoveFileQuietly(file);
    return true;
}

bool CopyOutputFiles(const std::string& tempAsmFile) {
    DeleteOldOutputs(true, true);
    if (tempAsmFile.empty()) return true;
    const std::pair<const char*, const char*> pairs[] = {
        {".s", ".asm"}, {".lst", ".lst"}, {".err", ".err"}, {".hex", ".hex"}};
    for (const auto& [from, to] : pairs) {
        std::string source = ChangeFileExt(tempAsmFile, from);
        if (!Exists(source)) continue;
        if (std::string(to) != ".err") {
            // Copied with its line ends made LF, as a list of lines would be saved. The listing
            // passes wrote the source and the listing so already: those need no second copy.
            std::string text;
            if (!platform::ReadWholeFile(source, text)) continue;
            // "a\n" is written as it stands; "a\r\n" and "a\nb" go through NormalisedText, one for
            // its CR, the other for its missing final LF.
            const bool normal = text.find('\r') == std::string::npos && (text.empty() || text.back() == '\n');
            platform::ReplaceFile(ChangeFileExt(SourceFile, to), normal ? text : platform::TextList::NormalisedText(text));
            continue;
        }
        platform::TextList lines;
        if (!lines.LoadFromFile(source)) continue;
        for (std::string& line : lines.lines) line = PointAtSourceCopy(line);
        lines.SaveToFile(ChangeFileExt(SourceFile, to));
    }
    std::string cof = ChangeFileExt(tempAsmFile, ".cof");
    // Must precede the clean-up below, which deletes the temporary .cof.
    if (Exists(cof) && CofWanted == 1) platform::CopyFileReplacing(cof, ChangeFileExt(SourceFile, ".cof"));
    DeleteTempOutputs(tempAsmFile, true, true, true);
    return true;
}

}  // namespace compiler
