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
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr const char* kGplinkPath = "/usr/bin/gplink";
inline constexpr const char* kCoffProcessor = "p18f25k20";

// Where a byte of code came from: a BASIC file and line, or (file empty) a line of the listing.
struct CoffOrigin {
    std::string file;
    uint32_t line = 0;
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
    std::map<int, std::string> files;      // file number -> path
};

// Reads a gpasm listing of the compiler's program. `listingName` names the listing in the line
// numbers of code that no BASIC line produced. False with `error` set when the text is no complete
// listing of a clean assembly or holds something the COFF file cannot carry.
bool ReadCoffListing(std::string_view text, const std::string& listingName, CoffListing& out, std::string& error);

// The debug source for gpasm -c -g.
std::string WriteDebugSource(const CoffListing& listing);

// The COFF type of a variable of the variable listing (basic type, array derived type).
uint32_t CoffTypeOf(const CoffVariable& v);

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
