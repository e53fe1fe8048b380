#pragma once
// The verifier of the generated code: it follows every path of an assembled program and reports
// what it can show is wrong or unproven.
//
// It reads the machine code (the HEX), so branches, skips over one- and two-word instructions,
// calls and the header's macros are exactly what runs; the gpasm listing gives each address its
// source line and text (for the messages, the variable an instruction names, and the table a
// literal loads), and its symbol table the labels. Each routine that is called is followed once
// from its entry: what it leaves in the bank and which pointers it moves becomes its summary, used
// at every call of it. A library routine's declared effects (the library writer's table) are
// checked against that summary.
//
// Rules:
//   bank      an instruction that names a file register through the bank (its access bit clear:
//             an address outside the access bank) runs with a BSR that every path into it agrees
//             on, and that is the bank of the variable it names. The bank at a label is what every
//             path into it agrees on, or unknown.
//   pointer   FSR0, FSR1, FSR2 or TBLPTR loaded by the program and then moved by a called routine
//             is not used (an INDF/POSTINC/... operand, a TBLRD) before it is loaded again; the
//             three bytes of TBLPTR at a TBLRD are loaded for the same table.
//   skip      no skip instruction is followed by a MOVLB: it would skip the bank select.
//   declared  a library routine leaves changed only what its declaration says.
//
// A pointer's reach (the addresses FSR0-2 may hold, from LFSR, the bytes written into FSRnL/H,
// the steps through its operands, a compare of FSRnL with a known W, and the routines' reach under
// their callers' context) bounds what a write through it changes: only the tracked bytes inside
// it, and interrupts may be enabled only where it holds an interrupt control register.
//
// "Unknown" is taken where the code cannot be followed (a computed jump to an address that is not
// a table of jumps right behind it): such code is followed from the labels the program loads as
// literals, with nothing known.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// What a routine leaves changed: the library writer's bits (compiler/library/Library_18_effects.h).
struct RoutineDeclaration {
    std::string label;  // as the library writes it; compared without case
    uint32_t changes = 0;
};

struct VerifierFinding {
    std::string rule;  // "bank", "pointer", "skip", "declared"
    int line = 0;      // the .asm line (0 when unknown)
    std::string message;
};

struct VerifierInput {
    std::string listingText;  // gpasm's .lst of the assembled text
    std::string hexText;      // its .hex
    // The listing's line number -> the .asm line it came from (empty: the same number).
    std::vector<int> lineOrigin;
    std::vector<RoutineDeclaration> declarations;
};

// Every finding, at most one per instruction and rule, in address order.
std::vector<VerifierFinding> VerifyCode(const VerifierInput& input);

// The assembler text with the listing switched on after each line (as ListedThroughout), and
// for each line of the result the line of `asmText` it stands for (index 0 unused).
std::string ListedThroughoutWithOrigin(const std::string& asmText, std::vector<int>& origin);

// The findings as the runner prints them, one per line ("" when none).
std::string DescribeFindings(const std::vector<VerifierFinding>& findings, size_t most = 12);

// The library writer's declarations, every routine of every block.
std::vector<RoutineDeclaration> LibraryDeclarations();

}  // namespace e2e
