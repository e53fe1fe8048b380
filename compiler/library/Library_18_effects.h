#pragma once
// What a run-time library routine leaves changed when it returns: each row of the routine table
// (Library_18_blocks.cpp) declares it beside the routine's label, and a row cannot be written
// without it (Changes has no default). The held-resource record reads it at every call a part
// makes (a call that moves what an outer part holds is an internal error), and the code verifier
// of the tests checks it against the routine's own body in every compiled program.
//
// "Changed" is anything the caller sees different: FSR0 loaded anew or moved on through POSTINC0,
// TBLPTR moved by a TBLRD*+, PROD written by a multiplication, another bank selected. W and STATUS
// are always taken to change.
#include <cstdint>

namespace compiler {

namespace Leaves {
inline constexpr uint32_t Nothing = 0;
inline constexpr uint32_t Fsr0 = 1;
inline constexpr uint32_t Fsr1 = 2;
inline constexpr uint32_t Fsr2 = 4;
inline constexpr uint32_t Tblptr = 8;
inline constexpr uint32_t Prod = 16;
inline constexpr uint32_t Bank = 32;
// A pointer the routine leaves moved on for its caller's use (the digits written through POSTINC0
// into the caller's string: its next item goes on after them). Set beside the pointer's own bit.
// A routine without the mark that steps its caller's pointer on (POSTINC0, TBLRD*+) instead of
// loading its own leaves the caller's later use of that pointer reading the wrong byte: the code
// verifier reports such a use.
inline constexpr uint32_t Fsr0MovedOn = 64;
inline constexpr uint32_t Fsr1MovedOn = 128;
inline constexpr uint32_t Fsr2MovedOn = 256;
inline constexpr uint32_t TblptrMovedOn = 512;
}  // namespace Leaves

struct Changes {
    uint32_t Bits;
    constexpr explicit Changes(uint32_t bits) : Bits(bits) {}
};

// The declared changes of the routine at `label` (any case); nullptr for a label that is no
// routine of the table.
const Changes* DeclaredChanges(const char* label, size_t length);

}  // namespace compiler
