#pragma once
// What an ICD build leaves beside the source and the debugger needs from it: the COFF file's line
// records and typed variables (written by mkCoff for `DECLARE ICD_REQ ON`), the HEX file's
// identification code, and the oscillator from the result file.
#include "ide/shell/cICD.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ide {

struct TCoffLine {
    std::uint32_t Address = 0;  // byte address
    std::string File;
    int Line = 0;
};

struct TCoffVariable {
    std::string Name;
    int Address = 0;
    std::uint32_t Type = 0;     // COFF type: base type in the low 5 bits, derived types above
    int Elements = 0;           // arrays: the first dimension
    int SizeBytes = 0;          // arrays: the size in bytes
};

struct TCoffInfo {
    std::vector<TCoffLine> Lines;
    std::vector<TCoffVariable> Variables;
};

// Reads a Microchip COFF v2 file (as gplink writes it). Every offset and count is checked against
// the file's size; false with a reason for anything else.
bool ReadCoff(const std::string& data, TCoffInfo* info, std::string* error);

// Addresses from here on are outside the PIC18's program memory space (ID, configuration, EEPROM).
inline constexpr std::uint32_t kProgramSpaceEnd = 0x200000;

// The positions of the program: the line records of program memory in address order, a record
// that repeats the file and line of the one before it folded into it. Position n is entry n.
std::vector<TCoffLine> PositionTable(const std::vector<TCoffLine>& lines);

// The variables as the explorer shows them: BYTE and WORD as themselves, DWORD, FLOAT and strings
// as byte arrays, arrays with their elements. Names as the program spells them (the compiler's "_"
// before one-letter names is dropped). Sorted by name.
std::vector<TICDVariable> DebugVariables(const std::vector<TCoffVariable>& symbols);

// Six upper-case hexadecimal digits of the CRC-32 of the HEX file's text.
std::string IdentificationCodeOfHex(const std::string& hexText);

// The oscillator (MHz) from the result file's first line ("18F25K20,code,ram,MHz"); 64 without one.
int OscillatorOfResults(const std::string& resultText);

// The preamble of an ICD build: `preamble` with "DECLARE ICD_REQ ON" added (once).
std::string AddIcdDeclare(const std::string& preamble);

enum class ICDLoadResult { Ok, BuildRequired, ModelVersion, Truncated };

// Loads the build of `source` into `icd`: line table, variables, OSC, model (from `modelFile`) and
// identification code. BuildRequired when the .cof or .hex is missing or older than the source.
ICDLoadResult LoadICDBuild(const std::filesystem::path& source, const std::filesystem::path& modelFile, TICD& icd,
                           std::string* error);

}  // namespace ide
