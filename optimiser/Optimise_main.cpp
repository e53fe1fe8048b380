#include "optimiser/Optimise_main.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "optimiser/Optimiser_16.h"
#include "optimiser/Optimiser_global_functions.h"
#include "platform/AssemblerRunner.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/TextList.h"
#include "platform/Version.h"

namespace optimiser {

uint8_t OptimisationLevel = 1;
fs::path AssemblerFolder;
fs::path ExtraFolder;
fs::path ListingFileName;
fs::path OutputFileName;
std::string FailureMessage;

static std::unique_ptr<platform::ProgressLine> g_progress;

// The switches the optimiser has always given MPASMWIN for its own assemblies.
static constexpr const char* kAssemblerSwitches = " /e+ /l+ /x- /w2 /c- /m+ /q ";

void ResetSettings() {
    OptimisationLevel = 1;
    AssemblerFolder.clear();
    ExtraFolder.clear();
    ListingFileName.clear();
    OutputFileName.clear();
}

void ReportFailure(const std::string& text) {
    if (FailureMessage.empty()) FailureMessage = text;
}

void ShowPhase(const std::string& text) {
    if (g_progress) g_progress->SetPhase(text);
}

void ShowProgress(uint32_t position, uint32_t maximum) {
    if (g_progress && maximum > 0)
        g_progress->SetPercent(static_cast<int>(uint64_t{position} * 100 / maximum));
}

// The text after a two-character switch, leading blanks and control characters removed.
static std::string SwitchText(const std::string& arg) {
    size_t i = 2;
    while (i < arg.size() && static_cast<unsigned char>(arg[i]) <= ' ') ++i;
    return arg.substr(i);
}

// A decimal number with an optional sign, read up to the first other character (none: 0); only
// its low 8 bits count, so the arithmetic is done modulo 256.
static uint8_t ParseLevel(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned>(text[i] - '0')) & 0xFF;
    return static_cast<uint8_t>(negative ? (256 - value) & 0xFF : value);
}

fs::path SourceNameForListing(const fs::path& listing) {
    std::string name = listing.filename().string();
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    fs::path folder = listing.parent_path();
    for (const char* candidate : {".s", ".S"}) {
        if (auto found = platform::FindFileCaseBlind(folder, base + candidate)) return *found;
    }
    // No source beside it: the extension follows the listing's letter case (a.lst -> a.s).
    bool lower = ext.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
    return folder / (base + (lower ? ".s" : ".S"));
}

void ReadCommandLine(const std::vector<std::string>& args) {
    std::string assemblerText, extraText;
    for (const std::string& raw : args) {
        std::string arg;
        for (char c : raw)
            if (c != '"') arg.push_back(c);
        if (arg.empty()) continue;
        if (arg[0] != '-') {
            ListingFileName = arg;
            continue;
        }
        if (arg.size() < 2) continue;
        switch (arg[1]) {
            case 'L':
            case 'l': OptimisationLevel = ParseLevel(SwitchText(arg)); break;
            case 'I':
            case 'i': assemblerText = SwitchText(arg); break;
            case 'A':
            case 'a': extraText = SwitchText(arg); break;
            default: break;  // -C18, -P and -W of the compiler change nothing
        }
    }
    if (!assemblerText.empty()) {
        AssemblerFolder = assemblerText;
    } else {
        // The optimiser is installed in the Includes folder beside MPASMWIN; an Includes folder
        // below its own is looked at first, as the original tool did.
        fs::path own = platform::ExeFolder();
        std::error_code ec;
        AssemblerFolder =
            fs::exists(own / "Includes" / platform::kAssemblerProgram, ec) ? own / "Includes" : own;
    }
    ExtraFolder = extraText.empty() ? AssemblerFolder : fs::path(extraText);
    if (!ListingFileName.empty()) OutputFileName = SourceNameForListing(ListingFileName);
}

// The listing of the rewritten source replaces the input listing, as it does on the case-blind
// file systems the compiler was written for. Here the assembler may name it in another letter case
// (a.Lst in, a.lst out): the input is removed before the run so that only the new listing can be
// found afterwards, and the new one is renamed to the input's name. Without it the run fails:
// the later passes would otherwise read the listing of the unoptimised program.
static bool TakeOverAssemblerListing() {
    const fs::path folder = ListingFileName.parent_path().empty() ? fs::path(".") : ListingFileName.parent_path();
    std::optional<fs::path> written =
        platform::FindFileCaseBlind(folder, OutputFileName.stem().string() + ".lst");
    if (!written) {
        ReportFailure("the assembler left no listing of " + OutputFileName.string());
        return false;
    }
    if (written->filename() == ListingFileName.filename()) return true;
    std::error_code ec;
    fs::rename(*written, ListingFileName, ec);
    if (ec) {
        ReportFailure("cannot move the listing " + written->string() + " to " + ListingFileName.string() + ": " +
                      ec.message());
        return false;
    }
    return true;
}

bool AssembleOptimisedSource() {
    platform::RemoveFileQuietly(ListingFileName);
    platform::ProcessStatus status =
        platform::RunMpasmwin(AssemblerFolder, kAssemblerSwitches, OutputFileName);
    if (!status.started) {
        ReportFailure("cannot run " + (AssemblerFolder / platform::kAssemblerProgram).string() + ": " +
                      status.error);
        return false;
    }
    if (status.stopped && platform::CancelRequested()) {
        ReportFailure("the assembly was cancelled");
        return false;
    }
    if (status.stopped) {
        ReportFailure("the assembler did not finish within its time limit of " +
                      std::to_string(platform::CurrentAssemblyBounds().time.count()) + " seconds and was stopped");
        return false;
    }
    if (!status.Succeeded() || !TakeOverAssemblerListing()) return false;
    // The error file has the last word: any "Error" line means the source did not assemble.
    std::string errName = OutputFileName.stem().string() + ".err";
    if (auto err = platform::FindFileCaseBlind(OutputFileName.parent_path(), errName)) {
        platform::TextList lines;
        if (lines.LoadFromFile(*err)) {
            for (const auto& l : lines.lines)
                if (l.rfind("Error", 0) == 0) return false;
        }
    }
    return true;
}

static bool HasListingExtension(const fs::path& listing) {
    std::string name = listing.filename().string();
    size_t dot = name.rfind('.');
    return dot != std::string::npos && platform::EqualsCaseBlind(name.substr(dot), ".LST");
}

int RunOptimiserProgram(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--version") {
            std::printf("Tv18Opt %s\n", platform::kVersion);
            return 0;
        }
    }
    ResetSettings();
    ResetListingState();
    FailureMessage.clear();
    ReadCommandLine(args);
    g_progress = std::make_unique<platform::ProgressLine>("Tv18Opt");
    ShowPhase("Loading File");
    if (ListingFileName.empty() || !HasListingExtension(ListingFileName)) {
        g_progress.reset();
        std::fprintf(stderr, "Tv18Opt: Invalid Entry Point\n");
        return 2;
    }
    bool ok = OptimiseListing();
    g_progress.reset();
    if (ok) return 0;
    // The first assembly's HEX image still holds a NOP for every branch: it must never be
    // delivered as the program.
    if (auto hex = platform::FindFileCaseBlind(OutputFileName.parent_path(),
                                               OutputFileName.stem().string() + ".hex"))
        platform::RemoveFileQuietly(*hex);
    std::fprintf(stderr, "Tv18Opt: optimisation failed: %s\n",
                 FailureMessage.empty() ? "unknown cause" : FailureMessage.c_str());
    return 1;
}

}  // namespace optimiser
