// The run-time routines of ABS, NCD, DCD, ISQR and RANDOM, each called on its own in gpsim with its
// entry registers loaded, against a C++ model on edge and random values; and "sqr@p" on every
// 16-bit value in one looping program that checks r*r <= v < (r+1)*(r+1) on the device itself.
#include <cmath>
#include <random>

#include "compiler/library/Library_18_functions.h"
#include "compiler/library/Library_18_intfuncs.h"
#include "compiler/library/Library_18_muldiv.h"
#include "compiler/library/Library_18_pins.h"
#include "tests/compiler/MulDivHarness.h"

namespace compilertest {
namespace {

using namespace muldivrun;
using gpsim::Hex;

constexpr uint32_t kSeed = 0x050;  // KVP#RND, KVP#RNDH; GEN3H after them

// One call: `value` into PP0.. (or the seed), W, and the register read back.
struct Call {
    std::string routine;
    // Program() loads the low two bytes, or four for a routine with "32" in its name.
    uint64_t value = 0;
    // Only the low byte reaches WREG: a w of 300 is loaded as 44.
    uint64_t w = 0;
    // Either "WREG" or the name of the lowest register of the result.
    const char* out = "PP0";
    // Bytes to read back from `out`; for WREG one byte is read whatever this says.
    int width = 2;
    uint64_t expected = 0;
    std::string Describe() const {
        return routine + " value=" + std::to_string(value) + " w=" + std::to_string(w);
    }
};

// A name that is neither the seed nor a work register gives 0, so callers must keep to names from
// those two sources.
uint32_t AddressOf(const std::string& name) {
    if (name == "KVP#RND") return kSeed;
    for (const auto& [n, a] : WorkRegisters())
        if (n == name) return a;
    return 0;
}

// Returns the assembler text that `write` produces for the requested routine slots. The compiler's
// state is global, so each call starts from a reset, and whatever the previous call declared or
// requested does not carry over.
std::string Library(std::initializer_list<int> slots, const std::function<void(compiler::LibraryWriter&)>& write) {
    using namespace compiler;
    ResetCompilerState();
    SetDeviceConstants();
    OptimiserLevel = 0;
    auto declare = [](const std::string& name, uint32_t address) {
        SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        SymbolTable.Append(e);
    };
    for (const auto& [name, address] : WorkRegisters()) declare(name, address);
    declare("KVP#RND", kSeed);
    declare("KVP#RNDH", kSeed + 1);
    declare("GEN3H", kSeed + 2);
    // Clearing the flags first leaves just the slots passed in as requested when the writer
    // starts.
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : slots) RequiredRoutineFlags[static_cast<size_t>(slot)] = 1;
    // Has to follow the declarations above, whose addresses it looks up, and come before the
    // writer runs.
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    write(w);
    return library.str();
}

// Builds one program that runs the calls in turn and copies each result to a cell of its own, so a
// later call cannot overwrite an earlier result before it is checked.
std::string Program(const std::vector<Call>& calls, int& firstExpect) {
    using namespace compiler::funcslots;
    const std::string library =
        Library({AbsByte, AbsWord, AbsDword, Negate, Negate32, Dcd, NcdByte, NcdWord, SqrByte, SqrWord, Sqr32, Random,
                 compiler::intfuncs::Dig32},
                [](compiler::LibraryWriter& w) {
                    compiler::WriteRandomBlock(w);
                    compiler::WriteDigBlock(w);
                    compiler::WriteIntegerMulDivBlock(w);
                    compiler::WriteArithmeticFunctionRoutines(w);
                    compiler::WritePinNumberBlock(w);
                });
    gpsim::Cells cells;
    std::ostringstream code;
    for (size_t n = 0; n < calls.size(); ++n) {
        const Call& c = calls[n];
        const bool seed = c.routine == "rn@dm";
        // "abs@w32", "sqr@32l" and "dig@32" take a four-byte value, the other routines two bytes.
        const bool wide = c.routine.find("32") != std::string::npos;
        gpsim::LoadBytes(code, seed ? kSeed : AddressOf("PP0"), seed ? 2 : wide ? 4 : 2, c.value);
        // W is loaded last, right before the call, so that loading the value's bytes cannot
        // disturb it.
        code << "\tmovlw " << (c.w & 0xFF) << "\n\tcall " << c.routine << "\n";
        // Four bytes are set aside per call, the widest result: call 0 writes at 0x320, call 1 at
        // 0x324, call 10 at 0x348.
        const uint32_t out = 0x320 + 4 * static_cast<uint32_t>(n);
        if (std::string(c.out) == "WREG")
            code << "\tmovff WREG, " << Hex(out) << "\n";
        else
            for (int k = 0; k < c.width; ++k)
                code << "\tmovff " << Hex(AddressOf(c.out) + static_cast<uint32_t>(k)) << ", "
                     << Hex(out + static_cast<uint32_t>(k)) << "\n";
        cells.Add("OUT" + std::to_string(n), out, std::string(c.out) == "WREG" ? 1 : c.width, c.expected);
    }
    std::ostringstream head;
    head << gpsim::kHead << "F@Call macro fc@dest\n\tcall fc@dest\n\tendm\n";
    // The goto at address 0 jumps over the library text, so its routines run only when called.
    return cells.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library + "tst@cases\n" + code.str() + gpsim::kTail,
                         &firstExpect);
}

