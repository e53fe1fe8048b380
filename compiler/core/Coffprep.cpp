// COFF preparation: the listing rewrite before the COFF builder runs, and the run of `mkCoff`.
//
// The listing keeps the letter case it was written in: quoted text of the program's own
// assembler lines (DB "ab") and the file list's paths must reach the user's files unchanged.
// Words are looked for in an upper-cased copy; the rewritten line is the written line's prefix
// followed by the new operand.
#include "compiler/core/Coffprep.h"

#include <filesystem>
#include <system_error>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/TextList.h"

namespace compiler {

namespace {

constexpr const char* kCoffBuilderProgram = "mkCoff";
constexpr int32_t kSourceTextPosition = 29;  // counted from 1
constexpr int32_t kObjectCodeOffset = 7;     // counted from 0
constexpr size_t kReportLines = 5;

// The literal instructions by the second hexadecimal digit of their first object-code word.
const char* LiteralMnemonic(char digit) {
    switch (digit) {
        case '1': return "MOVLB";
        case '8': return "SUBLW";
        case '9': return "IORLW";
        case 'A': return "XORLW";
        case 'B': return "ANDLW";
        case 'C': return "RETLW";
        case 'D': return "MULLW";
        case 'E': return "MOVLW";
        case 'F': return "ADDLW";
        default: return nullptr;
    }
}

std::vector<std::string> gReport;

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

uint32_t HexValue(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

void CopyLinePrefix(int32_t n) {
    const std::string& line = LineScanState.OriginalLine;
    LineScanState.WordBuffer = line.substr(0, std::min(line.size(), static_cast<size_t>(std::max(n, 0))));
}

std::string PrepareCoffLine(std::string_view line) {
    SetCurrentLine(line);
    const std::string& upper = LineScanState.UpperLine;
    const uint32_t org = FindWordInLine("ORG", upper);
    if (org >= static_cast<uint32_t>(kSourceTextPosition)) {
        // The address column holds where the ORG puts the code: it becomes the operand.
        LineScanState.Pos = 0;
        ReadOperandWord();
        const std::string address = LineScanState.WordBuffer;
        CopyLinePrefix(static_cast<int32_t>(org) + 3);
        std::string out = LineScanState.WordBuffer;
        if (out.size() < static_cast<size_t>(org) + 3) out += ' ';
        return out + "0x" + address;
    }
    LineScanState.Pos = kObjectCodeOffset;
    ReadOperandWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.size() != 4 || word[0] != '0') return std::string(line);
    const char* mnemonic = LiteralMnemonic(word[1]);
    if (mnemonic == nullptr) return std::string(line);
    const uint32_t at = FindWordInLine(mnemonic, upper);
    if (at == 0) return std::string(line);
    CopyLinePrefix(static_cast<int32_t>(at) + 5);
    std::string out = LineScanState.WordBuffer;
    if (out.size() < static_cast<size_t>(at) + 5) out += ' ';
    return out + Dec(HexValue(std::string_view(word).substr(2)));
}

bool PrepareCoffListing() {
    const std::string path = ChangeFileExt(TempAsmFile, ".lst");
    platform::TextList listing;
    if (!listing.LoadFromFile(path)) return false;
    for (std::string& line : listing.lines) line = PrepareCoffLine(line);
    platform::RemoveFileQuietly(path);
    ProcessMessages();
    const bool saved = listing.SaveToFile(path);
    ProcessMessages();
    return saved;
}

bool RunCoffBuilder(const std::string& listingPath) {
    gReport.clear();
    const std::string program = IncludesFolder + kCoffBuilderProgram;
    const std::string cof = ChangeFileExt(listingPath, ".cof");
    // A file left by an earlier run must never pass for this run's result.
    platform::RemoveFileQuietly(cof);
    if (!IsFile(program)) {
        gReport.push_back("mkCoff was not found in the Includes folder");
        return false;
    }
    std::string said;
    platform::Process builder;
    platform::ProcessStatus status;
    if (builder.Start(program, {listingPath}, platform::ChildOutput::Pipe,
                      std::filesystem::path(listingPath).parent_path())) {
        status = builder.WaitOrStop([] { return platform::CancelRequested(); }, &said);
    } else {
        status = builder.status();
    }
    ProcessMessages();
    if (status.Succeeded() && IsFile(cof)) return true;
    platform::TextList lines;
    lines.SetText(said);
    for (const std::string& line : lines.lines) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (gReport.size() >= kReportLines) break;
        gReport.push_back(line);
    }
    if (!status.Succeeded()) gReport.push_back("mkCoff " + status.Describe());
    else gReport.push_back("mkCoff left no COF file");
    platform::RemoveFileQuietly(cof);
    return false;
}

bool BuildCofFile() {
    const std::optional<std::filesystem::path> listing =
        platform::FindFileCaseBlind(std::filesystem::path(TempFolder), "A.LST");
    return RunCoffBuilder(listing ? listing->string() : TempFolder + "A.LST");
}

const std::vector<std::string>& CoffBuilderReport() { return gReport; }

}  // namespace compiler
