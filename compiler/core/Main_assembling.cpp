// The assembling stage of a compilation: MPASMWIN on the temporary source, the assembler's error
// file and listing, the code size, the listing optimiser, the listing clean-up and the summary
// lines of the result file.
//
// A HEX image is only ever delivered beside a success summary. The first assembly of an optimised
// program still holds the branch placeholders (each one a NOP), so when the optimiser cannot run,
// fails, or leaves placeholders behind, the compilation fails and that image is thrown away.
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "compiler/core/Coffprep.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "compiler/statements/Statements.h"
#include "platform/AnsiText.h"
#include "platform/AssemblerRunner.h"
#include "platform/Files.h"
#include "platform/ListingWords.h"
#include "platform/Pic18Instructions.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/TextList.h"

namespace compiler {

namespace {

constexpr int32_t kProgramMemoryBytes = 32768;
constexpr const char* kOptimiserProgram = "Tv18Opt";
constexpr const char* kAssemblerFailedLine = "ASSEMBLER ERROR/s! HEX file NOT created";

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void PutAtTop(const std::string& line) {
    MessageList.lines.insert(MessageList.lines.begin(), line);
}

// The message boxes of the original are lines of the result file here: one line per line of the
// box, in the same words; `reason`, when given, is a third line with what the system said.
void AddMessageBox(std::string_view first, std::string_view second, std::string_view reason = {}) {
    MessageList.Add(std::string(first));
    MessageList.Add(std::string(second));
    if (!reason.empty()) MessageList.Add(std::string(reason));
}

// A program that is there but could not be started: the system's reason ("<program>: Text file
// busy", "... Permission denied"), which the program's absence alone would not explain.
std::string StartFailure(const platform::ProcessStatus& status) {
    return status.error.empty() ? std::string("the system gave no reason") : status.error;
}

void CountError() { ++DiagnosticState.ErrorCount; }

// The assembler did not make the program: the result file takes the assembler-error form.
void FlagAssemblerFailure() {
    AssemblerErrorFlag = 1;
    MessageList.Add(kAssemblerFailedLine);
    CountError();
}

// What the assembler run left: error lines give the error-file form of the result file later
// (ReportAssemblerErrors); a missing or empty error file means the source never assembled.
void CheckAssembly(const char* failedText) {
    if (CountAssemblerErrors() == 2) {
        FlagAssemblerFailure();
    } else if (CountAssemblerErrors() == 1) {
        AssemblerErrorFlag = 1;
        MessageList.Add("ERROR");
        MessageList.Add(failedText);
        CountError();
    }
}

void CheckCodeSize() {
    if (CodeSize <= kProgramMemoryBytes) return;
    CodeList.Clear();
    MessageList.Clear();
    MessageList.Add("The program code does not fit in the Tarvel18. Reduce the program size.");
    CountError();
    DiagnosticState.WarningIssued = 0;
}

}  // namespace

bool CodeCannotFit(const platform::TextList& code) {
    // A lower bound of the code: two bytes for every instruction written outside a macro
    // definition (used or not) and outside conditional assembly (kept or not). A program far too
    // large for the chip took the assembler past its time limit, whose message pointed at a
    // macro that calls itself; the bound refuses it before the assembler runs.
    int64_t bytes = 0;
    int depth = 0;
    for (const std::string& line : code.lines) {
        // A macro definition starts with its name in the first column: "NAME\tMacro ...", whose
        // instruction word is MACRO.
        // Every word asked about below has at most seven letters: a longer one counts nothing.
        const platform::ShortWord shortWord = platform::ShortInstructionWord(line);
        const std::string_view word = shortWord.View();
        if (word == "MACRO" || word == "IF" || word == "IFDEF" || word == "IFNDEF" || word == "#IF" ||
            word == "#IFDEF" || word == "#IFNDEF" || word == "WHILE") {
            ++depth;
        } else if (word == "ENDM" || word == "ENDIF" || word == "#ENDIF" || word == "ENDW") {
            if (depth > 0) --depth;
        } else if (depth == 0 && platform::IsPic18Instruction(word)) {
            bytes += 2;
        }
    }
    if (bytes <= kProgramMemoryBytes) return false;
    CodeSize = static_cast<int32_t>(bytes);
    CheckCodeSize();
    return true;
}

namespace {

// After a successful optimiser run the rewritten source must be free of placeholders; otherwise
// the HEX beside it is a program of NOPs where its branches should be.
bool OptimisedSourceIsComplete() {
    platform::TextLines source;
    if (!source.LoadFromFile(TempAsmFile)) return false;
    for (std::string_view line : source.lines)
        if (platform::HoldsBranchPlaceholder(line)) return false;
    return true;
}

// What the last optimiser run did, for the step that judges it.
struct OptimiserRunRecord {
    bool started = false;
    platform::ProcessStatus status;
    std::string output;
};
OptimiserRunRecord gOptimiserRun;

// The listing of the last assembly, read once for every step after it (size, listing
// clean-up).
struct AssemblyListing {
    platform::TextLines lines;
    bool read = false;

