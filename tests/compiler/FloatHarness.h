#pragma once
// What the tests that run the float routines of the run-time library share: the float layout of a
// C++ float, the value a layout stands for, the rounding settings, and the loading of A and B.
// Floats are written as four bytes in a uint32: exponent, sign and top mantissa bits, then the two
// lower mantissa bytes (0x7F000000 is 1.0).
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Main.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompareHarness.h"

namespace compilertest::flt {

// The float layout of a C++ float (normal numbers and zero).
inline uint32_t Pattern(float f) {
    const uint32_t p = std::bit_cast<uint32_t>(f);
    const uint32_t exponent = (p >> 23) & 0xFF, sign = p >> 31, mantissa = p & 0x7FFFFF;
    return exponent << 24 | sign << 23 | mantissa;
}

// The value a pattern stands for: exponent 0 is zero whatever the other bytes hold.
inline long double ValueOf(uint32_t pattern) {
    const int exponent = static_cast<int>(pattern >> 24);
    if (exponent == 0) return 0;
    const long double m = 1 + static_cast<long double>(pattern & 0x7FFFFF) / 8388608.0L;
    const long double v = std::ldexp(m, exponent - 127);
    return (pattern & 0x800000) ? -v : v;
}

// How the rounding stands: the code left out (FLOAT_ROUNDING_CODE 0), present with _FP_FLAGS
// bit 6 clear, present with it set.
enum class Rounding { NoCode, Off, On };
inline const char* NameOf(Rounding r) {
    return r == Rounding::NoCode ? "no rounding code" : r == Rounding::Off ? "rounding off" : "rounding on";
}
inline constexpr Rounding kRoundings[] = {Rounding::NoCode, Rounding::Off, Rounding::On};

// The RAM address the tests give a system variable (all in the access bank).
inline uint32_t Address(const std::string& name) {
    for (const auto& [n, address] : cmp::SystemRegisters())
        if (n == name) return address;
    return 0;
}

// A float pattern into A or B (exponent at the lowest address).
inline void LoadFloat(std::ostream& code, const std::string& stem, uint32_t pattern) {
    gpsim::LoadBytes(code, Address(stem), 4,
                     (pattern >> 24) | ((pattern >> 16) & 0xFF) << 8 | ((pattern >> 8) & 0xFF) << 16 |
                         (pattern & 0xFF) << 24);
}

// The system variables declared as symbols and EQU'd in the program head.
inline void DeclareSystemRegisters(std::ostream& head) {
    for (const auto& [name, address] : cmp::SystemRegisters()) {
        compiler::SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        compiler::SymbolTable.Append(e);
        head << name << " EQU " << gpsim::Hex(address) << "\n";
    }
}

// The text of the blocks with only the routines of `slots` asked for (and the rounding code
// present or not); the system variables must be looked up already.
inline std::string BlockText(std::initializer_list<int> slots, bool roundingCode,
                             std::initializer_list<compiler::RoutineWriter> blocks) {
    using namespace compiler;
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int s : slots) RequireRoutine(s);
    FloatRoundingCode = roundingCode ? 1 : 0;
    std::ostringstream text;
    LibraryWriter w(text);
    for (RoutineWriter block : blocks) block(w);
    return text.str();
}

// What one check reads after the call: W, A's four bytes, or _FP_FLAGS.
enum class Read { W, A, Flags };
inline const char* NameOf(Read r) { return r == Read::W ? "W" : r == Read::A ? "A" : "_FP_FLAGS"; }

// One program of checks: the registers of the routines in the access bank, each check loading its
// inputs, calling, and copying one result to its cell; the library blocks after a jump at the
// start. The compiler's state is global: make one program at a time.
class Program {
public:
    explicit Program(bool roundingCode) {
        using namespace compiler;
        ResetCompilerState();
        SetDeviceConstants();
        CompilePass = 4;
        OptimiserLevel = 0;
        FloatRoundingCode = roundingCode ? 1 : 0;
        head_ << gpsim::kHead;
        DeclareSystemRegisters(head_);
    }

    // The check's own lines: a comment, _FP_FLAGS, then its inputs through Code().
    void Begin(const std::string& description, uint8_t flags) {
        code_ << "; " << description << "\n\tmovlw " << int(flags) << "\n\tmovff WREG, " << gpsim::Hex(Address("_FP_FLAGS"))
              << "\n";
    }
    std::ostream& Code() { return code_; }

    // The call and the copy of one result to the next cell, with its expected value.
    void CallAndRead(const std::string& routine, Read read, uint32_t expected) {
        code_ << "\tcall " << routine << "\n";
        const uint32_t out = 0x100 + 4 * cellCount_;
        switch (read) {
            case Read::W: code_ << "\tmovff WREG, " << gpsim::Hex(out) << "\n"; break;
            case Read::Flags: code_ << "\tmovff " << gpsim::Hex(Address("_FP_FLAGS")) << ", " << gpsim::Hex(out) << "\n"; break;
            case Read::A:
                for (uint32_t k = 0; k < 4; ++k)
                    code_ << "\tmovff " << gpsim::Hex(Address("PP_AARG") + k) << ", " << gpsim::Hex(out + k) << "\n";
                break;
        }
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", expected);
        cells_.Add("OUT" + std::to_string(cellCount_), out, read == Read::A ? 4 : 1, text);
        ++cellCount_;
    }

    // The library blocks written with the routines of `slots` asked for, and the whole program.
    gpsim::Batch Finish(const std::vector<int>& slots, const std::vector<compiler::RoutineWriter>& blocks) {
        using namespace compiler;
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        for (int slot : slots) RequireRoutine(slot);
        LookUpSystemAddresses();
        std::ostringstream library;
        LibraryWriter w(library);
        for (RoutineWriter block : blocks) block(w);
        gpsim::Batch b;
        b.text = cells_.Program(head_.str(),
                                " ORG 0\n\tgoto tst@checks\n" + library.str() + "tst@checks\n" + code_.str() + gpsim::kTail,
                                &b.firstExpect);
        return b;
    }

private:
    std::ostringstream head_, code_;
    gpsim::Cells cells_;
    uint32_t cellCount_ = 0;
};

}  // namespace compilertest::flt
