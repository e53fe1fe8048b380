// The limits a declaration or a table meets at its own line: the RAM a DIM item asks for, and the
// EEPROM bytes of the program's EDATA tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace compiler {

// A DIM item being declared (its DimRamCheck in Global_functions_declarations.cpp): the RAM bytes
// it asked for beyond the RAM are counted here instead of ending the compile with a message that
// names no line.
struct DimRamRecord {
    bool active = false;
    int32_t refusedBytes = 0;
    bool reported = false;  // one DIM named in a compile: every later one finds the RAM full too
    // The DIM item with the most bytes so far: named when the RAM runs out after the DIMs (the
    // compiler's work variables of a statement find it full).
    std::string largestName, largestFile;
    int32_t largestLine = 0, largestBytes = 0;
};
// The RAM ran out outside a DIM: the largest DIM is named at its line (once); false when there is
// none to name.
bool ReportRamTakenByLargestDim();
extern DimRamRecord DimRam;

// The bytes of every EDATA table of the program: counted in pass 2 (EdataCountedBytes), known to
// pass 3 (EdataProgramBytes) for its one message when they pass the EEPROM's size; moved on by
// ResetPassState.
extern size_t EdataCountedBytes;
extern size_t EdataProgramBytes;
extern uint8_t EdataOverflowReported;

}  // namespace compiler
