#include "driver/Main.h"

#include "driver/Global_functions.h"
#include "driver/Preprocessor_helpers.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/TempFolder.h"
#include "platform/TextFileForm.h"
#include "platform/TextList.h"
#include "platform/Version.h"

#include <cstdio>
#include <optional>

namespace driver {

namespace {

void Echo(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void Warn(const std::string& text) { std::fprintf(stderr, "tarvel: %s\n", text.c_str()); }

const char* const kUsage =
    "usage: tarvel [-H] [-Z] [--] <program.bas>\n"
    "  Compiles a Tarvel18 BASIC program with Includes/Tv18PrPrc and Includes/Tarvel18App.\n"
    "  -H  keep the previous HEX file when the compile fails\n"
    "  -Z  take the source relative to the current folder and write a COF debug file\n"
    "  --  the next argument is the source even when it begins with '-'\n"
    "The result file <program>.kve is written beside the source; its lines after the first are\n"
    "also printed here. Exit code 0: compiled; 1: not compiled (a missing source too: its .kve\n"
    "says so). Other options are ignored and a second program replaces the first, each with a\n"
    "note on standard error.\n";

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Deletes a file that another program named after the source, in whatever letter case it chose.
void RemoveCompanion(const fs::path& path) {
    if (auto found = platform::FindPathCaseBlind(path)) platform::RemoveFileQuietly(*found);
}

// Whatever this compile comes to, nothing an earlier compile wrote beside the source may pass
// for its outcome: the IDE, the loader and the debugger take the HEX, listing and COF files there
// for this program's. Only -H keeps the old HEX file, on purpose.
// The compiler names them exactly so; a file that differs only in case is someone else's.
void RemovePreviousOutputs(bool keepHex) {
    for (const char* ext : {".asm", ".lst", ".cof", ".cod"})
        platform::RemoveFileQuietly(platform::WithExtension(FileNames.SourcePath, ext));
    if (!keepHex) platform::RemoveFileQuietly(platform::WithExtension(FileNames.SourcePath, ".hex"));
}

int Fail() {
    WriteErrorFile();
    return 1;
}

// A run of the compiler; false when it did not run to its end (the reason is in DriverMessages).
bool RunCompiler(const DriverCommandLine& cmd) {
    const fs::path program = FileNames.ToolsFolder / "Tarvel18App";
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
        AddError("Unable to Find the Compiler's executable\nMake sure the installation is correct.");
        return false;
    }
    platform::Process child;
    // The compiler's private folder goes inside ours, which goes with the driver however the
    // compiler ended: a crashed compiler leaves nothing in /tmp.
    platform::TempFolder temp("tarvel-");
    if (temp.ok()) child.SetEnvironment("TMPDIR", temp.path().string());
    // The compiler inherits our current folder and our terminal, where it shows its own progress.
    if (!child.Start(program, CompilerArguments(cmd), platform::ChildOutput::Inherit)) {
        AddError("Unable to Run the Compiler's executable. Make sure the installation is correct.");
        AddError(child.status().error);
        return false;
    }
    bool cancelled = false;
    platform::ProcessStatus status = WaitForChild(child, cancelled);
    // A compiler that was asked to stop and still ended with 0 has written its own result file.
    if (status.Succeeded()) return true;
    if (cancelled) AddError("Compilation Cancelled");
    else AddError("The compiler stopped before the end of its run (" + status.Describe() + ")");
    return false;
}

// After a compiler run that ended with 0: its result file is the outcome.
int ReportCompilerResult() {
    std::optional<fs::path> found = platform::FindPathCaseBlind(FileNames.ResultFilePath);
    platform::TextList result;
    if (!found || !result.LoadFromFile(*found) || result.empty()) {
        AddError("The compiler ended without writing its result file");
        return Fail();
    }
    bool changed = !PreprocessorWarnings.empty();
    result.lines.insert(result.lines.begin() + 1, PreprocessorWarnings.begin(), PreprocessorWarnings.end());
    // One encoding for the whole file: the source's words the messages quote become UTF-8 too.
    for (std::string& line : result.lines) {
        std::string utf8 = platform::MessageToUtf8(line);
        if (utf8 != line) {
            line = std::move(utf8);
            changed = true;
        }
    }
    if (changed) {
        std::string error;
        if (!result.SaveToFile(*found, &error)) Warn("cannot write the result file in UTF-8: " + error);
    }
    for (size_t i = 1; i < result.size(); ++i) Echo(result[i]);
    return IsSuccessfulResult(result[0]) ? 0 : 1;
}

}  // namespace

DriverCommandLine ReadCommandLine(const std::vector<std::string>& args) {
    DriverCommandLine cmd;
    bool switchesEnded = false;
    for (const std::string& arg : args) {
        // After "--" every argument is the source, so that a file named "-x.bas" can be given.
        const bool isSwitch = !switchesEnded && !arg.empty() && arg[0] == '-';
        if (!isSwitch) {
            if (!cmd.source.empty())
                cmd.notes.push_back("one program at a time: " + cmd.source + " is not compiled, " + arg + " is");
            cmd.source = arg;
        } else if (arg == "--") switchesEnded = true;
        else if (arg == "--version") cmd.showVersion = true;
        else if (arg == "--help") cmd.showHelp = true;
        else {
            char letter = arg.size() > 1 ? arg[1] : '\0';
            if (letter == 'H' || letter == 'h') cmd.KeepHexFlag = true;
            else if (letter == 'Z' || letter == 'z') cmd.RelativeSourceFlag = true;
            else cmd.notes.push_back("option " + arg + " ignored (see tarvel --help)");
        }
    }
    return cmd;
}

std::vector<std::string> CompilerArguments(const DriverCommandLine& cmd) {
    std::vector<std::string> args = {
        FileNames.MergedSourcePath.string(),
        "-I" + FileNames.ToolsFolder.string() + "/",
        "-A" + FileNames.SourceFolder.string(),
        "-P18F25K20",
    };
    if (cmd.RelativeSourceFlag) args.push_back("-Z");
    if (cmd.KeepHexFlag) args.push_back("-H");
    return args;
}

bool IsSuccessfulResult(const std::string& firstLine) {
    std::string t = Trim(firstLine);
    if (t.rfind("ERROR", 0) == 0 || t.rfind("ASSEMBLER ERROR", 0) == 0) return false;
    size_t comma = t.find(',');
    return comma != std::string::npos && comma > 0;
}

void WriteErrorFile() {
    platform::TextList list;
    list.Add("ERROR");
    for (const std::string& m : DriverMessages) list.Add(platform::MessageToUtf8(Trim(m)));
    if (FileNames.ResultFilePath == FileNames.SourcePath) {
        Warn("the result file would replace the source " + FileNames.SourcePath.string() + "; not written");
    } else {
        std::string error;
        if (!list.SaveToFile(FileNames.ResultFilePath, &error)) Warn("cannot write the result file: " + error);
    }
    for (size_t i = 1; i < list.size(); ++i) Echo(list[i]);
}

int RunDriver(const std::vector<std::string>& args, const fs::path& programFolder) {
    DriverCommandLine cmd = ReadCommandLine(args);
    if (cmd.showVersion) {
        std::printf("tarvel %s\n", platform::kVersion);
        return 0;
    }
    if (cmd.showHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (const std::string& note : cmd.notes) Warn(note);
    ResetScanState();
    ResetMessages();
    FileNames = DriverFileNames{};

    // Without a source there is nothing to name a result file after.
    if (cmd.source.empty()) {
        Echo("No BASIC File Loaded");
        std::fputs(kUsage, stderr);
        return 1;
    }
    // Every path goes into line-based files (markers, file list): a line break would split it.
    if (HasLineBreak(cmd.source) || HasLineBreak(programFolder.string())) {
        Echo("The file name holds a line break: " + cmd.source);
        return 1;
    }
    ComputeFileNames(cmd.source, cmd.RelativeSourceFlag, programFolder);

    platform::ProgressLine progress("tarvel");
    progress.SetPhase("Scanning Program");
    struct ProgressHookup {
        explicit ProgressHookup(platform::ProgressLine* p) { ScanProgress = p; }
        ~ProgressHookup() { ScanProgress = nullptr; }
    } hookup(&progress);

    std::error_code ec;
    if (!fs::is_regular_file(FileNames.SourcePath, ec)) {
        // The IDE was written for a case-blind file system: take the name in its letter case on disk.
        auto found = platform::FindPathCaseBlind(FileNames.SourcePath);
        if (!found || !fs::is_regular_file(*found, ec)) {
            progress.Clear();
            AddError("File " + FileNames.SourcePathAsGiven + " cannot be found");
            return Fail();
        }
        ComputeFileNames(found->string(), false, programFolder);
    }
    if (!platform::EqualsCaseBlind(FileNames.SourcePath.extension().string(), ".bas")) {
        progress.Clear();
        AddError("Incorrect file type for compiler");
        return Fail();
    }

    RemovePreviousOutputs(cmd.KeepHexFlag);
    platform::RemoveFileQuietly(FileNames.FileListPath);
    FileList.Clear();
    // The file list stands before the program's own LIST line: the listing's width is set here
    // (255 columns) so that a path up to the compiler's 199 characters stays on its line. The
    // assembler's 132 columns would cut it, and the listing's readers (the optimiser, mkCoff) take
    // the rest for a line of code.
    FileList.Add("\tLIST c = 255");
    FileList.Add(";{");
    if (!ScanProgram()) {
        progress.Clear();
        AddError(ScanErrorText);
        platform::RemoveFileQuietly(FileNames.MergedSourcePath);
        return Fail();
    }

    progress.SetPhase("Preprocessing");
    bool preprocessed = false;
    if (platform::CancelRequested()) {
        MergedSource.Clear();
        AddError("Compilation Cancelled");
    } else {
        preprocessed = Preprocess(FileNames.MergedSourcePath, MergedSource);
    }
    if (preprocessed) {
        progress.SetPhase("Creating File");
        FileList.Add(";}");
        std::string error;
        if (!FileList.SaveToFile(FileNames.FileListPath, &error)) {
            AddError("Cannot write the file list: " + error);
            preprocessed = false;
        }
        FileList.Clear();
    }
    if (!preprocessed) {
        progress.Clear();
        platform::RemoveFileQuietly(FileNames.FileListPath);
        platform::RemoveFileQuietly(FileNames.MergedSourcePath);
        return Fail();
    }

    progress.Clear();
    if (platform::CancelRequested()) {
        AddError("Compilation Cancelled");
        platform::RemoveFileQuietly(FileNames.FileListPath);
        platform::RemoveFileQuietly(FileNames.MergedSourcePath);
        return Fail();
    }
    if (RunCompiler(cmd)) {
        RemoveCompanion(FileNames.ErrorFilePath);
        RemoveCompanion(FileNames.PreamblePath);
        int code = ReportCompilerResult();
        std::fflush(stdout);
        return code;
    }
    // Once the compiler has run, whatever became of it, the preamble has served its purpose.
    platform::RemoveFileQuietly(FileNames.FileListPath);
    platform::RemoveFileQuietly(FileNames.MergedSourcePath);
    RemoveCompanion(FileNames.PreamblePath);
    return Fail();
}

}  // namespace driver
