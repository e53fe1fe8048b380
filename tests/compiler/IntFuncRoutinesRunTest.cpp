// The run-time routines of the integer operators, each called on its own in gpsim with its entry
// registers loaded, against a C++ model: "dig", "r@bs", "r@bs32", the MAX/MIN entries, "l@sh",
// "r@sh", "ll@sll", "ll@slr", on edge and random values.
#include <random>

#include "tests/compiler/MulDivHarness.h"

namespace compilertest {
namespace {

using namespace muldivrun;
using gpsim::Hex;

// One call: the value in PP0.. (or PP2.. for the dword routines), W, PP1H for the word-word
// entries of MAX/MIN, and the register read back.
struct Call {
    std::string routine;
    uint64_t value = 0;
    uint64_t second = 0;  // W (and PP1H for "ma@x"/"mi@n")
    // The register where the result starts; the bytes after it follow at rising addresses, up to
    // the width. "WREG" is handled apart, as one byte.
    const char* out = "PP0";
    int width = 2;
    uint64_t expected = 0;
    std::string Describe() const {
        return routine + " value=" + std::to_string(value) + " w=" + std::to_string(second);
    }
};

// A name that is not in the table gives address 0 and no error, so the register names used in the
// calls must match WorkRegisters().
uint32_t AddressOf(const std::string& name) {
    for (const auto& [n, a] : WorkRegisters())
        if (n == name) return a;
    return 0;
}

// Writes the library routines and one call after another into a single assembler program, and
// stores the expected results as cells. It resets the compiler's global state first, so each batch
// is built without anything from the one before.
std::string Program(const std::vector<Call>& calls, int& firstExpect) {
    using namespace compiler;
    ResetCompilerState();
    SetDeviceConstants();
    OptimiserLevel = 0;
    for (const auto& [name, address] : WorkRegisters()) {
        SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        SymbolTable.Append(e);
    }
    // Cleared first, so that only the slots listed next are requested.
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {817, 818, 819, 822, 823, 824, 860, 935, 936, 940, 941, 942, 943}) RequiredRoutineFlags[slot] = 1;
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    WriteCompareEntriesBlock(w);
    WriteDigBlock(w);
    WriteIntegerMulDivBlock(w);
    WriteIntegerFunctionsBlock(w);

    gpsim::Cells cells;
    std::ostringstream code;
    for (size_t n = 0; n < calls.size(); ++n) {
        const Call& c = calls[n];
        const bool dword = c.routine == "r@bs32" || c.routine == "ll@sll" || c.routine == "ll@slr";
        gpsim::LoadBytes(code, AddressOf(dword ? "PP2" : "PP0"), dword ? 4 : 2, c.value);
        // Entries with a byte operand get 0 here. For "ma@x" with 1234 (0x4D2), PP1H takes 4 and W
        // takes 0xD2. W is loaded last, right before the call, so that setting up the other
        // registers cannot change it.
        gpsim::LoadBytes(code, AddressOf("PP1H"), 1, c.second >> 8);
        code << "\tmovlw " << (c.second & 0xFF) << "\n\tcall " << c.routine << "\n";
        // Four bytes for each call, enough for the widest result: call 3 stores at 0x32C. Results
        // are copied out at once because the next call loads the same registers again.
        const uint32_t out = 0x320 + 4 * static_cast<uint32_t>(n);
        // Compared as a string, since == on two char pointers would compare addresses.
        if (std::string(c.out) == "WREG")
            code << "\tmovff WREG, " << Hex(out) << "\n";
        else
            for (int k = 0; k < c.width; ++k)
                code << "\tmovff " << Hex(AddressOf(c.out) + static_cast<uint32_t>(k)) << ", "
                     << Hex(out + static_cast<uint32_t>(k)) << "\n";
        cells.Add("OUT" + std::to_string(n), out, std::string(c.out) == "WREG" ? 1 : c.width, c.expected);
    }
    std::ostringstream head;
    // F@Call is defined here as a plain call, so library text that uses it can be assembled
    // without the compiler's own macros.
    head << gpsim::kHead << "F@Call macro fc@dest\n\tcall fc@dest\n\tendm\n";
    // The goto at address 0 jumps over the library, which would otherwise run from its first
    // routine without being called.
    return cells.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library.str() + "tst@cases\n" + code.str() + gpsim::kTail,
                         &firstExpect);
}