    void Read() { read = lines.LoadFromFile(ChangeFileExt(TempAsmFile, ".lst")); }
    // The code size, as ReadListing gives it.
    void ReadSize() {
        Read();
        if (read)
            ReadListing(lines);
        else
            CodeSize = 0;
    }
};

void RunOptimiserStep(AssemblyListing& listing) {
    SetPhaseText("Optimising");
    ProcessMessages();
    // The optimiser assembles again: what the first assembly left must not stand in for that.
    platform::RemoveFileQuietly(ChangeFileExt(TempAsmFile, ".err"));
    platform::RemoveFileQuietly(ChangeFileExt(TempAsmFile, ".hex"));
    const bool ok = RunOptimiser();
    if (!gOptimiserRun.started) {
        // Missing or not startable: RunOptimiser has said so.
        CountError();
        return;
    }
    // The optimiser assembles its rewritten source again; errors of that assembly are reported
    // like those of the first one, whatever the optimiser's own exit code says.
    if (CountAssemblerErrors() == 2) {
        FlagAssemblerFailure();
        return;
    }
    if (!ok) {
        MessageList.Add("Tv18Opt failed to optimise the program (" + gOptimiserRun.status.Describe() +
                        "). HEX file NOT created");
        // What the optimiser said about it, a few lines at most.
        platform::TextList said;
        said.SetText(gOptimiserRun.output);
        int shown = 0;
        for (const std::string& line : said.lines) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (++shown > 5) break;
            MessageList.Add("\t" + line);
        }
        CountError();
        return;
    }
    if (!OptimisedSourceIsComplete()) {
        MessageList.Add("Tv18Opt left branch placeholders in the program. HEX file NOT created");
        CountError();
        return;
    }
    CheckAssembly("The Code Failed to Assemble after optimisation.");
    if (DiagnosticState.ErrorCount == 0) listing.ReadSize();
    CheckCodeSize();
}

// The listing line of the "__EOF" label itself. Other lines may mention the name too (a source
// marker quoting a statement such as PRINT "__EOF"), and taking one of them would measure the
// program short and let an oversized program pass the size check. A label line holds the location
// counter, the source line number and then the source text; gpasm widens the line-number field
// past line 99999, so the text is found after the number rather than at a fixed column.
bool IsEndOfCodeLabelLine(std::string_view line) {
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    auto skipBlanks = [&] { while (i < line.size() && line[i] == ' ') ++i; };
    auto field = [&](auto accept) {
        size_t start = i;
        while (i < line.size() && accept(line[i])) ++i;
        return i > start && (i == line.size() || line[i] == ' ');
    };
    if (!field(isHex)) return false;  // location counter, from the first column
    skipBlanks();
    if (!field(isDigit)) return false;  // source line number: a label line has no code words
    if (i >= line.size() || line[i] != ' ') return false;
    ++i;  // one blank separates the number from the source text
    // Compared case-blind: the line is read as written, not upper-cased first.
    static constexpr std::string_view kLabel = "__EOF";
    if (line.size() - i < kLabel.size()) return false;
    for (size_t k = 0; k < kLabel.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(line[i + k])) != kLabel[k]) return false;
    if (i + 5 == line.size()) return true;
    const char next = line[i + 5];
    return static_cast<unsigned char>(next) <= ' ' || next == ':' || next == ';';
}

