#pragma once
// mkCoff: the COFF debug file of a compiled program, built from the compiler's assembler listing.
//
// It writes no COFF itself. It reads the listing (object code, labels, the compiler's source-line
// markers, its file list and variable listing), writes a debug source that gives the same image
// with the BASIC files and lines as its line numbers and the variables as symbols, and has gputils
// assemble (gpasm -c -g) and link (gplink -c) it. The result is renamed to the listing's name with
// ".cof" only when the linked image equals the listing's bytes (and the HEX file beside the
// listing, when there is one), so a ".cof" beside the listing always describes that program.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr const char* kGplinkPath = "/usr/bin/gplink";
inline constexpr const char* kCoffProcessor = "p18f25k20";

// Where a byte of code came from: a BASIC file and line, or a line of the listing (start-up,
// library routines), which gets no line record in the COFF file: the listing is a temporary file
// that is gone when a debugger reads the COFF file.
struct CoffOrigin {
    std::string file;
    uint32_t line = 0;
    bool inProgram = false;  // file is one of the program's own files
    bool operator==(const CoffOrigin&) const = default;
};

struct CoffByte {
    uint8_t value = 0;
    uint32_t origin = 0;  // index into CoffListing::origins
};

struct CoffLabel {
    std::string name;
    uint32_t address = 0;
};

struct CoffVariable {
    std::string name;
    uint32_t address = 0;
    int bit = -1;          // 0-7 for a BIT variable
    std::string typeCode;  // "DT_WORD" ...
    uint32_t size = 0;     // bytes
};

struct CoffListing {
    std::map<uint32_t, CoffByte> bytes;  // by address
    std::vector<CoffOrigin> origins;
    std::vector<CoffLabel> labels;
    std::vector<CoffVariable> variables;
    std::vector<std::string> configLines;  // the active CONFIG lines, as written
    // The configuration bytes of the assembler's HEX file. When there are any they are written
    // byte by byte instead of the CONFIG lines: gpasm's relocatable build writes only the
    // settings its CONFIG lines name, its absolute build every byte with the device's defaults.
    std::map<uint32_t, uint8_t> configBytes;
    // Why the CONFIG lines cannot be settled (an IF the listing does not show, an ENDIF whose IF
    // a NOLIST hid); configLines is then empty and only the HEX file's bytes can stand in.
    std::string configProblem;
    std::map<int, std::string> files;      // file number -> path
    // The compiler's markers by the address they stand at, with the origin they start; code that
    // a NOLIST hides from the listing has the origin of the marker before it.
    std::map<uint32_t, CoffOrigin> originsAt;
};

// Reads a gpasm listing of the compiler's program. `listingName` names the listing in the line
// numbers of code that no BASIC line produced. False with `error` set when the text is no complete
// listing of a clean assembly or holds something the COFF file cannot carry.
bool ReadCoffListing(std::string_view text, const std::string& listingName, CoffListing& out, std::string& error);

// Adds the bytes of the assembler's HEX image (outside the configuration area) that the listing
// does not show, code under NOLIST: each with the origin of the listed byte or marker before it.
void AddUnlistedBytes(const std::map<uint32_t, uint8_t>& program, CoffListing& listing);

// The debug source for gpasm -c -g.
std::string WriteDebugSource(const CoffListing& listing);

// The COFF type of a variable of the variable listing (basic type, array derived type).
uint32_t CoffTypeOf(const CoffVariable& v);

// Drops the line records of a COFF v2 file (as gplink writes it) whose address `keep` refuses,
// packing the rest at the start of each section's table and lowering the counts of the section
// header and of the section symbol. Offsets and sizes are checked against the file; false with
// `error` for a file that does not hold together.
bool KeepLineRecords(std::string& coff, const std::function<bool(uint32_t)>& keep, std::string& error);

// Reads an Intel HEX text into an image (address -> byte). False with `error` on a bad record.
bool ReadIntelHex(std::string_view text, std::map<uint32_t, uint8_t>& image, std::string& error);

struct MkCoffTools {
    std::filesystem::path gpasm = "/usr/bin/gpasm";
    std::filesystem::path gplink = kGplinkPath;
    std::chrono::milliseconds timeLimit{120000};  // per tool run
};

// The whole run on one listing. Returns the exit code (0 when "<listing>.cof" was written); what
// went wrong goes to `report`.
int BuildCoff(const std::filesystem::path& listing, const MkCoffTools& tools, std::string& report);

// main() of the program: mkCoff "<folder>/a.lst".
int MkCoffMain(const std::vector<std::string>& args);

}  // namespace tools
