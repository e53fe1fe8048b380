// The device description reader: copies the register and bit sections of P18F25K20.tvl into the
// library, adds the RAM map and identification lines the assembler needs, and hands the default
// configuration to ConfigLines for programs without a CONFIG block.
#include <exception>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <unordered_set>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"
#include "platform/Files.h"

namespace compiler {

namespace {

// Bits whose names the run-time routines also use with a "PP_" prefix, so the library's own code
// keeps working when a program defines a variable of the plain name.
const char* const kPrefixedBits[] = {
    "ACKEN=", "CREN=",  "OERR=",  "PEN=",   "RCEN=",   "RCIF=",    "T2CKPS0=", "T2CKPS1=",
    "TMR2ON=", "TXIF=", "SE0=",   "TRNIF=", "TRNIE=",  "URSTIF=",  "URSTIE=",  "SOFIF=",
    "SOFIE=", "IDLEIF=", "IDLEIE=", "ACTVIE=", "ACTVIF=", "PKTDIS=", "RESUME="};

const char* const kRamMapLines[] = {
    "__MAXRAM  0X0FFF",          "__BADRAM  0X0600-0X0F5F", "__BADRAM  0X0F83",
    "__BADRAM  0X0F85-0X0F88",   "__BADRAM  0X0F8C-0X0F91", "__BADRAM  0X0F95-0X0F9A",
    "__BADRAM  0X0F9C",          "__BADRAM  0X0FA3-0X0FA5", "__BADRAM  0X0FAA",
    "__BADRAM  0X0FD4",          "DEVID1 EQU 0X3FFFFE",     "DEVID2 EQU 0X3FFFFF"};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The first word of a bit line as the scanner reads it (the name before "=").
std::string FirstWord(const std::string& line) {
    const LineScanStateRecord saved = LineScanState;
    SetCurrentLine(line);
    ReadWord();
    std::string word = LineScanState.WordBuffer;
    LineScanState = saved;
    return word;
}

bool IsBlankText(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

std::string ReadDeviceFileBody(std::ostream& out, const platform::TextList& lines,
                               std::vector<std::string>& bitNames) {
    LibraryWriter w(out);
    const int32_t count = static_cast<int32_t>(lines.size());

    // Registers.
    const int32_t regStart = FindLineContaining(lines, "[REGSTART]");
    if (regStart < 0) return "General";
    for (int32_t i = regStart + 1; i < count; ++i) {
        std::string line = GetUncommentedLine(lines, i);
        if (FindWordInLine("[REGEND]", line) != 0) break;
        if (!line.empty() && line[0] != ';') w.Line(line);
    }

    // Bits.
    const int32_t bitStart = FindLineContaining(lines, "[BITSTART]");
    if (FindLineContaining(lines, "[BITEND]") < 0 || bitStart < 0) {
        w.Line("LIST");
        return "BITS Section";
    }
    const bool cof = CofWanted != 0;
    // The names already written, for dropping a second definition of a bit in a COF build (the
    // COFF file may hold each name once). A hash set keeps this linear in the section's length.
    std::unordered_set<std::string> seen;
    bitNames.emplace_back();
    for (int32_t i = bitStart + 1; i < count; ++i) {
        const std::string raw = GetUncommentedLine(lines, i);
        if (FindWordInLine("[BITEND]", raw) != 0) break;
        const std::string line = RemoveBlanks(raw);
        if (line.empty() || line[0] == ';') continue;
        std::string word;
        if (cof) {
            word = FirstWord(line);
            bitNames.push_back(word);
            if (!seen.insert(word).second) continue;
        }
        w.Line(line);
        for (const char* prefix : kPrefixedBits) {
            if (StartsWith(line, prefix)) {
                w.Line("PP_" + line);
                if (cof) {
                    bitNames.push_back("PP_" + word);
                    seen.insert("PP_" + word);
                }
                break;
            }
        }
    }

    w.Line("LIST");
    for (const char* l : kRamMapLines) w.Line(l);

    // Default configuration.
    const int32_t cfgStart = FindLineContaining(lines, "[DEFCONFIGSTART]");
    if (FindLineContaining(lines, "[DEFCONFIGEND]") < 0 || cfgStart < 0) {
        w.Line("LIST");
        return "DEFAULT CONFIG Section";
    }
    for (int k = 0; k < 8; ++k) {
        const std::string n = Dec(k);
        w.Line("IDLOC" + n + " EQU 0X20000" + n);
        w.Line("__IDLOC" + n + " EQU 0X20000" + n);
    }
    if (RequiredRoutineFlags[LibrarySlot::ConfigGiven] == 0) {
        for (int32_t i = cfgStart + 1; i < count; ++i) {
            const std::string line = GetUncommentedLine(lines, i);
            if (FindWordInLine("[DEFCONFIGEND]", line) != 0) break;
            if (IsBlankText(line) || line[0] == ';') continue;
            const std::string head = line.substr(line.find_first_not_of(" \t"));
            if (StartsWith(head, "IFDEF") || StartsWith(head, "IFNDEF") || StartsWith(head, "ELSE") ||
                StartsWith(head, "ENDIF")) {
                ConfigLines.Add("NOLIST");
                ConfigLines.Add(line);
                ConfigLines.Add("LIST");
            } else {
                ConfigLines.Add(line);
            }
        }
    }
    w.Line("LIST");
    return "";
}

}  // namespace

std::string ReadDeviceFile(std::ostream& out, const std::string& path,
                           std::vector<std::string>& bitNames) {
    try {
        auto found = platform::FindPathCaseBlind(path);
        std::error_code ec;
        if (!found || !std::filesystem::is_regular_file(*found, ec)) return "File Not Found";
        platform::TextList lines;
        if (!lines.LoadFromFile(*found)) return "General";
        return ReadDeviceFileBody(out, lines, bitNames);
    } catch (const std::exception&) {
        return "General";
    }
}

void ReadDeviceFile() {
    std::ostringstream discarded;
    std::vector<std::string> bitNames;
    ReadDeviceFile(discarded, SourcesFolder + kDeviceFileName, bitNames);
}

}  // namespace compiler