int32_t VariableBytes() { return RamBytesUsed + ArrangedRamBytes; }

int32_t VariablesTotal() {
    return RamBytesUsed + ArrangedRamBytes + HighIntContextSize + LowIntContextSize + ReservedRamSize +
           StackSize;
}

void AddSummary() {
    const std::string summary =
        "18F25K20," + Dec(CodeSize) + "," + Dec(VariableBytes()) + "," + Dec(XtalMHz);
    PutAtTop(summary);
    SetPhaseText("Compile Succesful");
    const bool warnings = DiagnosticState.WarningIssued == 1;
    MessageList.Add(std::string(warnings ? "\tPROGRAM COMPILED WITH WARNINGS. " : "\tPROGRAM COMPILED OK. ") +
                    Dec(CodeSize) + (CodeSize == 1 ? " Byte used from a possible " : " Bytes used from a possible ") +
                    Dec(kProgramMemoryBytes));
    MessageList.Add("\t" + Dec(VariablesTotal()) + " Variables used in the Tarvel18 from a possible " +
                    Dec(static_cast<int64_t>(RamTop) + 1));
    if (warnings) {
        SetPhaseText("There are Warnings");
        MessageList.Add("\tTHERE ARE WARNINGS!");
    }
}

// The assembler runs on the temporary copy of the program in a folder of its own: the files an
// assembler include file includes in turn are looked for beside the program and beside the
// including file, as the first-level include is, and every assembly of the compile looks alike.
platform::EnvironmentOverrides AssemblerIncludeEnvironment() {
    return platform::AssemblyIncludeEnvironment(AssemblerIncludeFolders());
}

}  // namespace

void RunAssemblingStage() {
    SourceLines.Clear();
    CodeList.Clear();
    SetPhaseText("Assembling");
    ProcessMessages();
    AssembledOk = RunAssembler() ? 1 : 0;
    if (AssembledOk == 1) {
        CheckAssembly("The Code Failed to Assemble.");
    } else {
        FlagAssemblerFailure();
    }
    AssemblyListing listing;
    if (AssembledOk == 1 && DiagnosticState.ErrorCount == 0) listing.ReadSize();
    CheckCodeSize();

    if (OptimiserLevel > 0 && DiagnosticState.ErrorCount == 0 && DiagnosticState.CancelRequested == 0)
        RunOptimiserStep(listing);

    const bool failed = DiagnosticState.ErrorCount > 0 || DiagnosticState.CancelRequested == 1;
    if (!failed) {
        if (CofWanted == 1) {
            if (!PrepareCoffListing()) CofWanted = 0;
            listing.Read();  // the COFF preparation rewrites the listing
        }
        TidyListing();
        if (CofWanted == 1) {
            SetPhaseText("Creating COF File");
            ProcessMessages();
            if (!BuildCofFile()) {
                CountError();
                PutAtTop("COFF Failure. No COF File produced");
                for (const std::string& line : CoffBuilderReport()) MessageList.Add("\t" + line);
            }
        }
        if (listing.read)
            CleanListing(listing.lines);
        else
            CleanListing();
    }

    if (DiagnosticState.ErrorCount == 0 && DiagnosticState.CancelRequested == 0) {
        AddSummary();
    } else {
        // Only a successful compilation delivers a HEX file.
        platform::RemoveFileQuietly(ChangeFileExt(TempAsmFile, ".hex"));
    }
}