// Digits count from 0 at the right: for 12345 and n = 4, four divisions leave 1. Stopping at zero
// gives 0 for a position beyond the number.
uint64_t Digit(uint64_t v, uint64_t n) {
    for (; n > 0 && v != 0; --n) v /= 10;
    return v % 10;
}

class IntFuncRoutines : public CompilerTest {};

TEST_F(IntFuncRoutines, EachRoutineOnEdgeAndRandomValues) {
    std::vector<Call> calls;
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(17);
    std::vector<uint64_t> words = {0, 1, 2, 9, 10, 11, 255, 256, 1234, 12345, 0x8001, 65535};
    std::vector<uint64_t> dwords = {0, 1, 0x80000000u, 0xFFFFFFFFu, 0x00345678, 65536};
    for (int i = 0; i < 6; ++i) {
        words.push_back(random() & 0xFFFF);
        dwords.push_back(random());
    }
    // The counts lie on both sides of the byte, word and dword widths, and end at 255, the largest
    // that W holds.
    const std::vector<uint64_t> counts = {0, 1, 4, 7, 8, 12, 15, 16, 17, 31, 32, 33, 255};
    for (uint64_t v : words) {
        // A word has at most five digits, so positions 5, 7 and 255 must give 0.
        for (uint64_t n : {0, 1, 2, 3, 4, 5, 7, 255})
            calls.push_back({"dig", v, n, "WREG", 1, Digit(v, n)});
        for (uint64_t n : counts) {
            // The model's result is cut to 16 bits here and for the left shift, which can carry
            // bits above the word. A right shift of a word cannot, so it needs no mask.
            calls.push_back({"r@bs", v, n, "PP0", 2, ReverseModel(v, n) & 0xFFFF});
            calls.push_back({"l@sh", v, n, "PP0", 2, ShiftModel(true, v, n) & 0xFFFF});
            calls.push_back({"r@sh", v, n, "PP0", 2, ShiftModel(false, v, n)});
        }
    }
    for (uint64_t v : dwords)
        for (uint64_t n : counts) {
            // The value goes in at PP2 but the reversed dword is read from PP0; the two shifts
            // leave their result in PP2.
            calls.push_back({"r@bs32", v, n, "PP0", 4, ReverseModel(v, n)});
            calls.push_back({"ll@sll", v, n, "PP2", 4, ShiftModel(true, v, n)});
            calls.push_back({"ll@slr", v, n, "PP2", 4, ShiftModel(false, v, n)});
        }
    for (uint64_t a : words)
        for (uint64_t b : {uint64_t{0}, uint64_t{44}, uint64_t{255}, uint64_t{300}, uint64_t{1234}, uint64_t{65535}}) {
            // The byte entries see only low bytes, so 300 is compared as 44. The word-byte entries
            // keep all of a and cut only b.
            const uint64_t ab = a & 0xFF, bb = b & 0xFF;
            calls.push_back({"max@b", ab, bb, "PP0", 2, std::max(ab, bb)});
            calls.push_back({"min@b", ab, bb, "PP0", 2, std::min(ab, bb)});
            calls.push_back({"max@w", a, bb, "PP0", 2, std::max(a, bb)});
            calls.push_back({"min@w", a, bb, "PP0", 2, std::min(a, bb)});
            calls.push_back({"ma@x", a, b, "PP0", 2, std::max(a, b)});
            calls.push_back({"mi@n", a, b, "PP0", 2, std::min(a, b)});
        }
    // Values the routines are known by.
    calls.push_back({"dig", 12345, 4, "WREG", 1, 1});
    // 11 is 1011 in binary, and its four bits reversed are 1101, which is 13.
    calls.push_back({"r@bs", 11, 4, "PP0", 2, 13});
    // The low byte of 300 is 44 too, so only the high byte decides.
    calls.push_back({"max@w", 300, 44, "PP0", 2, 300});
    // Zeros come in from the left: the top bit moves to 0x0800 and is not repeated.
    calls.push_back({"r@sh", 0x8001, 4, "PP0", 2, 0x0800});

    const gpsim::RunRules rules{"intfuncs", "TARVEL_KEEP_INTFUNCS", {}};
    auto failures = gpsim::RunInBatches<Call>(
        calls, rules, 150, 2, [](const Call&) { return std::string("all"); },
        [](const std::vector<Call>& batch) {
            gpsim::Batch b;
            b.text = Program(batch, b.firstExpect);
            return b;
        });
    gpsim::ExpectNoFailures(failures, 40);
}

}  // namespace
}  // namespace compilertest
