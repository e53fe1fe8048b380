// The library file writer: the frame that opens the file, writes its sections in their order and
// ends on every path with the file closed, the failure reported once and counted once.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <system_error>

#include "compiler/library/Library_18.h"

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Usart_baud.h"
#include "platform/Files.h"

namespace compiler {

namespace {

namespace fs = std::filesystem;

// Read and write permission first: a read-only file left by an earlier compile must not stop the
// new one. A folder of that name is left alone (opening the file then fails and says so).
void RemoveOldFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) return;
    if (fs::exists(fs::symlink_status(path, ec)) && !fs::is_symlink(fs::symlink_status(path, ec)))
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(path, ec);
}

std::string FileListPath() {
    return FileListFile.empty() ? ChangeFileExt(LibraryFile, ".fil") : FileListFile;
}

// The file list the driver wrote beside the input; its extension's case is the driver's choice.
std::optional<fs::path> FindFileList() {
    const std::string path = FileListPath();
    if (auto found = platform::FindPathCaseBlind(path)) return found;
    return platform::FindPathCaseBlind(ChangeFileExt(path, ".FIL"));
}

// Copies the file list; false when there is none.
bool CopyFileList(LibraryWriter& w) {
    auto path = FindFileList();
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return false;
    platform::TextList lines;
    if (!lines.LoadFromFile(*path)) return false;
    for (const std::string& line : lines.lines) w.Line(line);
    RemoveOldFile(path->string());
    return true;
}

void ReportFailure(const std::string& message) {
    MessageList.Add(message);
    ++DiagnosticState.ErrorCount;
}

// From the symbol definitions to the start-up code: everything after the include file.
void WriteBodyAfterInclude(LibraryWriter& w) {
    WriteSymbolDefines(w.Stream());
    LookUpSystemAddresses();
    WriteHserialSettings(w);
    if (RoutineRequired(LibrarySlot::HbusBitrateDeclared)) LibraryTiming.SspaddReload = ComputeSspaddReload();
    w.Line("TARVEL#CODE#START");
    if (LibraryCore == 0) {
        w.Org(0);
        return;
    }
    WriteVectors(w);
    ApplyFlagImplications();
    WriteRoutineBlocks(w);
    WriteExternalPrintInclude(w);
    if (!StringDataLines.empty() && DiagnosticState.ErrorCount == 0)
        for (const std::string& line : StringDataLines.lines) w.Line(line);
    WriteStartupCode(w);
}

// Everything after the first marker and the file list, up to the start-up code. gpasm reads
// every line of the include file (twice with the optimiser), and most programs call few of its
// macros: the text around the include is written first, and the include then gets only the
// macros and symbols that text or the program's code names; the device description then gets
// only the registers and bits that any of it names.
void WriteBody(LibraryWriter& w) {
    std::ostringstream head, device, defines;
    LibraryWriter h(head), d(device), a(defines);
    IncludeFileText include;
    try {
        WriteVariableListing(h);
        WriteHeaderDefines(h, d, a);
        LoadIncludeFileSection(include);
    } catch (const LibraryStop&) {
        w.Stream() << head.str() << device.str() << defines.str();
        throw;
    }
    std::ostringstream tail;
    LibraryWriter t(tail);
    bool stopped = false;
    try {
        WriteBodyAfterInclude(t);
    } catch (const LibraryStop&) {
        stopped = true;
    }
    // Only the names the include file and the device description define are looked for (the
    // program's code has far more words than they have names), and the include directives that
    // would hide the names an included file uses.
    const std::string headText = head.str(), deviceText = device.str(), definesText = defines.str(),
                      tailText = tail.str();
    std::unordered_set<std::string> names = IncludeFileNames(include);
    AddDeviceNames(deviceText, names);
    names.insert({"INCLUDE", "#INCLUDE"});
    const NameShapes shapes(names);
    std::unordered_set<std::string> used;
    bool substitution = false;  // a "#v(...)" name, built only when assembled
    auto collect = [&](std::string_view text) {
        CollectAssemblerWords(text, used, names, shapes);
        substitution = substitution || HoldsNameSubstitution(text);
    };
    collect(headText);
    collect(definesText);
    collect(tailText);
    for (const std::string& line : CodeList.lines) collect(line);
    // An assembler include or a built name may use any macro or register the text does not show:
    // then all of them are written. Otherwise the device's registers and bits, like the include's
    // macros, only where something names them (the include's copied macros included).
    const bool keepAll = substitution || used.count("INCLUDE") != 0 || used.count("#INCLUDE") != 0;
    std::ostringstream includeText;
    LibraryWriter i(includeText);
    WriteIncludeFileSection(i, include, keepAll ? nullptr : &used);
    if (!keepAll) collect(includeText.str());
    w.Stream() << headText;
    WriteUsedDeviceDescription(w, deviceText, used, keepAll);
    w.Stream() << definesText << includeText.str() << tailText;
    if (stopped) throw LibraryStop{};
}

}  // namespace

bool WriteLibraryFile() {
    const std::string path = LibraryFile;
    GlcdLowLevelNeeded = 0;
    ComputeLibraryTiming();
    // The baud-rate registers from the oscillator frequency the program finally runs at (an
    // XTAL or PLL_REQ line after HSERIAL_BAUD changes it).
    ComputeUsartBaud(static_cast<uint32_t>(LibrarySettings.HserialBaud), false);
    RemoveOldFile(path);
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        ReportFailure("Unable to Create Library file " + path);
        return false;
    }
    LibraryWriter w(out);
    try {
        w.Line(";[START@OF@DELETE@BLOCKA]");
        if (!CopyFileList(w)) {
            ReportFailure("Unable to Locate Include File list " + FileListPath());
            // The file begun is no library: nothing of this compilation's is left beside the program.
            out.close();
            RemoveOldFile(path);
            return false;
        }
        try {
            // Within a whole library an undeclared work register is an error (see SysAddress).
            struct StrictRegisters {
                StrictRegisters() { LibraryRegistersChecked = true; }
                ~StrictRegisters() { LibraryRegistersChecked = false; }
            } strict;
            WriteBody(w);
        } catch (const LibraryStop&) {
            // The body reported and counted its own failure; the file keeps what was written.
        }
        out.flush();
        if (!out) throw std::ios_base::failure("library write failed");
        out.close();
        if (out.fail()) throw std::ios_base::failure("library close failed");
        return true;
    } catch (...) {
        // A full disk or any other failure while writing: the file is incomplete, so the program
        // must not be assembled from it.
        out.close();
        RemoveOldFile(path);
        ReportFailure("Unable to Create Library file " + path);
        return false;
    }
}

}  // namespace compiler