bool RunAssembler() {
    const char* switches = (OptimiserLevel > 0 || CofWanted == 1) ? " /e+ /l+ /x- /w2 /c- /m+ /q+ "
                                                                 : " /e+ /l+ /x- /w2 /c- /m- /q+ ";
    DeleteTempOutputs(TempAsmFile, false, true, true);
    if (!Exists(IncludesFolder + platform::kAssemblerProgram)) {
        AddMessageBox("Unable to find MpasmWin.exe", "Make sure it's located in the Includes folder");
        return false;
    }
    platform::ProcessStatus status =
        platform::RunMpasmwin(IncludesFolder, switches, TempAsmFile, AssemblerIncludeEnvironment());
    ProcessMessages();
    if (!status.started) {
        AddMessageBox("Unable to Run MpasmWin", "Make sure it's located in the Includes folder", StartFailure(status));
        return false;
    }
    if (!status.Succeeded()) {
        MessageList.Add("MpasmWin assembler failed to assemble the program.");
        return false;
    }
    return true;
}

bool ReadListing() {
    CodeSize = 0;
    platform::TextLines listing;
    if (!listing.LoadFromFile(ChangeFileExt(TempAsmFile, ".lst"))) return false;
    return ReadListing(listing);
}

bool ReadListing(const platform::TextLines& listing) {
    CodeSize = 0;
    for (std::string_view raw : listing.lines) {
        std::string_view text = raw.substr(0, 249);
        if (!IsEndOfCodeLabelLine(text)) continue;
        std::string line = platform::AnsiUpperCase(text);
        // The first column is the location counter in hexadecimal: the label's address is the
        // size of the program code in bytes.
        size_t first = line.find_first_not_of(' ');
        SetCurrentLine("$" + (first == std::string::npos ? std::string() : line.substr(first)));
        LineScanState.Pos = 0;
        ReadDottedWord();
        CodeSize = static_cast<int32_t>(ParseNumber(LineScanState.WordBuffer));
        return true;
    }
    // Every program ends with the "__EOF" label: without it the size is unknown, and a size of 0
    // would let any program pass the check of the board's memory.
    MessageList.Add("The program size could not be read from the assembler listing. HEX file NOT created");
    CountError();
    return true;
}

bool RunOptimiser() {
    gOptimiserRun = OptimiserRunRecord();
    const std::string program = IncludesFolder + kOptimiserProgram;
    if (!Exists(program)) {
        AddMessageBox("Unable to Find Tv18Opt.exe", "Make sure it's located in the Includes folder");
        return false;
    }
    // One argument per switch, the folder or number directly behind its letter.
    const std::vector<std::string> args = {
        ChangeFileExt(TempAsmFile, ".lst"), "-C18", "-P" + Dec(DeviceClass), "-I" + IncludesFolder,
        "-A" + TempFolder, "-L" + Dec(OptimiserLevel), "-W" + Dec(CodeSize)};
    // The optimiser's own assembly hands the environment on to its MPASMWIN. A Cancel ends the
    // optimiser (and its assembly) at once.
    gOptimiserRun.status =
        platform::RunProcessUntil(program, args, [] { return platform::CancelRequested(); },
                                  platform::ChildOutput::Pipe, &gOptimiserRun.output, {}, {},
                                  AssemblerIncludeEnvironment());
    gOptimiserRun.started = gOptimiserRun.status.started;
    ProcessMessages();
    if (!gOptimiserRun.started) {
        AddMessageBox("Unable to Run Tv18Opt.exe", "Make sure it's located in the Includes folder",
                      StartFailure(gOptimiserRun.status));
        return false;
    }
    return gOptimiserRun.status.Succeeded();
}

}  // namespace compiler