// Absolute value of a two's complement number of `width` bits. The most negative value has no
// positive partner and stays as it is: for 8 bits 200 gives 56, but 128 gives 128.
uint64_t Magnitude(uint64_t v, int width) {
    const uint64_t mask = width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
    v &= mask;
    return (v >> (width - 1)) & 1 ? (0 - v) & mask : v;
}

// Position of the highest set bit, counted from 1, and 0 for zero: 200 gives 8, 256 gives 9.
uint64_t Ncd(uint64_t v) {
    uint64_t n = 0;
    for (; v != 0; v >>= 1) ++n;
    return n;
}

// The square root rounded down. The floating-point result is only a first guess; the two loops
// move it until r*r <= v < (r+1)*(r+1), so 4294836225 gives 65535 and 4294836224 gives 65534.
uint64_t Root(uint64_t v) {
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// Decimal digit n, with 0 for the units; past the leading digit the result is 0. For 305419896, n
// = 1 gives 9 and n = 9 gives 0.
uint64_t Digit(uint64_t v, uint64_t n) {
    for (; n > 0 && v != 0; --n) v /= 10;
    return v % 10;
}

// The seed's next state, as the routine computes it.
uint64_t NextSeed(uint64_t s) {
    s &= 0xFFFF;
    // A zero state would shift to zero for ever, so it counts as 1, and a seed of 0 moves on to 2.
    if (s == 0) s = 1;
    const uint64_t hi = s >> 8;
    // The bit shifted in is the XOR of bits 15, 14, 12 and 3. For 0x8000 only bit 15 is set, so
    // the feedback is 1 and the next state is 1.
    const uint64_t feedback = ((hi >> 7) ^ (hi >> 6) ^ (hi >> 4) ^ (s >> 3)) & 1;
    return ((s << 1) | feedback) & 0xFFFF;
}

class FunctionRoutines : public CompilerTest {};

TEST_F(FunctionRoutines, EachRoutineOnEdgeAndRandomValues) {
    std::vector<Call> calls;
    // The fixed seed gives the same "random" values in each run, so a failure can be repeated.
    std::mt19937 random(29);
    std::vector<uint64_t> words = {0, 1, 2, 3, 127, 128, 144, 200, 254, 255, 256, 300, 32767, 32768, 65531, 65535};
    std::vector<uint64_t> dwords = {0, 1, 2, 10, 65535, 65536, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF9u,
                                    0xFFFFFFFFu, 305419896, 4294836225u, 4294836224u};
    for (int i = 0; i < 8; ++i) {
        words.push_back(random() & 0xFFFF);
        dwords.push_back(random());
    }
    for (uint64_t v : words) {
        // Byte routines get the low byte of each word in W, with PP0 loaded as zero, so the result
        // has to come from W.
        const uint64_t b = v & 0xFF;
        calls.push_back({"ab@s", 0, b, "WREG", 1, Magnitude(b, 8)});
        // For a word routine called with v as w, W holds the same low byte as PP0. The "@p" forms
        // get 0 in W instead, so they must take the whole value from PP0.
        calls.push_back({"abs@w", v, v, "PP0", 2, Magnitude(v, 16)});
        calls.push_back({"abs@p", v, 0, "PP0", 2, Magnitude(v, 16)});
        calls.push_back({"n@gt", v, 0, "PP0", 2, (0 - v) & 0xFFFF});
        calls.push_back({"nc@d", 0, b, "WREG", 1, Ncd(b)});
        calls.push_back({"ncd@w", v, v, "WREG", 1, Ncd(v)});
        calls.push_back({"ncd@p", v, 0, "WREG", 1, Ncd(v)});
        // Only the low four bits pick the output bit: 17 acts as 1 and gives 2.
        calls.push_back({"dc@d", 0, b, "PP0", 2, 1ull << (b & 15)});
        calls.push_back({"sq@r", 0, b, "WREG", 1, Root(b)});
        calls.push_back({"sqr@w", v, v, "WREG", 1, Root(v)});
        calls.push_back({"rn@dm", v, 0, "KVP#RND", 2, NextSeed(v)});
    }
    for (uint64_t v : dwords) {
        calls.push_back({"abs@w32", v, v, "PP0", 4, Magnitude(v, 32)});
        calls.push_back({"abs@p32", v, 0, "PP0", 4, Magnitude(v, 32)});
        calls.push_back({"n@gt32", v, 0, "PP0", 4, (0 - v) & 0xFFFFFFFFu});
        // The root fits in two bytes, but four are read back, so the upper two must come out as
        // zero.
        calls.push_back({"sqr@32", v, v, "PP1", 4, Root(v)});
        calls.push_back({"sqr@32l", v, 0, "PP1", 4, Root(v)});
        // The top bit is masked off, so 0xFFFFFFFF is tested as 2147483647: digit 9 is its leading
        // 2, and digit 10 lies beyond it and is 0.
        for (uint64_t n : {0, 1, 5, 9, 10})
            calls.push_back({"dig@32", v & 0x7FFFFFFF, n, "WREG", 1, Digit(v & 0x7FFFFFFF, n)});
    }
    // Values the routines are known by.
    calls.push_back({"ab@s", 0, 128, "WREG", 1, 128});
    calls.push_back({"dc@d", 0, 12, "PP0", 2, 4096});
    calls.push_back({"dc@d", 0, 17, "PP0", 2, 2});
    calls.push_back({"rn@dm", 0, 0, "KVP#RND", 2, 2});
    calls.push_back({"rn@dm", 0x8000, 0, "KVP#RND", 2, 1});
    calls.push_back({"sqr@32l", 4294967295u, 0, "PP1", 4, 65535});

    const gpsim::RunRules rules{"funcroutines", "TARVEL_KEEP_FUNCROUTINES", {}};
    auto failures = gpsim::RunInBatches<Call>(
        calls, rules, 150, 2, [](const Call&) { return std::string("all"); },
        [](const std::vector<Call>& batch) {
            // Each batch becomes a complete program, library included, and its result cells are
            // numbered from 0x320 again.
            gpsim::Batch b;
            b.text = Program(batch, b.firstExpect);
            return b;
        });
    gpsim::ExpectNoFailures(failures, 40);
}

// "sqr@p" on every 16-bit value: the device counts the values whose root fails
// r*r <= v < (r+1)*(r+1), and the sum of all roots is compared with the model's.
TEST_F(FunctionRoutines, WordSquareRootOnEveryValue) {
    using namespace compiler::funcslots;
    const std::string library =
        Library({SqrWord}, [](compiler::LibraryWriter& w) { compiler::WriteArithmeticFunctionRoutines(w); });
    const std::string pp0 = Hex(AddressOf("PP0")), pp0h = Hex(AddressOf("PP0H"));
    // v in 0x40:0x41, failures in 0x42:0x43, the root and root + 1 in 0x44, 0x45, the sum of roots in 0x46..0x48.
    std::ostringstream code;
    // A clear carry after subwf and subwfb means a borrow: v < r*r fails, while v < (r+1)*(r+1) is
    // good. For r = 255 the increment wraps to zero and skips the second test, as 256*256 exceeds
    // any 16-bit v. The movlw between the additions leaves the carry alone, so it reaches 0x47 and
    // 0x48. infsnz skips the high byte's increment unless the low byte wrapped. The loop ends when
    // v wraps from 65535 to 0, and clrwdt keeps the watchdog from resetting the long run.
    code << "\tclrf 0x40\n\tclrf 0x41\n\tclrf 0x42\n\tclrf 0x43\n\tclrf 0x46\n\tclrf 0x47\n\tclrf 0x48\n"
         << "sq@next\n\tclrwdt\n\tmovff 0x40, " << pp0 << "\n\tmovff 0x41, " << pp0h << "\n\tcall sqr@p\n"
         << "\tmovwf 0x44\n\taddwf 0x46, F\n\tmovlw 0\n\taddwfc 0x47, F\n\taddwfc 0x48, F\n"
         << "\tmovf 0x44, W\n\tmulwf 0x44\n"
         << "\tmovf PRODL, W\n\tsubwf 0x40, W\n\tmovf PRODH, W\n\tsubwfb 0x41, W\n\tbnc sq@fail\n"
         << "\tincf 0x44, W\n\tbz sq@good\n\tmovwf 0x45\n\tmulwf 0x45\n"
         << "\tmovf PRODL, W\n\tsubwf 0x40, W\n\tmovf PRODH, W\n\tsubwfb 0x41, W\n\tbnc sq@good\n"
         << "sq@fail\n\tinfsnz 0x42, F\n\tincf 0x43, F\n"
         << "sq@good\n\tinfsnz 0x40, F\n\tincf 0x41, F\n\tmovf 0x40, W\n\tiorwf 0x41, W\n\tbnz sq@next\n";
    // Root r belongs to 2r + 1 values, which makes the sum 11152000; that fits in 24 bits, so the
    // device's three-byte total does not overflow.
    uint64_t sum = 0;
    for (uint64_t v = 0; v < 65536; ++v) sum += Root(v);
    gpsim::Cells cells;
    cells.Add("FAILED", 0x42, 2, 0);
    cells.Add("ROOTSUM", 0x46, 4, sum);
    std::ostringstream head;
    head << gpsim::kHead << "F@Call macro fc@dest\n\tcall fc@dest\n\tendm\n";
    int firstExpect = 0;
    const std::string text =
        cells.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library + "tst@cases\n" + code.str() + gpsim::kTail,
                      &firstExpect);
    std::string out;
    EXPECT_TRUE(gpsim::RunWrapped(text, {"sqrall", "TARVEL_KEEP_SQRALL", {}}, out)) << out;
}

}  // namespace
}  // namespace compilertest
